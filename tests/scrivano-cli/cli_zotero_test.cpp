// The zotero sub-command against the stand-in connector: the exchange on the wire, the lines
// on standard error, the saved document (read back and by LibreOffice) and the failures.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../docx/peer_test_util.h"
#include "base/json_parse.h"
#include "base/json_text.h"
#include "scrivano-cli/run_program.h"
#include "zotero/stand_in.h"

namespace {

namespace fs = std::filesystem;
namespace peer = docx::peer;
using zotero_test::StandIn;
using zotero_test::Step;

class CliZotero : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs running at the same time apart. Tests within one process
    // share the name, so the directory is emptied first.
    dir_ = fs::temp_directory_path() / ("cli_zotero_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / ".io");
    {
      // The inner block closes the stream, so the text is on disk before the program converts it.
      std::ofstream text(dir_ / "d.txt");
      // The claim and an empty paragraph after it, where the citation goes.
      text << "A claim that needs a source.\n\n";
    }
    // A fatal failure here keeps the test body from running on a document that doesn't exist.
    ASSERT_EQ(cli({"convert", "d.txt", "d.docx"}).status, 0);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The program runs with dir_ as its directory, so the tests can use bare names such as d.docx.
  cli_test::Outcome cli(const std::vector<std::string>& args) const {
    return cli_test::run_program(dir_, args, {.seconds = 60});
  }
  // The exit status is dropped: if unzip fails, its output lacks the expected text and the search
  // in the test fails.
  std::string unzip(const std::string& file, const std::string& member) const {
    return peer::run("cd " + dir_.string() + " && unzip -p " + file + " " + member).second;
  }

  fs::path dir_;
};

// Gives exactly n bytes: 6 for "<data>", 46 for the field and the rest filler, so 300 takes 248
// filler characters. n must be at least 52, as the unsigned subtraction would wrap below that.
std::string data_of_length(std::size_t n) {
  const std::string field = R"(<pref name="fieldType" value="ReferenceMark"/>)";
  return "<data>" + field + std::string(n - 6 - field.size(), 'x');
}

TEST_F(CliZotero, CitationSessionFromCommandToSavedDocument) {
  const std::string data = data_of_length(300);
  std::string data_json;
  // The same escaped text serves as the argument of call 7 and as the expected reply to call 8.
  base::append_json_string(data_json, data);
  // Apart from the plain session, the script holds odd cases. Call 0 must get no reply. Call 5
  // gives its arguments without the inner array and must still be understood. Calls 9 and 10 are
  // malformed and unknown, and the session has to go on after their error replies.
  StandIn stand_in({
      Step::call(0, R"(["ignored"])"),
      Step::call(1, R"(["Application_getActiveDocument",[3]])"),
      Step::call(2, R"(["Document_insertField",[1,"Field",0]])"),
      Step::call(3, R"(["Field_setCode",[1,1,"ITEM CSL_CITATION {\"citationID\":\"a1\"}"]])"),
      Step::call(4, R"(["Field_setText",[1,1,"<i>Smith</i>, 2020",true]])"),
      Step::call(5, R"(["Document_getFields",1,"Field"])"),
      Step::call(6, R"(["Field_getText",[1,1]])"),
      Step::call(7, R"(["Document_setDocumentData",[1,)" + data_json + "]]"),
      Step::call(8, R"(["Document_getDocumentData",[1]])"),
      Step::call(9, "{}"),
      Step::call(10, R"(["Document_frob",[1]])"),
      Step::call(11, R"(["Document_displayAlert",[1,"Replace?",0,3]])"),
      Step::call(12, R"(["Document_complete",[1]])"),
  });
  ASSERT_TRUE(stand_in.listening());
  // The --cmd runs before the session and puts the caret in the empty last paragraph, where the
  // citation is then inserted.
  const auto o = cli({"zotero", "addEditCitation", "d.docx", "--cmd", "caret.docEnd", "--port",
                      std::to_string(stand_in.port()), "--trace", "--save", "out.docx"});
  EXPECT_EQ(o.status, 0) << o.err;
  ASSERT_TRUE(stand_in.wait());
  EXPECT_TRUE(stand_in.peer_closed());  // closed after the last reply, without waiting
  // The program speaks first: its opening frame, with transaction 0, names the command.
  EXPECT_EQ(stand_in.first_frame(),
            zotero_test::frame_bytes(0, R"({"command":"addEditCitation","templateVersion":1})"));

  // Reply 6 is plain text although call 4 set it with italic tags. Reply 8 returns the data just
  // as call 7 sent it, ReferenceMark included, while the saved package below holds Field in its
  // place.
  const std::vector<std::pair<std::uint32_t, std::string>> expected{
      {1, "[3,1]"},
      {2, R"([1,"",0])"},
      {3, "null"},
      {4, "null"},
      {5, R"([[1],["ITEM CSL_CITATION {\"citationID\":\"a1\"}"],[0],[-1]])"},
      {6, R"("Smith, 2020")"},
      {7, "null"},
      {8, data_json},
      {9, "ERR:a call must be a JSON array"},
      {10, "ERR:Scrivano doesn't support Document_frob"},
      {11, "2"},
      {12, "null"},
  };
  const auto replies = stand_in.replies();
  // The loop indexes both lists, so a difference in length has to stop the test here.
  ASSERT_EQ(replies.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(replies[i].transaction, expected[i].first);
    EXPECT_EQ(replies[i].payload, expected[i].second) << "reply " << i;
  }
  EXPECT_NE(o.err.find("\u2190 Application_getActiveDocument [3]\n\u2192 [3,1]\n"), std::string::npos) << o.err;
  EXPECT_NE(o.err.find("\u2190 Document_frob [1]\n\u2192 ERR:Scrivano doesn't support Document_frob\n"),
            std::string::npos)
      << o.err;
  // The alert's question goes to standard error and is answered without anyone at the keyboard.
  // The count is 12 because transaction 0 isn't counted.
  EXPECT_TRUE(o.err.ends_with("Zotero: Replace?\n12 calls, completed\nwrote out.docx\n")) << o.err;

  // The saved package: the field with its code and italic citation, the data in two pieces.
  const std::string body = unzip("out.docx", "word/document.xml");
  // The saved code has "ADDIN ZOTERO_" in front of what call 3 sent, and its quotes are escaped
  // for XML.
  EXPECT_NE(body.find("ADDIN ZOTERO_ITEM CSL_CITATION {&quot;citationID&quot;:&quot;a1&quot;}"), std::string::npos)
      << body;
  // The text ends right after "Smith" because the italic part is a run of its own. The search goes
  // back to where that run starts and looks for the italic mark in between, so italics elsewhere
  // don't count.
  const std::size_t smith = body.find(">Smith<");
  ASSERT_NE(smith, std::string::npos) << body;
  const std::size_t run = body.rfind("<w:r>", smith);
  EXPECT_NE(body.substr(run, smith - run).find("<w:i/>"), std::string::npos) << body.substr(run, smith - run);
  const std::string custom = unzip("out.docx", "docProps/custom.xml");
  const std::string stored = "<data>" + std::string(R"(<pref name="fieldType" value="Field"/>)");
  EXPECT_NE(custom.find("ZOTERO_PREF_1"), std::string::npos) << custom;
  // Field is 8 characters shorter than ReferenceMark, so the 300 characters are stored as 292.
  // They need two properties and must not spill into a third.
  EXPECT_NE(custom.find("ZOTERO_PREF_2"), std::string::npos) << custom;
  EXPECT_EQ(custom.find("ZOTERO_PREF_3"), std::string::npos) << custom;
  EXPECT_NE(custom.find("&lt;pref name=&quot;fieldType&quot; value=&quot;Field&quot;/&gt;"), std::string::npos)
      << custom;

  // Reading it back gives the same field and data.
  const auto text = cli({"text", "out.docx"});
  EXPECT_EQ(text.out, "A claim that needs a source.\nSmith, 2020\n");

  ASSERT_EQ(peer::run("command -v soffice").first, 0) << "LibreOffice is missing: install libreoffice-writer-nogui";
  const auto converted = peer::convert_with_libreoffice(dir_, "txt:Text", "out.docx", dir_ / "lo");
  ASSERT_EQ(converted.first, 0) << converted.second;
  EXPECT_NE(peer::read_text_file(dir_ / "lo" / "out.txt").find("Smith, 2020"), std::string::npos);
}

// A document whose data Zotero stored in its older JSON form, and two citations side by side:
// Zotero reads the field type it expects and learns that the citations are adjacent.
TEST_F(CliZotero, OlderDocumentDataAndAdjacentCitations) {
  const std::string older = R"({"prefs":{"fieldType":"Field","noteType":0},"dataVersion":3})";
  std::string older_json;
  base::append_json_string(older_json, older);
  // A first run plants the older data as a custom property, as if an earlier session had left it
  // in the document.
  ASSERT_EQ(cli({"run", "--file", "d.docx", "--cmd", R"(file.properties={"custom":{"ZOTERO_PREF_1":)" + older_json + "}}",
                 "--save", "old.docx"})
                .status,
            0);
  StandIn stand_in({
      Step::call(1, R"(["Application_getActiveDocument",[3]])"),
      Step::call(2, R"(["Document_getDocumentData",[1]])"),
      Step::call(3, R"(["Document_insertField",[1,"Field",0]])"),
      Step::call(4, R"(["Document_insertField",[1,"Field",0]])"),
      Step::call(5, R"(["Document_getFields",[1,"Field"]])"),
      Step::call(6, R"(["Document_complete",[1]])"),
  });
  ASSERT_TRUE(stand_in.listening());
  const auto o = cli({"zotero", "refresh", "old.docx", "--cmd", "caret.docEnd", "--port", std::to_string(stand_in.port())});
  EXPECT_EQ(o.status, 0) << o.err;
  ASSERT_TRUE(stand_in.wait());
  const auto replies = stand_in.replies();
  ASSERT_EQ(replies.size(), 6u);
  std::string shown_json;
  // The stored field type is Field, but the reply must say ReferenceMark. The rest of the JSON
  // stays as it was.
  base::append_json_string(shown_json, R"({"prefs":{"fieldType":"ReferenceMark","noteType":0},"dataVersion":3})");
  EXPECT_EQ(replies[1].payload, shown_json);
  // The second field was inserted right behind the first, so the first entry of the last list is
  // 0. The last field has no follower and gets -1. The codes are empty because none was set.
  EXPECT_EQ(replies[4].payload, R"([[1,2],["",""],[0,0],[0,-1]])");
}

// Zotero's refresh merges a citation into the one before it when the fourth list of
// Document_getFields holds the integer 0 for the pair (its plugins' wrapper tests
// `adjacent[i] === 0`, so true or "0" would not do). The stand-in plays that refresh: of three
// citations, the first two touch and become one; the third, after a space, stays alone.
TEST_F(CliZotero, TouchingCitationsMergeOnRefresh) {
  // A citation's code as a JSON string's content.
  const auto code = [](int item) {
    const std::string n = std::to_string(item);
    return R"(ITEM CSL_CITATION {\"citationID\":\"c)" + n + R"(\",\"citationItems\":[{\"id\":)" + n + "}]}";
  };
  // Each insertion leaves the caret behind the new field, so fields 1 and 2 touch, and the
  // inserted space keeps 3 apart from 2.
  std::vector<Step> making{
      Step::call(1, R"(["Application_getActiveDocument",[3]])"),
      Step::call(2, R"(["Document_insertField",[1,"Field",0]])"),
      Step::call(3, R"(["Document_insertField",[1,"Field",0]])"),
      Step::call(4, R"(["Document_insertText",[1," "]])"),
      Step::call(5, R"(["Document_insertField",[1,"Field",0]])"),
  };
  const char* texts[] = {"(Smith 2020)", "(Jones 2021)", "(Brown 2022)"};
  // For ids 1 to 3 the codes take transactions 6 to 8 and the texts 9 to 11, sent in the order 6,
  // 9, 7, 10, 8, 11. The numbers need to be distinct, not rising; 12 is left for the closing call.
  for (int id = 1; id <= 3; ++id) {
    making.push_back(Step::call(5 + id, R"(["Field_setCode",[1,)" + std::to_string(id) + ",\"" + code(id) + "\"]]"));
    making.push_back(Step::call(8 + id, R"(["Field_setText",[1,)" + std::to_string(id) + ",\"" + texts[id - 1] + "\",false]]"));
  }
  making.push_back(Step::call(12, R"(["Document_complete",[1]])"));
  {
    StandIn stand_in(making);
    ASSERT_TRUE(stand_in.listening());
    const auto o = cli({"zotero", "addEditCitation", "d.docx", "--cmd", "caret.docEnd", "--port",
                        std::to_string(stand_in.port()), "--save", "three.docx"});
    ASSERT_EQ(o.status, 0) << o.err;
    ASSERT_TRUE(stand_in.wait());
  }

  // Zotero's side of a refresh: read the fields, and merge each citation whose entry in the
  // adjacency list is exactly the number 0 into the one before it.
  std::vector<std::string> merged_fields;
  // Works out the next calls from the last reply, the one to Document_getFields. If that isn't an
  // array of at least four lists, no calls follow, nothing is recorded in merged_fields, and the
  // checks at the end fail.
  const auto merge = [&](const std::vector<zotero_test::StandInFrame>& replies) {
    std::vector<Step> next;
    const base::Result<base::Json> lists = base::parse_json(replies.back().payload);
    if (!lists || !lists->is_array() || lists->size() < 4) return next;
    const base::Json& ids = (*lists)[0];
    const base::Json& codes = (*lists)[1];
    const base::Json& adjacent = (*lists)[3];
    // The two fixed steps before this one used transactions 1 and 2.
    std::uint32_t transaction = 3;
    // The entry at i is about citation i and the one after it, so the last citation starts no
    // pair.
    for (std::size_t i = 0; i + 1 < ids.size(); ++i) {
      const bool strictly_zero = adjacent[i].is_number() && adjacent[i].get<double>() == 0;
      if (!strictly_zero) continue;
      const std::string prefix = "ITEM CSL_CITATION ";
      // The code is a fixed prefix followed by JSON. The prefix is cut off for parsing and put
      // back in front of the merged object.
      base::Json first = *base::parse_json(codes[i].get<std::string>().substr(prefix.size()));
      const base::Json second = *base::parse_json(codes[i + 1].get<std::string>().substr(prefix.size()));
      for (const base::Json& item : second["citationItems"]) first["citationItems"].push_back(item);
      std::string merged_code;
      base::append_json_string(merged_code, prefix + base::to_compact(first));
      merged_fields.push_back(base::to_compact(ids[i]));
      const std::string first_id = base::to_compact(ids[i]);
      // One merge is three calls: the first field gets the joined code, the second is deleted, and
      // the first gets the joined text. With the one pair here they are transactions 3 to 5, and
      // Document_complete is 6.
      next.push_back(Step::call(transaction++, R"(["Field_setCode",[1,)" + first_id + "," + merged_code + "]]"));
      next.push_back(Step::call(transaction++, R"(["Field_delete",[1,)" + base::to_compact(ids[i + 1]) + "]]"));
      next.push_back(
          Step::call(transaction++, R"(["Field_setText",[1,)" + first_id + R"x(,"(Smith 2020; Jones 2021)",false]])x"));
      // The second citation of the pair has just been deleted, so it must not be taken as the
      // start of another pair.
      ++i;
    }
    next.push_back(Step::call(transaction, R"(["Document_complete",[1]])"));
    return next;
  };
  StandIn stand_in({
      Step::call(1, R"(["Application_getActiveDocument",[3]])"),
      Step::call(2, R"(["Document_getFields",[1,"Field"]])"),
      Step::derived(merge),
  });
  ASSERT_TRUE(stand_in.listening());
  const auto o = cli({"zotero", "refresh", "three.docx", "--port", std::to_string(stand_in.port()), "--save", "merged.docx"});
  ASSERT_EQ(o.status, 0) << o.err;
  // merged_fields and the replies are filled during the session, so they are read after this wait.
  ASSERT_TRUE(stand_in.wait());
  ASSERT_GE(stand_in.replies().size(), 2u);
  // The last "[" in the reply opens the adjacency list. 0 says that field 1 touches field 2, 1
  // that field 2 doesn't touch field 3, and -1 marks the last field.
  EXPECT_EQ(stand_in.replies()[1].payload.substr(stand_in.replies()[1].payload.rfind('[')), "[0,1,-1]]");
  EXPECT_EQ(merged_fields, std::vector<std::string>{"1"});
  EXPECT_TRUE(o.err.ends_with("calls, completed\nwrote merged.docx\n")) << o.err;

  const std::string body = unzip("merged.docx", "word/document.xml");
  std::size_t codes_found = 0;
  for (std::size_t at = body.find("ADDIN ZOTERO_ITEM"); at != std::string::npos; at = body.find("ADDIN ZOTERO_ITEM", at + 1)) {
    ++codes_found;
  }
  // Two codes are left, the merged one and Brown's. The deleted field must take its code along as
  // well as its text.
  EXPECT_EQ(codes_found, 2u) << body;
  EXPECT_NE(body.find("[{&quot;id&quot;:1},{&quot;id&quot;:2}]"), std::string::npos) << body;
  // The space before the third citation survives the merge.
  EXPECT_EQ(cli({"text", "merged.docx"}).out, "A claim that needs a source.\n(Smith 2020; Jones 2021) (Brown 2022)\n");
}

TEST_F(CliZotero, SessionClosedWithoutCompletingStillSaves) {
  // Zotero hangs up after one call without sending Document_complete. That still counts as
  // success: the status is 0, the file is written, and the line on standard error tells the
  // difference.
  StandIn stand_in({Step::call(1, R"(["Application_getActiveDocument",[3]])"), Step::pause(50), Step::close()});
  const auto o = cli({"zotero", "refresh", "d.docx", "--port", std::to_string(stand_in.port()), "--save", "o.docx"});
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.err, "1 calls, ended without completing (cancelled?)\nwrote o.docx\n");
  EXPECT_TRUE(fs::exists(dir_ / "o.docx"));
}

TEST_F(CliZotero, Failures) {
  using zotero_test::be32;
  {
    // The frame is a header alone: transaction 1 and a length one byte over the limit of 32 MiB.
    // No content follows, so the refusal has to come from the length and not after waiting for the
    // bytes.
    StandIn stand_in({Step::raw(be32(1) + be32(33554433))});
    const auto o = cli({"zotero", "refresh", "d.docx", "--port", std::to_string(stand_in.port())});
    EXPECT_NE(o.status, 0);
    EXPECT_EQ(o.err,
              "scrivano-cli: unexpected data from Zotero: frame of 33554433 bytes is over the 33554432-byte limit\n");
  }
  std::uint16_t free_port = 0;
  {
    StandIn probe({});
    free_port = probe.port();
  }
  const auto refused = cli({"zotero", "addNote", "d.docx", "--port", std::to_string(free_port)});
  EXPECT_NE(refused.status, 0);
  // The refusal itself, not the connect timeout running out ("Connection timed out").
  EXPECT_TRUE(refused.err.starts_with("scrivano-cli: Zotero isn't running (start Zotero and try again): "
                                      "Connection refused"))
      << refused.err;
  const auto port = cli({"zotero", "refresh", "d.docx", "--port", "70000"});
  EXPECT_EQ(port.err, "scrivano-cli: bad port `70000`\n");
}

}  // namespace
