// `scrivano-cli mcp` as a client meets it: protocol lines on standard input, replies on
// standard output, headless or bridged to a stand-in for the desktop program.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "base/json_parse.h"
#include "base/json_text.h"
#include "mcp/control_stand_in.h"
#include "scrivano-cli/mcp_program.h"

namespace {

namespace fs = std::filesystem;

class McpBinary : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("mcp_binary_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  cli_test::Outcome mcp(cli_test::McpRun run) const { return cli_test::run_mcp(dir_, run); }

  fs::path dir_;
};

TEST_F(McpBinary, ProtocolLinesThroughTheProgram) {
  // Each input line with the reply line it gets ("" for none; "initialize {version}" for an
  // initialize reply naming that version).
  const std::pair<std::string, std::string> script[] = {
      {"", ""},
      {"   \t", ""},
      {"[]", R"({"error":{"code":-32600,"message":"empty batch"},"id":null,"jsonrpc":"2.0"})"},
      {R"([{"method":"notifications/initialized"},{"method":"notifications/cancelled","params":{}}])", ""},
      {R"([{"id":1,"method":"ping"},{"method":"notifications/progress"},4,{"id":"two","method":"ping"}])",
       R"([{"id":1,"jsonrpc":"2.0","result":{}},{"error":{"code":-32600,"message":"message must be an object"},"id":null,"jsonrpc":"2.0"},{"id":"two","jsonrpc":"2.0","result":{}}])"},
      {R"({"jsonrpc":"2.0","id":null,"method":"ping"})",
       R"({"error":{"code":-32600,"message":"`id` must be a string or number"},"id":null,"jsonrpc":"2.0"})"},
      // A notification that names a tool call types nothing (get_text below stays empty).
      {R"({"jsonrpc":"2.0","method":"tools/call","params":{"name":"type_text","arguments":{"text":"lost"}}})", ""},
      {R"({"jsonrpc":"2.0","id":"r","result":{}})", ""},
      {R"({"jsonrpc":"2.0","id":9,"method":"notifications/initialized"})",
       R"({"error":{"code":-32601,"message":"method not found: notifications/initialized"},"id":9,"jsonrpc":"2.0"})"},
      {R"({"jsonrpc":"2.0","id":10,"method":"tools/call","params":{"name":"get_text"}})",
       R"({"id":10,"jsonrpc":"2.0","result":{"content":[{"text":"{\n  \"length\": 0,\n  \"more\": false,\n  \"next\": null,\n  )"
       R"(\"offset\": 0,\n  \"text\": \"\"\n}","type":"text"}],"isError":false}})"},
      {"{\"jsonrpc\":\"2.0\",\"id\":11,\"method\":\"tools/call\",\"params\":{\"name\":\"type_text\",\"arguments\":{\"text\":\"Hi\"}}}\r",
       R"({"id":11,"jsonrpc":"2.0","result":{"content":[{"text":"{\n  \"anchor\": {\n    \"off\": 2,\n    \"path\": [\n      0\n    ],\n    \"story\": \"body\"\n  },\n  \"focus\": {\n    \"off\": 2,\n    \"path\": [\n      0\n    ],\n    \"story\": \"body\"\n  }\n}","type":"text"}],"isError":false}})"},
      {R"({"jsonrpc":"2.0","id":12,"method":"resources/read","params":{"uri":"scrivano://Document"}})",
       R"({"error":{"code":-32002,"message":"resource not found: scrivano://Document"},"id":12,"jsonrpc":"2.0"})"},
      {R"({"jsonrpc":"2.0","id":12,"method":"resources/read","params":{"uri":" scrivano://document"}})",
       R"({"error":{"code":-32002,"message":"resource not found:  scrivano://document"},"id":12,"jsonrpc":"2.0"})"},
      {R"({"jsonrpc":"2.0","id":13,"method":"tools/call","params":{"name":"screenshot"}})",
       R"({"id":13,"jsonrpc":"2.0","result":{"content":[{"text":"`ui.screenshot` needs the desktop app: start `halcyon-write --control 7981` and run `scrivano-cli mcp --connect 127.0.0.1:7981`","type":"text"}],"isError":true}})"},
      // The versions a client may ask for come back; any other, or none, gets the newest.
      {R"({"jsonrpc":"2.0","id":14,"method":"initialize","params":{"protocolVersion":"2025-11-25"}})", "initialize 2025-06-18"},
      {R"({"jsonrpc":"2.0","id":14,"method":"initialize","params":{"protocolVersion":"2025-03-26"}})", "initialize 2025-03-26"},
      {R"({"jsonrpc":"2.0","id":14,"method":"initialize","params":{"protocolVersion":"2024-11-05"}})", "initialize 2024-11-05"},
      {R"({"jsonrpc":"2.0","id":14,"method":"initialize","params":{"protocolVersion":"2025-06-18"}})", "initialize 2025-06-18"},
      {R"({"jsonrpc":"2.0","id":14,"method":"initialize"})", "initialize 2025-06-18"},
      {"{\"id\":15,", R"({"error":{"code":-32700,"message":"parse error: EOF while parsing a value at line 1 column 9"},"id":null,"jsonrpc":"2.0"})"},
  };
  std::string input;
  std::vector<std::string> want;
  for (const auto& [line, reply] : script) {
    input += line + "\n";
    if (!reply.empty()) want.push_back(reply);
  }
  const cli_test::Outcome r = mcp({.input = input});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  std::vector<std::string> got;
  for (std::size_t start = 0, end; (end = r.out.find('\n', start)) != std::string::npos; start = end + 1) {
    got.push_back(r.out.substr(start, end - start));
  }
  ASSERT_EQ(got.size(), want.size()) << r.out;
  for (std::size_t i = 0; i < got.size(); ++i) {
    if (!want[i].starts_with("initialize ")) {
      EXPECT_EQ(got[i], want[i]);
      continue;
    }
    const base::Json init = *base::parse_json(got[i]);
    EXPECT_TRUE(got[i].starts_with(R"({"id":14,"jsonrpc":"2.0","result":{"capabilities":{"resources":{},"tools":{}},"instructions":")"));
    EXPECT_EQ(init["result"]["protocolVersion"], want[i].substr(11));
    EXPECT_NE(init["result"]["instructions"].get<std::string>().find(" Backend: headless session (no window)."),
              std::string::npos);
  }
}

TEST_F(McpBinary, InputAndOutputFailures) {
  // A line that is not UTF-8 gets a parse error, and the session (with its document) goes on.
  cli_test::Outcome r = mcp({.input = "{\"id\":1,\"method\":\"ping\"}\n\xc3(\n{\"id\":2,\"method\":\"ping\"}\n"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            "{\"id\":1,\"jsonrpc\":\"2.0\",\"result\":{}}\n"
            "{\"error\":{\"code\":-32700,\"message\":\"parse error: the line is not valid UTF-8\"},\"id\":null,\"jsonrpc\":\"2.0\"}\n"
            "{\"id\":2,\"jsonrpc\":\"2.0\",\"result\":{}}\n");
  EXPECT_EQ(r.err, "");

  // A closed standard output ends the server with the system's text, not a signal.
  r = mcp({.input = "{\"id\":1,\"method\":\"ping\"}\n", .close_output = true});
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "scrivano-cli: Broken pipe\n");

  // Nothing to read: the server ends at once, successfully.
  r = mcp({.input = ""});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
}

TEST_F(McpBinary, BridgedToTheDesktopProgram) {
  const std::string key(64, 'a');
  control_test::StandInServer app(key);
  ASSERT_TRUE(app.listening());
  const std::string address = "127.0.0.1:" + std::to_string(app.port());
  app.set_handler([](const base::Json& request) {
    if (!control_test::StandInServer::authorized()) return control_test::Answer::reply({{"ok", false}, {"error", "unauthorized"}});
    const base::Json& params = request["params"];
    if (request["method"] == "engine.execute" && params["command"] == "document.text") {
      return control_test::Answer::reply({{"ok", true}, {"result", {{"text", "from the app"}}}});
    }
    return control_test::Answer::reply({{"ok", false}, {"error", "not here"}});
  });
  const std::string input =
      R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"get_text"}})" "\n"
      R"({"jsonrpc":"2.0","id":2,"method":"tools/call","params":{"name":"execute","arguments":{"command":"x"}}})" "\n"
      R"({"jsonrpc":"2.0","id":3,"method":"initialize"})" "\n";
  const cli_test::Outcome r = mcp({.args = {"mcp", "--connect", address},
                                   .input = input,
                                   .environment = {{"SCRIVANO_CONTROL_KEY", " " + key + "\n"}}});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const std::size_t third = r.out.find("{\"id\":3");
  ASSERT_NE(third, std::string::npos);
  EXPECT_EQ(r.out.substr(0, third),
            R"({"id":1,"jsonrpc":"2.0","result":{"content":[{"text":"{\n  \"length\": 12,\n  \"more\": false,\n  \"next\": null,\n  )"
            R"(\"offset\": 0,\n  \"text\": \"from the app\"\n}","type":"text"}],"isError":false}})" "\n"
            R"({"id":2,"jsonrpc":"2.0","result":{"content":[{"text":"not here","type":"text"}],"isError":true}})" "\n");
  EXPECT_NE(r.out.find("Backend: connected to halcyon-write at " + address + "."), std::string::npos);
  const std::vector<control_test::Received> got = app.received();
  ASSERT_EQ(got.size(), 2u);
  // Proven, without the key.
  EXPECT_EQ(base::to_compact(got[0].message),
            R"({"id":1,"method":"engine.execute","params":{"command":"document.text","params":{"labels":true,"story":"body"}}})");
  EXPECT_TRUE(got[0].authorized);

  // Nobody listening and no time to wait: the first connection fails before anything is read.
  app.stop();
  const cli_test::Outcome gone =
      mcp({.args = {"mcp", "--connect", address}, .input = input, .environment = {{"SCRIVANO_CONNECT_WAIT", "0"}}});
  EXPECT_EQ(gone.status, 1);
  EXPECT_EQ(gone.out, "");
  EXPECT_EQ(gone.err, "scrivano-cli: can't reach halcyon-write at " + address + ": Connection refused\n");
  // With time to wait it says what it waits for, and gives up after that time.
  const cli_test::Outcome waited =
      mcp({.args = {"mcp", "--connect", address}, .input = input, .environment = {{"SCRIVANO_CONNECT_WAIT", "1"}}});
  EXPECT_EQ(waited.status, 1);
  EXPECT_EQ(waited.out, "");
  EXPECT_EQ(waited.err, "scrivano-cli: waiting up to 1 s for halcyon-write at " + address +
                            " (start it with `halcyon-write --control " + address.substr(address.rfind(':') + 1) +
                            "`)\nscrivano-cli: can't reach halcyon-write at " + address +
                            ": Connection refused (waited 1 s)\n");
}

}  // namespace
