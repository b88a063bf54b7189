// Sections as pages: each section's page layout and master page (its page size, orientation,
// margins, borders and page numbers, and its headers and footers for the first, left and
// right pages, each inherited from the section before where it has none), the master page a
// section that starts a new page names, and a section's columns as a text:section style.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "odt/write_body.h"
#include "odt/write_context.h"

namespace odt::write {

struct SectionPlan {
  std::size_t last = 0;             // the body block that ends it
  std::optional<PageStart> start;   // its first block starts a page with this master page
  std::string columns_style;        // its columns' text:section style; empty: one column
  bool line_numbers_off = false;    // other sections number their lines, this one does not
};

// The body's sections in order, their master pages registered.
std::vector<SectionPlan> plan_sections(WriteContext& ctx);

// For styles.xml: the page layouts (automatic styles) and the master pages, their headers and
// footers written with styles.xml's automatic styles.
struct MasterPages {
  std::string layouts;
  std::string masters;
};
MasterPages master_pages(WriteContext& ctx);

// The line numbering of the sections that number their lines, for styles.xml; empty when
// none does.
std::string line_numbering(const WriteContext& ctx);

}  // namespace odt::write
