// Per-character fallback: a face that maps a character the run's face lacks.
#include <unicode/uchar.h>

#include <algorithm>
#include <array>
#include <cmath>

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

// Control characters and white space: when no loaded face maps them, nothing is searched.
bool never_searched(std::uint32_t c) {
  return c <= 0x20 || (c >= 0x7F && c <= 0x9F) || u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_WHITE_SPACE);
}

}  // namespace

// The characters a font file's named faces map, kept after the file's first read.
struct FileCoverage {
  hb_set_t* set = hb_set_create();
  bool registered = false;  // the file went through register_files (guarded by the load lock)
  FileCoverage() = default;
  FileCoverage(const FileCoverage&) = delete;
  FileCoverage& operator=(const FileCoverage&) = delete;
  ~FileCoverage() { hb_set_destroy(set); }
};

bool is_rtl_char(std::uint32_t c) {
  const auto dir = u_charDirection(static_cast<UChar32>(c));
  if (dir == U_RIGHT_TO_LEFT || dir == U_RIGHT_TO_LEFT_ARABIC) return true;
  return (c >= 0x0600 && c <= 0x06FF) || (c >= 0x0750 && c <= 0x077F) || (c >= 0x08A0 && c <= 0x08FF) ||
         (c >= 0xFB50 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF);
}

FallbackRank fallback_rank(const Face& face, std::uint32_t c) {
  std::uint64_t script = 0;
  if (is_rtl_char(c)) {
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
  const std::size_t n = face_count();
  {
    std::shared_lock lock(fallback_mutex_);
    if (n == fallback_face_count_) {
      if (auto it = fallback_.find(key); it != fallback_.end()) {
        answer = it->second;
        cached = true;
      }
    }
  }
  if (!cached) {
    answer = search_fallback(c, primary_id);
    const std::size_t m = face_count();
    std::unique_lock lock(fallback_mutex_);
    if (m != fallback_face_count_ || fallback_.size() >= kFallbackCacheLimit) {
      fallback_.clear();
      fallback_face_count_ = m;
    }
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

std::shared_ptr<const Face> FontDb::search_fallback(std::uint32_t c, std::uint32_t primary_id) {
  if (auto f = loaded_face_for_char(c, primary_id)) return f;
  if (never_searched(c)) return nullptr;
  {
    std::lock_guard lock(uncovered_mutex_);
    if (uncovered_.contains(c)) return nullptr;
  }

  catalogue_system_fonts();
  std::unordered_set<std::string> catalogued;
  {
    std::shared_lock lock(catalogue_mutex_);
    for (const auto& e : catalogue_) catalogued.insert(base::ascii_lowered(e.family));
  }
  auto try_families = [&](std::span<const std::string_view> families) -> std::shared_ptr<const Face> {
    for (std::string_view family : families) {
      if (loaded_name(family) || !catalogued.contains(base::ascii_lowered(family))) continue;
      ensure_family(family);
      if (auto f = loaded_face_for_char(c, primary_id)) return f;
    }
    return nullptr;
  };
  if (is_rtl_char(c)) {
    if (auto f = try_families(kRightToLeftFamilies)) return f;
  }
  if (auto f = try_families(kGeneralFamilies)) return f;
  return search_files(c, primary_id);
}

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
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec || size > kMaxProbedFileBytes) continue;

    std::shared_ptr<FileCoverage> coverage;
    {
      std::lock_guard lock(file_coverage_mutex_);
      if (auto it = file_coverage_.find(path.string()); it != file_coverage_.end()) coverage = it->second;
    }
    std::optional<std::vector<std::uint8_t>> bytes;
    if (!coverage) {
      bytes = read_font_file(path, kMaxProbedFileBytes);
      if (!bytes) continue;
      coverage = std::make_shared<FileCoverage>();
      std::uint32_t last_index = UINT32_MAX;
      for (const auto& rec : file_records(*bytes)) {
        if (rec.index == last_index) continue;  // named instances share their face's map
        last_index = rec.index;
        if (auto map = CharMap::open(*bytes, rec.index)) map->collect(coverage->set);
      }
      std::lock_guard lock(file_coverage_mutex_);
      coverage = file_coverage_.try_emplace(path.string(), coverage).first->second;
    }
    if (!hb_set_has(coverage->set, c)) continue;
    {
      // Files are registered one at a time, under the lock families load under: a thread that
      // finds this file being registered by another waits for it, then asks the loaded faces.
      std::lock_guard load(load_mutex_);
      if (!coverage->registered) {
        if (!bytes) bytes = read_font_file(path, kMaxProbedFileBytes);
        if (!bytes) continue;
        coverage->registered = true;  // registering a file again would add nothing
        std::vector<FontData> files;
        files.push_back(FontData::owned(std::move(*bytes)));
        register_files(std::move(files));
      }
    }
    if (auto f = loaded_face_for_char(c, primary_id)) return f;
  }
  std::lock_guard lock(uncovered_mutex_);
  uncovered_.insert(c);
  return nullptr;
}

}  // namespace fonts::fontdb
