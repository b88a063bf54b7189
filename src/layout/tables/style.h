// What a table style gives each cell by region (header and total rows, banded rows and
// columns, first and last columns): the text layers, the fill and the border of every side.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "doc/styles.h"
#include "doc/table.h"
#include "layout/result.h"

namespace layout {

struct CellRegions {
  bool header = false;
  bool total = false;
  bool banded_row = false;
  bool first_column = false;
  bool last_column = false;
  bool banded_column = false;

  friend bool operator==(const CellRegions&, const CellRegions&) = default;
};

// Where a cell stands: row r of R rows, grid column c, span s (1..63) of C columns.
struct CellPlace {
  std::size_t row = 0;
  std::size_t rows = 1;
  std::size_t column = 0;
  std::size_t span = 1;
  std::size_t columns = 1;
};

CellRegions cell_regions(const doc::TableLook& look, const doc::ResolvedTableStyle* style, const CellPlace& at);

// The cells' text layers of one table, one record per combination of regions. Records stay
// where they are while the cache lives.
class CellTextCache {
 public:
  const CellText* get(const doc::ResolvedTableStyle& style, const CellRegions& regions);

 private:
  std::vector<std::pair<CellRegions, std::unique_ptr<CellText>>> records_;
};

// The cell's text layers: none without a style.
const CellText* cell_text_of(CellTextCache& cache, const doc::ResolvedTableStyle* style, const CellRegions& regions);

std::optional<doc::Rgb> cell_fill(const doc::CellProps& cell, const doc::ResolvedTableStyle* style,
                                  const CellRegions& regions);

struct CellBorders {
  std::optional<doc::Border> top;
  std::optional<doc::Border> bottom;
  std::optional<doc::Border> left;
  std::optional<doc::Border> right;
};

// The table's own sides over the style's.
doc::Borders table_level_borders(const doc::TableProps& table, const doc::ResolvedTableStyle* style);

CellBorders cell_borders(const doc::Borders& table_level, const doc::CellProps& cell,
                         const doc::ResolvedTableStyle* style, const CellRegions& regions, const CellPlace& at);

// A side that takes part in layout and painting.
inline bool draws(const std::optional<doc::Border>& b) { return b && b->style != doc::BorderStyle::None && b->width > 0; }
// The room a side takes: its width up to 12, 0 when it does not draw.
inline float border_room(const std::optional<doc::Border>& b) { return draws(b) ? std::min(b->width, 12.0f) : 0.0f; }

// The table's cell margins (top, left, bottom, right): its own, else the style's, else 0, 5.4, 0
// and 5.4. A cell with its own margins uses those instead.
doc::CellMargins table_cell_margins(const doc::TableProps& table, const doc::ResolvedTableStyle* style);

// The effective left cell margin of the table.
float table_left_margin(const LayoutContext& ctx, const doc::Table& table);

}  // namespace layout
