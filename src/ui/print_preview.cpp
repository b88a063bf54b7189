/*
 * Hands the session's document to the PDF exporter of the codec set, or fails with a message when
 * there is none.
 */
#include "ui/print_preview.h"

#include "engine/io_codecs.h"

namespace ui::print_preview {

base::Result<std::vector<std::uint8_t>> write_pdf(const engine::session::Session& session) {
  const std::shared_ptr<const engine::io::Codecs> codecs = engine::io::codecs();
  if (!codecs || !codecs->export_pdf) return base::fail("PDF export is not built yet");
  return codecs->export_pdf(session.doc);
}

}  // namespace ui::print_preview
