// The table pen and the border eraser: what a pen stroke on a page means (a new table, or a
// line that splits the cells it crosses), which border between two cells lies under an eraser
// point, and the "table.draw" and "table.eraser" handlers that carry them into the model.
//
// All geometry is the session's current layout: a page's laid-out body cells (`CellBox`) give
// the story, table path, row and cell to edit.
// The two queries only read and are called by the page view on every frame of a pen or
// eraser preview; everything runs on the session's thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <variant>
#include <vector>

#include "commands/command_kit.h"
#include "layout/query/answers.h"
#include "layout/result.h"

namespace commands::table_draw {

// The rows of "table.draw" and "table.eraser", in table order.
std::vector<CommandSpec> commands();

// One laid-out body cell; its table path points into the layout it came from.
using CellBox = layout::TableCellBox;

// A box drawn where no table cell is: top-left corner and size.
struct Rectangle {
  float x = 0;
  float y = 0;
  float w = 0;
  float h = 0;
};
// A near-vertical line over a table: the mean x, y0 <= y1.
struct VerticalLine {
  float x = 0;
  float y0 = 0;
  float y1 = 0;
};
// A near-horizontal line over a table: the mean y, x0 <= x1.
struct HorizontalLine {
  float y = 0;
  float x0 = 0;
  float x1 = 0;
};
using StrokeTarget = std::variant<Rectangle, VerticalLine, HorizontalLine>;

struct CellIndex {
  std::uint32_t row = 0;
  std::uint32_t cell = 0;

  friend bool operator==(const CellIndex&, const CellIndex&) = default;
};

// A border between two cells of one table; the table path points into the layout.
struct BorderHit {
  doc::StoryRef story;
  doc::PathView table_path;
  float distance = 0;  // of the point from the border, at most 4
  CellIndex first;     // left of a vertical border, above a horizontal one
  CellIndex second;
  float x0 = 0;  // the shared stretch of the border on the page
  float y0 = 0;
  float x1 = 0;
  float y1 = 0;
  bool vertical = false;  // between two cells of one row
};

// The table cells of the page's body in item order; empty past the last page or without the
// layout's table services.
std::vector<CellBox> page_cell_boxes(const layout::DocumentLayout& layout, std::size_t page);

// What a stroke from (x0, y0) to (x1, y1) means over these cells: a line when it starts (or,
// failing that, has its midpoint) on a cell, else a rectangle at least 12 pt each way.
std::optional<StrokeTarget> stroke_target(std::span<const CellBox> boxes, float x0, float y0, float x1, float y1);
std::optional<StrokeTarget> stroke_target(const layout::DocumentLayout& layout, std::size_t page, float x0,
                                          float y0, float x1, float y1);

// The border between two cells nearest the point within 4 pt: a nearer border wins, a border
// of a more deeply nested table wins a tie within 0.01 pt, else the first found.
std::optional<BorderHit> border_at(std::span<const CellBox> boxes, float x, float y);
std::optional<BorderHit> border_at(const layout::DocumentLayout& layout, std::size_t page, float x, float y);

// The best of `best` and a candidate at distance `distance` whose table path has `depth`
// entries: candidates further than 4 pt are dropped; a candidate nearer by more than 0.01 pt
// wins; within 0.01 pt the deeper one wins, the earlier one among equals.
std::optional<BorderHit> nearest_line(std::optional<BorderHit> best, float distance, std::size_t depth,
                                      const BorderHit& candidate);

// The eraser's failure when no border lies near its point.
CommandError no_border_error();

// "table.draw": one pen stroke {"page", "x0", "y0", "x1", "y1", "story"?}.
Reply draw_table(Session& s, const base::Json& params);

// "table.eraser": merges the two cells beside the border near {"page", "x", "y"}.
Reply erase_border(Session& s, const base::Json& params);

// Inserts a one-cell table of the rectangle's size at the paragraph under the stroke's start.
Reply insert_drawn_table(Session& s, const base::Json& params, const layout::DocumentLayout& layout,
                         std::size_t page, float x0, float y0, const Rectangle& rect);

// Puts the caret at the start of the cell (row and cell clamped to the table), marks the
// table changed and answers the selection; the selection stays when no table is at the path.
Reply finish_at_cell(Session& s, const doc::StoryRef& story, doc::PathView table_path, std::size_t row,
                     std::size_t cell);

// Splits the row the horizontal line crosses into two rows; the crossed cells are divided, the
// others span both rows as a vertical merge.
Reply split_rows_at_line(Session& s, const layout::DocumentLayout& layout, std::size_t page,
                         const HorizontalLine& line);

// Splits the cells the vertical line crosses, at an existing column edge within 3 pt of it or
// at a new grid column cut out of the column it falls in.
Reply split_columns_at_line(Session& s, const layout::DocumentLayout& layout, std::size_t page,
                            const VerticalLine& line);

}  // namespace commands::table_draw
