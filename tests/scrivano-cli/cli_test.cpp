/*
 * Runs the command-line program in process: an argument list goes in, and the exit status and the
 * text on both streams come back for comparison. Messages are mostly compared whole, so a changed
 * word, quote mark or line break in one fails a test here. The later tests call the parsing,
 * report and thread-count helpers directly, with tables of inputs and expected results. No case
 * needs a document on disk: the sub-command cases end at argument checks, and one goes as far as
 * failing to open a missing file.
 */
#include "cli.h"
#include "process_guards.h"
#include "program_services.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <sstream>

namespace {

// The two streams are kept apart so that a test can show one of them stayed empty.
struct Outcome {
  int status;
  std::string out;
  std::string err;
};

// The arguments start after the program's name. Fresh string streams for the call mean no text
// carries over from an earlier one.
Outcome run(const cli::Args& args) {
  std::ostringstream out, err;
  int status = cli::run(program_services(), args, out, err);
  return {status, out.str(), err.str()};
}

TEST(CliEntry, HelpFormsPrintUsageOnStandardOutput) {
  // The empty list is a start without arguments. It counts as a request for help and succeeds, so
  // it must not fall into the missing-argument error.
  for (const cli::Args& args : {cli::Args{}, cli::Args{"-h"}, cli::Args{"help"}, cli::Args{"--help"}}) {
    Outcome o = run(args);
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.out, cli::usage());
    EXPECT_EQ(o.err, "");
  }
}

TEST(CliEntry, VersionForms) {
  for (const char* flag : {"-V", "--version"}) {
    Outcome o = run({flag});
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.out, "scrivano-cli 0.5.0\n");
  }
}

TEST(CliEntry, UnknownCommandGivesErrorAndUsageOnStandardError) {
  Outcome o = run({"frobnicate", "x"});
  EXPECT_EQ(o.status, cli::kExitUsage);
  EXPECT_EQ(o.out, "");
  // The usage text already ends in a line break and the error path adds another, so this output
  // ends in an empty line. Help prints the usage text unchanged.
  EXPECT_EQ(o.err, "scrivano-cli: unknown command `frobnicate`\n\n" + cli::usage() + "\n");
  // Dispatch is case-sensitive.
  EXPECT_EQ(run({"Convert"}).err.rfind("scrivano-cli: unknown command `Convert`", 0), 0u);
}

TEST(CliEntry, OptionTablesPerSubCommand) {
  // An option valid for one sub-command is unknown to another: render takes --page, text doesn't.
  // A bare "--" is an unknown option too, not an end-of-options mark. `inspect --text` names no
  // document, yet the option is what gets reported.
  const std::pair<cli::Args, std::string> cases[] = {
      {{"convert", "a.docx", "b.pdf", "--x"}, "convert: unknown option --x"},
      {{"convert", "--", "a", "b"}, "convert: unknown option --"},
      {{"info", "a.docx", "--json"}, "info: unknown option --json"},
      {{"text", "a.docx", "--page", "1"}, "text: unknown option --page"},
      {{"inspect", "--text"}, "inspect: unknown option --text"},
      {{"render", "a", "b", "--print"}, "render: unknown option --print"},
      {{"run", "--markdown"}, "run: unknown option --markdown"},
      {{"commands", "--markdown"}, "commands: unknown option --markdown"},
      {{"parity", "--json"}, "parity: unknown option --json"},
      {{"mcp", "--print"}, "mcp: unknown option --print"},
      {{"zotero", "addNote", "d.docx", "--print"}, "zotero: unknown option --print"},
  };
  for (const auto& [args, error] : cases) {
    Outcome o = run(args);
    EXPECT_EQ(o.status, cli::kExitUsage);
    EXPECT_EQ(o.err, "scrivano-cli: " + error + "\n") << args[0];
  }
  // A missing argument brings the usage text along; an unknown option gets its one line alone.
  EXPECT_EQ(run({"convert", "only.docx"}).err, "scrivano-cli: missing argument\n\n" + cli::usage() + "\n");
}

// Bad page and scale values and extra arguments stop the program before any file is read.
TEST(CliEntry, BadValuesAndExtraArguments) {
  const std::string page = "bad parameters: --page must be a page number from 1";
  const std::string scale = "bad parameters: --scale must be a finite number above 0";
  // 18446744073709551616 is 2^64, one more than a 64-bit unsigned number holds. 1e-400 is positive
  // as written but lies below the smallest double, so it is refused like 0. An option at the end
  // of the line gets a different ending, as there is no value to quote.
  const std::pair<cli::Args, std::string> cases[] = {
      {{"render", "in.docx", "out.png", "--page", "0"}, page + ", not `0`"},
      {{"render", "in.docx", "out.png", "--page", "-1"}, page + ", not `-1`"},
      {{"render", "in.docx", "out.png", "--page", "abc"}, page + ", not `abc`"},
      {{"render", "in.docx", "out.png", "--page", "18446744073709551616"}, page + ", not `18446744073709551616`"},
      {{"render", "in.docx", "out.png", "--page"}, page + ", and it has no value"},
      {{"render", "in.docx", "out.png", "--scale", "0"}, scale + ", not `0`"},
      {{"render", "in.docx", "out.png", "--scale", "-1"}, scale + ", not `-1`"},
      {{"render", "in.docx", "out.png", "--scale", "nan"}, scale + ", not `nan`"},
      {{"render", "in.docx", "out.png", "--scale", "inf"}, scale + ", not `inf`"},
      {{"render", "in.docx", "out.png", "--scale", "1e-400"}, scale + ", not `1e-400`"},
      {{"run", "--save", "o.png", "--page", "0"}, page + ", not `0`"},
      {{"run", "--save", "o.png", "--scale", "-inf"}, scale + ", not `-inf`"},
  };
  for (const auto& [args, error] : cases) {
    Outcome o = run(args);
    EXPECT_EQ(o.status, cli::kExitUsage);
    EXPECT_EQ(o.err, "scrivano-cli: " + error + "\n") << args.back();
  }
  // Values of options don't count as operands here: in `render a b --page 2 c` the 2 belongs to
  // --page and c is the operand too many. These errors carry the usage text, unlike the bad values
  // above.
  const std::pair<cli::Args, std::string> extra[] = {
      {{"convert", "a", "b", "extra"}, "convert: unexpected argument `extra`"},
      {{"info", "a", "b"}, "info: unexpected argument `b`"},
      {{"text", "a", "b"}, "text: unexpected argument `b`"},
      {{"render", "a", "b", "--page", "2", "c"}, "render: unexpected argument `c`"},
      {{"run", "--file", "f", "stray"}, "run: unexpected argument `stray`"},
      {{"commands", "x"}, "commands: unexpected argument `x`"},
      {{"zotero", "refresh", "d.docx", "--port", "80", "e"}, "zotero: unexpected argument `e`"},
  };
  for (const auto& [args, error] : extra) {
    Outcome o = run(args);
    EXPECT_EQ(o.status, cli::kExitUsage);
    EXPECT_EQ(o.err, "scrivano-cli: " + error + "\n\n" + cli::usage() + "\n") << args[0];
  }
}

TEST(CliNumbers, UnsignedAndFloatReading) {
  // The second argument is the largest value accepted, itself included: 65535 passes and 70000
  // doesn't. One leading plus sign is allowed.
  EXPECT_EQ(cli::read_unsigned("+80", 65535), 80u);
  EXPECT_EQ(cli::read_unsigned("65535", 65535), 65535u);
  EXPECT_EQ(cli::read_unsigned("70000", 65535), std::nullopt);
  for (const char* bad : {"", "+", "++1", "-1", " 1", "1x", "0x10"}) EXPECT_EQ(cli::read_unsigned(bad, 65535), std::nullopt) << bad;
  EXPECT_EQ(cli::read_float("2.5"), 2.5);
  EXPECT_EQ(cli::read_float("+1e2"), 100.0);
  // Reading accepts infinity and NaN, so a caller that needs a finite number has to check for it
  // afterwards, as the --scale errors above show.
  EXPECT_TRUE(std::isinf(*cli::read_float("inf")));
  EXPECT_TRUE(std::isnan(*cli::read_float("NaN")));
  // A number too large for a double reads as infinity and not as a failure.
  EXPECT_TRUE(std::isinf(*cli::read_float("1e999")));
  for (const char* bad : {"", "x", "1.5.2", "+-1", " 2"}) EXPECT_EQ(cli::read_float(bad), std::nullopt) << bad;
}

TEST(CliParity, MarkdownForm) {
  // The File tab misses nothing and must get no heading under "Missing". Draw's list holds a
  // number among its strings, which must still give a bullet, with no text after the dash.
  const base::Json report = {
      {"live", 1},
      {"total", 2},
      {"percent", 50.0},
      {"tabs", base::Json::array({{{"tab", "File"}, {"live", 1}, {"total", 1}, {"missing", base::Json::array()}},
                                  {{"tab", "Draw"}, {"live", 0}, {"total", 1},
                                   {"missing", {"Tools \u203A Lasso Select (`draw.lasso`)", 5}}}})}};
  const std::string md = cli::parity_report(report);
  EXPECT_EQ(md.rfind("# Scrivano feature parity\n\nThis file is generated by ", 0), 0u);
  EXPECT_NE(md.find("`scrivano-cli parity --markdown`"), std::string::npos);
  EXPECT_NE(md.find(".\n\n**1 of 2 catalog features have commands (50.0%).**\n\n| Tab | Live | Total |\n|---|---|---|\n"
                    "| File | 1 | 1 |\n| Draw | 0 | 1 |\n\n## Missing\n\n### Draw\n\n"
                    "- Tools \u203A Lasso Select (`draw.lasso`)\n- \n\n"),
            std::string::npos)
      << md;
  EXPECT_TRUE(md.ends_with("- \n\n"));
  // A report that isn't an object still gives a whole page: null in place of the figures, and a
  // table with its header rows alone.
  const std::string none = cli::parity_report(base::Json("x"));
  EXPECT_NE(none.find("**null of null catalog features have commands (null%).**"), std::string::npos);
  EXPECT_TRUE(none.ends_with("|---|---|---|\n\n## Missing\n\n"));
}

TEST(CliMcpAndZotero, ArgumentHandlingBeforeTheirSubsystems) {
  EXPECT_EQ(run({"mcp", "--connect", "127.0.0.1:7981", "--author", "Ann"}).err,
            "scrivano-cli: mcp: --author applies to the headless server; with --connect, run file.setAuthor\n");
  EXPECT_EQ(run({"mcp", "--author", " "}).err, "scrivano-cli: --author: bad parameters: `name` must not be blank\n");
  EXPECT_EQ(run({"zotero", "frob", "d.docx"}).err,
            "scrivano-cli: unknown Zotero command `frob`\n\n" + cli::usage() + "\n");
  // The lower-case spelling gets past the name check that stops `frob` and fails at the document
  // instead, so Zotero command names ignore case although the main commands don't.
  EXPECT_EQ(run({"zotero", "addnote", "missing.docx"}).err, "scrivano-cli: missing.docx: No such file or directory\n");
}

TEST(CliUsage, DescriptionsStartAtColumn46) {
  const std::string& u = cli::usage();
  EXPECT_EQ(u.rfind("scrivano-cli \u2014 Scrivano from the command line\n\nUSAGE:\n", 0), 0u);
  const std::string convert = "  scrivano-cli convert <in> <out>";
  // The left part has 33 characters, so 13 spaces follow it. It must not exceed 46: the
  // subtraction is unsigned and would wrap to a huge count.
  EXPECT_NE(u.find("\n" + convert + std::string(46 - convert.size(), ' ') + "convert between formats"),
            std::string::npos);
  const std::string author = std::string(20, ' ') + "[--author NAME]";
  EXPECT_NE(u.find("\n" + author + std::string(46 - author.size(), ' ') + "run commands headlessly"),
            std::string::npos);
  EXPECT_NE(u.find("\n" + std::string(46, ' ') + "MCP server on stdio (headless, or bridged to the app)\n"),
            std::string::npos);
  EXPECT_TRUE(u.ends_with("  scrivano-cli --version\n"));
  // The run line holds "…", one character of three bytes, and has no description.
  EXPECT_NE(u.find("[--cmd \u2026] [--save OUT] [--print]\n"), std::string::npos);
}

TEST(CliArgs, CheckOptions) {
  const std::array<cli::OptionSpec, 3> table{{{"--page", true}, {"--scale", true}, {"--print", false}}};
  struct Case {
    cli::Args rest;
    std::string error;  // empty: accepted
  };
  // Whatever starts with "--" is looked up in the table, even where it stands as a value: `--page
  // --print` passes because --print is known. Of two unknown options, the first is reported.
  const Case cases[] = {
      {{"a", "b", "--page", "2"}, ""},
      {{"a", "--page", "--x"}, "render: unknown option --x"},  // a value that starts with "--" is checked
      {{"a", "--page", "--print"}, ""},
      {{"a", "--print", "--x", "--y"}, "render: unknown option --x"},
      {{"--"}, "render: unknown option --"},
      {{"-", "-x", ""}, ""},  // single dash, one-character and empty arguments are positional
  };
  for (const Case& c : cases) {
    base::Status s = cli::check_options(c.rest, "render", table);
    if (c.error.empty()) {
      EXPECT_TRUE(s.has_value()) << s.error().text;
    } else {
      // This has to end the test on failure, as the next line reads an error that an accepted
      // status doesn't have.
      ASSERT_FALSE(s.has_value());
      EXPECT_EQ(s.error().text, c.error);
    }
  }
}

TEST(CliArgs, PositionalCountsOptionValues) {
  // "--page" is skipped but its value isn't, so index 0 gives "2" and the document moves to index
  // 1. A caller that wants the document at 0 depends on operands standing before the options.
  cli::Args rest{"--page", "2", "a.docx", "out.png"};
  EXPECT_EQ(cli::positional(rest, 0).value(), "2");
  EXPECT_EQ(cli::positional(rest, 1).value(), "a.docx");
  auto missing = cli::positional(cli::Args{"--x"}, 0);
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error().text, "missing argument\n\n" + cli::usage());
}

TEST(CliArgs, OptionValueTakesTheNextArgumentWhateverItIs) {
  EXPECT_EQ(cli::option_value(cli::Args{"--file", "--cmd"}, "--file"), "--cmd");
  // An option without a value gives the same result as an absent one, so the result alone can't
  // tell them apart.
  EXPECT_EQ(cli::option_value(cli::Args{"x", "--file"}, "--file"), std::nullopt);
  EXPECT_EQ(cli::option_value(cli::Args{"x"}, "--file"), std::nullopt);
}

TEST(CliArgs, ClipCountsCharactersNotBytes) {
  // "é" takes two bytes in UTF-8, so this is 800 bytes but 400 characters, the longest text left
  // whole. One more character is cut off and replaced by the ellipsis.
  std::string four_hundred;
  for (int i = 0; i < 400; ++i) four_hundred += "\u00e9";
  EXPECT_EQ(cli::clip(four_hundred), four_hundred);
  EXPECT_EQ(cli::clip(four_hundred + "x"), four_hundred + "\u2026");
  EXPECT_EQ(cli::clip(""), "");
}

// Under an address-space limit the thread pool shrinks with the room left, to one thread
// (the caller's) at the least and every core at the most.
TEST(CliThreads, WithinTheAddressSpaceLeft) {
  constexpr unsigned long long kMiB = 1ull << 20;
  // The rows fit one thread per 64 MiB of room: 512 MiB gives 8, and 40 MiB gives none and is
  // raised to 1. 64 GiB would give 1024 and is held to the 16 cores. A core count of 0, which the
  // standard library reports when it can't tell, still gives one thread.
  struct Case {
    unsigned long long room;
    unsigned cores;
    unsigned threads;
  } const cases[] = {
      {1, 16, 1}, {40 * kMiB, 16, 1}, {128 * kMiB, 16, 2}, {512 * kMiB, 16, 8}, {64ull << 30, 16, 16}, {64ull << 30, 0, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(cli::threads_within(c.room, c.cores), c.threads) << c.room << " " << c.cores;
}

}  // namespace
