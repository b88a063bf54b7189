// The one in-memory JSON value of the system: nlohmann::json with
// std::map objects, so members are kept sorted by the keys' UTF-8 bytes and each key is held
// once (inserting a present key replaces its value). Numbers keep their kind: unsigned
// (number_unsigned), negative/signed (number_integer), 64-bit float (number_float, always
// finite when built with the helpers below).
//
// Never use nlohmann's dump() or parse(): text forms are in base/json_text.h, the reader is
// base/json_parse.h.
#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

// The value type's members are compiled once, in json.cpp, instead of in every file that uses
// them (the compiler may still inline the small ones).
extern template class nlohmann::basic_json<>;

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
