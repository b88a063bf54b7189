/*
 * Runs the walks that read or change a whole document: paragraph visits, plain text, word counts,
 * field pairs, bookmarks, sections and style references. Positions are a path and an offset, where
 * {1, 0, 2, 0} means body block 1, row 0, cell 2, block 0 of that cell. Tests of changing walks
 * keep a copy of the document and check that it still reads as before, because the two share
 * blocks until one is written. Counts and section lists that are carried across edits are compared
 * with freshly computed ones after each edit.
 */
#include "doc/walk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "doc/document.h"
#include "document_test_util.h"

namespace doc {
namespace {

using namespace doc::test;

InlineObject field_start(std::string instr) {
  InlineObject::FieldStart f;
  f.instr = std::move(instr);
  return InlineObject(f);
}
InlineObject field_end() { return InlineObject(InlineObject::FieldEnd{}); }
InlineObject bookmark(std::string name) { return InlineObject(InlineObject::BookmarkStart{name}); }

TEST(DocWalks, SixteenLevelsOfNestedTablesAndNoDeeper) {
  Blocks body;
  body.push_back(share_block(nested_tables(16, "seen words")));
  // One level past the limit: the text must be missing from visits, counts and plain text alike,
  // so that the walks agree on what the document contains.
  body.push_back(share_block(nested_tables(17, "hidden")));
  Document d = doc_of(std::move(body));

  std::vector<std::string> visited;
  for (const BlockPtr& b : d.body) {
    visit_paragraphs(*b, 0, [&](const Paragraph& p) { visited.push_back(p.text); });
  }
  EXPECT_EQ(visited, std::vector<std::string>{"seen words"});
  EXPECT_EQ(d.word_count(), 2u);
  // The newline separates the two tables. The second is still a block of the story, but its text
  // comes out empty.
  EXPECT_EQ(d.story_text(StoryRef::body()), "seen words\n");

  const Document snapshot = d;
  std::vector<std::string> changed;
  for (BlockPtr& b : d.body) {
    // The snapshot shares these blocks, so the walk has to copy each level on its way down before
    // handing out a paragraph to change. The unchanged snapshot text below shows that it did.
    visit_paragraphs_mut(make_mut(b), 0, [&](Paragraph& p) {
      p.text += "!";
      changed.push_back(p.text);
    });
  }
  EXPECT_EQ(changed, std::vector<std::string>{"seen words!"});
  EXPECT_EQ(snapshot.story_text(StoryRef::body()), "seen words\n");
}

TEST(DocWalks, FieldSpansPairWithinOneBlockList) {
  // Two nested fields in one paragraph, then a field that starts in a cell and ends in the
  // next cell, and one that starts in the last cell and ends in the body after the table.
  Blocks body;
  // Each bar in the text is replaced by the next object of the list. An object takes three bytes
  // in the text, so the four sit at byte offsets 0, 4, 8 and 11.
  body.push_back(share_block(para_objs("|a|b||", {field_start("OUTER"), field_start("INNER"),
                                                   field_end(), field_end()})));
  body.push_back(share_block(table_of(
      {{one(para_objs("x|", {field_start("A")})), one(para_objs("|", {field_end()})),
        one(para_objs("|", {field_start("B")}))}})));
  body.push_back(share_block(para_objs("y|", {field_end()})));
  const Document d = doc_of(std::move(body));

  const FieldScan scan = d.field_spans(StoryRef::body(), d.body);
  // Spans come in order of their start, so the outer field is first although the inner one closes
  // before it. The level counts the fields open around a span.
  ASSERT_EQ(scan.spans.size(), 2u);
  EXPECT_EQ(scan.spans[0].instr, "OUTER");
  EXPECT_EQ(scan.spans[0].level, 0u);
  EXPECT_EQ(scan.spans[0].start, at({0}, 0));
  EXPECT_EQ(scan.spans[0].end, at({0}, 11));
  EXPECT_EQ(scan.spans[1].instr, "INNER");
  EXPECT_EQ(scan.spans[1].level, 1u);
  EXPECT_EQ(scan.spans[1].start, at({0}, 4));
  EXPECT_EQ(scan.spans[1].end, at({0}, 8));
  // Starts and ends pair up within one block list, and each cell has its own. The start of A and
  // the end in the next cell are therefore both orphans, as are B and the end in the body.
  EXPECT_EQ(scan.orphans, (std::vector<OrphanMark>{
                              {{1, 0, 0, 0}, 1}, {{1, 0, 1, 0}, 0}, {{1, 0, 2, 0}, 0}, {{2}, 1}}));
  EXPECT_TRUE(d.has_orphan_field_marks());
  EXPECT_EQ(d.complete_fields(StoryRef::body()).size(), 2u);
  // A part that does not exist has no fields; the lookup does not fail.
  EXPECT_TRUE(d.complete_fields(StoryRef::of_part(3)).empty());
}

TEST(DocWalks, RemoveOrphanFieldMarks) {
  Document d = doc_of(one(para_objs("a|b|c", {field_end(), field_end()})));
  d.parts[2] = Part{PartKind::Footnote, one(para_objs("|x|y|", {field_start("F"), field_end(),
                                                                field_start("G")}))};
  ASSERT_TRUE(d.has_orphan_field_marks());
  // Both ends in the body lack a start, and in the footnote G lacks an end, which makes three. The
  // pair belonging to F stays.
  EXPECT_EQ(d.remove_orphan_field_marks(), 3u);
  EXPECT_EQ(para_of(d, {0}).text, "abc");
  EXPECT_TRUE(para_of(d, {0}).objects.empty());
  const Paragraph& note = para_of(d, {0}, StoryRef::of_part(2));
  // Removing a mark takes its placeholder character out of the text together with the object, so
  // text and object list still match: two placeholders, two objects.
  EXPECT_EQ(note.text, U_FFFC + "x" + U_FFFC + "y");
  EXPECT_EQ(note.objects.size(), 2u);
  EXPECT_FALSE(d.has_orphan_field_marks());
}

TEST(DocWalks, BookmarksOfTheBodyOnly) {
  Blocks body;
  body.push_back(share_block(para_objs("ab|", {bookmark("first")})));
  body.push_back(share_block(table_of({{one(para_objs("|", {bookmark("cell")}))}})));
  Document d = doc_of(std::move(body));
  d.parts[1] = Part{PartKind::Header, one(para_objs("|", {bookmark("header")}))};
  const auto marks = d.bookmarks();
  // The body's bookmarks come in document order and include those in table cells, while the
  // header's is left out.
  ASSERT_EQ(marks.size(), 2u);
  EXPECT_EQ(marks[0], std::make_pair(std::string("first"), at({0}, 2)));
  EXPECT_EQ(marks[1], std::make_pair(std::string("cell"), at({1, 0, 0, 0}, 0)));
}

TEST(DocWalks, PlainTextOfTables) {
  Blocks two_cells = list_of({"x", "y"});
  Blocks body;
  body.push_back(share_block(row_table({"a", "b"})));
  body.push_back(share_block(table_of({{two_cells, list_of({""})}})));
  Table empty_row = row_table({"z"});
  empty_row.rows.push_back(Row{});
  body.push_back(share_block(std::move(empty_row)));
  body.push_back(pb("end"));
  const Document d = doc_of(std::move(body));
  // Cells are separated by a tab, rows and blocks by a newline, and the paragraphs within a cell
  // by a space. The empty second cell still gets its tab, and the row without cells gives the
  // blank line before "end".
  EXPECT_EQ(d.story_text(StoryRef::body()), "a\tb\nx y\t\nz\n\nend");
  EXPECT_EQ(d.story_text(StoryRef::of_part(5)), "");
}

TEST(DocWalks, TotalWordCountFollowsReferences) {
  Document d = doc_of(one(para_objs("one two|", {note_ref(1)})));
  d.parts[1] = Part{PartKind::Footnote, list_of({"three four five"})};
  d.parts[2] = Part{PartKind::Footnote, list_of({"unreferenced"})};
  d.parts[3] = Part{PartKind::Header, list_of({"header text"})};
  EXPECT_EQ(d.word_count(), 2u);
  // The two body words plus the three of footnote 1, which the body refers to. The unreferenced
  // footnote and the header add nothing.
  EXPECT_EQ(d.total_word_count(), 5u);
}

// Counts kept by block across edits (blocks replaced, inserted, removed, a table cell and a
// tracked formatting change) agree with counts made afresh after every edit.
TEST(DocWalks, TalliesFollowEditsOfTheBody) {
  Document d = doc_of(one(para_objs("one two|", {note_ref(1)})));
  d.parts[1] = Part{PartKind::Footnote, list_of({"three four five"})};
  d.body.push_back(share_block(row_table({"a b", "c"})));
  d.body.push_back(pb("six seven"));
  BlockTally words;
  BlockTally revisions;
  // The two tallies live outside this helper and are reused by each call, so what they kept from
  // before an edit is tested against the document after it.
  const auto check = [&](const std::string& what) {
    EXPECT_EQ(words.sum(d.body, block_word_count), d.word_count()) << what;
    EXPECT_EQ(d.has_revisions(revisions), d.has_revisions()) << what;
  };
  check("first count");
  d.body[2] = pb("six seven eight nine");
  check("a paragraph replaced");
  d.body.insert(d.body.begin() + 1, pb("inserted words here"));
  check("a paragraph inserted");
  // Works on a copy of the table and puts it back as a new block, so the body holds a different
  // pointer after the edit, as it does when a paragraph is replaced.
  Table cell_changed = *d.body[2]->table();
  cell_changed.rows[0].cells[1].blocks = list_of({"c d e"});
  d.body[2] = share_block(std::move(cell_changed));
  check("a cell changed");
  Paragraph formatted = text_para("formatted");
  formatted.props.fmtChange = PropChange<ParaProps>{1, ParaProps{}};
  d.body[3] = share_block(std::move(formatted));
  check("a formatting change recorded");
  // The check above only shows that the kept and fresh answers agree. This one shows that the
  // recorded change was really found, and the matching one after the removal that it was
  // forgotten.
  EXPECT_TRUE(d.has_revisions(revisions));
  d.body.erase(d.body.begin() + 3);
  check("the changed paragraph removed");
  EXPECT_FALSE(d.has_revisions(revisions));
  d.body.clear();
  check("an empty body");
}

TEST(DocWalks, Sections) {
  Paragraph broken = text_para("end of one");
  SectionProps first;
  first.pageW = 500;
  broken.section = first;
  Blocks body = list_of({"a"});
  body.push_back(share_block(std::move(broken)));
  body.push_back(pb("b"));
  Document d = doc_of(std::move(body));

  const auto sections = d.sections();
  ASSERT_EQ(sections.size(), 2u);
  // An entry's block is the last one of its section: the paragraph carrying the break, or for the
  // final section the last block of the body.
  EXPECT_EQ(sections[0].block, 1u);
  EXPECT_EQ(sections[0].props.pageW, 500);
  EXPECT_EQ(sections[1].block, 2u);
  EXPECT_EQ(sections[1].props, d.lastSection);

  const Document snapshot = d;
  // No break follows block 2, so the caller gets the document's own last section and not a copy of
  // it.
  EXPECT_EQ(&d.section_props_mut(2), &d.lastSection);
  d.section_props_mut(0).pageW = 400;  // block 0 belongs to the section ending at block 1
  EXPECT_EQ(d.section_props_mut(1).pageW, 400);
  EXPECT_EQ(snapshot.sections()[0].props.pageW, 500);
  // An empty body still has one section, and its block is 0 although there is no such block.
  EXPECT_EQ(doc_of({}).sections().front().block, 0u);
}

// Sections kept by block across edits (breaks added before, in and after the others, a break
// removed, blocks inserted and removed around breaks, the last section changed) agree with the
// sections found afresh, both kept by an index and found from the list of the edit before.
TEST(DocWalks, SectionsFollowEditsOfTheBody) {
  const auto broken = [](std::string_view text, float width) {
    Paragraph p = text_para(text);
    SectionProps props;
    props.pageW = width;
    p.section = props;
    return share_block(std::move(p));
  };
  Document d = doc_of(list_of({"a", "b", "c", "d"}));
  d.body[1] = broken("b", 500);
  SectionIndex index;
  // Holding pointers to the earlier blocks keeps them alive, so a block replaced since then can be
  // told from its successor by address.
  std::vector<BlockPtr> before(d.body.begin(), d.body.end());
  std::vector<SectionEntry> before_sections = d.sections();
  const auto check = [&](const std::string& what) {
    EXPECT_EQ(index.sections(d.body, d.lastSection), d.sections()) << what;
    // Works from the state of one edit ago, whereas the index carries its own state through all
    // the edits. The saved lists may be renewed only after both comparisons.
    EXPECT_EQ(sections_since(d.body, d.lastSection, before, before_sections), d.sections()) << what;
    before.assign(d.body.begin(), d.body.end());
    before_sections = d.sections();
  };
  check("first look");
  d.body[3] = broken("d", 300);
  check("a break after the other");
  // The breaks at blocks 1 and 3 move to 2 and 4 although their paragraphs are untouched, so a
  // kept position cannot be reused without shifting it.
  d.body.insert(d.body.begin(), broken("first", 200));
  check("a break at the start moves the others");
  d.body.insert(d.body.begin() + 3, pb("inserted"));
  d.body.insert(d.body.begin() + 3, pb("and another"));
  check("paragraphs inserted between breaks");
  d.body[2] = pb("b");
  check("a break removed");
  // Removes three blocks without a break, which moves the break of "d" from block 6 to block 3.
  d.body.erase(d.body.begin() + 1, d.body.begin() + 4);
  check("blocks removed before a break");
  // No block changes here, so comparing blocks alone would miss it; the last section's properties
  // have to be taken anew.
  d.lastSection.pageW = 700;
  check("the last section changed");
  d.body[0] = broken("first", 250);
  check("a break's properties changed in place");
  d.body.clear();
  check("an empty body");
}

TEST(DocWalks, StyleReferences) {
  Paragraph styled = text_para("x");
  styled.runs[0].props.style = "Strong";
  styled.props.style = "Heading1";
  Table t = table_of({{one(std::move(styled)), list_of({"plain"})}});
  t.props.style = "Gone";
  Blocks body;
  body.push_back(share_block(std::move(t)));
  Paragraph mark_only = text_para("");
  mark_only.mark.style = "Strong";
  body.push_back(share_block(std::move(mark_only)));
  Document d = doc_of(std::move(body));
  d.parts[1] = Part{PartKind::Header, one(nested_tables(2, "h"))};
  // Reaches through two nested tables to the innermost paragraph, giving the third use of
  // "Strong", after the run in the cell and the paragraph mark in the body.
  d.parts[1].blocks[0]->table()->rows[0].cells[0].blocks[0]->table()->rows[0].cells[0]
      .blocks[0]->para()->props.style = "Strong";

  // The table's own style is not counted as a use, only styles of the text inside it. At the depth
  // limit the table is not entered, so "Strong" is not found there either.
  EXPECT_FALSE(uses_style(*d.body[0], "Gone", 0));
  EXPECT_TRUE(uses_style(*d.body[0], "Strong", 0));
  EXPECT_FALSE(uses_style(*d.body[0], "Strong", kMaxTableDepth));

  const Document snapshot = d;
  EXPECT_EQ(d.replace_style_refs("Strong", std::string("Emphasis")), 3u);
  // Taken after the replacement, which had to copy the table because the snapshot shared it. The
  // next replacement finds the copy unshared and edits it in place, so this reference stays valid.
  const Table& mine = *d.body[0]->table();
  EXPECT_EQ(mine.rows[0].cells[0].blocks[0]->para()->runs[0].props.style, "Emphasis");
  EXPECT_EQ(mine.rows[0].cells[0].blocks[0]->para()->props.style, "Heading1");
  EXPECT_EQ(para_of(d, {1}).mark.style, "Emphasis");
  // The unchanged cell stays shared with the snapshot; the changed one was copied.
  const Table& theirs = *snapshot.body[0]->table();
  EXPECT_EQ(mine.rows[0].cells[1].blocks[0].get(), theirs.rows[0].cells[1].blocks[0].get());
  EXPECT_EQ(theirs.rows[0].cells[0].blocks[0]->para()->runs[0].props.style, "Strong");

  // Passing no new name clears the style instead of renaming it. A repeated call finds no
  // reference left and returns 0.
  EXPECT_EQ(d.replace_style_refs("Heading1", std::nullopt), 1u);
  EXPECT_FALSE(mine.rows[0].cells[0].blocks[0]->para()->props.style.has_value());
  EXPECT_EQ(d.replace_style_refs("Heading1", std::nullopt), 0u);
}

}  // namespace
}  // namespace doc
