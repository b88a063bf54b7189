// The Read Aloud engine: its state machine with speech off, the rate mapping, and the speech
// process through a stand-in program and through the real synthesizer.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "engine/speech.h"
#include "eventually.h"

namespace {

namespace fs = std::filesystem;
using engine::speech::ReadAloud;
using engine::speech::ReadAloudSentence;
using engine::speech::ReadAloudShared;
using engine::speech::ReadAloudState;
using test_support::eventually;

std::vector<ReadAloudSentence> sentences(std::initializer_list<const char*> texts) {
  std::vector<ReadAloudSentence> out;
  std::uint64_t off = 0;
  for (const char* t : texts) {
    const std::uint64_t len = std::strlen(t);
    out.push_back({t, doc::Pos{doc::StoryRef::body(), {0}, off}, doc::Pos{doc::StoryRef::body(), {0}, off + len}});
    off += len + 1;
  }
  return out;
}


bool worker_running(const std::shared_ptr<ReadAloudShared>& st) {
  std::lock_guard l(st->lock);
  return st->worker_running;
}

std::uint64_t generation(const ReadAloud& r) {
  std::lock_guard l(r.shared()->lock);
  return r.shared()->generation;
}

std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Restores the real speech program when a test ends.
struct CommandGuard {
  ~CommandGuard() { engine::speech::set_speech_command_for_tests(nullptr); }
};

TEST(ReadAloudRate, SpeedFactorsMapToSynthesizerRatesAndWordsAMinute) {
  const struct {
    float speed;
    int rate;
  } rates[] = {{0.5f, -6}, {0.75f, -3}, {1.0f, 0}, {1.25f, 2}, {1.5f, 4}, {2.0f, 6}, {2.5f, 8}, {3.0f, 10},
               {0.2f, -10}, {100.0f, 10}};
  for (const auto& c : rates) EXPECT_EQ(engine::speech::speech_rate(c.speed), c.rate) << c.speed;

  // A third of normal to three times normal, within what the program accepts.
  const struct {
    int rate;
    int wpm;
  } speeds[] = {{0, 175}, {6, 338}, {-6, 91}, {10, 450}, {-10, 80}};
  for (const auto& c : speeds) EXPECT_EQ(engine::speech::words_per_minute(c.rate), c.wpm) << c.rate;

  EXPECT_EQ(engine::speech::speech_command(6), (std::vector<std::string>{"espeak-ng", "-s", "338", "--stdin"}));
}

TEST(ReadAloudEnv, OnlyExactlyOffSilencesSpeech) {
  const char* before = std::getenv("SCRIVANO_SPEECH");
  const std::string saved = before != nullptr ? before : "";
  const struct {
    const char* value;  // null: unset
    bool off;
  } cases[] = {{"off", true}, {"OFF", false}, {"off ", false}, {"", false}, {nullptr, false}};
  for (const auto& c : cases) {
    if (c.value != nullptr) {
      setenv("SCRIVANO_SPEECH", c.value, 1);
    } else {
      unsetenv("SCRIVANO_SPEECH");
    }
    EXPECT_EQ(ReadAloud().speech_off(), c.off) << (c.value != nullptr ? c.value : "(unset)");
  }
  if (before != nullptr) {
    setenv("SCRIVANO_SPEECH", saved.c_str(), 1);
  } else {
    unsetenv("SCRIVANO_SPEECH");
  }
}

TEST(ReadAloudEngine, StartsEmptyOrPlayingAndPausesResumesAndStops) {
  ReadAloud r(true);
  EXPECT_EQ(r.status(), base::Json::parse(R"({"state":"stopped","open":false,"index":0,"count":0,"rate":1.0,
      "skipCitations":true,"current":null,"error":null})"));

  r.start({});
  EXPECT_EQ(r.state(), ReadAloudState::Stopped);
  EXPECT_TRUE(r.player_open);
  EXPECT_FALSE(worker_running(r.shared()));
  r.play_pause();  // nothing to play
  EXPECT_EQ(r.state(), ReadAloudState::Stopped);
  EXPECT_FALSE(worker_running(r.shared()));

  r.start(sentences({"One.", "Two.", "Three."}));
  EXPECT_EQ(r.state(), ReadAloudState::Playing);
  EXPECT_TRUE(worker_running(r.shared()));
  const base::Json st = r.status();
  EXPECT_EQ(st["current"]["text"], "One.");
  EXPECT_EQ(st["current"]["end"], base::Json::parse(R"({"story":"body","path":[0],"off":4})"));

  // With speech off the sentence stays current until a command moves on.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(r.current_sentence()->text, "One.");

  r.play_pause();
  EXPECT_EQ(r.state(), ReadAloudState::Paused);
  EXPECT_EQ(r.current_sentence()->text, "One.");  // still shown while paused
  r.step(1);
  EXPECT_EQ(r.state(), ReadAloudState::Paused);
  EXPECT_EQ(r.current_sentence()->text, "Two.");
  r.play_pause();
  EXPECT_EQ(r.state(), ReadAloudState::Playing);

  r.stop();
  EXPECT_FALSE(r.player_open);
  EXPECT_EQ(r.status()["index"], 1);
  EXPECT_TRUE(r.status()["current"].is_null());  // stopped, though the index is inside the list
  EXPECT_TRUE(eventually([&] { return !worker_running(r.shared()); }));

  // A stopped engine with sentences plays again when stepped.
  r.step(-1);
  EXPECT_EQ(r.state(), ReadAloudState::Playing);
  EXPECT_EQ(r.current_sentence()->text, "One.");
  r.halt();
  EXPECT_EQ(r.state(), ReadAloudState::Stopped);
  EXPECT_FALSE(r.player_open);  // halt leaves the player as stop left it
}

TEST(ReadAloudEngine, StepsAreClampedToTheList) {
  ReadAloud r(true);
  r.step(1);  // empty list: index 0, state unchanged
  EXPECT_EQ(r.status()["index"], 0);
  EXPECT_EQ(r.state(), ReadAloudState::Stopped);

  r.start(sentences({"A one.", "A two.", "A three."}));
  const struct {
    std::int64_t delta;
    std::uint64_t index;
  } steps[] = {{-1, 0}, {1, 1}, {1, 2}, {1, 2}, {5, 2}, {-1, 1}, {-7, 0},
               {std::numeric_limits<std::int64_t>::max(), 2}, {std::numeric_limits<std::int64_t>::min(), 0}};
  for (const auto& s : steps) {
    r.step(s.delta);
    EXPECT_EQ(r.status()["index"], s.index) << s.delta;
    EXPECT_EQ(r.state(), ReadAloudState::Playing);
  }
}

TEST(ReadAloudEngine, SpeedIsClampedAndRestartsOnlyWhilePlaying) {
  ReadAloud r(true);
  const struct {
    float in;
    float stored;
  } cases[] = {{std::nanf(""), 1.0f}, {INFINITY, 1.0f}, {-INFINITY, 1.0f}, {0.2f, 0.5f},
               {5.0f, 3.0f}, {1.25f, 1.25f}};
  for (const auto& c : cases) {
    r.set_speed(c.in);
    EXPECT_EQ(r.status()["rate"], c.stored) << c.in;
  }

  r.start(sentences({"One.", "Two."}));
  r.play_pause();
  const std::uint64_t paused_at = generation(r);
  r.set_speed(2.0f);  // paused: stored for later, nothing restarts
  EXPECT_EQ(generation(r), paused_at);
  EXPECT_EQ(r.status()["rate"], 2.0);
  r.play_pause();
  const std::uint64_t playing_at = generation(r);
  r.set_speed(0.75f);  // playing: the sentence starts again
  EXPECT_EQ(generation(r), playing_at + 1);
  EXPECT_EQ(r.status()["rate"], 0.75);
}

TEST(ReadAloudEngine, DestroyingTheHandleLetsTheWorkerEnd) {
  std::shared_ptr<ReadAloudShared> st;
  {
    ReadAloud r(true);
    r.start(sentences({"One."}));
    st = r.shared();
    ASSERT_TRUE(worker_running(st));
  }
  EXPECT_TRUE(eventually([&] { return !worker_running(st); }));
  std::lock_guard l(st->lock);
  EXPECT_EQ(st->state, ReadAloudState::Stopped);
}

// ---- The speech process ----

class ReadAloudProcess : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("read_aloud_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // A stand-in speaker: records its pid, arguments and input, then sleeps until killed (for
  // longer than any wait of these tests, so a speaker that is gone was ended by the engine).
  void use_sleeping_speaker() {
    const std::string script = "echo $$ > " + (dir_ / "pid.tmp").string() + "; printf '%s\\n' \"$@\" > " +
                               (dir_ / "args").string() + "; cat > " + (dir_ / "text").string() + "; mv " +
                               (dir_ / "pid.tmp").string() + " " + (dir_ / "pid").string() + "; exec sleep 3600";
    engine::speech::set_speech_command_for_tests([script](int rate) {
      return std::vector<std::string>{"/bin/sh", "-c", script, "speaker", "--rate", std::to_string(rate)};
    });
  }

  // The pid of the speaker once it has read its whole input; removes the record.
  pid_t take_speaker_pid() {
    const fs::path p = dir_ / "pid";
    if (!eventually([&] { return fs::exists(p); })) return -1;
    const pid_t pid = std::stoi(read_file(p));
    fs::remove(p);
    return pid;
  }

  static bool gone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

  fs::path dir_;
  CommandGuard guard_;
};

TEST_F(ReadAloudProcess, PausingEndsTheSpeechPromptlyAndResumingSpeaksTheSentenceAgain) {
  use_sleeping_speaker();
  ReadAloud r(false);
  r.set_speed(2.0f);
  r.start(sentences({"Hello there, reader.", "Second one."}));
  const pid_t first = take_speaker_pid();
  ASSERT_GT(first, 0);
  EXPECT_EQ(read_file(dir_ / "text"), "Hello there, reader.");
  EXPECT_EQ(read_file(dir_ / "args"), "--rate\n6\n");

  r.play_pause();
  ASSERT_TRUE(eventually([&] { return gone(first); }));
  EXPECT_EQ(r.state(), ReadAloudState::Paused);

  r.play_pause();
  const pid_t again = take_speaker_pid();
  ASSERT_GT(again, 0);
  EXPECT_NE(again, first);
  EXPECT_EQ(read_file(dir_ / "text"), "Hello there, reader.");
  EXPECT_EQ(r.status()["index"], 0);

  // A new speed while speaking: the sentence starts again at that speed.
  r.set_speed(0.5f);
  const pid_t slower = take_speaker_pid();
  ASSERT_GT(slower, 0);
  EXPECT_TRUE(eventually([&] { return gone(again); }));
  EXPECT_EQ(read_file(dir_ / "args"), "--rate\n-6\n");
  EXPECT_EQ(read_file(dir_ / "text"), "Hello there, reader.");

  // Dropping the handle ends the speech and the worker.
  const std::shared_ptr<ReadAloudShared> st = r.shared();
  { ReadAloud gone_handle = std::move(r); }
  EXPECT_TRUE(eventually([&] { return gone(slower) && !worker_running(st); }));
}

TEST_F(ReadAloudProcess, AMissingProgramStopsWithItsMessage) {
  engine::speech::set_speech_command_for_tests([this](int) {
    return std::vector<std::string>{(dir_ / "no-such-speaker").string()};
  });
  ReadAloud r(false);
  r.start(sentences({"One.", "Two."}));
  ASSERT_TRUE(eventually([&] { return !worker_running(r.shared()); }));
  const base::Json st = r.status();
  EXPECT_EQ(st["state"], "stopped");
  EXPECT_EQ(st["error"], "Read Aloud couldn't start the speech program " + (dir_ / "no-such-speaker").string() +
                            ": No such file or directory");
  EXPECT_EQ(r.last_error(), st["error"].get<std::string>());
  EXPECT_EQ(st["index"], 0);

  r.start(sentences({"Three."}));  // a new start clears the error
  EXPECT_TRUE(r.status()["error"].is_null());
  r.stop();
  EXPECT_TRUE(eventually([&] { return !worker_running(r.shared()); }));
}

// A speaker that exits without reading: the write fails with a broken pipe, which must not
// end the program, and every sentence counts as finished.
TEST_F(ReadAloudProcess, ASpeakerThatLeavesEarlyFinishesEverySentence) {
  engine::speech::set_speech_command_for_tests([](int) { return std::vector<std::string>{"/bin/true"}; });
  ReadAloud r(false);
  const std::string big(300000, 'a');
  std::vector<ReadAloudSentence> list = sentences({"One.", "Two.", "Three."});
  list[1].text = big;
  r.start(std::move(list));
  ASSERT_TRUE(eventually([&] { return !worker_running(r.shared()); }));
  const base::Json st = r.status();
  EXPECT_EQ(st["state"], "stopped");
  EXPECT_EQ(st["index"], 3);
  EXPECT_EQ(st["count"], 3);
  EXPECT_TRUE(st["current"].is_null());
  EXPECT_TRUE(st["error"].is_null());

  // Finished: playing again starts at the first sentence.
  engine::speech::set_speech_command_for_tests([](int) {
    return std::vector<std::string>{"/bin/sh", "-c", "exec sleep 30"};
  });
  r.play_pause();
  EXPECT_EQ(r.state(), ReadAloudState::Playing);
  EXPECT_EQ(r.status()["index"], 0);
  r.stop();
  EXPECT_TRUE(eventually([&] { return !worker_running(r.shared()); }));
}

// The real synthesizer, told to write a WAV file instead of playing: the file holds sound.
TEST_F(ReadAloudProcess, TheSpeechProgramSpeaksTheSentence) {
  const fs::path wav = dir_ / "said.wav";
  engine::speech::set_speech_command_for_tests([wav](int rate) {
    std::vector<std::string> command = engine::speech::speech_command(rate);
    command.insert(command.end() - 1, {"-w", wav.string()});
    return command;
  });
  ReadAloud r(false);
  r.start(sentences({"Read this sentence aloud."}));
  ASSERT_TRUE(eventually([&] { return !worker_running(r.shared()); }, std::chrono::seconds(30)));
  ASSERT_TRUE(r.status()["error"].is_null()) << r.status()["error"];
  EXPECT_EQ(r.status()["index"], 1);

  const std::string bytes = read_file(wav);
  ASSERT_GT(bytes.size(), 44u) << "espeak-ng wrote no audio (is it installed? scripts/setup installs it)";
  EXPECT_EQ(bytes.substr(0, 4), "RIFF");
  EXPECT_EQ(bytes.substr(8, 4), "WAVE");
  // 16-bit samples after the header: speech reaches well above the noise floor.
  int loudest = 0;
  for (std::size_t i = 44; i + 1 < bytes.size(); i += 2) {
    const auto sample = static_cast<std::int16_t>(static_cast<unsigned char>(bytes[i]) |
                                                  (static_cast<unsigned char>(bytes[i + 1]) << 8));
    loudest = std::max(loudest, std::abs(static_cast<int>(sample)));
  }
  EXPECT_GT(loudest, 1000);
  EXPECT_GT(bytes.size(), 20000u);  // more than a moment of sound
}

}  // namespace
