#include "layout/inline/label_shapes.h"

#include <bit>
#include <utility>

#include "base/siphash.h"

namespace layout {

namespace {

// Beyond these the table starts afresh: a document with ever new label texts keeps at most a
// few megabytes of them.
constexpr std::size_t kMaxLabels = 4096;
constexpr std::size_t kMaxGlyphs = std::size_t{1} << 18;

}  // namespace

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
    if (l.rtl_paragraph == rtl_paragraph && l.text == text && l.format == format) return it->second;
  }
  return nullptr;
}

void LabelShapeTable::add(std::shared_ptr<const ShapedLabel> label) {
  if (!label) return;
  const std::uint64_t key = hash(label->text, label->format, label->rtl_paragraph);
  decltype(labels_) dropped;  // freed after the lock is let go
  const std::lock_guard lock(mutex_);
  if (labels_.size() >= kMaxLabels || glyphs_ + label->glyphs.size() > kMaxGlyphs) {
    dropped.swap(labels_);
    glyphs_ = 0;
  }
  glyphs_ += label->glyphs.size();
  labels_.emplace(key, std::move(label));
}

void LabelShapeTable::clear() {
  const std::lock_guard lock(mutex_);
  labels_.clear();
  glyphs_ = 0;
}

std::size_t LabelShapeTable::size() const {
  const std::lock_guard lock(mutex_);
  return labels_.size();
}

}  // namespace layout
