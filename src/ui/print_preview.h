// The print PDF. Until the File view's print preview with its page choice exists, a print
// takes every page of the document with the default export options. Interface thread.
#pragma once

#include <cstdint>
#include <vector>

#include "base/failure.h"
#include "engine/session.h"

namespace ui::print_preview {

// Every page of the session's document as PDF bytes, or the export's error text.
base::Result<std::vector<std::uint8_t>> write_pdf(const engine::session::Session& session);

}  // namespace ui::print_preview
