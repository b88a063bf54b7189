// The interface fonts: the five faces compiled into the program and, once Chinese or Japanese
// text is shown, the system's CJK face, arranged in the toolkit's four families. Built on the
// interface thread when the frame pump sees their inputs change; the CJK face lookups happen
// once per process and are safe from any thread.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "ui/toolkit/toolkit.h"

namespace ui::theme {

// The font definitions for the toolkit. `prefers_chinese_forms` is the active language's flag;
// `cjk_wanted` adds the system's Chinese or Japanese face to the proportional, "medium" and
// "semibold" families.
toolkit::FontDefinitions interface_fonts(bool prefers_chinese_forms, bool cjk_wanted);

// Registers a compiled-in face under `name`, borrowing its bytes.
void add_embedded_font(toolkit::FontDefinitions& fonts, std::string name, std::span<const std::uint8_t> bytes);

// Registers a fallback face (bytes borrowed, kept alive by the caller) and appends it to the
// proportional, "medium" and "semibold" families, baking only the CJK ranges.
void add_fallback_face(toolkit::FontDefinitions& fonts, std::string name, std::span<const std::uint8_t> bytes,
                       std::uint32_t index);

// Whether `text` holds a character that needs a CJK face (U+2E80 to U+9FFF, U+AC00 to U+D7AF).
bool needs_cjk_face(std::string_view text);

// A widget shows such text: the interface takes its CJK face in from the next frame
// (`cjk_face_asked` reads the request), whatever the language.
void ask_for_cjk_face(toolkit::Context& ctx);
bool cjk_face_asked(toolkit::Context& ctx);

// The characters the compiled-in faces bake: Latin, Greek, Cyrillic, punctuation and the
// symbols the interface draws.
std::span<const std::pair<char32_t, char32_t>> interface_ranges();

// The characters a CJK face bakes: the common Chinese and Japanese sets and every character of
// the Chinese and Japanese catalogs, as sorted, disjoint ranges.
std::span<const std::pair<char32_t, char32_t>> cjk_ranges();

// A font of the interface: a family at a size in points.
struct FontId {
  float size = 12.5F;
  toolkit::FontFamily family = toolkit::FontFamily::Proportional;
};
FontId medium_font(float size);
FontId semibold_font(float size);

}  // namespace ui::theme
