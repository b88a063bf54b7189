/*
 * Assembles the toolkit's font definitions by registering faces under names and then listing those
 * names per family. The embedded faces go in first with the interface ranges; Chinese and Japanese
 * faces follow as fallbacks with the merged CJK ranges. A system face is considered only when the
 * caller passes the wanted flag, which a widget can raise through the context's memory after
 * testing its text. The CJK ranges and the system faces are function-local statics, computed on
 * first use and then kept for the rest of the process.
 */
#include "ui/toolkit/interface_fonts.h"

#include <imgui.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "base/utf8.h"
#include "fonts/builtin_fonts.h"
#include "fonts/ui_fallback.h"
#include "ui/i18n/i18n.h"

namespace ui::theme {
namespace {

using Range = std::pair<char32_t, char32_t>;

// The compiled-in faces under their interface names.
struct EmbeddedRow {
  // The key that the family lists in `interface_fonts` refer to; a rename here must be made there
  // too.
  std::string_view name;
  // Compared exactly with the built-in font table in `builtin_bytes`.
  std::string_view file_name;
};
constexpr EmbeddedRow kEmbedded[] = {
    {"Inter", "Inter-Regular.otf"},
    {"InterMedium", "Inter-Medium.otf"},
    {"InterSemiBold", "Inter-SemiBold.otf"},
    {"SourceSans", "SourceSans3-Regular.ttf"},
    {"Mono", "JetBrainsMono-Regular.ttf"},
};

constexpr Range kInterfaceRanges[] = {
    {0x0020, 0x024F},  // Latin
    {0x0370, 0x03FF},  // Greek
    {0x0400, 0x052F},  // Cyrillic
    {0x2000, 0x206F},  // punctuation
    {0x2070, 0x209F},  // superscripts and subscripts: the equation gallery's xⁿ
    {0x20A0, 0x20CF},  // currency signs
    {0x2100, 0x214F},  // letter-like symbols
    {0x2190, 0x21FF},  // arrows
    {0x2200, 0x22FF},  // mathematical operators
    {0x25A0, 0x25FF},  // geometric shapes
    {0x2600, 0x27BF},  // symbols and dingbats: the menus' check mark, star and heart
};

// Linear search by exact file name; no match gives an empty span.
std::span<const std::uint8_t> builtin_bytes(std::string_view file_name) {
  for (const fonts::fontdb::BuiltinFont& font : fonts::fontdb::builtin_fonts()) {
    if (font.file_name == file_name) return font.bytes;
  }
  return {};
}

// The system's CJK faces, looked up once each, found or not.
const std::optional<fonts::ui_fallback::UiFallbackFace>& system_face(bool simplified_chinese) {
  // Both lookups run on the first call, whichever face is asked for, and the returned reference
  // stays valid afterwards.
  static const std::optional<fonts::ui_fallback::UiFallbackFace> chinese =
      fonts::ui_fallback::interface_cjk_face(true);
  static const std::optional<fonts::ui_fallback::UiFallbackFace> japanese =
      fonts::ui_fallback::interface_cjk_face(false);
  return simplified_chinese ? chinese : japanese;
}

// `table` is a run of first/last pairs ended by a zero, hence the step of two.
void append_ranges(std::vector<Range>& out, const ImWchar* table) {
  for (; table[0] != 0; table += 2) out.emplace_back(table[0], table[1]);
}

std::vector<Range> build_cjk_ranges() {
  std::vector<Range> ranges;
  ImFontAtlas tables;  // only for the widget library's static range tables
  append_ranges(ranges, tables.GetGlyphRangesChineseSimplifiedCommon());
  append_ranges(ranges, tables.GetGlyphRangesJapanese());
  for (const i18n::LanguageInfo& language : i18n::LANGUAGES) {
    if (language.code != "zh-hans" && language.code != "zh-hant" && language.code != "ja") continue;
    const std::string_view text = language.catalog_text;
    for (std::size_t i = 0; i < text.size();) {
      const base::utf8::Decoded d = base::utf8::decode_lossy(text, i);
      // ASCII is left out, and so is U+FFFD, the replacement character. Each other character
      // becomes a one-character range, duplicates included, for the merge below to absorb.
      if (d.scalar >= 0x80 && d.scalar != 0xFFFD) ranges.emplace_back(d.scalar, d.scalar);
      i += d.length;
    }
  }
  // The merge compares each range only with the last one kept, so it depends on ascending starts.
  std::ranges::sort(ranges);
  std::vector<Range> merged;
  for (const Range& r : ranges) {
    // The `+ 1` also joins neighbours: U+3041 and U+3042 become one range. The `max` keeps a wide
    // range from shrinking when a smaller one lies inside it.
    if (!merged.empty() && r.first <= merged.back().second + 1) {
      merged.back().second = std::max(merged.back().second, r.second);
    } else {
      merged.push_back(r);
    }
  }
  return merged;
}

// Monospace is left out, so it gets no CJK fallback.
void append_to_text_families(toolkit::FontDefinitions& fonts, const std::string& name) {
  for (FontFamily f : {FontFamily::Proportional, FontFamily::Medium, FontFamily::Semibold}) {
    fonts.family(f).push_back(name);
  }
}

}  // namespace

std::span<const Range> interface_ranges() { return kInterfaceRanges; }

std::span<const Range> cjk_ranges() {
  static const std::vector<Range> ranges = build_cjk_ranges();
  return ranges;
}

bool needs_cjk_face(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const base::utf8::Decoded d = base::utf8::decode_lossy(text, i);
    if ((d.scalar >= 0x2E80 && d.scalar <= 0x9FFF) || (d.scalar >= 0xAC00 && d.scalar <= 0xD7AF)) return true;
    i += d.length;
  }
  return false;
}

void ask_for_cjk_face(toolkit::Context& ctx) {
  // Repeated calls stop here, so a widget may ask on every frame without forcing endless repaints.
  if (cjk_face_asked(ctx)) return;
  ctx.memory().set(toolkit::memory_id("fonts.cjk_asked"), true);
  // The next frame brings the face in, without waiting for input.
  ctx.request_repaint();
}

bool cjk_face_asked(toolkit::Context& ctx) {
  return ctx.memory().get<bool>(toolkit::memory_id("fonts.cjk_asked")).value_or(false);
}

void add_embedded_font(toolkit::FontDefinitions& fonts, std::string name, std::span<const std::uint8_t> bytes) {
  // Only registers the face; it is drawn on once a family lists its name.
  fonts.faces.push_back({std::move(name), bytes, 0, std::vector<Range>(std::begin(kInterfaceRanges),
                                                                      std::end(kInterfaceRanges))});
}

void add_fallback_face(toolkit::FontDefinitions& fonts, std::string name, std::span<const std::uint8_t> bytes,
                       std::uint32_t index) {
  const std::span<const Range> ranges = cjk_ranges();
  fonts.faces.push_back({name, bytes, index, std::vector<Range>(ranges.begin(), ranges.end())});
  append_to_text_families(fonts, name);
}

toolkit::FontDefinitions interface_fonts(bool prefers_chinese_forms, bool cjk_wanted) {
  toolkit::FontDefinitions fonts;
  for (const EmbeddedRow& row : kEmbedded) add_embedded_font(fonts, std::string(row.name), builtin_bytes(row.file_name));
  const std::string toolkit_default(toolkit::kToolkitDefaultFont);
  // These assignments replace whole lists, so they must come before `add_fallback_face` appends to
  // them.
  fonts.family(FontFamily::Proportional) = {"Inter", toolkit_default, "SourceSans"};
  fonts.family(FontFamily::Monospace) = {"Mono", toolkit_default};
  fonts.family(FontFamily::Medium) = {"InterMedium", "Inter", "SourceSans"};
  fonts.family(FontFamily::Semibold) = {"InterSemiBold", "Inter", "SourceSans"};

  // Faces compiled in for Chinese and Japanese, the language's own script first.
  bool added = false, simplified_added = false;
  bool hans_taken = false, jpan_taken = false;
  for (const fonts::fontdb::CompiledUiFace& face : fonts::fontdb::compiled_ui_faces(prefers_chinese_forms)) {
    if (face.style != "Regular") continue;
    const bool hans = std::ranges::find(face.scripts, std::string_view("Hans")) != face.scripts.end();
    const bool jpan = std::ranges::find(face.scripts, std::string_view("Jpan")) != face.scripts.end();
    // A face is skipped if either of its scripts is already covered. After a Hans-only face, one
    // with both Hans and Jpan is passed over, while a Jpan-only one is still added.
    if ((hans && hans_taken) || (jpan && jpan_taken) || (!hans && !jpan)) continue;
    hans_taken = hans_taken || hans;
    jpan_taken = jpan_taken || jpan;
    add_fallback_face(fonts, std::string(face.family) + " " + std::string(face.style), face.bytes, 0);
    added = true;
    simplified_added = simplified_added || hans;
  }

  if (cjk_wanted) {
    // With Chinese forms preferred, only a compiled-in Hans face makes the system one unnecessary;
    // a Jpan face alone does not. Otherwise any compiled-in face added above is enough.
    const bool take = prefers_chinese_forms ? !simplified_added : !added;
    if (take) {
      // If the system has no such face, the definitions go out without one. The bytes belong to
      // the static in `system_face`, so they outlive the definitions that borrow them.
      if (const auto& face = system_face(prefers_chinese_forms)) {
        add_fallback_face(fonts, "system " + face->family, face->data, face->index);
      }
    }
  }
  return fonts;
}

FontId medium_font(float size) { return {size, FontFamily::Medium}; }
FontId semibold_font(float size) { return {size, FontFamily::Semibold}; }

}  // namespace ui::theme
