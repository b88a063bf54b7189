/*
 * Draws display lists into pixmaps and checks the result by single pixels, by counts of inked
 * pixels or by whole pictures. PageContent carries the list and the page size in points, while the
 * pixmap size and the transform are given apart. Two tests compare full pictures: one sets the
 * banded page beside a single pass of paint_item over a cairo surface, the other patches the rows
 * named by changed_rows into an old page and compares it with a fresh one. Glyph runs need the
 * DejaVu face, and without it they are left out or their test is skipped.
 */
#include "render/page.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "render/painter.h"
#include "render/testing.h"
#include "render/workers.h"

namespace render {
namespace {

using namespace rendertest;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// A side is the page side times the scale, rounded up and held between 1 and 16000. Capping the
// side leaves the scale as it was: 20000 points at 1 give 16000 pixels and a scale of 1. The page
// side is cut to 1,000,000 points before scaling, so 3e6 at 0.01 gives 10000, not 30000 cut to
// 16000.
TEST(PageSize, ScaleRule) {
  struct Case {
    const char* name;
    float page_w, page_h, scale;
    std::uint32_t w, h;
    // The scale handed back, which is 1 where the given one is zero, negative or not finite.
    float used;
  };
  const Case cases[] = {
      {"letter at 2", 612, 792, 2, 1224, 1584, 2},
      {"fraction rounds up", 10.2f, 10.01f, 1, 11, 11, 1},
      {"zero scale", 612, 792, 0, 612, 792, 1},
      {"negative scale", 612, 792, -2, 612, 792, 1},
      {"NaN scale", 612, 792, kNaN, 612, 792, 1},
      {"infinite scale", 612, 792, kInf, 612, 792, 1},
      {"wider than the limit", 20000, 10, 1, 16000, 10, 1},
      {"empty page", 0, 0, 1, 1, 1, 1},
      {"negative page", -50, kNaN, 1, 1, 1, 1},
      // Taller than 1,000,000 points: the height of a 1,000,000-point page.
      {"very tall page", 100, 3e6f, 0.01f, 1, 10000, 0.01f},
      {"huge page", 3e38f, 3e38f, 1e10f, 16000, 16000, 1e10f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ScaledSize s = scaled_size(c.page_w, c.page_h, c.scale);
    EXPECT_EQ(s.width, c.w);
    EXPECT_EQ(s.height, c.h);
    EXPECT_EQ(s.scale, c.used);
  }
}

TEST(RenderPage, PixmapSidesAreClamped) {
  const layout::DisplayList none;
  const PageContent page{none, 10, 10};
  const PagePixmap zero = render_page({}, page, 0, 0, Transform{}, {});
  EXPECT_EQ(zero.width, 1u);
  EXPECT_EQ(zero.height, 1u);
  EXPECT_EQ(zero.data.size(), 4u);
  const PagePixmap wide = render_page({}, page, 20000, 1, Transform{}, {});
  EXPECT_EQ(wide.width, 16000u);
  EXPECT_EQ(wide.data.size(), 16000u * 4);
  EXPECT_EQ(px(wide, 15999, 0), kWhite);
}

// A dark page turns white into 51 and black into 255, and a colour set by the document is darkened
// too.
TEST(RenderPage, PageColour) {
  struct Case {
    const char* name;
    std::optional<doc::Rgb> document_color;
    bool dark;
    Px expected;
  };
  const Case cases[] = {
      {"white", std::nullopt, false, {255, 255, 255, 255}},
      {"dark white", std::nullopt, true, {51, 51, 51, 255}},
      {"document colour wins", doc::Rgb{10, 200, 30}, false, {10, 200, 30, 255}},
      {"document colour darkened", doc::Rgb{0, 0, 0}, true, {255, 255, 255, 255}},
  };
  const layout::DisplayList none;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    doc::Document d;
    d.settings.pageColor = c.document_color;
    layout::PaintOptions o;
    o.dark_page = c.dark;
    const PagePixmap p = draw(none, 300, 300, 1, o, d);
    for (std::uint32_t y = 0; y < p.height; y += 37) {
      for (std::uint32_t x = 0; x < p.width; x += 41) ASSERT_EQ(px(p, x, y), c.expected) << x << "," << y;
    }
    // The strides of 41 and 37 stop at column 287 and row 296, so the far corner is read on its
    // own.
    EXPECT_EQ(px(p, 299, 299), c.expected);
  }
}

TEST(RenderPage, ScaledRectanglesLandOnTheirPixels) {
  const layout::DisplayList items{fill_rect(10, 20, 30, 5, {255, 0, 0}), fill_rect(0, 0, 1, 1, {0, 0, 255}, 0.45f)};
  const PagePixmap p = draw(items, 200, 200, 2);
  // At scale 2 the rectangle covers columns 20 to 79 and rows 40 to 49: (10 + 30) × 2 = 80 and (20
  // + 5) × 2 = 50 are the first ones outside.
  EXPECT_EQ(px(p, 20, 40), (Px{255, 0, 0, 255}));
  EXPECT_EQ(px(p, 79, 49), (Px{255, 0, 0, 255}));
  EXPECT_EQ(px(p, 80, 49), kWhite);
  EXPECT_EQ(px(p, 79, 50), kWhite);
  EXPECT_EQ(px(p, 19, 40), kWhite);
  // Alpha 0.45 is trunc(0.45 × 255) = 114 of 255 over white.
  const int blended = 255 - (255 * 114 + 127) / 255;
  const Px got = px(p, 1, 1);
  // blended is 255 − 114 = 141. Blue is full in both the paint and the page, so it stays at 255.
  EXPECT_NEAR(got[0], blended, 1);
  EXPECT_NEAR(got[1], blended, 1);
  EXPECT_EQ(got[2], 255);
  EXPECT_EQ(got[3], 255);
}

// The banded, multi-threaded page equals the same list drawn in one piece on one cairo surface.
TEST(RenderPage, BandsMatchASinglePassDrawing) {
  // The rectangles overlap and let the ones beneath show through, so the picture depends on the
  // drawing order. The later ones run off the right and bottom edges.
  layout::DisplayList items;
  for (int i = 0; i < 40; ++i) {
    items.push_back(fill_rect(5.0f + i * 7.3f, 3.0f + i * 9.1f, 40, 13.7f, {static_cast<std::uint8_t>(i * 6), 90, 200},
                              0.7f));
  }
  Item::Path diagonal;
  diagonal.commands = {layout::PathCmd::move_to({0, 0}), layout::PathCmd::line_to({300, 380}),
                       layout::PathCmd::line_to({10, 390}), layout::PathCmd::close()};
  diagonal.stroke = doc::Rgb{0, 0, 0};
  diagonal.fill = doc::Rgb{250, 200, 0};
  diagonal.stroke_width = 3;
  items.push_back(diagonal);
  Item::Shape ellipse;
  ellipse.kind = doc::ShapeKind::Ellipse;
  ellipse.x = 50, ellipse.y = 60, ellipse.width = 200, ellipse.height = 250;
  ellipse.stroke = doc::Rgb{0, 128, 0};
  ellipse.stroke_width = 4;
  items.push_back(ellipse);
  if (dejavu()) {
    Item::GlyphRun run;
    run.face = dejavu();
    run.size = 30;
    for (int i = 0; i < 12; ++i) run.glyphs.push_back({dejavu()->glyph_id('A' + i), 10.0f + 20 * i, 100.0f + 23 * i});
    items.push_back(run);
  }

  const std::uint32_t w = 330, h = 400;
  const double scale = 1.25;
  const PagePixmap banded = draw(items, w, h, scale);

  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  Canvas canvas{cr, Rect{0, 0, double(w), double(h)}};
  const doc::Document d;
  const Transform t = Transform::scale(scale, scale);
  // The cull rectangle is in page points: 330 × 400 pixels at 1.25 are 264 × 320 points, widened
  // by 40 to keep items whose ink reaches in from just outside.
  const Rect cull = Rect{0, 0, double(w), double(h)}.mapped(t.inverse()).grown(40);
  for (const Item& item : items) paint_item(canvas, d, item, t, cull, {});
  // cairo may hold drawing back, so the surface is flushed before its memory is read directly.
  cairo_surface_flush(surface);
  const unsigned char* ref = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  int differing = 0;
  for (std::uint32_t y = 0; y < h; ++y) {
    for (std::uint32_t x = 0; x < w; ++x) {
      // Rows are stride bytes apart, which may be more than w × 4. ARGB32 is a native 32-bit
      // value, so this byte order is that of a little-endian machine. The opaque ground keeps
      // alpha at 255, so the premultiplied colours equal the plain ones.
      const unsigned char* q = ref + y * stride + x * 4;  // B, G, R, A
      const Px want{q[2], q[1], q[0], q[3]};
      const Px got = px(banded, x, y);
      for (int k = 0; k < 4; ++k) differing += std::abs(got[k] - want[k]) > 1;
    }
  }
  EXPECT_EQ(differing, 0);
  // Two blank pictures would also agree, so the page must carry ink.
  EXPECT_GT(inked(banded, 0, 0, w, h), 10000);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}

// A page of text lines: an edit changes one line, the rows it reaches are drawn again alone, and
// the picture they patch is the picture of the edited page, pixel for pixel. Equal lists give
// no rows; an item whose reach is not known gives the whole page.
TEST(RenderPage, ChangedRowsDrawnAloneGiveTheEditedPage) {
  if (!dejavu()) GTEST_SKIP() << "no DejaVu Sans";
  // shift changes the letters but not their places, so two lines with the same baseline differ in
  // their glyphs alone.
  const auto line = [](float baseline, int shift) {
    Item::GlyphRun run;
    run.face = dejavu();
    run.size = 11;
    for (int i = 0; i < 30; ++i) {
      run.glyphs.push_back({dejavu()->glyph_id(static_cast<char32_t>('a' + (i + shift) % 26)), 20.0f + 7 * i, baseline});
    }
    return Item(run);
  };
  layout::DisplayList before;
  for (int i = 0; i < 40; ++i) before.push_back(line(30.0f + 14 * i, i));
  before.push_back(fill_rect(20, 700, 300, 2, {0, 0, 0}));
  const std::uint32_t w = 400, h = 1000;
  const double scale = 4.0 / 3;
  const Transform t = Transform::scale(scale, scale);
  EXPECT_EQ(changed_rows(before, before, w, h, t), std::nullopt);

  layout::DisplayList after = before;
  // The 23rd line edited: its baseline lies just below the band edge at row 448, its letters
  // reach above it.
  const float baseline = 30.0f + 14 * 22;
  after[22] = line(baseline, 3);
  const std::optional<PageRows> rows = changed_rows(before, after, w, h, t);
  ASSERT_TRUE(rows.has_value());
  EXPECT_EQ(rows->top % 64, 0u);
  EXPECT_LE(rows->top, static_cast<std::uint32_t>((baseline - 11) * scale));
  EXPECT_GE(rows->bottom, static_cast<std::uint32_t>((baseline + 3) * scale));
  EXPECT_LT(rows->bottom - rows->top, h / 3) << "more than the line's bands";

  PagePixmap patched = draw(before, w, h, scale);
  const render::PageContent content{after, static_cast<float>(w / scale), static_cast<float>(h / scale)};
  const PagePixmap part = render_page_rows(doc::Document{}, content, w, h, t, {}, *rows);
  ASSERT_EQ(part.width, w);
  ASSERT_EQ(part.height, rows->bottom - rows->top);
  // Both pictures are w pixels wide, so the part goes in as one block, starting at the byte offset
  // of its first row.
  std::copy(part.data.begin(), part.data.end(), patched.data.begin() + static_cast<std::ptrdiff_t>(rows->top * w * 4));
  const PagePixmap whole_after = draw(after, w, h, scale);
  std::string differing;
  for (std::uint32_t y = 0; y < h; ++y) {
    for (std::uint32_t x = 0; x < w; ++x) {
      if (px(patched, x, y) != px(whole_after, x, y)) {
        differing += std::to_string(y) + " ";
        break;
      }
    }
  }
  EXPECT_TRUE(differing.empty()) << "rows " << rows->top << ".." << rows->bottom << "; differing rows: " << differing;
  // Without a visible change, the comparison above would pass even if nothing had been patched.
  EXPECT_FALSE(patched.data == draw(before, w, h, scale).data);

  // A line more at the end moves nothing else: only its rows.
  layout::DisplayList longer = before;
  // The line goes in before the closing rectangle, which moves from index 40 to 41, so unchanged
  // items have to be recognised at a new index.
  longer.insert(longer.end() - 1, line(30.0f + 14 * 40, 0));
  const std::optional<PageRows> added = changed_rows(before, longer, w, h, t);
  ASSERT_TRUE(added.has_value());
  // The new baseline is 590, so (590 − 22) × 4/3 gives row 757, and the integer division takes it
  // down to the band start at 704.
  EXPECT_GE(added->top, static_cast<std::uint32_t>((30 + 14 * 40 - 22) * scale) / 64 * 64);

  // A group's reach is not worked out: the whole page.
  layout::DisplayList grouped = before;
  grouped.push_back(Item::OrientedGroup{{fill_rect(0, 0, 5, 5, {1, 2, 3})}, 10, 10, 1});
  EXPECT_EQ(changed_rows(before, grouped, w, h, t), (PageRows{0, h}));
}

// Rows of the page whose pixels carry the watermark colour.
std::pair<int, int> tinted_rows(const PagePixmap& p) {
  int first = -1, last = -1;
  for (std::uint32_t y = 0; y < p.height; ++y) {
    for (std::uint32_t x = 0; x < p.width; ++x) {
      if (px(p, x, y) != kWhite) {
        if (first < 0) first = static_cast<int>(y);
        last = static_cast<int>(y);
        break;
      }
    }
  }
  return {first, last};
}

TEST(RenderPage, Watermark) {
  const layout::DisplayList none;
  doc::Document d;
  d.settings.watermark = doc::Watermark{};
  d.settings.watermark->text = "DRAFT";
  d.settings.watermark->font = "Source Sans 3";
  d.settings.watermark->color = {255, 0, 0};
  d.settings.watermark->diagonal = false;

  // Flat, on a 3000-point page: centred on y = 1000 (half the 2,000-point limit).
  d.settings.watermark->semitransparent = true;
  const PageContent tall{none, 300, 3000};
  const PagePixmap p = render_page(d, tall, 300, 3000, Transform{}, {});
  const auto [first, last] = tinted_rows(p);
  // The test must stop here if nothing was drawn: a first of −1 would turn into a huge row number
  // in the unsigned loops below.
  ASSERT_GE(first, 0);
  EXPECT_GT(first, 900);
  EXPECT_LT(last, 1100);
  // Spans half the page width.
  int left = 300, right = -1;
  for (std::uint32_t y = first; y <= std::uint32_t(last); ++y) {
    for (std::uint32_t x = 0; x < 300; ++x) {
      if (px(p, x, y) != kWhite) left = std::min<int>(left, x), right = std::max<int>(right, x);
    }
  }
  // Half of 300 is 150, centred on column 150: from 75 to 225.
  EXPECT_NEAR(left, 75, 8);
  EXPECT_NEAR(right, 225, 8);
  // Semitransparent red: 89 of 255 over white, inside a stroke of the D.
  bool found = false;
  for (std::uint32_t y = first; y <= std::uint32_t(last) && !found; ++y) {
    for (std::uint32_t x = 0; x < 300 && !found; ++x) found = px(p, x, y) == Px{255, 166, 166, 255};
  }
  EXPECT_TRUE(found);

  // Opaque watermark: 204 of 255.
  d.settings.watermark->semitransparent = false;
  const PagePixmap q = render_page(d, tall, 300, 3000, Transform{}, {});
  found = false;
  for (std::uint32_t y = first; y <= std::uint32_t(last) && !found; ++y) {
    for (std::uint32_t x = 0; x < 300 && !found; ++x) found = px(q, x, y) == Px{255, 51, 51, 255};
  }
  EXPECT_TRUE(found);

  // Diagonal: rises from the lower left to the upper right.
  d.settings.watermark->diagonal = true;
  const PageContent square{none, 400, 400};
  const PagePixmap diag = render_page(d, square, 400, 400, Transform{}, {});
  // Rows count downwards, so the lower left is small x with large y. The other two corners must
  // stay clear.
  EXPECT_GT(inked(diag, 40, 200, 200, 360), 100);
  EXPECT_GT(inked(diag, 200, 40, 360, 200), 100);
  EXPECT_EQ(inked(diag, 0, 0, 150, 150), 0);
  EXPECT_EQ(inked(diag, 250, 250, 400, 400), 0);

  // Page content covers it.
  const layout::DisplayList cover{fill_rect(0, 0, 400, 400, {0, 0, 255})};
  const PagePixmap covered = render_page(d, PageContent{cover, 400, 400}, 400, 400, Transform{}, {});
  // The last argument is the ground colour, so this counts pixels that are not blue: the watermark
  // lies under the items.
  EXPECT_EQ(inked(covered, 0, 0, 400, 400, Px{0, 0, 255, 255}), 0);

  // An empty text draws nothing.
  d.settings.watermark->text = "";
  EXPECT_EQ(inked(render_page(d, square, 400, 400, Transform{}, {}), 0, 0, 400, 400), 0);
}

TEST(RenderPage, ItemsFarOutsideThePixmapAreSkippedAndOthersStillDrawn) {
  // Non-finite and huge values in every kind of item never stop the page.
  Item::Line nan_line;
  nan_line.x0 = kNaN, nan_line.x1 = 10, nan_line.width = 1;
  Item::Line huge_line;
  huge_line.x0 = -1e30f, huge_line.x1 = 1e30f, huge_line.y0 = huge_line.y1 = 5, huge_line.width = kInf;
  Item::Shape inf_shape;
  inf_shape.fill = doc::Rgb{1, 2, 3};
  inf_shape.width = kInf, inf_shape.height = kNaN, inf_shape.stroke = doc::Rgb{0, 0, 0}, inf_shape.stroke_width = kInf;
  Item::TransformedGroup turned;
  turned.rotation = kNaN;
  turned.centre_x = kInf;
  turned.items.push_back(fill_rect(kNaN, 0, 5, 5, {0, 0, 0}));
  Item::Path bad_path;
  bad_path.commands = {layout::PathCmd::move_to({kNaN, 0}), layout::PathCmd::line_to({1e30f, 1e30f})};
  bad_path.fill = doc::Rgb{0, 0, 0};
  // The plain green rectangle comes last, so it shows only if none of the items before it ended
  // the drawing.
  const layout::DisplayList items{nan_line, huge_line, inf_shape, turned, bad_path, fill_rect(0, 0, 1e30f, 1e30f, {9, 9, 9}, kNaN),
                                  fill_rect(40, 40, 10, 10, {0, 200, 0})};
  const PagePixmap p = draw(items, 100, 100);
  EXPECT_EQ(px(p, 45, 45), (Px{0, 200, 0, 255}));
  // A transform that cannot be inverted draws the page colour alone.
  const PagePixmap flat = render_page({}, PageContent{items, 100, 100}, 100, 100, Transform{0, 0, 0, 0, 5, 5}, {});
  // The matrix has a zero determinant, so the pixmap's edges cannot be taken back to page points.
  EXPECT_EQ(inked(flat, 0, 0, 100, 100), 0);
}

TEST(RenderPage, WorkerCount) {
  const unsigned n = rasteriser_workers();
  EXPECT_GE(n, 1u);
  EXPECT_LE(n, 8u);
}

}  // namespace
}  // namespace render
