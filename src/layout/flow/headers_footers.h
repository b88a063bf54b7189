// Stories outside the body flow: the top of a section's text area under its own header, the
// endnotes after the last body block, and the header and footer of every page, laid out
// once all pages exist so that page fields can show the page count.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "doc/section.h"
#include "layout/flow/page_start.h"
#include "layout/result.h"

namespace layout {

// The top of the text area of pages that show the header part: the top margin, or lower
// when the header reaches further down.
float header_top(LayoutContext& ctx, const doc::SectionProps& section, std::optional<std::uint32_t> header);

// The top of the footer part on pages that show it, where the text area of those pages ends
// when the footer reaches above the bottom margin; infinity without a footer part.
float footer_top(LayoutContext& ctx, const doc::SectionProps& section, std::optional<std::uint32_t> footer);

// The endnote part ids in the order of their numbers.
std::vector<std::uint32_t> endnote_order(const doc::Document& document, const NoteNumbers& numbers);

// The (part id, number) pairs of the note numbers, ascending.
std::vector<std::pair<std::uint32_t, std::uint32_t>> note_pairs(const NoteNumbers& numbers);

// Places the endnotes below the last body text under a short rule; `block` is the last body
// block's index.
void place_endnotes(LayoutContext& ctx, PageBuilder& builder, std::size_t block);

// Lays out the header and footer of every page; `sections` are the section properties by
// section index.
void lay_out_headers_footers(LayoutContext& ctx, std::vector<PageLayout>& pages,
                             const std::vector<const doc::SectionProps*>& sections);

}  // namespace layout
