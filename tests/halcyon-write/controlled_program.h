// The real desktop program with one authorized control connection: requests by method name
// and the inspection once the page view has painted.
#pragma once

#include <cstdlib>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/json_parse.h"
#include "desktop_program.h"
#include "render/picture.h"

namespace control_test {

class ControlledProgram : public DesktopProgram {
 protected:
  // Starts the program with `environment` set for it and authorizes one connection; the
  // test's own environment is as it was afterwards.
  void open(const std::map<std::string, std::string>& environment = {}) {
    std::vector<std::optional<std::string>> saved;
    for (const auto& [name, value] : environment) {
      const char* old = std::getenv(name.c_str());
      saved.push_back(old != nullptr ? std::optional<std::string>(old) : std::nullopt);
      ::setenv(name.c_str(), value.c_str(), 1);
    }
    key_ = start();
    std::size_t i = 0;
    for (const auto& [name, value] : environment) {
      const std::optional<std::string>& old = saved[i++];
      if (old) ::setenv(name.c_str(), old->c_str(), 1); else ::unsetenv(name.c_str());
    }
    ASSERT_EQ(key_.size(), 64u) << read_file(config_ / "stderr.txt");
    id_ = 0;
    client_.emplace(port_);
    ASSERT_TRUE(client_->connected());
    ASSERT_EQ(client_->call(Json{{"id", 0}, {"method", "auth"}, {"params", Json{{"key", key_}}}}),
              R"({"id":0,"ok":true,"result":{}})");
  }
  std::string raw(std::string_view method, const Json& params = Json::object()) {
    return client_->call(Json{{"id", ++id_}, {"method", std::string(method)}, {"params", params}});
  }
  Json ask(std::string_view method, const Json& params = Json::object()) {
    const std::string line = raw(method, params);
    base::Result<Json> reply = base::parse_json(line);
    EXPECT_TRUE(reply) << line;
    if (!reply) return Json();
    EXPECT_EQ((*reply)["id"], id_);
    return std::move(*reply);
  }
  // The inspection once the page view has painted.
  Json painted() {
    for (int i = 0; i < 200; ++i) {
      Json r = ask("ui.inspect")["result"];
      if (!r["pages"].empty()) return r;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ADD_FAILURE() << "the page view never painted";
    return Json();
  }

  // Waits until `done` holds, asking again every 50 ms for up to 5 seconds.
  template <class F>
  bool eventually(F done) {
    for (int i = 0; i < 100; ++i) {
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  // Sends a close request, as the window manager does, and waits until the prompt that it
  // raises has drawn its three buttons; their rectangles by label.
  std::map<std::string, Json> close_prompt_buttons() {
    ::kill(program_, SIGTERM);
    std::map<std::string, Json> buttons;
    for (int i = 0; i < 100 && buttons.size() < 3; ++i) {
      const Json widgets = ask("ui.widgets")["result"]["widgets"];
      for (const Json& w : widgets) {
        if (w["kind"] == "button" && w["area"] == "dialog") buttons[w["label"].get<std::string>()] = w["rect"];
      }
      if (buttons.size() < 3) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return buttons;
  }

  // A screenshot of the window written to `path`, decoded.
  std::optional<render::PicturePixmap> screenshot(const fs::path& path) {
    const Json taken = ask("ui.screenshot", Json{{"path", path.string()}});
    EXPECT_TRUE(taken["result"].is_object()) << base::to_compact(taken);
    const std::string png = read_file(path);
    return render::decode_png_straight(std::span(reinterpret_cast<const std::uint8_t*>(png.data()), png.size()));
  }

  std::string key_;
  std::optional<Client> client_;
  int id_ = 0;
};

}  // namespace control_test
