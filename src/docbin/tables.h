// The index tables of the table stream: font names, style entries, sections with their page
// setup, header-story ranges, note ranges and bookmarks. Only a style sheet outside the
// stream fails; every other damaged table is cut or read as empty. Pure functions.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "doc/section.h"
#include "docbin/bytes.h"
#include "docbin/error.h"
#include "docbin/fib.h"
#include "docbin/sprm.h"

namespace docbin {

// ---- Fonts ----

// Names in entry order, at most 1024; never fails.
FontNames read_fonts(Bytes table, std::uint32_t fc, std::uint32_t lcb);

// The name of one font entry (its bytes from its start to the end of the table).
std::string ffn_name(Bytes entry);

// ---- Style entries ----

inline constexpr std::uint16_t kNoBase = 0x0FFF;

struct StyleEntry {
  std::string name;
  std::uint16_t kind = 0;  // 1 paragraph, 2 character, 3 table, 4 numbering; 0 only when unused
  std::uint16_t base = 0;  // kNoBase: none
  std::vector<std::uint8_t> para_sprms;
  std::vector<std::uint8_t> char_sprms;

  friend bool operator==(const StyleEntry&, const StyleEntry&) = default;
};

DocbinResult<std::vector<StyleEntry>> read_stsh(Bytes table, std::uint32_t fc, std::uint32_t lcb);

// ---- Sections, headers, notes, bookmarks ----

struct SectionRecord {
  doc::SectionProps props;
  std::uint32_t end_cp = 0;
};

// The CPs of a PLC whose elements have `element_size` bytes; nothing when it cannot be read.
std::optional<std::vector<std::uint32_t>> read_plc_cps(Bytes table, std::uint32_t fc,
                                                       std::uint32_t lcb, std::uint32_t element_size);

// The page setup of one section from its property list.
doc::SectionProps section_props(Bytes sprms);

std::vector<SectionRecord> read_sections(Bytes word_document, Bytes table, const Fib& fib);

struct CpRange {
  std::uint32_t start = 0;
  std::uint32_t end = 0;
  friend bool operator==(const CpRange&, const CpRange&) = default;
};

std::vector<CpRange> read_header_ranges(Bytes table, const Fib& fib);

struct NoteRange {
  std::uint32_t ref_cp = 0;
  std::uint32_t start = 0;  // relative to the note story
  std::uint32_t end = 0;
  friend bool operator==(const NoteRange&, const NoteRange&) = default;
};

std::vector<NoteRange> read_note_ranges(Bytes table, const Fib& fib, std::size_t refs_pair,
                                        std::size_t text_pair);

struct BookmarkEvent {
  std::uint32_t cp = 0;
  bool start = true;
  std::string name;
  friend bool operator==(const BookmarkEvent&, const BookmarkEvent&) = default;
};

// Sorted by CP, starts before ends at the same CP.
std::vector<BookmarkEvent> read_bookmarks(Bytes table, const Fib& fib);

}  // namespace docbin
