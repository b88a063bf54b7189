/*
 * Checks how XML is written: the escaping of text, the tag helpers that append to a caller's
 * string, the namespace declarations of a root element, and the writing of a whole tree. Where a
 * test parses first, the expected text is what remains after both reading and writing, so a change
 * in the parser can show up here too.
 */
#include <gtest/gtest.h>

#include <string>

#include "docx/xml.h"

namespace docx::xml {
namespace {

// Tab, line feed and carriage return become numeric references, because a parser would otherwise
// normalize some of them away. Other control characters have no legal form in XML 1.0 and vanish,
// while a malformed byte turns into U+FFFD. The literals are split before b and c since a hex
// escape would swallow those letters as further digits.
TEST(DocxXmlEscape, Table) {
  struct Case {
    std::string_view in;
    std::string_view out;
  } cases[] = {
      {"\t\n\"&'<>", "&#9;&#10;&quot;&amp;&apos;&lt;&gt;"},
      {"a\rb", "a&#13;b"},
      {"x\x01y\x0Bz\x1F", "xyz"},
      {"a\xEF\xBF\xBF" "b\xEF\xBF\xBE" "c", "abc"},     // U+FFFF and U+FFFE left out
      {"\xF0\x9F\x98\x80 \xEF\xBF\xBD", "\xF0\x9F\x98\x80 \xEF\xBF\xBD"},
      {"caf\xC3\xA9", "caf\xC3\xA9"},
      {"bad\xFF", "bad\xEF\xBF\xBD"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(escape(c.in), c.out) << c.in;
}

TEST(DocxXmlPrimitives, TagsAppendToTheBuffer) {
  // The leading mark must survive, which shows that the helpers append and do not overwrite.
  std::string out = "^";
  open_tag(out, "w:p", {{"w:rsidR", "00A1"}, {"x", "a<b\"c"}});
  val_tag(out, "w:jc", "center");
  empty_tag(out, "w:br");
  text_element(out, "w:t", {{"xml:space", "preserve"}}, "line\rend & more");
  // Empty text still gives a start and an end tag, unlike empty_tag, which gives the short form.
  text_element(out, "w:t", {}, "");
  close_tag(out, "w:p");
  EXPECT_EQ(out,
            "^<w:p w:rsidR=\"00A1\" x=\"a&lt;b&quot;c\"><w:jc w:val=\"center\"/><w:br/>"
            "<w:t xml:space=\"preserve\">line&#13;end &amp; more</w:t><w:t></w:t></w:p>");
  EXPECT_EQ(XML_DECLARATION.size(), 56u);
}

TEST(DocxXmlPrimitives, RootNamespaceDeclarations) {
  const auto attrs = root_namespace_attrs();
  ASSERT_EQ(attrs.size(), 19u);
  EXPECT_EQ(attrs.front().name, "xmlns:w");
  EXPECT_EQ(attrs.front().value, "http://schemas.openxmlformats.org/wordprocessingml/2006/main");
  // The list has 19 entries with mc:Ignorable last at index 18, so index 17 is the entry just
  // before it.
  EXPECT_EQ(attrs[17].name, "xmlns:w10");
  EXPECT_EQ(attrs.back().name, "mc:Ignorable");
  EXPECT_EQ(attrs.back().value, "w14 w15 wp14");

  const std::string text = xmlns_attr_text(attrs);
  EXPECT_TRUE(text.starts_with(
      " xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" xmlns:r=\""));
  EXPECT_EQ(text.find("mc:Ignorable"), std::string::npos);
  // Every declared namespace parses back to its canonical prefix.
  std::string probe = "<w:x" + text + "><m:oMath/><w14:a/></w:x>";
  auto tree = parse_xml_part(probe);
  ASSERT_TRUE(tree);
  EXPECT_EQ((*tree)->children[1].element()->name, "w14:a");

  // Neither a default xmlns nor an ordinary attribute is written; only names that begin with
  // xmlns: are.
  const std::vector<XmlAttr> none{{"xmlns", "urn:x"}, {"w:val", "1"}};
  EXPECT_EQ(xmlns_attr_text(none), "");
  const std::vector<XmlAttr> raw{{"xmlns:a", "u&v"}};
  EXPECT_EQ(xmlns_attr_text(raw), " xmlns:a=\"u&v\"");  // written unescaped
}

// An element in an unknown namespace goes with everything inside it, so w:inner is lost although
// its own prefix is known. w:only, whose single child is left out, keeps a separate end tag, while
// the childless w:e gets the short form.
TEST(DocxXmlWriteTree, UnknownNamespacesAreLeftOut) {
  auto tree = parse_xml_part(
      "<w:p xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
      "xmlns:q=\"urn:q\" w:a=\"1\" q:b=\"2\" c=\"&lt;3&gt;\">"
      "<q:ext><w:inner/></q:ext><w:r>t\t&amp;</w:r><w:e/><w:only><q:x/></w:only></w:p>");
  ASSERT_TRUE(tree);
  std::string out;
  (*tree)->write_xml(out);
  EXPECT_EQ(out,
            "<w:p w:a=\"1\" c=\"&lt;3&gt;\"><w:r>t&#9;&amp;</w:r><w:e/><w:only></w:only></w:p>");
}

TEST(DocxXmlWriteTree, StopsBelowDepth256) {
  XmlTree tree;
  tree->name = "a";
  XmlElement* at = &tree.root();
  for (int i = 0; i < 300; ++i) {
    at->children.push_back(tree.arena(), XmlNode(XmlElement("e")));
    // The pushed node was a temporary, so the next level must hang from the element now held in
    // the list.
    at = at->children.back().element();
  }
  std::string out;
  tree->write_xml(out);
  std::size_t opened = 0;
  // The pattern finds <e> and <e/> but not </e>, and the root is named a, so each written e counts
  // once.
  for (std::size_t p = out.find("<e"); p != std::string::npos; p = out.find("<e", p + 1)) ++opened;
  EXPECT_EQ(opened, 256u);  // depths 1..256 below the element given
}

}  // namespace
}  // namespace docx::xml
