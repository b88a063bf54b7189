// Grouping the floating objects of the object selection into one group that keeps their look
// on the page, and ungrouping a group into floating objects where its children were drawn.
// Both read the laid-out frames of the session's layout.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "commands/objects/objects.h"
#include "engine/json/doc_objects.h"
#include "engine/json/pos.h"
#include "layout/query/page_objects.h"

namespace commands::objects {

namespace {

using Object = doc::InlineObject;

constexpr float kMaxSide = 4000;
constexpr std::uint64_t kPlaceholderBytes = doc::kObjectPlaceholder.size();

// NaN or infinity would spread through every sum and comparison of the frames, so it is turned
// into 0 first.
float finite_or_zero(float v) { return std::isfinite(v) ? v : 0.0F; }

float side_of(float v) { return std::clamp(finite_or_zero(v), 0.0F, kMaxSide); }

// The pointer leads into the document's own paragraph, so callers copy what they need before they
// edit. Null means that the paragraph is gone or that no object stands at the offset.
const Object* object_at(const Session& s, const doc::Pos& pos) {
  const doc::Paragraph* p = s.doc.para_at(pos.story, pos.path);
  return p != nullptr ? p->object_at(static_cast<std::size_t>(pos.off)) : nullptr;
}

// Nullopt covers both a session without a layout and an object that the layout doesn't place.
std::optional<layout::ObjectPlacement> frame_of(Session& s, const doc::Pos& pos) {
  const session::SharedLayout laid_out = s.layout();
  if (!laid_out) return std::nullopt;
  return layout::object_placement(*laid_out, pos, s.caret_hint);
}

// The frame of a standalone member: its laid-out rectangle with its own rotation and flips.
PlacedChild member_frame(const Object& object, const layout::ObjectPlacement& frame) {
  PlacedChild out;
  out.x = frame.x;
  out.y = frame.y;
  out.w = frame.w;
  out.h = frame.h;
  if (const doc::Float* f = object.placement()) out.placement = Placement{doc::normalize_rotation(f->rot), f->flipH, f->flipV};
  out.object = object;
  return out;
}

// Edges rather than a size, so that boxes can be joined with plain min and max.
struct Box {
  float left = 0;
  float top = 0;
  float right = 0;
  float bottom = 0;
};

// The page box of a frame turned about its centre.
Box turned_box(const PlacedChild& frame) {
  const float radians = frame.placement.rot * (std::numbers::pi_v<float> / 180.0F);
  const float w = std::isfinite(frame.w) && frame.w > 0 ? frame.w : 0.0F;
  const float h = std::isfinite(frame.h) && frame.h > 0 ? frame.h : 0.0F;
  const float c = std::abs(std::cos(radians));
  const float s = std::abs(std::sin(radians));
  // Extent of a turned rectangle: 100 x 40 at 90 degrees becomes 40 x 100. As the centre stays
  // put, the left edge moves by (100 - 40) / 2 = 30 and the top by (40 - 100) / 2 = -30. The
  // absolute sine and cosine make this hold in all quadrants.
  const float bw = w * c + h * s;
  const float bh = w * s + h * c;
  const float left = finite_or_zero(finite_or_zero(frame.x) + (w - bw) / 2);
  const float top = finite_or_zero(finite_or_zero(frame.y) + (h - bh) / 2);
  return Box{left, top, left + bw, top + bh};
}

// An object takes up the bytes of its placeholder in the paragraph, so the range from a position
// to this one covers exactly that object.
doc::Pos after(doc::Pos pos) {
  pos.off += kPlaceholderBytes;
  return pos;
}

}  // namespace

// Works in two steps: the children are scaled from the group's child space to the given rectangle,
// then place_group_children applies the group's flips and rotation. Passing the laid-out rectangle
// gives page frames, as group() does; passing 0, 0 gives frames relative to the group's corner, as
// ungroup() does. Anything but a group gives an empty list.
std::vector<PlacedChild> child_frames(const Object& object, float x, float y, float w, float h) {
  const auto* group = object.get_if<Object::Group>();
  if (group == nullptr) return {};
  x = finite_or_zero(x);
  y = finite_or_zero(y);
  w = finite_or_zero(w);
  h = finite_or_zero(h);
  // The child space may differ from the drawn size: a space 200 wide drawn 100 wide gives 0.5, so
  // a child at 40 with width 60 lands at 20 with width 30. A child space that is zero, negative or
  // not finite means no scaling, which also avoids dividing by zero.
  const float sx = std::isfinite(group->ch_w) && group->ch_w > 0 ? w / group->ch_w : 1.0F;
  const float sy = std::isfinite(group->ch_h) && group->ch_h > 0 ? h / group->ch_h : 1.0F;
  std::vector<PlacedChild> scaled;
  scaled.reserve(group->children.size());
  for (const doc::GroupChild& child : group->children) {
    const auto [cw, chh] = child.obj.size().value_or(std::pair<float, float>{0, 0});
    PlacedChild placed;
    placed.x = x + finite_or_zero(child.x) * sx;
    placed.y = y + finite_or_zero(child.y) * sy;
    placed.w = side_of(cw * sx);
    placed.h = side_of(chh * sy);
    placed.object = child.obj;
    // The placement is still unset here; place_group_children derives it from the object's own
    // float.
    scaled.push_back(std::move(placed));
  }
  const Placement turn{doc::normalize_rotation(group->float_.rot), group->float_.flipH, group->float_.flipV};
  return place_group_children(scaled, {x + w / 2, y + h / 2}, turn);
}

// All checks and measurements come before the first edit, since deleting a member changes the
// document that the other frames were measured in. After that the members are deleted, the group
// is inserted at the first one's place and move_to_page_point brings it to the joint box.
Reply group(Session& s, const base::Json&) {
  std::vector<doc::Pos> members = object_selection(s);
  if (members.size() < 2) return fail(CommandError::unavailable("select two or more pictures or shapes first"));
  std::stable_sort(members.begin(), members.end());  // document order

  std::vector<PlacedChild> frames;
  // Set by the first member; each later one has to be on the same page, because the frames are
  // joined in the coordinates of one page.
  std::optional<std::size_t> page;
  doc::Float first_float;
  for (std::size_t i = 0; i < members.size(); ++i) {
    const doc::Pos& pos = members[i];
    if (pos.story != doc::StoryRef::body() || doc::in_table(pos.path)) {
      return fail(CommandError::unavailable("only objects in the body text (not in tables) can be grouped"));
    }
    const Object* object = object_at(s, pos);
    if (object == nullptr) return fail(CommandError::failed("object vanished"));
    if (object->is<Object::Graphic>()) {
      return fail(CommandError::unavailable("charts and diagrams can't be moved or resized yet"));
    }
    const doc::Float* placement = object->placement();
    if (placement == nullptr || placement->wrap == doc::Wrap::Inline) {
      return fail(CommandError::unavailable(
          "objects in line with text can't be grouped: choose a text wrapping for them first"));
    }
    // A copy, as the member itself is deleted before the group is inserted. The group takes its
    // wrap from here, and this wrap isn't Inline, as checked above.
    if (i == 0) first_float = *placement;
    const std::optional<layout::ObjectPlacement> frame = frame_of(s, pos);
    if (!frame) return fail(CommandError::failed("the object isn't laid out"));
    if (!page) page = frame->page;
    if (frame->page != *page) return fail(CommandError::unavailable("objects on different pages can't be grouped"));
    // A selected group is dissolved into its children at their drawn places, so its own rotation,
    // flips and scale pass into their frames instead of adding a level of nesting.
    if (object->is<Object::Group>()) {
      std::vector<PlacedChild> inner = child_frames(*object, frame->x, frame->y, frame->w, frame->h);
      std::move(inner.begin(), inner.end(), std::back_inserter(frames));
    } else {
      frames.push_back(member_frame(*object, *frame));
    }
  }
  // Reached when the selected objects are groups without children.
  if (frames.empty()) return fail(CommandError::failed("nothing to group"));

  // Seeded with a real frame: a default Box would pull the page's corner (0, 0) into the union.
  Box box = turned_box(frames.front());
  for (const PlacedChild& frame : frames) {
    const Box b = turned_box(frame);
    box.left = std::min(box.left, b.left);
    box.top = std::min(box.top, b.top);
    box.right = std::max(box.right, b.right);
    box.bottom = std::max(box.bottom, b.bottom);
  }
  // At least 1 even for members without extent, so that child_frames finds a positive child space
  // to divide by.
  const float gw = std::clamp(box.right - box.left, 1.0F, kMaxSide);
  const float gh = std::clamp(box.bottom - box.top, 1.0F, kMaxSide);

  Object::Group made;
  // Child space and drawn size start out equal, so the scale is 1 and the children keep their
  // measured sizes until the group is resized.
  made.w = made.ch_w = gw;
  made.h = made.ch_h = gh;
  made.float_ = first_float;
  // The box is upright and the children carry their turns themselves; a rotation or flip left over
  // from the first member would be applied to them a second time.
  made.float_.rot = 0;
  made.float_.flipH = false;
  made.float_.flipV = false;
  made.children.reserve(frames.size());
  for (const PlacedChild& frame : frames) made.children.push_back(group_child(frame, {box.left, box.top}));

  // Back to front, because taking out a placeholder shifts the offsets behind it in the same
  // paragraph; the positions still to be deleted stay valid.
  for (auto member = members.rbegin(); member != members.rend(); ++member) {
    if (auto deleted = s.doc.delete_range(*member, after(*member)); !deleted) {
      return edit_failed(deleted.error());
    }
  }
  // The first member's place may no longer be a valid position once its placeholder is gone.
  const doc::Pos at = s.doc.clamp_pos(members.front());
  if (auto inserted = s.doc.insert_object(at, Object(std::move(made)), {}); !inserted) {
    return edit_failed(inserted.error());
  }
  // Has to come before the move, which looks up the new group's frame in the layout.
  ++s.revision;
  s.dirty = true;
  // The group may be anchored in another paragraph afterwards, so from here on the returned
  // position counts, not `at`.
  CommandResult<doc::Pos> moved = move_to_page_point(s, at, page, box.left, box.top, gw, gh);
  if (!moved) return fail(std::move(moved.error()));
  s.added_objects.clear();
  s.selection = Selection{*moved, after(*moved)};
  base::Json reply = base::Json::object();
  const Object* now = object_at(s, *moved);
  reply["object"] = now != nullptr ? json::to_value_inline_object(*now) : base::Json();
  reply["pos"] = json::to_value_pos(*moved);
  return reply;
}

// A floating group first has its alignments turned into offsets, and an inline one is made
// floating where it is drawn. Either way its float then holds plain offsets, to which
// ungroup_child can add each child's place.
Reply ungroup(Session& s, const base::Json&) {
  const auto first = first_selected_object(s);
  if (!first || !first->object.is<Object::Group>()) return fail(CommandError::unavailable("select a group first"));
  doc::Pos pos = first->pos;
  const doc::Float* placement = first->object.placement();
  if (placement != nullptr && placement->wrap != doc::Wrap::Inline) {
    if (CommandResult<void> aligned = alignment_to_offsets(s); !aligned) return fail(std::move(aligned.error()));
  } else {
    if (pos.story != doc::StoryRef::body() || doc::in_table(pos.path)) {
      return fail(CommandError::unavailable("only groups in the body text can be ungrouped in line with text"));
    }
    const std::optional<layout::ObjectPlacement> frame = frame_of(s, pos);
    if (!frame) return fail(CommandError::failed("the object isn't laid out"));
    const auto [w, h] = first->object.size().value_or(std::pair<float, float>{0, 0});
    CommandResult<doc::Pos> moved = move_to_page_point(s, pos, frame->page, frame->x, frame->y, w, h);
    if (!moved) return fail(std::move(moved.error()));
    pos = *moved;
  }
  // Read again, since the steps above may have changed the group's float and moved it; the object
  // taken from the selection would still show the old state.
  const Object* found = object_at(s, pos);
  if (found == nullptr) return fail(CommandError::failed("object vanished"));
  // A copy that outlives the deletion below: `group` points into it and its float is still needed
  // for each insertion.
  const Object group_object = *found;
  const auto* group = group_object.get_if<Object::Group>();
  if (group == nullptr) return fail(CommandError::failed("object vanished"));
  // Measured from 0, 0 because ungroup_child adds the group's own offsets.
  const std::vector<PlacedChild> frames = child_frames(group_object, 0, 0, group->w, group->h);
  // Checked before the deletion, so that a group without children isn't removed with nothing put
  // in its place.
  if (frames.empty()) return fail(CommandError::failed("the group is empty"));

  if (auto deleted = s.doc.delete_range(pos, after(pos)); !deleted) {
    return edit_failed(deleted.error());
  }
  doc::Pos at = s.doc.clamp_pos(pos);
  std::vector<doc::Pos> placed;
  placed.reserve(frames.size());
  // Each child goes in behind the one before it, at the position the insertion returns. The
  // children keep their order, and the positions already collected in `placed` don't shift.
  for (const PlacedChild& frame : frames) {
    auto inserted = s.doc.insert_object(at, ungroup_child(frame, group->float_), {});
    if (!inserted) return edit_failed(inserted.error());
    placed.push_back(at);
    at = *inserted;
  }
  // The first child becomes the selection proper and the others are added to it; `placed` can't be
  // empty, as `frames` isn't.
  s.selection = Selection{placed.front(), after(placed.front())};
  s.added_objects.assign(placed.begin() + 1, placed.end());
  return selection_reply(s);
}

}  // namespace commands::objects
