// The theme part: the document's theme name, colours and fonts in a fixed, minimal theme.
#include <array>

#include "doc/document.h"
#include "docx/write/parts.h"
#include "docx/write/values.h"

namespace docx::write {
namespace {

constexpr std::string_view kDrawingMl = "http://schemas.openxmlformats.org/drawingml/2006/main";
constexpr std::string_view kDefaultName = "Brinwick";
// "phClr" is a placeholder that takes the colour of whatever shape uses the theme's style.
constexpr std::string_view kSolidFill = R"(<a:solidFill><a:schemeClr val="phClr"/></a:solidFill>)";

// Pairs a colour element with the colour used when the document's list does not reach that slot.
struct Slot {
  std::string_view element;
  doc::Rgb fallback;
};

// The index links each slot to settings.themeColors, and the schema fixes the same sequence, so
// entries must not be reordered.
constexpr std::array<Slot, 12> kSlots{{
    {"a:dk1", {0x00, 0x00, 0x00}},
    {"a:lt1", {0xFF, 0xFF, 0xFF}},
    {"a:dk2", {0x0E, 0x28, 0x41}},
    {"a:lt2", {0xE8, 0xE8, 0xE8}},
    {"a:accent1", {0x15, 0x60, 0x82}},
    {"a:accent2", {0xE9, 0x71, 0x32}},
    {"a:accent3", {0x19, 0x6B, 0x24}},
    {"a:accent4", {0x0F, 0x9E, 0xD5}},
    {"a:accent5", {0xA0, 0x2B, 0x93}},
    {"a:accent6", {0x4E, 0xA7, 0x2E}},
    {"a:hlink", {0x46, 0x78, 0x86}},
    {"a:folHlink", {0x96, 0x60, 0x7D}},
}};

// Only the Latin typeface comes from the settings. The East Asian and complex script elements are
// written too, because the schema requires all three.
void font(std::string& out, std::string_view element, const std::string& typeface) {
  xml::open_tag(out, element);
  xml::empty_tag(out, "a:latin", {{"typeface", typeface}});
  xml::empty_tag(out, "a:ea", {{"typeface", ""}});
  xml::empty_tag(out, "a:cs", {{"typeface", ""}});
  xml::close_tag(out, element);
}

}  // namespace

// Builds the text and returns it without adding a part. One name serves the theme and its colour,
// font and format schemes.
std::string theme_xml(const doc::Settings& settings) {
  const std::string_view name = settings.themeName.empty() ? kDefaultName : std::string_view(settings.themeName);
  std::string out(xml::XML_DECLARATION);
  xml::open_tag(out, "a:theme", {{"xmlns:a", kDrawingMl}, {"name", name}});
  xml::open_tag(out, "a:themeElements");

  xml::open_tag(out, "a:clrScheme", {{"name", name}});
  for (std::size_t i = 0; i < kSlots.size(); ++i) {
    // With four colours in the settings, the first four slots use them and a:accent1 onwards use
    // the fallbacks; colours past the twelfth are ignored.
    const doc::Rgb color = i < settings.themeColors.size() ? settings.themeColors[i] : kSlots[i].fallback;
    xml::open_tag(out, kSlots[i].element);
    xml::empty_tag(out, "a:srgbClr", {{"val", hex_color(color)}});
    xml::close_tag(out, kSlots[i].element);
  }
  xml::close_tag(out, "a:clrScheme");

  xml::open_tag(out, "a:fontScheme", {{"name", name}});
  font(out, "a:majorFont", settings.majorFont);
  font(out, "a:minorFont", settings.minorFont);
  xml::close_tag(out, "a:fontScheme");

  xml::open_tag(out, "a:fmtScheme", {{"name", name}});
  xml::open_tag(out, "a:fillStyleLst");
  // The schema asks for at least three entries in each of the four style lists, so the same fill
  // is repeated, as are the effects and background fills below.
  for (int i = 0; i < 3; ++i) out.append(kSolidFill);
  xml::close_tag(out, "a:fillStyleLst");
  xml::open_tag(out, "a:lnStyleLst");
  // Line widths are in EMU, 12700 to the point, so these are 0.5, 1 and 1.5 points.
  for (const std::string_view width : {"6350", "12700", "19050"}) {
    out.append(R"(<a:ln w=")");
    out.append(width);
    out.append(R"(" cap="flat" cmpd="sng" algn="ctr">)");
    out.append(kSolidFill);
    out.append(R"(<a:prstDash val="solid"/><a:miter lim="800000"/></a:ln>)");
  }
  xml::close_tag(out, "a:lnStyleLst");
  xml::open_tag(out, "a:effectStyleLst");
  for (int i = 0; i < 3; ++i) out.append("<a:effectStyle><a:effectLst/></a:effectStyle>");
  xml::close_tag(out, "a:effectStyleLst");
  xml::open_tag(out, "a:bgFillStyleLst");
  for (int i = 0; i < 3; ++i) out.append(kSolidFill);
  xml::close_tag(out, "a:bgFillStyleLst");
  xml::close_tag(out, "a:fmtScheme");

  xml::close_tag(out, "a:themeElements");
  // These two stay empty but must follow a:themeElements in this order.
  xml::empty_tag(out, "a:objectDefaults");
  xml::empty_tag(out, "a:extraClrSchemeLst");
  xml::close_tag(out, "a:theme");
  return out;
}

}  // namespace docx::write
