// Story conversion: one range of character positions becomes the paragraphs of a story
// (the main text, a header or footer, a note), each character given its formatting, fields
// turned into field objects or hyperlinks, pictures, note references and bookmarks placed.
// A call works on its own builder; the picture store is shared by the calls of one import,
// which run one after another on the import's thread.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "doc/para.h"
#include "docbin/pictures.h"
#include "docbin/pieces.h"
#include "docbin/rows.h"
#include "docbin/sprm.h"
#include "docbin/tables.h"

namespace docbin {

struct NoteRefRecord {
  std::uint32_t ref_cp = 0;
  doc::NoteKind kind = doc::NoteKind::Footnote;
  std::uint32_t part = 0;
  friend bool operator==(const NoteRefRecord&, const NoteRefRecord&) = default;
};

// Sorts by reference CP, keeping the order of equal keys.
void sort_note_refs(std::vector<NoteRefRecord>& refs);

struct ConvertContext {
  Bytes word_document;
  Bytes data;
  const PieceTable& pieces;
  const BinTable& chpx_bins;
  const BinTable& papx_bins;
  const FontNames& fonts;
  std::span<const StyleEntry> styles;
  std::span<const std::string> style_ids;  // style_id of each entry's name (empty name: empty)
  std::span<const NoteRefRecord> notes;    // body only
  std::span<const BookmarkEvent> bookmarks;  // body only
  PictureStore& pictures;
  // Sorted CPs at which sections end (body only): a page-break character just before one
  // is the section's mark and ends its paragraph.
  std::span<const std::uint32_t> section_ends = {};
  // Steps left for all the conversions of one import (characters and jumps between pieces);
  // none: no bound. A file whose stories overlap cannot make the import repeat its text
  // without end: once it is spent, the rest is skipped.
  std::uint64_t* steps_left = nullptr;
  // Paragraphs left for all the conversions of one import; none: no bound. Once it reaches
  // 0 the conversion stops, and the import fails with "too many paragraphs".
  std::uint64_t* paragraphs_left = nullptr;
};

struct StoryParagraph {
  doc::Paragraph para;
  RowFormat row;
  std::uint32_t end_cp = 0;  // the CP after the paragraph's mark
};

// The style identifiers of the entries, computed once per import.
std::vector<std::string> style_ids_of(std::span<const StyleEntry> styles);

// The character properties at a CP: its run's list and the piece's modifier.
doc::CharProps char_props_at(const ConvertContext& ctx, std::uint32_t cp);

// The paragraphs of [start, end); never fails.
std::vector<StoryParagraph> convert_range(const ConvertContext& ctx, std::uint32_t start,
                                          std::uint32_t end);

// The paragraph being built: text with runs merged between equal neighbours.
struct ParagraphBuilder {
  std::string text;
  std::vector<doc::Run> runs;
  std::vector<doc::InlineObject> objects;
  doc::ParaProps props;
  doc::CharProps mark;
  bool has_current = false;
  std::uint64_t current_key = 0;

  // `key`, when not 0, names the properties: equal keys mean equal properties, so the
  // current run grows without comparing them.
  void push_char(char32_t c, const doc::CharProps& props, std::uint64_t key = 0);
  void push_utf8(std::string_view utf8, const doc::CharProps& props, std::uint64_t key = 0);
  void push_object(doc::InlineObject object);
};

}  // namespace docbin
