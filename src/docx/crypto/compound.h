// The compound-file reader and writer as the encryption code uses them, with its stream
// reader that answers in the package reader's errors.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "container/compound.h"
#include "docx/error.h"

namespace docx::crypto {

using container::CompoundFile;
using container::StreamToWrite;
using container::write_compound;

// The stream's bytes: "can't read {name} ({error})" when it cannot be opened or read,
// DocxError::Limit "{name} is too large" when it holds more than `limit` bytes. The name is
// the path without its leading '/'.
DocxResult<std::vector<std::uint8_t>> read_stream(const CompoundFile& file, std::string_view path,
                                                  std::uint64_t limit);

}  // namespace docx::crypto
