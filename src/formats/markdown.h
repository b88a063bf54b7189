// The Markdown writer: a Document as Markdown in the common dialect with pipe tables,
// strike-through and fenced code, through the interchange model. The block writer lays out
// headings, quotes, rules, code fences, lists and tables; the inline writer renders emphasis,
// links, code spans, pictures and anchors. Pure functions.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "doc/document.h"
#include "formats/model.h"

namespace formats::markdown {

// The body as Markdown, ending with exactly one line feed.
std::string write_markdown(const doc::Document& document);
// The row's cell texts, exactly `columns` of them.
std::vector<std::string> table_row_cells(std::size_t columns, const model::ModelRow& cells);
// A paragraph's rendered text made safe to start a line: leading white space removed and a
// backslash where Markdown would read a heading, quote, list item, rule or setext line.
std::string protect_block_start(std::string_view text);

// The inline items of one paragraph as Markdown; line breaks become hard breaks
// (backslash, line feed).
std::string write_inlines(const model::Inlines& inlines);
std::string escape_text(std::string_view text);
std::string code_span(std::string_view text);
std::string link_destination(std::string_view target);
// The characters of the name that may stand in an anchor id.
std::string anchor_name(std::string_view name);

}  // namespace formats::markdown
