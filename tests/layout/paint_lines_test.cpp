// Text line painting: runs of one style, glyph sources, colours, backgrounds and borders,
// underlines and strikethroughs, proofing marks, tab leaders, list labels, tracked changes,
// comment shading and inline objects.
#include "layout/paint/lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "doc/para.h"
#include "layout/paint/markup.h"
#include "layout/paint/objects.h"
#include "paint_fixture.h"

namespace {

using layout::ClusterKind;
using layout::LineDash;
using layout::PaintOptions;
using layout::SharedParagraphLayout;
using layout_test::font;
using layout_test::para;
using namespace paint_test;

constexpr float kX = 72;
constexpr float kY = 100;

// Every test paints at the fixed origin (kX, kY) with path {0}, so expected coordinates can be
// worked out from the layout alone. The list starts empty, and the defaults paint all lines at
// full opacity.
DisplayList paint(const doc::Document& d, const layout::ParagraphLayout& l, const PaintOptions& o = {},
                  std::size_t first = 0, std::size_t end = kAll, float alpha = 1) {
  DisplayList out;
  layout::paint_lines(d, doc::StoryRef::body(), doc::Path{0}, l, first, end, kX, kY, o, alpha, out);
  return out;
}

float baseline_of(const layout::ParagraphLayout& l, std::size_t line = 0) {
  return kY + l.lines[line].baseline - l.lines[0].top;
}

// Page x where cluster c of line 0 starts and ends.
float x_at(const layout::ParagraphLayout& l, std::size_t k) {
  const layout::LinePositions positions(l.clusters, l.lines[0]);
  // EXPECT_LT records a failure but does not stop the function, so the conditional below is still
  // needed to keep a bad index from reading past the positions.
  EXPECT_LT(k, positions.size());
  return k < positions.size() ? kX + positions[k] : 0.0f;
}
float x0_of(const layout::ParagraphLayout& l, std::size_t c) { return x_at(l, c); }
// A cluster ends where the next one starts, so this needs one position more than there are
// clusters. For the last cluster it reads the line's closing position.
float x1_of(const layout::ParagraphLayout& l, std::size_t c) { return x_at(l, c + 1); }

// The properties come in by value, so the caller's object stays as it was. The edit is a plain
// function pointer, which means that only lambdas without captures can be passed.
doc::CharProps with(doc::CharProps p, void (*edit)(doc::CharProps&)) {
  edit(p);
  return p;
}

// ---- Runs ----

TEST(PaintLinesRuns, OneStyleGivesOneRunAndAStyleChangeSplitsAtTheCluster) {
  const auto d = body_document({para("Hello world"), para({{"Hello wor", font()}, {"ld", font(layout_test::kSans, 12)}})});
  const auto one = paint(d, *lay_body(d, 0));
  const auto runs = items_of<Glyphs>(one);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].text, "Hello world");
  EXPECT_EQ(runs[0].glyphs.size(), 11u);
  ASSERT_EQ(runs[0].sources.size(), 11u);
  // A source is a half-open byte range in the run's own text: glyph 4 is the "o" of "Hello", bytes
  // 4 to 5.
  EXPECT_EQ(runs[0].sources[4], (std::pair<std::uint64_t, std::uint64_t>{4, 5}));
  EXPECT_FALSE(runs[0].link);

  const auto l = lay_body(d, 1);
  const auto split = items_of<Glyphs>(paint(d, *l));
  ASSERT_EQ(split.size(), 2u);
  EXPECT_EQ(split[0].text, "Hello wor");
  EXPECT_EQ(split[1].text, "ld");
  EXPECT_EQ(split[1].size, 12);
  // "Hello wor" fills clusters 0 to 8, so the second run must start at cluster 9, although no
  // space or line break stands there.
  EXPECT_FLOAT_EQ(split[1].glyphs[0].x, x0_of(*l, 9));
  EXPECT_FLOAT_EQ(split[1].glyphs[0].y, baseline_of(*l));
}

TEST(PaintLinesRuns, OutlineShadowEmbossAndEngraveDrawLikePlainText) {
  const doc::CharProps fancy = with(font(), [](doc::CharProps& p) {
    p.outline = true;
    p.shadow = true;
    p.emboss = true;
    p.engrave = true;
  });
  const auto d = body_document({para("Plain"), para("Plain", fancy)});
  // The whole display lists are compared, not just the glyphs, so any extra item or changed colour
  // drawn for these four properties would fail. Both paragraphs are painted at the same origin and
  // path, which leaves the formatting as the only difference.
  EXPECT_EQ(paint(d, *lay_body(d, 0)), paint(d, *lay_body(d, 1)));
}

TEST(PaintLinesRuns, AutomaticColourFollowsTheBackground) {
  struct Case {
    const char* name;
    std::optional<doc::Rgb> shading;
    std::optional<doc::Highlight> highlight;
    std::optional<doc::Rgb> color;
    doc::Rgb text;
    std::optional<doc::Rgb> fill;
  };
  const doc::Rgb navy{0, 0, 128}, yellow{255, 255, 0}, white{255, 255, 255}, black{0, 0, 0};
  // In the fourth row the two backgrounds part ways: the highlight supplies the rectangle, yellow,
  // while the automatic text colour is still chosen against the navy shading and comes out white.
  // In the last row an explicit colour is kept whatever lies behind it.
  const Case cases[] = {
      {"none", std::nullopt, std::nullopt, std::nullopt, black, std::nullopt},
      {"dark navy shading", navy, std::nullopt, std::nullopt, white, navy},
      {"yellow highlight", std::nullopt, doc::Highlight::Yellow, std::nullopt, black, yellow},
      {"dark shading under a light highlight", navy, doc::Highlight::Yellow, std::nullopt, white, yellow},
      {"explicit colour", navy, std::nullopt, doc::Rgb{1, 2, 3}, doc::Rgb{1, 2, 3}, navy},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    doc::CharProps p = font();
    p.shading = c.shading;
    p.highlight = c.highlight;
    if (c.color) p.color = doc::TextColor::of(*c.color);
    const auto d = body_document({para("ab", p)});
    const auto l = lay_body(d, 0);
    const auto out = paint(d, *l);
    const auto runs = items_of<Glyphs>(out);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].color, c.text);
    const auto fills = items_of<Fill>(out);
    ASSERT_EQ(fills.size(), c.fill ? 2u : 0u);
    // Without a background there is no fill to read, and the first item of the list would not be a
    // rectangle, so the checks below apply only to rows that expect one.
    if (!c.fill) continue;
    // One rectangle per cluster, the line's full height, before the text.
    EXPECT_TRUE(std::holds_alternative<Fill>(out[0].value));
    EXPECT_EQ(fills[1], (Fill{x0_of(*l, 1), kY, x1_of(*l, 1) - x0_of(*l, 1), l->lines[0].height, 1, *c.fill}));
  }
}

TEST(PaintLinesRuns, CharacterBordersJoinNeighboursWithTheSameBorder) {
  // The width of 0.1 lies below the thinnest line drawn, and the last value, 2, is the gap between
  // text and border that the expected left and right edges add.
  const doc::Border thin{doc::BorderStyle::Single, 0.1f, doc::Rgb{9, 9, 9}, 2};
  const doc::Border dotted{doc::BorderStyle::Dotted, 1, std::nullopt, 0};
  doc::CharProps a = font(), b = font(layout_test::kSans, 12), c = font();
  a.border = thin;
  b.border = thin;
  c.border = dotted;
  // The first two spans differ in font size but share a border, so a size change alone must not
  // break the box. The third has another border and starts a new one.
  const auto d = body_document({para({{"ab", a}, {"cd", b}, {"ef", c}})});
  const auto l = lay_body(d, 0);
  const auto lines = items_of<Line>(paint(d, *l));
  // Two boxes of four sides each: one around clusters 0 to 3, one around clusters 4 and 5.
  ASSERT_EQ(lines.size(), 8u);
  const float top = kY, bottom = kY + l->lines[0].height;
  // The gap widens the box sideways only; its top and bottom stay on the edges of the line.
  const float left = x0_of(*l, 0) - 2, right = x1_of(*l, 3) + 2;
  // Top, bottom, left, right; thin borders drawn at least 0.25 wide.
  EXPECT_EQ(lines[0], (Line{left, top, right, top, 0.25f, 1, {9, 9, 9}, LineDash::Solid}));
  EXPECT_EQ(lines[1], (Line{left, bottom, right, bottom, 0.25f, 1, {9, 9, 9}, LineDash::Solid}));
  EXPECT_EQ(lines[2], (Line{left, top, left, bottom, 0.25f, 1, {9, 9, 9}, LineDash::Solid}));
  EXPECT_EQ(lines[3], (Line{right, top, right, bottom, 0.25f, 1, {9, 9, 9}, LineDash::Solid}));
  // This border has no colour of its own and is drawn black here. Its gap is 0, so the sides stand
  // exactly at the cluster edges.
  EXPECT_EQ(lines[4], (Line{x0_of(*l, 4), top, x1_of(*l, 5), top, 1, 1, {0, 0, 0}, LineDash::Dotted}));
}

// ---- Decorations ----

TEST(PaintLinesDecorations, UnderlineStopsAtTheLastVisibleCharacterOfTheLine) {
  const doc::CharProps u = with(font(), [](doc::CharProps& p) { p.underline = doc::Underline::Single; });
  const doc::CharProps w = with(font(), [](doc::CharProps& p) { p.underline = doc::Underline::Words; });
  const auto d = body_document({para("ab cd  ", u), para("ab cd  ", w)});
  const auto l = lay_body(d, 0);
  // The underline lies 0.12 of the font size below the baseline and is a eighteenth of the size
  // thick. At size 10 that is 1.2 down and about 0.56 thick.
  const float y = baseline_of(*l) + 1.2f;
  const float t = 10.0f / 18;
  const auto single = items_of<Line>(paint(d, *l));
  ASSERT_EQ(single.size(), 1u);
  // In "ab cd  " the clusters 5 and 6 are trailing spaces, so the line ends with the "d", cluster
  // 4. The space at cluster 2 lies between words and is underlined.
  EXPECT_EQ(single[0], (Line{x0_of(*l, 0), y, x1_of(*l, 4), y, t, 1, {0, 0, 0}, LineDash::Solid}));

  // The words kind underlines each letter alone, never the space between.
  const auto words = items_of<Line>(paint(d, *lay_body(d, 1)));
  ASSERT_EQ(words.size(), 4u);
  for (std::size_t k = 0; k < 4; ++k) {
    // Skips the space at cluster 2: k = 0, 1 stay 0, 1 and k = 2, 3 become clusters 3, 4.
    // Positions from the first paragraph serve here because both hold the same text in the same
    // font.
    const std::size_t c = k < 2 ? k : k + 1;
    EXPECT_EQ(words[k], (Line{x0_of(*l, c), y, x1_of(*l, c), y, t, 1, {0, 0, 0}, LineDash::Solid}));
  }
}

TEST(PaintLinesDecorations, UnderlineKindsAndStrikethroughs) {
  struct Case {
    doc::Underline kind;
    float width;  // in units of the thin line
    LineDash dash;
  };
  const Case cases[] = {{doc::Underline::Double, 1, LineDash::Double},     {doc::Underline::Thick, 2, LineDash::Solid},
                        {doc::Underline::Dotted, 1, LineDash::Dotted},     {doc::Underline::DotDash, 1, LineDash::Dashed},
                        {doc::Underline::DoubleWave, 1, LineDash::Wave}};
  for (const Case& c : cases) {
    doc::CharProps p = font(layout_test::kSans, 36);
    p.underline = c.kind;
    p.underlineColor = doc::Rgb{0, 128, 0};
    p.color = doc::TextColor::of({200, 0, 0});
    p.doubleStrike = true;
    const auto d = body_document({para("x", p)});
    const auto l = lay_body(d, 0);
    const auto lines = items_of<Line>(paint(d, *l));
    ASSERT_EQ(lines.size(), 2u);
    // 36 / 18 = 2 points, so the thick kind comes out 4 wide. The double kinds keep the single
    // width and leave the doubling to the dash.
    const float t = 2;
    EXPECT_EQ(lines[0], (Line{x0_of(*l, 0), baseline_of(*l) + 0.12f * 36, x1_of(*l, 0), baseline_of(*l) + 0.12f * 36,
                              c.width * t, 1, {0, 128, 0}, c.dash}));
    // The strikethrough takes the text colour.
    EXPECT_EQ(lines[1], (Line{x0_of(*l, 0), baseline_of(*l) - 0.28f * 36, x1_of(*l, 0), baseline_of(*l) - 0.28f * 36, t,
                              1, {200, 0, 0}, LineDash::Double}));
  }
}

// ---- Proofing marks, leaders, labels ----

TEST(PaintLinesProofing, MarksGivenToTheLayoutAreDrawnUnderTheirText) {
  const auto d = body_document({para("Helo wrld")});
  // The shared layout is const, so the test works on its own copy in order to add marks to it.
  auto l = *lay_body(d, 0);
  // Marks cover half-open ranges of text bytes. With one byte per letter, 0 to 4 is "Helo",
  // clusters 0 to 3, and 5 to 9 is "wrld", clusters 5 to 8.
  l.proof_marks = {{0, 4, layout::ProofMarkKind::Spelling}, {5, 9, layout::ProofMarkKind::Grammar}};
  // An opacity below 1 is passed to check that it reaches the marks too; their colours stay
  // unblended.
  const auto lines = items_of<Line>(paint(d, l, {}, 0, kAll, 0.45f));
  ASSERT_EQ(lines.size(), 2u);
  const float y = baseline_of(l) + 2.5f;
  EXPECT_EQ(lines[0], (Line{x0_of(l, 0), y, x1_of(l, 3), y, 0.8f, 0.45f, {224, 36, 36}, LineDash::Wave}));
  EXPECT_EQ(lines[1], (Line{x0_of(l, 5), y, x1_of(l, 8), y, 0.8f, 0.45f, {43, 87, 192}, LineDash::Double}));
}

TEST(PaintLinesProofing, MarksNarrowerThanAPointAreNotDrawn) {
  HandLayout h({run_style(font())});
  h.add(ClusterKind::Text, 0, 0.9f);
  h.add(ClusterKind::Text, 0, 1.0f);
  // The marks cover one cluster each, 0.9 and 1.0 points wide. The limit is inclusive: a mark one
  // point wide is still drawn, and its start at kX + 0.9 shows which of the two was left.
  h.layout.proof_marks = {{0, 1, layout::ProofMarkKind::Spelling}, {1, 2, layout::ProofMarkKind::Spelling}};
  const auto d = body_document({});
  const auto lines = items_of<Line>(paint(d, h.layout));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_FLOAT_EQ(lines[0].x0, kX + 0.9f);
}

TEST(PaintLinesLeaders, DotsLineUpOnMultiplesOfTheirWidth) {
  HandLayout h({run_style(font(), 10)});
  h.add(ClusterKind::Text, 0, 10);
  const std::size_t tab = h.add(ClusterKind::Tab, 0, 30);
  // The second leader names a cluster that does not exist, since the line has only two. It must be
  // passed over without drawing anything, which the count of two runs below confirms.
  h.layout.lines[0].tab_leaders = {{tab, doc::TabLeader::Dot}, {tab + 5, doc::TabLeader::Dot}};
  const auto d = body_document({});
  const auto runs = items_of<Glyphs>(paint(d, h.layout));
  ASSERT_EQ(runs.size(), 2u);  // the letter and the leader
  const Glyphs& dots = runs[1];
  const auto& face = layout_test::face_of(layout_test::kSans);
  // The step between dots is the advance of the dot, but at least one point, which keeps the
  // number of dots bounded for a very narrow glyph.
  const float w = std::max(layout_test::advance_pt(layout_test::kSans, '.', 10), 1.0f);
  EXPECT_TRUE(dots.text.empty());
  EXPECT_EQ(dots.face, &face);
  const float x0 = kX + 10, x1 = kX + 40;
  ASSERT_FALSE(dots.glyphs.empty());
  // Dots sit on multiples of w counted from the page's left edge, not from the tab, so leaders on
  // different lines align. The first is the first multiple at least half a step into the tab: if w
  // were 3, (82 + 1.5) / 3 rounds up to 28, giving x = 84.
  EXPECT_NEAR(dots.glyphs.front().x, std::ceil((x0 + 0.5f * w) / w) * w, 1e-3);
  EXPECT_LT(dots.glyphs.back().x, x1 - 1.2f * w);
  // Together with the check above this pins the last dot: it lies before x1 - 1.2w, and one more
  // step would reach or pass that limit. With w = 3 and x1 = 112 the limit is 108.4, so the last
  // dot is at 108.
  EXPECT_GE(dots.glyphs.back().x + w, x1 - 1.2f * w - 1e-3);
  for (std::size_t k = 0; k < dots.glyphs.size(); ++k) {
    EXPECT_EQ(dots.glyphs[k].glyph, face.glyph_id('.'));
    EXPECT_FLOAT_EQ(dots.glyphs[k].y, kY + 10);
    if (k > 0) {
      EXPECT_NEAR(dots.glyphs[k].x - dots.glyphs[k - 1].x, w, 1e-3);
    }
  }
}

TEST(PaintLinesLeaders, ALaidOutTabWithALeaderDrawsIt) {
  auto p = para("x\tab");
  p.props.tabs = std::vector<doc::TabStop>{{100, doc::TabAlign::Left, doc::TabLeader::Hyphen}};
  const auto d = body_document({p});
  const auto l = lay_body(d, 0);
  const auto runs = items_of<Glyphs>(paint(d, *l));
  ASSERT_EQ(runs.size(), 2u);  // the text, then the leader
  EXPECT_EQ(runs[0].text, "xab");  // a tab shows no text
  EXPECT_EQ(runs[1].text, "");
  EXPECT_GT(runs[1].glyphs.size(), 5u);
  // The leader must stay inside the tab, which is cluster 1, between the "x" and the "ab" at the
  // stop.
  EXPECT_GT(runs[1].glyphs.front().x, x0_of(*l, 1));
  EXPECT_LT(runs[1].glyphs.back().x, x1_of(*l, 1));
}

TEST(PaintLinesLabels, TheListLabelIsDrawnOnTheParagraphsFirstLineOnly) {
  layout::ListLabel label;
  label.text = "1.";
  label.indent = 36;
  label.hanging = 18;
  label.chr = font();
  const auto d = body_document({para("one two three four five six seven eight nine ten")});
  // The narrow width forces the text to wrap, so there is a second line to start from. The label
  // is handed over by pointer and has to outlive the layout call.
  layout_test::Lay lay(d, 100);
  lay.label = &label;
  const layout::ParagraphLayout l = lay(body_para(d, 0));
  ASSERT_GE(l.lines.size(), 2u);
  auto label_runs = [&](std::size_t first) {
    std::size_t n = 0;
    for (const Glyphs& g : items_of<Glyphs>(paint(d, l, {}, first))) n += g.text == "1.";
    return n;
  };
  EXPECT_EQ(label_runs(0), 1u);
  EXPECT_EQ(label_runs(1), 0u);  // a fragment that starts on a later page
  const auto first = items_of<Glyphs>(paint(d, l));
  // The label is the first run painted, ahead of the text. It starts at the indent less the
  // hanging part: 36 - 18 = 18 from the paragraph's left edge.
  EXPECT_FLOAT_EQ(first[0].glyphs[0].x, kX + 18);

  // After a page break that opens the paragraph, the label stands on the page of the text.
  const auto broken = body_document({para("\fone two")});
  layout_test::Lay again(broken, 100);
  again.label = &label;
  const layout::ParagraphLayout b = again(body_para(broken, 0));
  ASSERT_EQ(b.lines.size(), 2u);
  const auto labels_of = [&](std::size_t first_line, std::size_t end_line) {
    std::size_t n = 0;
    for (const Glyphs& g : items_of<Glyphs>(paint(broken, b, {}, first_line, end_line))) n += g.text == "1.";
    return n;
  };
  EXPECT_EQ(labels_of(0, 1), 0u);
  EXPECT_EQ(labels_of(1, 2), 1u);
}

// ---- Glyph sources ----

void move_glyph_end(HandLayout& h, std::size_t cluster, int by) {
  // The cluster is copied, changed and stored back through set. The sum is taken as int because
  // the shift may be negative. Extra glyphs must be moved in before the next add, which starts its
  // cluster's glyphs at the current end of the glyph list.
  layout::Cluster c = h.layout.clusters[cluster];
  c.glyph_end = static_cast<std::uint32_t>(static_cast<int>(c.glyph_end) + by);
  h.layout.clusters.set(cluster, c);
}

TEST(PaintLinesSources, DisplayTextKeepsEveryCharacter) {
  HandLayout h({run_style(font())});
  const std::size_t unit = h.add(ClusterKind::Text, 0, 20);
  h.layout.glyphs.push_back({4, 5, 0});  // three glyphs
  h.layout.glyphs.push_back({5, 10, 0});
  move_glyph_end(h, unit, 2);
  h.layout.text_units.push_back({"a\xC3\xA9z", unit, {}, {}});
  const std::size_t ligature = h.add(ClusterKind::Text, 0, 10);
  h.layout.glyphs.push_back({6, 0, 0});
  move_glyph_end(h, ligature, 1);
  h.layout.text_units.push_back({"fi", ligature, {}, {}});  // one source per glyph would be needed
  const std::size_t mapped = h.add(ClusterKind::Text, 0, 10);
  h.layout.glyphs.push_back({7, 0, 0});
  move_glyph_end(h, mapped, 1);
  // The third member gives a source range for each glyph, relative to the unit's text. Here the
  // two glyphs are in reverse order: the first shows "y", the second "x".
  h.layout.text_units.push_back({"xy", mapped, {{1, 2}, {0, 1}}, {}});
  const std::size_t empty = h.add(ClusterKind::Text, 0, 10, 0);
  // The add always leaves one glyph for text, so it is taken out again and the cluster's end moved
  // back by one. Its glyph range is then empty while its text remains.
  h.layout.glyphs.resize(h.layout.glyphs.size() - 1);
  move_glyph_end(h, empty, -1);
  h.layout.text_units.push_back({"!", empty, {}, {}});

  const auto d = body_document({});
  const auto runs = items_of<Glyphs>(paint(d, h.layout));
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].text, "a\xC3\xA9zfixy!");
  using S = std::vector<std::pair<std::uint64_t, std::uint64_t>>;
  // Three characters, the é two bytes; the ligature's two glyphs split by character; the
  // mapped unit shifted; the glyphless unit stretches the glyphs before it with its start.
  EXPECT_EQ(runs[0].sources, (S{{0, 1}, {1, 3}, {3, 4}, {4, 5}, {5, 6}, {7, 8}, {6, 9}}));
}

TEST(PaintLinesSources, FieldResultCharactersTheFontLacksUseTheFallbackFace) {
  // A date result with CJK characters in a Latin font: every character shows with a face that
  // has it, and the extracted text keeps the whole result in order of the runs.
  doc::Paragraph p = para("x");
  doc::obj::Field date;
  date.instr = "DATE \\@ \"yyyy年M月d日\"";
  // The literals are split because a hex escape takes in every hex digit that follows: "\xB4"
  // joined directly to "12" would be read as one oversized escape.
  date.result = "2026\xE5\xB9\xB4" "12\xE6\x9C\x88" "17\xE6\x97\xA5";
  ASSERT_TRUE(p.insert_object(1, doc::InlineObject(date), font()).has_value());
  const auto d = body_document({p});
  const auto l = lay_body(d, 0);
  ASSERT_EQ(l->text_units.size(), 1u);
  // The expected text is read from the layout, not from the stored result, so the test follows
  // whatever the layout chose to show. The whole field is a single text unit, which the painter
  // must still be able to split between faces.
  const std::string shown = l->text_units[0].text;
  ASSERT_NE(shown.find("\xE5\xB9\xB4"), std::string::npos) << shown;

  const auto runs = items_of<Glyphs>(paint(d, *l));
  // A run has one face, so the change from the Latin font to the fallback must split the text at
  // least once.
  ASSERT_GE(runs.size(), 2u);
  std::string all;
  bool cjk_run = false;
  for (const Glyphs& run : runs) {
    ASSERT_NE(run.face, nullptr);
    all += run.text;
    EXPECT_EQ(run.sources.size(), run.glyphs.size());
    for (const auto& g : run.glyphs) EXPECT_NE(g.glyph, 0u) << run.text;  // no missing-glyph boxes
    if (run.text.find("\xE6\x9C\x88") != std::string::npos) {
      cjk_run = true;
      EXPECT_TRUE(run.face->has_char(0x6708));
    }
  }
  EXPECT_TRUE(cjk_run);
  for (const char* piece : {"x", "\xE5\xB9\xB4", "\xE6\x9C\x88", "\xE6\x97\xA5"})
    EXPECT_NE(all.find(piece), std::string::npos) << piece;
}

// ---- Tracked changes ----

doc::Document tracked(doc::CharProps changed) {
  doc::Document d = body_document({para({{"keep ", font()}, {"gone", changed}, {" also", font()}})});
  // The del index in the character properties picks an entry of this list: 0 is Ann, 1 is Bo. The
  // changed word fills clusters 5 to 8, and " also" starts at cluster 9.
  d.revisions = {{doc::RevisionKind::Delete, "Ann", ""}, {doc::RevisionKind::Delete, "Bo", ""}};
  return d;
}

TEST(PaintLinesTracked, DeletedTextLeavesItsRoomEmptyWhenHidden) {
  const doc::Document d = tracked(with(font(), [](doc::CharProps& p) { p.del = 1; }));
  const auto l = lay_body(d, 0);
  PaintOptions off;
  off.show_markup = false;
  PaintOptions hidden;
  hidden.markup.deleteMark = layout::DeleteMark::Hidden;
  // Turning markup off and hiding deletions must give the same picture. The text after the
  // deletion keeps its place at cluster 9, because painting leaves the layout alone and does not
  // close the gap.
  for (const PaintOptions& o : {off, hidden}) {
    const auto runs = items_of<Glyphs>(paint(d, *l, o));
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].text, "keep ");
    EXPECT_EQ(runs[1].text, " also");
    EXPECT_FLOAT_EQ(runs[1].glyphs[0].x, x0_of(*l, 9));
  }
  // Shown: struck through in the deleting author's colour.
  const auto out = paint(d, *l);
  const auto runs = items_of<Glyphs>(out);
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[1].color, layout::kAuthorColors[1]);
  const auto lines = items_of<Line>(out);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].color, layout::kAuthorColors[1]);
  EXPECT_FLOAT_EQ(lines[0].x0, x0_of(*l, 5));
  EXPECT_FLOAT_EQ(lines[0].x1, x1_of(*l, 8));
}

TEST(PaintLinesTracked, ACaretStandsWhereDeletedTextStarts) {
  const doc::Document d = tracked(with(font(), [](doc::CharProps& p) { p.del = 0; }));
  const auto l = lay_body(d, 0);
  PaintOptions o;
  o.markup.deleteMark = layout::DeleteMark::Caret;
  const auto out = paint(d, *l, o);
  EXPECT_EQ(count_of<Glyphs>(out), 2u);
  const auto lines = items_of<Line>(out);
  ASSERT_EQ(lines.size(), 2u);
  const float x = x0_of(*l, 5), y0 = baseline_of(*l) + 1;
  const doc::Rgb c = layout::kAuthorColors[0];
  // The caret is two strokes that meet 3 points above their feet, centred on the start of cluster
  // 5. Its feet are one point below the baseline and 1.8 to either side.
  EXPECT_EQ(lines[0], (Line{x - 1.8f, y0, x, y0 - 3, 0.6f, 1, c, LineDash::Solid}));
  EXPECT_EQ(lines[1], (Line{x, y0 - 3, x + 1.8f, y0, 0.6f, 1, c, LineDash::Solid}));
}

TEST(PaintLinesTracked, InsertedTextMarkedBoldGetsSyntheticBoldAndHashReplacesGlyphs) {
  doc::Document d = tracked(with(font(), [](doc::CharProps& p) { p.ins = 0; }));
  const auto l = lay_body(d, 0);
  PaintOptions bold;
  bold.markup.insertMark = layout::InsertMark::Bold;
  const auto runs = items_of<Glyphs>(paint(d, *l, bold));
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_TRUE(runs[1].synthetic_bold);
  EXPECT_FALSE(runs[0].synthetic_bold);
  EXPECT_EQ(runs[1].color, layout::kAuthorColors[0]);
  // The bold is made on the same face. Glyph ids are valid only for the face they were shaped
  // with, so switching to a real bold face would need a new layout.
  EXPECT_EQ(runs[1].face, runs[0].face);

  d = tracked(with(font(), [](doc::CharProps& p) { p.del = 0; }));
  PaintOptions hash;
  hash.markup.deleteMark = layout::DeleteMark::Hash;
  // The document was replaced above and l still belongs to the old one, so the paragraph is laid
  // out again.
  const auto hashed = items_of<Glyphs>(paint(d, *lay_body(d, 0), hash));
  ASSERT_EQ(hashed.size(), 3u);
  // Only the glyphs become hashes; the run's text stays the real word.
  EXPECT_EQ(hashed[1].text, "gone");
  for (const auto& g : hashed[1].glyphs) EXPECT_EQ(g.glyph, layout_test::face_of(layout_test::kSans).glyph_id('#'));
}

TEST(PaintLinesComments, CommentedTextIsShadedFirst) {
  doc::Paragraph p = para("say hello there");
  // Offsets are in bytes, and an inserted object takes three of them. The start marker at 4 moves
  // "hello" to bytes 7 to 12, which is why the end marker goes in at 12.
  ASSERT_TRUE(p.insert_object(4, doc::InlineObject::CommentStart{1}, font()).has_value());
  ASSERT_TRUE(p.insert_object(12, doc::InlineObject::CommentEnd{1}, font()).has_value());  // after "hello"
  const auto d = body_document({p});
  const auto l = lay_body(d, 0);
  const auto out = paint(d, *l);
  ASSERT_FALSE(out.empty());
  const auto* shade = std::get_if<Fill>(&out[0].value);
  ASSERT_NE(shade, nullptr);
  // The expected span is asked of the layout with the same byte range, from the start marker to
  // the end of the word.
  const auto spans = l->line_spans(0, 4, 12);
  ASSERT_EQ(spans.size(), 1u);
  EXPECT_EQ(*shade, (Fill{kX + spans[0].first, kY, spans[0].second - spans[0].first, l->lines[0].height, 1,
                          layout::kCommentShading}));
  // Guards against a match between two empty spans: a zero-width rectangle would satisfy the
  // comparison above.
  EXPECT_GT(shade->width, 20);
  PaintOptions no_comments;
  no_comments.markup.comments = false;
  EXPECT_EQ(count_of<Fill>(paint(d, *l, no_comments)), 0u);
}

// ---- Inline objects ----

TEST(PaintLinesObjects, ATurnedPictureKeepsItsSizeCentredOnItsLineBox) {
  doc::InlineObject::Image im;
  im.media = "image1.png";
  im.w = 100;
  im.h = 50;
  im.float_.rot = 90;
  doc::Paragraph p = para("ab");
  ASSERT_TRUE(p.insert_object(1, im, font()).has_value());
  const auto d = body_document({p});
  const auto l = lay_body(d, 0);
  const layout::Cluster& c = l->clusters[1];
  ASSERT_EQ(c.kind, ClusterKind::Object);
  // Turned by 90 degrees, the 100 by 50 picture needs a box 50 wide and 100 tall, and the line
  // makes room for that box.
  ASSERT_NEAR(c.advance, 50, 1e-3);
  ASSERT_NEAR(l->object_of(1).ascent, 100, 1e-3);

  const auto out = paint(d, *l, {}, 0, kAll, 0.45f);
  const auto groups = items_of<DisplayItem::TransformedGroup>(out);
  ASSERT_EQ(groups.size(), 1u);
  const float box_x = x0_of(*l, 1), box_top = baseline_of(*l) - 100;
  EXPECT_EQ(groups[0].rotation, 90);
  EXPECT_NEAR(groups[0].centre_x, box_x + 25, 1e-3);
  EXPECT_NEAR(groups[0].centre_y, box_top + 50, 1e-3);
  ASSERT_EQ(groups[0].items.size(), 1u);
  const auto& pic = std::get<DisplayItem::Picture>(groups[0].items[0].value);
  // The picture inside the group is placed unturned around the box's centre. The centre is box_x +
  // 25, so a width of 100 starts at box_x - 25; vertically 50 - 25 puts it 25 below the box's top.
  // The group's rotation then makes it fill the box.
  EXPECT_NEAR(pic.x, box_x - 25, 1e-3);
  EXPECT_NEAR(pic.y, box_top + 25, 1e-3);
  EXPECT_NEAR(pic.width, 100, 1e-3);
  EXPECT_NEAR(pic.height, 50, 1e-3);
  EXPECT_EQ(pic.alpha, 0.45f);
}

// A rule takes a line of its own across the text width and is drawn as long as it says,
// where its alignment puts it, as thick as it is, grey unless it has a colour.
TEST(PaintLinesObjects, ARuleIsDrawnAcrossItsOwnLine) {
  using R = doc::InlineObject::Rule;
  // The first value of a rule is a fixed length and the second a percentage, used when the length
  // is 0. Half of 468 is 234, centred at (468 - 234) / 2 = 117. A length of 100 aligned to the end
  // starts at 368, and 900 is cut to the full 468.
  const struct {
    const char* name;
    R rule;
    float x;
    float width;
    doc::Rgb color;
  } cases[] = {
      {"whole width", R{}, 0, 468, doc::Rgb{0xA0, 0xA0, 0xA0}},
      {"half, centred", R{0, 50, 3, doc::Rgb{0, 128, 128}, doc::FloatAlign::Center, false}, 117, 234, doc::Rgb{0, 128, 128}},
      {"its own width, at the end", R{100, 100, 1.5f, std::nullopt, doc::FloatAlign::End, false}, 368, 100,
       doc::Rgb{0xA0, 0xA0, 0xA0}},
      {"wider than the line", R{900, 100, 1.5f, std::nullopt, doc::FloatAlign::Start, true}, 0, 468,
       doc::Rgb{0xA0, 0xA0, 0xA0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    doc::Paragraph p = para("before after");
    ASSERT_TRUE(p.insert_object(7, c.rule, font()).has_value());
    const auto d = body_document({p});
    const auto l = lay_body(d, 0, 468);
    ASSERT_EQ(l->lines.size(), 3u);  // "before", the rule, "after"
    const auto fills = items_of<Fill>(paint(d, *l));
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_NEAR(fills[0].x, kX + c.x, 1e-3);
    EXPECT_NEAR(fills[0].width, c.width, 1e-3);
    EXPECT_NEAR(fills[0].height, c.rule.h, 1e-3);
    EXPECT_NEAR(fills[0].y + fills[0].height, baseline_of(*l, 1), 1e-3);
    EXPECT_EQ(fills[0].color, c.color);
  }
}

TEST(PaintLinesObjects, ChartsBecomeFiguresAndEquationsTheirBoxes) {
  doc::InlineObject::Graphic chart;
  chart.w = 40;
  chart.h = 20;
  chart.alt = "Sales by month";
  doc::Graphic g;
  g.kind = doc::GraphicKind::Diagram;
  g.w = 40;
  g.h = 20;
  doc::GraphicItem::Shape bar;
  bar.rect = {0, 0, 40, 20};
  g.items.push_back({bar});
  chart.graphic = g;
  doc::InlineObject::Equation eq;
  eq.linear = "x";
  doc::Math math;
  math.nodes = doc::MNode::parse_linear("x+1");
  eq.math = math;
  doc::Paragraph p = para("ab");
  ASSERT_TRUE(p.insert_object(1, chart, font()).has_value());
  // The chart went in at byte 1 and takes three bytes, so 4 is the place right after it. The
  // clusters are then "a", the chart, the equation and "b", numbered 0 to 3.
  ASSERT_TRUE(p.insert_object(4, eq, font()).has_value());
  const auto d = body_document({p});
  const auto l = lay_body(d, 0);
  ASSERT_EQ(l->equations.size(), 1u);

  const auto out = paint(d, *l);
  const auto figures = items_of<DisplayItem::FigureGroup>(out);
  ASSERT_EQ(figures.size(), 1u);
  EXPECT_EQ(figures[0].alt_text, "Sales by month");
  EXPECT_EQ(figures[0].graphic_kind, doc::GraphicKind::Diagram);
  ASSERT_EQ(figures[0].items.size(), 1u);
  const auto& shape = std::get<DisplayItem::Shape>(figures[0].items[0].value);
  // The bar sits at (0, 0) inside the graphic, so it lands on the graphic's top left corner: the
  // start of cluster 1, and its height of 20 above the baseline.
  EXPECT_NEAR(shape.x, x0_of(*l, 1), 1e-3);
  EXPECT_NEAR(shape.y, baseline_of(*l) - 20, 1e-3);

  // The equation's items follow at its cluster, measured up from the baseline.
  DisplayList expected;
  layout::paint_math_items(l->equations[0].box.items, x0_of(*l, 2), baseline_of(*l), 1, false, expected);
  // An empty pattern is found by std::search at once, so without this check the search below could
  // succeed with no equation drawn.
  ASSERT_FALSE(expected.empty());
  // The equation's items must appear as one unbroken stretch in the same order, but where in the
  // list they stand is left open.
  const auto it = std::search(out.begin(), out.end(), expected.begin(), expected.end());
  EXPECT_NE(it, out.end());
}

}  // namespace
