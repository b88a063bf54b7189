/*
 * Turns the style entries of a binary document into a style sheet, and style names into the
 * identifiers by which styles refer to each other. build_style_sheet walks the entries in table
 * order, lays each one's property lists over those of its base, and uses style_id, heading_level
 * and style_numbering for what depends on the name or the list. Identifiers must come from
 * style_id on both sides of a reference, or basedOn would not match the id of its target. The
 * functions keep no state between calls.
 */
#include "docbin/styles.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include <array>
#include <utility>

#include "base/ascii.h"
#include "base/utf8.h"

namespace docbin {
namespace {

// Names whose identifier is fixed, by their trimmed lower-case form.
constexpr std::array<std::pair<std::string_view, std::string_view>, 4> kFixedIds{{
    {"title", "Title"},
    {"normal", "Normal"},
    {"subtitle", "Subtitle"},
    {"default paragraph font", "Default Paragraph Font"},
}};

// Names whose identifier is the lower-case form with its first letter upper-cased.
constexpr std::array<std::string_view, 7> kSentenceCaseIds{
    "quote",     "body text",          "body text 2",         "body text 3",
    "body text indent", "body text indent 2", "body text indent 3",
};

// The next code point at `i` (U+FFFD for a bad sequence); advances `i`.
UChar32 next_char(std::string_view s, std::size_t& i) {
  // The loop in capitalise_words ends only if `i` moves on each call, so it relies on a length of
  // at least 1 even for a bad sequence.
  const base::utf8::Decoded d = base::utf8::decode_lossy(s, i);
  i += d.length;
  return static_cast<UChar32>(d.scalar);
}

// The full upper-case mapping of one character (root locale), as UTF-8.
void append_upper(std::string& out, UChar32 c) {
  // Two units hold any code point, since one above U+FFFF becomes a surrogate pair.
  UChar src[2];
  std::int32_t len = 0;
  UBool error = false;
  U16_APPEND(src, len, 2, c, error);
  (void)error;
  // Larger than the source because a full mapping can grow: "ß" becomes "SS". If the mapping fails
  // or does not fit, the character is kept as it was.
  UChar dest[8];
  UErrorCode status = U_ZERO_ERROR;
  const std::int32_t n = u_strToUpper(dest, 8, src, len, "", &status);
  if (U_FAILURE(status) || n > 8) {
    append_utf8(out, static_cast<char32_t>(c));
    return;
  }
  // U16_NEXT advances `i` and joins surrogate pairs, so the loop header has no step of its own.
  for (std::int32_t i = 0; i < n;) {
    UChar32 u = 0;
    U16_NEXT(dest, i, n, u);
    append_utf8(out, static_cast<char32_t>(u));
  }
}

// Upper-cases the first character of every word; words are separated by ASCII spaces.
std::string capitalise_words(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  bool word_start = true;
  for (std::size_t i = 0; i < s.size();) {
    if (s[i] == ' ') {
      out.push_back(' ');
      word_start = true;
      ++i;
      continue;
    }
    const std::size_t from = i;
    const UChar32 c = next_char(s, i);
    // Only the first character of a word is re-encoded; the others are copied as their source
    // bytes, so "myStyle two" gives "MyStyle Two" and capitals inside a word survive.
    if (word_start)
      append_upper(out, c);
    else
      out.append(s.substr(from, i - from));
    word_start = false;
  }
  return out;
}

}  // namespace

// The fixed and sentence-case lists are searched without regard to ASCII case or outer white
// space: " TITLE " gives "Title", and "Body Text 2" gives "Body text 2". A name found in neither
// keeps its own spelling apart from word starts, and a blank name gives an empty identifier.
std::string style_id(std::string_view name) {
  const std::string_view trimmed = base::trim_white_space(name);
  const std::string lower = base::ascii_lowered(trimmed);
  for (const auto& [key, id] : kFixedIds)
    if (lower == key) return std::string(id);
  for (std::string_view key : kSentenceCaseIds) {
    if (lower == key) {
      std::string out = lower;
      // The arithmetic holds because each key in kSentenceCaseIds starts with a letter from a to
      // z; a new key must do so too.
      out[0] = static_cast<char>(out[0] - 'a' + 'A');
      return out;
    }
  }
  return capitalise_words(trimmed);
}

// "Heading +3" gives 3 and "heading 07" gives 7, while "heading 10", "heading 0" and "heading 1
// char" give nothing.
std::optional<std::uint8_t> heading_level(std::string_view name) {
  const std::string lower = base::ascii_lowered(base::trim_white_space(name));
  constexpr std::string_view kPrefix = "heading ";
  if (lower.size() <= kPrefix.size() || !lower.starts_with(kPrefix)) return std::nullopt;
  std::string_view rest = std::string_view(lower).substr(kPrefix.size());
  if (rest.starts_with('+')) rest.remove_prefix(1);
  if (rest.empty()) return std::nullopt;
  unsigned value = 0;
  for (char c : rest) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<unsigned>(c - '0');
    // Stopping here keeps a long row of digits from overflowing `value`.
    if (value > 255) return std::nullopt;
  }
  if (value < 1 || value > 9) return std::nullopt;
  return static_cast<std::uint8_t>(value);
}

// Only paragraph styles (kind 1) can have a list. The base's list is read with nothing inherited,
// so the lookup goes one level up and no further.
std::optional<doc::NumRef> style_numbering(std::span<const StyleEntry> entries, std::size_t index) {
  if (index >= entries.size() || entries[index].kind != 1) return std::nullopt;
  const StyleEntry& e = entries[index];
  // As with its other properties, only a base earlier in the table lends its own list.
  const std::optional<doc::NumRef> inherited =
      e.base < index ? list_numbering(list_sprms(entries[e.base].para_sprms), std::nullopt) : std::nullopt;
  return list_numbering(list_sprms(e.para_sprms), inherited);
}

doc::StyleSheet build_style_sheet(std::span<const StyleEntry> entries, const FontNames& fonts) {
  doc::StyleSheet sheet = doc::StyleSheet::empty();
  // The first font of the table becomes the document default, and 10 points stands in when the
  // empty sheet states no size.
  if (!fonts.empty()) sheet.defaultChr.font = fonts.front();
  if (!sheet.defaultChr.size) sheet.defaultChr.size = 10.0f;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const StyleEntry& e = entries[i];
    // Unnamed entries are skipped but keep their place in the table, because `base` is an index
    // into it.
    if (e.name.empty()) continue;
    doc::Style style;
    style.id = style_id(e.name);
    switch (e.kind) {
      case 2: style.kind = doc::StyleKind::Character; break;
      case 3: style.kind = doc::StyleKind::Table; break;
      case 4: style.kind = doc::StyleKind::Numbering; break;
      default: style.kind = doc::StyleKind::Paragraph;
    }
    // Only a base earlier in the table counts, which also rules out loops.
    const StyleEntry* base = e.base < i ? &entries[e.base] : nullptr;
    // An unnamed base has no identifier to point to, yet its properties are still laid in below.
    if (base && !base->name.empty()) style.basedOn = style_id(base->name);
    // The base's list goes first so that the entry's own list, applied after it, wins where both
    // set a property.
    if (base) apply_char_sprms(style.chr, base->char_sprms, fonts);
    apply_char_sprms(style.chr, e.char_sprms, fonts);
    if (base) apply_para_sprms(style.para, base->para_sprms);
    apply_para_sprms(style.para, e.para_sprms);
    // Replaces whatever the two lists above left in this field with the membership that
    // style_numbering works out.
    if (style.kind == doc::StyleKind::Paragraph) style.para.numbering = style_numbering(entries, i);
    const auto level = heading_level(e.name);
    // Outline levels count from 0, so "heading 1" gets 0. A level stated by the property lists is
    // kept.
    if (style.kind == doc::StyleKind::Paragraph && !style.para.outlineLevel && level)
      style.para.outlineLevel = static_cast<std::uint8_t>(*level - 1);
    // The display name can differ from the identifier: "heading +3" has the name "Heading 3" but
    // the id "Heading +3", and "body text" is shown as "Body Text" with the id "Body text".
    if (level)
      style.name = "Heading " + std::to_string(*level);
    else if (base::ascii_lowered(base::trim_white_space(e.name)) == "body text")
      style.name = "Body Text";
    else
      style.name = style.id;
    sheet.set_style(std::move(style));
  }
  return sheet;
}

}  // namespace docbin
