/*
 * Maps the children of a w:rPr onto optional character properties. read_rpr walks the children in
 * document order and hands each w: element to read_child, which tries the table of on/off elements
 * first and then a chain of names. A value that is missing or can't be used mostly leaves its
 * field as it was, so an unset field means that the element said nothing usable. A last step,
 * after the loop, drops complex-script values that equal their Latin counterpart.
 */
#include "docx/read/run_props.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "base/ascii.h"
#include "doc/document.h"
#include "docx/read/shared_props.h"
#include "docx/read/values.h"

namespace docx::read {
namespace {

using doc::CharProps;

constexpr float kMaxSpacing = 1584;  // letter spacing and raised position, either way
constexpr float kMaxKern = 1638;
constexpr float kMaxSize = 1638;
constexpr float kMinScale = 1;
constexpr float kMaxScale = 600;
constexpr std::size_t kMaxLang = 63;
constexpr std::size_t kMaxFontCs = 255;

// Pairs an element name with the CharProps member it sets. A further on/off property needs just a
// row in the table, as read_child writes through the member pointer.
struct Toggle {
  std::string_view name;
  std::optional<bool> CharProps::*field;
};

// The on/off elements, by name.
constexpr Toggle kToggles[] = {
    {"w:b", &CharProps::bold},           {"w:i", &CharProps::italic},
    {"w:strike", &CharProps::strike},    {"w:dstrike", &CharProps::doubleStrike},
    {"w:caps", &CharProps::caps},        {"w:smallCaps", &CharProps::smallCaps},
    {"w:vanish", &CharProps::hidden},    {"w:outline", &CharProps::outline},
    {"w:shadow", &CharProps::shadow},    {"w:emboss", &CharProps::emboss},
    {"w:imprint", &CharProps::engrave},  {"w:noProof", &CharProps::noProof},
    {"w:rtl", &CharProps::rtl},          {"w:cs", &CharProps::cs},
    {"w:bCs", &CharProps::boldCs},       {"w:iCs", &CharProps::italicCs},
};

// w:val through parse_length with the divisor; none without a readable value.
std::optional<float> val_length(const XmlElement& e, float divisor) {
  const auto v = e.attr("w:val");
  return v ? parse_length(*v, divisor) : std::nullopt;
}

// An absent value stays absent instead of becoming a limit, so callers can still tell "not given"
// from "out of range".
std::optional<float> clamped(std::optional<float> v, float lo, float hi) {
  if (v) *v = std::clamp(*v, lo, hi);
  return v;
}

// A font size in half-points: nothing for 0 or less.
std::optional<float> font_size(const XmlElement& e) {
  // Half-points are divided by 2: "24" gives 12, and "4000" gives 2000, which is cut to 1638. A
  // rejected size leaves the field unset or as an earlier child set it.
  const auto v = val_length(e, 2);
  if (!v || *v <= 0) return std::nullopt;
  return std::min(*v, kMaxSize);
}

std::optional<std::string> lang_text(std::optional<std::string_view> v) {
  // The limit counts bytes, and a longer tag is dropped whole, since a cut one could name another
  // language.
  if (!v || v->empty() || v->size() > kMaxLang) return std::nullopt;
  return std::string(*v);
}

// Picks one font name by falling through three sources: a direct name, the theme font, then the
// attribute that w:hint points to. The complex-script font is read separately at the end, so w:cs
// can fill fontCs and, through the hint, font as well.
void read_fonts(const ReadContext& ctx, const XmlElement& e, CharProps& out) {
  std::optional<std::string_view> font;
  auto direct = e.attr("w:ascii");
  if (!direct) direct = e.attr("w:hAnsi");
  if (direct && !direct->empty()) font = direct;
  if (!font) {
    auto theme = e.attr("w:asciiTheme");
    if (!theme) theme = e.attr("w:hAnsiTheme");
    if (theme) {
      // A theme value such as "majorHAnsi" selects the major font; any value without that prefix
      // selects the minor one. An empty theme font falls through to the hint.
      const std::string& face = theme->starts_with("major") ? ctx.major_font : ctx.minor_font;
      if (!face.empty()) font = face;
    }
  }
  if (!font) {
    // The hint is an optional, so a missing w:hint compares unequal to both names and gives no
    // font.
    const auto hint = e.attr("w:hint");
    std::optional<std::string_view> by_hint;
    if (hint == "cs")
      by_hint = e.attr("w:cs");
    else if (hint == "eastAsia")
      by_hint = e.attr("w:eastAsia");
    if (by_hint && !by_hint->empty()) font = by_hint;
  }
  // The view points into an attribute or a context string until here, where the text is copied
  // into the properties.
  if (font) out.font = std::string(*font);
  if (const auto cs = e.attr("w:cs"); cs && !cs->empty() && cs->size() <= kMaxFontCs)
    out.fontCs = std::string(*cs);
}

void read_child(const ReadContext& ctx, const XmlElement& e, CharProps& out) {
  const std::string_view name = e.name;
  for (const Toggle& t : kToggles) {
    if (t.name == name) {
      out.*t.field = on_off(e);
      return;
    }
  }
  if (name == "w:rStyle") {
    if (const auto v = e.attr("w:val"); v && !v->empty()) out.style = map_style_id(ctx, *v);
  } else if (name == "w:rFonts") {
    read_fonts(ctx, e, out);
  } else if (name == "w:sz") {
    if (const auto v = font_size(e)) out.size = v;
  } else if (name == "w:szCs") {
    if (const auto v = font_size(e)) out.sizeCs = v;
  } else if (name == "w:u") {
    // A w:u without w:val counts as a single underline.
    out.underline = doc::underline_from_ooxml(e.attr("w:val").value_or("single"));
    if (const auto c = e.attr("w:color")) {
      if (const auto rgb = doc::parse_hex_color(*c)) out.underlineColor = rgb;
    }
  } else if (name == "w:color") {
    if (const auto v = e.attr("w:val")) {
      if (base::ascii_iequals(*v, "auto"))
        out.color = doc::TextColor::automatic();
      else if (const auto rgb = doc::parse_hex_color(*v))
        out.color = doc::TextColor::of(*rgb);
    }
  } else if (name == "w:highlight") {
    if (const auto v = e.attr("w:val")) out.highlight = doc::highlight_from_ooxml(*v);
  } else if (name == "w:shd") {
    if (const auto fill = read_shading(e)) out.shading = fill;
  } else if (name == "w:bdr") {
    out.border = read_border(e);
  } else if (name == "w:vertAlign") {
    // Any present value other than the two named ones stores Baseline explicitly, which differs
    // from leaving the field unset.
    if (const auto v = e.attr("w:val")) {
      out.vertAlign = *v == "superscript" ? doc::VertAlign::Superscript
                      : *v == "subscript" ? doc::VertAlign::Subscript
                                          : doc::VertAlign::Baseline;
    }
  } else if (name == "w:spacing") {
    if (const auto v = clamped(attr_twips(e, "w:val"), -kMaxSpacing, kMaxSpacing)) out.spacing = v;
  } else if (name == "w:w") {
    // Both "150" and "150%" give a scale of 150; "0" is raised to 1 and "900" lowered to 600.
    // Trimming shortens just the local view, not the attribute.
    if (auto v = e.attr("w:val")) {
      while (v->ends_with('%')) v->remove_suffix(1);
      if (const auto s = clamped(parse_length(*v, 1), kMinScale, kMaxScale)) out.scale = s;
    }
  } else if (name == "w:position") {
    if (const auto v = clamped(val_length(e, 2), -kMaxSpacing, kMaxSpacing)) out.position = v;
  } else if (name == "w:kern") {
    if (const auto v = clamped(val_length(e, 2), 0, kMaxKern)) out.kern = v;
  } else if (name == "w:lang") {
    // The two languages are independent: an unusable w:val doesn't keep w:bidi from being read.
    if (auto v = lang_text(e.attr("w:val"))) out.lang = std::move(v);
    if (auto v = lang_text(e.attr("w:bidi"))) out.langBidi = std::move(v);
  } else if (name == "w:webHidden") {
    // Nothing is stored in the properties for this element; the context is told that web-hidden
    // text was not kept.
    if (on_off(e)) ctx.note_not_kept(doc::NotKept::WebHiddenText);
  }
}

}  // namespace

doc::CharProps read_rpr(const ReadContext& ctx, const XmlElement& rpr) {
  CharProps out;
  for (const XmlNode& n : rpr.children) {
    const XmlElement* c = n.element();
    if (c && c->name.starts_with("w:")) read_child(ctx, *c, out);
  }
  // Complex-script values that only repeat their Latin twin are left to inherit.
  if (out.size && out.sizeCs && *out.size == *out.sizeCs) out.sizeCs.reset();
  // These compare optionals, so an explicit w:bCs "off" with no w:b differs from the unset value
  // and is kept. They run after the loop because either element may come first.
  if (out.boldCs && out.boldCs == out.bold) out.boldCs.reset();
  if (out.italicCs && out.italicCs == out.italic) out.italicCs.reset();
  return out;
}

}  // namespace docx::read
