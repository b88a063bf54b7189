/*
 * Turns single property elements into borders, shading, tab stops, cell margins and alignments.
 * The functions keep no state and report no errors: what is missing or unreadable becomes a
 * fallback or an empty optional. Lengths are divided by the unit of their attribute to give
 * points, eighths for border widths and twentieths for tabs and margins.
 */
#include "docx/read/shared_props.h"

#include <algorithm>

#include "docx/read/values.h"

namespace docx::read {
namespace {

constexpr float kMaxBorderWidth = 12;
constexpr float kMaxBorderSpace = 31;
constexpr float kMaxCellMargin = 1584;
// How wide a double line is drawn against its width: two strokes of 0.6 of it, their middles
// 0.9 of it to either side of the line's.
constexpr float kDoubleSpan = 2.4f;
// How wide lines of several weights are against the width the file gives, the width of their
// thick line: the thick line, then a gap and a thin line of about a quarter of it each (once
// more for a third line).
constexpr float kTwoWeightsSpan = 1.5f;
constexpr float kThreeWeightsSpan = 2.0f;

// A missing attribute and one that does not parse both give the fallback, which is already in
// points and is not divided.
float length_or(const XmlElement& e, std::string_view name, float divisor, float fallback) {
  const auto v = e.attr(name);
  if (!v) return fallback;
  return parse_length(*v, divisor).value_or(fallback);
}

}  // namespace

doc::Border read_border(const XmlElement& e) {
  doc::Border b;
  const std::string_view style = e.attr("w:val").value_or("single");
  b.style = doc::border_style_from_ooxml(style);
  // A w:sz of 4 gives 0.5 points, the same as the fallback. Clamping comes before the factors
  // below, which are both under 1, so the width never exceeds 12 points.
  b.width = std::clamp(length_or(e, "w:sz", 8, 0.5f), 0.f, kMaxBorderWidth);
  // Lines of several weights (thickThinSmallGap and the like) are read as double lines that
  // span as wide as they do.
  if (b.style == doc::BorderStyle::Double && style != "double") b.width *= kTwoWeightsSpan / kDoubleSpan;
  // A worked case at a w:sz of 24, or 3 points: two weights give 3 × 1.5 / 2.4 = 1.875, which
  // drawn at 2.4 times spans 4.5 points. Three weights give 2.5, which spans 6.
  if (b.style == doc::BorderStyle::Triple && style != "triple") b.width *= kThreeWeightsSpan / kDoubleSpan;
  if (const auto c = e.attr("w:color")) b.color = doc::parse_hex_color(*c);
  // Already in points in the file, hence the divisor of 1.
  b.space = std::clamp(length_or(e, "w:space", 1, 0.f), 0.f, kMaxBorderSpace);
  return b;
}

// Serves both paragraph and table borders, which is why "between" and "insideH" share a slot. A
// side that is not mentioned stays empty, and if two elements name the same slot the later one
// wins.
doc::Borders read_borders(const XmlElement& e) {
  doc::Borders out;
  for (const XmlNode& n : e.children) {
    const XmlElement* c = n.element();
    if (!c) continue;
    const std::string_view side = c->local_name();
    std::optional<doc::Border>* slot = nullptr;
    if (side == "top")
      slot = &out.top;
    else if (side == "left" || side == "start")
      slot = &out.left;
    else if (side == "bottom")
      slot = &out.bottom;
    else if (side == "right" || side == "end")
      slot = &out.right;
    else if (side == "between" || side == "insideH")
      slot = &out.between;
    else if (side == "insideV")
      slot = &out.inside_v;
    if (slot) *slot = read_border(*c);
  }
  return out;
}

std::optional<doc::Rgb> read_shading(const XmlElement& e) {
  // A readable fill wins over the pattern. Only when it is missing or not a hex colour does a
  // solid pattern count, since that covers the whole area with w:color.
  if (const auto fill = e.attr("w:fill"))
    if (const auto rgb = doc::parse_hex_color(*fill)) return rgb;
  if (e.attr("w:val") == "solid")
    if (const auto color = e.attr("w:color")) return doc::parse_hex_color(*color);
  return std::nullopt;
}

std::optional<doc::TabStop> read_tab_stop(const XmlElement& e) {
  const auto pos_text = e.attr("w:pos");
  // A tab stop means nothing without its position, so a missing or unreadable one drops the whole
  // stop.
  if (!pos_text) return std::nullopt;
  const auto pos = parse_length(*pos_text, 20);
  if (!pos) return std::nullopt;
  doc::TabStop tab;
  tab.pos = *pos;
  // "clear" is kept as an alignment of its own, because it marks a stop to be removed at that
  // position. Unknown values count as left.
  const std::string_view align = e.attr("w:val").value_or("left");
  if (align == "center")
    tab.align = doc::TabAlign::Center;
  else if (align == "right" || align == "end")
    tab.align = doc::TabAlign::Right;
  else if (align == "decimal")
    tab.align = doc::TabAlign::Decimal;
  else if (align == "bar")
    tab.align = doc::TabAlign::Bar;
  else if (align == "clear")
    tab.align = doc::TabAlign::Clear;
  else
    tab.align = doc::TabAlign::Left;
  // The heavy leader is reduced to a plain underscore, and an unknown one to none.
  const std::string_view leader = e.attr("w:leader").value_or("none");
  if (leader == "dot")
    tab.leader = doc::TabLeader::Dot;
  else if (leader == "hyphen")
    tab.leader = doc::TabLeader::Hyphen;
  else if (leader == "underscore" || leader == "heavy")
    tab.leader = doc::TabLeader::Underscore;
  else if (leader == "middleDot")
    tab.leader = doc::TabLeader::MiddleDot;
  else
    tab.leader = doc::TabLeader::None;
  return tab;
}

doc::CellMargins read_cell_margins(const XmlElement& e, const doc::CellMargins& missing) {
  // The index follows the order top, left, bottom, right, as does the returned list. If both names
  // of a side are present, the first one wins.
  auto side = [&](std::string_view name, std::string_view alternative, std::size_t index) {
    const XmlElement* c = e.child(name);
    if (!c && !alternative.empty()) c = e.child(alternative);
    // Only an absent element takes the value from missing. One that is present without a readable
    // w:w gives 0, and either value is then clamped.
    const float v = c ? length_or(*c, "w:w", 20, 0.f) : missing[index];
    return std::clamp(v, 0.f, kMaxCellMargin);
  };
  return {side("w:top", {}, 0), side("w:left", "w:start", 1), side("w:bottom", {}, 2),
          side("w:right", "w:end", 3)};
}

// The kashida variants are read as plain justification. An unknown value gives Left, so the caller
// cannot tell it from a real "left".
doc::Align align_from_jc(std::string_view value) {
  if (value == "center") return doc::Align::Center;
  if (value == "right" || value == "end") return doc::Align::Right;
  if (value == "both" || value == "justify" || value == "lowKashida" ||
      value == "mediumKashida" || value == "highKashida")
    return doc::Align::Justify;
  if (value == "distribute" || value == "thaiDistribute") return doc::Align::Distribute;
  return doc::Align::Left;
}

// One mapping serves both axes, with left and top as the start, right and bottom as the end.
// Unlike align_from_jc, it reports an unknown value as none.
std::optional<doc::FloatAlign> float_align(std::string_view value) {
  if (value == "left" || value == "top") return doc::FloatAlign::Start;
  if (value == "center") return doc::FloatAlign::Center;
  if (value == "right" || value == "bottom") return doc::FloatAlign::End;
  if (value == "inside") return doc::FloatAlign::Inside;
  if (value == "outside") return doc::FloatAlign::Outside;
  return std::nullopt;
}

}  // namespace docx::read
