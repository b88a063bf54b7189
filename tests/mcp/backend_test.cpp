/*
 * Exercises the backend that runs commands inside the process, without the desktop program. Calls
 * go in as a method name with JSON parameters, and the tests then look at the reply and at the
 * session's document, since a command works by changing that document. Where real output would get
 * in the way, a copy of the program's codecs with a fake page renderer is handed to the backend.
 * The last test goes one level higher, through the tool call that can be cancelled, and checks the
 * disk as well.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "base/json_text.h"
#include "engine/io_codecs.h"
#include "layout/result.h"
#include "mcp/backend.h"
#include "mcp/tools.h"
#include "program_services.h"

namespace {

using base::Json;
using mcp::backend::HeadlessBackend;

// Folds both outcomes into one string, so a call that succeeds where a refusal is expected fails
// the comparison with "<ok>" instead of reading an error that is not there.
std::string error_of(HeadlessBackend& b, std::string_view method, Json params) {
  auto r = b.call(method, std::move(params));
  return r ? "<ok>" : r.error().text;
}

TEST(HeadlessBackend, CommandsRunInItsSession) {
  HeadlessBackend b(program_services());
  EXPECT_FALSE(b.is_desktop());
  EXPECT_EQ(b.describe(), "headless session (no window)");
  ASSERT_TRUE(b.call("engine.execute", Json{{"command", "document.setText"}, {"params", {{"text", "hi"}}}}));
  EXPECT_EQ(b.session().doc.story_text(doc::StoryRef::body()), "hi");
  // No "params" runs the command with an empty object; a method name runs as a command too.
  EXPECT_EQ((*b.call("command", Json{{"command", "document.text"}}))["text"], "hi");
  EXPECT_EQ((*b.call("document.text", Json::object()))["text"], "hi");
  // A command that is not a string counts as missing, and so do parameters that are not an object,
  // as in the next check.
  EXPECT_EQ(error_of(b, "engine.execute", Json{{"command", 5}}), "missing `command`");
  EXPECT_EQ(error_of(b, "command", Json::array()), "missing `command`");
  EXPECT_EQ(error_of(b, "uix", Json::object()), "unknown command `uix`");
  EXPECT_EQ(error_of(b, "u", Json::object()), "unknown command `u`");
  EXPECT_EQ(error_of(b, "document.setText", Json::object()), "bad parameters: `text` (string) is required");
  // document.inspect passes its parameters on as they are, null included.
  EXPECT_TRUE(b.call("document.inspect", nullptr));
}

// Lines typed as paragraphs land in the session, short or long, and the reply is the last
// command's; a refusal stops the typing with its message and changes nothing.
TEST(HeadlessBackend, TypingParagraphs) {
  HeadlessBackend b(program_services());
  // Empty text gives a null reply, as there is no command whose reply could be passed on.
  EXPECT_EQ(*b.type_paragraphs(""), Json(nullptr));
  ASSERT_TRUE(b.type_paragraphs("A\n\nb"));
  EXPECT_EQ(b.session().doc.story_text(doc::StoryRef::body()), "A\n\nb");

  std::string long_text;
  for (int i = 0; i < 2000; ++i) long_text += "Line " + std::to_string(i) + "\n";
  HeadlessBackend many(program_services());
  const auto reply = many.type_paragraphs(long_text);
  ASSERT_TRUE(reply);
  EXPECT_EQ(many.session().doc.story_text(doc::StoryRef::body()), long_text);
  // Two thousand lines leave exactly as many undo steps as the session's limit allows, while the
  // whole text is still in the document.
  EXPECT_EQ(many.session().history.undo_stack.size(), engine::session::Session::kMaxUndoSteps);

  HeadlessBackend locked(program_services());
  locked.session().doc.settings.protection = "readOnly";
  const auto refused = locked.type_paragraphs(long_text);
  ASSERT_FALSE(refused);
  EXPECT_NE(refused.error().text.find("protected"), std::string::npos);
  // The refusal comes before any part of the long text lands, so the body is as empty as at the
  // start.
  EXPECT_EQ(locked.session().doc.story_text(doc::StoryRef::body()), "");
}

TEST(HeadlessBackend, InterfaceMethodsNeedTheDesktopApp) {
  HeadlessBackend b(program_services());
  EXPECT_EQ(error_of(b, "ui.click", Json::object()),
            "`ui.click` needs the desktop app: start `halcyon-write --control 7981` and run `scrivano-cli mcp --connect "
            "127.0.0.1:7981`");
  const Json commands = *b.call("engine.commands", nullptr);
  ASSERT_TRUE(commands.is_array());
  const Json& first_file = *std::find_if(commands.begin(), commands.end(),
                                         [](const Json& c) { return c["id"] == "file.new"; });
  EXPECT_EQ(base::to_compact(first_file),
            R"({"enabled":true,"id":"file.new","label":"New","location":"File","mutates":false,"params":"{\"template\"?: \"blank|sample|letter|resume|report\"}","shortcut":"Mod+N"})");
  EXPECT_EQ((*b.call("ui.parity", Json::object()))["total"], 434u);
}

TEST(HeadlessBackend, RenderPageAndScale) {
  // Static: the slots are plain function pointers, so the fakes capture nothing.
  static std::vector<std::string> calls;
  // The list outlives the test body, so a repeated run in the same process would otherwise begin
  // with the calls of the run before.
  calls.clear();
  // Works on a copy, so replacing the renderer below leaves the program's own codecs as they are
  // for other tests.
  engine::io::Codecs c = *program_services().codecs;
  // Each page holds one paragraph: its first block tells which page is drawn.
  c.render_page_png = [](const doc::Document&, const layout::PageLayout& page, std::uint32_t w, std::uint32_t h,
                          float) -> base::Result<std::vector<std::uint8_t>> {
    calls.push_back(std::to_string(page.first_block) + ":" + std::to_string(w) + "x" + std::to_string(h));
    // A width of 62 comes up only for the request with scale 0, so this failure hits that single
    // call.
    if (w == 62) return base::fail("PNG encode: broken");
    return std::vector<std::uint8_t>{'P', 'N', 'G'};
  };
  HeadlessBackend b(services_with(std::move(c)));
  // Two letter-size pages.
  doc::Document two = doc::Document::from_text("one\ntwo");
  (*two.para_mut(doc::StoryRef::body(), doc::Path{1}))->props.pageBreakBefore = true;
  b.session().replace_document(std::move(two));

  // "UE5H" is the three bytes "PNG" in base64. The size is that of a letter page in points, at the
  // default scale of 1.
  EXPECT_EQ(base::to_compact(*b.call("ui.render", Json::object())), R"({"height":792,"pages":2,"png":"UE5H","width":612})");
  // Pages count from 1. The values 0, -2 and 1.5 all draw the first page, and a scale given as a
  // string is passed over in favour of 1. A scale of 10 is cut to 4, which gives 612 * 4 = 2448 by
  // 792 * 4 = 3168.
  for (Json params : {Json{{"page", 0}}, Json{{"page", -2}}, Json{{"page", 1.5}}, Json{{"page", 2}},
                      Json{{"scale", 10}}, Json{{"scale", "2"}}}) {
    ASSERT_TRUE(b.call("ui.render", params)) << base::to_compact(params);
  }
  // An encoding failure gives an empty picture, not an error.
  EXPECT_EQ((*b.call("ui.render", Json{{"scale", 0}}))["png"], "");
  EXPECT_EQ(error_of(b, "ui.render", Json{{"page", 3}}), "no page 3");
  // Scale 0 is raised to 0.1, and 61.2 by 79.2 is rounded up to 62x80. The refused page 3 has no
  // entry, as it does not get as far as the renderer.
  const std::vector<std::string> want = {"0:612x792", "0:612x792",   "0:612x792", "0:612x792",
                                         "1:612x792", "0:2448x3168", "0:612x792", "0:62x80"};
  EXPECT_EQ(calls, want);
}

}  // namespace

namespace {

// When there is not exactly one piece of content, the whole result is returned as JSON, so a
// failed comparison shows what came instead.
std::string only_text(const mcp::tools::ToolResult& r) {
  return r.content.size() == 1 ? r.content[0]["text"].get<std::string>() : base::to_compact(r.to_json());
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

// A request the client cancels stops its long command and changes nothing: a compare leaves
// the document without a mark, a PDF save leaves the old file and no temporary one. Without
// the cancellation the same calls do their work.
TEST(HeadlessBackend, ACancelledCompareOrPdfSaveChangesNothing) {
  // mkdtemp writes the chosen name over the X's, so this has to be an array of its own and not a
  // pointer to a literal.
  char pattern[] = "/tmp/mcp_cancel_XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const std::filesystem::path dir = pattern;
  const std::filesystem::path pdf = dir / "out.pdf";
  { std::ofstream(pdf, std::ios::binary) << "old bytes"; }
  HeadlessBackend b(program_services());
  ASSERT_TRUE(b.call("document.setText", Json{{"text", "the cat sat\nsecond line"}}));
  // Says yes from the first time it is asked, so the command stops at its first check and the test
  // does not depend on timing.
  const mcp::tools::CancelCheck cancelled = [] { return true; };
  const Json compare{{"command", "review.compare"}, {"params", {{"text", "the cap sat\nsecond line"}}}};
  const Json save{{"command", "file.exportPdf"}, {"params", {{"path", pdf.string()}}}};

  const mcp::tools::ToolResult stopped = mcp::tools::call_tool(b, "execute", compare, cancelled);
  EXPECT_TRUE(stopped.is_error);
  EXPECT_EQ(only_text(stopped), "cancelled");
  EXPECT_EQ(stopped.stopped, "execute stopped before it finished and changed nothing");
  EXPECT_TRUE(b.session().doc.revisions.empty());
  EXPECT_EQ(b.session().doc.story_text(doc::StoryRef::body()), "the cat sat\nsecond line");
  const mcp::tools::ToolResult unsaved = mcp::tools::call_tool(b, "execute", save, cancelled);
  EXPECT_TRUE(unsaved.is_error);
  EXPECT_EQ(only_text(unsaved), "cancelled");
  EXPECT_EQ(read_file(pdf), "old bytes");
  // The one entry counted is out.pdf itself.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1) << "no temporary file is left";

  // The same two calls without a cancel check now do their work, which shows that the cancellation
  // stopped them before and not a mistake in their parameters.
  EXPECT_FALSE(mcp::tools::call_tool(b, "execute", compare).is_error);
  EXPECT_FALSE(b.session().doc.revisions.empty());
  EXPECT_FALSE(mcp::tools::call_tool(b, "execute", save).is_error);
  EXPECT_TRUE(read_file(pdf).starts_with("%PDF"));
  std::filesystem::remove_all(dir);
}
