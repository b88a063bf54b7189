// The compact glyph, advance and cluster lists of a paragraph: every value comes back exactly
// as it was stored, through the shared offset and advance tables and the side table of long
// clusters alike, and long runs shaped on many threads give what one thread gives.
#include <gtest/gtest.h>
#include <oneapi/tbb/task_arena.h>

#include <bit>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "layout/inline/paragraph.h"
#include "layout/inline/shape.h"
#include "layout_fixture.h"

namespace {

using layout::Cluster;
using layout::ClusterKind;
using layout::ClusterList;
using layout::GlyphList;
using layout::ShapedGlyph;

// Bit-exact equality: -0.0 and 0.0 differ, as they do in the bytes a PDF gets.
bool same(const ShapedGlyph& a, const ShapedGlyph& b) {
  return a.glyph == b.glyph && std::bit_cast<std::uint32_t>(a.x) == std::bit_cast<std::uint32_t>(b.x) &&
         std::bit_cast<std::uint32_t>(a.y) == std::bit_cast<std::uint32_t>(b.y);
}

bool same(const Cluster& a, const Cluster& b) {
  return a.kind == b.kind && a.line_flag == b.line_flag && a.lone_stop_or_comma == b.lone_stop_or_comma &&
         a.style == b.style && a.start == b.start && a.end == b.end &&
         std::bit_cast<std::uint32_t>(a.advance) == std::bit_cast<std::uint32_t>(b.advance) &&
         a.glyph_start == b.glyph_start && a.glyph_end == b.glyph_end;
}

// The single values the list reads without making the whole cluster agree with the cluster.
bool same_single_values(const ClusterList& list, std::size_t i, const Cluster& want) {
  return list.kind(i) == want.kind && list.style(i) == want.style && list.text_end(i) == want.end &&
         list.line_flag(i) == (want.line_flag != 0) && list.lone_stop_or_comma(i) == (want.lone_stop_or_comma != 0) &&
         std::bit_cast<std::uint32_t>(list.advance(i)) == std::bit_cast<std::uint32_t>(want.advance);
}

void expect_glyphs(const GlyphList& list, const std::vector<ShapedGlyph>& want) {
  ASSERT_EQ(list.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_TRUE(same(list[i], want[i])) << "glyph " << i << ": " << list[i].glyph << " " << list[i].x << " " << list[i].y;
  }
}

TEST(GlyphList, ValuesComeBackExactly) {
  const std::vector<ShapedGlyph> glyphs{{3, 0, 0},     {4, -0.0f, 0},  {5, 1.5f, 0},  {6, 1.5f, 0},
                                        {7, 0, -2.25f}, {0xFFFF, 1e-30f, 3}, {8, 1.5f, 0}};
  GlyphList list;
  for (const ShapedGlyph& g : glyphs) list.push_back(g);
  expect_glyphs(list, glyphs);

  // Overwriting and shrinking.
  std::vector<ShapedGlyph> want = glyphs;
  want[2] = {9, 0, 0};
  list.set(2, want[2]);
  want.resize(5);
  list.resize(5);
  list.seal();
  want.push_back({10, 7.75f, 0});  // an offset added after sealing
  list.push_back(want.back());
  expect_glyphs(list, want);
}

// A list of plain glyphs keeps no offset indices until a glyph needs one, whether it is added
// or written over an earlier glyph; the glyphs before it keep no offset.
TEST(GlyphList, TheFirstOffsetComesLate) {
  std::vector<ShapedGlyph> want;
  GlyphList added, by_set;
  for (std::uint32_t i = 0; i < 40; ++i) {
    want.push_back({i + 1, 0, 0});
    added.push_back(want.back());
    by_set.push_back(want.back());
  }
  want.push_back({99, 0.5f, -1});
  added.push_back(want.back());
  want.push_back({100, 0, 0});
  added.push_back(want.back());
  expect_glyphs(added, want);

  want.resize(40);
  want[17] = {77, 0, 2.5f};
  by_set.set(17, want[17]);
  expect_glyphs(by_set, want);
  by_set.resize(45);
  want.resize(45);
  expect_glyphs(by_set, want);
}

// Glyph ids past 16 bits and more distinct offsets than a 16-bit index reaches both switch to
// full records without losing what came before.
TEST(GlyphList, WidensForLargeIdsAndManyOffsets) {
  GlyphList ids;
  std::vector<ShapedGlyph> want{{1, 0.5f, 0}, {2, 0, 0}, {0x12345, 2, 1}, {3, 0.5f, 0}};
  for (const ShapedGlyph& g : want) ids.push_back(g);
  expect_glyphs(ids, want);

  GlyphList offsets;
  want.clear();
  for (std::uint32_t i = 0; i < 70'000; ++i) want.push_back({i % 100, static_cast<float>(i) * 0.25f, i % 3 == 0 ? 1.0f : 0.0f});
  for (const ShapedGlyph& g : want) offsets.push_back(g);
  expect_glyphs(offsets, want);

  GlyphList by_set;
  by_set.resize(3);
  by_set.set(1, {0x10000, 0, 0});
  expect_glyphs(by_set, {{0, 0, 0}, {0x10000, 0, 0}, {0, 0, 0}});
}

Cluster cluster(ClusterKind kind, std::uint32_t start, std::uint32_t end, std::uint32_t glyph_start,
                std::uint32_t glyph_end, float advance = 1.25f) {
  Cluster c;
  c.kind = kind;
  c.start = start;
  c.end = end;
  c.glyph_start = glyph_start;
  c.glyph_end = glyph_end;
  c.advance = advance;
  return c;
}

TEST(ClusterList, ValuesComeBackExactly) {
  std::vector<Cluster> want{
      cluster(ClusterKind::Text, 0, 1, 0, 1),
      cluster(ClusterKind::ZeroWidth, 1, 3, 1, 1, 0),
      cluster(ClusterKind::Text, 3, 3 + 254, 1, 7),          // the longest packed
      cluster(ClusterKind::Text, 257, 257 + 255, 7, 8),      // one byte too long
      cluster(ClusterKind::Object, 512, 513, 8, 8 + 7),      // one glyph too many
      cluster(ClusterKind::Text, 0xFFFFFF00u, 0xFFFFFFFFu, 0xFFFFFFF0u, 0xFFFFFFFFu),
      cluster(ClusterKind::Space, 20, 10, 5, 4, -0.0f),      // ends before starts
  };
  want[0].line_flag = 1;
  want[1].lone_stop_or_comma = 1;
  want[4].style = 0xFFFF;
  ClusterList list;
  for (const Cluster& c : want) list.push_back(c);
  ASSERT_EQ(list.size(), want.size());
  std::size_t i = 0;
  for (const Cluster& c : list) {
    EXPECT_TRUE(same(c, want[i])) << "cluster " << i;
    EXPECT_TRUE(same_single_values(list, i, want[i])) << "cluster " << i;
    ++i;
  }
  EXPECT_EQ(i, want.size());
  const std::vector<Cluster> tail = list.slice(3, 99);
  ASSERT_EQ(tail.size(), want.size() - 3);
  for (std::size_t k = 0; k < tail.size(); ++k) EXPECT_TRUE(same(tail[k], want[3 + k])) << "slice " << k;
}

// A cluster moving between the packed form and the side table, and side entries past a
// shrink, leave no stale ends behind.
TEST(ClusterList, RewritesAndShrinksKeepTheEndsRight) {
  ClusterList list;
  for (std::uint32_t k = 0; k < 6; ++k) list.push_back(cluster(ClusterKind::Text, 1000 * k, 1000 * k + 900, k, k + 1));
  list.set(2, cluster(ClusterKind::Text, 2000, 2001, 2, 3));   // long → short
  list.set(0, cluster(ClusterKind::Text, 0, 300, 0, 1));       // long → long
  list.set(1, cluster(ClusterKind::Text, 1000, 1001, 1, 20));  // many glyphs
  list.set_advance(3, 9.5f);
  EXPECT_TRUE(same(list[0], cluster(ClusterKind::Text, 0, 300, 0, 1)));
  EXPECT_TRUE(same(list[1], cluster(ClusterKind::Text, 1000, 1001, 1, 20)));
  EXPECT_TRUE(same(list[2], cluster(ClusterKind::Text, 2000, 2001, 2, 3)));
  EXPECT_TRUE(same(list[3], cluster(ClusterKind::Text, 3000, 3900, 3, 4, 9.5f)));

  list.resize(4);
  list.push_back(cluster(ClusterKind::Text, 4000, 4001, 4, 5));
  EXPECT_TRUE(same(list.back(), cluster(ClusterKind::Text, 4000, 4001, 4, 5)));
  list.resize(7);
  EXPECT_TRUE(same(list[5], Cluster{})) << list[5].end;
  EXPECT_TRUE(same(list[6], Cluster{}));
}

// Clusters over several blocks: ordinary text, text that runs backwards (right-to-left
// shaping), a jump far past the block's start, a style past one byte and a block whose first
// cluster is rewritten after the rest were added all come back as stored.
TEST(ClusterList, BlocksKeepStartsRelativeToTheirFirstCluster) {
  std::vector<Cluster> want;
  std::uint32_t at = 5, glyph = 3;
  for (std::uint32_t k = 0; k < 150; ++k) {
    const std::uint32_t length = 1 + k % 4, glyphs = k % 3;
    want.push_back(cluster(ClusterKind::Text, at, at + length, glyph, glyph + glyphs, 0.25f * k));
    want.back().style = static_cast<std::uint16_t>(k % 5);
    at += length;
    glyph += glyphs;
  }
  for (std::uint32_t k = 40; k < 64; ++k) {  // backwards inside a block
    want[k].start = 1000 - 3 * k;
    want[k].end = want[k].start + 2;
  }
  want[70].start = want[70].end = 70'000;  // far past the block's start
  want[71].style = 300;
  want[72].glyph_start = want[72].glyph_end = 900;
  ClusterList list;
  for (const Cluster& c : want) list.push_back(c);
  want[96] = cluster(ClusterKind::Space, 9, 10, 1, 2, 1.0f);  // before its block's base
  list.set(96, want[96]);
  want[64].style = 2;  // back into the packed form
  list.set(64, want[64]);
  ASSERT_EQ(list.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) EXPECT_TRUE(same(list[i], want[i])) << "cluster " << i;

  list.resize(65);
  list.push_back(want[65]);
  for (std::size_t i = 0; i < 66; ++i) EXPECT_TRUE(same(list[i], want[i])) << "after the shrink, cluster " << i;
}

// Random pushes, rewrites and shrinks over text that is mostly plain (one byte or three, one
// glyph, one style) with now and then a cluster that is not: the list always reads back what
// a plain vector holds. This moves blocks from plain to keeping extra bytes at their first,
// middle and last cluster, in the block being filled and in older ones.
TEST(ClusterList, PlainBlocksAndTheirExceptionsMatchAPlainVector) {
  std::uint64_t seed = 0x2545F4914F6CDD1Dull;
  const auto next = [&](std::uint64_t n) {
    seed ^= seed << 13;
    seed ^= seed >> 7;
    seed ^= seed << 17;
    return seed % n;
  };
  const auto make = [&](const std::vector<Cluster>& before) {
    const Cluster prev = before.empty() ? Cluster{} : before.back();
    const std::uint32_t unit = before.size() % 200 < 100 ? 1 : 3;
    Cluster c = cluster(next(5) == 0 ? ClusterKind::Space : ClusterKind::Text, prev.end, prev.end + unit,
                        prev.glyph_end, prev.glyph_end + 1, static_cast<float>(next(1000)) * 0.125f);
    c.style = before.size() % 300 < 150 ? 1 : 2;
    switch (next(40)) {
      case 0: c.end += 1; break;                          // a ligature of two characters
      case 1: c.glyph_end += 2; break;                    // a cluster of three glyphs
      case 2: c.style = 700; break;                       // a style past a byte
      case 3: c.start = c.end = prev.end + 5000; break;   // far from the block's start
      case 4: c.glyph_end = c.glyph_start; break;         // no glyph
      default: break;
    }
    c.line_flag = next(7) == 0;
    return c;
  };
  std::vector<Cluster> want;
  ClusterList list;
  for (int step = 0; step < 3000; ++step) {
    const std::uint64_t op = next(100);
    if (op < 85) {
      want.push_back(make(want));
      list.push_back(want.back());
    } else if (op < 95 && !want.empty()) {
      const std::size_t i = next(want.size());
      std::vector<Cluster> before(want.begin(), want.begin() + static_cast<std::ptrdiff_t>(i));
      want[i] = next(2) == 0 ? make(before) : want[i];
      want[i].advance += 1;
      list.set(i, want[i]);
    } else {
      const std::size_t n = want.empty() ? 0 : want.size() - next(std::min<std::size_t>(want.size(), 70));
      want.resize(n);
      list.resize(n);
    }
    ASSERT_EQ(list.size(), want.size());
    if (step % 50 == 0 || step > 2900) {
      for (std::size_t i = 0; i < want.size(); ++i) {
        ASSERT_TRUE(same(list[i], want[i])) << "step " << step << ", cluster " << i;
        ASSERT_TRUE(same_single_values(list, i, want[i])) << "step " << step << ", cluster " << i;
      }
    }
  }
}

// Lists joined at a block boundary (the way a long paragraph's pieces, written on their own
// workers, are joined) read back what pushing every value into one list gives: clusters of
// every kind with their glyph indices moved by the head's glyphs, advances and glyph offsets
// renumbered into the head's tables, and either list outgrowing its compact form.
TEST(ClusterList, ListsJoinedAtABlockBoundaryReadAsOnePushedList) {
  std::uint64_t seed = 0x9E3779B97F4A7C15ull;
  const auto next = [&](std::uint64_t n) {
    seed ^= seed << 13;
    seed ^= seed >> 7;
    seed ^= seed << 17;
    return seed % n;
  };
  struct Case {
    std::size_t head_blocks;
    std::size_t tail_clusters;
    std::uint64_t distinct;  // advances and glyph offsets
    bool wide_glyphs;        // a glyph id past 16 bits in the tail
  };
  for (const Case c : {Case{0, 100, 50, false}, Case{3, 1000, 50, false}, Case{40, 5000, 200, false},
                       Case{2100, 70000, 40000, false}, Case{5, 300, 20, true}}) {
    std::vector<Cluster> want;
    std::vector<ShapedGlyph> glyphs;
    const auto make = [&] {
      const Cluster prev = want.empty() ? Cluster{} : want.back();
      Cluster cl = cluster(next(5) == 0 ? ClusterKind::Space : ClusterKind::Text, prev.end, prev.end + 1,
                           prev.glyph_end, prev.glyph_end + 1, static_cast<float>(next(c.distinct)) * 0.125f);
      switch (next(40)) {
        case 0: cl.end += 2; break;                          // a ligature
        case 1: cl.glyph_end += 9; break;                    // many glyphs: the side table
        case 2: cl.style = 700; break;                       // a style past a byte
        case 3: cl.start = cl.end = prev.end + 5000; break;  // far from the block's start
        case 4: cl.glyph_end = cl.glyph_start; break;        // no glyph
        default: break;
      }
      want.push_back(cl);
      for (std::uint32_t g = cl.glyph_start; g < cl.glyph_end; ++g) {
        const float x = next(3) == 0 ? static_cast<float>(next(c.distinct)) * 0.5f : 0.0f;
        const std::uint32_t id = c.wide_glyphs && next(100) == 0 ? 70000 : static_cast<std::uint32_t>(next(3000));
        glyphs.push_back({id, x, 0});
      }
    };
    ClusterList head;
    GlyphList head_glyphs;
    while (want.size() < c.head_blocks * 32) make();
    for (const Cluster& cl : want) head.push_back(cl);
    for (const ShapedGlyph& g : glyphs) head_glyphs.push_back(g);
    const std::size_t first = want.size();
    const auto shift = static_cast<std::uint32_t>(glyphs.size());
    while (want.size() < first + c.tail_clusters) make();
    ClusterList tail;
    GlyphList tail_glyphs;
    for (std::size_t i = first; i < want.size(); ++i) {
      Cluster local = want[i];
      local.glyph_start -= shift;
      local.glyph_end -= shift;
      tail.push_back(local);
    }
    for (std::size_t i = shift; i < glyphs.size(); ++i) tail_glyphs.push_back(glyphs[i]);

    ASSERT_TRUE(ClusterList::at_boundary(head.size()));
    head.append_at_boundary(tail, shift);
    head_glyphs.append(tail_glyphs);
    ASSERT_EQ(head.size(), want.size());
    std::size_t differing = 0;
    for (std::size_t i = 0; i < want.size(); ++i) differing += !same(head[i], want[i]);
    EXPECT_EQ(differing, 0u) << c.head_blocks << " blocks and " << c.tail_clusters << " clusters";
    expect_glyphs(head_glyphs, glyphs);
    // Pushing on after a join goes on as after pushes.
    make();
    head.push_back(want.back());
    EXPECT_TRUE(same(head[want.size() - 1], want.back()));
  }
}

std::shared_ptr<doc::EffectiveCharFormat> sans() {
  auto f = std::make_shared<doc::EffectiveCharFormat>();
  f->font = f->fontCs = layout_test::kSans;
  f->size = f->sizeCs = 10;
  return f;
}

layout::ParagraphLayout shape_on(int threads, const std::string& text) {
  tbb::task_arena arena(threads);
  layout::ParagraphBuilder b;
  arena.execute([&] { b.shape_run(text, 7, sans(), false); });
  return std::move(b.layout);
}

// Several megabytes of mixed text, so that its pieces are shaped in several batches: the
// clusters and glyphs are the same, bit for bit, on one thread and on many.
// Advances come back bit for bit (-0.0 and 0.0 apart), through the table of distinct ones and
// after it outgrows its 16-bit index; changes after sealing find the table again.
TEST(AdvanceList, ValuesComeBackExactly) {
  for (const std::size_t distinct : {std::size_t{3}, std::size_t{70000}}) {
    layout::AdvanceList list;
    std::vector<float> plain;
    for (std::size_t i = 0; i < 200000; ++i) {
      const float v = i % 97 == 0 ? -0.0f : static_cast<float>(i % distinct) * 0.37f;
      list.push_back(v);
      plain.push_back(v);
    }
    list.seal();
    list.set(5, 1234.5f);
    plain[5] = 1234.5f;
    list.set(6, plain[7]);
    plain[6] = plain[7];
    list.resize(150000);
    plain.resize(150000);
    list.resize(150010);
    plain.resize(150010, 0.0f);
    ASSERT_EQ(list.size(), plain.size());
    for (std::size_t i = 0; i < plain.size(); ++i) {
      ASSERT_EQ(std::bit_cast<std::uint32_t>(list[i]), std::bit_cast<std::uint32_t>(plain[i]))
          << distinct << " distinct, advance " << i;
    }
  }
}

TEST(ShapeRun, LongRunsShapeAlikeOnOneThreadAndOnMany) {
  std::string text;
  for (std::size_t i = 0; text.size() < 3'000'000; ++i) {
    text += "AVA To" + std::to_string(i) + (i % 7 == 0 ? " e\xCC\x81\xCC\xA3 " : " ") +
            (i % 11 == 0 ? "\xC3\xA9t\xC3\xA9 " : "x.y, ");
  }
  const layout::ParagraphLayout one = shape_on(1, text);
  const layout::ParagraphLayout many = shape_on(8, text);
  ASSERT_EQ(one.clusters.size(), many.clusters.size());
  ASSERT_EQ(one.glyphs.size(), many.glyphs.size());
  EXPECT_LT(one.clusters.size(), text.size());  // the marks joined their letters
  std::size_t differing = 0;
  for (std::size_t i = 0; i < one.clusters.size(); ++i) differing += !same(one.clusters[i], many.clusters[i]);
  for (std::size_t i = 0; i < one.glyphs.size(); ++i) differing += !same(one.glyphs[i], many.glyphs[i]);
  EXPECT_EQ(differing, 0u);
  EXPECT_EQ(one.clusters.front().start, 7u);
  EXPECT_EQ(one.clusters.back().end, 7 + text.size());
}

}  // namespace
