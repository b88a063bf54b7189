// The result of a layout run and what shapes it: the view options, the laid-out pages with
// their positioned items, the caller's paragraph cache and the working context of one run.
//
// A DocumentLayout is built by one run and never changed afterwards; it is shared read-only
// behind a reference-counted handle. Lengths are points, page coordinates have their origin at
// the page's top-left corner with y growing downwards.
#pragma once

#include <array>
#include <initializer_list>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "doc/char_props.h"
#include "doc/color.h"
#include "doc/cow_vector.h"
#include "doc/effects.h"
#include "doc/fragment.h"
#include "doc/freeform.h"
#include "doc/graphic.h"
#include "doc/inline_object.h"
#include "doc/numbering.h"
#include "doc/paths.h"
#include "doc/story_ref.h"
#include "doc/styles.h"
#include "layout/cache/paragraph_table.h"
#include "layout/inline/label_shapes.h"
#include "layout/inline/paragraph.h"

namespace doc {
struct Document;
}

namespace layout {

// Results of the read-only queries below, defined with them: query/caret.h, query/caret_move.h,
// query/selection_rects.h, query/page_objects.h.
struct CaretRect;
struct LineBox;
struct VisualStep;
struct SelectionRect;
struct ObjectFrame;
struct EquationPlacement;

// The view settings that change a layout.
struct LayoutOptions {
  float width = 0;        // page width of web and draft view
  std::uint8_t mode = 0;  // 0 print, 1 web, 2 draft
  bool marks = false;     // hidden text is laid out
  bool no_markup = false; // tracked deletions are dropped
  bool proofing = false;  // spelling and grammar marks are computed

  friend bool operator==(const LayoutOptions&, const LayoutOptions&) = default;
};

// Rotation in degrees and flips (a flip is set when its byte's lowest bit is 1).
struct ItemTransform {
  float rotation = 0;
  std::uint8_t flip_h = 0;
  std::uint8_t flip_v = 0;

  friend bool operator==(const ItemTransform&, const ItemTransform&) = default;
};

struct ItemRect {
  float x = 0, y = 0, w = 0, h = 0;

  friend bool operator==(const ItemRect&, const ItemRect&) = default;
};

// One positioned item of a page.
struct PageItem {
  // Lines [first_line, end_line) of a laid-out paragraph; line i sits at
  // y + lines[i].top - lines[first_line].top.
  struct LineFragment {
    doc::Path path;
    doc::StoryRef story;
    SharedParagraphLayout paragraph;
    std::size_t first_line = 0;
    std::size_t end_line = 0;
    float x = 0;
    float y = 0;
    std::uint8_t orientation = 0;  // 0 upright, 1 turned clockwise, 2 counter-clockwise
  };
  struct Fill {
    ItemRect rect;
    doc::Rgb color;
  };
  struct Rule {
    doc::Border border;
    float x0 = 0, y0 = 0;
    float x1 = 0, y1 = 0;
  };
  struct Picture {
    std::string media;
    doc::Path path;
    doc::StoryRef story;
    ItemTransform transform;
    ItemRect rect;
    doc::Sides crop{};
    std::size_t object_offset = 0;
  };
  struct Drawing {
    ItemTransform transform;
    ItemRect rect;
    std::shared_ptr<const doc::Freeform> freeform;
    doc::ShapeEffects effects;
    std::optional<doc::Rgb> fill;
    std::optional<doc::Rgb> stroke;
    float stroke_width = 0;
    std::uint8_t shape_kind = 0;
  };
  struct Graphic {
    doc::Path path;
    doc::StoryRef story;
    ItemTransform transform;
    std::shared_ptr<const doc::Graphic> graphic;
    ItemRect rect;
    std::size_t object_offset = 0;
  };
  // For hit-testing and page splitting only; never painted.
  struct TableCellFrame {
    doc::Path path;  // of the table
    doc::StoryRef story;
    ItemRect rect;
    std::size_t row = 0;
    std::size_t cell = 0;
  };
  // The frame of an object, for hit-testing and handles only; never painted.
  struct ObjectBox {
    doc::Path path;  // of the anchor paragraph
    doc::StoryRef story;
    std::optional<std::uint32_t> object_id;  // the object's text-box part
    ItemTransform transform;
    ItemRect rect;  // unrotated
    std::size_t object_offset = 0;
    float anchor_x = 0;
    float anchor_y = 0;
    std::uint8_t wrap = 0;  // the model's wrap value; 5 is behind the text
  };

  std::variant<LineFragment, Fill, Rule, Picture, Drawing, Graphic, TableCellFrame, ObjectBox> value;

  PageItem() = default;
  template <class T>
    requires std::is_constructible_v<decltype(value), T&&> && (!std::is_same_v<std::remove_cvref_t<T>, PageItem>)
  PageItem(T&& v) : value(std::forward<T>(v)) {}  // NOLINT: implicit, as a variant is

  // Moves the item: a fragment's x and y, a rectangle's origin, both ends of a rule and an
  // object box's anchor point.
  void translate(float dx, float dy);
  // Mode 0 moves by (dx, dy); modes 1 and 2 first turn the item a quarter turn clockwise or
  // counter-clockwise about the origin (turned table cells). Defined with the table rows.
  void transform(std::uint8_t mode, float dx, float dy);
};

// The body items of a page. Layouts share them until one is changed (copy on write), so that a
// run can take an earlier run's pages without copying their items.
using PageItems = doc::CowVector<PageItem>;

struct PageLayout {
  PageItems body;
  std::vector<PageItem> header;
  std::vector<PageItem> footer;
  std::optional<std::uint32_t> header_story;
  std::optional<std::uint32_t> footer_story;
  std::size_t section = 0;
  // The section in force at the page's end: above `section` when continuous sections begin
  // on the page, whose first page it then is.
  std::size_t last_section = 0;
  ItemRect text_area;
  std::size_t first_block = 0;
  float width = 0;
  float height = 0;
  std::uint32_t number = 1;

  // ---- Read-only queries ----

  // The item lists in which content of the story may lie, in order: the body's alone for the
  // body; the header's, the footer's and the body's for any part (notes and text boxes sit in
  // the body). Unused lists are empty. (caret.cpp)
  std::array<std::span<const PageItem>, 3> story_items(const doc::StoryRef& story) const;
  // The upright lines of the story on the page, in item and line order. (caret_move.cpp)
  std::vector<LineBox> line_boxes(const doc::StoryRef& story) const;
  // The position under the point in a turned fragment of the story. (caret_move.cpp)
  std::optional<doc::Pos> turned_fragment_at(const doc::StoryRef& story, float x, float y) const;
  // The text-box part of the topmost frame in front of (or, with `behind`, behind) the text
  // whose unturned rectangle holds the point. (page_objects.cpp)
  std::optional<std::uint32_t> frame_story_at(float x, float y, bool behind) const;
  // The text-box parts of the body's frames, last item first. (page_objects.cpp)
  std::vector<std::uint32_t> frame_stories() const;
  // The story of the first flowing text fragment near the point. (page_objects.cpp)
  std::optional<doc::StoryRef> flow_story_at(float x, float y) const;
};

// Whether page `at` is the first page of the section at its top: that section did not begin on
// an earlier page (a continuous section begins on the page where its text starts).
inline bool first_page_of_section(std::span<const PageLayout> pages, std::size_t at) {
  return at == 0 || at >= pages.size() || pages[at - 1].last_section < pages[at].section;
}

// A body paragraph: its story and block path.
struct ParagraphRef {
  doc::StoryRef story;
  doc::Path path;

  friend bool operator==(const ParagraphRef&, const ParagraphRef&) = default;
};

// What a run keeps for resuming the next one (flow/pagination_record.h).
struct PaginationRecord;

struct ParagraphRefHash {
  std::size_t operator()(const ParagraphRef& r) const noexcept;
};

struct DocumentLayout {
  std::vector<PageLayout> pages;
  // Body fragments of each paragraph as (page index, item index) pairs, in page and item order.
  std::unordered_map<ParagraphRef, std::vector<std::pair<std::size_t, std::size_t>>, ParagraphRefHash> fragments;
  double layout_ms = 0;
  std::size_t nested_stories = 0;
  std::size_t pages_reused = 0;  // whole pages taken from the previous run
  // Null when the run kept nothing a later run may resume from.
  std::shared_ptr<const PaginationRecord> record;

  // ---- Read-only queries; nothing is cached or changed, nothing fails ----

  // A line fragment with the index of its page, borrowed from this layout.
  using FragmentOnPage = std::pair<std::size_t, const PageItem::LineFragment*>;

  // The fragments that show the position's paragraph: the body's through `fragments`; another
  // story's from the first page that shows it, the hint page tried first. (caret.cpp)
  std::vector<FragmentOnPage> fragments_of(const doc::StoryRef& story, const doc::Pos& pos,
                                           std::size_t page_hint) const;
  std::optional<CaretRect> caret_at(const doc::Pos& pos, std::size_t page_hint) const;

  // Point to position and caret movement. (caret_move.cpp)
  std::optional<doc::Pos> position_at(std::size_t page, float x, float y, const doc::StoryRef& story) const;
  // One line up (direction < 0) or down at the goal x (the caret's x unless given); answers
  // the new position and the goal x used.
  std::optional<std::pair<doc::Pos, float>> vertical_neighbor(const doc::Pos& pos, bool goal_given, float goal_x,
                                                              std::int32_t direction, std::size_t page_hint) const;
  VisualStep visual_neighbor(const doc::Pos& pos, bool leftwards, std::size_t page_hint) const;
  // Where Home and End go on the position's line.
  std::optional<std::pair<doc::Pos, doc::Pos>> line_bounds_at(const doc::Pos& pos, std::size_t page_hint) const;

  // Selection highlight and column selection. (selection_rects.cpp, column_select.cpp)
  std::vector<SelectionRect> selection_rects(const doc::Document& document, const doc::Pos& a, const doc::Pos& b,
                                             std::size_t page_hint) const;
  std::vector<std::pair<doc::Pos, doc::Pos>> column_selection(const doc::Document& document, const doc::Pos& a,
                                                              const doc::Pos& b, float x_a, float x_b,
                                                              std::size_t page_hint, std::uint64_t limit) const;

  // Objects on the page. (page_objects.cpp)
  std::optional<ObjectFrame> find_object_on_page(const doc::Pos& anchor, std::size_t page) const;
  std::optional<ObjectFrame> find_object_by_id_on_page(std::uint32_t object_id, std::size_t page) const;
  std::optional<ObjectFrame> find_object(const doc::Pos& anchor, std::size_t preferred_page) const;
  std::optional<ObjectFrame> object_frame_at(std::size_t page, float x, float y, float tolerance) const;
  std::optional<doc::StoryRef> story_at(std::size_t page, float x, float y) const;
  std::optional<std::uint32_t> header_footer_text_box_at(std::size_t page, float x, float y) const;
  std::optional<std::pair<doc::Pos, doc::MathPos>> equation_at(std::size_t page, float x, float y,
                                                               const doc::StoryRef& story) const;
  std::optional<EquationPlacement> equation_layout_at(const doc::Pos& pos, std::size_t page_hint) const;
};

using SharedDocumentLayout = std::shared_ptr<const DocumentLayout>;

// ---- Paragraph cache ----

// What one run leaves for the next. The owner may clear `paragraphs` at any time. The keys a
// run uses are the entries that carry the run's number; `used` counts them.
// The style sheet and numbering a layout key text was written from, with that text.
struct KeyText {
  doc::StyleSheet styles;
  doc::Numbering numbering;
  std::string text;
};

struct LayoutCache {
  ParagraphTable paragraphs;
  // The last key text: a run over the same sheet and numbering (typing) takes it instead of
  // writing them again.
  std::optional<KeyText> key_text;
  // The paragraph formats the cached layouts share; never null.
  std::shared_ptr<ParaFormatTable> formats = std::make_shared<ParaFormatTable>();
  // The list labels shaped so far, shared by the paragraphs that show them; never null.
  std::shared_ptr<LabelShapeTable> labels = std::make_shared<LabelShapeTable>();
  std::uint64_t run = 0;      // number of the current (or last) run
  std::size_t used = 0;       // distinct keys looked up or stored during that run
  std::uint64_t key = 0;      // layout key of the run that last used the cache
  std::uint64_t hits = 0;     // over the cache's life
  std::uint64_t misses = 0;
};

// The working context of one run, passed to every sub-layout.
struct LayoutContext {
  doc::NestGuard nest;
  FieldContext fields;
  const doc::Document& document;
  const doc::StyleLookup styles;  // the document's style sheet, looked up by id
  LayoutCache& cache;
  LayoutOptions options;  // a copy: a run may be started with a temporary
  doc::NumberingCounters numbering;
  std::unordered_map<std::uint32_t, SharedParagraphLayout> line_number_labels;
  std::uint64_t notes_digest = 0;
  std::uint32_t equation_number = 0;  // numbered display-equation rows so far, saturating

  LayoutContext(const doc::Document& d, LayoutCache& c, const LayoutOptions& o);
};

}  // namespace layout
