// The process-wide font database: the loaded faces (the built-in ones first), the catalogue
// of system font files, family resolution, per-character fallback, glyph outlines and math
// tables. Every operation may be called from any thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "fonts/face.h"
#include "fonts/file_io.h"
#include "fonts/math_table.h"
#include "fonts/naming.h"
#include "fonts/outline.h"

namespace fonts::fontdb {

// One catalogued face or named instance of a system font file.
struct CatalogEntry {
  std::string family;
  std::string style;
  std::optional<std::string> legacy_family;
  std::filesystem::path path;
};

// A face to draw a requested family with; the flags ask the painter to embolden or slant.
struct ResolvedFace {
  const Face* face = nullptr;  // lasting (shared_face), never null
  bool fake_bold = false;      // bold asked and the face's weight is below 600
  bool fake_italic = false;    // italic asked and the face is not italic
  bool substituted = false;    // the requested family is neither loaded nor catalogued
};

// The face an equation is set in and its MATH table, when it has a usable one.
struct MathFace {
  const Face* face = nullptr;  // lasting, never null
  std::shared_ptr<const MathTable> table;
};

// Fallback ranking of a face for a character, smaller first: the face's place in the
// right-to-left list (for right-to-left characters), not the default family, italic, and the
// distance of its weight from 400.
using FallbackRank = std::tuple<std::uint64_t, bool, bool, std::int32_t>;
FallbackRank fallback_rank(const Face& face, std::uint32_t c);

// Whether the character counts as right-to-left for fallback (bidirectional class R or AL, or
// an Arabic block).
bool is_rtl_char(std::uint32_t c);

struct FileCoverage;

class FontDb {
 public:
  // The built-in faces and empty caches; the folders are scanned on first need.
  explicit FontDb(std::vector<std::filesystem::path> folders);
  ~FontDb();
  FontDb(const FontDb&) = delete;
  FontDb& operator=(const FontDb&) = delete;

  // The process's database, built on first use over fontdb::font_folders().
  static FontDb& global();

  const std::vector<std::filesystem::path>& folders() const { return folders_; }

  // Parses the faces of font files and appends those whose family and style (ignoring ASCII
  // case) are not loaded yet; the number appended.
  std::size_t register_files(std::vector<FontData> files);
  // A snapshot of the loaded faces, in registration order.
  std::vector<std::shared_ptr<const Face>> faces() const;
  std::size_t face_count() const;

  // Family resolution. find_face: a loaded face of the family in the style (by style key,
  // else nearest weight and slant), or a variation instance for a style such as
  // "Regular{wght:650}". face: the same after loading the family, with fallbacks to the
  // built-in faces; never null. resolve_family: with the substitution lists, cached.
  std::shared_ptr<const Face> find_face(std::string_view family, std::string_view style);
  std::shared_ptr<const Face> face(std::string_view family, std::string_view style);
  ResolvedFace resolve_family(std::string_view name, bool bold, bool italic);

  // Per-character fallback: a face other than the primary one that maps c, adapted to bold
  // and italic when the family has such a face; nullptr when nothing on the system maps c.
  // The answer depends only on c, the primary face and the font set (built-in faces and the
  // catalogue), never on which faces happened to be loaded before: the built-in faces, then
  // the preference lists' families, then the catalogued files in path order.
  std::shared_ptr<const Face> fallback_face(std::uint32_t c, std::uint32_t primary_id, bool bold, bool italic);
  // The best-ranked loaded face other than the primary that maps c (depends on what is loaded).
  std::shared_ptr<const Face> loaded_face_for_char(std::uint32_t c, std::uint32_t primary_id) const;

  // A glyph's outline, cached per (face, glyph).
  std::shared_ptr<const GlyphOutline> glyph_outline(const Face& face, std::uint32_t glyph);
  // The math face for a requested family: the family itself or the first installed math
  // family with a MATH table; else the family's resolved face without a table. Cached.
  MathFace math_face(std::string_view family);
  // A face's MATH table, cached per face; nullptr without a usable one.
  std::shared_ptr<const MathTable> math_table(const Face& face);

  // The system font catalogue: scanned once, on first need.
  void catalogue_system_fonts();
  std::vector<CatalogEntry> catalogue();
  bool has_family(std::string_view name);
  // Families of loaded and catalogued faces, sorted case-insensitively, each once.
  std::vector<std::string> family_names();
  // Loads every file of the family (found by family or legacy name) unless a loaded face
  // already has the name.
  void ensure_family(std::string_view name);

  // Diagnostics: entries in the fallback and outline caches, whole font files read.
  std::size_t fallback_cache_size() const;
  std::size_t outline_cache_size() const;
  std::uint64_t whole_file_reads() const { return file_reads_.load(); }

 private:
  std::shared_ptr<const Face> find_variation(std::string_view family, std::string_view style);
  std::shared_ptr<const Face> search_fallback(std::uint32_t c, std::uint32_t primary_id);
  std::shared_ptr<const Face> search_files(std::uint32_t c, std::uint32_t primary_id);
  std::shared_ptr<const Face> family_fallback(std::string_view family, std::uint32_t c, std::uint32_t primary_id);
  // What a file's faces map, read once (nothing for a file too large or unreadable); never null.
  std::shared_ptr<FileCoverage> file_coverage(const std::filesystem::path& path);
  void register_path(const std::filesystem::path& path);
  bool path_registered(const std::filesystem::path& path);
  const std::vector<std::filesystem::path>* catalogued_family_paths(std::string_view family);
  bool loaded_name(std::string_view name) const;
  void append_face(std::shared_ptr<const Face> face);
  // The whole file, mapped when the system's packages installed it, else read; nullopt as
  // io::read_whole.
  std::optional<FontData> read_font_file(const std::filesystem::path& path, std::uintmax_t limit);
  // register_files, with the faces each file added.
  std::vector<std::vector<std::shared_ptr<const Face>>> register_each(std::vector<FontData> files);

  const std::vector<std::filesystem::path> folders_;

  mutable std::shared_mutex faces_mutex_;
  std::vector<std::shared_ptr<const Face>> faces_;
  // The built-in faces in fallback order; fixed at construction, read without a lock.
  std::vector<std::shared_ptr<const Face>> builtin_fallback_order_;
  std::unordered_set<std::string> face_keys_;  // family and style, lower-cased, of every loaded face

  mutable std::mutex outline_mutex_;
  std::unordered_map<std::uint64_t, std::shared_ptr<const GlyphOutline>> outlines_;

  mutable std::shared_mutex fallback_mutex_;
  std::unordered_map<std::uint64_t, std::shared_ptr<const Face>> fallback_;

  mutable std::shared_mutex catalogue_mutex_;
  std::vector<CatalogEntry> catalogue_;
  std::once_flag scan_once_;
  // Each catalogued family (lower-cased) with its files, sorted by path; made on the first
  // fallback search that needs it, never changed after.
  std::once_flag family_paths_once_;
  std::unordered_map<std::string, std::vector<std::filesystem::path>> catalogue_family_paths_;
  std::mutex load_mutex_;
  // The catalogued files read into faces, each with the faces it added (in index order); a
  // file is entered once its faces are in the list.
  std::mutex registered_mutex_;
  std::unordered_map<std::string, std::vector<std::shared_ptr<const Face>>> file_faces_;

  std::mutex uncovered_mutex_;
  std::unordered_set<std::uint32_t> uncovered_;

  // What each font file read by the last resort maps, so later characters skip files that
  // cannot answer without reading them again.
  std::mutex file_coverage_mutex_;
  std::unordered_map<std::string, std::shared_ptr<FileCoverage>> file_coverage_;

  struct ResolveKey {
    std::string name;
    bool bold;
    bool italic;
    friend bool operator==(const ResolveKey&, const ResolveKey&) = default;
  };
  struct ResolveKeyHash {
    std::size_t operator()(const ResolveKey& k) const noexcept;
  };
  std::mutex resolve_mutex_;
  std::unordered_map<ResolveKey, ResolvedFace, ResolveKeyHash> resolved_;

  std::mutex math_face_mutex_;
  std::unordered_map<std::string, MathFace> math_faces_;
  std::mutex math_table_mutex_;
  std::unordered_map<std::uint32_t, std::shared_ptr<const MathTable>> math_tables_;

  std::atomic<std::uint64_t> file_reads_{0};
};

// The folders to scan: the list in HALCYON_FONT_DIRS (colon-separated) when that variable is
// set, else /usr/share/fonts, /usr/local/share/fonts, $XDG_DATA_HOME/fonts (default
// ~/.local/share/fonts) and ~/.fonts.
std::vector<std::filesystem::path> font_folders();
inline constexpr const char* kFontDirsVariable = "HALCYON_FONT_DIRS";

// The names of one face of a font file, reading only its "name" and "fvar" tables from the
// face's table directory at `offset`. Empty when the directory or the name table cannot be
// read or the name table is larger than 1 MiB.
std::vector<FaceNames> catalogue_file(const io::File& file, std::uint32_t offset);

// The compiled-in default face ("Source Sans 3" Regular), made on first use; not in any
// database's face list.
std::shared_ptr<const Face> default_face();

// The global database's entries.
ResolvedFace resolve_family(std::string_view name, bool bold, bool italic);
std::optional<GlyphBounds> glyph_bounds(const Face& face, std::uint32_t glyph);
MathFace math_face(std::string_view family);
std::shared_ptr<const MathTable> math_table(const Face& face);

}  // namespace fonts::fontdb
