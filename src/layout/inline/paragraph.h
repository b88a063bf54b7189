// A laid-out paragraph and what it is laid out with. A ParagraphLayout is built once by
// layout_paragraph and then only read: the paragraph cache, page items and the caret and
// paint code share one copy behind a shared pointer, across threads.
//
// Coordinates are points: x from the left edge of the width the paragraph was given (indents
// lie inside it), y down from the top of the first line. Byte offsets index the paragraph's
// UTF-8 text; cluster offsets are 32-bit (a paragraph longer than 4 GiB lays out empty).
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "doc/char_props.h"
#include "doc/numbering.h"
#include "doc/para_props.h"
#include "doc/styles.h"
#include "fonts/face.h"
#include "layout/inline/para_format.h"
#include "layout/math/box.h"

namespace doc {
struct Document;
class Paragraph;
}  // namespace doc

namespace layout {

class LabelShapeTable;

using SharedCharFormat = std::shared_ptr<const doc::EffectiveCharFormat>;

// ---- Measured content ----

enum class ClusterKind : std::uint8_t {
  Text = 0,
  Space = 1,
  Tab = 2,
  LineBreak = 3,
  PageBreak = 4,
  ColumnBreak = 5,
  Object = 6,
  ZeroWidth = 7,
};

// One face at one size with one formatting; clusters, labels and hyphens refer to it by index.
struct RunStyle {
  const fonts::fontdb::Face* face = nullptr;  // lasting
  SharedCharFormat format;                    // the complex-script variant for such text
  float size = 0;                             // reduced for super/subscript and small caps
  float ascent = 0;
  float descent = 0;          // positive, below the baseline
  float baseline_shift = 0;   // raised when positive
  bool synthetic_bold = false;
  bool synthetic_italic = false;
};

// Offsets from the owning cluster's origin: x to the right, y the shaper's vertical offset.
struct ShapedGlyph {
  std::uint32_t glyph = 0;
  float x = 0;
  float y = 0;

  friend bool operator==(const ShapedGlyph&, const ShapedGlyph&) = default;
};

// The glyphs of a paragraph. A paragraph holds about one glyph per character, so an entry is
// the 16-bit glyph id, and, once any glyph of the paragraph has an offset, a 16-bit index of
// its offset in a table of the distinct offsets of the paragraph (most glyphs have none, and
// the rest share a few). A glyph id past 16 bits or more distinct offsets than a 16-bit index
// reaches turn the list into full records.
class GlyphList {
 public:
  std::size_t size() const { return wide_ ? full_.size() : ids_.size(); }
  bool empty() const { return size() == 0; }
  ShapedGlyph operator[](std::size_t i) const {
    if (wide_) return full_[i];
    if (offset_of_.empty()) return {ids_[i], 0.0f, 0.0f};
    const auto& [x, y] = offsets_[offset_of_[i]];
    return {ids_[i], x, y};
  }
  void set(std::size_t i, const ShapedGlyph& g);
  void push_back(const ShapedGlyph& g) {
    if (!wide_ && g.glyph <= 0xFFFF && std::bit_cast<std::uint32_t>(g.x) == 0 && std::bit_cast<std::uint32_t>(g.y) == 0) {
      ids_.push_back(static_cast<std::uint16_t>(g.glyph));
      if (!offset_of_.empty()) offset_of_.push_back(0);
    } else {
      push_back_slow(g);
    }
  }
  // New entries are glyph 0 with no offset.
  void resize(std::size_t n) {
    if (wide_) {
      full_.resize(n);
    } else {
      ids_.resize(n);
      if (!offset_of_.empty()) offset_of_.resize(n);
    }
  }
  void reserve(std::size_t n) { wide_ ? full_.reserve(n) : ids_.reserve(n); }
  // Adds the glyphs of `tail` at the end, as if pushed one by one.
  void append(const GlyphList& tail);
  // Drops the lookup that only adding glyphs needs, and the room the list grew into.
  void seal();

 private:
  // The offset index of the glyph; false when it needs a full record.
  bool encode(const ShapedGlyph& g, std::uint16_t& offset);
  // Gives every glyph so far the index of no offset, once one glyph needs another.
  void add_offsets();
  void push_back_slow(const ShapedGlyph& g);
  void widen();

  std::vector<std::uint16_t> ids_;
  std::vector<std::uint16_t> offset_of_;  // empty while no glyph has an offset
  std::vector<std::pair<float, float>> offsets_{{0.0f, 0.0f}};
  std::unordered_map<std::uint64_t, std::uint16_t> offset_index_;  // bits of x and y → index
  std::vector<ShapedGlyph> full_;
  bool wide_ = false;
};

// The advances of a paragraph's clusters. A paragraph's text repeats a few characters, and
// their advances with them: an entry is a 16-bit index into the distinct advances of the
// paragraph, until they outgrow the index, when the list keeps every advance whole. Values
// read are the very ones stored.
class AdvanceList {
 public:
  AdvanceList() = default;
  // A copy leaves out the lookup, which its next change makes again.
  AdvanceList(const AdvanceList& other)
      : index_(other.index_), values_(other.values_), full_(other.full_), wide_(other.wide_) {}
  AdvanceList& operator=(const AdvanceList& other) {
    if (this != &other) *this = AdvanceList(other);
    return *this;
  }
  AdvanceList(AdvanceList&&) noexcept = default;
  AdvanceList& operator=(AdvanceList&&) noexcept = default;

  std::size_t size() const { return wide_ ? full_.size() : index_.size(); }
  bool empty() const { return size() == 0; }
  float operator[](std::size_t i) const { return wide_ ? full_[i] : values_[index_[i]]; }
  void push_back(float advance) {
    if (wide_) {
      full_.push_back(advance);
      return;
    }
    if (lookup_) {
      // An advance seen before is found in the first slots probed.
      const std::uint32_t bits = std::bit_cast<std::uint32_t>(advance);
      const std::vector<std::uint16_t>& slots = lookup_->slots;
      for (std::size_t s = slot_of(bits, *lookup_);; s = (s + 1) & (slots.size() - 1)) {
        const std::uint16_t k = slots[s];
        if (k == 0) break;
        if (std::bit_cast<std::uint32_t>(values_[k - 1]) == bits) {
          index_.push_back(static_cast<std::uint16_t>(k - 1));
          return;
        }
      }
    }
    push_back_slow(advance);
  }
  void set(std::size_t i, float advance);
  void resize(std::size_t n);
  void reserve(std::size_t n) { wide_ ? full_.reserve(n) : index_.reserve(n); }
  // Adds the advances of `tail` at the end, as if pushed one by one.
  void append(const AdvanceList& tail);
  // Drops the lookup that only changing the list needs, and the room the list grew into.
  void seal();

 private:
  // What finds the index of an advance while the list is built: a table of the distinct
  // values, open-addressed by their bits and at most half full. Made on the first change and
  // dropped by seal(), so a laid-out paragraph does not carry it.
  struct Lookup {
    std::vector<std::uint16_t> slots;  // index + 1 of the value placed there, 0 when free
    unsigned shift = 32;               // 32 less the bits of the slot count
  };
  // The first slot a value's bits probe: advances are often a whole number of font units
  // times a size with few bits, whose low bits are all zero, so the bits are mixed first.
  static std::size_t slot_of(std::uint32_t bits, const Lookup& lookup) {
    return static_cast<std::uint32_t>(bits * 0x9E3779B1u) >> lookup.shift;
  }
  // Makes the lookup again from the values, with room for `count` of them.
  void make_lookup(std::size_t count);
  // The index of the advance, added when new; false when the index is full.
  bool encode(float advance, std::uint16_t& index);
  void push_back_slow(float advance);
  void widen();

  std::vector<std::uint16_t> index_;
  std::vector<float> values_;
  std::vector<float> full_;
  std::unique_ptr<Lookup> lookup_;
  bool wide_ = false;
};

// One grapheme cluster of text or one special item, in text order. A paragraph holds one per
// character, so it is kept small: what only objects have is in ObjectCluster.
struct Cluster {
  ClusterKind kind = ClusterKind::Text;
  std::uint8_t line_flag : 1 = 0;  // 1: a line may end after it
  std::uint8_t lone_stop_or_comma : 1 = 0;
  std::uint16_t style = 0;
  std::uint32_t start = 0;
  std::uint32_t end = 0;
  float advance = 0;
  std::uint32_t glyph_start = 0;
  std::uint32_t glyph_end = 0;
};
static_assert(sizeof(Cluster) == 24);

// The clusters of a paragraph, in blocks of 32. Every cluster keeps its advance and a byte of
// kind, flags and glyph count. A plain block (clusters of one byte length and one glyph each,
// one after another in one style, as most text is) keeps nothing else: its start, first glyph,
// length and style give every cluster's values, five bytes and a half a cluster. Any other
// block keeps four bytes more a cluster: the length, the style and the start and first glyph
// past the block's own; clusters outside these bytes (long substituted text, many glyphs, a
// style past 254, text that runs backwards or far from the block's start) keep their values in
// a side table. Reads give whole Cluster values.
class ClusterList {
 public:
  class Iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = Cluster;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = Cluster;
    Iterator(const ClusterList* list, std::size_t i) : list_(list), index_(i) {}
    Cluster operator*() const { return (*list_)[index_]; }
    Iterator& operator++() {
      ++index_;
      return *this;
    }
    Iterator operator++(int) {
      Iterator old = *this;
      ++index_;
      return old;
    }
    friend bool operator==(const Iterator&, const Iterator&) = default;

   private:
    const ClusterList* list_ = nullptr;
    std::size_t index_ = 0;
  };

  std::size_t size() const { return advances_.size(); }
  bool empty() const { return advances_.empty(); }
  Cluster operator[](std::size_t i) const {
    const Meta m = meta_[i];
    const Block& b = blocks_[i / kBlock];
    const std::uint32_t j = static_cast<std::uint32_t>(i % kBlock);
    Cluster c;
    c.kind = static_cast<ClusterKind>(m.kind);
    c.line_flag = m.line_flag;
    c.lone_stop_or_comma = m.lone_stop_or_comma;
    c.advance = advances_[i];
    if (b.extra == kPlain) {
      c.style = b.style;
      c.start = b.start + j * b.length;
      c.end = c.start + b.length;
      c.glyph_start = b.glyph_start + j;
      c.glyph_end = c.glyph_start + 1;
      return c;
    }
    const Extra& e = extras_[b.extra + j];
    if (e.length != kWide) {
      c.style = e.style;
      c.start = b.start + e.start;
      c.end = c.start + e.length;
      c.glyph_start = b.glyph_start + e.glyph_start;
      c.glyph_end = c.glyph_start + m.glyphs;
    } else {
      wide_values(i, c);
    }
    return c;
  }
  // Single values of cluster i, read without making the whole cluster.
  ClusterKind kind(std::size_t i) const { return static_cast<ClusterKind>(meta_[i].kind); }
  bool line_flag(std::size_t i) const { return meta_[i].line_flag; }
  bool lone_stop_or_comma(std::size_t i) const { return meta_[i].lone_stop_or_comma; }
  std::uint16_t style(std::size_t i) const {
    const Block& b = blocks_[i / kBlock];
    if (b.extra == kPlain) return b.style;
    const Extra& e = extras_[b.extra + i % kBlock];
    return e.length != kWide ? e.style : (*this)[i].style;
  }
  std::uint32_t text_end(std::size_t i) const {
    const Block& b = blocks_[i / kBlock];
    const auto j = static_cast<std::uint32_t>(i % kBlock);
    if (b.extra == kPlain) return b.start + (j + 1) * b.length;
    const Extra& e = extras_[b.extra + j];
    return e.length != kWide ? b.start + e.start + e.length : (*this)[i].end;
  }
  Cluster front() const { return (*this)[0]; }
  Cluster back() const { return (*this)[size() - 1]; }
  Iterator begin() const { return {this, 0}; }
  Iterator end() const { return {this, size()}; }
  // The clusters [first, last) as values.
  std::vector<Cluster> slice(std::size_t first, std::size_t last) const;

  void set(std::size_t i, const Cluster& c);
  float advance(std::size_t i) const { return advances_[i]; }
  void set_advance(std::size_t i, float advance) { advances_.set(i, advance); }
  void set_line_flag(std::size_t i) { meta_[i].line_flag = 1; }
  void push_back(const Cluster& c) {
    const std::size_t i = meta_.size();
    const auto j = static_cast<std::uint32_t>(i % kBlock);
    if (j == 0) blocks_.push_back(block_of(c));
    advances_.push_back(c.advance);
    meta_.push_back(meta_of(c));
    const Block& b = blocks_.back();
    if (b.extra == kPlain && fits_plain(b, j, c)) return;
    store_extra(i, c);
  }
  // New entries are empty text clusters.
  void resize(std::size_t n);
  void reserve(std::size_t n) {
    advances_.reserve(n);
    meta_.reserve(n);
    blocks_.reserve((n + kBlock - 1) / kBlock);
  }
  // Adds the clusters of `tail` at the end, as if pushed one by one with `glyph_shift` added
  // to their glyph indices. The list must end on a block boundary (a multiple of 32 clusters).
  void append_at_boundary(const ClusterList& tail, std::uint32_t glyph_shift);
  static constexpr bool at_boundary(std::size_t clusters) { return clusters % kBlock == 0; }
  // Gives back the room the lists grew into (a list label is shaped into them and taken out
  // again); called once the clusters are complete.
  void seal() {
    advances_.seal();
    meta_.shrink_to_fit();
    blocks_.shrink_to_fit();
    extras_.shrink_to_fit();
    extra_owners_.shrink_to_fit();
    wide_.shrink_to_fit();
  }

 private:
  static constexpr std::size_t kBlock = 32;
  static constexpr std::uint32_t kPlain = 0xFFFFFFFF;  // a block without extra bytes
  static constexpr std::uint8_t kWide = 0xFF;          // a length that sends the cluster to the side table
  struct Meta {
    std::uint8_t kind : 3 = 0;
    std::uint8_t line_flag : 1 = 0;
    std::uint8_t lone_stop_or_comma : 1 = 0;
    std::uint8_t glyphs : 3 = 0;  // 0 when the count does not fit (the side table has it)
  };
  static_assert(sizeof(Meta) == 1);
  // The start and first glyph of a block's first cluster as it was added; a plain block's
  // clusters' common byte length and style.
  struct Block {
    std::uint32_t start = 0;
    std::uint32_t glyph_start = 0;
    std::uint32_t extra = kPlain;  // the block's first entry in extras_
    std::uint16_t style = 0;
    std::uint8_t length = 0;
  };
  struct Extra {
    std::uint8_t length = 0;
    std::uint8_t style = 0;
    std::uint8_t start = 0;        // past the block's start
    std::uint8_t glyph_start = 0;  // past the block's first glyph
  };
  struct WideCluster {
    std::uint64_t cluster = 0;
    std::uint32_t start = 0;
    std::uint32_t end = 0;
    std::uint32_t glyph_start = 0;
    std::uint32_t glyph_end = 0;
    std::uint16_t style = 0;
  };
  static Meta meta_of(const Cluster& c) {
    Meta m;
    m.kind = static_cast<std::uint8_t>(c.kind);
    m.line_flag = c.line_flag;
    m.lone_stop_or_comma = c.lone_stop_or_comma;
    const std::uint32_t glyphs = c.glyph_end - c.glyph_start;  // past 8 when the end is below the start
    m.glyphs = glyphs < 8 ? static_cast<std::uint8_t>(glyphs) : 0;
    return m;
  }
  static Block block_of(const Cluster& c) {
    Block b{c.start, c.glyph_start, kPlain, c.style, 0};
    const bool plain = c.end > c.start && c.end - c.start < 0x100 && c.glyph_end >= c.glyph_start &&
                       c.glyph_end - c.glyph_start == 1;
    b.length = plain ? static_cast<std::uint8_t>(c.end - c.start) : 0;
    return b;
  }
  // True when the cluster is the j-th of a plain block as the block's values give it.
  static bool fits_plain(const Block& b, std::uint32_t j, const Cluster& c) {
    return b.length != 0 && c.style == b.style && c.start == b.start + j * b.length && c.end == c.start + b.length &&
           c.glyph_start == b.glyph_start + j && c.glyph_end == c.glyph_start + 1;
  }
  static WideCluster wide_of(std::size_t i, const Cluster& c) {
    return WideCluster{i, c.start, c.end, c.glyph_start, c.glyph_end, c.style};
  }
  void wide_values(std::size_t i, Cluster& c) const;
  // Gives a plain block its extra bytes, from the values of the clusters it holds so far.
  void make_extra(std::size_t block);
  // Writes the cluster's extra bytes (or its side-table entry), making its block keep them.
  void store_extra(std::size_t i, const Cluster& c);

  AdvanceList advances_;
  std::vector<Meta> meta_;
  std::vector<Block> blocks_;
  std::vector<Extra> extras_;             // kBlock entries for every block that keeps extra bytes
  std::vector<std::uint32_t> extra_owners_;  // the block of each kBlock entries of extras_
  std::vector<WideCluster> wide_;         // ascending by cluster
};

// What a cluster of kind Object has besides: its object and, for inline objects and
// equations, the height it stands on the line with.
struct ObjectCluster {
  std::uint32_t cluster = 0;
  std::uint32_t object_index = 0xFFFFFFFF;
  float ascent = 0;
  float descent = 0;
};

// Display text shown in place of a placeholder (field results, note marks, opaque text).
struct TextUnit {
  std::string text;
  std::uint64_t cluster = 0;
  // Per glyph of the unit in glyph order: the byte range of `text` it came from.
  std::vector<std::pair<std::uint64_t, std::uint64_t>> glyph_sources;
  // Per glyph of the unit, its run style, when the text needed more than one face (a
  // character the cluster's font lacks came from a fallback face); empty otherwise.
  std::vector<std::uint16_t> glyph_styles;
};

// ---- Lines ----

enum class LineEnd : std::uint8_t { Wrapped = 0, LineBreak = 1, PageBreak = 2, ColumnBreak = 3, ParagraphEnd = 4 };

struct ClusterPlacement {
  float x = 0;
  float width = 0;
  std::uint8_t level = 0;  // odd: right to left

  friend bool operator==(const ClusterPlacement&, const ClusterPlacement&) = default;
};

struct HyphenGlyph {
  std::uint32_t glyph = 0;
  std::uint16_t style = 0;
  float width = 0;

  friend bool operator==(const HyphenGlyph&, const HyphenGlyph&) = default;
};

struct TabLeaderMark {
  std::uint64_t cluster = 0;
  doc::TabLeader leader = doc::TabLeader::Dot;

  friend bool operator==(const TabLeaderMark&, const TabLeaderMark&) = default;
};

// One line, or one segment of a row that exclusions split.
struct LineLayout {
  // x where each cluster starts (logical order), then where the content ends. A `replayed`
  // line keeps only the first: the rest are the running sum of its clusters' advances (read
  // them through LinePositions).
  std::vector<float> positions;
  std::vector<TabLeaderMark> tab_leaders;
  std::vector<ClusterPlacement> placements;  // only for reordered lines
  std::optional<HyphenGlyph> hyphen;
  std::uint64_t cluster_start = 0;
  std::uint64_t cluster_end = 0;
  std::uint64_t text_start = 0;
  std::uint64_t text_end = 0;
  float top = 0;
  float height = 0;
  float baseline = 0;
  float left = 0;
  float right = 0;
  bool continuation = false;
  bool rtl = false;
  bool replayed = false;
  LineEnd end = LineEnd::ParagraphEnd;

  // The x spans (x0, x1) of the line's clusters [first, end), relative to the fragment
  // origin; on a reordered line left to right with touching boxes merged. (spans.cpp)
  std::vector<std::pair<float, float>> cluster_spans(std::uint64_t first, std::uint64_t end) const;
  std::vector<std::pair<float, float>> cluster_spans(std::span<const float> xs, std::uint64_t first,
                                                     std::uint64_t end) const;
};

// The positions of a line as a span: its own array, or for a `replayed` line the advances of
// `clusters` (the list the line was filled from) summed again from its first position.
class LinePositions {
 public:
  LinePositions() = default;
  LinePositions(const ClusterList& clusters, const LineLayout& line) { assign(clusters, line); }
  LinePositions(const LinePositions&) = delete;
  LinePositions& operator=(const LinePositions&) = delete;
  LinePositions(LinePositions&&) = default;  // the array moves with its storage
  // Takes the positions of another line, reusing the storage of the last.
  void assign(const ClusterList& clusters, const LineLayout& line);

  std::span<const float> span() const { return view_; }
  operator std::span<const float>() const { return view_; }
  std::size_t size() const { return view_.size(); }
  bool empty() const { return view_.empty(); }
  float operator[](std::size_t i) const { return view_[i]; }
  float front() const { return view_.front(); }
  float back() const { return view_.back(); }

 private:
  std::vector<float> own_;
  std::span<const float> view_;
};

// Sums `count` advances of `clusters` from cluster `first` onto `start`, writing the count + 1
// positions to `out`.
void replay_positions(const ClusterList& clusters, std::size_t first, std::size_t count, float start,
                      std::vector<float>& out);
// Whether replaying the advances of clusters from `first` onto positions.front() gives back
// every later position bit for bit (positions.size() - 1 clusters).
bool positions_replay(const ClusterList& clusters, std::size_t first, std::span<const float> positions);

// ---- Marks ----

struct NoteRefMark {
  std::uint64_t cluster = 0;
  std::uint32_t note = 0;

  friend bool operator==(const NoteRefMark&, const NoteRefMark&) = default;
};

enum class ProofMarkKind : std::uint8_t { Spelling = 0, Grammar = 1 };

struct ProofMark {
  std::uint64_t start = 0;
  std::uint64_t end = 0;
  ProofMarkKind kind = ProofMarkKind::Spelling;

  friend bool operator==(const ProofMark&, const ProofMark&) = default;
};

struct InlineEquation {
  std::uint64_t object = 0;
  MathBox box;
};

struct DisplayEquationMark {
  std::uint64_t cluster = 0;
  doc::MathJc jc = doc::MathJc::centerGroup;

  friend bool operator==(const DisplayEquationMark&, const DisplayEquationMark&) = default;
};

// A list label's text and its glyphs (x from the label's start), as shaped.
struct LabelPieces {
  std::string text;
  std::vector<ShapedGlyph> glyphs;
};

// A list label's text and glyphs. The labels of a list differ in a number or two, so a label
// keeps what it begins and ends with of another's shared, around its own middle; reads give
// the very values shaping made.
class LabelShape {
 public:
  LabelShape() = default;
  // The label's text and glyphs, sharing the beginning and end they have in common with
  // `near`'s where that is most of them.
  static LabelShape make(std::string text, std::vector<ShapedGlyph> glyphs, const LabelShape* near);

  std::size_t glyph_count() const { return glyph_head_ + own_glyphs_.size() + glyph_tail_; }
  ShapedGlyph glyph(std::size_t i) const {
    if (i < glyph_head_) return shared_->glyphs[i];
    i -= glyph_head_;
    if (i < own_glyphs_.size()) return own_glyphs_[i];
    return shared_->glyphs[shared_->glyphs.size() - glyph_tail_ + (i - own_glyphs_.size())];
  }
  std::vector<ShapedGlyph> glyphs() const;
  std::string text() const;
  bool text_is(std::string_view text) const;
  // The glyphs it holds that no other label shares.
  std::size_t own_glyphs() const { return owns_shared_ ? glyph_count() : own_glyphs_.size(); }

 private:
  std::shared_ptr<const LabelPieces> shared_;
  std::uint32_t glyph_head_ = 0;
  std::uint32_t glyph_tail_ = 0;
  std::uint32_t text_head_ = 0;
  std::uint32_t text_tail_ = 0;
  std::vector<ShapedGlyph> own_glyphs_;
  std::string own_text_;
  bool owns_shared_ = false;  // the shared pieces were made for this label
};

struct LabelLayout {
  LabelShape shape;
  float x = 0;
  float width = 0;
  std::uint16_t style = 0;
  std::uint32_t line = 0;  // the line it stands on: the first after the breaks that open the paragraph
};

struct ParagraphLayout {
  bool drop_cap_present = false;
  std::uint64_t drop_cap_clusters = 0;
  std::uint8_t drop_cap_lines = 0;
  float drop_cap_width = 0;
  SharedParaFormat format;
  std::vector<RunStyle> run_styles;
  GlyphList glyphs;
  ClusterList clusters;
  std::vector<ObjectCluster> object_clusters;  // ascending by cluster
  std::vector<LineLayout> lines;
  std::vector<NoteRefMark> note_refs;
  std::vector<ProofMark> proof_marks;
  std::vector<std::uint32_t> hyphen_clusters;  // ascending
  std::vector<std::uint8_t> bidi_levels;        // one per text byte; empty when all LTR
  std::vector<InlineEquation> equations;
  std::vector<DisplayEquationMark> display_equations;
  std::vector<std::pair<std::uint64_t, std::uint64_t>> hidden_ranges;
  std::vector<TextUnit> text_units;
  std::optional<LabelLayout> label;
  std::uint64_t text_length = 0;
  float height = 0;
  float drop_cap_advance = 0;
  bool page_dependent = false;
  std::uint16_t mark_style = 0;  // the run style of the paragraph mark

  // The object data of the cluster; an empty record (no object, no height) for clusters that
  // are not objects.
  const ObjectCluster& object_of(std::size_t cluster) const {
    static const ObjectCluster none;
    const auto it = std::lower_bound(object_clusters.begin(), object_clusters.end(), cluster,
                                     [](const ObjectCluster& o, std::size_t c) { return o.cluster < c; });
    return it != object_clusters.end() && it->cluster == cluster ? *it : none;
  }

  // Caret queries on the laid-out lines (caret.cpp, spans.cpp). x values are relative to the
  // origin of the fragment that shows the line; nothing here fails.

  // The positions of line `i` (which must exist), summed again where the line keeps only the
  // first.
  LinePositions line_positions(std::size_t i) const { return LinePositions(clusters, lines[i]); }

  // The line that holds the offset (0 without lines).
  std::size_t line_of_offset(std::uint64_t offset) const;
  // The caret x of the offset on the line; none when the line or its cluster has no measure.
  std::optional<float> caret_x(std::size_t line, std::uint64_t offset) const;
  // The byte offsets at which the caret may stand on the line, in cluster order.
  std::vector<std::uint64_t> caret_stops(std::size_t line) const;
  // The caret stop of the line nearest to x (the text length when the line does not exist).
  std::uint64_t offset_at_x(std::size_t line, float x) const;
  // The x spans (x0, x1) the byte range [from, to) covers on the line.
  std::vector<std::pair<float, float>> line_spans(std::size_t line, std::uint64_t from, std::uint64_t to) const;
};

using SharedParagraphLayout = std::shared_ptr<const ParagraphLayout>;

// ---- Inputs ----

// A paragraph's list label, as the numbering gives it.
struct ListLabel {
  std::string text;
  doc::CharProps chr;
  std::optional<float> tab;
  float indent = 0;   // left indent
  float hanging = 0;  // hanging indent
  doc::LevelSuffix suffix = doc::LevelSuffix::Tab;
  doc::Align align = doc::Align::Left;

  // The label of `Numbering::level_label`'s answer.
  static ListLabel from_level(std::string text, const doc::Level& level);

  friend bool operator==(const ListLabel&, const ListLabel&) = default;
};

// A wrap area a paragraph's lines avoid, relative to the paragraph's top-left.
struct Exclusion {
  float top = 0;
  float bottom = 0;
  float left = 0;
  float right = 0;
  bool top_bottom = false;  // nothing may stand beside it

  friend bool operator==(const Exclusion&, const Exclusion&) = default;
};

// The table style's paragraph and character layers for the text of one cell.
struct CellText {
  doc::ParaProps para;
  doc::CharProps chr;
  // The digest of its debug text, made once with the layers by whoever keeps the record for
  // the many lookups of its cells; 0 when not made, and the lookup makes it each time.
  std::uint64_t digest = 0;

  friend bool operator==(const CellText& a, const CellText& b) { return a.para == b.para && a.chr == b.chr; }
};

using NoteNumbers = std::unordered_map<std::uint32_t, std::uint32_t>;

// The values fields show that only the layout knows.
struct FieldContext {
  std::shared_ptr<const NoteNumbers> note_numbers;  // note part id → number
  std::shared_ptr<const std::string> title;
  std::shared_ptr<const std::string> author;
  std::shared_ptr<const std::string> file_name;
  std::uint32_t page_number = 1;
  std::uint32_t page_count = 1;
  std::uint32_t section_page_count = 1;
  std::uint32_t section_number = 1;
  doc::NumFormat page_format = doc::NumFormat::Decimal;
};

// What a paragraph is laid out with besides itself. `formats`, when given, is the table whose
// records the layout's format is shared with; `styles`, when given, the run's style lookup
// (else the document's sheet is scanned).
struct ParagraphContext {
  const ListLabel* label = nullptr;
  const doc::Document& document;
  const FieldContext& fields;
  std::span<const Exclusion> exclusions;
  const CellText* cell_text = nullptr;
  float width = 0;
  std::uint32_t equation_number_start = 0;
  bool show_hidden = false;
  bool hide_deleted = false;
  bool proofing = false;
  ParaFormatTable* formats = nullptr;
  const doc::StyleLookup* styles = nullptr;
  LabelShapeTable* labels = nullptr;  // shaped list labels to share, when given

  doc::EffectiveParaFormat resolve_para(const doc::ParaProps& direct, const doc::ParaProps* table_layer) const;
  doc::EffectiveCharFormat resolve_char(std::optional<std::string_view> para_style, const doc::CharProps* table_layer,
                                        const doc::CharProps& direct) const;
};

}  // namespace layout
