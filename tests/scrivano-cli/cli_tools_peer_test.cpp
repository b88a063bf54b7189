// The tools commands from the command line on documents made by python-docx: comparing two
// versions (word-level changes by "Compare" that LibreOffice reads as tracked changes, then
// accepted or rejected), a recorded macro run and repeated, and the accessibility check.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../docx/peer_test_util.h"
#include "script_util.h"

namespace {

namespace peer = docx::peer;
using cli_script::script_of;

// old.docx has a table between its paragraphs; new.docx changes one word in one paragraph, the
// last word of another and adds a last paragraph. headings.docx has headings of levels 1, 2
// and 4 and a table without a header row.
constexpr const char* kMakeDocuments = R"py(import sys, docx
def table(d):
    t = d.add_table(rows=2, cols=2)
    for r in range(2):
        for c in range(2):
            t.cell(r, c).text = "ab"[c] + str(r + 1)
def write(name, texts, table_after=None):
    d = docx.Document()
    for n, text in enumerate(texts):
        d.add_paragraph(text)
        if n == table_after:
            table(d)
    d.save(sys.argv[1] + "/" + name)
write("old.docx", ["Alpha one two three", "The cat sat on the mat", "Middle line stays", "Closing words here",
                   "Unchanged last line"], table_after=1)
write("new.docx", ["Alpha one two three", "The cap sat on the mat", "Middle line stays", "Closing words there",
                   "Unchanged last line", "A new final line"])
a = docx.Document()
a.add_heading("Title level", level=1)
a.add_paragraph("Intro text")
a.add_heading("Second level", level=2)
a.add_heading("Fourth level", level=4)
table(a)
a.add_paragraph("End")
a.save(sys.argv[1] + "/headings.docx")
)py";

// The tracked changes of a package in document order as "kind|author|text" lines.
constexpr const char* kReadMarks = R"py(import re, sys, zipfile
d = zipfile.ZipFile(sys.argv[1]).read("word/document.xml").decode()
for m in re.finditer(r'<w:(ins|del) w:id="\d+" w:author="([^"]*)"[^>]*>(.*?)</w:\1>', d, re.S):
    text = "".join(re.findall(r"<w:(?:t|delText)[^>]*>([^<]*)</w:(?:t|delText)>", m.group(3)))
    print(m.group(1) + "|" + m.group(2) + "|" + text)
)py";

// The body as python-docx reads it: "P:text" per paragraph, "T:cells" per table, in order.
constexpr const char* kReadBody = R"py(import sys, docx
d = docx.Document(sys.argv[1])
tables = iter(d.tables)
paragraphs = iter(d.paragraphs)
for child in d.element.body.iterchildren():
    tag = child.tag.split("}")[1]
    if tag == "p":
        print("P:" + next(paragraphs).text)
    elif tag == "tbl":
        print("T:" + ",".join(c.text for row in next(tables).rows for c in row.cells))
)py";

// LibreOffice's tracked changes in a flat document, in the order they stand in the text, as
// "kind|author|text" lines (the text between the change's start and end marks).
constexpr const char* kReadFodt = R"py(import re, sys
d = open(sys.argv[1], encoding="utf-8").read()
regions = {}
for m in re.finditer(r'<text:changed-region[^>]* text:id="([^"]+)">(.*?)</text:changed-region>', d, re.S):
    kind = re.search(r"<text:(insertion|deletion|format-change)", m.group(2)).group(1)
    regions[m.group(1)] = kind + "|" + re.search(r"<dc:creator>(.*?)</dc:creator>", m.group(2)).group(1)
for m in re.finditer(r'<text:change-start text:change-id="([^"]+)"/>(.*?)<text:change-end text:change-id="\1"/>', d, re.S):
    print(regions[m.group(1)] + "|" + re.sub(r"<[^>]+>", "", m.group(2)))
)py";

std::string reply_line(const std::string& printed, const std::string& id) {
  const std::size_t at = printed.find(id + ": ");
  if (at == std::string::npos) return "<missing " + id + ">";
  return printed.substr(at, printed.find('\n', at) - at);
}

class ToolsPeer : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir.path.empty());
    const auto made = peer::run_python(dir.path / "make.py", kMakeDocuments, dir.path.string());
    ASSERT_EQ(made.first, 0) << "python3-docx is missing: install python3-docx\n" << made.second;
  }
  std::string file(const std::string& name) const { return (dir.path / name).string(); }

  peer::TempDir dir{"tools-peer"};
  const std::string cli = SCRIVANO_CLI_PATH;
};

TEST_F(ToolsPeer, CompareMarksWordsThatLibreOfficeShowsAndAcceptOrRejectGivesEitherVersion) {
  const auto compared = peer::run(cli + " run --file " + file("old.docx") +
                                  script_of({R"(review.compare={"path": ")" + file("new.docx") + R"("})"}) +
                                  " --save " + file("result.docx") + " --print");
  ASSERT_EQ(compared.first, 0) << compared.second;
  // As many as the change list holds: both sides of the two changed words, the two rows of
  // the table the new version no longer has, the added line.
  EXPECT_EQ(reply_line(compared.second, "review.compare"), R"(review.compare: {"changes":7})");

  const auto marks = peer::run_python(dir.path / "marks.py", kReadMarks, file("result.docx"));
  ASSERT_EQ(marks.first, 0) << marks.second;
  EXPECT_EQ(marks.second,
            "del|Compare|cat \nins|Compare|cap \ndel|Compare|a1\ndel|Compare|b1\ndel|Compare|a2\ndel|Compare|b2\n"
            "del|Compare|here\nins|Compare|there\nins|Compare|A new final line\n");

  ASSERT_EQ(peer::run("command -v soffice").first, 0) << "LibreOffice is missing: install libreoffice-writer-nogui";
  const auto converted = peer::convert_with_libreoffice(dir.path, "fodt", file("result.docx"), dir.path / "lo");
  ASSERT_EQ(converted.first, 0) << converted.second;
  const auto theirs = peer::run_python(dir.path / "fodt.py", kReadFodt, file("lo/result.fodt"));
  ASSERT_EQ(theirs.first, 0) << theirs.second;
  EXPECT_EQ(theirs.second,
            "deletion|Compare|cat \ninsertion|Compare|cap \ndeletion|Compare|a1\ndeletion|Compare|b1\n"
            "deletion|Compare|a2\ndeletion|Compare|b2\ndeletion|Compare|here\ninsertion|Compare|there\n"
            "insertion|Compare|A new final line\n");

  const std::string table = "T:a1,b1,a2,b2";
  struct Case {
    const char* command;
    std::vector<std::string> body;
  };
  // Accepted, the deleted table goes with its rows; rejected, it stays whole.
  const Case cases[] = {
      {"review.acceptAll",
       {"P:Alpha one two three", "P:The cap sat on the mat", "P:Middle line stays", "P:Closing words there",
        "P:Unchanged last line", "P:A new final line"}},
      {"review.rejectAll",
       {"P:Alpha one two three", "P:The cat sat on the mat", table, "P:Middle line stays", "P:Closing words here",
        "P:Unchanged last line", "P:"}},
  };
  for (const Case& c : cases) {
    const std::string saved = file(std::string(c.command) + ".docx");
    const auto resolved = peer::run(cli + " run --file " + file("result.docx") + script_of({c.command}) + " --save " + saved);
    ASSERT_EQ(resolved.first, 0) << resolved.second;
    const auto body = peer::run_python(dir.path / "body.py", kReadBody, saved);
    ASSERT_EQ(body.first, 0) << body.second;
    EXPECT_EQ(cli_script::lines_of(body.second), c.body) << c.command;
  }
  // The compared package itself keeps the table between the same paragraphs, its text marked
  // deleted (python-docx reads no deleted text).
  const auto body = peer::run_python(dir.path / "body.py", kReadBody, file("result.docx"));
  ASSERT_EQ(body.first, 0) << body.second;
  const std::vector<std::string> lines = cli_script::lines_of(body.second);
  ASSERT_EQ(lines.size(), 7u) << body.second;
  EXPECT_EQ(lines[2], "T:,,,");
}

TEST_F(ToolsPeer, RecordedMacroRunAndRepeatedTypesThreeTimes) {
  const std::vector<std::string> script = {
      R"(tools.recordMacro={"name": "Echo"})", R"(text.insert={"text": "Echo "})", "tools.recordMacro",
      R"(tools.macros={"run": "Echo"})", "edit.repeat"};
  const auto ran = peer::run(cli + " run --file " + file("headings.docx") + script_of(script) + " --save " +
                             file("macro.docx") + " --print");
  ASSERT_EQ(ran.first, 0) << ran.second;
  EXPECT_EQ(reply_line(ran.second, "tools.recordMacro"), R"(tools.recordMacro: {"name":"Echo","recording":true})");
  EXPECT_NE(ran.second.find(R"(tools.recordMacro: {"recording":false,"saved":"Echo","steps":1})"), std::string::npos)
      << ran.second;
  EXPECT_EQ(reply_line(ran.second, "tools.macros"), R"(tools.macros: {"ran":"Echo","steps":1})");
  const auto body = peer::run_python(dir.path / "body.py", kReadBody, file("macro.docx"));
  ASSERT_EQ(body.first, 0) << body.second;
  ASSERT_FALSE(body.second.empty());
  EXPECT_EQ(cli_script::lines_of(body.second).front(), "P:Echo Echo Echo Title level");
}

TEST_F(ToolsPeer, AccessibilityOfHeadingsOneTwoFourAndATable) {
  const auto checked = peer::run(cli + " run --file " + file("headings.docx") + " --cmd file.accessibility --print");
  ASSERT_EQ(checked.first, 0) << checked.second;
  EXPECT_EQ(reply_line(checked.second, "file.accessibility"),
            R"x(file.accessibility: {"issues":[)x"
            R"x({"issue":"Heading level skipped (Heading 4 after Heading 2)","kind":"warning","where":[3]},)x"
            R"x({"fix":"table.repeatHeader on the first row","issue":"Table has no header row","kind":"warning","where":[4]},)x"
            R"x({"fix":"file.properties {title}","issue":"Document has no title","kind":"tip"}],"ok":false})x");
}

}  // namespace
