// A large body is parsed in pieces on the workers: the tree, the errors, the spending and the
// notes must be those of parsing it whole, wherever the cuts land.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "base/read_budget.h"
#include "docx/xml.h"

namespace docx {
namespace {

constexpr std::size_t kSmallPieces = 64;

std::string document(std::string_view body) {
  return std::string(
             "<?xml version=\"1.0\"?>\n<w:document "
             "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>") +
         std::string(body) + "</w:body></w:document>";
}

std::string repeated(std::size_t times, std::string_view unit) {
  std::string out;
  for (std::size_t k = 0; k < times; ++k) out += unit;
  return out;
}

struct Parsed {
  DocxResult<XmlTree> tree;
  std::size_t pieces = 0;
};

Parsed parse(std::string_view xml, std::size_t piece_bytes) {
  std::size_t pieces = 0;
  auto tree = parse_xml_part(xml, XmlPieces{piece_bytes, &pieces});
  return {std::move(tree), pieces};
}

Parsed parse_whole(std::string_view xml) { return parse(xml, std::numeric_limits<std::size_t>::max()); }

const std::string kPara = "<w:p><w:r><w:t xml:space=\"preserve\">some text &amp; more </w:t></w:r></w:p>\n";
// A field begun in one paragraph and ended many paragraphs later, a bookmark around them, and
// a namespace declared on a paragraph of its own.
const std::string kSpanning =
    "<w:bookmarkStart w:id=\"1\" w:name=\"b\"/><w:p><w:r><w:fldChar w:fldCharType=\"begin\"/></w:r>"
    "<w:r><w:instrText> PAGE </w:instrText></w:r></w:p>" +
    repeated(40, kPara) +
    "<w:p xmlns:x=\"urn:elsewhere\"><x:mark/><w:r><w:fldChar w:fldCharType=\"end\"/></w:r></w:p>"
    "<w:bookmarkEnd w:id=\"1\"/>";
// A table whose cells hold several paragraphs: cuts after their paragraphs land inside it.
const std::string kTable =
    "<w:tbl>" + repeated(20, "<w:tr><w:tc>" + repeated(3, kPara) + "</w:tc></w:tr>") + "</w:tbl>";

TEST(DocxXmlPieces, BodyInPiecesEqualsTheWholeParse) {
  struct Case {
    const char* name;
    std::string body;
    bool split;  // parsed in more than one piece
  } cases[] = {
      {"paragraphs", repeated(200, kPara), true},
      {"fields and bookmarks over the cuts", repeated(3, kSpanning + repeated(30, kPara)), true},
      {"tables with many-paragraph cells", repeated(4, repeated(20, kPara) + kTable), true},
      {"tables holding nearly all", repeated(20, kPara) + kTable + kTable + kTable + repeated(20, kPara), true},
      {"one table as the whole body", "<w:tbl>" + repeated(60, "<w:tr><w:tc>" + repeated(3, kPara) + "</w:tc></w:tr>") + "</w:tbl>", false},
      {"paragraph ends inside comments and CDATA",
       repeated(20, repeated(6, kPara) + "<!-- </w:p><w:p> --><w:p><w:r><w:t><![CDATA[</w:p><w:p>]]></w:t></w:r></w:p>"), true},
      {"deeper than the element limit", repeated(30, kPara) + "<w:p>" + repeated(300, "<w:e>") +
                                            repeated(300, "</w:e>") + "</w:p>" + repeated(30, kPara),
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string xml = document(c.body);
    const Parsed whole = parse_whole(xml);
    const Parsed pieces = parse(xml, kSmallPieces);
    ASSERT_TRUE(whole.tree.has_value()) << whole.tree.error().fmt();
    ASSERT_TRUE(pieces.tree.has_value()) << pieces.tree.error().fmt();
    EXPECT_EQ(whole.pieces, 1u);
    EXPECT_EQ(pieces.pieces > 1, c.split) << pieces.pieces;
    EXPECT_TRUE(pieces.tree->root() == whole.tree->root());
    // The pieces' arenas live as long as the tree, moved or copied.
    XmlTree moved = std::move(*pieces.tree);
    const XmlTree copy = moved;
    EXPECT_TRUE(copy.root() == whole.tree->root());
  }
}

// What the whole parse answers for damaged input, wherever the damage stands.
TEST(DocxXmlPieces, DamageInOnePieceGivesTheWholeParseError) {
  const std::string before = repeated(60, kPara), after = repeated(60, kPara);
  const std::string cases[] = {
      before + "<w:p><w:r a=\"1\" a=\"2\"><w:t>&#xD800;</w:t></w:r></w:p>" + after,  // tolerated
      before + "<w:p><w:r><w:t>bad \xFF byte</w:t></w:r></w:p>" + after,
      before + "<w:p><w:r><w:t>&unknown</w:t></w:r></w:p>" + after,
      before + "<w:p><w:r <w:t/></w:r></w:p>" + after,
      before + "<w:p><!-- never closed" + after,
      before + "</w:p></w:p>" + after,        // closes the body early
      before + "<w:p><w:r><w:t>open" + after,  // closed only at the end of input
      before + "</w:body></w:document><w:body>" + after,
  };
  for (const std::string& body : cases) {
    SCOPED_TRACE(body.substr(before.size(), 60));
    const std::string xml = document(body);
    const Parsed whole = parse_whole(xml);
    const Parsed pieces = parse(xml, kSmallPieces);
    ASSERT_EQ(pieces.tree.has_value(), whole.tree.has_value());
    if (whole.tree)
      EXPECT_TRUE(pieces.tree->root() == whole.tree->root());
    else
      EXPECT_EQ(pieces.tree.error().fmt(), whole.tree.error().fmt());
  }
}

// The pieces spend from the read's budget in their order: the same limit, and the same notes.
TEST(DocxXmlPieces, PiecesSpendTheReadBudgetInOrder) {
  {
    const std::string xml = document(repeated(base::kMaxReadBlocks, "<w:p/>") + "<w:p/><w:p/>");
    const base::ReadBudget budget;
    const Parsed pieces = parse(xml, 4096);
    ASSERT_FALSE(pieces.tree.has_value());
    EXPECT_EQ(pieces.tree.error().fmt(), "limit exceeded: too many paragraphs");
  }
  const std::string deep = repeated(30, kPara) + "<w:p>" + repeated(300, "<w:e>") + "x" + repeated(300, "</w:e>") +
                           "</w:p>" + repeated(30, kPara);
  const std::string xml = document(deep);
  std::vector<std::string> noted[2];
  for (const bool in_pieces : {false, true}) {
    const base::ReadBudget budget;
    const Parsed parsed = in_pieces ? parse(xml, kSmallPieces) : parse_whole(xml);
    ASSERT_TRUE(parsed.tree.has_value());
    EXPECT_EQ(parsed.pieces > 1, in_pieces);
    noted[in_pieces] = budget.changes();
  }
  EXPECT_EQ(noted[1], noted[0]);
  EXPECT_EQ(noted[0].size(), 1u);
}

}  // namespace
}  // namespace docx
