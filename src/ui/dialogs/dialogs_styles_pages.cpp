// The pages of Create New Style, Modify Style and Manage Styles, and the Modify Style opener.
#include "engine/cmd/format/para.h"
#include "ui/dialogs/dialog_pages.h"
#include "ui/dialogs/dialogs.h"
#include "ui/dialogs/dialogs_styles.h"
#include "ui/i18n/i18n.h"
#include "ui/ribbon/galleries.h"
#include "ui/shell/app.h"
#include "ui/toolkit/ui_memory.h"
#include "ui/toolkit/widgets_kit.h"

namespace ui {

std::optional<Dialog> Dialog::modify_style_for(App& app, std::string_view style_id) {
  std::optional<ModifyStyleDialog> state = dialogs::modify_style_state(app.session, style_id, false);
  if (!state) return std::nullopt;
  return Dialog{std::move(*state)};
}

namespace dialogs {

namespace {

constexpr std::string_view kShownMemory = "manage_styles_shown";

// Hands back to Manage Styles with `selected` when the dialog came from there.
void hand_back(App& app, bool back_to_manage, std::string selected) {
  if (back_to_manage) app.dialog = Dialog{ManageStylesDialog{false, std::move(selected)}};
}

std::optional<std::string> text_member(const base::Json& entry, std::string_view key) {
  if (!entry.is_object()) return std::nullopt;
  const auto it = entry.find(key);
  if (it == entry.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

bool flag(const base::Json& entry, std::string_view key, bool otherwise) {
  if (!entry.is_object()) return otherwise;
  const auto it = entry.find(key);
  return it != entry.end() && it->is_boolean() ? it->get<bool>() : otherwise;
}

}  // namespace

bool draw_page(App& app, toolkit::Ui& ui, NewStyleDialog& dialog) {
  ui.begin_grid("ns", 2, toolkit::Point{8, 4});
  ui.label(i18n::tr("Name:"));
  (void)ui.text_field("name", dialog.name);
  ui.end_grid_row();
  ui.label(i18n::tr("Style based on:"));
  (void)ui.text_field("based_on", dialog.based_on);
  ui.end_grid_row();
  ui.end_grid();
  ui.wrapped_label(i18n::tr("The new style takes the formatting of the current paragraph."), true);
  const Confirmation answer = ok_cancel_buttons(ui, i18n::tr("OK"));
  if (!answer.ok && !answer.cancel) return false;
  std::string created;
  if (answer.ok) {
    const UiResult reply = app.run_command("styles.create", new_style_params(dialog));
    if (reply) created = created_style_id(*reply);
  }
  hand_back(app, dialog.back_to_manage, std::move(created));
  return true;
}

bool draw_page(App& app, toolkit::Ui& ui, ModifyStyleDialog& dialog) {
  ui.begin_grid("ms", 2, toolkit::Point{8, 4});
  ui.label(i18n::tr("Name:"));
  (void)ui.text_field("name", dialog.name);
  ui.end_grid_row();
  ui.label(i18n::tr("Font:"));
  (void)ui.text_field("font", dialog.font);
  ui.end_grid_row();
  ui.label(i18n::tr("Size:"));
  (void)ui.drag_float("size", dialog.size, 0.5F, 1, 1638, "", 1);
  ui.end_grid_row();
  ui.label(i18n::tr("Color:"));
  (void)ui.text_field("color", dialog.color);
  ui.end_grid_row();
  ui.label(i18n::tr("Space before/after:"));
  (void)ui.drag_float("before", dialog.before, 1, 0, 1584, "", 1, 60);
  ui.same_line();
  (void)ui.drag_float("after", dialog.after, 1, 0, 1584, "", 1, 60);
  ui.end_grid_row();
  ui.end_grid();
  (void)ui.checkbox(i18n::tr("Bold"), dialog.bold);
  ui.same_line();
  (void)ui.checkbox(i18n::tr("Italic"), dialog.italic);
  const Confirmation answer = ok_cancel_buttons(ui, i18n::tr("OK"));
  if (!answer.ok && !answer.cancel) return false;
  if (answer.ok) (void)app.run_command("styles.modify", modify_style_params(dialog));
  hand_back(app, dialog.back_to_manage, dialog.id);
  return true;
}

bool draw_page(App& app, toolkit::Ui& ui, ManageStylesDialog& dialog) {
  toolkit::Context& ctx = ui.context();
  const std::uint64_t shown_id = toolkit::memory_id(kShownMemory);
  const base::Json list = engine::cmd::para::managed_styles(app.session, dialog.alphabetical);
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
      const std::string id = text_member(row, "id").value_or(std::string());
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
    const std::string type = text_member(selected_entry, "type").value_or(std::string());
    ui.add_space(6);
    const float height = type == "table" ? 64 : 40;
    const toolkit::Rect area = ui.allocate(388, height);
    previews::style_dialog_preview(app, ctx, area, dialog.selected, type, 388, height);
    ui.add_space(4);
    ui.wrapped_label(style_summary(selected_entry));
    ui.add_space(6);
    if (type != "table") {
      bool gallery = flag(selected_entry, "inGallery", false);
      if (ui.checkbox(i18n::tr("Show in the Styles gallery"), gallery)) {
        (void)app.run_command("styles.setVisibility", base::Json{{"style", dialog.selected}, {"gallery", gallery}});
      }
    }
    bool hidden = flag(selected_entry, "hidden", false);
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
    const bool built_in = flag(selected_entry, "builtIn", true);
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

}  // namespace dialogs

}  // namespace ui
