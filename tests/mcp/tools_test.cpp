#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "base/json_parse.h"
#include "base/json_text.h"
#include "mcp/backend.h"
#include "mcp/fake_backend.h"
#include "mcp/tools.h"

namespace {

using base::Json;
using mcp::tools::call_tool;
using mcp::tools::ToolResult;
using mcp_test::FakeBackend;

std::string compact(const ToolResult& r) { return base::to_compact(r.to_json()); }

// The text of a result's first item.
std::string text_of(const ToolResult& r) { return r.content.at(0).value("text", std::string("<no text>")); }

TEST(McpTools, PublishedListInOrder) {
  const std::vector<mcp::tools::McpTool>& tools = mcp::tools::list_tools();
  std::vector<std::string> names;
  for (const Json& t : tools) names.push_back(t["name"]);
  const std::vector<std::string> want = {"list_commands", "execute",     "batch",    "new_document", "open_document",
                                         "save_document", "type_text",   "select_text", "get_text",   "inspect_document",
                                         "render_page",   "parity",      "screenshot", "click",       "key",
                                         "ui_inspect"};
  EXPECT_EQ(names, want);
  for (const Json& t : tools) {
    EXPECT_EQ(t["annotations"]["title"], t["title"]);
    EXPECT_EQ(t["annotations"]["openWorldHint"], false);
    EXPECT_EQ(t["inputSchema"]["type"], "object");
    ASSERT_TRUE(t["inputSchema"]["required"].is_array()) << t["name"];
  }
  for (std::size_t i : {8, 9, 11, 12, 15}) {
    EXPECT_EQ(base::to_compact(tools[i]["inputSchema"]), R"({"properties":{},"required":[],"type":"object"})")
        << tools[i]["name"];
    EXPECT_EQ(tools[i]["annotations"]["readOnlyHint"], true);
  }
  EXPECT_EQ(base::to_compact(tools[1]),
            R"({"annotations":{"openWorldHint":false,"readOnlyHint":false,"title":"Run a command"},)"
            R"("description":"Run one command by id with params, e.g. {command:\"format.bold\"} or {command:\"insert.table\", params:{rows:3, cols:4}}.",)"
            R"("inputSchema":{"properties":{"command":{"description":"Command id","type":"string"},)"
            R"("params":{"description":"Command parameters","type":"object"}},"required":["command"],"type":"object"},)"
            R"("name":"execute","title":"Run a command"})");
  EXPECT_EQ(base::to_compact(tools[2]["inputSchema"]),
            R"({"properties":{"commands":{"items":{"properties":{"command":{"type":"string"},"params":{"type":"object"}},)"
            R"("required":["command"],"type":"object"},"type":"array"},"keepGoing":{"type":"boolean"}},)"
            R"("required":["commands"],"type":"object"})");
  EXPECT_EQ(tools[6]["description"],
            "Type at the caret (replacing the selection). Use \\n... for line breaks inside text; use execute "
            "text.newParagraph for new paragraphs, or `paragraphs: true` to split lines into paragraphs.");
  EXPECT_EQ(base::to_compact(tools[13]["inputSchema"]["required"]), R"(["x","y"])");
  EXPECT_EQ(base::to_compact(tools[10]["inputSchema"]["properties"]["scale"]),
            R"x({"description":"Pixels per point (default 1)","type":"number"})x");
  EXPECT_EQ(tools[0]["annotations"]["readOnlyHint"], true);
  EXPECT_EQ(tools[14]["annotations"]["readOnlyHint"], false);
}

// Each tool's back-end calls for given arguments.
TEST(McpTools, ArgumentsBecomeBackEndCalls) {
  struct Case {
    std::string_view tool;
    Json args;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {"execute", Json{{"command", "format.bold"}}, {R"(engine.execute {"command":"format.bold","params":{}})"}},
      {"execute", Json{{"command", "x"}, {"params", 3}}, {R"(engine.execute {"command":"x","params":3})"}},
      {"execute", Json{{"params", {}}}, {}},
      {"execute", Json{{"command", 1}}, {}},
      {"new_document", nullptr, {R"(engine.execute {"command":"file.new","params":{"template":"blank"}})"}},
      {"new_document", Json{{"template", ""}}, {R"(engine.execute {"command":"file.new","params":{"template":""}})"}},
      {"new_document", Json{{"template", 4}}, {R"(engine.execute {"command":"file.new","params":{"template":"blank"}})"}},
      {"open_document", Json::array(), {R"(engine.execute {"command":"file.open","params":{"path":""}})"}},
      {"select_text", Json{{"text", "w"}}, {R"(engine.execute {"command":"select.text","params":{"occurrence":1,"text":"w"}})"}},
      {"select_text", Json{{"occurrence", "2"}}, {R"(engine.execute {"command":"select.text","params":{"occurrence":"2","text":""}})"}},
      {"get_text", Json{{"x", 1}}, {R"(engine.execute {"command":"document.text","params":{}})"}},
      {"inspect_document", nullptr, {"document.inspect {}"}},
      {"parity", nullptr, {"ui.parity {}"}},
      {"ui_inspect", nullptr, {"ui.inspect {}"}},
      {"click", Json{{"x", 1}, {"y", 2}}, {R"(ui.click {"x":1,"y":2})"}},
      {"click", nullptr, {"ui.click null"}},
      {"key", Json{{"key", "B"}, {"cmd", true}}, {R"(ui.key {"cmd":true,"key":"B"})"}},
      {"list_commands", nullptr, {"engine.commands {}"}},
      {"render_page", Json{{"page", 2}}, {R"(ui.render {"page":2})"}},
      {"type_text", Json{{"text", "a\nb"}}, {R"(engine.execute {"command":"text.insert","params":{"raw":true,"text":"a\nb"}})"}},
      {"type_text", Json{{"text", ""}}, {R"(engine.execute {"command":"text.insert","params":{"raw":true,"text":""}})"}},
      {"type_text", Json{{"text", "a\n\nb"}, {"paragraphs", true}},
       {R"(engine.execute {"command":"text.insert","params":{"raw":true,"text":"a"}})",
        R"(engine.execute {"command":"text.newParagraph","params":{}})",
        R"(engine.execute {"command":"text.newParagraph","params":{}})",
        R"(engine.execute {"command":"text.insert","params":{"raw":true,"text":"b"}})"}},
      {"type_text", Json{{"text", "a\r\n"}, {"paragraphs", true}},
       {R"(engine.execute {"command":"text.insert","params":{"raw":true,"text":"a\r"}})",
        R"(engine.execute {"command":"text.newParagraph","params":{}})"}},
      {"type_text", Json{{"text", ""}, {"paragraphs", true}}, {}},
      {"type_text", Json{{"text", "a"}, {"paragraphs", "yes"}},
       {R"(engine.execute {"command":"text.insert","params":{"raw":true,"text":"a"}})"}},
      {"save_document", Json{{"path", "OUT.PNG"}}, {R"(engine.execute {"command":"file.exportPng","params":{"path":"OUT.PNG"}})"}},
      {"save_document", Json{{"path", "a.png.docx"}}, {R"(engine.execute {"command":"file.save","params":{"path":"a.png.docx"}})"}},
      {"save_document", Json{{"path", "png"}}, {R"(engine.execute {"command":"file.exportPng","params":{"path":"png"}})"}},
      {"save_document", Json{{"path", 7}}, {R"(engine.execute {"command":"file.save","params":{}})"}},
      {"save_document", nullptr, {R"(engine.execute {"command":"file.save","params":{}})"}},
      {"Execute", Json{{"command", "format.bold"}}, {}},
  };
  for (const Case& c : cases) {
    FakeBackend b;
    call_tool(b, c.tool, c.args);
    EXPECT_EQ(b.calls, c.calls) << c.tool << " " << base::to_compact(c.args);
  }
}

TEST(McpTools, ResultsAndMessages) {
  FakeBackend b;
  b.answer = [](std::string_view, const Json& params) -> base::Result<Json> {
    if (params.value("command", "") == "document.text") return Json{{"text", "Hello"}};
    return Json(nullptr);
  };
  EXPECT_EQ(compact(call_tool(b, "get_text", nullptr)),
            R"({"content":[{"text":"{\n  \"text\": \"Hello\"\n}","type":"text"}],"isError":false})");
  EXPECT_EQ(compact(call_tool(b, "execute", Json{{"params", {}}})),
            R"({"content":[{"text":"missing `command`","type":"text"}],"isError":true})");
  EXPECT_EQ(compact(call_tool(b, "Execute", nullptr)),
            R"({"content":[{"text":"unknown tool `Execute`","type":"text"}],"isError":true})");
  // With nothing to type in paragraphs nothing runs and the answer is null.
  EXPECT_EQ(text_of(call_tool(b, "type_text", Json{{"text", ""}, {"paragraphs", true}})), "null");
  b.answer = [](std::string_view, const Json&) -> base::Result<Json> { return Json("a \"quoted\" text"); };
  EXPECT_EQ(text_of(call_tool(b, "get_text", nullptr)), R"("a \"quoted\" text")");
  b.answer = [](std::string_view, const Json&) -> base::Result<Json> { return base::fail("no \"such\" thing"); };
  const ToolResult failed = call_tool(b, "get_text", nullptr);
  EXPECT_TRUE(failed.is_error);
  EXPECT_EQ(text_of(failed), "no \"such\" thing");
}

TEST(McpTools, TypingParagraphsStopsAtTheFirstFailure) {
  FakeBackend b;
  b.answer = [](std::string_view, const Json& p) -> base::Result<Json> {
    if (p["command"] == "text.newParagraph") return base::fail("protected");
    return Json{{"ok", p["params"]["text"]}};
  };
  // The insert after a failed new paragraph still runs and its reply counts; an empty piece
  // after a failed new paragraph stops the typing.
  const ToolResult r = call_tool(b, "type_text", Json{{"text", "a\nb\n\nc"}, {"paragraphs", true}});
  EXPECT_EQ(b.calls.size(), 4u);
  EXPECT_TRUE(r.is_error);
  EXPECT_EQ(text_of(r), "protected");
}

TEST(McpTools, Batch) {
  FakeBackend b;
  b.answer = [](std::string_view, const Json& p) -> base::Result<Json> {
    if (p["command"] == "bad") return base::fail("unknown command `bad`");
    return Json{{"ran", p["command"]}};
  };
  const ToolResult empty = call_tool(b, "batch", Json{{"commands", Json::array()}});
  EXPECT_FALSE(empty.is_error);
  EXPECT_EQ(text_of(empty), "[]");
  EXPECT_EQ(text_of(call_tool(b, "batch", Json{{"commands", "x"}})), "[]");

  const Json three = Json::array({Json{{"command", "a"}}, Json{{"command", "bad"}, {"params", {{"x", 1}}}}, 5});
  b.calls.clear();
  const ToolResult stopped = call_tool(b, "batch", Json{{"commands", three}});
  EXPECT_TRUE(stopped.is_error);
  EXPECT_EQ(text_of(stopped),
            R"([{"command":"a","ok":true,"result":{"ran":"a"}},{"command":"bad","error":"unknown command `bad`","ok":false}])");
  EXPECT_EQ(b.calls.size(), 2u);

  b.calls.clear();
  const ToolResult all = call_tool(b, "batch", Json{{"commands", three}, {"keepGoing", true}});
  EXPECT_FALSE(all.is_error);
  ASSERT_EQ(b.calls.size(), 3u);
  // A non-object element runs the empty command with empty params.
  EXPECT_EQ(b.calls[2], R"(engine.execute {"command":"","params":{}})");
  const Json outcomes = *base::parse_json(text_of(all));
  EXPECT_EQ(outcomes.size(), 3u);
  EXPECT_EQ(text_of(all), base::to_pretty(outcomes));
  EXPECT_EQ(outcomes[2]["command"], "");
}

TEST(McpTools, ListCommandsFiltersWithoutRegardToCase) {
  mcp::backend::HeadlessBackend headless;
  const ToolResult r = call_tool(headless, "list_commands", Json{{"query", "BOLD"}});
  ASSERT_FALSE(r.is_error);
  const Json kept = *base::parse_json(text_of(r));
  ASSERT_FALSE(kept.empty());
  bool format_bold = false;
  for (const Json& c : kept) {
    format_bold = format_bold || c["id"] == "format.bold";
    std::string all = c["id"].get<std::string>() + c["label"].get<std::string>() + c["location"].get<std::string>();
    for (char& ch : all) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    EXPECT_NE(all.find("bold"), std::string::npos) << c["id"];
  }
  EXPECT_TRUE(format_bold);
  const std::size_t every = base::parse_json(text_of(call_tool(headless, "list_commands", nullptr)))->size();
  EXPECT_GT(every, kept.size());

  // Full Unicode lower-casing; elements that are not objects or have no text members drop out.
  FakeBackend b;
  b.answer = [](std::string_view, const Json&) -> base::Result<Json> {
    return Json::array({Json{{"id", "x"}, {"label", "ÉCRIRE"}}, 3, Json{{"id", 5}, {"location", "Écrire › Tab"}},
                        Json{{"label", "other"}}});
  };
  EXPECT_EQ(base::to_compact(*base::parse_json(text_of(call_tool(b, "list_commands", Json{{"query", "écrire"}})))),
            R"([{"id":"x","label":"ÉCRIRE"},{"id":5,"location":"Écrire › Tab"}])");
  b.answer = [](std::string_view, const Json&) -> base::Result<Json> { return Json{{"not", "a list"}}; };
  EXPECT_EQ(text_of(call_tool(b, "list_commands", Json{{"query", "zzz"}})), "{\n  \"not\": \"a list\"\n}");
}

TEST(McpTools, RenderAndScreenshot) {
  mcp::backend::HeadlessBackend headless;
  const ToolResult shot = call_tool(headless, "screenshot", nullptr);
  EXPECT_TRUE(shot.is_error);
  EXPECT_EQ(text_of(shot),
            "`ui.screenshot` needs the desktop app: start `scrivano --control 7981` and run `scrivano-cli mcp "
            "--connect 127.0.0.1:7981`");

  FakeBackend b;
  b.answer = [](std::string_view, const Json&) -> base::Result<Json> { return Json{{"png", "UE5H"}, {"width", 3}}; };
  EXPECT_EQ(compact(call_tool(b, "render_page", nullptr)),
            R"({"content":[{"data":"UE5H","mimeType":"image/png","type":"image"},)"
            R"({"text":"{\"height\":null,\"pages\":null,\"width\":3}","type":"text"}],"isError":false})");
  b.answer = [](std::string_view, const Json&) -> base::Result<Json> { return Json{{"png", 1}}; };
  EXPECT_EQ(call_tool(b, "render_page", nullptr).content[0]["data"], "");

  // The desktop program writes the picture into the temporary folder.
  char pattern[] = "/tmp/mcp-tools-XXXXXX";
  const std::filesystem::path tmp = ::mkdtemp(pattern);
  ::setenv("TMPDIR", tmp.c_str(), 1);
  FakeBackend desktop(true);
  desktop.answer = [](std::string_view method, const Json& p) -> base::Result<Json> {
    std::ofstream(p["path"].get<std::string>(), std::ios::binary) << "PNG";
    return Json{{"wrote", method}};
  };
  const ToolResult page = call_tool(desktop, "render_page", Json{{"scale", 2}});
  EXPECT_EQ(desktop.calls.at(0),
            R"(ui.render {"page":1,"path":")" + (tmp / "scrivano-mcp-page.png").string() + R"(","scale":2})");
  EXPECT_EQ(compact(page), R"({"content":[{"data":"UE5H","mimeType":"image/png","type":"image"},)"
                           R"({"text":"{\"wrote\":\"ui.render\"}","type":"text"}],"isError":false})");
  call_tool(desktop, "render_page", nullptr);
  EXPECT_EQ(desktop.calls.at(1),
            R"(ui.render {"page":1,"path":")" + (tmp / "scrivano-mcp-page.png").string() + R"(","scale":1.0})");
  const ToolResult screen = call_tool(desktop, "screenshot", Json{{"ignored", 1}});
  EXPECT_EQ(desktop.calls.at(2), R"(ui.screenshot {"path":")" + (tmp / "scrivano-mcp-shot.png").string() + R"("})");
  EXPECT_FALSE(screen.is_error);

  // A reply without the file: the system's text.
  desktop.answer = [](std::string_view, const Json&) -> base::Result<Json> { return Json::object(); };
  std::filesystem::remove(tmp / "scrivano-mcp-shot.png");
  EXPECT_EQ(text_of(call_tool(desktop, "screenshot", nullptr)), "No such file or directory");
  desktop.answer = [](std::string_view, const Json&) -> base::Result<Json> { return base::fail("no window"); };
  EXPECT_EQ(text_of(call_tool(desktop, "render_page", nullptr)), "no window");
  ::unsetenv("TMPDIR");
  std::filesystem::remove_all(tmp);
}

}  // namespace
