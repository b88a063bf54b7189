// Formatting marks of a painted line: dots for spaces, arrows for tabs, symbols for manual
// breaks, the pilcrow at a paragraph's end and the label of a section break. They are drawn
// in the interface face and take the accent colour unless they carry their own.
#pragma once

#include <optional>
#include <string_view>

#include "doc/color.h"
#include "doc/paths.h"
#include "doc/section.h"
#include "doc/story_ref.h"
#include "layout/display_list.h"
#include "layout/inline/paragraph.h"
#include "layout/paint/geometry.h"

namespace layout {

// Width of the text set in the regular interface face at the size; 0 for an empty text.
float label_width(std::string_view text, float size);

// "Section Break (Next Page)" and its kin, by how the following section starts.
std::string_view section_break_label(doc::SectionStart start);

// What ends the paragraph's last line when marks are shown: the label of the section break it
// makes, or else the pilcrow in its colour (none: the accent colour).
struct ParagraphEndMark {
  std::optional<std::string_view> section_label;
  std::optional<doc::Rgb> pilcrow_color;
};

// The start of the section that follows the paragraph, when the paragraph ends a section of
// the body (a top-level body paragraph with section properties).
std::optional<doc::SectionStart> next_section_start(const doc::Document& document, const doc::StoryRef& story,
                                                    doc::PathView path, const doc::Paragraph* paragraph);

// The marks of line `index` of the layout, appended to out.
void paint_line_marks(const ParagraphLayout& layout, std::size_t index, const LineFrame& frame,
                      const ParagraphEndMark& end, float alpha, DisplayList& out);

}  // namespace layout
