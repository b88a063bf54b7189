#include "layout/cache/paragraph_cache.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include <oneapi/tbb/blocked_range.h>
#include <oneapi/tbb/parallel_for.h>

#include "base/float_text.h"
#include "base/siphash.h"
#include "doc/document.h"
#include "doc/enum_names.h"
#include "layout/cache/debug_text.h"
#include "layout/inline/fields.h"
#include "layout/inline/para_layout.h"
#include "layout/inline/proof_services.h"
#include "layout/length.h"
#include "layout/math/equation_inline.h"

namespace layout {

namespace {

constexpr std::uint32_t kMaxCounter = 4294967295u;

}  // namespace

// ---- Hashing ----

std::size_t ParagraphRefHash::operator()(const ParagraphRef& r) const noexcept {
  base::SipHasher13 h(process_hash_seed(), 0);
  h.write_u64(r.story.part ? *r.story.part + 1ull : 0);
  for (const auto v : r.path) h.write_u32(v);
  return static_cast<std::size_t>(h.finish());
}

// ---- Layout key ----

namespace {

// "[", the style sheet, ",", the numbering; empty when a writer fails or is missing.
std::string sheet_and_numbering_text(const doc::Document& d, const ModelJsonWriters& writers) {
  std::string text;
  text.reserve(128);
  text += '[';
  // A writer that throws counts as one that fails.
  try {
    if (!writers.style_sheet || !writers.style_sheet(d.styles, text)) return {};
    text += ',';
    if (!writers.numbering || !writers.numbering(d.numbering, text)) return {};
  } catch (...) {
    return {};
  }
  return text;
}

// The rest of the key text after the numbering: the default tab stop and the footnote format.
void append_settings_text(std::string& text, const doc::Document& d) {
  text += ',';
  if (std::isfinite(d.settings.defaultTab)) {
    base::append_f32(text, d.settings.defaultTab);
  } else {
    text += "null";
  }
  text += ",\"";
  text += doc::enum_name(d.settings.footnoteFormat);
  text += "\"]";
}

std::uint64_t key_of(std::string_view text, const doc::Document& d, const LayoutOptions& options) {
  base::SipHasher13 h;
  h.write_str(text);
  h.write_bool(options.marks);
  h.write_bool(options.no_markup);
  h.write_bool(options.proofing);
  h.write_u64(proof_services::user_word_count());
  h.write_bool(d.settings.autoHyphenation);
  return h.finish();
}

}  // namespace

std::string layout_key_text(const doc::Document& d, const ModelJsonWriters& writers) {
  std::string text = sheet_and_numbering_text(d, writers);
  if (!text.empty()) append_settings_text(text, d);
  return text;
}

std::uint64_t layout_key(const doc::Document& d, const LayoutOptions& options, const ModelJsonWriters& writers) {
  return key_of(layout_key_text(d, writers), d, options);
}

std::uint64_t layout_key(const doc::Document& d, const LayoutOptions& options, const ModelJsonWriters& writers,
                         LayoutCache& cache) {
  if (!cache.key_text || cache.key_text->styles != d.styles || cache.key_text->numbering != d.numbering) {
    cache.key_text = KeyText{d.styles, d.numbering, sheet_and_numbering_text(d, writers)};
  }
  std::string text = cache.key_text->text;
  if (!text.empty()) append_settings_text(text, d);
  return key_of(text, d, options);
}

void begin_run(LayoutCache& cache, std::uint64_t key) {
  if (key != cache.key) {
    cache.paragraphs.clear();
    cache.labels->clear();
    cache.key = key;
  }
  ++cache.run;
  cache.used = 0;
}

void end_run(LayoutCache& cache) {
  cache.formats->prune();
  const std::size_t limit = 4 * std::max<std::size_t>(cache.used, 1024);
  if (cache.paragraphs.size() <= limit) return;
  cache.paragraphs.erase_if([&](const ParagraphTable::Entry& e) { return e.second.run != cache.run; });
}

std::uint64_t notes_digest(const NoteNumbers& numbers) {
  std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs(numbers.begin(), numbers.end());
  std::sort(pairs.begin(), pairs.end());
  base::SipHasher13 h;
  h.write_u64(pairs.size());
  for (const auto& [id, n] : pairs) {
    h.write_u32(id);
    h.write_u32(n);
  }
  return h.finish();
}

// ---- Lookup ----

namespace {

// What the key needs from the paragraph's inline objects.
struct ObjectScan {
  bool page_dependent = false;  // a field showing page or section numbers or counts
  bool note_ref = false;
  std::uint32_t rows = 0;  // numbered display-equation rows, saturating
};

ObjectScan scan_objects(const doc::Paragraph& p) {
  ObjectScan scan;
  for (const auto& obj : p.objects) {
    if (const auto* field = obj.get_if<doc::InlineObject::Field>()) {
      const std::string key = field_keyword(field->instr);
      scan.page_dependent =
          scan.page_dependent || key == "PAGE" || key == "SECTION" || key == "NUMPAGES" || key == "SECTIONPAGES";
    } else if (const auto* eq = obj.get_if<doc::InlineObject::Equation>()) {
      const std::uint32_t n = numbered_rows(eq->math ? &*eq->math : nullptr, eq->linear, eq->display);
      scan.rows = n > kMaxCounter - scan.rows ? kMaxCounter : scan.rows + n;
    } else if (obj.is<doc::InlineObject::NoteRef>()) {
      scan.note_ref = true;
    }
  }
  return scan;
}

ParagraphKey make_key(const LayoutContext& ctx, const doc::Paragraph& p, float width, const CellText* cell_text,
                      std::span<const Exclusion> exclusions, const ListLabel* label, const ObjectScan& scan,
                      std::uint32_t equation_start) {
  ParagraphKey key;
  // Digests, as for cell text and exclusions: a long list's keys would otherwise hold every
  // label's text once more.
  if (label) key.label_digest = text_digest(debug_text(*label));
  key.stamp = p.stamp;
  key.width = std::bit_cast<std::uint32_t>(width);
  key.cell_digest = !cell_text ? 0 : cell_text->digest != 0 ? cell_text->digest : cell_text_digest(*cell_text);
  key.notes_digest = scan.note_ref ? ctx.notes_digest : 0;
  key.exclusion_digest = exclusions.empty() ? 0 : text_digest(debug_text(exclusions));
  key.equation_start = scan.rows > 0 ? equation_start : 0;
  if (scan.page_dependent) {
    const FieldContext& f = ctx.fields;
    key.page = PageValues{f.page_number, f.page_count, f.section_page_count, f.section_number};
  }
  return key;
}

ParagraphContext paragraph_context(const LayoutContext& ctx, float width, const CellText* cell_text,
                                   std::span<const Exclusion> exclusions, const ListLabel* label,
                                   std::uint32_t equation_start) {
  return ParagraphContext{
      .label = label,
      .document = ctx.document,
      .fields = ctx.fields,
      .exclusions = exclusions,
      .cell_text = cell_text,
      .width = width,
      .equation_number_start = equation_start,
      .show_hidden = ctx.options.marks,
      .hide_deleted = ctx.options.no_markup,
      .proofing = ctx.options.proofing,
      .formats = ctx.cache.formats.get(),
      .styles = &ctx.styles,
      .labels = ctx.cache.labels.get(),
  };
}

}  // namespace

SharedParagraphLayout paragraph_layout(LayoutContext& ctx, const doc::Paragraph& p, float width,
                                       const CellText* cell_text, std::span<const Exclusion> exclusions,
                                       const ListLabel* label) {
  const ObjectScan scan = scan_objects(p);
  const std::uint32_t start = ctx.equation_number;
  ctx.equation_number = scan.rows > kMaxCounter - start ? kMaxCounter : start + scan.rows;

  ParagraphKey key = make_key(ctx, p, width, cell_text, exclusions, label, scan, start);
  LayoutCache& cache = ctx.cache;
  if (CachedParagraph* hit = cache.paragraphs.find(key)) {
    if (hit->run != cache.run) {
      hit->run = cache.run;
      ++cache.used;
    }
    ++cache.hits;
    return hit->layout;
  }
  ++cache.misses;
  ++cache.used;
  const ParagraphContext pc = paragraph_context(ctx, width, cell_text, exclusions, label, start);
  auto laid = std::make_shared<const ParagraphLayout>(layout_paragraph(p, pc));
  cache.paragraphs.insert_or_assign(std::move(key), CachedParagraph{laid, cache.run});
  return laid;
}

SharedParagraphLayout cached_paragraph_layout(LayoutContext& ctx, const doc::Paragraph& p, float width) {
  if (ctx.options.proofing) return nullptr;
  const ObjectScan scan = scan_objects(p);
  if (scan.page_dependent || scan.rows > 0) return nullptr;
  CachedParagraph* hit = ctx.cache.paragraphs.find(make_key(ctx, p, width, nullptr, {}, nullptr, scan, 0));
  return hit != nullptr ? hit->layout : nullptr;
}

namespace {

// Runs work(i) for every index on the worker threads; an index a worker did not reach is
// left undone.
template <class Work>
void on_workers(std::size_t count, std::size_t grain, const Work& work) {
  try {
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, count, grain), [&](const tbb::blocked_range<std::size_t>& r) {
      for (std::size_t i = r.begin(); i != r.end(); ++i) work(i);
    });
  } catch (...) {
    // A key not made is a paragraph not laid out ahead; pagination lays it out.
  }
}

// The key a lookup without exclusions makes for the planned paragraph; none for one whose
// page values and equation numbers are known only where pagination places it.
std::optional<ParagraphKey> planned_key(const LayoutContext& ctx, const PlannedParagraph& plan) {
  if (plan.paragraph == nullptr) return std::nullopt;
  const ObjectScan scan = scan_objects(*plan.paragraph);
  if (scan.page_dependent || scan.rows > 0) return std::nullopt;
  const ListLabel* label = plan.label ? &*plan.label : nullptr;
  return make_key(ctx, *plan.paragraph, plan.width, nullptr, {}, label, scan, 0);
}

SharedParagraphLayout lay_out_plan(const LayoutContext& ctx, const PlannedParagraph& plan) {
  const ListLabel* label = plan.label ? &*plan.label : nullptr;
  const ParagraphContext pc = paragraph_context(ctx, plan.width, nullptr, {}, label, 0);
  return std::make_shared<const ParagraphLayout>(layout_paragraph(*plan.paragraph, pc));
}

}  // namespace

void lay_out_ahead(LayoutContext& ctx, std::span<const PlannedParagraph> planned) {
  std::vector<std::optional<ParagraphKey>> keys(planned.size());
  LayoutCache& cache = ctx.cache;
  const LayoutContext& shared = ctx;
  // Each key and each layout depends only on its paragraph and the context, which nothing
  // changes meanwhile; the cache is read and filled here, in the order planned, whatever
  // ran first.
  on_workers(keys.size(), 16, [&](std::size_t i) { keys[i] = planned_key(shared, planned[i]); });
  std::size_t wanted = 0;
  for (auto& key : keys) {
    if (key && cache.paragraphs.find(*key) != nullptr) key.reset();
    wanted += key ? 1 : 0;
  }
  if (wanted == 0) return;
  AheadLayouts made;
  made.layouts.resize(planned.size());
  on_workers(planned.size(), 16, [&](std::size_t i) {
    if (keys[i]) made.layouts[i] = lay_out_plan(shared, planned[i]);
  });
  made.keys.resize(planned.size());
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (keys[i]) made.keys[i] = std::move(*keys[i]);
  }
  store_planned(cache, std::move(made));
}

AheadLayouts lay_out_planned(const LayoutContext& ctx, std::span<const PlannedParagraph> planned) {
  AheadLayouts made;
  made.keys.resize(planned.size());
  made.layouts.resize(planned.size());
  // Fine pieces: a stretch holds a few hundred paragraphs for every core.
  on_workers(planned.size(), 4, [&](std::size_t i) {
    if (std::optional<ParagraphKey> key = planned_key(ctx, planned[i])) {
      made.keys[i] = std::move(*key);
      made.layouts[i] = lay_out_plan(ctx, planned[i]);
    }
  });
  return made;
}

void store_planned(LayoutCache& cache, AheadLayouts&& made) {
  for (std::size_t i = 0; i < made.layouts.size() && i < made.keys.size(); ++i) {
    if (!made.layouts[i] || cache.paragraphs.find(made.keys[i]) != nullptr) continue;
    ++cache.misses;
    // Run 0 is no run's number: the first lookup counts the entry as used by its run.
    cache.paragraphs.insert_or_assign(std::move(made.keys[i]), CachedParagraph{std::move(made.layouts[i]), 0});
  }
}

}  // namespace layout
