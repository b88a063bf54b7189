/*
 * Looks up one member of a JSON object and hands it over only if it has the wanted kind. The typed
 * readers all go through `json_member`, so a value that is not an object, a missing key and a
 * wrong kind give the same answer: none.
 */
#include "ui/dialogs/dialog_forms.h"

namespace ui {
namespace {

using base::Json;

}  // namespace

namespace dialogs {

// The pointer leads into `object` and is good only while that object lives unchanged. A member
// that holds JSON null still gives a pointer.
const Json* json_member(const Json& object, std::string_view key) {
  if (!object.is_object()) return nullptr;
  const auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

std::optional<std::string> json_string(const Json& object, std::string_view key) {
  const Json* v = json_member(object, key);
  if (v == nullptr || !v->is_string()) return std::nullopt;
  return v->get<std::string>();
}

std::optional<bool> json_flag(const Json& object, std::string_view key) {
  const Json* v = json_member(object, key);
  if (v == nullptr || !v->is_boolean()) return std::nullopt;
  return v->get<bool>();
}

std::optional<double> json_number(const Json& object, std::string_view key) {
  const Json* v = json_member(object, key);
  if (v == nullptr || !v->is_number()) return std::nullopt;
  return v->get<double>();
}

std::optional<std::uint64_t> json_count(const Json& object, std::string_view key) {
  const Json* v = json_member(object, key);
  if (v == nullptr) return std::nullopt;
  // Unsigned is tried first: a count above the signed 64-bit maximum would turn negative in the
  // branch below and be refused.
  if (v->is_number_unsigned()) return v->get<std::uint64_t>();
  if (v->is_number_integer() && v->get<std::int64_t>() >= 0) return static_cast<std::uint64_t>(v->get<std::int64_t>());
  return std::nullopt;
}

std::string json_text(const Json& object, std::string_view key) { return json_string(object, key).value_or(std::string()); }

std::vector<std::string> json_strings(const Json& object, std::string_view key) {
  std::vector<std::string> out;
  const Json* v = json_member(object, key);
  if (v == nullptr || !v->is_array()) return out;
  for (const Json& item : *v) {
    if (item.is_string()) out.push_back(item.get<std::string>());
  }
  return out;
}

}  // namespace dialogs

}  // namespace ui
