// What the desktop program does around a command besides running it on the session, said in
// rows that the code owning each step contributes: a step before the command, which may answer
// in its place (a dialog that collects the parameters, a file or save prompt, the Save Changes
// question, a picture pasted, the table pen), and a step after it, which sees the result (a
// report dialog, the focus moved to what the command made, the file the document now has).
// The interface's own commands, which no session runs (its queries and settings, the template
// gallery, Zotero), have rows with a handler, as the engine's commands have theirs; their
// label and parameter text are in engine/interface_commands.h, which the listings read.
// `App::run_command` and `App::run_app_command` find an identifier's rows and run their steps
// around the session; they compare no identifier themselves.
//
// To add a row, write its steps beside the code they belong to and add `{id, road, before,
// after}` to that code's rows function; a step that serves several rows tells them apart by the
// row's `datum`. An interface command's row is `{id, road, handler}`, its id taken from its
// text in engine/interface_commands.h, which lists it. A new owner's function joins the listing
// in command_rows.cpp. The listing is joined once and never changes; interface thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "base/failure.h"
#include "base/json.h"

namespace ui {

class App;

// An interface operation's answer: a JSON value or the error's text.
using UiResult = base::Result<base::Json>;

// Where a row's steps run.
enum class Road : std::uint8_t {
  // The commands a person asks for through the interface (`App::run_command`): the steps may
  // ask the user first and show what came back.
  Asked,
  // Every command the interface runs, the control channel's too (`App::run_app_command`): the
  // steps may answer in the session's place and keep the interface in step with what it did.
  Every,
};

// A command that has run, as the steps after it see it.
struct Ran {
  std::string_view id;
  const base::Json& params;
  UiResult& result;               // what the command answers, which a step may change
  bool replaced_document = false;  // the session holds another document than before the command
  std::uint32_t datum = 0;         // the `datum` of the row whose step runs
};

// Before the command: its answer in the command's place (nothing after it runs then), or none
// to let it go on. `datum` is the row's.
using BeforeStep = std::optional<UiResult> (*)(App& app, std::string_view id, const base::Json& params,
                                               std::uint32_t datum);
// After the command.
using AfterStep = void (*)(App& app, Ran& ran);
// An interface command's handler: its answer, in the session's place, on every road.
using Handler = UiResult (*)(App& app, std::string_view id, const base::Json& params);
// Whether an interface command can run now.
using EnabledTest = bool (*)(const App& app);

struct CommandRow {
  std::string_view id;  // a command identifier; ending in "*", every identifier that begins with the rest
  Road road = Road::Asked;
  BeforeStep before = nullptr;
  AfterStep after = nullptr;
  // An interface command's: the handler that answers it (after any step before it on every
  // road), and whether it can run now (none: always).
  Handler handler = nullptr;
  EnabledTest enabled = nullptr;
  bool keeps_view = false;            // the page view does not scroll the caret into view after it
  bool keeps_picture_choice = false;  // a picture waiting to be changed goes on waiting
  bool writes_file = false;           // its "path" names the file it writes
  std::uint32_t datum = 0;            // the owner's own value for the row (a place in its table, a tool)

  bool matches(std::string_view command) const {
    return id.ends_with('*') ? command.starts_with(id.substr(0, id.size() - 1)) : command == id;
  }
};

// The rows of one command, in listing order.
class CommandRows {
 public:
  explicit CommandRows(std::vector<const CommandRow*> rows) : rows_(std::move(rows)) {}

  // The answer of the first step before the command on the road that gives one.
  std::optional<UiResult> before(App& app, Road road, std::string_view id, const base::Json& params) const;
  // Every step after the command on the road, in order.
  void after(App& app, Road road, Ran& ran) const;
  // The answer of the first row with a handler; none for a command the session runs.
  std::optional<UiResult> answer(App& app, std::string_view id, const base::Json& params) const;
  // An interface command that can run now: a row has a handler and no row's test refuses.
  bool interface_command_enabled(const App& app) const;
  bool keeps_view() const;
  bool keeps_picture_choice() const;
  bool writes_file() const;

 private:
  std::vector<const CommandRow*> rows_;
};

// The rows of the command `id` in the program's listing.
CommandRows command_rows(std::string_view id);

// The whole listing, for tests.
std::span<const CommandRow> command_listing();

}  // namespace ui
