// Enhanced metafile records played against the playback state: the drawing subset of
// lines, curves, polygons, closed shapes, paths, pens and brushes, mapping, saved states
// and bitmaps. Text, clipping, regions, palettes and comments are skipped.
#pragma once

#include <expected>

#include "metafile/bytes.h"
#include "metafile/items.h"
#include "metafile/playback.h"

namespace metafile {

// Reads bytes that already passed the enhanced-metafile signature test.
std::expected<PlaybackResult, MetafileError> read_emf(Bytes bytes);

}  // namespace metafile
