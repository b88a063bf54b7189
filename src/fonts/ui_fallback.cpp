/*
 * Picks a face able to draw Chinese or Japanese interface text, first by file name and then by
 * content. An ordered list of names is made for the language, one walk of the font folders
 * collects the files bearing them, and these are tried in list order until one has a face that
 * maps the probe character. Within a file, faces are ranked by style and then family. The result
 * takes over the bytes already read, so its index refers to data held beside it. No state is kept
 * between calls, so each search walks the folders again.
 */
#include "fonts/ui_fallback.h"

#include <algorithm>
#include <array>
#include <unordered_map>
#include <unordered_set>

#include "base/ascii.h"
#include "fonts/charmap.h"
#include "fonts/file_io.h"
#include "fonts/fontdb.h"
#include "fonts/log.h"
#include "fonts/naming.h"
#include "fonts/sfnt.h"

namespace fonts::ui_fallback {

namespace {

constexpr std::uintmax_t kMaxFileBytes = 134'217'728;  // 128 MiB
constexpr std::uint32_t kMaxCollectionFaces = 64;
constexpr std::uint32_t kChineseProbe = 0x9875;
constexpr std::uint32_t kJapaneseProbe = 0x306E;

// Windows' file names first, then the names the same fonts and common CJK fonts have on Linux.
constexpr std::array<std::string_view, 5> kChineseWindows{"Deng.ttf", "msyh.ttc", "simhei.ttf", "simsun.ttc",
                                                          "NotoSansSC-VF.ttf"};
constexpr std::array<std::string_view, 3> kJapaneseWindows{"YuGothR.ttc", "meiryo.ttc", "msgothic.ttc"};
constexpr std::array<std::string_view, 7> kChineseLinux{
    "NotoSansCJK-Regular.ttc", "NotoSansCJKsc-Regular.otf", "NotoSansSC-Regular.otf", "NotoSerifCJK-Regular.ttc",
    "wqy-microhei.ttc",        "wqy-zenhei.ttc",            "DroidSansFallbackFull.ttf"};
constexpr std::array<std::string_view, 3> kJapaneseLinux{"NotoSansCJK-Regular.ttc", "NotoSansCJKjp-Regular.otf",
                                                         "NotoSansJP-Regular.otf"};

// Files with one of the names below the folders: folder by folder, each walked depth first in
// name order, without following links; a folder reached twice is walked once.
std::unordered_map<std::string, std::vector<std::filesystem::path>> files_named(
    std::span<const std::filesystem::path> folders, const std::unordered_set<std::string_view>& names) {
  // Keyed by bare file name; each list keeps the order of the walk, so copies in an earlier folder
  // are tried first.
  std::unordered_map<std::string, std::vector<std::filesystem::path>> found;
  io::walk_files(folders, [&](const std::filesystem::path& path) {
    std::string name = path.filename().string();
    // The name must match exactly, case included: "deng.ttf" does not stand for "Deng.ttf" in the
    // lists above.
    if (names.contains(name)) found[std::move(name)].push_back(path);
  });
  return found;
}

// Each failure gives nullopt, whether the file is too large, unreadable or lacks the probe, and
// the callers then go on to the next path.
std::optional<UiFallbackFace> try_file(const std::filesystem::path& path, std::uint32_t probe,
                                       bool simplified_chinese) {
  std::error_code ec;
  // symlink_status looks at the entry itself, where status would report a link's target and hide
  // that it is a link. The error code keeps a file that has vanished from throwing.
  const auto status = std::filesystem::symlink_status(path, ec);
  if (ec || std::filesystem::is_directory(status) || std::filesystem::is_symlink(status)) return std::nullopt;
  const auto size = std::filesystem::file_size(path, ec);
  if (ec || size > kMaxFileBytes) return std::nullopt;
  // The limit is passed on to the read as well, since the file may grow after its size was taken.
  auto bytes = io::read_whole(path, kMaxFileBytes);
  if (!bytes) return std::nullopt;
  auto best = best_face_in_file(*bytes, probe, simplified_chinese);
  if (!best) return std::nullopt;
  // Logged before the return below moves the family name out of `best`.
  log_debug("scrivano_fonts::ui_fallback", "interface CJK fallback: " + best->second + " (" + path.string() + ")");
  return UiFallbackFace{std::move(best->second), std::move(*bytes), best->first};
}

}  // namespace

// The views refer to string literals, so they outlive the call. Windows names of both languages
// precede the Linux ones: for Japanese, "msyh.ttc" comes before "NotoSansCJKjp-Regular.otf".
std::vector<std::string_view> candidate_files(bool simplified_chinese) {
  std::vector<std::string_view> out;
  auto add = [&](std::span<const std::string_view> names) {
    for (auto n : names) {
      // "NotoSansCJK-Regular.ttc" is in both Linux lists; keeping only its first place gives 17
      // names for Japanese and stops its files from being tried twice.
      if (std::find(out.begin(), out.end(), n) == out.end()) out.push_back(n);
    }
  };
  if (!simplified_chinese) add(kJapaneseWindows);
  add(kChineseWindows);
  if (!simplified_chinese) add(kJapaneseLinux);
  add(kChineseLinux);
  return out;
}

std::optional<UiFallbackFace> interface_cjk_face(bool simplified_chinese) {
  const auto folders = fontdb::font_folders();
  const auto candidates = candidate_files(simplified_chinese);
  const auto found = files_named(folders, {candidates.begin(), candidates.end()});
  const std::uint32_t probe = simplified_chinese ? kChineseProbe : kJapaneseProbe;
  for (std::string_view name : candidates) {
    const auto it = found.find(std::string(name));
    if (it == found.end()) continue;
    // The rank of the name outweighs the folder: a "Deng.ttf" in the last folder is tried before
    // an "msyh.ttc" in the first.
    for (const auto& path : it->second) {
      if (auto face = try_file(path, probe, simplified_chinese)) return face;
    }
  }
  return std::nullopt;
}

std::optional<UiFallbackFace> find_in_folders(std::span<const std::filesystem::path> folders,
                                              std::string_view file_name, std::uint32_t probe,
                                              bool simplified_chinese) {
  const auto found = files_named(folders, {file_name});
  const auto it = found.find(std::string(file_name));
  if (it == found.end()) return std::nullopt;
  for (const auto& path : it->second) {
    if (auto face = try_file(path, probe, simplified_chinese)) return face;
  }
  return std::nullopt;
}

std::optional<std::pair<std::uint32_t, std::string>> best_face_in_file(std::span<const std::uint8_t> bytes,
                                                                       std::uint32_t probe, bool simplified_chinese) {
  // With 12 bytes present, the tag at 0 and the collection's face count at 8 are both in range, so
  // their results can be dereferenced unchecked below.
  if (bytes.size() < 12) return std::nullopt;
  const auto magic = *sfnt::tag_at(bytes, 0);
  if (magic != sfnt::Tag{'\0', '\1', '\0', '\0'} && magic != sfnt::tag("OTTO") && magic != sfnt::tag("ttcf")) {
    return std::nullopt;
  }
  std::uint32_t faces = 1;
  if (sfnt::is_collection(bytes)) {
    const std::uint32_t n = *sfnt::u32(bytes, 8);
    // The offset table takes 4 bytes a face after the 12-byte header, so 3 faces need 24 bytes.
    // The sum is done in 64 bits because a count of 0x40000000 would wrap to 0 in 32 and pass. The
    // full count is tested, before the cap.
    if (n == 0 || bytes.size() < 12 + 4 * std::uint64_t{n}) return std::nullopt;
    faces = std::min(n, kMaxCollectionFaces);
  } else if (!sfnt::FaceView::open(bytes, 0)) {
    return std::nullopt;
  }

  struct Choice {
    std::uint32_t index;
    std::string family;
    bool regular;
    bool preferred;
  };
  std::optional<Choice> choice;
  for (std::uint32_t i = 0; i < faces; ++i) {
    auto view = sfnt::FaceView::open(bytes, i);
    // A face that cannot be opened is passed over, so one damaged member does not rule out the
    // rest of a collection.
    if (!view) continue;
    auto map = CharMap::open(bytes, i);
    if (!map || !map->maps(probe)) continue;
    auto names = fontdb::face_names(*view);
    if (!names) continue;
    const bool regular = base::ascii_iequals(names->style, "Regular");
    const std::string_view family = names->family;
    // For Japanese this is true of each face, so only the Regular style can displace an earlier
    // choice.
    const bool preferred = !simplified_chinese || family.ends_with(" SC") || family.ends_with(" GB") ||
                           family.find("YaHei") != std::string_view::npos;
    // Style is compared first, family only between equals. For simplified Chinese, a Regular "Noto
    // Sans CJK SC" replaces an earlier Regular "Noto Sans CJK JP", but a bold SC face does not.
    const bool better = !choice || (regular != choice->regular ? regular
                                                                : preferred && !choice->preferred);
    // `family` is a view into the string moved here, so it must not be read after this line.
    if (better) choice = Choice{i, std::move(names->family), regular, preferred};
  }
  if (!choice) return std::nullopt;
  return std::pair{choice->index, std::move(choice->family)};
}

}  // namespace fonts::ui_fallback
