// The page painter: painting order, dimming, each kind of page item, turned text and the
// change bars in the margin.
#include "layout/paint/page.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "doc/part.h"
#include "paint_fixture.h"

namespace {

using layout::ChangedLines;
using layout::LineDash;
using layout::PageItem;
using layout::PaintOptions;
using layout_test::font;
using layout_test::para;
using namespace paint_test;

// The tests assemble a page from items placed by hand and from text laid out through the fixture,
// paint it with given options, and filter the display list by item type. Text fragments hold a
// layout plus a path into the document, so the document passed to the painter must be the one the
// layout was made from. Some tests call paint_item directly to control the alpha of a single item.
// The change-bar tests share one builder for a changed paragraph and one filter that picks the
// bars out of the painted lines.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Fills carry their colour through painting, so a test can tell by colour which part of the page
// each one came from.
PageItem fill_item(float x, doc::Rgb c) { return PageItem::Fill{{x, 0, 10, 10}, c}; }

// Built by a function so that the same stroke serves as the painted input and as the source of the
// expected alpha.
doc::Freeform ink_stroke() { return doc::Freeform::create(doc::InkTool::Pencil, 10, 10, {{0, 0}, {10, 10}}); }

PageItem ink_item() {
  PageItem::Drawing d;
  d.rect = {0, 0, 10, 10};
  // The page item stores the kind as a byte, hence the cast.
  d.shape_kind = static_cast<std::uint8_t>(doc::ShapeKind::Freeform);
  d.freeform = std::make_shared<const doc::Freeform>(ink_stroke());
  d.stroke = doc::Rgb{1, 1, 1};
  d.stroke_width = 1;
  return d;
}

// The body is filled first and the footer before the header, so the order found in the output
// comes from the painter and not from the order of insertion.
TEST(PaintPage, HeaderAndFooterComeFirstAndAreDimmedButDrawingsAreNot) {
  doc::Document d = body_document({para("Body")});
  // The header text must exist in the document under part 7, because the fragment below refers to
  // it by that number.
  d.parts[7] = doc::Part{doc::PartKind::Header, {doc::share_block(para("Head"))}};
  layout::PageLayout page = letter_page();
  page.body.push_back(fill_item(3, {3, 3, 3}));
  page.body.push_back(fragment(lay_body(d, 0), {0}, 72, 300));
  page.footer.push_back(fill_item(2, {2, 2, 2}));
  page.header.push_back(fill_item(1, {1, 1, 1}));
  const auto head = std::make_shared<const layout::ParagraphLayout>(layout_test::Lay(d)(para("Head")));
  // The path {0} alone would mean the body's first paragraph; the story reference makes it the
  // first paragraph of part 7.
  page.header.push_back(fragment(head, {0}, 72, 36, 0, kAll, 0, doc::StoryRef::of_part(7)));
  page.header.push_back(ink_item());

  const DisplayList out = layout::paint_page(d, page, {});
  const auto fills = items_of<Fill>(out);
  // Painting order is header, footer, body. With default options the first two are dimmed to 0.45
  // and the body is fully opaque.
  ASSERT_EQ(fills.size(), 3u);
  EXPECT_EQ(fills[0].color, (doc::Rgb{1, 1, 1}));
  EXPECT_EQ(fills[0].alpha, 0.45f);
  EXPECT_EQ(fills[1].color, (doc::Rgb{2, 2, 2}));
  EXPECT_EQ(fills[1].alpha, 0.45f);
  EXPECT_EQ(fills[2].alpha, 1);
  const auto runs = items_of<Glyphs>(out);
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].text, "Head");
  EXPECT_EQ(runs[0].alpha, 0.45f);
  EXPECT_EQ(runs[1].text, "Body");
  EXPECT_EQ(runs[1].alpha, 1);
  // The ink keeps its own opacity.
  const auto strokes = items_of<DisplayItem::Polyline>(out);
  ASSERT_EQ(strokes.size(), 1u);
  // The stroke sits in the dimmed header, yet its alpha comes from the freeform itself.
  EXPECT_EQ(strokes[0].alpha, ink_stroke().alpha);

  // As when a header is being edited: the header is painted at full strength and the body is the
  // part that is dimmed.
  PaintOptions edit_header;
  edit_header.dim_header_footer = false;
  edit_header.dim_body = true;
  const auto swapped = items_of<Fill>(layout::paint_page(d, page, edit_header));
  EXPECT_EQ(swapped[0].alpha, 1);
  EXPECT_EQ(swapped[2].alpha, 0.45f);

  PaintOptions no_ink;
  no_ink.hide_ink = true;
  EXPECT_EQ(count_of<DisplayItem::Polyline>(layout::paint_page(d, page, no_ink)), 0u);
  // An empty page gives an empty list; no background item is added.
  EXPECT_TRUE(layout::paint_page(d, letter_page(), {}).empty());
}

TEST(PaintPage, RulesTakeTheirBorderStyle) {
  struct Case {
    doc::BorderStyle style;
    float width;
    std::optional<doc::Rgb> color;
    float drawn;
    LineDash dash;
  };
  // Thin lines are raised to 0.25. Thick has a floor of 1.5, not a factor: 1 becomes 1.5 while 3
  // stays 3. A NaN width passes through unchanged, and a missing colour is painted black.
  const Case cases[] = {
      {doc::BorderStyle::Single, 0.1f, std::nullopt, 0.25f, LineDash::Solid},
      {doc::BorderStyle::Thick, 1, doc::Rgb{5, 6, 7}, 1.5f, LineDash::Solid},
      {doc::BorderStyle::Thick, 3, std::nullopt, 3, LineDash::Solid},
      {doc::BorderStyle::Triple, 1, std::nullopt, 1, LineDash::Double},
      {doc::BorderStyle::DotDash, 1, std::nullopt, 1, LineDash::Dashed},
      {doc::BorderStyle::Wave, 1, std::nullopt, 1, LineDash::Wave},
      {doc::BorderStyle::Dotted, kNaN, std::nullopt, kNaN, LineDash::Dotted},
  };
  // An empty document is enough, since a rule brings its own border and coordinates.
  const doc::Document d;
  for (const Case& c : cases) {
    DisplayList out;
    layout::paint_item(d, PageItem::Rule{{c.style, c.width, c.color, 0}, 1, 2, 3, 4}, {}, 0.45f, out);
    ASSERT_EQ(out.size(), 1u);
    const Line& l = std::get<Line>(out[0].value);
    EXPECT_EQ(l.x0, 1);
    EXPECT_EQ(l.y1, 4);
    // NaN is not equal to itself, so this case needs its own check.
    if (std::isnan(c.drawn)) {
      EXPECT_TRUE(std::isnan(l.width));
    } else {
      EXPECT_EQ(l.width, c.drawn);
    }
    EXPECT_EQ(l.color, c.color.value_or(doc::Rgb{0, 0, 0}));
    EXPECT_EQ(l.dash, c.dash);
    EXPECT_EQ(l.alpha, 0.45f);
  }
}

// Fills and rules are dropped as soon as they lie outside the page. Text has a margin beyond the
// edges, so at x = 700 the word is still painted while the fill and the rule are not.
TEST(PaintPage, LeavesOutWhatLiesWhollyOffThePage) {
  // Where the text's first line starts, whether its run is painted, and whether a fill and a
  // rule at the same place are.
  struct Case {
    float x, y;
    bool text, fill_and_rule;
  };
  // Comparisons with NaN are false, so a test that asks whether something is outside keeps an item
  // with no usable position. Turning the test round to ask whether it is inside would drop it.
  const Case cases[] = {
      {72, 72, true, true},        // on the page
      {600, 780, true, true},      // across the bottom right corner
      {700, 72, true, false},      // just right of the page: glyphs are kept within the margin
      {-250, 72, true, false},     // the word's last glyphs lie within the margin on the left
      {2000, 72, false, false},    // far right
      {72, -1000, false, false},   // far above
      {72, 2e8f, false, false},    // far below
      {kNaN, 72, true, true},      // no number: kept
  };
  const doc::Document d = body_document({para("Word")});
  const auto laid = lay_body(d, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
    layout::PageLayout page = letter_page();
    // The text, the fill and the rule share one start position, so each row compares their
    // treatment at the same place.
    page.body.push_back(fragment(laid, {0}, c.x, c.y));
    page.body.push_back(PageItem::Fill{{c.x, c.y, 10, 10}, {9, 9, 9}});
    page.body.push_back(PageItem::Rule{{doc::BorderStyle::Single, 1, std::nullopt, 0}, c.x, c.y, c.x + 10, c.y});
    const DisplayList out = layout::paint_page(d, page, {});
    EXPECT_EQ(count_of<Glyphs>(out), c.text ? 1u : 0u);
    EXPECT_EQ(count_of<Fill>(out), c.fill_and_rule ? 1u : 0u);
    EXPECT_EQ(count_of<Line>(out), c.fill_and_rule ? 1u : 0u);
  }
  // A page without a size keeps everything.
  layout::PageLayout unsized;
  // The same x of 2000 is dropped on a letter page above; with no page size there are no edges to
  // measure against.
  unsized.body.push_back(fragment(laid, {0}, 2000, 72));
  EXPECT_EQ(count_of<Glyphs>(layout::paint_page(d, unsized, {})), 1u);
}

TEST(PaintPage, ObjectItems) {
  doc::Document d;
  // The chart label further down names no font, so its face has to come from this setting.
  d.settings.minorFont = layout_test::kSans;
  DisplayList out;
  PageItem::Picture pic;
  pic.media = "image1.png";
  pic.rect = {10, 20, 100, 50};
  pic.crop = {0.1f, 0, 0, 0};
  pic.transform = {90, 0, 0};
  layout::paint_item(d, pic, {}, 0.45f, out);
  PageItem::Drawing shape;
  shape.rect = {0, 0, 10, 10};
  shape.shape_kind = static_cast<std::uint8_t>(doc::ShapeKind::Star);
  // Mirroring turns the default shadow's 45 degrees into 180 - 45 = 135, the angle checked at the
  // end.
  shape.transform = {0, 1, 0};
  shape.effects.shadow = doc::Shadow{};
  layout::paint_item(d, shape, {}, 0.45f, out);
  PageItem::Graphic chart;
  doc::Graphic g;
  // The chart space of 10 × 10 is painted into 20 × 20, so the label's size of 5 comes out as 10.
  g.w = 10;
  g.h = 10;
  doc::GraphicItem::Text label;
  label.rect = {0, 0, 10, 10};
  label.text = "Q1";
  label.size = 5;
  g.items.push_back({label});
  chart.graphic = std::make_shared<const doc::Graphic>(g);
  chart.rect = {0, 0, 20, 20};
  layout::paint_item(d, chart, {}, 0.45f, out);
  // This and the next two calls add nothing: frames and object boxes have no painted form here,
  // and a chart whose graphic pointer is null must be skipped, not dereferenced.
  layout::paint_item(d, PageItem::TableCellFrame{}, {}, 1, out);
  layout::paint_item(d, PageItem::ObjectBox{}, {}, 1, out);
  layout::paint_item(d, PageItem::Graphic{}, {}, 1, out);  // without its graphic

  ASSERT_EQ(out.size(), 3u);
  const auto& turned = std::get<DisplayItem::TransformedGroup>(out[0].value);
  EXPECT_EQ(turned.rotation, 90);
  // The picture keeps its unturned rectangle and its crop; only the group around it carries the
  // turn.
  EXPECT_EQ(turned.items, (DisplayList{DisplayItem::Picture{"image1.png", 10, 20, 100, 50, {0.1f, 0, 0, 0}, 0.45f}}));
  const auto& mirrored = std::get<DisplayItem::TransformedGroup>(out[1].value);
  EXPECT_TRUE(mirrored.flip_h);
  const auto& star = std::get<DisplayItem::Shape>(mirrored.items.at(0).value);
  EXPECT_EQ(star.kind, doc::ShapeKind::Star);
  EXPECT_NEAR(star.effects.shadow->angle, 135, 1e-3);
  // A floating chart is not a figure of its own; its text comes in the document's minor font.
  const auto& run = std::get<Glyphs>(out[2].value);
  EXPECT_EQ(run.text, "Q1");
  EXPECT_EQ(run.size, 10);
  EXPECT_EQ(run.alpha, 0.45f);
  // Faces are compared by address, so the run must use the very face object the fixture returns.
  EXPECT_EQ(run.face, &layout_test::face_of(layout_test::kSans));
}

// The same laid-out line is painted upright and in both turned orientations, so a link that is
// missing afterwards was dropped by painting and not by layout.
TEST(PaintPage, TurnedTextLosesItsLinks) {
  doc::CharProps linked = font();
  linked.link = "https://example.com";
  const auto d = body_document({para("link", linked)});
  const auto l = lay_body(d, 0);
  // The page is built by a lambda called on the spot, which keeps it out of the way of the pages
  // made in the loop.
  const auto upright = items_of<Glyphs>(layout::paint_page(d, [&] {
    auto p = letter_page();
    p.body.push_back(fragment(l, {0}, 72, 72));
    return p;
  }(), {}));
  ASSERT_EQ(upright.size(), 1u);
  EXPECT_EQ(upright[0].link, "https://example.com");

  for (std::uint8_t orientation : {1, 2}) {
    auto page = letter_page();
    page.body.push_back(fragment(l, {0}, 300, 400, 0, kAll, orientation));
    const DisplayList out = layout::paint_page(d, page, {});
    ASSERT_EQ(out.size(), 1u);
    const auto& group = std::get<DisplayItem::OrientedGroup>(out[0].value);
    EXPECT_EQ(group.orientation, orientation);
    // The fragment's position becomes the group's origin, so the lines inside must not be offset
    // by it a second time.
    EXPECT_EQ(group.origin_x, 300);
    EXPECT_EQ(group.origin_y, 400);
    const auto runs = items_of<Glyphs>(group.items);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_FALSE(runs[0].link);
    // Inside the group the lines stand at the origin.
    EXPECT_EQ(runs[0].glyphs[0].x, l->lines[0].positions[0]);
  }
}

// ---- Change bars ----

// A body of one paragraph wrapped over several lines at width 100, its mark or text changed
// as asked, on a page of the number given.
struct Changed {
  // Painting a changed page needs the document as well as the layout, because formatting changes
  // of a paragraph are looked up there.
  doc::Document d;
  layout::PageLayout page;
  // The same layout the fragment on the page uses, kept so that tests can work out expected
  // positions from its lines.
  layout::SharedParagraphLayout l;
};

// A plain function pointer takes only lambdas without captures. The change is applied before
// layout, so inserted text takes part in the line breaks.
Changed changed_page(void (*change)(doc::Paragraph&), std::uint32_t number = 1) {
  doc::Paragraph p = para("one two three four five six seven eight nine ten");
  change(p);
  // The layout starts out null because it can only be made once the document stands with its
  // revisions.
  Changed c{body_document({p}), letter_page(number), nullptr};
  // The zeros that the tests store in ins, del and fmtChange refer to this single entry.
  c.d.revisions = {{doc::RevisionKind::Insert, "Ann", ""}};
  c.l = lay_body(c.d, 0, 100);
  c.page.body.push_back(fragment(c.l, {0}, 72, 72));
  return c;
}

// A bar is known by being vertical and exactly 0.75 wide, a value a float holds without rounding.
// The painted order is kept, so entry 1 is the bar of the second marked line.
std::vector<Line> bars(const DisplayList& out) {
  std::vector<Line> v;
  for (const Line& l : items_of<Line>(out)) {
    if (l.x0 == l.x1 && l.width == 0.75f) v.push_back(l);
  }
  return v;
}

TEST(PaintPageBars, SideFollowsTheOptionMirrorMarginsAndThePageNumber) {
  struct Case {
    ChangedLines where;
    bool mirror;
    std::uint32_t number;
    float x;
  };
  // The bar stands 9 outside the text, which starts at 72: 63 on the left, and its mirror image
  // 612 - 63 = 549 on the right. Outside means right on odd pages and left on even ones, but only
  // with mirrored margins; otherwise it is left on both.
  const Case cases[] = {
      {ChangedLines::Outside, true, 1, 549},  {ChangedLines::Outside, true, 2, 63},
      {ChangedLines::Outside, false, 1, 63},  {ChangedLines::Outside, false, 2, 63},
      {ChangedLines::Left, true, 1, 63},      {ChangedLines::Right, false, 2, 549},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    Changed ch = changed_page([](doc::Paragraph& p) { p.props.fmtChange = doc::PropChange<doc::ParaProps>{0, {}}; },
                              c.number);
    // Set after the layout was made: the side is chosen while painting, from the document's
    // settings.
    ch.d.settings.mirrorMargins = c.mirror;
    PaintOptions o;
    o.markup.changedLines = c.where;
    const auto b = bars(layout::paint_page(ch.d, ch.page, o));
    ASSERT_EQ(b.size(), ch.l->lines.size());  // a formatting change of the paragraph marks every line
    for (const Line& l : b) EXPECT_EQ(l.x0, c.x);
    // The second line is checked because its bar shows that the line's offset within the fragment
    // is added to the fragment's 72.
    const auto& line1 = ch.l->lines[1];
    expect_near(b[1], Line{c.x, 72 + line1.top - ch.l->lines[0].top, c.x, 72 + line1.top + line1.height, 0.75f, 1,
                           {80, 80, 80}, LineDash::Solid});
  }
}

TEST(PaintPageBars, OnlyTheLinesThatHoldAChange) {
  // A deleted paragraph mark alone: the last line.
  Changed mark = changed_page([](doc::Paragraph& p) { p.mark.del = 0; });
  // With several lines, a single bar on the last one cannot be mistaken for a bar on every line.
  ASSERT_GE(mark.l->lines.size(), 3u);
  auto b = bars(layout::paint_page(mark.d, mark.page, {}));
  ASSERT_EQ(b.size(), 1u);
  const auto& last = mark.l->lines.back();
  EXPECT_NEAR(b[0].y1, 72 + last.top + last.height, 1e-3);

  // An inserted word on the second line.
  Changed word = changed_page([](doc::Paragraph& p) {
    // Offset 39 is just behind "eight": the six words and spaces before it, and those of "seven",
    // take 34 characters, and "eight" takes 5. ASSERT_TRUE returns from the function it stands in,
    // so it needs this lambda to return nothing, and a failure ends the lambda, not the test.
    ASSERT_TRUE(p.insert_text(39, "new ", [] {
                   doc::CharProps c = font();
                   c.ins = 0;
                   return c;
                 }()).has_value());
  });
  // The line is looked up after layout, since the breaks depend on the font's widths.
  const std::size_t line = word.l->line_of_offset(39);
  // If the word had landed on the first line, a bar wrongly put there would go unnoticed.
  ASSERT_GT(line, 0u);
  b = bars(layout::paint_page(word.d, word.page, {}));
  ASSERT_EQ(b.size(), 1u);
  EXPECT_NEAR(b[0].y0, 72 + word.l->lines[line].top, 1e-3);

  // Options that turn the bars off, or leave out the kind of change.
  PaintOptions o;
  o.markup.changedLinesColor = doc::Rgb{200, 0, 0};
  EXPECT_EQ(bars(layout::paint_page(word.d, word.page, o)).at(0).color, (doc::Rgb{200, 0, 0}));
  // The one switch covers inserted text and the deleted mark alike. The options object still has
  // the colour set above, which has no effect once there are no bars.
  o.markup.insertionsDeletions = false;
  EXPECT_TRUE(bars(layout::paint_page(word.d, word.page, o)).empty());
  EXPECT_TRUE(bars(layout::paint_page(mark.d, mark.page, o)).empty());
  PaintOptions none;
  none.markup.changedLines = ChangedLines::None;
  EXPECT_TRUE(bars(layout::paint_page(word.d, word.page, none)).empty());
  PaintOptions hidden;
  // Hiding the markup removes the bars even though their own option still asks for them.
  hidden.show_markup = false;
  EXPECT_TRUE(bars(layout::paint_page(word.d, word.page, hidden)).empty());
  PaintOptions dimmed;
  dimmed.dim_body = true;
  // Bars are painted with the body and share its dimming.
  EXPECT_EQ(bars(layout::paint_page(word.d, word.page, dimmed)).at(0).alpha, 0.45f);
}

TEST(PaintPageBars, HeadersAndTurnedTextGetNoneUnlessPaintedAsTheBody) {
  Changed ch = changed_page([](doc::Paragraph& p) { p.props.fmtChange = doc::PropChange<doc::ParaProps>{0, {}}; });
  layout::PageLayout header_page = letter_page();
  // The very fragment that gets bars in the body is placed in the header, so the difference comes
  // only from where it stands.
  header_page.header.push_back(ch.page.body[0]);
  EXPECT_TRUE(bars(layout::paint_page(ch.d, header_page, {})).empty());

  layout::PageLayout turned = letter_page();
  // Orientation 1 turns the text, and bars are left out although the item is in the body.
  turned.body.push_back(fragment(ch.l, {0}, 72, 72, 0, kAll, 1));
  EXPECT_TRUE(bars(layout::paint_page(ch.d, turned, {})).empty());

  // The paragraph the document no longer holds loses its paragraph-level bars.
  layout::PageLayout stale = ch.page;
  // The document has one paragraph, so path 5 finds nothing. The formatting change is read from
  // the document and not from the layout, so no bar is left.
  std::get<PageItem::LineFragment>(stale.body[0].value).path = {5};
  EXPECT_TRUE(bars(layout::paint_page(ch.d, stale, {})).empty());

  // A page of one item, as each item is painted on its own, takes the item as its body.
  EXPECT_FALSE(bars(layout::paint_page(ch.d, ch.page, {})).empty());
}

}  // namespace
