// The convert sub-command as converters' users call it: standard input and output, many files
// in one call with failures named and the rest converted, and a progress line on a terminal.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/json_parse.h"
#include "cli.h"
#include "engine/io.h"
#include "program_services.h"
#include "scrivano-cli/run_program.h"

namespace {

namespace fs = std::filesystem;

using cli_test::Outcome;
using cli_test::read_file;

class CliConvert : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("cli_convert_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / ".io");
    // Two good documents of two formats and a damaged one.
    ASSERT_EQ(cli({"run", "--cmd", R"(document.setText={"text":"Alpha words"})", "--save", "a.docx"}).status, 0);
    ASSERT_EQ(cli({"run", "--cmd", R"(document.setText={"text":"Bravo words"})", "--save", "b.odt"}).status, 0);
    std::ofstream(dir_ / "bad.docx") << "PK\x03\x04 not a package";
  }
  void TearDown() override { fs::remove_all(dir_); }

  Outcome cli(const std::vector<std::string>& args, const cli_test::Streams& streams = {}) const {
    return cli_test::run_program(dir_, args, {}, streams);
  }

  fs::path dir_;
};

// Calls that cannot be made are refused before anything is read, with status 2.
TEST(CliConvertCalls, UsageErrorsNameWhatIsWrong) {
  const std::pair<cli::Args, std::string> cases[] = {
      {{"convert", "a.docx", "-"}, "convert: standard output (-) needs --to FORMAT"},
      {{"convert", "--to", "xyz", "a.docx"}, "convert: --to names no format this program writes: `xyz`"},
      {{"convert", "--to", "doc", "a.docx"}, "convert: --to names no format this program writes: `doc`"},
      {{"convert", "--from", "md", "a.docx", "b.pdf"},
       "convert: --from names the format of standard input (-), which the call does not read"},
      {{"convert", "--from", "pdf", "-", "b.docx"}, "convert: --from names no format this program reads: `pdf`"},
      {{"convert", "--outdir", "o", "a.docx", "b.pdf"},
       "convert: --outdir goes with --to FORMAT, which converts many files in one call"},
      {{"convert", "--to", "md", "a.docx", "-", "--json"},
       "convert: --json goes with files converted in a batch, not with standard output"},
      {{"convert", "--to", "pdf", "a.docx", "-", "b.docx"},
       "convert: standard input (-) is converted alone (`convert - OUT`, or `convert --to FORMAT -`)"},
      {{"convert", "--to", "pdf", "--jobs", "0", "a.docx"},
       "bad parameters: --jobs must be a number of files at once from 1 to 1024, not `0`"},
      {{"text", "--from", "md", "a.docx"},
       "--from names the format of standard input (-), which the call does not read"},
  };
  for (const auto& [args, error] : cases) {
    std::ostringstream out, err;
    EXPECT_EQ(cli::run(program_services(), args, out, err), cli::kExitUsage) << error;
    EXPECT_EQ(err.str(), "scrivano-cli: " + error + "\n");
    EXPECT_EQ(out.str(), "");
  }
  std::ostringstream out, err;
  EXPECT_EQ(cli::run(program_services(), {"convert", "--to", "pdf"}, out, err), cli::kExitUsage);
  EXPECT_TRUE(err.str().starts_with("scrivano-cli: missing argument\n")) << err.str();
}

// `-` reads standard input (known by its bytes, or as --from says) and writes standard output,
// which then holds the document alone.
TEST_F(CliConvert, StandardInputAndOutput) {
  const Outcome md = cli({"convert", "a.docx", "-", "--to", "md"});
  EXPECT_EQ(md.status, 0) << md.err;
  EXPECT_EQ(md.out, "Alpha words\n");
  EXPECT_EQ(md.err, "");

  const Outcome pdf = cli({"convert", "-", "piped.pdf"}, {.in = dir_ / "a.docx"});
  EXPECT_EQ(pdf.status, 0) << pdf.err;
  EXPECT_TRUE(read_file(dir_ / "piped.pdf").starts_with("%PDF-"));

  const Outcome both = cli({"convert", "--to", "txt", "-"}, {.in = dir_ / "b.odt"});
  EXPECT_EQ(both.out, "Bravo words");
  const Outcome text = cli({"text", "-"}, {.in = dir_ / "b.odt"});
  EXPECT_EQ(text.out, "Bravo words\n");

  std::ofstream(dir_ / "notes") << "# Title\n\nSome *words*\n";
  const Outcome named = cli({"convert", "--from", "md", "--to", "html", "-"}, {.in = dir_ / "notes"});
  EXPECT_NE(named.out.find("<h1"), std::string::npos) << named.out;
  const Outcome unread = cli({"info", "-"}, {.in = dir_ / "bad.docx"});
  EXPECT_EQ(unread.status, cli::kExitFailed);
  EXPECT_TRUE(unread.err.starts_with("scrivano-cli: ")) << unread.err;
}

// A batch converts every file it can, names each one it cannot with its reason, and answers 1;
// outputs there already and outputs two inputs would share are skipped and named.
TEST_F(CliConvert, ABatchNamesItsFailuresAndConvertsTheRest) {
  const Outcome first = cli({"convert", "--to", "pdf", "--outdir", "out", "a.docx", "bad.docx", "b.odt"});
  EXPECT_EQ(first.status, cli::kExitFailed);
  EXPECT_TRUE(read_file(dir_ / "out" / "a.pdf").starts_with("%PDF-"));
  EXPECT_TRUE(read_file(dir_ / "out" / "b.pdf").starts_with("%PDF-"));
  EXPECT_FALSE(fs::exists(dir_ / "out" / "bad.pdf"));
  EXPECT_NE(first.err.find("scrivano-cli: bad.docx: "), std::string::npos) << first.err;
  EXPECT_NE(first.err.find("wrote out/a.pdf\n"), std::string::npos) << first.err;
  EXPECT_NE(first.err.find("scrivano-cli: convert: 1 of 3 files not converted\n"), std::string::npos) << first.err;
  EXPECT_EQ(first.out, "");

  // Again, as JSON lines: the outputs are there now, so both good files are skipped, and a copy
  // of a.docx in a folder would write the same file as a.docx itself.
  fs::create_directories(dir_ / "more");
  fs::copy_file(dir_ / "a.docx", dir_ / "more" / "a.docx");
  const Outcome again =
      cli({"convert", "--to", "pdf", "--outdir", "out", "--json", "a.docx", "b.odt", "more/a.docx", "bad.docx"});
  EXPECT_EQ(again.status, cli::kExitFailed);
  std::vector<std::string> statuses;
  std::istringstream lines(again.out);
  for (std::string line; std::getline(lines, line);) {
    const base::Result<base::Json> parsed = base::parse_json(line);
    ASSERT_TRUE(parsed) << line;
    statuses.push_back((*parsed)["input"].get<std::string>() + " " + (*parsed)["status"].get<std::string>());
    EXPECT_TRUE((*parsed)["warnings"].is_array());
    EXPECT_TRUE((*parsed)["milliseconds"].is_number_unsigned());
  }
  std::sort(statuses.begin(), statuses.end());
  EXPECT_EQ(statuses, (std::vector<std::string>{"a.docx skipped", "b.odt skipped", "bad.docx failed",
                                                "more/a.docx skipped"}));
  EXPECT_NE(again.err.find("more/a.docx: skipped: out/a.pdf would be written from a.docx too"), std::string::npos)
      << again.err;

  // With --overwrite the outputs are replaced; a PDF's line says its pages.
  const Outcome replaced = cli({"convert", "--to", "pdf", "--outdir", "out", "--json", "--overwrite", "--jobs", "1",
                                "a.docx"});
  EXPECT_EQ(replaced.status, 0) << replaced.err;
  const base::Result<base::Json> line = base::parse_json(replaced.out);
  ASSERT_TRUE(line) << replaced.out;
  EXPECT_EQ((*line)["status"], "converted");
  EXPECT_EQ((*line)["pages"], 1);
  EXPECT_EQ((*line)["output"], "out/a.pdf");
}

// A folder's files convert with --recursive, each beside its input; without, the folder is named.
TEST_F(CliConvert, FoldersWithRecursive) {
  fs::create_directories(dir_ / "tree" / "sub");
  fs::copy_file(dir_ / "a.docx", dir_ / "tree" / "sub" / "a.docx");
  fs::copy_file(dir_ / "b.odt", dir_ / "tree" / "b.odt");
  std::ofstream(dir_ / "tree" / "picture.png") << "not a document";
  const Outcome walked = cli({"convert", "--to", "txt", "--recursive", "tree"});
  EXPECT_EQ(walked.status, 0) << walked.err;
  EXPECT_EQ(read_file(dir_ / "tree" / "sub" / "a.txt"), "Alpha words");
  EXPECT_EQ(read_file(dir_ / "tree" / "b.txt"), "Bravo words");
  EXPECT_FALSE(fs::exists(dir_ / "tree" / "picture.txt"));

  const Outcome flat = cli({"convert", "--to", "txt", "tree"});
  EXPECT_EQ(flat.status, cli::kExitFailed);
  EXPECT_NE(flat.err.find("scrivano-cli: tree: is a folder (--recursive converts the files in it)"), std::string::npos)
      << flat.err;
}

// The progress line shows where a person watches, on a terminal, and not on a pipe.
TEST_F(CliConvert, TheProgressLineShowsOnATerminalOnly) {
  const std::vector<std::string> call = {"convert", "--to", "pdf", "--outdir", "p", "--overwrite", "a.docx", "b.odt"};
  const Outcome watched = cli(call, {.in = {}, .error_on_terminal = true});
  EXPECT_EQ(watched.status, 0) << watched.err;
  EXPECT_NE(watched.err.find("2 of 2 files, "), std::string::npos) << watched.err;
  EXPECT_NE(watched.err.find("elapsed"), std::string::npos) << watched.err;
  EXPECT_EQ(watched.err.find("wrote "), std::string::npos) << watched.err;

  const Outcome piped = cli(call);
  EXPECT_EQ(piped.status, 0) << piped.err;
  EXPECT_EQ(piped.err.find(" of 2 files"), std::string::npos) << piped.err;
  EXPECT_NE(piped.err.find("wrote p/a.pdf\n"), std::string::npos) << piped.err;
  std::vector<std::string> quiet = call;
  quiet.push_back("--quiet");
  EXPECT_EQ(cli(quiet, {.in = {}, .error_on_terminal = true}).err, "");
}

}  // namespace
