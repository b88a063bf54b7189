// Pictures on PDF pages: metafiles drawn as vector paths and embedded bitmaps, other
// pictures decoded and embedded as images (JPEG data kept as it is), cropped and clipped
// to their frame, or a grey placeholder with a warning when they cannot be shown. Each
// media name is decoded once per export, by the first page that shows it.
#pragma once

#include <string>

#include "doc/inline_object.h"
#include "pdf/context.h"
#include "pdf/gen/surface.h"

namespace pdf {

struct PictureFrame {
  float x = 0, y = 0, width = 0, height = 0;
};

// The document's media of the name made ready for the pages: read as a metafile when it is
// one, else decoded, with the warnings of what could not be read.
PreparedPicture prepare_picture(const doc::Document& document, const std::string& media);

void paint_picture(PdfPaintContext& ctx, gen::Surface& surface, const PictureFrame& frame, const std::string& media,
                   const doc::Sides& crop, float opacity);

}  // namespace pdf
