// The RTF writer's exact output: escaping and numbers, paragraphs and runs, lists, tables,
// pictures and the document frame; and what it writes reads back as the same model.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include <cmath>
#include <limits>

#include "base/write_notes.h"
#include "doc/block.h"
#include "formats/model.h"
#include "formats/rtf.h"
#include "picture/codec.h"
#include "reader_fixtures.h"
#include "writer_fixtures.h"

namespace {

using namespace fixtures;
namespace rtf = formats::rtf;

// Writes blocks alone, without the document frame, so a test can compare the exact body text. A
// test that passes its own writer can look afterwards at the fonts, colours and lists the blocks
// made it collect; otherwise a local one is used and dropped.
std::string blocks_rtf(const std::vector<ModelBlock>& blocks, rtf::RtfWriter* writer = nullptr) {
  rtf::RtfWriter local;
  rtf::RtfWriter& w = writer ? *writer : local;
  // Puts the body font at index 0, so the next font met becomes \f1. A list that already has an
  // entry is left alone, which keeps the indices the caller set up.
  if (w.fonts.empty()) w.fonts.push_back("Aptos");
  std::string out;
  rtf::write_blocks(w, blocks, false, "\\par", 0, out);
  return out;
}

// Text goes out as UTF-16 units in signed 16-bit decimal, each followed by one "?" as fallback.
// U+FFFD is 65533, written as 65533 - 65536 = -3. U+1F600 becomes the pair 0xD83D 0xDE00, that is
// 55357 - 65536 = -10179 and 56832 - 65536 = -8704. Carriage returns and other control characters
// without an RTF word are dropped. The split literal after \x7f keeps the "c" from being read as a
// further hex digit.
TEST(RtfEscape, Characters) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"plain {x} \\y", "plain \\{x\\} \\\\y"},
      {"a\tb\nc\fd", "a\\tab b\\line c\\page d"},
      {"\u00a0\u00ad\u2011", "\\~\\-\\_"},
      {"a\rb\x01\x7f" "c", "abc"},
      {"\u00e9", "\\u233?"},
      {"\u20ac", "\\u8364?"},
      {"\uFFFD", "\\u-3?"},
      {"\U0001F600", "\\u-10179?\\u-8704?"},
      // Before plain text the delimiter space sets the fallback apart.
      {"caf\u00e9 au", "caf\\u233 ? au"},
      {"\U0001F600x", "\\u-10179?\\u-8704 ?x"},
      {"\u00e9\u00e9{", "\\u233?\\u233?\\{"},
      // A column break is kept.
      {"two\x0Ethree", "two\\column three"},
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(rtf::escape_text(in), want) << in;
}

// A point is 20 twips, so 72 gives 1440. Halves round away from zero: 0.025 * 20 = 0.5 becomes 1,
// and -0.5 becomes -1. NaN gives 0, and values too large for the integer stop at its ends, because
// converting an out-of-range double is undefined in C++.
TEST(RtfNumbers, Twips) {
  EXPECT_EQ(rtf::twips(72), 1440);
  EXPECT_EQ(rtf::twips(0.025), 1);
  EXPECT_EQ(rtf::twips(-0.025), -1);
  EXPECT_EQ(rtf::twips(std::nan("")), 0);
  EXPECT_EQ(rtf::twips(1e300), std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(rtf::twips(-1e300), std::numeric_limits<std::int64_t>::min());
}

// Each case is one paragraph written by a fresh writer and compared whole, so the order of the
// control words matters as much as their presence. Sizes are in half-points: \fs40 is 20 points.
TEST(RtfWriteParagraphs, HeadsAndRuns) {
  ModelParagraph h0 = para("H", ModelParaKind::heading);
  ModelParagraph h9 = para("H", ModelParaKind::heading);
  // Levels past 6 are held at 6, which gives style \s6. \outlinelevel counts from zero and so is
  // 5.
  h9.heading_level = 9;
  ModelParagraph dist = para("D");
  // Distributed text comes out as \qj, so a reader of the file cannot tell it from justified text.
  dist.align = doc::Align::Distribute;
  dist.page_break_before = true;
  ModelParagraph runs;
  SpanStyle bi = styled(true, true);
  SpanStyle tiny;
  // Sizes are held to a range before they are doubled into half-points: 0.5 is raised to 1 point
  // (\fs2), and 2000 below is lowered to 1638 points (\fs3276).
  tiny.size = 0.5f;
  SpanStyle huge;
  huge.size = 2000;
  // With both flags set, superscript wins and \sub is not written.
  huge.superscript = true;
  huge.subscript = true;
  push_text(runs.inlines, "bi", bi);
  push_text(runs.inlines, "t", tiny);
  push_text(runs.inlines, "h", huge);
  // A run with no formatting is written bare, without a group of its own, as the "p" at the end of
  // the expected line shows.
  push_text(runs.inlines, "p", {});
  const std::pair<ModelParagraph, std::string_view> cases[] = {
      {ModelParagraph{}, "\\pard\\plain\\ql \\par\n"},
      {h0, "\\pard\\plain\\s1\\outlinelevel0\\ql\\sb240\\sa80\\keepn\\fs40 H\\par\n"},
      {h9, "\\pard\\plain\\s6\\outlinelevel5\\ql\\sb240\\sa80\\keepn\\fs22 H\\par\n"},
      {para("T", ModelParaKind::title), "\\pard\\plain\\s7\\ql\\sa80\\fs56 T\\par\n"},
      {para("Q", ModelParaKind::quote), "\\pard\\plain\\s8\\ql\\li720\\ri720\\i Q\\par\n"},
      {para("", ModelParaKind::rule), "\\pard\\plain\\ql\\brdrb\\brdrs\\brdrw15\\brsp20 \\par\n"},
      {dist, "\\pard\\plain\\qj\\pagebb D\\par\n"},
      {runs, "\\pard\\plain\\ql {\\b\\i bi}{\\fs2 t}{\\super\\fs3276 h}p\\par\n"},
  };
  for (const auto& [p, want] : cases) EXPECT_EQ(blocks_rtf({p}), want);
}

// One writer serves both paragraphs, so the font and colour numbers in the text can be checked
// against the tables it has gathered by the end.
TEST(RtfWriteParagraphs, LinksFontsColoursAndBookmarks) {
  rtf::RtfWriter w;
  w.fonts.push_back("Aptos");
  ModelParagraph p;
  SpanStyle link;
  // A quote would end the quoted HYPERLINK argument, so it is written as %22. The backslash is
  // escaped by doubling, as in ordinary text.
  link.link = "a\"b\\c";
  SpanStyle coloured;
  coloured.color = doc::Rgb{255, 0, 0};
  coloured.highlight = doc::Rgb{255, 255, 0};
  // Font names match without regard to case: "APTOS" finds "Aptos" at index 0 and adds no entry.
  coloured.font = "APTOS";
  SpanStyle code;
  code.code = true;
  push_text(p.inlines, "Go", link);
  push_text(p.inlines, "red", coloured);
  push_text(p.inlines, "x", code);
  // An anchor covers no text, so its bookmark start and end are written side by side.
  p.inlines.push_back(ModelInline::Anchor{"Intro"});
  EXPECT_EQ(blocks_rtf({p, para("c", ModelParaKind::code)}, &w),
            "\\pard\\plain\\ql {\\field{\\*\\fldinst{HYPERLINK \"a%22b\\\\c\"}}{\\fldrslt{{\\ul\\cf1 Go}}}}"
            "{\\f0\\cf2\\chcbpat3 red}{\\f1 x}{\\*\\bkmkstart Intro}{\\*\\bkmkend Intro}\\par\n"
            "\\pard\\plain\\s9\\ql\\sa0\\f1\\fs20 c\\par\n");
  // The code run and the code paragraph share a single Courier New entry, \f1.
  EXPECT_EQ(w.fonts, (std::vector<std::string>{"Aptos", "Courier New"}));
  // Colours are listed in order of first use, the link's own colour first. The numbers in the text
  // are one higher than the index here, because the written colour table opens with an empty entry
  // 0: red is at index 1 and is written as \cf2.
  EXPECT_EQ(w.colours, (std::vector<doc::Rgb>{{0x05, 0x63, 0xC1}, {255, 0, 0}, {255, 255, 0}}));
}

// Neighbouring items share a list until the kind changes at the same level or another paragraph
// comes between: "a" and "b" are in \ls1, "c" is ordered and opens \ls2, and "d" after the plain
// paragraph opens \ls3. The indent is 720 twips for each level counted from one, so level 1 has
// \li1440. Level 10 is held at 8, giving \li6480.
TEST(RtfWriteLists, ListsAndMarkers) {
  const auto B = ModelListKind::bullet;
  const auto O = ModelListKind::ordered;
  rtf::RtfWriter w;
  const std::string out = blocks_rtf({item("a", B, 0), item("b", B, 0), item("c", O, 0), para("p"), item("d", O, 1),
                                      item("e", O, 10)},
                                     &w);
  EXPECT_EQ(out,
            "\\pard\\plain\\ql\\ls1\\ilvl0\\fi-360\\li720 {\\listtext\\pard\\plain \\u8226?\\tab}a\\par\n"
            "\\pard\\plain\\ql\\ls1\\ilvl0\\fi-360\\li720 {\\listtext\\pard\\plain \\u8226?\\tab}b\\par\n"
            "\\pard\\plain\\ql\\ls2\\ilvl0\\fi-360\\li720 {\\listtext\\pard\\plain 1.\\tab}c\\par\n"
            "\\pard\\plain\\ql p\\par\n"
            "\\pard\\plain\\ql\\ls3\\ilvl1\\fi-360\\li1440 {\\listtext\\pard\\plain a.\\tab}d\\par\n"
            "\\pard\\plain\\ql\\ls3\\ilvl8\\fi-360\\li6480 {\\listtext\\pard\\plain i.\\tab}e\\par\n");
  // \ls numbers count from one, so \ls1 in the text is lists[0] here.
  ASSERT_EQ(w.lists.size(), 3u);
  EXPECT_EQ(w.lists[0].kinds[0], B);
  EXPECT_EQ(w.lists[1].kinds[0], O);
  EXPECT_EQ(w.lists[2].kinds[1], O);
  EXPECT_EQ(w.lists[2].kinds[0], O);  // unused levels take the first paragraph's kind

  // A different kind on a deeper level does not split the list, since each level has its own kind.
  // Coming back to level 0 as a bullet carries on in the same list, and level 2, which no item
  // uses, takes the bullet of the first item.
  rtf::RtfWriter mixed;
  blocks_rtf({item("a", B, 0), item("b", O, 1), item("c", B, 0)}, &mixed);
  ASSERT_EQ(mixed.lists.size(), 1u);
  EXPECT_EQ(mixed.lists[0].kinds[0], B);
  EXPECT_EQ(mixed.lists[0].kinds[1], O);
  EXPECT_EQ(mixed.lists[0].kinds[2], B);
}

// Items of a list the model names are written in one list over the paragraphs between them,
// its levels taken from the items as they come; an item that restarts the count begins
// another list.
TEST(RtfWriteLists, NamedListsContinue) {
  // Makes an item that belongs to list 3 of the model and carries its own number. The id groups
  // the items and is not written: the file numbers its lists from \ls1.
  const auto numbered = [](std::string text, std::uint8_t level, std::uint32_t number) {
    ModelParagraph p = item(std::move(text), ModelListKind::ordered, level);
    p.list_number = number;
    p.list_id = 3;
    return ModelBlock(std::move(p));
  };
  rtf::RtfWriter w;
  // Items "a", "a.1" and "b" stay in the first list although a plain paragraph follows "a",
  // because they share an id and their numbers go on. "again" has the same id but number 1 at
  // level 0, where 2 came before, so it opens the second list.
  const std::string out =
      blocks_rtf({numbered("a", 0, 1), para("p"), numbered("a.1", 1, 1), numbered("b", 0, 2), numbered("again", 0, 1)}, &w);
  ASSERT_EQ(w.lists.size(), 2u);
  // Shows that level 1 was filled in from the item "a.1", not just from the first item's kind;
  // both are ordered, so the kind alone would not tell.
  EXPECT_TRUE(w.lists[0].seen[1]);
  EXPECT_EQ(w.lists[0].kinds[1], ModelListKind::ordered);
  EXPECT_NE(out.find(R"(\ls1\ilvl0\fi-360\li720 {\listtext\pard\plain 1.\tab}a\par)"), std::string::npos) << out;
  EXPECT_NE(out.find(R"(\ls1\ilvl1\fi-360\li1440 {\listtext\pard\plain a.\tab}a.1\par)"), std::string::npos) << out;
  // The marker text follows the item's own number, so "b" shows 2 after the interruption.
  EXPECT_NE(out.find(R"(\ls1\ilvl0\fi-360\li720 {\listtext\pard\plain 2.\tab}b\par)"), std::string::npos) << out;
  EXPECT_NE(out.find(R"(\ls2\ilvl0\fi-360\li720 {\listtext\pard\plain 1.\tab}again)"), std::string::npos) << out;
}

// Covers plain rows, default widths, merged and header cells, and a table inside a cell. The later
// checks look for fragments, so that each concerns a single feature.
TEST(RtfWriteTables, RowsWidthsMergesAndNesting) {
  ModelTable t;
  t.rows = {{cell("a"), cell("b")}, {cell("c"), cell("d")}};
  t.widths = {100, 200};
  const std::string borders =
      "\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10\\clbrdrr\\brdrs\\brdrw10";
  // \cellx gives a cell's right edge from the table's left, not its width: 100 points is 2000
  // twips, and 100 + 200 points is 6000. The definition is repeated before each row, since RTF has
  // no object for the table as a whole.
  const std::string row_head = "\\trowd\\trgaph108\\trleft0" + borders + "\\cellx2000" + borders + "\\cellx6000\n";
  EXPECT_EQ(blocks_rtf({t}), row_head + "\\pard\\plain\\intbl\\ql a\\cell\n\\pard\\plain\\intbl\\ql b\\cell\n\\row\n" +
                                 row_head + "\\pard\\plain\\intbl\\ql c\\cell\n\\pard\\plain\\intbl\\ql d\\cell\n\\row\n");

  // Without widths, the columns share 9360 twips evenly, 3120 each. That is the text width of the
  // default page: 12240 less two margins of 1440.
  ModelTable three;
  three.rows = {{cell("a"), cell("b"), cell("c")}};
  const std::string even = blocks_rtf({three});
  EXPECT_NE(even.find("\\cellx3120" + borders + "\\cellx6240" + borders + "\\cellx9360\n"), std::string::npos) << even;

  // A column span is written as a single wider cell, so the first edge is 6240 and no 3120
  // appears. A row span is marked on both rows instead: \clvmgf where it starts and \clvmrg where
  // it goes on.
  ModelTable merged;
  ModelCell span = cell("s");
  span.colspan = 2;
  span.header = true;
  ModelCell down = cell("v");
  down.rowspan = 2;
  down.header = true;
  // The model keeps a placeholder cell where a row span reaches down, but none for the column a
  // colspan covers. That is why the first row has two cells and the second has three.
  ModelCell covered;
  covered.continuation = true;
  merged.rows = {{span, down}, {cell("x"), cell("y"), covered}};
  merged.repeated_rows = 1;
  const std::string m = blocks_rtf({merged});
  EXPECT_NE(m.find("\\trhdr" + borders + "\\cellx6240\\clvmgf" + borders + "\\cellx9360\n"), std::string::npos) << m;
  // Header cells are written with bold text although the style in the model is not bold;
  // canonical() below allows for that.
  EXPECT_NE(m.find("\\pard\\plain\\intbl\\ql {\\b s}\\cell\n"), std::string::npos) << m;
  EXPECT_NE(m.find("\\clvmrg" + borders + "\\cellx9360\n"), std::string::npos) << m;
  // The covered cell still gets an empty \cell, because a row needs as many \cell marks as it has
  // \cellx edges.
  EXPECT_NE(m.find("\\pard\\plain\\intbl \\cell\n\\row\n"), std::string::npos) << m;

  // The inner cells become paragraphs of the outer cell, in order. Those before the last end in
  // \par, and the last one ends in \cell, which closes the outer cell.
  ModelCell outer;
  ModelTable inner;
  inner.rows = {{cell("i1"), cell("i2")}};
  outer.blocks = {para("before"), inner};
  ModelTable nest;
  nest.rows = {{outer, ModelCell{}}};
  const std::string n = blocks_rtf({nest});
  EXPECT_NE(n.find("\\pard\\plain\\intbl\\ql before\\par\n\\pard\\plain\\intbl\\ql i1\\par\n"
                   "\\pard\\plain\\intbl\\ql i2\\cell\n\\pard\\plain\\intbl \\cell\n\\row\n"),
            std::string::npos)
      << n;
  EXPECT_TRUE(n.ends_with("\\row\n"));  // a table last in the body gets no \par
}

// RTF as written here has no tables in tables: a save that flattens one says so.
TEST(RtfWriteTables, FlatteningATableInACellIsNoted) {
  // Builds a table of one row and two columns with the given block in the first cell, followed by
  // an empty paragraph. Calling it on its own result gives a table in a table.
  const auto table_of = [](doc::Block inside) {
    doc::Table t = doc::Table::create(1, 2, 200);
    t.rows[0].cells[0].blocks = {doc::share_block(std::move(inside)), doc::share_block(doc::Paragraph())};
    return t;
  };
  doc::Document nested = doc::Document::create();
  nested.body = {doc::share_block(table_of(table_of(doc::Paragraph::from_text("inner", {})))),
                 doc::share_block(doc::Paragraph())};
  doc::Document flat = doc::Document::create();
  flat.body = {doc::share_block(table_of(doc::Paragraph::from_text("only", {}))), doc::share_block(doc::Paragraph())};
  {
    // The notes object is not passed to write_rtf, so it has to exist before the call. The inner
    // scope ends it before the second save starts with notes of its own.
    const base::WriteNotes notes;
    // The text of the inner table must survive the flattening, not only be reported.
    EXPECT_NE(rtf::write_rtf(nested).find("inner"), std::string::npos);
    EXPECT_EQ(notes.changes(), std::vector<std::string>{std::string(rtf::kFlattenedTablesNote)});
  }
  const base::WriteNotes notes;
  EXPECT_NE(rtf::write_rtf(flat).find("only"), std::string::npos);
  EXPECT_TRUE(notes.changes().empty());
}

// \picw and \pich are pixels, while the goals are the display size in twips: 200 by 100 points
// gives 4000 by 2000.
TEST(RtfWritePictures, DataGoalsAndConversion) {
  const std::vector<std::uint8_t> png = reader_fixtures::png(30, 20);
  auto image = formats::model::load_picture(png, 200, 100, "");
  ASSERT_TRUE(image);
  ModelParagraph p;
  p.inlines.push_back(*image);
  const std::string out = blocks_rtf({p});
  EXPECT_NE(out.find("{\\pict\\pngblip\\picw30\\pich20\\picwgoal4000\\pichgoal2000\n89504e470d0a1a0a"), std::string::npos)
      << out;

  // Another format is re-encoded as PNG; bytes that do not decode leave the picture out.
  const base::Result<picture::Image> pixels = picture::blank_image(3, 2, picture::PixelFormat::Rgba8);
  ASSERT_TRUE(pixels);
  const base::Result<std::vector<std::uint8_t>> decodable = picture::encode_png(*pixels);
  ASSERT_TRUE(decodable);
  // The copy keeps the 200 by 100 point display size but gets new bytes. The output therefore has
  // the same goals with 3 by 2 pixels, which shows that the pixel size is taken from the decoded
  // data.
  ModelImage gif = *image;
  gif.format = "gif";
  gif.data = std::make_shared<const std::vector<std::uint8_t>>(*decodable);
  ModelParagraph g;
  g.inlines.push_back(gif);
  const std::string converted = blocks_rtf({g});
  EXPECT_TRUE(converted.starts_with("\\pard\\plain\\ql {\\pict\\pngblip\\picw3\\pich2\\picwgoal4000\\pichgoal2000\n"
                                    "89504e470d0a1a0a"))
      << converted;
  // Six bytes hold no whole picture. The paragraph stays and is written like an empty one, so a
  // bad picture does not make the save fail.
  gif.data = std::make_shared<const std::vector<std::uint8_t>>(std::vector<std::uint8_t>{'G', 'I', 'F', '8', 1, 2});
  g.inlines = {gif};
  EXPECT_EQ(blocks_rtf({g}), "\\pard\\plain\\ql \\par\n");
}

// Metafiles go in as they are: a WMF's records (without the placeable header) as
// \wmetafile8 sized in hundredths of a millimetre, an EMF as \emfblip; they read back as
// metafile pictures.
TEST(RtfWritePictures, Metafiles) {
  // Opened as binary so that no byte is translated. A file that cannot be opened gives an empty
  // vector, not a failure here.
  const auto read_fixture = [](std::string_view name) {
    std::ifstream in(std::string(HALCYON_SOURCE_DIR) + "/tests/metafile/data/" + std::string(name), std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
  };
  for (const std::string_view name : {"shapes.wmf", "shapes.emf"}) {
    auto image = formats::model::load_metafile_picture(read_fixture(name), 72, 36, "");
    ASSERT_TRUE(image) << name;
    ModelParagraph p;
    p.inlines.push_back(*image);
    const std::string out = blocks_rtf({p});
    const bool wmf = image->format == "wmf";
    // 72 points are one inch, or 25.4 mm, hence \picw2540 in hundredths of a millimetre; 36 points
    // give 1270. The goals stay in twips, as for other pictures.
    EXPECT_NE(out.find(wmf ? "{\\pict\\wmetafile8\\picw2540\\pich1270\\picwgoal1440\\pichgoal720\n0100090000"
                           : "{\\pict\\emfblip\\picw2540\\pich1270\\picwgoal1440\\pichgoal720\n01000000"),
              std::string::npos)
        << out;
    // blocks_rtf gives body text only, so a minimal outer group turns it into a file the reader
    // can take.
    const std::string file = "{\\rtf1 " + out + "}";
    const auto back = rtf::read_model({reinterpret_cast<const std::uint8_t*>(file.data()), file.size()});
    ASSERT_TRUE(back);
    const auto* picture = back->blocks[0].para()->inlines.at(0).get_if<ModelImage>();
    ASSERT_NE(picture, nullptr) << name;
    EXPECT_EQ(picture->format, image->format);
    EXPECT_EQ(picture->width, 72);
  }
}

// Each section's page: the first as the document's, a later one with another page after the
// section break that ends the paragraph before it; read back, the same pages.
TEST(RtfWriteDocument, SectionPages) {
  // 841.9 points are 16838 twips and 595.3 are 11906. Margins that are not set come out as 1440,
  // and the left one of 36 points as 720.
  ModelDoc m;
  ModelParagraph later = para("wide");
  later.new_page = formats::model::ModelPage{.width = 841.9f, .height = 595.3f, .margin_left = 36};
  m.blocks = {para("tall"), later};
  m.page = formats::model::ModelPage{.width = 595.3f, .height = 841.9f};
  const std::string out = rtf::write_rtf(formats::model::to_document(m));
  EXPECT_NE(out.find("\\paperw11906\\paperh16838\\margl1440"), std::string::npos) << out;
  // \sect stands where the first paragraph's \par would be, and the new page's settings follow it.
  // The second page is wider than tall and is marked \lndscpsxn.
  EXPECT_NE(out.find("tall\\sect\\sectd\\pgwsxn16838\\pghsxn11906\\marglsxn720\\margrsxn1440\\margtsxn1440"
                     "\\margbsxn1440\\lndscpsxn\n"),
            std::string::npos)
      << out;
  const auto back = rtf::read_model({reinterpret_cast<const std::uint8_t*>(out.data()), out.size()});
  ASSERT_TRUE(back);
  ASSERT_TRUE(back->page);
  // The file holds whole twips, so a page size may move a little on the way. The tolerance of 0.05
  // points is one twip.
  EXPECT_NEAR(back->page->width, 595.3, 0.05);
  ASSERT_EQ(back->blocks.size(), 2u);
  ASSERT_TRUE(back->blocks[1].para()->new_page);
  EXPECT_NEAR(back->blocks[1].para()->new_page->width, 841.9, 0.05);
  EXPECT_EQ(back->blocks[1].para()->new_page->margin_left, 36);
}

// Checks what surrounds the body, in the order it is written: header, fonts, colours, generator,
// styles, info, page and then the paragraphs.
TEST(RtfWriteDocument, Frame) {
  ModelDoc m;
  m.blocks = {para("x")};
  m.title = "Caf\u00e9";
  m.created = "2024-05-07T09:30:00Z";
  const doc::Document document = formats::model::to_document(m);
  const std::string out = rtf::write_rtf(document);
  EXPECT_TRUE(out.starts_with("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033\\uc1\n{\\fonttbl{\\f0\\fswiss\\fcharset0 "))
      << out;
  EXPECT_NE(out.find("}\n{\\colortbl;}\n{\\*\\generator Scrivano;}\n{\\stylesheet{\\s0\\snext0 Normal;}"
                     "{\\s1\\sbasedon0\\snext0\\outlinelevel0\\keepn\\fs40 heading 1;}"),
            std::string::npos);
  EXPECT_NE(out.find("{\\s7\\sbasedon0\\snext0\\fs56 Title;}{\\s8\\sbasedon0\\snext0\\li720\\ri720\\i Quote;}"
                     "{\\s9\\sbasedon0\\snext9\\sa0\\fs20 Code;}}\n{\\info{\\title Caf\\u233?}"
                     "{\\creatim\\yr2024\\mo5\\dy7\\hr9\\min30}}\n"
                     "\\paperw12240\\paperh15840\\margl1440\\margr1440\\margt1440\\margb1440\\viewkind4\n"),
            std::string::npos)
      << out;
  // The list table is written only when there are lists, and this document has none.
  EXPECT_EQ(out.find("listtable"), std::string::npos);
  EXPECT_TRUE(out.ends_with("\\pard\\plain\\ql x\\par\n}\n"));
  // Saving the same document twice must give the same bytes, so nothing in the output may depend
  // on the time or on earlier saves.
  EXPECT_EQ(out, rtf::write_rtf(document));
  for (char c : out) EXPECT_LT(static_cast<unsigned char>(c), 0x80);

  // Year, month and day are read from fixed places in the text, whatever stands between them. A
  // date without a time gets hour and minute 0. Text that is too short or has no digits there
  // gives no \creatim.
  const std::pair<std::string_view, std::string_view> created[] = {
      {"2024-05-07", "{\\creatim\\yr2024\\mo5\\dy7\\hr0\\min0}"},
      {"+024x+5y07", "{\\creatim\\yr24\\mo5\\dy7\\hr0\\min0}"},
      {"yesterday!", ""},
      {"2024-05", ""},
  };
  for (const auto& [text, want] : created) {
    ModelDoc d;
    d.created = text;
    const std::string o = rtf::write_rtf(formats::model::to_document(d));
    const std::size_t info = o.find("{\\info");
    // Cuts out the info group from its opening brace to its closing one; the + 1 keeps the brace
    // and leaves the line break. Without a date the group is still written, but empty.
    EXPECT_EQ(o.substr(info, o.find("}\n", info) + 1 - info), "{\\info" + std::string(want) + "}") << text;
  }
}

// What the writer spells one way for two model values made equal: "\\ql" stands for an unset
// alignment too, and a link is written underlined in the link colour. Pictures are compared by
// their bytes and the data pointers dropped. Header cells' text is written bold.
std::vector<ModelBlock> canonical(std::vector<ModelBlock> blocks, std::vector<std::vector<std::uint8_t>>* pictures = nullptr) {
  std::vector<std::vector<std::uint8_t>> local;
  if (!pictures) pictures = &local;
  for (ModelBlock& block : blocks) {
    if (ModelTable* t = block.table()) {
      for (ModelRow& row : t->rows)
        for (ModelCell& c : row) {
          // Cells hold blocks of their own, so they go through the same steps, tables within them
          // included.
          c.blocks = canonical(std::move(c.blocks), pictures);
          for (ModelBlock& b : c.blocks) {
            if (!c.header || !b.para()) continue;
            for (ModelInline& item : b.para()->inlines)
              if (auto* text = item.get_if<ModelInline::Text>()) text->style.bold = false;
          }
        }
      continue;
    }
    // Whatever is not a table is taken to be a paragraph, so a new kind of block would need a
    // branch before this line.
    ModelParagraph& p = *block.para();
    if (p.align == doc::Align::Left) p.align.reset();
    for (ModelInline& item : p.inlines) {
      // A heading's size is its heading style's, written as the style and read back as it.
      if (auto* t = item.get_if<ModelInline::Text>(); t && p.kind == ModelParaKind::heading) t->style.size.reset();
      if (auto* t = item.get_if<ModelInline::Text>(); t && t->style.link) {
        t->style.underline = false;
        // Only the standard link colour is cleared. A link with another colour keeps it, and a
        // difference there still fails the comparison.
        if (t->style.color == doc::Rgb{0x05, 0x63, 0xC1}) t->style.color.reset();
      } else if (auto* image = item.get_if<ModelImage>()) {
        // Shared pointers compare by address, so two equal pictures read separately would differ.
        // Moving the bytes into the alt text makes the comparison go by content.
        image->alt += image->data ? std::string(image->data->begin(), image->data->end()) : std::string();
        image->data = nullptr;
      }
    }
  }
  return blocks;
}

// The written file is read back and compared twice: first with the model of the document that was
// saved, then after another pass through a document. The expected side comes from the document and
// not from m, so that both sides have been through the same conversion.
TEST(RtfRoundTrip, WriteThenReadGivesTheSameModel) {
  const auto B = ModelListKind::bullet;
  const auto O = ModelListKind::ordered;
  ModelDoc m;
  ModelParagraph h = para("Heading", ModelParaKind::heading);
  h.heading_level = 2;
  ModelParagraph linked;
  SpanStyle link;
  link.link = "https://example.com/a?b=\"c\"";
  push_text(linked.inlines, "see ", {});
  push_text(linked.inlines, "here", link);
  linked.inlines.push_back(ModelInline::Anchor{"mark"});
  push_text(linked.inlines, " caf\u00e9 \U0001F600 {x}\\ two\x0E" "three", styled(true, false, true));
  ModelParagraph pic;
  pic.inlines.push_back(*formats::model::load_picture(reader_fixtures::png(10, 10), 72, 36, ""));
  ModelTable t;
  t.rows = {{cell("a"), cell("b")}, {cell("c"), cell("d")}};
  m.blocks = {h, para("Title", ModelParaKind::title), linked, item("one", B, 0), item("two", O, 1), pic, t,
              para("after")};
  m.title = "T\u00e9";
  m.author = "Ann";
  // The seconds are zero because \creatim as written stops at minutes; other seconds would not
  // come back.
  m.created = "2024-03-05T14:07:00Z";
  const doc::Document document = formats::model::to_document(m);
  const std::string out = rtf::write_rtf(document);
  auto back = rtf::read_model({reinterpret_cast<const std::uint8_t*>(out.data()), out.size()});
  ASSERT_TRUE(back);
  // The writer carries what the document's paragraph styles give (a heading's colour) on the
  // text.
  const ModelDoc direct = formats::model::from_document(document, {.paragraph_style_formatting = true});
  EXPECT_EQ(reader_fixtures::describe(back->blocks), reader_fixtures::describe(direct.blocks));
  EXPECT_EQ(back->title, "T\u00e9");
  EXPECT_EQ(back->author, "Ann");
  EXPECT_EQ(back->created, "2024-03-05T14:07:00Z");
  // Through the document again, the model is the same.
  const ModelDoc again = formats::model::from_document(formats::model::to_document(*back));
  EXPECT_EQ(canonical(again.blocks), canonical(direct.blocks));
}

}  // namespace
