// The Create New Style, Modify Style and Manage Styles dialogs: the Modify Style prefill, the
// parameters OK sends, the Manage Styles list rules and the three pages.
#include "ui/dialogs/styles.h"

#include <cmath>
#include <cstdio>

#include "doc/styles.h"
#include "engine/cmd/format/para.h"
#include "engine/cmd/format/para_handlers.h"
#include "ui/dialogs/dialog.h"
#include "ui/dialogs/dialogs.h"
#include "ui/i18n/i18n.h"
#include "ui/ribbon/galleries.h"
#include "ui/shell/app.h"
#include "ui/toolkit/ui_memory.h"
#include "ui/toolkit/widgets_kit.h"

namespace ui::dialogs {

namespace {

using base::Json;

// JSON has no form for infinity or NaN, so such a value is sent as null.
Json finite_or_null(float value) { return std::isfinite(value) ? base::json_f32(value) : Json(nullptr); }

}  // namespace

// Fills the dialog with resolved values, so what a style inherits shows up as well as what it sets
// itself. The character and the paragraph formatting are resolved separately, each as if text used
// this style and had no formatting of its own.
std::optional<ModifyStyleDialog> modify_style_state(const engine::session::Session& session, std::string_view id,
                                                    bool back_to_manage) {
  const doc::StyleSheet& sheet = session.doc.styles;
  const doc::Style* style = sheet.get(id);
  if (style == nullptr) return std::nullopt;
  doc::CharProps direct;
  std::optional<std::string_view> para_style;
  // A paragraph style goes in as the paragraph's style and a character style as the run's own. Any
  // other kind goes in as neither, so the character values are then resolved without it.
  if (style->kind == doc::StyleKind::Paragraph) para_style = style->id;
  if (style->kind == doc::StyleKind::Character) direct.style = style->id;
  const doc::EffectiveCharFormat chr = sheet.resolve_char(para_style, nullptr, direct);
  doc::ParaProps para_direct;
  para_direct.style = style->id;
  const doc::EffectiveParaFormat para = sheet.resolve_para(para_direct);
  ModifyStyleDialog dialog;
  dialog.id = style->id;
  dialog.name = style->name;
  dialog.font = chr.font;
  dialog.size = chr.size;
  dialog.bold = chr.bold;
  dialog.italic = chr.italic;
  // A colour without an RGB value is shown as the word "auto".
  dialog.color = chr.color.rgb ? engine::cmd::para::hex_rgb(*chr.color.rgb) : std::string("auto");
  dialog.before = para.spaceBefore;
  dialog.after = para.spaceAfter;
  dialog.back_to_manage = back_to_manage;
  return dialog;
}

Json new_style_params(const NewStyleDialog& dialog) {
  return Json{{"name", dialog.name}, {"basedOn", dialog.based_on}};
}

Json modify_style_params(const ModifyStyleDialog& dialog) {
  Json chr{{"font", dialog.font}, {"size", finite_or_null(dialog.size)}, {"bold", dialog.bold}, {"italic", dialog.italic}};
  // The colour is sent only when the field parses as a hex colour: "FF8000" becomes {"Rgb": [255,
  // 128, 0]}. With "auto" or half-typed text the key is left out altogether.
  if (const std::optional<doc::Rgb> rgb = doc::parse_hex_color(dialog.color)) {
    chr["color"] = Json{{"Rgb", Json::array({rgb->r, rgb->g, rgb->b})}};
  }
  // "style" says which style is meant and stays the identifier it was opened with, so the name can
  // be edited freely.
  return Json{{"style", dialog.id},
              {"name", dialog.name},
              {"chr", std::move(chr)},
              {"para", Json{{"spaceBefore", finite_or_null(dialog.before)}, {"spaceAfter", finite_or_null(dialog.after)}}}};
}

std::string created_style_id(const Json& reply) { return json_string(reply, "id").value_or(std::string()); }

ManageStylesDialog open_manage_styles(engine::session::Session& session) {
  ManageStylesDialog dialog;
  const auto state = session.execute("format.state", Json::object());
  // If the command fails or names no style, the selection stays empty and repair_selection picks
  // the first entry when the page is drawn.
  if (state) dialog.selected = json_string(*state, "style").value_or(std::string());
  return dialog;
}

// Looks for the selected entry, falls back to the first one and then looks again. The pointer
// returned leads into `list`, so it is valid only as long as that list is.
const Json* repair_selection(const Json& list, std::string& selected) {
  if (!list.is_array()) {
    selected.clear();
    return nullptr;
  }
  for (const Json& entry : list) {
    if (json_string(entry, "id") == selected) return &entry;
  }
  selected = list.empty() ? std::string() : json_string(list.front(), "id").value_or(std::string());
  // The second search also settles the case of a first entry without "id": `selected` is then
  // empty, an entry lacking an identifier doesn't compare equal to it, and the result is null.
  for (const Json& entry : list) {
    if (json_string(entry, "id") == selected) return &entry;
  }
  return nullptr;
}

std::string style_row_text(const Json& entry) {
  const std::string type = json_string(entry, "type").value_or(std::string());
  // An unknown or absent type gets the paragraph marker, just as style_summary calls it a
  // paragraph style.
  const char* marker = type == "table" ? "⊞" : type == "linked" ? "¶a" : type == "character" ? "a" : "¶";
  return std::string(marker) + "  " + json_string(entry, "name").value_or(std::string());
}

std::string one_decimal(double value) {
  if (!std::isfinite(value)) return "0";
  // Rounding before printing settles the ties: 10.25 becomes 102.5, then 103, then 10.3, where
  // "%.1f" alone could round the tie to the even digit and print 10.2.
  const double rounded = std::round(value * 10) / 10;  // std::round goes half away from zero
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.1f", rounded);
  std::string text = buffer;
  if (text.ends_with(".0")) text.resize(text.size() - 2);
  // A small negative value rounds to negative zero: -0.04 prints as "-0.0", is cut to "-0" and
  // ends up here as "0".
  if (text == "-0") text = "0";
  return text;
}

// Gathers the pieces in a fixed order and joins them at the end, so an absent value leaves no
// stray comma. A paragraph entry with font Arial, size 11, bold and base Normal gives,
// untranslated, "Paragraph style, Font: Arial, 11 pt, Bold, Based on: Normal".
std::string style_summary(const Json& entry) {
  std::vector<std::string> pieces;
  const std::string type = json_string(entry, "type").value_or(std::string());
  pieces.push_back(i18n::tr(type == "table"       ? "Table style"
                            : type == "linked"    ? "Linked style (paragraph and character)"
                            : type == "character" ? "Character style"
                                                  : "Paragraph style"));
  if (json_flag(entry, "builtIn").value_or(false)) pieces.push_back(i18n::tr("Built-in style"));
  // Stands in when the entry has no "format" object, so the lookups below find nothing and need no
  // null checks. It is static so that the reference to it stays valid.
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

NewStyleDialog new_style_from_entry(const Json& entry) {
  // The base is filled in with the entry's name, not its identifier. The final true makes both OK
  // and Cancel lead back to Manage Styles.
  return NewStyleDialog{"Style1", json_string(entry, "name").value_or(std::string()), true};
}

}  // namespace ui::dialogs

namespace ui {

std::optional<Dialog> Dialog::modify_style_for(App& app, std::string_view style_id) {
  // The false means that this dialog was not reached from Manage Styles, so closing it doesn't
  // lead there.
  std::optional<ModifyStyleDialog> state = dialogs::modify_style_state(app.session, style_id, false);
  if (!state) return std::nullopt;
  return Dialog{std::move(*state)};
}

namespace dialogs {

namespace {

constexpr std::string_view kShownMemory = "manage_styles_shown";

// Hands back to Manage Styles with `selected` when the dialog came from there.
void hand_back(App& app, bool back_to_manage, std::string selected) {
  // Manage Styles is built anew here, so it comes back in the recommended order even if the
  // alphabetical one was chosen before.
  if (back_to_manage) app.dialog = Dialog{ManageStylesDialog{false, std::move(selected)}};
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
  // Stays empty after Cancel or a failed command, and Manage Styles then selects its first entry.
  // After a success it carries the new style's identifier, so the new style is the one selected.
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
  // The page can't change the identifier, so the style is found again in the list even after a new
  // name was given, and after Cancel as well.
  hand_back(app, dialog.back_to_manage, dialog.id);
  return true;
}

// Asks for the list and repairs the selection on every frame before drawing, so a style deleted by
// a command here or elsewhere drops out by itself. The page ends in one of two ways: Close, or a
// handover that puts another dialog into app.dialog. Both remove the memory entry and return true.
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
  // The list for this frame has already been fetched, so a new order shows from the next frame on.
  if (ui.combo("manage_styles_sort", order, orders, 160)) dialog.alphabetical = order == 1;

  bool handed_over = false;
  ui.begin_scroll("manage_styles_list", 380, 200);
  if (list.is_array()) {
    for (const base::Json& row : list) {
      const std::string id = json_string(row, "id").value_or(std::string());
      // Taken before the click is handled, so a row just clicked is drawn as selected from the
      // next frame on.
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
    // Has to be read before anything else is drawn, while the last rectangle is still that of the
    // list. The press must lie inside it, so a double click on the sort box or a button below
    // opens nothing.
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
  // Leaves at once, because app.dialog already holds Modify Style and the details below belong to
  // the page it replaced.
  if (handed_over) {
    ctx.memory().remove<std::string>(shown_id);
    return true;
  }

  // Without a selected entry, as with an empty list, the copy is null and only the closing row is
  // drawn below the list.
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
      // The box starts from the list's value on every frame, so the command's effect, not the
      // click, decides what the next frame shows. The "Hide from style lists" box works the same
      // way.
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
    // A missing flag counts as built-in here, so Delete stays disabled unless the entry says
    // plainly that the style is not.
    const bool built_in = json_flag(selected_entry, "builtIn").value_or(true);
    if (ui.button(i18n::tr("Delete"), !built_in)) {
      (void)app.run_command("styles.delete", base::Json{{"style", dialog.selected}});
      // The empty selection makes repair_selection choose the first entry on the next frame.
      dialog.selected.clear();
    }
    if (built_in) {
      // The explanation is tied to the Delete button's rectangle, so this has to follow the button
      // directly, before last_rect moves on.
      widgets::hover_text(ctx, widgets::interact(ctx, ui.last_rect(), toolkit::memory_id("manage_styles_delete")),
                          {i18n::tr("Built-in styles can't be deleted.")});
    }
  }
  // After a handover the closing row is not drawn, since the test stops at the first true value.
  if (handed_over || close_row(ui)) {
    ctx.memory().remove<std::string>(shown_id);
    return true;
  }
  return false;
}

}  // namespace dialogs

}  // namespace ui
