// Document to interchange model and back.
#include <gtest/gtest.h>

#include <cmath>

#include "doc/block.h"
#include "formats/html.h"
#include "formats/latex.h"
#include "formats/list_definitions.h"
#include "formats/markdown.h"
#include "formats/markdown_read.h"
#include "formats/model.h"
#include "reader_fixtures.h"

namespace {

using namespace formats::model;

// Sets only the style's id on the paragraph. No definition is added to any document's styles, so a
// test that relies on a style's own formatting must also call set_style.
doc::Paragraph para(std::string_view text, std::optional<std::string> style = {}) {
  doc::Paragraph p = doc::Paragraph::from_text(text, {});
  p.props.style = std::move(style);
  return p;
}

// Body indices in the tests match the order of the given blocks because whatever create() put in
// the body is cleared first. The result is a new document: assigning it over an existing one drops
// that one's numbering, media and styles, so callers save and restore them or add them afterwards.
doc::Document with_body(std::vector<doc::Block> blocks) {
  doc::Document d = doc::Document::create();
  d.body.clear();
  for (doc::Block& b : blocks) d.body.push_back(doc::share_block(std::move(b)));
  return d;
}

// The block must be a paragraph, since para() is dereferenced unchecked; an index past the end
// throws from at(). The reference points into m, so the model has to outlive it.
const ModelParagraph& mpara(const ModelDoc& m, std::size_t i) { return *m.blocks.at(i).para(); }

std::string text_of(const ModelParagraph& p) { return inline_plain_text(p.inlines); }

// Each input paragraph stands for one way a kind is chosen: by style id, by outline level, or by
// having nothing visible but a bottom border. Nine paragraphs go in and nine blocks come out, so
// the index of an expectation is the position in the with_body list.
TEST(FromDocument, ParagraphKinds) {
  doc::Document d = doc::Document::create();
  doc::Paragraph outline8 = para("deep");
  // An outline level deeper than the model's headings is clamped, not rejected: 8 is expected back
  // as heading level 6.
  outline8.props.outlineLevel = 8;
  doc::Paragraph rule = para("");
  doc::Borders borders;
  borders.bottom = doc::Border{doc::BorderStyle::Single, 0.5f, {}, 0};
  rule.props.borders = borders;
  // A bookmark shows nothing, so the paragraph still counts as a rule, whereas the graphic in the
  // next copy is content and turns the same bordered paragraph into body text.
  doc::Paragraph rule_with_bookmark = rule;
  rule_with_bookmark.insert_object(0, doc::InlineObject::BookmarkStart{"b"}, {});
  doc::Paragraph bordered_picture = rule;
  bordered_picture.insert_object(0, doc::InlineObject::Graphic{}, {});
  d = with_body({para("h", "Heading2"), outline8, para("t", "Title"), para("q", "IntenseQuote"), rule,
                 rule_with_bookmark, bordered_picture, para("x", "HTMLPreformatted"), para("body")});
  const ModelDoc m = from_document(d);
  ASSERT_EQ(m.blocks.size(), 9u);
  EXPECT_EQ(mpara(m, 0).kind, ModelParaKind::heading);
  EXPECT_EQ(mpara(m, 0).heading_level, 2);
  EXPECT_EQ(mpara(m, 1).heading_level, 6);
  EXPECT_EQ(mpara(m, 2).kind, ModelParaKind::title);
  EXPECT_EQ(mpara(m, 3).kind, ModelParaKind::quote);
  EXPECT_EQ(mpara(m, 4).kind, ModelParaKind::rule);
  EXPECT_EQ(mpara(m, 5).kind, ModelParaKind::rule);
  EXPECT_EQ(mpara(m, 6).kind, ModelParaKind::body);
  EXPECT_EQ(mpara(m, 7).kind, ModelParaKind::code);
  EXPECT_EQ(mpara(m, 8).kind, ModelParaKind::body);
  // A paragraph in the Title style gets the kind title but does not fill the model's title field,
  // which stays empty here.
  EXPECT_EQ(m.title, "");
}

// Tracked changes go out as accepted: a deleted row is left out, and a table all of whose rows
// are deleted with it.
TEST(FromDocument, DeletedRowsAreLeftOut) {
  doc::Document d = doc::Document::create();
  doc::Table some = doc::Table::create(2, 1, 100);
  // Setting del at all marks the row as deleted; the value 0 does not mean "not deleted".
  some.rows[0].props.del = 0;
  doc::Table all = doc::Table::create(1, 1, 100);
  all.rows[0].props.del = 0;
  d.body = {doc::share_block(std::move(some)), doc::share_block(std::move(all)),
            doc::share_block(doc::Paragraph::from_text("after", {}))};
  const ModelDoc m = from_document(d);
  // Three blocks become two: the first table keeps one of its two rows, the second loses its only
  // row and goes, and the paragraph moves up to index 1.
  ASSERT_EQ(m.blocks.size(), 2u);
  ASSERT_NE(m.blocks[0].table(), nullptr);
  EXPECT_EQ(m.blocks[0].table()->rows.size(), 1u);
  EXPECT_NE(m.blocks[1].para(), nullptr);
}

// One paragraph holds a run for each formatting case, and is converted once as body text and once
// as code. Of the runs m, l, s, h, a hidden field, d and y, the hidden and deleted ones are left
// out, which leaves the four spans m, l, s and y.
TEST(FromDocument, RunsToSpanStyles) {
  doc::Document d = doc::Document::create();
  doc::Paragraph p;
  doc::CharProps mono;
  // The monospaced font is turned into the code flag, and the font name itself is not passed on,
  // so the span has code set and no font.
  mono.font = "Courier New";
  doc::CharProps link;
  link.link = "http://x";
  // The underline of a link counts as part of being a link: the span keeps the address but does
  // not report an underline.
  link.underline = doc::Underline::Single;
  doc::CharProps shaded;
  // With the highlight stated as None, the shading is what shows, so the model's highlight is
  // expected to be the shading colour.
  shaded.highlight = doc::Highlight::None;
  shaded.shading = doc::Rgb{0, 0xFF, 0};
  doc::CharProps hidden;
  hidden.hidden = true;
  doc::CharProps deleted;
  deleted.del = 0;
  doc::CharProps lit;
  // This run checks three reductions: a named highlight becomes its RGB value (0x80, 0x80, 0), a
  // double strike becomes a plain strike, and an automatic colour becomes no colour at all.
  lit.highlight = doc::Highlight::DarkYellow;
  lit.doubleStrike = true;
  lit.color = doc::TextColor::automatic();
  ASSERT_TRUE(p.insert_text(0, "m", mono));
  ASSERT_TRUE(p.insert_text(1, "l", link));
  ASSERT_TRUE(p.insert_text(2, "s", shaded));
  ASSERT_TRUE(p.insert_text(3, "h", hidden));
  ASSERT_TRUE(p.insert_object(4, doc::InlineObject::Field{"", "gone", false}, hidden));
  // Positions are byte offsets into the text, and an inserted object takes up bytes there too, so
  // after the field the end is taken from text.size() and not counted on as 5.
  ASSERT_TRUE(p.insert_text(p.text.size(), "d", deleted));
  ASSERT_TRUE(p.insert_text(p.text.size(), "y", lit));
  // The same runs under a code paragraph style: the paragraph's kind already says code, so its
  // spans must repeat neither the code flag nor the font.
  doc::Paragraph code = p;
  code.props.style = "Code";
  d = with_body({p, code});
  // The style is added after with_body, which replaced the whole document, styles included.
  doc::Style code_style{};
  code_style.id = "Code";
  code_style.name = "Code";
  d.styles.set_style(code_style);
  const ModelDoc m = from_document(d);
  const Inlines& items = mpara(m, 0).inlines;
  ASSERT_EQ(items.size(), 4u);
  const auto style = [&](std::size_t i) { return items[i].get_if<ModelInline::Text>()->style; };
  EXPECT_TRUE(style(0).code);
  EXPECT_FALSE(style(0).font);
  EXPECT_EQ(style(1).link, "http://x");
  EXPECT_FALSE(style(1).underline);
  EXPECT_EQ(style(2).highlight, (Rgb{0, 0xFF, 0}));
  EXPECT_EQ(items[3].get_if<ModelInline::Text>()->text, "y");
  EXPECT_EQ(style(3).highlight, (Rgb{0x80, 0x80, 0}));
  EXPECT_TRUE(style(3).strike);
  EXPECT_FALSE(style(3).color);
  const auto& in_code = mpara(m, 1).inlines[0].get_if<ModelInline::Text>()->style;
  EXPECT_FALSE(in_code.code);
  EXPECT_FALSE(in_code.font);
}

// A form feed in the text is a page break, which the model states as page_break_before on the
// paragraph that follows. Splitting "ab\fcd" gives the item "ab" and a plain paragraph "cd", so
// the item is not numbered twice. A break at the very start of an item makes no empty item: "x"
// keeps its bullet and level and just gets the flag. With the third paragraph's two halves that
// makes five blocks.
TEST(FromDocument, PageBreakSplitsAListItem) {
  doc::Document d = doc::Document::create();
  const std::uint32_t num = d.numbering.add_list(doc::ListKind::of(doc::ListKind::Kind::Bullet));
  doc::Paragraph item = para("ab\fcd");
  item.props.numbering = doc::NumRef{num, 0};
  doc::Paragraph leading = para("\fx");
  leading.props.numbering = doc::NumRef{num, 1};
  // The items refer to num, which is defined in this document's numbering. It is copied out
  // because the next line replaces d, and put back afterwards.
  const doc::Numbering numbering = d.numbering;
  d = with_body({item, leading});
  d.numbering = numbering;
  doc::Paragraph mixed = para("\xEF\x80\x80x\fy");  // U+F000 shares its first byte with U+FFFC
  // Offset 4 is counted in bytes: three for U+F000 and one for "x", which puts the field F just
  // before the form feed. G goes to the end, so the split has to hand each object to its own half,
  // giving "xF" after the U+F000 and "yG".
  ASSERT_TRUE(mixed.insert_object(4, doc::InlineObject::Field{"", "F", false}, {}));
  ASSERT_TRUE(mixed.insert_object(mixed.text.size(), doc::InlineObject::Field{"", "G", false}, {}));
  d.body.push_back(doc::share_block(mixed));
  const ModelDoc m = from_document(d);
  ASSERT_EQ(m.blocks.size(), 5u);
  EXPECT_EQ(text_of(mpara(m, 3)), "\xEF\x80\x80xF");
  EXPECT_EQ(text_of(mpara(m, 4)), "yG");
  EXPECT_EQ(text_of(mpara(m, 0)), "ab");
  EXPECT_EQ(mpara(m, 0).list_kind, ModelListKind::bullet);
  EXPECT_EQ(text_of(mpara(m, 1)), "cd");
  EXPECT_FALSE(mpara(m, 1).list_kind);
  EXPECT_TRUE(mpara(m, 1).page_break_before);
  EXPECT_EQ(text_of(mpara(m, 2)), "x");
  EXPECT_EQ(mpara(m, 2).list_kind, ModelListKind::bullet);
  EXPECT_EQ(mpara(m, 2).list_level, 1);
  EXPECT_TRUE(mpara(m, 2).page_break_before);
}

TEST(FromDocument, ObjectsPicturesAndTables) {
  doc::Document d = doc::Document::create();
  // Only the eight signature bytes of a PNG; the conversion has to recognise and pass on the data,
  // not decode it.
  const std::vector<std::uint8_t> bytes{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  const std::string media = d.add_media(bytes, "png");
  doc::Paragraph p;
  ASSERT_TRUE(p.insert_object(0, doc::InlineObject::Image{.media = media, .w = 50, .h = 40, .alt = "pic", .float_ = {}, .embed = {}}, {}));
  // No media of this name is stored, so the picture cannot be written and its alternative text
  // "lost" takes its place as ordinary text.
  ASSERT_TRUE(p.insert_object(p.text.size(), doc::InlineObject::Image{.media = "missing.png", .alt = "lost", .float_ = {}, .embed = {}}, {}));
  // This bookmark is left out of the model while "top" becomes an anchor, which is why five
  // objects give only four inlines.
  ASSERT_TRUE(p.insert_object(p.text.size(), doc::InlineObject::BookmarkStart{"_GoBack"}, {}));
  ASSERT_TRUE(p.insert_object(p.text.size(), doc::InlineObject::BookmarkStart{"top"}, {}));
  doc::InlineObject::Equation eq;
  eq.math = doc::Math{doc::MNode::parse_linear("a/b"), {}, {}};
  ASSERT_TRUE(p.insert_object(p.text.size(), eq, {}));

  doc::Table t = doc::Table::create(3, 2, 200);
  // The first column is one merge over all three rows: the top cell gets rowspan 3, and the two
  // below stay in their rows as continuation cells, so column positions are unchanged.
  t.rows[0].cells[0].props.vmerge = doc::VMerge::Restart;
  t.rows[1].cells[0].props.vmerge = doc::VMerge::Continue;
  t.rows[2].cells[0].props.vmerge = doc::VMerge::Continue;
  t.rows[0].cells[1].props.shading = doc::Rgb{1, 2, 3};
  t.props.look.headerRow = true;
  // with_body returns a document without this media, so the store is carried over. The buffers are
  // shared pointers to the same data, which lets the test compare addresses below.
  const auto media_store = d.media;
  d = with_body({p, t, doc::Paragraph()});
  d.media = media_store;
  const std::string& name = media;
  const ModelDoc m = from_document(d);
  const Inlines& items = mpara(m, 0).inlines;
  ASSERT_EQ(items.size(), 4u);
  const ModelImage* image = items[0].get_if<ModelImage>();
  ASSERT_TRUE(image);
  EXPECT_EQ(image->data.get(), d.media.at(name).get());  // shared, not copied
  EXPECT_EQ(image->format, "png");
  EXPECT_EQ(image->width, 50);
  EXPECT_EQ(items[1].get_if<ModelInline::Text>()->text, "lost");
  EXPECT_EQ(items[2].get_if<ModelInline::Anchor>()->name, "top");
  EXPECT_EQ(items[3].get_if<ModelInline::Equation>()->linear, "a/b");

  const ModelTable& table = *m.blocks.at(1).table();
  EXPECT_EQ(table.rows[0][0].rowspan, 3u);
  EXPECT_TRUE(table.rows[1][0].continuation);
  EXPECT_TRUE(table.rows[2][0].continuation);
  EXPECT_EQ(table.rows[0][1].shading, (Rgb{1, 2, 3}));
  // The headerRow setting of the table becomes a flag on the cells of the first row only.
  EXPECT_TRUE(table.rows[0][0].header);
  EXPECT_FALSE(table.rows[1][0].header);
}

// Vertical merges as the writers get them: a merged-away cell's content moves into the cell
// the merge began with (an empty one adds nothing), a merge may begin with a cell that does not
// say so, and a cell continuing nothing above stands on its own with its content.
TEST(FromDocument, MergedAwayCellsGiveTheirContentToTheMergedCell) {
  doc::Table t = doc::Table::create(4, 2, 200);
  // Replaces a cell's content with a single paragraph. An empty text still leaves a paragraph in
  // the cell, which is what the rule about empty cells adding nothing is tried on.
  const auto set = [&](std::size_t r, std::size_t c, std::string_view text, doc::VMerge merge) {
    t.rows[r].cells[c].blocks = {doc::share_block(para(text))};
    t.rows[r].cells[c].props.vmerge = merge;
  };
  set(0, 0, "", doc::VMerge::Restart);
  set(1, 0, "one", doc::VMerge::Continue);
  set(2, 0, "", doc::VMerge::Continue);
  set(3, 0, "three", doc::VMerge::Continue);
  set(0, 1, "top", doc::VMerge::None);
  set(1, 1, "below", doc::VMerge::Continue);
  const doc::Document d = with_body({t, doc::Paragraph()});
  // Kept in a named variable because m is a reference into it; a temporary would be gone before
  // the expectations run.
  const ModelDoc model = from_document(d);
  const ModelTable& m = *model.blocks.at(0).table();
  const auto texts = [](const ModelCell& cell) {
    std::vector<std::string> out;
    for (const ModelBlock& b : cell.blocks) out.push_back(text_of(*b.para()));
    return out;
  };
  // Column 0 holds "", "one", "" and "three" from top to bottom. The merged cell ends up with only
  // "one" and "three", without blank paragraphs for the empty cells, and spans 4 rows. In column 1
  // the merge starts at "top", whose cell says None, and ends after "below".
  EXPECT_EQ(texts(m.rows[0][0]), (std::vector<std::string>{"one", "three"}));
  EXPECT_EQ(m.rows[0][0].rowspan, 4u);
  EXPECT_EQ(texts(m.rows[0][1]), (std::vector<std::string>{"top", "below"}));
  EXPECT_EQ(m.rows[0][1].rowspan, 2u);
  for (std::size_t r = 1; r < 4; ++r) {
    EXPECT_TRUE(m.rows[r][0].continuation);
    // A merged-away cell may be left with no blocks or with one empty paragraph; both count as
    // emptied, and what matters is that its text is not written twice.
    EXPECT_TRUE(m.rows[r][0].blocks.empty() || texts(m.rows[r][0]) == std::vector<std::string>{""}) << r;
  }
  EXPECT_TRUE(m.rows[1][1].continuation);
  EXPECT_FALSE(m.rows[2][1].continuation);

  doc::Table orphan = doc::Table::create(1, 1, 100);
  orphan.rows[0].cells[0].blocks = {doc::share_block(para("alone"))};
  orphan.rows[0].cells[0].props.vmerge = doc::VMerge::Continue;
  // The converted model gets a name of its own because o refers into it.
  const ModelDoc alone = from_document(with_body({orphan, doc::Paragraph()}));
  const ModelTable& o = *alone.blocks.at(0).table();
  EXPECT_FALSE(o.rows[0][0].continuation);
  EXPECT_EQ(texts(o.rows[0][0]), (std::vector<std::string>{"alone"}));
}

TEST(FromDocument, TablesDeeperThanSevenFlatten) {
  // Wraps a paragraph in the given number of one-cell tables, from the inside out. Each round
  // moves the current block into a new cell before the table takes its place, so inner is assigned
  // again before it is read.
  const auto nest = [](int depth) {
    doc::Block inner = para("core");
    for (int i = 0; i < depth; ++i) {
      doc::Table t = doc::Table::create(1, 1, 100);
      t.rows[0].cells[0].blocks = {doc::share_block(std::move(inner))};
      inner = std::move(t);
    }
    return inner;
  };
  // Counts tables by following the first block of the first cell until it is not a table. This
  // sees the whole chain because nest() puts exactly one block in each cell.
  const auto depth_of = [](const ModelDoc& m) {
    int depth = 0;
    const std::vector<ModelBlock>* blocks = &m.blocks;
    while (!blocks->empty() && blocks->front().table()) {
      ++depth;
      blocks = &blocks->front().table()->rows[0][0].blocks;
    }
    return depth;
  };
  EXPECT_EQ(depth_of(from_document(with_body({nest(8)}))), 8);
  // The outermost table may have seven more below it, eight in all. With nine, the innermost no
  // longer comes out as a table, so the count stays at 8.
  EXPECT_EQ(depth_of(from_document(with_body({nest(9)}))), 8);
}

// The items carry no list id, so the writer has to tell lists apart by their position and kind.
// The indices used below are a, b, c, d, e, f at 0 to 5, "between" at 6, g at 7 and the last
// heading at 8.
TEST(ToDocument, StylesListsAndTables) {
  ModelDoc m;
  const auto item = [](std::string t, ModelListKind k, std::uint8_t level, ModelParaKind kind = ModelParaKind::body) {
    ModelParagraph p;
    push_text(p.inlines, t, {});
    p.list_kind = k;
    p.list_level = level;
    p.kind = kind;
    if (kind == ModelParaKind::heading) p.heading_level = 2;
    return p;
  };
  const auto O = ModelListKind::ordered;
  const auto B = ModelListKind::bullet;
  m.blocks = {item("a", B, 0), item("b", B, 0), item("c", O, 0), item("d", O, 0), item("e", B, 1),
              item("f", O, 0, ModelParaKind::heading)};
  ModelParagraph body;
  push_text(body.inlines, "between", {});
  m.blocks.push_back(body);
  m.blocks.push_back(item("g", O, 0));
  ModelParagraph heading0;
  heading0.kind = ModelParaKind::heading;
  m.blocks.push_back(heading0);
  const doc::Document d = to_document(m);
  // Only for paragraphs in a list: numbering is dereferenced without a check, so index 6 or 8 must
  // not be passed.
  const auto num_of = [&](std::size_t i) { return d.body.at(i)->para()->props.numbering->num; };
  // At level 0 the change from bullet to ordered after b starts a second list. The deeper bullet e
  // does not end it, so f is still in the list of c and d. The body paragraph does end it, so g
  // starts a third, which gives the three instances.
  EXPECT_EQ(num_of(0), num_of(1));
  EXPECT_NE(num_of(1), num_of(2));
  EXPECT_EQ(num_of(2), num_of(5));
  EXPECT_NE(num_of(5), num_of(7));
  EXPECT_EQ(d.numbering.nums.size(), 3u);
  // Definitions are numbered from 0 and instances from 1.
  EXPECT_EQ(d.numbering.abstracts.front().id, 0u);
  EXPECT_EQ(d.numbering.nums.front().id, 1u);
  const doc::AbstractNum* second = d.numbering.abstract_num(d.numbering.num(num_of(2))->abstractId);
  // One definition holds levels of different kinds: level 0 is decimal from c, and level 1 is a
  // bullet from e.
  EXPECT_EQ(second->levels[0].format, doc::NumFormat::Decimal);
  EXPECT_EQ(second->levels[1].format, doc::NumFormat::Bullet);
  EXPECT_EQ(d.body.at(0)->para()->props.style, "ListParagraph");
  // A heading that is also a list item keeps its heading style and its number, where a body item
  // gets ListParagraph. The heading at index 8, whose level was never set, becomes Heading1.
  EXPECT_EQ(d.body.at(5)->para()->props.style, "Heading2");
  EXPECT_EQ(d.body.at(8)->para()->props.style, "Heading1");
  // The Code style is added only when it is used, and no paragraph here is code.
  EXPECT_EQ(d.styles.get("Code"), nullptr);
}

// An item of the ordered list `id` at `level`, stating `number` (0: none).
ModelBlock ordered_item(std::string text, std::uint8_t level, std::uint32_t number, std::uint32_t id) {
  // list_format stays unset, so the level takes the converter's own labels unless another item of
  // the list has given it some. In the tests below these show as "1." at level 0 and "a." at level
  // 1.
  ModelParagraph p;
  push_text(p.inlines, text, {});
  p.list_kind = ModelListKind::ordered;
  p.list_level = level;
  p.list_number = number;
  p.list_id = id;
  return ModelBlock(std::move(p));
}

// Items of a list the model names are one list of the document wherever they stand: the
// paragraphs between them do not start it again, a deeper item after them shows the numbers
// counted above it, a level first met later takes its labels then, and an item whose number
// the count would not give starts the count there.
TEST(ToDocument, NamedListsCountOnAcrossOtherBlocks) {
  const auto item = [](std::string t, std::uint8_t level, std::uint32_t number, std::uint32_t id = 4) {
    return ordered_item(std::move(t), level, number, id);
  };
  ModelParagraph body;
  push_text(body.inlines, "between", {});
  ModelParagraph sub = *item("three one", 1, 1).para();
  // In the pattern %1 is the number of the level above and %2 this level's own, so after "three"
  // the label reads "3.a)". "three two" states no format and still shows "3.b)", since the level
  // keeps the labels it took here.
  sub.list_format = ModelListLevel{doc::NumFormat::LowerLetter, "%1.%2)", 1, doc::LevelSuffix::Space};
  ModelDoc m;
  // List 9 stands between the items of list 4 without disturbing its count, so "four" gets 4.
  // "again" states 1 where the count would give 5, which makes list 4 start again there.
  m.blocks = {item("one", 0, 1), item("two", 0, 2), item("three", 0, 3), body, sub, item("three two", 1, 2), body,
              item("other", 0, 1, 9), item("four", 0, 4), item("again", 0, 1), item("again two", 0, 2)};
  const doc::Document d = to_document(m);
  EXPECT_EQ(reader_fixtures::labelled_lines(d),
            (std::vector<std::string>{"1.\tone", "2.\ttwo", "3.\tthree", "between", "3.a) three one",
                                      "3.b) three two", "between", "1.\tother", "4.\tfour", "1.\tagain",
                                      "2.\tagain two"}));
  // One definition for list 4, a second instance of it where it restarts; one for list 9.
  EXPECT_EQ(d.numbering.abstracts.size(), 2u);
  EXPECT_EQ(d.numbering.nums.size(), 3u);
}

// An item labelled otherwise than its list's level (a list style of its own) keeps its labels
// and counts on in the list; items in a row with the same labels share one instance.
TEST(ToDocument, ItemsWithLabelsOfTheirOwnCountOnInTheirList) {
  const auto item = [](std::string t, doc::NumFormat format, std::uint32_t number) {
    ModelParagraph p;
    push_text(p.inlines, t, {});
    p.list_kind = ModelListKind::ordered;
    p.list_number = number;
    p.list_id = 4;
    p.list_format = ModelListLevel{format, "%1.", 1, doc::LevelSuffix::Tab};
    return ModelBlock(std::move(p));
  };
  using F = doc::NumFormat;
  ModelDoc m;
  // "two" and "three" count on as 2 and 3 but are labelled B. and C., and "four" returns to the
  // list's own decimal labels with 4. "five" states 7 where 5 would follow, so the count jumps and
  // "six" goes on with 8.
  m.blocks = {item("one", F::Decimal, 1),     item("two", F::UpperLetter, 2), item("three", F::UpperLetter, 3),
              item("four", F::Decimal, 4),    item("five", F::UpperRoman, 7), item("six", F::Decimal, 8)};
  const doc::Document d = to_document(m);
  EXPECT_EQ(reader_fixtures::labelled_lines(d), (std::vector<std::string>{"1.\tone", "B.\ttwo", "C.\tthree", "4.\tfour",
                                                                          "VII.\tfive", "8.\tsix"}));
  EXPECT_EQ(d.numbering.abstracts.size(), 1u);
  EXPECT_EQ(d.numbering.nums.size(), 4u);  // the list's, B. and C.'s, the one made where "five" states 7, VII.'s
}

// Lists whose levels are equal share one definition, each an instance of it that restarts;
// what they show is what a definition of each one's own would: a new list starts at its
// first number, a named list that goes on after another goes on from its own count at every
// level, and a list that begins below a level it never numbered shows that level's start.
TEST(ToDocument, SeparateListsShareOneDefinitionAndNumberAsTheirOwn) {
  // An id of 0 stands for a list the model does not name, and a number of 0 for one it does not
  // state.
  const auto item = [](std::string t, std::uint8_t level, std::uint32_t id, std::uint32_t number = 0) {
    return ordered_item(std::move(t), level, number, id);
  };
  ModelParagraph body;
  push_text(body.inlines, "between", {});
  ModelDoc m;
  // The unnamed runs are equal lists separated by a paragraph, so each must start again at 1
  // although all three use the same definition.
  for (int k = 0; k < 3; ++k) m.blocks.insert(m.blocks.end(), {item("run", 0, 0), item("run two", 0, 0), body});
  // List 1 is broken off by list 2 after "a sub" and then resumed at level 1 before level 0: "a
  // sub two" shows b. and "a two" shows 2., although list 2 has counted both levels of the shared
  // definition in between. "c five" checks a jump within a list, from 1 to 5.
  m.blocks.insert(m.blocks.end(), {item("a", 0, 1, 1), item("a sub", 1, 1, 1), body, item("b", 0, 2, 1),
                                   item("b sub", 1, 2, 1), item("b sub two", 1, 2, 2), body, item("a sub two", 1, 1, 2),
                                   item("a two", 0, 1, 2), body, item("c", 0, 3, 1), item("c five", 0, 3, 5)});
  const doc::Document d = to_document(m);
  EXPECT_EQ(reader_fixtures::labelled_lines(d),
            (std::vector<std::string>{"1.\trun", "2.\trun two", "between", "1.\trun", "2.\trun two", "between",
                                      "1.\trun", "2.\trun two", "between", "1.\ta", "a.\ta sub", "between", "1.\tb",
                                      "a.\tb sub", "b.\tb sub two", "between", "b.\ta sub two", "2.\ta two",
                                      "between", "1.\tc", "5.\tc five"}));
  EXPECT_EQ(d.numbering.abstracts.size(), 1u);

  // Items below a level the list has not numbered show its start, in a definition of the
  // list's own where the shared one has counted that level.
  ModelParagraph nested = *item("nested", 1, 5).para();
  nested.list_format = ModelListLevel{doc::NumFormat::Decimal, "%1.%2.", 1, doc::LevelSuffix::Space};
  // Three variants of one paragraph, all with the text "nested". List 4 numbers level 0 and then
  // level 1, while list 5 has an item at level 1 only.
  ModelParagraph first = nested;
  first.list_level = 0;
  first.list_format.reset();
  first.list_id = 4;
  ModelParagraph first_nested = nested;
  first_nested.list_id = 4;
  ModelDoc deep;
  deep.blocks = {first, first_nested, body, nested};
  const doc::Document e = to_document(deep);
  // The last label's leading 1 is the start of a level that list 5 never numbered. List 4 has
  // already counted that level in its definition, so list 5 cannot share it, and two definitions
  // are expected.
  EXPECT_EQ(reader_fixtures::labelled_lines(e),
            (std::vector<std::string>{"1.\tnested", "1.1. nested", "between", "1.1. nested"}));
  EXPECT_EQ(e.numbering.abstracts.size(), 2u);
}

// Definitions that cannot be shared spend the read's budget, and stop being made once it is spent.
TEST(ToDocument, DistinctListDefinitionsSpendTheReadBudget) {
  // The budget is not handed to the lists, yet it is what records their cost, so it has to be in
  // place before the first definition is made and stay alive until exceeded() is asked.
  const base::ReadBudget budget;
  doc::Numbering numbering;
  ListDefinitions lists(numbering);
  std::vector<doc::Level> levels = doc::ListKind::of(doc::ListKind::Kind::Number).levels();
  // The expected count charges 9 blocks to each definition. The division rounds down, so
  // kMaxReadBlocks / 9 definitions fit and the next one would not; the ten extra rounds show that
  // no more are made after that point.
  for (std::uint32_t k = 1; k <= base::kMaxReadBlocks / 9 + 10; ++k) {
    // A different start number in each round keeps the levels unequal; equal levels would share
    // one definition and spend the budget only once.
    levels[0].start = k;
    lists.item(lists.add(levels), 0, std::nullopt);
  }
  EXPECT_EQ(budget.exceeded(), std::optional<std::string>("limit exceeded: too many list definitions"));
  EXPECT_EQ(numbering.abstracts.size(), base::kMaxReadBlocks / 9);
}

// Checks values a model may hold but a document may not: control characters, oversized or
// undefined measures and a tiny font size. They are dropped, cut or replaced, and the conversion
// still succeeds.
TEST(ToDocument, CodeStyleTextCleaningAndPictures) {
  ModelDoc m;
  ModelTable table;
  ModelCell cell;
  ModelParagraph code;
  code.kind = ModelParaKind::code;
  SpanStyle mono;
  mono.code = true;
  // Of the characters after "x" only the form feed is kept, being a page break. U+FFFC has to go
  // because in a document's text it marks the place of an object, and none belongs to this one.
  push_text(code.inlines, "x\v\f\xEF\xBF\xBC", mono);
  cell.blocks.push_back(code);
  table.rows.push_back({cell});
  table.widths = {5000};
  m.blocks.push_back(table);
  ModelParagraph body;
  push_text(body.inlines, "y", mono);
  const auto image = load_picture({0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}, {}, {}, "a");
  ASSERT_TRUE(image);
  ModelImage tall = *image;
  // The height of 2000 is cut to 1584, the same limit that the table's width of 5000 meets. NaN
  // cannot be cut to a range, so the width falls back to 72.
  tall.height = 2000;
  tall.width = NAN;
  body.inlines.push_back(tall);
  body.inlines.push_back(ModelInline::Anchor{"top"});
  SpanStyle odd;
  // Half a point is too small for a font size, so the run is written with no size of its own.
  odd.size = 0.5f;
  push_text(body.inlines, "z", odd);
  m.blocks.push_back(body);
  const doc::Document d = to_document(m);
  ASSERT_NE(d.styles.get("Code"), nullptr);
  const doc::Table& t = *d.body.at(0)->table();
  EXPECT_EQ(t.grid, (std::vector<float>{1584}));
  const doc::Paragraph& in_cell = *t.rows[0].cells[0].blocks[0]->para();
  EXPECT_EQ(in_cell.text, "x\f");
  // Inside a code paragraph the run needs no font because the Code style brings it. The same span
  // in a body paragraph has to state Courier New itself.
  EXPECT_FALSE(in_cell.runs[0].props.font);
  const doc::Paragraph& p = *d.body.at(1)->para();
  EXPECT_EQ(p.runs[0].props.font, "Courier New");
  const auto* pic = std::get_if<doc::InlineObject::Image>(&p.objects[0].value);
  ASSERT_TRUE(pic);
  EXPECT_EQ(pic->w, 72);
  EXPECT_EQ(pic->h, 1584);
  EXPECT_EQ(d.media.at(pic->media).get(), image->data.get());  // the buffer itself is stored
  // An anchor is one inline in the model but a start and an end in the document, so it takes up
  // objects 1 and 2 after the picture.
  EXPECT_TRUE(p.objects[1].is<doc::InlineObject::BookmarkStart>());
  EXPECT_TRUE(p.objects[2].is<doc::InlineObject::BookmarkEnd>());
  EXPECT_FALSE(p.runs.back().props.size);
}

TEST(ToDocument, TableGridSpansAndMerges) {
  ModelTable t;
  ModelRow wide;
  // The row asks for 62 + 5 + 68 = 135 columns, more than the 63 a grid may have. The first cell
  // fills columns 0 to 61, so the second starts at the last one and its span is cut from 5 to 1.
  for (int i = 0; i < 70; ++i) wide.push_back(ModelCell{});
  wide[0].colspan = 62;
  wide[1].colspan = 5;
  t.rows.push_back(wide);
  ModelCell top;
  top.rowspan = 2;
  ModelCell cont;
  cont.continuation = true;
  t.rows.push_back({top});
  t.rows.push_back({cont});
  // A row without cells still gets one cell in the document.
  t.rows.push_back({});
  ModelDoc m;
  m.blocks.push_back(t);
  const doc::Document d = to_document(m);
  const doc::Table& table = *d.body.at(0)->table();
  EXPECT_EQ(table.grid.size(), 63u);
  // The second cell is cut at the last column; the empty cells past it join it, adding nothing.
  ASSERT_EQ(table.rows[0].cells.size(), 2u);
  EXPECT_EQ(table.rows[0].cells[1].props.span, 1u);
  EXPECT_EQ(table.rows[0].cells[1].blocks.size(), 1u);
  EXPECT_EQ(table.rows[1].cells[0].props.vmerge, doc::VMerge::Restart);
  EXPECT_EQ(table.rows[2].cells[0].props.vmerge, doc::VMerge::Continue);
  EXPECT_EQ(table.rows[3].cells.size(), 1u);

  // The model's widths stand however narrow; without a width for every column, or with one
  // of 0 (unknown), the columns share the text's width.
  struct Widths {
    std::vector<float> model;
    std::vector<float> grid;
  };
  // In the last three cases the model's widths are not usable as a set, so even the valid 100 is
  // ignored and both columns get half of the text's width of 468, which is 234 each.
  const Widths cases[] = {
      {{100, 0.5f}, {100, 0.5f}},
      {{3.95f, 1.4f}, {3.95f, 1.4f}},
      {{100, 0}, {234, 234}},
      {{100}, {234, 234}},
      {{100, NAN}, {234, 234}},
  };
  for (const Widths& c : cases) {
    ModelTable two;
    two.rows.push_back({ModelCell{}, ModelCell{}});
    two.widths = c.model;
    ModelDoc m2;
    m2.blocks.push_back(two);
    EXPECT_EQ(to_document(m2).body.at(0)->table()->grid, c.grid) << c.model.size();
  }
}

TEST(RoundTrip, DocumentModelDocumentKeepsStructure) {
  // Starts and ends with the model, so it shows what survives a document in between. Blocks 0 to 4
  // are paragraphs of different kinds, 5 is the table and 6 the closing paragraph.
  ModelDoc m;
  const auto p = [](std::string t, ModelParaKind kind = ModelParaKind::body) {
    ModelParagraph out;
    push_text(out.inlines, t, {});
    out.kind = kind;
    if (kind == ModelParaKind::heading) out.heading_level = 3;
    return out;
  };
  m.blocks = {p("T", ModelParaKind::title), p("H", ModelParaKind::heading), p("Q", ModelParaKind::quote),
              p("C", ModelParaKind::code), p("", ModelParaKind::rule)};
  ModelTable t;
  ModelCell shaded;
  shaded.blocks.push_back(p("s"));
  shaded.shading = Rgb{0xFF, 0xFF, 0};
  shaded.rowspan = 2;
  ModelCell span;
  span.blocks.push_back(p("w"));
  span.colspan = 2;
  ModelCell cont;
  cont.continuation = true;
  // The continuation cell holds the place under the shaded cell, so the empty cell beside it stays
  // in column 1. The last row fills both columns with a single cell of span 2.
  t.rows = {{shaded, ModelCell{}}, {cont, ModelCell{}}, {span}};
  m.blocks.push_back(t);
  m.blocks.push_back(p("end"));
  // The title field is separate from the paragraph "T" of kind title, and both have to come back.
  m.title = "Title";
  const ModelDoc back = from_document(to_document(m));
  EXPECT_EQ(back.title, "Title");
  // An equal number of blocks also shows that the rule comes back as one paragraph and that the
  // table brings no extra one, as "end" already follows it.
  ASSERT_EQ(back.blocks.size(), m.blocks.size());
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(back.blocks[i].para()->kind, m.blocks[i].para()->kind) << i;
    EXPECT_EQ(text_of(*back.blocks[i].para()), text_of(*m.blocks[i].para())) << i;
  }
  EXPECT_EQ(back.blocks[1].para()->heading_level, 3);
  const ModelTable& bt = *back.blocks[5].table();
  EXPECT_EQ(bt.rows[0][0].rowspan, 2u);
  EXPECT_EQ(bt.rows[0][0].shading, (Rgb{0xFF, 0xFF, 0}));
  EXPECT_TRUE(bt.rows[1][0].continuation);
  EXPECT_EQ(bt.rows[2][0].colspan, 2u);
}

}  // namespace

namespace {

using namespace formats::model;

// The other direction: a document goes out to the model and in again. Styles may change to the
// ones the model's kinds stand for, as HTMLPreformatted does to Code, while numbering, pictures,
// bookmarks, equations and merges must keep their meaning.
TEST(RoundTrip, DocumentThroughModelAndBack) {
  doc::Document d = doc::Document::create();
  const std::uint32_t list = d.numbering.add_list(doc::ListKind::of(doc::ListKind::Kind::Number));
  const std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  const std::string media = d.add_media(png, "png");
  const auto paragraph = [](std::string_view text, std::optional<std::string> style = {}) {
    doc::Paragraph p = doc::Paragraph::from_text(text, {});
    p.props.style = std::move(style);
    return p;
  };
  const auto item = [&](std::string_view text) {
    doc::Paragraph p = paragraph(text);
    p.props.numbering = doc::NumRef{list, 0};
    return p;
  };
  doc::Paragraph deep = paragraph("deep");
  deep.props.outlineLevel = 8;
  doc::Paragraph rule;
  doc::Borders borders;
  borders.bottom = doc::Border{doc::BorderStyle::Single, 1, {}, 0};
  rule.props.borders = borders;
  doc::Paragraph objects = paragraph("x");
  // The picture goes in after "x" and the bookmark then in front of it, which moves the picture
  // on; the equation is added at the current end. The order is thus bookmark, x, picture,
  // equation.
  ASSERT_TRUE(objects.insert_object(1, doc::InlineObject::Image{.media = media, .w = 30, .h = 20, .alt = "p", .float_ = {}, .embed = {}}, {}));
  ASSERT_TRUE(objects.insert_object(0, doc::InlineObject::BookmarkStart{"here"}, {}));
  doc::InlineObject::Equation eq;
  // Only the linear text is set here and no parsed math, so that text is what has to make the
  // round trip.
  eq.linear = "a^2";
  ASSERT_TRUE(objects.insert_object(objects.text.size(), eq, {}));
  doc::Table table = doc::Table::create(2, 2, 300);
  table.rows[0].cells[0].props.vmerge = doc::VMerge::Restart;
  table.rows[1].cells[0].props.vmerge = doc::VMerge::Continue;
  table.rows[0].cells[1].props.shading = doc::Rgb{0xAA, 0xBB, 0xCC};
  d.body.clear();
  // Positions used below: 0 to 4 are the styled paragraphs and the rule, 5 and 6 the first two
  // items, 7 the paragraph between, 8 the third item, 9 the objects and 10 the table.
  for (doc::Block b : std::vector<doc::Block>{deep, paragraph("T", "Title"), paragraph("Q", "Quote"),
                                              paragraph("C", "HTMLPreformatted"), rule, item("1"), item("2"),
                                              paragraph("between"), item("again"), objects, table}) {
    d.body.push_back(doc::share_block(std::move(b)));
  }
  doc::Style preformatted{};
  preformatted.id = "HTMLPreformatted";
  preformatted.name = "HTML Preformatted";
  preformatted.basedOn = "Normal";
  d.styles.set_style(preformatted);

  const doc::Document back = to_document(from_document(d));
  // A paragraph without a style gives an empty string, so a lost style shows up as a failed
  // comparison and not as an exception.
  const auto style_of = [&](std::size_t i) { return back.body.at(i)->para()->props.style.value_or(""); };
  EXPECT_EQ(style_of(0), "Heading6");
  EXPECT_EQ(style_of(1), "Title");
  EXPECT_EQ(style_of(2), "Quote");
  EXPECT_EQ(style_of(3), "Code");
  ASSERT_NE(back.styles.get("Code"), nullptr);
  EXPECT_EQ(back.styles.get("Code")->chr.font, "Courier New");
  // A paragraph with only a bottom border is a rule, which comes back as one.
  ASSERT_EQ(back.body.at(4)->para()->objects.size(), 1u);
  EXPECT_TRUE(back.body.at(4)->para()->objects[0].is<doc::InlineObject::Rule>());
  const auto num = [&](std::size_t i) { return back.body.at(i)->para()->props.numbering->num; };
  // The list interrupted by a paragraph stays one list: its items count on.
  EXPECT_EQ(num(5), num(6));
  EXPECT_EQ(num(6), num(8));
  EXPECT_EQ(back.numbering.nums.size(), 1u);

  const doc::Paragraph& p = *back.body.at(9)->para();
  // Three objects went in and four come back, because the bookmark now has an end of its own right
  // after its start.
  ASSERT_EQ(p.objects.size(), 4u);
  EXPECT_EQ(std::get<doc::InlineObject::BookmarkStart>(p.objects[0].value).name, "here");
  EXPECT_TRUE(p.objects[1].is<doc::InlineObject::BookmarkEnd>());
  const auto& image = std::get<doc::InlineObject::Image>(p.objects[2].value);
  EXPECT_EQ(back.media.at(image.media).get(), d.media.at(media).get());  // the same buffer
  EXPECT_EQ(image.w, 30);
  EXPECT_EQ(std::get<doc::InlineObject::Equation>(p.objects[3].value).linear, "a^2");

  const doc::Table& t = *back.body.at(10)->table();
  EXPECT_EQ(t.rows[0].cells[0].props.vmerge, doc::VMerge::Restart);
  EXPECT_EQ(t.rows[1].cells[0].props.vmerge, doc::VMerge::Continue);
  EXPECT_EQ(t.rows[0].cells[1].props.shading, (doc::Rgb{0xAA, 0xBB, 0xCC}));
  // The table was the last block of the source, and the document made from the model ends with a
  // paragraph after it.
  EXPECT_TRUE(back.body.back()->is_para());
}

}  // namespace

namespace {

// Pictures are matched by their bytes, not by buffer or alternative text: "first" and "copy" refer
// to one media entry, and the third picture, with other bytes, gets a second one under a name
// ending in .gif.
TEST(ToDocument, EqualPicturesStoredOnce) {
  using namespace formats::model;
  const std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  ModelParagraph p;
  p.inlines.push_back(*load_picture(png, {}, {}, "first"));
  p.inlines.push_back(*load_picture(png, {}, {}, "copy"));  // equal bytes in another buffer
  p.inlines.push_back(*load_picture({0x47, 0x49, 0x46, 0x38, 0x39, 0x61}, {}, {}, "gif"));
  ModelDoc m;
  m.blocks.push_back(p);
  const doc::Document d = to_document(m);
  ASSERT_EQ(d.media.size(), 2u);
  const auto& objects = d.body.at(0)->para()->objects;
  EXPECT_EQ(std::get<doc::InlineObject::Image>(objects[0].value).media,
            std::get<doc::InlineObject::Image>(objects[1].value).media);
  EXPECT_TRUE(std::get<doc::InlineObject::Image>(objects[2].value).media.ends_with(".gif"));
}

}  // namespace

namespace {

// A writer with a fixed stylesheet asks for the formatting of the document's own paragraph
// styles as direct formatting; the others keep it out of the text.
TEST(FromDocument, ParagraphStyleFormattingForFixedStylesheets) {
  doc::Paragraph styled = para("", "Strong");
  doc::CharProps italic;
  italic.italic = true;
  doc::CharProps plain_bold;
  // A stated false is not the same as leaving bold unset: the unset runs take the style's bold,
  // and this one refuses it.
  plain_bold.bold = false;
  ASSERT_TRUE(styled.insert_text(0, "a", {}));
  ASSERT_TRUE(styled.insert_text(1, "b", italic));
  ASSERT_TRUE(styled.insert_text(2, "c", plain_bold));
  // Only the id "Strong" is on the paragraph so far. The definition is added below, after
  // with_body has made the document and before the conversion needs it.
  doc::Document d = with_body({styled, para("n"), para("h", "Heading1")});
  doc::Style strong;
  strong.id = "Strong";
  strong.name = "Strong";
  strong.basedOn = "Normal";
  strong.chr.bold = true;
  strong.chr.size = 14;
  strong.chr.color = doc::TextColor::of(Rgb{0xC0, 0, 0});
  strong.chr.underline = doc::Underline::Single;
  strong.chr.font = "Georgia";  // not carried: the font stays the writer's
  d.styles.set_style(strong);

  const ModelDoc plain = from_document(d);
  EXPECT_FALSE(mpara(plain, 0).inlines[0].get_if<ModelInline::Text>()->style.bold);

  const ModelDoc m = from_document(d, {.paragraph_style_formatting = true});
  const Inlines& items = mpara(m, 0).inlines;
  ASSERT_EQ(items.size(), 3u);
  const auto style = [&](std::size_t i) { return items[i].get_if<ModelInline::Text>()->style; };
  // Whole span styles are compared, so a font carried over from the style, or any other extra
  // field, would fail the test as well.
  SpanStyle want;
  want.bold = true;
  want.underline = true;
  want.size = 14;
  want.color = Rgb{0xC0, 0, 0};
  EXPECT_EQ(style(0), want);
  want.italic = true;
  EXPECT_EQ(style(1), want);
  want.italic = false;
  want.bold = false;  // direct formatting wins over the style
  EXPECT_EQ(style(2), want);
  EXPECT_EQ(mpara(m, 1).inlines[0].get_if<ModelInline::Text>()->style, SpanStyle{});
  EXPECT_EQ(mpara(m, 2).kind, ModelParaKind::heading);
  // Heading1 is used as the new document defines it: its size of 20 is carried to the text, and no
  // bold appears that the style does not state.
  EXPECT_FALSE(mpara(m, 2).inlines[0].get_if<ModelInline::Text>()->style.bold);
  EXPECT_EQ(mpara(m, 2).inlines[0].get_if<ModelInline::Text>()->style.size, std::optional<float>(20));
}

// A heading's style formatting is carried too: a bold 14 pt blue heading keeps its look on
// the text.
TEST(FromDocument, HeadingStyleFormattingForFixedStylesheets) {
  doc::Document d = with_body({para("Custom", "Heading1"), para("Built in", "Heading2")});
  // The style is copied, changed and set again under the same id, which replaces the definition
  // while keeping the parts the test does not touch.
  doc::Style heading = *d.styles.find("Heading1");
  heading.chr.bold = true;
  heading.chr.size = 14;
  heading.chr.color = doc::TextColor::of(Rgb{0x36, 0x5F, 0x91});
  d.styles.set_style(heading);
  const auto look = [](const ModelDoc& back, std::size_t block) {
    return back.blocks.at(block).para()->inlines.at(0).get_if<ModelInline::Text>()->style;
  };
  const ModelDoc m = from_document(d, {.paragraph_style_formatting = true});
  EXPECT_TRUE(look(m, 0).bold);
  EXPECT_EQ(look(m, 0).size, std::optional<float>(14));
  EXPECT_EQ(look(m, 0).color, (std::optional<Rgb>(Rgb{0x36, 0x5F, 0x91})));
}

// A list that counts from 0 keeps its 0 in every writer.
TEST(Writers, AListCountingFromZeroKeepsItsZero) {
  doc::Document d = formats::markdown::read_markdown("1. zero\n2. one\n");
  // The text is read with a list that starts at 1, and the start is then set to 0 in the document
  // itself, so the test depends on the writers alone.
  for (doc::AbstractNum& abstract : d.numbering.abstracts) abstract.levels[0].start = 0;
  // Looks for a part of the output, so the text around it may change; on a failure the whole
  // output is printed.
  const auto holds = [](const std::string& text, std::string_view part) {
    EXPECT_NE(text.find(part), std::string::npos) << text;
  };
  holds(formats::html::write_html(d), "<ol start=\"0\"><li>zero</li>\n<li>one</li></ol>");
  holds(formats::markdown::write_markdown(d), "0. zero\n1. one\n");
  // A nested list that does not start at 1 may not interrupt its item's text in Markdown.
  doc::Document nested = formats::markdown::read_markdown("1. zero\n    1. inner\n");
  for (doc::AbstractNum& abstract : nested.numbering.abstracts) abstract.levels[1].start = 0;
  holds(formats::markdown::write_markdown(nested), "1. zero\n\n    0. inner\n");
  // In LaTeX \item adds one to the counter before printing it, so the counter has to be set to -1
  // for the first item to show 0.
  holds(formats::latex::write_latex(d), "\\setcounter{enumi}{-1}\n  \\item zero\n  \\item one\n");
}

}  // namespace
