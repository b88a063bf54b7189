/*
 * Paints the emblem of the About box and the highlight line on dialog panels. about_emblem hands
 * the program's PNG to about_emblem_from, which looks for a stored decision, decodes only when
 * there is none or the brightness has changed, and then draws either the texture or the geometric
 * shapes. A failed decode is stored as well, as a null texture, so neither the attempt nor its
 * warning is repeated in each frame.
 */
#include "ui/toolkit/crystal.h"

#include <array>

#include "base/log_target.h"
#include "base/spdlog.h"
#include "render/picture.h"
#include "ui/shell/program_icon.h"
#include "ui/toolkit/palette.h"
#include "ui/toolkit/ui_memory.h"

namespace ui::crystal {
namespace {

using toolkit::Stroke;

constexpr Color kNone{0, 0, 0, 0};
// At this limit on both sides a picture takes 2048 * 2048 * 4 = 16,777,216 bytes.
constexpr std::uint32_t kMaxIconSide = 2048;

// What was decided for the About picture, and for which brightness.
struct AboutIconDecision {
  bool dark = false;
  toolkit::TextureHandle texture;  // null when the picture could not be used
};

// The key does not depend on the PNG bytes: at the same brightness, a later call with other bytes
// still draws what was decided first.
std::uint64_t decision_id() { return toolkit::memory_id("halcyon_about_icon_v1"); }

toolkit::TextureHandle decode_icon(toolkit::Context& ctx, std::span<const std::uint8_t> png) {
  std::optional<render::PicturePixmap> pixmap = render::decode_png_straight(png);
  // The data must hold exactly four bytes per pixel, 262,144 for 256 by 256, since the image is
  // handed on with only its width and height to describe it.
  if (pixmap && pixmap->width >= 1 && pixmap->width <= kMaxIconSide && pixmap->height >= 1 &&
      pixmap->height <= kMaxIconSide && pixmap->data.size() == std::size_t{pixmap->width} * pixmap->height * 4) {
    toolkit::Image image{pixmap->width, pixmap->height, std::move(pixmap->data)};
    return ctx.load_texture("halcyon-about-icon-v1", image);
  }
  // A failure in logging must not stop the painting, so whatever it throws ends here.
  try {
    base::target_logger("scrivano::ui::crystal")->warn("Halcyon About icon unavailable; using geometric emblem");
  } catch (...) {
    // The emblem shows all the same.
  }
  return nullptr;
}

// The offsets are fixed and fit a square of 76 points; they do not scale. The filled tile has to
// come first, as it would cover the rest. The ring's radius of 27 leaves room for the page, whose
// corners lie about 21.9 from the centre, and the dot, 21 left and 17 down, is centred almost
// exactly on the ring.
void paint_geometric(toolkit::Context& ctx, const Rect& square, const theme::InterfacePalette& palette) {
  toolkit::Painter& p = ctx.painter();
  const Point c{(square.left + square.right) / 2, (square.top + square.bottom) / 2};
  // Tile, outlined inside its edge.
  const Rect tile{square.left + 2, square.top + 2, square.right - 2, square.bottom - 2};
  p.rounded_rect(tile, 16, palette.field, {0, kNone});
  // The rectangle is moved in by half the line's width and the corner radius shrinks with it, 16 -
  // 0.5 = 15.5; the page below does the same with 0.75 and 3 - 0.75 = 2.25.
  p.rounded_rect({tile.left + 0.5F, tile.top + 0.5F, tile.right - 0.5F, tile.bottom - 0.5F}, 15.5F, kNone,
                 {1, palette.border});
  // Ring.
  p.circle(c, 27, kNone, {1.5F, palette.accent});
  // Page, outlined inside its edge.
  const Rect page{c.x - 12.5F, c.y - 18, c.x + 12.5F, c.y + 18};
  p.rounded_rect(page, 3, palette.pane, {0, kNone});
  p.rounded_rect({page.left + 0.75F, page.top + 0.75F, page.right - 0.75F, page.bottom - 0.75F}, 2.25F, kNone,
                 {1.5F, palette.text});
  // Text lines.
  for (float dy : {-8.0F, 0.0F, 8.0F}) {
    const std::array<Point, 2> line{Point{c.x - 6, c.y + dy}, Point{c.x + 6, c.y + dy}};
    p.path(line, false, kNone, {1.5F, palette.accent});
  }
  // Dot.
  p.circle({c.x - 21, c.y + 17}, 4, palette.accent, {0, kNone});
  // Glass highlight, in the Frost themes unless transparency is reduced.
  const std::optional<theme::ThemeChoice> choice = ui_memory::theme_choice(ctx);
  const bool frost = choice == theme::ThemeChoice::FrostDay || choice == theme::ThemeChoice::FrostNight;
  const std::optional<std::array<bool, 2>> prefs = ui_memory::crystal_preferences(ctx);
  // Missing preferences count as transparency not being reduced.
  if (frost && !(prefs && (*prefs)[0])) {
    const std::array<Point, 2> glass{Point{square.left + 10, square.top + 3}, Point{square.right - 10, square.top + 3}};
    p.path(glass, false, kNone, {1, palette.border});
  }
}

}  // namespace

void about_emblem_from(toolkit::Context& ctx, Point top_left, std::span<const std::uint8_t> png) {
  const theme::InterfacePalette palette = theme::interface_palette(ctx);
  const Rect square{top_left.x, top_left.y, top_left.x + kAboutEmblemSide, top_left.y + kAboutEmblemSide};
  std::optional<AboutIconDecision> decision = ctx.memory().get<AboutIconDecision>(decision_id());
  // A change between light and dark makes the stored decision stale, even one that fell back to
  // the emblem, so the picture is tried again.
  if (!decision || decision->dark != palette.dark) {
    decision.reset();  // the texture it held goes with it
    decision = AboutIconDecision{palette.dark, decode_icon(ctx, png)};
    ctx.memory().set(decision_id(), *decision);
  }
  if (decision->texture) {
    ctx.painter().image(decision->texture, square);
  } else {
    paint_geometric(ctx, square, palette);
  }
}

void about_emblem(toolkit::Context& ctx, Point top_left) {
  about_emblem_from(ctx, top_left, program_icon::about_icon_png());
}

void top_edge_highlight(toolkit::Context& ctx, const Rect& rect) {
  const std::optional<theme::ThemeChoice> choice = ui_memory::theme_choice(ctx);
  // An absent choice differs from both values, so nothing is painted before a theme is known.
  if (choice != theme::ThemeChoice::FrostDay && choice != theme::ThemeChoice::FrostNight) return;
  const std::optional<std::array<bool, 2>> preferences = ui_memory::crystal_preferences(ctx);
  if (preferences && (*preferences)[0]) return;  // reduced transparency
  const std::array<Point, 2> line{Point{rect.left + 8, rect.top + 1}, Point{rect.right - 8, rect.top + 1}};
  ctx.painter().path(line, false, kNone, Stroke{1, theme::interface_palette(ctx).border});
}

}  // namespace ui::crystal
