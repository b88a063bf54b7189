#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <spdlog/sinks/ringbuffer_sink.h>

#include <memory>
#include <string>

#include "base/json_parse.h"
#include "base/json_text.h"
#include "base/log_target.h"
#include "base/spdlog.h"
#include "mcp/fake_backend.h"
#include "mcp/server.h"
#include "program_services.h"

namespace {

using base::Json;
using mcp_test::FakeBackend;

struct ServerFixture {
  FakeBackend* backend = nullptr;
  mcp::server::McpServer server;

  ServerFixture() {
    auto fake = std::make_unique<FakeBackend>();
    backend = fake.get();
    backend->answer = [](std::string_view method, const Json& params) -> base::Result<Json> {
      if (method == "document.inspect") return Json{{"blocks", Json::array()}};
      if (method == "engine.commands") return base::fail("registry \"gone\"");
      return Json{{"method", method}, {"params", params}};
    };
    server.backend = std::move(fake);
  }

  std::string line(std::string_view text) {
    std::optional<std::string> reply = mcp::server::handle_line(server, text);
    return reply ? *reply : "<none>";
  }
};

const std::string kInitializeResult =
    R"({"capabilities":{"resources":{},"tools":{}},"instructions":")";

TEST(McpServer, LinesAndMessages) {
  struct Case {
    std::string_view input;
    std::string_view reply;
  };
  const Case cases[] = {
      // blank lines
      {"", "<none>"},
      {" \t \u00a0\u2003", "<none>"},
      // batches
      {"[]", R"({"error":{"code":-32600,"message":"empty batch"},"id":null,"jsonrpc":"2.0"})"},
      {R"([{"jsonrpc":"2.0","method":"notifications/initialized"},{"method":"notifications/progress"}])", "<none>"},
      {R"([{"id":"b","method":"ping"},{"method":"notifications/initialized"},{"id":7,"method":"nope"},5])",
       R"([{"id":"b","jsonrpc":"2.0","result":{}},{"error":{"code":-32601,"message":"method not found: nope"},"id":7,"jsonrpc":"2.0"},)"
       R"({"error":{"code":-32600,"message":"message must be an object"},"id":null,"jsonrpc":"2.0"}])"},
      // ids
      {R"({"id":null,"method":"ping"})", R"({"error":{"code":-32600,"message":"`id` must be a string or number"},"id":null,"jsonrpc":"2.0"})"},
      {R"({"id":[1],"method":"ping"})", R"({"error":{"code":-32600,"message":"`id` must be a string or number"},"id":null,"jsonrpc":"2.0"})"},
      {R"({"id":"x-1","method":"ping"})", R"({"id":"x-1","jsonrpc":"2.0","result":{}})"},
      {R"({"id":18446744073709551615,"method":"ping"})", R"({"id":18446744073709551615,"jsonrpc":"2.0","result":{}})"},
      {R"({"id":-3,"method":"ping"})", R"({"id":-3,"jsonrpc":"2.0","result":{}})"},
      {R"({"id":1.5,"method":"ping"})", R"({"id":1.5,"jsonrpc":"2.0","result":{}})"},
      // notifications, responses, missing methods
      {R"({"method":"tools/call","params":{"name":"execute","arguments":{"command":"format.bold"}}})", "<none>"},
      {R"({"method":"something/else"})", "<none>"},
      {R"({"id":1,"method":"notifications/initialized"})",
       R"({"error":{"code":-32601,"message":"method not found: notifications/initialized"},"id":1,"jsonrpc":"2.0"})"},
      {R"({"id":1,"result":{}})", "<none>"},
      {R"({"error":{"code":1},"method":5})", "<none>"},
      {R"({"id":4})", R"({"error":{"code":-32600,"message":"missing `method`"},"id":4,"jsonrpc":"2.0"})"},
      {R"({"id":null,"method":3})", R"({"error":{"code":-32600,"message":"missing `method`"},"id":null,"jsonrpc":"2.0"})"},
      {R"({})", R"({"error":{"code":-32600,"message":"missing `method`"},"id":null,"jsonrpc":"2.0"})"},
      {"null", R"({"error":{"code":-32600,"message":"message must be an object"},"id":null,"jsonrpc":"2.0"})"},
      {"{\"id\":1,", R"({"error":{"code":-32700,"message":"parse error: EOF while parsing a value at line 1 column 8"},"id":null,"jsonrpc":"2.0"})"},
      {"{} x", R"({"error":{"code":-32700,"message":"parse error: trailing characters at line 1 column 4"},"id":null,"jsonrpc":"2.0"})"},
      // listing methods
      {R"({"id":2,"method":"resources/templates/list","params":5})",
       R"({"id":2,"jsonrpc":"2.0","result":{"resourceTemplates":[{"description":"The active document from block `offset` )"
       R"((at most `limit` blocks, up to 2000) and part `partOffset` (at most `partLimit` parts, up to 200): follow )"
       R"(`nextBlock` while `more` is true, `nextPart` while `moreParts` is","mimeType":"application/json",)"
       R"("name":"document-page","title":"Active document, from a block on",)"
       R"("uriTemplate":"scrivano://document{?offset,limit,partOffset,partLimit}"}]}})"},
      {R"({"id":2,"method":"resources/list"})",
       R"({"id":2,"jsonrpc":"2.0","result":{"resources":[)"
       R"x({"description":"Blocks, text, formatting, sections, parts and selection of the document (document.inspect); a long document goes on at scrivano://document?offset=N, N being `nextBlock`","mimeType":"application/json","name":"document","title":"Active document","uri":"scrivano://document"},)x"
       R"x({"description":"Every command: id, label, ribbon location, shortcut, params, enabled (engine.commands)","mimeType":"application/json","name":"commands","title":"Commands","uri":"scrivano://commands"}]}})x"},
      // tools
      {R"({"id":3,"method":"tools/call","params":{"name":"get_text"}})",
       R"({"id":3,"jsonrpc":"2.0","result":{"content":[{"text":"{\n  \"method\": \"engine.execute\",\n  \"params\": {\n    \"command\": \"document.text\",\n    \"params\": {\n      \"labels\": true,\n      \"story\": \"body\"\n    }\n  }\n}","type":"text"}],"isError":false}})"},
      {R"({"id":3,"method":"tools/call","params":{"name":"Execute"}})",
       R"({"id":3,"jsonrpc":"2.0","result":{"content":[{"text":"unknown tool `Execute`","type":"text"}],"isError":true}})"},
      {R"({"id":3,"method":"tools/call","params":{"arguments":{}}})", R"({"error":{"code":-32602,"message":"missing tool `name`"},"id":3,"jsonrpc":"2.0"})"},
      {R"({"id":3,"method":"tools/call"})", R"({"error":{"code":-32602,"message":"missing tool `name`"},"id":3,"jsonrpc":"2.0"})"},
      // resources
      {R"({"id":5,"method":"resources/read","params":{"uri":"scrivano://document"}})",
       R"({"id":5,"jsonrpc":"2.0","result":{"contents":[{"mimeType":"application/json","text":"{\n  \"blocks\": []\n}","uri":"scrivano://document"}]}})"},
      {R"({"id":5,"method":"resources/read","params":{"uri":"scrivano://Document"}})",
       R"({"error":{"code":-32002,"message":"resource not found: scrivano://Document"},"id":5,"jsonrpc":"2.0"})"},
      {R"({"id":5,"method":"resources/read","params":{"uri":"scrivano://document "}})",
       R"({"error":{"code":-32002,"message":"resource not found: scrivano://document "},"id":5,"jsonrpc":"2.0"})"},
      {R"({"id":5,"method":"resources/read","params":{"uri":1}})", R"({"error":{"code":-32602,"message":"missing `uri`"},"id":5,"jsonrpc":"2.0"})"},
      {R"({"id":5,"method":"resources/read","params":{"uri":"scrivano://document?offset=2000&limit=3"}})",
       R"({"id":5,"jsonrpc":"2.0","result":{"contents":[{"mimeType":"application/json","text":"{\n  \"blocks\": []\n}","uri":"scrivano://document?offset=2000&limit=3"}]}})"},
      {R"({"id":5,"method":"resources/read","params":{"uri":"scrivano://document?offset=1e3&partLimit=7"}})",
       R"({"id":5,"jsonrpc":"2.0","result":{"contents":[{"mimeType":"application/json","text":"{\n  \"blocks\": []\n}","uri":"scrivano://document?offset=1e3&partLimit=7"}]}})"},
      // The address's parameters are refused as the tool refuses its arguments.
      {R"({"id":5,"method":"resources/read","params":{"uri":"scrivano://document?offset=x"}})",
       R"({"error":{"code":-32602,"message":"`offset` must be a number"},"id":5,"jsonrpc":"2.0"})"},
      {R"({"id":5,"method":"resources/read","params":{"uri":"scrivano://document?offset=-1"}})",
       R"({"error":{"code":-32602,"message":"`offset` must be at least 0"},"id":5,"jsonrpc":"2.0"})"},
      {R"({"id":5,"method":"resources/read","params":{"uri":"scrivano://document?offset=1.5"}})",
       R"({"error":{"code":-32602,"message":"`offset` must be a whole number"},"id":5,"jsonrpc":"2.0"})"},
      {R"({"id":5,"method":"resources/read","params":{"uri":"scrivano://document?limit=0"}})",
       R"({"error":{"code":-32602,"message":"`limit` must be from 1 to 2000"},"id":5,"jsonrpc":"2.0"})"},
      {R"({"id":5,"method":"resources/read","params":{"uri":"scrivano://document?limit=5000"}})",
       R"({"error":{"code":-32602,"message":"`limit` must be from 1 to 2000"},"id":5,"jsonrpc":"2.0"})"},
      {R"({"id":5,"method":"resources/read","params":{"uri":"scrivano://document?limit=1&limit=2"}})",
       R"({"error":{"code":-32602,"message":"`limit` is given twice in the address"},"id":5,"jsonrpc":"2.0"})"},
      {R"({"id":5,"method":"resources/read","params":{"uri":"scrivano://document?page=2"}})",
       R"({"error":{"code":-32602,"message":"unknown parameter `page` in the address: the document takes offset, limit, partOffset and partLimit"},"id":5,"jsonrpc":"2.0"})"},
      {R"({"id":5,"method":"resources/read","params":{"uri":"scrivano://commands?offset=1"}})",
       R"({"error":{"code":-32002,"message":"resource not found: scrivano://commands?offset=1"},"id":5,"jsonrpc":"2.0"})"},
      {R"({"id":5,"method":"resources/read","params":{"uri":"scrivano://commands"}})",
       R"({"error":{"code":-32603,"message":"registry \"gone\""},"id":5,"jsonrpc":"2.0"})"},
  };
  for (const Case& c : cases) {
    ServerFixture f;
    EXPECT_EQ(f.line(c.input), c.reply) << c.input;
  }
}

TEST(McpServer, NotificationsAndResponsesRunNothing) {
  ServerFixture f;
  const auto logger = base::target_logger("scrivano_mcp::server");
  const auto log = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(8);
  logger->sinks().push_back(log);
  const spdlog::level::level_enum level = logger->level();
  logger->set_level(spdlog::level::debug);
  f.line(R"({"method":"tools/call","params":{"name":"execute","arguments":{"command":"format.bold"}}})");
  f.line(R"([{"method":"tools/call","params":{"name":"get_text"}},{"id":1,"result":null}])");
  f.line(R"([{"method":"notifications/initialized"},{"method":"notifications/cancelled"}])");
  logger->set_level(level);
  logger->sinks().pop_back();
  EXPECT_TRUE(f.backend->calls.empty());
  // Unknown notifications are noted at debug level; the known ones pass silently.
  EXPECT_EQ(log->last_formatted().size(), 2u);
  for (const auto& record : log->last_raw()) {
    EXPECT_EQ(record.level, spdlog::level::debug);
    EXPECT_EQ(std::string_view(record.payload.data(), record.payload.size()), "ignoring notification tools/call");
  }
  // Tool calls need no handshake first.
  f.line(R"({"id":1,"method":"tools/call","params":{"name":"execute","arguments":{"command":"format.bold"}}})");
  EXPECT_EQ(f.backend->calls, (std::vector<std::string>{R"(engine.execute {"command":"format.bold","params":{}})"}));
}

TEST(McpServer, InitializeChoosesTheProtocolVersion) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {R"({"protocolVersion":"2025-06-18"})", "2025-06-18"}, {R"({"protocolVersion":"2025-03-26"})", "2025-03-26"},
      {R"({"protocolVersion":"2024-11-05"})", "2024-11-05"}, {R"({"protocolVersion":"2025-11-25"})", "2025-06-18"},
      {R"({"protocolVersion":20241105})", "2025-06-18"},     {R"("2024-11-05")", "2025-06-18"},
      {"", "2025-06-18"},
  };
  for (const auto& [params, version] : cases) {
    ServerFixture f;
    const std::string input =
        params.empty() ? R"({"id":0,"method":"initialize"})" : R"({"id":0,"method":"initialize","params":)" + std::string(params) + "}";
    const Json reply = *base::parse_json(f.line(input));
    EXPECT_EQ(reply["result"]["protocolVersion"], version) << params;
  }
  ServerFixture f;
  const std::string text = f.line(R"({"jsonrpc":"2.0","id":"init","method":"initialize","params":{"protocolVersion":"2024-11-05","capabilities":{}}})");
  const Json reply = *base::parse_json(text);
  // Members come out in key order, the reply on one line.
  EXPECT_TRUE(text.starts_with(R"({"id":"init","jsonrpc":"2.0","result":)" + kInitializeResult)) << text;
  EXPECT_EQ(text.find('\n'), std::string::npos);
  const Json& result = reply["result"];
  // No made-up address is published.
  EXPECT_EQ(base::to_compact(result["serverInfo"]), R"({"name":"scrivano","title":"Scrivano","version":"0.5.0"})");
  const std::string instructions = result["instructions"];
  EXPECT_TRUE(instructions.ends_with(" Backend: fake back end.")) << instructions;
  EXPECT_EQ(instructions.find("example"), std::string::npos) << instructions;
  for (std::string_view point : {"list_commands", "execute", "batch", "\"body\"", "\"off\"", "new_document", "type_text",
                                 "text.newParagraph", "para.style", "Heading 1", "select_text", "format.bold",
                                 "inspect_document", "render_page", ".docx"}) {
    EXPECT_NE(instructions.find(point), std::string::npos) << point;
  }
  EXPECT_EQ(result.size(), 4u);
}

TEST(McpServer, ToolListHasTheSixteenTools) {
  ServerFixture f;
  const Json reply = *base::parse_json(f.line(R"({"id":1,"method":"tools/list","params":{"cursor":"x"}})"));
  ASSERT_EQ(reply["result"]["tools"].size(), 16u);
  EXPECT_EQ(reply["result"]["tools"][15]["name"], "ui_inspect");
}

// A reply line never grows past the limit: a tool reply becomes a tool error saying how to
// ask for less, and the session goes on.
TEST(McpServer, RepliesStayUnderTheLimit) {
  ServerFixture f;
  f.server.max_reply_bytes = 4096;
  const std::string big(10'000, 'w');
  f.backend->answer = [&](std::string_view, const Json&) -> base::Result<Json> { return Json{{"blocks", big}}; };
  const std::string text = f.line(R"({"id":5,"method":"tools/call","params":{"name":"inspect_document"}})");
  EXPECT_LE(text.size(), 4096u);
  const Json reply = *base::parse_json(text);
  EXPECT_EQ(reply["id"], 5);
  EXPECT_EQ(reply["result"]["isError"], true);
  const std::string message = reply["result"]["content"][0]["text"];
  EXPECT_TRUE(message.starts_with("the reply would be ")) << message;
  EXPECT_NE(message.find("`offset` and `limit`"), std::string::npos) << message;
  // A resource too large is a protocol error.
  const Json resource = *base::parse_json(f.line(R"({"id":6,"method":"resources/read","params":{"uri":"scrivano://document"}})"));
  EXPECT_EQ(resource["error"]["code"], -32603);
  EXPECT_EQ(resource["id"], 6);
  // Small replies pass, and protocol errors quote a short prefix of what was sent.
  EXPECT_EQ(f.line(R"({"id":7,"method":"ping"})"), R"({"id":7,"jsonrpc":"2.0","result":{}})");
  const Json unknown = *base::parse_json(f.line(R"({"id":8,"method":"x)" + std::string(100'000, 'y') + "\"}"));
  EXPECT_LE(unknown["error"]["message"].get<std::string>().size(), mcp::tools::kMaxErrorBytes + 3);
}

// The command list carries "enabled", as the resource describes.
TEST(McpServer, CommandsResourceCarriesEnabled) {
  mcp::server::McpServer server;
  server.backend = std::make_unique<mcp::backend::HeadlessBackend>(program_services());
  const Json reply =
      *base::parse_json(*mcp::server::handle_line(server, R"({"id":1,"method":"resources/read","params":{"uri":"scrivano://commands"}})"));
  const Json commands = *base::parse_json(reply["result"]["contents"][0]["text"].get<std::string>());
  ASSERT_GT(commands.size(), 100u);
  bool some_disabled = false;
  for (const Json& c : commands) {
    ASSERT_TRUE(c["enabled"].is_boolean()) << c["id"];
    some_disabled = some_disabled || !c["enabled"].get<bool>();
  }
  EXPECT_TRUE(some_disabled) << "edit.undo is not available in a new document";
}

// Runs serve over pipes with the given input; returns its status and what it wrote.
std::pair<base::Status, std::string> serve_bytes(mcp::server::McpServer& server, const std::string& input,
                                                 std::size_t max_line = mcp::server::kMaxLineBytes) {
  int in[2];
  int out[2];
  EXPECT_EQ(::pipe(in), 0);
  EXPECT_EQ(::pipe(out), 0);
  ::fcntl(in[1], F_SETPIPE_SZ, 1 << 20);
  EXPECT_EQ(::write(in[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
  ::close(in[1]);
  ::fcntl(out[1], F_SETPIPE_SZ, 1 << 20);
  base::Status status = mcp::server::serve(server, in[0], out[1], max_line);
  ::close(in[0]);
  ::close(out[1]);
  std::string written;
  char buffer[4096];
  for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) written.append(buffer, static_cast<std::size_t>(n));
  ::close(out[0]);
  return {status, written};
}

// A string cut inside a character arrives as half a surrogate pair: each request of the line
// is answered at once with its own id and a message that names the fault.
TEST(McpServer, LoneSurrogatesAreAnsweredWithTheRequestId) {
  ServerFixture f;
  const std::string message = "parse error: a string holds \\ud83d, half of a UTF-16 surrogate pair (a string cut "
                              "inside a character?), at line 1 column ";
  const Json one = *base::parse_json(
      f.line(R"({"id":"a1","method":"tools/call","params":{"name":"type_text","arguments":{"text":"smile \ud83d"}}})"));
  EXPECT_EQ(one["id"], "a1");
  EXPECT_EQ(one["error"]["code"], -32700);
  EXPECT_TRUE(one["error"]["message"].get<std::string>().starts_with(message)) << one;
  const Json batch = *base::parse_json(
      f.line(R"([{"id":1,"method":"ping"},{"method":"x"},{"id":2,"method":"p","params":{"t":"\udc00 \ud83d\ude00"}}])"));
  ASSERT_EQ(batch.size(), 2u);
  EXPECT_EQ(batch[0]["id"], 1);
  EXPECT_EQ(batch[1]["id"], 2);
  EXPECT_TRUE(batch[1]["error"]["message"].get<std::string>().find("\\udc00") != std::string::npos) << batch;
  EXPECT_TRUE(f.backend->calls.empty()) << "nothing of the line runs";
  // A whole pair is a character like any other.
  EXPECT_EQ(f.line(R"({"id":3,"method":"ping","params":{"t":"\ud83d\ude00"}})"), R"({"id":3,"jsonrpc":"2.0","result":{}})");
}

TEST(McpServer, ServeReadsLinesAndFlushesEachReply) {
  ServerFixture f;
  auto [status, written] = serve_bytes(f.server, "{\"id\":1,\"method\":\"ping\"}\r\n\r\n  \n[]\n{\"id\":2,\"method\":\"ping\"}");
  EXPECT_TRUE(status);
  EXPECT_EQ(written,
            "{\"id\":1,\"jsonrpc\":\"2.0\",\"result\":{}}\n"
            "{\"error\":{\"code\":-32600,\"message\":\"empty batch\"},\"id\":null,\"jsonrpc\":\"2.0\"}\n"
            "{\"id\":2,\"jsonrpc\":\"2.0\",\"result\":{}}\n");

  // A line that is not UTF-8 is a parse error like any other: the session and its document
  // go on.
  std::tie(status, written) = serve_bytes(
      f.server, "{\"id\":1,\"method\":\"ping\"}\n{\"id\":9,\"method\":\"p\xffng\"}\n{\"id\":2,\"method\":\"ping\"}\n");
  EXPECT_TRUE(status);
  EXPECT_EQ(written,
            "{\"id\":1,\"jsonrpc\":\"2.0\",\"result\":{}}\n"
            "{\"error\":{\"code\":-32700,\"message\":\"parse error: the line is not valid UTF-8\"},\"id\":null,\"jsonrpc\":\"2.0\"}\n"
            "{\"id\":2,\"jsonrpc\":\"2.0\",\"result\":{}}\n");
}

// A batch over the limit, or a line whose values would cost far more memory than its size, is
// answered with one error before it is read; a batch's replies go out one by one.
TEST(McpServer, BatchesAndValuesAreBounded) {
  ServerFixture f;
  std::string batch = "[";
  for (std::size_t i = 0; i < mcp::server::kMaxBatchMessages + 1; ++i) batch += "{},";
  batch.back() = ']';
  EXPECT_EQ(f.line(batch), R"({"error":{"code":-32600,"message":"a batch holds at most 1000 messages; this one has 1001"},)"
                           R"("id":null,"jsonrpc":"2.0"})");
  // A million empty objects in one message: 3 MB of text, gigabytes as values.
  std::string packed = R"({"id":1,"method":"ping","params":[)";
  for (int i = 0; i < 1'000'000; ++i) packed += "{},";
  packed.back() = ']';
  packed += "}";
  const Json refused = *base::parse_json(f.line(packed));
  EXPECT_EQ(refused["error"]["code"], -32600);
  EXPECT_TRUE(refused["error"]["message"].get<std::string>().starts_with("the line's values would take about "))
      << refused["error"]["message"];
  EXPECT_TRUE(f.backend->calls.empty());
  // Within the bounds, a batch is served.
  std::string pings = "[";
  for (int i = 0; i < 1000; ++i) pings += R"({"id":)" + std::to_string(i) + R"(,"method":"ping"},)";
  pings.back() = ']';
  const Json served = *base::parse_json(f.line(pings));
  ASSERT_EQ(served.size(), 1000u);
  EXPECT_EQ(served[999]["id"], 999);
  // The estimate counts what the tree holds: of two lines of one size, the one of tiny
  // containers costs many times the one of a long string; a batch's messages are its elements.
  const mcp::server::LineCost mixed = mcp::server::line_cost(R"(["aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa",{"k":[1,2]}])");
  EXPECT_TRUE(mixed.batch);
  EXPECT_EQ(mixed.messages, 2u);
  std::string many = "[";
  for (int i = 0; i < 100; ++i) many += "{},";
  many.back() = ']';
  const std::string one = "[\"" + std::string(many.size() - 4, 'a') + "\"]";
  ASSERT_EQ(one.size(), many.size());
  EXPECT_GT(mcp::server::line_cost(many).value_bytes, 20 * mcp::server::line_cost(one).value_bytes);
  EXPECT_FALSE(mcp::server::line_cost(R"({"a":"[,,,]"})").batch);
  EXPECT_EQ(mcp::server::line_cost(R"({"a":"[,,,]"})").messages, 0u);
}

// The replies of one batch share one line's limit, room kept for the refusals: the reply that
// would pass it is left out with a tool error that says so (its request was carried out), and
// the requests after it are answered with an error and not run; notifications in between get
// nothing as always.
TEST(McpServer, BatchRepliesShareOneLinesLimit) {
  ServerFixture f;
  f.server.max_reply_bytes = 16'384;
  const std::string big(1000, 'w');
  f.backend->answer = [&](std::string_view, const Json&) -> base::Result<Json> { return Json{{"text", big}}; };
  std::string batch = "[";
  for (int i = 0; i < 20; ++i) {
    batch += R"({"id":)" + std::to_string(i) + R"(,"method":"tools/call","params":{"name":"execute","arguments":{"command":"x"}}},)";
    if (i == 10) batch += R"({"method":"notifications/initialized"},)";
  }
  batch += R"({"id":"p","method":"ping"}])";
  const std::string text = f.line(batch);
  EXPECT_LE(text.size(), 16'384u);
  const Json replies = *base::parse_json(text);
  ASSERT_EQ(replies.size(), 21u);
  std::size_t ran = 0;
  while (ran < replies.size() && replies[ran]["result"]["isError"] == false) ++ran;
  ASSERT_GE(ran, 5u);
  ASSERT_LT(ran, 15u);
  EXPECT_EQ(f.backend->calls.size(), ran + 1) << "the reply left out was carried out; none after it";
  const std::string left_out = replies[ran]["result"]["content"][0]["text"];
  EXPECT_TRUE(left_out.starts_with("the replies of this batch would pass the limit of 16384 bytes")) << left_out;
  for (std::size_t i = ran + 1; i < replies.size(); ++i) {
    EXPECT_EQ(replies[i]["error"]["code"], -32603) << i;
    EXPECT_TRUE(replies[i]["error"]["message"].get<std::string>().starts_with("not run: the replies of this batch")) << i;
  }
  EXPECT_EQ(replies[20]["id"], "p");
}

// A batch runs for a bounded time: once it has run that long, the requests left are answered
// with an error and not run (the first always runs), and notifications are still heard.
TEST(McpServer, BatchesRunForABoundedTime) {
  ServerFixture f;
  std::string batch = R"([{"method":"notifications/initialized"},)";
  for (int i = 0; i < 5; ++i) {
    batch += R"({"id":)" + std::to_string(i) + R"(,"method":"tools/call","params":{"name":"execute","arguments":{"command":"x"}}},)";
  }
  batch.back() = ']';
  f.server.max_batch_time = std::chrono::milliseconds(0);
  const Json cut = *base::parse_json(f.line(batch));
  ASSERT_EQ(cut.size(), 5u);
  EXPECT_EQ(cut[0]["result"]["isError"], false);
  for (std::size_t i = 1; i < cut.size(); ++i) {
    EXPECT_EQ(cut[i]["id"], i);
    EXPECT_EQ(cut[i]["error"]["message"], "not run: this batch ran for 0 seconds; send the requests left in another batch");
  }
  EXPECT_EQ(f.backend->calls.size(), 1u);
  // Within its time every request runs.
  f.server.max_batch_time = std::chrono::hours(1);
  const Json whole = *base::parse_json(f.line(batch));
  ASSERT_EQ(whole.size(), 5u);
  for (const Json& reply : whole) EXPECT_EQ(reply["result"]["isError"], false);
  EXPECT_EQ(f.backend->calls.size(), 6u);
}

// The client may cancel a request it sent: one not started yet is not run, a long tool stops
// between its steps, and neither gets a reply; the session goes on.
TEST(McpServer, CancelledRequestsStopAndGetNoReply) {
  ServerFixture f;
  const std::string text = std::string(300'000, 'a') + "\n" + std::string(300'000, 'b');
  std::string typing = R"({"id":5,"method":"tools/call","params":{"name":"type_text","arguments":{"paragraphs":true,"text":")";
  typing += text.substr(0, 300'000) + "\\n" + text.substr(300'001) + "\"}}}\n";
  // A blank line longer than one read keeps the first cancellation out of the read that ends
  // the typing request: it is heard while the tool runs. The second comes with its request.
  const std::string input = typing + std::string(70'000, ' ') + "\n" +
                            R"({"method":"notifications/cancelled","params":{"requestId":5,"reason":"slow"}})" + "\n" +
                            R"({"id":6,"method":"tools/call","params":{"name":"get_text"}})" + "\n" +
                            R"({"method":"notifications/cancelled","params":{"requestId":6}})" + "\n" +
                            R"({"id":7,"method":"ping"})" + "\n" +
                            R"({"id":8,"method":"tools/call","params":{"name":"parity"}})" + "\n" +
                            R"({"id":9,"method":"tools/call","params":{"name":"parity"}})" + "\n";
  auto [status, written] = serve_bytes(f.server, input);
  EXPECT_TRUE(status);
  const std::size_t second_line = written.find('\n') + 1;
  EXPECT_EQ(written.substr(0, second_line), "{\"id\":7,\"jsonrpc\":\"2.0\",\"result\":{}}\n");
  // The next tool result says, in a last item, how much of the cancelled typing was done.
  const Json next = *base::parse_json(written.substr(second_line, written.find('\n', second_line) - second_line));
  ASSERT_EQ(next["result"]["content"].size(), 2u);
  EXPECT_TRUE(next["result"]["content"][1]["text"].get<std::string>().starts_with(
      "note: request 5 was cancelled: type_text was cancelled after typing 262144 of its 600001 bytes (0 line feeds); "
      "the rest was not typed"))
      << next["result"]["content"][1];
  const Json after = *base::parse_json(written.substr(written.find('\n', second_line) + 1));
  EXPECT_EQ(after["result"]["content"].size(), 1u) << "said once";
  // Of the typing, the first batch ran, then the cancellation was heard; get_text never ran.
  ASSERT_FALSE(f.backend->calls.empty());
  for (const std::string& call : f.backend->calls) EXPECT_EQ(call.find("document.text"), std::string::npos);
  EXPECT_LT(f.backend->calls.size(), 300'001u);
  EXPECT_EQ(f.backend->calls.back().find("bbbb"), std::string::npos) << "the second batch did not run";
}

// A line past the limit is answered with a parse error and skipped to its end, whether it
// arrives whole or in many reads; the lines after it are served, and one that never ends
// leaves the server cleanly.
TEST(McpServer, OverlongLinesAreRefusedAndSkipped) {
  ServerFixture f;
  const std::string ping1 = "{\"id\":1,\"method\":\"ping\"}\n", ping2 = "{\"id\":2,\"method\":\"ping\"}\n";
  const std::string pong1 = "{\"id\":1,\"jsonrpc\":\"2.0\",\"result\":{}}\n";
  const std::string pong2 = "{\"id\":2,\"jsonrpc\":\"2.0\",\"result\":{}}\n";
  const std::string refused =
      "{\"error\":{\"code\":-32700,\"message\":\"parse error: a line is longer than 100 bytes\"},\"id\":null,"
      "\"jsonrpc\":\"2.0\"}\n";
  struct Case {
    std::string name;
    std::string input;
    std::string replies;
  };
  const std::vector<Case> cases{
      {"whole", ping1 + std::string(101, ' ') + "\n" + ping2, pong1 + refused + pong2},
      {"at the limit", ping1 + std::string(100, ' ') + "\n" + ping2, pong1 + pong2},
      {"over many reads", ping1 + std::string(300'000, 'x') + "\n" + ping2, pong1 + refused + pong2},
      {"never ended", ping1 + std::string(300'000, 'x'), pong1 + refused},
  };
  for (const Case& c : cases) {
    auto [status, written] = serve_bytes(f.server, c.input, 100);
    EXPECT_TRUE(status) << c.name;
    EXPECT_EQ(written, c.replies) << c.name;
  }
}

TEST(McpServer, ClosedOutputIsAnError) {
  ::signal(SIGPIPE, SIG_IGN);
  ServerFixture f;
  int in[2];
  int out[2];
  ASSERT_EQ(::pipe(in), 0);
  ASSERT_EQ(::pipe(out), 0);
  ::close(out[0]);
  const std::string input = "{\"id\":1,\"method\":\"ping\"}\n";
  ASSERT_EQ(::write(in[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
  ::close(in[1]);
  const base::Status status = mcp::server::serve(f.server, in[0], out[1]);
  ::close(in[0]);
  ::close(out[1]);
  ASSERT_FALSE(status);
  EXPECT_EQ(status.error().text, "Broken pipe");
}

}  // namespace
