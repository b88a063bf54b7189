// End to end: the desktop program under a virtual X server with a control port, and the
// command-line program's protocol server bridged to it through the same settings folder,
// driven by protocol lines on its standard input as an agent's client sends them.
#include <gtest/gtest.h>
#include <fcntl.h>

#include <algorithm>
#include <map>

#include "base/json_parse.h"
#include "desktop_program.h"
#include "mcp/control_relay.h"

namespace {

using base::Json;
using control_test::read_file;
namespace fs = std::filesystem;

class McpBridgeWindow : public control_test::DesktopProgram {
 protected:
  // Runs the bridge over the lines; its reply lines by id.
  std::map<int, Json> bridge(const std::vector<Json>& lines, const fs::path& temp_folder = {},
                             std::string address = {}) {
    if (address.empty()) address = "127.0.0.1:" + std::to_string(port_);
    std::string input;
    for (const Json& line : lines) input += base::to_compact(line) + "\n";
    const fs::path in = config_ / "mcp-in";
    const fs::path out = config_ / "mcp-out";
    const fs::path err = config_ / "mcp-err";
    std::ofstream(in, std::ios::binary) << input;
    const pid_t child = ::fork();
    if (child == 0) {
      ::setenv("XDG_CONFIG_HOME", config_.c_str(), 1);
      ::setenv("TMPDIR", temp_folder.empty() ? config_.c_str() : temp_folder.c_str(), 1);
      ::dup2(::open(in.c_str(), O_RDONLY), 0);
      ::dup2(::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 1);
      ::dup2(::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 2);
      ::alarm(120);
      ::execl(SCRIVANO_CLI_PATH, SCRIVANO_CLI_PATH, "mcp", "--connect", address.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status)) << read_file(err);
    std::map<int, Json> replies;
    const std::string text = read_file(out);
    std::size_t start = 0;
    while (start < text.size()) {
      const std::size_t end = text.find('\n', start);
      base::Result<Json> reply = base::parse_json(std::string_view(text).substr(start, end - start));
      EXPECT_TRUE(reply) << text;
      if (reply && reply->contains("id") && (*reply)["id"].is_number_integer()) replies[(*reply)["id"].get<int>()] = *reply;
      if (end == std::string::npos) break;
      start = end + 1;
    }
    EXPECT_FALSE(replies.empty()) << read_file(err);
    return replies;
  }
};

// Another local user's relay holds [::1] at the port before the program starts, so that the
// program holds only 127.0.0.1 there, and passes every connection on to it.
class RelayedBridgeWindow : public McpBridgeWindow {
 protected:
  std::uint16_t choose_port() override {
    for (;;) {
      const std::uint16_t port = control_test::free_port();
      relay_ = std::make_unique<control_test::Relay>("::1", port, port);
      if (relay_->listening()) return port;
    }
  }
  std::unique_ptr<control_test::Relay> relay_;
};

Json call(int id, std::string_view tool, Json arguments = Json::object()) {
  return Json{{"jsonrpc", "2.0"},
              {"id", id},
              {"method", "tools/call"},
              {"params", Json{{"name", std::string(tool)}, {"arguments", std::move(arguments)}}}};
}

TEST_F(McpBridgeWindow, AgentTypesLooksAndSaves) {
  ASSERT_EQ(start().size(), 64u) << read_file(config_ / "stderr.txt");
  const fs::path saved = config_ / "From the agent.docx";
  std::map<int, Json> replies = bridge({
      Json{{"jsonrpc", "2.0"},
           {"id", 1},
           {"method", "initialize"},
           {"params", Json{{"protocolVersion", "2025-06-18"},
                           {"capabilities", Json::object()},
                           {"clientInfo", Json{{"name", "desktop-test"}, {"version", "1"}}}}}},
      Json{{"jsonrpc", "2.0"}, {"method", "notifications/initialized"}},
      Json{{"jsonrpc", "2.0"}, {"id", 2}, {"method", "tools/list"}},
      call(3, "type_text", Json{{"text", "Typed by an agent"}}),
      call(4, "ui_inspect"),
      call(5, "screenshot"),
      call(6, "save_document", Json{{"path", saved.string()}}),
  });
  ASSERT_TRUE(replies.contains(2));
  EXPECT_EQ(replies[2]["result"]["tools"].size(), 16u) << base::to_compact(replies[2]);

  ASSERT_TRUE(replies.contains(3));
  EXPECT_NE(replies[3]["result"]["isError"], true) << base::to_compact(replies[3]);

  ASSERT_TRUE(replies.contains(4));
  bool dirty = false;
  for (const Json& item : replies[4]["result"]["content"]) {
    if (item["type"] != "text") continue;
    const base::Result<Json> inspected = base::parse_json(item["text"].get<std::string>());
    dirty = inspected && (*inspected)["dirty"] == true && (*inspected)["title"] == "Document1";
  }
  EXPECT_TRUE(dirty) << base::to_compact(replies[4]).substr(0, 400);

  ASSERT_TRUE(replies.contains(5));
  const Json& content = replies[5]["result"]["content"];
  bool image = false;
  for (const Json& item : content) {
    if (item["type"] == "image" && item["mimeType"] == "image/png") {
      image = item["data"].get<std::string>().starts_with("iVBORw0KGgo");  // the PNG signature in Base64
    }
  }
  EXPECT_TRUE(image) << base::to_compact(replies[5]).substr(0, 400);

  ASSERT_TRUE(replies.contains(6));
  EXPECT_NE(replies[6]["result"]["isError"], true) << base::to_compact(replies[6]);
  ASSERT_TRUE(fs::exists(saved));
  const fs::path script = config_ / "read.py";
  std::ofstream(script) << "import sys, docx\nprint('\\n'.join(p.text for p in docx.Document(sys.argv[1]).paragraphs))\n";
  std::string text;
  if (FILE* pipe = ::popen(("/usr/bin/python3 '" + script.string() + "' '" + saved.string() + "'").c_str(), "r")) {
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, n);
    EXPECT_EQ(::pclose(pipe), 0);
  }
  EXPECT_NE(text.find("Typed by an agent"), std::string::npos) << text;
}

// The text of a reply's first text item.
std::string reply_text(const Json& reply) {
  for (const Json& item : reply["result"]["content"]) {
    if (item["type"] == "text") return item["text"];
  }
  return "";
}

bool has_png(const Json& reply) {
  for (const Json& item : reply["result"]["content"]) {
    if (item["type"] == "image" && item["data"].get<std::string>().starts_with("iVBORw0KGgo")) return true;
  }
  return false;
}

// The bridge neither replaces nor closes a document with unsaved changes, and pictures come
// back in the replies, so the two programs need no folder in common.
TEST_F(McpBridgeWindow, UnsavedWorkStaysAndPicturesNeedNoSharedFolder) {
  ASSERT_EQ(start().size(), 64u) << read_file(config_ / "stderr.txt");
  const fs::path apart = config_ / "bridge-temp";
  fs::create_directories(apart);
  const fs::path other = config_ / "other.txt";
  std::ofstream(other) << "Another file\n";
  const fs::path saved = config_ / "kept.docx";
  std::map<int, Json> replies = bridge(
      {
          call(1, "type_text", Json{{"text", "Unsaved words"}}),
          call(2, "open_document", Json{{"path", other.string()}}),
          call(3, "new_document"),
          call(4, "get_text"),
          call(5, "render_page", Json{{"page", 1}, {"scale", 0.5}}),
          call(6, "screenshot"),
          call(7, "save_document", Json{{"path", saved.string()}}),
          call(8, "open_document", Json{{"path", other.string()}}),
          call(9, "get_text"),
      },
      apart);
  for (int id : {2, 3}) {
    ASSERT_TRUE(replies.contains(id));
    EXPECT_EQ(replies[id]["result"]["isError"], true) << base::to_compact(replies[id]);
    EXPECT_NE(reply_text(replies[id]).find("unsaved changes"), std::string::npos) << reply_text(replies[id]);
  }
  ASSERT_TRUE(replies.contains(4));
  EXPECT_NE(reply_text(replies[4]).find("Unsaved words"), std::string::npos) << reply_text(replies[4]);
  ASSERT_TRUE(replies.contains(5));
  EXPECT_TRUE(has_png(replies[5])) << base::to_compact(replies[5]).substr(0, 400);
  ASSERT_TRUE(replies.contains(6));
  EXPECT_TRUE(has_png(replies[6])) << base::to_compact(replies[6]).substr(0, 400);
  EXPECT_TRUE(fs::is_empty(apart)) << "nothing passes through the bridge's temporary folder";
  // Once saved, opening another file goes ahead.
  ASSERT_TRUE(replies.contains(8));
  EXPECT_NE(replies[8]["result"]["isError"], true) << base::to_compact(replies[8]);
  ASSERT_TRUE(replies.contains(9));
  EXPECT_NE(reply_text(replies[9]).find("Another file"), std::string::npos) << reply_text(replies[9]);
  EXPECT_TRUE(fs::exists(saved));
}

// Typing many lines as paragraphs goes to the desktop program in one request, and lands whole;
// select_text finds body text with the caret in a footnote; a save into a folder is refused
// with a word on what to give instead.
TEST_F(McpBridgeWindow, ManyLinesInOneRequestBodyFirstAndNoSaveIntoAFolder) {
  ASSERT_EQ(start().size(), 64u) << read_file(config_ / "stderr.txt");
  std::string lines;
  for (int i = 1; i <= 2000; ++i) lines += "Line " + std::to_string(i) + " of the agent's text.\n";
  lines.pop_back();
  const fs::path folder = config_ / "a folder";
  fs::create_directories(folder);
  std::map<int, Json> replies = bridge({
      call(1, "type_text", Json{{"text", lines}, {"paragraphs", true}}),
      call(2, "execute", Json{{"command", "references.footnote"}, {"params", Json{{"text", "A note."}}}}),
      call(3, "select_text", Json{{"text", "Line 1000 "}}),
      call(4, "get_text"),
      call(5, "save_document", Json{{"path", folder.string()}}),
  });
  ASSERT_TRUE(replies.contains(1));
  EXPECT_NE(replies[1]["result"]["isError"], true) << base::to_compact(replies[1]).substr(0, 400);
  ASSERT_TRUE(replies.contains(3));
  EXPECT_NE(replies[3]["result"]["isError"], true) << reply_text(replies[3]);
  EXPECT_NE(reply_text(replies[3]).find("\"story\": \"body\""), std::string::npos) << reply_text(replies[3]);
  ASSERT_TRUE(replies.contains(4));
  const base::Result<Json> text = base::parse_json(reply_text(replies[4]));
  ASSERT_TRUE(text) << reply_text(replies[4]).substr(0, 400);
  const std::string body = (*text)["text"];
  EXPECT_TRUE(body.starts_with("Line 1 of the agent's text.\nLine 2 of")) << body.substr(0, 100);
  EXPECT_NE(body.find("\nLine 2000 of the agent's text."), std::string::npos) << body.substr(body.size() - 100);
  EXPECT_EQ(std::count(body.begin(), body.end(), '\n'), 1999);
  ASSERT_TRUE(replies.contains(5));
  EXPECT_EQ(replies[5]["result"]["isError"], true);
  EXPECT_NE(reply_text(replies[5]).find("is a folder; give a file path in it"), std::string::npos) << reply_text(replies[5]);
  EXPECT_TRUE(fs::is_empty(folder));
}

// The bridge pointed at the relay gets no proof it can check and sends nothing after its
// challenge; pointed at localhost it reaches the program itself (going past ::1 where the name
// leads there first). The relay sees neither the key nor any request, and the program says in
// its log that it could not take ::1.
TEST_F(RelayedBridgeWindow, RelayInFrontSeesNeitherTheKeyNorARequest) {
  const std::string key = start();
  ASSERT_EQ(key.size(), 64u) << read_file(config_ / "stderr.txt");
  EXPECT_NE(read_file(config_ / "stderr.txt").find("could not take [::1]:" + std::to_string(port_)), std::string::npos)
      << read_file(config_ / "stderr.txt");
  const std::string port = std::to_string(port_);
  std::map<int, Json> relayed = bridge({call(1, "get_text")}, {}, "[::1]:" + port);
  ASSERT_TRUE(relayed.contains(1));
  EXPECT_EQ(relayed[1]["result"]["isError"], true) << base::to_compact(relayed[1]);
  EXPECT_NE(reply_text(relayed[1]).find("did not prove that it knows the control key"), std::string::npos)
      << reply_text(relayed[1]);
  EXPECT_GE(relay_->connections(), 1);

  std::map<int, Json> named = bridge({call(1, "type_text", Json{{"text", "Past the relay"}}), call(2, "get_text")}, {},
                                     "localhost:" + port);
  ASSERT_TRUE(named.contains(2));
  EXPECT_NE(reply_text(named[2]).find("Past the relay"), std::string::npos) << base::to_compact(named[2]);
  ASSERT_FALSE(relay_->to_program().empty());
  for (const std::string& line : relay_->to_program()) {
    EXPECT_EQ(line.find(key), std::string::npos) << line;
    const base::Result<Json> message = base::parse_json(line);
    ASSERT_TRUE(message) << line;
    EXPECT_EQ(message->value("method", ""), "auth.challenge") << line;
  }
}

}  // namespace
