// Read Aloud: speaks a list of sentences one after another through a speech program, while
// the user goes on working, and cuts the document's text into those sentences.
//
// The session owns one `ReadAloud` handle; its operations run on the editing thread, take
// one lock for a few field updates and never wait for speech. A detached worker thread,
// "read-aloud", shares `ReadAloudShared` with the handle under that lock, holds its own
// reference to it, starts one speech process per sentence and sees every change through
// the generation counter within one 30 ms check. The worker never touches the document.
#pragma once

#include <array>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "doc/paths.h"

namespace doc {
struct Document;
}

namespace engine::speech {

// One sentence to speak with the range of the paragraph it was read from.
struct ReadAloudSentence {
  std::string text;
  doc::Pos start;  // the sentence's first character
  doc::Pos end;    // just after its last character, same paragraph

  friend bool operator==(const ReadAloudSentence&, const ReadAloudSentence&) = default;
};

enum class ReadAloudState : std::uint8_t { Stopped = 0, Playing = 1, Paused = 2 };

// "stopped", "playing" or "paused".
std::string_view state_name(ReadAloudState state);

// Everything the editing thread and the worker share; every field under `lock`.
struct ReadAloudShared {
  std::mutex lock;
  std::condition_variable wake;  // notified on every generation increase
  std::vector<ReadAloudSentence> sentences;
  std::optional<std::string> error;
  std::uint64_t index = 0;  // equals the count once the last sentence is spoken
  std::uint64_t generation = 0;
  float speed = 1.0f;  // within 0.5 to 3.0
  bool worker_running = false;
  ReadAloudState state = ReadAloudState::Stopped;
};

// The engine handle of a session. Movable, not copyable; destroying it halts reading.
class ReadAloud {
 public:
  // Reads SCRIVANO_SPEECH ("off" exactly: no speech process is ever started). No thread yet.
  ReadAloud();
  // The same with speech switched off or on whatever the environment says.
  explicit ReadAloud(bool speech_off);
  ~ReadAloud();
  ReadAloud(ReadAloud&& other) noexcept;
  ReadAloud& operator=(ReadAloud&& other) noexcept;
  ReadAloud(const ReadAloud&) = delete;
  ReadAloud& operator=(const ReadAloud&) = delete;

  // Loads the sentences and plays from the first (stopped when empty); opens the player and
  // clears the last error.
  void start(std::vector<ReadAloudSentence> sentences);
  // Playing becomes paused; otherwise plays (from the first sentence when past the end).
  void play_pause();
  // Moves the current sentence by `delta`, clamped to the list; a stopped engine plays.
  void step(std::int64_t delta);
  // Stops and closes the player.
  void stop();
  // Stops; the player stays as it is. The destructor calls it.
  void halt();
  // Clamps to 0.5…3.0 (not finite: 1.0); while playing, the sentence restarts at that speed.
  void set_speed(float speed);

  // The reply of the read-aloud commands (keys "state", "open", "index", "count", "rate",
  // "skipCitations", "current", "error").
  base::Json status() const;
  ReadAloudState state() const;
  std::size_t sentence_count() const;
  // The sentence being read while playing or paused and the index is inside the list.
  std::optional<ReadAloudSentence> current_sentence() const;
  std::optional<std::string> last_error() const;

  bool speech_off() const { return speech_off_; }
  bool skip_citations = true;
  bool player_open = false;

  // The shared state (tests watch the worker through it).
  const std::shared_ptr<ReadAloudShared>& shared() const { return shared_; }

 private:
  // Under the lock: starts the worker when playing and none runs.
  void ensure_worker();
  // Increases the generation and wakes the worker; the lock is held.
  void bump_locked();

  std::shared_ptr<ReadAloudShared> shared_;
  bool speech_off_ = false;
};

// ---- Speech program ----

// The synthesizer rate, -10…10, of a speed factor: round(ln(speed) / ln 3 × 10).
int speech_rate(float speed);
// Words a minute for the speech program: 175 × 3^(rate / 10), within 80…450.
int words_per_minute(int rate);
// The program and its arguments for one sentence at that rate.
std::vector<std::string> speech_command(int rate);

// Replaces `speech_command` for the whole process (tests only); an empty function restores
// it. Takes effect from the next sentence spoken.
using SpeechCommandFn = std::function<std::vector<std::string>(int rate)>;
void set_speech_command_for_tests(SpeechCommandFn fn);

// ---- Sentences ----

// The lower-case words whose full stop ends no sentence.
inline constexpr std::array<std::string_view, 47> ABBREVIATIONS{
    "al",   "e.g",  "i.e",  "eg",   "ie",   "cf",     "vs",   "etc",  "fig",   "figs",
    "eq",   "eqs",  "no",   "nos",  "p",    "pp",     "vol",  "vols", "ch",    "chap",
    "sec",  "tab",  "ref",  "refs", "dr",   "mr",     "mrs",  "ms",   "prof",  "st",
    "approx", "ca", "resp", "ed",   "eds",  "suppl",  "jr",   "sr",   "inc",   "ltd",
    "co",   "dept", "est",  "min",  "max",  "viz",    "ibid"};

// A citation or bibliography field instruction (CITATION, BIBLIOGRAPHY, or ADDIN of a
// reference manager's citation or bibliography).
bool is_citation_field(std::string_view instr);

// A complex citation field: its start marker's position and the position just after its end
// marker's placeholder.
struct CitationSpan {
  doc::Pos start;
  doc::Pos end;
};

// The complete complex fields of the story whose instruction is a citation or bibliography,
// in the order of the story's field list.
std::vector<CitationSpan> citation_spans(const doc::Document& doc, doc::StoryRef story);

// The bytes of the U+FFFC that stands for an inline object.
inline constexpr std::uint64_t kPlaceholderBytes = 3;

// The sentences of the story of `start` from `start` up to `end` (or the story's end), in
// document order, at most 20000; citation and bibliography fields left out when asked.
std::vector<ReadAloudSentence> collect_sentences(const doc::Document& doc, const doc::Pos& start,
                                                 const std::optional<doc::Pos>& end,
                                                 bool skip_citations);

// The sentence ranges [first, end) of one paragraph's reading text, trimmed of white space,
// empty ones dropped.
std::vector<std::pair<std::size_t, std::size_t>> sentence_ranges(std::u32string_view text);

inline constexpr std::size_t kMaxSentences = 20000;
inline constexpr std::size_t kLongSentence = 600;

}  // namespace engine::speech
