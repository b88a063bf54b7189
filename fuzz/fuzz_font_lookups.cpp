// A layout table's lookup list, class definitions and class-matched contexts read from any
// bytes: no read outside them and no unbounded work. The first byte chooses substitution or
// positioning, the next two the glyph asked about; the rest is the table.
#include <cstddef>
#include <cstdint>

#include "fonts/space_lookups.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const bool positioning = (data[0] & 1) != 0;
  const std::uint32_t glyph = (std::uint32_t{data[1]} << 8) | data[2];
  const fonts::sfnt::Bytes table{data + 3, size - 3};
  const auto lookups = fonts::sfnt::read_lookups(table, positioning);
  if (!lookups) return 0;
  std::size_t budget = 1 << 16;
  for (const auto& lookup : *lookups) {
    for (const std::size_t sub : lookup.subtables) {
      (void)fonts::sfnt::class_zero_may_match(table, sub, (lookup.type & 1) == 0, glyph, budget);
      (void)fonts::sfnt::glyph_class(table, sub, glyph);
    }
  }
  return 0;
}
