// The table pen and eraser on laid-out pages through the session's dispatcher: drawn
// rectangles become tables, drawn lines split rows and columns, the eraser merges cells, and
// "table.autofit" fits columns to their measured contents.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "pages_fixture.h"
#include "doc_fixture.h"
#include "commands/table/table_draw.h"
#include "commands/table/table_text.h"
#include "engine/io_codecs.h"
#include "engine/session.h"
#include "layout/tables/autofit.h"
#include "layout/query/caret.h"
#include "layout/query/caret_move.h"
#include "program_services.h"

namespace {

using namespace doc_test;
namespace session = engine::session;
namespace draw = commands::table_draw;
using base::Json;

constexpr const char* kNoCrossing = "the line doesn't cross a table cell";

// Most tests put their table at body path {1}, between two paragraphs, which is why the helpers
// default to that path. Caret paths read table, row, cell, paragraph, so {1, 0, 1, 0} is the first
// paragraph in the second cell of the first row.
class TablePen : public layout_test::CommandsOnPages {
 protected:

  // "before", the table, "after".
  static session::Session with_table(doc::Table t) {
    doc::Document d = document();
    add(d, text("before"));
    add(d, std::move(t));
    add(d, text("after"));
    return session::Session(std::move(d), program_services());
  }

  // A table of `rows` rows over fixed 100 pt columns whose cells hold "r.c".
  static doc::Table numbered(std::size_t rows, std::size_t columns) {
    doc::Table t = table(rows, std::vector<float>(columns, 100));
    // Fixed columns stay 100 pt wide whatever the text, so the tests can aim strokes at known
    // distances from a cell's edge.
    t.props.fixed = true;
    for (std::size_t r = 0; r < rows; ++r) {
      for (std::size_t c = 0; c < columns; ++c) set_text(t.rows[r].cells[c], text(std::to_string(r) + "." + std::to_string(c)));
    }
    return t;
  }

  // Returns a reference into the session's document, so the tests fetch the table again after a
  // command that edits it. A missing table records a failure and yields an empty one, because a
  // function that returns a value can't use ASSERT.
  static const doc::Table& table_at(const session::Session& s, doc::Path path = {1}) {
    const doc::Table* t = s.doc.table_at(doc::StoryRef::body(), path);
    EXPECT_NE(t, nullptr);
    static const doc::Table none;
    return t != nullptr ? *t : none;
  }

  static std::vector<std::uint32_t> spans(const doc::Row& row) {
    std::vector<std::uint32_t> out;
    for (const doc::Cell& c : row.cells) out.push_back(c.props.span);
    return out;
  }

  static std::vector<doc::VMerge> merges(const doc::Row& row) {
    std::vector<doc::VMerge> out;
    for (const doc::Cell& c : row.cells) out.push_back(c.props.vmerge);
    return out;
  }

  // The laid-out box of a cell of the table at `path` on page 0.
  draw::CellBox cell_box(session::Session& s, std::uint32_t row, std::uint32_t cell, doc::Path path = {1}) {
    // Asks for the layout on each call so the box reflects the latest edit; a box taken before a
    // command describes the old geometry.
    layout_ = s.layout();
    for (const draw::CellBox& b : draw::page_cell_boxes(*layout_, 0)) {
      // `cell` is the index in the row's cell list, not the grid column: after a cell that spans
      // two columns, cell 1 sits in the third column.
      if (b.row == row && b.cell == cell && std::ranges::equal(b.table_path, path)) return b;
    }
    // This failure doesn't stop the test, which goes on with a default box, so later errors in the
    // same test may only follow from this one.
    ADD_FAILURE() << "no box for cell " << row << "." << cell;
    return {};
  }

  // Coordinates are page points on page 0, the same space as the boxes from cell_box, so the two
  // can be added directly.
  static Json stroke(float x0, float y0, float x1, float y1) {
    return Json{{"page", 0}, {"x0", x0}, {"y0", y0}, {"x1", x1}, {"y1", y1}};
  }
  static Json point(float x, float y) { return Json{{"page", 0}, {"x", x}, {"y", y}}; }

  session::SharedLayout layout_;
};

doc::Pos at(doc::Path path, std::uint64_t off = 0) { return doc::Pos{doc::StoryRef::body(), std::move(path), off}; }

// ---- Drawn tables ----

TEST_F(TablePen, ARectangleOutsideTablesInsertsAOneCellTable) {
  doc::Document d = document();
  add(d, text("first line of text"));
  add(d, text("second"));
  session::Session s(std::move(d), program_services());
  // The caret at the start of the first paragraph gives the corner of the text area, so no margin
  // is hard-coded here.
  const auto caret = s.layout()->caret_at(at({0}), 0);
  ASSERT_TRUE(caret);
  const float left = caret->x;
  const float top = caret->y;
  // The offset under the stroke's start is read before drawing, because the command changes the
  // layout it comes from.
  const auto under = s.layout()->position_at(0, left + 50, top + 2, doc::StoryRef::body());
  ASSERT_TRUE(under);
  // An offset above 0 makes sure the paragraph is really split. At offset 0 the table would go in
  // front of it and the body would have three blocks, not four.
  ASSERT_GT(under->off, 0u);

  // 12 × 12 pt from the middle of the first paragraph: it is split around the table.
  ok(s, "table.draw", stroke(left + 50, top + 2, left + 62, top + 14));
  // The four blocks are the first part of the split paragraph, the table, the rest of that
  // paragraph, and "second".
  ASSERT_EQ(s.doc.body.size(), 4u);
  EXPECT_EQ(s.doc.para_at(doc::StoryRef::body(), doc::Path{0})->text, std::string("first line of text").substr(0, under->off));
  const doc::Table& drawn = table_at(s);
  // The 12 pt wide stroke is stored as an 18 pt column, while its 12 pt height is kept as drawn.
  EXPECT_EQ(drawn.grid, (std::vector<float>{18}));
  EXPECT_EQ(drawn.props.width, std::optional<float>(18));
  ASSERT_TRUE(drawn.props.indent);
  // The indent is the distance from the left edge of the text to the start of the stroke.
  EXPECT_NEAR(*drawn.props.indent, 50, 0.01);
  EXPECT_EQ(drawn.rows[0].props.height, std::optional<float>(12));
  EXPECT_EQ(drawn.rows[0].props.heightRule, doc::HeightRule::AtLeast);
  EXPECT_EQ(s.selection, session::Selection::caret(at({1, 0, 0, 0})));

  // From the start of a paragraph and wider than the text: before the paragraph, as wide as
  // the text (468 pt on a Letter page with 1 inch margins), no indent.
  const auto second = s.layout()->caret_at(at({3}), 0);
  // After the split above, "second" is block 3. Starting half a point into it still resolves to
  // its start, so it moves down to block 4 in one piece.
  ASSERT_TRUE(second);
  ok(s, "table.draw", stroke(second->x + 0.5F, second->y + 1, second->x + 700, second->y + 3000));
  ASSERT_EQ(s.doc.body.size(), 5u);
  const doc::Table& wide = table_at(s, {3});
  EXPECT_EQ(wide.props.width, std::optional<float>(468));
  EXPECT_FALSE(wide.props.indent);
  // The drawn 3000 pt height is cut to 1584 pt, as the 700 pt width is cut to the 468 pt of text.
  EXPECT_EQ(wide.rows[0].props.height, std::optional<float>(1584));
  EXPECT_EQ(s.doc.para_at(doc::StoryRef::body(), doc::Path{4})->text, "second");

  struct Bad {
    Json params;
    const char* error;
  };
  // The first stroke is tall enough at 40 pt but 0.1 pt too narrow, and it isn't a straight line
  // either. A negative page is reported like a missing one, and page 7.9 is cut to 7 before the
  // lookup.
  const Bad bad[] = {
      {stroke(left, top, left + 11.9F, top + 40),
       "draw a rectangle (at least 12 pt each way) outside a table, or a straight horizontal or vertical line "
       "across table cells"},
      {Json{{"page", -1}, {"x0", 0}, {"y0", 0}, {"x1", 0}, {"y1", 0}}, "bad parameters: `page` (number) is required"},
      {Json{{"page", 0}, {"x0", 0}, {"y0", 0}, {"y1", 0}}, "bad parameters: `x1` (number) is required"},
      {Json{{"page", 7.9}, {"x0", 0}, {"y0", 0}, {"x1", 0}, {"y1", 0}}, "bad parameters: no page 7"},
  };
  for (const Bad& b : bad) EXPECT_EQ(error(s, "table.draw", b.params), b.error) << b.params.dump();
}

// ---- Drawn lines ----

TEST_F(TablePen, AHorizontalLineSplitsTheRowItCrosses) {
  // An exact height of 40 pt fixes the row's geometry, so the heights of the two halves can be
  // checked as plain numbers.
  doc::Table t = numbered(1, 3);
  t.rows[0].props.height = 40;
  t.rows[0].props.heightRule = doc::HeightRule::Exact;
  session::Session s = with_table(std::move(t));
  const draw::CellBox middle = cell_box(s, 0, 1);
  // This line covers 80 of the cell's 100 pt but runs only 2 pt below the top border, which is too
  // close to count as crossing the cell.
  EXPECT_EQ(error(s, "table.draw", stroke(middle.x + 10, middle.y + 2, middle.x + 90, middle.y + 2)), kNoCrossing);
  // This one is far enough from the border but covers only 40 pt of the middle cell and 20 pt of
  // the next, so it crosses neither.
  EXPECT_EQ(error(s, "table.draw", stroke(middle.x + 60, middle.y + 10, middle.x + 120, middle.y + 10)),
            kNoCrossing);

  ok(s, "table.draw", stroke(middle.x + 10, middle.y + 10, middle.x + middle.w - 10, middle.y + 10));
  const doc::Table& split = table_at(s);
  ASSERT_EQ(split.rows.size(), 2u);
  // Only the middle cell is cut. Its neighbours become two-row vertical merges, so on the page
  // they still look like single cells.
  EXPECT_EQ(merges(split.rows[0]), (std::vector{doc::VMerge::Restart, doc::VMerge::None, doc::VMerge::Restart}));
  EXPECT_EQ(merges(split.rows[1]), (std::vector{doc::VMerge::Continue, doc::VMerge::None, doc::VMerge::Continue}));
  // A cut 10 pt down a 40 pt row leaves 10 and 30, so the total height doesn't change.
  EXPECT_EQ(split.rows[0].props.height, std::optional<float>(10));
  EXPECT_EQ(split.rows[1].props.height, std::optional<float>(30));
  EXPECT_EQ(split.rows[1].props.heightRule, doc::HeightRule::Exact);
  EXPECT_EQ(commands::cell_text(split.rows[0].cells[1]), "0.1");
  EXPECT_EQ(commands::cell_text(split.rows[1].cells[1]), "");
  // The text stays in the upper half and the caret goes to the new empty cell below it.
  EXPECT_EQ(s.selection, session::Selection::caret(at({1, 1, 1, 0})));

  // The left cell now starts a vertical merge: it can't be split across rows.
  const draw::CellBox left = cell_box(s, 0, 0);
  EXPECT_EQ(error(s, "table.draw", stroke(left.x + 5, left.y + 5, left.x + 95, left.y + 5)),
            "splitting a vertically merged cell across rows isn't supported; erase its merge first");
}

TEST_F(TablePen, AVerticalLineCutsANewColumnOrSplitsAtAnEdge) {
  session::Session s = with_table(numbered(2, 3));
  const draw::CellBox first = cell_box(s, 0, 0);
  // 20 pt inside the first column, across the first row only.
  ok(s, "table.draw", stroke(first.x + 20, first.y + 1, first.x + 20, first.y + first.h - 1));
  const doc::Table& cut = table_at(s);
  // The 100 pt column becomes 20 and 80 for the whole grid. The second row wasn't crossed, so its
  // first cell spans both new columns and keeps its 100 pt width.
  ASSERT_EQ(cut.grid.size(), 4u);
  EXPECT_NEAR(cut.grid[0], 20, 0.01);
  EXPECT_NEAR(cut.grid[1], 80, 0.01);
  EXPECT_EQ(spans(cut.rows[0]), (std::vector<std::uint32_t>{1, 1, 1, 1}));
  EXPECT_EQ(spans(cut.rows[1]), (std::vector<std::uint32_t>{2, 1, 1}));
  EXPECT_EQ(commands::cell_text(cut.rows[0].cells[0]), "0.0");
  EXPECT_EQ(commands::cell_text(cut.rows[0].cells[1]), "");
  EXPECT_NEAR(*cut.rows[1].cells[0].props.width, 100, 0.01);
  EXPECT_EQ(s.selection, session::Selection::caret(at({1, 0, 1, 0})));

  // Within 3 pt of that edge in the second row, where one cell spans it: the cell is cut there.
  const draw::CellBox wide = cell_box(s, 1, 0);
  // The stroke is 1 pt off the edge at 20, so it snaps to that edge: the cell is split and the
  // grid keeps its four columns.
  const Json on_edge = stroke(wide.x + 21, wide.y + 1, wide.x + 21, wide.y + wide.h - 1);
  ok(s, "table.draw", on_edge);
  EXPECT_EQ(table_at(s).grid.size(), 4u);
  EXPECT_EQ(spans(table_at(s).rows[1]), (std::vector<std::uint32_t>{1, 1, 1, 1}));
  EXPECT_EQ(s.selection, session::Selection::caret(at({1, 1, 1, 0})));

  // A column laid out wider than its 4 pt in the grid: a line through it falls within 3 pt of
  // the column's edge in the grid.
  doc::Table narrow = numbered(1, 2);
  // Without fixed widths the long word stretches the column on the page, while the grid still says
  // 4 pt.
  narrow.props.fixed = false;
  narrow.grid = {4, 100};
  set_text(narrow.rows[0].cells[0], text("wwwwwwww"));
  session::Session other = with_table(std::move(narrow));
  const draw::CellBox squeezed = cell_box(other, 0, 0);
  // A width above 20 puts the stroke more than 10 pt from both edges on the page. The refusal must
  // then come from the grid, where no point of a 4 pt column is more than 2 pt from an edge.
  ASSERT_GT(squeezed.w, 20);
  EXPECT_EQ(error(other, "table.draw",
                  stroke(squeezed.x + squeezed.w / 2, squeezed.y + 1, squeezed.x + squeezed.w / 2,
                         squeezed.y + squeezed.h - 1)),
            "there's already a border there");
}

TEST_F(TablePen, VerticalLinesRefusePartialMergesAndASixtyFourthColumn) {
  doc::Table merged = numbered(2, 2);
  merged.rows[0].cells[0].props.vmerge = doc::VMerge::Restart;
  merged.rows[1].cells[0].props.vmerge = doc::VMerge::Continue;
  session::Session s = with_table(std::move(merged));
  const draw::CellBox top = cell_box(s, 0, 0);
  // The merged cell covers both rows and this stroke only the first, so cutting it would leave the
  // merge half split.
  EXPECT_EQ(error(s, "table.draw", stroke(top.x + 50, top.y + 1, top.x + 50, top.y + top.h - 1)),
            "the line crosses only part of a merged cell; draw it across the whole cell");
  const draw::CellBox bottom = cell_box(s, 1, 0);
  ok(s, "table.draw", stroke(top.x + 50, top.y + 1, top.x + 50, bottom.y + bottom.h - 1));
  // Both halves of the cut cell stay merged downwards, so the second row begins with two Continue
  // cells.
  EXPECT_EQ(merges(table_at(s).rows[1]), (std::vector{doc::VMerge::Continue, doc::VMerge::Continue, doc::VMerge::None}));

  // 63 columns of 7 pt take 441 pt, which fits the 468 pt of text. The first cell spans two
  // columns, so the row has 62 cells over a full grid.
  doc::Table full = table(1, std::vector<float>(63, 7));
  full.props.fixed = true;
  full.rows[0].cells[0].props.span = 2;
  full.rows[0].cells.pop_back();
  session::Session limit = with_table(std::move(full));
  const draw::CellBox third = cell_box(limit, 0, 1);
  // The middle of a 7 pt column is 3.5 pt from either edge, just beyond the 3 pt snap, so the line
  // would need a 64th column.
  EXPECT_EQ(error(limit, "table.draw", stroke(third.x + third.w / 2, third.y + 1, third.x + third.w / 2, third.y + third.h - 1)),
            "a table can't have more than 63 columns");
  // A line on the existing edge inside the spanning cell needs no new column.
  const draw::CellBox spanning = cell_box(limit, 0, 0);
  ok(limit, "table.draw",
     stroke(spanning.x + spanning.w / 2, spanning.y + 1, spanning.x + spanning.w / 2, spanning.y + spanning.h - 1));
  // Splitting the spanning cell at 7 of its 14 pt raises the cells from 62 to 63 and leaves the
  // grid alone.
  EXPECT_EQ(table_at(limit).rows[0].cells.size(), 63u);
  EXPECT_EQ(table_at(limit).grid.size(), 63u);
}

// ---- The eraser ----

TEST_F(TablePen, ErasingAColumnBorderMergesTheTwoCells) {
  session::Session s = with_table(numbered(1, 3));
  const draw::CellBox first = cell_box(s, 0, 0);
  // The click lands 1 pt to the right of the border, so the eraser doesn't need an exact hit.
  ok(s, "table.eraser", point(first.x + first.w + 1, first.y + first.h / 2));
  const doc::Table& merged = table_at(s);
  ASSERT_EQ(merged.rows[0].cells.size(), 2u);
  EXPECT_EQ(merged.rows[0].cells[0].props.span, 2u);
  EXPECT_EQ(merged.rows[0].cells[0].props.width, std::optional<float>(200));
  // The merged cell keeps the paragraphs of both cells, one from each, and its width is their sum,
  // 100 + 100.
  EXPECT_EQ(merged.rows[0].cells[0].blocks.size(), 2u);
  EXPECT_EQ(s.selection, session::Selection::caret(at({1, 0, 0, 0})));
  // This point, 30 pt into the merged cell, is away from all of its borders.
  EXPECT_EQ(error(s, "table.eraser", point(first.x + 30, first.y + first.h / 2)),
            "there's no border between two cells there");
  EXPECT_EQ(error(s, "table.eraser", Json{{"page", 3}, {"x", 1}, {"y", 1}}), "bad parameters: no page 3");
  EXPECT_EQ(error(s, "table.eraser", Json{{"page", 0}, {"x", 1}}), "bad parameters: `y` (number) is required");
}

TEST_F(TablePen, ErasingARowBorderExtendsAVerticalMerge) {
  doc::Table t = numbered(4, 2);
  // With an empty top cell the test can see that its blank paragraph is replaced, not kept in
  // front of the moved text.
  set_text(t.rows[0].cells[0], text(""));
  t.rows[0].cells[0].props.vmerge = doc::VMerge::Restart;
  t.rows[1].cells[0].props.vmerge = doc::VMerge::Continue;
  t.rows[2].cells[0].props.vmerge = doc::VMerge::Continue;
  session::Session s = with_table(std::move(t));
  const draw::CellBox third = cell_box(s, 2, 0);

  // Beside the merge, a column border can't be erased; on it, a row border is already gone.
  EXPECT_EQ(error(s, "table.eraser", point(third.x + third.w, third.y + third.h / 2)),
            "erasing a border beside a vertically merged cell isn't supported");
  // Each row of a merge has its own box, so the top of this one is the hidden border between the
  // second and third rows.
  EXPECT_EQ(error(s, "table.eraser", point(third.x + 50, third.y)), "those cells are already merged");

  // Erasing just below the merge adds the fourth row to it. The text "3.0" moves past the cell
  // directly above, up to the cell that starts the merge.
  ok(s, "table.eraser", point(third.x + 50, third.y + third.h + 1));
  const doc::Table& merged = table_at(s);
  EXPECT_EQ(merged.rows[3].cells[0].props.vmerge, doc::VMerge::Continue);
  EXPECT_EQ(commands::cell_text(merged.rows[3].cells[0]), "");
  ASSERT_EQ(merged.rows[0].cells[0].blocks.size(), 1u);
  EXPECT_EQ(commands::cell_text(merged.rows[0].cells[0]), "3.0");
  EXPECT_EQ(s.selection, session::Selection::caret(at({1, 0, 0, 0})));
}

TEST_F(TablePen, ErasingKeepsTheLowerCellsContentWhenTheMergeHasNoTopCell) {
  // The first row covers only the first column, so the merge in the second column has no
  // top cell: the content goes to the cell above the border.
  doc::Table t = numbered(3, 2);
  t.rows[0].cells.pop_back();
  // A Continue cell with no Restart above it: the walk up to the top of the merge finds no cell in
  // the first row.
  t.rows[1].cells[1].props.vmerge = doc::VMerge::Continue;
  session::Session s = with_table(std::move(t));
  const draw::CellBox above = cell_box(s, 1, 1);
  ok(s, "table.eraser", point(above.x + above.w / 2, above.y + above.h));
  const doc::Table& merged = table_at(s);
  // The contents are joined in row order, each in its own paragraph, so no text is lost.
  EXPECT_EQ(commands::cell_text(merged.rows[1].cells[1]), "1.1\n2.1");
  EXPECT_EQ(merged.rows[2].cells[1].props.vmerge, doc::VMerge::Continue);
  EXPECT_EQ(s.selection, session::Selection::caret(at({1, 1, 1, 0})));

  // Cells that do not line up are refused.
  doc::Table uneven = numbered(2, 2);
  uneven.rows[0].cells[0].props.span = 2;
  uneven.rows[0].cells.pop_back();
  session::Session other = with_table(std::move(uneven));
  const draw::CellBox wide = cell_box(other, 0, 0);
  // The point lies under a cell spanning two columns and above a cell of one column, so their left
  // edges match but their right edges don't.
  EXPECT_EQ(error(other, "table.eraser", point(wide.x + 50, wide.y + wide.h)),
            "the cells above and below the border don't line up, so they can't be merged");
}

// ---- Fitting columns to their contents ----

TEST_F(TablePen, AutofitToContentsUsesTheMeasuredWidths) {
  doc::Table t = numbered(2, 3);
  set_text(t.rows[0].cells[2], text("a rather longer text in the last column"));
  // These settings would all compete with the fitted widths, so the command has to clear the
  // width, the percentage and the fixed flag. The negative indent must not add to the 468 pt
  // available.
  t.props.width = 300;
  t.props.widthPct = 50;
  t.props.fixed = true;
  t.props.indent = -20;
  session::Session s = with_table(std::move(t));
  // The command takes no coordinates; it finds the table through the caret.
  s.selection = session::Selection::caret(at({1, 1, 1, 0}));
  // Measured before the command runs, so the expected widths come from the table as it was.
  const auto pairs = layout::measure_table_columns(s.doc, table_at(s));
  ok(s, "table.autofit", Json{{"mode", "contents"}});
  const doc::Table& fitted = table_at(s);
  EXPECT_EQ(fitted.grid, layout::autofit_column_widths(pairs, 468));
  float sum = 0;
  for (const auto& [low, high] : pairs) sum += high;
  ASSERT_LT(sum, 468);  // the maximums fit: each column gets its own
  EXPECT_NEAR(fitted.grid[2], pairs[2].second, 0.01);
  EXPECT_GT(fitted.grid[2], fitted.grid[0]);
  EXPECT_FALSE(fitted.props.width || fitted.props.widthPct || fitted.props.fixed);
  // The cells' own widths are rewritten along with the grid, so the two agree.
  EXPECT_EQ(fitted.rows[1].cells[2].props.width, std::optional<float>(fitted.grid[2]));

  // A positive indent narrows the available width, never below 72 pt.
  doc::Table crowded = numbered(1, 2);
  // Two unbreakable words of 300 letters make each column's minimum far wider than the page, so
  // the available width is what limits the result.
  for (doc::Cell& c : crowded.rows[0].cells) set_text(c, text(std::string(300, 'w') + " " + std::string(300, 'w')));
  // 468 - 420 leaves 48 pt, which is raised to 72.
  crowded.props.indent = 420;
  session::Session narrow = with_table(std::move(crowded));
  narrow.selection = session::Selection::caret(at({1, 0, 0, 0}));
  const auto wide = layout::measure_table_columns(narrow.doc, table_at(narrow));
  ok(narrow, "table.autofit", Json{{"mode", "contents"}});
  EXPECT_EQ(table_at(narrow).grid, layout::autofit_column_widths(wide, 72));
}

}  // namespace
