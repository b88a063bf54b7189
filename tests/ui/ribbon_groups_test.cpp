// The group bodies of the ribbon that edit the paragraph, table or picture at the selection:
// the Home Paragraph rows, the Layout paragraph grid, the table look check boxes, the cell
// alignment buttons, the table style strip and the alternative-text field.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "codecs/codecs.h"
#include "doc/styles.h"
#include "commands/objects/objects.h"
#include "engine/session.h"
#include "ribbon_row_fixture.h"
#include "ui/i18n/i18n.h"
#include "ui/ribbon/ribbon.h"
#include "ui/ribbon/ribbon_items.h"
#include "ui/shell/app.h"
#include "ui/toolkit/headless.h"
#include "ui/toolkit/widgets_kit.h"

namespace {

using base::Json;
using ui::toolkit::HeadlessContext;
using ui::toolkit::Point;
using ui::toolkit::Widget;
namespace ev = ui::toolkit::event;

// The program's own commands, each recorded, and what the group tests read.
struct Groups : ribbon_test::RowApp {
  // Labels come back in the order the widgets were recorded, so comparing the whole list also
  // proves that nothing else in the group is lit. A frame must have been drawn first, since only
  // window.seen is read.
  std::vector<std::string> selected(std::string_view group) const {
    std::vector<std::string> out;
    for (const Widget& w : window.seen) {
      if (w.group == group && w.selected) out.push_back(w.label);
    }
    return out;
  }
  static Point centre(const Widget& w) { return ribbon_test::centre(w); }
  // The result of para_mut is dereferenced unchecked, so block 0 of the body must be a paragraph.
  // That no longer holds after insert_table, which puts the table there. Writes through the
  // reference run no command and leave nothing in ran.
  doc::Paragraph& paragraph() {
    return **app.session.doc.para_mut(doc::StoryRef::body(), doc::Path{0});
  }
  // A 2 by 2 table before the paragraph, the caret in its first cell.
  void insert_table() {
    ASSERT_TRUE(app.run_command("insert.table", Json{{"rows", 2}, {"cols", 2}}));
    // A caret in a cell needs at least four path steps: TableStyles cuts the last three off to
    // reach the table, and one must remain to name it.
    ASSERT_GE(app.session.selection.focus.path.size(), 4u);
    // The insertion was recorded as well; dropping it lets the tests count commands from zero.
    ran.clear();
  }
};

TEST(HomeParagraph, AlignmentAndDirectionShowTheParagraphAtTheFocus) {
  struct Case {
    // Empty stands for a paragraph that sets no alignment itself, which is expected to show as
    // left.
    std::optional<doc::Align> align;
    bool rtl;
    std::vector<std::string> lit;
  };
  // A stored side is mirrored when the text runs right to left: Left with rtl lights "Align
  // Right", and Right lights "Align Left". Center is the same in both directions. Distribute has
  // no button of its own to light, so only the direction shows.
  const Case cases[] = {
      {doc::Align::Left, true, {"Align Right", "Right-to-Left Text Direction"}},
      {doc::Align::Right, true, {"Align Left", "Right-to-Left Text Direction"}},
      {doc::Align::Right, false, {"Align Right", "Left-to-Right Text Direction"}},
      {doc::Align::Center, true, {"Center", "Right-to-Left Text Direction"}},
      {doc::Align::Justify, false, {"Justify", "Left-to-Right Text Direction"}},
      {doc::Align::Distribute, false, {"Left-to-Right Text Direction"}},
      {std::nullopt, false, {"Align Left", "Left-to-Right Text Direction"}},
  };
  for (const Case& c : cases) {
    // A new app for each case keeps the properties of one from reaching the next.
    Groups g;
    g.paragraph().props.align = c.align;
    g.paragraph().props.bidi = c.rtl;
    g.frame("Home");
    EXPECT_EQ(g.selected("Paragraph"), c.lit) << static_cast<int>(c.align.value_or(doc::Align::Left)) << c.rtl;
  }
  // Without a paragraph at the focus: left and left to right, and no lengths.
  Groups g;
  // Path 7 leads to no paragraph, so the view has to fall back to its defaults instead of reading
  // one.
  g.app.session.selection.focus.path = doc::Path{7};
  const ui::ribbon::ParagraphView none = ui::ribbon::paragraph_view(g.app.session);
  EXPECT_EQ(none.shown_alignment, 0);
  EXPECT_FALSE(none.right_to_left);
  EXPECT_FALSE(none.lengths);
}

TEST(HomeParagraph, RowsRunTheirCommandsAndShadingUsesTheRememberedColour) {
  Groups g;
  g.frame("Home");
  // Each key is the widget's kind, a blank and its label. The two split entries pin the values
  // sent before anything was picked: the colour FFF2CC and a bottom border.
  const std::vector<std::pair<std::string, std::pair<std::string, Json>>> cases = {
      {"split Bullets", {"para.bullets", Json::object()}},
      {"button Decrease Indent", {"para.outdent", Json::object()}},
      {"button Show/Hide \u00B6", {"view.marks", Json::object()}},
      {"button Right-to-Left Text Direction", {"para.rtl", Json::object()}},
      {"split Shading", {"para.shading", Json{{"color", "FFF2CC"}}}},
      {"split Borders", {"para.borders", Json{{"kind", "bottom"}}}},
  };
  for (const auto& [control, sent] : cases) {
    // Only the first blank separates, because labels contain blanks too: "button Decrease Indent"
    // gives "button" and "Decrease Indent".
    const std::size_t blank = control.find(' ');
    // The row is drawn and searched again for each control, since the command of the previous
    // click may have changed what it shows.
    g.frame("Home");
    const std::optional<Widget> w = g.find(control.substr(0, blank), control.substr(blank + 1));
    ASSERT_TRUE(w) << control;
    g.ran.clear();
    g.click("Home", *w);
    ASSERT_EQ(g.ran.size(), 1u) << control;
    EXPECT_EQ(g.ran[0], sent) << control;
  }
  // Show/Hide ¶ follows the session's flag from the next frame on.
  g.frame("Home");
  // The loop ran view.marks once on this same app, which is why the button is now lit.
  EXPECT_TRUE(g.find("button", "Show/Hide \u00B6")->selected);
  // A colour picked in a Shading menu is what the main part sends next.
  g.app.canvas.shading_color = "00B050";
  g.frame("Home");
  g.ran.clear();
  g.click("Home", *g.find("split", "Shading"));
  ASSERT_EQ(g.ran.size(), 1u);
  EXPECT_EQ(g.ran[0].second, (Json{{"color", "00B050"}}));
}

TEST(LayoutParagraph, FieldsShowInchesAndPointsAndADragIsOneUndoStep) {
  Groups g;
  // Lengths are stored in points, 72 to the inch, so -36 reads as -0.5 inch. The 2000 points
  // before lie above the field's upper limit of 1584, which is 22 inches, and only the shown value
  // is held there.
  g.paragraph().props.indentLeft = -36;
  g.paragraph().props.spaceBefore = 2000;
  // The properties were written without a command, so the layout has to be told by hand that it is
  // out of date.
  g.app.session.invalidate_layout();
  g.frame("Layout");
  ASSERT_TRUE(g.find("label", "Indent"));
  EXPECT_EQ(g.find("numberField", "Left:")->value, "-0.5\"");
  EXPECT_EQ(g.find("numberField", "Right:")->value, "0\"");
  EXPECT_EQ(g.find("numberField", "Before:")->value, "1584 pt");  // held within the range

  // Starting from zero makes the lengths sent below measure the drag alone.
  g.paragraph().props.indentLeft = 0;
  g.frame("Layout");
  // Counted before the press, so that every step the drag adds is seen.
  const std::size_t steps = g.app.session.history.undo_stack.size();
  const Point at = Groups::centre(*g.find("numberField", "Left:"));
  // The pointer is moved onto the field before the press within the same frame, so the press lands
  // on it and the drag starts there.
  g.frame("Layout", {ev::PointerMoved{at}, ev::PointerButton{at, ev::Button::Primary, true, 1, {}}});
  // Each frame moves 10 further from the press point, 30 in the end. The field then stands at 108
  // points, or 1.5 inches, so this drag is worth 3.6 points for each unit moved.
  for (int i = 1; i <= 3; ++i) g.frame("Layout", {ev::PointerMoved{Point{at.x + 10.0F * i, at.y}}});
  g.frame("Layout", {ev::PointerButton{Point{at.x + 30, at.y}, ev::Button::Primary, false, 1, {}}});
  // The frames of the press and the release leave the value as it was and therefore add no
  // command.
  ASSERT_EQ(g.ran.size(), 3u);  // one command per changed frame
  for (const auto& [id, params] : g.ran) EXPECT_EQ(id, "para.indents");
  EXPECT_EQ(g.ran.back().second, (Json{{"left", 108.0}}));
  // Three commands changed the indent, yet a single undo must take the whole drag back.
  EXPECT_EQ(g.app.session.history.undo_stack.size(), steps + 1);
  EXPECT_FLOAT_EQ(g.paragraph().props.indentLeft.value_or(0), 108);

  // Typing a spacing sends points.
  g.ran.clear();
  // Press and release at one spot, with no movement between, open the field for typing instead of
  // dragging it.
  const Point after = Groups::centre(*g.find("numberField", "After:"));
  g.frame("Layout", {ev::PointerMoved{after}, ev::PointerButton{after, ev::Button::Primary, true, 1, {}},
                     ev::PointerButton{after, ev::Button::Primary, false, 1, {}}});
  // The Backspaces remove the old text so that 12 replaces it rather than joining it, and Enter
  // commits the entry.
  g.frame("Layout", {ev::Key{"Backspace", true, false, {}}, ev::Key{"Backspace", true, false, {}},
                     ev::Key{"Backspace", true, false, {}}, ev::Text{"12"}, ev::Key{"Enter", true, false, {}}});
  // The keystrokes send nothing by themselves; the one command carries just the edited side,
  // without "before".
  ASSERT_EQ(g.ran.size(), 1u);
  EXPECT_EQ(g.ran[0], (std::pair<std::string, Json>{"para.spacing", Json{{"after", 12.0}}}));

  // Without a paragraph at the focus the group shows no fields.
  g.window.seen.clear();
  // A default view has no lengths, the same as paragraph_view gives when the focus is on no
  // paragraph. Clearing the record first makes sure that any widget found in it came from this
  // call.
  EXPECT_EQ(ui::ribbon::layout_paragraph_body(g.window, g.app, Point{10, 10}, ui::ribbon::ParagraphView{}), 0);
  EXPECT_TRUE(g.window.seen.empty());
}

TEST(TableGroups, LookBoxesSendOneKeyAndAlignmentSendsItsName) {
  Groups g;
  g.frame("Table Design");
  EXPECT_FALSE(g.find("checkbox", "Banded Columns"));  // the caret is not in a table
  // This also puts the caret into a cell, which is what brings the check boxes up.
  g.insert_table();
  g.frame("Table Design");
  const std::optional<Widget> banded = g.find("checkbox", "Banded Columns");
  ASSERT_TRUE(banded);
  EXPECT_FALSE(banded->selected);
  g.click("Table Design", *banded);
  ASSERT_EQ(g.ran.size(), 1u);
  // Just the toggled key is sent, so the other look settings are not restated by the command.
  EXPECT_EQ(g.ran[0], (std::pair<std::string, Json>{"table.look", Json{{"bandedColumns", true}}}));
  // The command is carried out as well as recorded, so the next frame reads the new look from the
  // table.
  g.frame("Table Design");
  EXPECT_TRUE(g.find("checkbox", "Banded Columns")->selected);

  g.frame("Table Layout");
  std::vector<std::string> tips;
  for (const Widget& w : g.window.seen) {
    // The prefix keeps other buttons of the group out of the list.
    if (w.group == "Alignment" && w.kind == "button" && w.label.starts_with("Align")) tips.push_back(w.label);
  }
  // The order is that of drawing, row by row from the top left. The middle button is plain "Align
  // Center", and it is the one that sends "center" below.
  EXPECT_EQ(tips, (std::vector<std::string>{"Align Top Left", "Align Top Center", "Align Top Right",
                                            "Align Center Left", "Align Center", "Align Center Right",
                                            "Align Bottom Left", "Align Bottom Center", "Align Bottom Right"}));
  g.ran.clear();
  g.click("Table Layout", *g.find("button", "Align Center"));
  ASSERT_EQ(g.ran.size(), 1u);
  EXPECT_EQ(g.ran[0], (std::pair<std::string, Json>{"table.cellAlign", Json{{"value", "center"}}}));
  // These buttons act without showing a state: even the alignment just applied lights none of
  // them.
  EXPECT_TRUE(g.selected("Alignment").empty());
}

// The kind matters to the callers: table_style_facts does not count a style of another kind, such
// as the paragraph style Normal, as known.
doc::Style table_style(std::string id, std::string name) {
  doc::Style style;
  style.id = std::move(id);
  style.name = std::move(name);
  style.kind = doc::StyleKind::Table;
  return style;
}

TEST(TableStyles, TilesSortByNameAndSendTheIdAsStored) {
  Groups g;
  // Id and name differ on purpose. Sorted by id this style would not come first, and an id rebuilt
  // from the name, or stripped of its blanks or its ü, would not match the one expected in the
  // command.
  g.app.session.doc.styles.set_style(table_style("Stil mit Leerzeichen \u00FC", "AAA Zebra"));
  g.app.session.doc.styles.set_style(table_style("Hidden", "AAA Hidden"));
  // Relies on set_style having put the new style at the end. "AAA Hidden" would sort before "AAA
  // Zebra", so listing it would also break the check of the first item.
  g.app.session.doc.styles.styles.back().hidden = true;
  const auto items = ui::ribbon::table_style_items(g.app.session.doc.styles);
  ASSERT_FALSE(items.empty());
  EXPECT_EQ(items.front().first, "Stil mit Leerzeichen \u00FC");
  // Neighbours may be equal, so two styles sharing a name do not fail the order.
  for (std::size_t i = 1; i < items.size(); ++i) EXPECT_LE(items[i - 1].second, items[i].second);
  for (const auto& [id, name] : items) EXPECT_NE(id, "Hidden");

  g.insert_table();
  g.frame("Table Design");
  const std::optional<Widget> tile = g.find("tile", "AAA Zebra");
  ASSERT_TRUE(tile);
  g.click("Table Design", *tile);
  ASSERT_EQ(g.ran.size(), 1u);
  EXPECT_EQ(g.ran[0], (std::pair<std::string, Json>{"table.style", Json{{"style", "Stil mit Leerzeichen \u00FC"}}}));
}

TEST(TableStyles, FactsForTheStylesMenu) {
  struct Case {
    std::string_view name;
    std::optional<std::string> style;
    bool known, custom;
  };
  // "Mine" is added by the test and counts as custom, while TableGrid is known without being
  // custom. "Nowhere" has no style behind it, and Normal exists but is no table style, so both are
  // unknown.
  const Case cases[] = {{"no style", std::nullopt, false, false},
                        {"built in", "TableGrid", true, false},
                        {"user style", "Mine", true, true},
                        {"missing", "Nowhere", false, false},
                        {"paragraph style", "Normal", false, false}};
  for (const Case& c : cases) {
    Groups g;
    g.app.session.doc.styles.set_style(table_style("Mine", "Mine"));
    // Has to come before insert_table, while the caret is still outside a table.
    EXPECT_EQ(ui::ribbon::table_style_facts(g.app.session).known, false) << "outside a table";
    g.insert_table();
    // The last three steps of the caret's path lead from the table down to the paragraph in the
    // cell. Dropping them turns a path of four steps into the one step that names the table.
    const doc::Pos& focus = g.app.session.selection.focus;
    doc::Table& table =
        **g.app.session.doc.table_mut(focus.story, doc::PathView(focus.path.data(), focus.path.size() - 3));
    // Writing the property directly allows a name that no style has, such as "Nowhere".
    table.props.style = c.style;
    const ui::ribbon::TableStyleFacts facts = ui::ribbon::table_style_facts(g.app.session);
    EXPECT_EQ(facts.known, c.known) << c.name;
    EXPECT_EQ(facts.custom, c.custom) << c.name;
  }
}

// Picture data for insert.picture, shared by the alternative-text tests; they need only that the
// command accepts it.
constexpr const char* kDotPng =
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg==";

TEST(PictureAltText, EnterSendsAChangedTextOnceAndAnUnchangedOneNothing) {
  Groups g;
  ASSERT_TRUE(g.app.run_command("insert.picture", Json{{"data", kDotPng}}));
  // Inserting leaves the picture selected, and the field takes its picture from that selection.
  ASSERT_TRUE(g.app.selected_picture());
  g.ran.clear();
  g.frame("Picture Format");
  std::optional<Widget> field = g.find("textField", "Alt:");
  ASSERT_TRUE(field);
  EXPECT_EQ(field->value, "");
  EXPECT_EQ(field->hover, "Alt text");
  const Point at = Groups::centre(*field);
  // Far enough below the field for a press there to take the typing focus away from it.
  const Point away{at.x, at.y + 300};
  // In and out again without typing: nothing.
  g.frame("Picture Format", {ev::PointerMoved{at}, ev::PointerButton{at, ev::Button::Primary, true, 1, {}},
                             ev::PointerButton{at, ev::Button::Primary, false, 1, {}}});
  g.frame("Picture Format", {ev::PointerButton{away, ev::Button::Primary, true, 1, {}},
                             ev::PointerButton{away, ev::Button::Primary, false, 1, {}}});
  EXPECT_TRUE(g.ran.empty());
  // Typing and Enter: one command with the text, and the field then shows the picture's text.
  g.frame("Picture Format", {ev::PointerMoved{at}, ev::PointerButton{at, ev::Button::Primary, true, 1, {}},
                             ev::PointerButton{at, ev::Button::Primary, false, 1, {}}});
  // Text and Enter arrive in separate frames, so the typed text has to survive from one frame to
  // the next before it is sent.
  g.frame("Picture Format", {ev::Text{"A red dot"}});
  g.frame("Picture Format", {ev::Key{"Enter", true, false, {}}});
  // One more frame shows the stored text in the field, and proves that the finished entry is not
  // sent a second time.
  g.frame("Picture Format");
  ASSERT_EQ(g.ran.size(), 1u);
  EXPECT_EQ(g.ran[0], (std::pair<std::string, Json>{"picture.altText", Json{{"text", "A red dot"}}}));
  EXPECT_EQ(g.find("textField", "Alt:")->value, "A red dot");
}

TEST(PictureAltText, ATextTypedForAnotherPictureIsNotSent) {
  Groups g;
  ASSERT_TRUE(g.app.run_command("insert.picture", Json{{"data", kDotPng}}));
  g.frame("Picture Format");
  const Point at = Groups::centre(*g.find("textField", "Alt:"));
  g.frame("Picture Format", {ev::PointerMoved{at}, ev::PointerButton{at, ev::Button::Primary, true, 1, {}},
                             ev::PointerButton{at, ev::Button::Primary, false, 1, {}}});
  g.frame("Picture Format", {ev::Text{"typed"}});
  // Taken as a copy, because the next steps move the selection and the old picture's id is still
  // needed.
  const std::string picture = *g.app.selected_picture();
  // The selection moves to the start of the paragraph, away from the picture, before Enter.
  g.ran.clear();
  g.app.session.selection = engine::session::Selection::caret(doc::Pos{doc::StoryRef::body(), doc::Path{0}, 2});
  ASSERT_NE(g.app.selected_picture(), picture);
  // The field is called directly here rather than through frame(), so its input is queued and the
  // frame begun by hand.
  g.window.next_input.events = {ev::Key{"Enter", true, false, {}}};
  g.window.begin_bare_frame();
  // Drawn with the old picture's id and an empty stored text, "typed" counts as a change. Only the
  // moved selection keeps Enter from sending it.
  ui::ribbon::picture_alt_text_field(g.window, g.app, Point{10, 200}, picture, "");
  EXPECT_TRUE(g.ran.empty());
}

}  // namespace

namespace {

// The whole window: typing into the field goes to the picture's text, not into the page.
TEST(PictureAltText, TypingInTheWindowChangesThePictureAndNotTheText) {
  Groups g;
  // Draws the complete app instead of a single tab row, so the page competes with the field for
  // the keys.
  HeadlessContext window;
  ASSERT_TRUE(g.app.run_command("insert.picture", Json{{"data", kDotPng}}));
  g.app.ui.tab = "Picture Format";
  for (int i = 0; i < 3; ++i) window.run_frame(g.app);
  std::optional<Widget> field;
  for (const Widget& w : window.widgets()) {
    if (w.kind == "textField" && w.label == "Alt:") field = w;
  }
  ASSERT_TRUE(field);
  // A copy of the text, so that it still holds the earlier state after the frames below.
  const std::string text_before = g.app.session.doc.para_at(doc::StoryRef::body(), doc::Path{0})->text;
  const Point at = Groups::centre(*field);
  window.next_input.events = {ev::PointerMoved{at}, ev::PointerButton{at, ev::Button::Primary, true, 1, {}},
                              ev::PointerButton{at, ev::Button::Primary, false, 1, {}}};
  window.run_frame(g.app);
  // The Backspace checks that editing keys reach the field as well as letters: "Dots" becomes
  // "Dot". Had it gone to the page, it would have edited the document instead.
  window.next_input.events = {ev::Text{"Dots"}, ev::Key{"Backspace", true, false, {}}};
  window.run_frame(g.app);
  window.next_input.events = {ev::Key{"Enter", true, false, {}}};
  window.run_frame(g.app);
  window.run_frame(g.app);
  EXPECT_EQ(g.app.session.doc.para_at(doc::StoryRef::body(), doc::Path{0})->text, text_before);
  const auto selected = commands::objects::selected_objects(g.app.session, 1);
  // The picture must still be there and selected, so the typing has neither replaced it nor moved
  // the selection.
  ASSERT_EQ(selected.size(), 1u);
  const auto* image = selected[0].object.get_if<doc::InlineObject::Image>();
  ASSERT_TRUE(image);
  EXPECT_EQ(image->alt, "Dot");
}

}  // namespace
