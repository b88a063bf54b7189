// The piece table and the formatting bin tables: where each character of the text lies in
// the "WordDocument" stream, and which character and paragraph property lists cover it.
// The tables are read once per import; the lookups are pure and never fail.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "docbin/bytes.h"
#include "docbin/error.h"
#include "docbin/fib.h"

namespace docbin {

struct Piece {
  std::uint32_t fc = 0;     // 30-bit offset
  bool compressed = false;  // 8-bit characters
  std::uint16_t prm = 0;    // property modifier of the piece
};

struct PieceTable {
  std::vector<std::uint32_t> cps;  // n + 1 boundaries, never decreasing
  std::vector<Piece> pieces;       // n pieces
  std::vector<std::vector<std::uint8_t>> grpprls;  // property lists the modifiers refer to
};

// The Clx at fc, lcb of the table stream.
DocbinResult<PieceTable> parse_clx(Bytes table, std::uint32_t fc, std::uint32_t lcb,
                                   const Limits& limits = {});

// What stands at a CP.
struct CharAt {
  enum class Kind : std::uint8_t { Char, Continue, End };
  Kind kind = Kind::End;
  char32_t ch = 0;
  std::uint32_t cps = 1;   // CPs the character takes (2 for a surrogate pair)
  std::uint32_t next = 0;  // for Continue: the CP to go on at
};

// Remembers where the last CP lay, so that lookups walking through the text find their piece
// without a search; the answers are those of the search.
class PieceCursor {
 public:
  // The number of boundaries at most the CP.
  std::size_t boundaries_upto(const PieceTable& pt, std::uint32_t cp);

 private:
  std::size_t k_ = 0;
};

CharAt char_at(const PieceTable& pt, Bytes word_document, std::uint32_t cp);
CharAt char_at(const PieceTable& pt, Bytes word_document, std::uint32_t cp, PieceCursor& cursor);

// The index of the piece holding the CP, or nothing.
std::optional<std::size_t> piece_index(const PieceTable& pt, std::uint32_t cp);
std::optional<std::size_t> piece_index(const PieceTable& pt, std::uint32_t cp, PieceCursor& cursor);

// The FC of a CP; 0 outside the pieces or when the sum overflows.
std::uint32_t fc_of_cp(const PieceTable& pt, std::uint32_t cp);
std::uint32_t fc_of_cp(const PieceTable& pt, std::uint32_t cp, PieceCursor& cursor);

struct BinTable {
  std::vector<std::uint32_t> fcs;    // n + 1 boundaries
  std::vector<std::uint32_t> pages;  // n page numbers (low 22 bits)
  bool ascending = false;            // the boundaries never decrease
};

DocbinResult<BinTable> read_bin_table(Bytes table, std::uint32_t fc, std::uint32_t lcb,
                                      const Limits& limits = {});

// The character property list covering the FC; empty when there is none.
Bytes chpx_at(const BinTable& bins, Bytes word_document, std::uint32_t fc);

// chpx_at for a sequence of lookups that mostly stay on one formatting page: the page's runs
// are prepared once, then each lookup is a binary search with the same answer as chpx_at.
class ChpxCursor {
 public:
  Bytes at(const BinTable& bins, Bytes word_document, std::uint32_t fc);

 private:
  const std::uint8_t* page_ = nullptr;
  std::size_t entry_ = 0;  // the bin-table entry of that page
  std::size_t crun_ = 0;
  std::array<std::uint32_t, 102> suffix_min_{};  // smallest run start FC from each run on
};

struct Papx {
  std::uint16_t style = 0;
  Bytes sprms;
};

// The style index and paragraph property list covering the FC; (0, empty) when there are
// none.
Papx papx_at(const BinTable& bins, Bytes word_document, std::uint32_t fc);

}  // namespace docbin
