// The reader core of JSON text: its messages and the lines and columns they carry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "doc/para_props.h"
#include "engine/json/decode.h"
#include "engine/json/doc_kinds.h"
#include "engine/json/props_char.h"
#include "engine/json/props_para.h"
#include "engine/json/text_source.h"

namespace {

// Returns "no error" on success, so that accepted texts can stand in the same tables as refused
// ones.
template <class K>
std::string error_of(std::string_view text, const K& kind) {
  auto r = json::from_text(text, kind);
  if (r) return "no error";
  return r.error().display();
}

struct Case {
  std::string text;
  std::string message;
};

void expect_errors(const std::vector<Case>& cases, auto kind) {
  for (const Case& c : cases) EXPECT_EQ(error_of(c.text, kind), c.message) << c.text;
}

TEST(JsonTextSource, SyntaxMessagesAndPositions) {
  // Columns count bytes from 1, and in `[1 2]` the unexpected `2` is byte 4. At the end of input
  // the column is the number of bytes on the line, hence 0 for an empty text. After a comma a
  // value is due, so `[1,` ends inside a value while `[1, 2` ends inside a list.
  expect_errors(
      {
          {"", "EOF while parsing a value at line 1 column 0"},
          {"  ", "EOF while parsing a value at line 1 column 2"},
          {"[1, 2", "EOF while parsing a list at line 1 column 5"},
          {"[1 2]", "expected `,` or `]` at line 1 column 4"},
          {"[1,]", "trailing comma at line 1 column 4"},
          {"[1,", "EOF while parsing a value at line 1 column 3"},
          {"[01]", "invalid number at line 1 column 3"},
          {"[1e400]", "number out of range at line 1 column 6"},
          {"[-]", "invalid number at line 1 column 3"},
          {"[1.]", "invalid number at line 1 column 4"},
          {"[1] x", "trailing characters at line 1 column 5"},
          {"[1]\n\n  ]", "trailing characters at line 3 column 3"},
          {"[x]", "expected value at line 1 column 2"},
      },
      json::list(json::u32));
  expect_errors(
      {
          {"\"a\\qb\"", "invalid escape at line 1 column 4"},
          {"\"\\ud800\"", "unexpected end of hex escape at line 1 column 8"},
          {"\"\\udc00\"", "lone leading surrogate in hex escape at line 1 column 7"},
          {"\"\\ud800\\u0041\"", "lone leading surrogate in hex escape at line 1 column 13"},
          {"\"\\u12", "EOF while parsing a string at line 1 column 5"},
          {"\"a\nb\"",
           "control character (\\u0000-\\u001F) found while parsing a string at line 2 column 0"},
          {"\"abc", "EOF while parsing a string at line 1 column 4"},
          {"\"\xff\"", "invalid unicode code point at line 1 column 3"},
          {"\xEF\xBB\xBF\"a\"", "expected value at line 1 column 1"},
      },
      json::text);
  expect_errors(
      {
          {"tru", "EOF while parsing a value at line 1 column 3"},
          {"trux", "expected ident at line 1 column 4"},
          {"nul", "EOF while parsing a value at line 1 column 3"},
      },
      json::boolean);
}

TEST(JsonTextSource, AcceptsEscapesAndWhitespace) {
  EXPECT_EQ(
      json::from_text(" \t\r\n\"a\\\"\\\\\\/\\b\\f\\n\\r\\t\\u00e9\\ud83d\\ude00\" \n", json::text),
      std::string("a\"\\/\b\f\n\r\t\xC3\xA9\xF0\x9F\x98\x80"));
  // A key is matched after its escapes are resolved.
  auto b = json::from_text("{\"st\\u0079le\": \"double\"}", json::border_record());
  ASSERT_TRUE(b) << b.error().display();
  EXPECT_EQ(b->style, doc::BorderStyle::Double);
}

TEST(JsonTextSource, RecordMessagesAndPositions) {
  const auto& num_ref = json::num_ref_record();
  // The integer limits are tested one past the end: 4294967296 is 2^32 and 256 is 2^8, both a bad
  // value. 18446744073709551616 is 2^64, too large for a 64-bit integer, so it is read as floating
  // point and becomes a bad type instead, as does `-0`. A repeated key is refused at its closing
  // quote, byte 16. A surplus array element is reported as trailing characters, where the decoder
  // of a parsed tree names the length.
  expect_errors(
      {
          // A missing key is placed at the byte before the closing brace.
          {"{\"num\": 1\n}", "missing field `level` at line 2 column 0"},
          {"{\"num\": 1}", "missing field `level` at line 1 column 9"},
          {"{\"num\": 1, \"num\": 2}", "duplicate field `num` at line 1 column 16"},
          {"{\"num\": null, \"num\": 2}", "invalid type: null, expected u32 at line 1 column 12"},
          {"[1]", "invalid length 1, expected struct NumRef with 2 elements at line 1 column 2"},
          {"[1, 2, 3]", "trailing characters at line 1 column 8"},
          {"[1, 2,]", "trailing comma at line 1 column 7"},
          {"[1, 2 3]", "trailing characters at line 1 column 7"},
          {"{\"num\" 1}", "expected `:` at line 1 column 8"},
          {"{\"num\"", "EOF while parsing an object at line 1 column 6"},
          {"{\"num\": 1 \"level\": 0}", "expected `,` or `}` at line 1 column 11"},
          {"{1: 2}", "key must be a string at line 1 column 2"},
          {"{\"num\": 1,}", "trailing comma at line 1 column 11"},
          {"{\"num\": 4294967296, \"level\": 0}",
           "invalid value: integer `4294967296`, expected u32 at line 1 column 18"},
          {"{\"num\": 2.0, \"level\": 0}",
           "invalid type: floating point `2.0`, expected u32 at line 1 column 11"},
          {"{\"num\": -0, \"level\": 0}",
           "invalid type: floating point `-0.0`, expected u32 at line 1 column 10"},
          {"{\"num\": 18446744073709551616, \"level\": 0}",
           "invalid type: floating point `1.8446744073709552e19`, expected u32 at line 1 "
           "column 28"},
          {"{\"num\": 1, \"level\": 256}",
           "invalid value: integer `256`, expected u8 at line 1 column 23"},
          {"\"x\"", "invalid type: string \"x\", expected struct NumRef at line 1 column 3"},
          {"\n [1, 2]", "no error"},
          // Unknown keys are skipped whatever they hold, but must be well-formed.
          {"{\"x\": {\"y\": [1, {}]}, \"num\": 1, \"level\": 2}", "no error"},
          {"{\"x\": [1, }], \"num\": 1, \"level\": 2}", "expected value at line 1 column 11"},
      },
      json::record(num_ref));
  // A container where a scalar is due is placed before its bracket.
  EXPECT_EQ(error_of("{\"name\": []}", json::record(json::num_ref_record())),
            "missing field `num` at line 1 column 11");
  EXPECT_EQ(error_of("[[]]", json::list(json::text)),
            "invalid type: sequence, expected a string at line 1 column 1");
}

TEST(JsonTextSource, EnumerationsByName) {
  const auto align = json::named<doc::Align>();
  // An enumeration is a string or an object with one key whose value is null. In the object form a
  // second key is refused where the closing brace was due, and another kind such as `3` gives a
  // plain `expected value`.
  expect_errors(
      {
          {"\"middle\"",
           "unknown variant `middle`, expected one of `left`, `center`, `right`, `justify`, "
           "`distribute` at line 1 column 8"},
          {"{\"center\": 1}", "invalid type: integer `1`, expected unit at line 1 column 12"},
          {"{}", "expected value at line 1 column 2"},
          {"{\"center\": null, \"left\": null}", "expected value at line 1 column 15"},
          {"{\"center\": null", "EOF while parsing an object at line 1 column 15"},
          {"{\"center\" null}", "expected `:` at line 1 column 11"},
          {"3", "expected value at line 1 column 1"},
          {"{1: null}", "key must be a string at line 1 column 2"},
      },
      align);
  EXPECT_EQ(json::from_text("{ \"center\" : null }", align), doc::Align::Center);
  // `Rgb` is a variant that carries data, so the bare name is not enough.
  EXPECT_EQ(error_of("\"Rgb\"", json::text_color_enum()),
            "invalid type: unit variant, expected newtype variant at line 1 column 5");
}

// Arrays of one element around an alignment, to any depth.
struct NestedAlign {
  using value_type = int;
  // Calls itself through `s.array`, so the source opens one container for an array of the text,
  // and `depth` ends as the number of arrays. The innermost value goes to the enumeration decoder,
  // and the alignment it yields is dropped, since success or failure is what counts.
  json::Status decode(json::Source& s, int& depth) const {
    json::Result<json::ValueKind> k = s.peek();
    if (!k) return std::unexpected(k.error());
    if (*k == json::ValueKind::Array) {
      return s.array(1, [&](json::Source& e) { return decode(e, ++depth); });
    }
    doc::Align a{};
    return json::named_enum<doc::Align>().decode(s, a);
  }
};

TEST(JsonTextSource, NestingLimitCountsEveryContainer) {
  // The object and 126 arrays make 127 open containers: the most allowed.
  auto nested = [](int arrays) {
    return "{\"x\": " + std::string(static_cast<std::size_t>(arrays), '[') +
           std::string(static_cast<std::size_t>(arrays), ']') + "}";
  };
  // `x` is not a border field, so the arrays are walked as an unknown value being skipped, and the
  // limit has to hold there too.
  const auto border = json::record(json::border_record());
  EXPECT_EQ(error_of(nested(126), border), "no error");
  // The text before the arrays is 6 bytes long, so the 127th bracket is byte 133; with the object
  // it would be the 128th open container.
  EXPECT_EQ(error_of(nested(127), border), "recursion limit exceeded at line 1 column 133");
  // The object form of an enumeration takes a level too.
  auto deep = [](int arrays) {
    return std::string(static_cast<std::size_t>(arrays), '[') + "{\"center\": null}" +
           std::string(static_cast<std::size_t>(arrays), ']');
  };
  EXPECT_EQ(error_of(deep(126), NestedAlign{}), "no error");
  // With 127 arrays open, the object's brace at byte 128 is one level too many; with 126 it is the
  // 127th container and still fits.
  EXPECT_EQ(error_of(deep(127), NestedAlign{}), "recursion limit exceeded at line 1 column 128");
}

TEST(JsonTextSource, NumberedMaps) {
  const auto map = json::u32_map(json::u32);
  // The map orders its keys as numbers, so 10 comes after 2. A repeated key replaces the earlier
  // value (`2` ends as 8), whereas a record refuses a repeated field.
  auto m = json::from_text("{\"10\": 6, \"2\": 7, \"1\": 5, \"2\": 8}", map);
  ASSERT_TRUE(m) << m.error().display();
  EXPECT_EQ(*m, (std::map<std::uint32_t, std::uint32_t>{{1, 5}, {2, 8}, {10, 6}}));
  // The quotes must hold a bare u32: a space before the number, a letter after it, a leading zero,
  // a minus sign or a fraction is refused.
  expect_errors(
      {
          {"{\"x\": 1}", "invalid value: expected key to be a number in quotes at line 1 column 2"},
          {"{\" 1\": 1}",
           "invalid value: expected key to be a number in quotes at line 1 column 2"},
          {"{\"1x\": 1}", "expected `\"` at line 1 column 4"},
          {"{\"01\": 1}", "invalid number at line 1 column 4"},
          {"{\"-1\": 1}", "invalid value: integer `-1`, expected u32 at line 1 column 4"},
          {"{\"1.5\": 1}", "invalid type: floating point `1.5`, expected u32 at line 1 column 5"},
          {"[]", "invalid type: sequence, expected a map at line 1 column 0"},
      },
      map);
}

TEST(JsonTextSource, HeldValuesReadAgainWithTheirPositions) {
  // "value" before "rule": the number is held until the rule is known.
  auto l = json::from_text("{\"value\": 12, \"x\": [], \"rule\": \"exactly\"}",
                           json::line_spacing_choice());
  ASSERT_TRUE(l) << l.error().display();
  EXPECT_EQ(*l, (doc::LineSpacing{doc::LineSpacingRule::Exactly, 12}));
  EXPECT_EQ(error_of("{\"value\": null,\n \"rule\": \"exactly\"}", json::line_spacing_choice()),
            "invalid type: null, expected f32 at line 1 column 14");
}

}  // namespace
