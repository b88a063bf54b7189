// Scripts and limits attached to a base; n-ary operators and function names.
#include <algorithm>
#include <cmath>

#include "base/utf8.h"
#include "layout/math/layout.h"

namespace layout {

namespace {

using C = MathConstant;

// Picks the default limit placement in layout_nary: characters accepted here take side scripts
// unless the node sets a location itself.
bool is_integral(char32_t c) { return (c >= 0x222B && c <= 0x2233) || c == 0x2A0C; }

}  // namespace

// Both shifts start from the font's constants and only grow to clear the scripts. A base that is
// not simple also ties them to its own height and depth, so scripts on a tall base follow its
// edges. With neither script the result keeps the base's width.
MathBox attach_scripts(const MathCtx& ctx, MathBox base, std::optional<MathBox> sub, std::optional<MathBox> sup,
                       MathStyle style, bool simple_base) {
  const float em = math_em(ctx, style);
  const auto k = [&](C c) { return math_constant(ctx, c, em); };
  float u = 0, v = 0;
  if (sup) {
    u = std::max(k(style.cramped() ? C::SuperscriptShiftUpCramped : C::SuperscriptShiftUp),
                 sup->descent + k(C::SuperscriptBottomMin));
    if (!simple_base) u = std::max(u, base.ascent - k(C::SuperscriptBaselineDropMax));
  }
  if (sub) {
    v = std::max(k(C::SubscriptShiftDown), sub->ascent - k(C::SubscriptTopMax));
    if (!simple_base) v = std::max(v, base.descent + k(C::SubscriptBaselineDropMin));
  }
  // With bottom of sup at 3, top of sub at 3 and a minimum gap of 2, v first grows by 2. If the
  // sup bottom must reach 4, r is 1 and both scripts move up by 1, which leaves the gap at 2.
  if (sub && sup) {
    const float sup_bottom = u - sup->descent;
    const float gap = sup_bottom - (sub->ascent - v);
    const float min_gap = k(C::SubSuperscriptGapMin);
    if (min_gap > gap) {
      v += min_gap - gap;
      const float r = k(C::SuperscriptBottomMaxWithSubscript) - sup_bottom;
      if (r > 0) {
        u += r;
        v -= r;
      }
    }
  }
  MathBox out;
  out.left_class = base.left_class;
  out.right_class = base.right_class;
  // Width and italic correction are read before the base is moved into the output box.
  const float bw = base.width;
  const float ic = base.italic_correction;
  float right = bw;
  out.place(std::move(base), 0, 0);
  if (sup) {
    // The superscript clears the slant of the base by its italic correction, while the subscript
    // starts at the plain width and tucks under it.
    right = std::max(right, bw + ic + sup->width);
    out.place(std::move(*sup), bw + ic, u);
  }
  if (sub) {
    right = std::max(right, bw + sub->width);
    out.place(std::move(*sub), bw, -v);
  }
  // The trailing space is added only when a script reaches past the base.
  out.width = right > bw ? right + k(C::SpaceAfterScript) : right;
  return out;
}

// Centres the three boxes on the widest one. The edge classes of the result are not set here, so
// callers assign them afterwards.
MathBox attach_limits(const MathCtx& ctx, MathBox base, std::optional<MathBox> lower, std::optional<MathBox> upper,
                      float italic_correction, MathStyle style, bool limit_rules) {
  const float em = math_em(ctx, style);
  const auto k = [&](C c) { return math_constant(ctx, c, em); };
  const float w = std::max({base.width, lower ? lower->width : 0.0f, upper ? upper->width : 0.0f});
  MathBox out;
  out.width = w;
  const float base_ascent = base.ascent, base_descent = base.descent, base_width = base.width;
  out.place(std::move(base), (w - base_width) / 2, 0);
  if (upper) {
    // This is the distance from the top of the base to the baseline of the upper limit, so its
    // descent is included to keep the gap free. With limit_rules the font's minimum baseline rise
    // applies too.
    float f = k(C::UpperLimitGapMin) + upper->descent;
    if (limit_rules) f = std::max(k(C::UpperLimitBaselineRiseMin), f);
    // A slanted operator leans right, so the upper limit moves right by half the correction and
    // the lower one left by half. With w 10, a limit 4 wide and a correction of 2, the upper
    // starts at 4 and the lower at 2.
    const float x = italic_correction / 2 + (w - upper->width) / 2;
    out.place(std::move(*upper), x, base_ascent + f);
  }
  if (lower) {
    float t = k(C::LowerLimitGapMin) + lower->ascent;
    if (limit_rules) t = std::max(k(C::LowerLimitBaselineDropMin), t);
    const float x = (w - lower->width) / 2 - italic_correction / 2;
    out.place(std::move(*lower), x, -(base_descent + t));
  }
  return out;
}

namespace {

// Returns two boxes, the operator with its limits and then the body. The body is laid out first
// because a growing operator takes its target height from it.
std::vector<MathBox> layout_nary(MathCtx& ctx, const doc::MNary& nary, MathStyle style, int depth) {
  MathBox body = layout_arg(ctx, nary.e, 2, style, depth);
  const bool side = nary.lim_loc ? *nary.lim_loc == doc::LimLoc::subSup : is_integral(nary.chr);
  const float em = math_em(ctx, style);
  const bool display = style.display();
  const float min_height = display ? display_operator_min_height(ctx, em) : 0.0f;
  const std::uint32_t glyph = ctx.face->glyph_id(nary.chr);
  const auto* table = ctx.table.get();
  const fonts::fontdb::GlyphConstruction* construction = nullptr;
  if (table && glyph != 0) {
    if (auto it = table->vertical.find(glyph); it != table->vertical.end()) construction = &it->second;
  }

  std::optional<MathBox> op;
  if (nary.grow) {
    const float target = std::max(min_height, body.ascent + body.descent);
    if (target > 0 && table) {
      if (construction) op = assemble_stretchy(ctx, *construction, table->min_connector_overlap, target, em, true);
      if (!op && glyph != 0) op = glyph_box(*ctx.face, table, glyph, em, ctx.color);
    }
  } else if (display && table && min_height > 0 && glyph != 0) {
    // The wanted height is in font units, as the variant advances are. At em 10, 1000 units per em
    // and a minimum height of 15, the cap of 1.2 em gives 12, hence 1200 units.
    const double wanted = std::min(min_height, 1.2f * em) * ctx.units_per_em / em;
    std::uint32_t chosen = glyph;
    double u = wanted;
    if (construction && !construction->variants.empty()) {
      double best = -1;
      for (const auto& v : construction->variants) {
        const double d = std::fabs(v.advance - wanted);
        if (best < 0 || d < best) {
          best = d;
          chosen = v.glyph;
          u = v.advance;
        }
      }
    }
    // Scaling makes up what the nearest variant lacks. Wanting 1200 with variants of 1000 and 1500
    // picks 1000 and scales by 1.2. Factors within a tenth of 1 are dropped, so the glyph keeps
    // the size of the surrounding text.
    double d = u > 0 ? std::clamp(wanted / u, 0.6, 1.5) : 1.0;
    if (d >= 0.9 && d <= 1.1) d = 1;
    op = glyph_box(*ctx.face, table, chosen, static_cast<float>(em * d), ctx.color);
  }
  if (!op) {
    if (glyph != 0) {
      op = glyph_box(*ctx.face, table, glyph, em, ctx.color);
    } else {
      // The face has no glyph for the character, so it is shaped as text, enlarged in display
      // style to stand in for a display variant.
      std::string text;
      base::utf8::append(text, nary.chr);
      op = shape_math_run(*ctx.face, table, *ctx.face, text, display ? em * 1.4f : em, 0, ctx.color, false, false);
      op->char_x.clear();
      op->single_glyph.reset();
    }
  }

  const float axis = math_constant(ctx, MathConstant::AxisHeight, em);
  const float delta = op->italic_correction;
  MathBox centred;
  centred.width = op->width;
  centred.italic_correction = delta;
  // Puts the middle of the operator on the math axis: ascent 8 and descent 2 have their middle at
  // 3, so an axis of 2.5 needs a shift of -0.5.
  const float shift = axis - (op->ascent - op->descent) / 2;
  centred.place(std::move(*op), 0, shift);

  std::optional<MathBox> lower, upper;
  const MathStyle over = style.with_level(style.level() + 1).with(MathStyle::kDisplay, false);
  if (!nary.sub_hide) lower = layout_arg(ctx, nary.sub, 0, over.with(MathStyle::kCramped, true), depth);
  if (!nary.sup_hide) upper = layout_arg(ctx, nary.sup, 1, over, depth);

  MathBox op_box;
  if (display && !side) {
    op_box = attach_limits(ctx, std::move(centred), std::move(lower), std::move(upper), delta, style, true);
  } else {
    const float op_width = centred.width, op_descent = centred.descent;
    // Clearing the correction puts the superscript at the full operator width. The subscript is
    // placed separately below because it must move left by delta: with width 10 and delta 3 they
    // start at 10 and 7.
    centred.italic_correction = 0;
    op_box = attach_scripts(ctx, std::move(centred), std::nullopt, std::move(upper), style, false);
    if (lower) {
      const float x = std::max(op_width - delta, 0.0f);
      const float down = std::max({math_constant(ctx, C::SubscriptShiftDown, em),
                                   lower->ascent - math_constant(ctx, C::SubscriptTopMax, em),
                                   op_descent + math_constant(ctx, C::SubscriptBaselineDropMin, em)});
      const float right = x + lower->width + math_constant(ctx, C::SpaceAfterScript, em);
      op_box.place(std::move(*lower), x, -down);
      op_box.width = std::max(op_box.width, right);
    }
  }
  op_box.left_class = op_box.right_class = static_cast<std::uint8_t>(AtomClass::Op);
  std::vector<MathBox> out;
  out.push_back(std::move(op_box));
  out.push_back(std::move(body));
  return out;
}

}  // namespace

// Gives an empty vector for a node that is neither an n-ary operator nor a function.
std::vector<MathBox> layout_nary_or_func(MathCtx& ctx, const doc::MNode& node, MathStyle style, int depth) {
  // `depth` is the depth the argument lists are laid out at.
  if (const auto* nary = std::get_if<doc::MNary>(&node)) return layout_nary(ctx, *nary, style, depth);
  const auto* func = std::get_if<doc::MFunc>(&node);
  if (func == nullptr) return {};
  // Style bits outside this mask are dropped for both lists; the upright bit is then set for the
  // name alone, so the argument does not inherit it.
  const MathStyle kept{style.bits & (MathStyle::kDisplay | MathStyle::kCramped | 0xFF000000u)};
  MathBox name = layout_arg(ctx, func->name, 0, kept.with(MathStyle::kUpright, true), depth);
  name.left_class = name.right_class = static_cast<std::uint8_t>(AtomClass::Op);
  MathBox arg = layout_arg(ctx, func->e, 1, kept, depth);
  std::vector<MathBox> out;
  out.push_back(std::move(name));
  out.push_back(std::move(arg));
  return out;
}

}  // namespace layout
