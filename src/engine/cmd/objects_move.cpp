// Shifting a floating object by a distance, after turning a relative alignment into the
// offsets the layout gave it.
#include <algorithm>
#include <optional>

#include "engine/cmd/objects.h"
#include "engine/io_codecs.h"
#include "engine/json/doc_objects.h"

namespace engine::cmd::objects {

namespace {

// Bounds both a single shift and the resulting offset, on either side of zero.
constexpr float kOffsetBound = 4000;

// A missing parameter counts as 0, so a call with only "dx" adds nothing to y.
float offset_param(const base::Json& params, std::string_view key) {
  return std::clamp(optional_f32(params, key).value_or(0), -kOffsetBound, kOffsetBound);
}

}  // namespace

// Reads the laid-out frame first and edits only once it is known, so a missing layout or frame
// fails with the alignment still in place. An object with no placement, or with neither axis
// aligned, succeeds untouched.
CommandResult<void> alignment_to_offsets(Session& s) {
  const auto first = first_selected_object(s);
  if (!first) return fail(CommandError::unavailable("no picture or shape selected"));
  const doc::Float* placement = first->object.placement();
  if (placement == nullptr || (!placement->hAlign && !placement->vAlign)) return {};
  const std::shared_ptr<const io::Codecs> codecs = io::codecs();
  if (!codecs->find_object) return fail(CommandError::failed("object placement: not built yet"));
  const session::SharedLayout laid_out = s.layout();
  std::optional<io::ObjectPlacement> frame;
  if (laid_out) frame = codecs->find_object(*laid_out, first->pos, s.caret_hint);
  if (!frame) return fail(CommandError::failed("the object isn't laid out"));
  // The first lookup gave read-only access, so the object is fetched again for writing by the same
  // position.
  doc::EditResult<doc::Paragraph*> p = s.doc.para_mut(first->pos.story, first->pos.path);
  if (!p) return fail(CommandError::from_edit_error(p.error()));
  doc::InlineObject* object = (*p)->object_at_mut(static_cast<std::size_t>(first->pos.off));
  if (object == nullptr) return fail(CommandError::failed("object vanished"));
  if (doc::Float* f = object->placement()) {
    if (f->hAlign) {
      f->hAlign.reset();
      f->hRel = doc::RelativeTo::Column;
      // The offset is the distance from the anchor: a frame at x 300 with its anchor at 72 gives
      // 228.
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

Reply nudge(Session& s, const base::Json& params) {
  const float dx = offset_param(params, "dx");
  const float dy = offset_param(params, "dy");
  // The shift below adds to x and y, so they must first hold the laid-out place. Both axes are
  // converted, even when only one moves.
  if (CommandResult<void> aligned = alignment_to_offsets(s); !aligned) return fail(std::move(aligned.error()));
  return edit_selected_object(s, [&](doc::InlineObject& o) {
    if (doc::Float* f = o.placement()) {
      // The sum is clamped again: 3990 moved by 50 stops at 4000.
      f->x = std::clamp(f->x + dx, -kOffsetBound, kOffsetBound);
      f->y = std::clamp(f->y + dy, -kOffsetBound, kOffsetBound);
    }
  });
}

}  // namespace engine::cmd::objects
