#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/read_budget.h"
#include "docx/log.h"
#include "docx/read.h"
#include "read_parts_util.h"
#include "read_test_util.h"

namespace docx {
namespace {

using read::test::Bytes;
using read::test::document_xml;
using read::test::package_with_body;
using read::test::texts;
using read::test::zip_of;
using Texts = std::vector<std::string>;

const std::string kPh(doc::kObjectPlaceholder);

std::string rels_to(std::string_view target, std::string_view mode = {}) {
  std::string s =
      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<Relationship Id=\"rId1\" Type=\"http://purl.oclc.org/ooxml/officeDocument/relationships/"
      "officeDocument\" Target=\"" + std::string(target) + "\"";
  if (!mode.empty()) s += " TargetMode=\"" + std::string(mode) + "\"";
  return s + "/></Relationships>";
}

std::string read_error(const Bytes& bytes) {
  auto doc = read_docx(bytes);
  return doc ? "read" : doc.error().fmt();
}

Bytes fixture(std::string_view name) {
  std::ifstream in(std::string(HALCYON_TEST_DATA) + "/" + std::string(name), std::ios::binary);
  EXPECT_TRUE(in) << name;
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

const doc::Paragraph& para(const doc::Document& d, std::size_t i) { return *d.body.at(i)->para(); }

TEST(DocxReadEntry, ErrorsThatEndARead) {
  const std::string body = document_xml("<w:p/>");
  const Bytes not_zip{'h', 'e', 'l', 'l', 'o'};
  EXPECT_EQ(read_error(not_zip), package::open(not_zip).error().fmt());
  EXPECT_TRUE(read_error(not_zip).starts_with("not a valid zip package: "));

  EXPECT_EQ(read_error(zip_of({{"_rels/.rels", rels_to("https://example.com/doc.xml", "External")}})),
            "missing part: word/document.xml");
  EXPECT_EQ(read_error(zip_of({{"_rels/.rels", rels_to("word/main.xml")}, {"word/document.xml", body}})),
            "missing part: word/main.xml");
  EXPECT_EQ(read_error(zip_of({{"other.xml", body}})), "missing part: word/document.xml");

  const std::string broken = "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body";
  const std::string broken_error = read_error(zip_of({{"word/document.xml", broken}}));
  const auto parsed = parse_xml_part(broken);
  ASSERT_FALSE(parsed);
  EXPECT_EQ(broken_error, parsed.error().fmt());
  EXPECT_TRUE(broken_error.starts_with("malformed XML: ")) << broken_error;

  EXPECT_EQ(read_error(zip_of({{"word/document.xml",
                                "<w:glossaryDocument xmlns:w=\"http://schemas.openxmlformats.org/"
                                "wordprocessingml/2006/main\"><w:docParts/></w:glossaryDocument>"}})),
            "not a Word document: root element is w:glossaryDocument");
  EXPECT_EQ(read_error(zip_of({{"word/document.xml", "<document><body/></document>"}})),
            "not a Word document: root element is document");
}

TEST(DocxReadEntry, MainPartFoundWithOrWithoutRelationship) {
  const std::string body = document_xml("<w:p><w:r><w:t>hi</w:t></w:r></w:p>");
  for (const Bytes& pkg : {zip_of({{"word/document.xml", body}}),
                           zip_of({{"_rels/.rels", rels_to("https://x/y.xml", "External")}, {"word/document.xml", body}}),
                           zip_of({{"_rels/.rels", rels_to("/content/main.xml")}, {"content/main.xml", body}})}) {
    auto d = read_bytes(pkg);
    ASSERT_TRUE(d) << d.error().fmt();
    EXPECT_EQ(texts(d->body), Texts{"hi"});
  }
}

TEST(DocxReadEntry, DocumentLevelDefaults) {
  auto d = read_docx(package_with_body(""));
  ASSERT_TRUE(d) << d.error().fmt();
  EXPECT_EQ(d->settings.compatMode, 12u);
  EXPECT_EQ(texts(d->body), Texts{""});  // an empty body gets one paragraph
  EXPECT_EQ(d->settings.pageColor, std::nullopt);
  const doc::Document fresh = doc::Document::create();
  EXPECT_EQ(d->lastSection, fresh.lastSection);
  EXPECT_EQ(d->styles, fresh.styles);

  const auto with_background = [](std::string_view color) {
    const std::string xml =
        "<w:document" + read::test::kNamespaces + "><w:background w:color=\"" + std::string(color) +
        "\"/><w:body><w:p/></w:body></w:document>";
    auto d = read_docx(zip_of({{"word/document.xml", xml}}));
    EXPECT_TRUE(d);
    return d ? d->settings.pageColor : std::nullopt;
  };
  EXPECT_EQ(with_background("FFFF00"), (doc::Rgb{255, 255, 0}));
  EXPECT_EQ(with_background("auto"), std::nullopt);

  auto no_body = read_docx(zip_of({{"word/document.xml", "<w:document" + read::test::kNamespaces + "/>"}}));
  ASSERT_TRUE(no_body);
  EXPECT_EQ(texts(no_body->body), Texts{""});
}

TEST(DocxReadEntry, PendingMarksAndBodyAssembly) {
  // Bookmarks between blocks are recorded by the range-mark reader; the assembly runs the
  // body through the block reader and keeps the paragraphs in order.
  auto d = read_docx(package_with_body(
      "<w:p><w:r><w:t>one</w:t></w:r></w:p><w:sdt><w:sdtContent><w:p><w:r><w:t>two</w:t></w:r>"
      "</w:p></w:sdtContent></w:sdt><w:sectPr><w:pgSz w:w=\"12240\" w:h=\"15840\"/></w:sectPr>"));
  ASSERT_TRUE(d);
  EXPECT_EQ(texts(d->body), (Texts{"one", "two"}));
}

TEST(DocxReadEntry, TextAndFormattingFromAnotherProgram) {
  auto d = read_bytes(fixture("python_docx_text.docx"));
  ASSERT_TRUE(d) << d.error().fmt();
  ASSERT_EQ(texts(d->body), (Texts{"Reading test", "Plain bold and italic typed2 gone",
                                   "Centred and spaced", "Name\tValue",
                                   "one\ntwo\x0Ethree\nfour\f"}));
  EXPECT_EQ(para(*d, 0).props.style, "Heading1");

  const doc::Paragraph& runs = para(*d, 1);
  ASSERT_EQ(read::test::run_lengths(runs), (std::vector<std::uint64_t>{6, 4, 5, 6, 6, 1, 5}));
  EXPECT_EQ(runs.runs[0].props, doc::CharProps{});
  EXPECT_EQ(runs.runs[1].props.bold, true);
  EXPECT_EQ(runs.runs[3].props.italic, true);
  EXPECT_EQ(runs.runs[3].props.underline, doc::Underline::Single);
  const doc::CharProps& typed = runs.runs[4].props;
  EXPECT_EQ(typed.font, "Courier New");
  EXPECT_EQ(typed.size, 14);
  EXPECT_EQ(typed.color, doc::TextColor::of({0x1F, 0x4E, 0x79}));
  EXPECT_EQ(typed.highlight, doc::Highlight::Yellow);
  EXPECT_EQ(runs.runs[5].props.vertAlign, doc::VertAlign::Superscript);
  EXPECT_EQ(runs.runs[6].props.strike, true);
  EXPECT_EQ(runs.runs[6].props.smallCaps, true);

  const doc::ParaProps& fmt = para(*d, 2).props;
  EXPECT_EQ(fmt.align, doc::Align::Center);
  EXPECT_EQ(fmt.indentLeft, 36);
  EXPECT_EQ(fmt.indentFirst, -18);
  EXPECT_EQ(fmt.spaceBefore, 6);
  EXPECT_EQ(fmt.spaceAfter, 12);
  EXPECT_EQ(fmt.lineSpacing, doc::LineSpacing::multiple(1.5f));
  EXPECT_EQ(fmt.keepNext, true);

  EXPECT_EQ(para(*d, 3).props.tabs,
            (std::vector<doc::TabStop>{{144, doc::TabAlign::Right, doc::TabLeader::Dot}}));
}

TEST(DocxReadEntry, SymbolsLinksAndDropCapsFromAnotherProgram) {
  auto d = read_bytes(fixture("python_docx_special.docx"));
  ASSERT_TRUE(d) << d.error().fmt();
  ASSERT_EQ(texts(d->body), (Texts{"Arrow \xEF\x83\xA0\xC2\xAD\xE2\x80\x91", "See the site or the section",
                                   "Once upon a time."}));

  const doc::Paragraph& sym = para(*d, 0);
  ASSERT_EQ(read::test::run_lengths(sym), (std::vector<std::uint64_t>{6, 3, 5}));
  EXPECT_EQ(sym.runs[1].props.font, "Wingdings");

  const doc::Paragraph& links = para(*d, 1);
  ASSERT_EQ(read::test::run_lengths(links), (std::vector<std::uint64_t>{4, 8, 4, 11}));
  EXPECT_EQ(links.runs[0].props.link, std::nullopt);
  EXPECT_EQ(links.runs[1].props.link, "https://example.com/page");
  EXPECT_EQ(links.runs[3].props.link, "#_Section1");

  const doc::Paragraph& cap = para(*d, 2);
  EXPECT_EQ(cap.props.dropCap, 3);
}

TEST(DocxReadEntry, TableOfContentsFieldMovesOntoItsHeading) {
  using Field = doc::InlineObject::Field;
  const auto heading = [](std::vector<doc::InlineObject> objects = {}) {
    doc::Paragraph p = doc::Paragraph::from_text("Contents", {});
    p.props.style = "TOCHeading";
    for (auto& o : objects) (void)p.insert_object(p.text.size(), std::move(o), {});
    return p;
  };
  const auto entry = [](std::string_view instr, std::string_view result) {
    doc::CharProps bold;
    bold.bold = true;
    doc::Paragraph p = doc::Paragraph::from_text("Chapter", bold);
    (void)p.insert_object(0, Field{std::string(instr), std::string(result), true}, {});
    p.normalize_runs();
    return p;
  };

  doc::Blocks blocks{doc::share_block(heading()), doc::share_block(entry("toc \\o \"1-3\"", ""))};
  const doc::Blocks before = blocks;
  read::move_toc_fields(blocks);
  const doc::Paragraph& h = *blocks[0]->para();
  EXPECT_EQ(h.text, "Contents" + kPh);
  ASSERT_EQ(h.objects.size(), 1u);
  EXPECT_EQ(h.objects[0], doc::InlineObject(Field{"toc \\o \"1-3\"", "", true}));
  EXPECT_EQ(h.runs.back().props, doc::CharProps{});  // the entry's first run: the empty placeholder run
  EXPECT_EQ(blocks[1]->para()->text, "Chapter");
  EXPECT_TRUE(blocks[1]->para()->objects.empty());
  EXPECT_EQ(before[0]->para()->text, "Contents");  // shared blocks were copied first

  const auto unchanged = [](doc::Blocks b) {
    const doc::Blocks copy = b;
    read::move_toc_fields(b);
    return b == copy;
  };
  EXPECT_TRUE(unchanged({doc::share_block(heading({Field{"TOC", "", false}})),
                         doc::share_block(entry("TOC", ""))}));
  EXPECT_TRUE(unchanged({doc::share_block(heading()), doc::share_block(entry("TOC", "1"))}));
  EXPECT_TRUE(unchanged({doc::share_block(heading()), doc::share_block(entry("PAGEREF x", ""))}));
  doc::Paragraph not_heading = heading();
  not_heading.props.style = "Heading1";
  EXPECT_TRUE(unchanged({doc::share_block(std::move(not_heading)), doc::share_block(entry("TOC", ""))}));
}

TEST(DocxReadEntry, ContentTheModelCannotHoldIsNoted) {
  using K = doc::NotKept;
  const std::string vml = " xmlns:v=\"urn:schemas-microsoft-com:vml\"";
  const std::string drawing =
      "<w:r><w:drawing><wp:inline xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\">"
      "<wp:extent cx=\"9525\" cy=\"9525\"/><a:graphic xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\">"
      "<a:graphicData uri=\"http://schemas.microsoft.com/office/word/2010/wordprocessingCanvas\"><wpc:wpc "
      "xmlns:wpc=\"http://schemas.microsoft.com/office/word/2010/wordprocessingCanvas\"/></a:graphicData></a:graphic>"
      "</wp:inline></w:drawing></w:r>";
  struct Case {
    std::string body;
    std::vector<K> noted;
  };
  const std::vector<Case> cases = {
      {"<w:p><w:r><w:t>plain</w:t></w:r></w:p>", {}},
      // The content control around a table of contents is made again on a save.
      {"<w:sdt><w:sdtPr><w:docPartObj><w:docPartGallery w:val=\"Table of Contents\"/></w:docPartObj></w:sdtPr>"
       "<w:sdtContent><w:p/></w:sdtContent></w:sdt>",
       {}},
      {"<w:p><w:sdt><w:sdtPr><w:date/></w:sdtPr><w:sdtContent><w:r><w:t>d</w:t></w:r></w:sdtContent></w:sdt></w:p>",
       {K::ContentControls}},
      {"<w:tbl><w:tr><w:sdt><w:sdtContent><w:tc><w:p/></w:tc></w:sdtContent></w:sdt></w:tr></w:tbl><w:p/>",
       {K::ContentControls}},
      // A drop capital's frame is kept; other frames are not.
      {"<w:p><w:pPr><w:framePr w:dropCap=\"drop\" w:lines=\"2\"/></w:pPr></w:p>", {}},
      {"<w:p><w:pPr><w:framePr w:w=\"2880\" w:hAnchor=\"page\"/><w:spacing w:beforeAutospacing=\"0\"/></w:pPr></w:p>",
       {K::Frames}},
      {"<w:p><w:pPr><w:spacing w:before=\"100\" w:afterAutospacing=\"1\"/></w:pPr><w:r><w:rPr><w:webHidden/></w:rPr>"
       "<w:t>x</w:t></w:r><w:r><w:pict><v:rect" + vml + " style=\"width:10pt;height:10pt\"/></w:pict></w:r></w:p>",
       {K::VmlShapes, K::AutomaticSpacing, K::WebHiddenText}},
      {"<w:p><w:r><w:rPr><w:webHidden w:val=\"0\"/></w:rPr></w:r>" + drawing + "</w:p>", {K::DrawingCanvases}},
      // A washed-out picture (its media need not be there for the note).
      {"<w:p><w:r><w:pict><v:shape" + vml + " style=\"width:10pt;height:10pt\"><v:imagedata r:id=\"rId9\" "
       "gain=\"19661f\" blacklevel=\"22938f\"/></v:shape></w:pict></w:r></w:p>",
       {K::PictureColours}},
  };
  for (const Case& c : cases) {
    const doc::Document d = read::test::read_package(package_with_body(c.body));
    EXPECT_EQ(d.notKept, c.noted) << c.body;
  }
  // The placeholders of content controls are the glossary document's.
  const doc::Document glossary = read::test::read_package(read::test::package_with_parts(
      "<w:p/>", {{"glossaryDocument", "glossary/document.xml", read::test::part_xml("w:glossaryDocument", "")}}));
  EXPECT_EQ(glossary.notKept, std::vector<K>{K::ContentControls});
}

TEST(DocxReadEntry, ParsedPartsAreCachedMissOrHit) {
  auto pkg = package::open(zip_of({{"word/a.xml", "<a/>"}, {"word/bad.xml", "<a"}}));
  ASSERT_TRUE(pkg);
  read::ReadContext ctx(doc::Document(), std::make_shared<const Package>(std::move(*pkg)), "word/document.xml");
  const auto a = read::parsed_part(ctx, "word/a.xml");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->root().name, "a");
  EXPECT_EQ(read::parsed_part(ctx, "word/a.xml"), a);
  EXPECT_EQ(read::parsed_part(ctx, "word/bad.xml"), nullptr);
  EXPECT_EQ(read::parsed_part(ctx, "word/missing.xml"), nullptr);
  EXPECT_EQ(ctx.parsed_parts.size(), 3u);
}

TEST(DocxReadEntry, UnreadablePartWarning) {
  read::test::WarningCapture capture{std::string(LOG_READ)};
  const DocxResult<int> bad = docx_fail(DocxError::Xml{"unexpected end"});
  read::warn_unreadable("styles", bad);
  read::warn_unreadable("numbering", DocxResult<int>(3));
  EXPECT_EQ(capture.messages(), Texts{"docx: ignoring unreadable styles: malformed XML: unexpected end"});
}

// The parts a read parses ahead on the workers are spent from its budget in their turn: the
// limit falls in the same part, with the same warning, as when each is parsed when it is read.
TEST(DocxReadEntry, PartsParsedAheadSpendTheBudgetInTheirTurn) {
  using read::test::part_xml;
  using read::test::RelatedPart;
  std::string notes;
  for (int k = 1; k <= 5; ++k)
    notes += "<w:footnote w:id=\"" + std::to_string(k) + "\"><w:p><w:r><w:t>note</w:t></w:r></w:p></w:footnote>";
  const std::string rels =
      read::test::relationships_xml({{"footnotes", "footnotes.xml", ""}, {"header", "header1.xml", ""}});
  // Blocks: those outside the body and the body's one paragraph, five notes, five in the header.
  auto package = [&](std::size_t outside_body) {
    std::string main = "<w:document" + read::test::kNamespaces + "><w:ignored>";
    for (std::size_t k = 0; k < outside_body; ++k) main += "<w:p/>";
    main += "</w:ignored><w:body><w:p/><w:sectPr><w:headerReference w:type=\"default\" r:id=\"rId2\"/>"
            "</w:sectPr></w:body></w:document>";
    return zip_of({{"_rels/.rels", read::test::kPackageRels},
                   {"word/document.xml", main},
                   {"word/_rels/document.xml.rels", rels},
                   {"word/footnotes.xml", part_xml("w:footnotes", notes)},
                   {"word/header1.xml", part_xml("w:hdr", "<w:p/><w:p/><w:p/><w:p/><w:p/>")}});
  };
  const std::string limit = "limit exceeded: too many paragraphs";
  struct Case {
    const char* name;
    std::size_t outside_body;
    std::string error;  // empty: read
    Texts warnings;
  };
  const Case cases[] = {
      {"everything fits", 499'989, "", {}},
      {"the header is one past", 499'990, limit, {}},
      {"the notes are one past", 499'995, limit, {"docx: ignoring unreadable footnotes: " + limit}},
      {"the main part is one past", 500'000, limit, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes bytes = package(c.outside_body);
    read::test::WarningCapture capture{std::string(LOG_READ)};
    auto d = read_docx(bytes);
    EXPECT_EQ(d ? "" : d.error().fmt(), c.error);
    EXPECT_EQ(capture.messages(), c.warnings);
    if (d) {
      EXPECT_EQ(d->parts.size(), 6u);  // the five notes and the header
    }
  }
}

TEST(DocxReadEntry, PartsParsedAheadWarnAndNoteInReadingOrder) {
  using read::test::RelatedPart;
  const std::string broken = "<w:x" + read::test::kNamespaces;  // ends inside its first tag
  std::string deep;
  for (int k = 0; k < 300; ++k) deep += "<w:rPr>";
  for (int k = 0; k < 300; ++k) deep += "</w:rPr>";
  const std::vector<RelatedPart> rels{{"comments", "comments.xml", broken}, {"endnotes", "endnotes.xml", broken},
                                      {"footnotes", "footnotes.xml", broken}, {"settings", "settings.xml", broken},
                                      {"numbering", "numbering.xml", broken},
                                      {"styles", "styles.xml", read::test::part_xml("w:styles", deep)}};
  read::test::WarningCapture capture{std::string(LOG_READ)};
  const base::ReadBudget budget;
  const doc::Document d = read::test::read_package(read::test::package_with_parts("<w:p/>", rels));
  const Texts warnings = capture.messages();
  ASSERT_EQ(warnings.size(), 5u);
  const char* labels[] = {"numbering", "settings", "footnotes", "endnotes", "comments"};
  for (std::size_t k = 0; k < 5; ++k)
    EXPECT_TRUE(warnings[k].starts_with(std::string("docx: ignoring unreadable ") + labels[k] + ": malformed XML"))
        << warnings[k];
  EXPECT_EQ(budget.changes(), Texts{"content nested more than 256 XML elements deep was left out"});
}

}  // namespace
}  // namespace docx
