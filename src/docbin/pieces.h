// The piece table and the formatting bin tables: where each character of the text lies in
// the "WordDocument" stream, and which character and paragraph property lists cover it.
// The tables are read once per import; the lookups are pure and never fail.
#pragma once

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

CharAt char_at(const PieceTable& pt, Bytes word_document, std::uint32_t cp);

// The index of the piece holding the CP, or nothing.
std::optional<std::size_t> piece_index(const PieceTable& pt, std::uint32_t cp);

// The FC of a CP; 0 outside the pieces or when the sum overflows.
std::uint32_t fc_of_cp(const PieceTable& pt, std::uint32_t cp);

struct BinTable {
  std::vector<std::uint32_t> fcs;    // n + 1 boundaries
  std::vector<std::uint32_t> pages;  // n page numbers (low 22 bits)
};

DocbinResult<BinTable> read_bin_table(Bytes table, std::uint32_t fc, std::uint32_t lcb,
                                      const Limits& limits = {});

// The character property list covering the FC; empty when there is none.
Bytes chpx_at(const BinTable& bins, Bytes word_document, std::uint32_t fc);

struct Papx {
  std::uint16_t style = 0;
  Bytes sprms;
};

// The style index and paragraph property list covering the FC; (0, empty) when there are
// none.
Papx papx_at(const BinTable& bins, Bytes word_document, std::uint32_t fc);

}  // namespace docbin
