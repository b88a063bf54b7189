/*
 * Runs a Zotero session on a worker thread while the document stays with the interface thread. A
 * command reaches `handle_request`, which reports status, passes on a button number or starts the
 * worker; each call the worker relays is queued in `JobChannels` and blocks it until its
 * `ReplySlot` is answered or closed. `poll` takes the calls off the queue, stopping at an alert
 * until `answer` has sent the user's button, and later collects the outcome and tears the job
 * down. `JobChannels` is guarded by its own lock and each reply by the lock of its slot. A job
 * must go through `drop_channels` before the next can start, because that is what gives up the old
 * thread.
 */
#include "ui/shell/zotero.h"

#include <sys/socket.h>

#include <chrono>
#include <system_error>

#include "base/log_target.h"
#include "base/spdlog.h"
#include "base/thread.h"
#include "ui/toolkit/dialog_ui.h"
#include "ui/i18n/i18n.h"
#include "ui/shell/app.h"
#include "ui/toolkit/widgets_kit.h"

namespace ui::zotero {

namespace {

namespace bridge = ::zotero::bridge;
using ::zotero::ZoteroCall;
using ::zotero::ZoteroCommand;

constexpr std::string_view kPrefix = "ui.zotero.";
// The error `relay_call` hands to the session, both for a call refused before queueing and for one
// whose reply channel closed unanswered.
constexpr std::string_view kClosed = "Scrivano closed the document";

// Text goes through a "{}" format, so braces in a document's or Zotero's text are not read as
// placeholders. Exceptions are swallowed so that a failing log cannot break off a job halfway.
void log(spdlog::level::level_enum level, const std::string& text) {
  try {
    base::target_logger("scrivano::ui::zotero")->log(level, "{}", text);
  } catch (...) {
  }
}

std::string join(const std::vector<std::string>& parts, std::string_view separator) {
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += separator;
    out += parts[i];
  }
  return out;
}

// The interface's host: questions never reach it (the poll keeps them for the window), and
// Document_activate brings the window to the front.
class InterfaceHost : public ::zotero::BridgeHost {
 public:
  explicit InterfaceHost(toolkit::Context& context) : context_(context) {}
  std::int64_t alert(std::string_view message, std::int64_t, std::int64_t) override {
    log(spdlog::level::warn, "Zotero alert not shown: " + std::string(message));
    return 0;
  }
  void activate() override { context_.focus(); }

 private:
  toolkit::Context& context_;
};

// Relays one call to the interface thread and waits for its answer (on the worker).
base::Result<base::Json> relay_call(const std::shared_ptr<JobChannels>& channels,
                                    const std::shared_ptr<toolkit::Waker>& waker, const ZoteroCall& call) {
  auto slot = std::make_shared<ReplySlot>();
  {
    std::lock_guard guard(channels->lock);
    if (channels->interface_gone) return base::fail(std::string(kClosed));
    channels->calls.push_back(RelayedCall{call, ReplySender(slot)});
  }
  // The event loop may be asleep; without this the call would sit in the queue until some other
  // input caused a frame.
  if (waker) waker->request_repaint();
  std::unique_lock wait(slot->lock);
  // The predicate covers spurious wake-ups and an answer that arrived before the wait began.
  slot->ready.wait(wait, [&] { return slot->answer.has_value() || slot->closed; });
  if (!slot->answer) return base::fail(std::string(kClosed));
  return std::move(*slot->answer);
}

void worker(std::shared_ptr<JobChannels> channels, ::zotero::ConnectorConfig config, ZoteroCommand command,
            std::shared_ptr<toolkit::Waker> waker) {
  auto result = ::zotero::client::run_session(
      config, command, [&](const ZoteroCall& call) { return relay_call(channels, waker, call); },
      [&](int fd) {
        // Storing the socket and reading `interface_gone` under one lock pairs with
        // `drop_channels`, which sets the flag first and reads the socket afterwards. Whichever
        // side comes second sees the other's write and shuts the socket down.
        std::lock_guard guard(channels->lock);
        channels->socket = fd;
        // The interface went away while connecting: end the session at once.
        if (fd >= 0 && channels->interface_gone) ::shutdown(fd, SHUT_RDWR);
      });
  {
    // The outcome must be stored before the repaint is requested, so that the frame it causes
    // finds it.
    std::lock_guard guard(channels->lock);
    channels->outcome = result ? JobOutcome(std::move(*result)) : JobOutcome(result.error().fmt());
  }
  if (waker) waker->request_repaint();
  {
    // Kept apart from the outcome because `poll` may take that while this thread is still running.
    // Setting it last tells `drop_channels` that a join will return almost at once.
    std::lock_guard guard(channels->lock);
    channels->worker_done = true;
  }
  channels->worker_ending.notify_all();
}

// Starts a job unless the name is unknown or one is still running, and returns as soon as the
// thread is launched; the result shows up later through `poll` and `status`.
base::Result<base::Json> start_job(App& app, std::string_view name, std::shared_ptr<toolkit::Waker> waker) {
  // 255 is the index that stands for no such command, so it must be ruled out before the cast to
  // `ZoteroCommand`.
  const std::uint8_t index = ::zotero::command_index(name);
  if (index == 255) {
    std::vector<std::string> names(::zotero::kCommandNames.begin(), ::zotero::kCommandNames.end());
    return base::fail("unknown Zotero command `" + std::string(name) + "`; use one of " + join(names, ", "));
  }
  ZoteroJob& job = app.zotero_job;
  if (job.command) {
    return base::fail("Zotero is still working on " + std::string(::zotero::command_name(*job.command)) +
                      "; finish in Zotero's window first");
  }
  const auto command = static_cast<ZoteroCommand>(index);
  auto channels = std::make_shared<JobChannels>();
  try {
    // The thread gets its own copy of the connector settings and a share of the channels, so it
    // does not reach into `job`. Assigning to a `std::thread` that is still joinable would end the
    // program; `drop_channels` has joined or detached the previous one by now.
    job.worker = base::start_thread(
        "zotero", [channels, config = job.connector, command, waker] { worker(channels, config, command, waker); });
  } catch (const std::system_error& error) {
    return base::fail("could not start the Zotero connection: " + std::string(error.what()));
  }
  // The job is marked as running only once the thread exists, so a failed start leaves it idle and
  // ready for another try. Calls the worker queues before this point simply wait for the next
  // `poll`.
  job.channels = std::move(channels);
  job.command = command;
  // Set here and cleared in `poll` together with `job.command`; `no_job_running` reads this flag,
  // while `start_job` tests the command itself.
  app.zotero_job_running = true;
  job.call_names.clear();
  const std::string canonical(::zotero::command_name(command));
  log(spdlog::level::info, "Zotero: " + canonical + " started");
  app.set_notice(i18n::tr("Waiting for Zotero\u2026"));
  return base::Json{{"started", canonical}};
}

base::Json status(const App& app) {
  const ZoteroJob& job = app.zotero_job;
  base::Json busy = job.command ? base::Json(std::string(::zotero::command_name(*job.command))) : base::Json();
  base::Json waiting = job.question ? base::Json(job.question->text) : base::Json();
  return base::Json{{"busy", std::move(busy)}, {"waitingForAnswer", std::move(waiting)},
                    {"last", job.last ? *job.last : base::Json()}};
}

// Must agree with `question_buttons`: kind 3 numbers its buttons 0 to 2, and the other kinds go no
// higher than 1.
std::int64_t largest_button(std::int64_t buttons) { return buttons == 3 ? 2 : 1; }

}  // namespace

// Closes the slot held so far before taking the new one. A defaulted move would just let go of it,
// and a worker waiting on it would never wake.
ReplySender& ReplySender::operator=(ReplySender&& other) noexcept {
  if (this != &other) {
    close();
    slot_ = std::move(other.slot_);
  }
  return *this;
}

ReplySender::~ReplySender() { close(); }

// Giving up the slot afterwards makes the channel one-shot: a second send does nothing, and the
// destructor's `close` finds nothing to close.
void ReplySender::send(base::Result<base::Json> answer) {
  if (!slot_) return;
  {
    std::lock_guard guard(slot_->lock);
    slot_->answer = std::move(answer);
  }
  slot_->ready.notify_all();
  slot_.reset();
}

void ReplySender::close() {
  if (!slot_) return;
  {
    std::lock_guard guard(slot_->lock);
    slot_->closed = true;
  }
  slot_->ready.notify_all();
  slot_.reset();
}

// Runs both when a job ends normally, from `poll`, and when the job object is destroyed. Calling
// it again is harmless because `channels` is then null. It can block the interface thread for up
// to three seconds.
void ZoteroJob::drop_channels() {
  // Destroying the pending question closes its reply channel, which releases a worker blocked on
  // an unanswered alert.
  question.reset();
  if (!channels) return;
  std::deque<RelayedCall> waiting;
  {
    std::lock_guard guard(channels->lock);
    channels->interface_gone = true;
    // The calls are swapped out so that their senders are destroyed after the lock is released,
    // and no slot lock is taken while this one is held.
    waiting.swap(channels->calls);
  }
  waiting.clear();  // their reply channels close: the worker answers "Scrivano closed the document"
  {
    // A worker waiting for Zotero ends now instead of after the read time-out.
    std::lock_guard guard(channels->lock);
    if (channels->socket >= 0 && !channels->outcome) ::shutdown(channels->socket, SHUT_RDWR);
  }
  // The worker ends soon once nothing waits for it: joined, it cannot outlive the program's
  // own objects at exit. One that does not end in time is let go rather than hold the window.
  if (worker.joinable()) {
    std::unique_lock wait(channels->lock);
    // The wait releases the lock, which the worker needs in order to set `worker_done`.
    const bool ended = channels->worker_ending.wait_for(wait, std::chrono::seconds(3), [&] { return channels->worker_done; });
    wait.unlock();
    if (ended) {
      worker.join();
    } else {
      // The detached worker keeps its own share of the channels, so the reset below does not free
      // them under it.
      worker.detach();
    }
  }
  channels.reset();
}

ZoteroJob::~ZoteroJob() { drop_channels(); }

// Order matters as well as the numbers: `draw_window` treats the last entry as the answer of the
// close button. Kind 3 thus closes with Cancel, 0, and an unknown kind such as 7 shows a lone OK
// and closes with 1. The labels are keys, translated when drawn.
std::vector<std::pair<std::string_view, std::int64_t>> question_buttons(std::int64_t buttons) {
  switch (buttons) {
    case 1:
      return {{i18n::key("OK"), 1}, {i18n::key("Cancel"), 0}};
    case 2:
      return {{i18n::key("Yes"), 1}, {i18n::key("No"), 0}};
    case 3:
      return {{i18n::key("Yes"), 2}, {i18n::key("No"), 1}, {i18n::key("Cancel"), 0}};
    default:
      return {{i18n::key("OK"), 1}};
  }
}

std::optional<base::Result<base::Json>> handle_request(App& app, std::string_view id, const base::Json& params,
                                                       std::shared_ptr<toolkit::Waker> waker) {
  if (!id.starts_with(kPrefix)) return std::nullopt;
  const std::string_view name = id.substr(kPrefix.size());
  if (name == "status") return base::Result<base::Json>(status(app));
  if (name == "answer") {
    const base::Json* button = params.is_object() && params.contains("button") ? &params["button"] : nullptr;
    if (!button || !button->is_number_integer()) {
      return base::Result<base::Json>(base::fail(
          "give `button`: Zotero's number for it (OK/Yes 1, No/Cancel 0; with Yes/No/Cancel: Yes 2, No 1, "
          "Cancel 0)"));
    }
    // Unsigned values above the signed range are clamped instead of wrapping to a negative number,
    // so 18446744073709551615 becomes INT64_MAX and `answer` rejects it as too large.
    const std::int64_t number = button->is_number_unsigned()
                                    ? static_cast<std::int64_t>(std::min<std::uint64_t>(button->get<std::uint64_t>(), INT64_MAX))
                                    : button->get<std::int64_t>();
    return answer(app, number);
  }
  // Any other name is taken as a command to start, so a misspelt one gets the list of valid names
  // from `start_job`.
  return start_job(app, name, std::move(waker));
}

base::Result<base::Json> answer(App& app, std::int64_t button) {
  ZoteroJob& job = app.zotero_job;
  if (!job.question) return base::fail("Zotero isn't asking anything");
  // The number is checked before the question is taken, so a wrong one leaves the question open.
  // For kind 3 the numbers 0, 1 and 2 pass and 3 is refused.
  const std::int64_t largest = largest_button(job.question->buttons);
  if (button < 0 || button > largest) {
    return base::fail("button must be 0\u2013" + std::to_string(largest) + " for this question: " + job.question->text);
  }
  PendingQuestion question = std::move(*job.question);
  job.question.reset();
  question.reply.send(base::json_i64(button));
  // With the question gone, `poll` can take calls again; the repaint makes sure a frame comes to
  // do so.
  if (app.waker) app.waker->request_repaint();
  return base::Json{{"answered", base::json_i64(button)}};
}

void poll(App& app, toolkit::Context& context) {
  ZoteroJob& job = app.zotero_job;
  if (!job.command || !job.channels) return;
  bool changed = false;
  InterfaceHost host(context);
  // Handles as many calls as are queued, but none while a question is open. The lock is held just
  // for taking a call off the queue, not while the document is worked on.
  while (!job.question) {
    std::optional<RelayedCall> relayed;
    {
      std::lock_guard guard(job.channels->lock);
      if (job.channels->calls.empty()) break;
      relayed.emplace(std::move(job.channels->calls.front()));
      job.channels->calls.pop_front();
    }
    const ZoteroCall& call = relayed->call;
    job.call_names.push_back(call.method);
    if (call.method == "Document_displayAlert") {
      const std::string text = call.args.size() >= 2 && call.args[1].is_string()
                                   ? call.args[1].get<std::string>()
                                   : std::string();
      // Stays 0 when the fourth argument is missing or not an integer, which `question_buttons`
      // turns into a lone OK.
      std::int64_t buttons = 0;
      if (call.args.size() >= 4 && call.args[3].is_number_unsigned()) {
        buttons = static_cast<std::int64_t>(std::min<std::uint64_t>(call.args[3].get<std::uint64_t>(), INT64_MAX));
      } else if (call.args.size() >= 4 && call.args[3].is_number_integer()) {
        buttons = call.args[3].get<std::int64_t>();
      }
      job.question = PendingQuestion{std::move(relayed->reply), text, buttons};
      break;
    }
    const std::uint64_t revision = app.session.revision;
    base::Result<base::Json> reply = bridge::answer(app.zotero_bridge, app.session, host, call);
    relayed->reply.send(std::move(reply));
    // `Field_select` counts as a change even when the revision stays the same, so that the caret
    // is brought into view after it too.
    changed = changed || app.session.revision != revision || call.method == "Field_select";
  }
  if (changed) {
    app.canvas.reveal_caret = true;
    app.canvas.last_command_ms = app.now_ms();
  }

  std::optional<JobOutcome> outcome;
  {
    std::lock_guard guard(job.channels->lock);
    outcome = std::move(job.channels->outcome);
    // Moving from an optional leaves it engaged, so it has to be emptied explicitly or the next
    // look would find a moved-from outcome.
    job.channels->outcome.reset();
  }
  if (!outcome) return;
  // The name is read before the command is cleared, since the log and `job.last` below still need
  // it.
  const std::string name(::zotero::command_name(*job.command));
  job.command.reset();
  app.zotero_job_running = false;
  job.drop_channels();
  const std::string calls = join(job.call_names, ", ");
  job.call_names.clear();
  if (const std::string* error = std::get_if<std::string>(&*outcome)) {
    log(spdlog::level::warn, "Zotero: " + name + " failed: " + *error);
    job.last = base::Json{{"command", name}, {"error", *error}};
    app.set_notice(*error);
  } else {
    const auto& session = std::get<::zotero::SessionOutcome>(*outcome);
    const std::string errors = session.errors.empty() ? "" : "; errors: " + join(session.errors, " | ");
    log(spdlog::level::info, "Zotero: " + name + (session.completed ? " completed" : " ended without completing") +
                                 " after " + std::to_string(session.calls) + " calls (" + calls + ")" + errors);
    job.last = base::Json{{"command", name},
                          {"completed", session.completed},
                          {"calls", base::json_u64(session.calls)},
                          {"errors", session.errors}};
    app.set_notice(session.completed ? i18n::tr("Zotero: done") : i18n::tr("Zotero: cancelled"));
  }
  app.canvas.canvas_focus_request = true;
}

void draw_window(App& app, toolkit::Context& context) {
  ZoteroJob& job = app.zotero_job;
  if (!job.question) return;
  toolkit::DialogWindow window;
  window.title = "Zotero";
  window.id = "zotero/question";
  window.offset = toolkit::Point{0, -40};
  const std::string text = job.question->text;
  const auto buttons = question_buttons(job.question->buttons);
  // A click is only noted while the dialog is being built; `answer`, which clears `job.question`,
  // runs after it is finished.
  std::optional<std::int64_t> chosen;
  const widgets::Scope scope("dialog", window.title);
  const bool closed = context.dialog_window(window, [&](toolkit::Ui& ui) {
    ui.set_width(460);
    ui.wrapped_label(text);
    ui.add_space(8);
    for (std::size_t i = 0; i < buttons.size(); ++i) {
      if (i > 0) ui.same_line();
      if (ui.button(i18n::tr(buttons[i].first))) chosen = buttons[i].second;
    }
  });
  // The window's close button answers as the last button does (Cancel, No or the lone OK).
  if (!chosen && closed && !buttons.empty()) chosen = buttons.back().second;
  if (!chosen) return;
  (void)answer(app, *chosen);
  context.request_repaint();
}

namespace {

// Every identifier that begins with the family's prefix is Zotero's to answer.
UiResult run_zotero(App& app, std::string_view id, const base::Json& params) {
  std::optional<base::Result<base::Json>> answered = handle_request(app, id, params, app.waker);
  if (!answered) return base::fail("unknown Zotero command `" + std::string(id) + "`");
  return std::move(*answered);
}

// One job at a time: the family waits while one runs.
bool no_job_running(const App& app) { return !app.zotero_job_running; }

}  // namespace

std::vector<CommandRow> command_rows() {
  return {{.id = "ui.zotero.*", .road = Road::Every, .handler = &run_zotero, .enabled = &no_job_running}};
}

}  // namespace ui::zotero
