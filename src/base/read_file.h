// Reading a whole file by path, bounded: the one reader every module uses for a file it takes
// in whole (documents, pictures, templates, fonts, key and sandbox files). Stateless; any thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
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

// A regular file opened for reading by position, as the bounded read opens it (below): what
// reads a file in place, such as a package's archive read through its directory, without
// taking it whole into memory. Reads by position need no shared offset, so one file may be
// read from several threads. Move-only; closes the file when destroyed.
class ReadableFile {
 public:
  // Refused as `read_bounded` refuses: "{path}: not a regular file", "{path}: {reason}".
  static Result<ReadableFile> open(const std::filesystem::path& path, std::string_view shown, bool follow_links = true);

  ReadableFile(ReadableFile&& other) noexcept;
  ReadableFile& operator=(ReadableFile&& other) noexcept;
  ReadableFile(const ReadableFile&) = delete;
  ReadableFile& operator=(const ReadableFile&) = delete;
  ~ReadableFile();

  // Its size when it was opened.
  std::uint64_t size() const { return size_; }
  std::uint64_t device() const { return device_; }
  std::uint64_t inode() const { return inode_; }
  // Up to `out.size()` bytes from `offset`, fewer only at the end of the file; errors read
  // "{path}: {reason}".
  Result<std::size_t> read_at(std::uint64_t offset, std::span<std::uint8_t> out) const;
  // The whole file by `read_bounded`'s rule for `limit`.
  Result<BoundedRead> read_whole(std::uint64_t limit) const;

 private:
  ReadableFile(int fd, std::string shown, std::uint64_t size, std::uint64_t device, std::uint64_t inode);
  int fd_ = -1;
  std::string shown_;
  std::uint64_t size_ = 0;
  std::uint64_t device_ = 0;
  std::uint64_t inode_ = 0;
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
