/*
 * Derives family, style and legacy family names for the faces of a font file. file_records opens
 * each face and passes it to face_records, which yields one record per named instance of a
 * variable font, or a single record when there are none it can use. Both kinds draw on read_name,
 * which picks the best record for a name id by language and decodes it to UTF-8. A face with no
 * family name yields no records.
 */
#include "fonts/naming.h"

#include <unicode/uchar.h>

#include <array>

#include "base/ascii.h"
#include "base/utf8.h"

namespace fonts::fontdb {

namespace {

// Mac OS Roman, bytes 0x80..0xFF.
constexpr std::array<char16_t, 128> kMacRoman{
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1, 0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5,
    0x00E7, 0x00E9, 0x00E8, 0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3, 0x00F2, 0x00F4,
    0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC, 0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6,
    0x00DF, 0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8, 0x221E, 0x00B1, 0x2264, 0x2265,
    0x00A5, 0x00B5, 0x2202, 0x2211, 0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8, 0x00BF,
    0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB, 0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5,
    0x0152, 0x0153, 0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA, 0x00FF, 0x0178, 0x2044,
    0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02, 0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1,
    0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4, 0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9,
    0x0131, 0x02C6, 0x02DC, 0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7,
};

enum class Encoding { utf16be, mac_roman, none };

// Text in an encoding mapped to none is skipped by read_one_name, so another record with the same
// id can still supply the name.
Encoding encoding_of(std::uint16_t platform, std::uint16_t encoding) {
  if (platform == 0) return Encoding::utf16be;
  if (platform == 3 && (encoding == 0 || encoding == 1 || encoding == 10)) return Encoding::utf16be;
  if (platform == 1 && encoding == 0) return Encoding::mac_roman;
  return Encoding::none;
}

// Expects one of the two real encodings; whatever is not mac_roman is read as UTF-16BE.
std::string decode(sfnt::Bytes s, Encoding enc) {
  std::string out;
  if (enc == Encoding::mac_roman) {
    // Bytes below 0x80 are ASCII; the table starts at 0x80, so that byte uses entry 0, U+00C4.
    for (std::uint8_t b : s) base::utf8::append(out, b < 0x80 ? char32_t{b} : char32_t{kMacRoman[b - 0x80]});
    return out;
  }
  // The i + 1 test drops an odd trailing byte instead of reading past the end.
  for (std::size_t i = 0; i + 1 < s.size(); i += 2) {
    char32_t u = (char32_t{s[i]} << 8) | s[i + 1];
    if (u >= 0xD800 && u <= 0xDBFF && i + 3 < s.size()) {
      const char32_t lo = (char32_t{s[i + 2]} << 8) | s[i + 3];
      if (lo >= 0xDC00 && lo <= 0xDFFF) {
        // The pair D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600. The extra step of 2 passes
        // over the low half, which would otherwise be decoded again as a lone surrogate.
        u = 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00);
        i += 2;
      }
    }
    base::utf8::append(out, u);  // a lone surrogate becomes U+FFFD
  }
  return out;
}

// 0: US English, 1: other English, 2: any other language.
int language_rank(std::uint16_t platform, std::uint16_t language) {
  if ((platform == 3 && language == 0x0409) || (platform == 1 && language == 0)) return 0;
  // The low ten bits of a Windows language id are the primary language: British English, 0x0809,
  // masks to 0x09.
  if (platform == 3 && (language & 0x3FF) == 0x09) return 1;
  return 2;
}

// Among usable records with this id, the lowest language rank wins, and the first one on a tie.
std::optional<std::string> read_one_name(sfnt::Bytes name, std::uint16_t id) {
  const auto count = sfnt::u16(name, 2);
  const auto storage = sfnt::u16(name, 4);
  if (!count || !storage) return std::nullopt;
  // Worse than any rank language_rank returns, so the first usable record is accepted whatever its
  // language.
  int best_rank = 3;
  sfnt::Bytes best;
  Encoding best_enc = Encoding::none;
  for (std::size_t i = 0; i < *count; ++i) {
    const std::size_t r = 6 + 12 * i;
    // Length and offset are the last fields of the 12-byte record. Once both are readable, the
    // dereferences of the earlier fields below are valid.
    const auto length = sfnt::u16(name, r + 8);
    const auto offset = sfnt::u16(name, r + 10);
    if (!length || !offset) break;  // the record list runs past the table
    if (*sfnt::u16(name, r + 6) != id) continue;
    const Encoding enc = encoding_of(*sfnt::u16(name, r), *sfnt::u16(name, r + 2));
    if (enc == Encoding::none) continue;
    const sfnt::Bytes text = sfnt::slice(name, std::size_t{*storage} + *offset, *length);
    // A string that does not fit in the table is passed over, leaving the name to a lesser-ranked
    // record.
    if (text.size() != *length) continue;
    const int rank = language_rank(*sfnt::u16(name, r), *sfnt::u16(name, r + 4));
    if (rank < best_rank) {
      best_rank = rank;
      best = text;
      best_enc = enc;
      if (rank == 0) break;
    }
  }
  if (best_enc == Encoding::none) return std::nullopt;
  return decode(best, best_enc);
}

}  // namespace

std::optional<std::string> read_name(const sfnt::FaceView& face, std::initializer_list<std::uint16_t> ids) {
  const sfnt::Bytes name = face.table(sfnt::tag("name"));
  for (std::uint16_t id : ids) {
    auto s = read_one_name(name, id);
    // Ids are tried in the caller's order, and an empty string counts as missing, so the next id
    // gets its turn.
    if (s && !s->empty()) return s;
  }
  return std::nullopt;
}

std::optional<FaceNames> face_names(const sfnt::FaceView& face) {
  // The typographic names (16 and 17) are preferred to the legacy ones (1 and 2), which often
  // split a large family into smaller groups.
  auto family = read_name(face, {16, 1});
  if (!family) return std::nullopt;
  FaceNames names;
  names.family = std::move(*family);
  names.style = read_name(face, {17, 2}).value_or("Regular");
  names.legacy_family = read_name(face, {1});
  return names;
}

// Appends to the family each style word that is not plain bold, italic, normal, oblique or
// regular. "Noto Sans" with "Condensed Bold" gives "Noto Sans Condensed".
std::string legacy_family(std::string_view family, std::string_view style) {
  std::string out(family);
  std::size_t i = 0;
  while (i < style.size()) {
    // Split at Unicode white space.
    std::size_t start = i, end = i;
    bool in_word = false;
    while (i < style.size()) {
      const auto d = base::utf8::decode_lossy(style, i);
      const bool space = u_hasBinaryProperty(static_cast<UChar32>(d.scalar), UCHAR_WHITE_SPACE);
      // Stops on the space without consuming it; the next pass of the outer loop skips it as
      // leading space.
      if (space && in_word) break;
      if (!space && !in_word) {
        in_word = true;
        start = i;
      }
      i += d.length;
      if (!space) end = i;
    }
    // Only white space was left, so there is no word to add.
    if (!in_word) break;
    const std::string_view word = style.substr(start, end - start);
    if (base::ascii_iequals(word, "bold") || base::ascii_iequals(word, "italic") ||
        base::ascii_iequals(word, "normal") || base::ascii_iequals(word, "oblique") ||
        base::ascii_iequals(word, "regular")) {
      continue;
    }
    out += ' ';
    out += word;
  }
  return out;
}

std::vector<FaceRecord> face_records(const sfnt::FaceView& face, std::uint32_t index) {
  std::vector<FaceRecord> records;
  auto names = face_names(face);
  if (!names) return records;

  const sfnt::Bytes fvar = face.table(sfnt::tag("fvar"));
  // The fixed header is 16 bytes, which makes the dereferences below valid.
  if (fvar.size() >= 16) {
    const std::uint16_t axes_offset = *sfnt::u16(fvar, 4);
    const std::uint16_t axis_count = *sfnt::u16(fvar, 8);
    const std::uint16_t axis_size = *sfnt::u16(fvar, 10);
    const std::uint16_t instance_count = *sfnt::u16(fvar, 12);
    const std::uint16_t instance_size = *sfnt::u16(fvar, 14);
    std::vector<sfnt::Tag> tags;
    tags.reserve(axis_count);
    for (std::size_t a = 0; a < axis_count; ++a) {
      auto t = sfnt::tag_at(fvar, axes_offset + std::size_t{axis_size} * a);
      // Clearing the tags makes their number differ from axis_count, which turns `readable` false
      // below.
      if (!t || axis_size < 20) {
        tags.clear();
        break;
      }
      tags.push_back(*t);
    }
    // Instances follow the axes; each holds a subfamily name id, flags and one 16.16 coordinate
    // per axis. Without readable axes no instance can be read.
    const std::size_t instances = axes_offset + std::size_t{axis_size} * axis_count;
    // With two axes an instance needs at least 12 bytes. Larger ones are accepted, because the
    // loop steps by the size the table states.
    const bool readable = tags.size() == axis_count && instance_size >= 4 + 4 * std::size_t{axis_count};
    for (std::size_t k = 0; readable && k < instance_count; ++k) {
      const std::size_t at = instances + std::size_t{instance_size} * k;
      if (sfnt::slice(fvar, at, 4 + 4 * std::size_t{axis_count}).empty()) break;
      const std::uint16_t name_id = *sfnt::u16(fvar, at);
      auto style = read_name(face, {name_id});
      if (!style) continue;
      bool duplicate = false;
      // Styles differing only in ASCII case count as one, and the first instance keeps the name.
      for (const auto& r : records) duplicate = duplicate || base::ascii_iequals(r.style, *style);
      if (duplicate) continue;
      FaceRecord rec;
      rec.family = names->family;
      // Must come before the move below, which empties the style string.
      rec.legacy_family = legacy_family(names->family, *style);
      rec.style = std::move(*style);
      rec.index = index;
      rec.settings.reserve(axis_count);
      for (std::size_t a = 0; a < axis_count; ++a) {
        // Reading the bits as signed keeps negative coordinates: 0x02BC0000 / 65536 is 700.
        const auto fixed = static_cast<std::int32_t>(*sfnt::u32(fvar, at + 4 + 4 * a));
        rec.settings.push_back({tags[a], static_cast<float>(fixed / 65536.0)});
      }
      records.push_back(std::move(rec));
    }
    // A variable font whose instances were all unreadable or unnamed falls through to the plain
    // record.
    if (!records.empty()) return records;
  }

  FaceRecord rec;
  // A legacy name equal to the family adds nothing, so one is then built from the style instead.
  // This runs before family and style are moved out.
  rec.legacy_family = names->legacy_family && !base::ascii_iequals(*names->legacy_family, names->family)
                          ? std::move(names->legacy_family)
                          : legacy_family(names->family, names->style);
  rec.family = std::move(names->family);
  rec.style = std::move(names->style);
  rec.index = index;
  records.push_back(std::move(rec));
  return records;
}

std::vector<FaceRecord> file_records(std::span<const std::uint8_t> file) {
  std::vector<FaceRecord> records;
  const std::uint32_t count = sfnt::face_count(file);
  for (std::uint32_t i = 0; i < count; ++i) {
    // Faces that cannot be opened are skipped, but later ones keep their own index i, which is
    // needed to open them again.
    auto view = sfnt::FaceView::open(file, i);
    if (!view) continue;
    auto r = face_records(*view, i);
    records.insert(records.end(), std::make_move_iterator(r.begin()), std::make_move_iterator(r.end()));
  }
  return records;
}

}  // namespace fonts::fontdb
