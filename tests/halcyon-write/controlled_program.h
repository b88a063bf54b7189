// The real desktop program with one authorized control connection: requests by method name
// and waits for what the window shows. A test never assumes that a frame was drawn or a reply
// came within a fixed time: it waits for the condition it needs, within one generous limit,
// and a wait that runs out fails naming what it waited for.
#pragma once

#include <chrono>
#include <cstdlib>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "base/json_parse.h"
#include "desktop_program.h"
#include "render/picture.h"

namespace control_test {

// How long a reply may take: longer than the program's own limit on a reply, so that its
// "timeout" answer arrives rather than none.
inline constexpr std::chrono::seconds kReplyPatience{90};

class ControlledProgram : public DesktopProgram {
 protected:
  // Starts the program with `environment` set for it and the command line `args`, and
  // authorizes one connection; the test's own environment is as it was afterwards.
  void open(const std::map<std::string, std::string>& environment = {}, const std::vector<std::string>& args = {}) {
    std::vector<std::optional<std::string>> saved;
    for (const auto& [name, value] : environment) {
      const char* old = std::getenv(name.c_str());
      saved.push_back(old != nullptr ? std::optional<std::string>(old) : std::nullopt);
      ::setenv(name.c_str(), value.c_str(), 1);
    }
    key_ = start(args);
    std::size_t i = 0;
    for (const auto& [name, value] : environment) {
      const std::optional<std::string>& old = saved[i++];
      if (old) ::setenv(name.c_str(), old->c_str(), 1); else ::unsetenv(name.c_str());
    }
    ASSERT_EQ(key_.size(), 64u) << read_file(config_ / "stderr.txt");
    id_ = 0;
    client_.emplace(port_);
    ASSERT_TRUE(client_->connected());
    ASSERT_EQ(client_->call(Json{{"id", 0}, {"method", "auth"}, {"params", Json{{"key", key_}}}}, kReplyPatience),
              R"({"id":0,"ok":true,"result":{}})");
  }
  // The reply line to one request; on silence a failure naming the method, and the text
  // "<silent>" or "<closed>".
  std::string raw(std::string_view method, const Json& params = Json::object()) {
    const std::string line =
        client_->call(Json{{"id", ++id_}, {"method", std::string(method)}, {"params", params}}, kReplyPatience);
    if (line == "<silent>" || line == "<closed>") {
      ADD_FAILURE() << "no reply to " << method << " within " << kReplyPatience.count() << " s: " << line;
    }
    return line;
  }
  // The reply to one request; when none came or it does not read, a failure naming the
  // method and a reply of every member with "ok": false, so that the caller reads no member
  // of nothing.
  Json ask(std::string_view method, const Json& params = Json::object()) {
    const std::string line = raw(method, params);
    base::Result<Json> reply = base::parse_json(line);
    if (!reply || !reply->is_object()) {
      if (line != "<silent>" && line != "<closed>") ADD_FAILURE() << "the reply to " << method << " does not read: " << line;
      return Json{{"error", "no reply to " + std::string(method) + ": " + line.substr(0, 200)},
                  {"id", id_},
                  {"ok", false},
                  {"result", nullptr}};
    }
    EXPECT_EQ((*reply)["id"], id_) << method;
    return std::move(*reply);
  }

  // Waits until `done` holds, asking again within the one limit.
  template <class F>
  bool eventually(F done) {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (!done()) {
      if (std::chrono::steady_clock::now() >= deadline) return false;
      std::this_thread::sleep_for(20ms);
    }
    return true;
  }

  // The inspection once the page view has painted.
  Json painted() {
    Json inspected;
    wait_for("the page view to paint", [&] {
      inspected = ask("ui.inspect")["result"];
      return inspected.is_object() && !inspected["pages"].empty();
    });
    return inspected;
  }

  // Every widget of the last frame.
  Json widgets() { return ask("ui.widgets")["result"]["widgets"]; }

  // The first widget for which `match` holds, once two different frames in a row have drawn it
  // in the same place (a new window or menu settles where its size puts it, the ribbon fits
  // its groups to the window a frame after measuring them); null when it is not there or
  // still moving.
  template <class Match>
  Json steady_widget(Match match) {
    const auto first = [&](const Json& all) {
      for (const Json& w : all) {
        if (match(w)) return w;
      }
      return Json();
    };
    const auto frame_of = [](const Json& result) {
      return result["frame"].is_number() ? result["frame"].get<double>() : -1.0;
    };
    Json result = ask("ui.widgets")["result"];
    const Json before = first(result["widgets"]);
    if (before.is_null()) return before;
    const double seen = frame_of(result);
    if (!eventually([&] { return frame_of(result = ask("ui.widgets")["result"]) > seen; })) return Json();
    const Json after = first(result["widgets"]);
    return !after.is_null() && after["rect"] == before["rect"] ? after : Json();
  }

  // Every widget of that kind in that area, in drawing order.
  std::vector<Json> all(std::string_view kind, std::string_view area) {
    std::vector<Json> out;
    for (const Json& w : widgets()) {
      if (w["kind"] == kind && w["area"] == area) out.push_back(w);
    }
    return out;
  }
  // The widget of that kind whose label or hover text is `label` (in `area`, when one is
  // named), once it stands still; null when it is not drawn.
  Json find(std::string_view kind, std::string_view label, std::string_view area = {}) {
    return steady_widget([&](const Json& w) {
      return w["kind"] == kind && (w["label"] == label || w["hover"] == label) && (area.empty() || w["area"] == area);
    });
  }
  static std::pair<double, double> centre(const Json& rect) {
    return {rect[0].get<double>() + rect[2].get<double>() / 2, rect[1].get<double>() + rect[3].get<double>() / 2};
  }
  void click(const Json& widget) {
    ASSERT_TRUE(widget.is_object()) << "no such widget";
    const auto [x, y] = centre(widget["rect"]);
    ASSERT_EQ(ask("ui.click", Json{{"x", x}, {"y", y}})["ok"], true);
  }
  // Clicks the widget once it is drawn, then waits until `after` holds.
  template <class F>
  void click_then(std::string_view kind, std::string_view label, std::string_view area, F after) {
    Json w;
    ASSERT_TRUE(eventually([&] { return (w = find(kind, label, area)).is_object(); })) << kind << " " << label;
    click(w);
    ASSERT_TRUE(eventually(after)) << "after clicking " << label;
  }
  // Runs an engine command, which must succeed.
  void run(std::string_view command, Json params = Json::object()) {
    const Json reply = ask("engine.execute", Json{{"command", std::string(command)}, {"params", std::move(params)}});
    ASSERT_EQ(reply["ok"], true) << base::to_compact(reply);
  }

  // Waits until the program has handed every injected key, text and pointer event to a frame
  // and then drawn three frames more, so that what the input did is on the screen and among
  // the widgets. Injected input is taken a pointer event a frame.
  void settled() {
    double taken = 0;
    const auto frame = [](Json reply) {
      const Json n = reply["result"]["frame"];
      return n.is_number() ? n.get<double>() : -1.0;
    };
    wait_for("the program to take the injected input", [&] {
      Json reply = ask("ui.widgets");
      taken = frame(reply);
      return reply["result"]["pendingInput"] == 0;
    });
    wait_for("three frames drawn after the injected input", [&] { return frame(ask("ui.widgets")) >= taken + 3; });
  }

  // Sends a close request (SIGINT, taken as a closed window), and waits until the prompt that it
  // raises has drawn its three buttons; their rectangles by label.
  std::map<std::string, Json> close_prompt_buttons() {
    ::kill(program_, SIGINT);
    std::map<std::string, Json> buttons;
    wait_for("the three buttons of the Save Changes prompt", [&] {
      buttons.clear();
      for (const Json& w : widgets()) {
        if (w["kind"] == "button" && w["area"] == "dialog") buttons[w["label"].get<std::string>()] = w["rect"];
      }
      return buttons.size() >= 3;
    });
    return buttons;
  }

  // A screenshot of the window written to `path`, decoded, once the injected input so far has
  // been drawn.
  std::optional<render::PicturePixmap> screenshot(const fs::path& path) {
    settled();
    const Json taken = ask("ui.screenshot", Json{{"path", path.string()}});
    if (taken["ok"] != true) {
      ADD_FAILURE() << "no screenshot " << path << ": " << base::to_compact(taken);
      return std::nullopt;
    }
    const std::string png = read_file(path);
    return render::decode_png_straight(std::span(reinterpret_cast<const std::uint8_t*>(png.data()), png.size()));
  }

  std::string key_;
  std::optional<Client> client_;
  int id_ = 0;
};

}  // namespace control_test
