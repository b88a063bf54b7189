#include "base/read_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace base {

namespace {

Failure file_error(std::string_view path, int err) { return Failure(std::strerror(err)).with_prefix(path); }

}  // namespace

Result<BoundedRead> read_bounded(const std::filesystem::path& path, std::string_view shown, std::uint64_t limit,
                                 bool follow_links) {
  const int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | (follow_links ? 0 : O_NOFOLLOW);
  const int fd = ::open(path.c_str(), flags);
  if (fd < 0) return fail(file_error(shown, errno));
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};

  struct stat st {};
  if (::fstat(fd, &st) != 0) return fail(file_error(shown, errno));
  if (!S_ISREG(st.st_mode)) return fail(Failure("not a regular file").with_prefix(shown));
  // Regular files never block; reads go on in the ordinary way.
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);

  BoundedRead out;
  out.device = static_cast<std::uint64_t>(st.st_dev);
  out.inode = static_cast<std::uint64_t>(st.st_ino);
  const std::uint64_t cap = limit == UINT64_MAX ? limit : limit + 1;
  const std::uint64_t size = st.st_size > 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
  if (size > limit) {
    out.too_large = true;
    return out;
  }
  out.bytes.reserve(static_cast<std::size_t>(size));
  std::uint8_t chunk[1 << 16];
  while (out.bytes.size() < cap) {
    const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(sizeof chunk, cap - out.bytes.size()));
    const ssize_t n = ::read(fd, chunk, want);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(file_error(shown, errno));
    }
    if (n == 0) break;
    out.bytes.insert(out.bytes.end(), chunk, chunk + n);
  }
  out.too_large = out.bytes.size() > limit;
  return out;
}

}  // namespace base
