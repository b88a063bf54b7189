// Turning, mirroring, wrapping, placing, layering and aligning the selected object: each
// command changes only the object's placement record.
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "doc/section.h"
#include "commands/objects/objects.h"
#include "engine/json/doc_objects.h"
#include "engine/json/pos.h"

namespace commands::objects {

namespace {

using doc::normalize_rotation;

// The wrap distance an object gets when it starts to float with none.
constexpr float kFloatingDistance = 9;
// The least width and height of the box inside the margins.
constexpr float kLeastRoom = 18;
// The size assumed when no object is selected.
constexpr float kNoObjectSide = 72;

// An object that was inline and floats now gets a wrap distance when it had none.
void keep_text_away(doc::Float& f, doc::Wrap before) {
  if (before == doc::Wrap::Inline && f.wrap != doc::Wrap::Inline && f.dist == 0) f.dist = kFloatingDistance;
}

// Edits the placement of the selected object with `change(float, wrap before)`.
template <typename Change>
Reply edit_placement(Session& s, Change change) {
  return edit_selected_object(s, [&](doc::InlineObject& o) {
    if (doc::Float* f = o.placement()) {
      const doc::Wrap before = f->wrap;
      change(*f, before);
    }
  });
}

// The room beside an object inside a box side: at least 18 points of box (also when the
// difference is not a number), less the object; negative when the object is larger.
float room(float inside, float object_side) {
  return (std::isnan(inside) ? kLeastRoom : std::max(inside, kLeastRoom)) - object_side;
}

// The room left beside the first selected object inside the margins of the caret's section.
std::pair<float, float> room_for_selected(const Session& s) {
  const doc::SectionProps section = page_layout::section_at_caret(s);
  std::pair<float, float> size{kNoObjectSide, kNoObjectSide};
  if (const auto first = first_selected_object(s)) size = first->object.size().value_or(size);
  return {room(section.pageW - section.marginLeft - section.marginRight - section.gutter, size.first),
          room(section.pageH - section.marginTop - section.marginBottom, size.second)};
}

Reply to_layer(Session& s, doc::Wrap layer) {
  return edit_placement(s, [&](doc::Float& f, doc::Wrap before) {
    f.wrap = layer;
    keep_text_away(f, before);
  });
}

}  // namespace

Reply edit_selected_object(Session& s, const std::function<void(doc::InlineObject&)>& change) {
  const auto first = first_selected_object(s);
  if (!first) return fail(CommandError::unavailable("no picture or shape selected"));
  doc::EditResult<doc::Paragraph*> p = s.doc.para_mut(first->pos.story, first->pos.path);
  if (!p) return edit_failed(p.error());
  doc::InlineObject* object = (*p)->object_at_mut(static_cast<std::size_t>(first->pos.off));
  if (object == nullptr) return fail(CommandError::failed("object vanished"));
  change(*object);
  base::Json reply = base::Json::object();
  reply["object"] = json::to_value_inline_object(*object);
  (*p)->touch();
  return reply;
}

Reply rotate(Session& s, const base::Json& params) {
  const std::string direction = optional_str(params, "direction").value_or("right");
  float turn = 0;
  bool flip_h = false;
  bool flip_v = false;
  if (direction == "right") {
    turn = 90;
  } else if (direction == "left") {
    turn = 270;
  } else if (direction == "flipHorizontal" || direction == "flipH") {
    flip_h = true;
  } else if (direction == "flipVertical" || direction == "flipV") {
    flip_v = true;
  } else {
    return fail(CommandError::bad_params("unknown direction `" + direction + "`"));
  }
  return edit_placement(s, [&](doc::Float& f, doc::Wrap) {
    const float current = normalize_rotation(f.rot);
    if (flip_h || flip_v) {
      f.rot = normalize_rotation(normalize_rotation(-current));
      f.flipH = f.flipH != flip_h;
      f.flipV = f.flipV != flip_v;
    } else {
      f.rot = normalize_rotation(normalize_rotation(current + turn));
    }
  });
}

Reply set_rotation(Session& s, const base::Json& params) {
  CommandResult<float> degrees = require_f32(params, "degrees");
  if (!degrees) return fail(std::move(degrees.error()));
  const std::optional<bool> flip_h = optional_bool(params, "flipH");
  const std::optional<bool> flip_v = optional_bool(params, "flipV");
  return edit_placement(s, [&](doc::Float& f, doc::Wrap) {
    f.rot = normalize_rotation(normalize_rotation(*degrees));
    if (flip_h) f.flipH = *flip_h;
    if (flip_v) f.flipV = *flip_v;
  });
}

Reply set_wrap(Session& s, const base::Json& params) {
  doc::Wrap wrap = doc::Wrap::Square;
  if (const base::Json* given = param(params, "wrap")) {
    json::Result<doc::Wrap> read = json::from_value_wrap(*given);
    if (!read) return fail(CommandError::bad_params(read.error().message));
    wrap = *read;
  }
  return edit_placement(s, [&](doc::Float& f, doc::Wrap before) {
    f.wrap = wrap;
    keep_text_away(f, before);
  });
}

Reply bring_forward(Session& s, const base::Json&) { return to_layer(s, doc::Wrap::InFrontOfText); }

Reply send_backward(Session& s, const base::Json&) { return to_layer(s, doc::Wrap::BehindText); }

Reply position(Session& s, const base::Json& params) {
  const std::string preset = optional_str(params, "preset").value_or("middleCenter");
  const std::optional<float> x = optional_f32(params, "x");
  const std::optional<float> y = optional_f32(params, "y");
  const auto [h_room, v_room] = room_for_selected(s);
  const std::string_view name = preset;
  float left = h_room / 2;
  if (name.size() >= 4 && name.ends_with("Left")) {
    left = 0;
  } else if (name.size() >= 5 && name.ends_with("Right")) {
    left = h_room;
  }
  float top = v_room / 2;
  if (name.size() >= 3 && name.starts_with("top")) {
    top = 0;
  } else if (name.size() > 5 && name.starts_with("bottom")) {
    top = v_room;
  }
  return edit_placement(s, [&](doc::Float& f, doc::Wrap before) {
    if (f.wrap == doc::Wrap::Inline) f.wrap = doc::Wrap::Square;
    f.hRel = doc::RelativeTo::Margin;
    f.vRel = doc::RelativeTo::Margin;
    f.hAlign.reset();
    f.vAlign.reset();
    f.x = x.value_or(left);
    f.y = y.value_or(top);
    keep_text_away(f, before);
  });
}

Reply align(Session& s, const base::Json& params) {
  const std::string value = optional_str(params, "value").value_or("center");
  const float h_room = room_for_selected(s).first;
  const float left = value == "left" ? 0 : value == "right" ? h_room : h_room / 2;
  return edit_placement(s, [&](doc::Float& f, doc::Wrap before) {
    if (f.wrap == doc::Wrap::Inline) f.wrap = doc::Wrap::Square;
    f.hRel = doc::RelativeTo::Margin;
    f.hAlign.reset();
    f.x = left;
    keep_text_away(f, before);
  });
}

}  // namespace commands::objects
