// The JSON form of story content: block lists, paragraphs with their runs, tables with their
// rows and cells, the property records of tables, rows and cells, and their tracked changes.
//
// A block is internally tagged on "kind" ("para", "table"): in the document text it is one
// object, the tag first and the paragraph's or table's fields after it. A paragraph's value
// form is its own object without a tag:
//
//   {"kind": "para", "text": "Hi", "runs": [{"len": 2}]}        (text form of a block)
//   {"runs": [{"len": 2}], "text": "Hi"}                        (to_value_paragraph)
//
// A paragraph leaves out "props" and "mark" when they hold nothing, "objects" when empty and
// "section" when absent; a run leaves out empty "props". Tables, rows and cells write every
// member. Read back, absent records take the reading defaults, which differ from the model's
// defaults: a table look has headerRow, bandedRows and firstColumn on, a cell spans 0
// columns, a floating table is measured vertically from the column.
#pragma once

#include <vector>

#include "base/json.h"
#include "doc/block.h"
#include "doc/blocks.h"
#include "doc/table.h"
#include "doc/table_props.h"
#include "engine/json/decode.h"
#include "engine/json/doc_kinds.h"

namespace json {

struct BlockAccess {
  static auto& get(doc::Block& b) { return b.value; }
  static const auto& get(const doc::Block& b) { return b.value; }
};
using BlockTagged = Tagged<doc::Block, BlockAccess>;

// "internally tagged enum Block".
const BlockTagged& block_tagged();

// A block list as an array of blocks, each kept behind its own shared pointer.
struct BlocksKind {
  using value_type = doc::Blocks;
  Status decode(Source& s, doc::Blocks& out) const;
  void write(Sink& s, const doc::Blocks& v) const;
};
inline constexpr BlocksKind blocks{};

const Record<doc::Paragraph>& paragraph_record();
const Record<doc::Run>& run_record();
const Record<doc::Table>& table_record();
const Record<doc::Row>& row_record();
const Record<doc::Cell>& cell_record();
const Record<doc::TableProps>& table_props_record();
const Record<doc::TableFloat>& table_float_record();
const Record<doc::TableLook>& table_look_record();
const Record<doc::RowProps>& row_props_record();
const Record<doc::CellProps>& cell_props_record();
const Record<doc::PropChange<doc::TableProps>>& prop_change_table_record();
const Record<doc::PropChange<doc::RowProps>>& prop_change_row_record();
const Record<doc::PropChange<doc::CellProps>>& prop_change_cell_record();

// The records a reader gives for absent ones (a TableProps whose look is the reading
// default, a CellProps spanning 0 columns).
doc::TableLook default_table_look();

// ---- Value forms -----------------------------------------------------------------------------

base::Json to_value_paragraph(const doc::Paragraph& p);
base::Json to_value_runs(const std::vector<doc::Run>& runs);
base::Json to_value_table_props(const doc::TableProps& p);
base::Json to_value_row_props(const doc::RowProps& p);
base::Json to_value_cell_props(const doc::CellProps& p);
base::Json to_value_table_float(const doc::TableFloat& f);
base::Json to_value_table_look(const doc::TableLook& l);
base::Json to_value_prop_change_table(const doc::PropChange<doc::TableProps>& c);
base::Json to_value_prop_change_row(const doc::PropChange<doc::RowProps>& c);
base::Json to_value_prop_change_cell(const doc::PropChange<doc::CellProps>& c);
base::Json to_value_height_rule(doc::HeightRule r);
base::Json to_value_vmerge(doc::VMerge v);
base::Json to_value_text_direction(doc::TextDirection d);

}  // namespace json
