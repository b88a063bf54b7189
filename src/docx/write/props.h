// Run and paragraph properties as WordprocessingML: the children of "w:rPr" and "w:pPr".
// Unset fields are not written, so the reading application inherits them.
#pragma once

#include <optional>
#include <string>

#include "doc/char_props.h"
#include "doc/para_props.h"
#include "docx/xml.h"

namespace docx::write {

// True when the record sets nothing once its link and tracked changes are ignored.
bool no_char_format(const doc::CharProps& props);

// The children of "w:rPr" for the record; link, ins, del and fmtChange are ignored.
void run_props(std::string& out, const doc::CharProps& props);
// "w:rPr" with run_props inside, or nothing when no_char_format.
void write_rpr(std::string& out, const doc::CharProps& props);

// The tracked change "w:numPr" ends with: a changed list membership ("w:numberingChange"), or
// numbering properties inserted with tracking ("w:ins", which is written even without a list).
enum class NumPrChange : std::uint8_t { Changed, Inserted };

// The children of "w:pPr" for the record. The drop-cap frame is written only with
// `drop_cap_frame`; `numbering_change`, when given, becomes an empty element of the `kind` with
// exactly these attributes as the last child of "w:numPr".
void para_props(std::string& out, const doc::ParaProps& props, bool drop_cap_frame,
                xml::WriteAttrs numbering_change = {}, NumPrChange kind = NumPrChange::Changed);

}  // namespace docx::write
