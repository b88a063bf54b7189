// A mail merge from the command line: a letter made by python-docx with merge fields, a
// SKIPIF rule and a merge field in its footer, merged with a CSV file of five recipients
// (UTF-8 with a byte-order mark, a quoted comma, names outside ASCII, one row skipped by the
// rule). The PDF has one page per letter, the merged .docx one section and footer per
// letter as python-docx and LibreOffice read it, and labels hold the five address blocks.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "../docx/peer_test_util.h"

namespace {

namespace peer = docx::peer;

// Fields go in as raw w:fldSimple XML appended to the paragraph element, so the order of field and
// add_run calls is the order of the text. The instruction sits in a double-quoted attribute, hence
// the &quot; for the quotes around "Nowhere". The braces in the SKIPIF are plain characters of
// that attribute, not a nested field element. The output path is the script's only argument.
constexpr const char* kMakeLetter = R"(import sys, docx
from docx.oxml import parse_xml
W = 'xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"'
def field(p, instr, shown):
    p._p.append(parse_xml('<w:fldSimple %s w:instr=" %s "><w:r><w:t>%s</w:t></w:r></w:fldSimple>'
                          % (W, instr.replace('"', '&quot;'), shown)))
d = docx.Document()
p = d.add_paragraph()
field(p, 'SKIPIF { MERGEFIELD City } = "Nowhere"', '')
p.add_run('Dear ')
field(p, 'MERGEFIELD FirstName', 'FirstName')
p.add_run(' ')
field(p, 'MERGEFIELD LastName', 'LastName')
p.add_run(',')
p = d.add_paragraph('We will write to you in ')
field(p, 'MERGEFIELD City', 'City')
p.add_run('.')
f = d.sections[0].footer.paragraphs[0]
f.add_run('Letter for ')
field(f, 'MERGEFIELD FirstName', 'FirstName')
f.add_run(' ')
field(f, 'MERGEFIELD LastName', 'LastName')
d.save(sys.argv[1])
)";

// Prints the section count, then one line per section. False at the end means that the section
// defines its own footer instead of inheriting the previous one.
constexpr const char* kReadSections = R"(import sys, docx
d = docx.Document(sys.argv[1])
print(len(d.sections))
for s in d.sections:
    print('footer:' + '|'.join(p.text for p in s.footer.paragraphs) + ':' + str(s.footer.is_linked_to_previous))
)";

// repr keeps a cell on one output line: a break inside the cell prints as a backslash and an n, an
// empty cell as two quotes.
constexpr const char* kReadLabels = R"(import sys, docx
d = docx.Document(sys.argv[1])
t = d.tables[0]
print(len(t.rows), len(t.columns))
for r in t.rows:
    for c in r.cells:
        print(repr(c.text))
)";

// The five recipients; the third lives in "Nowhere" and is skipped.
const std::string kCsv =
    "\xEF\xBB\xBF" "FirstName,LastName,Address,City,PostalCode\r\n"
    "Jos\xC3\xA9,N\xC3\xBA\xC3\xB1" "ez,\"1 Main St, Apt 2\",Madrid,28001\r\n"
    "Zo\xC3\xAB,Bront\xC3\xAB,2 High St,London,N1\r\n"
    "Ann,Skip,3 Low Rd,Nowhere,00000\r\n"
    "\xC5\x81ukasz,\xC5\xBB\xC3\xB3\xC5\x82\xC4\x87,4 Rynek,Krak\xC3\xB3w,30-001\r\n"
    "Ingrid,S\xC3\xB8rensen,5 Gate,Oslo,0150\r\n";

// Expected names in list order without the skipped row, so index 0 belongs to PDF page 1. The
// literal breaks before "ez" because e is a hex digit and would otherwise be read as part of the
// \xB1 escape.
const std::vector<std::string> kLetters = {"Jos\xC3\xA9 N\xC3\xBA\xC3\xB1" "ez", "Zo\xC3\xAB Bront\xC3\xAB",
                                           "\xC5\x81ukasz \xC5\xBB\xC3\xB3\xC5\x82\xC4\x87",
                                           "Ingrid S\xC3\xB8rensen"};

// The search resumes one character after a hit, so overlapping matches count too: "aa" is found
// twice in "aaa".
std::size_t count_of(const std::string& text, const std::string& needle) {
  std::size_t n = 0;
  for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
  return n;
}

// Googletest builds a new fixture for every test, so both tests start from their own folder,
// letter and list.
class MailMergePeers : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir_.path.empty());
    const auto made = peer::run_python(dir_.path / "make.py", kMakeLetter, (dir_.path / "letter.docx").string());
    ASSERT_EQ(made.first, 0) << "python-docx is missing: install python3-docx\n" << made.second;
    // Binary mode keeps the byte-order mark and the CRLF line ends as written. The temporary
    // stream closes at the end of the statement, so the list is complete before the program opens
    // it.
    std::ofstream(dir_.path / "list.csv", std::ios::binary) << kCsv;
  }

  // Runs the program in the folder with the recipients loaded first.
  std::pair<int, std::string> run_merge(const std::string& commands) {
    // The cd lets commands use bare file names. Single quotes carry the JSON through the shell
    // with its double quotes intact, so callers must quote their own commands the same way.
    return peer::run("cd " + dir_.path.string() + " && " + SCRIVANO_CLI_PATH +
                     " run --file letter.docx --cmd 'mailings.recipients={\"path\": \"list.csv\"}' " + commands);
  }

  peer::TempDir dir_{"mailings-peer"};
};

TEST_F(MailMergePeers, LettersToPdfAndDocx) {
  // The order matters: the two merges with a path run first, and the one without a path comes
  // last, so --save writes its result to merged.docx.
  const auto ran = run_merge("--cmd 'mailings.finish={\"path\": \"letters.pdf\"}' "
                             "--cmd 'mailings.finish={\"path\": \"letters.docx\", \"to\": 2}' "
                             "--cmd 'mailings.finish={}' --save merged.docx --print");
  ASSERT_EQ(ran.first, 0) << ran.second;
  EXPECT_NE(ran.second.find(R"(mailings.finish: {"path":"letters.pdf","records":4})"), std::string::npos) << ran.second;
  // Matches only the merge without a path, since the PDF result has "path" before "records". Four
  // records are five recipients less the skipped one.
  EXPECT_NE(ran.second.find(R"(mailings.finish: {"records":4})"), std::string::npos) << ran.second;

  ASSERT_EQ(peer::run("command -v pdftotext").first, 0) << "pdftotext is missing: install poppler-utils";
  const std::string pdf = (dir_.path / "letters.pdf").string();
  const auto info = peer::run("pdfinfo " + pdf);
  EXPECT_NE(info.second.find("Pages:           4"), std::string::npos) << info.second;
  for (std::size_t page = 0; page < kLetters.size(); ++page) {
    const std::string n = std::to_string(page + 1);
    const std::string text = peer::run("pdftotext -f " + n + " -l " + n + " " + pdf + " -").second;
    EXPECT_NE(text.find("Dear " + kLetters[page] + ","), std::string::npos) << text;
    EXPECT_NE(text.find("Letter for " + kLetters[page]), std::string::npos) << text;
    for (std::size_t other = 0; other < kLetters.size(); ++other) {
      // A name appears twice on its own page, once in the greeting and once in the footer, and not
      // at all on the other pages.
      EXPECT_EQ(count_of(text, kLetters[other]), other == page ? 2u : 0u) << page << ": " << text;
    }
    EXPECT_EQ(text.find("Skip"), std::string::npos) << text;
  }

  const auto sections = peer::run_python(dir_.path / "sections.py", kReadSections, (dir_.path / "merged.docx").string());
  ASSERT_EQ(sections.first, 0) << sections.second;
  std::string want = "4\n";
  for (const std::string& name : kLetters) want += "footer:Letter for " + name + ":False\n";
  EXPECT_EQ(sections.second, want);
  // The first two letters written to a path, before the merge into the session.
  const auto two = peer::run_python(dir_.path / "sections.py", kReadSections, (dir_.path / "letters.docx").string());
  ASSERT_EQ(two.first, 0) << two.second;
  EXPECT_EQ(two.second, "2\nfooter:Letter for " + kLetters[0] + ":False\nfooter:Letter for " + kLetters[1] + ":False\n");

  ASSERT_EQ(peer::run("command -v soffice").first, 0) << "LibreOffice is missing: install libreoffice-writer-nogui";
  // HOME and the profile point into the test folder, which keeps the run apart from the user's own
  // LibreOffice settings. On a hang, timeout ends it with a non-zero status and the assertion
  // below fails.
  const auto converted = peer::run("cd " + dir_.path.string() + " && HOME=" + dir_.path.string() +
                                   " timeout 300 soffice -env:UserInstallation=file://" + (dir_.path / "profile").string() +
                                   " --headless --norestore --convert-to txt:Text --outdir lo merged.docx");
  ASSERT_EQ(converted.first, 0) << converted.second;
  const std::string text = peer::read_text_file(dir_.path / "lo" / "merged.txt");
  std::size_t at = 0;
  for (const std::string& name : kLetters) {
    // Searching from the previous hit proves the order as well as the presence: a letter placed
    // too early is not found.
    const std::size_t found = text.find("Dear " + name + ",", at);
    ASSERT_NE(found, std::string::npos) << name << " in order in " << text;
    at = found;
  }
}

TEST_F(MailMergePeers, LabelsFromRecipients) {
  const auto ran = run_merge("--cmd 'mailings.labels={\"fromRecipients\": true}' --save labels.docx");
  ASSERT_EQ(ran.first, 0) << ran.second;
  const auto cells = peer::run_python(dir_.path / "labels.py", kReadLabels, (dir_.path / "labels.docx").string());
  ASSERT_EQ(cells.first, 0) << cells.second;
  // Ann Skip is expected here although the letters leave her out. The doubled backslash matches
  // the escaped line break that repr prints.
  std::string want =
      "10 3\n"
      "'Jos\xC3\xA9 N\xC3\xBA\xC3\xB1" "ez\\n1 Main St, Apt 2\\nMadrid, 28001'\n"
      "'Zo\xC3\xAB Bront\xC3\xAB\\n2 High St\\nLondon, N1'\n"
      "'Ann Skip\\n3 Low Rd\\nNowhere, 00000'\n"
      "'\xC5\x81ukasz \xC5\xBB\xC3\xB3\xC5\x82\xC4\x87\\n4 Rynek\\nKrak\xC3\xB3w, 30-001'\n"
      "'Ingrid S\xC3\xB8rensen\\n5 Gate\\nOslo, 0150'\n";
  // Ten rows of three make 30 cells; the five addresses fill the first ones row by row, leaving 25
  // empty.
  for (int i = 0; i < 25; ++i) want += "''\n";
  EXPECT_EQ(cells.second, want);
}

}  // namespace
