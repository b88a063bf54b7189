/*
 * Builds JSON values for replies from texts, numbers and existing JSON values. List builders share
 * one helper that maps a range to an array, member setters write into an object the caller owns,
 * and results hold copies, so the inputs may go away afterwards.
 */
#include "engine/json/doc_values.h"

#include "engine/json/decode.h"
#include "engine/json/write.h"

namespace json {

namespace {

template <class Range, class Fn>
base::Json array_of(const Range& items, Fn&& fn) {
  // Starting from an explicit array makes an empty range come out as [] and not as null.
  base::Json out = base::Json::array();
  // Works on the underlying array so that space can be reserved once; the reference stays good
  // because `out` is not reassigned before the return.
  auto& a = out.get_ref<base::Json::array_t&>();
  a.reserve(std::size(items));
  for (const auto& x : items) a.push_back(fn(x));
  return out;
}

}  // namespace

base::Json copy_value(const base::Json& v) { return v; }

// The copy is made before the member is looked up, so `v` may itself lie inside `obj`.
void value_field_value(base::Json& obj, std::string_view key, const base::Json& v) {
  obj[std::string(key)] = copy_value(v);
}

void value_field_str(base::Json& obj, std::string_view key, std::string_view text) {
  obj[std::string(key)] = std::string(text);
}

// Takes the text by value and moves it in, which spares a copy when the caller passes a temporary.
void value_field_string(base::Json& obj, std::string_view key, std::string text) {
  obj[std::string(key)] = std::move(text);
}

void value_field_f32(base::Json& obj, std::string_view key, float v) {
  obj[std::string(key)] = base::json_f32(v);
}

base::Json to_value_value_vec(std::span<const base::Json> values) {
  return array_of(values, [](const base::Json& v) { return copy_value(v); });
}

base::Json to_value_string(std::string_view text) { return base::Json(std::string(text)); }

// Each pointer is dereferenced unchecked, so none may be null.
base::Json to_value_vec_string_ref(std::span<const std::string* const> texts) {
  return array_of(texts, [](const std::string* t) { return base::Json(*t); });
}

base::Json to_value_str_slice(std::span<const std::string_view> texts) {
  return array_of(texts, [](std::string_view t) { return base::Json(std::string(t)); });
}

base::Json to_value_vec_string(std::span<const std::string> texts) {
  return array_of(texts, [](const std::string& t) { return base::Json(t); });
}

base::Json to_value_string_table(std::span<const std::vector<std::string>> rows) {
  return array_of(rows,
                  [](const std::vector<std::string>& row) { return to_value_vec_string(row); });
}

base::Json to_value_string_pair(const std::pair<std::string, std::string>& pair) {
  base::Json out = base::Json::array();
  out.push_back(pair.first);
  out.push_back(pair.second);
  return out;
}

// An array of arrays, not an object, so equal first texts survive: (a, 1) and (a, 2) give [["a",
// "1"], ["a", "2"]].
base::Json to_value_string_pairs(std::span<const std::pair<std::string, std::string>> pairs) {
  return array_of(pairs, [](const auto& p) { return to_value_string_pair(p); });
}

base::Json to_value_f32_pair(float a, float b) {
  base::Json out = base::Json::array();
  out.push_back(base::json_f32(a));
  out.push_back(base::json_f32(b));
  return out;
}

// Uses the same array<4>(f32) descriptor as the reader of four-number fields, which keeps both
// directions in step.
base::Json to_value_f32_quad(const std::array<float, 4>& values) { return to_value(values, array<4>(f32)); }

// The key must be written immediately before its value, inside an object the caller has opened.
void pretty_field_str(base::PrettyWriter& w, std::string_view key, std::string_view text) {
  w.key(key);
  w.string(text);
}

}  // namespace json
