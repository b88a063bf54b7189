/*
 * Exercises the small pictures shown for styles, symbols and fonts, from drawing the pixels to
 * keeping them as textures. A request looks up its key first; a miss renders and uploads, but only
 * within a per-frame budget that begin_bare_frame renews. The budget, the stored textures and the
 * styles fingerprint live in a ThumbnailCache that the caller passes in, while the headless
 * context records uploads, repaint requests and draw calls for the tests to inspect. Font rows
 * have a budget of their own and need no such cache from the caller.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "doc/block.h"
#include "doc/document.h"
#include "doc/para.h"
#include "ui/ribbon/previews.h"
#include "ui/toolkit/headless.h"

namespace {

using ui::previews::ThumbnailCache;
using ui::toolkit::HeadlessContext;
using ui::toolkit::Image;

doc::Blocks sample_blocks(std::string_view text) {
  return doc::Blocks{doc::share_block(doc::Paragraph::from_text(text, doc::CharProps{}))};
}

// A made-up picture of one pixel, counting how often it is made.
struct CountingRender {
  // A pointer, so that copies of this callable still add to the test's own counter.
  int* calls;
  std::optional<Image> operator()() const {
    ++*calls;
    return Image{1, 1, {1, 2, 3, 255}};
  }
};

TEST(Previews, RenderThumbnailSizesAndScales) {
  const doc::Document source = doc::Document::create();
  const doc::Blocks blocks = sample_blocks("AaBbCcDd");
  struct Case {
    float width, height, scale, margin;
    std::uint32_t w, h;
  };
  // With margin 1 the width grows by two and the height by one: 220 × 30 becomes 222 × 31, and
  // scale 2 doubles that to 444 × 62. A side is held between 1 and 16,000 pixels, so bad sizes
  // still give a picture.
  const Case cases[] = {
      {220, 30, 1, 1, 222, 31},
      {220, 30, 2, 1, 444, 62},
      {220, 30, 0, 1, 222, 31},                                          // scale 0 counts as 1
      {220, 30, -3, 1, 222, 31},                                         // negative too
      {220, 30, std::numeric_limits<float>::infinity(), 1, 222, 31},     // and not finite
      {-10, 30, 1, 2, 1, 32},                                            // no width: one pixel
      {20000, 20, 1, 0, 16000, 20},                                      // capped side
  };
  for (const Case& c : cases) {
    const auto image = ui::previews::render_thumbnail(source, blocks, c.width, c.height, c.scale, c.margin);
    ASSERT_TRUE(image) << c.width << " " << c.scale;
    EXPECT_EQ(image->width, c.w) << c.width << " " << c.scale;
    EXPECT_EQ(image->height, c.h) << c.width << " " << c.scale;
    EXPECT_EQ(image->rgba.size(), std::size_t{image->width} * image->height * 4);
  }
}

TEST(Previews, RenderedTextInksThePicture) {
  const doc::Document source = doc::Document::create();
  const auto image = ui::previews::render_thumbnail(source, sample_blocks("AaBbCcDd"), 220, 30, 1, 1);
  ASSERT_TRUE(image);
  std::size_t dark = 0;
  // Counts pixels whose red value is below half. The low threshold of 20 proves that text was
  // drawn without tying the test to exact glyph shapes.
  for (std::size_t i = 0; i + 3 < image->rgba.size(); i += 4) dark += image->rgba[i] < 128 ? 1 : 0;
  EXPECT_GT(dark, 20U);
  // The page is white outside the text: the first pixel is.
  EXPECT_EQ(image->rgba[0], 255);
}

TEST(Previews, UnpremultiplyUsesIntegerRounding) {
  // Each colour becomes colour × 255 / alpha, rounded: 64 at alpha 128 is 127.5 and gives 128, and
  // 1 at alpha 100 is 2.55 and gives 3. 200 at alpha 100 would be 510 and is capped at 255. Pixels
  // with alpha 0 or 255 stay as they are, which also avoids dividing by zero.
  std::vector<std::uint8_t> px{64, 64, 64, 128, 10, 20, 30, 0, 10, 20, 30, 255, 200, 200, 1, 100};
  ui::previews::unpremultiply(px);
  const std::vector<std::uint8_t> want{128, 128, 128, 128, 10, 20, 30, 0, 10, 20, 30, 255, 255, 255, 3, 100};
  EXPECT_EQ(px, want);
}

TEST(Previews, FingerprintFollowsStylesNotText) {
  ThumbnailCache cache;
  doc::Document document = doc::Document::create();
  const std::uint64_t first = ui::previews::styles_fingerprint(cache, document, 1);
  // Typing: a new revision, the same styles.
  document.body = sample_blocks("typed text");
  EXPECT_EQ(ui::previews::styles_fingerprint(cache, document, 2), first);
  // A style edit changes it, but only once the revision moves on.
  doc::Style style = *document.styles.get("Normal");
  style.para.spaceAfter = 30;
  document.styles.set_style(style);
  // The revision is still 2, so the stored fingerprint is returned without looking at the styles.
  // A caller must pass a new revision after an edit or it keeps getting the old value.
  EXPECT_EQ(ui::previews::styles_fingerprint(cache, document, 2), first);
  const std::uint64_t edited = ui::previews::styles_fingerprint(cache, document, 3);
  EXPECT_NE(edited, first);
  // A theme colour does too.
  document.settings.themeColors.at(0) = doc::Rgb{1, 2, 3};
  EXPECT_NE(ui::previews::styles_fingerprint(cache, document, 4), edited);
}

TEST(Previews, CacheRendersOncePerKeyAndNineAFrame) {
  HeadlessContext ctx;
  ThumbnailCache cache;
  int calls = 0;
  ctx.begin_bare_frame();
  ASSERT_TRUE(ui::previews::cached_texture(cache, ctx, "k0", CountingRender{&calls}));
  ASSERT_TRUE(ui::previews::cached_texture(cache, ctx, "k0", CountingRender{&calls}));
  EXPECT_EQ(calls, 1);
  // Together with k0 this makes nine renders, which uses up the frame's budget exactly and so asks
  // for no repaint yet.
  for (int i = 1; i < 9; ++i) {
    EXPECT_TRUE(ui::previews::cached_texture(cache, ctx, "k" + std::to_string(i), CountingRender{&calls}));
  }
  EXPECT_EQ(ctx.repaints().repaints, 0);
  // The tenth miss of the frame renders nothing and asks for another frame.
  EXPECT_FALSE(ui::previews::cached_texture(cache, ctx, "k9", CountingRender{&calls}));
  EXPECT_EQ(calls, 9);
  EXPECT_EQ(ctx.repaints().repaints, 1);
  // Found textures cost nothing of the budget.
  EXPECT_TRUE(ui::previews::cached_texture(cache, ctx, "k3", CountingRender{&calls}));
  // The next frame starts counting again.
  ctx.begin_bare_frame();
  EXPECT_TRUE(ui::previews::cached_texture(cache, ctx, "k9", CountingRender{&calls}));
  // k9 was not marked as failed when it was put off; it is simply rendered as the tenth picture in
  // all.
  EXPECT_EQ(calls, 10);
  EXPECT_EQ(ctx.textures.count("k9"), 1U);
}

TEST(Previews, FailedRenderCountsAgainstTheBudgetWithoutRepaint) {
  HeadlessContext ctx;
  ThumbnailCache cache;
  ctx.begin_bare_frame();
  const auto none = [] { return std::optional<Image>{}; };
  // An empty result uses up the budget just as a picture does, so a run of failures cannot make
  // one frame slow.
  for (int i = 0; i < 9; ++i) EXPECT_FALSE(ui::previews::cached_texture(cache, ctx, "n" + std::to_string(i), none));
  EXPECT_EQ(ctx.repaints().repaints, 0);
  // Failures are not remembered, so the same key would be tried again later.
  EXPECT_TRUE(cache.textures.empty());
  int calls = 0;
  // This render would succeed, but the nine failures have spent the frame's budget and it is not
  // even called.
  EXPECT_FALSE(ui::previews::cached_texture(cache, ctx, "ok", CountingRender{&calls}));
  EXPECT_EQ(calls, 0);
}

TEST(Previews, CacheEmptiesPastFourHundred) {
  HeadlessContext ctx;
  ThumbnailCache cache;
  int calls = 0;
  for (int i = 0; i < 401; ++i) {
    // A new frame after every nine keys keeps the budget from refusing any of them.
    if (i % 9 == 0) ctx.begin_bare_frame();
    ASSERT_TRUE(ui::previews::cached_texture(cache, ctx, "e" + std::to_string(i), CountingRender{&calls}));
  }
  // The size is tested before a new texture is added. The 401st finds 400 and is let in; the next
  // miss finds 401, empties the cache and is then stored alone.
  EXPECT_EQ(cache.textures.size(), 401U);
  ctx.begin_bare_frame();
  ASSERT_TRUE(ui::previews::cached_texture(cache, ctx, "last", CountingRender{&calls}));
  EXPECT_EQ(cache.textures.size(), 1U);
  EXPECT_EQ(cache.textures.count("last"), 1U);
}

TEST(Previews, KeysAndSymbols) {
  EXPECT_EQ(ui::previews::number_text(1), "1");
  EXPECT_EQ(ui::previews::number_text(1.25), "1.25");
  EXPECT_EQ(ui::previews::number_text(376), "376");
  // The code point is written in lowercase hex without a prefix, and the scale in the short form
  // of number_text.
  EXPECT_EQ(ui::previews::symbol_key({"Aptos", 0x3A9, 1.5F}), "symbol:Aptos:3a9:1.5");

  const auto mask = ui::previews::glyph_image("Aptos", 'W', 1);
  ASSERT_TRUE(mask);
  EXPECT_EQ(mask->width, 28U);
  bool inked = false;
  for (std::size_t i = 0; i + 3 < mask->rgba.size(); i += 4) {
    // Colour equals alpha in every pixel, as in a white glyph with premultiplied alpha, so the
    // mask can be tinted when drawn.
    EXPECT_EQ(mask->rgba[i], mask->rgba[i + 3]);
    inked = inked || mask->rgba[i + 3] > 100;
  }
  EXPECT_TRUE(inked);
  EXPECT_EQ(mask->rgba[3], 0);  // the background is clear
  // 0xD800 is a surrogate, not a character, so there is no glyph to draw.
  EXPECT_FALSE(ui::previews::glyph_image("Aptos", 0xD800, 1));

  HeadlessContext ctx;
  ThumbnailCache cache;
  ctx.begin_bare_frame();
  const ui::previews::GlyphRequest glyph{"Aptos", 'W', 1};
  const auto texture = ui::previews::symbol_texture(cache, ctx, ui::previews::symbol_key(glyph), glyph);
  ASSERT_TRUE(texture);
  // 'W' is code point 0x57, which gives "57" in the key.
  EXPECT_EQ(ctx.textures.count("symbol:Aptos:57:1"), 1U);
}

TEST(Previews, FontRowsRenderTwelveAFrame) {
  HeadlessContext ctx;
  ctx.framebuffer_scale = 2;
  ctx.next_input.time = 1.0;
  ctx.begin_bare_frame();
  // Thirteen rows of 24 points, one more than a frame will render. The last spans 288 to 312, so
  // its fallback text is centred at 300.
  for (int i = 0; i < 13; ++i) {
    const float top = 24.0F * static_cast<float>(i);
    ui::previews::font_preview_row(ctx, {0, top, 300, top + 24}, i == 12 ? "Courier Prime" : "Aptos " + std::to_string(i));
  }
  EXPECT_EQ(ctx.texture_uploads, 12);
  EXPECT_EQ(ctx.repaints().repaints, 1);
  const auto& calls = ctx.recorded().calls;
  // The thirteenth shows its name as text; the others draw their picture at half its pixel size.
  EXPECT_NE(std::find_if(calls.begin(), calls.end(),
                         [](const std::string& c) { return c.starts_with("text 8.000,300.000") && c.ends_with("Courier Prime"); }),
            calls.end());
  const auto& tex = ctx.textures.at("font:Aptos 0");
  EXPECT_EQ(tex->size()[0], 488U);  // (240 + 4) points at 2 pixels a point
  // The picture covers x from 6 to 250, which is 244 points and matches its 488 pixels at two per
  // point.
  EXPECT_NE(std::find(calls.begin(), calls.end(), "image font:Aptos 0 6 1 250 23"), calls.end());

  // The next frame gives the last row its picture; the first rows keep theirs.
  ctx.next_input.time = 2.0;
  // The point (10, 290) lies inside the last row and outside the first, so the click and the hover
  // belong to that row alone.
  ctx.next_input.events.push_back(ui::toolkit::event::PointerButton{{10, 290}});
  ctx.begin_bare_frame();
  const auto response = ui::previews::font_preview_row(ctx, {0, 288, 300, 312}, "Courier Prime");
  EXPECT_TRUE(response.clicked);
  EXPECT_TRUE(response.hovered);
  ui::previews::font_preview_row(ctx, {0, 0, 300, 24}, "Aptos 0");
  // One upload more than before: the last row now gets its picture, and "Aptos 0" is drawn from
  // the texture it already had.
  EXPECT_EQ(ctx.texture_uploads, 13);
  // The hovered row is called first in this frame, and its fill has to come before its picture or
  // it would cover it.
  EXPECT_EQ(ctx.recorded().calls.front().substr(0, 6), "rrect ");  // the hover fill
}

}  // namespace
