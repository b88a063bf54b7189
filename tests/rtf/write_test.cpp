// The RTF writer: what the model holds is written so that the reader (and so other programs)
// read it back: notes, headers and footers, comments with replies, fields, tracked changes,
// sections, styles, lists and pictures; escaping, and what a save notes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "base/write_notes.h"
#include "rtf_test_util.h"

namespace {

using rtf_test::para;
using rtf_test::read;
using rtf_test::round_trip;
using rtf_test::texts;

// A document with one of everything the format holds.
constexpr std::string_view kRich =
    "{\\rtf1\\facingp\\ftnnalc{\\fonttbl{\\f0 Arial;}{\\f1 Symbol;}}{\\colortbl;\\red0\\green0\\blue255;}"
    "{\\stylesheet{\\s0 Normal;}{\\s1\\sbasedon0\\b\\fs32\\outlinelevel0 heading 1;}}"
    "{\\*\\listtable{\\list{\\listlevel\\levelnfc0\\levelstartat3{\\leveltext\\'02\\'00.;}\\fi-360\\li720}"
    "{\\listlevel\\levelnfc2{\\leveltext\\'03\\'00.\\'01;}\\fi-360\\li1440}\\listid5}}"
    "{\\*\\listoverridetable{\\listoverride\\listid5\\ls1}}{\\*\\revtbl{Unknown;}{Ann;}}"
    "\\sectd\\titlepg{\\headerf\\pard First head}{\\headerr\\pard Odd head}{\\footer\\pard Page "
    "{\\field{\\*\\fldinst PAGE}{\\fldrslt 1}} of {\\field{\\*\\fldinst NUMPAGES}{\\fldrslt 2}}}"
    "\\pard\\s1 Title\\par\\pard\\ls1 one\\par\\pard\\ls1\\ilvl1 sub\\par\\pard\\ls1 two\\par"
    "\\pard {\\*\\atrfstart 1}Note{\\*\\atrfend 1}{\\*\\atnauthor Ann}\\chatn{\\*\\annotation{\\*\\atnref 1}\\pard Why?}"
    "{\\*\\atnauthor Bo}\\chatn{\\*\\annotation{\\*\\atnref 2}{\\*\\atnparent 1}\\pard Because.}"
    " text{\\super\\chftn}{\\footnote\\pard{\\super\\chftn} A footnote.}{\\super\\chftn}{\\footnote\\ftnalt\\pard An endnote.}"
    " {\\revised\\revauth1 added}{\\deleted\\revauthdel1 gone} {\\cf1\\ul\\b blue} {\\fs24\\afs20 sized}"
    " {\\field{\\*\\fldinst HYPERLINK \"https://example.org/a%22b\"}{\\fldrslt link}} {\\*\\bkmkstart here}x{\\*\\bkmkend here}"
    "\\sect\\sectd\\lndscpsxn\\pgwsxn15840\\pghsxn12240\\cols2\\sbkodd{\\header\\pard Second head}"
    "\\pard\\qc Second section\\par"
    "\\trowd\\clvmgf\\cellx3000\\cellx6000\\pard\\intbl A\\cell B\\cell\\row"
    "\\trowd\\clvmrg\\cellx3000\\cellx6000\\pard\\intbl\\cell C\\cell\\row\\pard end\\par}";

TEST(RtfWrite, WhatTheModelHoldsReadsBack) {
  const doc::Document d = read(kRich);
  const doc::Document back = round_trip(d);
  EXPECT_EQ(texts(back.body), texts(d.body));
  EXPECT_EQ(rtf_test::labelled(back), rtf_test::labelled(d));
  EXPECT_EQ(rtf_test::labelled(back)[1], "3.\tone");
  EXPECT_EQ(rtf_test::labelled(back)[2], "3.i\tsub");
  // Every story, by kind, with its text.
  const auto stories = [](const doc::Document& doc) {
    std::vector<std::pair<doc::PartKind, std::vector<std::string>>> out;
    for (const auto& [id, part] : doc.parts) out.emplace_back(part.kind, texts(part.blocks));
    std::sort(out.begin(), out.end());
    return out;
  };
  EXPECT_EQ(stories(back), stories(d));
  EXPECT_EQ(stories(d).size(), 8u);  // 3 + 1 headers, a footer, 2 comments, a footnote, an endnote
  ASSERT_EQ(back.comments.size(), 2u);
  EXPECT_EQ(std::next(back.comments.begin())->second.parent, back.comments.begin()->first);
  EXPECT_EQ(back.comments.begin()->second.author, "Ann");
  // Sections with their headers, settings and styles.
  ASSERT_EQ(back.sections().size(), 2u);
  EXPECT_TRUE(back.sections()[0].props.titlePage);
  EXPECT_EQ(back.sections()[1].props.columns.count, 2u);
  EXPECT_EQ(back.sections()[1].props.start, doc::SectionStart::OddPage);
  EXPECT_TRUE(back.sections()[1].props.landscape);
  EXPECT_TRUE(back.settings.evenOddHeaders);
  EXPECT_EQ(back.settings.footnoteFormat, doc::NumFormat::LowerLetter);
  EXPECT_EQ(para(back, 0).props.style, "Heading1");
  EXPECT_EQ(back.styles.get("Heading1")->chr.size, 16.0f);
  // The runs' formatting, revisions, links and fields.
  const doc::Paragraph& p = para(back, 4);
  EXPECT_EQ(p.runs, para(d, 4).runs);
  EXPECT_EQ(p.objects, para(d, 4).objects);
  ASSERT_EQ(back.revisions.size(), 2u);
  EXPECT_EQ(back.revisions[0].author, "Ann");
  const auto link = std::find_if(p.runs.begin(), p.runs.end(), [](const doc::Run& r) { return bool(r.props.link); });
  ASSERT_NE(link, p.runs.end());
  EXPECT_EQ(*link->props.link, "https://example.org/a\"b");
  const doc::Table& table = *back.body.at(6)->table();
  EXPECT_EQ(table.rows[1].cells[0].props.vmerge, doc::VMerge::Continue);
  EXPECT_EQ(table.grid, (std::vector<float>{150, 150}));
  // Written again, the same bytes, all 7-bit.
  const std::string once = rtf::write_rtf(back);
  EXPECT_EQ(once, rtf::write_rtf(round_trip(back)));
  EXPECT_TRUE(std::all_of(once.begin(), once.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }));
  // The heading and its text state their style's formatting too, for readers that take it
  // from there, and read back without it as their own.
  EXPECT_NE(once.find("\\outlinelevel0 {\\fs32\\b Title}"), std::string::npos);
  EXPECT_EQ(para(back, 0).props, para(d, 0).props);
  // Complex-script sizes stand where readers take them for those alone.
  EXPECT_NE(once.find("{\\rtlch\\afs20\\ltrch\\fs24 sized}"), std::string::npos);
  EXPECT_EQ(para(back, 0).runs, para(d, 0).runs);
  EXPECT_EQ(para(back, 0).runs.at(0).props, doc::CharProps());
}

// A style's list is written in the style sheet, at a level without a label too, and a
// paragraph that leaves its style's list stays out of it.
TEST(RtfWrite, StylesKeepTheirLists) {
  const doc::Document d = read(
      "{\\rtf1{\\stylesheet{\\s0 Normal;}{\\s1\\ls1 heading 1;}{\\s2\\ls1\\ilvl1 heading 2;}}"
      "{\\*\\listtable{\\list{\\listlevel\\levelnfc255{\\leveltext\\'00;}}"
      "{\\listlevel\\levelnfc0{\\leveltext\\'03\\'00.\\'01;}}\\listid5}}"
      "{\\*\\listoverridetable{\\listoverride\\listid5\\ls1}}"
      "\\pard\\s1 Chapter\\par\\pard\\s1 Again\\par\\pard\\s2 Part\\par\\pard\\s2\\ls0 Aside\\par\\pard\\s2 Next\\par}");
  const std::vector<std::string> want{"Chapter", "Again", ".1\tPart", "Aside", ".2\tNext"};
  EXPECT_EQ(rtf_test::labelled(d), want);
  const doc::Document back = round_trip(d);
  EXPECT_EQ(rtf_test::labelled(back), want);
  for (const char* id : {"Heading1", "Heading2"}) {
    ASSERT_TRUE(back.styles.get(id)) << id;
    EXPECT_EQ(back.styles.get(id)->para.numbering, d.styles.get(id)->para.numbering) << id;
    EXPECT_TRUE(back.styles.get(id)->para.numbering) << id;
  }
}

// A field whose result runs over paragraphs ends inside the paragraph after them, which keeps
// its own style and list.
TEST(RtfWrite, AParagraphAfterAFieldOfParagraphsKeepsItsProperties) {
  const doc::Document d = read(
      "{\\rtf1{\\stylesheet{\\s0 Normal;}{\\s1\\ls1 heading 1;}{\\s2\\li720 toc 1;}}"
      "{\\*\\listtable{\\list{\\listlevel\\levelnfc0{\\leveltext\\'02\\'00.;}}\\listid5}}"
      "{\\*\\listoverridetable{\\listoverride\\listid5\\ls1}}"
      "\\pard\\s2{\\field{\\*\\fldinst TOC \\\\o}{\\fldrslt One\\tab 1\\par Two\\tab 2\\par}}\\pard\\s1\\qc Title\\par}");
  const doc::Document back = round_trip(d);
  ASSERT_EQ(back.body.size(), 3u);
  EXPECT_EQ(rtf_test::objects<doc::InlineObject::FieldEnd>(para(back, 2)).size(), 1u);
  EXPECT_EQ(para(back, 2).props.style, "Heading1");
  EXPECT_EQ(para(back, 2).props.align, doc::Align::Center);
  EXPECT_EQ(para(back, 1).props.style, "TOC1");
  EXPECT_EQ(rtf_test::labelled(back), rtf_test::labelled(d));
  EXPECT_EQ(rtf_test::labelled(back)[2], "1.\tTitle");
}

// A picture goes as what its bytes are, whatever its name says, and reads back.
TEST(RtfWrite, PicturesAsTheirBytesSay) {
  using Bytes = std::vector<std::uint8_t>;
  // A 1 x 1 PNG, and a Windows metafile of its header and end record only.
  const Bytes png{0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52,
                  0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0x1f, 0x15, 0xc4,
                  0x89, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0x60, 0xf8, 0xcf, 0xc0,
                  0xf0, 0x1f, 0x00, 0x05, 0xff, 0x02, 0xfe, 0x5b, 0x5b, 0x2e, 0x1b, 0x00, 0x00, 0x00, 0x00, 0x49,
                  0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
  const Bytes wmf{0x01, 0x00, 0x09, 0x00, 0x00, 0x03, 0x0c, 0x00, 0x00, 0x00, 0x00, 0x00,
                  0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00};
  const struct {
    std::string name;
    Bytes bytes;
    std::string_view blip;
  } cases[] = {{"image1.bin", wmf, "\\wmetafile8"}, {"image2.bin", png, "\\pngblip"}, {"image3.png", wmf, "\\wmetafile8"}};
  for (const auto& c : cases) {
    doc::Document d = doc::Document::from_text("x");
    doc::InlineObject::Image image;
    image.media = c.name;
    image.w = 20;
    image.h = 10;
    doc::Paragraph& p = *doc::make_mut(d.body[0]).para();
    ASSERT_TRUE(p.insert_object(1, doc::InlineObject(image), {}).has_value());
    d.media[c.name] = std::make_shared<const Bytes>(c.bytes);
    const std::string written = rtf::write_rtf(d);
    EXPECT_NE(written.find(std::string(c.blip)), std::string::npos) << c.name;
    const doc::Document back = read(written);
    const auto images = rtf_test::objects<doc::InlineObject::Image>(para(back, 0));
    ASSERT_EQ(images.size(), 1u) << c.name;
    ASSERT_TRUE(back.media.contains(images[0].media)) << c.name;
    EXPECT_EQ(*back.media.at(images[0].media), c.bytes) << c.name;
  }
}

TEST(RtfWrite, EscapedText) {
  const std::vector<std::pair<std::string, std::string>> cases{
      {"a{b}\\c", "a\\{b\\}\\\\c"},
      {"tab\tline\npage\f", "tab\\tab line\\line page\\page "},
      {"\u00E9t\u00E9", "\\u233 ?t\\u233?"},
      {"\U0001F600", "\\u-10179?\\u-8704?"},
      {"nb\u00A0soft\u00ADhy\u2011", "nb\\~soft\\-hy\\_"},
      {std::string("ctl\x01") + "x", "ctlx"},
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(rtf::escape_text(in), want) << in;
}

TEST(RtfWrite, ATableInACellIsWrittenAsItsParagraphsAndNoted) {
  doc::Document d = read("{\\rtf1\\trowd\\cellx2000\\pard\\intbl outer\\cell\\row\\pard after\\par}");
  doc::Table inner = *d.body.at(0)->table();
  doc::Table& outer = *doc::make_mut(d.body[0]).table();
  outer.rows[0].cells.mut()[0].blocks.push_back(doc::share_block(std::move(inner)));
  outer.rows[0].cells.mut()[0].blocks.push_back(doc::share_block(doc::Paragraph()));
  const base::WriteNotes notes;
  const doc::Document back = round_trip(d);
  EXPECT_EQ(texts(back.body), (std::vector<std::string>{"outer", "outer", "", "after"}));
  EXPECT_EQ(notes.changes(), (std::vector<std::string>{std::string(rtf::kFlattenedTablesNote)}));
}

}  // namespace
