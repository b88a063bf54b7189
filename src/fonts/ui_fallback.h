// The system face the interface draws Chinese or Japanese text with: the best face of the
// first known CJK font file found below the font folders. Reads the files directly; the font
// database is not involved.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fonts::ui_fallback {

struct UiFallbackFace {
  std::string family;
  std::vector<std::uint8_t> data;  // the whole font file
  std::uint32_t index = 0;         // the face's index in the file
};

// The candidate file names of a language, in order of preference: the simplified Chinese
// list, or the Japanese list (which goes on with the simplified Chinese files).
std::vector<std::string_view> candidate_files(bool simplified_chinese);

// The first candidate file (below fontdb::font_folders(), computed afresh) that holds a face
// mapping the language's probe character (U+9875 or U+306E).
std::optional<UiFallbackFace> interface_cjk_face(bool simplified_chinese);

// A file of that name anywhere below the folders (folder by folder; links are not followed),
// whose best face maps the probe.
std::optional<UiFallbackFace> find_in_folders(std::span<const std::filesystem::path> folders,
                                              std::string_view file_name, std::uint32_t probe,
                                              bool simplified_chinese);

// The index and family of the best face of a font file that maps the probe: a Regular face
// first, then (for simplified Chinese) a family ending in " SC" or " GB" or naming YaHei;
// ties keep the earlier face. A collection is searched in its first 64 faces.
std::optional<std::pair<std::uint32_t, std::string>> best_face_in_file(std::span<const std::uint8_t> bytes,
                                                                       std::uint32_t probe, bool simplified_chinese);

}  // namespace fonts::ui_fallback
