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
#include <string>
#include <vector>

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
