#include "base/write_notes.h"

#include <algorithm>

namespace base {
namespace {

// The notes that the writes on this thread add to; null when none are open.
thread_local std::vector<std::string>* open_notes = nullptr;

}  // namespace

WriteNotes::WriteNotes() : changes_(open_notes != nullptr ? open_notes : &own_), joined_(open_notes != nullptr) {
  open_notes = changes_;
}

WriteNotes::~WriteNotes() {
  if (!joined_) open_notes = nullptr;
}

void note_write_change(std::string_view text) {
  std::vector<std::string>* notes = open_notes;
  if (notes == nullptr || std::ranges::find(*notes, text) != notes->end()) return;
  notes->emplace_back(text);
}

}  // namespace base
