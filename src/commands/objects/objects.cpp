/*
 * Supplies the command table for objects, finds the objects a selection covers, and decides
 * whether a command may run. Each table row ties a handler to a check that runs on the session,
 * and commands() turns the rows into specs. Most checks look only at the first selected object,
 * which comes from selected_objects with a limit of 1; need_two_objects counts the object
 * selection instead. Objects are found by searching paragraph text for the placeholder, so a
 * position here is a byte offset into that text. The queries read the session without changing it
 * and store nothing between calls.
 */
#include "commands/objects/objects.h"

#include <algorithm>
#include <string_view>

#include "doc/para.h"

namespace commands::objects {

namespace {

using Object = doc::InlineObject;

constexpr std::string_view kPlaceholder = doc::kObjectPlaceholder;
// Counted in bytes, not characters: U+FFFC takes three in UTF-8, so an object at offset 5 ends at
// offset 8.
constexpr std::uint64_t kPlaceholderBytes = kPlaceholder.size();

constexpr std::string_view kChartsCantMove = "charts and diagrams can't be moved or resized yet";
constexpr std::string_view kSelectFloating = "select a floating picture or shape first";

constexpr CommandRow kObjectsRows[] = {
    {"picture.size", "Size", "Picture Format › Size", "",
     R"({"width"?: pt, "height"?: pt, "lockAspect"?: bool, "scale"?: percent})",
     &need_movable_object, &picture_size, true},
    {"picture.crop", "Crop", "Picture Format › Size", "",
     R"({"left"?, "top"?, "right"?, "bottom"? (fractions 0–0.45)})", &need_picture, &picture_crop, true},
    {"picture.altText", "Alt Text", "Picture Format › Accessibility", "",
     R"({"text": string})", &need_picture, &picture_alt_text, true},
    {"picture.corrections", "Corrections", "Picture Format › Adjust", "",
     R"({"brightness"?: -100..100, "contrast"?: -100..100, "sharpen"?: -100..100})",
     &need_picture, &picture_corrections, true},
    {"picture.color", "Color", "Picture Format › Adjust", "",
     R"({"mode": "grayscale|sepia|washout|blackAndWhite|saturation|tint", "saturation"?: 0..400})",
     &need_picture, &picture_color, true},
    {"picture.effects", "Artistic Effects", "Picture Format › Adjust", "",
     R"({"effect": "blur|sharpen|invert|posterize|pixelate"})", &need_picture, &picture_effects, true},
    {"picture.transparency", "Transparency", "Picture Format › Adjust", "",
     R"({"percent": 0..100})", &need_picture, &picture_transparency, true},
    {"picture.removeBackground", "Remove Background", "Picture Format › Adjust", "",
     R"({"tolerance"?: 0..255})", &need_picture, &picture_remove_background, true},
    {"picture.compress", "Compress Pictures", "Picture Format › Adjust", "",
     R"({"maxPixels"?: n})", &need_picture, &picture_compress, true},
    {"picture.reset", "Reset Picture", "Picture Format › Adjust", "", "{}", &need_picture, &picture_reset, true},
    {"picture.change", "Change Picture", "Picture Format › Adjust", "",
     R"({"path"?: string, "data"?: base64})", &need_picture, &picture_change, true},
    {"picture.style", "Picture Styles", "Picture Format › Picture Styles", "",
     R"({"style": "simpleFrame|thickFrame|rounded|softEdge|shadow"})", &need_picture, &picture_style, true},
    {"picture.border", "Picture Border", "Picture Format › Picture Styles", "",
     R"({"color"?: "RRGGBB", "width"?: px})", &need_picture, &picture_border, true},
    {"arrange.rotate", "Rotate", "Layout › Arrange", "",
     R"({"direction": "right|left|flipVertical|flipHorizontal"}  (turns 90° or mirrors the selected picture, shape or text box; its pixels are kept))",
     &need_movable_object, &rotate, true},
    {"arrange.rotation", "Rotation", "Layout › Arrange", "",
     R"({"degrees": number, "flipH"?: bool, "flipV"?: bool}  (the exact angle, clockwise, of the selected picture, shape or text box; normalised to 0–360))",
     &need_movable_object, &set_rotation, true},
    {"arrange.wrap", "Wrap Text", "Layout › Arrange", "",
     R"({"wrap": "inline|square|tight|through|topAndBottom|behindText|inFrontOfText"})",
     &need_movable_object, &set_wrap, true},
    {"arrange.position", "Position", "Layout › Arrange", "",
     R"({"preset"?: "topLeft|topCenter|topRight|middleLeft|middleCenter|middleRight|bottomLeft|bottomCenter|bottomRight", "x"?: pt, "y"?: pt})",
     &need_movable_object, &position, true},
    {"arrange.bringForward", "Bring Forward", "Layout › Arrange", "",
     "{}", &need_movable_object, &bring_forward, true},
    {"arrange.sendBackward", "Send Backward", "Layout › Arrange", "",
     "{}", &need_movable_object, &send_backward, true},
    {"arrange.align", "Align", "Layout › Arrange", "",
     R"({"value": "left|center|right"})", &need_movable_object, &align, true},
    {"arrange.selectionPane", "Selection Pane", "Layout › Arrange", "", "{}", nullptr, &selection_pane, false},
    {"arrange.bounds", "Move or Resize", "Layout › Arrange", "",
     R"({"width"?: pt, "height"?: pt, "x"?: pt, "y"?: pt, "page"?: n}  (x/y: the top-left on page `page` (0-based, default its page); moving an inline object floats it))",
     &need_movable_object, &bounds, true},
    {"arrange.nudge", "Nudge", "Layout › Arrange", "",
     R"({"dx"?: pt, "dy"?: pt})", &need_floating_object, &nudge, true},
    {"arrange.group", "Group", "Layout › Arrange", "",
     "{}  (groups the selected pictures, shapes and text boxes: the selected one plus those added with select.addObject)",
     &need_two_objects, &group, true},
    {"arrange.ungroup", "Ungroup", "Layout › Arrange", "", "{}", &need_group, &ungroup, true,
     {.keeps_added_objects = true}},
    {"select.addObject", "Add Object to Selection", "Home › Editing › Select", "",
     R"({"pos"?: Pos, "index"?: n, "objects"?: [Pos | n]}  (n: its Selection Pane index; with no object selected yet, the first one becomes the selection))",
     nullptr, &add_object, false,
     {.history = session::HistoryKind::Selects, .leaves_equation = true, .keeps_added_objects = true}},
    {"select.objects", "Select Objects", "Home › Editing › Select", "",
     R"({"index"?: n})", nullptr, &select_object, false, kSelects},
    {"shape.fill", "Shape Fill", "Shape Format › Shape Styles", "",
     R"({"color": "RRGGBB" | null})", &need_shape, &shape_fill, true},
    {"shape.outline", "Shape Outline", "Shape Format › Shape Styles", "",
     R"({"color": "RRGGBB" | null, "width"?: pt})", &need_shape, &shape_outline, true},
    {"shape.effects", "Shape Effects", "Shape Format › Shape Styles", "",
     R"({"shadow"?: preset|{"preset"?, "color"?: "RRGGBB", "transparency"?: %, "blur"?: pt, "distance"?: pt, "angle"?: deg}|null, "glow"?: pt|{"color"?: "RRGGBB", "size"?: pt, "transparency"?: %}|null, "softEdge"?: pt|null}  (shadow presets: offsetBottomRight, offsetBottom, offsetBottomLeft, offsetRight, offsetCenter, offsetLeft, offsetTopRight, offsetTop, offsetTopLeft; an omitted key is left as it is; applies to every shape in the selection))",
     &need_shape, &shape_effects, true},
    {"shape.change", "Change Shape", "Shape Format › Insert Shapes", "",
     R"({"kind": string})", &need_shape, &change_shape, true},
};

// Paths compare with the empty path read as [0].
bool same_path(doc::PathView a, doc::PathView b) {
  // front() on an empty path is undefined behaviour, so the empty case is answered before it is
  // called.
  const auto first = [](doc::PathView p) { return p.empty() ? 0U : p.front(); };
  if (a.empty() || b.empty()) {
    // With one side empty, a total length of at most 1 leaves the other side empty or with a
    // single step. So {} equals [0], but not [3] (first steps 0 and 3) and not [0, 2] (total
    // length 2).
    return a.size() + b.size() <= 1 && first(a) == first(b);
  }
  // The four-iterator form also compares lengths, so [1] and [1, 0] differ and nothing is read
  // past the shorter path.
  return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

// Null covers both no object at the offset and an object that may not be selected. Callers test
// the pointer or copy the object at once, and do not keep the pointer.
const Object* selectable_at(const doc::Paragraph& p, std::uint64_t off) {
  const Object* o = p.object_at(static_cast<std::size_t>(off));
  return o != nullptr && is_selectable(*o) ? o : nullptr;
}

// The checks answer with text when the command is refused and with nullopt when it may run. The
// std::string is built explicitly because a string_view does not convert to one implicitly.
std::optional<std::string> reason(std::string_view text) { return std::string(text); }

}  // namespace

std::vector<CommandSpec> commands() { return specs_of(kObjectsRows); }

std::vector<SelectedObject> selected_objects(const Session& s, std::size_t limit) {
  std::vector<SelectedObject> out;
  const auto [start, end] = s.selection.ordered();
  // Paths go through same_path, so a caret whose ends are written as {} and [0] still counts as
  // collapsed.
  const bool collapsed = start.story == end.story && same_path(start.path, end.path) && start.off == end.off;
  std::vector<doc::Path> paths;
  if (collapsed) {
    limit = 1;
    paths.push_back(start.path);
  } else {
    paths = s.doc.para_paths_in_range(start, end);
  }
  // The limit is compared only after an entry has been added, so a limit of 0 has to leave before
  // the loop.
  if (limit == 0) return out;
  for (const doc::Path& path : paths) {
    const doc::Paragraph* p = s.doc.para_at(start.story, path);
    if (p == nullptr) continue;
    // Both flags are true when the range lies in one paragraph, and both offset limits then apply.
    // Paragraphs strictly between the ends have neither flag and give all their selectable
    // objects.
    const bool in_start = same_path(path, start.path);
    const bool in_end = same_path(path, end.path);
    for (std::size_t at = p->text.find(kPlaceholder); at != std::string::npos;
         at = p->text.find(kPlaceholder, at + kPlaceholderBytes)) {
      const std::uint64_t off = at;
      if (collapsed) {
        // A caret touches an object on either side. With objects at 0 and 3 and the caret at 3,
        // the one at 0 is met first (0 + 3 = 3) and fills the limit of 1, so the object before the
        // caret wins. If that one is not selectable, the search goes on to the one at 3.
        if (off != start.off && off + kPlaceholderBytes != start.off) continue;
      } else if ((in_start && off < start.off) || (in_end && off >= end.off)) {
        // The start is included and the end is not: for a range from 3 to 9 in one paragraph with
        // placeholders at 0, 3, 6 and 9, those at 3 and 6 are kept.
        continue;
      }
      const Object* o = selectable_at(*p, off);
      // Skipped before the push, so an object that can't be selected does not use up the limit.
      if (o == nullptr) continue;
      out.push_back(SelectedObject{doc::Pos{start.story, path, off}, *o});
      if (out.size() >= limit) return out;
    }
  }
  return out;
}

// Searches again on each call. The checks and edit_selected_object both go through here, so they
// settle on the same object as long as the session has not changed in between.
std::optional<SelectedObject> first_selected_object(const Session& s) {
  std::vector<SelectedObject> found = selected_objects(s, 1);
  if (found.empty()) return std::nullopt;
  return std::move(found.front());
}

std::vector<doc::Pos> object_selection(const Session& s) {
  std::vector<doc::Pos> out;
  const auto selected = selected_object(s);
  if (!selected) return out;
  // The selected object stays at the front; the others follow in the order they were added, which
  // need not be document order.
  out.push_back(selected->first);
  for (const doc::Pos& added : s.added_objects) {
    // Searching the output, not just the added list, also drops an added position that repeats the
    // selected object.
    if (std::find(out.begin(), out.end(), added) != out.end()) continue;
    const doc::Paragraph* p = s.doc.para_at(added.story, added.path);
    // An edit may have removed the paragraph or the object since the position was added. Such a
    // position is left out of the answer but stays in the session, which is const here.
    if (p == nullptr || selectable_at(*p, added.off) == nullptr) continue;
    out.push_back(added);
  }
  return out;
}

std::vector<SelectedObject> list_objects(const Session& s) {
  std::vector<SelectedObject> out;
  std::vector<doc::Path> paths;
  doc::Path prefix;
  doc::collect_para_paths(s.doc.body, prefix, paths, 0);
  for (const doc::Path& path : paths) {
    if (!doc::path_shape_ok(path) || path.empty()) continue;
    const doc::Paragraph* p = s.doc.para_at(doc::StoryRef::body(), path);
    if (p == nullptr) continue;
    // Pairs the nth placeholder of the text with the nth entry of the paragraph's objects. The
    // index advances in the loop header, so the continue below keeps the two in step.
    std::size_t index = 0;
    for (std::size_t at = p->text.find(kPlaceholder); at != std::string::npos;
         at = p->text.find(kPlaceholder, at + kPlaceholderBytes), ++index) {
      // Guards the subscript when the text holds more placeholders than the paragraph has objects.
      if (index >= p->objects.size()) break;
      const Object& o = p->objects[index];
      // With three objects of which the second is not selectable, the third is still read at index
      // 2 but becomes the second entry this paragraph adds to the list.
      if (!is_selectable(o)) continue;
      out.push_back(SelectedObject{doc::Pos{doc::StoryRef::body(), path, at}, o});
    }
  }
  return out;
}

std::optional<std::string> need_movable_object(const Session& s) {
  const auto first = first_selected_object(s);
  if (!first) return reason("select a picture or shape first");
  // Tested after the empty case, so the user learns whether nothing is selected or the object is
  // of a kind that can't be moved.
  if (first->object.is<Object::Graphic>()) return reason(kChartsCantMove);
  return std::nullopt;
}

std::optional<std::string> need_picture(const Session& s) {
  const auto first = first_selected_object(s);
  // Only the first object counts: a range holding a shape and then a picture is refused.
  if (!first || !first->object.is<Object::Image>()) return reason("select a picture first");
  return std::nullopt;
}

std::optional<std::string> need_floating_object(const Session& s) {
  const auto first = first_selected_object(s);
  if (!first) return reason(kSelectFloating);
  // Comes before the placement test so that a chart gets its own message and not the advice to
  // select a floating object.
  if (first->object.is<Object::Graphic>()) return reason(kChartsCantMove);
  const doc::Float* placement = first->object.placement();
  // Having a placement record is not enough, since an inline object can carry one too; its wrap
  // decides whether it floats.
  if (placement == nullptr || placement->wrap == doc::Wrap::Inline) return reason(kSelectFloating);
  return std::nullopt;
}

std::optional<std::string> need_two_objects(const Session& s) {
  // A text range over two objects is not enough by itself, because object_selection lists one
  // selected object plus the added ones. Stale and repeated positions are already gone from the
  // count. Whether the objects float or share a page is not tested here.
  if (object_selection(s).size() < 2) return reason("select two or more pictures or shapes first (Shift+click)");
  return std::nullopt;
}

std::optional<std::string> need_group(const Session& s) {
  const auto first = first_selected_object(s);
  if (!first || !first->object.is<Object::Group>()) return reason("select a group first");
  return std::nullopt;
}

std::optional<std::string> need_shape(const Session& s) {
  const auto first = first_selected_object(s);
  // Looks at the first object only, even for shape.effects, which goes on to change every shape
  // selected; a picture ahead of the shapes makes the command unavailable.
  if (!first || !first->object.is<Object::Shape>()) return reason("select a shape first");
  return std::nullopt;
}

}  // namespace commands::objects
