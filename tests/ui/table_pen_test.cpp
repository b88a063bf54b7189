// The table pen and eraser: switching them, the strokes and clicks they send, and their
// preview on the pages.
#include "ui/page_view/table_pen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "doc/table.h"
#include "commands/table/table_draw.h"
#include "page_view_fixture.h"
#include "ui/page_view/canvas.h"

namespace {

using base::Json;
using page_view_test::PageView;
using page_view_test::params_of;
using page_view_test::Sent;
using ui::table_pen::TableTool;
using ui::toolkit::Point;
namespace ev = ui::toolkit::event;

// Counts only the blocks directly in the body, so a table nested inside a cell would not add to
// the number.
std::size_t tables(const PageView& v) {
  std::size_t n = 0;
  for (const auto& block : v.app.session.doc.body) n += block->table() != nullptr ? 1 : 0;
  return n;
}

// Without a boolean "on", asking for the tool in hand puts it away and asking for the other one
// switches straight to it. With a boolean, true selects the named tool and false ends at Off
// whichever tool was active, as in the row where the pen command puts the eraser away.
TEST(TablePenTool, NextTool) {
  struct Case {
    TableTool current;
    TableTool tool;  // the pen ("table.draw") or the eraser ("table.eraser")
    Json params;
    TableTool next;
  };
  const Case cases[] = {
      {TableTool::Off, TableTool::Pen, Json::object(), TableTool::Pen},
      {TableTool::Pen, TableTool::Pen, Json::object(), TableTool::Off},
      {TableTool::Pen, TableTool::Eraser, Json::object(), TableTool::Eraser},
      {TableTool::Eraser, TableTool::Eraser, Json::object(), TableTool::Off},
      {TableTool::Eraser, TableTool::Pen, Json{{"on", false}}, TableTool::Off},
      {TableTool::Pen, TableTool::Pen, Json{{"on", true}}, TableTool::Pen},
      {TableTool::Off, TableTool::Eraser, Json{{"on", true}}, TableTool::Eraser},
      {TableTool::Pen, TableTool::Pen, Json{{"on", "yes"}}, TableTool::Off},  // not a boolean: a toggle
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ui::table_pen::next_tool(c.current, c.tool, c.params), c.next)
        << static_cast<int>(c.tool) << " " << c.params.dump();
  }
}

TEST(TablePenTool, CommandsSwitchTheToolAndCoordinatesGoToTheEngine) {
  PageView v(page_view_test::paged(1));
  // A failed command is reported once and then becomes a null Json, so the comparison at the call
  // fails normally instead of reading a missing value.
  const auto reply = [&](std::string_view id, Json params) {
    const ui::UiResult r = v.app.run_command(id, std::move(params));
    EXPECT_TRUE(r) << id;
    return r ? *r : Json();
  };
  EXPECT_EQ(reply("table.draw", Json::object()), (Json{{"tool", "table.draw"}}));
  EXPECT_TRUE(v.app.canvas.canvas_focus_request);
  ASSERT_TRUE(v.app.notice);
  EXPECT_EQ(v.app.notice->text, "Drag a rectangle to draw a table, or a line across cells to split them. Esc stops.");
  // The replies from here depend on the tool left by the line before: Pen to Off, Off to Eraser,
  // Eraser to Off through "on" false, Off to Pen, and Pen to Pen. A bare command in place of the
  // last one would have turned the pen off.
  EXPECT_EQ(reply("table.draw", Json::object()), (Json{{"tool", nullptr}}));
  EXPECT_EQ(reply("table.eraser", Json::object()), (Json{{"tool", "table.eraser"}}));
  EXPECT_EQ(v.app.notice->text, "Click a border between two cells to merge them. Esc stops.");
  EXPECT_EQ(reply("table.draw", Json{{"on", false}}), (Json{{"tool", nullptr}}));
  EXPECT_EQ(reply("table.draw", Json{{"on", true}}), (Json{{"tool", "table.draw"}}));
  EXPECT_EQ(reply("table.draw", Json{{"on", true}}), (Json{{"tool", "table.draw"}}));
  EXPECT_TRUE(v.take_sent().empty()) << "switches never reach the engine";

  ASSERT_EQ(tables(v), 0U);
  v.frame();
  const ui::UiResult drawn =
      v.app.run_command("table.draw", Json{{"page", 0}, {"x0", 72}, {"y0", 200}, {"x1", 300}, {"y1", 300}});
  EXPECT_TRUE(drawn) << (drawn ? "" : drawn.error().text);
  // The same command id with a page and two corners is an edit, not a switch, so this time exactly
  // one message reaches the engine.
  EXPECT_EQ(params_of(v.take_sent(), "table.draw").size(), 1U);
  EXPECT_EQ(tables(v), 1U);
  EXPECT_EQ(v.app.canvas.table_tool, TableTool::Pen) << "the pen stays on";
}

TEST(TablePenOnPage, ClicksDrawNothingAndADragDrawsATable) {
  PageView v(page_view_test::paged(1));
  ASSERT_TRUE(v.app.run_command("table.draw", Json::object()));
  v.frame();
  v.take_sent();
  // The helper turns page points into a pointer position. The strokes below are checked in page
  // points again, within 0.01, because the round trip goes through floats.
  const Point a = v.at(0, 100, 300);
  v.press(a);
  // Moving 1.5 points on both axes, about 2.1 along the diagonal, still counts as a click and must
  // not leave a tiny table behind.
  const Point near = v.at(0, 101.5F, 301.5F);
  v.move(near);
  v.release(near);
  std::vector<Sent> sent = v.take_sent();
  EXPECT_TRUE(params_of(sent, "table.draw").empty());
  EXPECT_TRUE(params_of(sent, "caret.set").empty()) << "the text does not see the pointer";

  v.press(a);
  const Point b = v.at(0, 350, 420);
  v.move(v.at(0, 200, 350));
  v.frame();  // the painter runs before the pointer: the preview follows from the next frame
  // The preview: the new table's outline in the accent colour, and the pencil by the pointer.
  EXPECT_EQ(v.count_calls_with("path closed", "stroke 1.500 #3B5BDBFF"), 1U);
  // The stroke goes on after the previewed frame, so the table must end at (350, 420), where the
  // pointer is released, and not at the intermediate (200, 350).
  v.move(b);
  v.release(b);
  sent = v.take_sent();
  const std::vector<Json> drawn = params_of(sent, "table.draw");
  // This has to stop the test on failure, because the lines below index the first element.
  ASSERT_EQ(drawn.size(), 1U);
  EXPECT_EQ(drawn[0]["page"], 0);
  EXPECT_NEAR(drawn[0]["x0"].get<double>(), 100, 0.01);
  EXPECT_NEAR(drawn[0]["y0"].get<double>(), 300, 0.01);
  EXPECT_NEAR(drawn[0]["x1"].get<double>(), 350, 0.01);
  EXPECT_NEAR(drawn[0]["y1"].get<double>(), 420, 0.01);
  EXPECT_EQ(tables(v), 1U);

  // A stroke too small to mean anything shows dashed.
  v.press(a);
  v.move(v.at(0, 105, 305));
  v.frame();
  // The lower bound of four open paths proves separate dashes without fixing how many fit around
  // the small outline.
  EXPECT_GE(v.count_calls_with("path open", "stroke 1.000 #616161FF"), 4U);
  v.release(v.at(0, 105, 305));

  // Escape, with the page view holding the keyboard, puts the pen away.
  ASSERT_TRUE(v.app.canvas.canvas_focused);
  // The key goes through a frame's input, not a command, which is why the focus is asserted first.
  v.frame({ev::Key{"Escape", true, false, {}}});
  EXPECT_EQ(v.app.canvas.table_tool, TableTool::Off);
}

TEST(TablePenOnPage, EraserHighlightsANearBorderAndMergesAtTheRelease) {
  PageView v(page_view_test::paged(1));
  v.frame();
  // A two-column table drawn by the pen: a box, then a vertical split down its middle.
  ASSERT_TRUE(v.app.run_command("table.draw", Json{{"page", 0}, {"x0", 72}, {"y0", 200}, {"x1", 372}, {"y1", 260}}));
  v.frame();
  // The boxes come from the laid-out page, so the split is aimed at where the table landed and not
  // at the rectangle that was asked for.
  const std::vector<commands::table_draw::CellBox> boxes =
      commands::table_draw::page_cell_boxes(*v.app.session.layout(), 0);
  ASSERT_EQ(boxes.size(), 1U);
  const float middle = boxes[0].x + boxes[0].w / 2;
  const float row_y = boxes[0].y + boxes[0].h / 2;
  // Equal x values make this a vertical line instead of a box. It starts and ends 1 point inside
  // the cell, so it crosses the cell's interior without touching the top or bottom border.
  ASSERT_TRUE(v.app.run_command("table.draw", Json{{"page", 0},
                                                   {"x0", middle},
                                                   {"y0", boxes[0].y + 1},
                                                   {"x1", middle},
                                                   {"y1", boxes[0].y + boxes[0].h - 1}}));
  v.frame();
  const doc::Table* table = nullptr;
  for (const auto& block : v.app.session.doc.body) {
    if (block->table() != nullptr) table = block->table();
  }
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(table->rows.at(0).cells.size(), 2U);
  // Fetched after the split, since the border between the two cells exists only in the new layout.
  const auto layout = v.app.session.layout();
  // The border's own x is the reference for the pointer moves below, as it need not equal the
  // middle computed before the split.
  const std::optional<commands::table_draw::BorderHit> border =
      commands::table_draw::border_at(*layout, 0, middle, row_y);
  ASSERT_TRUE(border);

  ASSERT_TRUE(v.app.run_command("table.eraser", Json::object()));
  // Drops what the two draw commands sent, leaving only the eraser's own messages for the count
  // after the release.
  v.take_sent();
  // Within 4 points of the border: drawn in red; far from it: nothing.
  v.move(v.at(0, border->x0 + 3, row_y));
  v.frame();
  EXPECT_EQ(v.count_calls_with("path open", "stroke 3.000 #D13B3BFF"), 1U);
  v.move(v.at(0, border->x0 + 30, row_y));
  v.frame();
  EXPECT_EQ(v.count_calls_with("path open", "stroke 3.000 #D13B3BFF"), 0U);

  // Pressed far from the border, released on it: the merge happens where it was released.
  v.press(v.at(0, boxes[0].x + 5, row_y));
  // One point off the border on both axes, so the checks can tell the release point from a
  // position snapped to the border.
  const Point on_border = v.at(0, border->x0 + 1, row_y + 1);
  v.move(on_border);
  v.release(on_border);
  const std::vector<Json> erased = params_of(v.take_sent(), "table.eraser");
  ASSERT_EQ(erased.size(), 1U);
  EXPECT_NEAR(erased[0]["x"].get<double>(), border->x0 + 1, 0.01);
  EXPECT_NEAR(erased[0]["y"].get<double>(), row_y + 1, 0.01);
  for (const auto& block : v.app.session.doc.body) {
    if (block->table() != nullptr) {
      // One cell in the row means the two halves are joined again, not just that a message was
      // sent.
      EXPECT_EQ(block->table()->rows.at(0).cells.size(), 1U);
    }
  }
}

}  // namespace
