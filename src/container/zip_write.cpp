// Writing an archive: a plain ZIP container (no extra fields, no ZIP64, no permissions, fixed
// time stamp) with raw DEFLATE from zlib, so that the bytes depend only on the entries.
#include <zlib.h>

#include <algorithm>
#include <climits>

#include "container/zip.h"

namespace container::zip {
namespace {

// Times are packed as DOS fields: the date holds years since 1980 from bit 9, the month from bit 5
// and the day below, so 0x0021 is year 0, month 1, day 1.
constexpr std::uint16_t kDosTime = 0x0000;
constexpr std::uint16_t kDosDate = 0x0021;  // 1980-01-01
constexpr std::uint16_t kMethodStore = 0;
constexpr std::uint16_t kMethodDeflate = 8;
constexpr std::uint16_t kFlagUtf8Name = 1u << 11;
constexpr std::uint16_t kVersionMadeBy = 20;  // 2.0, MS-DOS attributes: no permissions
constexpr int kDeflateLevel = 6;

// ZIP numbers are little-endian whatever the host's byte order: 0x0021 goes out as 21 00.
void put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int s = 0; s < 32; s += 8) out.push_back(static_cast<std::uint8_t>(v >> s));
}

bool ascii_only(std::string_view s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// zlib takes lengths as uInt, so longer data is fed in chunks with the running checksum carried
// over. Empty data gives 0.
std::uint32_t crc_of(std::span<const std::uint8_t> data) {
  uLong crc = crc32(0L, Z_NULL, 0);
  std::size_t off = 0;
  while (off < data.size()) {
    const auto n = static_cast<uInt>(std::min<std::size_t>(data.size() - off, UINT_MAX));
    crc = crc32(crc, data.data() + off, n);
    off += n;
  }
  return static_cast<std::uint32_t>(crc);
}

// One raw DEFLATE stream for all entries, reset between them.
class Deflater {
 public:
  Deflater() {
    // Negative window bits select raw DEFLATE with a 32 KiB window and no zlib header or trailer,
    // as ZIP entries require.
    ok_ = deflateInit2(&z_, kDeflateLevel, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) == Z_OK;
  }
  ~Deflater() {
    if (ok_) deflateEnd(&z_);
  }
  // zlib's internal state is tied to this z_stream, and a copy would end it twice.
  Deflater(const Deflater&) = delete;
  Deflater& operator=(const Deflater&) = delete;

  // Appends the compressed form of `data` to `out`.
  base::Status compress(std::span<const std::uint8_t> data, std::vector<std::uint8_t>& out) {
    if (!ok_) return base::fail("cannot start the compressor");
    // Drops all history of the previous entry, so an entry's compressed bytes do not depend on
    // those before it.
    if (deflateReset(&z_) != Z_OK) return base::fail("cannot reset the compressor");
    const std::size_t start = out.size();
    // deflateBound gives the worst case, so the loop usually finishes without growing `out`.
    out.resize(start + deflateBound(&z_, static_cast<uLong>(data.size())));
    std::size_t in_off = 0;
    std::size_t out_off = start;
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
      const std::size_t in_left = data.size() - in_off;
      // Pointers are set anew from the offsets on each round, because a resize may move `out`. The
      // const_cast only suits zlib's signature; the input is not written to.
      z_.next_in = const_cast<Bytef*>(data.data() + in_off);
      z_.avail_in = static_cast<uInt>(std::min<std::size_t>(in_left, UINT_MAX));
      // Must come before next_out is taken. It keeps output room in every round, so deflate can go
      // on.
      if (out.size() - out_off < 64) out.resize(out.size() + (1u << 16));
      z_.next_out = out.data() + out_off;
      z_.avail_out = static_cast<uInt>(std::min<std::size_t>(out.size() - out_off, UINT_MAX));
      const uInt avail_in = z_.avail_in;
      const uInt avail_out = z_.avail_out;
      // Z_FINISH only once the rest of the input fits in this call. Empty input finishes at once
      // and yields the two bytes 03 00.
      rc = deflate(&z_, in_left == avail_in ? Z_FINISH : Z_NO_FLUSH);
      // Z_BUF_ERROR only means that no progress was possible this time; the next round offers more
      // room.
      if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR)
        return base::fail("compression failed");
      in_off += avail_in - z_.avail_in;
      out_off += avail_out - z_.avail_out;
    }
    out.resize(out_off);
    return {};
  }

 private:
  z_stream z_{};
  bool ok_ = false;
};

// Kept from an entry's local header until the central directory repeats it. `name` views the
// caller's bytes, and `offset` is where the local header starts in the output.
struct CentralEntry {
  std::string_view name;
  std::uint16_t version_needed;
  std::uint16_t flags;
  std::uint16_t method;
  std::uint32_t crc;
  std::uint32_t compressed;
  std::uint32_t size;
  std::uint32_t offset;
};

// The fields a local header and a central directory header share, in their order: version
// needed, flags, method, time, date, checksum, stored and original sizes.
void put_entry_fields(std::vector<std::uint8_t>& out, const CentralEntry& e) {
  put16(out, e.version_needed);
  put16(out, e.flags);
  put16(out, e.method);
  put16(out, kDosTime);
  put16(out, kDosDate);
  put32(out, e.crc);
  put32(out, e.compressed);
  put32(out, e.size);
}

}  // namespace

base::Result<std::vector<std::uint8_t>> write_archive(std::span<const EntryToWrite> entries) {
  if (entries.size() > 0xFFFF)
    return base::fail("too many entries for a zip archive without zip64");
  std::vector<std::uint8_t> out;
  std::vector<CentralEntry> central;
  central.reserve(entries.size());
  Deflater deflater;
  std::vector<std::uint8_t> packed;
  // 0xFFFFFFFF itself is refused too, since in these fields it marks a value held in a ZIP64
  // record.
  const std::uint64_t kMax32 = 0xFFFFFFFFu;

  for (const EntryToWrite& part : entries) {
    if (part.name.size() > 0xFFFF)
      return base::fail("entry name too long");
    // Makes the narrowing of size and offset below lossless.
    if (part.bytes.size() >= kMax32 || out.size() >= kMax32)
      return base::fail("archive too large without zip64");
    CentralEntry e{};
    e.name = part.name;
    e.flags = ascii_only(part.name) ? 0 : kFlagUtf8Name;
    // The checksum covers the original bytes, not the compressed ones.
    e.crc = crc_of(part.bytes);
    e.size = static_cast<std::uint32_t>(part.bytes.size());
    e.offset = static_cast<std::uint32_t>(out.size());
    std::span<const std::uint8_t> payload = part.bytes;
    if (!part.deflate) {
      e.method = kMethodStore;
      e.version_needed = 10;
    } else {
      e.method = kMethodDeflate;
      e.version_needed = 20;
      // One buffer serves all entries and keeps its capacity. `payload` may view it, so it has to
      // be copied to `out` before the next round.
      packed.clear();
      if (auto r = deflater.compress(part.bytes, packed); !r) return std::unexpected(r.error());
      if (packed.size() >= kMax32)
        return base::fail("archive too large without zip64");
      payload = packed;
    }
    e.compressed = static_cast<std::uint32_t>(payload.size());

    put32(out, 0x04034b50);
    put_entry_fields(out, e);
    put16(out, static_cast<std::uint16_t>(part.name.size()));
    put16(out, 0);  // no extra field
    out.insert(out.end(), part.name.begin(), part.name.end());
    out.insert(out.end(), payload.begin(), payload.end());
    central.push_back(e);
  }

  // For a single stored entry "a.txt" of 3 bytes this is 30 + 5 + 3 = 38; its directory record
  // takes 46 + 5 = 51 bytes and the end record 22, 111 in all.
  const std::uint64_t cd_offset = out.size();
  for (const CentralEntry& e : central) {
    put32(out, 0x02014b50);
    put16(out, kVersionMadeBy);
    put_entry_fields(out, e);
    put16(out, static_cast<std::uint16_t>(e.name.size()));
    put16(out, 0);  // extra field
    put16(out, 0);  // comment
    put16(out, 0);  // disk number
    put16(out, 0);  // internal attributes
    put32(out, 0);  // external attributes: none
    put32(out, e.offset);
    out.insert(out.end(), e.name.begin(), e.name.end());
  }
  const std::uint64_t cd_size = out.size() - cd_offset;
  // The check in the loop runs before an entry is appended, so growth from the last entry and from
  // the directory is caught here.
  if (cd_offset >= kMax32 || cd_size >= kMax32)
    return base::fail("archive too large without zip64");
  put32(out, 0x06054b50);
  put16(out, 0);
  put16(out, 0);
  // The count is written twice, for this disk and for the whole archive, which are the same in a
  // single-part file.
  put16(out, static_cast<std::uint16_t>(central.size()));
  put16(out, static_cast<std::uint16_t>(central.size()));
  put32(out, static_cast<std::uint32_t>(cd_size));
  put32(out, static_cast<std::uint32_t>(cd_offset));
  put16(out, 0);  // comment
  return out;
}

}  // namespace container::zip
