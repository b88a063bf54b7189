#include "ui/dialogs/bookmark.h"

#include "ui/dialogs/dialogs.h"
#include "ui/i18n/i18n.h"
#include "ui/shell/app.h"

namespace ui::dialogs {

base::Json bookmark_params(const BookmarkDialog& dialog) { return base::Json{{"name", dialog.name}}; }

bool draw_page(App& app, toolkit::Ui& ui, BookmarkDialog& mark) {
  ui.label(i18n::tr("Bookmark name:"));
  // Keys typed as the dialog opens go into the name.
  if (mark.name.empty() && !ui.context().widget_has_keyboard()) ui.focus_next_field();
  (void)ui.text_field("name", mark.name);
  // Read from the document every frame; a click visits the bookmark and keeps the dialog.
  std::optional<std::string> visit;
  for (const auto& [name, where] : app.session.doc.bookmarks()) {
    if (ui.selectable(name, false, ui.available_width())) visit = name;
  }
  if (visit) (void)app.run_command("edit.goto", base::Json{{"bookmark", *visit}});
  const Confirmation answer = ok_cancel_buttons(ui, i18n::tr("Add"));
  if (!answer.ok) return answer.cancel;
  (void)app.run_command("insert.bookmark", bookmark_params(mark));
  return true;
}

}  // namespace ui::dialogs
