// Pointer gestures on the pages, with the commands each one sends.
#include <gtest/gtest.h>

#include "engine/json/pos.h"
#include "layout/query/caret.h"
#include "layout/query/page_objects.h"
#include "page_view_fixture.h"
#include "ui/control/control.h"
#include "ui/page_view/canvas.h"

namespace {

using base::Json;
using page_view_test::mods;
using page_view_test::PageView;
using page_view_test::Sent;
using ui::toolkit::Modifiers;
using ui::toolkit::Point;
namespace ev = ui::toolkit::event;

// Builds one paragraph of three runs whose lengths must add up to the text's length. With "See "
// and "the link" the link run covers offsets 4 to 11, so offset 6, which the link tests press, is
// inside it.
doc::Paragraph linked(std::string_view before, std::string_view link_text, std::string_view after, std::string target) {
  doc::Paragraph p;
  p.text = std::string(before) + std::string(link_text) + std::string(after);
  doc::CharProps link;
  link.link = std::move(target);
  p.runs = {doc::Run{before.size(), {}}, doc::Run{link_text.size(), link}, doc::Run{after.size(), {}}};
  return p;
}

// Body paragraphs: plain sentences, then one link each to a bookmark, an HTTPS address in
// capitals, a mail address, an FTP address and a target without a scheme.
doc::Document linked_document() {
  doc::Document d = doc::Document::create();
  // Drops whatever blocks a new document starts with, so that the sentences are paragraph 0 and
  // the indexes the tests use hold.
  d.body.clear();
  d.body.push_back(doc::share_block(
      doc::Paragraph::from_text("First sentence here. Second sentence there. Third one.", doc::CharProps{})));
  // The order fixes the paragraph numbers: the bookmark is paragraph 1 and the target without a
  // scheme paragraph 5. The case table of CtrlClickOnLinks relies on it.
  for (const char* target : {"#mark", "HTTPS://EXAMPLE.COM/x", "mailto:a@b.c", "ftp://files.example", "nowhere"}) {
    d.body.push_back(doc::share_block(linked("See ", "the link", " now.", target)));
  }
  return d;
}

doc::Pos body(std::uint32_t para, std::uint64_t off) { return doc::Pos{doc::StoryRef::body(), doc::Path{para}, off}; }

// The window point over the middle of the character after a position.
Point over(PageView& v, const doc::Pos& pos) {
  // Page rectangles exist only after a frame has been drawn, so the first call on a fresh view
  // draws one.
  if (v.app.canvas.page_rects.empty()) v.frame();
  const auto caret = v.app.session.layout()->caret_at(pos, 0);
  EXPECT_TRUE(caret.has_value());
  // An ASSERT macro cannot be used in a function that returns a value. The failure is recorded
  // above, and the origin is returned instead of reading an empty optional.
  if (!caret) return {};
  // Two points right of the caret stays close to the character's left edge, so a press here is
  // expected to give back the same offset and not the next one.
  return v.at(static_cast<std::size_t>(caret->page), caret->x + 2, caret->y + caret->height / 2);
}

TEST(PagePointer, PressPlacesTheCaretAndADragExtendsWithoutCommands) {
  PageView v(linked_document());
  // Taking the sent commands also empties the record, so the counts below start from the press.
  v.take_sent();
  const Point start = over(v, body(0, 6));
  // Move and press arrive in one frame, and no release follows until the end of the test, so the
  // frames between them are a drag.
  v.frame({ev::PointerMoved{start}, ev::PointerButton{start, ev::Button::Primary, true, 1, {}}});
  std::vector<Sent> sent = v.take_sent();
  ASSERT_EQ(sent.size(), 1u);  // on the press, before any release
  EXPECT_EQ(sent[0].id, "caret.set");
  EXPECT_EQ(sent[0].params["extend"], false);
  EXPECT_EQ(v.app.session.selection.focus, body(0, 6));
  EXPECT_TRUE(v.app.canvas.drag_selecting);
  EXPECT_TRUE(v.app.canvas.canvas_focused);
  // Moving with the button down: the focus follows, no command.
  v.frame({ev::PointerMoved{over(v, body(0, 20))}});
  v.frame({ev::PointerMoved{over(v, body(0, 30))}});
  EXPECT_TRUE(v.take_sent().empty());
  EXPECT_EQ(v.app.session.selection.anchor, body(0, 6));
  EXPECT_EQ(v.app.session.selection.focus, body(0, 30));
  // The release ends the drag and sends nothing, since no format painter is armed;
  // FormatPainterAppliesOnReleaseOfADrag covers the other case.
  v.frame({ev::PointerButton{over(v, body(0, 30)), ev::Button::Primary, false, 1, {}}});
  EXPECT_FALSE(v.app.canvas.drag_selecting);
  EXPECT_TRUE(v.take_sent().empty());
}

TEST(PagePointer, ShiftCtrlAndAltPresses) {
  // One press with its modifiers, the commands expected in order, and the "extend" value expected
  // on the first of them.
  struct Case {
    const char* name;
    Modifiers modifiers;
    std::vector<std::string> ids;
    bool extend;
  };
  const Case cases[] = {
      {"shift", mods(true, false, false), {"caret.set"}, true},
      {"ctrl", mods(false, true, false), {"caret.set", "select.sentence"}, false},
      {"ctrl+shift", mods(true, true, false), {"caret.set"}, true},
      {"alt+shift", mods(true, false, true), {"caret.set"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh view for each case, so that no selection or click carries over to the next.
    PageView v(linked_document());
    v.take_sent();
    // The first sentence with its space takes 21 characters, so offset 25 falls in "Second", plain
    // text. With Ctrl alone that selects the sentence, where on a link it would follow the link.
    v.click(over(v, body(0, 25)), c.modifiers);
    const std::vector<Sent> sent = v.take_sent();
    EXPECT_EQ(page_view_test::ids_of(sent), c.ids);
    // The comparison above lets the test go on after a failure, so an empty list has to stop it
    // before the first element is read.
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent[0].params["extend"], c.extend);
  }

  // Alt starts a column selection: one "select.column" per move to a new point.
  PageView v(linked_document());
  v.take_sent();
  const Point from = over(v, body(0, 2));
  v.frame({ev::PointerMoved{from}, ev::PointerButton{from, ev::Button::Primary, true, 1, mods(false, false, true)}});
  EXPECT_EQ(v.take_sent().size(), 1u);
  ASSERT_TRUE(v.app.canvas.column_drag.has_value());
  const Point to = over(v, body(2, 6));
  v.frame({ev::PointerMoved{to}});
  // The same point a second time: the single command expected below shows that a frame without
  // real movement sends nothing.
  v.frame({ev::PointerMoved{to}});
  const std::vector<Sent> sent = v.take_sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].id, "select.column");
  EXPECT_EQ(sent[0].params["from"]["page"], 0);
  EXPECT_EQ(sent[0].params["story"], "body");
  // Paragraph 2 lies below paragraph 0 on the same page, so the end point must have the larger y.
  EXPECT_TRUE(sent[0].params["to"]["y"].get<double>() > sent[0].params["from"]["y"].get<double>());
}

TEST(PagePointer, CtrlClickOnLinks) {
  // What a Ctrl+click in one paragraph should cause: commands sent, an address opened, or the
  // notice that refuses the link. An empty "opened" means that no address may reach the toolkit.
  struct Case {
    std::uint32_t para;
    std::vector<std::string> ids;
    std::optional<std::string> opened;
    bool notice;
  };
  const Case cases[] = {
      {1, {"edit.goto"}, std::nullopt, false},
      {2, {}, "HTTPS://EXAMPLE.COM/x", false},
      {3, {}, "mailto:a@b.c", false},
      {4, {}, std::nullopt, true},
      {5, {}, std::nullopt, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.para);
    PageView v(linked_document());
    v.take_sent();
    v.click(over(v, body(c.para, 6)), mods(false, true, false));
    std::vector<Sent> sent = v.take_sent();
    EXPECT_EQ(page_view_test::ids_of(sent), c.ids);
    // Only the bookmark case sends a command, and its parameter is the target without the leading
    // "#".
    if (!sent.empty()) { EXPECT_EQ(sent[0].params, (Json{{"bookmark", "mark"}})); }
    // The address is compared exactly as written in the document: the capitals of paragraph 2 are
    // accepted and passed on unchanged.
    EXPECT_EQ(v.ctx.urls, c.opened ? std::vector<std::string>{*c.opened} : std::vector<std::string>{});
    const std::string notice = v.app.notice ? v.app.notice->text : "";
    // Compares with the whole message, so a different notice counts as none; the text is printed
    // on failure to tell them apart.
    EXPECT_EQ(notice == "Only web (http, https) and email (mailto) links can be followed", c.notice) << notice;
  }
  // The scheme is matched without regard to case, and it needs its colon.
  EXPECT_TRUE(ui::canvas::is_followable_link("MailTo:x"));
  EXPECT_FALSE(ui::canvas::is_followable_link("https//no-colon"));
  EXPECT_FALSE(ui::canvas::is_followable_link("javascript:alert(1)"));
}

TEST(PagePointer, DoubleAndTripleClicksHeadersAndFooters) {
  PageView v(linked_document());
  v.app.session.view.zoom = 0.6F;  // the whole page in view
  // A header and footer exist once edited; back to the body.
  ASSERT_TRUE(v.app.run_command("insert.editHeader", Json::object()));
  ASSERT_TRUE(v.app.run_command("insert.closeHeader", Json::object()));
  ASSERT_TRUE(v.app.run_command("insert.editFooter", Json::object()));
  ASSERT_TRUE(v.app.run_command("insert.closeHeader", Json::object()));
  v.frame();
  v.take_sent();

  const Point word = over(v, body(0, 8));
  v.click(word);
  // The click count travels in the event, so a double click is a plain click followed by one with
  // count 2. Only the last command is checked, as the earlier presses send their own.
  v.click(word, {}, 2);
  std::vector<std::string> ids = v.take_ids();
  EXPECT_EQ(ids.back(), "select.word");
  v.click(word, {}, 3);
  EXPECT_EQ(v.take_ids().back(), "select.paragraph");

  // A copy, because the commands below change the document and can replace the layout this page
  // came from.
  const layout::PageLayout page = v.app.session.layout()->pages[0];
  ASSERT_TRUE(page.header_story.has_value());
  ASSERT_TRUE(page.footer_story.has_value());
  // Half the height above the text area is in the top margin, where a double click opens the
  // header.
  const Point above = v.at(0, page.text_area.x + 10, page.text_area.y / 2);
  // The selected paragraph's mini toolbar stands over the header; a click collapses it first.
  v.click(word);
  v.frame();
  v.click(above);
  v.click(above, {}, 2);
  ids = v.take_ids();
  EXPECT_NE(std::find(ids.begin(), ids.end(), "insert.editHeader"), ids.end());
  EXPECT_EQ(v.app.session.selection.focus.story, doc::StoryRef::of_part(*page.header_story));

  // A single press in the body keeps the caret in the header; a double click leaves it.
  v.frame();
  v.click(word);
  EXPECT_EQ(v.app.session.selection.focus.story, doc::StoryRef::of_part(*page.header_story));
  v.click(word, {}, 2);
  ids = v.take_ids();
  EXPECT_NE(std::find(ids.begin(), ids.end(), "insert.closeHeader"), ids.end());
  EXPECT_TRUE(v.app.session.selection.focus.story.is_body());
  EXPECT_EQ(v.app.session.selection.focus.path, doc::Path{0});

  // Twenty points under the text area is in the bottom margin, the footer's counterpart of the
  // point above.
  const Point below = v.at(0, page.text_area.x + 10, page.text_area.y + page.text_area.h + 20);
  v.frame();
  v.click(below);
  v.click(below, {}, 2);
  ids = v.take_ids();
  EXPECT_NE(std::find(ids.begin(), ids.end(), "insert.editFooter"), ids.end());
  EXPECT_EQ(v.app.session.selection.focus.story, doc::StoryRef::of_part(*page.footer_story));
}

// The painter stays armed through a plain click: the drag from 6 to 14 afterwards still pastes.
// The press sends "caret.set" and the release "edit.pasteFormat".
TEST(PagePointer, FormatPainterAppliesOnReleaseOfADrag) {
  PageView v(linked_document());
  ASSERT_TRUE(v.app.run_command("edit.formatPainter", Json::object()));
  v.take_sent();
  v.click(over(v, body(0, 3)));
  EXPECT_EQ(v.take_ids(), std::vector<std::string>{"caret.set"});  // a plain click pastes nothing
  const Point from = over(v, body(0, 6));
  v.frame({ev::PointerMoved{from}, ev::PointerButton{from, ev::Button::Primary, true, 1, {}}});
  v.frame({ev::PointerMoved{over(v, body(0, 14))}});
  v.frame({ev::PointerButton{over(v, body(0, 14)), ev::Button::Primary, false, 1, {}}});
  EXPECT_EQ(v.take_ids(), (std::vector<std::string>{"caret.set", "edit.pasteFormat"}));
}

TEST(PagePointer, RightClickKeepsASelectionItLandsIn) {
  PageView v(linked_document());
  // Set directly and not through a command, so nothing is recorded for it.
  v.app.session.selection = engine::session::Selection{body(0, 2), body(0, 30)};
  v.take_sent();
  const auto right = [&](Point p) {
    v.frame({ev::PointerMoved{p}, ev::PointerButton{p, ev::Button::Secondary, true, 1, {}}});
    v.frame({ev::PointerButton{p, ev::Button::Secondary, false, 1, {}}});
  };
  right(over(v, body(0, 10)));
  EXPECT_EQ(v.app.session.selection.anchor, body(0, 2));
  EXPECT_EQ(v.app.session.selection.focus, body(0, 30));
  EXPECT_EQ(v.take_ids(), (std::vector<std::string>{"review.suggestions", "review.thesaurus"}));
  // Offset 10 was inside the selection from 2 to 30, but 40 is past its end, so the selection
  // collapses to a caret there. No "caret.set" is recorded for that move, only the same two
  // lookups as before.
  right(over(v, body(0, 40)));
  EXPECT_EQ(v.app.session.selection, engine::session::Selection::caret(body(0, 40)));
  EXPECT_EQ(v.take_ids(), (std::vector<std::string>{"review.suggestions", "review.thesaurus"}));
}

TEST(PagePointer, EdgeAutoScrollDuringADrag) {
  PageView v(page_view_test::paged(4));
  v.frame();
  v.app.canvas.scroll_offset = {0, 600};
  // This frame applies the offset to the page rectangles, which must be current before the start
  // point is worked out. The check after it shows that the offset was not clamped.
  v.frame();
  ASSERT_FLOAT_EQ(v.app.canvas.scroll_offset.y, 600);
  const Point start = v.at(0, 100, 600);
  v.frame({ev::PointerMoved{start}, ev::PointerButton{start, ev::Button::Primary, true, 1, {}}});
  // 20 points above the canvas: full strength, 900 points a second.
  const float top = v.app.canvas.canvas_rect->top;
  v.frame({ev::PointerMoved{{400, top - 20}}}, 0.02);
  EXPECT_NEAR(v.app.canvas.scroll_offset.y, 600 - 900 * 0.02, 0.01);
  // No event is needed: the pointer rests outside the canvas with the button down, and scrolling
  // goes on. The offset goes from 600 to 582 (900 × 0.02) and then to 537 (900 × 0.05).
  v.frame({}, 0.1);  // a long frame counts as 0.05 s
  EXPECT_NEAR(v.app.canvas.scroll_offset.y, 600 - 900 * 0.02 - 900 * 0.05, 0.01);
}

TEST(PagePointer, PressOnAnEquationEntersItAndAPressElsewhereLeavesIt) {
  PageView v(linked_document());
  ASSERT_TRUE(v.app.run_command("caret.set", Json{{"pos", json::to_value_pos(body(0, 0))}}));
  ASSERT_TRUE(v.app.run_command("insert.equation", Json::object()));
  ASSERT_TRUE(v.app.run_command("equation.type", Json{{"text", "x+y"}}));
  // Editing is ended and checked first, so that only the click below can be what enters the
  // equation.
  ASSERT_TRUE(v.app.run_command("equation.exit", Json::object()));
  ASSERT_FALSE(v.app.session.equation_edit.has_value());
  v.frame();
  const auto placed = v.app.session.layout()->equation_layout_at(body(0, 0), 0);
  ASSERT_TRUE(placed.has_value());
  const Point on = v.at(static_cast<std::size_t>(placed->page), placed->x + 3, placed->y - 2);
  v.take_sent();
  v.click(on);
  std::vector<Sent> sent = v.take_sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].id, "equation.edit");
  EXPECT_TRUE(sent[0].params["pos"].contains("path"));
  EXPECT_TRUE(v.app.session.equation_edit.has_value());
  // The equation box is drawn around it while it is edited.
  std::size_t boxes = 0;
  // Other rounded rectangles are drawn in the same frame, so the box is told apart by its fill.
  for (const std::string& c : v.ctx.recorded().calls) boxes += c.starts_with("rrect") && c.find("fill #00000010") != std::string::npos;
  EXPECT_EQ(boxes, 1u);
  // Shift never enters it; a press elsewhere leaves it first.
  v.click(over(v, body(1, 2)));
  // The order matters: the equation is left before the caret is placed in the body.
  EXPECT_EQ(v.take_ids(), (std::vector<std::string>{"equation.exit", "caret.set"}));
  EXPECT_FALSE(v.app.session.equation_edit.has_value());
  v.click(on, mods(true, false, false));
  EXPECT_EQ(v.take_ids(), std::vector<std::string>{"caret.set"});
}

TEST(PagePointer, HoverOverALinkAndTheCursor) {
  PageView v(linked_document());
  v.frame({ev::PointerMoved{over(v, body(2, 6))}});
  EXPECT_EQ(v.ctx.cursor, ui::toolkit::Cursor::Text);
  std::size_t target = 0;
  std::size_t tip = 0;
  // The tip has two lines, the link's target and the hint, and each must be drawn exactly once.
  for (const std::string& c : v.ctx.recorded().calls) {
    target += c.starts_with("text ") && c.ends_with("HTTPS://EXAMPLE.COM/x") ? 1 : 0;
    tip += c.starts_with("text ") && c.ends_with("Ctrl+Click to follow link") ? 1 : 0;
  }
  EXPECT_EQ(target, 1u);
  EXPECT_EQ(tip, 1u);
  v.frame({ev::PointerMoved{over(v, body(0, 6))}});
  std::size_t tips = 0;
  for (const std::string& c : v.ctx.recorded().calls) {
    // After the move to plain text neither line of the tip may be left in the new frame.
    tips += c.starts_with("text ") && (c.ends_with("HTTPS://EXAMPLE.COM/x") || c.ends_with("Ctrl+Click to follow link")) ? 1 : 0;
  }
  EXPECT_EQ(tips, 0u);
  v.frame({ev::PointerMoved{{3, 3}}});  // the ruler band
  EXPECT_EQ(v.ctx.cursor, ui::toolkit::Cursor::Default);
  // With the pen active the same text position shows the drawing cursor instead of the text
  // cursor.
  v.app.session.view.draw.mode = engine::session::DrawMode::Pen;
  v.frame({ev::PointerMoved{over(v, body(0, 6))}});
  EXPECT_EQ(v.ctx.cursor, ui::toolkit::Cursor::Crosshair);
}

TEST(PageViewFrame, TheCaretIsRevealedAfterACommand) {
  PageView v(page_view_test::paged(6));
  v.frame();
  EXPECT_EQ(v.app.canvas.scroll_offset.y, 0);
  // The command moves only the caret; the view follows in the next frame. Paragraph 4 is on the
  // page with index 4, thousands of points down.
  ASSERT_TRUE(v.app.run_command("caret.set", Json{{"pos", json::to_value_pos(body(4, 3))}}));
  v.frame();
  const auto caret = ui::control::caret_rect(v.app);
  ASSERT_TRUE(caret.has_value());
  EXPECT_GT(v.app.canvas.scroll_offset.y, 3000);
  EXPECT_GE(caret->y, v.app.canvas.canvas_rect->top);
  EXPECT_LE(caret->y + caret->h, v.app.canvas.canvas_rect->bottom);
  EXPECT_EQ(v.app.canvas.caret_page_hint, 4u);
  // A view command does not move the view.
  v.app.canvas.scroll_offset = {0, 0};
  v.frame();
  ASSERT_TRUE(v.app.run_command("view.zoom", Json{{"value", 100}}));
  v.frame();
  EXPECT_EQ(v.app.canvas.scroll_offset.y, 0);
}

TEST(PagePointer, PressesIntoAndOutOfATextBoxAndEscapeToItsAnchor) {
  PageView v(linked_document());
  ASSERT_TRUE(v.app.run_command("caret.set", Json{{"pos", json::to_value_pos(body(1, 0))}}));
  ASSERT_TRUE(v.app.run_command("insert.textBox", Json{{"text", "Inside the box"}, {"width", 200}, {"height", 60}}));
  std::optional<std::uint32_t> box;
  // The new box's id is found through the document's parts; it is the only text box, as the
  // document starts without one.
  for (const auto& [id, part] : v.app.session.doc.parts) {
    if (part.kind == doc::PartKind::TextBox) box = id;
  }
  ASSERT_TRUE(box.has_value());
  // Puts the caret back in the body, so that the next click really enters the box from outside.
  ASSERT_TRUE(v.app.run_command("caret.set", Json{{"pos", json::to_value_pos(body(0, 3))}}));
  v.frame();
  const auto frame = v.app.session.layout()->find_object_by_id_on_page(*box, 0);
  ASSERT_TRUE(frame.has_value());
  v.take_sent();
  // Into the box from the body.
  v.click(v.at(0, frame->rect.x + 20, frame->rect.y + 15));
  ASSERT_EQ(v.take_ids(), std::vector<std::string>{"caret.set"});
  EXPECT_EQ(v.app.session.selection.focus.story, doc::StoryRef::of_part(*box));
  EXPECT_TRUE(ui::canvas::caret_in_textbox(v.app));
  // The caret is in the box's own story, while the anchor is in the body; Escape below uses the
  // anchor to leave.
  EXPECT_EQ(ui::canvas::textbox_anchor_story(v.app, *v.app.session.layout()), doc::StoryRef::body());
  // Escape goes to the box's anchor in the body.
  v.frame({ev::Key{"Escape", true, false, {}}});
  ASSERT_EQ(v.take_ids(), std::vector<std::string>{"caret.set"});
  EXPECT_TRUE(v.app.session.selection.focus.story.is_body());
  // In again, then a press outside returns to the body.
  v.click(v.at(0, frame->rect.x + 20, frame->rect.y + 15));
  v.click(over(v, body(0, 5)));
  EXPECT_TRUE(v.app.session.selection.focus.story.is_body());
  EXPECT_EQ(v.app.session.selection.focus.path, doc::Path{0});
}

}  // namespace
