// Table-row formatting carried by a paragraph's property list: whether the paragraph lies in
// a table or ends a row, and the row's cell widths, merges, shading, borders, height and
// alignment. Pure functions; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "doc/table_props.h"
#include "docbin/bytes.h"

namespace docbin {

struct RowFormat {
  std::vector<float> widths;  // column widths from the cell boundaries, points
  std::vector<std::pair<std::uint8_t, std::uint8_t>> merges;  // (first, limit) cells
  std::vector<std::pair<std::uint8_t, doc::VMerge>> vmerges;
  std::vector<std::pair<std::uint8_t, doc::Rgb>> shading;
  std::vector<std::pair<std::uint8_t, float>> cell_widths;
  std::vector<std::pair<std::uint8_t, doc::VAlign>> valigns;
  std::optional<float> height;
  doc::HeightRule height_rule = doc::HeightRule::Auto;
  std::optional<float> indent;
  std::optional<doc::Borders> borders;
  std::uint32_t depth = 0;
  bool in_table = false;
  bool row_end = false;
  bool cell_end = false;  // set by the caller
  bool header = false;
  bool cant_split = false;
  doc::Align align = doc::Align::Left;

  friend bool operator==(const RowFormat&, const RowFormat&) = default;
};

RowFormat row_props(Bytes para_sprms);

// Widths between neighbouring boundaries, 0 where negative.
std::vector<float> column_widths(const std::vector<float>& boundaries);

// One 4-byte border record (width, type, colour index, space); nothing for an absent border.
std::optional<doc::Border> border_of(Bytes record);

}  // namespace docbin
