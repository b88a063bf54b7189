// The Selection Pane entries of the objects of a document.
#include <string>

#include "doc/graphic.h"
#include "commands/objects/objects.h"
#include "engine/json/doc_values.h"
#include "engine/json/pos.h"

namespace engine::cmd::objects {

namespace {

using Object = doc::InlineObject;

// (kind, name) of a listed object; n is its 1-based place in the list.
std::pair<std::string, std::string> kind_and_name(const Object& o, std::size_t n) {
  // The number counts places in the whole list, not objects of one kind: a picture followed by a
  // chart gives "Picture 1" and "Chart 2".
  const std::string number = std::to_string(n);
  if (const auto* image = o.get_if<Object::Image>()) {
    // The alternative text serves as the name when there is one, so the number then doesn't
    // appear.
    return {"picture", image->alt.empty() ? "Picture " + number : image->alt};
  }
  if (const auto* graphic = o.get_if<Object::Graphic>()) {
    // A graphic without content is listed as a chart.
    const bool diagram = graphic->graphic && graphic->graphic->kind == doc::GraphicKind::Diagram;
    return {"graphic", (diagram ? "Diagram " : "Chart ") + number};
  }
  if (const auto* shape = o.get_if<Object::Shape>()) return {"shape", display_name(shape->kind) + " " + number};
  return {"group", "Group " + number};
}

}  // namespace

// `index` is zero-based in the entry, while the name counts from 1, so the entry with index 0 may
// be called "Picture 1". An object that reports no size is listed as 0 x 0.
base::Json pane_entry(const SelectedObject& entry, std::size_t index) {
  auto [kind, name] = kind_and_name(entry.object, index + 1);
  const auto size = entry.object.size().value_or(std::pair<float, float>{0.0F, 0.0F});
  base::Json out = base::Json::object();
  out["index"] = index;
  out["kind"] = std::move(kind);
  out["name"] = std::move(name);
  out["pos"] = json::to_value_pos(entry.pos);
  out["size"] = json::to_value_f32_pair(size.first, size.second);
  return out;
}

// Entries keep the order of `objects`, and no objects give an empty array rather than null.
base::Json selection_pane_entries(std::span<const SelectedObject> objects) {
  base::Json out = base::Json::array();
  for (std::size_t i = 0; i < objects.size(); ++i) out.push_back(pane_entry(objects[i], i));
  return out;
}

}  // namespace engine::cmd::objects
