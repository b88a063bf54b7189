// The character properties and case mappings proofing works with, over ICU. Pure functions
// of a code point or a text; safe on any thread.
#pragma once

#include <string>
#include <string_view>

#include "base/unicode_case.h"
#include "base/unicode_class.h"
#include "base/utf8.h"
#include "base/white_space.h"

namespace proof::uni {

// The character at byte i (below the size): ASCII directly, the rest through the lossy
// decoder (an invalid sequence reads as U+FFFD).
inline base::utf8::Decoded char_at(std::string_view text, std::size_t i) {
  const auto b = static_cast<unsigned char>(text[i]);
  if (b < 0x80) return {b, 1};
  return base::utf8::decode_lossy(text, i);
}

using base::is_alphabetic;
using base::is_lowercase;
using base::is_number;
using base::is_uppercase;
using base::is_white_space;

using base::lower_first;

// Every character of a text mapped by its full mapping, one by one (invalid bytes read as U+FFFD).
std::string to_lower(std::string_view text);
std::string to_upper(std::string_view text);

// The text with every right single quotation mark (U+2019) turned into an apostrophe.
std::string straighten_apostrophes(std::string_view text);

// The characters of a text as code points, invalid bytes read as U+FFFD.
std::u32string decode(std::string_view text);

}  // namespace proof::uni
