// Compound files (structured storage) held in memory: opening one to read its streams, and
// building one from streams. Paths are "/"-separated, from the root storage. A file object
// is used by one thread at a time; separate objects may be used from any threads.
#pragma once

#include <cstdint>
#include <expected>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace container {

class CompoundFile {
 public:
  // The bytes are borrowed and must outlive the file. The error text is the reader's, never
  // empty.
  static std::expected<CompoundFile, std::string> open(std::span<const std::uint8_t> bytes);

  CompoundFile(CompoundFile&&) noexcept;
  CompoundFile& operator=(CompoundFile&&) noexcept;
  ~CompoundFile();

  // True when the path names a stream (not a storage).
  bool has_stream(std::string_view path) const;
  // The stream's size, or its reader's error.
  std::expected<std::uint64_t, std::string> stream_size(std::string_view path) const;
  // At most `max` bytes from the start of the stream, or the reader's error.
  std::expected<std::vector<std::uint8_t>, std::string> read(std::string_view path,
                                                            std::uint64_t max) const;

 private:
  struct Impl;
  explicit CompoundFile(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// One stream to write: its path and bytes, borrowed for the call.
struct StreamToWrite {
  std::string_view path;
  std::span<const std::uint8_t> bytes;
};

// A compound file of major version 3 (512-byte sectors) holding the streams in the given
// order, their storages created as needed; or the writer's error text.
std::expected<std::vector<std::uint8_t>, std::string> write_compound(
    std::span<const StreamToWrite> streams);

}  // namespace container
