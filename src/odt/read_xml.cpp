/*
 * Turns the bytes of an XML part into a stream of start, end and text events, giving each element
 * a small enumeration value through a name table hashed at compile time. EventReader::next pulls
 * one item at a time and hands out the same Event object on each call, so a caller takes what it
 * needs before calling again. Attributes are merely noted at the start tag and parsed when first
 * asked for. Names and attribute values in plain ASCII pass through as views; what needs repair or
 * resolving goes into reused strings, which later events overwrite. A stack of open elements lets
 * an end tag reuse the answer its start tag got.
 */
#include "odt/read_xml.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "base/read_budget.h"
#include "base/utf8.h"

namespace odt::read {
namespace {

// The length of the text's ASCII start, the whole text when it is all ASCII, else a point at or
// before its first byte above 0x7F; eight bytes at a time (a part's text is nearly all ASCII).
std::size_t ascii_prefix(std::string_view s) {
  std::size_t i = 0;
  for (; i + 8 <= s.size(); i += 8) {
    std::uint64_t word = 0;
    // Copying into a local word avoids an unaligned read, as the text may start at any address.
    std::memcpy(&word, s.data() + i, 8);
    // The mask picks the top bit of each of the eight bytes, so byte order does not matter. The
    // result is the start of the word, not the exact byte: with 11 ASCII bytes, then a two-byte
    // character and 3 more bytes, the second word fails and 8 is returned. The loop above ensures
    // i is below the size here, so a non-ASCII text never yields its full size.
    if (word & 0x8080808080808080ull) return i;
  }
  while (i < s.size() && static_cast<unsigned char>(s[i]) < 0x80) ++i;
  return i;
}

// Exact although the prefix may be cut short: the prefix equals the size only when no byte is
// above 0x7F. An empty text counts as ASCII.
bool is_ascii(std::string_view s) { return ascii_prefix(s) == s.size(); }

// Only what follows the ASCII start needs decoding.
bool is_valid_utf8(std::string_view s) {
  // Each byte before this point is a whole character, so cutting here cannot split a multi-byte
  // sequence.
  const std::size_t ascii = ascii_prefix(s);
  return ascii == s.size() || base::utf8::is_valid(s.substr(ascii));
}

// The bytes as UTF-8 text, invalid sequences replaced; reuses the target's storage.
void assign_lossy(std::string& out, std::string_view bytes) {
  if (is_valid_utf8(bytes)) {
    out.assign(bytes);
  } else {
    out = base::utf8::lossy(bytes);
  }
}

// An element name as UTF-8: the part's own bytes when they are ASCII, else a lossy copy kept
// in `storage`.
std::string_view valid_name(std::string& storage, std::string_view name) {
  // The returned view points either into the caller's bytes or into `storage`, so it holds only
  // while both stay unchanged. A name that is valid UTF-8 but not ASCII is copied too.
  if (is_ascii(name)) return name;
  assign_lossy(storage, name);
  return storage;
}

// The names of the elements the passes act on, each once: an empty prefix is any prefix.
struct ElementName {
  std::string_view prefix;
  std::string_view local;
  Element element;
};
// Entries with the same local name are tried in the order they stand here, and the first that fits
// wins; an exception to an empty-prefix entry therefore has to come before it. Several names may
// share one element, as the creation, modification and print dates do.
constexpr ElementName kElementNames[] = {
    {"office", "text", Element::office_text},
    {"office", "body", Element::office_body},
    {"office", "styles", Element::office_styles},
    {"office", "automatic-styles", Element::automatic_styles},
    {"office", "master-styles", Element::master_styles},
    {"style", "font-face", Element::font_face},
    {"", "p", Element::p},
    {"", "h", Element::h},
    {"", "span", Element::span},
    {"", "a", Element::a},
    {"", "s", Element::s},
    {"", "tab", Element::tab},
    {"", "line-break", Element::line_break},
    {"", "soft-page-break", Element::soft_page_break},
    {"", "list", Element::list},
    {"", "list-item", Element::list_item},
    {"", "list-header", Element::list_header},
    {"text", "section", Element::section},
    {"", "bookmark", Element::bookmark},
    {"", "bookmark-start", Element::bookmark_start},
    {"", "bookmark-end", Element::bookmark_end},
    {"", "reference-mark", Element::reference_mark},
    {"", "reference-mark-start", Element::reference_mark_start},
    {"", "reference-mark-end", Element::reference_mark_end},
    {"", "note", Element::note},
    {"", "note-citation", Element::note_citation},
    {"", "note-body", Element::note_body},
    {"office", "annotation", Element::annotation},
    {"office", "annotation-end", Element::annotation_end},
    {"dc", "creator", Element::dc_creator},
    {"dc", "date", Element::dc_date},
    {"meta", "creator-initials", Element::creator_initials},
    {"", "tracked-changes", Element::tracked_changes},
    {"", "changed-region", Element::changed_region},
    {"", "insertion", Element::insertion},
    {"", "deletion", Element::deletion},
    {"", "format-change", Element::format_change},
    {"office", "change-info", Element::change_info},
    {"text", "change", Element::change},
    {"", "change-start", Element::change_start},
    {"", "change-end", Element::change_end},
    {"text", "page-number", Element::page_number},
    {"text", "page-count", Element::page_count},
    {"text", "date", Element::date},
    {"text", "time", Element::time},
    {"text", "creation-date", Element::document_date},
    {"text", "creation-time", Element::document_date},
    {"text", "modification-date", Element::document_date},
    {"text", "modification-time", Element::document_date},
    {"text", "print-date", Element::document_date},
    {"text", "print-time", Element::document_date},
    {"text", "title", Element::field_title},
    {"text", "subject", Element::field_subject},
    {"text", "author-name", Element::author_name},
    {"text", "author-initials", Element::author_initials},
    {"text", "initial-creator", Element::initial_creator},
    {"text", "creator", Element::creator},
    {"text", "chapter", Element::chapter},
    {"text", "file-name", Element::file_name},
    {"text", "bookmark-ref", Element::bookmark_ref},
    {"text", "reference-ref", Element::reference_ref},
    {"text", "note-ref", Element::note_ref},
    {"text", "sequence", Element::sequence},
    {"text", "sequence-ref", Element::sequence_ref},
    {"text", "word-count", Element::word_count},
    {"text", "character-count", Element::character_count},
    {"text", "paragraph-count", Element::paragraph_count},
    {"text", "keywords", Element::keywords},
    {"text", "description", Element::description},
    {"text", "variable-get", Element::variable_field},
    {"text", "variable-set", Element::variable_field},
    {"text", "variable-input", Element::variable_field},
    {"text", "user-field-get", Element::variable_field},
    {"text", "user-field-input", Element::variable_field},
    {"text", "user-defined", Element::variable_field},
    {"text", "expression", Element::variable_field},
    {"text", "text-input", Element::variable_field},
    {"text", "placeholder", Element::variable_field},
    {"text", "conditional-text", Element::variable_field},
    {"text", "hidden-text", Element::variable_field},
    {"text", "drop-down", Element::variable_field},
    {"text", "database-display", Element::variable_field},
    {"field", "fieldmark", Element::fieldmark},
    {"field", "fieldmark-start", Element::fieldmark_start},
    {"field", "fieldmark-end", Element::fieldmark_end},
    {"field", "param", Element::field_param},
    {"text", "table-of-content", Element::table_of_content},
    {"text", "illustration-index", Element::illustration_index},
    {"text", "table-index", Element::other_index},
    {"text", "object-index", Element::other_index},
    {"text", "user-index", Element::other_index},
    {"text", "alphabetical-index", Element::other_index},
    {"text", "bibliography", Element::other_index},
    {"", "table-of-content-source", Element::index_source},
    {"", "illustration-index-source", Element::index_source},
    {"", "table-index-source", Element::index_source},
    {"", "object-index-source", Element::index_source},
    {"", "user-index-source", Element::index_source},
    {"", "alphabetical-index-source", Element::index_source},
    {"", "bibliography-source", Element::index_source},
    {"", "index-body", Element::index_body},
    {"", "index-title", Element::index_title},
    {"draw", "frame", Element::frame},
    {"draw", "image", Element::image},
    {"draw", "object", Element::object},
    {"draw", "object-ole", Element::object},
    {"draw", "text-box", Element::text_box},
    {"svg", "title", Element::svg_title},
    {"svg", "desc", Element::svg_desc},
    {"draw", "custom-shape", Element::custom_shape},
    {"draw", "enhanced-geometry", Element::enhanced_geometry},
    {"draw", "rect", Element::rect},
    {"draw", "ellipse", Element::ellipse},
    {"draw", "circle", Element::ellipse},
    {"draw", "line", Element::line},
    {"draw", "polygon", Element::polygon},
    {"draw", "regular-polygon", Element::polygon},
    {"draw", "polyline", Element::polyline},
    {"draw", "path", Element::path},
    {"draw", "g", Element::group},
    {"draw", "connector", Element::drawing_other},
    {"draw", "caption", Element::drawing_other},
    {"draw", "measure", Element::drawing_other},
    {"draw", "control", Element::control},
    {"draw", "page-thumbnail", Element::drawing_other},
    {"draw", "plugin", Element::drawing_other},
    {"draw", "applet", Element::drawing_other},
    {"draw", "floating-frame", Element::drawing_other},
    {"draw", "a", Element::a},
    {"table", "table", Element::table},
    {"", "table-column", Element::table_column},
    {"", "table-row", Element::table_row},
    {"", "table-cell", Element::table_cell},
    {"", "covered-table-cell", Element::covered_table_cell},
    {"", "table-header-rows", Element::table_header_rows},
    {"", "sequence-decls", Element::dropped},
    {"", "variable-decls", Element::dropped},
    {"", "user-field-decls", Element::dropped},
    {"", "dde-connection-decls", Element::dropped},
    {"", "forms", Element::dropped},
    {"", "ruby-text", Element::dropped},
    {"style", "style", Element::style},
    {"style", "default-style", Element::default_style},
    {"style", "text-properties", Element::text_properties},
    {"style", "paragraph-properties", Element::paragraph_properties},
    {"style", "table-properties", Element::table_properties},
    {"style", "table-column-properties", Element::table_column_properties},
    {"style", "table-row-properties", Element::table_row_properties},
    {"style", "table-cell-properties", Element::table_cell_properties},
    {"style", "section-properties", Element::section_properties},
    {"style", "graphic-properties", Element::graphic_properties},
    {"style", "tab-stop", Element::tab_stop},
    {"style", "columns", Element::columns},
    {"style", "column", Element::column},
    {"style", "column-sep", Element::column_sep},
    {"text", "list-style", Element::list_style},
    {"text", "list-level-style-number", Element::list_level_style_number},
    {"text", "list-level-style-bullet", Element::list_level_style_bullet},
    {"text", "list-level-style-image", Element::list_level_style_image},
    {"style", "list-level-properties", Element::list_level_properties},
    {"style", "list-level-label-alignment", Element::list_level_label_alignment},
    {"text", "outline-style", Element::outline_style},
    {"text", "outline-level-style", Element::outline_level_style},
    {"style", "page-layout", Element::page_layout},
    {"style", "page-layout-properties", Element::page_layout_properties},
    {"style", "header-style", Element::header_style},
    {"style", "footer-style", Element::footer_style},
    {"style", "header-footer-properties", Element::header_footer_properties},
    {"style", "master-page", Element::master_page},
    {"style", "header", Element::header},
    {"style", "header-left", Element::header_left},
    {"style", "header-first", Element::header_first},
    {"style", "footer", Element::footer},
    {"style", "footer-left", Element::footer_left},
    {"style", "footer-first", Element::footer_first},
    {"text", "notes-configuration", Element::notes_configuration},
    {"text", "linenumbering-configuration", Element::linenumbering_configuration},
};

// The names by a hash of the local name, with open addressing: a name takes a probe or a few.
constexpr std::size_t kNameSlots = 512;
// Marks a free slot; 0 cannot, being the index of the first name.
constexpr std::uint8_t kNoName = 0xFF;
// Indexes are stored in one byte, so they must stay below the free mark. Keeping the table less
// than half full also guarantees free slots, without which the search for an unknown name would
// never end.
static_assert(std::size(kElementNames) < kNameSlots / 2 && std::size(kElementNames) < kNoName);

// Mixes the length with the first, middle and last characters. The name must not be empty, since
// the last character is read at size - 1. For "p" all three are 112: 31 + 784 + 336 + 112 = 1263,
// and 1263 % 512 gives slot 239.
constexpr std::size_t name_slot(std::string_view local) {
  const auto at = [&](std::size_t i) { return static_cast<std::size_t>(static_cast<unsigned char>(local[i])); };
  return (local.size() * 31 + at(0) * 7 + at(local.size() / 2) * 3 + at(local.size() - 1)) % kNameSlots;
}

// Filled by the compiler with linear probing: a taken slot sends the name on to the next, wrapping
// at the end. Lookup must step in the same way, or it would miss names that were moved on.
constexpr std::array<std::uint8_t, kNameSlots> kNameTable = [] {
  std::array<std::uint8_t, kNameSlots> table{};
  table.fill(kNoName);
  for (std::size_t i = 0; i < std::size(kElementNames); ++i) {
    std::size_t slot = name_slot(kElementNames[i].local);
    while (table[slot] != kNoName) slot = (slot + 1) % kNameSlots;
    table[slot] = static_cast<std::uint8_t>(i);
  }
  return table;
}();

}  // namespace

// Splits at the last colon and probes by local name alone, then checks the prefix. For "text:date"
// the slot is 249; the "dc" entry was put in first and is met first, but its prefix length 2
// differs from the colon's position 4, so the search goes on to the "text" entry and gives
// Element::date.
Element element_of(std::string_view qualified) {
  const std::size_t colon = qualified.rfind(':');
  const std::string_view local = colon == std::string_view::npos ? qualified : qualified.substr(colon + 1);
  // A name that is empty or ends in a colon has nothing to hash, and name_slot would read outside
  // it.
  if (local.empty()) return Element::other;
  // Names that share a local name stand in the table one after the other: all are looked at.
  for (std::size_t slot = name_slot(local);; slot = (slot + 1) % kNameSlots) {
    const std::uint8_t index = kNameTable[slot];
    // No name is ever taken out of the table, so a free slot proves that the name is not further
    // along.
    if (index == kNoName) return Element::other;
    const ElementName& named = kElementNames[index];
    // Different local names can fall on the same slot or be pushed into each other's run, so the
    // hash alone decides nothing.
    if (named.local != local) continue;
    // Comparing the colon's position makes the prefix match whole: "text" does not fit
    // "textual:date". A name without a colon fits only entries with an empty prefix, so a bare "p"
    // is known while a bare "table" is `other`.
    if (named.prefix.empty() || (colon == named.prefix.size() && qualified.starts_with(named.prefix)))
      return named.element;
  }
}

// Keeps just the view; the old entries and strings stay until the next read, so their storage is
// used again. The tag's text must outlive the lookups made on it.
void Attributes::reset(std::string_view raw) {
  raw_ = raw;
  read_ = false;
}

// A linear search in tag order, which is why the first of equal names wins. The first call after a
// reset parses the whole tag, and later ones reuse the entries.
std::optional<std::string_view> Attributes::get(std::string_view name) const {
  if (!read_) read();
  for (const Entry& entry : entries_) {
    if (entry.name != name) continue;
    if (entry.stored == kInTag) return entry.value;
    // The view is made here and not during the read, because stored_ may move its strings as it
    // grows. Entries hold an index for the same reason.
    return std::string_view(stored_[entry.stored]);
  }
  return std::nullopt;
}

// Counts the entries kept: repeated names count each time, malformed attributes not at all, and
// the result never exceeds kMaxAttributes.
std::size_t Attributes::size() const {
  if (!read_) read();
  return entries_.size();
}

void Attributes::read() const {
  // Set even when the tag turns out to have no attributes, so that an empty result is not parsed
  // again.
  read_ = true;
  entries_.clear();
  // How many strings this tag has used so far. Those beyond it in stored_ are left from earlier
  // tags and are overwritten before the vector grows.
  std::uint32_t stored = 0;
  std::size_t pos = 0;
  // The limit counts kept entries, so malformed attributes do not use it up.
  while (entries_.size() < kMaxAttributes) {
    const auto attribute = formats::xml::next_attribute(raw_, pos);
    if (!attribute) break;
    if (attribute->malformed) continue;
    Entry entry{.name = attribute->name, .value = attribute->value, .stored = kInTag};
    // A name is only ever compared with ASCII names, which a repaired name never equals: it
    // stays as written. A value is the tag's own bytes unless it needs resolving or repair.
    const bool plain = std::ranges::all_of(attribute->value, [](char c) {
      return c != '&' && static_cast<unsigned char>(c) < 0x80;
    });
    // A value that is not plain has an ampersand, a byte above 0x7F, or both. Valid non-ASCII text
    // without an ampersand stays a view of the tag; one with "&amp;" goes through resolve_value
    // into a stored string.
    const bool has_reference = !plain && attribute->value.find('&') != std::string_view::npos;
    if (!plain && (has_reference || !is_valid_utf8(attribute->value))) {
      if (stored == stored_.size()) stored_.emplace_back();
      std::string& value = stored_[stored];
      std::optional<std::string> resolved;
      if (has_reference) resolved = formats::xml::resolve_value(attribute->value);
      // When resolving fails the raw value is kept, ampersands included. Either way the text
      // passes the UTF-8 check, so stored values are repaired as well.
      assign_lossy(value, resolved ? std::string_view(*resolved) : attribute->value);
      entry.stored = stored++;
    }
    entries_.push_back(entry);
  }
}

const Attributes& Event::attributes() const {
  static const Attributes kNone;
  // End and text events get an empty set, so a lookup on them finds nothing and callers need not
  // test the kind first.
  return kind == Kind::start && tag ? *tag : kNone;
}

EventReader::EventReader(std::span<const std::uint8_t> part) : reader_(as_text(part)) {}

// Returns a pointer to the one member event, rewritten by each call. Fields that do not belong to
// the new kind may still hold older values: a text event keeps the last element and name, so the
// kind has to be looked at first.
const Event* EventReader::next() {
  // Comes before the budget check, so an empty element that was started also gets its end even if
  // the budget runs out in between.
  if (end_pending_) {
    // The end of an empty element: its start's element and name.
    end_pending_ = false;
    event_.kind = Event::Kind::end;
    // Element and name are still those of the start, since nothing has been read in between; just
    // the attributes are withdrawn.
    event_.tag = nullptr;
    return &event_;
  }
  // A spent budget looks to the caller like the end of the part. Elements still open then get no
  // end event, so a pass cannot count on a matching end for each start.
  if (base::budget_spent()) return nullptr;
  const formats::xml::Item item = reader_.next();
  // Cleared for each item, so that a text or end event cannot lead to the attributes of an earlier
  // tag.
  event_.tag = nullptr;
  using formats::xml::ItemKind;
  switch (item.kind) {
    case ItemKind::eof:
    case ItemKind::error: return nullptr;
    case ItemKind::start:
    case ItemKind::empty:
      event_.kind = Event::Kind::start;
      event_.name = valid_name(name_, item.name);
      event_.element = element_of(event_.name);
      // No parsing happens here; it waits for the first lookup.
      attributes_.reset(item.attributes);
      event_.tag = &attributes_;
      if (item.kind == ItemKind::empty) {
        // An empty element is not pushed, because its end is made up by the next call and never
        // reaches the pop below. For <p><s/></p> the stack holds just p throughout, and the
        // closing tag of p takes it off.
        end_pending_ = true;
      } else {
        open_.push_back(event_.element);
      }
      return &event_;
    case ItemKind::end:
      // The pull reader has matched the end with its start.
      event_.kind = Event::Kind::end;
      event_.name = valid_name(name_, item.name);
      if (open_.empty()) {
        // With no start on record the name itself decides.
        event_.element = element_of(event_.name);
      } else {
        // The start's element is taken over without a second table lookup. Each push must have its
        // one pop, or later ends would report the wrong element.
        event_.element = open_.back();
        open_.pop_back();
      }
      return &event_;
    case ItemKind::text:
      event_.kind = Event::Kind::text;
      event_.text = is_valid_utf8(item.text) ? item.text : std::string_view{};
      return &event_;
    case ItemKind::cdata:
      // An ampersand inside CDATA is plain text, so references are left alone and only the
      // encoding is repaired.
      assign_lossy(text_, item.text);
      event_.kind = Event::Kind::text;
      event_.text = text_;
      return &event_;
    case ItemKind::reference: {
      std::optional<std::string> resolved = formats::xml::resolve_reference(item.name);
      // A reference that cannot be resolved still gives a text event, with empty text. As
      // references are items of their own, a sentence containing one reaches the pass in several
      // text events, which it has to join.
      text_ = resolved ? std::move(*resolved) : std::string();
      event_.kind = Event::Kind::text;
      event_.text = text_;
      return &event_;
    }
  }
  return nullptr;
}

}  // namespace odt::read
