// The sub-commands of the command-line program, each on the program's services and its rest
// list (the arguments after the sub-command's name).
#pragma once

#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include "base/failure.h"
#include "engine/session.h"
#include "zotero/bridge.h"
#include "zotero/client.h"

namespace cli {

using Rest = std::span<const std::string>;
// The program's services, built once by run_main and handed to every sub-command.
using Services = engine::session::Services;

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
