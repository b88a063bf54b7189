// Pictures on the raster page: metafiles drawn as vector paths and bitmaps, every other
// picture decoded (PNG, JPEG, GIF, TIFF, WebP, BMP) and drawn scaled and cropped into its
// rectangle, a grey placeholder for what cannot be shown. Decoded pictures and parsed
// metafiles are kept in two process-wide caches, each behind its own lock.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "doc/document_fwd.h"
#include "layout/display_list.h"
#include "metafile/items.h"
#include "render/painter.h"
#include "render/pixmap.h"

namespace render {

// A decoded picture: pixels laid out as a page's, each side 1..65,535.
using PicturePixmap = PagePixmap;

inline constexpr std::uint32_t kMaxPictureSide = 65'535;
inline constexpr std::uint64_t kMaxCacheCost = 128ull << 20;
inline constexpr std::size_t kMaxCacheEntries = 256;

// Decodes a raster picture of any supported format, told by its content. None for bytes no
// decoder accepts, pictures outside the size limits and damaged data.
std::optional<PicturePixmap> decode_picture(std::span<const std::uint8_t> bytes);

// PNG data decoded to straight (not premultiplied) RGBA8, for uses that need the file's own
// values, within the same size limits. None for other data and damaged data.
std::optional<PicturePixmap> decode_png_straight(std::span<const std::uint8_t> bytes);

// The premultiplied pixels of a PNG that is not interlaced, decoded a row at a time and reduced
// by a whole factor as they come: each pixel the mean of a factor × factor block (the last
// ones partial), so that only the reduced picture and a row of sums are held. None as for
// decode_picture, and for interlaced data.
std::optional<PicturePixmap> decode_png_reduced(std::span<const std::uint8_t> bytes, std::uint32_t factor);

// The device pixels the whole of a picture (before its crop) covers where it is shown; a side
// of 0 where that is not known, which asks for every pixel the picture has.
struct ShownSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  friend bool operator==(const ShownSize&, const ShownSize&) = default;
};
ShownSize shown_size(const layout::DisplayItem::Picture& item, const Transform& transform);

// Pixels the rasteriser samples: premultiplied, in cairo's native 32-bit ARGB order. Sides
// above the rasteriser's limit are reduced when prepared.
struct SurfacePixels {
  std::vector<std::uint8_t> data;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// A metafile ready to draw: the parsed picture and one prepared pixmap per image item
// (none for images outside the limits).
struct PreparedMetafile {
  metafile::Metafile picture;
  std::vector<std::optional<SurfacePixels>> images;  // by item index
  // Set by the first drawing that left paths out for the rasteriser's budget (logged once),
  // or from the start when the picture was already cut short with its own warning.
  mutable std::atomic<bool> over_budget_logged{false};
};

// What a media name draws as: a metafile, a raster picture, or (both null) the placeholder.
struct ResolvedPicture {
  std::shared_ptr<const PreparedMetafile> metafile;
  std::shared_ptr<const SurfacePixels> raster;
};

// Looks the picture up in the document and the shared caches, decoding or parsing it on a
// miss (outside the cache locks). A very large picture is decoded reduced towards the size it
// is shown at, keeping at least twice the pixels shown; a cached picture serves every size it
// has the detail for.
ResolvedPicture resolve_picture(const doc::Document& document, const std::string& media, ShownSize shown = {});

// Resolves each media name once for one render, however many threads ask (again only for a
// size that needs more detail than the first).
class PictureMemo {
 public:
  ResolvedPicture resolve(const doc::Document& document, const std::string& media, ShownSize shown = {});
  // Resolves the pictures of the list that meet `cull` (item coordinates) and the device rows
  // [top, bottom), each on a worker of the pool, each at the largest size it is shown at.
  void prepare(const doc::Document& document, const layout::DisplayList& items, const Transform& transform,
               const Rect& cull, double top, double bottom);

 private:
  struct Slot {
    std::mutex mutex;
    bool done = false;
    ShownSize shown;
    ResolvedPicture picture;
  };
  std::mutex mutex_;
  std::unordered_map<std::string, std::shared_ptr<Slot>> slots_;
};

// Draws a picture item (already culled) with the transform from item coordinates to pixels.
void paint_picture(Canvas& canvas, const doc::Document& document, const layout::DisplayItem::Picture& item,
                   const Transform& transform, const layout::PaintOptions& options);

// The shared caches' sizes, for diagnostics: entries and total cost of each.
struct PictureCacheStats {
  std::size_t metafile_entries = 0;
  std::uint64_t metafile_cost = 0;
  std::size_t picture_entries = 0;
  std::uint64_t picture_cost = 0;
};
PictureCacheStats picture_cache_stats();

// Lets go of the shared caches' pictures whose bytes no document holds any more (a closed or
// replaced document's); any thread.
void drop_unheld_pictures();

}  // namespace render
