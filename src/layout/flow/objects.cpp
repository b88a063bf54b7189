/*
 * Turns the drawn objects of a run of paragraph lines into page items. object_items walks the
 * lines' clusters, finds a rectangle for each visible object, and sorts the items into a list
 * behind the text and one in front. single_object_items and group_child_items call each other to
 * combine a group's flips and rotation with those of its children. Text box stories are then laid
 * out through layout_blocks, cut to the box height and moved into place, so a box that contains
 * further objects leads back here one depth further down. Non-finite sizes and positions are
 * replaced before they reach an item.
 */
#include "layout/flow/objects.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include "doc/document.h"
#include "doc/para.h"
#include "layout/flow/block_flow.h"
#include "layout/flow/split.h"

namespace layout {

namespace {

// Both loops over a group's children stop here, so text is collected for the same children that
// are drawn.
constexpr std::size_t kMaxGroupChildren = 1000;

// Brings an angle into [0, 360): -90 gives 270, 720 gives 0, and NaN or infinity gives 0. The last
// test is needed because a tiny negative remainder plus 360 rounds to exactly 360 in float.
float normalize_degrees(float r) {
  if (!std::isfinite(r)) return 0;
  r = std::fmod(r, 360.0f);
  if (r < 0) r += 360.0f;
  return r >= 360.0f ? 0.0f : r;
}

float finite_or_zero(float v) { return std::isfinite(v) ? v : 0.0f; }

bool finite_rect(const ItemRect& r) {
  return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.w) && std::isfinite(r.h);
}

// object_rect and object_items dereference placement() on the strength of this test, so a kind
// added here must have a placement.
bool is_drawn_kind(const doc::InlineObject& o) {
  return o.is<doc::obj::Image>() || o.is<doc::obj::Graphic>() || o.is<doc::obj::Shape>() ||
         o.is<doc::obj::Group>();
}

// The part id of the shape's text box when that part exists and is one.
std::optional<std::uint32_t> textbox_story(const doc::Document& d, const doc::InlineObject& o) {
  const auto* shape = o.get_if<doc::obj::Shape>();
  if (shape == nullptr || !shape->story) return std::nullopt;
  const auto it = d.parts.find(*shape->story);
  if (it == d.parts.end() || it->second.kind != doc::PartKind::TextBox) return std::nullopt;
  return shape->story;
}

// The point moved about the centre: mirrored by the flips, then turned by the rotation.
std::pair<float, float> move_about(float px, float py, const ItemTransform& t, float cx, float cy) {
  float dx = px - cx;
  float dy = py - cy;
  // The order matters: with a horizontal flip and a 90 degree turn, an offset of (10, 0) becomes
  // (-10, 0) and then (0, -10); turning first would give (0, 10). As y grows downwards, positive
  // angles turn clockwise.
  if (t.flip_h & 1) dx = -dx;
  if (t.flip_v & 1) dy = -dy;
  if (t.rotation != 0) {
    const double a = static_cast<double>(t.rotation) * std::numbers::pi / 180.0;
    const double c = std::cos(a);
    const double s = std::sin(a);
    const double rx = dx * c - dy * s;
    const double ry = dx * s + dy * c;
    dx = static_cast<float>(rx);
    dy = static_cast<float>(ry);
  }
  return {cx + dx, cy + dy};
}

// The rectangle of a group's child k in the group's rectangle.
ItemRect child_rect(const doc::obj::Group& g, const doc::GroupChild& child, const ItemRect& rect) {
  // Page units per unit of the group's child space: a group 200 wide whose children span 400 gives
  // 0.5, so a child at x 100 and 80 wide lands 50 from the group's left edge, 40 wide. A zero,
  // negative or non-finite span leaves children unscaled.
  const auto scale = [](float outer, float inner) {
    const float o = finite_or_zero(outer);
    return std::isfinite(inner) && inner > 0 ? o / inner : 1.0f;
  };
  const float sx = scale(rect.w, g.ch_w);
  const float sy = scale(rect.h, g.ch_h);
  const auto size = child.obj.size().value_or(std::pair<float, float>{0, 0});
  ItemRect r{rect.x + finite_or_zero(child.x) * sx, rect.y + finite_or_zero(child.y) * sy,
             std::clamp(finite_or_zero(size.first) * sx, 0.0f, 4000.0f),
             std::clamp(finite_or_zero(size.second) * sy, 0.0f, 4000.0f)};
  // The sizes are clamped but the position is not, so a product that overflows is caught here and
  // the child collapses to the default rectangle.
  if (!finite_rect(r)) return ItemRect{};
  return r;
}

// Keeps what starts inside a text box's inner height: drops or cuts the rest in place.
void clip_to_box(std::vector<PageItem>& items, float L) {
  bool first_fragment = true;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < items.size(); ++i) {
    PageItem& item = items[i];
    bool keep = false;
    if (auto* f = std::get_if<PageItem::LineFragment>(&item.value)) {
      // These fragments are kept or dropped whole, by the top of their extent; no lines are cut
      // from them.
      if (f->orientation == 1 || f->orientation == 2) {
        const auto r = fragment_extent(item);
        keep = (r ? r->y : f->y) < L;
      } else if (f->paragraph && f->first_line < f->paragraph->lines.size() && f->first_line < f->end_line) {
        const auto& lines = f->paragraph->lines;
        const std::size_t end = std::min(f->end_line, lines.size());
        const float first_top = lines[f->first_line].top;
        std::size_t j = f->first_line;
        while (j < end && lines[j].top - first_top + f->y + lines[j].height <= L) ++j;
        // The very first fragment keeps one line even when it is too tall, so a low box still
        // shows some text.
        if (first_fragment && j == f->first_line) j = f->first_line + 1;
        f->end_line = j;
        keep = j > f->first_line;
      }
      first_fragment = false;
    } else if (auto* fill = std::get_if<PageItem::Fill>(&item.value)) {
      keep = fill->rect.y < L;
      if (keep) fill->rect.h = std::min(fill->rect.h, L - fill->rect.y);
    } else if (auto* rule = std::get_if<PageItem::Rule>(&item.value)) {
      keep = std::min(rule->y0, rule->y1) < L;
      if (keep) {
        rule->y0 = std::min(rule->y0, L);
        rule->y1 = std::min(rule->y1, L);
      }
    } else {
      // Other items are judged by where they start and are not cut, so one that starts above L may
      // reach below it.
      keep = item_extent(item).first < L;
    }
    if (keep) {
      // Kept items close up in their original order; the test avoids moving an item onto itself.
      if (kept != i) items[kept] = std::move(item);
      ++kept;
    }
  }
  items.erase(items.begin() + static_cast<std::ptrdiff_t>(kept), items.end());
}

}  // namespace

// The flips are stored as 0 or 1, which lets single_object_items combine them by exclusive or.
ItemTransform own_transform(const doc::Float& f) {
  return ItemTransform{normalize_degrees(f.rot), static_cast<std::uint8_t>(f.flipH ? 1 : 0),
                       static_cast<std::uint8_t>(f.flipV ? 1 : 0)};
}

// The object's rectangle arrives as if the parent were neither turned nor flipped; the parent's
// transform is applied here. An object without a placement gives no items.
std::vector<PageItem> single_object_items(const doc::InlineObject& object, const ItemRect& rect_in,
                                          const ParentTransform& parent, doc::StoryRef story, const doc::Path& path,
                                          std::size_t offset) {
  std::vector<PageItem> out;
  const doc::Float* placement = object.placement();
  if (placement == nullptr) return out;
  const ItemTransform own = own_transform(*placement);
  const ItemTransform& P = parent.transform;
  // A single mirroring reverses the sense of a turn inside it: in a parent turned by 30 and
  // flipped horizontally, a child turned by 10 ends at 20, not 40. With both flips the two
  // reversals cancel and the angles add.
  const bool one_flip = ((P.flip_h & 1) != 0) != ((P.flip_v & 1) != 0);
  ItemTransform combined{normalize_degrees(one_flip ? P.rotation - own.rotation : P.rotation + own.rotation),
                         static_cast<std::uint8_t>((own.flip_h ^ P.flip_h) & 1),
                         static_cast<std::uint8_t>((own.flip_v ^ P.flip_v) & 1)};

  ItemRect rect{rect_in.x, rect_in.y, std::max(rect_in.w, 0.0f), std::max(rect_in.h, 0.0f)};
  // Only the centre moves about the parent's centre. Width and height stay those of the unturned
  // object, since the item carries the combined transform separately.
  const auto [mx, my] = move_about(rect.x + rect.w / 2, rect.y + rect.h / 2, P, parent.cx, parent.cy);
  rect.x = mx - rect.w / 2;
  rect.y = my - rect.h / 2;
  if (!finite_rect(rect)) rect = ItemRect{};

  if (const auto* img = object.get_if<doc::obj::Image>()) {
    out.emplace_back(PageItem::Picture{img->media, path, story, combined, rect, img->crop, offset});
  } else if (const auto* gr = object.get_if<doc::obj::Graphic>()) {
    out.emplace_back(PageItem::Graphic{path, story, combined, gr->graphic.ptr(), rect, offset});
  } else if (const auto* sh = object.get_if<doc::obj::Shape>()) {
    out.emplace_back(PageItem::Drawing{combined, rect, sh->freeform.ptr(), sh->effects, sh->fill, sh->stroke,
                                       sh->stroke_width, static_cast<std::uint8_t>(sh->kind)});
  } else if (const auto* group = object.get_if<doc::obj::Group>()) {
    // The group's moved rectangle and combined transform become the parent of its children.
    return group_child_items(*group, rect, combined, story, path, offset);
  }
  return out;
}

std::vector<PageItem> group_child_items(const doc::obj::Group& group, const ItemRect& rect,
                                        const ItemTransform& combined, doc::StoryRef story, const doc::Path& path,
                                        std::size_t offset) {
  std::vector<PageItem> out;
  const ParentTransform parent{combined, rect.x + rect.w / 2, rect.y + rect.h / 2};
  const std::size_t n = std::min(group.children.size(), kMaxGroupChildren);
  for (std::size_t k = 0; k < n; ++k) {
    const doc::GroupChild& child = group.children[k];
    // Groups inside groups are skipped, which also limits the recursion with single_object_items
    // to one level.
    if (child.obj.is<doc::obj::Group>()) continue;
    std::vector<PageItem> items =
        single_object_items(child.obj, child_rect(group, child, rect), parent, story, path, offset);
    for (PageItem& item : items) out.push_back(std::move(item));
  }
  return out;
}

// Pairs each child's text box story with its rectangle, using the same child_rect and centre move
// as the drawing so that the text lands on its shape. The group's own transform is enough because
// object_items passes only objects that have no parent. The rectangle is moved but not turned.
std::vector<std::pair<std::uint32_t, ItemRect>> collect_group_children(const doc::Document& d,
                                                                       const doc::obj::Group& group,
                                                                       const ItemRect& rect) {
  std::vector<std::pair<std::uint32_t, ItemRect>> out;
  const ItemTransform t = own_transform(group.float_);
  const float cx = rect.x + rect.w / 2;
  const float cy = rect.y + rect.h / 2;
  const std::size_t n = std::min(group.children.size(), kMaxGroupChildren);
  for (std::size_t k = 0; k < n; ++k) {
    const doc::GroupChild& child = group.children[k];
    const auto story = textbox_story(d, child.obj);
    if (!story) continue;
    ItemRect r = child_rect(group, child, rect);
    const auto [mx, my] = move_about(r.x + r.w / 2, r.y + r.h / 2, t, cx, cy);
    r.x = mx - r.w / 2;
    r.y = my - r.h / 2;
    if (!finite_rect(r)) r = ItemRect{};
    out.emplace_back(*story, r);
  }
  return out;
}

// For an inline object: the cluster's advance and ascent give the outer box standing on the
// baseline, and the object's margins are taken off it. Null and undrawn objects keep the outer
// box.
ItemRect object_rect(const doc::InlineObject* object, float x, float baseline, float advance, float ascent) {
  ItemRect box{x, baseline - ascent, advance, ascent};
  if (object == nullptr || !is_drawn_kind(*object)) return box;
  const doc::Float* f = object->placement();
  const doc::Sides e = doc::clamp_margins(*f);
  box = ItemRect{box.x + e[0], box.y + e[1], box.w - e[0] - e[2], box.h - e[1] - e[3]};
  box.w = std::max(finite_or_zero(box.w), 0.0f);
  box.h = std::max(finite_or_zero(box.h), 0.0f);
  box.x = finite_or_zero(box.x);
  box.y = finite_or_zero(box.y);
  // For a turned object the box bounds the turned shape, so the unturned size is recovered from
  // it. A 100 by 50 object at 90 degrees spans 50 across; in a box 50 wide and 100 high, k is 1
  // and the result is 100 by 50 about the same centre, starting 25 left of the box and 25 below
  // its top. A narrower box scales both sides down alike.
  if (f->rot != 0) {
    const float r = normalize_degrees(f->rot);
    const auto size = object->size().value_or(std::pair<float, float>{0, 0});
    const float w = std::clamp(finite_or_zero(size.first), 1.0f, 4000.0f);
    const float h = std::clamp(finite_or_zero(size.second), 1.0f, 4000.0f);
    const double a = static_cast<double>(r) * std::numbers::pi / 180.0;
    const float sum = static_cast<float>(std::fabs(std::cos(a)) * w + std::fabs(std::sin(a)) * h);
    const float k = sum > 0 ? box.w / sum : 1.0f;
    const float sw = std::max(w * k, 0.0f);
    const float sh = std::max(h * k, 0.0f);
    box = ItemRect{box.x + (box.w - sw) * 0.5f, box.y + (box.h - sh) * 0.5f, sw, sh};
  }
  return box;
}

ObjectItems object_items(LayoutContext& ctx, doc::StoryRef story, const doc::Path& path, const doc::Paragraph& p,
                         const ParagraphLayout& L, std::size_t first, std::size_t end, float x, float y,
                         const FloatFrame& frame, const FloatMap& floats, std::size_t depth) {
  ObjectItems out;
  if (first >= L.lines.size()) return out;
  const std::vector<bool> mask =
      hidden_objects(ctx.styles, p, frame.cell_text, ctx.options.marks, ctx.options.no_markup);
  // Line positions count from the paragraph, while y is the top of this fragment: with first_top
  // 120, y 72 and a baseline of 150, the object stands on 102.
  const float first_top = L.lines[first].top;
  const std::size_t last = std::min(end, L.lines.size());
  const ParentTransform neutral{};

  for (std::size_t li = first; li < last; ++li) {
    const LineLayout& line = L.lines[li];
    const std::size_t cend = std::min<std::size_t>(line.cluster_end, L.clusters.size());
    for (std::size_t ci = line.cluster_start; ci < cend; ++ci) {
      const Cluster& c = L.clusters[ci];
      const ObjectCluster& oc = L.object_of(ci);
      if (c.kind != ClusterKind::Object || oc.object_index >= p.objects.size() || is_hidden(mask, oc.object_index)) {
        continue;
      }
      const doc::InlineObject& obj = p.objects[oc.object_index];
      if (!is_drawn_kind(obj)) continue;
      const std::size_t offset = c.start;
      const doc::Float& f = *obj.placement();
      const bool behind = f.wrap == doc::Wrap::BehindText;

      ItemRect rect;
      if (f.wrap != doc::Wrap::Inline) {
        // A rectangle already settled for this float is reused; otherwise it is placed from the
        // frame now.
        if (const ItemRect* placed = floats.find(oc.object_index)) {
          rect = *placed;
        } else {
          const auto size = obj.size().value_or(std::pair<float, float>{0, 0});
          rect = place_float(frame, frame.column_x, frame.column_width, frame.anchor_y, size.first, size.second, f);
        }
        std::vector<PageItem> items = single_object_items(obj, rect, neutral, story, path, offset);
        auto& into = behind ? out.behind : out.front;
        for (PageItem& item : items) into.push_back(std::move(item));
      } else {
        // Placements are indexed from the line's first cluster. Without them the positions are
        // computed from the clusters, and an index past the end leaves the object at the line's x.
        const std::size_t k = ci - line.cluster_start;
        float cx = 0;
        if (!line.placements.empty()) {
          if (k < line.placements.size()) cx = line.placements[k].x;
        } else if (const LinePositions positions(L.clusters, line); k < positions.size()) {
          cx = positions[k];
        }
        rect = object_rect(&obj, x + cx, y + line.baseline - first_top, c.advance, oc.ascent);
      }

      const auto text_box = textbox_story(ctx.document, obj);
      // The object box goes to the front list even when the object is drawn behind the text, and
      // carries the object's own transform beside the rectangle.
      out.front.emplace_back(PageItem::ObjectBox{path, story, text_box, own_transform(f), rect, offset,
                                                 frame.column_x, frame.anchor_y, static_cast<std::uint8_t>(f.wrap)});

      std::vector<std::pair<std::uint32_t, ItemRect>> boxes;
      if (const auto* group = obj.get_if<doc::obj::Group>()) {
        boxes = collect_group_children(ctx.document, *group, rect);
      } else if (text_box) {
        boxes.emplace_back(*text_box, rect);
      }
      for (const auto& [id, R] : boxes) {
        // A story that enter refuses is skipped with its contents. An accepted one stays entered
        // while its blocks are laid out, as they may hold text boxes too, and leave then pairs
        // with it.
        if (!ctx.nest.enter(id)) continue;
        const auto part = ctx.document.parts.find(id);
        const doc::Blocks blocks = part != ctx.document.parts.end() ? part->second.blocks : doc::Blocks{};
        // The inset is 7.2 on the left and right, so a box 100 wide gives lines of 85.6; very
        // narrow boxes still get 12.
        const float width = std::max(R.w - 14.4f, 12.0f);
        const FloatFrame inner{nullptr, 0, 0, 0, width, nullptr, 0};
        BlockFlow flow = layout_blocks(ctx, doc::StoryRef::of_part(id), blocks, doc::Path{}, width, nullptr,
                                       depth + 1, inner);
        ctx.nest.leave();
        // Cut before the move below, because the limit counts from the top of the text. The 7.2 is
        // 3.6 above and below, and the extra 0.5 keeps a line that overruns slightly: a box 50
        // high gives 43.3.
        clip_to_box(flow.items, R.h - 7.2f + 0.5f);
        auto& into = behind ? out.behind : out.front;
        // The text joins the same list as its shape and after it, so the two stay on the same side
        // of the body text.
        for (PageItem& item : flow.items) {
          item.translate(R.x + 7.2f, R.y + 3.6f);
          into.push_back(std::move(item));
        }
      }
    }
  }
  return out;
}

}  // namespace layout
