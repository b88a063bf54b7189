// Paints the program's emblem (tile, ring, page with three lines, dot) in the light palette on a
// transparent ground and writes it as a square PNG of the given side. Same side, same bytes.
//
//   make_program_icon SIDE OUT.png [SIDE OUT.png ...]
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <string>

namespace {

struct Rgb {
  double r, g, b;
};

constexpr Rgb hex(unsigned v) { return {((v >> 16) & 0xFF) / 255.0, ((v >> 8) & 0xFF) / 255.0, (v & 0xFF) / 255.0}; }

// The light palette's field, border, pane, text and accent colours.
constexpr Rgb kField = hex(0xFFFFFF);
constexpr Rgb kBorder = hex(0xC8C8C8);
constexpr Rgb kPane = hex(0xFAFAFA);
constexpr Rgb kText = hex(0x242424);
constexpr Rgb kAccent = hex(0x3B5BDB);

void rounded(cairo_t* cr, double x0, double y0, double x1, double y1, double r) {
  const double pi = std::numbers::pi;
  cairo_new_sub_path(cr);
  cairo_arc(cr, x1 - r, y0 + r, r, -pi / 2, 0);
  cairo_arc(cr, x1 - r, y1 - r, r, 0, pi / 2);
  cairo_arc(cr, x0 + r, y1 - r, r, pi / 2, pi);
  cairo_arc(cr, x0 + r, y0 + r, r, pi, 3 * pi / 2);
  cairo_close_path(cr);
}

void colour(cairo_t* cr, Rgb c) { cairo_set_source_rgb(cr, c.r, c.g, c.b); }

// The emblem on its 76-point square, scaled to `side` pixels.
bool paint(int side, const char* out) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, side, side);
  cairo_t* cr = cairo_create(surface);
  cairo_scale(cr, side / 76.0, side / 76.0);
  const double cx = 38, cy = 38;

  // Tile, its 1-point outline inside the edge.
  rounded(cr, 2, 2, 74, 74, 16);
  colour(cr, kField);
  cairo_fill(cr);
  rounded(cr, 2.5, 2.5, 73.5, 73.5, 15.5);
  colour(cr, kBorder);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);

  // Ring.
  cairo_new_sub_path(cr);
  cairo_arc(cr, cx, cy, 27, 0, 2 * std::numbers::pi);
  colour(cr, kAccent);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);

  // Page, its 1.5-point outline inside the edge.
  rounded(cr, cx - 12.5, cy - 18, cx + 12.5, cy + 18, 3);
  colour(cr, kPane);
  cairo_fill(cr);
  rounded(cr, cx - 12.5 + 0.75, cy - 18 + 0.75, cx + 12.5 - 0.75, cy + 18 - 0.75, 2.25);
  colour(cr, kText);
  cairo_stroke(cr);

  // Three lines of text.
  colour(cr, kAccent);
  for (double dy : {-8.0, 0.0, 8.0}) {
    cairo_move_to(cr, cx - 6, cy + dy);
    cairo_line_to(cr, cx + 6, cy + dy);
  }
  cairo_stroke(cr);

  // Dot.
  cairo_new_sub_path(cr);
  cairo_arc(cr, cx - 21, cy + 17, 4, 0, 2 * std::numbers::pi);
  cairo_fill(cr);

  cairo_destroy(cr);
  cairo_surface_flush(surface);
  const cairo_status_t status = cairo_surface_write_to_png(surface, out);
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) {
    std::fprintf(stderr, "make_program_icon: %s: %s\n", out, cairo_status_to_string(status));
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc % 2 == 0) {
    std::fprintf(stderr, "usage: make_program_icon SIDE OUT.png [SIDE OUT.png ...]\n");
    return 2;
  }
  for (int i = 1; i + 1 < argc; i += 2) {
    const int side = std::atoi(argv[i]);
    if (side < 1 || side > 4096) {
      std::fprintf(stderr, "make_program_icon: bad side %s\n", argv[i]);
      return 2;
    }
    if (!paint(side, argv[i + 1])) return 1;
  }
  return 0;
}
