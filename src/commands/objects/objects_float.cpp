// Placing an object as a floating object: its frames, and its offsets from them.
#include <algorithm>
#include <functional>

#include "commands/objects/objects.h"

namespace commands::objects {

namespace {

constexpr float kOffsetBound = 4000;

// Changes the placement of the object at `pos` (when it has one) and renews the paragraph's
// change stamp; answers a copy of the object as it now is.
CommandResult<doc::InlineObject> change_placement(Session& s, const doc::Pos& pos,
                                                  const std::function<void(doc::Float&)>& change) {
  doc::EditResult<doc::Paragraph*> p = s.doc.para_mut(pos.story, pos.path);
  if (!p) return edit_failed(p.error());
  doc::InlineObject* object = (*p)->object_at_mut(pos.off);
  if (object == nullptr) return fail(CommandError::failed("object vanished"));
  if (doc::Float* placement = object->placement()) change(*placement);
  (*p)->touch();
  return *object;
}

}  // namespace

CommandResult<doc::InlineObject> make_floating(Session& s, const doc::Pos& pos, doc::RelativeTo h_rel,
                                               doc::RelativeTo v_rel) {
  return change_placement(s, pos, [&](doc::Float& f) {
    if (f.wrap == doc::Wrap::Inline) f.wrap = doc::Wrap::Square;
    f.hRel = h_rel;
    f.vRel = v_rel;
    f.hAlign.reset();
    f.vAlign.reset();
    f.x = 0;
    f.y = 0;
  });
}

CommandResult<doc::InlineObject> set_object_offset(Session& s, const doc::Pos& pos, float new_left,
                                                   float origin_left, float new_top, float origin_top) {
  return change_placement(s, pos, [&](doc::Float& f) {
    f.x = std::clamp(new_left - origin_left, -kOffsetBound, kOffsetBound);
    f.y = std::clamp(new_top - origin_top, -kOffsetBound, kOffsetBound);
  });
}

}  // namespace commands::objects
