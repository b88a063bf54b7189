/*
 * Draws a watermark as one line of text centred on the page, level or along the diagonal. The text
 * is shaped first, because its width in ems decides the font size; the glyphs are then placed in
 * local coordinates, and one transform turns and moves them. They are drawn as text when the face
 * has a font in the PDF, else as outlines if the face is listed for that.
 */
#include <hb.h>

#include <algorithm>
#include <cmath>

#include "base/utf8.h"
#include "doc/document.h"
#include "fonts/fontdb.h"
#include "pdf/builder.h"
#include "pdf/painter.h"

namespace pdf {

void draw_watermark(PdfPaintContext& ctx, gen::Surface& surface, const doc::Watermark& watermark, float width,
                    float height) {
  const fonts::fontdb::Face* face = fonts::fontdb::resolve_family(watermark.font, false, false).face;
  if (!face) return;
  const std::string_view text = base::utf8::take_chars(watermark.text, 200);

  // The glyph infos and positions below belong to this buffer, so it is destroyed only after their
  // last use, and on the early return too.
  hb_buffer_t* buffer = hb_buffer_create();
  hb_buffer_add_utf8(buffer, text.data(), static_cast<int>(text.size()), 0, static_cast<int>(text.size()));
  hb_buffer_guess_segment_properties(buffer);
  hb_shape(face->shaper_font(), buffer, nullptr, 0);
  unsigned count = 0;
  const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
  const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, nullptr);

  const double units = std::max(face->units_per_em, 1.0);
  double ems = 0;
  for (unsigned i = 0; i < count; ++i) ems += positions[i].x_advance / units;
  if (!std::isfinite(ems) || ems <= 0) {
    hb_buffer_destroy(buffer);
    return;
  }

  const double w = width;
  const double h = std::min<double>(height, 2000);
  double angle = 0;
  // The line fills 70% of the width, up to size 300: at width 600, a text of 7 ems gets size 60.
  double size = std::min(0.7 * w / ems, 300.0);
  if (watermark.diagonal) {
    angle = -std::atan(h / std::max(w, 1.0));
    // The diagonal replaces the width: a 300 by 400 page has a diagonal of 500, so 7 ems get size
    // 50.
    size = std::min(0.7 * std::sqrt(w * w + h * h) / ems, 300.0);
  }
  const double cos_a = std::cos(angle);
  const double sin_a = std::sin(angle);
  // The local point (ems·size/2, −0.35·size) lands on the page centre.
  const double px = 0.5 * ems * size;
  const double py = -0.35 * size;
  gen::Transform t{cos_a, sin_a, -sin_a, cos_a, 0, 0};
  t.e = 0.5 * w - (cos_a * px - sin_a * py);
  t.f = 0.5 * h - (sin_a * px + cos_a * py);

  // Glyph origins in local coordinates, and each glyph's cluster range.
  std::vector<layout::PlacedGlyph> placed(count);
  double pen = 0;
  const double scale = size / units;
  std::vector<std::uint32_t> starts(count);
  for (unsigned i = 0; i < count; ++i) {
    placed[i].glyph = infos[i].codepoint;
    placed[i].x = static_cast<float>(pen + positions[i].x_offset * scale);
    placed[i].y = static_cast<float>(-positions[i].y_offset * scale);
    pen += positions[i].x_advance * scale;
    starts[i] = infos[i].cluster;
  }
  // Distinct cluster starts in ascending order, so that a cluster's end can be found even when
  // right-to-left shaping lists the glyphs backwards.
  std::vector<std::uint32_t> sorted = starts;
  std::sort(sorted.begin(), sorted.end());
  sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());

  const float opacity = watermark.semitransparent ? 0.5f : 1.0f;
  surface.set_fill(gen::Fill{to_rgb(watermark.color), opacity, false});
  surface.set_stroke(std::nullopt);
  const std::optional<gen::FontId> font = font_for_face(ctx, *face);
  if (font && count > 0) {
    const auto fsize = static_cast<float>(size);
    std::vector<gen::TextGlyph> glyphs(count);
    for (unsigned i = 0; i < count; ++i) {
      gen::TextGlyph& g = glyphs[i];
      g.glyph = placed[i].glyph;
      // Taken from the distance between origins, so horizontal offsets are included; the last
      // glyph has no successor and uses its own advance.
      g.x_advance =
          i + 1 < count ? (placed[i + 1].x - placed[i].x) / fsize : static_cast<float>(positions[i].x_advance / units);
      g.y_offset = (placed[0].y - placed[i].y) / fsize;
      g.text_start = std::min<std::uint32_t>(starts[i], static_cast<std::uint32_t>(text.size()));
      // A cluster ends where the next greater start begins. With starts 0, 0, 3 in a text of 5
      // bytes, the first two glyphs both get 0–3 and the third 3–5.
      const auto next = std::upper_bound(sorted.begin(), sorted.end(), starts[i]);
      g.text_end = next == sorted.end() ? static_cast<std::uint32_t>(text.size()) : *next;
    }
    surface.push_transform(t);
    surface.draw_glyphs(*font, fsize, placed[0].x, placed[0].y, glyphs, text);
    surface.pop();
  } else if (!font && ctx.outline_faces.contains(face->id)) {
    if (std::optional<gen::Path> path = glyphs_to_path(*face, static_cast<float>(size), placed)) {
      surface.push_transform(t);
      surface.draw_path(*path);
      surface.pop();
    }
  }
  surface.set_fill(std::nullopt);
  hb_buffer_destroy(buffer);
}

}  // namespace pdf
