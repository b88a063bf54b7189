/*
 * Reads the position tables that divide the document's text: sections, header stories, notes and
 * bookmarks. The Fib supplies the offset and length of a table in the table stream, and a missing
 * or misshapen one gives an empty result, not an error. Section properties take one more step,
 * since the section table only points to property lists in the main stream, which section_props
 * decodes. The bookmark events come out sorted by position, ready for a single forward pass over
 * the text.
 */
#include <algorithm>

#include "docbin/tables.h"

namespace docbin {
namespace {

// The caps act in different ways: too many elements or bookmarks refuse the whole table, whereas
// sections and header positions past their cap are cut off.
constexpr std::size_t kMaxPlcElements = 10'000;
constexpr std::size_t kMaxSections = 1024;
constexpr std::size_t kMaxHeaderCps = 6151;
constexpr std::size_t kMaxBookmarks = 10'000;
constexpr std::size_t kMaxBookmarkUnits = 40;

// The table of pair k when it lies in the stream.
std::optional<Bytes> table_of(Bytes table, const Fib& fib, std::size_t k) {
  const auto p = fib.pair(k);
  if (!p) return std::nullopt;
  return slice(table, p->first, p->second);
}

// The operand must hold at least two bytes, since the value is read without a check; section_props
// tests this first. A value of 1440 becomes 72 points.
float length_of(const Sprm& s, float lo, float hi) {
  return std::clamp(static_cast<float>(*i16_at(s.operand, 0)) / 20.0f, lo, hi);
}

}  // namespace

// Returns the positions at the front of a table and leaves the elements after them unread. There
// is one position more than there are elements, the last one closing the final range: 22 bytes
// with 2-byte elements give 3 elements and 4 positions.
std::optional<std::vector<std::uint32_t>> read_plc_cps(Bytes table, std::uint32_t fc,
                                                       std::uint32_t lcb, std::uint32_t element_size) {
  if (lcb < 4 || !fits(table.size(), fc, lcb)) return std::nullopt;
  // When lcb is below element_size the subtraction wraps to a huge value and the first test
  // passes, so the second test is needed to refuse the table.
  if (std::uint64_t{element_size} + 4 > std::uint64_t{lcb} - element_size || lcb < element_size)
    return std::nullopt;
  const std::uint64_t count = (std::uint64_t{lcb} - element_size) / (std::uint64_t{element_size} + 4);
  if (count < 1 || count > kMaxPlcElements) return std::nullopt;
  const Bytes t = table.subspan(fc, lcb);
  std::vector<std::uint32_t> cps;
  cps.reserve(count + 1);
  for (std::size_t i = 0; i <= count; ++i) {
    const auto cp = u32_at(t, 4 * i);
    if (!cp) break;
    cps.push_back(*cp);
  }
  return cps;
}

doc::SectionProps section_props(Bytes sprms) {
  doc::SectionProps sp;
  bool orientation = false;
  for_each_sprm(sprms, [&](const Sprm& s) {
    const Bytes op = s.operand;
    const bool word = op.size() >= 2;
    switch (s.opcode) {
      case 0x3009:
        if (op.empty()) break;
        switch (op[0]) {
          case 0: sp.start = doc::SectionStart::Continuous; break;
          case 1: sp.start = doc::SectionStart::NextColumn; break;
          case 3: sp.start = doc::SectionStart::EvenPage; break;
          case 4: sp.start = doc::SectionStart::OddPage; break;
          // Code 2 and unknown codes both start the section on a new page.
          default: sp.start = doc::SectionStart::NextPage;
        }
        break;
      case 0x300A:
        if (!op.empty()) sp.titlePage = op[0] != 0;
        break;
      case 0x500B:
        // The operand is one less than the column count: 0 means 1 column, and 43 or more gives
        // 44. Widening before the addition keeps 0xFFFF from wrapping to 0.
        if (word) sp.columns.count = std::min<std::uint32_t>(std::uint32_t{*u16_at(op, 0)} + 1, 44);
        break;
      case 0x501C:
        if (word) sp.pageNumStart = static_cast<std::uint32_t>(std::max<std::int16_t>(*i16_at(op, 0), 0));
        break;
      case 0x301D:
        if (!op.empty()) {
          sp.landscape = op[0] == 2;  // 1 portrait, 2 landscape
          orientation = true;
        }
        break;
      case 0xB01F:
        // The lower bound of 7.2 points keeps a zero or negative width from producing a page
        // without extent. A value of 12240 gives 612 points.
        if (word) sp.pageW = std::max(length_of(s, 0, 1584), 7.2f);
        break;
      case 0xB020:
        if (word) sp.pageH = std::max(length_of(s, 0, 1584), 7.2f);
        break;
      case 0x9023: if (word) sp.marginTop = length_of(s, 0, 1584); break;
      case 0x9024: if (word) sp.marginBottom = length_of(s, 0, 1584); break;
      case 0xB021: if (word) sp.marginLeft = length_of(s, 0, 1584); break;
      case 0xB022: if (word) sp.marginRight = length_of(s, 0, 1584); break;
      case 0xB017: if (word) sp.header = length_of(s, 0, 1584); break;
      case 0xB018: if (word) sp.footer = length_of(s, 0, 1584); break;
      case 0xB025: if (word) sp.gutter = length_of(s, 0, 1584); break;
      default: break;
    }
  });
  // Without an explicit orientation the page's shape decides. This waits for the end of the walk
  // because the width and height may come in either order; a square page counts as portrait.
  if (!orientation) sp.landscape = sp.pageW > sp.pageH;
  return sp;
}

std::vector<SectionRecord> read_sections(Bytes wd, Bytes table, const Fib& fib) {
  std::vector<SectionRecord> out;
  const auto t = table_of(table, fib, pair::kSections);
  // A table of n sections takes 4(n + 1) bytes of positions and 12n bytes of records, so any size
  // other than 4 + 16n is refused.
  if (!t || t->size() < 4 || (t->size() - 4) % 16 != 0) return out;
  const std::size_t all = (t->size() - 4) / 16;
  const std::size_t n = std::min(all, kMaxSections);
  // The records begin after all positions, so this uses the full count, not the capped one. Two
  // sections make 36 bytes, with records at 12 and 24 and their list offsets at 14 and 26.
  const std::size_t seds = 4 * (all + 1);
  out.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    SectionRecord rec;
    rec.end_cp = *u32_at(*t, 4 * (i + 1));
    const auto fc = u32_at(*t, seds + 12 * i + 2);
    std::optional<Bytes> list;
    // An offset of all ones means that the section has no list. Such a section, or one whose list
    // does not fit, still gets a record with default properties, so its text range is not lost.
    if (fc && *fc != 0xFFFFFFFFu) {
      if (const auto cb = u16_at(wd, *fc); cb && *cb >= 2) list = slice(wd, std::uint64_t{*fc} + 2, *cb);
    }
    if (list) rec.props = section_props(*list);
    out.push_back(std::move(rec));
  }
  return out;
}

std::vector<CpRange> read_header_ranges(Bytes table, const Fib& fib) {
  std::vector<CpRange> out;
  const auto t = table_of(table, fib, pair::kHeaders);
  if (!t || t->size() < 8) return out;
  const std::size_t count = std::min(t->size() / 4, kMaxHeaderCps);
  out.reserve(count);
  for (std::size_t i = 0; i + 1 < count; ++i) {
    const std::uint32_t a = *u32_at(*t, 4 * i);
    const std::uint32_t b = *u32_at(*t, 4 * i + 4);
    // A reversed pair becomes an empty range at its start, which keeps range i matched to entry i
    // of the table.
    out.push_back(CpRange{a, std::max(a, b)});
  }
  return out;
}

std::vector<NoteRange> read_note_ranges(Bytes table, const Fib& fib, std::size_t refs_pair,
                                        std::size_t text_pair) {
  std::vector<NoteRange> out;
  const auto rp = fib.pair(refs_pair);
  const auto tp = fib.pair(text_pair);
  if (!rp || !tp) return out;
  const auto refs = read_plc_cps(table, rp->first, rp->second, 2);
  const auto text = read_plc_cps(table, tp->first, tp->second, 0);
  if (!refs || !text || text->size() < 2) return out;
  for (std::size_t j = 0; j + 1 < refs->size(); ++j) {
    // A note with empty or reversed text is left out, as are references beyond the text table. The
    // last reference position only closes the table and is no note.
    if (j + 1 < text->size() && (*text)[j] < (*text)[j + 1])
      out.push_back(NoteRange{(*refs)[j], (*text)[j], (*text)[j + 1]});
  }
  return out;
}

std::vector<BookmarkEvent> read_bookmarks(Bytes table, const Fib& fib) {
  std::vector<BookmarkEvent> events;
  std::vector<std::string> names;
  const auto nt = table_of(table, fib, pair::kBookmarkNames);
  if (!nt || nt->size() <= 5) return events;
  const std::size_t count = *u16_at(*nt, 2);
  if (count > kMaxBookmarks) return events;
  std::size_t pos = 6;
  for (std::size_t i = 0; i < count; ++i) {
    const auto units = u16_at(*nt, pos);
    // One name that runs past the table discards all bookmarks, because names are matched to
    // positions by index and the place of the next name is unknown.
    if (!units || !fits(nt->size(), pos + 2, 2 * std::size_t{*units})) return events;
    std::string name;
    for (std::size_t u = 0; u < std::min<std::size_t>(*units, kMaxBookmarkUnits); ++u)
      append_utf8(name, *u16_at(*nt, pos + 2 + 2 * u));
    names.push_back(std::move(name));
    // A longer name is cut, but the next one starts after all of its units.
    pos += 2 + 2 * std::size_t{*units};
  }
  const auto sp = fib.pair(pair::kBookmarkStarts);
  const auto ep = fib.pair(pair::kBookmarkEnds);
  if (!sp || !ep) return events;
  const auto starts = read_plc_cps(table, sp->first, sp->second, 4);
  const auto ends = read_plc_cps(table, ep->first, ep->second, 0);
  if (!starts || !ends || starts->empty() || ends->empty()) return events;
  // Each position list ends with a closing entry that is no bookmark, hence the minus one; both
  // were found non-empty just above.
  const std::size_t n = std::min({names.size(), starts->size() - 1, ends->size() - 1, kMaxBookmarks});
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint32_t s = (*starts)[i];
    const std::uint32_t e = (*ends)[i];
    if (e < s || names[i].empty()) continue;
    events.push_back(BookmarkEvent{s, true, names[i]});
    events.push_back(BookmarkEvent{e, false, names[i]});
  }
  std::stable_sort(events.begin(), events.end(), [](const BookmarkEvent& a, const BookmarkEvent& b) {
    if (a.cp != b.cp) return a.cp < b.cp;
    // At equal positions starts go before ends, so a bookmark of zero length opens before it
    // closes.
    return a.start && !b.start;
  });
  return events;
}

}  // namespace docbin
