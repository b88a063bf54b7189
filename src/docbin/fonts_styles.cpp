/*
 * Reads the font names and the style entries of the table stream. Both readers walk records of
 * varying size, each record giving the distance to the next, and both cap how many they take.
 * Results keep file order, so a position in the vector is the record's index; a damaged style
 * therefore leaves a default entry instead of being dropped. Style formatting stays as raw sprm
 * bytes.
 */
#include <algorithm>

#include "base/windows_1252.h"
#include "docbin/tables.h"

namespace docbin {
namespace {

constexpr std::size_t kMaxFonts = 1024;
constexpr std::size_t kMaxStyles = 4096;

// The caller must have checked that 2 * count bytes fit at `at`, since each read is dereferenced
// unchecked.
std::vector<std::uint16_t> units_at(Bytes b, std::size_t at, std::size_t count) {
  std::vector<std::uint16_t> units;
  units.reserve(count);
  for (std::size_t i = 0; i < count; ++i) units.push_back(*u16_at(b, at + 2 * i));
  return units;
}

}  // namespace

std::string ffn_name(Bytes entry) {
  const std::size_t at = std::min<std::size_t>(40, entry.size());
  std::vector<std::uint16_t> units;
  // The span passed by read_fonts runs to the end of the table, not of the entry, so the zero unit
  // or the cap of 64 ends the name.
  for (std::size_t i = 0; i < 64; ++i) {
    const auto u = u16_at(entry, at + 2 * i);
    if (!u || *u == 0) break;
    units.push_back(*u);
  }
  std::string name = utf16_to_utf8(units);
  const bool controls_only =
      !units.empty() && std::all_of(units.begin(), units.end(), [](std::uint16_t u) { return u <= 0x1F || u == 0x7F; });
  if (!controls_only) return name;
  std::vector<std::uint8_t> bytes;
  for (std::size_t i = at; i < entry.size() && bytes.size() < 64 && entry[i] != 0; ++i) bytes.push_back(entry[i]);
  return base::decode_windows_1252(bytes);
}

FontNames read_fonts(Bytes table, std::uint32_t fc, std::uint32_t lcb) {
  FontNames names;
  if (!fits(table.size(), fc, lcb) || lcb < 2) return names;
  const Bytes t = table.subspan(fc, lcb);
  const std::uint16_t first = *u16_at(t, 0);
  if (first == 0xFFFF) return names;  // the extended form, which fonts never use
  const std::size_t count = std::min<std::size_t>(first, kMaxFonts);
  const std::size_t extra = u16_at(t, 2).value_or(0);
  std::size_t pos = 4;
  // Each step moves at least one byte, so the loop ends. A length byte of 71 with no extra puts
  // the second entry at 4 + 72 = 76.
  while (names.size() < count && pos < t.size()) {
    names.push_back(ffn_name(t.subspan(pos)));
    // Each entry's own length byte covers its fixed part and both names.
    pos += 1 + std::size_t{t[pos]} + extra;
  }
  return names;
}

DocbinResult<std::vector<StyleEntry>> read_stsh(Bytes table, std::uint32_t fc, std::uint32_t lcb) {
  if (!fits(table.size(), fc, lcb))
    return docbin_fail(DocbinError::malformed("STSH outside the Table stream"));
  std::vector<StyleEntry> entries;
  const Bytes t = table.subspan(fc, lcb);
  if (lcb < 4) return entries;
  const std::size_t header = *u16_at(t, 0);
  // A header of at least 4 that fits in lcb also keeps pos, which starts at header + 2, within the
  // span, so t.size() - pos cannot wrap.
  if (header < 4 || lcb < header + 2) return entries;
  const std::size_t cstd = *u16_at(t, 2);
  const std::size_t fixed = u16_at(t, 4) == 18 ? 18 : 10;
  const std::size_t count = std::min(cstd, kMaxStyles);
  std::size_t pos = 2 + header;
  while (entries.size() < count && t.size() - pos >= 2) {
    const std::size_t cb = *u16_at(t, pos);
    // Clipping the last entry to the bytes left keeps pos from passing the end.
    const std::size_t extent = std::min(cb + 2, t.size() - pos);
    const Bytes e = t.subspan(pos, extent);
    pos += extent;
    StyleEntry entry;
    const std::size_t need = std::min(cb < 2 ? 0 : cb - 2, fixed) + 2;
    // An empty or cut-off slot still takes its place, so that later styles keep their index.
    if (cb == 0 || extent < need) {
      entries.push_back(std::move(entry));
      continue;
    }
    std::size_t cupx = 0;
    if (cb <= 4) {
      entry.kind = 1;
      entry.base = kNoBase;
    } else {
      const std::uint16_t w = u16_at(e, 4).value_or(0);
      // The low four bits are the kind, with 0 read as 1, and the upper twelve the base: 0x0012
      // gives kind 2, base 1.
      entry.kind = (w & 0x0F) <= 1 ? 1 : (w & 0x0F);
      entry.base = static_cast<std::uint16_t>(w >> 4);
      if (cb >= 8) cupx = u16_at(e, 6).value_or(0) & 0x0F;
    }
    const std::size_t name_at = 12 + (fixed == 18 ? 8 : 0);
    std::size_t lists_at = name_at;
    if (const auto units = u16_at(e, name_at)) {
      const std::size_t n = std::min<std::size_t>(*units, 256);
      if (fits(e.size(), name_at + 2, 2 * n)) entry.name = utf16_to_utf8(units_at(e, name_at + 2, n));
      // Passes the count, the units and one closing unit: a 6-unit name at 12 puts the lists at 12
      // + 2 + 12 + 2 = 28.
      lists_at = name_at + 2 + 2 * n + 2;
    }
    std::vector<std::vector<std::uint8_t>> lists;
    for (std::size_t i = 0; i < std::min<std::size_t>(cupx, 3); ++i) {
      const auto len = u16_at(e, lists_at);
      if (!len) break;
      if (fits(e.size(), lists_at + 2, *len))
        lists.emplace_back(e.begin() + lists_at + 2, e.begin() + lists_at + 2 + *len);
      else
        lists.emplace_back();
      // An odd length is followed by a padding byte, so a list of 5 bytes takes 8 in all. After a
      // list that does not fit, this lands past the end and the next read stops the loop.
      lists_at += 2 + *len + (*len % 2);
    }
    if (entry.kind == 1 && !lists.empty()) {
      // The first two bytes of a paragraph style's first list are not sprms and are dropped. A
      // style of kind 2 has its character sprms in the first list, with no such lead; other kinds
      // keep none.
      if (lists[0].size() > 2) entry.para_sprms.assign(lists[0].begin() + 2, lists[0].end());
      if (lists.size() > 1) entry.char_sprms = std::move(lists[1]);
    } else if (entry.kind == 2 && !lists.empty()) {
      entry.char_sprms = std::move(lists[0]);
    }
    entries.push_back(std::move(entry));
  }
  return entries;
}

}  // namespace docbin
