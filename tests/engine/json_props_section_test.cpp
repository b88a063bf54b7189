/*
 * Checks that section properties survive the trip to JSON and back, and that bad input is refused
 * with exact messages. The inputs are parsed to a `Json` tree first and then decoded, so the
 * messages here carry no line or column. Output is checked in two forms: the value form, a tree in
 * which NaN and infinity become null, and the pretty-printed text, which replaces them so that it
 * can be read again. One fully populated record feeds the round trips of both forms.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "base/json_text.h"
#include "engine/json/props_section.h"
#include "engine/json/write.h"
#include "json_props_test_util.h"

namespace {

using namespace json_props_test;
using base::Json;
using doc::SectionProps;

// When `text` does not decode, this yields a default record after recording a failure, so a
// comparison with `SectionProps{}` below can hold while the test still fails.
SectionProps decoded(std::string_view text) { return decoded_with<SectionProps>(json::from_value_section_props, text); }

// Gives neighbouring fields of the same type different values (margins 1 to 4, header 5, footer
// 6), so that a reader or writer that swapped two of them would break the round trip.
SectionProps full_section() {
  SectionProps s;
  s.start = doc::SectionStart::OddPage;
  s.pageW = 595.3f;
  s.pageH = 841.9f;
  s.landscape = true;
  s.marginTop = 1;
  s.marginBottom = 2;
  s.marginLeft = 3;
  s.marginRight = 4;
  s.header = 5;
  s.footer = 6;
  s.gutter = 7.5f;
  s.columns = doc::Columns{2, 12, true, {{200, 12}, {300, 0}}};
  s.headers = doc::HeaderSet{3, std::nullopt, 5};
  s.footers = doc::HeaderSet{std::nullopt, 4, std::nullopt};
  s.titlePage = true;
  // Zero is a real start number here; were it treated as unset, the record would come back with an
  // empty optional.
  s.pageNumStart = 0;
  s.pageNumFormat = doc::NumFormat::LowerRoman;
  s.lineNumbers = doc::LineNumbering{5, 10, 18, doc::LineNumberRestart::Continuous};
  s.valign = doc::VAlign::Bottom;
  doc::Borders borders;
  borders.top = doc::Border{doc::BorderStyle::Triple, 1, doc::Rgb{1, 1, 1}, 24};
  s.pageBorders = borders;
  s.rtl = true;
  s.docGrid = doc::DocGrid{doc::DocGridType::LinesAndChars, 15.5f, -0.5f};
  // Builds a chain of three sections: `s` holds change 9, whose old section holds change 1, whose
  // old section is a default one with no change. Reading and writing therefore have to recurse
  // twice.
  SectionProps older;
  older.fmtChange = doc::PropChange<SectionProps>{1, SectionProps{}};
  s.fmtChange = doc::PropChange<SectionProps>{9, older};
  return s;
}

TEST(JsonPropsSection, DecodeMessages) {
  // The 23 fields in their order, and one more.
  const char* long_array = R"(["nextPage", 612, 792, false, 72, 72, 72, 72, 36, 36, 0, {}, {},
                               {}, false, null, "decimal", null, "top", null, false, null, null, 0])";
  // A field that may be empty, such as `pageNumStart`, takes null; plain numbers, booleans,
  // structs and enumerations refuse it. `1.0` is the wrong type for a u32, while `-1` is the right
  // type with a bad value. Lengths are checked both ways: the pair `[300]` is too short for its
  // two places, and the 24 entries of `long_array` are one more than the record's 23.
  check(
      json::from_value_section_props,
      {
          {R"({"landscape": null})", "invalid type: null, expected a boolean"},
          {R"({"pageW": null})", "invalid type: null, expected f32"},
          {R"({"columns": null})", "invalid type: null, expected struct Columns"},
          {R"({"headers": null})", "invalid type: null, expected struct HeaderSet"},
          {R"({"start": null})", "invalid type: null, expected string or map"},
          {R"({"valign": null})", "invalid type: null, expected string or map"},
          {R"({"pageNumFormat": null})", "invalid type: null, expected string or map"},
          {R"({"pageNumStart": null, "lineNumbers": null, "pageBorders": null,
                 "fmtChange": null})",
           "ok"},
          {R"({"pageNumStart": 1.0})", "invalid type: floating point `1.0`, expected u32"},
          {R"({"pageNumStart": -1})", "invalid value: integer `-1`, expected u32"},
          {R"({"columns": {"widths": [[200, 12], [300]]}})",
           "invalid length 1, expected a tuple of size 2"},
          {R"({"columns": {"widths": [[200, 12, 1]]}})",
           "invalid length 3, expected fewer elements in array"},
          {R"({"columns": {"widths": [[200, null]]}})", "invalid type: null, expected f32"},
          {R"({"columns": {"count": null}})", "invalid type: null, expected u32"},
          {R"({"start": "newPage"})",
           "unknown variant `newPage`, expected one of `nextPage`, `continuous`, `evenPage`, "
           "`oddPage`, `nextColumn`"},
          {R"({"lineNumbers": {"restart": "never"}})",
           "unknown variant `never`, expected one of `page`, `section`, `continuous`"},
          {R"({"lineNumbers": {"distance": null}})", "invalid type: null, expected f32"},
          {R"({"valign": "middle"})",
           "unknown variant `middle`, expected one of `top`, `center`, `bottom`"},
          {R"({"pageNumFormat": "roman"})",
           "unknown variant `roman`, expected one of `decimal`, `upperRoman`, `lowerRoman`, "
           "`upperLetter`, `lowerLetter`, `ordinal`, `cardinalText`, `ordinalText`, "
           "`decimalZero`, `bullet`, `none`"},
          {long_array, "invalid length 24, expected fewer elements in array"},
          {R"({"headers": {"default": -3}})", "invalid value: integer `-3`, expected u32"},
          {R"({"fmtChange": {"rev": 4}})", "missing field `old`"},
          {R"({"fmtChange": {"old": {}}})", "missing field `rev`"},
          {R"({"fmtChange": [4]})", "invalid length 1, expected struct PropChange with 2 elements"},
          {R"({"fmtChange": {"rev": 4, "old": {"gutter": "0"}}})",
           "invalid type: string \"0\", expected f32"},
          {"null", "invalid type: null, expected struct SectionProps"},
      });
  // An empty array is enough because a column record has defaults for what is left out; compare
  // `PropChange` below, which has none for `rev` and `old`.
  check(json::from_value_columns,
        {{"[]", "ok"}, {"3", "invalid type: integer `3`, expected struct Columns"}});
  check(json::from_value_header_set,
        {{"[null, 2]", "ok"},
         {"[1, 2, 3, 4]", "invalid length 4, expected fewer elements in array"}});
  check(json::from_value_line_numbering,
        {{"{}", "ok"}, {"\"x\"", "invalid type: string \"x\", expected struct LineNumbering"}});
  check(
      json::from_value_prop_change_section,
      {{"[1, []]", "ok"}, {"[]", "invalid length 0, expected struct PropChange with 2 elements"}});
  check(json::from_value_valign, {{R"({"center": null})", "ok"},
                                  {"1", "invalid type: integer `1`, expected string or map"}});
}

TEST(JsonPropsSection, DecodedValues) {
  // An absent key is the new document's value, not zero.
  const SectionProps letter = decoded("{}");
  EXPECT_EQ(letter, SectionProps{});
  EXPECT_EQ(decoded("[]"), SectionProps{});
  // These literal numbers pin the defaults themselves; the comparison with `SectionProps{}` above
  // would still hold if they changed.
  EXPECT_EQ(letter.pageW, 612.0f);
  EXPECT_EQ(letter.pageH, 792.0f);
  EXPECT_EQ(letter.marginLeft, 72.0f);
  EXPECT_EQ(letter.header, 36.0f);
  EXPECT_EQ(letter.columns.count, 1u);
  EXPECT_EQ(letter.columns.space, 36.0f);
  EXPECT_EQ(letter.pageNumFormat, doc::NumFormat::Decimal);
  EXPECT_FALSE(letter.lineNumbers.has_value() || letter.pageBorders.has_value() ||
               letter.pageNumStart.has_value() || letter.fmtChange.has_value());

  // The unknown key `zoom` is skipped with its nested value. Putting the page size back to 612 by
  // 792 then gives the default record, which shows that nothing else was touched.
  SectionProps a4 = decoded(R"({"pageW": 595.3, "pageH": 841.9, "zoom": {"a": []}})");
  EXPECT_EQ(a4.pageW, 595.3f);
  EXPECT_EQ(a4.pageH, 841.9f);
  a4.pageW = 612;
  a4.pageH = 792;
  EXPECT_EQ(a4, SectionProps{});

  EXPECT_EQ(decoded(R"({"columns": {"count": 2}})").columns, (doc::Columns{2, 36, false, {}}));
  // An empty object makes the optional present with default contents, unlike null, which leaves it
  // empty.
  EXPECT_EQ(decoded(R"({"lineNumbers": {}})").lineNumbers, doc::LineNumbering{});
  EXPECT_EQ(decoded(R"({"valign": {"center": null}})").valign, doc::VAlign::Center);
  EXPECT_EQ(decoded(R"({"pageNumStart": 0})").pageNumStart, 0u);

  // A short array sets the leading fields in order, here `start`, `pageW` and `pageH`, and leaves
  // the rest at their defaults.
  SectionProps continuous = decoded(R"(["continuous", 595, 842])");
  EXPECT_EQ(continuous.start, doc::SectionStart::Continuous);
  EXPECT_EQ(continuous.pageW, 595.0f);
  EXPECT_EQ(continuous.marginTop, 72.0f);

  const doc::HeaderSet headers = decoded(R"({"headers": {"default": 3}})").headers;
  EXPECT_EQ(headers, (doc::HeaderSet{3, std::nullopt, std::nullopt}));
}

TEST(JsonPropsSection, ValueForm) {
  // Empty optionals such as `pageNumStart` are written as null, but `docGrid` and `fmtChange` are
  // left out when empty, so a default section has 21 keys and not 23.
  EXPECT_EQ(json::to_value_section_props(SectionProps{}), parse(R"({
    "start": "nextPage", "pageW": 612.0, "pageH": 792.0, "landscape": false,
    "marginTop": 72.0, "marginBottom": 72.0, "marginLeft": 72.0, "marginRight": 72.0,
    "header": 36.0, "footer": 36.0, "gutter": 0.0,
    "columns": {"count": 1, "space": 36.0, "separator": false, "widths": []},
    "headers": {"default": null, "first": null, "even": null},
    "footers": {"default": null, "first": null, "even": null},
    "titlePage": false, "pageNumStart": null, "pageNumFormat": "decimal", "lineNumbers": null,
    "valign": "top", "pageBorders": null, "rtl": false})"));

  const SectionProps s = full_section();
  Json v = json::to_value_section_props(s);
  EXPECT_EQ(v.size(), 23u);
  EXPECT_EQ(v["docGrid"], parse(R"({"type": "linesAndChars", "linePitch": 15.5, "charSpace": -0.5})"));
  EXPECT_EQ(v["fmtChange"]["old"]["fmtChange"]["rev"], Json(1u));
  EXPECT_FALSE(v["fmtChange"]["old"]["fmtChange"]["old"].contains("fmtChange"));
  EXPECT_EQ(json::from_value_section_props(v), s);
  EXPECT_EQ(json::to_value_columns(s.columns),
            parse(R"({"count": 2, "space": 12.0, "separator": true,
                      "widths": [[200.0, 12.0], [300.0, 0.0]]})"));
  EXPECT_EQ(json::to_value_num_format(doc::NumFormat::CardinalText), Json("cardinalText"));
}

TEST(JsonPropsSection, DocumentTextAlwaysReadsBack) {
  const SectionProps s = full_section();
  base::PrettyWriter w;
  // This goes through the writer and the field record, not through a `Json` tree, so it is a
  // second path that has to stay in step with `from_value_section_props`.
  json::write_pretty(w, s, json::section_props_record());
  EXPECT_EQ(json::from_value_section_props(parse(w.take())), s);

  // Plain numbers refuse null: the reply keeps null, the saved text the default or the
  // clamped value.
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  constexpr float kInf = std::numeric_limits<float>::infinity();
  SectionProps bad;
  bad.pageW = kNaN;
  bad.marginTop = -kInf;
  bad.header = kNaN;
  bad.columns.space = kNaN;
  bad.columns.widths = {{kNaN, kInf}};
  bad.lineNumbers = doc::LineNumbering{};
  bad.lineNumbers->distance = kNaN;
  bad.pageBorders = doc::Borders{};
  bad.pageBorders->left = doc::Border{doc::BorderStyle::Single, kInf, std::nullopt, kNaN};

  Json v = json::to_value_section_props(bad);
  EXPECT_TRUE(v["pageW"].is_null());
  EXPECT_TRUE(v["columns"]["widths"][0][1].is_null());
  // `pageW` is null in the tree and a plain f32 refuses null, so this form cannot be read back
  // once it holds a NaN there.
  EXPECT_FALSE(json::from_value_section_props(v));

  base::PrettyWriter bw;
  json::write_pretty(bw, bad, json::section_props_record());
  const std::string text = bw.take();
  auto back = json::from_value_section_props(parse(text));
  ASSERT_TRUE(back) << back.error().display();
  // The section's own numbers and the column spacing come back as their defaults, 612, 72 and 36.
  // The width pair, the line number distance and the border's numbers come back as 0, even where
  // they were infinite.
  EXPECT_EQ(back->pageW, 612.0f);
  EXPECT_EQ(back->marginTop, 72.0f);
  EXPECT_EQ(back->header, 36.0f);
  EXPECT_EQ(back->columns.space, 36.0f);
  EXPECT_EQ(back->columns.widths,
            (std::vector<std::pair<float, float>>{{0, 0}}));
  EXPECT_EQ(back->lineNumbers->distance, 0.0f);
  EXPECT_EQ(back->pageBorders->left->width, 0.0f);
  EXPECT_EQ(back->pageBorders->left->space, 0.0f);
}

}  // namespace
