// The PDF generator: a document that takes metadata, an outline, pages recorded with the
// fonts and images they show (page.h) and their link annotations, and a structure tree, and
// is finished into the bytes of a PDF 1.7 file. Objects are written as soon as they are
// complete (page content streams compressed where the pages were drawn) and, with a sink,
// passed on to it, so memory stays proportional to a batch of pages plus the fonts. One
// thread at a time calls the document.
#pragma once

#include <cstdint>
#include <expected>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "pdf/gen/font.h"
#include "pdf/gen/object_writer.h"
#include "pdf/gen/page.h"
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

  // Adds the next page, numbering the fonts, images, opacity states and groups it used first
  // and entering the glyph texts it claimed first. False, with nothing added, when a text it
  // claimed differs from one that a page before it claimed for the same glyph since the page
  // was drawn: the page is to be drawn again (with final claims) and added then.
  bool add_page(PageRecording&& page, std::vector<Annotation> annotations);
  // The numbers given so far, for the pages drawn next.
  std::shared_ptr<const ResourceNumbers> numbers();
  std::size_t page_count() const { return pages_.size(); }
  // Whether the sink refused bytes: finish() will fail, and writing on is of no use.
  bool output_failed() const { return out_.sink_failed(); }

  // Writes the fonts, outline, structure tree, metadata and cross-reference table.
  std::expected<std::vector<std::uint8_t>, FinishError> finish();

 private:
  struct PageRecord {
    float width = 0;
    float height = 0;
    Ref page;
    Ref contents;
    std::vector<Annotation> annotations;
  };

  Ref page_ref(std::size_t index);
  // The resource name of the graphics state with these opacities (thousandths).
  std::uint32_t gstate(int fill_alpha, int stroke_alpha);
  // Writes a transparency group form and answers its resource index.
  std::uint32_t add_group(const std::string& ops, const double bbox[4]);
  ImageId add_image(const PreparedImage& image);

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
    std::shared_ptr<EmbeddedFont> font;
    Ref ref;
    std::uint32_t key = 0;
  };
  std::vector<FontEntry> fonts_;
  std::vector<Ref> images_;
  std::vector<Ref> groups_;
  std::vector<std::pair<int, int>> gstates_;
  std::map<std::pair<int, int>, std::uint32_t> gstate_index_;
  std::unordered_map<std::uint32_t, FontId> font_keys_;
  std::unordered_map<std::string, ImageId> image_keys_;
  std::shared_ptr<const ResourceNumbers> numbers_;  // null once more were given

  std::vector<PageRecord> pages_;
  std::vector<Ref> page_refs_;  // allocated on demand, by output index
  std::vector<std::uint32_t> marks_per_page_;
};

}  // namespace pdf::gen
