/*
 * Splits the formatting at the start of the selection into what styles give and what is set
 * directly, and clears one such layer over the selection. reveal() does the reading: it resolves
 * the style alone as a base, resolves each direct property by itself on top of that style, and
 * lists those that change the result. pane and inspect both answer with this report, pane after
 * storing the view flag. clear_level does the editing and leaves in place the fields that the
 * report hides from its direct lists.
 */
#include "commands/format/inspector.h"

#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "doc/styles.h"
#include "commands/command_kit_format.h"
#include "engine/json/props_char.h"
#include "engine/json/props_para.h"

namespace commands::inspector {

namespace {

// Keys that are not formatting a user sets by hand: styles, list references, language,
// links and tracked changes.
constexpr std::string_view kHiddenParaKeys[] = {"style", "numbering", "numChange", "fmtChange"};
// These are the same eight fields that clear_character_formatting carries over, so a property
// missing from the report is also one that a clear leaves alone. Keep the two in step.
constexpr std::string_view kHiddenCharKeys[] = {"style", "lang", "link", "noProof",
                                                "rtl",   "ins",  "del",  "fmtChange"};

// Used for the error text only; the names have to match the comparisons in clear_level.
constexpr std::string_view kLevels =
    "paragraphStyle, paragraphFormatting, characterStyle, characterFormatting";

bool hidden(std::span<const std::string_view> keys, std::string_view key) {
  return std::ranges::find(keys, key) != keys.end();
}

// An id with no style in the sheet stands in for its own name. The view points into the sheet or
// into the caller's id, so reveal() copies it into a string at once.
std::string_view style_name(const doc::StyleSheet& sheet, std::string_view id) {
  const doc::Style* style = sheet.get(id);
  return style != nullptr ? std::string_view(style->name) : id;
}

// The entries of the direct properties (as a JSON object of their set fields) whose
// one-property record, resolved by `effective`, differs from `base`. A property whose
// one-key record does not read back is left out.
template <class Read, class Effective>
base::Json changed_entries(const base::Json& direct, std::span<const std::string_view> hide,
                           const base::Json& base, Read read, Effective effective) {
  base::Json entries = base::Json::array();
  for (const auto& [key, value] : direct.items()) {
    if (value.is_null() || hidden(hide, key)) continue;
    // Each property is read back as a record of its own, so the comparison with the base shows the
    // effect of that property alone.
    auto one = read(base::Json{{key, value}});
    if (!one) continue;
    if (effective(*one) == base) continue;
    entries.push_back(base::Json{{"prop", key}, {"value", value}});
  }
  return entries;
}

// The character properties the layer reads: the run at the start of a selection that starts
// inside its paragraph's text, else what typing at the caret would give.
doc::CharProps character_layer(const Session& s, const doc::Paragraph* para,
                               const doc::Pos& start) {
  // In these cases no character follows the start inside the text, so there is no run to read.
  if (s.selection.is_collapsed() || para == nullptr || start.off >= para->text.size()) {
    return s.caret_char_props();
  }
  std::uint64_t run_start = 0;
  for (const doc::Run& run : para->runs) {
    // An offset on a boundary belongs to the run after it. With runs of 5 and 3 characters, offset
    // 5 fails 5 < 5 and passes 5 < 8, giving the second run.
    if (start.off < run_start + run.len) return run.props;
    run_start += run.len;
  }
  return para->mark;
}

// Keeps only what "characterFormatting" does not clear.
void clear_character_formatting(doc::CharProps& c) {
  // Starting from an empty record means that a field not named below is cleared, including one
  // added to CharProps later.
  doc::CharProps kept;
  kept.style = std::move(c.style);
  kept.lang = std::move(c.lang);
  kept.link = std::move(c.link);
  kept.ins = c.ins;
  kept.del = c.del;
  kept.noProof = c.noProof;
  kept.rtl = c.rtl;
  kept.fmtChange = std::move(c.fmtChange);  // the tracked change's record, not formatting
  c = std::move(kept);
}

// Works like the character version: list membership and the style survive, and whatever is not
// moved across goes back to unset.
void clear_paragraph_formatting(doc::ParaProps& p) {
  doc::ParaProps kept;
  kept.style = std::move(p.style);
  kept.numbering = p.numbering;
  kept.numChange = std::move(p.numChange);  // tracked changes' records, not formatting
  kept.fmtChange = std::move(p.fmtChange);
  p = std::move(kept);
}

}  // namespace

base::Json reveal(const Session& s) {
  const doc::StyleSheet& sheet = s.doc.styles;
  // The ordered start is used, so a selection dragged backwards reports the same place as one
  // dragged forwards.
  const doc::Pos start = s.selection.ordered().first;
  const doc::Paragraph* para = s.doc.para_at(start.story, start.path);

  // Paragraph layer.
  doc::ParaProps direct_para = para != nullptr ? para->props : doc::ParaProps{};
  // A paragraph without a style of its own is reported and resolved as "Normal", so the
  // paragraph's "style" is never null.
  const std::string para_style = direct_para.style.value_or("Normal");
  doc::ParaProps style_only;
  style_only.style = para_style;
  const base::Json para_base = json::to_value_effective_para_format(sheet.resolve_para(style_only));
  base::Json para_direct = changed_entries(
      json::to_value_para_props(direct_para), kHiddenParaKeys, para_base,
      [](const base::Json& v) { return json::from_value_para_props(v); },
      [&](doc::ParaProps one) {
        // The one-property record carries no style, because "style" is a hidden key. Without this
        // line it would be resolved on a different footing from para_base, and differences owed to
        // the style would show up as direct formatting.
        one.style = para_style;
        return json::to_value_effective_para_format(sheet.resolve_para(one));
      });

  // Character layer.
  const doc::CharProps chr = character_layer(s, para, start);
  const std::optional<std::string>& char_style = chr.style;
  doc::CharProps char_style_only;
  char_style_only.style = char_style;
  // The base includes the paragraph style under the character style, so text that merely takes its
  // look from the paragraph style lists nothing as direct.
  const base::Json char_base = json::to_value_effective_char_format(
      sheet.resolve_char(para_style, nullptr, char_style_only));
  base::Json char_direct = changed_entries(
      json::to_value_char_props(chr), kHiddenCharKeys, char_base,
      [](const base::Json& v) { return json::from_value_char_props(v); },
      [&](doc::CharProps one) {
        one.style = char_style;
        return json::to_value_effective_char_format(sheet.resolve_char(para_style, nullptr, one));
      });

  base::Json character{{"direct", std::move(char_direct)}, {"style", nullptr}, {"styleName", nullptr}};
  if (char_style) {
    character["style"] = *char_style;
    character["styleName"] = std::string(style_name(sheet, *char_style));
  }
  return base::Json{
      {"paragraph",
       {{"direct", std::move(para_direct)},
        {"style", para_style},
        {"styleName", std::string(style_name(sheet, para_style))}}},
      {"character", std::move(character)},
  };
}

Reply pane(Session& s, const base::Json& params) {
  // Stored before the report is built, so that "pane" answers the new state.
  s.view.styleInspector = flag_value(params, s.view.styleInspector);
  base::Json report = reveal(s);
  report["pane"] = s.view.styleInspector;
  return report;
}

Reply inspect(Session& s, const base::Json&) { return reveal(s); }

Reply clear_level(Session& s, const base::Json& params) {
  auto level = require_str(params, "level");
  if (!level) return fail(level.error());
  const auto [start, end] = s.selection.ordered();
  if (*level == "paragraphStyle" || *level == "paragraphFormatting") {
    const bool style = *level == "paragraphStyle";
    auto done = s.doc.for_each_para_in_range(start, end, [style](doc::ParaProps& p) {
      if (style) {
        // Only the reference goes; direct formatting stays, and reveal() then reads the paragraph
        // as "Normal".
        p.style.reset();
      } else {
        clear_paragraph_formatting(p);
      }
    });
    if (!done) return edit_failed(done.error());
    return selection_reply(s);
  }
  if (*level == "characterStyle") {
    return format::apply_to_selection(s, [](doc::CharProps& c) { c.style.reset(); });
  }
  if (*level == "characterFormatting") {
    return format::apply_to_selection(s, clear_character_formatting);
  }
  // Names are compared exactly, case included. Nothing has been edited when this point is reached.
  return fail(CommandError::bad_params("unknown level `" + *level + "`; expected one of " +
                                       std::string(kLevels)));
}

std::vector<CommandSpec> commands() {
  static constexpr CommandRow kInspectorRows[] = {
      {"styles.inspector", "Style Inspector", "Home › Styles", "",
       R"({"value"?: bool (show/hide the pane)})", nullptr, &pane, false},
      {"styles.inspect", "Inspect Styles at Selection", "Home › Styles › Style Inspector", "",
       "{}", nullptr, &inspect, false},
      {"styles.inspectorClear", "Clear Formatting Level", "Home › Styles › Style Inspector", "",
       R"({"level": "paragraphStyle|paragraphFormatting|characterStyle|characterFormatting"})",
       nullptr, &clear_level, true},
  };
  return specs_of(kInspectorRows);
}

}  // namespace commands::inspector
