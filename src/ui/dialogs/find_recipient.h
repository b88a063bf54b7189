// The Find Recipient dialog: the text to look for among the recipients, sent as
// "mailings.findRecipient", and the message of a search that found nothing. Interface thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/json.h"
#include "ui/toolkit/dialog_ui.h"

namespace ui {

class App;

struct FindRecipientDialog {
  std::string text;
  std::string message;
};

}  // namespace ui

namespace ui::dialogs {

// The "mailings.findRecipient" parameters; none while the text is blank.
std::optional<base::Json> find_recipient_params(std::string_view text);

// The page: the text field; Find sends "mailings.findRecipient" and keeps the dialog open with
// the command's message when it fails.
bool draw_page(App& app, toolkit::Ui& ui, FindRecipientDialog& dialog);

}  // namespace ui::dialogs
