// The value names of the model's enumerations (their camelCase names in JSON forms).
//
// Every enumeration of the model counts from 0 in declaration order and specialises
// EnumNames<E> with `static constexpr std::array<std::string_view, N> names`, indexed by
// value. These tables are the one place where the names are written down.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace doc {

template <class E>
struct EnumNames;

template <class E>
constexpr std::size_t enum_count() {
  return EnumNames<E>::names.size();
}

// The name of a value; the empty text for a value outside the enumeration.
template <class E>
constexpr std::string_view enum_name(E value) {
  const auto& names = EnumNames<E>::names;
  const auto i = static_cast<std::size_t>(value);
  return i < names.size() ? names[i] : std::string_view{};
}

// The value of a name, compared exactly; none for any other text.
template <class E>
constexpr std::optional<E> enum_from_name(std::string_view name) {
  const auto& names = EnumNames<E>::names;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i] == name) return static_cast<E>(i);
  }
  return std::nullopt;
}

}  // namespace doc
