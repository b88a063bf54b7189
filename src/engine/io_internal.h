// Pieces of the open and save routing shared between its source files.
#pragma once

#include <string>

#include "base/failure.h"
#include "doc/document.h"
#include "engine/io_codecs.h"

namespace engine::io::detail {

// "{name}: unsupported format `.{extension}`" and "{name}: can't save as `.{extension}`"
// (without an extension: "{name}: can't save without a file extension to choose the format").
std::string unsupported_format(std::string_view name, std::string_view extension);
std::string cannot_save_as(std::string_view name, std::string_view extension);
// "{name}: unsupported format: " and what the bytes of a file without an extension hold
// instead of a format the table reads: a ZIP archive holding no known package, or neither
// text nor a document.
std::string unsupported_content(std::string_view name, ByteView bytes);

}  // namespace engine::io::detail
