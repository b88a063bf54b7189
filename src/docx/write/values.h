// How model values become WordprocessingML attribute text, and the shared writers of
// borders, shading and cell margins. Nothing here fails: every value, however large,
// negative or not a number, gives well-formed output.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "doc/char_props.h"
#include "doc/inline_object.h"
#include "doc/color.h"
#include "doc/para_props.h"
#include "docx/xml.h"

namespace docx::write {

// Unit factors from points (or percent).
inline constexpr double kTwips = 20;     // twentieths of a point
inline constexpr double kHalfPoints = 2;
inline constexpr double kEighths = 8;    // border widths
inline constexpr double kFiftieths = 50; // percentages of tables and cells
inline constexpr double kLines = 240;    // automatic line spacing

// The value clamped to [lo, hi], times the factor, rounded half away from zero; 0 for a value
// that is not a number.
std::int64_t scaled(float value, float lo, float hi, double factor);
// The same as decimal text.
std::string scaled_text(float value, float lo, float hi, double factor);
inline std::string twips(float value, float lo, float hi) {
  return scaled_text(value, lo, hi, kTwips);
}

// Six upper-case hexadecimal digits, red, green, blue.
using doc::hex_color;

// "w:jc" and "w:lvlJc" values: justified text is "both".
std::string_view align_name(doc::Align align);

// A float's alignment along one axis: start and end are left and right across, top and bottom
// down; centre, inside and outside are the same words on both axes.
std::string_view float_align_name(doc::FloatAlign align, bool horizontal);

// An optional switch: the bare element when true, "w:val" "0" when false, nothing when unset.
void on_off(std::string& out, std::string_view name, const std::optional<bool>& value);

// "w:shd" with a clear pattern and the fill colour.
void shading(std::string& out, doc::Rgb fill);

// One border as an empty element of the given name.
void border(std::string& out, std::string_view name, const doc::Border& b);

// A border set: the outer sides, the between slot under `inner` when given, and the inside
// vertical slot as "w:insideV" only when `inner` is "w:insideH". The element is always
// written, with `attrs` on its start tag.
void borders(std::string& out, std::string_view name, const doc::Borders& set,
             std::string_view inner = {}, xml::WriteAttrs attrs = {});

// Four cell margins (top, left, bottom, right) as "w:top" … "w:right" in twips.
void margins(std::string& out, std::string_view name, const std::array<float, 4>& m);

}  // namespace docx::write
