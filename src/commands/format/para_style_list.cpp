// The style listings: every style with its basic fields, and the Manage Styles list in
// recommended or alphabetical order with a summary of each style's own formatting.
#include <string>
#include <vector>

#include <fmt/format.h>

#include "base/merge_sort.h"
#include "base/unicode_case.h"
#include "commands/format/para_handlers.h"
#include "commands/table/table_style.h"
#include "engine/json/props_para.h"
#include "engine/json/props_styles.h"

namespace engine::cmd::para {

namespace {

// Ranks a style without a priority after those numbered below 99. It serves the sort alone: the
// reply still shows null for such a style.
constexpr std::uint32_t kUnsetPriority = 99;

// A paragraph style linked to a character style that links back, or to no style at all.
bool is_linked_paragraph(const doc::StyleSheet& sheet, const doc::Style& style) {
  if (!style.linked) return false;
  const doc::Style* partner = sheet.get(*style.linked);
  // A link to a style the sheet lacks still counts as linked, so the paragraph style is typed
  // "linked" and not "paragraph".
  if (partner == nullptr) return true;
  // An empty link on the partner never equals the id, so a one-way link is not a pair.
  return partner->kind == doc::StyleKind::Character && partner->linked == style.id;
}

// The character half of a linked pair, which the Manage Styles list leaves out.
bool is_linked_character_half(const doc::StyleSheet& sheet, const doc::Style& style) {
  // Stricter than the paragraph test: the partner must exist and link back. A character style with
  // a dangling link therefore stays in the list, where dropping it would leave no entry for it at
  // all.
  if (style.kind != doc::StyleKind::Character || !style.linked) return false;
  const doc::Style* partner = sheet.get(*style.linked);
  return partner != nullptr && partner->kind == doc::StyleKind::Paragraph && partner->linked == style.id;
}

std::string_view type_of(const doc::StyleSheet& sheet, const doc::Style& style) {
  switch (style.kind) {
    case doc::StyleKind::Character:
      return "character";
    case doc::StyleKind::Table:
    case doc::StyleKind::Numbering:
      return "table";
    case doc::StyleKind::Paragraph:
      break;
  }
  return is_linked_paragraph(sheet, style) ? "linked" : "paragraph";
}

base::Json f32_or_null(float v) { return base::json_f32(v); }

}  // namespace

// Entries keep the sheet's own order, and `basedOn` is the parent's id, whereas the managed list
// gives the parent's name.
base::Json style_entries(const doc::StyleSheet& sheet) {
  base::Json out = base::Json::array();
  for (const doc::Style& style : sheet.styles) {
    out.push_back(base::Json{
        {"id", style.id},
        {"name", style.name},
        {"kind", json::to_value_style_kind(style.kind)},
        {"quick", style.quick},
        {"basedOn", style.basedOn ? base::Json(*style.basedOn) : base::Json(nullptr)},
    });
  }
  return out;
}

// Only fields the style sets itself get a key, so a missing key means nothing is set here, while
// "bold": false is a real setting that turns bold off.
base::Json style_summary_json(const doc::Style& style) {
  base::Json out = base::Json::object();
  const doc::CharProps& c = style.chr;
  if (c.font) out["font"] = *c.font;
  if (c.size) out["size"] = f32_or_null(*c.size);
  if (c.bold) out["bold"] = *c.bold;
  if (c.italic) out["italic"] = *c.italic;
  if (c.caps) out["caps"] = *c.caps;
  if (c.smallCaps) out["smallCaps"] = *c.smallCaps;
  // A colour without an RGB value is left out, as there would be no hex text to give.
  if (c.color && c.color->rgb) out["color"] = doc::hex_color(*c.color->rgb);
  const doc::ParaProps& p = style.para;
  if (p.align) out["align"] = json::to_value_align(*p.align);
  if (p.spaceBefore) out["spaceBefore"] = f32_or_null(*p.spaceBefore);
  if (p.spaceAfter) out["spaceAfter"] = f32_or_null(*p.spaceAfter);
  if (p.indentLeft) out["indentLeft"] = f32_or_null(*p.indentLeft);
  // The number is given without its rule, so only a multiple is reported; a value under another
  // rule would be read wrongly as one.
  if (p.lineSpacing && p.lineSpacing->rule == doc::LineSpacingRule::Multiple) {
    out["lineSpacing"] = f32_or_null(p.lineSpacing->value);
  }
  return out;
}

base::Json managed_style_entry(const doc::StyleSheet& sheet, const doc::Style& style) {
  // A parent id that is not in the sheet gives null, the same as having no parent.
  const doc::Style* parent = style.basedOn ? sheet.get(*style.basedOn) : nullptr;
  // Table styles are asked about in two ways: they count as built in by their own test too, and
  // they are never in the gallery even with `quick` set.
  const bool table = style.kind == doc::StyleKind::Table;
  return base::Json{
      {"id", style.id},
      {"name", style.name},
      {"type", type_of(sheet, style)},
      {"builtIn", style.builtin || (table && table_style::is_builtin(style))},
      {"inGallery", style.quick && !style.hidden && !table},
      {"hidden", style.hidden},
      {"basedOn", parent != nullptr ? base::Json(parent->name) : base::Json(nullptr)},
      {"priority", style.priority ? base::Json(*style.priority) : base::Json(nullptr)},
      {"format", style_summary_json(style)},
  };
}

base::Json managed_styles(const Session& s, bool alphabetical) {
  const doc::StyleSheet& sheet = s.doc.styles;
  // The lowered name is made once for each style instead of at each comparison. The pointers refer
  // into the sheet, which this function only reads.
  struct Listed {
    const doc::Style* style;
    std::uint32_t priority;
    std::string lower_name;
  };
  std::vector<Listed> listed;
  for (const doc::Style& style : sheet.styles) {
    if (style.kind == doc::StyleKind::Numbering || is_linked_character_half(sheet, style)) continue;
    listed.push_back(Listed{&style, style.priority.value_or(kUnsetPriority), base::unicode_lowered(style.name)});
  }
  // In recommended order, priority 1 comes before 9, and 9 before an unset one at 99; equal
  // priorities fall back to the lowered name. In alphabetical order the name alone decides.
  base::merge_sort(listed.begin(), listed.end(), [&](const Listed& a, const Listed& b) {
    if (!alphabetical && a.priority != b.priority) return a.priority < b.priority;
    return a.lower_name < b.lower_name;
  });
  base::Json out = base::Json::array();
  for (const Listed& entry : listed) out.push_back(managed_style_entry(sheet, *entry.style));
  return out;
}

Reply styles_list(Session& s, const base::Json&) { return style_entries(s.doc.styles); }

Reply styles_manage(Session& s, const base::Json& params) {
  const std::string sort = optional_str(params, "sort").value_or("recommended");
  // Checked before the dialog request is queued, so a bad `sort` gives an error and opens nothing.
  if (sort != "recommended" && sort != "alphabetical") {
    return fail(CommandError::bad_params(fmt::format("unknown sort `{}` (recommended|alphabetical)", sort)));
  }
  base::Json reply = managed_styles(s, sort == "alphabetical");
  s.ui_requests.push_back(base::Json{{"open", "manageStyles"}});
  return reply;
}

}  // namespace engine::cmd::para
