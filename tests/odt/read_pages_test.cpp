// Master pages: each gives the sections that use it their page layout and their headers and
// footers; a paragraph or table naming another starts a new section.
#include "read_package.h"

namespace {

using namespace odt_fixtures;

std::string layout(std::string name, std::string properties, std::string header = "", std::string footer = "") {
  return R"(<style:page-layout style:name=")" + name + R"("><style:page-layout-properties )" + properties + "/>" +
         (header.empty() ? "" : "<style:header-style><style:header-footer-properties " + header + "/></style:header-style>") +
         (footer.empty() ? "" : "<style:footer-style><style:header-footer-properties " + footer + "/></style:footer-style>") +
         "</style:page-layout>";
}

std::string story(std::string element, std::string text) {
  return "<style:" + element + "><text:p>" + text + "</text:p></style:" + element + ">";
}

std::string text_of(const doc::Document& d, const std::optional<std::uint32_t>& part) {
  return part ? d.story_text(doc::StoryRef::of_part(*part)) : "<none>";
}

// A4 pages with their margins, a landscape one after them; the header's and footer's areas
// count in the margins; a master page without headers shows none after one with them, and the
// headers of a master page no section uses are no parts.
TEST(OdtPages, MasterPagesGiveSectionsWithHeadersAndFooters) {
  const std::string automatic =
      layout("A4", R"(fo:page-width="21cm" fo:page-height="29.7cm" fo:margin-top="1in" fo:margin-bottom="0.5in" fo:margin-left="2cm" fo:margin-right="2cm" style:num-format="i")",
             R"(fo:min-height="0.5in" fo:margin-bottom="0.25in")", R"(fo:min-height="0.25in" fo:margin-top="0.25in")") +
      layout("Wide", R"(fo:page-width="21cm" fo:page-height="29.7cm" style:print-orientation="landscape" fo:margin="1in")");
  const std::string masters =
      R"(<style:master-page style:name="Standard" style:page-layout-name="A4">)" + story("header", "Head") +
      story("header-left", "Left head") + story("footer", "Foot") + story("footer-first", "First foot") +
      R"(</style:master-page><style:master-page style:name="Landscape" style:page-layout-name="Wide"/>)"
      R"(<style:master-page style:name="Unused" style:page-layout-name="A4">)" + story("header", "Never shown") +
      "</style:master-page>";
  const std::string content_styles =
      R"(<style:style style:name="P1" style:family="paragraph" style:master-page-name="Landscape"/>)"
      R"(<style:style style:name="T1" style:family="table" style:master-page-name="Standard"/>)";
  const odt::Opened read = read_body(
      R"(<text:p>one</text:p><text:p text:style-name="P1">two</text:p><table:table table:style-name="T1">)"
      R"(<table:table-row><table:table-cell><text:p>three</text:p></table:table-cell></table:table-row></table:table>)",
      content_styles, {{"styles.xml", bytes_of(styles_xml("", automatic, masters))}});
  const doc::Document& d = read.doc;
  const std::vector<doc::SectionEntry> sections = d.sections();
  ASSERT_EQ(sections.size(), 3u);
  const doc::SectionProps& a4 = sections[0].props;
  EXPECT_NEAR(a4.pageW, 595.27, 0.01);
  EXPECT_NEAR(a4.marginLeft, 56.69, 0.01);
  EXPECT_EQ(a4.header, 72);
  EXPECT_EQ(a4.marginTop, 72 + 36 + 18);
  EXPECT_EQ(a4.footer, 36);
  EXPECT_EQ(a4.marginBottom, 36 + 18 + 18);
  EXPECT_EQ(a4.pageNumFormat, doc::NumFormat::LowerRoman);
  EXPECT_TRUE(a4.titlePage);
  EXPECT_EQ(text_of(d, a4.headers.default_), "Head");
  EXPECT_EQ(text_of(d, a4.headers.even), "Left head");
  EXPECT_EQ(text_of(d, a4.headers.first), "Head");  // a first page without a header of its own
  EXPECT_EQ(text_of(d, a4.footers.first), "First foot");
  EXPECT_TRUE(d.settings.evenOddHeaders);
  const doc::SectionProps& wide = sections[1].props;
  EXPECT_TRUE(wide.landscape);
  EXPECT_NEAR(wide.pageW, 841.89, 0.01);
  EXPECT_EQ(wide.start, doc::SectionStart::NextPage);
  EXPECT_EQ(text_of(d, wide.headers.default_), "");
  EXPECT_EQ(text_of(d, wide.footers.default_), "");
  // The table starts the third section, its page the first's again with the same headers.
  EXPECT_EQ(sections[2].props.headers, a4.headers);
  for (const auto& [id, part] : d.parts) EXPECT_NE(d.story_text(doc::StoryRef::of_part(id)), "Never shown");
}

// A master page whose next master page is another gives its first page only; when the next
// ones alternate, the even pages show the first of them and the odd pages the other.
TEST(OdtPages, FirstPagesAndAlternatingMasterPages) {
  const std::string automatic = layout("L", R"(fo:page-width="8.5in" fo:page-height="11in")");
  const std::string masters =
      R"(<style:master-page style:name="Standard" style:page-layout-name="L" style:next-style-name="Right">)" +
      story("header", "Title page") +
      R"(</style:master-page><style:master-page style:name="Right" style:page-layout-name="L" style:next-style-name="Left">)" +
      story("header", "Right") + R"(</style:master-page><style:master-page style:name="Left" style:page-layout-name="L" style:next-style-name="Right">)" +
      story("header", "Left") + "</style:master-page>";
  const odt::Opened read = read_body("<text:p>x</text:p>", "", {{"styles.xml", bytes_of(styles_xml("", automatic, masters))}});
  const doc::Document& d = read.doc;
  const doc::SectionProps& s = d.lastSection;
  EXPECT_TRUE(s.titlePage);
  EXPECT_EQ(text_of(d, s.headers.first), "Title page");
  EXPECT_EQ(text_of(d, s.headers.even), "Right");
  EXPECT_EQ(text_of(d, s.headers.default_), "Left");
  EXPECT_TRUE(d.settings.evenOddHeaders);
}

// The page's columns are the section's; a page number a paragraph starts at starts a section
// numbered from it.
TEST(OdtPages, ColumnsAndPageNumbers) {
  const std::string automatic =
      R"(<style:page-layout style:name="L"><style:page-layout-properties fo:page-width="8.5in" fo:page-height="11in" fo:margin="1in">)"
      R"(<style:columns fo:column-count="3" fo:column-gap="0.25in"><style:column-sep style:width="0.5pt"/></style:columns>)"
      R"(</style:page-layout-properties></style:page-layout>)";
  const std::string masters = R"(<style:master-page style:name="Standard" style:page-layout-name="L"/>)";
  const odt::Opened read = read_body(
      R"(<text:p>one</text:p><text:p text:style-name="P1">two</text:p>)",
      R"(<style:style style:name="P1" style:family="paragraph"><style:paragraph-properties fo:break-before="page" style:page-number="5"/></style:style>)",
      {{"styles.xml", bytes_of(styles_xml("", automatic, masters))}});
  const std::vector<doc::SectionEntry> sections = read.doc.sections();
  ASSERT_EQ(sections.size(), 2u);
  EXPECT_EQ(sections[0].props.columns.count, 3u);
  EXPECT_EQ(sections[0].props.columns.space, 18);
  EXPECT_TRUE(sections[0].props.columns.separator);
  EXPECT_EQ(sections[1].props.pageNumStart, std::optional<std::uint32_t>(5));
}

}  // namespace
