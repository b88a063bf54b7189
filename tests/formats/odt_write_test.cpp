// Writing OpenDocument text: the package layout, the fixed parts, automatic styles shared
// across the body, the body elements and the helpers.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "container/zip.h"
#include "formats/dispatch.h"
#include "formats/odt.h"
#include "writer_fixtures.h"

namespace {

using namespace formats::model;
namespace odt = formats::odt;
using Bytes = std::vector<std::uint8_t>;

// Failures come back as marker text instead of stopping the test, so a failed comparison shows
// whether the package would not open or the entry was absent.
std::string entry(const Bytes& package, std::string_view name) {
  auto archive = container::zip::Archive::open(package);
  if (!archive) return "<no archive>";
  auto bytes = archive->read(name, 1u << 30);
  return bytes ? std::string(bytes->begin(), bytes->end()) : "<missing>";
}

// The body text of content.xml and the automatic styles, written for a list of blocks.
struct Written {
  // The body refers to styles only by names such as P1, T1 or L1; their definitions collect in the
  // writer. Tests therefore need both halves to check a result.
  odt::OdtWriter writer;
  std::string body;
};
// A new writer for each call makes style numbering start again at 1. A test that has to set
// something on the writer beforehand, such as default_spacing, must build its own Written and call
// write_blocks itself.
Written write(const std::vector<ModelBlock>& blocks) {
  Written w;
  odt::write_blocks(w.writer, blocks, 0, w.body);
  return w;
}

// A paragraph's spacing is written where it differs from what its named style gives: the
// default paragraph's, the headings' own margins.
TEST(OdtWrite, ParagraphSpacing) {
  ModelParagraph plain = fixtures::para("a");
  plain.spacing = ModelSpacing{0, 8, doc::LineSpacing::multiple(1), false};
  ModelParagraph spaced = fixtures::para("b");
  spaced.spacing = ModelSpacing{6, 0, doc::LineSpacing::multiple(1.5f), true};
  ModelParagraph least = fixtures::para("c");
  least.spacing = ModelSpacing{0, 8, doc::LineSpacing::at_least(14), false};
  // The heading's 12 and 4 differ from the default spacing set below, yet it gets no automatic
  // style: a heading is compared with the margins of its own level, not with default_spacing.
  ModelParagraph heading = fixtures::para("h", ModelParaKind::heading);
  heading.heading_level = 1;
  heading.spacing = ModelSpacing{12, 4, doc::LineSpacing::multiple(1), false};
  Written w;
  // This must be set before write_blocks, which compares against it while it writes. "a" has equal
  // values and so keeps the plain Standard style.
  w.writer.default_spacing = ModelSpacing{0, 8, doc::LineSpacing::multiple(1), false};
  odt::write_blocks(w.writer, {plain, spaced, least, heading}, 0, w.body);
  EXPECT_EQ(w.body, "<text:p text:style-name=\"Standard\">a</text:p>\n<text:p text:style-name=\"P1\">b</text:p>\n"
                    "<text:p text:style-name=\"P2\">c</text:p>\n"
                    "<text:h text:style-name=\"Heading_20_1\" text:outline-level=\"1\">h</text:h>\n");
  ASSERT_EQ(w.writer.paragraph_styles.size(), 2u);
  EXPECT_EQ(w.writer.paragraph_styles[0].properties,
            R"( fo:margin-top="6pt" fo:margin-bottom="0pt" fo:line-height="150%" style:contextual-spacing="true")");
  // One differing part is enough to write the whole spacing: "c" shares the default's 0 and 8, but
  // both margins appear beside its line height. The contextual flag is left out when false.
  EXPECT_EQ(w.writer.paragraph_styles[1].properties,
            R"( fo:margin-top="0pt" fo:margin-bottom="8pt" style:line-height-at-least="14pt")");
}

TEST(OdtWriteHelpers, FormatPtAndEscaping) {
  // Lengths are rounded to two decimals and lose trailing zeros after the point, while the zeros
  // of 100 stay. 468/7 is 66.857 and gives 66.86. 0.125 and 0.375 are exact in binary, so they are
  // true ties and go to the even digit, 0.12 and 0.38. A value that rounds to zero must not keep
  // its minus sign.
  const std::pair<float, std::string> lengths[] = {
      {36, "36pt"}, {100, "100pt"}, {10.5f, "10.5pt"}, {0.75f, "0.75pt"}, {468.0f / 7, "66.86pt"},
      {0, "0pt"},   {-2.5f, "-2.5pt"}, {0.125f, "0.12pt"}, {0.375f, "0.38pt"}, {-0.001f, "0pt"},
  };
  for (const auto& [value, text] : lengths) EXPECT_EQ(odt::format_pt(value), text) << value;

  // Both kinds of quote are escaped too, so the same helper serves text and attribute values.
  EXPECT_EQ(odt::escape_xml("a<b & \"c\" 'd'>"), "a&lt;b &amp; &quot;c&quot; &apos;d&apos;&gt;");
  // Tab and newline survive, but the carriage return, the other control characters and U+0085 are
  // dropped, while an ordinary non-ASCII letter passes unchanged.
  EXPECT_EQ(odt::escape_xml("x\r\ty\nz\x01\x7f\u0085\u00e9"), "x\ty\nz\u00e9");
}

TEST(OdtWrite, NewDocumentPackage) {
  const Bytes package = *odt::write_odt(doc::Document::create());
  // "mimetype" first, stored, without an extra field: the name and type at fixed offsets.
  const std::string head(package.begin(), package.begin() + 77);
  // The 77 bytes are a 30-byte local file header, the 8-byte name and the 39-byte media type. The
  // header opens with this signature.
  EXPECT_EQ(head.substr(0, 4), "PK\x03\x04");
  EXPECT_EQ(package[8], 0);  // stored
  EXPECT_EQ(package[10], 0x00);
  // The date packs the day in the low five bits and the month above them, with years counted from
  // 1980: month 1 shifted by five plus day 1 is 0x21.
  EXPECT_EQ(package[12], 0x21);  // DOS date 1980-01-01
  // Offset 28 holds the extra field's length. The name starts at 30, so its data starts at 38 only
  // while this length is zero.
  EXPECT_EQ(package[28], 0);    // no extra field
  EXPECT_EQ(head.substr(30, 8), "mimetype");
  EXPECT_EQ(head.substr(38, 39), "application/vnd.oasis.opendocument.text");

  auto archive = container::zip::Archive::open(package);
  // The loop below dereferences the archive, so the test has to stop here if it did not open.
  ASSERT_TRUE(archive);
  // Finding these names does not show that nothing else was packed, hence the count afterwards.
  // The end record is 22 bytes with the total at offset 10, which is size - 22 + 10 = size - 12;
  // this holds only while no archive comment follows the record.
  for (const char* name : {"mimetype", "META-INF/manifest.xml", "content.xml", "styles.xml", "meta.xml"})
    EXPECT_TRUE(archive->read(name, 1u << 20)) << name;
  // Exactly five entries: the central directory's count.
  EXPECT_EQ(package[package.size() - 12], 5);

  // The manifest lists the package root and the three XML parts. The mimetype entry and the
  // manifest itself are in the package but are not listed, and the root's media type repeats the
  // text of mimetype.
  EXPECT_EQ(entry(package, "META-INF/manifest.xml"),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" manifest:version=\"1.3\">\n"
            "<manifest:file-entry manifest:full-path=\"/\" manifest:version=\"1.3\" manifest:media-type=\"application/vnd.oasis.opendocument.text\"/>\n"
            "<manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/>\n"
            "<manifest:file-entry manifest:full-path=\"styles.xml\" manifest:media-type=\"text/xml\"/>\n"
            "<manifest:file-entry manifest:full-path=\"meta.xml\" manifest:media-type=\"text/xml\"/>\n"
            "</manifest:manifest>\n");
  // Binary mode keeps line ends as stored, since the comparison is byte for byte. If the file
  // cannot be opened, the expected text stays empty and the comparison fails.
  std::ifstream golden(std::string(HALCYON_TEST_DATA) + "/odt/new_document_styles.xml", std::ios::binary);
  std::stringstream styles;
  styles << golden.rdbuf();
  EXPECT_EQ(entry(package, "styles.xml"), styles.str());
  const std::string content = entry(package, "content.xml");
  // A new document still has one empty paragraph, and as that uses Standard directly, the
  // automatic styles stay empty.
  EXPECT_NE(content.find("<office:automatic-styles></office:automatic-styles><office:body><office:text>\n"
                         "<text:p text:style-name=\"Standard\"></text:p>\n</office:text>"),
            std::string::npos)
      << content;
  // Two runs must give identical bytes, so nothing from the clock or a random source may enter the
  // package; the fixed entry date above is part of this.
  EXPECT_EQ(odt::write_odt(doc::Document::create()), package);
}

TEST(OdtWrite, StylesXmlFollowsTheDocument) {
  doc::Document d = doc::Document::create();
  // Only the two page sizes are changed. The landscape orientation expected below has to follow
  // from 842 being wider than 595.
  d.lastSection.pageW = 842;
  d.lastSection.pageH = 595;
  // The blanks and the ampersand test two layers: the family name is put in single quotes inside
  // the attribute, and the ampersand is escaped for XML.
  d.styles.defaultChr.font = "Tom & Co";
  const std::string styles = entry(*odt::write_odt(d), "styles.xml");
  EXPECT_NE(styles.find(R"(fo:font-family="'Tom &amp; Co'")"), std::string::npos);
  EXPECT_NE(styles.find(R"(fo:page-width="842pt" fo:page-height="595pt")"), std::string::npos);
  EXPECT_NE(styles.find(R"(style:print-orientation="landscape")"), std::string::npos);
  // Without a default font the writer falls back to Aptos instead of leaving the attribute out.
  d.styles.defaultChr.font.reset();
  EXPECT_NE(entry(*odt::write_odt(d), "styles.xml").find(R"(fo:font-family="'Aptos'")"), std::string::npos);
  // The default style is the document's: its sizes and its paragraphs' spacing.
  d.styles.defaultChr.size = 11;
  // The complex-script size is kept apart from the main one: 11 goes to the western and Asian
  // attributes, 14 to the complex one alone.
  d.styles.defaultChr.sizeCs = 14;
  // A zero must be written out as 0pt, not treated as unset.
  d.styles.defaultPara.spaceAfter = 0;
  d.styles.defaultPara.lineSpacing = doc::LineSpacing::multiple(1);
  EXPECT_NE(entry(*odt::write_odt(d), "styles.xml")
                .find(R"(<style:paragraph-properties fo:margin-top="0pt" fo:margin-bottom="0pt" fo:line-height="100%"/>)"
                      R"(<style:text-properties fo:font-family="'Aptos'" fo:font-size="11pt" style:font-size-asian="11pt" )"
                      R"(style:font-size-complex="14pt"/>)"),
            std::string::npos);
}

TEST(OdtWrite, Meta) {
  ModelDoc model;
  const std::string empty = odt::meta_xml(model);
  // Properties that are empty leave no element behind, so just the generator remains.
  EXPECT_NE(empty.find("<office:meta><meta:generator>Scrivano</meta:generator></office:meta>"), std::string::npos);
  model.title = "A <b>";
  model.author = "Ann";
  // Keywords split at semicolons and commas alike, are trimmed, and empty pieces vanish: the
  // double comma and the final semicolon add nothing, which leaves three.
  model.keywords = " one ;two,, three ;";
  model.created = "2024-05-01T10:00:00Z";
  const std::string meta = odt::meta_xml(model);
  // The one author fills both the initial creator and the creator, and the creation date loses its
  // final Z.
  EXPECT_NE(meta.find("<dc:title>A &lt;b&gt;</dc:title><meta:initial-creator>Ann</meta:initial-creator><dc:creator>Ann</dc:creator>"
                      "<meta:keyword>one</meta:keyword><meta:keyword>two</meta:keyword><meta:keyword>three</meta:keyword>"
                      "<meta:creation-date>2024-05-01T10:00:00</meta:creation-date>"),
            std::string::npos)
      << meta;
  // Both letters are stripped here. The element is still written with nothing in it, unlike the
  // case of an empty created, where it is absent.
  model.created = "ZZ";
  EXPECT_NE(odt::meta_xml(model).find("<meta:creation-date></meta:creation-date>"), std::string::npos);
}

TEST(OdtWrite, ParagraphStylesAreShared) {
  ModelParagraph heading = fixtures::para("H", ModelParaKind::heading);
  heading.heading_level = 2;
  heading.align = doc::Align::Center;
  ModelParagraph body = fixtures::para("B");
  body.align = doc::Align::Center;
  ModelParagraph six = fixtures::para("six", ModelParaKind::heading);
  // Level 9 is above the six heading levels written, so both the style name and the outline level
  // are brought down to 6.
  six.heading_level = 9;
  ModelParagraph rule = fixtures::para("", ModelParaKind::rule);
  const Written w = write({heading, heading, body, fixtures::para("plain"), six, rule});
  // Six blocks need three styles: one for the two equal headings, one for "B" and one for the
  // rule. "B" has the same centring as the headings but another parent, so parent and properties
  // together decide whether a style is shared.
  ASSERT_EQ(w.writer.paragraph_styles.size(), 3u);
  EXPECT_EQ(w.writer.paragraph_styles[0].parent, "Heading_20_2");
  EXPECT_EQ(w.writer.paragraph_styles[0].properties, R"( fo:text-align="center")");
  EXPECT_EQ(w.writer.paragraph_styles[1].parent, "Standard");
  // "plain" and "six" carry no formatting of their own, so they name their styles directly and use
  // up no P number; the rule after them is P3.
  EXPECT_EQ(w.body,
            "<text:h text:style-name=\"P1\" text:outline-level=\"2\">H</text:h>\n"
            "<text:h text:style-name=\"P1\" text:outline-level=\"2\">H</text:h>\n"
            "<text:p text:style-name=\"P2\">B</text:p>\n"
            "<text:p text:style-name=\"Standard\">plain</text:p>\n"
            "<text:h text:style-name=\"Heading_20_6\" text:outline-level=\"6\">six</text:h>\n"
            "<text:p text:style-name=\"P3\"></text:p>\n");
}

TEST(OdtWrite, ListRuns) {
  using K = ModelListKind;
  // Every item has the same text, so that the outputs differ only in kind and nesting.
  const auto list = [](std::vector<std::pair<K, int>> items) {
    std::vector<ModelBlock> blocks;
    for (auto [kind, level] : items) blocks.emplace_back(fixtures::item("x", kind, static_cast<std::uint8_t>(level)));
    return blocks;
  };
  Written w = write(list({{K::bullet, 0}, {K::bullet, 1}, {K::bullet, 1}, {K::bullet, 0}}));
  // A deeper list sits inside the item before it, which stays open until the level falls back. The
  // inner text:list names no style, because the outer list's style describes its levels as well.
  EXPECT_EQ(w.body,
            "<text:list text:style-name=\"L1\"><text:list-item><text:p text:style-name=\"Standard\">x</text:p>"
            "<text:list><text:list-item><text:p text:style-name=\"Standard\">x</text:p></text:list-item>"
            "<text:list-item><text:p text:style-name=\"Standard\">x</text:p></text:list-item></text:list>"
            "</text:list-item><text:list-item><text:p text:style-name=\"Standard\">x</text:p></text:list-item></text:list>\n");
  // A change of kind at the same level cannot stay in one list style, so a second list begins.
  w = write(list({{K::bullet, 0}, {K::ordered, 0}}));
  EXPECT_EQ(w.writer.list_styles.size(), 2u);
  // Starting at level 1 and then returning to level 0 is still one list. Its style learns each
  // level's kind when an item of that level arrives, whatever the order.
  w = write(list({{K::ordered, 1}, {K::bullet, 0}}));
  ASSERT_EQ(w.writer.list_styles.size(), 1u);
  EXPECT_EQ(w.writer.list_styles[0].kinds[0], K::bullet);
  EXPECT_EQ(w.writer.list_styles[0].kinds[1], K::ordered);
  // To reach level 1 at once, the writer opens an outer item with no paragraph of its own and
  // nests the list in it.
  EXPECT_TRUE(w.body.starts_with("<text:list text:style-name=\"L1\"><text:list-item><text:list><text:list-item>")) << w.body;
}

// Items of a list the model names go on in the list they began, over the paragraphs between:
// a later run continues the first run's text:list with the same list style, and an item
// states its number only where the count would give another.
TEST(OdtWrite, NamedListsContinue) {
  const auto numbered = [](std::string text, std::uint8_t level, std::uint32_t number, std::uint32_t id) {
    ModelParagraph p = fixtures::item(std::move(text), ModelListKind::ordered, level);
    p.list_number = number;
    p.list_id = id;
    return ModelBlock(std::move(p));
  };
  // The blocks form four runs: "a" and "b", then "b.1" after the paragraph, then "other" under its
  // own id, then "c" back in list 5. "b.1" is the first item at its level and "other" the first of
  // its list, so their number 1 is what the count gives anyway.
  const Written w = write({numbered("a", 0, 1, 5), numbered("b", 0, 2, 5), fixtures::para("between"),
                           numbered("b.1", 1, 1, 5), numbered("other", 0, 1, 6), numbered("c", 0, 7, 5)});
  ASSERT_EQ(w.writer.list_styles.size(), 2u);
  EXPECT_EQ(w.writer.list_styles[0].kinds[1], ModelListKind::ordered);  // the later run's level
  // The blank at the end of the search text matters: it skips text:list-item and also the nested
  // text:list tags, which have no attributes.
  const std::vector<std::string> opened = [&] {
    std::vector<std::string> out;
    for (std::size_t at = w.body.find("<text:list "); at != std::string::npos; at = w.body.find("<text:list ", at + 1))
      out.push_back(w.body.substr(at, w.body.find('>', at) - at + 1));
    return out;
  }();
  // Both later runs of list 5 point to list1, the id of its first run, and not to the run before
  // them. The ids count lists, not runs, so "other" gets list2.
  EXPECT_EQ(opened, (std::vector<std::string>{R"(<text:list text:style-name="L1" xml:id="list1">)",
                                              R"(<text:list text:style-name="L1" text:continue-list="list1">)",
                                              R"(<text:list text:style-name="L2" xml:id="list2">)",
                                              R"(<text:list text:style-name="L1" text:continue-list="list1">)"}));
  // Only "c" breaks the count (3 would come next).
  EXPECT_EQ(w.body.find("text:start-value"), w.body.find(R"(text:start-value="7")"));
  EXPECT_NE(w.body.find(R"(<text:list-item text:start-value="7"><text:p text:style-name="Standard">c</text:p>)"),
            std::string::npos)
      << w.body;
}

TEST(OdtWrite, InlineContent) {
  struct Case {
    Inlines inlines;
    std::string body;
  };
  SpanStyle bold = fixtures::styled(true);
  SpanStyle code;
  code.code = true;
  // The font is set to show that code overrides it: the style checked below has Courier New and no
  // Arial.
  code.font = "Arial";
  SpanStyle link = bold;
  link.link = "http://x/?a&b";
  SpanStyle quote;
  quote.font = "O'Brien Sans";
  // Readers collapse plain blanks, so a run keeps its first blank and puts the rest in text:s:
  // three blanks between letters become one and a count of 2. At the start of a paragraph or after
  // a line break even the first would be lost, so the whole run is counted. The state carries over
  // from one inline to the next, as "a " followed by "  b" shows.
  const std::vector<Case> cases{
      {{fixtures::text("   a")}, R"(<text:s text:c="3"/>a)"},
      {{fixtures::text("a   b c")}, R"(a <text:s text:c="2"/>b c)"},
      {{fixtures::text("a "), fixtures::text("  b", bold)}, R"(a <text:span text:style-name="T1"><text:s text:c="2"/>b</text:span>)"},
      {{fixtures::text("a\n b\r\nc\td\f")}, R"(a<text:line-break/><text:s text:c="1"/>b<text:line-break/>c<text:tab/>d)"},
      {{fixtures::text("x", code)}, R"(<text:span text:style-name="T1">x</text:span>)"},
      {{fixtures::text("x", link)}, R"(<text:a xlink:type="simple" xlink:href="http://x/?a&amp;b"><text:span text:style-name="T1">x</text:span></text:a>)"},
      {{ModelInline::Anchor{"m&1"}}, R"(<text:bookmark text:name="m&amp;1"/>)"},
  };
  for (const Case& c : cases) {
    // A writer for each case lets every expected text start at T1.
    odt::OdtWriter writer;
    std::string out;
    odt::write_inlines(writer, c.inlines, out);
    EXPECT_EQ(out, c.body);
  }
  odt::OdtWriter writer;
  std::string out;
  odt::write_inlines(writer, {fixtures::text("x", code), fixtures::text("y", quote)}, out);
  EXPECT_EQ(writer.text_styles[0].properties,
            R"( fo:font-family="'Courier New'" style:font-family-generic="modern" style:font-pitch="fixed")");
  // The family name stands in single quotes, so the apostrophe of O'Brien is removed.
  EXPECT_EQ(writer.text_styles[1].properties, R"( fo:font-family="'OBrien Sans'")");

  // Equal properties share one style across items and paragraphs.
  SpanStyle bold_italic = fixtures::styled(true, true);
  ModelParagraph first{};
  // "b" has no formatting and gets neither span nor style, and "a" and "c" share T1. The second
  // paragraph's bold italic then takes T2, as the numbering runs on across paragraphs.
  first.inlines = {fixtures::text("a", bold), fixtures::text("b"), fixtures::text("c", bold)};
  ModelParagraph second{};
  second.inlines = {fixtures::text("d", bold_italic)};
  const Written w = write({first, second});
  ASSERT_EQ(w.writer.text_styles.size(), 2u);
  EXPECT_EQ(w.writer.text_styles[1].name, "T2");
}

TEST(OdtWrite, Pictures) {
  const auto picture = [](std::string format) {
    ModelImage image;
    image.format = std::move(format);
    // These bytes are no real picture. The writer goes by the format field for the path and media
    // type.
    image.data = std::make_shared<const std::vector<std::uint8_t>>(std::vector<std::uint8_t>{1, 2, 3});
    image.width = 144;
    image.height = 72;
    image.alt = "a \"b\"";
    return image;
  };
  odt::OdtWriter writer;
  std::string out;
  const ModelImage jpeg = picture("jpeg");
  // The same picture is passed twice on purpose: it is stored twice, as image1 and image3, without
  // merging.
  odt::write_inlines(writer, {jpeg, picture("tiff"), jpeg}, out);
  ASSERT_EQ(writer.pictures.size(), 3u);
  EXPECT_EQ(writer.pictures[0].path, "Pictures/image1.jpg");
  EXPECT_EQ(writer.pictures[0].media_type, "image/jpeg");
  // Comparing shared pointers compares addresses, so an equal copy of the bytes would fail here.
  EXPECT_EQ(writer.pictures[0].bytes, jpeg.data);  // shared, not copied
  EXPECT_EQ(writer.pictures[1].path, "Pictures/image2.tiff");
  // A format without a known media type keeps its own name as the extension and is declared as
  // plain bytes.
  EXPECT_EQ(writer.pictures[1].media_type, "application/octet-stream");
  EXPECT_TRUE(out.starts_with(
      R"(<draw:frame draw:name="Image1" text:anchor-type="as-char" svg:width="144pt" svg:height="72pt" draw:z-index="0">)"
      R"(<draw:image xlink:href="Pictures/image1.jpg" xlink:type="simple" xlink:show="embed" xlink:actuate="onLoad"/>)"
      R"(<svg:desc>a &quot;b&quot;</svg:desc></draw:frame>)"));
  EXPECT_EQ(odt::manifest_xml(writer).find(R"(manifest:full-path="Pictures/image3.jpg" manifest:media-type="image/jpeg")") !=
                std::string::npos,
            true);
}

TEST(OdtWrite, Tables) {
  const auto cell = [](std::string text, std::optional<Rgb> shading = std::nullopt) {
    ModelCell c;
    // An empty text gives a cell with no blocks at all, which is not the same as a cell holding an
    // empty paragraph.
    if (!text.empty()) c.blocks.emplace_back(fixtures::para(std::move(text)));
    c.shading = shading;
    return c;
  };
  ModelTable first;
  ModelCell wide = cell("w");
  wide.colspan = 2;
  wide.header = true;
  ModelCell covered;
  // A continuation cell stands for space taken by a merged cell above it. With its span of 2 it is
  // written as one covered cell repeated twice.
  covered.continuation = true;
  covered.colspan = 2;
  // The last row has one cell for two columns, so the writer must fill it up with an empty cell.
  first.rows = {{wide}, {covered}, {cell("a", Rgb{255, 0, 0})}};
  // One width of zero makes the whole set unusable: the columns then share 468 equally, 234 each,
  // and the table is marked as filling the text width.
  first.widths = {100, 0};
  first.repeated_rows = 1;
  // A first row the table's look sets apart is no header row of the package: it does not
  // repeat on every page.
  ModelTable second;
  second.rows = {{cell(""), cell("b", Rgb{255, 0, 0})}, {cell("c"), cell("d")}};
  for (ModelCell& c : second.rows[0]) c.header = true;
  second.widths = {100, 200};
  const Written w = write({first, second});
  ASSERT_EQ(w.writer.tables.size(), 2u);
  EXPECT_EQ(w.writer.tables[0].widths, (std::vector<float>{234, 234}));
  EXPECT_TRUE(w.writer.tables[0].fills_text);
  EXPECT_EQ(w.writer.tables[1].widths, (std::vector<float>{100, 200}));
  EXPECT_FALSE(w.writer.tables[1].fills_text);
  // Cell styles are shared by shading across both tables: unshaded cells came first and are Cell1,
  // red ones Cell2.
  EXPECT_EQ(w.writer.cell_styles, (std::vector<std::optional<Rgb>>{std::nullopt, Rgb{255, 0, 0}}));
  // The two kinds of empty cell differ: the one added to fill the short row has a bare text:p and
  // no cell style, while the model's own empty cell has a cell style and a Standard paragraph.
  EXPECT_EQ(w.body,
            R"(<table:table table:name="Table1" table:style-name="Table1"><table:table-column table:style-name="Table1.C1"/>)"
            R"(<table:table-column table:style-name="Table1.C2"/><table:table-header-rows><table:table-row>)"
            R"(<table:table-cell table:style-name="Cell1" office:value-type="string" table:number-columns-spanned="2">)"
            "<text:p text:style-name=\"Standard\">w</text:p>\n</table:table-cell><table:covered-table-cell/></table:table-row>"
            R"(</table:table-header-rows><table:table-row><table:covered-table-cell table:number-columns-repeated="2"/></table:table-row>)"
            R"(<table:table-row><table:table-cell table:style-name="Cell2" office:value-type="string">)"
            "<text:p text:style-name=\"Standard\">a</text:p>\n</table:table-cell>"
            R"(<table:table-cell office:value-type="string"><text:p/></table:table-cell></table:table-row></table:table>)"
            "\n"
            R"(<table:table table:name="Table2" table:style-name="Table2"><table:table-column table:style-name="Table2.C1"/>)"
            R"(<table:table-column table:style-name="Table2.C2"/><table:table-row>)"
            R"(<table:table-cell table:style-name="Cell1" office:value-type="string"><text:p text:style-name="Standard"/></table:table-cell>)"
            R"(<table:table-cell table:style-name="Cell2" office:value-type="string">)"
            "<text:p text:style-name=\"Standard\">b</text:p>\n</table:table-cell></table:table-row>"
            R"(<table:table-row><table:table-cell table:style-name="Cell1" office:value-type="string">)"
            "<text:p text:style-name=\"Standard\">c</text:p>\n</table:table-cell>"
            R"(<table:table-cell table:style-name="Cell1" office:value-type="string">)"
            "<text:p text:style-name=\"Standard\">d</text:p>\n</table:table-cell></table:table-row></table:table>\n");
}

}  // namespace
