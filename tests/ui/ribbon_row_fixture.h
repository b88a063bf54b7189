// One tab's ribbon groups drawn in bare headless frames, without the tab strip or the rest of
// the window, so that any tab's row shows whatever the selection is.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/json.h"
#include "engine/session.h"
#include "ui/i18n/i18n.h"
#include "ui/ribbon/ribbon.h"
#include "ui/ribbon/ribbon_items.h"
#include "ui/shell/app.h"
#include "ui/toolkit/headless.h"
#include "ui/toolkit/widgets_kit.h"
#include "program_services.h"

namespace ribbon_test {

// A headless window that keeps the widgets of its current bare frame.
struct RowWindow : ui::toolkit::HeadlessContext {
  std::vector<ui::toolkit::Widget> seen;
  void record_widget(ui::toolkit::Widget widget) override { seen.push_back(std::move(widget)); }

  // One frame of `tab`'s groups with the given input, each group under its caption.
  void draw_row(ui::App& app, std::string_view tab, std::vector<ui::toolkit::Event> events = {}) {
    seen.clear();
    next_input.events = std::move(events);
    begin_bare_frame();
    const engine::session::Reply state = app.session.execute("format.state", base::Json::object());
    const base::Json format_state = state ? *state : base::Json();
    const ui::ribbon::FrameValues values = ui::ribbon::frame_values(app, tab, &format_state);
    float x = 10;
    for (const ui::ribbon::GroupDef& group : ui::ribbon::tab_row(tab)) {
      const ui::widgets::Scope scope("ribbon", std::string(group.caption));
      if (const ui::ribbon::GroupContent content = ui::ribbon::group_content(tab, group.caption, values)) {
        x += content(*this, app, ui::toolkit::Point{x, 40}) + 20;
      }
    }
    ui::widgets::finish_frame(*this);
  }
};

inline ui::toolkit::Point centre(const ui::toolkit::Widget& w) {
  return ui::toolkit::Point{(w.rect.left + w.rect.right) / 2, (w.rect.top + w.rect.bottom) / 2};
}

// A press and release at the middle of `w`.
inline std::vector<ui::toolkit::Event> click_on(const ui::toolkit::Widget& w) {
  namespace ev = ui::toolkit::event;
  const ui::toolkit::Point at = centre(w);
  return {ev::PointerMoved{at}, ev::PointerButton{at, ev::Button::Primary, true, 1, {}},
          ev::PointerButton{at, ev::Button::Primary, false, 1, {}}};
}

// An application on a one-paragraph document whose commands are recorded as the interface
// runs them, and the window its rows are drawn in.
struct RowApp {
  RowApp() : app(make_app()) {
    app.host.command_hook = [this](std::string_view id, const base::Json& params) { ran.emplace_back(id, params); };
    ui::i18n::set_active_language(ui::i18n::LANGUAGES[0]);
  }
  static ui::App make_app() {
    return ui::App(engine::session::Session(doc::Document::from_text("a"), program_services()), ui::AppHost{});
  }
  void frame(std::string_view tab, std::vector<ui::toolkit::Event> events = {}) {
    window.draw_row(app, tab, std::move(events));
  }
  void click(std::string_view tab, const ui::toolkit::Widget& w) { frame(tab, click_on(w)); }
  std::optional<ui::toolkit::Widget> find(std::string_view kind, std::string_view label) const {
    for (const ui::toolkit::Widget& w : window.seen) {
      if (w.kind == kind && w.label == label) return w;
    }
    return std::nullopt;
  }
  std::optional<ui::toolkit::Widget> find(std::string_view group, std::string_view kind, std::string_view label) const {
    for (const ui::toolkit::Widget& w : window.seen) {
      if (w.area == "ribbon" && w.group == group && w.kind == kind && w.label == label) return w;
    }
    return std::nullopt;
  }
  RowWindow window;
  ui::App app;
  std::vector<std::pair<std::string, base::Json>> ran;
};

}  // namespace ribbon_test
