/*
 * Checks the LaTeX reader from tokens up to a finished document. Most tests pass a short source
 * through read_model and look at the blocks it returns, with the helpers below reducing them to
 * plain texts, single runs or the runs of one style. Tokens, symbols, lengths, colours and accents
 * are also tested directly, without the reader. The size limit is tested through read_latex, which
 * takes bytes and returns a document. The last test reads a whole article from the test data and
 * looks for the same features side by side.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include "doc/document.h"
#include "formats/latex.h"

namespace formats::latex {
namespace {

using model::ModelBlock;
using model::ModelDoc;
using model::ModelInline;
using model::ModelListKind;
using model::ModelParagraph;
using model::ModelParaKind;
using model::SpanStyle;
using Kind = LatexToken::Kind;

// Keeps only the blocks; title, author and notes of the model are dropped, so tests that need
// those call read_model themselves.
std::vector<ModelBlock> body(std::string_view source) { return read_model(source).blocks; }

// Each paragraph's plain text; a table as "<table>".
std::vector<std::string> texts(const std::vector<ModelBlock>& blocks) {
  std::vector<std::string> out;
  for (const ModelBlock& b : blocks) {
    // A table has no paragraph, so para() is null for it and the marker takes its place. This
    // keeps positions in the result equal to positions in the blocks.
    out.push_back(b.para() ? model::inline_plain_text(b.para()->inlines) : "<table>");
  }
  return out;
}
std::vector<std::string> texts(std::string_view source) { return texts(body(source)); }

// Returns a reference into the caller's vector, so the blocks must be kept in a variable while it
// is used. An index past the end throws and fails the test; the block at that index must be a
// paragraph.
const ModelParagraph& para(const std::vector<ModelBlock>& blocks, std::size_t i) { return *blocks.at(i).para(); }

// The inline at this index must be a text run, not an anchor or equation. The reference lives as
// long as the paragraph.
const ModelInline::Text& item(const ModelParagraph& p, std::size_t i) {
  return *p.inlines.at(i).get_if<ModelInline::Text>();
}

// The text of every run whose style passes the test, joined with "|".
template <class F>
std::string runs_where(std::string_view source, F&& test) {
  std::string out;
  for (const ModelBlock& b : body(source)) {
    if (!b.para()) continue;
    for (const ModelInline& i : b.para()->inlines) {
      const auto* t = i.get_if<ModelInline::Text>();
      // Runs are joined as they are, spaces included, so an expected "a | c" means the two runs "a
      // " and " c".
      if (t && test(t->style)) out += (out.empty() ? "" : "|") + t->text;
    }
  }
  return out;
}

using Strings = std::vector<std::string>;

TEST(LatexTokenize, TokensOfTheSource) {
  // White space folds to one space, and an empty line gives a paragraph break. A comment takes its
  // line end and the next line's indent with it, so "a%" and "b" join. After a command two bare
  // line feeds leave only a space, while two CR LF pairs still break the paragraph. The third
  // field of a math token is true for display math, and an unclosed "$" runs to the end of the
  // source.
  const struct {
    const char* source;
    std::vector<LatexToken> want;
  } cases[] = {
      {"\\section*{X}", {{Kind::command, "section*"}, {Kind::group_open, {}}, {Kind::text, "X"}, {Kind::group_close, {}}}},
      {"\\\\*", {{Kind::command, "\\"}, {Kind::text, "*"}}},
      {"a  b\n c", {{Kind::text, "a b c"}}},
      {"a\n\n\nb", {{Kind::text, "a"}, {Kind::par_break, {}}, {Kind::text, "b"}}},
      {"a % note\nb", {{Kind::text, "a b"}}},
      {"a%\n  b", {{Kind::text, "ab"}}},
      {"\\noindent\n\nx", {{Kind::command, "noindent"}, {Kind::text, " x"}}},
      {"\\noindent\r\n\r\nx", {{Kind::command, "noindent"}, {Kind::par_break, {}}, {Kind::text, "x"}}},
      {"\\verb|a{b}|", {{Kind::verb, "a{b}"}}},
      {"\\verb ab", {{Kind::text, "ab"}}},
      {"\\verb|", {{Kind::verb, ""}}},
      {"\\verb  x", {{Kind::text, " x"}}},
      {"$x$ $$y$$ \\[z\\] \\(w\\)",
       {{Kind::math, "x"}, {Kind::text, " "}, {Kind::math, "y", true}, {Kind::text, " "}, {Kind::math, "z", true},
        {Kind::text, " "}, {Kind::math, "w"}}},
      {"\\begin{math}x\\end{math}\\begin{align*}y\\end{align*}", {{Kind::math, "x"}, {Kind::math, "y", true}}},
      {"$ rest", {{Kind::math, " rest"}}},
      {"\\begin{verbatim}[opts]\nx\n\\end{verbatim}", {{Kind::verbatim, "x\n"}}},
      {"\\begin{comment}gone\\end{comment}", {}},
      {"\\begin {itemize}", {{Kind::begin, "itemize"}}},
      {"\\begin\n{itemize}", {{Kind::command, "begin"}, {Kind::text, " "}, {Kind::group_open, {}},
                               {Kind::text, "itemize"}, {Kind::group_close, {}}}},
      {"\\end{ x }", {{Kind::end, "x"}}},
      {"a~b&c", {{Kind::text, "a"}, {Kind::tie, {}}, {Kind::text, "b"}, {Kind::align_tab, {}}, {Kind::text, "c"}}},
      {"\\'e\\%", {{Kind::command, "'"}, {Kind::text, "e"}, {Kind::command, "%"}}},
      {"x\\", {{Kind::text, "x"}}},
  };
  for (const auto& c : cases) EXPECT_EQ(tokenize(c.source), c.want) << c.source;
}

TEST(LatexRead, DocumentSplitAndParagraphs) {
  // Without a \begin{document} reading starts at the first character, but \end{document} still
  // ends it.
  EXPECT_EQ(texts("a\n\nb\nc\\end{document}after"), (Strings{"a", "b c"}));
  EXPECT_EQ(texts("\\documentclass{article}\n\\begin{document}\nx\n\\end{document}\ny"), (Strings{"x"}));
  // The title in the body replaces the one from the preamble. \maketitle puts title and author
  // into the blocks at the place where it stands, and \and becomes a space.
  const ModelDoc doc = read_model(
      "\\title{A}\\author{Me \\and You}\\begin{document}\\title{B}\\maketitle\n\nText\\end{document}");
  EXPECT_EQ(doc.title, "B");
  EXPECT_EQ(doc.author, "Me You");
  EXPECT_EQ(texts(doc.blocks), (Strings{"B", "Me You", "Text"}));
  EXPECT_EQ(para(doc.blocks, 0).kind, ModelParaKind::title);
  EXPECT_EQ(para(doc.blocks, 1).align, doc::Align::Center);
  EXPECT_EQ(texts("a\n\n   \n\nb"), (Strings{"a", "b"}));
}

TEST(LatexRead, TextRules) {
  // Dashes and quotes are joined into single characters in running text but not inside \verb. An
  // accent takes the next letter, with or without braces. Where no single character exists, as for
  // x with an acute, the letter is followed by the combining mark. Definitions vanish with their
  // arguments, while an unknown command loses its option and keeps its content. \input is dropped
  // with its file name, and nothing is read in its place.
  const struct {
    const char* source;
    const char* want;
  } cases[] = {
      {"{a }{ b}", "a b"},
      {"a--b---c", "a\u2013b\u2014c"},
      {"``word''", "\u201Cword\u201D"},
      {"`word'", "\u2018word'"},
      {"<<x>>", "\u00ABx\u00BB"},
      {"\\verb|--|", "--"},
      {"A~B", "A\u00A0B"},
      {"A & B", "A B"},
      {"\\copyright{} \\ss{}\\relax x", "\u00A9 \u00DFx"},
      {"\\'e\\'{e}\\' {e}", "\u00E9\u00E9\u00E9"},
      {"\\\"o \\c{c} \\'\\i{} \\v{s} \\'x \\^{}", "\u00F6 \u00E7 \u00ED \u0161 x\u0301 \u0302"},
      {"\\'ecole", "\u00E9cole"},
      {"\\cite{a, b,,c} \\cite{}", "[a, b, c] []"},
      {"word\\marginpar{n} word \\marginpar{m}", "word (n) word (m)"},
      {"word\\footnotetext[3]{for no mark} word", "word (for no mark) word"},
      {"\\newcommand{\\foo}[1]{bar #1}\\def\\foo#1{bar}\\let\\a\\b\\usepackage[utf8]{inputenc}\\vspace{1em}x", "x"},
      {"\\unknowncmd[opt]{content}", "content"},
      {"\\LaTeXe", "LaTeX2\u03B5"},
      {"a\\\\b", "a\nb"},
      {"\\input{/etc/passwd}x", "x"},
  };
  for (const auto& c : cases) EXPECT_EQ(texts(c.source), (Strings{c.want})) << c.source;
}

TEST(LatexRead, StylesAndDeclarations) {
  EXPECT_EQ(runs_where("{\\bfseries bold} plain", [](const SpanStyle& s) { return s.bold; }), "bold");
  // An inner \emph turns italics off again, so "b" is upright and splits the text into two italic
  // runs.
  EXPECT_EQ(runs_where("\\emph{a \\emph{b} c}", [](const SpanStyle& s) { return s.italic; }), "a | c");
  // Without braces the command takes the whole text token that follows, not just its first letter.
  EXPECT_EQ(runs_where("\\textbf word1 word2", [](const SpanStyle& s) { return s.bold; }), "word1 word2");
  // \textnormal drops the bold it inherits, but only inside its own braces.
  EXPECT_EQ(runs_where("\\textbf{\\textnormal{x}y}", [](const SpanStyle& s) { return s.bold; }), "y");
  EXPECT_EQ(runs_where("{\\small x}", [](const SpanStyle& s) { return s.size == 9.0f; }), "x");
  // \normalsize removes the size from the style instead of setting one, so the text follows the
  // document's default again.
  EXPECT_EQ(runs_where("\\large a\\normalsize b", [](const SpanStyle& s) { return !s.size; }), "b");
  // A size without a unit is taken as points. The second \fontsize ends the 12-point run, so only
  // "a " matches.
  EXPECT_EQ(runs_where("\\fontsize{12}{14}\\selectfont a \\fontsize{2000pt}{x} b",
                       [](const SpanStyle& s) { return s.size == 12.0f; }),
            "a ");
  // Returns a copy of the colour, since the blocks it comes from are gone when the lambda ends. It
  // looks only at the first run of the first paragraph.
  const auto colour_of = [](std::string_view source) {
    const auto blocks = body(source);
    return item(para(blocks, 0), 0).style.color;
  };
  EXPECT_EQ(colour_of("\\textcolor{red}{x}"), (doc::Rgb{255, 0, 0}));
  // Shares from 0 to 1 are scaled to 255 and rounded: 0.5 gives 127.5, which becomes 128, or 0x80.
  EXPECT_EQ(colour_of("\\textcolor[rgb]{0,0.5,1}{x}"), (doc::Rgb{0, 0x80, 0xFF}));
  EXPECT_EQ(colour_of("\\textcolor[RGB]{255,128,0}{x}"), (doc::Rgb{0xFF, 0x80, 0}));
  EXPECT_EQ(colour_of("\\textcolor[HTML]{00ff80}{x}"), (doc::Rgb{0, 0xFF, 0x80}));
  EXPECT_EQ(colour_of("\\textcolor[gray]{0.5}{x}"), (doc::Rgb{0x80, 0x80, 0x80}));
  // The mixing share after "!" is ignored and the base colour used at full strength.
  EXPECT_EQ(colour_of("\\color{red!40}x"), (doc::Rgb{255, 0, 0}));
  // Names are case-sensitive, so "Red" is unknown. An unknown name in \textcolor leaves the
  // surrounding red in place, while in \color, in the next case, it clears the colour.
  EXPECT_EQ(colour_of("\\color{red}\\textcolor{Red}{x}"), (doc::Rgb{255, 0, 0}));
  EXPECT_EQ(colour_of("\\color{red}\\color{nonsense}x"), std::nullopt);
  EXPECT_EQ(runs_where("\\hl{x}y", [](const SpanStyle& s) { return s.highlight == doc::Rgb{255, 255, 0}; }), "x");
}

TEST(LatexRead, LinksAnchorsAndPictures) {
  // The spaces between the commands are runs of their own, so links and picture stand at the even
  // positions 0, 2, 4 and 6.
  const auto blocks = body("\\href{target}{site} \\url{x} \\ref{sec:a} \\includegraphics[width=3cm]{img/fig.png}");
  const ModelParagraph& p = para(blocks, 0);
  EXPECT_EQ(item(p, 0).text, "site");
  EXPECT_EQ(item(p, 0).style.link, "target");
  EXPECT_EQ(item(p, 2).text, "x");
  EXPECT_EQ(item(p, 2).style.link, "x");
  // A reference becomes a link inside the document: "#" and the label's name.
  EXPECT_EQ(item(p, 4).style.link, "#sec:a");
  // A picture is not loaded; an italic text with its path stands in for it.
  EXPECT_EQ(item(p, 6).text, "[Picture: img/fig.png]");
  EXPECT_TRUE(item(p, 6).style.italic);

  std::string labels;
  // 70 labels stand before one paragraph, and only 64 anchors are kept.
  for (int i = 0; i < 70; ++i) labels += "\\label{l" + std::to_string(i) + "}";
  const auto anchored = body(labels + "x");
  std::size_t anchors = 0;
  for (const ModelInline& i : para(anchored, 0).inlines) anchors += i.get_if<ModelInline::Anchor>() ? 1 : 0;
  EXPECT_EQ(anchors, 64u);

  // The heading is already complete when the label comes, so the anchor opens the next paragraph.
  const auto after_heading = body("\\section{A}\\label{s} Text");
  ASSERT_EQ(after_heading.size(), 2u);
  EXPECT_EQ(para(after_heading, 1).inlines.at(0), ModelInline(ModelInline::Anchor{"s"}));
}

TEST(LatexRead, HeadingsBreaksAndRules) {
  // Collects the levels of the headings in reading order; other blocks are skipped.
  const auto levels = [](std::string_view source) {
    std::vector<int> out;
    for (const ModelBlock& b : body(source)) {
      if (b.para() && b.para()->kind == ModelParaKind::heading) out.push_back(b.para()->heading_level);
    }
    return out;
  };
  // Levels are relative to the highest division in use. With sections only, \section is 1 and
  // \subparagraph 5. A chapter moves all of them down by one, and a part with chapters by two,
  // where \subparagraph would be 7 and is held at 6.
  EXPECT_EQ(levels("\\section{A}\\subparagraph{B}"), (std::vector<int>{1, 5}));
  EXPECT_EQ(levels("\\chapter{C}\\section{A}"), (std::vector<int>{1, 2}));
  EXPECT_EQ(levels("\\part{P}\\chapter{C}\\section{A}\\subparagraph{B}"), (std::vector<int>{1, 2, 3, 6}));
  // A heading without text gives no block at all.
  EXPECT_EQ(levels("\\section{}"), (std::vector<int>{}));

  // A page break is no block of its own but a flag on the next paragraph, here "b". A rule as wide
  // as the line and \hrule each give a rule block; the 2cm one adds none, which leaves four.
  const auto blocks = body("a\\newpage b\\rule{\\linewidth}{0.4pt}\\hrule\\rule{2cm}{1pt}");
  ASSERT_EQ(blocks.size(), 4u);
  EXPECT_TRUE(para(blocks, 1).page_break_before);
  EXPECT_EQ(para(blocks, 2).kind, ModelParaKind::rule);
  EXPECT_EQ(para(blocks, 3).kind, ModelParaKind::rule);
}

TEST(LatexRead, MathAndVerbatim) {
  // Display math splits the paragraph around it, and empty formulas add nothing. Verbatim text
  // gives one code paragraph for each line, blank ones included, so the count is three blocks and
  // four lines.
  const auto blocks = body("Let $x^2$ be. $$\\frac12$$ after \\[ \\] $ $\n\n"
                           "\\begin{verbatim}\nline 1\n\n  \nline 4\n\\end{verbatim}");
  ASSERT_EQ(blocks.size(), 7u);
  EXPECT_EQ(para(blocks, 0).inlines.at(1), ModelInline(ModelInline::Equation{"x^2", false}));
  // Formulas are stored as linear text, not as LaTeX: \frac12 arrives as "1/2".
  EXPECT_EQ(para(blocks, 1).inlines, (model::Inlines{ModelInline::Equation{"1/2", true}}));
  EXPECT_EQ(texts(blocks), (Strings{"Let x^2 be.", "1/2", "after", "line 1", "", "  ", "line 4"}));
  EXPECT_EQ(para(blocks, 4).kind, ModelParaKind::code);
}

TEST(LatexRead, Lists) {
  // The sub-list ends before the second \item, which therefore returns to the outer list as a
  // bullet. The last \item stands in no list at all.
  const auto blocks = body(
      "\\begin{itemize}\\item a\\begin{enumerate}\\item b\\end{enumerate}\\item\\end{itemize}"
      "\\begin{description}\\item[Term] text\\end{description}\\item[b)] c");
  ASSERT_EQ(blocks.size(), 5u);
  EXPECT_EQ(para(blocks, 0).list_kind, ModelListKind::bullet);
  EXPECT_EQ(para(blocks, 1).list_kind, ModelListKind::ordered);
  EXPECT_EQ(para(blocks, 1).list_level, 1);
  EXPECT_EQ(para(blocks, 2).list_kind, ModelListKind::bullet);  // an empty item stays
  // The description term becomes a bold run of its own, with the space that parts it from the
  // text.
  EXPECT_EQ(item(para(blocks, 3), 0).text, "Term ");
  EXPECT_TRUE(item(para(blocks, 3), 0).style.bold);
  // Outside a list the bracketed label is kept as plain text, and the paragraph has no list kind.
  EXPECT_EQ(model::inline_plain_text(para(blocks, 4).inlines), "b) c");
  EXPECT_FALSE(para(blocks, 4).list_kind);

  std::string nine;
  // Ten lists are opened and none is closed. Levels run from 0 to 8, so the tenth item shares
  // level 8 with the ninth.
  for (int i = 0; i < 10; ++i) nine += "\\begin{itemize}\\item x" + std::to_string(i);
  const auto deep = body(nine);
  EXPECT_EQ(para(deep, 8).list_level, 8);
  EXPECT_EQ(para(deep, 9).list_level, 8);

  // Bold set inside a list goes on after its \end, while a figure, in the next case, ends it with
  // the environment.
  EXPECT_EQ(runs_where("\\begin{itemize}\\item a \\bfseries b\\end{itemize} c",
                       [](const SpanStyle& s) { return s.bold; }),
            "b|c");
  EXPECT_EQ(runs_where("\\begin{figure}\\bfseries b\\end{figure} c", [](const SpanStyle& s) { return s.bold; }), "b");
}

TEST(LatexRead, Environments) {
  // A heading inside a quote stays a heading; only ordinary paragraphs take on the quote kind.
  const auto quote = body("\\begin{quote}a\\par b\\section{H}\\end{quote}");
  ASSERT_EQ(quote.size(), 3u);
  EXPECT_EQ(para(quote, 1).kind, ModelParaKind::quote);
  EXPECT_EQ(para(quote, 2).kind, ModelParaKind::heading);

  // The alignment ends with the environment, even after an extra \centering inside, and "y" starts
  // a new paragraph.
  const auto centre = body("\\begin{center}x\\centering\\end{center}y");
  EXPECT_EQ(para(centre, 0).align, doc::Align::Center);
  EXPECT_EQ(para(centre, 1).align, std::nullopt);

  // The reader supplies the label as the first run, bold for a theorem and italic for a proof. The
  // optional name in brackets does not appear in the text.
  const auto theorem = body("\\begin{theorem}[Pythagoras] text \\end{theorem}\\begin{proof}p\\end{proof}");
  EXPECT_EQ(texts(theorem), (Strings{"Theorem. text", "Proof. p"}));
  EXPECT_TRUE(item(para(theorem, 0), 0).style.bold);
  EXPECT_TRUE(item(para(theorem, 1), 0).style.italic);
  EXPECT_FALSE(item(para(theorem, 1), 0).style.bold);

  // \centering holds for the remaining blocks of the figure and stops at its end. The picture and
  // the caption become separate paragraphs, the caption in italics.
  const auto figure = body("\\begin{figure}[h] \\centering \\includegraphics{x.png} \\caption{A} \\end{figure} after");
  EXPECT_EQ(texts(figure), (Strings{"[Picture: x.png]", "A", "after"}));
  EXPECT_EQ(para(figure, 0).align, doc::Align::Center);
  EXPECT_EQ(para(figure, 1).align, doc::Align::Center);
  EXPECT_TRUE(item(para(figure, 1), 0).style.italic);
  EXPECT_EQ(para(figure, 2).align, std::nullopt);

  // The word "Abstract" is not in the source; the reader adds it as a paragraph before the text.
  const auto abstract = body("\\begin{abstract} text \\end{abstract}");
  EXPECT_EQ(texts(abstract), (Strings{"Abstract", "text"}));
  EXPECT_EQ(para(abstract, 1).kind, ModelParaKind::quote);

  // The heading is added by the reader at level 1. The width sample "{9}" is dropped, and each key
  // stands in brackets before its entry.
  const auto bibliography = body("\\begin{thebibliography}{9} \\bibitem{k} Ref. \\end{thebibliography}");
  EXPECT_EQ(texts(bibliography), (Strings{"References", "[k] Ref."}));
  EXPECT_EQ(para(bibliography, 0).heading_level, 1);

  // An unknown environment leaves no trace, not even a paragraph break, so the three words stay on
  // one line.
  EXPECT_EQ(texts("one \\begin{foo} two \\end{foo} three"), (Strings{"one two three"}));
  // The script set-ups the writer uses keep their text only.
  EXPECT_EQ(texts("\\begin{CJK}{UTF8}{gbsn}\u4E2D\u6587\\end{CJK} \\textcyrillic{\u0434\u0430} \\textgreek{\u03B1}"),
            (Strings{"\u4E2D\u6587 \u0434\u0430 \u03B1"}));
  EXPECT_EQ(runs_where("\\begin{small} t \\end{small}\\begin{Large} u \\end{Large}",
                       [](const SpanStyle& s) { return s.size == 9.0f; }),
            "t");
}

// Past 32 MiB the input is not read, even inside a multi-byte character; the cut sequence is
// no longer UTF-8, so the whole input is decoded as Windows-1252.
TEST(LatexRead, InputIsCutAt32MiB) {
  // The spaces, the "A" and the byte 0xC3 fill the limit exactly; 0xA9 and "B" are beyond it. The
  // spaces themselves leave no text.
  std::string input(kMaxLatexInput - 2, ' ');
  input += "A\xC3\xA9" "B";  // the cut falls inside "é"
  // The span only views the string, so the string must stay alive and unchanged while it is read.
  const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
  const doc::Document d = read_latex(bytes);
  ASSERT_FALSE(d.body.empty());
  // In Windows-1252 the byte 0xC3 is a letter of its own, which is why it follows the "A" here.
  EXPECT_EQ(d.body[0]->para()->text, "A\u00C3");
}

TEST(LatexRead, NestingLimits) {
  std::string groups;
  // With 40 groups the command lies below the limit. The braces vanish, but \textbf is no longer
  // obeyed: its name is written out next to the "x".
  for (int i = 0; i < 40; ++i) groups += "{";
  groups += "\\textbf{x}";
  for (int i = 0; i < 40; ++i) groups += "}";
  // From depth 32 on the groups are plain text, commands shown by name.
  EXPECT_EQ(texts(groups), Strings{"\\textbfx"});
}

TEST(LatexRead, Tables) {
  // Returns the first table as a copy, because the blocks end with the lambda. Without a table the
  // result has no rows, and the size checks or at() below fail.
  const auto table_of = [](std::string_view source) {
    for (const ModelBlock& b : body(source)) {
      if (b.table()) return *b.table();
    }
    return model::ModelTable{};
  };
  const auto cell_text = [](const model::ModelCell& c) { return model::cell_plain_text(c); };

  const auto plain = table_of("\\begin{tabular}{ll} a & b \\\\ \\hline c & d \\\\ \\end{tabular}");
  ASSERT_EQ(plain.rows.size(), 2u);
  EXPECT_EQ(cell_text(plain.rows[1][1]), "d");
  EXPECT_TRUE(plain.widths.empty());

  // The rule commands take their ranges and the "(lr)" with them; otherwise these would turn up in
  // the first cell of the next row.
  const auto rules = table_of("\\begin{tabular}{lll}\\toprule a&b&c\\\\\\midrule\\cmidrule(lr){2-3} d&e&f\\\\"
                              "\\cline{1-2} g&h&i\\\\\\bottomrule\\end{tabular}");
  ASSERT_EQ(rules.rows.size(), 3u);
  EXPECT_EQ(cell_text(rules.rows[1][0]), "d");
  EXPECT_EQ(cell_text(rules.rows[2][0]), "g");

  // A \multicolumn cell stands for all its columns, so its row has one cell. Below a \multirow the
  // source leaves an empty cell, which becomes the continuation; the cell after it keeps its
  // column.
  const auto spans = table_of("\\begin{tabular}{ll}\\multicolumn{2}{c}{Title} \\\\ \\multirow{2}{*}{X} & a \\\\ "
                              "& b \\\\ \\cellcolor{yellow} x & \\cellcolor[HTML]{FF0000} y\\end{tabular}");
  ASSERT_EQ(spans.rows.size(), 4u);
  EXPECT_EQ(spans.rows[0].size(), 1u);
  EXPECT_EQ(spans.rows[0][0].colspan, 2u);
  EXPECT_EQ(spans.rows[1][0].rowspan, 2u);
  EXPECT_TRUE(spans.rows[2][0].continuation);
  EXPECT_EQ(cell_text(spans.rows[2][1]), "b");
  EXPECT_EQ(spans.rows[3][0].shading, (doc::Rgb{255, 255, 0}));
  EXPECT_EQ(cell_text(spans.rows[3][0]), "x");
  EXPECT_EQ(spans.rows[3][1].shading, (doc::Rgb{255, 0, 0}));

  // A negative row count is taken by its size: -3 gives a span of 3, even though the table has a
  // single row.
  EXPECT_EQ(table_of("\\begin{tabular}{l}\\multirow{-3}{*}{X}\\\\\\end{tabular}").rows.at(0)[0].rowspan, 3u);
  // Column spans are held between 1 and 63, so 0 becomes 1 and 100 becomes 63.
  EXPECT_EQ(table_of("\\begin{tabular}{l}\\multicolumn{0}{c}{X}\\\\\\end{tabular}").rows.at(0)[0].colspan, 1u);
  EXPECT_EQ(table_of("\\begin{tabular}{l}\\multicolumn{100}{c}{X}\\\\\\end{tabular}").rows.at(0)[0].colspan, 63u);

  // One centimetre is 28.45 points, and 12 more are added for each column: 3cm gives 85.35 + 12 =
  // 97.35, and 2cm gives 56.9 + 12 = 68.9.
  EXPECT_EQ(table_of("\\begin{tabular}{p{3cm}p{2cm}} a & b \\end{tabular}").widths,
            (std::vector<float>{97.35f, 68.9f}));
  // Widths are kept only if every column states one and their number fits the cells. One "l"
  // column, or a third cell beside two widths, drops them all.
  EXPECT_TRUE(table_of("\\begin{tabular}{lp{2cm}} a & b \\end{tabular}").widths.empty());
  EXPECT_TRUE(table_of("\\begin{tabular}{p{3cm}p{2cm}} a & b & c\\end{tabular}").widths.empty());
  EXPECT_EQ(table_of("\\begin{tabular}{*{3}{p{1cm}}} a & b & c\\end{tabular}").widths,
            (std::vector<float>{40.45f, 40.45f, 40.45f}));

  const auto bracket = table_of("\\begin{tabular}{l} a \\\\[2pt] b \\end{tabular}");
  EXPECT_EQ(cell_text(bracket.rows.at(1)[0]), "[2pt] b");

  // The first head and the repeated head both stay as ordinary rows, so there are three with the
  // body row.
  const auto longtable = table_of("\\begin{longtable}{l} H1 \\\\ \\endfirsthead H2 \\\\ \\endhead x \\\\ "
                                  "\\end{longtable}");
  EXPECT_EQ(longtable.rows.size(), 3u);

  // Cell and row marks inside the inner table belong to it alone. It becomes a block of the outer
  // cell, whose table still has two rows.
  const auto nested = table_of("\\begin{tabular}{ll} \\begin{tabular}{l} i \\\\ j \\end{tabular} & b \\\\ c & d"
                               "\\end{tabular}");
  ASSERT_EQ(nested.rows.size(), 2u);
  ASSERT_EQ(nested.rows[0][0].blocks.size(), 1u);
  EXPECT_EQ(nested.rows[0][0].blocks[0].table()->rows.size(), 2u);

  // A table without a single cell gives no block.
  EXPECT_EQ(texts("\\begin{tabular}{l}\\hline\\end{tabular}"), Strings{});
}

TEST(LatexRead, SymbolsLengthsAndColours) {
  EXPECT_EQ(text_symbol("copyright"), "\u00A9");
  // A known command that prints nothing gives an empty text, while an unknown one gives no value.
  // Callers have to tell the two apart.
  EXPECT_EQ(text_symbol("relax"), "");
  EXPECT_EQ(text_symbol("Copyright"), std::nullopt);
  EXPECT_EQ(text_symbol("\\"), std::nullopt);
  EXPECT_EQ(font_size_points("Huge"), 24.88);
  // Zero is not a size here: it stands for the default, while an unknown name gives no value.
  EXPECT_EQ(font_size_points("normalsize"), 0.0);
  EXPECT_EQ(font_size_points("Small"), std::nullopt);
  // The line is taken as 345 points wide, so half of it is 172.5. A length needs a unit and a
  // plain decimal number above zero; exponents, a second dot and very large values are refused.
  const struct {
    const char* text;
    std::optional<double> want;
  } lengths[] = {{"2cm", 56.9},     {"0.5\\linewidth", 172.5}, {"\\textwidth", 345}, {" 3 pt ", 3},
                 {"12", std::nullopt}, {"-1cm", std::nullopt},  {"0pt", std::nullopt}, {"400in", std::nullopt},
                 {"1e2pt", std::nullopt}, {"1..2pt", std::nullopt}};
  for (const auto& c : lengths) {
    const auto got = length_points(c.text);
    // Stops the test if only one side has a value, so that neither is dereferenced when empty.
    ASSERT_EQ(got.has_value(), c.want.has_value()) << c.text;
    if (got) { EXPECT_NEAR(*got, *c.want, 1e-9) << c.text; }
  }
  // A bare number is accepted here, though length_points refuses one, and spaces around it do not
  // matter.
  EXPECT_EQ(points_or_number(std::nullopt, " 12 "), 12.0);
  EXPECT_EQ(points_or_number(std::nullopt, "abc"), std::nullopt);
  EXPECT_EQ(parse_latex_color(std::nullopt, "Red"), std::nullopt);
  EXPECT_EQ(parse_latex_color("rgb", "0,0.5"), std::nullopt);
  // Values from 0 to 255 are cut to whole numbers, so 128.9 gives 128, unlike the rounded shares
  // of the "rgb" model.
  EXPECT_EQ(parse_latex_color("RGB", "255,128.9,0"), (doc::Rgb{255, 128, 0}));
  // A colour name is still recognised when the model beside it does not fit it.
  EXPECT_EQ(parse_latex_color("cmyk", "red"), (doc::Rgb{255, 0, 0}));
}

// Every precomposed letter is the canonical composition of its base and mark.
TEST(LatexRead, AccentCompositionsAreCanonical) {
  UErrorCode status = U_ZERO_ERROR;
  // ICU serves as an independent source for the table. The instance is shared and owned by ICU, so
  // it must not be deleted.
  const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
  ASSERT_TRUE(U_SUCCESS(status));
  EXPECT_EQ(ACCENT_COMPOSITIONS.size(), 97u);
  for (const AccentComposition& row : ACCENT_COMPOSITIONS) {
    icu::UnicodeString source;
    // Unicode has no compositions for the dotless i, but LaTeX puts accents on it, so the row is
    // compared with the composition of a plain i.
    source.append(static_cast<UChar32>(row.base == U'\u0131' ? U'i' : row.base));
    source.append(static_cast<UChar32>(row.mark));
    const icu::UnicodeString composed = nfc->normalize(source, status);
    ASSERT_TRUE(U_SUCCESS(status));
    // More than one character left means that no single letter exists for the pair, and the row
    // would not belong in the table.
    ASSERT_EQ(composed.countChar32(), 1) << std::hex << static_cast<std::uint32_t>(row.base);
    EXPECT_EQ(static_cast<char32_t>(composed.char32At(0)), row.composed);
  }
  // No such letter exists, so the lookup must give no value; the reader then writes the letter and
  // the combining mark.
  EXPECT_EQ(compose_accent(U'x', 0x0301), std::nullopt);
}

}  // namespace
}  // namespace formats::latex

namespace formats::latex {
namespace {

// The folder comes from a macro that must be defined for the build. Binary mode keeps line ends as
// stored. A file that cannot be opened gives an empty string, so the expectations fail rather than
// the helper.
std::string read_fixture(const char* name) {
  std::ifstream in(std::string(HALCYON_TEST_DATA) + "/latex/" + name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A hand-written article with the environments, tables, math forms, verbatim text, accents,
// colours and sizes the reader knows.
TEST(LatexFixture, HandWrittenArticle) {
  const ModelDoc doc = read_model(read_fixture("article.tex"));
  EXPECT_EQ(doc.title, "A Hand-Written Article");
  EXPECT_EQ(doc.author, "Ada Lovelace Charles Babbage");
  const Strings all = texts(doc.blocks);
  // Compares whole blocks, not parts of them, so a line of code must match with its indent, and
  // its "%" must not have begun a comment.
  const auto has = [&](std::string_view text) { return std::find(all.begin(), all.end(), text) != all.end(); };
  EXPECT_TRUE(has("Abstract"));
  EXPECT_TRUE(has("int main() {"));
  EXPECT_TRUE(has("  return 0; // 100% done"));
  EXPECT_TRUE(has("Theorem. For a right triangle, a^2 + b^2 = c^2."));
  EXPECT_TRUE(has("[Picture: figure.png]"));
  EXPECT_TRUE(has("[Lam94] L. Lamport, LaTeX."));

  std::vector<std::string> headings;
  std::size_t items = 0;
  // Points into the model's blocks, so the model must outlive it. With several tables the last one
  // found would be kept.
  const model::ModelTable* table = nullptr;
  std::vector<std::string> equations;
  bool page_break_rule = false;
  for (const ModelBlock& b : doc.blocks) {
    if (b.table()) {
      table = b.table();
      // A table has no paragraph, so the dereference below must not be reached for it.
      continue;
    }
    const ModelParagraph& p = *b.para();
    if (p.kind == ModelParaKind::heading) headings.push_back(model::inline_plain_text(p.inlines));
    if (p.list_kind) ++items;
    if (p.kind == ModelParaKind::rule) page_break_rule = p.page_break_before || page_break_rule;
    for (const ModelInline& i : p.inlines) {
      // Gathers inline and display equations alike, in reading order, as linear text.
      if (const auto* e = i.get_if<ModelInline::Equation>()) equations.push_back(e->linear);
    }
  }
  EXPECT_EQ(headings, (Strings{"Introduction", "Lists", "Mathematics", "Code", "Tables", "References"}));
  EXPECT_EQ(items, 5u);
  EXPECT_EQ(equations, (Strings{"(a+b)/2 \u2264 \u221A(3&x^10)", "\u2211_(i=1)^n \u03B1_i = \u222B_0^\u221E e^(-x) dx",
                                "E = mc^2", "a^2 + b^2 = c^2"}));
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->widths, (std::vector<float>{97.35f, 68.9f}));
  ASSERT_EQ(table->rows.size(), 3u);
  EXPECT_EQ(table->rows[0][0].colspan, 2u);
  EXPECT_EQ(table->rows[1][0].rowspan, 2u);
  EXPECT_TRUE(table->rows[2][0].continuation);
  EXPECT_EQ(table->rows[2][1].shading, (doc::Rgb{255, 255, 0}));

  // Accents, ligatures and guillemets in the introduction.
  const auto intro = std::find_if(all.begin(), all.end(), [](const std::string& t) { return t.starts_with("Plain"); });
  // The search returns the end of the list when no paragraph starts with the word, and that must
  // not be dereferenced below.
  ASSERT_NE(intro, all.end());
  // The pieces are looked up one by one within the paragraph, so a failure names the missing one
  // and the wording around them is free to change.
  for (const char* piece : {"caf\u00E9", "na\u00EFve", "\u00E7a", "\u0161koda", "\u00ED", "\u00E5", "\u00DF",
                            "\u2013", "\u2014", "\u201Cquotes\u201D", "\u00ABguillemets\u00BB", "[knuth, lamport]"}) {
    EXPECT_NE(intro->find(piece), std::string::npos) << piece;
  }
  // The footnote's text is kept as blocks in the notes, apart from the body.
  ASSERT_EQ(doc.notes.size(), 1u);
  EXPECT_EQ(texts(doc.notes[0].blocks), (Strings{"A footnote."}));
}

}  // namespace
}  // namespace formats::latex
