// Paints the Frost navigation column's artwork: a deep navy to steel blue gradient with soft
// diagonal bands of light, written as an RGB PNG of 793 by 1983 pixels. Same call, same bytes.
//
//   make_sidebar_art OUT.png
#include <cairo.h>

#include <cstdio>

namespace {

constexpr int kWidth = 793;
constexpr int kHeight = 1983;

void stop(cairo_pattern_t* pattern, double at, unsigned rgb, double alpha = 1) {
  cairo_pattern_add_color_stop_rgba(pattern, at, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0,
                                    (rgb & 0xFF) / 255.0, alpha);
}

bool paint(const char* out) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
  cairo_t* cr = cairo_create(surface);

  // The ground: navy at the top left to steel blue at the bottom right.
  cairo_pattern_t* ground = cairo_pattern_create_linear(0, 0, kWidth * 0.6, kHeight);
  stop(ground, 0.0, 0x0B1A2E);
  stop(ground, 0.45, 0x1C3A5E);
  stop(ground, 1.0, 0x4A7096);
  cairo_set_source(cr, ground);
  cairo_paint(cr);
  cairo_pattern_destroy(ground);

  // Bands of light running from the lower left to the upper right, each fading at its edges.
  struct Band {
    double offset;  // where the band crosses the left edge, as a share of the height
    double width;   // its width in pixels
    double alpha;
  };
  const Band bands[] = {{0.18, 150, 0.10}, {0.42, 90, 0.07}, {0.63, 220, 0.09}, {0.86, 120, 0.06}, {1.05, 180, 0.08}};
  for (const Band& band : bands) {
    cairo_save(cr);
    cairo_translate(cr, 0, band.offset * kHeight);
    cairo_rotate(cr, -0.62);
    cairo_pattern_t* light = cairo_pattern_create_linear(0, -band.width / 2, 0, band.width / 2);
    stop(light, 0.0, 0xBFE6FF, 0);
    stop(light, 0.5, 0xBFE6FF, band.alpha);
    stop(light, 1.0, 0xBFE6FF, 0);
    cairo_set_source(cr, light);
    cairo_rectangle(cr, -kHeight, -band.width / 2, 4.0 * kHeight, band.width);
    cairo_fill(cr);
    cairo_pattern_destroy(light);
    cairo_restore(cr);
  }

  cairo_destroy(cr);
  cairo_surface_flush(surface);
  const bool ok = cairo_surface_write_to_png(surface, out) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_sidebar_art OUT.png\n");
    return 2;
  }
  if (!paint(argv[1])) {
    std::fprintf(stderr, "make_sidebar_art: could not write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
