// The Search Commands dialog: a query over the command registry's labels, identifiers and
// ribbon places, each result a button that runs its command. Interface thread.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/session.h"
#include "ui/toolkit/dialog_ui.h"

namespace ui {

class App;

struct CommandsDialog {
  std::string query;
};

}  // namespace ui

namespace ui::dialogs {

inline constexpr std::size_t kMaxCommandResults = 14;
// The commands the query finds, in registry order, at most 14: the lower-cased query within
// the lower-cased label, translated label, identifier, ribbon location or translated location.
std::vector<const engine::session::CommandSpec*> search_commands(const engine::session::CommandRegistry& registry,
                                                                 std::string_view query);
// The text of a result's button: the translated label, an em dash and the translated location.
std::string command_result_text(const engine::session::CommandSpec& spec);

// The page: the query field and the result buttons; a result runs its command, Escape closes.
bool draw_page(App& app, toolkit::Ui& ui, CommandsDialog& dialog);

}  // namespace ui::dialogs
