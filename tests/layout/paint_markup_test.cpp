// Review markup: author colours, how inserted and deleted runs are marked, the paragraph-mark
// colour and the commented ranges of a paragraph.
#include "layout/paint/markup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "doc/document.h"
#include "doc/para.h"
#include "paint_fixture.h"

namespace {

using layout::DeleteMark;
using layout::InsertMark;
using layout::kAuthorColors;

// Revision i belongs to authors[i], so a repeated name makes two revisions with one author. Tests
// rely on this to tell a revision's index from its author's index.
doc::Document with_authors(const std::vector<std::string>& authors) {
  doc::Document d;
  for (const std::string& a : authors) d.revisions.push_back({doc::RevisionKind::Insert, a, ""});
  return d;
}

// The distinct authors are Ann 0, Bo 1, Cy 2, Di 3, Ed 4, Fay 5 and Gus 6. The second Ann adds no
// new index, so from revision 3 on the author index is one less than the revision index.
TEST(PaintMarkupColors, AuthorsTakeColoursInTheOrderOfTheirFirstRevision) {
  const doc::Document d = with_authors({"Ann", "Bo", "Ann", "Cy", "Di", "Ed", "Fay", "Gus"});
  EXPECT_EQ(layout::author_index(d.revisions, "Ann"), 0u);
  EXPECT_EQ(layout::author_index(d.revisions, "Bo"), 1u);
  EXPECT_EQ(layout::author_index(d.revisions, "Gus"), 6u);
  // An unknown name gives 0, which is also the first author's index, so the result alone does not
  // tell whether the name was found.
  EXPECT_EQ(layout::author_index(d.revisions, "Nobody"), 0u);
  EXPECT_EQ(layout::author_index(d.revisions, "ann"), 0u);

  const layout::MarkupOptions markup;
  layout::RevisionColors colors(d, markup);
  // The first two colours are spelled out as numbers, so a change to the palette itself is noticed
  // and not just a change to the lookup.
  EXPECT_EQ(colors.insertion(0), (doc::Rgb{0xB0, 0x1E, 0x8F}));
  EXPECT_EQ(colors.insertion(1), (doc::Rgb{0x1E, 0x6E, 0xB0}));
  // The revision was made with kind Insert, yet deletion() accepts it: the colour follows the
  // author, and both kinds share one palette.
  EXPECT_EQ(colors.deletion(2), kAuthorColors[0]);  // Ann again
  EXPECT_EQ(colors.insertion(7), kAuthorColors[0]);  // the seventh author wraps round
  // Revision 6 is Fay, author 5, who takes the last colour before the wrap. Gus, author 6, is back
  // at 6 - 6 = 0.
  EXPECT_EQ(colors.insertion(6), kAuthorColors[5]);
  EXPECT_EQ(colors.insertion(99), kAuthorColors[0]);  // no such revision
}

TEST(PaintMarkupColors, AnExplicitColourWinsForItsKindOnly) {
  const doc::Document d = with_authors({"Ann", "Bo"});
  layout::MarkupOptions markup;
  // An explicit insertion colour replaces the palette for every author, which is why revisions 0
  // and 1 give the same value below. Deletions still go by author.
  markup.insertColor = doc::Rgb{1, 2, 3};
  layout::RevisionColors colors(d, markup);
  EXPECT_EQ(colors.insertion(0), (doc::Rgb{1, 2, 3}));
  EXPECT_EQ(colors.insertion(1), (doc::Rgb{1, 2, 3}));
  EXPECT_EQ(colors.deletion(1), kAuthorColors[1]);
}

// Each row sets a run's state and the options, then lists what the review should say. The run
// starts with a dotted underline, so Dotted in the expected column means that the run's own
// underline was left alone, while Single or Double means that the mark replaced it.
TEST(PaintMarkupRuns, InsertedAndDeletedRunsAreMarkedByTheOptions) {
  using U = doc::Underline;
  struct Case {
    const char* name;
    // double_strike is the run's own formatting. The rows that set it show that a strikethrough
    // mark keeps a double strike already there: both strike and dbl are expected to be true.
    bool ins, del, double_strike, show_markup;
    InsertMark insert_mark;
    DeleteMark delete_mark;
    // expected
    bool hidden, caret, hash;
    // When this is false the review must hold no colour at all, as opposed to some default one.
    bool colored;
    U underline;
    bool strike, dbl, bold, italic;
  };
  // With markup off, an inserted run looks plain and a deleted one is hidden, so the text reads as
  // if the changes had been accepted. DoubleStrikethrough sets strike as well as dbl. Hash,
  // ColorOnly and Caret leave the dotted underline as it is and add no strike.
  const Case cases[] = {
      {"plain", false, false, false, true, InsertMark::Underline, DeleteMark::Strikethrough,
       false, false, false, false, U::Dotted, false, false, false, false},
      {"inserted, underline", true, false, false, true, InsertMark::Underline, DeleteMark::Strikethrough,
       false, false, false, true, U::Single, false, false, false, false},
      {"inserted, double underline", true, false, false, true, InsertMark::DoubleUnderline, DeleteMark::Strikethrough,
       false, false, false, true, U::Double, false, false, false, false},
      {"inserted, bold", true, false, false, true, InsertMark::Bold, DeleteMark::Strikethrough,
       false, false, false, true, U::Dotted, false, false, true, false},
      {"inserted, italic", true, false, false, true, InsertMark::Italic, DeleteMark::Strikethrough,
       false, false, false, true, U::Dotted, false, false, false, true},
      {"inserted, strikethrough", true, false, true, true, InsertMark::Strikethrough, DeleteMark::Strikethrough,
       false, false, false, true, U::Dotted, true, true, false, false},
      {"inserted, none", true, false, false, true, InsertMark::None, DeleteMark::Strikethrough,
       false, false, false, true, U::Dotted, false, false, false, false},
      {"inserted, markup off", true, false, false, false, InsertMark::Underline, DeleteMark::Strikethrough,
       false, false, false, false, U::Dotted, false, false, false, false},
      {"deleted, strikethrough", false, true, false, true, InsertMark::Underline, DeleteMark::Strikethrough,
       false, false, false, true, U::Dotted, true, false, false, false},
      {"deleted, double strike kept", false, true, true, true, InsertMark::Underline, DeleteMark::Strikethrough,
       false, false, false, true, U::Dotted, true, true, false, false},
      {"deleted, double strikethrough", false, true, false, true, InsertMark::Underline,
       DeleteMark::DoubleStrikethrough, false, false, false, true, U::Dotted, true, true, false, false},
      {"deleted, underline", false, true, false, true, InsertMark::Underline, DeleteMark::Underline,
       false, false, false, true, U::Single, false, false, false, false},
      {"deleted, hash", false, true, false, true, InsertMark::Underline, DeleteMark::Hash,
       false, false, true, true, U::Dotted, false, false, false, false},
      {"deleted, colour only", false, true, false, true, InsertMark::Underline, DeleteMark::ColorOnly,
       false, false, false, true, U::Dotted, false, false, false, false},
      {"deleted, caret", false, true, false, true, InsertMark::Underline, DeleteMark::Caret,
       false, true, false, true, U::Dotted, false, false, false, false},
      {"deleted, hidden", false, true, false, true, InsertMark::Underline, DeleteMark::Hidden,
       true, false, false, false, U::Dotted, false, false, false, false},
      {"deleted, markup off", false, true, false, false, InsertMark::Underline, DeleteMark::Strikethrough,
       true, false, false, false, U::Dotted, false, false, false, false},
      {"inserted and deleted counts as deleted", true, true, false, true, InsertMark::Bold,
       DeleteMark::Strikethrough, false, false, false, true, U::Dotted, true, false, false, false},
  };
  const doc::Document d = with_authors({"Ann", "Bo"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    doc::EffectiveCharFormat f;
    f.underline = U::Dotted;
    f.doubleStrike = c.double_strike;
    // Insertions go to Ann and deletions to Bo, so the colour shows which of the two changes was
    // used. The last row sets both and must come out in Bo's colour with a strike and without the
    // insertion's bold.
    if (c.ins) f.ins = 0;
    if (c.del) f.del = 1;
    layout::PaintOptions options;
    options.show_markup = c.show_markup;
    options.markup.insertMark = c.insert_mark;
    options.markup.deleteMark = c.delete_mark;
    // The colours are built after the options are filled in, and anew for each row, so no row sees
    // another row's settings.
    layout::RevisionColors colors(d, options.markup);
    const layout::RunReview r = layout::run_review(f, options, colors);
    EXPECT_EQ(r.hidden, c.hidden);
    // Nothing is drawn for a hidden run, so its other fields are not part of what is checked.
    if (c.hidden) continue;
    EXPECT_EQ(r.caret, c.caret);
    EXPECT_EQ(r.hash_glyphs, c.hash);
    EXPECT_EQ(r.color.has_value(), c.colored);
    if (c.colored) {
      EXPECT_EQ(*r.color, c.del ? kAuthorColors[1] : kAuthorColors[0]);
    }
    // A caret stands in for the run's text, so only its colour matters and the text styling is not
    // compared.
    if (c.caret) continue;
    EXPECT_EQ(r.underline, c.underline);
    EXPECT_EQ(r.strike, c.strike);
    EXPECT_EQ(r.double_strike, c.dbl);
    EXPECT_EQ(r.synthetic_bold, c.bold);
    EXPECT_EQ(r.synthetic_italic, c.italic);
  }
}

// show_markup keeps its default here, which is on, so insertionsDeletions is the only thing that
// switches markup off. A deleted run is then hidden, just as it is when show_markup is false.
TEST(PaintMarkupRuns, TheInsertionsOptionAloneTurnsMarkupOff) {
  layout::PaintOptions options;
  options.markup.insertionsDeletions = false;
  EXPECT_FALSE(layout::markup_active(options));
  doc::EffectiveCharFormat f;
  f.del = 0;
  const doc::Document d = with_authors({"Ann"});
  layout::RevisionColors colors(d, options.markup);
  EXPECT_TRUE(layout::run_review(f, options, colors).hidden);
}

TEST(PaintMarkupMark, PilcrowColourOfAChangedParagraphMark) {
  const doc::Document d = with_authors({"Ann", "Bo"});
  doc::Paragraph p;
  layout::PaintOptions options;
  layout::RevisionColors colors(d, options.markup);
  EXPECT_FALSE(layout::paragraph_mark_color(&p, options, colors));
  // A null paragraph is accepted and gives no colour, the same answer as for an unchanged mark.
  EXPECT_FALSE(layout::paragraph_mark_color(nullptr, options, colors));
  // Revision 0 is a real revision: the mark counts as changed because an index is set, not because
  // it is non-zero.
  p.mark.ins = 0;
  EXPECT_EQ(layout::paragraph_mark_color(&p, options, colors), kAuthorColors[0]);
  // The insertion is still set, so this also checks that a deletion takes precedence when a mark
  // has both.
  p.mark.del = 1;
  EXPECT_EQ(layout::paragraph_mark_color(&p, options, colors), kAuthorColors[1]);
  // The colours object was built earlier and is not rebuilt, so show_markup has to be read from
  // the options on each call.
  options.show_markup = false;
  EXPECT_FALSE(layout::paragraph_mark_color(&p, options, colors));
}

// A paragraph of ten-byte stretches with comment markers after the given ones.
doc::Paragraph with_markers(const std::vector<std::pair<bool, std::uint32_t>>& markers) {
  // In each pair the flag is true for a start marker and false for an end marker, and the number
  // is the comment's id. Ends may come without a start, and starts without an end.
  doc::Paragraph p = layout_test::para("0123456789");
  for (const auto& [start, id] : markers) {
    // The marker goes at the current end of the text, so the first one stands at byte 10, after
    // the digits.
    const std::size_t at = p.text.size();
    if (start) {
      EXPECT_TRUE(p.insert_object(at, doc::InlineObject::CommentStart{id}, {}).has_value());
    } else {
      EXPECT_TRUE(p.insert_object(at, doc::InlineObject::CommentEnd{id}, {}).has_value());
    }
    // The size is read again because the marker has just lengthened the text by three bytes; the
    // letters must land after it. Three plus seven keeps the next marker on a multiple of ten.
    EXPECT_TRUE(p.insert_text(p.text.size(), "abcdefg", {}).has_value());
  }
  return p;
}

// Ranges are byte offsets. A lone end marker at 10 closes a range opened before the text, giving 0
// to 10, so the end marker itself is outside the range. A lone start marker at 10 is never closed,
// so its range runs to the text's length, 10 + 3 + 7 = 20, and includes the marker.
TEST(PaintMarkupComments, RangesFollowTheMarkersInTextOrder) {
  using Ranges = std::vector<std::pair<std::uint64_t, std::uint64_t>>;
  // Each marker plus its seven letters is ten bytes: markers stand at 10, 20, 30 and 40.
  EXPECT_EQ(layout::comment_ranges(with_markers({{true, 1}, {true, 2}, {false, 1}, {false, 2}})),
            (Ranges{{10, 30}, {0, 40}}));
  // A comment that started in an earlier paragraph shades from this one's start.
  EXPECT_EQ(layout::comment_ranges(with_markers({{false, 1}})), (Ranges{{0, 10}}));
  // One still open runs to the end of the text.
  EXPECT_EQ(layout::comment_ranges(with_markers({{true, 1}})), (Ranges{{10, 20}}));
  // Without markers the result is an empty list, not one range that covers nothing.
  EXPECT_TRUE(layout::comment_ranges(layout_test::para("none")).empty());
}

}  // namespace
