// The parts of a package other than the main document part: headers and footers, notes,
// comments, styles, numbering, settings, theme, the media, the kept parts of embedded objects,
// the VBA project and the document properties.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "doc/document_fwd.h"
#include "docx/write/context.h"
#include "docx/write/rels.h"

namespace docx::write {

// The log target of the writer's warnings (the kept parts have their own, embed.h).
inline constexpr std::string_view kWriteLogTarget = "scrivano_docx::write";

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
// The styles part: the document defaults and every style of the sheet in order.
void styles_part(WriteContext& ctx, PackageLists& lists, Relationships& document_rels);
// The name written for a style name: built-in names and the heading, toc and index families
// in the lower-case spelling of the format, any other name unchanged.
std::string ooxml_style_name(std::string_view name);
// One conditional region of a table style (w:tblStylePr), or nothing when it sets nothing.
void table_style_region(std::string& out, std::string_view region, const doc::CharProps& chr,
                        const std::optional<doc::Rgb>& fill,
                        const std::optional<doc::Borders>& border_set);

// The numbering part, when the numbering holds a definition or an instance.
void numbering_part(WriteContext& ctx, PackageLists& lists, Relationships& document_rels);
// One w:lvl element.
void numbering_level(std::string& out, std::size_t index, const doc::Level& level);

void settings_part(WriteContext& ctx, PackageLists& lists, Relationships& document_rels);
void math_properties(std::string& out, const doc::MathProps& math);
// The text of the theme part, built from the settings' theme name, colours and fonts.
std::string theme_xml(const doc::Settings& settings);

// Adds the media file names to the names kept parts may not take.
void reserve_media_names(WriteContext& ctx);
// The media parts of the pictures written, with their extensions' content types.
void media_parts(WriteContext& ctx, PackageLists& lists);
// The kept parts of the embedded objects written, each after its relationships part.
void kept_parts(WriteContext& ctx, PackageLists& lists);
// The kept VBA project and its related parts, for the kinds that may hold macros; for the
// others a warning and nothing else.
void vba_parts(WriteContext& ctx, PackageLists& lists, Relationships& document_rels, DocxKind kind);

// The document property parts.
std::string core_props_xml(const doc::CoreProps& core);
std::string app_props_xml(const doc::Document& document);
std::string custom_props_xml(const std::vector<doc::CustomProp>& props);

}  // namespace docx::write
