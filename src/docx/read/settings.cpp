#include "docx/read/settings.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "doc/numbering.h"
#include "docx/read/math_props.h"
#include "docx/read/values.h"

namespace docx::read {
namespace {

constexpr float kMinDefaultTab = 1;
constexpr float kMaxLength = 1'584;
constexpr float kMinGrid = 0.5f;
constexpr std::int64_t kMinCompatMode = 11;
constexpr std::int64_t kMaxCompatMode = 99;
constexpr std::string_view kWordCompatUri = "http://schemas.microsoft.com/office/word";

void read_compat(const XmlElement& compat, doc::Settings& s) {
  for (const XmlNode& n : compat.children) {
    const XmlElement* c = n.element();
    if (c && c->name == "w:doNotUseHTMLParagraphAutoSpacing") s.doNotUseHTMLParagraphAutoSpacing = on_off(*c);
  }
  for (const XmlNode& n : compat.children) {
    const XmlElement* c = n.element();
    if (!c || c->name != "w:compatSetting" || c->attr("w:name") != "compatibilityMode") continue;
    if (const auto uri = c->attr("w:uri"); uri && *uri != kWordCompatUri) continue;
    if (const auto v = c->attr("w:val"))
      if (const auto mode = parse_int(*v))
        s.compatMode = static_cast<std::uint32_t>(
            std::clamp<std::int64_t>(std::clamp<std::int64_t>(*mode, 0, UINT32_MAX), kMinCompatMode, kMaxCompatMode));
    return;
  }
}

void read_protection(const XmlElement& e, doc::Settings& s) {
  const auto enforcement = e.attr("w:enforcement");
  if (!enforcement || *enforcement == "0" || *enforcement == "off" || *enforcement == "false") return;
  if (const auto edit = e.attr("w:edit")) s.protection = std::string(*edit);
}

void read_grid(const XmlElement& e, float& field) {
  const auto v = e.attr("w:val");
  if (!v) return;
  if (const auto g = parse_length(*v, 20); g && *g > 0) field = std::clamp(*g, kMinGrid, kMaxLength);
}

}  // namespace

DocxResult<void> read_settings(ReadContext& ctx, std::string_view part_name) {
  if (!ctx.package) return {};
  auto parsed = ctx.package->xml_part(part_name);
  if (!parsed) return {};
  if (!*parsed) return docx_fail(std::move(parsed->error()));
  doc::Settings& s = ctx.doc.settings;
  for (const XmlNode& n : (*parsed)->root().children) {
    const XmlElement* c = n.element();
    if (!c) continue;
    const std::string_view name = c->name;
    if (name == "w:trackRevisions") {
      s.trackChanges = on_off(*c);
    } else if (name == "w:defaultTabStop") {
      if (const auto tab = attr_twips(*c, "w:val"); tab && *tab > 0)
        s.defaultTab = std::clamp(*tab, kMinDefaultTab, kMaxLength);
    } else if (name == "w:evenAndOddHeaders") {
      s.evenOddHeaders = on_off(*c);
    } else if (name == "w:mirrorMargins") {
      s.mirrorMargins = on_off(*c);
    } else if (name == "w:autoHyphenation") {
      s.autoHyphenation = on_off(*c);
    } else if (name == "w:footnotePr") {
      if (const auto fmt = c->child_val("w:numFmt")) s.footnoteFormat = doc::parse_num_format(*fmt);
    } else if (name == "w:endnotePr") {
      if (const auto fmt = c->child_val("w:numFmt")) s.endnoteFormat = doc::parse_num_format(*fmt);
    } else if (name == "w:documentProtection") {
      read_protection(*c, s);
    } else if (name == "w:compat") {
      read_compat(*c, s);
    } else if (name == "w:drawingGridHorizontalSpacing") {
      read_grid(*c, s.gridH);
    } else if (name == "w:drawingGridVerticalSpacing") {
      read_grid(*c, s.gridV);
    } else if (name == "m:mathPr") {
      s.math = read_math_props(*c);
    }
  }
  return {};
}

}  // namespace docx::read
