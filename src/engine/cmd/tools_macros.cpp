// Macros and repeat: recording toggled by "tools.recordMacro", the macro store of
// "tools.macros" and "edit.repeat". The recording and the repeat memory themselves are kept
// by the dispatcher; these handlers only start and stop, store and replay.
#include <string>
#include <utility>
#include <vector>

#include "engine/cmd/tools.h"
#include "engine/json/doc_values.h"

namespace engine::cmd::tools {

namespace {

// Steps of one run, skipped ones included; the rest of a longer macro is left out.
constexpr std::size_t kMaxMacroSteps = 10'000;

base::Json listing(const std::map<std::string, std::vector<MacroStep>>& store) {
  base::Json out = base::Json::object();
  for (auto& [name, steps] : macro_entries(store)) out[name] = std::move(steps);
  return out;
}

}  // namespace

std::optional<MacroStep> macro_step_from_json(const base::Json& value) {
  if (!value.is_object()) return std::nullopt;
  const auto command = value.find("command");
  if (command == value.end() || !command->is_string()) return std::nullopt;
  const auto params = value.find("params");
  return MacroStep{command->get<std::string>(),
                   params == value.end() ? base::Json::object() : json::copy_value(*params)};
}

Reply record_macro(Session& s, const base::Json& params) {
  std::optional<session::MacroRecording> was = std::exchange(s.recording, std::nullopt);
  base::Json reply = base::Json::object();
  if (!was) {
    std::string name = optional_str(params, "name").value_or("Macro1");
    reply["recording"] = true;
    reply["name"] = name;
    s.recording = session::MacroRecording{std::move(name), {}};
    return reply;
  }
  reply["recording"] = false;
  reply["saved"] = was->name;
  reply["steps"] = was->steps.size();
  s.macros[was->name] = std::move(was->steps);
  return reply;
}

Reply macros(Session& s, const base::Json& params) {
  if (!params.is_object()) return listing(s.macros);
  if (const base::Json* define = param(params, "define")) {
    std::string name = optional_str(*define, "name").value_or("Macro");
    std::vector<MacroStep> steps;
    if (const base::Json* list = param(*define, "steps"); list != nullptr && list->is_array()) {
      for (const base::Json& element : *list) {
        if (std::optional<MacroStep> step = macro_step_from_json(element)) {
          steps.push_back(std::move(*step));
        }
      }
    }
    s.macros[std::move(name)] = std::move(steps);
  }
  if (std::optional<std::string> name = optional_str(params, "delete")) s.macros.erase(*name);
  std::optional<std::string> run = optional_str(params, "run");
  if (!run) return listing(s.macros);
  const auto found = s.macros.find(*run);
  if (found == s.macros.end()) {
    return fail(CommandError::bad_params("no macro `" + *run + "`"));
  }
  // A copy: a step may define or delete macros, this one included.
  const std::vector<MacroStep> steps = found->second;
  const std::size_t taken = std::min(steps.size(), kMaxMacroSteps);
  for (std::size_t i = 0; i < taken; ++i) {
    const MacroStep& step = steps[i];
    if (step.command == "tools.macros") continue;  // macros never run macros
    Reply ran = s.execute(step.command, step.params);
    if (!ran) return ran;
  }
  base::Json reply = base::Json::object();
  reply["ran"] = *run;
  reply["steps"] = steps.size();
  return reply;
}

Reply repeat(Session& s, const base::Json&) {
  if (!s.last_edit) return fail(CommandError::failed("nothing to repeat"));
  const MacroStep again{s.last_edit->command, json::copy_value(s.last_edit->params)};
  return s.execute(again.command, again.params);
}

}  // namespace engine::cmd::tools
