// A laid-out page rendered through the page painter: size and scale, page colour, watermark,
// underline and strikethrough, tab leader, change bar and proofing marks land on their pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "doc/block.h"
#include "doc/document.h"
#include "doc/para.h"
#include "layout/inline/para_layout.h"
#include "layout/result.h"
#include "render/page.h"
#include "render/png.h"
#include "render/testing.h"

namespace render {
namespace {

using namespace rendertest;

constexpr doc::Rgb kPage{250, 245, 235};
constexpr float kSize = 12;

doc::CharProps text_props() {
  doc::CharProps p;
  p.font = "DejaVu Sans";
  p.size = kSize;
  return p;
}

// "Speling under 4 2<tab>added": a misspelt word, an underlined one, a struck-through pair of
// digits, a tab with a dot leader and an inserted word.
struct LaidOutPage {
  doc::Document document;
  std::shared_ptr<layout::ParagraphLayout> paragraph;
  layout::PageLayout page;

  LaidOutPage() {
    document.styles = doc::StyleSheet::empty();
    document.settings.pageColor = kPage;
    doc::Watermark mark;
    mark.font = "DejaVu Sans";
    mark.diagonal = false;
    document.settings.watermark = mark;
    document.revisions = {{doc::RevisionKind::Insert, "Ann", ""}};

    doc::CharProps under = text_props(), struck = text_props(), inserted = text_props();
    under.underline = doc::Underline::Single;
    struck.strike = true;
    inserted.ins = 0;
    doc::Paragraph p;
    for (const auto& [text, props] : std::vector<std::pair<std::string, doc::CharProps>>{
             {"Speling ", text_props()}, {"under", under}, {" ", text_props()}, {"4 2", struck},
             {"\t", text_props()}, {"added", inserted}}) {
      p.text += text;
      p.runs.push_back({text.size(), props});
    }
    p.mark = text_props();
    p.props.tabs = std::vector<doc::TabStop>{{300, doc::TabAlign::Left, doc::TabLeader::Dot}};
    document.body.push_back(doc::share_block(p));

    const layout::FieldContext fields;
    const layout::ParagraphContext ctx{.label = nullptr,
                                       .document = document,
                                       .fields = fields,
                                       .exclusions = {},
                                       .cell_text = nullptr,
                                       .width = 468,
                                       .equation_number_start = 0,
                                       .show_hidden = false,
                                       .hide_deleted = false,
                                       .proofing = false};
    paragraph = std::make_shared<layout::ParagraphLayout>(layout::layout_paragraph(p, ctx));
    // The proofing marks a checker would have found.
    paragraph->proof_marks = {{0, 7, layout::ProofMarkKind::Spelling}};

    page.width = 612;
    page.height = 792;
    page.text_area = {72, 72, 468, 648};
    layout::PageItem::LineFragment f;
    f.path = {0};
    f.paragraph = paragraph;
    f.end_line = 1;
    f.x = 72;
    f.y = 72;
    page.body.push_back(f);
  }

  // Page x of where cluster c starts, and the baseline.
  float x(std::size_t c) const { return 72 + paragraph->line_positions(0).span()[c]; }
  float baseline() const { return 72 + paragraph->lines[0].baseline - paragraph->lines[0].top; }
};

int luminance(const Px& p) { return (p[0] * 299 + p[1] * 587 + p[2] * 114) / 1000; }

// The darkest pixel of the rectangle, in page points at scale 2.
int darkest(const PagePixmap& p, float x0, float y0, float x1, float y1) {
  int best = 255;
  for (auto y = static_cast<std::uint32_t>(y0 * 2); y <= static_cast<std::uint32_t>(y1 * 2); ++y) {
    for (auto x = static_cast<std::uint32_t>(x0 * 2); x <= static_cast<std::uint32_t>(x1 * 2); ++x) {
      best = std::min(best, luminance(px(p, x, y)));
    }
  }
  return best;
}

TEST(RenderLaidOutPage, ScaleTwoGivesTheLetterPageInPixels) {
  const LaidOutPage l;
  const PagePixmap p = render_page_at_scale(l.document, l.page, 2, {});
  ASSERT_EQ(p.width, 1224u);
  ASSERT_EQ(p.height, 1584u);
  const Px page{kPage.r, kPage.g, kPage.b, 255};
  EXPECT_EQ(px(p, 0, 0), page);
  EXPECT_EQ(px(p, 1223, 1583), page);

  const std::vector<std::uint8_t> png = encode_page_png(p);
  std::uint32_t w = 0, h = 0;
  EXPECT_FALSE(png_pixels(png, w, h).empty());
  EXPECT_EQ(w, 1224u);
  EXPECT_EQ(h, 1584u);

  // The same page through the explicit size and transform.
  const PagePixmap q = render_page(l.document, l.page, 612, 792, Transform::scale(1, 1), {});
  EXPECT_EQ(q.width, 612u);
  EXPECT_EQ(px(q, 0, 0), page);
}

TEST(RenderLaidOutPage, TheLinesMarksAndWatermarkLandOnTheirPixels) {
  const LaidOutPage l;
  const PagePixmap p = render_page_at_scale(l.document, l.page, 2, {});
  const Px page{kPage.r, kPage.g, kPage.b, 255};
  const float base = l.baseline();

  // The watermark lies about the page's centre, the text near the top stays clear of it.
  EXPECT_GT(inked(p, 2 * 150, 2 * 330, 2 * 460, 2 * 460, page), 2000);
  EXPECT_EQ(inked(p, 0, 2 * 200, 1224, 2 * 300, page), 0);

  // Underline below "under" (clusters 8 to 12), which has no descenders.
  const float under_y = base + 0.12f * kSize;
  EXPECT_LT(darkest(p, l.x(10), under_y - 0.3f, l.x(10) + 1, under_y + 0.3f), 100);
  EXPECT_EQ(darkest(p, l.x(10), base + 3, l.x(11), base + 3.5f), luminance(page));

  // Strikethrough across the space between 4 and 2 (cluster 15).
  const float strike_y = base - 0.28f * kSize;
  EXPECT_LT(darkest(p, l.x(15), strike_y - 0.3f, l.x(16), strike_y + 0.3f), 100);
  EXPECT_EQ(darkest(p, l.x(15) + 0.5f, strike_y - 3, l.x(16) - 0.5f, strike_y - 2), luminance(page));

  // Dot leader along the baseline of the tab (cluster 17) and nothing above it.
  const float tab0 = l.x(17), tab1 = l.x(18);
  ASSERT_GT(tab1 - tab0, 100);
  EXPECT_GT(inked(p, 2 * (tab0 + 5), 2 * (base - 2), 2 * (tab1 - 5), 2 * (base + 1), page), 20);
  EXPECT_EQ(inked(p, 2 * (tab0 + 3), 2 * (base - 9), 2 * (tab1 - 3), 2 * (base - 3), page), 0);

  // Change bar of the inserted word, left of the text area.
  EXPECT_LT(darkest(p, 62.5f, base - 4, 63.5f, base - 2), 140);
  EXPECT_EQ(inked(p, 2 * 40, 2 * 60, 2 * 60, 2 * 100, page), 0);

  // The spelling mark: a red wave under "Speling".
  int red = 0;
  for (auto y = static_cast<std::uint32_t>(2 * (base + 1.5f)); y <= 2 * (base + 3.5f); ++y) {
    for (auto x = static_cast<std::uint32_t>(2 * l.x(0)); x < 2 * l.x(7); ++x) {
      const Px c = px(p, x, y);
      red += c[0] > 150 && c[1] < 140 && c[2] < 140;
    }
  }
  EXPECT_GT(red, 10);
}

}  // namespace
}  // namespace render
