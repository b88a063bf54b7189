// Floating objects and tables: where a float lands, the wrap rectangle it keeps free, the
// exclusions a paragraph's lines avoid, and the preparation of a body paragraph for a page.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "doc/inline_object.h"
#include "doc/section.h"
#include "doc/table_props.h"
#include "layout/flow/page_start.h"
#include "layout/result.h"

namespace doc {
class Paragraph;
struct Table;
}  // namespace doc

namespace layout {

// The table cell whose content a frame holds, in the frame's coordinates: the cell's box
// (its borders and margins included) and its text area. The heights are 0 while the row's
// height is not known yet.
struct CellArea {
  ItemRect box;
  ItemRect text;
};

// The frame floats are placed in.
struct FloatFrame {
  const doc::SectionProps* section = nullptr;  // none inside stories without a page
  float origin_x = 0;                          // the frame's origin on the page
  float origin_y = 0;
  float column_x = 0;
  float column_width = 0;
  const CellText* cell_text = nullptr;
  float anchor_y = 0;
  // In a table cell: a float that lays out in its cell and is aligned (not offset) to the
  // page or the margins is aligned in the cell's box or text area instead.
  const CellArea* cell = nullptr;
};

// Whether the float lays out in the cell of `frame` and is aligned against it along the
// vertical axis (so that its place depends on the cell's height).
bool aligned_in_cell_vertically(const doc::Float& placement);

// Placed rectangles of a paragraph's floats by object index, in the order placed.
class FloatMap {
 public:
  void set(std::size_t object, const ItemRect& rect);
  const ItemRect* find(std::size_t object) const;
  bool empty() const { return entries_.empty(); }

 private:
  std::vector<std::pair<std::size_t, ItemRect>> entries_;
};

// The object's rectangle in frame coordinates.
ItemRect place_float(const FloatFrame& frame, float column_x, float column_width, float anchor_y, float width,
                     float height, const doc::Float& placement);

// The wrap rectangle of a placed float: none for inline, behind- and in-front-of-text floats.
std::optional<WrapRect> float_wrap_rect(const doc::Float& placement, const ItemRect& rect);

// The wrap rectangles whose bottom lies below the paragraph top, relative to (x0, y0).
std::vector<Exclusion> exclusions_below(std::span<const WrapRect> wraps, float y0, float x0);

// One flag per inline object, true when the object is hidden (hidden text with marks off, or
// a tracked deletion with no markup); empty when nothing can be hidden.
std::vector<bool> hidden_objects(const doc::StyleLookup& styles, const doc::Paragraph& paragraph,
                                 const CellText* cell_text, bool marks, bool no_markup);

// Whether object k is hidden by the mask.
inline bool is_hidden(const std::vector<bool>& mask, std::size_t k) { return k < mask.size() && mask[k]; }

struct ClearedTable {
  ItemRect rect;
  bool clamped = false;
};

// Moves a floating table's rectangle down until its grown box overlaps no earlier floating
// table (at most 64 steps), keeping it right of the area's left edge where that applies.
ClearedTable clear_floating_tables(const ItemRect& rect, const doc::TableFloat& placement, float outdent,
                                   float area_left, std::span<const ItemRect> earlier);

// The four distances of a floating table clamped to 0..1584 (left, top, right, bottom).
doc::Sides table_distances(const doc::TableFloat& placement);

struct PreparedParagraph {
  FloatMap floats;
  SharedParagraphLayout layout;
};

// A body paragraph prepared at the anchor y of the current column: its floats placed and
// their wrap rectangles added to the page (after truncating its wrap list to `checkpoint`),
// and its layout with the exclusions of the page.
PreparedParagraph prepare_paragraph(LayoutContext& ctx, PageBuilder& builder, const doc::Paragraph& paragraph,
                                    float anchor_y, std::size_t checkpoint, const ListLabel* label);

// A floating table in a frame: its place and its wrap rectangle; `y` is the flow's current y.
struct FramedTable {
  ItemRect rect;
  WrapRect wrap;
};
FramedTable place_table_in_frame(LayoutContext& ctx, const doc::Table& table, const FloatFrame& frame,
                                 float frame_width, float y, float width, float height,
                                 std::span<const ItemRect> earlier);

}  // namespace layout
