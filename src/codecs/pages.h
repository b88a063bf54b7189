// The page services that both tables of the codecs module use: the PDF writer's reach into
// layout and the commands, and a laid-out page painted to PNG. Internal to the module; any
// thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "base/failure.h"
#include "doc/document.h"
#include "engine/io_codecs.h"
#include "pdf/export.h"

namespace layout {
struct PageLayout;
}

namespace codecs {

// The layout module's pagination and page painting, and the commands' bookmark lookup, as
// PDF output takes them.
pdf::PdfServices pdf_services();

// The laid-out page rendered at width × height pixels under a uniform scale, as PNG; failures
// start "PNG encode: ".
base::Result<engine::io::Bytes> render_page_png(const doc::Document& d, const layout::PageLayout& p,
                                                std::uint32_t width, std::uint32_t height, float scale);

// A copy of the document whose metafile pictures (WMF, EMF) are drawn as PNG pictures under
// their media names, for the formats whose readers (browsers, Markdown viewers) show raster
// pictures only; none when the document holds no metafile.
std::optional<doc::Document> with_drawn_metafiles(const doc::Document& d);

}  // namespace codecs
