#include "base/unicode_case.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <cstdint>

#include "base/utf8.h"

namespace base {

namespace {

icu::UnicodeString unicode(std::string_view text) {
  return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
}

// One character through ICU's full mapping into `dest` (a single character has no casing
// context): the length in UTF-16 units, or -1 when ICU fails.
template <class Convert>
int32_t map_one(char32_t c, UChar (&dest)[8], Convert convert) {
  UChar src[2];
  int32_t src_len = 0;
  U16_APPEND_UNSAFE(src, src_len, static_cast<UChar32>(c));
  UErrorCode status = U_ZERO_ERROR;
  const int32_t len = convert(dest, 8, src, src_len, "", &status);
  return U_FAILURE(status) || len > 8 ? -1 : len;
}

template <class Convert>
void append_mapped(std::string& out, char32_t c, Convert convert) {
  UChar dest[8];
  const int32_t len = map_one(c, dest, convert);
  if (len < 0) {
    utf8::append(out, c);
    return;
  }
  for (int32_t i = 0; i < len;) {
    UChar32 mapped;
    U16_NEXT(dest, i, len, mapped);
    utf8::append(out, static_cast<char32_t>(mapped));
  }
}

// The first character of one character's mapping; the character itself when ICU fails.
template <class Convert>
char32_t first_mapped(char32_t c, Convert convert) {
  UChar dest[8];
  const int32_t len = map_one(c, dest, convert);
  if (len <= 0) return c;
  UChar32 first = 0;
  int32_t i = 0;
  U16_NEXT(dest, i, len, first);
  return static_cast<char32_t>(first);
}

}  // namespace

char32_t lower_first(char32_t c) {
  if (c < 0x80) return c >= U'A' && c <= U'Z' ? c + 32 : c;
  if (!u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_CHANGES_WHEN_LOWERCASED)) return c;
  return first_mapped(c, u_strToLower);
}

char32_t upper_first(char32_t c) {
  if (c < 0x80) return c >= U'a' && c <= U'z' ? c - 32 : c;
  if (!u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_CHANGES_WHEN_UPPERCASED)) return c;
  return first_mapped(c, u_strToUpper);
}

void append_char_lowered(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c >= U'A' && c <= U'Z' ? c + 32 : c);
  } else if (!u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_CHANGES_WHEN_LOWERCASED)) {
    utf8::append(out, c);
  } else {
    append_mapped(out, c, u_strToLower);
  }
}

void append_char_uppered(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c >= U'a' && c <= U'z' ? c - 32 : c);
  } else if (!u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_CHANGES_WHEN_UPPERCASED)) {
    utf8::append(out, c);
  } else {
    append_mapped(out, c, u_strToUpper);
  }
}

std::string unicode_lowered(std::string_view text) {
  std::string out;
  if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    // ASCII text maps letter by letter, as the full mapping would map it.
    out.assign(text);
    for (char& c : out) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
  }
  unicode(text).toLower(icu::Locale::getRoot()).toUTF8String(out);
  return out;
}

std::string unicode_uppered(std::string_view text) {
  std::string out;
  unicode(text).toUpper(icu::Locale::getRoot()).toUTF8String(out);
  return out;
}

}  // namespace base
