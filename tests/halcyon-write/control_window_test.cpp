// The real program under a virtual X server, driven through its control channel by a client
// on the loopback address, as later interface checks drive it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <map>

#include "base/json_parse.h"
#include "controlled_program.h"

namespace {

using base::Json;
using control_test::Client;
using control_test::read_file;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

class ControlWindow : public control_test::ControlledProgram {};

const Json kQueued = Json{{"queued", true}};

TEST_F(ControlWindow, InputWindowAndPictureRequests) {
  open();
  const Json first = painted();
  // A new document: its inspection in key order, view state keys sorted.
  const std::string line = raw("ui.inspect");
  std::size_t at = 0;
  for (const char* key : {"balloon", "balloons", "canvasRect", "caret", "dialog", "dirty", "focused", "pages", "perf",
                          "scale", "title", "ui", "view", "window"}) {
    const std::size_t next = line.find("\"" + std::string(key) + "\":", at);
    ASSERT_NE(next, std::string::npos) << key << " in " << line;
    at = next;
  }
  EXPECT_NE(line.find(R"("title":"Document1")"), std::string::npos);
  EXPECT_NE(line.find(R"("dirty":false)"), std::string::npos);
  EXPECT_NE(line.find(R"("view":{"clipboardPane":)"), std::string::npos);
  EXPECT_NE(line.find(R"("trackChangesPane":false,"webWidth":)"), std::string::npos);
  EXPECT_EQ(first["window"], Json::array({1440.0, 920.0}));

  // Keys by toolkit name and by alias; text; clicks and drags.
  for (const char* key : {"ESC", "Return", "AltRight", "ArrowDown", "F5", "a"}) {
    EXPECT_EQ(ask("ui.key", Json{{"key", key}})["result"], kQueued) << key;
  }
  EXPECT_EQ(ask("ui.key", Json{{"key", "Hyper"}})["error"], "unknown key");
  EXPECT_EQ(ask("ui.text", Json{{"text", "typed"}})["result"], kQueued);
  for (const Json& count : {Json(0), Json(7), Json(-1), Json(2.5)}) {
    EXPECT_EQ(ask("ui.click", Json{{"x", 700}, {"y", 400}, {"count", count}})["result"], kQueued);
  }
  EXPECT_EQ(ask("ui.drag", Json{{"x", 700}, {"y", 400}, {"toX", 720}, {"toY", 420}, {"steps", 0}})["result"], kQueued);
  EXPECT_EQ(ask("ui.drag", Json{{"x", 700}, {"y", 400}, {"toX", 720}, {"toY", 420}})["result"], kQueued);
  const Json page = first["pages"][0];
  const Json clicked = ask("ui.clickText", Json{{"x", 72}, {"y", 72}})["result"];
  EXPECT_EQ(clicked["queued"], true);
  EXPECT_GT(clicked["screen"][0].get<double>(), page[0].get<double>());
  EXPECT_LT(clicked["screen"][0].get<double>(), page[0].get<double>() + page[2].get<double>());
  EXPECT_EQ(ask("ui.clickText", Json{{"page", 5}, {"x", 1}, {"y", 1}})["error"], "page not on screen");
  EXPECT_EQ(ask("ui.focus")["result"], Json::object());

  // The window takes the new size, held to the screen's (1920 by 1080): a larger one would
  // end the program with the window system's refusal.
  Json window;
  for (const auto& [asked, taken] : {std::pair{Json::array({40000, 40000}), Json::array({1920.0, 1080.0})},
                                     std::pair{Json::array({1000, 700}), Json::array({1000.0, 700.0})}}) {
    EXPECT_EQ(ask("ui.resize", Json{{"width", asked[0]}, {"height", asked[1]}})["result"], Json::object());
    EXPECT_TRUE(eventually([&] { return (window = ask("ui.inspect")["result"]["window"]) == taken; }))
        << base::to_compact(window);
  }

  // Page picture with the defaults, and a screenshot of the window's content.
  const Json rendered = ask("ui.render");
  EXPECT_EQ(rendered["result"]["path"], "/tmp/scrivano-page.png");
  EXPECT_EQ(rendered["result"]["width"], 1224);
  EXPECT_EQ(rendered["result"]["height"], 1584);
  const fs::path shot = config_ / "shot.png";
  const auto asked = std::chrono::steady_clock::now();
  const Json taken = ask("ui.screenshot", Json{{"path", shot.string()}});
  EXPECT_GE(std::chrono::steady_clock::now() - asked, 120ms);
  EXPECT_EQ(taken["result"], (Json{{"height", 700}, {"path", shot.string()}, {"width", 1000}}));
  const std::string png = read_file(shot);
  ASSERT_GT(png.size(), 24u);
  EXPECT_EQ(png.substr(0, 4), "\x89PNG");
  auto be32 = [&](std::size_t at) {
    return (std::uint32_t(std::uint8_t(png[at])) << 24) | (std::uint32_t(std::uint8_t(png[at + 1])) << 16) |
           (std::uint32_t(std::uint8_t(png[at + 2])) << 8) | std::uint32_t(std::uint8_t(png[at + 3]));
  };
  EXPECT_EQ(be32(16), 1000u);
  EXPECT_EQ(be32(20), 700u);
}

TEST_F(ControlWindow, CommandsByNameAndQuitWithUnsavedChanges) {
  open();
  (void)painted();
  EXPECT_EQ(ask("engine.execute", Json{{"command", "text.insert"}, {"params", Json{{"text", "One"}}}})["ok"], true);
  EXPECT_EQ(ask("command", Json{{"id", "text.insert"}, {"params", Json{{"text", " two"}}}})["ok"], true);
  EXPECT_EQ(ask("text.insert", Json{{"text", " three"}})["ok"], true);
  EXPECT_EQ(ask("command")["error"], "missing `command`");
  const Json text = ask("document.inspect");
  EXPECT_NE(base::to_compact(text).find("One two three"), std::string::npos);
  const Json after = ask("ui.inspect")["result"];
  EXPECT_EQ(after["dirty"], true);
  EXPECT_TRUE(after["caret"].is_object());
  EXPECT_EQ(ask("engine.commands")["result"][0]["id"].is_string(), true);
  const std::string quit = raw("app.quit");
  EXPECT_EQ(quit, R"({"id":)" + std::to_string(id_) + R"(,"ok":true,"result":{}})");
  EXPECT_EQ(wait_exit(), 0);  // no save prompt held it open
  EXPECT_FALSE(fs::exists(key_path()));
  const std::string log = read_file(settings() / "logs" / "halcyon-write.log");
  EXPECT_NE(log.find("halcyon_write::graphics: graphics: 0 DirectX 12 adapter(s) [], backends GL"), std::string::npos)
      << log;
  EXPECT_NE(log.find("control server listening on 127.0.0.1:" + std::to_string(port_) + ", key in "), std::string::npos);
  EXPECT_EQ(log.find(key_), std::string::npos);
}

// Told to end (SIGTERM, as at log-out) with unsaved changes, the program does not ask: it keeps
// the work, by AutoSave when AutoSave may write the document's own file, else as a copy in the
// settings folder's "Recovery" folder, and ends as a closed window does.
TEST_F(ControlWindow, TerminationKeepsUnsavedWorkWithoutAsking) {
  open();
  (void)painted();
  ASSERT_EQ(ask("text.insert", Json{{"text", "kept without asking"}})["ok"], true);
  ::kill(program_, SIGTERM);
  EXPECT_EQ(wait_exit(), 0) << read_file(config_ / "stderr.txt");
  EXPECT_FALSE(fs::exists(key_path()));
  const auto copies = [&] {
    std::vector<fs::path> found;
    std::error_code missing;
    for (const auto& entry : fs::directory_iterator(settings() / "Recovery", missing)) found.push_back(entry.path());
    return found;
  };
  std::vector<fs::path> kept = copies();
  ASSERT_EQ(kept.size(), 1u) << read_file(config_ / "stderr.txt");
  EXPECT_TRUE(kept[0].filename().string().starts_with("Document1 (recovered ")) << kept[0];
  EXPECT_EQ(kept[0].extension(), ".docx");
  EXPECT_NE(control_test::shell(std::string(SCRIVANO_CLI_PATH) + " text '" + kept[0].string() + "'").find("kept without asking"),
            std::string::npos);
  EXPECT_NE(read_file(config_ / "stderr.txt").find("the work is kept in " + kept[0].string()), std::string::npos);

  // A document saved here as .docx: AutoSave writes its file, and no copy is made.
  const fs::path docx = config_ / "kept.docx";
  open();
  (void)painted();
  ASSERT_EQ(ask("command", Json{{"command", "file.saveAs"}, {"params", Json{{"path", docx.string()}}}})["ok"], true);
  ASSERT_EQ(ask("text.insert", Json{{"text", "typed later"}})["ok"], true);
  ::kill(program_, SIGTERM);
  EXPECT_EQ(wait_exit(), 0) << read_file(config_ / "stderr.txt");
  EXPECT_NE(control_test::shell(std::string(SCRIVANO_CLI_PATH) + " text '" + docx.string() + "'").find("typed later"), std::string::npos);
  EXPECT_EQ(copies().size(), 1u);
}

// The Save Changes prompt of a close request is a real dialog of the window: injected keys
// and clicks reach its buttons, which "ui.widgets" places.
TEST_F(ControlWindow, InjectedKeysAndClicksAnswerThePrompt) {
  open();
  (void)painted();
  ASSERT_EQ(ask("text.insert", Json{{"text", "unsaved"}})["ok"], true);
  const auto prompt = [&] { return close_prompt_buttons(); };
  ASSERT_EQ(prompt().size(), 3u);
  EXPECT_EQ(ask("ui.inspect")["result"]["dialog"]["dialog"], "saveChanges");
  EXPECT_EQ(ask("ui.key", Json{{"key", "esc"}})["result"], kQueued);  // the last button: Cancel
  EXPECT_TRUE(eventually([&] { return ask("ui.inspect")["result"]["dialog"].is_null(); })) << "the prompt stays open";
  EXPECT_EQ(ask("ui.inspect")["result"]["dirty"], true);

  const Json dont_save = prompt()["Don't Save"];
  ASSERT_TRUE(dont_save.is_array());
  const double x = dont_save[0].get<double>() + dont_save[2].get<double>() / 2;
  const double y = dont_save[1].get<double>() + dont_save[3].get<double>() / 2;
  // As a user does: the pointer rests on the button for a frame, then clicks.
  EXPECT_EQ(ask("ui.move", Json{{"x", x}, {"y", y}})["result"], kQueued);
  settled();
  EXPECT_EQ(ask("ui.click", Json{{"x", x}, {"y", y}})["result"], kQueued);
  const int status = wait_exit();
  EXPECT_EQ(status, 0) << "clicked at " << x << ", " << y << "; now " << (status < 0 ? raw("ui.widgets") : "")
                       << read_file(config_ / "stderr.txt");
  EXPECT_FALSE(fs::exists(key_path()));
}

TEST_F(ControlWindow, WithoutSettingsTheKeyFileIsStillDeletedAtExit) {
  ::setenv("HALCYON_WRITE_NO_PREFS", "1", 1);
  open();
  ::unsetenv("HALCYON_WRITE_NO_PREFS");
  EXPECT_EQ(ask("app.quit")["ok"], true);
  EXPECT_EQ(wait_exit(), 0);
  EXPECT_FALSE(fs::exists(key_path()));
  EXPECT_FALSE(fs::exists(settings() / "logs"));
  EXPECT_FALSE(fs::exists(settings() / "ui.json"));
  // The records went to standard error only, the key never.
  const std::string err = read_file(config_ / "stderr.txt");
  EXPECT_NE(err.find("INFO  [main] halcyon_write::control_server: control server listening on 127.0.0.1:"),
            std::string::npos)
      << err;
  EXPECT_EQ(err.find(key_), std::string::npos);
}

TEST_F(ControlWindow, GraphicsOverrideWithoutOpenGlEndsWithAnError) {
  ::setenv("HALCYON_WRITE_GPU_BACKENDS", "vulkan", 1);
  (void)start({}, false);
  ::unsetenv("HALCYON_WRITE_GPU_BACKENDS");
  EXPECT_EQ(wait_exit(), 1);
  const std::string err = read_file(config_ / "stderr.txt");
  EXPECT_NE(err.find("graphics: HALCYON_WRITE_GPU_BACKENDS override, backends VULKAN\n"), std::string::npos) << err;
  EXPECT_EQ(err.find("DirectX 12 adapter"), std::string::npos) << err;
  EXPECT_NE(err.find("\nError: "), std::string::npos) << err;
}

// Typing into a new document with the pointer and the keyboard of the real window: the page
// stands where the strip puts it, a click places the caret, text and Backspace edit, and the
// saved file holds what was typed.
TEST_F(ControlWindow, ClickTypeAndSaveOnTheFirstPage) {
  open();
  const Json first = painted();
  EXPECT_NEAR(first["scale"].get<double>(), 4.0 / 3.0, 1e-6);
  const Json canvas = first["canvasRect"];
  const Json page = first["pages"][0];
  EXPECT_NEAR(page[2].get<double>(), 816, 1);
  const double canvas_x = canvas[0].get<double>();
  const double canvas_y = canvas[1].get<double>();
  const double canvas_w = canvas[2].get<double>();
  EXPECT_NEAR(page[0].get<double>(), canvas_x + (canvas_w - 14 - 816) / 2, 1);
  EXPECT_NEAR(page[1].get<double>(), canvas_y + 18, 1);

  EXPECT_EQ(ask("ui.clickText", Json{{"x", 100}, {"y", 80}})["result"]["queued"], true);
  EXPECT_EQ(ask("ui.text", Json{{"text", "Hello world"}})["result"], kQueued);
  Json state;
  EXPECT_TRUE(eventually([&] { return (state = ask("ui.inspect")["result"])["dirty"] == true; })) << "nothing typed";
  EXPECT_TRUE(state["caret"].is_object());
  EXPECT_EQ(ask("ui.key", Json{{"key", "Backspace"}})["result"], kQueued);
  std::string text;
  EXPECT_TRUE(eventually([&] {
    text = base::to_compact(ask("document.inspect"));
    return text.find("Hello worl\"") != std::string::npos;
  })) << text;

  const fs::path saved = config_ / "typed.docx";
  EXPECT_EQ(ask("engine.execute", Json{{"command", "file.save"}, {"params", Json{{"path", saved.string()}}}})["ok"], true);
  EXPECT_EQ(control_test::shell("/usr/bin/python3 -c \"import docx,sys; print([p.text for p in docx.Document(sys.argv[1]).paragraphs])\" '" +
                       saved.string() + "'"),
            "['Hello worl']");

  // The screenshot: dark text in the first line's band of the white page, the canvas grey beside it.
  const fs::path shot = config_ / "typed.png";
  ASSERT_TRUE(screenshot(shot).has_value());
  const int left = static_cast<int>(page[0].get<double>());
  const int top = static_cast<int>(page[1].get<double>());
  const std::string band = control_test::shell("convert '" + shot.string() + "' -crop 300x" + std::to_string(20) + "+" +
                                      std::to_string(left + 96) + "+" + std::to_string(top + 96) +
                                      " -colorspace gray -format '%[fx:minima]' info:");
  EXPECT_LT(std::stod(band.empty() ? "1" : band), 0.4) << band;
  EXPECT_EQ(control_test::shell("convert '" + shot.string() + "' -crop 1x1+" + std::to_string(left - 40) + "+" +
                       std::to_string(top + 300) + " -format '%[hex:p{0,0}]' info:")
                .substr(0, 6),
            "E6E6E6");
}

}  // namespace
