// The file information block at the start of the "WordDocument" stream: the checks that
// tell a Word 97-2003 file from everything else, the story lengths and the table of
// (offset, length) pairs that locate every other structure. Pure functions; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "docbin/bytes.h"
#include "docbin/error.h"

namespace docbin {

// The reader's limits. Tests lower them; a real import uses the defaults.
struct Limits {
  std::uint64_t stream_bytes = 0x40000000;  // per stream (WordDocument, table, Data)
  std::uint64_t characters = 100'000'000;   // the seven story lengths together
  std::uint64_t pieces = 1'000'000;         // pieces of the piece table
  std::uint64_t bin_entries = 100'000;      // entries of one bin table
  std::uint32_t parts = 50'000;             // parts of the document
  std::uint64_t paragraphs = 500'000;       // paragraphs of all stories together
};

struct Fib {
  std::vector<std::uint32_t> fc_lcb;  // pair k: values 2k (fc) and 2k + 1 (lcb)
  std::uint32_t ccp_text = 0;
  std::uint32_t ccp_ftn = 0;
  std::uint32_t ccp_hdd = 0;
  std::uint32_t ccp_atn = 0;
  std::uint32_t ccp_edn = 0;
  std::uint32_t ccp_txbx = 0;
  std::uint32_t ccp_hdr_txbx = 0;
  bool encrypted = false;
  bool table_one = false;  // the table stream is "1Table"

  // (fc, lcb) of pair k; nothing when the pair lies beyond the list.
  std::optional<std::pair<std::uint32_t, std::uint32_t>> pair(std::size_t k) const {
    if (2 * k + 1 >= fc_lcb.size()) return std::nullopt;
    return std::pair{fc_lcb[2 * k], fc_lcb[2 * k + 1]};
  }
};

// Pair indices of the structures the reader uses.
namespace pair {
inline constexpr std::size_t kStsh = 1;
inline constexpr std::size_t kFootnoteRefs = 2;
inline constexpr std::size_t kFootnoteText = 3;
inline constexpr std::size_t kSections = 6;
inline constexpr std::size_t kHeaders = 11;
inline constexpr std::size_t kChpxBins = 12;
inline constexpr std::size_t kPapxBins = 13;
inline constexpr std::size_t kFonts = 15;
inline constexpr std::size_t kBookmarkNames = 21;
inline constexpr std::size_t kBookmarkStarts = 22;
inline constexpr std::size_t kBookmarkEnds = 23;
inline constexpr std::size_t kClx = 33;
inline constexpr std::size_t kEndnoteRefs = 46;
inline constexpr std::size_t kEndnoteText = 47;
inline constexpr std::size_t kListDefs = 73;
inline constexpr std::size_t kListOverrides = 74;
}  // namespace pair

// Checks and reads the block. An encrypted file is refused as soon as the flags are read:
// everything after the block's first 68 bytes is then ciphertext.
DocbinResult<Fib> parse_fib(Bytes word_document, const Limits& limits = {});

}  // namespace docbin
