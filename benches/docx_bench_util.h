// What the package benchmarks share: the opening of a generated main part, up to its body,
// and a generated package of about 1,000 pages.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "docx/package.h"

namespace docx_bench {

// The declaration and the document element with the namespaces real files declare, then the
// body's start tag.
inline constexpr std::string_view kMainPartOpening =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
    "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
    "xmlns:w14=\"http://schemas.microsoft.com/office/word/2010/wordml\" "
    "xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\" "
    "mc:Ignorable=\"w14\"><w:body>";


// Together these give generated() 1,000 * 8 = 8,000 paragraphs. The page count is nominal, since
// nothing here lays the text out.
inline constexpr int kPages = 1000;
inline constexpr int kParagraphsPerPage = 8;

// A main part of ordinary prose: styled paragraphs, runs with properties, a tab, a line
// break, a hyperlink now and then, bookmarks and symbols as real files carry them.
inline std::string make_main_part(int paragraphs) {
  // The opening leaves the document and body elements unclosed; the last append of this function
  // closes both.
  std::string s(docx_bench::kMainPartOpening);
  for (int i = 0; i < paragraphs; ++i) {
    s += "<w:p w14:paraId=\"1A2B3C4D\" w:rsidR=\"00A1B2C3\" w:rsidRDefault=\"00D4E5F6\">"
         "<w:pPr><w:pStyle w:val=\"BodyText\"/><w:spacing w:after=\"120\" w:line=\"276\" "
         "w:lineRule=\"auto\"/><w:ind w:firstLine=\"360\"/><w:jc w:val=\"both\"/>"
         "<w:rPr><w:lang w:val=\"en-GB\"/></w:rPr></w:pPr>";
    // Every fortieth paragraph is wrapped in a bookmark, 200 of them in 8,000 paragraphs. The
    // paragraph number serves as the id, so each start pairs with the end written under the same
    // condition below, although all share one name.
    if (i % 40 == 0) s += "<w:bookmarkStart w:id=\"" + std::to_string(i) + "\" w:name=\"b\"/>";
    // The three runs of a paragraph carry different properties (bold, then plain with a language,
    // then italic and coloured), so they stay distinct runs.
    s += "<w:r><w:rPr><w:rFonts w:ascii=\"Georgia\" w:hAnsi=\"Georgia\"/><w:b/><w:sz w:val=\"24\"/>"
         "</w:rPr><w:t>Paragraph ";
    s += std::to_string(i);
    // The text starts with a space, which xml:space="preserve" protects; without it the number and
    // the next word could run together. The &amp; makes the reader decode an entity, and the
    // escaped bytes in the third run are UTF-8 for accented letters and a dash.
    s += "</w:t></w:r><w:r><w:rPr><w:rFonts w:ascii=\"Georgia\" w:hAnsi=\"Georgia\"/>"
         "<w:sz w:val=\"24\"/><w:lang w:val=\"en-GB\"/></w:rPr><w:t xml:space=\"preserve\"> of the "
         "generated body, with enough ordinary words in it to fill a few lines of a page &amp; "
         "a little more besides, so that the reader has real text to carry.</w:t><w:tab/>"
         "<w:t>Then a tab</w:t></w:r><w:r><w:rPr><w:i/><w:color w:val=\"1F3864\"/>"
         "<w:sz w:val=\"24\"/></w:rPr><w:t xml:space=\"preserve\"> caf\xC3\xA9 na\xC3\xAFve "
         "\xE2\x80\x94 italics for a while, </w:t><w:br/><w:t>and after a line break the end of "
         "the paragraph arrives at last.</w:t></w:r>";
    // One paragraph in ten has a link. All links name rId9, which must match the relationship id
    // that generated() writes for the main part.
    if (i % 10 == 0)
      s += "<w:hyperlink r:id=\"rId9\"><w:r><w:rPr><w:rStyle w:val=\"Hyperlink\"/></w:rPr>"
           "<w:t>a link</w:t></w:r></w:hyperlink><w:r><w:sym w:font=\"Symbol\" w:char=\"F0B7\"/></w:r>";
    if (i % 40 == 0) s += "<w:bookmarkEnd w:id=\"" + std::to_string(i) + "\"/>";
    s += "</w:p>";
  }
  // The section properties must be the last child of the body. Sizes are in twentieths of a point,
  // so 12240 by 15840 is 8.5 by 11 inches and each 1440 margin is one inch.
  s += "<w:sectPr><w:pgSz w:w=\"12240\" w:h=\"15840\"/><w:pgMar w:top=\"1440\" w:right=\"1440\" "
       "w:bottom=\"1440\" w:left=\"1440\" w:header=\"720\" w:footer=\"720\" w:gutter=\"0\"/>"
       "</w:sectPr></w:body></w:document>";
  return s;
}

// The package and the size of its parts once inflated.
struct Generated {
  std::vector<std::uint8_t> bytes;
  // Sum of the part sizes before compression, with the content types and relationships included.
  std::int64_t inflated = 0;
};

// The package of about 1,000 pages of prose that the package benchmarks open.
inline const Generated& generated() {
  // Built on the first call and kept for the life of the program, so a benchmark that wants only
  // the opening timed should make that first call outside its loop.
  static const Generated g = [] {
    // The Override marks document.xml as the main document; the Default for xml alone would type
    // it as plain XML.
    const std::string content_types =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types xmlns=\"http://schemas.openxmlformats.org/"
        "package/2006/content-types\"><Default Extension=\"rels\" ContentType=\"application/"
        "vnd.openxmlformats-package.relationships+xml\"/><Default Extension=\"xml\" "
        "ContentType=\"application/xml\"/><Override PartName=\"/word/document.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document."
        "main+xml\"/></Types>";
    const std::string package_rels =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"http://schemas."
        "openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
        "officeDocument\" Target=\"word/document.xml\"/></Relationships>";
    // The External mode says that the target is an address outside the package, so no part of that
    // name is needed.
    const std::string main_rels =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"http://schemas."
        "openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId9\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/hyperlink\" "
        "Target=\"https://example.com/\" TargetMode=\"External\"/></Relationships>";
    const std::string main = make_main_part(kPages * kParagraphsPerPage);
    // The spans point into the strings without copying, so those strings must live until
    // write_package returns.
    auto view = [](const std::string& s) {
      return std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(s.data()), s.size());
    };
    const docx::package::PartToWrite parts[] = {
        {"[Content_Types].xml", view(content_types)},
        {"_rels/.rels", view(package_rels)},
        {"word/document.xml", view(main)},
        {"word/_rels/document.xml.rels", view(main_rels)},
    };
    Generated out;
    for (const auto& p : parts) out.inflated += static_cast<std::int64_t>(p.bytes.size());
    // If writing fails, bytes stays empty while inflated keeps its sum, so an empty vector is the
    // only sign of failure.
    if (auto zip = docx::package::write_package(parts)) out.bytes = std::move(*zip);
    return out;
  }();
  return g;
}

}  // namespace docx_bench
