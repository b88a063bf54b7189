// The JSON form of equations: the equation record `Math`, its internally tagged nodes
// (`MNode`, tag "t"), their runs (`MRun`), the document's equation settings (`MathProps`)
// and the caret position inside an equation (`MathPos`, value form only).
//
//   {"t": "script", "kind": "sup", "base": [{"t": "run", "text": "x"}], "sub": [],
//    "sup": [{"t": "run", "text": "2"}]}
//
// Structure nodes write every field (unset characters and limit locations as null); a run
// writes "text" and then only what differs from its defaults; `Math` leaves out empty nodes
// and markup, the "centerGroup" justification and a false linear flag. `MathProps` writes
// all four members, an unset one as the default it reads back as.
#pragma once

#include "base/json.h"
#include "base/json_text.h"
#include "doc/math.h"
#include "engine/json/decode.h"
#include "engine/json/doc_kinds.h"

namespace json {

struct MNodeAccess {
  static doc::MNodeVariant& get(doc::MNode& n) { return n; }
  static const doc::MNodeVariant& get(const doc::MNode& n) { return n; }
};
using MNodeTagged = Tagged<doc::MNode, MNodeAccess>;

// "internally tagged enum MNode".
const MNodeTagged& mnode_tagged();
inline constexpr Ref<MNodeTagged> mnode{nullptr, &mnode_tagged};

const Record<doc::Math>& math_record();
const Record<doc::MRun>& mrun_record();
const Record<doc::MathProps>& math_props_record();

// ---- Forms -----------------------------------------------------------------------------------

base::Json to_value_math(const doc::Math& m);
base::Json to_value_mnode(const doc::MNode& n);
base::Json to_value_mnode_list(const doc::MList& nodes);
// {"off": n, "path": [[node, child], ...]}.
base::Json to_value_math_pos(const doc::MathPos& p);

void write_math(base::PrettyWriter& w, const doc::Math& m);
void write_mnode(base::PrettyWriter& w, const doc::MNode& n);
void write_math_props(base::PrettyWriter& w, const doc::MathProps& p);

}  // namespace json
