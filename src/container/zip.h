// ZIP archives in memory: an archive opened from bytes with entries read by exact name under
// a size limit, and a writer that gives the same bytes for the same entries every run (no
// extra fields, no ZIP64, no permissions, every entry dated 1980-01-01 00:00). The package
// formats (.docx, .odt) build on it. Values only; any thread, one archive per thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/failure.h"

namespace container::zip {

// The archive reader's description of one of its failures, such as "invalid Zip archive:
// not a zip archive". `zip_error` is a libzip zip_error_t.
std::string describe_error(void* zip_error);

// An archive opened read-only over borrowed bytes, which must outlive it.
class Archive {
 public:
  // Fails with the reader's text ("invalid Zip archive: ...") when the bytes are no archive.
  static base::Result<Archive> open(std::span<const std::uint8_t> bytes);

  Archive(Archive&&) noexcept;
  Archive& operator=(Archive&&) noexcept;
  ~Archive();

  // The decompressed bytes of the entry of exactly that name: none when there is no such
  // entry, when its recorded size is above `limit` or when reading fails. Reading stops at
  // `limit` bytes whatever the headers claim.
  std::optional<std::vector<std::uint8_t>> read(std::string_view name, std::uint64_t limit) const;

  // The decompressed size the headers record for the entry of exactly that name; none when
  // there is no such entry or it records none.
  std::optional<std::uint64_t> recorded_size(std::string_view name) const;

 private:
  struct Handle;
  explicit Archive(std::unique_ptr<Handle> handle);
  std::unique_ptr<Handle> handle_;
};

// Reads at most `limit` decompressed bytes of an open libzip entry (`zip_file`, a
// zip_file_t). The buffer starts at the declared size (at most `first_cap`) and grows only
// when more data than declared arrives.
base::Result<std::vector<std::uint8_t>> read_open_entry(void* zip_file, std::uint64_t declared,
                                                        std::uint64_t limit, std::uint64_t first_cap);

// One entry to write: name and bytes, borrowed for the call.
struct EntryToWrite {
  std::string_view name;
  std::span<const std::uint8_t> bytes;
  bool deflate = true;  // false: stored as is
};

// The archive of the entries in the given order; DEFLATE at zlib's default level 6.
base::Result<std::vector<std::uint8_t>> write_archive(std::span<const EntryToWrite> entries);

}  // namespace container::zip
