#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "base/base64.h"
#include "base/json_text.h"
#include "base/read_budget.h"
#include "base/write_notes.h"
#include "commands/file/file.h"
#include "doc/block.h"
#include "engine/io.h"
#include "engine/io_test_util.h"
#include "engine/session.h"
#include "layout/result.h"
#include "session_run_util.h"
#include "program_services.h"

namespace {

using namespace io_test;
using base::Json;
using engine::io::ByteView;
using engine::io::Bytes;
using engine::io::Codecs;
using engine::session::Session;

using session_run_test::run_error;
using session_run_test::run_ok;

Session blank() { return Session(doc::Document::create(), program_services()); }

// The program's codec table with only the engine's own formats, the rows a test adds after them.
Codecs engine_rows() {
  // Only the format rows are reset. The other slots stay as the program filled them, and a test
  // may put its own function in one, as the template and PNG tests do.
  Codecs c = *program_services().codecs;
  c.formats = Codecs{}.formats;
  return c;
}

TEST(FileTable, RowsInOrderWithTheirFlags) {
  const auto rows = commands::file::commands();
  const std::vector<std::string> ids = {
      "file.new",         "file.editTemplate", "file.open",         "file.save",          "file.saveAs",
      "file.encrypt",     "file.exportPdf",    "file.exportPng",    "file.print",         "file.close",
      "file.properties",  "file.info",         "file.options",      "file.setAuthor",     "document.inspect",
      "document.text",    "document.paragraph", "document.selection", "document.layout",  "document.setText",
      "file.accessibility", "file.inspect",     "file.protect",      "file.versions",      "file.recover",
      "file.newFromTemplate", "file.saveTemplate", "file.autosave",  "file.compatibility", "file.share"};
  // The rows expected to carry the edits flag; the loop checks that the others do not. file.save
  // is not among them, although saving changes the document's core properties.
  const std::vector<std::string> editing = {"file.properties", "document.setText", "file.inspect", "file.protect"};
  // Stops the test on a mismatch, since the loop uses one index for both lists.
  ASSERT_EQ(rows.size(), ids.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].id, ids[i]);
    EXPECT_EQ(rows[i].edits, std::find(editing.begin(), editing.end(), rows[i].id) != editing.end()) << rows[i].id;
    ASSERT_TRUE(rows[i].handler);
    EXPECT_FALSE(rows[i].available(blank())) << rows[i].id;
  }
  // From here rows are picked by their place in ids: 4 is file.saveAs, 9 file.close, 5
  // file.encrypt, 13 file.setAuthor and 16 document.paragraph. Moving a row means changing these
  // numbers too.
  EXPECT_EQ(rows[4].shortcut, "F12");
  EXPECT_EQ(rows[9].shortcut, "Mod+W");
  EXPECT_EQ(rows[5].group, "File \u203A Info \u203A Protect Document");
  EXPECT_EQ(rows[13].label, "User Name");
  EXPECT_EQ(rows[13].group, "File \u203A Options \u203A General");
  EXPECT_EQ(rows[16].params, R"({"path": [n], "story"?: Story})");
  // The program's registry holds them.
  EXPECT_NE(blank().registry().find("document.inspect"), nullptr);
}

TEST(FileNew, TemplatesByExactNameOthersBlank) {
  Session s = blank();
  // Author, password and path are set first to show what a new document resets: the path and
  // password go, the author stays with the session.
  s.author = "Ann";
  s.password = engine::session::SecretText("pw");
  s.path = "old.docx";
  run_ok(s, "file.new", Json{{"template", "sample"}});
  EXPECT_EQ(s.doc.body.size(), 22u);
  EXPECT_FALSE(s.path);
  EXPECT_FALSE(s.password);
  EXPECT_EQ(s.author, "Ann");
  // A name that is no template, a number or no name at all gives the blank document, not an error.
  // The sample before the loop had 22 blocks, so a count of 1 shows that the document really was
  // replaced.
  for (Json params : {Json{{"template", "Letter"}}, Json{{"template", "memo"}}, Json{{"template", 5}}, Json::object(),
                      Json{{"template", "blank"}}}) {
    run_ok(s, "file.new", params);
    EXPECT_EQ(s.doc.body.size(), 1u) << base::to_compact(params);
  }
  run_ok(s, "file.new", Json{{"template", "resume"}});
  EXPECT_EQ(s.doc.body.size(), 9u);
  // Starting a new document is not an undo step, so undo cannot lead back to the one before.
  EXPECT_TRUE(s.history.undo_stack.empty());
}

TEST(FileOpen, PathDataAndFailures) {
  ScratchDir dir("cmd_file_open");
  Session s = blank();
  // Without a path nothing is opened: the reply describes the selection, and a request for the
  // open dialog is queued.
  EXPECT_EQ(run_ok(s, "file.open", Json::object()).count("anchor"), 1u);
  ASSERT_EQ(s.ui_requests.size(), 1u);
  EXPECT_EQ(base::to_compact(s.ui_requests[0]), R"({"open":"openFile"})");

  const auto notes = dir / "notes.txt";
  write_file(notes, "two words\nthird\n");
  const Json reply = run_ok(s, "file.open", Json{{"path", notes.string()}});
  // Two lines, the last one ended by its line end: two paragraphs.
  EXPECT_EQ(base::to_compact(reply), "{\"encrypted\":false,\"paragraphs\":2,\"path\":\"" + notes.string() +
                                         "\",\"words\":3}");
  EXPECT_EQ(s.path, notes);
  EXPECT_FALSE(s.dirty);

  const std::string missing = (dir / "missing.docx").string();
  EXPECT_EQ(run_error(s, "file.open", Json{{"path", missing}}), missing + ": No such file or directory");
  EXPECT_EQ(s.path, notes);  // a failed open leaves the session alone

  // Bytes in "data": the path only names them.
  const Json from_data = run_ok(s, "file.open", Json{{"path", "scan.txt"}, {"data", "aGVs\nbG8="}});
  // The line break inside the Base64 text is skipped, so both halves join into the one word hello.
  EXPECT_EQ(from_data["words"], 1u);
  EXPECT_EQ(s.doc.story_text(doc::StoryRef::body()), "hello");
  // The session takes the given name as its path, although no file of that name was read.
  EXPECT_EQ(s.path, "scan.txt");
  EXPECT_EQ(run_error(s, "file.open", Json{{"path", "x.txt"}, {"data", "a?b"}}), "bad parameters: bad base64");
}

TEST(FileOpen, EncryptedPackagesKeepTheirPassword) {
  Codecs c = engine_rows();
  // A package reader stand-in: bytes starting with E are sealed with the password "pw".
  c.formats.push_back(
      {.extensions = {"docx"}, .read = [](const engine::io::FileToRead& file) -> base::Result<engine::io::OpenedFile> {
         if (file.bytes.empty() || file.bytes[0] != 'E') {
           // The false says that the file was not encrypted, and the session follows that flag
           // when it decides whether to keep the password.
           return engine::io::OpenedFile{doc::Document::from_text("plain"), false};
         }
         if (file.password != "pw") return base::fail("the password is incorrect");
         return engine::io::OpenedFile{doc::Document::from_text("secret"), true};
       }});
  Session s(doc::Document::create(), services_with(std::move(c)));
  const std::string sealed = base::base64_encode(bytes_of("E..."));
  EXPECT_EQ(run_error(s, "file.open", Json{{"path", "a.docx"}, {"data", sealed}, {"password", "no"}}),
            "the password is incorrect");
  const Json opened = run_ok(s, "file.open", Json{{"path", "a.docx"}, {"data", sealed}, {"password", "pw"}});
  EXPECT_EQ(opened["encrypted"], true);
  // An assertion, because the next line reads through the optional.
  ASSERT_TRUE(s.password);
  EXPECT_EQ(s.password->view(), "pw");
  // A password is given, but the reader reports the file as not encrypted. The session then drops
  // the password it held from the file before.
  run_ok(s, "file.open", Json{{"path", "b.docx"}, {"data", "UEs="}, {"password", "pw"}});
  EXPECT_FALSE(s.password);
}

// What a reader changed to keep a file's content within the model's limits reaches the reply
// and the session's status, which the desktop shows as its notice.
TEST(FileOpen, WhatReadingChangedIsInTheReplyAndTheStatus) {
  Codecs c = engine_rows();
  c.formats.push_back(
      {.extensions = {"docx"}, .read = [](const engine::io::FileToRead& file) -> base::Result<engine::io::OpenedFile> {
         // The reader reports its changes through notes beside its result, so opening still
         // succeeds.
         if (!file.bytes.empty() && file.bytes[0] == 'T') {
           base::note_read_change("a table continues");
           base::note_read_change("cells were joined");
         }
         return engine::io::OpenedFile{doc::Document::from_text("text"), false};
       }});
  Session s(doc::Document::create(), services_with(std::move(c)));
  const Json changed = run_ok(s, "file.open", Json{{"path", "t.docx"}, {"data", base::base64_encode(bytes_of("T"))}});
  EXPECT_EQ(base::to_compact(changed["warnings"]), R"(["a table continues","cells were joined"])");
  // The status joins the notes with a semicolon in the order they were made, while the reply keeps
  // them as a list.
  EXPECT_EQ(s.status, "a table continues; cells were joined");
  // Cleared by hand so that the last check shows what the second open does: it adds no notice, and
  // the notes of the first do not turn up again.
  s.status.clear();
  const Json plain = run_ok(s, "file.open", Json{{"path", "p.docx"}, {"data", base::base64_encode(bytes_of("P"))}});
  EXPECT_FALSE(plain.contains("warnings"));
  EXPECT_EQ(s.status, "");
}

TEST(FileTemplates, DotxFlowsAndLimits) {
  ScratchDir dir("cmd_file_templates");
  // Static: the slots are plain function pointers, so the fakes capture nothing.
  static std::size_t seen;
  // A static keeps its value if the test is run again in the same process, so it is set back here.
  seen = 0;
  Codecs c = engine_rows();
  // Stands in for the template check: it records the size of the package it was given and returns
  // a fixed document.
  c.check_template_package = [](ByteView b) -> base::Result<doc::Document> {
    seen = b.size();
    return doc::Document::from_text("from template");
  };
  Session s(doc::Document::create(), services_with(std::move(c)));
  EXPECT_EQ(run_error(s, "file.editTemplate", Json{{"path", "a.docx"}}),
            "bad parameters: this template workflow supports .dotx only; .hwtx is reserved, not enabled");
  run_ok(s, "file.editTemplate", Json::object());
  EXPECT_EQ(base::to_compact(s.ui_requests.back()), R"({"open":"editTemplate"})");

  s.path = "before.docx";
  // The extension is matched without regard to case. Opening a template with file.open starts an
  // untitled, unsaved document from it, so the earlier path is gone and the session is dirty.
  // file.editTemplate below opens the template itself and keeps its path.
  const Json reply = run_ok(s, "file.open", Json{{"path", "Brochure.DOTX"}, {"data", "UEs="}});
  EXPECT_EQ(reply.count("anchor"), 1u);
  EXPECT_FALSE(s.path);
  EXPECT_TRUE(s.dirty);
  run_ok(s, "file.editTemplate", Json{{"path", "t.dotx"}, {"data", "UEs="}});
  EXPECT_EQ(s.path, "t.dotx");
  EXPECT_FALSE(s.dirty);

  // 64 MiB of package pass; one byte more does not, from a file or from Base64 text.
  const auto exact = dir / "exact.dotx";
  write_file(exact, "");
  // Growing the empty file gives it the exact size without writing 64 MiB of data: 64 * 1024 *
  // 1024 = 67108864.
  ASSERT_EQ(::truncate(exact.c_str(), 67108864), 0);
  run_ok(s, "file.editTemplate", Json{{"path", exact.string()}});
  // The package at the limit reached the check whole.
  EXPECT_EQ(seen, 67108864u);
  ASSERT_EQ(::truncate(exact.c_str(), 67108865), 0);
  EXPECT_EQ(run_error(s, "file.editTemplate", Json{{"path", exact.string()}}),
            "bad parameters: template input exceeds 64 MiB limit");
  // Four Base64 characters carry three bytes, so this text stands for about 70.8 million bytes,
  // above the limit of 67108864. Its length is not a multiple of four either, yet the size is what
  // gets reported.
  EXPECT_EQ(run_error(s, "file.editTemplate", Json{{"path", "t.dotx"}, {"data", std::string(94371841, 'A')}}),
            "bad parameters: template input exceeds 64 MiB limit");
  const std::string missing = (dir / "none.dotx").string();
  EXPECT_EQ(run_error(s, "file.editTemplate", Json{{"path", missing}}), missing + ": No such file or directory");
}

class FileSave : public ::testing::Test {
 protected:
  // Fills the read slot of the rows that have one. A test that tried to open such a file would get
  // this failure.
  static base::Result<engine::io::OpenedFile> read_nothing(const engine::io::FileToRead&) {
    return base::fail("not read in these tests");
  }

  ScratchDir dir{"cmd_file_save"};
  // A placeholder until SetUp assigns the session that the tests use.
  Session s = blank();

  void SetUp() override {
    Codecs c = engine_rows();
    // An OpenDocument stand-in: the body's text, without the comments.
    c.formats.push_back({.extensions = {"odt"},
                         .leaves_out = {doc::ContentKind::Comments},
                         .read = &read_nothing,
                         .write = [](const doc::Document& d, std::string_view) -> base::Result<Bytes> {
                           // The file is the bare body text, so a test can compare it directly
                           // with what it put into the document.
                           return bytes_of(d.story_text(doc::StoryRef::body()));
                         }});
    c.formats.push_back(
        {.extensions = {"pdf"},
         .write = [](const doc::Document&, std::string_view) -> base::Result<Bytes> { return bytes_of("%PDF-"); }});
    // A writer that changes what the document holds to fit its format, and says so.
    c.formats.push_back({.extensions = {"rtf"},
                         .read = &read_nothing,
                         .write = [](const doc::Document&, std::string_view) -> base::Result<Bytes> {
                           base::note_write_change("tables were flattened");
                           // The same note is made twice on purpose: the reply is expected to list
                           // it once.
                           base::note_write_change("tables were flattened");
                           return bytes_of("{\\rtf1}");
                         }});
    // The package takes a password, but its writer is missing.
    c.formats.push_back({.extensions = {"docx"},
                         .read = &read_nothing,
                         .encrypt = [](ByteView b, std::string_view, std::uint32_t) -> base::Result<Bytes> {
                           return Bytes(b.begin(), b.end());
                         }});
    s = Session(doc::Document::from_text("body"), services_with(std::move(c)));
  }
};

// What a writer changed to fit its format reaches the reply and the session's status, which the
// desktop shows as its notice; a save that changed nothing says nothing.
TEST_F(FileSave, WhatWritingChangedIsInTheReplyAndTheStatus) {
  const Json changed = run_ok(s, "file.saveAs", Json{{"path", (dir / "t.rtf").string()}});
  EXPECT_EQ(changed["saved"], true);
  EXPECT_EQ(base::to_compact(changed["warnings"]), R"(["tables were flattened"])");
  EXPECT_EQ(s.status, "tables were flattened");
  s.status.clear();
  // The odt row leaves out comments, but this document has none, so there is nothing to warn
  // about.
  const Json plain = run_ok(s, "file.saveAs", Json{{"path", (dir / "t.odt").string()}});
  EXPECT_FALSE(plain.contains("warnings"));
  EXPECT_EQ(s.status, "");
}

TEST_F(FileSave, WithoutAnyPathAsksForADialog) {
  // Having no path is not a failure: the reply says that nothing was saved, and a request for the
  // save dialog is queued.
  EXPECT_EQ(base::to_compact(run_ok(s, "file.save", Json::object())), R"({"saved":false})");
  ASSERT_EQ(s.ui_requests.size(), 1u);
  EXPECT_EQ(base::to_compact(s.ui_requests[0]), R"({"open":"save"})");
  s.path = dir / "has.odt";
  // file.saveAs without a path asks for the dialog even when the session has a path, whereas
  // file.save would write there.
  EXPECT_EQ(base::to_compact(run_ok(s, "file.saveAs", Json::object())), R"({"saved":false})");
  EXPECT_EQ(s.ui_requests.size(), 2u);
}

TEST_F(FileSave, KeptFormatsBecomeTheHomeExportsDoNot) {
  s.path = dir / "doc.docx";
  s.dirty = true;
  const std::string txt = (dir / "notes.txt").string();
  // Plain text is an export. The file is written, but the session keeps its .docx path and stays
  // dirty, since the document's own file has not been saved.
  EXPECT_EQ(base::to_compact(run_ok(s, "file.save", Json{{"path", txt}})),
            "{\"encrypted\":false,\"path\":\"" + txt + "\",\"saved\":true}");
  EXPECT_EQ(read_file(txt), "body");
  EXPECT_EQ(s.path, dir / "doc.docx");
  EXPECT_TRUE(s.dirty);
  EXPECT_EQ(s.doc.core.revision, 1u);  // exports are stamped too
  EXPECT_EQ(s.doc.core.lastModifiedBy, "Scrivano User");

  const std::string odt = (dir / "copy.odt").string();
  run_ok(s, "file.saveAs", Json{{"path", odt}});
  // Unlike the text export, this format becomes the document's home, and the session counts as
  // saved.
  EXPECT_EQ(s.path, odt);
  EXPECT_FALSE(s.dirty);
  // file.save without a path writes the home again.
  s.doc = doc::Document::from_text("changed");
  run_ok(s, "file.save", Json::object());
  EXPECT_EQ(read_file(odt), "changed");

  // The document was replaced just before the save, so its count began again at 0 and this one
  // save made it 1.
  EXPECT_EQ(s.doc.core.revision, 1u);

  // A save that leaves something out writes the file and says so, but the document keeps its
  // home and its unsaved work, so that New, Open and Close still ask.
  s.doc.comments.emplace(1, doc::Comment{});
  // Set by hand, because changing the document directly does not go through a command.
  s.dirty = true;
  const std::string lossy = (dir / "lossy.odt").string();
  const Json left_out = run_ok(s, "file.saveAs", Json{{"path", lossy}});
  // The warning comes from the leaves_out list of the odt row and appears now that the document
  // holds a comment.
  EXPECT_EQ(base::to_compact(left_out["warnings"]), R"(["left out what the format cannot hold: comments"])");
  EXPECT_EQ(read_file(lossy), "changed");
  EXPECT_EQ(s.path, odt);
  EXPECT_TRUE(s.dirty);
  s.doc.comments.clear();

  // A writer that is missing is a failure after the stamp.
  const std::string docx = (dir / "out.docx").string();
  EXPECT_EQ(run_error(s, "file.save", Json{{"path", docx}}), docx + ": can't save as `.docx`");
  // The count was 1. The save with the warning made it 2, and this failed one made it 3.
  EXPECT_EQ(s.doc.core.revision, 3u);
  EXPECT_FALSE(fs::exists(docx));
}

TEST_F(FileSave, PasswordRules) {
  s.password = engine::session::SecretText("old");
  const std::string txt = (dir / "n.txt").string();
  // This refusal comes before anything is changed: no file is written, the revision stays 0 and
  // the old password stays.
  EXPECT_EQ(run_error(s, "file.save", Json{{"path", txt}, {"password", "pw"}}),
            "bad parameters: only Word documents (.docx, .docm, .dotx, .dotm) can be saved with a password");
  EXPECT_FALSE(fs::exists(txt));
  EXPECT_EQ(s.doc.core.revision, 0u);
  EXPECT_EQ(s.password->view(), "old");
  // The path is still the text file, yet the message is about the value, so the password itself is
  // checked before the format.
  for (Json bad : {Json(""), Json(5), Json(true), Json::array()}) {
    EXPECT_EQ(run_error(s, "file.save", Json{{"path", txt}, {"password", bad}}),
              "bad parameters: `password` must be a non-empty string (file.encrypt removes a password)");
  }
  EXPECT_EQ(run_error(s, "file.save", Json{{"path", (dir / "a.docx").string()}, {"password", std::string(256, 'p')}}),
            "bad parameters: encrypted document: passwords are at most 255 characters");
  // Accepted before the write, kept when the write fails.
  EXPECT_EQ(run_error(s, "file.save", Json{{"path", (dir / "a.docx").string()}, {"password", "new"}}),
            (dir / "a.docx").string() + ": can't save as `.docx`");
  EXPECT_EQ(s.password->view(), "new");
  // Other formats ignore a password already set.
  EXPECT_EQ(run_ok(s, "file.save", Json{{"path", txt}, {"password", nullptr}})["encrypted"], false);
}

TEST_F(FileSave, EncryptSetsReplacesAndRemoves) {
  EXPECT_EQ(base::to_compact(run_ok(s, "file.encrypt", Json{{"password", "pw"}})), R"({"encrypted":true})");
  // Setting a password marks the document unsaved, since a file saved earlier does not have it
  // yet.
  EXPECT_TRUE(s.dirty);
  s.dirty = false;
  // The same password again changes nothing, so the session stays clean.
  run_ok(s, "file.encrypt", Json{{"password", "pw"}});
  EXPECT_FALSE(s.dirty);
  // An empty string removes the password, just as null does.
  EXPECT_EQ(base::to_compact(run_ok(s, "file.encrypt", Json{{"password", ""}})), R"({"encrypted":false})");
  EXPECT_TRUE(s.dirty);
  s.dirty = false;
  // There is no password left to remove, so this is no change either.
  run_ok(s, "file.encrypt", Json{{"password", nullptr}});
  EXPECT_FALSE(s.dirty);
  // Leaving the member out is an error and not the same as null, so a password is not removed by
  // accident.
  for (Json params : {Json::object(), Json{{"password", 5}}}) {
    EXPECT_EQ(run_error(s, "file.encrypt", params),
              "bad parameters: `password` must be a string, or null to remove the password");
  }
}

TEST_F(FileSave, ExportPdfAddsTheExtension) {
  const std::string out = (dir / "out").string();
  EXPECT_EQ(run_ok(s, "file.exportPdf", Json{{"path", out}})["path"], out + ".pdf");
  EXPECT_EQ(read_file(out + ".pdf"), "%PDF-");
  // An extension in capitals is recognised, so no second one is added.
  const std::string upper = (dir / "OUT.PDF").string();
  EXPECT_EQ(run_ok(s, "file.exportPdf", Json{{"path", upper}})["path"], upper);
  // The PDF does not become the document's home, and it leaves the revision at 0, whereas a text
  // export through file.save raises it.
  EXPECT_FALSE(s.path);
  EXPECT_EQ(s.doc.core.revision, 0u);
  EXPECT_EQ(run_error(s, "file.exportPdf", Json::object()), "bad parameters: `path` (string) is required");
}

TEST(FileRequests, PrintCloseOptions) {
  Session s = blank();
  for (const char* id : {"file.print", "file.close", "file.options"}) EXPECT_EQ(run_ok(s, id, Json::object()).size(), 2u);
  ASSERT_EQ(s.ui_requests.size(), 3u);
  // The three requests are queued in the order of the commands. Closing has a form of its own and
  // is not a dialog to open.
  EXPECT_EQ(base::to_compact(Json(s.ui_requests)), R"([{"open":"print"},{"close":true},{"open":"options"}])");
  // file.close only asks: the session still has its document.
  EXPECT_EQ(s.doc.body.size(), 1u);
}

TEST(FileExportPng, PageAndScaleRules) {
  ScratchDir dir("cmd_file_png");
  // Static: the slots are plain function pointers, so the fakes capture nothing.
  static std::vector<std::string> calls;
  calls.clear();
  Codecs c = engine_rows();
  // Each page holds one paragraph: its first block tells which page is drawn.
  c.render_page_png = [](const doc::Document&, const layout::PageLayout& page, std::uint32_t w, std::uint32_t h,
                          float scale) -> base::Result<Bytes> {
    // Records one line for each call: the first block of the page, the size in pixels and the
    // scale.
    calls.push_back(std::to_string(page.first_block) + " " + std::to_string(w) + "x" + std::to_string(h) + " " +
                    base::to_compact(base::json_f32(scale)));
    return bytes_of("PNGDATA");
  };
  // Four letter-size pages.
  doc::Document four = doc::Document::from_text("one\ntwo\nthree\nfour");
  // Paragraphs 1 to 3 each start a page, so the first block of a page equals its index counted
  // from 0.
  for (std::uint32_t i = 1; i < 4; ++i) (*four.para_mut(doc::StoryRef::body(), doc::Path{i}))->props.pageBreakBefore = true;
  Session s(std::move(four), services_with(std::move(c)));
  const std::string out = (dir / "p.png").string();

  // Without page or scale, the first page is drawn at scale 2: 612 x 792 points become 1224 x 1584
  // pixels. The 7 bytes are the length of "PNGDATA".
  EXPECT_EQ(base::to_compact(run_ok(s, "file.exportPng", Json{{"path", out}})),
            "{\"bytes\":7,\"height\":1584,\"path\":\"" + out + "\",\"width\":1224}");
  EXPECT_EQ(read_file(out), "PNGDATA");
  // Pages count from 1. 0 and -3 are raised to 1, 2.9 is cut to 2, which is block 1, and the
  // string "2" is ignored in favour of the first page.
  for (Json page : {Json(0), Json(2.9), Json(-3), Json("2")}) run_ok(s, "file.exportPng", Json{{"path", out}, {"page", page}});
  // The scale is held between 0.1 and 8. 100 becomes 8, giving 612 * 8 = 4896. 0 becomes 0.1, and
  // 61.2 x 79.2 is rounded up to 62 x 80. 1e39 does not fit in a float and gives the default of 2.
  for (Json scale : {Json(100), Json(0), Json(1e39)}) run_ok(s, "file.exportPng", Json{{"path", out}, {"scale", scale}});
  // The first entry belongs to the call without page or scale above, followed by four for the
  // pages and three for the scales.
  const std::vector<std::string> want = {"0 1224x1584 2.0", "0 1224x1584 2.0", "1 1224x1584 2.0", "0 1224x1584 2.0",
                                         "0 1224x1584 2.0", "0 4896x6336 8.0", "0 62x80 0.1",
                                         "0 1224x1584 2.0"};
  EXPECT_EQ(calls, want);
  // A page past the end is an error, although one below 1 is corrected.
  EXPECT_EQ(run_error(s, "file.exportPng", Json{{"path", out}, {"page", 5}}), "bad parameters: no page 5");
  const std::string nowhere = (dir / "no" / "p.png").string();
  // A missing folder is not created; the system's message is passed on after the path.
  EXPECT_EQ(run_error(s, "file.exportPng", Json{{"path", nowhere}}), nowhere + ": No such file or directory");
}

}  // namespace
