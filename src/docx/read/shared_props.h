// Readers of the small WordprocessingML structures that many property readers share:
// border lines and sets, shading, tab stops, cell margins, justification and the relative
// alignment of floating tables. Pure functions; unreadable values fall back to defaults.
#pragma once

#include <optional>
#include <string_view>

#include "doc/char_props.h"
#include "doc/color.h"
#include "doc/inline_object.h"
#include "doc/para_props.h"
#include "doc/table_props.h"
#include "docx/xml.h"

namespace docx::read {

// One border element (w:top, w:left, w:bdr, a side of w:pgBorders …); always a border, one
// with style none included.
doc::Border read_border(const XmlElement& e);
// A border set (w:pBdr, w:tblBorders, w:tcBorders, w:pgBorders), children placed by local
// name; insideH goes to `between` and insideV to `inside_v`.
doc::Borders read_borders(const XmlElement& e);
// The fill colour of a w:shd: its fill, else the colour of a solid pattern, else none.
std::optional<doc::Rgb> read_shading(const XmlElement& e);
// A w:tab; none without a readable position.
std::optional<doc::TabStop> read_tab_stop(const XmlElement& e);
// The cell margins of a table whose table, style and cells name none: top, left, bottom, right.
inline constexpr doc::CellMargins kDefaultCellMargins{0, 5.4f, 0, 5.4f};

// w:tblCellMar / w:tcMar: top, left, bottom, right in points, each 0 to 1584. A side the
// element does not name takes that side of `missing`.
doc::CellMargins read_cell_margins(const XmlElement& e, const doc::CellMargins& missing = {0, 0, 0, 0});
// The w:val of a w:jc (also w:lvlJc and table w:jc).
doc::Align align_from_jc(std::string_view value);
// w:tblpXSpec or w:tblpYSpec of a floating table.
std::optional<doc::FloatAlign> float_align(std::string_view value);

}  // namespace docx::read
