// The command-line program's entry: argument handling, dispatch to the sub-commands and
// the usage text. Results go to `out`, progress and errors to `err`.
#pragma once

#include <cstddef>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/failure.h"
#include "base/json.h"
#include "engine/session.h"

namespace cli {

using Args = std::vector<std::string>;

// One option of a sub-command's table: its name with the leading "--" and whether a
// value follows it.
struct OptionSpec {
  std::string_view name;
  bool takes_value;
};

inline constexpr std::string_view kVersionLine = "scrivano-cli 0.5.0";

// The program's exit statuses besides 0: the work failed (in a batch, some of its files), or
// the call itself was not understood (an unknown option, a missing or extra argument, a bad
// option value), which nothing was done for.
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

// Runs the program on the process arguments (argv[0] is the program name) and returns
// the exit status. Errors are written to standard error after "scrivano-cli: ".
int run_main(int argc, char** argv);

// The same on the program's services, an argument list (without the program name) and given
// streams.
int run(const engine::session::Services& services, const Args& args, std::ostream& out, std::ostream& err);

// What a call came to: done, or a failure with its text, which is the call's own (a usage
// error) when `usage` is set.
struct Ended {
  base::Status status;
  bool usage = false;
};

// Dispatches on the first argument: the sub-command's call is checked (its options, its
// positional arguments, its own rules), then run.
Ended main(const engine::session::Services& services, const Args& args, std::ostream& out, std::ostream& err);

// The usage text; every line ends with a line feed.
const std::string& usage();

// "{sub-command}: unknown option --{name}" for the first option not in the table.
base::Status check_options(std::span<const std::string> rest, std::string_view sub_command,
                           std::span<const OptionSpec> table);

// "{sub-command}: unexpected argument `{arg}`" and the usage text for the first positional
// argument past the first `count`; the values of the table's options are not counted.
base::Status check_positional_count(std::span<const std::string> rest, std::string_view sub_command,
                                    std::span<const OptionSpec> table, std::size_t count);

// The value of "--page" when given: a page number of at least 1. The value of "--scale" when
// given: a finite number above 0. Anything else, or the option without a value, is the
// bad-parameter error "bad parameters: --page …" naming the value.
base::Result<std::optional<std::uint64_t>> page_option(std::span<const std::string> rest);
base::Result<std::optional<double>> scale_option(std::span<const std::string> rest);

// The first (n = 0) or second (n = 1) positional argument; "missing argument" and the
// usage text when there is none. Option values count as positional arguments here.
base::Result<std::string> positional(std::span<const std::string> rest, std::size_t n);
// The positional arguments in order: the arguments that are neither options nor the values of
// the table's options that take one (as check_options reads them).
std::vector<std::string> positionals(std::span<const std::string> rest, std::span<const OptionSpec> table);

// The argument after the first one equal to `name`, whatever it is.
std::optional<std::string> option_value(std::span<const std::string> rest, std::string_view name);

// The text itself up to 400 characters, else its first 400 characters and "…".
std::string clip(std::string_view text);

// A session on the file (no password), with the file as the document's path; the reader's
// error text unchanged. What the reader changed to keep the file's content within the model's
// limits goes to `err`, a line "{path}: {warning}" each. The path `-` reads standard input, as
// the format of the extension `from` when given, else as the bytes show; the document then has
// no path.
base::Result<engine::session::Session> open_session(const engine::session::Services& services, const std::string& path,
                                                    std::ostream& err,
                                                    const std::optional<std::string>& from = std::nullopt);

// At the end of a sub-command that the program itself runs (run_main), hands the session's
// document and kept layout to the end of the process instead of taking them apart piece by
// piece: the process's exit gives their memory back at once. They stay reachable until then,
// so a leak check at exit does not count them. Elsewhere (tests driving run(), the MCP
// server) it does nothing. Call it last: the session's document is gone afterwards.
void release_at_exit(engine::session::Session& session);

// Runs "file.setAuthor"; "--author: {command error}" on failure.
base::Status set_author(engine::session::Session& session, const std::string& name);

// The Markdown form of a parity report; it ends with a line feed.
std::string parity_report(const base::Json& report);

// An unsigned decimal with at most one leading "+", digits only; none when it does not read
// or exceeds `max`.
std::optional<std::uint64_t> read_unsigned(std::string_view text, std::uint64_t max);
// A decimal floating-point number in the usual forms ("inf" and "NaN" included).
std::optional<double> read_float(std::string_view text);

}  // namespace cli
