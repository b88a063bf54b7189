// The styles part. For now it holds the document defaults only; the styles themselves follow.
#include "docx/write/parts.h"
#include "docx/write/props.h"

namespace docx::write {

void styles_part(WriteContext& ctx, PackageLists& lists, Relationships& document_rels) {
  add_relationship(document_rels, rel_type::kStyles, "styles.xml");
  const doc::StyleSheet& sheet = ctx.document.styles;
  std::string out(xml::XML_DECLARATION);
  xml::open_tag(out, "w:styles", root_attrs());
  out.append("<w:docDefaults><w:rPrDefault><w:rPr>");
  run_props(out, sheet.defaultChr);
  out.append("</w:rPr></w:rPrDefault><w:pPrDefault><w:pPr>");
  para_props(out, sheet.defaultPara, false);
  out.append("</w:pPr></w:pPrDefault></w:docDefaults>");
  xml::close_tag(out, "w:styles");
  add_part(lists, "word/styles.xml", std::move(out), wordprocessing_type("styles"), {});
}

}  // namespace docx::write
