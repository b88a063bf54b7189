// Layout of small packages as other programs write them: the gap between spaced paragraphs,
// row minimum heights, floating tables without a vertical anchor, lengths with units in
// strict files, pre-sized drop capitals, floats anchored to the page inside table cells and
// placeable metafiles. Each package is built here and laid out through the real reader.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <variant>
#include <vector>

#include "doc/block.h"
#include "docx/read.h"
#include "docx/read_test_util.h"
#include "docx/write.h"
#include "layout/document_layout.h"
#include "layout/result.h"

namespace {

using docx::read::test::Bytes;
using layout::PageItem;

// Letter pages with one-inch margins.
const std::string kSection =
    "<w:sectPr><w:pgSz w:w=\"12240\" w:h=\"15840\"/>"
    "<w:pgMar w:top=\"1440\" w:right=\"1440\" w:bottom=\"1440\" w:left=\"1440\" w:header=\"720\" "
    "w:footer=\"720\" w:gutter=\"0\"/></w:sectPr>";

// A paragraph of 12-point exact lines with the spacing attributes given.
std::string para(const std::string& text, const std::string& spacing = "", const std::string& more = "") {
  return "<w:p><w:pPr><w:spacing " + spacing + " w:line=\"240\" w:lineRule=\"exact\"/>" + more +
         "</w:pPr><w:r><w:t>" + text + "</w:t></w:r></w:p>";
}

Bytes package(const std::string& body, const std::string& settings = "",
              std::vector<std::pair<std::string, std::string>> extra = {}, const std::string& rels = "") {
  using namespace docx::read::test;
  std::string doc_rels =
      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
  if (!settings.empty())
    doc_rels += "<Relationship Id=\"rIdS\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                "relationships/settings\" Target=\"settings.xml\"/>";
  doc_rels += rels + "</Relationships>";
  std::vector<std::pair<std::string, std::string>> entries{
      {"_rels/.rels", kPackageRels},
      {"word/document.xml",
       "<w:document" + kNamespaces +
           " xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\""
           " xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\""
           " xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><w:body>" +
           body + kSection + "</w:body></w:document>"},
      {"word/_rels/document.xml.rels", doc_rels}};
  if (!settings.empty())
    entries.emplace_back("word/settings.xml", "<w:settings" + kNamespaces + ">" + settings + "</w:settings>");
  for (auto& e : extra) entries.push_back(std::move(e));
  return zip_of(entries);
}

doc::Document read(const Bytes& bytes) {
  auto d = docx::read_docx(bytes);
  EXPECT_TRUE(d) << (d ? "" : d.error().fmt());
  return d ? std::move(*d) : doc::Document();
}

layout::DocumentLayout lay(const doc::Document& d) {
  layout::LayoutCache cache;
  return layout::layout_document(d, cache, {});
}

template <class T>
std::vector<const T*> body_items(const layout::DocumentLayout& l, std::size_t page = 0) {
  std::vector<const T*> out;
  if (page >= l.pages.size()) return out;
  for (const PageItem& item : l.pages[page].body)
    if (const T* t = std::get_if<T>(&item.value)) out.push_back(t);
  return out;
}

std::vector<float> fragment_tops(const layout::DocumentLayout& l) {
  std::vector<float> out;
  for (const auto* f : body_items<PageItem::LineFragment>(l)) out.push_back(f->y);
  return out;
}

TEST(LayoutFidelity, GapBetweenParagraphsIsTheLargerSpacing) {
  // Space after 9 pt, then space before 9 pt, 6 pt and 15 pt.
  const std::string body = para("a", "w:after=\"180\"") + para("b", "w:before=\"180\" w:after=\"180\"") +
                           para("c", "w:before=\"120\" w:after=\"180\"") + para("d", "w:before=\"300\"");
  const auto tops = fragment_tops(lay(read(package(body))));
  ASSERT_EQ(tops.size(), 4u);
  EXPECT_NEAR(tops[1] - tops[0], 12 + 9, 0.01);
  EXPECT_NEAR(tops[2] - tops[1], 12 + 9, 0.01);
  EXPECT_NEAR(tops[3] - tops[2], 12 + 15, 0.01);

  // The compatibility flag keeps the sum, and a saved copy keeps the flag.
  const doc::Document summed =
      read(package(body, "<w:compat><w:doNotUseHTMLParagraphAutoSpacing/></w:compat>"));
  EXPECT_TRUE(summed.settings.doNotUseHTMLParagraphAutoSpacing);
  const auto sums = fragment_tops(lay(summed));
  ASSERT_EQ(sums.size(), 4u);
  EXPECT_NEAR(sums[1] - sums[0], 12 + 18, 0.01);
  EXPECT_NEAR(sums[2] - sums[1], 12 + 15, 0.01);
  EXPECT_NEAR(sums[3] - sums[2], 12 + 24, 0.01);
  const auto saved = docx::write_docx(summed, docx::DocxKind::Document);
  ASSERT_TRUE(saved);
  EXPECT_TRUE(read(*saved).settings.doNotUseHTMLParagraphAutoSpacing);
  EXPECT_FALSE(read(*docx::write_docx(read(package(body)), docx::DocxKind::Document)).settings.doNotUseHTMLParagraphAutoSpacing);
}

TEST(LayoutFidelity, ContextualSpacingAndPageTopKeepTheirRules) {
  // Same style with contextual spacing: no gap at all. A paragraph holding only a page break
  // keeps its mark on the first page: the new page starts with the next paragraph, below its
  // own space before.
  const std::string ctx = "<w:contextualSpacing/>";
  const std::string body = para("a", "w:after=\"180\"", ctx) + para("b", "w:before=\"180\"", ctx) +
                           "<w:p><w:r><w:br w:type=\"page\"/></w:r></w:p>" + para("c", "w:before=\"240\"");
  const auto l = lay(read(package(body)));
  const auto tops = fragment_tops(l);
  ASSERT_GE(tops.size(), 2u);
  EXPECT_NEAR(tops[1] - tops[0], 12, 0.01);
  ASSERT_EQ(l.pages.size(), 2u);
  const auto second = body_items<PageItem::LineFragment>(l, 1);
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(second[0]->path, doc::Path{3});
  EXPECT_NEAR(second[0]->y, 72 + 12, 0.01);
}

// A one-cell table with 2.15-point top and bottom margins, the given row height rule and
// `lines` lines of 10-point exact text.
std::string invoice_table(const std::string& tr_height, int lines, const std::string& tblp = "") {
  std::string cell;
  for (int i = 0; i < lines; ++i)
    cell += "<w:p><w:pPr><w:spacing w:after=\"0\" w:line=\"200\" w:lineRule=\"exact\"/></w:pPr><w:r><w:t>x</w:t></w:r></w:p>";
  return "<w:tbl><w:tblPr>" + tblp +
         "<w:tblW w:w=\"2880\" w:type=\"dxa\"/><w:tblLayout w:type=\"fixed\"/><w:tblCellMar>"
         "<w:top w:w=\"43\" w:type=\"dxa\"/><w:left w:w=\"108\" w:type=\"dxa\"/>"
         "<w:bottom w:w=\"43\" w:type=\"dxa\"/><w:right w:w=\"108\" w:type=\"dxa\"/></w:tblCellMar></w:tblPr>"
         "<w:tblGrid><w:gridCol w:w=\"2880\"/></w:tblGrid><w:tr><w:trPr>" +
         tr_height + "</w:trPr><w:tc><w:tcPr><w:tcW w:w=\"2880\" w:type=\"dxa\"/></w:tcPr>" + cell +
         "</w:tc></w:tr></w:tbl>";
}

std::vector<layout::ItemRect> cell_frames(const layout::DocumentLayout& l) {
  std::vector<layout::ItemRect> out;
  for (const auto* f : body_items<PageItem::TableCellFrame>(l)) out.push_back(f->rect);
  return out;
}

TEST(LayoutFidelity, RowMinimumHeightIncludesTheCellMargins) {
  struct Case {
    const char* what;
    std::string tr_height;
    int lines;
    float expected;
  };
  const Case cases[] = {
      {"at least, content and margins below it", "<w:trHeight w:val=\"288\"/>", 1, 14.4f},
      {"at least, content and margins above it", "<w:trHeight w:val=\"288\"/>", 2, 20 + 4.3f},
      {"exact", "<w:trHeight w:val=\"288\" w:hRule=\"exact\"/>", 2, 14.4f},
      {"no height", "", 1, 10 + 4.3f},
  };
  for (const Case& c : cases) {
    const auto frames = cell_frames(lay(read(package(invoice_table(c.tr_height, c.lines) + para("end")))));
    ASSERT_EQ(frames.size(), 1u) << c.what;
    EXPECT_NEAR(frames[0].h, c.expected, 0.01) << c.what;
  }
}

TEST(LayoutFidelity, FloatingTableWithoutVerticalAnchorSitsOnTheMargin) {
  // Three paragraphs push the anchoring paragraph down; the table still lands 36 pt below the
  // top margin. With "text" it follows the paragraph; "bottom" aligns it with the margin's end.
  const std::string flat = "w:before=\"0\" w:after=\"0\"";
  const std::string before = para("a", flat) + para("b", flat) + para("c", flat);
  struct Case {
    const char* what;
    std::string tblp;
    float top;
  };
  const Case cases[] = {
      {"no anchor", "<w:tblpPr w:tblpY=\"720\"/>", 72 + 36},
      {"margin", "<w:tblpPr w:vertAnchor=\"margin\" w:tblpY=\"720\"/>", 72 + 36},
      {"text", "<w:tblpPr w:vertAnchor=\"text\" w:tblpY=\"720\"/>", 72 + 36 + 36},
      {"page", "<w:tblpPr w:vertAnchor=\"page\" w:tblpY=\"720\"/>", 36},
      {"no anchor, bottom", "<w:tblpPr w:tblpYSpec=\"bottom\"/>", 792 - 72 - 14.3f},
  };
  for (const Case& c : cases) {
    const auto frames = cell_frames(lay(read(package(before + invoice_table("", 1, c.tblp) + para("end")))));
    ASSERT_EQ(frames.size(), 1u) << c.what;
    EXPECT_NEAR(frames[0].y, c.top, 0.01) << c.what;
  }
}

TEST(LayoutFidelity, LineSpacingWithAUnitCountsAsTwips) {
  // "12.95pt" in an automatic rule is 259 twentieths of a point: 259/240 of a single line.
  const auto spacing = [](const std::string& line) {
    const doc::Document d = read(package("<w:p><w:pPr><w:spacing w:line=\"" + line +
                                         "\" w:lineRule=\"auto\" w:before=\"0.5in\"/><w:ind w:left=\"1cm\"/></w:pPr></w:p>"));
    const doc::Paragraph* p = d.body.empty() ? nullptr : d.body[0]->para();
    EXPECT_TRUE(p && p->props.lineSpacing);
    return p ? p->props : doc::ParaProps{};
  };
  const doc::ParaProps strict = spacing("12.95pt");
  const doc::ParaProps plain = spacing("259");
  ASSERT_TRUE(strict.lineSpacing && plain.lineSpacing);
  EXPECT_EQ(*strict.lineSpacing, *plain.lineSpacing);
  EXPECT_NEAR(plain.lineSpacing->value, 259.0f / 240, 1e-4);
  EXPECT_NEAR(*strict.spaceBefore, 36, 1e-4);
  EXPECT_NEAR(*strict.indentLeft, 72 / 2.54, 1e-3);

  // Exact and at-least rules keep their points.
  const doc::Document exact = read(package("<w:p><w:pPr><w:spacing w:line=\"12.95pt\" w:lineRule=\"exact\"/></w:pPr></w:p>"));
  EXPECT_EQ(*exact.body[0]->para()->props.lineSpacing, doc::LineSpacing::exactly(12.95f));
}

// The size the dropped capital is drawn at in the first paragraph of the document.
float drop_cap_size(const doc::Document& d) {
  const auto l = lay(d);
  const auto fragments = body_items<PageItem::LineFragment>(l);
  EXPECT_FALSE(fragments.empty());
  if (fragments.empty()) return 0;
  const layout::ParagraphLayout& p = *fragments[0]->paragraph;
  EXPECT_TRUE(p.drop_cap_present);
  if (!p.drop_cap_present || p.clusters.empty()) return 0;
  return p.run_styles[p.clusters[0].style].size;
}

TEST(LayoutFidelity, DropCapitalIsScaledOnce) {
  // A file's capital comes sized (56 pt over 11-point text) in a frame paragraph of its own.
  const std::string frame =
      "<w:p><w:pPr><w:framePr w:dropCap=\"drop\" w:lines=\"3\" w:wrap=\"around\" w:vAnchor=\"text\" "
      "w:hAnchor=\"text\"/></w:pPr><w:r><w:rPr><w:sz w:val=\"112\"/></w:rPr><w:t>W</w:t></w:r></w:p>";
  const std::string text = "<w:p><w:r><w:rPr><w:sz w:val=\"22\"/></w:rPr><w:t>ord after word after word.</w:t></w:r></w:p>";
  const doc::Document file = read(package(frame + text));
  ASSERT_EQ(file.body.size(), 1u);
  EXPECT_NEAR(drop_cap_size(file), 56, 0.01);

  // A capital in the same run as its text is enlarged to span the lines:
  // (0.7 s + (n - 1) 1.2 s) / 0.7 for size s and n lines.
  const doc::Document own = read(package(
      "<w:p><w:pPr><w:framePr w:dropCap=\"drop\" w:lines=\"3\"/></w:pPr><w:r><w:rPr><w:sz w:val=\"22\"/></w:rPr>"
      "<w:t>Word after word after word.</w:t></w:r></w:p>"));
  EXPECT_NEAR(drop_cap_size(own), (0.7f * 11 + 2 * 1.2f * 11) / 0.7f, 0.01);
}

const std::string kPng(
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x01\x00\x00\x00\x01\x08\x00"
    "\x00\x00\x00\x3a\x7e\x9b\x55\x00\x00\x00\x0a\x49\x44\x41\x54\x78\x9c\x63\x60\x00\x00\x00\x02\x00\x01\x48"
    "\xaf\xa4\x71\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
    67);

const std::string kImageRel =
    "<Relationship Id=\"rIdImg\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/image\" "
    "Target=\"media/image1.png\"/>";

// A paragraph holding a 72 x 36 pt picture anchored with the given relations and offsets (in points).
std::string anchored_picture(const std::string& h_from, const std::string& v_from, int x_pt, int y_pt) {
  const auto emu = [](int pt) { return std::to_string(pt * 12700); };
  return "<w:p><w:r><w:drawing><wp:anchor distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\" simplePos=\"0\" "
         "relativeHeight=\"1\" behindDoc=\"0\" locked=\"0\" layoutInCell=\"1\" allowOverlap=\"1\">"
         "<wp:simplePos x=\"0\" y=\"0\"/><wp:positionH relativeFrom=\"" + h_from + "\"><wp:posOffset>" + emu(x_pt) +
         "</wp:posOffset></wp:positionH><wp:positionV relativeFrom=\"" + v_from + "\"><wp:posOffset>" + emu(y_pt) +
         "</wp:posOffset></wp:positionV><wp:extent cx=\"914400\" cy=\"457200\"/><wp:wrapNone/>"
         "<wp:docPr id=\"1\" name=\"Picture 1\"/><a:graphic><a:graphicData "
         "uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><pic:pic><pic:nvPicPr><pic:cNvPr id=\"1\" "
         "name=\"p.png\"/><pic:cNvPicPr/></pic:nvPicPr><pic:blipFill><a:blip r:embed=\"rIdImg\"/></pic:blipFill>"
         "<pic:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"914400\" cy=\"457200\"/></a:xfrm>"
         "<a:prstGeom prst=\"rect\"/></pic:spPr></pic:pic></a:graphicData></a:graphic></wp:anchor></w:drawing></w:r></w:p>";
}

TEST(LayoutFidelity, PageAnchoredPictureInACellStandsOnThePage) {
  // The second cell starts 180 pt right of the margin, the table 60 pt below it. A picture
  // anchored to the page or the margins lands where its anchor says on the page; anchored to
  // the column and the paragraph it follows the cell.
  const auto table = [](const std::string& picture) {
    const std::string cell_pr = "<w:tcPr><w:tcW w:w=\"3600\" w:type=\"dxa\"/></w:tcPr>";
    return "<w:tbl><w:tblPr><w:tblW w:w=\"7200\" w:type=\"dxa\"/><w:tblLayout w:type=\"fixed\"/><w:tblCellMar>"
           "<w:top w:w=\"0\" w:type=\"dxa\"/><w:left w:w=\"0\" w:type=\"dxa\"/><w:bottom w:w=\"0\" w:type=\"dxa\"/>"
           "<w:right w:w=\"0\" w:type=\"dxa\"/></w:tblCellMar></w:tblPr><w:tblGrid><w:gridCol w:w=\"3600\"/>"
           "<w:gridCol w:w=\"3600\"/></w:tblGrid><w:tr><w:trPr><w:trHeight w:val=\"1440\"/></w:trPr><w:tc>" +
           cell_pr + "<w:p/></w:tc><w:tc>" + cell_pr + picture + "</w:tc></w:tr></w:tbl>";
  };
  const std::string spacer = para("a", "w:before=\"0\" w:after=\"0\"");
  struct Case {
    const char* h;
    const char* v;
    float x, y;
  };
  const Case cases[] = {
      {"page", "page", 10, 20},
      {"margin", "margin", 72 + 10, 72 + 20},
      {"column", "paragraph", 72 + 180 + 10, 72 + 60 + 20},
      {"page", "paragraph", 10, 72 + 60 + 20},
  };
  for (const Case& c : cases) {
    const std::string body = spacer + spacer + spacer + spacer + spacer + table(anchored_picture(c.h, c.v, 10, 20)) + para("end");
    const auto l = lay(read(package(body, "", {{"word/media/image1.png", kPng}}, kImageRel)));
    const auto pictures = body_items<PageItem::Picture>(l);
    ASSERT_EQ(pictures.size(), 1u) << c.h;
    EXPECT_NEAR(pictures[0]->rect.x, c.x, 0.01) << c.h << " " << c.v;
    EXPECT_NEAR(pictures[0]->rect.y, c.y, 0.01) << c.h << " " << c.v;
    // The object's frame for hit-testing goes with it.
    const auto boxes = body_items<PageItem::ObjectBox>(l);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NEAR(boxes[0]->rect.x, c.x, 0.01);
    // The table itself keeps its place.
    const auto frames = cell_frames(l);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_NEAR(frames[1].x, 72 + 180, 0.01);
    EXPECT_NEAR(frames[1].y, 72 + 60, 0.01);
  }
}

}  // namespace
