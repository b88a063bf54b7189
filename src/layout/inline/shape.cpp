#include "layout/inline/shape.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include <oneapi/tbb/parallel_for.h>
#include <oneapi/tbb/task_arena.h>
#include <oneapi/tbb/task_group.h>

#include "base/siphash.h"
#include "fonts/fontdb.h"
#include "fonts/sfnt.h"
#include "layout/inline/unicode.h"

namespace layout {

namespace fdb = fonts::fontdb;

// ---- Line metrics ----

namespace {

std::pair<double, double> compute_line_metrics(const fdb::Face& face) {
  const double upem = face.units_per_em;
  const auto view = fonts::sfnt::FaceView::open(face.data.bytes(), face.index);
  if (view) {
    const auto hhea = view->table(fonts::sfnt::tag("hhea"));
    if (hhea.size() >= 36) {
      const double asc = fonts::sfnt::i16(hhea, 4).value_or(0);
      const double desc = fonts::sfnt::i16(hhea, 6).value_or(0);
      const double gap_raw = fonts::sfnt::i16(hhea, 8).value_or(0);
      const double gap = gap_raw > 0 ? gap_raw : 0;
      const double a = asc + gap / 2;
      const double d = std::fabs(desc) + gap / 2;
      if (a > 0 && a + d <= 2 * upem) return {a, d};
    }
    const auto os2 = view->table(fonts::sfnt::tag("OS/2"));
    if (os2.size() >= 78) {
      const double a = fonts::sfnt::u16(os2, 74).value_or(0);
      const double d = fonts::sfnt::u16(os2, 76).value_or(0);
      if (a > 0 && a + d <= 2 * upem) return {a, d};
    }
  }
  return {face.ascent > 1 ? face.ascent : 1.0, std::fabs(face.descent)};
}

}  // namespace

std::pair<double, double> line_metrics(const fdb::Face& face) {
  static std::mutex mutex;
  static std::unordered_map<std::uint32_t, std::pair<double, double>> cache;
  {
    std::lock_guard lock(mutex);
    if (auto it = cache.find(face.id); it != cache.end()) return it->second;
  }
  const auto m = compute_line_metrics(face);
  std::lock_guard lock(mutex);
  cache.emplace(face.id, m);
  return m;
}

// ---- Characters ----

namespace {

// Text that needs the complex-script variant of its format.
bool in_complex_ranges(char32_t c) {
  return (c >= 0x0590 && c <= 0x0EFF) || (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF) ||
         (c >= 0x10800 && c <= 0x10FFF) || (c >= 0x1E800 && c <= 0x1EFFF);
}

bool is_control(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

// Characters drawn with the tried face even when it lacks them.
bool never_falls_back(char32_t c) {
  return c <= 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 ||
         c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000 || (c >= 0x7F && c <= 0x9F) || c == 0xAD;
}

void write_rgb(base::SipHasher13& h, const std::optional<doc::Rgb>& c) {
  h.write_u64(c ? 1 : 0);
  if (c) {
    h.write_u8(c->r);
    h.write_u8(c->g);
    h.write_u8(c->b);
  }
}

void write_index(base::SipHasher13& h, const std::optional<std::uint32_t>& v) {
  h.write_u64(v ? 1 : 0);
  if (v) h.write_u32(*v);
}

std::uint64_t style_digest(const doc::EffectiveCharFormat& f, std::uint32_t face_id, bool small_caps) {
  base::SipHasher13 h;
  h.write_u32(face_id);
  h.write_bool(small_caps);
  h.write_str(f.font);
  h.write_f32(f.size);
  h.write_bool(f.bold);
  h.write_bool(f.italic);
  write_rgb(h, f.color.rgb);
  write_rgb(h, f.highlight);
  write_rgb(h, f.shading);
  write_rgb(h, f.underlineColor);
  h.write_bool(f.strike);
  h.write_bool(f.doubleStrike);
  h.write_u64(f.link ? 1 : 0);
  if (f.link) h.write_str(*f.link);
  write_index(h, f.ins);
  write_index(h, f.del);
  h.write_bool(f.hidden);
  return h.finish();
}

}  // namespace

// ---- Run styles ----

std::uint16_t ParagraphBuilder::intern_style(const SharedCharFormat& format, const fdb::Face* face,
                                             bool small_caps_piece) {
  const std::uint16_t index = add_style(format, face, small_caps_piece);
  if (record_interned) record_interned->push_back({format, face, small_caps_piece, index});
  return index;
}

std::uint16_t ParagraphBuilder::add_style(const SharedCharFormat& format, const fdb::Face* face,
                                          bool small_caps_piece) {
  fdb::ResolvedFace resolved;
  if (!face) {
    resolved = fdb::resolve_family(format->font, format->bold, format->italic);
    face = resolved.face;
  }
  auto& styles = layout.run_styles;
  const std::uint64_t digest = style_digest(*format, face->id, small_caps_piece);
  auto& entries = digests_[digest];
  std::size_t looked = 0;
  for (auto it = entries.rbegin(); it != entries.rend() && looked < 64; ++it, ++looked) {
    if (it->second != small_caps_piece || it->first >= styles.size()) continue;
    const RunStyle& rs = styles[it->first];
    if (rs.face->id == face->id && (rs.format == format || *rs.format == *format)) return it->first;
  }
  // A paragraph with more styles than a 16-bit index reaches shares the last one.
  if (styles.size() > 0xFFFF) return 0xFFFF;

  RunStyle rs;
  rs.face = face;
  rs.format = format;
  const bool script = format->vertAlign != doc::VertAlign::Baseline;
  rs.size = format->size * (script ? 0.65f : 1.0f) * (small_caps_piece ? 0.8f : 1.0f);
  const auto [a, d] = line_metrics(*face);
  const double m = rs.size / std::max(face->units_per_em, 1.0);
  rs.ascent = static_cast<float>(a * m);
  rs.descent = static_cast<float>(d * m);
  switch (format->vertAlign) {
    case doc::VertAlign::Superscript: rs.baseline_shift = format->position + 0.33f * format->size; break;
    case doc::VertAlign::Subscript: rs.baseline_shift = format->position - 0.14f * format->size; break;
    default: rs.baseline_shift = format->position; break;
  }
  if (resolved.face) {
    rs.synthetic_bold = resolved.fake_bold;
    rs.synthetic_italic = resolved.fake_italic;
  } else {
    rs.synthetic_bold = format->bold && face->weight < 600;
    rs.synthetic_italic = format->italic && !face->italic;
  }
  const auto index = static_cast<std::uint16_t>(styles.size());
  styles.push_back(std::move(rs));
  entries.emplace_back(index, small_caps_piece);
  return index;
}

HyphenGlyph ParagraphBuilder::hyphen_glyph(std::uint16_t style) {
  if (style < hyphens_.size() && hyphens_[style]) return *hyphens_[style];
  HyphenGlyph h{0, style, 0};
  if (style < layout.run_styles.size()) {
    const RunStyle& rs = layout.run_styles[style];
    shape_text(*rs.face, "-", false, ShapeDirection::Auto, shaped_);
    if (!shaped_.empty() && shaped_.front().glyph != 0) {
      h.glyph = shaped_.front().glyph;
      h.width = static_cast<float>(shaped_.front().x_advance * rs.size / std::max(rs.face->units_per_em, 1.0) *
                                   rs.format->scale / 100.0);
    }
  }
  if (hyphens_.size() <= style) hyphens_.resize(std::size_t{style} + 1);
  hyphens_[style] = h;
  return h;
}

// ---- Shaping ----

void ParagraphBuilder::shape_run(std::string_view text, std::size_t offset, const SharedCharFormat& format,
                                 bool use_levels) {
  if (text.empty()) return;
  const auto& levels = layout.bidi_levels;
  use_levels = use_levels && !levels.empty();

  bool needs_complex = format->rtl || format->cs;
  if (!needs_complex) {
    for (std::size_t i = 0; i < text.size();) {
      if (static_cast<unsigned char>(text[i]) < 0x80) {
        ++i;
        continue;
      }
      const auto ch = unicode::decode(text, i);
      if (in_complex_ranges(ch.c)) {
        needs_complex = true;
        break;
      }
      i += ch.length;
    }
  }
  const fdb::Face* primary = fdb::resolve_family(format->font, format->bold, format->italic).face;
  SharedCharFormat variant;
  const fdb::Face* complex_primary = primary;
  if (needs_complex) {
    variant = std::make_shared<const doc::EffectiveCharFormat>(format->complex_script());
    complex_primary = fdb::resolve_family(variant->font, variant->bold, variant->italic).face;
  }
  const bool flag_all = format->rtl || format->cs;

  // Printable ASCII that the primary face covers, with no levels and no small caps to split
  // it, is one segment.
  if (!needs_complex && !use_levels && !(format->smallCaps && !format->caps)) {
    std::uint64_t present[2] = {0, 0};
    bool printable = true;
    for (const char ch : text) {
      const auto c = static_cast<unsigned char>(ch);
      if (c < 0x20 || c > 0x7E) {
        printable = false;
        break;
      }
      present[c / 64] |= std::uint64_t{1} << (c % 64);
    }
    bool covered = printable;
    for (unsigned c = 0x20; covered && c < 0x7F; ++c) {
      if ((present[c / 64] >> (c % 64)) & 1) covered = primary->has_char(c) || c == 0x20;
    }
    if (covered) {
      shape_segment(text, offset, Segment{0, text.size(), nullptr, false, false, false}, format, false);
      return;
    }
  }

  Segment cur;
  bool open = false;
  for (std::size_t i = 0; i < text.size();) {
    const auto ch = unicode::decode(text, i);
    const char32_t c = ch.c;
    Segment a;
    if (open && !is_control(c) && unicode::is_nsm_or_bn(c)) {
      a.override_face = cur.override_face;
      a.complex = cur.complex;
    } else {
      a.complex = needs_complex && (flag_all || in_complex_ranges(c));
      const fdb::Face* tried = a.complex ? complex_primary : primary;
      if (!tried->has_char(c) && !never_falls_back(c)) {
        if (open && cur.override_face && cur.override_face->has_char(c)) {
          a.override_face = cur.override_face;
        } else {
          const doc::EffectiveCharFormat& f = a.complex ? *variant : *format;
          if (auto fb = fdb::FontDb::global().fallback_face(c, tried->id, f.bold, f.italic)) {
            a.override_face = fdb::shared_face(fb);
          }
        }
      }
    }
    a.small_caps = format->smallCaps && !format->caps && unicode::is_lowercase(c);
    a.rtl = use_levels && offset + i < levels.size() && levels[offset + i] % 2 == 1;

    const auto face_id = [](const fdb::Face* f) { return f ? f->id : 0u; };
    if (open && face_id(a.override_face) == face_id(cur.override_face) && a.complex == cur.complex &&
        a.small_caps == cur.small_caps && a.rtl == cur.rtl) {
      cur.end = i + ch.length;
    } else {
      if (open) shape_segment(text, offset, cur, cur.complex ? variant : format, use_levels);
      cur = a;
      cur.start = i;
      cur.end = i + ch.length;
      open = true;
    }
    i += ch.length;
  }
  if (open) shape_segment(text, offset, cur, cur.complex ? variant : format, use_levels);
}

namespace {

// What shaping gives for one piece of a segment; pieces are shaped independently, so any
// number of them may be shaped at once.
struct ShapedPiece {
  std::vector<ShaperGlyph> glyphs;
  std::vector<std::size_t> starts;  // grapheme starts; empty for printable ASCII (one a byte)
  bool bytewise = true;

  std::size_t clusters(std::string_view piece) const { return bytewise ? piece.size() : starts.size(); }
};

// Printable ASCII is one grapheme cluster a byte.
bool printable_ascii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char ch) {
    const auto c = static_cast<unsigned char>(ch);
    return c >= 0x20 && c <= 0x7E;
  });
}

void shape_piece_text(const fdb::Face& face, std::string_view piece, bool upper, ShapeDirection dir,
                      ShapedPiece& out) {
  shape_text(face, piece, upper, dir, out.glyphs);
  out.bytewise = printable_ascii(piece);
  out.starts.clear();
  if (!out.bytewise) out.starts = grapheme_starts(piece);
}

// Writes the clusters of a shaped piece, which starts at paragraph byte `offset`, into lists:
// each grapheme cluster with its glyphs, in the run style and format.
class PieceWriter {
 public:
  PieceWriter(std::string_view piece, std::size_t offset, std::uint16_t style, const RunStyle& rs,
              const doc::EffectiveCharFormat& format, const ShapedPiece& shaped)
      : piece_(piece),
        offset_(offset),
        style_(style),
        k_(rs.size / std::max(rs.face->units_per_em, 1.0)),
        kh_(k_ * (format.scale / 100.0)),
        spacing_(format.spacing),
        shaped_(shaped),
        count_(shaped.clusters(piece)) {}

  std::size_t clusters() const { return count_; }

  // The index in the shaped glyphs of cluster `s`'s first glyph, from that of cluster `from`
  // (`g`): the glyphs each cluster before it takes.
  std::size_t skip(std::size_t from, std::size_t s, std::size_t g) const {
    for (; from < s; ++from) {
      const std::size_t ge = end_of(from);
      while (g < shaped_.glyphs.size() && shaped_.glyphs[g].cluster < ge) ++g;
    }
    return g;
  }

  // Appends clusters [first, last), whose first glyph is shaped glyph `g`, to the lists; glyph
  // indices count from `glyph_base` plus the glyphs the list holds. Answers the next glyph.
  std::size_t write(std::size_t first, std::size_t last, std::size_t g, ClusterList& clusters, GlyphList& glyphs,
                    std::size_t glyph_base) const {
    const std::vector<ShaperGlyph>& shaped = shaped_.glyphs;
    std::size_t glyph_at = glyph_base + glyphs.size();
    for (std::size_t s = first; s < last; ++s) {
      const std::size_t gs = start_of(s);
      const std::size_t ge = end_of(s);
      Cluster cl;
      cl.glyph_start = static_cast<std::uint32_t>(glyph_at);
      double pen = 0;
      while (g < shaped.size() && shaped[g].cluster < ge) {
        const auto& sg = shaped[g];
        glyphs.push_back({sg.glyph, static_cast<float>(sg.x_offset * kh_ + pen), static_cast<float>(sg.y_offset * k_)});
        pen += sg.x_advance * kh_;
        ++g;
        ++glyph_at;
      }
      cl.glyph_end = static_cast<std::uint32_t>(glyph_at);
      cl.start = static_cast<std::uint32_t>(offset_ + gs);
      cl.end = static_cast<std::uint32_t>(offset_ + ge);
      cl.style = style_;
      const char32_t c = unicode::decode(piece_, gs).c;
      cl.lone_stop_or_comma = ge - gs == 1 && (c == '.' || c == ',');
      if (c == 0xAD) {
        cl.kind = ClusterKind::ZeroWidth;
        cl.advance = 0;
        cl.glyph_end = cl.glyph_start;
      } else {
        cl.kind = c == 0x20 || c == 0x3000 ? ClusterKind::Space : ClusterKind::Text;
        cl.advance = static_cast<float>(pen) + spacing_;
      }
      clusters.push_back(cl);
    }
    return g;
  }

 private:
  std::size_t start_of(std::size_t s) const { return shaped_.bytewise ? s : shaped_.starts[s]; }
  std::size_t end_of(std::size_t s) const {
    return s + 1 < count_ ? (shaped_.bytewise ? s + 1 : shaped_.starts[s + 1]) : piece_.size();
  }

  std::string_view piece_;
  std::size_t offset_;
  std::uint16_t style_;
  double k_;
  double kh_;
  float spacing_;
  const ShapedPiece& shaped_;
  std::size_t count_;
};

// The clusters of a piece from its first one that starts a block of the paragraph's cluster
// list, and their glyphs, written on a worker for the list to take whole.
struct PieceLists {
  std::size_t head = 0;  // the clusters before, which the list takes one by one
  std::size_t head_glyph = 0;  // the shaped glyph the lists start with
  ClusterList clusters;
  GlyphList glyphs;
};

}  // namespace

void ParagraphBuilder::shape_segment(std::string_view text, std::size_t offset, const Segment& seg,
                                     const SharedCharFormat& format, bool use_levels) {
  constexpr std::size_t kShapePiece = 1 << 16;
  constexpr std::size_t kSpaceSearch = 1 << 20;
  // Piece boundaries in the run text: cut after a space about every kShapePiece bytes.
  std::vector<std::size_t> cuts{seg.start};
  for (std::size_t start = seg.start; seg.end - start > 2 * kShapePiece;) {
    const std::size_t from = start + kShapePiece;
    const std::size_t space = text.substr(from, std::min(kSpaceSearch, seg.end - 1 - from)).find(' ');
    std::size_t cut = 0;
    if (space != std::string_view::npos) {
      cut = from + space + 1;
    } else {
      // No space near: the second grapheme boundary of a short stretch (the first may be the
      // stretch's own start, which need not be a boundary).
      const std::string_view stretch = text.substr(from, 64);
      const std::vector<std::size_t> starts = grapheme_starts(stretch);
      cut = starts.size() > 2 ? from + starts[1] : seg.end;
    }
    if (cut >= seg.end) break;
    cuts.push_back(cut);
    start = cut;
  }
  cuts.push_back(seg.end);

  const std::uint16_t style = intern_style(format, seg.override_face, seg.small_caps);
  const RunStyle& rs = layout.run_styles[std::min<std::size_t>(style, layout.run_styles.size() - 1)];
  const fdb::Face& face = *rs.face;
  const bool upper = format->caps || seg.small_caps;
  const ShapeDirection dir = !use_levels      ? ShapeDirection::Auto
                            : seg.rtl          ? ShapeDirection::RightToLeft
                                               : ShapeDirection::LeftToRight;
  const std::size_t pieces = cuts.size() - 1;
  const auto piece_text = [&](std::size_t i) { return text.substr(cuts[i], cuts[i + 1] - cuts[i]); };
  const auto writer = [&](std::size_t i, const ShapedPiece& sp) {
    return PieceWriter(piece_text(i), offset + cuts[i], style, rs, *format, sp);
  };
  if (pieces == 1) {
    ShapedPiece one;
    shape_piece_text(face, piece_text(0), upper, dir, one);
    const PieceWriter w = writer(0, one);
    w.write(0, w.clusters(), 0, layout.clusters, layout.glyphs, 0);
    return;
  }
  // A long segment: pieces are shaped on every core a batch at a time (so that the scratch
  // stays a few megabytes), the next batch while this one is joined. Each piece's clusters from
  // the first that starts a block of the cluster list are written on its worker into lists of
  // its own, which the paragraph's lists take whole; the few before are written here. The
  // lists end as writing the pieces one by one in text order makes them.
  // 1. Where each piece's clusters start in the paragraph's list, counted on the workers.
  // (While it waits, this thread runs only this work: never a task of whoever called layout,
  // which might want a lock the caller holds.)
  std::vector<std::size_t> cluster_at(pieces + 1, 0);
  tbb::this_task_arena::isolate([&] {
    tbb::parallel_for(std::size_t{0}, pieces, [&](std::size_t i) {
      const std::string_view piece = piece_text(i);
      cluster_at[i + 1] = printable_ascii(piece) ? piece.size() : grapheme_starts(piece).size();
    });
  });
  cluster_at[0] = layout.clusters.size();
  for (std::size_t i = 0; i < pieces; ++i) cluster_at[i + 1] += cluster_at[i];
  const auto head_of = [&](std::size_t i) {
    std::size_t head = 0;
    while (cluster_at[i] + head < cluster_at[i + 1] && !ClusterList::at_boundary(cluster_at[i] + head)) ++head;
    return head;
  };

  // 2. Shaping and the lists past the heads, a batch at a time.
  const std::size_t batch_size = std::clamp<std::size_t>(tbb::this_task_arena::max_concurrency(), 2, 32);
  struct Piece {
    ShapedPiece shaped;
    PieceLists lists;
  };
  const auto make_batch = [&](std::size_t first, std::vector<Piece>& into) {
    const std::size_t count = std::min(batch_size, pieces - first);
    tbb::parallel_for(std::size_t{0}, count, [&](std::size_t i) {
      Piece& p = into[i];
      shape_piece_text(face, piece_text(first + i), upper, dir, p.shaped);
      const PieceWriter w = writer(first + i, p.shaped);
      p.lists = PieceLists{};
      p.lists.head = head_of(first + i);
      if (p.lists.head == w.clusters()) return;
      p.lists.head_glyph = w.skip(0, p.lists.head, 0);
      p.lists.clusters.reserve(w.clusters() - p.lists.head);
      p.lists.glyphs.reserve(p.shaped.glyphs.size() - p.lists.head_glyph);
      w.write(p.lists.head, w.clusters(), p.lists.head_glyph, p.lists.clusters, p.lists.glyphs, 0);
      // Only the head's glyphs are read again: the rest go now rather than wait with the batch.
      std::vector<ShaperGlyph>(p.shaped.glyphs.begin(),
                               p.shaped.glyphs.begin() + static_cast<std::ptrdiff_t>(p.lists.head_glyph))
          .swap(p.shaped.glyphs);
    });
  };
  std::vector<Piece> ready(std::min(batch_size, pieces));
  std::vector<Piece> next(ready.size());
  // While it waits, this thread runs only shaping work: never a task of whoever called layout,
  // which might want a lock the caller holds.
  tbb::this_task_arena::isolate([&] {
    make_batch(0, ready);
    tbb::task_group ahead;
    for (std::size_t first = 0; first < pieces; first += batch_size) {
      const std::size_t count = std::min(batch_size, pieces - first);
      if (first + batch_size < pieces) ahead.run([&, from = first + batch_size] { make_batch(from, next); });
      // 3. Each piece's head, then its lists.
      for (std::size_t i = 0; i < count; ++i) {
        Piece& p = ready[i];
        const PieceWriter w = writer(first + i, p.shaped);
        w.write(0, p.lists.head, 0, layout.clusters, layout.glyphs, 0);
        if (p.lists.head == w.clusters()) continue;
        layout.clusters.append_at_boundary(p.lists.clusters, static_cast<std::uint32_t>(layout.glyphs.size()));
        layout.glyphs.append(p.lists.glyphs);
        p.lists = PieceLists{};
      }
      ahead.wait();
      std::swap(ready, next);
    }
  });
}

void ParagraphBuilder::shape_unit(std::string_view display, std::size_t start, std::size_t end,
                                  const SharedCharFormat& format) {
  auto& clusters = layout.clusters;
  const std::size_t first = clusters.size();
  shape_run(display, start, format, false);
  std::vector<Cluster> made = clusters.slice(first, clusters.size());
  clusters.resize(first);

  Cluster unit;
  unit.start = static_cast<std::uint32_t>(start);
  unit.end = static_cast<std::uint32_t>(end);
  if (made.empty()) {
    unit.kind = ClusterKind::ZeroWidth;
    unit.glyph_start = unit.glyph_end = static_cast<std::uint32_t>(layout.glyphs.size());
    unit.style = intern_style(format, nullptr, false);
    clusters.push_back(unit);
    return;
  }
  TextUnit tu;
  tu.text = std::string(display);
  tu.cluster = clusters.size();
  float sum = 0;
  const bool mixed = std::any_of(made.begin(), made.end(), [&](const Cluster& c) {
    return c.style != made.front().style && c.glyph_start != c.glyph_end;
  });
  for (const Cluster& c : made) {
    const std::uint64_t s = c.start >= start ? c.start - start : 0;
    const std::uint64_t e = c.end >= start ? c.end - start : 0;
    for (std::uint32_t gi = c.glyph_start; gi < c.glyph_end; ++gi) {
      ShapedGlyph moved = layout.glyphs[gi];
      moved.x += sum;
      layout.glyphs.set(gi, moved);
      tu.glyph_sources.emplace_back(s, e);
      if (mixed) tu.glyph_styles.push_back(c.style);
    }
    if (c.glyph_start == c.glyph_end && !tu.glyph_sources.empty()) {
      const std::uint64_t last_start = tu.glyph_sources.back().first;
      for (auto it = tu.glyph_sources.rbegin(); it != tu.glyph_sources.rend() && it->first == last_start; ++it) {
        it->second = e;
      }
    }
    sum += c.advance;
  }
  unit.kind = ClusterKind::Text;
  unit.advance = sum;
  unit.glyph_start = made.front().glyph_start;
  unit.glyph_end = made.back().glyph_end;
  unit.style = made.front().style;
  layout.text_units.push_back(std::move(tu));
  clusters.push_back(unit);
}

}  // namespace layout
