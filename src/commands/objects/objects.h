// The commands on the objects of a paragraph (pictures, charts and diagrams, shapes and
// groups): picture formatting, arrangement, grouping, object selection and shape styles;
// with the queries that find the selected objects, the Selection Pane listing and the
// geometry of grouping.
//
// An object is addressed by the position of its U+FFFC placeholder. Positions kept between
// commands (`Session::added_objects`) are checked again by every reader.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "base/json.h"
#include "doc/inline_object.h"
#include "doc/paths.h"
#include "commands/command_kit.h"
#include "picture/ops.h"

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

// is_selectable and selected_object are the kit's (command_kit.h).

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

// ---- Selecting commands ----

// "arrange.selectionPane": the Selection Pane entries of the body's objects.
Reply selection_pane(Session& s, const base::Json& params);
// "select.addObject": adds each target ("objects", then "pos", then "index"; an index names a
// pane entry) to the object selection, or takes an added one out again; with no object
// selected as an object the target becomes the selection. Replies {"selected": [Pos...]}.
Reply add_object(Session& s, const base::Json& params);
// "select.objects": selects the pane entry "index" (default 0) as an object.
Reply select_object(Session& s, const base::Json& params);

// ---- Editing the selected object ----

// Changes the first selected object in place through `change`, renews its paragraph's stamp
// and replies {"object": the object after the change}. Unavailable "no picture or shape
// selected" without a selected object; Failed "object vanished" when it is gone.
Reply edit_selected_object(Session& s, const std::function<void(doc::InlineObject&)>& change);

// ---- Arrangement ----
// Each changes the placement of the first selected object and replies {"object": ...}. An
// inline object that starts to float with a wrap distance of 0 gets 9 points.

// "arrange.rotate": {"direction"} turns by 90 degrees or mirrors.
Reply rotate(Session& s, const base::Json& params);
// "arrange.rotation": {"degrees", "flipH"?, "flipV"?} sets the angle, kept in [0, 360).
Reply set_rotation(Session& s, const base::Json& params);
// "arrange.wrap": {"wrap"} (default square).
Reply set_wrap(Session& s, const base::Json& params);
// "arrange.position": a preset corner, edge or centre inside the margins, or explicit offsets.
Reply position(Session& s, const base::Json& params);
// "arrange.bringForward" and "arrange.sendBackward": in front of or behind the text.
Reply bring_forward(Session& s, const base::Json& params);
Reply send_backward(Session& s, const base::Json& params);
// "arrange.align": {"value": "left|center|right"} horizontally inside the margins.
Reply align(Session& s, const base::Json& params);

// ---- Moving ----

// Replaces a relative alignment of the first selected object by the offsets its laid-out
// frame has from its anchor origin (horizontal from the column, vertical from the paragraph);
// no change without an alignment.
CommandResult<void> alignment_to_offsets(Session& s);
// Places the object at `pos` with its top-left at the page point (x, y) of `page` (default:
// the page it is on), keeping 12 points of a w × h object on the page: it floats, anchored to
// the body paragraph beginning nearest above the point (offsets from its column and
// paragraph), else to the nearest line (offsets from the page). Answers its new position.
CommandResult<doc::Pos> move_to_page_point(Session& s, const doc::Pos& pos, std::optional<std::size_t> page, float x,
                                           float y, float w, float h);
// "arrange.bounds": {"width"?, "height"?, "x"?, "y"?, "page"?}: resizes (4..4000 points, 18
// for a text box) and moves; ends with the object selected. Replies {"object", "pos"}.
Reply bounds(Session& s, const base::Json& params);
// "arrange.nudge": {"dx"?, "dy"?} shift the offsets, each within -4000..4000.
Reply nudge(Session& s, const base::Json& params);

// ---- Pictures in place ----
// Each replies {"object": the object after the change}.

// "picture.size": {"width"?, "height"?, "lockAspect"? (default true), "scale"? (percent)};
// each side ends within 1..4000 points. Pictures, charts, shapes and groups alike.
Reply picture_size(Session& s, const base::Json& params);
// "picture.crop": the four fractions, each 0..0.45, a missing side 0; replaces the crop.
Reply picture_crop(Session& s, const base::Json& params);
// "picture.altText": {"text"}, required.
Reply picture_alt_text(Session& s, const base::Json& params);
// "picture.reset": back to the media the picture had before its pixel edits; crop cleared.
Reply picture_reset(Session& s, const base::Json& params);
// "picture.change": {"data": base64} or {"path"}; the new bytes are stored unchanged and drawn
// in the old box.
Reply picture_change(Session& s, const base::Json& params);

// ---- Picture pixels ----
// Each decodes the selected picture, transforms its pixels, stores them as a new PNG media
// item, points the picture at it and replies {"object": the picture}. Size, crop, alt text
// and placement stay, so the new pixels are drawn in the old box.

// A change of the decoded pixels; it may replace the picture, and fails with display text.
using PixelTransform = std::function<base::Status(picture::Image&)>;

// The pipeline: Unavailable "no picture" / "not a picture"; Failed "picture data missing",
// "can't decode the picture: {reason}", "picture is too large to edit" (more than 80,000,000
// pixels, tested before the transform) or the encoder's text. Records in
// `Session::unedited_media` the media the chain of edits started from.
Reply edit_picture_pixels(Session& s, const PixelTransform& transform);
// Points the first selected picture at `media`; the reply and failures of
// `edit_selected_object`.
Reply set_picture_media(Session& s, const std::string& media);
// The picture as 8-bit RGBA on a (w + 2 band) × (h + 2 band) background of `color`.
base::Status surround_with_band(picture::Image& image, std::uint32_t band, picture::Rgba color);

// "picture.corrections": {"brightness"?, "contrast"?, "sharpen"?}, each -100..100.
Reply picture_corrections(Session& s, const base::Json& params);
// "picture.color": {"mode"? (default grayscale), "saturation"? (percent)}.
Reply picture_color(Session& s, const base::Json& params);
// "picture.effects": {"effect"? (default blur)}; an unknown effect only re-encodes.
Reply picture_effects(Session& s, const base::Json& params);
// "picture.transparency": {"percent"? (default 50)} scales every alpha.
Reply picture_transparency(Session& s, const base::Json& params);
// "picture.removeBackground": {"tolerance"? (default 30)} clears the pixels of the top-left
// pixel's colour that are joined to the border.
Reply picture_remove_background(Session& s, const base::Json& params);
// "picture.compress": {"maxPixels"? (default 1600, 32..20000)} the longest side.
Reply picture_compress(Session& s, const base::Json& params);
// "picture.style": {"style"? "simpleFrame|thickFrame|rounded|softEdge|shadow"}.
Reply picture_style(Session& s, const base::Json& params);
// "picture.border": {"color"? (default black), "width"? (pixels, default 4, 1..200)}.
Reply picture_border(Session& s, const base::Json& params);

// ---- Shape formatting ----

// "shape.fill" and "shape.outline": an unreadable or missing colour removes it.
Reply shape_fill(Session& s, const base::Json& params);
Reply shape_outline(Session& s, const base::Json& params);
// "shape.effects": shadow, glow and soft edge of every shape of the selection and of the
// object selection; replies {"shapes": count, "effects": the last shape's effects}.
Reply shape_effects(Session& s, const base::Json& params);
// "shape.change": {"kind"} (default rectangle); everything else of the shape stays.
Reply change_shape(Session& s, const base::Json& params);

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

// The page frames of a group's children when the group's frame is the rectangle (x, y, w,
// h): the child space scaled to the frame, then mirrored and turned about its centre by the
// group's flips and rotation. Every child gets a frame, a nested group one as a whole. Empty
// for any other object.
std::vector<PlacedChild> child_frames(const doc::InlineObject& object, float x, float y, float w, float h);

// "arrange.group": the floating objects of the object selection, all on one page, become one
// group that keeps their page frames; replies {"object", "pos"} and selects the group.
Reply group(Session& s, const base::Json& params);
// "arrange.ungroup": the selected group becomes its children, floating where they were drawn;
// the first is selected as an object and the others are added to the object selection.
Reply ungroup(Session& s, const base::Json& params);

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
