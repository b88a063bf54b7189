// The availability tests of the command tables, run through Session::execute: a refusal
// names the command and the reason; a command that passes reaches its handler.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "doc/document.h"
#include "doc/inline_object.h"
#include "engine/session.h"
#include "object_doc_util.h"
#include "session_run_util.h"
#include "program_services.h"

namespace {

using doc::InlineObject;
using engine::session::Selection;
using engine::session::Session;
using session_run_test::run_error;
using namespace object_doc_test;
// The test picture, not the picture module's namespace.
using object_doc_test::picture;

// A reason is the last part of the refusal text, after the command's id. It is compared in full,
// so rewording a message in a command table fails the case that quotes it.
struct Case {
  const char* id;
  const char* reason;  // null: the test lets the command run
};

// Runs each command on a copy of the session and checks the refusal, or that the handler was
// reached (its reply or its own error, never a refusal).
void expect_cases(Session& s, std::initializer_list<Case> cases, const std::string& where) {
  // Each case gets its own session, so a command that runs and edits its document or moves its
  // selection can't change what the next case sees. Only the selection, the clipboard ring and the
  // added objects are carried over; an equation being edited or a merge list set on `s` is not.
  for (const Case& c : cases) {
    Session copy(s.doc, program_services());
    copy.selection = s.selection;
    copy.clipboard_ring = s.clipboard_ring;
    copy.added_objects = s.added_objects;
    // The parameters are an empty object, so a command that needs some can pass its availability
    // test and still answer with an error of its own.
    const std::string got = run_error(copy, c.id, base::Json::object());
    if (c.reason != nullptr) {
      // For edit.cut at a caret the whole text is "not available: edit.cut: nothing is selected".
      EXPECT_EQ(got, std::string("not available: ") + c.id + ": " + c.reason) << where;
    } else {
      // Only the prefix is ruled out, so success and an error such as a missing parameter both
      // count as having reached the handler.
      EXPECT_FALSE(got.starts_with("not available:")) << c.id << " " << where << ": " << got;
    }
  }
}

// Runs each command whose handler is written and checks that the availability test let it
// through (its reply or its own error, never a refusal).
void expect_reached(Session& s, std::initializer_list<const char*> ids, const std::string& where) {
  // This carries less than expect_cases: added objects stay behind too, so a command that depends
  // on them needs a case with a null reason there instead.
  for (const char* id : ids) {
    Session copy(s.doc, program_services());
    copy.selection = s.selection;
    copy.clipboard_ring = s.clipboard_ring;
    EXPECT_FALSE(run_error(copy, id, base::Json::object()).starts_with("not available:")) << id << " " << where;
  }
}

TEST(CommandAvailability, EditNeedsASelectionOrClipboardItems) {
  Session s(body_of({doc::Paragraph::from_text("abc", {})}), program_services());
  // Cutting needs a range, while the three item commands look at the ring and not at the
  // selection. Copying and the commands on the pane as a whole pass in this same state.
  expect_cases(s,
               {{"edit.cut", "nothing is selected"},
                {"edit.pasteClipboardItem", "the Clipboard pane is empty"},
                {"edit.pasteAllClipboard", "the Clipboard pane is empty"},
                {"edit.deleteClipboardItem", "the Clipboard pane is empty"}},
               "caret, empty ring");
  expect_reached(s, {"edit.copy", "edit.clearClipboard", "edit.clipboardItems", "edit.clipboardPane"},
                 "caret, empty ring");

  // The range covers "ab" and lifts the refusal of edit.cut; the ring item added next lifts the
  // other three. One session can therefore serve all four commands.
  s.selection = Selection{body_at({0}, 0), body_at({0}, 2)};
  s.clipboard_ring.push_back(engine::session::ClipboardItem{{}, "x", 1});
  expect_reached(s, {"edit.cut", "edit.pasteClipboardItem", "edit.pasteAllClipboard", "edit.deleteClipboardItem"},
                 "range, one item");
}

TEST(CommandAvailability, EquationAtTheCaretOrBeingEdited) {
  // "abc" + equation at 3..6 + "de".
  const doc::Document d = body_of({para_with("abcde", {{3, equation()}})});
  // Anchor and focus are kept as given, not sorted, so a backward selection such as 6 to 3 is
  // tried as well as 3 to 6.
  struct Where {
    std::uint64_t anchor, focus;
    bool found;
  };
  // The equation takes three offsets, so "abc" ends at 3, "de" starts at 6 and the paragraph ends
  // at 8. A caret counts when it touches either edge; a range counts when it spans exactly 3..6,
  // and 2..7 fails although it contains the equation.
  const Where places[] = {
      {0, 0, false}, {1, 1, false}, {2, 2, false},  // offsets below 3, nothing there
      {3, 3, true},                                 // directly before
      {6, 6, true},                                 // directly after
      {3, 6, true},  {6, 3, true},                  // the equation selected, either way
      {2, 7, false},                                // around it
      {7, 7, false}, {8, 8, false},
  };
  for (const Where& w : places) {
    Session s(d, program_services());
    s.selection = Selection{body_at({0}, w.anchor), body_at({0}, w.focus)};
    const std::string where = "selection " + std::to_string(w.anchor) + ".." + std::to_string(w.focus);
    if (w.found) {
      expect_reached(s, {"equation.get", "equation.set", "equation.display", "equation.edit"}, where);
    } else {
      const char* none = "no equation at the caret";
      expect_cases(s,
                   {{"equation.get", none}, {"equation.set", none}, {"equation.display", none},
                    {"equation.edit", none}},
                   where);
    }
    // Touching or selecting the equation is not enough for these two: they need an edit in
    // progress, so they are refused at every place in the table, found or not.
    expect_cases(s, {{"equation.type", "not editing an equation"}, {"equation.move", "not editing an equation"}},
                 where);
    // The gallery doesn't depend on an equation and has to pass at every place.
    expect_reached(s, {"equation.gallery"}, where);
  }

  // The caret stands at 8, where the table above has equation.get refused. When it passes here,
  // the reason can only be the edit recorded at offset 3.
  Session editing(d, program_services());
  editing.selection = Selection::caret(body_at({0}, 8));
  editing.equation_edit = engine::session::EquationEdit{body_at({0}, 3), {}};
  for (const char* id : {"equation.get", "equation.type", "equation.exit"}) {
    // The copies are made by hand because expect_reached doesn't carry `equation_edit` over.
    Session copy(d, program_services());
    copy.selection = editing.selection;
    copy.equation_edit = editing.equation_edit;
    EXPECT_FALSE(run_error(copy, id, base::Json{{"text", "x"}}).starts_with("not available:")) << id;
  }
}

TEST(CommandAvailability, ObjectTestsJudgeTheFirstSelectedObject) {
  // Offsets count the finished text, three per object: in [0] the chart is 0..3 and the picture
  // 3..6, and in [1] the picture is 1..4 after the "x".
  const doc::Document d = body_of({
      para_with("", {{0, graphic()}, {3, picture()}}),       // [0]: a chart before a picture
      para_with("x", {{1, picture()}}),                     // [1]: an inline picture at 1
      para_with("", {{0, floating(shape())}}),      // [2]: a floating shape
      para_with("", {{0, floating(group())}}),                        // [3]: a group
      para_with("plain", {}),                               // [4]: no object
  });
  const char* kCharts = "charts and diagrams can't be moved or resized yet";
  // This one reason answers both an inline picture and no object at all.
  const char* kFloating = "select a floating picture or shape first";

  struct Setup {
    const char* name;
    Selection selection;
    std::vector<Case> cases;
  };
  // In paragraph [0], the range 0..6 and the caret at 3 both touch chart and picture, and the
  // chart decides because it comes first. At 6 only the picture touches the caret, so sizing runs.
  // The inline picture can be rotated, wrapped and positioned but not nudged, which needs a
  // floating object. The group refuses shape.outline although its child is a shape: the group
  // itself is what gets judged.
  const std::vector<Setup> setups = {
      {"chart then picture selected",
       Selection{body_at({0}, 0), body_at({0}, 6)},
       {{"picture.size", kCharts}, {"picture.crop", "select a picture first"}, {"arrange.nudge", kCharts},
        {"shape.fill", "select a shape first"}}},
      {"caret between chart and picture",
       Selection::caret(body_at({0}, 3)),
       {{"picture.size", kCharts}, {"picture.altText", "select a picture first"}}},
      {"caret before the picture",
       Selection::caret(body_at({0}, 6)),
       {{"picture.size", nullptr}, {"picture.border", nullptr}}},
      {"inline picture at the caret",
       Selection::caret(body_at({1}, 1)),
       {{"picture.size", nullptr}, {"arrange.rotate", nullptr}, {"arrange.wrap", nullptr},
        {"arrange.position", nullptr}, {"arrange.bounds", nullptr}, {"picture.crop", nullptr},
        {"arrange.nudge", kFloating}, {"shape.fill", "select a shape first"},
        {"arrange.ungroup", "select a group first"}}},
      {"floating shape",
       Selection::caret(body_at({2}, 0)),
       {{"arrange.nudge", nullptr}, {"shape.fill", nullptr}, {"shape.change", nullptr},
        {"arrange.rotation", nullptr}, {"picture.crop", "select a picture first"},
        {"arrange.ungroup", "select a group first"}}},
      {"group",
       Selection::caret(body_at({3}, 3)),
       {{"arrange.ungroup", nullptr}, {"arrange.nudge", nullptr}, {"shape.outline", "select a shape first"}}},
      {"no object",
       Selection::caret(body_at({4}, 2)),
       {{"picture.size", "select a picture or shape first"}, {"arrange.nudge", kFloating},
        {"picture.compress", "select a picture first"}, {"shape.effects", "select a shape first"},
        {"arrange.selectionPane", nullptr}, {"select.objects", nullptr}, {"select.addObject", nullptr}}},
  };
  for (const Setup& setup : setups) {
    Session s(d, program_services());
    s.selection = setup.selection;
    // An initializer list can't be built from a vector, so the cases go in one at a time.
    for (const Case& c : setup.cases) expect_cases(s, {c}, setup.name);
  }
}

TEST(CommandAvailability, GroupingNeedsTwoObjectsInTheObjectSelection) {
  const doc::Document d = body_of({
      para_with("x", {{1, floating(picture())}}),
      para_with("", {{0, floating(shape())}}),
  });
  // The range covers exactly the three offsets of the shape, which makes it an object selection. A
  // caret at 0 touches the same shape but isn't one.
  const Selection shape_selected{body_at({1}, 0), body_at({1}, 3)};
  const char* kTwo = "select two or more pictures or shapes first (Shift+click)";
  struct Setup {
    const char* name;
    Selection selection;
    std::vector<doc::Pos> added;
    const char* reason;
  };
  // The selected object and the added ones count together, and each added position must name a
  // different, existing object. In the third setup, offset 0 of the first paragraph is before the
  // "x" while the picture is at 1, paragraph 5 doesn't exist, and the last repeats the selected
  // shape, so one object remains. In the last setup both added positions are real objects, yet the
  // caret still refuses.
  const Setup setups[] = {
      {"one selected, one added", shape_selected, {body_at({0}, 1)}, nullptr},
      {"one selected, nothing added", shape_selected, {}, kTwo},
      {"added positions vanished or repeat the selected one", shape_selected,
       {body_at({0}, 0), body_at({5}, 0), body_at({1}, 0)}, kTwo},
      {"caret, not an object selection", Selection::caret(body_at({1}, 0)),
       {body_at({0}, 1), body_at({1}, 0)}, kTwo},
  };
  for (const Setup& setup : setups) {
    Session s(d, program_services());
    s.selection = setup.selection;
    s.added_objects = setup.added;
    expect_cases(s, {{"arrange.group", setup.reason}}, setup.name);
    EXPECT_EQ(s.added_objects, setup.added) << "readers never drop added positions";
  }
}

TEST(CommandAvailability, MailingsNeedRecipients) {
  Session s(doc::Document::create(), program_services());
  const char* kFirst = "select recipients first";
  expect_cases(s,
               {{"mailings.preview", kFirst}, {"mailings.next", kFirst}, {"mailings.previous", kFirst},
                {"mailings.findRecipient", kFirst}, {"mailings.finish", kFirst},
                {"mailings.editRecipients", kFirst}},
               "no recipients");
  // These have to work before a list exists, among them the commands that start a merge and load
  // the recipients.
  expect_reached(s,
                 {"mailings.start", "mailings.recipients", "mailings.insertField", "mailings.checkErrors",
                  "mailings.envelopes", "mailings.labels"},
                 "no recipients");

  s.merge.columns = {"FirstName", "City"};
  expect_cases(s, {{"mailings.preview", kFirst}, {"mailings.finish", kFirst}}, "column names only");
  // The reached copies get the session's document only, so the list is set on each.
  Session columns_only(s.doc, program_services());
  // Column names without rows are enough to edit the list, though the same command is refused
  // above when there is no list at all.
  columns_only.merge = s.merge;
  EXPECT_EQ(run_error(columns_only, "mailings.editRecipients", base::Json::object()), "<ok>");

  // Values follow the order of the columns, so this one recipient has the FirstName Ada and the
  // City London.
  s.merge.rows = {{"Ada", "London"}};
  for (const char* id : {"mailings.preview", "mailings.next", "mailings.finish"}) {
    Session with_rows(s.doc, program_services());
    with_rows.merge = s.merge;
    // This asks for more than being reached: each command must succeed without parameters, and
    // mailings.next must do so even with a single recipient.
    EXPECT_EQ(run_error(with_rows, id, base::Json::object()), "<ok>") << id;
  }
}

}  // namespace
