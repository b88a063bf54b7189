// Headers and footers: the text top a section's own header gives, the choice of header per
// page (first page, even pages, inherited sets), page fields and the footer's place.
#include <gtest/gtest.h>

#include "doc_fixture.h"
#include "layout/flow/headers_footers.h"

namespace {

using namespace doc_test;
using layout::PageItem;

doc::Paragraph field(const std::string& instr) {
  doc::Paragraph p = text("");
  doc::obj::Field f;
  f.instr = instr;
  EXPECT_TRUE(p.insert_object(0, doc::InlineObject(f), layout_test::font()).has_value());
  return p;
}

// The text a one-field story shows on a page.
std::string shown(const std::vector<PageItem>& items) {
  for (const auto* f : items_of<PageItem::LineFragment>(items)) {
    if (!f->paragraph->text_units.empty()) return f->paragraph->text_units.front().text;
  }
  return {};
}

TEST(HeaderTop, OwnHeaderPushesTheTextDownWhenTallerThanTheMargin) {
  const float lh = line_height();
  auto d = document();
  const auto short_header = add_part(d, doc::PartKind::Header, {text("h")});
  const auto tall_header = add_part(d, doc::PartKind::Header, {lines(5)});
  struct Case {
    std::optional<std::uint32_t> header;
    float top;
  };
  const Case cases[] = {
      {std::nullopt, 72},
      {short_header, 72},
      {tall_header, 36 + 5 * lh},
      {999, 72},  // no such part
  };
  layout::LayoutCache cache;
  layout::LayoutContext ctx(d, cache, {});
  for (const Case& c : cases) EXPECT_NEAR(layout::header_top(ctx, d.lastSection, c.header), c.top, 1e-3);
}

TEST(HeaderTop, TitlePageWithoutAFirstHeaderStartsAtTheTopMargin) {
  // The first page shows no header and its text starts at the top margin even though the
  // default header of the section is taller than the margin.
  const float lh = line_height();
  auto d = document();
  d.lastSection.titlePage = true;
  d.lastSection.headers.default_ = add_part(d, doc::PartKind::Header, {lines(5)});
  add(d, text("one\ftwo"));
  const auto l = lay_out(d);
  ASSERT_EQ(l.pages.size(), 2u);
  EXPECT_FLOAT_EQ(l.pages[0].text_area.y, 72);
  EXPECT_FALSE(l.pages[0].header_story.has_value());
  EXPECT_TRUE(l.pages[0].header.empty());
  EXPECT_FLOAT_EQ(fragments(l, 0)[0].second->y, 72);
  EXPECT_NEAR(l.pages[1].text_area.y, 36 + 5 * lh, 1e-3);
  EXPECT_EQ(l.pages[1].header_story, d.lastSection.headers.default_);
}

TEST(HeaderTop, TitlePageUsesItsOwnFirstHeader) {
  const float lh = line_height();
  auto d = document();
  d.lastSection.titlePage = true;
  d.lastSection.headers.first = add_part(d, doc::PartKind::Header, {lines(4)});
  add(d, text("one\ftwo"));
  const auto l = lay_out(d);
  EXPECT_NEAR(l.pages[0].text_area.y, 36 + 4 * lh, 1e-3);
  EXPECT_EQ(l.pages[0].header_story, d.lastSection.headers.first);
  EXPECT_FLOAT_EQ(l.pages[1].text_area.y, 72);
  EXPECT_FALSE(l.pages[1].header_story.has_value());
}

TEST(Headers, ASectionWithoutHeadersShowsTheEarlierOnesButKeepsItsMargin) {
  auto d = document();
  doc::SectionProps first;
  first.headers.default_ = add_part(d, doc::PartKind::Header, {lines(5)});
  first.footers.default_ = add_part(d, doc::PartKind::Footer, {text("foot")});
  auto p = text("first");
  p.section = first;
  add(d, p);
  add(d, text("second"));
  const auto l = lay_out(d);
  ASSERT_EQ(l.pages.size(), 2u);
  EXPECT_GT(l.pages[0].text_area.y, 72);
  EXPECT_EQ(l.pages[1].header_story, first.headers.default_);
  EXPECT_EQ(l.pages[1].footer_story, first.footers.default_);
  EXPECT_FLOAT_EQ(l.pages[1].text_area.y, 72);
}

// Each reference a section lacks comes from the nearest earlier section that has it, one
// reference at a time.
TEST(Headers, EachMissingReferenceComesFromTheNearestEarlierSection) {
  auto d = document();
  d.settings.evenOddHeaders = true;
  const auto h1 = add_part(d, doc::PartKind::Header, {text("h1")});
  const auto e1 = add_part(d, doc::PartKind::Header, {text("e1")});
  const auto e2 = add_part(d, doc::PartKind::Header, {text("e2")});
  const auto h2 = add_part(d, doc::PartKind::Header, {text("h2")});
  std::vector<doc::SectionProps> sections(3);
  sections[0].headers.default_ = h1;
  sections[0].headers.even = e1;
  sections[2].headers.even = e2;
  for (std::size_t s = 0; s < sections.size(); ++s) {
    auto p = text("section " + std::to_string(s));
    p.section = sections[s];
    add(d, p);
  }
  d.lastSection.headers.default_ = h2;
  add(d, text("last"));
  const auto l = lay_out(d);
  ASSERT_EQ(l.pages.size(), 4u);
  EXPECT_EQ(l.pages[0].header_story, h1);
  EXPECT_EQ(l.pages[1].header_story, e1);
  EXPECT_EQ(l.pages[2].header_story, h1);
  EXPECT_EQ(l.pages[3].header_story, e2);
}

TEST(Headers, EvenPagesUseTheEvenHeaderWhenTheSettingIsOn) {
  auto d = document();
  d.settings.evenOddHeaders = true;
  d.lastSection.pageNumStart = 1;
  d.lastSection.headers.default_ = add_part(d, doc::PartKind::Header, {text("odd")});
  d.lastSection.headers.even = add_part(d, doc::PartKind::Header, {text("even")});
  add(d, text("1\f2\f3"));
  const auto l = lay_out(d);
  ASSERT_EQ(l.pages.size(), 3u);
  EXPECT_EQ(l.pages[0].header_story, d.lastSection.headers.default_);
  EXPECT_EQ(l.pages[1].header_story, d.lastSection.headers.even);
  EXPECT_EQ(l.pages[2].header_story, d.lastSection.headers.default_);
  d.settings.evenOddHeaders = false;
  EXPECT_EQ(lay_out(d).pages[1].header_story, d.lastSection.headers.default_);
}

// With the setting on, the default header and footer are the odd pages' only: an even page of a
// section with no even one (here or earlier) has none, a later section takes an earlier even one.
TEST(Headers, EvenPagesWithoutAnEvenHeaderShowNoneOrAnEarlierSectionsEven) {
  auto d = document();
  d.settings.evenOddHeaders = true;
  doc::SectionProps first;
  first.pageNumStart = 1;
  first.headers.default_ = add_part(d, doc::PartKind::Header, {text("odd")});
  first.footers.default_ = add_part(d, doc::PartKind::Footer, {text("odd foot")});
  auto p = text("1\f2");
  p.section = first;
  add(d, p);
  doc::SectionProps second;
  second.headers.even = add_part(d, doc::PartKind::Header, {text("even")});
  auto q = text("3\f4");
  q.section = second;
  add(d, q);
  add(d, text("5\f6"));  // the last section has no references of its own
  const auto l = lay_out(d);
  ASSERT_EQ(l.pages.size(), 6u);
  const std::optional<std::uint32_t> none;
  const std::optional<std::uint32_t> headers[] = {first.headers.default_, none,
                                                  first.headers.default_, second.headers.even,
                                                  first.headers.default_, second.headers.even};
  for (std::size_t i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(l.pages[i].header_story, headers[i]);
    EXPECT_EQ(l.pages[i].header.empty(), !headers[i].has_value());
    EXPECT_EQ(l.pages[i].footer_story, i % 2 == 0 ? first.footers.default_ : none);
  }
}

TEST(Headers, HeaderAndFooterPlaces) {
  const float lh = line_height();
  auto d = document();
  d.lastSection.header = 30;
  d.lastSection.footer = 40;
  d.lastSection.gutter = 10;
  d.lastSection.headers.default_ = add_part(d, doc::PartKind::Header, {text("head")});
  d.lastSection.footers.default_ = add_part(d, doc::PartKind::Footer, {lines(3)});
  add(d, text("body"));
  const auto l = lay_out(d);
  const auto head = items_of<PageItem::LineFragment>(l.pages[0].header);
  const auto foot = items_of<PageItem::LineFragment>(l.pages[0].footer);
  ASSERT_EQ(head.size(), 1u);
  ASSERT_EQ(foot.size(), 1u);
  EXPECT_FLOAT_EQ(head[0]->x, 82);
  EXPECT_FLOAT_EQ(head[0]->y, 30);
  EXPECT_EQ(head[0]->story, doc::StoryRef::of_part(*d.lastSection.headers.default_));
  EXPECT_NEAR(foot[0]->y, 792 - 40 - 3 * lh, 1e-3);
  EXPECT_NEAR(fragment_bottom(*foot[0]), 792 - 40, 1e-3);
}

TEST(Footers, AFooterTallerThanTheMarginRaisesTheTextBottom) {
  const float lh = line_height();
  auto d = document();
  d.lastSection.footer = 36;
  d.lastSection.footers.default_ = add_part(d, doc::PartKind::Footer, {lines(12)});
  const auto note = add_part(d, doc::PartKind::Footnote, {text("note")});
  auto body = lines(120);
  doc::obj::NoteRef ref;
  ref.id = note;
  ASSERT_TRUE(body.insert_object(0, doc::InlineObject(ref), layout_test::font()).has_value());
  add(d, body);
  const auto l = lay_out(d);
  ASSERT_GE(l.pages.size(), 2u);
  const float footer_top = 792 - 36 - 12 * lh;
  ASSERT_LT(footer_top, 720);
  for (const auto& page : l.pages) {
    EXPECT_NEAR(page.text_area.y + page.text_area.h, footer_top, 1e-3);
    // Neither the text nor the note reaches into the footer.
    for (const auto* f : items_of<PageItem::LineFragment>(page.body)) EXPECT_LE(fragment_bottom(*f), footer_top + 0.01f);
  }
  const auto first = fragments(l, 0);
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(first[0].second->end_line, static_cast<std::size_t>(lines_in(footer_top - 72 - 12 - lh, lh)));
  // A footer within the margin leaves the text area as it was.
  d.lastSection.footers.default_ = add_part(d, doc::PartKind::Footer, {lines(2)});
  EXPECT_FLOAT_EQ(lay_out(d).pages[0].text_area.h, 648);
}

TEST(Headers, PageFieldsShowEachPagesValues) {
  auto d = document();
  doc::SectionProps first;
  first.footers.default_ = add_part(d, doc::PartKind::Footer, {field("PAGE")});
  first.headers.default_ = add_part(d, doc::PartKind::Header, {field("SECTIONPAGES")});
  auto p = text("a\fb");
  p.section = first;
  add(d, p);
  d.lastSection.footers.default_ = add_part(d, doc::PartKind::Footer, {field("NUMPAGES")});
  d.lastSection.pageNumStart = 10;
  d.lastSection.pageNumFormat = doc::NumFormat::UpperRoman;
  d.lastSection.headers.default_ = add_part(d, doc::PartKind::Header, {field("PAGE")});
  add(d, text("c"));
  const auto l = lay_out(d);
  ASSERT_EQ(l.pages.size(), 3u);
  EXPECT_EQ(shown(l.pages[0].footer), "1");
  EXPECT_EQ(shown(l.pages[1].footer), "2");
  EXPECT_EQ(shown(l.pages[1].header), "2");  // pages of the first section
  EXPECT_EQ(shown(l.pages[2].footer), "3");  // all pages
  EXPECT_EQ(shown(l.pages[2].header), "X");  // page 10 in the section's format
}

// A header taller than the page: every page keeps only the header lines it shows, and pages
// that share the header's state share one layout of it.
TEST(Headers, HeaderTallerThanThePageKeepsTheLinesThePageShows) {
  auto d = document();
  d.lastSection.headers.default_ = add_part(d, doc::PartKind::Header, {lines(300)});
  add(d, text("a\fb\fc"));
  const auto l = lay_out(d);
  ASSERT_EQ(l.pages.size(), 3u);
  for (const auto& page : l.pages) {
    const auto head = items_of<PageItem::LineFragment>(page.header);
    ASSERT_EQ(head.size(), 1u);
    EXPECT_FLOAT_EQ(head[0]->y, 36);
    EXPECT_EQ(head[0]->first_line, 0u);
    // The last line kept starts on the page; the one after it would not.
    const std::size_t kept = head[0]->end_line;
    ASSERT_LT(kept, 300u);
    EXPECT_LE(line_top(*head[0], kept - 1), 792);
    EXPECT_GT(head[0]->y + head[0]->paragraph->lines[kept].top, 792);
    EXPECT_EQ(head[0]->paragraph, items_of<PageItem::LineFragment>(l.pages[0].header)[0]->paragraph);
  }
}

// A footer pushed above the page's top edge (its distance past the page height, or a page a
// few points tall) shows nothing, and every fragment a header or footer keeps holds lines of
// its paragraph.
TEST(Headers, StoriesOffThePageKeepOnlyWhatThePageShows) {
  struct Case {
    float footer;
    float page_height;
    bool footer_shown;
  };
  for (const Case c : {Case{100000, 792, false}, Case{36, 11.2f, false}, Case{36, 792, true}}) {
    SCOPED_TRACE(c.page_height);
    auto d = document();
    d.lastSection.footer = c.footer;
    d.lastSection.pageH = c.page_height;
    d.lastSection.footers.default_ = add_part(d, doc::PartKind::Footer, {lines(3)});
    d.lastSection.headers.default_ = add_part(d, doc::PartKind::Header, {lines(3)});
    add(d, text("body"));
    const auto l = lay_out(d);
    ASSERT_FALSE(l.pages.empty());
    const auto& page = l.pages[0];
    EXPECT_EQ(items_of<PageItem::LineFragment>(page.footer).empty(), !c.footer_shown);
    for (const auto* story : {&page.header, &page.footer}) {
      for (const auto* f : items_of<PageItem::LineFragment>(*story)) {
        EXPECT_LT(f->first_line, f->end_line);
        EXPECT_LE(f->end_line, f->paragraph->lines.size());
      }
    }
  }
}

// A numbered paragraph in a header counts on from page to page, so its layout is not shared.
TEST(Headers, ListsInAHeaderCountOnFromPageToPage) {
  auto d = document();
  auto item = text("item");
  item.props.numbering = doc::NumRef{d.numbering.add_list(doc::ListKind::of(doc::ListKind::Kind::Number)), 0};
  d.lastSection.headers.default_ = add_part(d, doc::PartKind::Header, {item});
  add(d, text("a\fb"));
  const auto l = lay_out(d);
  ASSERT_EQ(l.pages.size(), 2u);
  std::vector<std::string> labels;
  for (const auto& page : l.pages) {
    const auto head = items_of<PageItem::LineFragment>(page.header);
    ASSERT_EQ(head.size(), 1u);
    ASSERT_TRUE(head[0]->paragraph->label.has_value());
    labels.push_back(head[0]->paragraph->label->shape.text());
  }
  ASSERT_EQ(labels.size(), 2u);
  EXPECT_EQ(std::stoi(labels[1]), std::stoi(labels[0]) + 1) << labels[0] << " " << labels[1];
}

}  // namespace

namespace {

// A continuous section that starts mid-page has that page for its first page, so that with a
// different first page its later pages show its default footer: "Page 2 of 3" and "Page 3 of 3"
// are printed, and the first-page footer is on no page.
TEST(Headers, AContinuousSectionsFirstPageIsThePageItStartsOn) {
  const int per_page = lines_in(720 - 72, line_height());
  auto d = document();
  auto p = text("Section one.");
  p.section = doc::SectionProps{};
  add(d, p);
  d.lastSection.start = doc::SectionStart::Continuous;
  d.lastSection.titlePage = true;
  d.lastSection.footers.first = add_part(d, doc::PartKind::Footer, {text("first")});
  d.lastSection.footers.default_ = add_part(d, doc::PartKind::Footer, {field("PAGE")});
  add(d, lines(2 * per_page + 4));
  const auto l = lay_out(d);
  ASSERT_EQ(l.pages.size(), 3u);
  EXPECT_EQ(l.pages[0].section, 0u);
  EXPECT_EQ(l.pages[0].last_section, 1u);
  EXPECT_EQ(l.pages[0].footer_story, std::nullopt) << "the page shows the section at its top";
  for (const std::size_t page : {1u, 2u}) {
    EXPECT_EQ(l.pages[page].footer_story, d.lastSection.footers.default_) << page;
    EXPECT_EQ(shown(l.pages[page].footer), std::to_string(page + 1)) << page;
  }
  // A section that starts on a page of its own keeps that page as its first.
  d.lastSection.start = doc::SectionStart::NextPage;
  const auto next = lay_out(d);
  ASSERT_GE(next.pages.size(), 2u);
  EXPECT_EQ(next.pages[1].footer_story, d.lastSection.footers.first);
  EXPECT_EQ(next.pages[2].footer_story, d.lastSection.footers.default_);
}

}  // namespace
