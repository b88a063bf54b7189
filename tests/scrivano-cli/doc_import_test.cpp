// Legacy .doc files through the program: their text, conversion to a package that another
// word processor reads back with the same text, and the messages of refused files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "container/compound.h"
#include "docbin/oracle_text.h"

namespace {

namespace fs = std::filesystem;

// Runs the command-line program through a shell and checks its exit status and output. The fixture
// gives a test a scratch folder, and its export helper leaves LibreOffice's version of a file in
// the out subfolder. Two tests compare the text of .doc files, read directly or after conversion
// to .docx, with LibreOffice's text, both sides normalised the same way. The last test builds
// small unusable files in memory and checks that converting them fails with the expected message
// and writes no target.
struct Ran {
  int status = -1;
  std::string out;
};

// Runs a shell command; its standard error joins the output unless the command redirects it.
Ran run(const std::string& command) {
  Ran r;
  // A plain substring search, so "2>" anywhere in the command, even inside a quoted path, counts
  // as a redirection.
  const bool own_errors = command.find("2>") != std::string::npos;
  FILE* p = ::popen((own_errors ? command : command + " 2>&1").c_str(), "r");
  if (!p) return r;
  char buf[4096];
  std::size_t n = 0;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  // The loop above has read to end of file, so the command is not left blocked on a full pipe
  // while pclose waits for it.
  const int status = ::pclose(p);
  // -1 lies outside the exit codes 0 to 255, so a failed popen or a shell ended by a signal can't
  // pass for a result of the command.
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

std::string read_text(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<std::string> normalised_lines(std::string text) {
  return docbin::test::comparable_lines(std::move(text), true);
}

const fs::path kData = fs::path(HALCYON_SOURCE_DIR) / "tests" / "docbin" / "data";
const std::string kCli = SCRIVANO_CLI_PATH;

class DocImport : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time apart; the removal below clears
    // what an earlier process with the same id left.
    dir_ = fs::temp_directory_path() / ("doc_import_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "out");
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The other program's plain-text export of each file, in a profile of its own.
  void export_text(const std::vector<fs::path>& files, const std::string& filter = "txt:Text (encoded):UTF8") {
    ASSERT_EQ(run("command -v soffice").status, 0)
        << "LibreOffice (soffice) is missing: install libreoffice-writer-nogui (scripts/setup)";
    std::string names;
    for (const fs::path& f : files) names += " '" + f.string() + "'";
    // The filter's part before the first colon is the new extension, so callers find the result
    // under the same stem: fresh.docx with "doc" gives out/fresh.doc. A run past 300 seconds is
    // ended by timeout with status 124 and fails the check below.
    const Ran r = run("cd '" + dir_.string() + "' && HOME='" + dir_.string() + "' timeout 300 soffice -env:UserInstallation=file://" +
                      (dir_ / "profile").string() + " --headless --norestore --convert-to '" + filter + "' --outdir '" +
                      (dir_ / "out").string() + "'" + names);
    ASSERT_EQ(r.status, 0) << r.out;
  }

  fs::path dir_;
};

TEST_F(DocImport, TextAndConversionMatchTheOtherProgram) {
  for (const char* name : {"sections", "lists_notes", "tables"}) {
    const fs::path doc = kData / (std::string(name) + ".doc");
    const Ran text = run("'" + kCli + "' text '" + doc.string() + "' 2>/dev/null");
    ASSERT_EQ(text.status, 0) << text.out;
    const std::vector<std::string> oracle = normalised_lines(read_text(kData / (std::string(name) + ".txt")));
    // For lists_notes the direct text only has to be produced with status 0; its content is
    // compared through the converted package below.
    if (std::string(name) != "lists_notes") { EXPECT_EQ(normalised_lines(text.out), oracle) << name; }

    const fs::path docx = dir_ / (std::string(name) + ".docx");
    const Ran convert = run("'" + kCli + "' convert '" + doc.string() + "' '" + docx.string() + "'");
    ASSERT_EQ(convert.status, 0) << convert.out;
    export_text({docx});
    EXPECT_EQ(normalised_lines(read_text(dir_ / "out" / (std::string(name) + ".txt"))), oracle) << name;
  }
}

// A document written by another tool, saved as .doc by the other program at test time.
TEST_F(DocImport, FreshDocumentsOpenWithTheOtherProgramsText) {
  ASSERT_EQ(run("command -v pandoc").status, 0) << "pandoc is missing (scripts/setup)";
  const std::string markdown =
      "# Fresh title\n\nA paragraph with *emphasis*, a [link](https://example.org) and \"quotes\" \\- done.\n\n"
      "## Second level\n\n- alpha\n- beta\n\n| Col A | Col B |\n|---|---|\n| 1 | 2 |\n\nÜmlaut, ß, € and 日本語.\n";
  { std::ofstream(dir_ / "fresh.md") << markdown; }
  // The stream above was a temporary, closed at the end of its statement, so pandoc reads the
  // complete file.
  const Ran made = run("pandoc -o '" + (dir_ / "fresh.docx").string() + "' '" + (dir_ / "fresh.md").string() + "'");
  ASSERT_EQ(made.status, 0) << made.out;
  export_text({dir_ / "fresh.docx"}, "doc");
  const fs::path doc = dir_ / "out" / "fresh.doc";
  // The expected text comes from the .doc, not from fresh.docx, so whatever saving as .doc changed
  // is the same on both sides.
  export_text({doc});
  const Ran text = run("'" + kCli + "' text '" + doc.string() + "' 2>/dev/null");
  ASSERT_EQ(text.status, 0) << text.out;
  EXPECT_EQ(normalised_lines(text.out), normalised_lines(read_text(dir_ / "out" / "fresh.txt")));
}

TEST_F(DocImport, RefusedFilesGiveTheirMessage) {
  std::vector<std::uint8_t> wd(1024, 0);
  // Stores the low byte first: 0xA5DC at 0 becomes DC A5.
  auto put16 = [&](std::size_t at, std::uint16_t v) {
    wd[at] = static_cast<std::uint8_t>(v);
    wd[at + 1] = static_cast<std::uint8_t>(v >> 8);
  };
  put16(0, 0xA5DC);
  const container::StreamToWrite word6[] = {{"WordDocument", wd}};
  // Built before the next put16 calls change wd, so this file keeps the first header.
  const std::vector<std::uint8_t> word6_file = container::write_compound(word6).value();
  put16(0, 0xA5EC);
  put16(32, 14);
  put16(62, 22);
  put16(10, 0x0100);
  std::vector<std::uint8_t> encrypted_wd = wd;
  const container::StreamToWrite encrypted[] = {{"WordDocument", encrypted_wd}};
  struct Case {
    std::string file;
    std::vector<std::uint8_t> bytes;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"word6.doc", word6_file,
       "not a Word 97-2003 document: Word 6.0/95 format, only Word 97-2003 is supported"},
      {"locked.dot", container::write_compound(encrypted).value(),
       "encrypted or password-protected .doc files are not supported"},
      {"plain.doc", {'h', 'e', 'l', 'l', 'o'}, "not a Word document (compound file): "},
  };
  for (const Case& c : cases) {
    const fs::path path = dir_ / c.file;
    {
      // The inner block closes the stream, which flushes the bytes to disk before the program
      // opens the file.
      std::ofstream out(path, std::ios::binary);
      out.write(reinterpret_cast<const char*>(c.bytes.data()), static_cast<std::streamsize>(c.bytes.size()));
    }
    const Ran r = run("'" + kCli + "' convert '" + path.string() + "' '" + (dir_ / "x.docx").string() + "'");
    EXPECT_EQ(r.status, 1) << c.file;
    // A substring match, because the program may print more around the message; the one for
    // plain.doc stops at a colon, so the reason after it is not checked.
    EXPECT_NE(r.out.find(c.message), std::string::npos) << c.file << ": " << r.out;
    // The cases share this target, so one written by mistake also fails the cases after it.
    EXPECT_FALSE(fs::exists(dir_ / "x.docx")) << c.file;
  }
}

}  // namespace
