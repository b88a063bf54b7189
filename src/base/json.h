// The one in-memory JSON value of the system: nlohmann::json with
// std::map objects, so members are kept sorted by the keys' UTF-8 bytes and each key is held
// once (inserting a present key replaces its value). Numbers keep their kind: unsigned
// (number_unsigned), negative/signed (number_integer), 64-bit float (number_float, always
// finite when built with the helpers below).
//
// Never use nlohmann's dump() or parse(): text forms are in base/json_text.h, the reader is
// base/json_parse.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

// The value type's members that files call rather than inline are compiled once, in json.cpp,
// instead of in every file that calls them; any other member is compiled where it is used.
// (Compiling the whole class there cost more than these: its binary formats, patches and
// pointers, which the system never uses.)
#define BASE_JSON_OUT_OF_LINE(instantiate)                                                    \
  instantiate nlohmann::json::basic_json(std::nullptr_t);                                     \
  instantiate nlohmann::json::basic_json(nlohmann::detail::value_t);                          \
  instantiate nlohmann::json::basic_json(nlohmann::json&&);                                   \
  instantiate nlohmann::json::basic_json(const nlohmann::json&);                              \
  instantiate nlohmann::json::basic_json(nlohmann::json::initializer_list_t, bool,            \
                                         nlohmann::detail::value_t);                          \
  instantiate nlohmann::json::~basic_json();                                                  \
  instantiate nlohmann::json& nlohmann::json::operator=(nlohmann::json);                      \
  instantiate nlohmann::json& nlohmann::json::operator[](nlohmann::json::object_t::key_type); \
  instantiate nlohmann::json& nlohmann::json::operator[](nlohmann::json::size_type);          \
  instantiate const nlohmann::json& nlohmann::json::operator[](nlohmann::json::size_type)     \
      const;                                                                                  \
  instantiate const nlohmann::json& nlohmann::json::operator[](                               \
      const nlohmann::json::object_t::key_type&) const;                                      \
  instantiate void nlohmann::json::push_back(nlohmann::json&&);                               \
  instantiate void nlohmann::json::push_back(const nlohmann::json&);                          \
  instantiate void nlohmann::json::push_back(nlohmann::json::initializer_list_t);             \
  instantiate const nlohmann::json& nlohmann::json::back() const;                             \
  instantiate nlohmann::json::string_t nlohmann::json::dump(int, char, bool,                  \
                                                            nlohmann::detail::error_handler_t) \
      const;                                                                                  \
  instantiate nlohmann::json::const_iterator nlohmann::json::find(                            \
      const nlohmann::json::object_t::key_type&) const;                                      \
  instantiate nlohmann::json::size_type nlohmann::json::size() const;                         \
  instantiate bool nlohmann::json::empty() const;                                             \
  instantiate nlohmann::json::size_type nlohmann::json::max_size() const;                     \
  instantiate const char* nlohmann::json::type_name() const;                                  \
  instantiate bool nlohmann::json::operator==(const nlohmann::json&) const;                   \
  instantiate bool nlohmann::json::operator!=(const nlohmann::json&) const;                   \
  instantiate void nlohmann::json::assert_invariant(bool) const;                              \
  instantiate nlohmann::json::json_value::json_value(nlohmann::detail::value_t);              \
  instantiate void nlohmann::json::json_value::destroy(nlohmann::detail::value_t);
BASE_JSON_OUT_OF_LINE(extern template)

namespace base {

using Json = nlohmann::json;

// A float value equal to v; NaN and infinities become null.
Json json_f64(double v);
// A float value holding the shortest decimal that reads back as the 32-bit v (0.1f -> 0.1,
// written "0.1" and read back as 0.1f); NaN and infinities become null.
Json json_f32(float v);
// Integers of a definite kind (Json(5) from an int would be signed; the model's integer
// fields are unsigned).
inline Json json_u64(uint64_t v) { return Json(v); }
inline Json json_i64(int64_t v) { return Json(v); }

// The found part of a string: "string " and the text quoted with debug escapes; a string
// longer than base::kQuoteBytes by its start and "…".
std::string found_string(std::string_view s);

}  // namespace base
