// Macro projects: the model does not interpret them, but a macro-enabled document keeps its
// project when saved again. The project part is kept under "word/vbaProject.bin"; the parts
// it relates to are kept under their own names, with a manifest of relationship type, name
// and content type under "scrivano:vbaProject.related".
#pragma once

#include <cstddef>
#include <string_view>

#include "docx/read/context.h"

namespace docx::read {

inline constexpr std::string_view kVbaProjectKey = "word/vbaProject.bin";
inline constexpr std::string_view kVbaRelatedKey = "scrivano:vbaProject.related";
// At most this many related parts are carried.
inline constexpr std::size_t kMaxVbaRelated = 64;

// Keeps the project part named `project` (when it has at least one byte) and carries its
// related parts. Never fails; problems are logged and the part concerned is left out.
void keep_vba_project(ReadContext& ctx, std::string_view project);

// Carries the parts that the project part relates to.
void carry_vba_parts(ReadContext& ctx, std::string_view project);

}  // namespace docx::read
