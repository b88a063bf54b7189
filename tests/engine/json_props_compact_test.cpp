/*
 * Pins the compact JSON text of styles, numbering and property records character by character, and
 * checks that it reads back to equal objects. The writers append to a string passed in, so compact
 * starts one from empty for a single record, while layout_key chains four writers into one array.
 * That array serves as a fingerprint that is also hashed, which makes member order, number
 * spelling and the choice between null and an absent key part of the tested result.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "base/json_parse.h"
#include "base/siphash.h"
#include "engine/json/compact_text.h"
#include "engine/json/props_styles.h"
#include "engine/json/write.h"

namespace {

using base::Json;

// T is deduced from the writer and from the value, and both must agree, so a writer paired with a
// record of another type does not compile.
template <class T>
std::string compact(void (*write)(std::string&, const T&), const T& v) {
  std::string out;
  write(out, v);
  return out;
}

// The layout key text: style sheet, numbering, default tab stop and footnote format.
std::string layout_key(const doc::StyleSheet& s, const doc::Numbering& n, float tab,
                       doc::NumFormat footnotes) {
  // The writers add no separators of their own. The brackets and commas placed here make the four
  // parts one JSON array and keep their borders distinct.
  std::string out = "[";
  json::compact_style_sheet(out, s);
  out += ',';
  json::compact_numbering(out, n);
  out += ',';
  json::compact_f32(out, tab);
  out += ',';
  json::compact_num_format(out, footnotes);
  out += ']';
  return out;
}

doc::Style paragraph_style(std::string id) {
  doc::Style s;
  // The id is copied first and moved from only afterwards. In the other order it would be copied
  // from a string already emptied by the move.
  s.id = id;
  s.name = std::move(id);
  return s;
}

TEST(JsonPropsCompact, Levels) {
  // An unset tab or restartAfter is left out of the text, but an unset style is written as null.
  doc::Level level;
  EXPECT_EQ(compact(json::compact_level, level),
            R"({"start":1,"format":"decimal","text":"%1.","align":"left","indent":36.0,)"
            R"("hanging":18.0,"suffix":"tab","chr":{},"restart":true,"legal":false,"style":null})");
  // Both members now appear at their fixed places, restartAfter before tab, whatever the order of
  // assignment.
  level.tab = 36;
  level.restartAfter = 2;
  EXPECT_EQ(compact(json::compact_level, level),
            R"({"start":1,"format":"decimal","text":"%1.","align":"left","indent":36.0,)"
            R"("hanging":18.0,"suffix":"tab","chr":{},"restart":true,"restartAfter":2,)"
            R"("tab":36.0,"legal":false,"style":null})");
  // A non-finite tab stays a written member, null.
  level.tab = std::numeric_limits<float>::infinity();
  EXPECT_NE(compact(json::compact_level, level).find(R"("tab":null,)"), std::string::npos);
}

TEST(JsonPropsCompact, ListsAndNumbering) {
  doc::Num num;
  num.id = 4;
  num.abstractId = 2;
  // An empty list of start overrides is written as [], while empty level overrides leave no key at
  // all.
  EXPECT_EQ(compact(json::compact_num, num), R"({"id":4,"abstractId":2,"startOverrides":[]})");
  // A pair becomes an array of two, so (1, 5) is written as [1,5]. In a level override the second
  // entry is the whole level.
  num.startOverrides.emplace_back(1, 5);
  doc::Level bullet;
  bullet.format = doc::NumFormat::Bullet;
  bullet.text = "\xE2\x80\xA2";  // passes unchanged as UTF-8
  num.levelOverrides.emplace_back(2, bullet);
  EXPECT_EQ(compact(json::compact_num, num),
            R"({"id":4,"abstractId":2,"startOverrides":[[1,5]],"levelOverrides":[[2,{"start":1,)"
            R"("format":"bullet","text":"•","align":"left","indent":36.0,"hanging":18.0,)"
            R"("suffix":"tab","chr":{},"restart":true,"legal":false,"style":null}]]})");

  doc::AbstractNum abs;
  abs.id = 0;
  // The missing name is written as null, and an id of 0 is written like any other.
  EXPECT_EQ(compact(json::compact_abstract_num, abs), R"({"id":0,"name":null,"levels":[]})");
  EXPECT_EQ(compact(json::compact_numbering, doc::Numbering{}), R"({"abstracts":[],"nums":[]})");
}

TEST(JsonPropsCompact, Styles) {
  EXPECT_EQ(compact(json::compact_style_sheet, doc::StyleSheet::empty()),
            R"({"defaultChr":{},"defaultPara":{},"styles":[]})");

  doc::Style normal = paragraph_style("Normal");
  // Sets one nested property to show that para holds only what is set, while the optional members
  // of the style itself are written as null.
  normal.para.style = "x";
  EXPECT_EQ(compact(json::compact_style, normal),
            R"({"id":"Normal","name":"Normal","kind":"paragraph","basedOn":null,"next":null,)"
            R"("linked":null,"para":{"style":"x"},"chr":{},"priority":null,"quick":false,)"
            R"("hidden":false,"builtin":false,"table":null})");

  // Optional members are written as null and the character property groups as {}, so a part that
  // sets nothing still has its full set of keys.
  EXPECT_EQ(compact(json::compact_table_style_parts, doc::TableStyleParts{}),
            R"({"borders":null,"fill":null,"cellMargins":null,"headerFill":null,)"
            R"("headerChr":{},"headerBorders":null,"bandFill":null,"bandChr":{},)"
            R"("bandBorders":null,"bandSize":null,"firstColChr":{},"totalChr":{},)"
            R"("totalBorderTop":null,"firstColFill":null,"firstColBorders":null,)"
            R"("lastColFill":null,"lastColChr":{},"lastColBorders":null,"totalFill":null,)"
            R"("totalBorders":null,"colBandFill":null,"colBandChr":{},"colBandBorders":null})");

  doc::TableStyleParts parts;
  // The NaN becomes null within the array and keeps its place, so the fourth margin does not move
  // up to third. The float 5.4f is written as 5.4, without the digits that widening to double
  // would add.
  parts.cellMargins = std::array<float, 4>{0, 5.4f, std::nanf(""), 5.4f};
  parts.headerChr.bold = true;
  parts.totalBorderTop = doc::Border{doc::BorderStyle::Double, 0.75f, doc::Rgb{0, 0, 0}, 0};
  const std::string text = compact(json::compact_table_style_parts, parts);
  EXPECT_NE(text.find(R"("cellMargins":[0.0,5.4,null,5.4],)"), std::string::npos) << text;
  EXPECT_NE(text.find(R"("headerChr":{"bold":true},)"), std::string::npos) << text;
  EXPECT_NE(
      text.find(R"("totalBorderTop":{"style":"double","width":0.75,"color":[0,0,0],"space":0.0},)"),
      std::string::npos)
      << text;
}

TEST(JsonPropsCompact, Scalars) {
  doc::CharProps p;
  p.font = std::string("q\"b\\n\nt\t\x01 \xC3\xA9");
  EXPECT_EQ(compact(json::compact_char_props, p),
            "{\"font\":\"q\\\"b\\\\n\\nt\\t\\u0001 \xC3\xA9\"}");

  // Whole numbers keep a trailing .0. Plain digits are used for 1e-6 and 1e12, while 1e-7 and 1e13
  // switch to an exponent, which has a plus sign when positive. Negative zero keeps its sign, and
  // NaN and both infinities become null.
  const std::pair<float, const char*> numbers[] = {
      {36, "36.0"},
      {0.5f, "0.5"},
      {12.25f, "12.25"},
      {1e-6f, "0.000001"},
      {1e-7f, "1e-7"},
      {1e12f, "1000000000000.0"},
      {1e13f, "1e+13"},
      {1.5e13f, "1.5e+13"},
      {-0.0f, "-0.0"},
      {0, "0.0"},
      {-2.5f, "-2.5"},
      {std::numeric_limits<float>::quiet_NaN(), "null"},
      {std::numeric_limits<float>::infinity(), "null"},
      {-std::numeric_limits<float>::infinity(), "null"},
  };
  // Each number is written once as a record member and once by the bare float writer, so the two
  // paths cannot drift apart in spelling.
  for (const auto& [v, text] : numbers) {
    doc::ParaProps para;
    para.indentLeft = v;
    EXPECT_EQ(compact(json::compact_para_props, para), std::string("{\"indentLeft\":") + text + "}")
        << text;
    std::string bare;
    json::compact_f32(bare, v);
    EXPECT_EQ(bare, text);
  }

  doc::ParaProps rich;
  rich.lineSpacing = doc::LineSpacing::at_least(14);
  rich.numbering = doc::NumRef{3, 1};
  rich.tabs = std::vector<doc::TabStop>{{72, doc::TabAlign::Right, doc::TabLeader::Dot}};
  rich.numChange = doc::NumChange{2, "1."};
  // Each nested record writes its own members in a fixed order, and the tab stops form an array of
  // objects.
  EXPECT_EQ(compact(json::compact_para_props, rich),
            R"({"lineSpacing":{"rule":"atLeast","value":14.0},"numbering":{"num":3,"level":1},)"
            R"("tabs":[{"pos":72.0,"align":"right","leader":"dot"}],)"
            R"("numChange":{"rev":2,"original":"1."}})");
  EXPECT_EQ(compact(json::compact_text_color, doc::TextColor::of({255, 0, 0})),
            R"({"Rgb":[255,0,0]})");
  EXPECT_EQ(compact(json::compact_text_color, doc::TextColor::automatic()), R"("Auto")");

  // Four writers append to the same string, which shows that each adds just its quoted name. The
  // joined result is not meant to parse as JSON.
  std::string names;
  json::compact_style_kind(names, doc::StyleKind::Numbering);
  json::compact_level_suffix(names, doc::LevelSuffix::Nothing);
  json::compact_border_style(names, doc::BorderStyle::DotDash);
  json::compact_tab_align(names, doc::TabAlign::Bar);
  EXPECT_EQ(names, R"("numbering""nothing""dotDash""bar")");
}

TEST(JsonPropsCompact, LayoutKeyFingerprint) {
  doc::StyleSheet sheet = doc::StyleSheet::empty();
  sheet.styles = {paragraph_style("A"), paragraph_style("B")};
  doc::Numbering numbering;
  numbering.abstracts.push_back(doc::AbstractNum{0, std::nullopt, {doc::Level{}, doc::Level{}}});
  // Makes the two levels differ. If they were equal, swapping them further down would leave the
  // text unchanged and the inequality would fail.
  numbering.abstracts[0].levels[1].start = 2;
  const std::string key = layout_key(sheet, numbering, 36, doc::NumFormat::LowerRoman);
  EXPECT_TRUE(key.ends_with(R"(]},36.0,"lowerRoman"])")) << key;
  // A second run on the same input must give the same text, or the key could not be used for
  // comparison.
  EXPECT_EQ(layout_key(sheet, numbering, 36, doc::NumFormat::LowerRoman), key);

  EXPECT_TRUE(layout_key(sheet, numbering, std::nanf(""), doc::NumFormat::Decimal)
                  .ends_with(R"(]},null,"decimal"])"));
  // Both infinities are written as null, so the keys match although the tab values differ.
  EXPECT_EQ(
      layout_key(sheet, numbering, std::numeric_limits<float>::infinity(), doc::NumFormat::Decimal),
      layout_key(sheet, numbering, -std::numeric_limits<float>::infinity(),
                 doc::NumFormat::Decimal));

  // Any change of a written value, of an order, or a newly set property changes the text
  // (and so its hash).
  const std::uint64_t hash = base::siphash13(key);
  // Each variant is a copy with one change, so a failure below points to a single kind of
  // difference.
  doc::StyleSheet reordered = sheet;
  std::swap(reordered.styles[0], reordered.styles[1]);
  doc::Numbering levels_swapped = numbering;
  std::swap(levels_swapped.abstracts[0].levels[0], levels_swapped.abstracts[0].levels[1]);
  doc::StyleSheet newly_set = sheet;
  // Setting italic to false turns {} into {"italic":false}. An explicit false therefore changes
  // the key just as true would.
  newly_set.styles[1].chr.italic = false;
  doc::StyleSheet defaults_set = sheet;
  defaults_set.defaultPara.widowControl = true;
  for (const std::string& other :
       {layout_key(reordered, numbering, 36, doc::NumFormat::LowerRoman),
        layout_key(sheet, levels_swapped, 36, doc::NumFormat::LowerRoman),
        layout_key(newly_set, numbering, 36, doc::NumFormat::LowerRoman),
        layout_key(defaults_set, numbering, 36, doc::NumFormat::LowerRoman),
        layout_key(sheet, numbering, 36.5f, doc::NumFormat::LowerRoman)}) {
    // The text is compared as well as the hash, so a failure shows whether the writer missed the
    // change or only the hashes coincide.
    EXPECT_NE(other, key);
    EXPECT_NE(base::siphash13(other), hash);
  }
}

TEST(JsonPropsCompact, StyleRecordsReadBackThroughTheirDescriptors) {
  // The built-in sheet holds character, paragraph and table styles with their parts.
  const doc::StyleSheet builtin = doc::StyleSheet::builtin();
  // The writer and the descriptor used for reading are separate entry points, so this round trip
  // fails if they disagree on a key or a variant name.
  std::string text;
  json::compact_style_sheet(text, builtin);
  base::Result<Json> parsed = base::parse_json(text);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(json::from_value(*parsed, json::style_sheet_record()), builtin);

  // Absent keys of a style sheet take the built-in values.
  auto read = [](std::string_view t) {
    base::Result<Json> v = base::parse_json(t);
    // A fatal assertion would need a lambda returning void, so a parse failure is only recorded
    // here and a null value is decoded in its place.
    EXPECT_TRUE(v);
    return json::from_value(v ? *v : Json(), json::style_sheet_record());
  };
  EXPECT_EQ(read("{}"), builtin);
  // An empty list that is given explicitly is respected, and only the absent keys fall back to the
  // built-in sheet.
  auto no_styles = read(R"({"styles": []})");
  ASSERT_TRUE(no_styles);
  EXPECT_TRUE(no_styles->styles.empty());
  EXPECT_EQ(no_styles->defaultChr, builtin.defaultChr);

  doc::Numbering numbering;
  // Must come first: it creates the list and its levels, which the indexed accesses below need.
  numbering.add_list(doc::ListKind::of(doc::ListKind::Kind::Legal));
  // The overrides and the tab are members that the text leaves out or leaves empty by default, so
  // setting them brings them into the round trip.
  numbering.nums[0].startOverrides.emplace_back(1, 5);
  numbering.nums[0].levelOverrides.emplace_back(3, doc::Level::bullet(3, U'\u25AA'));
  numbering.abstracts[0].levels[2].tab = 40.5f;
  std::string ntext;
  json::compact_numbering(ntext, numbering);
  base::Result<Json> nparsed = base::parse_json(ntext);
  ASSERT_TRUE(nparsed);
  EXPECT_EQ(json::from_value(*nparsed, json::numbering_record()), numbering);

  // No key of a level is required; an empty object gives the default level.
  auto level = json::from_value(Json::object(), json::level_record());
  ASSERT_TRUE(level);
  EXPECT_EQ(*level, doc::Level{});
}

}  // namespace
