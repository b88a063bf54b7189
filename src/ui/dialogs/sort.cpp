/*
 * Guesses the settings of a table sort from the table, lets the user change them and sends them as
 * one command. Opening reads the table once and keeps the headings and two kinds for each column,
 * one judged with the first row and one without it. The page then works from that state alone, and
 * the header box decides which of the two kinds a column starts with. The document is touched only
 * when OK runs the command.
 */
#include "ui/dialogs/sort.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "base/dates.h"
#include "base/utf8.h"
#include "base/white_space.h"
#include "commands/command_kit_text.h"
#include "commands/table/table_text.h"
#include "doc/paths.h"
#include "ui/dialogs/dialogs.h"
#include "ui/i18n/i18n.h"
#include "ui/shell/app.h"

namespace ui::dialogs {

namespace {

// What a column holds is judged by its first rows, so that a long table opens at once.
constexpr std::size_t kRowsLookedAt = 500;
// A heading longer than this many characters is cut in the list.
constexpr std::size_t kHeadingChars = 40;
// Both arrays are indexed by the value of SortKind, and the page turns a list position back into
// one, so their order must stay that of the enum.
constexpr std::array<std::string_view, 3> kKindNames = {"text", "number", "date"};
constexpr std::array<std::string_view, 3> kKindLabels = {i18n::key("Text"), i18n::key("Numbers"), i18n::key("Dates")};

// The cell's text as one trimmed line.
std::string cell_line(const doc::Cell& cell) {
  // Only the text before the first tab or line break counts, and it is trimmed after the cut:
  // "Total\n2024" gives "Total", while a cell that starts with a line break gives an empty line.
  // Without a break the position is npos and the whole text is kept.
  std::string text = commands::cell_text(cell);
  const std::size_t line_end = text.find_first_of("\t\n");
  return std::string(base::trim_white_space(std::string_view(text).substr(0, line_end)));
}

bool holds_number(const doc::Cell& cell) { return commands::table::cell_number(cell).has_value(); }
bool holds_date(const doc::Cell& cell) { return base::read_date(cell_line(cell)).has_value(); }

// Numbers when every cell of the column with text in the rows from `from` on holds one, dates
// when every such cell does; text otherwise, and for a column without text.
SortKind column_kind(const doc::Table& table, std::size_t column, std::size_t from) {
  bool numbers = true, dates = true, any = false;
  const std::size_t end = std::min(table.rows.size(), from + kRowsLookedAt);
  // Stops as soon as neither kind is possible any more, since later rows can't change the answer.
  for (std::size_t r = from; r < end && (numbers || dates); ++r) {
    const std::vector<doc::Cell>& cells = table.rows[r].cells;
    // Rows too short to have this column and cells without text say nothing about its kind.
    if (column >= cells.size() || cell_line(cells[column]).empty()) continue;
    any = true;
    numbers = numbers && holds_number(cells[column]);
    dates = dates && holds_date(cells[column]);
  }
  // Both flags start as true, so a column without text would otherwise pass for numbers.
  if (!any) return SortKind::Text;
  return numbers ? SortKind::Number : dates ? SortKind::Date : SortKind::Text;
}

// Whether the row has text and all of it is bold, as its styles and its own formatting make it.
bool row_is_bold(const doc::StyleSheet& styles, const doc::Row& row) {
  bool any = false;
  for (const doc::Cell& cell : row.cells) {
    for (const doc::BlockPtr& block : cell.blocks) {
      const doc::Paragraph* p = block->para();
      if (p == nullptr) continue;
      const std::optional<std::string_view> style =
          p->props.style ? std::optional<std::string_view>(*p->props.style) : std::nullopt;
      std::size_t at = 0;
      for (const doc::Run& run : p->runs) {
        // Runs carry only lengths, so `at` adds them up to find where a run starts. The start is
        // held to the text's size because substr throws beyond it; a length that reaches too far
        // is simply cut.
        const std::string_view text = std::string_view(p->text).substr(std::min<std::size_t>(at, p->text.size()),
                                                                        static_cast<std::size_t>(run.len));
        at += static_cast<std::size_t>(run.len);
        // Blank runs are passed over, so a plain space between two bold words doesn't make the row
        // count as not bold.
        if (base::trim_white_space(text).empty()) continue;
        if (!styles.resolve_char(style, nullptr, run.props).bold) return false;
        any = true;
      }
    }
  }
  return any;
}

// The table style's header row looks apart from the others.
bool styled_header(const doc::Document& d, const doc::Table& table) {
  if (!table.props.style || !table.props.look.headerRow) return false;
  const std::optional<doc::ResolvedTableStyle> style = d.styles.resolve_table_style(*table.props.style);
  return style && (style->parts.headerChr.bold.value_or(false) || style->parts.headerFill.has_value());
}

}  // namespace

bool first_row_is_header(const doc::Document& d, const doc::Table& table) {
  if (table.rows.size() < 2) return false;
  const doc::Row& first = table.rows.front();
  if (first.props.header || styled_header(d, table)) return true;
  // One more than the limit because row 0 is the header candidate: with 1000 rows this is 501, and
  // rows 1 to 500 are compared.
  const std::size_t end = std::min(table.rows.size(), kRowsLookedAt + 1);
  if (row_is_bold(d.styles, first)) {
    for (std::size_t r = 1; r < end; ++r) {
      // One row that isn't bold is enough. A row without text counts as not bold too.
      if (!row_is_bold(d.styles, table.rows[r])) return true;
    }
  }
  // A word above numbers or dates.
  for (std::size_t c = 0; c < first.cells.size(); ++c) {
    // Only a cell that is itself text can stand out from its column: "Price" above 10 and 20 marks
    // a header, "2024" above them does not.
    if (cell_line(first.cells[c]).empty() || holds_number(first.cells[c]) || holds_date(first.cells[c])) continue;
    if (column_kind(table, c, 1) != SortKind::Text) return true;
  }
  return false;
}

std::optional<SortDialog> open_sort(const engine::session::Session& session) {
  const doc::Pos& caret = session.selection.focus;
  if (!doc::in_table(caret.path)) return std::nullopt;
  // Without its last three steps the caret's path is that of the innermost table. The in_table
  // test has to come first, as a caret outside a table has no such steps to drop.
  const doc::Table* table = session.doc.table_at(caret.story, doc::PathView(caret.path).first(caret.path.size() - 3));
  if (table == nullptr || table->rows.empty()) return std::nullopt;
  SortDialog dialog;
  // The count starts at 1, so the kind lists filled below have at least one entry and front() has
  // something to return.
  for (const doc::Row& row : table->rows) dialog.columns = std::max(dialog.columns, row.cells.size());
  for (const doc::Cell& cell : table->rows.front().cells) {
    std::string heading = cell_line(cell);
    // A heading of 41 characters or more keeps its first 40 and gains an ellipsis. Characters are
    // counted rather than bytes, so a multi-byte one is not split.
    if (base::utf8::scalar_count(heading) > kHeadingChars) {
      heading = std::string(base::utf8::take_chars(heading, kHeadingChars)) + "\u2026";
    }
    dialog.headings.push_back(std::move(heading));
  }
  for (std::size_t c = 0; c < dialog.columns; ++c) {
    // In a table of one row there is nothing below the first, and the kind is Text.
    dialog.kinds_below.push_back(column_kind(*table, c, 1));
    dialog.kinds_all.push_back(column_kind(*table, c, 0));
  }
  dialog.header = first_row_is_header(session.doc, *table);
  dialog.kind = (dialog.header ? dialog.kinds_below : dialog.kinds_all).front();
  return dialog;
}

std::vector<std::string> sort_column_labels(const SortDialog& dialog) {
  std::vector<std::string> labels;
  for (std::size_t c = 0; c < dialog.columns; ++c) {
    // The first row may have fewer cells than the widest one, so `headings` can be shorter than
    // `columns`.
    if (dialog.header && c < dialog.headings.size() && !dialog.headings[c].empty()) {
      labels.push_back(dialog.headings[c]);
    } else {
      // Labels count from 1 while the parameter sent counts from 0: column 0 without a heading
      // reads "Column 1".
      labels.push_back(i18n::fill(i18n::tr("Column {n}"), {{"n", std::to_string(c + 1)}}));
    }
  }
  return labels;
}

std::string_view sort_kind_name(SortKind kind) { return kKindNames[static_cast<std::size_t>(kind)]; }

base::Json sort_params(const SortDialog& dialog) {
  return base::Json{{"column", dialog.column},
                    {"descending", dialog.descending},
                    {"header", dialog.header},
                    {"type", std::string(sort_kind_name(dialog.kind))}};
}

bool draw_page(App& app, toolkit::Ui& ui, SortDialog& sort) {
  // Sets the kind back to the one found for the column. It runs when the column or the header box
  // changes, and so replaces a kind the user picked before.
  const auto kind_of_column = [&] {
    const std::vector<SortKind>& kinds = sort.header ? sort.kinds_below : sort.kinds_all;
    if (sort.column < kinds.size()) sort.kind = kinds[sort.column];
  };
  ui.begin_grid("sort", 2, toolkit::Point{8, 6});
  ui.label(i18n::tr("Sort by:"));
  const std::vector<std::string> columns = sort_column_labels(sort);
  if (ui.combo("column", sort.column, columns, 200)) kind_of_column();
  ui.end_grid_row();
  ui.label(i18n::tr("Type:"));
  std::vector<std::string> kinds;
  for (const std::string_view label : kKindLabels) kinds.emplace_back(i18n::tr(label));
  auto kind = static_cast<std::size_t>(sort.kind);
  if (ui.combo("type", kind, kinds, 200)) sort.kind = static_cast<SortKind>(std::min<std::size_t>(kind, 2));
  ui.end_grid_row();
  ui.end_grid();
  ui.add_space(4);
  if (ui.radio(i18n::tr("Ascending"), !sort.descending)) sort.descending = false;
  ui.same_line();
  if (ui.radio(i18n::tr("Descending"), sort.descending)) sort.descending = true;
  ui.add_space(4);
  // The column labels were built above, so they follow a change of this box from the next frame
  // on.
  if (ui.checkbox(i18n::tr("My table has a header row"), sort.header)) kind_of_column();
  const Confirmation answer = ok_cancel_buttons(ui, i18n::tr("OK"));
  // With neither button pressed both flags are false and the page stays open; Cancel closes it
  // without running the command.
  if (!answer.ok) return answer.cancel;
  (void)app.run_command("table.sort", sort_params(sort));
  return true;
}

}  // namespace ui::dialogs
