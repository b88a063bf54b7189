// The sub-commands: each checks its options, builds at most one session, runs engine
// commands through it and prints the results.
#include "subcommands.h"

#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>
#include <memory>
#include <optional>
#include <span>

#include "base/json_parse.h"
#include "base/json_text.h"
#include "cli.h"
#include "convert.h"
#include "engine/catalog.h"
#include "engine/interface_commands.h"
#include "engine/io.h"
#include "mcp/backend.h"
#include "mcp/bridge.h"
#include "mcp/server.h"
#include "zotero/bridge.h"
#include "zotero/client.h"

namespace cli {
namespace {

using engine::session::Session;

// In these tables the flag says whether the option takes the argument after it as its value:
// `--save` does, `--print` stands alone. The same table goes to kSubCommands and, where a command
// has positional arguments, to positionals(), so a new option has to be entered here as well as
// read in the command's function.
constexpr std::array<OptionSpec, 8> kRunOptions{{{"--file", true},
                                                  {"--template", true},
                                                  {"--cmd", true},
                                                  {"--save", true},
                                                  {"--page", true},
                                                  {"--scale", true},
                                                  {"--print", false},
                                                  {"--author", true}}};
constexpr std::array<OptionSpec, 2> kRenderOptions{{{"--page", true}, {"--scale", true}}};
constexpr std::array<OptionSpec, 1> kFileOptions{{{"--from", true}}};
constexpr std::array<OptionSpec, 1> kCommandsOptions{{{"--json", false}}};
constexpr std::array<OptionSpec, 1> kParityOptions{{{"--markdown", false}}};
constexpr std::array<OptionSpec, 2> kMcpOptions{{{"--connect", true}, {"--author", true}}};
constexpr std::array<OptionSpec, 4> kZoteroOptions{{{"--cmd", true}, {"--save", true}, {"--trace", false}, {"--port", true}}};

// Compares whole arguments, so `--print` matches and `--print=1` does not. It serves the options
// without a value, and tells a missing `--port` from one given without a number.
bool has_arg(Rest rest, std::string_view arg) {
  for (const std::string& a : rest) {
    if (a == arg) return true;
  }
  return false;
}

// The command's reply, or its error text alone.
base::Result<base::Json> execute(Session& s, std::string_view id, const base::Json& params) {
  // The session's error type is turned into text here, so callers handle one kind of error. On
  // success the JSON is moved out of the reply, which leaves the caller with a value of its own.
  engine::session::Reply reply = s.execute(id, params);
  if (!reply) return base::fail(reply.error().fmt());
  return std::move(*reply);
}

// Runs one "--cmd" value: "id" or "id=JSON".
base::Status run_step(Session& s, const std::string& value, bool print, std::ostream& out) {
  // Splits at the first '=' so that the JSON may contain more of them:
  // `file.save={"path":"a=b.txt"}` gives the id `file.save` and the parameters
  // `{"path":"a=b.txt"}`. Without an '=' the position is npos, substr(0, npos) is the whole value,
  // and the parameters stay an empty object.
  const std::size_t eq = value.find('=');
  const std::string id = value.substr(0, eq);
  base::Json params = base::Json::object();
  if (eq != std::string::npos) {
    base::Result<base::Json> parsed = base::parse_json(std::string_view(value).substr(eq + 1));
    // This error and the one below begin with the command's id, because a call may hold several
    // `--cmd` steps and the user has to see which one failed.
    if (!parsed) return base::fail(id + ": bad JSON params: " + parsed.error().text);
    params = std::move(*parsed);
  }
  engine::session::Reply reply = s.execute(id, params);
  if (!reply) return base::fail(id + ": " + reply.error().fmt());
  if (print) out << id << ": " << base::to_compact(*reply) << '\n';
  return {};
}

// The format `--from` names for standard input (only `-` reads it).
base::Result<std::optional<std::string>> from_option(const Services& services, Rest rest) {
  // Three outcomes: no `--from` is a success holding nothing, a known format is a success holding
  // its extension, and an unknown one is an error. Callers therefore test the result first and the
  // optional inside it second.
  const std::optional<std::string> from = option_value(rest, "--from");
  if (!from) return std::optional<std::string>();
  // The dot makes a bare format name look like the end of a file name, so `docx` is looked up as
  // `.docx` would be.
  std::string ext = engine::io::extension_of("." + *from);
  const engine::io::FileFormat* format = engine::io::file_format(*services.codecs, ext);
  // A format may be in the table without a reader; it is refused here just as an unknown name is.
  if (format == nullptr || format->read == nullptr) {
    return base::fail("--from names no format this program reads: `" + clip(*from) + "`");
  }
  return std::optional<std::string>(std::move(ext));
}

// The rules of a file-reading sub-command beside its table: `--from` names a format it reads,
// for standard input only.
base::Status check_file_call(const Services& services, Rest rest) {
  base::Result<std::optional<std::string>> from = from_option(services, rest);
  if (!from) return base::fail(std::move(from.error()));
  // `*from` is the optional inside the result, so this asks whether the option was given. front()
  // needs a positional argument to exist; the table rows that use this check ask for exactly one.
  if (*from && positionals(rest, kFileOptions).front() != "-") {
    return base::fail("--from names the format of standard input (-), which the call does not read");
  }
  return {};
}

// A file-reading sub-command: the session on its one file, or standard input for `-`.
base::Result<Session> session_for_file(const Services& services, Rest rest, std::ostream& err) {
  // Reads `--from` again because check_file_call returns a status alone and has nowhere to keep
  // the extension. An empty optional goes on to open_session when the option is absent.
  base::Result<std::optional<std::string>> from = from_option(services, rest);
  if (!from) return base::fail(std::move(from.error()));
  return open_session(services, positionals(rest, kFileOptions).front(), err, *from);
}

// Shared by the sub-commands that differ only in the engine command they run: open the file, run
// the command with empty parameters, print the reply as indented JSON.
base::Status print_reply(const Services& services, Rest rest, std::string_view command, std::ostream& out,
                         std::ostream& err) {
  base::Result<Session> s = session_for_file(services, rest, err);
  if (!s) return base::fail(std::move(s.error()));
  base::Result<base::Json> reply = execute(*s, command, base::Json::object());
  // Comes before the test of the reply so that it happens after a failure too. The reply was moved
  // out of the session by execute() and can still be printed afterwards.
  release_at_exit(*s);
  if (!reply) return base::fail(std::move(reply.error()));
  out << base::to_pretty(*reply) << '\n';
  return {};
}

}  // namespace

bool is_page_picture(const Services& services, std::string_view path) {
  // The lookup gives null for an extension the codec table does not know; such a path is not a
  // picture, and run_script then sends it to file.save.
  const engine::io::FileFormat* format = engine::io::file_format(*services.codecs, engine::io::extension_of(path));
  return format && format->page_picture;
}

base::Status save_with(Session& s, const std::string& target, base::Json params, std::string_view command,
                       std::ostream& err) {
  // `params` is taken by value, so the path is added to this function's own copy. It replaces a
  // "path" the caller may have set.
  params["path"] = target;
  base::Result<base::Json> reply = execute(s, command, params);
  if (!reply) return base::fail(std::move(reply.error()));
  // What the writer changed to fit the format, as the reader's changes are told.
  if (const auto warnings = reply->find("warnings"); warnings != reply->end() && warnings->is_array()) {
    for (const base::Json& warning : *warnings) {
      if (warning.is_string()) err << target << ": " << warning.get_ref<const std::string&>() << '\n';
    }
  }
  // Goes to the error stream, as the warnings do, so that standard output carries nothing but
  // results, such as the replies printed by `run --print`.
  err << "wrote " << target << '\n';
  return {};
}

namespace {

// The page and scale options read as their values must be.
base::Status check_page_options(const Services&, Rest rest) {
  // `!page` is true when the value could not be read, not when the option is missing; a missing
  // option is a success holding nothing. The values are dropped here, and the commands read them
  // again when they run.
  if (base::Result<std::optional<std::uint64_t>> page = page_option(rest); !page) return base::fail(page.error());
  if (base::Result<std::optional<double>> scale = scale_option(rest); !scale) return base::fail(scale.error());
  return {};
}

base::Status check_zotero_call(const Services&, Rest rest);

}  // namespace

base::Status info(const Services& services, Rest rest, std::ostream& out, std::ostream& err) {
  return print_reply(services, rest, "file.info", out, err);
}

base::Status inspect(const Services& services, Rest rest, std::ostream& out, std::ostream& err) {
  return print_reply(services, rest, "document.inspect", out, err);
}

// Prints straight from the session's document, so unlike print_reply it has to write the text
// before the session is released.
base::Status text(const Services& services, Rest rest, std::ostream& out, std::ostream& err) {
  base::Result<Session> s = session_for_file(services, rest, err);
  if (!s) return base::fail(std::move(s.error()));
  out << engine::io::plain_text(s->doc) << '\n';
  release_at_exit(*s);
  return {};
}

base::Status render(const Services& services, Rest rest, std::ostream& out, std::ostream& err) {
  const std::vector<std::string> files = positionals(rest, kRenderOptions);
  // These point into `files`, which must stay alive and unchanged while they are used. The first
  // positional is the document and the second the picture to write; indexing without a test relies
  // on the table row asking for exactly two.
  const std::string* const file = &files[0];
  const std::string* const target = &files[1];
  // Page and scale are read before the document is opened, so a bad value is reported without the
  // work of loading the file.
  const base::Result<std::optional<std::uint64_t>> page = page_option(rest);
  if (!page) return base::fail(page.error());
  const base::Result<std::optional<double>> scale = scale_option(rest);
  if (!scale) return base::fail(scale.error());
  base::Result<Session> s = open_session(services, *file, err);
  if (!s) return base::fail(std::move(s.error()));

  base::Json params = base::Json::object();
  params["path"] = *target;
  // render supplies its own defaults: with neither option given, the command gets page 1 and scale
  // 2.
  params["page"] = base::json_u64(page->value_or(1));
  params["scale"] = base::json_f64(scale->value_or(2));
  base::Result<base::Json> reply = execute(*s, "file.exportPng", params);
  release_at_exit(*s);
  if (!reply) return base::fail(std::move(reply.error()));
  out << base::to_compact(*reply) << '\n';
  return {};
}

// Runs in a fixed order: options, session, author, the `--cmd` steps from left to right, then
// `--save`. The first failure ends the run, so a failed step means that `--save` does not write
// its target; files that earlier steps wrote themselves remain.
base::Status run_script(const Services& services, Rest rest, std::ostream& out, std::ostream& err) {
  const base::Result<std::optional<std::uint64_t>> page = page_option(rest);
  if (!page) return base::fail(page.error());
  const base::Result<std::optional<double>> scale = scale_option(rest);
  if (!scale) return base::fail(scale.error());
  const std::optional<std::string> file = option_value(rest, "--file");
  const std::optional<std::string> template_name = option_value(rest, "--template");

  // Empty at first because the two branches build the session differently; by the time `s` is
  // bound below, one of them has filled it.
  std::optional<Session> session;
  if (file) {
    base::Result<Session> opened = open_session(services, *file, err);
    if (!opened) return base::fail(std::move(opened.error()));
    session.emplace(std::move(*opened));
  } else {
    session.emplace(doc::Document::create(), services);
    // A template is applied by running file.new in the blank session, and is looked at only when
    // no file is given.
    if (template_name) {
      base::Json params = base::Json::object();
      params["template"] = *template_name;
      base::Result<base::Json> made = execute(*session, "file.new", params);
      if (!made) return base::fail(std::move(made.error()));
    }
  }
  Session& s = *session;
  // Set before the first step, so that the steps already run under this author.
  if (const auto author = option_value(rest, "--author")) {
    if (base::Status ok = set_author(s, *author); !ok) return ok;
  }

  const bool print = has_arg(rest, "--print");
  // Walks the raw arguments because `--cmd` may be repeated and the order matters. In `--cmd a
  // --cmd b` index 0 runs a, the extra step skips a's text, and index 2 runs b. Without that step
  // a value would be examined as if it were an option.
  for (std::size_t i = 0; i < rest.size(); ++i) {
    if (rest[i] != "--cmd") continue;
    if (i + 1 == rest.size()) return base::fail("--cmd needs a value");
    if (base::Status ok = run_step(s, rest[i + 1], print, out); !ok) return ok;
    ++i;
  }

  const std::optional<std::string> target = option_value(rest, "--save");
  if (!target) return {};
  base::Json params = base::Json::object();
  // The target's extension picks the command: a page picture goes through file.exportPng, anything
  // else through file.save. Page and scale are passed on for a picture alone, and only when given,
  // so otherwise the command's own defaults hold. In `**page` the first star opens the result and
  // the second the optional.
  const bool picture = is_page_picture(services, *target);
  if (picture && *page) params["page"] = base::json_u64(**page);
  if (picture && *scale) params["scale"] = base::json_f64(**scale);
  // The status is kept rather than returned at once, so the session is released after a failed
  // save too.
  base::Status saved = save_with(s, *target, std::move(params), picture ? "file.exportPng" : "file.save", err);
  release_at_exit(s);
  return saved;
}

base::Status commands(const Services& services, Rest rest, std::ostream& out, std::ostream&) {
  const engine::session::CommandRegistry& registry = *services.registry;
  // The registry's commands, then the desktop program's own, which no session runs.
  const std::span<const engine::interface_commands::InterfaceCommand> interface = engine::interface_commands::listing();
  if (has_arg(rest, "--json")) {
    base::Json list = mcp::backend::registry_json(registry);
    for (const engine::interface_commands::InterfaceCommand& command : interface) {
      // The shortcut is left empty and "mutates" is false for each of these: they belong to the
      // desktop program and do not run on a session's document.
      list.push_back(base::Json{{"id", std::string(command.id)},
                                {"label", std::string(command.label)},
                                {"location", std::string(command.place)},
                                {"shortcut", ""},
                                {"params", std::string(command.params)},
                                {"mutates", false}});
    }
    out << base::to_pretty(list) << '\n';
    return {};
  }
  // Pads to a width in characters, not bytes. In UTF-8 a byte of the form 10xxxxxx continues a
  // character, so it is not counted: "café" is 5 bytes but 4 characters, and gets 2 spaces for a
  // width of 6. The count is of code points. Longer text is not cut; it pushes the rest of its
  // line to the right.
  auto padded = [](std::string& line, std::string_view value, std::size_t width) {
    line += value;
    std::size_t chars = 0;
    for (unsigned char c : value) chars += (c & 0xC0) != 0x80;
    if (chars < width) line.append(width - chars, ' ');
  };
  const auto print = [&](std::string_view id, std::string_view label, std::string_view shortcut,
                         std::string_view place) {
    std::string line;
    // The columns are 32, 36 and 24 characters wide with a space after each, so the place starts
    // after 32+1+36+1+24+1 = 95 characters. The separate space keeps two columns apart even when
    // the first is full.
    padded(line, id, 32);
    line += ' ';
    padded(line, label, 36);
    line += ' ';
    padded(line, shortcut, 24);
    line += ' ';
    line += place;
    out << line << '\n';
  };
  for (const engine::session::CommandSpec& spec : registry.specs) print(spec.id, spec.label, spec.shortcut, spec.group);
  for (const engine::interface_commands::InterfaceCommand& command : interface) {
    print(command.id, command.label, "", command.place);
  }
  return {};
}

base::Status parity(const Services& services, Rest rest, std::ostream& out, std::ostream&) {
  const base::Json report = engine::catalog::parity_report(*services.registry);
  if (has_arg(rest, "--markdown")) {
    // This overload formats the JSON report as Markdown; the one in engine::catalog above builds
    // the report from the registry.
    out << parity_report(report);
  } else {
    out << base::to_pretty(report) << '\n';
  }
  return {};
}

// How long `mcp --connect` waits for the desktop program to listen: 60 s, or the whole
// seconds of $SCRIVANO_CONNECT_WAIT.
std::chrono::milliseconds connect_wait() {
  const char* given = std::getenv("SCRIVANO_CONNECT_WAIT");
  if (given != nullptr && *given != '\0') {
    char* end = nullptr;
    const long seconds = std::strtol(given, &end, 10);
    // The value counts only if strtol consumed all of it and it lies between 0 and 86400 seconds,
    // one day. "90" waits 90 s; "90s" stops at the 's' and falls back to 60 s, and a number too
    // large for long is turned away by the range. 0 is allowed and means a single attempt.
    if (*end == '\0' && seconds >= 0 && seconds <= 86'400) return std::chrono::seconds(seconds);
  }
  return std::chrono::seconds(60);
}

// The bridge to the desktop program; while nothing listens at the address yet, tries again
// until the wait is over, saying once on standard error what it waits for.
base::Result<std::unique_ptr<mcp::backend::BridgeBackend>> open_waiting(const Services& services,
                                                                        const std::string& address, std::ostream& err) {
  using Clock = std::chrono::steady_clock;
  const auto wait = connect_wait();
  // Taken from the steady clock, so a change of the system time neither shortens nor lengthens the
  // wait.
  const auto give_up = Clock::now() + wait;
  bool told = false;
  // Since when the port has been held beside the address: a moment covers a program that is
  // taking its two addresses.
  Clock::time_point held_since = Clock::time_point::max();
  for (;;) {
    // Each round tries the connection first and looks for reasons to stop only after it fails, so
    // even a wait of 0 makes one attempt.
    auto bridge = mcp::backend::open(address, mcp::backend::BridgeBackend::Options{.codecs = services.codecs});
    if (bridge) return bridge;
    // An address that does not resolve, or one the program is not coming to, is not worth
    // waiting for.
    base::Result<std::vector<mcp::backend::SocketAddress>> resolved = mcp::backend::resolve(address);
    // An unresolved address has nothing to test, so no reason is recorded for it here; the test
    // further down ends the wait for it at once.
    std::optional<std::string> in_vain = resolved ? mcp::backend::held_beside(address, *resolved) : std::nullopt;
    if (!in_vain) {
      // time_point::max() stands for "not held". Going back to it means the second below has to be
      // unbroken: a port that is held, freed and held again starts counting anew.
      held_since = Clock::time_point::max();
    } else if (held_since == Clock::time_point::max()) {
      held_since = Clock::now();
    }
    if (in_vain && Clock::now() - held_since >= std::chrono::seconds(1)) {
      return base::fail("can't reach halcyon-write at " + address + ": " + *in_vain);
    }
    // Reached on a failed attempt. The wait is mentioned in the error only when the user was told
    // of it, so an address that fails to resolve at the first attempt does not claim to have
    // waited.
    if (!resolved || Clock::now() >= give_up) {
      std::string text = "can't reach halcyon-write at " + address + ": " + bridge.error().text;
      if (told) text += " (waited " + std::to_string(wait.count() / 1000) + " s)";
      return base::fail(std::move(text));
    }
    if (!told) {
      // The last colon is the one before the port, which also holds for a bracketed IPv6 address:
      // `[::1]:9000` gives 9000. With no colon, npos + 1 wraps to 0 and the whole address is
      // shown. endl flushes, so the line appears before the sleep and not after it.
      const std::size_t colon = address.rfind(':');
      err << "scrivano-cli: waiting up to " << wait.count() / 1000 << " s for halcyon-write at " << address
          << " (start it with `halcyon-write --control " << address.substr(colon + 1) << "`)" << std::endl;
      told = true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
}

// Standard output belongs to the protocol served at the end, so the output stream is left unnamed
// and notices go to the error stream.
base::Status mcp(const Services& services, Rest rest, std::ostream&, std::ostream& err) {
  const std::optional<std::string> author = option_value(rest, "--author");
  const std::optional<std::string> connect = option_value(rest, "--connect");
  mcp::server::McpServer server;
  if (connect) {
    // The author is set on a session this process owns. With `--connect` the session is in the
    // desktop program, so the option is refused, not ignored.
    if (author) return base::fail("mcp: --author applies to the headless server; with --connect, run file.setAuthor");
    auto bridge = open_waiting(services, *connect, err);
    if (!bridge) return base::fail(std::move(bridge.error()));
    if (!(*bridge)->key_allowed()) err << "scrivano-cli: " << mcp::backend::loopback_message(*connect) << std::endl;
    server.backend = std::move(*bridge);
  } else {
    auto headless = std::make_unique<mcp::backend::HeadlessBackend>(services);
    if (author) {
      // Has to come before the move below, which leaves `headless` empty.
      if (base::Status ok = set_author(headless->session(), *author); !ok) return ok;
    }
    server.backend = std::move(headless);
  }
  return mcp::server::serve(server, STDIN_FILENO, STDOUT_FILENO);
}

std::string zotero_error_text(const zotero::ClientError& error) { return error.fmt(); }

base::Result<base::Json> trace_call(ZoteroContext& context, const zotero::ZoteroCall& call) {
  // The bridge's state and alerts live in the context, so one call can build on what earlier calls
  // left there. Tracing only prints: the reply, or its error, goes back to the caller unchanged
  // either way.
  base::Result<base::Json> reply = zotero::bridge::answer(context.state, context.session, context.alerts, call);
  if (context.trace) {
    context.err << "\u2190 " << call.method << ' ' << clip(base::to_compact(base::Json(call.args))) << '\n';
    context.err << "\u2192 " << (reply ? clip(base::to_compact(*reply)) : "ERR:" + reply.error().text) << '\n';
  }
  return reply;
}

namespace {

base::Status check_zotero_call(const Services&, Rest rest) {
  const std::string command = positionals(rest, kZoteroOptions).front();
  // 255 is the index that stands for "no such command". zotero() casts the index to the enum
  // without testing it, so it depends on this check having passed.
  if (zotero::command_index(command) == 255) return base::fail(with_usage("unknown Zotero command `" + command + "`"));
  return {};
}

// Each row gives the name, the function, the options, the least and greatest number of positional
// arguments, and a check of the call. Rows that stop early leave the rest to SubCommand's
// defaults. The functions index their positionals without testing the count, so lowering a minimum
// here means changing the function too.
constexpr std::array<SubCommand, 10> kSubCommands = {{
    {"convert", &convert, kConvertOptions, 1, kAnyNumber, &check_convert},
    {"info", &info, kFileOptions, 1, 1, &check_file_call},
    {"text", &text, kFileOptions, 1, 1, &check_file_call},
    {"inspect", &inspect, kFileOptions, 1, 1, &check_file_call},
    {"render", &render, kRenderOptions, 2, 2, &check_page_options},
    {"run", &run_script, kRunOptions, 0, 0, &check_page_options},
    {"commands", &commands, kCommandsOptions},
    {"parity", &parity, kParityOptions},
    {"mcp", &mcp, kMcpOptions},
    {"zotero", &zotero, kZoteroOptions, 2, 2, &check_zotero_call},
}};

}  // namespace

// The span views a constant with static storage, so callers may keep it for the life of the
// program.
std::span<const SubCommand> sub_commands() { return kSubCommands; }

// Runs the `--cmd` steps on the opened file first, then the Zotero command on the result, then the
// optional save. Inside this function `zotero::` still names the namespace, because the lookup of
// a name before `::` ignores functions.
base::Status zotero(const Services& services, Rest rest, std::ostream& out, std::ostream& err) {
  const std::vector<std::string> given = positionals(rest, kZoteroOptions);
  const std::uint8_t index = zotero::command_index(given[0]);
  base::Result<Session> s = open_session(services, given[1], err);
  if (!s) return base::fail(std::move(s.error()));

  for (std::size_t i = 0; i + 1 < rest.size(); ++i) {
    if (rest[i] != "--cmd") continue;
    if (base::Status ok = run_step(*s, rest[i + 1], false, out); !ok) return ok;
    ++i;
  }
  zotero::ConnectorConfig settings;
  if (has_arg(rest, "--port")) {
    const std::optional<std::string> port = option_value(rest, "--port");
    // A `--port` without a value arrives as an empty optional and is reported as a bad port, as an
    // unreadable number is. The limit of 65535 is the largest value the 16-bit cast below can
    // hold.
    const std::optional<std::uint64_t> number = port ? read_unsigned(*port, 65535) : std::nullopt;
    if (!number) return base::fail("bad port `" + port.value_or("") + "`");
    settings.port = static_cast<std::uint16_t>(*number);
  }
  ZoteroContext context{zotero::BridgeState{}, *s, zotero::AlertList{}, has_arg(rest, "--trace"), err};
  // The client calls the lambda for each request Zotero makes. It captures by reference, so the
  // requests share one context and work on the same session.
  auto outcome = zotero::client::run_session(settings, static_cast<zotero::ZoteroCommand>(index),
                                             [&](const zotero::ZoteroCall& call) { return trace_call(context, call); });
  if (!outcome) return base::fail(zotero_error_text(outcome.error()));
  // Alerts gathered during the exchange are shown once it is over. If run_session itself fails,
  // the function has already returned, and neither the alerts nor the save is reached.
  for (const std::string& text : context.alerts.texts) err << "Zotero: " << text << '\n';
  err << outcome->calls << (outcome->completed ? " calls, completed" : " calls, ended without completing (cancelled?)")
      << '\n';
  // Reached even when the exchange ended without completing, so changes made up to that point are
  // saved.
  if (const std::optional<std::string> save = option_value(rest, "--save")) {
    engine::session::Reply saved = s->execute("file.save", base::Json{{"path", *save}});
    if (!saved) return base::fail(saved.error().fmt());
    err << "wrote " << *save << '\n';
  }
  return {};
}

}  // namespace cli
