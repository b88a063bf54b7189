/*
 * Paints the interface's icons as vector drawings on a grid of 20 by 20 units. paint_icon finds
 * the name's row by binary search, wraps the painter, rectangle and two colours in an IconGrid and
 * calls the row's drawing function. The drawing calls the grid's helpers, which turn grid units
 * into positions in the rectangle and pass shapes to the painter; later shapes lie over earlier
 * ones. A name without a row gets a frame with its first character instead. The drawings keep no
 * state, and both lookup tables are derived from kIcons at compile time, so a new icon needs a
 * function and a row there.
 */
#include "ui/toolkit/icons.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>

namespace ui::icons {

namespace {

// Stands for "no fill" or "no line" wherever the painter wants a colour for a part that is not
// drawn.
constexpr Color kTransparent{0, 0, 0, 0};

// All four channels count: {255, 0, 0, 0} is not all zero, so line() still gives it a width.
bool all_zero(Color c) { return c.r == 0 && c.g == 0 && c.b == 0 && c.a == 0; }

// The sRGB decoding curve, from a stored byte to linear light between 0 and 1. 0 gives 0, 255
// gives 1 and 128 gives about 0.216, far below one half.
float linear_from_gamma(std::uint8_t c) {
  const float s = static_cast<float>(c) / 255.0F;
  // Near black the curve is a straight line; bytes up to 10 (10 / 255 = 0.039) take that branch.
  return s <= 0.04045F ? s / 12.92F : std::pow((s + 0.055F) / 1.055F, 2.4F);
}

// The inverse of linear_from_gamma, rounded to the nearest byte.
std::uint8_t gamma_from_linear(float l) {
  const float s = l <= 0.0031308F ? l * 12.92F : 1.055F * std::pow(l, 1.0F / 2.4F) - 0.055F;
  // The clamp matters when the light was scaled above 1: a value of 2 comes to 345 before it and
  // would otherwise wrap around in the byte.
  return static_cast<std::uint8_t>(std::clamp(std::lround(s * 255.0F), 0L, 255L));
}

// Angles start at the right and run clockwise, because y grows downwards. Around {10, 10} with
// radius 5, 0 degrees is {15, 10}, 90 is {10, 15} at the bottom and -90 is {10, 5} at the top.
Point at_angle(Point centre, float radius, float degrees) {
  const float a = degrees * std::numbers::pi_v<float> / 180.0F;
  return {centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)};
}

// --- The drawings ------------------------------------------------------------------------

void cross(const IconGrid& g, float x0, float y0, float x1, float y1, Color c) {
  // Two separate strokes, since one line through all four corners would also draw the side that
  // joins the diagonals.
  g.stroke_colored({{x0, y0}, {x1, y1}}, c);
  g.stroke_colored({{x1, y0}, {x0, y1}}, c);
}

// `half` is the length of one arm: a centre of 10, 10 with half 3 spans 7 to 13 both ways.
void plus_at(const IconGrid& g, float cx, float cy, float half, Color c) {
  g.stroke_colored({{cx, cy - half}, {cx, cy + half}}, c);
  g.stroke_colored({{cx - half, cy}, {cx + half, cy}}, c);
}

// The colour is a parameter because the plain chevrons use the icon colour, while "next" and
// "previous" use the same shape in the accent.
void chevron_right(const IconGrid& g, Color c) { g.stroke_colored({{7, 4}, {13, 10}, {7, 16}}, c); }
void chevron_left(const IconGrid& g, Color c) { g.stroke_colored({{13, 4}, {7, 10}, {13, 16}}, c); }

void draw_plus(const IconGrid& g) {
  g.stroke({{10, 4}, {10, 16}});
  g.stroke({{4, 10}, {16, 10}});
}
void draw_minus(const IconGrid& g) { g.stroke({{4, 10}, {16, 10}}); }
void draw_close(const IconGrid& g) {
  g.stroke({{5, 5}, {15, 15}});
  g.stroke({{15, 5}, {5, 15}});
}
void draw_chevron_down(const IconGrid& g) { g.stroke({{4, 7}, {10, 13}, {16, 7}}); }
void draw_chevron_up(const IconGrid& g) { g.stroke({{4, 13}, {10, 7}, {16, 13}}); }
void draw_chevron_left(const IconGrid& g) { chevron_left(g, g.icon); }
void draw_chevron_right(const IconGrid& g) { chevron_right(g, g.icon); }
// Also the drawing of "last", as draw_previous is of "first"; a change here changes both icons.
void draw_next(const IconGrid& g) { chevron_right(g, g.accent); }
void draw_previous(const IconGrid& g) { chevron_left(g, g.accent); }

// The corner of the L and the tip of the arrow share the point 15, 15.
void draw_launcher(const IconGrid& g) {
  g.stroke({{5, 5}, {5, 15}, {15, 15}});
  g.stroke({{8, 8}, {15, 15}});
  g.stroke({{11, 15}, {15, 15}, {15, 11}});
}
void draw_fontdialog(const IconGrid& g) { g.stroke({{13, 13}, {17, 17}, {17, 13}}); }
// The arrow of a drop-down, drawn in a box of about 9: wide enough to read as an arrow there.
void draw_dropdown(const IconGrid& g) { g.fill_polygon({{2.5F, 6.5F}, {17.5F, 6.5F}, {10, 14}}, g.icon); }

// Symmetric about x = 10: the rings sit at 6 and 14, and each blade starts over one ring and leans
// across to the other side. Move both halves together.
void draw_cut(const IconGrid& g) {
  g.circle(6, 15, 2.5F, g.icon);
  g.circle(14, 15, 2.5F, g.icon);
  g.stroke({{7.5F, 13}, {14, 3}});
  g.stroke({{12.5F, 13}, {6, 3}});
}

// The U-turn of undo (mirror false) and redo (mirror true).
void u_turn(const IconGrid& g, bool mirror) {
  // Reflects a horizontal position about the grid's middle, 10: 5 becomes 15 and 13 becomes 7.
  // Each x below has to pass through it, or undo and redo stop being mirror images.
  const auto x = [mirror](float v) { return mirror ? 20.0F - v : v; };
  g.stroke({{x(5), 8}, {x(13), 8}});
  std::array<Point, 13> arc;
  for (std::size_t i = 0; i < arc.size(); ++i) {
    // Thirteen points 15 degrees apart run from the top (-90) round the right side to the bottom
    // (90). With centre y 12.5 and radius 4.5 they start at 13, 8 and end at 13, 17, where the two
    // straight strokes meet them.
    const Point p = at_angle({13, 12.5F}, 4.5F, -90.0F + 15.0F * static_cast<float>(i));
    // The mirroring comes after the angle is worked out, so one sweep serves both directions.
    arc[i] = {x(p.x), p.y};
  }
  g.stroke(arc);
  g.stroke({{x(13), 17}, {x(8), 17}});
  // The head reaches from 2.5 to 6.5 and so covers the blunt start of the upper stroke at 5.
  g.fill_polygon({{x(2.5F), 8}, {x(6.5F), 4.5F}, {x(6.5F), 11.5F}}, g.accent);
}
void draw_undo(const IconGrid& g) { u_turn(g, false); }
void draw_redo(const IconGrid& g) { u_turn(g, true); }

void draw_user(const IconGrid& g) {
  g.disc(10, 7, 3.5F, g.accent);
  // Seventeen points, 11.25 degrees apart, trace the upper half of an ellipse: the first is 3.5,
  // 18, the ninth is the top at 10, 12 and the last is 16.5, 18. The fill closes it along the
  // straight bottom edge.
  std::array<Point, 17> shoulders;
  for (std::size_t k = 0; k < shoulders.size(); ++k) {
    const float t = static_cast<float>(k) * 11.25F * std::numbers::pi_v<float> / 180.0F;
    shoulders[k] = {10.0F - 6.5F * std::cos(t), 18.0F - 6.0F * std::sin(t)};
  }
  g.fill_polygon(shoulders, g.accent);
}

// The bubble shared by the comment icons. Its box runs from y 3.5 to 13.5 with the tail below, so
// a mark meant to look centred belongs around y = 8.5 and not 10.
void balloon(const IconGrid& g) {
  g.outline({{2.5F, 3.5F}, {17.5F, 3.5F}, {17.5F, 13.5F}, {9, 13.5F}, {5, 17}, {5, 13.5F}, {2.5F, 13.5F}}, g.icon);
}
void draw_comment(const IconGrid& g) {
  balloon(g);
  g.hlines(5.5F, 14.5F, {7, 10});
}

void draw_bold(const IconGrid& g) { g.text(10, 10.5F, 15, "B", g.icon, true); }
void draw_italic(const IconGrid& g) { g.text(10, 10.5F, 15, "I", g.icon, false); }

// Only the first dot takes the accent; lines and dots share the heights 5, 10 and 15.
void draw_bullets(const IconGrid& g) {
  g.disc(4, 5, 1.4F, g.accent);
  g.disc(4, 10, 1.4F, g.icon);
  g.disc(4, 15, 1.4F, g.icon);
  for (float y : {5.0F, 10.0F, 15.0F}) g.stroke({{7.5F, y}, {17, y}});
}

void draw_picture(const IconGrid& g) {
  g.rect_outline(2.5F, 4, 17.5F, 16, g.icon);
  g.fill_polygon({{4, 14.5F}, {8.5F, 8}, {12, 14.5F}}, g.accent);
  g.fill_polygon({{9.5F, 14.5F}, {13, 10}, {16, 14.5F}}, kGreen);
  g.disc(13.5F, 7, 1.5F, kYellow);
}

void draw_online_picture(const IconGrid& g) {
  // The picture is drawn on a copy of the grid whose rectangle keeps the left and top edges but
  // only 80% of the size. In a 20 x 20 box it gets 16 x 16, and its lines thin out in the same
  // proportion. The circle below uses the full grid again and lands in the corner that this frees.
  IconGrid inner = g;
  inner.rect.right = g.rect.left + 0.8F * g.rect.width();
  inner.rect.bottom = g.rect.top + 0.8F * g.rect.height();
  draw_picture(inner);
  g.circle(15, 15, 3, g.accent);
}

void draw_paste(const IconGrid& g) {
  g.rect_outline(4, 3.5F, 14, 17, g.icon);
  g.fill_rect(7, 2, 11, 5, g.accent);
  // The tint is a weak 18% of the accent, with its alpha scaled too, so the board behind the sheet
  // still shows through. The outline follows so that the fill does not cover it.
  g.fill_rect(9, 8, 17.5F, 18.5F, linear_multiply(g.accent, 0.18F));
  g.rect_outline(9, 8, 17.5F, 18.5F, g.accent);
  for (float y : {11.0F, 13.5F, 16.0F}) g.stroke({{10.8F, y}, {15.8F, y}});
}

void draw_save(const IconGrid& g) {
  g.outline({{3, 3}, {14, 3}, {17, 6}, {17, 17}, {3, 17}}, g.icon);
  g.fill_rect(6, 3, 13, 7.5F, g.accent);
  g.rect_outline(6, 11, 14, 17, g.icon);
}

void draw_table(const IconGrid& g) {
  // The filled band comes first so that the frame and the row and column lines stay visible on top
  // of it.
  g.fill_rect(3, 3, 17, 7, g.accent);
  g.rect_outline(3, 3, 17, 17, g.icon);
  g.stroke({{3, 7}, {17, 7}});
  g.stroke({{3, 12}, {17, 12}});
  g.stroke({{8, 3}, {8, 17}});
  g.stroke({{12.5F, 3}, {12.5F, 17}});
}

void draw_shape_effects(const IconGrid& g) {
  // The shadow is three black squares, each one unit smaller on every side and stronger than the
  // last (alpha 30, 50, 80), which gives a soft edge. The coloured square must come after them to
  // lie on top.
  g.fill_rect(5, 5, 20, 20, Color{0, 0, 0, 30});
  g.fill_rect(6, 6, 19, 19, Color{0, 0, 0, 50});
  g.fill_rect(7, 7, 18, 18, Color{0, 0, 0, 80});
  g.fill_rect(3, 3, 14, 14, g.accent);
  g.rect_outline(3, 3, 14, 14, g.icon);
}

void draw_nav_options(const IconGrid& g) {
  g.circle(10, 10, 5.5F, g.icon);
  g.circle(10, 10, 2, g.accent);
  // Eight short teeth, 45 degrees apart, reach from the ring at radius 5.5 out to 8.
  for (int i = 0; i < 8; ++i) {
    const float a = 45.0F * static_cast<float>(i);
    const Point inner = at_angle({10, 10}, 5.5F, a), outer = at_angle({10, 10}, 8, a);
    g.stroke({inner, outer});
  }
}

// Five lines, the second and fourth shorter: -1 flush left, 0 centred, 1 flush right.
void five_lines(const IconGrid& g, int align) {
  // The lines stand at y = 4, 7, 10, 13 and 16; the odd indices, 1 and 3, are the shortened ones.
  for (int i = 0; i < 5; ++i) {
    const float y = 4.0F + 3.0F * static_cast<float>(i);
    float x0 = 3, x1 = 17;
    if (i % 2 == 1) {
      // Each short line is 9 units long whichever way it is aligned: 3 to 12, 8 to 17 or 5.5 to
      // 14.5.
      if (align < 0) x1 = 12;
      else if (align > 0) x0 = 8;
      else x0 = 5.5F, x1 = 14.5F;
    }
    g.stroke({{x0, y}, {x1, y}});
  }
}
void draw_align_left(const IconGrid& g) { five_lines(g, -1); }
void draw_align_center(const IconGrid& g) { five_lines(g, 0); }
void draw_align_right(const IconGrid& g) { five_lines(g, 1); }
// The same five heights as five_lines, all at full width. The "justify" row uses it too.
void draw_draft(const IconGrid& g) { g.hlines(3, 17, {4, 7, 10, 13, 16}); }

// The dot sits on the middle line at x = 4 or x = 16, over the line because it is painted second.
void indent_dot(const IconGrid& g, bool right) {
  g.hlines(3, 17, {5, 10, 15});
  g.disc(right ? 16 : 4, 10, 1.6F, g.accent);
}
// Three names share this drawing: "indentLeft", "spaceAfter" and "spaceBefore".
void draw_indent_left(const IconGrid& g) { indent_dot(g, false); }
void draw_indent_right(const IconGrid& g) { indent_dot(g, true); }

// The sheet under many of the document icons. Its folded corner takes x 12 to 16 and y 2 to 6, so
// marks added on top should start below 6 or stay left of 12.
void full_sheet(const IconGrid& g) { g.page(4, 2, 16, 18); }
void draw_nav_new(const IconGrid& g) { full_sheet(g); }
void draw_blank_page(const IconGrid& g) {
  full_sheet(g);
  plus_at(g, 10, 10, 3, g.accent);
}
void draw_print_layout(const IconGrid& g) {
  full_sheet(g);
  g.hlines(6.5F, 13.5F, {9, 12, 15});
}
// The accent band lies just under the fold at the top; draw_footer puts its band at 14 to 16 and
// moves the text lines up.
void draw_header(const IconGrid& g) {
  full_sheet(g);
  g.fill_rect(5.5F, 6.5F, 14.5F, 8.5F, g.accent);
  g.hlines(6.5F, 13.5F, {12, 15});
}
void draw_footer(const IconGrid& g) {
  full_sheet(g);
  g.hlines(6.5F, 13.5F, {8, 11});
  g.fill_rect(5.5F, 14, 14.5F, 16, g.accent);
}

// draw_set_default repeats these three points in green, so a change of shape has to be made in
// both.
void draw_check(const IconGrid& g) { g.stroke({{4, 10.5F}, {8, 14.5F}, {16, 5.5F}}); }

void draw_copy(const IconGrid& g) {
  g.rect_outline(3, 3, 12, 13, g.icon);
  g.rect_outline(8, 7, 17, 17, g.accent);
}

void draw_help(const IconGrid& g) {
  g.circle(10, 10, 7.5F, g.icon);
  g.text(10, 10.5F, 11, "?", g.accent, true);
}

void draw_new_comment(const IconGrid& g) {
  balloon(g);
  plus_at(g, 10, 8.5F, 3, g.accent);
}
void draw_delete_comment(const IconGrid& g) {
  balloon(g);
  // The cross spans 6 to 11 in height, which centres it in the bubble at 8.5.
  cross(g, 7.5F, 6, 12.5F, 11, kRed);
}
void draw_resolve(const IconGrid& g) {
  balloon(g);
  g.stroke_colored({{6.5F, 8.5F}, {9, 11}, {13.5F, 6}}, kGreen);
}
// Differs from draw_next_comment only in the chevron, which is mirrored about x = 10.
void draw_prev_comment(const IconGrid& g) {
  balloon(g);
  g.stroke_colored({{11.5F, 5.5F}, {8.5F, 8.5F}, {11.5F, 11.5F}}, g.accent);
}
void draw_next_comment(const IconGrid& g) {
  balloon(g);
  g.stroke_colored({{8.5F, 5.5F}, {11.5F, 8.5F}, {8.5F, 11.5F}}, g.accent);
}

void draw_underline(const IconGrid& g) {
  g.text(10, 9, 13, "U", g.icon, false);
  g.stroke({{5, 17}, {15, 17}});
}
void draw_fontcolor(const IconGrid& g) {
  g.text(10, 8.5F, 13, "A", g.icon, false);
  g.fill_rect(3, 15, 17, 18, kRed);
}
void script(const IconGrid& g, bool above) {
  // The letter stays where it is and only the small digit moves, to y = 5.5 for above or 15.5 for
  // below.
  g.text(8, 11, 13, "x", g.icon, false);
  g.text(15, above ? 5.5F : 15.5F, 7, "2", g.accent, true);
}
void draw_subscript(const IconGrid& g) { script(g, false); }
void draw_superscript(const IconGrid& g) { script(g, true); }

// The lens and handle of a magnifier; the handle in `handle`.
void magnifier(const IconGrid& g, Color handle) {
  // The ring's edge lies at about 12.04 along the diagonal (8.5 + 5 x 0.707), so the handle
  // starting at 12.2 just touches it.
  g.circle(8.5F, 8.5F, 5, g.icon);
  g.stroke_colored({{12.2F, 12.2F}, {17, 17}}, handle);
}
void draw_search(const IconGrid& g) { magnifier(g, g.icon); }
void draw_find(const IconGrid& g) { magnifier(g, g.accent); }
// The plus is centred on the lens at 8.5, 8.5, not on the grid. draw_zoom_out keeps the horizontal
// bar alone.
void draw_zoom(const IconGrid& g) {
  magnifier(g, g.accent);
  g.stroke({{8.5F, 6}, {8.5F, 11}});
  g.stroke({{6, 8.5F}, {11, 8.5F}});
}
void draw_zoom_out(const IconGrid& g) {
  magnifier(g, g.accent);
  g.stroke({{6, 8.5F}, {11, 8.5F}});
}

void draw_dark_mode(const IconGrid& g) {
  g.disc(10, 10, 7, g.icon);
  // This disc covers the upper right of the first one and leaves a crescent at the lower left. It
  // is painted over the dark disc, not cut out of it.
  g.disc(13, 7.5F, 6, Color{230, 230, 230, 230});
}

void draw_numbering(const IconGrid& g) {
  const char* digits[] = {"1", "2", "3"};
  for (int i = 0; i < 3; ++i) {
    // Digits and lines share the rows 5, 10 and 15, as in draw_bullets.
    const float y = 5.0F + 5.0F * static_cast<float>(i);
    g.text(4, y, 5.5F, digits[i], i == 0 ? g.accent : g.icon, true);
    g.stroke({{7.5F, y}, {17, y}});
  }
}

void draw_line_spacing(const IconGrid& g) {
  g.hlines(8, 17, {5, 10, 15});
  g.stroke_colored({{4, 3.5F}, {4, 16.5F}}, g.accent);
  g.stroke_colored({{2, 5.5F}, {4, 3.5F}, {6, 5.5F}}, g.accent);
  g.stroke_colored({{2, 14.5F}, {4, 16.5F}, {6, 14.5F}}, g.accent);
}

// The lower end of one page and the upper end of the next, both left open at the grid's outer
// side, with the accent line in the gap between 7 and 13.
void draw_page_break(const IconGrid& g) {
  g.stroke({{4, 2}, {4, 7}, {16, 7}, {16, 2}});
  g.stroke_colored({{2.5F, 10}, {17.5F, 10}}, g.accent);
  g.stroke({{4, 18}, {4, 13}, {16, 13}, {16, 18}});
}

void draw_nav_open(const IconGrid& g) {
  g.outline({{2.5F, 5}, {7.5F, 5}, {9, 6.5F}, {15.5F, 6.5F}, {15.5F, 9}}, g.icon);
  g.outline({{2.5F, 5}, {2.5F, 16}, {15, 16}, {17.5F, 9}, {5, 9}, {2.5F, 16}}, g.icon);
}

void draw_share(const IconGrid& g) {
  g.stroke({{6, 9}, {4, 9}, {4, 17}, {16, 17}, {16, 9}, {14, 9}});
  g.stroke_colored({{10, 13}, {10, 3}}, g.accent);
  g.stroke_colored({{7, 6}, {10, 3}, {13, 6}}, g.accent);
}

void draw_highlight(const IconGrid& g) {
  g.outline({{7, 3}, {13, 3}, {13, 9}, {11.5F, 11}, {8.5F, 11}, {7, 9}}, g.icon);
  // The nib shares the edge at y = 11 with the body above, so the two read as one pen.
  g.fill_polygon({{8.5F, 11}, {11.5F, 11}, {10.5F, 13}, {9.5F, 13}}, g.icon);
  g.fill_rect(3, 15, 17, 18, kYellow);
}

// --- Shared parts of the catalogue ---------------------------------------------------------

// A run of grid points, at most 32, for arcs and other sampled curves.
struct PointRun {
  // The capacity equals the number of points that IconGrid's polyline and fill_polygon accept, so
  // a full run passes through them uncut.
  std::array<Point, 32> points{};
  std::size_t size = 0;
  void add(Point p) {
    // A point beyond the 32nd is dropped without notice, and the curve then ends early.
    if (size < points.size()) points[size++] = p;
  }
  // The span points into this object. Passing arc(...).span() straight to a call is fine, because
  // the temporary run lives until that call has returned; keeping the span longer needs a named
  // run.
  std::span<const Point> span() const { return {points.data(), size}; }
};

// An elliptic arc from `from` to `to` degrees (screen angles) in `steps` equal steps.
PointRun arc(Point centre, float rx, float ry, float from, float to, int steps) {
  PointRun run;
  // Both ends are included, so `steps` steps give steps + 1 points: 180 to 360 in 12 steps gives
  // 13 points, 15 degrees apart. That allows 31 steps at most before points are dropped, and
  // `steps` must be at least 1 because it divides.
  for (int i = 0; i <= steps; ++i) {
    // When `to` is below `from`, the sweep runs anticlockwise; link_half relies on this.
    const float a = (from + (to - from) * static_cast<float>(i) / static_cast<float>(steps)) *
                    std::numbers::pi_v<float> / 180.0F;
    run.add({centre.x + rx * std::cos(a), centre.y + ry * std::sin(a)});
  }
  return run;
}

void frame(const IconGrid& g) { g.rect_outline(3, 3, 17, 17, g.icon); }

// A filled band under the frame.
void framed_band(const IconGrid& g, float x0, float y0, float x1, float y1, Color c) {
  // The band is filled before the frame so that the outline is not half hidden along the shared
  // edges.
  g.fill_rect(x0, y0, x1, y1, c);
  frame(g);
}

// A window: its outline and a title line under the top edge.
void window(const IconGrid& g, float x0, float y0, float x1, float y1, Color c) {
  g.rect_outline(x0, y0, x1, y1, c);
  // The title line stays 2.5 units under the top edge however large the window is, so a window
  // must be clearly taller than that.
  g.stroke_colored({{x0, y0 + 2.5F}, {x1, y0 + 2.5F}}, c);
}

void check_mark(const IconGrid& g, float dx, float dy, float scale, Color c) {
  // `dx`, `dy` is the upper left corner of the mark's box, which is 7.5 wide and 5.5 high at scale
  // 1. Placed at 10, 10.5 the mark runs through {10, 13.5}, {12.5, 16} and {17.5, 10.5}.
  const auto at = [&](float x, float y) { return Point{dx + x * scale, dy + y * scale}; };
  g.stroke_colored({at(0, 3), at(2.5F, 5.5F), at(7.5F, 0)}, c);
}

// A straight arrow from `from` to `to` with an open head of the given size.
void arrow(const IconGrid& g, Point from, Point to, float head, Color c) {
  g.stroke_colored({from, to}, c);
  const float dx = to.x - from.x, dy = to.y - from.y;
  const float length = std::hypot(dx, dy);
  // With both ends in one place there is no direction to divide by, so the head is left out.
  // Written as a negation, the test also stops a NaN length.
  if (!(length > 0)) return;
  // The direction of the shaft, scaled to the size of the head.
  const float ux = dx / length * head, uy = dy / length * head;
  // Each barb ends one head size back along the shaft and one to the side, so the head opens at a
  // right angle. From {10, 14} to {10, 3} with head 3.5, the barbs end at {13.5, 6.5} and {6.5,
  // 6.5}.
  g.stroke_colored({{to.x - ux - uy, to.y - uy + ux}, to, {to.x - ux + uy, to.y - uy - ux}}, c);
}

// A filled arrowhead on a circle of radius `r` about `centre`, at `degrees`, pointing clockwise.
void arc_arrowhead(const IconGrid& g, Point centre, float r, float degrees, Color c) {
  const Point p = at_angle(centre, r, degrees);
  const float a = degrees * std::numbers::pi_v<float> / 180.0F;
  // `t` is the direction of clockwise travel along the circle at this angle and `n` points
  // straight outwards; both have length 1.
  const Point t{-std::sin(a), std::cos(a)}, n{std::cos(a), std::sin(a)};
  // The base lies 1.5 behind the point on the circle and the tip 2.5 ahead of it, so the head is 4
  // long and 5.6 wide. At -45 degrees it sits at the upper right and points down to the right.
  const Point base{p.x - 1.5F * t.x, p.y - 1.5F * t.y};
  g.fill_polygon({{p.x + 2.5F * t.x, p.y + 2.5F * t.y},
                  {base.x + 2.8F * n.x, base.y + 2.8F * n.y},
                  {base.x - 2.8F * n.x, base.y - 2.8F * n.y}},
                 c);
}

// Drawn entirely in the accent, from 5 to 15 at the middle height; the callers put the outline
// around it first.
void double_arrow(const IconGrid& g) {
  g.stroke_colored({{5, 10}, {15, 10}}, g.accent);
  g.stroke_colored({{7, 8}, {5, 10}, {7, 12}}, g.accent);
  g.stroke_colored({{13, 8}, {15, 10}, {13, 12}}, g.accent);
}

// A vertical double arrow at x from y0 to y1.
void vertical_double_arrow(const IconGrid& g, float x, float y0, float y1) {
  g.stroke_colored({{x, y0}, {x, y1}}, g.accent);
  // The heads take 2 units at each end and point outwards, so y0 has to be the upper end and y1
  // the lower one.
  g.stroke_colored({{x - 2, y0 + 2}, {x, y0}, {x + 2, y0 + 2}}, g.accent);
  g.stroke_colored({{x - 2, y1 - 2}, {x, y1}, {x + 2, y1 - 2}}, g.accent);
}

// The pencil without its upper end; pencil_tip fills that part in a colour of its own.
void pencil_body(const IconGrid& g, Color c) {
  g.outline({{4, 16}, {14, 6}, {16, 8}, {6, 18}, {3.5F, 18.5F}, {4, 16}}, c);
}
// Shares the edge from 14, 6 to 16, 8 with pencil_body and only fits that body; the two have to be
// moved together.
void pencil_tip(const IconGrid& g, Color c) { g.fill_polygon({{14, 6}, {15.5F, 4.5F}, {17.5F, 6.5F}, {16, 8}}, c); }

// The shackle is an open line whose ends stand on the top edge of the body at y = 9. The drawing
// serves "blockAuthors", "protect" and "restrict".
void draw_padlock(const IconGrid& g) {
  g.rect_outline(5, 9, 15, 17.5F, g.icon);
  g.stroke_colored({{7, 9}, {7, 6}, {10, 3}, {13, 6}, {13, 9}}, g.accent);
}

// A head disc and half-elliptic shoulders centred on x.
void person(const IconGrid& g, float x, Color head) {
  g.disc(x, 6.5F, 2.5F, head);
  // The shoulders rise from {x - 4, 17} over {x, 11} to {x + 4, 17}, so one person needs 4 units
  // of room on each side of x.
  g.stroke(arc({x, 17}, 4, 6, 180, 360, 12).span());
}

// A plain page without the folded corner of full_sheet. It ends at 15, 17, which leaves some room
// at the lower right for a mark that sticks out.
void sheet(const IconGrid& g) { g.rect_outline(4, 2, 15, 17, g.icon); }

// The chevron is centred on the sheet at 10, 10, and its two directions are mirror images.
void small_sheet_chevron(const IconGrid& g, bool right) {
  full_sheet(g);
  if (right) g.stroke_colored({{8.5F, 7}, {11.5F, 10}, {8.5F, 13}}, g.accent);
  else g.stroke_colored({{11.5F, 7}, {8.5F, 10}, {11.5F, 13}}, g.accent);
}

// Four separate corners of a 3 to 17 square with open sides, shared by the focus and screenshot
// icons.
void corner_brackets(const IconGrid& g) {
  g.stroke({{3, 7}, {3, 3}, {7, 3}});
  g.stroke({{13, 3}, {17, 3}, {17, 7}});
  g.stroke({{17, 13}, {17, 17}, {13, 17}});
  g.stroke({{7, 17}, {3, 17}, {3, 13}});
}

// One half of a chain link, opening to the right (or left when `mirror`).
void link_half(const IconGrid& g, bool mirror) {
  // The same reflection about x = 10 as in u_turn.
  const auto x = [mirror](float v) { return mirror ? 20.0F - v : v; };
  PointRun run;
  run.add({x(8.5F), 6.5F});
  // Running from 270 down to 90 takes the bend round the left side, through {2, 10}. With the
  // straight pieces added before and after, the run holds 13 points.
  const PointRun bend = arc({5.5F, 10}, 3.5F, 3.5F, 270, 90, 10);
  for (const Point& p : bend.span()) run.add({x(p.x), p.y});
  run.add({x(8.5F), 13.5F});
  g.stroke(run.span());
}

// `y` is the middle of the letters; the mark is set 3 units higher and smaller, like a raised note
// number.
void ab_with_mark(const IconGrid& g, float y, std::string_view mark) {
  g.text(7.5F, y, 10, "ab", g.icon, false);
  g.text(14.5F, y - 3, 6, mark, g.accent, true);
}

// --- The catalogue's drawings ------------------------------------------------------------

void draw_accept(const IconGrid& g) {
  // The tick starts inside the sheet and runs past its right edge, so it reads as a badge;
  // draw_finish puts the same tick inside the sheet.
  sheet(g);
  check_mark(g, 10, 10.5F, 1, kGreen);
}
void draw_accessibility(const IconGrid& g) {
  g.disc(10, 4, 2, g.accent);
  g.stroke({{3, 8}, {17, 8}});
  g.stroke({{10, 8}, {10, 13}});
  g.stroke({{6.5F, 18}, {10, 13}, {13.5F, 18}});
}
void draw_add_note(const IconGrid& g) {
  g.outline({{3, 3}, {17, 3}, {17, 13}, {13, 17}, {3, 17}}, g.icon);
  g.stroke({{13, 17}, {13, 13}, {17, 13}});
  plus_at(g, 7, 8, 2.5F, g.accent);
  g.stroke({{5, 13}, {10, 13}});
}
void draw_add_text(const IconGrid& g) {
  g.hlines(3, 17, {5, 9});
  g.stroke({{3, 13}, {10, 13}});
  plus_at(g, 14.5F, 14.5F, 3, g.accent);
}
// Three outlined squares and a plus in the place of the fourth, centred at 14, 14 like the square
// it replaces.
void draw_addins(const IconGrid& g) {
  g.rect_outline(3, 3, 9, 9, g.icon);
  g.rect_outline(11, 3, 17, 9, g.icon);
  g.rect_outline(3, 11, 9, 17, g.icon);
  plus_at(g, 14, 14, 3, g.accent);
}
// Six names use this box: "addressBlock", "greetingLine", "highlightFields", "matchFields",
// "mergeField" and "rules".
void draw_field_box(const IconGrid& g) {
  g.rect_outline(2.5F, 6, 17.5F, 14, g.icon);
  g.text(10, 10, 8, "\xC2\xAB\xC2\xBB", g.accent, true);
}
void draw_align(const IconGrid& g) {
  g.stroke_colored({{3, 3}, {3, 17}}, g.accent);
  g.fill_rect(5, 5, 16, 8.5F, g.icon);
  g.fill_rect(5, 11.5F, 11, 15, g.icon);
}
void draw_arrange_all(const IconGrid& g) {
  window(g, 3, 2.5F, 17, 9.5F, g.icon);
  window(g, 3, 10.5F, 17, 17.5F, g.accent);
}
// Besides "autofit" this serves "colWidth", "rowHeight", "distributeCols" and "distributeRows".
void draw_autofit(const IconGrid& g) {
  g.rect_outline(3, 4, 17, 16, g.icon);
  double_arrow(g);
}
void draw_bibliography(const IconGrid& g) {
  g.rect_outline(3, 4, 6, 16, g.icon);
  g.rect_outline(7, 4, 10, 16, g.accent);
  g.outline({{11, 5.5F}, {14, 4.5F}, {17, 15}, {14, 16}}, g.icon);
  g.stroke({{2, 17.5F}, {18, 17.5F}});
}
void draw_bookmark(const IconGrid& g) {
  g.outline({{5, 2.5F}, {15, 2.5F}, {15, 17.5F}, {10, 13.5F}, {5, 17.5F}}, g.icon);
  g.fill_rect(8, 5, 12, 8.5F, g.accent);
}
void draw_border_painter(const IconGrid& g) {
  pencil_body(g, g.icon);
  g.stroke_colored({{2.5F, 9}, {2.5F, 2.5F}, {9, 2.5F}}, g.accent);
}
void draw_borders(const IconGrid& g) {
  constexpr float kAt[] = {3, 6.5F, 10, 13.5F, 17};
  for (float y : kAt) {
    for (float x : kAt) {
      // The comparisons are exact on purpose: 3, 10 and 17 are stored without rounding and come
      // straight from kAt.
      const bool edge = x == 3 || x == 17 || y == 3 || y == 17;
      // Dots go on the rim and on the middle row and column. Of the 25 crossings, only the four
      // where both x and y are 6.5 or 13.5 stay empty.
      if (edge || x == 10 || y == 10) g.disc(x, y, 0.7F, g.icon);
    }
  }
  // Comes last so that the accent line lies over the bottom row of dots.
  g.stroke_colored({{3, 17}, {17, 17}}, g.accent);
}
void draw_breaks(const IconGrid& g) {
  g.rect_outline(5, 2, 15, 8.5F, g.icon);
  g.rect_outline(5, 11.5F, 15, 18, g.icon);
  g.stroke_colored({{2.5F, 10}, {17.5F, 10}}, g.accent);
}
void draw_bring_forward(const IconGrid& g) {
  g.rect_outline(3, 3, 12, 12, g.icon);
  // The filled square is painted second and therefore lies in front. draw_send_backward fills
  // first and lets the outlined square cross it.
  g.fill_rect(8, 8, 17, 17, g.accent);
}
void draw_canvas(const IconGrid& g) {
  frame(g);
  g.stroke_colored({{5, 14}, {8, 9}, {11, 12}, {15, 6}}, g.accent);
}
void draw_caption(const IconGrid& g) {
  g.rect_outline(3, 2.5F, 17, 12, g.icon);
  g.fill_polygon({{5, 10.5F}, {8.5F, 5.5F}, {12, 10.5F}}, g.accent);
  g.hlines(3, 17, {15});
  g.stroke({{3, 18}, {12, 18}});
}
void draw_case(const IconGrid& g) { g.text(10, 10.5F, 12, "Aa", g.icon, false); }
void draw_cell_align(const IconGrid& g) {
  frame(g);
  g.hlines(7, 13, {8.5F, 11.5F});
}
void draw_cell_margins(const IconGrid& g) {
  frame(g);
  g.rect_outline(6, 6, 14, 14, g.accent);
}
void draw_charborder(const IconGrid& g) {
  g.rect_outline(3, 3, 17, 17, g.accent);
  g.text(10, 8.5F, 9, "A", g.icon, false);
}
// The bars end at 16 and the axis runs just under them at 16.5.
void draw_chart(const IconGrid& g) {
  g.fill_rect(4, 10, 7, 16, g.accent);
  g.fill_rect(8.5F, 5, 11.5F, 16, kOrange);
  g.fill_rect(13, 8, 16, 16, kGreen);
  g.stroke({{2.5F, 16.5F}, {17.5F, 16.5F}});
}
void draw_check_errors(const IconGrid& g) {
  full_sheet(g);
  g.disc(14.5F, 14.5F, 3, kRed);
}
void draw_chevron_double_right(const IconGrid& g) {
  g.stroke({{4, 5}, {9, 10}, {4, 15}});
  g.stroke({{11, 5}, {16, 10}, {11, 15}});
}
void draw_citation(const IconGrid& g) {
  g.text(5, 7, 14, "\xE2\x80\x9C", g.accent, true);
  g.hlines(9, 17, {6, 10, 14});
}
void draw_clear(const IconGrid& g) {
  g.text(8, 9, 14, "A", g.icon, false);
  g.fill_polygon({{14, 10}, {17.5F, 13.5F}, {14, 17}, {10.5F, 13.5F}}, kPink);
}
void draw_colors(const IconGrid& g) {
  g.disc(6, 7, 3, kRed);
  g.disc(14, 7, 3, g.accent);
  g.disc(10, 14, 3, kGreen);
}
// The right column has one line fewer, so it looks like text that ends part way down.
void draw_columns(const IconGrid& g) {
  g.hlines(2.5F, 9, {4, 7, 10, 13, 16});
  g.hlines(11, 17.5F, {4, 7, 10, 13});
}
// The "combine" row uses this drawing as well.
void draw_compare(const IconGrid& g) {
  g.rect_outline(3, 2, 11, 11.5F, g.icon);
  g.rect_outline(8, 5, 16, 14.5F, g.icon);
  g.fill_rect(3, 16.5F, 17, 18, g.accent);
}
void draw_cover_page(const IconGrid& g) {
  full_sheet(g);
  g.fill_rect(5.5F, 7, 14.5F, 11, g.accent);
}
void draw_cross_ref(const IconGrid& g) {
  g.rect_outline(3, 3, 11, 13, g.icon);
  arrow(g, {10, 12}, {16.5F, 17.5F}, 3, g.accent);
}
void draw_date_time(const IconGrid& g) {
  g.rect_outline(3, 4, 17, 17, g.icon);
  g.fill_rect(3, 4, 17, 7.5F, g.accent);
  g.hlines(5.5F, 14.5F, {10.5F, 13.5F});
}
void table_2x2(const IconGrid& g, float x0, float y0, float x1, float y1) {
  g.rect_outline(x0, y0, x1, y1, g.icon);
  // The middle lines are worked out from the corners, so the table can be drawn at any size; 3 to
  // 15 puts them at 9.
  g.stroke({{(x0 + x1) / 2, y0}, {(x0 + x1) / 2, y1}});
  g.stroke({{x0, (y0 + y1) / 2}, {x1, (y0 + y1) / 2}});
}
void draw_delete_table(const IconGrid& g) {
  table_2x2(g, 3, 3, 15, 15);
  // The cross starts inside the table's lower right corner, which ends at 15, and sticks out to
  // 18.
  cross(g, 13, 13, 18, 18, kRed);
}
void draw_dictate(const IconGrid& g) {
  PointRun capsule = arc({10, 5}, 2.5F, 2.5F, 180, 360, 8);
  // The lower half needs a name of its own: the loop below reads its span, and a temporary run
  // would be gone by then.
  const PointRun bottom = arc({10, 9}, 2.5F, 2.5F, 0, 180, 8);
  for (const Point& p : bottom.span()) capsule.add(p);
  // Nine points for the upper cap and nine for the lower make 18, within the limit of 32. Because
  // the outline is closed, the gaps between the caps become the two straight sides from y = 5 to
  // 9.
  g.outline(capsule.span(), g.icon);
  // An arc of 5 about the centre of the lower cap forms the holder, and the stem starts at its
  // lowest point, 10, 14.
  g.stroke(arc({10, 9}, 5, 5, 0, 180, 12).span());
  g.stroke({{10, 14}, {10, 17.5F}});
  g.stroke({{7, 17.5F}, {13, 17.5F}});
}
void draw_doc_prefs(const IconGrid& g) {
  g.rect_outline(3, 2, 13, 17, g.icon);
  g.hlines(5, 11, {6, 9});
  g.circle(14.5F, 14.5F, 2.2F, g.accent);
  // Six teeth, 60 degrees apart, reach from the small ring at 2.2 out to 3.8.
  for (int i = 0; i < 6; ++i) {
    const float a = 60.0F * static_cast<float>(i);
    g.stroke_colored({at_angle({14.5F, 14.5F}, 2.2F, a), at_angle({14.5F, 14.5F}, 3.8F, a)}, g.accent);
  }
}
void draw_draw(const IconGrid& g) {
  g.rect_outline(3, 3, 13, 13, g.icon);
  g.stroke_colored({{11, 11}, {17.5F, 17.5F}}, g.accent);
}
void draw_draw_table(const IconGrid& g) {
  table_2x2(g, 2.5F, 2.5F, 13, 13);
  // A smaller pencil of its own, since pencil_body has fixed coordinates that would cover the
  // table.
  g.outline({{9, 16}, {14, 11}, {16, 13}, {11, 18}, {8.5F, 18.5F}}, g.icon);
  g.fill_polygon({{14, 11}, {15.5F, 9.5F}, {17.5F, 11.5F}, {16, 13}}, g.accent);
}
void draw_drop_cap(const IconGrid& g) {
  g.text(5.5F, 6.5F, 11, "A", g.accent, true);
  g.hlines(10.5F, 17, {4, 7.5F, 11});
  g.hlines(3, 17, {15.5F});
}
// The shoulders, 4 units to each side of 6.5 and 13.5, overlap by one unit in the middle.
// "editRecipients", "mailMerge" and "recipients" share this drawing.
void draw_people(const IconGrid& g) {
  person(g, 6.5F, g.accent);
  person(g, 13.5F, g.icon);
}
void draw_spelling(const IconGrid& g) {
  g.text(10, 7, 9, "abc", g.icon, true);
  check_mark(g, 6, 11, 1, kGreen);
}
void draw_effects(const IconGrid& g) {
  g.text(10, 10.5F, 15, "A", g.accent, true);
  g.text(10.5F, 11, 15, "A", Color{0, 0, 0, 40}, true);
}
void draw_effects_design(const IconGrid& g) {
  // The half-strength disc goes under the ring of the same radius, so the ring keeps its full
  // colour.
  g.disc(10, 10, 6.5F, linear_multiply(g.accent, 0.5F));
  g.circle(10, 10, 6.5F, g.icon);
}
void draw_endnote(const IconGrid& g) {
  ab_with_mark(g, 7.5F, "i");
  g.hlines(3, 17, {14, 17});
}
void draw_envelope(const IconGrid& g) {
  g.rect_outline(2.5F, 5, 17.5F, 15, g.icon);
  g.stroke_colored({{2.5F, 5}, {10, 11}, {17.5F, 5}}, g.accent);
}
void draw_equation(const IconGrid& g) { g.text(10, 10, 15, "\xCF\x80", g.accent, false); }
void draw_eraser(const IconGrid& g) {
  // The pink part shares the corners 2.5, 12.5 and 8.5, 18.5 with the outline, which is drawn
  // afterwards to keep its lines on top.
  g.fill_polygon({{2.5F, 12.5F}, {5.5F, 9.5F}, {11.5F, 15.5F}, {8.5F, 18.5F}}, kPink);
  g.outline({{2.5F, 12.5F}, {10, 5}, {16, 11}, {8.5F, 18.5F}}, g.icon);
}
void draw_finish(const IconGrid& g) {
  sheet(g);
  check_mark(g, 6, 6.5F, 1, kGreen);
}
void draw_fonts(const IconGrid& g) { g.text(10, 10.5F, 12, "Aa", g.accent, false); }
void draw_footnote(const IconGrid& g) {
  ab_with_mark(g, 7, "1");
  g.stroke({{3, 12.5F}, {9, 12.5F}});
  g.hlines(3, 17, {16});
}
void draw_formula(const IconGrid& g) { g.text(10, 10, 13, "fx", g.accent, false); }
void draw_gridlines(const IconGrid& g) {
  frame(g);
  const Color inner = linear_multiply(g.accent, 0.6F);
  // The lines at 6.5, 10 and 13.5 cut the 14 units between the frame's sides into four cells of
  // 3.5.
  for (float at : {6.5F, 10.0F, 13.5F}) g.stroke_colored({{at, 3}, {at, 17}}, inner);
  for (float at : {6.5F, 10.0F, 13.5F}) g.stroke_colored({{3, at}, {17, at}}, inner);
}
void draw_group(const IconGrid& g) {
  g.rect_outline(2.5F, 2.5F, 17.5F, 17.5F, g.accent);
  g.rect_outline(5, 5, 10, 10, g.icon);
  g.disc(13.5F, 13.5F, 2.5F, g.icon);
}
void draw_grow(const IconGrid& g) {
  g.text(8, 11, 14, "A", g.icon, false);
  // The triangle points up here; draw_shrink keeps the letter and turns the triangle over within
  // the same box.
  g.fill_polygon({{14, 7}, {16.5F, 3}, {19, 7}}, g.accent);
}
void draw_hide_ink(const IconGrid& g) {
  g.stroke_colored({{3, 13}, {6, 7}, {9, 13}, {12, 7}, {15, 13}}, g.accent);
  g.stroke({{3, 17}, {17, 3}});
}
void draw_hyphenation(const IconGrid& g) {
  g.text(9, 6, 9, "ab-", g.icon, false);
  g.text(10, 14.5F, 9, "cd", g.accent, false);
}
void draw_icons(const IconGrid& g) {
  g.circle(10, 10, 7.5F, g.icon);
  g.disc(7.5F, 8, 1, g.icon);
  g.disc(12.5F, 8, 1, g.icon);
  // Angles from 20 to 160 lie below the centre because y grows downwards, so the arc curves like a
  // smile.
  g.stroke_colored(arc({10, 10.5F}, 4, 4, 20, 160, 10).span(), g.accent);
}
void draw_immersive(const IconGrid& g) {
  g.outline({{2.5F, 5}, {9.5F, 6.5F}, {9.5F, 16.5F}, {2.5F, 15}}, g.icon);
  g.outline({{10.5F, 6.5F}, {17.5F, 5}, {17.5F, 15}, {10.5F, 16.5F}}, g.icon);
  g.disc(14, 10.5F, 1.3F, g.accent);
}
// The middle lines start at x = 9 to leave room for the triangle, which points at them for `in`
// and away from them otherwise.
void indent_lines(const IconGrid& g, bool in) {
  g.hlines(3, 17, {3.5F});
  g.hlines(9, 17, {7, 10, 13});
  g.hlines(3, 17, {16.5F});
  if (in) g.fill_polygon({{3, 7}, {7, 10}, {3, 13}}, g.accent);
  else g.fill_polygon({{7, 7}, {3, 10}, {7, 13}}, g.accent);
}
void draw_indent(const IconGrid& g) { indent_lines(g, true); }
void draw_outdent(const IconGrid& g) { indent_lines(g, false); }
void draw_index(const IconGrid& g) {
  full_sheet(g);
  g.text(10, 11, 10, "A", g.accent, true);
}
void draw_info(const IconGrid& g) {
  g.circle(10, 10, 7.5F, g.icon);
  g.disc(10, 6, 1.1F, g.accent);
  g.stroke_colored({{10, 9}, {10, 14.5F}}, g.accent);
}
void draw_ink_to_math(const IconGrid& g) {
  g.stroke_colored({{2.5F, 13}, {4, 9}, {5.5F, 5}, {7, 9}, {8.5F, 13}}, g.accent);
  g.text(14, 10.5F, 13, "\xE2\x88\x9A", g.icon, false);
}
void draw_ink_to_shape(const IconGrid& g) {
  g.stroke_colored({{2.5F, 8}, {5, 4}, {7.5F, 8}, {10, 4}}, g.accent);
  g.rect_outline(6, 10, 17, 17, g.icon);
}
// The band marks the side where something is added; this and the next three differ only in the
// edge they fill.
void draw_insert_above(const IconGrid& g) { framed_band(g, 3, 3, 17, 7, g.accent); }
void draw_insert_below(const IconGrid& g) { framed_band(g, 3, 13, 17, 17, g.accent); }
void draw_insert_left(const IconGrid& g) { framed_band(g, 3, 3, 7, 17, g.accent); }
void draw_insert_right(const IconGrid& g) { framed_band(g, 13, 3, 17, 17, g.accent); }
void draw_interface_theme(const IconGrid& g) {
  // Only the right half is filled; the outline then goes round both halves.
  g.fill_rect(10, 3.5F, 17.5F, 16.5F, g.icon);
  g.rect_outline(2.5F, 3.5F, 17.5F, 16.5F, g.icon);
  g.stroke_colored({{4.5F, 6}, {8, 6}}, g.accent);
}
void draw_labels(const IconGrid& g) {
  frame(g);
  g.fill_rect(5, 5, 9, 9, g.accent);
  g.fill_rect(11, 5, 15, 9, g.accent);
  g.fill_rect(5, 11, 9, 15, g.accent);
  g.fill_rect(11, 11, 15, 15, g.accent);
}
void draw_language(const IconGrid& g) {
  g.text(6.5F, 7, 10, "A", g.icon, true);
  g.text(13.5F, 13.5F, 10, "\xE3\x81\x82", g.accent, false);
}
void draw_lasso(const IconGrid& g) {
  g.outline({{4, 9}, {5, 4.5F}, {10, 3}, {15.5F, 4.5F}, {16.5F, 9}, {13, 12}, {8, 12.5F}}, g.icon);
  g.stroke_colored({{8, 12.5F}, {6.5F, 15}, {8, 17.5F}}, g.accent);
}
void draw_line_numbers(const IconGrid& g) {
  constexpr std::string_view kDigits[] = {"1", "2", "3", "4"};
  for (int i = 0; i < 4; ++i) {
    // Four rows 4.3 apart, at 3.5, 7.8, 12.1 and 16.4, which is as many as fit with digits of size
    // 4.5.
    const float y = 3.5F + 4.3F * static_cast<float>(i);
    g.text(4, y, 4.5F, kDigits[i], g.accent, true);
    g.stroke({{7, y}, {17, y}});
  }
}
void draw_link(const IconGrid& g) {
  // The two halves end at 8.5 and 11.5, and the accent bar from 7 to 13 joins them across the gap.
  link_half(g, false);
  link_half(g, true);
  g.stroke_colored({{7, 10}, {13, 10}}, g.accent);
}
void draw_macros(const IconGrid& g) {
  frame(g);
  g.fill_polygon({{8, 6.5F}, {14, 10}, {8, 13.5F}}, g.accent);
}
void draw_margins(const IconGrid& g) {
  full_sheet(g);
  g.fill_rect(6.5F, 5.5F, 13.5F, 15.5F, linear_multiply(g.accent, 0.3F));
}
void draw_authorities(const IconGrid& g) {
  full_sheet(g);
  g.text(10, 11, 10, "\xC2\xA7", g.accent, true);
}
void draw_markup(const IconGrid& g) {
  full_sheet(g);
  g.stroke_colored({{6, 9}, {14, 9}}, kRed);
  g.stroke({{6, 12.5F}, {11, 12.5F}});
}
// The exact mirror image of draw_media_prev about x = 10: a triangle from 4 to 13 and a bar up to
// 16.
void draw_media_next(const IconGrid& g) {
  g.fill_polygon({{4, 4}, {13, 10}, {4, 16}}, g.icon);
  g.fill_rect(13.5F, 4, 16, 16, g.icon);
}
void draw_media_pause(const IconGrid& g) {
  g.fill_rect(5, 4, 8.5F, 16, g.icon);
  g.fill_rect(11.5F, 4, 15, 16, g.icon);
}
void draw_media_play(const IconGrid& g) { g.fill_polygon({{5, 3.5F}, {16, 10}, {5, 16.5F}}, g.icon); }
void draw_media_prev(const IconGrid& g) {
  g.fill_rect(4, 4, 6.5F, 16, g.icon);
  g.fill_polygon({{16, 4}, {7, 10}, {16, 16}}, g.icon);
}
void draw_media_stop(const IconGrid& g) { g.fill_rect(4.5F, 4.5F, 15.5F, 15.5F, g.icon); }
void draw_merge(const IconGrid& g) {
  g.rect_outline(3, 5, 17, 15, g.icon);
  double_arrow(g);
}
void draw_models3d(const IconGrid& g) {
  g.outline({{10, 2.5F}, {16.5F, 6.25F}, {16.5F, 13.75F}, {10, 17.5F}, {3.5F, 13.75F}, {3.5F, 6.25F}}, g.icon);
  // The inner edges meet at 10, 10, the middle of the hexagon, which turns its outline into a cube
  // seen from a corner.
  g.stroke_colored({{3.5F, 6.25F}, {10, 10}, {16.5F, 6.25F}}, g.accent);
  g.stroke_colored({{10, 10}, {10, 17.5F}}, g.accent);
}
void draw_more(const IconGrid& g) {
  for (float x : {4.5F, 10.0F, 15.5F}) g.disc(x, 10, 1.5F, g.icon);
}
void draw_multilevel(const IconGrid& g) {
  constexpr std::string_view kMarks[] = {"1", "a", "i"};
  for (int i = 0; i < 3; ++i) {
    // Each level moves 3 to the right and 6 down, giving 4, 4, then 7, 10 and 10, 16. The line
    // starts 3 after its mark and ends at 17, so deeper levels get shorter lines.
    const float x = 4.0F + 3.0F * static_cast<float>(i), y = 4.0F + 6.0F * static_cast<float>(i);
    g.text(x, y, 5.5F, kMarks[i], i == 0 ? g.accent : g.icon, true);
    g.stroke({{x + 3, y}, {17, y}});
  }
}
// Used for both "multiplePages" and "sideToSide".
void draw_two_sheets(const IconGrid& g) {
  g.rect_outline(2, 4, 9.5F, 16, g.icon);
  g.rect_outline(10.5F, 4, 18, 16, g.icon);
}
void draw_nav_export(const IconGrid& g) {
  g.stroke({{3, 11}, {3, 17}, {17, 17}, {17, 11}});
  arrow(g, {10, 14}, {10, 3}, 3.5F, g.accent);
}
void draw_nav_home(const IconGrid& g) {
  g.outline({{10, 3}, {17, 9.5F}, {15, 9.5F}, {15, 17}, {5, 17}, {5, 9.5F}, {3, 9.5F}}, g.icon);
  g.stroke({{8.5F, 17}, {8.5F, 12}, {11.5F, 12}, {11.5F, 17}});
}
// Fills the strip at the left, and draw_show_comments one at the right; both are weakened so that
// they read as a pane and not as a solid bar.
void draw_nav_pane(const IconGrid& g) { framed_band(g, 3, 3, 8, 17, linear_multiply(g.accent, 0.5F)); }
void draw_nav_print(const IconGrid& g) {
  g.rect_outline(6, 2.5F, 14, 7, g.icon);
  g.rect_outline(3, 7, 17, 14, g.icon);
  g.stroke({{6, 10}, {14, 10}});
  g.rect_outline(6, 12, 14, 17.5F, g.accent);
}
void draw_nav_save_as(const IconGrid& g) {
  g.page(3, 2, 14, 17);
  g.outline({{9, 16}, {15, 10}, {17, 12}, {11, 18}, {8.5F, 18.5F}}, g.accent);
}
void draw_new_window(const IconGrid& g) {
  window(g, 2.5F, 6.5F, 12.5F, 16.5F, g.icon);
  window(g, 7.5F, 3.5F, 17.5F, 13.5F, g.accent);
}
void draw_next_change(const IconGrid& g) { small_sheet_chevron(g, true); }
void draw_prev_change(const IconGrid& g) { small_sheet_chevron(g, false); }
void draw_next_footnote(const IconGrid& g) {
  ab_with_mark(g, 6.5F, "1");
  arrow(g, {4, 14.5F}, {15, 14.5F}, 3, g.accent);
}
void draw_object(const IconGrid& g) {
  frame(g);
  g.disc(10, 10, 3, g.accent);
}
void draw_one_page(const IconGrid& g) { g.page(5, 2, 15, 18); }
void draw_orientation(const IconGrid& g) {
  g.rect_outline(3, 2, 11, 14, g.icon);
  g.rect_outline(7, 9.5F, 18, 17, g.accent);
}
void draw_outline(const IconGrid& g) {
  for (int i = 0; i < 3; ++i) {
    // The steps go 3.5 to the right and 5 down, and the lines all end at 17.
    const float x = 4.0F + 3.5F * static_cast<float>(i), y = 5.0F + 5.0F * static_cast<float>(i);
    g.disc(x, y, 1.3F, g.accent);
    g.stroke({{x + 2.5F, y}, {17, y}});
  }
}
void draw_page_borders(const IconGrid& g) {
  full_sheet(g);
  g.rect_outline(6, 5.5F, 14, 15.5F, g.accent);
}
void draw_page_color(const IconGrid& g) {
  // Fills only the lower half of the sheet, and does so first so that full_sheet draws its outline
  // over the colour.
  g.fill_rect(4, 10, 16, 18, linear_multiply(g.accent, 0.5F));
  full_sheet(g);
}
void draw_page_number(const IconGrid& g) {
  full_sheet(g);
  g.text(10, 13.5F, 8, "#", g.accent, true);
}
void draw_page_width(const IconGrid& g) {
  full_sheet(g);
  // The line runs from 1 to 19, beyond both sides of the sheet, which spans 4 to 16.
  g.stroke_colored({{1, 10}, {19, 10}}, g.accent);
}
void draw_painter(const IconGrid& g) {
  g.fill_rect(3, 3, 15, 7, kYellow);
  g.rect_outline(3, 3, 15, 7, g.icon);
  g.stroke({{15, 5}, {17, 5}, {17, 10}, {10, 10}, {10, 12.5F}});
  g.fill_rect(8.75F, 12.5F, 11.25F, 18, g.icon);
}
void draw_para_spacing(const IconGrid& g) {
  g.hlines(8, 17, {3, 6});
  g.hlines(8, 17, {14, 17});
  // The arrow spans 4 to 16 beside the two pairs of lines, with the gap between them at its
  // middle.
  vertical_double_arrow(g, 4, 4, 16);
}
void draw_past_citation(const IconGrid& g) {
  g.stroke({{5, 9.5F}, {3, 9.5F}, {3, 17.5F}, {5, 17.5F}});
  g.stroke({{12, 9.5F}, {14, 9.5F}, {14, 17.5F}, {12, 17.5F}});
  g.hlines(5.5F, 11.5F, {12, 15});
  // The sweep from 200 to 340 degrees passes over the top, so the curve arches above the brackets.
  const PointRun curve = arc({8.5F, 7}, 5, 4, 200, 340, 10);
  g.stroke_colored(curve.span(), g.accent);
  // The last point of the arc, about {13.2, 5.6}, is read back so that the arrowhead follows the
  // curve if its shape changes.
  const Point end = curve.points[curve.size - 1];
  g.stroke_colored({{end.x - 2.5F, end.y}, end, {end.x, end.y - 2.5F}}, g.accent);
  g.fill_rect(16.5F, 8, 18, 17, g.accent);
}
void draw_pencil(const IconGrid& g) {
  pencil_body(g, g.icon);
  pencil_tip(g, kOrange);
}
void draw_focus(const IconGrid& g) {
  corner_brackets(g);
  g.hlines(7, 13, {8.5F, 11.5F});
}
void draw_pen(const IconGrid& g) {
  pencil_body(g, g.icon);
  pencil_tip(g, g.accent);
}
void draw_pilcrow(const IconGrid& g) { g.text(10, 10, 15, "\xC2\xB6", g.icon, false); }
void draw_pin(const IconGrid& g) {
  g.rect_outline(7.5F, 2.5F, 12.5F, 9, g.icon);
  g.stroke({{4.5F, 10}, {15.5F, 10}});
  g.stroke({{10, 10}, {10, 18}});
}
// The block stands in the middle, with short line ends on both sides and full lines above and
// below. "wrapText" uses it too.
void draw_position(const IconGrid& g) {
  g.hlines(3, 17, {3.5F, 16.5F});
  g.fill_rect(7, 6, 13, 14, g.accent);
  g.hlines(3, 5.5F, {7.5F, 10, 12.5F});
  g.hlines(14.5F, 17, {7.5F, 10, 12.5F});
}
void draw_preview(const IconGrid& g) {
  frame(g);
  g.text(10, 10, 7, "ABC", g.accent, true);
}
void draw_quick_parts(const IconGrid& g) {
  g.rect_outline(3, 3, 9, 9, g.icon);
  g.fill_rect(11, 3, 17, 9, g.accent);
  g.rect_outline(3, 11, 9, 17, g.icon);
  g.rect_outline(11, 11, 17, 17, g.icon);
}
void draw_read_aloud(const IconGrid& g) {
  g.text(7, 10.5F, 14, "A", g.icon, false);
  // Two arcs about one centre, 45 degrees to each side of the right-hand direction, spread away
  // from the letter like sound.
  g.stroke_colored(arc({11.5F, 10}, 3, 3, -45, 45, 6).span(), g.accent);
  g.stroke_colored(arc({11.5F, 10}, 6, 6, -45, 45, 8).span(), g.accent);
}
void draw_read_mode(const IconGrid& g) {
  g.outline({{2.5F, 4.5F}, {9.5F, 5.5F}, {9.5F, 16.5F}, {2.5F, 15.5F}}, g.icon);
  g.outline({{10.5F, 5.5F}, {17.5F, 4.5F}, {17.5F, 15.5F}, {10.5F, 16.5F}}, g.accent);
}
void draw_reject(const IconGrid& g) {
  sheet(g);
  cross(g, 11, 11, 17.5F, 17.5F, kRed);
}
void draw_repeat_header(const IconGrid& g) {
  framed_band(g, 3, 3, 17, 7, g.accent);
  g.stroke({{3, 12}, {17, 12}});
}
void draw_replace(const IconGrid& g) {
  g.text(5.5F, 5.5F, 8, "ab", g.icon, false);
  g.text(12.5F, 15, 8, "ac", g.accent, false);
  g.stroke({{11, 4}, {16, 4}, {16, 9.5F}});
  g.stroke({{14, 7.5F}, {16, 9.5F}, {18, 7.5F}});
}
void draw_replay(const IconGrid& g) {
  g.circle(10, 10, 7.5F, g.icon);
  g.fill_polygon({{8, 6.5F}, {14, 10}, {8, 13.5F}}, g.accent);
}
void draw_researcher(const IconGrid& g) {
  magnifier(g, g.accent);
  g.hlines(6, 11, {7, 10});
}
void draw_rotate(const IconGrid& g) {
  g.circle(10, 10, 6.5F, g.icon);
  // The ring is a whole circle; the head alone, at the upper right, tells the direction.
  // draw_update is the same drawing with a green head.
  arc_arrowhead(g, {10, 10}, 6.5F, -45, g.accent);
}
void draw_ruler(const IconGrid& g) {
  g.rect_outline(2, 6, 18, 14, g.icon);
  // The tick at x = 10 reaches down to 10.5 and the others to 9. The exact comparison holds
  // because 10 comes from the list as it is.
  for (float x : {5.0F, 7.5F, 10.0F, 12.5F, 15.0F}) g.stroke_colored({{x, 6}, {x, x == 10 ? 10.5F : 9}}, g.accent);
}
void draw_screenshot(const IconGrid& g) {
  corner_brackets(g);
  g.disc(10, 10, 2.5F, g.accent);
}
void cursor(const IconGrid& g, float dx, float dy, float scale, Color c) {
  // The tip of the pointer is its origin, so `dx`, `dy` is where it points. At scale 1 it is 10
  // wide and 15.5 high; placed at 5, 2.5 it ends at 15, 18.
  const auto at = [&](float x, float y) { return Point{dx + x * scale, dy + y * scale}; };
  g.fill_polygon({at(0, 0), at(0, 13.5F), at(3.3F, 10.3F), at(5.8F, 15.5F), at(8, 14.5F), at(5.5F, 9.3F), at(10, 9)}, c);
}
void draw_select(const IconGrid& g) { cursor(g, 5, 2.5F, 1, g.icon); }
void draw_select_table(const IconGrid& g) {
  frame(g);
  cursor(g, 7.5F, 5.5F, 0.6F, g.accent);
}
void draw_selection_pane(const IconGrid& g) {
  frame(g);
  g.hlines(5.5F, 14.5F, {7, 10, 13});
}
void draw_send_backward(const IconGrid& g) {
  g.fill_rect(3, 3, 12, 12, g.accent);
  g.rect_outline(8, 8, 17, 17, g.icon);
}
void draw_set_default(const IconGrid& g) { g.stroke_colored({{4, 10.5F}, {8, 14.5F}, {16, 5.5F}}, kGreen); }
void draw_shading(const IconGrid& g) {
  g.outline({{4, 8.5F}, {9.5F, 3}, {15, 8.5F}, {9.5F, 14}}, g.icon);
  // The triangle's base is 2.8 wide and meets a disc 2.9 wide, so the two merge into one drop.
  g.fill_polygon({{16.5F, 9}, {17.9F, 11.5F}, {15.1F, 11.5F}}, g.accent);
  g.disc(16.5F, 12, 1.45F, g.accent);
  g.fill_rect(3, 16, 17, 18.5F, kYellow);
}
void draw_shapes(const IconGrid& g) {
  g.rect_outline(3, 3, 12, 12, g.icon);
  g.disc(13, 13, 4.5F, g.accent);
}
void draw_show_comments(const IconGrid& g) { framed_band(g, 12, 3, 17, 17, linear_multiply(g.accent, 0.4F)); }
void draw_show_notes(const IconGrid& g) {
  full_sheet(g);
  g.fill_rect(5.5F, 13, 14.5F, 16, linear_multiply(g.accent, 0.5F));
}
void draw_shrink(const IconGrid& g) {
  g.text(8, 11, 14, "A", g.icon, false);
  g.fill_polygon({{14, 3}, {19, 3}, {16.5F, 7}}, g.accent);
}
// Drawn for "sideBySide", "switchWindows" and "syncScroll" alike.
void draw_side_by_side(const IconGrid& g) {
  window(g, 2, 4, 9.5F, 16, g.icon);
  window(g, 10.5F, 4, 18, 16, g.accent);
}
void draw_signature(const IconGrid& g) {
  g.stroke_colored({{3, 12}, {5, 6}, {7, 12}, {8.5F, 8}, {10, 11}, {12, 7}, {13, 10}, {16, 9}}, g.accent);
  g.stroke({{3, 15.5F}, {17, 15.5F}});
}
void draw_size(const IconGrid& g) {
  g.rect_outline(7, 2, 17, 14, g.icon);
  // A measuring line with short end marks beside the sheet, as high as the sheet itself; the one
  // below it is as wide.
  g.stroke_colored({{4, 2}, {4, 14}}, g.accent);
  g.stroke_colored({{3, 2}, {5, 2}}, g.accent);
  g.stroke_colored({{3, 14}, {5, 14}}, g.accent);
  g.stroke_colored({{7, 17}, {17, 17}}, g.accent);
  g.stroke_colored({{7, 16}, {7, 18}}, g.accent);
  g.stroke_colored({{17, 16}, {17, 18}}, g.accent);
}
void draw_smart_art(const IconGrid& g) {
  g.rect_outline(7, 2.5F, 13, 7, g.accent);
  g.stroke({{10, 7}, {10, 9.5F}});
  // One line runs from the left box up, across and down to the right box. The short stem above
  // joins it to the top box at 10, 9.5.
  g.stroke({{5, 12}, {5, 9.5F}, {15, 9.5F}, {15, 12}});
  g.rect_outline(2, 12, 8, 17, g.icon);
  g.rect_outline(12, 12, 18, 17, g.icon);
}
void draw_sort(const IconGrid& g) {
  g.text(6, 5.5F, 8, "A", g.icon, true);
  g.text(6, 14.5F, 8, "Z", g.icon, true);
  arrow(g, {14.5F, 3}, {14.5F, 17}, 3, g.accent);
}
void draw_split(const IconGrid& g) {
  frame(g);
  g.stroke_colored({{3, 10}, {17, 10}}, g.accent);
}
// Also used for "splitTable".
void draw_split_cells(const IconGrid& g) {
  g.rect_outline(3, 5, 17, 15, g.icon);
  g.stroke_colored({{10, 5}, {10, 15}}, g.accent);
}
void draw_strike(const IconGrid& g) {
  g.text(10, 10, 13, "ab", g.icon, false);
  g.stroke({{3, 11}, {17, 11}});
}
void draw_styles(const IconGrid& g) {
  g.text(8, 9, 14, "A", g.accent, false);
  g.stroke({{13, 13}, {17, 17}});
}
void draw_styles_pane(const IconGrid& g) {
  frame(g);
  g.stroke({{10, 3}, {10, 17}});
  g.text(6.5F, 10, 8, "A", g.accent, false);
}
void draw_symbol(const IconGrid& g) { g.text(10, 10, 14, "\xCE\xA9", g.icon, false); }
void draw_table_of_figures(const IconGrid& g) {
  full_sheet(g);
  g.fill_rect(6.5F, 6, 10.5F, 9.5F, g.accent);
  g.hlines(6.5F, 13.5F, {12.5F, 15});
}
void draw_text_box(const IconGrid& g) {
  frame(g);
  g.text(10, 10, 11, "A", g.accent, false);
}
void draw_text_direction(const IconGrid& g) {
  g.text(7, 10, 14, "A", g.icon, false);
  arrow(g, {15.5F, 4}, {15.5F, 16}, 2.5F, g.accent);
}
void draw_text_ltr(const IconGrid& g) {
  g.hlines(3, 17, {3.5F, 10.5F});
  g.stroke({{3, 7}, {12, 7}});
  arrow(g, {3, 15.5F}, {16, 15.5F}, 2.5F, g.accent);
}
void draw_text_rtl(const IconGrid& g) {
  g.hlines(3, 17, {3.5F, 10.5F});
  g.stroke({{8, 7}, {17, 7}});
  arrow(g, {17, 15.5F}, {4, 15.5F}, 2.5F, g.accent);
}
void draw_themes(const IconGrid& g) {
  g.fill_rect(3, 3, 9.5F, 9.5F, g.accent);
  g.fill_rect(10.5F, 3, 17, 9.5F, kOrange);
  g.fill_rect(3, 10.5F, 9.5F, 17, kGreen);
  g.fill_rect(10.5F, 10.5F, 17, 17, kYellow);
}
void draw_thesaurus(const IconGrid& g) {
  g.rect_outline(5, 2.5F, 15, 17.5F, g.icon);
  g.text(10, 10, 8, "Aa", g.accent, true);
}
void draw_thickness(const IconGrid& g) {
  g.fill_rect(3, 4, 17, 5, g.icon);
  g.fill_rect(3, 8.5F, 17, 10.5F, g.icon);
  g.fill_rect(3, 13.5F, 17, 16.5F, g.accent);
}
void draw_to_text(const IconGrid& g) {
  g.rect_outline(3, 3, 11, 11, g.icon);
  g.hlines(9, 17, {14, 17});
}
void draw_toc(const IconGrid& g) {
  full_sheet(g);
  // Each row is a short line and a dot at its right, on the same height, all below the fold of the
  // sheet.
  for (float y : {8.0F, 11.5F, 15.0F}) {
    g.stroke({{6.5F, y}, {11, y}});
    g.disc(13, y, 0.9F, g.accent);
  }
}
void draw_track_changes(const IconGrid& g) {
  full_sheet(g);
  g.stroke_colored({{6.5F, 8}, {13.5F, 8}}, kRed);
  g.stroke_colored({{6.5F, 11.5F}, {13.5F, 11.5F}}, g.accent);
  g.stroke({{6.5F, 15}, {10.5F, 15}});
}
void draw_unlink(const IconGrid& g) {
  // The same two halves as draw_link but without the bar between them, with four short ticks
  // around the open gap instead.
  link_half(g, false);
  link_half(g, true);
  g.stroke_colored({{9, 6}, {8.5F, 4}}, g.accent);
  g.stroke_colored({{11, 6}, {11.5F, 4}}, g.accent);
  g.stroke_colored({{9, 14}, {8.5F, 16}}, g.accent);
  g.stroke_colored({{11, 14}, {11.5F, 16}}, g.accent);
}
void draw_update(const IconGrid& g) {
  g.circle(10, 10, 6.5F, g.icon);
  arc_arrowhead(g, {10, 10}, 6.5F, -45, kGreen);
}
void draw_vertical(const IconGrid& g) {
  g.rect_outline(5, 2, 15, 9, g.icon);
  g.rect_outline(5, 11, 15, 18, g.icon);
}
void draw_video(const IconGrid& g) {
  g.rect_outline(2.5F, 5, 13, 15, g.icon);
  g.fill_polygon({{13.5F, 10}, {17.5F, 6.5F}, {17.5F, 13.5F}}, g.accent);
}
void draw_watermark(const IconGrid& g) {
  full_sheet(g);
  g.text(10, 11, 10, "W", linear_multiply(g.accent, 0.6F), true);
}
void draw_web_layout(const IconGrid& g) {
  g.circle(10, 10, 7.5F, g.icon);
  g.stroke_colored({{2.5F, 10}, {17.5F, 10}}, g.accent);
  // The two halves of one narrow ellipse, 3.5 wide to each side and as high as the circle; they
  // meet at the top and the bottom.
  g.stroke_colored(arc({10, 10}, 3.5F, 7.5F, 90, 270, 12).span(), g.accent);
  g.stroke_colored(arc({10, 10}, 3.5F, 7.5F, -90, 90, 12).span(), g.accent);
}
void draw_word_art(const IconGrid& g) {
  g.text(10, 8.5F, 14, "A", g.accent, true);
  g.stroke_colored({{3, 16.5F}, {17, 16.5F}}, kOrange);
}
void draw_word_count(const IconGrid& g) { g.text(10, 10, 10, "123", g.accent, true); }
void draw_zoom100(const IconGrid& g) { g.text(10, 10, 9, "100", g.accent, true); }

// One entry of the catalogue. The function gets all it needs from the grid, so one drawing can
// stand behind several names.
struct Row {
  std::string_view name;
  void (*draw)(const IconGrid&);
};

// One row per name; aliases are rows that share a drawing.
constexpr Row kIcons[] = {
    {"accept", draw_accept},
    {"accessibility", draw_accessibility},
    {"addNote", draw_add_note},
    {"addText", draw_add_text},
    {"addins", draw_addins},
    {"addressBlock", draw_field_box},
    {"align", draw_align},
    {"alignCenter", draw_align_center},
    {"alignLeft", draw_align_left},
    {"alignRight", draw_align_right},
    {"arrangeAll", draw_arrange_all},
    {"autofit", draw_autofit},
    {"bibliography", draw_bibliography},
    {"blankPage", draw_blank_page},
    {"blockAuthors", draw_padlock},
    {"bold", draw_bold},
    {"bookmark", draw_bookmark},
    {"borderPainter", draw_border_painter},
    {"borders", draw_borders},
    {"breaks", draw_breaks},
    {"bringForward", draw_bring_forward},
    {"bullets", draw_bullets},
    {"canvas", draw_canvas},
    {"caption", draw_caption},
    {"case", draw_case},
    {"cellAlign", draw_cell_align},
    {"cellMargins", draw_cell_margins},
    {"charborder", draw_charborder},
    {"chart", draw_chart},
    {"check", draw_check},
    {"checkErrors", draw_check_errors},
    {"chevronDoubleRight", draw_chevron_double_right},
    {"chevronDown", draw_chevron_down},
    {"chevronLeft", draw_chevron_left},
    {"chevronRight", draw_chevron_right},
    {"chevronUp", draw_chevron_up},
    {"citation", draw_citation},
    {"clear", draw_clear},
    {"close", draw_close},
    {"colWidth", draw_autofit},
    {"colors", draw_colors},
    {"columns", draw_columns},
    {"combine", draw_compare},
    {"comment", draw_comment},
    {"compare", draw_compare},
    {"copy", draw_copy},
    {"coverPage", draw_cover_page},
    {"crossRef", draw_cross_ref},
    {"cut", draw_cut},
    {"darkMode", draw_dark_mode},
    {"dateTime", draw_date_time},
    {"deleteComment", draw_delete_comment},
    {"deleteTable", draw_delete_table},
    {"dictate", draw_dictate},
    {"distributeCols", draw_autofit},
    {"distributeRows", draw_autofit},
    {"docPrefs", draw_doc_prefs},
    {"draft", draw_draft},
    {"draw", draw_draw},
    {"drawTable", draw_draw_table},
    {"dropCap", draw_drop_cap},
    {"dropdown", draw_dropdown},
    {"editRecipients", draw_people},
    {"editor", draw_spelling},
    {"effects", draw_effects},
    {"effectsDesign", draw_effects_design},
    {"endnote", draw_endnote},
    {"envelope", draw_envelope},
    {"equation", draw_equation},
    {"eraser", draw_eraser},
    {"find", draw_find},
    {"finish", draw_finish},
    {"first", draw_previous},
    {"focus", draw_focus},
    {"fontcolor", draw_fontcolor},
    {"fontdialog", draw_fontdialog},
    {"fonts", draw_fonts},
    {"footer", draw_footer},
    {"footnote", draw_footnote},
    {"formula", draw_formula},
    {"greetingLine", draw_field_box},
    {"gridlines", draw_gridlines},
    {"group", draw_group},
    {"grow", draw_grow},
    {"header", draw_header},
    {"help", draw_help},
    {"hideInk", draw_hide_ink},
    {"highlight", draw_highlight},
    {"highlightFields", draw_field_box},
    {"hyphenation", draw_hyphenation},
    {"icons", draw_icons},
    {"immersive", draw_immersive},
    {"indent", draw_indent},
    {"indentLeft", draw_indent_left},
    {"indentRight", draw_indent_right},
    {"index", draw_index},
    {"info", draw_info},
    {"inkToMath", draw_ink_to_math},
    {"inkToShape", draw_ink_to_shape},
    {"insertAbove", draw_insert_above},
    {"insertBelow", draw_insert_below},
    {"insertLeft", draw_insert_left},
    {"insertRight", draw_insert_right},
    {"interfaceTheme", draw_interface_theme},
    {"italic", draw_italic},
    {"justify", draw_draft},
    {"labels", draw_labels},
    {"language", draw_language},
    {"lasso", draw_lasso},
    {"last", draw_next},
    {"launcher", draw_launcher},
    {"lineNumbers", draw_line_numbers},
    {"lineSpacing", draw_line_spacing},
    {"link", draw_link},
    {"macros", draw_macros},
    {"mailMerge", draw_people},
    {"margins", draw_margins},
    {"markCitation", draw_authorities},
    {"markEntry", draw_index},
    {"markup", draw_markup},
    {"matchFields", draw_field_box},
    {"mediaNext", draw_media_next},
    {"mediaPause", draw_media_pause},
    {"mediaPlay", draw_media_play},
    {"mediaPrev", draw_media_prev},
    {"mediaStop", draw_media_stop},
    {"merge", draw_merge},
    {"mergeField", draw_field_box},
    {"minus", draw_minus},
    {"models3d", draw_models3d},
    {"more", draw_more},
    {"multilevel", draw_multilevel},
    {"multiplePages", draw_two_sheets},
    {"navExport", draw_nav_export},
    {"navHome", draw_nav_home},
    {"navNew", draw_nav_new},
    {"navOpen", draw_nav_open},
    {"navOptions", draw_nav_options},
    {"navPane", draw_nav_pane},
    {"navPrint", draw_nav_print},
    {"navSaveAs", draw_nav_save_as},
    {"newComment", draw_new_comment},
    {"newWindow", draw_new_window},
    {"next", draw_next},
    {"nextChange", draw_next_change},
    {"nextComment", draw_next_comment},
    {"nextFootnote", draw_next_footnote},
    {"numbering", draw_numbering},
    {"object", draw_object},
    {"onePage", draw_one_page},
    {"onlinePicture", draw_online_picture},
    {"orientation", draw_orientation},
    {"outdent", draw_outdent},
    {"outline", draw_outline},
    {"pageBorders", draw_page_borders},
    {"pageBreak", draw_page_break},
    {"pageColor", draw_page_color},
    {"pageNumber", draw_page_number},
    {"pageWidth", draw_page_width},
    {"painter", draw_painter},
    {"paraSpacing", draw_para_spacing},
    {"pastCitation", draw_past_citation},
    {"paste", draw_paste},
    {"pen", draw_pen},
    {"pencil", draw_pencil},
    {"picture", draw_picture},
    {"pilcrow", draw_pilcrow},
    {"pin", draw_pin},
    {"plus", draw_plus},
    {"position", draw_position},
    {"prevChange", draw_prev_change},
    {"prevComment", draw_prev_comment},
    {"preview", draw_preview},
    {"previous", draw_previous},
    {"printLayout", draw_print_layout},
    {"properties", draw_info},
    {"protect", draw_padlock},
    {"quickParts", draw_quick_parts},
    {"readAloud", draw_read_aloud},
    {"readMode", draw_read_mode},
    {"recipients", draw_people},
    {"redo", draw_redo},
    {"reject", draw_reject},
    {"repeatHeader", draw_repeat_header},
    {"replace", draw_replace},
    {"replay", draw_replay},
    {"researcher", draw_researcher},
    {"resolve", draw_resolve},
    {"restrict", draw_padlock},
    {"reviewingPane", draw_markup},
    {"rotate", draw_rotate},
    {"rowHeight", draw_autofit},
    {"ruler", draw_ruler},
    {"rules", draw_field_box},
    {"save", draw_save},
    {"screenshot", draw_screenshot},
    {"search", draw_search},
    {"select", draw_select},
    {"selectTable", draw_select_table},
    {"selectionPane", draw_selection_pane},
    {"sendBackward", draw_send_backward},
    {"setDefault", draw_set_default},
    {"shading", draw_shading},
    {"shapeEffects", draw_shape_effects},
    {"shapes", draw_shapes},
    {"share", draw_share},
    {"showComments", draw_show_comments},
    {"showNotes", draw_show_notes},
    {"shrink", draw_shrink},
    {"sideBySide", draw_side_by_side},
    {"sideToSide", draw_two_sheets},
    {"signature", draw_signature},
    {"size", draw_size},
    {"smartArt", draw_smart_art},
    {"sort", draw_sort},
    {"sources", draw_bibliography},
    {"spaceAfter", draw_indent_left},
    {"spaceBefore", draw_indent_left},
    {"spelling", draw_spelling},
    {"split", draw_split},
    {"splitCells", draw_split_cells},
    {"splitTable", draw_split_cells},
    {"strike", draw_strike},
    {"styles", draw_styles},
    {"stylesPane", draw_styles_pane},
    {"subscript", draw_subscript},
    {"superscript", draw_superscript},
    {"switchWindows", draw_side_by_side},
    {"symbol", draw_symbol},
    {"syncScroll", draw_side_by_side},
    {"table", draw_table},
    {"tableOfAuthorities", draw_authorities},
    {"tableOfFigures", draw_table_of_figures},
    {"textBox", draw_text_box},
    {"textDirection", draw_text_direction},
    {"textLtr", draw_text_ltr},
    {"textRtl", draw_text_rtl},
    {"themes", draw_themes},
    {"thesaurus", draw_thesaurus},
    {"thickness", draw_thickness},
    {"toText", draw_to_text},
    {"toc", draw_toc},
    {"trackChanges", draw_track_changes},
    {"translate", draw_language},
    {"underline", draw_underline},
    {"undo", draw_undo},
    {"unlinkCitations", draw_unlink},
    {"update", draw_update},
    {"updateTable", draw_update},
    {"user", draw_user},
    {"vertical", draw_vertical},
    {"video", draw_video},
    {"watermark", draw_watermark},
    {"webLayout", draw_web_layout},
    {"wordArt", draw_word_art},
    {"wordCount", draw_word_count},
    {"wrapText", draw_position},
    {"zoom", draw_zoom},
    {"zoom100", draw_zoom100},
    {"zoomIn", draw_zoom},
    {"zoomOut", draw_zoom_out},
};

// The names in the order of kIcons, made at compile time. It is a constant for the whole run, so
// the span that icon_names gives out never dangles.
constexpr auto kNames = [] {
  std::array<std::string_view, std::size(kIcons)> names{};
  for (std::size_t i = 0; i < names.size(); ++i) names[i] = kIcons[i].name;
  return names;
}();

// Row indices in byte order of the names, for a binary search.
constexpr auto kByName = [] {
  // The sorting happens at compile time on indices, so a row may be added anywhere in kIcons.
  // Sixteen bits allow for 65536 rows.
  std::array<std::uint16_t, std::size(kIcons)> order{};
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<std::uint16_t>(i);
  // Names are compared byte by byte, so capitals come before small letters: "addNote" sorts before
  // "addins". A name listed twice still compiles, but the search finds only one of its rows.
  std::ranges::sort(order, [](std::uint16_t a, std::uint16_t b) { return kIcons[a].name < kIcons[b].name; });
  return order;
}();

// Names have to match exactly, including case; the result is null when there is no such row.
const Row* find_icon(std::string_view name) {
  const auto at = std::ranges::lower_bound(kByName, name, {}, [](std::uint16_t i) { return kIcons[i].name; });
  // The search gives the first name that is not smaller, which need not be the one asked for:
  // "boldx" lands on "bookmark". The end is tested first because a name after the last row has
  // nothing to compare with.
  if (at == kByName.end() || kIcons[*at].name != name) return nullptr;
  return &kIcons[*at];
}

// The frame and first character that an unknown name paints, filling the whole rectangle.
void placeholder(toolkit::Painter& painter, const toolkit::Rect& rect, std::string_view name, Color icon, Color accent) {
  const float w = rect.width(), h = rect.height();
  // One inset, 12% of the width, is used on all four sides: 2.4 in a box 20 wide. The corner
  // radius 3 and line width 1 do not grow with the box.
  const float inset = 0.12F * w;
  painter.rounded_rect({rect.left + inset, rect.top + inset, rect.right - inset, rect.bottom - inset}, 3, kTransparent,
                       {1, icon});
  // An empty name has no first byte to read and gets the frame alone.
  if (name.empty()) return;
  std::size_t len = 1;
  // The cast matters where char is signed: a byte such as 0xE3 would be negative there and fail
  // each of the tests below.
  const auto lead = static_cast<unsigned char>(name[0]);
  // The lead byte of a UTF-8 character tells its length, so that a character is not cut in the
  // middle; 0xE3, for example, starts one of three bytes.
  if (lead >= 0xF0) len = 4;
  else if (lead >= 0xE0) len = 3;
  else if (lead >= 0xC0) len = 2;
  // The smaller of the two lengths is taken, so a name that ends inside its first character gives
  // the bytes it has.
  std::string first(name.substr(0, std::min(len, name.size())));
  // Only the letters a to z are turned into capitals, without regard to the locale; longer
  // characters are shown as they are.
  if (first.size() == 1 && first[0] >= 'a' && first[0] <= 'z') first[0] = static_cast<char>(first[0] - 'a' + 'A');
  painter.text({(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2}, toolkit::Align::Center,
               toolkit::Align::Center, first, 0.45F * h, toolkit::FontFamily::Proportional, accent);
}

}  // namespace

// Scales a colour's strength by `k`. The three channels are scaled as linear light and the alpha
// directly, so their bytes change by different amounts: with k = 0.5, a channel of 255 becomes 188
// while an alpha of 255 becomes 128.
Color linear_multiply(Color c, float k) {
  const float alpha = static_cast<float>(c.a) / 255.0F * k;
  return {gamma_from_linear(linear_from_gamma(c.r) * k), gamma_from_linear(linear_from_gamma(c.g) * k),
          gamma_from_linear(linear_from_gamma(c.b) * k),
          static_cast<std::uint8_t>(std::clamp(std::lround(alpha * 255.0F), 0L, 255L))};
}

// The length of one grid unit: a twentieth of the shorter side, so the icon keeps its shape in a
// box that is not square.
float IconGrid::unit() const {
  const float w = rect.width(), h = rect.height();
  return std::fmin(w, h) / 20.0F;  // fmin takes the other side when one is NaN
}

// Puts the grid's centre, 10, 10, on the rectangle's centre, so spare room is split evenly. In a
// box 40 wide and 20 high at the origin the unit is 1, and the grid's corners land at 10, 0 and
// 30, 20. Points beyond 0 to 20 are not held back and fall outside that square.
Point IconGrid::map(Point grid) const {
  const float u = unit();
  const float ox = (rect.left + rect.right) / 2 - 10 * u, oy = (rect.top + rect.bottom) / 2 - 10 * u;
  return {ox + grid.x * u, oy + grid.y * u};
}

toolkit::Stroke IconGrid::line(Color colour) const {
  // The width is given in grid units and grows with the icon: 1.25 comes to 1 in a box of 16.
  const float width = stroke_width * unit();
  // Written as a negation so that a NaN width is caught as well as zero and negative ones. Each of
  // these, and an all-zero colour, gives a stroke of width 0.
  if (!(width > 0) || all_zero(colour)) return {0, kTransparent};
  return {width, colour};
}

void IconGrid::polyline(std::span<const Point> points, bool closed, Color colour) const {
  // The points go into a fixed buffer, so nothing is allocated per line. The painter sees a view
  // of this local array and must not keep it after the call.
  std::array<Point, 32> mapped;
  // Points after the 32nd are left out. A drawing with more has to be split into several lines.
  const std::size_t n = std::min(points.size(), mapped.size());
  for (std::size_t i = 0; i < n; ++i) mapped[i] = map(points[i]);
  painter->path(std::span(mapped.data(), n), closed, kTransparent, line(colour));
}

// The two forms differ only in how the points arrive: written out in braces, or as a span over an
// array or a PointRun. Both leave the line open and use the icon colour.
void IconGrid::stroke(Points points) const { polyline(std::span(points.begin(), points.size()), false, icon); }
void IconGrid::stroke(std::span<const Point> points) const { polyline(points, false, icon); }
void IconGrid::stroke_colored(Points points, Color colour) const {
  polyline(std::span(points.begin(), points.size()), false, colour);
}
void IconGrid::stroke_colored(std::span<const Point> points, Color colour) const { polyline(points, false, colour); }
// Unlike stroke_colored, this joins the last point to the first, so the starting point need not be
// repeated.
void IconGrid::outline(Points points, Color colour) const {
  polyline(std::span(points.begin(), points.size()), true, colour);
}
void IconGrid::outline(std::span<const Point> points, Color colour) const { polyline(points, true, colour); }

void IconGrid::fill_polygon(Points points, Color colour) const {
  fill_polygon(std::span(points.begin(), points.size()), colour);
}
void IconGrid::fill_polygon(std::span<const Point> points, Color colour) const {
  std::array<Point, 32> mapped;
  // The same limit of 32 points as in polyline; a longer polygon would lose its last corners.
  const std::size_t n = std::min(points.size(), mapped.size());
  for (std::size_t i = 0; i < n; ++i) mapped[i] = map(points[i]);
  // The painter's path call can draw both a fill and a line; a stroke of width 0 leaves the fill
  // alone.
  painter->path(std::span(mapped.data(), n), true, colour, {0, kTransparent});
}

void IconGrid::rect_outline(float x0, float y0, float x1, float y1, Color colour) const {
  // Only two opposite corners are mapped, which is enough because the mapping never rotates. x0,
  // y0 has to be the upper left one.
  const Point a = map({x0, y0}), b = map({x1, y1});
  // The corner radius of 1 is in the painter's units and stays the same at every icon size.
  painter->rounded_rect({a.x, a.y, b.x, b.y}, 1, kTransparent, line(colour));
}
void IconGrid::fill_rect(float x0, float y0, float x1, float y1, Color colour) const {
  const Point a = map({x0, y0}), b = map({x1, y1});
  painter->rounded_rect({a.x, a.y, b.x, b.y}, 1, colour, {0, kTransparent});
}
void IconGrid::circle(float cx, float cy, float r, Color colour) const {
  // map() only moves points, so the radius has to be scaled by the unit separately.
  painter->circle(map({cx, cy}), r * unit(), kTransparent, line(colour));
}
void IconGrid::disc(float cx, float cy, float r, Color colour) const {
  painter->circle(map({cx, cy}), r * unit(), colour, {0, kTransparent});
}
void IconGrid::hlines(float x0, float x1, std::initializer_list<float> ys) const {
  // Each height becomes a path of its own, in the icon colour.
  for (float y : ys) stroke({{x0, y}, {x1, y}});
}
void IconGrid::text(float x, float y, float size, std::string_view text, Color colour, bool semibold) const {
  // The point is the middle of the text in both directions, and the size is in grid units, so
  // letters grow with the icon.
  painter->text(map({x, y}), toolkit::Align::Center, toolkit::Align::Center, text, size * unit(),
                semibold ? toolkit::FontFamily::Semibold : toolkit::FontFamily::Proportional, colour);
}
void IconGrid::page(float x0, float y0, float x1, float y1) const {
  // The upper right corner is cut off by 4 units, so a page must be more than 4 wide and high. For
  // 4, 2 to 16, 18 the cut runs from {12, 2} to {16, 6}.
  outline({{x0, y0}, {x1 - 4, y0}, {x1, y0 + 4}, {x1, y1}, {x0, y1}}, icon);
  // The flap that completes the fold: down and then right, between the two ends of the cut.
  stroke({{x1 - 4, y0}, {x1 - 4, y0 + 4}, {x1, y0 + 4}});
}
// A small triangle pointing down, 5 wide and 2.7 high, near the middle of the grid.
void IconGrid::caret(Color colour) const { fill_polygon({{7.5F, 8.8F}, {12.5F, 8.8F}, {10, 11.5F}}, colour); }

void paint_icon(toolkit::Painter& painter, const toolkit::Rect& rect, std::string_view name, Color icon, Color accent) {
  const Row* row = find_icon(name);
  if (!row) {
    placeholder(painter, rect, name, icon, accent);
    return;
  }
  // The grid exists for this one call, so a drawing must not keep a reference to it. Lines are
  // 1.25 grid units wide unless a drawing changes its own copy.
  row->draw(IconGrid{&painter, rect, icon, accent, 1.25F});
}

// Uses the same search as paint_icon, so it is true exactly for the names that do not end in the
// placeholder.
bool is_known_icon(std::string_view name) { return find_icon(name) != nullptr; }

// The names come in catalogue order, aliases included, as a view of the constant array and not a
// copy.
std::span<const std::string_view> icon_names() { return kNames; }

}  // namespace ui::icons
