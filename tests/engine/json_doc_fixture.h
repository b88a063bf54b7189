// A document that holds every record of the JSON form at least once, with values that
// differ from the defaults wherever a default exists.
#pragma once

#include <string>
#include <vector>

#include "doc/block.h"
#include "doc/document.h"

namespace json_doc_fixture {

// Wraps a text in a list of one run node, the form that the operands of the structure nodes take.
// It is inline, like the other functions here, so that several test files can include the header.
inline doc::MList run(std::string text) {
  return {doc::MNode(doc::MRun::from_text(std::move(text)))};
}

// One node of each of the sixteen kinds.
inline doc::MList every_node() {
  using namespace doc;
  MList out;
  // Sets each optional member of a run, since unset ones are left out of the text and would go
  // untested.
  MRun r = MRun::from_text("x");
  r.sty = MathSty::bold;
  r.scr = MathScr::fraktur;
  r.nor = true;
  r.lit = true;
  r.size = 12.5F;
  r.color = Rgb{1, 2, 3};
  r.font = "Cambria Math";
  // Zero is a set value here and must not be read back as an absent one.
  r.brk = 0;
  out.emplace_back(r);
  out.emplace_back(MFrac{FracKind::skewed, run("a"), run("b")});
  out.emplace_back(MScript{ScriptKind::subSup, run("x"), run("i"), run("2")});
  out.emplace_back(MRad{run("3"), true, run("y")});
  MNary nary;
  nary.chr = U'\u222B';
  nary.lim_loc = LimLoc::subSup;
  nary.grow = true;
  nary.sub_hide = true;
  nary.sub = run("0");
  nary.sup = run("1");
  nary.e = run("f");
  out.emplace_back(nary);
  MDelim delim;
  delim.beg = U'[';
  delim.sep = U'\U0001D400';  // outside the Basic Multilingual Plane
  // A delimiter grows by default, so false is the value that proves the member is written and
  // read.
  delim.grow = false;
  delim.shp_match = true;
  // The empty middle element must keep its place; dropping it would turn three elements into two.
  delim.elems = {run("a"), {}, run("b")};
  out.emplace_back(delim);
  out.emplace_back(MFunc{run("sin"), run("x")});
  out.emplace_back(MLim{true, run("lim"), run("n")});
  out.emplace_back(MAcc{U'\u0303', run("a")});
  out.emplace_back(MBar{true, run("z")});
  // The two groups of flags have opposite patterns, so exchanging the groups, or two neighbouring
  // flags, breaks the comparison.
  out.emplace_back(MBorderBox{{true, false, true, false}, {false, true, false, true}, run("b")});
  out.emplace_back(MBoxed{run("c")});
  out.emplace_back(MGroupChr{U'\u23DE', true, run("d")});
  out.emplace_back(MEqArr{{run("1"), run("2")}});
  // The rows hold two, one and no cells. They must come back with these lengths, neither padded to
  // a common width nor dropped.
  out.emplace_back(MMatrix{{{run("1"), run("2")}, {run("3")}, {}}, {ColJc::left, ColJc::right}});
  MPhant phant;
  phant.show = false;
  phant.zero_asc = true;
  phant.e = run("e");
  out.emplace_back(phant);
  return out;
}

// Shared by the image, the shape and the outer group. The distances all differ, so a value that
// lands in the wrong member is noticed.
inline doc::Float placed() {
  doc::Float f;
  f.wrap = doc::Wrap::Square;
  f.hRel = doc::RelativeTo::Page;
  f.vRel = doc::RelativeTo::Margin;
  f.x = 10.5F;
  f.y = -4;
  f.hAlign = doc::FloatAlign::Center;
  f.dist = 9;
  f.distTop = 1;
  f.distBottom = 2;
  f.effect = {1, 2, 3, 4};
  f.rot = 90;
  f.flipV = true;
  return f;
}

// One object of each of the fifteen kinds.
inline std::vector<doc::InlineObject> every_object() {
  using namespace doc;
  std::vector<InlineObject> out;
  InlineObject::Image img;
  img.media = "image1.png";
  img.w = 100;
  img.h = 50.25F;
  img.alt = "a \"picture\"";
  img.float_ = placed();
  img.crop = {0.1F, 0, 0.25F, 0};
  out.emplace_back(img);

  Graphic gr;
  gr.kind = GraphicKind::Diagram;
  gr.w = 200;
  gr.h = 100;
  // NonFiniteNumbersOpenAgain picks items 0 and 1 and the path's third segment by index, so new
  // items belong at the end. The shape sets its first color and leaves the second unset, and the
  // path does the reverse, so both states of each are covered.
  gr.items.push_back(GraphicItem{
      GraphicItem::Shape{ShapeKind::Ellipse, {1, 2, 3, 4}, Rgb{9, 9, 9}, std::nullopt, 0.5F}});
  gr.items.push_back(GraphicItem{
      GraphicItem::Path{{PathSeg{PathSeg::Move{0, 0}}, PathSeg{PathSeg::Line{10, 0}},
                         PathSeg{PathSeg::Cubic{1, 2, 3, 4, 5, 6}}, PathSeg{PathSeg::Close{}}},
                        std::nullopt,
                        Rgb{0, 0, 0},
                        0.75F}});
  gr.items.push_back(GraphicItem{GraphicItem::Text{
      {0, 0, 50, 10}, "Sales", 9, Rgb{1, 1, 1}, true, "Aptos", GraphicTextAlign::Right}});
  gr.items.push_back(GraphicItem{GraphicItem::Image{{5, 5, 5, 5}, "image2.png"}});
  InlineObject::Graphic g;
  // The object's size differs from the 200 by 100 of the graphic inside it, because the two are
  // stored separately.
  g.w = 300;
  g.h = 150;
  g.alt = "chart";
  g.graphic.set(gr);
  out.emplace_back(g);

  InlineObject::Shape shape;
  shape.kind = ShapeKind::Freeform;
  shape.w = 40;
  shape.h = 30;
  shape.fill = Rgb{255, 0, 0};
  shape.stroke_width = 1.5F;
  shape.float_ = placed();
  // Matches the id of the TextBox part that rich_document() adds.
  shape.story = 7;
  Freeform ff;
  ff.w = 40;
  ff.h = 30;
  ff.alpha = 0.5F;
  ff.ink = InkTool::Highlighter;
  // The first path needs at least one point, since a test changes pts[0]. The second is empty and
  // checks that a path without points is kept.
  ff.paths = {FreePath{{FreePoint{1, 2}, FreePoint{3, 4}}, true}, FreePath{}};
  shape.freeform.set(ff);
  shape.effects.shadow = Shadow{Rgb{1, 2, 3}, 50, 6, 7, 135, true};
  shape.effects.glow = Glow{Rgb{4, 5, 6}, 8, 30};
  shape.effects.softEdge = 2.5F;
  out.emplace_back(shape);

  // This group becomes a child of the next one and has no children itself, which covers both
  // nesting and an empty list.
  InlineObject::Group inner;
  inner.w = 10;
  inner.h = 10;
  inner.ch_w = 100;
  inner.ch_h = 100;
  InlineObject::Group group;
  group.w = 80;
  group.h = 60;
  group.float_ = placed();
  group.ch_w = 800;
  group.ch_h = 600;
  InlineObject::Shape plain;
  plain.kind = ShapeKind::TextBox;
  group.children = {GroupChild{1, 2, plain}, GroupChild{3, 4, inner}};
  out.emplace_back(group);

  out.emplace_back(InlineObject::Field{"PAGE", "3", true});
  out.emplace_back(InlineObject::FieldStart{"TOC \\o", true});
  out.emplace_back(InlineObject::FieldEnd{});
  out.emplace_back(InlineObject::NoteRef{NoteKind::Endnote, 4, "*"});
  out.emplace_back(InlineObject::BookmarkStart{"here"});
  out.emplace_back(InlineObject::BookmarkEnd{"here"});
  out.emplace_back(InlineObject::CommentStart{0});
  out.emplace_back(InlineObject::CommentEnd{0});
  InlineObject::Equation eq;
  eq.linear = "x^2";
  eq.display = true;
  Math m;
  m.nodes = every_node();
  m.omml = "<m:oMath/>";
  m.jc = MathJc::left;
  m.linear = true;
  eq.math.set(m);
  out.emplace_back(eq);
  out.emplace_back(InlineObject::Opaque{"docx", "<w:sym/>", "\xE2\x98\x83"});
  out.emplace_back(InlineObject::Rule{0, 50, 2, Rgb{0, 128, 128}, FloatAlign::End, true});
  return out;
}

inline doc::Table nested_table() {
  using namespace doc;
  Table inner;
  inner.grid = {50};
  Cell leaf;
  leaf.blocks = one_empty_paragraph();
  inner.rows = {Row{RowProps{}, {leaf}}};

  Table t;
  t.props.style = "TableGrid";
  t.props.width = 400;
  t.props.widthPct = 80;
  t.props.align = Align::Center;
  t.props.indent = 5;
  // The borders are present but only the top one is filled in, so the record is written with set
  // and default edges side by side.
  t.props.borders = Borders{};
  t.props.borders->top = Border{BorderStyle::Double, 1.5F, Rgb{1, 2, 3}, 0};
  t.props.cellMargins = CellMargins{1, 2, 3, 4};
  t.props.fixed = true;
  t.props.look.totalRow = true;
  t.props.shading = Rgb{7, 8, 9};
  t.props.caption = "Figures";
  TableFloat tf;
  tf.hRel = RelativeTo::Page;
  tf.x = 3;
  tf.vAlign = FloatAlign::End;
  tf.dist = {1, 2, 3, 4};
  tf.overlap = true;
  t.props.float_ = tf;
  // The change record holds a whole TableProps of its own, so the same record is read inside
  // itself.
  t.props.fmtChange = PropChange<TableProps>{2, TableProps{}};
  t.grid = {100.5F, 200};
  Row row;
  row.props.height = 20;
  row.props.heightRule = HeightRule::Exact;
  row.props.header = true;
  row.props.cantSplit = true;
  row.props.fmtChange = PropChange<RowProps>{1, RowProps{}};
  Cell c1;
  c1.props.width = 100;
  c1.props.widthPct = 25;
  c1.props.span = 2;
  c1.props.vmerge = VMerge::Restart;
  c1.props.shading = Rgb{3, 3, 3};
  c1.props.valign = VAlign::Bottom;
  c1.props.margins = CellMargins{0, 1, 0, 1};
  c1.props.textDirection = TextDirection::Up;
  c1.props.noWrap = true;
  c1.props.fmtChange = PropChange<CellProps>{0, CellProps{}};
  c1.blocks.push_back(share_block(Paragraph::from_text("cell", CharProps{})));
  c1.blocks.push_back(share_block(inner));
  c1.blocks.push_back(share_block(Paragraph()));
  Cell c2;  // no paragraphs at all
  row.cells = {c1, c2};
  // The second row has no cells at all and must still come back as a row.
  t.rows = {row, Row{}};
  return t;
}

inline doc::Document rich_document() {
  using namespace doc;
  Document d = Document::create();
  Paragraph p;
  p.objects = every_object();
  p.text = "Hi ";
  // Each object is matched by one U+FFFC in the text, which takes three bytes in UTF-8. Fifteen
  // objects after "Hi " make 3 + 45 = 48 bytes.
  for (std::size_t i = 0; i < p.objects.size(); ++i) p.text += "\xEF\xBF\xBC";
  CharProps bold;
  bold.bold = true;
  bold.fmtChange = PropChange<CharProps>{0, CharProps{}};
  // The run lengths, 3 and 45, add up to the size of the text in bytes. Adding an object keeps
  // this true because the second length is computed.
  p.runs = {Run{3, bold}, Run{p.text.size() - 3, CharProps{}}};
  p.props.style = "Heading1";
  p.props.lineSpacing = LineSpacing{LineSpacingRule::AtLeast, 14};
  // An empty list of tabs that is set differs from no list, just as a mark with bold set to false
  // differs from one that leaves it unset. Both must survive.
  p.props.tabs = std::vector<TabStop>{};
  p.mark.bold = false;
  SectionProps section;
  section.start = SectionStart::OddPage;
  section.columns.widths = {{100, 10}, {200, 0}};
  section.fmtChange = PropChange<SectionProps>{3, SectionProps{}};
  p.section = section;
  // The body order is relied on elsewhere: the paragraph with the objects is body[0] and the table
  // is body[1].
  d.body.clear();
  d.body.push_back(share_block(std::move(p)));
  d.body.push_back(share_block(nested_table()));
  d.body.push_back(share_block(Paragraph::from_text("end", CharProps{})));

  d.parts[2] = Part{PartKind::Header, one_empty_paragraph()};
  d.parts[7] = Part{PartKind::TextBox, {}};
  d.parts[10] = Part{PartKind::Comment, one_empty_paragraph()};
  // The last value, 10, is the id of the Comment part added above, and the comment's own id, 0, is
  // the one that the CommentStart and CommentEnd objects name.
  d.comments[0] = Comment{"Ann", "A", "2024-01-02T03:04:05Z", std::nullopt, true, 10};
  // Four entries, so the numbers 0 to 3 used by the PropChange records in this fixture all fall
  // within the list.
  d.revisions = {Revision{RevisionKind::Format, "Ann", "2024"}, Revision{}, Revision{},
                 Revision{RevisionKind::Delete, "Bo", ""}};
  d.settings.trackChanges = true;
  d.settings.pageColor = Rgb{250, 250, 240};
  d.settings.watermark = Watermark{"SECRET", "Arial", Rgb{1, 1, 1}, false, false};
  d.settings.protection = "comments";
  // Leaves 11 colors of the default 12, which shows that a shorter list is not filled up again on
  // reading.
  d.settings.themeColors.pop_back();
  d.settings.endnoteFormat = NumFormat::UpperLetter;
  // All four members differ from their defaults, and setting the record is what makes "math"
  // appear in the text.
  d.settings.math = MathProps{BrkBin::after, BrkBinSub::plusMinus, 36, true};
  d.core.title = "Report";
  d.core.revision = 12;
  Source src;
  src.tag = "Knu84";
  src.author = "Knuth";
  d.sources = {src};
  d.customProps = {CustomProp{"Client", "lpwstr", "ACME"}};
  AbstractNum abs;
  abs.id = 3;
  abs.name = "Legal";
  abs.levels = {Level{}, Level{}};
  abs.levels[1].restartAfter = 1;
  abs.levels[1].tab = 54;
  Num num;
  num.id = 1;
  num.abstractId = 3;
  // Num 1 points to the abstract numbering with id 3. It overrides the start of level 0 and the
  // whole of level 1, so both kinds of override are covered.
  num.startOverrides = {{0, 5}};
  num.levelOverrides = {{1, Level{}}};
  d.numbering.abstracts = {abs};
  d.numbering.nums = {num};
  return d;
}

}  // namespace json_doc_fixture
