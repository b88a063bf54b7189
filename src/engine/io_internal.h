// Pieces of the open and save routing shared between its source files.
#pragma once

#include <string>

#include "base/failure.h"
#include "doc/document.h"
#include "engine/io_codecs.h"

namespace engine::io::detail {

// "{name}: unsupported format `.{extension}`" and "{name}: can't save as `.{extension}`".
std::string unsupported_format(std::string_view name, std::string_view extension);
std::string cannot_save_as(std::string_view name, std::string_view extension);

}  // namespace engine::io::detail
