// List definitions and list instances of the table stream as the document's numbering: one
// abstract definition per list, one instance per override record (numbered from 1 in file
// order), and one further definition for each instance that replaces whole levels.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "doc/numbering.h"
#include "docbin/fib.h"
#include "docbin/sprm.h"

namespace docbin {

struct LvlRecord {
  std::uint32_t start = 0;  // at most 32767
  std::uint8_t format = 0;
  std::uint8_t align = 0;  // 0 left, 1 center, 2 right
  bool legal = false;
  bool no_restart = false;
  std::array<std::uint8_t, 9> placeholders{};  // 1-based positions in the number text
  std::uint8_t follow = 0;                     // 0 tab, 1 space, 2 nothing
  std::vector<std::uint8_t> para_sprms;
  std::vector<std::uint8_t> char_sprms;
  std::vector<std::uint16_t> text;  // at most 64 units
};

// The level definition at `pos` and its size in bytes; nothing when its fixed part or its
// number text does not fit in the stream.
std::optional<std::pair<LvlRecord, std::size_t>> read_lvl(Bytes table, std::uint64_t pos);

doc::Level convert_level(const LvlRecord& lvl, std::size_t index, const FontNames& fonts);
std::vector<doc::Level> convert_levels(const std::vector<LvlRecord>& lvls, const FontNames& fonts);

// Never fails: what does not fit is left out.
doc::Numbering read_numbering(Bytes table, const Fib& fib, const FontNames& fonts);

}  // namespace docbin
