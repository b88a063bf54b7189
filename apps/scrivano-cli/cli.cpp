/*
 * Takes one command line from its arguments to an exit status. run_main prepares the process and
 * calls run, which has main find the table row the first argument names, check the call against
 * that row and run it; run then turns a failed status or an exception into one message on the
 * error stream and an exit status. The option and positional helpers all scan the same span over
 * the arguments, and a call's options are checked against its row before the sub-command reads
 * their values. Results go to the output stream, while warnings from opening a document and errors
 * go to the error stream.
 */
#include "cli.h"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iostream>
#include <memory>
#include <new>
#include <vector>

#include "base/json_text.h"
#include "base/spdlog.h"
#include "engine/io.h"
#include "process_guards.h"
#include "subcommands.h"
#include "wiring/services.h"

namespace cli {
namespace {

// Counted in characters from the start of the line. The 33 characters of "  scrivano-cli convert
// <in> <out>" get 13 spaces before their description.
constexpr std::size_t kDescriptionColumn = 46;

// Counts Unicode scalar values: every byte that does not continue a sequence.
std::size_t char_count(std::string_view s) {
  std::size_t n = 0;
  // A continuation byte has the form 10xxxxxx, so the three bytes of an ellipsis add one. Padding
  // by bytes would pull the descriptions of such lines to the left.
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

// An empty command pads the full width, which is how a description goes on over several lines; an
// empty description leaves no trailing spaces.
void usage_line(std::string& out, std::string_view command, std::string_view description) {
  out.append(command);
  if (!description.empty()) {
    std::size_t used = char_count(command);
    if (used < kDescriptionColumn) out.append(kDescriptionColumn - used, ' ');
    out.append(description);
  }
  out.push_back('\n');
}

std::string build_usage() {
  std::string u;
  u += "scrivano-cli \u2014 Scrivano from the command line\n\nUSAGE:\n";
  usage_line(u, "  scrivano-cli convert <in> <out>",
             "convert between formats (docx, doc [read], pdf, odt, rtf, html, md, tex, txt, json, png)");
  usage_line(u, "  scrivano-cli convert <in|-> <out|-> [--to F] [--from F]",
             "- is standard input or output (--to names the output's");
  usage_line(u, "", "format, --from the input's; else it is known by its bytes)");
  usage_line(u, "  scrivano-cli convert --to F [--outdir D] <file|folder>…",
             "many files at once, on every core: each to D/NAME.F");
  usage_line(u, std::string(20, ' ') + "[--recursive] [--jobs N] [--overwrite]",
             "(beside its input without --outdir); --json: a line a file");
  usage_line(u, std::string(20, ' ') + "[--json] [--quiet]",
             "exit status 0: all converted, 1: some not, 2: bad call");
  usage_line(u, "  scrivano-cli info <file|-> [--from F]", "pages, words, paragraphs, properties (JSON)");
  usage_line(u, "  scrivano-cli text <file|-> [--from F]", "plain text");
  usage_line(u, "  scrivano-cli inspect <file|-> [--from F]", "document structure (JSON)");
  usage_line(u, "  scrivano-cli render <file> <out.png> [--page N] [--scale S]", "");
  usage_line(u,
             "  scrivano-cli run [--file F | --template T] --cmd 'id={json}' [--cmd \u2026] "
             "[--save OUT] [--print]",
             "");
  usage_line(u, std::string(20, ' ') + "[--author NAME]",
             "run commands headlessly, then save (--author names");
  usage_line(u, "", "who tracked changes and comments are by)");
  usage_line(u, "  scrivano-cli commands [--json]", "list every command");
  usage_line(u, "  scrivano-cli parity [--markdown]", "feature-catalog parity");
  usage_line(u, "  scrivano-cli mcp [--connect HOST:PORT | --author NAME]", "");
  usage_line(u, "", "MCP server on stdio (headless, or bridged to the app)");
  usage_line(u,
             "  scrivano-cli zotero <command> <file> [--cmd 'id={json}' \u2026] [--save OUT] "
             "[--trace] [--port P]",
             "");
  for (std::string_view line : {"run a Zotero command on a document (Zotero must be",
                                "running): addEditCitation, addEditBibliography,",
                                "addNote, refresh, removeCodes, setDocPrefs",
                                "(--cmd runs first, e.g. --cmd caret.docEnd)"}) {
    usage_line(u, "", line);
  }
  usage_line(u, "  scrivano-cli --version", "");
  return u;
}

// A lone "-" is no option, as it stands for standard input or output as a positional argument. An
// argument with a single dash, such as "-x", counts as positional too.
bool is_option(std::string_view arg) { return arg.size() >= 2 && arg.starts_with("--"); }

// The sub-command's call as its row says it may be made: its options, its number of positional
// arguments, its own rules.
base::Status check_call(const Services& services, const SubCommand& sub, Rest rest) {
  // Options come first, so a misspelt option is reported as such and not as a wrong number of
  // arguments. The later steps may then take every option in the call to be in the table.
  if (base::Status ok = check_options(rest, sub.name, sub.options); !ok) return ok;
  const std::vector<std::string> given = positionals(rest, sub.options);
  if (given.size() < sub.min_positional) return base::fail(with_usage("missing argument"));
  if (base::Status ok = check_positional_count(rest, sub.name, sub.options, sub.max_positional); !ok) return ok;
  // A sub-command's own rules run last and may rely on its options and argument count being right;
  // a row without such rules has a null pointer here.
  if (sub.check != nullptr) return sub.check(services, rest);
  return {};
}

}  // namespace

std::string with_usage(std::string_view message) {
  std::string text(message);
  text += "\n\n";
  text += usage();
  return text;
}

const std::string& usage() {
  // Built at the first call and kept until the process ends, so the returned reference stays valid
  // for callers that hold on to it.
  static const std::string text = build_usage();
  return text;
}

base::Status check_options(std::span<const std::string> rest, std::string_view sub_command,
                           std::span<const OptionSpec> table) {
  for (std::size_t i = 0; i < rest.size(); ++i) {
    const std::string& arg = rest[i];
    if (!is_option(arg)) continue;
    const OptionSpec* spec = nullptr;
    for (const OptionSpec& o : table) {
      if (o.name == arg) spec = &o;
    }
    if (spec == nullptr) {
      return base::fail(std::string(sub_command) + ": unknown option --" + arg.substr(2));
    }
    // An option that takes a value may stand without one here: at the end of the call, or before
    // another "--" argument, nothing is skipped. Readers such as page_option report the absent
    // value themselves.
    if (spec->takes_value && i + 1 < rest.size() && !rest[i + 1].starts_with("--")) ++i;
  }
  return {};
}

// The arguments left once options and their values are taken out. With "a.docx --page 2 b.png" and
// a table where "--page" takes a value, the result is "a.docx" and "b.png"; were it a plain flag,
// "2" would be a positional as well. A name the table lacks is dropped as a flag, which is why
// check_call runs check_options before this.
std::vector<std::string> positionals(std::span<const std::string> rest, std::span<const OptionSpec> table) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < rest.size(); ++i) {
    const std::string& arg = rest[i];
    if (is_option(arg)) {
      for (const OptionSpec& o : table) {
        if (o.name == arg && o.takes_value && i + 1 < rest.size() && !rest[i + 1].starts_with("--")) ++i;
      }
      continue;
    }
    out.push_back(arg);
  }
  return out;
}

base::Status check_positional_count(std::span<const std::string> rest, std::string_view sub_command,
                                    std::span<const OptionSpec> table, std::size_t count) {
  const std::vector<std::string> given = positionals(rest, table);
  if (given.size() > count) {
    // given[count] is the first argument too many, and exists because the size is above count. It
    // is clipped so that a huge argument can't flood the message.
    return base::fail(with_usage(std::string(sub_command) + ": unexpected argument `" + clip(given[count]) + "`"));
  }
  return {};
}

namespace {

// For "--page 0" the text reads: bad parameters: --page must be a page number from 1, not `0`.
// Without a value, the ending says that there is none.
base::Failure bad_option_value(std::string_view option, std::string_view rule, const std::optional<std::string>& value) {
  std::string text = "bad parameters: ";
  text.append(option).append(" must be ").append(rule);
  if (value) {
    text.append(", not `").append(clip(*value)).append("`");
  } else {
    text.append(", and it has no value");
  }
  return base::Failure(std::move(text));
}

// option_value answers none both for an absent option and for one that ends the call. This tells
// the two apart, so that a trailing "--page" is an error and not the default.
bool has_option(std::span<const std::string> rest, std::string_view name) {
  for (const std::string& a : rest) {
    if (a == name) return true;
  }
  return false;
}

}  // namespace

// Three outcomes: success holding none when the option is absent, success holding the number, or a
// failure. Callers must check the result before the optional inside it.
base::Result<std::optional<std::uint64_t>> page_option(std::span<const std::string> rest) {
  if (!has_option(rest, "--page")) return std::optional<std::uint64_t>();
  const std::optional<std::string> value = option_value(rest, "--page");
  const std::optional<std::uint64_t> page = value ? read_unsigned(*value, UINT64_MAX) : std::nullopt;
  if (!page || *page == 0) return base::fail(bad_option_value("--page", "a page number from 1", value));
  return page;
}

base::Result<std::optional<double>> scale_option(std::span<const std::string> rest) {
  if (!has_option(rest, "--scale")) return std::optional<double>();
  const std::optional<std::string> value = option_value(rest, "--scale");
  const std::optional<double> scale = value ? read_float(*value) : std::nullopt;
  // read_float lets infinity, NaN and negative numbers through, so the range is checked here.
  // "1e999" reads as infinity and "1e-999" as zero, and both are refused.
  if (!scale || !std::isfinite(*scale) || !(*scale > 0)) {
    return base::fail(bad_option_value("--scale", "a finite number above 0", value));
  }
  return scale;
}

base::Result<std::string> positional(std::span<const std::string> rest, std::size_t n) {
  std::size_t seen = 0;
  for (const std::string& arg : rest) {
    if (is_option(arg)) continue;
    if (seen == n) return arg;
    ++seen;
  }
  return base::fail(with_usage("missing argument"));
}

// The first occurrence wins when an option is repeated. The bound is written as i + 1 < size
// because size - 1 would wrap around on an empty span.
std::optional<std::string> option_value(std::span<const std::string> rest, std::string_view name) {
  for (std::size_t i = 0; i + 1 < rest.size(); ++i) {
    if (rest[i] == name) return rest[i + 1];
  }
  return std::nullopt;
}

// Keeps at most 400 characters. The cut falls on the first byte of character 401, so a UTF-8
// sequence is never split, and a text of exactly 400 comes back whole without an ellipsis.
std::string clip(std::string_view text) {
  std::size_t chars = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    if (chars == 400) return std::string(text.substr(0, i)) + "\u2026";
    ++chars;
  }
  return std::string(text);
}

Ended main(const Services& services, const Args& args, std::ostream& out, std::ostream& err) {
  if (args.empty()) {
    out << usage();
    return {};
  }
  const std::string& first = args.front();
  if (first == "-h" || first == "help" || first == "--help") {
    out << usage();
    return {};
  }
  if (first == "-V" || first == "--version") {
    out << kVersionLine << '\n';
    return {};
  }
  for (const SubCommand& sub : sub_commands()) {
    if (first != sub.name) continue;
    // A view into args and not a copy: args must outlive the sub-command's run.
    const Rest rest = Rest(args).subspan(1);
    // The true marks a wrongly made call, which run answers with kExitUsage. A failure of the
    // sub-command itself is returned without that mark.
    if (base::Status ok = check_call(services, sub, rest); !ok) return {std::move(ok), true};
    return {sub.run(services, rest, out, err)};
  }
  return {base::fail(with_usage("unknown command `" + first + "`")), true};
}

namespace {

// All of standard input, within the limit a file has.
base::Result<engine::io::Bytes> read_standard_input() {
  engine::io::Bytes bytes;
  std::array<std::uint8_t, 65536> chunk{};
  for (;;) {
    const ssize_t got = ::read(STDIN_FILENO, chunk.data(), chunk.size());
    if (got == 0) return bytes;
    if (got < 0) {
      // A signal that interrupts the read before any data came is no failure; the same read is
      // tried again.
      if (errno == EINTR) continue;
      return base::fail(std::string("standard input: ") + std::strerror(errno));
    }
    // Checked before the chunk is added, so the buffer never grows past the limit, even when the
    // input has no end.
    if (bytes.size() + static_cast<std::size_t>(got) > engine::io::kMaxFileBytes) {
      return base::fail("standard input: it holds more than the 2 GB a file may");
    }
    bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + got);
  }
}

}  // namespace

base::Result<engine::session::Session> open_session(const Services& services, const std::string& path,
                                                    std::ostream& err, const std::optional<std::string>& from) {
  const bool standard_input = path == "-";
  base::Result<engine::io::OpenedFile> opened;
  if (standard_input) {
    base::Result<engine::io::Bytes> bytes = read_standard_input();
    if (!bytes) return base::fail(std::move(bytes.error()));
    // The name gives the format when the call names one; without, the bytes tell it.
    const std::string name = from ? "standard input." + *from : std::string("standard input");
    opened = engine::io::open_bytes(*services.codecs, name, *bytes, std::nullopt);
  } else {
    opened = engine::io::open_path(*services.codecs, path, std::nullopt);
  }
  if (!opened) return base::fail(std::move(opened.error()));
  for (const std::string& warning : opened->warnings) err << (standard_input ? "standard input" : path) << ": " << warning << '\n';
  engine::session::Session session(std::move(opened->doc), services);
  // A document from standard input has no file of its own, so its session is left without a path.
  if (!standard_input) session.path = std::filesystem::path(path);
  return session;
}

namespace {

// Set once by run_main, before any sub-command runs.
bool release_at_exit_on = false;

// What release_at_exit was given: never destroyed, reachable from here until the process ends.
struct KeptToExit {
  std::vector<doc::Document> documents;
  std::vector<engine::session::SharedLayout> layouts;
};

}  // namespace

// Moves the document and its kept layout out of the session, so that the session's destructor no
// longer frees them and the system reclaims the memory at the end of the process. The session's
// document is moved from afterwards, so this must be the last use of it. No lock guards the two
// vectors, so calls must not overlap.
void release_at_exit(engine::session::Session& session) {
  if (!release_at_exit_on) return;
  // Held by a plain pointer, as a static object would be destroyed at exit, which is the work this
  // avoids.
  static KeptToExit* const kept = new KeptToExit();
  // A password is wiped as the session would have wiped it.
  session.password.reset();
  if (engine::session::SharedLayout layout = session.kept_layout()) kept->layouts.push_back(std::move(layout));
  kept->documents.push_back(std::move(session.doc));
}

// Goes through the session's command and not a field, so the command's own rules for a name apply
// and its refusal is reported under the option's name.
base::Status set_author(engine::session::Session& session, const std::string& name) {
  base::Json params = base::Json::object();
  params["name"] = name;
  engine::session::Reply reply = session.execute("file.setAuthor", params);
  if (!reply) return base::fail("--author: " + reply.error().fmt());
  return {};
}

// Digits with at most one leading "+", so "+8" gives 8, while "", "+", "-1", "++8" and " 8" give
// none. A number too large for 64 bits gives none as well, as does one above max; nothing is
// wrapped or clamped.
std::optional<std::uint64_t> read_unsigned(std::string_view text, std::uint64_t max) {
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  std::uint64_t v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size() || v > max) return std::nullopt;
  return v;
}

std::optional<double> read_float(std::string_view text) {
  std::string_view body = text;
  const bool plus = body.starts_with('+');
  if (plus) body.remove_prefix(1);
  // from_chars takes no leading "+", so it was removed above; without this test "+-1" would then
  // read as -1.
  if (body.empty() || (plus && body.starts_with('-'))) return std::nullopt;
  double v = 0;
  const auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), v, std::chars_format::general);
  // The whole text must be the number, so "1.5x" is refused. This comes before the range test
  // because from_chars also sets the end of a number that is out of range.
  if (end != body.data() + body.size()) return std::nullopt;
  if (ec == std::errc::result_out_of_range) {
    // Too large gives infinity, too small zero, with the sign.
    const std::string copy(body);
    return std::strtod(copy.c_str(), nullptr);
  }
  if (ec != std::errc()) return std::nullopt;
  return v;
}

std::string parity_report(const base::Json& report) {
  // The member as JSON text, so a count prints as its digits, and an absent one prints as null and
  // leaves the table row whole.
  auto value = [&](const base::Json& obj, std::string_view key) -> std::string {
    if (!obj.is_object()) return "null";
    const auto it = obj.find(key);
    return it == obj.end() ? std::string("null") : base::to_compact(*it);
  };
  // Unlike value, gives a string without its JSON quotes, and an empty text for anything that
  // isn't a string.
  auto text_of = [](const base::Json& obj, std::string_view key) -> std::string {
    if (!obj.is_object()) return {};
    const auto it = obj.find(key);
    return it != obj.end() && it->is_string() ? it->get<std::string>() : std::string();
  };
  std::string md;
  md += "# Scrivano feature parity\n\n";
  md += "This file is generated by the repository's parity task through `scrivano-cli parity --markdown` and "
        "compares the word-processor feature catalog (`src/engine/catalog_data.cpp`) with the live command "
        "registry.\n\n";
  md += "**" + value(report, "live") + " of " + value(report, "total") + " catalog features have commands (" +
        value(report, "percent") + "%).**\n\n";
  md += "| Tab | Live | Total |\n|---|---|---|\n";
  const base::Json* tabs = nullptr;
  if (report.is_object()) {
    // Points into the report, which outlives it. A report without a tabs array still gives the
    // headings, with an empty table.
    const auto it = report.find("tabs");
    if (it != report.end() && it->is_array()) tabs = &*it;
  }
  if (tabs != nullptr) {
    for (const base::Json& tab : *tabs) {
      md += "| " + text_of(tab, "tab") + " | " + value(tab, "live") + " | " + value(tab, "total") + " |\n";
    }
  }
  md += "\n## Missing\n\n";
  if (tabs != nullptr) {
    for (const base::Json& tab : *tabs) {
      if (!tab.is_object()) continue;
      const auto missing = tab.find("missing");
      // A tab with nothing missing gets no heading in this section, though it keeps its row in the
      // table above.
      if (missing == tab.end() || !missing->is_array() || missing->empty()) continue;
      md += "### " + text_of(tab, "tab") + "\n\n";
      for (const base::Json& item : *missing) md += "- " + (item.is_string() ? item.get<std::string>() : std::string()) + "\n";
      md += "\n";
    }
  }
  return md;
}

int run(const Services& services, const Args& args, std::ostream& out, std::ostream& err) {
  Ended ended;
  // Refers to the member of ended, so it sees both the result assigned below and a failure set by
  // a handler. When main throws, nothing is assigned and ended keeps its initial usage mark.
  base::Status& status = ended.status;
  try {
    ended = main(services, args, out, err);
  } catch (const std::bad_alloc&) {
    // Opening answers its own failed allocations; this catches those of laying out, painting
    // and writing, whose memory is given back by the time the message is written.
    status = base::fail("not enough memory to run " + (args.empty() ? std::string("the command") : args.front()));
  } catch (const std::exception& e) {
    // A resource the system refused on the way (a worker thread that could not be started).
    status = base::fail((args.empty() ? std::string("the command") : args.front()) + ": " + e.what());
  }
  // Results are sent on before the error message, so the two appear in order when both streams
  // lead to the same terminal.
  out.flush();
  if (!status) {
    err << "scrivano-cli: " << status.error().text << '\n';
    err.flush();
    return ended.usage ? kExitUsage : kExitFailed;
  }
  return 0;
}

int run_main(int argc, char** argv) {
  // Standard output carries results only: what the engine and the libraries log goes
  // nowhere. A logger without sinks discards, and every target logger cloned from it later
  // inherits that.
  spdlog::set_default_logger(std::make_shared<spdlog::logger>("scrivano-cli"));
  // A closed standard output or socket is a write error to report, not the end of the program.
  std::signal(SIGPIPE, SIG_IGN);
  // Given the sub-command's name, or an empty one when the program was called without arguments.
  install_process_guards(argc > 1 ? std::string_view(argv[1]) : std::string_view());
  // Every format, page service and command the sub-commands and the MCP server reach.
  const Services services = wiring::make_services();
  Args args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  // Has to come before the first use of the standard streams. From here std::cout keeps its own
  // buffer, which run flushes.
  std::ios::sync_with_stdio(false);
  release_at_exit_on = true;
  return run(services, args, std::cout, std::cerr);
}

}  // namespace cli
