// The parts of a package other than the main document part: headers and footers, notes,
// comments, styles, settings, theme and the document properties.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "doc/document.h"
#include "docx/write/context.h"
#include "docx/write/rels.h"

namespace docx::write {

// (comment id, paraId) of the comments whose text ends in a paragraph, ascending by id.
using CommentParaIds = std::vector<std::pair<std::uint32_t, std::string>>;

// The root attributes of every word-processing part the writer builds.
xml::WriteAttrs root_attrs();

// One part per entry of ctx.header_footer_parts, in order.
void header_footer_parts(WriteContext& ctx, PackageLists& lists);
// The footnotes part, then the endnotes part, each when referenced.
void notes_parts(WriteContext& ctx, PackageLists& lists, Relationships& document_rels);
// The comments and comments-extended parts, when the document has comments.
void comments_parts(WriteContext& ctx, PackageLists& lists, Relationships& document_rels,
                    const CommentParaIds& para_ids);
// The styles part: the document defaults for now.
void styles_part(WriteContext& ctx, PackageLists& lists, Relationships& document_rels);
void settings_part(WriteContext& ctx, PackageLists& lists, Relationships& document_rels);
void math_properties(std::string& out, const doc::MathProps& math);
// The text of the theme part, built from the settings' theme name, colours and fonts.
std::string theme_xml(const doc::Settings& settings);

// The document property parts.
std::string core_props_xml(const doc::CoreProps& core);
std::string app_props_xml(const doc::Document& document);
std::string custom_props_xml(const std::vector<doc::CustomProp>& props);

}  // namespace docx::write
