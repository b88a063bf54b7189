// Macros: recording toggled by "tools.recordMacro", the macro store of "tools.macros" and the
// listings of recorded steps. The recording itself is kept by the dispatcher; these handlers
// only start and stop, store and replay.
#include <map>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "commands/tools/tools.h"
#include "engine/json/doc_values.h"

namespace commands::tools {

namespace {

// Steps of one run, skipped ones included; the rest of a longer macro is left out.
constexpr std::size_t kMaxMacroSteps = 10'000;

// Macro names become the keys of one object, so an empty store gives {}. The vector from
// macro_entries is a temporary owned by this loop, which is why its step lists can be moved out.
base::Json listing(const std::map<std::string, std::vector<MacroStep>>& store) {
  base::Json out = base::Json::object();
  for (auto& [name, steps] : macro_entries(store)) out[name] = std::move(steps);
  return out;
}

}  // namespace

// Gives none instead of an error, so the caller decides what a malformed step means; `macros`
// leaves it out of the macro.
std::optional<MacroStep> macro_step_from_json(const base::Json& value) {
  if (!value.is_object()) return std::nullopt;
  const auto command = value.find("command");
  if (command == value.end() || !command->is_string()) return std::nullopt;
  const auto params = value.find("params");
  // The type of "params" isn't checked here: an array or a number is copied as it stands and meets
  // its first check when the step runs.
  return MacroStep{command->get<std::string>(),
                   params == value.end() ? base::Json::object() : json::copy_value(*params)};
}

Reply record_macro(Session& s, const base::Json& params) {
  // Takes the recording out and leaves the session without one in a single step, so the same call
  // serves as start and stop. `was` then owns the recorded steps.
  std::optional<session::MacroRecording> was = std::exchange(s.recording, std::nullopt);
  base::Json reply = base::Json::object();
  if (!was) {
    std::string name = optional_str(params, "name").value_or("Macro1");
    reply["recording"] = true;
    reply["name"] = name;
    // The name is moved from here, so the reply had to take its copy first.
    s.recording = session::MacroRecording{std::move(name), {}};
    return reply;
  }
  reply["recording"] = false;
  reply["saved"] = was->name;
  // The count is read before the next line moves the steps away.
  reply["steps"] = was->steps.size();
  // A macro already stored under this name is replaced, not extended. Two recordings with the
  // default name leave just the second as "Macro1".
  s.macros[was->name] = std::move(was->steps);
  return reply;
}

Reply macros(Session& s, const base::Json& params) {
  if (!params.is_object()) return listing(s.macros);
  if (const base::Json* define = param(params, "define")) {
    // A definition without a name is stored as "Macro", and one without a "steps" array is stored
    // as an empty macro.
    std::string name = optional_str(*define, "name").value_or("Macro");
    std::vector<MacroStep> steps;
    if (const base::Json* list = param(*define, "steps"); list != nullptr && list->is_array()) {
      for (const base::Json& element : *list) {
        // Elements that aren't valid steps are dropped silently: of [{"command": "a"}, 5,
        // {"command": "b"}] the macro keeps two steps, in order.
        if (std::optional<MacroStep> step = macro_step_from_json(element)) {
          steps.push_back(std::move(*step));
        }
      }
    }
    s.macros[std::move(name)] = std::move(steps);
  }
  // Erasing a name that isn't stored does nothing and gives no error, unlike running one.
  if (std::optional<std::string> name = optional_str(params, "delete")) s.macros.erase(*name);
  std::optional<std::string> run = optional_str(params, "run");
  if (!run) return listing(s.macros);
  // Looked up after the define and delete above, so one call can define a macro and run it, while
  // deleting and running the same name fails.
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
    // The failed step's own reply is passed on. Steps that ran before it are not undone here.
    if (!ran) return ran;
  }
  base::Json reply = base::Json::object();
  reply["ran"] = *run;
  reply["steps"] = steps.size();
  return reply;
}

// The inverse of macro_step_from_json: an entry made here can be passed back in the "steps" of a
// definition.
base::Json macro_step_entry(const MacroStep& step) {
  base::Json entry = base::Json::object();
  entry["command"] = step.command;
  entry["params"] = json::copy_value(step.params);
  return entry;
}

base::Json macro_step_entries(std::span<const MacroStep> steps) {
  base::Json out = base::Json::array();
  for (const MacroStep& step : steps) out.push_back(macro_step_entry(step));
  return out;
}

// The name order comes from std::map's sorted iteration; nothing is sorted here.
std::vector<std::pair<std::string, base::Json>> macro_entries(
    const std::map<std::string, std::vector<MacroStep>>& macros) {
  std::vector<std::pair<std::string, base::Json>> out;
  out.reserve(macros.size());
  for (const auto& [name, steps] : macros) out.emplace_back(name, macro_step_entries(steps));
  return out;
}

}  // namespace commands::tools
