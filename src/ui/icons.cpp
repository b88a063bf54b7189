/*
 * Paints the interface's icons from code: a name picks a row of a fixed table, whose function
 * draws lines, discs, boxes and letters on a grid 20 units wide and high. The drawings think in
 * grid units; the IconGrid methods turn these into painter coordinates centred in the target
 * rectangle, and scale line widths, circle radii and letters by the same unit, so one drawing
 * serves icons of different sizes. Later shapes in a drawing cover earlier ones. A name missing
 * from the table gets a framed letter instead, and nothing is kept between calls.
 */
#include "ui/icons.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>

namespace ui::icons {

using toolkit::Color;
using toolkit::Point;

namespace {

constexpr Color kTransparent{0, 0, 0, 0};

// True only when all four components are zero. A red with alpha 0 does not count, so `line` still
// passes it on as a stroke.
bool all_zero(Color c) { return c.r == 0 && c.g == 0 && c.b == 0 && c.a == 0; }

// The sRGB curve from a stored byte to linear light, 0 to 1: a straight piece near black, a power
// curve above it. Byte 10 gives s = 0.039 and takes the straight piece (about 0.003); byte 11
// gives 0.043 and takes the curve.
float linear_from_gamma(std::uint8_t c) {
  const float s = static_cast<float>(c) / 255.0F;
  return s <= 0.04045F ? s / 12.92F : std::pow((s + 0.055F) / 1.055F, 2.4F);
}

// The inverse of linear_from_gamma, rounded to the nearest byte. The clamp comes before the cast,
// so light below 0 gives 0 and light above 1 gives 255 instead of wrapping round in eight bits.
std::uint8_t gamma_from_linear(float l) {
  const float s = l <= 0.0031308F ? l * 12.92F : 1.055F * std::pow(l, 1.0F / 2.4F) - 0.055F;
  return static_cast<std::uint8_t>(std::clamp(std::lround(s * 255.0F), 0L, 255L));
}

// The point at `degrees` on a circle. Because y grows downwards, angles run clockwise as seen: 0
// is right and 90 is the bottom, so at_angle({10, 10}, 8, 90) gives about (10, 18).
Point at_angle(Point centre, float radius, float degrees) {
  const float a = degrees * std::numbers::pi_v<float> / 180.0F;
  return {centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)};
}

// --- The drawings ------------------------------------------------------------------------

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
void draw_next(const IconGrid& g) { chevron_right(g, g.accent); }
void draw_previous(const IconGrid& g) { chevron_left(g, g.accent); }

void draw_launcher(const IconGrid& g) {
  g.stroke({{5, 5}, {5, 15}, {15, 15}});
  g.stroke({{8, 8}, {15, 15}});
  g.stroke({{11, 15}, {15, 15}, {15, 11}});
}
void draw_fontdialog(const IconGrid& g) { g.stroke({{13, 13}, {17, 17}, {17, 13}}); }
void draw_dropdown(const IconGrid& g) { g.caret(g.icon); }

void draw_cut(const IconGrid& g) {
  g.circle(6, 15, 2.5F, g.icon);
  g.circle(14, 15, 2.5F, g.icon);
  g.stroke({{7.5F, 13}, {14, 3}});
  g.stroke({{12.5F, 13}, {6, 3}});
}

// The U-turn of undo (mirror false) and redo (mirror true).
void u_turn(const IconGrid& g, bool mirror) {
  // Mirrors x about 10, the middle of the grid: the arrow tip at 2.5 moves to 17.5 for redo. Every
  // x below has to go through it, or the two icons stop being mirror images.
  const auto x = [mirror](float v) { return mirror ? 20.0F - v : v; };
  g.stroke({{x(5), 8}, {x(13), 8}});
  std::array<Point, 13> arc;
  // Thirteen points 15 degrees apart sweep from -90 to 90, the right half of a circle around (13,
  // 12.5). The arc starts at (13, 8) and ends at (13, 17), where the two straight strokes meet it;
  // a new centre or radius means moving those strokes too.
  for (std::size_t i = 0; i < arc.size(); ++i) {
    const Point p = at_angle({13, 12.5F}, 4.5F, -90.0F + 15.0F * static_cast<float>(i));
    arc[i] = {x(p.x), p.y};
  }
  g.stroke(arc);
  g.stroke({{x(13), 17}, {x(8), 17}});
  g.fill_polygon({{x(2.5F), 8}, {x(6.5F), 4.5F}, {x(6.5F), 11.5F}}, g.accent);
}
void draw_undo(const IconGrid& g) { u_turn(g, false); }
void draw_redo(const IconGrid& g) { u_turn(g, true); }

void draw_user(const IconGrid& g) {
  g.disc(10, 7, 3.5F, g.accent);
  std::array<Point, 17> shoulders;
  // Sixteen steps of 11.25 degrees make the upper half of an ellipse, from (3.5, 18) over (10, 12)
  // to (16.5, 18); closing the polygon gives the flat bottom.
  for (std::size_t k = 0; k < shoulders.size(); ++k) {
    const float t = static_cast<float>(k) * 11.25F * std::numbers::pi_v<float> / 180.0F;
    shoulders[k] = {10.0F - 6.5F * std::cos(t), 18.0F - 6.0F * std::sin(t)};
  }
  g.fill_polygon(shoulders, g.accent);
}

// The speech balloon shared by the comment icons, clockwise from the top left, with the tail's tip
// at (5, 17). The marks the other icons add stay between y 5.5 and 11.5, clear of the bottom edge
// at 13.5.
void balloon(const IconGrid& g) {
  g.outline({{2.5F, 3.5F}, {17.5F, 3.5F}, {17.5F, 13.5F}, {9, 13.5F}, {5, 17}, {5, 13.5F}, {2.5F, 13.5F}}, g.icon);
}
void draw_comment(const IconGrid& g) {
  balloon(g);
  g.hlines(5.5F, 14.5F, {7, 10});
}

void draw_bold(const IconGrid& g) { g.text(10, 10.5F, 15, "B", g.icon, true); }
void draw_italic(const IconGrid& g) { g.text(10, 10.5F, 15, "I", g.icon, false); }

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
  // A copy of the grid with its rectangle cut to 80 % from the top left corner, so the whole
  // picture shrinks, line widths included, and makes room at the lower right. In a 40 by 40
  // rectangle the picture's unit is 1.6 instead of 2. The circle is then drawn on the full grid.
  IconGrid inner = g;
  inner.rect.right = g.rect.left + 0.8F * g.rect.width();
  inner.rect.bottom = g.rect.top + 0.8F * g.rect.height();
  draw_picture(inner);
  g.circle(15, 15, 3, g.accent);
}

void draw_paste(const IconGrid& g) {
  g.rect_outline(4, 3.5F, 14, 17, g.icon);
  g.fill_rect(7, 2, 11, 5, g.accent);
  // A pale tint for the front sheet. linear_multiply scales alpha as well, so the back sheet's
  // outline still shows faintly through it. The fill goes before the sheet's own outline, which
  // would otherwise be tinted by it.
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
  g.fill_rect(3, 3, 17, 7, g.accent);
  g.rect_outline(3, 3, 17, 17, g.icon);
  g.stroke({{3, 7}, {17, 7}});
  g.stroke({{3, 12}, {17, 12}});
  g.stroke({{8, 3}, {8, 17}});
  g.stroke({{12.5F, 3}, {12.5F, 17}});
}

void draw_shape_effects(const IconGrid& g) {
  // Three black layers with alpha 30, 50 and 80, each one unit smaller on every side, add up to a
  // shadow that is darkest inside and fades at the rim. The accent box comes later and covers the
  // upper left part.
  g.fill_rect(5, 5, 20, 20, Color{0, 0, 0, 30});
  g.fill_rect(6, 6, 19, 19, Color{0, 0, 0, 50});
  g.fill_rect(7, 7, 18, 18, Color{0, 0, 0, 80});
  g.fill_rect(3, 3, 14, 14, g.accent);
  g.rect_outline(3, 3, 14, 14, g.icon);
}

void draw_nav_options(const IconGrid& g) {
  g.circle(10, 10, 5.5F, g.icon);
  g.circle(10, 10, 2, g.accent);
  for (int i = 0; i < 8; ++i) {
    const float a = 45.0F * static_cast<float>(i);
    const Point inner = at_angle({10, 10}, 5.5F, a), outer = at_angle({10, 10}, 8, a);
    g.stroke({inner, outer});
  }
}

// Five lines, the second and fourth shorter: -1 flush left, 0 centred, 1 flush right.
void five_lines(const IconGrid& g, int align) {
  // The lines sit at y 4, 7, 10, 13 and 16, and only i = 1 and 3 are shortened. The short lines
  // are 9 units long in all three alignments: 3 to 12, 8 to 17, or 5.5 to 14.5.
  for (int i = 0; i < 5; ++i) {
    const float y = 4.0F + 3.0F * static_cast<float>(i);
    float x0 = 3, x1 = 17;
    if (i % 2 == 1) {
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
void draw_draft(const IconGrid& g) { g.hlines(3, 17, {4, 7, 10, 13, 16}); }

void indent_dot(const IconGrid& g, bool right) {
  g.hlines(3, 17, {5, 10, 15});
  g.disc(right ? 16 : 4, 10, 1.6F, g.accent);
}
void draw_indent_left(const IconGrid& g) { indent_dot(g, false); }
void draw_indent_right(const IconGrid& g) { indent_dot(g, true); }

void full_sheet(const IconGrid& g) { g.page(4, 2, 16, 18); }
void draw_nav_new(const IconGrid& g) { full_sheet(g); }
void draw_blank_page(const IconGrid& g) {
  full_sheet(g);
  g.stroke_colored({{10, 7}, {10, 13}}, g.accent);
  g.stroke_colored({{7, 10}, {13, 10}}, g.accent);
}
void draw_print_layout(const IconGrid& g) {
  full_sheet(g);
  g.hlines(6.5F, 13.5F, {9, 12, 15});
}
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
  g.stroke_colored({{10, 5.5F}, {10, 11.5F}}, g.accent);
  g.stroke_colored({{7, 8.5F}, {13, 8.5F}}, g.accent);
}
void draw_delete_comment(const IconGrid& g) {
  balloon(g);
  g.stroke_colored({{7.5F, 6}, {12.5F, 11}}, kRed);
  g.stroke_colored({{12.5F, 6}, {7.5F, 11}}, kRed);
}
void draw_resolve(const IconGrid& g) {
  balloon(g);
  g.stroke_colored({{6.5F, 8.5F}, {9, 11}, {13.5F, 6}}, kGreen);
}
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
  g.text(8, 11, 13, "x", g.icon, false);
  g.text(15, above ? 5.5F : 15.5F, 7, "2", g.accent, true);
}
void draw_subscript(const IconGrid& g) { script(g, false); }
void draw_superscript(const IconGrid& g) { script(g, true); }

// The lens and handle of a magnifier; the handle in `handle`.
void magnifier(const IconGrid& g, Color handle) {
  g.circle(8.5F, 8.5F, 5, g.icon);
  // The lens rim crosses the diagonal at 8.5 + 5 × 0.707, about 12.04, so the handle starts just
  // outside it at 12.2. A different lens centre or radius needs a new start point.
  g.stroke_colored({{12.2F, 12.2F}, {17, 17}}, handle);
}
void draw_search(const IconGrid& g) { magnifier(g, g.icon); }
void draw_find(const IconGrid& g) { magnifier(g, g.accent); }
void draw_zoom(const IconGrid& g) {
  magnifier(g, g.accent);
  g.stroke({{8.5F, 6}, {8.5F, 11}});
  g.stroke({{6, 8.5F}, {11, 8.5F}});
}
void draw_zoom_out(const IconGrid& g) {
  magnifier(g, g.accent);
  g.stroke({{6, 8.5F}, {11, 8.5F}});
}

void draw_pencil(const IconGrid& g) {
  g.outline({{4, 16}, {14, 6}, {16, 8}, {6, 18}, {3.5F, 18.5F}, {4, 16}}, g.icon);
  g.fill_polygon({{14, 6}, {15.5F, 4.5F}, {17.5F, 6.5F}, {16, 8}}, kOrange);
}

void draw_dark_mode(const IconGrid& g) {
  g.disc(10, 10, 7, g.icon);
  g.disc(13, 7.5F, 6, Color{230, 230, 230, 230});
}

void draw_numbering(const IconGrid& g) {
  const char* digits[] = {"1", "2", "3"};
  for (int i = 0; i < 3; ++i) {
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

void draw_page_break(const IconGrid& g) {
  g.stroke({{4, 2}, {4, 7}, {16, 7}, {16, 2}});
  g.stroke_colored({{2.5F, 10}, {17.5F, 10}}, g.accent);
  g.stroke({{4, 18}, {4, 13}, {16, 13}, {16, 18}});
}

void draw_nav_open(const IconGrid& g) {
  g.outline({{2.5F, 5}, {7.5F, 5}, {9, 6.5F}, {15.5F, 6.5F}, {15.5F, 9}}, g.icon);
  g.outline({{2.5F, 5}, {2.5F, 16}, {15, 16}, {17.5F, 9}, {5, 9}, {2.5F, 16}}, g.icon);
}

void draw_focus(const IconGrid& g) {
  g.stroke({{3, 7}, {3, 3}, {7, 3}});
  g.stroke({{13, 3}, {17, 3}, {17, 7}});
  g.stroke({{17, 13}, {17, 17}, {13, 17}});
  g.stroke({{7, 17}, {3, 17}, {3, 13}});
  g.hlines(7, 13, {8.5F, 11.5F});
}

void draw_share(const IconGrid& g) {
  g.stroke({{6, 9}, {4, 9}, {4, 17}, {16, 17}, {16, 9}, {14, 9}});
  g.stroke_colored({{10, 13}, {10, 3}}, g.accent);
  g.stroke_colored({{7, 6}, {10, 3}, {13, 6}}, g.accent);
}

void draw_highlight(const IconGrid& g) {
  g.outline({{7, 3}, {13, 3}, {13, 9}, {11.5F, 11}, {8.5F, 11}, {7, 9}}, g.icon);
  g.fill_polygon({{8.5F, 11}, {11.5F, 11}, {10.5F, 13}, {9.5F, 13}}, g.icon);
  g.fill_rect(3, 15, 17, 18, kYellow);
}

// A name and the function that draws it. A drawing gets all it needs from the grid, so a new icon
// is one function and one row in kIcons; kNames then picks up the name by itself.
struct Row {
  std::string_view name;
  void (*draw)(const IconGrid&);
};

// One row per name; aliases are rows that share a drawing.
constexpr Row kIcons[] = {
    {"alignCenter", draw_align_center},
    {"alignLeft", draw_align_left},
    {"alignRight", draw_align_right},
    {"blankPage", draw_blank_page},
    {"bold", draw_bold},
    {"bullets", draw_bullets},
    {"check", draw_check},
    {"chevronDown", draw_chevron_down},
    {"chevronLeft", draw_chevron_left},
    {"chevronRight", draw_chevron_right},
    {"chevronUp", draw_chevron_up},
    {"close", draw_close},
    {"comment", draw_comment},
    {"copy", draw_copy},
    {"cut", draw_cut},
    {"darkMode", draw_dark_mode},
    {"deleteComment", draw_delete_comment},
    {"draft", draw_draft},
    {"dropdown", draw_dropdown},
    {"find", draw_find},
    {"first", draw_previous},
    {"focus", draw_focus},
    {"fontcolor", draw_fontcolor},
    {"fontdialog", draw_fontdialog},
    {"footer", draw_footer},
    {"header", draw_header},
    {"help", draw_help},
    {"highlight", draw_highlight},
    {"indentLeft", draw_indent_left},
    {"indentRight", draw_indent_right},
    {"italic", draw_italic},
    {"justify", draw_draft},
    {"last", draw_next},
    {"launcher", draw_launcher},
    {"lineSpacing", draw_line_spacing},
    {"minus", draw_minus},
    {"navNew", draw_nav_new},
    {"navOpen", draw_nav_open},
    {"navOptions", draw_nav_options},
    {"newComment", draw_new_comment},
    {"next", draw_next},
    {"nextComment", draw_next_comment},
    {"numbering", draw_numbering},
    {"onlinePicture", draw_online_picture},
    {"pageBreak", draw_page_break},
    {"paste", draw_paste},
    {"pencil", draw_pencil},
    {"picture", draw_picture},
    {"plus", draw_plus},
    {"prevComment", draw_prev_comment},
    {"previous", draw_previous},
    {"printLayout", draw_print_layout},
    {"redo", draw_redo},
    {"resolve", draw_resolve},
    {"save", draw_save},
    {"search", draw_search},
    {"shapeEffects", draw_shape_effects},
    {"share", draw_share},
    {"spaceAfter", draw_indent_left},
    {"spaceBefore", draw_indent_left},
    {"subscript", draw_subscript},
    {"superscript", draw_superscript},
    {"table", draw_table},
    {"underline", draw_underline},
    {"undo", draw_undo},
    {"user", draw_user},
    {"zoom", draw_zoom},
    {"zoomIn", draw_zoom},
    {"zoomOut", draw_zoom_out},
};

// The names alone, in table order, built at compile time. icon_names hands out a span over this
// array, which lives as long as the program, and its size follows the table, so there is no second
// list to keep in step.
constexpr auto kNames = [] {
  std::array<std::string_view, std::size(kIcons)> names{};
  for (std::size_t i = 0; i < names.size(); ++i) names[i] = kIcons[i].name;
  return names;
}();

// Exact, case-sensitive search from the top; null when no row matches. The order of the rows does
// not matter for distinct names, but of two rows with one name only the first would ever be found.
const Row* find_icon(std::string_view name) {
  for (const Row& row : kIcons) {
    if (row.name == name) return &row;
  }
  return nullptr;
}

// The frame and first character that an unknown name paints, filling the whole rectangle.
void placeholder(toolkit::Painter& painter, const toolkit::Rect& rect, std::string_view name, Color icon, Color accent) {
  const float w = rect.width(), h = rect.height();
  // The inset is taken from the width for all four sides: in a 50 by 30 rectangle the frame stands
  // 6 in from each edge.
  const float inset = 0.12F * w;
  painter.rounded_rect({rect.left + inset, rect.top + inset, rect.right - inset, rect.bottom - inset}, 3, kTransparent,
                       {1, icon});
  if (name.empty()) return;
  // The length of the first UTF-8 character, read from its lead byte: 0x41 means one byte, 0xC3
  // two, 0xE2 three, 0xF0 four. Cutting a longer character after one byte would hand the painter
  // broken text.
  std::size_t len = 1;
  const auto lead = static_cast<unsigned char>(name[0]);
  if (lead >= 0xF0) len = 4;
  else if (lead >= 0xE0) len = 3;
  else if (lead >= 0xC0) len = 2;
  std::string first(name.substr(0, std::min(len, name.size())));
  // Only a single ASCII letter is put in upper case; a character of several bytes is shown as it
  // stands.
  if (first.size() == 1 && first[0] >= 'a' && first[0] <= 'z') first[0] = static_cast<char>(first[0] - 'a' + 'A');
  painter.text({(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2}, toolkit::Align::Center,
               toolkit::Align::Center, first, 0.45F * h, toolkit::FontFamily::Proportional, accent);
}

}  // namespace

Color linear_multiply(Color c, float k) {
  const float alpha = static_cast<float>(c.a) / 255.0F * k;
  return {gamma_from_linear(linear_from_gamma(c.r) * k), gamma_from_linear(linear_from_gamma(c.g) * k),
          gamma_from_linear(linear_from_gamma(c.b) * k),
          static_cast<std::uint8_t>(std::clamp(std::lround(alpha * 255.0F), 0L, 255L))};
}

// Painter units per grid unit, taken from the shorter side so that a drawing is never stretched: a
// 40 by 20 rectangle gives 1.
float IconGrid::unit() const {
  const float w = rect.width(), h = rect.height();
  return std::fmin(w, h) / 20.0F;  // fmin takes the other side when one is NaN
}

// Puts grid point (10, 10) on the middle of the rectangle, which centres the square grid along the
// longer side. In a 40 by 20 rectangle at the origin, ox is 10 and oy is 0, so grid (0, 0) lands
// on (10, 0) and (20, 20) on (30, 20).
Point IconGrid::map(Point grid) const {
  const float u = unit();
  const float ox = (rect.left + rect.right) / 2 - 10 * u, oy = (rect.top + rect.bottom) / 2 - 10 * u;
  return {ox + grid.x * u, oy + grid.y * u};
}

toolkit::Stroke IconGrid::line(Color colour) const {
  const float width = stroke_width * unit();
  // The comparison is negated so that a NaN width ends in no line, just as zero or a negative one
  // does.
  if (!(width > 0) || all_zero(colour)) return {0, kTransparent};
  return {width, colour};
}

// Maps into a fixed buffer, so no memory is allocated per shape. Points after the 32nd are dropped
// without notice; a longer curve needs a bigger array here and in fill_polygon. The longest list
// above, the shoulders of draw_user, has 17.
void IconGrid::polyline(std::span<const Point> points, bool closed, Color colour) const {
  std::array<Point, 32> mapped;
  const std::size_t n = std::min(points.size(), mapped.size());
  for (std::size_t i = 0; i < n; ++i) mapped[i] = map(points[i]);
  painter->path(std::span(mapped.data(), n), closed, kTransparent, line(colour));
}

void IconGrid::stroke(Points points) const { polyline(std::span(points.begin(), points.size()), false, icon); }
void IconGrid::stroke(std::span<const Point> points) const { polyline(points, false, icon); }
void IconGrid::stroke_colored(Points points, Color colour) const {
  polyline(std::span(points.begin(), points.size()), false, colour);
}
void IconGrid::stroke_colored(std::span<const Point> points, Color colour) const { polyline(points, false, colour); }
void IconGrid::outline(Points points, Color colour) const {
  polyline(std::span(points.begin(), points.size()), true, colour);
}

void IconGrid::fill_polygon(Points points, Color colour) const {
  fill_polygon(std::span(points.begin(), points.size()), colour);
}
void IconGrid::fill_polygon(std::span<const Point> points, Color colour) const {
  std::array<Point, 32> mapped;
  const std::size_t n = std::min(points.size(), mapped.size());
  for (std::size_t i = 0; i < n; ++i) mapped[i] = map(points[i]);
  painter->path(std::span(mapped.data(), n), true, colour, {0, kTransparent});
}

void IconGrid::rect_outline(float x0, float y0, float x1, float y1, Color colour) const {
  // Only the two opposite corners are mapped. The corner radius of 1, here and in fill_rect, is in
  // painter units and does not grow with the icon.
  const Point a = map({x0, y0}), b = map({x1, y1});
  painter->rounded_rect({a.x, a.y, b.x, b.y}, 1, kTransparent, line(colour));
}
void IconGrid::fill_rect(float x0, float y0, float x1, float y1, Color colour) const {
  const Point a = map({x0, y0}), b = map({x1, y1});
  painter->rounded_rect({a.x, a.y, b.x, b.y}, 1, colour, {0, kTransparent});
}
void IconGrid::circle(float cx, float cy, float r, Color colour) const {
  painter->circle(map({cx, cy}), r * unit(), kTransparent, line(colour));
}
void IconGrid::disc(float cx, float cy, float r, Color colour) const {
  painter->circle(map({cx, cy}), r * unit(), colour, {0, kTransparent});
}
void IconGrid::hlines(float x0, float x1, std::initializer_list<float> ys) const {
  for (float y : ys) stroke({{x0, y}, {x1, y}});
}
void IconGrid::text(float x, float y, float size, std::string_view text, Color colour, bool semibold) const {
  painter->text(map({x, y}), toolkit::Align::Center, toolkit::Align::Center, text, size * unit(),
                semibold ? toolkit::FontFamily::Semibold : toolkit::FontFamily::Proportional, colour);
}
void IconGrid::page(float x0, float y0, float x1, float y1) const {
  // The upper right corner is cut off 4 units along each side, and the second stroke draws the
  // fold there. The sheet has to be wider and taller than 4 units for the shape to hold.
  outline({{x0, y0}, {x1 - 4, y0}, {x1, y0 + 4}, {x1, y1}, {x0, y1}}, icon);
  stroke({{x1 - 4, y0}, {x1 - 4, y0 + 4}, {x1, y0 + 4}});
}
void IconGrid::caret(Color colour) const { fill_polygon({{7.5F, 8.8F}, {12.5F, 8.8F}, {10, 11.5F}}, colour); }

void paint_icon(toolkit::Painter& painter, const toolkit::Rect& rect, std::string_view name, Color icon, Color accent) {
  const Row* row = find_icon(name);
  if (!row) {
    placeholder(painter, rect, name, icon, accent);
    return;
  }
  // The line width is 1.25 grid units: in a 32 by 32 rectangle, where the unit is 1.6, lines come
  // out 2 wide.
  row->draw(IconGrid{&painter, rect, icon, accent, 1.25F});
}

bool is_known_icon(std::string_view name) { return find_icon(name) != nullptr; }

std::span<const std::string_view> icon_names() { return kNames; }

}  // namespace ui::icons
