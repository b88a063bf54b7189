/*
 * Merges, resolves and parses character formatting. Sparse records are laid over one another with
 * overlay(), and to_effective() then turns the merged result into concrete, limited values, from
 * which complex_script() selects the twin set. Further members separate a run's link and revision
 * marks from its formatting. The free functions translate text: Office Open XML names go through
 * constant tables with a fallback, while colours are read from hexadecimal or names and written as
 * hexadecimal. Only overlay() changes a record in place; the others return new values.
 */
#include "doc/char_props.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "base/ascii.h"
#include "doc/props_merge.h"

namespace doc {

DOC_DEFAULT_MEMBERS(CharProps);

namespace {

using props_merge::clamped_or;
using props_merge::take;

// The value is stored as a plain byte so that one row type and one lookup() serve three
// enumerations, all of which have a one-byte underlying type.
struct NameValue {
  std::string_view name;
  std::uint8_t value;
};

// Exact, case-sensitive search in table order. `fallback` also tells the compiler which
// enumeration to return.
template <class E, std::size_t N>
E lookup(const std::array<NameValue, N>& table, std::string_view name, E fallback) {
  for (const auto& row : table) {
    if (row.name == name) return static_cast<E>(row.value);
  }
  return fallback;
}

constexpr auto u8(auto e) { return static_cast<std::uint8_t>(e); }

// These names differ from the model's own: "green" here is BrightGreen, and the model's Green is
// "darkGreen". EnumNames<Highlight> therefore cannot stand in for this table.
constexpr std::array<NameValue, 17> kHighlightOoxml{{
    {"none", u8(Highlight::None)},
    {"yellow", u8(Highlight::Yellow)},
    {"green", u8(Highlight::BrightGreen)},
    {"cyan", u8(Highlight::Turquoise)},
    {"magenta", u8(Highlight::Pink)},
    {"blue", u8(Highlight::Blue)},
    {"red", u8(Highlight::Red)},
    {"darkBlue", u8(Highlight::DarkBlue)},
    {"darkCyan", u8(Highlight::Teal)},
    {"darkGreen", u8(Highlight::Green)},
    {"darkMagenta", u8(Highlight::Violet)},
    {"darkRed", u8(Highlight::DarkRed)},
    {"darkYellow", u8(Highlight::DarkYellow)},
    {"darkGray", u8(Highlight::Gray50)},
    {"lightGray", u8(Highlight::Gray25)},
    {"black", u8(Highlight::Black)},
    {"white", u8(Highlight::White)},
}};

// Several names share a value: "dash", "dashLong" and "dashedHeavy" all become Dash. The original
// name cannot be recovered from the result.
constexpr std::array<NameValue, 19> kUnderlineOoxml{{
    {"none", u8(Underline::None)},
    {"single", u8(Underline::Single)},
    {"words", u8(Underline::Words)},
    {"double", u8(Underline::Double)},
    {"thick", u8(Underline::Thick)},
    {"dotted", u8(Underline::Dotted)},
    {"dottedHeavy", u8(Underline::Dotted)},
    {"dash", u8(Underline::Dash)},
    {"dashLong", u8(Underline::Dash)},
    {"thickDash", u8(Underline::Dash)},
    {"dashedHeavy", u8(Underline::Dash)},
    {"dashLongHeavy", u8(Underline::Dash)},
    {"dotDash", u8(Underline::DotDash)},
    {"dashDotHeavy", u8(Underline::DotDash)},
    {"dotDotDash", u8(Underline::DotDotDash)},
    {"dashDotDotHeavy", u8(Underline::DotDotDash)},
    {"wave", u8(Underline::Wave)},
    {"wavyHeavy", u8(Underline::Wave)},
    {"wavyDouble", u8(Underline::DoubleWave)},
}};

// Folds 22 names onto nine styles. "nil" and "none" need their rows, since a name not found here
// becomes a single line.
constexpr std::array<NameValue, 22> kBorderStyleOoxml{{
    {"nil", u8(BorderStyle::None)},
    {"none", u8(BorderStyle::None)},
    {"double", u8(BorderStyle::Double)},
    // Two lines of different weights are drawn as two lines, three as three.
    {"thinThickSmallGap", u8(BorderStyle::Double)},
    {"thickThinSmallGap", u8(BorderStyle::Double)},
    {"thinThickMediumGap", u8(BorderStyle::Double)},
    {"thickThinMediumGap", u8(BorderStyle::Double)},
    {"thinThickLargeGap", u8(BorderStyle::Double)},
    {"thickThinLargeGap", u8(BorderStyle::Double)},
    {"thinThickThinSmallGap", u8(BorderStyle::Triple)},
    {"thinThickThinMediumGap", u8(BorderStyle::Triple)},
    {"thinThickThinLargeGap", u8(BorderStyle::Triple)},
    {"dotted", u8(BorderStyle::Dotted)},
    {"dashed", u8(BorderStyle::Dashed)},
    {"dashSmallGap", u8(BorderStyle::Dashed)},
    {"thick", u8(BorderStyle::Thick)},
    {"triple", u8(BorderStyle::Triple)},
    {"dotDash", u8(BorderStyle::DotDash)},
    {"dotDotDash", u8(BorderStyle::DotDash)},
    {"wave", u8(BorderStyle::Wave)},
    {"doubleWave", u8(BorderStyle::Wave)},
    {"single", u8(BorderStyle::Single)},
}};

// Colours painted by each highlight value, in the order of the enumeration.
constexpr std::array<std::optional<Rgb>, 17> kHighlightColors{{
    std::nullopt,
    Rgb{255, 255, 0},
    Rgb{0, 255, 0},
    Rgb{0, 255, 255},
    Rgb{255, 0, 255},
    Rgb{0, 0, 255},
    Rgb{255, 0, 0},
    Rgb{0, 0, 128},
    Rgb{0, 128, 128},
    Rgb{0, 128, 0},
    Rgb{128, 0, 128},
    Rgb{128, 0, 0},
    Rgb{128, 128, 0},
    Rgb{128, 128, 128},
    Rgb{192, 192, 192},
    Rgb{0, 0, 0},
    Rgb{255, 255, 255},
}};
// Checks the count only. A value inserted in the middle of Highlight needs its colour at the same
// position, or later highlights paint the wrong colour.
static_assert(kHighlightColors.size() == enum_count<Highlight>());

}  // namespace

std::optional<Rgb> highlight_color(Highlight h) {
  // An enumeration can hold any byte, so the index is checked before use; a value out of range
  // paints nothing, like None.
  const auto i = static_cast<std::size_t>(h);
  return i < kHighlightColors.size() ? kHighlightColors[i] : std::nullopt;
}

// An explicit false or 0 counts as set, so a record with bold = false is not default.
bool CharProps::is_default() const { return *this == CharProps{}; }

// A field added to CharProps needs a line here, or it is lost whenever records are merged.
void CharProps::overlay(const CharProps& o) {
  take(style, o.style);
  take(font, o.font);
  take(size, o.size);
  take(bold, o.bold);
  take(italic, o.italic);
  take(underline, o.underline);
  take(underlineColor, o.underlineColor);
  take(strike, o.strike);
  take(doubleStrike, o.doubleStrike);
  take(color, o.color);
  take(highlight, o.highlight);
  take(shading, o.shading);
  take(border, o.border);
  take(vertAlign, o.vertAlign);
  take(caps, o.caps);
  take(smallCaps, o.smallCaps);
  take(hidden, o.hidden);
  take(spacing, o.spacing);
  take(scale, o.scale);
  take(position, o.position);
  take(kern, o.kern);
  take(outline, o.outline);
  take(shadow, o.shadow);
  take(emboss, o.emboss);
  take(engrave, o.engrave);
  take(lang, o.lang);
  take(noProof, o.noProof);
  take(rtl, o.rtl);
  take(cs, o.cs);
  take(fontCs, o.fontCs);
  take(sizeCs, o.sizeCs);
  take(boldCs, o.boldCs);
  take(italicCs, o.italicCs);
  take(langBidi, o.langBidi);
  take(link, o.link);
  take(ins, o.ins);
  take(del, o.del);
  // The Box copy is deep, so the records do not share the old properties. The whole change is
  // replaced, not merged field by field.
  if (o.fmtChange) fmtChange = o.fmtChange;

  // A main property set alone drags its complex-script twin along with it.
  if (o.size && !o.sizeCs) sizeCs.reset();
  if (o.bold && !o.boldCs) boldCs.reset();
  if (o.italic && !o.italicCs) italicCs.reset();
}

// Revision marks stay, and so do a colour or underline set directly on the run. A "Hyperlink"
// style on a run without a link is kept.
CharProps CharProps::continuation() const {
  CharProps out = *this;
  if (out.link) {
    out.link.reset();
    if (out.style == "Hyperlink") out.style.reset();
  }
  return out;
}

CharProps CharProps::without_link_and_tracking() const {
  CharProps out = *this;
  out.link.reset();
  out.ins.reset();
  out.del.reset();
  out.fmtChange.reset();
  return out;
}

// Complement of without_link_and_tracking(): together they cover every field once, so overlaying
// this result on the other restores the record. A field moved into one list must be moved in both.
CharProps CharProps::link_and_tracking() const {
  CharProps out;
  out.link = link;
  out.ins = ins;
  out.del = del;
  out.fmtChange = fmtChange;
  return out;
}

// Expects a record with inheritance already applied, because an unset field goes straight to a
// constant here. `style`, `kern` and `langBidi` are not carried into the result.
EffectiveCharFormat CharProps::to_effective() const {
  EffectiveCharFormat e;
  e.font = font.value_or("Aptos");
  // The arguments after the value are fallback, minimum and maximum: unset gives 11, and 2000 is
  // cut to 1638.
  e.size = clamped_or(size, 11, 1, 1638);
  e.bold = bold.value_or(false);
  e.italic = italic.value_or(false);
  e.underline = underline.value_or(Underline::None);
  e.underlineColor = underlineColor;
  e.strike = strike.value_or(false);
  e.doubleStrike = doubleStrike.value_or(false);
  e.color = color.value_or(TextColor::automatic());
  // Highlight::None ends up absent, just like an unset field. The difference matters earlier, in
  // overlay(), where an explicit None cancels an inherited highlight.
  if (highlight) e.highlight = highlight_color(*highlight);
  e.shading = shading;
  // Borders that would not be drawn are dropped, so a border present in the result is a visible
  // one.
  if (border && border->is_visible()) e.border = border;
  e.vertAlign = vertAlign.value_or(VertAlign::Baseline);
  e.caps = caps.value_or(false);
  e.smallCaps = smallCaps.value_or(false);
  e.hidden = hidden.value_or(false);
  e.spacing = clamped_or(spacing, 0, -100, 100);
  e.scale = clamped_or(scale, 100, 1, 600);
  e.position = clamped_or(position, 0, -800, 800);
  e.outline = outline.value_or(false);
  e.shadow = shadow.value_or(false);
  e.emboss = emboss.value_or(false);
  e.engrave = engrave.value_or(false);
  e.link = link;
  e.ins = ins;
  e.del = del;
  // Keeps the revision index alone; the old properties stay behind in the record.
  if (fmtChange) e.fmt = fmtChange->rev;
  e.noProof = noProof.value_or(false);
  e.lang = lang;
  e.rtl = rtl.value_or(false);
  e.cs = cs.value_or(false);
  // The twins fall back on the resolved main values, so `font`, `bold` and `italic` must be set
  // before this point. An explicit boldCs = false still wins over bold = true.
  e.fontCs = fontCs ? *fontCs : e.font;
  e.sizeCs = clamped_or(sizeCs ? sizeCs : size, 11, 1, 1638);
  e.boldCs = boldCs.value_or(e.bold);
  e.italicCs = italicCs.value_or(e.italic);
  return e;
}

// Does not look at `rtl` or `cs`; choosing when to use the twins is up to the caller. The twin
// fields remain, so a second call changes nothing.
EffectiveCharFormat EffectiveCharFormat::complex_script() const {
  EffectiveCharFormat out = *this;
  out.font = fontCs;
  out.size = sizeCs;
  out.bold = boldCs;
  out.italic = italicCs;
  return out;
}

std::optional<Rgb> parse_hex_color(std::string_view text) {
  // White space is trimmed before the "#" characters and not again after them: " ##FF8000 " is
  // read as 255, 128, 0, but "# FF8000" leaves seven characters and is refused. So is the short
  // form "#F80".
  std::string_view s = trim_white_space(text);
  while (!s.empty() && s.front() == '#') s.remove_prefix(1);
  if (s.size() != 6) return std::nullopt;
  std::array<std::uint8_t, 3> bytes{};
  for (std::size_t i = 0; i < 3; ++i) {
    const int hi = base::hex_digit_value(s[2 * i]);
    const int lo = base::hex_digit_value(s[2 * i + 1]);
    // A negative value marks a character that is no hexadecimal digit, so it must be caught before
    // the two are combined. "F8" gives 15 * 16 + 8 = 248.
    if (hi < 0 || lo < 0) return std::nullopt;
    bytes[i] = static_cast<std::uint8_t>(hi * 16 + lo);
  }
  return Rgb{bytes[0], bytes[1], bytes[2]};
}

namespace {

struct NamedColor {
  std::string_view name;
  Rgb color;
};

// "green" is the half-bright 0, 128, 0 and "lime" the full one, unlike the highlight names, where
// "green" is the bright colour.
constexpr NamedColor kColorNames[] = {
    {"black", {0x00, 0x00, 0x00}},   {"silver", {0xC0, 0xC0, 0xC0}},  {"white", {0xFF, 0xFF, 0xFF}},
    {"maroon", {0x80, 0x00, 0x00}},  {"red", {0xFF, 0x00, 0x00}},     {"olive", {0x80, 0x80, 0x00}},
    {"lime", {0x00, 0xFF, 0x00}},    {"green", {0x00, 0x80, 0x00}},   {"blue", {0x00, 0x00, 0xFF}},
    {"purple", {0x80, 0x00, 0x80}},  {"yellow", {0xFF, 0xFF, 0x00}},  {"teal", {0x00, 0x80, 0x80}},
    {"cyan", {0x00, 0xFF, 0xFF}},    {"aqua", {0x00, 0xFF, 0xFF}},    {"navy", {0x00, 0x00, 0x80}},
    {"magenta", {0xFF, 0x00, 0xFF}}, {"fuchsia", {0xFF, 0x00, 0xFF}}, {"orange", {0xFF, 0xA5, 0x00}},
    {"gray", {0x80, 0x80, 0x80}},    {"grey", {0x80, 0x80, 0x80}},
};

}  // namespace

// The name is not trimmed, unlike in parse_hex_color(), so " red" finds nothing.
std::optional<Rgb> named_color(std::string_view name) {
  for (const NamedColor& named : kColorNames)
    if (base::ascii_iequals(named.name, name)) return named.color;
  return std::nullopt;
}

std::string hex_color(Rgb color) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out(6, '0');
  const std::uint8_t bytes[3] = {color.r, color.g, color.b};
  for (std::size_t i = 0; i < 3; ++i) {
    // High digit first, and small values keep their leading zero: 15, 71, 97 becomes "0F4761".
    out[2 * i] = kDigits[bytes[i] >> 4];
    out[2 * i + 1] = kDigits[bytes[i] & 0xF];
  }
  return out;
}

Highlight highlight_from_ooxml(std::string_view name) {
  return lookup(kHighlightOoxml, name, Highlight::None);
}

// Case counts, so "None" is unknown and gives a single underline, as does an empty name.
Underline underline_from_ooxml(std::string_view name) {
  return lookup(kUnderlineOoxml, name, Underline::Single);
}

BorderStyle border_style_from_ooxml(std::string_view name) {
  return lookup(kBorderStyleOoxml, name, BorderStyle::Single);
}

}  // namespace doc
