/*
 * Turns one w:pPr element into paragraph properties by walking its children once and choosing by
 * name. On/off children go through a table of member pointers; the others go to small helpers that
 * write into the same ParaProps, so a later child can overwrite what an earlier one set. Integers
 * are clamped before they are narrowed to the model's smaller types. The w:rPr of the paragraph
 * mark is remembered during the walk and read after it.
 */
#include "docx/read/para_props.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "doc/document.h"
#include "docx/read/run_props.h"
#include "docx/read/shared_props.h"
#include "docx/read/values.h"

namespace docx::read {
namespace {

using doc::ParaProps;

constexpr std::size_t kMaxTabs = 64;
constexpr float kMinLineFactor = 0.06f;
constexpr float kMaxLineFactor = 132;
constexpr std::int64_t kMaxOutlineLevel = 9;
constexpr std::int64_t kMaxListLevel = 8;
constexpr std::int64_t kMaxDropLines = 10;
constexpr std::uint8_t kDefaultDropLines = 3;

struct Toggle {
  std::string_view name;
  std::optional<bool> ParaProps::*field;
};

// Children whose whole meaning is one on/off value. read_ppr searches this table before its chain
// of names, so a new toggle needs a row here and no new branch.
constexpr Toggle kToggles[] = {
    {"w:contextualSpacing", &ParaProps::contextualSpacing},
    {"w:keepNext", &ParaProps::keepNext},
    {"w:keepLines", &ParaProps::keepLines},
    {"w:pageBreakBefore", &ParaProps::pageBreakBefore},
    {"w:widowControl", &ParaProps::widowControl},
    {"w:suppressAutoHyphens", &ParaProps::suppressHyphens},
    {"w:suppressLineNumbers", &ParaProps::suppressLineNumbers},
    {"w:bidi", &ParaProps::bidi},
    {"w:kinsoku", &ParaProps::kinsoku},
    {"w:wordWrap", &ParaProps::wordWrap},
    {"w:overflowPunct", &ParaProps::overflowPunct},
    {"w:topLinePunct", &ParaProps::topLinePunct},
    {"w:autoSpaceDE", &ParaProps::autoSpaceDE},
    {"w:autoSpaceDN", &ParaProps::autoSpaceDN},
};

std::optional<std::int64_t> int_attr(const XmlElement& e, std::string_view name) {
  const auto v = e.attr(name);
  return v ? parse_int(*v) : std::nullopt;
}

// w:start and w:end are looked at only when w:left or w:right gives no length. A hanging indent
// beats w:firstLine and is stored as a negative first-line indent: a hanging of 18 becomes -18.
void read_indent(const XmlElement& e, ParaProps& out) {
  auto left = attr_twips(e, "w:left");
  if (!left) left = attr_twips(e, "w:start");
  if (left) out.indentLeft = left;
  auto right = attr_twips(e, "w:right");
  if (!right) right = attr_twips(e, "w:end");
  if (right) out.indentRight = right;
  if (const auto hanging = attr_twips(e, "w:hanging"))
    out.indentFirst = 0.f - *hanging;  // never a negative zero
  else if (const auto first = attr_twips(e, "w:firstLine"))
    out.indentFirst = first;
}

void read_spacing(const XmlElement& e, ParaProps& out) {
  if (const auto v = attr_twips(e, "w:before")) out.spaceBefore = std::max(*v, 0.f);
  if (const auto v = attr_twips(e, "w:after")) out.spaceAfter = std::max(*v, 0.f);
  const auto line = e.attr("w:line");
  if (!line) return;
  // Lower-cased so that atLeast and atleast compare equal; a rule that is neither atleast nor
  // exact is treated as auto, a multiple.
  std::string rule(e.attr("w:lineRule").value_or("auto"));
  for (char& c : rule)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  const bool at_least = rule == "atleast";
  const bool exact = rule == "exact";
  // A value with a unit is a length; as a multiple it counts in twips like a plain number,
  // so both go through points (a single line is 240 twips, 12 points).
  auto v = parse_length(*line, 20);
  // Worked through: 360 with the rule auto is 18 points and then the multiple 1.5, while 360 with
  // the rule exact stays 18 points.
  if (v && !at_least && !exact) *v /= 12;
  if (!v) {
    // An unreadable w:line also clears the spacing an earlier w:spacing set, unlike a missing one,
    // which returned above.
    out.lineSpacing.reset();
    return;
  }
  // The sign is dropped, so -240 with the rule exact gives 12 points.
  const float magnitude = std::fabs(*v);
  if (at_least)
    out.lineSpacing = doc::LineSpacing::at_least(magnitude);
  else if (exact)
    out.lineSpacing = doc::LineSpacing::exactly(magnitude);
  else
    out.lineSpacing =
        doc::LineSpacing::multiple(std::clamp(magnitude, kMinLineFactor, kMaxLineFactor));
}

void read_numbering(const XmlElement& e, ParaProps& out) {
  const NumberingParts parts = numbering_parts(e);
  if (parts.num) out.numbering = doc::NumRef{*parts.num, parts.level.value_or(0)};
}

void read_tabs(const XmlElement& e, ParaProps& out) {
  std::vector<doc::TabStop> tabs;
  std::size_t seen = 0;
  for (const XmlNode& n : e.children) {
    const XmlElement* c = n.element();
    if (!c || c->name != "w:tab") continue;
    // Counts w:tab elements whether readable or not, so the 65th ends the loop even if some before
    // it gave no stop.
    if (seen++ == kMaxTabs) break;
    if (const auto tab = read_tab_stop(*c)) tabs.push_back(*tab);
  }
  // Replaces the whole list, even with an empty one; stops from an earlier w:tabs are not merged
  // in.
  out.tabs = std::move(tabs);
}

// An on/off attribute that is present and on.
bool switched_on(const XmlElement& e, std::string_view name) {
  const auto v = e.attr(name);
  return v && *v != "0" && *v != "off" && *v != "false";
}

// Without a readable w:lines the height is 3 lines; otherwise it is held to 1..10, so 0 gives 1
// and 40 gives 10.
void read_drop_cap(const XmlElement& e, ParaProps& out) {
  const auto kind = e.attr("w:dropCap");
  if (kind != "drop" && kind != "margin") return;
  std::uint8_t lines = kDefaultDropLines;
  if (const auto n = int_attr(e, "w:lines"))
    lines = static_cast<std::uint8_t>(std::clamp<std::int64_t>(*n, 1, kMaxDropLines));
  out.dropCap = lines;
}

}  // namespace

// Both numbers are clamped before the cast because plain narrowing would wrap: a level of 256
// would turn into 0 instead of 8.
NumberingParts numbering_parts(const XmlElement& num_pr) {
  NumberingParts out;
  if (const XmlElement* num_id = num_pr.child("w:numId"))
    if (const auto num = int_attr(*num_id, "w:val"))
      out.num = static_cast<std::uint32_t>(std::clamp<std::int64_t>(*num, 0, UINT32_MAX));
  if (const XmlElement* ilvl = num_pr.child("w:ilvl"))
    if (const auto level = int_attr(*ilvl, "w:val"))
      out.level = static_cast<std::uint8_t>(std::clamp<std::int64_t>(*level, 0, kMaxListLevel));
  return out;
}

ParaAndMark read_ppr(const ReadContext& ctx, const XmlElement& ppr) {
  ParaAndMark out;
  ParaProps& p = out.props;
  const XmlElement* mark = nullptr;
  for (const XmlNode& n : ppr.children) {
    const XmlElement* c = n.element();
    if (!c || !c->name.starts_with("w:")) continue;
    const std::string_view name = c->name;
    const auto toggle = std::ranges::find(kToggles, name, &Toggle::name);
    if (toggle != std::end(kToggles)) {
      p.*toggle->field = on_off(*c);
    } else if (name == "w:pStyle") {
      if (const auto v = c->attr("w:val"); v && !v->empty()) p.style = map_style_id(ctx, *v);
    } else if (name == "w:jc") {
      if (const auto v = c->attr("w:val")) p.align = align_from_jc(*v);
    } else if (name == "w:ind") {
      read_indent(*c, p);
    } else if (name == "w:spacing") {
      read_spacing(*c, p);
      if (switched_on(*c, "w:beforeAutospacing") || switched_on(*c, "w:afterAutospacing"))
        ctx.note_not_kept(doc::NotKept::AutomaticSpacing);
    } else if (name == "w:outlineLvl") {
      if (const auto v = int_attr(*c, "w:val"))
        p.outlineLevel = static_cast<std::uint8_t>(std::clamp<std::int64_t>(*v, 0, kMaxOutlineLevel));
    } else if (name == "w:numPr") {
      read_numbering(*c, p);
    } else if (name == "w:tabs") {
      read_tabs(*c, p);
    } else if (name == "w:shd") {
      if (const auto fill = read_shading(*c)) p.shading = fill;
    } else if (name == "w:pBdr") {
      p.borders = read_borders(*c);
    } else if (name == "w:framePr") {
      read_drop_cap(*c, p);
      if (const auto kind = c->attr("w:dropCap"); kind != "drop" && kind != "margin")
        ctx.note_not_kept(doc::NotKept::Frames);
    } else if (name == "w:rPr") {
      mark = c;
    }
  }
  // Read after the loop so that of several w:rPr elements just the last one is evaluated.
  if (mark) out.mark = read_rpr(ctx, *mark);
  return out;
}

}  // namespace docx::read
