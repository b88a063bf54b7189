#include "doc/section.h"

#include <algorithm>
#include <cmath>

namespace doc {

DOC_DEFAULT_MEMBERS(SectionProps);

namespace {

constexpr std::uint32_t kMaxColumns = 45;
constexpr float kMinColumnWidth = 18;

}  // namespace

std::vector<std::pair<float, float>> SectionProps::column_layout() const {
  const std::uint32_t n = std::min(std::max(columns.count, 1u), kMaxColumns);
  std::vector<std::pair<float, float>> out;
  out.reserve(n);

  if (columns.widths.size() == n) {
    float x = 0;
    for (const auto& [width, space] : columns.widths) {
      out.emplace_back(x, std::fmax(width, kMinColumnWidth));
      x += width + space;  // the stored width, before the minimum
    }
    return out;
  }

  // fmax rather than std::max: a NaN input falls back to the lower bound.
  const float gap = std::fmax(columns.space, 0.0f);
  const float text = std::fmax(pageW - marginLeft - marginRight - gutter, kMinColumnWidth);
  const float w =
      std::fmax((text - static_cast<float>(n - 1) * gap) / static_cast<float>(n), kMinColumnWidth);
  for (std::uint32_t k = 0; k < n; ++k) out.emplace_back(static_cast<float>(k) * (w + gap), w);
  return out;
}

}  // namespace doc
