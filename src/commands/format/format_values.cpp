// The character-format commands that set a named value: font colour, shading, highlight,
// character style, whole property records, spacing, scale and position; clearing all
// formatting; and the request for the Font dialog.
#include <algorithm>
#include <array>
#include <string>

#include "base/ascii.h"
#include "base/json.h"
#include "doc/char_props.h"
#include "doc/enum_names.h"
#include "doc/styles.h"
#include "commands/command_kit.h"
#include "commands/format/format.h"
#include "commands/command_kit_format.h"
#include "engine/json/props_char.h"

namespace engine::cmd::format {
namespace {

using doc::CharProps;

// The package name and the interface label of each highlight, in declaration order.
struct HighlightNames {
  // Compared with the request as it was typed, ignoring ASCII case.
  std::string_view package;
  // Compared with the marks taken out of both sides, so "gray50" finds "Gray-50%".
  std::string_view label;
};
// The position of an entry is the numeric value of its doc::Highlight, because the lookup casts
// the index to the enum. Entries must be added or moved together with that enum.
constexpr std::array<HighlightNames, 17> kHighlightNames{{
    {"none", "No Color"},
    {"yellow", "Yellow"},
    {"green", "Bright Green"},
    {"cyan", "Turquoise"},
    {"magenta", "Pink"},
    {"blue", "Blue"},
    {"red", "Red"},
    {"darkBlue", "Dark Blue"},
    {"darkCyan", "Teal"},
    {"darkGreen", "Green"},
    {"darkMagenta", "Violet"},
    {"darkRed", "Dark Red"},
    {"darkYellow", "Dark Yellow"},
    {"darkGray", "Gray-50%"},
    {"lightGray", "Gray-25%"},
    {"black", "Black"},
    {"white", "White"},
}};
// Catches a highlight added without its names, but not two entries in the wrong order, since only
// the count is compared.
static_assert(kHighlightNames.size() == doc::enum_count<doc::Highlight>());

std::string without_label_marks(std::string_view s) {
  std::string out;
  for (char c : s) {
    if (c != '-' && c != ' ' && c != '%') out.push_back(c);
  }
  return out;
}

// Reads `key` as a number, clamps it into [low, high] and writes it with `write`.
template <class Write>
Reply clamped_number(Session& s, const base::Json& params, std::string_view key, float low, float high,
                     Write write) {
  auto number = require_f32(params, key);
  if (!number) return fail(number.error());
  // An out-of-range number is pulled to the nearest limit, not refused as a font size is: a scale
  // of 900 is applied as 600.
  const float value = std::clamp(*number, low, high);
  // The callback holds a reference to the local writer, so it must not be kept beyond this call.
  return apply_to_selection(s, [value, &write](CharProps& c) { write(c, value); });
}

}  // namespace

Reply color(Session& s, const base::Json& params) {
  auto text = require_str(params, "color");
  if (!text) return fail(text.error());
  doc::TextColor value;
  // The keywords are tried before the hex parser, in any ASCII case, so "AUTO" gives the automatic
  // colour.
  if (base::ascii_iequals(*text, "auto") || base::ascii_iequals(*text, "automatic")) {
    value = doc::TextColor::automatic();
  } else if (auto rgb = doc::parse_hex_color(*text)) {
    value = doc::TextColor::of(*rgb);
  } else {
    return fail(CommandError::bad_params("color must be RRGGBB or auto"));
  }
  return apply_to_selection(s, [value](CharProps& c) { c.color = value; });
}

Reply shading(Session& s, const base::Json& params) {
  std::optional<doc::Rgb> value;
  // When this yields no colour the value stays empty and the assignment below clears the shading.
  // This handler returns no parameter error of its own, unlike the font colour.
  if (auto text = optional_str(params, "color")) value = doc::parse_hex_color(*text);
  return apply_to_selection(s, [value](CharProps& c) { c.shading = value; });
}

Reply highlight(Session& s, const base::Json& params) {
  // Without a colour the command highlights in yellow. Removing a highlight takes the name "none",
  // which is stored as a value of its own and does not unset the field.
  const std::string text = optional_str(params, "color").value_or("yellow");
  const std::optional<doc::Highlight> value = highlight_from_request(text);
  if (!value) return fail(CommandError::bad_params("unknown highlight colour `" + text + "`"));
  return apply_to_selection(s, [h = *value](CharProps& c) { c.highlight = h; });
}

Reply char_style(Session& s, const base::Json& params) {
  auto text = require_str(params, "style");
  if (!text) return fail(text.error());
  const doc::Style* style = s.doc.styles.find_or_add_builtin(*text);
  if (style == nullptr) return fail(CommandError::bad_params("no style `" + *text + "`"));
  // Stores the id of the style that was found, not the text of the request. The id is copied into
  // the callback, which therefore does not depend on the style pointer.
  return apply_to_selection(s, [id = style->id](CharProps& c) { c.style = id; });
}

Reply set(Session& s, const base::Json& params) {
  const base::Json* given = param(params, "props");
  // Missing props are handed to the parser as JSON null, so the parser alone decides whether that
  // is an error.
  json::Result<CharProps> props = json::from_value_char_props(given != nullptr ? *given : base::Json(nullptr));
  if (!props) return fail(CommandError::bad_params(props.error().display()));
  // Only the fields given change: the complex-script twins stay unless given themselves.
  return apply_to_selection(s, [&props](CharProps& c) {
    // The overlay may alter the complex-script twins along with their main fields, so the old
    // values are kept for putting back. With {"size": 12}, size changes and an existing sizeCs
    // stays as it was; giving sizeCs as well lets the new one through.
    const CharProps before = c;
    c.overlay(*props);
    if (!props->sizeCs) c.sizeCs = before.sizeCs;
    if (!props->boldCs) c.boldCs = before.boldCs;
    if (!props->italicCs) c.italicCs = before.italicCs;
    if (!props->fontCs) c.fontCs = before.fontCs;
  });
}

Reply spacing(Session& s, const base::Json& params) {
  return clamped_number(s, params, "points", -100, 100, [](CharProps& c, float v) { c.spacing = v; });
}

Reply scale(Session& s, const base::Json& params) {
  // The lower limit of 1 keeps a request for 0 percent from giving the text no width.
  return clamped_number(s, params, "percent", 1, 600, [](CharProps& c, float v) { c.scale = v; });
}

Reply position(Session& s, const base::Json& params) {
  return clamped_number(s, params, "points", -1584, 1584, [](CharProps& c, float v) { c.position = v; });
}

// Works on the selection or the word at the caret when there is one, otherwise on the caret alone.
// In both cases the paragraphs touched lose all their own properties, even if just one word in
// them was the target.
Reply clear(Session& s, const base::Json&) {
  const auto reset_paragraph = [](doc::ParaProps& p) { p = doc::ParaProps{}; };
  if (const auto range = target_range(s)) {
    const auto& [start, end] = *range;
    // Replaces the whole record with its link and tracking part, so the character style goes too,
    // while links and tracked changes survive.
    if (auto done = s.doc.format_range(start, end, [](CharProps& c) { c = c.link_and_tracking(); }); !done) {
      return edit_failed(done.error());
    }
    if (auto done = s.doc.for_each_para_in_range(start, end, reset_paragraph); !done) {
      return edit_failed(done.error());
    }
    return selection_reply(s);
  }
  // There is no text to strip here, so empty formatting is left pending at the caret. The caret
  // then serves as both ends of the range to reach the paragraph around it.
  s.caret_props = CharProps{};
  const doc::Pos caret = s.selection.focus;
  if (auto done = s.doc.for_each_para_in_range(caret, caret, reset_paragraph); !done) {
    return edit_failed(done.error());
  }
  return selection_reply(s);
}

Reply font_dialog(Session& s, const base::Json&) {
  // Only queues the request; the reply is returned without waiting for a choice in the dialog.
  s.ui_requests.push_back(base::Json{{"open", "font"}});
  return selection_reply(s);
}

std::optional<doc::Highlight> highlight_from_request(std::string_view name) {
  // Only the label comparison uses the stripped name. "Dark Blue" becomes "DarkBlue" and meets the
  // label stripped the same way, although it differs from the package name "darkBlue" by its
  // space.
  const std::string bare = without_label_marks(name);
  for (std::size_t i = 0; i < kHighlightNames.size(); ++i) {
    const auto h = static_cast<doc::Highlight>(i);
    // The first entry to match by any of the three names wins, so the table order settles a name
    // that fits two entries.
    if (base::ascii_iequals(name, kHighlightNames[i].package) ||
        base::ascii_iequals(bare, without_label_marks(kHighlightNames[i].label)) ||
        base::ascii_iequals(name, display_name(h))) {
      return h;
    }
  }
  return std::nullopt;
}

}  // namespace engine::cmd::format
