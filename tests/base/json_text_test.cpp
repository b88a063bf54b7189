/*
 * Pins the exact text the JSON helpers produce and the values their builders hold. Tables pair
 * inputs with expected strings and compare them byte for byte, so a changed space, key order or
 * number format fails. Built trees go through to_pretty or to_compact, while PrettyWriter reaches
 * the same layout from a sequence of calls. The remaining tests look at the stored numbers and at
 * how a quoted string is escaped and cut.
 */
#include "base/json_text.h"

#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "base/json.h"

namespace {

using base::Json;

TEST(JsonText, StringEscapes) {
  struct C {
    // A std::string carries its length, so the case of one zero byte stays distinct from the empty
    // one.
    std::string in;
    std::string out;
  };
  const C cases[] = {
      {"", "\"\""},
      {"Hi", "\"Hi\""},
      // Quote, backslash, tab, U+0001, U+00E9.
      {"\"\\\t\x01\xC3\xA9", "\"\\\"\\\\\\t\\u0001\xC3\xA9\""},
      {"\b\f\n\r", "\"\\b\\f\\n\\r\""},
      {"\x1B", "\"\\u001b\""},
      {"\x1F", "\"\\u001f\""},
      {std::string(1, '\0'), "\"\\u0000\""},
      {"a/b\x7F", "\"a/b\x7F\""},
      {"\xEF\xBF\xBC", "\"\xEF\xBF\xBC\""},
  };
  for (const auto& c : cases) {
    std::string s;
    base::append_json_string(s, c.in);
    EXPECT_EQ(s, c.out);
  }
}

TEST(JsonText, Pretty) {
  struct C {
    Json v;
    const char* text;
  };
  // Indentation is two spaces per level, and an empty container stays on one line even when
  // nested. Members come out in byte order of their keys, so text, size, color prints as color,
  // size, text.
  const C cases[] = {
      {Json::object(), "{}"},
      {Json::array(), "[]"},
      {Json(nullptr), "null"},
      {Json(true), "true"},
      {Json(5u), "5"},
      {Json(-5), "-5"},
      {Json(12.0), "12.0"},
      {Json("x"), "\"x\""},
      {Json{{"text", "Hi"}, {"size", 12.0}, {"color", {255u, 0u, 0u}}},
       "{\n  \"color\": [\n    255,\n    0,\n    0\n  ],\n  \"size\": 12.0,\n  \"text\": \"Hi\"\n}"},
      {Json{{"a", Json::object()}, {"b", Json::array()}, {"c", Json::array({Json::array()})}},
       "{\n  \"a\": {},\n  \"b\": [],\n  \"c\": [\n    []\n  ]\n}"},
      // Byte order of keys: upper-case < "_" < lower-case, prefix first.
      {Json{{"inside_v", 1}, {"insideH", 2}, {"color", 3}, {"Rgb", 4}, {"in", 5}},
       "{\n  \"Rgb\": 4,\n  \"color\": 3,\n  \"in\": 5,\n  \"insideH\": 2,\n  \"inside_v\": 1\n}"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(base::to_pretty(c.v), c.text);
  }
}

TEST(JsonText, Compact) {
  struct C {
    Json v;
    const char* text;
  };
  // A float needs the shortest decimal that reads back as itself: 0.1f widened to double would
  // print as 0.10000000149011612. Negative zero keeps its sign, and the two integer limits would
  // lose digits if they passed through a double.
  const C cases[] = {
      {Json::object(), "{}"},
      {Json::array(), "[]"},
      {Json{{"b", {1u, 2.5, nullptr, false}}, {"a", "x\"y"}}, "{\"a\":\"x\\\"y\",\"b\":[1,2.5,null,false]}"},
      {base::json_f32(0.1f), "0.1"},
      {base::json_f32(100.00000762939453f), "100.00001"},
      {base::json_f32(1.2f), "1.2"},
      {base::json_f32(3.4028235e38f), "3.4028235e+38"},
      {base::json_f32(-0.0f), "-0.0"},
      {Json(1e16), "1e+16"},
      {Json(0.00001), "0.00001"},
      {Json(-0.0), "-0.0"},
      {Json(std::numeric_limits<int64_t>::min()), "-9223372036854775808"},
      {Json(std::numeric_limits<uint64_t>::max()), "18446744073709551615"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(base::to_compact(c.v), c.text);
  }
}

TEST(JsonText, PrettyWriterMatchesSpecExample) {
  base::PrettyWriter w;
  // Members appear in the order written here, text before color, whereas to_pretty sorts them.
  w.begin_object();
  w.key("text");
  w.string("Hi");
  w.key("size");
  w.f32(12.0f);
  w.key("color");
  w.begin_array();
  for (unsigned c : {255u, 0u, 0u}) {
    // Called before each array item, as key() is before each member, so the writer can place the
    // comma and indentation.
    w.element();
    w.u64(c);
  }
  w.end_array();
  w.key("empty");
  w.begin_object();
  w.end_object();
  w.key("list");
  w.begin_array();
  w.end_array();
  w.key("nan");
  // JSON has no NaN, so null takes its place.
  w.f32(std::numeric_limits<float>::quiet_NaN());
  w.key("nested");
  // A finished tree is written at the writer's current depth, so its inner lines are indented from
  // there.
  w.value(Json{{"a", Json::array({1u})}});
  w.end_object();
  EXPECT_EQ(w.take(),
            "{\n"
            "  \"text\": \"Hi\",\n"
            "  \"size\": 12.0,\n"
            "  \"color\": [\n"
            "    255,\n"
            "    0,\n"
            "    0\n"
            "  ],\n"
            "  \"empty\": {},\n"
            "  \"list\": [],\n"
            "  \"nan\": null,\n"
            "  \"nested\": {\n"
            "    \"a\": [\n"
            "      1\n"
            "    ]\n"
            "  }\n"
            "}");
}

TEST(Json, Builders) {
  EXPECT_TRUE(base::json_f64(std::nan("")).is_null());
  EXPECT_TRUE(base::json_f64(HUGE_VAL).is_null());
  EXPECT_TRUE(base::json_f32(std::numeric_limits<float>::infinity()).is_null());
  const Json f = base::json_f32(0.1f);
  ASSERT_TRUE(f.is_number_float());
  // The stored double is 0.1 itself and not the widened float, so an exact comparison holds.
  EXPECT_EQ(f.get<double>(), 0.1);
  // Every value reads back as the same float.
  for (const float v : {0.1f, 1e-45f, 1.17549435e-38f, 16777217.0f, 0.3f, 123456.789f, -2.5e-7f}) {
    // The list includes the smallest subnormal, the smallest normal and 16777217, which the float
    // literal already rounds to 16777216.
    EXPECT_EQ(static_cast<float>(base::json_f32(v).get<double>()), v) << v;
  }
  EXPECT_TRUE(base::json_u64(5).is_number_unsigned());
  EXPECT_TRUE(base::json_i64(-5).is_number_integer());
  // is_number_integer() is also true for unsigned numbers, so this check is what shows a signed
  // one.
  EXPECT_FALSE(base::json_i64(-5).is_number_unsigned());
  // Inserting a present key replaces its value.
  Json o = Json::object();
  o["k"] = 1u;
  o["k"] = 2u;
  EXPECT_EQ(o.size(), 1u);
  EXPECT_EQ(o["k"].get<unsigned>(), 2u);
}

TEST(Json, FoundString) {
  EXPECT_EQ(base::found_string("x"), "string \"x\"");
  // The literal is split after \x01 because the hex escape would otherwise take the f as another
  // digit.
  EXPECT_EQ(base::found_string("a\"b\\c\nd\te\x01" "f\xC3\xA9"),
            "string \"a\\\"b\\\\c\\nd\\te\\u{1}f\xC3\xA9\"");
  // A long string is quoted by its first 64 bytes, cut before a character that would not fit.
  EXPECT_EQ(base::found_string(std::string(64, 'a')), "string \"" + std::string(64, 'a') + "\"");
  // The two bytes of é would be the 64th and 65th, so the cut falls after 63.
  EXPECT_EQ(base::found_string(std::string(63, 'a') + "\xC3\xA9" + std::string(50'000'000, 'b')),
            "string \"" + std::string(63, 'a') + "\u2026\"");
}

}  // namespace
