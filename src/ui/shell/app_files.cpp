// What the interface keeps of the document's file around the commands that open, save and
// replace it: AutoSave and whether it may write, the path this program saved to, the name of a
// copy made from a template, what an opened file could not keep, the picture a file dialog
// chose, and the files the mail merge reads and writes. Interface thread.

#include <algorithm>
#include <array>

#include "base/ascii.h"
#include "base/json_text.h"
#include "base/log_target.h"
#include "base/spdlog.h"
#include "commands/command_kit.h"
#include "commands/objects/objects.h"
#include "engine/json/pos.h"
#include "ui/i18n/i18n.h"
#include "ui/shell/app.h"
#include "ui/shell/paths.h"

namespace ui {
namespace {

using base::Json;
// A member of `params` when it is an object holding it, as the commands read theirs.
using commands::param;

bool same_path(const std::filesystem::path& a, const std::filesystem::path& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

// "file.autosave": {"value": bool} sets AutoSave, anything else toggles it; turning it on is
// refused while the document's file cannot take it.
std::optional<UiResult> switch_autosave(App& app, std::string_view, const Json& params, std::uint32_t) {
  const Json* value = param(params, "value");
  const bool wish = value != nullptr && value->is_boolean() ? value->get<bool>()
                                                            : !(app.autosave_on && !app.autosave_blocker().has_value());
  if (wish) {
    if (const std::optional<AutosaveProblem> problem = app.autosave_blocker()) {
      return base::fail(App::autosave_message(*problem));
    }
  }
  app.autosave_on = wish;
  app.session.autosave = wish;
  return Json{{"value", wish}};
}

// A document made from a template has no path: it is shown as a copy of the template's title.
void name_template_copy(App& app, Ran& ran) {
  if (!ran.replaced_document || !ran.result || app.session.path) return;
  const std::string_view title = base::trim_ascii_space(app.session.doc.core.title, " \t\n\r");
  app.untitled_name.emplace(app.session.doc_generation,
                            title.empty() ? i18n::tr("Untitled") : std::string(title) + " \xE2\x80\x94 Copy");
}

// What reading changed in an opened file, or writing in a saved one, goes to the log as well
// as to the notice.
void log_file_warnings(const Ran& ran) {
  if (!ran.result || !ran.result->is_object()) return;
  const Json* warnings = param(*ran.result, "warnings");
  if (warnings == nullptr || !warnings->is_array()) return;
  const Json* file = param(*ran.result, "path");
  const std::string name = file != nullptr && file->is_string() ? file->get<std::string>() : std::string();
  try {
    for (const Json& warning : *warnings) {
      if (warning.is_string()) base::target_logger("scrivano::ui")->warn("{}: {}", name, warning.get<std::string>());
    }
  } catch (...) {
    // Logging never fails the command.
  }
}

// An opened file: a template opened as a document is a copy of it, and what reading changed
// is logged.
void note_opened_file(App& app, Ran& ran) {
  const Json* path = param(ran.params, "path");
  if (path != nullptr && path->is_string() && paths::is_dotx(path->get<std::string>())) name_template_copy(app, ran);
  log_file_warnings(ran);
}

// A save: what the document could not keep is said once, what writing changed is logged, and
// the path it went to is the one this program saved to.
void note_saved_file(App& app, Ran& ran) {
  log_file_warnings(ran);
  if (!ran.result || !ran.result->is_object()) return;
  const Json* saved = param(*ran.result, "saved");
  if (saved == nullptr || !saved->is_boolean() || !saved->get<bool>()) return;
  app.say_what_was_not_kept();
  const Json* reply_path = param(*ran.result, "path");
  if (app.session.path && reply_path != nullptr && reply_path->is_string() &&
      same_path(*app.session.path, reply_path->get<std::string>())) {
    app.last_saved_path = app.session.path;
  } else if (!app.session.path && reply_path == nullptr) {
    app.last_saved_path.reset();
  }
}

}  // namespace

std::vector<CommandRow> app_file_rows() {
  return {
      {.id = "file.autosave", .road = Road::Every, .before = &switch_autosave},
      {.id = "file.newFromTemplate", .road = Road::Every, .after = &name_template_copy},
      {.id = "file.open", .road = Road::Every, .after = &note_opened_file},
      // The saves and exports, whose "path" names the file they write.
      {.id = "file.save", .road = Road::Every, .after = &note_saved_file, .writes_file = true},
      {.id = "file.saveAs", .road = Road::Every, .after = &note_saved_file, .writes_file = true},
      {.id = "file.exportPng", .road = Road::Every, .writes_file = true},
      {.id = "file.exportPdf", .road = Road::Every, .writes_file = true},
      // The commands that change a picture keep the one "Change Picture" chose.
      {.id = "picture.change", .road = Road::Every, .keeps_picture_choice = true},
      {.id = "insert.picture", .road = Road::Every, .keeps_picture_choice = true},
      {.id = "ui.changePicture", .road = Road::Every, .keeps_picture_choice = true},
  };
}

void App::say_what_was_not_kept() {
  // What the model has no place for, by doc::NotKept, in the notice's words.
  static constexpr std::array<std::string_view, doc::enum_count<doc::NotKept>()> kNames{
      i18n::key("content controls"),   i18n::key("text frames"),
      i18n::key("VML shapes"),         i18n::key("drawing canvases"),
      i18n::key("automatic paragraph spacing"), i18n::key("text hidden in web layout"),
      i18n::key("picture colour adjustments"), i18n::key("pictures it could not read"),
      i18n::key("drawings placed on the page"),
  };
  const std::vector<doc::NotKept>& lost = session.doc.notKept;
  if (lost.empty() || not_kept_said == session.doc_generation) return;
  not_kept_said = session.doc_generation;
  std::string list;
  for (const doc::NotKept kind : lost) {
    if (!list.empty()) list += ", ";
    list += i18n::tr(kNames[static_cast<std::size_t>(kind)]);
  }
  set_notice(i18n::fill(i18n::tr("Saved without what this program can't keep from the opened file: {list}."),
                        {{"list", list}}));
}

std::optional<AutosaveProblem> App::autosave_blocker() const {
  if (!session.path) return AutosaveProblem{AutosaveBlocker::NeverSaved, {}};
  if (paths::can_be_home(*session.services().codecs, *session.path)) {
    if (saved_here()) return std::nullopt;
    return AutosaveProblem{AutosaveBlocker::OnlyOpened, {}};
  }
  return AutosaveProblem{AutosaveBlocker::LosesFormatting, session.path->filename().string()};
}

std::string App::autosave_message(const AutosaveProblem& problem) {
  switch (problem.blocker) {
    case AutosaveBlocker::NeverSaved: return i18n::tr("Save the document to turn on AutoSave");
    case AutosaveBlocker::LosesFormatting:
      return i18n::fill(i18n::tr("AutoSave only keeps .docx, .odt and .rtf files; {name} can't keep all formatting. "
                                 "Save as .docx to turn on AutoSave."),
                        {{"name", problem.file_name}});
    case AutosaveBlocker::OnlyOpened:
      return i18n::tr(
          "Save the document to turn on AutoSave (a file you have only opened isn't rewritten until you save it)");
  }
  return {};
}

bool App::saved_here() const {
  return session.path && last_saved_path && same_path(*session.path, *last_saved_path);
}


std::optional<std::string> App::selected_picture() const {
  // A picture is known by its media name and the place of its placeholder.
  const std::optional<commands::objects::SelectedObject> selected =
      commands::objects::first_selected_object(session);
  if (!selected) return std::nullopt;
  const auto* image = std::get_if<doc::obj::Image>(&selected->object.value);
  if (image == nullptr) return std::nullopt;
  return image->media + "@" + base::to_compact(json::to_value_pos(selected->pos));
}

UiResult App::insert_or_change_picture(base::Json params) {
  const std::optional<std::string> to_change = std::exchange(picture_to_change, std::nullopt);
  if (to_change && to_change == selected_picture()) return run_command("picture.change", std::move(params));
  // The new picture is selected, so that its handles and the Picture Format tab show.
  if (params.is_object()) params["select"] = true;
  return run_command("insert.picture", std::move(params));
}

UiResult App::merge_into(base::Json params, const std::string& path) {
  std::error_code unknown;
  const std::filesystem::path chosen(path);
  if (session.path && (same_path(session.path->lexically_normal(), chosen.lexically_normal()) ||
                       std::filesystem::equivalent(*session.path, chosen, unknown))) {
    std::string text = i18n::tr("The merged document can't take the main document's place; choose another name.");
    set_notice(text);
    return base::fail(std::move(text));
  }
  if (!params.is_object()) params = base::Json::object();
  params["path"] = path;
  UiResult merged = run_command("mailings.finish", std::move(params));
  if (!merged) return merged;
  const base::Json* records = param(*merged, "records");
  const std::uint64_t count = records != nullptr && records->is_number_unsigned() ? records->get<std::uint64_t>() : 0;
  set_notice(i18n::fill(i18n::tr("Merged {count} records into {path}"), {{"count", std::to_string(count)}, {"path", path}}));
  if (host.window_hook) {
    if (const base::Status shown = host.window_hook(chosen); !shown) set_notice(shown.error().text);
  }
  return merged;
}

UiResult App::load_recipients(base::Json params) {
  UiResult result = run_command("mailings.recipients", std::move(params));
  if (result) {
    const base::Json* records = param(*result, "records");
    const std::uint64_t count = records != nullptr && records->is_number_unsigned() ? records->get<std::uint64_t>() : 0;
    set_notice(i18n::fill(i18n::tr("Recipients: {count}"), {{"count", std::to_string(count)}}));
  }
  return result;
}

}  // namespace ui
