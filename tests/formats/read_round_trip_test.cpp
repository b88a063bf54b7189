// A sample document written by our HTML and Markdown writers reads back with the same
// structure and formatting, as far as each format carries it.
#include <gtest/gtest.h>

#include "formats/html.h"
#include "formats/html_read.h"
#include "formats/markdown.h"
#include "formats/markdown_read.h"
#include "reader_fixtures.h"
#include "writer_fixtures.h"

namespace {

using namespace fixtures;
using reader_fixtures::png;

ModelDoc sample() {
  ModelDoc m;
  m.title = "Sample";
  m.author = "Ann";
  const auto add = [&](ModelParagraph p) { m.blocks.emplace_back(std::move(p)); };
  ModelParagraph h1 = para("Heading one", ModelParaKind::heading);
  h1.heading_level = 1;
  add(h1);
  ModelParagraph body;
  body.inlines.push_back(ModelInline::Anchor{"start"});
  push_text(body.inlines, "Plain ", {});
  push_text(body.inlines, "bold", styled(true));
  push_text(body.inlines, " and ", {});
  push_text(body.inlines, "italic", styled(false, true));
  push_text(body.inlines, " and ", {});
  push_text(body.inlines, "struck", styled(false, false, true));
  SpanStyle link;
  link.link = "http://example.com/a";
  push_text(body.inlines, " a ", {});
  push_text(body.inlines, "link", link);
  SpanStyle code;
  code.code = true;
  push_text(body.inlines, " ", {});
  push_text(body.inlines, "mono", code);
  add(body);
  add(item("bullet one", ModelListKind::bullet, 0));
  add(item("nested number", ModelListKind::ordered, 1));
  add(item("bullet two", ModelListKind::bullet, 0));
  ModelParagraph h2 = para("Heading two", ModelParaKind::heading);
  h2.heading_level = 2;
  add(h2);
  add(para("let x = 1;", ModelParaKind::code));
  add(para("  indented();", ModelParaKind::code));
  add(para("A quoted line", ModelParaKind::quote));
  ModelTable table;
  ModelCell head_a = cell("Name");
  head_a.header = true;
  ModelCell head_b = cell("Value");
  head_b.header = true;
  table.rows = {{head_a, head_b}, {cell("alpha"), cell("1")}, {cell("beta"), cell("2")}};
  m.blocks.emplace_back(table);
  add(para("Closing words."));
  return m;
}

// Formatting the HTML form carries beyond the Markdown one: pictures, colours, sizes,
// alignment and cell spans.
void add_html_extras(ModelDoc& m) {
  ModelParagraph p;
  SpanStyle coloured;
  coloured.color = doc::Rgb{0x12, 0x34, 0x56};
  coloured.size = 18.f;
  push_text(p.inlines, "Big blue", coloured);
  auto picture = load_picture(png(200, 100), 150.f, 75.f, "a picture");
  ASSERT_TRUE(picture);
  p.inlines.emplace_back(std::move(*picture));
  p.align = doc::Align::Center;
  m.blocks.emplace_back(std::move(p));
  ModelTable spans;
  ModelCell wide = cell("wide");
  wide.colspan = 2;
  ModelCell tall = cell("tall");
  tall.rowspan = 2;
  spans.rows = {{wide, tall}, {cell("a"), cell("b")}};
  expand_row_spans(spans.rows);
  m.blocks.emplace_back(std::move(spans));
}

// The model of a document after a trip through a format: what the writers see of it.
ModelDoc through(const doc::Document& document, bool html) {
  if (html) return from_document(formats::html::read_html(formats::html::write_html(document)));
  return from_document(formats::markdown::read_markdown(formats::markdown::write_markdown(document)));
}

// Pictures compare by pointer; a read picture is a new buffer. Points equal pictures of `got`
// at the buffers of `want` so that the blocks compare by content.
void share_equal_pictures(ModelDoc& got, const ModelDoc& want) {
  for (std::size_t b = 0; b < std::min(got.blocks.size(), want.blocks.size()); ++b) {
    ModelParagraph* g = got.blocks[b].para();
    const ModelParagraph* w = want.blocks[b].para();
    if (!g || !w) continue;
    for (std::size_t i = 0; i < std::min(g->inlines.size(), w->inlines.size()); ++i) {
      auto* gi = g->inlines[i].get_if<ModelImage>();
      const auto* wi = w->inlines[i].get_if<ModelImage>();
      if (gi && wi && gi->data && wi->data && *gi->data == *wi->data) gi->data = wi->data;
    }
  }
}

TEST(ReadRoundTrip, MarkdownKeepsStructureAndEmphasis) {
  const doc::Document document = to_document(sample());
  const ModelDoc want = from_document(document);
  const ModelDoc got = through(document, false);
  EXPECT_EQ(reader_fixtures::describe(got.blocks), reader_fixtures::describe(want.blocks));
  EXPECT_EQ(got.blocks, want.blocks);
}

TEST(ReadRoundTrip, HtmlKeepsStructureFormattingAndPictures) {
  ModelDoc m = sample();
  add_html_extras(m);
  const doc::Document document = to_document(m);
  const ModelDoc want = from_document(document);
  ModelDoc got = through(document, true);
  EXPECT_EQ(reader_fixtures::describe(got.blocks), reader_fixtures::describe(want.blocks));
  ASSERT_NE(reader_fixtures::describe(got.blocks).find("[img]"), std::string::npos);
  share_equal_pictures(got, want);
  EXPECT_EQ(got.blocks, want.blocks);
  EXPECT_EQ(got.title, "Sample");
  EXPECT_EQ(got.author, "Ann");
}

}  // namespace
