// The JSON form of drawings: charts and diagrams held as vector items (`Graphic`, its
// internally tagged items and their path segments), the paths of freeform and ink shapes
// (`Freeform`, `FreePath`), the preset shape names and the ink tools. The session's view and
// ink state are written by engine/session_state_json.h.
//
//   {"kind": "chart", "items": [{"type": "path", "segs": [{"move": [0.0, 0.0]}, "close"],
//    "fill": null, "stroke": [0, 0, 0], "stroke_width": 0.75}], "w": 100.0, "h": 50.0}
//
// Every member of a graphic and its items is written, unset colours and fonts as null; a
// freeform leaves out "ink" when it was not drawn in ink. A text item read without "align"
// is centred.
#pragma once

#include <vector>

#include "base/json.h"
#include "doc/freeform.h"
#include "doc/graphic.h"
#include "engine/json/decode.h"
#include "engine/json/doc_kinds.h"

namespace json {

struct GraphicItemAccess {
  static auto& get(doc::GraphicItem& i) { return i.value; }
  static const auto& get(const doc::GraphicItem& i) { return i.value; }
};
using GraphicItemTagged = Tagged<doc::GraphicItem, GraphicItemAccess>;

// "internally tagged enum GraphicItem".
const GraphicItemTagged& graphic_item_tagged();
const Record<doc::Graphic>& graphic_record();
// A path segment by name: {"move": [x, y]}, {"line": [x, y]},
// {"cubic": [x1, y1, x2, y2, x, y]}, "close".
struct PathSegKind {
  using value_type = doc::PathSeg;
  Status decode(Source& s, doc::PathSeg& out) const;
  void write(Sink& s, const doc::PathSeg& p) const;
};
inline constexpr PathSegKind path_seg{};
const Record<doc::Freeform>& freeform_record();
const Record<doc::FreePath>& free_path_record();

// ---- Value forms -----------------------------------------------------------------------------

base::Json to_value_shape_kind(doc::ShapeKind k);
base::Json to_value_graphic(const doc::Graphic& g);
base::Json to_value_graphic_item(const doc::GraphicItem& i);
base::Json to_value_vec_graphic_item(const std::vector<doc::GraphicItem>& items);
base::Json to_value_path_seg(const doc::PathSeg& s);
base::Json to_value_vec_path_seg(const std::vector<doc::PathSeg>& segs);
base::Json to_value_graphic_text_align(doc::GraphicTextAlign a);
base::Json to_value_freeform(const doc::Freeform& f);
base::Json to_value_free_path(const doc::FreePath& p);
base::Json to_value_vec_free_path(const std::vector<doc::FreePath>& paths);
base::Json to_value_ink_tool(doc::InkTool t);
}  // namespace json
