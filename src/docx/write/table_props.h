// Table, row and cell properties: "w:tblPr", "w:trPr" and "w:tcPr", each with an optional
// tracked change holding the earlier properties.
#pragma once

#include <cstdint>
#include <string>

#include "doc/table_props.h"
#include "docx/xml.h"

namespace docx::write {

// `change` holds the tracked-change attributes when the record's fmtChange is set (empty
// otherwise); the change element is written only with both.
void write_tblpr(std::string& out, const doc::TableProps& props, xml::WriteAttrs change = {});
// Grid columns a row leaves free, and their width in points.
struct FreeColumns {
  std::uint32_t columns = 0;
  float width = 0;
};
// "w:trPr"; the free columns before and after the cells, when there are any, are written first
// as "w:gridBefore", "w:gridAfter", "w:wBefore" and "w:wAfter"; `marks`, the row's own "w:ins"
// and "w:del" elements as written text, come after the properties and before the change.
void write_trpr(std::string& out, const doc::RowProps& props, xml::WriteAttrs change = {},
                FreeColumns before = {}, FreeColumns after = {}, std::string_view marks = {});
void write_tcpr(std::string& out, const doc::CellProps& props, xml::WriteAttrs change = {});

// The children of the three elements.
void table_props(std::string& out, const doc::TableProps& props);
void row_props(std::string& out, const doc::RowProps& props);
void cell_props(std::string& out, const doc::CellProps& props);

}  // namespace docx::write
