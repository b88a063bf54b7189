/*
 * Keeps the drawing state that metafile records change and turns shapes into device-space items.
 * Shapes go through emit_commands, which maps their points and then either adds them to the open
 * path or passes them to paint; the path-painting calls hand the collected path to paint directly.
 * paint applies pen, brush and point limits, and add_item enforces the item and byte limits,
 * setting stop for the record loop. The object table, saved states and transforms decide what pen,
 * brush and mapping are current at that moment.
 */
#include "metafile/playback.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace metafile {

// Applies a first and then b, treating points as row vectors; the order matters.
Xform multiply(const Xform& a, const Xform& b) {
  return Xform{a.m11 * b.m11 + a.m12 * b.m21,
               a.m11 * b.m12 + a.m12 * b.m22,
               a.m21 * b.m11 + a.m22 * b.m21,
               a.m21 * b.m12 + a.m22 * b.m22,
               a.dx * b.m11 + a.dy * b.m21 + b.dx,
               a.dx * b.m12 + a.dy * b.m22 + b.dy};
}

PointD PlaybackState::map_scale() const {
  const PointD px = mapping.pixels_per_mm;
  switch (mapping.map_mode) {
    // Modes 2 to 6 have units of fixed physical size, here in millimetres (0.254 is a hundredth of
    // an inch), and their y axis points up, hence the negative y scale.
    case 1: return {1, 1};
    case 2: return {0.1 * px.x, -0.1 * px.y};
    case 3: return {0.01 * px.x, -0.01 * px.y};
    case 4: return {0.254 * px.x, -0.254 * px.y};
    case 5: return {0.0254 * px.x, -0.0254 * px.y};
    case 6: return {0.017638888888888888 * px.x, -0.017638888888888888 * px.y};
    default: break;
  }
  const PointD we = mapping.window_ext;
  const PointD ve = mapping.viewport_ext;
  // A zero window extent cannot be divided by, so that axis is left unscaled.
  PointD s{we.x != 0 ? ve.x / we.x : 1, we.y != 0 ? ve.y / we.y : 1};
  if (mapping.map_mode == 7) {
    // Mode 7 keeps proportions: both axes take the smaller magnitude and keep their own sign, so
    // scales 2 and -3 become 2 and -2.
    const double m = std::min(std::abs(s.x), std::abs(s.y));
    s = {std::copysign(m, s.x), std::copysign(m, s.y)};
  }
  return s;
}

PointD PlaybackState::device_point(double x, double y) const {
  const Xform& w = mapping.world;
  const double wx = x * w.m11 + y * w.m21 + w.dx;
  const double wy = x * w.m12 + y * w.m22 + w.dy;
  const PointD s = map_scale();
  // World transform first, then window origin, scale and viewport origin. With window origin 10,
  // scale 2 and viewport origin 100, a world x of 15 gives 110.
  return {mapping.viewport_org.x + (wx - mapping.window_org.x) * s.x,
          mapping.viewport_org.y + (wy - mapping.window_org.y) * s.y};
}

std::optional<Stroke> PlaybackState::current_stroke() const {
  if ((pen.style & 0xF) == 5) return std::nullopt;
  // Zero width means a hairline at any scale, so it skips the scaling.
  if (pen.width == 0) return Stroke{pen.color, 0};
  const PointD s = map_scale();
  const Xform& w = mapping.world;
  // The root of the determinant is the transform's mean length scale: stretching by 2 and 8 gives
  // 4, and a pure rotation gives 1.
  const double det = std::abs(w.m11 * w.m22 - w.m12 * w.m21);
  return Stroke{pen.color, std::abs(pen.width) * ((std::abs(s.x) + std::abs(s.y)) / 2) * std::sqrt(det)};
}

void PlaybackState::emit_commands(std::vector<MetaCmd> commands, bool fill, bool stroke) {
  for (MetaCmd& c : commands) {
    const int points = c.tag == MetaCmd::Tag::CubicTo ? 3 : c.tag == MetaCmd::Tag::Close ? 0 : 1;
    // Points are mapped as they are drawn, so a mapping change later in the same path affects only
    // what follows.
    for (int i = 0; i < points; ++i) c.p[i] = device_point(c.p[i]);
  }
  // Inside a path nothing is painted yet; fill and stroke are ignored, and the later fill or
  // stroke record decides.
  if (in_path_) {
    for (const MetaCmd& c : commands) {
      if (path_.size() >= kMaxPathCommands) break;
      path_.push_back(c);
    }
    return;
  }
  paint(std::move(commands), fill, stroke);
}

void PlaybackState::paint(std::vector<MetaCmd> device_commands, bool fill, bool stroke) {
  // Only brush style 0 fills. The commands must already be in device space, as they are not mapped
  // again here.
  const bool fills = fill && brush.style == 0;
  std::optional<Stroke> s = stroke ? current_stroke() : std::nullopt;
  if (device_commands.size() < 2 || (!fills && !s)) return;
  // The rasteriser's work grows with the points: a path keeps its first points up to both
  // the path's and the picture's limit.
  const std::uint64_t room = std::min<std::uint64_t>(kMaxPathPoints, kMaxPicturePoints - points_);
  std::uint64_t points = 0;
  std::size_t keep = 0;
  for (; keep < device_commands.size(); ++keep) {
    const MetaCmd::Tag tag = device_commands[keep].tag;
    const int n = tag == MetaCmd::Tag::CubicTo ? 3 : tag == MetaCmd::Tag::Close ? 0 : 1;
    // Cuts between commands, so a curve is kept whole or not at all. With room for 5, a move (1)
    // and a curve (3) fit, but a second curve would make 7 and is left out.
    if (points + n > room) break;
    points += n;
  }
  if (keep < device_commands.size()) {
    cut_short = true;
    device_commands.resize(keep);
    if (keep < 2) return;
  }
  // Never exceeds kMaxPicturePoints, because points stays within room; the subtraction above
  // relies on that.
  points_ += points;
  RawPath p;
  p.stroke = s;
  p.commands = std::move(device_commands);
  p.fill = fills;
  p.fill_color = brush.color;
  p.even_odd = even_odd;
  add_item(std::move(p));
}

bool PlaybackState::add_item(RawItem item) {
  const std::uint64_t cost =
      std::holds_alternative<RawPath>(item)
          ? kPathCommandCost * std::get<RawPath>(item).commands.size()
          : std::get<RawImage>(item).pixels.size();
  // Compared by subtraction, which cannot wrap since total_ only grows by costs that passed this
  // test.
  if (items_.size() >= kMaxItems || cost > kMaxItemBytes - total_) {
    stop = true;
    return false;
  }
  items_.push_back(std::move(item));
  total_ += cost;
  return true;
}

void PlaybackState::move_to(double x, double y) {
  // The path stores device points, whereas current stays in logical units and follows later
  // mapping changes.
  if (in_path_ && path_.size() < kMaxPathCommands) path_.push_back(MetaCmd::move_to(device_point(x, y)));
  current = {x, y};
}

void PlaybackState::begin_path() {
  in_path_ = true;
  path_.clear();
}

// The path itself is kept for the fill or stroke call that comes next.
void PlaybackState::end_path() { in_path_ = false; }

void PlaybackState::close_figure() {
  if (in_path_ && path_.size() < kMaxPathCommands) path_.push_back(MetaCmd::close());
}

// Taking the path out leaves it empty, so painting it a second time draws nothing.
void PlaybackState::fill_path() { paint(std::exchange(path_, {}), true, false); }

void PlaybackState::stroke_and_fill_path() { paint(std::exchange(path_, {}), true, true); }

void PlaybackState::stroke_path() { paint(std::exchange(path_, {}), false, true); }

void PlaybackState::save_state() {
  if (saved_.size() >= kMaxSavedStates) {
    stop = true;
    return;
  }
  saved_.push_back(SavedState{mapping, pen, brush, even_odd});
}

void PlaybackState::restore_state(std::int64_t n) {
  const auto count = static_cast<std::int64_t>(saved_.size());
  std::int64_t index;
  if (n < 0) {
    // Negative values count back from the newest state: with 3 saved, -1 gives index 2 and -3
    // gives index 0. Reaching further back changes nothing.
    if (-n > count) return;
    index = count + n;
  } else if (n == 0) {
    return;
  } else {
    index = n - 1;
  }
  if (index >= count) return;
  const SavedState& s = saved_[static_cast<std::size_t>(index)];
  mapping = s.mapping;
  pen = s.pen;
  brush = s.brush;
  even_odd = s.even_odd;
  // Drops the restored state and all newer ones. This must come after the copies, since s refers
  // into the vector.
  saved_.resize(static_cast<std::size_t>(index));
}

void PlaybackState::select_object(std::uint32_t index) {
  if (index & kStockObjectFlag) {
    select_stock(index & ~kStockObjectFlag);
    return;
  }
  if (index >= objects_.size()) return;
  const GdiObject& o = objects_[index];
  // Pen and brush are copied, so deleting or replacing the table entry later does not change what
  // is selected.
  if (const Pen* p = std::get_if<Pen>(&o)) pen = *p;
  if (const Brush* b = std::get_if<Brush>(&o)) brush = *b;
}

void PlaybackState::select_stock(std::uint32_t number) {
  constexpr Rgba kBlack{0, 0, 0, 255};
  constexpr Rgba kWhite{255, 255, 255, 255};
  switch (number) {
    case 0:
    case 18: brush = {0, kWhite}; break;
    case 1: brush = {0, {192, 192, 192, 255}}; break;
    case 2: brush = {0, {128, 128, 128, 255}}; break;
    case 3: brush = {0, {64, 64, 64, 255}}; break;
    case 4: brush = {0, kBlack}; break;
    // Brush style 1 and pen style 5 are the null objects: paint skips the fill for one, and
    // current_stroke gives no stroke for the other.
    case 5: brush = {1, kBlack}; break;
    case 6: pen = {0, 0, kWhite}; break;
    case 7:
    case 19: pen = {0, 0, kBlack}; break;
    case 8: pen = {0, 5, kBlack}; break;
    default: break;  // fonts and the palette draw nothing here
  }
}

void PlaybackState::delete_object(std::uint32_t index) {
  if (index >= objects_.size()) return;
  // The slot is emptied rather than erased, so the other objects keep their indices.
  objects_[index] = GdiEmpty{};
  free_slots_.insert(index);
}

void PlaybackState::set_object_at(std::uint32_t index, GdiObject object) {
  if (index >= kMaxObjects) return;
  // Gaps become free slots: storing at 3 in an empty table leaves 0, 1 and 2 free, and 3 itself is
  // taken off the list below.
  while (objects_.size() <= index) {
    free_slots_.insert(static_cast<std::uint32_t>(objects_.size()));
    objects_.emplace_back(GdiEmpty{});
  }
  if (std::holds_alternative<GdiEmpty>(object)) {
    free_slots_.insert(index);
  } else {
    free_slots_.erase(index);
  }
  objects_[index] = std::move(object);
}

void PlaybackState::add_object(GdiObject object) {
  // Freed slots are reused before the table grows; when it is full, the object is dropped.
  if (!free_slots_.empty()) {
    set_object_at(*free_slots_.begin(), std::move(object));
  } else if (objects_.size() < kMaxObjects) {
    set_object_at(static_cast<std::uint32_t>(objects_.size()), std::move(object));
  }
}

void PlaybackState::modify_world_transform(const Xform& x, std::uint32_t mode) {
  switch (mode) {
    case 1: mapping.world = Xform{}; break;
    // Mode 2 puts x before the existing transform and mode 3 after it. With a world scale of 2 and
    // x shifting by 10, mode 2 ends with dx 20 and mode 3 with dx 10.
    case 2: mapping.world = multiply(x, mapping.world); break;
    case 3: mapping.world = multiply(mapping.world, x); break;
    case 4: mapping.world = x; break;
    default: break;
  }
}

}  // namespace metafile
