#include "docx/read/context.h"

#include <utility>

namespace docx::read {

ReadContext::ReadContext() {
  const doc::Settings defaults;
  major_font = defaults.majorFont;
  minor_font = defaults.minorFont;
}

ReadContext::ReadContext(doc::Document document, std::shared_ptr<const Package> pkg,
                         std::string main_part)
    : doc(std::move(document)),
      major_font(doc.settings.majorFont),
      minor_font(doc.settings.minorFont),
      part_name(std::move(main_part)),
      package(std::move(pkg)) {}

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
