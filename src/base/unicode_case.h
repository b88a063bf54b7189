// Unicode case mapping of whole texts (full mappings, the root locale, with context such as
// the final sigma), shared by every module that compares or shows texts without case.
// Mapping one character alone (no context) is here too, for matching words character by character.
#pragma once

#include <string>
#include <string_view>

namespace base {

// The full lower- (upper-) case mapping of one character alone, without context, appended as
// UTF-8 (ß -> "SS"): for matching words character by character.
void append_char_lowered(std::string& out, char32_t c);
void append_char_uppered(std::string& out, char32_t c);

// The first character of that mapping (the character itself when it has none): what a
// shaper or a word test that works character by character takes.
char32_t lower_first(char32_t c);
char32_t upper_first(char32_t c);

// The text lower-cased (upper-cased); invalid UTF-8 becomes U+FFFD first.
std::string unicode_lowered(std::string_view text);
std::string unicode_uppered(std::string_view text);

}  // namespace base
