#include "docbin/pieces.h"

#include <fmt/format.h>

#include <algorithm>

#include "base/windows_1252.h"

namespace docbin {

DocbinResult<PieceTable> parse_clx(Bytes table, std::uint32_t fc, std::uint32_t lcb,
                                   const Limits& limits) {
  if (lcb == 0) return docbin_fail(DocbinError::malformed("empty Clx"));
  if (!fits(table.size(), fc, lcb))
    return docbin_fail(DocbinError::malformed(
        fmt::format("Clx at {}+{} is outside the Table stream", fc, lcb)));
  const Bytes clx = table.subspan(fc, lcb);
  PieceTable pt;
  std::size_t pos = 0;
  while (pos < clx.size()) {
    const std::uint8_t type = clx[pos];
    if (type == 0x01) {
      if (clx.size() - pos < 3) return docbin_fail(DocbinError::malformed("truncated Prc"));
      const std::size_t cb = *u16_at(clx, pos + 1);
      if (fits(clx.size(), pos + 3, cb) && pt.grpprls.size() < 1'000'000)
        pt.grpprls.emplace_back(clx.begin() + pos + 3, clx.begin() + pos + 3 + cb);
      pos += 3 + cb;
      continue;
    }
    if (type != 0x02)
      return docbin_fail(DocbinError::malformed(fmt::format("unexpected Clx item 0x{:02X}", type)));
    if (clx.size() - pos < 5) return docbin_fail(DocbinError::malformed("truncated Pcdt"));
    const std::uint32_t plc_lcb = *u32_at(clx, pos + 1);
    if (plc_lcb > clx.size() - pos - 5)
      return docbin_fail(DocbinError::malformed("PlcPcd is outside the Clx"));
    if (plc_lcb < 4 || (plc_lcb - 4) % 12 != 0)
      return docbin_fail(DocbinError::malformed(fmt::format("PlcPcd is {} bytes", plc_lcb)));
    const std::size_t n = (plc_lcb - 4) / 12;
    if (n > limits.pieces)
      return docbin_fail(DocbinError::limit_exceeded(fmt::format("piece table has {} pieces", n)));
    const Bytes plc = clx.subspan(pos + 5, plc_lcb);
    pt.cps.reserve(n + 1);
    for (std::size_t i = 0; i <= n; ++i) {
      const auto cp = u32_at(plc, 4 * i);
      if (!cp) return docbin_fail(DocbinError::malformed("truncated aCp"));
      pt.cps.push_back(pt.cps.empty() ? *cp : std::max(*cp, pt.cps.back()));
    }
    pt.pieces.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
      const std::size_t at = 4 * (n + 1) + 8 * i;
      const auto raw = u32_at(plc, at + 2);
      const auto prm = u16_at(plc, at + 6);
      if (!raw || !prm) return docbin_fail(DocbinError::malformed("truncated aPcd"));
      pt.pieces.push_back(Piece{*raw & 0x3FFFFFFFu, (*raw & 0x40000000u) != 0, *prm});
    }
    return pt;
  }
  return docbin_fail(DocbinError::malformed("Clx ends before the Pcdt"));
}

namespace {

// Number of boundaries at most the CP.
std::size_t upper_boundaries(const PieceTable& pt, std::uint32_t cp) {
  return static_cast<std::size_t>(std::upper_bound(pt.cps.begin(), pt.cps.end(), cp) - pt.cps.begin());
}

CharAt continue_after(const PieceTable& pt, std::size_t k) {
  if (k >= pt.cps.size()) return CharAt{};
  return CharAt{CharAt::Kind::Continue, 0, 1, pt.cps[k]};
}

}  // namespace

std::size_t PieceCursor::boundaries_upto(const PieceTable& pt, std::uint32_t cp) {
  const auto& cps = pt.cps;
  const bool same = k_ <= cps.size() && (k_ == 0 ? (cps.empty() || cp < cps[0])
                                                 : cps[k_ - 1] <= cp && (k_ == cps.size() || cp < cps[k_]));
  if (!same) k_ = upper_boundaries(pt, cp);
  return k_;
}

CharAt char_at(const PieceTable& pt, Bytes wd, std::uint32_t cp) {
  PieceCursor cursor;
  return char_at(pt, wd, cp, cursor);
}

CharAt char_at(const PieceTable& pt, Bytes wd, std::uint32_t cp, PieceCursor& cursor) {
  if (pt.cps.empty()) return CharAt{};
  const std::size_t k = cursor.boundaries_upto(pt, cp);
  if (k == 0) return CharAt{CharAt::Kind::Continue, 0, 1, pt.cps[0]};
  if (k - 1 >= pt.pieces.size()) return CharAt{};
  const Piece& piece = pt.pieces[k - 1];
  const std::uint64_t delta = cp - pt.cps[k - 1];
  if (piece.compressed) {
    const auto byte = u8_at(wd, piece.fc / 2 + delta);
    if (!byte) return continue_after(pt, k);
    return CharAt{CharAt::Kind::Char, base::windows_1252_char(*byte), 1, 0};
  }
  const std::uint64_t at = piece.fc + 2 * delta;
  const auto unit = u16_at(wd, at);
  if (!unit) return continue_after(pt, k);
  if (*unit >= 0xD800 && *unit <= 0xDBFF) {
    const bool next_in_piece = k < pt.cps.size() && std::uint64_t{cp} + 1 < pt.cps[k];
    const auto low = next_in_piece ? u16_at(wd, at + 2) : std::nullopt;
    if (low && *low >= 0xDC00 && *low <= 0xDFFF)
      return CharAt{CharAt::Kind::Char,
                    0x10000 + ((char32_t{*unit} - 0xD800) << 10) + (char32_t{*low} - 0xDC00), 2, 0};
    return CharAt{CharAt::Kind::Char, 0xFFFD, 1, 0};
  }
  if (*unit >= 0xDC00 && *unit <= 0xDFFF) return CharAt{CharAt::Kind::Char, 0xFFFD, 1, 0};
  return CharAt{CharAt::Kind::Char, *unit, 1, 0};
}

std::optional<std::size_t> piece_index(const PieceTable& pt, std::uint32_t cp) {
  PieceCursor cursor;
  return piece_index(pt, cp, cursor);
}

std::optional<std::size_t> piece_index(const PieceTable& pt, std::uint32_t cp, PieceCursor& cursor) {
  const std::size_t k = cursor.boundaries_upto(pt, cp);
  if (k == 0 || k - 1 >= pt.pieces.size()) return std::nullopt;
  return k - 1;
}

std::uint32_t fc_of_cp(const PieceTable& pt, std::uint32_t cp) {
  PieceCursor cursor;
  return fc_of_cp(pt, cp, cursor);
}

std::uint32_t fc_of_cp(const PieceTable& pt, std::uint32_t cp, PieceCursor& cursor) {
  const auto i = piece_index(pt, cp, cursor);
  if (!i) return 0;
  const Piece& piece = pt.pieces[*i];
  const std::uint64_t sum = std::uint64_t{piece.fc} + 2 * std::uint64_t{cp - pt.cps[*i]};
  if (sum > 0xFFFFFFFFu) return 0;
  return static_cast<std::uint32_t>(piece.compressed ? sum >> 1 : sum);
}

DocbinResult<BinTable> read_bin_table(Bytes table, std::uint32_t fc, std::uint32_t lcb,
                                      const Limits& limits) {
  if (lcb < 4 || (lcb - 4) % 8 != 0) return BinTable{};
  if (!fits(table.size(), fc, lcb))
    return docbin_fail(DocbinError::malformed("bin table outside the Table stream"));
  const std::size_t n = (lcb - 4) / 8;
  if (n > limits.bin_entries)
    return docbin_fail(DocbinError::limit_exceeded(fmt::format("bin table has {} entries", n)));
  const Bytes plc = table.subspan(fc, lcb);
  BinTable bt;
  bt.fcs.reserve(n + 1);
  bt.pages.reserve(n);
  for (std::size_t i = 0; i <= n; ++i) {
    const auto v = u32_at(plc, 4 * i);
    if (!v) return docbin_fail(DocbinError::malformed("truncated bin aFc"));
    bt.fcs.push_back(*v);
  }
  for (std::size_t i = 0; i < n; ++i) {
    const auto v = u32_at(plc, 4 * (n + 1) + 4 * i);
    if (!v) return docbin_fail(DocbinError::malformed("truncated bin aPn"));
    bt.pages.push_back(*v & 0x3FFFFFu);
  }
  bt.ascending = std::is_sorted(bt.fcs.begin(), bt.fcs.end());
  return bt;
}

namespace {

constexpr std::size_t kPage = 512;

// The bin-table entry whose page covers the FC, or nothing.
std::optional<std::size_t> entry_of(const BinTable& bins, std::uint32_t fc) {
  const auto it = std::upper_bound(bins.fcs.begin(), bins.fcs.end(), fc);
  if (it == bins.fcs.begin()) return std::nullopt;
  const std::size_t i = static_cast<std::size_t>(it - bins.fcs.begin()) - 1;
  if (i >= bins.pages.size()) return std::nullopt;
  return i;
}

std::optional<Bytes> page_at(const BinTable& bins, Bytes wd, std::size_t i) {
  const std::uint32_t pn = bins.pages[i];
  if (pn > 0x7FFFFF) return std::nullopt;
  return slice(wd, std::uint64_t{pn} * kPage, kPage);
}

std::optional<Bytes> page_of(const BinTable& bins, Bytes wd, std::uint32_t fc) {
  const auto i = entry_of(bins, fc);
  if (!i) return std::nullopt;
  return page_at(bins, wd, *i);
}

}  // namespace

Bytes chpx_at(const BinTable& bins, Bytes wd, std::uint32_t fc) {
  const auto page = page_of(bins, wd, fc);
  if (!page) return {};
  const Bytes p = *page;
  const std::size_t crun = std::min<std::size_t>(p[kPage - 1], 101);
  for (std::size_t r = crun; r-- > 0;) {
    if (*u32_at(p, 4 * r) > fc) continue;
    const auto offset = u8_at(p, 4 * (crun + 1) + r);
    if (!offset || *offset == 0) return {};
    const std::size_t at = std::size_t{*offset} * 2;
    const auto cb = u8_at(p, at);
    if (!cb) return {};
    return slice(p, at + 1, *cb).value_or(Bytes{});
  }
  return {};
}

Bytes ChpxCursor::at(const BinTable& bins, Bytes wd, std::uint32_t fc) {
  // In an ascending table an FC inside the last entry's range needs no search.
  const bool same_entry = page_ && bins.ascending && entry_ + 1 < bins.fcs.size() &&
                          bins.fcs[entry_] <= fc && fc < bins.fcs[entry_ + 1];
  std::optional<Bytes> page;
  if (same_entry) {
    page = Bytes(page_, kPage);
  } else {
    const auto entry = entry_of(bins, fc);
    if (entry) page = page_at(bins, wd, *entry);
    if (!page) return {};
    entry_ = *entry;
  }
  const Bytes p = *page;
  if (p.data() != page_) {
    page_ = p.data();
    crun_ = std::min<std::size_t>(p[kPage - 1], 101);
    suffix_min_[crun_] = 0xFFFFFFFFu;
    for (std::size_t r = crun_; r-- > 0;) suffix_min_[r] = std::min(*u32_at(p, 4 * r), suffix_min_[r + 1]);
  }
  // The last run starting at most at the FC is the last whose suffix minimum is at most it.
  const auto it = std::upper_bound(suffix_min_.begin(), suffix_min_.begin() + static_cast<std::ptrdiff_t>(crun_), fc);
  if (it == suffix_min_.begin()) return {};
  const std::size_t r = static_cast<std::size_t>(it - suffix_min_.begin()) - 1;
  const std::uint8_t offset = p[4 * (crun_ + 1) + r];
  if (offset == 0) return {};
  const std::size_t at = std::size_t{offset} * 2;
  const auto cb = u8_at(p, at);
  if (!cb) return {};
  return slice(p, at + 1, *cb).value_or(Bytes{});
}

Papx papx_at(const BinTable& bins, Bytes wd, std::uint32_t fc) {
  const auto page = page_of(bins, wd, fc);
  if (!page) return {};
  const Bytes p = *page;
  const int crun = p[kPage - 1];
  const int runs = std::max(0, std::min(crun, (507 - 4 * crun) / 13));
  for (int r = runs; r-- > 0;) {
    if (*u32_at(p, 4 * static_cast<std::size_t>(r)) > fc) continue;
    const std::size_t entry = 4 * static_cast<std::size_t>(runs + 1) + 13 * static_cast<std::size_t>(r);
    const auto offset = u8_at(p, entry);
    if (!offset || *offset == 0) return {};
    const std::size_t at = std::size_t{*offset} * 2;
    const auto cb = u8_at(p, at);
    if (!cb) return {};
    std::size_t start = at + 1;
    std::size_t len = 2 * std::size_t{*cb};
    if (*cb != 0) {
      len -= 1;
    } else {
      const auto cb2 = u8_at(p, at + 1);
      if (!cb2) return {};
      start = at + 2;
      len = 2 * std::size_t{*cb2};
    }
    if (len < 2) return {};
    Papx out;
    out.style = u16_at(p, start).value_or(0);
    if (fits(p.size(), start, len)) out.sprms = p.subspan(start + 2, len - 2);
    return out;
  }
  return {};
}

}  // namespace docbin
