/*
 * Turns the JSON of a border command into doc::Border values. border_param walks a fixed table of
 * sides, picks each side's distance from the text and hands its object to border_side, which fills
 * in defaults.
 */
#include "commands/command_kit_borders.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "commands/command_kit.h"

namespace commands {
namespace {

constexpr float kDefaultBorderWidth = 0.5f;
constexpr float kMinBorderWidth = 0.25f;
constexpr float kMaxBorderWidth = 6;

}  // namespace

doc::Border border_side(const base::Json& members, float space) {
  doc::Border b;
  const std::optional<std::string> style = optional_str(members, "style");
  b.style = style ? doc::border_style_from_ooxml(*style) : doc::BorderStyle::Single;
  // A missing or non-numeric width becomes 0.5 before the clamp, so 10 gives 6 and 0.1 gives 0.25.
  b.width = std::clamp(optional_f32(members, "width").value_or(kDefaultBorderWidth), kMinBorderWidth,
                       kMaxBorderWidth);
  const std::optional<std::string> color = optional_str(members, "color");
  b.color = color ? doc::parse_hex_color(*color) : std::nullopt;
  b.space = space;
  return b;
}

CommandResult<doc::Borders> border_param(const base::Json& sides, float space_top_bottom,
                                         float space_left_right) {
  if (!sides.is_object()) return fail(CommandError::bad_params("`sides` is an object"));
  using Side = std::optional<doc::Border> doc::Borders::*;
  // `vertical` marks the left and right sides, which take `space_left_right`; the others take
  // `space_top_bottom`.
  struct Member {
    std::string_view key;
    Side side;
    bool vertical;
  };
  static constexpr Member kMembers[] = {
      {"top", &doc::Borders::top, false},       {"left", &doc::Borders::left, true},
      {"bottom", &doc::Borders::bottom, false}, {"right", &doc::Borders::right, true},
      {"between", &doc::Borders::between, false},
  };
  doc::Borders out;
  for (const Member& m : kMembers) {
    const base::Json* v = param(sides, m.key);
    // A null, missing or non-object side is skipped without an error and stays unset in `out`.
    if (v == nullptr || !v->is_object()) continue;
    out.*m.side = border_side(*v, m.vertical ? space_left_right : space_top_bottom);
  }
  return out;
}

}  // namespace commands
