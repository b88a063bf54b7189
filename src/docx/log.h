// Warnings of the DOCX layer: log records of level warn under a target (the module path
// that wrote them), such as "scrivano_docx::package".
#pragma once

#include <string_view>

namespace docx {

inline constexpr std::string_view LOG_PACKAGE = "scrivano_docx::package";
inline constexpr std::string_view LOG_READ = "scrivano_docx::read";
inline constexpr std::string_view LOG_EMBED = "scrivano_docx::read::embed";

// Never fails the caller.
void warn(std::string_view target, std::string_view text);

}  // namespace docx
