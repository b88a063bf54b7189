// Styles: the named styles become the style sheet with their parents, names and next styles;
// automatic styles become direct formatting on top of their named parent; the properties of
// text and paragraphs as the model has them.
#include "read_package.h"

namespace {

using namespace odt_fixtures;

// Shared by the tests that add styles_part() to their package. The names carry hex escapes, _20_
// for a space and _5f_ for an underscore. My_5f_Own_20_Style has no display name, so its readable
// name can only come from undoing them. Heading names Text_20_body as its next style before that
// style is declared, so the reference has to resolve forwards.
const std::string kNamedStyles =
    R"(<style:default-style style:family="paragraph"><style:paragraph-properties fo:margin-bottom="0.1in" style:tab-stop-distance="1cm"/>)"
    R"(<style:text-properties style:font-name="Serif" fo:font-size="11pt"/></style:default-style>)"
    R"(<style:style style:name="Standard" style:family="paragraph"/>)"
    R"(<style:style style:name="Heading" style:family="paragraph" style:parent-style-name="Standard" style:next-style-name="Text_20_body">)"
    R"(<style:text-properties fo:font-size="130%" fo:font-weight="bold"/></style:style>)"
    R"(<style:style style:name="Heading_20_1" style:display-name="Heading 1" style:family="paragraph" style:parent-style-name="Heading" style:default-outline-level="1"/>)"
    R"(<style:style style:name="Text_20_body" style:family="paragraph" style:parent-style-name="Standard">)"
    R"(<style:paragraph-properties fo:margin-left="1cm"><style:tab-stops><style:tab-stop style:position="2cm" style:type="right" style:leader-text="."/></style:tab-stops></style:paragraph-properties></style:style>)"
    R"(<style:style style:name="My_5f_Own_20_Style" style:family="paragraph" style:parent-style-name="Text_20_body"/>)"
    R"(<style:style style:name="Strong_20_Emphasis" style:display-name="Strong Emphasis" style:family="text"><style:text-properties fo:font-weight="bold"/></style:style>)";

// The default style asks for the font by the declared name Serif, while the family behind it is
// another name in single quotes. A reader that kept the declared name or the quotes would be
// caught by the font check on the defaults.
const std::string kFonts =
    R"(<office:font-face-decls><style:font-face style:name="Serif" svg:font-family="'Liberation Serif'"/></office:font-face-decls>)";

// styles_xml has no parameter for font declarations, so they are spliced into its result.
std::string styles_part() {
  std::string out = styles_xml(kNamedStyles);
  // The declarations go in front of the styles that refer to them. The search relies on styles_xml
  // writing this exact tag; if it were not found, insert would get npos and throw
  // std::out_of_range.
  out.insert(out.find("<office:styles>"), kFonts);
  return out;
}

TEST(OdtStyles, NamedStylesBecomeTheStyleSheet) {
  // The one paragraph names no style, so what the sheet holds below cannot depend on a style being
  // used in the body.
  const odt::Opened read = read_body("<text:p>x</text:p>", "", {{"styles.xml", bytes_of(styles_part())}});
  const doc::StyleSheet& sheet = read.doc.styles;
  // What is expected of one paragraph style; an empty based_on means the style must have no
  // parent, not that the parent goes unchecked.
  struct Want {
    std::string id;
    std::string name;
    std::optional<std::string> based_on;
  };
  // Ids are the names without spaces and underscores, so "My_Own Style" is found as MyOwnStyle.
  // Two styles also change their names: Standard becomes Normal and Text_20_body becomes Body
  // Text. Parents must be given by the new ids, or the basedOn links would lead to no entry in the
  // sheet.
  for (const Want& w : {Want{"Normal", "Normal", std::nullopt}, Want{"Heading", "Heading", "Normal"},
                        Want{"Heading1", "Heading 1", "Heading"}, Want{"BodyText", "Body Text", "Normal"},
                        Want{"MyOwnStyle", "My_Own Style", "BodyText"}}) {
    const doc::Style* style = sheet.get(w.id);
    // Stops the test here, as the lines after it dereference the pointer.
    ASSERT_NE(style, nullptr) << w.id;
    EXPECT_EQ(style->kind, doc::StyleKind::Paragraph);
    EXPECT_EQ(style->name, w.name);
    EXPECT_EQ(style->basedOn, w.based_on) << w.id;
  }
  // The file says Text_20_body; the link has to follow the same renaming as the style's own id.
  EXPECT_EQ(sheet.get("Heading")->next, std::optional<std::string>("BodyText"));
  // Strong Emphasis in the file is looked up as Strong, another renamed style, this time of the
  // text family.
  const doc::Style* strong = sheet.get("Strong");
  ASSERT_NE(strong, nullptr);
  EXPECT_EQ(strong->kind, doc::StyleKind::Character);
  EXPECT_EQ(strong->chr.bold, std::optional<bool>(true));
  // The defaults: the font of the declaration the default style names, its size and spacing.
  EXPECT_EQ(sheet.defaultChr.font, std::optional<std::string>("Liberation Serif"));
  // These 11 points are also what Heading's 130% is taken of further down, since its parent
  // Standard sets no size: 11 * 1.3 = 14.3.
  EXPECT_EQ(sheet.defaultChr.size, std::optional<float>(11));
  // 0.1 in is 0.1 * 72 = 7.2 points. With value_or a missing value fails the comparison instead of
  // being dereferenced.
  EXPECT_NEAR(sheet.defaultPara.spaceAfter.value_or(0), 7.2, 0.001);
  // The default style's tab distance ends up in the document's settings, not in the default
  // paragraph properties: 1 cm is 72 / 2.54 = 28.35 points.
  EXPECT_NEAR(read.doc.settings.defaultTab, 28.35, 0.01);
  // A size in percent is the parent's scaled; a heading style's outline level is its own.
  EXPECT_NEAR(*sheet.get("Heading")->chr.size, 14.3, 0.01);
  // The file counts outline levels from 1 and the model from 0, so level 1 is expected as 0.
  EXPECT_EQ(sheet.get("Heading1")->para.outlineLevel, std::optional<std::uint8_t>(0));
  // Tab stops count from the style's indent, as the model counts them from the margin.
  ASSERT_TRUE(sheet.get("BodyText")->para.tabs);
  const doc::TabStop stop = sheet.get("BodyText")->para.tabs->at(0);
  EXPECT_NEAR(stop.pos, 3 * 28.346, 0.01);  // 2 cm from the indent of 1 cm
  EXPECT_EQ(stop.align, doc::TabAlign::Right);
  EXPECT_EQ(stop.leader, doc::TabLeader::Dot);
}

// An automatic style is the formatting of what names it, over its named parent, which is the
// paragraph's style; a span's named style is its character style.
TEST(OdtStyles, AutomaticStylesAreDirectFormatting) {
  // P1 has a named parent and T1 has none, so the one case must leave a style id on the paragraph
  // and the other only formatting on the run.
  const std::string automatic =
      R"(<style:style style:name="P1" style:family="paragraph" style:parent-style-name="Text_20_body">)"
      R"(<style:paragraph-properties fo:margin-top="6pt" fo:text-align="center"/><style:text-properties fo:font-style="italic"/></style:style>)"
      R"(<style:style style:name="T1" style:family="text"><style:text-properties fo:color="#ff0000"/></style:style>)";
  const odt::Opened read =
      read_body(R"(<text:p text:style-name="P1">a<text:span text:style-name="T1">b</text:span>)"
                R"(<text:span text:style-name="Strong_20_Emphasis">c</text:span></text:p>)",
                automatic, {{"styles.xml", bytes_of(styles_part())}});
  // The reference points into read, which therefore has to stay alive to the end of the test.
  const doc::Paragraph& p = *read.doc.body.at(0)->para();
  EXPECT_EQ(p.props.style, std::optional<std::string>("BodyText"));
  EXPECT_EQ(p.props.spaceBefore, std::optional<float>(6));
  EXPECT_EQ(p.props.align, std::optional<doc::Align>(doc::Align::Center));
  // Text_20_body indents by 1 cm. Had the reader copied inherited values into the paragraph, this
  // would be set, and later changes to the style would no longer show through it.
  EXPECT_FALSE(p.props.indentLeft);  // the style's own
  // One run for the bare text and one for each span, as the formatting differs between them.
  ASSERT_EQ(p.runs.size(), 3u);
  // This text is in no span; its italic comes from the text properties inside the paragraph's
  // style P1.
  EXPECT_EQ(p.runs[0].props.italic, std::optional<bool>(true));
  EXPECT_EQ(p.runs[1].props.color, std::optional<doc::TextColor>(doc::TextColor::of(doc::Rgb{0xff, 0, 0})));
  // T1 says nothing of italic, so the span's colour has to be laid over the paragraph's text
  // formatting instead of replacing it.
  EXPECT_EQ(p.runs[1].props.italic, std::optional<bool>(true));
  EXPECT_EQ(p.runs[2].props.style, "Strong");
  // The paragraph mark takes the text properties of the paragraph's style as well, though it
  // belongs to no run.
  EXPECT_EQ(p.mark.italic, std::optional<bool>(true));
}

// Text properties as the model keeps them, each from one automatic style on a span.
TEST(OdtStyles, TextProperties) {
  struct Case {
    std::string properties;
    // The properties are optionals, and comparing an empty one with a value gives false. So c.bold
    // == false holds only when the reader has set it to false, while !c.size asks that nothing was
    // set.
    std::function<bool(const doc::CharProps&)> holds;
  };
  // Some expectations mark edges. Weight 600 is bold, but 500 and the relative "bolder" are
  // explicitly not bold. The sign of a text position picks superscript or subscript, and 0% is the
  // baseline, not an unset value. A size of 2000pt is dropped. A double line-through sets
  // doubleStrike and turns strike off, so the two are not both on.
  const Case cases[] = {
      {R"(fo:font-weight="600")", [](const doc::CharProps& c) { return c.bold == true; }},
      {R"(fo:font-weight="500")", [](const doc::CharProps& c) { return c.bold == false; }},
      {R"(fo:font-weight="bolder")", [](const doc::CharProps& c) { return c.bold == false; }},
      {R"(style:text-position="33% 58%")", [](const doc::CharProps& c) { return c.vertAlign == doc::VertAlign::Superscript; }},
      {R"(style:text-position="-33% 58%")", [](const doc::CharProps& c) { return c.vertAlign == doc::VertAlign::Subscript; }},
      {R"(style:text-position="super 58%")", [](const doc::CharProps& c) { return c.vertAlign == doc::VertAlign::Superscript; }},
      {R"(style:text-position="0% 100%")", [](const doc::CharProps& c) { return c.vertAlign == doc::VertAlign::Baseline; }},
      {R"(fo:font-size="0.5in")", [](const doc::CharProps& c) { return c.size == 36.0f; }},
      {R"(fo:font-size="2000pt")", [](const doc::CharProps& c) { return !c.size; }},
      {R"(style:text-underline-style="solid" style:text-underline-type="double")",
       [](const doc::CharProps& c) { return c.underline == doc::Underline::Double; }},
      {R"(style:text-underline-style="wave")", [](const doc::CharProps& c) { return c.underline == doc::Underline::Wave; }},
      {R"(style:text-underline-style="none")", [](const doc::CharProps& c) { return c.underline == doc::Underline::None; }},
      {R"(style:text-line-through-style="solid")", [](const doc::CharProps& c) { return c.strike == true; }},
      {R"(style:text-line-through-style="solid" style:text-line-through-type="double")",
       [](const doc::CharProps& c) { return c.doubleStrike == true && c.strike == false; }},
      {R"(fo:text-transform="uppercase" fo:font-variant="small-caps")",
       [](const doc::CharProps& c) { return c.caps == true && c.smallCaps == true; }},
      {R"(text:display="none")", [](const doc::CharProps& c) { return c.hidden == true; }},
      {R"(fo:letter-spacing="1pt" style:text-scale="90%")", [](const doc::CharProps& c) { return c.spacing == 1.0f && c.scale == 90.0f; }},
      {R"(fo:background-color="#ffff00")", [](const doc::CharProps& c) { return c.shading == doc::Rgb{0xff, 0xff, 0}; }},
      {R"(fo:background-color="transparent")", [](const doc::CharProps& c) { return !c.shading; }},
      {R"(fo:font-family="'Courier New', monospace")", [](const doc::CharProps& c) { return c.font == "Courier New"; }},
      {R"(fo:language="de" fo:country="CH")", [](const doc::CharProps& c) { return c.lang == "de-CH"; }},
      {R"(style:font-relief="embossed" style:text-outline="true")", [](const doc::CharProps& c) { return c.emboss == true && c.outline == true; }},
  };
  for (const Case& c : cases) {
    // Each case gets a package of its own without a styles.xml, so the run's properties can come
    // only from the attributes under test.
    const odt::Opened read =
        read_body(R"(<text:p><text:span text:style-name="T">x</text:span></text:p>)",
                  R"(<style:style style:name="T" style:family="text"><style:text-properties )" + c.properties + "/></style:style>");
    const doc::CharProps& props = read.doc.body.at(0)->para()->runs.at(0).props;
    EXPECT_TRUE(c.holds(props)) << c.properties;
  }
}

// Paragraph properties as the model keeps them.
TEST(OdtStyles, ParagraphProperties) {
  // Q and R exist because a paragraph has a single line spacing: P gives it in percent, Q as a
  // minimum and R as a fixed height.
  const std::string automatic =
      R"(<style:style style:name="P" style:family="paragraph"><style:paragraph-properties fo:margin-left="0.5in" )"
      R"(fo:margin-right="1cm" fo:text-indent="-0.25in" fo:margin-top="12pt" fo:margin-bottom="6pt" fo:line-height="150%" )"
      R"(fo:keep-with-next="always" fo:keep-together="always" fo:break-before="page" fo:widows="0" fo:orphans="0" )"
      R"(fo:background-color="#eeeeee" fo:border-bottom="0.5pt solid #0000ff" fo:padding="2pt" style:writing-mode="rl-tb"/></style:style>)"
      R"(<style:style style:name="Q" style:family="paragraph"><style:paragraph-properties style:line-height-at-least="14pt"/></style:style>)"
      R"(<style:style style:name="R" style:family="paragraph"><style:paragraph-properties fo:line-height="10pt"/></style:style>)";
  const odt::Opened read = read_body(
      R"(<text:p text:style-name="P">p</text:p><text:p text:style-name="Q">q</text:p><text:p text:style-name="R">r</text:p>)", automatic);
  const doc::ParaProps& p = read.doc.body.at(0)->para()->props;
  // 0.5 in * 72 = 36 points, exact in a float, so it is compared for equality; the centimetres of
  // the next line need a tolerance.
  EXPECT_EQ(p.indentLeft, std::optional<float>(36));
  EXPECT_NEAR(*p.indentRight, 28.35, 0.01);
  // A negative first line is a hanging indent, and its sign must be kept: -0.25 in * 72 = -18.
  EXPECT_EQ(p.indentFirst, std::optional<float>(-18));
  EXPECT_EQ(p.spaceBefore, std::optional<float>(12));
  EXPECT_EQ(p.spaceAfter, std::optional<float>(6));
  EXPECT_EQ(p.lineSpacing, std::optional<doc::LineSpacing>(doc::LineSpacing::multiple(1.5f)));
  EXPECT_EQ(p.keepNext, std::optional<bool>(true));
  EXPECT_EQ(p.keepLines, std::optional<bool>(true));
  EXPECT_EQ(p.pageBreakBefore, std::optional<bool>(true));
  // The file has separate counts for widows and orphans, the model one switch. With both at 0 it
  // must be set to false, not left empty.
  EXPECT_EQ(p.widowControl, std::optional<bool>(false));
  EXPECT_EQ(p.shading, std::optional<doc::Rgb>(doc::Rgb{0xee, 0xee, 0xee}));
  EXPECT_EQ(p.bidi, std::optional<bool>(true));
  // Both the set of borders and its bottom side may be absent, so they are checked before the
  // dereferences below.
  ASSERT_TRUE(p.borders && p.borders->bottom);
  EXPECT_EQ(p.borders->bottom->style, doc::BorderStyle::Single);
  EXPECT_EQ(p.borders->bottom->width, 0.5f);
  EXPECT_EQ(p.borders->bottom->color, std::optional<doc::Rgb>(doc::Rgb{0, 0, 0xff}));
  // The paragraph's padding of 2pt is kept as the distance between the border and the text.
  EXPECT_EQ(p.borders->bottom->space, 2.0f);
  EXPECT_EQ(read.doc.body.at(1)->para()->props.lineSpacing, std::optional<doc::LineSpacing>(doc::LineSpacing::at_least(14)));
  EXPECT_EQ(read.doc.body.at(2)->para()->props.lineSpacing, std::optional<doc::LineSpacing>(doc::LineSpacing::exactly(10)));
}

// Tab stops count from the indent unless the file's settings say they count from the margin.
TEST(OdtStyles, TabStopsCountFromTheIndentAsTheSettingsSay) {
  // Indent and stop are chosen so that the two ways of counting give different results: 36 + 72 =
  // 108 from the margin, or 72 as written.
  const std::string automatic =
      R"(<style:style style:name="P" style:family="paragraph"><style:paragraph-properties fo:margin-left="36pt">)"
      R"(<style:tab-stops><style:tab-stop style:position="72pt"/></style:tab-stops></style:paragraph-properties></style:style>)";
  const Bytes settings = bytes_of(
      R"(<office:document-settings xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" )"
      R"(xmlns:config="urn:oasis:names:tc:opendocument:xmlns:config:1.0"><office:settings><config:config-item-set config:name="ooo:configuration-settings">)"
      R"(<config:config-item config:name="TabsRelativeToIndent" config:type="boolean">false</config:config-item>)"
      R"(</config:config-item-set></office:settings></office:document-settings>)");
  const std::string body = R"(<text:p text:style-name="P">x</text:p>)";
  // The first pass has no settings.xml at all, which checks the default; the second adds the part
  // that sets TabsRelativeToIndent to false.
  for (const bool from_margin : {false, true}) {
    const odt::Opened read = read_body(body, automatic, from_margin ? Entries{{"settings.xml", settings}} : Entries{});
    const auto& tabs = read.doc.body.at(0)->para()->props.tabs;
    ASSERT_TRUE(tabs && tabs->size() == 1);
    EXPECT_EQ(tabs->front().pos, from_margin ? 72.0f : 108.0f);
  }
}

}  // namespace
