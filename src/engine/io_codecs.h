// The file formats, readers, writers and page services of the modules above the engine, as the
// open and save routing, the file commands and the interface reach them.
//
// The engine may not call the word-processing package, legacy import, interchange formats,
// PDF, layout or rendering modules directly (they sit above it), so each program installs one
// `Codecs` table of plain function pointers at start-up (`install_codecs`, with the table
// `codecs::make_codecs` builds, where every slot is filled and every format has its row), as
// it installs the layout engine. Before that, and in tests that install a partial table, a
// format may have no row and a slot may be empty: that format or service is then not
// available, and the routing answers its unsupported-format or can't-save message, never a
// made-up result.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/failure.h"
#include "doc/document.h"
#include "doc/paths.h"
#include "engine/io_formats.h"

namespace layout {
struct DocumentLayout;
}

namespace engine::io {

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

// The caret rectangle of a position, in points on a 0-based page.
struct CaretBox {
  std::size_t page = 0;
  float x = 0;
  float y = 0;
  float height = 0;
  float width = 0;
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

// Where a horizontal caret step goes on the caret's laid-out line.
struct VisualStep {
  enum class Kind : std::uint8_t { Moved, LineEdge, NotFound };
  Kind kind = Kind::NotFound;
  doc::Pos pos;  // Moved: the new position
  // LineEdge: no stop lies further that way on the line.
  std::uint64_t text_start = 0;
  std::uint64_t text_end = 0;
  bool last_line = false;
  bool rtl = false;
};

// The layout queries of the caret commands; `page_hint` is the page looked at first.
struct CaretQueries {
  std::optional<CaretBox> (*caret_at)(const layout::DocumentLayout&, const doc::Pos&, std::size_t page_hint) = nullptr;
  std::size_t (*page_count)(const layout::DocumentLayout&) = nullptr;
  std::optional<doc::Pos> (*position_at)(const layout::DocumentLayout&, std::size_t page, float x, float y,
                                         const doc::StoryRef&) = nullptr;
  // One line up (direction < 0) or down at the goal x (the caret's own x when none): the new
  // position and the x used.
  std::optional<std::pair<doc::Pos, float>> (*vertical_neighbor)(const layout::DocumentLayout&, const doc::Pos&,
                                                                 std::optional<float> goal_x, std::int32_t direction,
                                                                 std::size_t page_hint) = nullptr;
  VisualStep (*visual_neighbor)(const layout::DocumentLayout&, const doc::Pos&, bool leftwards,
                                std::size_t page_hint) = nullptr;
  // Start and end of the laid-out line holding the position.
  std::optional<std::pair<doc::Pos, doc::Pos>> (*line_bounds_at)(const layout::DocumentLayout&, const doc::Pos&,
                                                                 std::size_t page_hint) = nullptr;
  // The rows of a column (block) selection from `a` to `b` between the two page x values, one
  // (start, end) pair per laid-out line, at most `limit` rows.
  std::vector<std::pair<doc::Pos, doc::Pos>> (*column_selection)(const layout::DocumentLayout&, const doc::Document&,
                                                                 const doc::Pos& a, const doc::Pos& b, float x_a,
                                                                 float x_b, std::size_t page_hint,
                                                                 std::uint64_t limit) = nullptr;
  // The start of the first body line placed on the page; none when it holds no body text.
  std::optional<doc::Pos> (*page_start)(const layout::DocumentLayout&, std::size_t page) = nullptr;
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

// The layout services of the table commands.
struct TableQueries {
  // (minimum, maximum) content width of every grid column, measured by laying the cells out.
  std::vector<std::pair<float, float>> (*measure_table_columns)(const doc::Document&, const doc::Table&) = nullptr;
  // One width per (minimum, maximum) pair fitted to the available width.
  std::vector<float> (*autofit_column_widths)(const std::vector<std::pair<float, float>>&, float available) = nullptr;
  // Replaces `out` with the table cells of the page's body in item order (nothing past the
  // last page) and answers the x of the page's text area (0 past the last page).
  float (*page_cell_boxes)(const layout::DocumentLayout&, std::size_t page, std::vector<TableCellBox>& out) = nullptr;
};

// The rows of the two formats the engine reads and writes itself (io_text.cpp, io_json.cpp).
// Plain text: one paragraph a line, read through decode_text and text_file_lines, written as
// the body's text with lines ended by CR LF. The JSON document form: written indented by two
// spaces per level; a read failure reads "{name}: {error}" with its line and column.
FileFormat plain_text_format();
FileFormat json_format();

struct Codecs {
  // The formats of files, in the order the interface lists them; `file_format` finds a row. A
  // table starts with the engine's own two, which the codecs module's table places in its
  // order among the others.
  std::vector<FileFormat> formats = {plain_text_format(), json_format()};

  // ---- Word-processing packages ----
  // Accepts a save password, or says why not ("the password is empty", ...).
  base::Status (*check_password)(std::string_view password) = nullptr;
  // The document of a macro-free template package, or why it is refused.
  base::Result<doc::Document> (*check_template_package)(ByteView) = nullptr;

  // ---- Clipboard content read for pasting ----
  // An RTF failure carries the reader's message.
  doc::Document (*read_html_clipboard)(std::string_view html) = nullptr;
  base::Result<doc::Document> (*read_rtf_clipboard)(std::string_view rtf) = nullptr;

  // ---- Pages ----
  LayoutSummary (*summarize_layout)(const layout::DocumentLayout&) = nullptr;
  // The body text lines over all pages, counted by the story they belong to.
  std::map<doc::StoryRef, std::size_t> (*lines_per_story)(const layout::DocumentLayout&) = nullptr;
  std::optional<CaretBox> (*caret_at)(const layout::DocumentLayout&, const doc::Pos&) = nullptr;
  CaretQueries caret;
  TableQueries table;
  // The frame of the floating object whose placeholder is at the position: the preferred page
  // first, then every page in order.
  std::optional<ObjectPlacement> (*find_object)(const layout::DocumentLayout&, const doc::Pos&,
                                                std::size_t preferred_page) = nullptr;
  // The floating-object frames of a page's body (not its header and footer), in the order
  // of its items; empty past the last page.
  std::vector<PageObjectFrame> (*page_object_frames)(const layout::DocumentLayout&, std::size_t page) = nullptr;
  // The width and height of a page; none past the last page.
  std::optional<std::pair<float, float>> (*page_size)(const layout::DocumentLayout&, std::size_t page) = nullptr;
  // The anchor for a point at page y; none when the page shows no body text to anchor to.
  std::optional<PageAnchor> (*page_anchor)(const layout::DocumentLayout&, std::size_t page, float y) = nullptr;
  // The page (0-based) rendered at width × height pixels under a uniform scale and encoded
  // as PNG; failures start "PNG encode: ".
  base::Result<Bytes> (*render_page_png)(const doc::Document&, const layout::DocumentLayout&, std::size_t page,
                                         std::uint32_t width, std::uint32_t height, float scale) = nullptr;
};

// A side of a page picture: ceil(points × scale) pixels, from 1 to 16,000.
std::uint32_t pixel_side(double points, double scale);

// Replaces the table; call before sessions start. Thread-safe.
void install_codecs(Codecs codecs);
// The installed table (before any install, one with the engine's own formats and no
// services). Thread-safe.
std::shared_ptr<const Codecs> codecs();
// The installed format whose extensions hold this one (ASCII letters in any case, without the
// full stop); none when no row does. The row lives as long as the pointer. Thread-safe.
std::shared_ptr<const FileFormat> file_format(std::string_view extension);

}  // namespace engine::io
