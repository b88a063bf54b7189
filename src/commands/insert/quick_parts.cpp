// Quick Parts and the Text group's extras: document-property fields, signature lines, objects
// and spreadsheets.
#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "base/unicode_case.h"
#include "doc/block.h"
#include "doc/blocks.h"
#include "doc/table.h"
#include "commands/insert/insert.h"
#include "commands/command_kit_text.h"

namespace commands::insert {

namespace {

// Upper limit on the columns asked of "insert.table": a record of 70 fields gets 63 columns and
// its last seven fields are dropped.
constexpr std::size_t kMaxSpreadsheetColumns = 63;
constexpr std::string_view kDefaultSpreadsheet = "A,B,C\n1,2,3\n4,5,6";

// Where a document property lives and the field instruction that shows it.
struct DocProperty {
  std::string_view name;
  // A pointer to member, so the constant table can name a field and the handler reads it from
  // whichever document is open.
  std::string doc::CoreProps::*field;
  std::string_view instruction;  // empty: "DOCPROPERTY " and the name
};

// Names are in lower case because the lookup compares them with a lowered parameter. Several names
// may share a field, as "author" and "creator" do.
constexpr DocProperty kDocProperties[] = {
    {"title", &doc::CoreProps::title, "TITLE"},
    {"author", &doc::CoreProps::creator, "AUTHOR"},
    {"creator", &doc::CoreProps::creator, "AUTHOR"},
    {"subject", &doc::CoreProps::subject, ""},
    {"keywords", &doc::CoreProps::keywords, ""},
    {"comments", &doc::CoreProps::description, ""},
    {"description", &doc::CoreProps::description, ""},
    {"category", &doc::CoreProps::category, ""},
};

}  // namespace

// ---- Quick Parts ----

Reply quick_parts(Session& s, const base::Json& params) {
  // The three parameters are independent, so one call may carry all of them. Saving and inserting
  // one name inserts the content just saved, while deleting and inserting one name fails at the
  // lookup. Saving under a name already in use replaces that part.
  if (const std::optional<std::string> name = optional_str(params, "save")) {
    const auto [start, end] = s.selection.ordered();
    if (start == end) return fail(CommandError::bad_params("select the content to save"));
    s.quick_parts.insert_or_assign(*name, s.doc.copy_range(start, end));
  }
  // Deleting a name that is not stored changes nothing and is no error.
  if (const std::optional<std::string> name = optional_str(params, "delete")) s.quick_parts.erase(*name);
  // Stays null unless "insert" runs, since saving and deleting parts replace nothing in the
  // document.
  base::Json replaced;
  if (const std::optional<std::string> name = optional_str(params, "insert")) {
    const auto found = s.quick_parts.find(*name);
    if (found == s.quick_parts.end()) return fail(CommandError::bad_params("no Quick Part `" + *name + "`"));
    const doc::Fragment fragment = found->second;
    // Read before the deletion, because afterwards there is nothing left to report as replaced.
    replaced = selection_contents(s);
    CommandResult<doc::Pos> at = delete_selection(s);
    if (!at) return fail(at.error());
    doc::EditResult<doc::Pos> after = s.doc.insert_fragment(*at, fragment);
    if (!after) return edit_failed(after.error());
    s.selection = Selection::caret(*after);
  }
  base::Json names = base::Json::array();
  for (const auto& entry : s.quick_parts) names.push_back(entry.first);
  return noting_replaced(base::Json{{"parts", std::move(names)}}, std::move(replaced));
}

// Lowers the name, finds its row and puts a field at the selection. "Title" gives the instruction
// "TITLE"; "Subject" has an empty instruction in its row and so gives "DOCPROPERTY subject".
Reply insert_doc_property(Session& s, const base::Json& params) {
  const std::string name = base::unicode_lowered(optional_str(params, "name").value_or("Title"));
  const auto found = std::find_if(std::begin(kDocProperties), std::end(kDocProperties),
                                  [&](const DocProperty& p) { return p.name == name; });
  if (found == std::end(kDocProperties)) return fail(CommandError::bad_params("unknown property"));
  std::string instruction =
      found->instruction.empty() ? "DOCPROPERTY " + name : std::string(found->instruction);
  // The field's shown text is a copy of the property's value at this moment, and may be empty.
  std::string result = s.doc.core.*(found->field);
  // Taken before the selection is deleted, so the field gets the formatting in force where the
  // user stood.
  const doc::CharProps props = s.caret_char_props();
  base::Json replaced = selection_contents(s);
  CommandResult<doc::Pos> at = delete_selection(s);
  if (!at) return fail(at.error());
  doc::EditResult<doc::Pos> after =
      s.doc.insert_object(*at, doc::obj::Field{std::move(instruction), std::move(result), false}, props);
  if (!after) return edit_failed(after.error());
  s.selection = Selection::caret(*after);
  return noting_replaced(selection_reply(s), std::move(replaced));
}

std::vector<doc::Paragraph> line_paragraphs(std::span<const std::string> texts) {
  std::vector<doc::Paragraph> out;
  out.reserve(texts.size());
  for (const std::string& text : texts) {
    doc::Paragraph p = doc::Paragraph::from_text(text, {});
    p.props.style = "NoSpacing";
    out.push_back(std::move(p));
  }
  return out;
}

Reply insert_signature_line(Session& s, const base::Json& params) {
  // The first line is always present: "X " and 30 underscores, 32 characters in all.
  std::vector<std::string> lines{"X " + std::string(30, '_')};
  for (const char* key : {"signer", "title"}) {
    // An empty string counts as not given, so no blank line appears for it. With only a title,
    // that title becomes the second line.
    std::string text = optional_str(params, key).value_or("");
    if (!text.empty()) lines.push_back(std::move(text));
  }
  base::Json replaced = selection_contents(s);
  CommandResult<doc::Pos> at = delete_selection(s);
  if (!at) return fail(at.error());
  doc::Fragment fragment;
  // Inserting a fragment, not plain text, makes each line a paragraph of its own.
  for (doc::Paragraph& p : line_paragraphs(lines)) fragment.blocks.emplace_back(std::move(p));
  doc::EditResult<doc::Pos> after = s.doc.insert_fragment(*at, fragment);
  if (!after) return edit_failed(after.error());
  // The first line joins the paragraph at the caret, which keeps its own properties: every
  // paragraph the lines landed in takes the style.
  for (const doc::Path& path : s.doc.para_paths_in_range(*at, *after)) {
    doc::EditResult<doc::Paragraph*> p = s.doc.para_mut(at->story, path);
    if (!p) return edit_failed(p.error());
    (*p)->props.style = "NoSpacing";
    (*p)->touch();
  }
  // The paragraphs refer to the style by name only, so the document's style table must hold its
  // definition.
  s.doc.styles.ensure_builtin("NoSpacing");
  s.selection = Selection::caret(*after);
  return noting_replaced(selection_reply(s), std::move(replaced));
}

Reply insert_object(Session& s, const base::Json& params) {
  CommandResult<std::string> path = require_str(params, "path");
  if (!path) return fail(path.error());
  // Only the path is passed on; the reply, or the error, is the one the other command gives.
  return s.execute("insert.textFromFile", base::Json{{"path", std::move(*path)}});
}

// Parses the text first to learn the table's size, has "insert.table" build it at the selection,
// then finds the new table through the caret and fills its cells.
Reply insert_spreadsheet(Session& s, const base::Json& params) {
  const std::string text = optional_str(params, "csv").value_or(std::string(kDefaultSpreadsheet));
  const std::vector<CsvRecord> rows = parse_csv(text);
  // Starting from one column, and one row below, keeps the request valid for empty text. Uneven
  // records take the widest one's size: records of 2 and 4 fields make 4 columns.
  std::size_t columns = 1;
  for (const CsvRecord& row : rows) columns = std::max(columns, row.size());
  columns = std::min(columns, kMaxSpreadsheetColumns);
  const std::size_t row_count = std::max<std::size_t>(rows.size(), 1);
  Reply made = s.execute("insert.table", base::Json{{"rows", row_count}, {"cols", columns}, {"style", "GridTable1Light"}});
  if (!made) return made;
  const doc::Pos caret = s.selection.focus;
  if (doc::in_table(caret.path)) {
    // The last three steps of a caret path in a cell lead from the table to the row, the cell and
    // the paragraph. Cutting them off leaves the path of the innermost table, which is the new one
    // when tables are nested.
    const doc::Path table_path(caret.path.begin(), caret.path.end() - 3);
    doc::EditResult<doc::Table*> table = s.doc.table_mut(caret.story, table_path);
    if (!table) return edit_failed(table.error());
    doc::Table& t = **table;
    // Both loops stop at the shorter of data and table, so a short record leaves the rest of its
    // row as "insert.table" made it.
    for (std::size_t r = 0; r < rows.size() && r < t.rows.size(); ++r) {
      std::vector<doc::Cell>& cells = t.rows[r].cells.mut();
      for (std::size_t c = 0; c < rows[r].size() && c < cells.size(); ++c) {
        // Replaces the cell's whole content with one paragraph, also for an empty field, so a
        // filled cell is never without a paragraph.
        cells[c].blocks = doc::Blocks{doc::share_block(doc::Paragraph::from_text(rows[r][c], {}))};
      }
    }
  }
  return selection_reply(s);
}

}  // namespace commands::insert
