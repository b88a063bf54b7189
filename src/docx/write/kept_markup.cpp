/*
 * Fits kept drawing markup to the current size, rotation, flips and position of an object.
 * adjust_kept_drawing walks the element tree and changes elements by name, both DrawingML and VML,
 * using rewrite_vml_style for the style text of VML shapes. New attribute values are stored in the
 * arena, and each numbered drawing takes its id from the counter in ctx. drop_unbound_names is a
 * separate pass that removes names whose prefix the document does not declare.
 */
#include "docx/write/kept_markup.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>

#include "base/ascii.h"
#include "docx/write/drawing.h"

namespace docx::write {
namespace {

// Limits both recursive walks; elements nested deeper are left as they are.
constexpr int kMaxDepth = 256;
constexpr float kMaxVmlNumber = 14400;

// Calls fn(piece) for every piece of the text between ';'.
template <class F>
void for_each_declaration(std::string_view style, F&& fn) {
  // Empty pieces are passed on too: "a;b;" gives "a", "b" and "", and an empty text gives one
  // empty piece, so callbacks must cope with them.
  for (std::size_t at = 0;;) {
    const std::size_t semi = style.find(';', at);
    fn(style.substr(at, semi == std::string_view::npos ? std::string_view::npos : semi - at));
    if (semi == std::string_view::npos) return;
    at = semi + 1;
  }
}

// The name of a declaration: the text before its first ':', trimmed.
std::string_view declaration_name(std::string_view declaration) {
  return base::trim_ascii_space(declaration.substr(0, declaration.find(':')), base::kHtmlSpace);
}

bool is_absolute(std::string_view style) {
  bool absolute = false;
  for_each_declaration(style, [&](std::string_view d) {
    const std::size_t colon = d.find(':');
    // A piece without a colon has no value to compare. Case and surrounding space do not matter,
    // so " Position : ABSOLUTE " counts.
    if (colon == std::string_view::npos) return;
    if (base::ascii_iequals(base::trim_ascii_space(d.substr(0, colon), base::kHtmlSpace), "position") &&
        base::ascii_iequals(base::trim_ascii_space(d.substr(colon + 1), base::kHtmlSpace), "absolute"))
      absolute = true;
  });
  return absolute;
}

XmlAttr* find_attr(XmlElement& e, std::string_view name) {
  for (XmlAttr& a : e.attrs)
    if (a.name == name) return &a;
  return nullptr;
}

// Keeps, in order, the items for which `keep` holds.
template <class T, class F>
void keep_if(ArenaVec<T>& items, F&& keep) {
  std::size_t kept = 0;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (!keep(items[i])) continue;
    // Kept items move down over the dropped ones, and the test avoids moving an item onto itself.
    // Dropping the second of three moves the third to index 1, and the tail from index 2 is then
    // erased.
    if (kept != i) items[kept] = std::move(items[i]);
    ++kept;
  }
  items.erase(kept, items.size());
}

void remove_attrs(XmlElement& e, std::span<const std::string_view> names) {
  keep_if(e.attrs, [&](const XmlAttr& a) { return std::find(names.begin(), names.end(), a.name) == names.end(); });
}

bool bound_name(std::string_view name) {
  const std::size_t colon = name.find(':');
  if (colon == std::string_view::npos) return true;
  const std::string_view prefix = name.substr(0, colon);
  // The xml prefix is bound by the XML standard itself and needs no declaration.
  if (prefix == "xml") return true;
  for (std::size_t i = 0; i < xml::DOCUMENT_NAMESPACE_COUNT; ++i)
    if (xml::NAMESPACES[i].prefix == prefix) return true;
  return false;
}

void drop_unbound(XmlElement& e, int depth) {
  if (depth > kMaxDepth) return;
  keep_if(e.attrs, [](const XmlAttr& a) { return bound_name(a.name); });
  // An element with an undeclared prefix goes with its whole subtree. Text nodes stay, and only
  // the children that remain are walked below.
  keep_if(e.children, [](const XmlNode& n) { return !n.element() || bound_name(n.element()->name); });
  for (XmlNode& n : e.children)
    if (XmlElement* c = n.element()) drop_unbound(*c, depth + 1);
}

}  // namespace

std::string vml_number(float value) {
  // NaN and infinity become 0 before formatting, and the clamp keeps the text far shorter than the
  // buffer.
  const float v = std::isfinite(value) ? std::clamp(value, -kMaxVmlNumber, kMaxVmlNumber) : 0.0f;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(v));
  std::string text(buf);
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  if (text == "-0") text = "0";
  return text;
}

bool style_declaration_kept(std::string_view declaration, bool absolute) {
  if (declaration.empty()) return false;
  std::string name(declaration_name(declaration));
  for (char& c : name)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  // rewrite_vml_style writes these afresh, so an old one left in would stand beside the new one.
  // The offsets below are replaced only for an absolute shape; otherwise they are kept.
  if (name == "flip" || name == "width" || name == "height" || name == "rotation") return false;
  return !(absolute && (name == "top" || name == "left" || name == "margin-top" || name == "margin-left"));
}

// The pieces are views into the given style text, which must outlive them.
std::vector<std::string_view> kept_style_declarations(std::string_view style, bool absolute) {
  std::vector<std::string_view> kept;
  for_each_declaration(style, [&](std::string_view d) {
    const std::string_view piece = base::trim_ascii_space(d, base::kHtmlSpace);
    if (style_declaration_kept(piece, absolute)) kept.push_back(piece);
  });
  return kept;
}

// With width 20, height 5 and position 1, 2, "position:absolute;left:3pt;width:10pt" becomes
// "position:absolute;margin-left:1pt;margin-top:2pt;width:20pt;height:5pt". Without rotation or
// flips, those declarations are left out.
std::string rewrite_vml_style(std::string_view style, float width, float height,
                              const doc::Float& placement) {
  const bool absolute = is_absolute(style);
  std::vector<std::string> declarations;
  for (const std::string_view d : kept_style_declarations(style, absolute)) declarations.emplace_back(d);
  if (absolute) {
    declarations.push_back("margin-left:" + vml_number(placement.x) + "pt");
    declarations.push_back("margin-top:" + vml_number(placement.y) + "pt");
  }
  const auto size = [](float v) { return vml_number(std::isnan(v) || v < 0 ? 0.0f : v); };
  declarations.push_back("width:" + size(width) + "pt");
  declarations.push_back("height:" + size(height) + "pt");
  const float r = reduced_rotation(placement.rot);
  if (r != 0) declarations.push_back("rotation:" + vml_number(r));
  if (placement.flipH || placement.flipV) {
    std::string flip = "flip:";
    if (placement.flipH) flip.push_back('x');
    if (placement.flipH && placement.flipV) flip.push_back(' ');
    if (placement.flipV) flip.push_back('y');
    declarations.push_back(std::move(flip));
  }
  std::string out;
  for (const std::string& d : declarations) {
    if (!out.empty()) out.push_back(';');
    out.append(d);
  }
  return out;
}

// Replaces the values of cx and cy where they exist and adds neither. The text is stored in the
// arena because the attribute must outlive the temporary string.
void set_extent(XmlElement& element, XmlArena& arena, float width, float height) {
  for (XmlAttr& a : element.attrs) {
    if (a.name == "cx") a.value = arena.store(emu_text(width, 0, kMaxExtent));
    if (a.name == "cy") a.value = arena.store(emu_text(height, 0, kMaxExtent));
  }
}

// The old attributes go before new ones are appended, since XML forbids the same attribute twice
// on one element. remove_side_attrs serves the same purpose.
void remove_xfrm_attrs(XmlElement& element) {
  static constexpr std::array<std::string_view, 3> kNames{"rot", "flipH", "flipV"};
  remove_attrs(element, kNames);
}

void remove_side_attrs(XmlElement& element) {
  static constexpr std::array<std::string_view, 4> kNames{"l", "t", "r", "b"};
  remove_attrs(element, kNames);
}

std::optional<std::size_t> position_of_extent(const XmlElement& element) {
  for (std::size_t i = 0; i < element.children.size(); ++i) {
    const XmlElement* c = element.children[i].element();
    if (c && c->name == "wp:extent") return i;
  }
  return std::nullopt;
}

bool has_effect_extent(const XmlElement& element) { return element.child("wp:effectExtent") != nullptr; }

void drop_unbound_names(XmlElement& element) { drop_unbound(element, 0); }

// Changes the element first and then its children, so a child added at this level is handled in
// the same walk.
void adjust_kept_drawing(WriteContext& ctx, XmlArena& arena, XmlElement& element, float width,
                         float height, const doc::Float& placement, int depth) {
  if (depth > kMaxDepth) return;
  const float r = reduced_rotation(placement.rot);
  const std::string_view name = element.name;
  if (name == "a:xfrm") {
    remove_xfrm_attrs(element);
    for (const auto& [attr, value] : xfrm_attrs(r, placement.flipH, placement.flipV))
      element.attrs.push_back(arena, XmlAttr{attr, arena.store(value)});
    for (XmlNode& n : element.children) {
      XmlElement* c = n.element();
      if (c && c->name == "a:ext") set_extent(*c, arena, width, height);
    }
    // The transform's own size child has been set above, so nothing below it is visited.
    return;
  }
  if (name == "v:shape") {
    if (XmlAttr* style = find_attr(element, "style"))
      style->value = arena.store(rewrite_vml_style(style->value, width, height, placement));
  } else if (name == "wp:docPr") {
    // Every wp:docPr takes a new number, so a drawing written twice does not repeat its id. At the
    // maximum the counter stays put instead of wrapping.
    if (ctx.drawing_id < std::numeric_limits<std::uint32_t>::max()) ++ctx.drawing_id;
    if (XmlAttr* id = find_attr(element, "id")) id->value = arena.store(std::to_string(ctx.drawing_id));
  } else if (name == "wp:extent") {
    set_extent(element, arena, width, height);
  } else if (name == "wp:inline" || name == "wp:anchor") {
    const auto extent = position_of_extent(element);
    if (!has_effect_extent(element) && std::isfinite(placement.rot) && r != 0 && extent)
      element.children.insert(arena, *extent + 1, XmlNode(XmlElement("wp:effectExtent")));
  } else if (name == "wp:effectExtent") {
    // The margins are worked out anew from the current placement and size, replacing the ones kept
    // in the markup.
    const doc::Sides m = effect_margins(placement, width, height);
    const auto sides = emu_texts(m[0], m[1], m[2], m[3]);
    remove_side_attrs(element);
    static constexpr std::array<std::string_view, 4> kSides{"l", "t", "r", "b"};
    for (std::size_t i = 0; i < 4; ++i) element.attrs.push_back(arena, XmlAttr{kSides[i], arena.store(sides[i])});
  }
  // The loop starts after the insertion above, which could otherwise invalidate its position in
  // the list.
  for (XmlNode& n : element.children)
    if (XmlElement* c = n.element()) adjust_kept_drawing(ctx, arena, *c, width, height, placement, depth + 1);
}

}  // namespace docx::write
