// The interface queries: the interface's own commands that change or report the interface
// itself (ribbon tab, File view, theme, effects, language, interface size, dialogs, the Save
// Changes answer, printing and file dialogs), a handler each in their rows. Ribbon controls, key
// tips, dialogs and the control channel all reach them through `App::run_app_command`.

#include <cmath>

#include "base/log_target.h"
#include "base/spdlog.h"
#include "commands/command_kit.h"
#include "engine/interface_commands.h"
#include "ui/backstage/print_preview.h"
#include "ui/i18n/i18n.h"
#include "ui/shell/app.h"
#include "ui/toolkit/theme.h"

namespace ui {
namespace {

using base::Json;

// A member of `params` when it is an object holding it, as the commands read theirs.
using commands::param;

// A member of the wrong type reads the same as a missing one, so {"tab": 5} makes show_tab fall
// back to "Home". Handlers that must reject a wrong type, such as visual_effects and
// interface_size, call param themselves.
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
    // The text goes in as an argument, not as the format string, so braces inside an error message
    // are printed as they are.
    base::target_logger("scrivano::ui")->error("{}", text);
  } catch (...) {
    // Logging never stops the interface.
  }
}

std::string theme_name_of(theme::ThemeChoice choice) { return std::string(theme::theme_name(choice)); }

// Reports the user's preferences, what the host says of the system, and the two combined. Either
// source can switch a reduction on and neither can switch the other's off; high contrast forces
// both. With both preferences false and high_contrast true, both effective values are true.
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

// "language" is the setting as stored, which need not be a language code, while "effective" is the
// code of the language it resolves to.
Json language_reply(const App& app) {
  Json available = Json::array();
  for (const i18n::LanguageInfo& row : i18n::LANGUAGES) {
    available.push_back(Json{{"code", std::string(row.code)}, {"name", std::string(row.native_name)}});
  }
  return Json{{"language", app.ui.language},
              {"effective", std::string(i18n::language_or_default(app.ui.language).code)},
              {"available", std::move(available)}};
}

// The codes are read from the LANGUAGES table, so the message follows the table when a language is
// added.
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
  // NaN must be stopped here: its comparisons are all false, so std::clamp would hand it on to the
  // cast.
  if (!std::isfinite(number)) return std::nullopt;
  // Clamping happens while the value is still a double, because converting one that does not fit
  // 16 bits is undefined. A value of 112.5 rounds to 113 before the limits are applied.
  const double clamped = std::clamp(std::round(number), double{kMinInterfaceSize}, double{kMaxInterfaceSize});
  return static_cast<std::uint16_t>(clamped);
}

// The queries, one function each, in the order of their rows.

UiResult show_tab(App& app, std::string_view, const Json& params) {
  const std::string tab = string_member(params, "tab").value_or("Home");
  // "File" opens the backstage and leaves the ribbon tab alone, so the reply names the tab
  // underneath: with "Insert" current, asking for "File" answers {"tab": "Insert"}. Another name
  // selects that tab and closes the backstage.
  if (tab == "File") {
    app.ui.backstage = true;
  } else {
    app.ui.tab = tab;
    app.ui.backstage = false;
  }
  return Json{{"tab", app.ui.tab}};
}

UiResult file_view(App& app, std::string_view, const Json& params) {
  const std::optional<bool> value = bool_member(params, "value");
  // Without a boolean "value" the view is toggled. The page is stored on its own, even when this
  // call closes the view.
  app.ui.backstage = value ? *value : !app.ui.backstage;
  if (std::optional<std::string> page = string_member(params, "page")) app.ui.backstage_page = std::move(*page);
  return Json{{"backstage", app.ui.backstage}};
}

UiResult collapse_ribbon(App& app, std::string_view, const Json&) {
  app.ui.ribbon_collapsed = !app.ui.ribbon_collapsed;
  return Json{{"collapsed", app.ui.ribbon_collapsed}};
}

UiResult dark_theme(App& app, std::string_view, const Json& params) {
  // The toggle starts from what is_dark reports, not from the stored choice, which may be neither
  // Dark nor Light. The result is stored as one of those two, so a choice such as system is
  // replaced.
  const bool dark = bool_member(params, "value").value_or(!app.is_dark(std::nullopt));
  app.ui.theme = dark ? theme::ThemeChoice::Dark : theme::ThemeChoice::Light;
  return Json{{"dark", dark}, {"theme", theme_name_of(app.ui.theme)}};
}

UiResult choose_theme(App& app, std::string_view, const Json& params) {
  // Without a string "value" nothing changes and the reply reports the current theme. An unknown
  // name fails before the setting is touched.
  if (const std::optional<std::string> value = string_member(params, "value")) {
    const std::optional<theme::ThemeChoice> choice = theme::parse_theme(*value);
    if (!choice) return base::fail("unknown theme " + *value + "; use light, dark, system, frost-day or frost-night");
    app.ui.theme = *choice;
  }
  return Json{{"theme", theme_name_of(app.ui.theme)}, {"dark", app.is_dark(std::nullopt)}};
}

UiResult visual_effects(App& app, std::string_view, const Json& params) {
  // Changes gather in a copy and are stored only after both keys have passed.
  // {"reduceTransparency": true, "reduceMotion": 1} therefore fails without changing either
  // preference. A key left out keeps its present value.
  CrystalPreferences next = app.ui.crystal;
  for (const auto& [key, field] : {std::pair{"reduceTransparency", &CrystalPreferences::reduce_transparency},
                                   std::pair{"reduceMotion", &CrystalPreferences::reduce_motion}}) {
    const Json* value = param(params, key);
    if (value == nullptr) continue;
    if (!value->is_boolean()) return base::fail(std::string(key) + " must be a boolean");
    next.*field = value->get<bool>();
  }
  app.ui.crystal = next;
  return crystal_reply(app);
}

UiResult interface_language(App& app, std::string_view, const Json& params) {
  // The setting is replaced only by a value that parses; without a string "value" the call just
  // reports.
  if (const std::optional<std::string> value = string_member(params, "value")) {
    std::optional<std::string> setting = i18n::parse_language_setting(*value);
    if (!setting) return base::fail(unknown_language(*value));
    app.ui.language = std::move(*setting);
  }
  return language_reply(app);
}

UiResult interface_size(App& app, std::string_view, const Json& params) {
  const Json* value = param(params, "percent");
  // "value" is read only when "percent" is absent. With neither, the size stays as it is and is
  // reported; a number beyond the limits is clamped, and only something that is not a finite
  // number is an error.
  if (value == nullptr) value = param(params, "value");
  if (value != nullptr) {
    const std::optional<std::uint16_t> size = interface_size_of(*value);
    if (!size) {
      return base::fail("`percent` must be a number from " + std::to_string(kMinInterfaceSize) + " to " +
                        std::to_string(kMaxInterfaceSize));
    }
    app.ui.interface_size = *size;
  }
  return Json{{"percent", app.ui.interface_size}};
}

UiResult open_named_dialog(App& app, std::string_view, const Json& params) {
  // An unknown or missing name closes the open dialog.
  app.dialog = Dialog::open(string_member(params, "name").value_or(""), app);
  // The reply names the dialog that is really open after the call, or null, so a caller can tell
  // whether its name was accepted.
  return Json{{"dialog", app.dialog ? Json(std::string(app.dialog->name())) : Json(nullptr)}};
}

UiResult close_open_dialog(App& app, std::string_view, const Json&) {
  app.dialog.reset();
  return Json::object();
}

UiResult answer_save_changes(App& app, std::string_view, const Json& params) {
  const std::optional<std::string> answer = string_member(params, "answer");
  // A missing answer and an unknown word both end as none here and share one error, so
  // answer_save_prompt receives parsed answers only.
  const std::optional<SaveAnswer> parsed = answer ? parse_save_answer(*answer) : std::nullopt;
  if (!parsed) return base::fail("`answer` must be save, dontSave or cancel");
  return app.answer_save_prompt(*parsed);
}

UiResult print_document(App& app, std::string_view, const Json&) {
  // The hook is optional on the host; testing it first avoids building a PDF that nothing could
  // print.
  if (!app.host.print_hook) {
    return base::fail("printing to the system print dialog isn't available here; export a PDF instead");
  }
  base::Result<std::vector<std::uint8_t>> pdf = print_preview::write_pdf(app.preview, app.session);
  // A failed PDF and a failed hook become one Status, so both are logged, shown as a notice and
  // returned by the same branch below. The hook is not called when there is no PDF.
  base::Status printed = pdf ? app.host.print_hook(*pdf) : base::Status(base::fail(pdf.error()));
  if (!printed) {
    const std::string error = printed.error().text;
    log_error("print failed: " + error);
    app.set_notice(i18n::fill(i18n::tr("Print failed: {error}"), {{"error", error}}));
    return base::fail(error);
  }
  app.set_notice(i18n::tr("Opening print dialog\xE2\x80\xA6"));
  // Reaching this line means the PDF was written, so pdf may be dereferenced for its size in
  // bytes.
  return Json{{"printing", true}, {"bytes", pdf->size()}};
}

UiResult print_preview_page(App& app, std::string_view, const Json& params) {
  return print_preview::check_args(app, params);
}

UiResult open_file_dialog(App& app, std::string_view, const Json&) {
  file_dialogs::open_document(app);
  return Json::object();
}

UiResult change_picture(App& app, std::string_view, const Json&) {
  std::optional<std::string> picture = app.selected_picture();
  if (!picture) return base::fail("select a picture first");
  // The picture is recorded before the chooser is started, and without a selected picture the
  // chooser is not started at all. The reply says only that the change is pending, not that a
  // picture was replaced.
  app.picture_to_change = std::move(picture);
  file_dialogs::choose_picture(app);
  return Json{{"pending", true}};
}

UiResult open_recipient_list(App& app, std::string_view, const Json&) {
  // A host with its own picker is preferred, and the pending flag is then set here. On the other
  // road this handler does not set the flag; the reply reports it as it stands after the request.
  if (app.host.recipients_picker_hook) {
    app.host.recipients_picker_hook("recipients");
    app.recipients_pending = true;
  } else {
    (void)file_dialogs::request(app, file_dialogs::OpenRequest{"recipients"}, file_dialogs::LoadRecipients{});
  }
  return Json{{"pending", app.recipients_pending}};
}

}  // namespace

std::optional<UiResult> App::answer_ui_query(std::string_view id, const base::Json& params) {
  return command_rows(id).answer(*this, id, params);
}

// Ties each handler to the id declared in engine::interface_commands, so the ids are not spelled
// again here. A new query needs a handler above and a row in this list; all rows take Road::Every.
std::vector<CommandRow> ui_query_rows() {
  namespace ic = engine::interface_commands;
  constexpr auto row = [](const ic::InterfaceCommand& command, Handler handler) {
    return CommandRow{.id = command.id, .road = Road::Every, .handler = handler};
  };
  return {
      row(ic::kTab, &show_tab),
      row(ic::kBackstage, &file_view),
      row(ic::kCollapseRibbon, &collapse_ribbon),
      row(ic::kDark, &dark_theme),
      row(ic::kTheme, &choose_theme),
      row(ic::kCrystal, &visual_effects),
      row(ic::kLanguage, &interface_language),
      row(ic::kInterfaceSize, &interface_size),
      row(ic::kDialog, &open_named_dialog),
      row(ic::kCloseDialog, &close_open_dialog),
      row(ic::kSaveChanges, &answer_save_changes),
      row(ic::kPrint, &print_document),
      row(ic::kPrintPreview, &print_preview_page),
      row(ic::kOpenFileDialog, &open_file_dialog),
      row(ic::kChangePicture, &change_picture),
      row(ic::kOpenRecipientList, &open_recipient_list),
  };
}

}  // namespace ui
