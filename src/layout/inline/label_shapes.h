// Shaped list labels shared between paragraphs. A long list repeats a few label texts in the
// same format over and over, and shaping a label costs far more than the paragraph it starts;
// the table keeps each distinct (text, format, direction) shaped once, with the run styles its
// shaping interned, so that a paragraph takes a copy and interns the same styles in its own
// table. A label not found shares what it begins and ends with of the latest one's glyphs.
// The table is safe to use from any thread; the entries are immutable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "doc/char_props.h"
#include "fonts/face.h"
#include "layout/inline/paragraph.h"

namespace layout {

// One call of `ParagraphBuilder::intern_style`, as made while shaping.
struct InternCall {
  SharedCharFormat format;
  const fonts::fontdb::Face* face = nullptr;  // as passed: none means the format's own face
  bool small_caps = false;
  std::uint16_t index = 0;  // what it answered
};

struct ShapedLabel {
  LabelShape shape;  // its text after the symbol mapping
  doc::EffectiveCharFormat format;
  bool rtl_paragraph = false;
  std::vector<InternCall> calls;  // in the order shaping made them
  float width = 0;
  std::optional<std::size_t> style_call;  // the call whose style the label takes; none: the mark's
};

class LabelShapeTable {
 public:
  std::shared_ptr<const ShapedLabel> find(const std::string& text, const doc::EffectiveCharFormat& format,
                                          bool rtl_paragraph) const;
  // The label added last when it has the format and direction: the one a new label of a list
  // most likely shares its beginning and end with.
  std::shared_ptr<const ShapedLabel> latest(const doc::EffectiveCharFormat& format, bool rtl_paragraph) const;
  // Keeps the label; the table starts afresh once it holds more than a bounded number of
  // labels or glyphs.
  void add(std::shared_ptr<const ShapedLabel> label);
  void clear();
  std::size_t size() const;

 private:
  static std::uint64_t hash(const std::string& text, const doc::EffectiveCharFormat& format, bool rtl_paragraph);

  mutable std::mutex mutex_;
  std::size_t glyphs_ = 0;
  std::unordered_multimap<std::uint64_t, std::shared_ptr<const ShapedLabel>> labels_;
  std::shared_ptr<const ShapedLabel> latest_;
};

}  // namespace layout
