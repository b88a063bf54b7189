// The readers, writers and page services of the modules above the engine, as the open and
// save routing and the file commands reach them.
//
// The engine may not call the word-processing package, legacy import, interchange formats,
// PDF, layout or rendering modules directly (they sit above it), so the program fills one
// `Codecs` table with their entry points at start-up (`install_codecs`), as it installs the
// layout engine. An empty slot means that format or service is not available: the routing
// then answers its unsupported-format or can't-save message, never a made-up result.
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

#include "base/atomic_file.h"
#include "base/failure.h"
#include "doc/document.h"
#include "doc/paths.h"

namespace layout {
struct DocumentLayout;
}

namespace engine::io {

class LocalPictures;

using Bytes = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;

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
  std::function<std::optional<CaretBox>(const layout::DocumentLayout&, const doc::Pos&, std::size_t page_hint)>
      caret_at;
  std::function<std::size_t(const layout::DocumentLayout&)> page_count;
  std::function<std::optional<doc::Pos>(const layout::DocumentLayout&, std::size_t page, float x, float y,
                                        const doc::StoryRef&)>
      position_at;
  // One line up (direction < 0) or down at the goal x (the caret's own x when none): the new
  // position and the x used.
  std::function<std::optional<std::pair<doc::Pos, float>>(const layout::DocumentLayout&, const doc::Pos&,
                                                          std::optional<float> goal_x, std::int32_t direction,
                                                          std::size_t page_hint)>
      vertical_neighbor;
  std::function<VisualStep(const layout::DocumentLayout&, const doc::Pos&, bool leftwards, std::size_t page_hint)>
      visual_neighbor;
  // Start and end of the laid-out line holding the position.
  std::function<std::optional<std::pair<doc::Pos, doc::Pos>>(const layout::DocumentLayout&, const doc::Pos&,
                                                             std::size_t page_hint)>
      line_bounds_at;
  // The rows of a column (block) selection from `a` to `b` between the two page x values, one
  // (start, end) pair per laid-out line, at most `limit` rows.
  std::function<std::vector<std::pair<doc::Pos, doc::Pos>>(const layout::DocumentLayout&, const doc::Document&,
                                                           const doc::Pos& a, const doc::Pos& b, float x_a,
                                                           float x_b, std::size_t page_hint, std::uint64_t limit)>
      column_selection;
  // The start of the first body line placed on the page; none when it holds no body text.
  std::function<std::optional<doc::Pos>(const layout::DocumentLayout&, std::size_t page)> page_start;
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
  std::function<std::vector<std::pair<float, float>>(const doc::Document&, const doc::Table&)>
      measure_table_columns;
  // One width per (minimum, maximum) pair fitted to the available width.
  std::function<std::vector<float>(const std::vector<std::pair<float, float>>&, float available)>
      autofit_column_widths;
  // Replaces `out` with the table cells of the page's body in item order (nothing past the
  // last page) and answers the x of the page's text area (0 past the last page).
  std::function<float(const layout::DocumentLayout&, std::size_t page, std::vector<TableCellBox>& out)>
      page_cell_boxes;
};

// Markdown text and the picture files it links to, by name inside their folder.
struct MarkdownWithPictures {
  Bytes text;
  std::vector<std::pair<std::string, doc::SharedBytes>> pictures;
};

struct Codecs {
  // ---- Word-processing packages ----
  // Compound file holding "EncryptionInfo" and "EncryptedPackage".
  std::function<bool(ByteView)> is_encrypted_package;
  // Decrypts with the password when encrypted, then reads; plain packages are read directly.
  std::function<base::Result<doc::Document>(ByteView, std::optional<std::string_view> password)>
      open_encrypted_docx;
  std::function<base::Result<doc::Document>(ByteView)> read_docx;
  // The package of the kind named by the extension ("docx", "docm", "dotx", "dotm").
  std::function<base::Result<Bytes>(const doc::Document&, std::string_view extension)> write_docx;
  std::function<base::Result<Bytes>(ByteView package, std::string_view password, std::uint32_t spin_count)>
      encrypt_docx;
  // Accepts a save password, or says why not ("the password is empty", ...).
  std::function<base::Status(std::string_view password)> check_password;
  // The document of a macro-free template package, or why it is refused.
  std::function<base::Result<doc::Document>(ByteView)> check_template_package;

  // ---- Legacy binary documents (.doc, .dot) ----
  std::function<base::Result<doc::Document>(ByteView)> read_doc;

  // ---- Interchange formats (Markdown, text, HTML, RTF, OpenDocument, LaTeX) ----
  // None: no reader or writer for the extension.
  std::function<base::Result<std::optional<doc::Document>>(std::string_view extension, ByteView)> import_formats;
  std::function<base::Result<std::optional<Bytes>>(std::string_view extension, const doc::Document&)>
      export_formats;
  // Markdown whose pictures link to files in the folder named (relative to the Markdown
  // file), with those files by name; none when there is no Markdown writer.
  std::function<MarkdownWithPictures(const doc::Document&, std::string_view folder)> export_markdown_files;
  // HTML bytes to text (byte-order mark, UTF-8, else the declared character set).
  std::function<std::string(ByteView)> decode_html_bytes;
  // An HTML file's document, pictures asked of the source; fails only past the read's limits.
  std::function<base::Result<doc::Document>(std::string_view html, LocalPictures& pictures)> read_html_file;
  // Clipboard content read for pasting; an RTF failure carries the reader's message.
  std::function<doc::Document(std::string_view html)> read_html_clipboard;
  std::function<base::Result<doc::Document>(std::string_view rtf)> read_rtf_clipboard;
  // %XX escapes of a URL path decoded (the pictures of an HTML import need it).
  std::function<Bytes(std::string_view)> percent_decode;

  // ---- PDF and pages ----
  // Every page in order with the default export options.
  std::function<base::Result<Bytes>(const doc::Document&)> export_pdf;
  // The same written into the file piece by piece as pages are finished.
  std::function<base::Status(const doc::Document&, const base::ContentWriter&)> stream_pdf;
  std::function<LayoutSummary(const layout::DocumentLayout&)> summarize_layout;
  // The body text lines over all pages, counted by the story they belong to.
  std::function<std::map<doc::StoryRef, std::size_t>(const layout::DocumentLayout&)> lines_per_story;
  std::function<std::optional<CaretBox>(const layout::DocumentLayout&, const doc::Pos&)> caret_at;
  CaretQueries caret;
  TableQueries table;
  // The frame of the floating object whose placeholder is at the position: the preferred page
  // first, then every page in order.
  std::function<std::optional<ObjectPlacement>(const layout::DocumentLayout&, const doc::Pos&,
                                               std::size_t preferred_page)>
      find_object;
  // The floating-object frames of a page's body (not its header and footer), in the order
  // of its items; empty past the last page.
  std::function<std::vector<PageObjectFrame>(const layout::DocumentLayout&, std::size_t page)> page_object_frames;
  // The width and height of a page; none past the last page.
  std::function<std::optional<std::pair<float, float>>(const layout::DocumentLayout&, std::size_t page)> page_size;
  // The anchor for a point at page y; none when the page shows no body text to anchor to.
  std::function<std::optional<PageAnchor>(const layout::DocumentLayout&, std::size_t page, float y)> page_anchor;
  // The page (0-based) rendered at width × height pixels under a uniform scale and encoded
  // as PNG; failures start "PNG encode: ".
  std::function<base::Result<Bytes>(const doc::Document&, const layout::DocumentLayout&, std::size_t page,
                                    std::uint32_t width, std::uint32_t height, float scale)>
      render_page_png;
};

// Replaces the table; call before sessions start. Thread-safe.
void install_codecs(Codecs codecs);
// The installed table (an empty one before any install). Thread-safe.
std::shared_ptr<const Codecs> codecs();

}  // namespace engine::io
