/*
 * Matches the query anew on every frame and draws a button for each match, so the results follow
 * the typing and none are stored. The page passes the query and the session's registry to the
 * matcher, then adds the shortcut, if there is one, to a match's text. Between frames only the
 * query in the dialog state and a pointer flag in the toolkit's memory are kept. A true result
 * means that the page is done.
 */
#include "ui/dialogs/search_commands.h"

#include "base/unicode_case.h"
#include "ui/dialogs/dialogs.h"
#include "ui/i18n/i18n.h"
#include "ui/shell/app.h"
#include "ui/toolkit/ui_memory.h"

namespace ui::dialogs {

std::vector<const engine::session::CommandSpec*> search_commands(const engine::session::CommandRegistry& registry,
                                                                 std::string_view query) {
  std::vector<const engine::session::CommandSpec*> found;
  const std::string q = base::unicode_lowered(query);
  // Any text contains the empty string, so without this return an empty query would list the first
  // commands of the registry.
  if (q.empty()) return found;
  const auto has = [&](std::string_view text) { return base::unicode_lowered(text).find(q) != std::string::npos; };
  for (const engine::session::CommandSpec& spec : registry.specs) {
    if (has(spec.label) || has(i18n::tr(spec.label)) || has(spec.id) || has(spec.group) || has(i18n::tr_path(spec.group))) {
      // The result points into the registry's own list, so it must not be kept past a change to
      // that list.
      found.push_back(&spec);
      if (found.size() == kMaxCommandResults) break;
    }
  }
  return found;
}

std::string command_result_text(const engine::session::CommandSpec& spec) {
  return i18n::tr(spec.label) + "   \u2014   " + i18n::tr_path(spec.group);
}

bool draw_page(App& app, toolkit::Ui& ui, CommandsDialog& commands) {
  constexpr float kWidth = 380;
  ui.set_width(kWidth);
  // The query takes the keyboard back every frame, except while the primary button is held or
  // goes down or up: a result's button is being pressed then (a quick click comes in one
  // frame), and taking the keyboard would take the press from it.
  const std::uint64_t held_id = toolkit::memory_id("commands_pointer_held");
  bool held = ui.context().memory().get<bool>(held_id).value_or(false);
  // Starts from the earlier frame's flag and is only ever raised below, so the frame of the
  // release still counts as pressing although `held` is false by then.
  bool pressing = held;
  for (const toolkit::Event& e : ui.context().input().events) {
    if (const auto* b = std::get_if<toolkit::event::PointerButton>(&e);
        b != nullptr && b->button == toolkit::event::Button::Primary) {
      held = b->pressed;
      pressing = true;
    }
  }
  ui.context().memory().set(held_id, held);
  if (!pressing) ui.focus_next_field();
  (void)ui.text_field("commands_query", commands.query, kWidth);
  if (commands.query.empty()) {
    ui.label(i18n::tr("Type a command, e.g. \"insert table\""), 0, toolkit::FontFamily::Proportional, true);
  }
  for (const engine::session::CommandSpec* spec : search_commands(app.session.registry(), commands.query)) {
    std::string text = command_result_text(*spec);
    const std::string shortcut = app.shortcut_text(spec->id);
    if (!shortcut.empty()) text += "    " + shortcut;
    if (ui.button(text)) {
      (void)app.run_command(spec->id, base::Json::object());
      return true;
    }
  }
  return ui_input::escape_pressed(ui.context());
}

}  // namespace ui::dialogs
