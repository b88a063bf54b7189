/*
 * Supplies basics that the interface builds on: ids hashed from names, canonical key names, the
 * two starting styles and a simple text measure. These parts keep no state and do not depend on
 * one another.
 */
#include "ui/toolkit/toolkit.h"

namespace ui::toolkit {

std::uint64_t memory_id(std::string_view name) {
  // FNV-1a over the name's bytes.
  std::uint64_t h = 0xCBF29CE484222325ULL;
  for (const char c : name) {
    // The cast matters where `char` is signed: a byte of 0x80 or more would be sign-extended and
    // flip the upper 56 bits of the hash, giving other ids than on platforms with unsigned `char`.
    h ^= static_cast<unsigned char>(c);
    h *= 0x100000001B3ULL;
  }
  return h;
}

// Tries the full names first, matching case exactly, then F1 to F12, then a single character.
// Letters come back in upper case, so "a" and "A" both give the "A" that `edit_line` compares
// with. Text that fits none of these gives no key.
std::optional<std::string> key_from_name(std::string_view text) {
  // The names the window gives its keys, and the character of each punctuation key.
  static constexpr std::string_view kNamed[] = {
      "ArrowDown", "ArrowUp",     "ArrowLeft",    "ArrowRight", "Home",      "End",       "PageUp",
      "PageDown",  "Enter",       "Escape",       "Tab",        "Backspace", "Delete",    "Insert",
      "Space",     "AltLeft",     "AltRight",     "ControlLeft", "ControlRight", "ShiftLeft", "ShiftRight",
      "Minus",     "Equals",      "Plus",         "Comma",      "Period",    "Slash",     "Semicolon",
      "OpenBracket", "CloseBracket", "Backslash", "Backtick"};
  static constexpr std::pair<char, std::string_view> kCharacters[] = {
      {'-', "Minus"}, {'=', "Equals"},    {'+', "Plus"},        {',', "Comma"},        {'.', "Period"},
      {'/', "Slash"}, {';', "Semicolon"}, {'[', "OpenBracket"}, {']', "CloseBracket"}, {'\\', "Backslash"},
      {'`', "Backtick"}, {' ', "Space"}};
  for (const std::string_view name : kNamed) {
    if (text == name) return std::string(name);
  }
  if (text.size() >= 2 && text.size() <= 3 && text[0] == 'F') {
    int n = 0;
    // A character that is not a digit sets `n` to -1, and the `n >= 0` test keeps it there: "F1x"
    // goes 1, then -1, and is refused below. "F12" goes 1, then 12. "F05" would count as 5, which
    // is why a leading zero is tested separately.
    for (const char c : text.substr(1)) n = c >= '0' && c <= '9' && n >= 0 ? n * 10 + (c - '0') : -1;
    if (n >= 1 && n <= 12 && text[1] != '0') return std::string(text);
  }
  if (text.size() != 1) return std::nullopt;
  const char c = text[0];
  if (c >= 'A' && c <= 'Z') return std::string(1, c);
  if (c >= 'a' && c <= 'z') return std::string(1, static_cast<char>(c - 'a' + 'A'));
  if (c >= '0' && c <= '9') return std::string(1, c);
  for (const auto& [character, name] : kCharacters) {
    if (c == character) return std::string(name);
  }
  return std::nullopt;
}

namespace {

constexpr Color grey(std::uint8_t l) { return Color{l, l, l, 255}; }

// What the dark and the light look set apart: the panel, stroke and background greys, the link
// and selection colours, the shadows' opacity and the widget states.
struct Tones {
  std::uint8_t panel, window_stroke, extreme_background, faint_background;
  Color hyperlink, selection_fill, selection_stroke;
  std::uint8_t shadow_alpha;
  WidgetLook noninteractive, inactive, hovered, active, open;
};
// `noninteractive` is filled with the panel's own grey, 27 here and 248 in the light tones; a
// change to `panel` needs the same change there for the two to stay alike.
constexpr Tones kDarkTones{
    .panel = 27,
    .window_stroke = 60,
    .extreme_background = 10,
    .faint_background = 5,
    .hyperlink = {90, 170, 255, 255},
    .selection_fill = {0, 92, 128, 255},
    .selection_stroke = {192, 222, 255, 255},
    .shadow_alpha = 96,
    .noninteractive = {grey(27), {1, grey(60)}, {1, grey(140)}, 2},
    .inactive = {grey(60), {0, Color{0, 0, 0, 0}}, {1, grey(180)}, 2},
    .hovered = {grey(70), {1, grey(150)}, {1.5F, grey(240)}, 3},
    .active = {grey(55), {1, grey(255)}, {2, grey(255)}, 2},
    .open = {grey(45), {1, grey(60)}, {1, grey(210)}, 2},
};
constexpr Tones kLightTones{
    .panel = 248,
    .window_stroke = 190,
    .extreme_background = 255,
    .faint_background = 250,
    .hyperlink = {0, 155, 255, 255},
    .selection_fill = {144, 209, 255, 255},
    .selection_stroke = {0, 83, 125, 255},
    .shadow_alpha = 25,
    .noninteractive = {grey(248), {1, grey(190)}, {1, grey(80)}, 2},
    .inactive = {grey(230), {0, Color{0, 0, 0, 0}}, {1, grey(60)}, 2},
    .hovered = {grey(220), {1, grey(105)}, {1.5F, grey(0)}, 3},
    .active = {grey(165), {1, grey(0)}, {2, grey(0)}, 2},
    .open = {grey(220), {1, grey(160)}, {1, grey(0)}, 2},
};

}  // namespace

// Fields not set here, spacing among them, keep the defaults of `Style`, so the dark and the light
// look share them.
Style default_style(bool dark) {
  const Tones& t = dark ? kDarkTones : kLightTones;
  Style style;
  Visuals& v = style.visuals;
  v.dark = dark;
  v.panel_fill = grey(t.panel);
  v.window_fill = grey(t.panel);
  v.window_stroke = {1, grey(t.window_stroke)};
  v.extreme_background = grey(t.extreme_background);
  v.faint_background = grey(t.faint_background);
  v.hyperlink = t.hyperlink;
  v.selection_fill = t.selection_fill;
  v.selection_stroke = {1, t.selection_stroke};
  v.window_shadow = {{10, 20}, 15, 0, Color{0, 0, 0, t.shadow_alpha}};
  v.popup_shadow = {{6, 10}, 8, 0, Color{0, 0, 0, t.shadow_alpha}};
  v.noninteractive = t.noninteractive;
  v.inactive = t.inactive;
  v.hovered = t.hovered;
  v.active = t.active;
  v.open = t.open;
  return style;
}

float Painter::text_width(std::string_view text, float size, FontFamily /*family*/) {
  float characters = 0;
  // Counts the bytes that are not UTF-8 continuation bytes, which is one for each character: a
  // five-letter word with one two-byte letter has 6 bytes but counts 5, and at size 12 measures 5
  // * 12 / 2 = 30. Every character gets half the size as its width, whatever the family.
  for (const char c : text) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  return characters * size / 2;
}

}  // namespace ui::toolkit
