// The desktop interface on a document in a headless window, with a recorder of every command
// its interface runs (identifier and parameters, "ui." ones included) and the widgets of the
// last frame looked up by kind, label and area.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "doc/document.h"
#include "engine/session.h"
#include "ui/i18n/i18n.h"
#include "ui/shell/app.h"
#include "ui/toolkit/headless.h"
#include "program_services.h"

namespace window_test {

using base::Json;
using Ran = std::vector<std::pair<std::string, Json>>;

// An application on a new document that records every command its interface runs, without a
// window.
struct Recorder {
  Recorder() : app(make_app()) {
    app.host.command_hook = [this](std::string_view id, const Json& params) { ran.emplace_back(id, params); };
    ui::i18n::set_active_language(ui::i18n::LANGUAGES[0]);
  }
  static ui::App make_app() {
    return ui::App(engine::session::Session(doc::Document::create(), program_services()), ui::AppHost{});
  }
  ui::App app;
  Ran ran;
};

struct RecordingWindow {
  explicit RecordingWindow(doc::Document document) : app(make_app(std::move(document))) {
    app.host.command_hook = [this](std::string_view id, const Json& params) { ran.emplace_back(id, params); };
    ui::i18n::set_active_language(ui::i18n::LANGUAGES[0]);
    for (int i = 0; i < 3; ++i) frame();  // the warm-up frames
  }
  static ui::App make_app(doc::Document document) {
    return ui::App(engine::session::Session(std::move(document), program_services()), ui::AppHost{});
  }
  void frame(std::vector<ui::toolkit::Event> events = {}) {
    ctx.next_input.events = std::move(events);
    ctx.run_frame(app);
  }
  // A widget of the last frame whose label or hover text is `label`; any area when empty.
  std::optional<ui::toolkit::Widget> find(std::string_view kind, std::string_view label,
                                          std::string_view area = {}) const {
    for (const ui::toolkit::Widget& w : ctx.widgets()) {
      if (w.kind == kind && (w.label == label || w.hover == label) && (area.empty() || w.area == area)) return w;
    }
    return std::nullopt;
  }
  std::vector<ui::toolkit::Widget> in_area(std::string_view area, std::string_view kind = {}) const {
    std::vector<ui::toolkit::Widget> out;
    for (const ui::toolkit::Widget& w : ctx.widgets()) {
      if (w.area == area && (kind.empty() || w.kind == kind)) out.push_back(w);
    }
    return out;
  }
  // A primary click at the centre of `r`: move, press, release.
  static std::vector<ui::toolkit::Event> click_at(const ui::toolkit::Rect& r) {
    namespace ev = ui::toolkit::event;
    const ui::toolkit::Point at{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    return {ev::PointerMoved{at}, ev::PointerButton{at, ev::Button::Primary, true, 1, {}},
            ev::PointerButton{at, ev::Button::Primary, false, 1, {}}};
  }
  // Clicks the widget and runs the frame that shows the outcome.
  void click(std::string_view kind, std::string_view label, std::string_view area = {}) {
    const std::optional<ui::toolkit::Widget> w = find(kind, label, area);
    ASSERT_TRUE(w) << kind << " " << label;
    frame(click_at(w->rect));
    frame();
  }

  ui::App app;
  ui::toolkit::HeadlessContext ctx;
  Ran ran;
};

}  // namespace window_test
