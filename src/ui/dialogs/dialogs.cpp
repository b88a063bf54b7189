#include "ui/dialogs/dialogs.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ui/shell/app.h"
#include "ui/toolkit/crystal.h"
#include "ui/dialogs/dialog.h"
#include "ui/i18n/i18n.h"
#include "ui/toolkit/widgets_kit.h"
#include "ui/toolkit/palette.h"
#include "ui/toolkit/ui_memory.h"

namespace ui::dialogs {

namespace {

// The accent when no theme choice is stored: white on this blue.
constexpr toolkit::Color kAccentFill{0x3B, 0x5B, 0xDB, 0xFF};
constexpr toolkit::Color kAccentText{0xFF, 0xFF, 0xFF, 0xFF};

// The suffixes of the display units, by unit number.
constexpr std::array<std::string_view, 5> kUnitSuffixes = {"\"", " cm", " mm", " pt", " pi"};
constexpr float kLengthMax = 22;

}  // namespace

std::optional<float> body_width(const Dialog& dialog, float screen_width) {
  if (!std::holds_alternative<SaveChangesDialog>(dialog.kind)) return kBodyWidth;
  const float width = std::clamp(screen_width - 48, 0.0F, kSavePromptWidth);
  if (!(width > 0)) return std::nullopt;
  return width;
}

void show_dialog(App& app, toolkit::Context& ctx) {
  if (!app.dialog) return;
  // The slot stays empty while the page draws: what a command run from the page opens lands
  // there and is dealt with below.
  Dialog drawn = std::move(*app.dialog);
  app.dialog.reset();
  const std::string english = drawn.title(app.host.product.name, app.host.product.about_title);
  toolkit::DialogWindow window;
  window.title = i18n::tr(english);
  window.id = "dialog/" + english;
  bool close = false;
  // What the pages paint themselves is listed in the read-out as part of the dialog too.
  const widgets::Scope scope("dialog", window.title);
  const bool close_button_pressed =
      ctx.dialog_window(window, [&](toolkit::Ui& ui) { close = dialog_body(app, ui, drawn); });
  if (close || close_button_pressed) {
    // A dialog the page handed over to (or a command opened) stays; the drawn one goes. The
    // next frame shows the window without it and acts on what its answer asked for.
    app.canvas.canvas_focus_request = true;
    ctx.request_repaint();
    return;
  }
  app.dialog = std::move(drawn);
}

bool dialog_body(App& app, toolkit::Ui& ui, Dialog& dialog) {
  toolkit::Context& ctx = ui.context();
  const toolkit::Rect screen = ctx.screen_rect();
  if (const std::optional<float> width = body_width(dialog, screen.width())) ui.set_width(*width);
  const toolkit::Rect top = ui.body_rect();
  crystal::top_edge_highlight(ctx, toolkit::Rect{top.left, top.top, top.right, top.top + 1});
  return draw_dialog(app, ui, dialog);
}

bool draw_dialog(App& app, toolkit::Ui& ui, Dialog& dialog) {
  return std::visit([&](auto& state) { return draw_page(app, ui, state); }, dialog.kind);
}

toolkit::ButtonLook confirm_look(toolkit::Context& ctx) {
  const std::optional<theme::ThemeChoice> choice = ui_memory::theme_choice(ctx);
  if (choice != theme::ThemeChoice::FrostDay && choice != theme::ThemeChoice::FrostNight) {
    return toolkit::ButtonLook{kAccentText, kAccentFill};
  }
  const theme::InterfacePalette palette = theme::interface_palette(ctx);
  return toolkit::ButtonLook{palette.on_accent, palette.accent};
}

toolkit::ButtonLook close_look(toolkit::Context& ctx) {
  if (!ui_memory::theme_choice(ctx)) return toolkit::ButtonLook{kAccentText, kAccentFill};
  const theme::InterfacePalette palette = theme::interface_palette(ctx);
  return toolkit::ButtonLook{palette.on_accent, palette.accent};
}

Confirmation ok_cancel_buttons(toolkit::Ui& ui, std::string_view confirm_label) {
  toolkit::Context& ctx = ui.context();
  ui.add_space(8);
  ui.begin_right_to_left_row();
  Confirmation answer;
  answer.cancel = ui.button(i18n::tr("Cancel"));
  answer.ok = ui.button(confirm_label, true, confirm_look(ctx));
  ui.end_row();
  // Enter confirms wherever the keyboard is, and wins over Escape in the same frame.
  answer.ok = answer.ok || ui_input::enter_pressed(ctx);
  answer.cancel = answer.cancel || ui_input::escape_pressed(ctx);
  return answer;
}

bool close_button(toolkit::Ui& ui) { return ui.button(i18n::tr("Close"), true, close_look(ui.context())); }

bool close_row(toolkit::Ui& ui) {
  ui.add_space(8);
  ui.begin_right_to_left_row();
  const bool clicked = close_button(ui);
  ui.end_row();
  return clicked || ui_input::escape_pressed(ui.context());
}

void error_message(toolkit::Ui& ui, const std::string& message) {
  // The toolkit's error colour.
  constexpr toolkit::Color kErrorColour{0xE0, 0x31, 0x31, 0xFF};
  if (message.empty()) return;
  ui.label(message, 11, toolkit::FontFamily::Proportional, false, kErrorColour);
}

void section_heading(toolkit::Ui& ui, std::string_view text) {
  ui.add_space(4);
  ui.label(i18n::tr(text), 12.5F, toolkit::FontFamily::Semibold);
}

bool length_drag(toolkit::Ui& ui, std::string_view id, float& value, float minimum, std::size_t unit) {
  const std::string_view suffix = unit < kUnitSuffixes.size() ? kUnitSuffixes[unit] : std::string_view();
  return ui.drag_float(id, value, 0.01F, minimum, kLengthMax, suffix, 2);
}

void choice_combo(toolkit::Ui& ui, std::string_view id, std::string& value, std::span<const Choice> table,
                  float width, bool translate) {
  std::vector<std::string> labels;
  std::size_t index = table.size();
  for (std::size_t i = 0; i < table.size(); ++i) {
    labels.push_back(translate ? i18n::tr(table[i].label) : std::string(table[i].label));
    if (table[i].value == value) index = i;
  }
  if (ui.combo(id, index, labels, width) && index < table.size()) value = std::string(table[index].value);
}

}  // namespace ui::dialogs
