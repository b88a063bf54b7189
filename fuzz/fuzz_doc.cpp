// The legacy .doc reader over arbitrary bytes: it ends with an error or a document, and every
// document it returns keeps the model's paragraph invariants (runs tiling the text, one
// object per placeholder).
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "doc/block.h"
#include "doc/table.h"
#include "docbin/read_doc.h"

namespace {

void check(const doc::Blocks& blocks) {
  for (const doc::BlockPtr& b : blocks) {
    if (const doc::Paragraph* p = b->para()) {
      std::uint64_t covered = 0;
      for (const doc::Run& r : p->runs) covered += r.len;
      if (covered != p->text.size()) __builtin_trap();
      std::size_t placeholders = 0;
      for (std::size_t at = p->text.find(doc::kObjectPlaceholder); at != std::string::npos;
           at = p->text.find(doc::kObjectPlaceholder, at + 3))
        ++placeholders;
      if (placeholders != p->objects.size()) __builtin_trap();
    } else if (const doc::Table* t = b->table()) {
      for (const doc::Row& r : t->rows)
        for (const doc::Cell& c : r.cells) check(c.blocks);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto result = docbin::read_doc(std::span<const std::uint8_t>(data, size));
  if (!result) {
    if (result.error().text().empty()) __builtin_trap();
    return 0;
  }
  check(result->body);
  for (const auto& [id, part] : result->parts) check(part.blocks);
  return 0;
}
