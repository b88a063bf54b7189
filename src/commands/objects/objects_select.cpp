// The commands that only select objects: adding to the object selection, selecting an object
// of the Selection Pane list and listing that pane.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "doc/para.h"
#include "commands/objects/objects.h"
#include "engine/json/pos.h"

namespace commands::objects {

namespace {

// Bounds the entries taken from one `objects` array; those after the first 1000 are ignored. A
// separate `pos` or `index` is still added.
constexpr std::size_t kMaxTargets = 1000;
constexpr std::uint64_t kPlaceholderBytes = doc::kObjectPlaceholder.size();

// A Selection Pane index: a JSON integer that is not negative.
std::optional<std::uint64_t> as_index(const base::Json& value) {
  if (value.is_number_unsigned()) return value.get<std::uint64_t>();
  if (value.is_number_integer() && value.get<std::int64_t>() >= 0) {
    return static_cast<std::uint64_t>(value.get<std::int64_t>());
  }
  return std::nullopt;
}

// The position a target names: an index into the pane list, or a position value. The list
// is read on first use; selecting does not change the document, so it stays valid.
std::optional<doc::Pos> target_pos(const Session& s, const base::Json& value,
                                   std::optional<std::vector<SelectedObject>>& pane) {
  // A number that is not an index, such as -1 or 2.5, is not rejected here but goes on to be read
  // as a position.
  if (const auto index = as_index(value)) {
    if (!pane) pane = list_objects(s);
    if (*index >= pane->size()) return std::nullopt;
    return (*pane)[static_cast<std::size_t>(*index)].pos;
  }
  return pos_param(value);
}

bool holds_selectable_body_object(const Session& s, const doc::Pos& pos) {
  // Only objects in the document body can be added, although the pane index is looked up in the
  // full list.
  if (pos.story != doc::StoryRef::body()) return false;
  const doc::Paragraph* p = s.doc.para_at(pos.story, pos.path);
  if (p == nullptr) return false;
  const doc::InlineObject* o = p->object_at(static_cast<std::size_t>(pos.off));
  return o != nullptr && is_selectable(*o);
}

void select_as_object(Session& s, const doc::Pos& pos) {
  doc::Pos focus = pos;
  // An object takes up the length of its placeholder in the paragraph text, so a selection from
  // its start to just past the placeholder covers exactly that object.
  focus.off += kPlaceholderBytes;
  s.selection = Selection{pos, focus};
}

base::Json selected_reply(const Session& s) {
  base::Json list = base::Json::array();
  // Built from the session after the changes, so the reply shows the resulting selection and not
  // the requested targets.
  for (const doc::Pos& pos : object_selection(s)) list.push_back(json::to_value_pos(pos));
  base::Json out = base::Json::object();
  out["selected"] = std::move(list);
  return out;
}

}  // namespace

Reply selection_pane(Session& s, const base::Json&) {
  const std::vector<SelectedObject> listed = list_objects(s);
  return selection_pane_entries(listed);
}

// Targets are handled in the order `objects`, `pos`, `index`, and each one toggles. With A
// selected, the targets B, C, B add B, add C and remove B again, leaving A and C.
Reply add_object(Session& s, const base::Json& params) {
  std::vector<const base::Json*> targets;
  if (params.is_object()) {
    if (const base::Json* objects = param(params, "objects"); objects != nullptr && objects->is_array()) {
      const std::size_t count = std::min(objects->size(), kMaxTargets);
      for (std::size_t i = 0; i < count; ++i) targets.push_back(&(*objects)[i]);
    }
    if (const base::Json* pos = param(params, "pos")) targets.push_back(pos);
    if (const base::Json* index = param(params, "index")) targets.push_back(index);
  }
  if (targets.empty()) return fail(CommandError::bad_params("`pos`, `index` or `objects` required"));

  // Shared by all targets, so the object list is built at most once, and not at all when positions
  // are given.
  std::optional<std::vector<SelectedObject>> pane;
  for (const base::Json* value : targets) {
    const std::optional<doc::Pos> target = target_pos(s, *value, pane);
    if (!target || !holds_selectable_body_object(s, *target)) {
      return fail(CommandError::bad_params("no picture or shape there"));
    }
    // Read again for every target, because the previous one may just have become the main
    // selection.
    const auto selected = selected_object(s);
    if (!selected) {
      // Without a main object, earlier additions no longer belong to anything, so they are dropped
      // before the target becomes the main object.
      s.added_objects.clear();
      select_as_object(s, *target);
      continue;
    }
    // The main object can't be toggled off or listed a second time as an addition.
    if (selected->first == *target) continue;
    const auto added = std::find(s.added_objects.begin(), s.added_objects.end(), *target);
    if (added != s.added_objects.end()) {
      s.added_objects.erase(added);
    } else {
      s.added_objects.push_back(*target);
    }
  }
  return selected_reply(s);
}

Reply select_object(Session& s, const base::Json& params) {
  // Uses the same list order as the pane listing, and a missing index means the first entry. An
  // empty list fails the check below.
  const std::uint64_t index = optional_count(params, "index").value_or(0);
  const std::vector<SelectedObject> listed = list_objects(s);
  if (index >= listed.size()) return fail(CommandError::failed("no such object"));
  select_as_object(s, listed[static_cast<std::size_t>(index)].pos);
  return selection_reply(s);
}

}  // namespace commands::objects
