// Pieces of the open and save routing shared between its source files.
#pragma once

#include <string>

#include "base/failure.h"
#include "doc/document.h"
#include "engine/io_codecs.h"

namespace engine::io::detail {

// The JSON document form; the reader's message carries its line and column.
base::Result<doc::Document> read_json_document(ByteView bytes);
// The whole document as JSON text indented by two spaces per level.
std::string write_json_document(const doc::Document& doc);

// "{name}: unsupported format `.{extension}`" and "{name}: can't save as `.{extension}`".
std::string unsupported_format(std::string_view name, std::string_view extension);
std::string cannot_save_as(std::string_view name, std::string_view extension);

}  // namespace engine::io::detail
