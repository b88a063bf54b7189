// Paragraph properties: the record every paragraph, paragraph and table style and the
// document defaults carry, its resolved form, and the paragraph's small records.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "doc/box.h"
#include "doc/char_props.h"
#include "doc/color.h"
#include "doc/enum_names.h"
#include "doc/out_of_line.h"

namespace doc {

// Horizontal alignment of paragraphs, tables and list labels.
enum class Align : std::uint8_t { Left, Center, Right, Justify, Distribute };
template <>
struct EnumNames<Align> {
  static constexpr std::array<std::string_view, 5> names{"left", "center", "right", "justify",
                                                         "distribute"};
};

enum class LineSpacingRule : std::uint8_t { Multiple, AtLeast, Exactly };
template <>
struct EnumNames<LineSpacingRule> {
  static constexpr std::array<std::string_view, 3> names{"multiple", "atLeast", "exactly"};
};

// Multiple: a factor of the single line height; at least, exactly: a height in points.
struct LineSpacing {
  LineSpacingRule rule = LineSpacingRule::Multiple;
  float value = 1;

  static LineSpacing multiple(float f) { return {LineSpacingRule::Multiple, f}; }
  static LineSpacing at_least(float pt) { return {LineSpacingRule::AtLeast, pt}; }
  static LineSpacing exactly(float pt) { return {LineSpacingRule::Exactly, pt}; }

  friend bool operator==(const LineSpacing&, const LineSpacing&) = default;
};

// Clear removes an inherited stop at that position.
enum class TabAlign : std::uint8_t { Left, Center, Right, Decimal, Bar, Clear };
template <>
struct EnumNames<TabAlign> {
  static constexpr std::array<std::string_view, 6> names{"left",    "center", "right",
                                                         "decimal", "bar",    "clear"};
};

enum class TabLeader : std::uint8_t { None, Dot, Hyphen, Underscore, MiddleDot };
template <>
struct EnumNames<TabLeader> {
  static constexpr std::array<std::string_view, 5> names{"none", "dot", "hyphen", "underscore",
                                                         "middleDot"};
};

struct TabStop {
  float pos = 0;
  TabAlign align = TabAlign::Left;
  TabLeader leader = TabLeader::None;

  friend bool operator==(const TabStop&, const TabStop&) = default;
};

// The six sides of paragraph, section, table and cell borders.
struct Borders {
  std::optional<Border> top;
  std::optional<Border> left;
  std::optional<Border> bottom;
  std::optional<Border> right;
  std::optional<Border> between;   // between consecutive bordered paragraphs
  std::optional<Border> inside_v;  // vertical inside border

  // At least one side set with a style other than none and a width above 0.
  bool any_visible() const;

  friend bool operator==(const Borders&, const Borders&) = default;
};

// List membership: a Num id (0 switches off a list the style gives) and a level 0 to 8.
struct NumRef {
  std::uint32_t num = 0;
  std::uint8_t level = 0;

  friend bool operator==(const NumRef&, const NumRef&) = default;
};

// A tracked change of list membership: the revision and the label shown before it.
struct NumChange {
  std::uint32_t rev = 0;
  std::string original;

  friend bool operator==(const NumChange&, const NumChange&) = default;
};

struct EffectiveParaFormat;

// Paragraph formatting; every field is optional and an unset field inherits.
struct ParaProps {
  std::optional<std::string> style;
  std::optional<Align> align;
  std::optional<float> indentLeft;
  std::optional<float> indentRight;
  std::optional<float> indentFirst;
  std::optional<float> spaceBefore;
  std::optional<float> spaceAfter;
  std::optional<LineSpacing> lineSpacing;
  std::optional<bool> contextualSpacing;
  std::optional<bool> keepNext;
  std::optional<bool> keepLines;
  std::optional<bool> pageBreakBefore;
  std::optional<bool> widowControl;
  std::optional<std::uint8_t> outlineLevel;  // 9 and above: body text
  std::optional<NumRef> numbering;
  std::optional<std::vector<TabStop>> tabs;
  std::optional<Rgb> shading;
  std::optional<Borders> borders;
  std::optional<bool> suppressHyphens;
  std::optional<bool> suppressLineNumbers;
  std::optional<bool> bidi;
  std::optional<std::uint8_t> dropCap;
  std::optional<bool> kinsoku;
  std::optional<bool> wordWrap;
  std::optional<bool> overflowPunct;
  std::optional<bool> topLinePunct;
  std::optional<bool> autoSpaceDE;
  std::optional<bool> autoSpaceDN;
  Box<NumChange> numChange;
  Box<PropChange<ParaProps>> fmtChange;

  DOC_OUT_OF_LINE_MEMBERS(ParaProps);

  friend bool operator==(const ParaProps&, const ParaProps&) = default;

  bool is_default() const;

  // Lays `other` on this record: each field from `style` to `autoSpaceDN` set there replaces
  // this one's (a set tab list or border set replaces the whole); tracked changes stay.
  void overlay(const ParaProps& other);

  ParaProps without_tracking() const;

  // The resolved format; `style_id` is the paragraph style that resolution used.
  EffectiveParaFormat to_effective(std::string style_id) const;
};

// Resolved paragraph format: every property has a value.
struct EffectiveParaFormat {
  std::string style;
  Align align = Align::Left;
  float indentLeft = 0;
  float indentRight = 0;
  float indentFirst = 0;
  float spaceBefore = 0;
  float spaceAfter = 0;
  LineSpacing lineSpacing;
  bool contextualSpacing = false;
  bool keepNext = false;
  bool keepLines = false;
  bool pageBreakBefore = false;
  bool widowControl = true;
  std::optional<std::uint8_t> outlineLevel;
  std::optional<NumRef> numbering;
  std::vector<TabStop> tabs;  // finite positions, no clear stops, ascending
  std::optional<Rgb> shading;
  std::optional<Borders> borders;
  bool bidi = false;
  std::uint8_t dropCap = 0;
  bool suppressHyphens = false;
  bool kinsoku = true;
  bool wordWrap = true;
  bool overflowPunct = true;
  bool topLinePunct = false;
  bool autoSpaceDe = true;
  bool autoSpaceDn = true;

  friend bool operator==(const EffectiveParaFormat&, const EffectiveParaFormat&) = default;
};

}  // namespace doc
