/*
 * Drives the app's file dialogs without a real one. The app side of a dialog channel queues jobs,
 * the test takes a job and sends a path, no path or nothing at all, and the results are then
 * collected either directly or by running a frame. One request can be pending at a time, and the
 * action stored with it decides what the answer does: open, save, export, replace a picture,
 * compare or merge. Two further tests cover the font family list and the highlight line of the
 * frost themes.
 */
#include "ui/shell/file_dialogs.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/json_text.h"
#include "base/base64.h"
#include "codecs/codecs.h"
#include "commands/listing.h"
#include "engine/io.h"
#include "ui/shell/app.h"
#include "ui/toolkit/crystal.h"
#include "ui/toolkit/headless.h"
#include "ui/toolkit/theme.h"
#include "ui/toolkit/ui_memory.h"
#include "ui/toolkit/widgets.h"
#include "program_services.h"

namespace {

namespace fs = std::filesystem;
namespace fd = ui::file_dialogs;
using base::Json;
using ui::App;

// The program's registry with "file.exportPng" and "file.saveAs" answering which ran.
engine::session::SharedRegistry export_registry() {
  // Built once, on first use, and shared by later callers.
  static const engine::session::SharedRegistry registry = [] {
    std::vector<engine::session::CommandSpec> specs = commands::build_registry().specs;
    for (const char* id : {"file.exportPng", "file.saveAs"}) {
      std::erase_if(specs, [id](const engine::session::CommandSpec& s) { return s.id == id; });
      engine::session::CommandSpec spec;
      spec.id = id;
      // Answers with its own name and the path it was given and writes nothing, so the export test
      // can use a folder that need not exist. The name is copied into the handler, which outlives
      // the loop.
      spec.handler = [name = std::string(id)](engine::session::Session&, const Json& params) -> engine::session::Reply {
        return Json{{"ran", name}, {"path", params["path"]}};
      };
      specs.push_back(std::move(spec));
    }
    return std::make_shared<const engine::session::CommandRegistry>(
        commands::registry_of(std::move(specs)));
  }();
  return registry;
}

// An App whose file dialogs go to a job queue the test answers.
class FileDialogs : public ::testing::Test {
 protected:

  // Takes the session as a parameter so that a derived fixture can supply one with a different
  // command registry.
  explicit FileDialogs(engine::session::Session session = engine::session::Session(doc::Document::create(), program_services()))
      : app(std::move(session), ui::AppHost{}) {
    // The two ends of one channel: the app keeps the end that asks, the test keeps the end that
    // receives.
    auto [host, jobs] = fd::make_dialog_channel();
    app.host.dialogs = std::move(host);
    // An optional, because the receiver first exists here in the body, after the members have been
    // constructed.
    jobs_.emplace(std::move(jobs));
    // Process id and test name together keep tests that run at the same time out of each other's
    // folders.
    dir_ = fs::temp_directory_path() / ("ui_file_dialogs_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an earlier run under the same name may have left behind.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  ~FileDialogs() override { fs::remove_all(dir_); }

  // The next queued job; fails the test when there is none.
  fd::DialogJob next_job() {
    // Does not wait, so a dialog that was not requested shows as a failure and not as a hang.
    std::optional<fd::DialogJob> job = jobs_->try_receive();
    EXPECT_TRUE(job.has_value()) << "no dialog was asked for";
    // ASSERT cannot be used in a function that returns a value, so the failure is recorded above
    // and a placeholder job lets the caller go on.
    if (!job) return fd::DialogJob{fd::OpenRequest{""}, fd::AnswerSender()};
    return std::move(*job);
  }
  // Answers the next dialog and collects the answer as the frame pump does.
  ui::UiResult answer(std::optional<std::string> path) {
    (void)next_job().reply.send(std::move(path));
    // Empty while no answer has come in. That is turned into a failed result, so callers deal with
    // one type.
    std::optional<ui::UiResult> done = fd::take_results(app);
    if (!done) return base::fail("(no answer collected)");
    return std::move(*done);
  }
  // Goes through the app's own command, so the dirty flag is set the way an edit sets it.
  void make_dirty() { ASSERT_TRUE(app.run_command("document.setText", Json{{"text", "changed"}}).has_value()); }

  App app;
  std::optional<fd::JobReceiver> jobs_;
  fs::path dir_;
};

// The same fixture, with the export commands replaced by ones that report what they were asked to
// do.
class ExportDialogs : public FileDialogs {
 protected:
  ExportDialogs() : FileDialogs(engine::session::Session(doc::Document::create(), services_with(export_registry()))) {}
};

TEST_F(FileDialogs, OneAtATime) {
  fd::open_document(app);
  ASSERT_TRUE(app.file_dialog.has_value());
  // A second request is turned away with Busy and is not queued.
  EXPECT_TRUE(std::holds_alternative<fd::Busy>(fd::request(app, fd::OpenRequest{"picture"}, fd::Picture{})));
  fd::choose_picture(app);
  // Through the menu action the same refusal reaches the user as a notice, and the first request's
  // action stays in place.
  EXPECT_EQ(app.notice->text, "A file dialog is already open.");
  EXPECT_TRUE(std::holds_alternative<fd::OpenDocument>(app.file_dialog->action));
  // Kept alive to the end of the test on purpose. Destroying the job would close its reply
  // channel, which counts as a cancel, and the last check would then find a result.
  const fd::DialogJob job = next_job();
  EXPECT_EQ(fd::debug_text(job.request), "Open { purpose: \"document\" }");
  EXPECT_FALSE(jobs_->try_receive().has_value());  // the refused requests never reached the shell
  EXPECT_FALSE(fd::take_results(app).has_value());  // still showing
}

TEST_F(FileDialogs, CancelAndClosedChannelBothCancel) {
  fd::open_document(app);
  EXPECT_EQ(answer(std::nullopt).value(), (Json{{"cancelled", true}}));
  EXPECT_FALSE(app.file_dialog.has_value());

  fd::open_document(app);
  { fd::DialogJob dropped = next_job(); }  // the dialog thread went away without answering
  // The first value() unwraps the optional, the second the command's result.
  EXPECT_EQ(fd::take_results(app).value().value(), (Json{{"cancelled", true}}));

  // A host without a runner: the request comes back cancelled at once.
  app.host.dialogs = fd::DialogHost();
  // With nobody to show the dialog, the outcome holds the result itself and no request is left
  // pending.
  const fd::RequestOutcome outcome = fd::request(app, fd::OpenRequest{"document"}, fd::OpenDocument{});
  ASSERT_TRUE(std::holds_alternative<ui::UiResult>(outcome));
  EXPECT_EQ(std::get<ui::UiResult>(outcome).value(), (Json{{"cancelled", true}}));
  EXPECT_FALSE(app.file_dialog.has_value());
}

// The File view has to close whether the open succeeds or fails, so both outcomes are tried.
TEST_F(FileDialogs, OpenDocumentClosesTheFileView) {
  const fs::path path = dir_ / "Report.final.docx";
  ASSERT_TRUE(app.run_command("file.saveAs", Json{{"path", path.string()}}).has_value());
  // Starts a fresh document, so the title checked below has to come from opening the file and not
  // from having saved it.
  ASSERT_TRUE(app.run_command("file.new", Json::object()).has_value());
  app.ui.backstage = true;
  ASSERT_TRUE(app.run_app_command("ui.openFileDialog", Json::object()).has_value());
  const ui::UiResult opened = answer(path.string());
  ASSERT_TRUE(opened.has_value()) << opened.error().text;
  EXPECT_FALSE(app.ui.backstage);
  // Just the last extension is removed: Report.final.docx becomes Report.final.
  EXPECT_EQ(app.document_title(), "Report.final");

  // A failed open closes the File view too, and its error is returned.
  app.ui.backstage = true;
  fd::open_document(app);
  EXPECT_FALSE(answer((dir_ / "missing.docx").string()).has_value());
  EXPECT_FALSE(app.ui.backstage);
}

TEST_F(FileDialogs, PictureCancelForgetsThePictureToChange) {
  // Set by hand to stand for an earlier Change Picture. If it outlived the cancel, a later choice
  // of picture could replace this one by mistake.
  app.picture_to_change = "picture-7";
  fd::choose_picture(app);
  EXPECT_EQ(answer(std::nullopt).value(), (Json{{"cancelled", true}}));
  EXPECT_FALSE(app.picture_to_change.has_value());
}

// A 1 x 1 PNG, and one of 2 x 1.
constexpr const char* kDotPng =
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg==";

// The picture to replace is remembered when the dialog is requested, as the answer arrives later.
TEST_F(FileDialogs, ChangePictureReplacesTheSelectedPicture) {
  ASSERT_TRUE(app.run_command("insert.picture", Json{{"data", kDotPng}}).has_value());
  // Relies on a newly inserted picture being selected.
  const std::optional<std::string> picture = app.selected_picture();
  ASSERT_TRUE(picture.has_value());
  EXPECT_EQ(app.run_app_command("ui.changePicture", Json::object()).value(), (Json{{"pending", true}}));
  EXPECT_EQ(app.picture_to_change, picture);
  // The text ends in "=" padding, which this mode skips.
  const std::vector<std::uint8_t> png = base::base64_decode_lenient(kDotPng, base::Base64Padding::Skipped).value();
  const fs::path replacement = dir_ / "replacement.png";
  // The stream is a temporary, closed at the end of the statement, so the whole file is on disk
  // before its path is sent.
  std::ofstream(replacement, std::ios::binary).write(reinterpret_cast<const char*>(png.data()),
                                                     static_cast<std::streamsize>(png.size()));
  fd::DialogJob job = next_job();
  EXPECT_EQ(fd::debug_text(job.request), "Open { purpose: \"picture\" }");
  (void)job.reply.send(replacement.string());
  // The chosen file replaces the picture rather than inserting a second one.
  const ui::UiResult changed = fd::take_results(app).value();
  ASSERT_TRUE(changed.has_value()) << changed.error().text;
  EXPECT_FALSE(app.picture_to_change.has_value());
  // Counts the image nodes in the inspected document. One means the picture was replaced, two
  // would mean another had been inserted.
  const std::string text = base::to_compact(app.session.execute("document.inspect", Json::object()).value());
  std::size_t pictures = 0;
  for (std::size_t at = text.find("\"type\":\"image\""); at != std::string::npos; at = text.find("\"type\":\"image\"", at + 1)) ++pictures;
  EXPECT_EQ(pictures, 1u) << text;

  // A selection moved elsewhere forgets the picture at the next frame.
  ASSERT_TRUE(app.run_app_command("ui.changePicture", Json::object()).has_value());
  (void)next_job();
  ASSERT_TRUE(app.run_command("caret.docStart", Json::object()).has_value());
  ui::toolkit::HeadlessContext ctx;
  ctx.run_frame(app);
  EXPECT_FALSE(app.picture_to_change.has_value());
}

TEST_F(ExportDialogs, ExportFormats) {
  struct Case {
    std::string format;
    std::string command;
  };
  app.session.doc.core.title = "Plan";
  // The format is compared exactly: "png" goes to the PNG export, while "PNG", like every other
  // format here, goes through Save As.
  for (const Case& c : std::vector<Case>{{"png", "file.exportPng"}, {"pdf", "file.saveAs"}, {"odt", "file.saveAs"},
                                          {"PNG", "file.saveAs"}}) {
    fd::export_as(app, c.format);
    fd::DialogJob job = next_job();
    // Points into job, which therefore has to stay alive while save is in use.
    const auto* save = std::get_if<fd::SaveRequest>(&job.request);
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->name, "Plan." + c.format);
    const std::string target = "/out/Plan." + c.format;
    (void)job.reply.send(target);
    const ui::UiResult done = fd::take_results(app).value();
    ASSERT_TRUE(done.has_value()) << done.error().text;
    EXPECT_EQ((*done)["ran"], c.command) << c.format;
    EXPECT_EQ(app.notice->text, "Exported " + target);
  }
  fd::export_as(app, "pdf");
  // Removes the notice of the last export, so the check below shows that a cancel adds none.
  app.notice.reset();
  EXPECT_EQ(answer(std::nullopt).value(), (Json{{"cancelled", true}}));
  EXPECT_FALSE(app.notice.has_value());
}

TEST_F(FileDialogs, SaveAsAndAutoSave) {
  fd::save_as(app);
  {
    // The block ends without an answer, so the dropped job closes the channel. For a save that
    // reads as saved: false, where opening reports cancelled.
    const fd::DialogJob job = next_job();
    EXPECT_EQ(fd::debug_text(job.request), "Save { name: \"Document1.docx\" }");
  }
  EXPECT_EQ(fd::take_results(app).value().value(), (Json{{"saved", false}}));

  // AutoSave is turned off and the document made dirty first, so both changes expected from the
  // save are visible.
  app.autosave_on = false;
  make_dirty();
  (void)fd::request(app, fd::SaveRequest{"x.docx"}, fd::SaveDocument{fd::TurnOnAutoSave{}});
  const fs::path path = dir_ / "kept.docx";
  EXPECT_EQ(answer(path.string()).value(), (Json{{"saved", true}}));
  EXPECT_TRUE(app.autosave_on);
  EXPECT_TRUE(fs::exists(path));
  EXPECT_FALSE(app.session.dirty);
}

// Follows a command held back by unsaved changes: the prompt, then Save As for a document without
// a file, then the held command if the save was good enough.
TEST_F(FileDialogs, SaveChangesPromptSavesThenRunsTheHeldCommand) {
  make_dirty();
  // The document is dirty, so "file.new" does not run yet and the reply says what it is waiting
  // for.
  ASSERT_EQ(app.run_command("file.new", Json::object()).value(), (Json{{"pending", "saveChanges"}}));
  EXPECT_EQ(app.run_app_command("ui.saveChanges", Json{{"answer", "save"}}).value(), (Json{{"pending", "saveAs"}}));

  // The held command runs only when the save kept everything: text keeps no formatting.
  const std::uint64_t generation = app.session.doc_generation;
  // A .txt path is written in a format that loses formatting, so the document must stay dirty and
  // open.
  const ui::UiResult as_text = answer((dir_ / "notes.txt").string());
  EXPECT_EQ(as_text.value(), (Json{{"done", false}}));
  EXPECT_TRUE(app.session.dirty);
  EXPECT_EQ(app.notice->text,
            "That format doesn't keep everything, so the document is still open. Save it as a Word document (.docx) "
            "to go on.");
  // The generation changes when the session's document is replaced. An equal value means
  // "file.new" did not run.
  EXPECT_EQ(app.session.doc_generation, generation);

  // A .docx keeps everything: the held command runs after the save.
  make_dirty();
  ASSERT_EQ(app.run_command("file.new", Json::object()).value(), (Json{{"pending", "saveChanges"}}));
  ASSERT_EQ(app.answer_save_prompt(ui::SaveAnswer::Save).value(), (Json{{"pending", "saveAs"}}));
  // Taken just before the answer, so that a difference afterwards comes from the held command.
  const std::uint64_t before = app.session.doc_generation;
  const ui::UiResult saved = answer((dir_ / "kept.docx").string());
  ASSERT_TRUE(saved.has_value()) << saved.error().text;
  EXPECT_EQ((*saved)["done"], true);
  // The reply of the held command is passed on inside the save's result.
  EXPECT_TRUE(saved->contains("result"));
  EXPECT_NE(app.session.doc_generation, before);  // "file.new" ran
  EXPECT_TRUE(fs::exists(dir_ / "kept.docx"));

  // Another dialog showing: the prompt's Save answers not done.
  make_dirty();
  ASSERT_TRUE(app.run_command("file.new", Json::object()).has_value());
  // Takes up the one dialog slot, so the prompt's Save has no way to ask for a path.
  fd::open_document(app);
  EXPECT_EQ(app.answer_save_prompt(ui::SaveAnswer::Save).value(), (Json{{"done", false}}));
}

TEST_F(FileDialogs, EngineRequestsAskForDialogs) {
  // "file.save" of an untitled document asks where to save.
  ASSERT_TRUE(app.run_command("file.save", Json::object()).has_value());
  ASSERT_TRUE(app.file_dialog.has_value());
  EXPECT_TRUE(std::holds_alternative<fd::SaveDocument>(app.file_dialog->action));
  // Cancelling gives saved: false, the answer of a save request, not the cancelled reply of an
  // open.
  EXPECT_EQ(answer(std::nullopt).value(), (Json{{"saved", false}}));

  // The frame pump collects answers.
  ui::toolkit::HeadlessContext ctx;
  ASSERT_TRUE(app.run_app_command("ui.openRecipientList", Json::object()).value() == (Json{{"pending", false}}));
  const fs::path csv = dir_ / "people.csv";
  std::ofstream(csv) << "Name,City\nAda,London\nBo,Oslo\n";
  (void)next_job().reply.send(csv.string());
  // The frame collects the answer by itself; take_results is not called here.
  ctx.run_frame(app);
  EXPECT_FALSE(app.file_dialog.has_value());
  // Two records, since the header line is not counted.
  EXPECT_EQ(app.notice->text, "Recipients: 2");
}

// Compare and Combine from the ribbon carry no revised document: they ask for its file, then
// compare; a cancel changes nothing.
TEST_F(FileDialogs, CompareAsksForTheRevisedDocumentThenCompares) {
  // The file holds "one" and "three", and the open document is later set to "one" and "two", so
  // exactly one line differs.
  const fs::path revised = dir_ / "revised.docx";
  ASSERT_TRUE(app.run_command("document.setText", Json{{"text", "one\nthree"}}).has_value());
  ASSERT_TRUE(app.run_command("file.saveAs", Json{{"path", revised.string()}}).has_value());
  for (const char* id : {"review.compare", "review.combine"}) {
    // Names the command in a failure message, as both go through the same steps.
    SCOPED_TRACE(id);
    ASSERT_TRUE(app.run_command("document.setText", Json{{"text", "one\ntwo"}}).has_value());
    // Measured anew for each command, so the checks compare differences and do not depend on what
    // the previous pass left.
    const std::size_t revisions = app.session.doc.revisions.size();
    EXPECT_EQ(app.run_command(id, Json::object()).value(), (Json{{"pending", "fileDialog"}}));
    ASSERT_TRUE(app.file_dialog.has_value());
    EXPECT_EQ(answer(std::nullopt).value(), (Json{{"cancelled", true}}));
    EXPECT_EQ(app.session.doc.revisions.size(), revisions);

    ASSERT_TRUE(app.run_command(id, Json::object()).has_value());
    {
      // Opening a document and choosing one to compare use the same purpose; the action stored
      // with the request tells them apart.
      fd::DialogJob job = next_job();
      EXPECT_EQ(fd::debug_text(job.request), "Open { purpose: \"document\" }");
      (void)job.reply.send(revised.string());
    }
    const ui::UiResult compared = fd::take_results(app).value();
    ASSERT_TRUE(compared.has_value()) << compared.error().text;
    EXPECT_EQ(*compared, (Json{{"changes", 2}}));  // "two" deleted, "three" inserted
    EXPECT_EQ(app.session.doc.revisions.size(), revisions + 2);  // the insertion and the deletion
  }
  // Given the revised text, it compares at once.
  ASSERT_TRUE(app.run_command("document.setText", Json{{"text", "one"}}).has_value());
  // Replacing "one" with "two" is one deletion and one insertion, hence 2 changes, and no dialog
  // is needed.
  EXPECT_EQ(app.run_command("review.compare", Json{{"text", "two"}}).value(), (Json{{"changes", 2}}));
  EXPECT_FALSE(app.file_dialog.has_value());
}

// Finish & Merge asks where the merged document goes, writes it there and opens it in a window
// of its own; the main document stays open with its merge field, unsaved changes and all. The
// main document's own file is refused.
TEST_F(FileDialogs, FinishAndMergeWritesANewDocumentAndKeepsTheMainOne) {
  // Records the file of every window asked for. The hook refers to this local vector, so it must
  // not be called once the test body has ended.
  std::vector<fs::path> windows;
  app.host.window_hook = [&](const ui::WindowStart& start) -> base::Status {
    // A window without a file is recorded as an empty path, which would fail the comparison below.
    windows.push_back(start.file.value_or(fs::path()));
    return {};
  };
  ASSERT_TRUE(app.run_command("mailings.recipients", Json{{"csv", "FirstName\nAda\nBo\nCy\n"}}).has_value());
  ASSERT_TRUE(app.run_command("text.insert", Json{{"text", "Dear "}}).has_value());
  ASSERT_TRUE(app.run_command("mailings.insertField", Json{{"field", "FirstName"}}).has_value());
  // Takes the session as an argument because it reads both the main document and the merged one.
  const auto text_of = [](engine::session::Session& session) {
    return session.execute("document.text", Json::object()).value()["text"].get<std::string>();
  };
  const std::string main_text = text_of(app.session);
  const std::uint64_t generation = app.session.doc_generation;
  // The document must be dirty for the next step to mean anything: a command that replaced it
  // would bring up the Save Changes prompt.
  ASSERT_TRUE(app.session.dirty);

  // Ends the merge at the second record, so of Ada, Bo and Cy the last is left out.
  EXPECT_EQ(app.run_command("mailings.finish", Json{{"to", 2}}).value(), (Json{{"pending", "fileDialog"}}));
  EXPECT_FALSE(app.dialog.has_value()) << "no Save Changes prompt: the main document is not replaced";
  const fs::path letters = dir_ / "letters.docx";
  {
    fd::DialogJob job = next_job();
    EXPECT_EQ(fd::debug_text(job.request), "Save { name: \"Document1 merged.docx\" }");
    (void)job.reply.send(letters.string());
  }
  const ui::UiResult merged = fd::take_results(app).value();
  ASSERT_TRUE(merged.has_value()) << merged.error().text;
  EXPECT_EQ(*merged, (Json{{"path", letters.string()}, {"records", 2}}));
  EXPECT_EQ(app.notice->text, "Merged 2 records into " + letters.string());
  EXPECT_EQ(windows, std::vector<fs::path>{letters});
  // Same generation, same text and still dirty: the merge worked on something other than the open
  // document.
  EXPECT_EQ(app.session.doc_generation, generation);
  EXPECT_EQ(text_of(app.session), main_text);
  EXPECT_TRUE(app.session.dirty);
  // The letters: one per record asked for, each with its name.
  base::Result<engine::io::OpenedFile> read = engine::io::open_path(*program_services().codecs, letters, std::nullopt);
  ASSERT_TRUE(read.has_value()) << read.error().text;
  // The written file is read back into a session of its own, so the text comes from disk and not
  // from the app's memory.
  engine::session::Session opened(std::move(read->doc), program_services());
  const std::string text = text_of(opened);
  EXPECT_NE(text.find("Dear Ada"), std::string::npos) << text;
  EXPECT_NE(text.find("Dear Bo"), std::string::npos) << text;
  EXPECT_EQ(text.find("Cy"), std::string::npos) << text;

  // Over the main document's own file: refused, the file as it was, no window.
  const fs::path main = dir_ / "main.docx";
  // Gives the main document a path of its own, which the merge is then asked to write to.
  ASSERT_TRUE(app.run_command("file.saveAs", Json{{"path", main.string()}}).has_value());
  const auto size = fs::file_size(main);
  ASSERT_TRUE(app.run_command("mailings.finish", Json::object()).has_value());
  const ui::UiResult refused = answer(main.string());
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error().text, "The merged document can't take the main document's place; choose another name.");
  // The size is compared with the one taken before the attempt, as a sign that the file was not
  // rewritten.
  EXPECT_EQ(fs::file_size(main), size);
  EXPECT_EQ(windows.size(), 1u);
}

// Aptos and Aptos Display are added when the input lacks them, and Aptos is not doubled when it is
// there. Names that differ just in case both stay, next to each other because sorting ignores
// case.
TEST(FontFamilies, AptosOnceAndCaseNeighboursKept) {
  const std::vector<std::string> sorted =
      ui::widgets::sorted_font_families({"Zapf", "aptos", "Carlito", "Aptos", "DejaVu Sans", "dejavu sans", "Caladea"});
  EXPECT_EQ(sorted, (std::vector<std::string>{"aptos", "Aptos", "Aptos Display", "Caladea", "Carlito", "DejaVu Sans",
                                              "dejavu sans", "Zapf"}));
  EXPECT_EQ(std::count(sorted.begin(), sorted.end(), "Aptos"), 1);
  const std::vector<std::string> without = ui::widgets::sorted_font_families({"Noto Serif"});
  EXPECT_EQ(without, (std::vector<std::string>{"Aptos", "Aptos Display", "Noto Serif"}));

  std::optional<std::vector<std::string>> cache;
  // The first call fills the cache; the second, at the end of the test, must return the same list.
  const std::vector<std::string> system = ui::widgets::font_family_names(cache);
  ASSERT_TRUE(cache.has_value());
  // The installed fonts vary by machine, so the count of Aptos is checked and not the whole list.
  EXPECT_EQ(std::count(system.begin(), system.end(), "Aptos"), 1);
  EXPECT_EQ(ui::widgets::font_family_names(cache), system);
}

TEST(FrostHighlight, OnlyFrostThemesWithoutReducedTransparency) {
  const ui::toolkit::Rect panel{100, 50, 300, 200};
  struct Case {
    ui::theme::ThemeChoice theme;
    std::optional<bool> reduce_transparency;
    bool drawn;
  };
  // An unset preference counts as transparency allowed, so Frost Day draws the line. Frost Night
  // draws it with the preference off and drops it with the preference on, and Dark has none in
  // either case listed here.
  for (const Case& c : std::vector<Case>{{ui::theme::ThemeChoice::FrostDay, std::nullopt, true},
                                         {ui::theme::ThemeChoice::FrostNight, false, true},
                                         {ui::theme::ThemeChoice::FrostNight, true, false},
                                         {ui::theme::ThemeChoice::Dark, std::nullopt, false}}) {
    // A new context for each case, so its recorded calls start empty and no preference carries
    // over.
    ui::toolkit::HeadlessContext ctx;
    ui::ui_memory::set_theme_choice(ctx, c.theme);
    if (c.reduce_transparency) ui::ui_memory::set_crystal_preferences(ctx, {*c.reduce_transparency, false});
    ui::crystal::top_edge_highlight(ctx, panel);
    const std::vector<std::string>& calls = ctx.recorded().calls;
    // Also guards calls[0] below, which needs an entry to read.
    ASSERT_EQ(calls.size(), c.drawn ? 1u : 0u);
    if (c.drawn) {
      // The line is inset 8 from both sides and lies 1 below the top: 100 + 8 = 108, 300 - 8 = 292
      // and 50 + 1 = 51.
      EXPECT_TRUE(calls[0].starts_with("path open 108.000,51.000 292.000,51.000 fill")) << calls[0];
    }
  }
}

}  // namespace
