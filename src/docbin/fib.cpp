/*
 * Checks the front of the WordDocument stream step by step and copies out the story lengths and
 * the pair list. The order matters: the first size check covers the fixed offsets read after it,
 * and the pair count must pass its own checks before the list is sized from it. The first check
 * that fails ends the parse with an error, so a returned Fib has passed them all.
 */
#include "docbin/fib.h"

#include <fmt/format.h>

#include <array>

namespace docbin {
namespace {

// The smallest pair count each known format version writes.
struct VersionMinimum {
  std::uint16_t nfib;
  std::uint16_t min_pairs;
};
// Matched by exact nfib; a version not listed here only needs a pair count above zero.
constexpr std::array<VersionMinimum, 5> kVersionMinimums{{
    {0x00C1, 0x005D},
    {0x00D9, 0x006C},
    {0x0101, 0x0088},
    {0x010C, 0x00A4},
    {0x0112, 0x00B7},
}};

// A negative length counts as 0, so it cannot lower the sum checked against the limit.
std::uint32_t count_at(Bytes b, std::size_t at) {
  const std::int32_t v = i32_at(b, at).value_or(0);
  return v < 0 ? 0 : static_cast<std::uint32_t>(v);
}

}  // namespace

DocbinResult<Fib> parse_fib(Bytes wd, const Limits& limits) {
  if (wd.size() < 152)
    return docbin_fail(DocbinError::not_word97(fmt::format("WordDocument stream is {} bytes", wd.size())));
  const std::uint16_t ident = *u16_at(wd, 0);
  if (ident == 0xA5DC)
    return docbin_fail(DocbinError::not_word97("Word 6.0/95 format, only Word 97-2003 is supported"));
  if (ident != 0xA5EC)
    return docbin_fail(DocbinError::not_word97(fmt::format("magic 0x{:04X}, expected 0xA5EC", ident)));
  const std::uint16_t csw = *u16_at(wd, 32);
  if (csw != 14) return docbin_fail(DocbinError::not_word97(fmt::format("csw is 0x{:04X}", csw)));
  const std::uint16_t cslw = *u16_at(wd, 62);
  if (cslw != 22) return docbin_fail(DocbinError::not_word97(fmt::format("cslw is 0x{:04X}", cslw)));

  Fib fib;
  const std::uint16_t flags = *u16_at(wd, 10);
  fib.encrypted = (flags & 0x0100) != 0;
  fib.table_one = (flags & 0x0200) != 0;
  if (fib.encrypted) return docbin_fail(DocbinError::encrypted());

  fib.ccp_text = count_at(wd, 76);
  fib.ccp_ftn = count_at(wd, 80);
  fib.ccp_hdd = count_at(wd, 84);
  fib.ccp_atn = count_at(wd, 92);
  fib.ccp_edn = count_at(wd, 96);
  fib.ccp_txbx = count_at(wd, 100);
  fib.ccp_hdr_txbx = count_at(wd, 104);
  // Added in 64 bits, because seven counts of up to 0x7FFFFFFF would wrap a 32-bit sum and slip
  // under the limit.
  const std::uint64_t sum = std::uint64_t{fib.ccp_text} + fib.ccp_ftn + fib.ccp_hdd + fib.ccp_atn +
                            fib.ccp_edn + fib.ccp_txbx + fib.ccp_hdr_txbx;
  if (sum > limits.characters)
    return docbin_fail(DocbinError::limit_exceeded(fmt::format("document claims {} characters", sum)));

  // With 153 bytes only the low byte of the count exists. If it is nonzero, the size check below
  // still refuses the file as truncated.
  const std::uint16_t pairs = wd.size() == 153 ? wd[152] : u16_at(wd, 152).value_or(0);
  if (pairs == 0 || wd.size() == 152) return docbin_fail(DocbinError::not_word97("empty RgFcLcb"));
  const std::uint16_t nfib = *u16_at(wd, 2);
  for (const VersionMinimum& v : kVersionMinimums) {
    if (v.nfib == nfib && pairs < v.min_pairs)
      return docbin_fail(DocbinError::not_word97(
          fmt::format("cbRgFcLcb is 0x{:04X} for nFib 0x{:04X}", pairs, nfib)));
  }
  // A count of 0x5D (93) needs 154 + 8 * 93 = 898 bytes. The unchecked dereferences in the loop
  // below rely on this.
  if (wd.size() < 154 + std::size_t{8} * pairs)
    return docbin_fail(DocbinError::not_word97("truncated RgFcLcb"));
  fib.fc_lcb.resize(std::size_t{2} * pairs);
  for (std::size_t i = 0; i < fib.fc_lcb.size(); ++i) fib.fc_lcb[i] = *u32_at(wd, 154 + 4 * i);
  return fib;
}

}  // namespace docbin
