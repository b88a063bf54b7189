// Objects on the page: the frames of floating objects for selection and handles, the story a
// click belongs to, and the inline equations under a point.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "layout/query/answers.h"
#include "layout/result.h"

namespace layout {

// A frame (PageItem::ObjectBox) copied out of its page, with the page's index.
struct ObjectFrame {
  doc::Path path;  // of the anchor paragraph
  doc::StoryRef story;
  std::optional<std::uint32_t> object_id;  // the object's text-box part
  ItemTransform transform;
  std::uint64_t page = 0;
  ItemRect rect;  // unrotated
  std::uint64_t object_offset = 0;
  float anchor_x = 0;
  float anchor_y = 0;
  std::uint8_t wrap = 0;  // the model's wrap value; 5 is behind the text

  // The axis-aligned bounds of the turned rectangle; non-finite parts 0.
  ItemRect rotated_bounds() const;

  friend bool operator==(const ObjectFrame&, const ObjectFrame&) = default;
};

// The frame of the object at `anchor` (preferred page first, then the others in order) as the
// object commands read it: page, unrotated rectangle and anchor origin.
std::optional<ObjectPlacement> object_placement(const DocumentLayout& layout, const doc::Pos& anchor,
                                                            std::size_t preferred_page);

// The floating-object frames among the page's body items, in order; empty past the last page.
std::vector<PageObjectFrame> page_object_frames(const DocumentLayout& layout, std::size_t page);

// The block path of the last top-level body paragraph beginning on the page whose first line
// starts at or above y + 0.5, else of the first such paragraph; none without one.
std::optional<doc::Path> anchor_paragraph_at(std::span<const PageLayout> pages, std::size_t page, float y);
// The start of the body line outside tables nearest to y on the page (ties keep the earlier).
std::optional<doc::Pos> nearest_line_anchor(std::span<const PageLayout> pages, std::size_t page, float y);
// The two above as one answer (the paragraph first), and a page's size.
std::optional<PageAnchor> page_anchor(const DocumentLayout& layout, std::size_t page, float y);
std::optional<std::pair<float, float>> page_size(const DocumentLayout& layout, std::size_t page);

// Where an inline equation is drawn: its page and the left end of its baseline there.
struct EquationPlacement {
  std::uint64_t page = 0;
  float x = 0;
  float y = 0;
  std::shared_ptr<const MathBox> box;  // shares the paragraph layout that holds it
};

}  // namespace layout
