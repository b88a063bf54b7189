// The pane item bodies on the headless toolkit: the style glyph, the clipboard item's Delete
// button, the close and clear buttons, and the Styles pane's right-click menu.
#include <gtest/gtest.h>

#include "page_view_fixture.h"
#include "ui/pane_items.h"

namespace {

using base::Json;
using page_view_test::PageView;
namespace ev = ui::toolkit::event;

// Two bare frames of `draw`: the primary button goes down at `at` in the first and up in the
// second.
void click(ui::toolkit::HeadlessContext& ctx, ui::toolkit::Point at, const std::function<void()>& draw) {
  ctx.next_input.events = {ev::PointerMoved{at}, ev::PointerButton{at, ev::Button::Primary, true, 1, {}}};
  ctx.begin_bare_frame();
  draw();
  ctx.next_input.events = {ev::PointerButton{at, ev::Button::Primary, false, 1, {}}};
  ctx.begin_bare_frame();
  draw();
}

struct Bare {
  ui::toolkit::HeadlessContext ctx;
  void click(ui::toolkit::Point at, const std::function<void()>& draw) { ::click(ctx, at, draw); }
};

TEST(PaneItems, GlyphCloseAndClearButtons) {
  EXPECT_EQ(ui::panes::style_kind_glyph_text(true), "a");
  EXPECT_EQ(ui::panes::style_kind_glyph_text(false), "\xC2\xB6");

  Bare bare;
  bool close = false;
  bare.click({11, 11}, [&] { ui::panes::close_button(bare.ctx, {0, 0}, close); });
  EXPECT_TRUE(close);
  bare.click({100, 100}, [&] { ui::panes::close_button(bare.ctx, {0, 0}, close); });
  EXPECT_TRUE(close);  // never cleared by the button

  const ui::theme::InterfacePalette palette = ui::theme::InterfacePalette::light();
  std::vector<bool> clicks;
  bare.click({10, 10}, [&] { clicks.push_back(ui::panes::inspector_clear_button(bare.ctx, {0, 0}, false, palette, "Reset to Normal")); });
  EXPECT_EQ(clicks, (std::vector<bool>{false, true}));
  clicks.clear();
  bare.click({10, 10}, [&] { clicks.push_back(ui::panes::inspector_clear_button(bare.ctx, {0, 0}, true, palette, "Reset to Normal")); });
  EXPECT_EQ(clicks, (std::vector<bool>{false, false}));
  // A disabled button shows no hover fill.
  for (const std::string& call : bare.ctx.recorded().calls) EXPECT_FALSE(call.starts_with("rrect")) << call;
}

TEST(PaneItems, DeleteAndStyleMenuRunTheirCommands) {
  // Every command the interface runs, as the host sees it (whether or not it is available).
  auto seen = std::make_shared<std::vector<page_view_test::Sent>>();
  ui::AppHost host;
  host.command_hook = [seen](std::string_view id, const Json& params) { seen->push_back({std::string(id), params}); };
  PageView view(page_view_test::paged(1), std::move(host));
  const auto take_sent = [&] { return std::exchange(*seen, {}); };
  take_sent();
  ui::toolkit::HeadlessContext& ctx = view.ctx;
  click(ctx, {5, 5}, [&] { ui::panes::clipboard_item_delete(ctx, view.app, {0, 0}, 3); });
  std::vector<page_view_test::Sent> sent = take_sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].id, "edit.deleteClipboardItem");
  EXPECT_EQ(sent[0].params, (Json{{"index", 3}}));

  click(ctx, {5, 22 + 11}, [&] { ui::panes::style_context_menu(ctx, view.app, {0, 0}, "Heading1"); });
  sent = take_sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].id, "styles.updateToMatch");
  EXPECT_EQ(sent[0].params, (Json{{"style", "Heading1"}}));
}

}  // namespace
