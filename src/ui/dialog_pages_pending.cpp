// The dialog kinds whose page is not built yet. `Dialog::open` answers none for them, so their
// stand-in pages below are never shown; each closes at once should a dialog reach it. A page
// built in its own file takes its kind out of this file: its entry in the list and its
// stand-in, which are kept one block per kind.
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

    19,  // pasteSpecial

    28,  // tableProperties

};

}  // namespace

bool page_pending(std::size_t kind) { return std::ranges::find(kPending, kind) != std::end(kPending); }

// borders
bool draw_page(App&, toolkit::Ui&, BordersDialog&) { return true; }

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

// commands
bool draw_page(App&, toolkit::Ui&, CommandsDialog&) { return true; }

// pasteSpecial
bool draw_page(App&, toolkit::Ui&, PasteSpecialDialog&) { return true; }

// tableProperties
bool draw_page(App&, toolkit::Ui&, TablePropertiesDialog&) { return true; }

}  // namespace ui::dialogs
