// The JSON form of inline objects (pictures, drawings, shapes, groups, fields, note
// references, bookmark and comment anchors, equations, kept markup), of their placement
// (`Float`), of group members and of shape effects.
//
// An inline object is internally tagged on "type", from "image" to "opaque":
//
//   {"type": "field", "instr": "PAGE", "result": "1", "locked": false}
//   {"type": "fieldEnd"}
//
// Pictures, graphics, shapes and groups always write their "float"; a Float leaves out unset
// alignments, a rotation of 0 and false flips. A shape leaves out "freeform" when it has
// none and "effects" when no effect is set; an equation leaves out "math" when its tree has
// no nodes. Absent on reading, a Float is the inline placement measured from the column in
// both directions, a glow is [21, 96, 130] of size 5 at 60 percent.
#pragma once

#include <vector>

#include "base/json.h"
#include "doc/effects.h"
#include "doc/inline_object.h"
#include "engine/json/decode.h"
#include "engine/json/doc_kinds.h"

namespace json {

struct InlineObjectAccess {
  static auto& get(doc::InlineObject& o) { return o.value; }
  static const auto& get(const doc::InlineObject& o) { return o.value; }
};
using InlineObjectTagged = Tagged<doc::InlineObject, InlineObjectAccess>;

// "internally tagged enum InlineObject".
const InlineObjectTagged& inline_object_tagged();
inline constexpr Ref<InlineObjectTagged> inline_object{nullptr, &inline_object_tagged};

const Record<doc::Float>& float_record();
const Record<doc::GroupChild>& group_child_record();
const Record<doc::ShapeEffects>& shape_effects_record();
const Record<doc::Shadow>& shadow_record();
const Record<doc::Glow>& glow_record();

// ---- Value forms -----------------------------------------------------------------------------

base::Json to_value_inline_object(const doc::InlineObject& o);
base::Json to_value_vec_inline_object(const std::vector<doc::InlineObject>& objects);
// Null for no object.
base::Json to_value_option_inline_object(const doc::InlineObject* o);
base::Json to_value_group_child(const doc::GroupChild& c);
base::Json to_value_vec_group_child(const std::vector<doc::GroupChild>& children);
base::Json to_value_float(const doc::Float& f);
base::Json to_value_shape_effects(const doc::ShapeEffects& e);
base::Json to_value_shadow(const doc::Shadow& s);
base::Json to_value_glow(const doc::Glow& g);
base::Json to_value_wrap(doc::Wrap w);
base::Json to_value_relative_to(doc::RelativeTo r);
base::Json to_value_float_align(doc::FloatAlign a);
base::Json to_value_note_kind(doc::NoteKind k);

}  // namespace json
