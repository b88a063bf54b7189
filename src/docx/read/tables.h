// Tables: w:tbl to a table block with its properties, grid, rows and cells. Each table level
// adds 4 to the block depth; the block reader flattens tables from depth 96 on.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "doc/table.h"
#include "doc/table_props.h"
#include "docx/read/body.h"
#include "docx/read/context.h"
#include "docx/read/story.h"
#include "docx/xml.h"

namespace docx::read {

// Depth a table level adds for the blocks of its cells.
inline constexpr std::uint32_t kTableDepthStep = 4;
// Content controls and custom XML looked through for rows and cells, at most this deep.
inline constexpr std::uint32_t kCollectDepth = 8;

// None when no row with a cell was read.
std::optional<doc::Table> read_table(ReadContext& ctx, StoryState& state, const XmlElement& tbl,
                                     Rels rels, std::uint32_t depth);

// Table properties as a w:tblPr without children gives them: the default look (header row,
// banded rows, first column).
doc::TableProps default_table_props();
doc::TableProps read_tbl_pr(const ReadContext& ctx, const XmlElement& tbl_pr);
doc::RowProps read_tr_pr(const XmlElement& tr_pr);

struct CellRead {
  doc::CellProps props;
  bool hmerge_continue = false;  // a w:hMerge that continues the cell before
};
// `table_margins` are the margins of the cell's table: a w:tcMar keeps them for the sides it
// does not name.
CellRead read_tc_pr(const XmlElement& tc_pr, const doc::CellMargins& table_margins = {0, 0, 0, 0});

// The w:gridCol widths of a w:tblGrid, at most 63, each 0 to 14,400 points.
std::vector<float> read_grid_cols(const XmlElement& grid);

// The children named `name`, looking through w:sdt (its w:sdtContent, noting the content
// control) and w:customXml; at most `limit` of them.
std::vector<const XmlElement*> collect_named(const ReadContext& ctx, const XmlElement& e, std::string_view name,
                                             std::size_t limit);

}  // namespace docx::read
