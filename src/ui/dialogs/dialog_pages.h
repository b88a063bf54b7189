// The page of each dialog kind, as the host's `dialogs::draw_dialog` calls it once per frame:
// draws into the window's body, edits the state in place, runs the commands its confirmation
// produces (through `App::run_command`) and returns true when the dialog is to close. A page
// that hands over to another dialog stores it in `app.dialog` and returns true.
//
// Each page lives in the file of its module (the Font, Paragraph, Find ... pages in
// dialogs_*.cpp, the Tabs and Borders pages in dialogs_para*.cpp and so on). The dialogs that
// have a file pair of their own (font.h, page_setup.h, zoom.h ...) declare their page there. The kinds whose
// page is still to be built are listed by `page_pending`; `Dialog::open` answers none for them.
#pragma once

#include <optional>
#include <string_view>

#include "base/json.h"
#include "ui/dialogs/dialog.h"
#include "ui/dialogs/dialog_ui.h"

namespace ui {
class App;
}

namespace ui::dialogs {

bool draw_page(App& app, toolkit::Ui& ui, ParagraphDialog& dialog);
bool draw_page(App& app, toolkit::Ui& ui, TabsDialog& dialog);
bool draw_page(App& app, toolkit::Ui& ui, BordersDialog& dialog);
bool draw_page(App& app, toolkit::Ui& ui, NewStyleDialog& dialog);
bool draw_page(App& app, toolkit::Ui& ui, ModifyStyleDialog& dialog);
bool draw_page(App& app, toolkit::Ui& ui, ManageStylesDialog& dialog);
bool draw_page(App& app, toolkit::Ui& ui, TableStyleDialog& dialog);
bool draw_page(App& app, toolkit::Ui& ui, InsertDialog& dialog);
bool draw_page(App& app, toolkit::Ui& ui, AboutDialog& dialog);
bool draw_page(App& app, toolkit::Ui& ui, RecipientListDialog& dialog);
bool draw_page(App& app, toolkit::Ui& ui, InsertMergeFieldDialog& dialog);
bool draw_page(App& app, toolkit::Ui& ui, FindRecipientDialog& dialog);
bool draw_page(App& app, toolkit::Ui& ui, MergeRuleDialog& dialog);
bool draw_page(App& app, toolkit::Ui& ui, MatchFieldsDialog& dialog);
bool draw_page(App& app, toolkit::Ui& ui, CheckErrorsDialog& dialog);
bool draw_page(App& app, toolkit::Ui& ui, TablePropertiesDialog& dialog);
bool draw_page(App& app, toolkit::Ui& ui, DefineListDialog& dialog);
bool draw_page(App& app, toolkit::Ui& ui, TrackOptionsDialog& dialog);

// Whether the page of a kind (its index in `DialogKind`) is still to be built.
bool page_pending(std::size_t kind);

// The initial states that are read with the page's own rules (`Dialog::open` calls them); none
// when the document gives no state, and for now where the page is still to be built.
// Borders and Shading on page 0 (borders), 1 (pageBorders) or 2 (shading).
std::optional<Dialog> borders_state(App& app, std::uint8_t page);
// New Table Style (`modify` false) or Modify Table Style for the table at the caret.
std::optional<Dialog> table_style_state(App& app, bool modify);
std::optional<Dialog> table_properties_state(App& app);
// Paste Special offering the forms for the given parameters.
std::optional<Dialog> paste_special_state(App& app, const base::Json& params);
// The Insert dialogs: "columns", "symbol", "specialCharacters" and "field"; none for any other
// name.
std::optional<Dialog> insert_state(App& app, std::string_view name);

}  // namespace ui::dialogs
