/*
 * Layers optional paragraph settings and resolves the result into a record of usable values. A
 * later overlay wins over an earlier one, so the weakest layer has to be applied first and the
 * strongest last. to_effective then reads the finished record, fills unset fields with defaults
 * and limits the numbers. It looks up no style itself: the id it stores is the one passed in. Its
 * source stays unchanged, so an out-of-range value remains in the stored record and is limited
 * only in the resolved one.
 */
#include "doc/para_props.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "doc/props_merge.h"

namespace doc {

DOC_DEFAULT_MEMBERS(ParaProps);

namespace {

using props_merge::clamped_or;
using props_merge::take;

bool visible(const std::optional<Border>& b) { return b && b->is_visible(); }

// The finite test comes before the clamp because std::clamp passes NaN through. An infinity
// therefore gives the rule's default, not its limit. A value of 0 stays 0 under AtLeast but
// becomes 0.7 under Exactly, so an exact line never has zero height; a multiple of 200 becomes
// 132.
LineSpacing resolve_line_spacing(const std::optional<LineSpacing>& ls) {
  if (!ls) return LineSpacing::multiple(1);
  const float v = ls->value;
  switch (ls->rule) {
    case LineSpacingRule::AtLeast:
      return LineSpacing::at_least(std::isfinite(v) ? std::clamp(v, 0.0f, 1584.0f) : 0);
    case LineSpacingRule::Exactly:
      return LineSpacing::exactly(std::isfinite(v) ? std::clamp(v, 0.7f, 1584.0f) : 12);
    // Leaves the switch so that a rule value outside the enum is treated as a multiple too.
    case LineSpacingRule::Multiple:
      break;
  }
  return LineSpacing::multiple(std::isfinite(v) ? std::clamp(v, 0.06f, 132.0f) : 1);
}

}  // namespace

bool Borders::any_visible() const {
  return visible(top) || visible(left) || visible(bottom) || visible(right) || visible(between) ||
         visible(inside_v);
}

// The comparison includes numChange and fmtChange, so a record that carries nothing but a tracked
// change is not default.
bool ParaProps::is_default() const { return *this == ParaProps{}; }

// The fields are listed by hand: a field added to ParaProps must be added here too, or layering
// silently drops it.
void ParaProps::overlay(const ParaProps& o) {
  take(style, o.style);
  take(align, o.align);
  take(indentLeft, o.indentLeft);
  take(indentRight, o.indentRight);
  take(indentFirst, o.indentFirst);
  take(spaceBefore, o.spaceBefore);
  take(spaceAfter, o.spaceAfter);
  take(lineSpacing, o.lineSpacing);
  take(contextualSpacing, o.contextualSpacing);
  take(keepNext, o.keepNext);
  take(keepLines, o.keepLines);
  take(pageBreakBefore, o.pageBreakBefore);
  take(widowControl, o.widowControl);
  take(outlineLevel, o.outlineLevel);
  take(numbering, o.numbering);
  take(tabs, o.tabs);
  take(shading, o.shading);
  take(borders, o.borders);
  take(suppressHyphens, o.suppressHyphens);
  take(suppressLineNumbers, o.suppressLineNumbers);
  take(bidi, o.bidi);
  take(dropCap, o.dropCap);
  take(kinsoku, o.kinsoku);
  take(wordWrap, o.wordWrap);
  take(overflowPunct, o.overflowPunct);
  take(topLinePunct, o.topLinePunct);
  take(autoSpaceDE, o.autoSpaceDE);
  take(autoSpaceDN, o.autoSpaceDN);
}

ParaProps ParaProps::without_tracking() const {
  ParaProps out = *this;
  out.numChange.reset();
  out.fmtChange.reset();
  return out;
}

EffectiveParaFormat ParaProps::to_effective(std::string style_id) const {
  EffectiveParaFormat e;
  e.style = std::move(style_id);
  e.align = align.value_or(Align::Left);
  e.indentLeft = clamped_or(indentLeft, 0, -1584, 1584);
  e.indentRight = clamped_or(indentRight, 0, -1584, 1584);
  e.indentFirst = clamped_or(indentFirst, 0, -1584, 1584);
  e.spaceBefore = clamped_or(spaceBefore, 0, 0, 1584);
  e.spaceAfter = clamped_or(spaceAfter, 0, 0, 1584);
  e.lineSpacing = resolve_line_spacing(lineSpacing);
  e.contextualSpacing = contextualSpacing.value_or(false);
  e.keepNext = keepNext.value_or(false);
  e.keepLines = keepLines.value_or(false);
  e.pageBreakBefore = pageBreakBefore.value_or(false);
  e.widowControl = widowControl.value_or(true);
  // Levels 0 to 8 pass; 9 and above end up unset, the same as no level.
  if (outlineLevel && *outlineLevel < 9) e.outlineLevel = outlineLevel;
  // A num of 0 has to survive overlay to beat the style's list; here it has done its work and
  // becomes no list.
  if (numbering && numbering->num != 0) e.numbering = numbering;
  if (tabs) {
    e.tabs.reserve(tabs->size());
    for (const TabStop& t : *tabs) {
      // Dropping non-finite positions also protects the sort below, whose comparison is not a
      // valid ordering when NaN is present.
      if (std::isfinite(t.pos) && t.align != TabAlign::Clear) e.tabs.push_back(t);
    }
    // Stops at the same position are all kept, in the order the list gave them.
    std::stable_sort(e.tabs.begin(), e.tabs.end(),
                     [](const TabStop& a, const TabStop& b) { return a.pos < b.pos; });
  }
  e.shading = shading;
  // A border set with nothing to draw becomes unset, so a set value here means at least one
  // visible side.
  if (borders && borders->any_visible()) e.borders = borders;
  e.bidi = bidi.value_or(false);
  e.dropCap = dropCap ? std::min<std::uint8_t>(*dropCap, 10) : 0;
  e.suppressHyphens = suppressHyphens.value_or(false);
  e.kinsoku = kinsoku.value_or(true);
  e.wordWrap = wordWrap.value_or(true);
  e.overflowPunct = overflowPunct.value_or(true);
  e.topLinePunct = topLinePunct.value_or(false);
  e.autoSpaceDe = autoSpaceDE.value_or(true);
  e.autoSpaceDn = autoSpaceDN.value_or(true);
  return e;
}

}  // namespace doc
