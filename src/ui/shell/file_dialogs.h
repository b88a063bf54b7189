// The interface side of file dialogs. The interface never waits on a dialog: it hands a request
// to the `DialogHost` it got at start-up, remembers what the answer is for, and collects the
// answer on a later frame, turning it into the command the user asked for. At most one file
// dialog is pending at a time. The program shell owns the other end of the channel (the
// `JobReceiver`) and shows each request on a thread of its own.
// The channel types may be used from any thread; everything taking an `App` runs on the
// interface thread.
#pragma once

#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "base/failure.h"
#include "base/json.h"
#include "ui/dialogs/dialog.h"
#include "ui/shell/command_rows.h"

namespace ui {
class App;
}

namespace ui::file_dialogs {

// What the shell is asked to show: an open dialog for a kind of file ("document", "picture",
// "template", "recipients"), or a save dialog with a suggested file name.
struct OpenRequest {
  std::string purpose;
};
struct SaveRequest {
  std::string name;
};
using FileDialogRequest = std::variant<OpenRequest, SaveRequest>;

// `Open { purpose: "document" }` or `Save { name: "Report.docx" }`, for the log.
std::string debug_text(const FileDialogRequest& request);

// ---- The reply channel: one answer, a path or none for a cancel ----

struct AnswerState {
  std::mutex mutex;
  std::optional<std::optional<std::string>> answer;
  bool closed = false;  // the sender went away without answering
};

// The dialog thread's end. Move-only; dropping it unanswered closes the channel.
class AnswerSender {
 public:
  AnswerSender() = default;
  explicit AnswerSender(std::shared_ptr<AnswerState> state) : state_(std::move(state)) {}
  AnswerSender(AnswerSender&&) noexcept = default;
  AnswerSender& operator=(AnswerSender&& other) noexcept;
  AnswerSender(const AnswerSender&) = delete;
  AnswerSender& operator=(const AnswerSender&) = delete;
  ~AnswerSender();
  // False when nobody listens any more (the answer is then discarded).
  bool send(std::optional<std::string> path);

 private:
  void close();
  std::shared_ptr<AnswerState> state_;
};

// The interface's end, polled without waiting.
class AnswerReceiver {
 public:
  explicit AnswerReceiver(std::shared_ptr<AnswerState> state) : state_(std::move(state)) {}
  // None while no answer has come; else the path, or none for a cancel or a closed channel.
  std::optional<std::optional<std::string>> poll();

 private:
  std::shared_ptr<AnswerState> state_;
};

// ---- The job channel from the interface to the shell ----

struct DialogJob {
  FileDialogRequest request;
  AnswerSender reply;
};

struct JobQueue {
  std::mutex mutex;
  std::deque<DialogJob> jobs;
  bool receiver_alive = true;
};

// The interface's handle on the shell's dialog runner. A default one has no runner: every
// request comes back as a closed channel, which counts as cancelled.
class DialogHost {
 public:
  DialogHost() = default;
  explicit DialogHost(std::shared_ptr<JobQueue> queue) : queue_(std::move(queue)) {}
  // Queues the request and returns where its answer will arrive. Never fails.
  AnswerReceiver request(FileDialogRequest request) const;

 private:
  std::shared_ptr<JobQueue> queue_;
};

// The shell's end of the job channel; dropping it drops every queued job.
class JobReceiver {
 public:
  explicit JobReceiver(std::shared_ptr<JobQueue> queue) : queue_(std::move(queue)) {}
  JobReceiver(JobReceiver&&) noexcept = default;
  JobReceiver& operator=(JobReceiver&&) noexcept = default;
  JobReceiver(const JobReceiver&) = delete;
  JobReceiver& operator=(const JobReceiver&) = delete;
  ~JobReceiver();
  // The oldest queued job; none when there is none.
  std::optional<DialogJob> try_receive();

 private:
  std::shared_ptr<JobQueue> queue_;
};

std::pair<DialogHost, JobReceiver> make_dialog_channel();

// ---- What an answer is for ----

struct OpenDocument {};
struct EditTemplate {};
struct AddTemplate {};
struct Picture {};
struct LoadRecipients {};
// After a save dialog: nothing more, turn AutoSave on, or run the command the Save Changes
// prompt held back.
struct FollowNothing {};
struct TurnOnAutoSave {};
struct RunPending {
  PendingCommand command;
};
using SaveFollowUp = std::variant<FollowNothing, TurnOnAutoSave, RunPending>;
struct SaveDocument {
  SaveFollowUp follow_up;
};
struct Export {
  std::string format;  // "pdf", "png", "odt" ...
};
// The revised document for "review.compare" or "review.combine".
struct CompareWith {
  std::string command;
};
// Where "mailings.finish" writes the merged document, which then opens in a window of its own.
struct MergeInto {
  base::Json params;
};
using FileDialogAction = std::variant<OpenDocument, EditTemplate, AddTemplate, Picture, SaveDocument, Export,
                                      LoadRecipients, CompareWith, MergeInto>;

// The one file dialog in flight.
struct PendingFileDialog {
  AnswerReceiver answer;
  FileDialogAction action;
};

// The outcome of asking: another dialog is pending, the dialog is showing, or the answer came
// at once and its action's reply or error.
struct Busy {};
struct Started {};
using RequestOutcome = std::variant<Busy, Started, base::Result<base::Json>>;

RequestOutcome request(App& app, FileDialogRequest request, FileDialogAction action);

// Collects a finished dialog and applies its action; none while none has finished.
std::optional<base::Result<base::Json>> take_results(App& app);

// Runs what the dialog was for with the chosen path, or the cancel of it.
base::Result<base::Json> apply_result(App& app, FileDialogAction action, std::optional<std::string> path);

// The rows of the commands that ask for a file when they are given none: Compare and Combine
// the revised document, Finish & Merge the file it writes.
std::vector<CommandRow> command_rows();

// Requesters whose outcome the caller does not need.
void open_document(App& app);
void choose_picture(App& app);
void save_as(App& app);
void export_as(App& app, std::string_view format);

}  // namespace ui::file_dialogs
