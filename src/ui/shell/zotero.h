// The desktop program's Zotero jobs. A job starts from a "ui.zotero." command; a worker thread
// named "zotero" holds the connection to Zotero and relays each of Zotero's calls over a
// channel, then waits for the answer on the call's own one-shot channel. `poll`, run by every
// frame on the interface thread, answers the relayed calls against the App's session (never
// blocking), keeps Zotero's questions for the user and closes the job when the worker reports
// how the session ended. The worker never touches the App, the session or the document.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <variant>
#include <vector>

#include "base/failure.h"
#include "base/json.h"
#include "ui/toolkit/toolkit.h"
#include "zotero/bridge.h"
#include "zotero/client.h"
#include "ui/shell/command_rows.h"

namespace ui {

class App;

namespace zotero {

// The one-shot channel that carries the answer to one relayed call back to the worker.
struct ReplySlot {
  std::mutex lock;
  std::condition_variable ready;
  std::optional<base::Result<base::Json>> answer;
  bool closed = false;
};

// The sending end of a reply channel; dropping it unanswered closes the channel.
class ReplySender {
 public:
  explicit ReplySender(std::shared_ptr<ReplySlot> slot) : slot_(std::move(slot)) {}
  ReplySender(ReplySender&&) noexcept = default;
  ReplySender& operator=(ReplySender&& other) noexcept;
  ~ReplySender();
  // Sends the answer (ignored when the worker is gone).
  void send(base::Result<base::Json> answer);

 private:
  void close();
  std::shared_ptr<ReplySlot> slot_;
};

// One of Zotero's calls on its way to the interface thread.
struct RelayedCall {
  ::zotero::ZoteroCall call;
  ReplySender reply;
};

// The worker's final report: the session's outcome or the client's error text.
using JobOutcome = std::variant<::zotero::SessionOutcome, std::string>;

// What the worker and the interface share: the calls and the outcome going one way, and the
// open socket, which the interface shuts down when it goes away.
struct JobChannels {
  std::mutex lock;
  std::deque<RelayedCall> calls;
  std::optional<JobOutcome> outcome;
  bool interface_gone = false;
  int socket = -1;
  bool worker_done = false;  // the worker has nothing left to do but return
  std::condition_variable worker_ending;
};

// A Document_displayAlert call waiting for the user.
struct PendingQuestion {
  ReplySender reply;
  std::string text;
  std::int64_t buttons = 0;
};

// The job state the App holds; one job at a time.
struct ZoteroJob {
  std::optional<::zotero::ZoteroCommand> command;
  std::shared_ptr<JobChannels> channels;  // the receiving ends while a job runs
  std::thread worker;                     // the job's worker, joined when the job is dropped
  std::optional<PendingQuestion> question;
  std::vector<std::string> call_names;
  ::zotero::ConnectorConfig connector;
  std::optional<base::Json> last;

  ZoteroJob() = default;
  ZoteroJob(const ZoteroJob&) = delete;
  ZoteroJob& operator=(const ZoteroJob&) = delete;
  ZoteroJob(ZoteroJob&&) = default;
  ZoteroJob& operator=(ZoteroJob&&) = delete;
  // Drops the receiving ends: waiting calls are answered "Scrivano closed the document" and a
  // worker waiting for Zotero is woken by shutting its socket down.
  ~ZoteroJob();
  void drop_channels();
};

// Answers a "ui.zotero." identifier; none for any other identifier.
std::optional<base::Result<base::Json>> handle_request(App& app, std::string_view id, const base::Json& params,
                                                       std::shared_ptr<toolkit::Waker> waker);
// Answers the relayed calls and takes the outcome; cheap when no job runs.
void poll(App& app, toolkit::Context& context);
// The window "Zotero" while a question waits.
void draw_window(App& app, toolkit::Context& context);
// Sends the user's button to Zotero.
base::Result<base::Json> answer(App& app, std::int64_t button);

// The buttons of a question with the numbers sent back, in the order shown.
std::vector<std::pair<std::string_view, std::int64_t>> question_buttons(std::int64_t buttons);

// The row of the "ui.zotero." commands, which start a job or answer Zotero's question; they
// can run while no job runs.
std::vector<CommandRow> command_rows();

}  // namespace zotero
}  // namespace ui
