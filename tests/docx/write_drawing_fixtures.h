// Documents of the writer tests that use styles, lists, pictures, shapes, text boxes, ink,
// groups, effects, equations and a kept chart.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "doc/document.h"
#include "docx/write/embed.h"
#include "write_test_helpers.h"

namespace docx::write::test {

// A 2 by 2 pixel PNG.
inline const doc::SharedBytes kSmallPng = std::make_shared<const std::vector<std::uint8_t>>(std::vector<std::uint8_t>{
    0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52, 0x00,
    0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x02, 0x08, 0x02, 0x00, 0x00, 0x00, 0xFD, 0xD4, 0x9A, 0x73, 0x00,
    0x00, 0x00, 0x10, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0xB8, 0xE0, 0xA0, 0x00, 0x44, 0x0C, 0x10,
    0x0A, 0x00, 0x24, 0x0E, 0x04, 0xC1, 0xE2, 0x45, 0x12, 0x8E, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E,
    0x44, 0xAE, 0x42, 0x60, 0x82});

// The text is copied byte for byte with no terminating zero, so the result stays valid after the
// view's own storage is gone.
inline doc::SharedBytes text_bytes(std::string_view text) {
  return std::make_shared<const std::vector<std::uint8_t>>(text.begin(), text.end());
}

// A column chart with one series. Its categories and values are literals (strLit, numLit), so it
// needs no workbook part. The axis ids must agree: the bar chart names 1 and 2, and the category
// and value axes carry those ids and cross each other.
inline constexpr std::string_view kChartPart =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    "\n"
    R"(<c:chartSpace xmlns:c="http://schemas.openxmlformats.org/drawingml/2006/chart")"
    R"( xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main")"
    R"( xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><c:chart><c:plotArea><c:layout/>)"
    R"(<c:barChart><c:barDir val="col"/><c:grouping val="clustered"/><c:varyColors val="0"/><c:ser><c:idx val="0"/>)"
    R"(<c:order val="0"/><c:tx><c:v>Sales</c:v></c:tx><c:cat><c:strLit><c:ptCount val="2"/><c:pt idx="0"><c:v>A</c:v>)"
    R"(</c:pt><c:pt idx="1"><c:v>B</c:v></c:pt></c:strLit></c:cat><c:val><c:numLit><c:ptCount val="2"/><c:pt idx="0">)"
    R"(<c:v>3</c:v></c:pt><c:pt idx="1"><c:v>5</c:v></c:pt></c:numLit></c:val></c:ser><c:axId val="1"/><c:axId val="2"/>)"
    R"(</c:barChart><c:catAx><c:axId val="1"/><c:scaling><c:orientation val="minMax"/></c:scaling><c:delete val="0"/>)"
    R"(<c:axPos val="b"/><c:crossAx val="2"/></c:catAx><c:valAx><c:axId val="2"/><c:scaling><c:orientation val="minMax"/>)"
    R"(</c:scaling><c:delete val="0"/><c:axPos val="l"/><c:crossAx val="1"/></c:valAx></c:plotArea></c:chart></c:chartSpace>)";

inline constexpr std::string_view kChartRelType =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/chart";
inline constexpr std::string_view kChartStyleRelType = "http://schemas.microsoft.com/office/2011/relationships/chartStyle";
inline constexpr std::string_view kChartStylePart =
    R"(<cs:chartStyle xmlns:cs="http://schemas.microsoft.com/office/drawing/2012/chartStyle" id="201"/>)";

// Keeps a chart part that leads to a style part, as a reader of a package would.
inline void keep_chart_parts(doc::Document& d) {
  // Fields are split by tabs and rows end with a newline. A P row gives a part name and its
  // content type; an R row gives the source part, relationship id, type and target. The assignment
  // replaces any list already stored, so this call has to come before kept_object, which appends
  // rows.
  d.vbaParts[std::string(embed::kPartsListKey)] = text_bytes(
      "P\tword/charts/chart1.xml\tapplication/vnd.openxmlformats-officedocument.drawingml.chart+xml\n"
      "P\tword/charts/style1.xml\tapplication/vnd.ms-office.chartstyle+xml\n"
      "R\tword/charts/chart1.xml\trId1\t" + std::string(kChartStyleRelType) + "\tword/charts/style1.xml\tI\n");
  d.vbaParts["word/charts/chart1.xml"] = text_bytes(kChartPart);
  d.vbaParts["word/charts/style1.xml"] = text_bytes(kChartStylePart);
}

// Builds only the graphic and leaves the document alone. The chart is referred to by part name, so
// keep_chart_parts must also run on the document that receives it.
inline doc::InlineObject::Graphic kept_chart() {
  doc::EmbeddedObject kept;
  kept.markup =
      R"(<a:graphic xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main"><a:graphicData)"
      R"( uri="http://schemas.openxmlformats.org/drawingml/2006/chart"><c:chart)"
      R"( xmlns:c="http://schemas.openxmlformats.org/drawingml/2006/chart")"
      R"( xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships" r:id="rId5"/>)"
      R"(</a:graphicData></a:graphic>)";
  // The id rId5 ties the r:id in the markup above to the chart part. Changing one without the
  // other breaks the link.
  kept.relationships = {{"rId5", std::string(kChartRelType), "word/charts/chart1.xml", false}};
  doc::Graphic g;
  g.kind = doc::GraphicKind::Chart;
  g.w = 288;
  g.h = 144;
  g.embedded = kept;
  doc::InlineObject::Graphic o;
  o.w = 288;
  o.h = 144;
  o.alt = "Sales chart";
  o.graphic = g;
  return o;
}

// An embedded object shown by its preview picture, with the parts a reader keeps for it.
inline doc::InlineObject::Image kept_object(doc::Document& d) {
  // Appends two rows to the list. The stored bytes are const, so the old text is copied, extended
  // and stored as a new vector. Indexing with a missing key creates a null entry, which the
  // conditional turns into empty text, so this also works without keep_chart_parts. A second call
  // on the same document would add the same rows again.
  d.vbaParts[std::string(embed::kPartsListKey)] = text_bytes(
      std::string(d.vbaParts[std::string(embed::kPartsListKey)] ? std::string(d.vbaParts[std::string(embed::kPartsListKey)]->begin(),
                                                                               d.vbaParts[std::string(embed::kPartsListKey)]->end())
                                                                 : std::string()) +
      "P\tword/media/image1.png\timage/png\n"
      "P\tword/embeddings/oleObject1.bin\tapplication/vnd.openxmlformats-officedocument.oleObject\n");
  d.vbaParts["word/media/image1.png"] = kSmallPng;
  d.vbaParts["word/embeddings/oleObject1.bin"] = text_bytes("not really an OLE object");
  doc::EmbeddedObject kept;
  // The sizes agree: 1440 by 720 twips, at 20 to the point, are the 72pt by 36pt of the shape's
  // style. ShapeID repeats the id of the v:shape, which ties the OLE element to its picture.
  kept.markup =
      R"(<w:object xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main")"
      R"( xmlns:v="urn:schemas-microsoft-com:vml" xmlns:o="urn:schemas-microsoft-com:office:office")"
      R"( xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships" w:dxaOrig="1440" w:dyaOrig="720">)"
      R"(<v:shape id="_x0000_i1025" type="#_x0000_t75" style="width:72pt;height:36pt" o:ole="">)"
      R"(<v:imagedata r:id="rId8" o:title=""/></v:shape><o:OLEObject Type="Embed" ProgID="Package")"
      R"( ShapeID="_x0000_i1025" DrawAspect="Content" ObjectID="_1700000000" r:id="rId9"/></w:object>)";
  // rId8 is the preview named by v:imagedata and rId9 the object named by o:OLEObject; both
  // targets are keys filled in vbaParts above.
  kept.relationships = {
      {"rId8", "http://schemas.openxmlformats.org/officeDocument/2006/relationships/image", "word/media/image1.png", false},
      {"rId9", "http://schemas.openxmlformats.org/officeDocument/2006/relationships/oleObject",
       "word/embeddings/oleObject1.bin", false}};
  doc::InlineObject::Image image;
  // Refers to the document's media by key, and this function does not add that entry;
  // drawing_document does so before it calls here. The preview kept in vbaParts holds the same PNG
  // under its package name.
  image.media = "photo.png";
  image.w = 96;
  image.h = 48;
  image.embed = kept;
  return image;
}

inline doc::Style fixture_style(std::string id, std::string name, doc::StyleKind kind) {
  doc::Style s;
  s.id = std::move(id);
  s.name = std::move(name);
  s.kind = kind;
  return s;
}

// A style sheet with paragraph, character, table and numbering styles and a list of nine
// levels with overrides.
inline void add_styles_and_lists(doc::Document& d) {
  doc::StyleSheet sheet;
  sheet.defaultChr.font = "Liberation Sans";
  sheet.defaultChr.size = 11;
  sheet.defaultPara.spaceAfter = 8;
  doc::Style normal = fixture_style("Normal", "Normal", doc::StyleKind::Paragraph);
  normal.builtin = true;
  normal.quick = true;
  normal.priority = 0;
  doc::Style heading = fixture_style("Heading1", "Heading 1", doc::StyleKind::Paragraph);
  // basedOn, next and linked hold style ids, not display names, so "Heading 1" with its space
  // would not match here.
  heading.basedOn = "Normal";
  heading.next = "Normal";
  heading.linked = "Heading1Char";
  heading.builtin = true;
  heading.quick = true;
  heading.priority = 9;
  heading.para.keepNext = true;
  heading.para.spaceBefore = 12;
  heading.para.outlineLevel = 0;
  heading.chr.size = 16;
  heading.chr.bold = true;
  heading.chr.color = doc::TextColor::of({0x2F, 0x54, 0x96});
  doc::Style heading_char = fixture_style("Heading1Char", "Heading 1 Char", doc::StyleKind::Character);
  heading_char.linked = "Heading1";
  heading_char.chr.bold = true;
  heading_char.hidden = true;
  doc::Style quote = fixture_style("Quote", "Quote", doc::StyleKind::Paragraph);
  quote.para.indentLeft = 36;
  quote.chr.italic = true;
  doc::Style grid = fixture_style("Grid", "Grid Table", doc::StyleKind::Table);
  doc::TableStyleParts parts;
  doc::Border thin{doc::BorderStyle::Single, 0.5f, doc::Rgb{0x80, 0x80, 0x80}, 0};
  parts.borders = doc::Borders{thin, thin, thin, thin, thin, thin};
  parts.headerFill = doc::Rgb{0xDD, 0xEE, 0xFF};
  parts.headerChr.bold = true;
  parts.bandFill = doc::Rgb{0xF2, 0xF2, 0xF2};
  parts.bandSize = 1;
  parts.totalBorderTop = doc::Border{doc::BorderStyle::Double, 1.5f, std::nullopt, 0};
  grid.table = parts;
  doc::Style no_list = fixture_style("NoList", "No List", doc::StyleKind::Numbering);
  no_list.builtin = true;
  no_list.hidden = true;
  sheet.styles = {normal, heading, heading_char, quote, grid, no_list};
  d.styles = sheet;

  doc::Numbering n;
  // Nine levels come from the list kind. Levels 1 to 5, counted from zero, then each depart from
  // them in a different property, so one list exercises five separate level settings.
  doc::AbstractNum outline{0, "Outline", doc::ListKind::of(doc::ListKind::Kind::Outline).levels()};
  outline.levels[1].restart = false;
  outline.levels[2].tab = 54;
  outline.levels[3].suffix = doc::LevelSuffix::Space;
  outline.levels[4].hanging = -9;
  outline.levels[5].legal = true;
  doc::AbstractNum bullets{1, std::nullopt, doc::ListKind::of(doc::ListKind::Kind::Bullet).levels()};
  // The abstracts are copied here, so this has to follow the level changes above; later edits to
  // outline would not reach the document.
  n.abstracts = {outline, bullets};
  // Lists 1 and 3 share abstract 0, and list 2 uses the bullets of abstract 1. List 3 adds
  // overrides: the pairs for levels 0 and 2, and a whole definition for level 2, copied from
  // outline with its tab of 54.
  n.nums = {doc::Num{1, 0, {}, {}}, doc::Num{2, 1, {}, {}}, doc::Num{3, 0, {{0, 5}, {2, 1}}, {{2, outline.levels[2]}}}};
  d.numbering = n;
}

// A body with inline and floating pictures, shapes with effects, a text box, an ink stroke,
// a group, an inline and a numbered display equation and a kept chart.
inline doc::Document drawing_document() {
  using O = doc::InlineObject;
  doc::Document d = doc::Document::create();
  add_styles_and_lists(d);
  // Four pictures use this key: the inline and the floating one, the one in the group and the
  // preview of the kept object.
  d.media["photo.png"] = kSmallPng;

  O::Image inline_pic;
  inline_pic.media = "photo.png";
  inline_pic.w = 72;
  inline_pic.h = 36;
  inline_pic.alt = "An inline photo";

  O::Image floating = inline_pic;
  floating.alt = "A floating photo";
  // No two of the four crop values are equal, so a swap of two sides changes the result.
  floating.crop = {0.1f, 0, 0.2f, 0.25f};
  floating.float_.wrap = doc::Wrap::Square;
  floating.float_.hRel = doc::RelativeTo::Margin;
  floating.float_.vRel = doc::RelativeTo::Paragraph;
  floating.float_.x = 144;
  floating.float_.y = 6;
  floating.float_.dist = 9;
  floating.float_.rot = 30;
  floating.float_.flipH = true;

  O::Shape rect;
  rect.kind = doc::ShapeKind::RoundedRectangle;
  rect.w = 144;
  rect.h = 72;
  rect.fill = doc::Rgb{0x44, 0x72, 0xC4};
  rect.stroke = doc::Rgb{0x2F, 0x52, 0x8F};
  rect.stroke_width = 1;
  rect.effects.shadow = doc::Shadow{doc::Rgb{0, 0, 0}, 60, 4, 3, 45, false};
  rect.effects.glow = doc::Glow{doc::Rgb{0xFF, 0xC0, 0}, 5, 40};
  rect.float_.effect = {5, 5, 5, 5};  // the reach of the glow
  rect.float_.wrap = doc::Wrap::TopAndBottom;
  rect.float_.hRel = doc::RelativeTo::Column;
  rect.float_.hAlign = doc::FloatAlign::Center;

  O::Shape box;
  box.kind = doc::ShapeKind::TextBox;
  box.w = 180;
  box.h = 60;
  box.stroke = doc::Rgb{0, 0, 0};
  box.stroke_width = 0.75f;
  // The box holds no text itself. Its story number 10 is the key of the part stored just below,
  // and the two must stay equal.
  box.story = 10;
  d.parts[10] = doc::Part{doc::PartKind::TextBox, blocks({para("Text inside the box")})};

  O::Shape ink;
  ink.kind = doc::ShapeKind::Freeform;
  ink.w = 100;
  ink.h = 40;
  ink.stroke = doc::Rgb{0xC0, 0, 0};
  ink.stroke_width = 2;
  ink.freeform = doc::Freeform::create(doc::InkTool::Pen, 100, 40, {{0, 0}, {20, 30}, {50, 10}, {100, 40}});

  O::Group group;
  group.w = 200;
  group.h = 100;
  // Equal to the group's own size, so child positions need no scaling: 200 / 200 = 1.
  group.ch_w = 200;
  group.ch_h = 100;
  // Copied from the finished rectangle for its fill and stroke. Effects and float settings are
  // cleared, since a child is placed by its offset in the group, not by an anchor of its own.
  O::Shape ellipse = rect;
  ellipse.kind = doc::ShapeKind::Ellipse;
  ellipse.effects = {};
  ellipse.w = 80;
  ellipse.h = 80;
  ellipse.float_ = {};
  O::Image group_pic = inline_pic;
  group_pic.w = 80;
  group_pic.h = 80;
  // Both children fit the 200 by 100 space: the ellipse covers 0 to 80 both ways, and the picture
  // runs from 100 to 180 across and from 10 to 90 down.
  group.children = {{0, 0, ellipse}, {100, 10, group_pic}};

  doc::Math inline_math;
  inline_math.nodes = {doc::MNode(doc::MRun::from_text("E=m")),
                       doc::MNode(doc::MScript{doc::ScriptKind::sup, {doc::MRun::from_text("c")}, {}, {doc::MRun::from_text("2")}})};
  O::Equation inline_eq{"E=mc^2", false, inline_math};
  doc::Math display_math;
  display_math.nodes = {doc::MNode(doc::MEqArr{{{doc::MNode(doc::MFrac{doc::FracKind::bar, {doc::MRun::from_text("a")},
                                                                        {doc::MRun::from_text("b")}}),
                                                  doc::MNode(doc::MRun::from_text("=c#"))}}})};
  O::Equation display_eq{"", true, display_math};

  keep_chart_parts(d);

  doc::Paragraph title = para("Drawings and equations");
  title.props.style = "Heading1";
  doc::Paragraph item = para("First item");
  // List 1, level 0; the next item uses level 1 of the same list, whose restart was switched off.
  // Lists 2 and 3 are defined, but no paragraph of this body uses them.
  item.props.numbering = doc::NumRef{1, 0};
  doc::Paragraph sub = para("Second level");
  sub.props.numbering = doc::NumRef{1, 1};
  // Offset 7 falls between the two spaces after "Inline", so the picture has a space on either
  // side.
  doc::Paragraph pictures = with_object(para("Inline  and floating "), 7, inline_pic);
  pictures = with_object(std::move(pictures), pictures.text.size(), floating);
  doc::Paragraph shapes = with_object(para("Shapes: "), 8, rect);
  shapes = with_object(std::move(shapes), shapes.text.size(), box);
  shapes = with_object(std::move(shapes), shapes.text.size(), ink);
  doc::Paragraph grouped = with_object(para("Group: "), 7, group);
  doc::Paragraph equations = with_object(para("Energy  holds."), 7, inline_eq);
  doc::Paragraph display = with_object(para(""), 0, display_eq);
  doc::Paragraph chart = with_object(para("Chart: "), 7, kept_chart());
  // kept_object changes d as well as returning the picture. It has to run after keep_chart_parts,
  // whose assignment would discard the rows added here.
  chart = with_object(std::move(chart), chart.text.size(), kept_object(d));
  doc::Paragraph quote = para("The end.");
  quote.props.style = "Quote";
  d.body = blocks({title, item, sub, pictures, shapes, grouped, equations, display, chart, quote});
  return d;
}

}  // namespace docx::write::test
