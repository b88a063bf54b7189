/*
 * Turns the items of one page into a flat display list. An item is dispatched on its kind to the
 * text, drawing or graphic painters, which append to the shared list, and whatever it appended
 * that cannot be seen on the page is erased before the next item is painted. One `RevisionColors`
 * object is made per page and handed through all its items. Change bars need a second pass over
 * the body's line fragments, made only when the options ask for them, and these are not tested
 * against the page box.
 */
#include "layout/paint/page.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include "doc/document.h"
#include "doc/enum_names.h"
#include "doc/para.h"
#include "layout/paint/lines.h"
#include "layout/paint/objects.h"

namespace layout {
namespace {

using Item = DisplayItem;

constexpr float kDimmed = 0.45f;
// Gap between the edge of the text area and the bar: a text area from x = 72 to x = 540 puts the
// bar at 63 on the left or 549 on the right.
constexpr float kBarOffset = 9;
constexpr float kBarWidth = 0.75f;
constexpr doc::Rgb kBarColor{80, 80, 80};

// The item holds its kind as a raw byte, so a value at or past the enum's count falls back to a
// rectangle instead of being cast to a kind that does not exist.
doc::ShapeKind shape_kind(std::uint8_t kind) {
  return kind < doc::enum_count<doc::ShapeKind>() ? static_cast<doc::ShapeKind>(kind) : doc::ShapeKind::Rectangle;
}

// Works on glyph runs that stand directly in the list; runs inside a nested group are not visited.
void strip_links(DisplayList& items) {
  for (DisplayItem& item : items) {
    if (auto* run = std::get_if<Item::GlyphRun>(&item.value)) run->link.reset();
  }
}

// ---- Change bars ----

struct BarRules {
  bool insertions = false;  // tracked insertions and deletions count
  bool formatting = false;  // tracked formatting changes count
  float x = 0;
  doc::Rgb color = kBarColor;
};

// Decides once per page whether bars are drawn and where. No value means no bars: markup is
// hidden, bars are switched off, or neither kind of change is to be counted.
std::optional<BarRules> bar_rules(const doc::Document& document, const PageLayout& page,
                                  const PaintOptions& options) {
  const MarkupOptions& m = options.markup;
  if (!options.show_markup || m.changedLines == ChangedLines::None || !(m.insertionsDeletions || m.formatting)) {
    return std::nullopt;
  }
  BarRules rules;
  rules.insertions = m.insertionsDeletions;
  rules.formatting = m.formatting;
  // Outside looks at the page number only when margins are mirrored: page 3 is odd and gets its
  // bar on the right, page 4 on the left. Without mirrored margins it means left.
  const bool right = m.changedLines == ChangedLines::Right ||
                     (m.changedLines == ChangedLines::Outside && document.settings.mirrorMargins && (page.number & 1));
  const ItemRect& area = page.text_area;
  rules.x = right ? area.x + area.w + kBarOffset : area.x - kBarOffset;
  rules.color = m.changedLinesColor.value_or(kBarColor);
  return rules;
}

bool format_changed(const doc::EffectiveCharFormat& f, const BarRules& rules) {
  return (rules.insertions && (f.ins || f.del)) || (rules.formatting && f.fmt);
}

// Adds one bar segment per changed line, so neighbouring changed lines give segments that follow
// the line tops. Turned fragments get none, because the bar is a vertical line placed by unturned
// line positions.
void fragment_bars(const doc::Document& document, const PageItem::LineFragment& fragment, const BarRules& rules,
                   float alpha, DisplayList& out) {
  if (fragment.orientation != 0 || !fragment.paragraph) return;
  const ParagraphLayout& layout = *fragment.paragraph;
  if (fragment.first_line >= layout.lines.size()) return;

  // A change to the paragraph mark concerns just the line on which the paragraph ends; a change to
  // the paragraph's properties marks all its lines. If the path finds no paragraph, both stay
  // false and the run styles alone decide.
  bool mark_flag = false;
  bool para_flag = false;
  if (const doc::Paragraph* p = document.para_at(fragment.story, fragment.path)) {
    mark_flag = (rules.insertions && (p->mark.ins || p->mark.del)) ||
                (rules.formatting && p->mark.fmtChange.has_value());
    para_flag = rules.formatting && p->props.fmtChange.has_value();
  }
  // Which run styles carry a change, worked out once for the fragment.
  std::vector<bool> changed(layout.run_styles.size());
  bool any_changed = false;
  for (std::size_t s = 0; s < layout.run_styles.size(); ++s) {
    // A style without a format counts as unchanged.
    const SharedCharFormat& f = layout.run_styles[s].format;
    changed[s] = f && format_changed(*f, rules);
    any_changed = any_changed || changed[s];
  }

  const LineLayout& first = layout.lines[fragment.first_line];
  // The fragment's end line is exclusive and may exceed the lines present, so it is clamped before
  // indexing.
  const std::size_t end = std::min(fragment.end_line, layout.lines.size());
  for (std::size_t i = fragment.first_line; i < end; ++i) {
    const LineLayout& line = layout.lines[i];
    bool bar = para_flag || (mark_flag && line.end == LineEnd::ParagraphEnd);
    // The cluster scan is the costly part: it is skipped when the line already has a bar or no
    // style of the paragraph carries a change, and it stops at the first changed cluster.
    if (!bar && any_changed) {
      const std::uint64_t last = std::min<std::uint64_t>(line.cluster_end, layout.clusters.size());
      for (std::uint64_t c = line.cluster_start; c < last && !bar; ++c) {
        const std::uint16_t s = layout.clusters[c].style;
        bar = s < changed.size() && changed[s];
      }
    }
    if (!bar) continue;
    // Line tops count from the paragraph, not the fragment, so the first shown line's top is taken
    // off. With the fragment at y = 100, a first line at top 40 and this line at top 60, the bar
    // starts at 120.
    const float y0 = fragment.y + line.top - first.top;
    out.push_back(Item::Line{rules.x, y0, rules.x, y0 + line.height, kBarWidth, alpha, rules.color, LineDash::Solid});
  }
}

// ---- Items off the page ----

// Glyphs are kept while their origin lies within this margin of the page, and within this
// many times their size: a glyph's ink stays within a few em of its origin, and no reader
// draws a glyph whose origin lies further out.
constexpr float kGlyphMargin = 240;
constexpr float kGlyphEms = 16;

// The page box that painted items are tested against; none when the page has no usable size.
struct PageBox {
  float width = 0;
  float height = 0;

  static std::optional<PageBox> of(const PageLayout& page) {
    if (!(std::isfinite(page.width) && std::isfinite(page.height) && page.width > 0 && page.height > 0)) {
      return std::nullopt;
    }
    return PageBox{page.width, page.height};
  }

  // Whether the rectangle lies wholly outside the page grown by the margin; comparisons with
  // values that are not numbers fail, so such a rectangle is never said to be outside.
  bool misses(float x0, float y0, float x1, float y1, float margin) const {
    // The comparisons are strict, so a rectangle that just touches the grown page counts as on it.
    return x1 < -margin || y1 < -margin || x0 > width + margin || y0 > height + margin;
  }
};

// Whether nothing of the item can be seen on the page: text whose every glyph origin lies far
// outside it, and rectangles and lines that lie wholly outside it. Other items are kept.
bool off_page(const DisplayItem& item, const PageBox& box) {
  if (const auto* run = std::get_if<Item::GlyphRun>(&item.value)) {
    // Up to size 15 the fixed 240 holds, since 16 × 15 = 240; at size 40 the margin is 640. A size
    // that is not a number also gives 240, because the comparison inside `std::max` fails.
    const float margin = std::max(kGlyphMargin, kGlyphEms * run->size);
    // An empty run must leave here: `std::all_of` is true for an empty range and would have it
    // dropped. A margin that overflows to infinity keeps the run too.
    if (run->glyphs.empty() || !(margin < std::numeric_limits<float>::infinity())) return false;
    return std::all_of(run->glyphs.begin(), run->glyphs.end(),
                       [&](const PlacedGlyph& g) { return box.misses(g.x, g.y, g.x, g.y, margin); });
  }
  if (const auto* rect = std::get_if<Item::FillRect>(&item.value)) {
    const float x1 = rect->x + std::max(rect->width, 0.0f);
    const float y1 = rect->y + std::max(rect->height, 0.0f);
    return box.misses(std::min(rect->x, x1), std::min(rect->y, y1), x1, y1, 0);
  }
  if (const auto* line = std::get_if<Item::Line>(&item.value)) {
    // Doubled and waved lines reach about a width to either side.
    const float reach = 2 * std::fabs(line->width) + 2;
    // A line may run either way, so its ends are sorted into a box. A level or upright line gives
    // a box without thickness, widened by the reach alone: at width 0.75 that is 3.5 to each side.
    return box.misses(std::min(line->x0, line->x1), std::min(line->y0, line->y1), std::max(line->x0, line->x1),
                      std::max(line->y0, line->y1), reach);
  }
  return false;
}

// Drops the items from `first` on that cannot be seen on the page.
void drop_off_page(DisplayList& out, std::size_t first, const std::optional<PageBox>& box) {
  if (!box || first >= out.size()) return;
  const auto from = out.begin() + static_cast<std::ptrdiff_t>(first);
  // `std::remove_if` keeps the order of the survivors, which is the painting order. Items before
  // `first` are left alone.
  out.erase(std::remove_if(from, out.end(), [&](const DisplayItem& item) { return off_page(item, *box); }),
            out.end());
}

}  // namespace

// The caller owns `colors` and passes the same object for all items of a page. Kinds without a
// branch below append nothing.
void paint_item(const doc::Document& document, const PageItem& item, const PaintOptions& options, float alpha,
                RevisionColors& colors, DisplayList& out) {
  std::visit(
      [&](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, PageItem::LineFragment>) {
          if (!v.paragraph) return;
          if (v.orientation == 0) {
            paint_lines(document, v.story, v.path, *v.paragraph, v.first_line, v.end_line, v.x, v.y, options, alpha,
                        colors, out);
          } else if (v.orientation == 1 || v.orientation == 2) {
            // The lines are painted from (0, 0) in the group's own coordinates; the fragment's
            // position is given once, as the group's origin. Passing it to `paint_lines` as well
            // would shift the text twice.
            Item::OrientedGroup group;
            paint_lines(document, v.story, v.path, *v.paragraph, v.first_line, v.end_line, 0, 0, options, alpha,
                        colors, group.items);
            strip_links(group.items);
            group.origin_x = v.x;
            group.origin_y = v.y;
            group.orientation = v.orientation;
            out.push_back(std::move(group));
          }
        } else if constexpr (std::is_same_v<T, PageItem::Fill>) {
          out.push_back(Item::FillRect{v.rect.x, v.rect.y, v.rect.w, v.rect.h, alpha, v.color});
        } else if constexpr (std::is_same_v<T, PageItem::Rule>) {
          const doc::Border& b = v.border;
          // Least width by style: a thick border of 0.5 is drawn at 1.5, any other border of 0 at
          // 0.25.
          const float least = b.style == doc::BorderStyle::Thick ? 1.5f : 0.25f;
          const float width = b.width < least ? least : b.width;  // not-a-number passes through
          out.push_back(Item::Line{v.x0, v.y0, v.x1, v.y1, width, alpha, b.color.value_or(doc::Rgb{0, 0, 0}),
                                   border_dash(b.style)});
        } else if constexpr (std::is_same_v<T, PageItem::Picture>) {
          // Collected in a list of its own so that `push_transformed` can turn or mirror this item
          // without touching what is already in `out`.
          DisplayList items;
          items.push_back(Item::Picture{v.media, v.rect.x, v.rect.y, v.rect.w, v.rect.h, v.crop, alpha});
          push_transformed(v.transform, v.rect, std::move(items), out);
        } else if constexpr (std::is_same_v<T, PageItem::Drawing>) {
          DisplayList items;
          // The shadow is corrected before painting because the finished items, shadow included,
          // are then turned as a whole.
          paint_drawing(v.rect, shape_kind(v.shape_kind), v.fill, v.stroke, v.stroke_width,
                        compensate_shadow(v.transform, v.effects), v.freeform.get(), options.hide_ink, items);
          push_transformed(v.transform, v.rect, std::move(items), out);
        } else if constexpr (std::is_same_v<T, PageItem::Graphic>) {
          if (!v.graphic) return;
          DisplayList items;
          paint_graphic(document.settings.minorFont, *v.graphic, v.rect, alpha, items);
          push_transformed(v.transform, v.rect, std::move(items), out);
        }
        // Table cell frames and object boxes serve hit-testing only.
      },
      item.value);
}

// Builds fresh revision colours on each call; to paint many items of one page, use the overload
// that takes them.
void paint_item(const doc::Document& document, const PageItem& item, const PaintOptions& options, float alpha,
                DisplayList& out) {
  RevisionColors colors(document, options.markup);
  paint_item(document, item, options, alpha, colors, out);
}

DisplayList paint_page(const doc::Document& document, const PageLayout& page, const PaintOptions& options) {
  const float a_hf = options.dim_header_footer ? kDimmed : 1.0f;
  const float a_body = options.dim_body ? kDimmed : 1.0f;
  DisplayList out;
  RevisionColors colors(document, options.markup);
  const std::optional<PageBox> box = PageBox::of(page);
  const auto paint = [&](const PageItem& item, float alpha) {
    // Remembers where this item's output begins, so that the page test covers just what it adds.
    const std::size_t first = out.size();
    paint_item(document, item, options, alpha, colors, out);
    drop_off_page(out, first, box);
  };
  for (const PageItem& item : page.header) paint(item, a_hf);
  for (const PageItem& item : page.footer) paint(item, a_hf);
  for (const PageItem& item : page.body) paint(item, a_body);
  if (const std::optional<BarRules> rules = bar_rules(document, page, options)) {
    for (const PageItem& item : page.body) {
      // Bars come from fragments in the body list; header and footer items get none.
      if (const auto* fragment = std::get_if<PageItem::LineFragment>(&item.value)) {
        fragment_bars(document, *fragment, *rules, a_body, out);
      }
    }
  }
  return out;
}

}  // namespace layout
