// Stretchy glyphs: a variant or an assembly of the math face for a target length, and the
// fences of delimiters.
#include <algorithm>
#include <cmath>

#include "base/utf8.h"
#include "fonts/fontdb.h"
#include "layout/math/equation_inline.h"
#include "layout/math/layout.h"

namespace layout {

namespace fdb = fonts::fontdb;

namespace {

// Bounds the search for a repeat count, which could otherwise run on when extenders add no length
// after overlap.
constexpr std::size_t kMaxRepeats = 100;

// Only ever raises the value; a NaN candidate leaves it as it was.
void grow_to(float& value, float candidate) {
  if (!std::isnan(candidate)) value = std::max(value, candidate);
}

}  // namespace

// Tries ready-made variants in table order, then builds from parts. The target is a minimum for
// variants, but the last variant is returned even when too short if there are no parts. Null means
// there was nothing to build from.
std::optional<MathBox> assemble_stretchy(const MathCtx& ctx, const fdb::GlyphConstruction& construction,
                                         float min_overlap, float target_length, float size, bool vertical) {
  const fdb::Face& face = *ctx.face;
  const double scale = size / ctx.units_per_em;
  const double target = target_length / scale;
  for (const auto& v : construction.variants) {
    // The comparison is in font units, and the slack of one unit keeps rounding from rejecting a
    // variant that fits.
    if (v.advance >= target - 1) return glyph_box(face, ctx.table.get(), v.glyph, size, ctx.color);
  }
  if (construction.parts.empty()) {
    if (construction.variants.empty()) return std::nullopt;
    return glyph_box(face, ctx.table.get(), construction.variants.back().glyph, size, ctx.color);
  }

  double fixed = 0, ext = 0;
  std::size_t a = 0, b = 0;
  for (const auto& p : construction.parts) {
    (p.extender ? ext : fixed) += p.full_advance;
    ++(p.extender ? b : a);
  }
  const double h = min_overlap;
  std::size_t repeats = 0;
  if (b > 0) {
    repeats = kMaxRepeats;
    for (std::size_t r = 0; r < kMaxRepeats; ++r) {
      // The part count is made signed before subtracting, so an assembly with no fixed parts and
      // no repeats has zero joints instead of a wrapped count.
      const double joints = static_cast<double>(std::max<std::ptrdiff_t>(static_cast<std::ptrdiff_t>(a + r * b) - 1, 0));
      // Finds the fewest repeats that reach the target at minimum overlap. Two fixed parts
      // totalling 1000, one extender of 500, overlap 100 and target 1500 give 900, 1300, then
      // 1700, so repeats is 2.
      if (fixed + static_cast<double>(r) * ext - joints * h >= target) {
        repeats = r;
        break;
      }
    }
  }
  const auto parts = expand_glyph_assembly(construction.parts, repeats);
  if (parts.empty()) return std::nullopt;

  const std::size_t n = parts.size();
  double total = 0;
  for (const auto& p : parts) total += p.full_advance;
  // Spreads the surplus over the joints: 1700 against 1500 across 3 joints raises the overlap from
  // 100 to about 167. A single part has no joint to divide by.
  const double overlap =
      n == 1 ? h : h + std::max(total - h * static_cast<double>(n - 1) - target, 0.0) / static_cast<double>(n - 1);

  MathBox box;
  MathItem::GlyphRun run;
  run.glyphs.reserve(n);
  double pos = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const auto ink = fdb::glyph_bounds(face, parts[i].glyph);
    if (vertical) {
      const double bottom = ink ? ink->bottom : 0.0;
      // Subtracting the ink bottom makes each part's ink start at pos, wherever the glyph sits
      // relative to its baseline.
      run.glyphs.push_back({parts[i].glyph, 0, static_cast<float>((pos - bottom) * scale)});
      grow_to(box.width, static_cast<float>(face.advance(parts[i].glyph) * scale));
    } else {
      run.glyphs.push_back({parts[i].glyph, static_cast<float>(pos * scale), 0});
      if (ink) {
        grow_to(box.ascent, static_cast<float>(ink->top * scale));
        grow_to(box.descent, static_cast<float>(-ink->bottom * scale));
      }
    }
    double o = 0;
    if (i + 1 < n) {
      // The shorter connector at a joint limits the overlap, though never below the minimum, so
      // short connectors can leave the result longer than the target.
      o = std::min(overlap,
                   std::max<double>(std::min(parts[i].end_connector, parts[i + 1].start_connector), h));
    }
    pos += parts[i].full_advance - o;
  }
  if (vertical) {
    // A vertical assembly stands wholly above the baseline. Callers shift it using both ascent and
    // descent, which also works for a single variant glyph.
    box.ascent = static_cast<float>(pos * scale);
  } else {
    box.width = static_cast<float>(pos * scale);
  }
  run.face = &face;
  run.size = size;
  run.color = ctx.color;
  box.items.push_back({std::move(run)});
  return box;
}

// Null tells the caller to use the plain mark: there is no table, no horizontal construction or no
// drawable result. A returned box may still be narrower than asked.
std::optional<MathBox> stretch_horizontal(const MathCtx& ctx, std::uint32_t glyph, float width, float size) {
  if (!ctx.table) return std::nullopt;
  const auto it = ctx.table->horizontal.find(glyph);
  if (it == ctx.table->horizontal.end()) return std::nullopt;
  auto box = assemble_stretchy(ctx, it->second, ctx.table->min_connector_overlap, width, size, false);
  if (box && box->items.empty()) return std::nullopt;
  return box;
}

// Falls back to the character at its natural size whenever it need not or cannot grow.
MathBox delimiter_box(const MathCtx& ctx, char32_t c, float content_ascent, float content_descent, MathStyle style,
                      bool grow, bool shape_match) {
  const float em = math_em(ctx, style);
  const float axis = math_constant(ctx, MathConstant::AxisHeight, em);
  std::string text;
  base::utf8::append(text, c);
  MathBox shaped = shape_math_run(*ctx.face, ctx.table.get(), *ctx.face, text, em, 0, ctx.color, false, false);
  shaped.single_glyph.reset();
  if (!grow) return shaped;
  // Without shape_match the fence must be symmetric about the axis. Content with ascent 10 and
  // descent 2 on an axis of 3 needs 2 * max(7, 5) = 14, against 12 when matching the shape.
  const float wanted = shape_match ? content_ascent + content_descent
                                   : 2 * std::max(content_ascent - axis, content_descent + axis);
  // Content that exceeds the plain character by no more than 2% of an em does not trigger
  // stretching.
  if (shaped.ascent + shaped.descent >= wanted - 0.02f * em) return shaped;
  const std::uint32_t glyph = ctx.face->glyph_id(c);
  if (glyph == 0 || !ctx.table) return shaped;
  const auto it = ctx.table->vertical.find(glyph);
  if (it == ctx.table->vertical.end()) return shaped;
  auto assembly = assemble_stretchy(ctx, it->second, ctx.table->min_connector_overlap, wanted, em, true);
  if (!assembly) return shaped;
  const float middle = shape_match ? (content_ascent - content_descent) / 2 : axis;
  MathBox out;
  out.width = assembly->width;
  // Moves the assembly's middle to the chosen centre. A fence 14 high with no descent on an axis
  // of 3 moves by -4 and spans 10 down to -4, which covers the content above.
  const float dy = middle - (assembly->ascent - assembly->descent) / 2;
  out.place(std::move(*assembly), 0, dy);
  return out;
}

}  // namespace layout
