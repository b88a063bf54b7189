// The attribute lookup the markup readers share.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace formats {

// The value of the first (name, value) pair whose name equals `name` byte for byte, prefix
// and case included; none when there is none.
inline std::optional<std::string_view> xml_attr(std::span<const std::pair<std::string, std::string>> attributes,
                                                std::string_view name) {
  for (const auto& [key, value] : attributes) {
    if (key == name) return std::string_view(value);
  }
  return std::nullopt;
}

}  // namespace formats
