// The sub-commands of the command-line program, each on the program's services and its rest
// list (the arguments after the sub-command's name).
#pragma once

#include <cstddef>
#include <limits>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include "base/failure.h"
#include "base/json.h"
#include "engine/session.h"
#include "zotero/bridge.h"
#include "zotero/client.h"

namespace cli {

using Rest = std::span<const std::string>;
// The program's services, built once by run_main and handed to every sub-command.
using Services = engine::session::Services;

struct OptionSpec;

// A sub-command's row: its name, how it may be called (the options it takes, how many
// positional arguments, its own rules: a call that breaks them is a usage error, and nothing
// runs) and what runs it.
struct SubCommand {
  std::string_view name;
  base::Status (*run)(const Services&, Rest, std::ostream& out, std::ostream& err);
  std::span<const OptionSpec> options = {};
  std::size_t min_positional = 0;
  std::size_t max_positional = 0;
  base::Status (*check)(const Services&, Rest) = nullptr;
};
inline constexpr std::size_t kAnyNumber = std::numeric_limits<std::size_t>::max();

// The rows in the order the usage text gives them.
std::span<const SubCommand> sub_commands();

// The path's format is a page picture, which "file.exportPng" writes (with its page and scale).
bool is_page_picture(const Services& services, std::string_view path);
// Runs the saving command with the target as its "path", tells the writer's warnings on `err`
// ("{target}: {warning}") and "wrote {target}".
base::Status save_with(engine::session::Session& s, const std::string& target, base::Json params,
                       std::string_view command, std::ostream& err);

base::Status convert(const Services& services, Rest rest, std::ostream& out, std::ostream& err);
base::Status info(const Services& services, Rest rest, std::ostream& out, std::ostream& err);
base::Status text(const Services& services, Rest rest, std::ostream& out, std::ostream& err);
base::Status inspect(const Services& services, Rest rest, std::ostream& out, std::ostream& err);
base::Status render(const Services& services, Rest rest, std::ostream& out, std::ostream& err);
base::Status run_script(const Services& services, Rest rest, std::ostream& out, std::ostream& err);
base::Status commands(const Services& services, Rest rest, std::ostream& out, std::ostream& err);
base::Status parity(const Services& services, Rest rest, std::ostream& out, std::ostream& err);
base::Status mcp(const Services& services, Rest rest, std::ostream& out, std::ostream& err);
base::Status zotero(const Services& services, Rest rest, std::ostream& out, std::ostream& err);

// What the zotero sub-command's call handler works with: a fresh bridge state, the session,
// the alerts Zotero asked to show, the trace flag and the stream the trace lines go to.
struct ZoteroContext {
  zotero::BridgeState state;
  engine::session::Session& session;
  zotero::AlertList alerts;
  bool trace = false;
  std::ostream& err;
};

// The display text of a Zotero session's failure.
std::string zotero_error_text(const zotero::ClientError& error);
// Answers one Zotero call; with trace on, writes "← {method} {arguments}" and
// "→ {reply}" to the context's error stream.
base::Result<base::Json> trace_call(ZoteroContext& context, const zotero::ZoteroCall& call);

// The message, an empty line and the usage text.
std::string with_usage(std::string_view message);

}  // namespace cli
