/*
 * Checks character properties in both directions between memory and JSON: decoding with its error
 * messages, the value form, the compact text, the indented document text and the effective format.
 * The record from full_char_props, with every optional field set, drives the round trips, while
 * small literals pin single rules. A field that is unset is left out on writing, and a null member
 * reads back as unset. Border differs: it writes all its fields, and its plain numbers take no
 * null.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "base/json_text.h"
#include "engine/json/compact_text.h"
#include "engine/json/props_char.h"
#include "engine/json/write.h"
#include "json_props_test_util.h"

namespace {

using namespace json_props_test;
using base::Json;
using doc::CharProps;

CharProps decoded(std::string_view text) { return decoded_with<CharProps>(json::from_value_char_props, text); }

// Every field set, with a change whose old record tracks a change of its own.
CharProps full_char_props() {
  // The booleans mix true and false, so a round trip also shows that a set false is kept apart
  // from an unset field.
  CharProps p;
  p.style = "Emphasis";
  p.font = "Aptos";
  p.size = 12.5f;
  p.bold = true;
  p.italic = false;
  p.underline = doc::Underline::DotDotDash;
  p.underlineColor = doc::Rgb{1, 2, 3};
  p.strike = true;
  p.doubleStrike = false;
  p.color = doc::TextColor::of({192, 0, 0});
  p.highlight = doc::Highlight::Gray25;
  p.shading = doc::Rgb{255, 255, 0};
  p.border = doc::Border{doc::BorderStyle::Dashed, 0.5f, doc::Rgb{0, 0, 255}, 4};
  p.vertAlign = doc::VertAlign::Superscript;
  p.caps = true;
  p.smallCaps = false;
  p.hidden = true;
  p.spacing = -1.5f;
  p.scale = 0.1f;  // not exact in binary: the value form widens it, the texts shorten it
  p.position = 3;
  p.kern = 16;
  p.outline = true;
  p.shadow = false;
  p.emboss = true;
  p.engrave = false;
  p.lang = "en-US";
  p.noProof = true;
  p.rtl = false;
  p.cs = true;
  // The quotes inside the name must be escaped when text is written, or the document text would
  // not parse again.
  p.fontCs = "Arial \"Bold\"";
  p.sizeCs = 1e-7f;
  p.boldCs = true;
  p.italicCs = true;
  p.langBidi = "ar-SA";
  p.link = "#bookmark";
  // These two revisions are the ends of the unsigned 32-bit range. Zero must still count as set,
  // and the largest value must not turn negative.
  p.ins = 0;
  p.del = 4294967295u;
  // Builds a chain two changes deep: revision 7 holds older, and older holds revision 1 with an
  // empty record. Writer and reader must both recurse to keep it.
  CharProps older;
  older.bold = false;
  older.fmtChange = doc::PropChange<CharProps>{1, CharProps{}};
  p.fmtChange = doc::PropChange<CharProps>{7, older};
  return p;
}

// ---- Decoding ------------------------------------------------------------------------------

TEST(JsonPropsChar, DecodeMessages) {
  // Builds an array of 39 nulls, one more than the 38 fields of the record. Null is a valid entry
  // for an optional field, so the length is the only thing left to refuse.
  std::string forty = "[";
  for (int i = 0; i < 39; ++i) forty += i == 0 ? "null" : ",null";
  forty += "]";
  // The variants of color are capitalized, Auto and Rgb, while those of underline, highlight,
  // vertAlign and the border style start in lower case; each spelling is refused in the other
  // place. A tracked change needs both rev and old, whether as map or array, but a border may
  // leave out any field. A color triple has exactly three numbers from 0 to 255, so 256 is an
  // invalid value and a fourth entry an invalid length.
  check(
      json::from_value_char_props,
      {
          {"{}", "ok"},
          {"[]", "ok"},
          {forty.c_str(), "invalid length 39, expected fewer elements in array"},
          // A handler whose "props" is absent decodes null.
          {"null", "invalid type: null, expected struct CharProps"},
          {"5", "invalid type: integer `5`, expected struct CharProps"},
          {R"({"color": "Auto"})", "ok"},
          {R"({"color": {"Auto": null}})", "ok"},
          {R"({"color": {"Rgb": [255, 0, 0]}})", "ok"},
          {R"({"color": "auto"})", "unknown variant `auto`, expected `Auto` or `Rgb`"},
          {R"({"color": "FF0000"})", "unknown variant `FF0000`, expected `Auto` or `Rgb`"},
          {R"({"color": "Rgb"})", "invalid type: unit variant, expected newtype variant"},
          {R"({"color": {"Rgb": [255, 0]}})",
           "invalid length 2, expected tuple struct Rgb with 3 elements"},
          {R"({"color": {"Rgb": [256, 0, 0]}})", "invalid value: integer `256`, expected u8"},
          {R"({"color": 1})", "invalid type: integer `1`, expected string or map"},
          {R"({"color": {}})", "invalid value: map, expected map with a single key"},
          {R"({"ins": 3})", "ok"},
          {R"({"ins": 3.0})", "invalid type: floating point `3.0`, expected u32"},
          {R"({"ins": -1})", "invalid value: integer `-1`, expected u32"},
          {R"({"underline": "Single"})",
           "unknown variant `Single`, expected one of `none`, `single`, `words`, `double`, "
           "`thick`, `dotted`, `dash`, `dotDash`, `dotDotDash`, `wave`, `doubleWave`"},
          {R"({"underline": {"single": 1}})", "invalid type: integer `1`, expected unit"},
          {R"({"underline": {"single": null, "double": null}})",
           "invalid value: map, expected map with a single key"},
          {R"({"highlight": "Gray50"})",
           "unknown variant `Gray50`, expected one of `none`, `yellow`, `brightGreen`, "
           "`turquoise`, `pink`, `blue`, `red`, `darkBlue`, `teal`, `green`, `violet`, "
           "`darkRed`, `darkYellow`, `gray50`, `gray25`, `black`, `white`"},
          {R"({"vertAlign": "super"})",
           "unknown variant `super`, expected one of `baseline`, `superscript`, `subscript`"},
          {R"({"caps": 1})", "invalid type: integer `1`, expected a boolean"},
          {R"({"size": "12"})", "invalid type: string \"12\", expected f32"},
          {R"({"font": 12})", "invalid type: integer `12`, expected a string"},
          {R"({"underlineColor": [255, 0, 0, 0]})",
           "invalid length 4, expected fewer elements in array"},
          {R"({"underlineColor": [256, 0, 0]})", "invalid value: integer `256`, expected u8"},
          {R"({"shading": "FF0000"})",
           "invalid type: string \"FF0000\", expected tuple struct Rgb"},
          {R"({"fmtChange": {"rev": 2}})", "missing field `old`"},
          {R"({"fmtChange": {"old": {}}})", "missing field `rev`"},
          {R"({"fmtChange": [2]})", "invalid length 1, expected struct PropChange with 2 elements"},
          {R"({"fmtChange": [2, {"bold": true}]})", "ok"},
          {R"({"fmtChange": [2, {}, 3]})", "invalid length 3, expected fewer elements in array"},
          {R"({"border": {"style": "Dashed"}})",
           "unknown variant `Dashed`, expected one of `none`, `single`, `double`, `dotted`, "
           "`dashed`, `thick`, `triple`, `dotDash`, `wave`"},
          {R"({"border": {"width": null}})", "invalid type: null, expected f32"},
          {R"({"border": ["single", 1, [0, 0, 0], 2, 3]})",
           "invalid length 5, expected fewer elements in array"},
          {R"({"border": "single"})", "invalid type: string \"single\", expected struct Border"},
      });
  // An empty array is a valid border because each of its fields has a default.
  check(json::from_value_border,
        {{"[]", "ok"}, {"true", "invalid type: boolean `true`, expected struct Border"}});
  // The optional form takes null for no color. Any other input must be an array of numbers, as the
  // color has no named keys.
  check(json::from_value_option_rgb, {{"null", "ok"},
                                      {"[1, 2, 3]", "ok"},
                                      {"{}", "invalid type: map, expected tuple struct Rgb"}});
  // This decoder has no unset state to return, so null is an error.
  check(json::from_value_text_color, {{"null", "invalid type: null, expected string or map"},
                                      {"[]", "invalid type: sequence, expected string or map"}});
}

TEST(JsonPropsChar, DecodedValues) {
  EXPECT_EQ(decoded("{}"), CharProps{});
  EXPECT_EQ(decoded("[]"), CharProps{});
  // A null member and an absent one give the same record.
  EXPECT_EQ(decoded(R"({"bold": null, "size": 12})"), decoded(R"({"size": 12})"));
  // The unknown key weight is skipped and does not disturb its neighbor.
  EXPECT_EQ(decoded(R"({"bold": true, "weight": 700})").bold, true);

  // Array entries follow the field order style, font, size. The null leaves style unset, and the
  // fields past the third entry stay unset as well.
  CharProps a = decoded(R"([null, "Arial", 12])");
  EXPECT_FALSE(a.style.has_value());
  EXPECT_EQ(a.font, "Arial");
  EXPECT_EQ(a.size, 12.0f);
  EXPECT_FALSE(a.bold.has_value());

  // "none" is a value of its own, not the unset field.
  EXPECT_EQ(decoded(R"({"highlight": "none"})").highlight, doc::Highlight::None);
  EXPECT_FALSE(decoded("{}").highlight.has_value());

  EXPECT_EQ(decoded(R"({"color": {"Auto": null}})").color, doc::TextColor::automatic());
  EXPECT_EQ(decoded(R"({"color": {"Rgb": [255, 0, 0]}})").color, doc::TextColor::of({255, 0, 0}));
  EXPECT_EQ(decoded(R"({"underline": {"dotted": null}})").underline, doc::Underline::Dotted);

  // In array form the revision comes first and the old properties second.
  CharProps c = decoded(R"({"fmtChange": [2, {"bold": true}]})");
  ASSERT_TRUE(c.fmtChange.has_value());
  EXPECT_EQ(c.fmtChange->rev, 2u);
  EXPECT_EQ(c.fmtChange->old.bold, true);

  // A number beyond the float range reads as an infinity.
  EXPECT_EQ(decoded(R"({"size": 1e39})").size, std::numeric_limits<float>::infinity());

  // Two layers are checked: the decoding succeeds, and the optional change inside it is empty. The
  // first must hold before the second is read.
  auto boxed = json::from_value_option_prop_change_char(Json());
  ASSERT_TRUE(boxed);
  EXPECT_FALSE(boxed->has_value());
}

// ---- Writing -------------------------------------------------------------------------------

TEST(JsonPropsChar, ValueFormRoundTrips) {
  const CharProps p = full_char_props();
  Json v = json::to_value_char_props(p);
  // One key for each field that full_char_props sets. A new field has to be set there and counted
  // here, or the round trip does not cover it.
  EXPECT_EQ(v.size(), 38u);
  EXPECT_EQ(json::from_value_char_props(v), p);
  // The value form holds the float's shortest decimal, which reads back as the same float.
  EXPECT_EQ(v["scale"].get<double>(), 0.1);
  EXPECT_EQ(static_cast<float>(v["scale"].get<double>()), 0.1f);

  EXPECT_EQ(json::to_value_char_props(CharProps{}), Json::object());
  // False is a value of its own and must be written; only an unset field is dropped.
  CharProps off;
  off.bold = false;
  EXPECT_EQ(json::to_value_char_props(off), parse(R"({"bold": false})"));
}

TEST(JsonPropsChar, ValueFormShapes) {
  CharProps p;
  p.font = "Aptos";
  p.size = 12;
  p.bold = true;
  p.color = doc::TextColor::of({192, 0, 0});
  p.highlight = doc::Highlight::Yellow;
  p.fmtChange = doc::PropChange<CharProps>{3, CharProps{}};
  Json v = json::to_value_char_props(p);
  EXPECT_EQ(v, parse(R"({"font": "Aptos", "size": 12.0, "bold": true, "color": {"Rgb": [192, 0, 0]},
                         "highlight": "yellow", "fmtChange": {"rev": 3, "old": {}}})"));
  EXPECT_TRUE(v["fmtChange"]["rev"].is_number_unsigned());
  // The size was assigned from the integer 12 but has to be stored as a floating-point number.
  EXPECT_TRUE(v["size"].is_number_float());
  // Joins the keys in iteration order. They come out sorted by name, not in field order or in the
  // order of the assignments above.
  std::string keys;
  for (auto& [k, _] : v.items()) keys += k + " ";
  EXPECT_EQ(keys, "bold color fmtChange font highlight size ");

  auto border = json::from_value_border(parse(R"({"style": "single"})"));
  ASSERT_TRUE(border);
  // Only the style was given, yet all four keys are written, with null for the missing color and
  // 0.0 for the numbers.
  EXPECT_EQ(json::to_value_border(*border),
            parse(R"({"style": "single", "width": 0.0, "color": null, "space": 0.0})"));
  // Without data the variant is a bare string, whereas a fixed color is the one-key map seen
  // above.
  EXPECT_EQ(json::to_value_text_color(doc::TextColor::automatic()), Json("Auto"));
  EXPECT_EQ(json::to_value_highlight(doc::Highlight::Gray50), Json("gray50"));
  EXPECT_EQ(json::to_value_rgb({1, 2, 3}), parse("[1, 2, 3]"));
}

TEST(JsonPropsChar, EffectiveFormatWritesEveryKey) {
  // An empty record resolves to concrete defaults, such as size 11.0 and scale 100.0. Properties
  // without a value are written as null here instead of being left out, so a reader finds the same
  // keys for every format.
  EXPECT_EQ(json::to_value_effective_char_format(CharProps{}.to_effective()), parse(R"({
    "font": "Aptos", "size": 11.0, "bold": false, "italic": false, "underline": "none",
    "underlineColor": null, "strike": false, "doubleStrike": false, "color": "Auto",
    "highlight": null, "shading": null, "border": null, "vertAlign": "baseline", "caps": false,
    "smallCaps": false, "hidden": false, "spacing": 0.0, "scale": 100.0, "position": 0.0,
    "outline": false, "shadow": false, "emboss": false, "engrave": false, "link": null,
    "ins": null, "del": null, "fmt": null, "noProof": false, "lang": null, "rtl": false,
    "cs": false, "fontCs": "Aptos", "sizeCs": 11.0, "boldCs": false, "italicCs": false})"));
  CharProps p;
  p.highlight = doc::Highlight::Yellow;
  p.fmtChange = doc::PropChange<CharProps>{6, CharProps{}};
  Json v = json::to_value_effective_char_format(p.to_effective());
  // The effective format gives the highlight as a color triple, not as the name "yellow" that the
  // value form uses.
  EXPECT_EQ(v["highlight"], parse("[255, 255, 0]"));
  // Only the revision number of the tracked change is carried over, under the key fmt; the old
  // properties are not part of it.
  EXPECT_EQ(v["fmt"], Json(6u));
}

TEST(JsonPropsChar, NonFiniteNumbers) {
  // In character properties a non-finite number is null in every form and reads back unset.
  CharProps p;
  // A NaN is not equal even to itself, so the checks below compare JSON and text and not two
  // property records.
  p.size = std::numeric_limits<float>::quiet_NaN();
  p.kern = -std::numeric_limits<float>::infinity();
  // The fields are set, so their keys stay, although the numbers cannot be expressed in JSON.
  // Reading the nulls back loses that difference, as the last check of this block shows.
  EXPECT_EQ(json::to_value_char_props(p), parse(R"({"size": null, "kern": null})"));
  std::string compact;
  json::compact_char_props(compact, p);
  EXPECT_EQ(compact, R"({"size":null,"kern":null})");
  base::PrettyWriter w;
  json::write_pretty(w, p, json::char_props_record());
  EXPECT_EQ(w.take(), "{\n  \"size\": null,\n  \"kern\": null\n}");
  EXPECT_EQ(decoded(R"({"size": null, "kern": null})"), CharProps{});

  // The plain numbers of a border refuse null: replies keep null, the document text writes
  // the default for a NaN or an infinity, and reads back.
  doc::Border b{doc::BorderStyle::Single, std::numeric_limits<float>::quiet_NaN(), std::nullopt,
                std::numeric_limits<float>::infinity()};
  EXPECT_EQ(json::to_value_border(b),
            parse(R"({"style": "single", "width": null, "color": null, "space": null})"));
  // The same border gives 0.0 here where the value form gave null. A null width would make the
  // read below fail.
  base::PrettyWriter bw;
  json::write_pretty(bw, b, json::border_record());
  const std::string text = bw.take();
  EXPECT_EQ(text,
            "{\n  \"style\": \"single\",\n  \"width\": 0.0,\n  \"color\": null,\n"
            "  \"space\": 0.0\n}");
  auto back = json::from_value_border(parse(text));
  ASSERT_TRUE(back) << back.error().display();
  EXPECT_EQ(back->width, 0.0f);
  EXPECT_EQ(back->space, 0.0f);
}

TEST(JsonPropsChar, DocumentTextRoundTrips) {
  const CharProps p = full_char_props();
  base::PrettyWriter w;
  json::write_pretty(w, p, json::char_props_record());
  const std::string text = w.take();
  // The document text keeps the field order style, font, size, unlike the sorted keys of the value
  // form.
  EXPECT_TRUE(
      text.starts_with("{\n  \"style\": \"Emphasis\",\n  \"font\": \"Aptos\",\n  \"size\": 12.5,"))
      << text;
  // Arrays are broken up too, with one element on each line and two more spaces for each level of
  // nesting.
  EXPECT_NE(text.find("\"color\": {\n    \"Rgb\": [\n      192,\n      0,\n      0\n    ]\n  },"),
            std::string::npos)
      << text;
  // Equality covers the nested changes, the escaped font name and the tiny sizeCs of 1e-7 as well.
  EXPECT_EQ(json::from_value_char_props(parse(text)), p);
}

}  // namespace
