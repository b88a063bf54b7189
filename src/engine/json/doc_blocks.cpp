/*
 * Lays out, as records of named fields, how paragraphs, runs, tables, rows and cells are read from
 * JSON and written back. The accessors hand out function-local statics and name one another as
 * functions, which lets records that depend on each other, such as table properties and their
 * tracked change, be built. Control runs from BlocksKind through the tag table to a paragraph or
 * table record, and from a cell back to BlocksKind, so tables can nest. Reading blocks, runs and
 * cells spends the read budget. The value functions at the end use the same records.
 */
#include "engine/json/doc_blocks.h"

#include <limits>
#include <type_traits>

#include "base/read_budget.h"
#include "engine/json/doc_kinds.h"
#include "engine/json/doc_objects.h"
#include "engine/json/props_char.h"
#include "engine/json/props_para.h"
#include "engine/json/props_section.h"
#include "engine/json/write.h"

namespace json {

namespace {

using doc::CellProps;
using doc::RowProps;
using doc::TableProps;

// The run record reads len through the usize kind, so a change of the member's type in the model
// stops the build here.
static_assert(std::is_same_v<decltype(doc::Run::len), UsizeKind::value_type>,
              "a run's length is read as a usize");

// A table cell is a block of the read's budget.
bool spend_cell(std::uint64_t) { return base::spend_blocks(); }

}  // namespace

// ---- Blocks ----------------------------------------------------------------------------------

const BlockTagged& block_tagged() {
  // The tag picks both the alternative stored in the block's value and the record that handles the
  // remaining fields: "table" leads to doc::Table and table_record.
  static const BlockTagged t{"Block",
                             "kind",
                             {
                                 BlockTagged::fields<doc::Paragraph>("para", &paragraph_record),
                                 BlockTagged::fields<doc::Table>("table", &table_record),
                             }};
  return t;
}

// On failure out may be partly filled: if the third block is bad, the first two are already in it.
// Input that is not an array is refused before out is touched.
Status BlocksKind::decode(Source& s, doc::Blocks& out) const {
  Result<ValueKind> k = s.peek();
  if (!k) return std::unexpected(std::move(k.error()));
  if (*k != ValueKind::Array) return std::unexpected(invalid_type(s, *k, "a sequence"));
  out.clear();
  // The element count has no limit of its own here; the budget spent per block is what bounds the
  // list.
  return s.array(std::numeric_limits<std::size_t>::max(), [&](Source& e) -> Status {
    // Spent before the block is decoded, so a block over the budget is never built. A table pays
    // for itself before the blocks inside its cells pay for themselves.
    if (!base::spend_blocks()) return std::unexpected(e.error(base::budget_limit_message()));
    doc::Block b;
    if (Status st = block_tagged().decode(e, b); !st) return st;
    out.push_back(doc::share_block(std::move(b)));
    return {};
  });
}

// A null pointer still yields one element, so positions in the array match those in v. Reading the
// result back gives a real empty paragraph in its place.
void BlocksKind::write(Sink& s, const doc::Blocks& v) const {
  s.begin_array();
  for (const doc::BlockPtr& b : v) {
    s.element();
    if (b) {
      block_tagged().write(s, *b);
    } else {
      static const doc::Block empty{doc::Paragraph()};  // what the model makes of a null block
      block_tagged().write(s, empty);
    }
  }
  s.end_array();
}

// ---- Paragraphs and runs ---------------------------------------------------------------------

const Record<doc::Paragraph>& paragraph_record() {
  using P = doc::Paragraph;
  // Runs are charged to the read budget through spend_run, while objects go through the plain
  // list. The predicates given to shown decide on writing alone whether props and mark appear.
  static const Record<P> r{
      "Paragraph",
      {
          {"text", &P::text, text},
          {"runs", &P::runs, budgeted_list(record(run_record), &base::spend_run)},
          shown("props", &P::props, record(para_props_record), not_default<doc::ParaProps>),
          shown("mark", &P::mark, record(char_props_record), not_default<doc::CharProps>),
          {"objects", &P::objects, list(inline_object), kDef, Omit::WhenEmpty},
          {"section", &P::section, record(section_props_record), kOpt, kUnset},
      }};
  return r;
}

const Record<doc::Run>& run_record() {
  static const Record<doc::Run> r{
      "Run",
      {
          {"len", &doc::Run::len, usize},
          shown("props", &doc::Run::props, record(char_props_record), not_default<doc::CharProps>),
      }};
  return r;
}

// ---- Tables ----------------------------------------------------------------------------------

doc::TableLook default_table_look() {
  // Members not set here keep the model's own defaults. The table, table properties and table look
  // records all start from this value, because the input may leave out the props, the look inside
  // them, or single members of the look.
  doc::TableLook l;
  l.headerRow = true;
  l.bandedRows = true;
  l.firstColumn = true;
  return l;
}

const Record<doc::Table>& table_record() {
  using T = doc::Table;
  // The hook runs before the fields are read. It is needed although table_props_record has the
  // same one: when "props" is absent that record is not applied, and the look would keep the
  // model's defaults.
  static const Record<T> r{"Table",
                           {
                               {"props", &T::props, record(table_props_record), kDef},
                               {"grid", &T::grid, list(f32)},
                               {"rows", &T::rows, list(record(row_record))},
                           },
                           [](T& t) { t.props.look = default_table_look(); }};
  return r;
}

const Record<doc::Row>& row_record() {
  using R = doc::Row;
  // Cells and their blocks draw on the same budget: a row of three cells with one paragraph each
  // costs six blocks, three for the cells and three for the paragraphs.
  static const Record<R> r{"Row",
                           {
                               {"props", &R::props, record(row_props_record), kDef},
                               {"cells", &R::cells, budgeted_list(record(cell_record), &spend_cell)},
                           }};
  return r;
}

const Record<doc::Cell>& cell_record() {
  using C = doc::Cell;
  // Sets the span for a cell without "props", where the hook of cell_props_record has no chance to
  // run.
  static const Record<C> r{"Cell",
                           {
                               {"props", &C::props, record(cell_props_record), kDef},
                               {"blocks", &C::blocks, blocks},
                           },
                           [](C& c) { c.props.span = 0; }};
  return r;
}

const Record<TableProps>& table_props_record() {
  using T = TableProps;
  // The key "float" maps to float_ because the plain word is reserved in C++. Members with kUnset
  // are left out when they hold nothing; the other optional ones stay in the output.
  static const Record<T> r{
      "TableProps",
      {
          {"style", &T::style, text, kOpt},
          {"width", &T::width, f32, kOpt},
          {"widthPct", &T::widthPct, f32, kOpt},
          {"align", &T::align, named<doc::Align>(), kOpt},
          {"indent", &T::indent, f32, kOpt},
          {"borders", &T::borders, record(borders_record), kOpt},
          {"cellMargins", &T::cellMargins, array<4>(f32), kOpt},
          {"fixed", &T::fixed, boolean, kDef},
          {"look", &T::look, record(table_look_record), kDef},
          {"shading", &T::shading, rgb, kOpt},
          {"caption", &T::caption, text, kOpt},
          {"float", &T::float_, record(table_float_record), kOpt, kUnset},
          {"fmtChange", &T::fmtChange, record(prop_change_table_record), kOpt, kUnset},
      },
      [](T& t) { t.look = default_table_look(); }};
  return r;
}

const Record<doc::TableFloat>& table_float_record() {
  using F = doc::TableFloat;
  // Only vRel departs from the model's defaults, so {"x": 10} gives a table placed vertically from
  // the column, with hRel as the model has it.
  static const Record<F> r{"TableFloat",
                           {
                               {"hRel", &F::hRel, named<doc::RelativeTo>(), kDef},
                               {"vRel", &F::vRel, named<doc::RelativeTo>(), kDef},
                               {"x", &F::x, f32, kDef},
                               {"y", &F::y, f32, kDef},
                               {"hAlign", &F::hAlign, named<doc::FloatAlign>(), kOpt},
                               {"vAlign", &F::vAlign, named<doc::FloatAlign>(), kOpt},
                               {"dist", &F::dist, array<4>(f32), kDef},
                               {"overlap", &F::overlap, boolean, kDef},
                           },
                           [](F& f) { f.vRel = doc::RelativeTo::Column; }};
  return r;
}

const Record<doc::TableLook>& table_look_record() {
  using L = doc::TableLook;
  // The hook replaces the whole look before the members are read: {"bandedRows": false} turns
  // banding off and leaves headerRow and firstColumn on.
  static const Record<L> r{"TableLook",
                           {
                               {"headerRow", &L::headerRow, boolean, kDef},
                               {"totalRow", &L::totalRow, boolean, kDef},
                               {"bandedRows", &L::bandedRows, boolean, kDef},
                               {"firstColumn", &L::firstColumn, boolean, kDef},
                               {"lastColumn", &L::lastColumn, boolean, kDef},
                               {"bandedColumns", &L::bandedColumns, boolean, kDef},
                           },
                           [](L& l) { l = default_table_look(); }};
  return r;
}

const Record<RowProps>& row_props_record() {
  // There is no hook, so absent members keep the defaults of RowProps itself.
  static const Record<RowProps> r{
      "RowProps",
      {
          {"height", &RowProps::height, f32, kOpt},
          {"heightRule", &RowProps::heightRule, named<doc::HeightRule>(), kDef},
          {"header", &RowProps::header, boolean, kDef},
          {"cantSplit", &RowProps::cantSplit, boolean, kDef},
          {"fmtChange", &RowProps::fmtChange, record(prop_change_row_record), kOpt, kUnset},
          {"ins", &RowProps::ins, u32, kOpt, kUnset},
          {"del", &RowProps::del, u32, kOpt, kUnset},
          {"gridBefore", &RowProps::gridBefore, u32, kOpt, kUnset},
          {"gridAfter", &RowProps::gridAfter, u32, kOpt, kUnset},
      }};
  return r;
}

const Record<CellProps>& cell_props_record() {
  using C = CellProps;
  // With the hook, "props": {} and a missing "props" both give a span of 0, while an explicit 1
  // stays 1. Unlike in the table properties, widthPct is left out here when unset.
  static const Record<C> r{
      "CellProps",
      {
          {"width", &C::width, f32, kOpt},
          {"widthPct", &C::widthPct, f32, kOpt, kUnset},
          {"span", &C::span, u32, kDef},
          {"vmerge", &C::vmerge, named<doc::VMerge>(), kDef},
          {"shading", &C::shading, rgb, kOpt},
          {"borders", &C::borders, record(borders_record), kOpt},
          {"valign", &C::valign, named<doc::VAlign>(), kDef},
          {"margins", &C::margins, array<4>(f32), kOpt},
          {"textDirection", &C::textDirection, named<doc::TextDirection>(), kDef},
          {"noWrap", &C::noWrap, boolean, kDef},
          {"fmtChange", &C::fmtChange, record(prop_change_cell_record), kOpt, kUnset},
      },
      [](C& c) { c.span = 0; }};
  return r;
}

namespace {

// There is one static record per Props type, and it keeps the accessor passed on the first call.
// Each type must therefore be used with a single accessor; a second one for the same type would be
// ignored.
template <class Props>
const Record<doc::PropChange<Props>>& prop_change(const Record<Props>& (*old)()) {
  using Change = doc::PropChange<Props>;
  static const Record<Change> r{"PropChange",
                                {
                                    {"rev", &Change::rev, u32},
                                    {"old", &Change::old, record(old)},
                                }};
  return r;
}

}  // namespace

// Takes the address of table_props_record instead of calling it. That record names this function
// in its "fmtChange" field, so a call here could re-enter a static still being initialised.
const Record<doc::PropChange<TableProps>>& prop_change_table_record() {
  return prop_change(&table_props_record);
}
const Record<doc::PropChange<RowProps>>& prop_change_row_record() {
  return prop_change(&row_props_record);
}
const Record<doc::PropChange<CellProps>>& prop_change_cell_record() {
  return prop_change(&cell_props_record);
}

// ---- Value forms -----------------------------------------------------------------------------

base::Json to_value_paragraph(const doc::Paragraph& p) { return to_value(p, paragraph_record()); }
// Uses the plain list where the paragraph record uses the budgeted one, since the budget concerns
// reading and this only writes.
base::Json to_value_runs(const std::vector<doc::Run>& runs) {
  return to_value(runs, list(record(run_record)));
}
base::Json to_value_table_props(const TableProps& p) { return to_value(p, table_props_record()); }
base::Json to_value_row_props(const RowProps& p) { return to_value(p, row_props_record()); }
base::Json to_value_cell_props(const CellProps& p) { return to_value(p, cell_props_record()); }
base::Json to_value_table_float(const doc::TableFloat& f) {
  return to_value(f, table_float_record());
}
base::Json to_value_table_look(const doc::TableLook& l) { return to_value(l, table_look_record()); }
// The old properties are written in full through table_props_record, so the result has the same
// shape as "fmtChange" inside a table's properties.
base::Json to_value_prop_change_table(const doc::PropChange<TableProps>& c) {
  return to_value(c, prop_change_table_record());
}
base::Json to_value_prop_change_row(const doc::PropChange<RowProps>& c) {
  return to_value(c, prop_change_row_record());
}
base::Json to_value_prop_change_cell(const doc::PropChange<CellProps>& c) {
  return to_value(c, prop_change_cell_record());
}
// Enums go through the same name tables as the record fields, so this gives the string that
// "heightRule" holds in a row's properties.
base::Json to_value_height_rule(doc::HeightRule r) { return to_value(r, named<doc::HeightRule>()); }
base::Json to_value_vmerge(doc::VMerge v) { return to_value(v, named<doc::VMerge>()); }
base::Json to_value_text_direction(doc::TextDirection d) {
  return to_value(d, named<doc::TextDirection>());
}

}  // namespace json
