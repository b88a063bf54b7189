// Word-processing shapes (preset or freeform geometry, fill, outline, effects and a text
// box) and groups of pictures and shapes.
#include <algorithm>
#include <cmath>
#include <limits>

#include "doc/document.h"
#include "docx/write/blocks.h"
#include "docx/write/drawing.h"
#include "docx/write/values.h"

namespace docx::write {
namespace {

constexpr float kRadiansPerDegree = 0.017453292f;
constexpr float kMaxStrokeWidth = 100;
constexpr float kMaxShadowDistance = 200;
// A cosine or sine that should be zero comes out slightly off in floating point. Offsets within
// this slack count as none, so a shadow straight down is not taken for a diagonal one.
constexpr float kAlignSlack = 0.01f;

// A freeform reaches this only when it has no geometry, and is then drawn as a rectangle. The
// return after the switch covers numbers outside the enumeration.
std::string_view preset_of(doc::ShapeKind kind) {
  using K = doc::ShapeKind;
  switch (kind) {
    case K::RoundedRectangle: return "roundRect";
    case K::Ellipse: return "ellipse";
    case K::Triangle: return "triangle";
    case K::Diamond: return "diamond";
    case K::Line: return "line";
    case K::Arrow: return "rightArrow";
    case K::Star: return "star5";
    case K::Heart: return "heart";
    case K::Rectangle:
    case K::TextBox:
    case K::Freeform: return "rect";
  }
  return "rect";
}

// When this is true, shape.freeform and its ink are both set; write_shape relies on that when it
// reads the ink without checking again.
bool is_ink(const doc::InlineObject::Shape& shape) {
  return shape.kind == doc::ShapeKind::Freeform && shape.freeform && shape.freeform->ink;
}

// A fraction 0..1 in thousandths of a percent.
std::string fraction_val(float f) {
  // For example, 0.4 gives "40000".
  const float v = std::clamp(f, 0.0f, 1.0f) * 100000.0f;
  return std::to_string(static_cast<std::int64_t>(std::round(v)));
}

// The side of the shape a shadow stays aligned to: the one opposite its offset.
std::string_view shadow_alignment(const doc::Shadow& shadow) {
  const float d = std::clamp(shadow.distance, 0.0f, kMaxShadowDistance);
  const float a = shadow.angle * kRadiansPerDegree;
  const float dx = d * std::cos(a);
  const float dy = d * std::sin(a);
  // Vertical offsets grow downwards. A distance of 10 at 45 degrees gives about 7.07 both ways, so
  // column 2 and row 0, which is "tl": the shadow falls to the lower right and stays aligned to
  // the top left. A distance of 0 gives "ctr".
  const int column = dx < -kAlignSlack ? 0 : dx > kAlignSlack ? 2 : 1;
  const int row = dy > kAlignSlack ? 0 : dy < -kAlignSlack ? 2 : 1;
  static constexpr std::array<std::array<std::string_view, 3>, 3> kTable{
      {{"tr", "t", "tl"}, {"r", "ctr", "l"}, {"br", "b", "bl"}}};
  return kTable[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
}

void write_outline(std::string& out, const doc::InlineObject::Shape& shape) {
  // A missing stroke is stated as no line rather than left out, so the reader has no default to
  // apply.
  if (!shape.stroke) {
    out.append("<a:ln><a:noFill/></a:ln>");
    return;
  }
  const bool ink = is_ink(shape);
  const std::string w = emu_text(shape.stroke_width, 0, kMaxStrokeWidth);
  if (ink)
    xml::open_tag(out, "a:ln", {{"w", w}, {"cap", "rnd"}});
  else
    xml::open_tag(out, "a:ln", {{"w", w}});
  xml::open_tag(out, "a:solidFill");
  const std::string hex = hex_color(*shape.stroke);
  // Only a freeform has its own opacity. At 1 or more the colour is written without an alpha
  // child, which means opaque.
  const bool alpha = shape.kind == doc::ShapeKind::Freeform && shape.freeform && shape.freeform->alpha < 1;
  if (alpha) {
    xml::open_tag(out, "a:srgbClr", {{"val", hex}});
    xml::empty_tag(out, "a:alpha", {{"val", fraction_val(shape.freeform->alpha)}});
    xml::close_tag(out, "a:srgbClr");
  } else {
    xml::empty_tag(out, "a:srgbClr", {{"val", hex}});
  }
  xml::close_tag(out, "a:solidFill");
  // The line join has to come after the fill in a:ln; with the round cap set above it gives ink
  // its pen-like ends and corners.
  if (ink) xml::empty_tag(out, "a:round");
  xml::close_tag(out, "a:ln");
}

// The text of a text-box shape, when its story is a text box that may be opened here.
void write_text_box(WriteContext& ctx, std::string& out, Relationships& rels,
                    const doc::InlineObject::Shape& shape, std::uint32_t depth) {
  if (!shape.story) return;
  const auto part = ctx.document.parts.find(*shape.story);
  if (part == ctx.document.parts.end() || part->second.kind != doc::PartKind::TextBox) return;
  // A refused story writes no text box element and must not be left again. Once entered, it has to
  // be left after its blocks are written, so an early return added in between would leave the
  // guard unbalanced.
  if (!ctx.nest_guard.enter(*shape.story)) return;
  out.append("<wps:txbx><w:txbxContent>");
  write_blocks(ctx, out, part->second.blocks, rels, false, depth + 1);
  out.append("</w:txbxContent></wps:txbx>");
  ctx.nest_guard.leave();
}

}  // namespace

// The model stores transparency in percent, the file opacity in thousandths of a percent: 25
// becomes (100 - 25) * 1000 = 75000. NaN keeps the alpha at 0, fully transparent, because
// converting it to an integer would be undefined.
void write_color(std::string& out, doc::Rgb color, float transparency) {
  const std::string hex = hex_color(color);
  xml::open_tag(out, "a:srgbClr", {{"val", hex}});
  std::int64_t alpha = 0;
  if (!std::isnan(transparency))
    alpha = static_cast<std::int64_t>(std::round((100.0f - std::clamp(transparency, 0.0f, 100.0f)) * 1000.0f));
  xml::empty_tag(out, "a:alpha", {{"val", std::to_string(alpha)}});
  xml::close_tag(out, "a:srgbClr");
}

void write_effects(std::string& out, const doc::ShapeEffects& effects) {
  // Every test and value below uses the sanitized copy, never the argument. The size limits here
  // are therefore left wide open at the top.
  const doc::ShapeEffects e = effects.sanitize();
  // Returns before the list is opened, so a shape without effects gets no empty a:effectLst.
  if (!e.glow && !e.shadow && !e.softEdge) return;
  xml::open_tag(out, "a:effectLst");
  if (e.glow) {
    xml::open_tag(out, "a:glow", {{"rad", emu_text(e.glow->size, 0, std::numeric_limits<float>::max())}});
    write_color(out, e.glow->color, e.glow->transparency);
    xml::close_tag(out, "a:glow");
  }
  if (e.shadow) {
    const doc::Shadow& s = *e.shadow;
    const float max = std::numeric_limits<float>::max();
    const std::string blur = emu_text(s.blur, 0, max);
    const std::string dist = emu_text(s.distance, 0, max);
    // Angles are in 60000ths of a degree: 45 becomes 2700000.
    const std::string dir = std::to_string(static_cast<std::int64_t>(std::round(60000.0f * s.angle)));
    xml::open_tag(out, "a:outerShdw",
                  {{"blurRad", blur}, {"dist", dist}, {"dir", dir}, {"algn", shadow_alignment(s)},
                   {"rotWithShape", s.rotWithShape ? "1" : "0"}});
    write_color(out, s.color, s.transparency);
    xml::close_tag(out, "a:outerShdw");
  }
  if (e.softEdge) {
    xml::empty_tag(out, "a:softEdge", {{"rad", emu_text(*e.softEdge, 0, std::numeric_limits<float>::max())}});
  }
  xml::close_tag(out, "a:effectLst");
}

void write_path_point(std::string& out, std::string_view name, const doc::FreePoint& point) {
  xml::open_tag(out, name);
  // Unlike sizes, coordinates may be negative, since a point can lie outside the path's box.
  const std::string x = emu_text(point.x, -kMaxExtent, kMaxExtent);
  const std::string y = emu_text(point.y, -kMaxExtent, kMaxExtent);
  xml::empty_tag(out, "a:pt", {{"x", x}, {"y", y}});
  xml::close_tag(out, name);
}

void write_custom_geometry(std::string& out, const doc::Freeform& freeform, float width,
                           float height) {
  out.append("<a:custGeom><a:avLst/><a:gdLst/><a:ahLst/><a:cxnLst/>");
  xml::empty_tag(out, "a:rect", {{"l", "0"}, {"t", "0"}, {"r", "r"}, {"b", "b"}});
  xml::open_tag(out, "a:pathLst");
  // The path's own size sets its coordinate space, and the reader stretches that to the shape: a
  // path 200 wide in a shape 100 wide has its points halved. Without a positive size the shape's
  // is used, so points keep their scale; a negative shape size counts as 0.
  const auto axis = [](float own, float shape) {
    const float v = own > 0 ? own : (shape < 0 ? 0.0f : shape);
    return emu_text(v, 0, kMaxExtent);
  };
  const std::string w = axis(freeform.w, width);
  const std::string h = axis(freeform.h, height);
  const bool ink = freeform.ink.has_value();
  const std::size_t paths = std::min(freeform.paths.size(), doc::Freeform::kMaxPaths);
  for (std::size_t p = 0; p < paths; ++p) {
    const doc::FreePath& path = freeform.paths[p];
    // An open path would otherwise be filled as if its ends were joined, and ink is strokes only,
    // so both switch the fill off.
    if (!path.closed || ink)
      xml::open_tag(out, "a:path", {{"w", w}, {"h", h}, {"fill", "none"}});
    else
      xml::open_tag(out, "a:path", {{"w", w}, {"h", h}});
    const std::size_t points = std::min(path.pts.size(), doc::Freeform::kMaxPoints);
    for (std::size_t i = 0; i < points; ++i)
      write_path_point(out, i == 0 ? "a:moveTo" : "a:lnTo", path.pts[i]);
    // A lone move draws nothing. A line back to the same point gives the stroke a zero-length
    // segment, which shows as a dot with round caps.
    if (points == 1) write_path_point(out, "a:lnTo", path.pts[0]);
    if (path.closed) xml::empty_tag(out, "a:close");
    xml::close_tag(out, "a:path");
  }
  out.append("</a:pathLst></a:custGeom>");
}

// The order of children is fixed by the schema: names, shape properties, text box, body
// properties. Position and size are passed to the transform in the parent's coordinates, and depth
// goes on unchanged because write_text_box adds the level.
void write_shape(WriteContext& ctx, std::string& out, Relationships& rels,
                 const doc::InlineObject::Shape& shape, std::optional<std::string_view> id, float x,
                 float y, std::uint32_t depth) {
  const bool ink = is_ink(shape);
  xml::open_tag(out, "wps:wsp");
  // Without an id, both the number and the name are left out here.
  if (id) {
    std::string name = ink ? "Ink " + std::string(ink_word(*shape.freeform->ink)) + " " : "Shape ";
    name.append(*id);
    xml::empty_tag(out, "wps:cNvPr", {{"id", *id}, {"name", name}});
  }
  if (shape.kind == doc::ShapeKind::TextBox)
    xml::empty_tag(out, "wps:cNvSpPr", {{"txBox", "1"}});
  else
    xml::empty_tag(out, "wps:cNvSpPr");

  xml::open_tag(out, "wps:spPr");
  const doc::Float& f = shape.float_;
  write_xfrm(out, x, y, shape.w, shape.h, reduced_rotation(f.rot), f.flipH, f.flipV);
  // A freeform without geometry takes the preset branch and becomes a plain rectangle.
  if (shape.kind == doc::ShapeKind::Freeform && shape.freeform) {
    write_custom_geometry(out, *shape.freeform, shape.w, shape.h);
  } else {
    xml::open_tag(out, "a:prstGeom", {{"prst", preset_of(shape.kind)}});
    xml::empty_tag(out, "a:avLst");
    xml::close_tag(out, "a:prstGeom");
  }
  // Ink ignores a stored fill, which would colour the area its strokes enclose.
  if (shape.fill && !ink) {
    out.append("<a:solidFill>");
    xml::empty_tag(out, "a:srgbClr", {{"val", hex_color(*shape.fill)}});
    out.append("</a:solidFill>");
  } else {
    xml::empty_tag(out, "a:noFill");
  }
  write_outline(out, shape);
  write_effects(out, shape.effects);
  xml::close_tag(out, "wps:spPr");

  write_text_box(ctx, out, rels, shape, depth);
  // The schema requires this element, so it is written even when the shape has no text.
  xml::empty_tag(out, "wps:bodyPr");
  xml::close_tag(out, "wps:wsp");
}

void write_group(WriteContext& ctx, std::string& out, Relationships& rels,
                 const doc::InlineObject::Group& group, std::uint32_t depth) {
  xml::open_tag(out, "wpg:wgp");
  xml::empty_tag(out, "wpg:cNvGrpSpPr");
  xml::open_tag(out, "wpg:grpSpPr");
  const doc::Float& f = group.float_;
  xml::open_tag(out, "a:xfrm", attr_view(xfrm_attrs(reduced_rotation(f.rot), f.flipH, f.flipV)));
  xml::empty_tag(out, "a:off", {{"x", "0"}, {"y", "0"}});
  // This is the size the group takes up on the page, while a:chExt below is the space its children
  // are measured in. A group 200 wide with a child space of 100 draws its children at twice their
  // size. Both offsets are 0, so child positions count from the group's corner.
  const std::string cx = emu_text(group.w, 0, kMaxExtent);
  const std::string cy = emu_text(group.h, 0, kMaxExtent);
  xml::empty_tag(out, "a:ext", {{"cx", cx}, {"cy", cy}});
  xml::empty_tag(out, "a:chOff", {{"x", "0"}, {"y", "0"}});
  const std::string ch_x = emu_text(group.ch_w, 0, kMaxExtent);
  const std::string ch_y = emu_text(group.ch_h, 0, kMaxExtent);
  xml::empty_tag(out, "a:chExt", {{"cx", ch_x}, {"cy", ch_y}});
  xml::close_tag(out, "a:xfrm");
  xml::close_tag(out, "wpg:grpSpPr");

  // Children beyond the limit are dropped, and an object that is neither a picture nor a shape
  // writes nothing.
  const std::size_t count = std::min(group.children.size(), kMaxGroupChildren);
  for (std::size_t i = 0; i < count; ++i) {
    const doc::GroupChild& child = group.children[i];
    if (const auto* image = child.obj.get_if<doc::InlineObject::Image>()) {
      const auto file = ctx.media_names.find(image->media);
      // A picture whose media has no file name in the context is skipped, as there is no file for
      // it to refer to.
      if (file != ctx.media_names.end()) write_picture(ctx, out, rels, *image, file->second, child.x, child.y);
    } else if (const auto* shape = child.obj.get_if<doc::InlineObject::Shape>()) {
      // The drawing counter is shared through the context and raised before use. At its maximum it
      // stays put instead of wrapping to 0, so from then on ids repeat.
      if (ctx.drawing_id < std::numeric_limits<std::uint32_t>::max()) ++ctx.drawing_id;
      const std::string id = std::to_string(ctx.drawing_id);
      write_shape(ctx, out, rels, *shape, id, child.x, child.y, depth);
    }
  }
  xml::close_tag(out, "wpg:wgp");
}

}  // namespace docx::write
