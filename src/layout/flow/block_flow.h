// Block flow: a list of paragraphs and tables laid out top to bottom in a frame of fixed
// width without page breaks (table cells, text boxes, headers, footers and notes), and the
// pieces the paginated body shares with it: a paragraph fragment's items, list labels and
// note numbering.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "doc/blocks.h"
#include "doc/paths.h"
#include "doc/story_ref.h"
#include "layout/flow/floats.h"
#include "layout/result.h"

namespace doc {
class Paragraph;
struct Document;
struct EffectiveParaFormat;
}

namespace layout {

struct BlockFlow {
  std::vector<PageItem> items;  // frame coordinates
  float content_height = 0;     // at least 0
  float float_bottom = 0;       // lowest bottom of the frame's floating tables, at least 0
};

// Tables at a depth above this are left out of a block list.
inline constexpr std::size_t kMaxFlowDepth = 8;

// Lays the blocks out in a frame `width` wide. Items carry `story` and `path` extended by the
// block index. Tables are laid out at depth + 1.
BlockFlow layout_blocks(LayoutContext& ctx, doc::StoryRef story, const doc::Blocks& blocks, const doc::Path& path,
                        float width, const CellText* cell_text, std::size_t depth, const FloatFrame& frame);

// The part of a paragraph's space before that still has to be added below the previous
// paragraph, whose space after is already in place: the gap between the two is the larger of
// them, or their sum when the document asks for summed spacing.
float space_before_below(const doc::Document& document, float before, float previous_after);

// How a paragraph meets its neighbours' borders. Neighbouring paragraphs with the same
// borders and indents stand in one box: the box's top border is drawn above the first of them,
// its bottom border below the last, the between border where two meet, and the side borders
// run down the whole box.
struct BorderJoin {
  bool after_previous = false;  // the box comes down from the paragraph before
  bool before_next = false;     // the box goes on into the paragraph after
  float reach_up = 0;           // the gap up to where the box of the paragraph before ended
};

// Whether two paragraphs with these formats share one border box.
bool same_border_box(const doc::EffectiveParaFormat& a, const doc::EffectiveParaFormat& b);
// The room a paragraph's borders take above its first line and below its last: the border's
// space and width (the between border's above a paragraph the box comes down from; nothing
// below one the box goes on from).
float border_room_above(const doc::EffectiveParaFormat& format, const BorderJoin& join);
float border_room_below(const doc::EffectiveParaFormat& format, const BorderJoin& join);

// Whether paragraph `p`'s border box goes on into the block after it (none at the end): a
// paragraph with the same borders and indents, `p` ending no section.
bool joins_next_border_box(const doc::Document& document, const doc::Paragraph& p, const doc::Block* next,
                           const CellText* cell_text);

// Appends the items of lines [first, end) of the layout placed with the first line's top at
// (x, y) in a column `width` wide: shading, the fragment, then its borders, which stand in the
// room `border_room_above` and `border_room_below` leave.
void paragraph_items(std::vector<PageItem>& items, doc::StoryRef story, const doc::Path& path,
                     const SharedParagraphLayout& layout, std::size_t first, std::size_t end, float x, float y,
                     float width, const BorderJoin& join = {});

// The paragraph's list label, advancing the run's list counters; none outside a list.
std::optional<ListLabel> list_label(LayoutContext& ctx, const doc::Paragraph& paragraph);
// The same with the caller's style lookup and counters.
std::optional<ListLabel> list_label(const doc::Document& document, const doc::StyleLookup& styles,
                                    doc::NumberingCounters& counters, const doc::Paragraph& paragraph);

// Numbers note references in document order: footnotes and endnotes count separately and
// hidden references (tracked deletions under no markup) are skipped.
class NoteNumberVisitor {
 public:
  NoteNumberVisitor(const doc::Document& document, bool no_markup, NoteNumbers& numbers);

  void operator()(const doc::Paragraph& paragraph, std::size_t object);

 private:
  doc::StyleLookup styles_;
  bool no_markup_;
  NoteNumbers& numbers_;
  const doc::Paragraph* last_ = nullptr;
  std::vector<bool> mask_;
  std::uint32_t footnotes_ = 0;
  std::uint32_t endnotes_ = 0;
};

}  // namespace layout
