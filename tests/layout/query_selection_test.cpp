// Selection rectangles and column selection over laid-out paragraphs.
#include <gtest/gtest.h>

#include <cmath>

#include "doc/document.h"
#include "layout/query/selection_rects.h"
#include "query_fixture.h"

namespace {

using namespace query_test;
using layout::SelectionRect;
using Rects = std::vector<SelectionRect>;

// A document whose body holds paragraphs of the given lengths (the layouts are made apart).
doc::Document document_of(std::initializer_list<std::size_t> lengths) {
  doc::Document d = layout_test::plain_document();
  for (const std::size_t n : lengths) d.body.push_back(doc::share_block(layout_test::para(std::string(n, 'x'))));
  return d;
}

}  // namespace

// Failure messages show rectangles by their fields.
namespace layout {
void PrintTo(const SelectionRect& r, std::ostream* out) {
  *out << "{page " << r.page << ", " << r.x << ", " << r.y << ", " << r.width << " x " << r.height << "}";
}
}  // namespace layout

namespace {

TEST(QuerySelectionRects, MarksTheEndOfEveryParagraphTheSelectionRunsPast) {
  const doc::Document d = document_of({10, 5, 0, 6, 5});
  PageBuilder b;
  b.add_page();
  b.place(0, hand_paragraph(text_clusters(10), {line(5), line(5, LineEnd::ParagraphEnd)}), {.path = {0}, .y = 100});
  b.place(0, hand_paragraph(text_clusters(5), {line(5, LineEnd::ParagraphEnd)}), {.path = {1}, .y = 130});
  b.place(0, hand_paragraph({}, {line(0, LineEnd::ParagraphEnd)}), {.path = {2}, .y = 150});
  // Latin then Hebrew, visually L0 L1 L2 H5 H4 H3.
  b.place(0,
          hand_paragraph(text_clusters(6),
                         {reordered({{0, 10, 0}, {10, 10, 0}, {20, 10, 0}, {50, 10, 1}, {40, 10, 1}, {30, 10, 1}})}),
          {.path = {3}, .y = 170});
  // A hyphenated last line in visual order.
  b.place(0, hand_paragraph(text_clusters(2), {reordered({{0, 10, 0}, {10, 10, 0}}, LineEnd::ParagraphEnd, 4.0f)}),
          {.path = {4}, .y = 190});
  struct Case {
    doc::Pos a, b;
    Rects rects;
  } cases[] = {
      // The first paragraph's last line: its span and the mark in one; none in the end paragraph.
      {body_pos(0, 7), body_pos(1, 2), {{0, 92, 112, 35, 12}, {0, 72, 130, 20, 12}}},
      {body_pos(1, 2), body_pos(0, 7), {{0, 92, 112, 35, 12}, {0, 72, 130, 20, 12}}},
      {body_pos(0, 2), body_pos(0, 2), {}},                                           // collapsed
      {body_pos(3, 3), body_pos(3, 3), {}},                                           // collapsed on a reordered line
      {body_pos(0, 5), body_pos(0, 5), {}},                                           // collapsed at a line boundary
      {body_pos(1, 5), body_pos(3, 0), {{0, 122, 130, 5, 12}, {0, 72, 150, 5, 12}}},  // the empty paragraph
      // Visual spans of a mixed range, left to right.
      {body_pos(3, 2), body_pos(3, 5), {{0, 92, 170, 10, 12}, {0, 112, 170, 20, 12}}},
      // To the line's end: the boxes touch; the mark follows the last logical cluster.
      {body_pos(3, 2), body_pos(4, 0), {{0, 92, 170, 40, 12}, {0, 102, 170, 5, 12}}},
      {body_pos(4, 0), body_pos(4, 2), {{0, 72, 190, 20, 12}}},
      {body_pos(4, 1), body_pos(5, 0), {{0, 82, 190, 10, 12}, {0, 96, 190, 5, 12}}},  // the mark after the hyphen
  };
  for (const auto& c : cases)
    EXPECT_EQ(b.layout.selection_rects(d, c.a, c.b, 0), c.rects) << c.a.fmt() << ":" << c.a.off;
}

TEST(QuerySelectionRects, RightToLeftMarkLiesLeftOfTheLogicalEnd) {
  const doc::Document d = document_of({3, 1});
  HandLine rtl = reordered({{20, 10, 1}, {10, 10, 1}, {0, 10, 1}});
  rtl.rtl = true;
  PageBuilder b;
  b.add_page();
  b.place(0, hand_paragraph(text_clusters(3), {rtl}), {.path = {0}, .x = 100, .y = 100});
  EXPECT_EQ(b.layout.selection_rects(d, body_pos(0, 0), body_pos(1, 0), 0),
            (Rects{{0, 100, 100, 30, 12}, {0, 95, 100, 5, 12}}));
}

TEST(QuerySelectionRects, TurnedCellsAndPagesPlaceTheRectangles) {
  doc::Document d = document_of({4, 4});
  PageBuilder b;
  b.add_page();
  b.add_page();
  const auto p = hand_paragraph(text_clusters(4), {line(2), line(2, LineEnd::ParagraphEnd)});
  b.place(0, p, {.path = {0}, .x = 300, .y = 100, .orientation = 1});
  b.place(0, p, {.path = {1}, .x = 300, .y = 400, .end = 1});
  b.place(1, p, {.path = {1}, .x = 72, .y = 72, .first = 1});
  // Clockwise: across the line is x (line height wide), along it y (span long).
  EXPECT_EQ(b.layout.selection_rects(d, body_pos(0, 1), body_pos(0, 2), 0), (Rects{{0, 288, 110, 12, 10}}));
  EXPECT_EQ(b.layout.selection_rects(d, body_pos(0, 3), body_pos(0, 4), 0), (Rects{{0, 276, 110, 12, 10}}));
  // A paragraph split over two pages.
  EXPECT_EQ(b.layout.selection_rects(d, body_pos(1, 1), body_pos(1, 4), 0),
            (Rects{{0, 310, 400, 10, 12}, {1, 72, 72, 20, 12}}));
  // Between a header and the body nothing is selected.
  d.parts[7] = doc::Part{doc::PartKind::Header, {doc::share_block(layout_test::para("head"))}};
  b.place(0, p, {.story = doc::StoryRef::of_part(7), .path = {0}, .y = 30, .list = List::Header});
  EXPECT_TRUE(b.layout.selection_rects(d, doc::Pos{doc::StoryRef::of_part(7), {0}, 1}, body_pos(1, 2), 0).empty());
  EXPECT_EQ(b.layout.selection_rects(d, doc::Pos{doc::StoryRef::of_part(7), {0}, 1},
                                     doc::Pos{doc::StoryRef::of_part(7), {0}, 2}, 0),
            (Rects{{0, 82, 30, 10, 12}}));
}

// ---- Column selection ----

TEST(QueryColumnSelection, OneRowPerLineBetweenTheColumns) {
  const doc::Document d = document_of({30, 2});
  PageBuilder b;
  b.add_page();
  b.place(0, hand_paragraph(text_clusters(30), {line(10), line(10), line(10, LineEnd::ParagraphEnd)}), {.path = {0}});
  b.place(0, hand_paragraph(text_clusters(2), {line(2, LineEnd::ParagraphEnd)}), {.path = {1}, .y = 120});
  using Rows = std::vector<std::pair<doc::Pos, doc::Pos>>;
  const Rows three{
      {body_pos(0, 0), body_pos(0, 7)}, {body_pos(0, 10), body_pos(0, 17)}, {body_pos(0, 20), body_pos(0, 27)}};
  EXPECT_EQ(b.layout.column_selection(d, body_pos(0, 3), body_pos(0, 25), 72, 144, 0, 100000), three);
  EXPECT_EQ(b.layout.column_selection(d, body_pos(0, 25), body_pos(0, 3), 144, 72, 0, 100000), three);
  EXPECT_EQ(b.layout.column_selection(d, body_pos(0, 3), body_pos(0, 25), 72, 144, 0, 1),
            Rows(three.begin(), three.begin() + 1));
  EXPECT_TRUE(b.layout.column_selection(d, body_pos(0, 3), body_pos(0, 25), 72, 144, 0, 0).empty());
  // The line of the end position bounds the rows; a line ending left of the columns gives
  // equal positions at its last stop.
  EXPECT_EQ(
      b.layout.column_selection(d, body_pos(0, 15), body_pos(1, 1), 102, 144, 0, 100000),
      (Rows{{body_pos(0, 13), body_pos(0, 17)}, {body_pos(0, 23), body_pos(0, 27)}, {body_pos(1, 2), body_pos(1, 2)}}));
  EXPECT_TRUE(b.layout.column_selection(d, body_pos(0, 3), body_pos(0, 25), std::nanf(""), 144, 0, 100000).empty());
  EXPECT_TRUE(
      b.layout.column_selection(d, body_pos(0, 3), doc::Pos{doc::StoryRef::of_part(2), {0}, 0}, 72, 144, 0, 100000)
          .empty());
}

}  // namespace
