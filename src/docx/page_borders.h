// Page border spaces. The model measures each side's space inwards from the page edge; a
// package may measure it outwards from the text instead ("w:offsetFrom" "text"), whose edge
// lies the side's margin in (the left one with the gutter). One conversion serves both ways.
#pragma once

#include <algorithm>
#include <optional>

#include "doc/section.h"

namespace docx {

// The widest space a package gives a border, in points.
inline constexpr float kMaxBorderSpace = 31;

// Each present side's space measured from the other edge: the margin less the space, at least 0.
inline doc::Borders flip_page_border_spaces(doc::Borders set, const doc::SectionProps& section) {
  const auto flip = [](std::optional<doc::Border>& side, float margin) {
    if (side) side->space = std::max(std::max(margin, 0.0f) - side->space, 0.0f);
  };
  flip(set.top, section.marginTop);
  flip(set.left, section.marginLeft + section.gutter);
  flip(set.bottom, section.marginBottom);
  flip(set.right, section.marginRight);
  return set;
}

}  // namespace docx
