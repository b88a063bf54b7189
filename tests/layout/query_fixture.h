// Laid-out documents for the caret, hit-testing, selection and object query tests: paragraph
// layouts made by hand (exact cluster widths, levels and hyphens) or by the paragraph layout,
// placed as fragments and object frames on hand-built pages.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <ostream>
#include <vector>

#include "layout/inline/paragraph.h"
#include "layout/result.h"
#include "layout_fixture.h"

namespace query_test {

using layout::ClusterKind;
using layout::ClusterPlacement;
using layout::LineEnd;

// ---- Paragraph layouts made by hand ----

struct HandCluster {
  std::uint32_t bytes = 1;
  float advance = 10;
  ClusterKind kind = ClusterKind::Text;
};

struct HandLine {
  std::size_t clusters = 0;  // how many of the paragraph's clusters, continuing in order
  LineEnd end = LineEnd::Wrapped;
  std::vector<ClusterPlacement> placements;  // empty: the line is in logical order
  std::optional<float> hyphen;               // width of the hyphen after the last cluster
  bool rtl = false;
  float left = 0;
  float right = -1;  // below 0: where the content ends
};

// A logical line of n clusters.
inline HandLine line(std::size_t n, LineEnd end = LineEnd::Wrapped, std::optional<float> hyphen = {}) {
  HandLine l;
  l.clusters = n;
  l.end = end;
  l.hyphen = hyphen;
  return l;
}

// A reordered line with one cluster per placement.
inline HandLine reordered(std::vector<ClusterPlacement> placements, LineEnd end = LineEnd::ParagraphEnd,
                          std::optional<float> hyphen = {}) {
  HandLine l = line(placements.size(), end, hyphen);
  l.placements = std::move(placements);
  return l;
}

// n text clusters of one byte and the advance each.
inline std::vector<HandCluster> text_clusters(std::size_t n, float advance = 10) {
  return std::vector<HandCluster>(n, HandCluster{1, advance, ClusterKind::Text});
}

// Lines `height` high, one under the other, baseline 3 above the bottom. Positions start at the
// line's left and add up the advances (and the hyphen's width at the end).
inline layout::SharedParagraphLayout hand_paragraph(const std::vector<HandCluster>& clusters,
                                                    const std::vector<HandLine>& lines, float height = 12) {
  auto p = std::make_shared<layout::ParagraphLayout>();
  std::uint32_t offset = 0;
  for (const HandCluster& c : clusters) {
    layout::Cluster cl;
    cl.kind = c.kind;
    cl.start = offset;
    cl.end = offset + c.bytes;
    cl.advance = c.advance;
    offset = cl.end;
    p->clusters.push_back(cl);
  }
  p->text_length = offset;
  std::size_t next = 0;
  std::uint64_t text_at = 0;
  float top = 0;
  for (const HandLine& want : lines) {
    layout::LineLayout line;
    line.cluster_start = next;
    line.cluster_end = next + want.clusters;
    line.text_start = want.clusters > 0 ? p->clusters[next].start : text_at;
    line.text_end = want.clusters > 0 ? p->clusters[next + want.clusters - 1].end : text_at;
    float x = want.left;
    for (std::size_t k = next; k < next + want.clusters; ++k) {
      line.positions.push_back(x);
      x += p->clusters[k].advance;
    }
    if (want.hyphen) {
      line.hyphen = layout::HyphenGlyph{1, 0, *want.hyphen};
      x += *want.hyphen;
    }
    line.positions.push_back(x);
    line.placements = want.placements;
    line.top = top;
    line.height = height;
    line.baseline = top + height - 3;
    line.left = want.left;
    line.right = want.right < 0 ? x : want.right;
    line.rtl = want.rtl;
    line.end = want.end;
    p->lines.push_back(line);
    next += want.clusters;
    text_at = line.text_end;
    top += height;
  }
  p->height = top;
  return p;
}

// ---- Paragraph layouts by the paragraph layout ----

inline layout::SharedParagraphLayout laid_out(const doc::Paragraph& paragraph, float width = 200) {
  static const doc::Document document = layout_test::plain_document();
  return std::make_shared<const layout::ParagraphLayout>(layout_test::Lay(document, width)(paragraph));
}

// ---- Pages ----

enum class List { Body, Header, Footer };

struct Place {
  doc::StoryRef story = doc::StoryRef::body();
  doc::Path path{0};
  float x = 72;
  float y = 72;
  std::size_t first = 0;
  std::size_t end = std::numeric_limits<std::size_t>::max();  // all lines
  std::uint8_t orientation = 0;
  List list = List::Body;
};

class PageBuilder {
 public:
  layout::DocumentLayout layout;

  std::size_t add_page(float width = 612, float height = 792) {
    layout::PageLayout page;
    page.width = width;
    page.height = height;
    page.text_area = {72, 72, width - 144, height - 144};
    layout.pages.push_back(std::move(page));
    return layout.pages.size() - 1;
  }

  // A fragment with the paragraph's lines [first, end); body fragments of the body story are
  // indexed as the document layout indexes them.
  void place(std::size_t page, const layout::SharedParagraphLayout& paragraph, const Place& at) {
    layout::PageItem::LineFragment f;
    f.path = at.path;
    f.story = at.story;
    f.paragraph = paragraph;
    f.first_line = at.first;
    f.end_line = std::min(at.end, paragraph->lines.size());
    f.x = at.x;
    f.y = at.y;
    f.orientation = at.orientation;
    auto& items = list(page, at.list);
    if (at.list == List::Body && at.story.is_body()) {
      layout.fragments[layout::ParagraphRef{at.story, at.path}].emplace_back(page, items.size());
    }
    items.emplace_back(std::move(f));
  }

  void object(std::size_t page, layout::PageItem::ObjectBox box, List where = List::Body) {
    list(page, where).emplace_back(std::move(box));
  }

 private:
  std::vector<layout::PageItem>& list(std::size_t page, List where) {
    auto& p = layout.pages.at(page);
    return where == List::Header ? p.header : where == List::Footer ? p.footer : p.body.mut();
  }
};

inline doc::Pos body_pos(std::uint32_t block, std::uint64_t off) {
  return doc::Pos{doc::StoryRef::body(), {block}, off};
}

inline layout::PageItem::ObjectBox frame(float x, float y, float w, float h, std::optional<std::uint32_t> id = {},
                                         std::uint8_t wrap = 1, float rotation = 0) {
  layout::PageItem::ObjectBox box;
  box.path = {0};
  box.rect = {x, y, w, h};
  box.object_id = id;
  box.wrap = wrap;
  box.transform.rotation = rotation;
  return box;
}

}  // namespace query_test

namespace doc {
// Failure messages show positions as story, path and offset.
inline void PrintTo(const Pos& pos, std::ostream* out) {
  *out << pos.story.fmt_debug() << " " << pos.fmt() << " @" << pos.off;
}
}  // namespace doc
