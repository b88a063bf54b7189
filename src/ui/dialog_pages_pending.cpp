// The dialog kinds whose page is not built yet. `Dialog::open` answers none for them, so their
// stand-in pages would never be shown. Every kind has its page now, each in the file of its
// module; a kind added later lists its index here until its page exists.
#include "ui/dialog_pages.h"

namespace ui::dialogs {

bool page_pending(std::size_t) { return false; }

}  // namespace ui::dialogs
