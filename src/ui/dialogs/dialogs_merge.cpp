#include "ui/dialogs/dialogs_merge.h"

#include <algorithm>

#include "base/ascii.h"

namespace ui::dialogs {

void remove_recipient_field(std::vector<std::string>& fields, RecipientRows& rows, std::size_t field) {
  if (fields.size() < 2 || field >= fields.size()) return;
  fields.erase(fields.begin() + static_cast<std::ptrdiff_t>(field));
  for (std::vector<std::string>& row : rows) {
    if (field < row.size()) row.erase(row.begin() + static_cast<std::ptrdiff_t>(field));
  }
}

void remove_recipient(RecipientRows& rows, std::size_t row) {
  if (row < rows.size()) rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(row));
}

void add_recipient(const std::vector<std::string>& fields, RecipientRows& rows) { rows.emplace_back(fields.size()); }

void add_recipient_field(std::vector<std::string>& fields, RecipientRows& rows) {
  fields.emplace_back();
  for (std::vector<std::string>& row : rows) row.emplace_back();
}

float recipient_page_width(std::size_t count, float spacing) {
  const float width = 2 * spacing + static_cast<float>(count) * (138 + 2 * spacing) + 18;
  return std::clamp(width, 340.0F, 720.0F);
}

std::optional<base::Json> insert_merge_field_params(std::string_view field) {
  std::string name = std::string(base::trim_ascii_space(field));
  if (name.empty()) return std::nullopt;
  return base::Json{{"field", std::move(name)}};
}

std::optional<base::Json> find_recipient_params(std::string_view text) {
  std::string find = std::string(base::trim_ascii_space(text));
  if (find.empty()) return std::nullopt;
  return base::Json{{"text", std::move(find)}};
}

std::optional<std::string> matched_column(const base::Json& address, std::string_view key) {
  if (!address.is_object()) return std::nullopt;
  const auto it = address.find(key);
  if (it == address.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

}  // namespace ui::dialogs
