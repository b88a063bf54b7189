// The pictures of an HTML import, read from beside the HTML file under strict rules: the
// reference must stay inside the file's folder, name a regular file that is not a link, and
// fit the per-picture limit and the import's budget.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "base/utf8.h"
#include "engine/io.h"

namespace engine::io {
namespace {

namespace fs = std::filesystem;

// Whether `inner` lies inside `outer`, compared component by component.
bool lies_inside(const fs::path& inner, const fs::path& outer) {
  auto i = inner.begin();
  for (auto o = outer.begin(); o != outer.end(); ++o, ++i) {
    if (o->empty()) continue;  // a trailing separator of the folder
    if (i == inner.end() || *i != *o) return false;
  }
  return true;
}

}  // namespace

LocalPictures::LocalPictures(std::optional<fs::path> base, Decoder percent_decode, std::uint64_t max_picture,
                             std::uint64_t budget)
    : base_(std::move(base)), decode_(std::move(percent_decode)), max_picture_(max_picture), budget_(budget) {}

LocalPictures::SharedPicture LocalPictures::load(std::string_view reference) {
  // 1. The query and the fragment are not part of the path.
  const std::size_t cut = reference.find_first_of("?#");
  if (cut != std::string_view::npos) reference = reference.substr(0, cut);
  if (reference.empty()) return nullptr;

  // 2. No network path, no scheme and no drive.
  if (reference.starts_with("//")) return nullptr;
  const std::size_t colon = reference.find(':');
  const std::size_t slash = reference.find('/');
  if (colon != std::string_view::npos && (slash == std::string_view::npos || colon < slash)) return nullptr;

  // 3. The escapes undone; the result must be UTF-8 (and hold no NUL, which no path can).
  if (!decode_) return nullptr;
  const std::vector<std::uint8_t> decoded_bytes = decode_(reference);
  const std::string decoded(decoded_bytes.begin(), decoded_bytes.end());
  if (!base::utf8::is_valid(decoded) || decoded.find('\0') != std::string::npos) return nullptr;

  // 4. Relative, beside a known folder.
  const fs::path relative(decoded);
  if (relative.empty() || relative.has_root_name() || relative.has_root_directory()) return nullptr;
  if (!base_) return nullptr;

  // 5. Canonical, and still inside the folder; the named file itself is no link.
  const fs::path joined = *base_ / relative;
  struct stat link_st {};
  if (::lstat(joined.c_str(), &link_st) != 0 || S_ISLNK(link_st.st_mode)) return nullptr;
  std::error_code ec;
  const fs::path canonical = fs::canonical(joined, ec);
  if (ec || !lies_inside(canonical, *base_)) return nullptr;

  // 6. A picture read before costs its size again, but is not read again.
  for (const auto& [path, bytes] : cache_) {
    if (path != canonical) continue;
    if (budget_ >= bytes->size()) {
      budget_ -= bytes->size();
      return bytes;
    }
    budget_ = 0;
    return nullptr;
  }

  // 7. A regular file, checked before opening and again on the opened file.
  struct stat before {};
  if (::lstat(canonical.c_str(), &before) != 0 || !S_ISREG(before.st_mode)) return nullptr;
  const std::uint64_t limit = std::min(max_picture_, budget_);
  base::Result<BoundedRead> read = read_bounded(canonical, path_text(canonical), limit, false);
  if (!read || read->device != static_cast<std::uint64_t>(before.st_dev) ||
      read->inode != static_cast<std::uint64_t>(before.st_ino)) {
    return nullptr;
  }
  if (read->too_large) {
    budget_ -= std::min<std::uint64_t>(budget_, limit + 1);
    return nullptr;
  }
  budget_ -= read->bytes.size();

  // 8. Shared, and remembered while the cache has room.
  auto shared = std::make_shared<const std::vector<std::uint8_t>>(std::move(read->bytes));
  if (cache_.size() < kMaxCached) cache_.emplace_back(canonical, shared);
  return shared;
}

}  // namespace engine::io
