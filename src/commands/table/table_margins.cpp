// The Table Layout tab's Cell Margins and the Table Design tab's Border Painter.
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "doc/document.h"
#include "doc/table.h"
#include "commands/table/table.h"

namespace commands::table {

namespace {

constexpr float kMaxCellMargin = 144;

}  // namespace

// Sets all four margins of the table holding the caret. A side missing from the params goes back
// to its default instead of keeping its current value, so {"top": 3} gives 3, 5.4, 0, 5.4.
Reply cell_margins(Session& s, const base::Json& params) {
  const doc::Pos caret = s.selection.focus;
  if (!doc::in_table(caret.path)) return fail(CommandError::unavailable("not in a table"));
  const doc::Path table_path(caret.path.begin(), caret.path.end() - 3);
  doc::EditResult<doc::Table*> table = s.doc.table_mut(caret.story, table_path);
  if (!table) return edit_failed(table.error());
  constexpr std::pair<std::string_view, float> kDefaults[] = {{"top", 0}, {"left", 5.4f}, {"bottom", 0}, {"right", 5.4f}};
  doc::CellMargins margins{};
  for (std::size_t i = 0; i < margins.size(); ++i) {
    // Index i picks both the key and the margin slot, so reordering kDefaults would move values to
    // other sides. A left of -2 becomes 0 and one of 200 becomes 144.
    const double given = optional_number(params, kDefaults[i].first).value_or(kDefaults[i].second);
    margins[i] = static_cast<float>(std::clamp<double>(given, 0, kMaxCellMargin));
  }
  (*table)->props.cellMargins = margins;
  for (const doc::Path& path : s.doc.para_paths(caret.story)) {
    // The length test comes first because std::equal reads table_path.size() steps of path.
    // Paragraphs of tables nested in this one share the prefix and are touched as well.
    if (path.size() <= table_path.size() || !std::equal(table_path.begin(), table_path.end(), path.begin())) continue;
    doc::EditResult<doc::Paragraph*> p = s.doc.para_mut(caret.story, path);
    if (!p) return edit_failed(p.error());
    (*p)->touch();
  }
  return selection_reply(s);
}

// Passes on just these three keys; with no colour given, an explicit null is sent.
Reply border_painter(Session& s, const base::Json& params) {
  base::Json nested = base::Json::object();
  nested["kind"] = optional_str(params, "kind").value_or("all");
  nested["width"] = optional_number(params, "width").value_or(0.5);
  const std::optional<std::string> color = optional_str(params, "color");
  nested["color"] = color ? base::Json(*color) : base::Json();
  return s.execute("table.borders", nested);
}

}  // namespace commands::table
