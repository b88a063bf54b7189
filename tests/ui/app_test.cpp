#include "ui/shell/app.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "commands/listing.h"
#include "engine/sample.h"
#include "ui/i18n/i18n.h"
#include "ui/toolkit/headless.h"
#include "program_services.h"

namespace {

namespace fs = std::filesystem;
using base::Json;
using ui::App;

// The program's registry, with stand-ins in place of commands that other parts of the program
// build: each answers {"ran": id}; "mailings.recipients" counts one record and "view.zoom"
// refuses its parameters.
engine::session::SharedRegistry test_registry() {
  // Built on the first call and then shared by every Fixture of the process. The registry is
  // const, so no test can change the commands another one sees.
  static const engine::session::SharedRegistry registry = [] {
    engine::session::CommandRegistry program = engine::cmd::build_registry();
    std::vector<engine::session::CommandSpec> specs = program.specs;
    for (const char* id : {"para.tabs", "para.borders", "table.properties", "design.pageBorders",
                           "review.trackingOptions", "insert.field", "insert.symbol", "mailings.insertField",
                           "mailings.findRecipient", "mailings.editRecipients", "mailings.recipients",
                           "mailings.rules", "mailings.labels", "mailings.envelopes", "mailings.finish",
                           "view.zoom", "format.bold", "format.stateOfThings"}) {
      std::erase_if(specs, [id](const engine::session::CommandSpec& existing) { return existing.id == id; });
      engine::session::CommandSpec spec;
      spec.id = id;
      // The handler keeps the id as a std::string, so the comparisons below are by content; two
      // `const char*` would be compared by address.
      spec.handler = [name = std::string(id)](engine::session::Session&, const Json&) -> engine::session::Reply {
        if (name == "mailings.recipients") return Json{{"records", 1u}};
        if (name == "view.zoom") return std::unexpected(engine::session::CommandError::bad_params("zoom"));
        return Json{{"ran", name}};
      };
      specs.push_back(std::move(spec));
    }
    return std::make_shared<const engine::session::CommandRegistry>(
        engine::cmd::registry_of(std::move(specs)));
  }();
  return registry;
}

// A file's bytes.
std::string bytes_of(const fs::path& path) {
  // A file that can't be opened gives an empty string and no error, so a comparison of two results
  // says little unless one of the files is known to exist.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The error text of a result, or a marker when it succeeded.
std::string error_of(const ui::UiResult& r) { return r ? "(succeeded: " + r->dump() + ")" : r.error().text; }

// An App over a fresh session with a clock the test moves.
struct Fixture {
  // Time in milliseconds. It stands before `app` because members are initialised in this order and
  // the App's clock reads it through a pointer. For the same reason a Fixture has to stay where it
  // was built: in a copy, the clock would still read the first one's `now`.
  double now = 1'000'000;
  App app;

  explicit Fixture(doc::Document d = doc::Document())
      : app(engine::session::Session(std::move(d), services_with(test_registry())), host_with_clock(&now)) {}

  // Static because it runs while `app` is still being constructed. Only the clock is filled in;
  // the rest of the host keeps its defaults, and tests that need pending files set them
  // afterwards.
  static ui::AppHost host_with_clock(double* now) {
    ui::AppHost host;
    host.clock = [now] { return *now; };
    return host;
  }
};

// Gives each test a scratch folder of its own, and helpers to change a document and to make a
// saved one.
class AppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps apart test programs that run at the same time, and the test's name
    // keeps apart the tests of one run.
    dir_ = fs::temp_directory_path() / ("ui_app_test_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that ended early may have left a folder under the same name, since process ids are
    // used again.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  // Removing a folder that is already gone is no error, so a test may delete it itself, as the
  // AutoSave timer test does.
  void TearDown() override { fs::remove_all(dir_); }

  // Types a word so the document has unsaved changes.
  static void make_dirty(App& app) {
    // The text is set by a command and not written into the session, so it also counts as the last
    // command, from which AutoSave measures its quiet time. A failed ASSERT leaves only this
    // helper; the calling test goes on.
    ASSERT_TRUE(app.run_command("document.setText", Json{{"text", "changed"}}).has_value());
    ASSERT_TRUE(app.session.dirty);
  }
  // Saves through a Fixture of its own, so the calling test's App has neither opened nor saved the
  // file. A title is put into the document before the save and so is stored in the file. EXPECT is
  // used because ASSERT can't leave a function that returns a value.
  fs::path saved_docx(const std::string& name, const std::string& title = "") {
    Fixture f;
    if (!title.empty()) f.app.session.doc.core.title = title;
    const fs::path p = dir_ / name;
    EXPECT_TRUE(f.app.run_command("file.saveAs", Json{{"path", p.string()}}).has_value());
    return p;
  }

  fs::path dir_;
};

// A command that lacks the parameter its dialog would ask for answers {"pending": name}; with the
// parameter it runs. Each case gets a new Fixture, so no dialog is carried over from the one
// before.
TEST_F(AppTest, RunCommandOpensDialogsOnlyWithoutTheirParameters) {
  struct Case {
    const char* id;
    Json params;
    const char* pending;  // null: the command runs
  };
  // A parameter that is present but null counts as missing here, as with "char" and "rows". For
  // "mailings.rules" the rule picks the dialog without regard to case: "If" alone opens ruleIf,
  // while "if" with a field runs, and "ask" runs with no dialog at all.
  const Case cases[] = {
      {"para.tabs", nullptr, "tabs"},
      {"para.tabs", Json::object(), "tabs"},
      {"para.tabs", Json{{"pos", 1}}, nullptr},
      {"review.trackingOptions", Json::object(), "trackChangesOptions"},
      {"list.define", Json::object(), "defineList"},
      {"file.encrypt", Json::object(), "encryptPassword"},
      {"insert.symbol", Json{{"char", nullptr}}, "symbol"},
      {"insert.symbol", Json{{"char", "x"}}, nullptr},
      {"mailings.recipients", Json{{"rows", nullptr}}, "recipientList"},
      {"mailings.rules", Json::object(), "ruleIf"},
      {"mailings.rules", Json{{"rule", "skipif"}}, "ruleSkipIf"},
      {"mailings.rules", Json{{"rule", "If"}}, "ruleIf"},
      {"mailings.rules", Json{{"rule", "ask"}}, nullptr},
      {"mailings.rules", Json{{"rule", "if"}, {"field", "Name"}}, nullptr},
  };
  for (const Case& c : cases) {
    Fixture f;
    // A password prompt is open beforehand. Its name is not among the expected ones, so if the
    // command left it in place the name check below would fail.
    f.app.dialog = ui::Dialog{ui::PasswordDialog{"old.docx", "", "", Json::object()}};
    const ui::UiResult r = f.app.run_command(c.id, c.params);
    SCOPED_TRACE(std::string(c.id) + " " + c.params.dump());
    if (c.pending != nullptr) {
      ASSERT_TRUE(r.has_value());
      EXPECT_EQ(*r, (Json{{"pending", c.pending}}));
      // The open dialog was replaced: by the named one where it is built, else by none.
      if (f.app.dialog) {
        EXPECT_EQ(f.app.dialog->name(), c.pending);
      } else {
        // A pending answer with no dialog open is accepted for the other names, but not for
        // encryptPassword.
        EXPECT_NE(std::string_view(c.pending), "encryptPassword");
      }
    } else {
      ASSERT_TRUE(r.has_value()) << r.error().text;
      EXPECT_EQ(*r, (Json{{"ran", c.id}}));
    }
  }
}

TEST_F(AppTest, UnsavedChangesAskFirst) {
  struct Case {
    const char* id;
    Json params;
    bool asks;
  };
  // With unsaved changes, a command asks when it is about to replace or close the document.
  // "file.open" without a path doesn't ask yet, as no file has been chosen. With a path it asks
  // before the file is looked at, so a path that doesn't exist serves as well as a real one.
  const Case cases[] = {
      {"file.new", Json::object(), true},
      {"file.close", Json::object(), true},
      {"mailings.labels", Json::object(), true},
      {"file.open", Json::object(), false},
      {"file.open", Json{{"path", "/nowhere/x.docx"}}, true},
      {"file.newFromTemplate", Json{{"path", nullptr}}, true},
      {"mailings.finish", Json{{"path", "/tmp/out.docx"}}, false},
      {"mailings.finish", Json::object(), false},  // it asks where the merged document goes instead
      {"format.bold", Json::object(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.id) + " " + c.params.dump());
    Fixture f;
    make_dirty(f.app);
    // Taken before the command runs. The prompt must remember this number, because
    // answer_save_prompt compares it later to notice that the document was replaced in the
    // meantime.
    const std::uint64_t generation = f.app.session.doc_generation;
    const ui::UiResult r = f.app.run_command(c.id, c.params);
    if (c.asks) {
      ASSERT_TRUE(r.has_value());
      EXPECT_EQ(*r, (Json{{"pending", "saveChanges"}}));
      ASSERT_TRUE(f.app.dialog.has_value());
      const auto& prompt = std::get<ui::SaveChangesDialog>(f.app.dialog->kind);
      EXPECT_EQ(prompt.document_name, "Document1");
      EXPECT_EQ(prompt.pending.id, c.id);
      // The parameters are held unchanged, so that the command can be run after the answer just as
      // it was first given.
      EXPECT_EQ(prompt.pending.params, c.params);
      EXPECT_EQ(prompt.pending.generation, generation);
    } else {
      // Rules out the Save Changes prompt and nothing more: the command may succeed, fail or open
      // some other dialog.
      EXPECT_FALSE(r.has_value() && *r == (Json{{"pending", "saveChanges"}}));
    }
  }
  // A present "password", even null, runs the command instead of opening its dialog.
  Fixture encrypt;
  const ui::UiResult cleared = encrypt.app.run_command("file.encrypt", Json{{"password", nullptr}});
  EXPECT_FALSE(cleared.has_value() && cleared->contains("pending"));

  // Without unsaved changes nothing asks.
  Fixture clean;
  // An error becomes a null value here, which also differs from the prompt's answer, so the check
  // fails only when the prompt was opened.
  EXPECT_NE(clean.app.run_command("file.new", Json::object()).value_or(Json()), (Json{{"pending", "saveChanges"}}));
}

// Walks through the answers to the prompt, then the cases in which an answer is refused. The first
// part goes on with one App, so each step relies on the state the step before left.
TEST_F(AppTest, SaveChangesAnswers) {
  // Cancel keeps the document; Don't Save runs the held command.
  Fixture f;
  make_dirty(f.app);
  ASSERT_TRUE(f.app.run_command("file.new", Json::object()).has_value());
  EXPECT_EQ(f.app.answer_save_prompt(ui::SaveAnswer::Cancel).value(), (Json{{"done", false}}));
  EXPECT_FALSE(f.app.dialog.has_value());
  EXPECT_TRUE(f.app.session.dirty);

  // Cancel left the document changed, so the same command asks a second time.
  ASSERT_TRUE(f.app.run_command("file.new", Json::object()).has_value());
  const ui::UiResult done = f.app.answer_save_prompt(ui::SaveAnswer::DontSave);
  ASSERT_TRUE(done.has_value()) << done.error().text;
  EXPECT_EQ((*done)["done"], true);
  // "result" carries the reply of the held command, which "done" alone would not show.
  EXPECT_TRUE(done->contains("result"));
  EXPECT_FALSE(f.app.session.dirty);

  // No prompt open, or another dialog open: that dialog stays.
  EXPECT_EQ(error_of(f.app.answer_save_prompt(ui::SaveAnswer::Save)), "no Save Changes prompt is open");
  f.app.dialog = ui::Dialog{ui::PasswordDialog{"a.docx", "", "", Json::object()}};
  EXPECT_EQ(error_of(f.app.answer_save_prompt(ui::SaveAnswer::Save)), "no Save Changes prompt is open");
  EXPECT_TRUE(f.app.dialog.has_value());

  // A replaced document.
  make_dirty(f.app);
  ASSERT_TRUE(f.app.run_command("file.close", Json::object()).has_value());
  // Raising the number by hand stands for a document replaced behind the prompt. Even Don't Save
  // is refused then, because the held command was meant for the earlier document.
  f.app.session.doc_generation += 1;
  EXPECT_EQ(error_of(f.app.answer_save_prompt(ui::SaveAnswer::DontSave)),
            "the document the prompt asked about has been replaced");

  // Save on a document with a path saves, then runs the held command.
  const fs::path path = saved_docx("Report.docx");
  Fixture g;
  // Opening gives the session a path, so the Save answer can write the file without a file dialog,
  // and the prompt shows the file's name instead of "Document1".
  ASSERT_TRUE(g.app.run_command("file.open", Json{{"path", path.string()}}).has_value());
  make_dirty(g.app);
  ASSERT_TRUE(g.app.run_command("file.close", Json::object()).has_value());
  ASSERT_EQ(std::get<ui::SaveChangesDialog>(g.app.dialog->kind).document_name, "Report.docx");
  const ui::UiResult closed = g.app.answer_save_prompt(ui::SaveAnswer::Save);
  ASSERT_TRUE(closed.has_value()) << closed.error().text;
  EXPECT_EQ((*closed)["done"], true);
  EXPECT_FALSE(g.app.session.dirty);
  EXPECT_TRUE(g.app.close_window);  // "file.close" asked the window to close
}

// Saves an encrypted file with one App and opens it with another, which has never been given the
// password.
TEST_F(AppTest, PasswordPromptForProtectedFiles) {
  Fixture maker;
  ASSERT_TRUE(maker.app.run_command("document.setText", Json{{"text", "secret"}}).has_value());
  // Encrypting comes before the save, because the file is written with the password the session
  // holds at that moment.
  ASSERT_TRUE(maker.app.run_command("file.encrypt", Json{{"password", "pw"}}).has_value());
  const fs::path path = dir_ / "Locked.docx";
  ASSERT_TRUE(maker.app.run_command("file.saveAs", Json{{"path", path.string()}}).has_value());

  Fixture f;
  const ui::UiResult r = f.app.run_command("file.open", Json{{"path", path.string()}});
  ASSERT_TRUE(r.has_value()) << r.error().text;
  // A missing password is reported as a pending dialog and not as an error. The prompt shows the
  // file name without its folder, and its message is still empty as nothing wrong has been typed.
  EXPECT_EQ(*r, (Json{{"pending", "password"}}));
  ASSERT_TRUE(f.app.dialog.has_value());
  EXPECT_EQ(f.app.dialog->to_json(), (Json{{"dialog", "password"}, {"message", ""}, {"name", "Locked.docx"}}));

  // Answering the prompt on the headless toolkit opens the document.
  ui::toolkit::HeadlessContext ctx;
  // The text is keyed by the name of the field and has to be in place before the frame that draws
  // the prompt.
  ctx.dialog_typing["password"] = "pw";
  for (int i = 0; i < 3; ++i) ctx.run_frame(f.app);  // two warm-up frames draw nothing
  ASSERT_TRUE(f.app.dialog.has_value());
  const auto shown = ctx.widgets();
  EXPECT_TRUE(std::ranges::any_of(shown, [](const ui::toolkit::Widget& w) {
    return w.area == "dialog" && w.label == "Locked.docx is protected with a password.";
  }));
  // The click is added only after the prompt has been seen with its text, so the dialog closes
  // because of OK and not because of the typing.
  ctx.dialog_clicks.insert("OK");
  for (int i = 0; i < 2; ++i) ctx.run_frame(f.app);
  EXPECT_FALSE(f.app.dialog.has_value());
  EXPECT_EQ(f.app.session.path, path);
}

TEST_F(AppTest, AutosaveSwitchAndBlockers) {
  Fixture f;
  // The request is refused for want of a path, but the switch itself stays on.
  EXPECT_EQ(error_of(f.app.run_command("file.autosave", Json::object())), "Save the document to turn on AutoSave");
  EXPECT_TRUE(f.app.autosave_on);

  const fs::path original = saved_docx("Memo.docx");
  const fs::path copy = dir_ / "Memo.json";
  ASSERT_TRUE(f.app.run_command("file.open", Json{{"path", original.string()}}).has_value());
  ASSERT_TRUE(f.app.run_command("file.saveAs", Json{{"path", copy.string()}}).has_value());
  Fixture g;
  // A second App opens the copy, so for this session the file has been opened and never saved.
  // That alone blocks AutoSave, until the save below makes saved_here true.
  ASSERT_TRUE(g.app.run_command("file.open", Json{{"path", copy.string()}}).has_value());
  EXPECT_EQ(error_of(g.app.run_command("file.autosave", Json{{"value", true}})),
            "Save the document to turn on AutoSave (a file you have only opened isn't rewritten until you save it)");
  ASSERT_TRUE(g.app.run_command("file.save", Json::object()).has_value());
  EXPECT_TRUE(g.app.saved_here());
  // Saved here and on: a toggle turns it off, and on again.
  EXPECT_EQ(g.app.run_command("file.autosave", Json::object()).value(), (Json{{"value", false}}));
  EXPECT_FALSE(g.app.session.autosave);
  EXPECT_EQ(g.app.run_command("file.autosave", Json::object()).value(), (Json{{"value", true}}));

  // Only the path is changed, with no save in that format, to bring out the refusal for a file
  // type that would lose formatting.
  g.app.session.path = dir_ / "notes.txt";  // as after saving a copy in a lossy format
  EXPECT_EQ(error_of(g.app.run_command("file.autosave", Json{{"value", true}})),
            "AutoSave only keeps .docx, .odt and .rtf files; notes.txt can't keep all formatting. Save as .docx to "
            "turn on AutoSave.");
  // Turning it off always works.
  EXPECT_EQ(g.app.run_command("file.autosave", Json{{"value", false}}).value(), (Json{{"value", false}}));
}

// AutoSave needs two waits to be over: 1.5 s since the last command and 2.5 s since its last
// attempt. Time stands still between the lines that set `now`, so each frame sees exactly the
// moment written above it.
TEST_F(AppTest, AutosaveTimerWaitsForQuietAndInterval) {
  const fs::path path = saved_docx("Timed.docx");
  Fixture f;
  ui::toolkit::HeadlessContext ctx;
  ASSERT_TRUE(f.app.run_command("file.open", Json{{"path", path.string()}}).has_value());
  // Without this save the file would count as only opened, and AutoSave would not write to it.
  ASSERT_TRUE(f.app.run_command("file.save", Json::object()).has_value());
  make_dirty(f.app);
  const double edited = f.now;

  f.now = edited + 1400;  // 1.5 s have not passed since the last command
  ctx.run_frame(f.app);
  EXPECT_TRUE(f.app.session.dirty);
  EXPECT_GE(ctx.repaints().delayed_repaints.load(), 1);  // it wakes up to look again

  // 1600 ms is past the 1500 ms of quiet, so this frame saves and notes its own time as the
  // attempt the next wait starts from.
  f.now = edited + 1600;
  ctx.run_frame(f.app);
  EXPECT_FALSE(f.app.session.dirty);
  EXPECT_EQ(f.app.last_autosave_ms, edited + 1600);

  // Another edit: quiet time passes, but not 2.5 s since the last attempt.
  make_dirty(f.app);
  // The second edit was made at 1600 as well, when the clock last stood still. At 3600 both waits
  // have run 2000 ms: enough for the 1500 of quiet, too little for the 2500 between attempts. At
  // 4200 they have run 2600, and the file is saved.
  f.now = edited + 3600;
  ctx.run_frame(f.app);
  EXPECT_TRUE(f.app.session.dirty);
  f.now = edited + 4200;
  ctx.run_frame(f.app);
  EXPECT_FALSE(f.app.session.dirty);

  // A failing AutoSave shows the notice once, keeps the switch on and waits for a save.
  fs::remove_all(dir_);
  make_dirty(f.app);
  // Far enough past both waits that the frame does try, and fails because the file's folder is
  // gone.
  f.now += 5000;
  ctx.run_frame(f.app);
  ASSERT_TRUE(f.app.notice.has_value());
  EXPECT_TRUE(f.app.notice->text.starts_with("AutoSave failed: ")) << f.app.notice->text;
  EXPECT_TRUE(f.app.notice->text.ends_with(". Save the document to turn AutoSave back on."));
  EXPECT_TRUE(f.app.autosave_on);
  // With the path forgotten the document no longer counts as saved here, which stops further
  // attempts while the switch stays on.
  EXPECT_FALSE(f.app.last_saved_path.has_value());
  const double attempt = f.app.last_autosave_ms;
  f.now += 10000;
  ctx.run_frame(f.app);
  // The document is still changed and ten seconds have gone by, yet the time of the last attempt
  // hasn't moved: no second try was made.
  EXPECT_EQ(f.app.last_autosave_ms, attempt);
}

// While the Save Changes prompt asks, AutoSave keeps its hands off the file: "Don't Save" then
// leaves it as it was last saved; once the prompt is gone AutoSave goes on.
TEST_F(AppTest, AutosaveWaitsWhileTheSaveChangesPromptAsks) {
  const fs::path path = saved_docx("Asked.docx");
  Fixture f;
  ui::toolkit::HeadlessContext ctx;
  ASSERT_TRUE(f.app.run_command("file.open", Json{{"path", path.string()}}).has_value());
  ASSERT_TRUE(f.app.run_command("file.save", Json::object()).has_value());
  // The file's bytes before the edit. The session's dirty flag alone would not show whether
  // something had been written to disk.
  const std::string saved = bytes_of(path);
  make_dirty(f.app);
  ASSERT_EQ(f.app.run_command("file.new", Json::object()).value(), (Json{{"pending", "saveChanges"}}));

  f.now += 10000;  // past the quiet time and the interval, twice
  ctx.run_frame(f.app);
  f.now += 10000;
  ctx.run_frame(f.app);
  EXPECT_TRUE(f.app.session.dirty);
  EXPECT_EQ(bytes_of(path), saved);

  ASSERT_TRUE(f.app.answer_save_prompt(ui::SaveAnswer::Cancel).has_value());
  f.now += 10000;
  ctx.run_frame(f.app);
  EXPECT_FALSE(f.app.session.dirty) << "AutoSave goes on after the prompt";
  // The bytes differ now, so the edit has reached the file and the dirty flag was not merely
  // cleared.
  EXPECT_NE(bytes_of(path), saved);
}

TEST_F(AppTest, TemplatesGetUntitledNames) {
  struct Case {
    const char* title;
    const char* name;
  };
  // The title is trimmed before use, so one made of blanks counts as no title and gives
  // "Untitled".
  const Case cases[] = {{"  Letter  ", "Letter \xE2\x80\x94 Copy"}, {"", "Untitled"}, {"   ", "Untitled"}};
  for (const Case& c : cases) {
    // The upper-case extension must be recognised as a template's too. Each pass writes over the
    // file of the pass before.
    const fs::path path = saved_docx("Form.DOTX", c.title);
    Fixture f;
    ASSERT_TRUE(f.app.run_command("file.open", Json{{"path", path.string()}}).has_value());
    ASSERT_FALSE(f.app.session.path.has_value());  // a template opens as a new document
    EXPECT_EQ(f.app.document_title(), c.name);
    // A new document forgets the name.
    f.app.session.dirty = false;
    ASSERT_TRUE(f.app.run_command("file.new", Json::object()).has_value());
    EXPECT_EQ(f.app.document_title(), "Document1");
  }
}

// Follows the names derived from the session's path. The window title drops the extension and
// marks unsaved changes; the name offered for saving always has an extension.
TEST_F(AppTest, TitlesAndSaveNames) {
  Fixture f;
  EXPECT_EQ(ui::window_title_of(f.app), "Document1 - Halcyon Dovud");
  EXPECT_EQ(f.app.default_save_name(), "Document1.docx");
  make_dirty(f.app);
  EXPECT_EQ(ui::window_title_of(f.app), "Document1 \xE2\x80\xA2 - Halcyon Dovud");
  const fs::path path = dir_ / "Report.DOCM";
  ASSERT_TRUE(f.app.run_command("file.saveAs", Json{{"path", path.string()}}).has_value());
  EXPECT_EQ(ui::window_title_of(f.app), "Report - Halcyon Dovud");
  // The document keeps its own extension here, upper case included, whereas "plain.odt" below is
  // offered as "plain.docx".
  EXPECT_EQ(f.app.default_save_name(), "Report.DOCM");
  EXPECT_EQ(f.app.ui.recent, std::vector<std::string>{path.string()});
  f.app.session.path = dir_ / "plain.odt";
  EXPECT_EQ(f.app.default_save_name(), "plain.docx");
  // A name that is nothing but an extension is shown whole, since dropping it would leave an empty
  // title.
  f.app.session.path = dir_ / ".docx";
  EXPECT_EQ(f.app.document_title(), ".docx");
}

TEST_F(AppTest, EngineRequestsAndNotices) {
  Fixture f;
  ASSERT_TRUE(f.app.run_command("file.print", Json::object()).has_value());
  EXPECT_TRUE(f.app.ui.backstage);
  EXPECT_EQ(f.app.ui.backstage_page, "print");
  ASSERT_TRUE(f.app.run_command("file.options", Json::object()).has_value());
  EXPECT_EQ(f.app.ui.backstage_page, "options");
  // A save without a path asks for a file dialog; a host without a dialog runner answers it
  // as cancelled at once. The open dialog stays.
  f.app.dialog = ui::Dialog{ui::PasswordDialog{"a.docx", "", "", Json::object()}};
  ASSERT_TRUE(f.app.run_command("file.save", Json::object()).has_value());
  EXPECT_TRUE(f.app.dialog.has_value());
  EXPECT_FALSE(f.app.file_dialog.has_value());
  f.app.dialog.reset();

  // An engine error becomes the notice; caret scrolling follows the identifier.
  f.app.canvas.reveal_caret = false;
  EXPECT_EQ(error_of(f.app.run_command("view.zoom", Json{{"value", "x"}})), "bad parameters: zoom");
  EXPECT_FALSE(f.app.canvas.reveal_caret);
  ASSERT_TRUE(f.app.notice.has_value());
  EXPECT_EQ(f.app.notice->text, "bad parameters: zoom");
  // Moves the clock, so the time checked below can't be left over from the commands run before
  // this line.
  f.now += 10;
  (void)f.app.run_command("format.stateOfThings", Json::object());
  EXPECT_FALSE(f.app.canvas.reveal_caret);
  (void)f.app.run_command("format.bold", Json::object());
  EXPECT_TRUE(f.app.canvas.reveal_caret);
  EXPECT_EQ(f.app.canvas.last_command_ms, f.now);

  // The command fails here and still counts as enabled further down: being enabled doesn't promise
  // that a command will succeed. The bare prefix "ui" is not a command.
  EXPECT_FALSE(f.app.run_command("ui.zotero.search", Json::object()).has_value());
  EXPECT_TRUE(f.app.is_command_enabled("ui.tab"));
  EXPECT_TRUE(f.app.is_command_enabled("ui.zotero.search"));
  EXPECT_FALSE(f.app.is_command_enabled("ui"));
  EXPECT_FALSE(f.app.is_command_enabled("no.such.command"));
  EXPECT_EQ(f.app.shortcut_text("file.save"), "Ctrl+S");
  EXPECT_EQ(f.app.shortcut_text("file.info"), "");
}

// The kinds of content that were dropped on opening are listed in the document's notKept, and the
// first save names them in a notice.
TEST_F(AppTest, SaveSaysOnceWhatTheOpenedFileHeldThatIsNotKept) {
  doc::Document held = doc::Document::create();
  held.notKept = {doc::NotKept::ContentControls, doc::NotKept::VmlShapes};
  // The document is moved into the session with its list already filled, as if it had just been
  // read from a file.
  Fixture f(std::move(held));
  const std::string said =
      "Saved without what this program can't keep from the opened file: content controls, VML shapes.";
  ASSERT_TRUE(f.app.run_command("file.saveAs", Json{{"path", (dir_ / "one.docx").string()}}).has_value());
  ASSERT_TRUE(f.app.notice.has_value());
  EXPECT_EQ(f.app.notice->text, said);
  // Once per document: not on the next save, in any format.
  f.app.notice.reset();
  ASSERT_TRUE(f.app.run_command("file.save", Json::object()).has_value());
  ASSERT_TRUE(f.app.run_command("file.saveAs", Json{{"path", (dir_ / "two.odt").string()}}).has_value());
  EXPECT_FALSE(f.app.notice.has_value());
  // What was saved holds none of it; another document that did is told again.
  ASSERT_TRUE(f.app.run_command("file.open", Json{{"path", (dir_ / "one.docx").string()}}).has_value());
  EXPECT_TRUE(f.app.session.doc.notKept.empty());
  ASSERT_TRUE(f.app.run_command("file.save", Json::object()).has_value());
  EXPECT_FALSE(f.app.notice.has_value());
  // Filled in on the reopened document, for which no notice has been shown yet. The notice comes
  // although this App has shown one before, so the memory of it goes with the document and not
  // with the App.
  f.app.session.doc.notKept = {doc::NotKept::Frames};
  ASSERT_TRUE(f.app.run_command("file.save", Json::object()).has_value());
  ASSERT_TRUE(f.app.notice.has_value());
  EXPECT_EQ(f.app.notice->text, "Saved without what this program can't keep from the opened file: text frames.");
}

// The id is checked in steps, each with its own message: first whether there is a store, then the
// form of the name, then the kind of file it leads to, and last the content.
TEST_F(AppTest, TemplateStoreIds) {
  const fs::path store = dir_ / "Templates";
  // A folder with a template's name, which passes the check of the name and must be stopped by the
  // next one. The call creates the store as well.
  fs::create_directories(store / "Folder.dotx");
  std::ofstream(store / "Memo.dotx") << "not a package";
  Fixture f;
  f.app.templates.folder = store;
  // An id is a plain file name inside the store. One that climbs out of the folder is refused, and
  // so is "CON.dotx", as Windows reserves CON for a device whatever the extension.
  EXPECT_EQ(error_of(f.app.run_command("ui.templates.use", Json{{"id", "../Memo.dotx"}})),
            "My Templates: invalid template ID");
  EXPECT_EQ(error_of(f.app.run_command("ui.templates.use", Json{{"id", "CON.dotx"}})),
            "My Templates: invalid template ID");
  EXPECT_EQ(error_of(f.app.run_command("ui.templates.use", Json::object())), "My Templates: invalid template ID");
  EXPECT_EQ(error_of(f.app.run_command("ui.templates.use", Json{{"id", "Folder.dotx"}})),
            "My Templates: template must be a regular file");
  // A stored file goes on to the engine, which reports what is wrong with its content.
  const ui::UiResult used = f.app.run_command("ui.templates.use", Json{{"id", "Memo.dotx"}});
  EXPECT_FALSE(used.has_value());
  EXPECT_NE(error_of(used), "My Templates: invalid template ID");
  // No folder is set for this App, so an id that is valid in itself is refused as well.
  Fixture none;
  EXPECT_EQ(error_of(none.app.run_command("ui.templates.use", Json{{"id", "Memo.dotx"}})),
            "My Templates: persistent storage is unavailable on this host");
}

// Queued input is handed out over several frames. The six events here are split as three, one and
// two; with the real event in the first frame and the pointer move added in the second, the frames
// hold four, two and two.
TEST_F(AppTest, InjectInputSplitsFrames) {
  namespace ev = ui::toolkit::event;
  Fixture f;
  f.app.input_queue = {ev::Key{"A", true, false, {}}, ev::Text{"a"}, ev::Key{"A", false, false, {}},
                       ev::PointerButton{{10, 20}, ev::Button::Primary, true, 2, {}}, ev::Key{"B", true, false, {}}, ev::Text{"z"}};
  ui::toolkit::RawInput first;
  first.events.emplace_back(ev::Text{"real"});
  // The input is changed in place: queued events are added behind those already there.
  f.app.inject_input(first);
  ASSERT_EQ(first.events.size(), 4u);  // the real event, then up to the first key release
  EXPECT_FALSE(std::get<ev::Key>(first.events[3]).pressed);
  ui::toolkit::RawInput second;
  f.app.inject_input(second);
  // The button gets a frame to itself, so the "B" queued behind it waits for the next one.
  ASSERT_EQ(second.events.size(), 2u);  // a move to the pointer's position, then the button alone
  EXPECT_EQ(std::get<ev::PointerMoved>(second.events[0]).pos, (ui::toolkit::Point{10, 20}));
  EXPECT_EQ(std::get<ev::PointerButton>(second.events[1]).clicks, 2);
  ui::toolkit::RawInput third;
  f.app.inject_input(third);
  ASSERT_EQ(third.events.size(), 2u);  // no key release left: everything
  EXPECT_EQ(std::get<ev::Key>(third.events[0]).name, "B");
  ui::toolkit::RawInput fourth;
  f.app.inject_input(fourth);
  EXPECT_TRUE(fourth.events.empty());
  EXPECT_TRUE(f.app.input_queue.empty());
}

// Files reach the App in two ways: as a name with bytes in the host's list, or as a path in a drop
// event. Both are taken up when a frame runs.
TEST_F(AppTest, HostAndDroppedFiles) {
  const fs::path doc_path = saved_docx("Dropped.docx");
  std::ifstream in(doc_path, std::ios::binary);
  std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};

  Fixture f;
  // The lock and the list belong together and are set as a pair. The test touches the list only
  // between frames, when the App isn't reading it, and so doesn't take the lock.
  f.app.host.pending_files_lock = std::make_shared<std::mutex>();
  f.app.host.pending_files = std::make_shared<std::vector<std::pair<std::string, std::vector<std::uint8_t>>>>();
  f.app.host.pending_files->emplace_back("Handed.docx", bytes);
  f.app.ui.backstage = true;
  ui::toolkit::HeadlessContext ctx;
  ctx.run_frame(f.app);
  EXPECT_TRUE(f.app.host.pending_files->empty());
  EXPECT_FALSE(f.app.ui.backstage);  // opened: the file view closes

  // A .txt file is a recipient list only while one is awaited.
  f.app.recipients_pending = true;
  const std::string csv = "Name,City\nAnn,Oslo\n";
  f.app.host.pending_files->emplace_back("LIST.TXT", std::vector<std::uint8_t>(csv.begin(), csv.end()));
  ctx.run_frame(f.app);
  EXPECT_FALSE(f.app.recipients_pending);
  ASSERT_TRUE(f.app.notice.has_value());
  EXPECT_EQ(f.app.notice->text, "Recipients: 1");

  Fixture g;
  ctx.next_input.events.emplace_back(ui::toolkit::event::DroppedFile{doc_path});
  ctx.run_frame(g.app);
  // A dropped file brings its path along, so the session can take it as the document's own.
  EXPECT_EQ(g.app.session.path, doc_path);
}

TEST_F(AppTest, SettingsRoundTripThroughTheSession) {
  Fixture f;
  // Noted before the settings are restored, because the blank author in them must leave this name
  // in force.
  const std::string default_author = f.app.session.author;
  // Holds values that can't be taken as they are: a blank author, a rate above the limit, a
  // backstage that should not reopen, and a "dark" that contradicts "theme". The markup part
  // leaves out some colours, to show their defaults.
  base::Result<ui::UiState> read = ui::load_ui_state(R"({"author": "   ", "dark": false, "theme": "system",
    "backstage": true, "readAloudRate": 5, "darkPage": true,
    "editing": {"countNotes": false, "markup": {"insertColor": [255, 0, 16], "changedLines": "left",
    "deleteMark": "hash", "balloons": "inline"}}})");
  ASSERT_TRUE(read.has_value());
  f.app.restore_ui_state(*read);
  // "dark": false wins over "theme": "system" and gives Light.
  EXPECT_EQ(f.app.ui.theme, ui::theme::ThemeChoice::Light);
  EXPECT_FALSE(f.app.ui.backstage);
  EXPECT_EQ(f.app.session.author, default_author);
  // The rate of 5 is cut to the upper limit of 3; the 0.1 restored at the end is raised to the
  // lower limit of 0.5.
  EXPECT_EQ(f.app.session.read_aloud.shared()->speed, 3.0F);
  EXPECT_TRUE(f.app.session.view.darkMode);
  EXPECT_FALSE(f.app.session.count_all_stories);
  // Each of the three numbers becomes two hex digits: 255 is FF, 0 is 00 and 16 is 10.
  EXPECT_EQ(f.app.session.markup.insertColor, "FF0010");
  EXPECT_EQ(f.app.session.markup.deleteColor, "byAuthor");
  EXPECT_EQ(f.app.session.markup.changedLinesColor, "auto");
  EXPECT_EQ(f.app.session.markup.changedLines, "left");

  const ui::UiState saved = f.app.ui_state();
  EXPECT_EQ(saved.author, default_author);
  EXPECT_EQ(saved.read_aloud_rate, 3.0F);
  EXPECT_EQ(saved.editing, read->editing);
  EXPECT_TRUE(saved.dark_page);
  const std::string text = saved.to_pretty_json();
  // "dark" is read but not written back, as the saved theme already carries the choice.
  EXPECT_EQ(text.find("\"dark\""), std::string::npos);
  EXPECT_EQ(ui::load_ui_state(text).value(), saved);

  f.app.restore_ui_state(*ui::load_ui_state(R"({"readAloudRate": 0.1, "author": " Ann "})"));
  EXPECT_EQ(f.app.session.read_aloud.shared()->speed, 0.5F);
  // A name that isn't blank is kept as typed, with its outer spaces.
  EXPECT_EQ(f.app.session.author, " Ann ");
}

// The value's type is part of the key: one id holds a string and a bool side by side, and setting
// or removing one leaves the other.
TEST(UiMemory, TypedEntries) {
  ui::toolkit::Memory memory;
  const std::uint64_t id = ui::toolkit::memory_id("nav_query");
  memory.set<std::string>(id, "term");
  memory.set<bool>(id, true);
  EXPECT_EQ(memory.get<std::string>(id), "term");
  EXPECT_EQ(memory.get<bool>(id), true);
  EXPECT_EQ(memory.get<float>(id), std::nullopt);  // another type finds nothing
  memory.remove<bool>(id);
  EXPECT_EQ(memory.get<bool>(id), std::nullopt);
  EXPECT_EQ(memory.get<std::string>(id), "term");
  EXPECT_NE(ui::toolkit::memory_id("a"), ui::toolkit::memory_id("b"));
}

TEST(I18n, FillsNamedPlaceholders) {
  // The text is filled in one pass, so the "{a}" put in for b is not filled again. A name without
  // a value, such as {c}, and a brace that is never closed stay as they are.
  EXPECT_EQ(ui::i18n::fill("{a} and {b} and {a}, {c} {", {{"a", "x"}, {"b", "{a}"}}), "x and {a} and x, {c} {");
}

}  // namespace
