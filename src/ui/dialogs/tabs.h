// The Tabs dialog: the stops of the paragraph at the caret, the working-list edits of Set,
// Clear and Clear All, and the "para.tabs" parameters OK sends. Interface thread.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "base/json.h"
#include "doc/para_props.h"
#include "ui/dialogs/dialog_forms.h"
#include "ui/toolkit/dialog_ui.h"

namespace ui {

class App;
struct Dialog;

struct TabsDialog {
  TabsForm form;
  std::vector<doc::TabStop> opening_stops;  // not reported
  float opening_default_tab = 0.5F;         // inches; not reported
};

}  // namespace ui

namespace ui::dialogs {

inline constexpr std::size_t kMaxTabStops = 64;
// The stops of the paragraph at the caret and the default interval; none without a paragraph.
std::optional<TabsDialog> tabs_form_from_document(const App& app);
// "Set": adds the stop at the typed position, replacing stops within half a point.
void set_stop(TabsForm& form);
// "Clear": the selected stop, else the one at the typed position.
void clear_stop(TabsForm& form);
void clear_all(TabsForm& form);
// What OK sends with "para.tabs" after its implicit Set; an empty object sends nothing.
base::Json tabs_params(TabsDialog& dialog);

bool draw_tabs_dialog(App& app, toolkit::Ui& ui, TabsDialog& dialog);

}  // namespace ui::dialogs

namespace ui::dialogs {

// The Tabs dialog for the paragraph at the caret; none without one.
std::optional<Dialog> tabs_state(App& app);
bool draw_page(App& app, toolkit::Ui& ui, TabsDialog& dialog);

}  // namespace ui::dialogs
