// The PDF generator: a document that takes metadata, an outline, fonts, images and pages
// drawn on surfaces with their link annotations and a structure tree, and is finished
// into the bytes of a PDF 1.7 file. Objects are written as soon as they are complete (page
// content streams a batch at a time, compressed on the worker threads) and, with a sink,
// passed on to it, so memory stays proportional to a batch of pages plus the fonts.
#pragma once

#include <cstdint>
#include <expected>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "pdf/gen/font.h"
#include "pdf/gen/object_writer.h"
#include "pdf/gen/surface.h"
#include "pdf/gen/types.h"

namespace pdf::gen {

class PdfDocument {
 public:
  // With a sink the file's bytes go to it as they are finished and finish() answers an
  // empty file.
  explicit PdfDocument(Settings settings, ByteSink sink = {});
  ~PdfDocument();
  PdfDocument(const PdfDocument&) = delete;
  PdfDocument& operator=(const PdfDocument&) = delete;

  const Settings& settings() const { return settings_; }

  void set_metadata(Metadata metadata) { metadata_ = std::move(metadata); }
  // Destinations may name pages that are written later.
  void set_outline(std::vector<OutlineNode> nodes) { outline_ = std::move(nodes); }
  void set_structure(StructTree tree) { structure_ = std::move(tree); }

  // A font from font bytes; none when they do not open as a font with outlines.
  std::optional<FontId> add_font(const FontSource& source);
  // An image from 8-bit RGBA pixels (rows top first, width × height × 4 bytes); its alpha
  // becomes a soft mask unless every pixel is opaque. None for inconsistent sizes.
  std::optional<ImageId> add_image_rgba(std::uint32_t width, std::uint32_t height, std::span<const std::uint8_t> rgba);
  // An image that keeps JPEG data as it is; none unless it is baseline or progressive
  // JPEG with one (grey) or three (colour) components.
  std::optional<ImageId> add_image_jpeg(std::span<const std::uint8_t> jpeg, bool interpolate);
  // An image from zlib data of rows that each start with a PNG filter byte, kept as it is (the
  // pieces one after the other): `colors` 1 (grey) or 3 (RGB) components of `bits` each, or
  // with a palette (RGB triples, 1 to 256 of them) one index of `bits`; with `alpha_rows`,
  // 8-bit colour rows and, as its soft mask, such rows of one alpha sample a pixel. None for
  // inconsistent parameters.
  std::optional<ImageId> add_image_png_rows(std::uint32_t width, std::uint32_t height, int colors, int bits,
                                            std::span<const std::uint8_t> palette,
                                            std::span<const std::span<const std::uint8_t>> zlib_rows,
                                            std::span<const std::uint8_t> alpha_rows = {});

  // Pages are written in order; the surface lives until finish_page.
  Surface& start_page(float width, float height);
  // Ends the page's drawing (closing what was left open) and keeps its link annotations.
  void finish_page(std::vector<Annotation> annotations);
  std::size_t page_count() const { return pages_.size(); }
  // Whether the sink refused bytes: finish() will fail, and writing on is of no use.
  bool output_failed() const { return out_.sink_failed(); }

  // Writes the fonts, outline, structure tree, metadata and cross-reference table.
  std::expected<std::vector<std::uint8_t>, FinishError> finish();

 private:
  friend class Surface;

  struct PageRecord {
    float width = 0;
    float height = 0;
    Ref page;
    Ref contents;
    std::vector<Annotation> annotations;
  };

  Ref page_ref(std::size_t index);
  EmbeddedFont* font(FontId id) { return id < fonts_.size() ? fonts_[id].font.get() : nullptr; }
  bool has_image(ImageId id) const { return id < images_.size(); }
  // The resource name of the graphics state with these opacities (thousandths).
  std::uint32_t gstate(int fill_alpha, int stroke_alpha);
  // Writes a transparency group form and answers its resource index.
  std::uint32_t add_group(const std::string& ops, const double bbox[4]);

  void write_outline(Ref outlines);
  Ref write_outline_level(const std::vector<OutlineNode>& nodes, Ref parent, int& count);
  void put_destination(std::string& out, const Destination& dest);
  Ref write_structure();
  Ref write_metadata_stream();
  Ref write_info();

  Settings settings_;
  ObjectWriter out_;
  Ref pages_root_;
  Ref resources_;
  Metadata metadata_;
  std::vector<OutlineNode> outline_;
  std::optional<StructTree> structure_;

  struct FontEntry {
    std::unique_ptr<EmbeddedFont> font;
    Ref ref;
  };
  std::vector<FontEntry> fonts_;
  std::vector<Ref> images_;
  std::vector<Ref> groups_;
  std::vector<std::pair<int, int>> gstates_;
  std::map<std::pair<int, int>, std::uint32_t> gstate_index_;

  std::vector<PageRecord> pages_;
  std::vector<Ref> page_refs_;  // allocated on demand, by output index
  std::vector<std::uint32_t> marks_per_page_;
  std::unique_ptr<Surface> surface_;
  std::string scratch_;
};

}  // namespace pdf::gen
