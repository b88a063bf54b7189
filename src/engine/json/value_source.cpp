/*
 * Presents a JSON value already in memory through the Source interface by switching on its stored
 * type. There is no cursor: a source stays on one value and can be read again, and each element or
 * entry gets a child source that lives only as long as the callback. A callback that needs a child
 * later calls hold() on it, which refers to the value and not to the child.
 */
#include "engine/json/value_source.h"

#include <algorithm>

#include "base/float_text.h"

namespace json {

using base::Json;

// No path fails here, which is why the other methods dereference the result of peek() without a
// check.
Result<ValueKind> ValueSource::peek() {
  switch (v_->type()) {
    case Json::value_t::boolean:
      return ValueKind::Boolean;
    case Json::value_t::number_unsigned:
      return ValueKind::Unsigned;
    case Json::value_t::number_integer:
      // A signed integer built in code may be non-negative: it counts as unsigned.
      return *v_->get_ptr<const Json::number_integer_t*>() < 0 ? ValueKind::Signed
                                                                : ValueKind::Unsigned;
    case Json::value_t::number_float:
      return ValueKind::Float;
    case Json::value_t::string:
      return ValueKind::String;
    case Json::value_t::array:
      return ValueKind::Array;
    case Json::value_t::object:
      return ValueKind::Object;
    case Json::value_t::null:
    case Json::value_t::binary:     // never made by the reader
    case Json::value_t::discarded:
      break;
  }
  return ValueKind::Null;
}

Result<Scalar> ValueSource::scalar() {
  Scalar s;
  switch (v_->type()) {
    case Json::value_t::boolean:
      s.kind = ValueKind::Boolean;
      s.boolean = *v_->get_ptr<const Json::boolean_t*>();
      break;
    case Json::value_t::number_unsigned:
      s.kind = ValueKind::Unsigned;
      s.u = *v_->get_ptr<const Json::number_unsigned_t*>();
      break;
    case Json::value_t::number_integer: {
      const int64_t i = *v_->get_ptr<const Json::number_integer_t*>();
      // Splits by sign exactly as peek() does, so both report the same kind: a stored 5 gives
      // Unsigned with u = 5, a stored -5 gives Signed with i = -5.
      if (i < 0) {
        s.kind = ValueKind::Signed;
        s.i = i;
      } else {
        s.kind = ValueKind::Unsigned;
        s.u = static_cast<uint64_t>(i);
      }
      break;
    }
    case Json::value_t::number_float:
      s.kind = ValueKind::Float;
      s.f = *v_->get_ptr<const Json::number_float_t*>();
      break;
    case Json::value_t::string:
      s.kind = ValueKind::String;
      s.text = *v_->get_ptr<const Json::string_t*>();
      break;
    // Null ends here, and so do arrays and objects: they return a default Scalar without an error,
    // so a caller learns of a container only from peek().
    default:
      break;
  }
  return s;
}

std::optional<std::size_t> ValueSource::size_hint() {
  if (const auto* a = v_->get_ptr<const Json::array_t*>()) return a->size();
  return std::nullopt;
}

Status ValueSource::array(std::size_t max, ElementFn element) {
  const auto* a = v_->get_ptr<const Json::array_t*>();
  if (a == nullptr) return std::unexpected(invalid_type(*this, *peek(), "a sequence"));
  // Elements within the limit are decoded before a surplus is reported, so a bad element's error
  // comes first. With max 2 and 3 elements, the callback runs twice and the message then gives
  // length 3.
  const std::size_t n = std::min(max, a->size());
  for (std::size_t i = 0; i < n; ++i) {
    ValueSource child((*a)[i]);
    if (Status st = element(child); !st) return st;
  }
  if (a->size() > max) {
    std::string m = "invalid length ";
    base::append_u64(m, a->size());
    m.append(", expected fewer elements in array");
    return std::unexpected(error(std::move(m)));
  }
  return {};
}

Status ValueSource::object(EntryFn entry) {
  const auto* o = v_->get_ptr<const Json::object_t*>();
  if (o == nullptr) return std::unexpected(invalid_type(*this, *peek(), "a map"));
  for (const auto& [key, value] : *o) {
    ValueSource child(value);
    if (Status st = entry(key, child); !st) return st;
  }
  return {};
}

Status ValueSource::variant(VariantFn fn) {
  if (const auto* s = v_->get_ptr<const Json::string_t*>()) return fn(*s, nullptr);
  if (const auto* o = v_->get_ptr<const Json::object_t*>()) {
    // Also rules out the empty object, where begin() below would have no entry to refer to.
    if (o->size() != 1) {
      return std::unexpected(error("invalid value: map, expected map with a single key"));
    }
    ValueSource content(o->begin()->second);
    return fn(o->begin()->first, &content);
  }
  return std::unexpected(invalid_type(*this, *peek(), "string or map"));
}

Status ValueSource::unit() {
  if (v_->is_null()) return {};
  return std::unexpected(invalid_type(*this, *peek(), "unit"));
}

Result<std::unique_ptr<Source>> ValueSource::hold() {
  return std::make_unique<ValueSource>(*v_);
}

}  // namespace json
