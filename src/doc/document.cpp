/*
 * Holds the operations that span a whole document: building it from text, comparing it, storing
 * parts and media, and following links between stories. An inline object yields StoryLinks, each a
 * part id with the kinds that part may have; reachable_stories follows them, and prune_parts
 * erases the text boxes it did not reach. ensure_trailing_paragraphs restores the closing
 * paragraphs of the body and of the cells in its tables, and fills empty parts. Blocks and cells
 * may be shared with other copies of a document, so that code reads first and makes its own copy
 * only of what it must write.
 */
#include "doc/document.h"

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "base/ascii.h"

namespace doc {

namespace {

// The kinds of part a link may lead to. reachable_stories passes over a link whose id names a part
// of another kind.
constexpr std::array<PartKind, 1> kTextBoxOnly{PartKind::TextBox};
constexpr std::array<PartKind, 2> kNotes{PartKind::Footnote, PartKind::Endnote};

// The pointer test comes first, so buffers shared between copies cost no byte comparison. Null
// equals only null: it differs from a buffer of no bytes.
bool same_bytes(const SharedBytes& a, const SharedBytes& b) {
  if (a == b) return true;
  if (!a || !b) return false;
  return *a == *b;
}

// Both maps are sorted by name, so equal maps match entry by entry. The sizes must be compared
// first, because std::equal is given no end for `b` and would run past it.
bool same_media(const std::map<std::string, SharedBytes>& a,
                const std::map<std::string, SharedBytes>& b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](const auto& x, const auto& y) {
           return x.first == y.first && same_bytes(x.second, y.second);
         });
}

// A null last block counts as no paragraph, as does an empty list.
bool ends_without_paragraph(const Blocks& list) {
  return list.empty() || !list.back() || list.back()->is_table();
}

}  // namespace

// The first entry with exactly this name decides, and a missing one means off. An entry without a
// value is on; with one, only 0, off and false turn it off, in any case and with space around
// them. So " Off " gives false and "2" gives true.
bool Settings::compat_option_on(std::string_view name) const {
  const auto it =
      std::find_if(compatOptions.begin(), compatOptions.end(), [&](const CompatOption& o) { return o.name == name; });
  if (it == compatOptions.end()) return false;
  if (!it->value) return true;
  const std::string_view v = base::trim_ascii_space(*it->value);
  return !(v == "0" || base::ascii_iequals(v, "off") || base::ascii_iequals(v, "false"));
}

// ---- Links from objects to stories ----

std::vector<StoryLink> story_refs(const InlineObject& obj) {
  std::vector<StoryLink> out;
  // A note reference gives a single link, which accepts a footnote or an endnote part. Other
  // objects give one link for each text box id they hold, possibly none.
  if (const auto* note = obj.get_if<InlineObject::NoteRef>()) {
    out.push_back({note->id, kNotes});
    return out;
  }
  for (std::uint32_t id : textbox_ids(obj)) out.push_back({id, kTextBoxOnly});
  return out;
}

// Adds to `out` without clearing it, so ids of several objects can be gathered in one list. The
// visitor reads the optional unchecked and relies on being called only with a set id.
void append_textbox_ids(const InlineObject& obj, std::vector<std::uint32_t>& out) {
  for_each_textbox_ref(obj, [&](const std::optional<std::uint32_t>& story) {
    out.push_back(*story);
  });
}

std::vector<std::uint32_t> textbox_ids(const InlineObject& obj) {
  std::vector<std::uint32_t> out;
  append_textbox_ids(obj, out);
  return out;
}

// Counts the visits with a visitor that does nothing, so no list of ids is built.
bool has_textbox_ref(const InlineObject& obj) {
  return for_each_textbox_ref(obj, [](const std::optional<std::uint32_t>&) {}) > 0;
}

// ---- Records ----

std::vector<Rgb> default_theme_colors() {
  return {
      {0x00, 0x00, 0x00}, {0xFF, 0xFF, 0xFF}, {0x0E, 0x28, 0x41}, {0xE8, 0xE8, 0xE8},
      {0x15, 0x60, 0x82}, {0xE9, 0x71, 0x32}, {0x19, 0x6B, 0x24}, {0x0F, 0x9E, 0xD5},
      {0xA0, 0x2B, 0x93}, {0x4E, 0xA7, 0x2E}, {0x46, 0x78, 0x86}, {0x96, 0x60, 0x7D},
  };
}

Document::Document() = default;
Document::~Document() = default;
Document::Document(const Document&) = default;
Document::Document(Document&&) noexcept = default;
Document& Document::operator=(const Document&) = default;
Document& Document::operator=(Document&&) noexcept = default;

Document Document::create() {
  Document doc;
  doc.body = one_empty_paragraph();
  doc.styles = StyleSheet::builtin();
  return doc;
}

// Splits at line feeds and drops the carriage returns before them. "a\r\nb\n" gives three
// paragraphs, "a", "b" and an empty one; empty text gives one empty paragraph.
Document Document::from_text(std::string_view text) {
  Document doc = create();
  // create() put one empty paragraph in the body, which would otherwise stand before the text.
  doc.body.clear();
  // Each line goes straight into its shared block: no list of all the paragraphs in between.
  doc.body.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
  std::size_t start = 0;
  while (true) {
    const std::size_t lf = text.find('\n', start);
    std::string_view line = text.substr(start, lf == text.npos ? text.npos : lf - start);
    while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    doc.body.push_back(share_block(Paragraph::from_text(line, CharProps{})));
    // Tested after the push, so the last line is kept though no line feed ends it.
    if (lf == text.npos) break;
    start = lf + 1;
  }
  ensure_trailing_paragraphs(doc);
  return doc;
}

// The two byte maps go through same_media because the maps' own comparison would compare shared
// pointers, and equal bytes in separate buffers would then differ.
bool operator==(const Document& a, const Document& b) {
  return a.body == b.body && a.lastSection == b.lastSection && a.parts == b.parts &&
         a.styles == b.styles && a.numbering == b.numbering && a.comments == b.comments &&
         a.revisions == b.revisions && a.settings == b.settings && a.core == b.core &&
         a.sources == b.sources && a.customProps == b.customProps &&
         same_media(a.media, b.media) && same_media(a.vbaParts, b.vbaParts);
}

// ---- Stories and parts ----

const Blocks* Document::story_blocks(StoryRef story) const {
  // A story without a part id is the body. An id that names no part gives null, which callers must
  // check.
  if (!story.part) return &body;
  auto it = parts.find(*story.part);
  return it == parts.end() ? nullptr : &it->second.blocks;
}

Blocks* Document::story_blocks_mut(StoryRef story) {
  if (!story.part) return &body;
  // The part made this document's own: its chunk may be shared with copies of the document.
  auto it = parts.find(*story.part);
  return it == parts.end() ? nullptr : &it->second.blocks;
}

// Gives the part an id one above the largest in use, starting at 1. Parts 1, 2 and 5 lead to 6:
// gaps are not filled, but an id freed at the top can be given again. At the limit it returns an
// error and changes nothing.
EditResult<std::uint32_t> Document::add_part(PartKind kind, Blocks blocks) {
  std::uint32_t id = 1;
  if (!parts.empty()) {
    const std::uint32_t largest = parts.rbegin()->first;
    if (largest >= kMaxPartId) return std::unexpected(EditError::message("too many parts"));
    id = largest + 1;
  }
  if (blocks.empty()) blocks = one_empty_paragraph();
  parts.emplace(id, Part{kind, std::move(blocks)});
  return id;
}

namespace {

// The name of stored bytes equal to `bytes`, or a new unused name for them.
std::pair<std::string, bool> media_name_for(const std::map<std::string, SharedBytes>& media,
                                            std::span<const std::uint8_t> bytes,
                                            std::string_view extension) {
  // Compares the bytes with each stored item, so equal bytes keep their first name, whatever
  // extension is asked for.
  for (const auto& [name, data] : media) {
    if (data && std::ranges::equal(*data, bytes)) return {name, true};
  }
  std::string name;
  // Starting past the item count usually finds a free name at once. With image1.png and image3.png
  // stored, n starts at 3, finds that name taken and settles on image4.png.
  for (std::size_t n = media.size() + 1;; ++n) {
    name = "image" + std::to_string(n) + "." + std::string(extension);
    if (!media.contains(name)) break;
  }
  return {name, false};
}

}  // namespace

std::string Document::add_media(std::span<const std::uint8_t> bytes,
                                std::string_view extension) {
  auto [name, stored] = media_name_for(media, bytes, extension);
  if (!stored) {
    // The bytes are copied only here, once they are known to be new.
    media.emplace(name,
                  std::make_shared<const std::vector<std::uint8_t>>(bytes.begin(), bytes.end()));
  }
  return name;
}

std::string Document::add_media(SharedBytes bytes, std::string_view extension) {
  // The comparison below dereferences the pointer, so null becomes an empty buffer.
  if (!bytes) bytes = std::make_shared<const std::vector<std::uint8_t>>();
  auto [name, stored] = media_name_for(media, *bytes, extension);
  // A new item shares the caller's buffer instead of copying it.
  if (!stored) media.emplace(name, std::move(bytes));
  return name;
}

// Names match without regard to ASCII case. A match keeps its place and stored spelling, but its
// kind becomes text whatever it was before.
void Document::set_custom_prop(std::string_view name, std::string_view value) {
  for (CustomProp& prop : customProps) {
    if (base::ascii_iequals(prop.name, name)) {
      prop.kind = "lpwstr";
      prop.value = std::string(value);
      return;
    }
  }
  customProps.push_back({std::string(name), "lpwstr", std::string(value)});
}

// Breadth-first walk in which `list` is both the queue and the result. If the body refers to box
// 3, and box 3 to itself and box 4, the result is body, 3, 4. Roots come first, and stay in the
// list even when their part does not exist.
std::vector<StoryRef> Document::reachable_stories(std::span<const StoryRef> roots) const {
  std::vector<StoryRef> list;
  std::set<StoryRef> seen;
  for (const StoryRef& r : roots) {
    // A story is marked as seen when it is queued, so repeated roots and stories that refer to
    // each other enter once and the walk ends.
    if (seen.insert(r).second) list.push_back(r);
  }
  std::vector<StoryLink> links;
  // Goes by index because the list grows inside the loop, which can invalidate iterators.
  for (std::size_t i = 0; i < list.size(); ++i) {
    const Blocks* blocks = story_blocks(list[i]);
    if (!blocks) continue;
    links.clear();
    for (const BlockPtr& b : *blocks) {
      if (!b) continue;
      visit_paragraphs(*b, 0, [&](const Paragraph& p) {
        for (const InlineObject& obj : p.objects) {
          for (const StoryLink& link : story_refs(obj)) links.push_back(link);
        }
      });
    }
    for (const StoryLink& link : links) {
      auto it = parts.find(link.id);
      if (it == parts.end()) continue;
      if (std::ranges::find(link.kinds, it->second.kind) == link.kinds.end()) continue;
      const StoryRef found = StoryRef::of_part(link.id);
      if (seen.insert(found).second) list.push_back(found);
    }
  }
  return list;
}

// Erases the text boxes that neither the body nor a part of another kind leads to, directly or
// through other boxes. Two boxes that refer only to each other both go.
std::size_t Document::prune_parts() {
  const auto is_textbox = [](const auto& entry) { return entry.second.kind == PartKind::TextBox; };
  if (!parts.has_kind(PartKind::TextBox)) return 0;
  std::vector<StoryRef> roots{StoryRef::body()};
  // Every part that is not a text box is a root, so a box inside a header or a note is kept even
  // if nothing refers to that header or note.
  for (const auto& entry : parts) {
    if (!is_textbox(entry)) roots.push_back(StoryRef::of_part(entry.first));
  }
  const std::vector<StoryRef> reachable = reachable_stories(roots);
  std::set<std::uint32_t> keep;
  for (const StoryRef& s : reachable) {
    if (s.part) keep.insert(*s.part);
  }
  return erase_if(parts, [&](const auto& entry) {
    return is_textbox(entry) && !keep.contains(entry.first);
  });
}

namespace {

// The cells of the rows of the table `before` holds at place i that `now` moved to other places
// (a sort), by their address, sorted. None when it holds no table there or when the first row
// of `now` not at its place in it is not one of its rows (an edit that wrote every row): then
// sorting them would cost more than looking into the rows it could spare.
std::vector<const void*> rows_moved_from(const Blocks* before, std::size_t i, const Table& now) {
  std::vector<const void*> out;
  // Indexing by i is valid only because the caller drops `before` when the two bodies differ in
  // length.
  const Block* b = before != nullptr ? (*before)[i].get() : nullptr;
  if (b == nullptr || !b->is_table()) return out;
  const std::vector<Row>& old_rows = b->table()->rows;
  std::size_t r = 0;
  while (r < now.rows.size() && r < old_rows.size() && now.rows[r].cells.shares_with(old_rows[r].cells)) ++r;
  // All rows still share cells with the rows at their places, so row_looked_at needs no list of
  // moved ones.
  if (r == now.rows.size()) return out;
  // With old rows A, B, C and new rows A, C, B, the first row out of place is C. It is among the
  // old rows, so the addresses of all three are returned.
  const void* first = now.rows[r].cells.identity();
  if (std::ranges::none_of(old_rows, [&](const Row& o) { return o.cells.identity() == first; })) return out;
  out.reserve(old_rows.size());
  for (const Row& o : old_rows) {
    if (o.cells.identity() != nullptr) out.push_back(o.cells.identity());
  }
  // row_looked_at searches this list with a binary search, which needs it sorted.
  std::ranges::sort(out);
  return out;
}

// Whether row r of `now` shares its cells with the row at its place or a moved row of `before`.
bool row_looked_at(const Blocks* before, std::size_t i, const Table& now, std::size_t r,
                   const std::vector<const void*>& moved) {
  const Block* b = before != nullptr ? (*before)[i].get() : nullptr;
  const Table* old = b != nullptr ? b->table() : nullptr;
  const CowVector<Cell>& cells = now.rows[r].cells;
  if (old != nullptr && r < old->rows.size() && cells.shares_with(old->rows[r].cells)) return true;
  return std::ranges::binary_search(moved, cells.identity());
}

// The rule, looking into only the body's tables that are not `before`'s at the same place and,
// in those, only the rows whose cells are not shared with the rows of `before`'s table there
// (a sort or a row edit leaves the other rows' cells as they were).
void ensure_trailing_paragraphs_in(Document& doc, const Blocks* before) {
  const bool body_has_para = std::ranges::any_of(
      doc.body, [](const BlockPtr& b) { return b && b->is_para(); });
  if (!body_has_para || ends_without_paragraph(doc.body)) {
    doc.body.push_back(share_block(Paragraph()));
  }
  // Blocks are matched by index, which means nothing once the lengths differ. This must follow the
  // push above: a body of three blocks that gained a paragraph now has four, and all its tables
  // are looked into.
  if (before != nullptr && before->size() != doc.body.size()) before = nullptr;
  for (std::size_t i = 0; i < doc.body.size(); ++i) {
    BlockPtr& b = doc.body[i];
    // The same block object at the same place is taken as already in order, which holds only if
    // `before` itself kept the rule.
    if (before != nullptr && b.get() == (*before)[i].get()) continue;
    if (!b || !b->is_table()) continue;
    const auto needs_para = [](const Cell& c) { return ends_without_paragraph(c.blocks); };
    // Read through const, since non-const access to the cells would copy those still shared with
    // another document.
    const Table& now = *b->table();
    const std::vector<const void*> moved = rows_moved_from(before, i, now);
    std::vector<std::size_t> needing;
    for (std::size_t r = 0; r < now.rows.size(); ++r) {
      if (row_looked_at(before, i, now, r, moved)) continue;
      if (std::ranges::any_of(now.rows[r].cells, needs_para)) needing.push_back(r);
    }
    // Leaving before make_mut keeps a table that needs nothing shared with its other holders.
    if (needing.empty()) continue;
    // Only the rows that need a paragraph are written, so the others keep sharing their cells.
    Table& t = *make_mut(b).table();
    for (const std::size_t r : needing) {
      for (Cell& c : t.rows[r].cells) {
        if (needs_para(c)) c.blocks.push_back(share_block(Paragraph()));
      }
    }
  }
  // Parts are held to less than the body: they must only not be empty. Asking first avoids a pass
  // over the parts when there is nothing to fill.
  if (doc.parts.has_empty_part()) {
    doc.parts.change_where([](std::uint32_t, const Part& part) { return part.blocks.empty(); },
                           [](std::uint32_t, Part& part) { part.blocks = one_empty_paragraph(); });
  }
}

}  // namespace

void ensure_trailing_paragraphs(Document& doc) { ensure_trailing_paragraphs_in(doc, nullptr); }

// `before` should be the document as it was ahead of the edit, with the rule already kept;
// whatever is still shared with it is not looked into again.
void ensure_trailing_paragraphs(Document& doc, const Document& before) { ensure_trailing_paragraphs_in(doc, &before.body); }

}  // namespace doc
