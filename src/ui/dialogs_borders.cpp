#include "ui/dialogs_borders.h"

#include <algorithm>
#include <cmath>

#include "doc/enum_names.h"
#include "engine/cmd/layout.h"
#include "engine/cmd/para_handlers.h"

namespace ui {

namespace {

using base::Json;
using dialogs_para::Side;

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
  set.color = reference.color ? engine::cmd::para::hex_rgb(*reference.color) : std::string();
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
                     Json{{"color", rgb ? Json(engine::cmd::para::hex_rgb(*rgb)) : Json(nullptr)}});
  }
  return out;
}

namespace dialogs_para {

std::optional<BordersDialog> borders_form_from_document(const engine::session::Session& session, std::uint32_t tab) {
  const doc::Pos& caret = session.selection.focus;
  const doc::Paragraph* paragraph = session.doc.para_at(caret.story, caret.path);
  if (paragraph == nullptr) return std::nullopt;
  const doc::EffectiveParaFormat format = session.doc.styles.resolve_para(paragraph->props);
  BordersDialog dialog;
  BordersForm& form = dialog.form;
  form.tab = std::min<std::uint32_t>(tab, 2);
  form.para = BorderSetForm::from_borders(format.borders);
  form.page = BorderSetForm::from_borders(engine::cmd::layout::section_at_caret(session).pageBorders);
  form.fill = format.shading ? engine::cmd::para::hex_rgb(*format.shading) : std::string();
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

}  // namespace dialogs_para

}  // namespace ui
