// Some packages put a table of contents' field at the start of the paragraph after its
// heading; the field is moved onto the heading, where the model expects it.
#include <string_view>

#include "doc/block.h"
#include "docx/read.h"

namespace docx::read {
namespace {

bool is_toc_instruction(std::string_view instr) {
  if (instr.size() < 3) return false;
  for (std::size_t i = 0; i < 3; ++i) {
    const char c = instr[i];
    const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
    if (lower != "toc"[i]) return false;
  }
  return true;
}

bool holds_toc_field(const doc::Paragraph& p) {
  for (const doc::InlineObject& o : p.objects) {
    const auto* f = o.get_if<doc::InlineObject::Field>();
    if (f && is_toc_instruction(f->instr)) return true;
  }
  return false;
}

// The field that opens the paragraph, when it is a table of contents without a result.
const doc::InlineObject::Field* leading_toc_field(const doc::Paragraph& p) {
  if (p.text.size() < 3 || !p.text.starts_with(doc::kObjectPlaceholder) || p.objects.empty())
    return nullptr;
  const auto* f = p.objects.front().get_if<doc::InlineObject::Field>();
  if (!f || !f->result.empty() || !is_toc_instruction(f->instr)) return nullptr;
  return f;
}

}  // namespace

void move_toc_fields(doc::Blocks& blocks) {
  for (std::size_t i = 1; i < blocks.size(); ++i) {
    const doc::Paragraph* heading = blocks[i - 1] ? blocks[i - 1]->para() : nullptr;
    if (!heading || heading->props.style != "TOCHeading" || holds_toc_field(*heading)) continue;
    const doc::Paragraph* next = blocks[i] ? blocks[i]->para() : nullptr;
    if (!next) continue;
    const doc::InlineObject::Field* field = leading_toc_field(*next);
    if (!field) continue;

    doc::CharProps props = next->mark;
    for (const doc::Run& r : next->runs) {
      if (r.len > 0) {
        props = r.props;
        break;
      }
    }
    doc::InlineObject moved = doc::InlineObject::Field{*field};
    doc::Paragraph& n = *blocks.make_mut(i).para();
    if (!n.remove_range(0, doc::kObjectPlaceholder.size())) continue;
    doc::Paragraph& h = *blocks.make_mut(i - 1).para();
    (void)h.insert_object(h.text.size(), std::move(moved), props);
  }
}

}  // namespace docx::read
