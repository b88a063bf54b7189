/*
 * Opens, reads, maps and lists files with POSIX calls and std::filesystem, reporting failure as an
 * empty result. File owns one descriptor for ranged reads, while map_whole closes its descriptor
 * at once and leaves the mapping to a shared owner. walk_files drives first_listing with one
 * visited set for all its roots, which keeps a folder reachable by two routes from being listed
 * twice.
 */
#include "fonts/file_io.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>

#include "base/read_file.h"

namespace fonts::io {

std::optional<File> File::open(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  return File(fd);
}

// The source is left with -1, so that only one of the two destructors closes the descriptor.
File::File(File&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

File::~File() {
  if (fd_ >= 0) ::close(fd_);
}

namespace {

// One pread may return fewer bytes than asked for, so the loop goes on from where it stopped. An
// interrupted call is repeated; end of file before `n` bytes is a failure. The descriptor's own
// position does not move.
bool read_fully(int fd, std::uint8_t* out, std::size_t n, std::uint64_t offset) {
  std::size_t done = 0;
  while (done < n) {
    const ssize_t got = ::pread(fd, out + done, n - done, static_cast<off_t>(offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    done += static_cast<std::size_t>(got);
  }
  return true;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> File::read_at(std::uint64_t offset, std::size_t n) const {
  std::vector<std::uint8_t> buf(n);
  if (!read_fully(fd_, buf.data(), n, offset)) return std::nullopt;
  return buf;
}

std::optional<std::vector<std::uint8_t>> read_whole(const std::filesystem::path& path, std::uintmax_t limit) {
  base::Result<base::BoundedRead> read = base::read_bounded(path, path.native(), limit);
  if (!read || read->too_large) return std::nullopt;
  return std::move(read->bytes);
}

std::optional<MappedFile> map_whole(const std::filesystem::path& path, std::uintmax_t limit, bool installed_only) {
  // Not blocking, so that a pipe among the fonts is refused rather than waited on.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return std::nullopt;
  struct stat info {};
  // The open descriptor is examined, not the path, so the checks apply to the very file that is
  // mapped. An empty file is refused, as mmap takes no zero length. With `installed_only`, a
  // root-owned file of mode 0644 passes and one of mode 0664 does not.
  const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0 &&
                       (!installed_only || (info.st_uid == 0 && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0));
  const auto size = regular ? static_cast<std::uintmax_t>(info.st_size) : 0;
  void* at = MAP_FAILED;
  if (regular && size <= limit && size <= std::numeric_limits<std::size_t>::max()) {
    at = ::mmap(nullptr, static_cast<std::size_t>(size), PROT_READ, MAP_PRIVATE, fd, 0);
  }
  ::close(fd);  // the mapping stays without it
  if (at == MAP_FAILED) return std::nullopt;
  const auto length = static_cast<std::size_t>(size);
  // munmap needs the length as well as the address, so the deleter carries it.
  std::shared_ptr<const void> owner(at, [length](const void* mapped) { ::munmap(const_cast<void*>(mapped), length); });
  return MappedFile{std::move(owner), std::span(static_cast<const std::uint8_t*>(at), length)};
}

std::optional<std::vector<std::filesystem::path>> first_listing(const std::filesystem::path& folder,
                                                                 std::unordered_set<std::string>& visited) {
  std::error_code ec;
  std::filesystem::path canonical = std::filesystem::canonical(folder, ec);
  if (ec) canonical = folder;
  if (!visited.insert(canonical.string()).second) return std::nullopt;
  std::vector<std::filesystem::path> listing;
  std::filesystem::directory_iterator it(folder, ec);
  // An error while listing ends the loop and keeps the entries gathered so far.
  while (!ec && it != std::filesystem::directory_iterator()) {
    listing.push_back(it->path());
    it.increment(ec);
  }
  std::sort(listing.begin(), listing.end());
  return listing;
}

void walk_files(std::span<const std::filesystem::path> folders,
                const std::function<void(const std::filesystem::path&)>& visit) {
  std::unordered_set<std::string> visited;
  for (const auto& root : folders) {
    std::vector<std::filesystem::path> stack{root};
    while (!stack.empty()) {
      const std::filesystem::path folder = std::move(stack.back());
      stack.pop_back();
      const auto listing = first_listing(folder, visited);
      if (!listing) continue;
      std::error_code ec;
      std::vector<std::filesystem::path> subfolders;
      for (const auto& path : *listing) {
        // The status is that of the link itself, so a link to a folder goes to `visit` and cannot
        // lead the walk into a cycle.
        const auto status = std::filesystem::symlink_status(path, ec);
        if (ec) continue;
        if (std::filesystem::is_directory(status)) {
          subfolders.push_back(path);
        } else {
          visit(path);
        }
      }
      // Pushed in reverse so that the first subfolder is walked first.
      stack.insert(stack.end(), subfolders.rbegin(), subfolders.rend());
    }
  }
}

}  // namespace fonts::io
