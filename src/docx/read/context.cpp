/*
 * Sets up the state of a read and answers lookups of parts, relationships and style ids for the
 * other readers. Relationship lookups go through xml_part as well, so they too use parts parsed
 * ahead.
 */
#include "docx/read/context.h"

#include <utility>

#include "doc/document.h"
#include "docx/read/ahead.h"

namespace docx::read {

ReadContext::ReadContext() : owned_doc(std::make_unique<doc::Document>()), doc(*owned_doc) {
  const doc::Settings defaults;
  major_font = defaults.majorFont;
  minor_font = defaults.minorFont;
}

// Members are initialised in the order the struct declares them: owned_doc first, then doc, then
// the fonts read through doc. Moving the declarations would read an unbound reference.
ReadContext::ReadContext(doc::Document document, std::shared_ptr<const Package> pkg,
                         std::string main_part)
    : owned_doc(std::make_unique<doc::Document>(std::move(document))),
      doc(*owned_doc),
      major_font(doc.settings.majorFont),
      minor_font(doc.settings.minorFont),
      part_name(std::move(main_part)),
      package(std::move(pkg)) {}

// Defined here because deleting owned_doc needs the complete doc::Document, which the header only
// forward-declares.
ReadContext::~ReadContext() = default;

std::optional<DocxResult<XmlTree>> xml_part(ReadContext& ctx, std::string_view name) {
  // Once ahead is set it alone answers; the package is not asked again when it has nothing.
  if (ctx.ahead) return ctx.ahead->take(name);
  if (!ctx.package) return std::nullopt;
  return ctx.package->xml_part(name);
}

std::vector<Relationship> relationships(ReadContext& ctx, std::string_view source) {
  if (!ctx.package) return {};
  return package::relationships_from(source, xml_part(ctx, package::relationships_part_name(source)));
}

void note_content_control(const ReadContext& ctx, const XmlElement& sdt) {
  const XmlElement* pr = sdt.child("w:sdtPr");
  const XmlElement* part = pr ? pr->child("w:docPartObj") : nullptr;
  if (part && part->child_val("w:docPartGallery") == "Table of Contents") return;
  ctx.note_not_kept(doc::NotKept::ContentControls);
}

std::string map_style_id(const ReadContext& ctx, std::string_view id) {
  if (const auto it = ctx.style_renames.find(id); it != ctx.style_renames.end()) return it->second;
  return std::string(id);
}

}  // namespace docx::read
