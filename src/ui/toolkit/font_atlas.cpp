#include "ui/toolkit/font_atlas.h"

#include <algorithm>
#include <cstring>

#include <fmt/format.h>

#include "fonts/sfnt.h"

namespace ui::toolkit {
namespace {

// A face's height from ascender to descender in ems, as its horizontal header gives it: the
// height the glyph baker fits into the pixel size it is asked for. 0 when the face does not read.
float line_height_in_ems(const FontFace& face) {
  const auto view = fonts::sfnt::FaceView::open(face.bytes, face.index);
  if (!view) return 0;
  const fonts::sfnt::Bytes hhea = view->table(fonts::sfnt::tag("hhea"));
  const auto ascender = fonts::sfnt::i16(hhea, 4);
  const auto descender = fonts::sfnt::i16(hhea, 6);
  const auto units_per_em = fonts::sfnt::u16(view->table(fonts::sfnt::tag("head")), 18);
  if (!ascender || !descender || !units_per_em || *units_per_em == 0 || *ascender <= *descender) return 0;
  return static_cast<float>(*ascender - *descender) / static_cast<float>(*units_per_em);
}

}  // namespace

base::Result<BakedFonts> FontAtlasBuilder::bake(ImFontAtlas& atlas, const FontDefinitions& definitions) {
  atlas.Clear();
  ranges_.clear();
  BakedFonts baked;
  const auto face_named = [&](const std::string& name) -> const FontFace* {
    for (const FontFace& face : definitions.faces) {
      if (face.name == name) return &face;
    }
    return nullptr;
  };
  for (std::size_t f = 0; f < baked.families.size(); ++f) {
    ImFont* font = nullptr;
    float first_height_in_ems = 0;  // of the family's first face; 0 for the toolkit's own font
    for (const std::string& name : definitions.families[f]) {
      ImFontConfig config;
      config.SizePixels = kBakedFontPixels;
      config.MergeMode = font != nullptr;
      ImFont* added = nullptr;
      if (name == kToolkitDefaultFont) {
        added = atlas.AddFontDefault(&config);
      } else {
        const FontFace* face = face_named(name);
        if (face == nullptr) return base::fail(fmt::format("interface font {}: not registered", name));
        if (face->bytes.empty()) continue;
        // Every face is baked at the family's em size, so that a character taken from a later
        // face (a CJK face's ideographs beside Latin letters) is as large as the text around it.
        // The baker fits ascender to descender into the pixel size, and CJK faces have a taller
        // line than Latin ones: at one pixel size their characters came out a sixth smaller.
        const float height_in_ems = line_height_in_ems(*face);
        if (font == nullptr) {
          first_height_in_ems = height_in_ems;
        } else if (first_height_in_ems > 0 && height_in_ems > 0) {
          // Bounded, so that a face with odd metrics cannot blow the atlas up or shrink it to nothing.
          config.SizePixels = kBakedFontPixels * std::clamp(height_in_ems / first_height_in_ems, 0.5F, 2.0F);
        }
        auto& table = ranges_.emplace_back(std::make_unique<std::vector<ImWchar>>());
        for (const auto& [first, last] : face->ranges) {
          if (first > 0xFFFF) continue;
          table->push_back(static_cast<ImWchar>(std::max<char32_t>(first, 1)));
          table->push_back(static_cast<ImWchar>(std::min<char32_t>(last, 0xFFFF)));
        }
        table->push_back(0);
        config.FontData = const_cast<std::uint8_t*>(face->bytes.data());  // read only
        config.FontDataSize = static_cast<int>(face->bytes.size());
        config.FontDataOwnedByAtlas = false;
        config.FontNo = static_cast<int>(face->index);
        config.GlyphRanges = face->ranges.empty() ? atlas.GetGlyphRangesDefault() : table->data();
        // Large sets of ideographs are baked without horizontal oversampling to keep the atlas small.
        if (face->ranges.size() > 64) config.OversampleH = 1;
        std::snprintf(config.Name, sizeof config.Name, "%s", face->name.c_str());
        added = atlas.AddFont(&config);
      }
      ++baked.faces;
      if (font == nullptr) font = added;
    }
    if (font == nullptr) {
      ImFontConfig config;
      config.SizePixels = kBakedFontPixels;
      font = atlas.AddFontDefault(&config);
    }
    baked.families[f] = font;
  }
  atlas.TexDesiredWidth = 4096;
  if (!atlas.Build()) return base::fail("interface fonts: the glyph atlas could not be built");
  baked.atlas_width = atlas.TexWidth;
  baked.atlas_height = atlas.TexHeight;
  return baked;
}

}  // namespace ui::toolkit
