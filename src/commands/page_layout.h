// The page-layout commands: page size, margins, orientation, columns, breaks, line numbers,
// hyphenation, vertical alignment, page numbering and the whole page setup of the sections
// that the selection covers, and the section that holds the caret. Runs on the session's
// thread like every command.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "doc/section.h"
#include "commands/command_kit.h"

namespace commands::page_layout {

// A paper size of "layout.size": its name and its portrait width and height in points.
struct Paper {
  std::string_view name;
  float width;   // portrait
  float height;
};

// The paper sizes, in menu order.
std::span<const Paper> paper_sizes();

// The thirteen "layout." rows, then "layout.linkToPrevious" and the three "hf." rows, in
// table order.
std::vector<CommandSpec> commands();

// Gives a copy of the columns to every section of the selection; answers the section reply.
Reply apply_columns(Session& s, const doc::Columns& columns);

// The JSON form of `section_at_caret`.
base::Json section_reply(const Session& s);

Reply margins(Session& s, const base::Json& params);
Reply orientation(Session& s, const base::Json& params);
Reply size(Session& s, const base::Json& params);
Reply columns(Session& s, const base::Json& params);
Reply break_(Session& s, const base::Json& params);
Reply line_numbers(Session& s, const base::Json& params);
Reply hyphenation(Session& s, const base::Json& params);
Reply page_setup(Session& s, const base::Json& params);
Reply vertical_align(Session& s, const base::Json& params);
Reply different_first_page(Session& s, const base::Json& params);
Reply different_odd_even(Session& s, const base::Json& params);
Reply page_number_format(Session& s, const base::Json& params);
Reply section(Session& s, const base::Json& params);

// ---- Headers and footers (layout_headers.cpp) ----

// Moves the caret to the start of the next (+1) or previous (-1) header or footer of the walk
// (every section's, header_footer::walk_places), wrapping around; not available in the body.
Reply cycle_header_footer(Session& s, int direction);
// "hf.next" and "hf.previous".
Reply next_header_footer(Session& s, const base::Json& params);
Reply previous_header_footer(Session& s, const base::Json& params);
// "layout.linkToPrevious": clears the caret's section's own headers (or footers, with "footer"
// or while a footer is edited) so that it shows the previous section's; when it shows them
// already, gives it its own copies of them again. Answers {"linked": whether it is linked now}.
Reply link_to_previous(Session& s, const base::Json& params);
// "hf.position": header and footer distances of the caret's section, 0 to 300 pt.
Reply header_footer_position(Session& s, const base::Json& params);

}  // namespace commands::page_layout
