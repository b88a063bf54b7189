// Math runs: characters to shaped pieces, and the shaping primitive of all equation glyphs.
#include <algorithm>
#include <array>
#include <cmath>

#include "base/ascii.h"
#include "base/utf8.h"
#include "doc/math_alphabet.h"
#include "fonts/fontdb.h"
#include "layout/inline/shaper.h"
#include "layout/inline/unicode.h"
#include "layout/math/layout.h"

namespace layout {

namespace fdb = fonts::fontdb;

namespace {

// An inclusive span of code points that share one atom class. A single character has first equal
// to last.
struct ClassRange {
  char32_t first;
  char32_t last;
  AtomClass cls;
};

constexpr AtomClass kOp = AtomClass::Op, kBin = AtomClass::Bin, kRel = AtomClass::Rel, kOpen = AtomClass::Open,
                    kClose = AtomClass::Close, kPunct = AtomClass::Punct;

// The atom classes of math-run characters; every character not listed is Ord.
constexpr auto kCharClasses = std::to_array<ClassRange>({
    // Op
    {0x220F, 0x2211, kOp}, {0x222B, 0x2233, kOp}, {0x22C0, 0x22C3, kOp}, {0x2A00, 0x2A02, kOp},
    {0x2A04, 0x2A04, kOp}, {0x2A06, 0x2A06, kOp}, {0x2A0C, 0x2A0C, kOp},
    // Bin
    {0x002A, 0x002B, kBin}, {0x002D, 0x002D, kBin}, {0x00B1, 0x00B1, kBin}, {0x00B7, 0x00B7, kBin},
    {0x00D7, 0x00D7, kBin}, {0x00F7, 0x00F7, kBin}, {0x2212, 0x2214, kBin}, {0x2216, 0x2219, kBin},
    {0x2227, 0x222A, kBin}, {0x2238, 0x2238, kBin}, {0x2240, 0x2240, kBin}, {0x228E, 0x228E, kBin},
    {0x2293, 0x229B, kBin}, {0x229E, 0x22A1, kBin}, {0x22BB, 0x22BD, kBin}, {0x22C4, 0x22C6, kBin},
    {0x22C9, 0x22CC, kBin}, {0x22CE, 0x22CF, kBin}, {0x22D2, 0x22D3, kBin}, {0x2A3F, 0x2A3F, kBin},
    // Rel
    {0x003A, 0x003A, kRel}, {0x003C, 0x003E, kRel}, {0x2190, 0x2199, kRel}, {0x219C, 0x219E, kRel},
    {0x21A0, 0x21A0, kRel}, {0x21A2, 0x21A3, kRel}, {0x21A6, 0x21A6, kRel}, {0x21A9, 0x21AD, kRel},
    {0x21B0, 0x21B1, kRel}, {0x21B6, 0x21B7, kRel}, {0x21BA, 0x21C4, kRel}, {0x21C6, 0x21CC, kRel},
    {0x21D0, 0x21D5, kRel}, {0x21DA, 0x21DB, kRel}, {0x21DD, 0x21DD, kRel}, {0x2208, 0x2209, kRel},
    {0x220B, 0x220C, kRel}, {0x221D, 0x221D, kRel}, {0x2223, 0x2226, kRel}, {0x2234, 0x2237, kRel},
    {0x223A, 0x223C, kRel}, {0x2241, 0x2241, kRel}, {0x2243, 0x2245, kRel}, {0x2247, 0x2249, kRel},
    {0x224D, 0x2257, kRel}, {0x2259, 0x225A, kRel}, {0x225C, 0x2262, kRel}, {0x2264, 0x226B, kRel},
    {0x226D, 0x2273, kRel}, {0x2276, 0x2277, kRel}, {0x227A, 0x227D, kRel}, {0x2280, 0x228B, kRel},
    {0x228F, 0x2292, kRel}, {0x22A2, 0x22A3, kRel}, {0x22A5, 0x22A5, kRel}, {0x22A8, 0x22AA, kRel},
    {0x22AC, 0x22AF, kRel}, {0x22B2, 0x22B5, kRel}, {0x22B8, 0x22B8, kRel}, {0x22C8, 0x22C8, kRel},
    {0x22D0, 0x22D1, kRel}, {0x22D8, 0x22D9, kRel}, {0x22E0, 0x22E3, kRel}, {0x22E6, 0x22ED, kRel},
    {0x27F5, 0x27FA, kRel}, {0x27FC, 0x27FC, kRel}, {0x2A7D, 0x2A7E, kRel},
    // Open
    {0x0028, 0x0028, kOpen}, {0x005B, 0x005B, kOpen}, {0x007B, 0x007B, kOpen}, {0x2308, 0x2308, kOpen},
    {0x230A, 0x230A, kOpen}, {0x27E6, 0x27E6, kOpen}, {0x27E8, 0x27E8, kOpen}, {0x3008, 0x3008, kOpen},
    // Close
    {0x0021, 0x0021, kClose}, {0x0029, 0x0029, kClose}, {0x005D, 0x005D, kClose}, {0x007D, 0x007D, kClose},
    {0x2309, 0x2309, kClose}, {0x230B, 0x230B, kClose}, {0x27E7, 0x27E7, kClose}, {0x27E9, 0x27E9, kClose},
    {0x3009, 0x3009, kClose},
    // Punct
    {0x002C, 0x002C, kPunct}, {0x003B, 0x003B, kPunct},
});

// White space the math face keeps whether or not it maps it.
bool is_math_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
         c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// Characters that become transparent spacing boxes: the space, the zero-width space and the
// invisible function application, times and separator.
bool is_spacing_char(char32_t c) { return c == 0x20 || c == 0x200B || (c >= 0x2061 && c <= 0x2063); }

// ASCII is decided directly. From 0x80 to 0xA9 nothing counts as a letter, and from 0xAA on the
// Unicode alphabetic property decides. The answer only steers automatic italic in layout_math_run.
bool is_letter(char32_t c) {
  if (c < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  return c > 0xA9 && unicode::is_alphabetic(c);
}

// Raises value to candidate and never lowers it. A NaN candidate is skipped, so one bad glyph
// extent can't spoil the box.
void grow_to(float& value, float candidate) {
  if (!std::isnan(candidate)) value = std::max(value, candidate);
}

// The characters' run of one face and slant being gathered.
struct Segment {
  // Holds the characters after substitution and alphabet mapping, not the source text. start is
  // the caret offset of the first one, and face is null until a character is added, so it may be
  // read only while text is not empty.
  std::string text;
  std::size_t start = 0;
  const fdb::Face* face = nullptr;
  bool slant = false;
};

}  // namespace

AtomClass math_char_class(char32_t c) {
  // The table is grouped by class and not sorted as a whole, so it is scanned in order and the
  // first hit wins. For example "+" (0x2B) lies in 0x2A to 0x2B and gives Bin, while "x" matches
  // nothing and gives Ord.
  for (const auto& r : kCharClasses) {
    if (c >= r.first && c <= r.last) return r.cls;
  }
  return AtomClass::Ord;
}

MathBox shape_math_run(const fdb::Face& ctx_face, const fdb::MathTable* table, const fdb::Face& face,
                       std::string_view text, float size, int script_level, doc::Rgb color, bool embolden,
                       bool slant) {
  // Points per font unit: size 12 with 1000 units per em gives 0.012, so an advance of 500 units
  // is 6 points. The lower bound of 1 keeps a face that reports zero units from dividing by zero.
  const double scale = size / std::max(face.units_per_em, 1.0);
  // Reused by later calls on the same thread to save allocations, so its glyphs are valid only
  // until the next text is shaped here. Whatever must outlive this call is copied into the box.
  thread_local std::vector<ShaperGlyph> shaped;
  shape_math_text(face, text, script_level, shaped);
  // The MATH table is keyed by glyph id, and ids mean something only within their own face. A
  // fallback face must therefore not be looked up in it.
  const bool math_face = face.id == ctx_face.id;

  MathBox box;
  MathItem::GlyphRun run;
  run.glyphs.reserve(shaped.size());
  double pen = 0;
  for (const auto& g : shaped) {
    run.glyphs.push_back({g.glyph, static_cast<float>(pen + g.x_offset * scale), static_cast<float>(g.y_offset * scale)});
    pen += g.x_advance * scale;
    if (const auto ink = fdb::glyph_bounds(face, g.glyph)) {
      grow_to(box.ascent, static_cast<float>((ink->top + g.y_offset) * scale));
      // Descent is positive below the baseline: ink bottom at -200 units with scale 0.012 gives
      // 2.4 points. A positive y offset raises the glyph, so it adds to the ascent and takes from
      // the descent.
      grow_to(box.descent, static_cast<float>((-ink->bottom - g.y_offset) * scale));
    }
  }
  box.width = static_cast<float>(pen);

  // Character boundaries: the advances of the glyphs before the first glyph of the character
  // (glyphs come in logical order, so their clusters never decrease).
  box.char_x.reserve(text.size() + 1);
  std::size_t g = 0;
  double x = 0;
  // Clusters are byte offsets, so i moves by the decoded length. A character inside a ligature
  // gets the ligature's right edge: with "fi" as one glyph followed by "x", the clusters are 0 and
  // 2, and the boundaries are 0, the ligature's advance, the same again, and the full width.
  for (std::size_t i = 0; i < text.size();) {
    while (g < shaped.size() && shaped[g].cluster < i) x += shaped[g++].x_advance * scale;
    box.char_x.push_back(static_cast<float>(x));
    i += unicode::decode(text, i).length;
  }
  // The closing boundary makes n characters give n + 1 entries. Empty text still gives one, and so
  // one caret stop in shape_run_with_carets.
  box.char_x.push_back(box.width);

  if (table && math_face && !shaped.empty()) {
    // The last glyph's correction stands for the whole text, since that is the glyph at the box's
    // right edge.
    if (auto it = table->italics_correction.find(shaped.back().glyph); it != table->italics_correction.end()) {
      box.italic_correction = static_cast<float>(it->second * scale);
    }
  }
  if (shaped.size() == 1) {
    // The accent position is taken from the first source that has one: the MATH table, then the
    // middle of the ink, then half the advance. Ink from 100 to 500 units at scale 0.012 puts it
    // at 3.6 points.
    SingleGlyph single{&face, shaped.front().glyph, box.width / 2};
    bool attached = false;
    if (table && math_face) {
      if (auto it = table->top_accent_attachment.find(single.glyph); it != table->top_accent_attachment.end()) {
        single.accent_x = static_cast<float>(it->second * scale);
        attached = true;
      }
    }
    if (!attached) {
      if (const auto ink = fdb::glyph_bounds(face, single.glyph)) {
        single.accent_x = static_cast<float>((ink->left + ink->right) / 2 * scale);
      }
    }
    box.single_glyph = single;
  }
  if (!run.glyphs.empty()) {
    run.text = std::string(text);
    // The box keeps a plain pointer, so the face must outlive it.
    run.face = &face;
    run.size = size;
    run.synthetic_bold = embolden;
    run.synthetic_italic = slant;
    run.color = color;
    box.items.push_back({std::move(run)});
  }
  return box;
}

MathBox shape_run_with_carets(const fdb::Face& ctx_face, const fdb::MathTable* table, const fdb::Face& face,
                              std::string_view text, float size, int script_level, doc::Rgb color, bool embolden,
                              bool slant, std::span<const doc::MathStep> path, std::size_t start) {
  MathBox box = shape_math_run(ctx_face, table, face, text, size, script_level, color, embolden, slant);
  box.caret_stops.reserve(box.char_x.size());
  // Offsets count characters, not bytes: "ab" with start 3 gives stops 3, 4 and 5. The last stop
  // has the same offset as the first stop of the piece that follows. Only x is set here, and the
  // height comes later from give_caret_height.
  for (std::size_t i = 0; i < box.char_x.size(); ++i) {
    CaretStop stop;
    stop.pos.path.assign(path.begin(), path.end());
    stop.pos.off = start + i;
    stop.x = box.char_x[i];
    box.caret_stops.push_back(std::move(stop));
  }
  // The boundaries now live in the caret stops.
  box.char_x.clear();
  return box;
}

// Unlike shape_math_run, this doesn't compare the face with the math face, so the caller must pass
// a table that belongs to it, or null. Extents are assigned straight from the ink, so a glyph
// wholly above the baseline has a negative descent. The box has no caret stops.
MathBox glyph_box(const fdb::Face& face, const fdb::MathTable* table, std::uint32_t glyph, float size, doc::Rgb color) {
  const double scale = size / std::max(face.units_per_em, 1.0);
  MathBox box;
  box.width = static_cast<float>(face.advance(glyph) * scale);
  if (const auto ink = fdb::glyph_bounds(face, glyph)) {
    box.ascent = static_cast<float>(ink->top * scale);
    box.descent = static_cast<float>(-ink->bottom * scale);
  }
  if (table) {
    if (auto it = table->italics_correction.find(glyph); it != table->italics_correction.end()) {
      box.italic_correction = static_cast<float>(it->second * scale);
    }
  }
  MathItem::GlyphRun run;
  run.glyphs.push_back({glyph, 0, 0});
  run.face = &face;
  run.size = size;
  run.color = color;
  box.items.push_back({std::move(run)});
  return box;
}

std::optional<MathBox> math_char_box(const MathCtx& ctx, const MathBox& model, char32_t c, MathStyle style) {
  const MathItem::GlyphRun* run = nullptr;
  for (const auto& item : model.items) {
    // The assignment leaves run null when no item matches, which the check below relies on.
    if ((run = std::get_if<MathItem::GlyphRun>(&item.value))) break;
  }
  if (run == nullptr || run->face == nullptr) return std::nullopt;
  const fdb::Face& face = run->face->has_char(c) ? *run->face : *ctx.face;
  std::string text;
  base::utf8::append(text, c);
  // The model's run size is used as it stands because it already includes any script scaling. The
  // style only selects the script glyph forms.
  MathBox box = shape_math_run(*ctx.face, ctx.table.get(), face, text, run->size, style.level(), run->color,
                               run->synthetic_bold, run->synthetic_italic);
  box.char_x.clear();
  box.left_class = box.right_class = model.left_class;
  return box;
}

// Normal text is shaped whole and returned early. In math text, neighbouring Ord characters of one
// face and slant gather in a segment, while operators, spaces and alignment marks each become a
// piece of their own. The segment is flushed before such a piece is added, which keeps the pieces
// in source order.
std::vector<RunPiece> layout_math_run(const MathCtx& ctx, const doc::MRun& run, MathStyle style, std::size_t start,
                                      std::span<const doc::MathStep> path) {
  // A missing, NaN or infinite run size falls back to the context's. The clamp comes before the
  // script scale, so a 1 point script may end up smaller than 1 point.
  float size = run.size && std::isfinite(*run.size) ? *run.size : ctx.font_size;
  size = std::clamp(size, 1.0f, 1638.0f) * math_scale(ctx, style.level());
  const doc::Rgb color = run.color.value_or(ctx.color);
  const fdb::MathTable* table = ctx.table.get();
  std::vector<RunPiece> pieces;

  if (run.nor) {
    const bool cambria = run.font && base::ascii_iequals(*run.font, "Cambria Math");
    const std::string& family = run.font && !cambria ? *run.font : ctx.text_font;
    const bool bold = run.sty == doc::MathSty::bold || run.sty == doc::MathSty::boldItalic;
    const bool italic = run.sty == doc::MathSty::italic || run.sty == doc::MathSty::boldItalic;
    const auto resolved = fdb::resolve_family(family, bold, italic);
    // Script level 0 turns the script glyph forms off, though size is already scaled for the
    // style. An "&" here is plain text, not an alignment mark.
    MathBox box = shape_run_with_carets(*ctx.face, table, *resolved.face, run.text, size, 0, color,
                                        resolved.fake_bold, resolved.fake_italic, path, start);
    // Even one character of normal text counts as text, not as a single glyph with an accent
    // position.
    box.single_glyph.reset();
    pieces.push_back({std::move(box), false});
    return pieces;
  }

  Segment seg;
  // Does nothing when no characters are waiting, so it can be called before any piece and again at
  // the end.
  const auto flush = [&] {
    if (seg.text.empty()) return;
    MathBox box = shape_run_with_carets(*ctx.face, table, *seg.face, seg.text, size, style.level(), color, false,
                                        seg.slant, path, seg.start);
    pieces.push_back({std::move(box), false});
    seg.text.clear();
  };
  // Boxes without shaped glyphs get their two stops here: one before the character at off, one
  // after it at off + 1.
  const auto stops = [&](MathBox& box, std::size_t off, float end_x) {
    for (std::size_t k = 0; k < 2; ++k) {
      CaretStop stop;
      stop.pos.path.assign(path.begin(), path.end());
      stop.pos.off = off + k;
      stop.x = k == 0 ? 0 : end_x;
      box.caret_stops.push_back(std::move(stop));
    }
  };

  const bool bold_sty = run.sty == doc::MathSty::bold || run.sty == doc::MathSty::boldItalic;
  const bool italic_sty = run.sty == doc::MathSty::italic || run.sty == doc::MathSty::boldItalic;
  std::size_t index = 0;
  // i counts bytes and index counts characters. The increment sits in the loop header so that the
  // branches ending in continue advance the caret offset too.
  for (std::size_t i = 0; i < run.text.size(); ++index) {
    const auto ch = unicode::decode(run.text, i);
    i += ch.length;
    char32_t c = ch.c;
    const std::size_t off = start + index;
    if (c == U'&' && !run.lit) {
      flush();
      MathBox mark;
      mark.spacing_transparent = true;
      stops(mark, off, 0);
      pieces.push_back({std::move(mark), true});
      continue;
    }
    // Each replacement is one character for one, so caret offsets still match the source. It
    // precedes the class lookup and the coverage test, which must see the character actually
    // drawn.
    if (!run.lit) {
      if (c == U'\'') c = 0x2032;
      else if (c == U'-') c = 0x2212;
      else if (c == U'*') c = 0x2217;
    }
    bool bold = bold_sty;
    bool italic = italic_sty;
    if (!run.sty) {
      bold = false;
      // With no explicit style, only roman-script letters turn italic, and not in upright styles
      // or literal runs. Capital Greek stays upright: "2x" gives an upright 2 and an italic x, and
      // a capital sigma is left alone.
      italic = !style.upright() && is_letter(c) && run.scr == doc::MathScr::roman && !run.lit &&
               !(c >= 0x0391 && c <= 0x03A9);
    }
    bool slant = false;
    const char32_t styled = doc::math::styled_char(c, bold, italic, run.scr);
    if (styled != c) {
      if (ctx.face->has_char(styled)) {
        c = styled;
      } else {
        // The math face lacks the styled character, so the plain one is kept and italic is
        // imitated by slanting.
        slant = italic;
      }
    }
    const fdb::Face* face = ctx.face;
    // The math face stays in use when no fallback face is found. Spaces skip the search, so a
    // missing space glyph doesn't split the segment by switching faces.
    if (!ctx.face->has_char(c) && !is_math_space(c)) {
      if (auto fb = fdb::FontDb::global().fallback_face(c, ctx.face->id, false, false)) face = fdb::shared_face(fb);
    }
    // In a literal run every character is Ord, so "a+b" can stay in one segment.
    const AtomClass cls = run.lit ? AtomClass::Ord : math_char_class(c);
    if (is_spacing_char(c)) {
      flush();
      MathBox space;
      space.spacing_transparent = true;
      // The size is already scaled: at 12 points a space is 4.8 wide. The other spacing characters
      // have no width but still take a caret offset.
      space.width = c == 0x20 ? 0.4f * size : 0.0f;
      stops(space, off, space.width);
      pieces.push_back({std::move(space), false});
      continue;
    }
    // seg.face is read only after the text is known to be non-empty, because it is null before the
    // first character.
    if (cls != AtomClass::Ord || (!seg.text.empty() && (seg.face->id != face->id || seg.slant != slant))) flush();
    std::string text;
    base::utf8::append(text, c);
    if (cls != AtomClass::Ord) {
      MathBox box = shape_run_with_carets(*ctx.face, table, *face, text, size, style.level(), color, false, slant,
                                          path, off);
      box.left_class = box.right_class = static_cast<std::uint8_t>(cls);
      // Holds the operator after substitution, so a typed "-" is stored as U+2212.
      box.operator_text = std::move(text);
      pieces.push_back({std::move(box), false});
      continue;
    }
    // Set only for the first character, since the later ones take their offsets by counting from
    // it.
    if (seg.text.empty()) seg.start = off;
    seg.face = face;
    seg.slant = slant;
    seg.text += text;
  }
  // The last segment has no following piece to push it out.
  flush();
  return pieces;
}

}  // namespace layout
