/*
 * Checks character formatting in its two forms: CharProps, where each field may be unset, and
 * EffectiveCharFormat, where defaults, fallbacks and limits have been applied. Records are layered
 * with overlay and then turned into the effective form by to_effective, so the tests follow fields
 * through both steps. The main thread is the pairing of size, bold, italic and font with their
 * complex-script twins, which follow the main field unless set themselves. The rest covers the
 * conversion of colors and names to and from text, where unknown input yields a fallback or an
 * empty result.
 */
#include "doc/char_props.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace doc {
namespace {

// NaN is unequal to itself, and the equality tests below depend on that.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// A record with all 38 fields set, none to its resolved default.
CharProps full_record() {
  CharProps c;
  c.style = "Strong";
  c.font = "Georgia";
  c.size = 14;
  c.bold = true;
  c.italic = true;
  c.underline = Underline::Wave;
  c.underlineColor = Rgb{1, 2, 3};
  c.strike = true;
  c.doubleStrike = true;
  c.color = TextColor::of(Rgb{4, 5, 6});
  c.highlight = Highlight::Teal;
  c.shading = Rgb{7, 8, 9};
  c.border = Border{BorderStyle::Double, 1, Rgb{9, 9, 9}, 2};
  c.vertAlign = VertAlign::Subscript;
  c.caps = true;
  c.smallCaps = true;
  c.hidden = true;
  c.spacing = 1.5f;
  c.scale = 90;
  c.position = 3;
  c.kern = 8;
  c.outline = true;
  c.shadow = true;
  c.emboss = true;
  c.engrave = true;
  c.lang = "de-DE";
  c.noProof = true;
  c.rtl = true;
  c.cs = true;
  c.fontCs = "Arial";
  // The complex-script values differ from the main ones on purpose, 13 against 14 and false
  // against true, so a twin wrongly copied from its main field shows up.
  c.sizeCs = 13;
  c.boldCs = false;
  c.italicCs = false;
  c.langBidi = "ar-SA";
  c.link = "https://example.com";
  c.ins = 1;
  c.del = 2;
  CharProps old;
  old.bold = false;
  // The tracked change holds a revision number and a full older record, so a CharProps can contain
  // another CharProps.
  c.fmtChange = PropChange<CharProps>{3, old};
  return c;
}

TEST(CharProps, OverlayCarriesEveryFieldAndDefaultChangesNothing) {
  const CharProps full = full_record();
  CharProps onto_empty;
  onto_empty.overlay(full);
  // A field that overlay forgot would stay unset here and break the equality, so a new field
  // belongs in full_record as well. It also shows that the upper record's own twins survive:
  // sizeCs stays 13 although size is set too.
  EXPECT_EQ(onto_empty, full);

  CharProps unchanged = full;
  unchanged.overlay(CharProps{});
  EXPECT_EQ(unchanged, full);
}

TEST(CharProps, OverlayOfMainPropertyUnsetsItsComplexScriptTwin) {
  CharProps base;
  base.sizeCs = 10;
  base.boldCs = true;
  base.italicCs = true;
  CharProps top;
  top.size = 14;
  top.bold = false;
  // Setting a main property clears the lower layer's twin. Without that, a new size of 14 would
  // leave complex-script text at the old 10.
  base.overlay(top);
  EXPECT_EQ(base.size, 14);
  EXPECT_FALSE(base.sizeCs);
  // On the record this asks whether the optional is set, not whether its value is false. On the
  // effective format below, the same check reads a plain bool.
  EXPECT_FALSE(base.boldCs);
  EXPECT_EQ(base.italicCs, true);  // italic not set on top: twin kept
  const EffectiveCharFormat e = base.to_effective();
  EXPECT_EQ(e.sizeCs, 14);
  EXPECT_FALSE(e.boldCs);

  CharProps both;
  both.size = 20;
  both.sizeCs = 22;
  base.overlay(both);
  // When the upper layer sets both, its twin is kept: 22, not unset and not 20.
  EXPECT_EQ(base.sizeCs, 22);
}

TEST(CharProps, OverlayReplacesTrackedChangeWithDeepCopy) {
  CharProps base;
  base.fmtChange = PropChange<CharProps>{1, CharProps{}};
  CharProps top;
  CharProps old;
  old.font = "Old";
  top.fmtChange = PropChange<CharProps>{7, old};
  // The upper record's change replaces the lower one whole; revision 1 and its old record are not
  // merged in.
  base.overlay(top);
  ASSERT_TRUE(base.fmtChange);
  EXPECT_EQ(base.fmtChange->rev, 7u);
  top.fmtChange->old.font = "Changed";  // the copy is independent
  EXPECT_EQ(base.fmtChange->old.font, "Old");
}

TEST(CharProps, CopiesAreDeepAndCompareByValue) {
  const CharProps a = full_record();
  CharProps b = a;
  EXPECT_EQ(a, b);
  // The copy owns a separate old record, yet the two compare equal, so equality looks at the
  // contents and not at the pointer.
  EXPECT_NE(a.fmtChange.get(), b.fmtChange.get());
  b.fmtChange->old.bold = true;
  EXPECT_NE(a, b);
  b.fmtChange.reset();
  // A change present on one side only makes the records unequal, and the comparison has to cope
  // with the empty side.
  EXPECT_NE(a, b);
  EXPECT_TRUE(CharProps{}.is_default());
  EXPECT_FALSE(a.is_default());
}

TEST(CharProps, NaNMakesRecordsUnequal) {
  CharProps a;
  a.size = kNaN;
  const CharProps copy = a;
  // Even an exact copy is unequal once a NaN is in it, so code that detects changes by comparing
  // records will see such a record as changed each time.
  EXPECT_NE(a, copy);
  EXPECT_FALSE(a.is_default());
  CharProps b;
  b.size = 11;
  EXPECT_NE(a, b);
  // A NaN inside the tracked change's old record counts as well.
  CharProps outer;
  CharProps old;
  old.spacing = kNaN;
  outer.fmtChange = PropChange<CharProps>{0, old};
  EXPECT_NE(outer, CharProps(outer));
}

TEST(CharProps, Continuation) {
  CharProps linked;
  linked.style = "Hyperlink";
  linked.link = "https://example.com";
  linked.bold = true;
  CharProps only_bold;
  only_bold.bold = true;
  // Text that continues after a link loses the link and the Hyperlink style together but keeps
  // formatting such as bold.
  EXPECT_EQ(linked.continuation(), only_bold);

  CharProps unlinked;
  unlinked.style = "Hyperlink";
  unlinked.bold = true;
  // Without a link the Hyperlink style is ordinary formatting and stays.
  EXPECT_EQ(unlinked.continuation(), unlinked);

  CharProps other_style = linked;
  other_style.style = "Strong";
  // Only the Hyperlink style goes away with the link; another character style on linked text is
  // kept.
  EXPECT_EQ(other_style.continuation().style, "Strong");
  EXPECT_FALSE(other_style.continuation().link);
}

TEST(CharProps, LinkAndTrackingSplit) {
  const CharProps full = full_record();
  const CharProps rest = full.without_link_and_tracking();
  EXPECT_FALSE(rest.link || rest.ins || rest.del || rest.fmtChange);
  EXPECT_EQ(rest.font, "Georgia");

  const CharProps kept = full.link_and_tracking();
  CharProps expected;
  expected.link = full.link;
  expected.ins = 1;
  expected.del = 2;
  expected.fmtChange = full.fmtChange;
  EXPECT_EQ(kept, expected);

  CharProps rebuilt = kept;
  // The two halves share no set field, so laying one over the other restores the full record. A
  // new field has to land in exactly one of them.
  rebuilt.overlay(rest);
  EXPECT_EQ(rebuilt, full);
}

TEST(CharProps, EffectiveOfDefaultRecord) {
  const EffectiveCharFormat e = CharProps{}.to_effective();
  EXPECT_EQ(e.font, "Aptos");
  EXPECT_EQ(e.fontCs, "Aptos");
  // This is the built-in fallback of 11; a document's style sheet can supply another size before
  // this point.
  EXPECT_EQ(e.size, 11);
  EXPECT_EQ(e.sizeCs, 11);
  EXPECT_EQ(e.spacing, 0);
  EXPECT_EQ(e.scale, 100);
  EXPECT_EQ(e.position, 0);
  EXPECT_TRUE(e.color.is_auto());
  EXPECT_EQ(e.underline, Underline::None);
  EXPECT_EQ(e.vertAlign, VertAlign::Baseline);
  EXPECT_FALSE(e.bold || e.italic || e.strike || e.doubleStrike || e.caps || e.smallCaps ||
               e.hidden || e.outline || e.shadow || e.emboss || e.engrave || e.noProof || e.rtl ||
               e.cs || e.boldCs || e.italicCs);
  EXPECT_FALSE(e.highlight || e.shading || e.border || e.link || e.lang || e.ins || e.del ||
               e.fmt || e.underlineColor);
  // The defaults applied by to_effective and those of a default-constructed EffectiveCharFormat
  // must stay the same.
  EXPECT_EQ(e, EffectiveCharFormat{});
}

TEST(CharProps, EffectiveCarriesSetFields) {
  const EffectiveCharFormat e = full_record().to_effective();
  EXPECT_EQ(e.font, "Georgia");
  EXPECT_EQ(e.fontCs, "Arial");
  EXPECT_EQ(e.size, 14);
  EXPECT_EQ(e.sizeCs, 13);
  EXPECT_TRUE(e.bold);
  EXPECT_FALSE(e.boldCs);  // the twin's own value wins
  EXPECT_EQ(e.highlight, (Rgb{0, 128, 128}));
  EXPECT_EQ(e.color, TextColor::of(Rgb{4, 5, 6}));
  // The effective format carries only the revision number of the formatting change, not the old
  // record.
  EXPECT_EQ(e.fmt, 3u);
  EXPECT_EQ(e.lang, "de-DE");
  EXPECT_EQ(e.link, "https://example.com");
  ASSERT_TRUE(e.border);
  EXPECT_EQ(e.border->style, BorderStyle::Double);

  // Returns the format for complex-script text by moving the twins into the main fields: the font
  // becomes Arial, the size 13, and bold and italic are false. Fields without a twin, such as
  // underline, pass through unchanged.
  const EffectiveCharFormat cs = e.complex_script();
  EXPECT_EQ(cs.font, "Arial");
  EXPECT_EQ(cs.size, 13);
  EXPECT_FALSE(cs.bold);
  EXPECT_FALSE(cs.italic);
  EXPECT_EQ(cs.fontCs, "Arial");
  EXPECT_EQ(cs.underline, Underline::Wave);

  CharProps twins;
  twins.font = "Times";
  twins.size = 9;
  twins.bold = true;
  twins.italic = true;
  const EffectiveCharFormat t = twins.to_effective();
  // With no twin set, each one follows its main field.
  EXPECT_EQ(t.fontCs, "Times");
  EXPECT_EQ(t.sizeCs, 9);
  EXPECT_TRUE(t.boldCs);
  EXPECT_TRUE(t.italicCs);
}

// One row of the limits table. The member pointers choose which field is set and which is read, so
// a single loop can test different fields.
struct ClampCase {
  const char* what;
  std::optional<float> CharProps::*field;
  float given;
  float EffectiveCharFormat::*out;
  float expected;
};

TEST(CharProps, EffectiveClampsNumbers) {
  // Finite values go to the nearest limit: 2000 becomes 1638 and 0.5 becomes 1. NaN and infinity
  // are no usable sizes, so they give the default 11 and not a limit.
  const ClampCase cases[] = {
      {"size high", &CharProps::size, 2000, &EffectiveCharFormat::size, 1638},
      {"size low", &CharProps::size, 0.5f, &EffectiveCharFormat::size, 1},
      {"size NaN", &CharProps::size, kNaN, &EffectiveCharFormat::size, 11},
      {"size inf", &CharProps::size, INFINITY, &EffectiveCharFormat::size, 11},
      {"scale 0", &CharProps::scale, 0, &EffectiveCharFormat::scale, 1},
      {"scale high", &CharProps::scale, 700, &EffectiveCharFormat::scale, 600},
      {"position high", &CharProps::position, 1000, &EffectiveCharFormat::position, 800},
      {"position low", &CharProps::position, -1000, &EffectiveCharFormat::position, -800},
      {"spacing low", &CharProps::spacing, -150, &EffectiveCharFormat::spacing, -100},
      {"sizeCs high", &CharProps::sizeCs, 5000, &EffectiveCharFormat::sizeCs, 1638},
  };
  for (const ClampCase& c : cases) {
    CharProps p;
    // Member access binds tighter than .*, so this reads as p.*(c.field).
    p.*c.field = c.given;
    EXPECT_EQ(p.to_effective().*c.out, c.expected) << c.what;
  }
  CharProps big;
  big.size = 2000;
  EXPECT_EQ(big.to_effective().sizeCs, 1638);  // the fallback is clamped too
}

TEST(CharProps, BorderAndHighlightResolution) {
  struct Case {
    Border border;
    bool visible;
  };
  // Either a width of 0 or the style None is enough to hide a border: a Single line of width 0 and
  // a None border of width 2 both resolve to nothing.
  const Case cases[] = {
      {{BorderStyle::Single, 0, std::nullopt, 0}, false},
      {{BorderStyle::None, 2, std::nullopt, 0}, false},
      {{BorderStyle::Single, 0.5f, Rgb{1, 1, 1}, 3}, true},
  };
  for (const Case& c : cases) {
    CharProps p;
    p.border = c.border;
    const auto e = p.to_effective();
    EXPECT_EQ(e.border.has_value(), c.visible);
    if (c.visible) {
      EXPECT_EQ(*e.border, c.border);
    }
  }

  CharProps h;
  h.highlight = Highlight::Gray50;
  EXPECT_EQ(h.to_effective().highlight, (Rgb{128, 128, 128}));
  // None is a set value, so as an upper layer it can switch off a highlight from below, while the
  // effective format simply has no color.
  h.highlight = Highlight::None;
  EXPECT_FALSE(h.to_effective().highlight);
  EXPECT_EQ(highlight_color(Highlight::Gray25), (Rgb{192, 192, 192}));
  EXPECT_EQ(highlight_color(Highlight::DarkYellow), (Rgb{128, 128, 0}));
}

TEST(ParseHexColor, Cases) {
  struct Case {
    const char* text;
    std::optional<Rgb> expected;
  };
  // The pairs are hexadecimal: 1a is 26, 2B is 43 and 3c is 60. Leading # signs and white space
  // around the text are dropped, but exactly six digits must remain, so the short form "abc" is
  // refused. The invalid UTF-8 case is split in two because "\xfe" would otherwise take in the
  // digits after it.
  const Case cases[] = {
      {"1a2B3c", Rgb{26, 43, 60}},
      {"  #1a2B3c\t", Rgb{26, 43, 60}},
      {"###1a2B3c", Rgb{26, 43, 60}},
      {"\u00a0\u30001a2B3c\u2003", Rgb{26, 43, 60}},  // Unicode white space
      {"FFFFFF", Rgb{255, 255, 255}},
      {"abc", std::nullopt},
      {"1a2b3c4", std::nullopt},
      {"1a2b3g", std::nullopt},
      {"", std::nullopt},
      {"#", std::nullopt},
      {"auto", std::nullopt},
      {"1a 2b3c", std::nullopt},
      {"\xff\xfe"
       "1a2b3c",
       std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_hex_color(c.text), c.expected) << c.text;
}

TEST(HexColor, WritesUpperCaseDigitsThatReadBack) {
  EXPECT_EQ(hex_color(Rgb{0, 0, 0}), "000000");
  EXPECT_EQ(hex_color(Rgb{26, 43, 60}), "1A2B3C");
  // Each channel takes two digits, so 15 is written 0F; without the leading zero the text would
  // not read back.
  EXPECT_EQ(hex_color(Rgb{255, 15, 160}), "FF0FA0");
  for (const Rgb c : {Rgb{1, 2, 3}, Rgb{0xAB, 0xCD, 0xEF}, Rgb{255, 255, 255}}) {
    EXPECT_EQ(parse_hex_color(hex_color(c)), c);
  }
}

TEST(OoxmlNames, HighlightUnderlineBorderStyle) {
  EXPECT_EQ(highlight_from_ooxml("yellow"), Highlight::Yellow);
  EXPECT_EQ(highlight_from_ooxml("Yellow"), Highlight::None);
  // The OOXML names are shifted against the enum: "green" is BrightGreen and "darkGreen" is Green,
  // so matching by similar name would pick the wrong color.
  EXPECT_EQ(highlight_from_ooxml("green"), Highlight::BrightGreen);
  EXPECT_EQ(highlight_from_ooxml("darkGreen"), Highlight::Green);
  EXPECT_EQ(highlight_from_ooxml("darkGray"), Highlight::Gray50);
  EXPECT_EQ(highlight_from_ooxml("lightGray"), Highlight::Gray25);
  EXPECT_EQ(highlight_from_ooxml("gray50"), Highlight::None);

  EXPECT_EQ(underline_from_ooxml("wavyDouble"), Underline::DoubleWave);
  // An unknown underline name gives Single, so the text stays underlined. This name is close to
  // the OOXML "wavyDouble" but is not it, and "None" below fails on its capital letter.
  EXPECT_EQ(underline_from_ooxml("doubleWave"), Underline::Single);
  EXPECT_EQ(underline_from_ooxml("dashLongHeavy"), Underline::Dash);
  EXPECT_EQ(underline_from_ooxml("dashDotDotHeavy"), Underline::DotDotDash);
  EXPECT_EQ(underline_from_ooxml("none"), Underline::None);
  EXPECT_EQ(underline_from_ooxml("None"), Underline::Single);

  EXPECT_EQ(border_style_from_ooxml("nil"), BorderStyle::None);
  // There are fewer border styles than OOXML names, so several names share the nearest style, and
  // unknown ones give a Single line.
  EXPECT_EQ(border_style_from_ooxml("dotDotDash"), BorderStyle::DotDash);
  EXPECT_EQ(border_style_from_ooxml("doubleWave"), BorderStyle::Wave);
  EXPECT_EQ(border_style_from_ooxml("dashSmallGap"), BorderStyle::Dashed);
  EXPECT_EQ(border_style_from_ooxml("threeDEmboss"), BorderStyle::Single);
  EXPECT_EQ(border_style_from_ooxml("apples"), BorderStyle::Single);
  EXPECT_EQ(border_style_from_ooxml(std::string(10000, 'x')), BorderStyle::Single);
}

TEST(EnumNames, RoundTripAndUnknown) {
  EXPECT_EQ(enum_name(Underline::DoubleWave), "doubleWave");
  EXPECT_EQ(enum_from_name<Underline>("dotDotDash"), Underline::DotDotDash);
  EXPECT_EQ(enum_name(Highlight::Gray50), "gray50");
  EXPECT_EQ(enum_from_name<Highlight>("brightGreen"), Highlight::BrightGreen);
  // Names match by exact case, and an unknown one gives an empty optional instead of a fallback
  // style.
  EXPECT_FALSE(enum_from_name<BorderStyle>("Single"));
  // A value outside the enum gives an empty name, so the lookup must not index a table without a
  // range check.
  EXPECT_EQ(enum_name(static_cast<VertAlign>(7)), "");
}

}  // namespace
}  // namespace doc
