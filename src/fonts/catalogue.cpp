// The system font catalogue: the faces of the font files below the font folders, found
// without loading the files, and loading a family's files on demand.

#include <algorithm>
#include <unordered_set>

#include "base/ascii.h"
#include "base/unicode_case.h"
#include "fonts/file_io.h"
#include "fonts/fontdb.h"
#include "fonts/log.h"

namespace fonts::fontdb {

namespace {

// Limits what a table's stated length can make catalogue_file read. A larger "name" table drops
// the face from the catalogue; a larger "fvar" table is merely ignored.
constexpr std::uint32_t kMaxTableBytes = 1'048'576;
// Bounds the offset list of a collection to 4 * 256 = 1024 bytes, whatever count its header
// states; faces beyond that are not listed.
constexpr std::uint32_t kMaxCollectionFaces = 256;
// A family's files are read whole; nothing that large is a font, and the shaper takes 32-bit sizes.
constexpr std::uintmax_t kMaxFamilyFileBytes = 1ull << 30;

bool is_font_file_name(const std::string& name) {
  const auto dot = name.rfind('.');
  // A name that is only an extension, such as ".ttf", is refused, while "a.b.TTF" passes because
  // the last dot counts and case does not.
  if (dot == std::string::npos || dot == 0) return false;
  const std::string_view ext = std::string_view(name).substr(dot + 1);
  return base::ascii_iequals(ext, "ttf") || base::ascii_iequals(ext, "otf") || base::ascii_iequals(ext, "ttc") ||
         base::ascii_iequals(ext, "otc");
}

// Adds the faces of one file to `out`. A file that can't be opened or read adds nothing, so one
// bad file does not stop the scan.
void catalogue_path(const std::filesystem::path& path, std::vector<CatalogEntry>& out) {
  auto file = io::File::open(path);
  if (!file) return;
  auto head = file->read_at(0, 12);
  if (!head) return;
  std::vector<std::uint32_t> offsets;
  if (sfnt::is_collection(*head)) {
    // A collection's header has its face count at byte 8 and the 4-byte face offsets from byte 12.
    // The dereference relies on read_at giving all 12 bytes.
    const std::uint32_t n = std::min(*sfnt::u32(*head, 8), kMaxCollectionFaces);
    auto list = file->read_at(12, 4 * std::size_t{n});
    if (!list) return;
    for (std::uint32_t i = 0; i < n; ++i) offsets.push_back(*sfnt::u32(*list, 4 * std::size_t{i}));
  } else {
    // A file that is no collection is treated as one face at offset 0.
    offsets.push_back(0);
  }
  for (std::uint32_t offset : offsets) {
    for (auto& names : catalogue_file(*file, offset)) {
      out.push_back({std::move(names.family), std::move(names.style), std::move(names.legacy_family), path});
    }
  }
}

}  // namespace

// Reads just the header, the table directory and the "name" and "fvar" tables of the face at
// `offset`. Any failure before the names are known returns an empty list.
std::vector<FaceNames> catalogue_file(const io::File& file, std::uint32_t offset) {
  std::vector<FaceNames> out;
  auto header = file.read_at(offset, 12);
  if (!header) return out;
  const std::uint16_t count = *sfnt::u16(*header, 4);
  // Directory records take 16 bytes: the tag at 0, the table's offset at 8 and its length at 12.
  // The count has 16 bits, so at most 65535 * 16 = 1,048,560 bytes are asked for.
  auto records = file.read_at(std::uint64_t{offset} + 12, 16 * std::size_t{count});
  if (!records) return out;

  auto find = [&](sfnt::Tag tag) -> std::optional<std::pair<std::uint32_t, std::uint32_t>> {
    for (std::size_t i = 0; i < count; ++i) {
      if (*sfnt::tag_at(*records, 16 * i) == tag) {
        return std::pair{*sfnt::u32(*records, 16 * i + 8), *sfnt::u32(*records, 16 * i + 12)};
      }
    }
    return std::nullopt;
  };
  const auto name_record = find(sfnt::tag("name"));
  if (!name_record || name_record->second > kMaxTableBytes) return out;
  // Table offsets count from the start of the file, even in a collection, so `offset` is not
  // added.
  auto name = file.read_at(name_record->first, name_record->second);
  if (!name) return out;
  std::optional<std::vector<std::uint8_t>> fvar;
  // Optional: without a usable "fvar" the face is still listed from its names.
  if (const auto fvar_record = find(sfnt::tag("fvar")); fvar_record && fvar_record->second <= kMaxTableBytes) {
    fvar = file.read_at(fvar_record->first, fvar_record->second);
  }

  std::vector<std::pair<sfnt::Tag, sfnt::Bytes>> tables;
  if (fvar) tables.emplace_back(sfnt::tag("fvar"), *fvar);
  tables.emplace_back(sfnt::tag("name"), *name);
  const auto view = sfnt::FaceView::from_tables(std::move(tables));
  for (auto& rec : face_records(view, 0)) {
    out.push_back({std::move(rec.family), std::move(rec.style), std::move(rec.legacy_family)});
  }
  return out;
}

// The first caller scans, and callers arriving meanwhile wait for it. Must not be called with
// catalogue_mutex_ held, since the scan's result is stored under that lock. The slow walk itself
// runs without the lock.
void FontDb::catalogue_system_fonts() {
  std::call_once(scan_once_, [this] {
    std::vector<CatalogEntry> entries;
    io::walk_files(folders_, [&](const std::filesystem::path& path) {
      if (is_font_file_name(path.filename().string())) catalogue_path(path, entries);
    });
    // Taken before the move, which leaves `entries` unfit for counting.
    const std::size_t count = entries.size();
    {
      std::unique_lock lock(catalogue_mutex_);
      catalogue_ = std::move(entries);
    }
    log_debug("scrivano_fonts::fontdb", "cataloged " + std::to_string(count) + " system font faces");
  });
}

// Returns a copy, so the caller can use it after the lock is gone.
std::vector<CatalogEntry> FontDb::catalogue() {
  catalogue_system_fonts();
  std::shared_lock lock(catalogue_mutex_);
  return catalogue_;
}

bool FontDb::has_family(std::string_view name) {
  // Asked first so that a name already loaded does not set off the folder scan.
  if (loaded_name(name)) return true;
  catalogue_system_fonts();
  std::shared_lock lock(catalogue_mutex_);
  return std::any_of(catalogue_.begin(), catalogue_.end(), [&](const CatalogEntry& e) {
    return base::ascii_iequals(e.family, name) || (e.legacy_family && base::ascii_iequals(*e.legacy_family, name));
  });
}

std::vector<std::string> FontDb::family_names() {
  std::vector<std::string> names;
  {
    std::shared_lock lock(faces_mutex_);
    for (const auto& f : faces_) names.push_back(f->family);
  }
  catalogue_system_fonts();
  {
    std::shared_lock lock(catalogue_mutex_);
    for (const auto& e : catalogue_) names.push_back(e.family);
  }
  std::vector<std::pair<std::string, std::string>> keyed;
  keyed.reserve(names.size());
  // std::move is only a cast, so the key is made from `n` before the pair takes its contents.
  for (auto& n : names) keyed.emplace_back(base::unicode_lowered(n), std::move(n));
  // Loaded faces were listed first and the sort is stable, so their spelling survives: a loaded
  // "Inter" and a catalogued "INTER" leave "Inter".
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::string> out;
  for (auto& [key, name] : keyed) {
    if (!out.empty() && base::ascii_iequals(out.back(), name)) continue;
    out.push_back(std::move(name));
  }
  return out;
}

void FontDb::ensure_family(std::string_view name) {
  // Held to the end, so of two callers wanting the same family the second waits and then finds it
  // loaded.
  std::lock_guard load(load_mutex_);
  if (loaded_name(name)) return;
  catalogue_system_fonts();
  std::vector<std::filesystem::path> paths;
  {
    std::shared_lock lock(catalogue_mutex_);
    // `name` may be a legacy name, so the matches are first turned into main family names and then
    // all files of those families are gathered. Asking for a legacy "Foo Light" of family "Foo"
    // thus loads the rest of "Foo" too.
    std::unordered_set<std::string> families;
    for (const auto& e : catalogue_) {
      if (base::ascii_iequals(e.family, name) || (e.legacy_family && base::ascii_iequals(*e.legacy_family, name))) {
        families.insert(base::ascii_lowered(e.family));
      }
    }
    if (families.empty()) return;
    for (const auto& e : catalogue_) {
      if (families.contains(base::ascii_lowered(e.family))) paths.push_back(e.path);
    }
  }
  // A file with several faces appears once per face; sorting puts the repeats side by side for
  // unique and fixes the load order.
  std::sort(paths.begin(), paths.end());
  paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
  std::vector<FontData> files;
  std::vector<std::string> read;
  for (const auto& path : paths) {
    if (path_registered(path)) continue;  // its faces are in already
    if (std::optional<FontData> data = read_font_file(path, kMaxFamilyFileBytes)) {
      files.push_back(std::move(*data));
      // `files` and `read` grow together, skipping unreadable files in both, because `added[i]` is
      // later paired with `read[i]`.
      read.push_back(path.string());
    }
  }
  auto added = register_each(std::move(files));
  std::lock_guard lock(registered_mutex_);
  for (std::size_t i = 0; i < read.size(); ++i) file_faces_.try_emplace(std::move(read[i]), std::move(added[i]));
}

}  // namespace fonts::fontdb
