// Reading OpenDocument text: the package errors, metadata, style resolution, the content
// pass and tables, on packages built in memory.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>

#include "base/read_budget.h"
#include "formats/dispatch.h"
#include "formats/odt.h"
#include "odt_package.h"
#include "reader_fixtures.h"

namespace {

using namespace formats::model;
using namespace odt_fixtures;
namespace odt = formats::odt;

// Builds the package and reads it in one step. A failed read is recorded as a test failure and
// gives an empty model, so the calling test runs on; a test that indexes blocks by number asserts
// their count first where the count is part of what it checks.
ModelDoc read(std::string_view body, std::string_view automatic_styles = "", Entries more = {}) {
  auto model = odt::read_model(text_package(body, automatic_styles, std::move(more)));
  EXPECT_TRUE(model) << (model ? "" : model.error().text);
  return model ? *model : ModelDoc{};
}

// A table gives the empty string just as an empty paragraph does, so a comparison with "" alone
// does not tell the two apart.
std::string text_of(const ModelBlock& block) { return block.para() ? inline_plain_text(block.para()->inlines) : ""; }

// Gives the start of a PNG: the signature and the header chunk with its 13 bytes of data, no image
// data after it. That is enough where the reader takes the format and the size from the header,
// and keeps the packages tiny.
Bytes png(std::uint32_t w, std::uint32_t h) {
  Bytes b{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  // PNG numbers are big-endian, so the shift starts at the top byte: a width of 200 becomes 00 00
  // 00 C8.
  for (std::uint32_t v : {w, h})
    for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<std::uint8_t>(v >> s));
  b.insert(b.end(), {8, 6, 0, 0, 0, 0, 0, 0, 0});
  return b;
}

// The package with the size recorded for content.xml in its central directory replaced.
Bytes with_recorded_content_size(Bytes zip, std::uint32_t size) {
  static constexpr std::string_view kName = "content.xml";
  // A central directory record has 46 fixed bytes and then its name, so the bound keeps both the
  // signature test and the name comparison inside the buffer. A buffer too short for one record
  // skips the loop and comes back unchanged.
  for (std::size_t at = 0; at + 46 + kName.size() <= zip.size(); ++at) {
    // Bytes 1 and 2 after "PK" mark a central directory record. Local headers have 3 and 4 there
    // and are passed over, so the size written beside the data itself stays true.
    if (zip[at] != 'P' || zip[at + 1] != 'K' || zip[at + 2] != 1 || zip[at + 3] != 2) continue;
    if (std::string_view(reinterpret_cast<const char*>(zip.data() + at + 46), kName.size()) != kName) continue;
    // The uncompressed size stands at offset 24, low byte first: 268435457 is 0x10000001 and is
    // written as 01 00 00 10.
    for (int i = 0; i < 4; ++i) zip[at + 24 + i] = static_cast<std::uint8_t>(size >> (8 * i));
  }
  return zip;
}

// Goes through formats::read_format instead of the reader itself, so the "ODT: " in front of each
// message is checked as well. Each case breaks one thing in the package and must be refused for
// that reason.
TEST(OdtPackage, ErrorsComeFromThePackage) {
  const std::string content = content_xml("<text:p>x</text:p>");
  // error is the start of the expected message, not all of it. One that ends with an open
  // parenthesis leaves the reason inside open, and the loop then asks just for the closing one.
  struct Case {
    std::string name;
    Bytes bytes;
    std::string error;
  };
  // The binary mimetype has a zero byte inside, so its string is built with the length 8. The
  // oversized entry is tiny in truth; just its recorded size is raised to one byte past
  // kMaxEntryBytes, so the refusal must come from the declared size. In the encrypted case
  // content.xml is noise, which would otherwise be read leniently as an empty paragraph, so the
  // manifest has to settle the matter.
  const std::vector<Case> cases{
      {"not a zip", bytes_of("hello, not an archive"), "ODT: not a valid package ("},
      {"empty", {}, "ODT: not a valid package ("},
      {"spreadsheet",
       package({{"mimetype", bytes_of("application/vnd.oasis.opendocument.spreadsheet")},
                {"content.xml", bytes_of(content)}}),
       "ODT: not a text document (application/vnd.oasis.opendocument.spreadsheet)"},
      {"binary mimetype",
       package({{"mimetype", bytes_of(std::string("PK\x03\x04\x00\x01\xff\xfe", 8))}, {"content.xml", bytes_of(content)}}),
       "ODT: not a text document (its mimetype entry names no media type)"},
      {"no content",
       package({{"mimetype", bytes_of("application/vnd.oasis.opendocument.text")},
                {"styles.xml", bytes_of("<office:document-styles/>")},
                {"meta.xml", bytes_of("<office:document-meta/>")}}),
       "ODT: content.xml is missing"},
      {"content over the entry limit",
       with_recorded_content_size(text_package("<text:p>x</text:p>"), static_cast<std::uint32_t>(odt::kMaxEntryBytes + 1)),
       "ODT: limit exceeded: part content.xml declares 268435457 bytes"},
      {"encrypted",
       package({{"mimetype", bytes_of("application/vnd.oasis.opendocument.text")},
                {"META-INF/manifest.xml",
                 bytes_of(R"(<manifest:manifest><manifest:file-entry manifest:full-path="/" manifest:media-type="x"/>)"
                          R"(<manifest:file-entry manifest:full-path="content.xml" manifest:media-type="text/xml">)"
                          R"(<manifest:encryption-data manifest:checksum-type="SHA1/1K"/></manifest:file-entry>)"
                          R"(</manifest:manifest>)")},
                {"content.xml", bytes_of("\x93\x11\xfe garbage")}}),
       "ODT: encrypted or password-protected documents are not supported"},
  };
  for (const Case& c : cases) {
    const auto result = formats::read_format(formats::Format::odt, c.bytes);
    // Must hold before error() is used below, and names the case that was accepted although it
    // should fail.
    ASSERT_FALSE(result) << c.name;
    EXPECT_TRUE(result.error().text.starts_with(c.error)) << c.name << ": " << result.error().text;
    if (c.error.ends_with('(')) { EXPECT_TRUE(result.error().text.ends_with(')')) << result.error().text; }
  }
}

// The mimetype decides only when the entry is there. Line breaks around the media type do not
// count, and the template and master variants pass along with the plain text type, each giving the
// same single paragraph.
TEST(OdtPackage, AcceptsTextVariantsAndPackagesWithoutMimetype) {
  const Bytes content = bytes_of(content_xml("<text:p>hello</text:p>"));
  for (const Entries& entries : {
           Entries{{"mimetype", bytes_of("\n\napplication/vnd.oasis.opendocument.text-template\n\n")}, {"content.xml", content}},
           Entries{{"mimetype", bytes_of("application/vnd.oasis.opendocument.text-master")}, {"content.xml", content}},
           Entries{{"content.xml", content}},
           // A manifest without encryption data changes nothing.
           Entries{{"META-INF/manifest.xml", bytes_of(R"(<manifest:manifest><manifest:file-entry manifest:full-path="content.xml"/></manifest:manifest>)")},
                   {"content.xml", content}},
       }) {
    const auto model = odt::read_model(package(entries));
    // The message is streamed only when the assertion fails, so error() is not called on a result
    // that holds a model.
    ASSERT_TRUE(model) << model.error().text;
    ASSERT_EQ(model->blocks.size(), 1u);
    EXPECT_EQ(text_of(model->blocks[0]), "hello");
  }
}

// Reading is lenient: broken XML gives a model of what could be read, not an error. For the entity
// case, content_xml's own XML declaration is 38 characters long, and substr(38) takes it off so
// that the document type can stand between a new declaration and the root element.
TEST(OdtPackage, BrokenOrHostileXmlReadsWhatCameBefore) {
  // An external entity is never fetched or expanded.
  const std::string with_entity =
      R"(<?xml version="1.0"?><!DOCTYPE office:document-content [<!ENTITY secret SYSTEM "file:///etc/passwd">]>)" +
      content_xml("<text:p>before &secret; after</text:p>").substr(38);
  auto model = odt::read_model(package({{"content.xml", bytes_of(with_entity)}}));
  ASSERT_TRUE(model);
  // The reference gives no text at all, and the spaces on its two sides then meet and collapse
  // into one.
  EXPECT_EQ(text_of(model->blocks[0]), "before after");

  // Long runs of markup that gives no item, and of references, are read without recursion.
  std::string many;
  // At 300,000 comments in one paragraph, a reader that called itself once for each skipped item
  // would run out of stack. The loop after it mixes skipped instructions with references that do
  // give text, so 1000 ampersands must come back in one piece.
  for (int i = 0; i < 300'000; ++i) many += "<!---->";
  for (int i = 0; i < 1000; ++i) many += "<?pi?>&amp;";
  model = odt::read_model(package({{"content.xml", bytes_of(content_xml("<text:p>" + many + "end</text:p>"))}}));
  ASSERT_TRUE(model);
  EXPECT_EQ(text_of(model->blocks[0]), std::string(1000, '&') + "end");

  // Not XML at all: one empty paragraph.
  model = odt::read_model(package({{"content.xml", bytes_of("\x01\x02 not xml <<<")}}));
  ASSERT_TRUE(model);
  ASSERT_EQ(model->blocks.size(), 1u);
  EXPECT_EQ(text_of(model->blocks[0]), "");

  // Cut inside a table cell: the text so far, the open cell's content before the table.
  const std::string whole = content_xml(
      "<text:p>first</text:p><table:table><table:table-row><table:table-cell><text:p>a</text:p></table:table-cell>"
      "</table:table-row><table:table-row><table:table-cell><text:p>b</text:p><text:p>cut here");
  // Keeps "cut" and drops " here" together with each closing tag after it, so the paragraph, the
  // cell, the row, the table and the body are all still open when the input ends.
  const std::string truncated = whole.substr(0, whole.find("cut here") + 3);
  model = odt::read_model(package({{"content.xml", bytes_of(truncated)}}));
  ASSERT_TRUE(model);
  // Four blocks: "first", the two paragraphs of the cell left open, then the table. The table has
  // one row, the finished one with "a"; the row that was cut gives its text to the paragraphs and
  // not to the table.
  ASSERT_EQ(model->blocks.size(), 4u);
  EXPECT_EQ(text_of(model->blocks[0]), "first");
  EXPECT_EQ(text_of(model->blocks[1]), "b");
  EXPECT_EQ(text_of(model->blocks[2]), "cut");
  ASSERT_TRUE(model->blocks[3].table());
  EXPECT_EQ(model->blocks[3].table()->rows.size(), 1u);
}

// Names run from a0 to a199, so the 128 that are kept end at a127. The rest are dropped quietly:
// the list is still usable and asking for a128 gives nullopt, as for a name that was not written.
TEST(OdtPackage, OnlyTheFirst128AttributesAreSeen) {
  std::string attributes;
  for (int i = 0; i < 200; ++i) attributes += " a" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
  const odt::Attributes list(attributes);
  ASSERT_EQ(list.size(), 128u);
  EXPECT_EQ(list.get("a127"), std::optional<std::string_view>("127"));
  EXPECT_EQ(list.get("a128"), std::nullopt);
  // References resolve; a value that cannot be resolved stands raw; malformed ones are
  // skipped; invalid UTF-8 is replaced; the first of two equal names counts.
  const std::string raw = std::string(R"(x="R&amp;D &#x41;" bad y="&nope;" z='ok' z="later" w="a)") + "\xff&amp;\"";
  odt::Attributes other(raw);
  // Five entries: x, y, both z and w. "bad" has no value and is left out, while the second z is
  // counted even though get() finds the first.
  ASSERT_EQ(other.size(), 5u);
  EXPECT_EQ(other.get("x"), std::optional<std::string_view>("R&D A"));
  EXPECT_EQ(other.get("y"), std::optional<std::string_view>("&nope;"));
  EXPECT_EQ(other.get("z"), std::optional<std::string_view>("ok"));
  // The lone byte 0xFF is not UTF-8 and becomes U+FFFD, the bytes EF BF BD; the reference after it
  // still resolves, so the repair does not stop the decoding.
  EXPECT_EQ(other.get("w"), std::optional<std::string_view>("a\xEF\xBF\xBD&"));
  EXPECT_EQ(other.get("bad"), std::nullopt);
  // Another tag's text starts over.
  other.reset(R"(y="again")");
  // reset() must drop the old entries and not add to them: x is gone, and y has the new value
  // instead of its earlier raw one.
  EXPECT_EQ(other.get("x"), std::nullopt);
  EXPECT_EQ(other.get("y"), std::optional<std::string_view>("again"));
}

TEST(OdtPackage, ElementsByNameWithTheirPrefixWhereItMatters) {
  // For a paragraph the part after the colon decides, so "p", "text:p" and "loext:p" are the same
  // element. For tables and office:text the prefix counts: "loext:table" and "text:text" are
  // other. Names match as a whole, so "text:pp" is no p and "style:styles" no style, and a name
  // with two colons or nothing after its colon is other too.
  const std::pair<std::string_view, odt::Element> cases[] = {
      {"text:p", odt::Element::p},
      {"p", odt::Element::p},
      {"loext:p", odt::Element::p},
      {"text:list-level-style-number", odt::Element::list_level_style_number},
      {"office:annotation", odt::Element::dropped},
      {"text:table-of-content-source", odt::Element::dropped},
      {"office:text", odt::Element::office_text},
      {"text:text", odt::Element::other},
      {"text", odt::Element::other},
      {"table:table", odt::Element::table},
      {"x:table:table", odt::Element::other},
      {"loext:table", odt::Element::other},
      {"style:style", odt::Element::style},
      {"style:styles", odt::Element::other},
      {"text:pp", odt::Element::other},
      {"text:", odt::Element::other},
      {"", odt::Element::other},
  };
  for (const auto& [name, element] : cases) EXPECT_EQ(odt::element_of(name), element) << name;
}

TEST(OdtMeta, TextsKeywordsAndDates) {
  // Wraps the given elements as a meta.xml entry, ready to be passed to read() as a further entry
  // of the package.
  const auto meta = [](std::string_view inner) {
    return Entries{{"meta.xml", bytes_of(std::string("<office:document-meta><office:meta>") + std::string(inner) +
                                         "</office:meta></office:document-meta>")}};
  };
  // Both creators are given so that the choice shows: the initial creator is the author, not the
  // last one to save. The empty keyword element adds neither a word nor a separator to the joined
  // list.
  ModelDoc model = read("<text:p>x</text:p>", "",
                        meta("<dc:title>Tom &amp; Jerry</dc:title><meta:initial-creator>Ann</meta:initial-creator>"
                             "<dc:creator>Bob</dc:creator><meta:keyword>alpha</meta:keyword><meta:keyword>beta</meta:keyword>"
                             "<meta:keyword>R&amp;D</meta:keyword><meta:keyword/><dc:subject>S</dc:subject>"
                             "<dc:description>D</dc:description>"));
  EXPECT_EQ(model.title, "Tom & Jerry");
  EXPECT_EQ(model.author, "Ann");
  EXPECT_EQ(model.keywords, "alpha, beta, R&D");
  EXPECT_EQ(model.subject, "S");
  EXPECT_EQ(model.description, "D");

  // Pairs of the date as written and as read. A fraction of a second is cut off, a time without a
  // zone is given a Z, a zone that is written stays as it is, and an empty date stays empty.
  const std::pair<std::string, std::string> dates[] = {
      {"2024-05-01T10:20:30.25", "2024-05-01T10:20:30Z"},
      {"2024-05-01T10:20:30", "2024-05-01T10:20:30Z"},
      {"2024-05-01T10:20:30Z", "2024-05-01T10:20:30Z"},
      {"2024-05-01T10:20:30+02:00", "2024-05-01T10:20:30+02:00"},
      {"2024-05-01T10:20:30-05:00", "2024-05-01T10:20:30-05:00"},
      {"", ""},
  };
  // Only the date differs from pass to pass, and the whole package is built and read again each
  // time, so the check covers the way from meta.xml to model.created.
  for (const auto& [written, read_back] : dates) {
    model = read("<text:p>x</text:p>", "", meta("<meta:creation-date>" + written + "</meta:creation-date>"));
    EXPECT_EQ(model.created, read_back) << written;
  }
}

// ---- Styles ----

odt::OdtStyles styles_of(std::string_view automatic, std::string_view named = "") {
  // Fills one style table from two sources, as a package does: the named styles in the form of
  // styles.xml, then the automatic ones in the form of content.xml. Both must land in the same
  // object, as an automatic style finds its parent among the named ones.
  odt::OdtStyles styles;
  odt::read_styles(styles, bytes_of(std::string("<office:document-styles><office:styles>") + std::string(named) +
                                    "</office:styles></office:document-styles>"),
                   false);
  // The last argument is what sets the automatic styles apart from the named ones above. It
  // matters to the paragraph tests, where a page break counts in an automatic style and not in a
  // named one.
  odt::read_styles(styles, bytes_of(content_xml("", automatic)), true);
  return styles;
}

TEST(OdtStyles, TextProperties) {
  // properties is a run of attributes placed inside one style:text-properties element. expected is
  // the whole span style, so a property that sets something besides its own field fails as well.
  struct Case {
    std::string properties;
    SpanStyle expected;
  };
  // Starts from a default SpanStyle and applies the edit, so a case names just the fields that its
  // attributes should change.
  const auto span = [](auto edit) {
    SpanStyle s;
    edit(s);
    return s;
  };
  // An empty expectation means that the attribute is ignored. Weight is bold at 600 and not at
  // 500, and the relative "bolder" does nothing. The sign of a text position chooses between
  // super- and subscript, and 0% gives neither. 0.5in is 36 points, while a percentage and 2000pt
  // give no size. A monospaced face, known by its name or by a fixed pitch, sets code in place of
  // a font name.
  const std::vector<Case> cases{
      {R"(fo:font-weight="600")", span([](SpanStyle& s) { s.bold = true; })},
      {R"(fo:font-weight="bold" fo:font-style="oblique")", span([](SpanStyle& s) { s.bold = s.italic = true; })},
      {R"(fo:font-weight="500")", {}},
      {R"(fo:font-weight="bolder")", {}},
      {R"(style:text-position="33% 58%")", span([](SpanStyle& s) { s.superscript = true; })},
      {R"(style:text-position="-33% 58%")", span([](SpanStyle& s) { s.subscript = true; })},
      {R"(style:text-position="super 58%")", span([](SpanStyle& s) { s.superscript = true; })},
      {R"(style:text-position="0% 100%")", {}},
      {R"(fo:font-size="12pt")", span([](SpanStyle& s) { s.size = 12; })},
      {R"(fo:font-size="0.5in")", span([](SpanStyle& s) { s.size = 36; })},
      {R"(fo:font-size="120%")", {}},
      {R"(fo:font-size="2000pt")", {}},
      {R"(fo:font-family="'Courier New', monospace")", span([](SpanStyle& s) { s.code = true; })},
      {R"(fo:font-family="'Liberation Serif'")", span([](SpanStyle& s) { s.font = "Liberation Serif"; })},
      {R"(style:font-name="Noto Sans")", span([](SpanStyle& s) { s.font = "Noto Sans"; })},
      {R"(style:font-name="Fira" style:font-pitch="fixed")", span([](SpanStyle& s) { s.code = true; })},
      {R"(fo:color="#ff0000" fo:background-color="transparent")", span([](SpanStyle& s) { s.color = Rgb{255, 0, 0}; })},
      {R"(fo:background-color="#ffff00" style:text-underline-style="solid" style:text-line-through-style="none")",
       span([](SpanStyle& s) {
         s.highlight = Rgb{255, 255, 0};
         s.underline = true;
       })},
  };
  for (const Case& c : cases) {
    const odt::OdtStyles styles =
        styles_of(R"(<style:style style:name="T1" style:family="text"><style:text-properties )" + c.properties +
                  "/></style:style>");
    // The empty third argument is the style that the text has before T1 is applied, so the result
    // comes from T1's properties alone.
    EXPECT_EQ(odt::apply_text_style(styles, "T1", {}), c.expected) << c.properties;
  }
  // Set properties replace inherited ones: an explicit "normal" clears the bold of a parent.
  const odt::OdtStyles styles = styles_of(
      R"(<style:style style:name="T2" style:parent-style-name="Strong"><style:text-properties fo:font-weight="normal"/></style:style>)",
      R"(<style:style style:name="Strong"><style:text-properties fo:font-weight="bold" fo:font-style="italic"/></style:style>)");
  // T2 is automatic and its parent Strong is a named style. The parent's bold and italic come
  // first and T2's own weight then replaces the bold; italic, which T2 does not mention, is
  // inherited.
  const SpanStyle resolved = odt::apply_text_style(styles, "T2", {});
  EXPECT_FALSE(resolved.bold);
  EXPECT_TRUE(resolved.italic);
}

// Follows a paragraph style to its kind, heading level and page break, by its own name, by its
// parents' names and by its outline level. The names are in their stored form, where "_20_" stands
// for a space.
TEST(OdtStyles, ParagraphClassification) {
  // The traps are among the named styles: a display name that contradicts the name, a heading name
  // without a number, a level above the highest, a page break in a named style, and two styles
  // that are each other's parent.
  const std::string named =
      R"(<style:style style:name="Heading_20_2"/><style:style style:name="Preformatted_20_Text"/>)"
      R"(<style:style style:name="Quotations"/><style:style style:name="Heading_20_1" style:display-name="Heading 3"/>)"
      R"(<style:style style:name="Chapter" style:default-outline-level="2"/><style:style style:name="heading 9"/>)"
      R"(<style:style style:name="Heading"/><style:style style:name="Title"/>)"
      R"(<style:style style:name="Broken"><style:paragraph-properties fo:break-before="page" fo:text-align="end"/></style:style>)"
      R"(<style:style style:name="LoopA" style:parent-style-name="LoopB"/><style:style style:name="LoopB" style:parent-style-name="LoopA"/>)";
  const std::string automatic =
      R"(<style:style style:name="P1" style:parent-style-name="Heading_20_2"/>)"
      R"(<style:style style:name="P2" style:parent-style-name="Preformatted_20_Text"/>)"
      R"(<style:style style:name="P3" style:parent-style-name="Quotations"/>)"
      R"(<style:style style:name="P4" style:parent-style-name="Broken"/>)"
      R"(<style:style style:name="P5" style:parent-style-name="Standard"><style:paragraph-properties fo:break-before="page"/></style:style>)";
  const odt::OdtStyles styles = styles_of(automatic, named);
  struct Case {
    std::string name;
    ModelParaKind kind;
    std::uint8_t level;
    bool page_break;
  };
  // Heading_20_1 is level 1 although its display name says 3. "heading 9" is recognised in lower
  // case and held to 6, and "Heading" without a number is body text. Chapter is a heading through
  // its outline level alone. The break of the named style Broken counts neither for itself nor for
  // its child P4, while P5, an automatic style, has its own. A style that is not there gives body
  // text.
  const std::vector<Case> cases{
      {"P1", ModelParaKind::heading, 2, false},      {"P2", ModelParaKind::code, 0, false},
      {"P3", ModelParaKind::quote, 0, false},        {"Heading_20_1", ModelParaKind::heading, 1, false},
      {"Chapter", ModelParaKind::heading, 2, false}, {"heading 9", ModelParaKind::heading, 6, false},
      {"Heading", ModelParaKind::body, 0, false},    {"Title", ModelParaKind::title, 0, false},
      {"Broken", ModelParaKind::body, 0, false},     {"P4", ModelParaKind::body, 0, false},
      {"P5", ModelParaKind::body, 0, true},          {"LoopA", ModelParaKind::body, 0, false},
      {"Missing", ModelParaKind::body, 0, false},
  };
  for (const Case& c : cases) {
    const odt::ParagraphClass cls = odt::classify_paragraph(styles, c.name);
    EXPECT_EQ(cls.kind, c.kind) << c.name;
    EXPECT_EQ(cls.heading_level, c.level) << c.name;
    EXPECT_EQ(cls.page_break_before, c.page_break) << c.name;
  }
  // P4 does inherit the alignment of Broken, so the missing page break above is a rule about
  // breaks and not a parent that was not found.
  EXPECT_EQ(odt::classify_paragraph(styles, "P4").align, doc::Align::Right);
  // LoopA and LoopB are each other's parent. The chain stops once a style would come round again,
  // leaving two entries; without that stop the walk would not end.
  EXPECT_EQ(odt::style_chain(styles, "LoopA").size(), 2u);
}

TEST(OdtStyles, LengthsNamesAndLookups) {
  // Lengths come back in points: an inch is 72, a centimetre 72 / 2.54, a pica 12 and a pixel
  // 0.75, so 16px is 12. A bare number is taken as points and spaces around the text are ignored.
  // Relative units, a unit without a number and the empty string give nothing, and neither does
  // 1e39, which is too large for a float.
  const std::pair<std::string, std::optional<float>> lengths[] = {
      {"12pt", 12.0f}, {" 0.5in ", 36.0f}, {"1cm", 72.0f / 2.54f}, {"10mm", 720.0f / 25.4f}, {"2pc", 24.0f},
      {"16px", 12.0f}, {"7", 7.0f},        {"1em", std::nullopt},  {"50%", std::nullopt},  {"pt", std::nullopt},
      {"", std::nullopt}, {"1e39pt", std::nullopt},
  };
  for (const auto& [text, points] : lengths) {
    const auto parsed = odt::parse_length(text);
    // Asserts that both sides have a value or both have none, so the next line may dereference
    // parsed whenever points is set.
    ASSERT_EQ(parsed.has_value(), points.has_value()) << text;
    if (points) { EXPECT_FLOAT_EQ(*parsed, *points) << text; }
  }
  EXPECT_EQ(odt::readable_style_name("Heading_20_1_20_x"), "Heading 1 x");

  const odt::Attributes attributes(R"(style:name="T" style:font-name="Arial")");
  // An explicit family wins; without one the value comes from style:font-name. The style:name
  // beside it holds "T", which must not be taken for a font.
  EXPECT_EQ(odt::font_family_value(std::nullopt, attributes), std::optional<std::string_view>("Arial"));
  EXPECT_EQ(odt::font_family_value("Serif", attributes), std::optional<std::string_view>("Serif"));

  // Level 2 has a number format. Level 3 has an empty one, which means no number. Level 12 lies
  // past the last place of the list, so it lands on that place instead of outside the array.
  const odt::OdtStyles styles = styles_of(
      R"(<style:style style:name="ce1"><style:table-cell-properties fo:background-color="#ffcc00"/></style:style>)"
      R"(<text:list-style style:name="L1"><text:list-level-style-number text:level="2" style:num-format="1"/>)"
      R"(<text:list-level-style-number text:level="3" style:num-format=""/>)"
      R"(<text:list-level-style-number text:level="12" style:num-format="a"/></text:list-style>)");
  ASSERT_NE(styles.get("ce1"), nullptr);
  EXPECT_EQ(styles.get("ce1")->background, (Rgb{0xff, 0xcc, 0x00}));
  // Style names are compared with their case, so "CE1" does not find ce1.
  EXPECT_EQ(styles.get("CE1"), nullptr);
  const odt::OdtListStyle* list = styles.list_style("L1");
  ASSERT_NE(list, nullptr);
  // numbered is counted from zero: index 0 is level 1, which the style does not mention and which
  // therefore has no number, and index 9 holds what was written for level 12.
  EXPECT_FALSE(list->numbered[0]);
  EXPECT_TRUE(list->numbered[1]);
  EXPECT_FALSE(list->numbered[2]);
  EXPECT_TRUE(list->numbered[9]);
}

// ---- Content ----

TEST(OdtContent, WhiteSpace) {
  // Each body gives one paragraph. text:s stands for one space, or for as many as text:c says up
  // to 1000, so 5000 gives 1000. In "a", text:s, two spaces, then a span starting with a space,
  // the first space is the element's and the other three collapse into one across the span's
  // border: "a  b". In the last case the note and the comment leave nothing, not even a break,
  // between x and y.
  const std::pair<std::string, std::string> cases[] = {
      {"<text:p>two  words</text:p>", "two words"},
      {"<text:p>a<text:s text:c=\"3\"/>b</text:p>", "a   b"},
      {"<text:p>   x   </text:p>", "x"},
      // White space after a tab, a line break or text:s counts once, as in other programs.
      {"<text:p>a<text:tab/>   b</text:p>", "a\t b"},
      {"<text:p>a<text:line-break/> b</text:p>", "a\n b"},
      {"<text:p>a<text:s/>  <text:span> b</text:span></text:p>", "a  b"},
      {"<text:p>a<text:tab/><text:span> b</text:span></text:p>", "a\t b"},
      {"<text:p>a<text:s text:c=\"5000\"/>b</text:p>", "a" + std::string(1000, ' ') + "b"},
      {"<text:p>a <text:span> b</text:span></text:p>", "a b"},
      // Tabs and text:s are the text's own at either end of a paragraph; only the white space
      // of its characters goes there.
      {"<text:p><text:tab/>Tab at 5 cm</text:p>", "\tTab at 5 cm"},
      {"<text:p><text:tab/><text:tab/>two <text:s text:c=\"2\"/></text:p>", "\t\ttwo   "},
      {"<text:p> <text:s/>x <text:tab/> </text:p>", " x \t"},
      {"<text:p>x<text:note><text:note-citation>1</text:note-citation><text:note-body><text:p>note</text:p>"
       "</text:note-body></text:note>y<office:annotation><text:p>c</text:p></office:annotation></text:p>",
       "xy"},
  };
  for (const auto& [body, text] : cases) {
    const ModelDoc model = read(body);
    // One block is asserted even for the body with a note: a paragraph inside a note or an
    // annotation must not become a block of the document.
    ASSERT_EQ(model.blocks.size(), 1u) << body;
    EXPECT_EQ(text_of(model.blocks[0]), text) << body;
  }
}

TEST(OdtContent, HeadingsSpansLinksAndBookmarks) {
  // The named style Title is in styles.xml and its child P1 in content.xml, so the title paragraph
  // needs both parts of the package. T1 and T3 differ in size from each other, and T3 has the very
  // size that Title gives.
  const ModelDoc model = read(
      R"(<text:h text:outline-level="9">Deep</text:h><text:h>One</text:h><text:h text:outline-level="0">Zero</text:h>)"
      R"(<text:p text:style-name="P1"><text:span text:style-name="T1">big</text:span><text:span text:style-name="T3">same</text:span></text:p>)"
      R"(<text:p>see <text:a xlink:href="../a%20b.odt" text:style-name="T2">there</text:a></text:p>)"
      R"(<text:bookmark text:name="mark"/>)",
      R"(<style:style style:name="P1" style:parent-style-name="Title"/>)"
      R"(<style:style style:name="T1"><style:text-properties fo:font-size="30pt" fo:font-weight="bold"/></style:style>)"
      R"(<style:style style:name="T2"><style:text-properties fo:font-style="italic"/></style:style>)"
      R"(<style:style style:name="T3"><style:text-properties fo:font-size="28pt"/></style:style>)",
      {{"styles.xml", bytes_of(R"(<office:document-styles><office:styles><style:style style:name="Title">)"
                               R"(<style:text-properties fo:font-size="28pt"/></style:style></office:styles></office:document-styles>)")}});
  // Three headings, the title, the paragraph with the link and the bookmark. The bookmark stands
  // between paragraphs in the XML and gets a paragraph of its own to hold its anchor.
  ASSERT_EQ(model.blocks.size(), 6u);
  // Outline levels are brought into the range 1 to 6: 9 becomes 6, 0 becomes 1, and a heading that
  // states no level is 1.
  EXPECT_EQ(model.blocks[0].para()->heading_level, 6);
  EXPECT_EQ(model.blocks[1].para()->heading_level, 1);
  EXPECT_EQ(model.blocks[2].para()->heading_level, 1);
  const ModelParagraph& title = *model.blocks[3].para();
  EXPECT_EQ(title.kind, ModelParaKind::title);
  const auto* big = title.inlines[0].get_if<ModelInline::Text>();
  ASSERT_NE(big, nullptr);
  EXPECT_TRUE(big->style.bold);
  // A title's text loses the size its style gives and keeps another one, as body text would.
  EXPECT_EQ(big->style.size, std::optional<float>(30));
  // T3 asks for 28 points, the same as the paragraph's style, so the run has no size of its own.
  // at() throws when the second run is missing, where operator[] would read past the end.
  const auto* same = title.inlines.at(1).get_if<ModelInline::Text>();
  ASSERT_NE(same, nullptr);
  EXPECT_FALSE(same->style.size);
  const auto& link = *model.blocks[4].para();
  ASSERT_EQ(link.inlines.size(), 2u);
  const auto* there = link.inlines[1].get_if<ModelInline::Text>();
  // The target stays as it was written, with its "../" and its "%20": it is neither resolved
  // against a folder nor decoded.
  EXPECT_EQ(there->style.link, std::optional<std::string>("../a%20b.odt"));
  EXPECT_TRUE(there->style.italic);
  ASSERT_EQ(model.blocks[5].para()->inlines.size(), 1u);
  EXPECT_EQ(model.blocks[5].para()->inlines[0].get_if<ModelInline::Anchor>()->name, "mark");
}

TEST(OdtContent, ListsRulesAndCode) {
  // The numbering style L1 covers level 1 alone, so the list inside its second item has bullets.
  // The second list names no style and has bullets as well. The two Rule paragraphs share one
  // style and differ just in having text.
  const ModelDoc model = read(
      R"(<text:list text:style-name="L1"><text:list-item><text:p>one</text:p><text:p>more</text:p></text:list-item>)"
      R"(<text:list-item><text:p>two</text:p><text:list><text:list-item><text:p>inner</text:p></text:list-item></text:list>)"
      R"(<text:p>after</text:p></text:list-item></text:list>)"
      R"(<text:list><text:list-item><text:p>dot</text:p></text:list-item></text:list>)"
      R"(<text:p text:style-name="Rule"/><text:p text:style-name="Rule">text</text:p>)"
      R"(<text:p text:style-name="Code"><text:s text:c="2"/>indented</text:p>)",
      R"(<text:list-style style:name="L1"><text:list-level-style-number text:level="1" style:num-format="1"/></text:list-style>)"
      R"(<style:style style:name="Rule"><style:paragraph-properties fo:border-bottom="0.5pt solid #000000"/></style:style>)"
      R"(<style:style style:name="Code"><style:text-properties style:font-name="Courier New" fo:font-size="9pt"/></style:style>)");
  ASSERT_EQ(model.blocks.size(), 8u);
  // What is checked for each block. level counts from zero, so an item of a list inside a list has
  // level 1; list is empty for a paragraph that carries no label.
  struct Expect {
    std::string text;
    std::optional<ModelListKind> list;
    std::uint8_t level;
    ModelParaKind kind;
  };
  // "one" and "more" are two paragraphs of one item and become a single block with a line break.
  // "after" follows the inner list, so it cannot be joined to "two" and stands alone. A bottom
  // border makes a rule only when the paragraph is empty; with text in it the paragraph is body
  // text.
  const Expect expected[] = {
      {"one\nmore", ModelListKind::ordered, 0, ModelParaKind::body},
      {"two", ModelListKind::ordered, 0, ModelParaKind::body},
      {"inner", ModelListKind::bullet, 1, ModelParaKind::body},
      {"after", std::nullopt, 0, ModelParaKind::body},  // more of item "two": no label of its own
      {"dot", ModelListKind::bullet, 0, ModelParaKind::body},
      {"", std::nullopt, 0, ModelParaKind::rule},
      {"text", std::nullopt, 0, ModelParaKind::body},
      {"  indented", std::nullopt, 0, ModelParaKind::code},
  };
  for (std::size_t i = 0; i < 8; ++i) {
    const ModelParagraph& p = *model.blocks[i].para();
    EXPECT_EQ(text_of(model.blocks[i]), expected[i].text) << i;
    EXPECT_EQ(p.list_kind, expected[i].list) << i;
    EXPECT_EQ(p.list_level, expected[i].level) << i;
    EXPECT_EQ(p.kind, expected[i].kind) << i;
  }
  const auto* code = model.blocks[7].para()->inlines[0].get_if<ModelInline::Text>();
  // The paragraph's kind already says code, so the face and the size that its own style gives are
  // not repeated on the run.
  EXPECT_FALSE(code->style.code);
  EXPECT_FALSE(code->style.size);
}

// A code paragraph's text is in the code style's face; a span's size other than the one its
// paragraph style gives stays (a book set in preformatted text with larger spans).
// Headings take the outline's numbers for their level, counting on over the text between
// them: a heading whose style has no outline level, one that says it has no number and an
// outline level without a number format go without; a restart starts the count again. The
// label's own space before the gap to the text goes into the gap, and a label followed by a
// space keeps that.
TEST(OdtContent, HeadingsTakeTheOutlinesNumbers) {
  // Level 2 shows two levels, which gives labels such as "1.1". Level 3 has no number format and
  // so no label. Level 4 is lettered and followed by a space instead of a tab. Its raw string has
  // the delimiter x because the text itself holds a parenthesis followed by a quote, which would
  // end a plain one.
  const std::string styles =
      R"(<text:outline-style style:name="Outline">)"
      R"(<text:outline-level-style text:level="1" style:num-suffix=" " style:num-format="1"/>)"
      R"(<text:outline-level-style text:level="2" style:num-suffix=" " style:num-format="1" text:display-levels="2"/>)"
      R"(<text:outline-level-style text:level="3" style:num-format=""/>)"
      R"x(<text:outline-level-style text:level="4" style:num-prefix="(" style:num-suffix=")" style:num-format="a">)x"
      R"(<style:list-level-properties text:list-level-position-and-space-mode="label-alignment">)"
      R"(<style:list-level-label-alignment text:label-followed-by="space"/></style:list-level-properties>)"
      R"(</text:outline-level-style></text:outline-style>)";
  std::string heading_styles;
  // Makes the styles H1 to H4, each with its own number as the outline level. The heading without
  // any of these styles is the one that must go without a label.
  for (int n = 1; n <= 4; ++n)
    heading_styles += R"(<style:style style:name="H)" + std::to_string(n) + R"(" style:default-outline-level=")" +
                      std::to_string(n) + R"("/>)";
  const std::string body =
      R"(<text:h text:style-name="H1" text:outline-level="1">One</text:h><text:p>text</text:p>)"
      R"(<text:h text:style-name="H2" text:outline-level="2">One one</text:h><text:p>text</text:p>)"
      R"(<text:h text:style-name="H2" text:outline-level="2">One two</text:h>)"
      R"(<text:h text:style-name="H3" text:outline-level="3">Unnumbered level</text:h>)"
      R"(<text:h text:style-name="H4" text:outline-level="4">Lettered</text:h>)"
      R"(<text:h text:style-name="H1" text:outline-level="1" text:is-list-header="true">Header</text:h>)"
      R"(<text:h text:outline-level="1">No outline style</text:h>)"
      R"(<text:h text:style-name="H1" text:outline-level="1">Two</text:h>)"
      R"(<text:h text:style-name="H2" text:outline-level="2">Two one</text:h>)"
      R"(<text:h text:style-name="H1" text:outline-level="1" text:restart-numbering="true" text:start-value="7">Seven</text:h>)";
  const auto doc = odt::read_odt(text_package(body, styles + heading_styles));
  ASSERT_TRUE(doc) << doc.error().text;
  // The fourth level has its first "a" under 1.2. "Header" and "No outline style" take no number
  // and use none up, so the next H1 is 2 and not 4. A new first-level number starts the second
  // level again, hence 2.1, and the restart puts 7 where 3 would have come.
  EXPECT_EQ(reader_fixtures::labelled_lines(*doc),
            (std::vector<std::string>{"1\tOne", "text", "1.1\tOne one", "text", "1.2\tOne two", "Unnumbered level",
                                      "(a) Lettered", "Header", "No outline style", "2\tTwo", "2.1\tTwo one",
                                      "7\tSeven"}));
  // Through the model: one list, the headings' own kind kept.
  const ModelDoc model = read(body, styles + heading_styles);
  const ModelParagraph& two_one = *model.blocks[10].para();
  EXPECT_EQ(two_one.kind, ModelParaKind::heading);
  EXPECT_EQ(two_one.heading_level, 2);
  // list_number is the count at the heading's own level: the label reads 2.1 and the number is 1.
  // The list id equals that of the very first heading, which shows that the headings share one
  // list across the text between them.
  EXPECT_EQ(two_one.list_number, 1u);
  EXPECT_EQ(two_one.list_id, model.blocks[0].para()->list_id);
}

// A list goes on counting from the list it continues: by "xml:id" with "text:continue-list",
// and with "text:continue-numbering" from the last list of the same list style only (a list
// of a style not used before starts at its first number). A list without either starts again.
TEST(OdtContent, ListsGoOnFromTheListsTheyContinue) {
  // Style A numbers two levels and shows both on the second; style B numbers one level in
  // parentheses. The two look different on purpose, so a label in the result shows which list's
  // style and count it came from.
  const std::string styles =
      R"(<text:list-style style:name="A"><text:list-level-style-number text:level="1" style:num-suffix="." style:num-format="1"/>)"
      R"(<text:list-level-style-number text:level="2" style:num-suffix="." style:num-format="1" text:display-levels="2"/></text:list-style>)"
      R"x(<text:list-style style:name="B"><text:list-level-style-number text:level="1" style:num-prefix="(" style:num-suffix=")" style:num-format="1"/></text:list-style>)x";
  // One list item with one paragraph; the text goes into the XML unescaped.
  const auto item = [](std::string_view text) { return "<text:list-item><text:p>" + std::string(text) + "</text:p></text:list-item>"; };
  const std::string body =
      R"(<text:list text:style-name="A" xml:id="first">)" + item("a1") + item("a2") + "</text:list><text:p>text</text:p>" +
      R"(<text:list text:style-name="B" text:continue-numbering="true">)" + item("b1") + "</text:list>" +
      R"(<text:list text:style-name="A" text:continue-numbering="true"><text:list-item><text:list>)" + item("a2.1") +
      "</text:list></text:list-item></text:list>" +
      R"(<text:list text:style-name="B">)" + item("b again") + "</text:list>" +
      R"(<text:list text:style-name="A" text:continue-list="first">)" + item("a3") + "</text:list>" +
      R"(<text:list text:style-name="A">)" + item("new") + "</text:list>";
  const auto doc = odt::read_odt(text_package(body, styles));
  ASSERT_TRUE(doc) << doc.error().text;
  // The first B list asks to continue but no B list came before, so it starts at (1). The next A
  // list goes on from a2: its outer item has no paragraph and uses up no number, so the inner item
  // is 2.1. "b again" asks for nothing and restarts. "first" is continued past the lists in
  // between, giving 3, and the last list starts anew.
  EXPECT_EQ(reader_fixtures::labelled_lines(*doc),
            (std::vector<std::string>{"1.\ta1", "2.\ta2", "text", "(1)\tb1", "2.1.\ta2.1", "(1)\tb again", "3.\ta3",
                                      "1.\tnew"}));
}

// The style Code gives a size and no font, yet its paragraph is read as code. Its 9 points are the
// paragraph's own size and vanish from the run "a"; the 12 points of the span differ from it and
// stay on "b".
TEST(OdtContent, CodeParagraphsKeepTheirSpansSizes) {
  const ModelDoc model = read(R"(<text:p text:style-name="Code">a<text:span text:style-name="T1">b</text:span></text:p>)",
                              R"(<style:style style:name="Code"><style:text-properties fo:font-size="9pt"/></style:style>)"
                              R"(<style:style style:name="T1"><style:text-properties fo:font-size="12pt"/></style:style>)",
                              {{"styles.xml", bytes_of(R"(<office:document-styles><office:styles>)"
                                                       R"(<style:style style:name="Preformatted_20_Text"/></office:styles></office:document-styles>)")}});
  ASSERT_EQ(model.blocks.size(), 1u);
  const ModelParagraph& p = *model.blocks[0].para();
  EXPECT_EQ(p.kind, ModelParaKind::code);
  ASSERT_EQ(p.inlines.size(), 2u);
  EXPECT_FALSE(p.inlines[0].get_if<ModelInline::Text>()->style.size);
  EXPECT_EQ(p.inlines[1].get_if<ModelInline::Text>()->style.size, std::optional<float>(12));
}

// Paragraph spacing and line height, from the nearest style of the chain that sets each, the
// default paragraph style's, or ODF's own (no space, single lines).
TEST(OdtStyles, ParagraphSpacingAndItsInheritance) {
  // Five paragraphs, one for each way to get spacing: P1 has a parent, Body is named directly, the
  // third has no style, P2 uses the shorthand margin with a least line height, and P3 sets a fixed
  // line height. styles.xml gives the default style a bottom margin of 2 points.
  const ModelDoc model = read(
      R"(<text:p text:style-name="P1">a</text:p><text:p text:style-name="Body">b</text:p><text:p>c</text:p>)"
      R"(<text:p text:style-name="P2">d</text:p><text:p text:style-name="P3">e</text:p>)",
      R"(<style:style style:name="P1" style:parent-style-name="Body"><style:paragraph-properties fo:margin-top="0.5cm" fo:line-height="150%"/></style:style>)"
      R"(<style:style style:name="P2"><style:paragraph-properties fo:margin="3pt" style:line-height-at-least="14pt" style:contextual-spacing="true"/></style:style>)"
      R"(<style:style style:name="P3"><style:paragraph-properties fo:line-height="0.5in"/></style:style>)",
      {{"styles.xml", bytes_of(R"(<office:document-styles><office:styles>)"
                               R"(<style:default-style style:family="paragraph"><style:paragraph-properties fo:margin-bottom="2pt" fo:line-height="normal"/></style:default-style>)"
                               R"(<style:style style:name="Body"><style:paragraph-properties fo:margin-bottom="6pt"/></style:style>)"
                               R"(</office:styles></office:document-styles>)")}});
  ASSERT_EQ(model.blocks.size(), 5u);
  // The fields are the space before, the space after, the line spacing and the contextual flag. P1
  // takes 0.5cm (14.17 points) and 150% from itself and 6 from Body. Body has no top margin
  // anywhere in its chain, so that is 0. P2's single margin gives both the space before and the
  // space after. P3's half inch is exactly 36 points, and its space after falls back to the
  // default style's 2.
  const ModelSpacing expected[] = {
      {0.5f * 72 / 2.54f, 6, doc::LineSpacing::multiple(1.5f), false},
      {0, 6, doc::LineSpacing::multiple(1), false},
      {0, 2, doc::LineSpacing::multiple(1), false},
      {3, 3, doc::LineSpacing::at_least(14), true},
      {0, 2, doc::LineSpacing::exactly(36), false},
  };
  for (std::size_t i = 0; i < 5; ++i) {
    const auto& spacing = model.blocks[i].para()->spacing;
    ASSERT_TRUE(spacing) << i;
    // Compared with a tolerance because the half centimetre does not come out as a round number of
    // points; the other values are exact.
    EXPECT_NEAR(spacing->before, expected[i].before, 0.01) << i;
    EXPECT_EQ(spacing->after, expected[i].after) << i;
    EXPECT_EQ(spacing->line, expected[i].line) << i;
    EXPECT_EQ(spacing->contextual, expected[i].contextual) << i;
  }
  // Into the document: the default style's spacing as every paragraph's default, which the
  // paragraphs spaced so leave to it; other spacing as the paragraphs' own.
  EXPECT_EQ(model.default_spacing, (ModelSpacing{0, 2, doc::LineSpacing::multiple(1), false}));
  const doc::Document document = to_document(model);
  EXPECT_EQ(document.styles.defaultPara.spaceAfter, std::optional<float>(2));
  EXPECT_EQ(document.styles.defaultPara.lineSpacing, doc::LineSpacing::multiple(1));
  // body[2] is the paragraph without a style. Its spacing equals the document's default, so its
  // own properties stay empty and a later change of the default would reach it.
  EXPECT_FALSE(document.body[2]->para()->props.spaceAfter);
  EXPECT_FALSE(document.body[2]->para()->props.lineSpacing);
  const doc::ParaProps& props = document.body[3]->para()->props;
  EXPECT_EQ(props.spaceBefore, std::optional<float>(3));
  EXPECT_EQ(props.lineSpacing, doc::LineSpacing::at_least(14));
  EXPECT_EQ(props.contextualSpacing, std::optional<bool>(true));
}

// Lists nest 64 deep; a 65th inside them cannot be kept, and the read says so rather than
// leave its content out.
TEST(OdtContent, ListsPastTheNestingLimitFailWithTheLimit) {
  // Builds depth lists around one paragraph. Opening and closing tags grow in step, so the XML is
  // well formed at any depth and a refusal can be due to the nesting alone.
  const auto nested = [](int depth) {
    std::string open;
    std::string close;
    for (int i = 0; i < depth; ++i) {
      open += "<text:list><text:list-item>";
      close += "</text:list-item></text:list>";
    }
    return text_package(open + "<text:p>innermost</text:p>" + close);
  };
  // Exactly at the limit: 64 lists are kept, and the text inside the innermost one arrives in the
  // document.
  const auto kept = odt::read_odt(nested(64));
  ASSERT_TRUE(kept.has_value()) << kept.error().text;
  ASSERT_FALSE(kept->body.empty());
  EXPECT_EQ(kept->body[0]->para()->text, "innermost");
  const auto refused = odt::read_odt(nested(65));
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error().text, "limit exceeded: lists nested more than 64 deep");
  // Opening by format must give the same words as the reader does. Unlike the package errors, this
  // message has no "ODT: " before it.
  const auto opened = formats::read_format(formats::Format::odt, nested(65));
  ASSERT_FALSE(opened.has_value());
  EXPECT_EQ(opened.error().text, "limit exceeded: lists nested more than 64 deep");
}

TEST(OdtContent, FramesTakeTheFirstLoadablePicture) {
  const Bytes picture = png(200, 100);
  // One picture whose header can be read and one small SVG. The paths used by the frames below are
  // tried against these two names.
  const Entries pictures{{"Pictures/a.png", picture}, {"Pictures/v.svg", bytes_of("<svg/>")}};
  // The frame gives the size and, in svg:title, the alternative text. The title stands after the
  // images, so the picture has to wait for the end of the frame to get its description.
  const auto frame = [](std::string images) {
    return R"(<text:p>x<draw:frame svg:width="5cm" svg:height="2.5cm">)" + images +
           "<svg:title>A chart</svg:title></draw:frame></text:p>";
  };
  ModelDoc model = read(frame(R"(<draw:image xlink:href="./Pictures/a.png"/>)"), "", pictures);
  ASSERT_EQ(model.blocks[0].para()->inlines.size(), 2u);
  const auto* image = model.blocks[0].para()->inlines[1].get_if<ModelImage>();
  ASSERT_NE(image, nullptr);
  // The width is the frame's 5cm, 5 × 72 / 2.54 = 141.73 points, and not the 200 pixels in the
  // picture. The "./" at the start of the link did not keep the entry from being found.
  EXPECT_NEAR(image->width, 141.73, 0.01);
  EXPECT_EQ(image->alt, "A chart");
  EXPECT_EQ(text_of(model.blocks[0]), "x");

  // The SVG comes first and loads, so the PNG is not tried and nothing is shown.
  model = read(frame(R"(<draw:image xlink:href="Pictures/v.svg"/><draw:image xlink:href="Pictures/a.png"/>)"), "", pictures);
  EXPECT_EQ(model.blocks[0].para()->inlines.size(), 1u);
  // A missing first picture lets the second in; links outside the package give nothing.
  model = read(frame(R"(<draw:image xlink:href="Pictures/gone.svg"/><draw:image xlink:href="Pictures/a.png"/>)"), "", pictures);
  EXPECT_EQ(model.blocks[0].para()->inlines.size(), 2u);
  model = read(frame(R"(<draw:image xlink:href="/etc/passwd"/><draw:image xlink:href="../Pictures/a.png"/>)"), "", pictures);
  // One inline is left, the text "x". An absolute path and one that climbs out with ".." are both
  // turned down, though Pictures/a.png is in the package.
  EXPECT_EQ(model.blocks[0].para()->inlines.size(), 1u);
}

// A metafile in the package stays a picture of its own format, sized by its frame.
TEST(OdtContent, MetafilePictures) {
  std::ifstream in(std::string(HALCYON_SOURCE_DIR) + "/tests/metafile/data/shapes.wmf", std::ios::binary);
  // The braces stand for the end iterator, and they also keep the line from being parsed as the
  // declaration of a function. A file that is not found gives no bytes, which the checks on the
  // picture would then show.
  const Bytes wmf(std::istreambuf_iterator<char>(in), {});
  const ModelDoc model = read(R"(<text:p><draw:frame svg:width="2in" svg:height="1in"><draw:image xlink:href="Pictures/a.wmf"/>)"
                              R"(</draw:frame></text:p>)",
                              "", {{"Pictures/a.wmf", wmf}});
  ASSERT_EQ(model.blocks[0].para()->inlines.size(), 1u);
  const auto* image = model.blocks[0].para()->inlines[0].get_if<ModelImage>();
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->format, "wmf");
  // Two inches by one are exactly 144 by 72 points, so no tolerance is needed.
  EXPECT_EQ(image->width, 144);
  EXPECT_EQ(image->height, 72);
}

// A text box's content (a captioned figure) is read where the box stands: before the
// paragraph holding it while that has nothing before the box, else between what comes
// before the box and the rest, which stands as a paragraph of its own when it holds
// anything. A box's paragraphs are no items of the lists around it; a picture in a frame
// keeps the frame's width, wider than the text too.
TEST(OdtContent, TextBoxesGiveTheirBlocksWhereTheyStand) {
  const Entries pictures{{"Pictures/a.png", png(100, 50)}};
  // A box is a frame of its own, 3 inches wide, around any content, even none. As it is a function
  // it can be put inside itself, which one of the cases does.
  const auto box = [](std::string content) {
    return R"(<draw:frame svg:width="3in"><draw:text-box>)" + content + "</draw:text-box></draw:frame>";
  };
  // At 7 inches the picture is wider than the 3-inch box that holds it, which lets the last checks
  // show that the box does not shrink it.
  const std::string picture = R"(<draw:frame svg:width="7in" svg:height="3.5in"><draw:image xlink:href="Pictures/a.png"/></draw:frame>)";
  const std::string figure = "<text:p>" + picture + "Figure <text:sequence>1</text:sequence>: caption</text:p>";
  // Each block as its text, a picture as "[picture]", a list item after "*".
  const auto blocks_of = [](const ModelDoc& model) {
    // Turns a model into strings that a case can list. Only paragraphs are spelled out; a table
    // would show as an empty string. The star makes a paragraph that wrongly became a list item
    // visible.
    std::vector<std::string> out;
    for (const ModelBlock& block : model.blocks) {
      std::string text = block.para() && block.para()->list_kind ? "*" : "";
      if (block.para())
        for (const ModelInline& item : block.para()->inlines) {
          if (const auto* t = item.get_if<ModelInline::Text>()) text += t->text;
          if (item.get_if<ModelImage>()) text += "[picture]";
        }
      out.push_back(text);
    }
    return out;
  };
  struct Case {
    std::string body;
    std::vector<std::string> blocks;
  };
  // With the box first, the paragraph that held it follows as an empty block. With text on both
  // sides the paragraph is split in three, and the space before the box is trimmed as at the end
  // of any paragraph. With nothing after the box no empty rest is added. In the list neither
  // "boxed" nor "rest" has a star, since the item's label belongs to its first part. An empty box
  // does not split the paragraph: "ab".
  const Case cases[] = {
      {"<text:p>" + box(figure) + "</text:p><text:p>next</text:p>", {"[picture]Figure 1: caption", "", "next"}},
      {"<text:p>before " + box(figure) + "after</text:p>", {"before", "[picture]Figure 1: caption", "after"}},
      {"<text:p>before" + box(figure) + "</text:p>", {"before", "[picture]Figure 1: caption"}},
      // A caption in a box of its own beside the picture, inside the figure's box.
      {"<text:p>" + box("<text:p>" + picture + box("<text:p>Illustration 1: caption</text:p>") + "</text:p>") + "</text:p>",
       {"[picture]", "Illustration 1: caption", ""}},
      {"<text:list><text:list-item><text:p>item" + box("<text:p>boxed</text:p>") + "rest</text:p></text:list-item></text:list>",
       {"*item", "boxed", "rest"}},
      {"<text:p>a" + box("") + "b</text:p>", {"ab"}},
      {box(figure) + "<text:p>page</text:p>", {"[picture]Figure 1: caption", "page"}},
  };
  for (const Case& c : cases) {
    const ModelDoc model = read(c.body, "", pictures);
    EXPECT_EQ(blocks_of(model), c.blocks) << c.body;
  }
  // Reads the first case again to look at the picture itself: 7 by 3.5 inches are 504 by 252
  // points, the measures of its own frame.
  const ModelDoc model = read(cases[0].body, "", pictures);
  const auto* image = model.blocks[0].para()->inlines[0].get_if<ModelImage>();
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->width, 504);
  EXPECT_EQ(image->height, 252);
}

// A list item's "text:style-override" labels it, and the lists inside it that name no style
// of their own, in place of its list's style; an inner item's own override wins.
TEST(OdtContent, ListItemsTakeTheirOverridesLabels) {
  // Makes a numbered style of two levels with a format for each. Upper-case formats are on the
  // outer level and lower-case ones on the inner, so a format in the result tells both the style
  // and the level it came from.
  const auto list_style = [](std::string name, std::string outer, std::string inner) {
    return R"(<text:list-style style:name=")" + name + R"(">)"
           R"(<text:list-level-style-number text:level="1" style:num-suffix="." style:num-format=")" + outer + R"("/>)"
           R"(<text:list-level-style-number text:level="2" style:num-suffix="." style:num-format=")" + inner + R"("/>)"
           "</text:list-style>";
  };
  const std::string styles = list_style("Roman", "I", "i") + list_style("Letter", "A", "a");
  // One item in a list in an item of a list, with a style name or an override at each of the four
  // places. An empty argument leaves the attribute out altogether, which is what "names no style"
  // means here.
  const auto nested = [](std::string outer_list, std::string outer_item, std::string inner_list, std::string inner_item) {
    const auto attribute = [](std::string name, std::string value) {
      return value.empty() ? std::string() : " " + name + "=\"" + value + "\"";
    };
    return "<text:list" + attribute("text:style-name", outer_list) + "><text:list-item" +
           attribute("text:style-override", outer_item) + "><text:list" + attribute("text:style-name", inner_list) +
           "><text:list-item" + attribute("text:style-override", inner_item) +
           "><text:p>x</text:p></text:list-item></text:list></text:list-item></text:list>";
  };
  using F = doc::NumFormat;
  struct Case {
    std::string body;
    F format;
  };
  // The arguments of nested are outer list, outer item, inner list, inner item. The override
  // Letter on the outer item reaches an inner list without a style and gives "a". An inner list
  // that names Roman goes back to "i", and an override on the inner item beats whatever is around
  // it. An override also works on a list that has no style at all.
  const Case cases[] = {
      {R"(<text:list text:style-name="Roman"><text:list-item text:style-override="Letter"><text:p>x</text:p></text:list-item></text:list>)",
       F::UpperLetter},
      {R"(<text:list text:style-name="Roman"><text:list-item><text:p>x</text:p></text:list-item></text:list>)", F::UpperRoman},
      {R"(<text:list><text:list-item text:style-override="Letter"><text:p>x</text:p></text:list-item></text:list>)", F::UpperLetter},
      {nested("Roman", "Letter", "", ""), F::LowerLetter},
      {nested("Roman", "Letter", "Roman", ""), F::LowerRoman},
      {nested("Roman", "Letter", "", "Roman"), F::LowerRoman},
      {nested("Roman", "", "", "Letter"), F::LowerLetter},
      {nested("", "", "Roman", "Letter"), F::LowerLetter},
  };
  for (const Case& c : cases) {
    const ModelDoc model = read(c.body, styles);
    const ModelParagraph* p = model.blocks[0].para();
    // Checks the pointer and the format together, as the lines below use both.
    ASSERT_TRUE(p && p->list_format) << c.body;
    EXPECT_EQ(p->list_kind, ModelListKind::ordered) << c.body;
    EXPECT_EQ(p->list_format->format, c.format) << c.body;
  }
  // The override ends with its item: the next item has the list's labels.
  const ModelDoc model = read(R"(<text:list text:style-name="Roman"><text:list-item text:style-override="Letter"><text:p>a</text:p>)"
                              R"(</text:list-item><text:list-item><text:p>b</text:p></text:list-item></text:list>)",
                              styles);
  EXPECT_EQ(model.blocks[1].para()->list_format->format, F::UpperRoman);
}

// Past 512 elements deep only paragraphs and their text are read, which keeps the text of
// deep sections and of tables read as their cells' paragraphs; what else stood there is
// named once.
TEST(OdtContent, ContentPastTheDepthLimitKeepsItsText) {
  // Repeats the opening and closing markup depth times around the inner text. The paragraph
  // "after" stands outside all of it, so it shows that the reader finds its way back up from the
  // deep part.
  const auto nested = [](int depth, std::string open, std::string close, std::string inner) {
    std::string body;
    for (int i = 0; i < depth; ++i) body += open;
    body += inner;
    for (int i = 0; i < depth; ++i) body += close;
    return body + "<text:p>after</text:p>";
  };
  // Collects texts with a stack of its own instead of recursion. The block pushed last is taken
  // first, so the result runs backwards: "after" comes before the deep text and "two" before
  // "one". The pointers refer into the model, which has to outlive the call.
  const auto texts = [](const ModelDoc& model) {
    std::string out;
    std::vector<const ModelBlock*> todo;
    for (const ModelBlock& b : model.blocks) todo.push_back(&b);
    while (!todo.empty()) {
      const ModelBlock* b = todo.back();
      todo.pop_back();
      if (b->para()) out = out + "[" + text_of(*b) + "]";
      if (b->table())
        for (const ModelRow& row : b->table()->rows)
          for (const ModelCell& cell : row)
            for (const ModelBlock& inner : cell.blocks) todo.push_back(&inner);
    }
    return out;
  };
  struct Case {
    std::string body;
    std::string texts;  // innermost first
    std::vector<std::string> notes;
  };
  const std::string deep_note =
      "content nested more than 512 XML elements deep was read as plain paragraphs (its lists, tables, pictures, "
      "links and formatting were left out)";
  // 600 sections with plain paragraphs lose nothing, so there is no note; text:s still gives its
  // space. 170 tables make 510 elements, 513 with the three around the body, so the limit is
  // passed inside them, yet the note about tables is the only one. In the last case the span's
  // formatting goes but its letter stays, and the footnote's text stays out at this depth too.
  const Case cases[] = {
      {nested(600, "<text:section>", "</text:section>", "<text:p>deep <text:s/>one</text:p><text:p>two</text:p>"),
       "[after][two][deep  one]", {}},
      {nested(170, "<table:table><table:table-row><table:table-cell>", "</table:table-cell></table:table-row></table:table>",
              "<text:p>deep</text:p>"),
       "[after][deep]", {"tables nested more than 8 deep were read as the paragraphs of their cells"}},
      {nested(600, "<text:section>", "</text:section>",
              R"(<text:p>a<text:span text:style-name="B">b</text:span><text:note><text:p>note</text:p></text:note></text:p>)"),
       "[after][ab]", {deep_note}},
  };
  for (const Case& c : cases) {
    // Nothing hands the budget to read(), so it has to exist before the call for changes() to
    // report on it. A new one in each pass keeps the notes of one case out of the next.
    const base::ReadBudget budget;
    const ModelDoc model = read(c.body);
    EXPECT_EQ(texts(model), c.texts);
    EXPECT_EQ(budget.changes(), c.notes);
  }
}

// ---- Tables ----

TEST(OdtTables, SpansCoveredCellsHeadersAndLimits) {
  // Seventy cells in one row, more than the 63 columns that a single cell may span.
  std::string wide = "<table:table-row>";
  for (int i = 0; i < 70; ++i) wide += "<table:table-cell><text:p>" + std::to_string(i) + "</text:p></table:table-cell>";
  wide += "</table:table-row>";
  // One list item holds a paragraph, a table and another paragraph. The table has a header row, a
  // row with spans that are too large or no number, a row that starts with a covered cell, a row
  // without cells and the wide row. A second table has nothing but an empty row.
  const ModelDoc model = read(
      R"(<text:list><text:list-item><text:p>item</text:p><table:table><table:table-header-rows><table:table-row>)"
      R"(<table:table-cell table:number-columns-spanned="3" table:style-name="ce1"><text:p>head</text:p></table:table-cell>)"
      R"(<table:covered-table-cell/><table:covered-table-cell/></table:table-row></table:table-header-rows>)"
      R"(<table:table-row><table:table-cell table:number-rows-spanned="5000"><text:p>tall</text:p></table:table-cell>)"
      R"(<table:table-cell table:number-columns-spanned="100"/><table:table-cell table:number-columns-spanned="x"/></table:table-row>)"
      R"(<table:table-row><table:covered-table-cell/><table:table-cell/></table:table-row><table:table-row/>)" +
          wide + R"(</table:table><text:p>still</text:p></text:list-item></text:list>)"
                 R"(<table:table><table:table-row/></table:table>)",
      R"(<style:style style:name="ce1"><style:table-cell-properties fo:background-color="#ffcc00"/></style:style>)");
  // "item", the table and "still". The second table has no row with a cell, so it gives no block
  // at all.
  ASSERT_EQ(model.blocks.size(), 3u);
  EXPECT_EQ(model.blocks[0].para()->list_kind, ModelListKind::bullet);
  const ModelTable& table = *model.blocks[1].table();
  ASSERT_EQ(table.rows.size(), 4u);  // the row without cells is gone
  // The two covered cells beside "head" are part of its column span and get no entry, so the row
  // has a single cell of span 3.
  ASSERT_EQ(table.rows[0].size(), 1u);
  EXPECT_EQ(table.rows[0][0].colspan, 3u);
  EXPECT_EQ(table.rows[0][0].shading, (Rgb{0xff, 0xcc, 0x00}));
  EXPECT_TRUE(table.rows[0][0].header);
  EXPECT_EQ(table.repeated_rows, 1u);
  ASSERT_EQ(table.rows[1].size(), 3u);
  EXPECT_FALSE(table.rows[1][0].header);
  // Spans are limited and not refused: 5000 rows become 1000 and 100 columns become 63, while "x",
  // which is no number, counts as 1.
  EXPECT_EQ(table.rows[1][0].rowspan, 1000u);
  EXPECT_EQ(table.rows[1][1].colspan, 63u);
  EXPECT_EQ(table.rows[1][2].colspan, 1u);
  ASSERT_EQ(table.rows[2].size(), 2u);
  // This covered cell lies under "tall" and not beside a wide cell, so it keeps its place as an
  // empty continuation; dropping it would move the cell after it one column to the left.
  EXPECT_TRUE(table.rows[2][0].continuation);
  EXPECT_TRUE(table.rows[2][0].blocks.empty());
  EXPECT_EQ(table.rows[3].size(), 70u);  // all of them: the document joins those past its last column
  // The cell's paragraph is not a list item; the item's paragraph after the table is more of
  // the item, without a bullet of its own.
  const ModelParagraph& head = *table.rows[0][0].blocks[0].para();
  EXPECT_EQ(inline_plain_text(head.inlines), "head");
  EXPECT_FALSE(head.list_kind);
  EXPECT_EQ(text_of(model.blocks[2]), "still");
  EXPECT_FALSE(model.blocks[2].para()->list_kind);
}

// Column widths come from the columns' styles, a repeated column standing for that many; a
// column without a known width leaves the table's columns to share the width.
TEST(OdtTables, ColumnWidths) {
  const std::string_view styles =
      R"(<style:style style:name="A"><style:table-column-properties style:column-width="4cm"/></style:style>)"
      R"(<style:style style:name="B"><style:table-column-properties style:column-width="1in"/></style:style>)";
  // The row has three cells, as many as the columns declared in the first table: one of style A
  // and one of style B that counts twice.
  const std::string_view row = "<table:table-row><table:table-cell/><table:table-cell/><table:table-cell/></table:table-row>";
  ModelDoc model = read(std::string(R"(<table:table><table:table-column table:style-name="A"/>)"
                                    R"(<table:table-column table:style-name="B" table:number-columns-repeated="2"/>)") +
                            std::string(row) + "</table:table>",
                        styles);
  // Three widths from two column elements: 4cm is 113.39 points, and the inch of style B fills the
  // places 1 and 2.
  ASSERT_EQ(model.blocks[0].table()->widths.size(), 3u);
  EXPECT_NEAR(model.blocks[0].table()->widths[0], 113.39, 0.01);
  EXPECT_EQ(model.blocks[0].table()->widths[2], 72);
  model = read(std::string(R"(<table:table><table:table-column table:style-name="A"/><table:table-column/>)") +
                   std::string(row) + "</table:table>",
               styles);
  // The first column's width is known, but the second column has no style. The list is left empty
  // as a whole and not filled in part.
  EXPECT_TRUE(model.blocks[0].table()->widths.empty());
}

TEST(OdtTables, RepeatedCellsStandForThatManyCells) {
  const ModelDoc model = read(
      R"(<table:table><table:table-row><table:table-cell table:number-columns-repeated="3"><text:p>r</text:p>)"
      R"(</table:table-cell><table:table-cell><text:p>last</text:p></table:table-cell></table:table-row>)"
      R"(<table:table-row><table:table-cell table:number-columns-spanned="2"><text:p>wide</text:p></table:table-cell>)"
      R"(<table:covered-table-cell table:number-columns-repeated="1"/><table:table-cell table:number-columns-repeated="2"/>)"
      R"(</table:table-row><table:table-row><table:covered-table-cell table:number-columns-repeated="2"/>)"
      R"(<table:table-cell table:number-columns-repeated="1000"/></table:table-row></table:table>)");
  ASSERT_EQ(model.blocks.size(), 1u);
  const ModelTable& table = *model.blocks[0].table();
  ASSERT_EQ(table.rows.size(), 3u);
  // The repeated cell counts three times, each with its own copy of the text, and "last" makes
  // four.
  ASSERT_EQ(table.rows[0].size(), 4u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(cell_plain_text(table.rows[0][i]), "r");
  EXPECT_EQ(cell_plain_text(table.rows[0][3]), "last");
  // The wide cell, whose covered neighbour gets no entry, and the two repeated empty cells: 1 + 2
  // = 3.
  ASSERT_EQ(table.rows[1].size(), 3u);
  EXPECT_EQ(table.rows[1][0].colspan, 2u);
  // Two covered cells plus the 1000 repeats held to 63 make 65. The covered cells stand at the
  // start of the row, with no wide cell before them to belong to, so they are kept as
  // continuations.
  ASSERT_EQ(table.rows[2].size(), 65u);  // a cell repeats at most 63 times
  EXPECT_TRUE(table.rows[2][0].continuation && table.rows[2][1].continuation);
}

TEST(OdtTables, RepeatedCellsCannotMultiplyNestedTables) {
  // Each level repeats its only cell 60 times: copying tables would give 60^4 cells.
  std::string body = "<text:p>core</text:p>";
  // Wraps from the inside out: the first pass puts the table around "core", and each later pass
  // repeats a cell that already holds a table. Copied in full, 60^4 would be 12,960,000 cells.
  for (int level = 0; level < 4; ++level) {
    body = R"(<table:table><table:table-row><table:table-cell table:number-columns-repeated="60">)" + body +
           "</table:table-cell></table:table-row></table:table>";
  }
  const ModelDoc model = read(body);
  ASSERT_EQ(model.blocks.size(), 1u);
  const ModelTable* table = model.blocks[0].table();
  // Goes down through the three outer tables, where the repeat is ignored. The assertion on the
  // pointer comes before each use of it, as a level that was lost would leave it null.
  for (int level = 0; level < 3; ++level) {
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rows[0].size(), 1u);  // a cell holding a table appears once
    table = table->rows[0][0].blocks[0].table();
  }
  ASSERT_NE(table, nullptr);
  // The innermost cell holds just text, so here the repeat counts in full. The rule looks at what
  // the cell holds, not at how deep it lies.
  EXPECT_EQ(table->rows[0].size(), 60u);
}

// Tables nest eight deep; a table inside the eighth gives its cells' paragraphs, however deep
// its own tables go, and the read says so.
TEST(OdtTables, TablesPastEightDeepGiveTheirParagraphs) {
  std::string body;
  // Each of the eleven tables has two cells: the first holds its L paragraph and then the next
  // table, the second its R paragraph. The first loop leaves the first cells open and the second
  // closes them from the inside out.
  for (int i = 0; i < 11; ++i) {
    body += "<table:table><table:table-row><table:table-cell><text:p>L" + std::to_string(i) + "</text:p>";
  }
  for (int i = 10; i >= 0; --i) {
    body += "</table:table-cell><table:table-cell><text:p>R" + std::to_string(i) +
            "</text:p></table:table-cell></table:table-row></table:table>";
  }
  const base::ReadBudget budget;
  const ModelDoc model = read(body);
  ASSERT_EQ(model.blocks.size(), 1u);
  const ModelTable* table = model.blocks[0].table();
  int depth = 0;
  std::vector<std::string> deepest;
  // Steps down through the first cell of each table, where the nested table is the second block.
  // deepest is filled anew on each pass, so after the loop it describes the innermost table that
  // was kept.
  while (table) {
    ++depth;
    const auto& blocks = table->rows[0][0].blocks;
    deepest.clear();
    for (const ModelBlock& b : blocks) deepest.push_back(b.table() ? "[table]" : text_of(b));
    table = blocks.size() > 1 ? blocks[1].table() : nullptr;
  }
  EXPECT_EQ(depth, 8);
  // L0 to L7 lie in the eight tables that are kept. The tables of L8 to L10 become paragraphs in
  // reading order: the left cells on the way in, then R10, R9 and R8 on the way out. R7 is missing
  // because it belongs to the second cell of the eighth table.
  EXPECT_EQ(deepest, (std::vector<std::string>{"L7", "L8", "L9", "L10", "R10", "R9", "R8"}));
  // Three tables were turned into paragraphs, yet the note stands in the list once.
  EXPECT_EQ(budget.changes(),
            std::vector<std::string>{"tables nested more than 8 deep were read as the paragraphs of their cells"});
}

// The master pages' page layouts give the document its page size, orientation and margins;
// a paragraph whose style names another master page starts a new section with its layout.
// The default paragraph style gives the default font.
TEST(OdtRead, PageLayoutsAndTheDefaultFont) {
  // The master page Wide is listed before Standard, so taking the first one in the file would give
  // the wrong page. The default style of the graphic family has a font that must not become the
  // document's.
  const std::string styles =
      R"(<office:document-styles><office:styles>)"
      R"(<style:default-style style:family="graphic"><style:text-properties fo:font-family="Wrong"/></style:default-style>)"
      R"(<style:default-style style:family="paragraph"><style:text-properties style:font-name="Calibri" fo:font-size="11pt"/></style:default-style>)"
      R"(</office:styles><office:automatic-styles>)"
      R"(<style:page-layout style:name="pm1"><style:page-layout-properties fo:page-width="21cm" fo:page-height="29.7cm" )"
      R"(style:print-orientation="portrait" fo:margin-top="2cm" fo:margin-bottom="2cm" fo:margin-left="1in" fo:margin-right="1in"/></style:page-layout>)"
      // Landscape given with its portrait sides.
      R"(<style:page-layout style:name="pm2"><style:page-layout-properties fo:page-width="21cm" fo:page-height="29.7cm" )"
      R"(style:print-orientation="landscape" fo:margin="36pt"/></style:page-layout>)"
      R"(<style:page-layout style:name="bad"><style:page-layout-properties fo:page-width="-5cm" fo:margin-left="900in"/></style:page-layout>)"
      R"(</office:automatic-styles><office:master-styles>)"
      R"(<style:master-page style:name="Wide" style:page-layout-name="pm2"/>)"
      R"(<style:master-page style:name="Standard" style:page-layout-name="pm1"/>)"
      R"(<style:master-page style:name="Bad" style:page-layout-name="bad"/>)"
      R"(</office:master-styles></office:document-styles>)";
  const std::string automatic = R"(<style:style style:name="P1" style:family="paragraph" style:master-page-name="Wide"/>)"
                                R"(<style:style style:name="P2" style:family="paragraph" style:master-page-name="Bad"/>)";
  // The fields are width, height and the margins top, bottom, left and right, in points: 21cm is
  // 595.28 and 2cm is 56.69.
  const ModelPage a4{595.2756f, 841.8898f, 56.6929f, 56.6929f, 72, 72};
  // Layout pm2 gives the sides of a portrait page with a landscape orientation, so they are
  // swapped. Its one margin of 36 points holds for all sides.
  const ModelPage wide{841.8898f, 595.2756f, 36, 36, 36, 36};
  // The negative width is not taken and 612 stands in its place; the height and the other margins
  // are not given. The left margin of 900 inches is cut to 792, the longer side.
  const ModelPage bad{612, 792, 72, 72, 792, 72};
  // Lengths that were converted from centimetres need a tolerance. A missing page counts as not
  // near, so the optional needs no check of its own before the call.
  const auto near = [](const std::optional<ModelPage>& got, const ModelPage& want) {
    return got && std::abs(got->width - want.width) < 0.01f && std::abs(got->height - want.height) < 0.01f &&
           std::abs(got->margin_top - want.margin_top) < 0.01f && std::abs(got->margin_left - want.margin_left) < 0.01f &&
           std::abs(got->margin_bottom - want.margin_bottom) < 0.01f;
  };
  const Entries with_styles{{"styles.xml", bytes_of(styles)}};

  // Without a master page of its own the first page is the Standard one.
  const ModelDoc two = read(R"(<text:p>tall</text:p><text:p text:style-name="P1">wide</text:p>)", automatic, with_styles);
  EXPECT_TRUE(near(two.page, a4));
  ASSERT_EQ(two.blocks.size(), 2u);
  // A paragraph without a master page stays on the page it is on, so it starts no section; the
  // next one names Wide and does.
  EXPECT_FALSE(two.blocks[0].para()->new_page);
  EXPECT_TRUE(near(two.blocks[1].para()->new_page, wide));
  EXPECT_EQ(two.default_font, std::optional<std::string>("Calibri"));
  EXPECT_EQ(two.default_size, std::optional<float>(11));

  // The first paragraph's master page is the first page's; an unreadable side keeps the
  // default and a margin is at most the longer side.
  const ModelDoc first = read(R"(<text:p text:style-name="P1">wide</text:p><text:p text:style-name="P2">x</text:p>)",
                              automatic, with_styles);
  EXPECT_TRUE(near(first.page, wide));
  // The first paragraph's layout has become the page of the whole document, so it must not start a
  // section as well, which would leave an empty one before it.
  EXPECT_FALSE(first.blocks[0].para()->new_page);
  EXPECT_TRUE(near(first.blocks[1].para()->new_page, bad));

  // In the document: one section per layout, the first ending at the paragraph before the
  // change; the default font and size are the document's.
  const auto opened = formats::read_format(
      formats::Format::odt,
      text_package(R"(<text:p>tall</text:p><text:p text:style-name="P1">wide</text:p>)", automatic, with_styles));
  ASSERT_TRUE(opened);
  const doc::Document& d = *opened;
  // A section is kept at the last paragraph it covers, so the portrait layout is found at body[0].
  // The layout of the remaining text has no such paragraph and is in lastSection.
  ASSERT_TRUE(d.body[0]->para()->section);
  EXPECT_NEAR(d.body[0]->para()->section->pageW, 595.28, 0.01);
  EXPECT_FALSE(d.body[0]->para()->section->landscape);
  EXPECT_NEAR(d.lastSection.pageW, 841.89, 0.01);
  EXPECT_TRUE(d.lastSection.landscape);
  EXPECT_EQ(d.sections().size(), 2u);
  EXPECT_EQ(d.styles.defaultChr.font, std::optional<std::string>("Calibri"));
  EXPECT_EQ(d.styles.defaultChr.size, std::optional<float>(11));

  // A package without master pages keeps the new document's page.
  EXPECT_FALSE(read("<text:p>x</text:p>").page);
}

// Opening converts the body as it is read, a few dozen blocks at a time: lists that span
// those steps, a new page right after a long list, tables, paragraphs merged into a list item
// and a code paragraph near the end give the document the whole model would give.
TEST(OdtRead, ConvertingWhileReadingGivesTheWholeModelsDocument) {
  // The model and the opened document are made from the same bytes by two ways, so the body is
  // built to be long and mixed. The conversion steps then fall inside lists as well as between
  // plain paragraphs.
  std::string body;
  for (int i = 0; i < 70; ++i) body += "<text:p>plain " + std::to_string(i) + "</text:p>";
  body += R"(<text:list text:style-name="L1">)";
  // The 150 items form one list that is far longer than a step. Items 7, 47, 87 and 127 have a
  // second paragraph, which is merged into the item, and items 9, 59 and 109 have an inner list,
  // so a step may end next to either.
  for (int i = 0; i < 150; ++i) {
    body += "<text:list-item><text:p>item " + std::to_string(i) + "</text:p>";
    if (i % 40 == 7) body += "<text:p>more of the item</text:p>";
    if (i % 50 == 9) body += "<text:list><text:list-item><text:p>inner</text:p></text:list-item></text:list>";
    body += "</text:list-item>";
  }
  body += "</text:list>";
  // The change of page comes directly after the long list, where the paragraph that ends the first
  // section is a list item that has already been read.
  body += R"(<text:p text:style-name="Wide">wide page</text:p>)";
  for (int i = 0; i < 80; ++i) {
    body += "<text:p>after " + std::to_string(i) + "</text:p>";
    if (i % 30 == 0) body += "<table:table><table:table-row><table:table-cell><text:p>cell</text:p></table:table-cell></table:table-row></table:table>";
  }
  // Code and a new list stand at the very end, so what the document needs for them is not known
  // until the last blocks are read.
  body += R"(<text:p text:style-name="Code">code</text:p><text:list><text:list-item><text:p>last</text:p></text:list-item></text:list>)";
  const std::string automatic =
      R"(<style:style style:name="Wide" style:family="paragraph" style:master-page-name="Landscape"/>)"
      R"(<style:style style:name="Code"><style:text-properties style:font-name="Courier New"/></style:style>)"
      R"(<text:list-style style:name="L1"><text:list-level-style-number text:level="1" style:num-format="1"/></text:list-style>)";
  const std::string styles =
      R"(<office:document-styles><office:automatic-styles><style:page-layout style:name="pm1">)"
      R"(<style:page-layout-properties fo:page-width="11in" fo:page-height="8.5in"/></style:page-layout>)"
      R"(</office:automatic-styles><office:master-styles><style:master-page style:name="Landscape" )"
      R"(style:page-layout-name="pm1"/></office:master-styles></office:document-styles>)";
  const Bytes bytes = text_package(body, automatic, {{"styles.xml", bytes_of(styles)}});

  const auto opened = odt::read_odt(bytes);
  const auto model = odt::read_model(bytes);
  ASSERT_TRUE(opened && model);
  // Compares the documents whole, with styles, lists and sections, so nothing that the stepwise
  // way leaves out or numbers differently can pass.
  EXPECT_TRUE(*opened == formats::model::to_document(*model));
  // The body has 70 + 150 + 3 + 1 + 80 + 3 + 2 = 309 blocks, as the merged paragraphs add none.
  // The check makes sure that the two equal documents are not both cut short.
  EXPECT_GT(opened->body.size(), 300u);
  EXPECT_EQ(opened->sections().size(), 2u);
  // The code paragraph near the end must still bring its style into the document, though most of
  // the body was converted before it was read.
  EXPECT_NE(opened->styles.get("Code"), nullptr);
}

TEST(OdtRead, OpensIntoADocument) {
  const auto document = formats::read_format(
      formats::Format::odt, text_package("<text:h text:outline-level=\"2\">Title</text:h><text:p>body</text:p>"));
  ASSERT_TRUE(document);
  const doc::Document& d = *document;
  // Asserts at least two blocks before they are indexed, without tying the test to the exact
  // length of the body.
  ASSERT_GE(d.body.size(), 2u);
  EXPECT_EQ(d.body[0]->para()->text, "Title");
  // The heading's outline level 2 becomes the document style "Heading2"; the XML itself names no
  // style for it.
  EXPECT_EQ(d.body[0]->para()->props.style, std::optional<std::string>("Heading2"));
}

}  // namespace
