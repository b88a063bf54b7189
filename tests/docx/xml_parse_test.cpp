/*
 * Feeds small XML strings to parse_xml_part and compares the tree, or the start of the error text,
 * with fixed expectations. Most tests go through parse_ok or parse_error, which record a failure
 * when the outcome is the wrong one and still return a value, so a table of cases runs to its end.
 * The parsing tests cover namespaces, references, damaged markup, encodings and the limits on
 * depth and element count. The lookup tests then query, compare and copy trees, mostly parsed
 * ones; the walk-depth test builds one by hand because the parser would not keep elements that
 * deep.
 */
#include <gtest/gtest.h>

#include <string>

#include "docx/xml.h"

namespace docx {
namespace {

// Both namespaces are expected to give the same canonical prefix, w.
constexpr std::string_view kW = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
constexpr std::string_view kWStrict = "http://purl.oclc.org/ooxml/wordprocessingml/main";

XmlTree parse_ok(std::string_view xml) {
  auto r = parse_xml_part(xml);
  EXPECT_TRUE(r.has_value()) << xml << " -> " << (r ? "" : r.error().fmt());
  // A default tree still has a root that can be dereferenced, so callers may use the result
  // without checking it.
  return r ? std::move(*r) : XmlTree();
}

std::string parse_error(std::string_view xml) {
  auto r = parse_xml_part(xml);
  EXPECT_FALSE(r.has_value()) << xml;
  // An empty string stands for an unexpected success, and it matches none of the expected
  // messages.
  return r ? std::string() : r.error().fmt();
}

// Names of the element's attributes, "name=value" joined by spaces.
std::string attr_list(const XmlElement& e) {
  std::string out;
  for (const XmlAttr& a : e.attrs) {
    if (!out.empty()) out += ' ';
    out += std::string(a.name) + "=" + std::string(a.value);
  }
  return out;
}

TEST(DocxXmlParse, CanonicalPrefixesWhateverTheFileDeclares) {
  // Three outcomes are told apart: a known namespace gives its canonical prefix whatever the file
  // calls it, a declared but unknown one gives "?", and a prefix that was never declared is
  // dropped, leaving the bare local name.
  const std::string w(kW), strict(kWStrict);
  struct Case {
    std::string xml;
    std::string_view name;
  } cases[] = {
      {"<w:p xmlns:w=\"" + w + "\"/>", "w:p"},
      {"<x:p xmlns:x=\"" + w + "\"/>", "w:p"},
      {"<w:p xmlns:w=\"" + strict + "\"/>", "w:p"},
      {"<p xmlns=\"" + w + "\"/>", "w:p"},
      {"<q:p xmlns:q=\"urn:not-known\"/>", "?:p"},
      {"<p xmlns=\"urn:not-known\"/>", "?:p"},
      {"<z:p/>", "p"},  // a prefix never declared
      {"<p/>", "p"},
      {"<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"/>",
       "rel:Relationships"},
      {"<a:b:c xmlns:a=\"" + w + "\"/>", "w:b:c"},  // split at the first ':'
      {"<v:shape xmlns:v=\"urn:schemas-microsoft-com:vml\"/>", "v:shape"},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_ok(c.xml)->name, c.name) << c.xml;
}

TEST(DocxXmlParse, AttributeNamesAndScopes) {
  const std::string xml =
      "<x:doc xmlns:x=\"" + std::string(kW) +
      "\" xmlns=\"urn:other\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/"
      "relationships\" x:val=\"1\" val=\"2\" xml:space=\"preserve\" r:id=\"rId1\">"
      "<inner xmlns:x=\"urn:other\" x:val=\"3\"/><x:after/></x:doc>";
  const XmlTree t = parse_ok(xml);
  EXPECT_EQ(t->name, "w:doc");
  // The bare val stays without a prefix although a default namespace is in force, since that
  // applies to elements and not to attributes. The xmlns declarations themselves are not listed.
  EXPECT_EQ(attr_list(t.root()), "w:val=1 val=2 xml:space=preserve r:id=rId1");
  const XmlElement* inner = t->children[0].element();
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(inner->name, "?:inner");  // the default namespace of the root
  EXPECT_EQ(attr_list(*inner), "?:val=3");
  // The redeclaration ends with its element.
  EXPECT_EQ(t->children[1].element()->name, "w:after");
}

TEST(DocxXmlParse, UnknownNamespaceKeepsAttributesAndChildren) {
  // An unknown namespace changes only the prefix to "?"; the element, its attributes and its
  // content stay in the tree.
  const XmlTree t = parse_ok("<q:p xmlns:q=\"urn:x\" q:a=\"1\" b=\"2\"><q:c>t</q:c></q:p>");
  EXPECT_EQ(attr_list(t.root()), "?:a=1 b=2");
  ASSERT_EQ(t->children.size(), 1u);
  EXPECT_EQ(t->children[0].element()->name, "?:c");
  EXPECT_EQ(t->children[0].element()->text(), "t");
}

TEST(DocxXmlParse, TextPiecesMergeIntoOneNode) {
  // References, CDATA and plain text end up in one node, and the comment between them does not
  // split it. &#65; becomes A, &#x1F600; becomes four UTF-8 bytes, and the unknown entity &nbsp;
  // disappears without an error.
  const XmlTree t = parse_ok("<a>x &amp; y &#65;&nbsp;z<!-- c --><![CDATA[<q>]]>&#x1F600;</a>");
  ASSERT_EQ(t->children.size(), 1u);
  EXPECT_EQ(*t->children[0].text(), "x & y Az<q>\xF0\x9F\x98\x80");
}

TEST(DocxXmlParse, BadCharacterReferencesVanish) {
  // Zero, a surrogate, a value above U+10FFFF, digits that are not hex and a missing hex number
  // are each dropped, and the text around them joins up. The form "&#;" is not forgiven: it is
  // among the failures below.
  const XmlTree t = parse_ok("<a>1&#0;2&#xD800;3&#x110000;4&#xZZ;5&#x;6</a>");
  EXPECT_EQ(t->text(), "123456");
}

TEST(DocxXmlParse, WhiteSpaceAndLineEndsKeptInContent) {
  const XmlTree t = parse_ok("<a>\r\n <b/> </a>");
  // The white space on either side of b makes text nodes of its own, and \r\n is not reduced to
  // \n.
  ASSERT_EQ(t->children.size(), 3u);
  EXPECT_EQ(*t->children[0].text(), "\r\n ");
  EXPECT_EQ(*t->children[2].text(), " ");
}

TEST(DocxXmlParse, AttributeValueNormalisation) {
  // A literal tab or line end becomes a space, with \r\n counting as one, while the same
  // characters written as references are kept. One bad reference leaves the whole value raw, which
  // is why the tab in "a&amp b\tc" survives. In element content the same malformed "&amp" makes
  // the parse fail.
  struct Case {
    std::string_view raw;
    std::string_view value;
  } cases[] = {
      {"1\r\n2", "1 2"},
      {"1\r2", "1 2"},
      {"a\tb\nc", "a b c"},
      {"a&#10;b&#9;c", "a\nb\tc"},  // references are not normalised
      {"&lt;&gt;&amp;&quot;&apos;", "<>&\"'"},
      {"a&nbsp;b", "a&nbsp;b"},         // unknown entity: raw text kept
      {"a&amp b\tc", "a&amp b\tc"},     // malformed reference: raw text, not normalised
      {"a&#0;b", "a&#0;b"},             // a reference to no character: raw
      {"x\xFFy", "x\xEF\xBF\xBDy"},     // invalid UTF-8 replaced
      {"<in value>", "<in value>"},
  };
  for (const Case& c : cases) {
    const std::string xml = "<a v=\"" + std::string(c.raw) + "\"/>";
    EXPECT_EQ(parse_ok(xml)->attr("v"), c.value) << c.raw;
  }
}

TEST(DocxXmlParse, FaultyAttributesAreSkipped) {
  // Dropped are b, which has no value, the second c and the unquoted d. Single quotes and spaces
  // around the equals sign are accepted, and the attributes after a faulty one are still read.
  const XmlTree t = parse_ok("<a b c=\"1\" c=\"2\" d=3 e='4' f = \"5\"/>");
  EXPECT_EQ(attr_list(t.root()), "c=1 e=4 f=5");
}

TEST(DocxXmlParse, StructureTolerance) {
  // Names in end tags are not compared: in the first case </a> closes b and </b> closes a. In the
  // DOCTYPE case the declared entity is not expanded, so a stays empty.
  struct Case {
    std::string_view xml;
    std::string_view shape;  // the tree written back
  } cases[] = {
      {"<a><b></a></b>", "<a><b/></a>"},            // an end tag closes the innermost element
      {"<a><b>", "<a><b/></a>"},                     // closed at the end of input
      {"<a><b>text", "<a><b>text</b></a>"},
      {"<a/>stray<b/>", "<a/>"},                     // nothing after the root is read
      {"<a/><<<&&&", "<a/>"},
      {"junk before<a/>", "<a/>"},
      {"<?xml version=\"1.0\"?><!--c--><?pi x?><a/>", "<a/>"},
      {"\xEF\xBB\xBF<a/>", "<a/>"},
      {"<!DOCTYPE a [<!ENTITY x \"boom\"> <!ELEMENT a ANY>]><a>&x;</a>", "<a/>"},
      {"<a >t</a >", "<a>t</a>"},
  };
  for (const Case& c : cases) {
    std::string out;
    parse_ok(c.xml)->write_xml(out);
    EXPECT_EQ(out, c.shape) << c.xml;
  }
}

TEST(DocxXmlParse, InvalidUtf8OutsideCharacterDataIsReplaced) {
  // Bad bytes in names and in CDATA become U+FFFD, written EF BF BD. In plain character data the
  // same byte ends the parse with an error.
  const XmlTree t = parse_ok("<a\xFF b\xFF=\"1\"><![CDATA[x\xFEy]]></a\xFF>");
  EXPECT_EQ(t->name, "a\xEF\xBF\xBD");
  EXPECT_EQ(t->attrs[0].name, "b\xEF\xBF\xBD");
  EXPECT_EQ(t->text(), "x\xEF\xBF\xBDy");
}

TEST(DocxXmlParse, Failures) {
  // Only the start of the message is compared, because the decoding errors go on with details
  // after the colon. A bad byte inside a reference is reported as a decoding error, not as an
  // invalid reference.
  struct Case {
    std::string_view xml;
    std::string_view starts;
  } cases[] = {
      {"", "malformed XML: no root element"},
      {"   ", "malformed XML: no root element"},
      {"<?xml version=\"1.0\"?><!-- only a comment -->", "malformed XML: no root element"},
      {"</a>", "malformed XML: end tag without an open element"},
      {"<a>x & y</a>", "malformed XML: invalid reference"},
      {"<a>&amp</a>", "malformed XML: invalid reference"},
      {"<a>&#;</a>", "malformed XML: invalid character reference"},
      {"<a>\xFF</a>", "malformed XML: cannot decode input using UTF-8: "},
      {"<a>\xC3\x28</a>", "malformed XML: cannot decode input using UTF-8: "},
      {"<a>&\xC3;</a>", "malformed XML: cannot decode input using UTF-8: "},
      {"<a b=\"1", "malformed XML: unexpected end of input inside a tag"},
      {"<a", "malformed XML: unexpected end of input inside a tag"},
      {"<a <b/>", "malformed XML: invalid markup in tag"},
      {"<a/ >", "malformed XML: invalid markup in tag"},
      {"<a><!foo></a>", "malformed XML: invalid markup"},
      {"<a>< b</a>", "malformed XML: invalid markup"},
      {"<a><!-- open", "malformed XML: unterminated comment"},
      {"<a><![CDATA[x", "malformed XML: unterminated CDATA section"},
      {"<a xmlns:p=\"\"/>", "malformed XML: bad namespace declaration"},
      {"<a xmlns:xml=\"urn:x\"/>", "malformed XML: bad namespace declaration"},
      {"<a xmlns:p=\"http://www.w3.org/XML/1998/namespace\"/>",
       "malformed XML: bad namespace declaration"},
      {"<a xmlns:xmlns=\"urn:x\"/>", "malformed XML: bad namespace declaration"},
  };
  for (const Case& c : cases) {
    const std::string text = parse_error(c.xml);
    EXPECT_TRUE(text.starts_with(c.starts)) << c.xml << " -> " << text;
  }
}

TEST(DocxXmlParse, TextOutsideTheRootIsNotChecked) {
  // The same byte inside the root is an error; before or after the root it is passed over.
  EXPECT_TRUE(parse_xml_part("\xFF<a/>").has_value());
  EXPECT_TRUE(parse_xml_part("<a/>\xFF").has_value());
}

// nested(2, "x") gives "<e><e>x</e></e>".
std::string nested(int depth, std::string_view innermost) {
  std::string s;
  for (int i = 0; i < depth; ++i) s += "<e>";
  s += innermost;
  for (int i = 0; i < depth; ++i) s += "</e>";
  return s;
}

// The element at `depth` (1: the root) along the first children.
const XmlElement* at_depth(const XmlTree& tree, int depth) {
  const XmlElement* e = &tree.root();
  // Returns null when the chain of e elements is shorter than asked, so the tests check the
  // pointer before using it.
  for (int d = 1; d < depth && e != nullptr; ++d) e = e->child("e");
  return e;
}

// At most 256 elements stay open: one that would open below them is passed over with all it
// holds (text, namespaces, bad bytes), and what stands above it, before and after, is kept.
TEST(DocxXmlParse, NestingPastTheLimitDropsOnlyWhatIsDeeper) {
  // The leaf is on level 257, but an empty-element tag never stays open and so does not count
  // against the 256.
  const XmlTree leaf = parse_ok(nested(256, "<leaf/>"));
  ASSERT_NE(at_depth(leaf, 256), nullptr);
  EXPECT_NE(at_depth(leaf, 256)->child("leaf"), nullptr);  // an empty element at the limit stays

  for (const int depth : {257, 300, 100'000}) {
    SCOPED_TRACE(depth);
    // Adds depth - 256 levels below the limit: 1 for 257 and 44 for 300. The \xFF would fail the
    // parse if this text were read as content, so a successful parse shows that the skipped part
    // is not decoded.
    const std::string deeper = nested(depth - 256, "gone\xFF&amp;<x:y xmlns:x='urn:x'>gone</x:y>");
    const XmlTree tree = parse_ok(nested(256, "before" + deeper + "<leaf/>after"));
    const XmlElement* last = at_depth(tree, 256);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->child("e"), nullptr);
    EXPECT_NE(last->child("leaf"), nullptr);
    // Text on both sides of the skipped element is kept, so the parser has to find the matching
    // end tag at any of these depths and carry on from there.
    EXPECT_EQ(last->deep_text(), "beforeafter");
    EXPECT_EQ(tree.root().deep_text(), "beforeafter");
  }
}

// A root holding `children` copies of `child`.
std::string wide(std::size_t children, std::string_view child) {
  std::string s = "<r>";
  // The 4 is the length of "</r>"; reserving matters because the strings built here run to tens of
  // megabytes.
  s.reserve(s.size() + children * child.size() + 4);
  for (std::size_t i = 0; i < children; ++i) s += child;
  s += "</r>";
  return s;
}

// Start tags and empty-element tags both count; the root is the first.
TEST(DocxXmlParse, ElementCountLimit) {
  constexpr std::size_t kLimit = 8'000'000;
  // With the root, kLimit - 1 children make exactly 8,000,000 elements, which is still allowed.
  // One more child goes over, and the pair <e></e> counts once.
  EXPECT_TRUE(parse_xml_part(wide(kLimit - 1, "<e/>")).has_value());
  EXPECT_EQ(parse_error(wide(kLimit, "<e/>")), "limit exceeded: too many XML elements");
  EXPECT_EQ(parse_error(wide(kLimit, "<e></e>")), "limit exceeded: too many XML elements");
}

std::string utf16(std::u16string_view s, bool little_endian) {
  // Begins with the byte order mark, which gives the byte order: U+0041 then follows as 41 00 in
  // little-endian and as 00 41 in big-endian. A character above U+FFFF goes out as its two
  // surrogates.
  std::string out = little_endian ? "\xFF\xFE" : "\xFE\xFF";
  for (char16_t u : s) {
    const char lo = static_cast<char>(u & 0xFF), hi = static_cast<char>(u >> 8);
    if (little_endian) {
      out += lo;
      out += hi;
    } else {
      out += hi;
      out += lo;
    }
  }
  return out;
}

TEST(DocxXmlParse, Utf16InputParsesLikeItsUtf8Form) {
  // The namespace is plain ASCII, so widening it one char at a time gives valid UTF-16. The text
  // includes a character that needs a surrogate pair.
  const std::u16string src = u"<?xml version=\"1.0\" encoding=\"UTF-16\"?><w:p xmlns:w=\"" +
                             std::u16string(kW.begin(), kW.end()) +
                             u"\" w:val=\"\u00e9\"><w:t>caf\u00e9 \U0001F600</w:t></w:p>";
  const std::string utf8 = "<w:p xmlns:w=\"" + std::string(kW) +
                           "\" w:val=\"\xC3\xA9\"><w:t>caf\xC3\xA9 \xF0\x9F\x98\x80</w:t></w:p>";
  const XmlTree expected = parse_ok(utf8);
  EXPECT_EQ(parse_ok(utf16(src, true)).root(), expected.root());
  EXPECT_EQ(parse_ok(utf16(src, false)).root(), expected.root());
  // A trailing odd byte is dropped; an unpaired surrogate becomes U+FFFD.
  EXPECT_EQ(parse_ok(utf16(u"<a/>", true) + "x")->name, "a");
  const std::u16string lone = std::u16string(u"<a>") + char16_t(0xD800) + u"</a>";
  EXPECT_EQ(parse_ok(utf16(lone, true))->text(), "\xEF\xBF\xBD");
}

TEST(DocxXmlLookups, AttrFallsBackToTheLocalNameOnlyForQualifiedQueries) {
  // Asking for "w:val" also finds a bare val, but a bare query does not find w:val, and "x:val"
  // does not match an attribute with another prefix.
  const XmlTree t = parse_ok("<a val=\"v\"/>");
  EXPECT_EQ(t->attr("w:val"), "v");
  EXPECT_EQ(t->attr("val"), "v");
  const XmlTree q = parse_ok("<w:a xmlns:w=\"" + std::string(kW) + "\" w:val=\"q\"/>");
  EXPECT_EQ(q->attr("val"), std::nullopt);
  EXPECT_EQ(q->attr("w:val"), "q");
  EXPECT_EQ(q->attr("x:val"), std::nullopt);
}

TEST(DocxXmlLookups, TextChildrenAndSearch) {
  const XmlTree t = parse_ok(
      "<r>a<b>c<x id=\"deep\"/></b>d<k val=\"1\"/><x id=\"shallow\"/><k val=\"2\"/></r>");
  // text() joins only the element's own text nodes, while deep_text() also goes into b and picks
  // up the c in document order.
  EXPECT_EQ(t->text(), "ad");
  EXPECT_EQ(t->deep_text(), "acd");
  EXPECT_EQ(t->child("k")->attr("val"), "1");
  // Reads the val attribute of the first k; the second one, with 2, is not looked at.
  EXPECT_EQ(t->child_val("k"), "1");
  EXPECT_EQ(t->child_val("missing"), std::nullopt);
  EXPECT_EQ(t->child("x")->attr("id"), "shallow");
  // Pre-order: the x inside b comes before the later sibling.
  EXPECT_EQ(t->find_descendant("x")->attr("id"), "deep");
  EXPECT_EQ(t->find_descendant("r"), nullptr);  // the element itself is not a candidate
  EXPECT_EQ(parse_ok("<w:a xmlns:w=\"" + std::string(kW) + "\"/>")->local_name(), "a");
}

TEST(DocxXmlLookups, SearchAndTextStopBelowTheWalkDepth) {
  // 257 levels below the root are reached, deeper ones are not.
  std::string reach = "<root>" + nested(255, "<hit/>") + "</root>";
  EXPECT_NE(parse_ok(reach)->find_descendant("hit"), nullptr);
  XmlTree deep;
  deep->name = "root";
  XmlElement* at = &deep.root();
  for (int i = 0; i < 257; ++i) {
    // Nodes are stored in the tree's arena, so each push_back has to be given the arena of the
    // same tree.
    at->children.push_back(deep.arena(), XmlNode(XmlElement("e")));
    at = at->children.back().element();
  }
  // After 257 nested e elements this child and the text next to it are on level 258, one past the
  // reach of both walks.
  at->children.push_back(deep.arena(), XmlNode(XmlElement("hit")));
  at->children.push_back(deep.arena(), XmlNode(std::string_view("t")));
  EXPECT_EQ(deep->find_descendant("hit"), nullptr);
  EXPECT_EQ(deep->deep_text(), "");
}

TEST(DocxXmlLookups, EqualityAndCopies) {
  const XmlTree a = parse_ok("<a x=\"1\" y=\"2\"><b>t</b></a>");
  const XmlTree b = parse_ok("<a x=\"1\" y=\"2\"><b>t</b></a>");
  // The trees come from separate parses, so equality has to compare content and not addresses.
  EXPECT_TRUE(XmlElement::children_eq(a->children, b->children));
  EXPECT_TRUE(XmlElement::attrs_eq(a->attrs, b->attrs));
  // Attribute order counts: the same two pairs the other way round are not equal.
  EXPECT_FALSE(XmlElement::attrs_eq(a->attrs, parse_ok("<a y=\"2\" x=\"1\"/>")->attrs));
  EXPECT_FALSE(XmlElement::children_eq(a->children, parse_ok("<a><b>u</b></a>")->children));
  EXPECT_FALSE(XmlElement::children_eq(a->children, parse_ok("<a><c>t</c></a>")->children));

  // A copy owns its memory and outlives the tree it came from.
  XmlTree copy;
  XmlTree sub;
  {
    // tmp is destroyed at the end of this block, so the checks after it read only memory that the
    // copies own. The value is long so that it cannot sit inside a small inline buffer.
    XmlTree tmp = parse_ok("<a><b long-attribute-name=\"a value well past any small buffer\"/></a>");
    copy = tmp;
    // Copies just the subtree, and b becomes the root of the new tree.
    sub = XmlTree::copy_of(*tmp->child("b"));
  }
  EXPECT_EQ(copy.root(), parse_ok("<a><b long-attribute-name=\"a value well past any small buffer\"/></a>").root());
  EXPECT_EQ(copy->child("b")->attr("long-attribute-name"), "a value well past any small buffer");
  EXPECT_EQ(sub->attr("long-attribute-name"), "a value well past any small buffer");
  EXPECT_EQ(sub->name, "b");
}

}  // namespace
}  // namespace docx
