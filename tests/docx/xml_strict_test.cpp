/*
 * Runs XML fragments through the strict checker and compares its verdicts with the expected ones.
 * The table test checks against the document's own prefix bindings, while the others pass a
 * one-entry list or an empty one, so whether a prefix is known depends on the caller as well as on
 * the fragment. check_strict gives a result that carries an error text on refusal, and
 * is_strict_well_formed a plain yes or no.
 */
#include "docx/xml_strict.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace docx::xml {
namespace {

struct Case {
  std::string text;
  bool ok;
};

TEST(DocxXmlStrict, AcceptsAndRejectsFragments) {
  const std::vector<Case> cases = {
      // Accepted: bound prefixes from the document, own declarations, xml, references,
      // comments, instructions and CDATA inside the root, white space around it.
      {R"(<w:r><w:t xml:space="preserve">a &amp; b &#x41;&#65;&lt;&gt;&quot;&apos;</w:t></w:r>)", true},
      {"  \n<w:p/>\t", true},
      {R"(<x:a xmlns:x="urn:x"><x:b x:c='1'/></x:a>)", true},
      {R"(<a xmlns="urn:d"><b/></a>)", true},
      {"<a><!-- note --><?pi data?><![CDATA[<not markup>]]>text</a>", true},
      {"<a>\xC3\xA9\xF0\x9F\x98\x80</a>", true},
      {R"(<w:p w:a="1" x:a="2" xmlns:x="urn:x"/>)", true},
      {"<a></a >", true},
      // Structure.
      {"<a><b></a></b>", false},  // mismatched end tags
      {"<a>", false},             // not closed
      {"<a/><b/>", false},        // two roots
      {"<a/>trailing", false},    // content after the root
      {"text<a/>", false},
      {"", false},
      {"   ", false},
      {R"(<?xml version="1.0"?><a/>)", false},
      {"<!DOCTYPE a><a/>", false},
      {"<a><!DOCTYPE b></a>", false},
      {"<!-- c --><a/>", false},
      {"<a/><!-- c -->", false},
      {"<a><?xml version='1.0'?></a>", false},
      {"<a><!-- a -- b --></a>", false},
      {"<a>]]></a>", false},
      {"</a>", false},
      // Entities and references.
      {"<a>&nbsp;</a>", false},
      {"<a>& b</a>", false},
      {"<a>&#0;</a>", false},
      {"<a>&#x1F;</a>", false},
      {"<a>&#xFFFE;</a>", false},
      {"<a>&#x110000;</a>", false},
      {"<a>&#xD800;</a>", false},
      {"<a b='&bogus;'/>", false},
      // Characters.
      {"<a>\xFF</a>", false},
      {"<a>\xC3</a>", false},
      {"<a>\x01</a>", false},
      {"\xEF\xBB\xBF<a/>", false},
      // Attributes.
      {"<a b='1' b='2'/>", false},
      {R"(<a xmlns:x="urn:x" xmlns:y="urn:x" x:b="1" y:b="2"/>)", false},
      {"<a b=1/>", false},
      {"<a b/>", false},
      {"<a b='1'c='2'/>", false},
      {"<a b='<'/>", false},
      // Namespaces.
      {"<q:a/>", false},
      {"<a q:b='1'/>", false},
      {"<a:b:c/>", false},
      {R"(<a xmlns:x=""/>)", false},
      {R"(<a xmlns:xmlns="urn:x"/>)", false},
      {R"(<a xmlns:xml="urn:other"/>)", false},
      {R"(<xmlns:a/>)", false},
      {R"(<a><x:b xmlns:x="urn:x"/><x:c/></a>)", false},  // a binding ends with its element
  };
  for (const Case& c : cases) {
    // Rows such as <w:p/> use w: without declaring it, so they pass only because the document's
    // bindings are handed in. The row with x:a before xmlns:x shows that a declaration counts for
    // its whole tag, wherever it stands among the attributes.
    const auto result = check_strict(c.text, document_bindings());
    EXPECT_EQ(result.has_value(), c.ok) << c.text << (result ? "" : " -> " + result.error());
  }
}

TEST(DocxXmlStrict, EnclosingBindingsDecide) {
  // Only vt is bound here, so w: is refused even though the table test above accepts it.
  static constexpr Namespace kVt[] = {
      {"vt", "http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes"}};
  EXPECT_TRUE(is_strict_well_formed("<vt:lpwstr>x</vt:lpwstr>", kVt));
  EXPECT_FALSE(is_strict_well_formed("<w:t>x</w:t>", kVt));
  EXPECT_FALSE(is_strict_well_formed("<vt:lpwstr>x</vt:lpwstr>", {}));
  // The xml prefix is bound by the namespace rules themselves and needs no entry in the list.
  EXPECT_TRUE(is_strict_well_formed("<a xml:lang='en'/>", {}));
}

TEST(DocxXmlStrict, ErrorsNameThePlace) {
  const auto r = check_strict("<a><b></a>", {});
  ASSERT_FALSE(r);
  // Offsets count from zero and point at the start of the offending tag: <a> fills bytes 0 to 2,
  // <b> bytes 3 to 5, so </a> begins at byte 6.
  EXPECT_EQ(r.error(), "byte 6: end tag </a> does not match <b>");
}

TEST(DocxXmlStrict, DeepAndLongInputsFinish) {
  std::string deep;
  // At this depth a checker that called itself once per level could run out of stack.
  for (int i = 0; i < 200000; ++i) deep += "<a>";
  for (int i = 0; i < 200000; ++i) deep += "</a>";
  EXPECT_TRUE(is_strict_well_formed(deep, {}));
  // No semicolon follows any of these ampersands, so searching the rest of the text anew at each
  // one would take about 20 billion steps.
  std::string amps = "<a>" + std::string(200000, '&') + "</a>";
  EXPECT_FALSE(is_strict_well_formed(amps, {}));
}

}  // namespace
}  // namespace docx::xml
