/*
 * Turns finished file dialogs into the commands they were opened for. A request puts a job on the
 * queue shared with the dialog runner and leaves its answer channel and action in app.file_dialog;
 * take_results polls that channel, empties the slot and hands path and action to apply_result. The
 * slot holds one dialog, so a second request is refused while it is filled. A sender dropped
 * without an answer reads as a cancel, so the interface is not left waiting for it.
 */
#include "ui/shell/file_dialogs.h"

#include <algorithm>

#include "base/log_target.h"
#include "base/spdlog.h"
#include "engine/io_codecs.h"
#include "ui/i18n/i18n.h"
#include "ui/shell/app.h"

namespace ui::file_dialogs {
namespace {

using base::Json;

void log_debug(const std::string& text) {
  try {
    // The text goes in as an argument, so braces in a file name are not read as format fields.
    base::target_logger("scrivano::ui::file_dialogs")->debug("{}", text);
  } catch (...) {
    // Logging never stops the interface.
  }
}

Json path_params(const std::string& path) { return Json{{"path", path}}; }

Json cancelled() { return Json{{"cancelled", true}}; }

// Only a literal true counts: an error, a reply that is no object, and a missing or non-boolean
// "saved" all read as not saved.
bool reply_saved(const base::Result<Json>& reply) {
  if (!reply || !reply->is_object()) return false;
  const auto it = reply->find("saved");
  return it != reply->end() && it->is_boolean() && it->get<bool>();
}

// A cancel arrives as an empty path and runs no save, yet still gets a reply, with "saved" or
// "done" false.
base::Result<Json> apply_save(App& app, SaveFollowUp follow_up, const std::optional<std::string>& path) {
  bool saved = false;
  if (path) saved = reply_saved(app.run_command("file.save", path_params(*path)));
  if (std::holds_alternative<FollowNothing>(follow_up)) return Json{{"saved", saved}};
  if (std::holds_alternative<TurnOnAutoSave>(follow_up)) {
    if (saved) app.autosave_on = true;
    return Json{{"saved", saved}};
  }
  PendingCommand pending = std::move(std::get<RunPending>(follow_up).command);
  // A save can succeed and still leave the session dirty; the held-back command is then dropped
  // and has to be asked for again.
  if (saved && app.session.dirty) {
    app.set_notice(i18n::tr("That format doesn't keep everything, so the document is still open. Save it as a Word "
                            "document (.docx) to go on."));
    return Json{{"done", false}};
  }
  // If another document has taken the session since the command was held back, the generations
  // differ and the command is not run on it.
  if (saved && app.session.doc_generation == pending.generation) {
    base::Result<Json> ran = app.run_with_password_prompt(pending.id, std::move(pending.params));
    if (!ran) return ran;
    return Json{{"done", true}, {"result", std::move(*ran)}};
  }
  return Json{{"done", false}};
}

// An empty string counts as given; null or a number does not.
bool has_string(const Json& params, std::string_view key) {
  if (!params.is_object()) return false;
  const auto found = params.find(key);
  return found != params.end() && found->is_string();
}

// The reply to a command that asked for a file first.
base::Result<Json> asked_for_file(RequestOutcome outcome) {
  if (std::holds_alternative<Started>(outcome)) return Json{{"pending", "fileDialog"}};
  if (std::holds_alternative<Busy>(outcome)) return Json{{"done", false}};
  return std::move(std::get<base::Result<Json>>(outcome));
}

// Compare and Combine ask for the revised document when they are given none.
std::optional<base::Result<Json>> ask_for_revised(App& app, std::string_view id, const Json& params, std::uint32_t) {
  // A disabled command goes on without a dialog. When apply_result reissues the command, this step
  // sees the path it now carries and lets it pass instead of asking again.
  if (has_string(params, "path") || has_string(params, "text") || !app.is_command_enabled(id)) return std::nullopt;
  return asked_for_file(request(app, OpenRequest{"document"}, CompareWith{std::string(id)}));
}

// Finish & Merge puts the merged document into a file of its own, which opens in a window of
// its own: merged into the session, it would take the main document's place.
std::optional<base::Result<Json>> ask_for_merged_file(App& app, std::string_view id, const Json& params, std::uint32_t) {
  if (has_string(params, "path") || !app.is_command_enabled(id)) return std::nullopt;
  // With the title "Report" and the English text, the suggested name is "Report merged.docx".
  std::string name = i18n::fill(i18n::tr("{name} merged"), {{"name", app.document_title()}}) + ".docx";
  return asked_for_file(request(app, SaveRequest{std::move(name)}, MergeInto{params}));
}

}  // namespace

std::vector<CommandRow> command_rows() {
  return {
      {.id = "review.compare", .road = Road::Asked, .before = &ask_for_revised},
      {.id = "review.combine", .road = Road::Asked, .before = &ask_for_revised},
      {.id = "mailings.finish", .road = Road::Asked, .before = &ask_for_merged_file},
  };
}

std::string debug_text(const FileDialogRequest& request) {
  if (const auto* open = std::get_if<OpenRequest>(&request)) return "Open { purpose: \"" + open->purpose + "\" }";
  return "Save { name: \"" + std::get<SaveRequest>(request).name + "\" }";
}

// ---- Channels ----

AnswerSender& AnswerSender::operator=(AnswerSender&& other) noexcept {
  if (this != &other) {
    // The channel held until now must be marked closed first; merely dropping its state would
    // leave its receiver polling for an answer that cannot come.
    close();
    state_ = std::move(other.state_);
  }
  return *this;
}

AnswerSender::~AnswerSender() { close(); }

void AnswerSender::close() {
  if (!state_) return;
  const std::lock_guard lock(state_->mutex);
  if (!state_->answer) state_->closed = true;
  state_.reset();
}

bool AnswerSender::send(std::optional<std::string> path) {
  if (!state_) return false;
  // This sender holds one reference itself, so a count above one means the receiver's end still
  // exists.
  const bool listened = state_.use_count() > 1;
  {
    const std::lock_guard lock(state_->mutex);
    // An empty path still fills the outer optional, which is how a cancel differs from no answer
    // yet.
    if (!state_->answer && !state_->closed) state_->answer = std::move(path);
  }
  // The lock's scope has ended, because this may destroy the state together with its mutex. It
  // also makes a second send return false.
  state_.reset();
  return listened;
}

std::optional<std::optional<std::string>> AnswerReceiver::poll() {
  const std::lock_guard lock(state_->mutex);
  // The path is moved out but the outer optional stays filled, so an answer is good for one poll;
  // take_results drops the receiver right after it.
  if (state_->answer) return std::move(state_->answer);
  if (state_->closed) return std::optional<std::string>();
  return std::nullopt;
}

AnswerReceiver DialogHost::request(FileDialogRequest request) const {
  auto state = std::make_shared<AnswerState>();
  AnswerReceiver receiver(state);
  DialogJob job{std::move(request), AnswerSender(state)};
  if (queue_) {
    const std::lock_guard lock(queue_->mutex);
    if (queue_->receiver_alive) {
      queue_->jobs.push_back(std::move(job));
      return receiver;
    }
  }
  return receiver;  // the job, and with it its sender, is dropped here: the channel closes
}

JobReceiver::~JobReceiver() {
  if (!queue_) return;
  std::deque<DialogJob> dropped;
  {
    const std::lock_guard lock(queue_->mutex);
    queue_->receiver_alive = false;
    // Swapped out so that the jobs are destroyed after the lock is released; each one's sender
    // then closes its channel, and the waiting request reads as cancelled.
    dropped.swap(queue_->jobs);
  }
}

std::optional<DialogJob> JobReceiver::try_receive() {
  const std::lock_guard lock(queue_->mutex);
  if (queue_->jobs.empty()) return std::nullopt;
  DialogJob job = std::move(queue_->jobs.front());
  queue_->jobs.pop_front();
  return job;
}

std::pair<DialogHost, JobReceiver> make_dialog_channel() {
  auto queue = std::make_shared<JobQueue>();
  return {DialogHost(queue), JobReceiver(queue)};
}

// ---- The interface side ----

RequestOutcome request(App& app, FileDialogRequest request, FileDialogAction action) {
  if (app.file_dialog) {
    log_debug("file dialog already open; ignoring " + debug_text(request));
    app.set_notice(i18n::tr("A file dialog is already open."));
    return Busy{};
  }
  // The slot is filled before the poll below, since take_results reads the answer and the action
  // from it.
  app.file_dialog.emplace(PendingFileDialog{app.host.dialogs.request(std::move(request)), std::move(action)});
  // Without a live runner the channel is already closed, so the cancel is applied here and its
  // reply returned at once.
  if (std::optional<base::Result<Json>> done = take_results(app)) return std::move(*done);
  return Started{};
}

std::optional<base::Result<Json>> take_results(App& app) {
  if (!app.file_dialog) return std::nullopt;
  std::optional<std::optional<std::string>> answer = app.file_dialog->answer.poll();
  if (!answer) return std::nullopt;
  // The slot is emptied before the action runs: a command it starts may ask for another file,
  // which would be refused as busy while this one stood.
  FileDialogAction action = std::move(app.file_dialog->action);
  app.file_dialog.reset();
  return apply_result(app, std::move(action), std::move(*answer));
}

base::Result<Json> apply_result(App& app, FileDialogAction action, std::optional<std::string> path) {
  // Saves come before the cancel check because their reply to a cancel depends on the follow-up.
  if (auto* save = std::get_if<SaveDocument>(&action)) return apply_save(app, std::move(save->follow_up), path);
  if (!path) {
    // A cancel also forgets the picture waiting to be changed, so that it does not linger into a
    // later choice.
    if (std::holds_alternative<Picture>(action)) app.picture_to_change.reset();
    return cancelled();
  }
  if (std::holds_alternative<OpenDocument>(action)) {
    base::Result<Json> opened = app.run_command("file.open", path_params(*path));
    // The file view closes here even when opening failed; for a template it closes only on
    // success.
    app.ui.backstage = false;
    return opened;
  }
  if (std::holds_alternative<EditTemplate>(action)) {
    base::Result<Json> opened = app.run_command("file.editTemplate", path_params(*path));
    if (opened) app.ui.backstage = false;
    return opened;
  }
  if (std::holds_alternative<AddTemplate>(action)) return app.run_command("ui.templates.add", path_params(*path));
  if (std::holds_alternative<Picture>(action)) return app.insert_or_change_picture(path_params(*path));
  if (std::holds_alternative<LoadRecipients>(action)) return app.load_recipients(path_params(*path));
  if (const auto* compare = std::get_if<CompareWith>(&action)) return app.run_command(compare->command, path_params(*path));
  if (auto* merge = std::get_if<MergeInto>(&action)) return app.merge_into(std::move(merge->params), *path);
  // The extension as the format table writes it, exactly: "PNG" in capitals is an ordinary format.
  const std::string& extension = std::get<Export>(action).format;
  const engine::io::FileFormat* format = engine::io::file_format(*app.session.services().codecs, extension);
  const bool page_picture =
      format && format->page_picture && std::ranges::find(format->extensions, extension) != format->extensions.end();
  // The format asked for decides the command, not the extension of the chosen path; a format the
  // table does not know goes to "file.saveAs".
  base::Result<Json> exported = app.run_command(page_picture ? "file.exportPng" : "file.saveAs", path_params(*path));
  if (exported) app.set_notice(i18n::fill(i18n::tr("Exported {path}"), {{"path", *path}}));
  return exported;
}

void open_document(App& app) { (void)request(app, OpenRequest{"document"}, OpenDocument{}); }

void choose_picture(App& app) { (void)request(app, OpenRequest{"picture"}, Picture{}); }

void save_as(App& app) {
  (void)request(app, SaveRequest{app.default_save_name()}, SaveDocument{FollowNothing{}});
}

// The title "Report" with the format "pdf" suggests "Report.pdf".
void export_as(App& app, std::string_view format) {
  (void)request(app, SaveRequest{app.document_title() + "." + std::string(format)}, Export{std::string(format)});
}

}  // namespace ui::file_dialogs
