// The template check: a macro-free template reads like a document; every rule broken gives
// its own rejection.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "docx/template_check.h"
#include "read_test_util.h"

namespace docx {
namespace {

using read::test::document_xml;
using read::test::zip_of;
using Entries = std::vector<std::pair<std::string, std::string>>;

// The content type the check wants for the main part; the type of an ordinary document is turned
// down below.
constexpr std::string_view kTemplateType =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml";
constexpr std::string_view kOfficeDocument =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument";

// `extra` goes in after the main part's own declaration, so a case can add a second one without
// touching the first.
std::string content_types(std::string_view main_type, std::string_view extra = "") {
  return "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
         "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package."
         "relationships+xml\"/><Default Extension=\"xml\" ContentType=\"application/xml\"/>"
         "<Override PartName=\"/word/document.xml\" ContentType=\"" +
         std::string(main_type) + "\"/>" + std::string(extra) + "</Types>";
}

// Used for the package's relationships and for those of the document part, as both have the same
// root element.
std::string package_rels(std::string_view relationships) {
  return "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" +
         std::string(relationships) + "</Relationships>";
}

// Without a mode the attribute is left out, which means an internal target.
std::string office_rel(std::string_view id, std::string_view target, std::string_view mode = "") {
  std::string out = "<Relationship Id=\"" + std::string(id) + "\" Type=\"" + std::string(kOfficeDocument) +
                    "\" Target=\"" + std::string(target) + "\"";
  if (!mode.empty()) out += " TargetMode=\"" + std::string(mode) + "\"";
  return out + "/>";
}

// Shared by the template's main part and by the case that adds a second part under a name
// differing only in case.
const std::string kMain = document_xml("<w:p><w:r><w:t>from the template</w:t></w:r></w:p>");

// The smallest package the check accepts. Most cases below change or add one entry of it, so each
// error can be traced to that change.
Entries valid_template() {
  return {{"[Content_Types].xml", content_types(kTemplateType)},
          {"_rels/.rels", package_rels(office_rel("rId1", "word/document.xml"))},
          {"word/document.xml", kMain}};
}

// Turns both outcomes into a string, so a package accepted by mistake shows up as a plain mismatch
// beside the expected message.
std::string rejection(const Entries& entries) {
  const auto result = check_template_package(zip_of(entries));
  return result ? std::string("<accepted>") : result.error().fmt();
}

// Works on its own copy and leaves the caller's entries alone. An entry of the same name is
// replaced in place and a new one goes to the end; the position matters because the check reports
// the earliest faulty entry.
Entries with(Entries entries, std::string name, std::string content) {
  for (auto& [n, c] : entries) {
    if (n == name) {
      c = std::move(content);
      return entries;
    }
  }
  entries.emplace_back(std::move(name), std::move(content));
  return entries;
}

TEST(DocxTemplateCheck, AcceptsAMacroFreeTemplate) {
  const auto doc = check_template_package(zip_of(valid_template()));
  // The error is only read when the assertion fails, so it is not touched on a result that holds a
  // document.
  ASSERT_TRUE(doc.has_value()) << doc.error().fmt();
  // An accepted package also comes back as a read document, not just as a yes.
  EXPECT_EQ(doc->body[0]->para()->text, "from the template");
  // A leading '/' of the main target is removed.
  EXPECT_EQ(rejection(with(valid_template(), "_rels/.rels",
                           package_rels(office_rel("rId1", "/word/document.xml")))),
            "<accepted>");
}

// The names of the parts, the content types and the relationships are each tried with faults of
// their own, and the full message is compared, so a package turned down for another reason fails
// the test.
TEST(DocxTemplateCheck, Rejections) {
  // The prefix of the errors about the template's rules. A missing part has its own message
  // without it, which is why the last two cases spell theirs out.
  const std::string ns = "not a Word document: ";
  // Some cases depend on how values are compared. The mode "EXTERNAL" is recognized in capitals.
  // The target "/" is empty once its leading slash is removed. "word/document.xml" without a slash
  // names the same part as the declaration that has one, so the main part counts as declared
  // twice.
  struct Case {
    std::string what;
    Entries entries;
    std::string error;
  } cases[] = {
      {"macro project part", with(valid_template(), "word/vbaProject.bin", "x"),
       ns + "macro or binary template payload is not supported"},
      {"ActiveX part", with(valid_template(), "word/activeX/activeX1.xml", "<x/>"),
       ns + "macro or binary template payload is not supported"},
      {"macro-enabled content type",
       with(valid_template(), "[Content_Types].xml",
            content_types(kTemplateType, "<Override PartName=\"/word/x.xml\" ContentType=\""
                                         "application/vnd.ms-word.template.macroEnabledTemplate."
                                         "main+xml\"/>")),
       ns + "macro-bearing templates are not supported"},
      {"VBA relationship type",
       with(valid_template(), "word/_rels/document.xml.rels",
            package_rels("<Relationship Id=\"r\" Type=\"http://x/vbaProject\" Target=\"a.xml\"/>")),
       ns + "macro-bearing templates are not supported"},
      {"names differing only in case", with(valid_template(), "Word/Document.xml", kMain),
       ns + "ambiguous or unreadable template part"},
      {"dot-dot segment", with(valid_template(), "word/../x.xml", "<x/>"),
       ns + "ambiguous or unreadable template part"},
      {"empty segment", with(valid_template(), "word//x.xml", "<x/>"),
       ns + "ambiguous or unreadable template part"},
      {"backslash", with(valid_template(), "word\\x.xml", "<x/>"),
       ns + "ambiguous or unreadable template part"},
      {"metadata root", with(valid_template(), "_rels/.rels", content_types(kTemplateType)),
       ns + "invalid template package metadata root"},
      {"two main relationships",
       with(valid_template(), "_rels/.rels",
            package_rels(office_rel("rId1", "word/document.xml") + office_rel("rId2", "word/document.xml"))),
       ns + "expected one template document relationship"},
      {"no main relationship", with(valid_template(), "_rels/.rels", package_rels("")),
       ns + "expected one template document relationship"},
      {"external main part",
       with(valid_template(), "_rels/.rels",
            package_rels(office_rel("rId1", "http://example.com/t.xml", "EXTERNAL"))),
       ns + "external template document"},
      {"dot segment in the target",
       with(valid_template(), "_rels/.rels", package_rels(office_rel("rId1", "./word/document.xml"))),
       ns + "invalid template document target"},
      {"empty target", with(valid_template(), "_rels/.rels", package_rels(office_rel("rId1", "/"))),
       ns + "invalid template document target"},
      {"document content type",
       with(valid_template(), "[Content_Types].xml",
            content_types("application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml")),
       ns + "expected macro-free OOXML template content type"},
      {"main part declared twice",
       with(valid_template(), "[Content_Types].xml",
            content_types(kTemplateType, "<Override PartName=\"word/document.xml\" ContentType=\"" +
                                             std::string(kTemplateType) + "\"/>")),
       ns + "expected macro-free OOXML template content type"},
      {"no content types",
       Entries{{"_rels/.rels", package_rels(office_rel("rId1", "word/document.xml"))},
               {"word/document.xml", kMain}},
       "missing part: [Content_Types].xml"},
      {"no package relationships",
       Entries{{"[Content_Types].xml", content_types(kTemplateType)}, {"word/document.xml", kMain}},
       "missing part: _rels/.rels"},
  };
  // `what` is printed on a failure, as several cases expect the same message and could not be told
  // apart by it.
  for (const Case& c : cases) EXPECT_EQ(rejection(c.entries), c.error) << c.what;

  // The earliest faulty entry is reported.
  Entries both = with(valid_template(), "word/vbaProject.bin", "x");
  // The bad path goes in front while the macro part stands at the end. Both are faulty, so the
  // message shows that the order of the entries decides and not the kind of fault.
  both.insert(both.begin(), {"a/../b.xml", "<x/>"});
  EXPECT_EQ(rejection(both), ns + "ambiguous or unreadable template part");
  // Opening and parsing errors pass through.
  EXPECT_TRUE(check_template_package(std::vector<std::uint8_t>{1, 2, 3}).error().is<DocxError::Zip>());
  // The relationships part is there but empty, so it fails as XML and not as a missing part.
  EXPECT_TRUE(check_template_package(zip_of(with(valid_template(), "_rels/.rels", "")))
                  .error()
                  .is<DocxError::Xml>());
}

}  // namespace
}  // namespace docx
