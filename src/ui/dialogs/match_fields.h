// The Match Fields dialog: which recipient-list field fills each address part, as the reply of
// its command gives it; it only shows them. Interface thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "ui/toolkit/dialog_ui.h"

namespace ui {

class App;

struct MatchFieldsDialog {
  std::vector<std::string> fields;
  base::Json address;  // as the reply gave it
};

}  // namespace ui

namespace ui::dialogs {

// The dialog as the reply of its command fills it.
MatchFieldsDialog open_match_fields(const base::Json& reply);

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

// The page: each address part and its column; Close only closes.
bool draw_page(App& app, toolkit::Ui& ui, MatchFieldsDialog& dialog);

}  // namespace ui::dialogs
