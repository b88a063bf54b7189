#include "ui/dialogs/dialogs_styles.h"

#include <cmath>
#include <cstdio>

#include "doc/styles.h"
#include "engine/cmd/format/para_handlers.h"
#include "ui/i18n/i18n.h"

namespace ui::dialogs {

namespace {

using base::Json;

const Json* member(const Json& object, std::string_view key) {
  if (!object.is_object()) return nullptr;
  const auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

std::optional<std::string> string_member(const Json& object, std::string_view key) {
  const Json* v = member(object, key);
  if (v == nullptr || !v->is_string()) return std::nullopt;
  return v->get<std::string>();
}

bool true_member(const Json& object, std::string_view key) {
  const Json* v = member(object, key);
  return v != nullptr && v->is_boolean() && v->get<bool>();
}

std::optional<double> number_member(const Json& object, std::string_view key) {
  const Json* v = member(object, key);
  if (v == nullptr || !v->is_number()) return std::nullopt;
  return v->get<double>();
}

Json finite_or_null(float value) { return std::isfinite(value) ? base::json_f32(value) : Json(nullptr); }

}  // namespace

std::optional<ModifyStyleDialog> modify_style_state(const engine::session::Session& session, std::string_view id,
                                                    bool back_to_manage) {
  const doc::StyleSheet& sheet = session.doc.styles;
  const doc::Style* style = sheet.get(id);
  if (style == nullptr) return std::nullopt;
  doc::CharProps direct;
  std::optional<std::string_view> para_style;
  if (style->kind == doc::StyleKind::Paragraph) para_style = style->id;
  if (style->kind == doc::StyleKind::Character) direct.style = style->id;
  const doc::EffectiveCharFormat chr = sheet.resolve_char(para_style, nullptr, direct);
  doc::ParaProps para_direct;
  para_direct.style = style->id;
  const doc::EffectiveParaFormat para = sheet.resolve_para(para_direct);
  ModifyStyleDialog dialog;
  dialog.id = style->id;
  dialog.name = style->name;
  dialog.font = chr.font;
  dialog.size = chr.size;
  dialog.bold = chr.bold;
  dialog.italic = chr.italic;
  dialog.color = chr.color.rgb ? engine::cmd::para::hex_rgb(*chr.color.rgb) : std::string("auto");
  dialog.before = para.spaceBefore;
  dialog.after = para.spaceAfter;
  dialog.back_to_manage = back_to_manage;
  return dialog;
}

Json new_style_params(const NewStyleDialog& dialog) {
  return Json{{"name", dialog.name}, {"basedOn", dialog.based_on}};
}

Json modify_style_params(const ModifyStyleDialog& dialog) {
  Json chr{{"font", dialog.font}, {"size", finite_or_null(dialog.size)}, {"bold", dialog.bold}, {"italic", dialog.italic}};
  if (const std::optional<doc::Rgb> rgb = doc::parse_hex_color(dialog.color)) {
    chr["color"] = Json{{"Rgb", Json::array({rgb->r, rgb->g, rgb->b})}};
  }
  return Json{{"style", dialog.id},
              {"name", dialog.name},
              {"chr", std::move(chr)},
              {"para", Json{{"spaceBefore", finite_or_null(dialog.before)}, {"spaceAfter", finite_or_null(dialog.after)}}}};
}

std::string created_style_id(const Json& reply) { return string_member(reply, "id").value_or(std::string()); }

ManageStylesDialog open_manage_styles(engine::session::Session& session) {
  ManageStylesDialog dialog;
  const auto state = session.execute("format.state", Json::object());
  if (state) dialog.selected = string_member(*state, "style").value_or(std::string());
  return dialog;
}

const Json* repair_selection(const Json& list, std::string& selected) {
  if (!list.is_array()) {
    selected.clear();
    return nullptr;
  }
  for (const Json& entry : list) {
    if (string_member(entry, "id") == selected) return &entry;
  }
  selected = list.empty() ? std::string() : string_member(list.front(), "id").value_or(std::string());
  for (const Json& entry : list) {
    if (string_member(entry, "id") == selected) return &entry;
  }
  return nullptr;
}

std::string style_row_text(const Json& entry) {
  const std::string type = string_member(entry, "type").value_or(std::string());
  const char* marker = type == "table" ? "⊞" : type == "linked" ? "¶a" : type == "character" ? "a" : "¶";
  return std::string(marker) + "  " + string_member(entry, "name").value_or(std::string());
}

std::string one_decimal(double value) {
  if (!std::isfinite(value)) return "0";
  const double rounded = std::round(value * 10) / 10;  // std::round goes half away from zero
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.1f", rounded);
  std::string text = buffer;
  if (text.ends_with(".0")) text.resize(text.size() - 2);
  if (text == "-0") text = "0";
  return text;
}

std::string style_summary(const Json& entry) {
  std::vector<std::string> pieces;
  const std::string type = string_member(entry, "type").value_or(std::string());
  pieces.push_back(i18n::tr(type == "table"       ? "Table style"
                            : type == "linked"    ? "Linked style (paragraph and character)"
                            : type == "character" ? "Character style"
                                                  : "Paragraph style"));
  if (true_member(entry, "builtIn")) pieces.push_back(i18n::tr("Built-in style"));
  static const Json kNoFormat = Json::object();
  const Json* found = member(entry, "format");
  const Json& format = found != nullptr && found->is_object() ? *found : kNoFormat;
  if (const auto font = string_member(format, "font")) pieces.push_back(i18n::fill(i18n::tr("Font: {font}"), {{"font", *font}}));
  if (const auto size = number_member(format, "size")) {
    pieces.push_back(i18n::fill(i18n::tr("{size} pt"), {{"size", one_decimal(*size)}}));
  }
  if (true_member(format, "bold")) pieces.push_back(i18n::tr("Bold"));
  if (true_member(format, "italic")) pieces.push_back(i18n::tr("Italic"));
  if (const auto color = string_member(format, "color")) {
    pieces.push_back(i18n::fill(i18n::tr("Color: {color}"), {{"color", "#" + *color}}));
  }
  const auto before = number_member(format, "spaceBefore");
  const auto after = number_member(format, "spaceAfter");
  if (before) pieces.push_back(i18n::fill(i18n::tr("Space before: {pt} pt"), {{"pt", one_decimal(*before)}}));
  if (after) pieces.push_back(i18n::fill(i18n::tr("Space after: {pt} pt"), {{"pt", one_decimal(*after)}}));
  if (const auto base = string_member(entry, "basedOn")) {
    pieces.push_back(i18n::fill(i18n::tr("Based on: {style}"), {{"style", *base}}));
  }
  std::string out;
  for (const std::string& piece : pieces) {
    if (!out.empty()) out += ", ";
    out += piece;
  }
  return out;
}

NewStyleDialog new_style_from_entry(const Json& entry) {
  return NewStyleDialog{"Style1", string_member(entry, "name").value_or(std::string()), true};
}

}  // namespace ui::dialogs
