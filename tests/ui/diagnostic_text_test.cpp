// The diagnostic texts the page fingerprints hash: equal records alike, any changed field apart.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "ui/page_view/diagnostic_text.h"

namespace {

using ui::diagnostic::text;

// Every variant differs from the base record in one field; all texts must differ.
template <class T>
void expect_distinct(const T& base, const std::vector<std::function<void(T&)>>& changes) {
  // The set starts with the base text, and an insertion succeeds only for a text not seen before.
  // Each change is therefore held against the base and against all earlier changes, not just
  // against the base.
  std::set<std::string> seen{text(base)};
  EXPECT_EQ(text(base), text(T(base)));
  for (std::size_t i = 0; i < changes.size(); ++i) {
    // Every change starts from a fresh copy, so the differences don't add up and a field left out
    // of the text can't hide behind an earlier change.
    T changed = base;
    changes[i](changed);
    EXPECT_TRUE(seen.insert(text(changed)).second) << "change " << i << ": " << text(changed);
  }
}

TEST(DiagnosticText, Forms) {
  // Whole numbers are written without a decimal part, so 1 stays "1" while 2.5 keeps its fraction.
  EXPECT_EQ(text(layout::ItemRect{1, 2.5F, 3, 4}), "Rect { x: 1, y: 2.5, w: 3, h: 4 }");
  // The written names belong to the text format and need not match the code: the type appears as
  // "Spin" and its rotation as "deg".
  EXPECT_EQ(text(layout::ItemTransform{90, 1, 0}), "Spin { deg: 90, flip_h: 1, flip_v: 0 }");
  EXPECT_EQ(text(doc::Rgb{1, 2, 255}), "Rgb(1, 2, 255)");
  EXPECT_EQ(text(doc::ShapeEffects{}), "ShapeEffects { shadow: None, glow: None, soft_edge: None }");
  doc::Border border;
  border.style = doc::BorderStyle::Single;
  border.width = 0.5F;
  EXPECT_EQ(text(border), "Border { style: single, width: 0.5, color: None, space: 0 }");
  doc::Watermark mark;
  mark.text = "SAY \"NO\"";
  EXPECT_EQ(text(mark), "Watermark { text: \"SAY \\\"NO\\\"\", font: \"Aptos\", color: Rgb(192, 192, 192), diagonal: true, "
                        "semitransparent: true }");
  // Equal records write alike, negative zero included.
  EXPECT_EQ(text(layout::ItemRect{-0.0F, 0, 0, 0}), text(layout::ItemRect{0, 0, 0, 0}));
}

TEST(DiagnosticText, EveryFieldCounts) {
  // The record type is spelled out because a braced list gives the template nothing to deduce it
  // from.
  expect_distinct<layout::ItemRect>({1, 2, 3, 4}, {[](auto& r) { r.x = 1.0001F; }, [](auto& r) { r.y = 0; },
                                                   [](auto& r) { r.w = 4; }, [](auto& r) { r.h = 3; }});
  // The tiny rotation tests the precision: with six fixed decimals, 1e-7 would be written as
  // 0.000000, the same as the base.
  expect_distinct<layout::ItemTransform>({0, 0, 0}, {[](auto& s) { s.rotation = 1e-7F; }, [](auto& s) { s.flip_h = 1; },
                                                     [](auto& s) { s.flip_v = 1; }});
  // Each value set here has to differ from the field's default. One that matched it would repeat
  // the base text and fail the test.
  expect_distinct<doc::Shadow>({}, {[](auto& s) { s.color.r = 1; }, [](auto& s) { s.transparency = 61; },
                                    [](auto& s) { s.blur = 5; }, [](auto& s) { s.distance = 2; },
                                    [](auto& s) { s.angle = 44; }, [](auto& s) { s.rotWithShape = true; }});
  expect_distinct<doc::Glow>({}, {[](auto& g) { g.color.b = 9; }, [](auto& g) { g.size = 1; },
                                  [](auto& g) { g.transparency = 1; }});
  // A setting that is present with default or zero values must not read like an absent one, which
  // is written as None.
  expect_distinct<doc::ShapeEffects>({}, {[](auto& e) { e.shadow = doc::Shadow{}; }, [](auto& e) { e.glow = doc::Glow{}; },
                                          [](auto& e) { e.softEdge = 0.0F; }});
  expect_distinct<doc::Watermark>({}, {[](auto& w) { w.text = "draft"; }, [](auto& w) { w.font = "Arial"; },
                                       [](auto& w) { w.color.g = 0; }, [](auto& w) { w.diagonal = false; },
                                       [](auto& w) { w.semitransparent = false; }});
  expect_distinct<doc::Border>({}, {[](auto& b) { b.style = doc::BorderStyle::Double; }, [](auto& b) { b.width = 1; },
                                    [](auto& b) { b.color = doc::Rgb{}; }, [](auto& b) { b.space = 4; }});
  // A field's text cannot pass for a neighbour's: quotes inside texts are escaped.
  doc::Watermark a;
  // Without escaping, both marks would contain text: "x", font: "y", font: "z", although their
  // fields differ.
  a.text = "x\", font: \"y";
  a.font = "z";
  doc::Watermark b;
  b.text = "x";
  b.font = "y\", font: \"z";
  EXPECT_NE(text(a), text(b));
}

TEST(StyleFingerprintText, SheetAndThemeColours) {
  const doc::Document document = doc::Document::create();
  const std::string text =
      ui::diagnostic::style_fingerprint_text(document.styles, document.settings.themeColors);
  EXPECT_TRUE(text.starts_with("[{\"defaultChr\":")) << text.substr(0, 80);
  // The theme colours close the text as twelve red, green and blue triples. With no colours the
  // list stays in place as an empty pair of brackets.
  EXPECT_TRUE(text.ends_with(",[[0,0,0],[255,255,255],[14,40,65],[232,232,232],[21,96,130],[233,113,50],[25,107,36],"
                             "[15,158,213],[160,43,147],[78,167,46],[70,120,134],[150,96,125]]]"))
      << text.substr(text.size() - 200);
  EXPECT_NE(text.find("\"chr\":{}"), std::string::npos);  // a style that sets no character formatting
  const std::string without = ui::diagnostic::style_fingerprint_text(document.styles, {});
  EXPECT_TRUE(without.ends_with("},[]]")) << without.substr(without.size() - 40);
  // The same input has to give the same text on every call, or a page would look changed when
  // nothing in it was.
  EXPECT_EQ(ui::diagnostic::style_fingerprint_text(document.styles, {}), without);
  doc::StyleSheet changed = document.styles;
  // One letter added to a single style name must show in the text, just as a colour list alone
  // must below.
  changed.styles.at(0).name += "x";
  EXPECT_NE(ui::diagnostic::style_fingerprint_text(changed, {}), without);
  EXPECT_NE(ui::diagnostic::style_fingerprint_text(document.styles, {doc::Rgb{1, 2, 3}}), without);
}

}  // namespace
