// The Columns dialog's form arithmetic: opening from the section at the caret, equal columns,
// the presets, the settling of a column edit and the command parameters.
#include <algorithm>
#include <cmath>

#include "engine/cmd/layout.h"
#include "ui/dialogs/dialog_forms.h"

namespace ui {

namespace {

using base::Json;

constexpr std::uint32_t kMaxColumns = 12;
constexpr float kMinColumnWidth = 0.25F;  // inches
constexpr float kPresetSpacing = 0.5F;    // inches
constexpr double kPointsPerInch = 72;

// Inches as points rounded to two decimals; null when not finite.
Json points(float inches) {
  const double value = std::round(static_cast<double>(inches) * kPointsPerInch * 100) / 100;
  if (!std::isfinite(value)) return Json(nullptr);
  return Json(value);
}

}  // namespace

ColumnsForm ColumnsForm::from_session(const engine::session::Session& session) {
  const doc::SectionProps section = engine::cmd::layout::section_at_caret(session);
  ColumnsForm form;
  form.count = std::clamp<std::uint32_t>(section.columns.count, 1, kMaxColumns);
  form.separator = section.columns.separator;
  const float text = section.pageW - section.marginLeft - section.marginRight - section.gutter;
  form.text_width = std::max(std::isnan(text) ? 18.0F : text, 18.0F) / static_cast<float>(kPointsPerInch);
  form.sections = session.doc.sections().size() >= 2;
  form.apply = form.sections ? ColumnsApply::Section : ColumnsApply::Document;
  const auto& widths = section.columns.widths;
  if (form.count >= 2 && widths.size() == form.count) {
    form.equal = false;
    for (const auto& [width, space] : widths) {
      form.cols.push_back({width / static_cast<float>(kPointsPerInch), space / static_cast<float>(kPointsPerInch)});
    }
    return form;
  }
  form.equal = true;
  const float spacing = std::max(section.columns.space, 0.0F) / static_cast<float>(kPointsPerInch);
  form.cols.assign(form.count, {0.0F, std::isnan(spacing) ? 0.0F : spacing});
  form.distribute();
  return form;
}

void ColumnsForm::distribute() {
  count = std::clamp<std::uint32_t>(count, 1, kMaxColumns);
  const float first_space = cols.empty() ? kPresetSpacing : cols.front()[1];
  float spacing = first_space;
  if (count > 1) {
    const float most = std::max(text_width - kMinColumnWidth * static_cast<float>(count), 0.0F) /
                       static_cast<float>(count - 1);
    spacing = std::clamp(std::isnan(first_space) ? 0.0F : first_space, 0.0F, most);
  }
  const float width = (text_width - static_cast<float>(count - 1) * spacing) / static_cast<float>(count);
  cols.assign(count, {width, spacing});
  if (count > 1) cols.back()[1] = 0;
}

void ColumnsForm::apply_preset(std::string_view key) {
  if (key == "left" || key == "right") {
    count = 2;
    equal = false;
    const float body = text_width - kPresetSpacing;
    const float narrow = body / 3;
    const float wide = 2 * body / 3;
    if (key == "left") {
      cols = {{narrow, kPresetSpacing}, {wide, 0.0F}};
    } else {
      cols = {{wide, kPresetSpacing}, {narrow, 0.0F}};
    }
    return;
  }
  count = key == "two" ? 2 : key == "three" ? 3 : 1;
  equal = true;
  if (!cols.empty()) cols.front()[1] = kPresetSpacing;
  distribute();
}

std::optional<std::string_view> ColumnsForm::current_preset() const {
  if (count == 1 || equal) {
    switch (count) {
      case 1: return "one";
      case 2: return "two";
      case 3: return "three";
      default: return std::nullopt;
    }
  }
  if (count == 2 && cols.size() >= 2) {
    const float w0 = cols[0][0];
    const float w1 = cols[1][0];
    if (std::fabs(2 * w0 - w1) < 0.02F) return "left";
    if (std::fabs(2 * w1 - w0) < 0.02F) return "right";
  }
  return std::nullopt;
}

void ColumnsForm::edit_column(std::size_t index) {
  const std::size_t len = cols.size();
  if (equal) {
    if (index < len && len > 1) {
      float spacing = 0;
      if (index == 0 && std::fabs(cols[0][0] - cols[1][0]) > 0.0001F) {
        spacing = std::max((text_width - cols[0][0] * static_cast<float>(len)) / static_cast<float>(len - 1), 0.0F);
      } else {
        spacing = std::max(cols[index][1], 0.0F);
      }
      cols.front()[1] = spacing;
    }
    distribute();
    return;
  }
  if (len < 2 || index >= len) return;
  cols.back()[1] = 0;
  float total = 0;
  for (const auto& [width, space] : cols) total += width + space;
  const std::size_t neighbour = index + 1 < len ? index + 1 : index - 1;
  const float absorbed = cols[neighbour][0] - (total - text_width);
  cols[neighbour][0] = std::max(absorbed, kMinColumnWidth);
  float excess = std::max(kMinColumnWidth - absorbed, 0.0F);
  if (excess > 0) {
    const float from_width = std::min(excess, std::max(cols[index][0] - kMinColumnWidth, 0.0F));
    cols[index][0] -= from_width;
    excess -= from_width;
    cols[index][1] = std::max(cols[index][1] - excess, 0.0F);
  }
}

Json ColumnsForm::to_params() const {
  if (count < 2 || equal) {
    return Json{{"count", count},
                {"space", cols.empty() ? Json(36) : points(cols.front()[1])},
                {"separator", separator},
                {"apply", std::string(columns_apply_name(apply))}};
  }
  Json widths = Json::array();
  for (const auto& [width, space] : cols) widths.push_back(Json::array({points(width), points(space)}));
  return Json{{"widths", std::move(widths)}, {"separator", separator}, {"apply", std::string(columns_apply_name(apply))}};
}

}  // namespace ui
