// What the file and find commands read of a laid-out document's pages: a summary of each page,
// the body lines by story, and where a page's body text begins. Pure functions of a
// `DocumentLayout`; any thread.
#pragma once

#include <cstddef>
#include <map>
#include <optional>

#include "doc/paths.h"
#include "layout/query/answers.h"
#include "layout/result.h"

namespace layout {

// Every page's size, body line count, header and footer, section, first block and number,
// with the time the layout took.
LayoutSummary summarize_layout(const DocumentLayout& layout);
// The body text lines over all pages, counted by the story they belong to.
std::map<doc::StoryRef, std::size_t> lines_per_story(const DocumentLayout& layout);
// The start of the first body line placed on the page; none when it holds no body text.
std::optional<doc::Pos> page_start(const DocumentLayout& layout, std::size_t page);

}  // namespace layout
