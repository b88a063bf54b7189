/*
 * Converts UTF-16 text to UTF-8, one code point at a time through append_utf8, and builds the
 * display text of a DocbinError from a prefix chosen by kind and the stored detail.
 */
#include "docbin/bytes.h"

#include "base/utf8.h"
#include "docbin/error.h"

namespace docbin {

void append_utf8(std::string& out, char32_t c) { base::utf8::append(out, c); }

std::string utf16_to_utf8(std::span<const std::uint16_t> units) {
  std::string out;
  out.reserve(units.size());
  for (std::size_t i = 0; i < units.size(); ++i) {
    const std::uint16_t u = units[i];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
        units[i + 1] <= 0xDFFF) {
      // Units D83D DE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600; the extra step of i then
      // passes the second half.
      append_utf8(out, 0x10000 + ((char32_t{u} - 0xD800) << 10) + (units[i + 1] - 0xDC00));
      ++i;
    } else {
      append_utf8(out, u);  // a lone surrogate becomes U+FFFD
    }
  }
  return out;
}

std::string DocbinError::text() const {
  switch (kind) {
    case Kind::NotCompoundFile:
      return "not a Word document (compound file): " + detail;
    case Kind::NotWord97:
      return "not a Word 97-2003 document: " + detail;
    case Kind::Encrypted:
      return "encrypted or password-protected .doc files are not supported";
    case Kind::LimitExceeded:
      return "limit exceeded: " + detail;
    case Kind::Malformed:
      return "malformed document: " + detail;
  }
  // Reached only if kind holds a value outside the enumerators.
  return detail;
}

}  // namespace docbin
