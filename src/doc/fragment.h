// Copied content (the clipboard's unit) and the bound on walks from shapes into text boxes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "doc/block.h"
#include "doc/document_fwd.h"
#include "doc/numbering.h"
#include "doc/part.h"
#include "doc/part_map.h"
#include "doc/styles.h"

namespace doc {

// Copied blocks with what they use of the document they came from, so that a paste into any
// document brings it along. The blocks belong to the fragment; the blocks inside copied
// tables and the parts' blocks stay shared with the source and are copied on write by
// whoever changes them. Ids are those of the source document.
struct Fragment {
  std::vector<Block> blocks;
  // The stories the blocks refer to, directly or through other such stories: text boxes,
  // footnotes and endnotes, comment texts, and the headers and footers of copied section
  // breaks.
  PartMap parts;
  // The comments marked in the blocks, with every reply under them.
  std::map<std::uint32_t, Comment> comments;
  // The source's style sheet cut to the styles the content names and the styles those name
  // (parents, next and linked styles), with its document defaults.
  StyleSheet styles;
  // The lists the content and those styles use, with their definitions.
  Numbering numbering;
  // The pictures the content shows, by media name.
  std::map<std::string, SharedBytes> media;

  // Another document's body as pasteable content: copies of its blocks and what they use.
  static Fragment from_document(const Document& doc);

  // The plain text of the blocks (paragraphs ended by LF, table cells joined by TAB) with
  // one final LF removed.
  std::string plain_text() const;

  friend bool operator==(const Fragment&, const Fragment&) = default;
};

// One paragraph per line (split at LF, trailing CRs removed), unformatted; no parts.
Fragment paragraphs_from_text(std::string_view text);

// The plain text of the blocks with one final LF removed.
std::string blocks_text(const std::vector<Block>& blocks);

// True when an object of the paragraph holds a shape with a text-box story.
bool has_textbox_refs(const Paragraph& p);
bool has_textbox_refs(const std::vector<Block>& blocks);

// A callback for Document::visit_objects_deep: appends the id of every noteRef object to
// `out` and always continues into text boxes.
struct NoteRefCollector {
  std::vector<std::uint32_t>* out;
  bool operator()(const Paragraph& p, std::size_t object_index) const;
};
inline NoteRefCollector collect_note_refs(std::vector<std::uint32_t>& out) {
  return NoteRefCollector{&out};
}

// Bounds walks that descend from shapes into their text-box stories: at most 4 stories open
// at once and at most 64 entries made while another story is open (counted since the last
// entry into an empty guard).
struct NestGuard {
  static constexpr std::size_t kMaxOpen = 4;
  static constexpr std::uint64_t kMaxNested = 64;

  std::vector<std::uint32_t> open;  // innermost last
  std::uint64_t nested = 0;
  std::uint64_t total = 0;

  // Opens the story and answers true, or answers false when it may not be opened. The caller
  // closes a story it opened with leave().
  bool enter(std::uint32_t id);
  void leave() {
    if (!open.empty()) open.pop_back();
  }
};

}  // namespace doc
