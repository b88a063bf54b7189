#include "ui/toolkit/toolkit.h"

namespace ui::toolkit {

std::uint64_t memory_id(std::string_view name) {
  // FNV-1a over the name's bytes.
  std::uint64_t h = 0xCBF29CE484222325ULL;
  for (const char c : name) {
    h ^= static_cast<unsigned char>(c);
    h *= 0x100000001B3ULL;
  }
  return h;
}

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

Style default_style(bool dark) {
  Style style;
  Visuals& v = style.visuals;
  v.dark = dark;
  const auto grey = [](std::uint8_t l) { return Color{l, l, l, 255}; };
  if (dark) {
    v.panel_fill = grey(27);
    v.window_fill = grey(27);
    v.window_stroke = {1, grey(60)};
    v.extreme_background = grey(10);
    v.faint_background = grey(5);
    v.hyperlink = Color{90, 170, 255, 255};
    v.selection_fill = Color{0, 92, 128, 255};
    v.selection_stroke = {1, Color{192, 222, 255, 255}};
    v.window_shadow = {{10, 20}, 15, 0, Color{0, 0, 0, 96}};
    v.popup_shadow = {{6, 10}, 8, 0, Color{0, 0, 0, 96}};
    v.noninteractive = {grey(27), {1, grey(60)}, {1, grey(140)}, 2};
    v.inactive = {grey(60), {0, Color{0, 0, 0, 0}}, {1, grey(180)}, 2};
    v.hovered = {grey(70), {1, grey(150)}, {1.5F, grey(240)}, 3};
    v.active = {grey(55), {1, grey(255)}, {2, grey(255)}, 2};
    v.open = {grey(45), {1, grey(60)}, {1, grey(210)}, 2};
  } else {
    v.panel_fill = grey(248);
    v.window_fill = grey(248);
    v.window_stroke = {1, grey(190)};
    v.extreme_background = grey(255);
    v.faint_background = grey(250);
    v.hyperlink = Color{0, 155, 255, 255};
    v.selection_fill = Color{144, 209, 255, 255};
    v.selection_stroke = {1, Color{0, 83, 125, 255}};
    v.window_shadow = {{10, 20}, 15, 0, Color{0, 0, 0, 25}};
    v.popup_shadow = {{6, 10}, 8, 0, Color{0, 0, 0, 25}};
    v.noninteractive = {grey(248), {1, grey(190)}, {1, grey(80)}, 2};
    v.inactive = {grey(230), {0, Color{0, 0, 0, 0}}, {1, grey(60)}, 2};
    v.hovered = {grey(220), {1, grey(105)}, {1.5F, grey(0)}, 3};
    v.active = {grey(165), {1, grey(0)}, {2, grey(0)}, 2};
    v.open = {grey(220), {1, grey(160)}, {1, grey(0)}, 2};
  }
  return style;
}

float Painter::text_width(std::string_view text, float size, FontFamily /*family*/) {
  float characters = 0;
  for (const char c : text) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  return characters * size / 2;
}

}  // namespace ui::toolkit
