#include "docbin/read_doc.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <string>

#include "base/read_budget.h"
#include "docbin/assemble.h"
#include "docbin/lists.h"
#include "docbin/pictures.h"
#include "docbin/pieces.h"
#include "docbin/story.h"
#include "docbin/styles.h"
#include "docbin/tables.h"

namespace docbin {
namespace {

// Pictures that could not be read and drawings anchored to the page are said when the file
// opens and again when it is saved.
void note_left_out(const PictureStore& pictures, doc::Document& document) {
  if (const std::size_t n = pictures.drops; n > 0) {
    base::note_read_change(n == 1 ? std::string("a picture could not be read and was left out")
                                  : fmt::format("{} pictures could not be read and were left out", n));
    document.notKept.push_back(doc::NotKept::UnreadPictures);
  }
  if (const std::size_t n = pictures.drawings; n > 0) {
    base::note_read_change(
        n == 1 ? std::string("a drawing placed on the page (a picture, shape or text box) was left out")
               : fmt::format("{} drawings placed on the page (pictures, shapes or text boxes) were left out", n));
    document.notKept.push_back(doc::NotKept::PageDrawings);
  }
}

// The part kind of each of a section's six header-story slots, and where it goes in the
// section's header and footer sets.
struct Slot {
  doc::PartKind kind;
  bool footer;
  std::optional<std::uint32_t> doc::HeaderSet::*entry;
};
constexpr std::array<Slot, 6> kSlots{{
    {doc::PartKind::Header, false, &doc::HeaderSet::even},
    {doc::PartKind::Header, false, &doc::HeaderSet::default_},
    {doc::PartKind::Footer, true, &doc::HeaderSet::even},
    {doc::PartKind::Footer, true, &doc::HeaderSet::default_},
    {doc::PartKind::Header, false, &doc::HeaderSet::first},
    {doc::PartKind::Footer, true, &doc::HeaderSet::first},
}};

constexpr std::size_t kSeparatorRanges = 6;

// base + offset, or nothing when it overflows 32 bits.
std::optional<std::uint32_t> add_checked(std::uint32_t base, std::uint32_t offset) {
  const std::uint64_t s = std::uint64_t{base} + offset;
  if (s > 0xFFFFFFFFu) return std::nullopt;
  return static_cast<std::uint32_t>(s);
}

DocbinResult<std::vector<std::uint8_t>> optional_stream(const container::CompoundFile& file,
                                                        std::string_view name, std::string_view label,
                                                        const Limits& limits) {
  auto bytes = read_stream(file, name, limits.stream_bytes + 1);
  if (!bytes) return std::vector<std::uint8_t>{};
  if (bytes->size() > limits.stream_bytes)
    return docbin_fail(DocbinError::limit_exceeded(fmt::format("{} stream is {} bytes", label, bytes->size())));
  return std::move(*bytes);
}

}  // namespace

std::optional<std::vector<std::uint8_t>> read_stream(const container::CompoundFile& file,
                                                     std::string_view name, std::uint64_t max) {
  const std::string path = "/" + std::string(name);
  if (!file.has_stream(path)) return std::nullopt;
  auto bytes = file.read(path, max);
  if (!bytes) return std::nullopt;
  return std::move(*bytes);
}

DocbinResult<doc::Document> read_doc(std::span<const std::uint8_t> bytes, const Limits& limits) {
  // Every story's paragraphs and runs count against the read's one budget as well.
  const base::ReadBudget budget;
  auto file = container::CompoundFile::open(bytes);
  if (!file) {
    const std::string detail = file.error().empty() ? std::string("unreadable compound file") : file.error();
    return docbin_fail(DocbinError::not_compound_file(detail));
  }
  auto wd_read = read_stream(*file, "WordDocument", limits.stream_bytes + 1);
  if (!wd_read) return docbin_fail(DocbinError::not_word97("no WordDocument stream"));
  if (wd_read->size() > limits.stream_bytes)
    return docbin_fail(DocbinError::limit_exceeded(fmt::format("WordDocument stream is {} bytes", wd_read->size())));
  const std::vector<std::uint8_t> wd_bytes = std::move(*wd_read);
  const Bytes wd = wd_bytes;

  auto fib_read = parse_fib(wd, limits);
  if (!fib_read) return std::unexpected(std::move(fib_read.error()));
  const Fib& fib = *fib_read;
  if (fib.encrypted) return docbin_fail(DocbinError::encrypted());

  const char* first = fib.table_one ? "1Table" : "0Table";
  const char* other = fib.table_one ? "0Table" : "1Table";
  const char* table_name = file->has_stream(std::string("/") + first) ? first : other;
  auto table_read = optional_stream(*file, table_name, "Table", limits);
  if (!table_read) return std::unexpected(std::move(table_read.error()));
  const std::vector<std::uint8_t> table_bytes = std::move(*table_read);
  const Bytes table = table_bytes;

  if (fib.fc_lcb.size() < 68 || fib.fc_lcb[67] == 0)
    return docbin_fail(DocbinError::malformed("the FIB has no piece table (Clx)"));

  const auto [clx_fc, clx_lcb] = *fib.pair(pair::kClx);
  auto pieces = parse_clx(table, clx_fc, clx_lcb, limits);
  if (!pieces) return std::unexpected(std::move(pieces.error()));
  const auto fonts_pair = fib.pair(pair::kFonts).value_or(std::pair{0u, 0u});
  const FontNames fonts = read_fonts(table, fonts_pair.first, fonts_pair.second);
  const auto stsh_pair = fib.pair(pair::kStsh).value_or(std::pair{0u, 0u});
  auto styles = read_stsh(table, stsh_pair.first, stsh_pair.second);
  if (!styles) return std::unexpected(std::move(styles.error()));
  const auto chpx_pair = fib.pair(pair::kChpxBins).value_or(std::pair{0u, 0u});
  auto chpx_bins = read_bin_table(table, chpx_pair.first, chpx_pair.second, limits);
  if (!chpx_bins) return std::unexpected(std::move(chpx_bins.error()));
  const auto papx_pair = fib.pair(pair::kPapxBins).value_or(std::pair{0u, 0u});
  auto papx_bins = read_bin_table(table, papx_pair.first, papx_pair.second, limits);
  if (!papx_bins) return std::unexpected(std::move(papx_bins.error()));

  auto data_read = optional_stream(*file, "Data", "Data", limits);
  if (!data_read) return std::unexpected(std::move(data_read.error()));
  const std::vector<std::uint8_t> data_bytes = std::move(*data_read);

  doc::Document document = doc::Document::create();
  document.body.clear();
  document.styles = build_style_sheet(*styles, fonts);
  document.numbering = read_numbering(table, fib, fonts);

  const std::vector<SectionRecord> sections = read_sections(wd, table, fib);
  const std::vector<CpRange> header_ranges = read_header_ranges(table, fib);
  PictureStore pictures = PictureStore::create();
  const std::vector<std::string> style_ids = style_ids_of(*styles);

  // A character is stored once in the stream, so a sound file converts at most about as
  // many characters as the stream has bytes, whatever its stories claim.
  std::uint64_t steps_left = wd.size() + 2 * std::uint64_t{pieces->pieces.size()} + 65536;
  // One more than the limit, so that reaching 0 tells a document past it.
  std::uint64_t paragraphs_left = limits.paragraphs + 1;
  const ConvertContext story_ctx{wd,       data_bytes, *pieces,  *chpx_bins, *papx_bins,  fonts,
                                 *styles,  style_ids,  {},       {},         pictures,    {},
                                 &steps_left, &paragraphs_left};

  // A side story's part: [base + start, base + min(end, length)) converted and added as a
  // part of that kind, when the range is not empty, lies in the CP space, gives blocks and the
  // document has room for another part.
  auto add_story = [&](doc::PartKind kind, std::uint32_t base, std::uint32_t start, std::uint32_t end,
                       std::uint32_t length) -> std::optional<std::uint32_t> {
    end = std::min(end, length);
    if (start >= end || document.parts.size() >= limits.parts) return std::nullopt;
    const auto from = add_checked(base, start);
    const auto to = add_checked(base, end);
    if (!from || !to) return std::nullopt;
    doc::Blocks blocks = assemble_blocks(convert_range(story_ctx, *from, *to));
    if (blocks.empty()) return std::nullopt;
    auto id = document.add_part(kind, std::move(blocks));
    if (!id) return std::nullopt;
    return *id;
  };

  // Headers and footers: six slots per section after the six separator stories.
  const std::uint32_t hdd_base = sat_add(fib.ccp_text, fib.ccp_ftn);
  std::vector<doc::HeaderSet> headers(sections.size());
  std::vector<doc::HeaderSet> footers(sections.size());
  for (std::size_t s = 0; s < sections.size(); ++s) {
    for (std::size_t k = 0; k < kSlots.size(); ++k) {
      const std::size_t index = kSeparatorRanges + 6 * s + k;
      if (index >= header_ranges.size()) break;
      const CpRange r = header_ranges[index];
      if (const auto id = add_story(kSlots[k].kind, hdd_base, r.start, r.end, fib.ccp_hdd)) {
        doc::HeaderSet& set = kSlots[k].footer ? footers[s] : headers[s];
        const auto entry = kSlots[k].entry;
        set.*entry = *id;
      }
    }
  }

  // Notes: each becomes a part, and its reference in the body points to it.
  std::vector<NoteRefRecord> note_refs;
  auto read_notes = [&](std::size_t refs_pair, std::size_t text_pair, std::uint32_t story_base,
                        std::uint32_t story_len, doc::NoteKind kind, doc::PartKind part_kind) {
    for (const NoteRange& n : read_note_ranges(table, fib, refs_pair, text_pair)) {
      if (const auto id = add_story(part_kind, story_base, n.start, n.end, story_len))
        note_refs.push_back({n.ref_cp, kind, *id});
    }
  };
  read_notes(pair::kFootnoteRefs, pair::kFootnoteText, fib.ccp_text, fib.ccp_ftn, doc::NoteKind::Footnote,
             doc::PartKind::Footnote);
  const std::uint32_t edn_base = sat_add(sat_add(hdd_base, fib.ccp_hdd), fib.ccp_atn);
  read_notes(pair::kEndnoteRefs, pair::kEndnoteText, edn_base, fib.ccp_edn, doc::NoteKind::Endnote,
             doc::PartKind::Endnote);
  sort_note_refs(note_refs);

  const std::vector<BookmarkEvent> bookmarks = read_bookmarks(table, fib);
  std::vector<std::uint32_t> section_ends;
  for (std::size_t s = 0; s + 1 < sections.size(); ++s) section_ends.push_back(sections[s].end_cp);
  std::sort(section_ends.begin(), section_ends.end());
  const ConvertContext body_ctx{wd,      data_bytes, *pieces,  *chpx_bins, *papx_bins, fonts,
                                *styles, style_ids,  note_refs, bookmarks,  pictures, section_ends,
                                &steps_left, &paragraphs_left};
  std::vector<StoryParagraph> body = convert_range(body_ctx, 0, fib.ccp_text);
  if (paragraphs_left == 0) return docbin_fail(DocbinError::limit_exceeded("too many paragraphs"));
  if (const char* limit = base::spent_limit()) return docbin_fail(DocbinError::limit_exceeded(limit));

  // Section breaks go on the paragraph whose mark ends the section.
  if (!sections.empty()) {
    document.lastSection = sections.back().props;
    document.lastSection.headers = headers.back();
    document.lastSection.footers = footers.back();
    for (std::size_t s = 0; s + 1 < sections.size(); ++s) {
      const std::uint32_t end = sections[s].end_cp;
      if (end >= fib.ccp_text || body.empty()) continue;
      // The records' end CPs rise through the body.
      const auto it = std::lower_bound(body.begin(), body.end(), end,
                                       [](const StoryParagraph& p, std::uint32_t v) { return p.end_cp < v; });
      if (it == body.end() || it->end_cp != end) continue;
      doc::SectionProps props = sections[s].props;
      props.headers = headers[s];
      props.footers = footers[s];
      it->para.section = doc::Box<doc::SectionProps>(std::move(props));
    }
  }

  for (auto& [name, picture] : pictures.media) document.media[name] = picture;
  note_left_out(pictures, document);
  document.body = assemble_blocks(std::move(body));
  doc::ensure_trailing_paragraphs(document);
  return document;
}

}  // namespace docbin
