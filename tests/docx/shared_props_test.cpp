/*
 * Feeds single elements to the readers of borders, shading, tab stops and cell margins, and plain
 * strings to the two alignment lookups, then compares the resulting model values. Each element is
 * built and parsed by w_element(), and its root goes straight to the reader under test. The
 * readers return values, so the temporary tree has to live only until the end of that expression.
 * Much of the checking is about units, limits and what replaces a value that is absent or
 * unreadable.
 */
#include <gtest/gtest.h>

#include <string>

#include "docx/read/shared_props.h"

namespace docx::read {
namespace {

// Starts with a space because it is joined directly to the element name.
const std::string kWns =
    " xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"";

// Parses an element written with the w prefix; the namespace is declared on it.
XmlTree w_element(std::string_view name, std::string_view rest) {
  // The name includes its w prefix, and rest has to finish the element: it starts with a space for
  // attributes or with > for children, and ends with the closing markup.
  const std::string xml = "<" + std::string(name) + kWns + std::string(rest);
  auto t = parse_xml_part(xml);
  EXPECT_TRUE(t) << xml;
  return std::move(*t);
}

TEST(DocxReadBorder, DefaultsClampsAndUnknownStyles) {
  const doc::Border nil = read_border(w_element("w:top", " w:val=\"nil\"/>").root());
  // A border of no style still has the default width of 0.5, with no colour and no space.
  EXPECT_EQ(nil, (doc::Border{doc::BorderStyle::None, 0.5f, std::nullopt, 0}));

  const doc::Border big = read_border(
      w_element("w:bottom", " w:val=\"single\" w:sz=\"200\" w:space=\"40\" w:color=\"auto\"/>").root());
  // Widths are in eighths of a point: 200 / 8 = 25 is cut to 12. The space of 40 is cut to 31, and
  // an auto colour is stored as no colour.
  EXPECT_EQ(big, (doc::Border{doc::BorderStyle::Single, 12, std::nullopt, 31}));

  const doc::Border odd =
      read_border(w_element("w:left", " w:val=\"threeDEmboss\" w:sz=\"12\" w:color=\"ff0000\"/>").root());
  // A style the model does not have becomes a single line but keeps its width, 12 / 8 = 1.5, and
  // its colour.
  EXPECT_EQ(odd, (doc::Border{doc::BorderStyle::Single, 1.5f, doc::Rgb{255, 0, 0}, 0}));

  // Lines of two weights are drawn as two lines, three as three, as wide as the thick line of
  // the given width with a thin line and a gap of a quarter of it each (a double line of width w
  // spans 2.4 w).
  struct Case {
    const char* name;
    doc::BorderStyle style;
    float width;
  };
  // The size of 24 is 3 points. Two weights span 3 * 1.5 = 4.5, so the double line needs 4.5 / 2.4
  // = 1.875; three weights with two gaps span 3 * 2 = 6 and give 2.5. A plain double keeps its 3.
  for (const Case& c : {Case{"thickThinSmallGap", doc::BorderStyle::Double, 3 * 1.5f / 2.4f},
                        Case{"thinThickLargeGap", doc::BorderStyle::Double, 3 * 1.5f / 2.4f},
                        Case{"thinThickThinMediumGap", doc::BorderStyle::Triple, 3 * 2.0f / 2.4f},
                        Case{"double", doc::BorderStyle::Double, 3}}) {
    const std::string attrs = std::string(" w:val=\"") + c.name + "\" w:sz=\"24\"/>";
    const doc::Border b = read_border(w_element("w:top", attrs).root());
    EXPECT_EQ(b.style, c.style) << c.name;
    EXPECT_FLOAT_EQ(b.width, c.width) << c.name;
  }

  // A missing style means single, an unreadable size falls back to 0.5, and a negative space
  // becomes 0.
  const doc::Border bare = read_border(w_element("w:right", " w:sz=\"x\" w:space=\"-3\"/>").root());
  EXPECT_EQ(bare, (doc::Border{doc::BorderStyle::Single, 0.5f, std::nullopt, 0}));
}

// Start and end fill the left and right sides, and insideH fills the field called between.
TEST(DocxReadBorders, SidesByLocalName) {
  const XmlTree t = w_element(
      "w:tblBorders",
      "><w:start w:val=\"single\" w:sz=\"8\"/><w:end w:val=\"double\"/><w:insideH w:val=\"dotted\"/>"
      "<w:insideV w:val=\"dashed\"/><w:tl2br w:val=\"single\"/><w:top w:val=\"single\"/>"
      "<w:top w:val=\"none\"/></w:tblBorders>");
  const doc::Borders b = read_borders(t.root());
  // The optionals are dereferenced below, so the test must stop here if one is empty.
  ASSERT_TRUE(b.left && b.right && b.between && b.inside_v && b.top);
  EXPECT_EQ(b.left->width, 1.f);
  EXPECT_EQ(b.right->style, doc::BorderStyle::Double);
  EXPECT_EQ(b.between->style, doc::BorderStyle::Dotted);
  EXPECT_EQ(b.inside_v->style, doc::BorderStyle::Dashed);
  EXPECT_EQ(b.top->style, doc::BorderStyle::None);  // a later child replaces an earlier one
  EXPECT_FALSE(b.bottom);
}

// The fill colour is used when it is a real colour. Otherwise the pattern colour counts, but only
// for the solid pattern: pct20 with red gives nothing, since the red is not mixed into a tint.
TEST(DocxReadShading, FillThenSolidColour) {
  struct Case {
    std::string_view attrs;
    std::optional<doc::Rgb> fill;
  } cases[] = {
      {" w:val=\"clear\" w:color=\"auto\" w:fill=\"FFFF00\"", doc::Rgb{255, 255, 0}},
      {" w:val=\"solid\" w:color=\"FF0000\" w:fill=\"auto\"", doc::Rgb{255, 0, 0}},
      {" w:val=\"pct20\" w:color=\"FF0000\" w:fill=\"auto\"", std::nullopt},
      {" w:val=\"solid\" w:color=\"auto\"", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(read_shading(w_element("w:shd", std::string(c.attrs) + "/>").root()), c.fill) << c.attrs;
}

TEST(DocxReadTabStop, AlignLeaderAndPosition) {
  const auto t = read_tab_stop(w_element("w:tab", " w:val=\"end\" w:leader=\"heavy\" w:pos=\"720\"/>").root());
  // Positions are in twentieths of a point: 720 / 20 = 36. The heavy leader is mapped to the
  // underscore one.
  EXPECT_EQ(t, (doc::TabStop{36, doc::TabAlign::Right, doc::TabLeader::Underscore}));
  EXPECT_EQ(read_tab_stop(w_element("w:tab", " w:val=\"clear\"/>").root()), std::nullopt);
  // An unreadable position gives no tab stop instead of one at 0.
  EXPECT_EQ(read_tab_stop(w_element("w:tab", " w:pos=\"abc\"/>").root()), std::nullopt);
  const auto neg = read_tab_stop(w_element("w:tab", " w:val=\"num\" w:leader=\"middleDot\" w:pos=\"-20\"/>").root());
  // Negative positions are kept, -20 / 20 = -1, and num is read as a left tab.
  EXPECT_EQ(neg, (doc::TabStop{-1, doc::TabAlign::Left, doc::TabLeader::MiddleDot}));
}

// The values are in order top, left, bottom, right. Twentieths of a point are converted, so 108
// gives 5.4, and 40000 would be 2000 but is cut to 1584. Sides not named are 0 here.
TEST(DocxReadCellMargins, SidesAndClamp) {
  EXPECT_EQ(read_cell_margins(w_element("w:tblCellMar", "><w:start w:w=\"108\" w:type=\"dxa\"/></w:tblCellMar>").root()),
            (doc::CellMargins{0, 5.4f, 0, 0}));
  EXPECT_EQ(read_cell_margins(w_element("w:tcMar", "><w:top w:w=\"40000\"/><w:end w:w=\"20\"/></w:tcMar>").root()),
            (doc::CellMargins{1584, 0, 0, 1}));
  // A present w:left decides even when unreadable.
  EXPECT_EQ(read_cell_margins(w_element("w:tcMar", "><w:left w:w=\"x\"/><w:start w:w=\"100\"/></w:tcMar>").root()),
            (doc::CellMargins{0, 0, 0, 0}));
}

// The match is case-sensitive: Center with a capital is unknown and falls back to left, as any
// such value must not stop the reading.
TEST(DocxAlignFromJc, Table) {
  EXPECT_EQ(align_from_jc("both"), doc::Align::Justify);
  EXPECT_EQ(align_from_jc("mediumKashida"), doc::Align::Justify);
  EXPECT_EQ(align_from_jc("distribute"), doc::Align::Distribute);
  EXPECT_EQ(align_from_jc("thaiDistribute"), doc::Align::Distribute);
  EXPECT_EQ(align_from_jc("end"), doc::Align::Right);
  EXPECT_EQ(align_from_jc("center"), doc::Align::Center);
  EXPECT_EQ(align_from_jc("Center"), doc::Align::Left);
  EXPECT_EQ(align_from_jc("start"), doc::Align::Left);
}

// Top and bottom share Start and End with the horizontal words. Unlike align_from_jc(), an unknown
// word gives no value, so the caller can tell it apart.
TEST(DocxFloatAlign, Table) {
  EXPECT_EQ(float_align("outside"), doc::FloatAlign::Outside);
  EXPECT_EQ(float_align("bottom"), doc::FloatAlign::End);
  EXPECT_EQ(float_align("top"), doc::FloatAlign::Start);
  EXPECT_EQ(float_align("inside"), doc::FloatAlign::Inside);
  EXPECT_EQ(float_align("center"), doc::FloatAlign::Center);
  EXPECT_EQ(float_align("centre"), std::nullopt);
}

}  // namespace
}  // namespace docx::read
