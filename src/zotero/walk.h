// Small text and document walks shared inside the zotero library.
#pragma once

#include <string_view>
#include <vector>

#include "doc/document.h"

namespace zotero::walk {

// True when every character is white space, or one of `also` when it is not zero.
bool all_white_space(std::string_view text, char32_t also = 0);

// A note reference object of the body and where its placeholder stands.
struct NoteReference {
  doc::Pos pos;
  const doc::InlineObject::NoteRef* ref = nullptr;
};
// The body's note references in reading order (through tables).
std::vector<NoteReference> body_note_references(const doc::Document& document);

}  // namespace zotero::walk
