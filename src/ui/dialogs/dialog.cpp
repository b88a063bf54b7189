/*
 * Forwards trimming of dialog text to the shared ASCII white-space helper.
 */
#include "ui/dialogs/dialog.h"

#include "base/ascii.h"
#include "ui/shell/app.h"

namespace ui {

namespace dialogs {

std::string_view trimmed(std::string_view text) { return base::trim_ascii_space(text); }

}  // namespace dialogs

}  // namespace ui
