// Footnotes on their page, the note area with its separator and carried-over notes, note
// break positions, vertical alignment and the endnotes after the body.
#include <gtest/gtest.h>

#include <algorithm>

#include "doc_fixture.h"
#include "layout/flow/block_flow.h"
#include "layout/flow/headers_footers.h"
#include "layout/flow/page_start.h"
#include "layout/flow/split.h"

namespace {

using namespace doc_test;
using layout::PageItem;

// Builds small documents in memory, lays them out and compares the placed items with positions
// worked out by hand from the line height. References join a body paragraph to a note part by its
// id, and the same id later picks the note's fragments out of the page. The expected numbers rest
// on one geometry: the text area runs from y 72 to 720 and is 468 wide, and a note area starts
// with a 12-high separator band. Some NoteArea tests skip the full layout and drive the page
// builder by hand, where notes are queued first and then placed.
doc::Paragraph with_note(const std::string& s, std::uint32_t note, doc::NoteKind kind = doc::NoteKind::Footnote) {
  auto p = text(s);
  doc::obj::NoteRef ref;
  ref.kind = kind;
  ref.id = note;
  EXPECT_TRUE(p.insert_object(p.text.size(), doc::InlineObject(ref), layout_test::font()).has_value());
  return p;
}

// The note story's fragments on a page, and the note separators (rules at the text's left).
std::vector<const PageItem::LineFragment*> note_fragments(const layout::PageLayout& page, std::uint32_t note) {
  // The pointers lead into the page's own items, so the layout has to outlive the returned list.
  // An empty list means that the note has no line on this page.
  std::vector<const PageItem::LineFragment*> out;
  for (const auto* f : items_of<PageItem::LineFragment>(page.body)) {
    if (f->story == doc::StoryRef::of_part(note)) out.push_back(f);
  }
  return out;
}

// The note area is as high as its one line plus the separator band, so it starts at f = 720 - (lh
// + 12). The rule runs in the middle of the band at f + 6, and the note's line starts below it at
// f + 12. A first separator is 144 wide, not the full text width.
TEST(Footnotes, SitAtTheBottomOfTheTextAreaUnderASeparator) {
  const float lh = line_height();
  auto d = document();
  const auto note = add_part(d, doc::PartKind::Footnote, {text("the note")});
  add(d, with_note("body", note));
  const auto l = lay_out(d);
  ASSERT_EQ(l.pages.size(), 1u);
  const auto notes = note_fragments(l.pages[0], note);
  ASSERT_EQ(notes.size(), 1u);
  const float f = 720 - (lh + 12);
  EXPECT_NEAR(notes[0]->y, f + 12, 1e-3);
  EXPECT_FLOAT_EQ(notes[0]->x, 72);
  const auto rules = items_of<PageItem::Rule>(l.pages[0].body);
  ASSERT_EQ(rules.size(), 1u);
  EXPECT_NEAR(rules[0]->y0, f + 6, 1e-3);
  EXPECT_FLOAT_EQ(rules[0]->x0, 72);
  EXPECT_FLOAT_EQ(rules[0]->x1, 72 + 144);
}

// The footnote part exists but no paragraph refers to it. Only a reference brings a note to a
// page, so no space is kept and no rule is drawn.
TEST(Footnotes, APageWithoutNotesHasNoSeparator) {
  auto d = document();
  add_part(d, doc::PartKind::Footnote, {text("unreferenced")});
  add(d, text("body"));
  EXPECT_TRUE(items_of<PageItem::Rule>(lay_out(d).pages[0].body).empty());
}

TEST(Footnotes, ALineMovesWithItsNoteWhenBothDoNotFit) {
  const float lh = line_height();
  const int per_page = lines_in(648, lh);
  auto d = document();
  const auto note = add_part(d, doc::PartKind::Footnote, {text("note")});
  // The filler leaves about one line height free. The reference line alone would fit there, but
  // together with its note it needs 2 * lh + 12.
  add(d, lines(per_page - 1));  // room for one line but not for its note as well
  add(d, with_note("ref", note));
  const auto l = lay_out(d);
  ASSERT_EQ(l.pages.size(), 2u);
  // Block 1 is the paragraph with the reference. Its first fragment is on page index 1, so the
  // line and its note moved together and the first page keeps no trace of the note.
  EXPECT_EQ(fragments(l, 1)[0].first, 1u);
  EXPECT_TRUE(note_fragments(l.pages[0], note).empty());
  EXPECT_EQ(note_fragments(l.pages[1], note).size(), 1u);
}

// The lowest bottom of the table cell frames on a page.
float cells_bottom(const layout::PageLayout& page) {
  // A page without cell frames gives 0.
  float bottom = 0;
  for (const auto* c : items_of<PageItem::TableCellFrame>(page.body)) bottom = std::max(bottom, c->rect.y + c->rect.h);
  return bottom;
}

// Notes inside table cells have to be found through the rows, since the table is a single body
// block. Both rows fit on one page, so their notes stack upwards from 720: the second note takes
// the last line and the first note the line above it.
TEST(Footnotes, TableRowsBringTheNotesOfTheirCellsToTheirPage) {
  const float lh = line_height();
  auto d = document();
  const auto first = add_part(d, doc::PartKind::Footnote, {text("first note")});
  const auto second = add_part(d, doc::PartKind::Footnote, {text("second note")});
  auto t = table(2, {200, 200});
  set_text(t.rows[0].cells[1], with_note("cell", first));
  set_text(t.rows[1].cells[0], with_note("cell", second));
  add(d, t);
  const auto l = lay_out(d);
  ASSERT_EQ(l.pages.size(), 1u);
  const auto a = note_fragments(l.pages[0], first);
  const auto b = note_fragments(l.pages[0], second);
  ASSERT_EQ(a.size(), 1u);
  ASSERT_EQ(b.size(), 1u);
  // In row order at the bottom of the text area, under the separator.
  EXPECT_NEAR(b[0]->y, 720 - lh, 1e-3);
  EXPECT_NEAR(a[0]->y, 720 - 2 * lh, 1e-3);
  // The first note stays more than the 12-high separator band below the table, so the band does
  // not overlap the cells.
  EXPECT_GT(a[0]->y, cells_bottom(l.pages[0]) + 12);
}

// Rows follow the same rule as lines: a row is only placed where the notes of the placed part fit
// as well. The first case moves a whole row on, the second cuts a row and gives the two parts
// their own notes.
TEST(Footnotes, ARowThatFitsOnlyWithoutItsNoteMovesOnAndASplitRowShareItsNotesByPage) {
  const float lh = line_height();
  const int per_page = lines_in(648, lh);
  {
    // One line of room: the row fits, its note does not.
    auto d = document();
    const auto note = add_part(d, doc::PartKind::Footnote, {text("note")});
    add(d, lines(per_page - 1));
    auto t = table(1, {200});
    set_text(t.rows[0].cells[0], with_note("ref", note));
    // The row may not be cut, so the only way to keep the reference and its note together is to
    // move the whole row to the next page.
    t.rows[0].props.cantSplit = true;
    add(d, t);
    const auto l = lay_out(d);
    ASSERT_EQ(l.pages.size(), 2u);
    EXPECT_TRUE(note_fragments(l.pages[0], note).empty());
    ASSERT_EQ(note_fragments(l.pages[1], note).size(), 1u);
    EXPECT_GT(note_fragments(l.pages[1], note)[0]->y, cells_bottom(l.pages[1]));
  }
  {
    // A row of two pages' lines with a note near its top and one at its end.
    auto d = document();
    const auto top = add_part(d, doc::PartKind::Footnote, {text("top note")});
    const auto end = add_part(d, doc::PartKind::Footnote, {text("end note")});
    auto t = table(1, {200});
    doc::Cell& cell = t.rows[0].cells[0];
    // The paragraphs are added by hand after clearing the cell, so the cell holds exactly per_page
    // + 2 lines. That is more than one page takes even before the top note's space is taken off.
    cell.blocks.clear();
    cell.blocks.push_back(doc::share_block(with_note("start", top)));
    cell.blocks.push_back(doc::share_block(lines(per_page)));
    cell.blocks.push_back(doc::share_block(with_note("end", end)));
    add(d, t);
    const auto l = lay_out(d);
    ASSERT_EQ(l.pages.size(), 2u);
    ASSERT_EQ(note_fragments(l.pages[0], top).size(), 1u);
    // A note belongs to the page that shows its reference, not to the page where the row starts.
    // The end note must therefore be missing here and the top note missing from the second page.
    EXPECT_TRUE(note_fragments(l.pages[0], end).empty());
    EXPECT_TRUE(note_fragments(l.pages[1], top).empty());
    ASSERT_EQ(note_fragments(l.pages[1], end).size(), 1u);
    // The part on the first page stops above its note area.
    EXPECT_LE(cells_bottom(l.pages[0]), note_fragments(l.pages[0], top)[0]->y - 12 + 0.01f);
  }
}

// A note taller than a page can't move along with its line to a page where it fits. The reference
// therefore stays on the first page, the note is cut between its lines, and the rest goes to the
// following pages.
TEST(Footnotes, ALongNoteIsCutAndContinuesUnderAFullWidthSeparator) {
  auto d = document();
  const auto note = add_part(d, doc::PartKind::Footnote, {lines(80)});
  add(d, with_note("ref", note));
  add(d, text("after"));
  const auto l = lay_out(d);
  ASSERT_GE(l.pages.size(), 2u);
  std::size_t lines_shown = 0;
  for (std::size_t p = 0; p < l.pages.size(); ++p) {
    for (const auto* f : note_fragments(l.pages[p], note)) {
      lines_shown += f->end_line - f->first_line;
      EXPECT_LE(fragment_bottom(*f), 720.01f) << p;
    }
  }
  // The sum over the pages shows that no line is lost or repeated at a cut.
  EXPECT_EQ(lines_shown, 80u);
  EXPECT_EQ(fragments(l, 0)[0].first, 0u);
  EXPECT_EQ(fragments(l, 1)[0].first, 1u);  // the note took the rest of page 1
  const auto first_rule = items_of<PageItem::Rule>(l.pages[0].body);
  const auto next_rule = items_of<PageItem::Rule>(l.pages[1].body);
  ASSERT_EQ(first_rule.size(), 1u);
  ASSERT_EQ(next_rule.size(), 1u);
  EXPECT_FLOAT_EQ(first_rule[0]->x1 - first_rule[0]->x0, 144);
  // A continued note is told apart by its rule, which spans the full text width of 468 where a
  // note that starts on its page gets 144.
  EXPECT_FLOAT_EQ(next_rule[0]->x1 - next_rule[0]->x0, 468);
}

TEST(Footnotes, NotesAreNumberedInDocumentOrderByKind) {
  auto d = document();
  const auto f1 = add_part(d, doc::PartKind::Footnote, {text("a")});
  const auto e1 = add_part(d, doc::PartKind::Endnote, {text("b")});
  const auto f2 = add_part(d, doc::PartKind::Footnote, {text("c")});
  // A deleted reference counts only while deletions show.
  auto deleted = with_note("x", f2);
  // The reference was inserted at the end of the text, so its run is the last one. The value 0 is
  // the index of the revision added on the next line.
  deleted.runs.back().props.del = 0;
  d.revisions.push_back(doc::Revision{doc::RevisionKind::Delete, "a", ""});
  add(d, with_note("one", f1));
  // The kind has to be passed here because the helper makes footnote references by default.
  add(d, with_note("two", e1, doc::NoteKind::Endnote));
  add(d, deleted);
  layout::NoteNumbers numbers;
  // The visitor writes into the map, keyed by note id, and relies on being called for the objects
  // in document order. Footnotes and endnotes are counted apart: the endnote is the second
  // reference in the body but still gets number 1.
  layout::NoteNumberVisitor visit(d, true, numbers);
  for (const auto& b : d.body) {
    for (std::size_t k = 0; k < b->para()->objects.size(); ++k) visit(*b->para(), k);
  }
  EXPECT_EQ(numbers.at(f1), 1u);
  EXPECT_EQ(numbers.at(e1), 1u);
  // The deleted reference has no entry at all, so looking it up with at() would throw.
  EXPECT_FALSE(numbers.contains(f2));
}

TEST(NoteArea, BreakPositionsAreBetweenTheNotesOwnLines) {
  auto d = document();
  const auto note = add_part(d, doc::PartKind::Footnote, {lines(3)});
  auto l = layout::LayoutCache{};
  layout::LayoutContext ctx(d, l, {});
  const auto flow = layout::layout_blocks(ctx, doc::StoryRef::of_part(note), d.parts.at(note).blocks, {}, 468, nullptr,
                                          0, layout::FloatFrame{});
  const float lh = line_height();
  const auto cuts = layout::break_positions(flow.items, note);
  ASSERT_EQ(cuts.size(), 2u);  // not after the last line
  // Positions are measured from the top of the note's own content, so three lines can be cut at lh
  // and 2 * lh.
  EXPECT_NEAR(cuts[0], lh, 1e-3);
  EXPECT_NEAR(cuts[1], 2 * lh, 1e-3);
  // A picture across the first cut blocks it.
  auto blocked = flow.items;
  // The picture covers lh - 2 to lh + 2 and so lies across the cut at lh. The cut at 2 * lh is
  // clear of it and remains.
  blocked.emplace_back(PageItem::Picture{"m", {}, {}, {}, layout::ItemRect{0, lh - 2, 10, 4}, {}, 0});
  EXPECT_EQ(layout::break_positions(blocked, note).size(), 1u);
  // Lines of another story are no cut positions.
  EXPECT_TRUE(layout::break_positions(flow.items, note + 1).empty());
}

TEST(NoteArea, CentredPageMovesItsBodyByHalfTheFreeSpaceAboveTheNotes) {
  doc::SectionProps s;
  s.valign = doc::VAlign::Center;
  layout::PageBuilder pb;
  pb.section = &s;
  pb.new_page(0, 72);
  pb.page().body.emplace_back(PageItem::Fill{layout::ItemRect{72, 100, 10, 10}, doc::Rgb{}});
  pb.y = 620;  // 100 above the bottom margin
  // The note has no items. Only its height of 30 matters for the free space.
  pb.notes.push_back(layout::PageNote{{}, 7, 30, false});
  pb.align_vertically();
  // The notes take 30 plus the 12-high separator band, which leaves 100 - 42 = 58 free. Half of
  // that is 29, so the fill moves from 100 to 129.
  EXPECT_FLOAT_EQ(std::get<PageItem::Fill>(pb.page().body[0].value).rect.y, 129);
}

// The notes here hold a fill instead of text lines, so they offer no break position. The first one
// is placed even though it is too tall, because otherwise it would wait on every page and never be
// shown.
TEST(NoteArea, AFirstNoteThatCannotBeCutRunsPastTheBottomAndLaterOnesWait) {
  doc::SectionProps s;
  layout::PageBuilder pb;
  pb.section = &s;
  pb.new_page(0, 72);
  pb.content_bottom = 600;  // as the notes' reservation left it
  const auto note = [](std::uint32_t id, float h) {
    return layout::PageNote{{PageItem::Fill{layout::ItemRect{0, 0, 10, h}, doc::Rgb{}}}, id, h, false};
  };
  // Anchored to the bottom, the two notes and the band would start at 720 - 12 - 710 = -2, far
  // above the reserved 600.
  pb.notes = {note(1, 700), note(2, 10)};
  pb.place_notes();
  ASSERT_EQ(pb.pending_notes.size(), 1u);
  EXPECT_EQ(pb.pending_notes[0].id, 2u);
  const auto fills = items_of<PageItem::Fill>(pb.page().body);
  ASSERT_EQ(fills.size(), 1u);
  EXPECT_FLOAT_EQ(fills[0]->rect.y, 600 + 12);  // no room at the bottom: the area starts at the reservation
  // The waiting note opens the next page's note area.
  pb.new_page(0, 72);
  EXPECT_EQ(pb.notes.size(), 1u);
  EXPECT_FLOAT_EQ(pb.content_bottom, 720 - 10 - 12);
}

TEST(Endnotes, FollowTheLastLineInNumberOrderUnderAShortRule) {
  const float lh = line_height();
  auto d = document();
  std::vector<std::uint32_t> ids;
  // The parts are created in another order than they are referred to, so sorting by part id would
  // give a wrong result.
  for (const char* t : {"third", "first", "second"}) ids.push_back(add_part(d, doc::PartKind::Endnote, {text(t)}));
  add(d, with_note("a", ids[1], doc::NoteKind::Endnote));
  add(d, with_note("b", ids[2], doc::NoteKind::Endnote));
  add(d, with_note("c", ids[0], doc::NoteKind::Endnote));
  const auto l = lay_out(d);
  const auto& body = l.pages[0].body;
  const float last = fragment_bottom(*fragments(l, 2)[0].second);
  const auto rules = items_of<PageItem::Rule>(body);
  ASSERT_EQ(rules.size(), 1u);
  // Endnotes follow the text directly and are not pushed to the page bottom. The rule is 12 below
  // the last body line, and the first note starts 8 below the rule.
  EXPECT_NEAR(rules[0]->y0, last + 12, 1e-3);
  EXPECT_FLOAT_EQ(rules[0]->x1 - rules[0]->x0, 144);
  const std::uint32_t order[] = {ids[1], ids[2], ids[0]};
  for (int k = 0; k < 3; ++k) {
    const auto f = note_fragments(l.pages[0], order[k]);
    ASSERT_EQ(f.size(), 1u);
    EXPECT_NEAR(f[0]->y, last + 20 + k * lh, 1e-3);
  }
  // The map goes from note id to number, and the ids come back sorted by number.
  EXPECT_EQ(layout::endnote_order(d, {{ids[0], 3}, {ids[1], 1}, {ids[2], 2}}),
            (std::vector<std::uint32_t>{ids[1], ids[2], ids[0]}));
}

}  // namespace
