// Reading an archive with libzip: open from bytes, entries by exact name under a limit.
#include <zip.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <memory>

#include "base/ascii.h"
#include "container/zip.h"

namespace container::zip {
namespace {

// Lets a unique_ptr own an open entry, so that every return from Archive::read after the open
// closes it. read_open_entry only borrows the pointer.
struct FileCloser {
  void operator()(zip_file_t* f) const { zip_fclose(f); }
};

}  // namespace

// I/O and password codes give a fixed text without a prefix; the default branch puts libzip's own
// message, lowercased, behind one. ZIP_ER_NOZIP, for example, reads "invalid Zip archive: not a
// zip archive", the same text open_archive gives for an empty source.
std::string describe_error(void* zip_error) {
  auto* err = static_cast<zip_error_t*>(zip_error);
  const int code = zip_error_code_zip(err);
  switch (code) {
    case ZIP_ER_NOENT:
      return "specified file not found in archive";
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_WRONGPASSWD:
      return "provided password is incorrect";
    case ZIP_ER_READ:
    case ZIP_ER_SEEK:
    case ZIP_ER_TELL:
    case ZIP_ER_OPEN:
    case ZIP_ER_CLOSE:
    case ZIP_ER_WRITE:
      return "i/o error";
    default:
      break;
  }
  const char* text = zip_error_strerror(err);
  std::string detail = base::ascii_lowered(text ? text : "unknown error");
  if (code == ZIP_ER_COMPNOTSUPP || code == ZIP_ER_ENCRNOTSUPP || code == ZIP_ER_OPNOTSUPP)
    return "unsupported Zip archive: " + detail;
  return "invalid Zip archive: " + detail;
}

// Fills the buffer first and, once it is full, reads on into `probe`, so an entry whose declared
// size was right ends without the buffer growing. Reaching the end early and reaching `limit` both
// count as success: the result can be shorter than declared, or cut at `limit`.
base::Result<std::vector<std::uint8_t>> read_open_entry(void* zip_file, std::uint64_t declared,
                                                        std::uint64_t limit, std::uint64_t first_cap) {
  auto* zf = static_cast<zip_file_t*>(zip_file);
  std::vector<std::uint8_t> buf;
  // A header's claim alone cannot force a large allocation: declared 40 MiB with first_cap 16 MiB
  // and limit 100 MiB starts at 16 MiB.
  buf.resize(static_cast<std::size_t>(std::min({declared, first_cap, limit})));
  std::size_t got = 0;
  std::array<std::uint8_t, 65536> probe;
  for (;;) {
    if (got < buf.size()) {
      const zip_int64_t n = zip_fread(zf, buf.data() + got, buf.size() - got);
      if (n < 0) return base::fail(describe_error(zip_file_get_error(zf)));
      if (n == 0) break;
      got += static_cast<std::size_t>(n);
      continue;
    }
    if (got >= limit) break;
    // The buffer is full: look for more before growing it.
    const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(probe.size(), limit - got));
    const zip_int64_t n = zip_fread(zf, probe.data(), want);
    if (n < 0) return base::fail(describe_error(zip_file_get_error(zf)));
    if (n == 0) break;
    // Doubles the buffer, by at least one probe's length, but never past `limit`: got 0 gives
    // 65536, got 100000 gives 200000. As n is at most both the probe's size and limit - got, the
    // copy below always fits.
    const auto grown = static_cast<std::size_t>(
        std::min<std::uint64_t>(limit, std::max<std::uint64_t>(got * 2, got + probe.size())));
    buf.resize(grown);
    std::copy_n(probe.data(), static_cast<std::size_t>(n), buf.data() + got);
    got += static_cast<std::size_t>(n);
  }
  buf.resize(got);
  return buf;
}

// Sole owner of the zip_t. zip_discard closes it without writing anything and lets go of its
// source, which in turn frees the FileReader of a file-backed archive.
struct Archive::Handle {
  zip_t* archive = nullptr;
  ~Handle() {
    if (archive) zip_discard(archive);
  }
};

Archive::Archive(std::unique_ptr<Handle> handle) : handle_(std::move(handle)) {}
Archive::Archive(Archive&&) noexcept = default;
Archive& Archive::operator=(Archive&&) noexcept = default;
Archive::~Archive() = default;

namespace {

// A file read by position for libzip: each source keeps its own place in the file.
struct FileReader {
  // Shared, so the file stays alive as long as libzip holds the source, even after the Source
  // object that made it is gone.
  std::shared_ptr<const base::ReadableFile> file;
  std::uint64_t at = 0;
  // Set before a command returns -1; libzip then collects it with ZIP_SOURCE_ERROR.
  zip_error_t error;
};

// libzip's callback for a file-backed source: one command per call, with `state` the FileReader
// that Source::make allocated. What `data` and `length` mean depends on the command.
zip_int64_t read_file_source(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
  auto* reader = static_cast<FileReader*>(state);
  const std::uint64_t size = reader->file->size();
  switch (command) {
    case ZIP_SOURCE_OPEN: reader->at = 0; return 0;
    case ZIP_SOURCE_CLOSE: return 0;
    case ZIP_SOURCE_READ: {
      // Clamps the request to what is left: size 100 at position 90 turns a request for 64 into
      // 10. At the end it is 0, which libzip takes as end of data. The inner min keeps the
      // subtraction from wrapping.
      const std::uint64_t want = std::min<std::uint64_t>(length, size - std::min(reader->at, size));
      base::Result<std::size_t> got =
          reader->file->read_at(reader->at, std::span(static_cast<std::uint8_t*>(data), static_cast<std::size_t>(want)));
      if (!got) {
        zip_error_set(&reader->error, ZIP_ER_READ, EIO);
        return -1;
      }
      // Advances by the count really read, so a short read leaves the position right for the next
      // one.
      reader->at += *got;
      return static_cast<zip_int64_t>(*got);
    }
    case ZIP_SOURCE_SEEK: {
      // `data` carries an offset and its origin (start, current or end); the helper resolves them
      // and refuses a result outside 0..size.
      const zip_int64_t to = zip_source_seek_compute_offset(reader->at, size, data, length, &reader->error);
      if (to < 0) return -1;
      reader->at = static_cast<std::uint64_t>(to);
      return 0;
    }
    case ZIP_SOURCE_TELL: return static_cast<zip_int64_t>(reader->at);
    case ZIP_SOURCE_STAT: {
      auto* st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &reader->error);
      if (st == nullptr) return -1;
      zip_stat_init(st);
      st->size = size;
      st->comp_size = size;
      st->comp_method = ZIP_CM_STORE;
      st->encryption_method = ZIP_EM_NONE;
      // libzip trusts only the fields flagged here; the file is presented as plain stored data,
      // hence the two equal sizes.
      st->valid = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_ENCRYPTION_METHOD;
      return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR: return zip_error_to_data(&reader->error, data, length);
    // The last command a source gets; `reader` must not be touched after it.
    case ZIP_SOURCE_FREE:
      zip_error_fini(&reader->error);
      delete reader;
      return 0;
    // Seeking is required because a ZIP's directory sits at the end of the file and is found
    // before any entry.
    case ZIP_SOURCE_SUPPORTS: return ZIP_SOURCE_SUPPORTS_SEEKABLE;
    default: zip_error_set(&reader->error, ZIP_ER_OPNOTSUPP, 0); return -1;
  }
}

}  // namespace

void* Source::make(void* zip_error) const {
  auto* error = static_cast<zip_error_t*>(zip_error);
  // The 0 tells libzip not to free the buffer, which stays the caller's.
  if (!file_) return zip_source_buffer_create(bytes_.data(), bytes_.size(), 0, error);
  auto* reader = new FileReader{file_, 0, {}};
  zip_error_init(&reader->error);
  zip_source_t* made = zip_source_function_create(&read_file_source, reader, error);
  // Without a source there will be no ZIP_SOURCE_FREE, so the reader is released here.
  if (made == nullptr) {
    zip_error_fini(&reader->error);
    delete reader;
  }
  return made;
}

base::Result<void*> open_archive(const Source& source) {
  // An empty source would open as an empty archive; it is no archive at all.
  if (source.empty()) return base::fail("invalid Zip archive: not a zip archive");
  zip_error_t error;
  zip_error_init(&error);
  auto* src = static_cast<zip_source_t*>(source.make(&error));
  if (!src) {
    std::string detail = describe_error(&error);
    zip_error_fini(&error);
    return base::fail(std::move(detail));
  }
  zip_t* za = zip_open_from_source(src, ZIP_RDONLY, &error);
  if (!za) {
    // Only a successful open takes over the source; after a failure it still belongs to this
    // function.
    zip_source_free(src);
    std::string detail = describe_error(&error);
    zip_error_fini(&error);
    return base::fail(std::move(detail));
  }
  zip_error_fini(&error);
  return static_cast<void*>(za);
}

base::Result<Archive> Archive::open(const Source& source) {
  base::Result<void*> za = open_archive(source);
  if (!za) return base::fail(std::move(za.error()));
  auto handle = std::make_unique<Handle>();
  handle->archive = static_cast<zip_t*>(*za);
  return Archive(std::move(handle));
}

namespace {

// The entry's directory record (its index, size and method), when the archive has the name.
std::optional<zip_stat_t> entry_record(zip_t* archive, std::string_view name) {
  const std::string key(name);
  // ZIP_FL_ENC_RAW compares the name's stored bytes without converting their encoding. The
  // std::string copy supplies the terminating NUL that a string_view lacks.
  const zip_int64_t index = zip_name_locate(archive, key.c_str(), ZIP_FL_ENC_RAW);
  if (index < 0) return std::nullopt;
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat_index(archive, static_cast<zip_uint64_t>(index), 0, &st) != 0) return std::nullopt;
  return st;
}

}  // namespace

std::optional<std::uint64_t> Archive::recorded_size(std::string_view name) const {
  const std::optional<zip_stat_t> st = entry_record(handle_->archive, name);
  // `size` has meaning only when its bit in `valid` is set.
  if (!st || (st->valid & ZIP_STAT_SIZE) == 0) return std::nullopt;
  return st->size;
}

std::optional<std::vector<std::uint8_t>> Archive::read(std::string_view name, std::uint64_t limit) const {
  const std::optional<zip_stat_t> record = entry_record(handle_->archive, name);
  if (!record) return std::nullopt;
  const zip_stat_t& st = *record;
  // With no recorded size, reading starts from an empty buffer that grows as data arrives.
  const std::uint64_t declared = (st.valid & ZIP_STAT_SIZE) ? st.size : 0;
  // Refuses before anything is decompressed; an entry of exactly `limit` bytes passes.
  if (declared > limit) return std::nullopt;
  std::unique_ptr<zip_file_t, FileCloser> zf(
      zip_fopen_index(handle_->archive, st.index, 0));
  if (!zf) return std::nullopt;
  auto data = read_open_entry(zf.get(), declared, limit, std::uint64_t{16} << 20);
  if (!data) return std::nullopt;
  return std::move(*data);
}

}  // namespace container::zip
