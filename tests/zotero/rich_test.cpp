// Zotero's plain, HTML and RTF text as paragraphs over the base properties.
#include <gtest/gtest.h>

#include "doc/block.h"
#include "zotero/rich.h"

namespace {

using zotero::rich::insert_rich_text;

doc::CharProps base_props() {
  doc::CharProps props;
  props.font = "Carlito";
  props.size = 11;
  return props;
}

std::vector<std::string> texts(const doc::Fragment& f) {
  std::vector<std::string> out;
  for (const doc::Block& b : f.blocks) out.push_back(b.para() ? b.para()->text : "<table>");
  return out;
}

TEST(ZoteroRichText, PlainLines) {
  struct Case {
    std::string text;
    bool rich;
    std::vector<std::string> paragraphs;
  };
  const Case cases[] = {
      {"first\r\nsecond\r\n", false, {"first", "second"}},
      {"one\n\n\n", false, {"one"}},
      {"", false, {""}},
      {"", true, {""}},
      {"<i>literal</i>\nline", false, {"<i>literal</i>", "line"}},
      {"{\\RTF1 not rtf}", true, {"{\\RTF1 not rtf}"}},
      {"a\xEF\xBF\xBC" "b", false, {"ab"}},
  };
  for (const Case& c : cases) {
    const doc::Fragment f = insert_rich_text(c.text, c.rich, base_props());
    EXPECT_EQ(texts(f), c.paragraphs) << c.text;
    EXPECT_TRUE(f.parts.empty());
    for (const doc::Block& b : f.blocks) {
      EXPECT_EQ(b.para()->mark, base_props());
      for (const doc::Run& r : b.para()->runs) EXPECT_EQ(r.props, base_props());
    }
  }
}

TEST(ZoteroRichText, HtmlKeepsOnlyTheCitationAttributes) {
  const doc::Fragment f = insert_rich_text(
      R"(<i>Title</i> and <b style="font-size:30pt;color:red">bold</b> <a href="https://example.org/x">link</a>)",
      true, base_props());
  ASSERT_EQ(f.blocks.size(), 1u);
  const doc::Paragraph& p = *f.blocks[0].para();
  EXPECT_EQ(p.text, "Title and bold link");
  ASSERT_GE(p.runs.size(), 4u);
  doc::CharProps italic = base_props();
  italic.italic = true;
  EXPECT_EQ(p.runs[0].props, italic);
  EXPECT_EQ(p.runs[0].len, 5u);
  EXPECT_EQ(p.runs[1].props, base_props());
  doc::CharProps bold = base_props();
  bold.bold = true;
  EXPECT_EQ(p.runs[2].props, bold);  // base font, size and colour kept
  EXPECT_EQ(p.runs.back().props.link, "https://example.org/x");
  EXPECT_EQ(p.runs.back().props.font, "Carlito");
}

TEST(ZoteroRichText, HtmlTablesAreNotCarriedOver) {
  const doc::Fragment f = insert_rich_text("<p>before</p><table><tr><td>cell</td></tr></table><p>after</p>", true,
                                           base_props());
  EXPECT_EQ(texts(f), (std::vector<std::string>{"before", "after"}));
}

TEST(ZoteroRichText, RtfIsReadWhenItStartsExactly) {
  const doc::Fragment f = insert_rich_text("  {\\rtf1\\ansi {\\i Smith} 2020\\par Second}", true, base_props());
  ASSERT_EQ(f.blocks.size(), 2u);
  const doc::Paragraph& p = *f.blocks[0].para();
  EXPECT_EQ(p.text, "Smith 2020");
  EXPECT_EQ(p.runs[0].props.italic, true);
  EXPECT_EQ(p.runs[0].props.font, "Carlito");
  EXPECT_EQ(f.blocks[1].para()->text, "Second");
}

}  // namespace
