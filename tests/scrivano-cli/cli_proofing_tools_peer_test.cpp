// Proofing, Quick Parts, signature lines, spreadsheets and the extend-selection cycle from the
// command line, each saved as a word-processing package and read back by python-docx; and every
// command of the review, references, citations, view, design, inspector, mailings and tools
// areas run once by the program.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../docx/peer_test_util.h"
#include "base/json.h"
#include "base/json_parse.h"
#include "commands/design.h"
#include "commands/format/inspector.h"
#include "commands/listing.h"
#include "commands/mailings/mailings.h"
#include "commands/references/citations.h"
#include "commands/references/references.h"
#include "commands/review/review.h"
#include "commands/tools/tools.h"
#include "commands/view/view.h"
#include "engine/registry.h"
#include "script_util.h"

namespace {

namespace peer = docx::peer;
using cli_script::lines_of;
using cli_script::script_of;

// The body as python-docx reads it: "P:style|text" per paragraph and "T:style|cells" per
// table (cells joined by commas, rows by slashes), in order.
constexpr const char* kReadBody = R"py(import sys, docx
d = docx.Document(sys.argv[1])
tables = iter(d.tables)
paragraphs = iter(d.paragraphs)
for child in d.element.body.iterchildren():
    tag = child.tag.split("}")[1]
    if tag == "p":
        p = next(paragraphs)
        print("P:" + p.style.style_id + "|" + p.text)
    elif tag == "tbl":
        t = next(tables)
        style = t.style.style_id if t.style is not None else ""
        print("T:" + style + "|" + "/".join(",".join(c.text for c in row.cells) for row in t.rows))
)py";

// The JSON reply the program printed for the command: the text after "{id}: " on its line.
base::Json reply_of(const std::string& printed, const std::string& id) {
  std::size_t at = 0;
  while ((at = printed.find(id + ": ", at)) != std::string::npos && at > 0 && printed[at - 1] != '\n') ++at;
  if (at == std::string::npos) return base::Json("<missing " + id + ">");
  const std::size_t from = at + id.size() + 2;
  auto parsed = base::parse_json(printed.substr(from, printed.find('\n', from) - from));
  return parsed ? *parsed : base::Json("<unreadable " + id + ">");
}

class ProofingToolsPeer : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(dir_.path.empty()); }

  // Runs the commands on a new document, saves it and answers (what the program printed, the
  // body lines python-docx reads).
  std::pair<std::string, std::vector<std::string>> run_and_read(const std::vector<std::string>& commands) {
    const std::string out = (dir_.path / "out.docx").string();
    const auto ran = peer::run(std::string(SCRIVANO_CLI_PATH) + " run" + script_of(commands) + " --save " + out + " --print");
    EXPECT_EQ(ran.first, 0) << ran.second;
    const auto read = peer::run_python(dir_.path / "read.py", kReadBody, out);
    EXPECT_EQ(read.first, 0) << "python-docx is missing: install python3-docx\n" << read.second;
    return {ran.second, lines_of(read.second)};
  }

  peer::TempDir dir_{"proofing-tools"};
};

TEST_F(ProofingToolsPeer, SpellingChangeAndDictionary) {
  const auto [printed, body] = run_and_read({
      R"(text.insert={"text":"I recieve teh letter.","raw":true})",
      R"(caret.set={"pos":{"block":0,"off":0}})",
      "review.spelling",
      R"(review.applySuggestion={"text":"receive"})",
      R"(review.addToDictionary={"word":"teh"})",
      "review.issues",
  });
  const base::Json found = reply_of(printed, "review.spelling");
  EXPECT_EQ(found["text"], "recieve") << printed;
  const base::Json& suggestions = found["suggestions"];
  EXPECT_NE(std::find(suggestions.begin(), suggestions.end(), base::Json("receive")), suggestions.end()) << printed;
  EXPECT_EQ(reply_of(printed, "review.issues"), base::Json::array()) << printed;
  EXPECT_EQ(body, (std::vector<std::string>{"P:Normal|I receive teh letter."}));
}

TEST_F(ProofingToolsPeer, QuickPartSavedAndInsertedAtTheEnd) {
  const auto [printed, body] = run_and_read({
      R"(text.insert={"text":"Hello","raw":true})",
      "select.all",
      R"(insert.quickParts={"save":"greeting"})",
      "caret.docEnd",
      R"(insert.autoText={"insert":"greeting"})",
  });
  EXPECT_EQ(reply_of(printed, "insert.autoText"), (base::Json{{"parts", {"greeting"}}})) << printed;
  EXPECT_EQ(body, (std::vector<std::string>{"P:Normal|HelloHello"}));
}

TEST_F(ProofingToolsPeer, SignatureLineAndSpreadsheet) {
  const auto signature = run_and_read({R"(insert.signatureLine={"signer":"Ann Lee","title":"Director"})"});
  EXPECT_EQ(signature.second, (std::vector<std::string>{"P:NoSpacing|X ______________________________",
                                                        "P:NoSpacing|Ann Lee", "P:NoSpacing|Director"}));
  const auto sheet = run_and_read({"insert.spreadsheet"});
  ASSERT_FALSE(sheet.second.empty());
  EXPECT_EQ(sheet.second.front(), "T:GridTable1Light|A,B,C/1,2,3/4,5,6");
}

TEST_F(ProofingToolsPeer, ExtendSelectionThenTypeOverIt) {
  struct Case {
    int presses;
    const char* text;
  };
  for (const Case& c : {Case{2, "One two. X"}, Case{4, "X"}}) {
    std::vector<std::string> script = {R"(text.insert={"text":"One two. Three four.","raw":true})",
                                       R"(caret.set={"pos":{"block":0,"off":11}})"};
    for (int i = 0; i < c.presses; ++i) script.emplace_back("select.extend");
    script.emplace_back(R"(text.insert={"text":"X","raw":true})");
    EXPECT_EQ(run_and_read(script).second, (std::vector<std::string>{std::string("P:Normal|") + c.text}))
        << c.presses << " presses";
  }
}

// Each command in a program of its own, on a document with some text: whatever it answers, it
// is not "not built yet", and the program ends normally.
TEST_F(ProofingToolsPeer, EveryCommandOfTheReviewAndToolsAreasAnswers) {
  std::vector<std::string> ids;
  const auto add = [&ids](const std::string& id) {
    if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
  };
  for (auto table : {&commands::review::commands, &commands::references::commands,
                     &commands::references::citation_commands, &commands::view::commands, &commands::design::commands,
                     &commands::inspector::commands, &commands::mailings::commands,
                     &commands::tools::commands}) {
    for (const auto& spec : table()) add(spec.id);
  }
  // The commands listed together after the families' tables, between drawing and Read Aloud.
  const std::vector<engine::session::CommandSpec> specs = commands::build_registry().specs;
  auto late = std::find_if(specs.begin(), specs.end(), [](const auto& spec) { return spec.id == "edit.repeat"; });
  for (; late != specs.end() && late->id != "review.readAloud"; ++late) add(late->id);
  ASSERT_EQ(ids.size(), 146u);
  for (const std::string& id : ids) {
    const auto ran = peer::run(std::string(SCRIVANO_CLI_PATH) + " run" +
                               script_of({R"(text.insert={"text":"Some text here.","raw":true})", id + "={}"}));
    EXPECT_EQ(ran.second.find("not built yet"), std::string::npos) << id << ": " << ran.second;
    EXPECT_TRUE(WIFEXITED(ran.first)) << id;
    EXPECT_LE(WEXITSTATUS(ran.first), 1) << id << ": " << ran.second;
  }
}

}  // namespace
