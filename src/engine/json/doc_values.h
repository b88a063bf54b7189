// Helpers that build JSON values for command replies out of values assembled elsewhere:
// copies of JSON values, lists of texts, pairs, and single object members. The model's
// records have their own value writers (to_value_* beside their descriptors).
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/json.h"
#include "base/json_text.h"

namespace json {

// A deep copy; numbers keep their kind (an unsigned 5 stays unsigned, a float 5.0 a float).
base::Json copy_value(const base::Json& v);
// Inserts key -> a copy of `v` into the object `obj` (replacing a member of that key).
void value_field_value(base::Json& obj, std::string_view key, const base::Json& v);
void value_field_str(base::Json& obj, std::string_view key, std::string_view text);
void value_field_string(base::Json& obj, std::string_view key, std::string text);
// A float value equal to `v`, or null when it is not finite.
void value_field_f32(base::Json& obj, std::string_view key, float v);

base::Json to_value_value_vec(std::span<const base::Json> values);
base::Json to_value_string(std::string_view text);
base::Json to_value_vec_string_ref(std::span<const std::string* const> texts);
base::Json to_value_str_slice(std::span<const std::string_view> texts);
base::Json to_value_vec_string(std::span<const std::string> texts);
// An array of arrays of strings; an empty inner list gives [].
base::Json to_value_string_table(std::span<const std::vector<std::string>> rows);
base::Json to_value_string_pair(const std::pair<std::string, std::string>& pair);
base::Json to_value_string_pairs(std::span<const std::pair<std::string, std::string>> pairs);
// [a, b], each not finite number as null.
base::Json to_value_f32_pair(float a, float b);
// The four numbers in order, each not finite number as null: the value form of the
// four-sided fields (margins, distances, crops).
base::Json to_value_f32_quad(const std::array<float, 4>& values);

// One member of an object of the document text whose value is a string.
void pretty_field_str(base::PrettyWriter& w, std::string_view key, std::string_view text);

}  // namespace json
