// Sections as pages: each section's page layout and master page, the master page a section
// that starts a new page names, headers and footers for the first, left and right pages
// inherited from the section before, the page number a section starts at, and a section's
// columns as a text:section.
#include <gtest/gtest.h>

#include "write_fixtures.h"

namespace {

using namespace write_fixtures;

TEST(OdtWritePages, SectionsStartTheirPages) {
  doc::SectionProps portrait;
  portrait.pageW = 595.3f;
  portrait.pageH = 841.9f;
  portrait.marginLeft = 90;
  doc::SectionProps landscape = portrait;
  std::swap(landscape.pageW, landscape.pageH);
  landscape.landscape = true;
  const auto starting = [](doc::SectionProps s, doc::SectionStart start) {
    s.start = start;
    return s;
  };
  const struct Case {
    std::string_view name;
    std::vector<doc::SectionProps> sections;
    std::vector<std::string> masters;  // named by the paragraphs, in order (the first one's too)
    std::size_t layouts;
  } cases[] = {
      {"another page layout", {portrait, landscape}, {"Standard", "MP2"}, 2},
      {"a new page of the same layout", {portrait, portrait}, {"Standard", "Standard"}, 1},
      {"a continuous section of the same layout", {portrait, starting(portrait, doc::SectionStart::Continuous)}, {"Standard"}, 1},
      {"a continuous section of another layout", {portrait, starting(landscape, doc::SectionStart::Continuous)}, {"Standard", "MP2"}, 2},
      {"a layout that comes back", {portrait, landscape, portrait}, {"Standard", "MP2", "Standard"}, 2},
      // Right pages only, then the section's own: a blank left page comes before it where needed.
      {"a section on an odd page", {portrait, starting(portrait, doc::SectionStart::OddPage)}, {"Standard", "Standard_right"}, 2},
  };
  for (const Case& c : cases) {
    std::vector<doc::Block> blocks;
    for (std::size_t k = 0; k < c.sections.size(); ++k) {
      doc::Paragraph p = para("section " + std::to_string(k + 1));
      if (k + 1 < c.sections.size()) p.section = c.sections[k];
      blocks.emplace_back(std::move(p));
    }
    doc::Document d = with_body(std::move(blocks));
    d.lastSection = c.sections.back();
    const Written w = write(d);
    std::vector<std::string> masters;
    for (std::size_t k = 0; k < c.sections.size(); ++k) {
      const std::string style = style_element(w.content, style_of(tag_before(w.body(), "section " + std::to_string(k + 1))));
      const std::string master = attribute(style.substr(0, style.find('>')), "style:master-page-name");
      if (!master.empty()) masters.push_back(master);
    }
    EXPECT_EQ(masters, c.masters) << c.name;
    EXPECT_EQ(count(w.styles, "<style:page-layout "), c.layouts) << c.name;
    EXPECT_NE(w.styles.find(R"(fo:page-width="595.3pt" fo:page-height="841.9pt")"), std::string::npos) << c.name;
    EXPECT_NE(w.styles.find(R"(fo:margin-left="90pt")"), std::string::npos) << c.name;
    const bool odd = c.masters.back() == "Standard_right";
    EXPECT_EQ(w.styles.find(R"(style:print-orientation="landscape")") != std::string::npos, c.layouts == 2 && !odd) << c.name;
    EXPECT_EQ(w.styles.find(R"(style:page-usage="right")") != std::string::npos, odd) << c.name;
    EXPECT_EQ(w.styles.find(R"(style:name="Standard_right" style:page-layout-name="Mpm2" style:next-style-name="Standard")") !=
                  std::string::npos,
              odd)
        << c.name;
  }
}

TEST(OdtWritePages, HeadersAndFootersOfEachPageKind) {
  doc::Document d = doc::Document::create();
  d.settings.evenOddHeaders = true;
  const std::uint32_t header = story(d, doc::PartKind::Header, "Right header");
  const std::uint32_t first = story(d, doc::PartKind::Header, "First header");
  const std::uint32_t even = story(d, doc::PartKind::Header, "Left header");
  const std::uint32_t footer = story(d, doc::PartKind::Footer, "The footer");
  doc::SectionProps one;
  one.headers = {header, first, even};
  one.footers.default_ = footer;
  one.titlePage = true;
  one.marginTop = 72;
  one.header = 30;
  one.pageNumStart = 5;
  doc::SectionProps two;  // no stories of its own: the first section's go on, but no title page
  two.pageW = 700;
  doc::Paragraph end_one = para("one");
  end_one.section = one;
  d.body = {doc::share_block(std::move(end_one)), doc::share_block(para("two"))};
  d.lastSection = two;
  const Written w = write(d);
  const std::string standard = element_with(w.styles, "style:master-page", R"(style:name="Standard")");
  for (const char* piece : {"<style:header><text:p", ">Right header</text:p></style:header>",
                            "<style:header-left><text:p", ">Left header</text:p></style:header-left>",
                            "<style:header-first><text:p", ">First header</text:p></style:header-first>",
                            ">The footer</text:p></style:footer>", "<style:footer-left><text:p/></style:footer-left>",
                            "<style:footer-first><text:p/></style:footer-first>"})
    EXPECT_NE(standard.find(piece), std::string::npos) << piece << "\n" << standard;
  const std::string second = element_with(w.styles, "style:master-page", R"(style:name="MP2")");
  EXPECT_NE(second.find(">Right header</text:p></style:header>"), std::string::npos) << second;
  EXPECT_NE(second.find(">Left header<"), std::string::npos) << second;
  EXPECT_EQ(second.find("header-first"), std::string::npos) << second;
  // The page begins at the header's distance; the header reaches down to where the text did.
  EXPECT_NE(w.styles.find(R"(fo:margin-top="30pt")"), std::string::npos) << w.styles;
  EXPECT_NE(w.styles.find(R"(<style:header-style><style:header-footer-properties fo:min-height="42pt")"), std::string::npos);
  // The first section's numbers start at 5.
  const std::string opening = style_element(w.content, style_of(tag_with(w.body(), "text:p", "text:style-name")));
  EXPECT_NE(opening.find(R"(style:master-page-name="Standard")"), std::string::npos) << opening;
  EXPECT_NE(opening.find(R"(style:page-number="5")"), std::string::npos) << opening;
}

// Columns of a section that starts its pages are its pages'; a continuous section whose
// columns differ from its page's is a text:section.
TEST(OdtWritePages, ColumnsOfPagesAndSections) {
  doc::SectionProps page;
  page.columns.count = 3;
  doc::Paragraph first = para("three on the page");
  first.section = page;
  doc::SectionProps columns;
  columns.start = doc::SectionStart::Continuous;
  columns.columns.count = 2;
  columns.columns.space = 18;
  columns.columns.separator = true;
  doc::Paragraph end = para("in two columns");
  end.section = columns;
  doc::SectionProps after = page;
  after.start = doc::SectionStart::Continuous;
  doc::Document d = with_body({first, end, para("three again")});
  d.lastSection = after;
  const Written w = write(d);
  EXPECT_NE(w.styles.find(R"(<style:columns fo:column-count="3")"), std::string::npos) << w.styles;
  const std::string section = element_with(w.body(), "text:section", "text:style-name");
  ASSERT_FALSE(section.empty()) << w.body();
  EXPECT_NE(section.find("in two columns"), std::string::npos);
  EXPECT_EQ(section.find("three"), std::string::npos);
  const std::string style = style_element(w.content, style_of(section.substr(0, section.find('>'))));
  for (const char* piece : {R"(fo:column-count="2")", R"(fo:column-gap="18pt")", "<style:column-sep"})
    EXPECT_NE(style.find(piece), std::string::npos) << piece << "\n" << style;
  // A continuous section follows: the columns end balanced.
  EXPECT_EQ(style.find("dont-balance"), std::string::npos) << style;
  EXPECT_EQ(count(w.body(), "<text:section "), 1u);
}

}  // namespace
