// Object frames, the story under a point and inline equations on the laid-out pages.
#include "layout/query/page_objects.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "layout/flow/split.h"
#include "layout/query/caret_move.h"
#include "layout/query/util.h"

namespace layout {

namespace {

// Boxes with this wrap value are tried only after the page's flowing text, all others before it.
constexpr std::uint8_t kWrapBehind = 5;

// The values are given by position, so their order has to follow the fields of ObjectFrame. The
// rect is passed on as laid out, without the rotation applied.
ObjectFrame frame_of(const PageItem::ObjectBox& box, std::size_t page) {
  return ObjectFrame{box.path, box.story,         box.object_id, box.transform, page,
                     box.rect, box.object_offset, box.anchor_x,  box.anchor_y,  box.wrap};
}

// The rotation in radians: degrees reduced into [0, 360), 0 for anything else.
float rotation_radians(float degrees) {
  if (!std::isfinite(degrees)) return 0;
  float r = std::fmod(degrees, 360.0f);
  if (r < 0) r += 360.0f;
  // Adding 360 to a tiny negative angle such as -0.000001 rounds to exactly 360 in a float; that
  // case becomes 0 here and the result stays below a full turn.
  if (!(r >= 0 && r < 360.0f)) return 0;
  return r * static_cast<float>(std::numbers::pi / 180.0);
}

// The frame is hit at the point with grab tolerance r. A text box is hit on its border band
// only (unless it is too small to click into), its inside belonging to its text.
bool frame_hit(const PageItem::ObjectBox& box, float x, float y, float r) {
  // Instead of turning the frame, the point is turned back around the frame's centre, so that
  // plain upright rects can be tested. With a rotation of 90 (cos 0, sin 1), a point 10 below the
  // centre becomes one 10 to the right of it, since the frame's right side now faces down.
  const float angle = rotation_radians(box.transform.rotation);
  const float cos_a = std::cos(angle);
  const float sin_a = std::sin(angle);
  const ItemRect& rc = box.rect;
  const float cx = rc.x + rc.w * 0.5f;
  const float cy = rc.y + rc.h * 0.5f;
  const float dx = x - cx;
  const float dy = y - cy;
  const float sx = (box.transform.flip_h & 1) != 0 ? -1.0f : 1.0f;
  const float sy = (box.transform.flip_v & 1) != 0 ? -1.0f : 1.0f;
  const float ux = cx + sx * (dx * cos_a + dy * sin_a);
  const float uy = cy + sy * (dy * cos_a - dx * sin_a);

  const ItemRect outer{query::finite_or_zero(rc.x - r), query::finite_or_zero(rc.y - r),
                       std::max(query::finite_or_zero(r + rc.w + r), 0.0f),
                       std::max(query::finite_or_zero(r + rc.h + r), 0.0f)};
  if (!query::holds(outer, ux, uy)) return false;
  // The object id names the story inside a text box. A box without one has no text to click into,
  // so its full area grabs.
  if (!box.object_id) return true;

  // The border band is what lies between the outer and the inner rect. For a box of 100 by 50 with
  // r = 4 the inner rect is 92 by 42, and a point in it misses, as 12 is less than 50. A box only
  // 10 high is hit everywhere, as 12 is at least 10.
  const ItemRect inner{query::finite_or_zero(rc.x + r), query::finite_or_zero(rc.y + r),
                       query::finite_or_zero(std::max(rc.w - 2 * r, 0.0f)),
                       query::finite_or_zero(std::max(rc.h - 2 * r, 0.0f))};
  if (!query::holds(inner, ux, uy)) return true;
  return 3 * r >= std::min(rc.w, rc.h);
}

// The topmost object box of the list (searched from its end) that `match` accepts.
template <class Match>
const PageItem::ObjectBox* last_object(std::span<const PageItem> items, Match match) {
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    const auto* box = std::get_if<PageItem::ObjectBox>(&it->value);
    if (box != nullptr && match(*box)) return box;
  }
  return nullptr;
}

// Searches the body first, then the header, then the footer, and stops at the first list with a
// match. Within a list the last matching box wins. A page out of range finds nothing.
template <class Match>
std::optional<ObjectFrame> find_on_page(const DocumentLayout& layout, std::size_t page, Match match) {
  if (page >= layout.pages.size()) return std::nullopt;
  const PageLayout& p = layout.pages[page];
  for (const std::vector<PageItem>* list : {&p.body.view(), &p.header, &p.footer}) {
    if (const auto* box = last_object(*list, match)) return frame_of(*box, page);
  }
  return std::nullopt;
}

// The x of a line's cluster (relative index j): its placement's on a reordered line, else its
// position.
std::optional<float> cluster_x(const ParagraphLayout& para, const LineLayout& line, std::size_t j) {
  if (!line.placements.empty()) {
    if (j < line.placements.size()) return line.placements[j].x;
    return std::nullopt;
  }
  if (const LinePositions positions(para.clusters, line); j < positions.size()) return positions[j];
  return std::nullopt;
}

// Null when no equation of the paragraph has this object index, which callers must expect for
// other inline objects. The pointer refers into the paragraph's own list and is valid only while
// that paragraph lives.
const InlineEquation* equation_of(const ParagraphLayout& para, std::uint64_t object_index) {
  for (const InlineEquation& eq : para.equations) {
    if (eq.object == object_index) return &eq;
  }
  return nullptr;
}

}  // namespace

// The upright rect that encloses the frame once turned about its centre. Absolute values of cosine
// and sine make the size the same in every quadrant. A 100 by 40 rect at (0, 0) turned by 90 gives
// width 40 and height 100 at (30, -30), still centred on (50, 20).
ItemRect ObjectFrame::rotated_bounds() const {
  const float angle = rotation_radians(transform.rotation);
  const float w = std::isfinite(rect.w) ? std::fabs(rect.w) : 0.0f;
  const float h = std::isfinite(rect.h) ? std::fabs(rect.h) : 0.0f;
  const float c = std::fabs(std::cos(angle));
  const float s = std::fabs(std::sin(angle));
  const float bw = w * c + h * s;
  const float bh = w * s + h * c;
  const float x = rect.x + (rect.w - bw) * 0.5f;
  const float y = rect.y + (rect.h - bh) * 0.5f;
  return {query::finite_or_zero(x), query::finite_or_zero(y), query::finite_or_zero(std::max(bw, 0.0f)),
          query::finite_or_zero(std::max(bh, 0.0f))};
}

// Story, path and offset must all agree. If several objects share the anchor, the last one in the
// page's list is returned.
std::optional<ObjectFrame> DocumentLayout::find_object_on_page(const doc::Pos& anchor, std::size_t page) const {
  return find_on_page(*this, page, [&](const PageItem::ObjectBox& box) {
    return box.story == anchor.story && query::same_path(box.path, anchor.path) && box.object_offset == anchor.off;
  });
}

std::optional<ObjectFrame> DocumentLayout::find_object_by_id_on_page(std::uint32_t object_id, std::size_t page) const {
  return find_on_page(*this, page,
                      [&](const PageItem::ObjectBox& box) { return box.object_id && *box.object_id == object_id; });
}

// Tries the preferred page first, then the others in ascending order. This decides which copy is
// returned when an anchor shows on more than one page. A preferred page beyond the end is
// harmless: the first try finds nothing and the loop goes on.
std::optional<ObjectFrame> DocumentLayout::find_object(const doc::Pos& anchor, std::size_t preferred_page) const {
  if (auto found = find_object_on_page(anchor, preferred_page)) return found;
  for (std::size_t page = 0; page < pages.size(); ++page) {
    if (page == preferred_page) continue;
    if (auto found = find_object_on_page(anchor, page)) return found;
  }
  return std::nullopt;
}

std::optional<ObjectPlacement> object_placement(const DocumentLayout& layout, const doc::Pos& anchor,
                                                            std::size_t preferred_page) {
  const std::optional<ObjectFrame> f = layout.find_object(anchor, preferred_page);
  if (!f) return std::nullopt;
  return ObjectPlacement{static_cast<std::size_t>(f->page), f->rect.x, f->rect.y, f->rect.w, f->rect.h,
                                     f->anchor_x, f->anchor_y};
}

// Lists the body's boxes only, not those of header and footer, in list order. Since hit tests
// search from the end, a later entry lies above an earlier one. The rects are unrotated and the
// rotation goes along in degrees as stored.
std::vector<PageObjectFrame> page_object_frames(const DocumentLayout& layout, std::size_t page) {
  std::vector<PageObjectFrame> out;
  if (page >= layout.pages.size()) return out;
  for (const PageItem& item : layout.pages[page].body.view()) {
    const auto* box = std::get_if<PageItem::ObjectBox>(&item.value);
    if (box == nullptr) continue;
    out.push_back(PageObjectFrame{doc::Pos{box->story, box->path, box->object_offset}, box->rect.x,
                                              box->rect.y, box->rect.w, box->rect.h, box->transform.rotation,
                                              (box->transform.flip_h & 1) != 0, (box->transform.flip_v & 1) != 0});
  }
  return out;
}

// Chooses among body paragraphs outside tables that begin on this page; a fragment with first_line
// other than 0 continues an earlier page and is skipped. The last one in list order whose top is
// at or above y wins. With tops 100, 200 and 300, y = 250 gives the second, and y = 50 falls back
// to the first. The half unit lets y = 199.8 still count as reaching 200.
std::optional<doc::Path> anchor_paragraph_at(std::span<const PageLayout> pages, std::size_t page, float y) {
  if (page >= pages.size()) return std::nullopt;
  const PageItem::LineFragment* first = nullptr;
  const PageItem::LineFragment* chosen = nullptr;
  for (const PageItem& item : pages[page].body) {
    const auto* f = std::get_if<PageItem::LineFragment>(&item.value);
    if (f == nullptr || f->story != doc::StoryRef::body() || doc::in_table(f->path) || f->first_line != 0) continue;
    if (first == nullptr) first = f;
    if (f->y <= y + 0.5F) chosen = f;
  }
  if (chosen == nullptr) chosen = first;
  if (chosen == nullptr) return std::nullopt;
  return chosen->path;
}

// Start of the upright body line outside tables that is nearest to y. The distance is 0 inside a
// line, and the strict comparison keeps the earlier of two equal lines. The path is copied because
// a LineBox only borrows it from the layout.
std::optional<doc::Pos> nearest_line_anchor(std::span<const PageLayout> pages, std::size_t page, float y) {
  if (page >= pages.size()) return std::nullopt;
  std::optional<doc::Pos> best;
  float best_distance = 0;
  for (const LineBox& line : pages[page].line_boxes(doc::StoryRef::body())) {
    if (doc::in_table(line.path) || line.paragraph == nullptr || line.line >= line.paragraph->lines.size()) continue;
    float distance = line.top > y ? line.top - y : std::max(y - line.bottom, 0.0F);
    if (best && !(distance < best_distance)) continue;
    best = doc::Pos{doc::StoryRef::body(), doc::Path(line.path.begin(), line.path.end()),
                    line.paragraph->lines[line.line].text_start};
    best_distance = distance;
  }
  return best;
}

// Prefers a paragraph that begins on the page, marked true, with offset 0. A page filled by the
// middle of one long paragraph has none, so the nearest line's start is taken and marked false.
// Nothing is returned when the page has neither, for example when its body text is all in tables.
std::optional<PageAnchor> page_anchor(const DocumentLayout& layout, std::size_t page, float y) {
  if (std::optional<doc::Path> path = anchor_paragraph_at(layout.pages, page, y)) {
    return PageAnchor{doc::Pos{doc::StoryRef::body(), std::move(*path), 0}, true};
  }
  if (std::optional<doc::Pos> line = nearest_line_anchor(layout.pages, page, y)) {
    return PageAnchor{std::move(*line), false};
  }
  return std::nullopt;
}

std::optional<std::pair<float, float>> page_size(const DocumentLayout& layout, std::size_t page) {
  if (page >= layout.pages.size()) return std::nullopt;
  return std::pair<float, float>{layout.pages[page].width, layout.pages[page].height};
}

// Tries the body's boxes in three layers: frames in front of the text, then the text itself, then
// frames behind it. A frame behind can therefore be grabbed only where no flowing text claims the
// point.
std::optional<ObjectFrame> DocumentLayout::object_frame_at(std::size_t page, float x, float y, float tolerance) const {
  if (page >= pages.size()) return std::nullopt;
  const PageLayout& p = pages[page];
  const auto hit = [&](bool behind) {
    return last_object(p.body, [&](const PageItem::ObjectBox& box) {
      return (box.wrap == kWrapBehind) == behind && frame_hit(box, x, y, tolerance);
    });
  };
  if (const auto* front = hit(false)) return frame_of(*front, page);
  // Text over a frame behind it takes the click.
  if (p.flow_story_at(x, y)) return std::nullopt;
  if (const auto* back = hit(true)) return frame_of(*back, page);
  return std::nullopt;
}

// Unlike frame_hit, this takes no tolerance and counts the inside of the box, because it looks for
// the text story under the point and not for a border to grab.
std::optional<std::uint32_t> PageLayout::frame_story_at(float x, float y, bool behind) const {
  const auto* box = last_object(body, [&](const PageItem::ObjectBox& b) {
    return b.object_id && (b.wrap == kWrapBehind) == behind && query::holds(b.rect, x, y);
  });
  if (box == nullptr) return std::nullopt;
  return box->object_id;
}

std::vector<std::uint32_t> PageLayout::frame_stories() const {
  std::vector<std::uint32_t> ids;
  for (auto it = body.rbegin(); it != body.rend(); ++it) {
    const auto* box = std::get_if<PageItem::ObjectBox>(&it->value);
    if (box != nullptr && box->object_id) ids.push_back(*box->object_id);
  }
  return ids;
}

std::optional<doc::StoryRef> PageLayout::flow_story_at(float x, float y) const {
  // Text-box stories are reached through their frames, never as flowing text.
  std::vector<std::uint32_t> frames = frame_stories();
  // Sorted for the binary search below; the topmost-first order of frame_stories is not needed
  // here.
  std::sort(frames.begin(), frames.end());
  for (const PageItem& item : body) {
    const auto* f = std::get_if<PageItem::LineFragment>(&item.value);
    if (f == nullptr) continue;
    if (f->story.part && std::binary_search(frames.begin(), frames.end(), *f->story.part)) continue;
    bool held = false;
    // Turned text is tested on its extent with 2 units of slack, as in turned_fragment_at.
    if (f->orientation == 1 || f->orientation == 2) {
      const std::optional<ItemRect> rect = fragment_extent(item);
      held = rect && query::holds(query::grown(*rect, 2), x, y);
    } else {
      const LineLayout* first = query::line_at(*f, f->first_line);
      // The check on end_line keeps the unsigned subtraction from wrapping around at 0.
      const LineLayout* last = f->end_line >= 1 ? query::line_at(*f, f->end_line - 1) : nullptr;
      if (first != nullptr && last != nullptr) {
        const float bottom = last->top + last->height - first->top;
        held = f->y - 2 <= y && y <= f->y + bottom + 2 && f->x - 40 <= x && x <= f->x + last->right + 40;
      }
    }
    if (held) return f->story;
  }
  return std::nullopt;
}

// Same layering as object_frame_at: text boxes in front, then flowing text, then text boxes
// behind. A point that touches none of them has no story, and the caller gets an empty result.
std::optional<doc::StoryRef> DocumentLayout::story_at(std::size_t page, float x, float y) const {
  if (page >= pages.size()) return std::nullopt;
  const PageLayout& p = pages[page];
  if (auto id = p.frame_story_at(x, y, false)) return doc::StoryRef::of_part(*id);
  if (auto story = p.flow_story_at(x, y)) return story;
  if (auto id = p.frame_story_at(x, y, true)) return doc::StoryRef::of_part(*id);
  return std::nullopt;
}

// The header is searched before the footer, so its box wins where both hold the point. Boxes of
// the body are not considered.
std::optional<std::uint32_t> DocumentLayout::header_footer_text_box_at(std::size_t page, float x, float y) const {
  if (page >= pages.size()) return std::nullopt;
  const PageLayout& p = pages[page];
  const auto match = [&](const PageItem::ObjectBox& b) { return b.object_id && query::holds(b.rect, x, y); };
  for (const auto* list : {&p.header, &p.footer}) {
    if (const auto* box = last_object(*list, match)) return box->object_id;
  }
  return std::nullopt;
}

// Walks the upright lines of the story and tests each inline equation's box with 2 units of slack
// on every side. The first equation that holds the point decides, even if it has no caret stop
// there. The result pairs the equation's position in the document with the position inside it.
std::optional<std::pair<doc::Pos, doc::MathPos>> DocumentLayout::equation_at(std::size_t page, float x, float y,
                                                                             const doc::StoryRef& story) const {
  if (page >= pages.size()) return std::nullopt;
  for (const LineBox& box : pages[page].line_boxes(story)) {
    const ParagraphLayout& para = *box.paragraph;
    const LineLayout& line = para.lines[static_cast<std::size_t>(box.line)];
    for (std::uint64_t k = line.cluster_start; k < line.cluster_end; ++k) {
      const std::optional<Cluster> c = query::cluster_at(para, k);
      if (!c) break;
      if (c->kind != ClusterKind::Object) continue;
      const InlineEquation* eq = equation_of(para, para.object_of(static_cast<std::size_t>(k)).object_index);
      if (eq == nullptr) continue;
      const MathBox& m = eq->box;
      const std::size_t j = static_cast<std::size_t>(k - line.cluster_start);
      // An equation whose cluster has no x is taken to stand at the fragment's origin.
      const float ex = box.origin_x + cluster_x(para, line, j).value_or(0.0f);
      if (!(ex - 2 <= x && x <= ex + m.width + 2)) continue;
      // The baseline in page coordinates. For a box top of 100, a line top of 30 and a baseline of
      // 42 it is 112; an ascent of 10 and a descent of 3 then accept y from 100 to 117.
      const float by = box.top + (line.baseline - line.top);
      if (!(by - m.ascent - 2 <= y && y <= by + m.descent + 2)) continue;
      // The equation is asked in its own coordinates, from its left edge and baseline with y
      // growing upwards, hence by - y.
      std::optional<CaretStop> stop = m.item_at_point(x - ex, by - y);
      if (!stop) return std::nullopt;
      return std::pair{doc::Pos{box.story, doc::Path(box.path.begin(), box.path.end()), c->start},
                       std::move(stop->pos)};
    }
  }
  return std::nullopt;
}

// Finds the fragment that shows the line with the offset, then the object cluster that starts
// exactly there. Turned fragments are passed over. An offset that holds no object, or an object
// that is not an equation, gives nothing.
std::optional<EquationPlacement> DocumentLayout::equation_layout_at(const doc::Pos& pos, std::size_t page_hint) const {
  for (const auto& [page, f] : fragments_of(pos.story, pos, page_hint)) {
    if (f->orientation != 0 || !f->paragraph) continue;
    const ParagraphLayout& para = *f->paragraph;
    const std::size_t l = para.line_of_offset(pos.off);
    if (l < f->first_line || l >= f->end_line) continue;
    const LineLayout* first = query::line_at(*f, f->first_line);
    const LineLayout* line = query::line_at(*f, l);
    if (first == nullptr || line == nullptr) return std::nullopt;

    std::optional<Cluster> object;
    std::size_t object_cluster = 0;
    std::size_t j = 0;
    for (std::uint64_t k = line->cluster_start; k < line->cluster_end; ++k) {
      const std::optional<Cluster> c = query::cluster_at(para, k);
      if (!c) break;
      if (c->kind == ClusterKind::Object && c->start == pos.off) {
        object = c;
        // Two indices are kept: the absolute one finds the object in the paragraph, the one
        // relative to the line finds its x.
        object_cluster = static_cast<std::size_t>(k);
        j = static_cast<std::size_t>(k - line->cluster_start);
        break;
      }
    }
    if (!object) continue;
    const InlineEquation* eq = equation_of(para, para.object_of(object_cluster).object_index);
    if (eq == nullptr) return std::nullopt;
    const std::optional<float> c = cluster_x(para, *line, j);
    if (!c) return std::nullopt;
    // The pointer shares ownership of the paragraph while pointing at the box inside it, so the
    // box stays valid for as long as the caller holds the placement. The y is the baseline on the
    // page, not the top of the equation.
    return EquationPlacement{page, f->x + *c, f->y + line->baseline - first->top,
                             std::shared_ptr<const MathBox>(f->paragraph, &eq->box)};
  }
  return std::nullopt;
}

}  // namespace layout
