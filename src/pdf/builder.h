// One complete PDF file from a laid-out document and a page selection: metadata, outline,
// one page per selected page (page colour, watermark, headers, footers, body), link
// annotations and, when tagged, the structure tree.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "doc/document_fwd.h"
#include "layout/display_list.h"
#include "layout/result.h"
#include "pdf/context.h"
#include "pdf/export.h"
#include "pdf/gen/surface.h"
#include "pdf/page_feed.h"

namespace pdf {

struct BuildOutcome {
  struct FinalFailure {
    std::string message;
  };
  // A font failed when the document was finished: draw that face as outlines and retry.
  struct FontFailure {
    std::string message;
    std::uint32_t face_id = 0;
  };

  std::variant<std::vector<std::uint8_t>, FinalFailure, FontFailure, PdfExportError> value;
  std::size_t pages = 0;  // the pages the finished file holds
};

// The output page i shows layout page selection[i]; links find their bookmarks' places in
// `layout`. The pages written come from `feed`, which must give those pages in that order
// (null: the layout's pages by selection); with a feed and an empty selection, every page the
// feed gives is written (a run whose page count is not known ahead). With a sink the file
// goes to it as it is written and the outcome holds no bytes.
BuildOutcome build_pdf_document(const doc::Document& document, const layout::DocumentLayout& layout,
                                const PdfExportOptions& options, std::span<const std::size_t> selection,
                                const OutlineFaces& outline_faces, const PdfServices& services,
                                gen::ByteSink sink = {}, PageFeed* feed = nullptr);

// The display list of one item, painted as the only item of a page of the same size, text
// area and numbers.
layout::DisplayList paint_page_item(const doc::Document& document, const layout::PageLayout& page,
                                    const layout::PageItem& item, const layout::PaintOptions& options,
                                    const PdfServices& services);

// The watermark text across the page: diagonal from lower left to upper right, or
// horizontal, centred.
void draw_watermark(PdfPaintContext& ctx, gen::Surface& surface, const doc::Watermark& watermark, float width,
                    float height);

// The paint options of every page of an export.
layout::PaintOptions export_paint_options(const PdfExportOptions& options);

// A page side as written: 612 when not finite, else clamped to 3..14,400 points.
float page_side(float v);

}  // namespace pdf
