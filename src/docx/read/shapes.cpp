/*
 * Converts DrawingML shapes, groups and frames into inline objects. Shapes may hold text box
 * stories, and groups are walked recursively into one flat list, with each nested group's offset
 * and scale folded into a transform. Charts, diagrams and canvases become lists of graphic items.
 * All conversions draw on one path budget in ctx, and once it is spent, frames are still made but
 * without items. Chart and diagram graphics are also kept in a cache in ctx, so a repeated target
 * of the same size and kind costs nothing more.
 */
#include "docx/read/shapes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <variant>

#include "doc/char_props.h"
#include "doc/document.h"
#include "docx/read.h"
#include "docx/read/chart.h"
#include "docx/read/drawing.h"
#include "docx/read/embed.h"
#include "docx/read/geometry.h"
#include "docx/read/placement.h"
#include "docx/read/values.h"

namespace docx::read {
namespace {

// English Metric Units in a point: 914,400 to the inch over 72 points.
constexpr float kEmu = 12'700;
constexpr float kMaxStroke = 100;
constexpr float kMaxOffset = 14'400;

constexpr std::string_view kChartRel =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/chart";
constexpr std::string_view kDiagramDataRel =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/diagramData";
constexpr std::string_view kDiagramDrawingRel =
    "http://schemas.microsoft.com/office/2007/relationships/diagramDrawing";

struct Preset {
  std::string_view name;
  doc::ShapeKind kind;
};
// Plain "rect" is left out on purpose of the lookup in read_wsp_shape: a preset not found here
// becomes a rectangle, or a text box if it has text. Adding "rect" would stop rectangles with text
// from becoming text boxes.
constexpr Preset kPresets[] = {
    {"line", doc::ShapeKind::Line},        {"straightConnector1", doc::ShapeKind::Line},
    {"star4", doc::ShapeKind::Star},       {"star5", doc::ShapeKind::Star},
    {"star6", doc::ShapeKind::Star},       {"heart", doc::ShapeKind::Heart},
    {"ellipse", doc::ShapeKind::Ellipse},  {"diamond", doc::ShapeKind::Diamond},
    {"upArrow", doc::ShapeKind::Arrow},    {"downArrow", doc::ShapeKind::Arrow},
    {"leftArrow", doc::ShapeKind::Arrow},  {"rightArrow", doc::ShapeKind::Arrow},
    {"triangle", doc::ShapeKind::Triangle}, {"rtTriangle", doc::ShapeKind::Triangle},
    {"roundRect", doc::ShapeKind::RoundedRectangle},
};

std::optional<doc::ShapeKind> preset_kind(std::string_view prst) {
  for (const Preset& p : kPresets)
    if (p.name == prst) return p.kind;
  return std::nullopt;
}

// The "val" of the a:srgbClr of an element's first a:solidFill.
std::optional<doc::Rgb> solid_rgb(const XmlElement* e) {
  // Only direct children are looked at, so a gradient or a theme colour gives no colour. A null
  // element is accepted and gives none too.
  const XmlElement* fill = e ? e->child("a:solidFill") : nullptr;
  const XmlElement* rgb = fill ? fill->child("a:srgbClr") : nullptr;
  const auto val = rgb ? rgb->attr("val") : std::nullopt;
  return val ? doc::parse_hex_color(*val) : std::nullopt;
}

// The finite test comes first because std::clamp would let NaN through. NaN and both infinities
// give 0, which lies inside every range used in this file.
float finite_clamped(float v, float lo, float hi) {
  return std::isfinite(v) ? std::clamp(v, lo, hi) : 0.0f;
}

// Overwrites the rotation and flips only; the position and wrapping the caller put in the
// placement stay.
void set_rotation(doc::Float& f, const XmlElement* props) {
  const XfrmRotation r = read_xfrm_rotation(props);
  f.rot = normalize_degrees(r.rot);
  f.flipH = r.flip_h;
  f.flipV = r.flip_v;
}

// The element standing for one child of a group: alternate content resolved to the first
// element of its chosen branch.
const XmlElement* resolve_child(const XmlElement& e) {
  if (e.name != "mc:AlternateContent") return &e;
  const XmlElement* branch = pick_alternate_content(e);
  if (!branch) return nullptr;
  // Only the first element of the branch is used. With no branch or an empty one the result is
  // null, and the group reader skips the child.
  for (const XmlNode& n : branch->children)
    if (const XmlElement* c = n.element()) return c;
  return nullptr;
}

// Items a conversion costs: a path its segments plus one, everything else one.
std::uint64_t item_cost(const std::vector<doc::GraphicItem>& items) {
  // For example, a path of four segments with two other items costs 5 + 1 + 1 = 7. The extra one
  // per path means that even a path without segments is counted.
  std::uint64_t cost = 0;
  for (const doc::GraphicItem& item : items) {
    const auto* path = std::get_if<doc::GraphicItem::Path>(&item.value);
    cost += path ? path->segs.size() + 1 : 1;
  }
  return cost;
}

// The result is a view into the argument, so it must not outlive that text.
std::string_view file_name(std::string_view part) {
  const auto slash = part.rfind('/');
  return slash == std::string_view::npos ? part : part.substr(slash + 1);
}

// The drawing relationship a diagram data part names through its dsp:dataModelExt.
const Relationship* drawing_rel_of_data(ReadContext& ctx, const std::string& data_part, Rels rels) {
  // The id is written inside the data part but is looked up in the caller's relationships, those
  // of the part that holds the frame. An external target or another relationship type counts as
  // not found, which lets diagram_drawing_part try the file names.
  const auto tree = parsed_part(ctx, data_part);
  const XmlElement* ext = tree ? tree->root().find_descendant("dsp:dataModelExt") : nullptr;
  const auto id = ext ? ext->attr("relId") : std::nullopt;
  const Relationship* r = id ? package::rel_by_id(rels, *id) : nullptr;
  if (!r || r->external || !package::rel_type_matches(r->type, kDiagramDrawingRel)) return nullptr;
  return r;
}

// The diagram data part named by the frame's dgm:relIds.
std::optional<std::string> diagram_data_part(const XmlElement& data, Rels rels) {
  // Any missing link in the chain from element to attribute to relationship gives none. The type
  // check keeps an id that points at some other kind of part from being read as diagram data.
  const XmlElement* ids = data.child("dgm:relIds");
  const auto dm = ids ? ids->attr("r:dm") : std::nullopt;
  const Relationship* r = dm ? package::rel_by_id(rels, *dm) : nullptr;
  if (!r || r->external || !package::rel_type_matches(r->type, kDiagramDataRel)) return std::nullopt;
  return r->target;
}

// The drawing part of a diagram: named by the data part, else paired by the digits of the
// file names (data1.xml with drawing1.xml).
std::optional<std::string> diagram_drawing_part(ReadContext& ctx, const std::string& data_part,
                                                Rels rels) {
  if (const Relationship* r = drawing_rel_of_data(ctx, data_part, rels)) return r->target;
  // The digits come from the file name alone, so digits in a folder name play no part. All of them
  // must agree: data12.xml pairs with drawing12.xml but not with drawing1.xml.
  const std::string digits = digits_only(file_name(data_part));
  // Without this, a data part with no digits would match the first drawing part that has none
  // either.
  if (digits.empty()) return std::nullopt;
  for (const Relationship& r : rels) {
    if (r.external || !package::rel_type_matches(r.type, kDiagramDrawingRel)) continue;
    if (digits_only(file_name(r.target)) == digits) return r.target;
  }
  return std::nullopt;
}

std::optional<std::string> chart_part(const XmlElement& data, Rels rels) {
  const XmlElement* chart = data.child("c:chart");
  const auto id = chart ? chart->attr("r:id") : std::nullopt;
  const Relationship* r = id ? package::rel_by_id(rels, *id) : nullptr;
  if (!r || r->external || !package::rel_type_matches(r->type, kChartRel)) return std::nullopt;
  return r->target;
}

// Reads the part into items laid out for a size of w by h and charges them to the budget. A spent
// budget or a part without a tree gives an empty list, which callers treat as a drawing with
// nothing in it.
std::vector<doc::GraphicItem> convert(ReadContext& ctx, const std::string& part,
                                      doc::GraphicKind kind, float w, float h) {
  if (ctx.path_budget == 0) return {};
  const auto tree = parsed_part(ctx, part);
  if (!tree) return {};
  const std::vector<doc::Rgb>& theme = ctx.doc.settings.themeColors;
  std::vector<doc::GraphicItem> items;
  if (kind == doc::GraphicKind::Chart) {
    items = read_chart(tree->root(), theme, w, h);
  } else {
    // Picture ids in a diagram drawing belong to that part's own relationships, not to those of
    // the part holding the frame.
    const std::vector<Relationship> drawing_rels =
        ctx.package ? ctx.package->relationships(part) : std::vector<Relationship>{};
    // Captures the local relationships by reference, so the loader is valid only during this call.
    const PictureLoader loader = [&ctx, &drawing_rels](std::string_view id) {
      return load_media(ctx, drawing_rels, id);
    };
    items = read_diagram_drawing(tree->root(), theme, w, h, loader);
  }
  const std::uint64_t cost = item_cost(items);
  // The cost is known only after converting, so the last drawing may exceed what was left. The
  // comparison stops the unsigned subtraction from wrapping: with 100 left, a cost of 130 leaves
  // 0.
  ctx.path_budget = cost >= ctx.path_budget ? 0 : ctx.path_budget - cost;
  return items;
}

}  // namespace

std::string digits_only(std::string_view text) {
  std::string out;
  for (const char c : text)
    if (c >= '0' && c <= '9') out.push_back(c);
  return out;
}

doc::InlineObject read_wsp_shape(ReadContext& ctx, std::uint32_t level, const XmlElement& wsp,
                                 Rels rels, float w, float h, doc::Float placement) {
  const XmlElement* props = wsp.child("wps:spPr");
  set_rotation(placement, props);

  const XmlElement* geometry = props ? props->child("a:prstGeom") : nullptr;
  // A shape without a preset geometry, such as one with a custom outline, is treated as "rect".
  const std::string_view prst = (geometry ? geometry->attr("prst") : std::nullopt).value_or("rect");
  const std::optional<doc::ShapeKind> known = preset_kind(prst);

  const XmlElement* txbx = wsp.child("wps:txbx");
  const XmlElement* content = txbx ? txbx->child("w:txbxContent") : nullptr;
  const XmlElement* nv = wsp.child("wps:cNvSpPr");
  const auto tx_box = nv ? nv->attr("txBox") : std::nullopt;

  doc::InlineObject::Shape shape;
  shape.kind = known.value_or(doc::ShapeKind::Rectangle);
  // Text turns only an unlisted preset into a text box: an ellipse with text stays an ellipse and
  // still gets its story. The txBox flag overrides the preset, so a flagged ellipse becomes a text
  // box.
  if ((content && !known) || tx_box == "1" || tx_box == "true") shape.kind = doc::ShapeKind::TextBox;
  shape.fill = solid_rgb(props);
  if (const XmlElement* ln = props ? props->child("a:ln") : nullptr) {
    shape.stroke = solid_rgb(ln);
    if (const auto width = ln->attr("w")) {
      // A w of 12700 is 1 point. An unreadable width gives 0, while a missing attribute keeps the
      // default of the shape.
      const auto v = parse_length(*width, kEmu);
      shape.stroke_width = v ? finite_clamped(*v, 0, kMaxStroke) : 0.0f;
    }
  }
  if (const XmlElement* effects = props ? props->child("a:effectLst") : nullptr)
    shape.effects = read_effects(*effects);
  // A story can itself contain shapes with text boxes, so the level check ends that recursion. At
  // the limit the shape is kept and only its text is left out.
  if (content && level < kMaxTextBoxLevel) shape.story = read_text_box_story(ctx, level, *content, rels);
  shape.w = w;
  shape.h = h;
  shape.float_ = placement;
  return doc::InlineObject(std::move(shape));
}

std::optional<doc::InlineObject> read_group(ReadContext& ctx, std::uint32_t level,
                                            const XmlElement& wgp, Rels rels, float w, float h,
                                            doc::Float placement) {
  const XmlElement* props = wgp.child("wpg:grpSpPr");
  const ShapeXfrm xfrm = read_shape_xfrm(props);
  set_rotation(placement, props);
  doc::InlineObject::Group group;
  // Both extents must be positive to serve as the child space. Otherwise the group's own size is
  // used, at least 1 each way so that scaling from child space never divides by zero.
  if (xfrm.ch_ext && xfrm.ch_ext->x > 0 && xfrm.ch_ext->y > 0) {
    group.ch_w = xfrm.ch_ext->x;
    group.ch_h = xfrm.ch_ext->y;
  } else {
    group.ch_w = std::max(w, 1.0f);
    group.ch_h = std::max(h, 1.0f);
  }
  const XY ch_off = xfrm.ch_off.value_or(XY{});
  // Moves the origin of the child space to 0,0 and leaves the scale at 1: with a child offset of
  // 100,50, a child at 130,70 is stored at 30,20. Children thus stay in units of ch_w by ch_h, not
  // of w by h.
  read_group_children(ctx, level, wgp, rels, GroupTransform{-ch_off.x, -ch_off.y, 1, 1}, 0,
                      group.children);
  if (group.children.empty()) return std::nullopt;
  group.w = w;
  group.h = h;
  group.float_ = placement;
  return doc::InlineObject(std::move(group));
}

// The level counts text boxes and passes through groups unchanged, while nesting counts groups.
// Since nested calls append to the same list, children come out in document order.
void read_group_children(ReadContext& ctx, std::uint32_t level, const XmlElement& group,
                         Rels rels, const GroupTransform& t, std::uint32_t nesting,
                         std::vector<doc::GroupChild>& out) {
  for (const XmlNode& n : group.children) {
    // Tested for each child because a nested group may have filled the shared list since the last
    // one. The limit is on the flattened total, not on one group.
    if (out.size() >= kMaxGroupChildren) return;
    const XmlElement* raw = n.element();
    const XmlElement* child = raw ? resolve_child(*raw) : nullptr;
    if (!child) continue;
    const std::string_view name = child->name;
    const std::string_view props_name = name == "wps:wsp"     ? "wps:spPr"
                                        : name == "pic:pic"   ? "pic:spPr"
                                        : name == "wpg:grpSp" ? "wpg:grpSpPr"
                                                              : "";
    // The table of property names doubles as the filter: an element of another kind has no entry
    // and is skipped.
    if (props_name.empty()) continue;
    const ShapeXfrm xf = read_shape_xfrm(child->child(props_name));

    if (name == "wpg:grpSp") {
      // A group nested too deeply is dropped with everything in it; its siblings are still read.
      if (nesting >= kMaxGroupNesting) continue;
      const XY ch_off = xf.ch_off.value_or(XY{});
      // Scale from a group's child space to its own extent. A missing or non-positive child extent
      // falls back to the extent itself, giving 1, or less when the extent is under 1. The
      // denominator is therefore always above zero.
      auto factor = [](float ext, const std::optional<float>& ch) {
        const float denominator = ch && *ch > 0 ? *ch : std::max(ext, 1.0f);
        return ext / denominator;
      };
      const float kx = factor(xf.ext.x, xf.ch_ext ? std::optional<float>(xf.ch_ext->x) : std::nullopt);
      const float ky = factor(xf.ext.y, xf.ch_ext ? std::optional<float>(xf.ch_ext->y) : std::nullopt);
      // Child coordinates are mapped first into this group's parent and then through t. With off
      // 100, extent 200, child offset 0 and child extent 400, the factor is 0.5. Under an outer
      // offset of -100 and scale 1 the inner offset is 0, so a child at 40 lands at 20.
      const GroupTransform inner{(xf.off.x - ch_off.x * kx) * t.sx + t.ox,
                                 (xf.off.y - ch_off.y * ky) * t.sy + t.oy, kx * t.sx, ky * t.sy};
      read_group_children(ctx, level, *child, rels, inner, nesting + 1, out);
      continue;
    }

    const float w = finite_clamped(xf.ext.x * t.sx, 0, kMaxObjectSize);
    const float h = finite_clamped(xf.ext.y * t.sy, 0, kMaxObjectSize);
    std::optional<doc::InlineObject> obj;
    if (name == "wps:wsp") {
      // The child gets an inline placement because its position is held by the GroupChild, not by
      // the object.
      obj = read_wsp_shape(ctx, level, *child, rels, w, h, inline_float());
    } else {
      const XmlElement* nv = child->find_descendant("pic:cNvPr");
      std::string alt(nv ? nv->attr("descr").value_or("") : "");
      obj = read_picture(ctx, *child, rels, w, h, std::move(alt), inline_float());
    }
    if (!obj) continue;
    // Offsets may be negative, since a child can lie left of or above the group's origin.
    out.push_back(doc::GroupChild{finite_clamped(xf.off.x * t.sx + t.ox, -kMaxOffset, kMaxOffset),
                                  finite_clamped(xf.off.y * t.sy + t.oy, -kMaxOffset, kMaxOffset),
                                  std::move(*obj)});
  }
}

doc::InlineObject read_canvas_frame(ReadContext& ctx, const XmlElement& canvas, Rels rels, float w, float h,
                                    std::string alt, doc::Float placement) {
  std::vector<doc::GraphicItem> items;
  // With no budget left the canvas is not converted, but the frame keeps its size, alternative
  // text and placement.
  if (ctx.path_budget > 0) {
    const PictureLoader loader = [&ctx, rels](std::string_view id) { return load_media(ctx, rels, id); };
    items = read_canvas_drawing(canvas, ctx.doc.settings.themeColors, w, h, loader);
    const std::uint64_t cost = item_cost(items);
    ctx.path_budget = cost >= ctx.path_budget ? 0 : ctx.path_budget - cost;
  }
  doc::InlineObject::Graphic frame;
  frame.w = w;
  frame.h = h;
  frame.alt = std::move(alt);
  frame.float_ = placement;
  // The empty last field is the embedded record, which a canvas does not have.
  frame.graphic = doc::Shared<doc::Graphic>(doc::Graphic{doc::GraphicKind::Diagram, std::move(items), w, h, {}});
  return doc::InlineObject(std::move(frame));
}

doc::InlineObject read_graphic_frame(ReadContext& ctx, const XmlElement& graphic,
                                     const XmlElement& data, Rels rels, doc::GraphicKind kind,
                                     float w, float h, std::string alt, doc::Float placement) {
  std::optional<std::string> data_part;
  std::vector<std::string> extra_ids;
  if (kind == doc::GraphicKind::Diagram) {
    data_part = diagram_data_part(data, rels);
    // The drawing's relationship is named in the data part and not in the frame's markup, so its
    // id is passed to the embedding step separately.
    if (data_part)
      if (const Relationship* r = drawing_rel_of_data(ctx, *data_part, rels)) extra_ids.push_back(r->id);
  }
  // Read before the target is looked up, so that a frame with nothing to draw still carries its
  // embedded record.
  doc::Shared<doc::EmbeddedObject> embedded = read_embedded_object(ctx, graphic, rels, extra_ids);

  std::optional<std::string> target;
  if (kind == doc::GraphicKind::Chart) target = chart_part(data, rels);
  else if (data_part) target = diagram_drawing_part(ctx, *data_part, rels);

  doc::InlineObject::Graphic frame;
  frame.w = w;
  frame.h = h;
  frame.alt = std::move(alt);
  frame.float_ = placement;
  if (!target) {
    frame.graphic = doc::Shared<doc::Graphic>(doc::Graphic{kind, {}, w, h, std::move(embedded)});
    return doc::InlineObject(std::move(frame));
  }
  // The size belongs in the key because items are laid out for one width and height. Sizes are
  // compared exactly, so a slightly different frame is converted anew.
  auto key = std::make_tuple(*target, w, h, kind);
  if (const auto it = ctx.geometry_cache.find(key); it != ctx.geometry_cache.end()) {
    frame.graphic = it->second;
    return doc::InlineObject(std::move(frame));
  }
  std::vector<doc::GraphicItem> items = convert(ctx, *target, kind, w, h);
  frame.graphic = doc::Shared<doc::Graphic>(doc::Graphic{kind, std::move(items), w, h, std::move(embedded)});
  ctx.geometry_cache.emplace(std::move(key), frame.graphic);
  return doc::InlineObject(std::move(frame));
}

}  // namespace docx::read
