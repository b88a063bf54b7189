/*
 * Writes small in-memory documents as .docx packages and compares the entries with expected text;
 * other tests call single steps of the writer directly, such as media naming, comment paragraph
 * ids, relationships and content types. Document tests build a doc::Document, pass it to write or
 * write_docx and mostly read parts back by package name. Entry order, relationship numbers and
 * attribute order are part of what is checked, so a mere reordering in the writer can fail here.
 * The tests share no mutable state; each builds its own data.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "docx/write/package_writer.h"
#include "docx/write/rels.h"
#include "write_test_helpers.h"

namespace docx::write {
namespace {

using namespace test;

constexpr std::string_view kDecl = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";

TEST(DocxWritePackage, NewDocumentPartsRelationshipsAndContentTypes) {
  const doc::Document d = doc::Document::create();
  const Written w = write(d);
  // Compares the names and their order in the zip. The main document stands before its .rels
  // entry, the reverse of the order that add_part gives in a test further down.
  EXPECT_EQ(entry_names(w.zip),
            (std::vector<std::string>{"[Content_Types].xml", "_rels/.rels", "word/document.xml",
                                      "word/_rels/document.xml.rels", "word/styles.xml",
                                      "word/settings.xml", "word/theme/theme1.xml",
                                      "docProps/core.xml", "docProps/app.xml"}));
  const std::string R = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
  // Ids are numbered in the order the parts are written: styles, settings, theme. Targets are
  // relative to word/, the folder of the source part, so no "word/" prefix appears.
  EXPECT_EQ(w.part("word/_rels/document.xml.rels"),
            std::string(kDecl) +
                R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
                R"(<Relationship Id="rId1" Type=")" + R + R"(styles" Target="styles.xml"/>)"
                R"(<Relationship Id="rId2" Type=")" + R + R"(settings" Target="settings.xml"/>)"
                R"(<Relationship Id="rId3" Type=")" + R + R"(theme" Target="theme/theme1.xml"/>)"
                "</Relationships>");
  EXPECT_EQ(w.part("_rels/.rels"),
            std::string(kDecl) +
                R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
                R"(<Relationship Id="rId1" Type=")" + R + R"(officeDocument" Target="word/document.xml"/>)"
                R"(<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties" Target="docProps/core.xml"/>)"
                R"(<Relationship Id="rId3" Type=")" + R + R"(extended-properties" Target="docProps/app.xml"/>)"
                "</Relationships>");
  const std::string W = "application/vnd.openxmlformats-officedocument.wordprocessingml.";
  // The .rels entries need no Override, because the Default for their extension covers them. The
  // six document parts each have one, even though xml has a Default too, since that one gives only
  // the generic type.
  EXPECT_EQ(w.part("[Content_Types].xml"),
            std::string(kDecl) +
                R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
                R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
                R"(<Default Extension="xml" ContentType="application/xml"/>)"
                R"(<Override PartName="/word/document.xml" ContentType=")" + W + R"(document.main+xml"/>)"
                R"(<Override PartName="/word/styles.xml" ContentType=")" + W + R"(styles+xml"/>)"
                R"(<Override PartName="/word/settings.xml" ContentType=")" + W + R"(settings+xml"/>)"
                R"(<Override PartName="/word/theme/theme1.xml" ContentType="application/vnd.openxmlformats-officedocument.theme+xml"/>)"
                R"(<Override PartName="/docProps/core.xml" ContentType="application/vnd.openxmlformats-package.core-properties+xml"/>)"
                R"(<Override PartName="/docProps/app.xml" ContentType="application/vnd.openxmlformats-officedocument.extended-properties+xml"/>)"
                "</Types>");
  const std::string body = w.part("word/document.xml");
  EXPECT_TRUE(body.starts_with(std::string(kDecl) + "<w:document xmlns:w="));
  EXPECT_NE(body.find(R"( mc:Ignorable="w14 w15 wp14"><w:body><w:p></w:p><w:sectPr>)"), std::string::npos);
  EXPECT_TRUE(body.ends_with("</w:sectPr></w:body></w:document>"));
}

TEST(DocxWritePackage, SameDocumentSameBytes) {
  doc::Document d = doc::Document::create();
  // Comment 3 points at story 7, so comment parts are written too and the comparison covers more
  // than an empty document.
  d.comments[3] = doc::Comment{"Ann", "A", "", std::nullopt, false, 7};
  d.parts[7] = doc::Part{doc::PartKind::Comment, blocks({para("note")})};
  d.customProps.push_back({"Client", "lpwstr", "Acme"});
  const auto a = write_docx(d, DocxKind::Document);
  const auto b = write_docx(d, DocxKind::Document);
  // Both results must hold a value before they are dereferenced, hence ASSERT. The comparison
  // covers the whole archive, zip headers included, so a clock time or random value that entered
  // the output could make it fail.
  ASSERT_TRUE(a && b);
  EXPECT_EQ(*a, *b);
}

TEST(DocxWritePackage, KindChoosesTheMainContentType) {
  const doc::Document d = doc::Document::create();
  const std::pair<DocxKind, std::string_view> kinds[] = {
      {DocxKind::Document, "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"},
      {DocxKind::MacroDocument, "application/vnd.ms-word.document.macroEnabled.main+xml"},
      {DocxKind::Template, "application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml"},
      {DocxKind::MacroTemplate, "application/vnd.ms-word.template.macroEnabledTemplate.main+xml"}};
  // Filled on the first pass, so the theme of the Document kind is compared with itself and then
  // serves as the reference for the other three kinds. The theme must not depend on the kind.
  std::string theme;
  for (const auto& [kind, type] : kinds) {
    const Written w = write(d, kind);
    EXPECT_NE(w.part("[Content_Types].xml")
                  .find(R"(<Override PartName="/word/document.xml" ContentType=")" + std::string(type) + "\"/>"),
              std::string::npos);
    if (theme.empty()) theme = w.part("word/theme/theme1.xml");
    EXPECT_EQ(w.part("word/theme/theme1.xml"), theme);
  }
}

TEST(DocxWritePackage, StoriesAddPartsInOrder) {
  doc::Document d = doc::Document::create();
  d.parts[1] = doc::Part{doc::PartKind::Header, blocks({para("head")})};
  d.parts[2] = doc::Part{doc::PartKind::Footer, blocks({para("foot")})};
  d.parts[3] = doc::Part{doc::PartKind::Footnote, blocks({para("fn")})};
  d.parts[4] = doc::Part{doc::PartKind::Endnote, blocks({para("en")})};
  d.parts[5] = doc::Part{doc::PartKind::Comment, blocks({para("c")})};
  // The last field is the story number: comment 1 takes its text from part 5. The section's header
  // and footer and the two note references below connect to parts 1 to 4 by number in the same
  // way.
  d.comments[1] = doc::Comment{"", "", "", std::nullopt, false, 5};
  d.lastSection.headers.default_ = 1;
  d.lastSection.footers.default_ = 2;
  doc::Paragraph p = para("Text with a link", doc::CharProps{});
  p.runs[0].props.link = "https://example.com/";
  p = with_object(std::move(p), 4, doc::InlineObject::NoteRef{doc::NoteKind::Footnote, 3, ""});
  p = with_object(std::move(p), 4, doc::InlineObject::NoteRef{doc::NoteKind::Endnote, 4, ""});
  d.body = blocks({std::move(p)});
  d.customProps.push_back({"", "lpwstr", "nameless"});
  const Written w = write(d);
  // File numbers count within a kind and do not follow the part keys: the footer is part 2 but
  // becomes footer1.xml. One comment yields two files, comments.xml and commentsExtended.xml.
  EXPECT_EQ(entry_names(w.zip),
            (std::vector<std::string>{
                "[Content_Types].xml", "_rels/.rels", "word/document.xml",
                "word/_rels/document.xml.rels", "word/header1.xml", "word/footer1.xml",
                "word/footnotes.xml", "word/endnotes.xml", "word/comments.xml",
                "word/commentsExtended.xml", "word/styles.xml", "word/settings.xml",
                "word/theme/theme1.xml", "docProps/core.xml", "docProps/app.xml",
                "docProps/custom.xml"}));
  // Relationships of the body first (link, then the section's header and footer), then the
  // parts in their order.
  const std::string rels = w.part("word/_rels/document.xml.rels");
  const std::vector<std::string> targets = {
      R"(Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/hyperlink" Target="https://example.com/" TargetMode="External")",
      R"(Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/header" Target="header1.xml")",
      R"(Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/footer" Target="footer1.xml")",
      R"(Id="rId4" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/footnotes" Target="footnotes.xml")",
      R"(Id="rId5" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/endnotes" Target="endnotes.xml")",
      R"(Id="rId6" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/comments" Target="comments.xml")",
      R"(Id="rId7" Type="http://schemas.microsoft.com/office/2011/relationships/commentsExtended" Target="commentsExtended.xml")",
      R"(Id="rId8" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml")",
      R"(Id="rId9" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/settings" Target="settings.xml")",
      R"(Id="rId10" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/theme" Target="theme/theme1.xml")"};
  // Each search starts where the previous match began, so the targets must occur in this order,
  // though other text may stand between them. ASSERT stops at the first missing one, since npos
  // could not serve as the next start.
  std::size_t at = 0;
  for (const std::string& t : targets) {
    const auto found = rels.find(t, at);
    ASSERT_NE(found, std::string::npos) << t;
    at = found;
  }
  EXPECT_NE(w.part("_rels/.rels").find(R"(<Relationship Id="rId4" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/custom-properties" Target="docProps/custom.xml"/>)"),
            std::string::npos);
  const std::string types = w.part("[Content_Types].xml");
  // One string spans neighbouring Overrides, so this checks that header, footer and footnotes are
  // adjacent as well as present. The next check includes the closing tag, which makes custom.xml
  // the last entry.
  EXPECT_NE(types.find(R"(<Override PartName="/word/header1.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.header+xml"/><Override PartName="/word/footer1.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.footer+xml"/><Override PartName="/word/footnotes.xml")"),
            std::string::npos);
  EXPECT_NE(types.find(R"(<Override PartName="/docProps/custom.xml" ContentType="application/vnd.openxmlformats-officedocument.custom-properties+xml"/></Types>)"),
            std::string::npos);
  EXPECT_EQ(w.part("docProps/custom.xml"),
            std::string(kDecl) +
                R"(<Properties xmlns="http://schemas.openxmlformats.org/officeDocument/2006/custom-properties" xmlns:vt="http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes"></Properties>)");
}

TEST(DocxWritePackage, PageColourWritesTheBackground) {
  doc::Document d = doc::Document::create();
  d.settings.pageColor = doc::Rgb{0x0A, 0x0B, 0x0C};
  const Written w = write(d);
  // Each channel becomes two upper-case hex digits with the leading zero kept: 0x0A, 0x0B, 0x0C
  // give 0A0B0C. The background has to stand before the body.
  EXPECT_NE(w.part("word/document.xml").find(R"( mc:Ignorable="w14 w15 wp14"><w:background w:color="0A0B0C"/><w:body>)"),
            std::string::npos);
  EXPECT_NE(w.part("word/settings.xml").find("<w:displayBackgroundShape/>"), std::string::npos);
}

TEST(DocxWritePackage, OrphanFieldMarksAreDroppedFromACopy) {
  doc::Document d = doc::Document::create();
  // A field start with no matching end, placed between a and b. Once the mark is gone, the text
  // has to come out as one run, "ab", not as two pieces.
  d.body = blocks({with_object(para("ab"), 1, doc::InlineObject::FieldStart{"PAGE", false})});
  const doc::Document before = d;
  const Written w = write(d);
  EXPECT_EQ(w.part("word/document.xml").find("w:fldChar"), std::string::npos);
  EXPECT_NE(w.part("word/document.xml").find(R"(<w:t xml:space="preserve">ab</w:t>)"), std::string::npos);
  EXPECT_EQ(d, before);
}

TEST(DocxWritePackage, UnusedMediaWriteNoParts) {
  doc::Document d = doc::Document::create();
  // No paragraph refers to this picture, so neither its part nor a png Default may appear; an
  // entry in media alone does not put bytes in the package.
  d.media["pic.png"] = std::make_shared<const std::vector<std::uint8_t>>(std::vector<std::uint8_t>{0x89, 'P', 'N', 'G'});
  const Written w = write(d);
  EXPECT_FALSE(w.has("word/media/pic.png"));
  EXPECT_EQ(w.part("[Content_Types].xml").find("png"), std::string::npos);
}

doc::SharedBytes bytes_of(std::string_view s) {
  return std::make_shared<const std::vector<std::uint8_t>>(s.begin(), s.end());
}

TEST(DocxWritePackage, MediaNames) {
  const std::string png("\x89PNG....", 8);
  const std::string hundred(100, 'a');
  // A std::map is ordered by bytes, upper case before lower, so Logo.PNG comes ahead of logo.png
  // and keeps its name. One key is split after \x9C because the b and e that follow would
  // otherwise be read as more hex digits.
  std::map<std::string, doc::SharedBytes> media{
      {"Logo.PNG", bytes_of(png)},
      {"logo.png", bytes_of(png)},
      {"logo_2.png", bytes_of(png)},
      {"photo", bytes_of(png)},
      {"scan.dat", bytes_of("\xFF\xD8\xFF\xE0")},
      {".png", bytes_of(png)},
      {"\xC3\x9C\xC3\x9C", bytes_of("zzzz")},
      {"\xC3\x9C" "ber Bild 1.png", bytes_of(png)},
      {hundred + ".png", bytes_of(png)},
      {"tiny", bytes_of("BM")},
      {"x.emf", bytes_of(std::string(40, ' ') + " EMF")},
      {"..vector..", bytes_of("<svg/>")},
  };
  const auto names = assign_media_names(media);
  // Names that differ only in case clash: logo.png becomes logo_2.png, and the real logo_2.png
  // must then move on to logo_2_2.png. Non-ASCII letters and spaces are dropped, and a stem left
  // empty becomes image. A missing or unknown extension is filled from the bytes: FF D8 FF gives
  // jpeg, "BM" gives bmp, and unrecognised bytes give bin.
  const std::map<std::string, std::string> expected{
      {"Logo.PNG", "Logo.PNG"},
      {"logo.png", "logo_2.png"},
      {"logo_2.png", "logo_2_2.png"},
      {"photo", "photo.png"},
      {"scan.dat", "scan.dat.jpeg"},
      {".png", "png.png"},
      {"\xC3\x9C\xC3\x9C", "image.bin"},
      {"\xC3\x9C" "ber Bild 1.png", "berBild1.png"},
      {hundred + ".png", std::string(80, 'a') + ".png"},  // cut before its dot: named by the bytes
      {"tiny", "tiny.bmp"},
      {"x.emf", "x.emf"},
      {"..vector..", "vector.svg"},
  };
  EXPECT_EQ(names, expected);
}

TEST(DocxWritePackage, CommentParaIdsCountEveryComment) {
  doc::Document d = doc::Document::create();
  doc::Table t = doc::Table::create(1, 1, 100);
  d.parts[1] = doc::Part{doc::PartKind::Comment, blocks({para("one")})};
  d.parts[2] = doc::Part{doc::PartKind::Comment, blocks({para("two"), t})};
  d.parts[3] = doc::Part{doc::PartKind::Comment, blocks({t})};
  d.parts[4] = doc::Part{doc::PartKind::Comment, blocks({para("four")})};
  d.comments[5] = {"", "", "", std::nullopt, false, 1};
  d.comments[9] = {"", "", "", std::nullopt, false, 2};
  d.comments[12] = {"", "", "", std::nullopt, false, 3};  // only a table: no paraId
  d.comments[20] = {"", "", "", std::nullopt, false, 99};  // no story
  d.comments[30] = {"", "", "", std::nullopt, false, 4};
  std::unordered_map<std::uint32_t, CommentParagraph> by_comment;
  const CommentParaIds ids = assign_comment_para_ids(d, by_comment);
  // The number counts comments, not ids given out: 5 is the first and 9 the second, 12 and 20 use
  // up the third and fourth without getting an id, so 30 gets 10000005. Counting only the
  // successes would give it 10000003.
  EXPECT_EQ(ids, (CommentParaIds{{5, "10000001"}, {9, "10000002"}, {30, "10000005"}}));
  EXPECT_EQ(by_comment.at(9).paragraph, d.parts[2].blocks[0]->para());
  EXPECT_EQ(by_comment.at(9).para_id, "10000002");
  EXPECT_EQ(by_comment.size(), 3u);
}

TEST(DocxWriteRels, IdsIndexAndSerialisation) {
  Relationships rels;
  EXPECT_EQ(add_relationship(rels, "t/image", "media/a.png"), "rId1");
  EXPECT_EQ(add_relationship(rels, "t/link", "https://x/", true), "rId2");
  // Type, target and external flag together identify a relationship. An exact repeat gets its old
  // id back. The next two calls differ from stored entries only in the flag and in the case of one
  // letter, and each gets a new id.
  EXPECT_EQ(add_relationship(rels, "t/image", "media/a.png"), "rId1");
  EXPECT_EQ(add_relationship(rels, "t/link", "https://x/", false), "rId3");
  EXPECT_EQ(add_relationship(rels, "t/image", "media/A.png"), "rId4");
  rels.add_with_id("rId9", "t/kept", "kept.bin", false);
  rels.add_with_id("rId9", "t/other", "other.bin", false);
  // The new number is the count of stored entries plus one. Five are stored (1, 2, 3, 4 and 9),
  // because the second rId9 was ignored, so rId6 comes next and stands after rId9 in the list.
  EXPECT_EQ(add_relationship(rels, "t/image", "media/b.png"), "rId6");
  EXPECT_EQ(write_rels(rels.list()),
            std::string(kDecl) +
                R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
                R"(<Relationship Id="rId1" Type="t/image" Target="media/a.png"/>)"
                R"(<Relationship Id="rId2" Type="t/link" Target="https://x/" TargetMode="External"/>)"
                R"(<Relationship Id="rId3" Type="t/link" Target="https://x/"/>)"
                R"(<Relationship Id="rId4" Type="t/image" Target="media/A.png"/>)"
                R"(<Relationship Id="rId9" Type="t/kept" Target="kept.bin"/>)"
                R"(<Relationship Id="rId6" Type="t/image" Target="media/b.png"/>)"
                "</Relationships>");
}

TEST(DocxWriteRels, AddPartPlacesRelsBeforeThePart) {
  PackageLists lists;
  Relationships with;
  add_relationship(with, "t", "x");
  add_part(lists, "word/header1.xml", "H", "type/h", with);
  add_part(lists, "word/footer1.xml", "F", "type/f", {});
  add_part(lists, "root.xml", "R", "type/r", with);
  std::vector<std::string> names;
  for (const PackagePart& p : lists.parts) names.push_back(p.name);
  // An entry for relationships is made only if the part has some: header1.xml has one, while
  // footer1.xml was given an empty set. root.xml has no folder, so its entry goes into a top-level
  // _rels.
  EXPECT_EQ(names, (std::vector<std::string>{"word/_rels/header1.xml.rels", "word/header1.xml",
                                             "word/footer1.xml", "_rels/root.xml.rels", "root.xml"}));
  // Override names begin with a slash while zip entry names do not. The .rels entry placed ahead
  // of the part has added no Override.
  EXPECT_EQ(lists.overrides.front(), (std::pair<std::string, std::string>{"/word/header1.xml", "type/h"}));
  // Added in the order png, emf, bin; the output below lists them alphabetically, after the two
  // fixed defaults and before the first Override.
  lists.extensions["png"] = "image/png";
  lists.extensions["emf"] = "image/x-emf";
  lists.extensions["bin"] = "application/octet-stream";
  const std::string types = content_types_xml(lists);
  EXPECT_NE(types.find(R"(<Default Extension="xml" ContentType="application/xml"/><Default Extension="bin" ContentType="application/octet-stream"/><Default Extension="emf" ContentType="image/x-emf"/><Default Extension="png" ContentType="image/png"/><Override PartName="/word/header1.xml")"),
            std::string::npos);
}

TEST(DocxWriteRels, ContentTypeByExtension) {
  // Matching ignores case (PHOTO.JPG) and needs the whole extension (x.jpeg2 fails). A name with
  // no dot is itself taken as the extension: png is found, README is not. Whatever is unknown
  // falls back to application/octet-stream.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"PHOTO.JPG", "image/jpeg"}, {"scan.tif", "image/tiff"}, {"a.jpe", "image/jpeg"},
      {"x.svg", "image/svg+xml"},  {"png", "image/png"},        {"i.ICO", "image/x-icon"},
      {"file.", "application/octet-stream"}, {"README", "application/octet-stream"},
      {"x.jpeg2", "application/octet-stream"}, {"", "application/octet-stream"}};
  for (const auto& [name, type] : cases) EXPECT_EQ(content_type_for(name), type) << name;
}

}  // namespace
}  // namespace docx::write
