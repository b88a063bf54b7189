/*
 * Recognises a metafile, runs the matching reader and turns its device-space items into a picture,
 * which can then be placed on a page. parse_metafile chains the first steps: detect_metafile picks
 * read_emf or read_wmf, and resolve_frame scales the result to picture units. place_metafile works
 * later on the finished picture, as often as needed and without changing it; it maps each item
 * into a target rectangle and drops those that land out of range. No state is kept between calls.
 */
#include "metafile/metafile.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "metafile/emf.h"
#include "metafile/wmf.h"

namespace metafile {

namespace {

constexpr std::uint32_t kEmfHeaderType = 1;
constexpr std::uint32_t kEmfSignature = 0x464D4520;  // " EMF"
constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr double kPlacementLimit = 1'000'000;

bool finite(PointD p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// Number of entries of p that a command uses. Loops go through this so that unused points, which
// stay zero, are never mapped or added to a bounding box.
int point_count(MetaCmd::Tag tag) {
  return tag == MetaCmd::Tag::CubicTo ? 3 : tag == MetaCmd::Tag::Close ? 0 : 1;
}

int point_count(BezEl::Kind kind) { return kind == BezEl::Kind::CubicTo ? 3 : kind == BezEl::Kind::Close ? 0 : 1; }

// Running bounding box.
struct Box {
  // The inverted infinite start lets the first point set all four edges. Until any is true the
  // edges are meaningless and must not be subtracted.
  double x0 = std::numeric_limits<double>::infinity();
  double y0 = std::numeric_limits<double>::infinity();
  double x1 = -std::numeric_limits<double>::infinity();
  double y1 = -std::numeric_limits<double>::infinity();
  bool any = false;

  void add(PointD p) {
    x0 = std::min(x0, p.x);
    y0 = std::min(y0, p.y);
    x1 = std::max(x1, p.x);
    y1 = std::max(y1, p.y);
    any = true;
  }
};

// Bounding box of the raw items' finite points.
Box raw_bounds(const std::vector<RawItem>& items) {
  Box box;
  for (const RawItem& item : items) {
    if (const RawPath* p = std::get_if<RawPath>(&item)) {
      for (const MetaCmd& c : p->commands) {
        for (int i = 0; i < point_count(c.tag); ++i) {
          // One infinite point would make the extent useless for every item, so it is passed over
          // here; resolve_frame later drops the item itself.
          if (finite(c.p[i])) box.add(c.p[i]);
        }
      }
    } else {
      const RawImage& img = std::get<RawImage>(item);
      const PointD a{img.x, img.y}, b{img.x + img.w, img.y + img.h};
      if (finite(a)) box.add(a);
      if (finite(b)) box.add(b);
    }
  }
  return box;
}

// Extremes of one coordinate of a cubic from p0 over (p1, p2) to p3 inside 0 < t < 1.
template <class F>
void cubic_extremes(double p0, double p1, double p2, double p3, F&& at) {
  // These are the coefficients of the cubic's derivative divided by 3, a*t*t + b*t + c, whose
  // roots are the turning points.
  const double a = -p0 + 3 * p1 - 3 * p2 + p3;
  const double b = 2 * (p0 - 2 * p1 + p2);
  const double c = p1 - p0;
  auto check = [&](double t) {
    if (t > 0 && t < 1) at(t);
  };
  // With a near 0 the derivative is a line, and the quadratic formula would divide by almost zero.
  // For 0, 10, 10, 0: a = 0, b = -20, c = 10, so t = 0.5, where the curve peaks at 7.5.
  if (std::abs(a) < 1e-12) {
    if (std::abs(b) > 1e-12) check(-c / b);
    return;
  }
  const double disc = b * b - 4 * a * c;
  // No real root means that the coordinate runs one way only, so the end points already bound it.
  if (disc < 0) return;
  const double root = std::sqrt(disc);
  check((-b + root) / (2 * a));
  check((-b - root) / (2 * a));
}

PointD cubic_point(PointD p0, PointD p1, PointD p2, PointD p3, double t) {
  const double u = 1 - t;
  const double w0 = u * u * u, w1 = 3 * u * u * t, w2 = 3 * u * t * t, w3 = t * t * t;
  return {w0 * p0.x + w1 * p1.x + w2 * p2.x + w3 * p3.x, w0 * p0.y + w1 * p1.y + w2 * p2.y + w3 * p3.y};
}

// Exact bounding box of a path whose lines and curves all follow a move-to.
Box path_bounds(const BezPath& path) {
  Box box;
  PointD last;
  for (const BezEl& e : path.els) {
    switch (e.kind) {
      case BezEl::Kind::MoveTo:
      case BezEl::Kind::LineTo:
        box.add(e.p[0]);
        last = e.p[0];
        break;
      case BezEl::Kind::CubicTo: {
        // Copied because last moves on to the curve's end, while the lambda needs the start point.
        const PointD p0 = last;
        auto add_at = [&](double t) { box.add(cubic_point(p0, e.p[0], e.p[1], e.p[2], t)); };
        // x and y turn at different t, so each gets its own search. Control points are not added
        // themselves: the curve may stay well inside them.
        cubic_extremes(p0.x, e.p[0].x, e.p[1].x, e.p[2].x, add_at);
        cubic_extremes(p0.y, e.p[0].y, e.p[1].y, e.p[2].y, add_at);
        box.add(e.p[2]);
        last = e.p[2];
        break;
      }
      case BezEl::Kind::Close: break;
    }
  }
  return box;
}

bool inside_limit(double v) { return std::isfinite(v) && std::abs(v) < kPlacementLimit; }

// Negative fractions become 0, so a crop can cut but not add a margin; a non-finite one counts as
// no crop.
float clamp_crop(float f) { return std::isfinite(f) ? std::clamp(f, 0.0f, 0.95f) : 0.0f; }

}  // namespace

MetafileKind detect_metafile(Bytes bytes) {
  const ByteReader r(bytes);
  if (r.size() < 4) return MetafileKind::None;
  // The first word alone is weak evidence, so the signature at 40 must match too. A first word of
  // 1 cannot be a WMF header, whose second 16-bit field is 9, so returning None loses nothing.
  if (r.size() >= 44 && r.u32(0) == kEmfHeaderType) {
    return r.u32(40) == kEmfSignature ? MetafileKind::Emf : MetafileKind::None;
  }
  if (r.u32(0) == kPlaceableKey) return MetafileKind::Wmf;
  const std::uint16_t type = r.u16(0), version = r.u16(4);
  // Without the placeable key a WMF has no magic number; type, header length of 9 words and
  // version together stand in for one.
  if ((type == 1 || type == 2) && r.u16(2) == 9 && r.size() >= 6 && (version == 0x0100 || version == 0x0300)) {
    return MetafileKind::Wmf;
  }
  return MetafileKind::None;
}

std::expected<Metafile, MetafileError> parse_metafile(Bytes bytes) {
  std::expected<PlaybackResult, MetafileError> played;
  switch (detect_metafile(bytes)) {
    case MetafileKind::Emf: played = read_emf(bytes); break;
    case MetafileKind::Wmf: played = read_wmf(bytes); break;
    case MetafileKind::None: return std::unexpected(MetafileError::NotMetafile);
  }
  if (!played) return std::unexpected(played.error());
  return resolve_frame(std::move(*played));
}

Metafile resolve_frame(PlaybackResult result) {
  PointD target, origin, extent;
  // Both branches set origin and extent in device units and target in picture units. A Device
  // frame has no physical size, so its target equals its extent and the scale is 1.
  if (result.size_source != SizeSource::Unknown && finite(result.device_origin) && finite(result.device_size) &&
      result.device_size.x > 0 && result.device_size.y > 0) {
    target = result.size_source == SizeSource::Natural ? result.natural_size : result.device_size;
    origin = result.device_origin;
    extent = result.device_size;
  } else {
    const Box box = raw_bounds(result.items);
    // No finite point anywhere gives an empty picture of size 0, which place_metafile turns into
    // no items.
    if (!box.any) return Metafile{};
    origin = {box.x0, box.y0};
    extent = {box.x1 - box.x0, box.y1 - box.y0};
    target = extent;
  }
  // A horizontal or vertical line has no extent on one axis; scale 1 there avoids dividing by
  // zero.
  const PointD s{extent.x > 0 ? target.x / extent.x : 1, extent.y > 0 ? target.y / extent.y : 1};
  // A stroke has a single width, so unequal axis scales are averaged: 0.5 and 1.5 give 1.
  const double mean = (s.x + s.y) / 2;
  const double diagonal = std::hypot(target.x, target.y);

  Metafile out;
  out.cut_short = result.cut_short;
  out.items.reserve(result.items.size());
  for (RawItem& item : result.items) {
    if (RawPath* p = std::get_if<RawPath>(&item)) {
      if (p->commands.size() < 2) continue;
      MetaItem::Path path;
      path.commands.reserve(p->commands.size());
      bool ok = true;
      for (const MetaCmd& c : p->commands) {
        PathCmd cmd;
        // The cast relies on both enums numbering their tags alike; a change to one must be made
        // in the other.
        cmd.tag = static_cast<PathCmd::Tag>(c.tag);
        for (int i = 0; i < point_count(c.tag); ++i) {
          cmd.p[i] = {static_cast<float>((c.p[i].x - origin.x) * s.x),
                      static_cast<float>((c.p[i].y - origin.y) * s.y)};
          // Tested after the conversion, because a finite double can still overflow to infinity as
          // a float. One bad point drops the whole path, since skipping it would change the shape.
          ok = ok && std::isfinite(cmd.p[i].x) && std::isfinite(cmd.p[i].y);
        }
        if (!ok) break;
        path.commands.push_back(cmd);
      }
      if (!ok) continue;
      path.fill = p->fill;
      path.fill_color = p->fill_color;
      path.even_odd = p->even_odd;
      if (p->stroke) {
        // A stroke wider than the picture's diagonal covers nothing more, so the width stops
        // there. An infinite width is capped as well, while NaN passes through min and loses only
        // the stroke, not the fill.
        const auto width = static_cast<float>(std::min(p->stroke->width * mean, diagonal));
        if (std::isfinite(width)) {
          path.stroke = true;
          path.stroke_color = p->stroke->color;
          path.stroke_width = width;
        }
      }
      out.items.push_back(MetaItem{std::move(path)});
    } else {
      RawImage& img = std::get<RawImage>(item);
      MetaItem::Image image;
      image.x = static_cast<float>((img.x - origin.x) * s.x);
      image.y = static_cast<float>((img.y - origin.y) * s.y);
      image.w = static_cast<float>(img.w * s.x);
      image.h = static_cast<float>(img.h * s.y);
      if (!std::isfinite(image.x) || !std::isfinite(image.y) || !std::isfinite(image.w) ||
          !std::isfinite(image.h)) {
        continue;
      }
      image.width = img.width;
      image.height = img.height;
      // Moved only after the checks; the result was taken by value, so its pixel buffers can be
      // given up.
      image.pixels = std::move(img.pixels);
      out.items.push_back(MetaItem{std::move(image)});
    }
  }
  out.width = static_cast<float>(target.x);
  out.height = static_cast<float>(target.y);
  if (!std::isfinite(out.width)) out.width = 0;
  if (!std::isfinite(out.height)) out.height = 0;
  return out;
}

std::vector<PlacedItem> place_metafile(const Metafile& picture, double x0, double y0, double x1, double y1,
                                       Crop crop) {
  const double left = clamp_crop(crop.left), top = clamp_crop(crop.top);
  const double right = clamp_crop(crop.right), bottom = clamp_crop(crop.bottom);
  // Opposite crops can add up to more than the whole: 0.6 and 0.6 leave -0.2. The floor keeps the
  // visible share positive, so the scale stays finite and keeps its sign.
  const double vx = std::max(1 - left - right, 0.05);
  const double vy = std::max(1 - top - bottom, 0.05);
  const double w = picture.width, h = picture.height;
  // The visible share fills the rectangle. A picture 200 wide, cropped 0.25 on both sides and
  // placed at 100 to 200, gets sx = 100 / (0.5 * 200) = 1 and tx = 100 - 50 = 50, so picture x 50
  // lands on 100 and 150 on 200.
  const double sx = (x1 - x0) / (vx * w);
  const double sy = (y1 - y0) / (vy * h);
  // Also catches a picture of zero width or height, whose division gives infinity or NaN, and an
  // empty or reversed rectangle.
  if (!std::isfinite(sx) || !std::isfinite(sy) || sx <= 0 || sy <= 0) return {};
  const double tx = x0 - left * w * sx;
  const double ty = y0 - top * h * sy;
  auto map = [&](PointD p) { return PointD{sx * p.x + tx, sy * p.y + ty}; };

  std::vector<PlacedItem> out;
  out.reserve(picture.items.size());
  for (std::size_t i = 0; i < picture.items.size(); ++i) {
    const MetaItem& item = picture.items[i];
    if (const MetaItem::Image* img = std::get_if<MetaItem::Image>(&item.value)) {
      const PointD a = map({img->x, img->y});
      const PointD b = map({double(img->x) + img->w, double(img->y) + img->h});
      // Only the index is stored, not the pixels, so a placed image is useful only together with
      // the same unchanged picture.
      const PlacedImage placed{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y), i};
      // The negated comparison also rejects NaN, and images too thin to matter are dropped with
      // it.
      if (!inside_limit(placed.x0) || !inside_limit(placed.y0) || !inside_limit(placed.x1) ||
          !inside_limit(placed.y1) || !(placed.x1 - placed.x0 > 1e-6) || !(placed.y1 - placed.y0 > 1e-6)) {
        continue;
      }
      out.emplace_back(placed);
      continue;
    }
    const MetaItem::Path& path = std::get<MetaItem::Path>(item.value);
    PlacedPath placed;
    placed.path = to_geometry_path(path.commands);
    for (BezEl& e : placed.path.els) {
      for (int k = 0; k < point_count(e.kind); ++k) e.p[k] = map(e.p[k]);
    }
    // Measured after mapping, so the limit applies to page coordinates. The stroke's width is not
    // part of the box.
    const Box box = path_bounds(placed.path);
    if (!box.any || !inside_limit(box.x0) || !inside_limit(box.y0) || !inside_limit(box.x1) ||
        !inside_limit(box.y1)) {
      continue;
    }
    placed.fill = path.fill;
    placed.fill_color = path.fill_color;
    placed.even_odd = path.even_odd;
    if (path.stroke) placed.stroke = PlacedStroke{path.stroke_color, path.stroke_width * (sx + sy) / 2};
    out.emplace_back(std::move(placed));
  }
  return out;
}

BezPath to_geometry_path(std::span<const PathCmd> commands) {
  BezPath out;
  out.els.reserve(commands.size() + 1);
  PointD start;
  bool open = false;
  auto point = [](PointF p) { return PointD{p.x, p.y}; };
  for (const PathCmd& c : commands) {
    switch (c.tag) {
      case PathCmd::Tag::MoveTo:
        start = point(c.p[0]);
        out.els.push_back({BezEl::Kind::MoveTo, {start, {}, {}}});
        open = true;
        break;
      case PathCmd::Tag::LineTo:
      case PathCmd::Tag::CubicTo:
        // After a close the start point is kept: move A, line B, close, line C becomes move A,
        // line B, close, move A, line C. path_bounds depends on this, since it does not update its
        // last point on a close.
        if (!open) {
          out.els.push_back({BezEl::Kind::MoveTo, {start, {}, {}}});
          open = true;
        }
        if (c.tag == PathCmd::Tag::LineTo) {
          out.els.push_back({BezEl::Kind::LineTo, {point(c.p[0]), {}, {}}});
        } else {
          out.els.push_back({BezEl::Kind::CubicTo, {point(c.p[0]), point(c.p[1]), point(c.p[2])}});
        }
        break;
      case PathCmd::Tag::Close:
        // Clearing open here makes a second close in a row vanish.
        if (open) {
          out.els.push_back({BezEl::Kind::Close, {}});
          open = false;
        }
        break;
    }
  }
  return out;
}

}  // namespace metafile
