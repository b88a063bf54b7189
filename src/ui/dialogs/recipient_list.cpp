// The Recipient List dialog: its table edits, its parameters and its page, which builds only
// the rows in view.
#include "ui/dialogs/recipient_list.h"

#include <algorithm>
#include <numeric>
#include <optional>
#include <utility>

#include "base/ascii.h"
#include "ui/dialogs/dialogs.h"
#include "ui/i18n/i18n.h"
#include "ui/shell/app.h"
#include "ui/toolkit/palette.h"
#include "ui/toolkit/widgets_kit.h"

namespace ui::dialogs {

// The dialog works on copies, so typing changes nothing in the session until OK loads the list.
// Rows without columns count as no list.
RecipientListDialog open_recipient_list(const engine::session::MailMergeState& merge, bool fresh) {
  if (!fresh && !merge.columns.empty()) return RecipientListDialog{merge.columns, merge.rows, {}};
  RecipientListDialog list;
  list.fields = {"First Name", "Last Name", "Address", "City", "Postal Code"};
  list.rows = {std::vector<std::string>(5)};
  return list;
}

// A row may have fewer cells than there are fields, so each is checked by itself: removing field 2
// of three leaves a row of two cells as it is.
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

// emplace_back with a number builds a row of that many empty cells, so a new row has one cell for
// each field.
void add_recipient(const std::vector<std::string>& fields, RecipientRows& rows) { rows.emplace_back(fields.size()); }

// Grows every row together with the header, so a row that matched the fields in length still does.
void add_recipient_field(std::vector<std::string>& fields, RecipientRows& rows) {
  fields.emplace_back();
  for (std::vector<std::string>& row : rows) row.emplace_back();
}

// One column takes a 138 wide box and two spacings, with 18 and two more spacings once for the
// page. At spacing 8, two fields give 16 + 2 * 154 + 18 = 342; one field gives 188, raised to 340,
// and five give 804, cut to 720, beyond which the table scrolls sideways.
float recipient_page_width(std::size_t count, float spacing) {
  const float width = 2 * spacing + static_cast<float>(count) * (138 + 2 * spacing) + 18;
  return std::clamp(width, 340.0F, 720.0F);
}

// Checks run from the fields to the rows, and the first that fails gives the message. Names are
// sent trimmed; the table being edited is not changed.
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
  // Names are compared in lower case on a separate copy, so "City" and " city" clash while the
  // names sent keep their capitals. Only ASCII letters are folded.
  std::vector<std::string> folded;
  folded.reserve(names.size());
  for (const std::string& n : names) {
    std::string lower = n;
    for (char& c : lower) c = base::ascii_lower(c);
    folded.push_back(std::move(lower));
  }
  // Sorting puts equal names side by side, which is what adjacent_find needs to see them.
  std::ranges::sort(folded);
  if (std::ranges::adjacent_find(folded) != folded.end()) return base::fail(i18n::key("Field names must be different."));
  base::Json kept = base::Json::array();
  for (const std::vector<std::string>& row : rows) {
    // A row whose cells are all empty or blank is left out, so the empty starting row does no
    // harm. The cells of a kept row are sent as typed, spaces included.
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

namespace {

// The height a row is held to and the height of the scrolling area; visible_rows works out from
// both which rows to build, so the drawn rows must really have this pitch.
constexpr float kRowPitch = 24;
constexpr float kListHeight = 260;

}  // namespace

bool draw_page(App& app, toolkit::Ui& ui, RecipientListDialog& list) {
  toolkit::Context& ctx = ui.context();
  const float spacing = ctx.styles().light.spacing.item_spacing.x;
  const float page_width = recipient_page_width(list.fields.size(), spacing);
  ui.set_width(page_width);
  ui.label(i18n::tr("Type the recipients, or load them from a file."));
  // Leaves for the other command and closes this dialog; what was typed here is not loaded.
  if (ui.button(i18n::tr("Use an Existing List…"))) {
    (void)app.run_command("ui.openRecipientList", base::Json::object());
    return true;
  }
  ui.add_space(6);

  // The buttons only note what to remove. Erasing inside the loops would shift the fields and rows
  // still being drawn and invalidate the reference to the current row.
  std::optional<std::size_t> remove_field;
  std::optional<std::size_t> remove_row;
  float cell_width = 138;
  float remove_width = 18;
  ui.begin_scroll("recipients_h", page_width, 320, true);
  for (std::size_t i = 0; i < list.fields.size(); ++i) {
    if (i > 0) ui.same_line();
    ui.describe_next(i18n::tr("Field name"));
    (void)ui.text_field("field_name_" + std::to_string(i), list.fields[i], 138);
    // The width is taken from the box as drawn, so that the cells below line up with the field
    // names even if it differs from the 138 asked for.
    cell_width = ui.last_rect().width();
    ui.same_line();
    ui.describe_next(i18n::tr("Remove field"));
    // The button is enabled under the same rule that remove_recipient_field applies: the last
    // field can't go.
    if (ui.button("×##field" + std::to_string(i), list.fields.size() >= 2)) remove_field = i;
    remove_width = std::max(remove_width, ui.last_rect().width());
  }
  ui.separator();
  // The rows scroll down inside the table, which scrolls sideways as a whole: the inner area is
  // as wide as the widest row, each cell standing under its field name (the room of the field's
  // "×" left free beside it), the row's own "×" after the last column.
  const std::size_t columns = std::accumulate(list.rows.begin(), list.rows.end(), list.fields.size(),
                                              [](std::size_t most, const auto& row) { return std::max(most, row.size()); });
  // Box, "×" and the two spacings around the "×": with 138, 18 and spacing 8 the pitch is 172, and
  // five columns need 5 * 172 + 18 + 24 = 902 of inner width.
  const float column_pitch = cell_width + remove_width + 2 * spacing;
  constexpr float kScrollBarRoom = 24;
  ui.begin_scroll("recipients_v", static_cast<float>(columns) * column_pitch + remove_width + kScrollBarRoom, kListHeight,
                  false, true);
  // Only the rows in view are built; the space of the others is kept, so the scroll bar and
  // the offset stay as they would be with every row there.
  const float gap = ctx.styles().light.spacing.item_spacing.y;
  const float stride = kRowPitch + gap;
  const widgets::RowRange shown = widgets::visible_rows(ui.scroll_offset(), kListHeight, stride, list.rows.size());
  // One blank stands in for all the rows above. The layout adds its own gap after it, so one gap
  // is taken off: with a gap of 6 the stride is 30, and ten hidden rows take 294 + 6 = 300, just
  // where row 10 starts.
  if (shown.first > 0) (void)ui.allocate(1, static_cast<float>(shown.first) * stride - gap);
  for (std::size_t r = shown.first; r < shown.last; ++r) {
    std::vector<std::string>& row = list.rows[r];
    for (std::size_t c = 0; c < row.size(); ++c) {
      if (c > 0) ui.same_line();
      (void)ui.text_field("cell_" + std::to_string(r) + "_" + std::to_string(c), row[c], cell_width);
      ui.same_line();
      (void)ui.allocate(remove_width, 1);
    }
    // A row without cells has nothing to stand beside, so its "×" starts the line.
    if (!row.empty()) ui.same_line();
    ui.describe_next(i18n::tr("Remove recipient"));
    if (ui.button("×##row" + std::to_string(r))) remove_row = r;
    ui.same_line();
    (void)ui.allocate(0, kRowPitch);  // every row is one pitch high
  }
  // The same blank for the rows below; without it the scroll range would shrink to the rows built
  // so far.
  if (shown.last < list.rows.size()) {
    (void)ui.allocate(1, static_cast<float>(list.rows.size() - shown.last) * stride - gap);
  }
  ui.end_scroll();
  ui.end_scroll();
  // Both scroll areas are closed by now, so the table can change; the next frame draws the result.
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
    // recipient_list_params returns English source text, so it is translated here, while the
    // message from load_recipients below is shown as it comes.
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

}  // namespace ui::dialogs
