// The page painter and the overlays on the headless toolkit: the recorded shapes and the
// texture uploads of each frame.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <cmath>
#include <functional>
#include <set>

#include "base/base64.h"
#include "commands/objects/objects.h"
#include "commands/text/edit_find.h"
#include "layout/inline/paragraph.h"
#include "page_view_fixture.h"
#include "ui/page_view/canvas.h"
#include "ui/page_view/paste_picture.h"
#include "ui/toolkit/palette.h"

namespace {

using page_view_test::PageView;
using page_view_test::paged;
using ui::toolkit::Rect;
namespace ev = ui::toolkit::event;

std::string colour(ui::toolkit::Color c) { return fmt::format("#{:02X}{:02X}{:02X}{:02X}", c.r, c.g, c.b, c.a); }

// The pages whose drawn rectangle lies within 200 points of the canvas.
std::size_t near_pages(const ui::App& app) {
  const Rect canvas = *app.canvas.canvas_rect;
  std::size_t n = 0;
  for (const Rect& d : app.canvas.page_rects) {
    n += d.bottom >= canvas.top - 200 && d.top <= canvas.bottom + 200 && d.right >= canvas.left - 200 &&
                 d.left <= canvas.right - 14 + 200
             ? 1
             : 0;
  }
  return n;
}

std::size_t count_with(const PageView& v, std::string_view prefix, std::string_view part) {
  std::size_t n = 0;
  for (const std::string& c : const_cast<PageView&>(v).ctx.recorded().calls) {
    n += c.starts_with(prefix) && c.find(part) != std::string::npos ? 1 : 0;
  }
  return n;
}

TEST(PagePainter, ThirtyPagesFillInOverFramesFourAtATime) {
  PageView v(paged(30));
  v.app.session.view.zoom = 0.3F;
  v.app.ui.ribbon_collapsed = true;  // the counts below are the page painter's alone
  v.app.session.view.ruler = false;
  v.frame();
  const std::size_t visible = near_pages(v.app);
  ASSERT_GT(visible, 8u);
  ASSERT_EQ(v.app.canvas.page_rects.size(), 30u);
  // Shadow and paper for every page near the view, pictures for four of them.
  const ui::theme::InterfacePalette palette = ui::theme::InterfacePalette::light();
  EXPECT_EQ(count_with(v, "rrect", "radius 1.000 fill " + colour(palette.shadow_soft)), visible);
  EXPECT_EQ(count_with(v, "rect ", "#FFFFFFFF"), visible);
  EXPECT_EQ(v.ctx.texture_uploads, 4);
  EXPECT_EQ(v.app.canvas.page_textures.size(), 4u);
  EXPECT_GT(v.ctx.repaints().repaints.load(), 0);
  // The rest follow without input, four a frame, and then the repaints stop.
  const int frames = v.settle();
  EXPECT_EQ(static_cast<std::size_t>(v.ctx.texture_uploads), visible);
  EXPECT_EQ(frames, static_cast<int>((visible - 4 + 3) / 4));
  EXPECT_EQ(v.count_calls("image page"), visible);
  // Pages far below get no picture until they are near.
  EXPECT_FALSE(v.app.canvas.page_textures.contains(29));
}

TEST(PagePainter, ZoomReplacesStretchedPicturesTwoAFrame) {
  PageView v(paged(3));
  v.app.session.view.zoom = 0.5F;
  v.app.ui.ribbon_collapsed = true;  // the counts below are the page painter's alone
  v.frame();
  ASSERT_EQ(v.ctx.texture_uploads, 3);
  v.app.session.view.zoom = 0.55F;
  v.frame();
  EXPECT_EQ(v.ctx.texture_uploads, 5);
  // The third keeps its old picture, stretched to the new page rectangle.
  const Rect third = v.app.canvas.page_rects[2];
  EXPECT_EQ(v.count_calls(fmt::format("image page2 {} {} {} {}", third.left, third.top, third.right, third.bottom)), 1u);
  EXPECT_EQ(v.ctx.textures.at("page2")->image().width, static_cast<std::uint32_t>(std::ceil(612 * 0.5F * 4 / 3)));
  v.frame();
  EXPECT_EQ(v.ctx.texture_uploads, 6);
  v.frame();
  EXPECT_EQ(v.ctx.texture_uploads, 6);
}

TEST(PagePainter, APageAboveTheTextureLimitRendersOnceAtTheLargestFittingScale) {
  PageView v(paged(1));
  v.ctx.max_texture = 1000;
  v.app.session.view.zoom = 2;
  v.app.ui.ribbon_collapsed = true;  // the counts below are the page painter's alone
  v.frame();
  ASSERT_EQ(v.ctx.texture_uploads, 1);
  const ui::toolkit::Image& picture = v.ctx.textures.at("page0")->image();
  EXPECT_EQ(picture.height, 1000u);  // 792 × (1000 / 792)
  EXPECT_EQ(picture.width, static_cast<std::uint32_t>(std::ceil(612 * (1000.0F / 792))));
  // Drawn stretched over the page rectangle, which keeps the view's scale.
  const Rect page = v.app.canvas.page_rects[0];
  EXPECT_NEAR(page.width(), 612 * 8.0F / 3, 0.01);
  EXPECT_EQ(v.count_calls(fmt::format("image page0 {} {} {} {}", page.left, page.top, page.right, page.bottom)), 1u);
  v.frame();
  v.frame();
  EXPECT_EQ(v.ctx.texture_uploads, 1);
}

TEST(PagePainter, PicturesOfPagesThatLeftTheLayoutGoInTheSameFrame) {
  PageView v(paged(5));
  v.app.session.view.zoom = 0.3F;
  v.settle();
  ASSERT_EQ(v.app.canvas.page_textures.size(), 5u);
  const int uploads = v.ctx.texture_uploads;
  // Two pages fewer.
  engine::session::Session& s = v.app.session;
  s.doc.body.erase(s.doc.body.begin() + 3, s.doc.body.end());
  s.selection = engine::session::Selection::caret(doc::Pos{doc::StoryRef::body(), doc::Path{0}, 0});
  ++s.revision;
  v.frame();
  ASSERT_EQ(v.app.canvas.page_rects.size(), 3u);
  EXPECT_EQ(v.app.canvas.page_textures.size(), 3u);
  EXPECT_FALSE(v.app.canvas.page_textures.contains(3));
  EXPECT_FALSE(v.app.canvas.page_textures.contains(4));
  EXPECT_EQ(v.ctx.texture_uploads, uploads);  // the other pages show the same
}

// The kept pictures by the budget: the farthest from the pages in view go first, and those
// pages keep theirs whatever the budget.
TEST(PagePainter, PicturesPastTheBudgetGoFarthestFromTheViewFirst) {
  const auto pictures = [](std::initializer_list<std::size_t> pages) {
    std::unordered_map<std::size_t, ui::PageTexture> out;
    for (const std::size_t page : pages) {
      out[page].texture = std::make_shared<ui::toolkit::HeadlessTexture>(
          ui::toolkit::Image{256, 256, std::vector<std::uint8_t>(256 * 256 * 4)});  // 256 KiB
    }
    return out;
  };
  const auto kept = [](const std::unordered_map<std::size_t, ui::PageTexture>& cache) {
    std::set<std::size_t> pages;
    for (const auto& entry : cache) pages.insert(entry.first);
    return pages;
  };
  constexpr std::size_t kPicture = 256 * 256 * 4;
  struct Case {
    std::size_t first, last, budget;
    std::set<std::size_t> left;
  };
  for (const Case& c : {Case{10, 11, 10 * kPicture, {0, 1, 9, 10, 11, 12, 30}},
                        Case{10, 11, 4 * kPicture, {9, 10, 11, 12}},
                        Case{10, 11, 3 * kPicture, {9, 10, 11}},  // 9 and 12 tie: the later goes first
                        Case{10, 11, 0, {10, 11}},
                        Case{0, 30, 0, {0, 1, 9, 10, 11, 12, 30}}}) {
    auto cache = pictures({0, 1, 9, 10, 11, 12, 30});
    ui::canvas::keep_pictures_within(cache, c.first, c.last, c.budget);
    EXPECT_EQ(kept(cache), c.left) << c.first << ".." << c.last << " within " << c.budget;
  }
}

// Paging down a long document keeps the pictures within the budget, the pages in view with
// theirs; another document then holds none of the old one's pictures, far from view or not.
TEST(PagePainter, PagingALongDocumentKeepsThePicturesWithinTheBudgetAndAnotherDocumentDropsThem) {
  PageView v(paged(40));
  v.app.ui.ribbon_collapsed = true;
  constexpr std::size_t kPage = std::size_t{816} * 1056 * 4;  // a Letter page at 100 %
  ASSERT_LT(ui::canvas::kPagePictureBytes, 40 * kPage) << "the document would fit whole";
  std::size_t most = 0;
  for (int step = 0; step < 80; ++step) {
    ASSERT_TRUE(v.app.run_command("caret.pageDown", base::Json::object()));
    v.settle();
    std::size_t held = 0;
    for (const auto& [page, picture] : v.app.canvas.page_textures) {
      const auto [w, h] = picture.texture->size();
      held += std::size_t{w} * h * 4;
    }
    most = std::max(most, held);
    const Rect& canvas = *v.app.canvas.canvas_rect;
    for (std::size_t i = 0; i < v.app.canvas.page_rects.size(); ++i) {
      const Rect& d = v.app.canvas.page_rects[i];
      if (d.bottom >= canvas.top && d.top <= canvas.bottom) {
        EXPECT_TRUE(v.app.canvas.page_textures.contains(i)) << i;
      }
    }
  }
  EXPECT_GT(most, ui::canvas::kPagePictureBytes - 2 * kPage) << "the budget was never reached";
  EXPECT_LE(most, ui::canvas::kPagePictureBytes);
  ASSERT_TRUE(v.app.canvas.page_textures.contains(39)) << "not at the end";

  // As many pages again, the view back at the top: the old pictures of the pages nearest to
  // it would be the last to go by the budget.
  std::size_t lowest = 39;
  for (const auto& entry : v.app.canvas.page_textures) lowest = std::min(lowest, entry.first);
  ASSERT_GT(lowest, 4u);
  const std::weak_ptr<const void> old_layout = v.app.canvas.page_textures.at(lowest).held.front();
  v.app.session.replace_document(paged(40, "Another"));
  ASSERT_TRUE(v.app.run_command("caret.docStart", base::Json::object()));
  v.settle();
  EXPECT_TRUE(old_layout.expired()) << "the picture of page " << lowest << " still holds the closed document's layout";
  EXPECT_FALSE(v.app.canvas.page_textures.contains(lowest));
}

TEST(PagePainter, EditingOneParagraphDrawsOnlyItsRowsAgain) {
  PageView v(paged(4));
  v.app.session.view.zoom = 0.3F;
  v.app.ui.ribbon_collapsed = true;  // the counts below are the page painter's alone
  v.settle();
  ASSERT_EQ(v.ctx.texture_uploads, 4);
  const ui::toolkit::Image before = v.ctx.textures.at("page0")->image();
  // Every texture keeps the paragraph layouts its key names.
  const auto& lines = std::get<layout::PageItem::LineFragment>(v.app.session.layout()->pages[0].body.front().value);
  const auto& held = v.app.canvas.page_textures.at(0).held;
  EXPECT_NE(std::find(held.begin(), held.end(), std::static_pointer_cast<const void>(lines.paragraph)), held.end());

  // The edited rows alone are drawn again into the picture.
  ASSERT_TRUE(v.app.run_command("text.insert", base::Json{{"text", "Typed "}}));
  v.frame();
  EXPECT_EQ(v.ctx.texture_uploads, 4);
  EXPECT_EQ(v.ctx.texture_row_updates, 1);
  EXPECT_NE(v.ctx.textures.at("page0")->image().rgba, before.rgba);
  v.frame();
  EXPECT_EQ(v.ctx.texture_row_updates, 1);
  // The key follows the page's content: the next edit draws the page's rows again.
  ASSERT_TRUE(v.app.run_command("text.insert", base::Json{{"text", "x"}}));
  v.frame();
  EXPECT_EQ(v.ctx.texture_row_updates, 2);
  EXPECT_EQ(v.ctx.texture_uploads, 4);
  // The patched picture is the page's picture drawn whole.
  const ui::toolkit::Image patched = v.ctx.textures.at("page0")->image();
  v.app.canvas.page_textures.erase(0);
  v.frame();
  EXPECT_EQ(v.ctx.texture_uploads, 5);
  EXPECT_TRUE(v.ctx.textures.at("page0")->image().rgba == patched.rgba);
}

TEST(PagePainter, HeaderMarkersGridlinesAndTheDarkPage) {
  PageView v(paged(2));
  v.ctx.screen.bottom = 1600;  // both pages in view below the ribbon
  v.app.ui.ribbon_collapsed = true;  // the ribbon's selected buttons share the marker colour
  const ui::theme::InterfacePalette palette = ui::theme::InterfacePalette::light();
  v.frame();
  EXPECT_EQ(count_with(v, "text ", "Header"), 0u);
  ASSERT_TRUE(v.app.run_command("insert.editHeader", base::Json::object()));
  v.frame();
  // Both pages share the header: each shows both lines and both tabs. The tab strip's
  // "Header & Footer" tab is the third text of each.
  EXPECT_EQ(count_with(v, "text ", " Header"), 3u);
  EXPECT_EQ(count_with(v, "text ", " Footer"), 3u);
  EXPECT_EQ(count_with(v, "text ", "Header & Footer"), 1u);
  EXPECT_EQ(count_with(v, "rrect", "radius 2.000 fill " + colour(palette.accent_soft)), 4u);
  EXPECT_GT(count_with(v, "path open", colour(palette.accent)), 100u);  // dashes 7 points apart
  ASSERT_TRUE(v.app.run_command("insert.closeHeader", base::Json::object()));

  // Gridlines at a page scale of 0.15: 9 doubled twice, 36 points apart.
  v.app.session.view.gridlines = true;
  v.app.session.view.zoom = 0.15F / (4.0F / 3.0F);
  v.frame();
  std::vector<float> xs;
  for (const std::string& c : v.ctx.recorded().calls) {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // Vertical lines on the first page (the ribbon above draws separators of its own).
    if (std::sscanf(c.c_str(), "path open %f,%f %f,%f", &x0, &y0, &x1, &y1) == 4 && x0 == x1 && y1 > y0 &&
        y0 >= v.app.canvas.page_rects[0].top && y1 <= v.app.canvas.canvas_rect->bottom && xs.size() < 3) {
      xs.push_back(x0);
    }
  }
  ASSERT_EQ(xs.size(), 3u);
  EXPECT_NEAR(xs[1] - xs[0], 36 * 0.15, 0.01);
  EXPECT_NEAR(xs[2] - xs[1], 36 * 0.15, 0.01);

  // A dark page: grey paper, and every page rendered again.
  const int uploads = v.ctx.texture_uploads;
  v.app.session.view.darkMode = true;
  v.frame();
  EXPECT_EQ(count_with(v, "rect ", "#333333FF"), 2u);
  EXPECT_EQ(v.ctx.texture_uploads, uploads + 2);
}

TEST(PagePainter, ThePageKeyFollowsWhatThePageShows) {
  PageView v(paged(2));
  const engine::session::SharedLayout layout = v.app.session.layout();
  const layout::PageLayout& page = layout->pages[0];
  const std::uint64_t key = ui::canvas::page_key(v.app, page, 4.0F / 3.0F, false);
  EXPECT_EQ(ui::canvas::page_key(v.app, page, 4.0F / 3.0F, false), key);
  EXPECT_NE(ui::canvas::page_key(v.app, layout->pages[1], 4.0F / 3.0F, false), key);
  EXPECT_NE(ui::canvas::page_key(v.app, page, 1.5F, false), key);
  EXPECT_NE(ui::canvas::page_key(v.app, page, 4.0F / 3.0F, true), key);
  struct Change {
    const char* name;
    std::function<void(ui::App&)> apply;
  };
  const Change changes[] = {
      {"marks", [](ui::App& a) { a.session.view.marks = true; }},
      {"dark", [](ui::App& a) { a.session.view.darkMode = true; }},
      {"markup", [](ui::App& a) { a.session.view.showMarkup = false; }},
      {"ink", [](ui::App& a) { a.session.view.hideInk = true; }},
      {"insert mark", [](ui::App& a) { a.session.markup.insertMark = "bold"; }},
      {"watermark", [](ui::App& a) { a.session.doc.settings.watermark = doc::Watermark{}; }},
      {"page colour", [](ui::App& a) { a.session.doc.settings.pageColor = doc::Rgb{1, 2, 3}; }},
      {"media", [](ui::App& a) { (void)a.session.doc.add_media(std::vector<std::uint8_t>{1, 2, 3}, "png"); }},
  };
  for (const Change& c : changes) {
    PageView w(paged(2));
    const engine::session::SharedLayout same = w.app.session.layout();
    const std::uint64_t before = ui::canvas::page_key(w.app, same->pages[0], 1, false);
    c.apply(w.app);
    EXPECT_NE(ui::canvas::page_key(w.app, same->pages[0], 1, false), before) << c.name;
  }
}

// ---- Overlays ----

TEST(PageOverlays, FindMatchesPaintAtMostFiveThousand) {
  std::string text;
  for (int i = 0; i < 12000; ++i) text += i % 12 == 11 ? "x\n" : "x ";
  PageView v(doc::Document::from_text(text));
  v.app.session.view.zoom = 0.2F;
  v.app.session.find.find_text = "x";
  v.app.session.find.highlight = true;
  v.frame();
  ASSERT_EQ(commands::edit::find_highlights(v.app.session).size(), 12000u);
  const ui::theme::InterfacePalette palette = ui::theme::InterfacePalette::light();
  EXPECT_EQ(count_with(v, "rect ", colour(palette.highlight_yellow)), 5000u);
}

TEST(PageOverlays, ObjectSelectionInTheBodyIsNotFilledTextIs) {
  PageView v(paged(1));
  const ui::theme::InterfacePalette palette = ui::theme::InterfacePalette::light();
  const std::vector<std::uint8_t> pixels(4 * 4 * 4, 200);
  const auto png = ui::paste_picture::encode_png(4, 4, pixels);
  ASSERT_TRUE(png);
  ASSERT_TRUE(v.app.run_command("caret.set", base::Json{{"pos", base::Json{{"story", "body"}, {"path", {0}}, {"off", 0}}}}));
  ASSERT_TRUE(v.app.run_command("insert.picture", base::Json{{"data", base::base64_encode(*png)}}));
  const doc::Pos object{doc::StoryRef::body(), doc::Path{0}, 0};
  v.app.session.selection = engine::session::Selection{object, doc::Pos{object.story, object.path, 3}};
  ASSERT_TRUE(commands::objects::selected_object(v.app.session).has_value());
  v.frame();
  EXPECT_EQ(count_with(v, "rect ", colour(palette.selection)), 0u);
  EXPECT_FALSE(v.app.canvas.selection_top_rect.has_value());

  // Text after it is filled, and the top rectangle is kept for the mini toolbar.
  v.app.session.selection = engine::session::Selection{doc::Pos{object.story, object.path, 4},
                                                       doc::Pos{object.story, object.path, 9}};
  v.frame();
  EXPECT_EQ(count_with(v, "rect ", colour(palette.selection)), 1u);
  ASSERT_TRUE(v.app.canvas.selection_top_rect.has_value());
}

TEST(PageOverlays, ColumnSelectionRowsAreFilledSeparately) {
  PageView v(doc::Document::from_text("alpha beta gamma delta\nalpha beta gamma delta\nalpha beta gamma delta"));
  const ui::theme::InterfacePalette palette = ui::theme::InterfacePalette::light();
  v.frame();
  const auto& page = v.app.session.layout()->pages[0];
  const float left = page.text_area.x;
  const float top = page.text_area.y;
  const auto point = [](float x, float y) { return base::Json{{"page", 0}, {"x", x}, {"y", y}}; };
  ASSERT_TRUE(v.app.run_command("select.column", base::Json{{"from", point(left + 20, top + 2)},
                                                             {"story", "body"},
                                                             {"to", point(left + 60, top + 40)}}));
  const auto* rows = v.app.session.column_ranges();
  ASSERT_NE(rows, nullptr);
  ASSERT_GE(rows->size(), 2u);
  v.frame();
  EXPECT_EQ(count_with(v, "rect ", colour(palette.selection)), rows->size());
}

TEST(PageOverlays, CaretBlinksInHalvesOf530Ms) {
  PageView v(paged(1));
  const ui::theme::InterfacePalette palette = ui::theme::InterfacePalette::light();
  const std::string caret = "stroke 1.500 " + colour(palette.black);
  struct Step {
    double since_ms;
    bool shown;
  };
  v.frame();  // the page view takes the keyboard focus
  for (const Step& step : {Step{0, true}, Step{529, true}, Step{531, false}, Step{1059, false}, Step{1061, true}}) {
    v.app.canvas.caret_blink_start = v.now + 1000.0 / 60 - step.since_ms;
    v.frame();
    EXPECT_EQ(count_with(v, "path open", caret), step.shown ? 1u : 0u) << step.since_ms;
  }
  // The next repaint comes at the next change of half.
  v.app.canvas.caret_blink_start = v.now + 1000.0 / 60 - 100;
  v.frame();
  EXPECT_NEAR(v.ctx.repaints().last_delay_ms.load(), 430, 1);
  ASSERT_TRUE(v.ctx.text_input_rect.has_value());

  // White on a dark page; the composition shows even without focus, the caret does not.
  v.app.session.view.darkMode = true;
  v.app.canvas.caret_blink_start = v.now;
  v.frame();
  EXPECT_EQ(count_with(v, "path open", "stroke 1.500 #FFFFFFFF"), 1u);
  v.app.canvas.ime_preedit = "かな";
  v.app.canvas.canvas_focused = false;
  v.frame({ev::PointerButton{{5, 5}, ev::Button::Primary, true, 1, {}}});  // a press outside the canvas
  EXPECT_FALSE(v.app.canvas.canvas_focused);
  EXPECT_EQ(count_with(v, "path open", "stroke 1.500"), 0u);
  EXPECT_EQ(count_with(v, "text ", "かな"), 1u);
  EXPECT_EQ(count_with(v, "path open", "stroke 1.000 #FFFFFFFF"), 1u);  // its underline
}

}  // namespace
