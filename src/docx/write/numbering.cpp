// The numbering part: abstract list definitions, then the numbering instances with their
// level overrides.
#include <algorithm>
#include <cmath>
#include <vector>

#include "doc/document.h"
#include "docx/read/numbering.h"
#include "docx/write/parts.h"
#include "docx/write/props.h"
#include "docx/write/values.h"

namespace docx::write {
namespace {

// WordprocessingML lists have nine levels, numbered 0 to 8.
constexpr std::size_t kLevels = 9;

// The names stand in the order of the enumerators of doc::NumFormat, whose value is the index; a
// new format needs its name at the same place. A value past the end is written as "decimal".
std::string_view format_name(doc::NumFormat format) {
  static constexpr std::array<std::string_view, 11> kNames{
      "decimal",      "upperRoman",  "lowerRoman",  "upperLetter", "lowerLetter", "ordinal",
      "cardinalText", "ordinalText", "decimalZero", "bullet",      "none"};
  const auto i = static_cast<std::size_t>(format);
  return i < kNames.size() ? kNames[i] : "decimal";
}

void write_num(std::string& out, const doc::Num& num) {
  xml::open_tag(out, "w:num", {{"w:numId", std::to_string(num.id)}});
  xml::val_tag(out, "w:abstractNumId", std::to_string(num.abstractId));
  // A stored level above 8 counts as level 8, so an override for level 12 is written with w:ilvl
  // 8.
  const auto index_of = [](std::uint8_t stored) { return std::min<std::size_t>(stored, kLevels - 1); };
  // Going by level rather than by stored entry gives ascending order and at most one w:lvlOverride
  // for each level. When several entries fall on the same level, the first one stored wins, for
  // example 8 before 12 if they were stored in that order.
  for (std::size_t level = 0; level < kLevels; ++level) {
    const std::uint32_t* start = nullptr;
    for (const auto& [index, value] : num.startOverrides) {
      if (index_of(index) == level) {
        start = &value;
        break;
      }
    }
    const doc::Level* override_level = nullptr;
    for (const auto& [index, value] : num.levelOverrides) {
      if (index_of(index) == level) {
        override_level = &value;
        break;
      }
    }
    if (!start && !override_level) continue;
    xml::open_tag(out, "w:lvlOverride", {{"w:ilvl", std::to_string(level)}});
    // The schema wants w:startOverride before w:lvl, and either may stand alone.
    if (start) xml::val_tag(out, "w:startOverride", std::to_string(*start));
    if (override_level) numbering_level(out, level, *override_level);
    xml::close_tag(out, "w:lvlOverride");
  }
  xml::close_tag(out, "w:num");
}

}  // namespace

// Writes one w:lvl, both for abstract lists and for the overrides of an instance. The children
// follow the sequence fixed by the schema, so a new one has to be put in at its proper place and
// not at the end.
void numbering_level(std::string& out, std::size_t index, const doc::Level& level) {
  xml::open_tag(out, "w:lvl", {{"w:ilvl", std::to_string(index)}});
  xml::val_tag(out, "w:start", std::to_string(level.start));
  xml::val_tag(out, "w:numFmt", format_name(level.format));
  // A w:lvlRestart of 0 means that the level doesn't start again after a higher one. With
  // restarting on, the element is written just for a restartAfter of 1 to 9; otherwise it is left
  // out and the format's default applies, a restart after any higher level.
  if (!level.restart)
    xml::val_tag(out, "w:lvlRestart", "0");
  else if (level.restartAfter && *level.restartAfter >= 1 && *level.restartAfter <= 9)
    xml::val_tag(out, "w:lvlRestart", std::to_string(*level.restartAfter));
  if (level.style) xml::val_tag(out, "w:pStyle", *level.style);
  if (level.legal) xml::empty_tag(out, "w:isLgl");
  if (level.suffix == doc::LevelSuffix::Space) xml::val_tag(out, "w:suff", "space");
  if (level.suffix == doc::LevelSuffix::Nothing) xml::val_tag(out, "w:suff", "nothing");
  xml::val_tag(out, "w:lvlText", level.text);
  xml::val_tag(out, "w:lvlJc", align_name(level.align));

  xml::open_tag(out, "w:pPr");
  // A tab position that is infinite or not a number leaves out the whole w:tabs element instead of
  // being written as some other position.
  if (level.tab && std::isfinite(*level.tab)) {
    const std::string pos = twips(*level.tab, -1584, 1584);
    out.append("<w:tabs>");
    xml::empty_tag(out, "w:tab", {{"w:val", "num"}, {"w:pos", pos}});
    out.append("</w:tabs>");
  }
  const std::string left = twips(level.indent, -14400, 14400);
  // A negative hanging indent is a first-line indent; one that is not a number counts as 0.
  if (level.hanging < 0) {
    // The sign moves into the attribute name: a hanging value of -10 is written as w:firstLine
    // with the size of 10.
    const std::string first = twips(-level.hanging, 0, 14400);
    xml::empty_tag(out, "w:ind", {{"w:left", left}, {"w:firstLine", first}});
  } else {
    const std::string hanging = twips(level.hanging, 0, 14400);
    xml::empty_tag(out, "w:ind", {{"w:left", left}, {"w:hanging", hanging}});
  }
  xml::close_tag(out, "w:pPr");
  write_rpr(out, level.chr);
  xml::close_tag(out, "w:lvl");
}

// A document with neither abstract lists nor instances gets no part and no relationship. Otherwise
// all abstract lists come before the first instance, as the schema requires.
void numbering_part(WriteContext& ctx, PackageLists& lists, Relationships& document_rels) {
  const doc::Numbering& numbering = ctx.document.numbering;
  if (numbering.abstracts.empty() && numbering.nums.empty()) return;
  add_relationship(document_rels, rel_type::kNumbering, "numbering.xml");
  std::string out(xml::XML_DECLARATION);
  xml::open_tag(out, "w:numbering", root_attrs());
  for (const doc::AbstractNum& a : numbering.abstracts) {
    // A level that still holds its start value was not described by the file it came from:
    // it stays out, so that other programs give it their own default as they did.
    const std::size_t count = std::min(a.levels.size(), kLevels);
    std::vector<bool> described(count);
    for (std::size_t i = 0; i < count; ++i) described[i] = a.levels[i] != read::start_level(i);
    // True when no level after the first is described, which includes a list with no described
    // level at all. The search starts at index 1, or at 0 when the list has no levels, so that it
    // doesn't begin past the end of the vector.
    const bool single = std::find(described.begin() + std::min<std::size_t>(count, 1), described.end(), true) ==
                        described.end();
    xml::open_tag(out, "w:abstractNum", {{"w:abstractNumId", std::to_string(a.id)}});
    xml::val_tag(out, "w:multiLevelType", single ? "singleLevel" : "multilevel");
    if (a.name) xml::val_tag(out, "w:name", *a.name);
    for (std::size_t i = 0; i < count; ++i)
      if (described[i]) numbering_level(out, i, a.levels[i]);
    xml::close_tag(out, "w:abstractNum");
  }
  for (const doc::Num& num : numbering.nums) write_num(out, num);
  xml::close_tag(out, "w:numbering");
  add_part(lists, "word/numbering.xml", std::move(out), wordprocessing_type("numbering"), {});
}

}  // namespace docx::write
