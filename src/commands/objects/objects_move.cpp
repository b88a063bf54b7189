// Shifting a floating object by a distance, after turning a relative alignment into the
// offsets the layout gave it.
#include <algorithm>
#include <limits>
#include <string>
#include <variant>
#include <optional>

#include "commands/objects/objects.h"
#include "engine/json/doc_objects.h"
#include "engine/json/pos.h"
#include "layout/query/page_objects.h"

namespace commands::objects {

namespace {

// Bound in both directions for stored offsets as well as for the distances of a nudge.
constexpr float kOffsetBound = 4000;
// How much of an object stays on the page when it is placed at a page point.
constexpr float kKeptOnPage = 12;
constexpr float kMaxPageY = 4000;
// Smallest sides that bounds() accepts; a shape with a story uses the larger one.
constexpr float kMinSide = 4;
constexpr float kMinTextBoxSide = 18;
constexpr float kMaxSide = 4000;
constexpr std::uint64_t kPlaceholderBytes = doc::kObjectPlaceholder.size();

// `preferred` is handed to the layout query: usually the session's caret hint, but the target page
// once an object has been moved there.
std::optional<layout::ObjectPlacement> find_frame(Session& s, const doc::Pos& pos, std::size_t preferred) {
  const session::SharedLayout laid_out = s.layout();
  if (!laid_out) return std::nullopt;
  return layout::object_placement(*laid_out, pos, preferred);
}

float min_side(const doc::InlineObject& o) {
  const auto* shape = o.get_if<doc::InlineObject::Shape>();
  return shape != nullptr && shape->story ? kMinTextBoxSide : kMinSide;
}

// A missing distance counts as 0, so a nudge may name just one axis.
float offset_param(const base::Json& params, std::string_view key) {
  return std::clamp(optional_f32(params, key).value_or(0), -kOffsetBound, kOffsetBound);
}

}  // namespace

// An aligned axis has no offset of its own to add to, so this reads where the layout put the
// object and stores that as a distance from its anchor. Without any alignment it succeeds and
// changes nothing, and it doesn't need a layout then.
CommandResult<void> alignment_to_offsets(Session& s) {
  const auto first = first_selected_object(s);
  if (!first) return fail(CommandError::unavailable("no picture or shape selected"));
  const doc::Float* placement = first->object.placement();
  if (placement == nullptr || (!placement->hAlign && !placement->vAlign)) return {};
  // Measured before the edit, while the alignment still determines the frame.
  const std::optional<layout::ObjectPlacement> frame = find_frame(s, first->pos, s.caret_hint);
  if (!frame) return fail(CommandError::failed("the object isn't laid out"));
  doc::EditResult<doc::Paragraph*> p = s.doc.para_mut(first->pos.story, first->pos.path);
  if (!p) return edit_failed(p.error());
  doc::InlineObject* object = (*p)->object_at_mut(static_cast<std::size_t>(first->pos.off));
  if (object == nullptr) return fail(CommandError::failed("object vanished"));
  if (doc::Float* f = object->placement()) {
    // The axes are handled separately, so one that already has an offset keeps its value and its
    // reference. An object drawn at 300 whose anchor is at 72 gets x = 228, relative to the
    // column.
    if (f->hAlign) {
      f->hAlign.reset();
      f->hRel = doc::RelativeTo::Column;
      f->x = std::clamp(frame->x - frame->anchor_x, -kOffsetBound, kOffsetBound);
    }
    if (f->vAlign) {
      f->vAlign.reset();
      f->vRel = doc::RelativeTo::Paragraph;
      f->y = std::clamp(frame->y - frame->anchor_y, -kOffsetBound, kOffsetBound);
    }
  }
  (*p)->touch();
  return {};
}

// Finds the text to anchor to near the wanted point, moves the object there if it is anchored
// elsewhere, makes it floating, and sets the offsets last. The object's position can change on the
// way, so callers have to go on with the returned one. Without a given page the object stays on
// its current page.
CommandResult<doc::Pos> move_to_page_point(Session& s, const doc::Pos& pos, std::optional<std::size_t> page, float x,
                                           float y, float w, float h) {
  if (pos.story != doc::StoryRef::body() || doc::in_table(pos.path)) {
    return fail(CommandError::unavailable("only objects in the body text can be moved"));
  }
  const std::optional<layout::ObjectPlacement> frame = find_frame(s, pos, s.caret_hint);
  if (!frame) return fail(CommandError::failed("the object isn't laid out"));
  const std::size_t target = page.value_or(frame->page);
  float px = 0;
  float py = 0;
  std::optional<layout::PageAnchor> anchor;
  {
    // Let go before the edits below: a layout held by nobody else is taken apart by the next
    // one instead of being copied.
    const session::SharedLayout laid_out = s.layout();
    const std::optional<std::pair<float, float>> size = layout::page_size(*laid_out, target);
    if (!size) return fail(CommandError::bad_params("no page " + std::to_string(target)));
    // Keeps a strip of 12 in view at either edge: on a page 600 wide, an object 100 wide may stand
    // anywhere from -88 to 588. The upper limit is applied last and wins if the two conflict.
    px = std::min(std::max(x, kKeptOnPage - w), size->first - kKeptOnPage);
    // Vertically the page counts as at most 4000 high, so that the offset still fits within its
    // bound.
    py = std::min(std::max(y, kKeptOnPage - h), std::min(size->second, kMaxPageY) - kKeptOnPage);
    anchor = layout::page_anchor(*laid_out, target, py);
  }
  if (!anchor) return fail(CommandError::bad_params("no text on that page to anchor to"));

  doc::Pos at = pos;
  // An object already in the anchor paragraph stays in the text where it is, and just its float
  // changes. Otherwise it is taken out and inserted again at the anchor.
  if (!(anchor->paragraph && anchor->pos.path == pos.path)) {
    const doc::Paragraph* p = s.doc.para_at(pos.story, pos.path);
    const doc::InlineObject* found = p != nullptr ? p->object_at(static_cast<std::size_t>(pos.off)) : nullptr;
    if (found == nullptr) return fail(CommandError::failed("object vanished"));
    // Copied before the deletion, which ends the life of what `found` points to.
    doc::InlineObject object = *found;
    doc::Pos end = pos;
    end.off += kPlaceholderBytes;
    if (auto deleted = s.doc.delete_range(pos, end); !deleted) return edit_failed(deleted.error());
    // The layout goes on from each changed page until it meets the earlier one again, and
    // from the first change to the last: laid out between taking the object out and putting
    // it in, the two places are two short stretches however far apart their pages are.
    ++s.revision;
    (void)s.layout();
    doc::Pos where = anchor->pos;
    // The anchor was found with the object still in the text. If it lies behind the object in the
    // same paragraph, the removal has shifted it forward by one placeholder.
    if (where.story == pos.story && where.path == pos.path && where.off > pos.off) {
      where.off = where.off >= kPlaceholderBytes ? where.off - kPlaceholderBytes : 0;
    }
    where = s.doc.clamp_pos(where);
    auto inserted = s.doc.insert_object(where, std::move(object), {});
    if (!inserted) return edit_failed(inserted.error());
    at = where;
  }
  // With a paragraph as anchor the offsets count from the column and the paragraph; without one
  // they count from the page, whose origin is 0, 0.
  const doc::RelativeTo rel = anchor->paragraph ? doc::RelativeTo::Paragraph : doc::RelativeTo::Page;
  CommandResult<doc::InlineObject> floated =
      make_floating(s, at, anchor->paragraph ? doc::RelativeTo::Column : doc::RelativeTo::Page, rel);
  if (!floated) return fail(std::move(floated.error()));
  float origin_x = 0;
  float origin_y = 0;
  if (anchor->paragraph) {
    // The anchor's place is known only after the object has been laid out in its new position with
    // its float set. The raised revision makes the layout take up those edits before the frame is
    // looked up.
    ++s.revision;
    s.dirty = true;
    const std::optional<layout::ObjectPlacement> placed = find_frame(s, at, target);
    if (!placed) return fail(CommandError::failed("the object isn't laid out"));
    origin_x = placed->anchor_x;
    origin_y = placed->anchor_y;
  }
  // The stored offset is the wanted place minus the anchor's: 300 on the page with the anchor at
  // 72 becomes 228.
  CommandResult<doc::InlineObject> offset = set_object_offset(s, at, px, origin_x, py, origin_y);
  if (!offset) return fail(std::move(offset.error()));
  return at;
}

// Resizes first and moves second, because the move needs the final size to keep part of the object
// on the page. Both parts are optional; without either, the object is selected and reported
// unchanged.
Reply bounds(Session& s, const base::Json& params) {
  const auto first = first_selected_object(s);
  if (!first) return fail(CommandError::unavailable("no picture or shape selected"));
  const std::optional<float> x = optional_f32(params, "x");
  const std::optional<float> y = optional_f32(params, "y");
  // One coordinate alone is refused rather than filled in from the current place.
  if (x.has_value() != y.has_value()) return fail(CommandError::bad_params("`x` and `y` go together"));
  const auto [w0, h0] = first->object.size().value_or(std::pair<float, float>{0, 0});
  const float least = min_side(first->object);
  // A side that isn't given keeps its present value, but that value is clamped too: a side of 2
  // becomes 4 even if the request doesn't mention it.
  const float w = std::clamp(optional_f32(params, "width").value_or(w0), least, kMaxSide);
  const float h = std::clamp(optional_f32(params, "height").value_or(h0), least, kMaxSide);
  doc::Pos pos = first->pos;
  // Skips the edit when the clamped size is the present one.
  if (w != w0 || h != h0) {
    Reply resized = edit_selected_object(s, [&](doc::InlineObject& o) {
      std::visit(
          [&](auto& object) {
            // Kinds without a size and a float pass through unchanged.
            if constexpr (requires { object.w; object.h; object.float_; }) {
              object.w = w;
              object.h = h;
            }
          },
          o.value);
    });
    if (!resized) return resized;
  }
  if (x && y) {
    std::optional<std::size_t> page;
    if (const std::optional<std::uint64_t> given = optional_count(params, "page")) {
      // Capped so that a huge page number can't wrap round to a small one where size_t is narrower
      // than 64 bits; move_to_page_point then rejects it as a missing page.
      page = static_cast<std::size_t>(std::min<std::uint64_t>(*given, std::numeric_limits<std::size_t>::max()));
    }
    CommandResult<doc::Pos> moved = move_to_page_point(s, pos, page, *x, *y, w, h);
    if (!moved) return fail(std::move(moved.error()));
    pos = *moved;
  }
  // The selection spans exactly the object's placeholder at its final position.
  doc::Pos focus = pos;
  focus.off += kPlaceholderBytes;
  s.selection = Selection{pos, focus};
  base::Json reply = base::Json::object();
  const doc::Paragraph* p = s.doc.para_at(pos.story, pos.path);
  const doc::InlineObject* now = p != nullptr ? p->object_at(static_cast<std::size_t>(pos.off)) : nullptr;
  reply["object"] = now != nullptr ? json::to_value_inline_object(*now) : base::Json();
  reply["pos"] = json::to_value_pos(pos);
  return reply;
}

// Alignments have to become offsets first, or the distance would be added to a value that doesn't
// say where the object stands. The sum is clamped again, so repeated nudges stop at the bound. An
// object without a placement isn't shifted.
Reply nudge(Session& s, const base::Json& params) {
  const float dx = offset_param(params, "dx");
  const float dy = offset_param(params, "dy");
  if (CommandResult<void> aligned = alignment_to_offsets(s); !aligned) return fail(std::move(aligned.error()));
  return edit_selected_object(s, [&](doc::InlineObject& o) {
    if (doc::Float* f = o.placement()) {
      f->x = std::clamp(f->x + dx, -kOffsetBound, kOffsetBound);
      f->y = std::clamp(f->y + dy, -kOffsetBound, kOffsetBound);
    }
  });
}

}  // namespace commands::objects
