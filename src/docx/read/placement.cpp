/*
 * Converts the placement of DrawingML anchors and VML shapes into one common Float, and shape
 * transforms into points and degrees. DrawingML values come from child elements and attributes,
 * VML values from a style text that style_value searches anew for each property. Both paths share
 * the same number helpers, which turn missing or unreadable lengths into 0, and the same table of
 * alignment words. Rotations from either source end up in [0, 360). No state is kept between
 * calls.
 */
#include "docx/read/placement.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "base/ascii.h"
#include "base/white_space.h"
#include "docx/read/body.h"
#include "docx/read/values.h"

namespace docx::read {
namespace {

// Divisor from English Metric Units to points: 914,400 to the inch over 72 points gives 12,700.
// The two limits below are in points, 200 inches and 22 inches.
constexpr float kEmu = 12'700;
constexpr float kMaxOffset = 14'400;
constexpr float kMaxDistance = 1'584;
constexpr std::int64_t kFullTurn = 21'600'000;  // 60,000ths of a degree

// NaN needs its own test because it compares false with both bounds and std::clamp would hand it
// back. Infinities do end up at a bound.
float clamp_finite(float v, float lo, float hi) {
  return std::isnan(v) ? 0.0f : std::clamp(v, lo, hi);
}

float length_or_zero(std::optional<std::string_view> text, float divisor) {
  if (!text) return 0;
  const auto v = parse_length(*text, divisor);
  return v && std::isfinite(*v) ? *v : 0.0f;
}

// A whole trimmed text as a decimal floating-point number with an optional sign.
std::optional<double> parse_float(std::string_view text) {
  text = base::trim_white_space(text);
  // std::from_chars takes a minus sign but no plus, so the plus is removed by hand. A second sign
  // is refused here, or "+-5" would be read as -5.
  if (text.starts_with('+')) {
    text.remove_prefix(1);
    if (text.starts_with('-') || text.starts_with('+')) return std::nullopt;
  }
  if (text.empty()) return std::nullopt;
  double v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // The number must reach the end of the text, so "45deg" gives nothing rather than 45. The texts
  // "inf" and "nan" do parse, which is why read_vml_rotation tests for finite values.
  if (end != text.data() + text.size()) return std::nullopt;
  if (ec == std::errc::result_out_of_range) return std::nullopt;
  if (ec != std::errc()) return std::nullopt;
  return v;
}

// An absent or unknown relation falls back to the column, as vertical_from falls back to the
// paragraph.
doc::RelativeTo horizontal_from(std::optional<std::string_view> v) {
  using R = doc::RelativeTo;
  if (!v) return R::Column;
  if (*v == "page") return R::Page;
  if (*v == "margin") return R::Margin;
  if (*v == "character") return R::Character;
  if (*v == "leftMargin") return R::LeftMargin;
  if (*v == "rightMargin") return R::RightMargin;
  if (*v == "insideMargin") return R::InsideMargin;
  if (*v == "outsideMargin") return R::OutsideMargin;
  return R::Column;
}

doc::RelativeTo vertical_from(std::optional<std::string_view> v) {
  using R = doc::RelativeTo;
  if (!v) return R::Paragraph;
  if (*v == "page") return R::Page;
  if (*v == "margin") return R::Margin;
  if (*v == "insideMargin") return R::InsideMargin;
  if (*v == "outsideMargin") return R::OutsideMargin;
  if (*v == "line") return R::Line;
  if (*v == "topMargin") return R::TopMargin;
  if (*v == "bottomMargin") return R::BottomMargin;
  return R::Paragraph;
}

// Relation, alignment and offset of a wp:positionH or wp:positionV.
void read_position(const XmlElement& pos, bool horizontal, doc::RelativeTo& rel,
                   std::optional<doc::FloatAlign>& align, float& offset) {
  const auto from = pos.attr("relativeFrom");
  rel = horizontal ? horizontal_from(from) : vertical_from(from);
  // Alignment and offset are both overwritten, so a second position element for the same axis
  // leaves nothing of the first. An unknown alignment word leaves the alignment unset. An offset
  // of 914400 becomes 72 points.
  align.reset();
  if (const XmlElement* a = pos.child("wp:align")) align = float_align_from_word(base::trim_white_space(a->text()));
  offset = 0;
  if (const XmlElement* o = pos.child("wp:posOffset")) {
    // Held in a local because the parser gets a view into this text.
    const std::string text = o->text();
    offset = length_or_zero(std::string_view(text), kEmu);
  }
}

float distance_attr(const XmlElement& e, std::string_view name) {
  return clamp_finite(length_or_zero(e.attr(name), kEmu), 0, kMaxDistance);
}

float style_length(std::string_view style, std::string_view name) {
  return length_or_zero(style_value(style, name), 1);
}

// A missing element gives (0, 0), and so does each missing or unreadable coordinate on its own.
// The lower bound tells offsets, which may be negative, from extents, which start at 0.
XY xy_of(const XmlElement* e, std::string_view xn, std::string_view yn, float lo) {
  if (!e) return {};
  return XY{clamp_finite(length_or_zero(e->attr(xn), kEmu), lo, kMaxOffset),
            clamp_finite(length_or_zero(e->attr(yn), kEmu), lo, kMaxOffset)};
}

}  // namespace

float normalize_degrees(float degrees) {
  if (!std::isfinite(degrees)) return 0;
  float r = std::fmod(degrees, 360.0f);
  if (r < 0) r += 360.0f;
  // Adding 360 to a tiny negative remainder can round to exactly 360 in float; that result becomes
  // 0 to keep the range half open.
  return r >= 0 && r < 360.0f ? r : 0.0f;
}

doc::Float inline_float() {
  doc::Float f;
  f.wrap = doc::Wrap::Inline;
  f.hRel = doc::RelativeTo::Column;
  f.vRel = doc::RelativeTo::Column;
  return f;
}

std::optional<doc::FloatAlign> float_align_from_word(std::string_view word) {
  using A = doc::FloatAlign;
  if (word == "top" || word == "left") return A::Start;
  if (word == "center") return A::Center;
  if (word == "right" || word == "bottom") return A::End;
  if (word == "inside") return A::Inside;
  if (word == "outside") return A::Outside;
  return std::nullopt;
}

doc::Float read_anchor(const XmlElement& anchor) {
  doc::Float f;
  f.wrap = doc::Wrap::Square;
  f.hRel = doc::RelativeTo::Column;
  f.vRel = doc::RelativeTo::Column;
  // Read before the loop because wp:wrapNone stands for two placements, and this attribute decides
  // between behind and in front of the text.
  const bool behind = attr_bool(anchor, "behindDoc");
  for (const XmlNode& n : anchor.children) {
    const XmlElement* c = n.element();
    if (!c) continue;
    const std::string_view name = c->name;
    if (name == "wp:wrapNone") {
      f.wrap = behind ? doc::Wrap::BehindText : doc::Wrap::InFrontOfText;
    } else if (name == "wp:wrapSquare") {
      f.wrap = doc::Wrap::Square;
    } else if (name == "wp:wrapTight") {
      f.wrap = doc::Wrap::Tight;
    } else if (name == "wp:wrapThrough") {
      f.wrap = doc::Wrap::Through;
    } else if (name == "wp:wrapTopAndBottom") {
      f.wrap = doc::Wrap::TopAndBottom;
    } else if (name == "wp:positionH") {
      read_position(*c, true, f.hRel, f.hAlign, f.x);
    } else if (name == "wp:positionV") {
      read_position(*c, false, f.vRel, f.vAlign, f.y);
    }
  }
  // The Float has one distance for both sides, so the larger wins: a distL of 114300 and a distR
  // of 0 give 9 points.
  f.dist = std::max(distance_attr(anchor, "distL"), distance_attr(anchor, "distR"));
  f.distTop = distance_attr(anchor, "distT");
  f.distBottom = distance_attr(anchor, "distB");
  // On unless stated off.
  const auto in_cell = anchor.attr("layoutInCell");
  f.layoutInCell = !in_cell || (*in_cell != "0" && *in_cell != "false" && *in_cell != "off");
  return f;
}

// The result is a view into the style text and must not outlive it. A piece without a colon is
// skipped, and just the first colon splits, so a value may itself contain colons.
std::optional<std::string_view> style_value(std::string_view style, std::string_view name) {
  std::size_t start = 0;
  // With no semicolon left, end is the text's size and start moves one past it, which ends the
  // loop. An empty style makes one pass over an empty piece.
  while (start <= style.size()) {
    std::size_t end = style.find(';', start);
    if (end == std::string_view::npos) end = style.size();
    const std::string_view piece = style.substr(start, end - start);
    if (const auto colon = piece.find(':'); colon != std::string_view::npos) {
      if (base::ascii_iequals(base::trim_white_space(piece.substr(0, colon)), name))
        return base::trim_white_space(piece.substr(colon + 1));
    }
    start = end + 1;
  }
  return std::nullopt;
}

XfrmRotation read_vml_rotation(std::string_view style) {
  XfrmRotation out;
  if (const auto rotation = style_value(style, "rotation")) {
    std::optional<double> v;
    if (rotation->ends_with("fd")) {
      v = parse_float(rotation->substr(0, rotation->size() - 2));
      // For example "5898240fd" is 5898240 / 65536 = 90 degrees, the same as a plain "90".
      if (v) *v /= 65'536.0;
    } else {
      v = parse_float(*rotation);
    }
    if (v) {
      // Reduced in double first, so a large angle keeps its precision before it is narrowed to
      // float. -90 becomes 270.
      double r = std::isfinite(*v) ? std::fmod(*v, 360.0) : 0.0;
      if (r < 0) r += 360.0;
      out.rot = normalize_degrees(static_cast<float>(r));
    }
  }
  if (const auto flip = style_value(style, "flip")) {
    // Looks for the letters anywhere in the value, so "x", "y", "xy" and "y x" are all understood.
    out.flip_h = flip->find('x') != std::string_view::npos;
    out.flip_v = flip->find('y') != std::string_view::npos;
  }
  return out;
}

doc::Float read_vml_float(const XmlElement& shape, std::string_view style) {
  const XfrmRotation rotation = read_vml_rotation(style);
  doc::Float f = inline_float();
  f.rot = rotation.rot;
  f.flipH = rotation.flip_h;
  f.flipV = rotation.flip_v;
  const auto position = style_value(style, "position");
  // Without absolute positioning the shape stands in the line and keeps just its rotation and
  // flips; offsets, relations and wrapping in the style are not looked at.
  if (!position || !base::ascii_iequals(*position, "absolute")) return f;

  const auto z = style_value(style, "z-index");
  const auto z_index = z ? parse_int(*z) : std::nullopt;
  // The starting choice comes from the stacking order: below 0 is behind the text, while 0, a
  // missing or an unreadable index is in front. A w10:wrap with a known type replaces it; an
  // unknown type leaves it standing.
  f.wrap = z_index && *z_index < 0 ? doc::Wrap::BehindText : doc::Wrap::InFrontOfText;
  if (const XmlElement* wrap = shape.child("w10:wrap")) {
    const auto type = wrap->attr("type");
    if (type == "tight") f.wrap = doc::Wrap::Tight;
    else if (type == "square") f.wrap = doc::Wrap::Square;
    else if (type == "through") f.wrap = doc::Wrap::Through;
    else if (type == "topAndBottom") f.wrap = doc::Wrap::TopAndBottom;
  }

  using R = doc::RelativeTo;
  // An absent property compares unequal to each word and so reaches the fallback at the end of the
  // chain. These words are matched with their exact case, unlike property names.
  const auto h = style_value(style, "mso-position-horizontal-relative");
  f.hRel = h == "page"                ? R::Page
           : h == "char"              ? R::Character
           : h == "margin"            ? R::Margin
           : h == "left-margin-area"  ? R::LeftMargin
           : h == "right-margin-area" ? R::RightMargin
           : h == "inner-margin-area" ? R::InsideMargin
           : h == "outer-margin-area" ? R::OutsideMargin
                                      : R::Column;
  const auto v = style_value(style, "mso-position-vertical-relative");
  f.vRel = v == "page"                 ? R::Page
           : v == "line"               ? R::Line
           : v == "margin"             ? R::Margin
           : v == "top-margin-area"    ? R::TopMargin
           : v == "bottom-margin-area" ? R::BottomMargin
           : v == "inner-margin-area"  ? R::InsideMargin
           : v == "outer-margin-area"  ? R::OutsideMargin
                                       : R::Paragraph;

  // Both properties add up: left 10pt with margin-left 5pt gives 15. The clamp follows the sum, so
  // two lengths within range cannot together leave it.
  f.x = clamp_finite(style_length(style, "left") + style_length(style, "margin-left"), -kMaxOffset,
                     kMaxOffset);
  f.y = clamp_finite(style_length(style, "top") + style_length(style, "margin-top"), -kMaxOffset,
                     kMaxOffset);
  if (const auto a = style_value(style, "mso-position-horizontal")) f.hAlign = float_align_from_word(*a);
  if (const auto a = style_value(style, "mso-position-vertical")) f.vAlign = float_align_from_word(*a);

  auto distance = [&](std::string_view name) {
    return clamp_finite(style_length(style, name), 0, kMaxDistance);
  };
  f.dist = std::max(distance("mso-wrap-distance-left"), distance("mso-wrap-distance-right"));
  f.distTop = distance("mso-wrap-distance-top");
  f.distBottom = distance("mso-wrap-distance-bottom");
  // VML's false values: f, false (and 0), in any case.
  if (const auto in_cell = shape.attr("o:allowincell")) {
    f.layoutInCell = !(base::ascii_iequals(*in_cell, "f") || base::ascii_iequals(*in_cell, "false") || *in_cell == "0");
  }
  return f;
}

ShapeXfrm read_shape_xfrm(const XmlElement* props) {
  ShapeXfrm out;
  const XmlElement* xfrm = props ? props->child("a:xfrm") : nullptr;
  if (!xfrm) return out;
  out.off = xy_of(xfrm->child("a:off"), "x", "y", -kMaxOffset);
  out.ext = xy_of(xfrm->child("a:ext"), "cx", "cy", 0);
  // The child box stays unset without its element, so a caller can tell a missing box from one at
  // zero.
  if (const XmlElement* e = xfrm->child("a:chOff")) out.ch_off = xy_of(e, "x", "y", -kMaxOffset);
  if (const XmlElement* e = xfrm->child("a:chExt")) out.ch_ext = xy_of(e, "cx", "cy", 0);
  return out;
}

XfrmRotation read_xfrm_rotation(const XmlElement* props) {
  XfrmRotation out;
  const XmlElement* xfrm = props ? props->child("a:xfrm") : nullptr;
  if (!xfrm) return out;
  if (const auto rot = xfrm->attr("rot")) {
    if (const auto v = parse_int(*rot)) {
      // The remainder is taken on integers, so whole turns drop out exactly. -5400000 leaves
      // -5400000, plus a full turn 16200000, which is 270 degrees.
      std::int64_t r = *v % kFullTurn;
      if (r < 0) r += kFullTurn;
      const float deg = static_cast<float>(static_cast<double>(r) / 60'000.0);
      out.rot = deg < 360.0f ? deg : 0.0f;
    }
  }
  out.flip_h = attr_bool(*xfrm, "flipH");
  out.flip_v = attr_bool(*xfrm, "flipV");
  return out;
}

}  // namespace docx::read
