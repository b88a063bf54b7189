// The interchange formats, each read and written through one entry: the Markdown, HTML,
// OpenDocument and LaTeX readers and writers as the format table reaches them. Which file
// extensions name which format is the format table's business, not this module's. Stateless;
// any thread.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "base/failure.h"
#include "container/zip.h"
#include "doc/document.h"

namespace formats {

enum class Format : std::uint8_t { markdown, html, odt, latex };

// The file's bytes written by the format's writer. The text writers produce UTF-8 without a
// byte-order mark.
base::Result<std::vector<std::uint8_t>> write_format(Format format, const doc::Document& document);

// The document read by the format's reader, normalised (a trailing paragraph in every block
// list); past the read budget it fails with the budget's message. HTML read here has no
// folder to take pictures from: only data URIs give pictures.
base::Result<doc::Document> read_format(Format format, std::span<const std::uint8_t> bytes);
// The OpenDocument reader's document for a package read in place, such as from its file, as
// read_format gives it.
base::Result<doc::Document> read_opendocument(const container::zip::Source& package);

}  // namespace formats
