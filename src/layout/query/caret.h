// The caret on the laid-out pages: where a document position stands.
#pragma once

#include <cstdint>

#include "layout/result.h"

namespace layout {

// The caret of a position in page coordinates. An upright caret has a height and width 0; on
// text turned a quarter turn it lies flat and has a width and height 0.
struct CaretRect {
  std::uint64_t page = 0;
  float x = 0;
  float y = 0;
  float height = 0;
  float width = 0;

  friend bool operator==(const CaretRect&, const CaretRect&) = default;
};

}  // namespace layout
