// Writing a document as an OpenDocument text package (.odt), from the document model itself:
// the style sheet with its inheritance, each section's page layout and master page with its
// headers and footers, lists, tables, notes, comments, fields, tracked changes, frames,
// shapes, pictures and equations (as MathML objects).
//
// The whole package is built in memory; nothing touches the file system and the document is
// only read. Writing the same document twice gives the same bytes. Pure function on the
// caller's thread.
#pragma once

#include <cstdint>
#include <vector>

#include "base/failure.h"
#include "doc/content_kinds.h"
#include "doc/document_fwd.h"

namespace odt {

// What of a document a package cannot hold: a page's vertical alignment, which OpenDocument text
// pages lack, and its horizontal rules, which the writer does not write yet.
inline constexpr doc::ContentKinds kWriterLeavesOut{doc::ContentKind::PageAlignment, doc::ContentKind::Rules};

// The package bytes, or a failure of the archive writer ("ODT: " and its text).
base::Result<std::vector<std::uint8_t>> write_odt(const doc::Document& document);

}  // namespace odt
