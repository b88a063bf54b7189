/*
 * Drives the dialogs at three levels: the functions that turn a form into command parameters,
 * Dialog values built from an app's session, and whole pages run through the headless window. A
 * command puts a Dialog into app.dialog, and its kind is a variant that holds the form. The tests
 * fill that form directly through std::get or by scripted input, which needs a frame to arrive.
 * Confirming either empties the slot or leaves the dialog there with a message. A reference into
 * app.dialog->kind is good only while that same dialog stays in the slot.
 */
#include "ui/dialogs/dialog.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "codecs/codecs.h"
#include "ui/shell/app.h"
#include "doc/block.h"
#include "ui/dialogs/dialogs.h"
#include "ui/toolkit/headless.h"
#include "base/json_text.h"
#include "program_services.h"

namespace {

using base::Json;
using ui::App;
using ui::Dialog;
namespace dialogs = ui::dialogs;

// Every test starts with an app on a newly created document. The window isn't part of the fixture;
// a test that needs one makes its own HeadlessContext.
class DialogTest : public ::testing::Test {
 protected:

  App app{engine::session::Session(doc::Document::create(), program_services()), ui::AppHost{}};

  void set_text(const std::string& text) {
    ASSERT_TRUE(app.run_command("document.setText", Json{{"text", text}}).has_value());
  }
  // Selects characters [from, to) of the first paragraph.
  void select(std::uint64_t from, std::uint64_t to) {
    // Sets the selection directly instead of through a command. Equal ends make a bare caret: in
    // "hello world", 3 to 3 selects nothing and 6 to 11 selects "world".
    app.session.selection.anchor = doc::Pos{{}, doc::Path{0}, from};
    app.session.selection.focus = doc::Pos{{}, doc::Path{0}, to};
  }
  Dialog opened(std::string_view name) {
    // Builds the dialog without putting it into app.dialog.
    std::optional<Dialog> d = Dialog::open(name, app);
    // EXPECT and not ASSERT, because ASSERT can't be used in a function that returns a value. The
    // Go To dialog below is a substitute that lets the test carry on to its own checks after a
    // failure.
    EXPECT_TRUE(d.has_value()) << name;
    return d ? std::move(*d) : Dialog{ui::GotoDialog{}};
  }
};

TEST_F(DialogTest, OpenGivesTheInitialStateNameAndTitle) {
  struct Case {
    const char* name;
    const char* kind;
    const char* title;
    Json form;
  };
  // "find" and "replace" share one form. name() and title() tell them apart, while the JSON says
  // "find" for both and differs in replace_mode.
  const Case cases[] = {
      {"goto", "goto", "Go To", Json{{"dialog", "goto"}, {"page", ""}}},
      {"bookmark", "bookmark", "Bookmark", Json{{"dialog", "bookmark"}, {"name", ""}}},
      {"insertTable", "insertTable", "Insert Table", Json{{"dialog", "insertTable"}, {"rows", 2u}, {"cols", 5u}}},
      {"link", "link", "Insert Hyperlink", Json{{"dialog", "link"}, {"url", "https://"}, {"text", ""}}},
      {"find", "find", "Find",
       Json{{"dialog", "find"}, {"query", ""}, {"replace", ""}, {"match_case", false}, {"whole_word", false},
            {"regex", false}, {"replace_mode", false}, {"message", ""}}},
      {"replace", "replace", "Find and Replace",
       Json{{"dialog", "find"}, {"query", ""}, {"replace", ""}, {"match_case", false}, {"whole_word", false},
            {"regex", false}, {"replace_mode", true}, {"message", ""}}},
  };
  for (const Case& c : cases) {
    const Dialog d = opened(c.name);
    EXPECT_EQ(d.name(), c.kind) << c.name;
    EXPECT_EQ(d.title(), c.title) << c.name;
    EXPECT_EQ(d.to_json().value(), c.form) << c.name;
  }
  // Names match by exact case. "saveChanges" and "password" are real dialogs, but they belong to a
  // command that is waiting for an answer, so a name alone doesn't open them.
  for (const char* unknown : {"", "Goto", "noSuchDialog", "saveChanges", "password"}) {
    EXPECT_FALSE(Dialog::open(unknown, app).has_value()) << unknown;
  }
}

TEST_F(DialogTest, FormMembersAreWrittenInKeyOrderWithoutThePassword) {
  const Dialog find{ui::FindDialog{"a", "b", true, false, true, true, ""}};
  std::string keys;
  // Kept in a variable because items() refers to the object it is called on; a temporary could be
  // gone before the loop reads it.
  const Json form_of_find = find.to_json().value();
  for (const auto& [key, value] : form_of_find.items()) keys += key + ",";
  EXPECT_EQ(keys, "dialog,match_case,message,query,regex,replace,replace_mode,whole_word,");

  // The form also carries the parameters for opening the file again. The JSON shows neither these
  // nor the password, only the name and the message.
  const Dialog password{ui::PasswordDialog{"a.docx", "secret", "", Json{{"path", "a.docx"}}}};
  const Json form = password.to_json().value();
  EXPECT_EQ(form, (Json{{"dialog", "password"}, {"name", "a.docx"}, {"message", ""}}));
}

TEST_F(DialogTest, FindProposesTheSelectionElseTheRememberedSearch) {
  set_text("hello world");
  app.session.find.find_text = "earlier";
  app.session.find.replace_text = "later";
  app.session.find.whole_word = true;
  // A caret with nothing selected, so the remembered search fills the form.
  select(3, 3);
  Json form = opened("replace").to_json().value();
  EXPECT_EQ(form["query"], "earlier");
  EXPECT_EQ(form["replace"], "later");
  EXPECT_EQ(form["whole_word"], true);
  EXPECT_EQ(form["replace_mode"], true);

  // Now "world" is selected and takes the place of the remembered "earlier".
  select(6, 11);
  EXPECT_EQ(opened("find").to_json().value()["query"], "world");
}

TEST_F(DialogTest, LinkTextIsTheSelectedTextWithoutAFinalBreak) {
  set_text("hello world");
  select(2, 2);
  EXPECT_EQ(opened("link").to_json().value()["text"], "");
  select(0, 5);
  EXPECT_EQ(opened("link").to_json().value()["text"], "hello");
}

TEST(DialogParams, GotoReadsAPageNumber) {
  struct Case {
    const char* typed;
    std::optional<std::uint64_t> page;
  };
  // Spaces at the ends and a single plus sign are accepted, while a space between digits is not.
  // Zero parses like any other number. The largest 64-bit value passes, and one more gives no
  // result.
  const Case cases[] = {
      {" 12 ", 12},
      {"+3", 3},
      {"0", 0},
      {"18446744073709551615", 18446744073709551615ull},
      {"18446744073709551616", std::nullopt},
      {"-3", std::nullopt},
      {"12a", std::nullopt},
      {"a", std::nullopt},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"+", std::nullopt},
      {"++3", std::nullopt},
      {"1 2", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dialogs::parse_page_number(c.typed), c.page) << '"' << c.typed << '"';
    // Text that isn't a page number gives no parameters at all, so there is nothing to send.
    const std::optional<Json> params = dialogs::goto_params(ui::GotoDialog{c.typed});
    if (c.page) {
      ASSERT_TRUE(params.has_value()) << c.typed;
      EXPECT_EQ(*params, (Json{{"page", *c.page}}));
      // The number must stay unsigned: the largest case doesn't fit into a signed 64-bit integer.
      EXPECT_TRUE((*params)["page"].is_number_unsigned());
    } else {
      EXPECT_FALSE(params.has_value()) << c.typed;
    }
  }
}

TEST(DialogParams, InsertTableHoldsItsSize) {
  struct Case {
    std::uint32_t rows, cols;
    std::uint32_t sent_rows, sent_cols;
  };
  // Rows are held to 1 to 1000 and columns to 1 to 63, so 1001 by 64 is sent as 1000 by 63. Four
  // thousand million is more than a signed 32-bit integer holds; read as one it would turn
  // negative and end at 1 instead of 63.
  const Case cases[] = {
      {2, 5, 2, 5}, {0, 0, 1, 1}, {1000, 63, 1000, 63}, {1001, 64, 1000, 63}, {7, 4'000'000'000u, 7, 63},
  };
  for (const Case& c : cases) {
    const Json params = dialogs::insert_table_params(ui::InsertTableDialog{c.rows, c.cols});
    EXPECT_EQ(params, (Json{{"rows", c.sent_rows}, {"cols", c.sent_cols}})) << c.rows << "x" << c.cols;
    EXPECT_TRUE(params["rows"].is_number_unsigned());
  }
}

TEST(DialogParams, LinkBookmarkAndSearchParameters) {
  // The parameters pass on what the form holds, even a bare scheme. Whether there is an address to
  // link to is a separate question for names_an_address().
  EXPECT_EQ(dialogs::link_params(ui::LinkDialog{"https://", "", ""}), (Json{{"url", "https://"}, {"text", ""}}));
  // OK makes a link only once an address follows the scheme the dialog starts with.
  for (const char* bare : {"", "  ", "https://", "HTTP://", "mailto:", "file:///"}) EXPECT_FALSE(dialogs::names_an_address(bare)) << bare;
  // The check is only that something follows a known scheme or stands without one. A bare host, an
  // anchor, a file path and a colon with no scheme before it all count.
  for (const char* address : {"https://example.org", "mailto:a@b.org", "example.org", "#top", "C:\\notes.txt", ":x"}) {
    EXPECT_TRUE(dialogs::names_an_address(address)) << address;
  }
  EXPECT_EQ(dialogs::bookmark_params(ui::BookmarkDialog{""}), (Json{{"name", ""}}));
  // The form's names change on the way: replace becomes "with" and match_case becomes "matchCase".
  // The replace mode and the message stay behind, as they matter only to the dialog.
  EXPECT_EQ(dialogs::search_params(ui::FindDialog{"cat", "dog", true, false, true, false, "3 found"}),
            (Json{{"text", "cat"}, {"with", "dog"}, {"matchCase", true}, {"wholeWord", false}, {"regex", true}}));
}

TEST_F(DialogTest, ConfirmedInsertTableInsertsTwoRowsByFiveColumns) {
  set_text("x");
  const Dialog d = opened("insertTable");
  // std::get throws if the dialog is of another kind. The reference points into d, which therefore
  // has to outlive it.
  const auto& table = std::get<ui::InsertTableDialog>(d.kind);
  ASSERT_TRUE(app.run_command("insert.table", dialogs::insert_table_params(table)).has_value());
  std::size_t tables = 0;
  // Looks at the top level of the body only; a table nested in a cell wouldn't be counted.
  for (const doc::BlockPtr& block : app.session.doc.body) {
    if (const auto* t = std::get_if<doc::Table>(&block->value)) {
      ++tables;
      ASSERT_EQ(t->rows.size(), 2u);
      EXPECT_EQ(t->rows[0].cells.size(), 5u);
    }
  }
  EXPECT_EQ(tables, 1u);
}

TEST_F(DialogTest, OpeningRoadsUseTheDialogNames) {
  // The answer repeats the name that was asked for, while the form in the slot calls itself
  // "find".
  EXPECT_EQ(app.run_command("ui.dialog", Json{{"name", "replace"}}).value(), (Json{{"dialog", "replace"}}));
  ASSERT_TRUE(app.dialog.has_value());
  EXPECT_EQ(app.dialog->to_json().value()["dialog"], "find");
  EXPECT_EQ(app.dialog->title(), "Find and Replace");
  // Without a name the command closes the open dialog and answers null.
  EXPECT_EQ(app.run_command("ui.dialog", Json::object()).value(), (Json{{"dialog", nullptr}}));
  EXPECT_FALSE(app.dialog.has_value());

  EXPECT_EQ(app.run_command("ui.dialog", Json{{"name", "insertTable"}}).value(), (Json{{"dialog", "insertTable"}}));
  // A name no dialog answers to closes the open one.
  EXPECT_EQ(app.run_command("ui.dialog", Json{{"name", "pageSetupX"}}).value(), (Json{{"dialog", nullptr}}));
  EXPECT_FALSE(app.dialog.has_value());
}

// Runs frames of the headless window until the scripted answers are used up.
void run_frames(ui::toolkit::HeadlessContext& ctx, App& app, int frames = 6) {
  for (int i = 0; i < frames; ++i) ctx.run_frame(app);
}

TEST_F(DialogTest, WindowPagesRunTheirCommandOnConfirm) {
  set_text("x");
  {
    ASSERT_TRUE(app.run_command("ui.dialog", Json{{"name", "insertTable"}}).has_value());
    ui::toolkit::HeadlessContext ctx;
    // The page is drawn once before the value is scripted, and the value gets its own frame before
    // OK is clicked. The form thus holds 20 rows by the time it is confirmed.
    ctx.run_frame(app);
    ctx.dialog_values["rows"] = 20;
    ctx.run_frame(app);
    ctx.dialog_clicks.insert("OK");
    run_frames(ctx, app, 2);
    EXPECT_FALSE(app.dialog.has_value());
    ASSERT_FALSE(ctx.dialog_windows.empty());
    EXPECT_EQ(ctx.dialog_windows.front().title, "Insert Table");
    std::size_t rows = 0;
    for (const doc::BlockPtr& block : app.session.doc.body) {
      // Keeps the row count of the last table found; 0 would mean that none was inserted.
      if (const auto* t = std::get_if<doc::Table>(&block->value)) rows = t->rows.size();
    }
    EXPECT_EQ(rows, 20u);
  }
  {
    ASSERT_TRUE(app.run_command("ui.dialog", Json{{"name", "bookmark"}}).has_value());
    ui::toolkit::HeadlessContext ctx;
    ctx.dialog_typing["name"] = "Here";
    ctx.run_frame(app);
    ctx.dialog_clicks.insert("Add");
    run_frames(ctx, app, 2);
    EXPECT_FALSE(app.dialog.has_value());
    ASSERT_EQ(app.session.doc.bookmarks().size(), 1u);
    EXPECT_EQ(app.session.doc.bookmarks().front().first, "Here");
  }
  {
    // Go To with letters closes without moving.
    ASSERT_TRUE(app.run_command("ui.dialog", Json{{"name", "goto"}}).has_value());
    ui::toolkit::HeadlessContext ctx;
    ctx.dialog_typing["page"] = "abc";
    ctx.run_frame(app);
    ctx.dialog_clicks.insert("Go To");
    // Taken just before the frames that confirm, so a move could come only from the button.
    // Letters give no page number and therefore no command to run.
    const auto before = app.session.selection;
    run_frames(ctx, app, 2);
    EXPECT_FALSE(app.dialog.has_value());
    EXPECT_EQ(app.session.selection.focus, before.focus);
  }
}

TEST_F(DialogTest, FindStaysOpenAndReportsInItsStatusLine) {
  set_text("cat dog cat");
  ASSERT_TRUE(app.run_command("ui.dialog", Json{{"name", "replace"}}).has_value());
  // Works on the form in the slot itself, not on a copy, so the window part at the end sees the
  // same query and message.
  auto& find = std::get<ui::FindDialog>(app.dialog->kind);
  find.query = "cat";
  find.replace = "cow";
  ui::dialogs::find_next(app, find);
  // "cat dog cat" has two matches. The search selects the one at the start and the step after it
  // moves to the one at character 8.
  EXPECT_EQ(find.message, "Match 2 of 2");  // the find step selects the first match
  ui::dialogs::replace_all(app, find);
  // Both matches are replaced, although the search stood on the second.
  EXPECT_EQ(find.message, "All done. We made 2 replacements.");
  find.query = "zebra";
  ui::dialogs::find_next(app, find);
  EXPECT_FALSE(find.message.empty());
  // The text has no "zebra", so the status line must say something other than a match position.
  EXPECT_EQ(find.message.find("Match"), std::string::npos) << find.message;

  // In the window Find Next keeps it open; Close ends it.
  ui::toolkit::HeadlessContext ctx;
  ctx.run_frame(app);
  ctx.dialog_clicks.insert("Find Next");
  run_frames(ctx, app, 2);
  // Find Next runs its search without confirming the dialog, so the slot stays filled.
  EXPECT_TRUE(app.dialog.has_value());
  std::vector<std::string> buttons;
  for (const ui::toolkit::Widget& w : ctx.widgets()) {
    if (w.kind == "button" && w.area == "dialog") buttons.push_back(w.label);
  }
  // The area filter leaves the shell's buttons out, and the comparison fixes the order of the four
  // as well as their labels.
  EXPECT_EQ(buttons, (std::vector<std::string>{"Replace All", "Replace", "Find Next", "Close"}));
  ctx.dialog_clicks.insert("Close");
  run_frames(ctx, app, 2);
  EXPECT_FALSE(app.dialog.has_value());
}

TEST_F(DialogTest, EncryptWithPasswordChecksBothBoxes) {
  set_text("secret");
  // Without a password in its parameters the command opens the dialog and reports it as pending.
  EXPECT_EQ(app.run_command("file.encrypt", Json::object()).value(), (Json{{"pending", "encryptPassword"}}));
  ASSERT_TRUE(app.dialog.has_value());
  EXPECT_EQ(app.dialog->to_json().value(), (Json{{"dialog", "encryptPassword"}, {"message", ""}}));
  auto& encrypt = std::get<ui::EncryptPasswordDialog>(app.dialog->kind);

  encrypt.password = "one";
  encrypt.confirm = "One";
  // The result tells whether the dialog may close. "one" and "One" differ in letter case, which is
  // enough to refuse them. Only the second box is emptied, so the first needn't be typed again.
  EXPECT_FALSE(ui::dialogs::confirm_encrypt(app, encrypt));
  EXPECT_EQ(encrypt.message, "The passwords don't match.");
  EXPECT_EQ(encrypt.confirm, "");
  EXPECT_EQ(encrypt.password, "one");
  // The read-out gains the message but still has no member for either password.
  EXPECT_EQ(app.dialog->to_json().value(), (Json{{"dialog", "encryptPassword"}, {"message", "The passwords don't match."}}));

  // Both boxes empty removes the password.
  std::vector<Json> sent;
  // The hook sees the commands that the app runs, with their parameters. It holds sent by
  // reference, so sent must live for as long as commands may run.
  app.host.command_hook = [&sent](std::string_view id, const Json& params) {
    if (id == "file.encrypt") sent.push_back(params);
  };
  // A form of its own, apart from the one in app.dialog, which still holds "one".
  ui::EncryptPasswordDialog empty;
  EXPECT_TRUE(ui::dialogs::confirm_encrypt(app, empty));
  ASSERT_EQ(sent.size(), 1u);
  // An explicit null asks for the password to be removed. Leaving the member out would open the
  // dialog instead, as at the start of this test.
  EXPECT_EQ(sent.front(), (Json{{"password", nullptr}}));
  ASSERT_TRUE(app.notice.has_value());
  EXPECT_EQ(app.notice->text, "The password is removed. Save the document to keep the change.");
}

TEST_F(DialogTest, PasswordRetriesTheOpenAndExplainsAWrongPassword) {
  // The process id keeps test processes that run at the same time from sharing a file.
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("dialog_test_" + std::to_string(::getpid()) + "_Locked.docx")).string();
  {
    // A second app writes the protected file and is gone before the fixture's app opens it, so
    // nothing but the file links the two.
    App maker{engine::session::Session(doc::Document::create(), program_services()), ui::AppHost{}};
    ASSERT_TRUE(maker.run_command("document.setText", Json{{"text", "secret"}}).has_value());
    ASSERT_TRUE(maker.run_command("file.encrypt", Json{{"password", "Right"}}).has_value());
    ASSERT_TRUE(maker.run_command("file.saveAs", Json{{"path", path}}).has_value());
  }
  // The open isn't finished here: the command waits for the password and the dialog holds what is
  // needed to try again.
  EXPECT_EQ(app.run_command("file.open", Json{{"path", path}}).value(), (Json{{"pending", "password"}}));
  ASSERT_TRUE(app.dialog.has_value());

  // The host takes the dialog out of the slot while its page runs.
  const auto confirm = [&] {
    Dialog taken = std::move(*app.dialog);
    // Moving from an optional's value leaves the optional engaged, so the slot has to be reset to
    // become empty.
    app.dialog.reset();
    const bool closed = ui::dialogs::confirm_password(app, std::get<ui::PasswordDialog>(taken.kind));
    // The dialog goes back only when it must stay open. After a success the slot is left as the
    // retried open made it.
    if (!closed) app.dialog = std::move(taken);
    return closed;
  };
  // Nothing typed: nothing happens.
  EXPECT_FALSE(confirm());
  ASSERT_TRUE(app.dialog.has_value());
  EXPECT_EQ(app.dialog->to_json().value()["message"], "");

  // Reached through app.dialog afresh, because confirm() has moved the dialog out of the slot and
  // back.
  std::get<ui::PasswordDialog>(app.dialog->kind).password = "right";  // letter case matters
  EXPECT_FALSE(confirm());
  ASSERT_TRUE(app.dialog.has_value());
  const auto& again = std::get<ui::PasswordDialog>(app.dialog->kind);
  EXPECT_EQ(again.password, "");
  EXPECT_EQ(again.message, "That password isn't right. Check it (passwords are case-sensitive) and try again.");
  // The quote belongs to the search text: the message itself contains "right" followed by a full
  // stop, while a password written as a JSON value would end in a quote.
  EXPECT_EQ(base::to_compact(app.dialog->to_json().value()).find("right\""), std::string::npos);

  std::get<ui::PasswordDialog>(app.dialog->kind).password = "Right";
  // The accepted password opens the file and leaves the slot empty, so the reference named again
  // must not be used from here on.
  EXPECT_TRUE(confirm());
  EXPECT_FALSE(app.dialog.has_value());
  EXPECT_EQ(app.session.path, std::filesystem::path(path));
  std::filesystem::remove(path);
}

}  // namespace

namespace {

TEST_F(DialogTest, SaveChangesPromptAnswersThroughItsButtons) {
  set_text("edited");
  app.session.dirty = true;
  // Unsaved changes hold the command back. The dialog keeps its id under "then" so that it can be
  // run after the answer.
  EXPECT_EQ(app.run_command("file.new", Json::object()).value(), (Json{{"pending", "saveChanges"}}));
  ASSERT_TRUE(app.dialog.has_value());
  EXPECT_EQ(app.dialog->to_json().value()["then"], "file.new");
  ui::toolkit::HeadlessContext ctx;
  ctx.run_frame(app);
  ctx.dialog_clicks.insert("Cancel");
  run_frames(ctx, app, 3);
  EXPECT_FALSE(app.dialog.has_value());
  // Cancel drops the command that was waiting, and the edits are still marked as unsaved.
  EXPECT_TRUE(app.session.dirty);

  ASSERT_EQ(app.run_command("file.close", Json::object()).value(), (Json{{"pending", "saveChanges"}}));
  ctx.run_frame(app);
  ctx.dialog_clicks.insert("Don't Save");
  run_frames(ctx, app, 3);
  EXPECT_FALSE(app.dialog.has_value());
  // Don't Save lets the waiting command go on; for file.close that means asking the window to
  // close.
  EXPECT_TRUE(app.close_window);
}

// Stands outside the fixture because every case needs an app and a prompt of its own.
TEST(SaveChangesPrompt, TheKeyboardMovesBetweenTheButtonsAndPressesOne) {
  namespace ev = ui::toolkit::event;
  const auto key = [](std::string name, ui::toolkit::Modifiers m = {}) {
    return ui::toolkit::Event{ev::Key{std::move(name), true, false, m}};
  };
  ui::toolkit::Modifiers shift, alt, ctrl;
  shift.shift = true;
  alt.alt = true;
  // Sets both flags, so the key press counts as a shortcut whichever of the two the page looks at.
  ctrl.ctrl = ctrl.command = true;
  // The focused button is checked only in cases without an answer, since an answer ends the prompt
  // and its buttons with it.
  struct Case {
    const char* name;
    std::vector<ui::toolkit::Event> keys;
    std::optional<std::string> answer;  // none: the prompt stays open
    std::string focused;                // the button ringed after the keys
  };
  // The ring runs Save, Don't Save, Cancel and starts on Save. Three Tabs go 0, 1, 2 and back to
  // 0, while one step backwards from Save lands on Cancel.
  const Case cases[] = {
      {"Enter presses Save, which holds the keyboard at first", {key("Enter")}, "save", ""},
      {"Tab moves on to Don't Save", {key("Tab"), key("Enter")}, "dontSave", ""},
      {"so does the Right arrow", {key("ArrowRight"), key("Space")}, "dontSave", ""},
      {"Tab twice reaches Cancel", {key("Tab"), key("Tab"), key("Enter")}, "cancel", ""},
      {"Shift+Tab goes back round to Cancel", {key("Tab", shift), key("Enter")}, "cancel", ""},
      {"Tab three times comes back to Save", {key("Tab"), key("Tab"), key("Tab"), key("Enter")}, "save", ""},
      {"N is Don't Save's access key", {key("N")}, "dontSave", ""},
      {"with Alt too", {key("N", alt)}, "dontSave", ""},
      {"S saves", {key("S")}, "save", ""},
      {"Alt+C cancels", {key("C", alt)}, "cancel", ""},
      {"Ctrl+N is no access key", {key("N", ctrl)}, std::nullopt, "Save"},
      {"Left from Save reaches Cancel and stays open", {key("ArrowLeft")}, std::nullopt, "Cancel"},
  };
  for (const Case& c : cases) {
    App app{engine::session::Session(doc::Document::create(), program_services()), ui::AppHost{}};
    std::vector<std::string> answers;
    // Records each answer that the prompt sends, so a case that sent two would fail as well as one
    // that sent none.
    app.host.command_hook = [&](std::string_view id, const Json& params) {
      if (id == "ui.saveChanges") answers.push_back(params["answer"].get<std::string>());
    };
    ASSERT_TRUE(app.run_command("document.setText", Json{{"text", "edited"}}).has_value());
    ASSERT_EQ(app.run_command("file.close", Json::object()).value(), (Json{{"pending", "saveChanges"}})) << c.name;
    ui::toolkit::HeadlessContext ctx;
    // The prompt has to be on screen before the keys arrive.
    run_frames(ctx, app, 3);
    // All the keys of a case arrive in one frame, so the page must handle them one after another:
    // Tab has to move the focus before the Enter behind it presses a button.
    ctx.next_input.events = c.keys;
    run_frames(ctx, app, 2);
    if (c.answer) {
      EXPECT_EQ(answers, std::vector<std::string>{*c.answer}) << c.name;
      continue;
    }
    EXPECT_TRUE(answers.empty()) << c.name;
    ASSERT_TRUE(app.dialog && std::holds_alternative<ui::SaveChangesDialog>(app.dialog->kind)) << c.name;
    std::vector<std::string> focused;
    for (const ui::toolkit::Widget& w : ctx.widgets()) {
      if (w.kind == "button" && w.state == "focused") focused.push_back(w.label);
    }
    // Comparing whole lists also makes sure that exactly one button has the focus.
    EXPECT_EQ(focused, std::vector<std::string>{c.focused}) << c.name;
  }
}

}  // namespace

namespace {

// Two dialogs follow each other in one slot: the prompt's answer lets the open go on, and that
// open asks for a password. Closing the prompt must not clear the dialog that has just taken its
// place.
TEST_F(DialogTest, DontSaveToAHeldBackOpenOfAProtectedFileLeavesThePasswordDialog) {
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("dialog_test_" + std::to_string(::getpid()) + "_Held.docx")).string();
  {
    App maker{engine::session::Session(doc::Document::create(), program_services()), ui::AppHost{}};
    ASSERT_TRUE(maker.run_command("document.setText", Json{{"text", "secret"}}).has_value());
    ASSERT_TRUE(maker.run_command("file.encrypt", Json{{"password", "Right"}}).has_value());
    ASSERT_TRUE(maker.run_command("file.saveAs", Json{{"path", path}}).has_value());
  }
  set_text("edited");
  app.session.dirty = true;
  // The unsaved edits are asked about first; the password question comes only once the open really
  // runs.
  EXPECT_EQ(app.run_command("file.open", Json{{"path", path}}).value(), (Json{{"pending", "saveChanges"}}));
  ui::toolkit::HeadlessContext ctx;
  run_frames(ctx, app, 2);
  ctx.dialog_clicks.insert("Don't Save");
  run_frames(ctx, app, 2);
  ASSERT_TRUE(app.dialog.has_value());
  // The dialog shows the file name alone, without its folder.
  EXPECT_EQ(app.dialog->to_json().value(),
            (Json{{"dialog", "password"}, {"name", std::filesystem::path(path).filename().string()}, {"message", ""}}));
  // A wrong password says so and empties the box; the right one opens the file.
  ctx.dialog_typing["password"] = "wrong";
  // The typing gets a frame before OK is clicked, so that the form holds the text when it is
  // confirmed.
  run_frames(ctx, app, 1);
  ctx.dialog_clicks.insert("OK");
  run_frames(ctx, app, 1);
  ASSERT_TRUE(app.dialog.has_value());
  // The slot holds a dialog again after the refusal. This reference ends with it, once the right
  // password is accepted.
  const auto& asked = std::get<ui::PasswordDialog>(app.dialog->kind);
  EXPECT_EQ(asked.message, "That password isn't right. Check it (passwords are case-sensitive) and try again.");
  EXPECT_EQ(asked.password, "");
  ctx.dialog_typing["password"] = "Right";
  run_frames(ctx, app, 1);
  // Enter confirms the page just as the OK button did for the wrong password.
  ctx.next_input.events.emplace_back(ui::toolkit::event::Key{"Enter", true, false, {}});
  run_frames(ctx, app, 1);
  EXPECT_FALSE(app.dialog.has_value());
  // The session's path shows that the file was really opened and the dialog not merely closed.
  EXPECT_EQ(app.session.path, std::filesystem::path(path));
  std::filesystem::remove(path);
}

TEST_F(DialogTest, EncryptThroughTheWindowChecksTheBoxes) {
  set_text("x");
  ASSERT_EQ(app.run_command("file.encrypt", Json::object()).value(), (Json{{"pending", "encryptPassword"}}));
  ui::toolkit::HeadlessContext ctx;
  ctx.dialog_typing["password"] = "one";
  ctx.dialog_typing["confirm"] = "two";
  // These frames let both boxes take their text before OK compares them.
  run_frames(ctx, app, 3);
  ctx.dialog_clicks.insert("OK");
  run_frames(ctx, app, 1);
  ASSERT_TRUE(app.dialog.has_value());
  EXPECT_EQ(app.dialog->to_json().value()["message"], "The passwords don't match.");
  // The masked boxes never show their text in the read-out.
  for (const ui::toolkit::Widget& w : ctx.widgets()) {
    if (w.kind == "textbox") {
      EXPECT_EQ(w.state, "masked");
      // A masked box reports no value at all, not even a row of placeholder characters, so its
      // length isn't given away either.
      EXPECT_FALSE(w.value.has_value());
    }
  }
}

}  // namespace
