// Shape effects: outer shadow, glow and soft edge of a shape or picture, and the ring ramp
// with which soft effects are painted.
#pragma once

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "doc/color.h"

namespace doc {

struct Shadow {
  Rgb color;
  float transparency = 60;  // percent
  float blur = 4;           // points
  float distance = 3;       // points
  float angle = 45;         // degrees; 0 points right, 90 down the page
  bool rotWithShape = false;

  // A named preset ("offsetBottom", "offsetCenter", …); none for any other name.
  static std::optional<Shadow> preset(std::string_view name);

  // The shadow's displacement (dx, dy) in points.
  std::pair<float, float> offset() const;

  friend bool operator==(const Shadow&, const Shadow&) = default;
};

struct Glow {
  Rgb color;
  float size = 0;           // points
  float transparency = 60;  // percent

  friend bool operator==(const Glow&, const Glow&) = default;
};

// How far effects reach beyond the shape on each side, in points.
struct EffectExtent {
  float left = 0;
  float top = 0;
  float right = 0;
  float bottom = 0;

  friend bool operator==(const EffectExtent&, const EffectExtent&) = default;
};

struct ShapeEffects {
  std::optional<Shadow> shadow;
  std::optional<Glow> glow;
  std::optional<float> softEdge;  // radius, points

  // The effects with every number in range; an empty glow or soft edge is dropped.
  ShapeEffects sanitize() const;
  EffectExtent extent() const;

  friend bool operator==(const ShapeEffects&, const ShapeEffects&) = default;
};

// Rings (offset, alpha) from the outer offset inwards whose stacked coverage rises linearly
// from 0 to `opacity` between the inner and the outer offset.
std::vector<std::pair<float, float>> effect_ramp(float inner, float outer, float opacity);

}  // namespace doc
