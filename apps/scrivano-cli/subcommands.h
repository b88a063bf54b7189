// The sub-commands of the command-line program, each on its rest list (the arguments after
// the sub-command's name).
#pragma once

#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include "base/failure.h"

namespace cli {

using Rest = std::span<const std::string>;

base::Status convert(Rest rest, std::ostream& out, std::ostream& err);
base::Status info(Rest rest, std::ostream& out, std::ostream& err);
base::Status text(Rest rest, std::ostream& out, std::ostream& err);
base::Status inspect(Rest rest, std::ostream& out, std::ostream& err);
base::Status render(Rest rest, std::ostream& out, std::ostream& err);
base::Status run_script(Rest rest, std::ostream& out, std::ostream& err);
base::Status commands(Rest rest, std::ostream& out, std::ostream& err);
base::Status parity(Rest rest, std::ostream& out, std::ostream& err);
base::Status mcp(Rest rest, std::ostream& out, std::ostream& err);
base::Status zotero(Rest rest, std::ostream& out, std::ostream& err);

// The message, an empty line and the usage text.
std::string with_usage(std::string_view message);

}  // namespace cli
