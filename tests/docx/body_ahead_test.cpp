// A long body's plain paragraphs are read on the workers ahead of their turn: what crosses
// paragraphs (open fields, waiting range marks, drop-cap joins, what is noted as not kept)
// must come out as reading every paragraph in order gives.
#include <gtest/gtest.h>

#include <string>

#include "docx/read/body.h"
#include "read_test_util.h"

namespace docx::read {
namespace {

// Each paragraph carries its number in its text, so a block that is lost, doubled or out of place
// makes the comparison fail. The two runs differ in properties, which puts run boundaries under
// the same check.
std::string plain(int k) {
  return "<w:p><w:pPr><w:jc w:val=\"center\"/></w:pPr><w:r><w:rPr><w:b/></w:rPr><w:t>bold " + std::to_string(k) +
         "</w:t></w:r><w:r><w:t xml:space=\"preserve\"> plain</w:t><w:tab/><w:t>after</w:t></w:r></w:p>";
}

// The numbers run from `from` to `from + count - 1`: plains(150, 100) ends at 249, so a case goes
// on with plains(250, ...) after whatever it puts in between.
std::string plains(int from, int count) {
  std::string out;
  for (int k = from; k < from + count; ++k) out += plain(k);
  return out;
}

// Range marks between blocks: elements of the body that are no paragraphs.
std::string test_marks(int count) {
  std::string out;
  // Ids from 10 up stay clear of the bookmark with id 0 that the same case opens earlier.
  for (int k = 0; k < count; ++k)
    out += "<w:bookmarkStart w:id=\"" + std::to_string(k + 10) + "\" w:name=\"m" + std::to_string(k) + "\"/>";
  return out;
}

struct Read {
  doc::Blocks blocks;
  std::uint32_t not_kept = 0;
};

// Context and state are new on each call, so neither way of reading sees what the other left
// behind.
Read read(std::string_view inner, bool ahead) {
  const XmlTree tree = test::parse_body(inner);
  ReadContext ctx;
  StoryState state;
  Read out;
  if (ahead)
    read_body_blocks(ctx, state, tree.root(), {}, out.blocks);
  else
    read_blocks(ctx, state, tree.root(), {}, out.blocks, 0);
  // Marks with no paragraph after them would still wait in `state`; without the flush they would
  // be missing from the compared blocks.
  flush_pending_marks(state, out.blocks);
  out.not_kept = ctx.not_kept.load();
  return out;
}

TEST(DocxReadBodyAhead, PlainParagraphsReadAheadEqualReadingInOrder) {
  // The field is still open when this paragraph ends, so the paragraphs up to field_end belong to
  // it, which none of them shows by itself.
  const std::string field_begin =
      "<w:p><w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText> TOC </w:instrText></w:r>"
      "<w:r><w:fldChar w:fldCharType=\"separate\"/></w:r></w:p>";
  const std::string field_end = "<w:p><w:r><w:fldChar w:fldCharType=\"end\"/></w:r></w:p>";
  const std::string drop_cap = "<w:p><w:pPr><w:framePr w:dropCap=\"drop\" w:lines=\"2\"/></w:pPr><w:r><w:t>O</w:t></w:r></w:p>";
  const std::string table = "<w:tbl><w:tr><w:tc>" + plain(-1) + plain(-2) + "</w:tc></w:tr></w:tbl>";
  const std::string hidden = "<w:p><w:r><w:rPr><w:webHidden/></w:rPr><w:t>hidden</w:t></w:r></w:p>";
  struct Case {
    const char* name;
    std::string body;
  } cases[] = {
      {"plain only", plains(0, 400)},
      {"a field over many paragraphs", plains(0, 150) + field_begin + plains(150, 100) + field_end + plains(250, 150)},
      {"a field never closed", plains(0, 150) + field_begin + plains(150, 250)},
      {"marks waiting between blocks",
       plains(0, 150) + "<w:bookmarkStart w:id=\"0\" w:name=\"here\"/>" + plains(150, 100) +
           "<w:bookmarkEnd w:id=\"0\"/><w:commentRangeStart w:id=\"3\"/>" + plains(250, 150)},
      {"many windows, one without paragraphs",
       plains(0, 3000) + "<w:bookmarkStart w:id=\"0\" w:name=\"here\"/>" + plains(3000, 1500) +
           test_marks(4500) + plains(4500, 3000) + field_begin + plains(7500, 100)},
      {"drop caps, tables and what is not kept",
       plains(0, 150) + drop_cap + plains(150, 100) + table + hidden + plains(250, 150) + drop_cap},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Read in_order = read(c.body, false);
    const Read ahead = read(c.body, true);
    // Each body holds at least 400 plain paragraphs, so two results that agree only because both
    // are nearly empty fail here.
    EXPECT_GT(in_order.blocks.size(), 300u);
    EXPECT_TRUE(ahead.blocks == in_order.blocks);
    EXPECT_EQ(ahead.not_kept, in_order.not_kept);
  }
}

}  // namespace
}  // namespace docx::read
