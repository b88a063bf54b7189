/*
 * Copies ranges out of small documents and checks which blocks and parts the resulting Fragment
 * holds. Paragraphs at the ends are trimmed, a table is copied whole or broken up into its
 * paragraphs depending on where the ends lie, and text boxes reached through shapes come along as
 * parts. Such boxes can refer to each other in circles, so the walks that follow them are bounded
 * by a NestGuard, whose limits are tested on their own. The remaining tests cover finding the
 * shape that anchors a text box, and making fragments from plain text or from a document.
 */
#include "doc/fragment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "doc/document.h"
#include "document_test_util.h"

namespace doc {
namespace {

using namespace doc::test;

// Takes a fragment's plain vector of blocks. Tables appear as a fixed marker, so a comparison
// shows where a table stands but not what is in it.
std::vector<std::string> texts(const std::vector<Block>& blocks) {
  std::vector<std::string> out;
  for (const Block& b : blocks) out.push_back(b.para() ? b.para()->text : "<table>");
  return out;
}

std::vector<std::uint32_t> ids(const PartMap& parts) {
  std::vector<std::uint32_t> out;
  for (const auto& entry : parts) out.push_back(entry.first);
  return out;
}

TEST(DocFragments, CopyInsideOneParagraph) {
  Paragraph p = text_para("abcdefg");
  p.props.align = Align::Center;
  const Document d = doc_of(one(std::move(p)));
  Fragment f = d.copy_range(at({0}, 5), at({0}, 2));
  ASSERT_EQ(texts(f.blocks), std::vector<std::string>{"cde"});
  EXPECT_EQ(f.blocks[0].para()->props.align, Align::Center);
  EXPECT_EQ(f.blocks[0].para()->runs.size(), 1u);
  // An empty range still yields one paragraph with no text. That differs from a range that cannot
  // be copied, which yields no blocks.
  EXPECT_EQ(texts(d.copy_range(at({0}, 3), at({0}, 3)).blocks), std::vector<std::string>{""});
}

TEST(DocFragments, SectionBreakStaysOnlyWhenTheCopyReachesTheEnd) {
  Paragraph p = text_para("abcd");
  p.section = SectionProps{};
  Blocks body = list_of({"before"});
  body.push_back(share_block(std::move(p)));
  body.push_back(share_block(row_table({"t"})));
  body.push_back(pb("after"));
  const Document d = doc_of(std::move(body));

  // The break belongs to the paragraph's end: 4 is the end of "abcd" and brings it along, while
  // stopping at 2 leaves it behind.
  EXPECT_TRUE(d.copy_range(at({1}, 2), at({1}, 4)).blocks[0].para()->section);
  EXPECT_FALSE(d.copy_range(at({1}, 1), at({1}, 2)).blocks[0].para()->section);
  // Across blocks of one list: the middle copy keeps its break, tables come whole.
  const Fragment f = d.copy_range(at({0}, 3), at({3}, 2));
  EXPECT_EQ(texts(f.blocks), (std::vector<std::string>{"ore", "abcd", "<table>", "af"}));
  EXPECT_TRUE(f.blocks[1].para()->section);
  // plain_text goes into the table and gives the cell's "t", where the marker above hides it.
  EXPECT_EQ(f.plain_text(), "ore\nabcd\nt\naf");
}

TEST(DocFragments, CopyAcrossBlockListsTakesParagraphsOnly) {
  Blocks body = list_of({"head"});
  body.push_back(share_block(row_table({"c0", "c1"})));
  Document d = doc_of(std::move(body));
  d.parts[1] = Part{PartKind::Footnote, list_of({"note"})};
  // One end is in the body and the other inside a cell, short of the table's end. A partial table
  // is not built; its paragraphs come out loose, with the last cut to "c".
  const Fragment f = d.copy_range(at({0}, 2), at({1, 0, 1, 0}, 1));
  EXPECT_EQ(texts(f.blocks), (std::vector<std::string>{"ad", "c0", "c"}));
  // Ends in two stories, or in a story that does not exist, give an empty fragment and no error.
  EXPECT_TRUE(d.copy_range(at({0}, 0), at({0}, 2, StoryRef::of_part(1))).blocks.empty());
  EXPECT_TRUE(d.copy_range(at({0}, 0, StoryRef::of_part(4)), at({0}, 1, StoryRef::of_part(4)))
                  .blocks.empty());
}

TEST(DocFragments, ARangeOverAWholeTableCopiesTheTable) {
  Blocks body = list_of({"head"});
  body.push_back(share_block(table_of({{list_of({"a"}), list_of({"b"})}, {list_of({"c"}), list_of({"d", "dd"})}})));
  body.push_back(pb("tail"));
  const Document d = doc_of(std::move(body));
  struct Case {
    Pos anchor, focus;
    std::vector<std::string> copied;
  };
  const Case cases[] = {
      {at({1, 0, 0, 0}, 0), at({1, 1, 1, 1}, 2), {"<table>"}},                // the table selected
      {at({1, 1, 1, 1}, 2), at({1, 0, 0, 0}, 0), {"<table>"}},                // backwards
      {at({0}, 2), at({1, 1, 1, 1}, 2), {"ad", "<table>"}},                   // into its end
      {at({1, 0, 0, 0}, 0), at({2}, 2), {"<table>", "ta"}},                   // from its start
      {at({1, 0, 0, 0}, 1), at({1, 1, 1, 1}, 2), {"", "b", "c", "d", "dd"}},  // not from its start
      {at({1, 0, 0, 0}, 0), at({1, 1, 1, 0}, 1), {"a", "b", "c", "d"}},       // not to its end
  };
  for (const Case& c : cases) {
    EXPECT_EQ(texts(d.copy_range(c.anchor, c.focus).blocks), c.copied) << c.anchor.fmt() << " to " << c.focus.fmt();
  }
  const Fragment table = d.copy_range(at({1, 0, 0, 0}, 0), at({1, 1, 1, 1}, 2));
  ASSERT_NE(table.blocks[0].table(), nullptr);
  EXPECT_EQ(table.blocks[0].table()->rows.size(), 2u);

  // A table inside a cell, selected, copies as that table.
  Blocks outer_cell = list_of({"x"});
  outer_cell.push_back(share_block(row_table({"in0", "in1"})));
  outer_cell.push_back(pb("y"));
  const Document nested = doc_of(one(table_of({{outer_cell}})));
  // Seven path elements: outer block, row and cell, then block 1 in that cell, then the inner row,
  // cell and block. The outer table is only partly covered, so the innermost whole table is what
  // gets copied.
  EXPECT_EQ(texts(nested.copy_range(at({0, 0, 0, 1, 0, 0, 0}, 0), at({0, 0, 0, 1, 0, 1, 0}, 3)).blocks),
            std::vector<std::string>{"<table>"});
}

TEST(DocFragments, CopyCollectsNestedTextBoxesOnce) {
  Document d = doc_of(one(para_objs("a|b", {shape_with(1)})));
  d.parts[1] = Part{PartKind::TextBox, one(para_objs("|", {group_with_shape(2)}))};
  d.parts[2] = Part{PartKind::TextBox, one(para_objs("|", {shape_with(1)}))};  // a cycle
  d.parts[3] = Part{PartKind::TextBox, list_of({"unused"})};
  // The text is "a", a three-byte placeholder and "b", five bytes in all. Part 2 is reached
  // through a shape inside a group, and its shape leads back to part 1, which must not be
  // collected again.
  const Fragment f = d.copy_range(at({0}, 0), at({0}, 5));
  EXPECT_EQ(ids(f.parts), (std::vector<std::uint32_t>{1, 2}));
  // The same block pointer shows that parts are shared with the document and not cloned on
  // copying.
  EXPECT_EQ(f.parts.at(1).blocks[0].get(), d.parts.at(1).blocks[0].get());
  // Bytes 4 to 5 are just "b", behind the shape, so no text box comes along.
  EXPECT_TRUE(d.copy_range(at({0}, 4), at({0}, 5)).parts.empty());
}

TEST(DocFragments, NestGuardLimits) {
  NestGuard g;
  EXPECT_TRUE(g.enter(1));
  EXPECT_FALSE(g.enter(1));  // a story inside itself
  EXPECT_TRUE(g.enter(2));
  EXPECT_TRUE(g.enter(3));
  EXPECT_TRUE(g.enter(4));
  EXPECT_FALSE(g.enter(5));  // a fifth open story
  g.leave();
  // Stories 1, 2 and 3 are still open and three nested entries have been counted. These 61 bring
  // the count to 64, because leave() closes a story without lowering it.
  for (int i = 0; i < 61; ++i) {
    ASSERT_TRUE(g.enter(100));
    g.leave();
  }
  EXPECT_EQ(g.nested, 64u);
  EXPECT_FALSE(g.enter(100));  // the 65th nested entry
  while (!g.open.empty()) g.leave();
  EXPECT_TRUE(g.enter(100));  // an entry into an empty guard starts counting afresh
  EXPECT_EQ(g.nested, 0u);
  EXPECT_TRUE(g.enter(101));
  // Total is not reset with the nested count: 4 entries, 61 in the loop and the last 2 make 67.
  // Refused entries are not counted.
  EXPECT_EQ(g.total, 67u);
}

TEST(DocFragments, VisitObjectsDeepFindsNotesInTextBoxes) {
  Document d = doc_of(one(para_objs("|x|", {note_ref(10), shape_with(1)})));
  d.parts[1] = Part{PartKind::TextBox, one(para_objs("|y|", {note_ref(11), shape_with(1)}))};
  std::vector<std::uint32_t> notes;
  NestGuard guard;
  d.visit_objects_deep(d.body, collect_note_refs(notes), guard);
  // The box contains a shape that points to itself. The guard refuses the second entry, so note 11
  // is found once.
  EXPECT_EQ(notes, (std::vector<std::uint32_t>{10, 11}));
  // Each story entered has been left again, which is what allows the same guard to be used for the
  // next walk.
  EXPECT_TRUE(guard.open.empty());

  // A callback that answers false keeps the walk out of the text box.
  std::size_t calls = 0;
  // The comma expression counts the call and then returns false. Two calls are the note and the
  // shape in the body; the objects in the box are not visited.
  d.visit_objects_deep(d.body, [&](const Paragraph&, std::size_t) { return ++calls, false; },
                       guard);
  EXPECT_EQ(calls, 2u);
}

TEST(DocFragments, TextboxAnchor) {
  Document d = doc_of(list_of({"plain"}));
  d.body.push_back(share_block(para_objs("ab|", {group_with_shape(2)})));
  d.parts[1] = Part{PartKind::Header, one(para_objs("|", {shape_with(3)}))};
  d.parts[2] = Part{PartKind::TextBox, one(para_objs("|", {shape_with(2)}))};  // itself
  d.parts[3] = Part{PartKind::TextBox, list_of({"t"})};
  d.parts[4] = Part{PartKind::TextBox, list_of({"u"})};
  // The position is just behind the shape, 2 bytes of text plus 3 for the placeholder. The shape
  // is found inside a group, and the reference from within box 2 itself does not count as its
  // anchor.
  EXPECT_EQ(d.textbox_anchor(2), at({1}, 5));
  EXPECT_EQ(d.textbox_anchor(3), at({0}, 3, StoryRef::of_part(1)));
  // No shape refers to part 4, so it has no anchor.
  EXPECT_EQ(d.textbox_anchor(4), std::nullopt);
}

TEST(DocFragments, ParagraphsFromText) {
  // A carriage return with a line feed is one break, and a break at the end starts another, empty
  // paragraph. plain_text joins with plain line feeds, so the carriage return does not come back.
  const Fragment f = paragraphs_from_text("a\nb\r\n");
  EXPECT_EQ(texts(f.blocks), (std::vector<std::string>{"a", "b", ""}));
  EXPECT_TRUE(f.parts.empty());
  EXPECT_EQ(f.plain_text(), "a\nb\n");
  EXPECT_EQ(blocks_text({}), "");
}

TEST(DocFragments, FromDocumentCopiesBodyAndItsTextBoxes) {
  Document src = doc_of(one(para_objs("|", {shape_with(5)})));
  src.body.push_back(share_block(row_table({"cell"})));
  src.parts[5] = Part{PartKind::TextBox, list_of({"box"})};
  src.parts[6] = Part{PartKind::Header, list_of({"hdr"})};
  const Fragment f = Fragment::from_document(src);
  EXPECT_EQ(texts(f.blocks), (std::vector<std::string>{U_FFFC, "<table>"}));
  // Only parts reached from the body are taken; nothing in the body's objects leads to the header
  // in part 6.
  EXPECT_EQ(ids(f.parts), std::vector<std::uint32_t>{5});
}

}  // namespace
}  // namespace doc
