/*
 * Checks the structure tree of tagged PDFs and the marked content it points to. Small helpers make
 * document paragraphs and display items, which the tests pair by hand in a TestLayout instead of
 * running the layout engine, so a fragment's block index must match the paragraph's place in the
 * document body. The export is then read back through pdfinfo and through regular expressions over
 * the file's text. The patterns spell out key order and spacing, so a change in how the writer
 * formats its objects breaks them even when the PDF stays valid.
 */
#include <gtest/gtest.h>

#include <map>
#include <regex>

#include "doc/document.h"
#include "pdf_test_util.h"

namespace {

using namespace pdf_test;
using layout::DisplayItem;

// The outline level counts from zero: 5 is expected to come out as H6. Without a level the
// paragraph is plain text and becomes a P element.
doc::Paragraph para(std::string_view text, std::optional<std::uint8_t> level = std::nullopt) {
  doc::Paragraph p = doc::Paragraph::from_text(text, doc::CharProps{});
  p.props.outlineLevel = level;
  return p;
}

doc::Paragraph picture_para(std::string alt) {
  doc::Paragraph p;
  doc::InlineObject::Image image;
  image.media = "none.png";
  image.alt = std::move(alt);
  // EXPECT rather than ASSERT, because a fatal assertion returns without a value and so cannot
  // stand in a function that returns one.
  EXPECT_TRUE(p.insert_object(0, image, doc::CharProps{}).has_value());
  return p;
}

doc::Paragraph chart_para(std::string alt) {
  doc::Paragraph p;
  doc::InlineObject::Graphic graphic;
  graphic.alt = std::move(alt);
  EXPECT_TRUE(p.insert_object(0, graphic, doc::CharProps{}).has_value());
  return p;
}

layout::DisplayList text(std::string_view s, float y) { return {shaped_run(dejavu(), s, 11, 72, y)}; }

// Ink without text. Inside a text fragment it has to be marked as an artifact; inside a chart or a
// figure group it is the figure's content.
DisplayItem::FillRect border(float y) { return DisplayItem::FillRect{72, y, 400, 0.5f, 1, {0, 0, 0}}; }

// Document and layout are built separately and agree only through the indices 0 to 6 used below.
// Adding or moving a body block means renumbering the fragments, pictures and graphics.
struct Fixture {
  doc::Document document = doc::Document::create();
  TestLayout t;

  Fixture() {
    document.body = {doc::share_block(para("Body paragraph")),
                     doc::share_block(para("Five", 5)),
                     doc::share_block(para("Six", 6)),
                     doc::share_block(picture_para("")),
                     doc::share_block(picture_para("  ")),
                     doc::share_block(chart_para(" ")),
                     doc::share_block(para(""))};
    document.styles.defaultChr.lang = "de-DE";
    t.add_page();
    t.add_page();
    t.add_fragment(0, doc::StoryRef::body(), {0}, 72, 100, text("Body paragraph starts", 100));
    t.add_fragment(0, doc::StoryRef::body(), {1}, 72, 130, {shaped_run(dejavu(), "Five", 11, 72, 130), border(135)});
    t.add_fragment(0, doc::StoryRef::body(), {2}, 72, 160, text("Six", 160));
    // Both picture paragraphs show the same item, so only their alt texts, empty and two spaces,
    // can make their elements differ.
    DisplayItem::Picture picture{"none.png", 72, 200, 50, 50, {}, 1};
    t.add_picture(0, {3}, 0, {picture});
    t.add_picture(0, {4}, 0, {picture});
    t.add_graphic(0, {5}, 0, doc::GraphicKind::Chart, {border(300)});
    // The empty paragraph does have a fragment, but one with nothing in it, which must not produce
    // an element.
    t.add_fragment(0, doc::StoryRef::body(), {6}, 72, 400, {});
    // The group sits in the second page's part of paragraph 0. Its Figure is expected last in the
    // tree, after the figures of the first page, and not inside that paragraph's P.
    DisplayItem::FigureGroup group;
    group.items = {border(420)};
    group.graphic_kind = doc::GraphicKind::Diagram;
    group.alt_text = "\t";
    t.add_fragment(1, doc::StoryRef::body(), {0}, 72, 72, {shaped_run(dejavu(), "and ends here", 11, 72, 72), group},
                   1);
    // Belongs to no body paragraph, so the expected tree has nothing for it.
    t.add_other(1, {border(500)});
  }
};

TEST(PdfStructure, ElementsAndTheirContent) {
  Fixture f;
  const auto bytes = pdf::build_pdf_for_pages(f.document, f.t.layout, raw_options(true), f.t.services());
  ASSERT_TRUE(bytes.has_value());
  PdfFile file(*bytes);
  file.expect_valid();
  const Command r = run("pdfinfo -struct-text '" + file.path() + "'");
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.output.find("Warning"), std::string::npos) << r.output;
  // The paragraph continued on the next page is one element with content on both pages;
  // level 5 is H6, level 6 a paragraph; the empty paragraph has no element.
  const std::string expected =
      "Document\n"
      "  P (block)\n"
      "    \"Body paragraph starts\"\n"
      "    \"and ends here\"\n"
      "  H6 \"Five\" (block)\n"
      "    \"Five\"\n"
      "  P (block)\n"
      "    \"Six\"\n"
      "  Figure\n    \"\"\n"
      "  Figure\n    \"\"\n"
      "  Figure\n    \"\"\n"
      "  Figure\n    \"\"\n";
  // Comparing the whole output also catches surplus elements, such as one for the empty paragraph.
  // The four figures print an empty string because they hold no text.
  EXPECT_EQ(r.output, expected);

  const std::string all = as_text(*bytes);
  std::vector<std::string> alts;
  const std::regex alt_re("/S /Figure /P \\d+ 0 R /Alt \\(([^)]*)\\)");
  for (auto it = std::sregex_iterator(all.begin(), all.end(), alt_re); it != std::sregex_iterator(); ++it) {
    alts.push_back((*it)[1]);
  }
  // In tree order: the empty picture alt is replaced by "picture", while the two spaces are kept
  // as they are. For graphics a blank alt is replaced too: the chart's single space gives "chart"
  // and the group's tab gives "diagram".
  EXPECT_EQ(alts, (std::vector<std::string>{"picture", "  ", "chart", "diagram"}));
  EXPECT_TRUE(std::regex_search(all, std::regex("/S /H6 /P \\d+ 0 R /T \\(Five\\)")));
  // The language comes from the default character properties set in the fixture.
  EXPECT_TRUE(std::regex_search(all, std::regex("/S /Document /P \\d+ 0 R /Lang \\(de-DE\\)")));
  EXPECT_NE(all.find("/MarkInfo << /Marked true >>"), std::string::npos);

  // Borders, rules and the picture placeholders' content are artifacts or figures: the
  // page's marks balance.
  const std::string content = page_content(*bytes);
  EXPECT_EQ(count(content, "BDC\n") + count(content, "BMC\n"), count(content, "EMC\n"));
  EXPECT_EQ(count(content, "/Artifact BMC"), 1u);  // the border inside the heading's fragment
}

// Removes the marked-content operators and the lines they stand on.
std::string without_marks(const std::string& content) {
  std::string out;
  std::istringstream in(content);
  for (std::string line; std::getline(in, line);) {
    // BDC and BMC follow their operands on the line, so the end is compared; EMC takes no operands
    // and must be the whole line.
    if (line.ends_with("BDC") || line.ends_with("BMC") || line == "EMC") continue;
    out += line;
    out += '\n';
  }
  return out;
}

TEST(PdfStructure, UntaggedDrawsTheSameWithoutMarks) {
  Fixture f;
  f.document.settings.pageColor = doc::Rgb{240, 240, 255};
  f.document.settings.watermark = doc::Watermark{};
  f.document.settings.watermark->font = "DejaVu Sans";
  // Both exports share one document and layout, so the tagging option is the only difference. Once
  // the marks are removed the two content streams must match exactly, which shows that tagging
  // neither adds, drops nor reorders drawing.
  const auto tagged = pdf::build_pdf_for_pages(f.document, f.t.layout, raw_options(true), f.t.services());
  const auto untagged = pdf::build_pdf_for_pages(f.document, f.t.layout, raw_options(false), f.t.services());
  ASSERT_TRUE(tagged.has_value());
  ASSERT_TRUE(untagged.has_value());
  const std::string plain = page_content(*untagged);
  EXPECT_EQ(plain.find("BDC"), std::string::npos);
  EXPECT_EQ(plain.find("BMC"), std::string::npos);
  EXPECT_EQ(without_marks(page_content(*tagged)), plain);
  EXPECT_EQ(as_text(*untagged).find("StructTreeRoot"), std::string::npos);
  EXPECT_EQ(as_text(*untagged).find("/StructParents"), std::string::npos);
  // The page colour and the watermark are artifacts, the watermark a pagination one.
  const std::string content = page_content(*tagged);
  EXPECT_LT(content.find("/Artifact BMC"), content.find("/Artifact << /Type /Pagination /Subtype /Watermark >> BDC"));
  PdfFile file(*untagged);
  file.expect_valid();
}

// A tree of more elements and pages than are formatted at a time: each page's entry in the
// parent tree names the element whose content is on that page, and each element lists its
// content on its own pages, also for the paragraph that runs over pages 2,048 and 2,049.
TEST(PdfStructure, ALongTreeNamesEveryPagesElements) {
  constexpr std::size_t kPages = 2100;
  constexpr std::size_t kRunsOn = 2047;  // its paragraph goes on to the next page
  doc::Document document = doc::Document::create();
  TestLayout t;
  const layout::DisplayList line = text("Line", 100);
  std::uint32_t paragraph = 0;
  for (std::size_t page = 0; page < kPages; ++page) {
    t.add_page();
    // One paragraph is added per page although one of them covers two pages, so the body's last
    // paragraph never gets a fragment and should have no element.
    document.body.push_back(doc::share_block(para("Line")));
    t.add_fragment(page, doc::StoryRef::body(), {paragraph}, 72, 100, line);
    // Page index 2047 leaves the counter alone, so index 2048 shows paragraph 2047 again and index
    // 2049 shows paragraph 2048.
    if (page != kRunsOn) ++paragraph;
  }
  const auto bytes = pdf::build_pdf_for_pages(document, t.layout, raw_options(true), t.services());
  ASSERT_TRUE(bytes.has_value());
  const std::string all = as_text(*bytes);

  // Page objects by their place in the parent tree, elements by their object number.
  std::map<std::size_t, std::string> page_of;
  const std::regex page_re("(\\d+) 0 obj\n<< /Type /Page /Parent [^\\n]*/StructParents (\\d+) ");
  for (auto it = std::sregex_iterator(all.begin(), all.end(), page_re); it != std::sregex_iterator(); ++it) {
    page_of[std::stoul((*it)[2])] = (*it)[1];
  }
  // The map is keyed by the StructParents number, so two pages sharing a number would leave fewer
  // than 2,100 entries and fail here.
  ASSERT_EQ(page_of.size(), kPages);
  std::map<std::string, std::vector<std::string>> pages_of_element;
  std::vector<std::string> elements;
  const std::regex element_re("(\\d+) 0 obj\n<< /Type /StructElem /S /P /P \\d+ 0 R /K \\[([^\\]]*)\\]");
  // Each page holds a single line of text, so its one piece of marked content has the number 0.
  const std::regex mcr_re("/Pg (\\d+) 0 R /MCID 0");
  for (auto it = std::sregex_iterator(all.begin(), all.end(), element_re); it != std::sregex_iterator(); ++it) {
    const std::string kids = (*it)[2];
    // File order is kept because the loop below uses the paragraph index to look up an element,
    // which relies on elements being written in paragraph order.
    elements.push_back((*it)[1]);
    for (auto m = std::sregex_iterator(kids.begin(), kids.end(), mcr_re); m != std::sregex_iterator(); ++m) {
      pages_of_element[(*it)[1]].push_back((*m)[1]);
    }
  }
  ASSERT_EQ(elements.size(), kPages - 1);

  const std::size_t nums = all.find("/Nums [");
  ASSERT_NE(nums, std::string::npos);
  // The 7 skips "/Nums [" itself. The end is searched from there, and the last entry keeps its own
  // closing bracket, which the entry pattern needs.
  const std::string tree = all.substr(nums + 7, all.find(" ] >>", nums) - nums - 7);
  const std::regex entry_re(" (\\d+) \\[ (\\d+) 0 R \\]");
  std::size_t entries = 0;
  for (auto it = std::sregex_iterator(tree.begin(), tree.end(), entry_re); it != std::sregex_iterator();
       ++it, ++entries) {
    const std::size_t page = std::stoul((*it)[1]);
    // Keys must run 0, 1, 2 and so on: a number tree is looked up by sorted key, and a gap would
    // leave a page without its element.
    ASSERT_EQ(page, entries);
    // Undoes the shift made while building: page 2047 gives paragraph 2047, page 2048 also 2047,
    // and the last page, 2099, gives 2098.
    const std::size_t paragraph = page > kRunsOn ? page - 1 : page;
    const std::string element = (*it)[2];
    ASSERT_EQ(element, elements[paragraph]) << page;
    // The paragraph that runs on must list both page objects, the earlier page first, whichever of
    // its two pages is being checked.
    const std::vector<std::string> expected = paragraph == kRunsOn
                                                  ? std::vector<std::string>{page_of[kRunsOn], page_of[kRunsOn + 1]}
                                                  : std::vector<std::string>{page_of[page]};
    ASSERT_EQ(pages_of_element[element], expected) << page;
  }
  // Without this count the loop would pass on a tree that matched no entry or ended early.
  EXPECT_EQ(entries, kPages);
}

}  // namespace
