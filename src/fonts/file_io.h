// Reading font files: byte ranges without loading the file, or whole files up to a limit, read
// or mapped.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_set>
#include <vector>

namespace fonts::io {

class File {
 public:
  // nullopt when the file cannot be opened for reading.
  static std::optional<File> open(const std::filesystem::path& path);
  File(File&& other) noexcept;
  File& operator=(File&&) = delete;
  File(const File&) = delete;
  ~File();

  // Exactly `n` bytes at `offset`; nullopt when the file is shorter or the read fails.
  std::optional<std::vector<std::uint8_t>> read_at(std::uint64_t offset, std::size_t n) const;

 private:
  explicit File(int fd) : fd_(fd) {}
  int fd_;
};

// The whole file when it is a regular file of at most `limit` bytes (links followed);
// nullopt otherwise or on a read failure (base::read_bounded reads it).
std::optional<std::vector<std::uint8_t>> read_whole(const std::filesystem::path& path, std::uintmax_t limit);

// A file's bytes mapped read-only, and what keeps them mapped: they are unmapped with its last
// copy. The system reads a page when it is first used and may drop it again, so that a large
// font costs the memory of the tables read from it, not the file's size.
struct MappedFile {
  std::shared_ptr<const void> owner;
  std::span<const std::uint8_t> bytes;
};

// The whole file mapped when it is a regular file of 1 to `limit` bytes (links followed);
// nullopt otherwise or when the system does not map it. A mapped file cut short in place ends
// the process at its next read of a page past the new end: with `installed_only`, only a file
// that no one but the superuser may write is mapped (one the system's packages installed,
// which replace a file rather than rewrite it), never one a user may copy a new version over.
std::optional<MappedFile> map_whole(const std::filesystem::path& path, std::uintmax_t limit,
                                    bool installed_only = false);

// The entries of a folder in path order, when `visited` does not hold it yet (it is added, by
// its canonical path, or as given when that cannot be found); nullopt for a folder met before.
// A folder that cannot be read lists nothing.
std::optional<std::vector<std::filesystem::path>> first_listing(const std::filesystem::path& folder,
                                                                 std::unordered_set<std::string>& visited);

// Calls `visit` with every file below the folders that is not a folder itself (a link to a
// file counts as a file; a link to a folder is not followed), each folder listed once
// (first_listing): the folders in order, each one's files in path order, then its subfolders
// in path order, depth first.
void walk_files(std::span<const std::filesystem::path> folders,
                const std::function<void(const std::filesystem::path&)>& visit);

}  // namespace fonts::io
