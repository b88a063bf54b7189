/*
 * Feeds small w:rPr fragments to read_rpr and compares the CharProps that come back with
 * hand-built ones. The helper rpr wraps and parses a fragment, and with fills in the expected
 * value, so a table row needs only its XML and the fields it should set. The font and style tests
 * pass a ReadContext prepared beforehand, because theme fonts and style renames come from there
 * and not from the run's own XML.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "docx/read/context.h"
#include "docx/read/run_props.h"

namespace docx::read {
namespace {

using doc::CharProps;

// read_rpr of <w:rPr>{inner}</w:rPr>.
CharProps rpr(std::string_view inner, const ReadContext& ctx = ReadContext()) {
  // The fragment is parsed as a whole part, so the wrapper is its root element and has to declare
  // the w prefix itself.
  const std::string xml =
      "<w:rPr xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">" +
      std::string(inner) + "</w:rPr>";
  auto tree = parse_xml_part(xml);
  // An ASSERT macro can't be used in a function that returns a value, so a parse failure is
  // recorded here and the next line still has to guard the access to the tree.
  EXPECT_TRUE(tree) << xml;
  return tree ? read_rpr(ctx, tree->root()) : CharProps{};
}

// Fields the callback leaves alone keep their defaults. Since whole structs are compared, a row
// also proves that its XML set nothing beyond the listed fields.
CharProps with(const std::function<void(CharProps&)>& set) {
  CharProps p;
  set(p);
  return p;
}

// Sizes, kerning and position are read in half-points, so 24 gives 12, while spacing is in
// twentieths, so 40 gives 2. A size of zero or less sets nothing, yet too large a value is capped:
// 5000 half-points would be 2500 and becomes 1638, and a spacing of -40000 would be -2000 and
// becomes -1584. A complex-script size, bold or italic equal to its plain twin stays unset, so
// sizeCs appears for 24 with 28 but not for 24 with 24.
TEST(DocxReadRpr, ElementsToFields) {
  struct Case {
    // A string of its own and not a view, because the language rows are built at run time. They
    // pin the length limit: a tag of 63 bytes is kept, one of 64 is dropped whole and not cut.
    std::string xml;
    CharProps want;
  } cases[] = {
      {"", {}},
      {"<w:sz w:val=\"24\"/>", with([](CharProps& p) { p.size = 12; })},
      {"<w:sz w:val=\"0\"/>", {}},
      {"<w:sz w:val=\"-4\"/>", {}},
      {"<w:sz w:val=\"5000\"/>", with([](CharProps& p) { p.size = 1638; })},
      {"<w:sz w:val=\"12pt\"/>", with([](CharProps& p) { p.size = 12; })},
      {"<w:sz w:val=\"24\"/><w:szCs w:val=\"24\"/>", with([](CharProps& p) { p.size = 12; })},
      {"<w:sz w:val=\"24\"/><w:szCs w:val=\"28\"/>",
       with([](CharProps& p) { p.size = 12; p.sizeCs = 14; })},
      {"<w:szCs w:val=\"28\"/>", with([](CharProps& p) { p.sizeCs = 14; })},
      {"<w:b/><w:bCs/>", with([](CharProps& p) { p.bold = true; })},
      {"<w:b w:val=\"0\"/><w:bCs/>", with([](CharProps& p) { p.bold = false; p.boldCs = true; })},
      {"<w:iCs w:val=\"off\"/>", with([](CharProps& p) { p.italicCs = false; })},
      {"<w:i/><w:iCs/>", with([](CharProps& p) { p.italic = true; })},
      {"<w:color w:val=\"AUTO\"/>", with([](CharProps& p) { p.color = doc::TextColor::automatic(); })},
      {"<w:color w:val=\"#1F4E79\"/>",
       with([](CharProps& p) { p.color = doc::TextColor::of({0x1F, 0x4E, 0x79}); })},
      {"<w:color w:val=\"red\"/>", {}},
      {"<w:color/>", {}},
      {"<w:u/>", with([](CharProps& p) { p.underline = doc::Underline::Single; })},
      {"<w:u w:val=\"wavyDouble\" w:color=\"00FF00\"/>", with([](CharProps& p) {
         // The underline colour is a separate field. The row after this one shows that auto leaves
         // it unset.
         p.underline = doc::Underline::DoubleWave;
         p.underlineColor = doc::Rgb{0, 255, 0};
       })},
      {"<w:u w:val=\"dash\" w:color=\"auto\"/>", with([](CharProps& p) { p.underline = doc::Underline::Dash; })},
      {"<w:w w:val=\"150%\"/>", with([](CharProps& p) { p.scale = 150; })},
      {"<w:w w:val=\"0\"/>", with([](CharProps& p) { p.scale = 1; })},
      {"<w:w w:val=\"1000\"/>", with([](CharProps& p) { p.scale = 600; })},
      {"<w:kern w:val=\"-2\"/>", with([](CharProps& p) { p.kern = 0; })},
      {"<w:kern w:val=\"28\"/>", with([](CharProps& p) { p.kern = 14; })},
      {"<w:position w:val=\"-6\"/>", with([](CharProps& p) { p.position = -3; })},
      {"<w:spacing w:val=\"40\"/>", with([](CharProps& p) { p.spacing = 2; })},
      {"<w:spacing w:val=\"-40000\"/>", with([](CharProps& p) { p.spacing = -1584; })},
      {"<w:lang w:val=\"en-US\" w:bidi=\"ar-SA\" w:eastAsia=\"ja-JP\"/>",
       with([](CharProps& p) { p.lang = "en-US"; p.langBidi = "ar-SA"; })},
      {"<w:lang w:val=\"" + std::string(64, 'x') + "\"/>", {}},
      {"<w:lang w:val=\"" + std::string(63, 'x') + "\"/>",
       with([](CharProps& p) { p.lang = std::string(63, 'x'); })},
      {"<w:vertAlign w:val=\"baseline\"/>", with([](CharProps& p) { p.vertAlign = doc::VertAlign::Baseline; })},
      {"<w:vertAlign w:val=\"superscript\"/>",
       with([](CharProps& p) { p.vertAlign = doc::VertAlign::Superscript; })},
      {"<w:vertAlign/>", {}},
      {"<w:highlight w:val=\"darkCyan\"/>", with([](CharProps& p) { p.highlight = doc::Highlight::Teal; })},
      {"<w:highlight w:val=\"orange\"/>", with([](CharProps& p) { p.highlight = doc::Highlight::None; })},
      {"<w:highlight/>", {}},
      {"<w:shd w:val=\"clear\" w:fill=\"FFFF00\"/>", with([](CharProps& p) { p.shading = doc::Rgb{255, 255, 0}; })},
      {"<w:bdr w:val=\"single\" w:sz=\"4\"/>", with([](CharProps& p) {
         // Border width is given in eighths of a point, so 4 becomes 0.5. The missing colour stays
         // empty and the missing space is 0.
         p.border = doc::Border{doc::BorderStyle::Single, 0.5f, std::nullopt, 0};
       })},
      {"<w:rStyle w:val=\"Emphasis\"/>", with([](CharProps& p) { p.style = "Emphasis"; })},
      {"<w:rStyle w:val=\"\"/>", {}},
      {"<w:strike/><w:dstrike w:val=\"false\"/><w:caps w:val=\"1\"/><w:smallCaps w:val=\"FALSE\"/>"
       "<w:vanish/><w:outline/><w:shadow/><w:emboss/><w:imprint/><w:noProof/><w:rtl/><w:cs/>",
       with([](CharProps& p) {
         // A toggle without w:val is on, and the off words are matched without regard to case, so
         // both false and FALSE give an explicit false, which differs from unset.
         p.strike = true; p.doubleStrike = false; p.caps = true; p.smallCaps = false;
         p.hidden = true; p.outline = true; p.shadow = true; p.emboss = true; p.engrave = true;
         p.noProof = true; p.rtl = true; p.cs = true;
       })},
      // A later child of the same name wins; unknown and ignored children set nothing.
      {"<w:b/><w:b w:val=\"0\"/>", with([](CharProps& p) { p.bold = false; })},
      {"<w:effect w:val=\"blinkBackground\"/><w:em w:val=\"dot\"/><w:webHidden/><w:specVanish/>"
       "<w:rPrChange w:id=\"1\"><w:rPr><w:b/></w:rPr></w:rPrChange><w:ins w:id=\"2\"/>",
       {}},
  };
  for (const Case& c : cases) EXPECT_EQ(rpr(c.xml), c.want) << c.xml;
}

// The font is chosen in steps: w:ascii, or w:hAnsi when w:ascii is absent, then the theme, then
// the script named by w:hint. Theme names starting with major take the heading font; the others
// here, even the cut-off maj, take the minor one.
TEST(DocxReadRpr, FontsThroughThemeAndHint) {
  ReadContext ctx;
  ctx.major_font = "Heading Face";
  ctx.minor_font = "Aptos";
  struct Case {
    std::string_view attrs;
    std::optional<std::string> font;
    // Filled from w:cs alone. Unlike the size, it is kept even when it equals the main font, as
    // the row with the cs hint shows.
    std::optional<std::string> font_cs;
  } cases[] = {
      {"w:ascii=\"Calibri\" w:hAnsi=\"Arial\" w:cs=\"Mangal\"", "Calibri", "Mangal"},
      {"w:hAnsi=\"Arial\"", "Arial", std::nullopt},
      {"w:asciiTheme=\"minorHAnsi\"", "Aptos", std::nullopt},
      {"w:hAnsiTheme=\"majorBidi\"", "Heading Face", std::nullopt},
      {"w:asciiTheme=\"majorEastAsia\"", "Heading Face", std::nullopt},
      {"w:asciiTheme=\"maj\"", "Aptos", std::nullopt},
      // An empty w:ascii does not fall back to w:hAnsi: theme and hint decide.
      {"w:ascii=\"\" w:hAnsi=\"Arial\"", std::nullopt, std::nullopt},
      {"w:ascii=\"\" w:hAnsi=\"Arial\" w:asciiTheme=\"minorHAnsi\"", "Aptos", std::nullopt},
      {"w:hint=\"cs\" w:cs=\"Mangal\"", "Mangal", "Mangal"},
      {"w:hint=\"eastAsia\" w:eastAsia=\"MS Mincho\"", "MS Mincho", std::nullopt},
      {"w:hint=\"default\" w:eastAsia=\"MS Mincho\"", std::nullopt, std::nullopt},
      {"w:cs=\"\"", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    const CharProps p = rpr("<w:rFonts " + std::string(c.attrs) + "/>", ctx);
    EXPECT_EQ(p.font, c.font) << c.attrs;
    EXPECT_EQ(p.fontCs, c.font_cs) << c.attrs;
  }

  // With no minor font to offer, the theme step yields nothing and the search goes on to the hint,
  // which picks the w:eastAsia name.
  ReadContext no_minor;
  no_minor.minor_font.clear();
  EXPECT_EQ(rpr("<w:rFonts w:asciiTheme=\"minorHAnsi\" w:hint=\"eastAsia\" w:eastAsia=\"SimSun\"/>",
                no_minor)
                .font,
            "SimSun");
  // A name of 256 bytes is dropped and not shortened.
  EXPECT_EQ(rpr("<w:rFonts w:cs=\"" + std::string(256, 'f') + "\"/>").fontCs, std::nullopt);
}

// An id without an entry passes through unchanged, whereas an entry with an empty target returns
// the empty string. The last check shows that read_rpr applies the same mapping to w:rStyle.
TEST(DocxReadRpr, StyleIdsGoThroughTheRenames) {
  ReadContext ctx;
  ctx.style_renames["Standard"] = "Normal";
  ctx.style_renames["Gone"] = "";
  EXPECT_EQ(map_style_id(ctx, "Standard"), "Normal");
  EXPECT_EQ(map_style_id(ctx, "Gone"), "");
  EXPECT_EQ(map_style_id(ctx, "Other"), "Other");
  EXPECT_EQ(rpr("<w:rStyle w:val=\"Standard\"/>", ctx).style, "Normal");
}

}  // namespace
}  // namespace docx::read
