/*
 * Rebuilds UTF-8 text as case-mapped text or code points through one shared loop over char_at,
 * while straighten_apostrophes searches the bytes directly.
 */
#include "proof/unicode.h"

#include "base/unicode_case.h"
#include "base/utf8.h"

namespace proof::uni {

namespace {

template <class Fn>
void for_each_char(std::string_view text, Fn fn) {
  for (std::size_t i = 0; i < text.size();) {
    const auto d = char_at(text, i);
    fn(d.scalar);
    i += d.length;
  }
}

}  // namespace

std::string to_lower(std::string_view text) {
  std::string out;
  // Only a first guess, since a mapped character may take more bytes than its source.
  out.reserve(text.size());
  for_each_char(text, [&](char32_t c) { base::append_char_lowered(out, c); });
  return out;
}

std::string to_upper(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for_each_char(text, [&](char32_t c) { base::append_char_uppered(out, c); });
  return out;
}

std::string straighten_apostrophes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0;;) {
    const std::size_t quote = text.find("\u2019", at);
    // Without a match the length is huge, and substr cuts it to the rest of the text.
    out.append(text.substr(at, quote - at));
    if (quote == std::string_view::npos) return out;
    out += '\'';
    // U+2019 takes three bytes in UTF-8.
    at = quote + 3;
  }
}

std::u32string decode(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for_each_char(text, [&](char32_t c) { out.push_back(c); });
  return out;
}

}  // namespace proof::uni
