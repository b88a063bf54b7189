// The dialog kinds whose page is not built yet. `Dialog::open` answers none for them, so their
// stand-in pages below are never shown; each closes at once should a dialog reach it. A page
// built in its own file takes its kind out of this file: its entry in the list, its stand-in
// and the stand-in of its initial state, which are kept one block per kind.
#include <algorithm>
#include <iterator>

#include "ui/dialog_pages.h"

namespace ui::dialogs {

namespace {

constexpr std::size_t kPending[] = {
    3,  // borders

    7,  // pageSetup

    10,  // wordCount

    11,  // zoom

    12,  // watermark

    13,  // newStyle

    14,  // modifyStyle

    15,  // manageStyles

    16,  // tableStyle

    17,  // commands

    18,  // insert

    19,  // pasteSpecial

    20,  // about

    22,  // recipientList

    23,  // insertMergeField

    24,  // findRecipient

    25,  // mergeRule

    26,  // matchFields

    27,  // checkErrors

    28,  // tableProperties

    31,  // defineList

    32,  // trackOptions
};

}  // namespace

bool page_pending(std::size_t kind) { return std::ranges::find(kPending, kind) != std::end(kPending); }

// borders
bool draw_page(App&, toolkit::Ui&, BordersDialog&) { return true; }
std::optional<Dialog> borders_state(App&, std::uint8_t) { return std::nullopt; }

// pageSetup
bool draw_page(App&, toolkit::Ui&, PageSetupDialog&) { return true; }

// wordCount
bool draw_page(App&, toolkit::Ui&, WordCountDialog&) { return true; }

// zoom
bool draw_page(App&, toolkit::Ui&, ZoomDialog&) { return true; }

// watermark
bool draw_page(App&, toolkit::Ui&, WatermarkDialog&) { return true; }

// newStyle
bool draw_page(App&, toolkit::Ui&, NewStyleDialog&) { return true; }

// modifyStyle
bool draw_page(App&, toolkit::Ui&, ModifyStyleDialog&) { return true; }

// manageStyles
bool draw_page(App&, toolkit::Ui&, ManageStylesDialog&) { return true; }

// tableStyle
bool draw_page(App&, toolkit::Ui&, TableStyleDialog&) { return true; }
std::optional<Dialog> table_style_state(App&, bool) { return std::nullopt; }

// commands
bool draw_page(App&, toolkit::Ui&, CommandsDialog&) { return true; }

// insert
bool draw_page(App&, toolkit::Ui&, InsertDialog&) { return true; }
std::optional<Dialog> insert_state(App&, std::string_view) { return std::nullopt; }

// pasteSpecial
bool draw_page(App&, toolkit::Ui&, PasteSpecialDialog&) { return true; }
std::optional<Dialog> paste_special_state(App&, const base::Json&) { return std::nullopt; }

// about
bool draw_page(App&, toolkit::Ui&, AboutDialog&) { return true; }

// recipientList
bool draw_page(App&, toolkit::Ui&, RecipientListDialog&) { return true; }

// insertMergeField
bool draw_page(App&, toolkit::Ui&, InsertMergeFieldDialog&) { return true; }

// findRecipient
bool draw_page(App&, toolkit::Ui&, FindRecipientDialog&) { return true; }

// mergeRule
bool draw_page(App&, toolkit::Ui&, MergeRuleDialog&) { return true; }

// matchFields
bool draw_page(App&, toolkit::Ui&, MatchFieldsDialog&) { return true; }

// checkErrors
bool draw_page(App&, toolkit::Ui&, CheckErrorsDialog&) { return true; }

// tableProperties
bool draw_page(App&, toolkit::Ui&, TablePropertiesDialog&) { return true; }
std::optional<Dialog> table_properties_state(App&) { return std::nullopt; }

// defineList
bool draw_page(App&, toolkit::Ui&, DefineListDialog&) { return true; }

// trackOptions
bool draw_page(App&, toolkit::Ui&, TrackOptionsDialog&) { return true; }

}  // namespace ui::dialogs
