#include "base/utf8.h"

#include <cstring>

namespace base::utf8 {

size_t next_boundary(std::string_view s, size_t i) {
  if (i >= s.size()) return s.size();
  ++i;
  while (i < s.size() && is_continuation(static_cast<unsigned char>(s[i]))) ++i;
  return i;
}

size_t prev_boundary(std::string_view s, size_t i) {
  if (i > s.size()) i = s.size();
  if (i == 0) return 0;
  --i;
  while (i > 0 && is_continuation(static_cast<unsigned char>(s[i]))) --i;
  return i;
}

size_t scalar_count(std::string_view s) {
  size_t n = 0;
  for (char c : s) n += !is_continuation(static_cast<unsigned char>(c));
  return n;
}

namespace {

// Decodes at i; returns the scalar and length when valid, else {U+FFFD, maximal subpart length}.
// `ok` tells which.
Decoded decode_at(std::string_view s, size_t i, bool& ok) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const size_t n = s.size();
  const unsigned b0 = p[i];
  ok = false;
  if (b0 < 0x80) {
    ok = true;
    return {b0, 1};
  }
  unsigned need;
  unsigned lo = 0x80, hi = 0xBF;  // range of the second byte
  char32_t cp;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    need = 1;
    cp = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    need = 2;
    cp = b0 & 0x0F;
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    need = 3;
    cp = b0 & 0x07;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;
  } else {
    return {kReplacement, 1};
  }
  size_t len = 1;
  for (unsigned k = 0; k < need; ++k) {
    if (i + len >= n) return {kReplacement, len};
    const unsigned b = p[i + len];
    const unsigned l = k == 0 ? lo : 0x80u;
    const unsigned h = k == 0 ? hi : 0xBFu;
    if (b < l || b > h) return {kReplacement, len};
    cp = (cp << 6) | (b & 0x3F);
    ++len;
  }
  ok = true;
  return {cp, len};
}

}  // namespace

std::optional<Decoded> decode(std::string_view s, size_t i) {
  if (i >= s.size()) return std::nullopt;
  bool ok;
  Decoded d = decode_at(s, i, ok);
  if (!ok) return std::nullopt;
  return d;
}

Decoded decode_lossy(std::string_view s, size_t i) {
  bool ok;
  return decode_at(s, i, ok);
}

size_t valid_up_to(std::string_view s) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const size_t n = s.size();
  size_t i = 0;
  while (i < n) {
    // ASCII fast path, 8 bytes at a time.
    while (i + 8 <= n) {
      uint64_t w;
      std::memcpy(&w, p + i, 8);
      if (w & 0x8080808080808080ULL) break;
      i += 8;
    }
    if (i >= n) break;
    if (p[i] < 0x80) {
      ++i;
      continue;
    }
    bool ok;
    Decoded d = decode_at(s, i, ok);
    if (!ok) return i;
    i += d.length;
  }
  return n;
}

bool is_valid(std::string_view s) { return valid_up_to(s) == s.size(); }

std::string lossy(std::string_view bytes) {
  std::string out;
  size_t i = valid_up_to(bytes);
  if (i == bytes.size()) return std::string(bytes);
  out.reserve(bytes.size() + 8);
  out.append(bytes.substr(0, i));
  while (i < bytes.size()) {
    bool ok;
    Decoded d = decode_at(bytes, i, ok);
    if (ok) {
      out.append(bytes.substr(i, d.length));
    } else {
      append(out, kReplacement);
    }
    i += d.length;
  }
  return out;
}

void append(std::string& out, char32_t cp) {
  if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) cp = kReplacement;
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::string_view take_chars(std::string_view s, size_t n) {
  size_t end = 0;
  for (size_t k = 0; k < n && end < s.size(); ++k) end = next_boundary(s, end);
  return s.substr(0, end);
}

}  // namespace base::utf8
