#include "ui/dialogs/borders.h"

#include <algorithm>
#include <cmath>

#include "base/float_text.h"
#include "doc/enum_names.h"
#include "commands/format/para_handlers.h"
#include "commands/page_layout.h"
#include "ui/dialogs/dialog_fit.h"
#include "ui/dialogs/dialog.h"
#include "ui/dialogs/dialogs.h"
#include "ui/i18n/i18n.h"
#include "ui/shell/app.h"
#include "ui/toolkit/colour_button.h"
#include "ui/toolkit/palette.h"
#include "ui/toolkit/widgets_kit.h"

namespace ui {

namespace {

using base::Json;
using base::json_f32;
using dialogs::Side;

constexpr std::size_t kSideCount = 5;
constexpr std::array<std::string_view, kSideCount> kSideKeys{"top", "bottom", "left", "right", "between"};
constexpr float kLengthTolerance = 0.0001F;

bool is_on(const std::optional<doc::Border>& border) { return border && border->is_visible(); }

const std::optional<doc::Border>& side_of(const doc::Borders& borders, std::size_t side) {
  switch (side) {
    case 0: return borders.top;
    case 1: return borders.bottom;
    case 2: return borders.left;
    case 3: return borders.right;
    default: return borders.between;
  }
}

bool outer_only(const std::array<bool, kSideCount>& sides) {
  return sides[0] && sides[1] && sides[2] && sides[3] && !sides[4];
}

bool same_set(const BorderSetForm& a, const BorderSetForm& b) {
  return a.setting == b.setting && a.style == b.style && a.color == b.color && a.sides == b.sides &&
         !(std::fabs(a.width - b.width) > kLengthTolerance);
}

// The width held to 0.25..6 and doubled (at most 6) when `heavy`.
float stroke_base(float width, bool heavy) {
  float base = std::clamp(std::isnan(width) ? 0.25F : width, 0.25F, 6.0F);
  if (heavy) base = std::min(base * 2, 6.0F);
  return base;
}

bool heavy_side(BorderSetting setting, std::size_t side) {
  if (setting == BorderSetting::Shadow) return side == 1 || side == 3;
  if (setting == BorderSetting::ThreeD) return side == 0 || side == 2;
  return false;
}

Json color_array(const std::optional<doc::Rgb>& rgb) {
  if (!rgb) return Json(nullptr);
  return Json::array({rgb->r, rgb->g, rgb->b});
}

}  // namespace

BorderSetForm BorderSetForm::from_borders(const std::optional<doc::Borders>& borders) {
  BorderSetForm set;
  if (borders) {
    for (std::size_t i = 0; i < kSideCount; ++i) set.sides[i] = is_on(side_of(*borders, i));
  }
  const auto first = std::find(set.sides.begin(), set.sides.end(), true);
  if (first == set.sides.end()) return set;  // none, single, 0.5, no colour
  const doc::Border& reference = *side_of(*borders, static_cast<std::size_t>(first - set.sides.begin()));
  set.style = reference.style;
  set.width = reference.width > 0 ? reference.width : 0.5F;
  set.color = reference.color ? doc::hex_color(*reference.color) : std::string();
  set.setting = BorderSetting::Custom;
  if (outer_only(set.sides)) {
    const float top = borders->top->width;
    const float bottom = borders->bottom->width;
    const float left = borders->left->width;
    const float right = borders->right->width;
    if (top == left && bottom == right && bottom > top) {
      set.setting = BorderSetting::Shadow;
      set.width = top;
    } else if (top == left && bottom == right && bottom < top) {
      set.setting = BorderSetting::ThreeD;
      set.width = bottom;
    } else if (top == bottom && top == left && top == right) {
      set.setting = BorderSetting::Box;
    }
  }
  return set;
}

Json BorderSetForm::sides_param() const {
  Json out = Json::object();
  const std::optional<doc::Rgb> rgb = doc::parse_hex_color(color);
  // The border commands' names by style value; "nil" turns a side off.
  static constexpr std::array<std::string_view, 9> kStyleNames{"nil",   "single", "double",  "dotted", "dashed",
                                                               "thick", "triple", "dotDash", "wave"};
  const auto index = static_cast<std::size_t>(style);
  const std::string_view name = index < kStyleNames.size() ? kStyleNames[index] : "single";
  for (std::size_t i = 0; i < kSideCount; ++i) {
    if (!sides[i]) continue;
    Json side{{"style", std::string(name)}, {"width", base::json_f32(stroke_base(width, heavy_side(setting, i)))}};
    if (rgb) side["color"] = color;
    out[std::string(kSideKeys[i])] = std::move(side);
  }
  return out;
}

std::vector<std::pair<std::string, Json>> BordersForm::commands(const BordersForm& opening) const {
  std::vector<std::pair<std::string, Json>> out;
  if (!same_set(para, opening.para) || to_text != opening.to_text) {
    if (to_text) {
      // A character border has one line: the first side on of top, left, bottom, right.
      constexpr std::array<std::size_t, 4> kOrder{0, 2, 1, 3};
      const auto* reference = std::find_if(kOrder.begin(), kOrder.end(), [&](std::size_t i) { return para.sides[i]; });
      Json border{{"space", 0}};
      if (reference == kOrder.end()) {
        border["style"] = "none";
        border["width"] = 0;
        border["color"] = nullptr;
      } else {
        border["style"] = std::string(doc::enum_name(para.style));
        border["width"] = base::json_f32(stroke_base(para.width, heavy_side(para.setting, *reference)));
        border["color"] = color_array(doc::parse_hex_color(para.color));
      }
      out.emplace_back("format.set", Json{{"props", Json{{"border", std::move(border)}}}});
    } else {
      out.emplace_back("para.borders", Json{{"sides", para.sides_param()}});
    }
  }
  if (!same_set(page, opening.page) || whole_doc != opening.whole_doc) {
    out.emplace_back("design.pageBorders",
                     Json{{"sides", page.sides_param()}, {"applyTo", whole_doc ? "document" : "section"}});
  }
  if (fill != opening.fill || fill_to_text != opening.fill_to_text) {
    const std::optional<doc::Rgb> rgb = doc::parse_hex_color(fill);
    out.emplace_back(fill_to_text ? "format.shading" : "para.shading",
                     Json{{"color", rgb ? Json(doc::hex_color(*rgb)) : Json(nullptr)}});
  }
  return out;
}

std::string_view border_setting_name(BorderSetting setting) {
  static constexpr std::array<std::string_view, 5> kNames{"none", "box", "shadow", "threeD", "custom"};
  return kNames[static_cast<std::size_t>(setting)];
}

Json BorderSetForm::to_json() const {
  Json edges = Json::array();
  for (const bool side : sides) edges.push_back(side);
  return Json{
      {"setting", std::string(border_setting_name(setting))},
      {"style", std::string(doc::enum_name(style))},
      {"color", color},
      {"width", json_f32(width)},
      {"sides", std::move(edges)},
  };
}

Json BordersForm::to_json() const {
  return Json{
      {"tab", tab},          {"para", para.to_json()},  {"toText", to_text},          {"page", page.to_json()},
      {"wholeDoc", whole_doc}, {"fill", fill},          {"fillToText", fill_to_text},
  };
}

namespace dialogs {

std::optional<BordersDialog> borders_form_from_document(const engine::session::Session& session, std::uint32_t tab) {
  const doc::Pos& caret = session.selection.focus;
  const doc::Paragraph* paragraph = session.doc.para_at(caret.story, caret.path);
  if (paragraph == nullptr) return std::nullopt;
  const doc::EffectiveParaFormat format = session.doc.styles.resolve_para(paragraph->props);
  BordersDialog dialog;
  BordersForm& form = dialog.form;
  form.tab = std::min<std::uint32_t>(tab, 2);
  form.para = BorderSetForm::from_borders(format.borders);
  form.page = BorderSetForm::from_borders(commands::page_layout::section_at_caret(session).pageBorders);
  form.fill = format.shading ? doc::hex_color(*format.shading) : std::string();
  dialog.opening = form;
  return dialog;
}

toolkit::Rect sample_box(const toolkit::Rect& area, SampleMode mode) {
  switch (mode) {
    case SampleMode::Paragraph: return {area.left + 22, area.top + 22, area.right - 22, area.top + 66};
    case SampleMode::Text: {
      const float width = (area.right - 22 - (area.left + 22)) * 0.62F;
      return {area.left + 22, area.top + 22, area.left + 22 + width, area.top + 36};
    }
    case SampleMode::Page: break;
  }
  return {area.left + 10, area.top + 10, area.right - 10, area.bottom - 10};
}

namespace {

// The distance from `p` to the segment a–b.
float segment_distance(toolkit::Point p, toolkit::Point a, toolkit::Point b) {
  const float dx = b.x - a.x;
  const float dy = b.y - a.y;
  const float length2 = dx * dx + dy * dy;
  float t = length2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2 : 0;
  t = std::clamp(t, 0.0F, 1.0F);
  const float ex = a.x + t * dx - p.x;
  const float ey = a.y + t * dy - p.y;
  return std::sqrt(ex * ex + ey * ey);
}

// The line of each side along the box: (from, to).
std::array<std::pair<toolkit::Point, toolkit::Point>, kSideCount> side_lines(const toolkit::Rect& box) {
  const float middle = (box.top + box.bottom) / 2;
  return {{
      {{box.left, box.top}, {box.right, box.top}},
      {{box.left, box.bottom}, {box.right, box.bottom}},
      {{box.left, box.top}, {box.left, box.bottom}},
      {{box.right, box.top}, {box.right, box.bottom}},
      {{box.left, middle}, {box.right, middle}},
  }};
}

}  // namespace

std::optional<Side> sample_hit(const toolkit::Rect& area, SampleMode mode, toolkit::Point point) {
  const auto lines = side_lines(sample_box(area, mode));
  const std::size_t candidates = mode == SampleMode::Paragraph ? kSideCount : 4;
  std::optional<Side> best;
  float best_distance = kSampleHitDistance;
  for (std::size_t i = 0; i < candidates; ++i) {
    const float distance = segment_distance(point, lines[i].first, lines[i].second);
    if (distance <= best_distance && (!best || distance < best_distance)) {
      best = static_cast<Side>(i);
      best_distance = distance;
    }
  }
  return best;
}

void pick_setting(BorderSetForm& set, BorderSetting setting) {
  set.setting = setting;
  switch (setting) {
    case BorderSetting::None: set.sides = {}; break;
    case BorderSetting::Box:
    case BorderSetting::Shadow:
    case BorderSetting::ThreeD: set.sides = {true, true, true, true, false}; break;
    case BorderSetting::Custom:
      if (std::none_of(set.sides.begin(), set.sides.end(), [](bool on) { return on; })) {
        set.sides = {true, true, true, true, false};
      }
      break;
  }
}

void toggle_side(BorderSetForm& set, Side side) {
  auto& on = set.sides[static_cast<std::size_t>(side)];
  on = !on;
  const bool any = std::any_of(set.sides.begin(), set.sides.end(), [](bool s) { return s; });
  set.setting = any ? BorderSetting::Custom : BorderSetting::None;
}

float side_width(const BorderSetForm& set, Side side) {
  return stroke_base(set.width, heavy_side(set.setting, static_cast<std::size_t>(side)));
}

}  // namespace dialogs

}  // namespace ui

namespace ui::dialogs {

namespace {

using toolkit::Color;
using toolkit::Point;
using toolkit::Rect;
using toolkit::Stroke;

constexpr Color kClear{0, 0, 0, 0};

Color scaled(Color c, float factor) {
  const auto channel = [&](std::uint8_t v) { return static_cast<std::uint8_t>(std::lround(v * factor)); };
  return Color{channel(c.r), channel(c.g), channel(c.b), c.a};
}

void line(toolkit::Painter& painter, Point a, Point b, float width, Color colour) {
  const std::array<Point, 2> points{a, b};
  painter.path(points, false, kClear, Stroke{width, colour});
}

// Dashes of `on` with gaps of `off` along a–b; with `alternate`, the dashes take turns
// between `on` and `second`.
void dashes(toolkit::Painter& painter, Point a, Point b, float width, Color colour, float on, float off,
            std::optional<float> second = std::nullopt) {
  const float dx = b.x - a.x;
  const float dy = b.y - a.y;
  const float length = std::sqrt(dx * dx + dy * dy);
  if (length <= 0) return;
  const float ux = dx / length;
  const float uy = dy / length;
  float at = 0;
  bool first = true;
  while (at < length) {
    const float dash = first || !second ? on : *second;
    const float end = std::min(at + dash, length);
    line(painter, {a.x + ux * at, a.y + uy * at}, {a.x + ux * end, a.y + uy * end}, width, colour);
    at = end + off;
    first = !first;
  }
}

void draw_side(toolkit::Painter& painter, Point a, Point b, doc::BorderStyle style, float stroke, Color colour) {
  const bool horizontal = std::fabs(b.y - a.y) < std::fabs(b.x - a.x);
  const auto offset = [&](Point p, float d) { return horizontal ? Point{p.x, p.y + d} : Point{p.x + d, p.y}; };
  switch (style) {
    case doc::BorderStyle::None: return;
    case doc::BorderStyle::Single: line(painter, a, b, stroke, colour); return;
    case doc::BorderStyle::Thick: line(painter, a, b, std::min(1.5F * stroke, 6.0F), colour); return;
    case doc::BorderStyle::Double:
    case doc::BorderStyle::Triple: {
      const int count = style == doc::BorderStyle::Double ? 2 : 3;
      const float first = -3.0F * static_cast<float>(count - 1) / 2;
      for (int i = 0; i < count; ++i) {
        const float d = first + 3.0F * static_cast<float>(i);
        line(painter, offset(a, d), offset(b, d), 1, colour);
      }
      return;
    }
    case doc::BorderStyle::Dotted: dashes(painter, a, b, stroke, colour, stroke, 1.5F * stroke); return;
    case doc::BorderStyle::Dashed: dashes(painter, a, b, stroke, colour, 4 * stroke, 2 * stroke); return;
    case doc::BorderStyle::DotDash: dashes(painter, a, b, stroke, colour, 4 * stroke, 2 * stroke, stroke); return;
    case doc::BorderStyle::Wave: {
      const float length = horizontal ? std::fabs(b.x - a.x) : std::fabs(b.y - a.y);
      const int n = std::clamp(static_cast<int>(std::ceil(length / 4)), 1, 400);
      std::vector<Point> points;
      points.reserve(static_cast<std::size_t>(n) + 1);
      for (int i = 0; i <= n; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(n);
        const Point on{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
        points.push_back(offset(on, i % 2 == 0 ? -1.5F : 1.5F));
      }
      painter.path(points, false, kClear, Stroke{1, colour});
      return;
    }
  }
}

}  // namespace

std::optional<Side> draw_border_preview(toolkit::Context& ctx, const Rect& area, const BorderSetForm& set,
                                        std::optional<doc::Rgb> fill, SampleMode mode) {
  const theme::InterfacePalette palette = theme::interface_palette(ctx);
  toolkit::Painter& painter = ctx.painter();
  painter.rounded_rect(area, 2, palette.field, Stroke{1, palette.border});
  const Rect box = sample_box(area, mode);
  if (fill) painter.fill_rect(box, Color{fill->r, fill->g, fill->b, 255});

  // Mock text: three full bars and a short one inside, two and a short one below.
  const Color ink = scaled(palette.border, 0.45F);
  const float bar_left = box.left + 4;
  const float bar_right = box.right - 4;
  const auto bar = [&](float top, float fraction) {
    painter.fill_rect(Rect{bar_left, top, bar_left + (bar_right - bar_left) * fraction, top + 4}, ink);
  };
  for (int i = 0; i < 4; ++i) bar(box.top + 6 + 9.0F * static_cast<float>(i), i == 3 ? 0.6F : 1.0F);
  for (int i = 0; i < 3; ++i) bar(box.bottom + 10 + 9.0F * static_cast<float>(i), i == 2 ? 0.4F : 1.0F);

  const std::optional<doc::Rgb> rgb = doc::parse_hex_color(set.color);
  const Color colour = rgb ? Color{rgb->r, rgb->g, rgb->b, 255} : palette.text;
  const float middle = (box.top + box.bottom) / 2;
  const std::array<std::pair<Point, Point>, 5> lines{{
      {{box.left, box.top}, {box.right, box.top}},
      {{box.left, box.bottom}, {box.right, box.bottom}},
      {{box.left, box.top}, {box.left, box.bottom}},
      {{box.right, box.top}, {box.right, box.bottom}},
      {{box.left, middle}, {box.right, middle}},
  }};
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!set.sides[i]) continue;
    if (i == 4 && mode != SampleMode::Paragraph) continue;
    const float stroke = std::clamp(1.2F * side_width(set, static_cast<Side>(i)), 1.0F, 6.0F);
    draw_side(painter, lines[i].first, lines[i].second, set.style, stroke, colour);
  }

  const widgets::Response response = widgets::interact(ctx, area, toolkit::memory_id("borders_sample"));
  widgets::record(ctx, "preview", "Preview", area);
  if (!response.clicked) return std::nullopt;
  const auto& events = ctx.input().events;
  for (auto it = events.rbegin(); it != events.rend(); ++it) {
    if (const auto* press = std::get_if<toolkit::event::PointerButton>(&*it)) {
      return sample_hit(area, mode, press->pos);
    }
  }
  return std::nullopt;
}

}  // namespace ui::dialogs

namespace ui::dialogs {

namespace {

// The style combo's entries: label and style, in the order shown.
constexpr std::array<std::pair<std::string_view, doc::BorderStyle>, 8> kStyleEntries{{
    {"Single", doc::BorderStyle::Single},
    {"Dotted", doc::BorderStyle::Dotted},
    {"Dashed", doc::BorderStyle::Dashed},
    {"Dot dash", doc::BorderStyle::DotDash},
    {"Double", doc::BorderStyle::Double},
    {"Triple", doc::BorderStyle::Triple},
    {"Thick", doc::BorderStyle::Thick},
    {"Wave", doc::BorderStyle::Wave},
}};
constexpr std::array<float, 9> kWidths{0.25F, 0.5F, 0.75F, 1, 1.5F, 2.25F, 3, 4.5F, 6};
constexpr std::array<std::pair<std::string_view, BorderSetting>, 5> kSettings{{
    {"None", BorderSetting::None},
    {"Box", BorderSetting::Box},
    {"Shadow", BorderSetting::Shadow},
    {"3-D", BorderSetting::ThreeD},
    {"Custom", BorderSetting::Custom},
}};
constexpr std::array<std::string_view, 5> kSideLabels{"Top", "Bottom", "Left", "Right", "Between"};

std::string points_label(float width) {
  return i18n::fill(i18n::tr("{n} pt"), {{"n", base::f32_text(width)}});
}

// "Apply to:" and two radio buttons; `second` is whether the second one is chosen.
void apply_to_row(toolkit::Ui& ui, std::string_view first, std::string_view second, bool& second_chosen) {
  ui.label(i18n::tr("Apply to:"));
  ui.same_line();
  if (ui.radio(i18n::tr(first), !second_chosen)) second_chosen = false;
  ui.same_line();
  if (ui.radio(i18n::tr(second), second_chosen)) second_chosen = true;
}

// The Setting list, the line's style, colour and width, the sample and the side buttons.
void border_page(App& app, toolkit::Ui& ui, BorderSetForm& set, std::string_view name, SampleMode mode,
                 std::optional<doc::Rgb> fill) {
  const bool offer_between = mode == SampleMode::Paragraph;
  dialogs::section_heading(ui, "Setting:");
  for (std::size_t i = 0; i < kSettings.size(); ++i) {
    if (i > 0) ui.same_line();
    const std::string label = i18n::tr(kSettings[i].first);
    if (ui.selectable(label, set.setting == kSettings[i].second, dialogs::fitted_width(ui, label))) {
      pick_setting(set, kSettings[i].second);
    }
  }

  ui.begin_grid(std::string(name) + "_line", 2, toolkit::Point{8, 4});
  ui.label(i18n::tr("Style:"));
  std::vector<std::string> styles;
  for (const auto& [label, style] : kStyleEntries) styles.push_back(i18n::tr(label));
  const auto* shown = std::find_if(kStyleEntries.begin(), kStyleEntries.end(),
                                   [&](const auto& entry) { return entry.second == set.style; });
  std::size_t style_index = shown == kStyleEntries.end() ? 0 : static_cast<std::size_t>(shown - kStyleEntries.begin());
  if (ui.combo(std::string(name) + "style", style_index, styles, 120)) set.style = kStyleEntries[style_index].second;
  ui.end_grid_row();
  ui.label(i18n::tr("Width:"));
  std::vector<std::string> widths;
  for (const float w : kWidths) widths.push_back(points_label(w));
  const auto* listed = std::find(kWidths.begin(), kWidths.end(), set.width);
  std::size_t width_index = static_cast<std::size_t>(listed - kWidths.begin());
  if (listed == kWidths.end()) widths.push_back(points_label(set.width));  // shown while closed
  if (ui.combo(std::string(name) + "width", width_index, widths, 120) && width_index < kWidths.size()) {
    set.width = kWidths[width_index];
  }
  ui.end_grid_row();
  ui.end_grid();
  ui.label(i18n::tr("Color:"));
  ui.same_line();
  dialogs::colour_row(ui, std::string(name) + "color", set.color, dialogs::grid_colours(app.session.doc.settings.themeColors));

  dialogs::section_heading(ui, "Preview");
  const toolkit::Rect area = ui.allocate(kSampleWidth, kSampleHeight);
  if (const std::optional<Side> hit = draw_border_preview(ui.context(), area, set, fill, mode)) toggle_side(set, *hit);
  const std::size_t sides = offer_between ? kSideLabels.size() : 4;
  for (std::size_t i = 0; i < sides; ++i) {
    if (i > 0) ui.same_line(4);
    const std::string label = i18n::tr(kSideLabels[i]);
    if (ui.selectable(label, set.sides[i], dialogs::fitted_width(ui, label))) toggle_side(set, static_cast<Side>(i));
  }
}

}  // namespace

bool draw_borders_dialog(App& app, toolkit::Ui& ui, BordersDialog& dialog) {
  BordersForm& form = dialog.form;
  constexpr std::array<std::string_view, 3> kTabs{"Borders", "Page Border", "Shading"};
  for (std::uint32_t i = 0; i < kTabs.size(); ++i) {
    if (i > 0) ui.same_line();
    const std::string label = i18n::tr(kTabs[i]);
    if (ui.selectable(label, form.tab == i, dialogs::fitted_width(ui, label))) form.tab = i;
  }
  ui.separator();
  const std::optional<doc::Rgb> fill = doc::parse_hex_color(form.fill);
  if (form.tab == 0) {
    border_page(app, ui, form.para, "para", form.to_text ? SampleMode::Text : SampleMode::Paragraph, fill);
    apply_to_row(ui, "Paragraph", "Text", form.to_text);
  } else if (form.tab == 1) {
    border_page(app, ui, form.page, "page", SampleMode::Page, std::nullopt);
    bool this_section = !form.whole_doc;
    apply_to_row(ui, "Whole document", "This section", this_section);
    form.whole_doc = !this_section;
  } else {
    dialogs::section_heading(ui, "Fill");
    (void)dialogs::colour_button(ui, "shading_fill", fill, form.fill, dialogs::grid_colours(app.session.doc.settings.themeColors));
    ui.add_space(6);
    const toolkit::Rect area = ui.allocate(kSampleWidth, kSampleHeight);
    (void)draw_border_preview(ui.context(), area, BorderSetForm{}, doc::parse_hex_color(form.fill),
                              form.fill_to_text ? SampleMode::Text : SampleMode::Paragraph);
    apply_to_row(ui, "Paragraph", "Text", form.fill_to_text);
  }
  const dialogs::Confirmation answer = dialogs::ok_cancel_buttons(ui, i18n::tr("OK"));
  if (!answer.ok) return answer.cancel;
  for (auto& [id, params] : form.commands(dialog.opening)) (void)app.run_command(id, std::move(params));
  return true;
}

}  // namespace ui::dialogs

namespace ui::dialogs {

bool draw_page(App& app, toolkit::Ui& ui, BordersDialog& dialog) { return dialogs::draw_borders_dialog(app, ui, dialog); }

}  // namespace ui::dialogs

namespace ui::dialogs {

std::optional<Dialog> borders_state(App& app, std::uint8_t page) {
  std::optional<BordersDialog> state = dialogs::borders_form_from_document(app.session, page);
  if (!state) return std::nullopt;
  return Dialog{std::move(*state)};
}

}  // namespace ui::dialogs
