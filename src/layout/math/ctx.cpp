/*
 * Supplies the measures that equation layout works with. math_em turns the context's font size
 * into the em of a script level, and the other functions express a font value at an em the caller
 * passes in, so callers get the em first. With a MATH table, values are converted from font units;
 * without one, fixed fractions of the em stand in. A context made here starts with an empty path
 * and index stack, which layout code pushes to and pops from.
 */
#include "layout/math/ctx.h"

#include <algorithm>
#include <array>
#include <utility>

namespace layout {

namespace {

using C = MathConstant;

// The fraction of the em each constant takes when the face has no MATH table.
constexpr auto kDefaults = std::to_array<std::pair<MathConstant, float>>({
    {C::AxisHeight, 0.25f},
    {C::AccentBaseHeight, 0.45f},
    {C::StackTopShiftUp, 0.44f},
    {C::StackTopDisplayStyleShiftUp, 0.68f},
    {C::StackBottomShiftDown, 0.34f},
    {C::StackBottomDisplayStyleShiftDown, 0.69f},
    {C::StackGapMin, 0.12f},
    {C::StackDisplayStyleGapMin, 0.28f},
    {C::StretchStackGapAboveMin, 0.1f},
    {C::StretchStackGapBelowMin, 0.1f},
    {C::FractionNumeratorShiftUp, 0.39f},
    {C::FractionNumeratorDisplayStyleShiftUp, 0.68f},
    {C::FractionDenominatorShiftDown, 0.34f},
    {C::FractionDenominatorDisplayStyleShiftDown, 0.69f},
    {C::FractionNumeratorGapMin, 0.04f},
    {C::FractionNumDisplayStyleGapMin, 0.12f},
    {C::FractionDenominatorGapMin, 0.04f},
    {C::FractionDenomDisplayStyleGapMin, 0.12f},
    {C::FractionRuleThickness, 0.05f},
    {C::SkewedFractionHorizontalGap, 0.35f},
    {C::SkewedFractionVerticalGap, 0.1f},
    {C::OverbarVerticalGap, 0.15f},
    {C::OverbarRuleThickness, 0.05f},
    {C::OverbarExtraAscender, 0.05f},
    {C::UnderbarVerticalGap, 0.15f},
    {C::UnderbarRuleThickness, 0.05f},
    {C::UnderbarExtraDescender, 0.05f},
    {C::RadicalVerticalGap, 0.05f},
    {C::RadicalDisplayStyleVerticalGap, 0.15f},
    {C::RadicalRuleThickness, 0.05f},
    {C::RadicalExtraAscender, 0.05f},
    {C::RadicalKernBeforeDegree, 0.28f},
    {C::RadicalKernAfterDegree, -0.55f},
    // Script and limit attachment.
    {C::SubscriptShiftDown, 0.2f},
    {C::SubscriptTopMax, 0.36f},
    {C::SubscriptBaselineDropMin, 0.05f},
    {C::SuperscriptShiftUp, 0.36f},
    {C::SuperscriptShiftUpCramped, 0.29f},
    {C::SuperscriptBottomMin, 0.11f},
    {C::SuperscriptBaselineDropMax, 0.25f},
    {C::SubSuperscriptGapMin, 0.2f},
    {C::SuperscriptBottomMaxWithSubscript, 0.36f},
    {C::SpaceAfterScript, 0.05f},
    {C::UpperLimitGapMin, 0.1f},
    {C::UpperLimitBaselineRiseMin, 0.2f},
    {C::LowerLimitGapMin, 0.1f},
    {C::LowerLimitBaselineDropMin, 0.6f},
});

// A constant without an entry gives 0.
float default_fraction(MathConstant c) {
  for (const auto& [k, v] : kDefaults) {
    if (k == c) return v;
  }
  return 0;
}

}  // namespace

// The context keeps only the address of the face, so the face must outlive it; the table is shared
// and stays alive with the context.
MathCtx MathCtx::make(const fonts::fontdb::Face& face, std::shared_ptr<const fonts::fontdb::MathTable> table,
                      float font_size, doc::Rgb color, std::string text_font) {
  MathCtx ctx;
  ctx.text_font = std::move(text_font);
  ctx.face = &face;
  ctx.table = std::move(table);
  // Font values are divided by this, so it must not be 0.
  ctx.units_per_em = std::max(static_cast<float>(face.units_per_em), 1.0f);
  ctx.font_size = font_size;
  ctx.color = color;
  return ctx;
}

float math_scale(const MathCtx& ctx, int level) {
  if (level <= 0) return 1;
  if (level == 1) {
    // Without a table the percentage is 0, which is out of range and so leads to the default. A
    // table value of 73 gives 0.73, one of 110 gives 0.7.
    const float p = ctx.table ? ctx.table->script_percent_scale_down : 0;
    return (p >= 30 && p <= 100 ? p : 70) / 100;
  }
  // Levels from 2 up share this scale. It applies to the full font size, not on top of the level 1
  // scale.
  const float p = ctx.table ? ctx.table->script_script_percent_scale_down : 0;
  return (p >= 20 && p <= 100 ? p : 50) / 100;
}

float math_em(const MathCtx& ctx, MathStyle style) { return ctx.font_size * math_scale(ctx, style.level()); }

float math_constant(const MathCtx& ctx, MathConstant c, float em) {
  if (!ctx.table) return default_fraction(c) * em;
  const auto i = static_cast<std::size_t>(c);
  // The enum value is the index into the table's values. Past their end the result is 0, not the
  // default fraction.
  if (i >= ctx.table->values.size()) return 0;
  // Font units to points: 250 at 1000 units per em and an em of 12 gives 3.
  return ctx.table->values[i] * em / ctx.units_per_em;
}

float radical_degree_raise(const MathCtx& ctx) {
  // Both branches answer a percentage, not a fraction.
  return ctx.table ? static_cast<float>(ctx.table->radical_degree_bottom_raise_percent) : 60.0f;
}

float display_operator_min_height(const MathCtx& ctx, float em) {
  if (!ctx.table) return 1.5f * em;
  return static_cast<float>(ctx.table->display_operator_min_height) * em / ctx.units_per_em;
}

}  // namespace layout
