/*
 * Turns stored drawing values into the form they are drawn in: paths widened to double, border
 * styles mapped to a dash and a width, colours remapped for dark pages. The functions share no
 * state.
 */
#include "layout/display_list.h"

#include <algorithm>
#include <cmath>

namespace layout {

BezPath PathCmd::to_bez_path(std::span<const PathCmd> commands) {
  BezPath out;
  out.els.reserve(commands.size());
  auto wide = [](Point p) { return BezPoint{p.x, p.y}; };
  for (const PathCmd& c : commands) {
    // Made afresh for each command, so the points a command does not use stay zero.
    BezEl el;
    switch (c.tag) {
      case Tag::MoveTo:
        el.kind = BezEl::Kind::MoveTo;
        el.p[0] = wide(c.p[0]);
        break;
      case Tag::LineTo:
        el.kind = BezEl::Kind::LineTo;
        el.p[0] = wide(c.p[0]);
        break;
      case Tag::CubicTo:
        el.kind = BezEl::Kind::CubicTo;
        el.p[0] = wide(c.p[0]);
        el.p[1] = wide(c.p[1]);
        el.p[2] = wide(c.p[2]);
        break;
      case Tag::Close:
        el.kind = BezEl::Kind::Close;
        break;
    }
    out.els.push_back(el);
  }
  return out;
}

LineDash border_dash(doc::BorderStyle style) {
  switch (style) {
    case doc::BorderStyle::Double:
    case doc::BorderStyle::Triple:
      return LineDash::Double;
    case doc::BorderStyle::Dotted:
      return LineDash::Dotted;
    case doc::BorderStyle::Dashed:
    case doc::BorderStyle::DotDash:
      return LineDash::Dashed;
    case doc::BorderStyle::Wave:
      return LineDash::Wave;
    case doc::BorderStyle::None:
    case doc::BorderStyle::Single:
    case doc::BorderStyle::Thick:
      break;
  }
  return LineDash::Solid;
}

float border_line_width(doc::BorderStyle style, float width) {
  const float least = style == doc::BorderStyle::Thick ? 1.5f : 0.25f;
  // std::max(width, least) would return a NaN width unchanged, since comparing with NaN is false.
  return std::isfinite(width) ? std::max(width, least) : least;
}

doc::Rgb dark_page_color(doc::Rgb c, std::uint8_t tone) {
  const int hi = std::max({c.r, c.g, c.b});
  const int lo = std::min({c.r, c.g, c.b});
  // One shift for all three channels keeps their differences; hi moves to 255 - lo and lo to 255 -
  // hi. With tone 51, (0, 0, 128) has d = 127, shifts to (127, 127, 255) and ends as (152, 152,
  // 255).
  const int d = (255 - hi) - lo;
  const int m = tone;
  auto channel = [&](int v) {
    const int c1 = std::clamp(v + d, 0, 255);
    return static_cast<std::uint8_t>(std::min(m + c1 * (255 - m) / 255, 255));
  };
  return doc::Rgb{channel(c.r), channel(c.g), channel(c.b)};
}

}  // namespace layout
