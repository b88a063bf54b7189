// Log records of the citation manager bridge under its own targets. Logging never fails the
// caller.
#pragma once

#include <string_view>

namespace zotero::log {

inline constexpr std::string_view kClient = "scrivano_zotero::client";
inline constexpr std::string_view kBridge = "scrivano_zotero::bridge";
inline constexpr std::string_view kRich = "scrivano_zotero::rich";

void debug(std::string_view target, std::string_view text);
void info(std::string_view target, std::string_view text);
void warn(std::string_view target, std::string_view text);

}  // namespace zotero::log
