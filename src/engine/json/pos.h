// JSON forms of positions, stories and the small records that commands take as parameters:
// `StoryRef`, `Pos`, `MathPos`, `Source`, and the plain enumerations `Wrap`, `ShapeKind` and
// `NumFormat`. Decoding follows the generic rules of decode.h; positions are also written
// (the selection and position replies).
//
//   StoryRef   "body" | {"body": null} | {"part": n}
//   Pos        {"story", "path", "off"} (all required) | [story, path, off]
//   MathPos    {"path": [[node, child], ...], "off": n} (both defaulted) | [path, off]
//   Source     eleven strings, each defaulting to ""
//
// Decoding never looks at a document: whether the story, path or offset exists is the
// command's business.
#pragma once

#include "base/json.h"
#include "doc/document_fwd.h"
#include "doc/graphic.h"
#include "doc/inline_object.h"
#include "doc/math.h"
#include "doc/numbering.h"
#include "doc/paths.h"
#include "doc/story_ref.h"
#include "engine/json/decode.h"

namespace json {

// Descriptors, for records that nest these forms.
const Enum<doc::StoryRef>& story_ref_enum();
const Record<doc::Pos>& pos_record();
const Record<doc::MathPos>& math_pos_record();
const Record<doc::Source>& source_record();

Result<doc::StoryRef> from_value_story_ref(const base::Json& v);
Result<doc::Pos> from_value_pos(const base::Json& v);
Result<doc::MathPos> from_value_math_pos(const base::Json& v);
Result<doc::Source> from_value_source(const base::Json& v);
Result<doc::Wrap> from_value_wrap(const base::Json& v);
Result<doc::ShapeKind> from_value_shape_kind(const base::Json& v);
Result<doc::NumFormat> from_value_num_format(const base::Json& v);

// "body", or {"part": id}.
base::Json to_value_story_ref(const doc::StoryRef& story);
// {"off": n, "path": [...], "story": story}.
base::Json to_value_pos(const doc::Pos& pos);

}  // namespace json
