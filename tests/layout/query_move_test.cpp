// Point to position and caret movement: clicks scored against the lines of a story, caret
// up and down at a goal x, caret left and right in visual order, Home and End.
#include <gtest/gtest.h>

#include <span>

#include "layout/query/caret.h"
#include "layout/query/caret_move.h"
#include "query_fixture.h"

namespace {

using namespace query_test;
using layout::VisualStep;

const std::string kHebrew3 = "\xD7\xA9\xD7\x9C\xD7\x95";

// Five clusters a line, 10 wide each, 12 high: lines span x 0..50.
layout::SharedParagraphLayout block_paragraph(std::size_t lines) {
  std::vector<HandLine> wanted;
  for (std::size_t i = 0; i < lines; ++i)
    wanted.push_back(line(5, i + 1 == lines ? LineEnd::ParagraphEnd : LineEnd::Wrapped));
  return hand_paragraph(text_clusters(5 * lines), wanted);
}

// ---- Point to position ----

TEST(QueryPositionAt, ClickScoresFavourTheLineVertically) {
  PageBuilder b;
  b.add_page();
  b.add_page();
  b.place(0, block_paragraph(2), {.path = {0}, .x = 72, .y = 100});   // lines y 100..124, x 72..122
  b.place(0, block_paragraph(1), {.path = {1}, .x = 300, .y = 112});  // a second column
  b.place(1, block_paragraph(1), {.path = {2}, .x = 72, .y = 100});   // x 72..122
  b.place(1, block_paragraph(1), {.path = {3}, .x = 133, .y = 100});  // beside it, x 133..183
  struct Case {
    std::size_t page;
    float x, y;
    std::uint32_t block;
    std::uint64_t off;
  } cases[] = {
      {0, 10, 105, 0, 0},                         // in the left margin: the line's first stop
      {0, 100, 20, 0, 3},                         // far above: the first line (x 28 → stop 3)
      {0, 125, 118, 0, 10},                       // 3 right of the end: on the line
      {0, 211, 118, 0, 10},                       // exactly between two columns' lines: the earlier item
      {0, 400, 118, 1, 5},  {1, 127, 106, 2, 5},  // 5 right: scores 1 against 2 for the line at 133
      {1, 128, 106, 3, 0},                        // 6 right: scores 2 against 1
  };
  for (const auto& c : cases) {
    const auto pos = b.layout.position_at(c.page, c.x, c.y, doc::StoryRef::body());
    ASSERT_TRUE(pos.has_value()) << c.x << "," << c.y;
    EXPECT_EQ(*pos, body_pos(c.block, c.off)) << c.x << "," << c.y;
  }
  EXPECT_FALSE(b.layout.position_at(2, 100, 100, doc::StoryRef::body()).has_value());
  EXPECT_FALSE(b.layout.position_at(0, 100, 100, doc::StoryRef::of_part(3)).has_value());
}

TEST(QueryPositionAt, PointsResolveOnlyInTheAskedStory) {
  const doc::StoryRef header = doc::StoryRef::of_part(4);
  PageBuilder b;
  b.add_page();
  b.place(0, block_paragraph(1), {.story = header, .path = {0}, .x = 72, .y = 30, .list = List::Header});
  b.place(0, block_paragraph(1), {.path = {0}, .x = 72, .y = 100});
  EXPECT_EQ(b.layout.position_at(0, 95, 105, header), (doc::Pos{header, {0}, 2}));
  EXPECT_EQ(b.layout.position_at(0, 95, 35, doc::StoryRef::body()), body_pos(0, 2));
}

TEST(QueryPositionAt, TurnedCellTextIsReachedThroughItsRectangle) {
  // Two lines of 4 clusters turned clockwise: the fragment covers x 276..300, y 100..140.
  const auto p = hand_paragraph(text_clusters(8), {line(4), line(4, LineEnd::ParagraphEnd)});
  PageBuilder b;
  b.add_page();
  b.place(0, p, {.path = {0, 0, 0, 0}, .x = 300, .y = 100, .orientation = 1});
  b.place(0, block_paragraph(1), {.path = {1}, .x = 72, .y = 100});
  struct Case {
    float x, y;
    std::uint64_t off;
  } cases[] = {
      {295, 101, 0},     // first line, near the top
      {295, 131, 3},     // 31 along: the stop at 30
      {280, 121, 6},     // second line (left of the first)
      {301.5f, 121, 2},  // 1.5 right of the rectangle still counts
      {274.5f, 141.5f, 8},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(b.layout.position_at(0, c.x, c.y, doc::StoryRef::body()),
              (doc::Pos{doc::StoryRef::body(), {0, 0, 0, 0}, c.off}))
        << c.x << "," << c.y;
  }
  // 3 outside: the nearest upright line answers instead.
  EXPECT_EQ(b.layout.position_at(0, 303, 121, doc::StoryRef::body())->path, (doc::Path{1}));
  // Turned fragments give no line boxes.
  EXPECT_EQ(b.layout.pages[0].line_boxes(doc::StoryRef::body()).size(), 1u);
}

// ---- Caret up and down ----

// A move up (-1) or down (+1), with the goal x given or the caret's own, and where it lands
// with the goal it used.
struct VerticalMove {
  doc::Pos from;
  bool goal_given;
  float goal;
  std::int32_t direction;
  doc::Pos to;
  float goal_used;
};

void expect_moves(const layout::DocumentLayout& layout, std::span<const VerticalMove> moves) {
  for (const VerticalMove& m : moves) {
    const auto moved = layout.vertical_neighbor(m.from, m.goal_given, m.goal, m.direction, 0);
    ASSERT_TRUE(moved.has_value()) << m.from.fmt() << ":" << m.from.off << " " << m.direction;
    EXPECT_EQ(moved->first, m.to) << m.from.fmt() << ":" << m.from.off << " " << m.direction;
    EXPECT_FLOAT_EQ(moved->second, m.goal_used);
  }
}

TEST(QueryVerticalNeighbor, PrefersTheLineThatHoldsTheGoalColumn) {
  PageBuilder b;
  b.add_page();
  b.add_page();
  b.place(0, block_paragraph(3), {.path = {0}, .x = 72, .y = 100});   // left column, tops 100, 112, 124
  b.place(0, block_paragraph(2), {.path = {1}, .x = 300, .y = 106});  // right column, tops 106, 118
  b.place(1, block_paragraph(2), {.path = {2}, .x = 72, .y = 72});
  const VerticalMove moves[] = {
      {body_pos(0, 2), false, 0, 1, body_pos(0, 7), 92},    // the next line of the left column
      {body_pos(0, 2), true, 310, 1, body_pos(1, 1), 310},  // the goal lies in the right column
      {body_pos(0, 2), true, 200, 1, body_pos(1, 0), 200},  // no line holds it: the nearest below
      {body_pos(0, 12), false, 0, -1, body_pos(0, 7), 92},
      {body_pos(0, 12), false, 0, 1, body_pos(2, 2), 92},  // below the last line: the next page
      {body_pos(2, 7), false, 0, -1, body_pos(2, 2), 92},
      {body_pos(2, 2), false, 0, -1, body_pos(0, 12), 92},  // above the first: the previous page's lowest line
  };
  expect_moves(b.layout, moves);
  EXPECT_FALSE(b.layout.vertical_neighbor(body_pos(0, 2), false, 0, -1, 0).has_value());  // first line, first page
  EXPECT_FALSE(b.layout.vertical_neighbor(body_pos(2, 8), false, 0, 1, 0).has_value());   // last line, last page
  EXPECT_FALSE(b.layout.vertical_neighbor(body_pos(5, 0), false, 0, 1, 0).has_value());
}

TEST(QueryVerticalNeighbor, AnIndentedLineOrATableRowOnTheWayIsTheNextLine) {
  HandLine indented = line(5, LineEnd::ParagraphEnd);
  indented.left = 36;
  PageBuilder b;
  b.add_page();
  b.place(0, block_paragraph(1), {.path = {0}, .x = 72, .y = 100});                           // x 72..122
  b.place(0, hand_paragraph(text_clusters(5), {indented}), {.path = {1}, .x = 72, .y = 112});  // x 108..158
  b.place(0, block_paragraph(1), {.path = {2, 0, 0, 0}, .x = 78, .y = 124});                  // a row: 78..128
  b.place(0, block_paragraph(1), {.path = {2, 0, 1, 0}, .x = 140, .y = 124});                 // and 140..190
  b.place(0, block_paragraph(1), {.path = {3}, .x = 72, .y = 136});
  const doc::Pos first_cell{doc::StoryRef::body(), {2, 0, 0, 0}, 0};
  const doc::Pos second_cell{doc::StoryRef::body(), {2, 0, 1, 0}, 1};
  const VerticalMove moves[] = {
      {body_pos(0, 0), false, 0, 1, body_pos(1, 0), 72},  // the indented line, at its start
      {body_pos(1, 0), true, 72, 1, first_cell, 72},      // the row, in the cell nearest the goal
      {body_pos(1, 0), true, 150, 1, second_cell, 150},
      {body_pos(3, 0), false, 0, -1, first_cell, 72},  // upwards into the row
      {first_cell, true, 72, -1, body_pos(1, 0), 72},
      {body_pos(1, 2), true, 92, -1, body_pos(0, 2), 92},  // the line above holds the goal
  };
  expect_moves(b.layout, moves);
}

TEST(QueryVerticalNeighbor, GoalSurvivesAShortLine) {
  HandLine short_line = line(2);
  short_line.right = 150;  // its box is wider than its text
  const auto p = hand_paragraph(text_clusters(22), {line(10), short_line, line(10, LineEnd::ParagraphEnd)});
  PageBuilder b;
  b.add_page();
  b.place(0, p, {});
  const auto first = b.layout.vertical_neighbor(body_pos(0, 8), false, 0, 1, 0);
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->first, body_pos(0, 11));  // the short line's last stop
  EXPECT_FLOAT_EQ(first->second, 152);
  const auto second = b.layout.vertical_neighbor(first->first, true, first->second, 1, 0);
  ASSERT_TRUE(second.has_value());
  EXPECT_EQ(second->first, body_pos(0, 20));  // back in the first column
}

// ---- Caret left and right ----

TEST(QueryVisualNeighbor, StepsFollowTheScreenThroughMixedText) {
  const auto p = laid_out(layout_test::para("abc" + kHebrew3));
  PageBuilder b;
  b.add_page();
  b.place(0, p, {});
  // Rightwards from the start: the Latin letters, then the Hebrew run from its left end.
  const std::vector<std::uint64_t> rightwards{0, 1, 2, 9, 7, 5, 3};
  for (std::size_t i = 0; i + 1 < rightwards.size(); ++i) {
    const VisualStep right = b.layout.visual_neighbor(body_pos(0, rightwards[i]), false, 0);
    ASSERT_EQ(right.kind, VisualStep::Kind::Moved) << rightwards[i];
    EXPECT_EQ(right.pos, body_pos(0, rightwards[i + 1]));
    const VisualStep left = b.layout.visual_neighbor(body_pos(0, rightwards[i + 1]), true, 0);
    ASSERT_EQ(left.kind, VisualStep::Kind::Moved) << rightwards[i + 1];
    EXPECT_EQ(left.pos, body_pos(0, rightwards[i]));
  }
  const VisualStep edge = b.layout.visual_neighbor(body_pos(0, 3), false, 0);
  ASSERT_EQ(edge.kind, VisualStep::Kind::LineEdge);
  EXPECT_EQ(edge.text_start, 0u);
  EXPECT_EQ(edge.text_end, 9u);
  EXPECT_TRUE(edge.last_line);
  EXPECT_FALSE(edge.rtl);
  EXPECT_EQ(b.layout.visual_neighbor(body_pos(0, 0), true, 0).kind, VisualStep::Kind::LineEdge);
  EXPECT_EQ(b.layout.visual_neighbor(body_pos(4, 0), true, 0).kind, VisualStep::Kind::NotFound);
}

TEST(QueryVisualNeighbor, OffsetsSharingTheCaretsXAreSkipped) {
  // "a", a zero-width cluster, "b": offsets 1 and 2 stand at the same x.
  const auto p = hand_paragraph({{1, 10}, {1, 0, ClusterKind::ZeroWidth}, {1, 10}}, {line(3, LineEnd::ParagraphEnd)});
  PageBuilder b;
  b.add_page();
  b.place(0, p, {});
  EXPECT_EQ(b.layout.visual_neighbor(body_pos(0, 1), false, 0).pos, body_pos(0, 3));
  EXPECT_EQ(b.layout.visual_neighbor(body_pos(0, 2), true, 0).pos, body_pos(0, 0));
  // A wrapped line's edge is reported, not its end offset.
  const auto wrapped = hand_paragraph(text_clusters(4), {line(2), line(2, LineEnd::ParagraphEnd)});
  b.place(0, wrapped, {.path = {1}, .y = 200});
  const VisualStep edge = b.layout.visual_neighbor(body_pos(1, 1), false, 0);
  ASSERT_EQ(edge.kind, VisualStep::Kind::LineEdge);
  EXPECT_EQ(edge.text_end, 2u);
  EXPECT_FALSE(edge.last_line);
}

// ---- Home and End ----

TEST(QueryLineBounds, EndStopsBeforeBreaksAndTrailingSpaces) {
  PageBuilder b;
  b.add_page();
  b.place(0, laid_out(layout_test::para("ab\ncd")), {.path = {0}});
  b.place(0, laid_out(layout_test::para("aaaa bbbb"), 40), {.path = {1}, .y = 200});
  b.place(0, laid_out(layout_test::para("ab\n")), {.path = {2}, .y = 300});
  struct Case {
    doc::Pos pos;
    std::uint64_t start, end;
  } cases[] = {
      {body_pos(0, 1), 0, 2},                          // before the line break
      {body_pos(0, 3), 3, 5}, {body_pos(1, 1), 0, 4},  // before the trailing space of the wrapped line
      {body_pos(1, 7), 5, 9}, {body_pos(2, 3), 3, 3},  // the empty line after a break
  };
  for (const auto& c : cases) {
    const auto bounds = b.layout.line_bounds_at(c.pos, 0);
    ASSERT_TRUE(bounds.has_value()) << c.pos.fmt() << ":" << c.pos.off;
    EXPECT_EQ(bounds->first, (doc::Pos{c.pos.story, c.pos.path, c.start}));
    EXPECT_EQ(bounds->second, (doc::Pos{c.pos.story, c.pos.path, c.end}));
  }
  EXPECT_FALSE(b.layout.line_bounds_at(body_pos(3, 0), 0).has_value());
}

}  // namespace
