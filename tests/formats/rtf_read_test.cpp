// The RTF reader: lexing, group state and destinations, character and paragraph formatting,
// style sheets and lists, tables, fields, bookmarks, pictures and the information group.
#include <gtest/gtest.h>

#include <string>

#include "formats/model.h"
#include "formats/rtf.h"
#include "reader_fixtures.h"

namespace {

using formats::model::ModelDoc;
using formats::model::ModelInline;
using formats::model::ModelParagraph;
using formats::model::SpanStyle;
using reader_fixtures::describe;
namespace rtf = formats::rtf;

std::span<const std::uint8_t> bytes_of(std::string_view s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

ModelDoc read(std::string_view s) {
  auto m = rtf::read_model(bytes_of(s));
  EXPECT_TRUE(m.has_value()) << s;
  return m ? *m : ModelDoc{};
}

// The body blocks in the compact form of the reader fixtures.
std::string blocks(std::string_view s) { return describe(read(s).blocks); }

// The first paragraph's text items as text plus flags: "!" bold, "*" italic, "_" underline,
// "~" strike, "`" code, "^" superscript, "," subscript, "@font", "#rrggbb" colour,
// "%size", "->link"; pieces joined by "|".
std::string styled(std::string_view s) {
  const ModelDoc m = read(s);
  std::string out;
  const ModelParagraph* p = m.blocks.empty() ? nullptr : m.blocks.front().para();
  if (!p) return "<no paragraph>";
  for (const ModelInline& item : p->inlines) {
    if (!out.empty()) out += "|";
    const auto* t = item.get_if<ModelInline::Text>();
    if (!t) {
      out += "<item>";
      continue;
    }
    const SpanStyle& st = t->style;
    out += t->text;
    if (st.bold) out += "!";
    if (st.italic) out += "*";
    if (st.underline) out += "_";
    if (st.strike) out += "~";
    if (st.code) out += "`";
    if (st.superscript) out += "^";
    if (st.subscript) out += ",";
    if (st.font) out += "@" + *st.font;
    if (st.color) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "#%02x%02x%02x", st.color->r, st.color->g, st.color->b);
      out += buf;
    }
    if (st.size) out += "%" + std::to_string(*st.size).substr(0, std::to_string(*st.size).find('.') + 2);
    if (st.link) out += "->" + *st.link;
  }
  return out;
}

TEST(RtfSignature, OnlyAMissingSignatureFails) {
  for (std::string_view bad : {"", "{\\rt", "\xEF\xBB\xBF{\\rtf1 x}", "hello", "{ \\rtf1}", "x{\\rtf1}"}) {
    auto m = rtf::read_model(bytes_of(bad));
    ASSERT_FALSE(m.has_value()) << bad;
    EXPECT_EQ(m.error().text, "not an RTF document (it doesn't start with {\\rtf)");
  }
  EXPECT_EQ(blocks(" \t\r\n\f{\\rtf1 Hello}"), "Hello");
  // Anything after the signature is absorbed.
  for (std::string_view odd : {"{\\rtf", "{\\rtf1 x}}}}}", "{\\rtf1 {{{{x", "{\\rtf1 \\", "{\\rtf1 \\bin99999 ab",
                               "{\\rtf1 \\'", "{\\rtf1 \\'4", "{\\rtf1 {\\pict\\pngblip 8}"}) {
    EXPECT_TRUE(rtf::read_model(bytes_of(odd)).has_value()) << odd;
  }
  const ModelDoc empty = read("{\\rtf1 }");
  EXPECT_EQ(describe(empty.blocks), "");
  ASSERT_EQ(empty.blocks.size(), 1u);
  EXPECT_TRUE(empty.title.empty() && empty.created.empty());
}

TEST(RtfLexer, Cases) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"a\\par  x", "a /  x"},                        // one delimiter space eaten, the second is text
      {"\\fs-x", "-x"},                            // no digit after "-": the word has no parameter
      {"\\fs12345678901x", "1x"},                  // 10 digits at most, the 11th stays text
      {"\\abcdefghijklmnopqrstuvwxyzabcdefghijklmn", "ghijklmn"},  // 32 letters, then text
      {"\\'e9\\'80", "\u00e9\u20ac"},
      {"\\'zz", "zz"},
      {"\\'+a", "\n"},
      {"\xC3\xA9", "\u00c3\u00a9"},               // 8-bit text is Windows-1252
      {"\x81", "\u0081"},
      {"\\u8364?", "\u20ac"},
      {"\\u8364\\'80", "\u20ac"},
      {"\\uc0\\u8364?", "\u20ac?"},
      {"\\uc2\\u8364ab c", "\u20ac c"},
      {"\\uc1\\u55357?\\u56832?", "\U0001F600"},
      {"\\uc0\\u55357\\u65 x", "Ax"},            // a lone high surrogate is dropped
      {"\\u56832?", "\uFFFD"},
      {"\\u-3913?", "\uF0B7"},
      {"\\u8364{?}", "\u20ac?"},                 // braces reset the fallback skip
      {"\\u8364\\emdash x", "\u20ac" "x"},        // a control word is a skipped fallback character
      {"\\u8364\\\\x", "\u20ac" "x"},            // so is a control symbol
      {"\\u8364\r\n?x", "\u20acx"},              // line ends do not count
      {"{\\uc3 \\u8364 abc}\\u8364?", "\u20ac\u20ac"},  // the fallback count returns with the group
      {"a\\~b\\-c\\_d\\{\\}\\\\", "a\u00a0b\u00adc\u2011d{}\\"},
      {"a\\qq b", "ab"},                         // \qq is a word without effect
      {"a\\!b", "ab"},                           // unknown control symbols are dropped
      {"a\\\nb", "a / b"},                       // backslash before a line end: a paragraph
      {"\\bin3 \\b x", "x"},                    // binary data skipped outside pictures
  };
  for (const auto& [body, want] : cases) {
    const std::string doc = "{\\rtf1 " + std::string(body) + "}";
    EXPECT_EQ(blocks(doc), want) << body;
  }
  EXPECT_EQ(blocks(std::string("{\\rtf1 a\0b}", 11)), "ab");
}

TEST(RtfCodePages, DeclaredCodePagesDecodeEightBitText) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      // No declaration and an undeclared font: Windows-1252.
      {"{\\rtf1\\ansi \\'e9\\'80}", "\u00e9\u20ac"},
      {"{\\rtf1\\ansi\\ansicpg1251 \\'cf\\'f0\\'e8\\'e2\\'e5\\'f2 \xe4\xe0}", "\u041f\u0440\u0438\u0432\u0435\u0442 \u0434\u0430"},
      {"{\\rtf1\\ansi\\ansicpg1250 \\'9a\\'e8}", "\u0161\u010d"},
      // A code page nobody knows stays Windows-1252.
      {"{\\rtf1\\ansi\\ansicpg4242 \\'e9}", "\u00e9"},
      // The font's character set wins over the document's, inside the font's group only.
      {"{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset204 Arial Cyr;}{\\f2\\fcharset161 Greek;}}"
       "\\f0 \\'e9{\\f1 \\'e9}{\\f2 \\'e1}\\'e9}",
       "\u00e9\u0439\u03b1\u00e9"},
      // The default font's character set counts until another font is chosen.
      {"{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fcharset238 Times CE;}{\\f1\\fcharset0 Times;}}\\'b9{\\f1 \\'b9}}",
       "\u0105\u00b9"},
      // Shift-JIS: a lead byte waits for its trail byte, written as an escape or as text.
      {"{\\rtf1\\ansi\\ansicpg932 \\'93\\'fa\\'96\\'7b\\'83A}", "\u65e5\u672c\u30a2"},
      {"{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset128 MS Mincho;}}\\f0 \\'82\\'a0x}", "\u3042x"},
      // An ANSI font is Western whatever the document's code page, as other programs read it.
      {"{\\rtf1\\ansi\\ansicpg950{\\fonttbl{\\f0\\fcharset0 Arial;}{\\f1\\fcharset136 MingLiU;}}\\f0 \\'a9{\\f1 \\'a4\\'a4}}",
       "\u00a9\u4e2d"},
      // Mac Japanese, as the document's code page or a font's Mac character set; its own
      // single bytes (the copyright sign) included.
      {"{\\rtf1\\mac\\ansicpg10001 \\'93\\'fa\\'96\\'7b\\'fd}", "\u65e5\u672c\u00a9"},
      {"{\\rtf1\\mac{\\fonttbl{\\f0\\fcharset78 Osaka;}}\\f0 \\'82\\'a0\\'ff}", "\u3042\u2026"},
      {"{\\rtf1\\mac{\\fonttbl{\\f0\\fcharset89 Cyr;}}\\f0 \\'8f\\'f0}", "\u041f\u0440"},
      // The Unicode fallback of a double-byte character is two bytes.
      {"{\\rtf1\\ansi\\ansicpg932\\uc2 \\u26085\\'93\\'fa!}", "\u65e5!"},
  };
  for (const auto& [doc, want] : cases) EXPECT_EQ(blocks(doc), want) << doc;
  // Fonts that keep naming code pages nobody knows read as Windows-1252, switch after switch.
  std::string many = "{\\rtf1\\ansi{\\fonttbl";
  for (int f = 0; f < 200; ++f) many += "{\\f" + std::to_string(f) + "\\cpg" + std::to_string(90000 + f) + " F;}";
  many += "}";
  std::string want;
  for (int round = 0; round < 3; ++round) {
    for (int f = 0; f < 200; ++f) {
      many += "{\\f" + std::to_string(f) + " \\'e9}";
      want += "\u00e9";
    }
  }
  EXPECT_EQ(blocks(many + "}"), want);
  // Font names are read in their own character set.
  EXPECT_EQ(styled("{\\rtf1\\ansi{\\fonttbl{\\f1\\fcharset204 \\'d2\\'e5\\'ea\\'f1\\'f2;}}\\f1 x}"),
            "x@\u0422\u0435\u043a\u0441\u0442");
}

TEST(RtfGroups, DestinationsAndState) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"{\\rtf1 {\\*\\unknownthing text}After}", "After"},
      {"{\\rtf1 {\\unknownthing text}After}", "textAfter"},
      {"{\\rtf1 {\\*\\b bold}x}", "x"},
      {"{\\rtf1{\\header H}{\\footnote F}T}", "T"},
      {"{\\rtf1 a{\\v hidden}b}", "ab"},
      {"{\\rtf1 {\\*\\generator X;}{\\info{\\comment c}{\\operator o}}x}", "x"},
      {"{\\rtf1 x}}}}", "x"},
      {"{\\rtf1 {\\object{\\result r}}x}", "x"},
      {"{\\rtf1 {\\title T}}", "T"},  // outside the information group it is text
      {"{\\rtf1 {\\fonttbl{\\f0 \\emdash A;}}x}", "x"},
  };
  for (const auto& [doc, want] : cases) EXPECT_EQ(blocks(doc), want) << doc;
  EXPECT_EQ(styled("{\\rtf1 A{\\b B}C}"), "A|B!|C");
}

TEST(RtfGroups, DeepNestingKeepsFormattingOfUnsavedGroups) {
  std::string doc = "{\\rtf1 " + std::string(600, '{') + "\\b " + std::string(88, '}') + "bold";
  EXPECT_EQ(styled(doc + "}"), "bold!");
  EXPECT_EQ(styled(doc + std::string(512, '}') + "plain}"), "bold!|plain");
}

TEST(RtfCharacters, FormattingWords) {
  const std::string tables =
      "{\\rtf1{\\fonttbl{\\f0\\froman Times New Roman;}{\\f1\\fmodern Courier New;}{\\f2 Arial}{\\f3 ;}}"
      "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue300;}";
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"\\f1 x", "x`"},
      {"\\f0 y", "y@Times New Roman"},
      {"\\f1 a\\f7 b\\f2 c\\f3 d", "ab`|cd@Arial"},
      {"\\cf1 r\\cf2 b\\cf0 n\\cf9 m", "r#ff0000|b#0000ff|nm"},
      {"\\fs24 a\\fs1 b\\fs0 c\\fs4000 d", "a%12.0|b%1.0|c|d%1638.0"},
      {"\\up6 a\\super b\\sub c\\nosupersub d", "ab^|c,|d"},
      {"\\b a\\b0 b\\b-1 c", "a!|b|c!"},
      {"\\uldb a\\ulnone b\\strike c\\striked0 d", "a_|b|c~|d"},
      {"{\\b bold {\\plain plain} bold}", "bold !|plain| bold!"},
      {"\\i\\fs30\\cf1 x\\plain y", "x*#ff0000%15.0|y"},
      {"\\tab\\line\\page\\emdash\\endash\\bullet\\lquote\\rquote\\ldblquote\\rdblquote",
       "\t\n\f\u2014\u2013\u2022\u2018\u2019\u201c\u201d"},
  };
  for (const auto& [body, want] : cases) EXPECT_EQ(styled(tables + std::string(body) + "}"), want) << body;
}

TEST(RtfParagraphs, StylesOutlinesRulesAndAlignment) {
  const std::string sheet =
      "{\\rtf1{\\stylesheet{\\s0 Normal;}{\\s1 heading 1;}{\\s2 Heading 3;}{\\s3 heading 12;}{\\s4 heading 0;}"
      "{\\s5 Headings;}{\\s7 Title;}{\\s8 Quote;}{\\s9 Code;}{\\*\\cs10 Strong;}{\\cs11 heading 2;}}";
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"\\s1 a\\par\\pard\\s2 b\\par\\pard\\s3 c\\par\\pard\\s4 d\\par\\pard\\s5 e", "h1:a / h3:b / h6:c / h1:d / e"},
      {"\\s8 q\\par\\pard\\s9 c\\par\\pard\\s6 x\\par\\pard\\s11 y", "q:q / code:c / x / y"},
      {"\\outlinelevel0 a\\par\\pard\\outlinelevel5 b\\par\\pard\\outlinelevel9 c", "h1:a / h6:b / c"},
      {"\\s5\\outlinelevel1 a", "h2:a"},
      {"a\\par\\par b\\par", "a /  / b"},
      {"\\pard\\brdrb\\brdrs\\brdrw10\\par\\brdrb Text\\par x", "hr / Text / x"},
  };
  for (const auto& [body, want] : cases) EXPECT_EQ(blocks(sheet + std::string(body) + "}"), want) << body;

  // The title and quote styles here give 20 pt and italics: runs that only repeat them lose
  // them to the kind's own look.
  const std::string looks =
      "{\\rtf1{\\stylesheet{\\s0 Normal;}{\\s7\\fs40 Title;}{\\s8\\i Quote;}{\\s9 Code;}}";
  const ModelDoc m = read(looks + "\\s7\\fs40 T\\par\\pard\\s8\\i Q\\par\\pard\\plain\\s9\\b\\fs30\\f0 C\\par"
                                  "\\pard\\qd\\pagebb\\b J\\par\\pard K}");
  ASSERT_EQ(m.blocks.size(), 5u);
  EXPECT_EQ(m.blocks[0].para()->kind, formats::model::ModelParaKind::title);
  const auto style_of = [&](std::size_t i) { return m.blocks[i].para()->inlines.at(0).get_if<ModelInline::Text>()->style; };
  EXPECT_FALSE(style_of(0).size.has_value());
  EXPECT_FALSE(style_of(1).italic);
  EXPECT_EQ(style_of(2), SpanStyle{});
  EXPECT_EQ(m.blocks[3].para()->align, doc::Align::Justify);
  EXPECT_TRUE(m.blocks[3].para()->page_break_before);
  EXPECT_FALSE(m.blocks[4].para()->align.has_value());
  EXPECT_FALSE(m.blocks[4].para()->page_break_before);
  EXPECT_TRUE(style_of(4).bold);  // \pard keeps the character formatting
}

// Formatting a heading's runs state beyond what its style gives stays, as in a body
// paragraph: a smaller italic run keeps its size, a bold word in a heading style that is not
// bold keeps its bold; the size the style gives goes (the heading kind's look), its bold stays
// (a document's headings need not be bold).
TEST(RtfParagraphs, HeadingsKeepWhatTheirRunsState) {
  const std::string sheet =
      "{\\rtf1{\\stylesheet{\\s0 Normal;}{\\s1\\b\\fs32 heading 1;}{\\s2\\fs28 heading 2;}}";
  const ModelDoc m = read(sheet + "\\pard\\s1\\b\\fs32 Big {\\i\\fs20 small italic}\\par"
                                  "\\pard\\plain\\s2\\fs28 Plain {\\b bold}\\par"
                                  "\\pard\\plain {\\i\\fs20 small italic} {\\b bold}\\par}");
  ASSERT_EQ(m.blocks.size(), 3u);
  const auto run = [&](std::size_t block, std::size_t item) {
    return m.blocks[block].para()->inlines.at(item).get_if<ModelInline::Text>()->style;
  };
  EXPECT_EQ(m.blocks[0].para()->kind, formats::model::ModelParaKind::heading);
  EXPECT_FALSE(run(0, 0).size.has_value());
  EXPECT_TRUE(run(0, 0).bold);
  EXPECT_EQ(run(0, 1).size, std::optional<float>(10));
  EXPECT_TRUE(run(0, 1).italic);
  EXPECT_FALSE(run(1, 0).size.has_value());
  EXPECT_TRUE(run(1, 1).bold);
  // The same runs in a body paragraph.
  EXPECT_EQ(run(2, 0).size, run(0, 1).size);
  EXPECT_EQ(run(2, 2).bold, run(1, 1).bold);
}

// The page: the document's size and margins, each section's own (\sectd starts from the
// document's), landscape with its longer side across; a section with another page than the one
// before starts a new one. A file that states none has the US Letter page.
TEST(RtfPages, DocumentAndSectionPages) {
  const ModelDoc m = read(
      "{\\rtf1\\paperw11906\\paperh16838\\margl1134\\margr1134 \\sectd\\lndscpsxn\\pard first\\par"
      "\\pard again\\sect\\sectd\\pard second\\sect\\sectd\\pgwsxn12240\\pghsxn15840\\marglsxn720\\pard third\\par}");
  ASSERT_TRUE(m.page);
  EXPECT_NEAR(m.page->width, 841.9, 0.05);
  EXPECT_NEAR(m.page->height, 595.3, 0.05);
  EXPECT_NEAR(m.page->margin_left, 56.7, 0.05);
  ASSERT_EQ(m.blocks.size(), 4u);
  EXPECT_FALSE(m.blocks[1].para()->new_page);
  ASSERT_TRUE(m.blocks[2].para()->new_page);
  EXPECT_NEAR(m.blocks[2].para()->new_page->width, 595.3, 0.05);
  ASSERT_TRUE(m.blocks[3].para()->new_page);
  EXPECT_EQ(m.blocks[3].para()->new_page->width, 612);
  EXPECT_EQ(m.blocks[3].para()->new_page->margin_left, 36);
  // Into the document: two sections end before the last, which is landscape A4's successor.
  const doc::Document d = formats::model::to_document(m);
  EXPECT_TRUE(d.body[1]->para()->section && d.body[1]->para()->section->landscape);
  EXPECT_FALSE(d.lastSection.landscape);
  EXPECT_EQ(read("{\\rtf1 x\\par}").page, formats::model::ModelPage{});
  // A landscape document's section that states its own portrait sides is portrait; one that
  // states none takes the document's landscape page.
  const ModelDoc turned = read(
      "{\\rtf1\\paperw15840\\paperh12240\\landscape\\sectd\\pard wide\\sect"
      "\\sectd\\pgwsxn12240\\pghsxn15840\\pard tall\\sect\\sectd\\pard wide again\\par}");
  ASSERT_EQ(turned.blocks.size(), 3u);
  EXPECT_EQ(turned.page->width, 792);
  ASSERT_TRUE(turned.blocks[1].para()->new_page);
  EXPECT_EQ(turned.blocks[1].para()->new_page->width, 612);
  EXPECT_EQ(turned.blocks[1].para()->new_page->height, 792);
  ASSERT_TRUE(turned.blocks[2].para()->new_page);
  EXPECT_EQ(turned.blocks[2].para()->new_page->width, 792);
}

TEST(RtfParagraphs, ListsFromTheOverrideTable) {
  const std::string head =
      "{\\rtf1{\\*\\listtable{\\list\\listtemplateid5{\\listlevel\\levelnfc0{\\leveltext\\'02\\'00.;}}"
      "{\\listlevel\\levelnfc23{\\leveltext\\'01\\u8226?;}}\\listid10}}"
      "{\\*\\listoverridetable{\\listoverride\\listid10\\listoverridecount0\\ls1}}";
  EXPECT_EQ(blocks(head + "\\ls1\\ilvl0 a\\par\\ilvl1 b\\par\\ilvl5 c\\par\\pard\\ls3 d\\par\\pard e}"),
            "ol0:a / ul1:b / ul5:c / ul0:d / e");
  EXPECT_EQ(blocks(head + "\\ls1\\ilvl12 deep}"), "ul8:deep");
}

TEST(RtfTables, RowsCellsMergesAndHeaders) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"\\trowd\\cellx2000\\cellx4000\\pard\\intbl A\\cell B\\cell\\row\\trowd\\cellx2000\\cellx4000\\pard\\intbl "
       "C\\cell D\\cell\\row\\pard After\\par",
       "table[{A}{B}|{C}{D}] / After"},
      {"\\trowd\\cellx1\\cellx2\\intbl A\\cell B\\cell\\row\\intbl C\\cell D\\cell\\row", "table[{A}{B}|{C}{D}]"},
      {"\\trowd\\clmgf\\cellx1000\\clmrg\\cellx2000\\intbl A\\cell B\\cell\\row", "table[{A}]"},
      {"\\trowd\\clvmgf\\cellx1\\cellx2\\intbl A\\cell B\\cell\\row\\trowd\\clvmrg\\cellx1\\cellx2\\intbl \\cell "
       "D\\cell\\row",
       "table[{A}{B}|{^}{D}]"},
      {"\\intbl Text\\par", "table[{Text}]"},
      {"\\trowd\\cellx1\\row x", "x"},
      {"\\trowd\\cellx1\\intbl a\\nestcell b\\nestcell c\\cell\\row", "table[{a / b / c}]"},
      {"\\trowd\\cellx1\\intbl A\\cell\\row\\pard\\intbl B\\cell\\row", "table[{A}|{B}]"},
  };
  for (const auto& [body, want] : cases) EXPECT_EQ(blocks("{\\rtf1 " + std::string(body) + "}"), want) << body;

  std::string wide = "{\\rtf1 \\trowd\\intbl ";
  for (int i = 0; i < 70; ++i) wide += "x\\cell ";
  const ModelDoc m = read(wide + "\\row}");
  ASSERT_EQ(m.blocks.size(), 1u);
  EXPECT_EQ(m.blocks[0].table()->rows.at(0).size(), 70u);  // all: the document joins those past its last column

  const ModelDoc merged = read(
      "{\\rtf1{\\colortbl;\\red0\\green128\\blue0;}\\trowd\\trhdr\\clmgf\\clcbpat1\\cellx1000\\clmrg\\cellx2000"
      "\\clvmgf\\cellx3000\\intbl A\\cell B\\cell C\\cell\\row\\trowd\\cellx1000\\cellx2000\\clvmrg\\cellx3000"
      "\\intbl D\\cell E\\cell \\cell\\row}");
  const auto& rows = merged.blocks.at(0).table()->rows;
  ASSERT_EQ(rows.size(), 2u);
  ASSERT_EQ(rows[0].size(), 2u);
  EXPECT_EQ(rows[0][0].colspan, 2u);
  EXPECT_EQ(rows[0][0].shading, (doc::Rgb{0, 128, 0}));
  EXPECT_TRUE(rows[0][0].header && rows[0][1].header);
  EXPECT_EQ(rows[0][1].rowspan, 2u);
  EXPECT_FALSE(rows[1][0].header);
  EXPECT_TRUE(rows[1][2].continuation);
  // The boundaries do not change the table.
  EXPECT_EQ(read("{\\rtf1 \\trowd\\cellx100\\intbl a\\cell\\row}"), read("{\\rtf1 \\trowd\\cellx9000\\intbl a\\cell\\row}"));
}

TEST(RtfFields, HyperlinkTargets) {
  const std::pair<std::string_view, std::optional<std::string_view>> cases[] = {
      {" HYPERLINK \"target.html\" ", "target.html"},
      {"HYPERLINK \\l \"Top\"", "#Top"},
      {"HYPERLINK \\l \"#Top\"", "#Top"},
      {"hyperlink page.html \\o tip", "page.html"},
      {"HYPERLINK \\o tip", "tip"},
      {"HYPERLINK \"a%22b\"", "a\"b"},
      {"HYPERLINK \"open", "open"},
      {"HYPERLINK \"\"", std::nullopt},
      {"HYPERLINK \\l", std::nullopt},
      {"Hyperlink \"x\"", std::nullopt},
      {"PAGE", std::nullopt},
  };
  for (const auto& [instruction, want] : cases) {
    const auto got = rtf::hyperlink_target(instruction);
    EXPECT_EQ(got ? std::optional<std::string_view>(*got) : std::nullopt, want) << instruction;
  }
  EXPECT_EQ(styled("{\\rtf1 {\\field{\\*\\fldinst{HYPERLINK \"target.html\"}}{\\fldrslt{\\ul\\cf1 Go}}} x}"),
            "Go_->target.html| x");
  EXPECT_EQ(styled("{\\rtf1 {\\field{\\*\\fldinst HYPERLINK \\\\l \"Top\"}{\\fldrslt {\\plain Go}}}}"), "Go->#Top");
  EXPECT_EQ(styled("{\\rtf1 {\\field{\\*\\fldinst PAGE}{\\fldrslt 3}}}"), "3");
}

TEST(RtfBookmarksAndPictures, Items) {
  const ModelDoc bm = read("{\\rtf1 a{\\*\\bkmkstart  Intro }{\\*\\bkmkend Intro}b{\\*\\bkmkstart }c}");
  EXPECT_EQ(describe(bm.blocks), "a#Intro#bc");

  const std::vector<std::uint8_t> png = reader_fixtures::png(100, 50);
  std::string hex;
  for (std::uint8_t b : png) {
    char buf[4];
    std::snprintf(buf, sizeof buf, "%02X", b);
    hex += buf;
    hex += ' ';
  }
  const auto picture = [&](std::string_view words, std::string_view data) {
    const ModelDoc m = read("{\\rtf1 {\\pict" + std::string(words) + "\n" + std::string(data) + "}}");
    const ModelParagraph* p = m.blocks.at(0).para();
    for (const ModelInline& item : p->inlines) {
      if (const auto* image = item.get_if<formats::model::ModelImage>()) return *image;
    }
    return formats::model::ModelImage{};
  };
  const auto goals = picture("\\pngblip\\picwgoal1440\\pichgoal720", hex);
  ASSERT_TRUE(goals.data);
  EXPECT_EQ(goals.format, "png");
  EXPECT_EQ(*goals.data, png);
  EXPECT_FLOAT_EQ(goals.width, 72);
  EXPECT_FLOAT_EQ(goals.height, 36);
  EXPECT_FLOAT_EQ(picture("\\pngblip\\picscalex50\\picwgoal2880\\pichgoal720", hex).width, 72);
  EXPECT_FLOAT_EQ(picture("\\pngblip", hex + "f").width, 75);  // own size; odd digit dropped
  // Escapes and binary data add to the same bytes.
  std::string escaped;
  for (std::uint8_t b : png) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "\\'%02x", b);
    escaped += buf;
  }
  EXPECT_EQ(*picture("\\pngblip\\picwgoal20", escaped).data, png);
  EXPECT_EQ(*picture("\\pngblip\\bin" + std::to_string(png.size()) + " " + std::string(png.begin(), png.end()), "").data,
            png);
  EXPECT_FALSE(picture("\\wmetafile8", hex).data);
  EXPECT_FALSE(picture("", hex).data);
  EXPECT_FALSE(picture("\\pngblip", "").data);
  // Inside \shppict the picture is read; \nonshppict is skipped.
  const ModelDoc shp = read("{\\rtf1 {\\*\\shppict{\\pict\\pngblip " + hex + "}}{\\nonshppict{\\pict\\pngblip " + hex + "}}}");
  EXPECT_EQ(describe(shp.blocks), "[img]");
}

TEST(RtfInformation, PropertiesAndCreationTime) {
  const ModelDoc m = read(
      "{\\rtf1{\\info{\\title  My Title }{\\author Ann}{\\subject S}{\\keywords a, b}{\\doccomm Notes}"
      "{\\creatim\\yr2024\\mo3\\dy5\\hr14\\min7}}Body}");
  EXPECT_EQ(m.title, "My Title");
  EXPECT_EQ(m.author, "Ann");
  EXPECT_EQ(m.subject, "S");
  EXPECT_EQ(m.keywords, "a, b");
  EXPECT_EQ(m.description, "Notes");
  EXPECT_EQ(m.created, "2024-03-05T14:07:00Z");
  EXPECT_EQ(describe(m.blocks), "Body");

  const std::pair<std::string_view, std::string_view> cases[] = {
      {"{\\info{\\creatim\\yr2024}}", "2024-01-01T00:00:00Z"},
      {"{\\info{\\creatim\\mo3\\dy5}}", ""},
      {"{\\info{\\creatim\\yr2024\\mo13\\dy40\\hr30\\min75}}", "2024-12-31T23:59:00Z"},
      {"{\\info{\\creatim\\yr2024\\mo1\\dy2}{\\revtim\\yr2025\\mo6\\dy7}}", "2024-01-02T00:00:00Z"},
      {"{\\creatim\\yr2024}", ""},
  };
  for (const auto& [group, want] : cases) EXPECT_EQ(read("{\\rtf1 " + std::string(group) + "}").created, want) << group;
  EXPECT_EQ(read("{\\rtf1 {\\info{\\title \\u233?t\\'e9}}}").title, "\u00e9t\u00e9");
}

TEST(RtfDocument, ReadsIntoADocument) {
  auto document = rtf::read_rtf(bytes_of("{\\rtf1 Hello {\\b bold}}"));
  ASSERT_TRUE(document.has_value());
  EXPECT_EQ(formats::model::inline_plain_text(formats::model::from_document(*document).blocks.at(0).para()->inlines),
            "Hello bold");
  EXPECT_EQ(rtf::read_rtf(bytes_of("hello")).error().text, "not an RTF document (it doesn't start with {\\rtf)");
}

}  // namespace
