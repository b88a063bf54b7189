// Read Aloud driven from a "run --print" script with speech off: every step prints the
// engine's status.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "base/json.h"
#include "cli.h"
#include "program_services.h"

namespace {

// One scripted command and the status its printed reply must show. The rows run in one session, so
// each expectation includes the effect of the rows before it, and moving or inserting a row
// changes the later ones.
struct Step {
  const char* cmd;
  const char* state;
  int index;
  const char* current;  // null: no current sentence
  double rate;
  bool open;
};

TEST(CliReadAloud, RunScriptPrintsTheStatusOfEveryStep) {
  setenv("SCRIVANO_SPEECH", "off", 1);
  // The rows cover the edges: previous at sentence 0 and next at the last sentence stay put, and
  // speeds 0.1 and 7 are held to 0.5 and 3.0. Stopping clears the current sentence but keeps index
  // and rate.
  const Step steps[] = {
      {"readAloud.status", "stopped", 0, nullptr, 1.0, false},
      {"review.readAloud", "playing", 0, "Hello there.", 1.0, true},
      {"readAloud.previous", "playing", 0, "Hello there.", 1.0, true},
      {"readAloud.playPause", "paused", 0, "Hello there.", 1.0, true},
      {"readAloud.next", "paused", 1, "See Fig. 2 now.", 1.0, true},
      {"readAloud.next", "paused", 2, "Last one.", 1.0, true},
      {"readAloud.next", "paused", 2, "Last one.", 1.0, true},
      {R"(readAloud.speed={"value":0.1})", "paused", 2, "Last one.", 0.5, true},
      {R"(readAloud.speed={"rate":7})", "paused", 2, "Last one.", 3.0, true},
      {"readAloud.playPause", "playing", 2, "Last one.", 3.0, true},
      {"readAloud.stop", "stopped", 2, nullptr, 3.0, false},
  };
  cli::Args args{"run", "--print", "--cmd", R"(document.setText={"text":"Hello there. See Fig. 2 now.\nLast one."})"};
  for (const Step& s : steps) {
    args.push_back("--cmd");
    args.push_back(s.cmd);
  }
  std::ostringstream out;
  std::ostringstream err;
  ASSERT_EQ(cli::run(program_services(), args, out, err), 0) << err.str();

  std::istringstream lines(out.str());
  std::string line;
  std::getline(lines, line);  // document.setText
  for (const Step& s : steps) {
    ASSERT_TRUE(std::getline(lines, line)) << s.cmd;
    // A command without "=" gives npos here, so substr keeps it whole; with arguments, only
    // "readAloud.speed" remains. The added 2 covers the colon and space before the JSON.
    const std::string id = std::string(s.cmd).substr(0, std::string(s.cmd).find('='));
    ASSERT_EQ(line.substr(0, id.size() + 2), id + ": ") << line;
    const base::Json st = base::Json::parse(line.substr(id.size() + 2));
    EXPECT_EQ(st["state"], s.state) << s.cmd;
    EXPECT_EQ(st["index"], s.index) << s.cmd;
    // This compares pointers, not text, and singles out the first row, whose literal no other row
    // uses. The count is 0 until reading starts.
    EXPECT_EQ(st["count"], s.cmd == steps[0].cmd ? 0 : 3) << s.cmd;
    EXPECT_EQ(st["rate"], s.rate) << s.cmd;
    EXPECT_EQ(st["open"], s.open) << s.cmd;
    EXPECT_EQ(st["skipCitations"], true) << s.cmd;
    EXPECT_TRUE(st["error"].is_null()) << s.cmd;
    if (s.current == nullptr) {
      EXPECT_TRUE(st["current"].is_null()) << s.cmd;
    } else {
      EXPECT_EQ(st["current"]["text"], s.current) << s.cmd;
    }
  }
  // The positions of the sentence in the second paragraph.
  const std::string all = out.str();
  EXPECT_NE(all.find(R"("current":{"end":{"off":9,"path":[1],"story":"body"},"start":{"off":0,"path":[1],"story":"body"},"text":"Last one."})"),
            std::string::npos);
  // "Hello there." has 12 characters and a space follows, so this sentence starts at 13; its own
  // 15 characters end it at 28.
  EXPECT_NE(all.find(R"("current":{"end":{"off":28,"path":[0],"story":"body"},"start":{"off":13,"path":[0],"story":"body"},"text":"See Fig. 2 now."})"),
            std::string::npos);
}

}  // namespace
