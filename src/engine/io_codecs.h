// The file formats, readers, writers and page renderer of the modules above the engine and the
// commands, as the open and save routing, the file commands and the interface reach them.
//
// The engine may not call the word-processing package, legacy import, interchange formats,
// PDF or rendering modules directly (they sit above it), so each program builds one `Codecs`
// table of plain function pointers at start-up (`codecs::make_codecs`, where every slot is
// filled and every format has its row) and hands it to its sessions and routing calls with its
// other services (session_services.h). Every slot is required; a table may lack a format's
// row (a test's table), and the routing then answers that format's unsupported-format or
// can't-save message, never a made-up result.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/failure.h"
#include "doc/document_fwd.h"
#include "engine/io_formats.h"

namespace layout {
struct PageLayout;
}

namespace engine::io {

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
  // The laid-out page of the document rendered at width × height pixels under a uniform scale
  // and encoded as PNG; failures start "PNG encode: ".
  base::Result<Bytes> (*render_page_png)(const doc::Document&, const layout::PageLayout&, std::uint32_t width,
                                         std::uint32_t height, float scale) = nullptr;
};

// A side of a page picture: ceil(points × scale) pixels, from 1 to 16,000.
std::uint32_t pixel_side(double points, double scale);

// The table's format whose extensions hold this one (ASCII letters in any case, without the
// full stop); null when no row does. The row lives as long as the table.
const FileFormat* file_format(const Codecs& codecs, std::string_view extension);

// The table's format that the bytes are by what they hold, for a file whose name gives none:
// the first row whose `holds` says so, else the plain-text row when the bytes are text
// (`is_text`); null when neither is.
const FileFormat* format_of_content(const Codecs& codecs, ByteView bytes);

}  // namespace engine::io
