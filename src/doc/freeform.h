// Freeform drawings: ink strokes drawn with a pen, pencil or highlighter, and the outlines
// of freeform shapes, given in the freeform's own box.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "doc/enum_names.h"

namespace doc {

enum class InkTool : std::uint8_t { Pen, Pencil, Highlighter };
template <>
struct EnumNames<InkTool> {
  static constexpr std::array<std::string_view, 3> names{"pen", "pencil", "highlighter"};
};

// "pen", "pencil" or "highlighter", ASCII letters in any case.
std::optional<InkTool> parse_ink_tool(std::string_view name);
// Opacity of a new stroke: pen 1, pencil 0.85, highlighter 0.5.
float ink_opacity(InkTool tool);

// A point in points inside the freeform's box, y increasing down the page.
struct FreePoint {
  float x = 0;
  float y = 0;

  friend bool operator==(const FreePoint&, const FreePoint&) = default;
};

struct FreePath {
  std::vector<FreePoint> pts;
  bool closed = false;  // the last point joins the first

  friend bool operator==(const FreePath&, const FreePath&) = default;
};

struct Freeform {
  static constexpr std::size_t kMaxPaths = 256;
  static constexpr std::size_t kMaxPoints = 5000;
  static constexpr float kMaxCoord = 1e6f;

  float w = 0;
  float h = 0;
  std::vector<FreePath> paths;
  float alpha = 1;             // opacity 0..1
  std::optional<InkTool> ink;  // absent for a drawn freeform shape

  // A stroke drawn with an ink tool: one open path, the tool's opacity, sanitized.
  static Freeform create(InkTool tool, float width, float height, std::vector<FreePoint> pts);

  // The freeform with its numbers in range and at most 256 paths of at most 5000 points.
  Freeform sanitize() const;

  // Distance from a point to the nearest stroke when the freeform is drawn into the box at
  // (ox, oy) of size box_w by box_h; none when there is no point to measure to.
  std::optional<float> distance_to(float ox, float oy, float box_w, float box_h, float px,
                                   float py) const;

  friend bool operator==(const Freeform&, const Freeform&) = default;
};

}  // namespace doc
