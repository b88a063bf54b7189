// Review markup as the painters show it: author colours of tracked changes, how a run of
// inserted or deleted text is marked, the colour of a changed paragraph mark and the shading
// of commented text. The mark names parse with doc::enum_from_name<InsertMark> and
// doc::enum_from_name<DeleteMark> (exact, case-sensitive names).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "doc/char_props.h"
#include "doc/color.h"
#include "layout/display_list.h"

namespace doc {
struct Document;
struct Revision;
class Paragraph;
}  // namespace doc

namespace layout {

// Revision colours by author index.
inline constexpr std::array<doc::Rgb, 6> kAuthorColors{{
    {0xB0, 0x1E, 0x8F},
    {0x1E, 0x6E, 0xB0},
    {0x2E, 0x8B, 0x3E},
    {0xC0, 0x5A, 0x10},
    {0x70, 0x3C, 0xB0},
    {0x0E, 0x7C, 0x86},
}};

inline constexpr doc::Rgb kCommentShading{239, 227, 247};

// The author's place among the distinct authors of the revisions, in the order of their first
// revision; 0 for an author without revisions.
std::size_t author_index(std::span<const doc::Revision> revisions, std::string_view author);

// Whether tracked insertions and deletions are marked: review markup shown and its
// insertions-and-deletions option on.
bool markup_active(const PaintOptions& options);

// The colours of a document's revisions, worked out on first use and kept for the painting of
// one page, so that runs do not walk the revision list each.
class RevisionColors {
 public:
  RevisionColors(const doc::Document& document, const MarkupOptions& markup) : document_(document), markup_(markup) {}

  // The markup's explicit colour for the kind when set, else the author colour of the
  // revision (of the first author for an index outside the revision list).
  doc::Rgb insertion(std::uint32_t revision);
  doc::Rgb deletion(std::uint32_t revision);
  doc::Rgb by_author(std::uint32_t revision);

 private:
  const doc::Document& document_;
  const MarkupOptions& markup_;
  std::vector<std::uint32_t> author_of_;  // author index by revision; empty until needed
};

// How one run of text is drawn under the review markup.
struct RunReview {
  bool hidden = false;       // nothing at all is drawn
  bool caret = false;        // a caret stands in for the deleted text
  bool hash_glyphs = false;  // every glyph is replaced by "#"
  std::optional<doc::Rgb> color;  // the revision colour; none: the run's ordinary colour
  doc::Underline underline = doc::Underline::None;
  bool strike = false;
  bool double_strike = false;
  bool synthetic_bold = false;    // added to the run style's own
  bool synthetic_italic = false;
};

RunReview run_review(const doc::EffectiveCharFormat& format, const PaintOptions& options, RevisionColors& colors);

// The caret that marks deleted text: two strokes rising from baseline + 1 to a point at x.
void paint_deletion_caret(float x, float baseline, float size, doc::Rgb color, float alpha, DisplayList& out);

// The colour of the pilcrow of a paragraph whose mark is a tracked deletion or insertion, when
// markup is active; none otherwise.
std::optional<doc::Rgb> paragraph_mark_color(const doc::Paragraph* paragraph, const PaintOptions& options,
                                             RevisionColors& colors);

// The commented byte ranges of a paragraph, from its comment start and end markers in text
// order (identifiers are not matched).
std::vector<std::pair<std::uint64_t, std::uint64_t>> comment_ranges(const doc::Paragraph& paragraph);

}  // namespace layout
