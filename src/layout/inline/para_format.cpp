#include "layout/inline/para_format.h"

#include <algorithm>
#include <bit>
#include <functional>
#include <string_view>

namespace layout {

namespace {

// A hash of the fields paragraphs most often differ in; equality decides the rest.
std::uint64_t hash_of(const doc::EffectiveParaFormat& f) {
  std::uint64_t h = std::hash<std::string_view>{}(f.style);
  const auto mix = [&h](std::uint64_t v) { h = (h ^ v) * 0x100000001B3ull; };
  for (const float v : {f.indentLeft, f.indentRight, f.indentFirst, f.spaceBefore, f.spaceAfter, f.lineSpacing.value}) {
    mix(std::bit_cast<std::uint32_t>(v));
  }
  mix(static_cast<std::uint64_t>(f.align) | static_cast<std::uint64_t>(f.lineSpacing.rule) << 8 |
      static_cast<std::uint64_t>(f.keepNext) << 16 | static_cast<std::uint64_t>(f.keepLines) << 17 |
      static_cast<std::uint64_t>(f.pageBreakBefore) << 18 | static_cast<std::uint64_t>(f.widowControl) << 19 |
      static_cast<std::uint64_t>(f.contextualSpacing) << 20 | static_cast<std::uint64_t>(f.bidi) << 21);
  mix(f.tabs.size());
  mix(f.outlineLevel ? *f.outlineLevel + 1u : 0u);
  // Every list of a document has a number of its own: formats that differ only in it must not
  // share a bucket, or many separate lists would be compared with each other one by one.
  mix(f.numbering ? (static_cast<std::uint64_t>(f.numbering->num) << 8 | f.numbering->level) + 1u : 0u);
  return h;
}

const std::shared_ptr<const doc::EffectiveParaFormat>& default_format() {
  static const auto kDefault = std::make_shared<const doc::EffectiveParaFormat>();
  return kDefault;
}

}  // namespace

SharedParaFormat::SharedParaFormat() : format_(default_format()) {}

SharedParaFormat::SharedParaFormat(std::shared_ptr<const doc::EffectiveParaFormat> format)
    : format_(format ? std::move(format) : default_format()) {}

SharedParaFormat ParaFormatTable::intern(doc::EffectiveParaFormat format) {
  const std::uint64_t hash = hash_of(format);
  const std::lock_guard lock(mutex_);
  const auto [first, last] = formats_.equal_range(hash);
  for (auto it = first; it != last; ++it) {
    if (*it->second == format) return SharedParaFormat(it->second);
  }
  auto made = std::make_shared<const doc::EffectiveParaFormat>(std::move(format));
  formats_.emplace(hash, made);
  return SharedParaFormat(std::move(made));
}

void ParaFormatTable::prune() {
  const std::lock_guard lock(mutex_);
  if (formats_.size() <= 2 * std::max<std::size_t>(kept_, 64)) return;
  std::erase_if(formats_, [](const auto& entry) { return entry.second.use_count() == 1; });
  kept_ = formats_.size();
}

std::size_t ParaFormatTable::size() const {
  const std::lock_guard lock(mutex_);
  return formats_.size();
}

}  // namespace layout
