// The piece table, characters at CPs and the formatting pages.
#include <gtest/gtest.h>

#include "doc_builder.h"
#include "docbin/pieces.h"

namespace docbin {
namespace {

using namespace test;

struct PieceSpec {
  std::uint32_t fc;  // 30-bit field as stored
  bool compressed;
};

ByteVec plc_pcd(const std::vector<std::uint32_t>& cps, const std::vector<PieceSpec>& pieces) {
  ByteVec b;
  for (std::uint32_t cp : cps) add32(b, cp);
  for (const PieceSpec& p : pieces) {
    add16(b, 0);
    add32(b, p.fc | (p.compressed ? 0x40000000u : 0));
    add16(b, 0);
  }
  return b;
}

ByteVec clx_of(const ByteVec& plc) {
  ByteVec b;
  add8(b, 0x02);
  add32(b, static_cast<std::uint32_t>(plc.size()));
  append(b, plc);
  return b;
}

TEST(DocbinPieces, ClxErrors) {
  struct Case {
    const char* what;
    ByteVec clx;
    std::uint32_t lcb;  // 0: the Clx's size
    std::string error;
  };
  ByteVec prc_then_nothing = {0x01, 0x02, 0x00, 0xAA, 0xBB};
  ByteVec plc = plc_pcd({0, 5}, {{0x1000, false}});
  ByteVec outside = clx_of(plc);
  put32(outside, 1, 100);
  ByteVec odd_size = {0x02, 5, 0, 0, 0, 1, 2, 3, 4, 5};
  ByteVec big = {0x02};
  add32(big, 12'000'016);
  big.resize(12'000'016 + 5, 0);
  const std::vector<Case> cases = {
      {"empty", {}, 0, "malformed document: empty Clx"},
      {"truncated prc", {0x01, 0x00}, 0, "malformed document: truncated Prc"},
      {"no pcdt", prc_then_nothing, 0, "malformed document: Clx ends before the Pcdt"},
      {"unknown item", {0x07, 0, 0}, 0, "malformed document: unexpected Clx item 0x07"},
      {"truncated pcdt", {0x02, 0, 0}, 0, "malformed document: truncated Pcdt"},
      {"plc outside", outside, 0, "malformed document: PlcPcd is outside the Clx"},
      {"plc size", odd_size, 0, "malformed document: PlcPcd is 5 bytes"},
      {"too many pieces", big, 0, "limit exceeded: piece table has 1000001 pieces"},
  };
  for (const Case& c : cases) {
    const std::uint32_t lcb = c.lcb ? c.lcb : static_cast<std::uint32_t>(c.clx.size());
    auto pt = parse_clx(c.clx, 0, lcb);
    ASSERT_FALSE(pt.has_value()) << c.what;
    EXPECT_EQ(pt.error().text(), c.error) << c.what;
  }
  EXPECT_EQ(parse_clx(ByteVec(10, 0), 4, 7).error().text(), "malformed document: Clx at 4+7 is outside the Table stream");
  Limits small;
  small.pieces = 1;
  const ByteVec two = clx_of(plc_pcd({0, 1, 2}, {{0, false}, {0, false}}));
  EXPECT_EQ(parse_clx(two, 0, static_cast<std::uint32_t>(two.size()), small).error().text(),
            "limit exceeded: piece table has 2 pieces");
}

TEST(DocbinPieces, ClxKeepsPropertyListsAndRaisesDecreasingCps) {
  ByteVec clx = {0x01, 0x02, 0x00, 0x35, 0x08};
  append(clx, clx_of(plc_pcd({0, 10, 4, 12}, {{0, false}, {0, true}, {0, false}})));
  auto pt = parse_clx(clx, 0, static_cast<std::uint32_t>(clx.size()));
  ASSERT_TRUE(pt.has_value()) << pt.error().text();
  EXPECT_EQ(pt->cps, (std::vector<std::uint32_t>{0, 10, 10, 12}));
  ASSERT_EQ(pt->grpprls.size(), 1u);
  EXPECT_EQ(pt->grpprls[0], (std::vector<std::uint8_t>{0x35, 0x08}));
  EXPECT_TRUE(pt->pieces[1].compressed);
}

PieceTable table_of(const std::vector<std::uint32_t>& cps, const std::vector<PieceSpec>& pieces) {
  PieceTable pt;
  pt.cps = cps;
  for (const PieceSpec& p : pieces) pt.pieces.push_back(Piece{p.fc, p.compressed, 0});
  return pt;
}

TEST(DocbinPieces, CharactersAtCps) {
  ByteVec wd(64, 0);
  wd[8] = 0x92;
  wd[9] = 0x81;
  wd[10] = 'a';
  // 16-bit units at 20: a pair split over two pieces, a lone low surrogate, a whole pair.
  put16(wd, 20, 0xD83D);
  put16(wd, 22, 0xDE00);
  put16(wd, 24, 0xDC00);
  put16(wd, 26, 0xD83D);
  put16(wd, 28, 0xDE00);
  // Pieces: [2,5) 8-bit at byte 8; [5,6) and [6,10) 16-bit at 20 and 22; [10,12) beyond the
  // stream; [12,13) at 10.
  const PieceTable pt = table_of({2, 5, 6, 10, 12, 13},
                                 {{16, true}, {20, false}, {22, false}, {1000, false}, {20, true}});
  struct Case {
    std::uint32_t cp;
    CharAt::Kind kind;
    char32_t ch;
    std::uint32_t cps_or_next;
  };
  using K = CharAt::Kind;
  const std::vector<Case> cases = {
      {0, K::Continue, 0, 2},       // before the first piece
      {2, K::Char, U'\u2019', 1},   // 0x92
      {3, K::Char, U'\u0081', 1},   // undefined bytes keep their value
      {4, K::Char, U'a', 1},
      {5, K::Char, 0xFFFD, 1},      // high surrogate whose partner lies in the next piece
      {6, K::Char, 0xFFFD, 1},      // the low half
      {7, K::Char, 0xFFFD, 1},      // lone low surrogate
      {8, K::Char, 0x1F600, 2},     // a pair inside one piece
      {10, K::Continue, 0, 12},     // bytes beyond the stream
      {12, K::Char, U'a', 1},
      {13, K::End, 0, 0},
  };
  for (const Case& c : cases) {
    const CharAt at = char_at(pt, wd, c.cp);
    EXPECT_EQ(at.kind, c.kind) << c.cp;
    if (c.kind == K::Char) {
      EXPECT_EQ(at.ch, c.ch) << c.cp;
      EXPECT_EQ(at.cps, c.cps_or_next) << c.cp;
    } else if (c.kind == K::Continue) {
      EXPECT_EQ(at.next, c.cps_or_next) << c.cp;
    }
  }
  EXPECT_EQ(fc_of_cp(pt, 3), 9u);
  EXPECT_EQ(fc_of_cp(pt, 7), 24u);
  EXPECT_EQ(fc_of_cp(pt, 1), 0u);
  EXPECT_EQ(fc_of_cp(pt, 13), 0u);
  EXPECT_EQ(fc_of_cp(table_of({0, 1}, {{0x3FFFFFFF, false}}), 0), 0x3FFFFFFFu);
  EXPECT_EQ(fc_of_cp(table_of({0, 0x80000000u}, {{0x3FFFFFFF, false}}), 0x7FFFFFFF), 0u);
}

TEST(DocbinPieces, BinTables) {
  ByteVec bins;
  add32(bins, 0);
  add32(bins, 100);
  add32(bins, 0xFFC00001u);  // only the low 22 bits count
  auto bt = read_bin_table(bins, 0, 12);
  ASSERT_TRUE(bt.has_value());
  EXPECT_EQ(bt->pages, (std::vector<std::uint32_t>{1}));
  EXPECT_TRUE(bt->ascending);
  EXPECT_TRUE(read_bin_table(bins, 0, 11)->fcs.empty());  // not 4 + 8n: no formatting
  EXPECT_EQ(read_bin_table(bins, 4, 12).error().text(), "malformed document: bin table outside the Table stream");
  Limits small;
  small.bin_entries = 0;
  EXPECT_EQ(read_bin_table(bins, 0, 12, small).error().text(), "limit exceeded: bin table has 1 entries");
  ByteVec huge(800'012, 0);
  EXPECT_EQ(read_bin_table(huge, 0, 800'012).error().text(), "limit exceeded: bin table has 100001 entries");
}

TEST(DocbinPieces, FormattingPages) {
  const ByteVec bold = sprm(0x0835, {1});
  const ByteVec italic = sprm(0x0836, {1});
  ByteVec wd(1024, 0);
  const ByteVec chp = chpx_page({100, 110, 120, 130}, {bold, {}, italic});
  std::copy(chp.begin(), chp.end(), wd.begin() + 512);
  BinTable bins{{100, 130}, {1}};
  EXPECT_EQ(ByteVec(chpx_at(bins, wd, 105).begin(), chpx_at(bins, wd, 105).end()), bold);
  EXPECT_TRUE(chpx_at(bins, wd, 115).empty());
  EXPECT_EQ(ByteVec(chpx_at(bins, wd, 125).begin(), chpx_at(bins, wd, 125).end()), italic);
  EXPECT_TRUE(chpx_at(bins, wd, 99).empty());
  EXPECT_TRUE(chpx_at(bins, wd, 130).empty());
  EXPECT_TRUE(chpx_at(BinTable{{100, 130}, {2}}, wd, 105).empty());          // page beyond the stream
  EXPECT_TRUE(chpx_at(BinTable{{100, 130}, {0x800001}}, wd, 105).empty());   // page number too large

  // The cursor answers as the lookup does, also on a page whose runs are out of order.
  ByteVec two_pages(1536, 0);
  const ByteVec sorted = chpx_page({100, 110, 120, 130}, {bold, {}, italic});
  const ByteVec unsorted = chpx_page({140, 120, 150, 130, 160}, {bold, italic, bold, {}});
  std::copy(sorted.begin(), sorted.end(), two_pages.begin() + 512);
  std::copy(unsorted.begin(), unsorted.end(), two_pages.begin() + 1024);
  for (const bool ascending : {false, true}) {
    const BinTable both{{100, 140, 170}, {1, 2}, ascending};
    ChpxCursor cursor;
    for (std::uint32_t fc : {105u, 125u, 99u, 145u, 125u, 135u, 155u, 165u, 115u, 141u, 170u, 100u, 139u}) {
      const Bytes want = chpx_at(both, two_pages, fc);
      const Bytes got = cursor.at(both, two_pages, fc);
      EXPECT_EQ(ByteVec(got.begin(), got.end()), ByteVec(want.begin(), want.end())) << fc;
    }
  }

  ByteVec pwd(1024, 0);
  const ByteVec pap = papx_page({0, 10, 20}, {3, 7}, {sprm(0x2403, {1}), {}});
  std::copy(pap.begin(), pap.end(), pwd.begin() + 512);
  const BinTable pbins{{0, 20}, {1}};
  const Papx first = papx_at(pbins, pwd, 5);
  EXPECT_EQ(first.style, 3u);
  EXPECT_EQ(ByteVec(first.sprms.begin(), first.sprms.begin() + 3), sprm(0x2403, {1}));
  EXPECT_EQ(papx_at(pbins, pwd, 15).style, 7u);
  // From crun 127 on no run can be listed.
  pwd[1023] = 127;
  EXPECT_EQ(papx_at(pbins, pwd, 5).style, 0u);
}

}  // namespace
}  // namespace docbin
