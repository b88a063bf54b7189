// Windows metafile records, with or without the placeable header, played against the
// playback state. Created objects take the lowest free slot of the object table, so
// objects that draw nothing still take a slot to keep later indices right.
#pragma once

#include <expected>

#include "metafile/bytes.h"
#include "metafile/items.h"
#include "metafile/playback.h"

namespace metafile {

// Reads bytes that already passed the placeable-key or standard-header test.
std::expected<PlaybackResult, MetafileError> read_wmf(Bytes bytes);

}  // namespace metafile
