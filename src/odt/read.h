// Reading an OpenDocument text package into the document itself: its styles into the style
// sheet, its lists and outline into the numbering, its master pages into sections with their
// headers and footers, its notes, comments, fields, tracked changes, sections, frames, text
// boxes, shapes, equations and tables. What the file holds that the document has no place for
// is named once in the warnings (and, where the model names such content, in its not-kept
// list); no damaged part stops the read but the package, its mimetype and its content.xml
// ("ODT: " messages). Pure functions on the caller's thread; a read counts against the read
// budget open on it (base/read_budget.h).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/failure.h"
#include "container/zip.h"
#include "doc/document.h"

namespace odt {

// The document read and what the read had to change or leave out, one text each.
struct Opened {
  doc::Document doc;
  std::vector<std::string> warnings;
};

base::Result<Opened> read_odt(std::span<const std::uint8_t> bytes);
// The same for a package read in place, such as from its file.
base::Result<Opened> read_odt(const container::zip::Source& package);

}  // namespace odt
