// The kinds of content that not every file format can hold (notes, comments, headers and
// footers, drawings, sections' layouts, rules, fields, tracked changes, formatting) and which of
// them a document
// holds, found in one pass over its body, so that a save into a format that holds less can say
// what it left out. Values and pure functions; any thread.
#pragma once

#include <cstdint>
#include <initializer_list>

namespace doc {

struct Document;

enum class ContentKind : std::uint8_t {
  Notes,           // footnote and endnote references
  Comments,        // comments and their marks
  HeadersFooters,  // header and footer stories
  Drawings,        // text boxes, shapes and drawings
  Pictures,
  // More than one section, or a section that sets more than its page size and margins.
  PageLayouts,
  // What sections set besides page size and margins: columns, line numbers, page borders, a
  // start on an odd or even page.
  SectionSettings,
  // A section break that starts a new page without changing the page layout.
  SectionBreaks,
  // Text set at the middle or the foot of its pages rather than their top.
  PageAlignment,
  Rules,           // horizontal rules
  Fields,          // simple and complex fields
  TrackedChanges,  // tracked insertions, deletions and formatting changes
  // The styles, formatting and page every document has, which the text formats carry only in
  // part: what keeps a file of theirs from holding the whole document.
  Formatting,
};

// A set of kinds.
class ContentKinds {
 public:
  constexpr ContentKinds() = default;
  constexpr ContentKinds(std::initializer_list<ContentKind> kinds) {
    for (const ContentKind kind : kinds) add(kind);
  }

  constexpr void add(ContentKind kind) { bits_ |= bit(kind); }
  constexpr bool has(ContentKind kind) const { return (bits_ & bit(kind)) != 0; }
  constexpr bool empty() const { return bits_ == 0; }
  constexpr ContentKinds operator&(ContentKinds other) const {
    ContentKinds out;
    out.bits_ = static_cast<std::uint16_t>(bits_ & other.bits_);
    return out;
  }

  friend constexpr bool operator==(ContentKinds, ContentKinds) = default;

 private:
  static constexpr std::uint16_t bit(ContentKind kind) {
    return static_cast<std::uint16_t>(1U << static_cast<unsigned>(kind));
  }
  std::uint16_t bits_ = 0;
};

// The kinds the document holds: its body and the tables in it walked once for notes, comments,
// drawings, pictures, rules, fields and tracked changes; its headers and footers where they
// hold something (text, a picture, a field); its sections for their layouts; and its
// formatting, which every document has.
ContentKinds content_kinds(const Document& document);

}  // namespace doc
