/*
 * Makes one pass over the children of the settings part's root and writes each recognised element
 * straight into the document settings held by ctx. Compatibility, protection and grid elements go
 * through the helpers here, the rest are set in read_settings itself. Lengths and the
 * compatibility mode are clamped as they are stored, and kept compatibility texts are bounded in
 * size. Elements with other names are skipped without error.
 */
#include "docx/read/settings.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

#include "base/utf8.h"
#include "doc/document.h"
#include "doc/numbering.h"
#include "docx/compat_options.h"
#include "docx/read/math_props.h"
#include "docx/read/values.h"

namespace docx::read {
namespace {

// Lengths here are in points, so the upper limit of 1,584 is 22 inches.
constexpr float kMinDefaultTab = 1;
constexpr float kMaxLength = 1'584;
constexpr float kMinGrid = 0.5f;
constexpr std::int64_t kMinCompatMode = 11;
constexpr std::int64_t kMaxCompatMode = 99;
constexpr std::string_view kWordCompatUri = "http://schemas.microsoft.com/office/word";

// Kept texts of a compatibility setting are cut to this many characters, and a file keeps at most
// this many settings besides the compatibility mode.
constexpr std::size_t kMaxCompatText = 256;
// Checked before each append, so settings after the 64th are dropped while the mode is still read.
constexpr std::size_t kMaxCompatSettings = 64;

// A missing attribute becomes an empty text.
std::string compat_text(std::optional<std::string_view> text) {
  return std::string(base::utf8::take_chars(text.value_or(""), kMaxCompatText));
}

// An option of the schema's list, kept once (a later element replaces an earlier one).
void keep_option(const XmlElement& c, std::string_view name, doc::Settings& s) {
  // Built whole before the search, so a repeated option without w:val also clears the value of the
  // earlier one. The replacement keeps the earlier one's place in the list.
  doc::CompatOption option{std::string(name), std::nullopt};
  if (const auto v = c.attr("w:val")) option.value = compat_text(v);
  const auto same = [&](const doc::CompatOption& o) { return o.name == name; };
  if (const auto it = std::find_if(s.compatOptions.begin(), s.compatOptions.end(), same); it != s.compatOptions.end())
    *it = std::move(option);
  else
    s.compatOptions.push_back(std::move(option));
}

// A compatibilityMode setting that names another uri is not the mode. It falls through to the
// second branch and is kept as an ordinary setting.
void read_compat(const XmlElement& compat, doc::Settings& s) {
  bool mode_read = false;
  for (const XmlNode& n : compat.children) {
    const XmlElement* c = n.element();
    if (!c) continue;
    if (c->name == "w:compatSetting") {
      const auto name = c->attr("w:name");
      const auto uri = c->attr("w:uri");
      if (name == "compatibilityMode" && (!uri || *uri == kWordCompatUri)) {
        // The first one gives the mode; later ones are dropped.
        if (std::exchange(mode_read, true)) continue;
        // Clamping limits the mode to 11 through 99: 8 is stored as 11, 15 as 15 and 120 as 99.
        if (const auto v = c->attr("w:val"))
          if (const auto mode = parse_int(*v))
            s.compatMode = static_cast<std::uint32_t>(std::clamp<std::int64_t>(
                std::clamp<std::int64_t>(*mode, 0, UINT32_MAX), kMinCompatMode, kMaxCompatMode));
      } else if (name && !name->empty() && s.compatSettings.size() < kMaxCompatSettings) {
        s.compatSettings.push_back({compat_text(name), compat_text(uri), compat_text(c->attr("w:val"))});
      }
      continue;
    }
    if (!c->name.starts_with("w:")) continue;
    const std::string_view name = std::string_view(c->name).substr(2);
    // Tested before the list of options, so this one is stored only as its flag and not in
    // compatOptions.
    if (name == kSummedSpacingOption)
      s.doNotUseHTMLParagraphAutoSpacing = on_off(*c);
    else if (is_compat_option(name))
      keep_option(*c, name, s);
  }
}

void read_protection(const XmlElement& e, doc::Settings& s) {
  const auto enforcement = e.attr("w:enforcement");
  // A missing w:enforcement counts as off, and the stored protection is then left untouched.
  if (!enforcement || *enforcement == "0" || *enforcement == "off" || *enforcement == "false") return;
  if (const auto edit = e.attr("w:edit")) s.protection = std::string(*edit);
}

void read_grid(const XmlElement& e, float& field) {
  const auto v = e.attr("w:val");
  if (!v) return;
  // The divisor turns twentieths of a point into points: 180 gives 9, and 5 gives 0.25, raised to
  // 0.5. Zero and negative values are ignored, not clamped.
  if (const auto g = parse_length(*v, 20); g && *g > 0) field = std::clamp(*g, kMinGrid, kMaxLength);
}

}  // namespace

DocxResult<void> read_settings(ReadContext& ctx, std::string_view part_name) {
  if (!ctx.package) return {};
  // Two layers of result: an empty outer one means there is no such part, which is a success, and
  // an inner error is passed to the caller.
  auto parsed = xml_part(ctx, part_name);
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
      // A zero or negative stop is ignored, so it does not turn into the 1 point minimum.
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
