// The HTML reader: references, tokens, paragraphs and white space, tables, formatting and
// pictures, seen through a compact description of the model it builds.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

#include "base/base64.h"
#include "formats/dispatch.h"
#include "formats/html_read.h"
#include "formats/model.h"
#include "reader_fixtures.h"

namespace {

using namespace formats;
using namespace reader_fixtures;
using formats::html::HtmlToken;
using formats::model::ModelBlock;
using formats::model::ModelDoc;
using formats::model::ModelParagraph;
using formats::model::ModelParaKind;
using formats::model::SpanStyle;

// The empty picture source supplies no bytes, so an image with an outside address falls back to
// its alt text in tests that use this helper.
ModelDoc parse(std::string_view text) { return html::parse_html(text, html::PictureSource{}); }
// In the description, " / " separates blocks, a prefix such as "ul0:" gives the kind and the list
// level counted from 0, "#name" is an anchor, and a newline is a line break inside a paragraph.
std::string read(std::string_view text) { return describe(parse(text).blocks); }

// The single text item's style of the first paragraph.
SpanStyle first_style(std::string_view text) {
  // The model needs a name of its own because t points into it; the style is copied out before the
  // model is destroyed. When the first block is not a paragraph or its first inline is not text,
  // the result is a default style.
  const ModelDoc doc = parse(text);
  if (doc.blocks.empty() || !doc.blocks[0].para() || doc.blocks[0].para()->inlines.empty()) return {};
  const auto* t = doc.blocks[0].para()->inlines[0].get_if<model::ModelInline::Text>();
  return t ? t->style : SpanStyle{};
}

// ---- Character references ----

TEST(HtmlReadCharRef, Bodies) {
  // An empty want means that the body is not a reference. Names match by case: "amp" and "AMP"
  // resolve, "Amp" does not. Numbers may carry one plus sign but no minus. Codes 128 to 159 go
  // through Windows-1252, so #128 is the euro sign, while #x81 has no character there and stays
  // U+0081. Surrogates, zero and values above 10FFFF become U+FFFD, up to 4294967295; 4294967296
  // no longer fits 32 bits and is refused.
  const struct {
    std::string_view body;
    std::optional<std::string> want;
  } cases[] = {
      {"amp", "&"}, {"AMP", "&"}, {"Amp", std::nullopt}, {"QUOT", "\""}, {"apos", "'"},
      {"#65", "A"}, {"#x41", "A"}, {"#X41", "A"}, {"#+65", "A"}, {"#x+41", "A"}, {"#0000065", "A"},
      {"#", std::nullopt}, {"#x", std::nullopt}, {"#X", std::nullopt}, {"#+", std::nullopt}, {"#x+", std::nullopt},
      {"#-65", std::nullopt}, {"#x-41", std::nullopt}, {"#65 ", std::nullopt}, {"#6 5", std::nullopt},
      {"#x4G", std::nullopt}, {"#1.5", std::nullopt},
      {"#0", "\xEF\xBF\xBD"}, {"#128", "\xE2\x82\xAC"}, {"#x80", "\xE2\x82\xAC"}, {"#x81", "\xC2\x81"},
      {"#x9F", "\xC5\xB8"}, {"#x9D", "\xC2\x9D"}, {"#xD800", "\xEF\xBF\xBD"}, {"#xDFFF", "\xEF\xBF\xBD"},
      {"#x10FFFF", "\xF4\x8F\xBF\xBF"}, {"#x110000", "\xEF\xBF\xBD"}, {"#4294967295", "\xEF\xBF\xBD"},
      {"#4294967296", std::nullopt}, {"#x100000000", std::nullopt}, {"#xFFFE", "\xEF\xBF\xBE"}, {"#1", "\x01"},
      {"#9", "\t"}, {"nbsp", "\xC2\xA0"}, {"check", "\xE2\x9C\x93"}, {"", std::nullopt}, {"thinspx", std::nullopt},
      {"hearts", std::nullopt}, {"nbsp1", std::nullopt}, {"x", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(html::resolve_char_ref(c.body), c.want) << c.body;
}

// Every named row against Python's table of the HTML standard's references.
TEST(HtmlReadCharRef, NamedRowsMatchTheStandard) {
  // The process id in the name keeps test processes running at the same time from overwriting one
  // another's file.
  const std::string path = testing::TempDir() + "named_refs_" + std::to_string(::getpid()) + ".txt";
  {
    // The stream lives in its own block so that it is flushed and closed before Python opens the
    // file.
    std::ofstream out(path);
    // A name must resolve to the same text as the numeric reference for its code point. value_or
    // turns a name that does not resolve into an empty string, which shows up as a mismatch with
    // the row's name.
    for (const html::NamedCharRef& row : html::named_char_refs()) {
      EXPECT_EQ(html::resolve_char_ref(row.name).value_or(""), *html::resolve_char_ref("#" + std::to_string(row.code_point)))
          << row.name;
      out << row.name << ' ' << static_cast<std::uint32_t>(row.code_point) << '\n';
    }
  }
  // The count is pinned because the script checks just the rows it is given: an empty table would
  // leave its list of bad rows empty and pass.
  EXPECT_EQ(html::named_char_refs().size(), 95u);
  // The script looks each name up with its semicolon and accepts it if the standard gives exactly
  // one character with the same code point. Names that fail are printed and the exit code becomes
  // 1, so a name standing for two characters could not be a row here.
  const std::string script =
      "import html.entities,sys\n"
      "bad=[]\n"
      "for line in open(sys.argv[1]):\n"
      "  n,cp=line.split()\n"
      "  v=html.entities.html5.get(n+';')\n"
      "  if v is None or len(v)!=1 or ord(v)!=int(cp): bad.append(n)\n"
      "print(' '.join(bad)); sys.exit(1 if bad else 0)\n";
  const std::string script_path = path + ".py";
  // The temporary stream closes at the end of this statement, so the whole script is on disk
  // before the interpreter starts.
  std::ofstream(script_path) << script;
  // Standard error is merged into the pipe, so a Python traceback or a missing interpreter is
  // shown in the failure message.
  FILE* pipe = ::popen(("/usr/bin/python3 '" + script_path + "' '" + path + "' 2>&1").c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
  // pclose waits for the child and returns its wait status, which is 0 for a normal exit with code
  // 0.
  const int status = ::pclose(pipe);
  EXPECT_EQ(status, 0) << "rows differing from the standard: " << output;
  std::remove(path.c_str());
  std::remove(script_path.c_str());
}

// Decoding is a single pass: "&amp;lt;" becomes "&lt;" and is not decoded again. Whatever does not
// resolve is copied as it stands, including "&copy" without its semicolon.
TEST(HtmlReadCharRef, DecodeEntities) {
  // The lengths sit on both sides of the limit: "#", 29 zeros and "65" make 1 + 29 + 2 = 32 bytes,
  // and one more zero makes 33. The leading zeros leave the value at 65, so length alone decides
  // the outcome.
  const std::string body32 = "#" + std::string(29, '0') + "65";
  const std::string body33 = "#" + std::string(30, '0') + "65";
  const std::pair<std::string, std::string> cases[] = {
      {"a &amp;lt; b", "a &lt; b"},
      {"&&amp;", "&&"},
      {"&nosuch; &", "&nosuch; &"},
      {"&" + std::string(40, 'a') + ";", "&" + std::string(40, 'a') + ";"},
      {"x&#x2014;y&copy", "x\xE2\x80\x94y&copy"},
      {"&" + body32 + ";", "A"},  // 32 bytes of body still resolve
      {"&" + body33 + ";", "&" + body33 + ";"},  // 33 do not
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(html::decode_entities(in), want) << in;
}

// ---- Tokens ----

std::string tokens(std::string_view text) {
  // Writes the token stream as text: T(...) for text, E(...) for an end tag, and S(...) for a
  // start tag with its attributes, where "/)" marks a self-closing one.
  html::HtmlTokenizer tokenizer(text);
  std::string out;
  while (!tokenizer.at_end()) {
    const std::optional<HtmlToken> token = tokenizer.next();
    // A call may return no token before the input is used up, so at_end() decides when the loop
    // stops, not an empty result.
    if (!token) continue;
    if (token->kind == HtmlToken::Kind::text) {
      out += "T(" + token->text + ")";
    } else if (token->kind == HtmlToken::Kind::end_tag) {
      out += "E(" + token->text + ")";
    } else {
      out += "S(" + token->text;
      for (const auto& [n, v] : token->attributes) out += " " + n + "=" + v;
      out += token->self_closing ? "/)" : ")";
      // Skipping raw text is the caller's job, right after the start tag. Without it the "<b" in
      // "if (a<b)" would be read as a tag. The skip also takes the end tag, which is why no
      // E(script) appears in the expected strings.
      if (token->text == "script") tokenizer.skip_raw_text("script");
    }
  }
  return out;
}

TEST(HtmlReadTokens, Cases) {
  // A "<" that opens no tag becomes a text token of its own. An unquoted value takes the slash
  // with it, so "<p class=x/>" is not self-closing, and an unclosed quote runs to the end of the
  // input. "<!-->" opens a comment that does not end there and swallows the "z". A CDATA section
  // is dropped up to its first ">", which leaves "b]]>" as text.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"a < b", "T(a )T(<)T( b)"},
      {"<p class=x/>", "S(p class=x/)"},
      {"<br/><br />", "S(br/)S(br/)"},
      {"<img alt=\"a > b\" src=x.png>", "S(img alt=a > b src=x.png)"},
      {"<a title='unclosed>text", "S(a title=unclosed>text)"},
      {"<P CLASS=Big>", "S(p class=Big)"},
      {"<!-- a -- b -->x", "T(x)"},
      {"<!---->y<!-->z", "T(y)"},
      {"<![CDATA[a>b]]>", "T(b]]>)"},
      {"<!DOCTYPE html><?xml x?>t", "T(t)"},
      {"</ p>", "T(</)T( p>)"},
      {"</P junk>x", "E(p)T(x)"},
      {"<script>if (a<b) {}</SCRIPT>after", "S(script)T(after)"},
      {"<script>x</scrip", "S(script)"},
      {"<input disabled value = 'v' =x>", "S(input disabled= value=v x=)"},
      {"<a href=\"?a=1&amp;b=2\">", "S(a href=?a=1&b=2)"},
      {"<1>", "T(<)T(1>)"},
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(tokens(in), want) << in;

  // Of the 70 attributes a0 to a69 the first 64 are kept, so the last one is a63. The tokenizer
  // must still be at the end afterwards: the other six are consumed with the tag and do not turn
  // into text.
  std::string many = "<p";
  for (int i = 0; i < 70; ++i) many += " a" + std::to_string(i) + "=" + std::to_string(i);
  many += ">";
  html::HtmlTokenizer tokenizer(many);
  const std::optional<HtmlToken> tag = tokenizer.next();
  ASSERT_TRUE(tag);
  ASSERT_EQ(tag->attributes.size(), 64u);
  EXPECT_EQ(tag->attributes.back().first, "a63");
  EXPECT_TRUE(tokenizer.at_end());
}

// ---- Paragraphs, lists and white space ----

TEST(HtmlReadStructure, Blocks) {
  // A block start ends the open paragraph, so "<p>a<div>b</div>c</p>" gives three. Lines in <pre>
  // become separate code paragraphs; newlines before the first text and one at the end add none,
  // but a leading <br> does. Spaces after a <br> are dropped, and so is a <br> that ends the
  // paragraph. A second <p> in the same list item continues that item after a line break and
  // starts no new one.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"", ""},
      {"<p>a<p>b", "a / b"},
      {"<p>a<div>b</div>c</p>", "a / b / c"},
      {"<ul><li>a<li>b</ul>", "ul0:a / ul0:b"},
      {"<ol><li>x<ol><li>y</ol></ol>", "ol0:x / ol1:y"},
      {"<ul><li><p>a</p><p>b</p></li></ul>", "ul0:a\nb"},
      {"<ul>text</ul>", "text"},
      {"<pre>\nx\n\ny</pre>", "code:x / code: / code:y"},
      {"<pre>\n\nx\n</pre>", "code:x"},
      {"<pre><br>x</pre>", "code: / code:x"},
      {"<pre>a\r\n  b</pre>", "code:a / code:  b"},
      {"a<br>  b<br>", "a\nb"},
      {"<p>&nbsp;</p><p> </p>", ""},
      {"<h2><b>T</b></h2>", "h2:T"},
      {"<blockquote><h1>x</h1>y</blockquote>", "h1:x / q:y"},
      {"<h1>a<h2>b", "h1:a / h2:b"},
      {"a<hr>b", "a / hr / b"},
      {"<dl><dt>t<dd>d</dl>", "t / d"},
      {"<b/>x<span/>y", "xy"},
      {"a  \n\t b", "a b"},
      {"x<b> y</b>", "x y"},
      {"<p>a<a name=top></a>b", "a#top#b"},
      {"<a id=a name=b>t</a>", "#a#t"},
      {"<head><title>T</title><style>p{}</style></head><p>x", "x"},
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(read(in), want) << in;

  // The empty paragraph of a lone no-break space survives.
  ASSERT_EQ(parse("<p>&nbsp;</p>").blocks.size(), 1u);
  // The no-break space itself is not kept, so the paragraph has no inlines. Its description is the
  // same empty string as that of a document without blocks, which is why the block count is
  // checked as well.
  EXPECT_TRUE(parse("<p>&nbsp;</p>").blocks[0].para()->inlines.empty());
}

// White space collapses across element borders and the first space wins: "x " keeps its space and
// the bold text loses its leading one. The two texts stay separate inlines because their styles
// differ.
TEST(HtmlReadStructure, WhiteSpaceAcrossStyles) {
  const ModelDoc doc = parse("x <b> y</b>");
  ASSERT_EQ(doc.blocks.size(), 1u);
  const auto& inlines = doc.blocks[0].para()->inlines;
  ASSERT_EQ(inlines.size(), 2u);
  EXPECT_EQ(inlines[0].get_if<model::ModelInline::Text>()->text, "x ");
  EXPECT_EQ(inlines[1].get_if<model::ModelInline::Text>()->text, "y");
  EXPECT_TRUE(inlines[1].get_if<model::ModelInline::Text>()->style.bold);
}

// Ten lists are opened, but levels stop at 8, so the text at the tenth is reported as "ul8".
TEST(HtmlReadStructure, DeepNestingIsCut) {
  std::string lists;
  for (int i = 0; i < 10; ++i) lists += "<ul><li>";
  lists += "deep";
  EXPECT_EQ(read(lists), "ul8:deep");

  // 300 divs are opened against a limit of 256 open elements, so 44 of the closing tags have
  // nothing left to close and must do no harm. "after" is a block of its own because closing a div
  // ends the paragraph.
  std::string divs;
  for (int i = 0; i < 300; ++i) divs += "<div>";
  divs += "<b>x</b>";
  for (int i = 0; i < 300; ++i) divs += "</div>";
  divs += "after";
  // Tags past the 256th open element are ignored: "b" never opens, and the 256 closings
  // that match return to the top level.
  const ModelDoc doc = parse(divs);
  EXPECT_EQ(describe(doc.blocks), "x / after");
  EXPECT_FALSE(doc.blocks[0].para()->inlines[0].get_if<model::ModelInline::Text>()->style.bold);
}

// The seven blocks are x, y, z, the table, a, b and c. Paragraphs inherit the alignment of a div
// around them, but a cell's align does not reach its paragraph. The value matches in any case yet
// is not trimmed, so " center" sets nothing.
TEST(HtmlReadStructure, AlignmentAndPageBreaks) {
  const ModelDoc doc = parse(
      "<div align=\"center\"><p>x</p></div><p align=\"CENTER\">y</p><p align=\" center\">z</p>"
      "<table><tr><td align=center>w</td></tr></table>"
      "<ul style=\"page-break-before:always\"><li>a<ul><li>b</ul></ul><p>c");
  ASSERT_EQ(doc.blocks.size(), 7u);
  EXPECT_EQ(doc.blocks[0].para()->align, doc::Align::Center);
  EXPECT_EQ(doc.blocks[1].para()->align, doc::Align::Center);
  EXPECT_EQ(doc.blocks[2].para()->align, std::nullopt);
  EXPECT_EQ(doc.blocks[3].table()->rows[0][0].blocks[0].para()->align, std::nullopt);
  // The page break set on the outer list marks the items of the nested list too, and it ends with
  // the list, so the paragraph after it has none.
  EXPECT_TRUE(doc.blocks[4].para()->page_break_before);
  EXPECT_TRUE(doc.blocks[5].para()->page_break_before);
  EXPECT_FALSE(doc.blocks[6].para()->page_break_before);
}

// A closed title is trimmed and its inner spaces collapse, so "  A   B " becomes "A B". Names of
// meta elements match in any case.
TEST(HtmlReadStructure, MetadataAndTitle) {
  ModelDoc doc = parse(
      "<html><head><title>  A   B </title><meta name=\"Author\" content=\"Ann\"><meta name=keywords content=k>"
      "</head><body>x</body></html>");
  EXPECT_EQ(doc.title, "A B");
  EXPECT_EQ(doc.author, "Ann");
  EXPECT_EQ(doc.keywords, "k");
  EXPECT_EQ(describe(doc.blocks), "x");

  // A title still open at the end of the input keeps its text as written, double space included.
  doc = parse("<head><title>T  x");
  EXPECT_EQ(doc.title, "T  x");
  // </head> ends a title that was left open, so "body" goes to the document and not into the
  // title.
  doc = parse("<head><title>T</head>body");
  EXPECT_EQ(doc.title, "T");
  EXPECT_EQ(describe(doc.blocks), "body");
  doc = parse("<p><title>t</title>");  // outside the head: text in the body, empty title
  EXPECT_EQ(doc.title, "");
  EXPECT_EQ(describe(doc.blocks), "t");
  // A later meta element without content overwrites the earlier author with an empty one.
  doc = parse("<meta name=author content=A><meta name=author>");
  EXPECT_EQ(doc.author, "");
}

// A UTF-8 byte-order mark is removed from the result. Bytes that are not valid UTF-8 are read as
// Windows-1252 when nothing is declared, so E9 becomes "é". A page labelled ISO-8859-1 is decoded
// the same way, which is why 80 gives the euro sign and not a control character.
TEST(HtmlReadStructure, DecodeBytes) {
  const auto bytes = [](std::string_view s) { return std::vector<std::uint8_t>(s.begin(), s.end()); };
  EXPECT_EQ(html::decode_html_bytes(bytes("\xEF\xBB\xBF<p>\xC3\xA9")), "<p>\xC3\xA9");
  EXPECT_EQ(html::decode_html_bytes(bytes("<p>\xC3\xA9")), "<p>\xC3\xA9");
  EXPECT_EQ(html::decode_html_bytes(bytes("<p>\xE9")), "<p>\xC3\xA9");
  EXPECT_EQ(html::decode_html_bytes(bytes("<meta charset=ISO-8859-1><p>\x80")), "<meta charset=ISO-8859-1><p>\xE2\x82\xAC");
  // A declared windows-1252 page that is valid UTF-8 still reads as UTF-8.
  EXPECT_EQ(html::decode_html_bytes(bytes("<meta charset=windows-1252><p>\xC3\xA9")), "<meta charset=windows-1252><p>\xC3\xA9");
}

TEST(HtmlReadStructure, DeclaredCharsets) {
  const auto bytes = [](std::string_view s) { return std::vector<std::uint8_t>(s.begin(), s.end()); };
  // The bodies under a known charset are not valid UTF-8, since valid UTF-8 would win over the
  // declaration and the declared table would not be used.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"<meta charset=\"windows-1251\"><p>\xcf\xf0\xe8\xe2\xe5\xf2", "<p>\u041f\u0440\u0438\u0432\u0435\u0442"},
      {"<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=Windows-1251\"><p>\xe4\xe0", "<p>\u0434\u0430"},
      {"<meta http-equiv='content-type' content='text/html;charset=iso-8859-6'><p>\xc7\xe4", "<p>\u0627\u0644"},
      {"<meta charset=koi8-r><p>\xf0\xd2", "<p>\u041f\u0440"},
      {"<?xml version=\"1.0\" encoding=\"windows-1251\"?><html><p>\xe4\xe0", "<p>\u0434\u0430"},
      // A charset nobody knows: valid UTF-8 stays, anything else is Windows-1252.
      {"<meta charset=x-unknown-42><p>\xC3\xA9", "<p>\u00e9"},
      {"<meta charset=x-unknown-42><p>\xe9", "<p>\u00e9"},
  };
  for (const auto& [page, body] : cases) {
    const std::string text = html::decode_html_bytes(bytes(page));
    // The declaration stays in the decoded text, so the end of the page is compared and not the
    // whole.
    EXPECT_TRUE(text.ends_with(body)) << page << " gave " << text;
  }
  // Past the 1,024 bytes of the prescan a meta declaration still counts, a "charset=" in
  // the text does not; UTF-16 labels in a page read as ASCII mean UTF-8.
  const std::string preamble = "<html><head><style>" + std::string(4900, ' ') + "</style>";
  // The 4,900 spaces push the declaration well past the prescan. In the row with "charset=" in
  // plain text, E9 must come out as "é" through the Windows-1252 fallback; read as windows-1251 it
  // would be a Cyrillic letter.
  const std::pair<std::string, std::string_view> late[] = {
      {preamble + "<meta charset=windows-1251></head><p>\xcf\xf0\xe8", "<p>\u041f\u0440\u0438"},
      {preamble + "<META http-equiv=Content-Type content=\"text/html; charset=windows-1251\"><p>\xe4\xe0", "<p>\u0434\u0430"},
      {preamble + "<p>charset=windows-1251 \xe9", "windows-1251 \u00e9"},
      {"<meta http-equiv=Content-Type content=\"text/html; charset=unicode\"><p>html", "<p>html"},
      {"<meta charset=UTF-16LE><p>\xC3\xA9", "<p>\u00e9"},
  };
  for (const auto& [page, body] : late) {
    const std::string text = html::decode_html_bytes(bytes(page));
    // Shortens failure messages to the last 60 bytes, which leaves out the long run of spaces. The
    // size test is needed because size() - 60 would wrap round for a shorter string.
    const auto tail = [](std::string_view s) { return s.substr(s.size() > 60 ? s.size() - 60 : 0); };
    EXPECT_TRUE(text.ends_with(body)) << tail(page) << " gave " << tail(text);
  }
  // A byte-order mark wins over the declaration.
  EXPECT_EQ(html::decode_html_bytes(bytes("\xEF\xBB\xBF<meta charset=windows-1251><p>\xC3\xA9")),
            "<meta charset=windows-1251><p>\xC3\xA9");
  // The whole path: a windows-1251 page opens as Cyrillic.
  const auto opened = formats::read_format(
      formats::Format::html,
      bytes("<html><head><meta charset=windows-1251></head><body><p>\xcf\xf0\xe8</p></body></html>"));
  ASSERT_TRUE(opened);
  EXPECT_EQ(opened->body.front()->para()->plain_text(), "\u041f\u0440\u0438");
}

// ---- Tables ----

TEST(HtmlReadTables, Shapes) {
  // Braces hold a cell, "|" separates rows and "^" marks a place covered by a cell spanning down
  // from above. Cells without a row get a row each. A table without cells disappears, and a cell
  // outside a table leaves just its content. Text placed directly in a table moves in front of it,
  // unless it is white space or no-break spaces.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"<table><tr><td>a<td>b<tr><td>c</table>", "table[{a}{b}|{c}]"},
      {"<table><td>a</td><td>b</td></table>", "table[{a}|{b}]"},
      {"<table></table><table><tr></tr></table>", ""},
      {"<td>x</td>", "x"},
      {"<table>text<tr><td>a</table>", "text / table[{a}]"},
      {"<table> \xC2\xA0 <tr> <td>a</table>", "table[{a}]"},
      {"<table><tr><td>p<table><tr><td>n</table></table>", "table[{p / table[{n}]}]"},
      {"<table><tr><td rowspan=2>a<td>b<tr><td>c</table>", "table[{a}{b}|{^}{c}]"},
      {"<td>a<table><tr><td>b</td></tr></table>", "a / table[{b}]"},
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(read(in), want) << in;

  // Eight tables may be nested. The ninth is not opened, so its text c8 becomes a second paragraph
  // in the eighth cell: "... table[{c7 / c8}] ...".
  std::string nine;
  for (int i = 0; i < 9; ++i) nine += "<table><tr><td>c" + std::to_string(i);
  std::string want;
  for (int i = 0; i < 8; ++i) want += "table[{c" + std::to_string(i) + (i < 7 ? " / " : "");
  want += " / c8";
  for (int i = 0; i < 8; ++i) want += "}]";
  EXPECT_EQ(read(nine), want);
}

TEST(HtmlReadTables, SpansBordersAndShading) {
  // Returns a copy of the first cell, because the model it belongs to ends with the call. at()
  // throws when the table or cell was not built, so the test fails at that point.
  const auto cell = [](std::string_view html) {
    const ModelDoc doc = parse(std::string("<table><tr>") + std::string(html) + "</table>");
    return doc.blocks.at(0).table()->rows.at(0).at(0);
  };
  // Spans are held to 1 to 63 columns and 1 to 1000 rows: 0 and -2 become 1, 200 becomes 63 and
  // 5000 becomes 1000. Spaces and a plus sign around the number are accepted.
  const struct {
    std::string_view html;
    std::uint32_t colspan, rowspan;
  } spans[] = {{"<td colspan=0>", 1, 1}, {"<td colspan=200>", 63, 1}, {"<td rowspan=5000>", 1, 1000},
               {"<td colspan=-2>", 1, 1}, {"<td colspan=' +3 '>", 3, 1}};
  for (const auto& s : spans) {
    const model::ModelCell c = cell(std::string(s.html) + "x");
    EXPECT_EQ(c.colspan, s.colspan) << s.html;
    EXPECT_EQ(c.rowspan, s.rowspan) << s.html;
  }
  // A cell's background becomes its shading and must not appear again as a highlight on the text
  // inside. The same property on a span does set the highlight.
  const model::ModelCell yellow = cell("<td style=\"background:#ff0\">x");
  EXPECT_EQ(yellow.shading, (doc::Rgb{0xFF, 0xFF, 0x00}));
  EXPECT_EQ(yellow.blocks[0].para()->inlines[0].get_if<model::ModelInline::Text>()->style.highlight, std::nullopt);
  // The bgcolor attribute wins over a background in the style.
  EXPECT_EQ(cell("<td bgcolor=red style=\"background:blue\">x").shading, (doc::Rgb{0xFF, 0x00, 0x00}));
  EXPECT_TRUE(cell("<th>h").header);

  // A visible CSS border counts even beside border="0", while a width of 0px does not. The bare
  // border attribute counts as a border.
  const std::pair<std::string_view, bool> borders[] = {
      {"<table border=\"0\" style=\"border:1px solid\">", true}, {"<table border=\"1\">", true},
      {"<table border>", true}, {"<table style=\"border:none\">", false}, {"<table>", false},
      {"<table border=0 style='border: 0px solid'>", false},
  };
  for (const auto& [open, bordered] : borders) {
    const ModelDoc doc = parse(std::string(open) + "<tr><td>x</table>");
    EXPECT_EQ(doc.blocks.at(0).table()->borderless, !bordered) << open;
  }
  // One cell with a border on one side is enough for the whole table to count as bordered.
  EXPECT_FALSE(parse("<table><tr><td style='border-top:1px solid'>x</table>").blocks[0].table()->borderless);
}

// ---- Formatting and CSS ----

TEST(HtmlReadFormatting, ElementsAndCss) {
  EXPECT_TRUE(first_style("<b><i>x</i></b>").bold && first_style("<b><i>x</i></b>").italic);
  EXPECT_FALSE(first_style("<b style=\"font-weight:normal\">x</b>").bold);
  // Numeric weights turn bold somewhere above 550 and no later than 600. A plus sign is accepted,
  // a negative number is not bold, and keywords match in any case.
  const std::pair<std::string_view, bool> weights[] = {{"700", true}, {"550", false}, {"bolder", true},
                                                       {"-700", false}, {"+600", true}, {"BOLD", true}};
  for (const auto& [w, bold] : weights)
    EXPECT_EQ(first_style("<span style=\"font-weight: " + std::string(w) + "\">x</span>").bold, bold) << w;

  // Relative sizes start from 12pt: 2em is 24 and 150% is 18. A pixel is 0.75pt, so 12px is 9. A
  // size of 0.5pt is dropped. The font element's number is not relative to the current size: "+1"
  // gives the 7.5pt of size 1, "-2" is raised to the same, and "9" is lowered to size 7, which is
  // 36pt.
  const std::pair<std::string_view, std::optional<float>> sizes[] = {
      {"<span style=\"font-size:12px\">", 9.f}, {"<span style=\"font-size:2em\">", 24.f},
      {"<span style=\"font-size:150%\">", 18.f}, {"<span style=\"font-size:0.5pt\">", std::nullopt},
      {"<span style=\"font-size:large\">", 13.5f}, {"<span style=\"font-size:1in\">", 72.f},
      {"<font size=\"+1\">", 7.5f}, {"<font size=\"-2\">", 7.5f}, {"<font size=\"9\">", 36.f},
      {"<font size=\"x\">", std::nullopt}, {"<font size=3>", 12.f},
  };
  for (const auto& [open, size] : sizes) EXPECT_EQ(first_style(std::string(open) + "x").size, size) << open;

  EXPECT_EQ(first_style("<p style=\"color:red !important\">x").color, (doc::Rgb{0xFF, 0, 0}));
  // A family list with a monospace font sets the code flag instead of a font name. Otherwise the
  // first family is kept, and a generic name such as serif gives no font.
  const SpanStyle mono = first_style("<span style=\"font-family:'Courier New', monospace\">x");
  EXPECT_TRUE(mono.code);
  EXPECT_EQ(mono.font, std::nullopt);
  EXPECT_EQ(first_style("<span style=\"font-family:Georgia, serif\">x").font, "Georgia");
  EXPECT_EQ(first_style("<span style=\"font-family:serif\">x").font, std::nullopt);
  EXPECT_EQ(first_style("<font face=\"Arial, sans\" color=#00f>x").font, "Arial");
  EXPECT_FALSE(first_style("<u style=\"text-decoration:none\">x").underline);
  EXPECT_TRUE(first_style("<span style=\"text-decoration:underline line-through\">x").strike);
  EXPECT_FALSE(first_style("<sup><span style=\"vertical-align:baseline\">x").superscript);
  EXPECT_TRUE(first_style("<sub>x").subscript);
  EXPECT_EQ(first_style("<mark>x").highlight, (doc::Rgb{0xFF, 0xFF, 0}));
  EXPECT_EQ(first_style("<span style=\"background: url(x) #00ff00\">x").highlight, (doc::Rgb{0, 0xFF, 0}));

  // A style attribute is read up to its 64th declaration. The 63 reds and font-weight fill that,
  // so font-style is the 65th and is dropped with the blues after it, leaving the text bold,
  // upright and red.
  std::string many = "<span style=\"";
  for (int i = 0; i < 63; ++i) many += "color:red;";
  many += "font-weight:bold;font-style:italic;";
  for (int i = 0; i < 5; ++i) many += "color:blue;";
  const SpanStyle capped = first_style(many + "\">x");
  EXPECT_TRUE(capped.bold);
  EXPECT_FALSE(capped.italic);
  EXPECT_EQ(capped.color, (doc::Rgb{0xFF, 0, 0}));
}

TEST(HtmlReadFormatting, Links) {
  // Targets are trimmed first, and the javascript scheme is refused in any case. A refused inner
  // link leaves the outer one in force, so the text still links to "o".
  EXPECT_EQ(first_style("<a href=\" notes.html#top \">t</a>").link, "notes.html#top");
  EXPECT_EQ(first_style("<a href=\"  JAVASCRIPT:x\">t</a>").link, std::nullopt);
  EXPECT_EQ(first_style("<a href=o><a href=\"javascript:x\">t</a></a>").link, "o");
  EXPECT_EQ(html::link_target("   "), std::nullopt);
}

TEST(HtmlReadFormatting, CssLengths) {
  // A bare number counts as pixels, so "4" is 4 × 0.75 = 3pt. Percentages and rem are taken of
  // 12pt. A number too large for a float, as in "1e999pt", gives no length.
  const std::pair<std::string_view, std::optional<float>> cases[] = {
      {"10pt", 10.f}, {" 16PX ", 12.f}, {"1rem", 12.f}, {"2.54cm", 72.f}, {"25.4mm", 72.f}, {"12 pt", 12.f},
      {"4", 3.f}, {"100%", 12.f}, {"xx-large", 24.f}, {"x", std::nullopt}, {"pt", std::nullopt},
      {"1e999pt", std::nullopt}, {"", std::nullopt},
  };
  for (const auto& [in, want] : cases) {
    const std::optional<float> got = html::css_length_pt(in);
    // Presence has to match before the value is read; the tolerance then absorbs rounding in
    // conversions such as 2.54cm to 72pt.
    ASSERT_EQ(got.has_value(), want.has_value()) << in;
    if (want) {
      EXPECT_NEAR(*got, *want, 1e-3) << in;
    }
  }
}

// ---- Pictures ----

TEST(HtmlReadPictures, SourcesSizesAndAltText) {
  const std::string uri = "data:image/png;base64," + base::base64_encode(png(400, 200));
  // Records the addresses the reader requests, to show later which images reach the source and
  // which do not.
  std::vector<std::string> asked;
  const auto shared = std::make_shared<const std::vector<std::uint8_t>>(png(10, 10));
  const html::PictureSource source = [&](std::string_view src) -> doc::SharedBytes {
    asked.emplace_back(src);
    return src == "img/a.png" ? shared : nullptr;
  };
  const ModelDoc doc = html::parse_html(
      "<p><img width=\"200\" height=\"100px\" src=\"" + uri + "\">"
      "<img width=200 style=\"width:2in\" src=\"" + uri + "\">"
      "<img width=\"50%\" style=\"height:1in !important\" src=\"" + uri + "\">"
      "<img src=\" img/a.png \"><img src=missing.png alt=\"  a  b \"><img src=\"data:broken\" alt=Logo><img>",
      source);
  ASSERT_EQ(doc.blocks.size(), 1u);
  const auto& inlines = doc.blocks[0].para()->inlines;
  // The five inlines are four pictures and one text. The alt texts of the two images that could
  // not be loaded join in that text, and the last <img>, with no attributes, adds nothing.
  ASSERT_EQ(inlines.size(), 5u);
  const auto* first = inlines[0].get_if<model::ModelImage>();
  ASSERT_NE(first, nullptr);
  // Pixel sizes become points at 0.75: 200 × 0.75 = 150 and 100 × 0.75 = 75. In the second picture
  // the CSS width of 2in, 144pt, wins over the width attribute.
  EXPECT_FLOAT_EQ(first->width, 150.f);
  EXPECT_FLOAT_EQ(first->height, 75.f);
  EXPECT_FLOAT_EQ(inlines[1].get_if<model::ModelImage>()->width, 144.f);
  // A width of 50% is not used, and the CSS height does not scale the width, which falls back to
  // 400 × 0.75 = 300.
  EXPECT_FLOAT_EQ(inlines[2].get_if<model::ModelImage>()->width, 400.f * 0.75f);  // header size
  // The picture holds the very buffer that the source returned, not bytes of its own.
  EXPECT_EQ(inlines[3].get_if<model::ModelImage>()->data, shared);
  EXPECT_EQ(inline_text({inlines[4]}), "  a  b Logo");
  // Data addresses, even a broken one, do not go to the source, nor does an image without src. The
  // address is trimmed before the source sees it.
  EXPECT_EQ(asked, (std::vector<std::string>{"img/a.png", "missing.png"}));

  EXPECT_EQ(read("<img src=\"pic.png\" alt=\"x\">"), "x");
  EXPECT_EQ(read("<p><img src=x.png></p>"), "");
}

// ---- Through the dispatch ----

TEST(HtmlReadImport, ThroughTheFormatEntry) {
  const std::string page = "<!DOCTYPE html><html><head><title>T</title></head><body><h1>Head</h1><p>Body &amp; more</p>"
                           "<table border=1><tr><th>a</th></tr></table></body></html>";
  const std::vector<std::uint8_t> bytes(page.begin(), page.end());
  auto read = read_format(Format::html, bytes);
  ASSERT_TRUE(read);
  // The document is turned back into the model so that the same description can be used on it.
  const ModelDoc back = model::from_document(*read);
  EXPECT_EQ(back.title, "T");
  // The 28 characters end inside "table", so the check covers the order of the blocks but not the
  // table's content or the paragraph that reading adds after it.
  EXPECT_EQ(describe(back.blocks).substr(0, 28), "h1:Head / Body & more / tabl");
}

}  // namespace
