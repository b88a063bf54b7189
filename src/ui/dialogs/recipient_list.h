// The Recipient List dialog: the recipients typed as a table of fields and rows, its table
// edits, its page width and the "mailings.editRecipients" parameters. Interface thread.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "base/failure.h"
#include "base/json.h"
#include "engine/session.h"
#include "ui/toolkit/dialog_ui.h"

namespace ui {

class App;

struct RecipientListDialog {
  std::vector<std::string> fields;
  std::vector<std::vector<std::string>> rows;
  std::string message;
};

}  // namespace ui

namespace ui::dialogs {

// The Recipient List: the session's list, or a new one (five fields, one empty row) when
// `fresh` or when the session has none.
RecipientListDialog open_recipient_list(const engine::session::MailMergeState& merge, bool fresh);

using RecipientRows = std::vector<std::vector<std::string>>;

// Table edits; a field or row that does not exist changes nothing, and the last field stays.
void remove_recipient_field(std::vector<std::string>& fields, RecipientRows& rows, std::size_t field);
void remove_recipient(RecipientRows& rows, std::size_t row);
void add_recipient(const std::vector<std::string>& fields, RecipientRows& rows);
void add_recipient_field(std::vector<std::string>& fields, RecipientRows& rows);

// The Recipient List's page width for `count` fields and the toolkit's horizontal spacing.
float recipient_page_width(std::size_t count, float spacing);

// "mailings.editRecipients" parameters of a recipient list, or the message that refuses it
// (English source text).
base::Result<base::Json> recipient_list_params(const std::vector<std::string>& fields,
                                               const std::vector<std::vector<std::string>>& rows);

// The page: the field names and the rows in view, with their edits; OK loads the list.
bool draw_page(App& app, toolkit::Ui& ui, RecipientListDialog& dialog);

}  // namespace ui::dialogs
