// The insert commands: breaks and blank pages, tables, pictures, shapes, text boxes,
// WordArt, links, bookmarks, fields, symbols, the date and time, drop caps, horizontal
// lines, text from files, headers, footers, page numbers and the cover page. Handlers run
// on the session's thread like every command; the Base64 and date helpers are in
// insert_util.h.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "doc/para.h"
#include "commands/command_kit.h"
#include "commands/insert/insert_util.h"

namespace commands::insert {

// The 31 "insert." rows in table order.
std::vector<CommandSpec> commands();

// The text width of the document's first section: page width less the side margins and the
// gutter, at least 18 pt.
float available_width(const doc::Document& d);

// Header or footer.
enum class HeaderFooter : std::uint8_t { Header, Footer };

// The part of the header or footer the caret edits, else the one its page shows, created and
// linked in the section's slot for that kind of page when none shows.
CommandResult<std::uint32_t> caret_header_part(Session& s, HeaderFooter which);

// Availability of "insert.textBox": refused inside a text box.
std::optional<std::string> text_box_available(const Session& s);

Reply page_break(Session& s, const base::Json& params);
Reply blank_page(Session& s, const base::Json& params);
Reply cover_page(Session& s, const base::Json& params);
Reply table(Session& s, const base::Json& params);
Reply picture(Session& s, const base::Json& params);
Reply shape(Session& s, const base::Json& params);
Reply text_box(Session& s, const base::Json& params);
Reply link(Session& s, const base::Json& params);
Reply remove_link(Session& s, const base::Json& params);
Reply bookmark(Session& s, const base::Json& params);
Reply header(Session& s, const base::Json& params);
Reply footer(Session& s, const base::Json& params);
Reply page_number(Session& s, const base::Json& params);
Reply edit_header(Session& s, const base::Json& params);
Reply edit_footer(Session& s, const base::Json& params);
Reply close_header(Session& s, const base::Json& params);
Reply remove_header(Session& s, const base::Json& params);
Reply remove_footer(Session& s, const base::Json& params);
Reply date_time(Session& s, const base::Json& params);
Reply symbol(Session& s, const base::Json& params);
Reply field(Session& s, const base::Json& params);
Reply drop_cap(Session& s, const base::Json& params);
Reply horizontal_line(Session& s, const base::Json& params);
Reply word_art(Session& s, const base::Json& params);
Reply text_from_file(Session& s, const base::Json& params);

// ---- Quick Parts and the Text group's extras (quick_parts.cpp) ----

// "insert.quickParts" and "insert.autoText": "save" (from the selection), then "delete",
// then "insert" at the selection -> {"parts": names in name order}. The store is the
// session's and outlives a failed call.
Reply quick_parts(Session& s, const base::Json& params);
// "insert.docProperty": a field showing a core property ("Title" by default).
Reply insert_doc_property(Session& s, const base::Json& params);
// One paragraph per text, with default properties and the paragraph style "NoSpacing".
std::vector<doc::Paragraph> line_paragraphs(std::span<const std::string> texts);
// "insert.signatureLine": the X line, then the signer and the title when given.
Reply insert_signature_line(Session& s, const base::Json& params);
// "insert.object": "insert.textFromFile" run with the path.
Reply insert_object(Session& s, const base::Json& params);
// "insert.spreadsheet": "insert.table" in "GridTable1Light" filled from delimited text.
Reply insert_spreadsheet(Session& s, const base::Json& params);

}  // namespace commands::insert
