// A colour of the model: three bytes red, green, blue ("RRGGBB" in text forms).
#pragma once

#include <cstdint>

namespace doc {

struct Rgb {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;

  friend bool operator==(const Rgb&, const Rgb&) = default;
};

}  // namespace doc
