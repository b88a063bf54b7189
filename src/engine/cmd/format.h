// The character formatting commands: bold, italic and the underline kinds, strikethrough,
// borders, sub- and superscript, capitals, hidden text, text effects, font name and size,
// colour, highlight, shading, case, character spacing, scale and position, character styles,
// whole property records, the Font dialog and the formatting state at the selection.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/cmd/mod.h"

namespace engine::cmd::format {

// The 35 rows of the character formatting table, in table order.
std::vector<CommandSpec> commands();

// The properties the toggle commands switch, in the order of their rows.
enum class ToggleKind : std::uint8_t {
  Bold,
  Italic,
  Strike,
  DoubleStrike,
  Border,
  Subscript,
  Superscript,
  Caps,
  SmallCaps,
  Hidden,
  Outline,
  Shadow,
  Emboss,
  Engrave,
};

// ---- Handlers ----

// A boolean "value" sets the state; otherwise it turns on unless every run the command
// acts on already has it.
Reply toggle(Session& s, const base::Json& params, ToggleKind kind);
template <ToggleKind K>
Reply toggle_handler(Session& s, const base::Json& params) {
  return toggle(s, params, K);
}

Reply underline(Session& s, const base::Json& params);
Reply double_underline(Session& s, const base::Json& params);
Reply word_underline(Session& s, const base::Json& params);
Reply font(Session& s, const base::Json& params);
Reply size(Session& s, const base::Json& params);
// The next size on the ladder up or down from the first run's size.
Reply step_font_size(Session& s, bool grow);
Reply grow_font(Session& s, const base::Json& params);
Reply shrink_font(Session& s, const base::Json& params);
Reply grow_font1(Session& s, const base::Json& params);
Reply shrink_font1(Session& s, const base::Json& params);
// The formatting-state object of the selection; changes nothing.
Reply state(Session& s, const base::Json& params);

}  // namespace engine::cmd::format
