// The Columns page's drawings: the preset tiles with their thumbnails and the preview.
#include <algorithm>
#include <numeric>

#include "ui/dialogs/dialogs_insert.h"
#include "ui/i18n/i18n.h"
#include "ui/toolkit/palette.h"

namespace ui::dialogs_insert {

namespace {

using toolkit::Color;
using toolkit::Point;
using toolkit::Rect;
using toolkit::Stroke;

constexpr Color kClear{0, 0, 0, 0};

}  // namespace

widgets::Response preset_tile(toolkit::Context& ctx, Point at, const ColumnsPreset& preset, bool selected) {
  constexpr float kTileWidth = 44;
  constexpr float kTileHeight = 52;
  const theme::InterfacePalette palette = theme::interface_palette(ctx);
  toolkit::Painter& painter = ctx.painter();
  const Rect tile{at.x, at.y, at.x + kTileWidth, at.y + kTileHeight};
  const widgets::Response response =
      widgets::interact(ctx, tile, toolkit::memory_id(std::string("columns_preset.") + std::string(preset.key)));
  if (selected) {
    painter.rounded_rect(tile, 3, palette.accent_soft, Stroke{1, palette.accent});
  } else if (response.hovered) {
    painter.rounded_rect(tile, 3, palette.hover, Stroke{1, palette.border});
  } else {
    painter.rounded_rect(tile, 3, kClear, Stroke{1, palette.border});
  }
  // The thumbnail: a page with the preset's columns of text lines.
  const Rect page{tile.left + 9, tile.top + 7, tile.left + 9 + 26, tile.top + 7 + 38};
  painter.rounded_rect(page, 0, palette.card, Stroke{1, palette.field_border});
  constexpr float kGap = 3.5F;
  const float inner_left = page.left + 4;
  const float inner_width = page.width() - 8 - kGap * static_cast<float>(preset.columns - 1);
  const float weights = std::max(std::accumulate(preset.weights.begin(), preset.weights.end(), 0.0F), 1.0F);
  float x = inner_left;
  for (std::size_t c = 0; c < preset.columns; ++c) {
    const float width = inner_width * preset.weights[c] / weights;
    for (float y = page.top + 4; y + 1.5F <= page.bottom - 4; y += 4) {
      painter.fill_rect(Rect{x, y, x + width, y + 1}, palette.text_secondary);
    }
    x += width + kGap;
  }
  const std::string label = i18n::tr(preset.label);
  painter.text(Point{(tile.left + tile.right) / 2, tile.bottom + 2}, toolkit::Align::Center, toolkit::Align::Min, label,
               11, toolkit::FontFamily::Proportional, palette.text);
  widgets::record(ctx, "button", label, tile, {}, true, selected);
  return response;
}

void columns_preview(toolkit::Context& ctx, Point at, const ColumnsForm& form) {
  constexpr float kAreaWidth = 96;
  constexpr float kAreaHeight = 124;
  constexpr float kPageWidth = 84;
  constexpr float kPageHeight = 110;
  const theme::InterfacePalette palette = theme::interface_palette(ctx);
  toolkit::Painter& painter = ctx.painter();
  const float left = at.x + (kAreaWidth - kPageWidth) / 2;
  const float top = at.y + (kAreaHeight - kPageHeight) / 2;
  const Rect page{left, top, left + kPageWidth, top + kPageHeight};
  painter.rounded_rect(page, 0, palette.card, Stroke{1, palette.field_border});
  const Rect inner{page.left + 9, page.top + 9, page.right - 9, page.bottom - 9};
  const float scale = inner.width() / std::max(form.text_width, 0.1F);
  float x = inner.left;
  for (std::size_t i = 0; i < form.cols.size(); ++i) {
    const auto [width, space] = form.cols[i];
    const float right = std::min(x + std::max(width * scale, 2.0F), inner.right);
    if (inner.height() >= 2 && right > x) {
      for (float y = inner.top; y + 2 <= inner.bottom; y += 4) {
        painter.fill_rect(Rect{x, y, right, y + 1.2F}, palette.text_secondary);
      }
    }
    if (i + 1 == form.cols.size()) break;
    const float next = right + std::max(space, 0.0F) * scale;
    if (form.separator) {
      const float middle = (right + next) / 2;
      const std::array<Point, 2> rule{Point{middle, inner.top}, Point{middle, inner.bottom}};
      painter.path(rule, false, kClear, Stroke{1, palette.text});
    }
    x = next;
  }
  widgets::record(ctx, "preview", "Preview", Rect{at.x, at.y, at.x + kAreaWidth, at.y + kAreaHeight});
}

}  // namespace ui::dialogs_insert
