// The database record: built-in faces, registration of font files, the folders to scan.
#include "fonts/fontdb.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "base/ascii.h"
#include "fonts/builtin_fonts.h"

namespace fonts::fontdb {

namespace {

// Faces are told apart by family and style ignoring ASCII case.
std::string face_key(const Face& f) {
  // The zero byte keeps the two names apart: "ab" with "c" and "a" with "bc" give different keys.
  std::string key = base::ascii_lowered(f.family);
  key.push_back('\0');
  key += base::ascii_lowered(f.style);
  return key;
}

}  // namespace

// Takes no locks, as no other thread can reach the object yet. Built-in faces are added even when
// their key repeats, unlike those that register_each adds.
FontDb::FontDb(std::vector<std::filesystem::path> folders) : folders_(std::move(folders)) {
  for (const BuiltinFont& file : builtin_fonts()) {
    const FontData data = FontData::borrowed(file.bytes);
    for (auto& rec : file_records(file.bytes)) {
      auto face = Face::parse(data, rec.index, std::move(rec.family), std::move(rec.style),
                              std::move(rec.legacy_family), std::move(rec.settings));
      if (!face) continue;
      face_keys_.insert(face_key(*face));
      faces_.push_back(std::move(face));
    }
  }
  // For every character the built-in faces rank alike (none is in the right-to-left list).
  builtin_fallback_order_ = faces_;
  // For 'a' the script part of the rank is 0, so family, slant and distance from weight 400
  // decide. The stable sort keeps equal faces in built-in order.
  std::stable_sort(builtin_fallback_order_.begin(), builtin_fallback_order_.end(),
                   [](const auto& a, const auto& b) { return fallback_rank(*a, 'a') < fallback_rank(*b, 'a'); });
}

FontDb::~FontDb() = default;

// The folders are worked out at the first call; later changes to the environment have no effect on
// this database.
FontDb& FontDb::global() {
  // Never destroyed: faces handed out as lasting references may be used until the very end.
  static FontDb* db = new FontDb(font_folders());
  return *db;
}

std::size_t FontDb::register_files(std::vector<FontData> files) {
  std::size_t added = 0;
  for (const auto& faces : register_each(std::move(files))) added += faces.size();
  return added;
}

// Returns one list per input file, in input order, holding only the faces that were new; a file
// that adds none has an empty list. register_path relies on this when it takes the front entry.
std::vector<std::vector<std::shared_ptr<const Face>>> FontDb::register_each(std::vector<FontData> files) {
  std::vector<std::vector<std::shared_ptr<const Face>>> parsed(files.size());
  for (std::size_t i = 0; i < files.size(); ++i) {
    for (auto& rec : file_records(files[i].bytes())) {
      auto face = Face::parse(files[i], rec.index, std::move(rec.family), std::move(rec.style),
                              std::move(rec.legacy_family), std::move(rec.settings));
      if (face) parsed[i].push_back(std::move(face));
    }
  }
  // Parsing is done before the lock is taken, so readers are not held up by it. Checking the keys
  // and appending share one exclusive lock, so two threads cannot both add the same face.
  std::unique_lock lock(faces_mutex_);
  for (auto& file : parsed) {
    // The first face with a key stays, also within one batch. A dropped face has already used up
    // its identifier, so the identifiers in the list can have gaps.
    std::erase_if(file, [&](const auto& face) { return !face_keys_.insert(face_key(*face)).second; });
    faces_.insert(faces_.end(), file.begin(), file.end());
  }
  return parsed;
}

// Adds the face even when its key is already known, without the duplicate check of register_each.
// The key is taken before the pointer is moved away.
void FontDb::append_face(std::shared_ptr<const Face> face) {
  std::unique_lock lock(faces_mutex_);
  face_keys_.insert(face_key(*face));
  faces_.push_back(std::move(face));
}

// The copy is a snapshot: its faces stay alive and it can be walked without the lock, but it does
// not show later additions.
std::vector<std::shared_ptr<const Face>> FontDb::faces() const {
  std::shared_lock lock(faces_mutex_);
  return faces_;
}

std::size_t FontDb::face_count() const {
  std::shared_lock lock(faces_mutex_);
  return faces_.size();
}

bool FontDb::loaded_name(std::string_view name) const {
  std::shared_lock lock(faces_mutex_);
  for (const auto& f : faces_) {
    if (base::ascii_iequals(f->family, name) || (f->legacy_family && base::ascii_iequals(*f->legacy_family, name)))
      return true;
  }
  return false;
}

// The counter counts attempts, failed ones included. A file that map_whole refuses, such as one
// the user owns, is read into memory instead.
std::optional<FontData> FontDb::read_font_file(const std::filesystem::path& path, std::uintmax_t limit) {
  file_reads_.fetch_add(1);
  if (std::optional<io::MappedFile> mapped = io::map_whole(path, limit, /*installed_only=*/true)) {
    return FontData::held(std::move(mapped->owner), mapped->bytes);
  }
  std::optional<std::vector<std::uint8_t>> bytes = io::read_whole(path, limit);
  if (!bytes) return std::nullopt;
  return FontData::owned(std::move(*bytes));
}

std::size_t FontDb::fallback_cache_size() const {
  std::shared_lock lock(fallback_mutex_);
  return fallback_.size();
}

std::size_t FontDb::outline_cache_size() const {
  std::lock_guard lock(outline_mutex_);
  return outlines_.size();
}

std::vector<std::filesystem::path> font_folders() {
  std::vector<std::filesystem::path> folders;
  // When the variable is set, its list replaces the default folders altogether, and an empty value
  // gives no folders. Empty items are skipped: "/a::/b" gives /a and /b.
  if (const char* list = std::getenv(kFontDirsVariable)) {
    std::string_view rest(list);
    while (!rest.empty()) {
      const auto colon = rest.find(':');
      const std::string_view item = rest.substr(0, colon);
      if (!item.empty()) folders.emplace_back(item);
      if (colon == std::string_view::npos) break;
      rest.remove_prefix(colon + 1);
    }
    return folders;
  }
  folders.emplace_back("/usr/share/fonts");
  folders.emplace_back("/usr/local/share/fonts");
  const char* home = std::getenv("HOME");
  const char* data_home = std::getenv("XDG_DATA_HOME");
  // XDG_DATA_HOME takes the place of ~/.local/share when it is not empty; ~/.fonts is added in
  // both cases if HOME is set.
  if (data_home && *data_home) {
    folders.push_back(std::filesystem::path(data_home) / "fonts");
  } else if (home && *home) {
    folders.push_back(std::filesystem::path(home) / ".local/share/fonts");
  }
  if (home && *home) folders.push_back(std::filesystem::path(home) / ".fonts");
  return folders;
}

// Parsed once, at the first call, apart from any FontDb, so it has an identifier of its own.
// Relies on the first built-in font being present; a failed parse ends the process, so callers
// never get null.
std::shared_ptr<const Face> default_face() {
  static const std::shared_ptr<const Face> face = [] {
    auto f = Face::parse(FontData::borrowed(builtin_fonts()[0].bytes), 0, "Source Sans 3", "Regular",
                         "Source Sans 3", {});
    if (!f) {
      std::fputs("the compiled-in Source Sans 3 Regular parses\n", stderr);
      std::abort();
    }
    return f;
  }();
  return face;
}

}  // namespace fonts::fontdb
