/*
 * Checks the operators the PDF painter writes for hand-made display items. Most tests export their
 * items onto a single page, have qpdf check the file, and search the page's content stream as
 * text. The page flip is cut off first, so expected coordinates read as page points with y
 * downward. ShapeOutlines instead examines the path from shape_outline directly, without an
 * export.
 */
#include "pdf/painter.h"

#include <gtest/gtest.h>

#include "doc/document.h"
#include "pdf_test_util.h"

namespace {

using namespace pdf_test;
using layout::DisplayItem;

// The content stream of a page holding only these items.
std::string content_of(layout::DisplayList items) {
  // The stream must be uncompressed, because page_content finds it by searching the file's bytes
  // for its opening text.
  const auto bytes = export_items(doc::Document::create(), std::move(items), raw_options());
  EXPECT_TRUE(bytes.has_value());
  // An ASSERT macro cannot be used in a function that returns a value, so this return keeps a
  // failed export from being dereferenced below.
  if (!bytes) return {};
  PdfFile file(*bytes);
  file.expect_valid();
  return page_content(*bytes);
}

// The content after the page flip.
std::string drawing(layout::DisplayList items) {
  const std::string c = content_of(std::move(items));
  // The first cm is the flip; the search stops there, so a cm written by a group stays in the
  // result.
  return c.substr(c.find(" cm\n") + 4);
}

DisplayItem::Line line(float x0, float y0, float x1, float y1, float width, layout::LineDash dash) {
  DisplayItem::Line l;
  l.x0 = x0, l.y0 = y0, l.x1 = x1, l.y1 = y1;
  l.width = width;
  l.dash = dash;
  return l;
}

TEST(PdfPainter, Lines) {
  struct Case {
    const char* what;
    DisplayItem::Line line;
    std::string expected;
  };
  // Widths are held between 0.1 and 100, and NaN becomes 0.5. The dotted line of 0.05 is thus
  // drawn at 0.1 with gaps of 0.2. The double line of width 1 becomes two strokes of 0.6, set 0.9
  // to either side of x = 50.
  const std::vector<Case> cases = {
      {"solid", line(10, 20, 110, 20, 2, layout::LineDash::Solid), "2 w\n10 20 m\n110 20 l\nS\n"},
      {"dotted, thin", line(10, 20, 110, 20, 0.05f, layout::LineDash::Dotted),
       "0.1 w\n[0.1 0.2] 0 d\n10 20 m\n110 20 l\nS\n"},
      {"dashed", line(10, 20, 110, 20, 1, layout::LineDash::Dashed), "[4 2] 0 d\n10 20 m\n110 20 l\nS\n"},
      {"double, vertical", line(50, 10, 50, 110, 1, layout::LineDash::Double),
       "0.6 w\n49.1 10 m\n49.1 110 l\n50.9 10 m\n50.9 110 l\nS\n"},
      {"width not a number", line(10, 20, 110, 20, NAN, layout::LineDash::Solid), "0.5 w\n"},
      {"width too large", line(10, 20, 110, 20, 500, layout::LineDash::Solid), "100 w\n"},
  };
  for (const Case& c : cases) {
    EXPECT_NE(drawing({c.line}).find(c.expected), std::string::npos) << c.what << "\n" << drawing({c.line});
  }
  // A wavy line: quadratic arcs of 2a, a = max(1.2 w, 0.8), alternating from above.
  const std::string wave = drawing({line(0, 50, 10, 50, 1, layout::LineDash::Wave)});
  EXPECT_NE(wave.find("0.8 w\n1 J\n"), std::string::npos) << wave;
  // With w = 1, a is 1.2 and an arc spans 2.4. Raising the quadratic with control point (1.2,
  // 48.8) to a cubic moves the controls two thirds of the way towards it: 0.8 and 1.6 in x, 49.2
  // in y.
  EXPECT_NE(wave.find("0 50 m\n0.8 49.2 1.6 49.2 2.4 50 c\n"), std::string::npos) << wave;
  // A length of 10 holds 10 / 2.4 = 4.17 arcs, rounded up to 5.
  EXPECT_EQ(count(wave, " c\n"), 5u);
  // Coordinates out of range draw nothing.
  EXPECT_EQ(drawing({line(0, 0, 1e6, 0, 1, layout::LineDash::Solid)}).find(" l\n"), std::string::npos);
  EXPECT_EQ(drawing({line(0, NAN, 10, 0, 1, layout::LineDash::Solid)}).find(" l\n"), std::string::npos);
}

// Fill and stroke are both set, so a plain shape is painted with B. The tests rely on the box from
// (100, 100) to (180, 140) and the stroke width of 2.
DisplayItem::Shape shape(doc::ShapeKind kind) {
  DisplayItem::Shape s;
  s.kind = kind;
  s.x = 100, s.y = 100, s.width = 80, s.height = 40;
  s.fill = doc::Rgb{0, 0, 255};
  s.stroke = doc::Rgb{255, 0, 0};
  s.stroke_width = 2;
  return s;
}

TEST(PdfPainter, ShapesAndEffects) {
  // Plain: filled and stroked in one operation.
  EXPECT_NE(drawing({shape(doc::ShapeKind::Rectangle)}).find("100 100 m\n180 100 l\n180 140 l\n100 140 l\nh\nB\n"),
            std::string::npos);
  // A soft edge: rings of fill only, never a stroke.
  auto soft = shape(doc::ShapeKind::Ellipse);
  soft.effects.softEdge = 5.f;
  const std::string soft_ops = drawing({soft});
  EXPECT_EQ(soft_ops.find("\nS\n"), std::string::npos) << soft_ops;
  EXPECT_EQ(soft_ops.find("\nB\n"), std::string::npos) << soft_ops;
  EXPECT_GE(count(soft_ops, "\nf\n"), 3u);
  // A line never counts as filled: no soft edge, just its stroke.
  auto line_shape = shape(doc::ShapeKind::Line);
  // The line runs from the lower left corner of its box to the upper right.
  line_shape.effects.softEdge = 5.f;
  EXPECT_NE(drawing({line_shape}).find("100 140 m\n180 100 l\nS\n"), std::string::npos);
  // A shadow: rings under the shape, displaced down and right at 45 degrees.
  auto shadowed = shape(doc::ShapeKind::Rectangle);
  shadowed.effects.shadow = doc::Shadow{};
  shadowed.effects.shadow->blur = 0;
  // A distance of 3√2 at 45 degrees is 3 along each axis. The left edge goes from 100 to 99 by
  // half the stroke, then to 102; the right edge goes from 180 to 181, then to 184.
  shadowed.effects.shadow->distance = std::sqrt(2.0f) * 3;
  const std::string shadow_ops = drawing({shadowed});
  // One ring grown by half the stroke width, moved by (3, 3).
  EXPECT_NE(shadow_ops.find("102 102 m\n184 102 l\n184 144 l\n102 144 l\nh\nf\n"), std::string::npos) << shadow_ops;
  // Later operators paint over earlier ones, so the shadow's fill has to come before the shape.
  EXPECT_LT(shadow_ops.find("\nf\n"), shadow_ops.find("\nB\n"));
  // An invalid rectangle draws nothing at all.
  auto empty = shape(doc::ShapeKind::Star);
  empty.width = 0;
  EXPECT_EQ(drawing({empty}).find(" m\n"), std::string::npos);
}

TEST(PdfPainter, ShapeOutlines) {
  // The count includes the opening move and any close: a rectangle is a move, three lines and a
  // close, while a line is a move and one line.
  struct Case {
    doc::ShapeKind kind;
    std::size_t elements;
  };
  for (const Case& c :
       {Case{doc::ShapeKind::Rectangle, 5}, Case{doc::ShapeKind::TextBox, 5},
        Case{doc::ShapeKind::RoundedRectangle, 10}, Case{doc::ShapeKind::Ellipse, 6}, Case{doc::ShapeKind::Triangle, 4},
        Case{doc::ShapeKind::Diamond, 5}, Case{doc::ShapeKind::Line, 2}, Case{doc::ShapeKind::Arrow, 8},
        Case{doc::ShapeKind::Star, 11}, Case{doc::ShapeKind::Heart, 6}}) {
    const auto path = pdf::shape_outline(c.kind, 10, 20, 100, 50);
    ASSERT_TRUE(path.has_value());
    EXPECT_EQ(path->elements().size(), c.elements) << static_cast<int>(c.kind);
    for (const auto& el : path->elements()) {
      for (int i = 0; i < 3; ++i) {
        if (el.kind == pdf::gen::PathEl::Kind::Close) continue;
        // A cubic uses all three points, other drawn elements just the first. Control points are
        // held to the box as well, which also keeps the curve inside, since a Bézier curve stays
        // within the hull of its points.
        const int points = el.kind == pdf::gen::PathEl::Kind::Cubic ? 3 : 1;
        if (i >= points) continue;
        EXPECT_GE(el.p[i].x, 10 - 1e-9);
        EXPECT_LE(el.p[i].x, 110 + 1e-9);
        EXPECT_GE(el.p[i].y, 20 - 1e-9);
        EXPECT_LE(el.p[i].y, 70 + 1e-9);
      }
    }
  }
  // In turn: a negative width, a zero height, a coordinate out of range and a height that is not a
  // number.
  for (auto bad : {std::array<double, 4>{0, 0, -1, 10}, {0, 0, 10, 0}, {1e6, 0, 10, 10}, {0, 0, NAN, 10}}) {
    EXPECT_FALSE(pdf::shape_outline(doc::ShapeKind::Rectangle, bad[0], bad[1], bad[2], bad[3]).has_value());
  }
}

TEST(PdfPainter, InkPathsAndRects) {
  DisplayItem::Polyline ink;
  // The NaN point and the one at 2e6 are dropped, leaving (5, 5). Round caps matter here, because
  // a zero-length line with butt caps paints nothing.
  ink.points = {{5, 5}, {NAN, 3}, {2e6, 0}};
  ink.width = NAN;
  ink.alpha = 0.5f;
  // One usable point: a dot, a line to itself, round caps, width 1.
  EXPECT_NE(drawing({ink}).find("1 J\n1 j\n5 5 m\n5 5 l\nS\n"), std::string::npos) << drawing({ink});

  DisplayItem::Path path;
  path.commands = {layout::PathCmd::move_to({0, 0}), layout::PathCmd::move_to({1, 1}), layout::PathCmd::line_to({9, 1}),
                   layout::PathCmd::close()};
  path.fill = doc::Rgb{0, 255, 0};
  // The negative width has no effect until a stroke colour is set below; it is then replaced by
  // 0.75.
  path.stroke_width = -3;
  // Consecutive moves collapse into the last; a fill alone.
  EXPECT_NE(drawing({path}).find("0 1 0 rg\n1 1 m\n9 1 l\nh\nf\n"), std::string::npos) << drawing({path});
  path.stroke = doc::Rgb{0, 0, 0};
  EXPECT_NE(drawing({path}).find("0.75 w\n"), std::string::npos);

  DisplayItem::FillRect rect{10, 10, 5, 5, 2.0f, {255, 255, 255}};
  EXPECT_NE(drawing({rect}).find("1 1 1 rg\n10 10 m\n"), std::string::npos);
  rect.width = -5;
  EXPECT_EQ(drawing({rect}).find(" m\n"), std::string::npos);
}

TEST(PdfPainter, MarksAndLabelsLeaveNoTrace) {
  DisplayItem::MarkGlyph mark;
  mark.character = 0xB6;
  mark.x = 10, mark.y = 10, mark.size = 12;
  DisplayItem::MarkLabel label{"Page Break", 10, 20, 9};
  // Nothing at all may be written for marks, not even a colour or a saved state, hence the
  // comparison with an empty string.
  EXPECT_EQ(drawing({mark, label}), "");
}

TEST(PdfPainter, TransformedGroups) {
  DisplayItem::FillRect rect{0, 0, 10, 10, 1, {0, 0, 0}};
  DisplayItem::OrientedGroup turned;
  turned.items = {rect};
  // The matrix maps (x, y) to (50 − y, 60 + x), so the corner (10, 0) lands at (50, 70), a
  // clockwise turn on the page. Orientation 2 sends it to (50, 50) instead.
  turned.origin_x = 50, turned.origin_y = 60, turned.orientation = 1;
  EXPECT_NE(drawing({turned}).find("q 0 1 -1 0 50 60 cm\n"), std::string::npos) << drawing({turned});
  turned.orientation = 2;
  EXPECT_NE(drawing({turned}).find("q 0 -1 1 0 50 60 cm\n"), std::string::npos);
  // An unusable origin drops the whole group, including its items.
  turned.origin_x = NAN;
  EXPECT_EQ(drawing({turned}), "");

  DisplayItem::TransformedGroup rotated;
  rotated.items = {rect};
  rotated.rotation = 450;  // a quarter turn
  // The flip is applied before the rotation; the other order would give a different matrix.
  rotated.flip_h = true;
  rotated.centre_x = 5, rotated.centre_y = 5;
  // p → c + R(90°)·(−(p.x − c.x), p.y − c.y): x' = −y + 10, y' = −x + 10.
  EXPECT_NE(drawing({rotated}).find("q 0 -1 -1 0 10 10 cm\n"), std::string::npos) << drawing({rotated});
  // The single Q matches the group's q, so its transform does not carry over to whatever is drawn
  // next.
  EXPECT_EQ(count(drawing({rotated}), "Q\n"), 1u);
}

}  // namespace
