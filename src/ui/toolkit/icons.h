// The icon painter: every pictogram of the interface is a short sequence of vector shapes on a
// 20 × 20 grid scaled into the caller's rectangle, chosen by name. Stateless; what it paints
// depends only on the name, the rectangle and the two colours.
#pragma once

#include <initializer_list>
#include <span>
#include <string_view>

#include "ui/toolkit/toolkit.h"

namespace ui::icons {

// The drawing context of one icon. All positions, radii and font sizes of its operations are
// grid units; each operation maps them into `rect` afresh.
struct IconGrid {
  toolkit::Painter* painter = nullptr;
  toolkit::Rect rect;
  toolkit::Color icon;
  toolkit::Color accent;
  float stroke_width = 1.25F;

  using Points = std::initializer_list<toolkit::Point>;

  float unit() const;
  toolkit::Point map(toolkit::Point grid) const;

  void stroke(Points points) const;
  void stroke(std::span<const toolkit::Point> points) const;
  void stroke_colored(Points points, toolkit::Color colour) const;
  void stroke_colored(std::span<const toolkit::Point> points, toolkit::Color colour) const;
  void outline(Points points, toolkit::Color colour) const;
  void outline(std::span<const toolkit::Point> points, toolkit::Color colour) const;
  void fill_polygon(Points points, toolkit::Color colour) const;
  void fill_polygon(std::span<const toolkit::Point> points, toolkit::Color colour) const;
  void rect_outline(float x0, float y0, float x1, float y1, toolkit::Color colour) const;
  void fill_rect(float x0, float y0, float x1, float y1, toolkit::Color colour) const;
  void circle(float cx, float cy, float r, toolkit::Color colour) const;
  void disc(float cx, float cy, float r, toolkit::Color colour) const;
  void hlines(float x0, float x1, std::initializer_list<float> ys) const;
  void text(float x, float y, float size, std::string_view text, toolkit::Color colour, bool semibold) const;
  void page(float x0, float y0, float x1, float y1) const;
  void caret(toolkit::Color colour) const;

 private:
  toolkit::Stroke line(toolkit::Color colour) const;
  void polyline(std::span<const toolkit::Point> points, bool closed, toolkit::Color colour) const;
};

// The fixed colours of the icons (premultiplied).
inline constexpr toolkit::Color kRed{209, 59, 59, 255};
inline constexpr toolkit::Color kYellow{242, 200, 17, 255};
inline constexpr toolkit::Color kGreen{46, 139, 87, 255};
inline constexpr toolkit::Color kOrange{224, 123, 31, 255};
inline constexpr toolkit::Color kPink{232, 111, 160, 255};

// `colour` multiplied in linear light by `k` (all four components).
toolkit::Color linear_multiply(toolkit::Color colour, float k);

// Paints the icon `name` (matched exactly) into `rect`; an unknown name paints a frame with its
// first character.
void paint_icon(toolkit::Painter& painter, const toolkit::Rect& rect, std::string_view name, toolkit::Color icon,
                toolkit::Color accent);

// Whether `name` is a known icon.
bool is_known_icon(std::string_view name);

// Every known name, in table order (aliases included).
std::span<const std::string_view> icon_names();

}  // namespace ui::icons
