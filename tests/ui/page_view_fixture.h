// The page view on the headless toolkit: an App over a document whose registry records every
// command it runs (identifier and parameters), a clock the test moves, and frames run with
// injected events.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "commands/listing.h"
#include "doc/block.h"
#include "doc/document.h"
#include "engine/registry.h"
#include "engine/session.h"
#include "ui/shell/app.h"
#include "ui/toolkit/headless.h"
#include "program_services.h"

namespace page_view_test {

using base::Json;
namespace ev = ui::toolkit::event;

struct Sent {
  std::string id;
  Json params;
};
using SentLog = std::vector<Sent>;

// The identifiers of the commands sent, in order.
inline std::vector<std::string> ids_of(const SentLog& sent) {
  std::vector<std::string> ids;
  for (const Sent& s : sent) ids.push_back(s.id);
  return ids;
}

// The parameters of every command `id` sent, in order.
inline std::vector<Json> params_of(const SentLog& sent, std::string_view id) {
  std::vector<Json> out;
  for (const Sent& s : sent) {
    if (s.id == id) out.push_back(s.params);
  }
  return out;
}

// Modifiers as a key or button event carries them; Ctrl is the command key here.
inline ui::toolkit::Modifiers mods(bool shift, bool ctrl, bool alt) {
  ui::toolkit::Modifiers m;
  m.shift = shift;
  m.ctrl = ctrl;
  m.command = ctrl;
  m.alt = alt;
  return m;
}

// The program's registry with every handler wrapped to note its command first.
inline engine::session::SharedRegistry recording_registry(std::shared_ptr<SentLog> log) {
  std::vector<engine::session::CommandSpec> specs = engine::cmd::build_registry().specs;
  for (engine::session::CommandSpec& spec : specs) {
    // The ribbon asks for the formatting at the caret, and on the Equation tab for the
    // equation there, every frame; those queries are not commands the page view sends.
    if (!spec.handler || spec.id == "format.state" || spec.id == "equation.get") continue;
    spec.handler = [log, handler = std::move(spec.handler), id = spec.id](engine::session::Session& s, const Json& p) {
      log->push_back(Sent{id, p});
      return handler(s, p);
    };
  }
  return std::make_shared<const engine::session::CommandRegistry>(
      engine::cmd::registry_of(std::move(specs)));
}

// A document of `pages` pages: one paragraph each, every one after the first starting a page.
inline doc::Document paged(std::size_t pages, const std::string& text = "Hello world") {
  doc::Document d = doc::Document::create();
  d.body.clear();
  for (std::size_t i = 0; i < pages; ++i) {
    doc::Paragraph p = doc::Paragraph::from_text(text + " " + std::to_string(i + 1), doc::CharProps{});
    if (i > 0) p.props.pageBreakBefore = true;
    d.body.push_back(doc::share_block(std::move(p)));
  }
  return d;
}

class PageView {
 public:
  explicit PageView(doc::Document d, ui::AppHost host = {})
      : log_(std::make_shared<SentLog>()), app(make_app(std::move(d), std::move(host), log_, &now)) {
    // Two warm-up frames draw nothing.
    frame();
    frame();
  }

  // One frame with these events, `dt` seconds after the last.
  void frame(std::vector<ui::toolkit::Event> events = {}, double dt = 1.0 / 60) {
    time += dt;
    now += dt * 1000;
    ctx.next_input.time = time;
    ctx.next_input.events = std::move(events);
    ctx.run_frame(app);
  }
  // Frames without input until the page view stops asking for repaints, at most `limit`.
  int settle(int limit = 50) {
    int n = 0;
    while (n < limit) {
      const int before = ctx.repaints().repaints.load();
      frame();
      ++n;
      if (ctx.repaints().repaints.load() == before) break;
    }
    return n;
  }

  // The commands run since the last call.
  std::vector<Sent> take_sent() { return std::exchange(*log_, {}); }
  std::vector<std::string> take_ids() { return ids_of(take_sent()); }

  // Window point of a page point.
  ui::toolkit::Point at(std::size_t page, float x, float y) {
    if (app.canvas.page_rects.empty()) frame();
    const auto p = ui::canvas::page_to_screen(app, page, x, y);
    EXPECT_TRUE(p.has_value());
    return p.value_or(ui::toolkit::Point{});
  }

  // A press and a release in two frames, with the click count and modifiers.
  void click(ui::toolkit::Point p, ui::toolkit::Modifiers mods = {}, std::uint8_t clicks = 1) {
    frame({ev::PointerMoved{p}, ev::PointerButton{p, ev::Button::Primary, true, clicks, mods}});
    frame({ev::PointerButton{p, ev::Button::Primary, false, clicks, mods}});
  }

  // A primary press, a pointer move and a primary release, a frame each.
  void press(ui::toolkit::Point p) { frame({ev::PointerMoved{p}, ev::PointerButton{p, ev::Button::Primary, true, 1, {}}}); }
  void move(ui::toolkit::Point p) { frame({ev::PointerMoved{p}}); }
  void release(ui::toolkit::Point p) { frame({ev::PointerButton{p, ev::Button::Primary, false, 1, {}}}); }

  // The painter calls of the last frame that start with `prefix` and contain `part`.
  std::size_t count_calls_with(std::string_view prefix, std::string_view part) {
    std::size_t n = 0;
    for (const std::string& c : ctx.recorded().calls) n += c.starts_with(prefix) && c.find(part) != std::string::npos;
    return n;
  }

  std::size_t count_calls(std::string_view prefix) const {
    std::size_t n = 0;
    for (const std::string& c : const_cast<ui::toolkit::HeadlessContext&>(ctx).recorded().calls) {
      n += c.starts_with(prefix) ? 1 : 0;
    }
    return n;
  }

  double now = 1.0e12;
  double time = 0;

 private:
  static ui::App make_app(doc::Document d, ui::AppHost host, std::shared_ptr<SentLog> log, double* clock) {
    host.clock = [clock] { return *clock; };
    return ui::App(engine::session::Session(std::move(d), services_with(recording_registry(std::move(log)))), std::move(host));
  }

  std::shared_ptr<SentLog> log_;

 public:
  ui::App app;
  ui::toolkit::HeadlessContext ctx;
};

}  // namespace page_view_test
