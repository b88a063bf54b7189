// The legacy binary reader: the bytes of a Word 97-2003 document (.doc, .dot) become a new
// document, or an error whose text says why not. Read-only; each call builds and drops its
// own state, so calls may run on any threads at once.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "container/compound.h"
#include "doc/document.h"
#include "docbin/error.h"
#include "docbin/fib.h"

namespace docbin {

DocbinResult<doc::Document> read_doc(std::span<const std::uint8_t> bytes, const Limits& limits = {});

// The stream "/" + name read whole, at most `max` bytes; nothing when it is missing or
// cannot be read.
std::optional<std::vector<std::uint8_t>> read_stream(const container::CompoundFile& file,
                                                     std::string_view name, std::uint64_t max);

}  // namespace docbin
