// Headings numbered through a list (an outline) in the interchange writers: each stays a
// heading with its number, and the writers' readers read it back as a heading.
#include <gtest/gtest.h>

#include <span>

#include "doc/block.h"
#include "formats/html.h"
#include "formats/html_read.h"
#include "formats/latex.h"
#include "formats/markdown.h"
#include "formats/markdown_read.h"

namespace {

// "1 Intro", body text, "1.1 Scope", "1.2 Terms", "2 Next", then an item of a list whose
// second level shows the first's number ("1.1.") though the first level has no item yet, and
// the first level's item ("1)").
doc::Document outlined_document() {
  doc::Document d = doc::Document::create();
  doc::AbstractNum outline;
  outline.id = 3;
  for (std::uint8_t k = 0; k < 9; ++k) {
    doc::Level level;
    level.format = doc::NumFormat::Decimal;
    level.text = k == 0 ? "%1" : "%1.%2";
    outline.levels.push_back(level);
  }
  d.numbering.abstracts.push_back(outline);
  d.numbering.nums.push_back(doc::Num{4, 3, {}, {}});
  doc::AbstractNum legal = outline;
  legal.id = 5;
  legal.levels[0].text = "%1)";
  for (std::size_t k = 1; k < legal.levels.size(); ++k) legal.levels[k].text += ".";
  d.numbering.abstracts.push_back(legal);
  d.numbering.nums.push_back(doc::Num{6, 5, {}, {}});
  const std::uint32_t list = 6;
  const auto numbered = [](std::string_view text, std::string style, std::uint32_t num, std::uint8_t level) {
    doc::Paragraph p = doc::Paragraph::from_text(text, {});
    if (!style.empty()) p.props.style = std::move(style);
    p.props.numbering = doc::NumRef{num, level};
    return doc::share_block(std::move(p));
  };
  d.body = {numbered("Intro", "Heading1", 4, 0), doc::share_block(doc::Paragraph::from_text("Body text", {})),
            numbered("Scope", "Heading2", 4, 1),  numbered("Terms", "Heading2", 4, 1),
            numbered("Next", "Heading1", 4, 0),   numbered("Deep item", "", list, 1),
            numbered("Top item", "", list, 0)};
  return d;
}

std::size_t heading_count(const doc::Document& d) {
  std::size_t n = 0;
  for (const doc::BlockPtr& b : d.body) {
    if (const doc::Paragraph* p = b->para(); p && d.styles.resolve_para(p->props).outlineLevel) ++n;
  }
  return n;
}

bool contains(const std::string& text, std::string_view piece) { return text.find(piece) != std::string::npos; }

TEST(HeadingNumbers, HeadingsStayHeadingsWithTheirNumbers) {
  const doc::Document d = outlined_document();

  const std::string html = formats::html::write_html(d);
  for (std::string_view want : {"<h1>1 Intro</h1>\n<p>Body text</p>\n<h2>1.1 Scope</h2>\n<h2>1.2 Terms</h2>\n<h1>2 Next</h1>\n"})
    EXPECT_TRUE(contains(html, want)) << html;
  EXPECT_FALSE(contains(html, "<li>Intro")) << html;
  EXPECT_EQ(heading_count(formats::html::read_html(html)), 4u);

  const std::string md = formats::markdown::write_markdown(d);
  EXPECT_TRUE(contains(md, "# 1 Intro\n\nBody text\n\n## 1.1 Scope\n\n## 1.2 Terms\n\n# 2 Next\n\n")) << md;
  EXPECT_EQ(heading_count(formats::markdown::read_markdown(md)), 4u);

  const std::string tex = formats::latex::write_latex(d);
  EXPECT_TRUE(contains(tex, "\\renewcommand{\\thesection}{1}\n\\section{Intro}\n\nBody text\n\n"
                            "\\renewcommand{\\thesubsection}{1.1}\n\\subsection{Scope}\n\n"
                            "\\renewcommand{\\thesubsection}{1.2}\n\\subsection{Terms}\n\n"
                            "\\renewcommand{\\thesection}{2}\n\\section{Next}\n\n"))
      << tex;
  EXPECT_EQ(heading_count(formats::latex::read_latex(std::span(reinterpret_cast<const std::uint8_t*>(tex.data()), tex.size()))),
            4u);
}

// A heading's label goes before its text with a space, unless its level puts nothing
// between them; a list item's label is not a heading's.
TEST(HeadingNumbers, LabelBeforeTheText) {
  using namespace formats::model;
  const auto paragraph = [](ModelParaKind kind, std::optional<doc::LevelSuffix> suffix) {
    ModelParagraph p;
    p.kind = kind;
    p.list_kind = ModelListKind::ordered;
    p.list_label = "2.1";
    if (suffix) p.list_format = ModelListLevel{doc::NumFormat::Decimal, "%1.%2", 1, *suffix};
    return p;
  };
  EXPECT_EQ(heading_label(paragraph(ModelParaKind::heading, std::nullopt)), "2.1 ");
  EXPECT_EQ(heading_label(paragraph(ModelParaKind::heading, doc::LevelSuffix::Tab)), "2.1 ");
  EXPECT_EQ(heading_label(paragraph(ModelParaKind::heading, doc::LevelSuffix::Nothing)), "2.1");
  EXPECT_EQ(heading_label(paragraph(ModelParaKind::body, doc::LevelSuffix::Tab)), "");
}

// A list's second level shows the first level's number: the first level's counter holds the
// document's number even where that level has no item of its own; that level, opened on the
// way without its labels, gives its later items their labels themselves.
TEST(HeadingNumbers, OuterLevelsOfALabelHoldTheirNumbers) {
  const std::string tex = formats::latex::write_latex(outlined_document());
  EXPECT_TRUE(contains(tex, "\\begin{enumerate}\n  \\item[]\n  \\begin{enumerate}[{\\arabic{enumi}}.1.]\n"
                            "    \\setcounter{enumi}{1}\n    \\item Deep item\n  \\end{enumerate}\n"
                            "  \\item[{1)}] Top item\n"))
      << tex;
}

}  // namespace
