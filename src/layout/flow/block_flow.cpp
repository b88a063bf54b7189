/*
 * Stacks a list of blocks into one column and turns them into positioned page items. layout_blocks
 * walks the blocks in order, has tables and paragraphs laid out elsewhere, and places the results
 * below each other, with paragraph_items drawing lines, shading and borders. The current y, the
 * areas text must avoid, the last paragraph's style and spacing, and an open border box all pass
 * from block to block, so no block can be placed without those before it. List labels draw on
 * shared counters and depend on the same order. NoteNumberVisitor works apart from this flow and
 * numbers note references as it is handed them.
 */
#include "layout/flow/block_flow.h"

#include <algorithm>
#include <cmath>

#include "doc/block.h"
#include "doc/document.h"
#include "layout/cache/paragraph_cache.h"
#include "layout/flow/objects.h"
#include "layout/tables/grid.h"

namespace layout {

namespace {

constexpr std::uint32_t kMaxCounter = 4294967295u;

ItemRect finite_rect(ItemRect r) {
  r.w = std::max(r.w, 0.0f);
  r.h = std::max(r.h, 0.0f);
  // std::max hands a NaN first argument back unchanged, so a NaN width or height survives the
  // clamp and is caught here.
  if (!std::isfinite(r.x) || !std::isfinite(r.y) || !std::isfinite(r.w) || !std::isfinite(r.h)) return ItemRect{};
  return r;
}

float table_height(const TableLayout& t) {
  float h = 0;
  for (const RowLayout& row : t.rows) h += row.height;
  return h;
}

}  // namespace

// ---- Paragraph fragments ----

namespace {

// A side that draws: present, of a style other than none and wider than 0.
const doc::Border* drawn(const std::optional<doc::Border>& side) {
  return side && side->is_visible() ? &*side : nullptr;
}

// The height a horizontal border takes outside the text: space 4 and width 1 need 5. A side that
// does not draw needs none.
float room_of(const doc::Border* side) {
  if (side == nullptr) return 0;
  const float room = side->space + side->width;
  return std::isfinite(room) ? std::max(room, 0.0f) : 0.0f;
}

const doc::Border* top_side(const doc::Borders& b, const BorderJoin& join) {
  // Inside a joined box the line between two paragraphs belongs to the lower one, as its top side;
  // bottom_side therefore gives nothing for the upper one.
  return drawn(join.after_previous ? b.between : b.top);
}

const doc::Border* bottom_side(const doc::Borders& b, const BorderJoin& join) {
  return join.before_next ? nullptr : drawn(b.bottom);
}

}  // namespace

// Two paragraphs without borders do not match, so a true result also means that there is a box to
// share.
bool same_border_box(const doc::EffectiveParaFormat& a, const doc::EffectiveParaFormat& b) {
  return a.borders && b.borders && *a.borders == *b.borders && a.indentLeft == b.indentLeft &&
         a.indentRight == b.indentRight && a.indentFirst == b.indentFirst && a.bidi == b.bidi;
}

// Callers must reserve this room with the same join they pass to paragraph_items, or the top rule
// lands on what stands above.
float border_room_above(const doc::EffectiveParaFormat& format, const BorderJoin& join) {
  return format.borders ? room_of(top_side(*format.borders, join)) : 0.0f;
}

float border_room_below(const doc::EffectiveParaFormat& format, const BorderJoin& join) {
  return format.borders ? room_of(bottom_side(*format.borders, join)) : 0.0f;
}

// Here y is the top of line first, not of the border room above it, and end is exclusive. A
// missing layout or a range outside the lines adds nothing.
void paragraph_items(std::vector<PageItem>& items, doc::StoryRef story, const doc::Path& path,
                     const SharedParagraphLayout& layout, std::size_t first, std::size_t end, float x, float y,
                     float width, const BorderJoin& join) {
  if (!layout) return;
  const auto& lines = layout->lines;
  if (end == 0 || end - 1 >= lines.size() || first >= lines.size()) return;
  // Measured from the fragment's own first line: with lines of 14 at 0, 14 and 28, the range [1,
  // 3) is 28 high.
  const float H = lines[end - 1].top + lines[end - 1].height - lines[first].top;
  const doc::EffectiveParaFormat& f = *layout->format;
  // The box starts at whichever reaches further out, the first line or the rest: an indent of 36
  // with a first line of -18 starts it at 18.
  float left = std::min(f.indentLeft, f.indentLeft + f.indentFirst);
  if (std::isnan(left)) left = f.indentLeft;
  float right = f.indentRight;
  if (f.bidi) std::swap(left, right);
  const float xL = x + left;
  const float xR = x + width - right;

  if (f.shading) {
    float u = 0;
    // Shading reaches out as far as the left border stands, or 4 when the paragraph has borders
    // but no left one. It is added before the lines so that it lies under them.
    if (f.borders) u = f.borders->left ? f.borders->left->space : 4.0f;
    items.emplace_back(PageItem::Fill{finite_rect(ItemRect{xL - u, y, (xR - xL) + 2 * u, H}), *f.shading});
  }
  items.emplace_back(PageItem::LineFragment{path, story, layout, first, end, x, y, 0});
  if (!f.borders) return;
  const doc::Borders& b = *f.borders;
  const auto space = [](const std::optional<doc::Border>& side) { return side ? side->space : 0.0f; };
  const float bl = xL - space(b.left);
  const float br = xR + space(b.right);
  // The top and bottom borders stand in the room above the first line and below the last, each
  // line its width away from the text's side of the room; the side borders run from the top of
  // the box (up to the box of the paragraph before when the box comes down from it) to its
  // bottom.
  const bool holds_first = first == 0;
  const bool holds_last = end >= lines.size();
  // A paragraph split over pages gets its top border only on the piece with its first line and its
  // bottom border only on the piece with its last; the side borders are drawn on every piece.
  const doc::Border* top = holds_first ? top_side(b, join) : nullptr;
  const doc::Border* bottom = holds_last ? bottom_side(b, join) : nullptr;
  const float reach = holds_first && join.after_previous ? std::max(join.reach_up, 0.0f) : 0.0f;
  const float box_top = y - (holds_first ? room_of(top) : 0.0f) - reach;
  const float box_bottom = y + H + (holds_last ? room_of(bottom) : 0.0f);
  if (top != nullptr) {
    // A rule is given by its centre line: with y 100, space 4 and width 1 it runs at 95.5 and
    // fills 95 to 96, the outer edge of the room.
    const float ty = y - top->space - top->width * 0.5f;
    items.emplace_back(PageItem::Rule{*top, bl, ty, br, ty});
  }
  if (bottom != nullptr) {
    const float by = y + H + bottom->space + bottom->width * 0.5f;
    items.emplace_back(PageItem::Rule{*bottom, bl, by, br, by});
  }
  if (const doc::Border* side = drawn(b.left)) items.emplace_back(PageItem::Rule{*side, bl, box_top, bl, box_bottom});
  if (const doc::Border* side = drawn(b.right)) items.emplace_back(PageItem::Rule{*side, br, box_top, br, box_bottom});
}

// ---- List labels and note numbers ----

std::optional<ListLabel> list_label(LayoutContext& ctx, const doc::Paragraph& p) {
  return list_label(ctx.document, ctx.styles, ctx.numbering, p);
}

std::optional<ListLabel> list_label(const doc::Document& d, const doc::StyleLookup& styles,
                                    doc::NumberingCounters& counters, const doc::Paragraph& p) {
  std::optional<doc::NumRef> ref = p.props.numbering;
  // The paragraph's own reference wins over its style's. An own reference with num 0 thus switches
  // off a list the style would give, and returns before the counters are used.
  if (!ref) ref = styles.resolve_para(p.props).numbering;
  if (!ref || ref->num == 0) return std::nullopt;
  auto label = d.numbering.level_label(counters, ref->num, ref->level);
  if (!label) return std::nullopt;
  return ListLabel::from_level(std::move(label->first), label->second);
}

NoteNumberVisitor::NoteNumberVisitor(const doc::Document& document, bool no_markup, NoteNumbers& numbers)
    : styles_(document.styles), no_markup_(no_markup), numbers_(numbers) {}

void NoteNumberVisitor::operator()(const doc::Paragraph& p, std::size_t object) {
  // The mask is worked out once per paragraph and recognised by the paragraph's address, so the
  // paragraph must not change between calls for its objects.
  if (&p != last_) {
    last_ = &p;
    mask_ = hidden_objects(styles_, p, nullptr, true, no_markup_);
  }
  if (object >= p.objects.size() || is_hidden(mask_, object)) return;
  const auto* ref = p.objects[object].get_if<doc::obj::NoteRef>();
  if (ref == nullptr) return;
  // Each kind counts on its own: a footnote, an endnote and a footnote get 1, 1 and 2. Hidden
  // references have returned already and leave no gap.
  std::uint32_t& counter = ref->kind == doc::NoteKind::Footnote ? footnotes_ : endnotes_;
  if (counter < kMaxCounter) ++counter;
  numbers_[ref->id] = counter;
}

// ---- Block flow ----

bool joins_next_border_box(const doc::Document& document, const doc::Paragraph& p, const doc::Block* next,
                           const CellText* cell_text) {
  // A section ending at this paragraph, a table or the end of the blocks closes the box.
  if (next == nullptr || p.section || !next->para()) return false;
  const doc::ParaProps* layer = cell_text ? &cell_text->para : nullptr;
  const doc::EffectiveParaFormat here = document.styles.resolve_para(p.props, layer);
  if (!here.borders) return false;
  return same_border_box(here, document.styles.resolve_para(next->para()->props, layer));
}

float space_before_below(const doc::Document& document, float before, float previous_after) {
  if (document.settings.doNotUseHTMLParagraphAutoSpacing || !(previous_after > 0) || !(before > 0)) return before;
  // Gives only what the space before adds to the space already left: 12 after 8 adds 4, and 6
  // after 8 adds nothing, so the gap is the larger of the two and not their sum.
  return std::max(before, previous_after) - previous_after;
}

BlockFlow layout_blocks(LayoutContext& ctx, doc::StoryRef story, const doc::Blocks& blocks, const doc::Path& path_in,
                        float width, const CellText* cell_text, std::size_t depth, const FloatFrame& frame) {
  BlockFlow out;
  // How many items at the front of out.items stand behind the text. Later ones are inserted at
  // this point, which keeps them in order among themselves and below everything else.
  std::size_t behind = 0;
  float y = 0;
  std::vector<WrapRect> wraps;
  std::vector<ItemRect> tables;
  std::optional<std::string> prev_style;
  float prev_space_after = 0;
  // The border box of the paragraph before goes on into the next one; its bottom so far.
  bool box_open = false;
  float box_bottom = 0;
  doc::Path path = path_in;
  path.push_back(0);

  for (std::size_t i = 0; i < blocks.size(); ++i) {
    // A null block takes no space but keeps its index, so paths still match positions in blocks.
    if (!blocks[i]) continue;
    path.back() = static_cast<std::uint32_t>(i);
    const doc::Block& block = *blocks[i];

    if (const doc::Table* table = block.table()) {
      if (depth > kMaxFlowDepth) continue;
      const TableLayout tl = layout_table(ctx, story, *table, path, width, depth + 1);
      float tx = tl.x;
      float ty = y;
      if (!table->props.float_) {
        // Moves a table in the flow down past the floats at its top edge. Leaving one may run into
        // another, hence the loop: with floats at 0 to 50 and 40 to 90, a table at 10 goes to 50
        // and then to 90. The step limit ensures that it ends.
        for (int step = 0; step < 64 && !wraps.empty(); ++step) {
          std::size_t first = wraps.size();
          const auto hits = [&](const WrapRect& R) {
            return R.y <= ty + 0.01f && ty < R.y + R.height && R.x < tx + tl.width && R.x + R.width > tx;
          };
          for (std::size_t k = 0; k < wraps.size(); ++k) {
            if (hits(wraps[k])) {
              first = k;
              break;
            }
          }
          if (first == wraps.size()) break;
          float lowest = wraps[first].y + wraps[first].height;
          for (std::size_t k = first + 1; k < wraps.size(); ++k) {
            if (hits(wraps[k])) lowest = std::max(lowest, wraps[k].y + wraps[k].height);
          }
          ty = lowest;
        }
      } else {
        // A floating table leaves y alone. It joins wraps so that later blocks keep clear of it,
        // and tables so that later floating tables are placed with it in view.
        const FramedTable placed =
            place_table_in_frame(ctx, *table, frame, width, y, tl.width, table_height(tl), tables);
        tx = placed.rect.x;
        ty = placed.rect.y;
        wraps.push_back(placed.wrap);
        tables.push_back(ItemRect{placed.wrap.x, placed.wrap.y, placed.wrap.width, placed.wrap.height});
      }
      float row_top = ty;
      for (const RowLayout& row : tl.rows) {
        for (const PageItem& item : row.items) {
          PageItem copy = item;
          copy.translate(tx, row_top);
          out.items.push_back(std::move(copy));
        }
        row_top += row.height;
      }
      if (!table->props.float_) {
        y = row_top;
        // A table in the flow separates the paragraphs around it: no contextual spacing, no merged
        // spacing and no shared border box reach across.
        prev_style.reset();
        prev_space_after = 0;
        box_open = false;
      }
      continue;
    }

    const doc::Paragraph& p = *block.para();
    // Taken once and used for both layouts below, since asking again would go through the
    // numbering counters twice for one paragraph.
    const std::optional<ListLabel> label = list_label(ctx, p);
    const ListLabel* label_ptr = label ? &*label : nullptr;
    SharedParagraphLayout L = paragraph_layout(ctx, p, width, cell_text, {}, label_ptr);
    const doc::EffectiveParaFormat& f = *L->format;

    float S = f.spaceBefore;
    bool taken_back = false;
    if (prev_style && *prev_style == f.style && f.contextualSpacing) {
      // The space after the previous paragraph is already part of y. With y at 100 and 10 of it
      // such space, this paragraph starts at 90.
      y -= prev_space_after;
      S = 0;
      taken_back = true;
    }
    if (!std::isfinite(S)) S = 0;
    // A negative space before may pull up only the block at index 0; further down it would draw
    // text over the block above.
    if (i > 0) S = std::max(S, 0.0f);
    if (prev_style && !taken_back) S = space_before_below(ctx.document, S, prev_space_after);
    const float P0 = y + S;

    FloatMap floats;
    const FloatFrame here{frame.section, frame.origin_x, frame.origin_y, 0, width, cell_text, P0, frame.cell};
    if (!p.objects.empty()) {
      const std::vector<bool> mask = hidden_objects(ctx.styles, p, cell_text, ctx.options.marks, ctx.options.no_markup);
      for (std::size_t k = 0; k < p.objects.size(); ++k) {
        const doc::Float* fl = p.objects[k].placement();
        if (fl == nullptr || fl->wrap == doc::Wrap::Inline || is_hidden(mask, k)) continue;
        const auto size = p.objects[k].size().value_or(std::pair<float, float>{0, 0});
        const ItemRect rect = place_float(here, 0, width, P0, size.first, size.second, *fl);
        floats.set(k, rect);
        // Wraps outlive their paragraph: a float taller than its own text also narrows the
        // paragraphs after it.
        if (const auto wrap = float_wrap_rect(*fl, rect)) wraps.push_back(*wrap);
      }
    }
    if (!wraps.empty()) {
      // The exclusions depend on P0, and P0 on the format from the first layout, so text beside a
      // float has to be laid out a second time.
      const std::vector<Exclusion> exclusions = exclusions_below(wraps, P0, 0);
      if (!exclusions.empty()) L = paragraph_layout(ctx, p, width, cell_text, exclusions, label_ptr);
    }

    BorderJoin join;
    if (f.borders) {
      join.after_previous = box_open;
      join.before_next =
          joins_next_border_box(ctx.document, p, i + 1 < blocks.size() ? blocks[i + 1].get() : nullptr, cell_text);
    }
    const float room_above = border_room_above(f, join);
    const auto& lines = L->lines;
    const float T = lines.empty() ? 0.0f : std::max(lines.front().top, 0.0f);
    const float Y = P0 + room_above + T;
    // Makes the side borders start where the box above stopped: with P0 at 120, T at 0 and
    // box_bottom at 112 they reach up 8 and close the gap left by paragraph spacing.
    if (join.after_previous) join.reach_up = P0 + T - box_bottom;
    paragraph_items(out.items, story, path, L, 0, lines.size(), 0, Y, width, join);
    if (!p.objects.empty()) {
      ObjectItems objects = object_items(ctx, story, path, p, *L, 0, lines.size(), 0, Y, here, floats, depth);
      out.items.insert(out.items.begin() + static_cast<std::ptrdiff_t>(behind),
                       std::make_move_iterator(objects.behind.begin()), std::make_move_iterator(objects.behind.end()));
      behind += objects.behind.size();
      for (PageItem& item : objects.front) out.items.push_back(std::move(item));
    }

    const float after = std::isfinite(L->format->spaceAfter) ? L->format->spaceAfter : 0.0f;
    box_open = join.before_next;
    // Leaves out the room for the bottom border. An open box has no such room, so this is its true
    // lower edge when the next paragraph reads it.
    box_bottom = P0 + room_above + L->height;
    y = box_bottom + border_room_below(f, join) + after;
    prev_space_after = taken_back ? 0.0f : after;
    prev_style = L->format->style;
  }

  // A negative space before on the first block can leave y below 0.
  out.content_height = std::max(y, 0.0f);
  // Floating tables do not count towards content_height; the lowest edge of their wrap areas is
  // reported separately.
  for (const ItemRect& r : tables) out.float_bottom = std::max(out.float_bottom, r.y + r.h);
  return out;
}

}  // namespace layout
