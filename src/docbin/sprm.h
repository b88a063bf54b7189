// Property lists: walking the modifiers (sprms) of a list, and applying the character and
// paragraph modifiers the reader understands to the model's property records. Every other
// modifier is skipped. Pure functions; any thread.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "doc/char_props.h"
#include "doc/para_props.h"
#include "docbin/bytes.h"

namespace docbin {

struct Sprm {
  std::uint16_t opcode = 0;
  Bytes operand;

  // 1 paragraph, 2 character; other groups are never applied.
  int group() const { return (opcode >> 10) & 7; }
};

using FontNames = std::vector<std::string>;

// The colours a colour index names; index 0 is automatic (none here).
extern const std::array<std::optional<doc::Rgb>, 17> kIcoPalette;

// Calls `f` for every complete modifier of the list in order; a damaged list simply ends
// early.
template <class F>
void for_each_sprm(Bytes list, F&& f) {
  std::size_t pos = 0;
  while (list.size() - pos >= 2) {
    const std::uint16_t opcode = static_cast<std::uint16_t>(list[pos] | (list[pos + 1] << 8));
    const std::size_t start = pos + 2;
    const std::size_t left = list.size() - start;
    std::size_t size = 0;
    if (opcode == 0xD608 || opcode == 0xC615) {
      if (left < 2) return;
      size = static_cast<std::size_t>(list[start] | (list[start + 1] << 8)) + (opcode == 0xD608 ? 1 : 2);
    } else {
      switch (opcode >> 13) {
        case 0:
        case 1: size = 1; break;
        case 2:
        case 4:
        case 5: size = 2; break;
        case 3: size = 4; break;
        case 7: size = 3; break;
        default:
          if (left < 1) return;
          size = std::size_t{list[start]} + 1;
      }
    }
    if (size > left) return;
    f(Sprm{opcode, list.subspan(start, size)});
    pos = start + size;
  }
}

std::vector<Sprm> sprms(Bytes list);

// Applies one character modifier; toggles are measured against `base`.
void apply_char_sprm(const Sprm& sprm, doc::CharProps& props, const doc::CharProps& base,
                     const FontNames& fonts);

// Applies every character modifier of the list, toggles against the record as it was before.
void apply_char_sprms(doc::CharProps& props, Bytes list, const FontNames& fonts);

void apply_para_sprm(const Sprm& sprm, doc::ParaProps& props);

// Applies every paragraph modifier of the list in order.
void apply_para_sprms(doc::ParaProps& props, Bytes list);

// What a property list says of list membership: the list instance (1 to 2046; 0 takes the
// paragraph out of any list) and the level, each when the list sets it.
struct ListSprms {
  std::optional<std::int16_t> instance;
  std::optional<std::uint8_t> level;  // at most 8
};
ListSprms list_sprms(Bytes list);

// The numbering of a paragraph or style whose own list gives `own`, laid on what it inherits
// (`inherited`, none when it is in no list): an instance of its own names that list (num 0:
// none), a level alone moves the inherited list's paragraphs to that level.
std::optional<doc::NumRef> list_numbering(const ListSprms& own, const std::optional<doc::NumRef>& inherited);

}  // namespace docbin
