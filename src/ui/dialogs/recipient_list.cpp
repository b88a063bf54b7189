// The mail-merge dialogs: the Recipient List's table edits, the parameters of Insert Merge
// Field and Find Recipient, and the pages of all six.
#include "ui/dialogs/recipient_list.h"

#include <algorithm>

#include "base/ascii.h"
#include "ui/dialogs/dialog.h"
#include "ui/dialogs/dialogs.h"
#include "ui/i18n/i18n.h"
#include "ui/shell/app.h"
#include "ui/toolkit/palette.h"
#include "ui/toolkit/widgets_kit.h"

namespace ui::dialogs {

namespace {

std::vector<std::string> string_elements(const base::Json& reply, std::string_view key) {
  std::vector<std::string> out;
  if (!reply.is_object()) return out;
  const auto it = reply.find(key);
  if (it == reply.end() || !it->is_array()) return out;
  for (const base::Json& item : *it) {
    if (item.is_string()) out.push_back(item.get<std::string>());
  }
  return out;
}

}  // namespace

RecipientListDialog open_recipient_list(const engine::session::MailMergeState& merge, bool fresh) {
  if (!fresh && !merge.columns.empty()) return RecipientListDialog{merge.columns, merge.rows, {}};
  RecipientListDialog list;
  list.fields = {"First Name", "Last Name", "Address", "City", "Postal Code"};
  list.rows = {std::vector<std::string>(5)};
  return list;
}

InsertMergeFieldDialog open_insert_merge_field(const engine::session::MailMergeState& merge) {
  InsertMergeFieldDialog state{merge.columns, {}};
  if (!state.fields.empty()) state.field = state.fields.front();
  return state;
}

MergeRuleDialog open_merge_rule(const engine::session::MailMergeState& merge, std::string rule) {
  MergeRuleDialog state;
  state.rule = std::move(rule);
  state.fields = merge.columns;
  if (!state.fields.empty()) state.field = state.fields.front();
  return state;
}

MatchFieldsDialog open_match_fields(const base::Json& reply) {
  MatchFieldsDialog match;
  match.fields = string_elements(reply, "fields");
  match.address = reply.is_object() && reply.contains("address") ? reply["address"] : base::Json(nullptr);
  return match;
}

CheckErrorsDialog open_check_errors(const base::Json& reply) {
  CheckErrorsDialog check;
  check.unknown = string_elements(reply, "unknownFields");
  if (const std::optional<std::uint64_t> records = json_count(reply, "records")) {
    check.records = static_cast<std::size_t>(*records);
  }
  return check;
}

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

namespace {

constexpr float kCellHeight = 18;
constexpr float kRowPitch = 24;
constexpr float kListHeight = 260;

}  // namespace

bool draw_page(App& app, toolkit::Ui& ui, RecipientListDialog& list) {
  toolkit::Context& ctx = ui.context();
  const float spacing = ctx.styles().light.spacing.item_spacing.x;
  ui.set_width(recipient_page_width(list.fields.size(), spacing));
  ui.label(i18n::tr("Type the recipients, or load them from a file."));
  if (ui.button(i18n::tr("Use an Existing List…"))) {
    (void)app.run_command("ui.openRecipientList", base::Json::object());
    return true;
  }
  ui.add_space(6);

  std::optional<std::size_t> remove_field;
  std::optional<std::size_t> remove_row;
  float cell_width = 138;
  ui.begin_scroll("recipients_h", 720, 320);
  for (std::size_t i = 0; i < list.fields.size(); ++i) {
    if (i > 0) ui.same_line();
    ui.describe_next(i18n::tr("Field name"));
    (void)ui.text_field("field_name_" + std::to_string(i), list.fields[i], 138);
    cell_width = ui.last_rect().width();
    ui.same_line();
    ui.describe_next(i18n::tr("Remove field"));
    if (ui.button("×##field" + std::to_string(i), list.fields.size() >= 2)) remove_field = i;
  }
  ui.separator();
  ui.begin_scroll("recipients_v", 720, kListHeight);
  // Only the rows in view are built; the space of the others is kept, so the scroll bar and
  // the offset stay as they would be with every row there.
  const float gap = ctx.styles().light.spacing.item_spacing.y;
  const float stride = kRowPitch + gap;
  const widgets::RowRange shown = widgets::visible_rows(ui.scroll_offset(), kListHeight, stride, list.rows.size());
  if (shown.first > 0) (void)ui.allocate(1, static_cast<float>(shown.first) * stride - gap);
  for (std::size_t r = shown.first; r < shown.last; ++r) {
    std::vector<std::string>& row = list.rows[r];
    for (std::size_t c = 0; c < row.size(); ++c) {
      if (c > 0) ui.same_line();
      (void)ui.text_field("cell_" + std::to_string(r) + "_" + std::to_string(c), row[c], cell_width);
    }
    if (!row.empty()) ui.same_line();
    ui.describe_next(i18n::tr("Remove recipient"));
    if (ui.button("×##row" + std::to_string(r))) remove_row = r;
    ui.same_line();
    (void)ui.allocate(0, kRowPitch);  // every row is one pitch high
  }
  if (shown.last < list.rows.size()) {
    (void)ui.allocate(1, static_cast<float>(list.rows.size() - shown.last) * stride - gap);
  }
  ui.end_scroll();
  ui.end_scroll();
  if (remove_field) remove_recipient_field(list.fields, list.rows, *remove_field);
  if (remove_row) remove_recipient(list.rows, *remove_row);

  if (ui.button(i18n::tr("New Entry"))) add_recipient(list.fields, list.rows);
  ui.same_line();
  if (ui.button(i18n::tr("Add Field"))) add_recipient_field(list.fields, list.rows);
  if (!list.message.empty()) ui.label(list.message, 0, toolkit::FontFamily::Proportional, false, theme::interface_palette(ctx).red);

  const Confirmation answer = ok_cancel_buttons(ui, i18n::tr("OK"));
  if (!answer.ok) return answer.cancel;
  base::Result<base::Json> params = recipient_list_params(list.fields, list.rows);
  if (!params) {
    list.message = i18n::tr(params.error().text);
    return false;
  }
  const UiResult loaded = app.load_recipients(std::move(*params));
  if (!loaded) {
    list.message = loaded.error().text;
    return false;
  }
  return true;
}

bool draw_page(App& app, toolkit::Ui& ui, InsertMergeFieldDialog& dialog) {
  if (!dialog.fields.empty()) {
    ui.label(i18n::tr("Fields:"));
    ui.begin_scroll("merge_fields", ui.available_width(), 220);
    for (const std::string& field : dialog.fields) {
      if (ui.selectable(field, field == dialog.field)) dialog.field = field;
    }
    ui.end_scroll();
  } else {
    ui.label(i18n::tr("Select recipients first to choose from their fields."), 10.5F);
  }
  ui.label(i18n::tr("Field:"));
  ui.same_line();
  (void)ui.text_field("merge_field", dialog.field);
  const Confirmation answer = ok_cancel_buttons(ui, i18n::tr("Insert"));
  if (answer.ok) {
    const std::optional<base::Json> params = insert_merge_field_params(dialog.field);
    if (!params) return false;
    (void)app.run_command("mailings.insertField", *params);
    return true;
  }
  return answer.cancel;
}

bool draw_page(App& app, toolkit::Ui& ui, FindRecipientDialog& dialog) {
  ui.label(i18n::tr("Find:"));
  ui.same_line();
  (void)ui.text_field("find_recipient", dialog.text);
  if (!dialog.message.empty()) ui.label(dialog.message, 10.5F);
  const Confirmation answer = ok_cancel_buttons(ui, i18n::tr("Find"));
  if (answer.ok) {
    const std::optional<base::Json> params = find_recipient_params(dialog.text);
    if (!params) return false;
    const UiResult found = app.run_command("mailings.findRecipient", *params);
    if (found) return true;
    dialog.message = found.error().text;
    return false;
  }
  return answer.cancel;
}

bool draw_page(App& app, toolkit::Ui& ui, MergeRuleDialog& dialog) {
  const bool skip = dialog.rule == "SKIPIF";
  ui.wrapped_label(i18n::tr(skip ? "Leave a recipient out of the merge when a field has this value."
                                 : "Insert one text or another, depending on a field's value."));
  ui.add_space(4);
  ui.begin_grid("merge_rule", 2, toolkit::Point{10, 6});
  ui.label(i18n::tr("Field:"));
  if (!dialog.fields.empty()) {
    std::size_t index = dialog.fields.size();
    for (std::size_t i = 0; i < dialog.fields.size(); ++i) {
      if (dialog.fields[i] == dialog.field) index = i;
    }
    if (ui.combo("merge_rule_field", index, dialog.fields, 200) && index < dialog.fields.size()) {
      dialog.field = dialog.fields[index];
    }
  } else {
    (void)ui.text_field("merge_rule_field", dialog.field);
  }
  ui.end_grid_row();
  ui.label(i18n::tr("Equals:"));
  (void)ui.text_field("merge_rule_value", dialog.value);
  ui.end_grid_row();
  if (!skip) {
    ui.label(i18n::tr("Then insert:"));
    (void)ui.text_field("merge_rule_then", dialog.then);
    ui.end_grid_row();
    ui.label(i18n::tr("Otherwise insert:"));
    (void)ui.text_field("merge_rule_else", dialog.els);
    ui.end_grid_row();
  }
  ui.end_grid();
  const Confirmation answer = ok_cancel_buttons(ui, i18n::tr("OK"));
  if (answer.ok) {
    const std::optional<base::Json> params =
        merge_rule_params(dialog);
    if (!params) return false;
    (void)app.run_command("mailings.rules", *params);
    return true;
  }
  return answer.cancel;
}

bool draw_page(App&, toolkit::Ui& ui, MatchFieldsDialog& dialog) {
  if (dialog.fields.empty()) {
    ui.label(i18n::tr("Select recipients first to match their fields."), 10.5F);
  } else {
    ui.wrapped_label(i18n::tr("The recipient-list field that fills each part of an address block and greeting line."));
    ui.add_space(4);
    ui.begin_grid("match_fields", 2, toolkit::Point{24, 6});
    for (const AddressPart& part : kAddressParts) {
      ui.label(i18n::tr(part.label));
      if (const std::optional<std::string> column = matched_column(dialog.address, part.key)) {
        ui.label(*column);
      } else {
        ui.label(i18n::tr("(not matched)"), 0, toolkit::FontFamily::Proportional, true);
      }
      ui.end_grid_row();
    }
    ui.end_grid();
  }
  const Confirmation answer = ok_cancel_buttons(ui, i18n::tr("Close"));
  return answer.ok || answer.cancel;
}

bool draw_page(App&, toolkit::Ui& ui, CheckErrorsDialog& dialog) {
  if (!dialog.unknown.empty()) {
    ui.label(i18n::tr("These merge fields aren't in the recipient list:"));
    ui.begin_scroll("check_errors", ui.available_width(), 200);
    const toolkit::Color error = theme::interface_palette(ui.context()).red;
    for (const std::string& name : dialog.unknown) ui.label("• " + name, 0, toolkit::FontFamily::Proportional, false, error);
    ui.end_scroll();
  } else {
    ui.label(i18n::tr("No errors found: every merge field is in the recipient list."));
  }
  ui.add_space(4);
  ui.label(i18n::fill(i18n::tr("Recipients: {count}"), {{"count", std::to_string(dialog.records)}}), 0,
           toolkit::FontFamily::Proportional, true);
  const Confirmation answer = ok_cancel_buttons(ui, i18n::tr("Close"));
  return answer.ok || answer.cancel;
}

std::optional<base::Json> merge_rule_params(const MergeRuleDialog& dialog) {
  const std::string field(trimmed(dialog.field));
  if (field.empty()) return std::nullopt;
  if (dialog.rule == "SKIPIF") return base::Json{{"rule", "SKIPIF"}, {"field", field}, {"value", dialog.value}};
  return base::Json{{"rule", "IF"}, {"field", field}, {"value", dialog.value}, {"then", dialog.then}, {"else", dialog.els}};
}

base::Result<base::Json> recipient_list_params(const std::vector<std::string>& fields,
                                               const std::vector<std::vector<std::string>>& rows) {
  const auto trim = [](std::string_view text) { return std::string(trimmed(text)); };
  std::vector<std::string> names;
  names.reserve(fields.size());
  for (const std::string& field : fields) names.push_back(trim(field));
  if (names.empty()) return base::fail(i18n::key("Add at least one field."));
  if (std::ranges::any_of(names, [](const std::string& n) { return n.empty(); })) {
    return base::fail(i18n::key("Every field needs a name."));
  }
  std::vector<std::string> folded;
  folded.reserve(names.size());
  for (const std::string& n : names) {
    std::string lower = n;
    for (char& c : lower) c = base::ascii_lower(c);
    folded.push_back(std::move(lower));
  }
  std::ranges::sort(folded);
  if (std::ranges::adjacent_find(folded) != folded.end()) return base::fail(i18n::key("Field names must be different."));
  base::Json kept = base::Json::array();
  for (const std::vector<std::string>& row : rows) {
    if (std::ranges::none_of(row, [&](const std::string& cell) { return !trim(cell).empty(); })) continue;
    base::Json cells = base::Json::array();
    for (const std::string& cell : row) cells.push_back(cell);
    kept.push_back(std::move(cells));
  }
  if (kept.empty()) return base::fail(i18n::key("Type at least one recipient."));
  base::Json field_names = base::Json::array();
  for (std::string& n : names) field_names.push_back(std::move(n));
  return base::Json{{"fields", std::move(field_names)}, {"rows", std::move(kept)}};
}

}  // namespace ui::dialogs
