/*
 * Decodes JSON into small test structs through declarative descriptors (scalar kinds,
 * enumerations, tagged choices and records) and checks both the values produced and the exact
 * error texts. Descriptors are function-local statics that refer to one another through accessor
 * functions, so records can nest and even recurse. Most tests parse a text, run it through
 * json::from_value and compare either fields or the string that outcome() reduces the result to. A
 * second input, ContentSource, walks a hand-built tree with repeated keys and its own
 * surplus-element wording, and runs the same descriptors through json::decode to show which
 * behaviour belongs to the descriptors and which to the source.
 */
#include "engine/json/decode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/json_parse.h"
#include "engine/json/write.h"

namespace decode_test {

// The fixed underlying type makes every value up to 255 representable, so a test can cast 7 to
// Line and check what is written for a value without a name.
enum class Line : std::uint8_t { None, Single, Double, Dotted };
enum class Rule : std::uint8_t { Multiple, AtLeast, Exactly };

}  // namespace decode_test

template <>
struct doc::EnumNames<decode_test::Line> {
  // The position of a name is the numeric value of its enumerator: index 3, "dotted", stands for
  // Line::Dotted. Reordering either list without the other changes what is read and written.
  static constexpr std::array<std::string_view, 4> names{"none", "single", "double", "dotted"};
};

namespace decode_test {
namespace {

using base::Json;
using json::Presence;
// Used for fields that may be absent or null in the object form and may be cut off the end of the
// array form; in each case the member stays unset.
constexpr Presence kOD = Presence::OptionalDefaulted;

// ---- Test records mirroring the model's shapes ---------------------------------------------

struct Story {
  bool is_part = false;
  std::uint32_t part = 0;
  friend bool operator==(const Story&, const Story&) = default;
};

// "body" is a plain variant with a ready value, while "part" names a payload kind and a function
// that builds the result from it: {"part": 7} yields Story{true, 7}. The static local is built on
// first call, and records take the function itself, not the object.
const json::Enum<Story>& story_enum() {
  static const json::Enum<Story> e{
      {"body", Story{}},
      {"part", json::u32, [](std::uint32_t id) { return Story{true, id}; }},
  };
  return e;
}

struct Pos {
  Story story;
  std::vector<std::uint32_t> path;
  std::size_t off = 0;
};

// The order of the fields matters twice: it gives the positions of the array form, as in [story,
// path, off], and it decides which missing field is reported first. No presence is given here, so
// all three fields are required.
const json::Record<Pos>& pos_record() {
  static const json::Record<Pos> r{"Pos",
                                   {
                                       {"story", &Pos::story, json::enumeration(story_enum)},
                                       {"path", &Pos::path, json::list(json::u32)},
                                       {"off", &Pos::off, json::usize},
                                   }};
  return r;
}

struct Spacing {
  Rule rule = Rule::Multiple;
  float value = 1;
  friend bool operator==(const Spacing&, const Spacing&) = default;
};

// The arguments after the name are the key of the tag and the key of the content. The tag picks
// the variant, whose kind then decodes the content: {"rule": "exactly", "value": 12} becomes
// Spacing{Rule::Exactly, 12}. All three variants take an f32, so the rule set by the lambda is
// what tells the results apart.
const json::Choice<Spacing>& spacing_choice() {
  static const json::Choice<Spacing> c{
      "LineSpacing",
      "rule",
      "value",
      {
          {"multiple", json::f32, [](float v) { return Spacing{Rule::Multiple, v}; }},
          {"atLeast", json::f32, [](float v) { return Spacing{Rule::AtLeast, v}; }},
          {"exactly", json::f32, [](float v) { return Spacing{Rule::Exactly, v}; }},
      }};
  return c;
}

// Props holds this in a further optional, so there are two empty states: no color given at all,
// and a color given as "Auto", which is a Color whose rgb is empty.
struct Color {
  std::optional<doc::Rgb> rgb;  // none: automatic
  friend bool operator==(const Color&, const Color&) = default;
};

const json::Enum<Color>& color_enum() {
  static const json::Enum<Color> e{
      {"Auto", Color{}},
      {"Rgb", json::rgb, [](doc::Rgb c) { return Color{c}; }},
  };
  return e;
}

// Props and Change contain each other, so one has to be declared first. Props can hold the
// incomplete type because it keeps it in a box and not as a direct member.
struct Change;

// Like the character properties: every field optional and defaulted, a tracked change of
// itself behind a box.
struct Props {
  std::optional<bool> bold;
  std::optional<float> size;
  std::optional<std::uint8_t> level;
  std::optional<std::string> font;
  std::optional<Line> underline;
  std::optional<doc::Rgb> shading;
  std::optional<Color> color;
  std::optional<Spacing> spacing;
  std::optional<std::vector<bool>> flags;
  std::optional<float> scale_factor;  // given in percent
  doc::Box<Change> change;
};

struct Change {
  std::uint32_t rev = 0;
  Props old;
};

// Declared ahead because props_record() names it while its own definition names props_record().
// Passing functions lets the two descriptors refer to each other without either static needing the
// other to be finished during its construction.
const json::Record<Change>& change_record();

// The order of the entries is the array form's order: [true, null, 3] sets bold, skips size and
// sets level to 3. Moving an entry changes the meaning of arrays but not of objects.
const json::Record<Props>& props_record() {
  static const json::Record<Props> r{
      "CharProps",
      {
          {"bold", &Props::bold, json::boolean, kOD},
          {"size", &Props::size, json::f32, kOD},
          {"level", &Props::level, json::u8, kOD},
          {"font", &Props::font, json::text, kOD},
          {"underline", &Props::underline, json::named<Line>(), kOD},
          {"shading", &Props::shading, json::rgb, kOD},
          {"color", &Props::color, json::enumeration(color_enum), kOD},
          {"spacing", &Props::spacing, json::choice(spacing_choice), kOD},
          {"flags", &Props::flags, json::list(json::boolean), kOD},
          {"scale", json::optional(json::f32),
           [](Props& p, std::optional<float>&& pct) {
             // The value is stored as a fraction, so 150 becomes 1.5. This field uses a function
             // in place of a member pointer because of that conversion, and its kind is optional
             // so that null arrives here as an empty value and leaves scale_factor unset.
             if (pct) p.scale_factor = *pct / 100;
           },
           kOD},
          {"fmtChange", &Props::change, json::record(change_record), kOD},
      }};
  return r;
}

const json::Record<Change>& change_record() {
  static const json::Record<Change> r{"PropChange",
                                      {
                                          {"rev", &Change::rev, json::u32},
                                          {"old", &Change::old, json::record(props_record)},
                                      }};
  return r;
}

// Like the section properties: every field has a default.
struct Page {
  // The member initializers are the defaults the tests expect: a key left out of the input leaves
  // 612 by 792 in place.
  float pageW = 612;
  float pageH = 792;
  bool landscape = false;
  std::optional<std::uint32_t> pageNumStart;
};

const json::Record<Page>& page_record() {
  // Defaulted lets a key be absent but still sends a null to the field's kind, which refuses it.
  // pageNumStart also accepts null because it is optional as well as defaulted.
  static const json::Record<Page> r{"SectionProps",
                                    {
                                        {"pageW", &Page::pageW, json::f32, Presence::Defaulted},
                                        {"pageH", &Page::pageH, json::f32, Presence::Defaulted},
                                        {"landscape", &Page::landscape, json::boolean,
                                         Presence::Defaulted},
                                        {"pageNumStart", &Page::pageNumStart, json::u32, kOD},
                                    }};
  return r;
}

// A defaulted field before a required one, and an optional field without a default.
struct Table {
  float width = 0;
  std::vector<float> grid;
  std::optional<std::string> note;
};

const json::Record<Table>& table_record() {
  // The three presences differ most in the array form. width may be missing only if nothing after
  // it is required, grid must be there, and note may be null or an absent key, yet an array still
  // has to carry an element for it.
  static const json::Record<Table> r{"Table",
                                     {
                                         {"width", &Table::width, json::f32, Presence::Defaulted},
                                         {"grid", &Table::grid, json::list(json::f32)},
                                         {"note", &Table::note, json::text, Presence::Optional},
                                     }};
  return r;
}

struct MathPos {
  std::vector<std::pair<std::size_t, std::size_t>> path;
  std::size_t off = 0;
  std::array<float, 4> margins{};
};

const json::Record<MathPos>& math_pos_record() {
  // Covers the two fixed-size kinds: a pair built from one element kind, so [1, 2] becomes {1, 2},
  // and an array whose length of 4 is part of the type.
  static const json::Record<MathPos> r{
      "MathPos",
      {
          {"path", &MathPos::path, json::list(json::pair(json::usize)), Presence::Defaulted},
          {"off", &MathPos::off, json::usize, Presence::Defaulted},
          {"margins", &MathPos::margins, json::array<4>(json::f32), Presence::Defaulted},
      }};
  return r;
}

struct One {
  std::uint32_t id = 0;
};

const json::Record<One>& one_record() {
  // A single required field, which gives the error texts their singular form, "1 element".
  static const json::Record<One> r{"One", {{"id", &One::id, json::u32}}};
  return r;
}

// ---- Helpers -------------------------------------------------------------------------------

Json parse(std::string_view text) {
  // A text that does not parse is recorded as a failure but does not stop the test; the caller
  // goes on with a default-constructed value, so later expectations may fail as a consequence.
  base::Result<Json> v = base::parse_json(text);
  EXPECT_TRUE(v.has_value()) << text;
  return v ? *v : Json();
}

// The decode's display text, or "ok".
template <json::Kind K>
std::string outcome(std::string_view text, const K& kind) {
  // The decoded value is dropped. Tests that care about the contents call json::from_value
  // themselves; this form serves the tables that compare messages.
  auto r = json::from_value(parse(text), kind);
  return r ? std::string("ok") : r.error().display();
}

struct Case {
  const char* json;
  const char* expect;  // "ok" or the message
};

template <json::Kind K>
void check_cases(const K& kind, std::initializer_list<Case> cases) {
  // EXPECT rather than ASSERT lets the remaining cases run after a mismatch, and the streamed
  // input identifies which case failed. The comparison is by text, as outcome() returns a
  // std::string.
  for (const Case& c : cases) EXPECT_EQ(outcome(c.json, kind), c.expect) << c.json;
}

// ---- Records -------------------------------------------------------------------------------

TEST(JsonDecode, PosReadsObjectAndArrayForms) {
  auto p = json::from_value(parse(R"({"story": {"part": 7}, "path": [0, 4], "off": 5})"),
                            pos_record());
  ASSERT_TRUE(p) << p.error().display();
  EXPECT_EQ(p->story, (Story{true, 7}));
  EXPECT_EQ(p->path, (std::vector<std::uint32_t>{0, 4}));
  EXPECT_EQ(p->off, 5u);

  // The same record read by position. {"body": null} is the long spelling of the plain variant
  // "body", and it must give the same value.
  auto a = json::from_value(parse(R"([{"body": null}, [2], 3])"), pos_record());
  ASSERT_TRUE(a) << a.error().display();
  EXPECT_EQ(a->story, Story{});
  EXPECT_EQ(a->path, (std::vector<std::uint32_t>{2}));
  EXPECT_EQ(a->off, 3u);
}

TEST(JsonDecode, PosMessages) {
  // Several rules are fixed here. 3.0 is refused for an integer kind although it has no fraction.
  // With both story and path absent, the first in field order is named. Unknown keys such as
  // "zoom" are skipped along with their nested contents. A short array reports the position where
  // an element was missing, so two elements give "invalid length 2", whereas a surplus reports the
  // full count, 4 for a record of three.
  check_cases(
      pos_record(),
      {
          {R"({"story": "body", "path": [0], "off": 3.0})",
           "invalid type: floating point `3.0`, expected usize"},
          {R"({"story": "body", "path": [0], "off": 3})", "ok"},
          // Values are examined before absences: "off" is met while "story" is missing.
          {R"({"path": [0], "off": true})", "invalid type: boolean `true`, expected usize"},
          {R"({"path": [0], "off": 1})", "missing field `story`"},
          {R"({"off": 1})", "missing field `story`"},
          {R"({"story": "body", "path": [0]})", "missing field `off`"},
          {R"({"story": "body", "path": [0], "off": 0, "zoom": {"a": []}})", "ok"},
          {"[]", "invalid length 0, expected struct Pos with 3 elements"},
          {R"(["body", [0]])", "invalid length 2, expected struct Pos with 3 elements"},
          {R"(["body", [0], 1, 2])", "invalid length 4, expected fewer elements in array"},
          {"null", "invalid type: null, expected struct Pos"},
          {R"("pos")", "invalid type: string \"pos\", expected struct Pos"},
          {R"({"story": "part", "path": [0], "off": 0})",
           "invalid type: unit variant, expected newtype variant"},
          {R"({"story": "Body", "path": [0], "off": 0})",
           "unknown variant `Body`, expected `body` or `part`"},
          {R"({"story": {"part": -1}, "path": [0], "off": 0})",
           "invalid value: integer `-1`, expected u32"},
          {R"({"story": {"part": 1, "body": null}, "path": [0], "off": 0})",
           "invalid value: map, expected map with a single key"},
          {R"({"story": 5, "path": [0], "off": 0})",
           "invalid type: integer `5`, expected string or map"},
          {R"({"story": "body", "path": [0.0], "off": 0})",
           "invalid type: floating point `0.0`, expected u32"},
          {R"({"story": "body", "path": {}, "off": 0})",
           "invalid type: map, expected a sequence"},
          {R"({"story": "body", "path": [0, "1"], "off": 0})",
           "invalid type: string \"1\", expected u32"},
      });
}

TEST(JsonDecode, OptionalRecordFields) {
  // An empty object and an empty array both succeed, since no field of this record is required.
  auto empty = json::from_value(parse("{}"), props_record());
  ASSERT_TRUE(empty);
  EXPECT_FALSE(empty->bold || empty->size || empty->font || empty->underline || empty->flags);
  EXPECT_FALSE(empty->change.has_value());
  auto empty_array = json::from_value(parse("[]"), props_record());
  ASSERT_TRUE(empty_array);
  EXPECT_FALSE(empty_array->bold.has_value());

  // Gives a value for every field except bold, which is null and must end up exactly as if its key
  // were absent.
  auto p = json::from_value(
      parse(R"({"bold": null, "size": 12, "level": 255, "font": "Aptos", "underline": "single",
                "shading": [1, 2, 3], "color": {"Rgb": [4, 5, 6]}, "flags": [true, false],
                "spacing": {"rule": "exactly", "value": 12}, "scale": 150,
                "fmtChange": {"rev": 2, "old": {"bold": true}}})"),
      props_record());
  ASSERT_TRUE(p) << p.error().display();
  EXPECT_FALSE(p->bold.has_value());
  EXPECT_EQ(p->size, 12.0f);
  EXPECT_EQ(p->level, 255);
  EXPECT_EQ(p->font, "Aptos");
  EXPECT_EQ(p->underline, Line::Single);
  EXPECT_EQ(p->shading, (doc::Rgb{1, 2, 3}));
  EXPECT_EQ(p->color, (Color{doc::Rgb{4, 5, 6}}));
  EXPECT_EQ(p->flags, (std::vector<bool>{true, false}));
  EXPECT_EQ(p->spacing, (Spacing{Rule::Exactly, 12}));
  EXPECT_EQ(p->scale_factor, 1.5f);
  // Asserted before the dereferences below, which need the box to hold a value.
  ASSERT_TRUE(p->change.has_value());
  EXPECT_EQ(p->change->rev, 2u);
  EXPECT_EQ(p->change->old.bold, true);

  // Array form: by position, null leaving a field unset, a short array the rest unset.
  auto a = json::from_value(parse(R"([true, null, 3])"), props_record());
  ASSERT_TRUE(a);
  EXPECT_EQ(a->bold, true);
  EXPECT_FALSE(a->size.has_value());
  EXPECT_EQ(a->level, 3);
  EXPECT_FALSE(a->font.has_value());
}

TEST(JsonDecode, OptionalRecordMessages) {
  // An error from a nested value comes up unchanged, with no path added: a bad bold two tracked
  // changes deep reads the same as one at the top. Ranges are checked apart from types, so 256 for
  // a u8 is an "invalid value", while true for an f32 is an "invalid type".
  check_cases(
      props_record(),
      {
          {R"({"bold": 1})", "invalid type: integer `1`, expected a boolean"},
          // Messages never name the field.
          {R"({"size": true})", "invalid type: boolean `true`, expected f32"},
          {R"({"level": 256})", "invalid value: integer `256`, expected u8"},
          {R"({"font": 5})", "invalid type: integer `5`, expected a string"},
          {R"({"shading": [1, 2]})", "invalid length 2, expected tuple struct Rgb with 3 elements"},
          {R"({"shading": [1, 2, 3, 4]})", "invalid length 4, expected fewer elements in array"},
          {R"({"shading": {"r": 1, "g": 2, "b": 3}})",
           "invalid type: map, expected tuple struct Rgb"},
          {R"({"shading": [1, 2, 300]})", "invalid value: integer `300`, expected u8"},
          {R"({"color": "Rgb"})", "invalid type: unit variant, expected newtype variant"},
          {R"({"color": {"Auto": [1]}})", "invalid type: sequence, expected unit"},
          {R"({"flags": [true, 0]})", "invalid type: integer `0`, expected a boolean"},
          {R"({"fmtChange": {"old": {}}})", "missing field `rev`"},
          {R"({"fmtChange": {"rev": 1, "old": {"fmtChange": {"rev": 2, "old": {"bold": 2}}}}})",
           "invalid type: integer `2`, expected a boolean"},
          {R"({"fmtChange": 3})", "invalid type: integer `3`, expected struct PropChange"},
          {R"({"scale": "x"})", "invalid type: string \"x\", expected f32"},
          {R"({"fmtChange": null, "scale": null})", "ok"},
          // A handler whose record key is absent decodes null.
          {"null", "invalid type: null, expected struct CharProps"},
          {"true", "invalid type: boolean `true`, expected struct CharProps"},
      });
}

TEST(JsonDecode, DefaultedFields) {
  // pageW is overwritten, the unknown "zoom" is skipped, and the remaining members keep their
  // defaults.
  auto s = json::from_value(parse(R"({"pageW": 500, "zoom": {"a": []}})"), page_record());
  ASSERT_TRUE(s);
  EXPECT_EQ(s->pageW, 500.0f);
  EXPECT_EQ(s->pageH, 792.0f);
  EXPECT_FALSE(s->landscape);
  EXPECT_FALSE(s->pageNumStart.has_value());

  // Both empty forms must yield the full set of defaults; the array form reaches them by running
  // out of elements at position 0.
  for (const char* text : {"{}", "[]"}) {
    auto d = json::from_value(parse(text), page_record());
    ASSERT_TRUE(d) << text;
    EXPECT_EQ(d->pageW, 612.0f) << text;
    EXPECT_EQ(d->pageH, 792.0f) << text;
  }
  auto a = json::from_value(parse("[500]"), page_record());
  ASSERT_TRUE(a);
  EXPECT_EQ(a->pageW, 500.0f);
  EXPECT_EQ(a->pageH, 792.0f);

  // The last case has five elements for four fields, so the message counts 5.
  check_cases(page_record(),
              {
                  // A defaulted field that is not optional refuses null.
                  {R"({"pageW": null})", "invalid type: null, expected f32"},
                  {R"({"pageNumStart": null})", "ok"},
                  {R"([1, 2, false, 3, 4])", "invalid length 5, expected fewer elements in array"},
              });
}

TEST(JsonDecode, ShortArraysCountFieldPositions) {
  // The length in the message is the position of the first field that could not be filled, not the
  // number of elements present. For "[]", width at position 0 falls back to its default and grid
  // at position 1 cannot, hence "invalid length 1". For "[0, [1]]" it is note at position 2.
  check_cases(table_record(),
              {
                  // The first field without a default is at position 1.
                  {"[]", "invalid length 1, expected struct Table with 3 elements"},
                  // An optional field without a default still needs its element.
                  {"[0, [1]]", "invalid length 2, expected struct Table with 3 elements"},
                  {"[0, [1], null]", "ok"},
                  {R"({"grid": [1]})", "ok"},
                  {"{}", "missing field `grid`"},
                  {R"({"grid": [1], "note": null})", "ok"},
              });
  // With no defaulted field in front, the reported position and the real length agree at 0.
  check_cases(one_record(), {{"[]", "invalid length 0, expected struct One with 1 element"}});
}

TEST(JsonDecode, PairsAndFixedArrays) {
  auto m = json::from_value(parse(R"({"path": [[1, 2], [3, 0]], "off": 4})"), math_pos_record());
  ASSERT_TRUE(m);
  EXPECT_EQ(m->path, (std::vector<std::pair<std::size_t, std::size_t>>{{1, 2}, {3, 0}}));
  EXPECT_EQ(m->off, 4u);
  auto start = json::from_value(parse("{}"), math_pos_record());
  ASSERT_TRUE(start);
  EXPECT_TRUE(start->path.empty());

  // Too few elements and too many are worded differently: [1] is measured against "a tuple of size
  // 2", while [1, 2, 3] is told to have fewer elements. A value of the wrong type names the
  // expected shape as well.
  check_cases(math_pos_record(),
              {
                  {R"({"path": [[1]]})", "invalid length 1, expected a tuple of size 2"},
                  {R"({"path": [[1, 2, 3]]})",
                   "invalid length 3, expected fewer elements in array"},
                  {R"({"path": [3]})", "invalid type: integer `3`, expected a tuple of size 2"},
                  {R"({"path": null})", "invalid type: null, expected a sequence"},
                  {R"({"margins": [1, 2]})", "invalid length 2, expected an array of length 4"},
                  {R"({"margins": [1, 2, 3, 4]})", "ok"},
              });
}

// ---- Enumerations and choices ---------------------------------------------------------------

TEST(JsonDecode, EnumerationForms) {
  const auto line = json::named<Line>();
  EXPECT_EQ(json::from_value(parse(R"("single")"), line), Line::Single);
  // A plain variant can be written as a bare string or as a map with that one key and null. The
  // cases below show that the map must have exactly one key and that its value must be null, not
  // an empty object.
  EXPECT_EQ(json::from_value(parse(R"({"single": null})"), line), Line::Single);
  check_cases(line,
              {
                  {"{}", "invalid value: map, expected map with a single key"},
                  {R"({"single": null, "double": null})",
                   "invalid value: map, expected map with a single key"},
                  {R"({"single": 1})", "invalid type: integer `1`, expected unit"},
                  {R"({"single": {}})", "invalid type: map, expected unit"},
                  {"5", "invalid type: integer `5`, expected string or map"},
                  {"null", "invalid type: null, expected string or map"},
                  {"[]", "invalid type: sequence, expected string or map"},
                  {R"("Single")", "unknown variant `Single`, expected one of `none`, "
                                  "`single`, `double`, `dotted`"},
                  {R"({"wavy": null})",
                   "unknown variant `wavy`, expected one of `none`, `single`, `double`, `dotted`"},
              });

  // The list of expected names changes with its length: one name stands alone, two are joined by
  // "or" (as with Story), three or more follow "one of", and an enumeration without variants says
  // so.
  const json::Enum<int> one{{"only", 1}};
  EXPECT_EQ(outcome(R"("x")", one), "unknown variant `x`, expected `only`");
  const json::Enum<int> none(std::vector<json::Variant<int>>{});
  EXPECT_EQ(outcome(R"("x")", none), "unknown variant `x`, there are no variants");
}

TEST(JsonDecode, NamedEnumerationWritesItsNames) {
  const auto line = json::named<Line>();
  EXPECT_EQ(json::to_value(Line::Dotted, line), Json("dotted"));
  std::string text;
  json::write_compact(text, Line::None, line);
  EXPECT_EQ(text, R"("none")");
  // A value past the names has no variant.
  EXPECT_EQ(json::to_value(static_cast<Line>(7), line), Json(nullptr));
}

// A record keeps its own copies of keys and field actions: the texts and fields it was made
// from may be gone when it reads and writes.
TEST(JsonDecode, RecordOutlivesWhatItWasMadeFrom) {
  struct Pair {
    std::uint32_t first = 0;
    std::optional<std::string> second;
  };
  // The key strings, and the initializer list with its fields, are gone once this lambda returns.
  // Only the record survives, so any view it kept into them would dangle in the checks below.
  const auto make = [] {
    // Joined at run time so that the key is not a literal, whose storage would last for the whole
    // program and hide a record that merely points at it.
    std::string first = std::string("fir") + "st-key-longer-than-a-short-string";
    std::string second = std::string("sec") + "ond-key-longer-than-a-short-string";
    return std::make_unique<json::Record<Pair>>(
        "Pair", std::initializer_list<json::Field<Pair>>{
                    {first, &Pair::first, json::u32},
                    {second, &Pair::second, json::text, kOD, json::kUnset},
                });
  };
  const std::unique_ptr<json::Record<Pair>> r = make();
  // Looks a field up in both directions: key(1) gives the text of the second field, and field_id()
  // turns the first key back into index 0.
  EXPECT_EQ(r->key(1), "second-key-longer-than-a-short-string");
  EXPECT_EQ(r->field_id("first-key-longer-than-a-short-string"), 0u);
  const json::Result<Pair> p = json::from_value(
      parse(R"({"first-key-longer-than-a-short-string": 7,
                "second-key-longer-than-a-short-string": "x"})"),
      *r);
  ASSERT_TRUE(p.has_value());
  EXPECT_EQ(p->first, 7u);
  EXPECT_EQ(p->second, "x");
  // Writing uses the stored keys too. The unset second member produces no entry at all, not a null
  // one.
  EXPECT_EQ(json::to_value(Pair{3, std::nullopt}, *r),
            parse(R"({"first-key-longer-than-a-short-string": 3})"));
}

TEST(JsonDecode, AdjacentlyTaggedChoice) {
  const auto spacing = json::choice(spacing_choice);
  // The object and array forms are equivalent; in the array the tag comes first and the content
  // second.
  EXPECT_EQ(json::from_value(parse(R"({"rule": "exactly", "value": 12})"), spacing),
            (Spacing{Rule::Exactly, 12}));
  EXPECT_EQ(json::from_value(parse(R"(["exactly", 12])"), spacing), (Spacing{Rule::Exactly, 12}));
  // Three liberties at once: the content precedes the tag, the tag is spelled as a map with null,
  // and the unknown key "x" is ignored.
  EXPECT_EQ(json::from_value(parse(R"({"value": 14, "rule": {"atLeast": null}, "x": [1]})"),
                             spacing),
            (Spacing{Rule::AtLeast, 14}));
  // When both keys are missing, the tag is the one reported. The tag carries no payload of its
  // own, so {"exactly": 1} fails as a non-unit value. A null content counts as present and is
  // refused by the f32 kind, unlike a missing one.
  check_cases(
      spacing,
      {
          {R"({"rule": "exactly"})", "missing field `value`"},
          {R"({"value": 2})", "missing field `rule`"},
          {"{}", "missing field `rule`"},
          {R"({"rule": "double", "value": 2})",
           "unknown variant `double`, expected one of `multiple`, `atLeast`, `exactly`"},
          {R"({"rule": 5, "value": 2})", "invalid type: integer `5`, expected string or map"},
          {R"({"rule": {"exactly": 1}, "value": 2})", "invalid type: integer `1`, expected unit"},
          {R"({"rule": "exactly", "value": null})", "invalid type: null, expected f32"},
          {"[]", "invalid length 0, expected adjacently tagged enum LineSpacing"},
          {R"(["exactly"])", "invalid length 1, expected adjacently tagged enum LineSpacing"},
          {R"(["exactly", 12, 3])", "invalid length 3, expected fewer elements in array"},
          {"5", "invalid type: integer `5`, expected adjacently tagged enum LineSpacing"},
      });
}

// ---- Scalars ---------------------------------------------------------------------------------

TEST(JsonDecode, IntegerKinds) {
  // Checks the largest value of each kind: 255, 4294967295 and, for usize, 18446744073709551615,
  // which takes 64 bits.
  EXPECT_EQ(json::from_value_u8(Json(255u)), 255);
  EXPECT_EQ(json::from_value_u8(Json(7)), 7);  // a non-negative signed value is an integer too
  EXPECT_EQ(json::from_value_u32(Json(4294967295u)), 4294967295u);
  EXPECT_EQ(json::from_value_usize(Json(18446744073709551615u)), 18446744073709551615u);

  struct C {
    json::Result<std::uint64_t> got;
    const char* message;
  };
  // The three integer kinds return different result types. Converting them to one wide type lets a
  // single table hold them, with the error carried over untouched.
  auto widen = [](auto r) -> json::Result<std::uint64_t> {
    if (!r) return std::unexpected(r.error());
    return static_cast<std::uint64_t>(*r);
  };
  // 256 and 4294967296 are one past their ranges. One past the usize range does not fit a 64-bit
  // integer, so it is given as a double and is therefore refused for its type, not its value.
  const C cases[] = {
      {widen(json::from_value_u8(Json(256u))), "invalid value: integer `256`, expected u8"},
      {widen(json::from_value_u8(Json(-1))), "invalid value: integer `-1`, expected u8"},
      {widen(json::from_value_u8(Json(2.0))), "invalid type: floating point `2.0`, expected u8"},
      {widen(json::from_value_u32(Json(4294967296u))),
       "invalid value: integer `4294967296`, expected u32"},
      {widen(json::from_value_u32(Json("3"))), "invalid type: string \"3\", expected u32"},
      {widen(json::from_value_u32(Json(nullptr))), "invalid type: null, expected u32"},
      {widen(json::from_value_usize(Json(18446744073709551616.0))),
       "invalid type: floating point `1.8446744073709552e19`, expected usize"},
      {widen(json::from_value_usize(Json(-5))), "invalid value: integer `-5`, expected usize"},
      {widen(json::from_value_usize(Json::array())), "invalid type: sequence, expected usize"},
  };
  for (const C& c : cases) {
    // The next line reads the error, which is valid only when the result holds no value.
    ASSERT_FALSE(c.got.has_value()) << c.message;
    EXPECT_EQ(c.got.error().display(), c.message);
  }
}

TEST(JsonDecode, RealsAndTexts) {
  EXPECT_EQ(json::from_value(Json(12u), json::f32), 12.0f);
  EXPECT_EQ(json::from_value(Json(-3), json::f32), -3.0f);
  // 16777217 is 2^24 + 1, halfway between two neighbouring floats; the tie goes to the even one,
  // 16777216. Lost precision is accepted silently, not reported.
  EXPECT_EQ(json::from_value(Json(16777217u), json::f32), 16777216.0f);
  EXPECT_EQ(json::from_value(Json(0.1), json::f32), 0.1f);
  // A number too large for a float becomes infinity with its sign kept, not an error. 3.4028235e38
  // below is the largest finite float and must stay finite.
  EXPECT_EQ(json::from_value(Json(1e39), json::f32), HUGE_VALF);
  EXPECT_EQ(json::from_value(Json(-1e39), json::f32), -HUGE_VALF);
  EXPECT_EQ(json::from_value(Json(3.4028235e38), json::f32), 3.4028235e38f);
  EXPECT_EQ(json::from_value(Json("2020"), json::text), "2020");
  EXPECT_EQ(json::from_value(Json(nullptr), json::optional(json::u8)), std::nullopt);

  const std::pair<Json, const char*> cases[] = {
      {Json(nullptr), "invalid type: null, expected f32"},
      {Json("1"), "invalid type: string \"1\", expected f32"},
  };
  for (const auto& [v, message] : cases) {
    EXPECT_EQ(json::from_value(v, json::f32).error().display(), message);
  }
  // Descriptions of the offending value.
  const std::pair<Json, const char*> texts[] = {
      {Json(2020u), "invalid type: integer `2020`, expected a string"},
      {Json(false), "invalid type: boolean `false`, expected a string"},
      {Json(2.5e-7), "invalid type: floating point `2.5e-7`, expected a string"},
      {Json(1e16), "invalid type: floating point `1e16`, expected a string"},
      {Json(0.5), "invalid type: floating point `0.5`, expected a string"},
      {Json::object(), "invalid type: map, expected a string"},
  };
  for (const auto& [v, message] : texts) {
    EXPECT_EQ(json::from_value(v, json::text).error().display(), message);
  }
  EXPECT_EQ(json::from_value(Json(nullptr), json::text).error().display(),
            "invalid type: null, expected a string");
  // The quote, backslash and newline are decoded by the parser and escaped again in the message,
  // so the text shown matches the input.
  EXPECT_EQ(outcome(R"("a\"b\\c\n")", json::u8),
            R"(invalid type: string "a\"b\\c\n", expected u8)");
}

TEST(JsonDecode, ErrorDisplay) {
  // The position is added only when one was given; failure() carries the same text with the
  // position already in it.
  EXPECT_EQ(json::JsonError("missing field `text`").display(), "missing field `text`");
  EXPECT_EQ(json::JsonError("missing field `text`", 12, 6).display(),
            "missing field `text` at line 12 column 6");
  EXPECT_EQ(json::JsonError("x", 1, 2).failure().text, "x at line 1 column 2");
}

// ---- A second source over the same descriptors ----------------------------------------------

// Buffered content: objects keep their entries in order with repeated keys; surplus elements
// say "expected {m} elements in sequence"; a plain variant's value may be an empty object.
struct Content {
  Json scalar;  // the value when it is neither array nor object
  // Null here means "not a container": strings, numbers and booleans keep it too, and their real
  // kind has to be asked of the scalar member.
  json::ValueKind kind = json::ValueKind::Null;
  std::vector<Content> items;
  std::vector<std::pair<std::string, Content>> entries;

  // Copies a parsed value recursively into the tree. An array or object leaves scalar at its
  // default, which the checks in ContentSource rely on.
  Content(const Json& v) {  // NOLINT: implicit for the builders below
    if (v.is_array()) {
      kind = json::ValueKind::Array;
      for (const Json& e : v) items.emplace_back(e);
    } else if (v.is_object()) {
      kind = json::ValueKind::Object;
      for (const auto& [k, e] : v.items()) entries.emplace_back(k, Content(e));
    } else {
      scalar = v;
    }
  }
  // Needed so that a string literal can be used directly in the builders: going from a literal to
  // Json and then to Content would take two user-defined conversions, and the language applies one
  // implicitly.
  Content(const char* s) : Content(Json(s)) {}  // NOLINT
};

// Starts from an empty object to get the right kind, then puts the entries in directly. Building
// through Json would lose repeated keys and might not keep the order.
Content obj(std::vector<std::pair<std::string, Content>> entries) {
  Content c(Json::object());
  c.entries = std::move(entries);
  return c;
}

Content arr(std::vector<Content> items) {
  Content c(Json::array());
  c.items = std::move(items);
  return c;
}

// A view of one Content node. Children get short-lived sources of their own, so there is no
// reading position to keep; the tree must outlive every source made over it.
class ContentSource final : public json::Source {
 public:
  explicit ContentSource(const Content& c) : c_(&c) {}

  // Containers answer from their own kind. Everything else is stored as Null and is handed to a
  // ValueSource, which tells strings, numbers, booleans and a real null apart.
  json::Result<json::ValueKind> peek() override {
    if (c_->kind != json::ValueKind::Null) return c_->kind;
    return json::ValueSource(c_->scalar).peek();
  }
  json::Result<json::Scalar> scalar() override { return json::ValueSource(c_->scalar).scalar(); }
  // Nothing has to be consumed, because the parent's loop moves on to the next child by itself.
  json::Status skip() override { return {}; }
  std::optional<std::size_t> size_hint() override { return c_->items.size(); }

  // Passes on at most max elements and checks for a surplus afterwards, so a bad element is
  // reported before a wrong length. Four items with a max of 3 give "invalid length 4, expected 3
  // elements in sequence". Too few elements are not an error here; the callback simply runs fewer
  // times and the caller must notice.
  json::Status array(std::size_t max, ElementFn element) override {
    const std::size_t n = std::min(max, c_->items.size());
    for (std::size_t i = 0; i < n; ++i) {
      ContentSource e(c_->items[i]);
      if (json::Status st = element(e); !st) return st;
    }
    if (c_->items.size() > max) {
      return std::unexpected(error("invalid length " + std::to_string(c_->items.size()) +
                                   ", expected " + std::to_string(max) +
                                   (max == 1 ? " element in sequence" : " elements in sequence")));
    }
    return {};
  }
  // Repeated keys are delivered as they come, which leaves it to the decoder to find duplicates.
  // The first failing entry ends the walk, so nothing after it is looked at.
  json::Status object(EntryFn entry) override {
    for (const auto& [key, value] : c_->entries) {
      ContentSource v(value);
      if (json::Status st = entry(key, v); !st) return st;
    }
    return {};
  }
  // The callback gets the variant's name and a source for its payload, or a null pointer when the
  // variant was a bare string. The payload source is local and is valid only during the call.
  json::Status variant(VariantFn fn) override {
    if (c_->kind == json::ValueKind::Object) {
      if (c_->entries.size() != 1) {
        return std::unexpected(error("invalid value: map, expected map with a single key"));
      }
      ContentSource v(c_->entries[0].second);
      return fn(c_->entries[0].first, &v);
    }
    if (c_->scalar.is_string()) return fn(c_->scalar.get_ref<const std::string&>(), nullptr);
    return std::unexpected(json::invalid_type(*this, *peek(), "string or map"));
  }
  // Takes an empty object as well as null, where the source used for parsed values refuses {}. The
  // kind alone does not prove a null, since other scalars share it, so the scalar is tested too.
  json::Status unit() override {
    if (c_->kind == json::ValueKind::Object && c_->entries.empty()) return {};
    if (c_->kind == json::ValueKind::Null && c_->scalar.is_null()) return {};
    return std::unexpected(json::invalid_type(*this, *peek(), "unit"));
  }
  // The new source points at the tree node and not at this object, so it stays usable after the
  // local source created in object() has gone, as long as the tree lives.
  json::Result<std::unique_ptr<json::Source>> hold() override {
    return std::make_unique<ContentSource>(*c_);
  }
  // The tree knows no lines or columns, so its errors are the bare message.
  json::JsonError error(std::string message) override {
    return json::JsonError(std::move(message));
  }

 private:
  const Content* c_;
};

// The counterpart of outcome() for a hand-built tree: the same descriptors, but entered through
// json::decode with an explicit source.
template <json::Kind K>
std::string content_outcome(const Content& c, const K& kind) {
  ContentSource s(c);
  auto r = json::decode(s, kind);
  return r ? std::string("ok") : r.error().display();
}

TEST(JsonDecode, BufferedContentSourceUsesTheSameDescriptors) {
  const Json zero = Json::array({0u});
  // Repeated keys are kept: the second occurrence is a duplicate, unless the first value failed.
  EXPECT_EQ(content_outcome(obj({{"story", "body"}, {"path", zero}, {"off", Json(1u)},
                                 {"off", Json(2u)}}),
                            pos_record()),
            "duplicate field `off`");
  EXPECT_EQ(content_outcome(obj({{"off", Json(5.5)}, {"off", Json(1u)}}), pos_record()),
            "invalid type: floating point `5.5`, expected usize");
  // The repeated path is reported although story is missing as well, because absences are looked
  // at after the entries have been walked.
  EXPECT_EQ(content_outcome(obj({{"path", zero}, {"off", Json(1u)}, {"path", zero}}),
                            pos_record()),
            "duplicate field `path`");
  // Surplus elements are counted against the fields read.
  EXPECT_EQ(content_outcome(arr({"body", zero, Json(1u), Json(2u)}), pos_record()),
            "invalid length 4, expected 3 elements in sequence");
  EXPECT_EQ(content_outcome(arr({Json(1u), Json(2u)}), one_record()),
            "invalid length 2, expected 1 element in sequence");
  EXPECT_EQ(content_outcome(arr({Json(1u), Json(2u), Json(3u), Json(4u)}), json::rgb),
            "invalid length 4, expected 3 elements in sequence");
  // A plain variant also takes an empty object.
  EXPECT_EQ(content_outcome(obj({{"single", obj({})}}), json::named<Line>()), "ok");
  EXPECT_EQ(content_outcome(obj({{"single", obj({{"a", Json(1u)}})}}), json::named<Line>()),
            "invalid type: map, expected unit");
  // The content of a choice may come before its tag.
  const Content late_tag = obj({{"value", Json(2u)}, {"x", "y"}, {"rule", "multiple"}});
  // The tree is kept in a named variable because the source stores only a pointer to it.
  ContentSource late(late_tag);
  EXPECT_EQ(json::decode(late, json::choice(spacing_choice)), (Spacing{Rule::Multiple, 2}));
  EXPECT_EQ(content_outcome(obj({{"value", Json(2u)}, {"value", Json(3u)}}),
                            json::choice(spacing_choice)),
            "duplicate field `value`");
  EXPECT_EQ(content_outcome(obj({{"value", Json(2u)}}), json::choice(spacing_choice)),
            "missing field `rule`");
  // Without its tag the content cannot be checked, so "x" passes at first and is refused as an f32
  // once "exactly" has been read.
  EXPECT_EQ(content_outcome(obj({{"value", Json("x")}, {"rule", "exactly"}}),
                            json::choice(spacing_choice)),
            "invalid type: string \"x\", expected f32");
  // Reading goes on after both tag and content are known, so a tag repeated at the end is still
  // caught.
  EXPECT_EQ(content_outcome(obj({{"rule", "exactly"}, {"value", Json(1u)}, {"rule", "exactly"}}),
                            json::choice(spacing_choice)),
            "duplicate field `rule`");
}

}  // namespace
}  // namespace decode_test
