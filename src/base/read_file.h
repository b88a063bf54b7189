// Reading a whole file by path, bounded: the one reader every module uses for a file it takes
// in whole (documents, pictures, templates, fonts, key and sandbox files). Stateless; any thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

#include "base/failure.h"

namespace base {

// What a bounded read gave: the file's bytes (none or a part when it is too large) and its
// identity.
struct BoundedRead {
  std::vector<std::uint8_t> bytes;
  bool too_large = false;  // larger than the limit: by its size, or it grew while being read
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
};

// The open never blocks (a FIFO without a writer, a device) and anything but a regular file is
// refused with "{path}: not a regular file"; a file whose size passes `limit` is not read, and
// reading stops one byte past it, so the caller learns of a file larger than its own limit
// (also one that grows while being read) without reading the rest. With `follow_links` off a
// link at the path is refused as the system refuses it. Errors read "{path}: {reason}", the
// path as `shown` gives it.
Result<BoundedRead> read_bounded(const std::filesystem::path& path, std::string_view shown, std::uint64_t limit,
                                 bool follow_links = true);

}  // namespace base
