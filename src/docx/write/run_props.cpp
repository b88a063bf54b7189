/*
 * Turns a set of character properties into the children of a w:rPr element. Optional properties
 * that are set are appended in the sequence the schema fixes for w:rPr, so the order of statements
 * in run_props is part of the output format. write_rpr adds the wrapper and drops it altogether
 * when no_char_format finds nothing to write, while a caller that needs the wrapper even when
 * empty can call run_props itself. Enumerations become words through tables indexed by the
 * enumerator's number.
 */
#include <array>

#include "docx/write/props.h"
#include "docx/write/values.h"

namespace docx::write {
namespace {

// The position of a word is the number of its enumerator. The assertion below checks only the
// count, so a reordered enumeration would compile and write wrong colours.
constexpr std::array<std::string_view, 17> kHighlights{
    "none",     "yellow",   "green",      "cyan",     "magenta",   "blue",
    "red",      "darkBlue", "darkCyan",   "darkGreen", "darkMagenta", "darkRed",
    "darkYellow", "darkGray", "lightGray", "black",    "white"};
static_assert(kHighlights.size() == doc::enum_count<doc::Highlight>());

constexpr std::array<std::string_view, 11> kUnderlines{
    "none", "single",  "words",      "double", "thick",     "dotted",
    "dash", "dotDash", "dotDotDash", "wave",   "wavyDouble"};
static_assert(kUnderlines.size() == doc::enum_count<doc::Underline>());

constexpr std::array<std::string_view, 3> kVertAligns{"baseline", "superscript", "subscript"};

// A number outside the table gives the first word, so 17 looked up in the highlights yields "none"
// instead of reading past the end.
template <std::size_t N>
std::string_view name_of(const std::array<std::string_view, N>& names, std::size_t i) {
  return i < N ? names[i] : names[0];
}

// A font size in half-points, never below 2.
std::string font_size(float pt) {
  const std::int64_t v = scaled(pt, 1, 1638, kHalfPoints);
  return std::to_string(v < 2 ? 2 : v);
}

}  // namespace

bool no_char_format(const doc::CharProps& props) {
  static const doc::CharProps kEmpty;
  // A link and tracking marks are not formatting: a run that carries nothing else still counts as
  // unformatted, so they are left out of the comparison.
  if (!props.link && !props.ins && !props.del && !props.fmtChange) return props == kEmpty;
  return props.without_link_and_tracking() == kEmpty;
}

void run_props(std::string& out, const doc::CharProps& p) {
  if (p.style) xml::val_tag(out, "w:rStyle", *p.style);
  if (p.font || p.fontCs) {
    xml::WriteAttr attrs[3];
    // Counts the filled slots, since either font may be missing; only that many attributes are
    // passed on.
    std::size_t n = 0;
    if (p.font) {
      attrs[n++] = {"w:ascii", *p.font};
      attrs[n++] = {"w:hAnsi", *p.font};
    }
    if (p.fontCs) attrs[n++] = {"w:cs", *p.fontCs};
    xml::empty_tag(out, "w:rFonts", xml::WriteAttrs(attrs, n));
  }
  on_off(out, "w:b", p.bold);
  // Complex-script text follows the plain bold setting unless it has a value of its own; italic
  // and size work the same way.
  on_off(out, "w:bCs", p.boldCs ? p.boldCs : p.bold);
  on_off(out, "w:i", p.italic);
  on_off(out, "w:iCs", p.italicCs ? p.italicCs : p.italic);
  on_off(out, "w:caps", p.caps);
  on_off(out, "w:smallCaps", p.smallCaps);
  on_off(out, "w:strike", p.strike);
  on_off(out, "w:dstrike", p.doubleStrike);
  on_off(out, "w:outline", p.outline);
  on_off(out, "w:shadow", p.shadow);
  on_off(out, "w:emboss", p.emboss);
  on_off(out, "w:imprint", p.engrave);
  on_off(out, "w:noProof", p.noProof);
  on_off(out, "w:vanish", p.hidden);
  // A colour without an RGB value is the automatic one.
  if (p.color) xml::val_tag(out, "w:color", p.color->rgb ? hex_color(*p.color->rgb) : "auto");
  if (p.spacing) xml::val_tag(out, "w:spacing", twips(*p.spacing, -1584, 1584));
  if (p.scale) xml::val_tag(out, "w:w", scaled_text(*p.scale, 1, 600, 1));
  if (p.kern) xml::val_tag(out, "w:kern", scaled_text(*p.kern, 0, 1638, kHalfPoints));
  if (p.position) xml::val_tag(out, "w:position", scaled_text(*p.position, -1584, 1584, kHalfPoints));
  if (p.size) xml::val_tag(out, "w:sz", font_size(*p.size));
  if (p.sizeCs || p.size) xml::val_tag(out, "w:szCs", font_size(p.sizeCs ? *p.sizeCs : *p.size));
  if (p.highlight)
    xml::val_tag(out, "w:highlight", name_of(kHighlights, static_cast<std::size_t>(*p.highlight)));
  if (p.underline) {
    const std::string_view val = name_of(kUnderlines, static_cast<std::size_t>(*p.underline));
    if (p.underlineColor) {
      const std::string color = hex_color(*p.underlineColor);
      xml::empty_tag(out, "w:u", {{"w:val", val}, {"w:color", color}});
    } else {
      xml::val_tag(out, "w:u", val);
    }
  }
  if (p.border) border(out, "w:bdr", *p.border);
  if (p.shading) shading(out, *p.shading);
  if (p.vertAlign)
    xml::val_tag(out, "w:vertAlign", name_of(kVertAligns, static_cast<std::size_t>(*p.vertAlign)));
  on_off(out, "w:rtl", p.rtl);
  on_off(out, "w:cs", p.cs);
  if (p.lang || p.langBidi) {
    xml::WriteAttr attrs[2];
    std::size_t n = 0;
    if (p.lang) attrs[n++] = {"w:val", *p.lang};
    if (p.langBidi) attrs[n++] = {"w:bidi", *p.langBidi};
    xml::empty_tag(out, "w:lang", xml::WriteAttrs(attrs, n));
  }
}

void write_rpr(std::string& out, const doc::CharProps& props) {
  if (no_char_format(props)) return;
  xml::open_tag(out, "w:rPr");
  run_props(out, props);
  xml::close_tag(out, "w:rPr");
}

}  // namespace docx::write
