// The Read Aloud handle, its worker thread and the speech process of each sentence.
#include "engine/speech.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <expected>
#include <limits>
#include <system_error>
#include <thread>
#include <utility>

#include "base/thread.h"
#include "engine/json/pos.h"

// POSIX leaves this declaration to the program. It is passed to `posix_spawnp` so the speech
// program inherits our environment.
extern char** environ;

namespace engine::speech {

namespace {

// Sets how often a speaking worker refills the pipe and looks whether the child has ended. A
// generation change doesn't wait for it, because the condition variable wakes the worker at once.
constexpr auto kCheckInterval = std::chrono::milliseconds(30);

std::string system_message(int code) { return std::generic_category().message(code); }

// ---- Workers alive in the process ----

// Counts running workers so that the program's exit can let them finish; never destroyed,
// because a worker may still leave after static objects are gone.
struct WorkerTally {
  std::mutex lock;
  std::condition_variable done;
  int running = 0;
};

WorkerTally& tally() {
  static WorkerTally* const t = new WorkerTally;
  return *t;
}

// At exit: a few check intervals for halted workers to end.
void wait_for_workers() {
  WorkerTally& t = tally();
  std::unique_lock l(t.lock);
  // Waits 8 × 30 = 240 ms at most and returns as soon as the count is zero. Workers still running
  // after that don't hold up the exit.
  t.done.wait_for(l, 8 * kCheckInterval, [&] { return t.running == 0; });
}

// Called before the thread is created, so an exit in between already counts the worker. The once
// flag keeps the exit handler from being registered again for each worker.
void worker_started() {
  static std::once_flag registered;
  std::call_once(registered, [] { std::atexit(wait_for_workers); });
  std::lock_guard l(tally().lock);
  ++tally().running;
}

void worker_ended() {
  WorkerTally& t = tally();
  std::lock_guard l(t.lock);
  --t.running;
  t.done.notify_all();
}

// ---- The speech program ----

struct CommandOverride {
  std::mutex lock;
  SpeechCommandFn fn;
};

// Never destroyed, like the tally, because a detached worker may still ask for the command during
// exit.
CommandOverride& command_override() {
  static CommandOverride* const o = new CommandOverride;
  return *o;
}

std::vector<std::string> command_for(int rate) {
  CommandOverride& o = command_override();
  SpeechCommandFn fn;
  {
    std::lock_guard l(o.lock);
    // Copied under the lock and called outside it, so a replacement function may take its time or
    // set another one without a deadlock.
    fn = o.fn;
  }
  return fn ? fn(rate) : speech_command(rate);
}

struct Child {
  pid_t pid = -1;
  int input = -1;  // write end of the child's standard input, non-blocking
};

// Starts the program with its standard input on a pipe and its output discarded.
std::expected<Child, std::string> spawn(const std::vector<std::string>& command) {
  if (command.empty() || command.front().empty()) return std::unexpected(system_message(ENOENT));
  int fds[2];
  // Close-on-exec keeps the pipe's write end out of the child and of other programs started
  // meanwhile. A stray copy would keep the child from ever seeing the end of its input. The copy
  // made on standard input by dup2 doesn't carry the flag.
  if (pipe2(fds, O_CLOEXEC) != 0) return std::unexpected(system_message(errno));

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawnattr_t attrs;
  posix_spawnattr_init(&attrs);
  sigset_t none;
  sigemptyset(&none);
  // A child inherits the signal mask of the thread that starts it, so it is given an empty one
  // instead of whatever the worker has blocked.
  posix_spawnattr_setsigmask(&attrs, &none);
  posix_spawnattr_setflags(&attrs, POSIX_SPAWN_SETSIGMASK);

  std::vector<char*> argv;
  argv.reserve(command.size() + 1);
  // The pointers refer to the strings in `command`, which must stay unchanged until the spawn call
  // returns. The cast only satisfies the signature.
  for (const std::string& a : command) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  pid_t pid = -1;
  // Looks the program up in PATH. It returns the error code itself, so `rc` is reported below and
  // not errno.
  const int rc = posix_spawnp(&pid, argv[0], &actions, &attrs, argv.data(), environ);
  posix_spawnattr_destroy(&attrs);
  posix_spawn_file_actions_destroy(&actions);
  // Closed on success and failure alike. If the parent kept a read end, writing to a child that
  // has ended would not fail with EPIPE.
  close(fds[0]);
  if (rc != 0) {
    close(fds[1]);
    return std::unexpected(system_message(rc));
  }
  // Without this, a sentence longer than the free space in the pipe would block the worker, which
  // could then not react to a pause or stop.
  fcntl(fds[1], F_SETFL, fcntl(fds[1], F_GETFL) | O_NONBLOCK);
  return Child{pid, fds[1]};
}

// A write with SIGPIPE blocked on this thread; a SIGPIPE the write raised is taken back, so
// a child that has already ended neither kills the program nor touches its signal handling.
ssize_t write_without_sigpipe(int fd, const char* data, std::size_t size) {
  sigset_t pipe_only;
  sigset_t old_mask;
  sigemptyset(&pipe_only);
  sigaddset(&pipe_only, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe_only, &old_mask);
  sigset_t pending;
  sigpending(&pending);
  // A SIGPIPE that was pending before the write belongs to someone else and must stay pending, so
  // the clean-up below is skipped in that case.
  const bool already_pending = sigismember(&pending, SIGPIPE) == 1;
  const ssize_t written = write(fd, data, size);
  const int error = errno;
  if (written < 0 && error == EPIPE && !already_pending) {
    const timespec no_wait{0, 0};
    // The zero timeout takes the pending signal without waiting. This must come before the old
    // mask is restored, or the signal would be delivered then.
    while (sigtimedwait(&pipe_only, nullptr, &no_wait) < 0 && errno == EINTR) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &old_mask, nullptr);
  // The calls above may have changed errno, and `speak` chooses between retrying, waiting and
  // giving up by its value.
  errno = error;
  return written;
}

enum class Outcome : std::uint8_t { Finished, Interrupted, Failed };

struct SpeakResult {
  Outcome outcome = Outcome::Finished;
  std::string message;
};

// Waits for the child, retrying after signals.
pid_t wait_child(pid_t pid, int* status, int flags) {
  for (;;) {
    const pid_t r = waitpid(pid, status, flags);
    if (r >= 0 || errno != EINTR) return r;
  }
}

// Speaks one sentence; returns when the program ends or the generation moves on.
SpeakResult speak(ReadAloudShared& st, const std::string& text, std::uint64_t generation,
                  float speed, bool speech_off) {
  // Reads a shared field, so it may run only with the lock held, as the condition variable does
  // when it calls it.
  auto moved_on = [&] { return st.generation != generation; };
  // With speech off a sentence never finishes by itself: the worker stays on it until a command
  // changes the generation. Position and state can so be followed without a process.
  if (speech_off) {
    std::unique_lock l(st.lock);
    st.wake.wait(l, moved_on);
    return {Outcome::Interrupted, {}};
  }

  const std::vector<std::string> command = command_for(speech_rate(speed));
  auto child = spawn(command);
  if (!child) {
    // Named, so a machine without it says what to install.
    const std::string name = command.empty() ? std::string() : command.front();
    return {Outcome::Failed, "Read Aloud couldn't start the speech program " + name + ": " + child.error()};
  }
  int input = child->input;
  std::size_t written = 0;
  // Setting the descriptor to -1 makes a second call do nothing, so each way out can call it
  // without closing a reused descriptor.
  auto close_input = [&] {
    if (input >= 0) close(input);
    input = -1;
  };

  for (;;) {
    // Feed what the pipe takes now; a failed write gives up the rest of the text.
    while (input >= 0 && written < text.size()) {
      const ssize_t w = write_without_sigpipe(input, text.data() + written, text.size() - written);
      if (w > 0) {
        written += static_cast<std::size_t>(w);
      } else if (w < 0 && errno == EINTR) {
        continue;
      } else if (w < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        break;
      } else {
        // Counting the text as written makes the check below close the pipe. The result is still
        // decided by waiting for the child.
        written = text.size();
      }
    }
    // Closing the pipe tells the program that the text is complete. An empty sentence gets here
    // without a write.
    if (written >= text.size()) close_input();

    int status = 0;
    const pid_t r = wait_child(child->pid, &status, WNOHANG);
    if (r == child->pid) {
      close_input();
      return {Outcome::Finished, {}};
    }
    if (r < 0) {
      const int error = errno;
      close_input();
      return {Outcome::Failed, system_message(error)};
    }

    std::unique_lock l(st.lock);
    // Serves as both the pause between polls and the interruption point. The condition is tested
    // before sleeping, so a change made while the lock was free is not missed.
    if (st.wake.wait_for(l, kCheckInterval, moved_on)) {
      // Released first so that the editing thread never waits while the child is killed and
      // reaped.
      l.unlock();
      close_input();
      kill(child->pid, SIGKILL);
      // A blocking wait is short after SIGKILL, and it collects the child so that no zombie
      // remains.
      wait_child(child->pid, &status, 0);
      return {Outcome::Interrupted, {}};
    }
  }
}

// Holds the lock except while a sentence is spoken. Each exit clears `worker_running` under the
// same lock that `ensure_worker` takes, so a command finds either a worker that will still read
// the new state or none, and then starts one.
void run_worker(ReadAloudShared& st, bool speech_off) {
  std::unique_lock l(st.lock);
  for (;;) {
    // A paused worker stays alive here and starts no process. Resuming speaks the current sentence
    // again from its beginning.
    st.wake.wait(l, [&] { return st.state != ReadAloudState::Paused; });
    if (st.state == ReadAloudState::Stopped) {
      st.worker_running = false;
      return;
    }
    if (st.index >= st.sentences.size()) {
      st.worker_running = false;
      st.state = ReadAloudState::Stopped;
      return;
    }
    // Copied because `start` may replace the list while the lock is free.
    const std::string text = st.sentences[st.index].text;
    const std::uint64_t generation = st.generation;
    const float speed = st.speed;
    l.unlock();

    SpeakResult said = speak(st, text, generation, speed, speech_off);

    l.lock();
    // A command issued meanwhile has already set the index and state, so the outcome is dropped,
    // even a finished one. If `step(1)` moves from 4 to 5 just as sentence 4 ends, counting the
    // finish too would skip to 6.
    if (st.generation != generation) continue;
    switch (said.outcome) {
      case Outcome::Finished:
        ++st.index;
        if (st.index >= st.sentences.size()) {
          st.state = ReadAloudState::Stopped;
          st.worker_running = false;
          return;
        }
        break;
      case Outcome::Interrupted:
        break;
      // The index stays on the failed sentence, so a later `play_pause` tries that one again.
      case Outcome::Failed:
        st.state = ReadAloudState::Stopped;
        st.error = std::move(said.message);
        st.worker_running = false;
        return;
    }
  }
}

bool speech_off_from_environment() {
  const char* value = std::getenv("SCRIVANO_SPEECH");
  return value != nullptr && std::string_view(value) == "off";
}

}  // namespace

std::string_view state_name(ReadAloudState state) {
  switch (state) {
    case ReadAloudState::Playing:
      return "playing";
    case ReadAloudState::Paused:
      return "paused";
    case ReadAloudState::Stopped:
      // Shares the final return, which the compiler also needs for values outside the enumeration.
      break;
  }
  return "stopped";
}

// ---- Speech program ----

int speech_rate(float speed) {
  // The divisor is ln 3, so speed 3 gives 10, speed 1 gives 0 and speed 0.5 gives about -6.3,
  // rounded to -6.
  const float scaled = std::log(speed) / 1.0986123f * 10.0f;
  // Casting infinity or NaN to int is undefined. Speed 0 has logarithm minus infinity and gives
  // -10, as does the NaN of a negative speed, while infinite speed gives 10.
  if (!std::isfinite(scaled)) return scaled > 0 ? 10 : -10;
  return static_cast<int>(std::clamp(std::round(scaled), -10.0f, 10.0f));
}

int words_per_minute(int rate) {
  const double wpm = std::round(175.0 * std::pow(3.0, static_cast<double>(rate) / 10.0));
  // The limits take effect near the ends: rate 10 would be 525 and becomes 450, rate -10 would be
  // about 58 and becomes 80. Rate 0 is 175.
  return static_cast<int>(std::clamp(wpm, 80.0, 450.0));
}

std::vector<std::string> speech_command(int rate) {
  // The text goes through standard input, so its length is not bound by argument limits and a
  // leading dash isn't read as an option.
  return {"espeak-ng", "-s", std::to_string(words_per_minute(rate)), "--stdin"};
}

void set_speech_command_for_tests(SpeechCommandFn fn) {
  CommandOverride& o = command_override();
  std::lock_guard l(o.lock);
  o.fn = std::move(fn);
}

// ---- The handle ----

ReadAloud::ReadAloud() : ReadAloud(speech_off_from_environment()) {}

ReadAloud::ReadAloud(bool speech_off)
    : shared_(std::make_shared<ReadAloudShared>()), speech_off_(speech_off) {}

// Doesn't wait for the worker, which keeps its own reference to the shared state and ends after
// seeing the stop.
ReadAloud::~ReadAloud() { halt(); }

// The shared state keeps its address, so a running worker goes on undisturbed. The source is left
// with a null pointer and may only be destroyed or assigned to, since apart from `halt` the
// operations that use the state don't check for it.
ReadAloud::ReadAloud(ReadAloud&& other) noexcept
    : skip_citations(other.skip_citations),
      player_open(other.player_open),
      shared_(std::move(other.shared_)),
      speech_off_(other.speech_off_) {}

ReadAloud& ReadAloud::operator=(ReadAloud&& other) noexcept {
  if (this != &other) {
    // Must come before the pointer is replaced, or the old worker would go on speaking with no
    // handle left to stop it.
    halt();
    skip_citations = other.skip_citations;
    player_open = other.player_open;
    shared_ = std::move(other.shared_);
    speech_off_ = other.speech_off_;
  }
  return *this;
}

void ReadAloud::bump_locked() {
  ++shared_->generation;
  shared_->wake.notify_all();
}

void ReadAloud::ensure_worker() {
  ReadAloudShared& st = *shared_;
  std::lock_guard l(st.lock);
  // This test lets every command call the function, including those that have just paused or
  // stopped. A running worker has already been woken by the generation change.
  if (st.state != ReadAloudState::Playing || st.worker_running) return;
  // Set before the thread exists, so a second call can't start another. The new worker blocks on
  // the lock until this function returns.
  st.worker_running = true;
  worker_started();
  try {
    base::start_thread("read-aloud", [state = shared_, off = speech_off_]() mutable {
      run_worker(*state, off);
      // Gives up the shared state before the worker is reported as ended, so an exiting program
      // that waits for the tally doesn't overtake this release.
      state.reset();
      worker_ended();
    }).detach();
  } catch (const std::system_error& e) {
    // Undoes both the count and the flag, so that exit doesn't wait for a missing worker and a
    // later play can try again.
    worker_ended();
    st.worker_running = false;
    st.state = ReadAloudState::Stopped;
    st.error = "couldn't start Read Aloud: " + e.code().message();
  }
}

void ReadAloud::start(std::vector<ReadAloudSentence> sentences) {
  player_open = true;
  {
    std::lock_guard l(shared_->lock);
    // Decided before the list is moved from on the next line.
    shared_->state = sentences.empty() ? ReadAloudState::Stopped : ReadAloudState::Playing;
    shared_->sentences = std::move(sentences);
    shared_->index = 0;
    shared_->error.reset();
    bump_locked();
  }
  // Outside the block above because it takes the same lock, which is not recursive.
  ensure_worker();
}

void ReadAloud::play_pause() {
  {
    std::lock_guard l(shared_->lock);
    ReadAloudShared& st = *shared_;
    if (st.state == ReadAloudState::Playing) {
      st.state = ReadAloudState::Paused;
    } else if (!st.sentences.empty()) {
      // After the last sentence the index equals the count, so playing again begins at the first.
      // After a stop in mid-list it resumes at the sentence where it stopped.
      if (st.index >= st.sentences.size()) st.index = 0;
      st.state = ReadAloudState::Playing;
    } else {
      st.state = ReadAloudState::Stopped;
    }
    bump_locked();
  }
  ensure_worker();
}

void ReadAloud::step(std::int64_t delta) {
  {
    std::lock_guard l(shared_->lock);
    ReadAloudShared& st = *shared_;
    const std::uint64_t count = st.sentences.size();
    constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    // An index past the end counts as the end: with 5 sentences all read, a step of -1 goes from 5
    // to 4, the last one.
    const auto from = static_cast<std::int64_t>(std::min({st.index, count, kMax}));
    std::int64_t to = 0;
    if (__builtin_add_overflow(from, delta, &to)) {
      // An overflow saturates in the direction of the step, and the clamping below brings it back
      // into the list.
      to = delta > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    }
    // An empty list is handled here so that `count - 1` can't wrap around below.
    if (to < 0 || count == 0) {
      st.index = 0;
    } else {
      st.index = std::min(static_cast<std::uint64_t>(to), count - 1);
    }
    // A paused reading moves but stays paused.
    if (count != 0 && st.state == ReadAloudState::Stopped) st.state = ReadAloudState::Playing;
    bump_locked();
  }
  ensure_worker();
}

// Sentences and index are kept, so `play_pause` can resume afterwards.
void ReadAloud::stop() {
  player_open = false;
  {
    std::lock_guard l(shared_->lock);
    shared_->state = ReadAloudState::Stopped;
    bump_locked();
  }
  ensure_worker();
}

void ReadAloud::halt() {
  if (!shared_) return;  // moved from
  std::lock_guard l(shared_->lock);
  shared_->state = ReadAloudState::Stopped;
  bump_locked();
}

void ReadAloud::set_speed(float speed) {
  const float value = std::isfinite(speed) ? std::clamp(speed, 0.5f, 3.0f) : 1.0f;
  bool playing = false;
  {
    std::lock_guard l(shared_->lock);
    playing = shared_->state == ReadAloudState::Playing;
    // No process is speaking in this state, so the value is stored without a new generation and
    // used for the next sentence.
    if (!playing) shared_->speed = value;
  }
  if (!playing) return;
  {
    std::lock_guard l(shared_->lock);
    shared_->speed = value;
    // Makes the worker kill the current process and speak the same index again at the new speed.
    bump_locked();
  }
  ensure_worker();
}

// ---- Queries ----

namespace {

// The current sentence while reading; the lock is held.
const ReadAloudSentence* current_locked(const ReadAloudShared& st) {
  // The pointer refers into the shared list, so callers must copy what they need before releasing
  // the lock.
  if (st.state == ReadAloudState::Stopped || st.index >= st.sentences.size()) return nullptr;
  return &st.sentences[st.index];
}

}  // namespace

base::Json ReadAloud::status() const {
  base::Json out = base::Json::object();
  // One lock for the whole reply keeps the index, count and current sentence consistent with each
  // other while the worker advances.
  std::lock_guard l(shared_->lock);
  const ReadAloudShared& st = *shared_;
  out["state"] = std::string(state_name(st.state));
  out["open"] = player_open;
  out["index"] = base::json_u64(st.index);
  out["count"] = base::json_u64(st.sentences.size());
  out["rate"] = base::json_f32(st.speed);
  out["skipCitations"] = skip_citations;
  if (const ReadAloudSentence* s = current_locked(st)) {
    base::Json current = base::Json::object();
    current["text"] = s->text;
    current["start"] = json::to_value_pos(s->start);
    current["end"] = json::to_value_pos(s->end);
    out["current"] = std::move(current);
  } else {
    out["current"] = nullptr;
  }
  out["error"] = st.error ? base::Json(*st.error) : base::Json(nullptr);
  return out;
}

ReadAloudState ReadAloud::state() const {
  std::lock_guard l(shared_->lock);
  return shared_->state;
}

std::size_t ReadAloud::sentence_count() const {
  std::lock_guard l(shared_->lock);
  return shared_->sentences.size();
}

std::optional<ReadAloudSentence> ReadAloud::current_sentence() const {
  std::lock_guard l(shared_->lock);
  if (const ReadAloudSentence* s = current_locked(*shared_)) return *s;
  return std::nullopt;
}

std::optional<std::string> ReadAloud::last_error() const {
  std::lock_guard l(shared_->lock);
  // An error remains until the next `start`, and resuming with `play_pause` doesn't clear it.
  return shared_->error;
}

}  // namespace engine::speech
