// Long documents are converted and written in pieces on several threads; the result must be
// the one a single pass gives, wherever the pieces are cut.
#include <gtest/gtest.h>

#include "formats/html.h"
#include "formats/markdown.h"
#include "formats/parallel.h"
#include "writer_fixtures.h"

namespace {

using namespace fixtures;

// About 3,000 blocks in which list runs, quote and code runs, empty paragraphs inside lists,
// headings and tables fall on both sides of every possible cut.
ModelDoc long_model() {
  ModelDoc m;
  for (int round = 0; m.blocks.size() < 3000; ++round) {
    const int items = 5 + (round * 37) % 400;  // some runs span several pieces
    const ModelListKind kind = round % 2 ? ModelListKind::ordered : ModelListKind::bullet;
    for (int i = 0; i < items; ++i) {
      m.blocks.push_back(item("item " + std::to_string(i), kind, static_cast<std::uint8_t>(i % 3)));
      if (i % 50 == 49) m.blocks.push_back(para(""));  // an empty paragraph keeps the list open
    }
    m.blocks.push_back(para("after the list " + std::to_string(round)));
    for (int i = 0; i < round % 5; ++i) m.blocks.push_back(para("quoted", ModelParaKind::quote));
    for (int i = 0; i < round % 4; ++i) m.blocks.push_back(para("code `x`", ModelParaKind::code));
    if (round % 3 == 0) {
      ModelParagraph heading = para("Heading " + std::to_string(round), ModelParaKind::heading);
      heading.heading_level = 2;
      m.blocks.push_back(heading);
    }
    if (round % 4 == 1) {
      ModelTable t;
      t.rows = {{cell("a"), cell("b")}, {cell("c"), cell("d")}};
      m.blocks.push_back(t);
    }
    for (int i = 0; i < (round * 13) % 300; ++i) m.blocks.push_back(para("body " + std::to_string(i)));
  }
  return m;
}

TEST(FormatsPieces, PiecedConversionAndWritingEqualOnePass) {
  const doc::Document document = to_document(long_model());
  ASSERT_GT(document.body.size(), 4 * formats::parallel::kPieceBlocks);
  const ModelDoc pieced_model = from_document(document);
  const std::string pieced_html = formats::html::write_html(document);
  const std::string pieced_markdown = formats::markdown::write_markdown(document);
  formats::parallel::OnePiece one;
  EXPECT_TRUE(from_document(document) == pieced_model);
  EXPECT_EQ(formats::html::write_html(document), pieced_html);
  EXPECT_EQ(formats::markdown::write_markdown(document), pieced_markdown);
  EXPECT_NE(pieced_markdown.find("1. item 0"), std::string::npos);
}

}  // namespace
