// Small steps the property records share when they overlay layers and resolve values.
#pragma once

#include <algorithm>
#include <cmath>
#include <optional>

#include "doc/interned_text.h"

namespace doc::props_merge {

// A set value of the upper layer replaces the one below.
template <class T>
void take(std::optional<T>& into, const std::optional<T>& from) {
  if (from) into = from;
}
inline void take(InternedText& into, const InternedText& from) {
  if (from) into = from;
}

// The set value, else the default; a non-finite value takes the default too; then clamped.
inline float clamped_or(const std::optional<float>& v, float fallback, float lo, float hi) {
  const float x = v && std::isfinite(*v) ? *v : fallback;
  return std::clamp(x, lo, hi);
}

}  // namespace doc::props_merge
