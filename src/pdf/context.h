// The painter state of one PDF build: what every page shares (the fonts made from faces,
// the glyph texts and the pictures made ready to embed, each made once by the first page
// that needs it, whatever thread draws it) and what one page's painting calls are lent (the
// document, the options, the page's recorder and link areas). Pages are drawn on the worker
// threads, each by one; the shared resources may be asked for from any of them.
#pragma once

#include <oneapi/tbb/collaborative_call_once.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "doc/document_fwd.h"
#include "fonts/face.h"
#include "metafile/items.h"
#include "pdf/export.h"
#include "pdf/gen/page.h"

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

// A picture made ready for every page that shows it: a metafile with the images of its
// bitmaps, a raster image, or nothing (the placeholder).
struct PreparedPicture {
  std::shared_ptr<const metafile::Metafile> metafile;  // set: drawn as a metafile
  std::vector<std::int32_t> bitmap_of_item;            // by metafile item: its image in `images`, or -1
  std::shared_ptr<gen::ImageSet> images;               // the metafile's bitmaps or the raster image
  std::vector<std::string> warnings;                   // what could not be read, for the log
};

// A warning of a page's drawing, logged when the page is added (so the log is in page order
// however the pages were drawn); one marked `once` is logged for the first page that gives it.
struct PageWarning {
  std::string text;
  bool once = false;
};

class SharedResources {
 public:
  explicit SharedResources(const doc::Document& document) : document_(document) {}

  // The font made from the face, or null when the generator does not take it.
  const std::shared_ptr<gen::EmbeddedFont>& font(const fonts::fontdb::Face& face);
  // The face of a font made here, by face id; null when none was asked for.
  const fonts::fontdb::Face* face(std::uint32_t face_id);
  const GlyphTextMap& glyph_text_map(const fonts::fontdb::Face& face);
  // The picture of the document's media of the name, decoded (and its warnings logged) once.
  const PreparedPicture& picture(const std::string& media);

 private:
  template <class Value>
  struct Slot {
    tbb::collaborative_once_flag once;
    Value value;
  };
  struct FontSlot {
    const fonts::fontdb::Face* face = nullptr;
    std::shared_ptr<gen::EmbeddedFont> font;
  };
  // The slot of the key, made empty on first use; it stays where it is.
  template <class Key, class Value>
  Slot<Value>& slot(std::unordered_map<Key, std::unique_ptr<Slot<Value>>>& slots, const Key& key);

  const doc::Document& document_;
  std::mutex mutex_;  // guards the maps, not the slots
  std::unordered_map<std::uint32_t, std::unique_ptr<Slot<FontSlot>>> fonts_;
  std::unordered_map<std::uint32_t, std::unique_ptr<Slot<GlyphTextMap>>> glyph_texts_;
  std::unordered_map<std::string, std::unique_ptr<Slot<PreparedPicture>>> pictures_;
};

struct PdfPaintContext {
  PdfPaintContext(const doc::Document& d, const PdfExportOptions& o, const OutlineFaces& faces,
                  SharedResources& resources, gen::PageRecorder& recorder)
      : document(d), options(o), outline_faces(faces), shared(resources), page(recorder) {}

  const doc::Document& document;
  const PdfExportOptions& options;
  const OutlineFaces& outline_faces;
  SharedResources& shared;
  gen::PageRecorder& page;

  std::vector<LinkArea> links;  // of the page
  std::vector<PageWarning> warnings;
  // This page's numbers of the faces' fonts, or none when the generator did not take a face.
  std::unordered_map<std::uint32_t, std::optional<gen::FontId>> fonts;
  std::unordered_map<std::uint32_t, const GlyphTextMap*> glyph_texts;  // by face id

  // Scratch buffers reused by the glyph painter.
  std::vector<gen::TextGlyph> glyph_scratch;
  std::vector<std::pair<std::uint64_t, std::uint64_t>> range_scratch;
};

}  // namespace pdf
