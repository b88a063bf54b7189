// The interchange formats by file extension: the one entry through which the open and save
// routing reaches the Markdown, plain text, HTML, RTF, OpenDocument and LaTeX readers and
// writers. Stateless; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/failure.h"
#include "doc/document.h"

namespace formats {

// Leading full stops removed and ASCII letters lower-cased ("..MD" is "md"); empty when
// nothing remains.
std::string normalize_extension(std::string_view extension);

// The file's bytes written by the extension's writer; none when no writer serves the
// extension. The text writers produce UTF-8 without a byte-order mark.
base::Result<std::optional<std::vector<std::uint8_t>>> export_by_extension(std::string_view extension,
                                                                           const doc::Document& document);

// The document read by the extension's reader; none when no reader serves the extension.
// Every document comes back normalised (a trailing paragraph in every block list).
base::Result<std::optional<doc::Document>> import_by_extension(std::string_view extension,
                                                               std::span<const std::uint8_t> bytes);

}  // namespace formats
