// Reading a word-processing package into a document.
//
// Only four failures end a read: the package cannot be opened, the main document part is
// missing, it does not parse, or its root is not a w:document. Every other damaged or
// missing part is skipped, with a warning or silently. The file extension plays no part:
// .docx, .docm, .dotx and .dotm packages read alike.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "container/zip.h"
#include "doc/blocks.h"
#include "doc/document_fwd.h"
#include "docx/error.h"
#include "docx/read/context.h"
#include "docx/xml.h"

namespace docx {

DocxResult<doc::Document> read_docx(std::span<const std::uint8_t> bytes);
// The same for a package read in place, such as from its file.
DocxResult<doc::Document> read_docx(const container::zip::Source& package);
// The entry for bytes of any DOCX flavour: an encrypted package is opened without a
// password (so it fails, after its description was checked), anything else is read_docx.
DocxResult<doc::Document> read_bytes(std::span<const std::uint8_t> bytes);

namespace read {

// The part parsed once per read; none when it is missing or does not parse (no warning).
std::shared_ptr<const XmlTree> parsed_part(ReadContext& ctx, std::string_view name);

// Logs "docx: ignoring unreadable {label}: {error}".
void warn_unreadable(std::string_view label, const DocxError& error);
template <class T>
void warn_unreadable(std::string_view label, const DocxResult<T>& result) {
  if (!result) warn_unreadable(label, result.error());
}

// Moves a table-of-contents field that opens the paragraph after a "TOCHeading" paragraph
// onto the end of that heading.
void move_toc_fields(doc::Blocks& blocks);

}  // namespace read
}  // namespace docx
