// The commands on the objects of a paragraph (pictures, charts and diagrams, shapes and
// groups): picture formatting, arrangement, grouping, object selection and shape styles;
// with the queries that find the selected objects, the Selection Pane listing and the
// geometry of grouping.
//
// An object is addressed by the position of its U+FFFC placeholder. Positions kept between
// commands (`Session::added_objects`) are checked again by every reader.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "base/json.h"
#include "doc/inline_object.h"
#include "doc/paths.h"
#include "engine/cmd/mod.h"

namespace engine::cmd::objects {

// The 31 rows of the objects table, in table order.
std::vector<CommandSpec> commands();

// ---- Selection ----

// An object with the position of its placeholder. Handlers change the document through
// `pos`, never through the copy.
struct SelectedObject {
  doc::Pos pos;
  doc::InlineObject object;
};

// Pictures, charts and diagrams, shapes and groups; no other kind is ever selected.
bool is_selectable(const doc::InlineObject& object);

// The selectable objects of the selection in document order, at most `limit`: those whose
// placeholder begins in [start, end); at a collapsed caret only the object ending at the
// caret, else the one beginning there.
std::vector<SelectedObject> selected_objects(const Session& s, std::size_t limit);
// The first entry of selected_objects with limit 1.
std::optional<SelectedObject> first_selected_object(const Session& s);
// The object selected as an object, then each added position that still holds a selectable
// object and is not yet listed; empty when no object is selected as an object.
std::vector<doc::Pos> object_selection(const Session& s);
// Every selectable object of the body, table cells included, in document order: the
// Selection Pane list.
std::vector<SelectedObject> list_objects(const Session& s);

// ---- Selection Pane ----

// The Selection Pane entry of an object at a 0-based list index: {"index", "kind" ("picture",
// "graphic", "shape" or "group"), "name", "pos", "size" ([w, h], a non-finite number as
// null)}. Names count every entry: a picture's alternative text, else "Picture {n}";
// "Chart {n}" or "Diagram {n}"; "{shape kind} {n}"; "Group {n}", n being the index plus 1.
base::Json pane_entry(const SelectedObject& entry, std::size_t index);
// The entries of the list, in order.
base::Json selection_pane_entries(std::span<const SelectedObject> objects);

// ---- Group geometry ----

// Rotation and flips, which travel together.
struct Placement {
  float rot = 0;  // degrees, clockwise
  bool flipH = false;
  bool flipV = false;
};

// A group member in the group's unrotated frame, whose top-left corner is (0, 0).
struct PlacedChild {
  float x = 0;
  float y = 0;
  float w = 0;
  float h = 0;
  Placement placement;
  doc::InlineObject object;
};

// Where each child really stands when the group about the centre (cx, cy) is rotated and
// mirrored by `group`: its new placement and top-left point, size and object unchanged. A
// child's own rotation and flips are read from its object's placement.
std::vector<PlacedChild> place_group_children(std::span<const PlacedChild> children, std::pair<float, float> centre,
                                              const Placement& group);
// The child as a standalone floating object: grown to its minimum size about its centre (18
// points for a shape with text, 4 for others), placed at the group's position plus its own
// (each coordinate within -4000..4000) with the group's other placement settings and the
// child's rotation and flips. An object without a placement is returned as it is.
doc::InlineObject ungroup_child(const PlacedChild& child, const doc::Float& group);
// The object as a member of a group whose top-left corner is `origin`: sized, its placement
// reset to inline at 0, 0 keeping only its rotation and flips, and placed relative to the
// origin.
doc::GroupChild group_child(const PlacedChild& child, std::pair<float, float> origin);

// ---- Floating placement ----

// Makes the object at `pos` a floating object anchored to the given frames: an inline wrap
// becomes square, the alignments are cleared and the offsets are 0, 0. Objects without a
// placement are left as they are. Answers a copy of the object; Failed "object vanished"
// when no object stands at the position.
CommandResult<doc::InlineObject> make_floating(Session& s, const doc::Pos& pos, doc::RelativeTo h_rel,
                                               doc::RelativeTo v_rel);
// Stores the object's offsets from its frames: new minus origin, each within -4000..4000.
CommandResult<doc::InlineObject> set_object_offset(Session& s, const doc::Pos& pos, float new_left,
                                                   float origin_left, float new_top, float origin_top);

// ---- Availability ----

// A picture, shape or group first in the selection; refuses charts and diagrams.
std::optional<std::string> need_movable_object(const Session& s);
// A picture first in the selection.
std::optional<std::string> need_picture(const Session& s);
// A floating picture, shape or group first in the selection.
std::optional<std::string> need_floating_object(const Session& s);
// At least two objects in the object selection.
std::optional<std::string> need_two_objects(const Session& s);
// A group first in the selection.
std::optional<std::string> need_group(const Session& s);
// A shape first in the selection.
std::optional<std::string> need_shape(const Session& s);

}  // namespace engine::cmd::objects
