// Paragraph layout as a whole: content (hidden text, objects, fields, notes, equations),
// list labels, dropped capitals and the lines of empty and broken paragraphs.
#include "layout/inline/para_layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "layout/math/equation_inline.h"
#include "layout_fixture.h"

namespace {

using layout::ClusterKind;
using layout::LineEnd;
using layout_test::advance_pt;
using layout_test::font;
using layout_test::Lay;
using layout_test::para;

// The object goes in at byte before.size(), and its placeholder adds three bytes, so what follows
// moves back by three. With "text " in front, the object covers bytes 5 to 8 and the rest starts
// at 8. A failed insertion is recorded as a test failure, but the paragraph is still returned.
doc::Paragraph with_object(std::string before, doc::InlineObject obj, std::string after = "") {
  auto p = para(before + after);
  EXPECT_TRUE(p.insert_object(before.size(), std::move(obj), font()).has_value());
  return p;
}

// The placeholder's cluster with its object data.
struct ObjectAt {
  // Both references point into the layout given to object_cluster, so that layout has to be a
  // named object that outlives this one. The kind and the three measures are copies.
  const layout::Cluster& cluster;
  const layout::ObjectCluster& object;
  ClusterKind kind;
  float advance, ascent, descent;
};

// Takes the first cluster that is three bytes long, the UTF-8 length of the placeholder. It does
// not check the kind, because an object may be Object or ZeroWidth. Another three-byte character
// in front of the object would match first, so the text before it has to be free of those.
ObjectAt object_cluster(const layout::ParagraphLayout& l) {
  for (std::size_t i = 0; i < l.clusters.size(); ++i) {
    const auto& c = l.clusters[i];
    if (c.start < l.text_length && c.end - c.start == 3) {
      const auto& o = l.object_of(i);
      return {c, o, c.kind, c.advance, o.ascent, o.descent};
    }
  }
  // ADD_FAILURE marks the test as failed without leaving the function, so a value still has to be
  // returned. The fallback reads cluster 0, so the layout needs at least one cluster.
  ADD_FAILURE() << "no placeholder cluster";
  const auto& o = l.object_of(0);
  return {l.clusters.front(), o, l.clusters.front().kind, 0, 0, 0};
}

// ---- Lines of empty and broken paragraphs ----

TEST(ParagraphLines, EmptyParagraphHasOneLineFromTheMarksFont) {
  const auto d = layout_test::plain_document();
  auto p = para("", font(layout_test::kSans, 20));
  p.props.lineSpacing = doc::LineSpacing::multiple(1.5f);
  p.props.indentLeft = 7;
  const auto l = Lay(d)(p);
  EXPECT_TRUE(l.clusters.empty());
  ASSERT_EQ(l.lines.size(), 1u);
  const auto& line = l.lines[0];
  EXPECT_EQ(line.end, LineEnd::ParagraphEnd);
  EXPECT_EQ(line.cluster_start, 0u);
  EXPECT_EQ(line.cluster_end, 0u);
  EXPECT_EQ(line.text_start, 0u);
  EXPECT_EQ(line.text_end, 0u);
  // A line holds one position more than it has clusters. With no clusters, what remains is the
  // start of the line, here the left indent of 7.
  EXPECT_EQ(line.positions, std::vector<float>{7});
  // With no text in the paragraph, entry 0 is the style of the mark. The line's height is that
  // style's ascent plus descent, times the spacing of 1.5.
  const auto& mark = l.run_styles[0];
  EXPECT_FLOAT_EQ(mark.size, 20);
  EXPECT_NEAR(line.height, 1.5f * (mark.ascent + mark.descent), 1e-3);
}

TEST(ParagraphLines, BreakAtTheEndAddsAnEmptyLastLine) {
  const auto d = layout_test::plain_document();
  const std::string text = "one\ntwo\n";
  const auto l = Lay(d)(para(text));
  ASSERT_EQ(l.lines.size(), 3u);
  EXPECT_EQ(l.lines[0].end, LineEnd::LineBreak);
  EXPECT_EQ(l.lines[1].end, LineEnd::LineBreak);
  const auto& last = l.lines[2];
  EXPECT_EQ(last.end, LineEnd::ParagraphEnd);
  // The text is eight bytes long, so the last line starts and ends at byte 8. Its cluster_start is
  // one past the last cluster and must not be used as an index.
  EXPECT_EQ(last.text_start, text.size());
  EXPECT_EQ(last.text_end, text.size());
  EXPECT_EQ(last.cluster_start, l.clusters.size());
  EXPECT_EQ(last.positions.size(), 1u);
  EXPECT_NEAR(last.top, l.lines[1].top + l.lines[1].height, 1e-4);
  EXPECT_NEAR(l.height, last.top + last.height, 1e-4);
}

TEST(ParagraphLines, PageAndColumnBreaksEndTheirLines) {
  const auto d = layout_test::plain_document();
  // The literals are split because a hex escape takes in the hex digits that follow: "\x0Cb" would
  // be read as one escape. The clusters are a, page break, b, column break and c, which puts the
  // breaks at 1 and 3.
  const auto l = Lay(d)(para("a\x0C" "b\x0E" "c"));
  ASSERT_EQ(l.lines.size(), 3u);
  EXPECT_EQ(l.lines[0].end, LineEnd::PageBreak);
  EXPECT_EQ(l.lines[1].end, LineEnd::ColumnBreak);
  EXPECT_EQ(l.lines[2].end, LineEnd::ParagraphEnd);
  EXPECT_EQ(l.clusters[1].kind, ClusterKind::PageBreak);
  EXPECT_EQ(l.clusters[3].kind, ClusterKind::ColumnBreak);
}

// ---- Hidden and deleted text ----

TEST(HiddenText, CollapsesIntoMergedRangesOfZeroWidthClusters) {
  const auto d = layout_test::plain_document();
  auto hidden = font();
  hidden.hidden = true;
  auto deleted = font();
  // Zero counts as a deletion here, so a test for deleted text has to ask whether the value is
  // set, not whether it is nonzero.
  deleted.del = 0;
  const auto p = para({{"ab", font()}, {"cd", hidden}, {"ef", deleted}, {"gh", font()}});
  Lay lay(d);
  lay.hide_deleted = true;
  const auto l = lay(p);
  ASSERT_EQ(l.clusters.size(), 8u);
  for (std::size_t k = 2; k < 6; ++k) {
    EXPECT_EQ(l.clusters[k].kind, ClusterKind::ZeroWidth) << k;
    EXPECT_EQ(l.clusters[k].advance, 0);
  }
  using R = std::vector<std::pair<std::uint64_t, std::uint64_t>>;
  // The hidden run covers bytes 2 to 4 and the deleted run bytes 4 to 6. They touch, so they are
  // reported as one range although they are hidden for different reasons.
  EXPECT_EQ(l.hidden_ranges, (R{{2, 6}}));

  // Shown with formatting marks and without hiding deletions.
  Lay shown(d);
  shown.show_hidden = true;
  const auto s = shown(p);
  // This also covers the deleted run: hide_deleted is left at its default, so "ef" adds no range
  // either.
  EXPECT_TRUE(s.hidden_ranges.empty());
  EXPECT_EQ(s.clusters[2].kind, ClusterKind::Text);
}

TEST(HiddenText, BreaksAreFoundAcrossTheHiddenText) {
  const auto d = layout_test::plain_document();
  auto hidden = font();
  hidden.hidden = true;
  // "aaaa" + hidden " x" + "bbbb ccc": no opportunity where the hidden space was.
  const auto p = para({{"aaaa", font()}, {" x", hidden}, {"bbbb ccc", font()}});
  // The width holds the eight visible letters "aaaabbbb" but not "ccc" as well. The hidden text
  // still counts in byte offsets, so the first line ends at 4 + 2 + 4 + 1 = 11. A break at the
  // hidden space would end it at 5 instead.
  const auto l = Lay(d, 8 * advance_pt(layout_test::kSans, 'a', 10) + 5)(p);
  ASSERT_EQ(l.lines.size(), 2u);
  EXPECT_EQ(l.lines[0].text_end, 11u);  // after "bbbb "
}

TEST(HiddenText, NoteInDeletedTextLosesItsMarkOnlyWhenDeletionsAreHidden) {
  auto d = layout_test::plain_document();
  auto deleted = font();
  deleted.del = 0;
  doc::InlineObject::NoteRef note;
  note.id = 5;
  auto p = para({{"x", font()}, {"y", deleted}});
  // The note is inserted in the deleted format, so it shares the fate of the "y" in front of it.
  // In the default format it would be live text, and its mark would stay.
  ASSERT_TRUE(p.insert_object(2, note, deleted).has_value());
  Lay hide(d);
  hide.hide_deleted = true;
  EXPECT_TRUE(hide(p).note_refs.empty());
  // Hidden (not deleted) text keeps the note's mark.
  auto hidden = font();
  hidden.hidden = true;
  auto q = para({{"x", font()}, {"y", hidden}});
  ASSERT_TRUE(q.insert_object(2, note, hidden).has_value());
  const auto l = Lay(d)(q);
  ASSERT_EQ(l.note_refs.size(), 1u);
  EXPECT_EQ(l.note_refs[0].note, 5u);
  // The reference still names its cluster although that cluster takes no width, so the note can be
  // assigned to a line.
  EXPECT_EQ(l.clusters[l.note_refs[0].cluster].kind, ClusterKind::ZeroWidth);
}

// ---- Objects ----

TEST(InlineObjects, WidePictureIsScaledToTheRoomKeepingItsAspect) {
  const auto d = layout_test::plain_document();
  doc::InlineObject::Image image;
  image.w = 400;
  image.h = 100;
  auto p = with_object("a", image);
  p.props.indentLeft = 20;
  p.props.indentRight = -30;  // negative indents do not widen the room
  const auto l = Lay(d, 200)(p);
  const auto& c = object_cluster(l);
  EXPECT_EQ(c.kind, ClusterKind::Object);
  // The room is 200 - 20 = 180. The picture is 400 wide, so both sides are scaled by 180 / 400 =
  // 0.45, and the height of 100 becomes 45. Had the right indent of -30 counted, the room would be
  // 210.
  EXPECT_NEAR(c.advance, 180, 1e-3);
  EXPECT_NEAR(c.ascent, 45, 1e-3);
  EXPECT_EQ(c.descent, 0);
}

TEST(InlineObjects, QuarterTurnTakesTheWidthOfItsHeight) {
  const auto d = layout_test::plain_document();
  doc::InlineObject::Image image;
  image.w = 100;
  image.h = 40;
  image.float_.rot = 90;
  const auto l = Lay(d, 300)(with_object("", image));
  // The box is 100 by 40 before the turn. At 90 degrees its sides change places, so the line gives
  // it 40 across and 100 above the baseline.
  EXPECT_NEAR(object_cluster(l).advance, 40, 1e-3);
  EXPECT_NEAR(object_cluster(l).ascent, 100, 1e-3);
}

TEST(InlineObjects, FloatingObjectsTakeNoRoomAndMarkersAreZeroWidth) {
  const auto d = layout_test::plain_document();
  doc::InlineObject::Shape shape;
  shape.w = 100;
  shape.h = 100;
  shape.float_.wrap = doc::Wrap::Square;
  auto p = with_object("a", shape, "b");
  // The bookmark goes in at byte 1, in front of the shape that is already there, so the shape
  // moves from object 0 to object 1. Object indices follow the order in the text, not the order of
  // insertion.
  ASSERT_TRUE(p.insert_object(1, doc::InlineObject::BookmarkStart{"m"}, font()).has_value());
  const auto l = Lay(d, 300)(p);
  ASSERT_EQ(l.clusters.size(), 4u);
  EXPECT_EQ(l.clusters[1].kind, ClusterKind::ZeroWidth);  // the bookmark, object 0
  EXPECT_EQ(l.clusters[2].kind, ClusterKind::Object);
  EXPECT_EQ(l.object_of(2).object_index, 1u);
  EXPECT_EQ(l.clusters[2].advance, 0);
  EXPECT_EQ(l.object_of(2).ascent, 0);
  EXPECT_EQ(l.clusters[2].line_flag, 1);  // a line may break after an object
}

TEST(InlineObjects, PlaceholderWithoutObjectIsZeroWidth) {
  const auto d = layout_test::plain_document();
  auto p = para("a");
  // The placeholder is appended to the text directly, because insert_object would add an object
  // with it. The run is then lengthened so that it covers the three new bytes.
  p.text += doc::kObjectPlaceholder;  // no object behind it
  p.runs[0].len = p.text.size();
  const auto l = Lay(d)(p);
  ASSERT_EQ(l.clusters.size(), 2u);
  EXPECT_EQ(l.clusters[1].kind, ClusterKind::ZeroWidth);
}

// ---- Fields, notes, equations ----

TEST(Fields, PageFieldMakesTheParagraphPageDependent) {
  const auto d = layout_test::plain_document();
  Lay lay(d);
  lay.fields.page_number = 42;
  // The field carries the stored result "1", but PAGE is worked out from lay.fields, so the layout
  // shows "42". The three bytes of text before it put its cluster at 3 to 6.
  const auto l = lay(with_object("p. ", doc::InlineObject::Field{"PAGE", "1", false}));
  EXPECT_TRUE(l.page_dependent);
  ASSERT_EQ(l.text_units.size(), 1u);
  EXPECT_EQ(l.text_units[0].text, "42");
  const auto& c = l.clusters[l.text_units[0].cluster];
  EXPECT_EQ(c.start, 3u);
  EXPECT_EQ(c.end, 6u);
  // The two digits share the placeholder's one cluster, so its advance is the sum of both digit
  // widths.
  EXPECT_NEAR(c.advance, advance_pt(layout_test::kSans, '4', 10) + advance_pt(layout_test::kSans, '2', 10), 1e-3);

  auto title = lay(with_object("", doc::InlineObject::Field{"TITLE", "Kept", false}));
  EXPECT_FALSE(title.page_dependent);
  // No title is supplied here, and the stored result is shown as it is. Such a paragraph does not
  // have to be laid out again for another page.
  EXPECT_EQ(title.text_units[0].text, "Kept");
}

TEST(Notes, ReferenceShowsItsNumberRaisedInTheNoteFormat) {
  auto d = layout_test::plain_document();
  d.settings.footnoteFormat = doc::NumFormat::LowerRoman;
  Lay lay(d);
  // The table maps note id 9 to number 3, and the footnote format turns 3 into "iii". The id
  // itself is not what the reader sees.
  lay.fields.note_numbers = std::make_shared<const layout::NoteNumbers>(layout::NoteNumbers{{9, 3}});
  doc::InlineObject::NoteRef note;
  note.id = 9;
  const auto l = lay(with_object("x", note));
  ASSERT_EQ(l.note_refs.size(), 1u);
  EXPECT_EQ(l.note_refs[0].note, 9u);
  ASSERT_EQ(l.text_units.size(), 1u);
  EXPECT_EQ(l.text_units[0].text, "iii");
  const auto& style = l.run_styles[l.clusters[l.note_refs[0].cluster].style];
  EXPECT_EQ(style.format->vertAlign, doc::VertAlign::Superscript);
  // A superscript is set at 0.65 of the text size, so the default 10 gives 6.5.
  EXPECT_NEAR(style.size, 6.5f, 1e-4);

  // A custom mark replaces the number, and the lower roman format is not applied to it.
  note.custom = "*";
  EXPECT_EQ(lay(with_object("x", note)).text_units[0].text, "*");
}

TEST(Equations, EmptyEquationShowsThePlaceholderInGrey) {
  const auto d = layout_test::plain_document();
  doc::InlineObject::Equation eq;
  eq.math = doc::Math{};
  auto sup = font(layout_test::kSans, 20);
  sup.vertAlign = doc::VertAlign::Superscript;
  auto p = para({{"a", sup}});
  ASSERT_TRUE(p.insert_object(1, eq, sup).has_value());
  const auto l = Lay(d, 400)(p);
  ASSERT_EQ(l.equations.size(), 1u);
  const auto& box = l.equations[0].box;
  ASSERT_EQ(box.items.size(), 1u);
  const auto& run = std::get<layout::MathItem::GlyphRun>(box.items[0].value);
  EXPECT_EQ(run.text, layout::kEmptyEquationText);
  EXPECT_EQ(run.color, (doc::Rgb{128, 128, 128}));
  EXPECT_FLOAT_EQ(run.size, 13);  // 0.65 of the run's size
  EXPECT_EQ(run.face->family, "DejaVu Sans");
  ASSERT_EQ(box.caret_stops.size(), 1u);
  // The caret in an empty equation keeps a usable height: 0.72 * 13 = 9.36 at the least.
  EXPECT_GE(box.caret_stops[0].ascent, 0.72f * 13);
  const auto& c = object_cluster(l);
  // The box is measured at the reduced size of 13, and the cluster takes over that width without
  // scaling it a second time.
  EXPECT_NEAR(c.advance, box.width, 1e-4);
  EXPECT_TRUE(l.display_equations.empty());
}

TEST(Equations, LinearTextWithoutNodesIsParsedAndSetInTheMathFace) {
  const auto d = layout_test::plain_document();
  doc::InlineObject::Equation eq;
  // The math holds no nodes and its linear flag is not set, so the layout parses this text to get
  // something to show. The first glyph run then differs from the placeholder.
  eq.linear = "a/b";
  eq.math = doc::Math{};
  eq.display = true;
  const auto l = Lay(d, 400)(with_object("", eq));
  ASSERT_EQ(l.equations.size(), 1u);
  const auto& run = std::get<layout::MathItem::GlyphRun>(l.equations[0].box.items[0].value);
  EXPECT_NE(run.text, layout::kEmptyEquationText);
  ASSERT_EQ(l.display_equations.size(), 1u);
  EXPECT_EQ(l.display_equations[0].jc, doc::MathJc::centerGroup);
  // A display equation stands alone and is centred.
  EXPECT_NEAR(l.lines[0].positions.front(), (400 - l.equations[0].box.width) / 2, 1e-3);
}

TEST(Equations, LinearFlagWithoutNodesShowsThePlaceholder) {
  const auto d = layout_test::plain_document();
  doc::InlineObject::Equation eq;
  eq.linear = "a/b";
  doc::Math m;
  // The same text as in the test above, but with the flag set the layout does not parse it, and an
  // equation without nodes shows the placeholder.
  m.linear = true;
  eq.math = m;
  const auto l = Lay(d, 400)(with_object("", eq));
  const auto& run = std::get<layout::MathItem::GlyphRun>(l.equations[0].box.items[0].value);
  EXPECT_EQ(run.text, layout::kEmptyEquationText);
}

TEST(Equations, DisplayEquationAfterTextStartsItsOwnLine) {
  const auto d = layout_test::plain_document();
  doc::InlineObject::Equation eq;
  eq.linear = "x";
  eq.math = doc::Math{};
  eq.display = true;
  const auto l = Lay(d, 400)(with_object("text ", eq, " more"));
  // The equation's placeholder covers bytes 5 to 8. The line before it ends at 5, and " more" goes
  // on a third line, because a display equation shares its line with no text.
  ASSERT_EQ(l.lines.size(), 3u);
  EXPECT_EQ(l.lines[0].text_end, 5u);
  EXPECT_EQ(l.lines[1].text_start, 5u);
  EXPECT_EQ(l.lines[1].text_end, 8u);
}

// ---- List labels ----

layout::ListLabel label(std::string text, doc::LevelSuffix suffix, float indent = 36, float hanging = 18) {
  layout::ListLabel l;
  l.text = std::move(text);
  l.suffix = suffix;
  l.indent = indent;
  l.hanging = hanging;
  return l;
}

TEST(ListLabels, SuffixDecidesWhereTheTextStarts) {
  const auto d = layout_test::plain_document();
  const float one = advance_pt(layout_test::kSans, '1', 10);
  const float dot = advance_pt(layout_test::kSans, '.', 10);
  struct Case {
    doc::LevelSuffix suffix;
    float text_start;
  };
  // The label starts at 18 in each case. A tab carries the text on to the indent at 36, a space
  // adds 2.5 after the label, and with no suffix the text follows at once.
  for (const Case c : {Case{doc::LevelSuffix::Tab, 36}, Case{doc::LevelSuffix::Space, 18 + one + dot + 2.5f},
                       Case{doc::LevelSuffix::Nothing, 18 + one + dot}}) {
    const auto lbl = label("1.", c.suffix);
    Lay lay(d);
    lay.label = &lbl;
    const auto l = lay(para("Item"));
    ASSERT_TRUE(l.label.has_value());
    EXPECT_EQ(l.label->shape.text(), "1.");
    EXPECT_NEAR(l.label->x, 18, 1e-4);
    EXPECT_NEAR(l.label->width, one + dot, 1e-4);
    EXPECT_EQ(l.label->shape.glyphs().size(), 2u);
    // Glyph positions are relative to the label's own start, so the dot stands at the width of "1"
    // and not at 18 plus that width.
    EXPECT_NEAR(l.label->shape.glyphs()[1].x, one, 1e-4);
    EXPECT_NEAR(l.lines[0].positions.front(), c.text_start, 1e-3) << static_cast<int>(c.suffix);
    EXPECT_NEAR(l.format->indentLeft, 36, 1e-4);
    // The hanging indent arrives in the paragraph's format as a negative first-line indent, so
    // code that reads the format needs no separate rule for labels.
    EXPECT_NEAR(l.format->indentFirst, -18, 1e-4);
  }
}

TEST(ListLabels, ParagraphsOwnIndentsWinOverTheLabels) {
  const auto d = layout_test::plain_document();
  const auto lbl = label("a)", doc::LevelSuffix::Tab);
  auto p = para("Item");
  // An explicit zero is not the same as unset: it replaces the label's -18. The left indent is
  // unset and still comes from the label, so the label starts at 36 + 0 = 36.
  p.props.indentFirst = 0;
  Lay lay(d);
  lay.label = &lbl;
  const auto l = lay(p);
  EXPECT_NEAR(l.format->indentFirst, 0, 1e-4);
  EXPECT_NEAR(l.format->indentLeft, 36, 1e-4);
  EXPECT_NEAR(l.label->x, 36, 1e-4);
}

TEST(ListLabels, RightAlignedLabelEndsAtTheStartAndItsOwnTabCanComeFirst) {
  const auto d = layout_test::plain_document();
  auto lbl = label("10.", doc::LevelSuffix::Tab, 72, 36);
  lbl.align = doc::Align::Right;
  lbl.tab = 50;
  Lay lay(d);
  lay.label = &lbl;
  const auto l = lay(para("Item"));
  // The label's start is 72 - 36 = 36. Right alignment puts the end of the label there, so "10."
  // stands to the left of 36 and grows leftwards.
  EXPECT_NEAR(l.label->x + l.label->width, 36, 1e-4);
  // The label's tab at 50 lies after the label and before the indent at 72, so the text stops
  // there first.
  EXPECT_NEAR(l.lines[0].positions.front(), 50, 1e-4);
}

// Breaks that open a numbered paragraph stand alone on their lines; the label and the first-line
// indent go with the first line of text. A paragraph holding only a break keeps its label on it.
TEST(ListLabels, GoWithTheFirstLineOfTextAfterOpeningBreaks) {
  const auto d = layout_test::plain_document();
  const auto lbl = label("1.", doc::LevelSuffix::Tab);
  struct Case {
    std::string text;
    std::uint32_t label_line;
  };
  for (const Case& c : {Case{"Item", 0}, Case{"\fItem", 1},
                        Case{"\f\x0E"
                             "Item",
                             2},
                        Case{"\f", 0}, Case{"Item\fmore", 0}}) {
    SCOPED_TRACE(c.text);
    Lay lay(d);
    lay.label = &lbl;
    const auto l = lay(para(c.text));
    ASSERT_TRUE(l.label.has_value());
    ASSERT_GT(l.lines.size(), c.label_line);
    EXPECT_EQ(l.label->line, c.label_line);
    EXPECT_NEAR(l.label->x, 18, 1e-4);
    EXPECT_NEAR(l.lines[c.label_line].positions.front(), 36, 1e-3);
    // The lines that hold just a break also start at 36, but for another reason: they take the
    // left indent without the first-line indent. If the -18 were applied to them as well, they
    // would start at 18.
    for (std::uint32_t i = 0; i < c.label_line; ++i) EXPECT_NEAR(l.lines[i].positions.front(), 36, 1e-3);
  }
}

TEST(ListLabels, SymbolFontBulletFallsBackToItsUnicodeEquivalent) {
  const auto d = layout_test::plain_document();
  auto lbl = label("\xEF\x82\xB7", doc::LevelSuffix::Tab);  // U+F0B7 in Symbol
  lbl.chr.font = "Symbol";
  Lay lay(d);
  lay.label = &lbl;
  const auto l = lay(para("Item"));
  EXPECT_EQ(l.label->shape.text(), "\xE2\x80\xA2");  // U+2022
  ASSERT_EQ(l.label->shape.glyphs().size(), 1u);
  // Glyph 0 is the font's missing-glyph box, so this proves that the face used really has the
  // bullet.
  EXPECT_NE(l.label->shape.glyphs()[0].glyph, 0u);
}

TEST(ListLabels, LabelIsMirroredInARightToLeftParagraph) {
  const auto d = layout_test::plain_document();
  const auto lbl = label("1.", doc::LevelSuffix::Tab);
  auto p = para("\xD7\x90\xD7\x91");
  p.props.bidi = true;
  Lay lay(d, 300);
  lay.label = &lbl;
  const auto l = lay(p);
  // The label's x stays its left edge in both directions. Mirroring puts its right edge at 300 -
  // 18 = 282, and the width is subtracted from that.
  EXPECT_NEAR(l.label->x, 300 - 18 - l.label->width, 1e-3);
}

TEST(ListLabels, SharedLabelsLayOutAsLabelsShapedAlone) {
  // Paragraphs that show a label in the same format (the mark's, under the label's own) share
  // its shaping; each must end as if it had shaped the label itself, its own run styles (which
  // differ in number and order) included.
  const auto d = layout_test::plain_document();
  auto bold = label("12.", doc::LevelSuffix::Tab);
  bold.chr.bold = true;
  auto mixed = label("\xE2\x98\x85 4.", doc::LevelSuffix::Space);  // a star the face lacks
  mixed.chr.font = layout_test::kLiberation;
  auto rtl = para("\xD7\x90\xD7\x91 text");
  rtl.props.bidi = true;
  struct Case {
    const layout::ListLabel* label;
    doc::Paragraph p;
  };
  const Case cases[] = {
      {&bold, para("Item")},
      {&bold, para({{"Item ", font()}, {"other ", font(layout_test::kLiberation)}, {"item", font(layout_test::kSans, 14)}})},
      {&bold, para("Item")},
      {&bold, rtl},
      {&mixed, para({{"Item ", font()}, {"serif", font(layout_test::kLiberation, 12)}})},
      {&mixed, para("Item")},
      {&bold, rtl},
  };
  // One table serves the whole loop, so later cases find the shapes that earlier ones stored. A
  // table made inside the loop would never be reused and the test would prove nothing.
  layout::LabelShapeTable table;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    Lay alone(d, 300);
    alone.label = cases[i].label;
    Lay shared = alone;
    shared.labels = &table;
    const auto a = alone(cases[i].p);
    const auto b = shared(cases[i].p);
    ASSERT_TRUE(a.label && b.label);
    EXPECT_EQ(b.label->shape.text(), a.label->shape.text());
    EXPECT_EQ(b.label->shape.glyphs(), a.label->shape.glyphs());
    EXPECT_EQ(b.label->width, a.label->width);
    EXPECT_EQ(b.label->x, a.label->x);
    // The style is an index into the paragraph's own run_styles. A shared shape must not bring
    // along the index it had in the paragraph that shaped it first.
    ASSERT_EQ(b.label->style, a.label->style);
    ASSERT_EQ(b.run_styles.size(), a.run_styles.size());
    for (std::size_t s = 0; s < a.run_styles.size(); ++s) {
      EXPECT_EQ(b.run_styles[s].face, a.run_styles[s].face);
      // Formats are compared by value, because two layouts may hold equal formats in separate
      // objects.
      EXPECT_EQ(*b.run_styles[s].format, *a.run_styles[s].format);
      EXPECT_EQ(b.run_styles[s].size, a.run_styles[s].size);
    }
    const auto pa = a.line_positions(0);
    const auto pb = b.line_positions(0);
    EXPECT_TRUE(std::ranges::equal(pb.span(), pa.span()));
  }
  // One shaping per label and paragraph direction.
  EXPECT_EQ(table.size(), 3u);
}

TEST(ListLabels, AListsLabelsShareAllButWhatDiffers) {
  // Long labels that differ in their counter keep the glyphs they have in common with the one
  // before once; each reads as the label shaped alone. A label that has little in common, or
  // whose width moves its end, keeps what it cannot share.
  const auto d = layout_test::plain_document();
  // The head has 33 characters and the tail 16, so a ten-digit counter gives 59 glyphs. From
  // 2147483648 to 2147483649 one digit changes, and to 2147483650 two do. With an eleventh digit
  // the tail shifts, so its 16 glyphs and the new digit cannot be shared.
  const std::string head = "2147483647.MMMMMMMMMM.zzzzzzzzzz.", tail = ".10.2147483646th";
  const struct {
    std::string text;
    std::size_t most_own;  // glyphs the label may hold alone
  } cases[] = {
      {head + "2147483648" + tail, 100},  // the first: all its own
      {head + "2147483649" + tail, 1},
      {head + "2147483650" + tail, 2},
      {head + "21474836501" + tail, 40},  // a digit more: the end moves
      {"Appendix", 8},
  };
  // The order of the cases matters, since each label is measured against what the ones before it
  // left in the table.
  layout::LabelShapeTable table;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto lbl = label(c.text, doc::LevelSuffix::Tab);
    Lay alone(d, 300);
    alone.label = &lbl;
    Lay shared = alone;
    shared.labels = &table;
    const auto a = alone(para("item"));
    const auto b = shared(para("item"));
    ASSERT_TRUE(a.label && b.label);
    EXPECT_EQ(b.label->shape.text(), c.text);
    EXPECT_TRUE(b.label->shape.text_is(c.text));
    // The text may be stored in pieces, so text_is has to compare the length too; a match on the
    // common beginning is not enough.
    EXPECT_FALSE(b.label->shape.text_is(c.text + "."));
    EXPECT_EQ(b.label->shape.glyphs(), a.label->shape.glyphs());
    EXPECT_EQ(b.label->width, a.label->width);
    EXPECT_LE(b.label->shape.own_glyphs(), c.most_own);
  }
}

// ---- Dropped capitals ----

TEST(DropCap, SizeSpansTheLinesAndReservesItsWidth) {
  const auto d = layout_test::plain_document();
  auto p = para("Once upon a time there was a paragraph long enough to wrap over several lines of text.",
                font(layout_test::kSans, 12));
  p.props.dropCap = 3;
  const auto l = Lay(d, 150)(p);
  ASSERT_TRUE(l.drop_cap_present);
  ASSERT_EQ(l.drop_cap_clusters, 1u);
  EXPECT_EQ(l.drop_cap_lines, 3);
  const auto& cap = l.run_styles[l.clusters[0].style];
  // This is (8.4 + 28.8) / 0.7, about 53.1. The 14.4 is the step from line to line, 1.2 * 12, and
  // two steps lead from the first baseline to the third.
  EXPECT_NEAR(cap.size, (0.7f * 12 + 2 * 14.4f) / 0.7f, 1e-3);
  // The capital's width is kept in drop_cap_advance and drop_cap_width instead. The lines beside
  // it already start after that width, so an advance here would count it twice.
  EXPECT_EQ(l.clusters[0].advance, 0);
  EXPECT_NEAR(l.drop_cap_advance, advance_pt(layout_test::kSans, 'O', cap.size), 1e-2);
  // The gap to the text is 3.6, which is 0.3 of the text size of 12.
  EXPECT_NEAR(l.drop_cap_width, l.drop_cap_advance + 3.6f, 1e-3);
  // The first three lines start beside the capital, the fourth at the indent.
  ASSERT_GE(l.lines.size(), 4u);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(l.lines[i].positions.front(), l.drop_cap_width, 1e-3) << i;
  EXPECT_NEAR(l.lines[3].positions.front(), 0, 1e-3);
  // The capital is moved to the start and down to the third line's baseline.
  const auto& g = l.glyphs[l.clusters[0].glyph_start];
  // The first line starts at drop_cap_width, so the glyph is moved back by that amount to stand at
  // 0.
  EXPECT_NEAR(g.x, -l.drop_cap_width, 1e-3);
  // Glyph offsets grow upwards while baselines grow down the page, hence the minus sign for a move
  // downwards.
  EXPECT_NEAR(g.y, -(l.lines[2].baseline - l.lines[0].baseline), 1e-3);
  // Line heights ignore the capital.
  EXPECT_LT(l.lines[0].height, 20);
}

TEST(DropCap, NotForALeadingSpaceOrASingleLetter) {
  const auto d = layout_test::plain_document();
  for (const char* text : {" Once upon", "O"}) {
    auto p = para(text);
    p.props.dropCap = 2;
    EXPECT_FALSE(Lay(d)(p).drop_cap_present) << text;
  }
}

TEST(DropCap, ShortParagraphGrowsToTheCapitalsHeight) {
  const auto d = layout_test::plain_document();
  auto p = para("Ab", font(layout_test::kSans, 10));
  p.props.dropCap = 3;
  const auto l = Lay(d, 300)(p);
  ASSERT_EQ(l.lines.size(), 1u);
  // The one line keeps its normal height and the paragraph alone grows, so that what follows
  // starts below the capital.
  EXPECT_NEAR(l.height, 3 * l.lines[0].height, 1e-3);
}

}  // namespace
