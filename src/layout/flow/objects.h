// The page items of a paragraph's pictures, graphics, shapes, groups and text boxes: drawing
// items for floats at their placed rectangles, an object frame for every object, and the
// text-box stories laid out inside their shapes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "doc/inline_object.h"
#include "doc/paths.h"
#include "doc/story_ref.h"
#include "layout/flow/floats.h"
#include "layout/result.h"

namespace doc {
class Paragraph;
}

namespace layout {

struct ObjectItems {
  std::vector<PageItem> behind;  // drawn before the text
  std::vector<PageItem> front;   // everything else, every object frame included
};

// What a group hands its children: its transform and the centre it turns about.
struct ParentTransform {
  ItemTransform transform;
  float cx = 0;
  float cy = 0;
};

// The object's own transform: its rotation in [0, 360) and its flips.
ItemTransform own_transform(const doc::Float& placement);

// The items of the objects in lines [first, end) of a paragraph fragment whose first line was
// placed at (x, y). Floats come from the map when the paragraph's preparation placed them.
ObjectItems object_items(LayoutContext& ctx, doc::StoryRef story, const doc::Path& path, const doc::Paragraph& paragraph,
                         const ParagraphLayout& layout, std::size_t first, std::size_t end, float x, float y,
                         const FloatFrame& frame, const FloatMap& floats, std::size_t depth);

// The drawing items of one object at the rectangle under the parent's transform.
std::vector<PageItem> single_object_items(const doc::InlineObject& object, const ItemRect& rect,
                                          const ParentTransform& parent, doc::StoryRef story, const doc::Path& path,
                                          std::size_t offset);

// The items of a group's children (the first 1000; nested groups are not drawn).
std::vector<PageItem> group_child_items(const doc::obj::Group& group, const ItemRect& rect,
                                        const ItemTransform& combined, doc::StoryRef story, const doc::Path& path,
                                        std::size_t offset);

// The text-box frames (story id, rectangle) among a group's children.
std::vector<std::pair<std::uint32_t, ItemRect>> collect_group_children(const doc::Document& document,
                                                                       const doc::obj::Group& group,
                                                                       const ItemRect& rect);

// Where an inline object stands in its line box (x, baseline, advance, ascent): inset by its
// effect extents and, when turned, shrunk so its rotated box fits.
ItemRect object_rect(const doc::InlineObject* object, float x, float baseline, float advance, float ascent);

}  // namespace layout
