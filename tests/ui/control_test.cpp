// The automation requests and the inspection, on an App driven by the headless toolkit.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "base/json_text.h"
#include "engine/interface_commands.h"
#include "engine/sample.h"
#include "ui/control/control.h"
#include "ui/shell/app.h"
#include "ui/toolkit/headless.h"
#include "program_services.h"

namespace {

namespace fs = std::filesystem;
namespace ev = ui::toolkit::event;
using base::Json;
using ui::control::handle_request;
using ui::toolkit::HeadlessContext;

struct Fixture {
  explicit Fixture(doc::Document document = doc::Document::create()) : app(make(std::move(document), &now)) {}
  static ui::App make(doc::Document document, double* now) {
    ui::AppHost host;
    host.clock = [now] { return *now; };
    return ui::App(engine::session::Session(std::move(document), program_services()), std::move(host));
  }
  // Runs frames until the page view has painted.
  void paint() {
    for (int i = 0; i < 3; ++i) ctx.run_frame(app);
  }
  Json call(std::string_view method, const Json& params = Json::object()) {
    ui::control::Outcome outcome = handle_request(app, ctx, method, params);
    EXPECT_TRUE(std::holds_alternative<Json>(outcome)) << method;
    return std::holds_alternative<Json>(outcome) ? std::get<Json>(outcome) : Json();
  }
  std::vector<ev::PointerButton> buttons() const {
    std::vector<ev::PointerButton> out;
    for (const ui::toolkit::Event& e : app.input_queue) {
      if (const auto* b = std::get_if<ev::PointerButton>(&e)) out.push_back(*b);
    }
    return out;
  }
  std::vector<ui::toolkit::Point> moves() const {
    std::vector<ui::toolkit::Point> out;
    for (const ui::toolkit::Event& e : app.input_queue) {
      if (const auto* m = std::get_if<ev::PointerMoved>(&e)) out.push_back(m->pos);
    }
    return out;
  }

  double now = 1'000'000;
  ui::App app;
  HeadlessContext ctx;
};

Json ok(Json result) { return Json{{"ok", true}, {"result", std::move(result)}}; }
Json failed(std::string text) { return Json{{"error", std::move(text)}, {"ok", false}}; }
const Json kQueued = ok(Json{{"queued", true}});

TEST(ControlKeys, AliasesAndToolkitNames) {
  struct Case {
    Json key;
    std::string expected;  // empty: "unknown key"
  };
  const std::vector<Case> cases = {
      {"ArrowDown", "ArrowDown"}, {"AltRight", "AltRight"}, {"F5", "F5"},         {"a", "A"},
      {"ESC", "Escape"},          {"Return", "Enter"},      {"up", "ArrowUp"},    {"AltGr", "AltLeft"},
      {"altright", "AltRight"},   {"SPACE", "Space"},       {"Home", "Home"},     {"delete", "Delete"},
      {"PageDown", "PageDown"},   {"Escapee", ""},          {"arrowdown", ""},    {5, ""},
  };
  for (const Case& c : cases) {
    Fixture f;
    const Json reply = f.call("ui.key", Json{{"key", c.key}, {"ctrl", true}, {"shift", "yes"}});
    if (c.expected.empty()) {
      EXPECT_EQ(reply, failed("unknown key")) << base::to_compact(c.key);
      EXPECT_TRUE(f.app.input_queue.empty());
      continue;
    }
    EXPECT_EQ(reply, kQueued) << base::to_compact(c.key);
    // The key goes down and up with Ctrl held, then Ctrl is let go.
    ASSERT_EQ(f.app.input_queue.size(), 3u);
    const auto& down = std::get<ev::Key>(f.app.input_queue[0]);
    const auto& up = std::get<ev::Key>(f.app.input_queue[1]);
    const auto& ctrl_up = std::get<ev::Key>(f.app.input_queue[2]);
    EXPECT_EQ(down.name, c.expected);
    EXPECT_TRUE(down.pressed);
    EXPECT_FALSE(up.pressed);
    EXPECT_TRUE(up.modifiers.ctrl);
    EXPECT_EQ(ctrl_up.name, "ControlLeft");
    EXPECT_FALSE(ctrl_up.pressed);
    EXPECT_EQ(ctrl_up.modifiers, ui::toolkit::Modifiers{});
    EXPECT_FALSE(down.repeat);
    EXPECT_TRUE(down.modifiers.ctrl && down.modifiers.command && !down.modifiers.shift && !down.modifiers.alt);
  }
  Fixture f;
  EXPECT_EQ(f.call("ui.key"), failed("unknown key"));
}

TEST(ControlPointer, ClickCountsAndButtons) {
  struct Case {
    Json count;
    std::size_t clicks;
  };
  for (const Case& c : std::vector<Case>{{nullptr, 1}, {0, 1}, {7, 3}, {-1, 1}, {2.5, 1}, {2, 2}, {"3", 1}}) {
    Fixture f;
    Json params{{"x", 10}, {"y", 20.5}};
    if (!c.count.is_null()) params["count"] = c.count;
    EXPECT_EQ(f.call("ui.click", params), kQueued);
    const std::vector<ev::PointerButton> buttons = f.buttons();
    ASSERT_EQ(buttons.size(), 2 * c.clicks) << base::to_compact(c.count);
    for (std::size_t i = 0; i < buttons.size(); ++i) {
      EXPECT_EQ(buttons[i].pressed, i % 2 == 0);
      EXPECT_EQ(buttons[i].button, ev::Button::Primary);
      EXPECT_EQ(buttons[i].pos, (ui::toolkit::Point{10, 20.5}));
      EXPECT_EQ(buttons[i].clicks, i / 2 + 1);
    }
    EXPECT_EQ(f.moves().size(), 1u);
  }
  for (const auto& [button, expected] : std::vector<std::pair<Json, ev::Button>>{
           {"right", ev::Button::Secondary}, {"Right", ev::Button::Primary}, {"left", ev::Button::Primary}}) {
    Fixture f;
    EXPECT_EQ(f.call("ui.click", Json{{"x", 1}, {"y", 2}, {"button", button}}), kQueued);
    EXPECT_EQ(f.buttons().at(0).button, expected);
  }
  Fixture f;
  for (const char* method : {"ui.click", "ui.move", "ui.press", "ui.release", "ui.clickText"}) {
    EXPECT_EQ(f.call(method, Json{{"x", 1}, {"y", "2"}}), failed("missing x/y")) << method;
  }
  EXPECT_TRUE(f.app.input_queue.empty());
  EXPECT_EQ(f.call("ui.press", Json{{"x", 3}, {"y", 4}, {"alt", true}}), kQueued);
  EXPECT_EQ(f.call("ui.release", Json{{"x", 5}, {"y", 6}}), kQueued);
  ASSERT_EQ(f.buttons().size(), 2u);
  EXPECT_TRUE(f.buttons()[0].pressed && f.buttons()[0].modifiers.alt);
  EXPECT_FALSE(f.buttons()[1].pressed);
  EXPECT_EQ(f.moves(), (std::vector<ui::toolkit::Point>{{3, 4}, {5, 6}}));
}

TEST(ControlPointer, DragSteps) {
  struct Case {
    Json steps;
    std::size_t moves;
  };
  for (const Case& c : std::vector<Case>{{nullptr, 8}, {0, 1}, {3, 3}, {500, 100}, {-2, 8}}) {
    Fixture f;
    Json params{{"x", 0}, {"y", 0}, {"toX", 90}, {"toY", 30}};
    if (!c.steps.is_null()) params["steps"] = c.steps;
    EXPECT_EQ(f.call("ui.drag", params), kQueued);
    const std::vector<ui::toolkit::Point> moves = f.moves();
    ASSERT_EQ(moves.size(), c.moves + 1) << base::to_compact(c.steps);
    EXPECT_EQ(moves.front(), (ui::toolkit::Point{0, 0}));
    EXPECT_EQ(moves.back(), (ui::toolkit::Point{90, 30}));
    const std::vector<ev::PointerButton> buttons = f.buttons();
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_TRUE(buttons[0].pressed);
    EXPECT_EQ(buttons[1].pos, (ui::toolkit::Point{90, 30}));
    // The press comes after the first move and the release after the last.
    EXPECT_TRUE(std::holds_alternative<ev::PointerButton>(f.app.input_queue[1]));
    EXPECT_TRUE(std::holds_alternative<ev::PointerButton>(f.app.input_queue.back()));
  }
  Fixture f;
  EXPECT_EQ(f.call("ui.drag", Json{{"x", 0}, {"y", 0}, {"toX", 1}}), failed("missing x/y/toX/toY"));
}

TEST(ControlPointer, ClickTextTargetsPages) {
  Fixture f(engine::sample::handbook());
  EXPECT_EQ(f.call("ui.clickText", Json{{"x", 72}, {"y", 72}}), failed("page not on screen"));
  f.paint();
  const ui::toolkit::Rect first = f.app.canvas.page_rects.at(0);
  const Json reply = f.call("ui.clickText", Json{{"x", 72}, {"y", 36}, {"count", 2}});
  const float scale = 4.0F / 3.0F;
  EXPECT_EQ(reply, ok(Json{{"queued", true},
                           {"screen", Json::array({base::json_f32(first.left + 72 * scale),
                                                   base::json_f32(first.top + 36 * scale)})}}));
  EXPECT_EQ(f.buttons().size(), 4u);
  const std::size_t pages = f.app.canvas.page_rects.size();
  const Json second = f.call("ui.clickText", Json{{"page", 1}, {"x", 0}, {"y", 0}});
  EXPECT_EQ(second["result"]["screen"][1], base::json_f32(f.app.canvas.page_rects[1].top));
  EXPECT_EQ(f.call("ui.clickText", Json{{"page", pages}, {"x", 0}, {"y", 0}}), failed("page not on screen"));
}

TEST(ControlRequests, WindowTextAndQuit) {
  Fixture f;
  f.app.session.dirty = true;
  EXPECT_EQ(f.call("ui.text", Json{{"text", "héllo"}}), kQueued);
  EXPECT_EQ(std::get<ev::Text>(f.app.input_queue.at(0)).text, "héllo");
  EXPECT_EQ(f.call("ui.text", Json{{"text", 3}}), failed("missing text"));
  EXPECT_EQ(f.call("ui.resize", Json{{"width", 1000}, {"height", 700.5}}), ok(Json::object()));
  EXPECT_EQ(f.ctx.inner_sizes, (std::vector<ui::toolkit::Point>{{1000, 700.5}}));
  EXPECT_EQ(f.call("ui.resize", Json{{"width", 1000}}), failed("missing width/height"));
  EXPECT_EQ(f.call("ui.focus"), ok(Json::object()));
  EXPECT_EQ(f.ctx.focus_requests, 1);
  EXPECT_TRUE(f.app.canvas.canvas_focus_request);
  EXPECT_EQ(f.call("app.quit", Json{{"ignored", true}}), ok(Json::object()));
  EXPECT_TRUE(f.app.close_window);
  f.ctx.run_frame(f.app);
  EXPECT_TRUE(f.ctx.modals.empty());  // no save prompt
}

TEST(ControlRequests, CommandsByName) {
  Fixture f;
  EXPECT_EQ(f.call("command", Json{{"command", "text.insert"}, {"id", "no.such"}, {"params", Json{{"text", "One"}}}})["ok"],
            true);
  EXPECT_EQ(f.call("engine.execute", Json{{"id", "text.insert"}, {"params", Json{{"text", " two"}}}})["ok"], true);
  EXPECT_EQ(f.call("text.insert", Json{{"text", " three"}})["ok"], true);
  EXPECT_EQ(f.app.session.doc.body.size(), 1u);
  const Json text = f.call("document.inspect", Json::object());
  EXPECT_EQ(text["ok"], true);
  EXPECT_NE(base::to_compact(text).find("One two three"), std::string::npos) << base::to_compact(text);
  EXPECT_EQ(f.call("command", Json{{"params", Json::object()}}), failed("missing `command`"));
  EXPECT_EQ(f.call("engine.execute", Json{{"command", 5}}), failed("missing `command`"));
  const Json unknown = f.call("no.such.command");
  EXPECT_EQ(unknown["ok"], false);
  EXPECT_TRUE(unknown["error"].is_string());
  // Without "params" the command gets {}.
  EXPECT_EQ(f.call("command", Json{{"command", "select.all"}})["ok"], true);

  const Json list = f.call("engine.commands");
  ASSERT_EQ(list["ok"], true);
  // The registry's commands, then the program's own.
  ASSERT_EQ(list["result"].size(),
            f.app.session.registry().specs.size() + engine::interface_commands::listing().size());
  const Json& first = list["result"][0];
  EXPECT_EQ(first["id"], f.app.session.registry().specs[0].id);
  for (const char* key : {"enabled", "id", "label", "location", "params", "shortcut"}) EXPECT_TRUE(first.contains(key)) << key;
  EXPECT_EQ(f.call("ui.parity")["ok"], true);
}

TEST(ControlRequests, RenderDefaultsToPageOneAtScaleTwo) {
  Fixture f;
  const fs::path out = fs::temp_directory_path() / ("control_render_" + std::to_string(::getpid()) + ".png");
  const Json reply = f.call("ui.render", Json{{"path", out.string()}});
  ASSERT_EQ(reply["ok"], true) << base::to_compact(reply);
  EXPECT_EQ(reply["result"]["width"], 1224);  // Letter at 2 pixels a point
  EXPECT_EQ(reply["result"]["height"], 1584);
  EXPECT_TRUE(fs::exists(out));
  fs::remove(out);
  const Json half = f.call("ui.render", Json{{"path", out.string()}, {"scale", 0.5}, {"page", 1}});
  EXPECT_EQ(half["result"]["width"], 306);
  fs::remove(out);
  EXPECT_EQ(f.call("ui.render", Json{{"path", out.string()}, {"page", 9}})["ok"], false);
}

// Pictures asked for "inline" come back in the reply; no file is left anywhere.
TEST(ControlRequests, InlinePicturesTravelInTheReply) {
  Fixture f;
  const Json page = f.call("ui.render", Json{{"inline", true}, {"scale", 0.5}});
  ASSERT_EQ(page["ok"], true) << base::to_compact(page).substr(0, 300);
  EXPECT_EQ(page["result"]["width"], 306);
  EXPECT_TRUE(page["result"]["png"].get<std::string>().starts_with("iVBORw0KGgo"));
  EXPECT_FALSE(page["result"].contains("path"));
  EXPECT_EQ(f.call("ui.render", Json{{"inline", true}, {"page", 9}})["ok"], false);
  ui::toolkit::Image image{1, 1, {0, 0, 0, 255}};
  const Json shot = ui::control::screenshot(image, std::nullopt, true);
  EXPECT_EQ(shot["result"]["width"], 1);
  EXPECT_TRUE(shot["result"]["png"].get<std::string>().starts_with("iVBORw0KGgo"));
}

// A request that would replace or close a document with unsaved changes is refused, whichever
// way it names the command; the work stays.
TEST(ControlRequests, UnsavedWorkIsNeverReplaced) {
  const fs::path other = fs::temp_directory_path() / ("control_other_" + std::to_string(::getpid()) + ".txt");
  std::ofstream(other) << "Other\n";
  Fixture f;
  ASSERT_EQ(f.call("text.insert", Json{{"text", "Unsaved"}})["ok"], true);
  const std::pair<std::string_view, Json> requests[] = {
      {"engine.execute", Json{{"command", "file.new"}}},
      {"engine.execute", Json{{"command", "file.open"}, {"params", Json{{"path", other.string()}}}}},
      {"command", Json{{"command", "file.close"}}},
      {"file.new", Json{{"template", "letter"}}},
  };
  for (const auto& [method, params] : requests) {
    const Json reply = f.call(method, params);
    EXPECT_EQ(reply["ok"], false) << base::to_compact(params);
    EXPECT_NE(reply["error"].get<std::string>().find("has unsaved changes; save it first"), std::string::npos)
        << reply["error"];
  }
  EXPECT_EQ(f.app.session.doc.story_text(doc::StoryRef::body()), "Unsaved");
  EXPECT_FALSE(f.app.dialog.has_value()) << "no prompt waits for an answer nobody gives";
  // Saved, the same requests go ahead.
  const fs::path saved = fs::temp_directory_path() / ("control_saved_" + std::to_string(::getpid()) + ".docx");
  ASSERT_EQ(f.call("file.saveAs", Json{{"path", saved.string()}})["ok"], true);
  EXPECT_EQ(f.call("engine.execute", Json{{"command", "file.open"}, {"params", Json{{"path", other.string()}}}})["ok"], true);
  EXPECT_EQ(f.app.session.doc.story_text(doc::StoryRef::body()), "Other");
  fs::remove(other);
  fs::remove(saved);
}

TEST(ControlScreenshot, AnsweredAfterThreeFramesAnd120Ms) {
  Fixture f;
  auto [sender, receiver] = ui::control::make_request_queue();
  f.app.control_rx = std::move(receiver);
  const fs::path out = fs::temp_directory_path() / ("control_shot_" + std::to_string(::getpid()) + ".png");
  auto [reply, answer] = ui::control::make_reply_channel();
  ASSERT_TRUE(sender.send({"ui.screenshot", Json{{"path", out.string()}}, reply}));
  f.ctx.run_frame(f.app);  // takes the request
  EXPECT_FALSE(answer.wait_for(std::chrono::milliseconds(0)));
  f.ctx.run_frame(f.app);
  f.ctx.run_frame(f.app);
  EXPECT_TRUE(f.ctx.screenshots.empty());  // three frames, but not yet 120 ms
  f.now += 120;
  f.ctx.run_frame(f.app);
  ASSERT_EQ(f.ctx.screenshots.size(), 1u);
  EXPECT_GT(f.ctx.repaints().delayed_repaints.load(), 0);
  auto image = std::make_shared<ui::toolkit::Image>();
  image->width = 4;
  image->height = 3;
  image->rgba.assign(4 * 3 * 4, 255);
  f.ctx.next_input.events.emplace_back(ev::Screenshot{f.ctx.screenshots[0] + 100, image});  // not ours
  f.ctx.next_input.events.emplace_back(ev::Screenshot{f.ctx.screenshots[0], image});
  f.ctx.run_frame(f.app);
  const std::optional<Json> got = answer.wait_for(std::chrono::milliseconds(0));
  ASSERT_TRUE(got);
  EXPECT_EQ(*got, ok(Json{{"height", 3}, {"path", out.string()}, {"width", 4}}));
  std::ifstream in(out, std::ios::binary);
  const std::string png{std::istreambuf_iterator<char>(in), {}};
  EXPECT_TRUE(png.starts_with("\x89PNG"));
  fs::remove(out);
  EXPECT_TRUE(f.app.deferred_replies.empty());
}

TEST(ControlScreenshot, NoFrameAnswersAfterEightSeconds) {
  Fixture f;
  auto [sender, receiver] = ui::control::make_request_queue();
  f.app.control_rx = std::move(receiver);
  auto [reply, answer] = ui::control::make_reply_channel();
  ASSERT_TRUE(sender.send({"ui.screenshot", Json::object(), reply}));
  f.ctx.run_frame(f.app);
  f.now += 7999;
  f.ctx.run_frame(f.app);
  EXPECT_FALSE(answer.wait_for(std::chrono::milliseconds(0)));
  f.now += 1;
  f.ctx.run_frame(f.app);
  EXPECT_EQ(answer.wait_for(std::chrono::milliseconds(0)),
            failed("no frame was presented (window hidden?); use ui.render"));
}

TEST(ControlScreenshot, WriteFailureNamesThePath) {
  ui::toolkit::Image image{1, 1, {0, 0, 0, 255}};
  const Json reply = ui::control::screenshot(image, std::string("/nonexistent-folder/shot.png"));
  EXPECT_EQ(reply["ok"], false);
  EXPECT_TRUE(reply["error"].get<std::string>().starts_with("/nonexistent-folder/shot.png: ")) << reply["error"];
}

TEST(ControlInspect, MembersViewKeysAndNewDocument) {
  Fixture f;
  Json before = f.call("ui.inspect")["result"];
  EXPECT_TRUE(before["canvasRect"].is_null());
  EXPECT_EQ(before["pages"], Json::array());
  EXPECT_EQ(before["balloons"], Json::array());
  EXPECT_TRUE(before["caret"].is_null());
  f.paint();
  const Json reply = f.call("ui.inspect");
  const std::string text = base::to_compact(reply);
  const Json& r = reply["result"];
  std::vector<std::string> keys;
  for (const auto& [key, value] : r.items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"balloon", "balloons", "canvasRect", "caret", "dialog", "dirty", "focused",
                                            "pages", "perf", "scale", "title", "ui", "view", "window"}));
  EXPECT_EQ(r["title"], "Document1");
  EXPECT_EQ(r["dirty"], false);
  EXPECT_TRUE(r["dialog"].is_null());
  EXPECT_EQ(r["window"], Json::array({1440.0, 920.0}));
  EXPECT_EQ(r["canvasRect"], Json::array({22.0, 182.0, 1418.0, 712.0}));  // between the chrome, past the rulers' band
  ASSERT_EQ(r["pages"].size(), 1u);
  EXPECT_EQ(r["pages"][0][2], base::json_f32(f.app.canvas.page_rects[0].width()));
  // The caret of an empty first paragraph lies inside the first page.
  ASSERT_TRUE(r["caret"].is_object()) << text;
  EXPECT_GT(r["caret"]["x"].get<double>(), r["pages"][0][0].get<double>());
  EXPECT_GT(r["caret"]["h"].get<double>(), 0);
  for (const char* key : {"frameMs", "layoutMs", "renderMs"}) EXPECT_TRUE(r["perf"][key].is_number()) << key;
  EXPECT_EQ(r["ui"], f.app.ui_state().to_value());
  std::vector<std::string> view_keys;
  for (const auto& [key, value] : r["view"].items()) view_keys.push_back(key);
  EXPECT_EQ(view_keys,
            (std::vector<std::string>{"clipboardPane", "commentsPane", "darkMode", "draw", "fit", "focusMode", "gridlines",
                                      "hideInk", "marks", "mode", "multiPage", "navPane", "proofing", "readMode", "ruler",
                                      "showMarkup", "styleInspector", "stylesPane", "tableGridlines", "trackChangesPane",
                                      "webWidth", "zoom"}));
  const std::size_t view_at = text.find("\"view\":{\"clipboardPane\"");
  EXPECT_NE(view_at, std::string::npos);

  // Non-finite numbers are null; an edit makes the document dirty.
  f.app.canvas.view_scale = std::nanf("");
  f.app.session.view.zoom = INFINITY;
  f.app.last_draw_ms = NAN;
  ASSERT_EQ(f.call("text.insert", Json{{"text", "x"}})["ok"], true);
  const Json after = f.call("ui.inspect")["result"];
  EXPECT_TRUE(after["scale"].is_null());
  EXPECT_TRUE(after["view"]["zoom"].is_null());
  EXPECT_TRUE(after["perf"]["frameMs"].is_null());
  EXPECT_EQ(after["dirty"], true);
}

TEST(ControlInspect, DialogIsItsJsonFormAndItsButtonsAreWidgets) {
  Fixture f;
  f.app.session.dirty = true;
  (void)f.app.run_command("file.close", Json::object());
  ASSERT_TRUE(f.app.dialog);
  EXPECT_EQ(f.call("ui.inspect")["result"]["dialog"], f.app.dialog->to_json().value());
  EXPECT_EQ(f.call("ui.widgets"), ok(Json{{"frame", 0}, {"pendingInput", 0}, {"widgets", Json::array()}}));
  f.paint();
  EXPECT_EQ(f.call("ui.widgets")["result"]["frame"], 3);
  const Json widgets = f.call("ui.widgets")["result"]["widgets"];
  ASSERT_FALSE(widgets.empty());
  Json button;
  for (const Json& w : widgets) {
    if (w["kind"] == "button" && w["area"] == "dialog" && button.is_null()) button = w;
  }
  // The prompt's row runs right to left: Cancel is the first button drawn.
  ASSERT_FALSE(f.ctx.dialog_windows.empty());
  EXPECT_EQ(button["label"], "Cancel");
  EXPECT_EQ(button["group"], f.ctx.dialog_windows.back().title);
  EXPECT_EQ(button["group"], "Halcyon Dovud");
  EXPECT_EQ(button["enabled"], true);
  ASSERT_EQ(button["rect"].size(), 4u);
}

TEST(ControlChannel, RequestsArePumpedInOrderAndInputTakesEffectLater) {
  Fixture f;
  auto [sender, receiver] = ui::control::make_request_queue();
  f.app.control_rx = std::move(receiver);
  std::vector<ui::control::ReplyReceiver> answers;
  for (const char* method : {"ui.key", "ui.text"}) {
    auto [reply, answer] = ui::control::make_reply_channel();
    ASSERT_TRUE(sender.send({method, Json{{"key", "Enter"}, {"text", "t"}}, reply}));
    answers.push_back(std::move(answer));
  }
  f.ctx.run_frame(f.app);
  for (auto& answer : answers) EXPECT_EQ(answer.wait_for(std::chrono::milliseconds(0)), kQueued);
  ASSERT_EQ(f.app.input_queue.size(), 3u);
  EXPECT_EQ(f.call("ui.widgets")["result"]["pendingInput"], 3);
  EXPECT_GT(f.ctx.repaints().repaints.load(), 0);
  f.ctx.run_frame(f.app);  // the key press and release go into this frame's input
  EXPECT_EQ(f.ctx.input().events.size(), 2u);
  EXPECT_EQ(f.call("ui.widgets")["result"]["pendingInput"], 1);
  // Once the App is gone the sender finds no receiver.
  { ui::App gone = std::move(f.app); }
  auto [reply, answer] = ui::control::make_reply_channel();
  EXPECT_FALSE(sender.send({"ui.inspect", Json::object(), reply}));
}

}  // namespace
