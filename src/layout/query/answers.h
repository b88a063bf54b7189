// What a laid-out document answers the commands and the programs beyond its own records: what
// a page shows, a floating object's frame and where an object placed at a point is anchored, a
// table cell's box. Plain values copied out of a `DocumentLayout` (a `TableCellBox` borrows its
// table path from it); made by the queries of query/pages.h, query/page_objects.h and
// tables/queries.h; any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "doc/paths.h"

namespace layout {

// What the file commands and queries read of one laid-out page.
struct PageInfo {
  float width = 0;   // points
  float height = 0;  // points
  std::size_t lines = 0;  // body text lines placed on the page
  std::optional<std::uint32_t> header;  // part id of the header shown on the page
  std::optional<std::uint32_t> footer;
  std::size_t section = 0;
  std::size_t first_block = 0;
  std::uint32_t number = 1;
};

struct LayoutSummary {
  std::vector<PageInfo> pages;
  double ms = 0;  // how long the layout took
};

// A floating object's frame as laid out: its 0-based page, unrotated rectangle in points and
// anchor origin (the page point at which both offsets 0 would place it).
struct ObjectPlacement {
  std::size_t page = 0;
  float x = 0;
  float y = 0;
  float w = 0;
  float h = 0;
  float anchor_x = 0;
  float anchor_y = 0;
};

// A floating object's frame among a page's body items: its placeholder, its unrotated
// rectangle in page points, and its rotation and flips as placed.
struct PageObjectFrame {
  doc::Pos pos;
  float x = 0;
  float y = 0;
  float w = 0;
  float h = 0;
  float rot = 0;
  bool flipH = false;
  bool flipV = false;
};

// Where an object placed at a page point is anchored: offset 0 of the body paragraph that
// begins on the page nearest above the point (`paragraph`), else the start of the nearest
// body line outside tables.
struct PageAnchor {
  doc::Pos pos;
  bool paragraph = false;
};

// One table cell as laid out in a page's body. `table_path` points into the layout it was
// read from and stays valid while that layout lives.
struct TableCellBox {
  doc::StoryRef story;
  doc::PathView table_path;  // block path of the cell's table; its length is the nesting depth
  float x = 0;
  float y = 0;
  float w = 0;
  float h = 0;
  std::uint32_t row = 0;
  std::uint32_t cell = 0;
};

}  // namespace layout
