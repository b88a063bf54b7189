// The descriptors drive every form: the members written, their order and the ones left out
// must be those of the records' key tables, alike in the value form, the compact text and the
// document text.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/json_parse.h"
#include "engine/json/props_char.h"
#include "engine/json/props_para.h"
#include "engine/json/props_section.h"
#include "engine/json/props_styles.h"
#include "engine/json/write.h"

namespace {

using base::Json;
using Keys = std::vector<std::string>;

// Records the keys of the outermost object in the order they are written.
class KeySink final : public json::Sink {
 public:
  // Objects and arrays share one depth count, so it is 1 only directly inside the outermost
  // object. If the outermost form were an array, its first object would open at depth 2 and no key
  // would be recorded.
  void begin_object() override { ++depth_; }
  void key(std::string_view k) override {
    // For {"tabs":[{"pos":10}]} "tabs" comes at depth 1 and is kept, while "pos" comes at depth 3
    // and is dropped. The view is copied into a string, so the list does not depend on the
    // writer's buffer.
    if (depth_ == 1) keys.emplace_back(k);
  }
  void end_object() override { --depth_; }
  void begin_array() override { ++depth_; }
  void element() override {}
  void end_array() override { --depth_; }
  // Scalars change neither depth nor keys. A member written as null still counts as written,
  // because its key has already been recorded.
  void null() override {}
  void boolean(bool) override {}
  void u64(std::uint64_t) override {}
  void f32(float) override {}
  void f32_finite(float, float) override {}
  void string(std::string_view) override {}

  // Kept in write order with duplicates, so a key written twice or out of place makes a comparison
  // fail.
  Keys keys;

 private:
  int depth_ = 0;
};

// Only kind is deduced; the type of v follows from K::value_type. All that is needed of K is that
// type and a write() taking a sink, which is why the line spacing choice can be passed here as
// well as the records.
template <class K>
Keys written(const typename K::value_type& v, const K& kind) {
  KeySink s;
  kind.write(s, v);
  return s.keys;
}

// Reads the key table itself, so it also lists members that write() would leave out for a given
// value.
template <class R>
Keys declared(const json::Record<R>& r) {
  Keys out;
  for (std::size_t i = 0; i < r.size(); ++i) out.emplace_back(r.key(i));
  return out;
}

// Takes the keys by value, so the caller's table stays whole, and keeps the order of those that
// remain. A name in left_out that is not among the keys is ignored without notice.
Keys without(Keys keys, const Keys& left_out) {
  std::erase_if(keys, [&](const std::string& k) {
    return std::find(left_out.begin(), left_out.end(), k) != left_out.end();
  });
  return keys;
}

// The value form and the compact text hold the same members with the same values (the
// samples use floats that decimal text gives exactly), the value form with sorted keys.
template <class K>
void expect_forms_agree(const typename K::value_type& v, const K& kind) {
  const Json value = json::to_value(v, kind);
  std::string compact;
  json::write_compact(compact, v, kind);
  base::Result<Json> parsed = base::parse_json(compact);
  // The fatal check guards the dereference below. It leaves only this helper, so the calling test
  // still goes on to its next sample.
  ASSERT_TRUE(parsed) << compact;
  EXPECT_EQ(value, *parsed) << compact;
  // KeySink sees declaration order, so its keys are sorted before they are compared with those of
  // the value form. This ties the value form to the descriptor itself and not just to the compact
  // text.
  Keys sorted = written(v, kind);
  std::sort(sorted.begin(), sorted.end());
  Keys value_keys;
  for (auto& [k, _] : value.items()) value_keys.push_back(k);
  EXPECT_EQ(value_keys, sorted);
}

// Order matters in these tables: vectors compare position by position, and the field ids checked
// below are the same zero-based positions. A key inserted in the middle shifts every id after it.
const Keys kCharKeys{
    "style",   "font",         "size",     "bold",      "italic",   "underline", "underlineColor",
    "strike",  "doubleStrike", "color",    "highlight", "shading",  "border",    "vertAlign",
    "caps",    "smallCaps",    "hidden",   "spacing",   "scale",    "position",  "kern",
    "outline", "shadow",       "emboss",   "engrave",   "lang",     "noProof",   "rtl",
    "cs",      "fontCs",       "sizeCs",   "boldCs",    "italicCs", "langBidi",  "link",
    "ins",     "del",          "fmtChange"};
// "autoSpaceDE" and "autoSpaceDN" end in two capitals here, and the id lookup is case-sensitive.
const Keys kParaKeys{
    "style",        "align",           "indentLeft",   "indentRight",       "indentFirst",
    "spaceBefore",  "spaceAfter",      "lineSpacing",  "contextualSpacing", "keepNext",
    "keepLines",    "pageBreakBefore", "widowControl", "outlineLevel",      "numbering",
    "tabs",         "shading",         "borders",      "suppressHyphens",   "suppressLineNumbers",
    "bidi",         "dropCap",         "kinsoku",      "wordWrap",          "overflowPunct",
    "topLinePunct", "autoSpaceDE",     "autoSpaceDN",  "numChange",         "fmtChange"};
// Here "docGrid" follows "fmtChange", while in the character and paragraph tables "fmtChange" is
// last.
const Keys kSectionKeys{"start",        "pageW",         "pageH",       "landscape", "marginTop",
                        "marginBottom", "marginLeft",    "marginRight", "header",    "footer",
                        "gutter",       "columns",       "headers",     "footers",   "titlePage",
                        "pageNumStart", "pageNumFormat", "lineNumbers", "valign",    "pageBorders",
                        "rtl",          "fmtChange",     "docGrid"};
const Keys kStyleKeys{"id",  "name",     "kind",  "basedOn", "next",    "linked", "para",
                      "chr", "priority", "quick", "hidden",  "builtin", "table"};
const Keys kPartsKeys{"borders",        "fill",           "cellMargins",     "headerFill",
                      "headerChr",      "headerBorders",  "bandFill",        "bandChr",
                      "bandBorders",    "bandSize",       "firstColChr",     "totalChr",
                      "totalBorderTop", "firstColFill",   "firstColBorders", "lastColFill",
                      "lastColChr",     "lastColBorders", "totalFill",       "totalBorders",
                      "colBandFill",    "colBandChr",     "colBandBorders"};
// "restartAfter" and "tab" stand in the middle, so leaving them out must close the gap without
// disturbing the order of the rest.
const Keys kLevelKeys{"start", "format",  "text",         "align", "indent", "hanging", "suffix",
                      "chr",   "restart", "restartAfter", "tab",   "legal",  "style"};

// Sets every member, since the key of an unset one is not written and the comparison with
// kCharKeys would fail. A new character property needs a value here and a key in the table.
doc::CharProps full_char() {
  doc::CharProps p;
  p.style = "s";
  p.font = "f";
  p.size = 12;
  p.bold = p.italic = p.strike = p.doubleStrike = p.caps = p.smallCaps = p.hidden = true;
  p.underline = doc::Underline::Wave;
  p.underlineColor = doc::Rgb{1, 2, 3};
  p.color = doc::TextColor::of({4, 5, 6});
  p.highlight = doc::Highlight::Teal;
  p.shading = doc::Rgb{7, 8, 9};
  p.border = doc::Border{doc::BorderStyle::Dotted, 0.25f, std::nullopt, 1};
  p.vertAlign = doc::VertAlign::Subscript;
  p.spacing = -0.5f;
  p.scale = 150;
  p.position = 3;
  p.kern = 14;
  // Set to false on purpose: having a value decides whether a key is written, not whether that
  // value is true.
  p.outline = p.shadow = p.emboss = p.engrave = p.noProof = p.rtl = p.cs = false;
  p.lang = "de-DE";
  p.fontCs = "fc";
  p.sizeCs = 13;
  p.boldCs = p.italicCs = true;
  p.langBidi = "he-IL";
  p.link = "https://example.org";
  p.ins = 1;
  p.del = 2;
  p.fmtChange = doc::PropChange<doc::CharProps>{3, doc::CharProps{}};
  return p;
}

// The paragraph counterpart, again with every member set so that all 30 keys appear.
doc::ParaProps full_para() {
  doc::ParaProps p;
  p.style = "Normal";
  p.align = doc::Align::Justify;
  p.indentLeft = p.indentRight = 1;
  p.indentFirst = -2;
  p.spaceBefore = 6;
  p.spaceAfter = 8;
  p.lineSpacing = doc::LineSpacing::multiple(1.5f);
  p.contextualSpacing = p.keepNext = p.keepLines = p.pageBreakBefore = p.widowControl = true;
  p.outlineLevel = 2;
  p.numbering = doc::NumRef{1, 0};
  p.tabs = std::vector<doc::TabStop>{{10}};
  p.shading = doc::Rgb{1, 1, 1};
  // A border set with no sides is still a set member, so "borders" is written.
  p.borders = doc::Borders{};
  p.suppressHyphens = p.suppressLineNumbers = p.bidi = false;
  p.dropCap = 3;
  p.kinsoku = p.wordWrap = p.overflowPunct = p.topLinePunct = p.autoSpaceDE = p.autoSpaceDN = true;
  p.numChange = doc::NumChange{1, "a"};
  p.fmtChange = doc::PropChange<doc::ParaProps>{2, doc::ParaProps{}};
  return p;
}

TEST(JsonPropsForms, PropertyRecordsWriteTheirKeyTables) {
  const auto& chr = json::char_props_record();
  const auto& para = json::para_props_record();
  const auto& section = json::section_props_record();
  // These three compare the tables alone, without any value. The checks after them show which of
  // the keys reach the output.
  EXPECT_EQ(declared(chr), kCharKeys);
  EXPECT_EQ(declared(para), kParaKeys);
  EXPECT_EQ(declared(section), kSectionKeys);

  // Character and paragraph properties: only set fields; sections: all but an unset change.
  EXPECT_EQ(written(full_char(), chr), kCharKeys);
  EXPECT_EQ(written(doc::CharProps{}, chr), Keys{});
  EXPECT_EQ(written(full_para(), para), kParaKeys);
  EXPECT_EQ(written(doc::ParaProps{}, para), Keys{});
  // Only "fmtChange" and "docGrid" need a value to appear. With both set all 23 section keys are
  // written; a default section writes the other 21.
  doc::SectionProps changed;
  changed.fmtChange = doc::PropChange<doc::SectionProps>{1, doc::SectionProps{}};
  changed.docGrid = doc::DocGrid{doc::DocGridType::Lines, 15.6f, std::nullopt};
  EXPECT_EQ(written(changed, section), kSectionKeys);
  EXPECT_EQ(written(doc::SectionProps{}, section), without(kSectionKeys, {"fmtChange", "docGrid"}));

  // Sub-records write every key, whatever is unset.
  const Keys border{"style", "width", "color", "space"};
  const Keys borders{"top", "left", "bottom", "right", "between", "inside_v"};
  EXPECT_EQ(written(doc::Border{}, json::border_record()), border);
  EXPECT_EQ(written(doc::Borders{}, json::borders_record()), borders);
  // The parentheses around Keys{...} are needed because the preprocessor would otherwise split the
  // macro argument at the commas inside the braces.
  EXPECT_EQ(written(doc::TabStop{}, json::tab_stop_record()), (Keys{"pos", "align", "leader"}));
  EXPECT_EQ(written(doc::NumRef{}, json::num_ref_record()), (Keys{"num", "level"}));
  EXPECT_EQ(written(doc::NumChange{}, json::num_change_record()), (Keys{"rev", "original"}));
  EXPECT_EQ(written(doc::LineSpacing{}, json::line_spacing_choice()), (Keys{"rule", "value"}));
  EXPECT_EQ(written(doc::PropChange<doc::CharProps>{}, json::prop_change_char_record()),
            (Keys{"rev", "old"}));
  EXPECT_EQ(written(doc::Columns{}, json::columns_record()),
            (Keys{"count", "space", "separator", "widths"}));
  EXPECT_EQ(written(doc::HeaderSet{}, json::header_set_record()),
            (Keys{"default", "first", "even"}));
  EXPECT_EQ(written(doc::LineNumbering{}, json::line_numbering_record()),
            (Keys{"countBy", "start", "distance", "restart"}));

  // An id is the key's position in its table: "fmtChange" follows 37 other character keys, so it
  // is 37. An unknown key gives an empty optional.
  EXPECT_EQ(json::char_props_field_id("fmtChange"), 37u);
  EXPECT_EQ(json::para_props_field_id("autoSpaceDN"), 27u);
  EXPECT_EQ(json::section_props_field_id("rtl"), 20u);
  EXPECT_FALSE(json::para_props_field_id("autoSpaceDn").has_value());
}

TEST(JsonPropsForms, StyleRecordsWriteTheirKeyTables) {
  EXPECT_EQ(written(doc::StyleSheet{}, json::style_sheet_record()),
            (Keys{"defaultChr", "defaultPara", "styles"}));
  // Unlike property records, a default style or set of table style parts writes its whole table.
  EXPECT_EQ(written(doc::Style{}, json::style_record()), kStyleKeys);
  EXPECT_EQ(written(doc::TableStyleParts{}, json::table_style_parts_record()), kPartsKeys);
  EXPECT_EQ(written(doc::Numbering{}, json::numbering_record()), (Keys{"abstracts", "nums"}));
  EXPECT_EQ(written(doc::AbstractNum{}, json::abstract_num_record()),
            (Keys{"id", "name", "levels"}));

  // The three members left out: a level's unset "restartAfter" and "tab", a list's empty
  // "levelOverrides".
  doc::Level level;
  EXPECT_EQ(written(level, json::level_record()), without(kLevelKeys, {"restartAfter", "tab"}));
  // Zero is a value like any other: once assigned, both keys appear although the numbers are 0.
  level.restartAfter = 0;
  level.tab = 0;
  EXPECT_EQ(written(level, json::level_record()), kLevelKeys);
  doc::Num num;
  EXPECT_EQ(written(num, json::num_record()), (Keys{"id", "abstractId", "startOverrides"}));
  // One override is enough to bring the key in. "startOverrides" is written even while empty, so
  // the two lists follow different rules.
  num.levelOverrides.emplace_back(2, doc::Level{});
  EXPECT_EQ(written(num, json::num_record()),
            (Keys{"id", "abstractId", "startOverrides", "levelOverrides"}));

  EXPECT_EQ(json::style_field_id("table"), 12u);
  EXPECT_EQ(json::table_style_parts_field_id("colBandBorders"), 22u);
  EXPECT_EQ(json::level_field_id("style"), 12u);
}

// Pieces of the descriptors that the property records do not use.
struct Gauge {
  float factor = 1;          // given in percent
  std::uint32_t secret = 0;  // read, never written
  std::vector<int> marks;    // written only when not empty, through a getter
  int mode = 0;              // 0 plain, 1 on, anything else no variant
};

// The table is built on the first call and shared afterwards. A number without an entry has no
// name to write, so mode 9 comes out as null.
const json::Enum<int>& mode_enum() {
  static const json::Enum<int> e{{"plain", 0}, {"on", 1}};
  return e;
}

const json::Record<Gauge>& gauge_record() {
  using json::Presence;
  // Shows three ways to bind a field. "percent" and "marks" have a getter and a setter, "secret"
  // has only a setter and so nothing to write from, and "mode" uses a member pointer for both
  // directions.
  static const json::Record<Gauge> r{
      "Gauge",
      {
          {"percent", json::f32, [](const Gauge& g) { return g.factor * 100; },
           [](Gauge& g, float&& pct) { g.factor = pct / 100; }, Presence::Defaulted},
          {"secret", json::u32, [](Gauge& g, std::uint32_t&& v) { g.secret = v; },
           Presence::Defaulted},
          {"marks", json::list(json::u32),
           [](const Gauge& g) {
             // Converts the stored ints to the element type of the list in a temporary vector. A
             // negative mark would wrap to a large unsigned number.
             return std::vector<std::uint32_t>(g.marks.begin(), g.marks.end());
           },
           [](Gauge& g, std::vector<std::uint32_t>&& v) { g.marks.assign(v.begin(), v.end()); },
           Presence::Defaulted, json::Omit::WhenEmpty},
          {"mode", &Gauge::mode, json::enumeration(mode_enum), Presence::Defaulted},
      }};
  return r;
}

TEST(JsonPropsForms, GetterFieldsAndUnmatchedValues) {
  Gauge g;
  // The getter turns 1.5 into 150, written as 150.0. The secret 7 and the empty marks must not
  // show up in the text.
  g.factor = 1.5f;
  g.secret = 7;
  std::string out;
  json::write_compact(out, g, gauge_record());
  EXPECT_EQ(out, R"({"percent":150.0,"mode":"plain"})");
  g.marks = {3, 4};
  g.mode = 9;
  // Emptied so that the second comparison cannot pick up the first text.
  out.clear();
  json::write_compact(out, g, gauge_record());
  EXPECT_EQ(out, R"({"percent":150.0,"marks":[3,4],"mode":null})");

  // "mode" is missing and decoding still succeeds, because the field is defaulted. The setter
  // divides 50 by 100, giving 0.5, and "secret" is taken in although it is never written.
  base::Result<Json> v = base::parse_json(R"({"percent": 50, "secret": 2, "marks": [1]})");
  ASSERT_TRUE(v);
  auto back = json::from_value(*v, gauge_record());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->factor, 0.5f);
  EXPECT_EQ(back->secret, 2u);
  EXPECT_EQ(back->marks, (std::vector<int>{1}));
}

TEST(JsonPropsForms, ValueFormAndCompactTextAgree) {
  expect_forms_agree(full_char(), json::char_props_record());
  expect_forms_agree(doc::CharProps{}, json::char_props_record());
  expect_forms_agree(full_para(), json::para_props_record());
  doc::SectionProps s;
  // Fills the list and the optional sub-records so that nested lists and objects pass through both
  // forms too.
  s.columns.widths = {{100, 10}};
  s.lineNumbers = doc::LineNumbering{};
  s.pageBorders = doc::Borders{};
  // Relies on the line before: the optional must hold a border set before a side can be assigned
  // through the arrow.
  s.pageBorders->top = doc::Border{};
  s.fmtChange = doc::PropChange<doc::SectionProps>{5, doc::SectionProps{}};
  expect_forms_agree(s, json::section_props_record());
  expect_forms_agree(doc::SectionProps{}, json::section_props_record());
}

}  // namespace
