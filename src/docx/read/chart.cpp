/*
 * Turns a parsed chart part into drawing items: a box that is not finite and positive, or a model
 * that cannot be read, gives an empty list.
 */
#include "docx/read/chart.h"

#include <cmath>

#include "docx/read/chart_frame.h"
#include "docx/read/chart_model.h"

namespace docx::read {

std::vector<doc::GraphicItem> read_chart(const XmlElement& root, ThemeColors theme, float width,
                                         float height) {
  if (!std::isfinite(width) || !std::isfinite(height) || width <= 0 || height <= 0) return {};
  const std::optional<Chart> chart = read_chart_model(root, theme);
  if (!chart) return {};
  return draw_chart(*chart, width, height);
}

}  // namespace docx::read
