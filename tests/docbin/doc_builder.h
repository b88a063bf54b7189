// Small byte builders for legacy documents: a file information block, streams, piece tables,
// formatting pages and property lists, wrapped into a compound file.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "container/compound.h"

namespace docbin::test {

using ByteVec = std::vector<std::uint8_t>;

inline void put16(ByteVec& b, std::size_t at, std::uint16_t v) {
  if (b.size() < at + 2) b.resize(at + 2);
  b[at] = static_cast<std::uint8_t>(v);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
inline void put32(ByteVec& b, std::size_t at, std::uint32_t v) {
  if (b.size() < at + 4) b.resize(at + 4);
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
inline void add8(ByteVec& b, std::uint8_t v) { b.push_back(v); }
inline void add16(ByteVec& b, std::uint16_t v) { put16(b, b.size(), v); }
inline void add32(ByteVec& b, std::uint32_t v) { put32(b, b.size(), v); }
inline void append(ByteVec& b, const ByteVec& more) { b.insert(b.end(), more.begin(), more.end()); }

// One property modifier: opcode and operand bytes.
inline ByteVec sprm(std::uint16_t opcode, std::initializer_list<std::uint8_t> operand = {}) {
  ByteVec b;
  b.reserve(2 + operand.size());
  b.push_back(static_cast<std::uint8_t>(opcode));
  b.push_back(static_cast<std::uint8_t>(opcode >> 8));
  for (std::uint8_t v : operand) b.push_back(v);
  return b;
}
inline ByteVec sprm16(std::uint16_t opcode, std::uint16_t value) {
  ByteVec b;
  add16(b, opcode);
  add16(b, value);
  return b;
}
inline ByteVec cat(std::initializer_list<ByteVec> parts) {
  ByteVec b;
  for (const ByteVec& p : parts) append(b, p);
  return b;
}

inline ByteVec utf16(std::u16string_view s) {
  ByteVec b;
  for (char16_t c : s) add16(b, static_cast<std::uint16_t>(c));
  return b;
}

// A FIB of nFib 0x00C1 with 0x5D pairs.
struct FibBytes {
  static constexpr std::uint16_t kPairs = 0x5D;
  ByteVec bytes = ByteVec(154 + 8 * kPairs, 0);
  FibBytes() {
    put16(bytes, 0, 0xA5EC);
    put16(bytes, 2, 0x00C1);
    put16(bytes, 32, 14);
    put16(bytes, 62, 22);
    put16(bytes, 152, kPairs);
  }
  void set_pair(std::size_t k, std::uint32_t fc, std::uint32_t lcb) {
    put32(bytes, 154 + 8 * k, fc);
    put32(bytes, 154 + 8 * k + 4, lcb);
  }
  // 0 text, 1 footnotes, 2 headers, 3 comments, 4 endnotes, 5 text boxes, 6 header text boxes.
  void set_ccp(std::size_t story, std::int32_t n) {
    static constexpr std::array<std::size_t, 7> kAt{76, 80, 84, 92, 96, 100, 104};
    put32(bytes, kAt[story], static_cast<std::uint32_t>(n));
  }
};

// A formatting page: runs [fcs[i], fcs[i+1]) with one property list each (empty: none).
// Character pages hold CHPX, paragraph pages PAPX with the style index before the list.
inline ByteVec chpx_page(const std::vector<std::uint32_t>& fcs, const std::vector<ByteVec>& lists) {
  ByteVec page(512, 0);
  const std::size_t crun = lists.size();
  for (std::size_t i = 0; i < fcs.size(); ++i) put32(page, 4 * i, fcs[i]);
  std::size_t free_at = 511;
  for (std::size_t r = 0; r < crun; ++r) {
    if (lists[r].empty()) continue;
    free_at -= lists[r].size() + 1;
    free_at &= ~std::size_t{1};
    page[free_at] = static_cast<std::uint8_t>(lists[r].size());
    std::copy(lists[r].begin(), lists[r].end(), page.begin() + free_at + 1);
    page[4 * (crun + 1) + r] = static_cast<std::uint8_t>(free_at / 2);
  }
  page[511] = static_cast<std::uint8_t>(crun);
  return page;
}

inline ByteVec papx_page(const std::vector<std::uint32_t>& fcs, const std::vector<std::uint16_t>& styles,
                         const std::vector<ByteVec>& lists) {
  ByteVec page(512, 0);
  const std::size_t crun = lists.size();
  for (std::size_t i = 0; i < fcs.size(); ++i) put32(page, 4 * i, fcs[i]);
  std::size_t free_at = 511;
  for (std::size_t r = 0; r < crun; ++r) {
    ByteVec body;
    add16(body, styles[r]);
    append(body, lists[r]);
    if (body.size() % 2) body.push_back(0);  // cb' form: 2 * cb' bytes
    free_at -= body.size() + 2;
    free_at &= ~std::size_t{1};
    page[free_at] = 0;
    page[free_at + 1] = static_cast<std::uint8_t>(body.size() / 2);
    std::copy(body.begin(), body.end(), page.begin() + free_at + 2);
    page[4 * (crun + 1) + 13 * r] = static_cast<std::uint8_t>(free_at / 2);
  }
  page[511] = static_cast<std::uint8_t>(crun);
  return page;
}

// A whole document: text in one 16-bit piece at offset 0x800 of the WordDocument stream,
// formatting pages after it, and the table structures that the test adds.
struct DocBuilder {
  FibBytes fib;
  ByteVec table;
  ByteVec data;
  ByteVec text_bytes;     // placed at kTextFc
  std::vector<ByteVec> pages;  // placed from kFirstPage on
  bool compressed = false;
  bool with_data = false;
  std::string table_name = "0Table";
  static constexpr std::uint32_t kTextFc = 0x800;
  static constexpr std::uint32_t kFirstPage = 16;  // page number; 16 × 512 = 0x2000

  // Sets the whole text (all stories one after another) as one piece.
  void set_text(std::u16string_view all, std::int32_t ccp_text) {
    text_bytes = utf16(all);
    fib.set_ccp(0, ccp_text);
    ByteVec clx;
    add8(clx, 0x02);
    add32(clx, 4 + 4 + 8);
    add32(clx, 0);
    add32(clx, static_cast<std::uint32_t>(all.size()));
    add16(clx, 0);
    add32(clx, kTextFc);
    add16(clx, 0);
    add_table(33, clx);
  }
  void set_text_8bit(const ByteVec& bytes, std::int32_t ccp_text) {
    text_bytes = bytes;
    fib.set_ccp(0, ccp_text);
    ByteVec clx;
    add8(clx, 0x02);
    add32(clx, 16);
    add32(clx, 0);
    add32(clx, static_cast<std::uint32_t>(bytes.size()));
    add16(clx, 0);
    add32(clx, (kTextFc * 2) | 0x40000000u);
    add16(clx, 0);
    add_table(33, clx);
  }
  // FC of character CP of the 16-bit text.
  static std::uint32_t fc(std::uint32_t cp) { return kTextFc + 2 * cp; }

  std::uint32_t add_table(std::size_t pair, const ByteVec& bytes) {
    const auto at = static_cast<std::uint32_t>(table.size());
    append(table, bytes);
    fib.set_pair(pair, at, static_cast<std::uint32_t>(bytes.size()));
    return at;
  }
  // A page and its bin-table entry over [from, to) FCs; pair 12 (characters) or 13.
  void add_bin(std::size_t pair, std::uint32_t from, std::uint32_t to, ByteVec page) {
    pages.push_back(std::move(page));
    ByteVec bin;
    add32(bin, from);
    add32(bin, to);
    add32(bin, kFirstPage + static_cast<std::uint32_t>(pages.size()) - 1);
    add_table(pair, bin);
  }

  ByteVec word_document() const {
    ByteVec wd = fib.bytes;
    wd.resize(kTextFc, 0);
    append(wd, text_bytes);
    if (!pages.empty()) {
      wd.resize(std::max<std::size_t>(wd.size(), kFirstPage * 512), 0);
      wd.resize(kFirstPage * 512, 0);
      for (const ByteVec& p : pages) append(wd, p);
    }
    return wd;
  }

  ByteVec build() const {
    const ByteVec wd = word_document();
    std::vector<container::StreamToWrite> streams{{"WordDocument", wd}, {table_name, table}};
    if (with_data) streams.push_back({"Data", data});
    auto file = container::write_compound(streams);
    EXPECT_TRUE(file.has_value());
    return file ? *file : ByteVec{};
  }
};

inline ByteVec compound(std::initializer_list<std::pair<std::string_view, const ByteVec*>> streams) {
  std::vector<container::StreamToWrite> s;
  for (const auto& [name, bytes] : streams) s.push_back({name, *bytes});
  auto file = container::write_compound(s);
  EXPECT_TRUE(file.has_value());
  return file ? *file : ByteVec{};
}

}  // namespace docbin::test
