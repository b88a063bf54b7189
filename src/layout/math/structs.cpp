// The boxes of structure nodes: fractions, scripts, radicals, limits, delimiters, accents,
// bars, border boxes, group characters, matrices, boxed lists, phantoms and equation arrays.
#include <algorithm>
#include <cmath>

#include "base/utf8.h"
#include "fonts/fontdb.h"
#include "layout/math/layout.h"

namespace layout {

namespace fdb = fonts::fontdb;

namespace {

using C = MathConstant;

// Keeps rules from becoming thinner than the minimum when the font's value is tiny or zero.
float thickness(float t) { return std::max(t, kMinRuleThickness); }

// The y coordinate is the lower edge and grows upwards, as add_rule's extents show.
MathItem rule(float x, float y, float w, float h, doc::Rgb color) { return {MathItem::FilledRect{x, y, w, h, color}}; }
MathItem stroke(float x0, float y0, float x1, float y1, float width, doc::Rgb color) {
  return {MathItem::Rule{x0, y0, x1, y1, width, color, 0}};
}

// A rule item that the box's ascent and descent cover.
void add_rule(MathBox& box, float x, float y, float w, float h, doc::Rgb color) {
  // Width is left alone, so callers must set it themselves.
  box.items.push_back(rule(x, y, w, h, color));
  box.ascent = std::max(box.ascent, y + h);
  box.descent = std::max(box.descent, -y);
}

// Caret positions are cleared because the character is part of a construction, not editable text.
// The single-glyph data stays, and callers that must not expose it reset it.
MathBox shape_char(const MathCtx& ctx, char32_t c, float size, int level) {
  std::string text;
  base::utf8::append(text, c);
  MathBox box = shape_math_run(*ctx.face, ctx.table.get(), *ctx.face, text, size, level, ctx.color, false, false);
  box.char_x.clear();
  return box;
}

// Holds what one structure node needs while its box is built. The em size e belongs to style, so k
// gives constants at the size of the node itself, even while its arguments are laid out in smaller
// styles.
struct Builder {
  MathCtx& ctx;
  MathStyle style;
  int depth;
  float e;

  float k(C c) const { return math_constant(ctx, c, e); }
  // The slot tells the arguments of one node apart, so it must match the argument's position and
  // not the order in which the lists are laid out.
  MathBox arg(const doc::MList& list, std::size_t slot, MathStyle s) { return layout_arg(ctx, list, slot, s, depth + 2); }

  // Skewed and linear fractions leave early; the rest stack the numerator over the denominator,
  // with or without a rule.
  MathBox frac(const doc::MFrac& f) {
    if (f.kind == doc::FracKind::skewed) return skewed(f);
    if (f.kind == doc::FracKind::linear) {
      MathBox num = arg(f.num, 0, style);
      MathBox den = arg(f.den, 1, style);
      std::vector<MathBox> parts;
      parts.push_back(std::move(num));
      parts.push_back(shape_char(ctx, U'/', e, style.level()));
      parts.push_back(std::move(den));
      return MathBox::concat(std::move(parts));
    }
    MathBox num = arg(f.num, 0, style.numerator());
    MathBox den = arg(f.den, 1, style.denominator());
    const bool display = style.display();
    float up = 0, down = 0;
    const float axis = k(C::AxisHeight);
    const float t = k(C::FractionRuleThickness);
    if (f.kind == doc::FracKind::bar) {
      const float u = k(display ? C::FractionNumeratorDisplayStyleShiftUp : C::FractionNumeratorShiftUp);
      const float v = k(display ? C::FractionDenominatorDisplayStyleShiftDown : C::FractionDenominatorShiftDown);
      const float gn = k(display ? C::FractionNumDisplayStyleGapMin : C::FractionNumeratorGapMin);
      const float gd = k(display ? C::FractionDenomDisplayStyleGapMin : C::FractionDenominatorGapMin);
      // Each shift keeps the minimum gap to the rule's edge, measured from the axis. With gap 1,
      // rule 0.5, axis 2.5 and descent 2 the numerator rises at least 5.75. The axis is subtracted
      // for the denominator because it lies above the baseline.
      up = std::max(u, gn + t / 2 + axis + num.descent);
      down = std::max(v, gd + t / 2 - axis + den.ascent);
    } else {
      up = k(display ? C::StackTopDisplayStyleShiftUp : C::StackTopShiftUp);
      down = k(display ? C::StackBottomDisplayStyleShiftDown : C::StackBottomShiftDown);
      const float g = k(display ? C::StackDisplayStyleGapMin : C::StackGapMin);
      // Without a rule only the space between the parts counts, and a shortage is split evenly. A
      // clearance of 1 against a minimum of 3 adds 1 to each shift.
      const float clearance = (up - num.descent) - (den.ascent - down);
      if (g > clearance) {
        up += (g - clearance) / 2;
        down += (g - clearance) / 2;
      }
    }
    // The wider part gets padding p on both sides and the rule starts at p / 2, so it overhangs
    // that part by p / 2 at each end.
    const float p = 0.08f * e;
    const float w = std::max(num.width, den.width) + 2 * p;
    MathBox out;
    out.width = w;
    const float nw = num.width, dw = den.width;
    out.place(std::move(num), (w - nw) / 2, up);
    out.place(std::move(den), (w - dw) / 2, -down);
    if (f.kind == doc::FracKind::bar && w - p > 0) {
      const float thick = thickness(t);
      add_rule(out, p / 2, axis - thick / 2, w - p, thick, ctx.color);
    }
    return out;
  }

  // The horizontal gap is divided between the two sides of the slash, which stays on the baseline.
  // The numerator's baseline is not allowed below that line.
  MathBox skewed(const doc::MFrac& f) {
    MathBox num = arg(f.num, 0, style.superscript());
    MathBox den = arg(f.den, 1, style.subscript());
    MathBox slash = shape_char(ctx, 0x2044, e, 0);
    const float h = k(C::SkewedFractionHorizontalGap), g = k(C::SkewedFractionVerticalGap), a = k(C::AxisHeight);
    const float x1 = num.width + h / 2;
    const float x2 = x1 + slash.width + h / 2;
    MathBox out;
    out.width = x2 + den.width;
    out.place(std::move(num), 0, std::max(a + g / 2, 0.0f));
    out.place(std::move(slash), x1, 0);
    out.place(std::move(den), x2, -g / 2);
    return out;
  }

  MathBox script(const doc::MScript& s) {
    MathBox base = arg(s.base, 0, style);
    std::optional<MathBox> sub, sup;
    if (s.kind != doc::ScriptKind::sup) sub = arg(s.sub, 1, style.subscript());
    if (s.kind != doc::ScriptKind::sub) sup = arg(s.sup, 2, style.superscript());
    if (s.kind != doc::ScriptKind::pre) {
      // Read before the call, since the base is moved into the arguments there and their
      // evaluation order is not fixed.
      const bool simple = base.single_glyph.has_value();
      return attach_scripts(ctx, std::move(base), std::move(sub), std::move(sup), style, simple);
    }
    // Prescripts hang on an empty box, so their shifts ignore the real base's height. The base
    // then follows at the box's width, which already includes the space after the scripts, and its
    // edge classes replace the empty ones.
    MathBox out = attach_scripts(ctx, MathBox{}, std::move(sub), std::move(sup), style, false);
    const float x = out.width;
    out.width += base.width;
    out.left_class = base.left_class;
    out.right_class = base.right_class;
    out.place(std::move(base), x, 0);
    return out;
  }

  // The sign is sized to cover radicand, gap and rule, and the rule is aligned with the top of
  // whichever sign the font supplied. The radicand stays on the baseline.
  MathBox radical(const doc::MRad& r) {
    MathBox radicand = arg(r.e, 1, style.cramped_style());
    const float thick = thickness(k(C::RadicalRuleThickness));
    float gap = k(style.display() ? C::RadicalDisplayStyleVerticalGap : C::RadicalVerticalGap);
    const float height = radicand.ascent + radicand.descent + gap + thick;
    std::optional<MathBox> sign;
    const std::uint32_t glyph = ctx.face->glyph_id(0x221A);
    if (ctx.table && glyph != 0) {
      if (auto it = ctx.table->vertical.find(glyph); it != ctx.table->vertical.end()) {
        sign = assemble_stretchy(ctx, it->second, ctx.table->min_connector_overlap, height, e, true);
      }
    }
    if (!sign) {
      sign = shape_char(ctx, 0x221A, e, 0);
      sign->single_glyph.reset();
    }
    const float w = sign->width, sa = sign->ascent, sd = sign->descent;
    // A sign taller than needed gives half its excess to the gap. Radicand 10, gap 1 and rule 1
    // need 12, so a sign of 16 raises the gap to 3.
    if (sa + sd > height) gap += (sa + sd - height) / 2;
    const float top = radicand.ascent + gap + thick;
    float x0 = 0;
    MathBox out;
    if (!r.deg_hide) {
      MathBox degree = arg(r.deg, 0, style.degree());
      const float kb = k(C::RadicalKernBeforeDegree), ka = k(C::RadicalKernAfterDegree);
      const float raise = radical_degree_raise(ctx);
      // The degree's baseline is the sign's bottom plus a percentage of its height: top 12, height
      // 16 and raise 60 give -4 + 9.6 = 5.6.
      const float y = (top - sa) - sd + (sa + sd) * raise / 100;
      // The kern after the degree is usually negative, pulling the sign under it; the clamp keeps
      // the sign from starting left of the box.
      x0 = std::max(kb + degree.width + ka, 0.0f);
      out.place(std::move(degree), kb, y);
    }
    out.place(std::move(*sign), x0, top - sa);
    const float rw = radicand.width;
    if (thick > 0 && rw > 0) add_rule(out, x0 + w, top - thick, rw, thick, ctx.color);
    out.place(std::move(radicand), x0 + w, 0);
    out.width = x0 + w + rw;
    out.ascent = std::max(out.ascent, top + k(C::RadicalExtraAscender));
    return out;
  }

  // Only the gap rule applies here, without the baseline minimum used for n-ary operators. The
  // classes are saved first because attach_limits consumes the base and does not carry them over.
  MathBox limit(const doc::MLim& l) {
    MathBox base = arg(l.e, 0, style);
    MathBox lim = arg(l.lim, 1, l.upper ? style.upper_limit() : style.lower_limit());
    const auto left = base.left_class, right = base.right_class;
    MathBox out = l.upper ? attach_limits(ctx, std::move(base), std::nullopt, std::move(lim), 0, style, false)
                          : attach_limits(ctx, std::move(base), std::move(lim), std::nullopt, 0, style, false);
    out.left_class = left;
    out.right_class = right;
    return out;
  }

  // All fences and separators are sized from the tallest ascent and deepest descent among the
  // elements, so they match each other. A missing outer fence leaves that edge with class Inner,
  // and an empty element list still gets its fences.
  MathBox delim(const doc::MDelim& d) {
    std::vector<MathBox> elems = layout_arg_lists(ctx, d.elems, style, depth + 2);
    float a = 0, de = 0;
    for (const auto& b : elems) {
      a = std::max(a, b.ascent);
      de = std::max(de, b.descent);
    }
    std::vector<MathBox> pieces;
    pieces.reserve(elems.size() * 2 + 2);
    if (d.beg) pieces.push_back(delimiter_box(ctx, *d.beg, a, de, style, d.grow, d.shp_match));
    for (std::size_t i = 0; i < elems.size(); ++i) {
      pieces.push_back(std::move(elems[i]));
      if (d.sep && i + 1 < elems.size()) pieces.push_back(delimiter_box(ctx, *d.sep, a, de, style, d.grow, d.shp_match));
    }
    if (d.end) pieces.push_back(delimiter_box(ctx, *d.end, a, de, style, d.grow, d.shp_match));
    MathBox out = MathBox::concat(std::move(pieces));
    out.left_class = static_cast<std::uint8_t>(d.beg ? AtomClass::Open : AtomClass::Inner);
    out.right_class = static_cast<std::uint8_t>(d.end ? AtomClass::Close : AtomClass::Inner);
    return out;
  }

  MathBox accent(const doc::MAcc& a) {
    MathBox base = arg(a.e, 0, style.cramped_style());
    const char32_t c = a.chr;
    MathBox out;
    out.width = base.width;
    out.left_class = base.left_class;
    out.right_class = base.right_class;
    // These overline characters are drawn as a rule, which fits any base width exactly, instead of
    // as a glyph.
    if (c == 0x0304 || c == 0x0305 || c == 0x00AF || c == 0x203E) {
      const float bw = base.width, ba = base.ascent;
      out.place(std::move(base), 0, 0);
      if (bw > 0) add_rule(out, 0, ba + k(C::OverbarVerticalGap), bw, thickness(k(C::OverbarRuleThickness)), ctx.color);
      return out;
    }
    const std::uint32_t glyph = ctx.face->glyph_id(c);
    const double scale = e / ctx.units_per_em;
    std::optional<MathBox> mark;
    if (glyph != 0) {
      const auto ink = fdb::glyph_bounds(*ctx.face, glyph);
      // The 1.2 factor delays stretching until the base is clearly wider: ink 10 wide stays plain
      // over a base of 11 and stretches over one of 13.
      const float ink_width = ink ? static_cast<float>(1.2 * (ink->right - ink->left) * scale) : 0.0f;
      const bool stretchy = (c >= 0x23B4 && c <= 0x23B5) || (c >= 0x23DC && c <= 0x23DF) || c == 0x20D0 ||
                            c == 0x20D1 || c == 0x20D6 || c == 0x20D7 || c == 0x20E1 || c == 0x2190 || c == 0x2192 ||
                            c == 0x2194;
      if (stretchy && ink_width < base.width) mark = stretch_horizontal(ctx, glyph, base.width, e);
      if (!mark) mark = glyph_box(*ctx.face, ctx.table.get(), glyph, e, ctx.color);
    } else {
      mark = shape_char(ctx, c, e, 0);
    }
    // The mark's attachment point ax is aligned with the base's point bx. A single glyph brings
    // its own accent position, and any other base uses its middle.
    const float bx = base.single_glyph ? base.single_glyph->accent_x : base.width / 2;
    float ax = mark->width / 2;
    if (!mark->items.empty()) {
      // Only a mark made of one glyph has a usable attachment point. An assembly of several keeps
      // half its width.
      if (const auto* run = std::get_if<MathItem::GlyphRun>(&mark->items.front().value); run && run->glyphs.size() == 1) {
        const std::uint32_t g = run->glyphs.front().glyph;
        const fdb::Face& face = run->face ? *run->face : *ctx.face;
        const double s = run->size / std::max(face.units_per_em, 1.0);
        bool found = false;
        if (ctx.table) {
          if (auto it = ctx.table->top_accent_attachment.find(g); it != ctx.table->top_accent_attachment.end()) {
            ax = static_cast<float>(it->second * s);
            found = true;
          }
        }
        if (!found) {
          // The ink's middle is used rather than half the advance, because combining marks often
          // have no advance width or ink outside it.
          if (const auto ink = fdb::glyph_bounds(face, g)) ax = static_cast<float>((ink->left + ink->right) / 2 * s);
        }
      }
    }
    float x = bx - ax;
    // A mark wider than its base is centred instead of hanging out on the left by its attachment
    // point. The box keeps the base's width either way.
    if (base.width < mark->width && x < 0) x = (base.width - mark->width) / 2;
    // Accent glyphs are designed to sit over a base of AccentBaseHeight, so only the height beyond
    // that lifts the mark.
    const float y = std::max(base.ascent - k(C::AccentBaseHeight), 0.0f);
    // Passes the slant on, so a superscript attached to the accented box still clears it.
    out.italic_correction = base.italic_correction;
    out.place(std::move(base), 0, 0);
    out.place(std::move(*mark), x, y);
    return out;
  }

  // The extra ascender or descender reserves blank space outside the rule, so it goes into the
  // box's extents and not into the drawn rule.
  MathBox bar(const doc::MBar& b) {
    MathBox base = arg(b.e, 0, style);
    MathBox out;
    out.width = base.width;
    const float bw = base.width, ba = base.ascent, bd = base.descent;
    out.place(std::move(base), 0, 0);
    if (b.top) {
      const float t = thickness(k(C::OverbarRuleThickness));
      const float y = ba + k(C::OverbarVerticalGap);
      if (bw > 0) add_rule(out, 0, y, bw, t, ctx.color);
      out.ascent = std::max(out.ascent, y + t + k(C::OverbarExtraAscender));
    } else {
      const float t = thickness(k(C::UnderbarRuleThickness));
      const float g = k(C::UnderbarVerticalGap);
      // The lower edge of the bar: descent 2, gap 1 and thickness 0.5 give -3.5, and the rule
      // fills up to -2.5.
      const float y = -(bd + g + t);
      if (bw > 0) add_rule(out, 0, y, bw, t, ctx.color);
      out.descent = std::max(out.descent, bd + g + t + k(C::UnderbarExtraDescender));
    }
    return out;
  }

  // Room for the margin and all four sides is reserved even when sides are hidden, so hiding one
  // does not move the content.
  MathBox border(const doc::MBorderBox& b) {
    MathBox base = arg(b.e, 0, style);
    const float t = thickness(k(C::FractionRuleThickness));
    const float m = 0.12f * e;
    const float w = base.width + 2 * m + 2 * t;
    const float yt = base.ascent + m, yb = -(base.descent + m);
    const float top = yt + t, bottom = yb - t;
    MathBox out;
    out.width = w;
    out.place(std::move(base), m + t, 0);
    const auto side = [&](bool hidden, float x, float y, float sw, float sh) {
      if (!hidden && sw > 0 && sh > 0) out.items.push_back(rule(x, y, sw, sh, ctx.color));
    };
    // The order of the flags is top, bottom, left, right. Horizontal sides span the full width and
    // vertical ones the full height, so a corner stays filled when one of its sides is hidden.
    side(b.hide[0], 0, yt, w, t);
    side(b.hide[1], 0, bottom, w, t);
    side(b.hide[2], 0, bottom, t, top - bottom);
    side(b.hide[3], w - t, bottom, t, top - bottom);
    const auto line = [&](bool on, float x0, float y0, float x1, float y1) {
      if (on) out.items.push_back(stroke(x0, y0, x1, y1, t, ctx.color));
    };
    // The order is horizontal, vertical, rising diagonal, falling diagonal. The diagonals run
    // between the outer corners.
    line(b.strike[0], 0, (yt + yb) / 2, w, (yt + yb) / 2);
    line(b.strike[1], w / 2, bottom, w / 2, top);
    line(b.strike[2], 0, bottom, w, top);
    line(b.strike[3], 0, top, w, bottom);
    // The sides are pushed as bare items, which do not extend the box, so its extents are set
    // here.
    out.ascent = std::max(out.ascent, top);
    out.descent = std::max(out.descent, -bottom);
    return out;
  }

  MathBox group_chr(const doc::MGroupChr& g) {
    MathBox base = arg(g.e, 0, style);
    std::optional<MathBox> mark;
    const std::uint32_t glyph = ctx.face->glyph_id(g.chr);
    if (ctx.table && glyph != 0) {
      if (auto it = ctx.table->horizontal.find(glyph); it != ctx.table->horizontal.end()) {
        mark = assemble_stretchy(ctx, it->second, ctx.table->min_connector_overlap, base.width, e, false);
      }
    }
    if (!mark) mark = shape_char(ctx, g.chr, e, 0);
    // The font may offer only a mark wider or narrower than the base, so both are centred on the
    // larger width.
    const float w = std::max(base.width, mark->width);
    const float bw = base.width, ba = base.ascent, bd = base.descent;
    const float cw = mark->width, ca = mark->ascent, cd = mark->descent;
    MathBox out;
    out.width = w;
    out.place(std::move(base), (w - bw) / 2, 0);
    if (g.top) {
      // Adding the mark's descent puts its lowest point, not its baseline, at the minimum gap
      // above the base; below, its ascent does the same for its top.
      out.place(std::move(*mark), (w - cw) / 2, ba + k(C::StretchStackGapAboveMin) + cd);
    } else {
      out.place(std::move(*mark), (w - cw) / 2, -(bd + k(C::StretchStackGapBelowMin) + ca));
    }
    return out;
  }

  // Works in two passes, because a cell can be aligned only once the widest cell of its column is
  // known. Rows may differ in length, and columns past the given justifications are centred.
  MathBox matrix(const doc::MMatrix& m) {
    const std::size_t rows = std::min(m.rows.size(), kMaxMathRows);
    std::vector<std::vector<MathBox>> cells(rows);
    std::vector<float> widths;
    std::size_t slot = 0;
    for (std::size_t r = 0; r < rows; ++r) {
      const auto& row = m.rows[r];
      const std::size_t n = std::min(row.size(), kMaxMatrixCells);
      cells[r].reserve(n);
      for (std::size_t c = 0; c < n; ++c) {
        cells[r].push_back(arg(row[c], slot + c, style));
        if (widths.size() <= c) widths.resize(c + 1, 0.0f);
        widths[c] = std::max(widths[c], cells[r].back().width);
      }
      // Advances by the full row length, not the capped count, so cells dropped by the limit do
      // not shift the slots of later rows.
      slot += row.size();
    }
    const float gap = 0.8f * e;
    std::vector<std::pair<MathBox, float>> stacked;
    stacked.reserve(rows);
    for (auto& row : cells) {
      MathBox line;
      float x = 0;
      for (std::size_t c = 0; c < row.size(); ++c) {
        const float free = widths[c] - row[c].width;
        const doc::ColJc jc = c < m.col_jc.size() ? m.col_jc[c] : doc::ColJc::center;
        const float d = jc == doc::ColJc::right ? free : jc == doc::ColJc::left ? 0.0f : free / 2;
        line.place(std::move(row[c]), x + d, 0);
        x += widths[c] + gap;
      }
      // Removes the gap after the last column; the clamp keeps an empty row at width 0 instead of
      // a negative one.
      line.width = std::max(x - gap, 0.0f);
      stacked.emplace_back(std::move(line), 0.0f);
    }
    auto [out, baselines] = MathBox::stack(ctx, std::move(stacked), style, 0.25f * e, 1.2f * e);
    float total = 0;
    for (float w : widths) total += w;
    // Counts the gaps between columns only: widths 3 and 5 at em 10 give 8 + 8 = 16. The check for
    // no columns keeps size() - 1 from wrapping.
    out.width = widths.empty() ? 0.0f : total + gap * static_cast<float>(widths.size() - 1);
    return out;
  }

  // Visibility and size are independent: hidden content still takes up its space, and shown
  // content can have any dimension set to zero. Dropping the single glyph makes scripts on a
  // phantom follow its box height.
  MathBox phantom(const doc::MPhant& p) {
    MathBox box = arg(p.e, 0, style);
    if (!p.show) box.items.clear();
    if (p.zero_wid) box.width = 0;
    if (p.zero_asc) box.ascent = 0;
    if (p.zero_desc) box.descent = 0;
    box.single_glyph.reset();
    return box;
  }
};

}  // namespace

// Node kinds without a branch, such as the n-ary and function nodes handled by
// layout_nary_or_func, give an empty box.
MathBox layout_structure(MathCtx& ctx, const doc::MNode& node, MathStyle style, int depth) {
  Builder b{ctx, style, depth, math_em(ctx, style)};
  MathBox box;
  std::visit(
      [&](const auto& n) {
        using T = std::decay_t<decltype(n)>;
        if constexpr (std::is_same_v<T, doc::MFrac>) box = b.frac(n);
        else if constexpr (std::is_same_v<T, doc::MScript>) box = b.script(n);
        else if constexpr (std::is_same_v<T, doc::MRad>) box = b.radical(n);
        else if constexpr (std::is_same_v<T, doc::MLim>) box = b.limit(n);
        else if constexpr (std::is_same_v<T, doc::MDelim>) box = b.delim(n);
        else if constexpr (std::is_same_v<T, doc::MAcc>) box = b.accent(n);
        else if constexpr (std::is_same_v<T, doc::MBar>) box = b.bar(n);
        else if constexpr (std::is_same_v<T, doc::MBorderBox>) box = b.border(n);
        else if constexpr (std::is_same_v<T, doc::MGroupChr>) box = b.group_chr(n);
        else if constexpr (std::is_same_v<T, doc::MMatrix>) box = b.matrix(n);
        else if constexpr (std::is_same_v<T, doc::MPhant>) box = b.phantom(n);
        else if constexpr (std::is_same_v<T, doc::MBoxed>) box = b.arg(n.e, 0, style);
        else if constexpr (std::is_same_v<T, doc::MEqArr>) box = layout_eq_array(ctx, n.rows, style, depth + 2).first;
      },
      static_cast<const doc::MNodeVariant&>(node));
  // Arguments' own caret and break data stay inside them.
  box.char_x.clear();
  // The single-glyph data is kept on purpose of script(), which reads it: a boxed list around one
  // glyph still counts as a simple base.
  box.manual_break = false;
  box.align_index = 0;
  box.operator_text.reset();
  box.spacing_transparent = false;
  return box;
}

}  // namespace layout
