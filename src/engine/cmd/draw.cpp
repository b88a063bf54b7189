/*
 * Lists the ink commands and implements those that change the session's drawing view: choosing a
 * tool, styling the three pens and hiding ink. The pen commands share one helper, which validates,
 * stores the style and then switches the mode. Tool commands answer with the whole drawing state,
 * so a caller sees the result of its change. Erasing at a point is handed to the session as a
 * separate command.
 */
#include "engine/cmd/draw.h"

#include <algorithm>
#include <optional>
#include <string>

#include "doc/char_props.h"
#include "engine/json/doc_drawings.h"

namespace engine::cmd::draw {

namespace {

using session::DrawMode;
using session::PenStyle;

// Requested widths are clamped to these limits, not rejected: 0.1 becomes 0.25 and 100 becomes 72.
constexpr float kMinPenWidth = 0.25F;
constexpr float kMaxPenWidth = 72;

// The rows can name functions defined further down because the header declares them. "draw.stroke"
// and "draw.erase" have null in both pointer fields.
constexpr CommandRow kDrawRows[] = {
    {"draw.select", "Select", "Draw › Tools", "", "{}", nullptr, &select, false},
    {"draw.eraser", "Eraser", "Draw › Tools", "",
     R"({"page"?: n, "x"?: pt, "y"?: pt}  (no point: use the eraser; a point: delete the ink stroke there))", nullptr,
     &eraser, false},
    {"draw.pen", "Pen", "Draw › Pens", "", R"({"color"?: "RRGGBB", "width"?: pt})", nullptr, &pen, false},
    {"draw.pencil", "Pencil", "Draw › Pens", "", R"({"color"?: "RRGGBB", "width"?: pt})", nullptr, &pencil, false},
    {"draw.highlighter", "Highlighter", "Draw › Pens", "", R"({"color"?: "RRGGBB", "width"?: pt})", nullptr,
     &highlighter, false},
    {"draw.stroke", "Draw Ink", "Draw › Pens", "",
     R"({"page": n, "points": [[x, y], …] (page points, at most 5000), "tool"?: "pen|pencil|highlighter", "color"?: "RRGGBB", "width"?: pt})",
     nullptr, nullptr, true},
    {"draw.erase", "Erase Ink", "Draw › Tools", "", R"({"page": n, "x": pt, "y": pt})", nullptr, nullptr, true},
    {"review.hideInk", "Hide Ink", "Review › Ink", "", R"({"value"?: bool})", nullptr, &hide_ink, false},
};

// Reads the tool's style from the parameters, then chooses the tool. A colour that does not
// read fails before anything changes.
Reply set_pen(Session& s, const base::Json& params, DrawMode mode, PenStyle session::DrawSettings::*style) {
  std::optional<doc::Rgb> color;
  // A colour that is absent or not a string is ignored and the tool keeps its present one; only a
  // string that does not parse is an error.
  if (const base::Json* given = param(params, "color"); given != nullptr && given->is_string()) {
    color = doc::parse_hex_color(given->get<std::string>());
    if (!color) return fail(CommandError::bad_params("`color` is RRGGBB"));
  }
  // The member pointer picks which pen of the session is edited, and the reference writes straight
  // into it. Fields not given keep their values from earlier calls.
  PenStyle& target = s.view.draw.*style;
  if (color) target.color = *color;
  if (const std::optional<float> width = optional_f32(params, "width")) {
    target.width = std::clamp(*width, kMinPenWidth, kMaxPenWidth);
  }
  s.view.draw.mode = mode;
  return state_reply(s);
}

}  // namespace

std::vector<CommandSpec> commands() { return specs_of(kDrawRows); }

base::Json state_reply(const Session& s) { return json::to_value_draw_settings(s.view.draw); }

Reply select(Session& s, const base::Json&) {
  s.view.draw.mode = DrawMode::Select;
  return state_reply(s);
}

Reply eraser(Session& s, const base::Json& params) {
  // The presence of a key decides, not its value: even {"x": null} takes the erase path.
  if (params.is_object() && (params.contains("page") || params.contains("x") || params.contains("y"))) {
    // The id must match the "draw.erase" row above. Its reply is returned unchanged, and returning
    // here leaves the current mode alone.
    return s.execute("draw.erase", params);
  }
  s.view.draw.mode = DrawMode::Eraser;
  return state_reply(s);
}

Reply pen(Session& s, const base::Json& params) {
  // The mode and the member must name the same tool, or one pen would be chosen while another is
  // restyled.
  return set_pen(s, params, DrawMode::Pen, &session::DrawSettings::pen);
}

Reply pencil(Session& s, const base::Json& params) {
  return set_pen(s, params, DrawMode::Pencil, &session::DrawSettings::pencil);
}

Reply highlighter(Session& s, const base::Json& params) {
  return set_pen(s, params, DrawMode::Highlighter, &session::DrawSettings::highlighter);
}

Reply hide_ink(Session& s, const base::Json& params) {
  const std::optional<bool> value = optional_bool(params, "value");
  // Without a usable value the flag flips, so two such calls restore it. The reply carries the
  // resulting state.
  s.view.hideInk = value.value_or(!s.view.hideInk);
  base::Json reply = base::Json::object();
  reply["value"] = s.view.hideInk;
  return reply;
}

}  // namespace engine::cmd::draw
