#include "cli.h"

#include <gtest/gtest.h>

#include <array>
#include <sstream>

namespace {

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

Outcome run(const cli::Args& args) {
  std::ostringstream out, err;
  int status = cli::run(args, out, err);
  return {status, out.str(), err.str()};
}

TEST(CliEntry, HelpFormsPrintUsageOnStandardOutput) {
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
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.err, "scrivano-cli: unknown command `frobnicate`\n\n" + cli::usage() + "\n");
  // Dispatch is case-sensitive.
  EXPECT_EQ(run({"Convert"}).err.rfind("scrivano-cli: unknown command `Convert`", 0), 0u);
}

TEST(CliEntry, SubCommandsNotYetBuiltSaySoRatherThanUnknown) {
  for (const char* name : {"convert", "info", "text", "inspect", "render", "run", "commands", "parity",
                           "mcp", "zotero"}) {
    Outcome o = run({name});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, std::string("scrivano-cli: ") + name + ": not built yet\n");
  }
}

TEST(CliUsage, DescriptionsStartAtColumn46) {
  const std::string& u = cli::usage();
  EXPECT_EQ(u.rfind("scrivano-cli \u2014 Scrivano from the command line\n\nUSAGE:\n", 0), 0u);
  const std::string convert = "  scrivano-cli convert <in> <out>";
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
      ASSERT_FALSE(s.has_value());
      EXPECT_EQ(s.error().text, c.error);
    }
  }
}

TEST(CliArgs, PositionalCountsOptionValues) {
  cli::Args rest{"--page", "2", "a.docx", "out.png"};
  EXPECT_EQ(cli::positional(rest, 0).value(), "2");
  EXPECT_EQ(cli::positional(rest, 1).value(), "a.docx");
  auto missing = cli::positional(cli::Args{"--x"}, 0);
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error().text, "missing argument\n\n" + cli::usage());
}

TEST(CliArgs, OptionValueTakesTheNextArgumentWhateverItIs) {
  EXPECT_EQ(cli::option_value(cli::Args{"--file", "--cmd"}, "--file"), "--cmd");
  EXPECT_EQ(cli::option_value(cli::Args{"x", "--file"}, "--file"), std::nullopt);
  EXPECT_EQ(cli::option_value(cli::Args{"x"}, "--file"), std::nullopt);
}

TEST(CliArgs, ClipCountsCharactersNotBytes) {
  std::string four_hundred;
  for (int i = 0; i < 400; ++i) four_hundred += "\u00e9";
  EXPECT_EQ(cli::clip(four_hundred), four_hundred);
  EXPECT_EQ(cli::clip(four_hundred + "x"), four_hundred + "\u2026");
  EXPECT_EQ(cli::clip(""), "");
}

}  // namespace
