// Unicode case mapping of whole texts (full mappings, the root locale, with context such as
// the final sigma), shared by every module that compares or shows texts without case.
// Callers that map character by character without context keep their own loop and say so.
#pragma once

#include <string>
#include <string_view>

namespace base {

// The text lower-cased (upper-cased); invalid UTF-8 becomes U+FFFD first.
std::string unicode_lowered(std::string_view text);
std::string unicode_uppered(std::string_view text);

}  // namespace base
