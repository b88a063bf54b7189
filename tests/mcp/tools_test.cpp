/*
 * Calls the MCP tools through call_tool and checks both ends: which calls reach the back end, and
 * what ToolResult comes back. Most tests use FakeBackend, which records each call in `calls` as
 * the method name, a space and compact JSON, and gets its reply from the `answer` callback; a test
 * sets `answer` before the call it should shape. Several tests run HeadlessBackend over the
 * program's real services instead, where real commands, messages or files matter. The later tests
 * call the helpers that cut errors, typed text and inspections to size directly, with limits small
 * enough to trace by hand.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "base/json_parse.h"
#include "base/json_text.h"
#include "engine/io_codecs.h"
#include "mcp/backend.h"
#include "mcp/fake_backend.h"
#include "mcp/tools.h"
#include "program_services.h"

namespace {

using base::Json;
using mcp::tools::call_tool;
using mcp::tools::ToolResult;
using mcp_test::FakeBackend;

// The whole result on one line, so a test that compares it pins the item types and `isError` along
// with the text.
std::string compact(const ToolResult& r) { return base::to_compact(r.to_json()); }

// The text of a result's first item.
std::string text_of(const ToolResult& r) { return r.content.at(0).value("text", std::string("<no text>")); }

// The order matters to the rest of this test too, because the assertions after the name check pick
// tools by index.
TEST(McpTools, PublishedListInOrder) {
  const std::vector<mcp::tools::McpTool>& tools = mcp::tools::list_tools();
  std::vector<std::string> names;
  for (const Json& t : tools) names.push_back(t["name"]);
  const std::vector<std::string> want = {"list_commands", "execute",     "batch",    "new_document", "open_document",
                                         "save_document", "type_text",   "select_text", "get_text",   "inspect_document",
                                         "render_page",   "parity",      "screenshot", "click",       "key",
                                         "ui_inspect"};
  // This does not stop the test, so a tool that has moved also shows up in the indexed checks
  // below.
  EXPECT_EQ(names, want);
  for (const Json& t : tools) {
    EXPECT_EQ(t["annotations"]["title"], t["title"]);
    EXPECT_EQ(t["annotations"]["openWorldHint"], false);
    EXPECT_EQ(t["inputSchema"]["type"], "object");
    // A tool with no mandatory argument must still publish `required` as an empty array; leaving
    // the member out fails here.
    ASSERT_TRUE(t["inputSchema"]["required"].is_array()) << t["name"];
  }
  // Indexes 11, 12 and 15 are parity, screenshot and ui_inspect: they take no arguments and change
  // nothing.
  for (std::size_t i : {11, 12, 15}) {
    EXPECT_EQ(base::to_compact(tools[i]["inputSchema"]), R"({"properties":{},"required":[],"type":"object"})")
        << tools[i]["name"];
    EXPECT_EQ(tools[i]["annotations"]["readOnlyHint"], true);
  }
  // The whole definition of one tool is compared as text. The keys are written in alphabetical
  // order, so `annotations` comes first and `title` last.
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
  // The doubled backslash means the published description shows a backslash and an n, not a line
  // break.
  EXPECT_EQ(tools[6]["description"],
            "Type at the caret (replacing the selection). Use \\n... for line breaks inside text; use execute "
            "text.newParagraph for new paragraphs, or `paragraphs: true` to split lines into paragraphs.");
  // Index 13 is click: both coordinates are mandatory, while `count` may be left out.
  EXPECT_EQ(base::to_compact(tools[13]["inputSchema"]["required"]), R"(["x","y"])");
  // The raw strings here need the delimiter x, because the description ends in a bracket followed
  // by a quote, which would close a plain raw string early.
  EXPECT_EQ(base::to_compact(tools[10]["inputSchema"]["properties"]["scale"]),
            R"x({"description":"Pixels per point, above 0 (default 1; 0.1 to 4 are used)","exclusiveMinimum":0,)x"
            R"x("type":"number"})x");
  EXPECT_EQ(base::to_compact(tools[8]["inputSchema"]),
            R"x({"properties":{"labels":{"type":"boolean"},)x"
            R"x("limit":{"description":"Most bytes to return (default and maximum 1000000)",)x"
            R"x("maximum":1000000,"minimum":1,"type":"integer"},"offset":{"description":"Byte offset to start at )x"
            R"x((default 0)","minimum":0,"type":"integer"}},"required":[],"type":"object"})x");
  EXPECT_EQ(base::to_compact(tools[3]["inputSchema"]["properties"]["template"]["enum"]),
            R"(["blank","sample","letter","resume","report"])");
  // new_document and open_document both replace the open document, so their descriptions must tell
  // the client about the refusal.
  for (std::size_t i : {3, 4}) {
    EXPECT_NE(tools[i]["description"].get<std::string>().find("refused while its document has unsaved changes"),
              std::string::npos);
  }
  EXPECT_EQ(tools[0]["annotations"]["readOnlyHint"], true);
  EXPECT_EQ(tools[14]["annotations"]["readOnlyHint"], false);
}

// Each tool's back-end calls for given arguments.
TEST(McpTools, ArgumentsBecomeBackEndCalls) {
  // One row: a tool, its arguments and all the calls they must lead to.
  struct Case {
    std::string_view tool;
    // Null stands for a call without arguments, so the defaults apply. An array is not taken that
    // way and is refused.
    Json args;
    // Compared as a whole and in order, so an extra call fails as well as a missing one. An empty
    // list means nothing may reach the back end, either because the arguments are refused or
    // because there is nothing to do.
    std::vector<std::string> calls;
  };
  // Defaults are filled in and unknown arguments dropped: get_text with only `x` sends labels true
  // and story body. Numbers keep their form, so 2.0 is sent as 2.0. In paragraph mode only a line
  // feed splits: "a\n\nb" gives insert a, two new paragraphs, insert b, as an empty piece inserts
  // nothing, and "a\r\n" keeps its carriage return. For saving, only the last extension of the
  // last path part counts, in either case: OUT.PNG is exported as a picture, while a.png.docx and
  // /tmp/v1.png/notes are saved as documents.
  const Case cases[] = {
      {"execute", Json{{"command", "format.bold"}}, {R"(engine.execute {"command":"format.bold","params":{}})"}},
      {"execute", Json{{"command", "x"}, {"params", 3}}, {}},
      {"execute", Json{{"params", {}}}, {}},
      {"execute", Json{{"command", 1}}, {}},
      {"new_document", nullptr, {R"(engine.execute {"command":"file.new","params":{"template":"blank"}})"}},
      {"new_document", Json{{"template", "report"}}, {R"(engine.execute {"command":"file.new","params":{"template":"report"}})"}},
      {"new_document", Json{{"template", ""}}, {}},
      {"new_document", Json{{"template", 4}}, {}},
      {"open_document", Json::array(), {}},
      {"open_document", Json::object(), {}},
      {"select_text", Json{{"text", "w"}}, {R"(engine.execute {"command":"select.text","params":{"occurrence":1,"story":"all","text":"w"}})"}},
      {"select_text", Json{{"text", "w"}, {"occurrence", 2.0}}, {R"(engine.execute {"command":"select.text","params":{"occurrence":2.0,"story":"all","text":"w"}})"}},
      {"select_text", Json{{"text", "w"}, {"occurrence", "2"}}, {}},
      {"select_text", Json{{"occurrence", 2}}, {}},
      {"get_text", Json{{"x", 1}}, {R"(engine.execute {"command":"document.text","params":{"labels":true,"story":"body"}})"}},
      {"get_text", Json{{"labels", false}},
       {R"(engine.execute {"command":"document.text","params":{"labels":false,"story":"body"}})"}},
      {"get_text", Json{{"labels", "no"}}, {}},
      {"inspect_document", nullptr, {"document.inspect {}"}},
      {"inspect_document", Json{{"offset", 2000}, {"limit", 5}}, {R"(document.inspect {"limit":5,"offset":2000})"}},
      {"inspect_document", Json{{"limit", 0}}, {}},
      {"parity", nullptr, {"ui.parity {}"}},
      {"ui_inspect", nullptr, {"ui.inspect {}"}},
      {"click", Json{{"x", 1}, {"y", 2}}, {R"(ui.click {"x":1,"y":2})"}},
      {"click", nullptr, {}},
      {"click", Json{{"x", 1}, {"y", 2}, {"count", 4}}, {}},
      {"key", Json{{"key", "B"}, {"cmd", true}}, {R"(ui.key {"cmd":true,"key":"B"})"}},
      {"list_commands", nullptr, {"engine.commands {}"}},
      {"render_page", Json{{"page", 2}}, {R"(ui.render {"page":2})"}},
      {"render_page", Json{{"scale", 0.5}}, {R"(ui.render {"scale":0.5})"}},
      {"render_page", Json{{"scale", 0}}, {}},
      {"render_page", Json{{"scale", -1}}, {}},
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
      {"type_text", Json{{"text", "a"}, {"paragraphs", "yes"}}, {}},
      {"type_text", Json::object(), {}},
      {"type_text", Json{{"text", 42}}, {}},
      {"save_document", Json{{"path", "OUT.PNG"}}, {R"(engine.execute {"command":"file.exportPng","params":{"path":"OUT.PNG"}})"}},
      {"save_document", Json{{"path", "a.png.docx"}}, {R"(engine.execute {"command":"file.save","params":{"path":"a.png.docx"}})"}},
      // A name without a full stop has no extension: "png" names a file, not the page picture.
      {"save_document", Json{{"path", "png"}}, {R"(engine.execute {"command":"file.save","params":{"path":"png"}})"}},
      {"save_document", Json{{"path", ".png"}}, {R"(engine.execute {"command":"file.exportPng","params":{"path":".png"}})"}},
      {"save_document", Json{{"path", "/tmp/v1.png/notes"}}, {R"(engine.execute {"command":"file.save","params":{"path":"/tmp/v1.png/notes"}})"}},
      {"save_document", Json{{"path", 7}}, {}},
      {"save_document", nullptr, {R"(engine.execute {"command":"file.save","params":{}})"}},
      {"Execute", Json{{"command", "format.bold"}}, {}},
  };
  // The program's format table says which format is a page picture.
  for (const Case& c : cases) {
    // A new fake for each row, since `calls` grows with every call and the comparison covers the
    // whole list.
    FakeBackend b;
    call_tool(b, c.tool, c.args);
    // The arguments go into the message because one tool has many rows and its name alone would
    // not tell which row failed.
    EXPECT_EQ(b.calls, c.calls) << c.tool << " " << base::to_compact(c.args);
  }
}

TEST(McpTools, ResultsAndMessages) {
  FakeBackend b;
  // The second parameter is the whole engine.execute payload, so the command id is at its top
  // level and the command's own arguments are one level down, under `params`.
  b.answer = [](std::string_view, const Json& params) -> base::Result<Json> {
    if (params.value("command", "") == "document.text") return Json{{"text", "Hello"}};
    return Json(nullptr);
  };
  // get_text wraps the text in a page object: "Hello" is 5 bytes and fits, so `more` is false and
  // `next` is null. That object is pretty-printed inside the text item, hence the escaped line
  // breaks.
  EXPECT_EQ(compact(call_tool(b, "get_text", nullptr)),
            R"({"content":[{"text":"{\n  \"length\": 5,\n  \"more\": false,\n  \"next\": null,\n  \"offset\": 0,\n  )"
            R"(\"text\": \"Hello\"\n}","type":"text"}],"isError":false})");
  EXPECT_EQ(compact(call_tool(b, "execute", Json{{"params", {}}})),
            R"x({"content":[{"text":"missing `command` (string)","type":"text"}],"isError":true})x");
  // Tool names are matched with regard to case, so `Execute` is not `execute`.
  EXPECT_EQ(compact(call_tool(b, "Execute", nullptr)),
            R"({"content":[{"text":"unknown tool `Execute`","type":"text"}],"isError":true})");
  // With nothing to type in paragraphs nothing runs and the answer is null.
  EXPECT_EQ(text_of(call_tool(b, "type_text", Json{{"text", ""}, {"paragraphs", true}})), "null");
  // A reply without a `text` member is not paged but passed on as JSON, so a plain string arrives
  // in quotes with its inner quotes escaped.
  b.answer = [](std::string_view, const Json&) -> base::Result<Json> { return Json("a \"quoted\" text"); };
  EXPECT_EQ(text_of(call_tool(b, "get_text", nullptr)), R"("a \"quoted\" text")");
  b.answer = [](std::string_view, const Json&) -> base::Result<Json> { return base::fail("no \"such\" thing"); };
  const ToolResult failed = call_tool(b, "get_text", nullptr);
  EXPECT_TRUE(failed.is_error);
  // Unlike a JSON reply, an error message is the bare text, with no quotes around it and nothing
  // escaped.
  EXPECT_EQ(text_of(failed), "no \"such\" thing");
}

TEST(McpTools, TypingParagraphsStopsAtTheFirstFailure) {
  FakeBackend b;
  // Only new paragraphs fail; an insert succeeds and echoes its text, so the calls that succeed
  // and fail alternate.
  b.answer = [](std::string_view, const Json& p) -> base::Result<Json> {
    if (p["command"] == "text.newParagraph") return base::fail("protected");
    return Json{{"ok", p["params"]["text"]}};
  };
  // The insert after a failed new paragraph still runs and its reply counts; an empty piece
  // after a failed new paragraph stops the typing.
  const ToolResult r = call_tool(b, "type_text", Json{{"text", "a\nb\n\nc"}, {"paragraphs", true}});
  // The four calls are insert a, new paragraph (fails), insert b (succeeds, which clears the
  // failure) and new paragraph (fails). The empty piece then ends the run, so c is never typed.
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
  // An empty list is a valid batch: it succeeds with an empty list of outcomes.
  const ToolResult empty = call_tool(b, "batch", Json{{"commands", Json::array()}});
  EXPECT_FALSE(empty.is_error);
  EXPECT_EQ(text_of(empty), "[]");
  EXPECT_EQ(text_of(call_tool(b, "batch", Json{{"commands", "x"}})), "`commands` must be an array of {command, params}");
  // The message gives the index of the bad element, counted from 0: the 5 stands at index 1.
  EXPECT_EQ(text_of(call_tool(b, "batch", Json{{"commands", Json::array({Json{{"command", "a"}}, 5})}})),
            "`commands[1]` must be an object {command, params}");
  EXPECT_EQ(text_of(call_tool(b, "batch", Json{{"commands", Json::array({Json{{"params", Json::object()}}})}})),
            "missing `commands[0].command` (string)");
  // The whole list is checked before the first command runs. Above, `commands[0]` was valid, yet
  // it did not run because `commands[1]` was not an object.
  EXPECT_TRUE(b.calls.empty());

  // A command that works, one that fails and one with an empty id, which shows whether the batch
  // went on past the failure.
  const Json three = Json::array({Json{{"command", "a"}}, Json{{"command", "bad"}, {"params", {{"x", 1}}}}, Json{{"command", ""}}});
  b.calls.clear();
  // Without `keepGoing` the batch ends at the first failure and is itself an error, but its text
  // still lists the outcomes so far, so the client can tell that `a` has already run.
  const ToolResult stopped = call_tool(b, "batch", Json{{"commands", three}});
  EXPECT_TRUE(stopped.is_error);
  EXPECT_EQ(text_of(stopped),
            R"([{"command":"a","ok":true,"result":{"ran":"a"}},{"command":"bad","error":"unknown command `bad`","ok":false}])");
  EXPECT_EQ(b.calls.size(), 2u);

  // Both runs share the fake, so its record is emptied or the count of 3 below would include the
  // first run's two calls.
  b.calls.clear();
  const ToolResult all = call_tool(b, "batch", Json{{"commands", three}, {"keepGoing", true}});
  // With `keepGoing` the batch counts as a success even though `bad` failed; a client has to look
  // at `ok` in each outcome.
  EXPECT_FALSE(all.is_error);
  // Stops the test on a mismatch, because the next line reads the third call.
  ASSERT_EQ(b.calls.size(), 3u);
  // An empty id is still a string, so it is passed on and not reported as missing, and absent
  // params are sent as an empty object.
  EXPECT_EQ(b.calls[2], R"(engine.execute {"command":"","params":{}})");
  const Json outcomes = *base::parse_json(text_of(all));
  EXPECT_EQ(outcomes.size(), 3u);
  // A batch that runs to its end is pretty-printed, whereas the stopped one above came as compact
  // JSON.
  EXPECT_EQ(text_of(all), base::to_pretty(outcomes));
  EXPECT_EQ(outcomes[2]["command"], "");
}

TEST(McpTools, ListCommandsFiltersWithoutRegardToCase) {
  // The real command table is used here, so the filter is tried on the ids, labels and locations
  // that clients see.
  mcp::backend::HeadlessBackend headless(program_services());
  const ToolResult r = call_tool(headless, "list_commands", Json{{"query", "BOLD"}});
  ASSERT_FALSE(r.is_error);
  const Json kept = *base::parse_json(text_of(r));
  // An empty list would let the loop below pass without checking a single command.
  ASSERT_FALSE(kept.empty());
  bool format_bold = false;
  for (const Json& c : kept) {
    format_bold = format_bold || c["id"] == "format.bold";
    // A command may match by its id, label or location, so the three are joined and searched
    // together.
    std::string all = c["id"].get<std::string>() + c["label"].get<std::string>() + c["location"].get<std::string>();
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which bytes of non-ASCII labels can be where char is signed.
    for (char& ch : all) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    EXPECT_NE(all.find("bold"), std::string::npos) << c["id"];
  }
  EXPECT_TRUE(format_bold);
  const std::size_t every = base::parse_json(text_of(call_tool(headless, "list_commands", nullptr)))->size();
  // Shows that the query really left commands out; a filter that kept them all would pass the loop
  // above if each held the word.
  EXPECT_GT(every, kept.size());

  // Full Unicode lower-casing; elements that are not objects or have no text members drop out.
  FakeBackend b;
  // The third element is kept for its location even though its id is a number, the bare 3 is
  // dropped because it is not an object, and "other" simply does not match.
  b.answer = [](std::string_view, const Json&) -> base::Result<Json> {
    return Json::array({Json{{"id", "x"}, {"label", "ÉCRIRE"}}, 3, Json{{"id", 5}, {"location", "Écrire › Tab"}},
                        Json{{"label", "other"}}});
  };
  // The accented capital is two bytes in UTF-8, so lower-casing byte by byte would not find it.
  // Kept elements come back unchanged, with their capitals.
  EXPECT_EQ(base::to_compact(*base::parse_json(text_of(call_tool(b, "list_commands", Json{{"query", "écrire"}})))),
            R"([{"id":"x","label":"ÉCRIRE"},{"id":5,"location":"Écrire › Tab"}])");
  // A reply that is not a list cannot be filtered, so it is passed on whole although the query
  // matches nothing in it.
  b.answer = [](std::string_view, const Json&) -> base::Result<Json> { return Json{{"not", "a list"}}; };
  EXPECT_EQ(text_of(call_tool(b, "list_commands", Json{{"query", "zzz"}})), "{\n  \"not\": \"a list\"\n}");
}

TEST(McpTools, RenderAndScreenshot) {
  mcp::backend::HeadlessBackend headless(program_services());
  // There is no window to picture in headless mode, so the error tells the user how to start and
  // connect to the desktop program.
  const ToolResult shot = call_tool(headless, "screenshot", nullptr);
  EXPECT_TRUE(shot.is_error);
  EXPECT_EQ(text_of(shot),
            "`ui.screenshot` needs the desktop app: start `halcyon-write --control 7981` and run `scrivano-cli mcp "
            "--connect 127.0.0.1:7981`");

  FakeBackend b;
  b.answer = [](std::string_view, const Json&) -> base::Result<Json> { return Json{{"png", "UE5H"}, {"width", 3}}; };
  // The picture becomes an image item and its measurements a second, text item. Measurements that
  // the reply lacks are written as null, here height and pages.
  EXPECT_EQ(compact(call_tool(b, "render_page", nullptr)),
            R"({"content":[{"data":"UE5H","mimeType":"image/png","type":"image"},)"
            R"({"text":"{\"height\":null,\"pages\":null,\"width\":3}","type":"text"}],"isError":false})");
  b.answer = [](std::string_view, const Json&) -> base::Result<Json> { return Json{{"png", 1}}; };
  // A `png` that is not a string gives an empty picture here, not an exception.
  EXPECT_EQ(call_tool(b, "render_page", nullptr).content[0]["data"], "");

  // The desktop program sends the picture's bytes in its reply: no file passes between them.
  FakeBackend desktop(true);
  // Refusing any request that has a `path` makes the test fail if a tool asks the desktop program
  // to write the picture to a file.
  desktop.answer = [](std::string_view method, const Json& p) -> base::Result<Json> {
    if (p.contains("path")) return base::fail("a path was sent");
    // Echoing the method lets the result show which call produced it.
    return Json{{"png", "UE5H"}, {"wrote", method}};
  };
  const ToolResult page = call_tool(desktop, "render_page", Json{{"scale", 2}});
  // For the desktop program the default page 1 is filled in and `inline` added, whereas the
  // headless calls in the table above carry only what the caller gave.
  EXPECT_EQ(desktop.calls.at(0), R"(ui.render {"inline":true,"page":1,"scale":2})");
  // Past the range the description gives, the scale comes within it, as headless takes it.
  for (const auto& [asked, sent] : {std::pair{8.0, "4.0"}, std::pair{0.05, "0.1"}}) {
    FakeBackend one(true);
    one.answer = desktop.answer;
    call_tool(one, "render_page", Json{{"scale", asked}});
    EXPECT_EQ(one.calls.at(0), std::string(R"(ui.render {"inline":true,"page":1,"scale":)") + sent + "}");
  }
  // The picture is taken out of the desktop reply and the other members are passed on as they are,
  // without nulls for missing measurements.
  EXPECT_EQ(compact(page), R"({"content":[{"data":"UE5H","mimeType":"image/png","type":"image"},)"
                           R"({"text":"{\"wrote\":\"ui.render\"}","type":"text"}],"isError":false})");
  const ToolResult screen = call_tool(desktop, "screenshot", Json{{"ignored", 1}});
  // The same fake still holds the render call at index 0, so the screenshot is at index 1. The
  // unknown argument was not sent.
  EXPECT_EQ(desktop.calls.at(1), R"(ui.screenshot {"inline":true})");
  EXPECT_FALSE(screen.is_error);

  // A reply without the picture is an error, never a stale file.
  desktop.answer = [](std::string_view, const Json&) -> base::Result<Json> { return Json{{"path", "/tmp/x.png"}}; };
  // The fake's reply names a file, but the tool does not read it: without picture bytes the call
  // fails.
  EXPECT_EQ(text_of(call_tool(desktop, "screenshot", nullptr)), "halcyon-write sent no picture");
  desktop.answer = [](std::string_view, const Json&) -> base::Result<Json> { return base::fail("no window"); };
  // When the back end itself fails, its own message is kept and not replaced by the one about a
  // missing picture.
  EXPECT_EQ(text_of(call_tool(desktop, "render_page", nullptr)), "no window");
}

// A file that does not open or save is named in its error no longer than any quoted value.
TEST(McpTools, OpenAndSaveErrorsQuoteALongPathShortly) {
  // 5010 bytes in all, far past the quoting limit, and plain ASCII, so the cut cannot fall inside
  // a character.
  const std::string path = "/tmp/" + std::string(5000, 'a') + ".docx";
  FakeBackend b;
  b.answer = [&](std::string_view, const Json&) -> base::Result<Json> { return base::fail(path + ": no such file"); };
  for (const char* tool : {"open_document", "save_document"}) {
    const std::string text = text_of(call_tool(b, tool, Json{{"path", path}}));
    // Only the path is shortened; the reason after it has to survive, or the user would not learn
    // what went wrong.
    EXPECT_EQ(text, path.substr(0, base::kQuoteBytes) + "\u2026: no such file") << tool;
  }
  // A command run with a "path" among its parameters quotes it as shortly, wherever its
  // error names it.
  b.answer = [&](std::string_view, const Json&) -> base::Result<Json> {
    // The path appears twice, first with .pdf added to it, so each occurrence must be replaced and
    // the text right after it kept.
    return base::fail(path + ".pdf: no such folder; " + path + " is not open");
  };
  // These commands run through `execute`, so the path to shorten is found in `params` and not
  // among the tool's own arguments.
  for (const char* command : {"file.saveAs", "file.exportPdf", "file.exportPng", "insert.picture",
                              "insert.textFromFile", "review.compare", "mailings.recipients"}) {
    const std::string text = text_of(call_tool(b, "execute", Json{{"command", command}, {"params", {{"path", path}}}}));
    const std::string shown = path.substr(0, base::kQuoteBytes) + "\u2026";
    EXPECT_EQ(text, shown + ".pdf: no such folder; " + shown + " is not open") << command;
  }
  // Other errors pass as they are.
  b.answer = [](std::string_view, const Json&) -> base::Result<Json> { return base::fail("`path` is required"); };
  // An empty path is still a string, so it passes the argument check and the back end's own
  // message comes through.
  EXPECT_EQ(text_of(call_tool(b, "open_document", Json{{"path", ""}})), "`path` is required");
}

// Every tool checks its arguments against its own schema and names the argument at fault.
TEST(McpTools, ArgumentErrorsNameTheArgument) {
  // This list and `want` below run in parallel: a new row needs its message at the same position.
  // In the save_document row a null path counts as given with the wrong type, not as left out, and
  // ui_inspect refuses a non-object although it takes no arguments.
  const std::pair<std::string_view, Json> cases[] = {
      {"type_text", Json::object()},
      {"type_text", Json{{"text", 42}}},
      {"open_document", Json::object()},
      {"new_document", Json{{"template", "memo"}}},
      {"render_page", Json{{"page", 0}}},
      {"render_page", Json{{"page", 1.5}}},
      {"render_page", Json{{"scale", 0}}},
      {"click", Json{{"x", 1}, {"y", "2"}}},
      {"click", Json{{"x", 1}, {"y", 2}, {"count", 9}}},
      {"key", Json{{"key", "B"}, {"cmd", "yes"}}},
      {"get_text", Json{{"offset", -1}}},
      {"execute", Json{{"command", "x"}, {"params", Json::array()}}},
      {"list_commands", Json{{"query", 1}}},
      {"save_document", Json{{"path", nullptr}}},
      {"ui_inspect", Json("x")},
  };
  const std::string_view want[] = {
      "missing `text` (string)",
      "`text` must be a string",
      "missing `path` (string)",
      "`template` must be one of blank, sample, letter, resume, report",
      "`page` must be at least 1",
      "`page` must be a whole number",
      "`scale` must be above 0",
      "`y` must be a number",
      "`count` must be from 1 to 3",
      "`cmd` must be true or false",
      "`offset` must be at least 0",
      "`params` must be an object",
      "`query` must be a string",
      "`path` must be a string",
      "the arguments must be an object",
  };
  // The loop is bounded by `cases` alone, so a shorter `want` would be read past its end.
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    FakeBackend b;
    const ToolResult r = call_tool(b, cases[i].first, cases[i].second);
    EXPECT_TRUE(r.is_error) << cases[i].first;
    EXPECT_EQ(text_of(r), want[i]) << cases[i].first << " " << base::to_compact(cases[i].second);
    // A refused call must have no effect, so the check has to come before the first back-end call.
    EXPECT_TRUE(b.calls.empty()) << cases[i].first;
  }
}

// Errors quote at most a short prefix of an argument, however long it is.
TEST(McpTools, ErrorsQuoteShortPrefixes) {
  // Five million bytes, so an error that copied the argument whole would miss the 200-byte bounds
  // below by far.
  const std::string huge(5'000'000, 'x');
  mcp::backend::HeadlessBackend headless(program_services());
  const std::string unknown = text_of(call_tool(headless, "execute", Json{{"command", huge}}));
  EXPECT_EQ(unknown.find("xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx`"), std::string::npos);
  // The cut keeps the first kQuoteBytes bytes, then the ellipsis, then the closing backtick, so
  // the message stays well formed.
  EXPECT_NE(unknown.find(std::string(mcp::tools::kQuoteBytes, 'x') + "\u2026`"), std::string::npos) << unknown.substr(0, 200);
  EXPECT_LT(unknown.size(), 200u);
  // The same limit holds for a value inside a command's params, not only for its id.
  const std::string style = text_of(call_tool(headless, "execute", Json{{"command", "para.style"}, {"params", {{"style", huge}}}}));
  EXPECT_LT(style.size(), 200u) << style.substr(0, 200);
  // Here the long text is the tool name itself, which the unknown-tool error quotes.
  EXPECT_LT(text_of(call_tool(headless, huge, nullptr)).size(), 200u);
  // A quote cut inside a character keeps whole characters.
  EXPECT_EQ(mcp::tools::short_prefix(std::string(63, 'a') + "\u00e9\u00e9"), std::string(63, 'a') + "\u2026");
  // Only text between backticks is shortened: `a` is under the limit and stays, and the 70 letters
  // are cut to 64 plus the ellipsis.
  EXPECT_EQ(mcp::tools::short_quotes("no `a` b `" + std::string(70, 'c') + "` d"),
            "no `a` b `" + std::string(64, 'c') + "\u2026` d");
  // Text without quotes is capped as a whole at kMaxErrorBytes; the 3 extra bytes are the ellipsis
  // in UTF-8.
  EXPECT_EQ(mcp::tools::short_quotes(std::string(10'000, 'z')).size(), mcp::tools::kMaxErrorBytes + 3);
}

// get_text answers in pages that fit and add up to the whole text.
TEST(McpTools, TextComesInPages) {
  std::string whole;
  // Each line ends in a two-byte and a three-byte character, so the text mixes widths and a byte
  // offset is not a character count.
  for (int i = 0; whole.size() < 2'500'000; ++i) whole += "Paragraph " + std::to_string(i) + " \u00e9\u20ac\n";
  FakeBackend b;
  // The back end returns the whole text on every call; cutting it into pages is the tool's work.
  b.answer = [&](std::string_view, const Json&) -> base::Result<Json> { return Json{{"text", whole}}; };
  std::string joined;
  std::uint64_t offset = 0;
  int pages = 0;
  // `pages` is not raised for the last page, because the break skips the increment.
  for (;; ++pages) {
    const ToolResult r = call_tool(b, "get_text", Json{{"offset", offset}});
    ASSERT_FALSE(r.is_error) << text_of(r).substr(0, 200);
    const Json page = *base::parse_json(text_of(r));
    EXPECT_LE(page["text"].get<std::string>().size(), mcp::tools::kTextPageBytes);
    // `length` is the size of the whole text in bytes, not of this page, and is the same on each
    // page.
    EXPECT_EQ(page["length"], whole.size());
    EXPECT_EQ(page["offset"], offset);
    joined += page["text"].get<std::string>();
    if (!page["more"].get<bool>()) {
      EXPECT_TRUE(page["next"].is_null());
      break;
    }
    // The client goes on from `next` and does not add the limit itself, since a page may end early
    // to keep a character whole.
    offset = page["next"].get<std::uint64_t>();
  }
  // Two full pages of about 1,000,000 bytes, then the rest of the 2,500,000 as a third, which is
  // not counted.
  EXPECT_EQ(pages, 2);
  EXPECT_EQ(joined, whole);
  // Offsets and limits inside a character keep whole characters.
  b.answer = [](std::string_view, const Json&) -> base::Result<Json> { return Json{{"text", "a\u00e9b"}}; };
  // The accented letter takes bytes 1 and 2, so a limit of 2 would split it and the page ends
  // after `a`.
  EXPECT_EQ((*base::parse_json(text_of(call_tool(b, "get_text", Json{{"limit", 2}}))))["text"], "a");
  // Offset 2 is the letter's second byte, so the page starts back at byte 1. It holds the whole
  // letter although the limit is 1; an empty page would keep a client from getting further.
  EXPECT_EQ((*base::parse_json(text_of(call_tool(b, "get_text", Json{{"offset", 2}, {"limit", 1}}))))["text"], "\u00e9");
  // An offset past the end gives an empty text and not an error.
  EXPECT_EQ((*base::parse_json(text_of(call_tool(b, "get_text", Json{{"offset", 99}}))))["text"], "");
}

TEST(McpTools, SaveErrorsSayWhatIsMissing) {
  mcp::backend::HeadlessBackend headless(program_services());
  // A new document has no file, so saving without a path has nowhere to write.
  const ToolResult unsaved = call_tool(headless, "save_document", nullptr);
  EXPECT_TRUE(unsaved.is_error);
  EXPECT_EQ(text_of(unsaved), "the document has no file yet: give `path`, for example report.docx");
  // mkdtemp overwrites the six X characters in place, so this must be a writable array and not a
  // pointer to a literal.
  char pattern[] = "/tmp/mcp-save-XXXXXX";
  const std::filesystem::path folder = ::mkdtemp(pattern);
  const ToolResult into_folder = call_tool(headless, "save_document", Json{{"path", folder.string()}});
  EXPECT_TRUE(into_folder.is_error);
  EXPECT_EQ(text_of(into_folder), "`path` names a folder (" + folder.string() + "): give a file path in it, for example " +
                                      folder.string() + "/report.docx");
  // This save also gives the document its file, which the next call without a path relies on.
  const ToolResult saved = call_tool(headless, "save_document", Json{{"path", (folder / "a.json").string()}});
  EXPECT_FALSE(saved.is_error) << text_of(saved);
  EXPECT_FALSE(call_tool(headless, "save_document", nullptr).is_error) << "saved in place once it has a file";
  // The checks above do not end the test when they fail, so the folder is removed then too.
  std::filesystem::remove_all(folder);
}

// Long texts are typed in batches that each fit one request; together they make the text, a
// batch ends after a line feed when it can, and no character is split. The batches run in
// order and a cancellation is heard between them.
TEST(McpTools, TypingInBatches) {
  using mcp::tools::typing_batches;
  std::string text;
  // The quote and the control character grow when escaped, to 2 and 6 bytes, so a line such as
  // number 123 takes 21 bytes in JSON instead of 14. Batches have to be measured in their escaped
  // form.
  for (int i = 0; i < 300; ++i) text += "line " + std::to_string(i) + " \u00e9\"\x01\n";
  // The pieces are views into `text`, which must stay alive and unchanged while they are used.
  const std::vector<std::string_view> pieces = typing_batches(text, 1000);
  ASSERT_GT(pieces.size(), 5u);
  std::string joined;
  for (std::string_view p : pieces) {
    std::string json;
    base::append_json_string(json, p);
    // 1000 for the content and 2 for the quotes around it.
    EXPECT_LE(json.size(), 1002u);
    // Every line is much shorter than a batch, so a line feed is always within reach to end on.
    EXPECT_TRUE(p.ends_with('\n'));
    joined += p;
  }
  EXPECT_EQ(joined, text);
  // A line longer than a batch is cut inside it, never inside a character.
  const std::string wide(3000, 'x');
  const std::string accents = "\u00e9\u00e9\u00e9";
  EXPECT_EQ(typing_batches(wide, 1000).size(), 3u);
  // Each letter is 2 bytes and two would need 4, over the limit of 3, so each batch holds one
  // letter.
  EXPECT_EQ(typing_batches(accents, 3), (std::vector<std::string_view>{"\u00e9", "\u00e9", "\u00e9"}));
  // No text gives no batches, yet type_text without `paragraphs` still sends one insert for an
  // empty text, as the table of calls above shows.
  EXPECT_TRUE(typing_batches("", 10).empty());

  FakeBackend b;
  int typed = 0;
  // The running number tells the replies apart, so the test can see which one the tool returns.
  b.answer = [&](std::string_view, const Json&) -> base::Result<Json> { return Json{{"typed", ++typed}}; };
  const std::string big = std::string(200'000, 'a') + "\n" + std::string(200'000, 'b');
  // Two lines of 200,000 letters go out as two inserts, and the answer is the reply to the last
  // one.
  EXPECT_EQ(text_of(call_tool(b, "type_text", Json{{"text", big}})), "{\n  \"typed\": 2\n}");
  EXPECT_EQ(b.calls.size(), 2u);
  b.calls.clear();
  int asked = 0;
  // The callback says yes the first time it is asked. As the first batch has run by then, the
  // question comes after it and not before.
  const ToolResult stopped = call_tool(b, "type_text", Json{{"text", big}, {"paragraphs", true}},
                                       [&] { return ++asked == 1; });
  EXPECT_TRUE(stopped.is_error);
  EXPECT_EQ(text_of(stopped), "cancelled");
  ASSERT_EQ(b.calls.size(), 2u) << "the first batch (its line and the new paragraph), not the second";
  EXPECT_EQ(b.calls[1], R"(engine.execute {"command":"text.newParagraph","params":{}})");
}

// An inspection that would not fit one reply is cut to fit: long texts with a mark and a note,
// then the block list, which goes on at `nextBlock`.
TEST(McpTools, InspectionIsCutToFit) {
  Json blocks = Json::array();
  // The text is 100,002 bytes with the accented letter and already has its `len`; the 199 blocks
  // after it are short enough to stay uncut.
  blocks.push_back(Json{{"index", 0}, {"text", std::string(100'000, 'a') + "\u00e9"}, {"len", 100'002}});
  for (int i = 1; i < 200; ++i) blocks.push_back(Json{{"index", i}, {"text", std::string(1000, 'b')}});
  // The part has no `len`, so the function has to add one when it cuts the text.
  Json reply{{"blocks", blocks}, {"more", false}, {"nextBlock", nullptr}, {"parts", Json::array({Json{{"text", std::string(70'000, 'p')}}})},
             {"selection", Json{{"text", "s"}}}};
  // 8 MiB is room for every block, yet the long texts are still cut: the limit for one text
  // applies whatever the total.
  const Json whole = mcp::tools::fit_inspection(reply, std::size_t{8} << 20);
  EXPECT_EQ(whole["blocks"].size(), 200u);
  EXPECT_EQ(whole["blocks"][0]["text"].get<std::string>().size(), mcp::tools::kInspectTextBytes);
  EXPECT_EQ(whole["blocks"][0]["textCut"], true);
  // `textCut` is set only where something was cut, so its absence means the text is complete.
  EXPECT_FALSE(whole["blocks"][1].contains("textCut"));
  EXPECT_EQ(whole["parts"][0]["len"], 70'000u);
  EXPECT_EQ(whole["parts"][0]["textCut"], true);
  EXPECT_FALSE(whole["selection"].contains("textCut"));
  EXPECT_NE(whole["note"].get<std::string>().find("get_text pages the body text"), std::string::npos);
  EXPECT_EQ(whole["more"], false);

  // 199 blocks of 1000 letters and the cut texts do not fit in 300,000 bytes, so the end of the
  // block list is dropped.
  const Json part = mcp::tools::fit_inspection(reply, 300'000);
  ASSERT_GE(part["blocks"].size(), 1u);
  ASSERT_LT(part["blocks"].size(), 200u);
  EXPECT_EQ(part["more"], true);
  // The list starts at block 0, so the number of blocks kept is also the index of the first one
  // dropped.
  EXPECT_EQ(part["nextBlock"], part["blocks"].size());
  std::string quoted;
  // The room is measured on the pretty-printed JSON escaped once more as a string, because that is
  // how a text item carries it; its quotes and line breaks grow on the way.
  base::append_json_string(quoted, base::to_pretty(part));
  EXPECT_LE(quoted.size(), 300'000u);

  // The parts are paged as well: they get half the room, the blocks the rest, and the part to
  // go on from counts from the first one listed.
  Json parts = Json::array();
  // A hundred parts of 10,000 letters each, far more than half of the 200,000 bytes allowed below.
  for (int i = 0; i < 100; ++i) parts.push_back(Json{{"id", i + 51}, {"text", std::string(10'000, 'n')}});
  Json many{{"blocks", Json::array({Json{{"index", 0}, {"text", std::string(20'000, 'b')}},
                                    Json{{"index", 1}, {"text", std::string(20'000, 'b')}}})},
            {"more", false}, {"nextBlock", nullptr}, {"parts", parts}, {"moreParts", true}, {"nextPart", 150},
            {"totalParts", 300}};
  const Json paged = mcp::tools::fit_inspection(many, 200'000);
  const std::size_t kept = paged["parts"].size();
  EXPECT_GE(kept, 5u);
  EXPECT_LE(kept, 10u);
  EXPECT_EQ(paged["moreParts"], true);
  // The reply listed 100 parts and would go on at 150, so its first part stands at position 50. If
  // 9 are kept, the next page starts at 59.
  EXPECT_EQ(paged["nextPart"], 50 + kept);
  // Both blocks fit in the room the parts leave, so the block list stays whole and `more` stays
  // false.
  EXPECT_EQ(paged["blocks"].size(), 2u);
  EXPECT_EQ(paged["more"], false);
}

}  // namespace
