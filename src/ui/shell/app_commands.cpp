// Run-command and the application-level commands: the road every interface action takes to the
// session. What a command does beyond the session's run of it is said in its rows
// (command_rows.h), written by the code that owns each step; these functions find the rows and
// run their steps in order around the session.

#include "base/spdlog.h"
#include "ui/dialogs/dialog.h"
#include "ui/shell/app.h"
#include "ui/shell/command_rows.h"

namespace ui {

UiResult App::run_command(std::string_view id, base::Json params) {
  ++commands_asked;
  if (host.command_hook) host.command_hook(id, params);
  // A step before the command may take its place: a dialog, a file or save prompt, the Save
  // Changes question, a picture pasted.
  if (std::optional<UiResult> answered = command_rows(id).before(*this, Road::Asked, id, params)) {
    return std::move(*answered);
  }
  return run_with_password_prompt(id, std::move(params));
}

UiResult App::run_with_password_prompt(std::string_view id, base::Json params) {
  UiResult result = run_app_command(id, params);
  // What the interface shows of the result: the Password prompt of a protected file, a report.
  Ran ran{id, params, result};
  command_rows(id).after(*this, Road::Asked, ran);
  return result;
}

UiResult App::run_app_command(std::string_view id, const base::Json& params) {
  const CommandRows rows = command_rows(id);
  if (!rows.keeps_picture_choice()) picture_to_change.reset();
  // The interface answers some commands itself: the table pen and AutoSave in the session's
  // place, and its own commands (its queries, the template gallery, Zotero) by their handlers.
  if (std::optional<UiResult> answered = rows.before(*this, Road::Every, id, params)) return std::move(*answered);
  if (std::optional<UiResult> answered = rows.answer(*this, id, params)) return std::move(*answered);

  const std::uint64_t generation = session.doc_generation;
  UiResult result = [&]() -> UiResult {
    engine::session::Reply reply = session.execute(id, params);
    if (!reply) return base::fail(reply.error().fmt());
    return std::move(*reply);
  }();
  Ran ran{id, params, result, session.doc_generation != generation};
  if (ran.replaced_document) {
    untitled_name.reset();
    last_saved_path.reset();
    if (dialog && std::holds_alternative<SaveChangesDialog>(dialog->kind)) dialog.reset();
  }
  rows.after(*this, Road::Every, ran);
  after_session_command(!rows.keeps_view());
  if (!result) set_notice(result.error().text);
  return result;
}

void App::after_session_command(bool reveal_caret) {
  canvas.last_command_ms = now_ms();
  canvas.caret_blink_start = canvas.last_command_ms;
  if (reveal_caret) canvas.reveal_caret = true;
  std::vector<base::Json> requests = std::exchange(session.ui_requests, {});
  for (const base::Json& request : requests) {
    if (!request.is_object()) continue;
    apply_ui_request(request);
    if (request.contains("close")) close_window = true;
  }
  if (session.path) push_recent(ui.recent, session.path->string());
  if (!session.status.empty()) set_notice(std::exchange(session.status, std::string()));
}

void App::apply_ui_request(const base::Json& request) {
  const auto open = request.find("open");
  if (open == request.end() || !open->is_string()) return;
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
