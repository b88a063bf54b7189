// Test fixtures for the fonts module: temporary font folders filled from the system's font
// files, and small font files assembled or altered table by table.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace fonts_test {

using Bytes = std::vector<std::uint8_t>;

inline const std::filesystem::path kSystemFonts = "/usr/share/fonts";
inline const std::filesystem::path kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline const std::filesystem::path kDejaVuSansBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
inline const std::filesystem::path kDejaVuSansMono = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
inline const std::filesystem::path kDejaVuSerif = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf";
inline const std::filesystem::path kDejaVuMath = "/usr/share/fonts/truetype/dejavu/DejaVuMathTeXGyre.ttf";
inline const std::filesystem::path kLiberationSans = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
inline const std::filesystem::path kJetBrainsMonoMedium =
    "/usr/share/fonts/truetype/jetbrains-mono/JetBrainsMono-Medium.ttf";
inline const std::filesystem::path kTermesMath = "/usr/share/texmf/fonts/opentype/public/tex-gyre-math/texgyretermes-math.otf";
inline const std::filesystem::path kLatinModernMath = "/usr/share/texmf/fonts/opentype/public/lm-math/latinmodern-math.otf";
inline const std::filesystem::path kNotoCjkFolder = "/usr/share/fonts/opentype/noto";
inline const std::filesystem::path kNotoSansCjk = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
// A variable font (one weight axis, seven named instances), fetched by scripts/setup.
inline const std::filesystem::path kVariableFont =
    std::filesystem::path(HALCYON_SOURCE_SANS_DIR) / "VF/SourceSans3VF-Upright.ttf";

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  // Copies a file into the folder (or a sub-folder of it) under the given name.
  std::filesystem::path copy(const std::filesystem::path& from, const std::string& name) const;
  std::filesystem::path write(const std::string& name, const Bytes& bytes) const;

 private:
  std::filesystem::path path_;
};

// Sets an environment variable for the lifetime of the object, then restores it.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::optional<std::string>& value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

Bytes read_file(const std::filesystem::path& path);

void put_u16(Bytes& b, std::size_t at, std::uint16_t v);
void put_u32(Bytes& b, std::size_t at, std::uint32_t v);
void append_u16(Bytes& b, std::uint16_t v);
void append_u32(Bytes& b, std::uint32_t v);

struct Table {
  std::string tag;
  Bytes data;
};

// A single font with these tables, offsets 4-aligned.
Bytes build_font(const std::vector<Table>& tables);
// The tables of a single font file.
std::vector<Table> tables_of(const Bytes& font);
// The font with one table replaced (or added), or removed when `data` is nullopt.
Bytes with_table(const Bytes& font, const std::string& tag, const std::optional<Bytes>& data);
// The font with its table offsets moved by `base`, to be placed at that offset of a collection.
Bytes moved_to(const Bytes& font, std::size_t base);
// A collection of the given fonts, their table offsets moved to where they land.
Bytes build_collection(const std::vector<Bytes>& fonts);

// A "name" table of Windows Unicode records in US English: (name id, ASCII text) pairs.
Bytes name_table(const std::vector<std::pair<std::uint16_t, std::string>>& names);
// An "fvar" table: the axis tags and the named instances (subfamily name id, one coordinate
// per axis).
Bytes fvar_table(const std::vector<std::string>& axes,
                 const std::vector<std::pair<std::uint16_t, std::vector<float>>>& instances);

// A copy of a font file whose family, style and legacy family names are the given ones.
Bytes renamed_font(const std::filesystem::path& font, const std::string& family, const std::string& style = "Regular");

}  // namespace fonts_test
