// The mail-merge dialogs: the Recipient List's checks and edits, the parameters of Insert Merge
// Field, Find Recipient and the merge rules, the reading of the Match Fields and Check for
// Errors replies, and their pages. Interface thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/failure.h"
#include "base/json.h"

namespace ui::dialogs {

// The field names a new recipient list starts with.
inline constexpr std::string_view kDefaultRecipientFields[] = {"First Name", "Last Name", "Address", "City",
                                                               "Postal Code"};

using RecipientRows = std::vector<std::vector<std::string>>;

// Checks a typed recipient table and gives the parameters of "mailings.recipients": the trimmed
// field names and every recipient with a non-blank cell, as typed. The failure is the English
// message to show.
base::Result<base::Json> recipient_list_params(const std::vector<std::string>& fields, const RecipientRows& rows);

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
// "IF" sends "then" and "else"; "SKIPIF" sends neither.
std::optional<base::Json> merge_rule_params(std::string_view rule, std::string_view field, std::string_view value,
                                            std::string_view then, std::string_view els);

// The dialog name a "mailings.rules" call without a field opens: "ruleSkipIf", "ruleIf", or
// none for another rule (which runs at once).
std::optional<std::string_view> merge_rule_dialog(const base::Json& params);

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

// The string elements of an array member; empty for anything else.
std::vector<std::string> string_list(const base::Json& reply, std::string_view key);
// A non-negative integer member, else 0.
std::uint64_t record_count(const base::Json& reply, std::string_view key);
// The column an address part is matched to; none when `address` holds no string for it.
std::optional<std::string> matched_column(const base::Json& address, std::string_view key);

}  // namespace ui::dialogs
