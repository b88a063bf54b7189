// The settings part.
#include <algorithm>
#include <cmath>

#include "doc/document.h"
#include "docx/compat_options.h"
#include "docx/write/parts.h"
#include "docx/write/values.h"

namespace docx::write {
namespace {

constexpr std::string_view kCompatSettingUri = "http://schemas.microsoft.com/office/word";
constexpr float kDefaultGrid = 9;

// A format without a name is written as "decimal", so the attribute is never empty.
std::string_view format_name(doc::NumFormat f) {
  const std::string_view name = doc::enum_name(f);
  return name.empty() ? std::string_view("decimal") : name;
}

// The drawing grid spacing, unless it is not finite or stays within 0.01 pt of the default.
void grid(std::string& out, std::string_view name, float value) {
  // With the default of 9 pt, a value of 9.005 writes nothing, while 12 is written as 240
  // twentieths of a point.
  if (!std::isfinite(value) || std::fabs(value - kDefaultGrid) <= 0.01f) return;
  xml::val_tag(out, name, twips(value, 0.5f, 1584));
}

void note_properties(std::string& out, std::string_view name, std::string_view note,
                     doc::NumFormat format, bool part_written) {
  xml::open_tag(out, name);
  xml::val_tag(out, "w:numFmt", format_name(format));
  // The notes -1 and 0 live in the notes part, so they are listed only when that part is written;
  // otherwise the ids would point at nothing.
  if (part_written) {
    xml::empty_tag(out, note, {{"w:id", "-1"}});
    xml::empty_tag(out, note, {{"w:id", "0"}});
  }
  xml::close_tag(out, name);
}

// The compatibility options in the schema's order, the compatibility mode, then the other
// named settings as the file gave them.
void compat(std::string& out, const doc::Settings& s) {
  xml::open_tag(out, "w:compat");
  // Walking the fixed table rather than the document's list gives the schema's order whatever
  // order the options were stored in. It also drops names the table lacks and, of duplicates,
  // keeps the first.
  for (const std::string_view name : kCompatOptions) {
    const std::string element = "w:" + std::string(name);
    // This option has a flag of its own in the settings, and the flag alone decides; an entry of
    // the same name in the list is ignored.
    if (name == kSummedSpacingOption) {
      if (s.doNotUseHTMLParagraphAutoSpacing) xml::empty_tag(out, element);
      continue;
    }
    const auto same = [&](const doc::CompatOption& o) { return o.name == name; };
    const auto it = std::find_if(s.compatOptions.begin(), s.compatOptions.end(), same);
    if (it == s.compatOptions.end()) continue;
    // An option without a value becomes an element without w:val, which the format reads as on.
    if (it->value)
      xml::val_tag(out, element, *it->value);
    else
      xml::empty_tag(out, element);
  }
  // The mode is held within 11 to 15, so 0 is written as 11 and 20 as 15.
  const std::string mode = std::to_string(std::clamp<std::uint32_t>(s.compatMode, 11, 15));
  xml::empty_tag(out, "w:compatSetting",
                 {{"w:name", "compatibilityMode"}, {"w:uri", kCompatSettingUri}, {"w:val", mode}});
  for (const doc::CompatSetting& c : s.compatSettings)
    xml::empty_tag(out, "w:compatSetting", {{"w:name", c.name}, {"w:uri", c.uri}, {"w:val", c.value}});
  xml::close_tag(out, "w:compat");
}

}  // namespace

void math_properties(std::string& out, const doc::MathProps& math) {
  // Indexed by the enumerator's number, so the order must match the enumeration; a number past the
  // end falls back to "--".
  static constexpr std::string_view kSub[] = {"--", "-+", "+-"};
  xml::open_tag(out, "m:mathPr");
  if (math.brkBin) {
    const std::string_view v = doc::enum_name(*math.brkBin);
    xml::empty_tag(out, "m:brkBin", {{"m:val", v.empty() ? std::string_view("before") : v}});
  }
  if (math.brkBinSub) {
    const auto i = static_cast<std::size_t>(*math.brkBinSub);
    xml::empty_tag(out, "m:brkBinSub", {{"m:val", i < 3 ? kSub[i] : kSub[0]}});
  }
  // The schema allows only one of the two wrapping elements, so right wrapping wins and a stored
  // indent is then not written.
  if (math.wrapRight.value_or(false)) {
    xml::empty_tag(out, "m:wrapRight");
  } else if (math.wrapIndent) {
    // A non-finite indent is replaced by 72 pt, one inch, which comes out as 1440.
    const float indent = std::isfinite(*math.wrapIndent) ? *math.wrapIndent : 72.0f;
    xml::empty_tag(out, "m:wrapIndent", {{"m:val", twips(indent, 0, 1584)}});
  }
  xml::close_tag(out, "m:mathPr");
}

// The children follow the schema's sequence, so a new setting must go in at its place there. Call
// this once the context's footnote and endnote ids are complete, because whether they are empty
// decides if the special notes are listed.
void settings_part(WriteContext& ctx, PackageLists& lists, Relationships& document_rels) {
  add_relationship(document_rels, rel_type::kSettings, "settings.xml");
  const doc::Settings& s = ctx.document.settings;
  std::string out(xml::XML_DECLARATION);
  xml::open_tag(out, "w:settings", root_attrs());
  xml::empty_tag(out, "w:zoom", {{"w:percent", "100"}});
  if (s.pageColor) xml::empty_tag(out, "w:displayBackgroundShape");
  if (s.mirrorMargins) xml::empty_tag(out, "w:mirrorMargins");
  if (s.trackChanges) xml::empty_tag(out, "w:trackRevisions");
  if (s.protection)
    xml::empty_tag(out, "w:documentProtection", {{"w:edit", *s.protection}, {"w:enforcement", "1"}});
  xml::val_tag(out, "w:defaultTabStop", twips(s.defaultTab, 1, 1584));
  if (s.autoHyphenation) xml::empty_tag(out, "w:autoHyphenation");
  if (s.evenOddHeaders) xml::empty_tag(out, "w:evenAndOddHeaders");
  grid(out, "w:drawingGridHorizontalSpacing", s.gridH);
  grid(out, "w:drawingGridVerticalSpacing", s.gridV);
  xml::val_tag(out, "w:characterSpacingControl", "doNotCompress");
  note_properties(out, "w:footnotePr", "w:footnote", s.footnoteFormat, !ctx.footnote_ids.empty());
  note_properties(out, "w:endnotePr", "w:endnote", s.endnoteFormat, !ctx.endnote_ids.empty());
  compat(out, s);
  if (s.math) math_properties(out, *s.math);
  xml::close_tag(out, "w:settings");
  add_part(lists, "word/settings.xml", std::move(out), wordprocessing_type("settings"), {});
}

}  // namespace docx::write
