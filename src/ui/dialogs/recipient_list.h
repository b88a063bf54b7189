// The mail-merge dialogs: the Recipient List's table edits and page width, the parameters of
// Insert Merge Field and Find Recipient, the address parts Match Fields shows, and their pages.
// Interface thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/failure.h"
#include "base/json.h"
#include "engine/session.h"
#include "ui/dialogs/dialog_ui.h"

namespace ui {

class App;

struct RecipientListDialog {
  std::vector<std::string> fields;
  std::vector<std::vector<std::string>> rows;
  std::string message;
};

struct InsertMergeFieldDialog {
  std::vector<std::string> fields;
  std::string field;
};

struct FindRecipientDialog {
  std::string text;
  std::string message;
};

struct MergeRuleDialog {
  std::string rule = "IF";  // "IF" or "SKIPIF"
  std::vector<std::string> fields;
  std::string field;
  std::string value;
  std::string then;
  std::string els;
};

struct MatchFieldsDialog {
  std::vector<std::string> fields;
  base::Json address;  // as the reply gave it
};

struct CheckErrorsDialog {
  std::vector<std::string> unknown;
  std::size_t records = 0;
};

}  // namespace ui

namespace ui::dialogs {

// The Recipient List: the session's list, or a new one (five fields, one empty row) when
// `fresh` or when the session has none.
RecipientListDialog open_recipient_list(const engine::session::MailMergeState& merge, bool fresh);
// Insert Merge Field and the merge rules ("IF" or "SKIPIF") over the session's columns, the
// first one picked.
InsertMergeFieldDialog open_insert_merge_field(const engine::session::MailMergeState& merge);
MergeRuleDialog open_merge_rule(const engine::session::MailMergeState& merge, std::string rule);
// Match Fields and Check for Errors as the reply of their command fills them.
MatchFieldsDialog open_match_fields(const base::Json& reply);
CheckErrorsDialog open_check_errors(const base::Json& reply);

using RecipientRows = std::vector<std::vector<std::string>>;

// Table edits; a field or row that does not exist changes nothing, and the last field stays.
void remove_recipient_field(std::vector<std::string>& fields, RecipientRows& rows, std::size_t field);
void remove_recipient(RecipientRows& rows, std::size_t row);
void add_recipient(const std::vector<std::string>& fields, RecipientRows& rows);
void add_recipient_field(std::vector<std::string>& fields, RecipientRows& rows);

// The Recipient List's page width for `count` fields and the toolkit's horizontal spacing.
float recipient_page_width(std::size_t count, float spacing);

// The parameters each small dialog sends; none while its key text is blank.
std::optional<base::Json> insert_merge_field_params(std::string_view field);
std::optional<base::Json> find_recipient_params(std::string_view text);

// The address parts Match Fields shows: label and key in the reply's "address".
struct AddressPart {
  std::string_view label;
  std::string_view key;
};
inline constexpr AddressPart kAddressParts[] = {
    {"Courtesy Title", "title"}, {"First Name", "firstName"}, {"Last Name", "lastName"},
    {"Company", "company"},      {"Address", "address"},      {"City", "city"},
    {"State", "state"},          {"Postal Code", "postal"},   {"Country", "country"},
};

// The column an address part is matched to; none when `address` holds no string for it.
std::optional<std::string> matched_column(const base::Json& address, std::string_view key);

// "mailings.rules" parameters of a merge rule; none when the field name is blank.
std::optional<base::Json> merge_rule_params(const MergeRuleDialog& dialog);
// "mailings.editRecipients" parameters of a recipient list, or the message that refuses it
// (English source text).
base::Result<base::Json> recipient_list_params(const std::vector<std::string>& fields,
                                               const std::vector<std::vector<std::string>>& rows);

// The pages of the six dialogs.
bool draw_page(App& app, toolkit::Ui& ui, RecipientListDialog& dialog);
bool draw_page(App& app, toolkit::Ui& ui, InsertMergeFieldDialog& dialog);
bool draw_page(App& app, toolkit::Ui& ui, FindRecipientDialog& dialog);
bool draw_page(App& app, toolkit::Ui& ui, MergeRuleDialog& dialog);
bool draw_page(App& app, toolkit::Ui& ui, MatchFieldsDialog& dialog);
bool draw_page(App& app, toolkit::Ui& ui, CheckErrorsDialog& dialog);

}  // namespace ui::dialogs
