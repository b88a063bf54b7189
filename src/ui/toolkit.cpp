/*
 * Maps text to the fixed values the toolkit works with: a name to a 64-bit id under which state is
 * kept, and a typed key to its one canonical name. Both functions depend on their argument alone,
 * so the same text gives the same result in each frame.
 */
#include "ui/toolkit.h"

namespace ui::toolkit {

std::uint64_t memory_id(std::string_view name) {
  // FNV-1a over the name's bytes.
  std::uint64_t h = 0xCBF29CE484222325ULL;
  for (const char c : name) {
    // Without the cast, a byte such as 0xC3 would be sign-extended where char is signed and would
    // flip the upper bits of the hash too.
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
  // Full names must match exactly, case included; only single letters are folded, to upper case.
  for (const std::string_view name : kNamed) {
    if (text == name) return std::string(name);
  }
  if (text.size() >= 2 && text.size() <= 3 && text[0] == 'F') {
    int n = 0;
    // A character that is no digit turns n to -1, and it stays there: "F1x" goes 1, -1. "F12" goes
    // 1, 12. "F05" gives 5, so its leading zero is refused separately below.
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

}  // namespace ui::toolkit
