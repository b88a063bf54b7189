// ZIP archives: an archive opened from bytes or read in place from a file, with entries read
// by exact name under a size limit, and a writer that gives the same bytes for the same entries every run (no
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
#include "base/read_file.h"

namespace container::zip {

// The archive reader's description of one of its failures, such as "invalid Zip archive:
// not a zip archive". `zip_error` is a libzip zip_error_t.
std::string describe_error(void* zip_error);

// Where an archive's bytes are: borrowed bytes, which must outlive every archive over them,
// or a file read in place by position, so that only its directory and the entries read are
// taken in (copies share the file; archives over one file may be read on different threads).
class Source {
 public:
  explicit Source(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  explicit Source(std::shared_ptr<const base::ReadableFile> file) : file_(std::move(file)) {}

  // A fresh libzip source (a zip_source_t) over the bytes, each archive its own; null with
  // `zip_error` (a zip_error_t) set when libzip cannot make one.
  void* make(void* zip_error) const;
  bool empty() const { return file_ ? file_->size() == 0 : bytes_.empty(); }

 private:
  std::span<const std::uint8_t> bytes_;
  std::shared_ptr<const base::ReadableFile> file_;
};

// Opens libzip's archive (a zip_t) read-only over the source, or the reader's text
// ("invalid Zip archive: ...") when it holds no archive; an empty source is none.
base::Result<void*> open_archive(const Source& source);

// An archive opened read-only over a source.
class Archive {
 public:
  // Fails with the reader's text ("invalid Zip archive: ...") when the bytes are no archive.
  static base::Result<Archive> open(std::span<const std::uint8_t> bytes) { return open(Source(bytes)); }
  static base::Result<Archive> open(const Source& source);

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
