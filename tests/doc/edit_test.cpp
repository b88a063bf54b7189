/*
 * Builds small documents in memory, edits them through Document's methods, and compares block
 * texts, properties and returned positions with exact expected values. An edit addresses its place
 * by a path, a byte offset and a story; paths alternate block, row, cell, block, so {1, 0, 1, 0}
 * is the first block in the second cell of a table at block 1. Results come back as a position or
 * an error, and the tests dereference the result or read error() accordingly. Paste tests build a
 * Fragment by hand or with copy_range, then hand it to insert_fragment. The later tests copy
 * between two documents whose ids collide on purpose, so that a reference left unmapped would land
 * on the host's own note, comment or list.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "doc/document.h"
#include "document_test_util.h"

namespace doc {
namespace {

using namespace doc::test;

const StoryRef kBody = StoryRef::body();

// Setting an alignment gives the paragraph a property of its own, and the paste tests depend on
// that: a target with properties keeps them, while a bare one takes the pasted ones.
Paragraph para_with(std::string_view text, Align align) {
  Paragraph p = text_para(text);
  p.props.align = align;
  return p;
}

// The fragment's parts stay empty, so a shape put in these blocks refers to a text box the
// fragment does not carry unless the test fills in parts itself.
Fragment fragment_of(std::vector<Block> blocks) {
  Fragment f;
  f.blocks = std::move(blocks);
  return f;
}

// Needs a paragraph as the first block and a Shape as that paragraph's first object; the result of
// get_if is dereferenced without a check.
const InlineObject::Shape& shape_in(const Blocks& blocks) {
  return *blocks.at(0)->para()->objects.at(0).get_if<InlineObject::Shape>();
}

TEST(DocEdit, InsertTextAndObjects) {
  Document d = doc_of(list_of({"xyz"}));
  // The U+FFFC in the inserted string is dropped, because that character stands for an object in
  // paragraph text. Two bytes go in at offset 2, so the returned position is 4, not 7.
  EXPECT_EQ(*d.insert_text(at({0}, 2), "a" + U_FFFC + "b", CharProps{}), at({0}, 4));
  EXPECT_EQ(para_of(d, {0}).text, "xyabz");
  // An object takes one U+FFFC in the text, which is three bytes in UTF-8, so inserting at 1
  // returns 1 + 3 = 4.
  EXPECT_EQ(*d.insert_object(at({0}, 1), note_ref(3), CharProps{}), at({0}, 4));
  EXPECT_EQ(para_of(d, {0}).objects.size(), 1u);

  // This letter is two bytes long, so offset 1 is inside the text yet falls in the middle of a
  // character.
  d.body[0] = pb("\xC3\xA9");  // é
  EXPECT_EQ(d.insert_text(at({0}, 1), "x", CharProps{}).error().text(),
            "offset 1 is not a character boundary in the paragraph");
  EXPECT_EQ(d.insert_object(at({3}, 0), note_ref(3), CharProps{}).error().text(),
            "no paragraph at 3");
}

TEST(DocEdit, DeleteWithinOneParagraphInEitherOrder) {
  for (bool reversed : {false, true}) {
    Document d = doc_of(list_of({"abcdef"}));
    const Pos a = at({0}, 1);
    const Pos b = at({0}, 4);
    // Whichever end is passed first, the result is the earlier position, where the caret belongs
    // after the deletion.
    EXPECT_EQ(*(reversed ? d.delete_range(b, a) : d.delete_range(a, b)), a);
    EXPECT_EQ(para_of(d, {0}).text, "aef");
  }
  Document d = doc_of(list_of({"abc"}));
  // The stamp changes when a paragraph is edited, so an equal stamp shows that deleting an empty
  // range did not touch the paragraph at all.
  const std::uint64_t stamp = para_of(d, {0}).stamp;
  EXPECT_EQ(*d.delete_range(at({0}, 2), at({0}, 2)), at({0}, 2));
  EXPECT_EQ(para_of(d, {0}).stamp, stamp);
}

TEST(DocEdit, DeleteAcrossParagraphsAndListItemsJoinsThem) {
  for (bool reversed : {false, true}) {
    Paragraph first = para_with("abc", Align::Center);
    // The two ends get different alignment and numbering, so the checks below can tell which
    // paragraph the joined one took its properties from.
    first.props.numbering = NumRef{1, 0};
    Paragraph last = para_with("ghi", Align::Right);
    last.props.numbering = NumRef{2, 3};
    // Only the last paragraph has a section break. It must move to the joined paragraph, or
    // deleting text would merge two sections.
    last.section = SectionProps{};
    Blocks body;
    body.push_back(share_block(std::move(first)));
    body.push_back(pb("def"));
    body.push_back(share_block(std::move(last)));
    body.push_back(pb("rest"));
    Document d = doc_of(std::move(body));

    const Pos start = at({0}, 1);
    const Pos end = at({2}, 2);
    EXPECT_EQ(*(reversed ? d.delete_range(end, start) : d.delete_range(start, end)), start);
    // "abc" keeps "a", "ghi" keeps "i", and "def" between them goes completely.
    ASSERT_EQ(texts(d.body), (std::vector<std::string>{"ai", "rest"}));
    const Paragraph& joined = para_of(d, {0});
    EXPECT_EQ(joined.props.align, Align::Center);
    EXPECT_EQ(joined.props.numbering, (NumRef{1, 0}));
    EXPECT_TRUE(joined.section);
  }
}

TEST(DocEdit, DeleteBetweenParagraphsOfOneCellJoinsThem) {
  Document d = doc_of(one(table_of({{list_of({"one", "two", "three"})}})));
  // Both ends lie in the same cell and differ only in the last path element, so they join just as
  // body paragraphs do: "on" from "one" plus "ee" from "three".
  EXPECT_EQ(*d.delete_range(at({0, 0, 0, 0}, 2), at({0, 0, 0, 2}, 3)), at({0, 0, 0, 0}, 2));
  EXPECT_EQ(texts(d.body[0]->table()->rows[0].cells[0].blocks), std::vector<std::string>{"onee"});
}

// A paragraph in the body cannot be joined with one in a cell, so the text is removed on both
// sides while the table that holds the end keeps its rows and cells.
TEST(DocEdit, DeleteFromTheBodyIntoATable) {
  struct Case {
    // With this set, a second table and a paragraph stand between the two ends. The table lying
    // wholly inside the range is removed, while the paragraph "mid" leaves an empty one behind.
    bool table_between;
    std::vector<std::string> body;
  };
  for (const Case& c : {Case{false, {"he", "<table>", "after"}},
                        Case{true, {"he", "", "<table>", "after"}}}) {
    Blocks body = list_of({"hello"});
    if (c.table_between) {
      body.push_back(share_block(row_table({"gone"})));
      body.push_back(pb("mid"));
    }
    body.push_back(share_block(row_table({"x", "yz"})));
    body.push_back(pb("after"));
    Document d = doc_of(std::move(body));
    // Index of the table that holds the end of the range, before the deletion. Afterwards it is 2
    // instead of 3 in the longer case, because the table "gone" has been taken out ahead of it.
    const std::uint32_t t = c.table_between ? 3 : 1;

    EXPECT_EQ(*d.delete_range(at({t, 0, 1, 0}, 1), at({0}, 2)), at({0}, 2));
    EXPECT_EQ(texts(d.body), c.body);
    const Table& kept = *d.body[c.table_between ? 2 : 1]->table();
    // The first cell lies wholly inside the range and is emptied but not removed; the second loses
    // only its first byte, "yz" becoming "z".
    EXPECT_EQ(kept.rows[0].cells[0].blocks[0]->para()->text, "");
    EXPECT_EQ(kept.rows[0].cells[1].blocks[0]->para()->text, "z");
  }
}

TEST(DocEdit, DeleteAcrossStoriesFails) {
  Document d = doc_of(list_of({"body"}));
  d.parts[1] = Part{PartKind::Footnote, list_of({"note"})};
  // Path {0} exists in both stories, so only the story field tells these two positions apart.
  const auto r = d.delete_range(at({0}, 1), at({0}, 1, StoryRef::of_part(1)));
  EXPECT_EQ(r.error(), EditError::message("range spans stories"));
  EXPECT_EQ(d.story_text(kBody), "body");
  // Both ends name the same story here, so the error is about the story being absent and not about
  // the range spanning two.
  EXPECT_EQ(d.delete_range(at({0}, 0, StoryRef::of_part(2)), at({0}, 1, StoryRef::of_part(2)))
                .error()
                .text(),
            "no story Part(2)");
}

TEST(DocEdit, BackspaceRemovesAWholeGrapheme) {
  const std::string flag = "\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7";  // two regional indicators
  Document d = doc_of(list_of({"a" + flag}));
  const Paragraph& p = para_of(d, {0});
  // Each regional indicator takes four bytes, so the text is 1 + 8 = 9 bytes long. One step back
  // from 9 lands on 1, since the pair forms a single grapheme; stepping by code point would land
  // on 5 and split the flag.
  const std::size_t from = p.prev_grapheme_boundary(p.text.size());
  EXPECT_EQ(from, 1u);
  EXPECT_EQ(*d.delete_range(at({0}, p.text.size()), at({0}, from)), at({0}, 1));
  EXPECT_EQ(para_of(d, {0}).text, "a");
}

TEST(DocEdit, EditsThroughCopyOnWriteLeaveSnapshotsUnchanged) {
  Blocks body = list_of({"first", "second"});
  body.push_back(share_block(row_table({"cell"})));
  body.push_back(pb("last"));
  Document d = doc_of(std::move(body));
  // Copying the document shares its blocks. Each edit below must therefore clone what it changes,
  // including the table around an edited cell, or the change would show up in the snapshot.
  const Document snapshot = d;
  const std::string before = snapshot.story_text(kBody);

  // The order matters, since later paths count on earlier edits. The cell is edited while its
  // table is still block 2; the deletion then joins the first two paragraphs, which moves the
  // table to 1 and "last" to 2, where the split expects it.
  ASSERT_TRUE(d.insert_text(at({2, 0, 0, 0}, 4), "s", CharProps{}));
  ASSERT_TRUE(d.delete_range(at({0}, 2), at({1}, 3)));
  ASSERT_TRUE(d.split_paragraph(at({2}, 2)));
  ASSERT_TRUE(d.format_range(at({0}, 0), at({0}, 3), [](CharProps& c) { c.bold = true; }));
  ASSERT_TRUE(d.insert_fragment(at({0}, 1), paragraphs_from_text("x\ny")));

  // "first" and "second" join to "fiond"; pasting two lines at offset 1 splits that into "fx" and
  // "yiond". The cell gained its "s", and "last" was split in two.
  EXPECT_EQ(d.story_text(kBody), "fx\nyiond\ncells\nla\nst");
  EXPECT_EQ(snapshot.story_text(kBody), before);
  // Text comparison would not notice leaked formatting, so the run's bold flag is checked
  // separately.
  EXPECT_FALSE(snapshot.body[0]->para()->runs[0].props.bold);
}

TEST(DocEdit, SplitParagraph) {
  Paragraph p = text_para("abc");
  // A section break belongs to the end of its paragraph, so after a split it has to be on the
  // second half and gone from the first.
  p.section = SectionProps{};
  Document d = doc_of(one(table_of({{one(std::move(p))}})));
  // Only the last path element grows: the new paragraph is the next block of the same cell, and
  // the returned position is its start.
  EXPECT_EQ(*d.split_paragraph(at({0, 0, 0, 0}, 1)), at({0, 0, 0, 1}, 0));
  const Blocks& cell = d.body[0]->table()->rows[0].cells[0].blocks;
  EXPECT_EQ(texts(cell), (std::vector<std::string>{"a", "bc"}));
  EXPECT_FALSE(cell[0]->para()->section);
  EXPECT_TRUE(cell[1]->para()->section);
  EXPECT_EQ(d.split_paragraph(at({0, 0, 0, 0}, 9)).error(), EditError::bad_offset(9));

  Document e = doc_of(list_of({"xy"}));
  // An empty path is taken as the story's first block, so the new paragraph is at {1}. Splitting
  // at the end of the text, offset 2 in "xy", is valid and leaves the new paragraph empty.
  EXPECT_EQ(*e.split_paragraph(at({}, 2)), at({1}, 0));
}

TEST(DocEdit, FormatRangeFormatsMarksOfWholeParagraphsWithoutLinks) {
  Paragraph second = text_para("def");
  // The two marks start with different styles to show both rules: "Quote" must survive a link
  // being applied, while a "Hyperlink" style already on a mark is cleared.
  second.mark.style = "Quote";
  Paragraph third = text_para("");
  third.mark.style = "Hyperlink";
  Blocks body = list_of({"abc"});
  body.push_back(share_block(std::move(second)));
  body.push_back(share_block(std::move(third)));
  Document d = doc_of(std::move(body));
  const auto link = [](CharProps& c) {
    c.link = "https://example.org";
    c.style = "Hyperlink";
    c.bold = true;
  };
  // The ends are given backwards; the range runs from after "a" in the first paragraph to the
  // empty third one.
  ASSERT_TRUE(d.format_range(at({2}, 0), at({0}, 1), link));

  const Paragraph& a = para_of(d, {0});
  // Formatting from offset 1 cuts the single run of "abc" into an untouched "a" and a linked "bc".
  ASSERT_EQ(a.runs.size(), 2u);
  EXPECT_FALSE(a.runs[0].props.link);
  EXPECT_EQ(a.runs[1].props.link, "https://example.org");
  EXPECT_FALSE(a.mark.bold);  // only part of it was covered
  const Paragraph& b = para_of(d, {1});
  EXPECT_EQ(b.runs[0].props.style, "Hyperlink");
  EXPECT_EQ(b.mark.bold, true);
  // The callback sets link, style and bold on whatever it is given, yet the mark takes only the
  // bold. Text typed later at the paragraph's end would otherwise continue the link.
  EXPECT_FALSE(b.mark.link);
  EXPECT_EQ(b.mark.style, "Quote");
  const Paragraph& c = para_of(d, {2});
  // An empty paragraph has no text to format, so its mark is the one place where the bold can be
  // kept.
  EXPECT_EQ(c.mark.bold, true);
  EXPECT_FALSE(c.mark.link || c.mark.style);

  // Ends in different stories: nothing happens and nothing fails.
  d.parts[1] = Part{PartKind::Footnote, list_of({"n"})};
  EXPECT_TRUE(d.format_range(at({0}, 0), at({0}, 1, StoryRef::of_part(1)), link));
  EXPECT_TRUE(d.para_paths_in_range(at({0}, 0), at({0}, 1, StoryRef::of_part(1))).empty());
}

TEST(DocEdit, ParagraphEditsCoverTablesInRange) {
  Blocks body = list_of({"a"});
  body.push_back(share_block(row_table({"b", "c"})));
  body.push_back(pb("d"));
  Document d = doc_of(std::move(body));
  // {0, 0, 0, 0} leads through block 0, which is a paragraph and has no cells. It sorts after {0}
  // and before block 1, so "a" is left out and the list starts with the first cell. The list is in
  // document order although the ends are reversed.
  EXPECT_EQ(d.para_paths_in_range(at({2}, 0), at({0, 0, 0, 0}, 0)),
            (std::vector<Path>{{1, 0, 0, 0}, {1, 0, 1, 0}, {2}}));
  const std::uint64_t stamp = para_of(d, {2}).stamp;
  // Starting in the second cell leaves the first one alone: a table is walked paragraph by
  // paragraph and not taken as a unit.
  ASSERT_TRUE(d.for_each_para_in_range(at({1, 0, 1, 0}, 0), at({2}, 1),
                                       [](ParaProps& p) { p.align = Align::Right; }));
  EXPECT_FALSE(para_of(d, {1, 0, 0, 0}).props.align);
  EXPECT_EQ(para_of(d, {1, 0, 1, 0}).props.align, Align::Right);
  EXPECT_EQ(para_of(d, {2}).props.align, Align::Right);
  // Changing paragraph properties must renew the stamp even though the text is the same.
  EXPECT_NE(para_of(d, {2}).stamp, stamp);
}

// A selection that ends at offset 0 of a paragraph has taken in nothing of it, so that paragraph
// is dropped. A caret is the exception: its two ends are equal and it still covers the paragraph
// it stands in.
TEST(DocEdit, AParagraphTheRangeOnlyReachesTheStartOfIsNotCovered) {
  Blocks body = list_of({"a"});
  body.push_back(share_block(row_table({"b", "c"})));
  body.push_back(pb("d"));
  body.push_back(pb("e"));
  Document d = doc_of(std::move(body));
  struct Case {
    Pos anchor, focus;
    std::vector<Path> covered;
  };
  const Case cases[] = {
      {at({0}, 0), at({2}, 0), {{0}, {1, 0, 0, 0}, {1, 0, 1, 0}}},  // up to the start of "d"
      {at({0}, 0), at({1, 0, 0, 0}, 0), {{0}}},                     // up to the start of a cell
      {at({3}, 0), at({2}, 0), {{2}}},                              // "d" and its mark, backwards
      {at({2}, 1), at({3}, 0), {{2}}},                              // only the mark of "d"
      {at({2}, 0), at({2}, 0), {{2}}},                              // a caret
      {at({0}, 0), at({3}, 1), {{0}, {1, 0, 0, 0}, {1, 0, 1, 0}, {2}, {3}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(d.para_paths_covered(c.anchor, c.focus), c.covered) << c.anchor.fmt() << " to " << c.focus.fmt();
  }
  // The character walk still reaches that paragraph, and the paragraph edits do not.
  EXPECT_EQ(d.para_paths_in_range(at({2}, 0), at({3}, 0)), (std::vector<Path>{{2}, {3}}));
  ASSERT_TRUE(d.for_each_para_in_range(at({2}, 0), at({3}, 0), [](ParaProps& p) { p.align = Align::Right; }));
  EXPECT_EQ(para_of(d, {2}).props.align, Align::Right);
  EXPECT_FALSE(para_of(d, {3}).props.align);
}

TEST(DocEdit, InsertRemoveAndReplaceBlocks) {
  Document d = doc_of(list_of({"a", "b", "c"}));
  EXPECT_EQ(d.insert_block(kBody, Path{5}, text_para("x")).error().text(), "no paragraph at 5");
  // An index equal to the number of blocks, here 3, appends; anything beyond it, like 5 above, is
  // an error.
  ASSERT_TRUE(d.insert_block(kBody, Path{3}, row_table({"t"})));
  EXPECT_EQ(texts(d.body), (std::vector<std::string>{"a", "b", "c", "<table>"}));

  // Removing the paragraph before a final table appends an empty paragraph.
  const Document snapshot = d;
  // The removed block is handed back to the caller. Taking out "c" would leave the table last, and
  // a story has to end in a paragraph.
  auto removed = d.remove_block(kBody, Path{2});
  ASSERT_TRUE(removed);
  EXPECT_EQ(removed->para()->text, "c");
  EXPECT_EQ(texts(d.body), (std::vector<std::string>{"a", "b", "<table>", ""}));
  EXPECT_EQ(texts(snapshot.body), (std::vector<std::string>{"a", "b", "c", "<table>"}));
  // The appended paragraph brought the count back to four, so the last valid index is 3.
  EXPECT_EQ(d.remove_block(kBody, Path{4}).error().text(), "no paragraph at 4");

  Document single = doc_of(list_of({"only"}));
  ASSERT_TRUE(single.remove_block(kBody, Path{0}));
  // A story is not left without blocks: removing the only one puts an empty paragraph in its
  // place, and setting an empty list further down does the same.
  EXPECT_EQ(texts(single.body), std::vector<std::string>{""});

  EXPECT_EQ(d.set_story_blocks(StoryRef::of_part(7), list_of({"x"})).error().text(),
            "no story Part(7)");
  d.parts[7] = Part{PartKind::Footer, list_of({"old"})};
  ASSERT_TRUE(d.set_story_blocks(StoryRef::of_part(7), {}));
  EXPECT_EQ(texts(d.parts.at(7).blocks), std::vector<std::string>{""});
  ASSERT_TRUE(d.set_story_blocks(kBody, list_of({"new"})));
  EXPECT_EQ(d.story_text(kBody), "new");
}

// ---- Pasting ----

struct PasteCase {
  const char* name;
  // Pasted at offset 1 of a target paragraph "ab", so "a" is the head and "b" the tail in each
  // case.
  std::vector<Block> blocks;
  std::vector<std::string> body;
  // Where the caret should be after the paste: behind the pasted content and in front of the tail.
  Pos result;
};

TEST(DocEdit, PasteShapes) {
  const Table table = row_table({"t"});
  Paragraph p = para_with("P", Align::Left);
  // The break on the first pasted paragraph lets the loop below check that "aP" receives it along
  // with the pasted mark.
  p.section = SectionProps{};
  const Paragraph q = para_with("Q", Align::Justify);
  Paragraph middle = text_para("M");
  middle.section = SectionProps{};
  const std::vector<PasteCase> cases{
      {"one paragraph", {para_with("xy", Align::Right)}, {"axyb"}, at({0}, 3)},
      {"two paragraphs", {p, q}, {"aP", "Qb"}, at({1}, 1)},
      {"three paragraphs", {p, middle, q}, {"aP", "M", "Qb"}, at({2}, 1)},
      {"one table", {table}, {"a", "<table>", "b"}, at({2}, 0)},
      {"paragraph and table", {p, table}, {"aP", "<table>", "b"}, at({2}, 0)},
      {"table and paragraph", {table, q}, {"a", "<table>", "Qb"}, at({2}, 1)},
  };
  for (const PasteCase& c : cases) {
    Paragraph target = para_with("ab", Align::Center);
    SectionProps section;
    // An explicit width makes the target's break recognisable, so it cannot be mistaken for a
    // default one that came with the paste.
    section.pageW = 300;
    target.section = section;
    Document d = doc_of(one(std::move(target)));
    const Fragment f = fragment_of(c.blocks);
    const Fragment before = f;

    auto r = d.insert_fragment(at({0}, 1), f);
    ASSERT_TRUE(r) << c.name;
    EXPECT_EQ(*r, c.result) << c.name;
    EXPECT_EQ(texts(d.body), c.body) << c.name;
    // Pasting must leave the fragment as it was, so that one clipboard can be pasted again.
    EXPECT_EQ(f, before) << c.name;
    // The first paragraph keeps the target's properties; the target's section break ends
    // up on the paragraph holding the tail; every pasted break but the last one's survives
    // (the first pasted paragraph brings its mark).
    EXPECT_EQ(para_of(d, {0}).props.align, Align::Center) << c.name;
    const Paragraph& tail = para_of(d, {static_cast<std::uint32_t>(d.body.size() - 1)});
    ASSERT_TRUE(tail.section) << c.name;
    EXPECT_EQ(tail.section->pageW, 300) << c.name;
    // The tail takes the properties of the last pasted paragraph, because that paragraph's mark
    // now ends it.
    if (tail.text == "Qb") {
      EXPECT_EQ(tail.props.align, Align::Justify);
    }
    for (std::size_t i = 0; i + 1 < d.body.size(); ++i) {
      const Paragraph* mid = d.body[i]->para();
      // For a table mid is null, which makes both sides false. "M" and "aP" must carry a break,
      // and the lone "a" must not.
      EXPECT_EQ(mid && mid->section.has_value(), mid && (mid->text == "M" || mid->text == "aP")) << c.name << i;
    }
  }
}

TEST(DocEdit, PasteIntoAParagraphWithoutPropertiesTakesThePastedOnes) {
  Document d = doc_of(list_of({"ab"}));
  ASSERT_TRUE(d.insert_fragment(at({0}, 1),
                                fragment_of({para_with("P", Align::Right), text_para("Q")})));
  EXPECT_EQ(para_of(d, {0}).props.align, Align::Right);
  Document e = doc_of(list_of({"ab"}));
  ASSERT_TRUE(e.insert_fragment(at({0}, 1), fragment_of({para_with("P", Align::Right)})));
  // A single pasted paragraph goes in as inline text and brings no paragraph properties, even
  // where the target has none. It takes a second paragraph, as above, for the first one's mark to
  // come along.
  EXPECT_FALSE(para_of(e, {0}).props.align);
}

TEST(DocEdit, PasteEdgeCases) {
  Document d = doc_of(one(row_table({"cell"})));
  // Inside a cell the split stays in that cell's block list: "ce" + "x" and "y" + "ll", with the
  // caret after the "y".
  EXPECT_EQ(*d.insert_fragment(at({0, 0, 0, 0}, 2), paragraphs_from_text("x\ny")),
            at({0, 0, 0, 1}, 1));
  EXPECT_EQ(texts(d.body[0]->table()->rows[0].cells[0].blocks),
            (std::vector<std::string>{"cex", "yll"}));
  // Block 0 is a table, so this position names no paragraph. An empty fragment returns before the
  // position is looked up, whereas the next paste needs a paragraph and fails.
  EXPECT_EQ(*d.insert_fragment(at({0}, 3), Fragment{}), at({0}, 3));
  EXPECT_EQ(d.insert_fragment(at({0}, 0), paragraphs_from_text("x")).error().text(),
            "no paragraph at 0");
}

// Parts 1 to n: part k holds a shape whose text box is part k + 1; part n holds text.
Document text_box_chain(std::uint32_t n) {
  // The body does not refer to part 1 yet. Each caller adds a shape for it, either in the body or
  // in a fragment, as the entrance to the chain.
  Document d = doc_of(list_of({"ab"}));
  for (std::uint32_t k = 1; k < n; ++k) {
    d.parts[k] = Part{PartKind::TextBox, one(para_objs("|", {shape_with(k + 1)}))};
  }
  d.parts[n] = Part{PartKind::TextBox, list_of({"leaf"})};
  return d;
}

TEST(DocEdit, PasteGivesTextBoxesPartsOfTheirOwn) {
  Document src = text_box_chain(2);
  src.body[0] = share_block(para_objs("|", {shape_with(1)}));
  // Copying follows the shape in the body to part 1 and from there to part 2, so both come with
  // the fragment.
  const Fragment f = src.copy_range(src.story_start(kBody), src.story_end(kBody));
  ASSERT_EQ(f.parts.size(), 2u);

  // Into the same document: new parts, the source's stay as they were.
  const Document before = src;
  // Offset 3 is just behind the existing object's three-byte placeholder, so the pasted shape
  // becomes object 1.
  ASSERT_TRUE(src.insert_fragment(at({0}, 3), f));
  EXPECT_EQ(src.parts.size(), 4u);
  const auto& objects = para_of(src, {0}).objects;
  ASSERT_EQ(objects.size(), 2u);
  const std::uint32_t outer = *objects[1].get_if<InlineObject::Shape>()->story;
  EXPECT_EQ(outer, 4u);
  // The inner box is copied first and gets 3, then the outer one gets 4. The copied outer box must
  // point at 3; pointing at 2 would make the copy share its inner box with the source.
  EXPECT_EQ(shape_in(src.parts.at(4).blocks).story, 3u);
  EXPECT_EQ(texts(src.parts.at(3).blocks), std::vector<std::string>{"leaf"});
  EXPECT_EQ(src.parts.at(1), before.parts.at(1));
  EXPECT_NE(para_of(src, {0}).stamp, para_of(before, {0}).stamp);
}

TEST(DocEdit, PasteClearsTextBoxesItCannotResolveOrReach) {
  // A shape whose text box is in neither the fragment nor the document loses its story.
  Document d = doc_of(list_of({"ab"}));
  ASSERT_TRUE(d.insert_fragment(at({0}, 1), fragment_of({para_objs("|", {shape_with(42)})})));
  EXPECT_FALSE(para_of(d, {0}).objects.at(0).get_if<InlineObject::Shape>()->story);
  EXPECT_TRUE(d.parts.empty());

  // Nine nested text boxes: the outer eight are copied, the innermost reference is cleared.
  const Document src = text_box_chain(9);
  Fragment f = fragment_of({para_objs("|", {shape_with(1)})});
  // Parts are filled in by hand, because the test is about the depth limit of the paste and not
  // that of copy_range.
  f.parts = src.parts;
  Document target = doc_of(list_of({"ab"}));
  ASSERT_TRUE(target.insert_fragment(at({0}, 1), f));
  EXPECT_EQ(target.parts.size(), 8u);
  std::optional<std::uint32_t> id = para_of(target, {0}).objects.at(0)
                                        .get_if<InlineObject::Shape>()->story;
  std::size_t depth = 0;
  // Follows the copied chain until a shape has no story. A depth of 8 equal to the number of parts
  // shows that no copied box is left unreferenced.
  while (id) {
    ++depth;
    id = shape_in(target.parts.at(*id).blocks).story;
  }
  EXPECT_EQ(depth, 8u);
}

TEST(DocEdit, PastePassesOnWhenNoPartIdIsLeft) {
  Document d = doc_of(list_of({"ab"}));
  // The highest id being in use is enough to stop the paste, although this is the document's only
  // part. The fragment carries no parts, so the shape's text box is found in the document itself
  // and would need a new id for its copy.
  d.parts[Document::kMaxPartId] = Part{PartKind::TextBox, list_of({"box"})};
  Fragment f = fragment_of({para_objs("|", {shape_with(Document::kMaxPartId)})});
  EXPECT_EQ(d.insert_fragment(at({0}, 1), f).error().text(), "too many parts");
}

}  // namespace
}  // namespace doc

namespace doc {
namespace {

// A report to copy from: a paragraph in style "H23" (built on "H1", built on "Normal") with a
// footnote reference, a commented word with a reply, a picture, and a list item.
struct Report {
  // Starts from create() because the constructor reads the style "Normal", which has to exist
  // before it is changed.
  Document d = Document::create();
  std::string picture;

  Report() {
    Style h1;
    h1.id = h1.name = "H1";
    h1.basedOn = "Normal";
    h1.para.spaceBefore = 24;
    // Copied from h1, so it also has the 24 before. Only its id, name and parent are changed.
    Style h23 = h1;
    h23.id = h23.name = "H23";
    h23.basedOn = "H1";
    Style normal = *d.styles.get("Normal");
    normal.para.spaceAfter = 99;  // a Normal of the report's own
    d.styles.set_style(h1);
    d.styles.set_style(h23);
    d.styles.set_style(normal);
    const std::uint32_t list = d.numbering.add_list(ListKind::of(ListKind::Kind::Number));
    picture = d.add_media(std::vector<std::uint8_t>{1, 2, 3}, "png");

    d.parts[1] = Part{PartKind::Footnote, one(para_objs("|the report's note", {note_ref(1)}))};  // its own mark
    d.parts[2] = Part{PartKind::Comment, list_of({"check this"})};
    d.parts[3] = Part{PartKind::Comment, list_of({"done"})};
    d.comments[0] = Comment{"Ann", "A", "2024-01-01T00:00:00Z", std::nullopt, false, 2};
    // A reply names its parent comment by id, and the last field names the part that holds the
    // text. A paste therefore has to renumber both.
    d.comments[1] = Comment{"Bo", "B", "2024-01-02T00:00:00Z", 0u, false, 3};  // the reply

    InlineObject::Image image;
    image.media = picture;
    Paragraph heading = para_objs("Title|", {note_ref(1)});
    heading.props.style = "H23";
    // Each bar becomes a three-byte placeholder, giving this layout: "a " at 0, comment start at
    // 2, "word" at 5 to 9, comment end at 9, a space at 12, the picture at 13 to 16.
    Paragraph body = para_objs("a |word| |", {InlineObject::CommentStart{0}, InlineObject::CommentEnd{0}, image});
    Paragraph item = text_para("item");
    item.props.numbering = NumRef{list, 0};
    d.body = one(std::move(heading));
    d.body.push_back(share_block(std::move(body)));
    d.body.push_back(share_block(std::move(item)));
  }
};

// The last block must be a paragraph, not a table.
const Paragraph& last_para(const Document& d) { return para_of(d, {static_cast<std::uint32_t>(d.body.size() - 1)}); }

TEST(DocCopyBetweenDocuments, APasteBringsTheNotesCommentsStylesListsAndPictures) {
  const Report report;
  const Fragment f = report.d.copy_range(report.d.story_start(kBody), report.d.story_end(kBody));

  // The target has a note, a comment, a list and a Normal of its own, under the same ids.
  Document target = Document::create();
  // These ids match the report's on purpose: a pasted reference that kept its old number would
  // silently show the host's text.
  target.parts[1] = Part{PartKind::Footnote, list_of({"HOST NOTE"})};
  target.parts[2] = Part{PartKind::Comment, list_of({"host comment"})};
  target.comments[0] = Comment{"Host", "H", "", std::nullopt, false, 2};
  target.body = one(para_objs("|host", {InlineObject::CommentStart{0}}));
  // The empty last paragraph is where the paste goes. Having no properties, it takes the heading's
  // style, so "Title" ends up in block 1 and no empty paragraph is left over.
  target.body.push_back(pb(""));
  target.numbering.add_list(ListKind::of(ListKind::Kind::Bullet));
  const Style normal = *target.styles.get("Normal");
  ASSERT_TRUE(target.insert_fragment(target.story_end(kBody), f));
  ASSERT_EQ(texts(target.body), (std::vector<std::string>{U_FFFC + "host", "Title" + U_FFFC,
                                                          "a " + U_FFFC + "word" + U_FFFC + " " + U_FFFC, "item"}));

  // Its own note and comment stay; the pasted reference has a new note with the report's text.
  EXPECT_EQ(target.story_text(StoryRef::of_part(1)), "HOST NOTE");
  const auto& note = *para_of(target, {1}).objects.at(0).get_if<InlineObject::NoteRef>();
  EXPECT_NE(note.id, 1u);
  EXPECT_EQ(target.parts.at(note.id).kind, PartKind::Footnote);
  EXPECT_EQ(target.story_text(StoryRef::of_part(note.id)), "the report's note");
  // The note's text refers to its own id, so that reference must be changed to the new id as well.
  // Following it like an ordinary reference would copy the note again, which the count of two
  // footnotes rules out.
  EXPECT_EQ(para_of(target, {0}, StoryRef::of_part(note.id)).objects.at(0).get_if<InlineObject::NoteRef>()->id, note.id);
  EXPECT_EQ(std::ranges::count_if(target.parts, [](const auto& p) { return p.second.kind == PartKind::Footnote; }), 2);

  // The comment and its reply, under new ids, the reply still answering it.
  const Paragraph& body = para_of(target, {2});
  const std::uint32_t start = body.objects.at(0).get_if<InlineObject::CommentStart>()->id;
  EXPECT_EQ(body.objects.at(1).get_if<InlineObject::CommentEnd>()->id, start);
  // The host's one comment plus the pasted comment and its reply.
  ASSERT_EQ(target.comments.size(), 3u);
  EXPECT_EQ(target.comments.at(0).author, "Host");
  EXPECT_EQ(target.comments.at(start).author, "Ann");
  EXPECT_EQ(target.story_text(StoryRef::of_part(target.comments.at(start).part)), "check this");
  const auto reply = std::ranges::find_if(target.comments, [&](const auto& c) { return c.second.parent == start; });
  ASSERT_NE(reply, target.comments.end());
  EXPECT_EQ(target.story_text(StoryRef::of_part(reply->second.part)), "done");

  // The styles it lacked come with their parents; its own Normal wins, and the styles built
  // on the report's Normal keep the look it gave them.
  EXPECT_EQ(para_of(target, {1}).props.style, "H23");
  ASSERT_NE(target.styles.get("H23"), nullptr);
  ASSERT_NE(target.styles.get("H1"), nullptr);
  const EffectiveParaFormat pasted = target.styles.resolve_para(para_of(target, {1}).props);
  EXPECT_EQ(pasted.spaceBefore, 24);
  // 99 comes from the report's Normal, which is not brought over. The value reaches the pasted
  // paragraph through the copied styles, while the host's own paragraph must not resolve to it.
  EXPECT_EQ(pasted.spaceAfter, 99);
  EXPECT_EQ(*target.styles.get("Normal"), normal);
  EXPECT_NE(target.styles.resolve_para(para_of(target, {0}).props).spaceAfter, 99);

  // The list item is in a list of the report's kind, not in the target's bullets.
  const NumRef& item = *last_para(target).props.numbering;
  // The host's bullet list already has number 1, so keeping the old number would turn the item
  // into a bullet.
  EXPECT_NE(item.num, 1u);
  const Num* num = target.numbering.num(item.num);
  ASSERT_NE(num, nullptr);
  EXPECT_EQ(target.numbering.abstract_num(num->abstractId)->levels,
            report.d.numbering.abstract_num(report.d.numbering.nums.at(0).abstractId)->levels);

  // The picture's bytes are stored here.
  const auto& image = *body.objects.at(2).get_if<InlineObject::Image>();
  ASSERT_TRUE(target.media.contains(image.media));
  EXPECT_EQ(*target.media.at(image.media), (std::vector<std::uint8_t>{1, 2, 3}));
}

TEST(DocCopyBetweenDocuments, APasteInTheSameDocumentGivesEachReferenceItsOwnNote) {
  Report report;
  Document& d = report.d;
  // Covers the three paragraphs completely, up to the end of "item" at 4.
  const Fragment f = d.copy_range(at({0}, 0), at({2}, 4));
  const std::size_t lists = d.numbering.nums.size();
  const std::size_t styles = d.styles.styles.size();
  // Pasting at the end of "item" merges the copied heading into block 2, and the remaining two
  // paragraphs become blocks 3 and 4.
  ASSERT_TRUE(d.insert_fragment(d.story_end(kBody), f));

  const auto note_of = [&](Path path) { return para_of(d, std::move(path)).objects.at(0).get_if<InlineObject::NoteRef>()->id; };
  // The original reference keeps note 1 and only the copy gets a new note; sharing one would make
  // an edit to either note change both.
  EXPECT_EQ(note_of({0}), 1u);
  EXPECT_NE(note_of({2}), 1u);
  EXPECT_EQ(d.story_text(StoryRef::of_part(note_of({2}))), "the report's note");
  // The copied comment is a comment of its own with its reply; the list and styles are the same.
  EXPECT_EQ(d.comments.size(), 4u);
  EXPECT_EQ(d.numbering.nums.size(), lists);
  EXPECT_EQ(d.styles.styles.size(), styles);
  // Within one document the list already exists, so the copied item continues it instead of
  // starting another.
  EXPECT_EQ(para_of(d, {4}).props.numbering->num, d.numbering.nums.at(0).id);
}

TEST(DocCopyBetweenDocuments, ACutCommentRangeAndACopiedSectionBreakComeWhole) {
  Report report;
  Document& d = report.d;
  // From inside the commented word to the end: the copy closes the comment before its end.
  const Fragment tail = d.copy_range(at({1}, 6), at({1}, 12));
  ASSERT_EQ(tail.blocks.size(), 1u);
  const Paragraph& cut = *tail.blocks[0].para();
  ASSERT_FALSE(cut.objects.empty());
  EXPECT_TRUE(cut.objects.front().is<InlineObject::CommentStart>());
  EXPECT_TRUE(cut.objects.at(1).is<InlineObject::CommentEnd>());
  EXPECT_TRUE(tail.comments.contains(0));
  EXPECT_TRUE(tail.comments.contains(1));  // the reply comes with it

  // A section break with a header of its own, pasted between two paragraphs.
  d.parts[7] = Part{PartKind::Header, list_of({"chapter header"})};
  SectionProps section;
  section.headers.default_ = 7;
  // make_mut gives a block that may be changed in place, which is needed because blocks are
  // shared. The break goes on the middle paragraph, since the last pasted one would lose its
  // break.
  d.body.make_mut(1).para()->section = section;
  const Fragment with_break = d.copy_range(at({0}, 0), at({2}, 4));
  Document target = doc_of(list_of({"ab"}));
  ASSERT_TRUE(target.insert_fragment(at({0}, 1), with_break));
  const Paragraph& middle = para_of(target, {1});
  ASSERT_TRUE(middle.section);
  ASSERT_TRUE(middle.section->headers.default_);
  // The header is looked up through the id in the pasted section, because its part may have a
  // different number in the target.
  EXPECT_EQ(target.story_text(StoryRef::of_part(*middle.section->headers.default_)), "chapter header");
}

TEST(DocEdit, RemovingAWholeOrEmptyParagraphKeepsTheNextOnesFormatting) {
  struct Case {
    std::string_view name;
    std::string first;
    Pos from, to;
    std::vector<std::string> body;
    // True where the range starts at offset 0. Nothing of the first paragraph is left then, so the
    // joined one takes the second's style, alignment and numbering; with "Fi" left over, the first
    // paragraph's properties win.
    bool heading_kept;
  };
  const Case cases[] = {
      {"a whole paragraph with its mark", "First.", at({0}, 0), at({1}, 0), {"Second.", "Third."}, true},
      {"an empty paragraph", "", at({0}, 0), at({1}, 0), {"Second.", "Third."}, true},
      {"from the start into the next", "First.", at({0}, 0), at({1}, 3), {"ond.", "Third."}, true},
      {"from inside the first", "First.", at({0}, 2), at({1}, 0), {"FiSecond.", "Third."}, false},
  };
  for (const Case& c : cases) {
    Paragraph second = text_para("Second.");
    second.props.style = "Heading1";
    second.props.align = Align::Center;
    second.props.numbering = NumRef{3, 1};
    Paragraph first = text_para(c.first);
    first.section = SectionProps{};
    Blocks body = one(std::move(first));
    body.push_back(share_block(std::move(second)));
    body.push_back(pb("Third."));
    Document d = doc_of(std::move(body));
    ASSERT_TRUE(d.delete_range(c.from, c.to)) << c.name;
    EXPECT_EQ(texts(d.body), c.body) << c.name;
    const Paragraph& joined = para_of(d, {0});
    // Comparing with the flag tests both directions: the heading's properties must be present in
    // three cases and absent in the last.
    EXPECT_EQ(joined.props.style == "Heading1", c.heading_kept) << c.name;
    EXPECT_EQ(joined.props.align == Align::Center, c.heading_kept) << c.name;
    EXPECT_EQ((joined.props.numbering == NumRef{3, 1}), c.heading_kept) << c.name;
    // Here the break is on the first paragraph, in the earlier join test on the last; it survives
    // the join in both places.
    EXPECT_TRUE(joined.section) << c.name;  // the first one's section break stays
  }
}

}  // namespace
}  // namespace doc
