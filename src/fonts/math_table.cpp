/*
 * Turns the bytes of a MATH table into maps keyed by glyph id. MathTable::parse checks the version
 * and constants, then follows offsets to the italics, accent and variant sub-tables, treating a
 * zero or out-of-range offset as absent. The sub-table readers first expand a coverage table into
 * a list of glyphs by index, then pair entry i of their own records with glyph i of that list.
 * Truncated record lists keep what was read before the cut.
 */
#include "fonts/math_table.h"

#include <algorithm>

#include "fonts/sfnt.h"

namespace fonts::fontdb {

namespace {

using sfnt::Bytes;

// Bounds the list built from coverage ranges to 70,000 entries, whatever the records claim.
constexpr std::size_t kMaxCoverageIndex = 69'999;
constexpr std::size_t kMaxVariants = 256;
constexpr std::size_t kMaxParts = 64;

bool inside(Bytes b, std::size_t at) { return at < b.size(); }

// The next coverage index at or above i not yet written (a disjoint-set forest over indices),
// so that overlapping ranges cost no more than the indices they cover.
std::size_t next_free(std::vector<std::uint32_t>& parent, std::size_t i) {
  // The first loop finds the root; the second repoints the visited indices straight at it, so
  // repeated lookups over a filled stretch stay short.
  std::size_t root = i;
  while (parent[root] != root) root = parent[root];
  while (parent[i] != root) {
    const std::size_t up = parent[i];
    parent[i] = static_cast<std::uint32_t>(root);
    i = up;
  }
  return root;
}

// Reads one construction at `at`: assembly offset, variant count, then 4-byte variant records. A
// missing count reads as zero, and a short record ends its list.
GlyphConstruction read_construction(Bytes b, std::size_t at) {
  GlyphConstruction c;
  const std::size_t variant_count = std::min<std::size_t>(sfnt::u16(b, at + 2).value_or(0), kMaxVariants);
  for (std::size_t k = 0; k < variant_count; ++k) {
    const std::size_t r = at + 4 + 4 * k;
    // A non-empty slice also guarantees that the two reads below have a value to dereference.
    if (sfnt::slice(b, r, 4).empty()) break;
    c.variants.push_back({*sfnt::u16(b, r), static_cast<float>(*sfnt::u16(b, r + 2))});
  }
  // The assembly offset is relative to this construction, not to the start of the table; zero
  // means there is no assembly.
  const std::uint16_t assembly = sfnt::u16(b, at).value_or(0);
  if (assembly != 0 && inside(b, at + assembly)) {
    const std::size_t a = at + assembly;
    const std::size_t part_count = std::min<std::size_t>(sfnt::u16(b, a + 4).value_or(0), kMaxParts);
    for (std::size_t k = 0; k < part_count; ++k) {
      // Parts start 6 bytes in, after a 4-byte italics correction and the 2-byte part count.
      const std::size_t r = a + 6 + 10 * k;
      if (sfnt::slice(b, r, 10).empty()) break;
      c.parts.push_back({*sfnt::u16(b, r), static_cast<float>(*sfnt::u16(b, r + 2)),
                         static_cast<float>(*sfnt::u16(b, r + 4)), static_cast<float>(*sfnt::u16(b, r + 6)),
                         (*sfnt::u16(b, r + 8) & 1) != 0});
    }
  }
  return c;
}

}  // namespace

std::vector<std::int64_t> read_coverage(Bytes b, std::size_t o) {
  std::vector<std::int64_t> list;
  const auto format = sfnt::u16(b, o);
  if (!format) return list;
  if (*format == 1) {
    const std::size_t count = sfnt::u16(b, o + 2).value_or(0);
    list.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
      auto g = sfnt::u16(b, o + 4 + 2 * i);
      if (!g) break;
      list.push_back(*g);
    }
    return list;
  }
  if (*format != 2) return list;

  struct Range {
    std::size_t first, last;  // coverage indices, last capped
    std::uint32_t start_glyph;
  };
  std::vector<Range> ranges;
  const std::size_t count = sfnt::u16(b, o + 2).value_or(0);
  std::size_t length = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t r = o + 4 + 6 * i;
    if (sfnt::slice(b, r, 6).empty()) break;
    const std::uint16_t start = *sfnt::u16(b, r), end = *sfnt::u16(b, r + 2), first = *sfnt::u16(b, r + 4);
    if (end < start || first > kMaxCoverageIndex) continue;
    // Glyphs 10 to 12 with first index 5 take indices 5 to 7. The arithmetic is done in size_t, so
    // a large first index cannot wrap at 16 bits before the cap applies.
    const std::size_t last = std::min<std::size_t>(std::size_t{first} + (end - start), kMaxCoverageIndex);
    ranges.push_back({first, last, start});
    length = std::max(length, last + 1);
  }
  // Indices in gaps between ranges keep -1, which the callers skip.
  list.assign(length, -1);
  // Later records win where ranges overlap: walk them backwards and fill only unwritten indices.
  std::vector<std::uint32_t> parent(length + 1);
  // The extra slot at `length` is never written. It lies beyond every range's last index, so
  // next_free has somewhere to stop once all later indices are filled.
  for (std::size_t i = 0; i <= length; ++i) parent[i] = static_cast<std::uint32_t>(i);
  for (auto it = ranges.rbegin(); it != ranges.rend(); ++it) {
    // With indices 0 to 4 from glyph 10 and a later record for indices 2 to 3 from glyph 50, the
    // later one is written first. This one then fills 0, 1 and 4, giving 10, 11, 50, 51, 14.
    for (std::size_t i = next_free(parent, it->first); i <= it->last; i = next_free(parent, i + 1)) {
      list[i] = it->start_glyph + static_cast<std::int64_t>(i - it->first);
      // Links the written index to its neighbour, so next_free steps over it from now on.
      parent[i] = static_cast<std::uint32_t>(i + 1);
    }
  }
  return list;
}

std::unordered_map<std::uint32_t, std::int16_t> read_math_values(Bytes b, std::size_t o) {
  std::unordered_map<std::uint32_t, std::int16_t> map;
  const std::uint16_t coverage_offset = sfnt::u16(b, o).value_or(0);
  if (coverage_offset == 0 || !inside(b, o + coverage_offset)) return map;
  const auto coverage = read_coverage(b, o + coverage_offset);
  // The shorter of the two lists decides, since a value without a glyph, or a glyph without a
  // value, cannot be paired.
  const std::size_t count = std::min<std::size_t>(sfnt::u16(b, o + 2).value_or(0), coverage.size());
  for (std::size_t i = 0; i < count; ++i) {
    // Records are 4 bytes: the value, then a device-table offset that is not read.
    const auto value = sfnt::i16(b, o + 4 + 4 * i);
    if (!value || coverage[i] < 0) continue;
    map[static_cast<std::uint32_t>(coverage[i])] = *value;
  }
  return map;
}

// coverage_field and first_offset_field are positions from the start of b, while the offsets
// stored there are relative to base. Mixing the two would read the wrong bytes.
std::unordered_map<std::uint32_t, GlyphConstruction> read_constructions(Bytes b, std::size_t base,
                                                                        std::size_t coverage_field, std::size_t count,
                                                                        std::size_t first_offset_field) {
  std::unordered_map<std::uint32_t, GlyphConstruction> map;
  const std::uint16_t coverage_offset = sfnt::u16(b, coverage_field).value_or(0);
  if (coverage_offset == 0 || !inside(b, base + coverage_offset)) return map;
  const auto coverage = read_coverage(b, base + coverage_offset);
  const std::size_t n = std::min(count, coverage.size());
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint16_t offset = sfnt::u16(b, first_offset_field + 2 * i).value_or(0);
    if (offset == 0 || !inside(b, base + offset) || coverage[i] < 0) continue;
    map[static_cast<std::uint32_t>(coverage[i])] = read_construction(b, base + offset);
  }
  return map;
}

std::optional<MathTable> MathTable::parse(Bytes b) {
  const std::size_t n = b.size();
  // Only the major version is compared; an empty table yields no value and is refused here too.
  if (sfnt::u16(b, 0) != std::optional<std::uint16_t>(1)) return std::nullopt;
  const auto c_field = sfnt::u16(b, 4);
  if (!c_field) return std::nullopt;
  const std::size_t c = *c_field;
  // The four 16-bit constants below are dereferenced unchecked, so their 8 bytes must exist.
  if (c == 0 || c >= n || n - c < 8) return std::nullopt;

  MathTable t;
  t.script_percent_scale_down = *sfnt::i16(b, c);
  t.script_script_percent_scale_down = *sfnt::i16(b, c + 2);
  t.delimited_sub_formula_min_height = *sfnt::u16(b, c + 4);
  t.display_operator_min_height = *sfnt::u16(b, c + 6);
  // The 51 records of 4 bytes occupy offsets 8 to 211, which puts the percentage that follows at
  // 212. Records past the end become 0.
  for (std::size_t i = 0; i < t.values.size(); ++i) t.values[i] = sfnt::i16(b, c + 8 + 4 * i).value_or(0);
  t.radical_degree_bottom_raise_percent = sfnt::i16(b, c + 212).value_or(60);

  const std::uint16_t g = sfnt::u16(b, 6).value_or(0);
  if (g != 0 && g < n) {
    const std::uint16_t italics = sfnt::u16(b, g).value_or(0);
    if (italics != 0 && inside(b, std::size_t{g} + italics)) t.italics_correction = read_math_values(b, std::size_t{g} + italics);
    const std::uint16_t accents = sfnt::u16(b, std::size_t{g} + 2).value_or(0);
    if (accents != 0 && inside(b, std::size_t{g} + accents)) {
      t.top_accent_attachment = read_math_values(b, std::size_t{g} + accents);
    }
  }

  const std::uint16_t v = sfnt::u16(b, 8).value_or(0);
  if (v != 0 && v < n) {
    t.min_connector_overlap = sfnt::u16(b, v).value_or(0);
    const std::size_t k = sfnt::u16(b, std::size_t{v} + 6).value_or(0);
    const std::size_t h = sfnt::u16(b, std::size_t{v} + 8).value_or(0);
    t.vertical = read_constructions(b, v, std::size_t{v} + 2, k, std::size_t{v} + 10);
    // The horizontal offsets follow the k vertical ones: with k = 3 they start at v + 16. The
    // uncapped count is needed here, or they would be read from the wrong place.
    t.horizontal = read_constructions(b, v, std::size_t{v} + 4, h, std::size_t{v} + 10 + 2 * k);
  }
  return t;
}

}  // namespace fonts::fontdb
