// The kinds whose page is held back while it is being built: `Dialog::open` answers none for
// them. Each dialog declares its state, opener and page (`draw_page`, as the host's
// `dialogs::draw_dialog` calls it once per frame) in its own header (font.h, paragraph.h,
// recipient_list.h ...), which ui/dialogs/dialog.h gathers.
#pragma once

#include <cstddef>

namespace ui::dialogs {

// Whether the page of a kind (its index in `DialogKind`) is still to be built.
bool page_pending(std::size_t kind);

}  // namespace ui::dialogs
