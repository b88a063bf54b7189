/*
 * Checks how paragraph properties are read from JSON and written to it, including the exact
 * messages for bad input. Decoding starts from a parsed value, either for the whole record or for
 * a single part such as a tab stop. Encoding produces either a value or, through the record
 * descriptor and a PrettyWriter, indented text, and both are fed back to the same decoder. One
 * sample with every member set serves both round trips. The tests share no mutable state, so their
 * order does not matter.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "base/json_text.h"
#include "engine/json/props_para.h"
#include "engine/json/write.h"
#include "json_props_test_util.h"

namespace {

using namespace json_props_test;
using base::Json;
using doc::ParaProps;

// Returns plain properties instead of a result, so it is meant for text that decodes; failing
// input goes through check() with its message.
ParaProps decoded(std::string_view text) { return decoded_with<ParaProps>(json::from_value_para_props, text); }

// Sets all 30 members, and ValueForm counts on that number. The flags mix true and false, so a
// field that reads or writes its neighbour is likely to show up as a difference.
ParaProps full_para_props() {
  ParaProps p;
  p.style = "Heading1";
  p.align = doc::Align::Distribute;
  p.indentLeft = 36;
  p.indentRight = -4.25f;
  p.indentFirst = -18;
  // 0.1 has no exact binary form, so this value comes back equal only if enough digits are
  // written.
  p.spaceBefore = 0.1f;
  // Large enough to be written with an exponent; DocumentTextRoundTrips looks for it as 1e+13.
  p.spaceAfter = 1e13f;
  p.lineSpacing = doc::LineSpacing::at_least(14);
  p.contextualSpacing = true;
  p.keepNext = false;
  p.keepLines = true;
  p.pageBreakBefore = false;
  p.widowControl = true;
  // The largest value a u8 holds; DecodeMessages shows that 256 is refused.
  p.outlineLevel = 255;
  p.numbering = doc::NumRef{3, 1};
  p.tabs = std::vector<doc::TabStop>{{72, doc::TabAlign::Decimal, doc::TabLeader::MiddleDot},
                                     {144.5f, doc::TabAlign::Clear, doc::TabLeader::None}};
  p.shading = doc::Rgb{10, 20, 30};
  doc::Borders borders;
  // The unset colour here and the black one below must stay apart: one is written as null, the
  // other as a colour.
  borders.bottom = doc::Border{doc::BorderStyle::Single, 0.5f, std::nullopt, 1};
  borders.inside_v = doc::Border{doc::BorderStyle::Wave, 2, doc::Rgb{0, 0, 0}, 0};
  p.borders = borders;
  p.suppressHyphens = true;
  p.suppressLineNumbers = false;
  p.bidi = true;
  // Zero but set, so it has to come back as 0 and not as unset.
  p.dropCap = 0;
  p.kinsoku = false;
  p.wordWrap = true;
  p.overflowPunct = false;
  p.topLinePunct = true;
  p.autoSpaceDE = false;
  p.autoSpaceDN = true;
  p.numChange = doc::NumChange{5, "1."};
  // Nests a change inside a change. The older properties carry their own "fmtChange", so the
  // recursive descriptor is followed down to an empty record. That inner change is filled in
  // before the older properties are handed to p.
  ParaProps older;
  older.align = doc::Align::Center;
  older.fmtChange = doc::PropChange<ParaProps>{1, ParaProps{}};
  p.fmtChange = doc::PropChange<ParaProps>{2, older};
  return p;
}

TEST(JsonPropsPara, DecodeMessages) {
  // Builds an array of 31 nulls. Arrays are read by position and the record has 30 members, so
  // this is exactly one element too many. The first element is added without a comma.
  std::string long_array = "[";
  for (int i = 0; i < 31; ++i) long_array += i == 0 ? "null" : ",null";
  long_array += "]";
  // Each pair holds an input and its expected message, or "ok". A short array is fine for the
  // record itself, whose members may all be missing, but [3] fails for "numbering" because both of
  // its members are required. Too many elements get the "fewer elements" message at every level.
  // Errors inside nested records come back as they are, without the path to the member.
  check(json::from_value_para_props,
        {
            {"{}", "ok"},
            {"[]", "ok"},
            {long_array.c_str(), "invalid length 31, expected fewer elements in array"},
            {"\"left\"", "invalid type: string \"left\", expected struct ParaProps"},
            {R"({"align": "centre"})",
             "unknown variant `centre`, expected one of `left`, `center`, `right`, `justify`, "
             "`distribute`"},
            {R"({"align": {"center": null}})", "ok"},
            {R"({"spaceAfter": true})", "invalid type: boolean `true`, expected f32"},
            {R"({"lineSpacing": {"rule": "exactly"}})", "missing field `value`"},
            {R"({"lineSpacing": {"value": 2}})", "missing field `rule`"},
            {R"({"lineSpacing": {"rule": "double", "value": 2}})",
             "unknown variant `double`, expected one of `multiple`, `atLeast`, `exactly`"},
            {R"({"lineSpacing": {"rule": "exactly", "value": null}})",
             "invalid type: null, expected f32"},
            {R"({"lineSpacing": []})",
             "invalid length 0, expected adjacently tagged enum LineSpacing"},
            {R"({"lineSpacing": ["exactly"]})",
             "invalid length 1, expected adjacently tagged enum LineSpacing"},
            {R"({"lineSpacing": ["exactly", 12, 1]})",
             "invalid length 3, expected fewer elements in array"},
            {R"({"lineSpacing": 1.5})",
             "invalid type: floating point `1.5`, expected adjacently tagged enum LineSpacing"},
            {R"({"tabs": [{"align": "center"}]})", "missing field `pos`"},
            {R"({"tabs": [[]]})", "invalid length 0, expected struct TabStop with 3 elements"},
            {R"({"tabs": [[1, "left", "none", 4]]})",
             "invalid length 4, expected fewer elements in array"},
            {R"({"tabs": [{"pos": 1}, 2]})", "invalid type: integer `2`, expected struct TabStop"},
            {R"({"tabs": [{"pos": 1, "align": null}]})",
             "invalid type: null, expected string or map"},
            {R"({"tabs": [{"pos": 1, "leader": "dots"}]})",
             "unknown variant `dots`, expected one of `none`, `dot`, `hyphen`, `underscore`, "
             "`middleDot`"},
            {R"({"tabs": {"pos": 1}})", "invalid type: map, expected a sequence"},
            {R"({"numbering": {"num": 3}})", "missing field `level`"},
            {R"({"numbering": {"level": 3}})", "missing field `num`"},
            {R"({"numbering": [3]})", "invalid length 1, expected struct NumRef with 2 elements"},
            {R"({"numbering": [3, 1, 0]})", "invalid length 3, expected fewer elements in array"},
            {R"({"numChange": {"original": null}})", "invalid type: null, expected a string"},
            {R"({"numChange": {"original": {"num": 1, "level": 0}}})",
             "invalid type: map, expected a string"},
            {R"({"numChange": {"rev": null}})", "invalid type: null, expected u32"},
            {R"({"numChange": [1, "a", 2]})", "invalid length 3, expected fewer elements in array"},
            {R"({"outlineLevel": 256})", "invalid value: integer `256`, expected u8"},
            {R"({"outlineLevel": -1})", "invalid value: integer `-1`, expected u8"},
            {R"({"dropCap": 2.0})", "invalid type: floating point `2.0`, expected u8"},
            {R"({"borders": {"top": 1}})", "invalid type: integer `1`, expected struct Border"},
            {R"({"borders": [null, null, null, null, null, null, null]})",
             "invalid length 7, expected fewer elements in array"},
            {R"({"fmtChange": {"rev": 1, "old": {"keepNext": 0}}})",
             "invalid type: integer `0`, expected a boolean"},
            {R"({"fmtChange": {"rev": 1}})", "missing field `old`"},
        });
  // Called directly, no optional member surrounds the value, so null is an error. A variant name
  // may also be given as a map with one key, but then its content must be null.
  check(json::from_value_line_spacing,
        {{"null", "invalid type: null, expected adjacently tagged enum LineSpacing"},
         {R"({"rule": {"exactly": null}, "value": 3})", "ok"},
         {R"({"rule": {"exactly": 1}, "value": 3})", "invalid type: integer `1`, expected unit"}});
  // Only the position is required, so [5] is enough. The message for [] still names all 3
  // elements, not the smallest accepted number.
  check(json::from_value_tab_stop,
        {{"[]", "invalid length 0, expected struct TabStop with 3 elements"}, {"[5]", "ok"}});
  // An empty list is valid, while null is not taken as one.
  check(json::from_value_vec_tab_stop,
        {{"[]", "ok"}, {"null", "invalid type: null, expected a sequence"}});
}

TEST(JsonPropsPara, DecodedValues) {
  // An empty object and an empty array both leave every member unset.
  EXPECT_EQ(decoded("{}"), ParaProps{});
  EXPECT_EQ(decoded("[]"), ParaProps{});
  EXPECT_EQ(decoded(R"({"align": {"center": null}})").align, doc::Align::Center);

  // The object and the array spelling must give this same value. In the array the rule comes first
  // and the number second.
  const doc::LineSpacing exactly12 = doc::LineSpacing::exactly(12);
  EXPECT_EQ(decoded(R"({"lineSpacing": {"rule": "exactly", "value": 12}})").lineSpacing, exactly12);
  EXPECT_EQ(decoded(R"({"lineSpacing": ["exactly", 12]})").lineSpacing, exactly12);
  // The keys may come in either order, and the unknown "x" is skipped.
  EXPECT_EQ(decoded(R"({"lineSpacing": {"value": 2, "rule": "multiple", "x": 1}})").lineSpacing,
            doc::LineSpacing::multiple(2));

  // Alignment and leader are absent and fall back to left and none.
  ParaProps tabs = decoded(R"({"tabs": [{"pos": 72}]})");
  ASSERT_TRUE(tabs.tabs.has_value());
  EXPECT_EQ(*tabs.tabs,
            (std::vector<doc::TabStop>{{72, doc::TabAlign::Left, doc::TabLeader::None}}));
  // An empty list is still a set member, which is different from having no "tabs" at all.
  ParaProps empty_tabs = decoded(R"({"tabs": []})");
  ASSERT_TRUE(empty_tabs.tabs.has_value());
  EXPECT_TRUE(empty_tabs.tabs->empty());

  EXPECT_EQ(decoded(R"({"numbering": [3, 1]})").numbering, (doc::NumRef{3, 1}));
  // Both members of a number change have defaults, so {} is accepted, unlike {} for "numbering",
  // whose members are required.
  ParaProps change = decoded(R"({"numChange": {}})");
  ASSERT_TRUE(change.numChange.has_value());
  EXPECT_EQ(*change.numChange, (doc::NumChange{0, ""}));

  ParaProps bottom = decoded(R"({"borders": {"bottom": {"style": "single", "width": 0.5}}})");
  ASSERT_TRUE(bottom.borders.has_value());
  // The missing "color" stays unset and the missing "space" becomes 0.
  EXPECT_EQ(bottom.borders->bottom, (doc::Border{doc::BorderStyle::Single, 0.5f, std::nullopt, 0}));
  EXPECT_FALSE(bottom.borders->top.has_value());
  // "insideV" is no key of a border set: skipped.
  ParaProps inside = decoded(R"({"borders": {"insideV": {"style": "single"}}})");
  ASSERT_TRUE(inside.borders.has_value());
  EXPECT_EQ(*inside.borders, doc::Borders{});

  EXPECT_EQ(decoded(R"({"outlineLevel": 9})").outlineLevel, 9);
  // Whole numbers are accepted for float members, and the keys need not follow the table's order.
  ParaProps hanging = decoded(R"({"indentFirst": -18, "indentLeft": 36})");
  EXPECT_EQ(hanging.indentFirst, -18.0f);
  EXPECT_EQ(hanging.indentLeft, 36.0f);
}

TEST(JsonPropsPara, ValueForm) {
  const ParaProps p = full_para_props();
  Json v = json::to_value_para_props(p);
  // One key for each set member. A property added to the record and to the sample changes this
  // count.
  EXPECT_EQ(v.size(), 30u);
  EXPECT_EQ(json::from_value_para_props(v), p);
  // Unset members are left out altogether, not written as null, so nothing remains but an empty
  // object.
  EXPECT_EQ(json::to_value_para_props(ParaProps{}), Json::object());

  ParaProps tabs;
  tabs.tabs = std::vector<doc::TabStop>{};
  EXPECT_EQ(json::to_value_para_props(tabs), parse(R"({"tabs": []})"));
  // Only the position is given, yet all three keys are written, because a tab stop leaves out none
  // of its defaults.
  tabs.tabs->push_back({72});
  EXPECT_EQ(json::to_value_para_props(tabs),
            parse(R"({"tabs": [{"pos": 72.0, "align": "left", "leader": "none"}]})"));

  doc::Borders bottom;
  bottom.bottom = doc::Border{doc::BorderStyle::Single, 0.5f, std::nullopt, 0};
  // Objects compare by key and not by position, so "bottom" may stand last in the expected text.
  // Sides without a border are written as null.
  EXPECT_EQ(json::to_value_borders(bottom),
            parse(R"({"top": null, "left": null, "right": null, "between": null, "inside_v": null,
                      "bottom": {"style": "single", "width": 0.5, "color": null, "space": 0.0}})"));
  EXPECT_EQ(json::to_value_line_spacing(doc::LineSpacing::exactly(12)),
            parse(R"({"rule": "exactly", "value": 12.0})"));
  EXPECT_EQ(json::to_value_num_ref({3, 1}), parse(R"({"num": 3, "level": 1})"));
  EXPECT_EQ(json::to_value_num_change({0, ""}), parse(R"({"rev": 0, "original": ""})"));
  EXPECT_EQ(json::to_value_tab_leader(doc::TabLeader::MiddleDot), Json("middleDot"));
}

TEST(JsonPropsPara, EffectiveFormatWritesEveryKey) {
  // Starts from empty properties, so these are the resolved defaults, with "style" taken from the
  // argument. Members with no default value stay null, while missing tabs become an empty list.
  // The keys "autoSpaceDe" and "autoSpaceDn" differ in case from those of the property record, so
  // the two sets cannot be swapped.
  EXPECT_EQ(json::to_value_effective_para_format(ParaProps{}.to_effective("Normal")), parse(R"({
    "style": "Normal", "align": "left", "indentLeft": 0.0, "indentRight": 0.0,
    "indentFirst": 0.0, "spaceBefore": 0.0, "spaceAfter": 0.0,
    "lineSpacing": {"rule": "multiple", "value": 1.0}, "contextualSpacing": false,
    "keepNext": false, "keepLines": false, "pageBreakBefore": false, "widowControl": true,
    "outlineLevel": null, "numbering": null, "tabs": [], "shading": null, "borders": null,
    "bidi": false, "dropCap": 0, "suppressHyphens": false, "kinsoku": true, "wordWrap": true,
    "overflowPunct": true, "topLinePunct": false, "autoSpaceDe": true, "autoSpaceDn": true})"));
}

TEST(JsonPropsPara, NonFiniteNumbers) {
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  constexpr float kInf = std::numeric_limits<float>::infinity();
  ParaProps p;
  p.indentLeft = kNaN;  // optional: null everywhere, reads back unset
  p.lineSpacing = doc::LineSpacing::exactly(kNaN);
  p.tabs = std::vector<doc::TabStop>{{-kInf}};
  EXPECT_EQ(json::to_value_para_props(p),
            parse(R"({"indentLeft": null, "lineSpacing": {"rule": "exactly", "value": null},
                      "tabs": [{"pos": null, "align": "left", "leader": "none"}]})"));

  base::PrettyWriter w;
  // The text must remain readable, and a null "value" would be refused with "expected f32". The
  // NaN spacing therefore comes back as 1 and the infinite tab position as 0, while the optional
  // indent comes back unset.
  json::write_pretty(w, p, json::para_props_record());
  auto back = json::from_value_para_props(parse(w.take()));
  // Stops here on failure, since the lines below reach into the result; the message shows the
  // decoder's error.
  ASSERT_TRUE(back) << back.error().display();
  EXPECT_FALSE(back->indentLeft.has_value());
  EXPECT_EQ(back->lineSpacing, doc::LineSpacing::exactly(1));
  ASSERT_TRUE(back->tabs.has_value());
  EXPECT_EQ(back->tabs->at(0).pos, 0.0f);
}

TEST(JsonPropsPara, DocumentTextRoundTrips) {
  const ParaProps p = full_para_props();
  base::PrettyWriter w;
  json::write_pretty(w, p, json::para_props_record());
  // Kept in a string because it is searched, printed on failure and then parsed.
  const std::string text = w.take();
  // Pins the layout: two spaces for each level, members in table order, 1e13 written as 1e+13 and
  // a whole float as 14.0.
  EXPECT_NE(text.find("\"spaceAfter\": 1e+13,\n  \"lineSpacing\": {\n    \"rule\": \"atLeast\",\n"
                      "    \"value\": 14.0\n  },"),
            std::string::npos)
      << text;
  // Reading the text back must restore every member, including 0.1, the nested change and the
  // flags set to false.
  EXPECT_EQ(json::from_value_para_props(parse(text)), p);
}

}  // namespace
