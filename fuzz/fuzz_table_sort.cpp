// A table's cells as they come from a file, sorted: the bytes as tab-separated lines made into
// a table, the Sort dialog opened on it (which reads its first row for a header and its
// columns for numbers and dates) and the table sorted as text, numbers and dates, each way.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/json.h"
#include "base/utf8.h"
#include "commands/command_kit_text.h"
#include "engine/session.h"
#include "program_services.h"
#include "ui/dialogs/sort.h"

namespace {

// The first cell of every row of the first table, sorted: what a sort may move but not change.
std::vector<std::string> first_cells(const engine::session::Session& s) {
  std::vector<std::string> out;
  for (const doc::BlockPtr& block : s.doc.body) {
    const doc::Table* table = block->table();
    if (table == nullptr) continue;
    for (const doc::Row& row : table->rows) out.push_back(row.cells.empty() ? "" : commands::cell_text(row.cells[0]));
    break;
  }
  std::ranges::sort(out);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;
  const std::string text = base::utf8::lossy(std::string_view(reinterpret_cast<const char*>(data), size));
  engine::session::Session s(doc::Document::create(), program_services());
  if (!s.execute("document.setText", base::Json{{"text", text}})) return 0;
  (void)s.execute("select.all", base::Json::object());
  if (!s.execute("table.fromText", base::Json{{"separator", "tab"}})) return 0;
  (void)s.execute("caret.docStart", base::Json::object());
  const std::vector<std::string> before = first_cells(s);
  if (const std::optional<ui::SortDialog> dialog = ui::dialogs::open_sort(s)) {
    if (dialog->kinds_all.size() != dialog->columns || dialog->kinds_below.size() != dialog->columns) __builtin_trap();
  }
  for (const char* type : {"text", "number", "date"}) {
    for (const bool descending : {false, true}) {
      (void)s.execute("table.sort", base::Json{{"type", type}, {"descending", descending}, {"header", false}});
      if (first_cells(s) != before) __builtin_trap();
    }
  }
  return 0;
}
