// The listing of the interface's command rows: each owner's rows, joined in this order, which
// is the order their steps run in when several rows name one command.
#include "ui/shell/command_rows.h"

#include <algorithm>
#include <utility>

#include "ui/backstage/template_gallery.h"
#include "ui/dialogs/dialog.h"
#include "ui/dialogs/password.h"
#include "ui/dialogs/save_changes.h"
#include "ui/page_view/canvas.h"
#include "ui/page_view/comment_boxes.h"
#include "ui/page_view/paste_picture.h"
#include "ui/page_view/table_pen.h"
#include "ui/panes/panes.h"
#include "ui/shell/app.h"
#include "ui/shell/file_dialogs.h"
#include "ui/shell/zotero.h"

namespace ui {
namespace {

using RowsFn = std::vector<CommandRow> (*)();

constexpr RowsFn kOwners[] = {
    // Before the command on the interface's road: a template by its id (and the template
    // gallery's own commands on every road), the dialogs that collect
    // parameters, the file and save prompts, a window of its own for a new or opened
    // document, the Save Changes question, a picture pasted.
    &template_gallery::command_rows,
    &dialogs::opening_rows,
    &file_dialogs::command_rows,
    &own_window_rows,
    &dialogs::save_changes_rows,
    &paste_picture::command_rows,
    // After it: the Password prompt of a protected file, the new comment's box.
    &dialogs::password_rows,
    &panes::comment_box_rows,
    // On every road: Zotero and the interface queries (the template gallery's commands are
    // with its row above), the table pen, AutoSave and the document's file, the Navigation
    // pane's search, the view the page keeps.
    &zotero::command_rows,
    &ui_query_rows,
    &table_pen::command_rows,
    &app_file_rows,
    &panes::navigation_rows,
    &canvas::command_rows,
};

const std::vector<CommandRow>& listing() {
  static const std::vector<CommandRow> rows = [] {
    std::vector<CommandRow> joined;
    for (const RowsFn owner : kOwners) {
      for (const CommandRow& row : owner()) joined.push_back(row);
    }
    return joined;
  }();
  return rows;
}

}  // namespace

std::optional<UiResult> CommandRows::before(App& app, Road road, std::string_view id, const base::Json& params) const {
  for (const CommandRow* row : rows_) {
    if (row->road != road || row->before == nullptr) continue;
    if (std::optional<UiResult> answer = row->before(app, id, params, row->datum)) return answer;
  }
  return std::nullopt;
}

void CommandRows::after(App& app, Road road, Ran& ran) const {
  for (const CommandRow* row : rows_) {
    if (row->road != road || row->after == nullptr) continue;
    ran.datum = row->datum;
    row->after(app, ran);
  }
}

std::optional<UiResult> CommandRows::answer(App& app, std::string_view id, const base::Json& params) const {
  const auto row = std::ranges::find_if(rows_, [](const CommandRow* r) { return r->handler != nullptr; });
  if (row == rows_.end()) return std::nullopt;
  return (*row)->handler(app, id, params);
}

bool CommandRows::interface_command_enabled(const App& app) const {
  return std::ranges::any_of(rows_, [](const CommandRow* row) { return row->handler != nullptr; }) &&
         std::ranges::none_of(rows_, [&](const CommandRow* row) { return row->enabled && !row->enabled(app); });
}

bool CommandRows::keeps_view() const {
  return std::ranges::any_of(rows_, [](const CommandRow* row) { return row->keeps_view; });
}

bool CommandRows::keeps_picture_choice() const {
  return std::ranges::any_of(rows_, [](const CommandRow* row) { return row->keeps_picture_choice; });
}

CommandRows command_rows(std::string_view id) {
  std::vector<const CommandRow*> found;
  for (const CommandRow& row : listing()) {
    if (row.matches(id)) found.push_back(&row);
  }
  return CommandRows(std::move(found));
}

bool CommandRows::writes_file() const {
  return std::ranges::any_of(rows_, [](const CommandRow* row) { return row->writes_file; });
}

std::span<const CommandRow> command_listing() { return listing(); }

}  // namespace ui
