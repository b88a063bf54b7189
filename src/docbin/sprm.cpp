/*
 * Turns modifiers from a property list into changes on character, paragraph and list records. The
 * list functions walk with for_each_sprm, keep the modifiers of their own group or opcodes and
 * pass on one at a time, so a later modifier overrides an earlier one. Out-of-range values are
 * clamped, ignored or replaced by a default, depending on the property. Numbering takes two steps:
 * list_sprms collects what a list says, and list_numbering lays it over what is inherited.
 */
#include "docbin/sprm.h"

#include <algorithm>

namespace docbin {

using doc::CharProps;
using doc::Highlight;
using doc::ParaProps;
using doc::Rgb;
using doc::Underline;

// Entry 0 has no value, so code that dereferences an entry must rule out index 0 first, as the
// text colour case does.
const std::array<std::optional<Rgb>, 17> kIcoPalette{{
    std::nullopt,
    Rgb{0x00, 0x00, 0x00},
    Rgb{0x00, 0x00, 0xFF},
    Rgb{0x00, 0xFF, 0xFF},
    Rgb{0x00, 0xFF, 0x00},
    Rgb{0xFF, 0x00, 0xFF},
    Rgb{0xFF, 0x00, 0x00},
    Rgb{0xFF, 0xFF, 0x00},
    Rgb{0xFF, 0xFF, 0xFF},
    Rgb{0x00, 0x00, 0x80},
    Rgb{0x00, 0x80, 0x80},
    Rgb{0x00, 0x80, 0x00},
    Rgb{0x80, 0x00, 0x80},
    Rgb{0x80, 0x00, 0x00},
    Rgb{0x80, 0x80, 0x00},
    Rgb{0x80, 0x80, 0x80},
    Rgb{0xC0, 0xC0, 0xC0},
}};

namespace {

// Highlight by colour index.
constexpr std::array<Highlight, 17> kHighlights{
    Highlight::None,     Highlight::Black,  Highlight::Blue,       Highlight::Turquoise,
    Highlight::BrightGreen, Highlight::Pink, Highlight::Red,       Highlight::Yellow,
    Highlight::White,    Highlight::DarkBlue, Highlight::Teal,     Highlight::Green,
    Highlight::Violet,   Highlight::DarkRed, Highlight::DarkYellow, Highlight::Gray50,
    Highlight::Gray25,
};

// Underline by code 0 to 27; codes above give single.
constexpr std::array<Underline, 28> kUnderlines{
    Underline::None,       Underline::Single,  Underline::Words,  Underline::Double,
    Underline::Dotted,     Underline::Single,  Underline::Thick,  Underline::Dash,
    Underline::Single,     Underline::DotDash, Underline::DotDotDash, Underline::Wave,
    Underline::Single,     Underline::Single,  Underline::Single, Underline::Single,
    Underline::Single,     Underline::Single,  Underline::Single, Underline::Single,
    Underline::Dotted,     Underline::Single,  Underline::Single, Underline::Thick,
    Underline::Dash,       Underline::DotDash, Underline::DotDotDash, Underline::DoubleWave,
};

// 0x80 leaves the field as it stands, 0x81 takes the opposite of `base`, and other non-zero values
// switch it on. With a bold base 0x81 gives not bold, and a second 0x81 gives the same, because
// `base` does not change during the walk.
void toggle(std::optional<bool>& field, const std::optional<bool>& base, Bytes operand) {
  if (operand.empty()) {
    field = false;
    return;
  }
  switch (operand[0]) {
    case 0x00: field = false; break;
    case 0x80: break;
    case 0x81: field = !base.value_or(false); break;
    default: field = true;
  }
}

float twips(std::int16_t v) { return static_cast<float>(v) / 20.0f; }

// Can only raise the flag: 0, 0x80, 0x81 and an empty operand leave the field untouched.
void set_flag(std::optional<bool>& field, Bytes operand) {
  if (operand.empty()) return;
  const std::uint8_t b = operand[0];
  if (b != 0 && b != 0x80 && b != 0x81) field = true;
}

}  // namespace

// The operands are views into `list`, so its bytes must outlive the result.
std::vector<Sprm> sprms(Bytes list) {
  std::vector<Sprm> out;
  for_each_sprm(list, [&](const Sprm& s) { out.push_back(s); });
  return out;
}

void apply_char_sprm(const Sprm& s, CharProps& c, const CharProps& base, const FontNames& fonts) {
  const Bytes op = s.operand;
  switch (s.opcode) {
    case 0x0835: toggle(c.bold, base.bold, op); break;
    case 0x0836: toggle(c.italic, base.italic, op); break;
    case 0x0837: toggle(c.strike, base.strike, op); break;
    case 0x083A: toggle(c.smallCaps, base.smallCaps, op); break;
    case 0x083B: toggle(c.caps, base.caps, op); break;
    case 0x083C: toggle(c.hidden, base.hidden, op); break;
    case 0x2A0C:
      // An index above 16 leaves the highlight alone, whereas an unknown underline code below
      // still gives a single line.
      if (!op.empty() && op[0] <= 16) c.highlight = kHighlights[op[0]];
      break;
    case 0x2A3E:
      if (!op.empty()) c.underline = op[0] < kUnderlines.size() ? kUnderlines[op[0]] : Underline::Single;
      break;
    case 0x2A42:
      if (op.empty() || op[0] > 16) break;
      c.color = op[0] == 0 ? doc::TextColor::automatic() : doc::TextColor::of(*kIcoPalette[op[0]]);
      break;
    case 0x4845:
      // Only the sign of the offset counts; how far the text is raised or lowered is not kept.
      if (const auto v = i16_at(op, 0))
        c.vertAlign = *v > 0 ? doc::VertAlign::Superscript
                             : (*v < 0 ? doc::VertAlign::Subscript : doc::VertAlign::Baseline);
      break;
    case 0x4A43:
      // Sizes come in half points: 24 gives 12 points, and 0 is raised to 1.
      if (const auto v = u16_at(op, 0)) c.size = std::clamp(static_cast<float>(*v) * 0.5f, 1.0f, 1638.0f);
      break;
    case 0x4A4F:
      // An index outside the font table keeps the font already set.
      if (const auto v = u16_at(op, 0); v && *v < fonts.size()) c.font = fonts[*v];
      break;
    case 0x6870:
      if (op.size() >= 3) c.color = doc::TextColor::of(Rgb{op[0], op[1], op[2]});
      break;
    default: break;
  }
}

void apply_char_sprms(CharProps& props, Bytes list, const FontNames& fonts) {
  if (list.size() < 2) return;
  // The copy must be taken before the walk: toggles compare with the record as it was on entry,
  // while `props` changes with each modifier. Lists under two bytes hold no opcode and skip the
  // copy.
  const CharProps base = props;
  for_each_sprm(list, [&](const Sprm& s) {
    if (s.group() == 2) apply_char_sprm(s, props, base, fonts);
  });
}

void apply_para_sprm(const Sprm& s, ParaProps& p) {
  const Bytes op = s.operand;
  switch (s.opcode) {
    case 0x2403:
    case 0x2461:
      // The operand is cast straight to the enum, so the first five values of doc::Align must keep
      // the numbering of the file. Codes from 5 up fall back to left.
      p.align = !op.empty() && op[0] < 5 ? static_cast<doc::Align>(op[0]) : doc::Align::Left;
      break;
    case 0x2405: set_flag(p.keepLines, op); break;
    case 0x2406: set_flag(p.keepNext, op); break;
    case 0x2407: set_flag(p.pageBreakBefore, op); break;
    case 0x2640:
      if (!op.empty()) p.outlineLevel = std::min<std::uint8_t>(op[0], 8);
      break;
    case 0x6412: {
      if (op.size() < 4) break;
      const std::int16_t d = *i16_at(op, 0);
      const std::uint16_t f = *u16_at(op, 2);
      // The second word selects a multiple, in 240ths of a line: 360 gives 1.5 lines. Otherwise
      // the sign decides: 240 is at least 12 points, -240 exactly 12.
      if (f == 1)
        p.lineSpacing = doc::LineSpacing::multiple(std::clamp(static_cast<float>(d) / 240.0f, 0.1f, 20.0f));
      else if (d >= 0)
        p.lineSpacing = doc::LineSpacing::at_least(std::min(twips(d), 1584.0f));
      else
        p.lineSpacing = doc::LineSpacing::exactly(std::min(-static_cast<float>(d) / 20.0f, 1584.0f));
      break;
    }
    case 0x840E:
    case 0x845D:
      // Indents may be negative, reaching into the margin, so they are clamped on both sides; the
      // paragraph spacing further down starts at 0.
      if (const auto v = i16_at(op, 0)) p.indentRight = std::clamp(twips(*v), -1000.0f, 1000.0f);
      break;
    case 0x840F:
    case 0x845E:
      if (const auto v = i16_at(op, 0)) p.indentLeft = std::clamp(twips(*v), -1000.0f, 1000.0f);
      break;
    case 0x8460:
      if (const auto v = i16_at(op, 0)) p.indentFirst = std::clamp(twips(*v), -1000.0f, 1000.0f);
      break;
    case 0xA413:
      if (const auto v = i16_at(op, 0)) p.spaceBefore = std::clamp(twips(*v), 0.0f, 3168.0f);
      break;
    case 0xA414:
      if (const auto v = i16_at(op, 0)) p.spaceAfter = std::clamp(twips(*v), 0.0f, 3168.0f);
      break;
    default: break;
  }
}

void apply_para_sprms(ParaProps& props, Bytes list) {
  for_each_sprm(list, [&](const Sprm& s) {
    if (s.group() == 1) apply_para_sprm(s, props);
  });
}

ListSprms list_sprms(Bytes list) {
  ListSprms out;
  for_each_sprm(list, [&](const Sprm& s) {
    if (s.opcode == 0x260A) {
      // Levels count from 0, so 8 is the ninth and deepest; larger values are pulled down to it.
      if (!s.operand.empty()) out.level = std::min<std::uint8_t>(s.operand[0], 8);
    } else if (s.opcode == 0x460B) {
      if (s.operand.size() == 2) out.instance = *i16_at(s.operand, 0);
    }
  });
  return out;
}

std::optional<doc::NumRef> list_numbering(const ListSprms& own, const std::optional<doc::NumRef>& inherited) {
  if (own.instance) {
    // A NumRef with number 0 differs from no value: it states that the paragraph is in no list,
    // and so overrides a list that its style would give.
    if (*own.instance == 0) return doc::NumRef{0, 0};
    // 2047 and above name the lists of older versions, which are not read.
    if (*own.instance < 1 || *own.instance > 2046) return inherited;
    // An instance without a level starts at level 0, whatever level was inherited: instance 7
    // alone gives list 7, level 0.
    return doc::NumRef{static_cast<std::uint32_t>(*own.instance), own.level.value_or(0)};
  }
  // A level counts only where there is a list to apply it to. Level 2 over an inherited list 5 at
  // level 0 gives list 5, level 2; with no inherited list it has no effect.
  if (own.level && inherited && inherited->num != 0) return doc::NumRef{inherited->num, *own.level};
  return inherited;
}

}  // namespace docbin
