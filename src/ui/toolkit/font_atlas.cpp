#include "ui/toolkit/font_atlas.h"

#include <algorithm>
#include <cstring>

#include <fmt/format.h>

namespace ui::toolkit {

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
