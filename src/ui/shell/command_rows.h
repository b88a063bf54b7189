// What the desktop program does around a command besides running it on the session, said in
// rows that the code owning each step contributes: a step before the command, which may answer
// in its place (a dialog that collects the parameters, a file or save prompt, the Save Changes
// question, a picture pasted, the table pen, Zotero), and a step after it, which sees the result
// (a report dialog, the focus moved to what the command made, the file the document now has).
// `App::run_command` and `App::run_app_command` find an identifier's rows and run their steps
// around the session; they compare no identifier themselves.
//
// To add a row, write its steps beside the code they belong to and add `{id, road, before,
// after}` to that code's rows function; a new owner's function joins the listing in
// command_rows.cpp. The listing is joined once and never changes; interface thread only.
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
};

// Before the command: its answer in the command's place (nothing after it runs then), or none
// to let it go on.
using BeforeStep = std::optional<UiResult> (*)(App& app, std::string_view id, const base::Json& params);
// After the command.
using AfterStep = void (*)(App& app, Ran& ran);

struct CommandRow {
  std::string_view id;  // a command identifier; ending in "*", every identifier that begins with the rest
  Road road = Road::Asked;
  BeforeStep before = nullptr;
  AfterStep after = nullptr;
  bool keeps_view = false;            // the page view does not scroll the caret into view after it
  bool keeps_picture_choice = false;  // a picture waiting to be changed goes on waiting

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
  bool keeps_view() const;
  bool keeps_picture_choice() const;

 private:
  std::vector<const CommandRow*> rows_;
};

// The rows of the command `id` in the program's listing.
CommandRows command_rows(std::string_view id);

// The whole listing, for tests.
std::span<const CommandRow> command_listing();

}  // namespace ui
