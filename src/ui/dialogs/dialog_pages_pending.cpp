// The dialog kinds whose page is not built yet: none any more. `Dialog::open` still asks, so
// that a kind can be held back here while its page is being built.
#include "ui/dialogs/dialog_pages.h"

namespace ui::dialogs {

bool page_pending(std::size_t) { return false; }

}  // namespace ui::dialogs
