// Zotero's fields and document data in the document model.
#include <algorithm>
#include <limits>
#include <map>

#include "base/ascii.h"
#include "base/utf8.h"
#include "base/white_space.h"
#include "doc/char_props.h"
#include "doc/para.h"
#include "zotero/bridge.h"
#include "zotero/walk.h"

namespace zotero {

namespace {

// Finds Zotero's fields by their instruction text and keeps its document data in numbered custom
// properties. The scan takes the body's fields first, then slots a note's fields in where the note
// is referenced, so an index into the result follows reading order. Document data is joined from
// its pieces and then translated for Zotero; writing translates it back first and cuts it
// afterwards. No state is kept here between calls: the document passed in is the only source.
constexpr std::string_view kCodePrefix = "ADDIN ZOTERO_";
constexpr std::string_view kPrefPrefix = "ZOTERO_PREF_";
constexpr std::string_view kStoredFieldType = R"(name="fieldType" value="Field")";
constexpr std::string_view kShownFieldType = R"(name="fieldType" value="ReferenceMark")";
constexpr std::string_view kStoredJsonFieldType = R"("fieldType":"Field")";
constexpr std::string_view kShownJsonFieldType = R"("fieldType":"ReferenceMark")";
constexpr std::size_t kMaxPieces = 10000;
constexpr std::size_t kPieceChars = 255;

// `from` must not be empty, or the search would never advance. Replaced text goes straight to the
// output and is not searched again.
std::string replace_all(std::string_view text, std::string_view from, std::string_view to) {
  std::string out;
  out.reserve(text.size());
  std::size_t start = 0;
  for (;;) {
    const std::size_t at = text.find(from, start);
    if (at == std::string_view::npos) break;
    out.append(text.substr(start, at - start)).append(to);
    start = at + from.size();
  }
  out.append(text.substr(start));
  return out;
}

// The Zotero fields among the complete fields of a story, with the note index.
void append_story_fields(const doc::Document& document, const doc::StoryRef& story,
                         std::uint32_t note_index, std::vector<ZoteroField>& out) {
  for (const doc::FieldSpan& span : document.complete_fields(story)) {
    std::optional<std::string> code = bridge::zotero_code(span.instr);
    // A field with nothing after the prefix still counts, because its code is an empty string and
    // not nullopt; a freshly inserted field is in that state.
    if (!code) continue;
    out.push_back(ZoteroField{span.start, span.end, std::move(*code), note_index});
  }
}

}  // namespace

bool ZoteroField::contains(const doc::Pos& pos) const {
  if (pos.story != start.story) return false;
  // Both ends are inclusive. With the start placeholder at offset 10 and the end placeholder at 20
  // in one paragraph, offsets 13 to 20 are inside, while 10 and 21 are not.
  return !(pos < result_start()) && !(end < pos);
}

namespace bridge {

std::optional<std::string> zotero_code(std::string_view instruction) {
  const std::string_view rest = base::trim_white_space_start(instruction);
  // The prefix matches in any letter case, so "  addin zotero_ITEM x " gives "ITEM x".
  if (!base::ascii_istarts_with(rest, kCodePrefix)) return std::nullopt;
  return std::string(base::trim_white_space(rest.substr(kCodePrefix.size())));
}

std::string field_instruction(std::string_view code) {
  return std::string(kCodePrefix) + std::string(base::trim_white_space(code));
}

std::vector<ZoteroField> scan_fields(const doc::Document& document) {
  std::vector<ZoteroField> body_fields;
  append_story_fields(document, doc::StoryRef::body(), 0, body_fields);

  struct Reference {
    doc::Pos pos;
    std::uint32_t part = 0;
    std::uint32_t number = 0;
  };
  std::vector<Reference> references;
  std::uint32_t footnotes = 0;
  std::uint32_t endnotes = 0;
  for (const walk::NoteReference& found : walk::body_note_references(document)) {
    std::uint32_t& count = found.ref->kind == doc::NoteKind::Footnote ? footnotes : endnotes;
    // A reference with its own custom mark doesn't advance the count and takes the number reached
    // so far, or 1 when none was counted before it. Footnotes marked automatic, custom, automatic
    // get 1, 1, 2. Endnotes are counted separately.
    if (found.ref->custom.empty() && count < std::numeric_limits<std::uint32_t>::max()) ++count;
    references.push_back(Reference{found.pos, found.ref->id, count == 0 ? 1u : count});
  }
  // Note stories are reached only through their references, so without references the body's
  // fields are the whole answer.
  if (references.empty()) return body_fields;

  // Body fields and note references merged by position (both lists are in order already).
  std::vector<ZoteroField> out;
  out.reserve(body_fields.size());
  std::size_t f = 0;
  // Body fields that start before a reference go out first, then the fields of its note. The index
  // `f` carries on from one reference to the next, and the loop below adds the body fields behind
  // the last one.
  for (const Reference& reference : references) {
    while (f < body_fields.size() && !(reference.pos < body_fields[f].start)) out.push_back(std::move(body_fields[f++]));
    append_story_fields(document, doc::StoryRef::of_part(reference.part), reference.number, out);
  }
  while (f < body_fields.size()) out.push_back(std::move(body_fields[f++]));
  return out;
}

std::string read_document_data(const doc::Document& document) {
  // The first property of each name, by its upper-case form.
  std::map<std::string, const std::string*, std::less<>> pieces;
  for (const doc::CustomProp& prop : document.customProps) {
    if (!base::ascii_istarts_with(prop.name, kPrefPrefix)) continue;
    // try_emplace leaves an existing entry alone, so the first of two names that differ only in
    // case wins.
    pieces.try_emplace(base::ascii_uppered(prop.name), &prop.value);
  }
  std::string data;
  for (std::size_t n = 1; n <= kMaxPieces; ++n) {
    const auto it = pieces.find(std::string(kPrefPrefix) + std::to_string(n));
    // Reading ends at the first missing number: with pieces 1, 2 and 4 stored, piece 4 is ignored.
    if (it == pieces.end()) break;
    data += *it->second;
  }
  // Document data in Zotero's older JSON form carries the field type as a JSON member.
  return replace_all(replace_all(data, kStoredFieldType, kShownFieldType), kStoredJsonFieldType, kShownJsonFieldType);
}

void write_document_data(doc::Document& document, std::string_view data) {
  const std::string stored =
      replace_all(replace_all(data, kShownFieldType, kStoredFieldType), kShownJsonFieldType, kStoredJsonFieldType);
  // All old pieces go first, including names such as "ZOTERO_PREF_+3" that reading doesn't look
  // up. Otherwise shorter new data would be followed by leftover pieces of the longer old data.
  std::erase_if(document.customProps,
                [](const doc::CustomProp& prop) { return is_pref_property(prop.name); });
  std::string_view rest = stored;
  for (std::size_t n = 1; n <= kMaxPieces && !rest.empty(); ++n) {
    // Cuts by characters and not bytes, so a multi-byte character isn't split. 600 characters
    // become pieces of 255, 255 and 90; empty data stores no piece at all.
    const std::string_view piece = base::utf8::take_chars(rest, kPieceChars);
    document.customProps.push_back(
        doc::CustomProp{std::string(kPrefPrefix) + std::to_string(n), "lpwstr", std::string(piece)});
    rest.remove_prefix(piece.size());
  }
}

bool is_pref_property(std::string_view name) {
  if (!base::ascii_istarts_with(name, kPrefPrefix)) return false;
  std::string_view number = name.substr(kPrefPrefix.size());
  if (!number.empty() && number.front() == '+') number.remove_prefix(1);
  if (number.empty()) return false;
  std::uint64_t value = 0;
  for (char c : number) {
    if (c < '0' || c > '9') return false;
    const std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
    // Tests before multiplying, so `value` can't wrap. The largest number accepted is
    // 18446744073709551615; one ending in 6 instead fails here, and such a property is left alone
    // by write_document_data.
    if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) return false;
    value = value * 10 + digit;
  }
  return true;
}

}  // namespace bridge
}  // namespace zotero
