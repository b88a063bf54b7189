/*
 * Turns DrawingML and VML markup into inline objects: pictures, shapes, text boxes, groups, frames
 * and horizontal rules. For an embedded object the VML shape is tried first and a w:drawing child
 * is the fallback. A drawing has its size, alternative text and placement read before its graphic
 * data decides which reader gets them. Pictures of both markups go through one media loader, which
 * keeps its part-to-name map and name counters in the shared ReadContext. An empty result means
 * that nothing could be built; some kinds of loss are also noted on the context.
 */
#include "docx/read/drawing.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "base/ascii.h"
#include "doc/char_props.h"
#include "doc/document.h"
#include "docx/read/embed.h"
#include "docx/read/geometry.h"
#include "docx/read/placement.h"
#include "docx/read/shapes.h"
#include "docx/read/values.h"

namespace docx::read {
namespace {

// EMU in a point: an extent of 914,400 comes out as 72 points.
constexpr float kEmu = 12'700;
constexpr float kMaxEffect = 1'584;
constexpr float kVmlStrokeWidth = 0.75f;

// A missing, unreadable or non-finite value gives 0 whatever the bounds are, so callers can't tell
// it from a real 0. The finite test has to come before the clamp, because NaN compares false with
// both bounds and would pass through std::clamp unchanged.
float length_attr(const XmlElement* e, std::string_view name, float divisor, float lo, float hi) {
  const auto text = e ? e->attr(name) : std::nullopt;
  const auto v = text ? parse_length(*text, divisor) : std::nullopt;
  return v && std::isfinite(*v) ? std::clamp(*v, lo, hi) : 0.0f;
}

// Negative sizes are clamped to 0, so 0 stands for "no usable size" as well; read_rule relies on
// that when it tests for a value above 0.
float style_size(std::string_view style, std::string_view name) {
  const auto text = style_value(style, name);
  const auto v = text ? parse_length(*text, 1) : std::nullopt;
  return v && std::isfinite(*v) ? std::clamp(*v, 0.0f, kMaxObjectSize) : 0.0f;
}

std::string alt_text(const XmlElement* doc_pr) {
  if (!doc_pr) return {};
  // An empty description counts as missing, so the title still gets its turn.
  if (const auto descr = doc_pr->attr("descr"); descr && !descr->empty()) return std::string(*descr);
  if (const auto title = doc_pr->attr("title")) return std::string(*title);
  return {};
}

// The fraction of a source-rectangle side: 0..100,000 thousandths of a percent, else 0.
float crop_side(const XmlElement* rect, std::string_view name) {
  const auto text = rect ? rect->attr(name) : std::nullopt;
  const auto v = text ? parse_int(*text) : std::nullopt;
  if (!v) return 0;
  // Numbers outside the range are clamped, not dropped: -5,000 gives 0, 25,000 gives 0.25 and
  // 140,000 gives 1.
  return std::min(static_cast<float>(std::clamp<std::int64_t>(*v, 0, 100'000)) / 100'000.0f, 1.0f);
}

// A VML switch: "t" or "true" in any case.
bool vml_on(const XmlElement& e, std::string_view name) {
  const auto v = e.attr(name);
  return v && (base::ascii_iequals(*v, "t") || base::ascii_iequals(*v, "true"));
}

// A VML colour: "#RRGGBB" or a colour name, either perhaps followed by a palette index in
// brackets ("gray [3213]").
std::optional<doc::Rgb> vml_color(std::string_view text) {
  // Without a bracket find returns npos and substr keeps the whole text. "gray [3213]" is cut to
  // "gray " and trimmed to "gray" before the lookup.
  text = base::trim_ascii_space(text.substr(0, text.find('[')));
  if (text.starts_with('#')) return doc::parse_hex_color(text);
  return doc::named_color(text);
}

// A horizontal rule drawn as a VML rectangle: its width is the style's, or a share of the text
// width (o:hrpct in tenths of a percent; a zero width with none is the whole width).
doc::InlineObject read_rule(const XmlElement& shape, std::string_view style) {
  doc::InlineObject::Rule rule;
  const float w = style_size(style, "width");
  const auto pct = shape.attr("o:hrpct");
  const auto tenths = pct ? parse_int(*pct) : std::nullopt;
  // A positive share wins over the style's width: 500 gives 50 percent, and 1,500 is capped at
  // 1,000 and gives 100. With neither, both fields keep their defaults.
  if (tenths && *tenths > 0) {
    rule.percent = static_cast<float>(std::min<std::int64_t>(*tenths, 1000)) / 10.0f;
  } else if (w > 0) {
    rule.w = w;
  }
  if (const float h = style_size(style, "height"); h > 0) rule.h = h;
  if (const auto fill = shape.attr("fillcolor")) rule.color = vml_color(*fill);
  const std::string_view align = shape.attr("o:hralign").value_or("");
  // A missing or unknown alignment is centred.
  rule.align = align == "left"    ? doc::FloatAlign::Start
               : align == "right" ? doc::FloatAlign::End
                                  : doc::FloatAlign::Center;
  rule.solid = vml_on(shape, "o:hrnoshade");
  return doc::InlineObject(rule);
}

// Reduces the effect extents by half of the room the rotation adds, then clamps them.
void make_rotation_room(doc::InlineObject& obj) {
  doc::Float* f = obj.placement();
  const auto size = obj.size();
  if (!f || !size) return;
  // The extents are in the order left, top, right, bottom, so the sides at 0 and 2 lose dx and
  // those at 1 and 3 lose dy. With a dx of 10, a left extent of 14 becomes 4. The clamp comes last
  // because it works on the reduced extents already stored in the placement.
  const auto [dx, dy] = doc::rotation_extents(*f, size->first, size->second);
  f->effect[0] -= dx;
  f->effect[2] -= dx;
  f->effect[1] -= dy;
  f->effect[3] -= dy;
  f->effect = doc::clamp_margins(*f);
}

// The kind of frame a graphic data "uri" names, when it names a chart or a diagram.
std::optional<doc::GraphicKind> frame_kind(std::string_view uri) {
  // Just the end of the uri is compared, so different namespace prefixes before it lead to the
  // same kind.
  if (uri.ends_with("/chart")) return doc::GraphicKind::Chart;
  if (uri.size() >= 8 && uri.ends_with("/diagram")) return doc::GraphicKind::Diagram;
  return std::nullopt;
}

// The canvas of graphic data of the locked-canvas kind that holds no picture (one with a
// picture is read as that picture): its first element.
const XmlElement* locked_canvas(const XmlElement& data) {
  // The search for a blip covers the whole subtree, so one picture at any depth sends the canvas
  // on to the later branches of read_drawing.
  if (!data.attr("uri").value_or("").ends_with("/lockedCanvas") || data.find_descendant("a:blip")) return nullptr;
  for (const XmlNode& n : data.children)
    if (const XmlElement* c = n.element()) return c;
  return nullptr;
}

// A top-level shape with custom geometry becomes a freeform.
void attach_freeform(doc::InlineObject& obj, const XmlElement& wsp, const XmlElement* doc_pr) {
  auto* shape = obj.get_if<doc::InlineObject::Shape>();
  const XmlElement* props = wsp.child("wps:spPr");
  if (!shape || !props) return;
  // The outline is read against the size already stored in the shape, so this must run after the
  // shape has been built. When there is no custom geometry the shape keeps the kind it had.
  auto freeform = read_custom_geometry(*props, shape->w, shape->h);
  if (!freeform) return;
  // The alpha is taken from the outline's a:ln, not from the shape's own fill.
  freeform->alpha = read_fill_alpha(props->child("a:ln"));
  const auto name = doc_pr ? doc_pr->attr("name") : std::nullopt;
  freeform->ink = name ? ink_tool_from_words(*name) : std::nullopt;
  shape->freeform = doc::Shared<doc::Freeform>(std::move(*freeform));
  shape->kind = doc::ShapeKind::Freeform;
}

}  // namespace

// Keeps ASCII letters, digits, hyphen, dot and underscore and drops the rest: "my photo(1).png"
// becomes "myphoto1.png". The result can be empty, which load_media handles.
std::string media_file_name(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
        c == '.' || c == '_')
      out.push_back(c);
  }
  return out;
}

std::optional<std::string> load_media(ReadContext& ctx, Rels rels, std::string_view id) {
  const Relationship* rel = package::rel_by_id(rels, id);
  if (!rel || rel->external) return std::nullopt;
  // The cache is keyed by the target part and not by the id, since an id has meaning only within
  // its own relationships. A part used by several pictures is thus stored once under one name.
  if (const auto it = ctx.media_by_part.find(rel->target); it != ctx.media_by_part.end())
    return it->second;
  PartBytes bytes = ctx.package ? ctx.package->part_shared(rel->target) : nullptr;
  if (!bytes) return std::nullopt;

  const std::string_view target = rel->target;
  const auto slash = target.rfind('/');
  std::string name = media_file_name(slash == std::string_view::npos ? target : target.substr(slash + 1));
  // Gives the file a stem when filtering left none: an empty name becomes "image" and ".png"
  // becomes "image.png".
  if (name.empty() || name.starts_with('.')) name.insert(0, "image");

  std::string unique = name;
  if (ctx.doc.media.contains(unique)) {
    const auto dot = name.rfind('.');
    // Numbering starts at 2 and goes before the last dot: a second "photo.png" becomes
    // "photo_2.png", the next "photo_3.png". try_emplace keeps the counter of an earlier clash, so
    // the search resumes where it stopped. Each candidate is still checked, because a part may
    // itself be called "photo_2.png".
    auto [counter, added] = ctx.media_name_suffixes.try_emplace(name, 2);
    for (;; ++counter->second) {
      const std::string n = std::to_string(counter->second);
      unique = dot == std::string::npos ? name + "_" + n
                                        : name.substr(0, dot) + "_" + n + name.substr(dot);
      if (!ctx.doc.media.contains(unique)) break;
    }
    // Steps past the number just taken, so the next clash doesn't test it again.
    ++counter->second;
  }
  ctx.doc.media.emplace(unique, std::move(bytes));
  ctx.media_by_part.emplace(rel->target, unique);
  return unique;
}

std::optional<doc::InlineObject> read_picture(ReadContext& ctx, const XmlElement& e, Rels rels,
                                              float w, float h, std::string alt,
                                              doc::Float placement) {
  const XmlElement* blip = e.find_descendant("a:blip");
  if (!blip) return std::nullopt;
  const XfrmRotation rotation = read_xfrm_rotation(e.find_descendant("pic:spPr"));
  // Rotation and flips come from the picture's own properties and replace whatever the passed
  // placement held.
  placement.rot = normalize_degrees(rotation.rot);
  placement.flipH = rotation.flip_h;
  placement.flipV = rotation.flip_v;
  const auto id = blip->attr("r:embed");
  if (!id) return std::nullopt;
  // Colour adjustments stand as the blip's children (its extension list aside).
  for (const XmlNode& n : blip->children)
    if (const XmlElement* c = n.element(); c && c->name != "a:extLst") ctx.note_not_kept(doc::NotKept::PictureColours);
  // Colour adjustments have been noted by now, so the note stands even if the media can't be
  // loaded.
  auto media = load_media(ctx, rels, *id);
  if (!media) return std::nullopt;
  const XmlElement* rect = e.find_descendant("a:srcRect");
  doc::InlineObject::Image image;
  image.media = std::move(*media);
  image.w = w;
  image.h = h;
  image.alt = std::move(alt);
  image.float_ = placement;
  image.crop = {crop_side(rect, "l"), crop_side(rect, "t"), crop_side(rect, "r"),
                crop_side(rect, "b")};
  return doc::InlineObject(std::move(image));
}

std::optional<doc::InlineObject> read_drawing(ReadContext& ctx, std::uint32_t level,
                                              const XmlElement& drawing, Rels rels) {
  const XmlElement* frame = drawing.child("wp:inline");
  const bool anchored = frame == nullptr;
  if (!frame) frame = drawing.child("wp:anchor");
  if (!frame) return std::nullopt;

  const XmlElement* extent = frame->child("wp:extent");
  const float w = length_attr(extent, "cx", kEmu, 0, kMaxObjectSize);
  const float h = length_attr(extent, "cy", kEmu, 0, kMaxObjectSize);
  const XmlElement* doc_pr = frame->child("wp:docPr");
  // Moved into at most one reader: the frame and canvas branches return at once, so the picture
  // branch still finds it intact.
  std::string alt = alt_text(doc_pr);
  doc::Float placement = anchored ? read_anchor(*frame) : inline_float();
  if (const XmlElement* ee = frame->child("wp:effectExtent")) {
    // Negative extents are let through here; each path below brings them into range in its own
    // way.
    placement.effect = {length_attr(ee, "l", kEmu, -kMaxEffect, kMaxEffect),
                        length_attr(ee, "t", kEmu, -kMaxEffect, kMaxEffect),
                        length_attr(ee, "r", kEmu, -kMaxEffect, kMaxEffect),
                        length_attr(ee, "b", kEmu, -kMaxEffect, kMaxEffect)};
  }

  const XmlElement* graphic = frame->child("a:graphic");
  const XmlElement* data = graphic ? graphic->child("a:graphicData") : nullptr;
  if (!data) return std::nullopt;

  if (const auto kind = frame_kind(data->attr("uri").value_or(""))) {
    doc::InlineObject obj =
        read_graphic_frame(ctx, *graphic, *data, rels, *kind, w, h, std::move(alt), placement);
    // Frames return before make_rotation_room, so negative extents are raised to 0 here.
    if (doc::Float* f = obj.placement())
      for (float& side : f->effect) side = std::max(side, 0.0f);
    return obj;
  }

  if (const XmlElement* canvas = locked_canvas(*data)) {
    doc::InlineObject obj = read_canvas_frame(ctx, *canvas, rels, w, h, std::move(alt), placement);
    if (doc::Float* f = obj.placement())
      for (float& side : f->effect) side = std::max(side, 0.0f);
    return obj;
  }

  std::optional<doc::InlineObject> obj;
  // The order matters. A group may contain pictures, so it is tested before the search for a blip,
  // which would otherwise reduce it to one picture. For the same reason a shape holding a blip is
  // read as a picture, not as a shape.
  if (const XmlElement* wgp = data->child("wpg:wgp")) {
    obj = read_group(ctx, level, *wgp, rels, w, h, placement);
  } else if (data->find_descendant("a:blip")) {
    obj = read_picture(ctx, *data, rels, w, h, std::move(alt), placement);
  } else if (const XmlElement* wsp = data->find_descendant("wps:wsp")) {
    obj = read_wsp_shape(ctx, level, *wsp, rels, w, h, placement);
    attach_freeform(*obj, *wsp, doc_pr);
  } else {
    ctx.note_not_kept(doc::NotKept::DrawingCanvases);  // a canvas, or a drawing of no known kind
  }
  // Needs the finished object, since the room depends on its size and rotation.
  if (obj) make_rotation_room(*obj);
  return obj;
}

std::optional<doc::InlineObject> read_vml(ReadContext& ctx, std::uint32_t level,
                                          const XmlElement& container, Rels rels) {
  const XmlElement* shape = nullptr;
  for (const XmlNode& n : container.children) {
    const XmlElement* c = n.element();
    // A v:shapetype is a template that shapes refer to, so it is passed over and the first other
    // v: element is taken.
    if (c && c->name.starts_with("v:") && c->local_name() != "shapetype") {
      shape = c;
      break;
    }
  }
  if (!shape) return std::nullopt;
  const std::string_view style = shape->attr("style").value_or("");
  const float w = style_size(style, "width");
  const float h = style_size(style, "height");
  // Rules are settled before image data and text are looked for, so a shape marked as a rule never
  // becomes a picture or a text box.
  if (vml_on(*shape, "o:hr")) return read_rule(*shape, style);
  const doc::Float placement = read_vml_float(*shape, style);

  if (const XmlElement* data = shape->find_descendant("v:imagedata")) {
    for (const std::string_view adjustment : {"gain", "blacklevel", "grayscale", "bilevel", "chromakey"})
      if (data->attr(adjustment)) ctx.note_not_kept(doc::NotKept::PictureColours);
    auto id = data->attr("r:id");
    if (!id) id = data->attr("r:pict");
    if (!id) return std::nullopt;
    auto media = load_media(ctx, rels, *id);
    if (!media) return std::nullopt;
    doc::InlineObject::Image image;
    image.media = std::move(*media);
    image.w = w;
    image.h = h;
    // An alt attribute that is present but empty still wins over the title, unlike in alt_text.
    if (const auto alt = shape->attr("alt")) image.alt = std::string(*alt);
    else if (const auto title = data->attr("o:title")) image.alt = std::string(*title);
    image.float_ = placement;
    return doc::InlineObject(std::move(image));
  }
  const XmlElement* txbx = shape->find_descendant("w:txbxContent");
  if (!txbx) ctx.note_not_kept(doc::NotKept::VmlShapes);
  // The level test limits how deeply text boxes within text boxes are followed; a box at the limit
  // is dropped without a note.
  if (!txbx || level >= kMaxTextBoxLevel) return std::nullopt;
  doc::InlineObject::Shape box;
  box.kind = doc::ShapeKind::TextBox;
  box.story = read_text_box_story(ctx, level, *txbx, rels);
  if (const auto fill = shape->attr("fillcolor")) box.fill = doc::parse_hex_color(*fill);
  if (const auto stroke = shape->attr("strokecolor")) box.stroke = doc::parse_hex_color(*stroke);
  box.stroke_width = kVmlStrokeWidth;
  box.w = w;
  box.h = h;
  box.float_ = placement;
  return doc::InlineObject(std::move(box));
}

std::optional<doc::InlineObject> read_object(ReadContext& ctx, std::uint32_t level,
                                             const XmlElement& object, Rels rels) {
  std::optional<doc::InlineObject> obj = read_vml(ctx, level, object, rels);
  if (!obj) {
    const XmlElement* drawing = object.child("w:drawing");
    if (!drawing) return std::nullopt;
    obj = read_drawing(ctx, level, *drawing, rels);
  }
  if (obj) {
    // Embedded data is attached to images alone; an object that came out as another kind is
    // returned as it is.
    if (auto* image = obj->get_if<doc::InlineObject::Image>())
      image->embed = read_embedded_object(ctx, object, rels, {});
  }
  return obj;
}

}  // namespace docx::read
