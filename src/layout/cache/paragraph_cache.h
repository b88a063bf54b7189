// The layout key and the paragraph cache: a run re-lays only the paragraphs whose own key
// changed, as long as the run-wide layout key stays the same.
//
// The layout key hashes the compact JSON text of the style sheet and the numbering
// definitions. Those writers belong to the engine, which lies above this module: whoever
// starts a run (the session, an export) passes them down as ModelJsonWriters.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "doc/numbering.h"
#include "doc/styles.h"
#include "layout/inline/paragraph.h"
#include "layout/result.h"

namespace layout {

// Each writer appends one compact JSON object to the text and answers false on failure.
struct ModelJsonWriters {
  std::function<bool(const doc::StyleSheet&, std::string&)> style_sheet;
  std::function<bool(const doc::Numbering&, std::string&)> numbering;
};

// The text the layout key hashes: "[", the style sheet, ",", the numbering, ",", the default
// tab stop (null when not finite), ",", the footnote format's name as a JSON string, "]".
// Empty when a writer fails or is missing.
std::string layout_key_text(const doc::Document& document, const ModelJsonWriters& writers);

// SipHash-1-3 (keys 0, 0) of the key text, the options' marks, no-markup and proofing flags,
// the number of user-dictionary words and the document's automatic hyphenation setting.
std::uint64_t layout_key(const doc::Document& document, const LayoutOptions& options, const ModelJsonWriters& writers);
// The same key, with the key text taken from the cache while the document's style sheet and
// numbering equal those it was written from (and kept there when written anew).
std::uint64_t layout_key(const doc::Document& document, const LayoutOptions& options, const ModelJsonWriters& writers,
                         LayoutCache& cache);

// Start of a run: a changed key empties the cached paragraphs and is stored; the run number
// advances and `used` starts again from 0.
void begin_run(LayoutCache& cache, std::uint64_t key);

// End of a run: when the cache holds more than four times max(keys used, 1024) paragraphs,
// only those used by this run stay; the paragraph formats no layout holds go.
void end_run(LayoutCache& cache);

// The digest of the note numbers: the count of pairs, then each (id, number) pair in
// ascending order, through SipHash-1-3 (keys 0, 0).
std::uint64_t notes_digest(const NoteNumbers& numbers);

// The paragraph's laid-out form at the width, from the cache when an equal key is stored,
// else laid out anew and stored. Advances the context's equation number by the paragraph's
// numbered equation rows in either case.
SharedParagraphLayout paragraph_layout(LayoutContext& ctx, const doc::Paragraph& paragraph, float width,
                                       const CellText* cell_text, std::span<const Exclusion> exclusions,
                                       const ListLabel* label);

// The cached layout of the paragraph at the width without label, exclusions or cell text,
// as laid out without proofing marks; null when none is cached or the layout depends on the
// page or on equation numbers. Counts as no lookup.
SharedParagraphLayout cached_paragraph_layout(LayoutContext& ctx, const doc::Paragraph& paragraph, float width);

// A body paragraph that pagination is about to look up at a width known beforehand, with the
// list label it is expected to have.
struct PlannedParagraph {
  const doc::Paragraph* paragraph = nullptr;
  float width = 0;
  std::optional<ListLabel> label;
};

// Lays the planned paragraphs that are not cached yet out on the worker threads and stores
// them under the keys a lookup without exclusions makes, in the order planned. Paragraphs
// whose layout depends on the page or on equation numbers are left to the lookup. The cache
// ends the same whatever the number of threads; a wrong plan costs only unused entries.
void lay_out_ahead(LayoutContext& ctx, std::span<const PlannedParagraph> planned);

// The layouts of lay_out_ahead made apart from the cache, to be stored later: `ctx` is only
// read (its cache not at all), so that they may be made while pagination goes on with a
// context of its own.
struct AheadLayouts {
  std::vector<ParagraphKey> keys;
  std::vector<SharedParagraphLayout> layouts;  // null where the paragraph was left to the lookup
};
AheadLayouts lay_out_planned(const LayoutContext& ctx, std::span<const PlannedParagraph> planned);
// Stores what lay_out_planned made under its keys, in order, where the cache has nothing yet.
void store_planned(LayoutCache& cache, AheadLayouts&& made);

}  // namespace layout
