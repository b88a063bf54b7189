/*
 * Runs editor commands by name against in-memory sessions and compares the JSON replies, error
 * texts and resulting document with exact values. A test builds a document, hands it to a Session
 * with the program's services, then calls run_ok for a reply or run_error for a message, which
 * reads "<ok>" when the command succeeded. Setup that no command is needed for, such as styles,
 * marks or protection, is written straight into the document. Most compare tests save a revised
 * version to a temporary JSON file, compare by path, and copy the compared document before
 * accepting, so that rejecting can start from the same marks.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "base/json_text.h"
#include "doc/block.h"
#include "doc/document.h"
#include "commands/design.h"
#include "commands/format/inspector.h"
#include "commands/mailings/mailings.h"
#include "commands/objects/objects.h"
#include "commands/references/citations.h"
#include "commands/references/references.h"
#include "commands/review/review.h"
#include "commands/tools/tools.h"
#include "commands/view/view.h"
#include "engine/json/pos.h"
#include "engine/registry.h"
#include "engine/session.h"
#include "session_run_util.h"
#include "program_services.h"

namespace {

using base::Json;
using engine::session::Selection;
using engine::session::Session;
using session_run_test::run_error;
using session_run_test::run_ok;

Session blank() { return Session(doc::Document::create(), program_services()); }

std::string first_text(const Session& s) {
  const doc::Paragraph* p = s.doc.para_at(doc::StoryRef::body(), doc::Path{0});
  return p == nullptr ? std::string("<none>") : p->plain_text();
}

// ---- The table ----

// The commands that joined the program last stand in their families' tables, and the registry
// lists them together by name, between the drawing commands and Read Aloud.
TEST(ToolsTable, LateCommandsListedInOrderBetweenDrawingAndReadAloud) {
  EXPECT_EQ(commands::tools::commands().size(), 3u);
  // Order matters here: the list is matched position by position against the registry, and the
  // shortcut, group and params checks below address rows by index into it. Index 17 is
  // insert.quickParts and index 36 is select.extend, so a command put in the middle shifts the
  // later indexes too.
  const std::vector<std::string> ids = {
      "edit.repeat",          "tools.recordMacro",     "tools.macros",          "tools.autocorrect",
      "review.compare",       "review.combine",        "file.accessibility",    "file.inspect",
      "review.restrict",      "file.protect",          "file.versions",         "file.recover",
      "file.newFromTemplate", "file.saveTemplate",     "file.autosave",         "file.compatibility",
      "file.share",           "insert.quickParts",     "insert.autoText",       "insert.docProperty",
      "insert.signatureLine", "insert.object",         "insert.spreadsheet",    "layout.linkToPrevious",
      "hf.next",              "hf.previous",           "hf.position",           "table.cellMargins",
      "table.borderPainter",  "para.setNumberingValue", "para.defineBullet",    "para.defineNumber",
      "review.language",      "review.showMarkup",     "review.editor",         "select.similar",
      "select.extend",        "design.effects",        "view.immersive",        "view.vertical",
      "view.sideToSide"};
  // The subset whose `edits` flag must be true; a name in `ids` that is absent here must have it
  // false. That is why file.versions and tools.macros are left out although they can change the
  // document through a restore or a run.
  const std::vector<std::string> editing = {
      "review.compare",     "review.combine",      "file.inspect",          "review.restrict",
      "file.protect",       "insert.quickParts",   "insert.autoText",       "insert.docProperty",
      "insert.signatureLine", "insert.object",     "insert.spreadsheet",    "layout.linkToPrevious",
      "hf.position",        "table.cellMargins",   "table.borderPainter",   "para.setNumberingValue",
      "para.defineBullet",  "para.defineNumber",   "review.language",       "design.effects"};
  Session s = blank();
  const auto& specs = s.registry().specs;
  // If edit.repeat is not registered, `at` ends at specs.size() and the second assertion below
  // stops the test before the span is built.
  std::size_t at = 0;
  while (at < specs.size() && specs[at].id != "edit.repeat") ++at;
  // These two bounds protect the neighbour checks at the end: `at` above zero allows specs[at -
  // 1], and the "- 1" leaves one row after the block for specs[at + ids.size()].
  ASSERT_GT(at, 0u);
  ASSERT_LE(at + ids.size(), specs.size() - 1);
  const std::span<const engine::session::CommandSpec> rows(specs.data() + at, ids.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].id, ids[i]);
    const bool edits = std::find(editing.begin(), editing.end(), ids[i]) != editing.end();
    EXPECT_EQ(rows[i].edits, edits) << ids[i];
    ASSERT_TRUE(rows[i].handler);
    // A false result does not mean the command is refused. tools.recordMacro gives false here on a
    // blank session, and the macro tests run it on one without trouble.
    EXPECT_FALSE(rows[i].available(s)) << ids[i];
  }
  EXPECT_EQ(rows[0].shortcut, "F4");
  EXPECT_EQ(rows[36].shortcut, "F8");
  EXPECT_EQ(rows[1].group, "View \u203A Macros");
  EXPECT_EQ(rows[17].params,
            "{\"save\"?: name (from the selection), \"insert\"?: name, \"delete\"?: name} \u2192 list");
  EXPECT_EQ(rows[31].params,
            "{\"format\": \"decimal|upperRoman|lowerLetter\u2026\", \"text\"?: \"%1.\", \"start\"?: n}");
  EXPECT_EQ(rows[32].params, "{\"lang\": \"en-US|en-GB|fr-FR|\u2026\", \"noProof\"?: bool}");

  // The drawing table ends with "review.hideInk"; until it is registered, the objects table
  // comes just before.
  const auto objects = commands::objects::commands();
  // Accepts either neighbour, depending on whether review.hideInk is registered, so the test holds
  // in both states of the drawing table.
  EXPECT_EQ(specs[at - 1].id, s.registry().find("review.hideInk") != nullptr ? std::string("review.hideInk")
                                                                             : objects.back().id);
  EXPECT_EQ(specs[at + ids.size()].id, "review.readAloud");
}

// Every row of the review, references, citations, view, design, inspector, mailings and
// tools tables, and every command listed with the late ones, has its handler: run once with {}
// on a small document, none answers "not built yet".
TEST(ToolsTable, EveryRowOfTheReviewAndToolsAreasIsBuilt) {
  std::vector<std::string> ids;
  // Keeps names unique while holding first-seen order. Late commands such as review.compare belong
  // to a family table and to the registry range, and would otherwise be counted twice against the
  // 146 below.
  const auto add = [&ids](const std::string& id) {
    if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
  };
  // The loop holds function pointers, which works because the table functions share one signature.
  // Each table is built by the call inside the loop.
  for (auto table : {&commands::review::commands, &commands::references::commands,
                     &commands::references::citation_commands, &commands::view::commands,
                     &commands::design::commands, &commands::inspector::commands,
                     &commands::mailings::commands, &commands::tools::commands}) {
    for (const auto& spec : table()) add(spec.id);
  }
  const Session listed = blank();
  const auto& specs = listed.registry().specs;
  auto late = std::find_if(specs.begin(), specs.end(), [](const auto& spec) { return spec.id == "edit.repeat"; });
  for (; late != specs.end() && late->id != "review.readAloud"; ++late) add(late->id);
  ASSERT_EQ(ids.size(), 146u);
  for (const std::string& id : ids) {
    // A new session for each command keeps them independent. With {} as parameters review.restrict
    // sets read-only protection, for example, and in a shared session that would make later
    // editing commands fail for the wrong reason.
    Session s = blank();
    run_ok(s, "text.insert", Json{{"text", "Some text."}});
    auto reply = s.execute(id, Json::object());
    // Other errors pass, because many commands rightly refuse an empty parameter object:
    // file.saveTemplate, for one, asks for `path`. Only the placeholder message counts as a
    // failure.
    if (!reply) { EXPECT_EQ(reply.error().fmt().find("not built yet"), std::string::npos) << id; }
  }
}

// ---- Macros and repeat ----

TEST(Macros, RecordingKeepsEditsCaretAndSelectionOnly) {
  // Seven commands run between start and stop, and four are kept: two inserts, caret.left and
  // format.bold. Undo, redo and view.marks take effect in the session but leave no step, so they
  // must not appear in the count or the listing.
  Session s = blank();
  EXPECT_EQ(run_ok(s, "tools.recordMacro", Json::object()),
            (Json{{"recording", true}, {"name", "Macro1"}}));
  run_ok(s, "text.insert", Json{{"text", "a"}});
  run_ok(s, "text.insert", Json{{"text", "b"}});
  run_ok(s, "caret.left", Json::object());
  run_ok(s, "edit.undo", Json::object());
  run_ok(s, "edit.redo", Json::object());
  run_ok(s, "view.marks", Json::object());
  run_ok(s, "format.bold", Json::object());
  // The same command stops a running recording. The name given here has no effect, since the macro
  // is saved under the one fixed at the start, "Macro1".
  EXPECT_EQ(run_ok(s, "tools.recordMacro", Json{{"name", "ignored"}}),
            (Json{{"recording", false}, {"saved", "Macro1"}, {"steps", 4}}));
  const Json listing = run_ok(s, "tools.macros", Json::object());
  ASSERT_TRUE(listing.contains("Macro1"));
  const Json& steps = listing["Macro1"];
  ASSERT_EQ(steps.size(), 4u);
  EXPECT_EQ(steps[0], (Json{{"command", "text.insert"}, {"params", {{"text", "a"}}}}));
  EXPECT_EQ(steps[1]["params"], (Json{{"text", "b"}}));
  EXPECT_EQ(steps[2]["command"], "caret.left");
  EXPECT_EQ(steps[3]["command"], "format.bold");
}

// Four steps go in and two are stored. The entry without "command" and the bare number 3 are
// dropped without an error, and format.bold, given without parameters, is stored with an empty
// object, so stored steps have both keys.
TEST(Macros, DefineListDeleteAndBadSteps) {
  Session s = blank();
  Json define = {{"name", "m"},
                 {"steps", Json::array({Json{{"command", "text.insert"}, {"params", {{"text", "x"}}}},
                                        Json{{"params", {{"text", "y"}}}}, Json(3),
                                        Json{{"command", "format.bold"}}})}};
  const Json listing = run_ok(s, "tools.macros", Json{{"define", define}});
  ASSERT_EQ(listing["m"].size(), 2u);
  EXPECT_EQ(listing["m"][1], (Json{{"command", "format.bold"}, {"params", Json::object()}}));
  // A "define" that is not an object stores an empty "Macro".
  EXPECT_EQ(run_ok(s, "tools.macros", Json{{"define", 5}})["Macro"], Json::array());
  // The reply to a delete is the listing after it, so the macro must already be missing there.
  // Running it afterwards is a parameter error, not an empty run.
  EXPECT_FALSE(run_ok(s, "tools.macros", Json{{"delete", "m"}}).contains("m"));
  EXPECT_EQ(run_error(s, "tools.macros", Json{{"run", "m"}}), "bad parameters: no macro `m`");
}

TEST(Macros, RunStopsAtFailureAndNeverRecurses) {
  Session s = blank();
  Json steps = Json::array({Json{{"command", "text.insert"}, {"params", {{"text", "a"}}}},
                            Json{{"command", "tools.macros"}, {"params", {{"run", "m"}}}},
                            Json{{"command", "text.insert"}, {"params", {{"text", "b"}}}}});
  // Define and run in one call: the definition is stored first, otherwise "m" would be unknown to
  // the run. The middle step calls the macro itself and is passed over, leaving "a" and "b" typed
  // once each, yet the reply counts all three steps.
  EXPECT_EQ(run_ok(s, "tools.macros", Json{{"define", {{"name", "m"}, {"steps", steps}}}, {"run", "m"}}),
            (Json{{"ran", "m"}, {"steps", 3}}));
  EXPECT_EQ(first_text(s), "ab");

  // The third step fails because "text" is a number. Steps before it stay applied, so "c" is added
  // to "ab", while "d" after it is never typed.
  steps = Json::array({Json{{"command", "text.insert"}, {"params", {{"text", "c"}}}},
                       Json{{"command", "format.bold"}},
                       Json{{"command", "text.insert"}, {"params", {{"text", 5}}}},
                       Json{{"command", "text.insert"}, {"params", {{"text", "d"}}}}});
  run_ok(s, "tools.macros", Json{{"define", {{"name", "bad"}, {"steps", steps}}}});
  // Gets the message of the same bad insert run on its own, so the next check can show that a
  // macro passes on its step's error unchanged. The assertion makes sure that it really was an
  // error.
  const std::string direct = run_error(s, "text.insert", Json{{"text", 5}});
  ASSERT_NE(direct, "<ok>");
  EXPECT_EQ(run_error(s, "tools.macros", Json{{"run", "bad"}}), direct);
  EXPECT_EQ(first_text(s), "abc");
  // The failed step put nothing in the undo history; the bold step is the last one.
  ASSERT_FALSE(s.history.undo_stack.empty());
  run_ok(s, "edit.undo", Json::object());
  EXPECT_EQ(first_text(s), "abc");
}

TEST(Macros, RunTakesAtMostTenThousandSteps) {
  Session s = blank();
  Json steps = Json::array();
  // Builds 10,001 steps, indexes 0 to 10,000, with the only insert at the last index. The limit
  // covers indexes 0 to 9,999, so "z" is not typed. If the skipped step 0 did not count, the run
  // would reach index 10,000 and the text would be "z".
  for (int i = 0; i < 10'001; ++i) steps.push_back(Json{{"command", "caret.right"}});
  steps[0] = Json{{"command", "tools.macros"}};  // a skipped step counts among the 10,000
  steps[10'000] = Json{{"command", "text.insert"}, {"params", {{"text", "z"}}}};
  // The reply gives the macro's full length, 10,001, even though the run stopped at the limit; it
  // is no count of the steps carried out.
  EXPECT_EQ(run_ok(s, "tools.macros", Json{{"define", {{"name", "long"}, {"steps", steps}}}, {"run", "long"}})["steps"],
            10'001);
  EXPECT_EQ(first_text(s), "");
}

TEST(Macros, NestedCommandsAreRecordedOnceThroughTheirOuterCommand) {
  Session s = blank();
  run_ok(s, "tools.recordMacro", Json{{"name", "p"}});
  // file.protect does its work through a nested command. Recording both would make a replay apply
  // the protection twice, so just one step may be stored.
  run_ok(s, "file.protect", Json{{"mode", "comments"}});
  const Json stop = run_ok(s, "tools.recordMacro", Json::object());
  EXPECT_EQ(stop["steps"], 1);
  EXPECT_EQ(run_ok(s, "tools.macros", Json::object())["p"][0]["command"], "file.protect");
  // Repeat memory holds the outer command, not the nested one.
  ASSERT_TRUE(s.last_edit);
  EXPECT_EQ(s.last_edit->command, "file.protect");

  // Commands run by a macro or by repeat are still recorded, each once.
  Session t = blank();
  // The macro is defined before recording starts, so the recording sees only the run and the
  // repeat.
  run_ok(t, "tools.macros",
         Json{{"define", {{"name", "m"}, {"steps", Json::array({Json{{"command", "text.insert"}, {"params", {{"text", "q"}}}}})}}}});
  run_ok(t, "tools.recordMacro", Json{{"name", "r"}});
  // The run types "q" and the repeat types it again. The recording holds those two inserts; had
  // the enclosing tools.macros and edit.repeat been stored as well, the count would be 4 and a
  // replay would type more than was typed here.
  run_ok(t, "tools.macros", Json{{"run", "m"}});
  run_ok(t, "edit.repeat", Json::object());
  const Json saved = run_ok(t, "tools.recordMacro", Json::object());
  EXPECT_EQ(saved["steps"], 2);
  EXPECT_EQ(first_text(t), "qq");
  // The macro's inner insert is what repeat remembers, not tools.macros, so a later repeat types
  // one more "q" directly.
  EXPECT_EQ(t.last_edit->command, "text.insert");
}

TEST(Repeat, RepeatsTheLastEditingCommand) {
  Session s = blank();
  // Without any earlier editing command, repeat answers with an error and does not quietly do
  // nothing.
  EXPECT_EQ(run_error(s, "edit.repeat", Json::object()), "nothing to repeat");
  run_ok(s, "text.insert", Json{{"text", "ab"}});
  run_ok(s, "caret.left", Json::object());  // not an editing command: not remembered
  // The caret stands between "a" and "b" after the move left, so inserting "ab" once more gives
  // "a" + "ab" + "b", or "aabb". If caret.left had been remembered, the text would still be "ab".
  // The repeated insert is one undo step of its own.
  run_ok(s, "edit.repeat", Json::object());
  EXPECT_EQ(first_text(s), "aabb");
  run_ok(s, "edit.undo", Json::object());
  EXPECT_EQ(first_text(s), "ab");
  // A failing command is remembered all the same, and repeating it fails again.
  const std::string failed = run_error(s, "text.insert", Json{{"text", 1}});
  EXPECT_EQ(run_error(s, "edit.repeat", Json::object()), failed);
}

// Recording carries the commands out as well as storing them, which accounts for the first "Hi ".
// The macro run types the second, and repeat, remembering the insert inside the macro, types the
// third.
TEST(Repeat, MacroFromOneInsertRunAndRepeatedTypesThreeTimes) {
  Session s = blank();
  run_ok(s, "tools.recordMacro", Json::object());
  run_ok(s, "text.insert", Json{{"text", "Hi "}});
  run_ok(s, "tools.recordMacro", Json::object());
  run_ok(s, "tools.macros", Json{{"run", "Macro1"}});
  run_ok(s, "edit.repeat", Json::object());
  EXPECT_EQ(first_text(s), "Hi Hi Hi ");
}

// ---- Protection, versions and file extras ----

TEST(Protection, ModesAreStoredAndEnforced) {
  Session s = blank();
  // Without a mode the command falls back to "readOnly".
  EXPECT_EQ(run_ok(s, "review.restrict", Json::object()), (Json{{"protection", "readOnly"}}));
  // The refusal names the command and the kind of protection, and comes before the insert can
  // touch the text.
  EXPECT_EQ(run_error(s, "text.insert", Json{{"text", "x"}}),
            "not available: text.insert: the document is protected (read only)");
  // Protection can always be lifted.
  EXPECT_EQ(run_ok(s, "file.protect", Json{{"mode", "forms"}}), (Json{{"protection", "forms"}}));
  // Mode "none" clears the setting, reported as null in the reply. The insert that follows shows
  // that editing is possible again.
  EXPECT_EQ(run_ok(s, "review.restrict", Json{{"mode", "none"}}), (Json{{"protection", nullptr}}));
  run_ok(s, "text.insert", Json{{"text", "x"}});

  // This mode also switches change tracking on. Lifting the protection leaves tracking on, so the
  // two settings must be checked apart.
  run_ok(s, "file.protect", Json{{"mode", "trackedChanges"}});
  EXPECT_TRUE(s.doc.settings.trackChanges);
  run_ok(s, "review.restrict", Json{{"mode", "none"}});
  EXPECT_TRUE(s.doc.settings.trackChanges);
  EXPECT_FALSE(s.doc.settings.protection);
  // file.protect and its nested command each take an undo step.
  run_ok(s, "review.restrict", Json{{"mode", "comments"}});
  // Earlier calls have already filled the undo stack, so the test measures the growth and not the
  // total.
  const std::size_t before = s.history.undo_stack.size();
  run_ok(s, "file.protect", Json{{"mode", ""}});
  EXPECT_EQ(s.history.undo_stack.size(), before + 2);
  EXPECT_EQ(s.doc.settings.protection, std::optional<std::string>(""));
}

TEST(Versions, SaveKeepsNewestFiftyAndRestoreIsUndoable) {
  Session s = blank();
  // With no version saved, even index 0 is out of range.
  EXPECT_EQ(run_error(s, "file.versions", Json{{"restore", 0}}), "bad parameters: no such version");
  // Save and restore in one call: the save has to come first, as index 0 would not exist
  // otherwise. The reply is the list of versions, here with the one just made.
  EXPECT_EQ(run_ok(s, "file.versions", Json{{"save", "zero"}, {"restore", 0}}).size(), 1u);
  run_ok(s, "text.insert", Json{{"text", "one"}});
  // With "zero" this makes 51 saves, one over the limit of 50. The oldest is dropped and the rest
  // move down, so "v1" is at index 0 and "v50" at index 49. The text is "one" in all fifty that
  // remain.
  for (int i = 1; i <= 50; ++i) run_ok(s, "file.versions", Json{{"save", "v" + std::to_string(i)}});
  const Json list = run_ok(s, "file.recover", Json::object());
  ASSERT_EQ(list.size(), 50u);
  EXPECT_EQ(list[0]["label"], "v1");
  EXPECT_EQ(list[0]["index"], 0);
  EXPECT_EQ(list[49]["label"], "v50");
  // Twenty characters is the length of a UTC time to the second, as in "2020-01-01T00:00:00Z".
  EXPECT_EQ(list[49]["date"].get<std::string>().size(), 20u);

  // Ignored index forms change nothing.
  EXPECT_EQ(run_ok(s, "file.versions", Json{{"restore", -1}}).size(), 50u);
  EXPECT_EQ(run_ok(s, "file.versions", Json{{"restore", "0"}}).size(), 50u);
  run_ok(s, "text.insert", Json{{"text", " two"}});
  EXPECT_EQ(first_text(s), "one two");
  // The fraction is cut off, so 49.7 means index 49, "v50", which was saved before " two" was
  // typed. Rounding up would give 50, which is out of range.
  run_ok(s, "file.versions", Json{{"restore", 49.7}});
  EXPECT_EQ(first_text(s), "one");
  // A restore counts as a change to the document, so it must be marked as unsaved, and it can be
  // undone like an edit.
  EXPECT_TRUE(s.dirty);
  run_ok(s, "edit.undo", Json::object());
  EXPECT_EQ(first_text(s), "one two");
  EXPECT_EQ(run_error(s, "file.versions", Json{{"restore", 50}}), "bad parameters: no such version");
}

TEST(FileExtras, AutosaveShareAndTemplates) {
  Session s = blank();
  // Without "value" the command flips the setting. The first reply is false, so autosave starts
  // switched on in a new session; the second call flips it back, and an explicit value sets it
  // whatever it was.
  EXPECT_EQ(run_ok(s, "file.autosave", Json::object()), (Json{{"value", false}}));
  EXPECT_EQ(run_ok(s, "file.autosave", Json::object()), (Json{{"value", true}}));
  EXPECT_EQ(run_ok(s, "file.autosave", Json{{"value", true}}), (Json{{"value", true}}));

  EXPECT_EQ(run_ok(s, "file.share", Json::object()),
            (Json{{"hint", "Save or export a copy (PDF, Word document) to share it."}}));
  // Sharing is handed to the interface: the command queues a request to open the "saveAs" view in
  // addition to returning its hint.
  ASSERT_FALSE(s.ui_requests.empty());
  EXPECT_EQ(s.ui_requests.back(), (Json{{"open", "saveAs"}}));

  // A missing path and a path of the wrong type give the same message, so callers need not tell
  // them apart.
  EXPECT_EQ(run_error(s, "file.saveTemplate", Json::object()), "bad parameters: `path` (string) is required");
  EXPECT_EQ(run_error(s, "file.newFromTemplate", Json{{"path", 3}}),
            "bad parameters: `path` (string) is required");
}

// ---- Checks ----

TEST(Compatibility, WatermarkThenOpaqueObjectsOfTheBody) {
  Session s = blank();
  // A blank document gives the baseline: an empty list, not a missing key.
  EXPECT_EQ(run_ok(s, "file.compatibility", Json::object()), (Json{{"issues", Json::array()}}));
  s.doc.settings.watermark = doc::Watermark{};
  doc::Paragraph& p = *s.doc.body.make_mut(0).para();
  // Two opaque objects go in but the expected list names the problem once, after the watermark.
  // The messages describe kinds of loss and not single objects.
  ASSERT_TRUE(p.insert_object(0, doc::InlineObject(doc::InlineObject::Opaque{}), {}));
  ASSERT_TRUE(p.insert_object(0, doc::InlineObject(doc::InlineObject::Opaque{}), {}));
  const Json reply = run_ok(s, "file.compatibility", Json::object());
  EXPECT_EQ(reply, (Json{{"issues",
                          Json::array({"Watermarks are kept in Scrivano documents but not yet written to .docx.",
                                       "Some embedded objects from the original file are shown as text only."})}}));
}

TEST(Accessibility, RulesInOrderWithPlacesAndFixes) {
  // Paragraph positions matter, since they come back as "where". The headings are at 0, 1, 2 and
  // 6, the objects at 3, a linked phrase at 4 and the same phrase without a link at 5, which must
  // give no issue.
  doc::Document d = doc::Document::from_text("One\nTwo\nFour\npic chart\nPlease Click Here now\nclick here\nThree");
  d.body.make_mut(0).para()->props.style = "Heading1";
  d.body.make_mut(1).para()->props.style = "Heading2";
  d.body.make_mut(2).para()->props.style = "Heading4";
  d.body.make_mut(6).para()->props.style = "Heading3";  // one level below Heading 4: fine
  doc::Paragraph& objects = *d.body.make_mut(3).para();
  doc::InlineObject::Image picture;
  // Alternative text made of spaces only counts as missing.
  picture.alt = "  ";
  // Each object goes in at offset 0 and pushes the earlier ones to the right. The final order is
  // the cat picture, the graphic and the blank-alt picture, which is why the chart issue is
  // expected before the picture issue.
  ASSERT_TRUE(objects.insert_object(0, doc::InlineObject(picture), {}));
  ASSERT_TRUE(objects.insert_object(0, doc::InlineObject(doc::InlineObject::Graphic{}), {}));
  picture.alt = "A cat";
  ASSERT_TRUE(objects.insert_object(0, doc::InlineObject(picture), {}));
  doc::Paragraph& linked = *d.body.make_mut(4).para();
  // The linked ranges are "Pleas" (0 to 5) and " Here" (12 to 17), so neither holds the whole
  // phrase. One tip is still expected for the paragraph: it has a link and contains "click here"
  // in some mix of cases, and two links do not make two tips.
  for (std::size_t from : {0u, 12u}) {
    ASSERT_TRUE(linked.format_range(from, from + 5, [](doc::CharProps& c) { c.link = "https://example.com/"; }));
  }
  doc::Table headed = doc::Table::create(2, 2, 200);
  headed.rows[0].props.header = true;  // a repeating header row: fine
  // The seven paragraphs fill positions 0 to 6, so the table with a header row is block 7 and the
  // one without is block 8, the position named in the expected warning.
  d.body.push_back(doc::share_block(std::move(headed)));
  d.body.push_back(doc::share_block(doc::Table::create(2, 2, 200)));
  d.body.push_back(doc::share_block(doc::Paragraph::from_text("end", {})));
  Session s(std::move(d), program_services());

  const Json reply = run_ok(s, "file.accessibility", Json::object());
  EXPECT_EQ(reply["ok"], false);
  // Issues follow the order of the body, and the one about the whole document comes last with no
  // "where". "fix" is present only where a command can help, and the exact comparison would also
  // catch an extra key.
  const Json expected = Json::array({
      Json{{"kind", "warning"}, {"issue", "Heading level skipped (Heading 4 after Heading 2)"}, {"where", {2}}},
      Json{{"kind", "error"}, {"issue", "Chart or diagram has no alternative text"}, {"where", {3}}},
      Json{{"kind", "error"},
           {"issue", "Missing alternative text"},
           {"where", {3}},
           {"fix", "Select the picture and run picture.altText"}},
      Json{{"kind", "tip"}, {"issue", "Link text \"click here\" isn't descriptive"}, {"where", {4}}},
      Json{{"kind", "warning"}, {"issue", "Table has no header row"}, {"where", {8}},
           {"fix", "table.repeatHeader on the first row"}},
      Json{{"kind", "tip"}, {"issue", "Document has no title"}, {"fix", "file.properties {title}"}}});
  EXPECT_EQ(reply["issues"], expected) << reply["issues"].dump(1);

  // A title is all that a blank document needs to pass, so this shows that "ok" turns true when
  // the issue list is empty.
  Session titled = blank();
  titled.doc.core.title = "T";
  EXPECT_EQ(run_ok(titled, "file.accessibility", Json::object()), (Json{{"issues", Json::array()}, {"ok", true}}));
}

// ---- Inspection ----

doc::Blocks one_line(std::string_view text) {
  doc::Blocks blocks;
  blocks.push_back(doc::share_block(doc::Paragraph::from_text(text, {})));
  return blocks;
}

// Three sections, each with its own header and footer.
doc::Document three_sections() {
  doc::Document d = doc::Document::from_text("one\ntwo\nthree");
  // Adds a header part and a footer part and stores their ids in the section's default slots. A
  // section refers to its parts by id only, so tests can check the slots and the parts separately.
  auto link = [&](doc::SectionProps& section, int n) {
    section.headers.default_ = *d.add_part(doc::PartKind::Header, one_line("header " + std::to_string(n)));
    section.footers.default_ = *d.add_part(doc::PartKind::Footer, one_line("footer " + std::to_string(n)));
  };
  // The first two paragraphs carry the properties of the sections they close, while the last
  // section's are kept on the document. Three sections with two parts each give the six that the
  // inspection tests count.
  for (std::size_t i : {0u, 1u}) {
    doc::Paragraph& p = *d.body.make_mut(i).para();
    p.section = doc::SectionProps{};
    link(*p.section, static_cast<int>(i));
  }
  link(d.lastSection, 2);
  return d;
}

TEST(Inspection, ReportsBeforeRemovingAndRemovesEachKind) {
  doc::Document d = doc::Document::from_text("ab hidden cd\nx deleted y\nplain");
  doc::Paragraph& first = *d.body.make_mut(0).para();
  // Hides "a" and "hidden " (3 up to 10, with its trailing space), so removing hidden text from
  // "ab hidden cd" leaves "b cd".
  ASSERT_TRUE(first.format_range(0, 1, [](doc::CharProps& c) { c.hidden = true; }));
  ASSERT_TRUE(first.format_range(3, 10, [](doc::CharProps& c) { c.hidden = true; }));
  doc::Paragraph& second = *d.body.make_mut(1).para();
  // Both deleted ranges carry revision number 1, and no matching record is added to the document's
  // revision list. The report still expects one revision, not two and not zero.
  ASSERT_TRUE(second.format_range(0, 1, [](doc::CharProps& c) { c.del = 1; }));
  ASSERT_TRUE(second.format_range(2, 9, [](doc::CharProps& c) { c.del = 1; }));
  d.core.title = "Kept";
  d.core.creator = "Ann";
  d.core.lastModifiedBy = "Bob";
  Session s(std::move(d), program_services());

  const Json only = run_ok(s, "file.inspect", Json::object());
  EXPECT_EQ(only, (Json{{"found",
                         {{"comments", 0}, {"revisions", 1}, {"properties", true}, {"hiddenText", true}, {"headers", 0}}},
                        {"removed", Json::array()}}));
  // An unknown name is echoed back in "removed", while the number 3 is dropped because it is not a
  // string.
  const Json removed = run_ok(s, "file.inspect", Json{{"remove", Json::array({"hidden", "properties", "bogus", 3})}});
  // "found" describes the document before the removal, so hidden text is still reported here and
  // is gone only from the next inspection.
  EXPECT_EQ(removed["found"]["hiddenText"], true);
  EXPECT_EQ(removed["removed"], Json::array({"hidden", "properties", "bogus"}));
  EXPECT_EQ(first_text(s), "b cd");
  // Removing properties clears personal fields such as the creator and leaves the title alone.
  EXPECT_EQ(s.doc.core.title, "Kept");
  EXPECT_TRUE(s.doc.core.creator.empty());
  const Json after = run_ok(s, "file.inspect", Json::object())["found"];
  EXPECT_EQ(after["properties"], false);
  EXPECT_EQ(after["hiddenText"], false);
  // The report-only inspection is an undo step too; one more takes the removals back.
  run_ok(s, "edit.undo", Json::object());
  run_ok(s, "edit.undo", Json::object());
  EXPECT_EQ(first_text(s), "ab hidden cd");
}

TEST(Inspection, HeadersLeaveNoSectionLinkedAndNoPartBehind) {
  Session s(three_sections(), program_services());
  const std::size_t undo = s.history.undo_stack.size();
  const Json reply = run_ok(s, "file.inspect", Json{{"remove", Json::array({"headers"})}});
  // Three sections, each with one header and one footer.
  EXPECT_EQ(reply["found"]["headers"], 6);
  EXPECT_EQ(run_ok(s, "file.inspect", Json::object())["found"]["headers"], 0);
  // A default HeaderSet names no part, so comparing with it checks all slots of a section at once.
  // The section breaks themselves have to survive.
  const doc::HeaderSet none;
  for (std::size_t i : {0u, 1u}) {
    const doc::Paragraph* p = s.doc.para_at(doc::StoryRef::body(), doc::Path{static_cast<std::uint32_t>(i)});
    ASSERT_TRUE(p != nullptr && p->section);
    EXPECT_EQ(p->section->headers, none);
    EXPECT_EQ(p->section->footers, none);
  }
  EXPECT_EQ(s.doc.lastSection.footers, none);
  // Clearing the slots is not enough: the parts they named must leave the document too, or the
  // header text would still be stored in it.
  EXPECT_TRUE(s.doc.parts.empty());
  // The inspection, its two nested removals, and the report-only inspection after it.
  EXPECT_EQ(s.history.undo_stack.size(), undo + 4);
  for (int i = 0; i < 4; ++i) run_ok(s, "edit.undo", Json::object());
  EXPECT_EQ(run_ok(s, "file.inspect", Json::object())["found"]["headers"], 6);
}

TEST(Inspection, AFailingNestedRemovalRollsEverythingBack) {
  Session s(three_sections(), program_services());
  // The request below names the properties as well as the headers, so a creator that is still
  // "Ann" afterwards shows that a refused nested command leaves no half-done removal.
  s.doc.core.creator = "Ann";
  // Under read-only protection the inspection itself runs, but its nested removal is refused.
  s.doc.settings.protection = "readOnly";
  EXPECT_EQ(run_error(s, "file.inspect", Json{{"remove", Json::array({"properties", "headers"})}}),
            "not available: insert.removeHeader: the document is protected (read only)");
  EXPECT_EQ(s.doc.core.creator, "Ann");
  EXPECT_EQ(s.doc.parts.size(), 6u);
}

// ---- Compare ----

using commands::review::DiffMark;

std::vector<std::string> words(std::initializer_list<const char*> list) { return {list.begin(), list.end()}; }

TEST(LcsDiff, ScriptsWithTiesToRemovalAndCaps) {
  constexpr DiffMark C = DiffMark::Common;
  constexpr DiffMark R = DiffMark::Removed;
  constexpr DiffMark A = DiffMark::Added;
  struct Case {
    std::vector<std::string> first;
    std::vector<std::string> second;
    std::vector<DiffMark> script;
  };
  // Each script walks both lists at once: Common uses up a token of each, Removed one of the
  // first, Added one of the second. For {x, y} against {y, x} the longest common part is one
  // token, either x or y; preferring the removal drops x, keeps y and adds x. With nothing in
  // common, all removals come before the additions.
  const std::vector<Case> cases = {
      {{}, {}, {}},
      {words({"a"}), {}, {R}},
      {{}, words({"a", "b"}), {A, A}},
      {words({"a", "b", "c"}), words({"a", "b", "c"}), {C, C, C}},
      {words({"the ", "cat ", "sat"}), words({"the ", "cap ", "sat"}), {C, R, A, C}},
      {words({"A", "B"}), words({"C", "D"}), {R, R, A, A}},
      // Two equally long ways: the removal comes first.
      {words({"x", "y"}), words({"y", "x"}), {R, C, A}},
      // Same length and bytes, nothing less: "ab" is not "a".
      {words({"ab"}), words({"a"}), {R, A}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(commands::review::lcs_diff(c.first, c.second), c.script);
  }
  // Only the first 4,000 tokens of each list take part.
  std::vector<std::string> many(4005, "w");
  const std::vector<std::string> one = words({"w"});
  const std::vector<DiffMark> capped = commands::review::lcs_diff(many, one);
  ASSERT_EQ(capped.size(), 4000u);
  EXPECT_EQ(capped.front(), C);
  EXPECT_EQ(std::count(capped.begin(), capped.end(), R), 3999);
  EXPECT_EQ(commands::review::lcs_diff(one, many).size(), 4000u);
}

TEST(SplitWords, OnlyTheSpaceSeparates) {
  // A token keeps the space that ends it, so "to be  or" gives "to ", "be ", " " and "or", where
  // the second space in a row stands alone. Joining the tokens gives the input back. Tabs and
  // no-break spaces stay inside a word.
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
      {"", {}},
      {"to be  or", {"to ", "be ", " ", "or"}},
      {"a\tb\u00A0c, d ", {"a\tb\u00A0c, ", "d "}},
      {"   ", {" ", " ", " "}},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(commands::review::split_words(text), expected) << text;
}

// Each run of a body paragraph as "text", "-text" (deleted) or "+text" (inserted).
std::vector<std::string> marked_runs(const Session& s, std::uint32_t block) {
  std::vector<std::string> out;
  const doc::Paragraph* p = s.doc.para_at(doc::StoryRef::body(), doc::Path{block});
  if (p == nullptr) return {"<no paragraph>"};
  // Runs store only their length, so `at` adds up the lengths to find where each one starts in the
  // paragraph's text.
  std::size_t at = 0;
  for (const doc::Run& run : p->runs) {
    std::string piece = p->text.substr(at, run.len);
    at += run.len;
    // A run with both marks reads "+-text", since the insertion sign is put in front last.
    if (run.props.del) piece = "-" + piece;
    if (run.props.ins) piece = "+" + piece;
    out.push_back(std::move(piece));
  }
  return out;
}

TEST(Compare, WordsOfAChangedParagraphAreMarkedByCompare) {
  Session s(doc::Document::from_text("the cat sat"), program_services());
  s.doc.core.title = "x";
  // `text` wins when both are given: the path names no existing file, and the command succeeds all
  // the same.
  EXPECT_EQ(run_ok(s, "review.compare", Json{{"text", "the cap sat"}, {"path", "/nonexistent.docx"}}),
            (Json{{"changes", 2}}));
  EXPECT_EQ(marked_runs(s, 0), (std::vector<std::string>{"the ", "-cat ", "+cap ", "sat"}));
  ASSERT_EQ(s.doc.revisions.size(), 2u);
  // The insertion record comes before the deletion record although the deleted word stands first
  // in the text. Run marks are indexes into this list, so the deleted "cat " carries 1 and the
  // inserted "cap " carries 0.
  EXPECT_EQ(s.doc.revisions[0].kind, doc::RevisionKind::Insert);
  EXPECT_EQ(s.doc.revisions[1].kind, doc::RevisionKind::Delete);
  EXPECT_EQ(s.doc.revisions[0].author, "Compare");
  const doc::Paragraph* p = s.doc.para_at(doc::StoryRef::body(), doc::Path{0});
  EXPECT_EQ(p->runs[1].props.del, std::optional<std::uint32_t>(1));
  EXPECT_EQ(p->runs[2].props.ins, std::optional<std::uint32_t>(0));
  // One undo step brings the current version back.
  run_ok(s, "edit.undo", Json::object());
  EXPECT_EQ(first_text(s), "the cat sat");
  EXPECT_TRUE(s.doc.revisions.empty());
}

TEST(Compare, PairsOnlyTheLastRemovalWithTheFirstAddition) {
  Session s(doc::Document::from_text("A\nB"), program_services());
  // No paragraph matches, so the script is remove A, remove B, add C, add D. The neighbours B and
  // C are merged word by word into one paragraph; A stays whole as deleted and D comes whole as
  // inserted. That makes three paragraphs and four changes.
  EXPECT_EQ(run_ok(s, "review.compare", Json{{"text", "C\nD"}}), (Json{{"changes", 4}}));
  EXPECT_EQ(marked_runs(s, 0), (std::vector<std::string>{"-A"}));
  EXPECT_EQ(marked_runs(s, 1), (std::vector<std::string>{"-B", "+C"}));
  EXPECT_EQ(marked_runs(s, 2), (std::vector<std::string>{"+D"}));
  EXPECT_EQ(s.doc.body.size(), 3u);

  // Equal versions leave the body untouched and count no changes, yet the two revision records are
  // still added. The length of the revision list therefore says nothing about whether differences
  // were found.
  Session same(doc::Document::from_text("one\ntwo"), program_services());
  const doc::Blocks before = same.doc.body;
  EXPECT_EQ(run_ok(same, "review.combine", Json{{"text", "one\ntwo"}}), (Json{{"changes", 0}}));
  EXPECT_EQ(same.doc.body, before);
  EXPECT_EQ(same.doc.revisions.size(), 2u);
}

TEST(Compare, TablesAndParagraphsWithObjectsSurvive) {
  doc::Document d = doc::Document::from_text("intro\npic here\nend");
  d.body.insert(d.body.begin() + 1, doc::share_block(doc::Table::create(1, 2, 100)));
  doc::Paragraph& pic = *d.body.make_mut(2).para();
  doc::InlineObject::Image image;
  image.alt = "cat";
  ASSERT_TRUE(pic.insert_object(0, doc::InlineObject(image), {}));
  Session s(std::move(d), program_services());
  // Taken as a copy before the compare, so that the table can be checked for equality afterwards.
  // A revised version given as plain text cannot express tables, and the current table stays where
  // it is with no mark.
  const doc::Block table = *s.doc.body[1];
  // "pic here" and "no picture" would be merged word by word if they were plain text. The picture
  // prevents that, so the old paragraph stays as block 2 and the new one follows as block 3.
  EXPECT_EQ(run_ok(s, "review.compare", Json{{"text", "intro\nno picture\nend"}}), (Json{{"changes", 2}}));
  ASSERT_EQ(s.doc.body.size(), 5u);
  EXPECT_EQ(*s.doc.body[1], table);
  // The picture paragraph comes whole and deleted, the revised one whole and inserted.
  const doc::Paragraph* old = s.doc.para_at(doc::StoryRef::body(), doc::Path{2});
  ASSERT_EQ(old->objects.size(), 1u);
  for (const doc::Run& run : old->runs) EXPECT_TRUE(run.props.del);
  EXPECT_EQ(marked_runs(s, 3), (std::vector<std::string>{"+no picture"}));
  EXPECT_EQ(marked_runs(s, 4), (std::vector<std::string>{"end"}));
}

TEST(Compare, MergedWordsDropTheCurrentRunsMarksAndKeepItsSectionBreak) {
  doc::Document d = doc::Document::from_text("old words\nlast");
  doc::Paragraph& first = *d.body.make_mut(0).para();
  // Marks only "old", without its space, as deleted under record 0 and bold. The merged run
  // expected below is "old " with the space, in bold, so a word goes by the formatting at its
  // start.
  ASSERT_TRUE(first.format_range(0, 3, [](doc::CharProps& c) {
    c.del = 0;
    c.bold = true;
  }));
  first.section = doc::SectionProps{};
  d.revisions.push_back(doc::Revision{doc::RevisionKind::Delete, "Ann", "2020-01-01T00:00:00Z"});
  Session s(std::move(d), program_services());
  EXPECT_EQ(run_ok(s, "review.compare", Json{{"text", "new words\nlast"}}), (Json{{"changes", 2}}));
  const doc::Paragraph* p = s.doc.para_at(doc::StoryRef::body(), doc::Path{0});
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(p->section);
  EXPECT_EQ(marked_runs(s, 0), (std::vector<std::string>{"-old ", "+new ", "words"}));
  // The unchanged word is not deleted; marks name the compare's own records.
  EXPECT_FALSE(p->runs.back().props.del);
  // Record 0 is the earlier one by "Ann". Compare appends its insertion as 1 and its deletion as
  // 2, so the old mark is replaced by 2 and does not keep pointing at 0.
  EXPECT_EQ(p->runs[0].props.del, std::optional<std::uint32_t>(2));
  EXPECT_EQ(p->runs[1].props.ins, std::optional<std::uint32_t>(1));
  EXPECT_EQ(p->runs[0].props.bold, std::optional<bool>(true));
}

// Body blocks in order, with any table reduced to "<table>"; tests that care about the cells use
// block_texts.
std::vector<std::string> body_texts(const Session& s) {
  std::vector<std::string> out;
  for (std::uint32_t i = 0; i < s.doc.body.size(); ++i) {
    const doc::Paragraph* p = s.doc.para_at(doc::StoryRef::body(), doc::Path{i});
    out.push_back(p == nullptr ? std::string("<table>") : p->plain_text());
  }
  return out;
}

TEST(Compare, AcceptingOrRejectingEverythingGivesEitherVersion) {
  doc::Document d = doc::Document::from_text("keep\nthe cat sat\ngone\nend");
  // The table goes between "the cat sat" and "gone". Both paragraphs are removed in the revised
  // text, but only "gone", the last removal, is paired with "the cap sat", so the new words appear
  // after the table.
  d.body.insert(d.body.begin() + 2, doc::share_block(doc::Table::create(1, 1, 100)));
  // An earlier tracked deletion of the current text.
  ASSERT_TRUE(d.body.make_mut(1).para()->format_range(0, 3, [](doc::CharProps& c) { c.del = 0; }));
  d.revisions.push_back(doc::Revision{doc::RevisionKind::Delete, "Ann", "2020-01-01T00:00:00Z"});
  const std::string revised = "keep\nthe cap sat\nend\nadded";
  Session accepted(d, program_services());
  run_ok(accepted, "review.compare", Json{{"text", revised}});
  // The copy must be made after the compare and before accepting, because acceptAll removes the
  // marks that rejectAll needs.
  Session rejected(accepted.doc, program_services());
  run_ok(accepted, "review.acceptAll", Json::object());
  // The paragraph before the table is deleted as a whole and leaves an empty one behind. Rejecting
  // does the same for "added" at the end of the body. Rejecting also gives "the cat sat" in full,
  // although its first word had been marked deleted before the compare.
  EXPECT_EQ(body_texts(accepted),
            (std::vector<std::string>{"keep", "", "<table>", "the cap sat", "end", "added"}));
  run_ok(rejected, "review.rejectAll", Json::object());
  EXPECT_EQ(body_texts(rejected),
            (std::vector<std::string>{"keep", "the cat sat", "<table>", "gone", "end", ""}));
}

TEST(Compare, RevisedNotesGetPartsOfTheirOwnAndCommentAnchorsGo) {
  doc::Document revised = doc::Document::from_text("x");
  // The revised version needs a note, a comment anchor and a section break, which plain text
  // cannot carry, so it goes through a saved file.
  const std::uint32_t note = *revised.add_part(doc::PartKind::Footnote, one_line("the note"));
  doc::Paragraph extra = doc::Paragraph::from_text("added", {});
  ASSERT_TRUE(extra.insert_object(5, doc::InlineObject(doc::InlineObject::NoteRef{doc::NoteKind::Footnote, note, ""}), {}));
  ASSERT_TRUE(extra.insert_object(0, doc::InlineObject(doc::InlineObject::CommentStart{}), {}));
  extra.section = doc::SectionProps{};
  revised.body.push_back(doc::share_block(std::move(extra)));
  // The process id in the name keeps test processes that run at the same time from overwriting
  // each other's file.
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("tools_compare_" + std::to_string(getpid()) + ".json");
  {
    Session writer(std::move(revised), program_services());
    ASSERT_EQ(run_error(writer, "file.saveAs", Json{{"path", path.string()}}), "<ok>");
  }
  doc::Document current = doc::Document::from_text("x");
  // A part of the current document under the revised note's id must not be named.
  const std::uint32_t own = *current.add_part(doc::PartKind::Footnote, one_line("mine"));
  Session s(std::move(current), program_services());
  const Json reply = run_ok(s, "review.compare", Json{{"path", path.string()}});
  std::filesystem::remove(path);
  // The paragraph is new as a whole and counts as one change, whatever objects it contains.
  EXPECT_EQ(reply, (Json{{"changes", 1}}));
  const doc::Paragraph* p = s.doc.para_at(doc::StoryRef::body(), doc::Path{1});
  ASSERT_NE(p, nullptr);
  // The section break stays behind, as does the comment start: of the two objects only the note
  // reference remains, since its text can be brought along.
  EXPECT_FALSE(p->section);
  ASSERT_EQ(p->objects.size(), 1u);
  const auto* ref = p->objects[0].get_if<doc::InlineObject::NoteRef>();
  ASSERT_NE(ref, nullptr);
  EXPECT_NE(ref->id, own);
  // The reference must lead to a part that exists in the current document and holds the revised
  // note's text. A copied id alone would show "mine" instead.
  const doc::Blocks* blocks = s.doc.story_blocks(doc::StoryRef::of_part(ref->id));
  ASSERT_NE(blocks, nullptr);
  EXPECT_EQ(s.doc.para_at(doc::StoryRef::of_part(ref->id), doc::Path{0})->plain_text(), "the note");
  for (const doc::Run& run : p->runs) EXPECT_TRUE(run.props.ins);
}

// A document of the paragraphs and one table between the first and the rest, its cells'
// texts given row by row; a header part with `header` when it is not empty.
doc::Document with_table(const std::vector<std::string>& paragraphs, const std::vector<std::vector<std::string>>& cells,
                         const std::string& header = "") {
  // Both lists must have at least one entry, since the first paragraph and the first row are read
  // without a check. The table always ends up as body block 1, which the paths in the tests rely
  // on.
  doc::Document d = doc::Document::from_text(paragraphs.front());
  doc::Table t = doc::Table::create(cells.size(), cells.front().size(), 200);
  for (std::size_t r = 0; r < cells.size(); ++r) {
    // The table is created with the width of the first row; this adjusts a row given with more or
    // fewer cells, so that the loop below never writes past its end.
    t.rows[r].cells.resize(cells[r].size(), doc::Cell::create());
    for (std::size_t c = 0; c < cells[r].size(); ++c) {
      t.rows[r].cells[c].blocks = doc::Blocks{doc::share_block(doc::Paragraph::from_text(cells[r][c], {}))};
    }
  }
  d.body.push_back(doc::share_block(std::move(t)));
  for (std::size_t i = 1; i < paragraphs.size(); ++i) {
    d.body.push_back(doc::share_block(doc::Paragraph::from_text(paragraphs[i], {})));
  }
  if (!header.empty()) d.lastSection.headers.default_ = *d.add_part(doc::PartKind::Header, one_line(header));
  return d;
}

// The revised version written where compare reads it: a .json file of the test's own.
std::filesystem::path saved(doc::Document revised, const std::string& name) {
  // The caller removes the file after comparing. `name` tells the tests apart and the process id
  // tells test runs apart.
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / (name + "_" + std::to_string(getpid()) + ".json");
  Session writer(std::move(revised), program_services());
  // EXPECT and not ASSERT, because GoogleTest's ASSERT macros return without a value and cannot be
  // used in a function that returns one.
  EXPECT_EQ(run_error(writer, "file.saveAs", Json{{"path", path.string()}}), "<ok>");
  return path;
}

// Compare of a saved version walks the table's cells: the changed cell is listed, and
// accepting or rejecting everything gives either version's text.
TEST(Compare, AChangedCellIsMarkedInItsCell) {
  const doc::Document v1 = with_table({"Intro.", "Closing words."}, {{"Item", "Amount"}, {"Box", "10"}});
  const doc::Document v2 = with_table({"Intro.", "Closing text."}, {{"Item", "Amount"}, {"Box", "99"}});
  const std::filesystem::path path = saved(v2, "compare_cell");
  Session s(v1, program_services());
  // Two places differ, the cell "10" to "99" and the word "words." to "text.", and each counts as
  // a deletion and an insertion.
  EXPECT_EQ(run_ok(s, "review.compare", Json{{"path", path.string()}}), (Json{{"changes", 4}}));
  std::filesystem::remove(path);
  std::vector<std::string> listed;
  for (const Json& change : run_ok(s, "review.changes", Json::object())) {
    listed.push_back(change["kind"].get<std::string>() + " " + change["text"].get<std::string>() + " " +
                     base::to_compact(change["start"]["path"]));
  }
  // A path into a table reads block, row, cell, block in the cell: [1,1,1,0] is the first
  // paragraph of the second cell in the second row. Both halves of a replacement share the path,
  // with the deletion first.
  EXPECT_EQ(listed, (std::vector<std::string>{"delete 10 [1,1,1,0]", "insert 99 [1,1,1,0]", "delete words. [2]",
                                              "insert text. [2]"}));
  Session rejected(s.doc, program_services());
  run_ok(s, "review.acceptAll", Json::object());
  EXPECT_EQ(s.doc.story_text(doc::StoryRef::body()), v2.story_text(doc::StoryRef::body()));
  run_ok(rejected, "review.rejectAll", Json::object());
  EXPECT_EQ(rejected.doc.story_text(doc::StoryRef::body()), v1.story_text(doc::StoryRef::body()));
}

// Rows: the k-th removed and the k-th added row of a run of changes meet cell by cell, a row
// more comes whole; the header is compared too.
TEST(Compare, RowsMeetInOrderAndHeadersAreCompared) {
  const doc::Document v1 = with_table({"Intro.", "End."}, {{"Name", "Value"}, {"x", "10"}, {"y", "20"}}, "Old header");
  const doc::Document v2 =
      with_table({"Intro.", "End."}, {{"Name", "Value"}, {"x", "99"}, {"z", "30"}, {"w", "40"}}, "New header");
  const std::filesystem::path path = saved(v2, "compare_rows");
  Session s(v1, program_services());
  // Both sides of 10 to 99, y to z, 20 to 30 and the header's first word, and the row w.
  EXPECT_EQ(run_ok(s, "review.compare", Json{{"path", path.string()}}), (Json{{"changes", 9}}));
  std::filesystem::remove(path);
  const doc::Table* t = s.doc.body[1]->table();
  ASSERT_NE(t, nullptr);
  // The pairs share a row, so x, y with z, and the added w make three rows under the heading row.
  // Unpaired rows would give more than four.
  ASSERT_EQ(t->rows.size(), 4u);
  const doc::StoryRef header = doc::StoryRef::of_part(*s.doc.lastSection.headers.default_);
  // Story text includes deleted words until they are accepted. The header part is changed in
  // place, so the reference taken here is still valid after accepting.
  EXPECT_EQ(s.doc.story_text(header), "Old New header");
  run_ok(s, "review.acceptAll", Json::object());
  EXPECT_EQ(s.doc.story_text(doc::StoryRef::body()), v2.story_text(doc::StoryRef::body()));
  EXPECT_EQ(s.doc.story_text(header), "New header");
}

// A paragraph the same in both versions compares its notes, the k-th with the k-th.
TEST(Compare, NotesOfUnchangedParagraphsAreCompared) {
  const auto with_note = [](std::string_view note) {
    doc::Document d = doc::Document::from_text("Intro.");
    // Offset 6 below is the end of "Intro.", so both versions have the same text with a note at
    // the same place and only the note's words differ.
    const std::uint32_t id = *d.add_part(doc::PartKind::Footnote, one_line(note));
    EXPECT_TRUE(d.body.make_mut(0).para()->insert_object(
        6, doc::InlineObject(doc::InlineObject::NoteRef{doc::NoteKind::Footnote, id, ""}), {}));
    return d;
  };
  const std::filesystem::path path = saved(with_note("the new note"), "compare_notes");
  Session s(with_note("the old note"), program_services());
  // The body paragraphs match, so both changes, "old " out and "new " in, come from the note.
  EXPECT_EQ(run_ok(s, "review.compare", Json{{"path", path.string()}}), (Json{{"changes", 2}}));
  std::filesystem::remove(path);
  EXPECT_EQ(s.doc.parts.size(), 1u) << "the note is compared in place, not brought in again";
  const doc::StoryRef note = doc::StoryRef::of_part(s.doc.parts.begin()->first);
  EXPECT_EQ(s.doc.story_text(note), "the old new note");
  run_ok(s, "review.acceptAll", Json::object());
  EXPECT_EQ(s.doc.story_text(note), "the new note");
}

// "story kind text" of each entry of a change list.
std::vector<std::string> story_kind_texts(const Json& listed) {
  std::vector<std::string> out;
  for (const Json& change : listed) {
    out.push_back(change["story"].get<std::string>() + " " + change["kind"].get<std::string>() + " " +
                  change["text"].get<std::string>());
  }
  return out;
}

// A version with a footnote and an endnote on its first paragraph, a header, a footer and a
// table: the texts are the footnote's, the endnote's, the header's, the footer's and the two
// changing cells'.
doc::Document noted_version(const std::array<std::string, 6>& texts) {
  doc::Document d = with_table({"Notes here.", "End."}, {{"Item", texts[4]}, {"Box", texts[5]}});
  // Parts are added in the order footnote, endnote, header, footer. The expected listing follows
  // the part ids, so changing this order would change the order of the listed changes.
  const std::uint32_t footnote = *d.add_part(doc::PartKind::Footnote, one_line(texts[0]));
  const std::uint32_t endnote = *d.add_part(doc::PartKind::Endnote, one_line(texts[1]));
  doc::Paragraph& first = *d.body.make_mut(0).para();
  EXPECT_TRUE(first.insert_object(5, doc::InlineObject(doc::InlineObject::NoteRef{doc::NoteKind::Footnote, footnote, ""}), {}));
  // The end of the text is read after the footnote is in, so the endnote goes behind everything
  // already in the paragraph.
  EXPECT_TRUE(first.insert_object(first.text.size(),
                                  doc::InlineObject(doc::InlineObject::NoteRef{doc::NoteKind::Endnote, endnote, ""}), {}));
  d.lastSection.headers.default_ = *d.add_part(doc::PartKind::Header, one_line(texts[2]));
  d.lastSection.footers.default_ = *d.add_part(doc::PartKind::Footer, one_line(texts[3]));
  return d;
}

// Every change compare made is listed with its story, the body's first and then each part's
// in the order of their ids, and the next-change walk visits them all in that order.
TEST(Compare, ChangesOfEveryStoryAreListedAndWalked) {
  const std::filesystem::path path =
      saved(noted_version({"new note", "new endnote", "New header", "New footer", "one", "two"}), "compare_stories");
  Session s(noted_version({"old note", "old endnote", "Old header", "Old footer", "ten", "twenty"}), program_services());
  // Six texts differ by one word or number each, and each gives a deletion and an insertion.
  EXPECT_EQ(run_ok(s, "review.compare", Json{{"path", path.string()}}), (Json{{"changes", 12}}));
  std::filesystem::remove(path);
  const Json listed = run_ok(s, "review.changes", Json::object());
  const std::vector<std::string> entries = story_kind_texts(listed);
  EXPECT_EQ(entries, (std::vector<std::string>{"body delete ten", "body insert one", "body delete twenty",
                                               "body insert two", "footnote delete old ", "footnote insert new ",
                                               "endnote delete old ", "endnote insert new ", "header delete Old ",
                                               "header insert New ", "footer delete Old ", "footer insert New "}));
  // From the start of the body, the walk selects each entry in list order, then wraps.
  for (std::size_t k = 0; k <= listed.size(); ++k) {
    const Json reply = run_ok(s, "review.nextChange", Json::object());
    const Json& want = listed[k % listed.size()];
    EXPECT_EQ(reply["change"], want) << k;
    // The walk must also select the change exactly from its start to its end, across stories,
    // since accept and reject act on the selection.
    EXPECT_EQ(s.selection, (Selection{*json::from_value_pos(want["start"]), *json::from_value_pos(want["end"])})) << k;
  }
  // And back: before the first entry comes the last one, the footer's.
  s.selection = Selection::caret(s.doc.story_start(doc::StoryRef::body()));
  EXPECT_EQ(run_ok(s, "review.previousChange", Json::object())["change"], listed.back());
  // Accepting at the caret in the footnote takes that story's change there.
  const Json& in_note = listed[5];
  s.selection = Selection::caret(*json::from_value_pos(in_note["start"]));
  const Json accepted = run_ok(s, "review.accept", Json::object());
  ASSERT_EQ(accepted["accepted"].size(), 1u);
  EXPECT_EQ(accepted["accepted"][0]["story"], "footnote");
  EXPECT_EQ(run_ok(s, "review.changes", Json::object()).size(), listed.size() - 1);
}

// A header and a footer only one version has: compare lists them as inserted (brought into
// the section's slots) or deleted, its count is the listing's length, and accepting all gives
// the revised version's header and footer texts.
TEST(Compare, AHeaderAndFooterOnlyOneVersionHasAreChanges) {
  const auto framed = [](bool with) {
    doc::Document d = doc::Document::from_text("Same body.");
    if (with) {
      d.lastSection.headers.default_ = *d.add_part(doc::PartKind::Header, one_line("Only header"));
      d.lastSection.footers.default_ = *d.add_part(doc::PartKind::Footer, one_line("Only footer"));
    }
    return d;
  };
  // Runs both directions: first the revised version alone has the header and footer, so they are
  // insertions, then the current one alone, so they are deletions.
  for (const bool current_has : {false, true}) {
    const std::filesystem::path path = saved(framed(!current_has), "compare_header_once");
    Session s(framed(current_has), program_services());
    const Json reply = run_ok(s, "review.compare", Json{{"path", path.string()}});
    std::filesystem::remove(path);
    const Json listed = run_ok(s, "review.changes", Json::object());
    const std::vector<std::string> entries = story_kind_texts(listed);
    const std::string kind = current_has ? "delete" : "insert";
    EXPECT_EQ(entries, (std::vector<std::string>{"header " + kind + " Only header", "footer " + kind + " Only footer"}));
    EXPECT_EQ(reply, (Json{{"changes", listed.size()}}));
    run_ok(s, "review.acceptAll", Json::object());
    const doc::SectionProps& last = s.doc.lastSection;
    // Accepting a deletion empties the header and footer but keeps their slots filled, so the
    // expected text is empty and the ids can still be read.
    ASSERT_TRUE(last.headers.default_ && last.footers.default_);
    EXPECT_EQ(s.doc.story_text(doc::StoryRef::of_part(*last.headers.default_)), current_has ? "" : "Only header");
    EXPECT_EQ(s.doc.story_text(doc::StoryRef::of_part(*last.footers.default_)), current_has ? "" : "Only footer");
  }
}

// The body of a current version, paragraph by paragraph ("<table>" for a table).
std::vector<std::string> block_texts(const Session& s) {
  std::vector<std::string> out;
  for (const doc::BlockPtr& block : s.doc.body) {
    // Tables are shown with their contents, so a test can see which rows are left: one row of "a"
    // and "b" reads "<table a\tb>". The final line break is dropped to keep that form short.
    std::string text;
    doc::write_block_text(*block, text, 0);
    if (text.ends_with('\n')) text.pop_back();
    out.push_back(block->is_table() ? "<table " + text + ">" : block->para()->plain_text());
  }
  return out;
}

// A table the revised version lacks is deleted rows: one change each, accepting takes the
// table out, rejecting keeps it whole and unmarked; one row goes or stays at the caret. A
// table only the revised version has is inserted rows, which rejecting takes out.
TEST(Compare, ATableOneVersionLacksIsDeletedOrInsertedRows) {
  const doc::Document with = with_table({"Intro.", "End."}, {{"a", "b"}, {"c", "d"}});
  const doc::Document without = doc::Document::from_text("Intro.\nEnd.");
  const std::filesystem::path lacking = saved(without, "compare_no_table");
  Session s(with, program_services());
  // Counts rows and not cells: the table has four cells but gives two changes. In the listing the
  // cells of a row are joined by line breaks.
  EXPECT_EQ(run_ok(s, "review.compare", Json{{"path", lacking.string()}}), (Json{{"changes", 2}}));
  std::filesystem::remove(lacking);
  const Json listed = run_ok(s, "review.changes", Json::object());
  ASSERT_EQ(listed.size(), 2u) << base::to_compact(listed);
  for (const Json& row : listed) EXPECT_EQ(row["kind"], "delete");
  EXPECT_EQ(listed[0]["text"], "a\nb");
  EXPECT_EQ(listed[1]["text"], "c\nd");
  // A copy with all marks in place. The sessions below each start from it, because every accept or
  // reject uses up marks.
  const doc::Document compared = s.doc;

  run_ok(s, "review.acceptAll", Json::object());
  EXPECT_EQ(block_texts(s), (std::vector<std::string>{"Intro.", "End."}));
  Session rejected(compared, program_services());
  run_ok(rejected, "review.rejectAll", Json::object());
  EXPECT_EQ(block_texts(rejected), block_texts(Session(with, program_services())));
  // Equal text is not enough; the row's own deletion mark has to be gone as well.
  EXPECT_FALSE(rejected.doc.body[1]->table()->rows[0].props.del);

  // At the caret: accepting in the second row's last cell takes that row only; rejecting in
  // the first row keeps it, its text unmarked.
  Session one(compared, program_services());
  // Path {1, 1, 1, 0} with offset 1 is the end of "d", in the last cell. A caret anywhere in the
  // row stands for the whole row's change, so accepting here removes row 1 and leaves row 0
  // marked.
  one.selection = Selection::caret(doc::Pos{doc::StoryRef::body(), doc::Path{1, 1, 1, 0}, 1});
  const Json accepted = run_ok(one, "review.accept", Json::object());
  EXPECT_EQ(accepted["accepted"], Json::array({listed[1]}));
  ASSERT_EQ(one.doc.body[1]->table()->rows.size(), 1u);
  one.selection = Selection::caret(doc::Pos{doc::StoryRef::body(), doc::Path{1, 0, 0, 0}, 0});
  run_ok(one, "review.reject", Json::object());
  EXPECT_EQ(block_texts(one), (std::vector<std::string>{"Intro.", "<table a\tb>", "End."}));
  EXPECT_TRUE(run_ok(one, "review.changes", Json::object()).empty());
  // Selecting the change and accepting it takes the row, and the table with its last row.
  Session selected(compared, program_services());
  // Two steps forward select the second row's change. After it is accepted, one row is left, and
  // accepting that from its second cell must remove the table too, not leave one without rows.
  run_ok(selected, "review.nextChange", Json::object());
  run_ok(selected, "review.nextChange", Json::object());
  run_ok(selected, "review.accept", Json::object());
  selected.selection = Selection::caret(doc::Pos{doc::StoryRef::body(), doc::Path{1, 0, 1, 0}, 0});
  run_ok(selected, "review.accept", Json::object());
  EXPECT_EQ(block_texts(selected), (std::vector<std::string>{"Intro.", "End."}));

  // The other direction: the table exists only in the revised version, so its two rows come in as
  // insertions and accept and reject swap their outcomes.
  const std::filesystem::path having = saved(with, "compare_new_table");
  Session added(without, program_services());
  EXPECT_EQ(run_ok(added, "review.compare", Json{{"path", having.string()}}), (Json{{"changes", 2}}));
  std::filesystem::remove(having);
  // Copied before rejectAll, which takes the inserted rows out of the first session.
  Session kept(added.doc, program_services());
  run_ok(added, "review.rejectAll", Json::object());
  EXPECT_EQ(block_texts(added), (std::vector<std::string>{"Intro.", "End."}));
  run_ok(kept, "review.acceptAll", Json::object());
  EXPECT_EQ(block_texts(kept), block_texts(Session(with, program_services())));
  // An accepted row must lose its insertion mark, or it would still be listed as an open change.
  EXPECT_FALSE(kept.doc.body[1]->table()->rows[1].props.ins);
}

TEST(Compare, NeedsARevisedVersionAndReportsUnreadableFiles) {
  Session s = blank();
  // A `text` of the wrong type counts as not given, and with no `path` either there is nothing to
  // compare with.
  EXPECT_EQ(run_error(s, "review.compare", Json{{"text", 3}}),
            "bad parameters: `path` or `text` of the revised document is required");
  // Only failure is checked, not the wording, as the message depends on how the file could not be
  // read. The revision list must stay empty, so a failed compare adds no records.
  EXPECT_NE(run_error(s, "review.compare", Json{{"path", "/nonexistent/revised.docx"}}), "<ok>");
  EXPECT_TRUE(s.doc.revisions.empty());
}

}  // namespace
