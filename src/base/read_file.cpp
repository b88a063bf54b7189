/*
 * Opens a regular file once and reads it by position through that descriptor, so its type, size
 * and identity all describe the same open file even if the path is replaced meanwhile.
 * `read_bounded` goes through `open` and `read_whole`, which loops over `read_at`. The size found
 * at opening only allows an early refusal and a reservation; the bytes read decide the rest.
 */
#include "base/read_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace base {

namespace {

Failure file_error(std::string_view path, int err) { return Failure(std::strerror(err)).with_prefix(path); }

}  // namespace

Result<ReadableFile> ReadableFile::open(const std::filesystem::path& path, std::string_view shown, bool follow_links) {
  // O_NONBLOCK keeps the open from waiting on a FIFO, O_NOCTTY keeps a terminal from becoming the
  // controlling one, and O_CLOEXEC keeps the descriptor out of programs started later.
  const int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | (follow_links ? 0 : O_NOFOLLOW);
  const int fd = ::open(path.c_str(), flags);
  if (fd < 0) return fail(file_error(shown, errno));
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    // Saved first, because `close` may overwrite errno.
    const int err = errno;
    ::close(fd);
    return fail(file_error(shown, err));
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return fail(Failure("not a regular file").with_prefix(shown));
  }
  // Regular files never block; reads go on in the ordinary way.
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  const std::uint64_t size = st.st_size > 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
  return ReadableFile(fd, std::string(shown), size, static_cast<std::uint64_t>(st.st_dev),
                      static_cast<std::uint64_t>(st.st_ino));
}

ReadableFile::ReadableFile(int fd, std::string shown, std::uint64_t size, std::uint64_t device, std::uint64_t inode)
    : fd_(fd), shown_(std::move(shown)), size_(size), device_(device), inode_(inode) {}

// The source is left with -1, so its destructor does not close the descriptor now owned here.
ReadableFile::ReadableFile(ReadableFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      shown_(std::move(other.shown_)),
      size_(other.size_),
      device_(other.device_),
      inode_(other.inode_) {}

ReadableFile& ReadableFile::operator=(ReadableFile&& other) noexcept {
  // Without this test a self-move would close the descriptor it is meant to keep.
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    shown_ = std::move(other.shown_);
    size_ = other.size_;
    device_ = other.device_;
    inode_ = other.inode_;
  }
  return *this;
}

ReadableFile::~ReadableFile() {
  if (fd_ >= 0) ::close(fd_);
}

Result<std::size_t> ReadableFile::read_at(std::uint64_t offset, std::span<std::uint8_t> out) const {
  std::size_t got = 0;
  // `pread` may give fewer bytes than asked before the end, so only a zero result counts as the
  // end; a call interrupted by a signal is repeated.
  while (got < out.size()) {
    const ssize_t n = ::pread(fd_, out.data() + got, out.size() - got, static_cast<off_t>(offset + got));
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(file_error(shown_, errno));
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return got;
}

Result<BoundedRead> ReadableFile::read_whole(std::uint64_t limit) const {
  BoundedRead out;
  out.device = device_;
  out.inode = inode_;
  if (size_ > limit) {
    out.too_large = true;
    return out;
  }
  // One byte past the limit is enough to tell a file that grew. With a limit of 10 and a file
  // grown from 8 to 15 bytes, 11 are read and `too_large` is set. UINT64_MAX is kept as it is,
  // since adding one would wrap to 0 and read nothing.
  const std::uint64_t cap = limit == UINT64_MAX ? limit : limit + 1;
  out.bytes.reserve(static_cast<std::size_t>(size_));
  std::uint8_t chunk[1 << 16];
  while (out.bytes.size() < cap) {
    const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(sizeof chunk, cap - out.bytes.size()));
    Result<std::size_t> n = read_at(out.bytes.size(), std::span(chunk, want));
    if (!n) return fail(std::move(n.error()));
    if (*n == 0) break;
    out.bytes.insert(out.bytes.end(), chunk, chunk + *n);
  }
  out.too_large = out.bytes.size() > limit;
  return out;
}

Result<BoundedRead> read_bounded(const std::filesystem::path& path, std::string_view shown, std::uint64_t limit,
                                 bool follow_links) {
  Result<ReadableFile> file = ReadableFile::open(path, shown, follow_links);
  if (!file) return fail(std::move(file.error()));
  return file->read_whole(limit);
}

}  // namespace base
