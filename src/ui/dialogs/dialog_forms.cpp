#include "ui/dialogs/dialog_forms.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/utf8.h"
#include "doc/enum_names.h"
#include "doc/numbering.h"
#include "commands/format/lists.h"
#include "commands/format/para_handlers.h"
#include "commands/review/review.h"
#include "engine/json/props_para.h"
#include "engine/json/write.h"

namespace ui {
namespace {

using base::Json;
using base::json_f32;

constexpr std::uint32_t kMaxListStart = 32767;
constexpr std::uint32_t kMaxRestartAfter = 8;
constexpr double kPointsPerInch = 72;

// A length in points as inches, when it is a number whose quotient is a finite float.
std::optional<float> inches_of(const Json& object, std::string_view key) {
  const Json* v = dialogs::json_member(object, key);
  if (v == nullptr || !v->is_number()) return std::nullopt;
  const auto inches = static_cast<float>(v->get<double>() / kPointsPerInch);
  if (!std::isfinite(inches)) return std::nullopt;
  return inches;
}

// A colour text of the engine as "RRGGBB"; empty for anything else (the words for unset colours).
std::string color_of(const Json& object, std::string_view key) {
  const Json* v = dialogs::json_member(object, key);
  if (v == nullptr || !v->is_string()) return {};
  const std::optional<doc::Rgb> rgb = doc::parse_hex_color(v->get_ref<const std::string&>());
  return rgb ? doc::hex_color(*rgb) : std::string();
}

Json float_array(const std::vector<float>& values) {
  Json out = Json::array();
  for (const float v : values) out.push_back(json_f32(v));
  return out;
}

}  // namespace

std::string_view border_setting_name(BorderSetting setting) {
  static constexpr std::array<std::string_view, 5> kNames{"none", "box", "shadow", "threeD", "custom"};
  return kNames[static_cast<std::size_t>(setting)];
}

std::string_view columns_apply_name(ColumnsApply apply) {
  static constexpr std::array<std::string_view, 3> kNames{"document", "forward", "section"};
  return kNames[static_cast<std::size_t>(apply)];
}

Json TabsForm::to_json() const {
  Json listed = Json::array();
  for (const doc::TabStop& stop : stops) listed.push_back(json::to_value(stop, json::tab_stop_record()));
  return Json{
      {"stops", std::move(listed)},
      {"pos", json_f32(pos)},
      {"align", std::string(doc::enum_name(align))},
      {"leader", std::string(doc::enum_name(leader))},
      {"defaultTab", json_f32(default_tab)},
      {"cleared", float_array(cleared)},
      {"clearAll", clear_all},
      {"selected", selected ? Json(static_cast<std::uint64_t>(*selected)) : Json(nullptr)},
  };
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

void InsertDialog::add_to_json(Json& object) const {
  if (const auto* columns = std::get_if<ColumnsForm>(&form)) {
    Json cols = Json::array();
    for (const auto& [width, spacing] : columns->cols) cols.push_back(Json::array({json_f32(width), json_f32(spacing)}));
    object["form"] = "columns";
    object["count"] = columns->count;
    object["equal"] = columns->equal;
    object["cols"] = std::move(cols);
    object["separator"] = columns->separator;
    object["apply"] = std::string(columns_apply_name(columns->apply));
    object["textWidth"] = json_f32(columns->text_width);
    object["sections"] = columns->sections;
  } else if (const auto* symbol = std::get_if<SymbolForm>(&form)) {
    object["form"] = "symbol";
    object["tab"] = symbol->tab;
    object["font"] = symbol->font;
    std::string selected;
    if (symbol->selected) base::utf8::append(selected, *symbol->selected);
    object["selected"] = symbol->selected ? Json(selected) : Json(nullptr);
    object["code"] = symbol->code;
    object["special"] = symbol->special;
    object["textFont"] = symbol->text_font;
  } else {
    const FieldForm& field = std::get<FieldForm>(form);
    object["form"] = "field";
    object["category"] = field.category;
    object["name"] = field.name;
    object["dateFormat"] = field.date_format;
    object["numberFormat"] = field.number_format;
    object["target"] = field.target;
    object["preserve"] = field.preserve;
    object["codes"] = field.codes;
    object["code"] = field.code;
  }
}

ListLevelForm ListLevelForm::from_level_json(std::size_t index, const Json& level) {
  ListLevelForm out;
  out.text = dialogs::json_text(level, "text");
  out.format = dialogs::json_text(level, "format");
  out.style = dialogs::json_text(level, "style");
  out.align = dialogs::json_text(level, "align");
  out.follow = dialogs::json_text(level, "follow");
  out.font = dialogs::json_text(level, "font");
  const std::optional<std::uint64_t> start = dialogs::json_count(level, "start");
  out.start = start ? static_cast<std::uint32_t>(std::min<std::uint64_t>(*start, kMaxListStart)) : 1;
  const auto at_index = static_cast<std::uint32_t>(std::min<std::size_t>(index, kMaxRestartAfter));
  if (const std::optional<std::uint64_t> after = dialogs::json_count(level, "restartAfter")) {
    out.restart = *after != 0;
    out.restart_after =
        *after > 0 ? static_cast<std::uint32_t>(std::min<std::uint64_t>(*after, kMaxRestartAfter)) : at_index;
  } else {
    out.restart = true;
    out.restart_after = at_index;
  }
  if (out.restart_after == 0) out.restart_after = 1;
  out.aligned_at = inches_of(level, "alignedAt").value_or(0);
  const std::optional<float> indent = inches_of(level, "indentAt");
  out.indent_at = indent.value_or(0);
  const std::optional<float> tab = inches_of(level, "tabAt");
  out.tab_on = tab.has_value();
  out.tab_at = tab ? *tab : indent.value_or(0);
  out.bold = dialogs::json_flag(level, "bold").value_or(false);
  out.italic = dialogs::json_flag(level, "italic").value_or(false);
  out.legal = dialogs::json_flag(level, "legal").value_or(false);
  return out;
}

Json ListLevelForm::to_json() const {
  return Json{
      {"text", text},         {"format", format},          {"start", start},      {"restart", restart},
      {"restartAfter", restart_after}, {"style", style},   {"align", align},      {"alignedAt", json_f32(aligned_at)},
      {"indentAt", json_f32(indent_at)}, {"follow", follow}, {"tabOn", tab_on},   {"tabAt", json_f32(tab_at)},
      {"font", font},         {"bold", bold},              {"italic", italic},    {"legal", legal},
  };
}

DefineListForm DefineListForm::from_session(const engine::session::Session& session) {
  std::optional<commands::lists::Levels> found;
  if (const std::optional<std::uint32_t> num = commands::lists::list_at_caret(session)) {
    found = commands::lists::levels_of(session.doc.numbering, *num);
  }
  std::vector<doc::Level> levels;
  if (found) {
    levels.assign(found->begin(), found->end());
  } else {
    levels = doc::ListKind::of(doc::ListKind::Kind::Number).levels();
  }
  DefineListForm out;
  for (std::size_t i = 0; i < out.levels.size(); ++i) {
    const Json level = i < levels.size() ? commands::lists::level_json(levels[i]) : Json(nullptr);
    out.levels[i] = ListLevelForm::from_level_json(i, level);
  }
  for (const doc::Style& style : session.doc.styles.styles) {
    if (style.kind == doc::StyleKind::Paragraph && !style.hidden) out.linkable_styles.emplace_back(style.id, style.name);
  }
  std::stable_sort(out.linkable_styles.begin(), out.linkable_styles.end(),
                   [](const auto& a, const auto& b) { return a.second < b.second; });
  return out;
}

Json DefineListForm::to_json() const {
  Json listed = Json::array();
  for (const ListLevelForm& form : levels) listed.push_back(form.to_json());
  return Json{{"levels", std::move(listed)}, {"level", static_cast<std::uint64_t>(level)}};
}

TrackOptionsForm TrackOptionsForm::from_markup_json(const engine::session::MarkupOptions& options) {
  return from_markup_value(commands::review::markup_options_json(options));
}

TrackOptionsForm TrackOptionsForm::from_markup_value(const Json& markup) {
  TrackOptionsForm out;
  out.comments = dialogs::json_flag(markup, "comments").value_or(true);
  out.ink = dialogs::json_flag(markup, "ink").value_or(true);
  out.insertions_deletions = dialogs::json_flag(markup, "insertionsDeletions").value_or(true);
  out.formatting = dialogs::json_flag(markup, "formatting").value_or(true);
  out.track_formatting = dialogs::json_flag(markup, "trackFormatting").value_or(true);
  out.balloons = dialogs::json_text(markup, "balloons");
  out.insert_mark = dialogs::json_text(markup, "insertMark");
  out.delete_mark = dialogs::json_text(markup, "deleteMark");
  out.changed_lines = dialogs::json_text(markup, "changedLines");
  out.insert_color = color_of(markup, "insertColor");
  out.delete_color = color_of(markup, "deleteColor");
  out.changed_lines_color = color_of(markup, "changedLinesColor");
  return out;
}

Json TrackOptionsForm::to_json() const {
  return Json{
      {"comments", comments},
      {"ink", ink},
      {"insertionsDeletions", insertions_deletions},
      {"formatting", formatting},
      {"balloons", balloons},
      {"insertMark", insert_mark},
      {"insertColor", insert_color},
      {"deleteMark", delete_mark},
      {"deleteColor", delete_color},
      {"changedLines", changed_lines},
      {"changedLinesColor", changed_lines_color},
      {"trackFormatting", track_formatting},
  };
}

namespace dialogs {

const Json* json_member(const Json& object, std::string_view key) {
  if (!object.is_object()) return nullptr;
  const auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

std::optional<std::string> json_string(const Json& object, std::string_view key) {
  const Json* v = json_member(object, key);
  if (v == nullptr || !v->is_string()) return std::nullopt;
  return v->get<std::string>();
}

std::optional<bool> json_flag(const Json& object, std::string_view key) {
  const Json* v = json_member(object, key);
  if (v == nullptr || !v->is_boolean()) return std::nullopt;
  return v->get<bool>();
}

std::optional<double> json_number(const Json& object, std::string_view key) {
  const Json* v = json_member(object, key);
  if (v == nullptr || !v->is_number()) return std::nullopt;
  return v->get<double>();
}

std::optional<std::uint64_t> json_count(const Json& object, std::string_view key) {
  const Json* v = json_member(object, key);
  if (v == nullptr) return std::nullopt;
  if (v->is_number_unsigned()) return v->get<std::uint64_t>();
  if (v->is_number_integer() && v->get<std::int64_t>() >= 0) return static_cast<std::uint64_t>(v->get<std::int64_t>());
  return std::nullopt;
}

std::string json_text(const Json& object, std::string_view key) { return json_string(object, key).value_or(std::string()); }

std::vector<std::string> json_strings(const Json& object, std::string_view key) {
  std::vector<std::string> out;
  const Json* v = json_member(object, key);
  if (v == nullptr || !v->is_array()) return out;
  for (const Json& item : *v) {
    if (item.is_string()) out.push_back(item.get<std::string>());
  }
  return out;
}

}  // namespace dialogs

}  // namespace ui
