/*
 * Turns literal JSON text into document positions, story references, math positions, sources and
 * plain enumerations, and checks either the decoded object or the exact error wording. Each case
 * goes through parse and then one from_value function; message folds a failed result into a string
 * so that tables can compare it. The struct types here can be given as an object with named keys
 * or as an array in field order, so the tables mix both shapes. Positions are also written back to
 * JSON and read again.
 */
#include "engine/json/pos.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>

#include "base/json_parse.h"
#include "doc/document.h"

namespace json_pos_test {
namespace {

using base::Json;

// Throws on malformed text because a fatal gtest assertion cannot be used in a function that
// returns a value. A typing error in a literal therefore ends the test as an exception and is not
// mistaken for a decoder error.
Json parse(std::string_view text) {
  auto v = base::parse_json(text);
  if (!v) throw std::runtime_error("bad test JSON: " + std::string(text));
  return *v;
}

doc::Pos pos(doc::StoryRef story, doc::Path path, std::uint64_t off) {
  return doc::Pos{story, std::move(path), off};
}

// The decode message, or "ok".
template <class T>
std::string message(const json::Result<T>& r) {
  // The error is read only when the result holds none of the wanted value, so one EXPECT_EQ can
  // cover success and failure alike.
  return r ? "ok" : r.error().display();
}

TEST(JsonPos, DecodesPositions) {
  struct Case {
    const char* json;
    doc::Pos want;
  };
  // Covers the accepted spellings: a variant without data as "body" or as {"body": null}, an
  // unknown key "x" that is skipped, keys in any order, and the array form in the order story,
  // path, off. The last case takes a path entry of 4294967295, the largest 32-bit value, and an
  // offset one above it, so the offset must be held in more than 32 bits.
  const Case cases[] = {
      {R"({"story": "body", "path": [2], "off": 0})", pos(doc::StoryRef::body(), {2}, 0)},
      {R"({"story": {"part": 7}, "path": [0], "off": 5})", pos(doc::StoryRef::of_part(7), {0}, 5)},
      {R"({"story": {"body": null}, "path": [0], "off": 0})", pos(doc::StoryRef::body(), {0}, 0)},
      {R"({"story": "body", "path": [0], "off": 0, "x": {"y": []}})", pos(doc::StoryRef::body(), {0}, 0)},
      {R"(["body", [2, 0, 1, 0], 3])", pos(doc::StoryRef::body(), {2, 0, 1, 0}, 3)},
      {R"({"off": 4294967296, "path": [4294967295], "story": "body"})",
       pos(doc::StoryRef::body(), {4294967295u}, 4294967296u)},
  };
  for (const Case& c : cases) {
    auto got = json::from_value_pos(parse(c.json));
    ASSERT_TRUE(got) << c.json << ": " << got.error().display();
    EXPECT_EQ(*got, c.want) << c.json;
  }
}

TEST(JsonPos, PositionErrors) {
  struct Case {
    const char* json;
    const char* message;
  };
  // Missing keys are reported in field order, so {} names story although all three are absent. A
  // bad value is reported before a missing key: the case with "off": true has no story either, yet
  // the boolean is what the message names. Arrays have two wordings, one for too few elements (0
  // or 2) and one for too many (4). The float 3.0 is refused as an offset even though it is a
  // whole number.
  const Case cases[] = {
      {R"({"story": "body", "path": [0], "off": 3.0})", "invalid type: floating point `3.0`, expected usize"},
      {R"({"path": [0], "off": true})", "invalid type: boolean `true`, expected usize"},
      {R"({"path": [0], "off": 1})", "missing field `story`"},
      {R"({"story": "body", "off": 1})", "missing field `path`"},
      {R"({"story": "body", "path": [0]})", "missing field `off`"},
      {R"({})", "missing field `story`"},
      {R"([])", "invalid length 0, expected struct Pos with 3 elements"},
      {R"(["body", [0]])", "invalid length 2, expected struct Pos with 3 elements"},
      {R"(["body", [0], 0, 1])", "invalid length 4, expected fewer elements in array"},
      {R"("body")", "invalid type: string \"body\", expected struct Pos"},
      {R"(null)", "invalid type: null, expected struct Pos"},
      {R"({"story": "part", "path": [0], "off": 0})", "invalid type: unit variant, expected newtype variant"},
      {R"({"story": "Body", "path": [0], "off": 0})", "unknown variant `Body`, expected `body` or `part`"},
      {R"({"story": {"part": -1}, "path": [0], "off": 0})", "invalid value: integer `-1`, expected u32"},
      {R"({"story": {"part": 1, "body": null}, "path": [0], "off": 0})",
       "invalid value: map, expected map with a single key"},
      {R"({"story": {}, "path": [0], "off": 0})", "invalid value: map, expected map with a single key"},
      {R"({"story": {"body": 1}, "path": [0], "off": 0})", "invalid type: integer `1`, expected unit"},
      {R"({"story": 3, "path": [0], "off": 0})", "invalid type: integer `3`, expected string or map"},
      {R"({"story": null, "path": [0], "off": 0})", "invalid type: null, expected string or map"},
      {R"({"story": "body", "path": [0.0], "off": 0})", "invalid type: floating point `0.0`, expected u32"},
      {R"({"story": "body", "path": [4294967296], "off": 0})", "invalid value: integer `4294967296`, expected u32"},
      {R"({"story": "body", "path": 0, "off": 0})", "invalid type: integer `0`, expected a sequence"},
      {R"({"story": "body", "path": [0], "off": -1})", "invalid value: integer `-1`, expected usize"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(message(json::from_value_pos(parse(c.json))), c.message) << c.json;
  }
}

TEST(JsonPos, StoryRefs) {
  EXPECT_EQ(json::from_value_story_ref(parse(R"("body")")).value(), doc::StoryRef::body());
  EXPECT_EQ(json::from_value_story_ref(parse(R"({"part": 4})")).value(), doc::StoryRef::of_part(4));
  EXPECT_EQ(message(json::from_value_story_ref(parse(R"("part")"))),
            "invalid type: unit variant, expected newtype variant");
  // An array is refused here, unlike for the structs, because a story reference is an enumeration
  // and takes only a string or a map.
  EXPECT_EQ(message(json::from_value_story_ref(parse(R"(["body"])"))),
            "invalid type: sequence, expected string or map");
}

TEST(JsonPos, WritesPositionsWithSortedKeys) {
  const Json body = json::to_value_pos(pos(doc::StoryRef::body(), {2, 0, 1, 0}, 5));
  EXPECT_EQ(body, parse(R"({"off": 5, "path": [2, 0, 1, 0], "story": "body"})"));
  // Checks the stored kind of number on its own, apart from the comparison of values above.
  EXPECT_TRUE(body["off"].is_number_unsigned());
  const Json part = json::to_value_pos(pos(doc::StoryRef::of_part(4), {0}, 0));
  EXPECT_EQ(part, parse(R"({"off": 0, "path": [0], "story": {"part": 4}})"));
  // What is written reads back.
  for (const Json& v : {body, part}) {
    auto back = json::from_value_pos(v);
    ASSERT_TRUE(back);
    // Compares the second encoding with the first, which covers both the plain name "body" and the
    // map {"part": 4}.
    EXPECT_EQ(json::to_value_pos(*back), v);
  }
}

TEST(JsonPos, MathPositions) {
  // No field is required here, in contrast to Pos: an empty object or array gives an empty path
  // and offset 0.
  auto start = json::from_value_math_pos(parse("{}"));
  ASSERT_TRUE(start);
  EXPECT_EQ(*start, doc::MathPos{});
  EXPECT_EQ(json::from_value_math_pos(parse("[]")).value(), doc::MathPos{});
  auto deep = json::from_value_math_pos(parse(R"({"path": [[1, 0], [0, 2]], "off": 3})"));
  ASSERT_TRUE(deep);
  EXPECT_EQ(*deep, (doc::MathPos{{doc::MathStep{1, 0}, doc::MathStep{0, 2}}, 3}));
  // The outer array is the struct, the next one its path and the innermost a single step. The
  // offset is left out at the end and stays 0.
  EXPECT_EQ(json::from_value_math_pos(parse(R"([[[2, 1]]])")).value(),
            (doc::MathPos{{doc::MathStep{2, 1}}, 0}));

  struct Case {
    const char* json;
    const char* message;
  };
  // A field may be left out but not given as null. Each step needs exactly two numbers in an
  // array; one, three or a map with named keys is refused.
  const Case cases[] = {
      {R"({"path": [[1]]})", "invalid length 1, expected a tuple of size 2"},
      {R"({"path": [[1, 2, 3]]})", "invalid length 3, expected fewer elements in array"},
      {R"({"path": null})", "invalid type: null, expected a sequence"},
      {R"({"path": [[1, -2]]})", "invalid value: integer `-2`, expected usize"},
      {R"({"path": [{"node": 1}]})", "invalid type: map, expected a tuple of size 2"},
      {R"({"off": "3"})", "invalid type: string \"3\", expected usize"},
      {R"(5)", "invalid type: integer `5`, expected struct MathPos"},
      {R"([[], 0, 1])", "invalid length 3, expected fewer elements in array"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(message(json::from_value_math_pos(parse(c.json))), c.message) << c.json;
  }
}

TEST(JsonPos, Sources) {
  // Keys that are absent leave their fields at the default, so the result equals a source with
  // only tag and title set.
  auto partial = json::from_value_source(parse(R"({"tag": "Smi20", "title": "On Things"})"));
  ASSERT_TRUE(partial);
  doc::Source want;
  want.tag = "Smi20";
  want.title = "On Things";
  EXPECT_EQ(*partial, want);

  auto full = json::from_value_source(parse(
      R"(["t", "book", "Smith", "Title", "2020", "Pub", "City", "J", "1", "2-3", "http://x"])"));
  ASSERT_TRUE(full);
  EXPECT_EQ(full->url, "http://x");
  EXPECT_EQ(full->year, "2020");
  // A short array fills the fields from the front, here tag and kind, and the rest keep their
  // defaults.
  auto short_array = json::from_value_source(parse(R"(["t", "book"])"));
  ASSERT_TRUE(short_array);
  EXPECT_EQ(short_array->kind, "book");
  EXPECT_EQ(short_array->author, "");

  // Numbers are not converted to text, so a year must be quoted.
  EXPECT_EQ(message(json::from_value_source(parse(R"({"year": 2020})"))),
            "invalid type: integer `2020`, expected a string");
  EXPECT_EQ(message(json::from_value_source(parse(R"({"url": null})"))),
            "invalid type: null, expected a string");
  EXPECT_EQ(message(json::from_value_source(parse(R"({"year": "2020", "extra": 5})"))), "ok");
  // The full array above has eleven entries, so twelve is the shortest length that is too long.
  EXPECT_EQ(message(json::from_value_source(parse(R"(["1","2","3","4","5","6","7","8","9","10","11","12"])"))),
            "invalid length 12, expected fewer elements in array");
}

TEST(JsonPos, PlainEnumerations) {
  // Each enumeration takes a variant either as its bare name or as a one-key map whose value is
  // null.
  EXPECT_EQ(json::from_value_wrap(parse(R"("topAndBottom")")).value(), doc::Wrap::TopAndBottom);
  EXPECT_EQ(json::from_value_wrap(parse(R"({"square": null})")).value(), doc::Wrap::Square);
  // Names must match in full: "behind" is not accepted for behindText. The message lists the
  // variants in a fixed order, which is compared too.
  EXPECT_EQ(message(json::from_value_wrap(parse(R"("behind")"))),
            "unknown variant `behind`, expected one of `inline`, `square`, `tight`, `through`, "
            "`topAndBottom`, `behindText`, `inFrontOfText`");
  EXPECT_EQ(json::from_value_shape_kind(parse(R"({"heart": null})")).value(), doc::ShapeKind::Heart);
  EXPECT_EQ(message(json::from_value_shape_kind(parse(R"({"heart": 1})"))),
            "invalid type: integer `1`, expected unit");
  EXPECT_EQ(message(json::from_value_shape_kind(parse(R"({"heart": null, "star": null})"))),
            "invalid value: map, expected map with a single key");
  EXPECT_EQ(json::from_value_num_format(parse(R"("ordinalText")")).value(),
            doc::NumFormat::OrdinalText);
  // Case counts as well, so "Decimal" does not match decimal.
  EXPECT_EQ(message(json::from_value_num_format(parse(R"("Decimal")"))),
            "unknown variant `Decimal`, expected one of `decimal`, `upperRoman`, `lowerRoman`, "
            "`upperLetter`, `lowerLetter`, `ordinal`, `cardinalText`, `ordinalText`, "
            "`decimalZero`, `bullet`, `none`");
  EXPECT_EQ(message(json::from_value_num_format(parse("5"))),
            "invalid type: integer `5`, expected string or map");
}

}  // namespace
}  // namespace json_pos_test
