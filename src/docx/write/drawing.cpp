// The drawing frame: the run, wp:inline or wp:anchor with size, margins, position, wrap and
// identity, the a:graphic frame, pictures and shape transforms.
#include "docx/write/drawing.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/float_text.h"
#include "docx/write/blocks.h"
#include "docx/write/embed.h"
#include "docx/write/revisions.h"
#include "docx/write/values.h"

namespace docx::write {
namespace {

constexpr float kRadiansPerDegree = 0.017453292f;
// Largest side in points that effect_margins reckons with, so a huge or infinite size cannot blow
// up the margins.
constexpr float kMaxRotationBox = 4000;

constexpr std::string_view kPictureUri = "http://schemas.openxmlformats.org/drawingml/2006/picture";
constexpr std::string_view kShapeUri = "http://schemas.microsoft.com/office/word/2010/wordprocessingShape";
constexpr std::string_view kGroupUri = "http://schemas.microsoft.com/office/word/2010/wordprocessingGroup";

float finite_or_zero(float v) { return std::isfinite(v) ? v : 0.0f; }

// wp:positionH allows only some bases, so those that make sense vertically alone, such as Line or
// TopMargin, fall back to "column". The return after the switch covers a value outside the
// enumeration.
std::string_view horizontal_from(doc::RelativeTo rel) {
  using R = doc::RelativeTo;
  switch (rel) {
    case R::Margin: return "margin";
    case R::Page: return "page";
    case R::LeftMargin: return "leftMargin";
    case R::RightMargin: return "rightMargin";
    case R::InsideMargin: return "insideMargin";
    case R::OutsideMargin: return "outsideMargin";
    case R::Character: return "character";
    case R::Column:
    case R::Paragraph:
    case R::TopMargin:
    case R::BottomMargin:
    case R::Line: return "column";
  }
  return "column";
}

// The vertical counterpart: horizontal bases such as Column or LeftMargin become "paragraph",
// since wp:positionV does not accept them.
std::string_view vertical_from(doc::RelativeTo rel) {
  using R = doc::RelativeTo;
  switch (rel) {
    case R::Margin: return "margin";
    case R::Page: return "page";
    case R::TopMargin: return "topMargin";
    case R::BottomMargin: return "bottomMargin";
    case R::InsideMargin: return "insideMargin";
    case R::OutsideMargin: return "outsideMargin";
    case R::Line: return "line";
    case R::Column:
    case R::Paragraph:
    case R::LeftMargin:
    case R::RightMargin:
    case R::Character: return "paragraph";
  }
  return "paragraph";
}

// A position holds either an alignment or an offset, never both; when an alignment is set the
// offset is ignored. Offsets may be negative, which places the object before its base.
void write_position(std::string& out, std::string_view element, std::string_view relative_from,
                    const std::optional<doc::FloatAlign>& align, float offset, bool horizontal) {
  xml::open_tag(out, element, {{"relativeFrom", relative_from}});
  if (align) {
    xml::text_element(out, "wp:align", {}, float_align_name(*align, horizontal));
  } else {
    xml::text_element(out, "wp:posOffset", {}, emu_text(offset, -kMaxExtent, kMaxExtent));
  }
  xml::close_tag(out, element);
}

// The whole-box wrap polygon in the 21600-unit square.
void write_wrap_polygon(std::string& out, std::string_view element) {
  xml::open_tag(out, element, {{"wrapText", "bothSides"}});
  xml::open_tag(out, "wp:wrapPolygon", {{"edited", "0"}});
  xml::empty_tag(out, "wp:start", {{"x", "0"}, {"y", "0"}});
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 4> kCorners{
      {{"0", "21600"}, {"21600", "21600"}, {"21600", "0"}, {"0", "0"}}};
  // The path runs from the start at 0,0 down the left side, along the bottom, up the right side
  // and back to 0,0, which closes the polygon.
  for (const auto& [x, y] : kCorners) xml::empty_tag(out, "wp:lineTo", {{"x", x}, {"y", y}});
  xml::close_tag(out, "wp:wrapPolygon");
  xml::close_tag(out, element);
}

// An inline drawing has no wrap element. Behind and in front of text both write wp:wrapNone here;
// only the behindDoc attribute set in write_drawing_head tells them apart.
void write_wrap(std::string& out, doc::Wrap wrap) {
  switch (wrap) {
    case doc::Wrap::Inline: break;
    case doc::Wrap::Square: xml::empty_tag(out, "wp:wrapSquare", {{"wrapText", "bothSides"}}); break;
    case doc::Wrap::Tight: write_wrap_polygon(out, "wp:wrapTight"); break;
    case doc::Wrap::Through: write_wrap_polygon(out, "wp:wrapThrough"); break;
    case doc::Wrap::TopAndBottom: xml::empty_tag(out, "wp:wrapTopAndBottom"); break;
    case doc::Wrap::BehindText:
    case doc::Wrap::InFrontOfText: xml::empty_tag(out, "wp:wrapNone"); break;
  }
}

// Revision wrappers go outside the w:r element, so they open before it. Each call needs a matching
// run_end with the same properties, or the elements do not balance.
void run_start(WriteContext& ctx, std::string& out, const doc::CharProps& props) {
  open_run_revisions(ctx, out, props);
  xml::open_tag(out, "w:r");
  write_rpr_with_change(ctx, out, props);
}

void run_end(WriteContext& ctx, std::string& out, const doc::CharProps& props) {
  xml::close_tag(out, "w:r");
  close_run_revisions(ctx, out, props);
}

// Gives 1, 2, 3 and so on over the whole package, shared by drawings and rules. At the largest
// 32-bit value it stays there instead of wrapping round to 0.
std::string next_drawing_id(WriteContext& ctx) {
  if (ctx.drawing_id < std::numeric_limits<std::uint32_t>::max()) ++ctx.drawing_id;
  return std::to_string(ctx.drawing_id);
}

// The frame head and wp:cNvGraphicFramePr, then a:graphic > a:graphicData of the uri; an
// empty uri leaves the graphic to the caller.
void open_frame(WriteContext& ctx, std::string& out, const doc::Float& placement, float w, float h,
                std::string_view id, std::string_view name, std::string_view descr,
                std::string_view uri) {
  // The caller must have opened the run and w:drawing before this call, though close_frame closes
  // both. Charts and diagrams pass an empty uri, as their kept markup stands in place of the
  // a:graphic element.
  write_drawing_head(ctx, out, placement, w, h, id, name, descr);
  xml::empty_tag(out, "wp:cNvGraphicFramePr");
  if (!uri.empty()) {
    xml::open_tag(out, "a:graphic");
    xml::open_tag(out, "a:graphicData", {{"uri", uri}});
  }
}

// Undoes open_frame and the caller's run_start in reverse order. The graphic flag must be true
// exactly when a uri was given, and the placement must have the same wrap, which selects the
// closing tag.
void close_frame(WriteContext& ctx, std::string& out, const doc::CharProps& props,
                 const doc::Float& placement, bool graphic) {
  if (graphic) {
    xml::close_tag(out, "a:graphicData");
    xml::close_tag(out, "a:graphic");
  }
  xml::close_tag(out, placement.wrap == doc::Wrap::Inline ? "wp:inline" : "wp:anchor");
  xml::close_tag(out, "w:drawing");
  run_end(ctx, out, props);
}

// A length of a VML style in points, within the largest page.
std::string vml_points(float v) {
  // An unusable or negative length becomes 0, and 2000 points become 1584, which is 22 inches.
  std::string out = base::f32_text(std::clamp(finite_or_zero(v), 0.0f, 1584.0f));
  out.append("pt");
  return out;
}

// A horizontal rule as a VML rectangle marked as a rule: the whole text width (o:hrstd), a
// share of it (o:hrpct, tenths of a percent) or a width of its own.
void write_rule(WriteContext& ctx, std::string& out, const doc::InlineObject::Rule& rule) {
  const bool own_width = rule.w > 0;
  // The comparison is negated so that a percent that is not a number also counts as the full
  // width. A width of 0 with 50 percent is neither own nor whole and gets o:hrpct; a positive
  // width overrides the percent.
  const bool whole = !own_width && !(rule.percent < 100);
  std::string style = "width:";
  // The width is 0 in the style for full and percentage rules because o:hrstd or o:hrpct then
  // carries the real one.
  style.append(own_width ? vml_points(rule.w) : "0");
  style.append(";height:");
  style.append(vml_points(rule.h));
  const std::string id = "_x0000_i" + next_drawing_id(ctx);
  const std::string pct = scaled_text(rule.percent, 0, 100, 10);
  const std::string fill = "#" + hex_color(rule.color.value_or(doc::Rgb{0xA0, 0xA0, 0xA0}));
  std::vector<xml::WriteAttr> attrs{{"id", id}, {"style", style}};
  if (!own_width && !whole) attrs.emplace_back("o:hrpct", pct);
  attrs.emplace_back("o:hralign", float_align_name(rule.align, true));
  if (whole) attrs.emplace_back("o:hrstd", "t");
  if (rule.solid) attrs.emplace_back("o:hrnoshade", "t");
  attrs.emplace_back("o:hr", "t");
  attrs.emplace_back("fillcolor", fill);
  attrs.emplace_back("stroked", "f");
  xml::open_tag(out, "w:pict");
  xml::empty_tag(out, "v:rect", attrs);
  xml::close_tag(out, "w:pict");
}

}  // namespace

// The word goes into the drawing's name, as in "Ink Pencil 4". A value outside the enumeration is
// named as a pen.
std::string_view ink_word(doc::InkTool tool) {
  switch (tool) {
    case doc::InkTool::Pen: return "Pen";
    case doc::InkTool::Pencil: return "Pencil";
    case doc::InkTool::Highlighter: return "Highlighter";
  }
  return "Pen";
}

// Converts points to whole EMU, of which a point has 12700, so 72 points become 914400. The limits
// are tested as doubles before the cast, because casting a double outside the 64-bit range is
// undefined behaviour.
std::int64_t emu(double points) {
  if (std::isnan(points)) return 0;
  const double v = std::round(points * kEmuPerPoint);
  if (v >= 9.2233720368547758e18) return std::numeric_limits<std::int64_t>::max();
  if (v <= -9.2233720368547758e18) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(v);
}

std::string emu_text(float value, float lo, float hi) {
  // This test comes before the clamp because std::clamp would hand a NaN straight through.
  // Infinities need no test: they end at one of the limits.
  if (std::isnan(value)) return "0";
  return std::to_string(emu(static_cast<double>(std::clamp(value, lo, hi))));
}

// Unlike emu_text this sets no limits and turns infinities into 0. Negative values are kept, since
// the margins of a rotated box can be below zero.
std::array<std::string, 4> emu_texts(float left, float top, float right, float bottom) {
  const auto text = [](float v) { return std::to_string(emu(static_cast<double>(finite_or_zero(v)))); };
  return {text(left), text(top), text(right), text(bottom)};
}

// Brings an angle into the range from 0 up to but not including 360: 450 gives 90 and -90 gives
// 270. A tiny negative angle plus 360 can round to exactly 360 in a float, and the last line turns
// that into 0.
float reduced_rotation(float rot) {
  if (!std::isfinite(rot)) return 0;
  float r = std::fmod(rot, 360.0f);
  if (r < 0) r += 360.0f;
  return r >= 0 && r < 360.0f ? r : 0.0f;
}

// Adds to each side half of what rotation adds to the box that encloses the object. A 100 by 50
// box turned by 90 degrees needs 50 by 100, so left and right each get -25 and top and bottom each
// get 25, on top of the effect's own reach. The order is left, top, right, bottom.
doc::Sides effect_margins(const doc::Float& placement, float width, float height) {
  const float a = reduced_rotation(placement.rot) * kRadiansPerDegree;
  const float s = std::abs(std::sin(a));
  const float c = std::abs(std::cos(a));
  const auto box = [](float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, kMaxRotationBox) : 0.0f; };
  const float w = box(width);
  const float h = box(height);
  const float dw = w * c + h * s - w;
  const float dh = w * s + h * c - h;
  const auto side = [&](std::size_t i) {
    return std::isfinite(placement.effect[i]) ? std::clamp(placement.effect[i], 0.0f, kMaxWrapDistance) : 0.0f;
  };
  return {side(0) + dw / 2, side(1) + dh / 2, side(2) + dw / 2, side(3) + dh / 2};
}

std::vector<xml::WriteAttr> attr_view(const OwnedAttrs& attrs) {
  std::vector<xml::WriteAttr> out;
  out.reserve(attrs.size());
  for (const auto& [name, value] : attrs) out.emplace_back(name, value);
  return out;
}

OwnedAttrs xfrm_attrs(float rotation, bool flip_h, bool flip_v) {
  OwnedAttrs attrs;
  if (std::isfinite(rotation)) {
    float a = std::fmod(rotation, 360.0f);
    if (a < 0) a += 360.0f;
    if (a >= 0 && a < 360.0f) {
      // Angles are written in 60000ths of a degree, so 90 becomes 5400000 and a full turn is
      // 21600000. An angle that comes out as 0 leaves the attribute off.
      const auto n = static_cast<std::int64_t>(std::round(static_cast<double>(a) * 60000.0)) % 21600000;
      if (n != 0) attrs.emplace_back("rot", std::to_string(n));
    }
  }
  if (flip_h) attrs.emplace_back("flipH", "1");
  if (flip_v) attrs.emplace_back("flipV", "1");
  return attrs;
}

// Offsets may be negative, but a negative width or height is written as 0, since an extent cannot
// be below zero.
void write_xfrm(std::string& out, float x, float y, float width, float height, float rotation,
                bool flip_h, bool flip_v) {
  xml::open_tag(out, "a:xfrm", attr_view(xfrm_attrs(rotation, flip_h, flip_v)));
  const std::string ox = emu_text(x, -kMaxExtent, kMaxExtent);
  const std::string oy = emu_text(y, -kMaxExtent, kMaxExtent);
  xml::empty_tag(out, "a:off", {{"x", ox}, {"y", oy}});
  const std::string cx = emu_text(width, 0, kMaxExtent);
  const std::string cy = emu_text(height, 0, kMaxExtent);
  xml::empty_tag(out, "a:ext", {{"cx", cx}, {"cy", cy}});
  xml::close_tag(out, "a:xfrm");
}

// Opens wp:inline or wp:anchor and leaves it open for close_frame. The child elements follow the
// fixed order of the schema, so position, extent, effect extent, wrap and identity must not be
// rearranged.
void write_drawing_head(WriteContext& ctx, std::string& out, const doc::Float& placement,
                        float width, float height, std::string_view id, std::string_view name,
                        std::string_view descr) {
  const std::string cx = emu_text(width, 0, kMaxExtent);
  const std::string cy = emu_text(height, 0, kMaxExtent);
  if (placement.wrap == doc::Wrap::Inline) {
    xml::open_tag(out, "wp:inline", {{"distT", "0"}, {"distB", "0"}, {"distL", "0"}, {"distR", "0"}});
  } else {
    // Each floating drawing takes a higher number than the one before, so later ones stack above
    // earlier ones. The count stops at its maximum instead of wrapping round to the bottom.
    if (ctx.anchor_z < std::numeric_limits<std::uint32_t>::max()) ++ctx.anchor_z;
    const std::string dist_t = emu_text(placement.distTop, 0, kMaxWrapDistance);
    const std::string dist_b = emu_text(placement.distBottom, 0, kMaxWrapDistance);
    // One stored distance serves both the left and the right side, while top and bottom have their
    // own.
    const std::string dist = emu_text(placement.dist, 0, kMaxWrapDistance);
    const std::string z = std::to_string(ctx.anchor_z);
    const bool behind = placement.wrap == doc::Wrap::BehindText;
    xml::open_tag(out, "wp:anchor",
                  {{"distT", dist_t}, {"distB", dist_b}, {"distL", dist}, {"distR", dist},
                   {"simplePos", "0"}, {"relativeHeight", z}, {"behindDoc", behind ? "1" : "0"},
                   {"locked", "0"}, {"layoutInCell", placement.layoutInCell ? "1" : "0"}, {"allowOverlap", "1"}});
    xml::empty_tag(out, "wp:simplePos", {{"x", "0"}, {"y", "0"}});
    write_position(out, "wp:positionH", horizontal_from(placement.hRel), placement.hAlign, placement.x, true);
    write_position(out, "wp:positionV", vertical_from(placement.vRel), placement.vAlign, placement.y, false);
  }
  xml::empty_tag(out, "wp:extent", {{"cx", cx}, {"cy", cy}});
  // The margins include the growth from rotation, because wp:extent gives the size of the
  // unrotated box.
  const doc::Sides m = effect_margins(placement, width, height);
  const auto sides = emu_texts(m[0], m[1], m[2], m[3]);
  xml::empty_tag(out, "wp:effectExtent", {{"l", sides[0]}, {"t", sides[1]}, {"r", sides[2]}, {"b", sides[3]}});
  write_wrap(out, placement.wrap);
  xml::empty_tag(out, "wp:docPr", {{"id", id}, {"name", name}, {"descr", descr}});
}

void write_picture(WriteContext& ctx, std::string& out, Relationships& rels,
                   const doc::InlineObject::Image& image, std::string_view file_name, float x,
                   float y) {
  std::string target("media/");
  target.append(file_name);
  const std::string rid = add_relationship(rels, rel_type::kImage, target);
  // Recorded under the document's stored name, not the package file name used in the relationship
  // target.
  ctx.used_media.insert(image.media);

  xml::open_tag(out, "pic:pic");
  xml::open_tag(out, "pic:nvPicPr");
  xml::empty_tag(out, "pic:cNvPr", {{"id", "0"}, {"name", file_name}, {"descr", image.alt}});
  xml::open_tag(out, "pic:cNvPicPr");
  xml::empty_tag(out, "a:picLocks", {{"noChangeAspect", "1"}, {"noChangeArrowheads", "1"}});
  xml::close_tag(out, "pic:cNvPicPr");
  xml::close_tag(out, "pic:nvPicPr");

  xml::open_tag(out, "pic:blipFill");
  xml::empty_tag(out, "a:blip", {{"r:embed", rid}});
  // Crop sides are fractions of the picture written in 100000ths, so 0.25 becomes 25000. With no
  // positive side the element is left out; otherwise negative or unusable sides become 0 and
  // larger ones stop at 1.
  if (std::any_of(image.crop.begin(), image.crop.end(), [](float side) { return side > 0; })) {
    std::array<std::string, 4> sides;
    for (std::size_t i = 0; i < 4; ++i) {
      const float side = std::isfinite(image.crop[i]) ? std::clamp(image.crop[i], 0.0f, 1.0f) : 0.0f;
      sides[i] = std::to_string(static_cast<std::int64_t>(std::round(side * 100000.0f)));
    }
    xml::empty_tag(out, "a:srcRect", {{"l", sides[0]}, {"t", sides[1]}, {"r", sides[2]}, {"b", sides[3]}});
  }
  xml::open_tag(out, "a:stretch");
  xml::empty_tag(out, "a:fillRect");
  xml::close_tag(out, "a:stretch");
  xml::close_tag(out, "pic:blipFill");

  const doc::Float& f = image.float_;
  xml::open_tag(out, "pic:spPr", {{"bwMode", "auto"}});
  // The rotation is written here on the picture itself; the frame's effect extent only reserves
  // the room for it.
  write_xfrm(out, x, y, image.w, image.h, reduced_rotation(f.rot), f.flipH, f.flipV);
  xml::open_tag(out, "a:prstGeom", {{"prst", "rect"}});
  xml::empty_tag(out, "a:avLst");
  xml::close_tag(out, "a:prstGeom");
  xml::close_tag(out, "pic:spPr");
  xml::close_tag(out, "pic:pic");
}

// In each branch, whatever can fail is settled before run_start, so an object that cannot be
// written leaves no empty run or half-open drawing behind.
void write_drawing_object(WriteContext& ctx, std::string& out, const doc::InlineObject& object,
                          const doc::CharProps& props, Relationships& rels, std::uint32_t depth) {
  using O = doc::InlineObject;
  if (const auto* image = object.get_if<O::Image>()) {
    if (image->embed) {
      // The kept object is tried first, adjusted to the image's present size and placement. If it
      // gives nothing, control falls through and the image is written as an ordinary picture.
      const auto kept = embed::write_embedded_object(
          ctx, *image->embed, rels, embed::Adjustment{image->w, image->h, image->float_});
      if (kept) {
        run_start(ctx, out, props);
        out.append(*kept);
        run_end(ctx, out, props);
        return;
      }
    }
    const auto file = ctx.media_names.find(image->media);
    // An image whose media has no file name in the package is dropped, since its relationship
    // would have no target.
    if (file == ctx.media_names.end()) return;
    run_start(ctx, out, props);
    xml::open_tag(out, "w:drawing");
    // The number is taken once and kept, so that the frame's id and the number in its name agree.
    const std::string id = next_drawing_id(ctx);
    open_frame(ctx, out, image->float_, image->w, image->h, id, "Picture " + id, image->alt,
               kPictureUri);
    write_picture(ctx, out, rels, *image, file->second, 0, 0);
    close_frame(ctx, out, props, image->float_, true);
  } else if (const auto* graphic = object.get_if<O::Graphic>()) {
    if (!graphic->graphic || !graphic->graphic->embedded) return;
    const auto kept = embed::write_embedded_object(ctx, *graphic->graphic->embedded, rels, std::nullopt);
    // Without its kept parts a chart or diagram has nothing to show, and there is no picture to
    // fall back on here.
    if (!kept) return;
    run_start(ctx, out, props);
    xml::open_tag(out, "w:drawing");
    const std::string id = next_drawing_id(ctx);
    const bool diagram = graphic->graphic->kind == doc::GraphicKind::Diagram;
    open_frame(ctx, out, graphic->float_, graphic->w, graphic->h, id,
               (diagram ? "Diagram " : "Chart ") + id, graphic->alt, {});
    out.append(*kept);
    close_frame(ctx, out, props, graphic->float_, false);
  } else if (const auto* shape = object.get_if<O::Shape>()) {
    run_start(ctx, out, props);
    xml::open_tag(out, "w:drawing");
    const std::string id = next_drawing_id(ctx);
    // A copy, because the document is only read. Each side's reach is raised to the larger of the
    // stored value and what the shape's effects need: a stored 2 and a shadow reaching 5 give 5.
    doc::Float placement = shape->float_;
    const doc::EffectExtent reach = shape->effects.extent();
    const std::array<float, 4> effect_reach{reach.left, reach.top, reach.right, reach.bottom};
    for (std::size_t i = 0; i < 4; ++i)
      placement.effect[i] = std::max(finite_or_zero(placement.effect[i]), effect_reach[i]);
    std::string name;
    if (shape->kind == doc::ShapeKind::Freeform && shape->freeform && shape->freeform->ink) {
      name = "Ink ";
      name.append(ink_word(*shape->freeform->ink));
      name.push_back(' ');
    } else {
      name = "Shape ";
    }
    name.append(id);
    open_frame(ctx, out, placement, shape->w, shape->h, id, name, "", kShapeUri);
    write_shape(ctx, out, rels, *shape, std::nullopt, 0, 0, depth);
    close_frame(ctx, out, props, placement, true);
  } else if (const auto* rule = object.get_if<O::Rule>()) {
    // A rule is VML inside w:pict, so it gets the run but no w:drawing or frame, and its run is
    // closed here directly.
    run_start(ctx, out, props);
    write_rule(ctx, out, *rule);
    run_end(ctx, out, props);
  } else if (const auto* group = object.get_if<O::Group>()) {
    run_start(ctx, out, props);
    xml::open_tag(out, "w:drawing");
    const std::string id = next_drawing_id(ctx);
    open_frame(ctx, out, group->float_, group->w, group->h, id, "Group " + id, "", kGroupUri);
    // The group's content goes inside the a:graphicData that open_frame left open, so it must come
    // before close_frame.
    write_group(ctx, out, rels, *group, depth);
    close_frame(ctx, out, props, group->float_, true);
  }
}

}  // namespace docx::write
