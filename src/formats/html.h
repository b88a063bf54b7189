// The HTML writer: a Document as one self-contained HTML5 page (fixed head with the
// metadata and a small style sheet, inline-styled body, pictures as data URIs). Pure
// functions; the page is built by appending to one string.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "doc/document.h"
#include "formats/model.h"

namespace formats::html {

// The page of the document's body, in the style sheet's default language ("en" when unset).
std::string write_html(const doc::Document& document);
std::string write_page(const model::ModelDoc& model, std::string_view language);
// Appends the blocks; `depth` counts enclosing tables (0 for the body).
void write_blocks(const std::vector<model::ModelBlock>& blocks, std::size_t depth, std::string& out);
std::string write_paragraph(const model::ModelParagraph& paragraph);
// " style=\"...\"" for an alignment and a page break before, or the empty text.
std::string paragraph_style_attr(bool page_break_before, std::optional<doc::Align> align);
std::string write_inlines(const model::Inlines& inlines);
// &, <, > and " as references; form feed and U+000E dropped.
std::string escape_html(std::string_view text);

}  // namespace formats::html
