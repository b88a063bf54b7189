// The painter state of one PDF build, lent to every painting call: the document and the
// options, the page's link areas, and the caches of fonts, glyph texts and pictures that
// live for the whole build.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "doc/document.h"
#include "fonts/face.h"
#include "metafile/items.h"
#include "pdf/export.h"
#include "pdf/gen/document.h"

namespace pdf {

// The faces whose text is drawn as filled outlines, by face id.
using OutlineFaces = std::unordered_set<std::uint32_t>;

// A linked area of the page being written: page points, y downward.
struct LinkArea {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  std::string target;  // a URL, or "#" and a bookmark name
};

// Glyph id → the lowest code point the face's character map gives it (0: none).
using GlyphTextMap = std::vector<char32_t>;

// A metafile ready to draw: the picture and, by item index, the image made of each bitmap.
struct PreparedMetafile {
  metafile::Metafile picture;
  std::vector<std::optional<gen::ImageId>> images;
};

struct PdfPaintContext {
  struct FontEntry {
    const fonts::fontdb::Face* face = nullptr;
    std::optional<gen::FontId> font;  // none: the generator did not accept the face
  };

  PdfPaintContext(const doc::Document& d, const PdfExportOptions& o, const OutlineFaces& faces, gen::PdfDocument& pdf)
      : document(d), options(o), outline_faces(faces), out(pdf) {}

  const doc::Document& document;
  const PdfExportOptions& options;
  const OutlineFaces& outline_faces;
  gen::PdfDocument& out;

  std::vector<LinkArea> links;  // of the page being written
  std::unordered_map<std::uint32_t, FontEntry> fonts;
  std::unordered_map<std::uint32_t, std::shared_ptr<const GlyphTextMap>> glyph_texts;
  // Media name → image, or none when the picture could not be decoded.
  std::unordered_map<std::string, std::optional<gen::ImageId>> raster_cache;
  // Media name → prepared metafile, or null when the bytes could not be read as one.
  std::unordered_map<std::string, std::shared_ptr<const PreparedMetafile>> metafile_cache;

  // Scratch buffers reused by the glyph painter.
  std::vector<gen::TextGlyph> glyph_scratch;
};

}  // namespace pdf
