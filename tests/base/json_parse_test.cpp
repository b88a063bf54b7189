/*
 * Pins the JSON reader: the wording and position of its errors, its nesting limit, the number type
 * it picks and how it treats strings and repeated keys. Accepted text is also written back through
 * the compact and pretty writers, so reader and writers are held to each other. A later part feeds
 * in thousands of altered documents, using the same round trip as its test. The last part covers a
 * second form of the parse call, which also notes which keys were repeated in which object.
 */
#include "base/json_parse.h"

#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "base/json_text.h"

namespace {

using base::Json;

// The input is a string object because it may hold any bytes, and the message is compared in full,
// position included.
struct ErrorCase {
  std::string input;
  const char* message;
};

TEST(JsonParse, Errors) {
  const ErrorCase cases[] = {
      {"", "EOF while parsing a value at line 1 column 0"},
      {"   ", "EOF while parsing a value at line 1 column 3"},
      {"\xEF\xBB\xBF{}", "expected value at line 1 column 1"},
      {"{} x", "trailing characters at line 1 column 4"},
      {"1x", "trailing characters at line 1 column 2"},
      {"[1,2", "EOF while parsing a list at line 1 column 4"},
      {"[1 2]", "expected `,` or `]` at line 1 column 4"},
      {"[1,]", "trailing comma at line 1 column 4"},
      {"[1,", "EOF while parsing a value at line 1 column 3"},
      {"[1,\n", "EOF while parsing a value at line 2 column 0"},
      {"[", "EOF while parsing a list at line 1 column 1"},
      {"{\"a\":1,}", "trailing comma at line 1 column 8"},
      {"{\"a\" 1}", "expected `:` at line 1 column 6"},
      {"{1:2}", "key must be a string at line 1 column 2"},
      {"{\"a\":1,2:3}", "key must be a string at line 1 column 8"},
      {"{\"a\":1 \"b\":2}", "expected `,` or `}` at line 1 column 8"},
      {"{\"a\":1", "EOF while parsing an object at line 1 column 6"},
      {"{\"a\"", "EOF while parsing an object at line 1 column 4"},
      {"{\"a\":", "EOF while parsing a value at line 1 column 5"},
      {"{\"a\":1,", "EOF while parsing a value at line 1 column 7"},
      {"{", "EOF while parsing an object at line 1 column 1"},
      {"\"abc", "EOF while parsing a string at line 1 column 4"},
      {"\"ab\\", "EOF while parsing a string at line 1 column 4"},
      {"tru", "EOF while parsing a value at line 1 column 3"},
      {"trux", "expected ident at line 1 column 4"},
      {"nul", "EOF while parsing a value at line 1 column 3"},
      {"nulL", "expected ident at line 1 column 4"},
      {"fals", "EOF while parsing a value at line 1 column 4"},
      {"True", "expected value at line 1 column 1"},
      {"\"\\x\"", "invalid escape at line 1 column 3"},
      {"\"\\u00zz\"", "invalid escape at line 1 column 7"},
      {"\"\\u00", "EOF while parsing a string at line 1 column 5"},
      {"\"a\x01\"", "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 3"},
      {"\"a\nb\"", "control character (\\u0000-\\u001F) found while parsing a string at line 2 column 0"},
      {"\"\\ud800\"", "unexpected end of hex escape at line 1 column 8"},
      {"\"\\ud800\\n\"", "unexpected end of hex escape at line 1 column 9"},
      {"\"\\ud800", "EOF while parsing a string at line 1 column 7"},
      {"\"\\udc00\"", "lone leading surrogate in hex escape at line 1 column 7"},
      {"\"\\ud800\\u0041\"", "lone leading surrogate in hex escape at line 1 column 13"},
      {"\"\xFF\"", "invalid unicode code point at line 1 column 3"},
      {"\"ok\xC3\"", "invalid unicode code point at line 1 column 5"},
      {"1e400", "number out of range at line 1 column 5"},
      {"-1e400", "number out of range at line 1 column 6"},
      {"[1.5e99999999999]", "number out of range at line 1 column 15"},
      {"-", "EOF while parsing a value at line 1 column 1"},
      {"-a", "invalid number at line 1 column 2"},
      {"01", "invalid number at line 1 column 2"},
      {"-01", "invalid number at line 1 column 3"},
      {"1.", "EOF while parsing a value at line 1 column 2"},
      {"1.a", "invalid number at line 1 column 3"},
      {"1.e5", "invalid number at line 1 column 3"},
      {"1e", "EOF while parsing a value at line 1 column 2"},
      {"1e+", "EOF while parsing a value at line 1 column 3"},
      {"1ea", "invalid number at line 1 column 3"},
      {".5", "expected value at line 1 column 1"},
      {"+1", "expected value at line 1 column 1"},
      {"[\n1,\n2 x]", "expected `,` or `]` at line 3 column 3"},
      {"{\n  \"a\": 1\n}\n}", "trailing characters at line 4 column 1"},
      {"'a'", "expected value at line 1 column 1"},
      {"[1] // c", "trailing characters at line 1 column 5"},
      {"NaN", "expected value at line 1 column 1"},
      {"\v1", "expected value at line 1 column 1"},
  };
  for (const auto& c : cases) {
    auto r = base::parse_json(c.input);
    // Stops the test here, because the next line reads an error that a parsed value does not have.
    ASSERT_FALSE(r.has_value()) << c.input;
    EXPECT_EQ(r.error().text, c.message) << c.input;
  }
}

TEST(JsonParse, RecursionLimit) {
  // 127 nested containers are fine, the 128th fails at its bracket.
  std::string ok = std::string(127, '[') + std::string(127, ']');
  EXPECT_TRUE(base::parse_json(ok).has_value());
  std::string deep = std::string(128, '[') + std::string(128, ']');
  auto r = base::parse_json(deep);
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error().text, "recursion limit exceeded at line 1 column 128");

  // Objects count towards the same limit. Each opening is five bytes long, so the 128th brace is
  // byte 127 * 5 + 1 = 636.
  std::string objs;
  for (int i = 0; i < 128; ++i) objs += "{\"a\":";
  r = base::parse_json(objs);
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error().text, "recursion limit exceeded at line 1 column " + std::to_string(127 * 5 + 1));

  // Hostile depth: no stack overflow.
  std::string hostile(10'000'000, '[');
  r = base::parse_json(hostile);
  ASSERT_FALSE(r.has_value());
  // The same column as for 128 brackets: reading stops at the limit, however much follows.
  EXPECT_EQ(r.error().text, "recursion limit exceeded at line 1 column 128");

  // Depth is per nesting, not per count: many siblings are fine.
  std::string wide = "[";
  // The text opens 2001 arrays but is never more than three deep, so a counter that was not
  // lowered at each closing bracket would fail here.
  for (int i = 0; i < 1000; ++i) wide += (i ? ",[[]]" : "[[]]");
  wide += "]";
  EXPECT_TRUE(base::parse_json(wide).has_value());
}

TEST(JsonParse, Numbers) {
  // Uses EXPECT because ASSERT returns without a value, which a function with a result cannot do.
  // After a failure the null value makes the type checks below fail as well.
  auto p = [](const char* s) {
    auto r = base::parse_json(s);
    EXPECT_TRUE(r.has_value()) << s << ": " << (r ? "" : r.error().text);
    return r ? *r : Json();
  };
  Json v = p("0");
  EXPECT_TRUE(v.is_number_unsigned());
  EXPECT_EQ(v.get<uint64_t>(), 0u);

  v = p("18446744073709551615");
  EXPECT_TRUE(v.is_number_unsigned());
  EXPECT_EQ(v.get<uint64_t>(), 18446744073709551615ull);

  // One more than the largest unsigned 64-bit value: the number becomes a double instead of
  // failing or wrapping round.
  v = p("18446744073709551616");
  EXPECT_TRUE(v.is_number_float());
  EXPECT_EQ(v.get<double>(), 18446744073709551616.0);

  v = p("-1");
  EXPECT_TRUE(v.is_number_integer());
  // The library's integer check is also true for unsigned values, so this second check is what
  // shows that the value is stored as signed.
  EXPECT_FALSE(v.is_number_unsigned());
  EXPECT_EQ(v.get<int64_t>(), -1);

  v = p("-9223372036854775808");
  EXPECT_TRUE(v.is_number_integer());
  EXPECT_FALSE(v.is_number_unsigned());
  EXPECT_EQ(v.get<int64_t>(), std::numeric_limits<int64_t>::min());

  // One below the smallest signed value, so it turns into a double, which rounds to -2^63.
  v = p("-9223372036854775809");
  EXPECT_TRUE(v.is_number_float());
  EXPECT_EQ(v.get<double>(), -9223372036854775808.0);

  // An integer zero has no sign, so only a float can keep the minus.
  v = p("-0");
  EXPECT_TRUE(v.is_number_float());
  EXPECT_TRUE(std::signbit(v.get<double>()));

  struct F {
    const char* in;
    double value;
  };
  // A fraction or an exponent makes a float even when the value is whole, as in 1e5. Numbers too
  // small for a double become zero, unlike those too large, which are errors. A zero with a huge
  // exponent is still zero and not out of range.
  const F floats[] = {
      {"1.5", 1.5},        {"-1.5", -1.5},        {"1e5", 1e5},          {"1E5", 1e5},
      {"1e+5", 1e5},       {"25e-1", 2.5},        {"0.1", 0.1},          {"0.0", 0.0},
      {"1e-400", 0.0},     {"0e999999999999", 0.0}, {"1e-99999999999", 0.0},
      {"1.7976931348623157e308", 1.7976931348623157e308},
      {"5e-324", 5e-324},  {"123456789012345678901234567890", 1.2345678901234568e29},
      {"0.000123e5", 12.3},
      {"12345678901234567890123.5e-3", 1.2345678901234568e19},
  };
  for (const auto& f : floats) {
    v = p(f.in);
    EXPECT_TRUE(v.is_number_float()) << f.in;
    EXPECT_EQ(v.get<double>(), f.value) << f.in;
  }
  // The sign stays even when the value shrinks to zero.
  v = p("-1e-400");
  EXPECT_TRUE(std::signbit(v.get<double>()));
}

TEST(JsonParse, Values) {
  auto r = base::parse_json(" \t\r\n{\"b\": [1, -2, 3.0, true, false, null, \"s\"], \"a\": {}} \n");
  ASSERT_TRUE(r.has_value()) << r.error().text;
  // The writer puts keys in sorted order, so "a" comes first although it was read second, and 3.0
  // stays a float with its ".0".
  EXPECT_EQ(base::to_compact(*r), "{\"a\":{},\"b\":[1,-2,3.0,true,false,null,\"s\"]}");

  // The later of two equal keys wins.
  r = base::parse_json("{\"b\":1,\"a\":2,\"b\":3}");
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(base::to_compact(*r), "{\"a\":2,\"b\":3}");
  // The second value replaces the first entirely; nothing of the earlier object is merged in.
  r = base::parse_json("{\"b\":{\"x\":[1,2]},\"b\":[]}");
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(base::to_compact(*r), "{\"b\":[]}");

  // The expected value is a string object so that the case with a zero byte is compared by length
  // and not cut off at that byte.
  struct S {
    std::string in;
    std::string value;
  };
  // The escaped pair d83d and de00 joins to 0x10000 + 0x3D * 0x400 + 0x200 = 0x1F600, four bytes
  // in UTF-8. The byte 0x7F may stand unescaped, since only those below 0x20 are refused.
  const S strings[] = {
      {"\"\"", ""},
      {"\"plain\"", "plain"},
      {"\"\\\"\\\\\\/\\b\\f\\n\\r\\t\"", "\"\\/\b\f\n\r\t"},
      {"\"\\u0041\\u00e9\\u20AC\"", "A\xC3\xA9\xE2\x82\xAC"},
      {"\"\\ud83d\\ude00\"", "\xF0\x9F\x98\x80"},
      {"\"\\u0000\"", std::string(1, '\0')},
      {"\"caf\xC3\xA9 \xEF\xBF\xBC\x7F\"", "caf\xC3\xA9 \xEF\xBF\xBC\x7F"},
      {"\"a\\nb\\u0001\"", "a\nb\x01"},
  };
  for (const auto& s : strings) {
    r = base::parse_json(s.in);
    ASSERT_TRUE(r.has_value()) << s.in << ": " << r.error().text;
    ASSERT_TRUE(r->is_string());
    EXPECT_EQ(r->get<std::string>(), s.value) << s.in;
  }

  // Keys go through the same string reader.
  r = base::parse_json("{\"\\u00e9\":1}");
  ASSERT_TRUE(r.has_value());
  EXPECT_TRUE(r->contains("\xC3\xA9"));
}

TEST(JsonParse, RoundTrip) {
  // Already in the writer's own form, with sorted keys, two spaces a level, an empty object on one
  // line and a signed exponent, so it must come back byte for byte.
  const char* text =
      "{\n"
      "  \"a\": [\n"
      "    1,\n"
      "    -2,\n"
      "    0.5,\n"
      "    1e+16,\n"
      "    \"x\\ty\"\n"
      "  ],\n"
      "  \"b\": {},\n"
      "  \"c\": null\n"
      "}";
  auto r = base::parse_json(text);
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(base::to_pretty(*r), text);
}

TEST(JsonParse, Detailed) {
  auto r = base::parse_json_detailed("[1,\n  x]");
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error().error, base::JsonError::ExpectedSomeValue);
  // The position is that of the "x", after the line break and two spaces.
  EXPECT_EQ(r.error().line, 2u);
  EXPECT_EQ(r.error().column, 3u);
  EXPECT_EQ(base::json_error_text(base::JsonError::ExpectedNumericKey),
            "invalid value: expected key to be a number in quotes");
  EXPECT_EQ(base::json_error_text(base::JsonError::ExpectedDoubleQuote), "expected `\"`");
  // The offset counts the bytes already read. Three of the five end the first line, which leaves
  // column 2 of the second.
  auto pos = base::text_position("ab\ncd", 5);
  EXPECT_EQ(pos.line, 2u);
  EXPECT_EQ(pos.column, 2u);
}

}  // namespace

namespace {

// Mutated inputs: never crash; whatever parses writes back to text that parses to the same value.
TEST(JsonParse, MutationRoundTrip) {
  // Holds every kind of value, escapes, raw UTF-8 and extreme numbers, so that small edits land
  // next to many different rules.
  const std::string seed =
      "{\"a\":[1,-2,3.25,1e300,-0.0,18446744073709551615,\"x\\u00e9\\ud83d\\ude00\\n\"],"
      "\"b\":{\"c\":null,\"d\":true,\"e\":[[],{}],\"f\":\"caf\xC3\xA9\"},\"g\":1.5e-7}";
  // A fixed start makes every run try the same inputs, so a failure can be repeated. It must not
  // be zero, because these shifts and exclusive-ors would then yield zero for ever.
  uint64_t state = 0x9E3779B97F4A7C15ull;
  auto next = [&state] {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  };
  // Mostly characters that mean something in JSON, plus a control character and bytes that break
  // UTF-8 when they stand alone.
  const char alphabet[] = "{}[]\":,0123456789-+.eE \\u\"ntfrl\x01\xC3\xA9\xFF";
  int parsed = 0;
  for (int round = 0; round < 20000; ++round) {
    std::string s = seed;
    const int edits = 1 + static_cast<int>(next() % 4);
    for (int k = 0; k < edits; ++k) {
      // The position may be one past the end, where an insertion appends. Erasing and replacing
      // have no byte there and leave the text as it is.
      const size_t pos = next() % (s.size() + 1);
      switch (next() % 3) {
        case 0:
          if (pos < s.size()) s.erase(pos, 1);
          break;
        case 1:
          // The size is lowered by one to leave out the array's terminating zero.
          s.insert(pos, 1, alphabet[next() % (sizeof alphabet - 1)]);
          break;
        default:
          if (pos < s.size()) s[pos] = alphabet[next() % (sizeof alphabet - 1)];
      }
    }
    auto r = base::parse_json(s);
    if (!r) {
      // Whatever the edits broke, the error must carry a position.
      EXPECT_NE(r.error().text.find(" at line "), std::string::npos);
      continue;
    }
    ++parsed;
    // The edited text may have unsorted or repeated keys and other spellings of numbers, so it is
    // not compared itself. Its compact form is the reference, which must parse and be written
    // again without change.
    const std::string compact = base::to_compact(*r);
    auto again = base::parse_json(compact);
    ASSERT_TRUE(again.has_value()) << compact << ": " << again.error().text;
    EXPECT_EQ(base::to_compact(*again), compact);
    auto pretty = base::parse_json(base::to_pretty(*r));
    ASSERT_TRUE(pretty.has_value());
    EXPECT_EQ(base::to_compact(*pretty), compact);
  }
  // Keeps the test from passing with nearly all inputs refused, when the round trip would hardly
  // have run.
  EXPECT_GT(parsed, 100);
}

}  // namespace

namespace {

TEST(JsonParseDuplicates, NotesRepeatedKeysPerObject) {
  base::DuplicateKeys dups;
  const base::Result<base::Json> v =
      base::parse_json(R"({"a": 1, "o": {"k": 1, "k": {"x": 1}}, "list": [{"z": 1, "z": 2}, {"z": 3}], "a": 2})", dups);
  ASSERT_TRUE(v.has_value());
  EXPECT_EQ((*v)["a"], 2);
  // A lookup takes the object as well as the key, so notes belong to one object. "o" occurs once
  // in the outer object, and the repeats inside it do not count there.
  EXPECT_TRUE(dups.contains(*v, "a"));
  EXPECT_FALSE(dups.contains(*v, "o"));
  EXPECT_TRUE(dups.contains((*v)["o"], "k"));
  // The object kept under "k" is the second one, which has "x" only once.
  EXPECT_FALSE(dups.contains((*v)["o"]["k"], "x"));
  EXPECT_TRUE(dups.contains((*v)["list"][0], "z"));
  EXPECT_FALSE(dups.contains((*v)["list"][1], "z"));  // another object of the same array
  EXPECT_FALSE(dups.contains((*v)["a"], "a"));        // not an object

  // An object replaced by a repeated key never lends its identity to a later one.
  const base::Result<base::Json> w =
      base::parse_json(R"({"u": {"k": 1, "k": 2}, "u": 0, "v": {"k": 3}})", dups);
  ASSERT_TRUE(w.has_value());
  // The dropped object repeated "k" and the one under "v" has it once, so a note left over from
  // the first would show up here as a false hit.
  EXPECT_FALSE(dups.contains((*w)["v"], "k"));
  EXPECT_TRUE(dups.contains(*w, "u"));
}

}  // namespace
