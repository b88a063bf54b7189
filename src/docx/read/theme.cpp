/*
 * Fills the theme name, colours and Latin fonts of the document settings from one theme part, then
 * hands the fonts on to the context. A setting is overwritten only where the part supplies a
 * usable value, so a missing element, an unreadable colour or an empty typeface leaves the earlier
 * value in place. read_theme finds the colour and font schemes and the helpers write straight into
 * the settings.
 */
#include "docx/read/theme.h"

#include <array>
#include <string>

#include "doc/document.h"

namespace docx::read {
namespace {

// Scheme slots in the order the settings keep their colours.
constexpr std::array<std::string_view, 12> kColorSlots{
    "a:dk1",     "a:lt1",     "a:dk2",     "a:lt2",     "a:accent1", "a:accent2",
    "a:accent3", "a:accent4", "a:accent5", "a:accent6", "a:hlink",   "a:folHlink"};

// An a:srgbClr that is absent or does not parse falls through to the lastClr recorded with a
// system colour; without either the caller keeps the colour it had.
std::optional<doc::Rgb> slot_color(const XmlElement& slot) {
  if (const XmlElement* srgb = slot.child("a:srgbClr"))
    if (const auto v = srgb->attr("val"))
      if (const auto rgb = doc::parse_hex_color(*v)) return rgb;
  if (const XmlElement* sys = slot.child("a:sysClr"))
    if (const auto v = sys->attr("lastClr"))
      if (const auto rgb = doc::parse_hex_color(*v)) return rgb;
  return std::nullopt;
}

void read_colors(const XmlElement& scheme, doc::Settings& settings) {
  // The list is brought to exactly twelve entries, padded with black or cut, so that index i here
  // matches kColorSlots[i].
  std::vector<doc::Rgb> colors = settings.themeColors;
  colors.resize(kColorSlots.size(), doc::Rgb{0, 0, 0});
  for (std::size_t i = 0; i < kColorSlots.size(); ++i) {
    if (const XmlElement* slot = scheme.child(kColorSlots[i]))
      if (const auto rgb = slot_color(*slot)) colors[i] = *rgb;
  }
  settings.themeColors = std::move(colors);
}

void read_latin(const XmlElement& scheme, std::string_view which, std::string& font) {
  const XmlElement* f = scheme.child(which);
  const XmlElement* latin = f ? f->child("a:latin") : nullptr;
  if (!latin) return;
  if (const auto face = latin->attr("typeface"); face && !face->empty()) font = std::string(*face);
}

}  // namespace

void read_theme(ReadContext& ctx, std::string_view part_name) {
  if (!ctx.package) return;
  const auto parsed = xml_part(ctx, part_name);
  if (!parsed || !*parsed) return;
  const XmlElement& root = (*parsed)->root();
  doc::Settings& settings = ctx.doc.settings;
  if (const auto name = root.attr("name"); name && !name->empty())
    settings.themeName = std::string(*name);
  if (const XmlElement* elements = root.child("a:themeElements")) {
    if (const XmlElement* scheme = elements->child("a:clrScheme")) read_colors(*scheme, settings);
    if (const XmlElement* fonts = elements->child("a:fontScheme")) {
      read_latin(*fonts, "a:majorFont", settings.majorFont);
      read_latin(*fonts, "a:minorFont", settings.minorFont);
    }
  }
  // Copied even when the part names no fonts; the context then gets the ones the settings already
  // held.
  ctx.major_font = settings.majorFont;
  ctx.minor_font = settings.minorFont;
}

}  // namespace docx::read
