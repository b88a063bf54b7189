// The Manage Styles dialog: the style list's rules (selection repair, row text, the one-line
// summary) and its page, which hands over to Create New Style or Modify Style.
#include "ui/dialogs/manage_styles.h"

#include <cmath>
#include <cstdio>

#include "commands/format/para.h"
#include "ui/dialogs/dialog.h"
#include "ui/dialogs/dialogs.h"
#include "ui/dialogs/modify_style.h"
#include "ui/dialogs/new_style.h"
#include "ui/i18n/i18n.h"
#include "ui/ribbon/galleries.h"
#include "ui/shell/app.h"
#include "ui/toolkit/ui_memory.h"
#include "ui/toolkit/widgets_kit.h"

namespace ui::dialogs {

namespace {

using base::Json;

constexpr std::string_view kShownMemory = "manage_styles_shown";

}  // namespace

ManageStylesDialog open_manage_styles(engine::session::Session& session) {
  ManageStylesDialog dialog;
  const auto state = session.execute("format.state", Json::object());
  if (state) dialog.selected = json_string(*state, "style").value_or(std::string());
  return dialog;
}

const Json* repair_selection(const Json& list, std::string& selected) {
  if (!list.is_array()) {
    selected.clear();
    return nullptr;
  }
  for (const Json& entry : list) {
    if (json_string(entry, "id") == selected) return &entry;
  }
  selected = list.empty() ? std::string() : json_string(list.front(), "id").value_or(std::string());
  for (const Json& entry : list) {
    if (json_string(entry, "id") == selected) return &entry;
  }
  return nullptr;
}

std::string style_row_text(const Json& entry) {
  const std::string type = json_string(entry, "type").value_or(std::string());
  const char* marker = type == "table" ? "⊞" : type == "linked" ? "¶a" : type == "character" ? "a" : "¶";
  return std::string(marker) + "  " + json_string(entry, "name").value_or(std::string());
}

std::string one_decimal(double value) {
  if (!std::isfinite(value)) return "0";
  const double rounded = std::round(value * 10) / 10;  // std::round goes half away from zero
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.1f", rounded);
  std::string text = buffer;
  if (text.ends_with(".0")) text.resize(text.size() - 2);
  if (text == "-0") text = "0";
  return text;
}

std::string style_summary(const Json& entry) {
  std::vector<std::string> pieces;
  const std::string type = json_string(entry, "type").value_or(std::string());
  pieces.push_back(i18n::tr(type == "table"       ? "Table style"
                            : type == "linked"    ? "Linked style (paragraph and character)"
                            : type == "character" ? "Character style"
                                                  : "Paragraph style"));
  if (json_flag(entry, "builtIn").value_or(false)) pieces.push_back(i18n::tr("Built-in style"));
  static const Json kNoFormat = Json::object();
  const Json* found = json_member(entry, "format");
  const Json& format = found != nullptr && found->is_object() ? *found : kNoFormat;
  if (const auto font = json_string(format, "font")) pieces.push_back(i18n::fill(i18n::tr("Font: {font}"), {{"font", *font}}));
  if (const auto size = json_number(format, "size")) {
    pieces.push_back(i18n::fill(i18n::tr("{size} pt"), {{"size", one_decimal(*size)}}));
  }
  if (json_flag(format, "bold").value_or(false)) pieces.push_back(i18n::tr("Bold"));
  if (json_flag(format, "italic").value_or(false)) pieces.push_back(i18n::tr("Italic"));
  if (const auto color = json_string(format, "color")) {
    pieces.push_back(i18n::fill(i18n::tr("Color: {color}"), {{"color", "#" + *color}}));
  }
  const auto before = json_number(format, "spaceBefore");
  const auto after = json_number(format, "spaceAfter");
  if (before) pieces.push_back(i18n::fill(i18n::tr("Space before: {pt} pt"), {{"pt", one_decimal(*before)}}));
  if (after) pieces.push_back(i18n::fill(i18n::tr("Space after: {pt} pt"), {{"pt", one_decimal(*after)}}));
  if (const auto base = json_string(entry, "basedOn")) {
    pieces.push_back(i18n::fill(i18n::tr("Based on: {style}"), {{"style", *base}}));
  }
  std::string out;
  for (const std::string& piece : pieces) {
    if (!out.empty()) out += ", ";
    out += piece;
  }
  return out;
}


void hand_back(App& app, bool back_to_manage, std::string selected) {
  if (back_to_manage) app.dialog = Dialog{ManageStylesDialog{false, std::move(selected)}};
}

bool draw_page(App& app, toolkit::Ui& ui, ManageStylesDialog& dialog) {
  toolkit::Context& ctx = ui.context();
  const std::uint64_t shown_id = toolkit::memory_id(kShownMemory);
  const base::Json list = commands::para::managed_styles(app.session, dialog.alphabetical);
  const base::Json* entry = repair_selection(list, dialog.selected);
  // A copy: the list is asked again after a command below changes the document.
  const base::Json selected_entry = entry != nullptr ? *entry : base::Json(nullptr);

  ui.label(i18n::tr("Sort order:"));
  ui.same_line();
  const std::vector<std::string> orders{i18n::tr("As Recommended"), i18n::tr("Alphabetical")};
  std::size_t order = dialog.alphabetical ? 1 : 0;
  if (ui.combo("manage_styles_sort", order, orders, 160)) dialog.alphabetical = order == 1;

  bool handed_over = false;
  ui.begin_scroll("manage_styles_list", 380, 200);
  if (list.is_array()) {
    for (const base::Json& row : list) {
      const std::string id = json_string(row, "id").value_or(std::string());
      const bool is_selected = !dialog.selected.empty() && id == dialog.selected;
      if (ui.selectable(style_row_text(row), is_selected, 380)) {
        dialog.selected = id;
        ctx.memory().set(shown_id, id);
      }
      if (is_selected && ctx.memory().get<std::string>(shown_id) != id) ctx.memory().set(shown_id, id);
    }
  }
  ui.end_scroll();
  // A double click on the selected row opens Modify Style for it, whatever its type.
  const bool double_clicked = std::ranges::any_of(ctx.input().events, [](const toolkit::Event& e) {
    const auto* button = std::get_if<toolkit::event::PointerButton>(&e);
    return button != nullptr && button->pressed && button->clicks >= 2;
  });
  if (double_clicked && !dialog.selected.empty()) {
    const toolkit::Rect list_area = ui.last_rect();
    const auto* press = [&]() -> const toolkit::event::PointerButton* {
      for (const toolkit::Event& e : ctx.input().events) {
        const auto* b = std::get_if<toolkit::event::PointerButton>(&e);
        if (b != nullptr && b->pressed && b->clicks >= 2) return b;
      }
      return nullptr;
    }();
    if (press != nullptr && widgets::contains(list_area, press->pos)) {
      if (auto modify = modify_style_state(app.session, dialog.selected, true)) {
        app.dialog = Dialog{std::move(*modify)};
        handed_over = true;
      }
    }
  }
  if (handed_over) {
    ctx.memory().remove<std::string>(shown_id);
    return true;
  }

  if (selected_entry.is_object()) {
    const std::string type = json_string(selected_entry, "type").value_or(std::string());
    ui.add_space(6);
    const float height = type == "table" ? 64 : 40;
    const toolkit::Rect area = ui.allocate(388, height);
    previews::style_dialog_preview(app, ctx, area, dialog.selected, type, 388, height);
    ui.add_space(4);
    ui.wrapped_label(style_summary(selected_entry));
    ui.add_space(6);
    if (type != "table") {
      bool gallery = json_flag(selected_entry, "inGallery").value_or(false);
      if (ui.checkbox(i18n::tr("Show in the Styles gallery"), gallery)) {
        (void)app.run_command("styles.setVisibility", base::Json{{"style", dialog.selected}, {"gallery", gallery}});
      }
    }
    bool hidden = json_flag(selected_entry, "hidden").value_or(false);
    if (ui.checkbox(i18n::tr("Hide from style lists"), hidden)) {
      (void)app.run_command("styles.setVisibility", base::Json{{"style", dialog.selected}, {"hidden", hidden}});
    }
    ui.add_space(4);
    if (ui.button(i18n::tr("Modify…"), type != "table")) {
      if (auto modify = modify_style_state(app.session, dialog.selected, true)) {
        app.dialog = Dialog{std::move(*modify)};
        handed_over = true;
      }
    }
    ui.same_line();
    if (ui.button(i18n::tr("New Style…"))) {
      app.dialog = Dialog{new_style_from_entry(selected_entry)};
      handed_over = true;
    }
    ui.same_line();
    const bool built_in = json_flag(selected_entry, "builtIn").value_or(true);
    if (ui.button(i18n::tr("Delete"), !built_in)) {
      (void)app.run_command("styles.delete", base::Json{{"style", dialog.selected}});
      dialog.selected.clear();
    }
    if (built_in) {
      widgets::hover_text(ctx, widgets::interact(ctx, ui.last_rect(), toolkit::memory_id("manage_styles_delete")),
                          {i18n::tr("Built-in styles can't be deleted.")});
    }
  }
  if (handed_over || close_row(ui)) {
    ctx.memory().remove<std::string>(shown_id);
    return true;
  }
  return false;
}

}  // namespace ui::dialogs
