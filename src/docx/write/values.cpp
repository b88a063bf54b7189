/*
 * Turns model values into the attribute text and small elements that the property writers share.
 * Numbers are limited to a range in the model's unit and then scaled to the unit of the file. Enum
 * values outside the known ones fall back to a plain name, so the functions have no failure
 * result. Those that write elements append to the given string.
 */
#include "docx/write/values.h"

#include <algorithm>
#include <cmath>

namespace docx::write {

// NaN is caught first, since clamp would let it through and converting it to an integer is
// undefined. Infinities end at a limit. Halves round away from zero: 2.5 with factor 1 gives 3.
std::int64_t scaled(float value, float lo, float hi, double factor) {
  if (std::isnan(value)) return 0;
  const double v = static_cast<double>(std::clamp(value, lo, hi)) * factor;
  return static_cast<std::int64_t>(std::round(v));
}

std::string scaled_text(float value, float lo, float hi, double factor) {
  return std::to_string(scaled(value, lo, hi, factor));
}

// The format's word for justified text is "both".
std::string_view align_name(doc::Align align) {
  switch (align) {
    case doc::Align::Left: return "left";
    case doc::Align::Center: return "center";
    case doc::Align::Right: return "right";
    case doc::Align::Justify: return "both";
    case doc::Align::Distribute: return "distribute";
  }
  return "left";
}

// Start and End depend on the axis: left and right, or top and bottom.
std::string_view float_align_name(doc::FloatAlign align, bool horizontal) {
  switch (align) {
    case doc::FloatAlign::Start: return horizontal ? "left" : "top";
    case doc::FloatAlign::Center: return "center";
    case doc::FloatAlign::End: return horizontal ? "right" : "bottom";
    case doc::FloatAlign::Inside: return "inside";
    case doc::FloatAlign::Outside: return "outside";
  }
  return horizontal ? "left" : "top";
}

// Three states: unset writes nothing and leaves the value to the styles, true writes the bare
// element, and false writes "0", which is needed to switch off an inherited setting.
void on_off(std::string& out, std::string_view name, const std::optional<bool>& value) {
  if (!value) return;
  if (*value)
    xml::empty_tag(out, name);
  else
    xml::val_tag(out, name, "0");
}

void shading(std::string& out, doc::Rgb fill) {
  const std::string hex = hex_color(fill);
  xml::empty_tag(out, "w:shd", {{"w:val", "clear"}, {"w:color", "auto"}, {"w:fill", hex}});
}

// The enum value is the index into kStyles, so the table must keep the order of the enum.
void border(std::string& out, std::string_view name, const doc::Border& b) {
  static constexpr std::array<std::string_view, 9> kStyles{
      "nil", "single", "double", "dotted", "dashed", "thick", "triple", "dotDash", "wave"};
  const auto style = static_cast<std::size_t>(b.style);
  const std::string_view val = style < kStyles.size() ? kStyles[style] : "single";
  const std::string sz = scaled_text(b.width, 0, 12, kEighths);
  const std::string space = scaled_text(b.space, 0, 31, 1);
  const std::string color = b.color ? hex_color(*b.color) : std::string("auto");
  xml::empty_tag(out, name, {{"w:val", val}, {"w:sz", sz}, {"w:space", space}, {"w:color", color}});
}

// The element is written even when no side is set. The between border takes the name in inner and
// is dropped when that is empty; the vertical inside border is written only for tables, where
// inner is "w:insideH".
void borders(std::string& out, std::string_view name, const doc::Borders& set,
             std::string_view inner, xml::WriteAttrs attrs) {
  xml::open_tag(out, name, attrs);
  if (set.top) border(out, "w:top", *set.top);
  if (set.left) border(out, "w:left", *set.left);
  if (set.bottom) border(out, "w:bottom", *set.bottom);
  if (set.right) border(out, "w:right", *set.right);
  if (!inner.empty() && set.between) border(out, inner, *set.between);
  if (inner == "w:insideH" && set.inside_v) border(out, "w:insideV", *set.inside_v);
  xml::close_tag(out, name);
}

// The array holds top, left, bottom, right, unlike the distances of a floating table, which start
// with left.
void margins(std::string& out, std::string_view name, const std::array<float, 4>& m) {
  static constexpr std::array<std::string_view, 4> kSides{"w:top", "w:left", "w:bottom", "w:right"};
  xml::open_tag(out, name);
  for (std::size_t i = 0; i < 4; ++i) {
    const std::string w = twips(m[i], 0, 1584);
    xml::empty_tag(out, kSides[i], {{"w:w", w}, {"w:type", "dxa"}});
  }
  xml::close_tag(out, name);
}

}  // namespace docx::write
