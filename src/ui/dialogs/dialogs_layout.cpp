#include "ui/dialogs/dialogs_layout.h"

#include <algorithm>
#include <cmath>

#include "base/json_text.h"
#include "engine/cmd/layout.h"
#include "engine/cmd/mod.h"
#include "engine/cmd/paste.h"
#include "ui/i18n/i18n.h"

namespace ui::dialogs {

namespace {

using base::Json;

constexpr float kPointsPerInch = 72;

Json finite_or_null(float value) { return std::isfinite(value) ? base::json_f32(value) : Json(nullptr); }

struct PasteFormat {
  std::string_view key;
  std::string_view label;
  std::string_view description;
};
constexpr std::array<PasteFormat, 4> kPasteFormats{{
    {"formatted", "Formatted Text", "Keeps the fonts and formatting of the copied text."},
    {"rtf", "Rich Text Format (RTF)", "Reads the clipboard's rich text and keeps its formatting."},
    {"html", "HTML Format", "Reads the clipboard's web content and keeps its formatting."},
    {"text", "Unformatted Text", "Drops all formatting and pastes plain text."},
}};

const PasteFormat* paste_format(std::string_view key) {
  const auto* it = std::find_if(kPasteFormats.begin(), kPasteFormats.end(), [&](const auto& f) { return f.key == key; });
  return it == kPasteFormats.end() ? nullptr : it;
}

}  // namespace

PageSetupDialog open_page_setup(const engine::session::Session& session) {
  const doc::SectionProps section = engine::cmd::layout::section_at_caret(session);
  return PageSetupDialog{section.marginTop / kPointsPerInch, section.marginBottom / kPointsPerInch,
                         section.marginLeft / kPointsPerInch, section.marginRight / kPointsPerInch, section.landscape};
}

std::vector<std::pair<std::string, Json>> page_setup_commands(const PageSetupDialog& dialog) {
  return {
      {"layout.orientation", Json{{"value", dialog.landscape ? "landscape" : "portrait"}}},
      {"layout.margins", Json{{"top", finite_or_null(dialog.top * kPointsPerInch)},
                              {"bottom", finite_or_null(dialog.bottom * kPointsPerInch)},
                              {"left", finite_or_null(dialog.left * kPointsPerInch)},
                              {"right", finite_or_null(dialog.right * kPointsPerInch)}}},
  };
}

WordCountDialog open_word_count(engine::session::Session& session) {
  auto reply = session.execute("review.wordCount", Json::object());
  return WordCountDialog{reply ? std::move(*reply) : Json(nullptr)};
}

std::string statistic_text(const Json& stats, std::string_view member) {
  if (!stats.is_object()) return {};
  const auto it = stats.find(member);
  if (it == stats.end()) return {};
  return base::to_compact(*it);
}

bool counts_text_boxes(const Json& stats) {
  if (!stats.is_object()) return true;
  const auto it = stats.find("includeTextBoxes");
  return it == stats.end() || !it->is_boolean() || it->get<bool>();
}

ZoomDialog open_zoom(const engine::session::Session& session) {
  return ZoomDialog{std::round(session.view.zoom * 100)};
}

std::optional<float> selected_zoom_radio(const ZoomDialog& dialog) {
  for (const float value : kZoomRadios) {
    if (dialog.percent == value) return value;
  }
  return std::nullopt;
}

Json zoom_params(const ZoomDialog& dialog) { return Json{{"value", finite_or_null(dialog.percent)}}; }

Json watermark_params(const WatermarkDialog& dialog) {
  return Json{{"text", dialog.text}, {"diagonal", dialog.diagonal}};
}

std::vector<const engine::session::CommandSpec*> search_commands(const engine::session::CommandRegistry& registry,
                                                                 std::string_view query) {
  std::vector<const engine::session::CommandSpec*> found;
  const std::string q = engine::cmd::lower_case(query);
  if (q.empty()) return found;
  const auto has = [&](std::string_view text) { return engine::cmd::lower_case(text).find(q) != std::string::npos; };
  for (const engine::session::CommandSpec& spec : registry.specs) {
    if (has(spec.label) || has(i18n::tr(spec.label)) || has(spec.id) || has(spec.group) || has(i18n::tr_path(spec.group))) {
      found.push_back(&spec);
      if (found.size() == kMaxCommandResults) break;
    }
  }
  return found;
}

std::string command_result_text(const engine::session::CommandSpec& spec) {
  return i18n::tr(spec.label) + "   \u2014   " + i18n::tr_path(spec.group);
}

PasteSpecialDialog open_paste_special(const engine::session::Session& session, const Json& opening) {
  PasteSpecialDialog dialog;
  if (opening.is_object()) {
    for (const char* key : {"text", "html", "rtf"}) {
      const auto it = opening.find(key);
      if (it != opening.end() && it->is_string()) dialog.params[key] = *it;
    }
  }
  for (const PasteFormat& format : kPasteFormats) {
    if (engine::cmd::paste::content_for(session, dialog.params, format.key)) dialog.formats.emplace_back(format.key);
  }
  return dialog;
}

std::string_view paste_format_label(std::string_view key) {
  const PasteFormat* format = paste_format(key);
  return format != nullptr ? format->label : key;
}

std::string_view paste_format_description(std::string_view key) {
  const PasteFormat* format = paste_format(key);
  return format != nullptr ? format->description : paste_format("text")->description;
}

std::optional<Json> paste_special_params(const PasteSpecialDialog& dialog) {
  if (dialog.choice >= dialog.formats.size()) return std::nullopt;
  Json params = dialog.params.is_object() ? dialog.params : Json::object();
  params["as"] = dialog.formats[dialog.choice];
  return params;
}

}  // namespace ui::dialogs
