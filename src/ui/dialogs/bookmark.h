// The Bookmark dialog: a new bookmark's name and the document's bookmarks, each of which a
// click visits. Interface thread.
#pragma once

#include <string>

#include "base/json.h"
#include "ui/toolkit/dialog_ui.h"

namespace ui {

class App;

struct BookmarkDialog {
  std::string name;
};

}  // namespace ui

namespace ui::dialogs {

// The "insert.bookmark" parameters.
base::Json bookmark_params(const BookmarkDialog& dialog);
// The page: the name field and the bookmark list; Add sends "insert.bookmark".
bool draw_page(App& app, toolkit::Ui& ui, BookmarkDialog& dialog);

}  // namespace ui::dialogs
