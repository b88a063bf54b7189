/*
 * Runs the side panes inside a complete application on a headless window and checks both what they
 * draw and which commands they send. Each test builds a Panes, which owns the app, the window and
 * a log filled by the host's command hook. A step usually queues input events, runs a frame or two
 * so that the app reacts and redraws, then looks up the drawn widgets by pane title, kind and
 * label. The log is emptied just before an action, so that what it holds afterwards comes from
 * that action. Other checks read the session's state directly or call the panes' helper functions
 * without any drawing.
 */
#include "ui/panes/panes.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "doc/table.h"
#include "engine/io.h"
#include "engine/session.h"
#include "ui/i18n/i18n.h"
#include "ui/page_view/comment_boxes.h"
#include "ui/shell/app.h"
#include "ui/toolkit/headless.h"
#include "program_services.h"

namespace {

using base::Json;
using ui::toolkit::HeadlessContext;
using ui::toolkit::Point;
using ui::toolkit::Rect;
using ui::toolkit::Widget;
namespace ev = ui::toolkit::event;

// The style and outline level are set separately because an outline level alone does not make a
// navigation heading: the outline test gives a TOC1 paragraph level 0 and expects it to be left
// out.
doc::Paragraph para(std::string_view text, std::optional<std::string> style = std::nullopt,
                    std::optional<std::uint8_t> outline = std::nullopt) {
  doc::Paragraph p = doc::Paragraph::from_text(text, doc::CharProps{});
  p.props.style = std::move(style);
  p.props.outlineLevel = outline;
  return p;
}

doc::Document with_body(std::vector<doc::Block> blocks) {
  doc::Document d = doc::Document::create();
  // The created document's own blocks are dropped, so block i of the argument is body block i and
  // the tests can write paths such as {4} by counting their list.
  d.body.clear();
  for (doc::Block& b : blocks) d.body.push_back(doc::share_block(std::move(b)));
  return d;
}

// Asks the session directly instead of going through App::run_command, so reading the text is not
// a step of the interface. A failed query gives an empty string, the same as an empty document.
std::string body_text(ui::App& app) {
  const auto reply = app.session.execute("document.text", Json::object());
  return reply ? (*reply)["text"].get<std::string>() : std::string();
}

// An application with a command recorder and the headless window it draws in.
struct Panes {
  // Takes `this` before the members exist. That works because make_app only stores the pointer in
  // the hook, and `ran` is declared ahead of `app`, so the log is already built when the app is.
  explicit Panes(doc::Document d = doc::Document::create()) : app(make_app(std::move(d), this)) {
    // The tests find widgets by their English labels, so the language is fixed before the first
    // frame draws any.
    ui::i18n::set_active_language(ui::i18n::LANGUAGES[0]);
    for (int i = 0; i < 3; ++i) frame();
  }
  // Static because it runs while `app` is still being initialised. The hook keeps the raw `self`
  // pointer, so a Panes must stay where it was built: a copied or moved one would still log into
  // the first object.
  static ui::App make_app(doc::Document d, Panes* self) {
    ui::AppHost host;
    host.command_hook = [self](std::string_view id, const Json& params) { self->ran.emplace_back(id, params); };
    return ui::App(engine::session::Session(std::move(d), program_services()), std::move(host));
  }
  void frame() { ctx.run_frame(app); }
  // Sends an explicit true, so a pane that is already open stays open. A failed ASSERT here leaves
  // only this helper, and the calling test carries on.
  void open(std::string_view command) {
    ASSERT_TRUE(app.run_command(command, Json{{"value", true}})) << command;
    frame();
    frame();
  }
  // Collects the widgets of the latest frame whose group is the pane's title; an empty kind
  // accepts every kind. The result holds copies, so it outlives later frames, but its rectangles
  // and states are those of the frame it was read from.
  std::vector<Widget> pane(std::string_view title, std::string_view kind = {}) const {
    std::vector<Widget> out;
    for (const Widget& w : ctx.widgets()) {
      if (w.area == "pane" && w.group == title && (kind.empty() || w.kind == kind)) out.push_back(w);
    }
    return out;
  }
  // Gives the first match in drawing order, so where labels repeat, as with one Delete button per
  // clipboard card, the tests walk pane() instead.
  std::optional<Widget> find(std::string_view title, std::string_view kind, std::string_view label) const {
    for (const Widget& w : pane(title, kind)) {
      if (w.label == label) return w;
    }
    return std::nullopt;
  }
  std::vector<std::string> labels(std::string_view title, std::string_view kind) const {
    std::vector<std::string> out;
    for (const Widget& w : pane(title, kind)) out.push_back(w.label);
    return out;
  }
  // Aims at the middle of the rectangle and puts the move, press and release into one frame. The
  // second frame draws what the click changed, so widgets can be looked up again straight
  // afterwards.
  void click(const Rect& r, ev::Button button = ev::Button::Primary) {
    const Point at{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ctx.next_input.events.emplace_back(ev::PointerMoved{at});
    ctx.next_input.events.emplace_back(ev::PointerButton{at, button, true, 1, {}});
    ctx.next_input.events.emplace_back(ev::PointerButton{at, button, false, 1, {}});
    frame();
    frame();
  }
  // Hands over the log and leaves it empty. A bare call before an action throws away what the
  // setup ran.
  std::vector<std::pair<std::string, Json>> take() { return std::exchange(ran, {}); }

  // Identifiers and parameters in the order they ran. Must stay declared before `app`, whose hook
  // writes here: members are built in this order and destroyed in reverse.
  std::vector<std::pair<std::string, Json>> ran;
  ui::App app;
  HeadlessContext ctx;
};

// The panes are opened in a different order from the one expected on screen, so the positions have
// to come from the host's own arrangement.
TEST(PaneHost, OrderWidthsAndClosing) {
  Panes p;
  for (const char* command : {"view.navigationPane", "edit.clipboardPane", "view.stylesPane", "styles.inspector",
                              "view.commentsPane"}) {
    p.open(command);
  }
  // Each header: a text in the pane area whose group is the title.
  std::vector<std::pair<float, std::string>> headers;
  for (const Widget& w : p.ctx.widgets()) {
    if (w.area == "pane" && w.kind == "text" && w.label == w.group) headers.emplace_back(w.rect.left, w.label);
  }
  // Pairs sort by left edge first, which turns the drawing order into the order across the window.
  // From here index 0 is Navigation and index 4 is Styles.
  std::sort(headers.begin(), headers.end());
  std::vector<std::string> order;
  for (const auto& [x, title] : headers) order.push_back(title);
  EXPECT_EQ(order, (std::vector<std::string>{"Navigation", "Clipboard", "Comments", "Style Inspector", "Styles"}));
  EXPECT_NEAR(headers[0].first, 10, 0.01);                      // Navigation at the window's edge
  EXPECT_NEAR(headers[1].first, 260 + 10, 0.01);                // Clipboard inside it
  // The window is 1440 points wide and each title stands 10 points inside its pane. With widths of
  // 250, 240 and 290 from the right edge inwards, Styles starts its title at 1200, the inspector
  // at 960 and Comments at 670.
  EXPECT_NEAR(headers[4].first, 1440 - 250 + 10, 0.01);         // Styles at the right edge
  EXPECT_NEAR(headers[3].first, 1440 - 250 - 240 + 10, 0.01);   // then the inspector
  EXPECT_NEAR(headers[2].first, 1440 - 250 - 240 - 290 + 10, 0.01);
  // The page view keeps what is left.
  EXPECT_NEAR(p.app.canvas.canvas_rect->left, 260 + 250 + 22, 0.01);

  // The close button sends false (never a toggle) and draws nothing more of the pane.
  const std::optional<Widget> close = p.find("Navigation", "button", "Close");
  ASSERT_TRUE(close);
  EXPECT_EQ(close->hover, "Close");
  p.take();
  p.click(close->rect);
  const auto sent = p.take();
  ASSERT_FALSE(sent.empty());
  // The parameters are compared whole, so a close button that sent no value, and so relied on a
  // toggle, would fail here.
  EXPECT_EQ(sent[0], (std::pair<std::string, Json>{"view.navigationPane", Json{{"value", false}}}));
  EXPECT_TRUE(p.pane("Navigation").empty());
  EXPECT_FALSE(p.app.session.view.navPane);

  // Dragging the Clipboard pane's inner edge far to the left stops at 96 points.
  const float edge = 250;
  // With Navigation closed the Clipboard pane begins at 0, so its inner edge is at its width, 250.
  // Press, move and release get a frame each, because the drag has to be seen in progress between
  // them.
  p.ctx.next_input.events = {ev::PointerMoved{Point{edge, 500}}, ev::PointerButton{Point{edge, 500}, ev::Button::Primary, true, 1, {}}};
  p.frame();
  p.ctx.next_input.events = {ev::PointerMoved{Point{5, 500}}};
  p.frame();
  p.ctx.next_input.events = {ev::PointerButton{Point{5, 500}, ev::Button::Primary, false, 1, {}}};
  p.frame();
  p.frame();
  // The pointer went to x = 5, yet the pane keeps 96 points, so the page view starts at 96 + 22 =
  // 118.
  EXPECT_NEAR(p.app.canvas.canvas_rect->left, 96 + 22, 0.01);
}

TEST(NavigationPane, OutlineSkipsTocAndBlankHeadings) {
  doc::Table table = doc::Table::create(1, 1, 200);
  // The created cell's own blocks are cleared so that the heading is the only block in it.
  table.rows[0].cells[0].blocks.clear();
  table.rows[0].cells[0].blocks.push_back(doc::share_block(para("In a cell", "Heading2")));
  // Body blocks by index: 0 Contents, 1 Intro, 2 the blank heading, 3 body text, 4 Details, 5 the
  // table, 6 More body. Only 1, 4 and the paragraph inside 5 count as headings, so entry numbers
  // and block numbers differ from here on.
  Panes p(with_body({para("Contents", "TOC1", 0), para("Intro", "Heading1"), para("   ", "Heading1"),
                     para("Body text"), para("Details", "Heading2"), table, para("More body")}));
  p.open("view.navigationPane");
  EXPECT_EQ(p.labels("Navigation", "item"), (std::vector<std::string>{"Intro", "Details", "In a cell"}));
  const std::vector<ui::panes::HeadingEntry> entries = ui::panes::heading_entries(p.app.session);
  ASSERT_EQ(entries.size(), 3u);
  // Levels count from 0, so a Heading2 paragraph has level 1.
  EXPECT_EQ(entries[1].level, 1);
  // The current heading: the last one at or before the caret.
  EXPECT_EQ(ui::panes::current_heading(entries, {0}), std::nullopt);
  // The answer is an index into the entries, not a body path. Block 3 follows Intro (block 1) and
  // the skipped blank heading, so it belongs to entry 0; block 0 has no heading before it and
  // gives nothing.
  EXPECT_EQ(ui::panes::current_heading(entries, {3}), 0u);
  EXPECT_EQ(ui::panes::current_heading(entries, {5, 0, 0}), 1u);  // the table before its cell
  EXPECT_EQ(ui::panes::current_heading(entries, {6}), 2u);

  p.take();
  p.click(p.find("Navigation", "item", "Details")->rect);
  const auto sent = p.take();
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent[0].first, "caret.set");
  // The click sends the heading's place in the body, 4, although Details is only the second row of
  // the list.
  EXPECT_EQ(sent[0].second["pos"]["path"], Json::array({4}));

  // A document without headings shows the hint.
  Panes plain;
  plain.open("view.navigationPane");
  const std::vector<std::string> texts = plain.labels("Navigation", "text");
  EXPECT_TRUE(std::any_of(texts.begin(), texts.end(),
                          [](const std::string& t) { return t.starts_with("Create an interactive outline"); }));
}

TEST(NavigationPane, PagesShowPrintedNumbersAndResultsAreCapped) {
  Panes p;
  ASSERT_TRUE(p.app.run_command("text.insert", Json{{"text", "word "}}));
  // Makes the first page print as 5. The row then shows the printed number while the click sends
  // the page's position counted from 1, so the two cannot be mixed up unnoticed.
  ASSERT_TRUE(p.app.run_command("layout.pageNumberFormat", Json{{"start", 5}}));
  p.open("view.navigationPane");
  // Switches the tab through the stored state instead of a click, so the following frame already
  // draws the page rows.
  p.app.ui.nav_tab = "pages";
  p.frame();
  const std::optional<Widget> page = p.find("Navigation", "item", "Page 5");
  ASSERT_TRUE(page);
  p.take();
  p.click(page->rect);
  const auto sent = p.take();
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent[0], (std::pair<std::string, Json>{"edit.goto", Json{{"page", 1}}}));

  // 700 matches: the label counts them all, 500 rows are laid out.
  std::string text;
  for (int i = 0; i < 700; ++i) text += "ab ";
  ASSERT_TRUE(p.app.run_command("text.insert", Json{{"text", text}}));
  // Fills the session's match list without the search field. The earlier text "word " has no "ab"
  // in it, so the count is exactly the 700 repeats.
  ASSERT_TRUE(p.app.session.execute("edit.find", Json{{"text", "ab"}}));
  ASSERT_EQ(p.app.session.find.results.size(), 700u);
  p.app.ui.nav_tab = "results";
  p.frame();
  EXPECT_TRUE(p.find("Navigation", "text", "700 results"));
  EXPECT_EQ(p.pane("Navigation", "result").size(), 500u);
}

// The matches are checked after every frame of typing with no Enter sent, so each change of the
// field has to run the search again.
TEST(NavigationPane, SearchFieldRunsFindAndClearingEmptiesTheMatches) {
  Panes p;
  ASSERT_TRUE(p.app.run_command("text.insert", Json{{"text", "one two one"}}));
  p.open("view.navigationPane");
  const std::optional<Widget> field = p.find("Navigation", "field", "Search document");
  ASSERT_TRUE(field);
  p.click(field->rect);
  p.ctx.next_input.events = {ev::Text{"o"}};
  p.frame();
  EXPECT_EQ(p.app.session.find.results.size(), 3u);  // "o" in one, two, one
  p.ctx.next_input.events = {ev::Text{"ne"}};
  p.frame();
  // The field now reads "one", which stands twice in "one two one"; the match in "two" is gone.
  EXPECT_EQ(p.app.session.find.results.size(), 2u);
  // Three presses in one frame remove all three letters. An empty field must drop the old matches
  // instead of leaving those of the last search.
  p.ctx.next_input.events = {ev::Key{"Backspace", true, false, {}}, ev::Key{"Backspace", true, false, {}},
                             ev::Key{"Backspace", true, false, {}}};
  p.frame();
  EXPECT_TRUE(p.app.session.find.results.empty());
  // Typing went to the field, not to the page.
  EXPECT_EQ(p.app.session.doc.body[0]->para()->text, "one two one");
}

// All bounds and sizes here are bytes of UTF-8 text. The lead reaches back at most 30 bytes from
// the match and the tail runs on for at most 40.
TEST(NavigationPane, ResultPiecesStayOnCharacterBoundaries) {
  const std::string ascii(140, 'x');
  struct Case {
    std::string text;
    std::uint64_t start, end;
    std::size_t lead, match, tail;
  };
  // 140 bytes in all. A match at byte 100 would start its lead at byte 70, in the middle of the
  // two-byte é, so the lead steps back to 69 and is 31 bytes long.
  std::string accented = std::string(69, 'a') + "\u00E9" + std::string(69, 'b');  // é is bytes 69 and 70
  const Case cases[] = {
      {ascii, 10, 12, 10, 2, 40},
      {ascii, 100, 102, 30, 2, 38},    // lead bytes 70 to 99; the tail stops at the end
      {accented, 100, 101, 31, 1, 39},  // byte 70 continues é: the lead starts at 69
      {ascii, 12, 10, 12, 0, 40},       // bounds out of order: no match piece
      {ascii, 150, 160, 0, 0, 0},       // beyond the text
  };
  for (const Case& c : cases) {
    const ui::panes::ResultPieces r = ui::panes::result_pieces(c.text, c.start, c.end);
    EXPECT_EQ(r.lead.size(), c.lead) << c.start;
    EXPECT_EQ(r.match.size(), c.match) << c.start;
    EXPECT_EQ(r.tail.size(), c.tail) << c.start;
  }
}

TEST(CommentsPane, CardsRepliesAndResolve) {
  EXPECT_EQ(ui::panes::comment_date("2024-05-01T08:30:00Z"), "2024-05-01");
  // Text too short to hold a full date gives an empty string, not a partial date.
  EXPECT_EQ(ui::panes::comment_date("2024-05"), "");
  EXPECT_EQ(ui::panes::comment_id(Json{{"id", 7}}), 7u);
  // Zero stands for no comment: a negative or absent id gives it instead of wrapping round to a
  // large unsigned number.
  EXPECT_EQ(ui::panes::comment_id(Json{{"id", -3}}), 0u);
  EXPECT_EQ(ui::panes::comment_id(Json::object()), 0u);

  Panes p;
  ASSERT_TRUE(p.app.run_command("text.insert", Json{{"text", "Some commented text"}}));
  ASSERT_TRUE(p.app.run_command("select.all", Json::object()));
  const auto made = p.app.run_command("review.newComment", Json{{"text", "Check this"}});
  ASSERT_TRUE(made);
  const std::uint32_t id = (*made)["id"].get<std::uint32_t>();
  p.frame();
  p.frame();
  // Nothing here opened the pane; making the comment did.
  ASSERT_TRUE(p.app.session.view.commentsPane);
  EXPECT_TRUE(p.find("Comments", "text", p.app.session.author));

  // Resolve twice: unresolved again.
  p.click(p.find("Comments", "button", "Resolve")->rect);
  // The button's label follows the state, so the second click has to look for Reopen.
  EXPECT_TRUE(p.app.session.doc.comments.at(id).resolved);
  p.click(p.find("Comments", "button", "Reopen")->rect);
  EXPECT_FALSE(p.app.session.doc.comments.at(id).resolved);

  // A blank reply sends nothing; a reply keeps leading blanks and loses trailing ones.
  p.take();
  p.click(p.find("Comments", "button", "Reply")->rect);
  p.ctx.next_input.events = {ev::Text{"   "}, ev::Key{"Enter", true, false, {}}};
  p.frame();
  for (const auto& [command, params] : p.take()) EXPECT_NE(command, "review.reply");
  // The refused reply stays in its box, and these three blanks become the start of the next one.
  EXPECT_EQ(ui::panes::kept_reply_text(p.app, p.ctx, id), "   ");
  p.click(p.find("Comments", "button", "Reply")->rect);
  p.ctx.next_input.events = {ev::Text{" ok  "}, ev::Key{"Enter", true, false, {}}};
  p.frame();
  const auto sent = p.take();
  const auto reply = std::find_if(sent.begin(), sent.end(), [](const auto& s) { return s.first == "review.reply"; });
  ASSERT_NE(reply, sent.end());
  // The box held three blanks and " ok  " was added, making four blanks, "ok" and two more. Only
  // the trailing two are cut, so four remain in front.
  EXPECT_EQ(reply->second, (Json{{"id", id}, {"text", "    ok"}}));

  // A reply to the reply goes to the thread's first comment.
  std::uint32_t child = 0;
  // The reply is recognised by its parent. No real comment has id 0, so a child still at 0
  // afterwards means none was stored.
  for (const auto& [cid, c] : p.app.session.doc.comments) {
    if (c.parent == id) child = cid;
  }
  ASSERT_NE(child, 0u);
  // Writes into the memory slot that the reply box for `child` uses. The key carries the document
  // generation as well as the id, so text kept for another document is not picked up.
  p.ctx.memory().set(ui::toolkit::memory_id(ui::panes::comment_box_key("comment_reply", p.app.session.doc_generation, child)),
                     std::string("again"));
  p.take();
  ui::panes::send_reply(p.app, p.ctx, child);
  const auto again = p.take();
  ASSERT_EQ(again.size(), 1u);
  // Sent for `child` but addressed to `id`: threads stay one level deep, with every reply hanging
  // from the first comment.
  EXPECT_EQ(again[0].second, (Json{{"id", id}, {"text", "again"}}));
}

// A reply stands under the comment it answers, even when a later comment was made between.
TEST(CommentsPane, ARepliesCardStandsUnderItsParent) {
  Panes p;
  ASSERT_TRUE(p.app.run_command("text.insert", Json{{"text", "First second"}}));
  ASSERT_TRUE(p.app.run_command("select.range", Json{{"anchor", Json{{"story", "body"}, {"path", Json::array({0})}, {"off", 0}}}, {"focus", Json{{"story", "body"}, {"path", Json::array({0})}, {"off", 5}}}}));
  const auto first = p.app.run_command("review.newComment", Json{{"text", "on first"}});
  ASSERT_TRUE(first);
  ASSERT_TRUE(p.app.run_command("caret.docEnd", Json::object()));
  ASSERT_TRUE(p.app.run_command("select.word", Json::object()));
  ASSERT_TRUE(p.app.run_command("review.newComment", Json{{"text", "on second"}}));
  // Made last of the three, so a list in order of creation would put it at the bottom, below "on
  // second".
  ASSERT_TRUE(p.app.run_command("review.reply", Json{{"id", (*first)["id"]}, {"text", "answer"}}));
  p.frame();
  p.frame();
  std::vector<std::string> texts;
  for (const Widget& w : p.pane("Comments", "field")) texts.push_back(w.value.value_or(""));
  EXPECT_EQ(texts, (std::vector<std::string>{"on first", "answer", "on second"}));
}

// Comment ids can repeat between documents, so the text kept for an edit box must be tied to its
// document as well as to the id.
TEST(CommentsPane, EditBoxesBelongToTheirDocument) {
  Panes p;
  ASSERT_TRUE(p.app.run_command("text.insert", Json{{"text", "First"}}));
  ASSERT_TRUE(p.app.run_command("select.all", Json::object()));
  ASSERT_TRUE(p.app.run_command("review.newComment", Json{{"text", "one"}}));
  p.frame();
  const std::uint32_t id = p.app.session.doc.comments.begin()->first;
  // Leaving the box unchanged saves nothing; typing and leaving saves.
  const std::optional<Widget> field = p.find("Comments", "field", "Add a comment");
  ASSERT_TRUE(field);
  EXPECT_EQ(field->value, "one");
  const Rect box = field->rect;
  p.take();
  p.click(box);
  // A point over the page, well left of the pane, so the click takes the keyboard away from the
  // box. That is the moment an unwanted save of unchanged text would show.
  p.click(Rect{700, 500, 701, 501});
  for (const auto& [command, params] : p.take()) EXPECT_NE(command, "review.editComment");
  p.click(box);
  p.ctx.next_input.events = {ev::Text{"XYZ"}};
  p.frame();
  p.click(Rect{700, 500, 701, 501});
  EXPECT_EQ(ui::panes::comment_plain_text(p.app.session.doc, p.app.session.doc.comments.at(id)), "oneXYZ");

  // Another document with a comment of the same id shows its own text.
  const std::uint64_t generation = p.app.session.doc_generation;
  ASSERT_TRUE(p.app.session.execute("file.new", Json::object()));
  // Guards the rest of the test: the box memory is told apart by this number, so it has to change
  // with the document.
  ASSERT_NE(p.app.session.doc_generation, generation);
  ASSERT_TRUE(p.app.run_command("text.insert", Json{{"text", "Second"}}));
  ASSERT_TRUE(p.app.run_command("select.all", Json::object()));
  ASSERT_TRUE(p.app.run_command("review.newComment", Json{{"text", "two"}}));
  p.frame();
  // The new document's first comment has the same id as the old one, which is the collision the
  // next check needs.
  ASSERT_TRUE(p.app.session.doc.comments.contains(id));
  EXPECT_EQ(ui::panes::kept_comment_text(p.app, p.ctx, id), "two");
}

TEST(CommentsPane, ANewCommentsBoxTakesTheKeyboardFromThePage) {
  Panes p;
  ASSERT_TRUE(p.app.run_command("text.insert", Json{{"text", "Harbour walls need repair soon."}}));
  const doc::Pos start = p.app.session.selection.focus;
  // Counting from 0, the w of "walls" is at offset 8 and the n of "need" at 14, so the selection
  // includes the blank between the words.
  p.app.session.selection = engine::session::Selection{doc::Pos{start.story, start.path, 8},
                                                       doc::Pos{start.story, start.path, 14}};  // "walls "
  p.frame();
  // The page must hold the keyboard first, otherwise the shortcut would not start from the place
  // being tested.
  ASSERT_TRUE(p.app.canvas.canvas_focused);
  ui::toolkit::Modifiers ctrl_alt;
  ctrl_alt.ctrl = ctrl_alt.command = ctrl_alt.alt = true;
  // The shortcut and the first letters in one frame, the rest in the next.
  p.ctx.next_input.events = {ev::Key{"M", true, false, ctrl_alt}, ev::Text{"Ask the "}};
  p.frame();
  p.ctx.next_input.events = {ev::Text{"engineer."}};
  p.frame();
  // Letters reaching the page would have replaced the selected "walls ", so the unchanged text and
  // selection show that the box took them, even those sent in the same frame as the shortcut.
  EXPECT_EQ(body_text(p.app), "Harbour walls need repair soon.");
  EXPECT_EQ(p.app.session.selected_text(), "walls ");
  std::optional<Widget> box = p.find("Comments", "field", "Add a comment");
  ASSERT_TRUE(box);
  // For a text field, `selected` tells whether it holds the keyboard.
  EXPECT_TRUE(box->selected);
  EXPECT_EQ(box->value, "Ask the engineer.");
  // Enter keeps the comment and hands the keyboard back to the page.
  p.ctx.next_input.events = {ev::Key{"Enter", true, false, {}}};
  p.frame();
  p.frame();
  ASSERT_EQ(p.app.session.doc.comments.size(), 1u);
  EXPECT_EQ(ui::panes::comment_plain_text(p.app.session.doc, p.app.session.doc.comments.begin()->second),
            "Ask the engineer.");
  EXPECT_TRUE(p.app.canvas.canvas_focused);
  EXPECT_FALSE(p.find("Comments", "field", "Add a comment")->selected);

  // The pane's own button does the same.
  const std::optional<Widget> add = p.find("Comments", "button", "New Comment");
  ASSERT_TRUE(add);
  p.click(add->rect);
  p.ctx.next_input.events = {ev::Text{"Second"}};
  p.frame();
  std::vector<std::string> typed;
  // Two comments now have a box each. Collecting only the selected ones checks that exactly one
  // has the keyboard and that it is the new one.
  for (const Widget& w : p.pane("Comments", "field")) {
    if (w.selected) typed.push_back(w.value.value_or(""));
  }
  EXPECT_EQ(typed, std::vector<std::string>{"Second"});
  EXPECT_EQ(body_text(p.app), "Harbour walls need repair soon.");
}

TEST(ClipboardPane, CardsButtonsAndPreviews) {
  Panes p;
  p.open("edit.clipboardPane");
  EXPECT_TRUE(p.find("Clipboard", "text", "Nothing collected yet. Items you copy or cut appear here."));
  EXPECT_FALSE(p.find("Clipboard", "button", "Paste All")->enabled);
  EXPECT_FALSE(p.find("Clipboard", "button", "Clear All")->enabled);

  const std::string long_text(130, 'w');
  // Selecting everything before each insert replaces the previous text, so each copy holds just
  // its own string.
  for (const std::string& text : {std::string("first\tcopy"), long_text}) {
    ASSERT_TRUE(p.app.run_command("select.all", Json::object()));
    ASSERT_TRUE(p.app.run_command("text.insert", Json{{"text", text}}));
    ASSERT_TRUE(p.app.run_command("select.all", Json::object()));
    ASSERT_TRUE(p.app.run_command("edit.copy", Json::object()));
  }
  // Appended at the back, which makes it the oldest entry and the last card. Its text is only the
  // object replacement character, so the card shows a description instead.
  p.app.session.clipboard_ring.push_back(engine::session::ClipboardItem{{}, "\xEF\xBF\xBC", 1});  // a picture
  p.frame();
  EXPECT_TRUE(p.find("Clipboard", "text", "Click an item to paste it."));
  // Cards and the small buttons on them are all buttons of this pane; the Paste hover text is what
  // marks a card.
  const std::vector<std::string> cards = [&] {
    std::vector<std::string> out;
    for (const Widget& w : p.pane("Clipboard", "button")) {
      if (w.hover == "Paste") out.push_back(w.label);
    }
    return out;
  }();
  ASSERT_EQ(cards.size(), 3u);
  // The newest copy comes first. Its 130 letters are cut to 120 and an ellipsis, and the tab in
  // the next card is shown as a blank.
  EXPECT_EQ(cards[0], long_text.substr(0, 120) + "\u2026");
  EXPECT_EQ(cards[1], "first copy");
  EXPECT_EQ(cards[2], "(picture or object)");

  // The second card pastes ring entry 1; its Delete removes it.
  p.take();
  // The loop walks a copy of the widget list, so the frames run by the click can rebuild the real
  // one.
  for (const Widget& w : p.pane("Clipboard", "button")) {
    if (w.label == "first copy") p.click(w.rect);
  }
  auto sent = p.take();
  ASSERT_FALSE(sent.empty());
  // The index counts from the newest entry, starting at 0, as the cards do.
  EXPECT_EQ(sent[0], (std::pair<std::string, Json>{"edit.pasteClipboardItem", Json{{"index", 1}}}));
  std::vector<Widget> deletes;
  for (const Widget& w : p.pane("Clipboard", "button")) {
    if (w.label == "Delete") deletes.push_back(w);
  }
  // Pasting takes nothing off the ring, so all three cards still have their button and the one at
  // position 1 belongs to the same entry.
  ASSERT_EQ(deletes.size(), 3u);
  p.click(deletes[1].rect);
  sent = p.take();
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent[0], (std::pair<std::string, Json>{"edit.deleteClipboardItem", Json{{"index", 1}}}));
  EXPECT_EQ(p.app.session.clipboard_ring.size(), 2u);
}

TEST(StylesPane, ListedStylesAndActions) {
  doc::Document d = doc::Document::create();
  doc::Style hidden;
  hidden.id = "Secret";
  hidden.name = "secret";
  hidden.hidden = true;
  doc::Style upper;
  upper.id = "Zed1";
  upper.name = "ZED";
  doc::Style lower;
  lower.id = "Zed2";
  lower.name = "zed";
  doc::Style numbering;
  numbering.id = "MyList";
  numbering.name = "My list";
  numbering.kind = doc::StyleKind::Numbering;
  // The order matters: "ZED" goes in before "zed", and the list has to keep them that way round.
  for (doc::Style* s : {&hidden, &upper, &lower, &numbering}) d.styles.styles.push_back(*s);
  Panes p(std::move(d));
  const std::vector<ui::panes::StyleEntry> entries = ui::panes::style_entries(p.app.session);
  for (const ui::panes::StyleEntry& e : entries) {
    EXPECT_NE(e.id, "Secret");
    const doc::Style* s = p.app.session.doc.styles.get(e.id);
    ASSERT_NE(s, nullptr);
    // Numbering styles are listed, as MyList shows below, but table styles are not.
    EXPECT_NE(s->kind, doc::StyleKind::Table) << e.id;
  }
  // Gives a position in the list, or the list's size when the id is missing. Two missing ids would
  // be equal and so fail the neighbour check below.
  const auto at = [&entries](std::string_view id) {
    return std::find_if(entries.begin(), entries.end(), [id](const auto& e) { return e.id == id; }) - entries.begin();
  };
  EXPECT_EQ(at("Zed2"), at("Zed1") + 1);  // equal lower-case names keep the sheet's order
  EXPECT_LT(at("MyList"), at("Zed1"));

  p.open("view.stylesPane");
  EXPECT_TRUE(p.find("Styles", "text", "Current style: Normal"));
  const std::optional<Widget> normal = p.find("Styles", "item", "Normal");
  ASSERT_TRUE(normal);
  EXPECT_TRUE(normal->selected);
  p.take();
  p.click(p.find("Styles", "item", "My list")->rect);
  auto sent = p.take();
  ASSERT_FALSE(sent.empty());
  // The row shows the name "My list", but the command takes the id.
  EXPECT_EQ(sent[0], (std::pair<std::string, Json>{"para.style", Json{{"style", "MyList"}}}));

  // Manage Styles… runs the command that asks for the Manage Styles dialog, which opens.
  p.click(p.find("Styles", "button", "Manage Styles\u2026")->rect);
  sent = p.take();
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent[0].first, "styles.manage");
  ASSERT_TRUE(p.app.dialog);
  EXPECT_EQ(p.app.dialog->name(), "manageStyles");
  // Closed so that the next dialog found open can only be the one from the menu.
  p.app.dialog.reset();
  // Modify… in an entry's menu opens the Modify Style dialog on that style.
  p.click(p.find("Styles", "item", "Heading 1")->rect, ev::Button::Secondary);
  const std::optional<Widget> modify = [&]() -> std::optional<Widget> {
    for (const Widget& w : p.ctx.widgets()) {
      if (w.kind == "menuItem" && w.label == "Modify\u2026") return w;
    }
    return std::nullopt;
  }();
  ASSERT_TRUE(modify);
  p.click(modify->rect);
  ASSERT_TRUE(p.app.dialog);
  // The last click applied MyList at the caret, so Heading1 here comes from the row that was
  // clicked and not from the current style.
  EXPECT_EQ(p.app.dialog->to_json().value()["id"], "Heading1");
  p.app.dialog.reset();
  // The inspector button toggles the inspector pane and shows its state.
  p.click(p.find("Styles", "item", "Style Inspector")->rect);
  EXPECT_TRUE(p.app.session.view.styleInspector);
  EXPECT_TRUE(p.find("Styles", "item", "Style Inspector")->selected);
}

TEST(StyleInspector, LevelsAndClearButtons) {
  Json direct = Json::array();
  // One more than the limit: 65 entries give 64 texts. A value that is not an array, as in the
  // next check, gives none and is no error.
  for (int i = 0; i < 65; ++i) direct.push_back(Json{{"prop", "bold"}, {"value", true}});
  EXPECT_EQ(ui::panes::level_texts(Json{{"direct", direct}}).size(), 64u);
  EXPECT_TRUE(ui::panes::level_texts(Json{{"direct", "bold"}}).empty());

  Panes p;
  ASSERT_TRUE(p.app.run_command("text.insert", Json{{"text", "plain"}}));
  p.open("styles.inspector");
  // Normal with nothing direct: every clear button is disabled and "None" shows three times.
  std::size_t none = 0;
  for (const Widget& w : p.pane("Style Inspector", "text")) none += w.label == "None" ? 1 : 0;
  EXPECT_EQ(none, 3u);
  for (const char* hover : {"Reset to Normal", "Clear Paragraph Formatting", "Clear Character Style",
                            "Clear Character Formatting"}) {
    // Without this flag a button that was not drawn at all would pass, since the loop would have
    // nothing to check.
    bool found = false;
    for (const Widget& w : p.pane("Style Inspector", "button")) {
      if (w.hover == hover) {
        found = true;
        EXPECT_FALSE(w.enabled) << hover;
      }
    }
    EXPECT_TRUE(found) << hover;
  }

  // Direct bold shows in the character row; the clear button picks its level once.
  ASSERT_TRUE(p.app.run_command("select.all", Json::object()));
  ASSERT_TRUE(p.app.run_command("format.set", Json{{"props", {{"bold", true}}}}));
  p.frame();
  EXPECT_TRUE(p.find("Style Inspector", "text", "Bold"));
  p.take();
  for (const Widget& w : p.pane("Style Inspector", "button")) {
    if (w.hover == "Clear Character Formatting") p.click(w.rect);
  }
  const auto sent = p.take();
  // Checks that one click sends the command once, and as an ASSERT it also makes sure that there
  // is a first entry to read.
  ASSERT_EQ(std::count_if(sent.begin(), sent.end(), [](const auto& s) { return s.first == "styles.inspectorClear"; }), 1);
  EXPECT_EQ(sent[0].second, (Json{{"level", "characterFormatting"}}));
  EXPECT_FALSE(p.find("Style Inspector", "text", "Bold"));
}

// The box is never left during the typing, so the document can only have the text if every change
// is written through at once.
TEST(CommentsPane, WhatIsTypedIsInTheDocumentWhileTheBoxHoldsTheKeys) {
  Panes p;
  ASSERT_TRUE(p.app.run_command("text.insert", Json{{"text", "Harbour walls need repair soon."}}));
  ASSERT_TRUE(p.app.run_command("select.all", Json::object()));
  p.app.session.dirty = false;
  ASSERT_TRUE(p.app.run_command("review.newComment", Json{{"text", ""}}));
  p.frame();
  p.frame();
  const std::uint32_t id = p.app.session.doc.comments.begin()->first;
  // Counted after the comment was made, and `dirty` is cleared again below, so the later checks
  // measure the typing alone and not the making of the comment.
  const std::size_t steps = p.app.session.history.undo_stack.size();
  p.app.session.dirty = false;
  // Keystrokes over several frames, the box keeping the keyboard throughout.
  for (const char* piece : {"Ask ", "the ", "engineer."}) {
    p.ctx.next_input.events = {ev::Text{piece}};
    p.frame();
  }
  ASSERT_TRUE(p.find("Comments", "field", "Add a comment")->selected);
  EXPECT_EQ(ui::panes::comment_plain_text(p.app.session.doc, p.app.session.doc.comments.at(id)), "Ask the engineer.");
  EXPECT_TRUE(p.app.session.dirty);
  // One undo step for what was typed in one go, and undoing it takes the whole text.
  ASSERT_EQ(p.app.session.history.undo_stack.size(), steps + 1);
  EXPECT_EQ(p.app.session.history.undo_stack.back()->label, "Edit Comment");

  // The file's own shortcuts still reach the window; the others stay with the box.
  ui::toolkit::Modifiers ctrl;
  ctrl.ctrl = ctrl.command = true;
  p.take();
  // Both shortcuts arrive in one frame while the box has the keyboard: saving must run, and bold
  // must not touch the page's selection.
  p.ctx.next_input.events = {ev::Key{"B", true, false, ctrl}, ev::Key{"S", true, false, ctrl}};
  p.frame();
  std::vector<std::string> ran;
  for (const auto& [command, params] : p.take()) ran.push_back(command);
  EXPECT_NE(std::find(ran.begin(), ran.end(), "file.save"), ran.end()) << ::testing::PrintToString(ran);
  EXPECT_EQ(std::find(ran.begin(), ran.end(), "format.bold"), ran.end()) << ::testing::PrintToString(ran);
}

// The Document Recovery pane offers the copies the last run kept, not links and not folders,
// their names shown without obeying their direction marks: one opened goes on as an unsaved
// document named after it and stays in the folder until that document is saved somewhere;
// one deleted is gone.
TEST(RecoveryPane, KeepsAnOpenedCopyUntilItsWorkIsSaved) {
  namespace fs = std::filesystem;
  // The process id keeps test runs going on at the same time out of each other's folders. Clearing
  // it first removes anything left under the same name.
  const fs::path folder = fs::temp_directory_path() / ("recovery_pane_test_" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder / "saved");
  // A folder that does not exist means no copies, not an error.
  EXPECT_TRUE(ui::panes::kept_copies(folder / "missing").empty());
  const auto keep = [&](std::string_view name, std::string_view text, int age_seconds) {
    doc::Document d = doc::Document::create();
    d.body.clear();
    d.body.push_back(doc::share_block(doc::Paragraph::from_text(text, doc::CharProps{})));
    const fs::path path = folder / name;
    EXPECT_TRUE(engine::io::save_path(*program_services().codecs, path, d, std::nullopt));
    // Sets the age by hand, because the list is ordered by modification time, newest first, and
    // files written moments apart would not show that order reliably.
    fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::seconds(age_seconds));
    return path;
  };
  // The mark after "Notes" makes a display run the following letters right to left, so "xcod.exe"
  // would read as "exe.docx". The pane has to show the mark as a visible escape instead.
  const fs::path older = keep("Notes\u202Excod.exe (recovered 2026-01-01 10-00-00).docx", "older work", 600);
  const fs::path newer = keep("Document1 (recovered 2026-01-02 10-00-00).docx", "the last work", 60);
  fs::create_directories(folder / "a folder");
  // The link points to a real copy and has the proper kind of name, so it is left out only if the
  // link itself is examined and not its target.
  fs::create_symlink(newer, folder / "Linked (recovered 2026-01-03 10-00-00).docx");
  EXPECT_EQ(ui::panes::kept_copies(folder), (std::vector<fs::path>{newer, older}));

  Panes p;
  p.app.recovered = ui::panes::kept_copies(folder);
  p.frame();
  p.frame();
  ASSERT_TRUE(p.find("Document Recovery", "text", newer.filename().string()));
  EXPECT_TRUE(p.find("Document Recovery", "text", "Notes\\u{202e}xcod.exe (recovered 2026-01-01 10-00-00).docx"));
  std::vector<Widget> opens;
  for (const Widget& w : p.pane("Document Recovery", "button")) {
    if (w.label == "Open") opens.push_back(w);
  }
  ASSERT_EQ(opens.size(), 2u);
  // The rows follow the list, so the first Open belongs to the newer copy.
  p.click(opens[0].rect);
  EXPECT_EQ(body_text(p.app), "the last work");
  // With no path, a plain save cannot write back into the recovery folder, and the dirty flag
  // marks the work as not yet saved.
  EXPECT_FALSE(p.app.session.path);
  EXPECT_TRUE(p.app.session.dirty);
  EXPECT_EQ(p.app.document_title(), "Document1 (recovered 2026-01-02 10-00-00)");
  EXPECT_TRUE(fs::exists(newer)) << "kept until the work is saved";
  EXPECT_EQ(std::count(p.app.ui.recent.begin(), p.app.ui.recent.end(), newer.string()), 0);
  // The opened copy leaves the pane at once, while its file stays on disk.
  EXPECT_FALSE(p.find("Document Recovery", "text", newer.filename().string()));

  // Saved somewhere: the copy has done its job.
  ASSERT_TRUE(p.app.run_app_command("file.saveAs", Json{{"path", (folder / "saved" / "Report.docx").string()}}));
  // Saving does not delete the copy by itself; the next frame does, once it sees that the work is
  // saved.
  EXPECT_TRUE(fs::exists(newer));
  p.frame();
  EXPECT_FALSE(fs::exists(newer));

  // The other is let go; the pane has nothing more to offer and goes.
  ASSERT_TRUE(p.find("Document Recovery", "button", "Delete"));
  p.click(p.find("Document Recovery", "button", "Delete")->rect);
  EXPECT_FALSE(fs::exists(older));
  EXPECT_TRUE(p.app.recovered.empty());
  EXPECT_TRUE(p.pane("Document Recovery").empty());
  EXPECT_EQ(body_text(p.app), "the last work");
  fs::remove_all(folder);
}

// A copy opened and then left for another document stays for the next start.
TEST(RecoveryPane, OpenedCopyLeftUnsavedStays) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::temp_directory_path() / ("recovery_left_test_" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  doc::Document d = doc::Document::create();
  const fs::path copy = folder / "Draft (recovered 2026-01-02 10-00-00).docx";
  ASSERT_TRUE(engine::io::save_path(*program_services().codecs, copy, d, std::nullopt));
  Panes p;
  p.app.recovered = ui::panes::kept_copies(folder);
  p.frame();
  p.frame();
  ASSERT_TRUE(p.find("Document Recovery", "button", "Open"));
  p.click(p.find("Document Recovery", "button", "Open")->rect);
  // While this is set, the open document is tied to its recovery copy, and saving it would remove
  // that copy.
  ASSERT_TRUE(p.app.recovered_document);
  ASSERT_TRUE(p.app.run_app_command("file.new", Json::object()));
  // This frame lets the app notice that another document is open and drop the tie.
  p.frame();
  EXPECT_FALSE(p.app.recovered_document);
  ASSERT_TRUE(p.app.run_app_command("file.saveAs", Json{{"path", (folder / "Other.docx").string()}}));
  // In the test above, the frame after a save is where the copy is deleted. Here the saved
  // document is a different one, so the same frame must leave the file alone.
  p.frame();
  EXPECT_TRUE(fs::exists(copy));
  fs::remove_all(folder);
}

}  // namespace
