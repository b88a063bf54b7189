/*
 * Checks which rows the page's context menu offers in a given situation and what a pick does. Most
 * tests draw the menu by itself with menu_frame, read the labels and rectangles it returns, and
 * feed a click on one of those rectangles into a second menu_frame. Effects are then read from the
 * commands sent, the clipboard texts or the document. The name of the open submenu is held by the
 * test and passed to each frame, since a submenu is opened in one frame and picked from in a later
 * one. The last two tests go through the whole page view instead, with a real right click, to
 * check opening, closing and placement.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "page_view_fixture.h"
#include "ui/page_view/context_menu.h"

namespace {

using base::Json;
using page_view_test::PageView;
using Kind = ui::canvas::MenuRow::Kind;
namespace ev = ui::toolkit::event;

// The labels cover the main menu alone, while rows has the submenu's rows appended after the main
// ones. An index into labels is therefore valid in rows for the same entry, but not always the
// other way round.
struct Shown {
  std::vector<std::string> labels;  // "---" for a separator, "~" before a disabled entry
  std::vector<ui::canvas::MenuRow> rows;
  bool close = false;
};

// One bare frame of the menu at (100, 100) with `events`; `submenu` is kept between frames.
Shown menu_frame(PageView& view, std::string& submenu, std::vector<ui::toolkit::Event> events = {}) {
  // Input has to be in place before the frame begins, as that is the frame meant to handle it.
  view.ctx.next_input.events = std::move(events);
  view.ctx.begin_bare_frame();
  // The area gets a pointer to the caller's string and writes the open submenu's name there. A
  // caller that passes the same string again finds the submenu still open.
  ui::canvas::MenuArea area(view.ctx, {100, 100}, 0, &submenu);
  ui::canvas::context_menu(view.app, area);
  Shown shown;
  for (const auto& r : area.rows) {
    shown.labels.push_back(r.kind == Kind::Separator ? "---" : (r.enabled ? "" : "~") + r.label);
  }
  shown.rows = area.rows;
  shown.rows.insert(shown.rows.end(), area.submenu_rows.begin(), area.submenu_rows.end());
  shown.close = area.close;
  return shown;
}

// Aims at the centre of a row drawn in an earlier frame. This works as long as the menu has the
// same rows in the next frame, so nothing that changes them may happen in between.
std::vector<ui::toolkit::Event> click_on(const ui::canvas::MenuRow& row) {
  const ui::toolkit::Point p{(row.rect.left + row.rect.right) / 2, (row.rect.top + row.rect.bottom) / 2};
  return {ev::PointerMoved{p}, ev::PointerButton{p}};
}

// A missing label fails the test but does not stop it, and the first row stands in for it. The
// result refers into shown, which must outlive it.
const ui::canvas::MenuRow& row_named(const Shown& shown, std::string_view label) {
  const auto it = std::find_if(shown.rows.begin(), shown.rows.end(), [&](const auto& r) { return r.label == label; });
  EXPECT_NE(it, shown.rows.end()) << label;
  return it == shown.rows.end() ? shown.rows.front() : *it;
}

// Replaces the whole body with one paragraph, so block 0 is the text under test.
doc::Document text_doc(std::string_view text) {
  doc::Document d = doc::Document::create();
  d.body = doc::Blocks{doc::share_block(doc::Paragraph::from_text(text, doc::CharProps{}))};
  return d;
}

TEST(ContextMenu, TextRowsBySituation) {
  // Cut is marked disabled because these cases have no selection; Copy stays enabled.
  const std::vector<std::string> tail{"~Cut", "Copy", "Paste", "---"};
  const std::vector<std::string> dialogs{"Font…", "Paragraph…", "Link…", "New Comment"};
  const auto join = [](std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
  };
  struct Case {
    std::string name;
    std::optional<Json> suggestions;
    std::optional<Json> synonyms;
    std::vector<std::string> want;
  };
  // The reply decides the rows at the top. Spelling adds "Ignore All" and "Add to Dictionary",
  // grammar does not. An empty synonym list gives no Synonyms row. In the malformed reply the
  // message is a number and the kind is absent: the message row becomes empty and the menu still
  // appears.
  const Case cases[] = {
      {"correct word", std::nullopt, Json::array({"glad", "merry"}),
       join({tail, {"Synonyms"}, dialogs})},
      {"correct word, no synonyms", std::nullopt, Json::array(), join({tail, dialogs})},
      {"misspelling", Json{{"message", "Possible spelling mistake"}, {"kind", "spelling"}, {"suggestions", {"hello", "help"}}},
       std::nullopt,
       join({{"Possible spelling mistake", "hello", "help", "Ignore All", "Add to Dictionary", "---"}, tail, dialogs})},
      {"misspelling without suggestions", Json{{"message", "Unknown word"}, {"kind", "spelling"}, {"suggestions", Json::array()}},
       std::nullopt,
       join({{"Unknown word", "(no suggestions)", "Ignore All", "Add to Dictionary", "---"}, tail, dialogs})},
      {"grammar", Json{{"message", "Repeated word"}, {"kind", "grammar"}, {"suggestions", {"the"}}}, std::nullopt,
       join({{"Repeated word", "the", "---"}, tail, dialogs})},
      {"malformed reply", Json{{"message", 5}}, std::nullopt, join({{"", "(no suggestions)", "---"}, tail, dialogs})},
  };
  PageView view(text_doc("hello world"));
  for (const Case& c : cases) {
    view.app.canvas.suggestions_reply = c.suggestions;
    view.app.canvas.synonyms_reply = c.synonyms;
    // A new string for each case, so no submenu stays open from the one before.
    std::string submenu;
    const Shown shown = menu_frame(view, submenu);
    EXPECT_EQ(shown.labels, c.want) << c.name;
  }
  // Kinds: the message is dimmed, suggestions are strong, "(no suggestions)" is italic.
  view.app.canvas.suggestions_reply = cases[2].suggestions;
  std::string submenu;
  const Shown shown = menu_frame(view, submenu);
  EXPECT_EQ(shown.rows[0].kind, Kind::WeakLabel);
  EXPECT_EQ(shown.rows[1].kind, Kind::StrongButton);
  EXPECT_GE(shown.rows[0].rect.width(), 220);
}

TEST(ContextMenu, PictureAndTableRows) {
  doc::Document d = text_doc("before");
  PageView view(std::move(d));
  ASSERT_TRUE(view.app.session.execute("insert.table", Json{{"rows", 2}, {"cols", 2}}));
  // The long path shows that the caret was left inside the new table, which the table rows at the
  // menu's end depend on.
  ASSERT_GE(view.app.session.selection.focus.path.size(), 4U);
  std::string submenu;
  const Shown shown = menu_frame(view, submenu);
  // Compares the last four rows, so the text rows above them can change without touching this
  // check.
  const std::vector<std::string> end(shown.labels.end() - 4, shown.labels.end());
  EXPECT_EQ(end, (std::vector<std::string>{"---", "Insert", "Delete", "Merge Cells"}));
  EXPECT_EQ(std::count(shown.labels.begin(), shown.labels.end(), "Change Picture…"), 0);

  // The Insert submenu opens beside the menu on hover, with its four entries.
  const auto& insert = row_named(shown, "Insert");
  // The hover sets the submenu's name in this frame; the next call, with no input, draws it fully
  // open and supplies the rectangles to click.
  const Shown with_sub = menu_frame(view, submenu, {ev::PointerMoved{{insert.rect.left + 10, insert.rect.top + 5}}});
  EXPECT_EQ(submenu, "Insert");
  const Shown open = menu_frame(view, submenu);
  const auto& below = row_named(open, "Insert Rows Below");
  // The submenu may overlap the menu's right edge by up to one point.
  EXPECT_GE(below.rect.left, insert.rect.right - 1);
  // Empties the record of sent commands, so the single one counted below comes from the pick.
  view.take_sent();
  const Shown picked = menu_frame(view, submenu, click_on(below));
  EXPECT_TRUE(picked.close);
  const auto sent = view.take_sent();
  ASSERT_EQ(sent.size(), 1U);
  EXPECT_EQ(sent[0].id, "table.insertRowBelow");
}

TEST(ContextMenu, PictureEntriesWithAPictureSelected) {
  PageView view(text_doc("x"));
  // A one-pixel PNG.
  const std::vector<std::uint8_t> png{0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48,
                                      0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00,
                                      0x00, 0x1F, 0x15, 0xC4, 0x89, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x44, 0x41, 0x54, 0x78,
                                      0x9C, 0x63, 0xF8, 0xCF, 0xC0, 0xF0, 0x1F, 0x00, 0x05, 0x00, 0x01, 0xFF, 0x89, 0x99,
                                      0x3D, 0x1D, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
  // The picture refers to its bytes by the name returned here, so the media must be added first.
  const std::string media = view.app.session.doc.add_media(png, "png");
  doc::obj::Image image;
  image.media = media;
  image.w = 10;
  image.h = 10;
  // Blocks are shared, so the paragraph is changed through make_mut, which gives access for
  // writing.
  doc::Paragraph& para = *view.app.session.doc.body.make_mut(0).para();
  ASSERT_TRUE(para.insert_object(0, doc::InlineObject(image), doc::CharProps{}));
  const doc::Pos at{view.app.session.selection.focus.story, view.app.session.selection.focus.path, 0};
  // The selection is set directly and starts at offset 0, where the picture was put; the picture
  // rows appear for a selected picture.
  view.app.session.selection = engine::session::Selection{at, doc::Pos{at.story, at.path, 3}};
  std::string submenu;
  const Shown shown = menu_frame(view, submenu);
  const auto it = std::find(shown.labels.begin(), shown.labels.end(), "Change Picture…");
  ASSERT_NE(it, shown.labels.end());
  EXPECT_EQ(*(it - 1), "---");
  EXPECT_EQ(*(it + 1), "Reset Picture");
  // Checks the neighbours by position: a separator before "Change Picture…" and the other two
  // picture rows straight after it.
  EXPECT_EQ(*(it + 2), "Size and Crop…");
}

TEST(ContextMenu, EquationMenuInDisplayMode) {
  PageView view(doc::Document::create());
  ASSERT_TRUE(view.app.session.execute("insert.equation", Json{{"display", true}}));
  // The menu switches to its equation rows because an equation is being edited; without this state
  // the checks below would look at the text menu.
  ASSERT_TRUE(view.app.session.equation_edit);
  std::string submenu;
  const Shown shown = menu_frame(view, submenu);
  ASSERT_GE(shown.labels.size(), 5U);
  // Takes the five rows at the end and leaves open what the menu lists before them.
  const std::vector<std::string> fixed(shown.labels.end() - 5, shown.labels.end());
  EXPECT_EQ(fixed, (std::vector<std::string>{"Change to Inline", "Professional", "Linear", "Equation Number",
                                             "Close Equation"}));
  EXPECT_EQ(std::count(shown.labels.begin(), shown.labels.end(), "Copy"), 0);
  EXPECT_GE(shown.rows.back().rect.width(), 260);
  view.take_sent();
  const Shown picked = menu_frame(view, submenu, click_on(row_named(shown, "Change to Inline")));
  EXPECT_TRUE(picked.close);
  const auto sent = view.take_sent();
  // The menu's own queries run first; the pick is the last command.
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.back().id, "equation.display");
  // The equation was inserted with display set to true, so "Change to Inline" sends false.
  EXPECT_EQ(sent.back().params, (Json{{"value", false}}));
  // The pick also asks for the focus to go back to the page, so typing can go on there.
  EXPECT_TRUE(view.app.canvas.canvas_focus_request);
}

TEST(ContextMenu, PicksRunTheirCommands) {
  PageView view(text_doc("helo world"));
  view.app.canvas.suggestions_reply = Json{{"message", "m"}, {"kind", "spelling"}, {"suggestions", {"hello"}}};
  std::string submenu;
  Shown shown = menu_frame(view, submenu);
  // Drops what drawing the menu sent, so the check after the disabled entry can demand an empty
  // list.
  view.take_sent();

  // A disabled entry does nothing: Cut without a selection.
  ASSERT_EQ(shown.labels[shown.labels.size() - 8], "~Cut");
  // Rows hold the plain label, and the "~" exists in labels alone, so the search is for "Cut"
  // without it.
  Shown after = menu_frame(view, submenu, click_on(row_named(shown, "Cut")));
  EXPECT_FALSE(after.close);
  EXPECT_TRUE(view.take_sent().empty());

  // A suggestion runs its command with its text.
  after = menu_frame(view, submenu, click_on(row_named(shown, "hello")));
  EXPECT_TRUE(after.close);
  auto sent = view.take_sent();
  ASSERT_FALSE(sent.empty());
  // The suggestion's command must come first, and it carries the replacement text itself, not an
  // index into the list.
  EXPECT_EQ(sent[0].id, "review.applySuggestion");
  EXPECT_EQ(sent[0].params, (Json{{"text", "hello"}}));

  // Copy with nothing selected leaves the clipboard alone and still closes.
  after = menu_frame(view, submenu, click_on(row_named(shown, "Copy")));
  EXPECT_TRUE(after.close);
  EXPECT_TRUE(view.ctx.copied.empty());

  // Copy and Cut of a selection fill the clipboard.
  ASSERT_TRUE(view.app.session.execute("select.all", Json::object()));
  // Drawn again because the selection enables Cut; the rows from before were made without one.
  shown = menu_frame(view, submenu);
  after = menu_frame(view, submenu, click_on(row_named(shown, "Copy")));
  EXPECT_TRUE(after.close);
  ASSERT_EQ(view.ctx.copied.size(), 1U);
  EXPECT_NE(view.ctx.copied[0].find("world"), std::string::npos);
  after = menu_frame(view, submenu, click_on(row_named(shown, "Cut")));
  EXPECT_TRUE(after.close);
  // Counts both copies, one from Copy and one from Cut; the earlier Copy without a selection added
  // none. Cut must also remove the text, which leaves the paragraph empty.
  ASSERT_EQ(view.ctx.copied.size(), 2U);
  EXPECT_EQ(view.app.session.doc.body[0]->para()->text, "");
}

TEST(ContextMenu, SynonymReplacesTheWordBeforeItsSpace) {
  PageView view(text_doc("happy days"));
  // Puts the caret inside "happy" with nothing selected, so the pick has to find the word's bounds
  // by itself.
  view.app.session.selection = engine::session::Selection::caret(
      doc::Pos{view.app.session.selection.focus.story, view.app.session.selection.focus.path, 2});
  view.app.canvas.synonyms_reply = Json::array({"glad"});
  std::string submenu;
  const Shown shown = menu_frame(view, submenu);
  const auto& row = row_named(shown, "Synonyms");
  // A click on the parent row opens the submenu just as hovering does in the table test.
  menu_frame(view, submenu, click_on(row));
  ASSERT_EQ(submenu, "Synonyms");
  const Shown open = menu_frame(view, submenu);
  view.take_sent();
  const Shown picked = menu_frame(view, submenu, click_on(row_named(open, "glad")));
  EXPECT_TRUE(picked.close);
  // The order matters: selecting the word first makes the insertion replace it. The space after
  // "happy" survives, which gives "glad days".
  EXPECT_EQ(page_view_test::ids_of(view.take_sent()), (std::vector<std::string>{"select.word", "text.insert"}));
  EXPECT_EQ(view.app.session.doc.body[0]->para()->text, "glad days");
}

TEST(ContextMenu, RightClickOpensAndAPressOutsideCloses) {
  PageView view(text_doc("hello world"));
  view.settle();
  const ui::toolkit::Point p = view.at(0, 80, 80);
  // Press and release go into separate frames, as with a real mouse, and the menu must be open
  // after the release.
  view.frame({ev::PointerMoved{p}, ev::PointerButton{p, ev::Button::Secondary, true}});
  view.frame({ev::PointerButton{p, ev::Button::Secondary, false}});
  EXPECT_TRUE(view.app.canvas.context_menu_open);
  // A frame without input must leave the menu open: the click that opened it may not count as one
  // outside it.
  view.frame();
  EXPECT_TRUE(view.app.canvas.context_menu_open);
  ASSERT_FALSE(view.app.canvas.context_menu_rects.empty());
  // A press on the menu does not move the caret; a press elsewhere closes the menu.
  const ui::toolkit::Rect menu = view.app.canvas.context_menu_rects.front();
  const ui::toolkit::Point far{menu.right + 200, menu.bottom + 100};
  // The point lies 200 to the right of the menu's rectangle and 100 below it, so the press is well
  // outside.
  view.click(far);
  EXPECT_FALSE(view.app.canvas.context_menu_open);
}

TEST(ContextMenu, AMenuThatDoesNotFitBelowThePointerOpensAboveIt) {
  PageView view(text_doc("hello world"));
  view.settle();
  // A right click on the page near the window's foot (the page runs on below the view).
  const ui::toolkit::Rect screen = view.ctx.screen_rect();
  ASSERT_TRUE(view.app.canvas.canvas_rect);
  // Only 20 points remain between the pointer and the foot of the view, too few for the menu, so
  // it has to open upwards.
  const ui::toolkit::Point p{view.at(0, 80, 80).x, view.app.canvas.canvas_rect->bottom - 20};
  view.frame({ev::PointerMoved{p}, ev::PointerButton{p, ev::Button::Secondary, true}});
  view.frame({ev::PointerButton{p, ev::Button::Secondary, false}});
  ASSERT_TRUE(view.app.canvas.context_menu_open);
  view.app.canvas.synonyms_reply = Json::array({"greetings"});
  view.frame();
  view.frame();  // placed by the size the menu took, now with its Synonyms row
  ASSERT_FALSE(view.app.canvas.context_menu_rects.empty());
  const ui::toolkit::Rect menu = view.app.canvas.context_menu_rects.front();
  // The menu's lower edge may touch the pointer but not pass it, and its top must stay on the
  // screen.
  EXPECT_LE(menu.bottom, p.y);
  EXPECT_GE(menu.top, screen.top);
  // Its submenu stands beside its row and inside the window too, once it is measured.
  std::optional<ui::toolkit::Rect> synonyms;
  for (const ui::toolkit::Widget& w : view.ctx.widgets()) {
    if (w.label == "Synonyms") synonyms = w.rect;
  }
  ASSERT_TRUE(synonyms);
  // Hovers over the Synonyms row of the placed menu. The two frames after it let the submenu be
  // drawn and measured, then placed by that size.
  view.frame({ev::PointerMoved{{synonyms->left + 10, (synonyms->top + synonyms->bottom) / 2}}});
  view.frame();
  view.frame();
  // The first rectangle is the menu and the second its open submenu.
  ASSERT_EQ(view.app.canvas.context_menu_rects.size(), 2u);
  const ui::toolkit::Rect sub = view.app.canvas.context_menu_rects[1];
  EXPECT_GE(sub.left, menu.right);
  EXPECT_LE(sub.bottom, screen.bottom);
  // The synonym must be drawn exactly once in the last frame.
  EXPECT_EQ(view.count_calls_with("text", "greetings"), 1u);
}

}  // namespace
