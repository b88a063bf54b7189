// Rendered previews of document content: a tiny sample document laid out and its first page
// rasterised, for style tiles, style-set and table-style thumbnails, the style dialog's sample,
// equation structures, symbol grids and font lists. One shared cache of textures by key with a
// per-frame render budget; font rows keep their own textures and budget in the toolkit's
// memory. Interface thread.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "doc/document.h"
#include "ui/toolkit/toolkit.h"

namespace ui::previews {

// Every cached preview of the window. Keys are a prefix and fields joined by ":" and name
// everything the picture depends on.
struct ThumbnailCache {
  std::map<std::string, toolkit::TextureHandle, std::less<>> textures;
  std::uint64_t fingerprint_revision = 0;
  std::uint64_t fingerprint = 0;
  // The style sheet and theme colours the fingerprint was made of.
  doc::StyleSheet fingerprint_styles;
  std::vector<doc::Rgb> fingerprint_colors;
  std::uint64_t frame = 0;
  std::uint32_t renders_this_frame = 0;
  bool has_fingerprint = false;
};

// Previews rendered per frame over all users of the cache, and the size past which it empties.
inline constexpr std::uint32_t kRendersPerFrame = 9;
inline constexpr std::size_t kMaxCachedPreviews = 400;
// Font rows that may get their picture in one frame.
inline constexpr std::uint32_t kFontRowsPerFrame = 12;

// A number in its shortest decimal form: 1, 1.25, 376.
std::string number_text(float value);

// `blocks` laid out on a page `width` + 2 × `margin` wide with the style sheet and numbering
// of `style_source`; the top (height + margin) points of the first page at `scale` pixels per
// point, straight alpha. None when the layout has no page.
std::optional<toolkit::Image> render_thumbnail(const doc::Document& style_source, const doc::Blocks& blocks, float width,
                                               float height, float scale, float margin);

// Premultiplied pixels to straight alpha, in place.
void unpremultiply(std::vector<std::uint8_t>& rgba);

// The hash of the style sheet and the theme colours, looked at only when `revision` changes and
// made again only when they differ from those it was made of (typing changes neither).
std::uint64_t styles_fingerprint(ThumbnailCache& cache, const doc::Document& document, std::uint64_t revision);

// The cache protocol: the texture under `key`, or a new one from `render` while the frame's
// budget lasts (a spent budget asks for a repaint). None when over budget or when `render`
// gives no image.
template <class Render>
std::optional<toolkit::TextureHandle> cached_texture(ThumbnailCache& cache, toolkit::Context& ctx,
                                                     const std::string& key, Render&& render);

// What a symbol grid asks for: one character of a font family at a scale.
struct GlyphRequest {
  std::string family;
  std::uint32_t code_point = 0;
  float scale = 1;
};

// The cached white mask of one character; `key` is made by symbol_key.
std::optional<toolkit::TextureHandle> symbol_texture(ThumbnailCache& cache, toolkit::Context& ctx,
                                                     const std::string& key, const GlyphRequest& glyph);
std::string symbol_key(const GlyphRequest& glyph);

// The character as a mask: a 16-point paragraph of it in the family on a 28 × 28-point sample,
// each pixel's bytes becoming |grey − grey of the first pixel|. None when nothing is laid out.
std::optional<toolkit::Image> glyph_image(std::string_view family, std::uint32_t code_point, float scale);

// What a clickable row reports back to its caller.
struct RowResponse {
  toolkit::Rect rect;
  bool hovered = false;
  bool clicked = false;  // the primary button went down on the row this frame
};

// One 260 × 24-point font list row at the top-left of `area`, showing `family` in its own face
// (or as plain text until its picture exists).
RowResponse font_preview_row(toolkit::Context& ctx, const toolkit::Rect& area, const std::string& family);

// Whether the pointer is over `rect` this frame, and whether the primary button went down there.
RowResponse sense(const toolkit::Context& ctx, const toolkit::Rect& rect);

// ---- template definition ----

void request_viewport_repaint(toolkit::Context& ctx);
toolkit::TextureHandle upload(toolkit::Context& ctx, const std::string& key, const toolkit::Image& image);

template <class Render>
std::optional<toolkit::TextureHandle> cached_texture(ThumbnailCache& cache, toolkit::Context& ctx,
                                                     const std::string& key, Render&& render) {
  const std::size_t entries = cache.textures.size();
  if (const auto it = cache.textures.find(key); it != cache.textures.end()) return it->second;
  const std::uint64_t frame = ctx.frame_number();
  if (frame != cache.frame) {
    cache.frame = frame;
    cache.renders_this_frame = 0;
  } else if (cache.renders_this_frame >= kRendersPerFrame) {
    request_viewport_repaint(ctx);
    return std::nullopt;
  }
  ++cache.renders_this_frame;
  std::optional<toolkit::Image> image = render();
  if (!image) return std::nullopt;
  toolkit::TextureHandle texture = upload(ctx, key, *image);
  if (entries > kMaxCachedPreviews) cache.textures.clear();
  cache.textures.insert_or_assign(key, texture);
  return texture;
}

}  // namespace ui::previews
