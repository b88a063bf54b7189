// The items of an OpenDocument part as the reader's passes see them: each element known by a
// small enumeration of the names the reader acts on, its attributes read on first use, text
// with its references resolved. Owned by one pass on one thread; the views an event gives last
// until the next event.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/xml_pull.h"

namespace odt::read {

inline constexpr std::size_t kMaxAttributes = 128;  // read per element

// The elements the passes act on. Most are known by their local name whatever their prefix;
// those whose local name means other things under other prefixes (a title, a date, a creator,
// a table, a style, the body's text) only with the prefix given. Every other element is
// `other`.
enum class Element : std::uint8_t {
  other,
  // The package's parts and their sections.
  office_text, office_body, office_styles, automatic_styles, master_styles, font_face,
  // Paragraphs and what they hold.
  p, h, span, a, s, tab, line_break, soft_page_break, list, list_item, list_header, section,
  bookmark, bookmark_start, bookmark_end, reference_mark, reference_mark_start, reference_mark_end,
  // Notes, comments and tracked changes.
  note, note_citation, note_body, annotation, annotation_end, dc_creator, dc_date, creator_initials,
  tracked_changes, changed_region, insertion, deletion, format_change, change_info, change, change_start,
  change_end,
  // Fields.
  page_number, page_count, date, time, document_date, field_title, field_subject, author_name, author_initials,
  initial_creator, creator, chapter, file_name, bookmark_ref, reference_ref, note_ref, sequence,
  sequence_ref, word_count, character_count, paragraph_count, variable_field, keywords, description,
  fieldmark, fieldmark_start, fieldmark_end, field_param,
  // Indexes.
  table_of_content, illustration_index, other_index, index_source, index_body, index_title,
  // Frames, drawings and objects.
  frame, image, object, text_box, svg_title, svg_desc, custom_shape, enhanced_geometry, rect, ellipse,
  line, polygon, polyline, path, group, drawing_other, control,
  // Tables.
  table, table_column, table_row, table_cell, covered_table_cell, table_header_rows,
  // Subtrees read for nothing: declarations, forms, templates of indexes.
  dropped,
  // Styles.
  style, default_style, text_properties, paragraph_properties, table_properties, table_column_properties,
  table_row_properties, table_cell_properties, section_properties, graphic_properties, tab_stop, columns,
  column, column_sep, list_style, list_level_style_number, list_level_style_bullet, list_level_style_image,
  list_level_properties, list_level_label_alignment, outline_style, outline_level_style, page_layout,
  page_layout_properties, header_style, footer_style, header_footer_properties, master_page, header,
  header_left, header_first, footer, footer_left, footer_first, notes_configuration,
  linenumbering_configuration,
};

// The element of a qualified name as written.
Element element_of(std::string_view qualified);

// The attributes of one start tag, read from the tag's text on first use (a pass that ignores
// an element pays nothing for them): the first 128, malformed ones skipped, references
// resolved (the raw text when they cannot be), invalid UTF-8 replaced. Names are compared
// byte for byte, prefix and case included; the first of equal names counts. The views it
// gives last until the next tag.
class Attributes {
 public:
  Attributes() = default;
  explicit Attributes(std::string_view raw) : raw_(raw) {}
  Attributes(const Attributes&) = delete;
  Attributes& operator=(const Attributes&) = delete;

  // Starts over with another tag's text.
  void reset(std::string_view raw);
  std::optional<std::string_view> get(std::string_view name) const;
  // Whether the attribute is there with exactly this value.
  bool is(std::string_view name, std::string_view value) const { return get(name) == value; }
  std::size_t size() const;

 private:
  struct Entry {
    std::string_view name;
    std::string_view value;  // the tag's own bytes, unless `stored` says otherwise
    std::uint32_t stored = kInTag;
  };
  static constexpr std::uint32_t kInTag = UINT32_MAX;
  void read() const;

  std::string_view raw_;
  mutable bool read_ = false;
  mutable std::vector<Entry> entries_;
  mutable std::vector<std::string> stored_;  // resolved or repaired values, reused
};

// One item of an XML part as the passes see it.
struct Event {
  enum class Kind : std::uint8_t { start, end, text };
  Kind kind = Kind::text;
  Element element = Element::other;  // start and end
  std::string_view name;             // start and end: the qualified name as written
  std::string_view text;             // text: references resolved, valid UTF-8
  const Attributes* tag = nullptr;   // start: the tag's attributes

  // Start events: the tag's attributes (none for other events).
  const Attributes& attributes() const;
  bool starts(Element e) const { return kind == Kind::start && element == e; }
  bool ends(Element e) const { return kind == Kind::end && element == e; }
};

// The events of one XML part in order, an empty element as a start and an end; ends at the
// end of the part, silently at its first fault, or once the read's budget is spent. Events
// and their views last until the next call.
class EventReader {
 public:
  explicit EventReader(std::span<const std::uint8_t> part);
  // The next event; null at the end.
  const Event* next();

 private:
  formats::xml::PullReader reader_;
  Event event_;
  Attributes attributes_;
  std::vector<Element> open_;  // the element of each open start tag
  std::string name_;           // a non-ASCII name's repaired copy
  std::string text_;           // a reference's or a CDATA section's text
  bool end_pending_ = false;   // the start of an empty element was given; its end comes next
};

// The bytes as text.
inline std::string_view as_text(std::span<const std::uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace odt::read
