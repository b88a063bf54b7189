// Line breaking: where lines may break and words may be hyphenated, and the filling of a
// paragraph's clusters into lines (tabs, alignment, justification, exclusions, direction).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "layout/inline/para_content.h"
#include "layout/inline/paragraph.h"
#include "layout/inline/shape.h"

namespace layout {

// ---- Break opportunities ----

// True when a line may start at the character after `offset` and end with the one before it
// under kinsoku (a side without a character is not tested).
bool kinsoku_allows(std::string_view text, std::size_t offset);

// An ASCII letter or digit, an alphabetic character above U+00A9 or a numeric one above
// U+00B1, and not CJK; false at the end of the text.
bool is_word_char(std::string_view text, std::size_t offset);

// The line-breaking algorithm's offsets refined for the paragraph: no break at the end of the
// text or after a slash before a letter or digit; kinsoku filters the rest, or (kinsoku off)
// every pair of CJK characters may break; with word wrap off, words break anywhere.
std::vector<std::size_t> filter_break_opportunities(std::string_view text, std::vector<std::size_t> breaks,
                                                    bool kinsoku, bool word_wrap);

// ---- Hyphenation ----

// The offset just after every soft hyphen, plus `base`.
std::vector<std::size_t> soft_hyphen_points(std::string_view text, std::size_t base);

// The offset of every character of the word, plus `offset`.
std::vector<std::size_t> char_offsets(std::string_view word, std::size_t offset);

using HyphenBreaker = std::function<std::vector<std::size_t>(std::string_view word)>;

// Points inside the text's words (runs of letters and apostrophes, at least 5 characters, no
// right-to-left ones) where `breaker` allows a hyphen, as offsets in the text, ascending.
std::vector<std::size_t> automatic_hyphenation_points(std::string_view text, const HyphenBreaker& breaker);

// Indices, ascending and once each, of the text and zero-width clusters that end at one of
// the sorted points.
std::vector<std::uint32_t> hyphen_clusters(const ClusterList& clusters, std::span<const std::size_t> points);

// ---- Exclusions ----

// The exclusions beside a band [y, y + band) that reach into [left, right], in list order.
std::vector<Exclusion> exclusions_on_line(std::span<const Exclusion> exclusions, float y, float band, float left,
                                          float right);

// The intervals with the exclusion's [left, right] cut out; intervals it misses stay whole.
std::vector<std::pair<float, float>> subtract_exclusion(const std::vector<std::pair<float, float>>& intervals,
                                                        const Exclusion& exclusion);

// ---- Justification ----

// Space clusters in [from, to) whose position (positions[k - line_first]) lies before the
// trimmed end.
std::vector<std::size_t> expandable_spaces(const ClusterList& clusters, std::span<const float> positions,
                                           std::size_t line_first, std::size_t from, std::size_t to,
                                           float trimmed_end);
std::vector<std::pair<std::size_t, float>> compressible_spaces(const ClusterList& clusters,
                                                               std::span<const float> positions,
                                                               std::size_t line_first, std::size_t from,
                                                               std::size_t to, float trimmed_end);

// ---- Paragraph steps ----

// Writes the clusters' line flags from the break opportunities of the visible text.
void set_line_flags(ParagraphLayout& layout, const VisibleText& visible, std::string_view paragraph_text);

// Gathers the hyphenation points (soft hyphens always, automatic ones when asked) into the
// hyphen-cluster list and sets those clusters' line flags.
void set_hyphen_clusters(ParagraphLayout& layout, const VisibleText& visible, std::string_view paragraph_text,
                         bool automatic, const HyphenBreaker& breaker);

struct LineSettings {
  float default_tab = 36;  // the document's; 36 when not above 1
  bool compress = false;   // justified text may shrink its spaces
};

// Fills the lines of the layout: rows around the exclusions, line filling with tabs and the
// list label, heights, alignment and justification, and visual order.
void fill_lines(ParagraphBuilder& builder, const ParagraphContext& ctx, const LineSettings& settings,
                std::uint16_t mark_style);

// Fills the lines from line `from` on again at the context's width and exclusions, as the
// continuation of the lines before it: every row at the left indent (no first-line indent,
// list label or dropped capital), the first starting below line `from - 1`, whose bottom is
// the y the exclusions are measured from. The lines before `from` stay.
void refill_lines(ParagraphBuilder& builder, const ParagraphContext& ctx, const LineSettings& settings,
                  std::uint16_t mark_style, std::size_t from);

}  // namespace layout
