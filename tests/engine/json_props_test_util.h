// Helpers of the property-record JSON tests: parsing a literal, checking a list of texts
// against the outcome each must give, decoding a text that must succeed.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>

#include "base/json_parse.h"

namespace json_props_test {

inline base::Json parse(std::string_view text) {
  base::Result<base::Json> v = base::parse_json(text);
  EXPECT_TRUE(v.has_value()) << text;
  return v ? *v : base::Json();
}

struct Case {
  const char* json;
  const char* expect;  // "ok" or the error's display text
};

template <class F>
void check(F decode, std::initializer_list<Case> cases) {
  for (const Case& c : cases) {
    auto r = decode(parse(c.json));
    EXPECT_EQ(r ? std::string("ok") : r.error().display(), c.expect) << c.json;
  }
}

// What `decode` makes of `text`, which must decode; a default record (and a failure) if not.
template <class T, class F>
T decoded_with(F decode, std::string_view text) {
  auto r = decode(parse(text));
  EXPECT_TRUE(r) << text << ": " << (r ? "" : r.error().display());
  return r ? *r : T{};
}

}  // namespace json_props_test
