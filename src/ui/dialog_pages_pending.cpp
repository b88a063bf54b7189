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
    20,  // about

    22,  // recipientList

    23,  // insertMergeField

    24,  // findRecipient

    25,  // mergeRule

    26,  // matchFields

    27,  // checkErrors

    31,  // defineList

    32,  // trackOptions
};

}  // namespace

bool page_pending(std::size_t kind) { return std::ranges::find(kPending, kind) != std::end(kPending); }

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

// defineList
bool draw_page(App&, toolkit::Ui&, DefineListDialog&) { return true; }

// trackOptions
bool draw_page(App&, toolkit::Ui&, TrackOptionsDialog&) { return true; }

}  // namespace ui::dialogs
