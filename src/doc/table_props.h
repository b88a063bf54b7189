// Property records of tables, rows and cells, with their enumerations.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "doc/box.h"
#include "doc/char_props.h"
#include "doc/color.h"
#include "doc/enum_names.h"
#include "doc/inline_object.h"
#include "doc/out_of_line.h"
#include "doc/para_props.h"
#include "doc/section.h"

namespace doc {

enum class HeightRule : std::uint8_t { Auto, AtLeast, Exact };
template <>
struct EnumNames<HeightRule> {
  static constexpr std::array<std::string_view, 3> names{"auto", "atLeast", "exact"};
};

// A cell's part in a vertical merge: it starts one, or continues the one above it.
enum class VMerge : std::uint8_t { None, Restart, Continue };
template <>
struct EnumNames<VMerge> {
  static constexpr std::array<std::string_view, 3> names{"none", "restart", "continue"};
};

// Down: lines run from top to bottom; up: from bottom to top.
enum class TextDirection : std::uint8_t { Horizontal, Down, Up };
template <>
struct EnumNames<TextDirection> {
  static constexpr std::array<std::string_view, 3> names{"horizontal", "down", "up"};
};

// Four cell margins in the order top, left, bottom, right.
using CellMargins = std::array<float, 4>;

// Placement of a table that floats with text wrapped around it.
struct TableFloat {
  RelativeTo hRel = RelativeTo::Column;
  RelativeTo vRel = RelativeTo::Paragraph;
  float x = 0;
  float y = 0;
  std::optional<FloatAlign> hAlign;
  std::optional<FloatAlign> vAlign;
  Sides dist{};  // from the surrounding text: left, top, right, bottom
  bool overlap = false;

  friend bool operator==(const TableFloat&, const TableFloat&) = default;
};

// Which conditional parts of the table style apply.
struct TableLook {
  bool headerRow = false;
  bool totalRow = false;
  bool bandedRows = false;
  bool firstColumn = false;
  bool lastColumn = false;
  bool bandedColumns = false;

  friend bool operator==(const TableLook&, const TableLook&) = default;
};

struct TableProps {
  std::optional<std::string> style;  // a table style id
  std::optional<float> width;        // points
  std::optional<float> widthPct;     // percent of the available width
  std::optional<Align> align;
  std::optional<float> indent;       // from the leading margin
  std::optional<Borders> borders;
  std::optional<CellMargins> cellMargins;  // defaults for the cells
  bool fixed = false;                      // fixed column layout
  TableLook look;
  std::optional<Rgb> shading;
  std::optional<std::string> caption;
  std::optional<TableFloat> float_;
  Box<PropChange<TableProps>> fmtChange;

  friend bool operator==(const TableProps&, const TableProps&) = default;
};

struct RowProps {
  std::optional<float> height;
  HeightRule heightRule = HeightRule::Auto;
  bool header = false;     // repeats at the top of each page
  bool cantSplit = false;  // may not break across pages
  Box<PropChange<RowProps>> fmtChange;
  // The whole row is a tracked insertion or deletion (revision ids): accepting its deletion
  // or rejecting its insertion takes the row out, the other way keeps it.
  std::optional<std::uint32_t> ins;
  std::optional<std::uint32_t> del;
  // Grid columns left free before the row's first cell and after its last, as its file gave
  // them.
  std::optional<std::uint32_t> gridBefore;
  std::optional<std::uint32_t> gridAfter;

  friend bool operator==(const RowProps&, const RowProps&) = default;
};

struct CellProps {
  std::optional<float> width;
  std::optional<float> widthPct;
  std::uint32_t span = 1;  // grid columns covered
  VMerge vmerge = VMerge::None;
  std::optional<Rgb> shading;
  std::optional<Borders> borders;
  VAlign valign = VAlign::Top;
  std::optional<CellMargins> margins;
  TextDirection textDirection = TextDirection::Horizontal;
  bool noWrap = false;
  Box<PropChange<CellProps>> fmtChange;

  // The span grid positions use: the stored span limited to 1..63 (0 counts as 1).
  std::uint32_t effective_span() const { return span < 1 ? 1 : (span > 63 ? 63 : span); }

  DOC_OUT_OF_LINE_MEMBERS(CellProps);

  friend bool operator==(const CellProps&, const CellProps&) = default;
};

}  // namespace doc
