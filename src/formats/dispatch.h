// The interchange formats, each read and written through one entry: the Markdown, HTML and
// LaTeX readers and writers as the format table reaches them. (OpenDocument text and RTF are
// read and written by their own modules, odt/ and rtf/.) Which file extensions name which
// format is the format table's business, not this module's. Stateless; any thread.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "base/failure.h"
#include "doc/document.h"

namespace formats {

enum class Format : std::uint8_t { markdown, html, latex };

// The file's bytes written by the format's writer. The text writers produce UTF-8 without a
// byte-order mark.
base::Result<std::vector<std::uint8_t>> write_format(Format format, const doc::Document& document);

// The document read by the format's reader, normalised (a trailing paragraph in every block
// list); past the read budget it fails with the budget's message. HTML read here has no
// folder to take pictures from: only data URIs give pictures.
base::Result<doc::Document> read_format(Format format, std::span<const std::uint8_t> bytes);

}  // namespace formats
