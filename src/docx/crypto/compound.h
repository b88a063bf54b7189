// Compound files (structured storage) held in memory: opening one to read its streams, and
// building one from streams. Paths are "/"-separated, from the root storage.
#pragma once

#include <cstdint>
#include <expected>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "docx/error.h"

namespace docx::crypto {

class CompoundFile {
 public:
  // The bytes are borrowed and must outlive the file. The error text is the reader's.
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

// The stream's bytes: "can't read {name} ({error})" when it cannot be opened or read,
// DocxError::Limit "{name} is too large" when it holds more than `limit` bytes. The name is
// the path without its leading '/'.
DocxResult<std::vector<std::uint8_t>> read_stream(const CompoundFile& file, std::string_view path,
                                                  std::uint64_t limit);

// One stream to write: its path and bytes, borrowed for the call.
struct StreamToWrite {
  std::string_view path;
  std::span<const std::uint8_t> bytes;
};

// A compound file of major version 3 (512-byte sectors) holding the streams in the given
// order, their storages created as needed; or the writer's error text.
std::expected<std::vector<std::uint8_t>, std::string> write_compound(
    std::span<const StreamToWrite> streams);

}  // namespace docx::crypto
