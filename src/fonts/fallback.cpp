// Per-character fallback: a face that maps a character the run's face lacks.
#include <unicode/uchar.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/ascii.h"
#include "fonts/charmap.h"
#include "fonts/fontdb.h"

namespace fonts::fontdb {

namespace {

constexpr std::size_t kFallbackCacheLimit = 20'000;
constexpr std::uintmax_t kMaxProbedFileBytes = 41'943'040;  // 40 MiB

constexpr std::array<std::string_view, 14> kRightToLeftFamilies{
    "Vazirmatn", "Noto Naskh Arabic", "Noto Sans Arabic", "Noto Sans Arabic UI", "Sahel", "Shabnam", "Samim",
    "Noto Sans Hebrew", "Segoe UI", "Tahoma", "Geeza Pro", "SF Arabic", "Arial", "DejaVu Sans"};

constexpr std::array<std::string_view, 25> kGeneralFamilies{
    "Helvetica Neue", "Arial", "Segoe UI", "Noto Sans", "DejaVu Sans",
    "PingFang SC", "Hiragino Sans", "Hiragino Kaku Gothic ProN", "Apple SD Gothic Neo", "Heiti SC",
    "STHeiti", "Microsoft YaHei", "Yu Gothic", "Malgun Gothic", "Noto Sans CJK SC",
    "Noto Sans CJK JP", "Arial Unicode MS", "Apple Symbols", "Segoe UI Symbol", "Noto Sans Symbols",
    "Noto Sans Symbols2", "Noto Emoji", "Segoe UI Emoji", "Apple Color Emoji", "Noto Color Emoji"};

std::uint64_t cache_key(std::uint32_t c, std::uint32_t primary) { return (std::uint64_t{c} << 32) | primary; }

// Control characters and white space: when no built-in face maps them, nothing is searched.
bool never_searched(std::uint32_t c) {
  return c <= 0x20 || (c >= 0x7F && c <= 0x9F) || u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_WHITE_SPACE);
}

}  // namespace

// What a font file's faces map, kept after the file's first read, with the families of its
// faces (in face order), so that the family a character is found in can be loaded.
struct FileCoverage {
  hb_set_t* set = hb_set_create();
  std::vector<std::string> families;
  FileCoverage() = default;
  FileCoverage(const FileCoverage&) = delete;
  FileCoverage& operator=(const FileCoverage&) = delete;
  ~FileCoverage() { hb_set_destroy(set); }

  bool maps(std::uint32_t c) const { return hb_set_has(set, c); }
};

bool is_rtl_char(std::uint32_t c) {
  const auto dir = u_charDirection(static_cast<UChar32>(c));
  if (dir == U_RIGHT_TO_LEFT || dir == U_RIGHT_TO_LEFT_ARABIC) return true;
  return (c >= 0x0600 && c <= 0x06FF) || (c >= 0x0750 && c <= 0x077F) || (c >= 0x08A0 && c <= 0x08FF) ||
         (c >= 0xFB50 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF);
}

namespace {

FallbackRank rank_of(const Face& face, bool rtl) {
  std::uint64_t script = 0;
  if (rtl) {
    script = kRightToLeftFamilies.size();
    for (std::size_t i = 0; i < kRightToLeftFamilies.size(); ++i) {
      if (base::ascii_iequals(face.family, kRightToLeftFamilies[i])) {
        script = i;
        break;
      }
    }
  }
  const float distance = std::fabs(face.weight - 400.0f);
  const auto weight = std::isnan(distance) ? 0 : static_cast<std::int32_t>(std::min(distance, 2.0e9f));
  return {script, !base::ascii_iequals(face.family, "Source Sans 3"), face.italic, weight};
}

}  // namespace

FallbackRank fallback_rank(const Face& face, std::uint32_t c) { return rank_of(face, is_rtl_char(c)); }

std::shared_ptr<const Face> FontDb::loaded_face_for_char(std::uint32_t c, std::uint32_t primary_id) const {
  std::vector<std::pair<FallbackRank, std::shared_ptr<const Face>>> ranked;
  {
    std::shared_lock lock(faces_mutex_);
    ranked.reserve(faces_.size());
    for (const auto& f : faces_) {
      if (f->id != primary_id) ranked.emplace_back(fallback_rank(*f, c), f);
    }
  }
  std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& [rank, face] : ranked) {
    if (face->has_char(c)) return std::move(face);
  }
  return nullptr;
}

std::shared_ptr<const Face> FontDb::fallback_face(std::uint32_t c, std::uint32_t primary_id, bool bold,
                                                  bool italic) {
  const std::uint64_t key = cache_key(c, primary_id);
  std::shared_ptr<const Face> answer;
  bool cached = false;
  {
    std::shared_lock lock(fallback_mutex_);
    if (auto it = fallback_.find(key); it != fallback_.end()) {
      answer = it->second;
      cached = true;
    }
  }
  if (!cached) {
    // Answers never depend on which faces are loaded, so loading more never makes them stale.
    answer = search_fallback(c, primary_id);
    std::unique_lock lock(fallback_mutex_);
    if (fallback_.size() >= kFallbackCacheLimit) fallback_.clear();
    fallback_.insert_or_assign(key, answer);
  }

  if (answer && (bold || italic)) {
    const char* style = bold && italic ? "Bold Italic" : bold ? "Bold" : "Italic";
    auto adapted = face(answer->family, style);
    if (base::ascii_iequals(adapted->family, answer->family) && adapted->has_char(c) && adapted->id != primary_id) {
      return adapted;
    }
  }
  return answer;
}

// The order is fixed by the font set alone: the built-in faces (always loaded), then the
// families of the preference lists, then the catalogued files by path. Faces that other
// searches or documents loaded meanwhile are never preferred for being loaded.
std::shared_ptr<const Face> FontDb::search_fallback(std::uint32_t c, std::uint32_t primary_id) {
  for (const auto& f : builtin_fallback_order_) {
    if (f->id != primary_id && f->has_char(c)) return f;
  }
  if (never_searched(c)) return nullptr;
  {
    std::lock_guard lock(uncovered_mutex_);
    if (uncovered_.contains(c)) return nullptr;
  }
  auto try_families = [&](std::span<const std::string_view> families) -> std::shared_ptr<const Face> {
    for (std::string_view family : families) {
      if (auto f = family_fallback(family, c, primary_id)) return f;
    }
    return nullptr;
  };
  if (is_rtl_char(c)) {
    if (auto f = try_families(kRightToLeftFamilies)) return f;
  }
  if (auto f = try_families(kGeneralFamilies)) return f;
  return search_files(c, primary_id);
}

const std::vector<std::filesystem::path>* FontDb::catalogued_family_paths(std::string_view family) {
  std::call_once(family_paths_once_, [this] {
    catalogue_system_fonts();
    std::shared_lock lock(catalogue_mutex_);
    for (const auto& e : catalogue_) catalogue_family_paths_[base::ascii_lowered(e.family)].push_back(e.path);
    for (auto& [name, paths] : catalogue_family_paths_) {
      std::sort(paths.begin(), paths.end());
      paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
    }
  });
  auto it = catalogue_family_paths_.find(base::ascii_lowered(family));
  return it == catalogue_family_paths_.end() ? nullptr : &it->second;
}

bool FontDb::path_registered(const std::filesystem::path& path) {
  std::lock_guard lock(registered_mutex_);
  return file_faces_.contains(path.string());
}

// The family's best face for c, among the faces its catalogued files hold (a collection's
// other families included, in file and index order); none for a family not catalogued. A
// family not loaded yet is loaded whole; of one already loaded (through a collection, or a
// family with built-in faces), every further file that maps c is read in. Either way every
// face of those files that maps c is there to be ranked, whatever was loaded before.
std::shared_ptr<const Face> FontDb::family_fallback(std::string_view family, std::uint32_t c,
                                                    std::uint32_t primary_id) {
  const auto* paths = catalogued_family_paths(family);
  if (!paths) return nullptr;
  const bool rtl = is_rtl_char(c);
  std::vector<std::pair<FallbackRank, std::shared_ptr<const Face>>> ranked;
  // The candidates from the files read so far; false when some file has not been read.
  auto collect = [&] {
    ranked.clear();
    bool all_read = true;
    std::lock_guard lock(registered_mutex_);
    for (const auto& path : *paths) {
      auto it = file_faces_.find(path.string());
      if (it == file_faces_.end()) {
        all_read = false;
        continue;
      }
      for (const auto& f : it->second) {
        if (f->id != primary_id) ranked.emplace_back(rank_of(*f, rtl), f);
      }
    }
    return all_read;
  };
  if (!collect()) {
    if (!loaded_name(family)) ensure_family(family);
    for (const auto& path : *paths) {
      if (path_registered(path)) continue;
      if (file_coverage(path)->maps(c)) register_path(path);
    }
    collect();
  }
  std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& [rank, face] : ranked) {
    if (face->has_char(c)) return std::move(face);
  }
  return nullptr;
}

std::shared_ptr<FileCoverage> FontDb::file_coverage(const std::filesystem::path& path) {
  {
    std::lock_guard lock(file_coverage_mutex_);
    if (auto it = file_coverage_.find(path.string()); it != file_coverage_.end()) return it->second;
  }
  // A file too large or unreadable is kept as mapping nothing, so it is not tried again.
  auto coverage = std::make_shared<FileCoverage>();
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  std::optional<FontData> data;
  if (!ec && size <= kMaxProbedFileBytes) data = read_font_file(path, kMaxProbedFileBytes);
  const std::span<const std::uint8_t> bytes = data ? data->bytes() : std::span<const std::uint8_t>{};
  std::uint32_t last_index = UINT32_MAX;
  for (const auto& rec : data ? file_records(bytes) : std::vector<FaceRecord>{}) {
    if (rec.index == last_index) continue;  // named instances share their face's map
    last_index = rec.index;
    if (std::none_of(coverage->families.begin(), coverage->families.end(),
                     [&](const std::string& f) { return base::ascii_iequals(f, rec.family); })) {
      coverage->families.push_back(rec.family);
    }
    if (auto map = CharMap::open(bytes, rec.index)) map->collect(coverage->set);
  }
  std::lock_guard lock(file_coverage_mutex_);
  return file_coverage_.try_emplace(path.string(), coverage).first->second;
}

// Reads one font file into faces unless it was read before. Files load one at a time, under
// the lock families load under: a thread that finds this file being read by another waits
// for it, then ranks the faces it added.
void FontDb::register_path(const std::filesystem::path& path) {
  std::lock_guard load(load_mutex_);
  if (path_registered(path)) return;
  std::vector<std::shared_ptr<const Face>> added;
  if (std::optional<FontData> data = read_font_file(path, kMaxProbedFileBytes)) {
    std::vector<FontData> files;
    files.push_back(std::move(*data));
    added = std::move(register_each(std::move(files)).front());
  }
  std::lock_guard lock(registered_mutex_);
  file_faces_.try_emplace(path.string(), std::move(added));
}

// The last resort: the first catalogued file, by path, whose faces map c gives the families
// to try, in face order; the first of them whose files map c answers with its best face.
std::shared_ptr<const Face> FontDb::search_files(std::uint32_t c, std::uint32_t primary_id) {
  std::vector<std::filesystem::path> paths;
  {
    std::shared_lock lock(catalogue_mutex_);
    paths.reserve(catalogue_.size());
    for (const auto& e : catalogue_) paths.push_back(e.path);
  }
  std::sort(paths.begin(), paths.end());
  paths.erase(std::unique(paths.begin(), paths.end()), paths.end());

  for (const auto& path : paths) {
    const auto coverage = file_coverage(path);
    if (!coverage->maps(c)) continue;
    for (const auto& family : coverage->families) {
      if (auto f = family_fallback(family, c, primary_id)) return f;
    }
  }
  std::lock_guard lock(uncovered_mutex_);
  uncovered_.insert(c);
  return nullptr;
}

}  // namespace fonts::fontdb
