// The parts of an OpenType MATH table that equation layout uses. Lengths are font units.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

namespace fonts::fontdb {

struct GlyphPart {
  std::uint32_t glyph = 0;
  float start_connector = 0;
  float end_connector = 0;
  float full_advance = 0;
  bool extender = false;
};

struct GlyphVariant {
  std::uint32_t glyph = 0;
  float advance = 0;
};

struct GlyphConstruction {
  std::vector<GlyphVariant> variants;  // larger sizes, in the table's order
  std::vector<GlyphPart> parts;        // the assembly, when the glyph is built from pieces
};

struct MathTable {
  std::int16_t script_percent_scale_down = 0;
  std::int16_t script_script_percent_scale_down = 0;
  std::uint16_t delimited_sub_formula_min_height = 0;
  std::uint16_t display_operator_min_height = 0;
  // The 51 MathValueRecords of MathConstants, mathLeading (0) … radicalKernAfterDegree (50).
  std::array<float, 51> values{};
  std::int16_t radical_degree_bottom_raise_percent = 60;
  std::unordered_map<std::uint32_t, std::int16_t> italics_correction;
  std::unordered_map<std::uint32_t, std::int16_t> top_accent_attachment;
  std::uint16_t min_connector_overlap = 0;
  std::unordered_map<std::uint32_t, GlyphConstruction> vertical;
  std::unordered_map<std::uint32_t, GlyphConstruction> horizontal;

  // nullopt when the header or the constants are unusable; broken sub-tables give empty maps.
  static std::optional<MathTable> parse(std::span<const std::uint8_t> bytes);
};

// An OpenType coverage table at `offset`: glyph ids by coverage index, −1 for an index no
// glyph has. Empty for an unknown format or a table past the end.
std::vector<std::int64_t> read_coverage(std::span<const std::uint8_t> b, std::size_t offset);

// A MathValueRecord list with its coverage (MathItalicsCorrectionInfo, MathTopAccentAttachment).
std::unordered_map<std::uint32_t, std::int16_t> read_math_values(std::span<const std::uint8_t> b, std::size_t offset);

// The glyph constructions of one direction of MathVariants.
std::unordered_map<std::uint32_t, GlyphConstruction> read_constructions(std::span<const std::uint8_t> b,
                                                                        std::size_t base, std::size_t coverage_field,
                                                                        std::size_t count, std::size_t first_offset_field);

}  // namespace fonts::fontdb
