/*
 * Offers two read-only walks, one over the characters of a text and one over the body's
 * paragraphs, pairing object placeholders with the objects they stand for.
 */
#include "zotero/walk.h"

#include "base/utf8.h"
#include "base/white_space.h"
#include "doc/block.h"

namespace zotero::walk {

// An empty text counts as all white space.
bool all_white_space(std::string_view text, char32_t also) {
  for (std::size_t i = 0; i < text.size();) {
    const base::utf8::Decoded d = base::utf8::decode_lossy(text, i);
    if (!base::is_white_space(d.scalar) && (also == 0 || d.scalar != also)) return false;
    i += d.length;
  }
  return true;
}

std::vector<NoteReference> body_note_references(const doc::Document& document) {
  std::vector<NoteReference> out;
  std::vector<doc::Path> paths;
  doc::Path prefix;
  doc::collect_para_paths(document.body, prefix, paths, 0);
  for (const doc::Path& path : paths) {
    const doc::Paragraph* para = document.para_at(doc::StoryRef::body(), path);
    if (!para || para->objects.empty()) continue;
    // The nth placeholder belongs to objects[n], so the index advances for other objects too: with
    // an image before a note, the note is objects[1].
    std::size_t object = 0;
    for (std::size_t at = para->text.find(doc::kObjectPlaceholder);
         at != std::string::npos && object < para->objects.size();
         at = para->text.find(doc::kObjectPlaceholder, at + doc::kObjectPlaceholder.size()), ++object) {
      if (const auto* ref = para->objects[object].get_if<doc::InlineObject::NoteRef>()) {
        // `at` is a byte offset, and `ref` points into the document, so the result must not
        // outlive it.
        out.push_back(NoteReference{doc::Pos{doc::StoryRef::body(), path, at}, ref});
      }
    }
  }
  return out;
}

}  // namespace zotero::walk
