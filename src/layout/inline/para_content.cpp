/*
 * Turns a paragraph's runs and inline objects into the clusters, glyphs and run styles of its
 * ParagraphLayout. One pass walks the runs in text order: visible text goes to the builder for
 * shaping, control characters and objects become special clusters, and hidden text becomes
 * zero-width clusters whose byte ranges are collected. Those ranges then give the visible text and
 * the map from its offsets back to the paragraph's. The list label borrows the same cluster and
 * glyph lists for shaping and takes its entries off again, keeping them in a shape of its own. The
 * dropped capital is shaped in the content pass but moved into place only once lines exist,
 * because its shift comes from their baselines and positions.
 */
#include "layout/inline/para_content.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

#include "base/symbol_fonts.h"
#include "base/utf8.h"
#include "doc/document.h"
#include "fonts/fontdb.h"
#include "layout/inline/fields.h"
#include "layout/inline/label_shapes.h"
#include "layout/inline/unicode.h"
#include "layout/math/equation_inline.h"

namespace layout {

namespace {


// The result is finite and at least 1, so it can be used as a divisor when an object is scaled to
// its room.
float clamp_size(float v) { return std::isfinite(v) ? std::clamp(v, 1.0f, 4000.0f) : 1.0f; }

// State of one content pass.
class ContentPass {
 public:
  // The pass keeps references and views into the builder, the paragraph and the context, so all
  // three must outlive it.
  ContentPass(ParagraphBuilder& b, const doc::Paragraph& p, const ParagraphContext& ctx)
      : builder_(b),
        layout_(b.layout),
        paragraph_(p),
        ctx_(ctx),
        text_(p.text),
        equation_counter_(ctx.equation_number_start) {
    const doc::EffectiveParaFormat& f = *layout_.format;
    // A negative indent counts as zero and does not widen the room: width 200 with indents -10 and
    // 30 leaves 170. An infinite or NaN width counts as 0, which leaves the minimums of 18 and 12.
    const float indents = std::max(f.indentLeft, 0.0f) + std::max(f.indentRight, 0.0f);
    const float width = std::isfinite(ctx.width) ? ctx.width : 0.0f;
    object_room_ = std::max(width - indents, 18.0f);
    equation_room_ = std::max(width - indents, 12.0f);
    if (ctx.cell_text) cell_chr_ = &ctx.cell_text->chr;
    para_style_ = p.props.style ? std::optional<std::string_view>(*p.props.style) : std::nullopt;
  }

  // Run lengths are in bytes, and each run starts where the one before it ended, so start has to
  // advance even for a run that is skipped.
  void run() {
    std::size_t start = 0;
    bool first = true;
    for (const auto& r : paragraph_.runs) {
      const std::size_t s = start;
      // Comparing with the bytes that remain avoids overflow in s + r.len. With 10 bytes of text,
      // a run of 5 starting at 8 exceeds the 2 left; start becomes 11, which also keeps the
      // fallback after the loop from running.
      if (r.len > text_.size() - std::min(s, text_.size())) {
        start = text_.size() + 1;  // every later run lies outside the text too
        continue;
      }
      const std::size_t e = s + static_cast<std::size_t>(r.len);
      start = e;
      // A run that would cut a character in two makes no clusters, but start has already moved
      // past it, so the runs after it keep their offsets.
      if (!base::utf8::is_char_boundary(text_, s) || !base::utf8::is_char_boundary(text_, e)) continue;
      do_run(s, e, r.props, first);
      first = false;
    }
    // Text the runs leave uncovered takes the paragraph mark's formatting.
    if (start < text_.size()) do_run(start, text_.size(), paragraph_.mark, first);
  }

  // Walks the text and the hidden ranges side by side, which works because the ranges are
  // ascending and disjoint. The map holds character ends: "abc" with b hidden gives "ac" and the
  // pairs (1, 1) and (2, 3). With nothing hidden, mapped stays unset and the text is left empty,
  // since offsets are then the paragraph's own.
  VisibleText visible() const {
    VisibleText v;
    if (layout_.hidden_ranges.empty()) return v;
    v.mapped = true;
    std::size_t h = 0;
    for (std::size_t i = 0; i < text_.size();) {
      const auto ch = unicode::decode(text_, i);
      while (h < layout_.hidden_ranges.size() && layout_.hidden_ranges[h].second <= i) ++h;
      const bool hidden = h < layout_.hidden_ranges.size() && layout_.hidden_ranges[h].first <= i;
      if (!hidden) {
        v.text.append(text_.substr(i, ch.length));
        v.map.emplace_back(v.text.size(), i + ch.length);
      }
      i += ch.length;
    }
    return v;
  }

 private:
  SharedCharFormat resolve(const doc::CharProps& props) const {
    return std::make_shared<const doc::EffectiveCharFormat>(ctx_.resolve_char(para_style_, cell_chr_, props));
  }

  // The index of the object whose placeholder starts at byte `at`: placeholders before it.
  std::size_t object_index_at(std::size_t at) {
    // The count resumes where the last call stopped and never goes back, so calls must come with
    // ascending offsets; in return the text is scanned once per pass. In "a", placeholder, "b",
    // placeholder, the second placeholder starts at byte 5 and gets index 1.
    while (counted_to_ < at) {
      if (text_.compare(counted_to_, 3, doc::kObjectPlaceholder) == 0 && counted_to_ + 3 <= at) {
        ++objects_before_;
        counted_to_ += 3;
      } else {
        ++counted_to_;
      }
    }
    return objects_before_;
  }

  // The text may hold more placeholders than the paragraph has objects; the surplus ones answer
  // null.
  const doc::InlineObject* object_at(std::size_t index) const {
    return index < paragraph_.objects.size() ? &paragraph_.objects[index] : nullptr;
  }

  // Ranges that touch are merged, so neighbouring hidden runs form one range. Runs arrive in text
  // order, which keeps the list sorted for visible().
  void add_hidden(std::size_t s, std::size_t e) {
    auto& ranges = layout_.hidden_ranges;
    if (!ranges.empty() && ranges.back().second == s) {
      ranges.back().second = e;
    } else {
      ranges.emplace_back(s, e);
    }
  }

  // Appends a cluster with an empty glyph range. The object entry is pushed first, while the
  // cluster count still equals the index the new cluster will get; callers then fill in the
  // advance and the entry's ascent and descent through the last elements.
  void special(ClusterKind kind, std::size_t s, std::size_t e, std::uint16_t style, std::uint32_t object = 0) {
    Cluster c;
    c.kind = kind;
    c.start = static_cast<std::uint32_t>(s);
    c.end = static_cast<std::uint32_t>(e);
    c.style = style;
    c.glyph_start = c.glyph_end = static_cast<std::uint32_t>(layout_.glyphs.size());
    if (kind == ClusterKind::Object) {
      layout_.object_clusters.push_back(
          ObjectCluster{static_cast<std::uint32_t>(layout_.clusters.size()), object, 0, 0});
    }
    layout_.clusters.push_back(c);
  }

  // Hidden text, and deleted text when deletions are hidden, is collapsed; the rest is cut at
  // control characters and objects, and the pieces between are shaped.
  void do_run(std::size_t s, std::size_t e, const doc::CharProps& props, bool first_run) {
    const SharedCharFormat f = resolve(props);
    const bool deleted_hidden = f->del.has_value() && ctx_.hide_deleted;
    if ((f->hidden && !ctx_.show_hidden) || deleted_hidden) {
      collapse(s, e, f, deleted_hidden);
      return;
    }
    std::size_t from = s;
    if (first_run && s == 0) from = drop_cap(s, e, f);
    std::optional<std::uint16_t> plain_style;
    // The style is interned when the first special cluster needs it and then reused for the whole
    // run, so a run of plain text interns nothing here.
    const auto style = [&] {
      if (!plain_style) plain_style = builder_.intern_style(f, nullptr, false);
      return *plain_style;
    };
    std::size_t piece = from;
    for (std::size_t i = from; i < e;) {
      const auto ch = unicode::decode(text_, i);
      ClusterKind kind = ClusterKind::Text;
      switch (ch.c) {
        case 0x09: kind = ClusterKind::Tab; break;
        case 0x0A:
        case 0x0D: kind = ClusterKind::LineBreak; break;
        case 0x0C: kind = ClusterKind::PageBreak; break;
        case 0x0E: kind = ClusterKind::ColumnBreak; break;
        case 0xFFFC: kind = ClusterKind::Object; break;
        default: break;
      }
      if (kind == ClusterKind::Text) {
        i += ch.length;
        continue;
      }
      // The pending text must be shaped before the special cluster is added, or clusters would
      // leave text order. "ab", tab, "cd" gives the clusters of "ab", the tab, then those of "cd";
      // two tabs in a row pass an empty piece.
      builder_.shape_run(text_.substr(piece, i - piece), piece, f, true);
      if (kind == ClusterKind::Object) {
        object(i, i + ch.length, f, style());
      } else {
        special(kind, i, i + ch.length, style());
      }
      i += ch.length;
      piece = i;
    }
    builder_.shape_run(text_.substr(piece, e - piece), piece, f, true);
  }

  // Each hidden character still gets a cluster, so the run's bytes stay covered by clusters
  // although they take no room.
  void collapse(std::size_t s, std::size_t e, const SharedCharFormat& f, bool deleted_hidden) {
    add_hidden(s, e);
    const std::uint16_t style = builder_.intern_style(f, nullptr, false);
    for (std::size_t i = s; i < e;) {
      const auto ch = unicode::decode(text_, i);
      special(ClusterKind::ZeroWidth, i, i + ch.length, style);
      if (ch.c == 0xFFFC) {
        const std::size_t k = object_index_at(i);
        const doc::InlineObject* obj = object_at(k);
        // A note whose reference is merely hidden is still recorded, against the cluster just
        // added; one hidden as deleted is left out.
        if (obj && !deleted_hidden) {
          if (const auto* note = obj->get_if<doc::InlineObject::NoteRef>()) {
            layout_.note_refs.push_back({layout_.clusters.size() - 1, note->id});
          }
        }
      }
      i += ch.length;
    }
  }

  // Shapes the dropped capital when the paragraph has one; answers where the rest of the
  // run starts.
  std::size_t drop_cap(std::size_t s, std::size_t e, const SharedCharFormat& f) {
    // Answering s means that no capital was made and the run is shaped whole from its start.
    const std::uint8_t lines = layout_.format->dropCap;
    if (lines == 0 || text_.empty()) return s;
    const auto ch = unicode::decode(text_, 0);
    switch (ch.c) {
      case 0x09: case 0x0A: case 0x0C: case 0x0D: case 0x0E: case 0x20: case 0xFFFC: return s;
      default: break;
    }
    // A capital needs text after it, and its run must hold the whole first character; an empty
    // first run does not.
    if (text_.size() <= ch.length || e < ch.length) return s;
    float size = f->size;
    const float n = lines;
    // For size 10 over 3 lines this is (7 + 2 * 12) / 0.7, about 44.3. The computed value stops at
    // 1000, and the outer max keeps the capital from being smaller than its own run's size.
    float cap = std::max(size, std::min((0.7f * size + (n - 1) * std::max(1.2f * size, 1.0f)) / 0.7f, 1000.0f));
    // A capital in a run of its own that is already larger than the text after it was sized
    // by the program that wrote the file: it keeps that size, and the text's size sets the gap.
    if (e == ch.length) {
      if (const auto after = text_size_after(ch.length); after && *after < size) {
        cap = size;
        size = *after;
      }
    }
    auto big = std::make_shared<doc::EffectiveCharFormat>(*f);
    big->size = cap;
    const std::size_t first = layout_.clusters.size();
    builder_.shape_run(text_.substr(0, ch.length), 0, big, true);
    float advance = 0;
    // The advances move into drop_cap_advance and the clusters keep zero, so the capital's
    // clusters add no width of their own to the first line.
    for (std::size_t i = first; i < layout_.clusters.size(); ++i) {
      advance += layout_.clusters[i].advance;
      layout_.clusters.set_advance(i, 0);
    }
    layout_.drop_cap_present = true;
    layout_.drop_cap_clusters = layout_.clusters.size() - first;
    layout_.drop_cap_lines = lines;
    layout_.drop_cap_advance = advance;
    // The gap follows the text's size, not the capital's: a capital of 60 in its own run before
    // text of 12 gets a gap of 3.6.
    layout_.drop_cap_width = advance + 0.3f * size;
    return ch.length;
  }

  // The font size of the run that starts at byte `at`; none when no run starts there.
  std::optional<float> text_size_after(std::size_t at) const {
    // Adds up run lengths under the same bounds as run(). Empty runs at the offset are passed
    // over, so the size comes from the run that really holds the next character.
    std::size_t start = 0;
    for (const auto& r : paragraph_.runs) {
      if (start == at && r.len > 0) return resolve(r.props)->size;
      if (start > at || r.len > text_.size() - std::min(start, text_.size())) break;
      start += static_cast<std::size_t>(r.len);
    }
    return std::nullopt;
  }

  void object(std::size_t s, std::size_t e, const SharedCharFormat& f, std::uint16_t style) {
    const std::size_t k = object_index_at(s);
    const doc::InlineObject* obj = object_at(k);
    const auto index = static_cast<std::uint32_t>(std::min<std::size_t>(k, 0xFFFFFFFFu));
    if (!obj) {
      special(ClusterKind::ZeroWidth, s, e, style);
      return;
    }
    using IO = doc::InlineObject;
    if (const doc::Float* placement = obj->placement()) {
      special(ClusterKind::Object, s, e, style, index);
      // A float that is not inline leaves only its cluster, as an anchor in the text; no advance
      // or height is set for it.
      if (placement->wrap != doc::Wrap::Inline) return;
      const auto size = obj->size().value_or(std::pair<float, float>{1, 1});
      float w = clamp_size(size.first);
      float h = clamp_size(size.second);
      // The height must be scaled first, while w is still the old width: 400 by 200 in a room of
      // 300 becomes 300 by 150.
      if (w > object_room_) {
        h *= object_room_ / w;
        w = object_room_;
      }
      const auto [ex, ey] = doc::rotation_extents(*placement, w, h);
      const doc::Sides m = doc::clamp_margins(*placement);
      // Margins and the extra extents of rotation come on top of the fitted size. The object
      // stands wholly on the baseline, so its full height is ascent.
      layout_.clusters.set_advance(layout_.clusters.size() - 1, w + m[0] + m[2] + 2 * ex);
      ObjectCluster& o = layout_.object_clusters.back();
      o.ascent = h + m[1] + m[3] + 2 * ey;
      o.descent = 0;
      return;
    }
    if (const auto* field = obj->get_if<IO::Field>()) {
      FieldText shown = field_display_text(field->instr, field->result, ctx_.fields);
      if (shown.page_dependent) layout_.page_dependent = true;
      // The generated text is shaped as one unit over the placeholder's bytes s to e, since its
      // characters have no offsets in the paragraph.
      builder_.shape_unit(shown.text, s, e, f);
      return;
    }
    if (const auto* note = obj->get_if<IO::NoteRef>()) {
      // A custom mark wins over the note's number; with neither, the mark stays empty.
      std::string mark = note->custom;
      if (mark.empty() && ctx_.fields.note_numbers) {
        if (auto it = ctx_.fields.note_numbers->find(note->id); it != ctx_.fields.note_numbers->end()) {
          const auto& settings = ctx_.document.settings;
          mark = doc::format_number(
              note->kind == doc::NoteKind::Endnote ? settings.endnoteFormat : settings.footnoteFormat, it->second);
        }
      }
      // The run's format is shared, so the superscript goes on a copy.
      auto raised = std::make_shared<doc::EffectiveCharFormat>(*f);
      raised->vertAlign = doc::VertAlign::Superscript;
      builder_.shape_unit(mark, s, e, raised);
      layout_.note_refs.push_back({layout_.clusters.size() - 1, note->id});
      return;
    }
    if (const auto* eq = obj->get_if<IO::Equation>()) {
      static const doc::Math kEmpty;
      const doc::Math& math = eq->math ? *eq->math : kEmpty;
      MathBox box = layout_paragraph_equation(math, eq->linear, *f, eq->display, equation_room_,
                                              MathSettings::of(ctx_.document.settings.math), equation_counter_);
      const RunStyle* rs = style < layout_.run_styles.size() ? &layout_.run_styles[style] : nullptr;
      special(ClusterKind::Object, s, e, style, index);
      layout_.clusters.set_advance(layout_.clusters.size() - 1, box.width);
      ObjectCluster& o = layout_.object_clusters.back();
      // The line is at least as tall here as the run's own text, and the 0.01 keeps the ascent
      // above zero even for an empty equation.
      o.ascent = std::max({box.ascent, rs ? rs->ascent : 0.0f, 0.01f});
      o.descent = std::max(box.descent, rs ? rs->descent : 0.0f);
      if (eq->display) layout_.display_equations.push_back({layout_.clusters.size() - 1, math.jc});
      // The box is moved away here, so its width, ascent and descent have to be read before this
      // step.
      layout_.equations.push_back({k, std::move(box)});
      return;
    }
    if (const auto* opaque = obj->get_if<IO::Opaque>()) {
      builder_.shape_unit(opaque->text, s, e, f);
      return;
    }
    if (const auto* rule = obj->get_if<IO::Rule>()) {
      // The rule takes the whole line; painting places its own length in it.
      special(ClusterKind::Object, s, e, style, index);
      layout_.clusters.set_advance(layout_.clusters.size() - 1, object_room_);
      ObjectCluster& o = layout_.object_clusters.back();
      // A height that is not finite becomes 1.5; others are held between 0.25 and 100.
      o.ascent = std::isfinite(rule->h) ? std::clamp(rule->h, 0.25f, 100.0f) : 1.5f;
      o.descent = 0;
      return;
    }
    special(ClusterKind::ZeroWidth, s, e, style);
  }

  ParagraphBuilder& builder_;
  ParagraphLayout& layout_;
  const doc::Paragraph& paragraph_;
  const ParagraphContext& ctx_;
  std::string_view text_;
  // Null outside a table cell; otherwise points into the context.
  const doc::CharProps* cell_chr_ = nullptr;
  std::optional<std::string_view> para_style_;
  float object_room_ = 18;
  float equation_room_ = 12;
  std::uint32_t equation_counter_ = 0;
  // Bytes before this offset have been searched for placeholders, and objects_before_ is the
  // number found there.
  std::size_t counted_to_ = 0;
  std::size_t objects_before_ = 0;
};

}  // namespace

// The map lists only ends of visible characters in ascending order, so an offset inside a
// character, or 0 when text is mapped, has no answer. With "abc" and b hidden, 2 gives 3.
std::optional<std::size_t> VisibleText::to_paragraph(std::size_t visible_offset) const {
  if (!mapped) return visible_offset;
  auto it = std::lower_bound(map.begin(), map.end(), visible_offset,
                             [](const auto& e, std::size_t v) { return e.first < v; });
  if (it == map.end() || it->first != visible_offset) return std::nullopt;
  return it->second;
}

// Indices beyond the clusters are dropped, so the result can be shorter than the order.
std::vector<Cluster> reorder_clusters(std::span<const Cluster> clusters, std::span<const std::size_t> order) {
  std::vector<Cluster> out;
  out.reserve(order.size());
  for (const auto i : order) {
    if (i < clusters.size()) out.push_back(clusters[i]);
  }
  return out;
}

VisibleText build_content(ParagraphBuilder& builder, const doc::Paragraph& paragraph, const ParagraphContext& ctx) {
  ContentPass pass(builder, paragraph, ctx);
  // The pass has to finish first, because visible() reads the hidden ranges it collects.
  pass.run();
  return pass.visible();
}

namespace {

// Labels are shared only while the paragraph's run styles stay far below the 16-bit indices'
// limit, past which interning answers a shared last index.
constexpr std::size_t kSharedLabelStyles = 0xFF00;

}  // namespace

void shape_label(ParagraphBuilder& b, const doc::Paragraph& p, const ParagraphContext& ctx, std::uint16_t mark_style) {
  if (!ctx.label) return;
  ParagraphLayout& L = b.layout;
  // The label starts from the paragraph mark's formatting, and its own properties override that.
  doc::CharProps props = p.mark;
  props.overlay(ctx.label->chr);
  const auto para_style = p.props.style ? std::optional<std::string_view>(*p.props.style) : std::nullopt;
  const SharedCharFormat f = std::make_shared<const doc::EffectiveCharFormat>(
      ctx.resolve_char(para_style, ctx.cell_text ? &ctx.cell_text->chr : nullptr, props));

  // Symbol-font bullets become their Unicode equivalents where the font cannot show them.
  const auto resolved = fonts::fontdb::resolve_family(f->font, f->bold, f->italic);
  std::string text;
  const std::string_view raw = ctx.label->text;
  for (std::size_t i = 0; i < raw.size();) {
    const auto ch = unicode::decode(raw, i);
    const auto mapped = base::map_symbol_char(f->font, ch.c);
    if (mapped && (resolved.substituted || !resolved.face->has_char(ch.c))) {
      base::utf8::append(text, *mapped);
    } else {
      text.append(raw.substr(i, ch.length));
    }
    i += ch.length;
  }

  // A label shaped before in the same format is copied, after interning the run styles its
  // shaping interned, so that the paragraph's style table ends as shaping would leave it.
  const bool rtl = L.format->bidi;
  LabelShapeTable* const table = L.run_styles.size() < kSharedLabelStyles ? ctx.labels : nullptr;
  if (table) {
    const std::shared_ptr<const ShapedLabel> shaped = table->find(text, *f, rtl);
    // Replaying can add at most one style per recorded call, so this sum bounds the table's size
    // afterwards.
    if (shaped && L.run_styles.size() + shaped->calls.size() < kSharedLabelStyles) {
      LabelLayout label;
      label.style = mark_style;
      // Indices differ between paragraphs, so the label's style is stored as the number of the
      // call that produced it and read from the replayed call. Without such a call the mark's
      // style stays.
      for (std::size_t i = 0; i < shaped->calls.size(); ++i) {
        const InternCall& call = shaped->calls[i];
        const std::uint16_t style = b.intern_style(call.format, call.face, call.small_caps);
        if (shaped->style_call == i) label.style = style;
      }
      label.shape = shaped->shape;
      label.width = shaped->width;
      L.label = std::move(label);
      return;
    }
  }

  // The label is shaped into the paragraph's own lists, and these sizes mark where to cut them
  // back. The clusters go at once, the glyphs only after they have been copied; interned run
  // styles stay.
  const std::size_t first_cluster = L.clusters.size();
  const std::size_t first_glyph = L.glyphs.size();
  std::vector<InternCall> calls;
  b.record_interned = table ? &calls : nullptr;
  b.shape_run(text, 0, f, false);
  // The builder points at a local vector, so the pointer must be cleared before this function
  // returns.
  b.record_interned = nullptr;
  std::vector<Cluster> made = L.clusters.slice(first_cluster, L.clusters.size());
  L.clusters.resize(first_cluster);

  if (L.format->bidi && !made.empty()) {
    const auto levels = bidi_levels(text, true);
    std::vector<std::uint8_t> cluster_levels;
    cluster_levels.reserve(made.size());
    // The text was shaped from offset 0, so a cluster's start indexes the levels directly; a start
    // beyond them counts as level 1, right-to-left.
    for (const auto& c : made) cluster_levels.push_back(c.start < levels.size() ? levels[c.start] : 1);
    made = reorder_clusters(made, visual_order(cluster_levels));
  }

  LabelLayout label;
  std::size_t glyph_count = 0;
  for (const auto& c : made) glyph_count += c.glyph_end > c.glyph_start ? c.glyph_end - c.glyph_start : 0;
  std::vector<ShapedGlyph> glyphs;
  glyphs.reserve(glyph_count);
  float sum = 0;
  // Glyph positions become relative to the label rather than to their cluster: with advances 5 and
  // 7, the second cluster's glyphs move by 5 and the width is 12. This follows the reordering, so
  // the sums run in visual order.
  for (const auto& c : made) {
    for (std::uint32_t g = c.glyph_start; g < c.glyph_end && g < L.glyphs.size(); ++g) {
      ShapedGlyph glyph = L.glyphs[g];
      glyph.x += sum;
      glyphs.push_back(glyph);
    }
    sum += c.advance;
  }
  L.glyphs.resize(first_glyph);
  // A list's labels differ from the one before in a number or two: the rest is shared.
  const std::shared_ptr<const ShapedLabel> near = table ? table->latest(*f, rtl) : nullptr;
  label.shape = LabelShape::make(std::move(text), std::move(glyphs), near ? &near->shape : nullptr);
  label.width = sum;
  label.style = made.empty() ? mark_style : made.back().style;

  // Only labels whose calls all got indices below the limit are stored, as an index past it may be
  // shared by different styles.
  if (table && std::all_of(calls.begin(), calls.end(), [](const InternCall& c) { return c.index < kSharedLabelStyles; })) {
    std::optional<std::size_t> style_call;
    for (std::size_t i = 0; i < calls.size() && !made.empty() && !style_call; ++i) {
      if (calls[i].index == label.style) style_call = i;
    }
    // A label with clusters is stored only if one of its calls produced its style; otherwise a
    // later copy could not find that style.
    if (made.empty() || style_call) {
      auto shaped = std::make_shared<ShapedLabel>();
      shaped->shape = label.shape;
      shaped->format = *f;
      shaped->rtl_paragraph = rtl;
      shaped->calls = std::move(calls);
      shaped->width = label.width;
      shaped->style_call = style_call;
      table->add(std::move(shaped));
    }
  }
  L.label = std::move(label);
}

// Run this once after the lines are filled: the glyphs are shifted from where they stand, so a
// second call would shift them again.
void place_drop_cap(ParagraphLayout& L) {
  if (!L.drop_cap_present || L.lines.empty()) return;
  const doc::EffectiveParaFormat& f = *L.format;
  const LineLayout& first = L.lines.front();
  const std::size_t n = std::max<std::size_t>(L.drop_cap_lines, 1);
  float lower = 0;
  // With fewer lines than the capital spans, the lacking ones count as high as the first and the
  // paragraph grows to hold them. One line of height 14 at top 0 under a 3-line capital gives a
  // drop of 28 and a height of at least 42.
  if (L.lines.size() < n) {
    lower = static_cast<float>(n - 1) * first.height;
    L.height = std::max(L.height, first.top + static_cast<float>(n) * first.height);
  } else {
    lower = L.lines[n - 1].baseline - first.baseline;
  }
  // A negative first-line indent is ignored, so the start is never left of the left indent.
  const float start = std::max(f.indentLeft + f.indentFirst, f.indentLeft);
  const float first_position = first.positions.empty() ? start : first.positions.front();
  // The shift is how far the first line's text was pushed in, at most the capital's width. With
  // start 36, first position 70 and width 40 it is 34, which takes the capital back to 36.
  const float shift = std::min(L.drop_cap_width, first_position - start);
  const float left = f.bidi ? L.drop_cap_advance - shift : shift;
  // The capital is shaped before any other text, so its clusters are the first in the list.
  const std::size_t count = std::min<std::size_t>(L.drop_cap_clusters, L.clusters.size());
  for (std::size_t i = 0; i < count; ++i) {
    const Cluster& c = L.clusters[i];
    for (std::uint32_t g = c.glyph_start; g < c.glyph_end && g < L.glyphs.size(); ++g) {
      ShapedGlyph moved = L.glyphs[g];
      moved.x -= left;
      moved.y -= lower;
      L.glyphs.set(g, moved);
    }
  }
}

}  // namespace layout
