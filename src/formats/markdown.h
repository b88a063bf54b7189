// The Markdown writer: a Document as Markdown in the common dialect with pipe tables,
// strike-through and fenced code, through the interchange model. The block writer lays out
// headings, quotes, rules, code fences, lists and tables; the inline writer renders emphasis,
// links, code spans, pictures and anchors. Pure functions.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "doc/document_fwd.h"
#include "formats/model.h"

namespace formats::markdown {

// The link text of each picture the Markdown refers to, by its bytes.
using PictureLinks = std::unordered_map<const std::vector<std::uint8_t>*, std::string>;

// A picture file that Markdown links to: its name inside the picture folder and its bytes.
struct PictureFile {
  std::string name;
  doc::SharedBytes bytes;
};

// Markdown with its pictures as files beside it.
struct MarkdownFiles {
  std::string text;
  std::vector<PictureFile> pictures;
};

// The body as Markdown, ending with exactly one line feed. A picture is referenced as
// "image." and its format ("image.png"); no picture file is made: saving to a file goes
// through write_markdown_files.
std::string write_markdown(const doc::Document& document);
// The body as Markdown whose pictures link to files in `folder` (a relative folder name):
// one file for each distinct picture, named "image1.png", "image2.jpeg" ... in order of
// appearance. Pictures without bytes are written without a link.
MarkdownFiles write_markdown_files(const doc::Document& document, std::string_view folder);
// The row's cell texts, exactly `columns` of them.
std::vector<std::string> table_row_cells(std::size_t columns, const model::ModelRow& cells,
                                         const PictureLinks* links = nullptr);
// A paragraph's rendered text made safe to start a line: leading white space removed and a
// backslash where Markdown would read a heading, quote, list item, rule or setext line.
std::string protect_block_start(std::string_view text);

// The inline items of one paragraph as Markdown; line breaks become hard breaks
// (backslash, line feed).
// With `links`, a picture links to the text given for its bytes (none there: no link);
// without, to "image." and its format.
std::string write_inlines(const model::Inlines& inlines, const PictureLinks* links = nullptr);
// The label of a note's reference and definition ("[^1]"): a footnote's number, an endnote's
// number after kEndnoteLabel, which tells the two apart when the text is read back.
inline constexpr std::string_view kEndnoteLabel = "endnote-";
std::string note_label(doc::NoteKind kind, std::uint32_t number);
std::string escape_text(std::string_view text);
std::string code_span(std::string_view text);
std::string link_destination(std::string_view target);
// The characters of the name that may stand in an anchor id.
std::string anchor_name(std::string_view name);

}  // namespace formats::markdown
