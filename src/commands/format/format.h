// The character formatting commands: bold, italic and the underline kinds, strikethrough,
// borders, sub- and superscript, capitals, hidden text, text effects, font name and size,
// colour, highlight, shading, case, character spacing, scale and position, character styles,
// whole property records, the Font dialog and the formatting state at the selection.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/command_kit.h"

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

// ---- The on/off edits of the toggle commands ----
//
// Each writes the property as given (an explicit false overrides a style) and touches no
// other field than those named.

void set_bold(doc::CharProps& c, bool on);           // boldCs unset
void set_italic(doc::CharProps& c, bool on);         // italicCs unset
void set_strike(doc::CharProps& c, bool on);
void set_double_strike(doc::CharProps& c, bool on);
void set_char_border(doc::CharProps& c, bool on);    // single 0.5 pt, no colour, space 0; off: unset
void set_subscript(doc::CharProps& c, bool on);      // off: baseline
void set_superscript(doc::CharProps& c, bool on);    // off: baseline
void set_caps(doc::CharProps& c, bool on);
void set_small_caps(doc::CharProps& c, bool on);
void set_hidden(doc::CharProps& c, bool on);
void set_outline(doc::CharProps& c, bool on);
void set_shadow(doc::CharProps& c, bool on);
void set_emboss(doc::CharProps& c, bool on);
void set_engrave(doc::CharProps& c, bool on);

// The highlight a requested colour name names: the first value, in declaration order, whose
// package name, interface label (with "-", " " and "%" removed from both sides) or display
// name matches, ASCII letters compared without case. None when no value matches.
std::optional<doc::Highlight> highlight_from_request(std::string_view name);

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
Reply color(Session& s, const base::Json& params);
Reply shading(Session& s, const base::Json& params);
Reply highlight(Session& s, const base::Json& params);
Reply char_style(Session& s, const base::Json& params);
Reply set(Session& s, const base::Json& params);
Reply spacing(Session& s, const base::Json& params);
Reply scale(Session& s, const base::Json& params);
Reply position(Session& s, const base::Json& params);
// Keeps only links and revision marks in the target range and resets its paragraphs'
// properties; on a caret outside a word, empties the pending caret formatting instead.
Reply clear(Session& s, const base::Json& params);
// Asks the interface for the Font dialog.
Reply font_dialog(Session& s, const base::Json& params);

// Rewrites the selection, or the word around the caret, in the case "mode" names; without a
// mode, lower case goes upper, upper goes title and mixed goes lower.
Reply change_case(Session& s, const base::Json& params);
// Appends the text with every uppercase character lowered and every other one uppered.
void swap_case(std::string_view text, std::string& out);

// The formatting-state object of the selection; changes nothing.
Reply state(Session& s, const base::Json& params);

}  // namespace engine::cmd::format
