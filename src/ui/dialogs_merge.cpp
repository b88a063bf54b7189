/*
 * Turns text typed in the mail-merge dialogs into JSON parameters and reads JSON replies back into
 * plain C++ values. Names and search text are trimmed first, and blank ones end in a failure or an
 * empty optional, so a caller gets no parameters to send. The table edits change the field names
 * and the rows in place, matching them by column position. Nothing is kept between calls.
 */
#include "ui/dialogs_merge.h"

#include <algorithm>

#include "base/ascii.h"

namespace ui::dialogs {

namespace {

constexpr std::string_view kSpace = " \t\r\n\v\f";

// Blank text returns before the length is worked out, since both searches would give npos. For "
// ab " the first is 1 and the last 2, so two characters are kept.
std::string trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(kSpace) - first + 1));
}

bool has_text(const std::vector<std::string>& row) {
  return std::any_of(row.begin(), row.end(), [](const std::string& cell) { return !trimmed(cell).empty(); });
}

}  // namespace

// The checks run in a fixed order and the first that fails gives the message: no fields, a blank
// name, a repeated name, no recipients.
base::Result<base::Json> recipient_list_params(const std::vector<std::string>& fields, const RecipientRows& rows) {
  if (fields.empty()) return base::fail("Add at least one field.");
  std::vector<std::string> names;
  names.reserve(fields.size());
  for (const std::string& field : fields) {
    names.push_back(trimmed(field));
    if (names.back().empty()) return base::fail("Every field needs a name.");
  }
  for (std::size_t i = 0; i < names.size(); ++i) {
    for (std::size_t j = i + 1; j < names.size(); ++j) {
      // Compares trimmed names without regard to ASCII case, so "City" and " city " clash.
      if (base::ascii_iequals(names[i], names[j])) return base::fail("Field names must be different.");
    }
  }
  base::Json kept = base::Json::array();
  for (const std::vector<std::string>& row : rows) {
    if (has_text(row)) kept.push_back(row);
  }
  if (kept.empty()) return base::fail("Type at least one recipient.");
  return base::Json{{"fields", names}, {"rows", std::move(kept)}};
}

void remove_recipient_field(std::vector<std::string>& fields, RecipientRows& rows, std::size_t field) {
  if (fields.size() < 2 || field >= fields.size()) return;
  fields.erase(fields.begin() + static_cast<std::ptrdiff_t>(field));
  for (std::vector<std::string>& row : rows) {
    // A row may be shorter than the field list; one without this column is left as it is.
    if (field < row.size()) row.erase(row.begin() + static_cast<std::ptrdiff_t>(field));
  }
}

void remove_recipient(RecipientRows& rows, std::size_t row) {
  if (row < rows.size()) rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(row));
}

void add_recipient(const std::vector<std::string>& fields, RecipientRows& rows) {
  rows.emplace_back(fields.size());
}

void add_recipient_field(std::vector<std::string>& fields, RecipientRows& rows) {
  fields.emplace_back();
  for (std::vector<std::string>& row : rows) row.emplace_back();
}

float recipient_page_width(std::size_t count, float spacing) {
  // With 3 fields and spacing 8 this is 16 + 3 * 154 + 18 = 496. One field gives 188, raised to
  // 340; five give 804, cut to 720.
  const float width = 2 * spacing + static_cast<float>(count) * (138 + 2 * spacing) + 18;
  return std::clamp(width, 340.0F, 720.0F);
}

std::optional<base::Json> insert_merge_field_params(std::string_view field) {
  std::string name = trimmed(field);
  if (name.empty()) return std::nullopt;
  return base::Json{{"field", std::move(name)}};
}

std::optional<base::Json> find_recipient_params(std::string_view text) {
  std::string find = trimmed(text);
  if (find.empty()) return std::nullopt;
  return base::Json{{"text", std::move(find)}};
}

std::optional<base::Json> merge_rule_params(std::string_view rule, std::string_view field, std::string_view value,
                                            std::string_view then, std::string_view els) {
  std::string name = trimmed(field);
  if (name.empty()) return std::nullopt;
  // Only the field name is trimmed; the value and the two result texts go out as typed, because
  // spaces in them can matter.
  base::Json params{{"rule", std::string(rule)}, {"field", std::move(name)}, {"value", std::string(value)}};
  if (rule == "IF") {
    params["then"] = std::string(then);
    params["else"] = std::string(els);
  }
  return params;
}

std::optional<std::string_view> merge_rule_dialog(const base::Json& params) {
  const base::Json* rule = nullptr;
  if (params.is_object()) {
    if (const auto it = params.find("rule"); it != params.end() && it->is_string()) rule = &*it;
  }
  // A missing rule, a rule that is not a string and parameters that are not an object all end
  // here.
  if (rule == nullptr) return "ruleIf";
  const std::string& text = rule->get_ref<const std::string&>();
  if (base::ascii_iequals(text, "SKIPIF")) return "ruleSkipIf";
  if (text == "IF") return "ruleIf";
  return std::nullopt;
}

std::vector<std::string> string_list(const base::Json& reply, std::string_view key) {
  std::vector<std::string> out;
  if (!reply.is_object()) return out;
  const auto it = reply.find(key);
  if (it == reply.end() || !it->is_array()) return out;
  for (const base::Json& item : *it) {
    // Other elements are dropped without a trace, so positions in the result can differ from those
    // in the array.
    if (item.is_string()) out.push_back(item.get<std::string>());
  }
  return out;
}

std::uint64_t record_count(const base::Json& reply, std::string_view key) {
  if (!reply.is_object()) return 0;
  const auto it = reply.find(key);
  if (it == reply.end()) return 0;
  if (it->is_number_unsigned()) return it->get<std::uint64_t>();
  // The JSON library keeps signed and unsigned integers apart, so a signed value needs its own
  // sign check before the cast. A float such as 3.0 counts as 0.
  if (it->is_number_integer() && it->get<std::int64_t>() >= 0) return static_cast<std::uint64_t>(it->get<std::int64_t>());
  return 0;
}

std::optional<std::string> matched_column(const base::Json& address, std::string_view key) {
  if (!address.is_object()) return std::nullopt;
  const auto it = address.find(key);
  if (it == address.end() || !it->is_string()) return std::nullopt;
  // An empty string still counts as a match; only a missing or non-string member gives none.
  return it->get<std::string>();
}

}  // namespace ui::dialogs
