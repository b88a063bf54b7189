// Writing a document as a word-processing package (.docx, .docm, .dotx, .dotm).
//
// The whole package is built in memory and handed back as zip bytes; nothing touches the
// file system. The document is only read. The only failure is one of the zip writer:
// content the package cannot express is left out, and writing the same document twice
// gives the same bytes.
#pragma once

#include <cstdint>
#include <vector>

#include "doc/document.h"
#include "docx/error.h"
#include "docx/package.h"

namespace docx {

DocxResult<std::vector<std::uint8_t>> write_docx(const doc::Document& document, DocxKind kind);

}  // namespace docx
