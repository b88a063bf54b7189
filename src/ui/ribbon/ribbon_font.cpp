#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "ui/ribbon/previews.h"
#include "ui/ribbon/ribbon.h"
#include "ui/ribbon/ribbon_fields.h"
#include "ui/ribbon/ribbon_items.h"
#include "ui/shell/app.h"
#include "ui/toolkit/widgets.h"

namespace ui::ribbon {
namespace {

// The font sizes the size box offers, in points.
constexpr double kFontSizes[] = {8, 9, 10, 10.5, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};

bool state_flag(const base::Json* state, std::string_view key) {
  if (state == nullptr || !state->is_object()) return false;
  const auto it = state->find(key);
  return it != state->end() && it->is_boolean() && it->get<bool>();
}

std::string state_font(const base::Json* state) {
  if (state == nullptr || !state->is_object()) return {};
  const auto it = state->find("font");
  return it != state->end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::string state_size(const base::Json* state) {
  if (state == nullptr || !state->is_object()) return {};
  const auto it = state->find("size");
  return it != state->end() && it->is_number() ? size_text(it->get<double>()) : std::string();
}

// The families of the font box, read once.
const std::vector<std::string>& font_names() {
  static const std::vector<std::string> names = [] {
    std::optional<std::vector<std::string>> cache;
    return widgets::font_family_names(cache);
  }();
  return names;
}

const std::vector<std::string>& size_texts() {
  static const std::vector<std::string> texts = [] {
    std::vector<std::string> out;
    for (double s : kFontSizes) out.push_back(size_text(s));
    return out;
  }();
  return texts;
}

}  // namespace

std::string size_text(double points) {
  if (!std::isfinite(points)) return {};
  if (points == std::floor(points) && std::fabs(points) < 1e15) return std::to_string(static_cast<long long>(points));
  char buf[32];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, points);
  return ec == std::errc() ? std::string(buf, end) : std::string();
}

std::optional<base::Json> size_box_value(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (end != text.data() + text.size() || (ec != std::errc() && ec != std::errc::result_out_of_range)) {
    return std::nullopt;
  }
  if (ec == std::errc::result_out_of_range || !std::isfinite(value)) return base::Json();  // sent as null
  return base::Json(value);
}

float font_name_size_row(toolkit::Context& ctx, App& app, Point at, const base::Json* state) {
  const widgets::RowPainter preview = [&ctx](toolkit::Painter&, const toolkit::Rect& rect, std::string_view family) {
    (void)previews::font_preview_row(ctx, rect, std::string(family));
  };
  if (const std::optional<std::string> name =
          widgets::search_combo(ctx, at, "font", 150, state_font(state), font_names(), preview, true)) {
    (void)app.run_command("format.font", base::Json{{"name", *name}});
  }
  float x = at.x + 150 + 1;
  if (const std::optional<std::string> size =
          widgets::search_combo(ctx, Point{x, at.y}, "size", 52, state_size(state), size_texts(), {}, false)) {
    if (std::optional<base::Json> value = size_box_value(*size)) {
      (void)app.run_command("format.size", base::Json{{"size", std::move(*value)}});
    }
  }
  x += 52 + 1 + 3;
  x = small_button(ctx, app, Point{x, at.y}, "grow", std::nullopt, "Increase Font Size", "format.growFont",
                   base::Json::object(), false).rect.right + 1;
  x = small_button(ctx, app, Point{x, at.y}, "shrink", std::nullopt, "Decrease Font Size", "format.shrinkFont",
                   base::Json::object(), false).rect.right + 1;
  x = dropdown_button(ctx, app, Point{x, at.y}, "case", std::nullopt, "Change Case", false, menu("Change Case")).rect.right + 1;
  x = small_button(ctx, app, Point{x, at.y}, "clear", std::nullopt, "Clear All Formatting", "format.clear",
                   base::Json::object(), false).rect.right;
  return x - at.x;
}

float font_style_row(toolkit::Context& ctx, App& app, Point at, const base::Json* state) {
  float x = at.x;
  const auto toggle = [&](std::string_view icon, std::string_view label, std::string_view command,
                          std::string_view key) {
    x = small_button(ctx, app, Point{x, at.y}, icon, std::nullopt, label, command, base::Json::object(),
                     state_flag(state, key)).rect.right + 1;
  };
  toggle("bold", "Bold", "format.bold", "bold");
  toggle("italic", "Italic", "format.italic", "italic");
  x = split_colour_button(ctx, app, Point{x, at.y}, "underline", "Underline", "format.underline",
                          base::Json::object(), state_flag(state, "underline"), std::nullopt, menu("Underline"))
          .second.rect.right + 1;
  toggle("strike", "Strikethrough", "format.strikethrough", "strike");
  toggle("subscript", "Subscript", "format.subscript", "subscript");
  toggle("superscript", "Superscript", "format.superscript", "superscript");
  toggle("charborder", "Character Border", "format.border", "border");
  x += 4;
  x = dropdown_button(ctx, app, Point{x, at.y}, "effects", std::nullopt, "Text Effects and Typography", false,
                      menu("Text Effects and Typography")).rect.right + 1;
  x = split_colour_button(ctx, app, Point{x, at.y}, "highlight", "Text Highlight Color", "format.highlight",
                          base::Json{{"color", app.canvas.highlight_color}}, false, std::nullopt,
                          menu("Text Highlight Color"))
          .second.rect.right + 1;
  const std::optional<toolkit::Color> bar = hex_colour(app.canvas.font_color);
  x = split_colour_button(ctx, app, Point{x, at.y}, "fontcolor", "Font Color", "format.color",
                          base::Json{{"color", app.canvas.font_color}}, false, bar, menu("Font Color"))
          .second.rect.right;
  return x - at.x;
}

std::optional<toolkit::Color> hex_colour(std::string_view hex) {
  if (hex.size() != 6) return std::nullopt;
  unsigned value = 0;
  const auto [end, ec] = std::from_chars(hex.data(), hex.data() + 6, value, 16);
  if (ec != std::errc() || end != hex.data() + 6) return std::nullopt;
  return toolkit::Color{static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8),
                        static_cast<std::uint8_t>(value), 255};
}

float font_group(toolkit::Context& ctx, App& app, Point origin, const base::Json* state) {
  const float upper = font_name_size_row(ctx, app, origin, state);
  const float lower = font_style_row(ctx, app, Point{origin.x, origin.y + 22 + 3}, state);
  return std::max(upper, lower);
}

}  // namespace ui::ribbon
