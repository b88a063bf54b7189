/*
 * Shaped labels are stored either whole or as a middle part between the two ends of another
 * label's pieces, and are looked up by hash in a table behind one mutex. LabelShape::make chooses
 * the storage by comparing the new label with a near one, and the readers join the ends and the
 * middle again. Borrowed pieces are held by shared ownership, so a shape outlives the table entry
 * it borrowed from.
 */
#include "layout/inline/label_shapes.h"

#include <algorithm>
#include <bit>
#include <span>
#include <utility>

#include "base/siphash.h"

namespace layout {

namespace {

// Beyond these the table starts afresh: a document with ever new label texts keeps at most a
// few megabytes of them.
constexpr std::size_t kMaxLabels = 4096;
constexpr std::size_t kMaxGlyphs = std::size_t{1} << 18;

}  // namespace

// The key only narrows the search: it takes part of the format, and find compares the whole of it.
// Size goes in by its bits.
std::uint64_t LabelShapeTable::hash(const std::string& text, const doc::EffectiveCharFormat& format,
                                    bool rtl_paragraph) {
  base::SipHasher13 h;
  h.write_str(text);
  h.write_str(format.font);
  h.write_u32(std::bit_cast<std::uint32_t>(format.size));
  h.write_bool(format.bold);
  h.write_bool(format.italic);
  h.write_bool(rtl_paragraph);
  return h.finish();
}

std::shared_ptr<const ShapedLabel> LabelShapeTable::find(const std::string& text,
                                                         const doc::EffectiveCharFormat& format,
                                                         bool rtl_paragraph) const {
  const std::uint64_t key = hash(text, format, rtl_paragraph);
  const std::lock_guard lock(mutex_);
  const auto [first, last] = labels_.equal_range(key);
  for (auto it = first; it != last; ++it) {
    const ShapedLabel& l = *it->second;
    // Different labels may share a key, so each candidate is compared in full; text_is does it
    // without building the stored text.
    if (l.rtl_paragraph == rtl_paragraph && l.shape.text_is(text) && l.format == format) return it->second;
  }
  return nullptr;
}

std::shared_ptr<const ShapedLabel> LabelShapeTable::latest(const doc::EffectiveCharFormat& format,
                                                           bool rtl_paragraph) const {
  const std::lock_guard lock(mutex_);
  if (!latest_ || latest_->rtl_paragraph != rtl_paragraph || !(latest_->format == format)) return nullptr;
  return latest_;
}

void LabelShapeTable::add(std::shared_ptr<const ShapedLabel> label) {
  if (!label) return;
  const std::uint64_t key = hash(label->shape.text(), label->format, label->rtl_paragraph);
  // Must stay declared before the lock: locals are destroyed in reverse order, so the mutex is
  // released first.
  decltype(labels_) dropped;  // freed after the lock is let go
  const std::lock_guard lock(mutex_);
  const std::size_t glyphs = label->shape.own_glyphs();
  // The check comes before the insert: with 4096 labels held, the next add empties the table and
  // leaves one. A label over the glyph limit by itself is still stored.
  if (labels_.size() >= kMaxLabels || glyphs_ + glyphs > kMaxGlyphs) {
    dropped.swap(labels_);
    glyphs_ = 0;
  }
  glyphs_ += glyphs;
  // Copied before the next line moves the label away. A label equal to a stored one is added again
  // and counts twice.
  latest_ = label;
  labels_.emplace(key, std::move(label));
}

void LabelShapeTable::clear() {
  const std::lock_guard lock(mutex_);
  labels_.clear();
  latest_.reset();
  glyphs_ = 0;
}

namespace {

// Labels of fewer glyphs than this keep their own: sharing would save less than it costs.
constexpr std::size_t kSharedLabelGlyphs = 8;

// The length of the common beginning of a and b, and of their common end within the rest.
template <class T>
std::pair<std::size_t, std::size_t> common_ends(std::span<const T> a, std::span<const T> b) {
  // The tail may use only what the head left of the shorter input, so the two never overlap: "11."
  // against "1." gives head 1 and tail 1, leaving "1" in the middle.
  const std::size_t most = std::min(a.size(), b.size());
  std::size_t head = 0;
  while (head < most && a[head] == b[head]) ++head;
  std::size_t tail = 0;
  while (tail < most - head && a[a.size() - 1 - tail] == b[b.size() - 1 - tail]) ++tail;
  return {head, tail};
}

}  // namespace

LabelShape LabelShape::make(std::string text, std::vector<ShapedGlyph> glyphs, const LabelShape* near) {
  LabelShape out;
  // Compares with the whole pieces near refers to, even if near borrowed them itself, so borrowing
  // never goes deeper than one level.
  const LabelPieces* base = near && near->shared_ ? near->shared_.get() : nullptr;
  if (base && glyphs.size() >= kSharedLabelGlyphs) {
    const auto [glyph_head, glyph_tail] =
        common_ends<ShapedGlyph>(glyphs, base->glyphs);
    const auto [text_head, text_tail] =
        common_ends<char>(std::span<const char>(text.data(), text.size()),
                          std::span<const char>(base->text.data(), base->text.size()));
    // At least half the glyphs must match: of 10, a head of 3 and a tail of 2 suffice, and 5 are
    // stored. Text ends are measured apart and have no say here.
    if (2 * (glyph_head + glyph_tail) >= glyphs.size()) {
      out.shared_ = near->shared_;
      out.glyph_head_ = static_cast<std::uint32_t>(glyph_head);
      out.glyph_tail_ = static_cast<std::uint32_t>(glyph_tail);
      out.own_glyphs_.assign(glyphs.begin() + static_cast<std::ptrdiff_t>(glyph_head),
                             glyphs.end() - static_cast<std::ptrdiff_t>(glyph_tail));
      out.text_head_ = static_cast<std::uint32_t>(text_head);
      out.text_tail_ = static_cast<std::uint32_t>(text_tail);
      out.own_text_ = text.substr(text_head, text.size() - text_head - text_tail);
      return out;
    }
  }
  // An owner is all head, with no middle or tail. Both sizes are read before the moves below empty
  // the sources.
  out.owns_shared_ = true;
  out.glyph_head_ = static_cast<std::uint32_t>(glyphs.size());
  out.text_head_ = static_cast<std::uint32_t>(text.size());
  out.shared_ = std::make_shared<const LabelPieces>(LabelPieces{std::move(text), std::move(glyphs)});
  return out;
}

std::vector<ShapedGlyph> LabelShape::glyphs() const {
  std::vector<ShapedGlyph> out;
  out.reserve(glyph_count());
  for (std::size_t i = 0; i < glyph_count(); ++i) out.push_back(glyph(i));
  return out;
}

std::string LabelShape::text() const {
  if (!shared_) return own_text_;
  const std::string& base = shared_->text;
  std::string out;
  out.reserve(text_head_ + own_text_.size() + text_tail_);
  out.append(base, 0, text_head_);
  out += own_text_;
  out.append(base, base.size() - text_tail_, text_tail_);
  return out;
}

bool LabelShape::text_is(std::string_view text) const {
  // Equal lengths are settled first, which keeps the offsets below from running past the text's
  // start.
  if (text.size() != text_head_ + own_text_.size() + text_tail_) return false;
  if (!shared_) return text == own_text_;
  const std::string_view base = shared_->text;
  return text.substr(0, text_head_) == base.substr(0, text_head_) &&
         text.substr(text_head_, own_text_.size()) == own_text_ &&
         text.substr(text.size() - text_tail_) == base.substr(base.size() - text_tail_);
}

std::size_t LabelShapeTable::size() const {
  const std::lock_guard lock(mutex_);
  return labels_.size();
}

}  // namespace layout
