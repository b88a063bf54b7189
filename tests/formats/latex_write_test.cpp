#include <gtest/gtest.h>

#include <set>

#include "doc/document.h"
#include "doc/math.h"
#include "formats/latex.h"
#include "formats/writer_fixtures.h"

namespace formats::latex {
namespace {

using namespace fixtures;

std::string body_of(const ModelDoc& doc) {
  const std::string file = write_latex_model(doc);
  const std::size_t begin = file.find("\\begin{document}\n\n") + 18;
  const std::size_t end = file.rfind("\n\n\\end{document}");
  return file.substr(begin, end - begin);
}

std::string body_of(std::vector<ModelBlock> blocks) {
  ModelDoc doc;
  doc.blocks = std::move(blocks);
  return body_of(doc);
}

std::string inline_of(ModelInline item, bool in_table = false) {
  LatexWriter writer;
  writer.in_table = in_table;
  return write_inlines(writer, {std::move(item)});
}

TEST(LatexWrite, EmptyDocumentByteForByte) {
  EXPECT_EQ(write_latex(doc::Document::create()),
            "% Written by Scrivano.\n\\documentclass{article}\n\\usepackage[T1]{fontenc}\n"
            "\\usepackage{hyperref}\n\\setlength{\\emergencystretch}{3em}\n\n\\begin{document}\n\n\n\n\\end{document}\n");
}

TEST(LatexWrite, PreambleMetadataAndTitle) {
  ModelDoc doc;
  doc.title = " A & B ";
  doc.keywords = "x";
  doc.author = "  ";
  ModelParagraph empty_title = para("", ModelParaKind::title);
  doc.blocks = {empty_title, para("Main", ModelParaKind::title), para("Second", ModelParaKind::title)};
  ModelParagraph eq;
  eq.inlines.push_back(ModelInline::Equation{"x^2", false});
  doc.blocks.push_back(eq);
  const std::string file = write_latex_model(doc);
  EXPECT_EQ(file,
            "% Written by Scrivano.\n\\documentclass{article}\n\\usepackage[T1]{fontenc}\n"
            "\\usepackage{amsmath}\n\\usepackage{amssymb}\n\\usepackage{hyperref}\n"
            "\\hypersetup{pdftitle={A \\& B}, pdfkeywords={x}}\n"
            "\\title{Main}\n\\author{}\n\\date{}\n\\setlength{\\emergencystretch}{3em}\n\n\\begin{document}\n\n"
            "\\maketitle\n\n\\begin{center}\n{\\LARGE Second\\par}\n\\end{center}\n\n$x^2$\n\n"
            "\n\n\\end{document}\n");
}

// Every character keeps its letter in the .tex and gets the font set-up that sets it: T2A for
// Cyrillic, LGR for Greek, the CJK package for Chinese and Japanese, maths type for symbols.
// Only a character no font sets is declared as "?" (and answered to the caller).
TEST(LatexWrite, ScriptsGetTheirFontSetUp) {
  const struct {
    const char* text;
    const char* body;
    std::vector<std::string> preamble;
    std::set<char32_t> unset;
  } cases[] = {
      {"Hello \u041F\u0440\u0438\u0432\u0435\u0442 \u043C\u0438\u0440, ok",
       "Hello \\textcyrillic{\u041F\u0440\u0438\u0432\u0435\u0442 \u043C\u0438\u0440}, ok",
       {"\\usepackage[T2A,T1]{fontenc}\n", "\\DeclareTextFontCommand{\\textcyrillic}{\\fontencoding{T2A}\\selectfont}\n"},
       {}},
      {"\u039A\u03B1\u03BB\u03B7\u03BC\u03AD\u03C1\u03B1 \u1F04\u03BD\u03B8\u03C1\u03C9\u03C0\u03BF\u03C2",
       "\\textgreek{\u039A\u03B1\u03BB\u03B7\u03BC\u03AD\u03C1\u03B1 \u1F04\u03BD\u03B8\u03C1\u03C9\u03C0\u03BF\u03C2}",
       {"\\usepackage[LGR,T1]{fontenc}\n", "\\DeclareTextFontCommand{\\textgreek}{\\fontencoding{LGR}\\selectfont}\n"},
       {}},
      {"\u4E2D\u6587\u6587\u6863\uFF0C\u6D4B\u8BD5", "\\leavevmode\\begin{CJK}{UTF8}{gbsn}\u4E2D\u6587\u6587\u6863\uFF0C\u6D4B\u8BD5\\end{CJK}",
       {"\\usepackage[T1]{fontenc}\n\\usepackage{CJKutf8}\n\\renewcommand{\\CJKbold}{\\CJKnormal}\n"}, {}},
      // Traditional characters that GB 2312 lacks choose the Big5 font first.
      {"\u6F22\u5B57\u6E2C\u8A66", "\\leavevmode\\begin{CJK}{UTF8}{bsmi}\u6F22\u5B57\u6E2C\u8A66\\end{CJK}", {"\\usepackage{CJKutf8}\n"}, {}},
      // Kana make the document Japanese: its kanji take the Japanese font too.
      {"\u3072\u3089\u304C\u306A\u6F22\u5B57", "\\leavevmode\\begin{CJK}{UTF8}{min}\u3072\u3089\u304C\u306A\u6F22\u5B57\\end{CJK}", {}, {}},
      {"a \u2211 b \u2234", "a \u2211 b \u2234",
       {"\\usepackage{amssymb}\n", "\\DeclareUnicodeCharacter{2211}{\\ensuremath{\\sum}}\n",
        "\\DeclareUnicodeCharacter{2234}{\\ensuremath{\\therefore}}\n"},
       {}},
      // Characters a command stands in for: the Zapf Dingbats of pifont, spaces of other widths,
      // the minus sign, Roman numerals as letters, a styled maths letter in its alphabet.
      {"go \u279C \u2714 a\u2002b \u2212\u2160\u2163 \U0001D44E\U0001D400", "go \u279C \u2714 a\u2002b \u2212\u2160\u2163 \U0001D44E\U0001D400",
       {"\\usepackage{pifont}\n", "\\usepackage{amsmath}\n", "\\DeclareUnicodeCharacter{279C}{\\ding{220}}\n",
        "\\DeclareUnicodeCharacter{2714}{\\ding{52}}\n", "\\DeclareUnicodeCharacter{2002}{\\enskip{}}\n",
        "\\DeclareUnicodeCharacter{2212}{\\ensuremath{-}}\n", "\\DeclareUnicodeCharacter{2163}{IV}\n",
        "\\DeclareUnicodeCharacter{1D44E}{\\ensuremath{a}}\n", "\\DeclareUnicodeCharacter{1D400}{\\ensuremath{\\mathbf{A}}}\n"},
       {}},
      {"there \uF0B7", "there \uF0B7", {"\\DeclareUnicodeCharacter{F0B7}{?}\n"}, {0xF0B7}},
      // Box drawing with pmboxdraw (which declares its characters); a ballot box with a check
      // drawn as a box and a check mark.
      {"a\u2500\u2502b \u2611", "a\u2500\u2502b \u2611",
       {"\\usepackage{pmboxdraw}\n", "\\usepackage{amssymb}\n",
        "\\DeclareUnicodeCharacter{2611}{\\rlap{\\ensuremath{\\square}}\\raisebox{0.15ex}{\\hspace{0.12em}"
        "\\ensuremath{\\scriptstyle\\checkmark}}}\n"},
       {}},
      {"caf\u00E9 \u2014 \u201Cq\u201D \u20AC \u0141\u00F3d\u017A", "caf\u00E9 \u2014 \u201Cq\u201D \u20AC \u0141\u00F3d\u017A",
       {"\\documentclass{article}\n\\usepackage[T1]{fontenc}\n\\usepackage{hyperref}\n\\setlength"}, {}},
  };
  for (const auto& c : cases) {
    ModelDoc doc;
    doc.blocks = {para(c.text)};
    std::set<char32_t> unset;
    const std::string file = write_latex_model(doc, &unset);
    EXPECT_EQ(body_of(doc), std::string(c.body) + "\n\n") << c.text;
    for (const std::string& line : c.preamble) EXPECT_NE(file.find(line), std::string::npos) << line << "\n" << file;
    EXPECT_EQ(unset, c.unset) << c.text;
  }
}

// Underlined and struck-out text is read word by word: a CJK run there goes in a box. Text
// with combining marks is composed first, so its letters are not taken for unset marks.
TEST(LatexWrite, ScriptsInUnderlinesAndComposedLetters) {
  SpanStyle underlined;
  underlined.underline = true;
  EXPECT_EQ(inline_of(text("\u4E2D\u6587", underlined)), "\\uline{\\mbox{\\begin{CJK}{UTF8}{gbsn}\u4E2D\u6587\\end{CJK}}}");
  LatexWriter writer;
  EXPECT_EQ(write_inlines(writer, {text("Cafe\u0301 \u0434\u0438\u0306")}), "Caf\u00E9 \\textcyrillic{\u0434\u0439}");
  EXPECT_TRUE(writer.scripts.unset.empty());
  EXPECT_EQ(unset_characters_message({0x279C}), "LaTeX: no font pdflatex has sets U+279C \"\u279C\"; it prints as \"?\"");
  std::set<char32_t> hangul;
  for (char32_t c = 0xAC00; c < 0xAC00 + 30; ++c) hangul.insert(c);
  const std::string many = unset_characters_message(hangul);
  EXPECT_NE(many.find("U+AC17 \"\uAC17\" and 6 more; they print as \"?\""), std::string::npos) << many;
}

// Code whose characters the T1 fonts cannot set leaves the verbatim environment for
// typewriter lines, whose scripts get their set-up like any text.
TEST(LatexWrite, CodeInOtherScripts) {
  EXPECT_EQ(body_of({para("x = 1", ModelParaKind::code), para("y = \u0434\u0430", ModelParaKind::code)}),
            "\\texttt{x = 1}\\\\\n\\texttt{y = \\textcyrillic{\u0434\u0430}}\n\n");
  // Code blocks break their long lines (fvextra): ASCII lines anywhere, others at spaces.
  ModelDoc code;
  code.blocks = {para("x = 1", ModelParaKind::code)};
  EXPECT_EQ(body_of(code), "\\begin{Verbatim}[breakanywhere]\nx = 1\n\\end{Verbatim}\n\n");
  EXPECT_NE(write_latex_model(code).find("\\usepackage{fvextra}\n"), std::string::npos);
  EXPECT_EQ(body_of({para("caf\u00E9", ModelParaKind::code)}), "\\begin{Verbatim}\ncaf\u00E9\n\\end{Verbatim}\n\n");
}

TEST(LatexWrite, ParagraphKinds) {
  ModelParagraph heading = para("Head", ModelParaKind::heading);
  heading.heading_level = 9;
  ModelParagraph broken_heading = heading;
  broken_heading.heading_level = 0;
  broken_heading.inlines = {text("a\nb")};
  ModelParagraph centred = para("mid");
  centred.align = doc::Align::Center;
  ModelParagraph right = para("end");
  right.align = doc::Align::Right;
  ModelParagraph spaces = para("   ");
  ModelParagraph spaces_break = spaces;
  spaces_break.page_break_before = true;
  // A run-in heading runs into the text after it, and stands on its own before anything else
  // (here a heading; a rule would run past the margin).
  EXPECT_EQ(body_of({heading, broken_heading, centred, right, spaces, spaces_break, para("", ModelParaKind::rule)}),
            "\\subparagraph*{Head}\\mbox{}\\par\n\n\\section*{a b}\n\n\\begin{center}\nmid\n\\end{center}\n\n"
            "\\begin{flushright}\nend\n\\end{flushright}\n\n\\clearpage\n\n"
            "\\noindent\\rule{\\linewidth}{0.4pt}\n\n");
  EXPECT_EQ(body_of({heading, para("text")}), "\\subparagraph*{Head}\n\ntext\n\n");
  EXPECT_EQ(body_of({heading, para("", ModelParaKind::rule)}),
            "\\subparagraph*{Head}\\mbox{}\\par\n\n\\noindent\\rule{\\linewidth}{0.4pt}\n\n");
}

TEST(LatexWrite, QuoteAndCodeGroups) {
  ModelParagraph code1 = para("x = 1;", ModelParaKind::code);
  ModelParagraph code2 = para("\\end{verbatim}\t\x01", ModelParaKind::code);
  EXPECT_EQ(body_of({para("q1", ModelParaKind::quote), para(" ", ModelParaKind::quote),
                     para("q2", ModelParaKind::quote), code1, code2}),
            "\\begin{quote}\nq1\n\nq2\n\\end{quote}\n\n"
            "\\begin{Verbatim}[breakanywhere]\nx = 1;\n\\end{verbatim}\t\n\\end{Verbatim}\n\n");
  EXPECT_EQ(body_of({para("\\end{Verbatim}", ModelParaKind::code)}),
            "\\begin{Verbatim}[breakanywhere]\n\\end {Verbatim}\n\\end{Verbatim}\n\n");
}

TEST(LatexWrite, Lists) {
  EXPECT_EQ(body_of({para("text"), item("a", ModelListKind::ordered, 1), item("b", ModelListKind::bullet, 1),
                     item("deep", ModelListKind::bullet, 5), item("", ModelListKind::bullet, 0), para("after")}),
            "text\n\n"
            // A level opened on the way to a deeper one holds an unlabelled item around it.
            "\\begin{enumerate}\n  \\item[]\n  \\begin{enumerate}\n    \\item a\n  \\end{enumerate}\n"
            "  \\begin{itemize}\n    \\item b\n"
            "    \\begin{itemize}\n      \\item[]\n      \\begin{itemize}\n        \\item deep\n      \\end{itemize}\n"
            "    \\end{itemize}\n  \\end{itemize}\n\\end{enumerate}\n\n"
            "\\begin{itemize}\n  \\item \n\\end{itemize}\n\nafter\n\n");
}

// Ordered lists label and count their items as the document does: the enumerate package's
// sample label for letters, Roman numerals, other punctuation and the numbers of the lists
// around; a list that goes on from an earlier one (or jumps) sets its counter; letters past z
// and labels the package cannot make go on the item itself.
TEST(LatexWrite, OrderedListsKeepTheirLabelsAndNumbers) {
  const auto numbered = [](std::string text, std::uint8_t level, std::uint32_t number, doc::NumFormat format,
                           std::string labels, std::string shown = "") {
    ModelParagraph p = item(std::move(text), ModelListKind::ordered, level);
    p.list_number = number;
    p.list_format = ModelListLevel{format, std::move(labels), 1, doc::LevelSuffix::Tab};
    p.list_label = std::move(shown);
    return ModelBlock(std::move(p));
  };
  using F = doc::NumFormat;
  ModelDoc doc;
  doc.blocks = {numbered("one", 0, 1, F::Decimal, "%1."),
                numbered("sub", 1, 1, F::LowerLetter, "%1.%2)"),
                numbered("sub two", 1, 2, F::LowerLetter, "%1.%2)"),
                para("between"),
                numbered("two", 0, 2, F::UpperRoman, "Article %1:"),
                numbered("five", 0, 5, F::UpperRoman, "Article %1:"),
                para("between"),
                numbered("letter", 0, 27, F::LowerLetter, "%1.", "aa."),
                para("between"),
                numbered("twice", 0, 1, F::Decimal, "%1-%1", "1-1")};
  const std::string file = write_latex_model(doc);
  EXPECT_NE(file.find("\\usepackage{enumerate}\n"), std::string::npos);
  const std::string body = body_of(doc);
  EXPECT_EQ(body,
            "\\begin{enumerate}\n  \\item one\n"
            "  \\begin{enumerate}[{\\arabic{enumi}}.a)]\n    \\item sub\n    \\item sub two\n  \\end{enumerate}\n"
            "\\end{enumerate}\n\nbetween\n\n"
            "\\begin{enumerate}[{Article }I:]\n  \\setcounter{enumi}{1}\n  \\item two\n"
            "  \\setcounter{enumi}{4}\n  \\item five\n\\end{enumerate}\n\nbetween\n\n"
            "\\begin{enumerate}[a.]\n  \\item[{aa.}] letter\n\\end{enumerate}\n\nbetween\n\n"
            "\\begin{enumerate}\n  \\item[{1-1}] twice\n\\end{enumerate}\n\n");
}

// The text of a label is set as body text is: a character outside the T1 fonts gets the
// set-up that sets it, or pdflatex would stop at it.
TEST(LatexWrite, LabelTextIsSetAsBodyText) {
  ModelParagraph p = item("x", ModelListKind::ordered, 0);
  p.list_number = 1;
  p.list_format = ModelListLevel{doc::NumFormat::Decimal, "\xD0\xA1\xD1\x82\xE2\x97\x8B %1.", 1, doc::LevelSuffix::Tab};
  ModelDoc doc;
  doc.blocks = {p};
  const std::string file = write_latex_model(doc);
  EXPECT_NE(file.find("\\DeclareTextFontCommand{\\textcyrillic}"), std::string::npos) << file;
  EXPECT_NE(file.find("\\DeclareUnicodeCharacter{25CB}"), std::string::npos) << file;
  EXPECT_NE(file.find("\\begin{enumerate}[{\\textcyrillic{\xD0\xA1\xD1\x82}\xE2\x97\x8B }1.]\n"), std::string::npos) << file;
}

TEST(LatexWrite, InlineFormatting) {
  const auto styled_with = [](auto&& set) {
    SpanStyle s;
    set(s);
    return s;
  };
  SpanStyle everything = styled_with([](SpanStyle& s) {
    s.bold = true;
    s.underline = true;
    s.color = doc::Rgb{255, 0, 0};
    s.size = 14;
    s.link = "https://example.org/a#b%c";
  });
  const struct {
    ModelInline item;
    const char* want;
  } cases[] = {
      {text("x", styled(true, true)), "\\textit{\\textbf{x}}"},
      // The underline goes innermost: it breaks between the words it holds, not around a group.
      {text("x", everything),
       "\\href{https://example.org/a\\#b\\%c}{{\\fontsize{14}{16.8}\\selectfont "
       "\\textcolor[HTML]{FF0000}{\\textbf{\\uline{x}}}}}"},
      // Raised text and a strike-through inside an underline go word by word, the spaces
      // between the words outside them, so the line may break there.
      {text("a b\nc", styled_with([](SpanStyle& s) {
         s.underline = true;
         s.strike = true;
         s.superscript = true;
       })),
       "\\uline{\\sout{\\textsuperscript{a}} \\sout{\\textsuperscript{b}}\\\\\n\\sout{\\textsuperscript{c}}}"},
      // Monospaced text keeps its runs of spaces but may still break at the first of them.
      {text("a  b c", styled_with([](SpanStyle& s) { s.code = true; })), "\\texttt{a ~b c}"},
      {text("\x01\x02", styled(true)), ""},
      {text("x", styled_with([](SpanStyle& s) { s.color = doc::Rgb{0, 0, 0}; })), "x"},
      {text("x", styled_with([](SpanStyle& s) { s.size = 11; })), "{\\fontsize{11}{13.2}\\selectfont x}"},
      // A run of spaces only keeps its space: "open document" must not print as one word.
      {text("  ", styled_with([](SpanStyle& s) { s.size = 10; })), "{\\fontsize{10}{12}\\selectfont{}  }"},
      {text(" b", styled_with([](SpanStyle& s) { s.size = 10; })), "{\\fontsize{10}{12}\\selectfont{} b}"},
      {text("x", styled_with([](SpanStyle& s) { s.size = 2000; })), "x"},
      {text("x", styled_with([](SpanStyle& s) { s.size = 0.5; })), "x"},
      {text("x", styled_with([](SpanStyle& s) { s.link = "#"; })), "\\hyperlink{}{x}"},
      {text("x", styled_with([](SpanStyle& s) { s.link = "#top"; })), "\\hyperlink{top}{x}"},
      {text("x", styled_with([](SpanStyle& s) { s.link = ""; })), "x"},
      {text("x", styled_with([](SpanStyle& s) { s.link = "a^^b"; })), "\\href{a^b}{x}"},
      {text("a b", styled_with([](SpanStyle& s) {
         s.code = true;
         s.superscript = true;
         s.subscript = true;
         s.strike = true;
       })),
       "\\texttt{\\sout{\\textsuperscript{a} \\textsuperscript{b}}}"},
      // A word too long for a line (an address, a path) may break after its punctuation.
      {text("see https://example.org/a/b?c=d&e_f for c:\\x"),
       "see https://\\allowbreak{}example.\\allowbreak{}org/\\allowbreak{}a/\\allowbreak{}b?\\allowbreak{}c=\\allowbreak{}"
       "d\\&\\allowbreak{}e\\_\\allowbreak{}f for c:\\textbackslash{}x"},
      // Private-use characters of the Symbol font are the characters that font shows.
      {text("\uF0B7 \uF061", styled_with([](SpanStyle& s) { s.font = "Symbol"; })), "\u2022 \\textgreek{\u03B1}"},
      {text("\uF04A\uF0E0", styled_with([](SpanStyle& s) { s.font = "Wingdings"; })), "\u263A\u2794"},
      {text("\uF0A2", styled_with([](SpanStyle& s) { s.font = "Wingdings 2"; })), "\u25A0"},
      {text("\uF0FC", styled_with([](SpanStyle& s) { s.font = "Webdings"; })), "\U0001F30D"},
      {ModelInline::Image{"png", "  ", {}, 1, 1}, "\\textit{[Picture]}"},
      {ModelInline::Image{"png", " a_b ", {}, 1, 1}, "\\textit{[Picture: a\\_b]}"},
      {ModelInline::Anchor{"x#1"}, "\\hypertarget{x\\#1}{}"},
      {ModelInline::Equation{"\u03B1x", true}, "\n\\[ \\alpha x \\]\n"},
      {ModelInline::Drawing{"d"}, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(inline_of(c.item), c.want);
  EXPECT_EQ(inline_of(ModelInline::Equation{"x", true}, true), "$x$");
}

// An equation with its structure is written with the LaTeX of its tree: n-ary operators with
// their limits, binomials, and the keywords LaTeX lacks replaced so pdflatex compiles it.
TEST(LatexWrite, EquationTrees) {
  const auto latex_of = [](std::string_view linear) {
    doc::Math math;
    math.nodes = doc::MNode::parse_linear(linear);
    return inline_of(ModelInline::Equation{std::string(linear), false, std::move(math)});
  };
  const struct {
    const char* linear;
    const char* want;
  } cases[] = {
      {"(x+a)^n=\u2211_(k=0)^n\u2592((n\u00A6k)x^k a^(n-k))",
       "${\\left(x+a\\right)}^{n}=\\sum_{k=0}^{n} {\\binom{n}{k}{x}^{k}{a}^{n-k}}$"},
      {"a\u2009b\u2145x", "$a\\,b\\mathrm{D}x$"},
      {"\u0391+\u03B2", "$\\mathrm{A}+\\beta$"},
      // A keyword without a command is the character as text, set like any text.
      {"x\u22F0", "$x\\text{\u22F0}$"},
  };
  for (const auto& c : cases) EXPECT_EQ(latex_of(c.linear), c.want) << c.linear;
}

TEST(LatexWrite, Escaping) {
  const struct {
    const char* in;
    const char* want;
  } cases[] = {
      {"--", "-{}-"},
      {"''", "'{}'"},
      {"100% & $5 #1 a_b", "100\\% \\& \\$5 \\#1 a\\_b"},
      {"{\\}^~`<>|", "\\{\\textbackslash{}\\}\\textasciicircum{}\\textasciitilde{}\\textasciigrave{}\\textless{}"
                     "\\textgreater{}\\textbar{}"},
      {"\nab\nc", "\\mbox{}\\\\\nab\\\\\nc"},
      {"\ta\n\t\n", "\\quad{}a\\\\\n\\quad{}\\mbox{}\\\\\n"},
      {"a\r\x7F\xC2\x85" "b\xC2\xA0" "c", "ab~c"},
      {"caf\xC3\xA9", "caf\xC3\xA9"},
  };
  for (const auto& c : cases) EXPECT_EQ(escape_text(c.in), c.want) << c.in;
  EXPECT_EQ(escape_text("\na\nb", true), "\\mbox{}\\newline\na\\newline\nb");
  EXPECT_EQ(escape_link("a\\{}\x01%#"), "a\\\\\\{\\}\\%\\#");
  EXPECT_EQ(verbatim_line("a\tb\nc\x7F"), "a\tbc");
  const std::vector<std::string> lines{"a b", "%"};
  EXPECT_EQ(texttt_lines(lines), (std::vector<std::string>{"\\texttt{a b}", "\\texttt{\\%}"}));
  // The line and paragraph separators break the line.
  EXPECT_EQ(escape_text("a\u2028b\u2029c"), "a\\\\\nb\\\\\nc");
}

TEST(LatexWrite, NumberForms) {
  const struct {
    double value;
    const char* want;
  } cases[] = {{12, "12"}, {10.35, "10.35"}, {160.5, "160.5"}, {13.2, "13.2"}, {0.1, "0.1"}, {97.35, "97.35"}};
  for (const auto& c : cases) EXPECT_EQ(format_length(c.value), c.want);
  EXPECT_EQ(round_hundredths(1.005 + 1e-12), 1.01);
  EXPECT_EQ(round_hundredths(-2.345), -2.35);
  EXPECT_EQ(round_hundredths(16.799999), 16.8);
}

// Words too long for the line they stand in may break: after their punctuation when longer
// than most lines or than a narrow cell holds, and after any character when a piece between
// those breaks is wider than the whole line; an environment's arguments are never broken.
TEST(LatexWrite, LongWordsBreakWithinTheirWidth) {
  const auto in_width = [](std::string s, double width, bool code = false) {
    LatexWriter writer;
    writer.text_width = width;
    SpanStyle style;
    style.code = code;
    return write_inlines(writer, {ModelInline::Text{std::move(s), style}});
  };
  EXPECT_EQ(in_width("V=(523+20)/100;", 345), "V=(523+20)/100;");
  EXPECT_EQ(in_width("V=(523+20)/100;", 40), "V=\\allowbreak{}(523+\\allowbreak{}20)/\\allowbreak{}100;");
  EXPECT_EQ(in_width("apply-to-whole-cell-of-the-table", 345, true),
            "\\texttt{apply-\\allowbreak{}to-\\allowbreak{}whole-\\allowbreak{}cell-\\allowbreak{}of-\\allowbreak{}the-"
            "\\allowbreak{}table}");
  // Wider than its cell, a word is hyphenated by TeX (after a space, or it would not be), a
  // run of capitals with a hyphen after any letter, typewriter letters without one.
  EXPECT_EQ(in_width("incomprehensibilities", 30), "\\hspace{0pt}incomprehensibilities");
  EXPECT_EQ(in_width("ABCDEFGHIJ", 30), "A\\-B\\-C\\-D\\-E\\-F\\-G\\-H\\-I\\-J");
  EXPECT_EQ(in_width("12345678/sections", 30),
            "1\\allowbreak{}2\\allowbreak{}3\\allowbreak{}4\\allowbreak{}5\\allowbreak{}6\\allowbreak{}7\\allowbreak{}8\\allowbreak{}/"
            "\\hspace{0pt}sections");
  EXPECT_EQ(in_width("ABCDEFGHIJ", 30, true), "\\texttt{A\\allowbreak{}B\\allowbreak{}C\\allowbreak{}D\\allowbreak{}E"
                                               "\\allowbreak{}F\\allowbreak{}G\\allowbreak{}H\\allowbreak{}I\\allowbreak{}J}");
  EXPECT_EQ(in_width("\u4E2D\u6587\u4E2D\u6587\u4E2D\u6587\u4E2D\u6587", 10),
            "\\leavevmode\\begin{CJK}{UTF8}{gbsn}\u4E2D\\allowbreak{}\u6587\\allowbreak{}\u4E2D\\allowbreak{}\u6587"
            "\\allowbreak{}\u4E2D\\allowbreak{}\u6587\\allowbreak{}\u4E2D\\allowbreak{}\u6587\\allowbreak{}\\end{CJK}");
}

// Line breaks and list items that look ahead for an optional argument or a star.
TEST(LatexWrite, BreaksBeforeBracketsAndStarsStayText) {
  ModelParagraph p;
  p.inlines = {text("a\n"), text("[1] b\n *c"), text("\n", styled(true)), text("[x]")};
  // Inside \textbf the break's look-ahead meets the closing brace, not the bracket.
  EXPECT_EQ(body_of({p}), "a\\\\\n{}[1] b\\\\\n{} *c\\textbf{\\mbox{}\\\\\n}[x]\n\n");
  EXPECT_EQ(body_of({item("[TODO] fix", ModelListKind::bullet, 0)}),
            "\\begin{itemize}\n  \\item {}[TODO] fix\n\\end{itemize}\n\n");
}

ModelTable table_of(std::vector<ModelRow> rows, std::vector<float> widths = {}) {
  ModelTable t;
  t.rows = std::move(rows);
  t.widths = std::move(widths);
  return t;
}

// A table of the body is a long table, which may run over pages; its columns share the text
// width less the rules between them.
TEST(LatexWrite, TableColumnsAndWidths) {
  const struct {
    std::vector<float> widths;
    const char* spec;
  } cases[] = {
      {{}, "p{159.9pt}|p{159.9pt}|"},
      {{400, 290}, "p{187.3pt}|p{132.5pt}|"},
      {{100, 0.5}, "p{159.9pt}|p{159.9pt}|"},
      {{100, 100, 100}, "p{159.9pt}|p{159.9pt}|"},
  };
  for (const auto& c : cases) {
    const std::string out = body_of({table_of({{cell("a"), cell("b")}}, c.widths)});
    EXPECT_EQ(out, std::string("\\begin{longtable}[l]{|") + c.spec + "}\n\\hline\na & b \\\\\n\\hline\n"
                       "\\end{longtable}\n\n") << c.spec;
  }
  // A column too narrow for the usual space beside its text: the table's space shrinks to a
  // quarter of that column, and comes back after it.
  EXPECT_EQ(body_of({table_of({{cell("a"), cell("b")}}, {100, 5})}),
            "\\setlength{\\tabcolsep}{1.25pt}\n\\begin{longtable}[l]{|p{97.5pt}|p{2.5pt}|}\n\\hline\na & b \\\\\n\\hline\n"
            "\\end{longtable}\n\\setlength{\\tabcolsep}{6pt}\n\n");
  ModelDoc doc;
  doc.blocks = {table_of({{cell("a")}})};
  EXPECT_NE(write_latex_model(doc).find("\\usepackage{longtable}\n"), std::string::npos);
}

TEST(LatexWrite, TableCells) {
  ModelCell spanning = cell("s");
  spanning.rowspan = 5000;
  spanning.shading = doc::Rgb{0, 0, 0};
  spanning.colspan = 2;
  ModelCell covered;
  covered.continuation = true;
  covered.colspan = 2;
  covered.shading = doc::Rgb{0x12, 0xAB, 0xEF};
  ModelDoc doc;
  doc.blocks = {table_of({{spanning, cell("x")}, {covered, cell("y")}})};
  const std::string file = write_latex_model(doc);
  EXPECT_NE(file.find("\\usepackage[table]{xcolor}\n\\usepackage{multirow}\n"), std::string::npos);
  EXPECT_EQ(body_of(doc),
            "\\begin{longtable}[l]{|p{102.47pt}|p{102.47pt}|p{102.47pt}|}\n\\hline\n"
            "\\multicolumn{2}{|p{216.93pt}|}{\\cellcolor[HTML]{000000}\\multirow{1000}{=}{s}} & x \\\\\n\\hline\n"
            "\\multicolumn{2}{|p{216.93pt}|}{\\cellcolor[HTML]{12ABEF}} & y \\\\\n\\hline\n\\end{longtable}\n\n");
}

// The rows that repeat on every page stand before \endhead; a header row by the table's look
// alone does not repeat.
TEST(LatexWrite, RepeatedHeaderRows) {
  ModelTable table = table_of({{cell("h")}, {cell("a")}, {cell("b")}});
  for (ModelCell& c : table.rows[0]) c.header = true;
  EXPECT_EQ(body_of({table}).find("\\endhead"), std::string::npos);
  table.repeated_rows = 1;
  EXPECT_EQ(body_of({table}), "\\begin{longtable}[l]{|p{332.2pt}|}\n\\hline\nh \\\\\n\\hline\n\\endhead\n"
                              "a \\\\\n\\hline\nb \\\\\n\\hline\n\\end{longtable}\n\n");
  // A table of only header rows has nothing to repeat them over.
  table.rows.resize(1);
  EXPECT_EQ(body_of({table}).find("\\endhead"), std::string::npos);
}

// So many columns that the usual space beside each cell's text would leave it none: the
// space shrinks for that table and comes back after it.
TEST(LatexWrite, WideRowsClampToSixtyThreeColumns) {
  ModelRow row;
  for (int i = 0; i < 64; ++i) row.push_back(cell("c"));
  ModelCell wide = cell("w");
  wide.colspan = 3;
  row.push_back(wide);
  const std::string out = body_of({table_of({row})});
  const std::size_t head = out.find("\\begin{longtable}");
  std::size_t columns = 0;
  for (std::size_t at = out.find("p{", head); at < out.find('\n', head); at = out.find("p{", at + 1)) ++columns;
  EXPECT_EQ(columns, 63u);
  EXPECT_EQ(out.find("\\multicolumn"), std::string::npos);
  EXPECT_TRUE(out.starts_with("\\setlength{\\tabcolsep}{1.27pt}\n\\begin{longtable}[l]{|p{2.54pt}|")) << out.substr(0, 80);
  EXPECT_TRUE(out.ends_with("\\end{longtable}\n\\setlength{\\tabcolsep}{6pt}\n\n")) << out;
}

// A cell's own line breaks, headings and code lines must not end the table row.
TEST(LatexWrite, CellContentKeepsItsRow) {
  ModelCell rich;
  rich.blocks = {para("a\nb"), para("H", ModelParaKind::heading), para("x  y", ModelParaKind::code),
                 para("z", ModelParaKind::code)};
  ModelCell deep;
  const std::string out = body_of({table_of({{rich, cell("next")}})});
  EXPECT_EQ(out,
            "\\begin{longtable}[l]{|p{159.9pt}|p{159.9pt}|}\n\\hline\n"
            "a\\newline\nb\\par\n\\textbf{H}\\par\n\\texttt{x ~y}\\newline\n\\texttt{z} & next \\\\\n\\hline\n"
            "\\end{longtable}\n\n");
  // Only "\\" row ends remain between the row's cells.
  const std::string rows = out.substr(out.find("\\hline\n") + 7);
  EXPECT_EQ(rows.find("\\\\\n"), rows.find(" \\\\\n\\hline") + 1);
}

// A table in a cell is set in that cell's width.
TEST(LatexWrite, NestedTablesFitTheirCell) {
  ModelCell holder;
  holder.blocks = {table_of({{cell("a"), cell("b")}}, {400, 400})};
  const std::string out = body_of({table_of({{holder, cell("x")}}, {200, 145})});
  EXPECT_NE(out.find("\\noindent\\begin{tabular}{|p{81.05pt}|p{81.05pt}|}"), std::string::npos) << out;
}

TEST(LatexWrite, NestedTablesPastDepthEightAreText) {
  ModelTable table = table_of({{cell("a\nb")}});
  for (int i = 0; i < 9; ++i) {
    ModelCell outer;
    outer.blocks = {table};
    table = table_of({{outer, cell("x")}});
  }
  const std::string out = body_of({table});
  EXPECT_NE(out.find("a\\newline\nb"), std::string::npos);
  const auto count = [&](std::string_view what) {
    std::size_t n = 0;
    for (std::size_t at = out.find(what); at != std::string::npos; at = out.find(what, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("\\begin{longtable}"), 1u);
  EXPECT_EQ(count("\\begin{tabular}"), 8u);
}

// A table that only frames others (no row with more than one cell holding something) gives
// way to its content in the body, so that content may run over pages.
TEST(LatexWrite, FrameTablesGiveWayToTheirContent) {
  ModelCell holder;
  holder.blocks = {table_of({{cell("a"), cell("b")}})};
  ModelCell empty;
  empty.blocks = {para("")};
  EXPECT_EQ(body_of({table_of({{holder, empty}, {empty, empty}})}),
            "\\begin{longtable}[l]{|p{159.9pt}|p{159.9pt}|}\n\\hline\na & b \\\\\n\\hline\n\\end{longtable}\n\n");
  // One cell of text beside a table is a table of its own.
  EXPECT_NE(body_of({table_of({{holder, cell("c")}})}).find("\\begin{tabular}"), std::string::npos);
}

// A row of a long table taller than a page goes in pieces the page may break between, drawn
// as one row: no rule between the pieces.
TEST(LatexWrite, RowsTallerThanAPageGoInPieces) {
  std::string lines;
  for (int i = 0; i < 80; ++i) lines += "line " + std::to_string(i) + "\n";
  lines += "last";
  const std::string out = body_of({table_of({{cell("left"), cell(lines)}, {cell("x"), cell("y")}})});
  EXPECT_NE(out.find("\\begin{longtable}"), std::string::npos);
  const std::size_t first_end = out.find(" \\\\\n");
  ASSERT_NE(first_end, std::string::npos);
  EXPECT_NE(out.compare(first_end, 11, " \\\\\n\\hline\n"), 0) << "no rule after the first piece";
  EXPECT_EQ(out.find("left"), out.find("left", 0));
  EXPECT_NE(out.find("line 79"), std::string::npos);
  EXPECT_NE(out.find("\\\\\n & line 30"), std::string::npos) << out.substr(0, 600);
  EXPECT_NE(out.find("x & y \\\\\n\\hline\n"), std::string::npos);
}

}  // namespace
}  // namespace formats::latex
