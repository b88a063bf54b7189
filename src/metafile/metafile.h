// Metafile pictures (EMF, and WMF with or without the placeable header) read into a flat
// list of drawing items with the picture's natural size in points, and placed into a page
// rectangle with crop. Stateless: callers that draw a picture often keep the parsed
// Metafile themselves.
#pragma once

#include <expected>
#include <span>
#include <vector>

#include "metafile/bytes.h"
#include "metafile/items.h"
#include "metafile/playback.h"

namespace metafile {

enum class MetafileKind { None, Emf, Wmf };

// The signature test: which reader the bytes go to, if any.
MetafileKind detect_metafile(Bytes bytes);
inline bool is_metafile(Bytes bytes) { return detect_metafile(bytes) != MetafileKind::None; }

std::expected<Metafile, MetafileError> parse_metafile(Bytes bytes);

// Turns a reader's raw device-space items into picture units by its frame (or by the
// items' bounding box when the frame is unusable).
Metafile resolve_frame(PlaybackResult result);

// Fractions of the picture cut away on each side.
struct Crop {
  float left = 0, top = 0, right = 0, bottom = 0;
};

// Places the items so that the cropped picture covers the rectangle (x0, y0)-(x1, y1).
// Items that would land at non-finite or huge coordinates are left out; the caller clips
// to the rectangle, since placed items may reach beyond it.
std::vector<PlacedItem> place_metafile(const Metafile& picture, double x0, double y0, double x1, double y1,
                                       Crop crop);

// Double-precision path of the commands: a line or curve with no open subpath first moves
// to the last subpath start (the origin before any), and a close outside a subpath is dropped.
BezPath to_geometry_path(std::span<const PathCmd> commands);

}  // namespace metafile
