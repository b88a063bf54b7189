// The Sort dialog of a table: the column to sort by (named by the header row's text when the
// table has one), the kind of its cells, the direction and whether the first row is a header
// that stays on top, sent as "table.sort". It opens on the innermost table at the caret, with
// the header box ticked when the first row is marked as a repeated header or differs from the
// rows below. Interface thread.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/json.h"
#include "doc/document.h"
#include "engine/session.h"
#include "ui/toolkit/dialog_ui.h"

namespace ui {

class App;

// What a column's cells are sorted as, in the dialog's order.
enum class SortKind : std::uint8_t { Text, Number, Date };

struct SortDialog {
  std::vector<std::string> headings;  // the first row's cell texts, one line each; not reported
  std::size_t columns = 1;            // the most cells a row has
  // What each column holds below the first row and from it on, for the kind a chosen column
  // starts with; not reported.
  std::vector<SortKind> kinds_below;
  std::vector<SortKind> kinds_all;
  std::size_t column = 0;
  SortKind kind = SortKind::Text;
  bool descending = false;
  bool header = false;
};

}  // namespace ui

namespace ui::dialogs {

// Whether the first row of the table reads as a header: marked to repeat as one, shaded or
// emphasised by the table style's header row, bold over rows that are not, or text above a
// column of numbers or dates.
bool first_row_is_header(const doc::Document& d, const doc::Table& table);

// The dialog for the innermost table at the caret; none outside a table.
std::optional<SortDialog> open_sort(const engine::session::Session& session);
// The columns as the list names them: the heading while the header box is ticked and the
// cell has text, else "Column N" (translated).
std::vector<std::string> sort_column_labels(const SortDialog& dialog);
// "text", "number" or "date".
std::string_view sort_kind_name(SortKind kind);
// The "table.sort" parameters.
base::Json sort_params(const SortDialog& dialog);

// The page: the column, its kind, the direction and the header box; OK sorts.
bool draw_page(App& app, toolkit::Ui& ui, SortDialog& dialog);

}  // namespace ui::dialogs
