// The interface queries: "ui." identifiers that change or report the interface itself (ribbon
// tab, File view, theme, effects, language, interface size, dialogs, the Save Changes answer,
// printing and file dialogs). Ribbon controls, key tips, dialogs and the control channel all
// reach them through `App::run_app_command`.

#include <cmath>

#include "base/log_target.h"
#include "base/spdlog.h"
#include "commands/command_kit.h"
#include "ui/backstage/print_preview.h"
#include "ui/i18n/i18n.h"
#include "ui/shell/app.h"
#include "ui/toolkit/theme.h"

namespace ui {
namespace {

using base::Json;

// A member of `params` when it is an object holding it, as the commands read theirs.
using commands::param;

std::optional<std::string> string_member(const Json& params, std::string_view key) {
  const Json* v = param(params, key);
  if (v == nullptr || !v->is_string()) return std::nullopt;
  return v->get<std::string>();
}

std::optional<bool> bool_member(const Json& params, std::string_view key) {
  const Json* v = param(params, key);
  if (v == nullptr || !v->is_boolean()) return std::nullopt;
  return v->get<bool>();
}

void log_error(const std::string& text) {
  try {
    base::target_logger("scrivano::ui")->error("{}", text);
  } catch (...) {
    // Logging never stops the interface.
  }
}

std::string theme_name_of(theme::ThemeChoice choice) { return std::string(theme::theme_name(choice)); }

Json crystal_reply(const App& app) {
  const CrystalPreferences& prefs = app.ui.crystal;
  const SystemVisuals& system = app.host.visuals;
  return Json{
      {"preferences", Json{{"reduceTransparency", prefs.reduce_transparency}, {"reduceMotion", prefs.reduce_motion}}},
      {"capabilities", Json{{"nativeBackdrop", system.native_backdrop},
                            {"surfaceTransparency", system.surface_transparency},
                            {"backdropBlur", system.backdrop_blur},
                            {"reducedMotion", system.reduced_motion},
                            {"reducedTransparency", system.reduced_transparency},
                            {"highContrast", system.high_contrast}}},
      {"effective",
       Json{{"reduceTransparency",
             prefs.reduce_transparency || system.reduced_transparency || system.high_contrast},
            {"reduceMotion", prefs.reduce_motion || system.reduced_motion || system.high_contrast}}},
      {"effect", "opaque"},
  };
}

Json language_reply(const App& app) {
  Json available = Json::array();
  for (const i18n::LanguageInfo& row : i18n::LANGUAGES) {
    available.push_back(Json{{"code", std::string(row.code)}, {"name", std::string(row.native_name)}});
  }
  return Json{{"language", app.ui.language},
              {"effective", std::string(i18n::language_or_default(app.ui.language).code)},
              {"available", std::move(available)}};
}

std::string unknown_language(std::string_view value) {
  std::string text = "unknown language `" + std::string(value) + "`; use auto or one of ";
  for (std::size_t i = 0; i < i18n::LANGUAGES.size(); ++i) {
    if (i > 0) text += ", ";
    text += i18n::LANGUAGES[i].code;
  }
  return text;
}

// The interface size of a JSON number: rounded half away from zero and clamped; none for
// anything that is not a finite number.
std::optional<std::uint16_t> interface_size_of(const Json& value) {
  if (!value.is_number()) return std::nullopt;
  const double number = value.get<double>();
  if (!std::isfinite(number)) return std::nullopt;
  const double clamped = std::clamp(std::round(number), double{kMinInterfaceSize}, double{kMaxInterfaceSize});
  return static_cast<std::uint16_t>(clamped);
}

}  // namespace

std::optional<UiResult> App::answer_ui_query(std::string_view id, const base::Json& params) {
  // The template gallery answers its own family.
  if (std::optional<UiResult> answered = template_gallery::handle_command(*this, id, params)) return answered;

  if (id == "ui.tab") {
    const std::string tab = string_member(params, "tab").value_or("Home");
    if (tab == "File") {
      ui.backstage = true;
    } else {
      ui.tab = tab;
      ui.backstage = false;
    }
    return Json{{"tab", ui.tab}};
  }
  if (id == "ui.backstage") {
    const std::optional<bool> value = bool_member(params, "value");
    ui.backstage = value ? *value : !ui.backstage;
    if (std::optional<std::string> page = string_member(params, "page")) ui.backstage_page = std::move(*page);
    return Json{{"backstage", ui.backstage}};
  }
  if (id == "ui.collapseRibbon") {
    ui.ribbon_collapsed = !ui.ribbon_collapsed;
    return Json{{"collapsed", ui.ribbon_collapsed}};
  }
  if (id == "ui.dark") {
    const bool dark = bool_member(params, "value").value_or(!is_dark(std::nullopt));
    ui.theme = dark ? theme::ThemeChoice::Dark : theme::ThemeChoice::Light;
    return Json{{"dark", dark}, {"theme", theme_name_of(ui.theme)}};
  }
  if (id == "ui.theme") {
    if (const std::optional<std::string> value = string_member(params, "value")) {
      const std::optional<theme::ThemeChoice> choice = theme::parse_theme(*value);
      if (!choice) return base::fail("unknown theme " + *value + "; use light, dark, system, frost-day or frost-night");
      ui.theme = *choice;
    }
    return Json{{"theme", theme_name_of(ui.theme)}, {"dark", is_dark(std::nullopt)}};
  }
  if (id == "ui.crystal") {
    CrystalPreferences next = ui.crystal;
    for (const auto& [key, field] : {std::pair{"reduceTransparency", &CrystalPreferences::reduce_transparency},
                                     std::pair{"reduceMotion", &CrystalPreferences::reduce_motion}}) {
      const Json* value = param(params, key);
      if (value == nullptr) continue;
      if (!value->is_boolean()) return base::fail(std::string(key) + " must be a boolean");
      next.*field = value->get<bool>();
    }
    ui.crystal = next;
    return crystal_reply(*this);
  }
  if (id == "ui.language") {
    if (const std::optional<std::string> value = string_member(params, "value")) {
      std::optional<std::string> setting = i18n::parse_language_setting(*value);
      if (!setting) return base::fail(unknown_language(*value));
      ui.language = std::move(*setting);
    }
    return language_reply(*this);
  }
  if (id == "ui.interfaceSize") {
    const Json* value = param(params, "percent");
    if (value == nullptr) value = param(params, "value");
    if (value != nullptr) {
      const std::optional<std::uint16_t> size = interface_size_of(*value);
      if (!size) {
        return base::fail("`percent` must be a number from " + std::to_string(kMinInterfaceSize) + " to " +
                          std::to_string(kMaxInterfaceSize));
      }
      ui.interface_size = *size;
    }
    return Json{{"percent", ui.interface_size}};
  }
  if (id == "ui.dialog") {
    // An unknown or missing name closes the open dialog.
    dialog = Dialog::open(string_member(params, "name").value_or(""), *this);
    return Json{{"dialog", dialog ? Json(std::string(dialog->name())) : Json(nullptr)}};
  }
  if (id == "ui.closeDialog") {
    dialog.reset();
    return Json::object();
  }
  if (id == "ui.saveChanges") {
    const std::optional<std::string> answer = string_member(params, "answer");
    const std::optional<SaveAnswer> parsed = answer ? parse_save_answer(*answer) : std::nullopt;
    if (!parsed) return base::fail("`answer` must be save, dontSave or cancel");
    return answer_save_prompt(*parsed);
  }
  if (id == "ui.print") {
    if (!host.print_hook) {
      return base::fail("printing to the system print dialog isn't available here; export a PDF instead");
    }
    base::Result<std::vector<std::uint8_t>> pdf = print_preview::write_pdf(preview, session);
    base::Status printed = pdf ? host.print_hook(*pdf) : base::Status(base::fail(pdf.error()));
    if (!printed) {
      const std::string error = printed.error().text;
      log_error("print failed: " + error);
      set_notice(i18n::fill(i18n::tr("Print failed: {error}"), {{"error", error}}));
      return base::fail(error);
    }
    set_notice(i18n::tr("Opening print dialog\xE2\x80\xA6"));
    return Json{{"printing", true}, {"bytes", pdf->size()}};
  }
  if (id == "ui.printPreview") return print_preview::check_args(*this, params);
  if (id == "ui.openFileDialog") {
    file_dialogs::open_document(*this);
    return Json::object();
  }
  if (id == "ui.changePicture") {
    std::optional<std::string> picture = selected_picture();
    if (!picture) return base::fail("select a picture first");
    picture_to_change = std::move(picture);
    file_dialogs::choose_picture(*this);
    return Json{{"pending", true}};
  }
  if (id == "ui.openRecipientList") {
    if (host.recipients_picker_hook) {
      host.recipients_picker_hook("recipients");
      recipients_pending = true;
    } else {
      (void)file_dialogs::request(*this, file_dialogs::OpenRequest{"recipients"}, file_dialogs::LoadRecipients{});
    }
    return Json{{"pending", recipients_pending}};
  }
  return std::nullopt;
}

std::vector<CommandRow> ui_query_rows() {
  constexpr BeforeStep kAnswer = [](App& app, std::string_view id, const Json& params) {
    return app.answer_ui_query(id, params);
  };
  return {{.id = "ui.*", .road = Road::Every, .before = kAnswer}};
}

}  // namespace ui
