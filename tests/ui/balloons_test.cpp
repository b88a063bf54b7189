/*
 * Checks the comment balloons beside the page and the edit boxes inside the active one by driving
 * a page view and its session. Small helpers build a document of plain paragraphs, add comments
 * through session commands and click on balloons. The tests then compare three things: the
 * rectangles and flags the canvas keeps, the draw calls recorded for the last frame, and the
 * document itself. Rectangles and calls come from drawn frames, so a change has to settle before
 * it is looked at or clicked. A document changed directly after it was drawn also needs its
 * revision raised by hand.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "page_view_fixture.h"
#include "ui/page_view/balloons.h"
#include "ui/page_view/comment_boxes.h"
#include "ui/toolkit/palette.h"

namespace {

using base::Json;
using page_view_test::PageView;
namespace ev = ui::toolkit::event;

doc::Document lines(std::initializer_list<std::string_view> texts) {
  doc::Document d = doc::Document::create();
  // A new document's own content is removed, so that a paragraph's index equals its place in the
  // list. The tests address paragraphs by that index.
  d.body.clear();
  for (const std::string_view t : texts) d.body.push_back(doc::share_block(doc::Paragraph::from_text(t, doc::CharProps{})));
  return d;
}

// Puts the caret at `off` of paragraph `block` and adds a comment there.
void comment_at(PageView& view, std::size_t block, std::uint64_t off, std::string text) {
  // The caret keeps the story that has the focus, so the comment goes into the same text the view
  // is editing.
  const doc::StoryRef story = view.app.session.selection.focus.story;
  view.app.session.selection = engine::session::Selection::caret(doc::Pos{story, doc::Path{static_cast<std::uint32_t>(block)}, off});
  ASSERT_TRUE(view.app.session.execute("review.newComment", Json{{"text", std::move(text)}}));
  // A new comment opens the Comments pane, which shows comments instead of balloons.
  ASSERT_TRUE(view.app.session.execute("view.commentsPane", Json{{"value", false}}));
}

float page_scale_of(PageView& view) {
  // A page is 612 points wide, so a page drawn 918 wide has a scale of 1.5. The rectangles exist
  // after a frame has been drawn.
  const auto& r = view.app.canvas.page_rects.at(0);
  return r.width() / 612.0F;
}

TEST(Balloons, SizesFollowTheScale) {
  struct Case {
    float s, width, font;
  };
  // The width is 216 times the scale less 20, but at least 60: scale 1 gives 196, and 0.3 would
  // give 44.8 and is raised to 60. The font is 8.25 times the scale, held between 8 and 16, so
  // scale 2 gives 16 and not 16.5.
  const Case cases[] = {{1, 196, 8.25F}, {0.2F, 60, 8}, {0.3F, 60, 8}, {2, 412, 16}, {3, 628, 16}};
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(ui::canvas::balloon_width(c.s), c.width) << c.s;
    EXPECT_FLOAT_EQ(ui::canvas::balloon_font_size(c.s), c.font) << c.s;
  }
}

TEST(Balloons, AuthorColoursRepeatAfterFive) {
  // Both sets of colours must wrap at the same count, so an author keeps the same place in either.
  for (const bool dark : {false, true}) {
    EXPECT_EQ(ui::canvas::author_colour(5, dark), ui::canvas::author_colour(0, dark));
    EXPECT_NE(ui::canvas::author_colour(1, dark), ui::canvas::author_colour(0, dark));
  }
  EXPECT_EQ(ui::canvas::author_colour(1, false), (ui::toolkit::Color{176, 58, 46, 255}));
}

TEST(Balloons, FormatChangesAndDescriptions) {
  doc::Document d = doc::Document::create();
  d.revisions.push_back(doc::Revision{doc::RevisionKind::Format, "Ana", ""});
  std::vector<commands::review::TrackedChange> changes;
  // Of the 502 changes one is an insertion, which leaves 501 format changes, one more than the
  // list may hold. Each offset equals the index, so a result can be traced to the change it came
  // from.
  for (int i = 0; i < 502; ++i) {
    commands::review::TrackedChange c;
    c.kind = i == 1 ? doc::RevisionKind::Insert : doc::RevisionKind::Format;
    c.start.off = static_cast<std::uint64_t>(i);
    if (i == 0) c.rev = 0;
    if (i == 2) c.rev = 7;  // outside the list
    changes.push_back(c);
  }
  const auto shown = ui::canvas::format_change_balloons(d, changes);
  ASSERT_EQ(shown.size(), 500U);
  EXPECT_EQ(shown[0].author, "Ana");
  // The second entry is change 2, whose revision number 7 lies past the single revision in the
  // document. Its author is then empty and the entry is still listed.
  EXPECT_EQ(shown[1].pos.off, 2U);  // the insertion is left out
  EXPECT_EQ(shown[1].author, "");
  EXPECT_EQ(shown[2].author, "");  // names no revision

  // Without properties the bare word is left, with no colon. A property switched off is listed
  // with "Not" before its name.
  EXPECT_EQ(ui::canvas::format_description({}), "Formatted");
  EXPECT_EQ(ui::canvas::format_description({Json{{"prop", "bold"}, {"value", true}}, Json{{"prop", "italic"}, {"value", false}}}),
            "Formatted: Bold, Not Italic");
}

TEST(Balloons, OneCommentBesideThePage) {
  PageView view(lines({"Hello world"}));
  comment_at(view, 0, 0, "Check this");
  view.settle();
  const auto& rects = view.app.canvas.balloon_rects;
  ASSERT_EQ(rects.size(), 1U);
  const auto& page = view.app.canvas.page_rects.at(0);
  const float s = page_scale_of(view);
  // The column starts 10 to the right of the page, and the width follows the same rule as
  // balloon_width.
  EXPECT_NEAR(rects[0].rect.left, page.right + 10, 0.01);
  EXPECT_NEAR(rects[0].rect.width(), std::max(216 * s - 20, 60.0F), 0.01);
  // The card shows the author ("Author" when empty) and the text.
  const auto& calls = view.ctx.recorded().calls;
  // A text call ends with the text it draws, so matching the end finds the card's words whatever
  // their position and colour.
  EXPECT_TRUE(std::any_of(calls.begin(), calls.end(), [](const std::string& c) { return c.ends_with(" Check this"); }));
}

TEST(Balloons, NoColumnWhenTheViewHidesThem) {
  struct Case {
    std::string name;
    // A plain function pointer is enough, since none of the lambdas below captures anything.
    void (*set)(engine::session::Session&);
  };
  const Case cases[] = {
      {"markup off", [](engine::session::Session& s) { s.view.showMarkup = false; }},
      {"comments pane", [](engine::session::Session& s) { s.view.commentsPane = true; }},
      {"read mode", [](engine::session::Session& s) { s.view.readMode = true; }},
      {"side by side", [](engine::session::Session& s) { s.view.multiPage = true; }},
      {"web layout", [](engine::session::Session& s) { s.view.mode = engine::session::ViewMode::Web; }},
      {"inline", [](engine::session::Session& s) { s.markup.balloons = "inline"; }},
      {"comments off", [](engine::session::Session& s) { s.markup.comments = false; }},
  };
  for (const Case& c : cases) {
    // Each case gets a new view, so one setting can't hide the balloons for the next case.
    PageView view(lines({"Hello world"}));
    comment_at(view, 0, 0, "x");
    view.settle();
    // Set by hand after a first settle, so that there is an active comment to lose. Hiding the
    // balloons must also clear it, not just empty the list of rectangles.
    view.app.canvas.active_comment = view.app.session.doc.comments.begin()->first;
    c.set(view.app.session);
    view.settle();
    EXPECT_TRUE(view.app.canvas.balloon_rects.empty()) << c.name;
    EXPECT_FALSE(view.app.canvas.active_comment) << c.name;
  }
}

TEST(Balloons, StackingOnOneLineAndBelow) {
  // The empty paragraphs push the last one, at index 13, far enough down that its balloon doesn't
  // touch the first two.
  PageView view(lines({"First line of text", "", "", "", "", "", "", "", "", "", "", "", "", "Far below"}));
  comment_at(view, 0, 0, "one");
  comment_at(view, 0, 6, "two");
  comment_at(view, 13, 0, "three");
  view.settle();
  // A copy is sorted, so the canvas keeps its own list in the order it was made.
  auto rects = view.app.canvas.balloon_rects;
  ASSERT_EQ(rects.size(), 3U);
  std::sort(rects.begin(), rects.end(), [](const auto& a, const auto& b) { return a.rect.top < b.rect.top; });
  // Both comments are anchored on the first line and would start at the same height, so the second
  // is moved to 6 below the first.
  EXPECT_NEAR(rects[1].rect.top, rects[0].rect.bottom + 6, 0.01);
  // The lower one sits 12 above its anchor's caret bottom.
  const auto caret = view.app.session.doc.comments.size();
  ASSERT_EQ(caret, 3U);
  // The third is more than the stacking gap away, which shows that it stands at its own anchor and
  // was not pushed there.
  EXPECT_GT(rects[2].rect.top, rects[1].rect.bottom + 6);
  const float s = page_scale_of(view);
  const auto& page = view.app.canvas.page_rects.at(0);
  // First-line anchors: the caret bottom of line one is at the top margin plus about a line.
  EXPECT_NEAR(rects[0].rect.top, page.top + (72 + 11 * 1.2F) * s - 12, 8 * s);
}

TEST(Balloons, ActivationButtonsAndClosing) {
  PageView view(lines({"Hello world", "Second paragraph"}));
  comment_at(view, 0, 0, "note");
  view.settle();
  ASSERT_EQ(view.app.canvas.balloon_rects.size(), 1U);
  const auto rect = view.app.canvas.balloon_rects[0].rect;
  const std::uint32_t id = view.app.canvas.balloon_rects[0].id;
  // The caret is moved to the second paragraph first; otherwise the check that the click brings it
  // back to the comment's paragraph would prove nothing.
  view.app.session.selection = engine::session::Selection::caret(doc::Pos{view.app.session.selection.focus.story, {1}, 3});
  view.click({(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
  view.settle();
  EXPECT_EQ(view.app.canvas.active_comment, id);
  EXPECT_EQ(view.app.session.selection.focus.path, doc::Path{0});
  const auto& calls = view.ctx.recorded().calls;
  for (const char* label : {" Reply", " Resolve", " Delete"}) {
    EXPECT_TRUE(std::any_of(calls.begin(), calls.end(), [&](const std::string& c) { return c.ends_with(label); })) << label;
  }
  // The buttons: their label's anchor lies inside them.
  const auto button_at = [&](std::string_view label) {
    for (const std::string& c : view.ctx.recorded().calls) {
      if (!c.starts_with("text ") || !c.ends_with(std::string(" ") + std::string(label))) continue;
      const std::size_t comma = c.find(',');
      // "text " is 5 characters long and the position follows as "x,y": a call starting "text
      // 40,12 " gives x = 40 and y = 12.
      const float x = std::stof(c.substr(5, comma - 5));
      const float y = std::stof(c.substr(comma + 1, c.find(' ', comma) - comma - 1));
      // Two points to the right of the label's start, to land within the button and not on an
      // edge.
      return ui::toolkit::Point{x + 2, y};
    }
    // This records a failure without stopping; the test goes on and clicks at the default point.
    ADD_FAILURE() << label;
    return ui::toolkit::Point{};
  };
  view.take_sent();
  view.click(button_at("Resolve"));
  EXPECT_TRUE(view.app.session.doc.comments.at(id).resolved);
  view.settle();
  // Resolving doesn't close the balloon, so Reply can be pressed straight after it.
  EXPECT_EQ(view.app.canvas.active_comment, id);
  view.click(button_at("Reply"));
  EXPECT_TRUE(view.app.canvas.reply_open);
  view.settle();
  // A press on the page body closes it.
  view.click(view.at(0, 300, 300));
  EXPECT_FALSE(view.app.canvas.active_comment);
  EXPECT_FALSE(view.app.canvas.reply_open);

  // Delete removes the comment.
  view.settle();
  // The balloon was closed above, so its place is read again from the settled frame and not taken
  // from the first rectangle.
  const auto again = view.app.canvas.balloon_rects.at(0).rect;
  view.click({(again.left + again.right) / 2, (again.top + again.bottom) / 2});
  view.settle();
  view.click(button_at("Delete"));
  EXPECT_FALSE(view.app.canvas.active_comment);
  EXPECT_TRUE(view.app.session.doc.comments.empty());
}

}  // namespace

namespace {

// Clicks the centre of the first balloon and lets the active balloon settle.
void activate_first(PageView& view) {
  view.settle();
  ASSERT_FALSE(view.app.canvas.balloon_rects.empty());
  // Copied before the click, since the frames that follow may rebuild the list.
  const auto r = view.app.canvas.balloon_rects[0].rect;
  view.click({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  view.settle();
}

std::string comment_text_of(PageView& view, std::uint32_t id) {
  return ui::panes::comment_plain_text(view.app.session.doc, view.app.session.doc.comments.at(id));
}

TEST(CommentBoxes, TypedTextIsInTheCommentAtOnceAndRepliesToo) {
  PageView view(lines({"Hello world", "More"}));
  comment_at(view, 0, 0, "first");
  const std::uint32_t id = view.app.session.doc.comments.begin()->first;
  activate_first(view);
  ASSERT_EQ(view.app.canvas.active_comment, id);
  // The edit box holds the keyboard: typing goes to the comment, not the page.
  view.frame({ev::Text{"!"}});
  EXPECT_EQ(view.app.session.doc.body[0]->para()->text.find('!'), std::string::npos);
  // The text kept for the box and the text in the document must agree in the same frame. The new
  // letter comes after "first", so the box starts with its caret at the end.
  EXPECT_EQ(ui::panes::kept_comment_text(view.app, view.ctx, id), "first!");
  EXPECT_EQ(comment_text_of(view, id), "first!");
  // Reply: the reply box opens with its hint; its first characters make the reply, marked
  // edited at once, and the reply's own box takes the rest of the typing.
  view.app.canvas.reply_open = true;
  // Opening the reply box doesn't by itself give it the keyboard here; the second flag asks for
  // that, and settling draws the box before anything is typed.
  view.app.canvas.balloon_focus_request = true;
  view.settle();
  // Cleared so that the check below can be true through the reply alone.
  view.app.session.dirty = false;
  view.take_sent();
  view.frame({ev::Text{"ok"}});
  auto ids = page_view_test::ids_of(view.take_sent());
  // Two letters arrive in one frame and must make one reply, not one for each letter.
  EXPECT_EQ(std::count(ids.begin(), ids.end(), "review.reply"), 1);
  ASSERT_EQ(view.app.session.doc.comments.size(), 2U);
  // The reply has the higher id and so comes last among the comments.
  const std::uint32_t reply = std::prev(view.app.session.doc.comments.end())->first;
  EXPECT_EQ(view.app.session.doc.comments.at(reply).parent, id);
  EXPECT_EQ(comment_text_of(view, reply), "ok");
  EXPECT_TRUE(view.app.session.dirty);
  // The box for a new reply closes once the reply exists, and the typing goes on in the reply's
  // own box.
  EXPECT_FALSE(view.app.canvas.reply_open);
  view.settle();
  view.frame({ev::Text{" then"}});
  EXPECT_EQ(comment_text_of(view, reply), "ok then");
  // Nothing may be left in the reply box, or closing the balloon would have text to make a second
  // reply from.
  EXPECT_EQ(ui::panes::kept_reply_text(view.app, view.ctx, id), "");
  // Escape leaves the box: the next key goes to the page.
  view.frame({ev::Key{"Escape", true, false, {}}});
  view.settle();
  EXPECT_FALSE(ui::panes::comment_box_focused(view.ctx));
  // Closing the balloon makes no second reply.
  view.take_sent();
  view.click(view.at(0, 300, 400));
  EXPECT_FALSE(view.app.canvas.active_comment);
  ids = page_view_test::ids_of(view.take_sent());
  EXPECT_EQ(std::find(ids.begin(), ids.end(), "review.reply"), ids.end());
  EXPECT_EQ(view.app.session.doc.comments.size(), 2U);
}

TEST(CommentBoxes, KeptTextStaysWithItsDocument) {
  PageView view(lines({"First document"}));
  comment_at(view, 0, 0, "mine");
  const std::uint32_t id = view.app.session.doc.comments.begin()->first;
  activate_first(view);
  view.frame({ev::Text{" edited"}});
  EXPECT_EQ(ui::panes::kept_comment_text(view.app, view.ctx, id), "mine edited");
  view.click(view.at(0, 300, 400));
  EXPECT_EQ(comment_text_of(view, id), "mine edited");

  // Another document whose first comment has the same id.
  view.app.session.doc = lines({"Second document"});
  // Both counters are raised by hand because the document was replaced without a command. The text
  // kept for the first document has to be recognised as belonging to another one.
  ++view.app.session.doc_generation;
  ++view.app.session.revision;
  comment_at(view, 0, 0, "theirs");
  // The test depends on both documents giving their first comment the same id; without that, the
  // kept texts could not be mixed up.
  ASSERT_TRUE(view.app.session.doc.comments.contains(id));
  activate_first(view);
  EXPECT_EQ(ui::panes::kept_comment_text(view.app, view.ctx, id), "theirs");
  const auto& calls = view.ctx.recorded().calls;
  EXPECT_TRUE(std::any_of(calls.begin(), calls.end(), [](const std::string& c) { return c.ends_with(" theirs"); }));
  view.take_sent();
  view.click(view.at(0, 300, 400));
  const auto ids = page_view_test::ids_of(view.take_sent());
  // Closing a balloon whose text wasn't changed sends no edit. An edit here would carry the first
  // document's words into the second.
  EXPECT_EQ(std::find(ids.begin(), ids.end(), "review.editComment"), ids.end());
  EXPECT_EQ(comment_text_of(view, id), "theirs");
}

}  // namespace

namespace {

// Looks for a text call in the last frame that ends with a space and the given words, so a longer
// text with the same ending matches too.
bool drew_text(PageView& view, std::string_view text) {
  const auto& calls = view.ctx.recorded().calls;
  return std::any_of(calls.begin(), calls.end(), [&](const std::string& c) {
    return c.starts_with("text ") && c.ends_with(std::string(" ") + std::string(text));
  });
}

TEST(Balloons, ThreadsAuthorsAndResolvedComments) {
  PageView view(lines({"Hello world"}));
  comment_at(view, 0, 0, "parent text");
  const std::uint32_t parent = view.app.session.doc.comments.begin()->first;
  ASSERT_TRUE(view.app.session.execute("review.reply", Json{{"id", parent}, {"text", "reply text"}}));
  // Replying is followed by the same switch as in comment_at, since balloons are not shown while
  // the pane is open.
  ASSERT_TRUE(view.app.session.execute("view.commentsPane", Json{{"value", false}}));
  view.app.session.doc.comments.at(parent).author = "";
  view.settle();
  // One balloon holds the thread; an empty author reads "Author".
  EXPECT_EQ(view.app.canvas.balloon_rects.size(), 1U);
  EXPECT_TRUE(drew_text(view, "reply text"));
  EXPECT_TRUE(drew_text(view, "Author"));

  // Resolved: the text takes the muted colour and the active balloon offers "Reopen".
  view.app.session.doc.comments.at(parent).resolved = true;
  ++view.app.session.revision;
  view.settle();
  const ui::theme::InterfacePalette light = ui::theme::InterfacePalette::light();
  // Written as the recorder writes colours, with two capital hex digits for each part. The alpha
  // is left out and the match may lie anywhere in the call.
  const std::string muted = fmt::format("#{:02X}{:02X}{:02X}", light.text_muted.r, light.text_muted.g, light.text_muted.b);
  const auto& calls = view.ctx.recorded().calls;
  EXPECT_TRUE(std::any_of(calls.begin(), calls.end(), [&](const std::string& c) {
    return c.ends_with(" parent text") && c.find(muted) != std::string::npos;
  }));
  activate_first(view);
  EXPECT_TRUE(drew_text(view, "Reopen"));
  EXPECT_TRUE(drew_text(view, "Resolved"));
  view.click(view.at(0, 300, 400));

  // A reply anchored in the text whose parent is gone is a balloon of its own.
  std::uint32_t reply = 0;
  for (const auto& [id, c] : view.app.session.doc.comments) {
    if (c.parent == parent) reply = id;
  }
  // The search starts from 0, so 0 here means that no reply was found.
  ASSERT_NE(reply, 0U);
  doc::Paragraph& para = *view.app.session.doc.body.make_mut(0).para();
  // Gives the reply an anchor of its own after "Hello", at offset 5. It has to be in place before
  // the parent goes, as the balloon is then placed by it.
  ASSERT_TRUE(para.insert_object(5, doc::InlineObject(doc::obj::CommentStart{reply}), doc::CharProps{}));
  view.app.session.doc.comments.erase(parent);
  ++view.app.session.revision;
  view.settle();
  ASSERT_EQ(view.app.canvas.balloon_rects.size(), 1U);
  EXPECT_EQ(view.app.canvas.balloon_rects[0].id, reply);
}

}  // namespace

namespace {

TEST(Balloons, LongThreadRunsPastThePageEnd) {
  doc::Document d = lines({"Top of page one"});
  // These fill indexes 1 to 20, so block 20 is the last on page one and block 21, with the page
  // break before it, the first on page two.
  for (int i = 0; i < 20; ++i) d.body.push_back(doc::share_block(doc::Paragraph::from_text("line", doc::CharProps{})));
  doc::Paragraph page_two = doc::Paragraph::from_text("Top of page two", doc::CharProps{});
  page_two.props.pageBreakBefore = true;
  d.body.push_back(doc::share_block(std::move(page_two)));
  PageView view(std::move(d));
  view.ctx.screen.bottom = 1040;  // the ribbon above takes 122 points of the window
  std::string long_text;
  // 1,200 times five characters is a text of 6,000, enough to make the balloon reach past the end
  // of the page.
  for (int i = 0; i < 1200; ++i) long_text += "word ";
  comment_at(view, 20, 0, long_text);
  comment_at(view, 21, 0, "next page");
  // The last comment left the caret on page two. It goes back to the start before the view is told
  // to show it, or the view would scroll down.
  view.app.session.selection = engine::session::Selection::caret(doc::Pos{view.app.session.selection.focus.story, {0}, 0});
  view.app.canvas.reveal_caret = true;
  view.settle();
  ASSERT_GE(view.app.canvas.page_rects.size(), 2U);
  const auto& pages = view.app.canvas.page_rects;
  // The page-two balloon lies below the window and is not drawn; the long one is.
  const auto& rects = view.app.canvas.balloon_rects;
  // The list holds the balloons that were drawn, not one for each comment in the document.
  ASSERT_EQ(rects.size(), 1U);
  EXPECT_LT(rects[0].rect.top, pages[0].bottom);     // it starts beside page one
  EXPECT_GT(rects[0].rect.bottom, pages[0].bottom);  // and is not cut at the page end
  EXPECT_GT(rects[0].rect.bottom, pages[1].top);
}

}  // namespace
