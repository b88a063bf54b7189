// Paints every icon, light and dark, at 20 and 40 points, into one PNG for review by eye.
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "ui/toolkit/icons.h"
#include "ui/toolkit/palette.h"

namespace {

using namespace ui::toolkit;

// Converts a colour with premultiplied channels to the straight ones cairo expects. With r = 64
// and a = 128 the red passed on is 0.251 / 0.502 = 0.5. Alpha 0 is handled first because it would
// divide by zero, and a quotient above 1 is clamped by cairo.
void source(cairo_t* cr, Color c) {
  if (c.a == 0) {
    cairo_set_source_rgba(cr, 0, 0, 0, 0);
    return;
  }
  const double a = c.a / 255.0;
  cairo_set_source_rgba(cr, c.r / 255.0 / a, c.g / 255.0 / a, c.b / 255.0 / a, a);
}

// A painter on a cairo surface, enough for the icons.
class CairoPainter : public Painter {
 public:
  // The context is borrowed: the painter neither references nor destroys it, so it must stay alive
  // for as long as the painter draws.
  explicit CairoPainter(cairo_t* cr) : cr_(cr) {}
  void fill_rect(const Rect& r, Color c) override {
    cairo_rectangle(cr_, r.left, r.top, r.width(), r.height());
    source(cr_, c);
    cairo_fill(cr_);
  }
  // Images and clips are ignored, so a drawing that relied on either would look different on this
  // sheet.
  void image(const TextureHandle&, const Rect&) override {}
  void push_clip(const Rect&) override {}
  void pop_clip() override {}
  void path(std::span<const Point> points, bool closed, Color fill, Stroke stroke) override {
    if (points.empty()) return;
    const auto trace = [&] {
      // Starting a new path drops the current point, so the first `cairo_line_to` acts as a move
      // and the loop needs no special first step.
      cairo_new_path(cr_);
      for (const Point& p : points) cairo_line_to(cr_, p.x, p.y);
      if (closed) cairo_close_path(cr_);
    };
    // An open path is never filled; a fully transparent fill makes `draw` skip that step.
    draw(trace, closed ? fill : Color{0, 0, 0, 0}, stroke);
  }
  void rounded_rect(const Rect& r, float radius, Color fill, Stroke stroke) override {
    const auto trace = [&] {
      // The radius is limited to half the shorter side, so opposite corners cannot overlap: a 10
      // by 4 rectangle gets at most 2.
      const double pi = std::numbers::pi, rr = std::min<double>(radius, std::min(r.width(), r.height()) / 2);
      cairo_new_path(cr_);
      // The y axis points down, so -pi/2 is the top of the circle and the arcs run clockwise from
      // the top right corner. cairo joins an arc to the current point with a line, which draws the
      // right, bottom and left edges; closing the path adds the top one.
      cairo_arc(cr_, r.right - rr, r.top + rr, rr, -pi / 2, 0);
      cairo_arc(cr_, r.right - rr, r.bottom - rr, rr, 0, pi / 2);
      cairo_arc(cr_, r.left + rr, r.bottom - rr, rr, pi / 2, pi);
      cairo_arc(cr_, r.left + rr, r.top + rr, rr, pi, 3 * pi / 2);
      cairo_close_path(cr_);
    };
    draw(trace, fill, stroke);
  }
  void circle(Point c, float radius, Color fill, Stroke stroke) override {
    draw(
        [&] {
          // Without this the arc would be joined by a line to a leftover current point, such as
          // the one `cairo_show_text` leaves behind.
          cairo_new_path(cr_);
          cairo_arc(cr_, c.x, c.y, radius, 0, 2 * std::numbers::pi);
        },
        fill, stroke);
  }
  // Both alignments are ignored and the text is centred on the anchor.
  void text(Point anchor, Align, Align, std::string_view text, float size, FontFamily family, Color color) override {
    // cairo needs a terminating zero, which a string view does not promise.
    const std::string s(text);
    cairo_select_font_face(cr_, "sans-serif", CAIRO_FONT_SLANT_NORMAL,
                           family == FontFamily::Semibold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr_, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr_, s.c_str(), &e);
    // The bearings are the distance from the text origin to the inked box, so subtracting them
    // centres the ink itself. With anchor x 20, width 10 and bearing 1 the origin is 14, and the
    // ink runs from 15 to 25.
    cairo_move_to(cr_, anchor.x - e.width / 2 - e.x_bearing, anchor.y - e.height / 2 - e.y_bearing);
    source(cr_, color);
    cairo_show_text(cr_, s.c_str());
  }

 private:
  // Fills, then strokes, the path that `trace` lays down.
  template <class Trace>
  void draw(const Trace& trace, Color fill, Stroke stroke) {
    if (fill.a != 0) {
      trace();
      source(cr_, fill);
      cairo_fill(cr_);
    }
    if (stroke.width > 0) {
      // The path is laid down a second time because `cairo_fill` clears it.
      trace();
      draw_stroke(stroke);
    }
  }
  void draw_stroke(Stroke stroke) {
    source(cr_, stroke.color);
    cairo_set_line_width(cr_, stroke.width);
    cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr_);
  }
  cairo_t* cr_;
};

TEST(IconSheet, WritesAllIconsLightAndDark) {
  const auto names = ui::icons::icon_names();
  // Each icon is a block of four cells (light 20, light 40, dark 20, dark 40) over its name.
  constexpr int kCell = 48, kBlockWidth = 4 * kCell + 8, kBlockHeight = kCell + 18, kBlocksPerRow = 6;
  // One block more than there are names, for the placeholder that an unknown name paints.
  const int count = static_cast<int>(names.size()) + 1;
  // Rounds up to whole rows: 262 blocks give (262 + 5) / 6 = 44 rows, the last one partly empty.
  const int rows = (count + kBlocksPerRow - 1) / kBlocksPerRow;
  const int width = kBlockWidth * kBlocksPerRow, height = kBlockHeight * rows;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(surface);
  CairoPainter painter(cr);
  const ui::theme::InterfacePalette light = ui::theme::InterfacePalette::light(),
                                    dark = ui::theme::InterfacePalette::dark_set();
  painter.fill_rect({0, 0, static_cast<float>(width), static_cast<float>(height)}, light.panel);
  for (int index = 0; index < count; ++index) {
    const std::string_view name =
        index < static_cast<int>(names.size()) ? names[static_cast<std::size_t>(index)] : std::string_view("unknownName");
    // Blocks run from left to right and then down: index 8 is column 2, row 1, so it starts at x =
    // 400, y = 66.
    const float bx = static_cast<float>(index % kBlocksPerRow * kBlockWidth),
                by = static_cast<float>(index / kBlocksPerRow * kBlockHeight);
    // Only the two right-hand cells get the dark background; the left ones keep the light panel
    // painted over the whole sheet.
    painter.fill_rect({bx + 2.0F * kCell, by, bx + 4.0F * kCell, by + kCell}, dark.panel);
    for (int col = 0; col < 4; ++col) {
      const ui::theme::InterfacePalette& p = col < 2 ? light : dark;
      const float side = col % 2 == 0 ? 20 : 40;
      // Centres the icon in its 48 point cell, leaving a margin of 14 around the small size and 4
      // around the large one.
      const float x = bx + static_cast<float>(col) * kCell + (kCell - side) / 2, y = by + (kCell - side) / 2;
      ui::icons::paint_icon(painter, {x, y, x + side, y + side}, name, p.icon, p.accent);
    }
    painter.text({bx + 2.0F * kCell, by + kCell + 8.0F}, Align::Center, Align::Center, name, 11,
                 FontFamily::Proportional, light.text);
  }
  // The surface holds its own reference, so it outlives the context and can still be written out.
  cairo_destroy(cr);
  const std::string out = std::string(HALCYON_UI_TEST_OUTPUT) + "/icon-contact-sheet.png";
  EXPECT_EQ(cairo_surface_write_to_png(surface, out.c_str()), CAIRO_STATUS_SUCCESS);
  // This has to come before cairo's static data is reset, which requires that no cairo object is
  // still in use.
  cairo_surface_destroy(surface);
  // The text was drawn through cairo's own font lookup: let it and fontconfig free their caches.
  cairo_debug_reset_static_data();
  // fontconfig is shut down after cairo, whose font caches refer to fontconfig objects.
  FcFini();
}

}  // namespace
