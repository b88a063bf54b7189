/*
 * Turns shadow, glow and soft-edge settings into bounded values, the room they take around a
 * shape, and rings that approximate a fade. The extent is computed from a sanitized copy, so
 * stored effects stay unchanged. Shadow offsets bound their own inputs and can be taken from a raw
 * shadow too.
 */
#include "doc/effects.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace doc {
namespace {

float finite_clamped(float v, float fallback, float lo, float hi) {
  // An infinity gets the fallback, not the nearer limit; NaN must be caught here because
  // std::clamp would not replace it.
  return std::isfinite(v) ? std::clamp(v, lo, hi) : fallback;
}

// Degrees in [0, 360); a non-finite angle gives 45.
float normalize_angle(float angle) {
  const float a = finite_clamped(angle, 45, -1e6f, 1e6f);
  float r = std::fmod(a, 360.0f);
  if (r < 0) r += 360;
  // Adding 360 to a tiny negative remainder can round to exactly 360 in float, which wraps to 0
  // here.
  return std::isfinite(r) && r < 360 ? r : 0;
}

float round_hundredths(float v) { return std::round(v * 100) / 100; }

struct ShadowPreset {
  std::string_view name;
  float angle;
};
constexpr std::array<ShadowPreset, 8> kShadowPresets{{
    {"offsetRight", 0},
    {"offsetBottomRight", 45},
    {"offsetBottom", 90},
    {"offsetBottomLeft", 135},
    {"offsetLeft", 180},
    {"offsetTopLeft", 225},
    {"offsetTop", 270},
    {"offsetTopRight", 315},
}};

}  // namespace

std::optional<Shadow> Shadow::preset(std::string_view name) {
  Shadow s;  // black, transparency 60, blur 4, distance 3
  if (name == "offsetCenter") {
    s.blur = 5;
    s.distance = 0;
    s.angle = 45;
    return s;
  }
  for (const ShadowPreset& p : kShadowPresets) {
    if (p.name == name) {
      s.angle = p.angle;
      return s;
    }
  }
  return std::nullopt;
}

// Y grows downwards: angle 90 with distance 3 gives about (0, 3).
std::pair<float, float> Shadow::offset() const {
  const double d = finite_clamped(distance, 0, 0, 200);
  const double rad = normalize_angle(angle) * std::numbers::pi / 180.0;
  return {static_cast<float>(d * std::cos(rad)), static_cast<float>(d * std::sin(rad))};
}

ShapeEffects ShapeEffects::sanitize() const {
  ShapeEffects out;
  if (shadow) {
    Shadow s = *shadow;
    s.transparency = finite_clamped(s.transparency, 60, 0, 100);
    s.blur = finite_clamped(s.blur, 0, 0, 100);
    s.distance = finite_clamped(s.distance, 0, 0, 200);
    s.angle = normalize_angle(s.angle);
    out.shadow = s;
  }
  if (glow) {
    Glow g = *glow;
    g.size = finite_clamped(g.size, 0, 0, 150);
    g.transparency = finite_clamped(g.transparency, 60, 0, 100);
    // A glow of size zero is dropped, whereas a shadow stays even with no blur or distance.
    if (g.size > 0) out.glow = g;
  }
  if (softEdge) {
    const float r = finite_clamped(*softEdge, 0, 0, 100);
    if (r > 0) out.softEdge = r;
  }
  return out;
}

EffectExtent ShapeEffects::extent() const {
  const ShapeEffects e = sanitize();
  const float g = e.glow ? e.glow->size : 0;
  EffectExtent x{g, g, g, g};
  if (e.shadow) {
    const float h = e.shadow->blur / 2;
    const auto [dx, dy] = e.shadow->offset();
    // A candidate that is not a number leaves the glow's reach.
    auto side = [g](float candidate) {
      return std::isnan(candidate) ? g : std::max(std::max(candidate, 0.0f), g);
    };
    // Half the blur spreads each way around the shifted shadow: blur 4, distance 3, angle 0
    // without glow gives left 0, top 2, right 5, bottom 2.
    x.left = side(h - dx);
    x.top = side(h - dy);
    x.right = side(h + dx);
    x.bottom = side(h + dy);
  }
  return EffectExtent{round_hundredths(x.left), round_hundredths(x.top), round_hundredths(x.right),
                      round_hundredths(x.bottom)};
}

std::vector<std::pair<float, float>> effect_ramp(float inner, float outer, float opacity) {
  const float a = finite_clamped(inner, 0, -1000, 1000);
  const float b = finite_clamped(outer, 0, -1000, 1000);
  if (!std::isfinite(opacity) || opacity <= 0) return {};
  const float c = std::min(opacity, 1.0f);
  const float span = std::max(b - a, 0.0f);
  // A narrow or reversed span becomes one ring midway at full opacity.
  if (span < 0.25f) return {{(a + b) / 2, c}};

  const int n = std::clamp(static_cast<int>(std::ceil(span / 1.5f)), 3, 12);
  const float nf = static_cast<float>(n);
  std::vector<std::pair<float, float>> rings;
  rings.reserve(static_cast<std::size_t>(n));
  for (int k = 1; k <= n; ++k) {
    const float kf = static_cast<float>(k);
    const float offset = b - (kf - 0.5f) * span / nf;
    // Rings run from outer to inner, and e is what the earlier ones let through. Each alpha brings
    // the stacked opacity to c * k / n: with span 6 and opacity 0.6, four rings start at 0.15,
    // then about 0.176, to reach 0.3 together.
    const float e = 1 - (kf - 1) * c / nf;
    const float alpha = e > 0 ? 1 - (1 - c * kf / nf) / e : 1;
    rings.emplace_back(offset, std::clamp(alpha, 0.0f, 1.0f));
  }
  return rings;
}

}  // namespace doc
