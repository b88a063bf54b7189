// Run-command and the application-level commands: what every interface action goes through
// before and after the session runs it.
#include <algorithm>
#include <array>

#include <spdlog/spdlog.h>

#include "base/ascii.h"
#include "base/json_text.h"
#include "base/log_target.h"
#include "commands/command_kit.h"
#include "commands/objects/objects.h"
#include "engine/json/pos.h"
#include "ui/dialogs/dialog.h"
#include "ui/i18n/i18n.h"
#include "ui/page_view/paste_picture.h"
#include "ui/shell/app.h"
#include "ui/shell/paths.h"

namespace ui {
namespace {

// Identifiers that open a dialog to collect their parameters, unless the parameters already
// hold what the dialog would ask for.
enum class DialogRule : std::uint8_t { AnyMember, HasMember, NotNullMember, AnyNotNullOf, MergeRule };

struct DialogRow {
  std::string_view id;
  std::string_view dialog;
  DialogRule rule;
  std::string_view member;
};

constexpr std::array<DialogRow, 17> kDialogCommands{{
    {"para.tabs", "tabs", DialogRule::AnyMember, ""},
    {"para.borders", "borders", DialogRule::AnyMember, ""},
    {"table.properties", "tableProperties", DialogRule::AnyMember, ""},
    {"design.pageBorders", "pageBorders", DialogRule::AnyMember, ""},
    {"review.trackingOptions", "trackChangesOptions", DialogRule::AnyMember, ""},
    {"list.define", "defineList", DialogRule::HasMember, "levels"},
    {"file.encrypt", "encryptPassword", DialogRule::HasMember, "password"},
    {"insert.field", "field", DialogRule::NotNullMember, "instr"},
    {"insert.symbol", "symbol", DialogRule::NotNullMember, "char"},
    {"mailings.insertField", "insertMergeField", DialogRule::NotNullMember, "field"},
    {"mailings.findRecipient", "findRecipient", DialogRule::NotNullMember, "text"},
    {"mailings.editRecipients", "recipientList", DialogRule::NotNullMember, "rows"},
    {"mailings.recipients", "recipientList", DialogRule::AnyNotNullOf, ""},
    {"mailings.rules", "ruleIf", DialogRule::MergeRule, "field"},
    // Editing commands that only open their dialog without parameters: opened here, they take
    // no undo step and leave the document as it was.
    {"edit.replace", "replace", DialogRule::NotNullMember, "text"},
    {"layout.pageSetup", "pageSetup", DialogRule::HasMember, "section"},
    {"insert.link", "link", DialogRule::NotNullMember, "url"},
}};

// Identifiers that first ask about unsaved changes.
enum class AskRule : std::uint8_t { Always, UnlessStringPath, WithPath };

struct AskRow {
  std::string_view id;
  AskRule rule;
};

constexpr std::array<AskRow, 8> kAskFirst{{
    {"file.new", AskRule::Always},
    {"file.close", AskRule::Always},
    {"mailings.labels", AskRule::Always},
    {"mailings.envelopes", AskRule::Always},
    {"mailings.finish", AskRule::UnlessStringPath},
    {"file.open", AskRule::WithPath},
    {"file.editTemplate", AskRule::WithPath},
    {"file.newFromTemplate", AskRule::WithPath},
}};

// A member of `params` when it is an object holding it, as the commands read theirs.
using commands::param;

bool not_null_member(const base::Json& params, std::string_view key) {
  const base::Json* v = param(params, key);
  return v != nullptr && !v->is_null();
}

// The dialog a command opens with these parameters, or none when it runs as a command.
std::optional<std::string_view> dialog_for(std::string_view id, const base::Json& params) {
  for (const DialogRow& row : kDialogCommands) {
    if (row.id != id) continue;
    switch (row.rule) {
      case DialogRule::AnyMember:
        if (params.is_object() && !params.empty()) return std::nullopt;
        return row.dialog;
      case DialogRule::HasMember:
        if (param(params, row.member) != nullptr) return std::nullopt;
        return row.dialog;
      case DialogRule::NotNullMember:
        if (not_null_member(params, row.member)) return std::nullopt;
        return row.dialog;
      case DialogRule::AnyNotNullOf:
        if (not_null_member(params, "csv") || not_null_member(params, "path") || not_null_member(params, "rows")) {
          return std::nullopt;
        }
        return row.dialog;
      case DialogRule::MergeRule: {
        if (not_null_member(params, row.member)) return std::nullopt;
        const base::Json* rule = param(params, "rule");
        if (rule == nullptr || !rule->is_string()) return std::string_view("ruleIf");
        std::string upper = rule->get<std::string>();
        for (char& c : upper) {
          if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        }
        if (upper == "IF") return std::string_view("ruleIf");
        if (upper == "SKIPIF") return std::string_view("ruleSkipIf");
        return std::nullopt;
      }
    }
  }
  return std::nullopt;
}

bool asks_first(std::string_view id, const base::Json& params) {
  for (const AskRow& row : kAskFirst) {
    if (row.id != id) continue;
    switch (row.rule) {
      case AskRule::Always: return true;
      case AskRule::UnlessStringPath: {
        const base::Json* path = param(params, "path");
        return path == nullptr || !path->is_string();
      }
      case AskRule::WithPath: return param(params, "path") != nullptr;
    }
  }
  return false;
}

constexpr std::string_view kPasswordNeeded = "this document is protected with a password";

bool same_path(const std::filesystem::path& a, const std::filesystem::path& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

bool has_string(const base::Json& params, std::string_view key) {
  const base::Json* v = param(params, key);
  return v != nullptr && v->is_string();
}

// The reply to a command that asked for a file first.
UiResult asked_for_file(file_dialogs::RequestOutcome outcome) {
  if (std::holds_alternative<file_dialogs::Started>(outcome)) return base::Json{{"pending", "fileDialog"}};
  if (std::holds_alternative<file_dialogs::Busy>(outcome)) return base::Json{{"done", false}};
  return std::move(std::get<UiResult>(outcome));
}

}  // namespace

bool replaces_document(std::string_view id, const base::Json& params) { return asks_first(id, params); }

UiResult App::run_command(std::string_view id, base::Json params) {
  ++commands_asked;
  if (host.command_hook) host.command_hook(id, params);
  if (id == "ui.templates.use") {
    const base::Json* given = param(params, "id");
    const std::string template_id = given != nullptr && given->is_string() ? given->get<std::string>() : "";
    base::Result<std::filesystem::path> path = template_gallery::stored_template_path(templates, template_id);
    if (!path) return base::fail(path.error());
    return run_command("file.newFromTemplate", base::Json{{"path", path->string()}});
  }
  if (const std::optional<std::string_view> name = dialog_for(id, params); name && is_command_enabled(id)) {
    // The dialog collects the parameters; a name that gives no dialog closes the open one.
    dialog = Dialog::open(*name, *this);
    return base::Json{{"pending", *name}};
  }
  // Compare and Combine ask for the revised document when they are given none.
  if ((id == "review.compare" || id == "review.combine") && !has_string(params, "path") &&
      !has_string(params, "text") && is_command_enabled(id)) {
    return asked_for_file(
        file_dialogs::request(*this, file_dialogs::OpenRequest{"document"}, file_dialogs::CompareWith{std::string(id)}));
  }
  // Finish & Merge puts the merged document into a file of its own, which opens in a window of
  // its own: merged into the session, it would take the main document's place.
  if (id == "mailings.finish" && !has_string(params, "path") && is_command_enabled(id)) {
    std::string name = i18n::fill(i18n::tr("{name} merged"), {{"name", document_title()}}) + ".docx";
    return asked_for_file(
        file_dialogs::request(*this, file_dialogs::SaveRequest{std::move(name)}, file_dialogs::MergeInto{std::move(params)}));
  }
  if (session.dirty && asks_first(id, params)) {
    std::string name = session.path ? session.path->filename().string() : document_title();
    dialog = Dialog{SaveChangesDialog{std::move(name), PendingCommand{std::string(id), std::move(params),
                                                                      session.doc_generation}}};
    return base::Json{{"pending", "saveChanges"}};
  }
  // A paste without text of its own takes a picture from the clipboard first.
  if (id == "edit.paste" && !(params.is_object() && params.contains("text"))) {
    if (std::optional<UiResult> pasted = paste_picture::paste_clipboard_picture(*this)) return std::move(*pasted);
  }
  UiResult result = run_with_password_prompt(id, std::move(params));
  // The mail-merge checks show their report in a dialog; the reply goes back unchanged.
  if (result) {
    if (std::optional<Dialog> report = Dialog::open_merge_dialog(id, *result)) dialog = std::move(report);
  }
  // A new comment is written next: its box takes the keyboard from the page.
  if (id == "review.newComment" && result) {
    const base::Json* made = param(*result, "id");
    if (made != nullptr && made->is_number_unsigned() && made->get<std::uint64_t>() <= 0xFFFFFFFFULL) {
      comment_focus_request = static_cast<std::uint32_t>(made->get<std::uint64_t>());
    }
  }
  return result;
}

namespace {

// What reading changed in an opened file, or writing in a saved one, goes to the log as well
// as to the notice.
void log_file_warnings(const base::Json& reply) {
  const base::Json* warnings = param(reply, "warnings");
  if (warnings == nullptr || !warnings->is_array()) return;
  const base::Json* path = param(reply, "path");
  const std::string name = path != nullptr && path->is_string() ? path->get<std::string>() : std::string();
  try {
    for (const base::Json& warning : *warnings) {
      if (warning.is_string()) base::target_logger("scrivano::ui")->warn("{}: {}", name, warning.get<std::string>());
    }
  } catch (...) {
    // Logging never fails the command.
  }
}

}  // namespace

UiResult App::run_with_password_prompt(std::string_view id, base::Json params) {
  const bool opening = id == "file.open";
  UiResult result = run_app_command(id, params);
  if (opening && !result && result.error().text.find(kPasswordNeeded) != std::string::npos) {
    const base::Json* path = param(params, "path");
    const std::string text = path != nullptr && path->is_string() ? path->get<std::string>() : "";
    std::string name = std::filesystem::path(text).filename().string();
    if (name.empty()) name = text;
    dialog = Dialog{PasswordDialog{std::move(name), "", "", std::move(params)}};
    return base::Json{{"pending", "password"}};
  }
  return result;
}

UiResult App::run_app_command(std::string_view id, const base::Json& params) {
  if (id != "picture.change" && id != "insert.picture" && id != "ui.changePicture") picture_to_change.reset();
  if (std::optional<UiResult> answered = zotero::handle_request(*this, id, params, waker)) return std::move(*answered);
  if (std::optional<UiResult> answered = answer_ui_query(id, params)) return std::move(*answered);
  if (std::optional<base::Json> tool = table_pen::toggle(*this, id, params)) return std::move(*tool);

  if (id == "file.autosave") {
    const base::Json* value = param(params, "value");
    const bool wish = value != nullptr && value->is_boolean() ? value->get<bool>()
                                                              : !(autosave_on && !autosave_blocker().has_value());
    if (wish) {
      if (const std::optional<AutosaveProblem> problem = autosave_blocker()) return base::fail(autosave_message(*problem));
    }
    autosave_on = wish;
    session.autosave = wish;
    return base::Json{{"value", wish}};
  }

  const std::uint64_t generation = session.doc_generation;
  UiResult result = [&]() -> UiResult {
    engine::session::Reply reply = session.execute(id, params);
    if (!reply) return base::fail(reply.error().fmt());
    return std::move(*reply);
  }();

  if (session.doc_generation != generation) {
    const base::Json* path = param(params, "path");
    const bool from_template =
        id == "file.newFromTemplate" ||
        (id == "file.open" && path != nullptr && path->is_string() && paths::is_dotx(path->get<std::string>()));
    if (result && !session.path && from_template) {
      const std::string_view title = base::trim_ascii_space(session.doc.core.title, " \t\n\r");
      untitled_name.emplace(session.doc_generation,
                            title.empty() ? i18n::tr("Untitled") : std::string(title) + " \xE2\x80\x94 Copy");
    } else {
      untitled_name.reset();
    }
    last_saved_path.reset();
    if (dialog && std::holds_alternative<SaveChangesDialog>(dialog->kind)) dialog.reset();
  }

  if ((id == "file.save" || id == "file.saveAs") && result && result->is_object()) {
    const base::Json* saved = param(*result, "saved");
    if (saved != nullptr && saved->is_boolean() && saved->get<bool>()) {
      say_what_was_not_kept();
      const base::Json* reply_path = param(*result, "path");
      if (session.path && reply_path != nullptr && reply_path->is_string() &&
          same_path(*session.path, reply_path->get<std::string>())) {
        last_saved_path = session.path;
      } else if (!session.path && reply_path == nullptr) {
        last_saved_path.reset();
      }
    }
  }

  if ((id == "file.open" || id == "file.save" || id == "file.saveAs") && result && result->is_object()) {
    log_file_warnings(*result);
  }
  after_session_command(id);
  if (!result) set_notice(result.error().text);
  return result;
}

void App::say_what_was_not_kept() {
  // What the model has no place for, by doc::NotKept, in the notice's words.
  static constexpr std::array<std::string_view, doc::enum_count<doc::NotKept>()> kNames{
      i18n::key("content controls"),   i18n::key("text frames"),
      i18n::key("VML shapes"),         i18n::key("drawing canvases"),
      i18n::key("automatic paragraph spacing"), i18n::key("text hidden in web layout"),
      i18n::key("picture colour adjustments"),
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

void App::after_session_command(std::string_view id) {
  canvas.last_command_ms = now_ms();
  canvas.caret_blink_start = canvas.last_command_ms;
  if (!id.starts_with("view.") && !id.starts_with("document.") && !id.starts_with("format.state")) {
    canvas.reveal_caret = true;
  }
  std::vector<base::Json> requests = std::exchange(session.ui_requests, {});
  for (const base::Json& request : requests) {
    if (!request.is_object()) continue;
    // "edit.find" without text opens the Navigation pane's search, which is its find box: the
    // Find dialog stays closed.
    if (id == "edit.find" && session.view.navPane && request == base::Json{{"open", "find"}}) {
      search_focus_request = true;
      continue;
    }
    apply_ui_request(request);
    if (request.contains("close")) close_window = true;
  }
  if (session.path) push_recent(ui.recent, session.path->string());
  if (!session.status.empty()) set_notice(std::exchange(session.status, std::string()));
}

void App::apply_ui_request(const base::Json& request) {
  const base::Json* open = param(request, "open");
  if (open == nullptr || !open->is_string()) return;
  const std::string& name = open->get_ref<const std::string&>();
  if (name == "print" || name == "options") {
    ui.backstage = true;
    ui.backstage_page = name;
  } else if (name == "saveAs" || name == "save") {
    // The engine's save commands ask with "save" when they have no path to write to.
    file_dialogs::save_as(*this);
  } else if (name == "openFile") {
    file_dialogs::open_document(*this);
  } else if (name == "insertPicture") {
    file_dialogs::choose_picture(*this);
  } else if (name == "editTemplate") {
    (void)file_dialogs::request(*this, file_dialogs::OpenRequest{"template"}, file_dialogs::EditTemplate{});
  } else if (name == "pasteSpecial") {
    // The forms on offer for the content the command was given.
    dialog = dialogs::paste_special_state(*this, request);
  } else {
    // A name that gives no dialog closes the open one.
    dialog = Dialog::open(name, *this);
  }
}

std::optional<AutosaveProblem> App::autosave_blocker() const {
  if (!session.path) return AutosaveProblem{AutosaveBlocker::NeverSaved, {}};
  if (paths::keeps_everything(*session.services().codecs, *session.path)) {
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

UiResult App::answer_save_prompt(SaveAnswer answer) {
  // Another kind of dialog stays open: taking it out would lose its state.
  if (!dialog || !std::holds_alternative<SaveChangesDialog>(dialog->kind)) {
    return base::fail("no Save Changes prompt is open");
  }
  PendingCommand pending = std::move(std::get<SaveChangesDialog>(dialog->kind).pending);
  dialog.reset();
  if (session.doc_generation != pending.generation) {
    return base::fail("the document the prompt asked about has been replaced");
  }
  const auto run_pending = [&]() -> UiResult {
    UiResult ran = run_with_password_prompt(pending.id, std::move(pending.params));
    if (!ran) return ran;
    return base::Json{{"done", true}, {"result", std::move(*ran)}};
  };
  switch (answer) {
    case SaveAnswer::DontSave: return run_pending();
    case SaveAnswer::Cancel: return base::Json{{"done", false}};
    case SaveAnswer::Save: break;
  }
  if (!session.path) {
    file_dialogs::RequestOutcome asked =
        file_dialogs::request(*this, file_dialogs::SaveRequest{default_save_name()},
                              file_dialogs::SaveDocument{file_dialogs::RunPending{std::move(pending)}});
    if (std::holds_alternative<file_dialogs::Started>(asked)) return base::Json{{"pending", "saveAs"}};
    if (std::holds_alternative<file_dialogs::Busy>(asked)) return base::Json{{"done", false}};
    return std::move(std::get<UiResult>(asked));
  }
  UiResult saved = run_app_command("file.save", base::Json::object());
  if (!saved) return base::Json{{"done", false}};
  const base::Json* flag = param(*saved, "saved");
  if (flag != nullptr && flag->is_boolean() && flag->get<bool>()) {
    if (session.dirty) {
      set_notice(i18n::tr("That format doesn't keep everything, so the document is still open. Save it as a Word "
                          "document (.docx) to go on."));
      return base::Json{{"done", false}};
    }
    return run_pending();
  }
  return base::Json{{"done", false}};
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

void App::inject_input(toolkit::RawInput& input) {
  if (input_queue.empty()) return;
  const auto position_of = [](const toolkit::Event& e) -> std::optional<toolkit::Point> {
    if (const auto* move = std::get_if<toolkit::event::PointerMoved>(&e)) return move->pos;
    if (const auto* button = std::get_if<toolkit::event::PointerButton>(&e)) return button->pos;
    return std::nullopt;
  };
  if (const std::optional<toolkit::Point> pos = position_of(input_queue.front())) {
    input.events.emplace_back(toolkit::event::PointerMoved{*pos});
    input.events.push_back(std::move(input_queue.front()));
    input_queue.erase(input_queue.begin());
    return;
  }
  std::size_t count = input_queue.size();
  for (std::size_t i = 0; i < input_queue.size(); ++i) {
    const auto* key = std::get_if<toolkit::event::Key>(&input_queue[i]);
    if (key != nullptr && !key->pressed) {
      count = i + 1;
      break;
    }
  }
  for (std::size_t i = 0; i < count; ++i) input.events.push_back(std::move(input_queue[i]));
  input_queue.erase(input_queue.begin(), input_queue.begin() + static_cast<std::ptrdiff_t>(count));
}

}  // namespace ui
