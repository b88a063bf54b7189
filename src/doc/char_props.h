// Character properties: the record every run, paragraph mark, style and list level carries,
// its resolved form, and the small records shared by all property records.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/white_space.h"
#include "doc/box.h"
#include "doc/color.h"
#include "doc/enum_names.h"
#include "doc/interned_text.h"
#include "doc/out_of_line.h"

namespace doc {

// Either the automatic text colour or an explicit colour.
struct TextColor {
  std::optional<Rgb> rgb;  // absent: automatic

  static TextColor automatic() { return {}; }
  static TextColor of(Rgb c) { return TextColor{c}; }
  bool is_auto() const { return !rgb.has_value(); }

  friend bool operator==(const TextColor&, const TextColor&) = default;
};

// Names of the two forms of a text colour, automatic first.
inline constexpr std::array<std::string_view, 2> kTextColorVariantNames{"Auto", "Rgb"};

enum class Underline : std::uint8_t {
  None,
  Single,
  Words,
  Double,
  Thick,
  Dotted,
  Dash,
  DotDash,
  DotDotDash,
  Wave,
  DoubleWave,
};
template <>
struct EnumNames<Underline> {
  static constexpr std::array<std::string_view, 11> names{
      "none", "single",  "words",      "double", "thick",     "dotted",
      "dash", "dotDash", "dotDotDash", "wave",   "doubleWave"};
};
static_assert(enum_count<Underline>() == static_cast<std::size_t>(Underline::DoubleWave) + 1);

enum class VertAlign : std::uint8_t { Baseline, Superscript, Subscript };
template <>
struct EnumNames<VertAlign> {
  static constexpr std::array<std::string_view, 3> names{"baseline", "superscript", "subscript"};
};

enum class Highlight : std::uint8_t {
  None,
  Yellow,
  BrightGreen,
  Turquoise,
  Pink,
  Blue,
  Red,
  DarkBlue,
  Teal,
  Green,
  Violet,
  DarkRed,
  DarkYellow,
  Gray50,
  Gray25,
  Black,
  White,
};
template <>
struct EnumNames<Highlight> {
  static constexpr std::array<std::string_view, 17> names{
      "none",       "yellow",   "brightGreen", "turquoise", "pink",   "blue",
      "red",        "darkBlue", "teal",        "green",     "violet", "darkRed",
      "darkYellow", "gray50",   "gray25",      "black",     "white"};
};
static_assert(enum_count<Highlight>() == static_cast<std::size_t>(Highlight::White) + 1);

// The colour a highlight paints; none for Highlight::None.
std::optional<Rgb> highlight_color(Highlight h);

enum class BorderStyle : std::uint8_t {
  None,
  Single,
  Double,
  Dotted,
  Dashed,
  Thick,
  Triple,
  DotDash,
  Wave,
};
template <>
struct EnumNames<BorderStyle> {
  static constexpr std::array<std::string_view, 9> names{
      "none", "single", "double", "dotted", "dashed", "thick", "triple", "dotDash", "wave"};
};
static_assert(enum_count<BorderStyle>() == static_cast<std::size_t>(BorderStyle::Wave) + 1);

struct Border {
  BorderStyle style = BorderStyle::None;
  float width = 0;
  std::optional<Rgb> color;  // absent: automatic
  float space = 0;           // points between the border and the text

  // Drawn at all: a style other than none and a width above 0.
  bool is_visible() const { return style != BorderStyle::None && width > 0; }

  friend bool operator==(const Border&, const Border&) = default;
};

// A tracked change of formatting: the revision's index in the document's revision list and
// the whole property record as it was before the change.
template <class Props>
struct PropChange {
  std::uint32_t rev = 0;
  Props old;

  friend bool operator==(const PropChange&, const PropChange&) = default;
};

struct EffectiveCharFormat;

// Character formatting; every field is optional and an unset field inherits. The texts are
// interned: a record copies without allocating, and runs of one format share their texts.
struct CharProps {
  InternedText style;
  InternedText font;
  std::optional<float> size;
  std::optional<bool> bold;
  std::optional<bool> italic;
  std::optional<Underline> underline;
  std::optional<Rgb> underlineColor;
  std::optional<bool> strike;
  std::optional<bool> doubleStrike;
  std::optional<TextColor> color;
  std::optional<Highlight> highlight;
  std::optional<Rgb> shading;
  std::optional<Border> border;
  std::optional<VertAlign> vertAlign;
  std::optional<bool> caps;
  std::optional<bool> smallCaps;
  std::optional<bool> hidden;
  std::optional<float> spacing;
  std::optional<float> scale;
  std::optional<float> position;
  std::optional<float> kern;
  std::optional<bool> outline;
  std::optional<bool> shadow;
  std::optional<bool> emboss;
  std::optional<bool> engrave;
  InternedText lang;
  std::optional<bool> noProof;
  std::optional<bool> rtl;
  std::optional<bool> cs;
  InternedText fontCs;
  std::optional<float> sizeCs;
  std::optional<bool> boldCs;
  std::optional<bool> italicCs;
  InternedText langBidi;
  InternedText link;
  std::optional<std::uint32_t> ins;
  std::optional<std::uint32_t> del;
  Box<PropChange<CharProps>> fmtChange;

  DOC_OUT_OF_LINE_MEMBERS(CharProps);

  // Every field compared; floats exactly, so a record holding a NaN equals nothing.
  friend bool operator==(const CharProps&, const CharProps&) = default;

  bool is_default() const;

  // Lays `other` on this record: each field set there replaces this one's; a size, bold or
  // italic set without its complex-script twin unsets the twin here.
  void overlay(const CharProps& other);

  // What text typed or split off after a run inherits: without the hyperlink (and, only
  // then, without a "Hyperlink" style).
  CharProps continuation() const;
  CharProps without_link_and_tracking() const;
  // Only `link`, `ins`, `del` and `fmtChange` of this record.
  CharProps link_and_tracking() const;

  EffectiveCharFormat to_effective() const;
};

// Resolved character format: every property has a value.
struct EffectiveCharFormat {
  std::string font = "Aptos";
  float size = 11;
  bool bold = false;
  bool italic = false;
  Underline underline = Underline::None;
  std::optional<Rgb> underlineColor;
  bool strike = false;
  bool doubleStrike = false;
  TextColor color;
  std::optional<Rgb> highlight;
  std::optional<Rgb> shading;
  std::optional<Border> border;
  VertAlign vertAlign = VertAlign::Baseline;
  bool caps = false;
  bool smallCaps = false;
  bool hidden = false;
  float spacing = 0;
  float scale = 100;
  float position = 0;
  bool outline = false;
  bool shadow = false;
  bool emboss = false;
  bool engrave = false;
  std::optional<std::string> link;
  std::optional<std::uint32_t> ins;
  std::optional<std::uint32_t> del;
  std::optional<std::uint32_t> fmt;
  bool noProof = false;
  std::optional<std::string> lang;
  bool rtl = false;
  bool cs = false;
  std::string fontCs = "Aptos";
  float sizeCs = 11;
  bool boldCs = false;
  bool italicCs = false;

  friend bool operator==(const EffectiveCharFormat&, const EffectiveCharFormat&) = default;

  // The format with font, size, bold and italic taken from their complex-script twins.
  EffectiveCharFormat complex_script() const;
};

// The text without Unicode White_Space at either end (base's, named here for doc's callers).
using base::trim_white_space;

// "RRGGBB" with optional leading "#" characters and surrounding white space.
std::optional<Rgb> parse_hex_color(std::string_view text);
// One of the sixteen basic colour names of the web (with orange, cyan, magenta and the "grey"
// spelling), in any ASCII case.
std::optional<Rgb> named_color(std::string_view name);
// Six upper-case hexadecimal digits, red, green, blue: the form parse_hex_color reads.
std::string hex_color(Rgb color);

// Office Open XML names folded onto the model's values; never fail.
Highlight highlight_from_ooxml(std::string_view name);       // unknown: none
Underline underline_from_ooxml(std::string_view name);       // unknown: single
BorderStyle border_style_from_ooxml(std::string_view name);  // unknown: single

}  // namespace doc
