// The selection highlight: rectangles over the laid-out text between two positions.
#pragma once

#include <cstdint>

#include "layout/result.h"

namespace layout {

// One rectangle of a selection highlight, page coordinates; width and height at least 0.
struct SelectionRect {
  std::uint64_t page = 0;
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;

  friend bool operator==(const SelectionRect&, const SelectionRect&) = default;
};

}  // namespace layout
