// A Zotero job in the real program under a virtual X server, over the control channel, with
// the stand-in connector on Zotero's own address: the job's status, the question window and
// its answer, the citation in the document and its single undo step.
#include <gtest/gtest.h>

#include <set>

#include "../zotero/stand_in.h"
#include "base/json_parse.h"
#include "base/json_text.h"
#include "controlled_program.h"

namespace {

using base::Json;
using control_test::Client;
using control_test::read_file;
using zotero_test::StandIn;
using zotero_test::Step;
namespace fs = std::filesystem;

// Job commands only report that a job has started, so the tests learn everything later by polling
// the status through status_when.
class ZoteroWindow : public control_test::ControlledProgram {
 protected:
  // "ui.zotero.status" once the condition holds on it; the last one read otherwise.
  template <class Condition>
  Json status_when(Condition condition) {
    Json status;
    // The assignment inside the condition keeps the latest reading in `status`, so both the
    // failure message and the return value show what was last seen. ADD_FAILURE marks the test as
    // failed but lets it run on with that reading.
    if (!eventually([&] { return condition(status = ask("ui.zotero.status")["result"]); })) {
      ADD_FAILURE() << "status stayed " << base::to_compact(status);
    }
    return status;
  }
};

// Reads the main part of a saved document through a pipe from unzip, a block at a time; the text
// is empty when the pipe can't be opened.
std::string unzip_document(const fs::path& docx) {
  std::string out;
  if (FILE* pipe = ::popen(("unzip -p " + docx.string() + " word/document.xml").c_str(), "r")) {
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    ::pclose(pipe);
  }
  return out;
}

TEST_F(ZoteroWindow, CitationJobOverTheControlChannel) {
  // The alert comes after the field's code and text but before Document_complete, so the job stays
  // open, with the citation already written, until the test answers.
  StandIn stand_in({Step::call(1, R"(["Application_getActiveDocument",[3]])"),
                    Step::call(2, R"(["Document_insertField",[1,"Field",0]])"),
                    Step::call(3, R"(["Field_setCode",[1,1,"ITEM CSL_CITATION {}"]])"),
                    Step::call(4, R"(["Field_setText",[1,1,"<i>Smith</i>, 2020",true]])"),
                    Step::call(5, R"(["Document_displayAlert",[1,"Replace?",0,3]])"),
                    Step::call(6, R"(["Document_complete",[1]])")},
                   23116);
  ASSERT_TRUE(stand_in.listening()) << "port 23116 is taken";
  open();
  const Json first = ask("ui.zotero.status");
  ASSERT_TRUE(first.contains("result")) << base::to_compact(first);
  // `last` must be null here, because the later wait takes a non-null `last` as the sign that the
  // job has ended.
  EXPECT_EQ(first["result"], (Json{{"busy", nullptr}, {"waitingForAnswer", nullptr}, {"last", nullptr}}));
  // The command is matched without regard to case, while the reply gives its camel-case name.
  EXPECT_EQ(ask("ui.zotero.ADDEDITCITATION")["result"], (Json{{"started", "addEditCitation"}}));
  // The scripted question still has to be answered, so the first job can't have finished, however
  // slowly this second request arrives.
  EXPECT_EQ(ask("ui.zotero.addEditCitation")["error"],
            "Zotero is still working on addEditCitation; finish in Zotero's window first");

  status_when([](const Json& s) { return s["waitingForAnswer"] == "Replace?"; });
  // The question window's buttons, beside the ribbon's.
  const std::set<std::string> wanted{"Yes", "No", "Cancel"};
  // Labels gather over repeated polls, so the buttons needn't all show up in one reading. Ribbon
  // buttons with other labels are passed over.
  std::set<std::string> found;
  EXPECT_TRUE(eventually([&] {
    for (const Json& w : widgets()) {
      if (w["kind"] == "button" && wanted.contains(w["label"].get<std::string>())) found.insert(w["label"].get<std::string>());
    }
    return found == wanted;
  }));
  EXPECT_EQ(found, wanted);
  // Three buttons take the answers 0 to 2, so 3 is the first value out of range. The refusal must
  // leave the question open, since the next line answers it.
  EXPECT_EQ(ask("ui.zotero.answer", Json{{"button", 3}})["error"], "button must be 0\u20132 for this question: Replace?");
  EXPECT_EQ(ask("ui.zotero.answer", Json{{"button", 2}})["result"], (Json{{"answered", 2}}));

  const Json done = status_when([](const Json& s) { return !s["last"].is_null(); });
  // The count covers each scripted call, from Application_getActiveDocument to Document_complete.
  EXPECT_EQ(done["last"], (Json{{"calls", 6}, {"command", "addEditCitation"}, {"completed", true}, {"errors", Json::array()}}));
  ASSERT_TRUE(stand_in.wait());
  const auto replies = stand_in.replies();
  ASSERT_EQ(replies.size(), 6u);
  // Replies count from 0 and calls from 1, so index 4 is the reply to call 5, the question, and
  // carries the button sent above.
  EXPECT_EQ(replies[4].payload, "2");

  const fs::path saved = config_ / "cited.docx";
  ASSERT_EQ(ask("engine.execute", Json{{"command", "file.save"}, {"params", Json{{"path", saved.string()}}}})["ok"], true);
  const std::string cited = unzip_document(saved);
  // Field_setCode passed "ITEM CSL_CITATION {}"; the document holds it behind the prefix "ADDIN
  // ZOTERO_".
  EXPECT_NE(cited.find("ADDIN ZOTERO_ITEM CSL_CITATION {}"), std::string::npos) << cited;
  // The name must stand alone between tags: the <i> markup has become formatting, and ", 2020"
  // sits in a separate piece of text.
  EXPECT_NE(cited.find(">Smith<"), std::string::npos);
  // One undo has to take back the inserted field, its code and its text together, although they
  // came as three calls.
  ASSERT_EQ(ask("engine.execute", Json{{"command", "edit.undo"}})["ok"], true);
  const fs::path undone = config_ / "undone.docx";
  ASSERT_EQ(ask("engine.execute", Json{{"command", "file.save"}, {"params", Json{{"path", undone.string()}}}})["ok"], true);
  const std::string plain = unzip_document(undone);
  EXPECT_EQ(plain.find("ZOTERO"), std::string::npos);
  EXPECT_EQ(plain.find("Smith"), std::string::npos);
}

// The probe lives only in the inner block, so it is gone before the program opens and the job
// finds no connector.
TEST_F(ZoteroWindow, NothingListening) {
  {
    // Only when nothing else holds Zotero's port.
    StandIn probe({}, 23116);
    ASSERT_TRUE(probe.listening()) << "port 23116 is taken";
  }
  open();
  // Starting succeeds even with nobody listening; the failed connection shows up later as
  // `last.error`.
  EXPECT_EQ(ask("ui.zotero.refresh")["result"], (Json{{"started", "refresh"}}));
  const Json done = status_when([](const Json& s) { return !s["last"].is_null(); });
  EXPECT_EQ(done["last"]["command"], "refresh");
  // Only the fixed opening is compared, as the detail after the colon may vary.
  EXPECT_TRUE(done["last"]["error"].get<std::string>().starts_with("Zotero isn't running (start Zotero and try again): "))
      << done;
}

}  // namespace

namespace {

// Zotero's question is a window of its own titled "Zotero", its text and buttons inside it; a
// click on a button answers.
TEST_F(ZoteroWindow, QuestionWindowHoldsItsTextAndButtons) {
  StandIn stand_in({Step::call(1, R"(["Application_getActiveDocument",[3]])"),
                    Step::call(2, R"(["Document_displayAlert",[1,"Keep going?",0,2]])"),
                    Step::call(3, R"(["Document_complete",[1]])")},
                   23116);
  ASSERT_TRUE(stand_in.listening()) << "port 23116 is taken";
  open();
  EXPECT_EQ(ask("ui.zotero.refresh")["result"], (Json{{"started", "refresh"}}));
  status_when([](const Json& s) { return s["waitingForAnswer"] == "Keep going?"; });
  // Both start as null, so is_object() tells whether a matching widget was found.
  Json window, no;
  bool text = false;
  (void)eventually([&] {
    const Json widgets = ask("ui.widgets")["result"]["widgets"];
    for (const Json& w : widgets) {
      if (w["kind"] == "dialog" && w["label"] == "Zotero") window = w;
      // Area and group are checked as well as the label, so that a "No" elsewhere in the program
      // can't be taken for this one.
      if (w["area"] == "dialog" && w["group"] == "Zotero" && w["kind"] == "button" && w["label"] == "No") no = w;
      if (w["area"] == "dialog" && w["group"] == "Zotero" && w["label"] == "Keep going?") text = true;
    }
    return window.is_object() && no.is_object() && text;
  });
  ASSERT_TRUE(window.is_object()) << "no window titled Zotero";
  ASSERT_TRUE(no.is_object()) << "no No button in the Zotero window";
  EXPECT_TRUE(text) << "the question is not in the Zotero window";
  // The rect is read as x, y, width and height, and the click goes to its middle: [100, 40, 80,
  // 20] would give 140, 50.
  const Json r = no["rect"];
  ASSERT_EQ(ask("ui.click", Json{{"x", r[0].get<double>() + r[2].get<double>() / 2},
                                 {"y", r[1].get<double>() + r[3].get<double>() / 2}})["ok"],
            true);
  (void)status_when([](const Json& s) { return !s["last"].is_null(); });
  ASSERT_TRUE(stand_in.wait());
  const auto replies = stand_in.replies();
  ASSERT_GE(replies.size(), 2u);
  // Index 1 is the reply to call 2, the question; a click on "No" reaches the connector as 0.
  EXPECT_EQ(replies[1].payload, "0");
}

}  // namespace
