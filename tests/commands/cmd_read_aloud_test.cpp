// The Read Aloud commands through Session::execute, with speech off unless a test installs a
// stand-in speaker; and moving the caret past citations.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "doc/document.h"
#include "doc/inline_object.h"
#include "engine/session.h"
#include "engine/speech.h"
#include "eventually.h"
#include "object_doc_util.h"
#include "session_run_util.h"
#include "program_services.h"

namespace {

namespace fs = std::filesystem;
using base::Json;
using doc::InlineObject;
using engine::session::Selection;
using engine::session::Session;
using engine::speech::ReadAloud;
using session_run_test::run_error;
using session_run_test::run_ok;
using namespace object_doc_test;

// A session over the paragraphs whose Read Aloud never starts a speech process.
std::unique_ptr<Session> silent_session(std::vector<doc::Paragraph> paras) {
  auto s = std::make_unique<Session>(body_of(std::move(paras)), program_services());
  s->read_aloud = ReadAloud(true);
  return s;
}

std::unique_ptr<Session> silent_session(std::initializer_list<std::string_view> texts) {
  std::vector<doc::Paragraph> paras;
  for (std::string_view t : texts) paras.push_back(doc::Paragraph::from_text(t, {}));
  return silent_session(std::move(paras));
}

std::string current_text(const Json& status) {
  return status["current"].is_null() ? "<none>" : status["current"]["text"].get<std::string>();
}

TEST(ReadAloudCommands, NothingToReadLeavesTheEngineAlone) {
  auto s = silent_session({""});
  for (const char* id : {"review.readAloud", "readAloud.playPause"}) {
    EXPECT_EQ(run_error(*s, id, Json::object()), "there's nothing to read") << id;
  }
  EXPECT_EQ(run_ok(*s, "readAloud.status", Json::object())["open"], false);

  // A selection over white space only gives nothing either.
  auto blank = silent_session({"   . Words."});
  blank->selection = Selection{body_at({0}, 0), body_at({0}, 3)};
  EXPECT_EQ(run_error(*blank, "review.readAloud", Json::object()), "there's nothing to read");
  EXPECT_TRUE(blank->history.undo_stack.empty());
}

TEST(ReadAloudCommands, ChoosesTheSelectionOrReadsFromTheCaret) {
  auto s = silent_session({"One here. Two here.", "Three here."});

  s->selection = Selection::caret(body_at({0}, 10));
  Json st = run_ok(*s, "review.readAloud", Json::object());
  EXPECT_EQ(st["count"], 2);
  EXPECT_EQ(current_text(st), "Two here.");
  EXPECT_EQ(st["state"], "playing");
  EXPECT_EQ(st["open"], true);
  run_ok(*s, "readAloud.stop", Json::object());

  // After the last sentence: the whole story from its start.
  s->selection = Selection::caret(body_at({1}, 11));
  st = run_ok(*s, "review.readAloud", Json::object());
  EXPECT_EQ(st["count"], 3);
  EXPECT_EQ(current_text(st), "One here.");
  run_ok(*s, "readAloud.stop", Json::object());

  // A selection, focus before anchor: only what it covers.
  s->selection = Selection{body_at({1}, 5), body_at({0}, 10)};
  st = run_ok(*s, "review.readAloud", Json::object());
  EXPECT_EQ(st["count"], 2);
  EXPECT_EQ(current_text(st), "Two here.");
  EXPECT_EQ(run_ok(*s, "readAloud.next", Json::object())["current"]["text"], "Three");

  // The commands edit nothing.
  EXPECT_TRUE(s->history.undo_stack.empty());
  EXPECT_EQ(s->revision, 1u);
}

TEST(ReadAloudCommands, PlayPauseNextPreviousAndStop) {
  auto s = silent_session({"First. Second. Third."});
  // Play/Pause with nothing loaded starts like Read Aloud.
  Json st = run_ok(*s, "readAloud.playPause", Json::object());
  EXPECT_EQ(st["state"], "playing");
  EXPECT_EQ(st["count"], 3);

  EXPECT_EQ(run_ok(*s, "review.readAloud", Json::object())["state"], "paused");
  EXPECT_EQ(run_ok(*s, "review.readAloud", Json::object())["state"], "playing");
  EXPECT_EQ(run_ok(*s, "readAloud.playPause", Json::object())["state"], "paused");

  const struct {
    const char* id;
    int index;
    const char* text;
  } steps[] = {{"readAloud.previous", 0, "First."}, {"readAloud.next", 1, "Second."},
               {"readAloud.next", 2, "Third."},     {"readAloud.next", 2, "Third."},
               {"readAloud.previous", 1, "Second."}};
  for (const auto& step : steps) {
    st = run_ok(*s, step.id, Json::object());
    EXPECT_EQ(st["index"], step.index) << step.id;
    EXPECT_EQ(current_text(st), step.text) << step.id;
    EXPECT_EQ(st["state"], "paused") << step.id;
  }

  st = run_ok(*s, "readAloud.stop", Json::object());
  EXPECT_EQ(st["state"], "stopped");
  EXPECT_EQ(st["open"], false);
  EXPECT_TRUE(st["current"].is_null());
  // Sentences stay loaded: Play/Pause plays them again without collecting.
  st = run_ok(*s, "readAloud.playPause", Json::object());
  EXPECT_EQ(st["state"], "playing");
  EXPECT_EQ(current_text(st), "Second.");
  EXPECT_EQ(run_ok(*s, "readAloud.status", Json::object()), st);
}

TEST(ReadAloudCommands, SpeedByValueOrRate) {
  auto s = silent_session({"Words."});
  const struct {
    const char* params;
    Json rate;  // null: fails
  } cases[] = {
      {R"({"rate": 2})", 2.0},
      {R"({"value": 10})", 3.0},
      {R"({"value": 0.1})", 0.5},
      {R"({"value": 1.5, "rate": 2})", 1.5},
      {R"({"value": 1e300, "rate": 0.75})", 0.75},  // not finite in single precision
      {R"({"value": "fast"})", nullptr},
      {R"({"value": true})", nullptr},
      {R"({})", nullptr},
  };
  for (const auto& c : cases) {
    auto r = s->execute("readAloud.speed", Json::parse(c.params));
    if (c.rate.is_null()) {
      ASSERT_FALSE(r) << c.params;
      EXPECT_EQ(r.error().kind, engine::session::CommandError::Kind::BadParams);
      EXPECT_EQ(r.error().fmt(), "bad parameters: `value` (number, 0.5\u20263) is required");
    } else {
      ASSERT_TRUE(r) << c.params;
      EXPECT_EQ((*r)["rate"], c.rate) << c.params;
    }
  }
}

// "Text (", a citation field "Smith 2020", "). More text. End."
doc::Paragraph cited_paragraph() {
  return para_with("Text (Smith 2020). More text. End.",
                   {{6, InlineObject::FieldStart{"ADDIN ZOTERO_ITEM CSL_CITATION {}", false}},
                    {19, InlineObject::FieldEnd{}}});
}

TEST(ReadAloudCommands, SkippingCitationsReloadsFromTheCurrentSentence) {
  auto s = silent_session(std::vector<doc::Paragraph>{cited_paragraph()});
  Json st = run_ok(*s, "review.readAloud", Json::parse(R"({"skipCitations": false})"));
  EXPECT_EQ(current_text(st), "Text (Smith 2020).");
  EXPECT_EQ(st["skipCitations"], false);
  run_ok(*s, "readAloud.next", Json::object());
  run_ok(*s, "readAloud.playPause", Json::object());  // paused on "More text."

  // The same value: nothing happens, nothing reloads.
  const std::uint64_t before = [&] {
    std::lock_guard l(s->read_aloud.shared()->lock);
    return s->read_aloud.shared()->generation;
  }();
  st = run_ok(*s, "readAloud.skipCitations", Json::parse(R"({"value": false})"));
  EXPECT_EQ(st["index"], 1);
  EXPECT_EQ(st["count"], 3);
  {
    std::lock_guard l(s->read_aloud.shared()->lock);
    EXPECT_EQ(s->read_aloud.shared()->generation, before);
  }

  // Switching reloads from the current sentence and stays paused there.
  st = run_ok(*s, "readAloud.skipCitations", Json::object());
  EXPECT_EQ(st["skipCitations"], true);
  EXPECT_EQ(st["state"], "paused");
  EXPECT_EQ(st["index"], 0);
  EXPECT_EQ(st["count"], 2);
  EXPECT_EQ(current_text(st), "More text.");

  // Reading anew leaves the citation out.
  run_ok(*s, "readAloud.stop", Json::object());
  s->selection = Selection::caret(body_at({0}, 0));
  EXPECT_EQ(current_text(run_ok(*s, "review.readAloud", Json::object())), "Text.");

  // Stopped: only the flag changes.
  run_ok(*s, "readAloud.stop", Json::object());
  st = run_ok(*s, "readAloud.skipCitations", Json::parse(R"({"value": false})"));
  EXPECT_EQ(st["skipCitations"], false);
  EXPECT_EQ(st["count"], 3);
  EXPECT_EQ(st["state"], "stopped");
}

// "See " A ", " B "; " C " and more." with A and C simple citation fields and B a complex one.
doc::Document three_citations() {
  InlineObject::Field a{"CITATION Ada01", "(Ada 2001)", false};
  InlineObject::Field c{"ADDIN EN.CITE", "(Cy 2003)", false};
  doc::Paragraph p = para_with("See , Bo 2002;  and more.",
                               {{4, a},                                               // 4..7
                                {9, InlineObject::FieldStart{"CITATION Bo02", false}},  // 9..12
                                {19, InlineObject::FieldEnd{}},                        // 19..22
                                {24, c}});                                             // 24..27
  return body_of({std::move(p), doc::Paragraph::from_text("Next paragraph.", {})});
}

TEST(ReadAloudCommands, MovePastCitationCoversNeighbours) {
  Session s(three_citations(), program_services());
  ASSERT_EQ(s.doc.para_at(doc::StoryRef::body(), doc::Path{0})->text.substr(22, 2), "; ");
  const struct {
    doc::Pos caret;
    std::uint64_t lands;  // 0: fails
  } cases[] = {
      {body_at({0}, 0), 27},   // before all three
      {body_at({0}, 7), 27},   // after the first: the next two
      {body_at({0}, 12), 27},  // inside the complex field
      {body_at({0}, 22), 27},  // after the second
      {body_at({0}, 27), 0},   // after the last
      {body_at({1}, 0), 0},
  };
  for (const auto& c : cases) {
    s.selection = Selection::caret(c.caret);
    if (c.lands == 0) {
      EXPECT_EQ(run_error(s, "caret.pastCitation", Json::object()), "there's no citation after the caret")
          << c.caret.off;
      continue;
    }
    const Json reply = run_ok(s, "caret.pastCitation", Json::object());
    EXPECT_EQ(s.selection, Selection::caret(body_at({0}, c.lands))) << c.caret.off;
    EXPECT_EQ(reply["focus"]["off"], c.lands);
  }

  // Other text between two citations ends the group.
  Session apart(body_of({para_with("x  and  y",
                                   {{1, InlineObject::Field{"CITATION A", "(A)", false}},
                                    {11, InlineObject::Field{"CITATION B", "(B)", false}}})}), program_services());
  apart.selection = Selection::caret(body_at({0}, 0));
  run_ok(apart, "caret.pastCitation", Json::object());
  EXPECT_EQ(apart.selection.focus.off, 4u);
}

TEST(ReadAloudCommands, DroppingTheSessionEndsTheSpeech) {
  const fs::path dir = fs::temp_directory_path() / ("read_aloud_cmd_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string pid_file = (dir / "pid").string();
  // The speaker would sleep far longer than the test waits: only the engine can end it in time.
  engine::speech::set_speech_command_for_tests([pid_file](int) {
    return std::vector<std::string>{"/bin/sh", "-c", "echo $$ > " + pid_file + ".tmp; mv " + pid_file + ".tmp " +
                                                         pid_file + "; exec sleep 3600"};
  });

  auto s = std::make_unique<Session>(body_of({doc::Paragraph::from_text("Speak this. And this.", {})}), program_services());
  s->read_aloud = ReadAloud(false);
  run_ok(*s, "review.readAloud", Json::object());
  ASSERT_TRUE(test_support::eventually([&] { return fs::exists(pid_file); }));
  const pid_t speaker = std::stoi(std::string(std::istreambuf_iterator<char>(std::ifstream(pid_file).rdbuf()), {}));

  const auto shared = s->read_aloud.shared();
  s.reset();
  // The lock is taken only to read the flag: the worker needs it to finish.
  const auto worker_done = [&] {
    std::lock_guard l(shared->lock);
    return !shared->worker_running;
  };
  const bool ended = test_support::eventually([&] { return worker_done() && ::kill(speaker, 0) != 0; });
  EXPECT_TRUE(ended);
  if (!ended) ::kill(speaker, SIGKILL);
  engine::speech::set_speech_command_for_tests(nullptr);
  fs::remove_all(dir);
}

}  // namespace
