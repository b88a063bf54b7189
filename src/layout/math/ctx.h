// The context and style every step of equation layout works in: the style word (display,
// cramped, upright, script level) with the styles derived for arguments, the per-equation
// context that paragraph layout creates, and the font constants of the math face with their
// defaults for a face without a MATH table. A context serves one equation on one thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "doc/color.h"
#include "doc/math.h"
#include "fonts/face.h"
#include "fonts/math_table.h"

namespace layout {

// The style word: bit 0 display, bit 8 cramped, bit 16 upright, bits 24-31 the script level.
struct MathStyle {
  std::uint32_t bits = 0;

  static constexpr std::uint32_t kDisplay = 1u << 0;
  static constexpr std::uint32_t kCramped = 1u << 8;
  static constexpr std::uint32_t kUpright = 1u << 16;

  static constexpr MathStyle display_style() { return {kDisplay}; }
  static constexpr MathStyle text_style() { return {0}; }

  constexpr bool display() const { return (bits & kDisplay) != 0; }
  constexpr bool cramped() const { return (bits & kCramped) != 0; }
  constexpr bool upright() const { return (bits & kUpright) != 0; }
  constexpr int level() const { return static_cast<int>(bits >> 24); }

  constexpr MathStyle with(std::uint32_t flag, bool on) const { return {on ? (bits | flag) : (bits & ~flag)}; }
  constexpr MathStyle with_level(int level) const {
    return {(bits & 0x00FFFFFFu) | (static_cast<std::uint32_t>(level < 2 ? level : 2) << 24)};
  }
  constexpr MathStyle script_level() const { return with_level(level() + 1).with(kDisplay, false); }

  // The styles of arguments, derived from this one.
  constexpr MathStyle cramped_style() const { return with(kCramped, true); }
  constexpr MathStyle superscript() const { return script_level(); }
  constexpr MathStyle subscript() const { return script_level().with(kCramped, true); }
  constexpr MathStyle numerator() const { return (display() ? *this : script_level()).with(kDisplay, false); }
  constexpr MathStyle denominator() const { return numerator().with(kCramped, true); }
  constexpr MathStyle degree() const { return with_level(2).with(kDisplay, false).with(kCramped, true); }
  constexpr MathStyle lower_limit() const { return subscript().with(kUpright, false); }
  constexpr MathStyle upper_limit() const { return superscript().with(kUpright, false); }

  friend constexpr bool operator==(MathStyle, MathStyle) = default;
};

struct MathCtx {
  std::string text_font;                 // family of the text around the equation
  std::vector<doc::MathStep> path;       // the argument path being laid out
  std::vector<std::size_t> index_stack;  // top: index of the structure node being laid out
  const fonts::fontdb::Face* face = nullptr;  // the math face, lasting
  std::shared_ptr<const fonts::fontdb::MathTable> table;  // none without a MATH table
  std::uint64_t node_counter = 0;
  float units_per_em = 1;
  float font_size = 11;
  doc::Rgb color;

  // A context over the face (at least 1 unit per em) and its table.
  static MathCtx make(const fonts::fontdb::Face& face, std::shared_ptr<const fonts::fontdb::MathTable> table,
                      float font_size, doc::Rgb color, std::string text_font);
};

// The MathValueRecords of the MATH constants, by their index in the table.
enum class MathConstant : std::uint8_t {
  AxisHeight = 1,
  AccentBaseHeight = 2,
  SubscriptShiftDown = 4,
  SubscriptTopMax = 5,
  SubscriptBaselineDropMin = 6,
  SuperscriptShiftUp = 7,
  SuperscriptShiftUpCramped = 8,
  SuperscriptBottomMin = 9,
  SuperscriptBaselineDropMax = 10,
  SubSuperscriptGapMin = 11,
  SuperscriptBottomMaxWithSubscript = 12,
  SpaceAfterScript = 13,
  UpperLimitGapMin = 14,
  UpperLimitBaselineRiseMin = 15,
  LowerLimitGapMin = 16,
  LowerLimitBaselineDropMin = 17,
  StackTopShiftUp = 18,
  StackTopDisplayStyleShiftUp = 19,
  StackBottomShiftDown = 20,
  StackBottomDisplayStyleShiftDown = 21,
  StackGapMin = 22,
  StackDisplayStyleGapMin = 23,
  StretchStackGapAboveMin = 26,
  StretchStackGapBelowMin = 27,
  FractionNumeratorShiftUp = 28,
  FractionNumeratorDisplayStyleShiftUp = 29,
  FractionDenominatorShiftDown = 30,
  FractionDenominatorDisplayStyleShiftDown = 31,
  FractionNumeratorGapMin = 32,
  FractionNumDisplayStyleGapMin = 33,
  FractionRuleThickness = 34,
  FractionDenominatorGapMin = 35,
  FractionDenomDisplayStyleGapMin = 36,
  SkewedFractionHorizontalGap = 37,
  SkewedFractionVerticalGap = 38,
  OverbarVerticalGap = 39,
  OverbarRuleThickness = 40,
  OverbarExtraAscender = 41,
  UnderbarVerticalGap = 42,
  UnderbarRuleThickness = 43,
  UnderbarExtraDescender = 44,
  RadicalVerticalGap = 45,
  RadicalDisplayStyleVerticalGap = 46,
  RadicalRuleThickness = 47,
  RadicalExtraAscender = 48,
  RadicalKernBeforeDegree = 49,
  RadicalKernAfterDegree = 50,
};

// The scale of a script level: 1, the script percentage (70 when out of 30..100 or without a
// table) or the script-script percentage (50 when out of 20..100 or without a table).
float math_scale(const MathCtx& ctx, int level);
// The context's font size times the scale of the style's level.
float math_em(const MathCtx& ctx, MathStyle style);
// A constant at math em `em`: the table's value scaled, or the default fraction of the em
// without a table.
float math_constant(const MathCtx& ctx, MathConstant c, float em);
// The table's radical degree bottom raise percentage; 60 without a table.
float radical_degree_raise(const MathCtx& ctx);
// DisplayOperatorMinHeight at math em `em`; 1.5 em without a table.
float display_operator_min_height(const MathCtx& ctx, float em);
// The thinnest rule or line equation layout draws.
inline constexpr float kMinRuleThickness = 0.4f;

}  // namespace layout
