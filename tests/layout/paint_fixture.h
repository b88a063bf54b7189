// Shared pieces of the painter tests: documents whose body holds the painted paragraphs, page
// layouts built by hand from paragraph layouts, hand-made paragraph layouts with exact
// geometry, and picking display items by kind.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <utility>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "doc/block.h"
#include "doc/document.h"
#include "layout/display_list.h"
#include "layout/inline/paragraph.h"
#include "layout/paint/page.h"
#include "layout/result.h"
#include "layout_fixture.h"

namespace paint_test {

using layout::DisplayItem;
using layout::DisplayList;
using Glyphs = DisplayItem::GlyphRun;
using Fill = DisplayItem::FillRect;
using Line = DisplayItem::Line;
using Mark = DisplayItem::MarkGlyph;
using Label = DisplayItem::MarkLabel;

inline constexpr std::size_t kAll = std::numeric_limits<std::size_t>::max();

// A document without styles whose body holds the paragraphs in order.
inline doc::Document body_document(std::vector<doc::Paragraph> paras) {
  doc::Document d = layout_test::plain_document();
  for (doc::Paragraph& p : paras) d.body.push_back(doc::share_block(std::move(p)));
  return d;
}

inline const doc::Paragraph& body_para(const doc::Document& d, std::size_t i) { return *d.body.at(i)->para(); }

// Body paragraph i laid out at the width.
inline layout::SharedParagraphLayout lay_body(const doc::Document& d, std::size_t i, float width = 468) {
  return std::make_shared<const layout::ParagraphLayout>(layout_test::Lay(d, width)(body_para(d, i)));
}

// Lines [first, end) of the layout of the paragraph at `path` with its first line at (x, y).
inline layout::PageItem fragment(layout::SharedParagraphLayout l, doc::Path path, float x, float y,
                                 std::size_t first = 0, std::size_t end = kAll, std::uint8_t orientation = 0,
                                 doc::StoryRef story = doc::StoryRef::body()) {
  layout::PageItem::LineFragment f;
  f.path = std::move(path);
  f.story = story;
  f.paragraph = std::move(l);
  f.first_line = first;
  f.end_line = end;
  f.x = x;
  f.y = y;
  f.orientation = orientation;
  return f;
}

// A US Letter page with one-inch margins and nothing on it.
inline layout::PageLayout letter_page(std::uint32_t number = 1) {
  layout::PageLayout p;
  p.width = 612;
  p.height = 792;
  p.text_area = {72, 72, 468, 648};
  p.number = number;
  return p;
}

// The page with the document's body paragraphs laid out one under the other in its text area.
inline layout::PageLayout page_of(const doc::Document& d) {
  layout::PageLayout page = letter_page();
  float y = page.text_area.y;
  for (std::size_t i = 0; i < d.body.size(); ++i) {
    auto l = lay_body(d, i, page.text_area.w);
    const float h = l->height;
    page.body.push_back(fragment(std::move(l), {static_cast<std::uint32_t>(i)}, page.text_area.x, y));
    y += h;
  }
  return page;
}

// The items of one kind, in order (not looking into groups).
template <class T>
std::vector<T> items_of(const DisplayList& list) {
  std::vector<T> out;
  for (const DisplayItem& item : list) {
    if (const T* v = std::get_if<T>(&item.value)) out.push_back(*v);
  }
  return out;
}

template <class T>
std::size_t count_of(const DisplayList& list) {
  return items_of<T>(list).size();
}

// Items equal but for rounding in their coordinates.
inline void expect_near(const Line& got, const Line& want) {
  EXPECT_NEAR(got.x0, want.x0, 1e-3);
  EXPECT_NEAR(got.y0, want.y0, 1e-3);
  EXPECT_NEAR(got.x1, want.x1, 1e-3);
  EXPECT_NEAR(got.y1, want.y1, 1e-3);
  EXPECT_NEAR(got.width, want.width, 1e-5);
  EXPECT_EQ(got.alpha, want.alpha);
  EXPECT_EQ(got.color, want.color);
  EXPECT_EQ(got.dash, want.dash);
}

inline void expect_near(const Mark& got, const Mark& want) {
  EXPECT_EQ(got.character, want.character);
  EXPECT_EQ(got.color, want.color);
  EXPECT_NEAR(got.x, want.x, 1e-3);
  EXPECT_NEAR(got.y, want.y, 1e-3);
  EXPECT_EQ(got.size, want.size);
}

template <class T>
void expect_near(const std::vector<T>& got, const std::vector<T>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(i);
    expect_near(got[i], want[i]);
  }
}

inline layout::SharedCharFormat format_of(const doc::CharProps& props) {
  return std::make_shared<const doc::EffectiveCharFormat>(props.to_effective());
}

// A run style in a real face (DejaVu Sans unless given) at the size.
inline layout::RunStyle run_style(const doc::CharProps& props, float size = 10,
                                  const char* family = layout_test::kSans) {
  layout::RunStyle s;
  s.face = &layout_test::face_of(family);
  s.format = format_of(props);
  s.size = size;
  s.ascent = 0.8f * size;
  s.descent = 0.2f * size;
  return s;
}

// A one-line layout built by hand: clusters at given positions, each with one glyph, styles
// as given; top 0, height 12, baseline 10, text bytes one per cluster.
struct HandLayout {
  layout::ParagraphLayout layout;

  explicit HandLayout(std::vector<layout::RunStyle> styles) {
    layout.run_styles = std::move(styles);
    layout::LineLayout line;
    line.height = 12;
    line.baseline = 10;
    line.right = 400;
    line.positions.push_back(0);
    layout.lines.push_back(std::move(line));
  }

  // Appends a cluster of the kind and style that is `width` wide, with one glyph (none for
  // kinds that draw none); answers its index.
  std::size_t add(layout::ClusterKind kind, std::uint16_t style, float width, std::uint32_t glyph = 3) {
    layout::LineLayout& line = layout.lines.back();
    layout::Cluster c;
    c.kind = kind;
    c.style = style;
    c.start = static_cast<std::uint32_t>(layout.text_length);
    c.end = c.start + 1;
    c.advance = width;
    c.glyph_start = static_cast<std::uint32_t>(layout.glyphs.size());
    if (kind == layout::ClusterKind::Text || kind == layout::ClusterKind::Space) layout.glyphs.push_back({glyph, 0, 0});
    c.glyph_end = static_cast<std::uint32_t>(layout.glyphs.size());
    layout.clusters.push_back(c);
    layout.text_length += 1;
    line.cluster_end = layout.clusters.size();
    line.text_end = layout.text_length;
    line.positions.push_back(line.positions.back() + width);
    return layout.clusters.size() - 1;
  }

  layout::SharedParagraphLayout shared() const { return std::make_shared<const layout::ParagraphLayout>(layout); }
};

}  // namespace paint_test
