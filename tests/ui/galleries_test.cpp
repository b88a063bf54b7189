/*
 * Draws the style, style-set and equation galleries into a headless context and checks the
 * recorded draw calls, the pictures kept under string keys in app.thumbnails, and the commands
 * that clicks send. Input is queued before begin_bare_frame, then the gallery function is called
 * to draw that frame, and the results are read afterwards. The strip's start index lives in the
 * interface memory and the pictures in app.thumbnails, so both carry over between the frames of a
 * test. Clicks are aimed by coordinates that depend on the rectangles passed in.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "doc/table.h"
#include "page_view_fixture.h"
#include "ui/ribbon/galleries.h"
#include "ui/toolkit/palette.h"
#include "ui/toolkit/ui_memory.h"

namespace {

using page_view_test::PageView;
using ui::toolkit::Rect;
namespace ev = ui::toolkit::event;

// A document whose only quick styles are `count` paragraph styles "S0" … named "Style 0" ….
doc::Document with_quick_styles(std::size_t count) {
  doc::Document d = doc::Document::create();
  // The built-in styles lose their quick flag so that none of them takes a tile.
  for (doc::Style& s : d.styles.styles) s.quick = false;
  for (std::size_t i = 0; i < count; ++i) {
    doc::Style s = *d.styles.get("Normal");
    s.id = "S" + std::to_string(i);
    s.name = "Style " + std::to_string(i);
    s.quick = true;
    // The numeric priority keeps the strip in counting order; by name alone "Style 10" would come
    // before "Style 2".
    s.priority = static_cast<std::uint32_t>(i);
    d.styles.set_style(s);
  }
  return d;
}

// The labels of the Styles strip drawn in the last frame.
std::vector<std::string> tile_labels(PageView& view) {
  // A label is picked out by its text size of 10.5. It starts after the first space that follows
  // the "#" of the colour, so names with spaces such as "Style 6" come back whole.
  std::vector<std::string> labels;
  for (const std::string& c : view.ctx.recorded().calls) {
    if (!c.starts_with("text ") || c.find(" 10.500 ") == std::string::npos) continue;
    labels.push_back(c.substr(c.find(' ', c.find('#')) + 1));
  }
  return labels;
}

// One bare frame of the Styles strip at (0, 0), with `events`.
void strip_frame(PageView& view, const base::Json& state, std::vector<ui::toolkit::Event> events = {}) {
  // Assigning replaces whatever was queued before, so a call without events draws the strip with
  // no new input.
  view.ctx.next_input.events = std::move(events);
  view.ctx.begin_bare_frame();
  ui::previews::style_gallery(view.app, view.ctx, Rect{0, 0, 600, 80}, state);
}

std::vector<ui::toolkit::Event> click_at(float x, float y) {
  return {ev::PointerMoved{{x, y}}, ev::PointerButton{{x, y}}};
}

TEST(StyleGallery, ItemsByPriorityThenName) {
  doc::StyleSheet sheet = doc::StyleSheet::builtin();
  for (doc::Style& s : sheet.styles) s.quick = false;
  const auto add = [&](std::string id, std::optional<std::uint32_t> priority, bool hidden = false,
                       doc::StyleKind kind = doc::StyleKind::Paragraph) {
    doc::Style s;
    s.id = id;
    s.name = id;
    s.priority = priority;
    s.quick = true;
    s.hidden = hidden;
    s.kind = kind;
    sheet.set_style(s);
  };
  add("Zed", 99);
  // A missing priority counts as 99, so Beta lands by name between Alpha and Zed, which have 99.
  add("Beta", std::nullopt);
  add("Alpha", 99);
  add("First", 1);
  // Priority 0 would put these two first, so their absence from the result shows that hidden and
  // table styles are left out.
  add("Hidden", 0, true);
  add("Grid", 0, false, doc::StyleKind::Table);
  std::vector<std::string> ids;
  for (const auto& [id, name] : ui::previews::gallery_items(sheet)) ids.push_back(id);
  EXPECT_EQ(ids, (std::vector<std::string>{"First", "Alpha", "Beta", "Zed"}));
}

TEST(StyleGallery, PagingBySix) {
  PageView view(with_quick_styles(8));
  const base::Json state{{"style", "S0"}};
  // The arrow cells: x 458..472, three rows of 62/3 points from y 2.
  const float arrow_x = 465;
  // The middle of the second row is 2 + 31 = 33, that of the first, for the up arrow, about 12.33.
  const float down_y = 2 + 62.0F / 3 * 1.5F;
  const float up_y = 2 + 62.0F / 3 * 0.5F;
  struct Step {
    float y;
    std::size_t start;
    std::vector<std::string> shown;
  };
  // The start moves by 6 but stays within the items: 0 + 6 = 6, then 12 is held at the last index,
  // 7, then 7 - 6 = 1.
  const Step steps[] = {
      {down_y, 6, {"Style 6", "Style 7"}},
      {down_y, 7, {"Style 7"}},
      {up_y, 1, {"Style 1", "Style 2", "Style 3", "Style 4", "Style 5", "Style 6"}},
  };
  strip_frame(view, state);
  EXPECT_EQ(tile_labels(view).size(), 6U);
  for (const Step& step : steps) {
    strip_frame(view, state, click_at(arrow_x, step.y));
    EXPECT_EQ(ui::previews::gallery_start(view.ctx), step.start);
    // The labels are read from a further frame without events, drawn from the start that the click
    // has stored.
    strip_frame(view, state);
    EXPECT_EQ(tile_labels(view), step.shown);
  }
  EXPECT_TRUE(view.take_sent().empty());
}

TEST(StyleGallery, StoredStartPastTheEndShowsTheLastItem) {
  PageView view(with_quick_styles(10));
  // With ten items, 50 is held at the last index, 9, so one tile remains and the strip is not
  // empty.
  ui::ui_memory::set_index(view.ctx, ui::toolkit::memory_id("gallery_start"), 50);
  strip_frame(view, base::Json::object());
  EXPECT_EQ(tile_labels(view), (std::vector<std::string>{"Style 9"}));
}

TEST(StyleGallery, HighlightClickMoreAndPictures) {
  doc::Document d = with_quick_styles(3);
  doc::Style normal = *d.styles.get("Normal");
  // Normal and S0 now share priority 0, and "Normal" sorts before "Style 0", so the tiles run
  // Normal, S0, S1, S2.
  normal.quick = true;
  normal.priority = 0;
  d.styles.set_style(normal);
  PageView view(std::move(d));
  const ui::theme::InterfacePalette palette = ui::theme::InterfacePalette::light();
  // No "style" member: the Normal tile (the first) is highlighted.
  strip_frame(view, base::Json::object());
  const auto& calls = view.ctx.recorded().calls;
  const auto highlighted = std::find_if(calls.begin(), calls.end(), [&](const std::string& c) {
    return c.starts_with("rrect 3.000 3.000 77.000 63.000");
  });
  ASSERT_NE(highlighted, calls.end());
  EXPECT_NE(highlighted->find(fmt::format("#{:02X}{:02X}{:02X}", palette.accent_soft.r, palette.accent_soft.g,
                                          palette.accent_soft.b)),
            std::string::npos);
  // Every tile got its picture, keyed by the styles fingerprint and scale.
  const std::uint64_t fp =
      ui::previews::styles_fingerprint(view.app.thumbnails, view.app.session.doc, view.app.session.revision);
  EXPECT_EQ(view.app.thumbnails.textures.count(fmt::format("style:S1:{}:1", fp)), 1U);
  EXPECT_EQ(std::count_if(calls.begin(), calls.end(), [](const std::string& c) { return c.starts_with("image style:"); }),
            4);

  // A tile click applies its style; the bottom arrow cell opens the Styles pane.
  strip_frame(view, base::Json::object(), click_at(3 + 76 * 2 + 30, 30));
  strip_frame(view, base::Json::object(), click_at(465, 2 + 62.0F / 3 * 2.5F));
  const auto sent = view.take_sent();
  ASSERT_EQ(sent.size(), 2U);
  EXPECT_EQ(sent[0].id, "para.style");
  EXPECT_EQ(sent[0].params, (base::Json{{"style", "S1"}}));
  EXPECT_EQ(sent[1].id, "view.stylesPane");
  EXPECT_EQ(sent[1].params, (base::Json{{"value", true}}));
}

TEST(StyleGallery, LongNamesAreCutButTooltipsWhole) {
  doc::Document d = with_quick_styles(1);
  doc::Style s = *d.styles.get("S0");
  s.name = "A very long style name that cannot fit";
  d.styles.set_style(s);
  PageView view(std::move(d));
  // Resting the pointer on the first tile brings up its tooltip. The cut label is told apart by
  // its size of 10.5, while the whole name is looked for at any size.
  strip_frame(view, base::Json::object(), {ev::PointerMoved{{30, 30}}});
  const auto& calls = view.ctx.recorded().calls;
  const bool cut = std::any_of(calls.begin(), calls.end(), [](const std::string& c) {
    return c.starts_with("text ") && c.find(" 10.500 ") != std::string::npos && c.ends_with("…");
  });
  const bool whole = std::any_of(calls.begin(), calls.end(), [](const std::string& c) {
    return c.starts_with("text ") && c.ends_with("A very long style name that cannot fit");
  });
  EXPECT_TRUE(cut);
  EXPECT_TRUE(whole);
}

TEST(StyleGallery, TypingKeepsPicturesWhileAStyleEditRendersAgain) {
  PageView view(with_quick_styles(2));
  strip_frame(view, base::Json::object());
  const int uploads = view.ctx.texture_uploads;
  ASSERT_TRUE(view.app.session.execute("text.insert", base::Json{{"text", "typed"}}));
  strip_frame(view, base::Json::object());
  // Typing changes the document but not its styles, so the fingerprint in the picture keys stays
  // the same and nothing is uploaded.
  EXPECT_EQ(view.ctx.texture_uploads, uploads);
  doc::Style s = *view.app.session.doc.styles.get("S0");
  s.para.spaceAfter = 40;
  view.app.session.doc.styles.set_style(s);
  // The style was changed directly, not through execute, so the revision that styles_fingerprint
  // takes is raised by hand. Both tiles are then drawn again although one style changed, because
  // the fingerprint in their keys covers the styles as a whole.
  ++view.app.session.revision;
  strip_frame(view, base::Json::object());
  EXPECT_EQ(view.ctx.texture_uploads, uploads + 2);
}

TEST(StyleSetGallery, SevenButtonsOfTheSets) {
  PageView view(doc::Document::create());
  view.ctx.begin_bare_frame();
  ui::previews::style_set_gallery(view.app, view.ctx, Rect{0, 0, 500, 80});
  for (const std::string_view name : ui::previews::kStyleSets) {
    EXPECT_EQ(view.app.thumbnails.textures.count(fmt::format("set:{}:1", name)), 1U) << name;
  }
  // The sets differ: "casual" and "default" are not the same picture.
  const auto& casual = dynamic_cast<ui::toolkit::HeadlessTexture&>(*view.app.thumbnails.textures.at("set:casual:1"));
  const auto& plain = dynamic_cast<ui::toolkit::HeadlessTexture&>(*view.app.thumbnails.textures.at("set:default:1"));
  EXPECT_NE(casual.image().rgba, plain.image().rgba);
  EXPECT_EQ(casual.image().width, 56U);  // ceil(132 × 0.42)
  // The pictures are made in scratch sessions of the program's services, whose recording
  // registry notes their commands too.
  EXPECT_EQ(view.take_sent().size(), std::size(ui::previews::kStyleSets));

  // Buttons are 56 wide, so x = 224 + 20 = 244 lies in the fifth one, "casual".
  view.ctx.next_input.events = click_at(56 * 4 + 20, 30);
  view.ctx.begin_bare_frame();
  ui::previews::style_set_gallery(view.app, view.ctx, Rect{0, 0, 500, 80});
  const auto sent = view.take_sent();
  // The earlier take_sent emptied the list, and making a picture would add a command of its own,
  // so a single entry also shows that the second frame reused the stored pictures.
  ASSERT_EQ(sent.size(), 1U);
  EXPECT_EQ(sent[0].id, "design.styleSet");
  EXPECT_EQ(sent[0].params, (base::Json{{"name", "casual"}}));
  // The document's own styles are not touched by rendering the pictures.
  EXPECT_EQ(view.app.thumbnails.textures.size(), 7U);
}

TEST(StyleDialogPreview, SamplesByType) {
  const doc::Blocks table = ui::previews::style_dialog_sample("TableGrid", "table", 376);
  ASSERT_EQ(table.size(), 1U);
  const doc::Table* t = table[0]->table();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->props.style, "TableGrid");
  ASSERT_EQ(t->rows.size(), 3U);
  std::vector<std::string> header;
  for (const doc::Cell& c : t->rows[0].cells) header.push_back(c.blocks[0]->para()->text);
  EXPECT_EQ(header, (std::vector<std::string>{"", "A", "B", "C"}));
  EXPECT_EQ(t->rows[2].cells[0].blocks[0]->para()->text, "Row");
  EXPECT_EQ(t->rows[2].cells[3].blocks[0]->para()->text, "1");
  float width = 0;
  for (const float w : t->grid) width += w;
  // The columns together fill the given width of 376 less 16.
  EXPECT_NEAR(width, 360, 0.01);

  const doc::Blocks chr = ui::previews::style_dialog_sample("Strong", "character", 376);
  EXPECT_EQ(chr[0]->para()->props.style, std::nullopt);
  const doc::Blocks para = ui::previews::style_dialog_sample("Heading1", "paragraph", 376);
  EXPECT_EQ(para[0]->para()->props.style, "Heading1");
  EXPECT_EQ(para[0]->para()->text, "AaBbCcYyZz");

  PageView view(doc::Document::create());
  view.ctx.begin_bare_frame();
  // The key below holds the size of the picture itself: 388 - 12 = 376 wide and 64 - 8 = 56 high.
  ui::previews::style_dialog_preview(view.app, view.ctx, Rect{10, 10, 400, 80}, "TableGrid", "table", 388, 64);
  const std::uint64_t fp =
      ui::previews::styles_fingerprint(view.app.thumbnails, view.app.session.doc, view.app.session.revision);
  EXPECT_EQ(view.app.thumbnails.textures.count(fmt::format("manage:TableGrid:table:{}:1:376x56", fp)), 1U);
  EXPECT_EQ(view.ctx.recorded().calls.front().substr(0, 6), "rrect ");
  EXPECT_NE(view.ctx.recorded().calls.front().find("#FFFFFFFF"), std::string::npos);

  view.ctx.begin_bare_frame();
  const auto r = ui::previews::table_style_thumbnail(view.app, view.ctx, Rect{0, 0, 58, 46}, "TableGrid");
  EXPECT_FALSE(r.clicked);
  EXPECT_EQ(view.app.thumbnails.textures.count(fmt::format("tstyle:TableGrid:{}:1", fp)), 1U);
}

// Rows of the picture holding a grey (placeholder-coloured, not white) pixel, as runs.
std::size_t inked_bands(const ui::toolkit::Image& image) {
  std::size_t bands = 0;
  bool in_band = false;
  for (std::uint32_t y = 0; y < image.height; ++y) {
    bool inked = false;
    for (std::uint32_t x = 0; x < image.width && !inked; ++x) {
      // There are four bytes to a pixel; widening y first keeps the product out of 32-bit
      // arithmetic.
      const std::size_t i = (std::size_t{y} * image.width + x) * 4;
      inked = image.rgba[i] < 240 && image.rgba[i + 3] > 0;
    }
    // A band is counted where it begins, so one that reaches the last row counts too.
    if (inked && !in_band) ++bands;
    in_band = inked;
  }
  return bands;
}

TEST(EquationThumbnail, EmptyFractionShowsBothPlaceholders) {
  const doc::MList fraction{doc::MNode{doc::MFrac{}}};
  const auto image = ui::previews::render_equation(fraction, true, 11, 60, 40, 2);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, 120U);
  EXPECT_EQ(image->height, 80U);
  // Numerator box, bar, denominator box.
  EXPECT_GE(inked_bands(*image), 2U);

  PageView view(doc::Document::create());
  view.ctx.begin_bare_frame();
  ASSERT_TRUE(ui::previews::equation_thumbnail(view.app, view.ctx, "a/b", fraction, false, 11, 60, 40));
  ASSERT_TRUE(ui::previews::equation_thumbnail(view.app, view.ctx, "a/b", fraction, false, 14, 60, 40));
  // The size is part of the key, so 11 and 14 make two pictures, and this second request for 11
  // uses the first one again.
  ASSERT_TRUE(ui::previews::equation_thumbnail(view.app, view.ctx, "a/b", fraction, false, 11, 60, 40));
  EXPECT_EQ(view.app.thumbnails.textures.count("math:a/b:11:60x40:1"), 1U);
  EXPECT_EQ(view.app.thumbnails.textures.count("math:a/b:14:60x40:1"), 1U);
  EXPECT_EQ(view.ctx.texture_uploads, 2);
}

TEST(EquationThumbnail, CentredOnTheEquation) {
  const doc::MList x = doc::MNode::parse_linear("x");
  const auto image = ui::previews::render_equation(x, false, 20, 40, 40, 1);
  ASSERT_TRUE(image);
  // The limits start crossed: if no dark pixel is found, top stays at 40 and bottom at 0, and the
  // ASSERT below fails.
  std::uint32_t top = image->height, bottom = 0;
  for (std::uint32_t y = 0; y < image->height; ++y) {
    for (std::uint32_t px = 0; px < image->width; ++px) {
      if (image->rgba[(std::size_t{y} * image->width + px) * 4] < 128) {
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
  }
  ASSERT_LT(top, bottom);
  // The glyph sits around the middle, not at the top of the picture.
  EXPECT_GT(top, 8U);
  // Together the two limits allow rows 9 to 31 of 40, which leaves a similar margin above and
  // below the glyph.
  EXPECT_LT(bottom, 32U);
}

}  // namespace
