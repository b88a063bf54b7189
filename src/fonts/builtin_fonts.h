// The font files compiled into the program, and the licences they come with.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace fonts::fontdb {

struct BuiltinFont {
  std::string_view file_name;
  std::span<const std::uint8_t> bytes;
};

// In this fixed order: Source Sans 3 Regular, Semibold, Bold and Italic; Source Serif 4
// Regular, Italic, Semibold, Bold and Bold Italic; Inter Regular, Medium and SemiBold;
// JetBrains Mono Regular. The first also makes the default face.
std::span<const BuiltinFont> builtin_fonts();

// A CJK face compiled in for the interface, tagged with the scripts it serves ("Hans", "Jpan").
struct CompiledUiFace {
  std::string_view family;
  std::string_view style;
  std::span<const std::string_view> scripts;
  std::span<const std::uint8_t> bytes;
};

// The compiled-in interface faces, simplified Chinese first or Japanese first. This build
// carries none: the interface takes the system's CJK face instead.
std::span<const CompiledUiFace> compiled_ui_faces(bool simplified_chinese);

struct BuiltinLicence {
  std::string_view families;  // the families the text covers
  std::string_view text;
};

// The licence texts of the built-in fonts, to be shown with the program's credits.
std::span<const BuiltinLicence> builtin_font_licences();

}  // namespace fonts::fontdb
