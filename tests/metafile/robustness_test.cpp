// Damaged and hostile pictures: truncations at every length and deterministic random
// mutations of small but varied pictures must parse or fail cleanly, never crash, and
// whatever parses must keep the item invariants.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "metafile/metafile.h"
#include "metafile/writer.h"

namespace metafile {
namespace {

using mftest::ByteVec;
using mftest::pt16;
using mftest::u;
using mftest::w16;

// Handles tie these records together: 38, 39 and 95 create objects 1, 2 and 4, and each 37 record
// selects one of them, so a create must stay ahead of its select. Counts must match the data too:
// record 91 announces 2 polygons and 5 points, then counts 3 and 2, then exactly five points.
ByteVec rich_emf() {
  mftest::EmfHeader h;
  h.bounds[2] = h.bounds[3] = 200;
  h.frame[2] = h.frame[3] = 5000;
  const auto header = mftest::dib_header(mftest::DibSpec(3, 2, 24));
  const auto bits = mftest::rows24({{0xFF0000, 0x00FF00, 0x0000FF}, {0, 0xFFFFFF, 0x808080}});
  const auto header8 = mftest::dib_header(mftest::DibSpec(2, 2, 8).used(2).pal({0x102030, 0xF0E0D0}));
  const ByteVec bits8{0, 1, 0, 0, 1, 0, 0, 0};
  return mftest::EmfWriter(h)
      .rec(17, {8})
      .rec(9, {100, 100})
      .rec(11, {200, 200})
      .rec(38, {1, 0, 3, 0, 0x0000FF})
      .rec(39, {2, 0, 0x00FF00, 0})
      .rec(37, {1})
      .rec(37, {2})
      .rec(43, {10, 10, 50, 40})
      .rec(42, {20, 20, 60, 70})
      .rec(44, {0, 0, 30, 30, 8, 8})
      .rec(47, {0, 0, 40, 40, 40, 20, 20, 40})
      .rec(33, {})
      .rec(59, {})
      .rec(27, {5, 5})
      .rec(88, {0, 0, 0, 0, 3, pt16(1, 1), pt16(2, 3), pt16(4, 4)})
      .rec(89, {0, 0, 0, 0, 2, pt16(9, 9), pt16(1, 9)})
      .rec(61, {})
      .rec(60, {})
      .rec(63, {0, 0, 0, 0})
      .rec(34, {u(-1)})
      .rec(91, {0, 0, 0, 0, 2, 5, 3, 2, pt16(0, 0), pt16(4, 0), pt16(4, 4), pt16(8, 8), pt16(9, 9)})
      .rec(2, {0, 0, 0, 0, 4, 0, 0, 10, 0, 10, 10, 0, 10})
      .rec(36, {0x3F800000, 0, 0, 0x3F800000, 0x40A00000, 0, 4})
      .bitmap(81, mftest::stretch_dibits_fixed(0, 0, 30, 20, 0, 0, 3, 2, 0x00EE0086), 48, header, bits)
      .bitmap(114, mftest::blend_fixed(5, 5, 6, 4, 200u << 16, 1, 0, 2, 2), 84, header, bits)
      .bitmap(77, mftest::blend_fixed(0, 50, 20, -20, 0x00CC0020, 0, 0, 2, 2), 84, header8, bits8)
      .rec(76, {0, 0, 0, 0, 1, 2, 3, 4, 0x00F00021})
      .rec(95, {4, 0, 0, 0, 0, 0x00010000, 6, 0, 0x00112233, 0, 0})
      .rec(37, {4})
      .rec(7, {0, 0, 0, 0, 1, 2, 2, 7, 7, 8, 8})
      .finish();
}

// Slots follow the order of creation: the 0x02FB font takes slot 0, the pen 1 and the brush 2,
// which is why the selects say 1 and 2. A creating record added before them would shift these
// numbers. The later delete of slot 0 hits the font, which is not selected.
ByteVec rich_wmf() {
  ByteVec dib = mftest::dib_header(mftest::DibSpec(2, 2, 4).used(3).pal({0xFF0000, 0x00FF00, 0x0000FF}));
  // At 4 bits a pixel the high half comes first: 0x01 holds indexes 0 and 1, 0x20 holds 2 and 0.
  // DIB rows are padded to four bytes, and index 2 is the last of the three palette entries.
  const ByteVec rows{0x01, 0, 0, 0, 0x20, 0, 0, 0};
  dib.insert(dib.end(), rows.begin(), rows.end());
  return mftest::WmfWriter(mftest::Placeable{0, 0, 1000, 800, 1440})
      .rec(0x0103, {8})
      .rec(0x020B, {0, 0})
      .rec(0x020C, {800, 1000})
      .rec(0x02FB, {12, 0, 0, 0, 400, 0, 0, 0, 0})
      .rec(0x02FA, {0, 3, 0, 0x00FF, 0})
      .rec(0x02FC, {0, 0xFF00, 0, 0})
      .rec(0x012D, {1})
      .rec(0x012D, {2})
      .rec(0x041B, {400, 500, 100, 100})
      .rec(0x0418, {300, 300, 10, 10})
      .rec(0x061C, {20, 20, 400, 400, 200, 200})
      .rec(0x0830, {0, 100, 100, 0, 200, 200, 0, 0})
      .rec(0x0324, {3, 1, 2, 30, 4, 5, 60})
      .rec(0x0538, {2, 2, 3, 0, 0, 10, 0, 50, 50, 60, 50, 60, 60})
      .rec(0x001E, {})
      .rec(0x0214, {10, 10})
      .rec(0x0213, {90, 90})
      .rec(0x0127, {w16(-1)})
      .rec(0x01F0, {0})
      .rec(0x0940, {0x0062, 0x00FF, 0, 0, 0, 6, 5, 4, 3})
      .with_bitmap(0x0F43, {0x0020, 0x00CC, 0, 2, 2, 0, 0, 100, 200, 30, 40}, dib)
      .with_bitmap(0x0B41, {0x0020, 0x00CC, 1, 1, 0, 0, 50, w16(-50), 0, 500}, dib)
      .finish();
}

// Must stay void, because a failing ASSERT returns without a value. It leaves only this function,
// so the loops in the tests ask HasFatalFailure afterwards.
void check_invariants(const Metafile& m) {
  ASSERT_TRUE(std::isfinite(m.width) && std::isfinite(m.height));
  for (const MetaItem& item : m.items) {
    if (const auto* p = std::get_if<MetaItem::Path>(&item.value)) {
      ASSERT_GE(p->commands.size(), 2u);
      for (const PathCmd& c : p->commands) {
        // Each point slot is checked whatever the command's tag, so slots a command does not use
        // must hold finite numbers as well.
        for (const PointF& pt : c.p) ASSERT_TRUE(std::isfinite(pt.x) && std::isfinite(pt.y));
      }
      if (p->stroke) {
        ASSERT_TRUE(std::isfinite(p->stroke_width) && p->stroke_width >= 0);
      }
    } else {
      const auto& img = std::get<MetaItem::Image>(item.value);
      // Four bytes a pixel. Widening the width first keeps the product out of 32-bit arithmetic,
      // where 65536 x 65536 would wrap to 0.
      ASSERT_EQ(img.pixels.size(), std::size_t{img.width} * img.height * 4);
      ASSERT_TRUE(std::isfinite(img.x) && std::isfinite(img.y));
      // Mirroring has to be in the pixel order already, so a negative size is an error here; zero
      // is allowed.
      ASSERT_TRUE(img.w >= 0 && img.h >= 0 && std::isfinite(img.w) && std::isfinite(img.h));
    }
  }
  for (const PlacedItem& placed : place_metafile(m, 10, 10, 300, 200, {0.1f, 0, 0.2f, 0.05f})) {
    if (const auto* img = std::get_if<PlacedImage>(&placed)) {
      ASSERT_LT(img->index, m.items.size());
      ASSERT_TRUE(std::holds_alternative<MetaItem::Image>(m.items[img->index].value));
      ASSERT_LT(img->x0, img->x1);
      ASSERT_LT(img->y0, img->y1);
    }
  }
}

// Parses the bytes; returns whether they parsed, checking what came out.
bool exercise(const ByteVec& bytes) {
  const auto m = parse_metafile(bytes);
  if (m) check_invariants(*m);
  return m.has_value();
}

// xorshift: the same mutations on every run.
struct Rng {
  // Must not start at zero: shifts and xors of zero give zero for ever.
  std::uint64_t s;
  std::uint64_t next() {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    return s;
  }
  std::size_t below(std::size_t n) { return static_cast<std::size_t>(next() % n); }
};

// Makes one to four edits in place and keeps the length. The buffer must not be empty, since
// below(b.size()) would then divide by zero.
void mutate(ByteVec& b, Rng& rng) {
  static constexpr std::uint32_t kWords[] = {0, 1, 0xFFFFFFFF, 0x7FFFFFFF, 0x80000000, 2'000'000, 2'000'001,
                                             0xFFFF, 0x8000, 4095, 4096, 40, 12};
  const std::size_t edits = 1 + rng.below(4);
  for (std::size_t e = 0; e < edits; ++e) {
    const std::size_t at = rng.below(b.size());
    switch (rng.below(3)) {
      case 0: b[at] = static_cast<std::uint8_t>(rng.next()); break;
      case 1: b[at] ^= static_cast<std::uint8_t>(1u << rng.below(8)); break;
      default: {
        const std::uint32_t v = kWords[rng.below(std::size(kWords))];
        // Writes the word low byte first and cuts it at the end of the buffer: 4096 becomes 00 10
        // 00 00, or just 00 10 when two bytes are left.
        for (std::size_t k = 0; k < 4 && at + k < b.size(); ++k) b[at + k] = static_cast<std::uint8_t>(v >> (8 * k));
      }
    }
  }
}

std::vector<ByteVec> fixtures() {
  // The built-in pictures come first, so the random draws MutatedInputs spends on them do not
  // depend on what the directory holds.
  std::vector<ByteVec> out{rich_emf(), rich_wmf()};
  const std::filesystem::path dir(HALCYON_TEST_DATA);
  if (std::filesystem::exists(dir)) {
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      std::ifstream in(entry.path(), std::ios::binary);
      out.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
  }
  return out;
}

TEST(MetafileRobustness, FixturesParse) {
  const ByteVec emf = rich_emf();
  const auto e = parse_metafile(emf);
  ASSERT_TRUE(e);
  // A parse can succeed with records skipped, so the item count is what shows that the drawing
  // records were understood.
  EXPECT_GE(e->items.size(), 12u);
  const ByteVec wmf = rich_wmf();
  const auto w = parse_metafile(wmf);
  ASSERT_TRUE(w);
  EXPECT_GE(w->items.size(), 9u);
  for (const ByteVec& f : fixtures()) EXPECT_TRUE(exercise(f));
}

TEST(MetafileRobustness, TruncatedInputs) {
  for (const ByteVec& f : fixtures()) {
    for (std::size_t n = 0; n < f.size(); ++n) {
      // The prefix gets a buffer of its own, so a read past the cut leaves the vector instead of
      // finding the remaining bytes. The result is ignored because a cut picture may parse or
      // fail.
      exercise(ByteVec(f.begin(), f.begin() + static_cast<std::ptrdiff_t>(n)));
      if (HasFatalFailure()) return;
    }
  }
}

TEST(MetafileRobustness, MutatedInputs) {
  Rng rng{0x9E3779B97F4A7C15ull};
  for (const ByteVec& f : fixtures()) {
    int parsed = 0;
    for (int i = 0; i < 20000; ++i) {
      // Start from the intact picture each time; otherwise the damage would pile up from round to
      // round.
      ByteVec b = f;
      mutate(b, rng);
      parsed += exercise(b);
      if (HasFatalFailure()) return;
    }
    // Most mutations must get past the header, or the records are never exercised.
    EXPECT_GT(parsed, 10000);
  }
}

}  // namespace
}  // namespace metafile
