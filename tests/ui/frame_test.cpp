#include <algorithm>
#include <gtest/gtest.h>

#include <cmath>

#include "engine/sample.h"
#include "ui/i18n/i18n.h"
#include "ui/shell/app.h"
#include "ui/toolkit/headless.h"
#include "ui/toolkit/ui_memory.h"
#include "program_services.h"

namespace {

using ui::toolkit::HeadlessContext;

ui::App handbook_app() {
  return ui::App(engine::session::Session(engine::sample::handbook(), program_services()), ui::AppHost{});
}

std::size_t count_prefix(const std::vector<std::string>& calls, std::string_view prefix) {
  std::size_t n = 0;
  for (const std::string& c : calls) n += c.starts_with(prefix) ? 1 : 0;
  return n;
}

TEST(Frames, WarmUpThenPagesInOneColumn) {
  ui::App app = handbook_app();
  HeadlessContext ctx;
  ctx.run_frame(app);
  ctx.run_frame(app);
  EXPECT_TRUE(ctx.recorded().calls.empty());  // two empty warm-up frames
  EXPECT_TRUE(ctx.titles.empty());
  EXPECT_EQ(ctx.repaints().repaints.load(), 2);

  ctx.run_frame(app);
  EXPECT_EQ(ctx.titles, std::vector<std::string>{"The Open Studio Handbook - Halcyon Dovud"});  // its title property
  const std::vector<ui::toolkit::Rect>& pages = app.canvas.page_rects;
  ASSERT_GT(pages.size(), 1u);
  // The page view lies below the title bar (38), the tab strip (30) and the group row (92) and
  // above the status bar (26); the rulers' band of 22 points takes its left and top.
  EXPECT_EQ(app.canvas.canvas_rect, (ui::toolkit::Rect{22, 182, 1440, 894}));
  EXPECT_FLOAT_EQ(app.canvas.view_scale, 4.0F / 3.0F);
  // Letter pages at 4/3: 816 wide, centred in the canvas width less 14 points, 18 points apart.
  EXPECT_NEAR(pages[0].width(), 816, 0.01);
  EXPECT_EQ(pages[0].left, 22 + (1418 - 14 - 816) / 2);
  EXPECT_EQ(pages[0].top, 182 + 18);
  EXPECT_NEAR(pages[1].top - pages[0].bottom, 18, 0.5);
  // The pages in view and within 200 points of it are rendered, each once, drawn 1:1: below
  // the ribbon, the second page starts more than 200 points under the window.
  // The ribbon's previews have pictures of their own; pages are counted apart from them.
  const int ribbon_pictures = static_cast<int>(std::count_if(ctx.textures.begin(), ctx.textures.end(), [](const auto& t) {
    return !t.first.starts_with("page");
  }));
  EXPECT_EQ(ctx.texture_uploads - ribbon_pictures, 1);
  const auto& page0 = ctx.textures.at("page0")->image();
  EXPECT_GE(page0.width, 816u);
  EXPECT_LE(page0.width, 817u);
  EXPECT_EQ(count_prefix(ctx.recorded().calls, "image page0 316 200 " + std::to_string(316 + page0.width)), 1u);
  EXPECT_EQ(count_prefix(ctx.recorded().calls, "rect 0 160 1440 894 #E6E6E6FF"), 1u);
  EXPECT_GT(app.canvas.render_ms, 0);

  // Nothing changed: no new pictures, no new title.
  ctx.run_frame(app);
  EXPECT_EQ(ctx.texture_uploads - ribbon_pictures, 1);
  EXPECT_EQ(ctx.titles.size(), 1u);

  // Scrolling (a touchpad's fraction of lines, applied at once) brings the second page into
  // view; its picture was made with the first. A zoom renders again at the new scale.
  ctx.next_input.events.emplace_back(ui::toolkit::event::PointerMoved{{700, 400}});
  ctx.next_input.events.emplace_back(ui::toolkit::event::Wheel{{0, -20.5F}, ui::toolkit::event::WheelUnit::Line, {}});
  ctx.run_frame(app);
  EXPECT_FLOAT_EQ(app.canvas.scroll_offset.y, 20.5F * 56);
  EXPECT_GT(app.canvas.scroll_offset.y, 0);
  EXPECT_LT(app.canvas.page_rects[1].top, 920);
  EXPECT_EQ(ctx.texture_uploads - ribbon_pictures, 2);
  app.session.view.zoom = 1.5F;
  ctx.run_frame(app);
  EXPECT_FLOAT_EQ(app.canvas.view_scale, 2.0F);
  EXPECT_GE(ctx.textures.at("page0")->image().width, 1224u);
}

TEST(Frames, InterfaceSizeThemeAndMemory) {
  ui::App app = handbook_app();
  HeadlessContext ctx;
  app.ui.interface_size = 125;
  for (int i = 0; i < 3; ++i) ctx.run_frame(app);
  EXPECT_FLOAT_EQ(ctx.zoom_factor(), 1.25F);
  EXPECT_FLOAT_EQ(app.canvas.canvas_rect->width(), 1440 / 1.25F - 22);
  EXPECT_EQ(ui::ui_memory::theme_choice(ctx), ui::theme::ThemeChoice::Light);
  // The same choice stored as another type is not found.
  EXPECT_EQ(ctx.memory().get<int>(ui::toolkit::memory_id("interface_palette")), std::nullopt);

  const int uploads = ctx.texture_uploads;
  ctx.run_frame(app);
  EXPECT_EQ(ctx.texture_uploads, uploads);
  app.ui.theme = ui::theme::ThemeChoice::Dark;  // page colours follow the theme
  ctx.run_frame(app);
  EXPECT_GT(ctx.texture_uploads, uploads);
  EXPECT_EQ(ui::ui_memory::theme_choice(ctx), ui::theme::ThemeChoice::Dark);
  EXPECT_TRUE(app.is_dark(std::nullopt));
  app.ui.theme = ui::theme::ThemeChoice::System;
  EXPECT_FALSE(app.is_dark(std::nullopt));  // unknown system mode counts as light
}

}  // namespace

namespace {

TEST(Frames, LanguageSettingTranslatesTheWindow) {
  ui::App app(engine::session::Session(doc::Document{}, program_services()), ui::AppHost{});
  app.ui.language = "JA";
  HeadlessContext ctx;
  for (int i = 0; i < 3; ++i) ctx.run_frame(app);
  ASSERT_FALSE(ctx.titles.empty());
  EXPECT_TRUE(ctx.titles.back().starts_with("文書 1")) << ctx.titles.back();
  EXPECT_EQ(ui::i18n::active_language().code, "ja");
  // An unknown setting falls back to the system language, English under the test environment
  // unless it names another.
  app.ui.language = "xx";
  ctx.run_frame(app);
  EXPECT_EQ(&ui::i18n::active_language(), &ui::i18n::system_language());
  ui::i18n::set_active_language(ui::i18n::LANGUAGES[0]);
}

}  // namespace
