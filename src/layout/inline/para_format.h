// The resolved paragraph format a paragraph layout is made with, shared by every layout whose
// paragraph resolves to the same one: a document's paragraphs mostly share a few styles, and
// a copy in each layout would cost more than its lines. A table of the formats in use makes
// equal formats one record; the paragraph cache owns one for the layouts it holds. The table
// is safe to use from any thread; the records are immutable.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "doc/para_props.h"

namespace layout {

// A shared, immutable resolved paragraph format; the default holds the default format.
class SharedParaFormat {
 public:
  SharedParaFormat();
  explicit SharedParaFormat(std::shared_ptr<const doc::EffectiveParaFormat> format);

  const doc::EffectiveParaFormat& operator*() const { return *format_; }
  const doc::EffectiveParaFormat* operator->() const { return format_.get(); }
  // Whether both hold the very same record.
  bool same_record(const SharedParaFormat& other) const { return format_ == other.format_; }

 private:
  std::shared_ptr<const doc::EffectiveParaFormat> format_;
};

class ParaFormatTable {
 public:
  // The table's record equal to `format`, added when it has none.
  SharedParaFormat intern(doc::EffectiveParaFormat format);
  // Drops the records no layout holds any more, once the table has doubled since it last did
  // (so that a run costs no walk over a table that did not grow).
  void prune();
  std::size_t size() const;

 private:
  mutable std::mutex mutex_;
  std::size_t kept_ = 0;  // records left by the last pruning
  std::unordered_multimap<std::uint64_t, std::shared_ptr<const doc::EffectiveParaFormat>> formats_;
};

}  // namespace layout
