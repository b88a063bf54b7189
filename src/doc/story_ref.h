// The name of a story: the body or a side story (part) by its numeric id.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>

namespace doc {

struct StoryRef {
  std::optional<std::uint32_t> part;  // none: the body

  static StoryRef body() { return {}; }
  static StoryRef of_part(std::uint32_t id) { return StoryRef{id}; }

  bool is_body() const { return !part.has_value(); }

  // "Body", or "Part(7)" for part 7: the form error messages use.
  std::string fmt_debug() const {
    return part ? "Part(" + std::to_string(*part) + ")" : std::string("Body");
  }

  // Document order: the body first, then parts by ascending id.
  friend bool operator==(const StoryRef&, const StoryRef&) = default;
  friend std::strong_ordering operator<=>(const StoryRef& a, const StoryRef& b) {
    return a.part <=> b.part;
  }
};

}  // namespace doc
