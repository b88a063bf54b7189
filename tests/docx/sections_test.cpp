/*
 * Checks section properties on two levels. The helper sect_pr reads a single w:sectPr and is used
 * for units, limits and defaults, while the header and footer tests read whole packages, because
 * binding a reference needs relationships and parts. There a reference leads through its
 * relationship id to a part id, and the document's part table holds the content once for the
 * sections that share it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "docx/read/sections.h"
#include "read_parts_util.h"
#include "read_test_util.h"

namespace docx::read {
namespace {

using test::package_with_parts;
using test::part_xml;
using test::read_package;
using test::RelatedPart;
using test::texts;
using Strings = std::vector<std::string>;

// Keeps only the property half of the result, so header and footer references in the fragment
// aren't visible to callers.
doc::SectionProps sect_pr(std::string_view inner) {
  const XmlTree tree = test::parse_body("<w:sectPr>" + std::string(inner) + "</w:sectPr>");
  return read_sect_pr(*tree.root().child("w:sectPr")).props;
}

// Yields a complete header part with one paragraph, whose text later tells which part a section
// was bound to.
std::string header(std::string_view text) {
  return part_xml("w:hdr", "<w:p><w:r><w:t>" + std::string(text) + "</w:t></w:r></w:p>");
}

TEST(DocxReadSections, PropertiesOfASectPr) {
  EXPECT_EQ(sect_pr(""), doc::SectionProps{});

  const doc::SectionProps wide = sect_pr("<w:pgSz w:w=\"15840\" w:h=\"12240\"/>");
  // Lengths are in twentieths of a point: 15840 / 20 = 792 and 12240 / 20 = 612.
  EXPECT_EQ(wide.pageW, 792);
  EXPECT_EQ(wide.pageH, 612);
  // Without w:orient the page counts as landscape because it is wider than high. A stated
  // orientation wins over the measurements, as the next two checks show.
  EXPECT_TRUE(wide.landscape);
  EXPECT_FALSE(sect_pr("<w:pgSz w:w=\"15840\" w:h=\"12240\" w:orient=\"portrait\"/>").landscape);
  EXPECT_TRUE(sect_pr("<w:pgSz w:orient=\"landscape\"/>").landscape);
  EXPECT_EQ(sect_pr("<w:pgSz w:w=\"700\" w:h=\"x\"/>").pageW, 612);  // under 36 points

  const doc::SectionProps m = sect_pr(
      "<w:pgSz w:w=\"12240\" w:h=\"15840\"/><w:pgMar w:top=\"-1440\" w:bottom=\"999999\" w:left=\"x\" "
      "w:right=\"720\" w:header=\"360\" w:footer=\"0\" w:gutter=\"20\"/>");
  EXPECT_EQ(m.marginTop, 72);
  // 999999 would be about 50000 points and is capped at the page height, 15840 / 20 = 792. The
  // unreadable left margin comes out as 72.
  EXPECT_EQ(m.marginBottom, 792);
  EXPECT_EQ(m.marginLeft, 72);
  EXPECT_EQ(m.marginRight, 36);
  EXPECT_EQ(m.header, 18);
  EXPECT_EQ(m.footer, 0);
  EXPECT_EQ(m.gutter, 1);
  // Margins are capped by the page size known when they are read.
  EXPECT_EQ(sect_pr("<w:pgMar w:top=\"99999\"/><w:pgSz w:w=\"40000\" w:h=\"40000\"/>").marginTop, 792);

  // A row lists the expected column count, the common gap and the number of individual widths. The
  // count is held between 1 and 45, a missing or unreadable gap is 36 points and a negative one 0.
  // Only with equalWidth off do w:col children matter: three of them then override w:num of 5, but
  // without children w:num stands.
  struct Cols {
    std::string xml;
    std::uint32_t count;
    float space;
    std::size_t widths;
  };
  for (const Cols& c : std::vector<Cols>{
           {"<w:cols w:num=\"60\"/>", 45, 36, 0},
           {"<w:cols w:num=\"0\" w:space=\"-20\"/>", 1, 0, 0},
           {"<w:cols w:num=\"2\" w:space=\"720\"/>", 2, 36, 0},
           {"<w:cols w:num=\"2\" w:space=\"x\"/>", 2, 36, 0},
           {"<w:cols w:num=\"5\" w:equalWidth=\"0\"><w:col w:w=\"2880\" w:space=\"720\"/><w:col w:w=\"-1\"/>"
            "<w:col/></w:cols>", 3, 36, 3},
           {"<w:cols w:num=\"5\" w:equalWidth=\"false\"/>", 5, 36, 0},
           {"<w:cols w:num=\"5\" w:equalWidth=\"1\"><w:col w:w=\"2880\"/></w:cols>", 5, 36, 0}}) {
    const doc::Columns cols = sect_pr(c.xml).columns;
    EXPECT_EQ(cols.count, c.count) << c.xml;
    EXPECT_EQ(cols.space, c.space) << c.xml;
    EXPECT_EQ(cols.widths.size(), c.widths) << c.xml;
  }
  // Each pair is a width and the gap after it: 2880 / 20 = 144 with 720 / 20 = 36. A negative
  // width and a missing gap both become 0.
  EXPECT_EQ(sect_pr("<w:cols w:equalWidth=\"off\"><w:col w:w=\"2880\" w:space=\"720\"/><w:col w:w=\"-1\"/></w:cols>").columns.widths,
            (std::vector<std::pair<float, float>>{{144, 36}, {0, 0}}));
  EXPECT_TRUE(sect_pr("<w:cols w:sep=\"1\"/>").columns.separator);

  const doc::SectionProps other = sect_pr(
      "<w:type w:val=\"oddPage\"/><w:vAlign w:val=\"both\"/><w:titlePg/><w:bidi w:val=\"0\"/>"
      "<w:pgNumType w:start=\"-3\" w:fmt=\"lowerRoman\"/><w:lnNumType w:countBy=\"5\"/>"
      "<w:pgBorders><w:top w:val=\"single\"/></w:pgBorders>");
  EXPECT_EQ(other.start, doc::SectionStart::OddPage);
  // The value both is delivered as Center.
  EXPECT_EQ(other.valign, doc::VAlign::Center);
  EXPECT_TRUE(other.titlePage);
  EXPECT_FALSE(other.rtl);
  // A negative start number is raised to 0 and not dropped, so the section still has an explicit
  // start.
  EXPECT_EQ(other.pageNumStart, 0u);
  EXPECT_EQ(other.pageNumFormat, doc::NumFormat::LowerRoman);
  // Only the interval is given, so the start is 1, the distance 0 and counting restarts on each
  // page.
  EXPECT_EQ(other.lineNumbers, (doc::LineNumbering{5, 1, 0, doc::LineNumberRestart::Page}));
  ASSERT_TRUE(other.pageBorders && other.pageBorders->top);
  EXPECT_EQ(other.pageBorders->top->space, 72);  // measured from the text by default: 72 pt in

  // The model measures from the page edge: a space from the text is the margin less it.
  const doc::SectionProps from_text = sect_pr(
      "<w:pgBorders><w:top w:space=\"4\"/><w:left w:space=\"10\"/></w:pgBorders>"
      "<w:pgMar w:top=\"1440\" w:left=\"100\" w:gutter=\"360\" w:right=\"1440\" w:bottom=\"1440\"/>");
  // The top margin is 1440 / 20 = 72, less 4 gives 68. The borders come before the margins in this
  // XML, so the subtraction has to wait until both are read.
  EXPECT_EQ(from_text.pageBorders->top->space, 68);
  // The gutter counts towards the left side: (100 + 360) / 20 = 23, less 10 gives 13.
  EXPECT_EQ(from_text.pageBorders->left->space, 13);
  // A space measured from the page edge is already what the model wants and is taken as it is.
  EXPECT_EQ(sect_pr("<w:pgBorders w:offsetFrom=\"page\"><w:top w:space=\"24\"/></w:pgBorders>").pageBorders->top->space, 24);
  // An interval of 0 becomes 1 and the start is capped at 32768. The distance is 360 / 20 = 18
  // points.
  EXPECT_EQ(sect_pr("<w:lnNumType w:countBy=\"0\" w:start=\"99999\" w:distance=\"360\" w:restart=\"newSection\"/>").lineNumbers,
            (doc::LineNumbering{1, 32768, 18, doc::LineNumberRestart::Section}));
  EXPECT_EQ(sect_pr("<w:type w:val=\"bogus\"/>").start, doc::SectionStart::NextPage);
}

TEST(DocxReadSections, DocumentGridIsKept) {
  EXPECT_EQ(sect_pr("").docGrid, std::nullopt);
  // The pitch is in twentieths of a point, 312 / 20 = 15.6. In the next check the negative pitch
  // becomes 0, and 4294965247 less 2^32 is -2049, which is then divided by 4096.
  EXPECT_EQ(sect_pr("<w:docGrid w:type=\"lines\" w:linePitch=\"312\"/>").docGrid,
            (doc::DocGrid{doc::DocGridType::Lines, 15.6f, std::nullopt}));
  // A negative character space written as its unsigned twin; an unknown type is the default.
  EXPECT_EQ(sect_pr("<w:docGrid w:type=\"x\" w:linePitch=\"-5\" w:charSpace=\"4294965247\"/>").docGrid,
            (doc::DocGrid{doc::DocGridType::Default, 0.0f, -2049.0f / 4096}));
}

TEST(DocxReadSections, HeaderAndFooterPartsAreSharedById) {
  // Used in both sections, so that the same relationship ids are met twice. The footer reference
  // has no type and counts as the default one.
  const std::string refs =
      "<w:headerReference w:type=\"default\" r:id=\"rId1\"/><w:footerReference r:id=\"rId2\"/>";
  // The first section adds a working first-page header and two even ones that lead nowhere: one id
  // has no relationship, the other reference has no id. The last section refers to the part that
  // doesn't parse and to the external target.
  const std::string body =
      "<w:p><w:pPr><w:sectPr>" + refs + "<w:headerReference w:type=\"first\" r:id=\"rId3\"/>"
      "<w:headerReference w:type=\"even\" r:id=\"rId9\"/><w:headerReference w:type=\"even\"/>"
      "</w:sectPr></w:pPr><w:r><w:t>one</w:t></w:r></w:p>"
      "<w:p><w:r><w:t>two</w:t></w:r></w:p>"
      "<w:sectPr>" + refs + "<w:headerReference w:type=\"even\" r:id=\"rId4\"/>"
      "<w:headerReference w:type=\"first\" r:id=\"rId5\"/><w:sectPrChange w:author=\"Bo\">"
      "<w:sectPr><w:pgSz w:w=\"15840\" w:h=\"12240\"/></w:sectPr></w:sectPrChange></w:sectPr>";
  const doc::Document d = read_package(package_with_parts(
      body, {{"header", "header1.xml", header("Head")},
             {"footer", "footer1.xml", part_xml("w:ftr", "<w:p><w:r><w:t>Foot</w:t></w:r></w:p>")},
             {"header", "header2.xml", header("First")},
             {"header", "header3.xml", "<w:hdr"},
             {"header", "https://example.com/h.xml", "", true}}));
  ASSERT_EQ(d.body.size(), 2u);
  ASSERT_TRUE(d.body[0]->para()->section);
  const doc::SectionProps& first = *d.body[0]->para()->section;
  const doc::SectionProps& last = d.lastSection;
  ASSERT_TRUE(first.headers.default_ && first.footers.default_ && first.headers.first);
  // Equal part ids show that the second reference reuses the part already read and doesn't read it
  // again.
  EXPECT_EQ(first.headers.default_, last.headers.default_);
  EXPECT_EQ(first.footers.default_, last.footers.default_);
  EXPECT_FALSE(first.headers.even);
  EXPECT_FALSE(first.titlePage);  // a first-page header is bound without it
  EXPECT_EQ(d.parts.size(), 4u);  // header, footer, first header, the unparseable one
  EXPECT_EQ(texts(d.parts.at(*first.headers.default_).blocks), Strings{"Head"});
  EXPECT_EQ(d.parts.at(*first.headers.default_).kind, doc::PartKind::Header);
  EXPECT_EQ(texts(d.parts.at(*first.footers.default_).blocks), Strings{"Foot"});
  EXPECT_EQ(d.parts.at(*first.footers.default_).kind, doc::PartKind::Footer);
  EXPECT_EQ(texts(d.parts.at(*first.headers.first).blocks), Strings{"First"});
  ASSERT_TRUE(last.headers.even);
  // A broken header still gets a part, holding one empty paragraph, so the reference stays bound
  // and the rest of the document is read.
  EXPECT_EQ(texts(d.parts.at(*last.headers.even).blocks), Strings{""});  // does not parse
  EXPECT_FALSE(last.headers.first);  // external
  ASSERT_TRUE(last.fmtChange);
  // The size from before the tracked change, 15840 / 20 = 792, is kept apart from the current
  // properties.
  EXPECT_EQ(last.fmtChange->old.pageW, 792);
  EXPECT_EQ(d.revisions.size(), 1u);
}

TEST(DocxReadSections, HeadersNamingFurtherHeadersStayBounded) {
  // Each header's own section names the next header part: the chain is read a few parts
  // deep and the rest are made empty, without running away.
  std::vector<std::pair<std::string, std::string>> extra;
  // Far longer than the depth that is followed, so that a reader without a limit would create at
  // least this many parts and fail the last check.
  const int kChain = 40;
  for (int i = 1; i <= kChain; ++i) {
    const std::string next = "h" + std::to_string(i + 1) + ".xml";
    extra.emplace_back("word/h" + std::to_string(i) + ".xml",
                       part_xml("w:hdr", "<w:p><w:pPr><w:sectPr><w:headerReference r:id=\"n\"/></w:sectPr>"
                                         "</w:pPr><w:r><w:t>h" + std::to_string(i) + "</w:t></w:r></w:p>"));
    // A relationship id is looked up in the part that uses it. Every header can therefore use the
    // id n and still point to a different next part.
    extra.emplace_back("word/_rels/h" + std::to_string(i) + ".xml.rels",
                       "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                       "<Relationship Id=\"n\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                       "relationships/header\" Target=\"" + next + "\"/></Relationships>");
  }
  const doc::Document d = read_package(package_with_parts(
      "<w:sectPr><w:headerReference r:id=\"rId1\"/></w:sectPr>", {{"header", "h1.xml", ""}}, extra));
  ASSERT_TRUE(d.lastSection.headers.default_);
  EXPECT_EQ(texts(d.parts.at(*d.lastSection.headers.default_).blocks), Strings{"h1"});
  // Deliberately a loose bound: it proves that the chain was cut, without fixing the depth at
  // which this happens.
  EXPECT_LT(d.parts.size(), static_cast<std::size_t>(kChain));
}

}  // namespace
}  // namespace docx::read
