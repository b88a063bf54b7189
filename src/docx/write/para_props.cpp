/*
 * Turns paragraph properties into the child elements of w:pPr, in the sequence the schema fixes;
 * the caller writes the w:pPr element around them. A property that isn't set produces no element,
 * so the value of the style stays in force. The helpers for spacing and indentation each gather
 * several properties into the attributes of one element, and para_props calls them just when at
 * least one of these is set, so no empty element is written.
 */
#include <array>
#include <cmath>

#include "docx/write/props.h"
#include "docx/write/values.h"

namespace docx::write {
namespace {

// Tab stops after the 64th are left out.
constexpr std::size_t kMaxTabs = 64;

void tabs(std::string& out, const std::vector<doc::TabStop>& stops) {
  // Both tables are indexed by the enumerator's value, so their order must match doc::TabAlign and
  // doc::TabLeader. An alignment past the end is written as "left"; a leader past the end is left
  // out.
  static constexpr std::array<std::string_view, 6> kAligns{"left", "center", "right",
                                                           "decimal", "bar", "clear"};
  static constexpr std::array<std::string_view, 5> kLeaders{"none", "dot", "hyphen", "underscore",
                                                            "middleDot"};
  xml::open_tag(out, "w:tabs");
  const std::size_t n = std::min(stops.size(), kMaxTabs);
  for (std::size_t i = 0; i < n; ++i) {
    const doc::TabStop& t = stops[i];
    const auto a = static_cast<std::size_t>(t.align);
    const auto l = static_cast<std::size_t>(t.leader);
    const std::string pos = twips(t.pos, -14400, 14400);
    const std::string_view val = a < kAligns.size() ? kAligns[a] : "left";
    if (t.leader != doc::TabLeader::None && l < kLeaders.size()) {
      xml::empty_tag(out, "w:tab", {{"w:val", val}, {"w:leader", kLeaders[l]}, {"w:pos", pos}});
    } else {
      xml::empty_tag(out, "w:tab", {{"w:val", val}, {"w:pos", pos}});
    }
  }
  xml::close_tag(out, "w:tabs");
}

void spacing(std::string& out, const doc::ParaProps& p) {
  // The texts are declared outside the branches so that they last until the tag is written from
  // the attributes.
  std::string before, after, line;
  // Four is the most that can be filled: before, after, and the pair of line and rule.
  xml::WriteAttr attrs[4];
  std::size_t n = 0;
  if (p.spaceBefore) {
    before = twips(*p.spaceBefore, 0, 14400);
    attrs[n++] = {"w:before", before};
  }
  if (p.spaceAfter) {
    after = twips(*p.spaceAfter, 0, 14400);
    attrs[n++] = {"w:after", after};
  }
  if (p.lineSpacing) {
    const doc::LineSpacing& ls = *p.lineSpacing;
    std::string_view rule = "auto";
    if (ls.rule == doc::LineSpacingRule::Multiple) {
      // With the rule "auto", w:line counts 240ths of a line, so 1.5 lines is 360. With the other
      // two rules it is a length in twips.
      line = scaled_text(ls.value, 0.06f, 132, kLines);
    } else {
      line = twips(std::fabs(ls.value), 0, 14400);
      rule = ls.rule == doc::LineSpacingRule::AtLeast ? "atLeast" : "exact";
    }
    attrs[n++] = {"w:line", line};
    attrs[n++] = {"w:lineRule", rule};
  }
  xml::empty_tag(out, "w:spacing", xml::WriteAttrs(attrs, n));
}

void indentation(std::string& out, const doc::ParaProps& p) {
  std::string left, right, first;
  xml::WriteAttr attrs[3];
  std::size_t n = 0;
  if (p.indentLeft) {
    left = twips(*p.indentLeft, -14400, 14400);
    attrs[n++] = {"w:left", left};
  }
  if (p.indentRight) {
    right = twips(*p.indentRight, -14400, 14400);
    attrs[n++] = {"w:right", right};
  }
  if (p.indentFirst) {
    first = twips(std::fabs(*p.indentFirst), 0, 14400);
    // The format has no negative first-line indent: the sign chooses the attribute and the size is
    // written without it. An indentFirst of -18 becomes w:hanging with the size of 18, and 0
    // becomes w:firstLine.
    attrs[n++] = {*p.indentFirst < 0 ? "w:hanging" : "w:firstLine", first};
  }
  xml::empty_tag(out, "w:ind", xml::WriteAttrs(attrs, n));
}

}  // namespace

void para_props(std::string& out, const doc::ParaProps& p, bool drop_cap_frame,
                xml::WriteAttrs numbering_change, NumPrChange kind) {
  if (p.style) xml::val_tag(out, "w:pStyle", *p.style);
  on_off(out, "w:keepNext", p.keepNext);
  on_off(out, "w:keepLines", p.keepLines);
  on_off(out, "w:pageBreakBefore", p.pageBreakBefore);
  // The frame is written just when the caller asks for it and the drop cap has a line count other
  // than 0; more than 10 lines are written as 10.
  if (drop_cap_frame && p.dropCap && *p.dropCap != 0) {
    const std::string lines = std::to_string(std::min<unsigned>(*p.dropCap, 10));
    xml::empty_tag(out, "w:framePr",
                   {{"w:dropCap", "drop"}, {"w:lines", lines}, {"w:wrap", "around"},
                    {"w:vAnchor", "text"}, {"w:hAnchor", "text"}});
  }
  on_off(out, "w:widowControl", p.widowControl);
  // An insertion mark is enough to open w:numPr, even for a paragraph with no numbering of its
  // own. Any other kind of change is written only along with existing numbering.
  const bool inserted = kind == NumPrChange::Inserted && !numbering_change.empty();
  if (p.numbering || inserted) {
    xml::open_tag(out, "w:numPr");
    if (p.numbering) {
      // Levels are counted from 0, so 8 is the ninth and last.
      xml::val_tag(out, "w:ilvl", std::to_string(std::min<unsigned>(p.numbering->level, 8)));
      xml::val_tag(out, "w:numId", std::to_string(p.numbering->num));
    }
    if (!numbering_change.empty())
      xml::empty_tag(out, inserted ? "w:ins" : "w:numberingChange", numbering_change);
    xml::close_tag(out, "w:numPr");
  }
  on_off(out, "w:suppressLineNumbers", p.suppressLineNumbers);
  if (p.borders) borders(out, "w:pBdr", *p.borders, "w:between");
  if (p.shading) shading(out, *p.shading);
  if (p.tabs && !p.tabs->empty()) tabs(out, *p.tabs);
  on_off(out, "w:suppressAutoHyphens", p.suppressHyphens);
  on_off(out, "w:kinsoku", p.kinsoku);
  on_off(out, "w:wordWrap", p.wordWrap);
  on_off(out, "w:overflowPunct", p.overflowPunct);
  on_off(out, "w:topLinePunct", p.topLinePunct);
  on_off(out, "w:autoSpaceDE", p.autoSpaceDE);
  on_off(out, "w:autoSpaceDN", p.autoSpaceDN);
  on_off(out, "w:bidi", p.bidi);
  if (p.spaceBefore || p.spaceAfter || p.lineSpacing) spacing(out, p);
  if (p.indentLeft || p.indentRight || p.indentFirst) indentation(out, p);
  on_off(out, "w:contextualSpacing", p.contextualSpacing);
  if (p.align) xml::val_tag(out, "w:jc", align_name(*p.align));
  // Outline levels run from 0 to 8, and 9 stands for body text, so a larger value ends up as body
  // text.
  if (p.outlineLevel)
    xml::val_tag(out, "w:outlineLvl", std::to_string(std::min<unsigned>(*p.outlineLevel, 9)));
}

}  // namespace docx::write
