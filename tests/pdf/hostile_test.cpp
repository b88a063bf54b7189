/*
 * Feeds the PDF writer values at and beyond its limits and expects well-formed output. The first
 * tests pin down how single numbers, names, strings and page sizes are written. The last one
 * builds layouts from a seeded generator of random display items, exports each layout tagged and
 * untagged, and has every file validated. Finally it counts drawing operators, so that a writer
 * which simply dropped all the input would not pass.
 */
#include <gtest/gtest.h>

#include <random>

#include "doc/document.h"
#include "pdf/gen/syntax.h"
#include "pdf_test_util.h"

namespace {

using namespace pdf_test;
using layout::DisplayItem;

// Values are rounded to the given number of decimals and trailing zeros go, so 99.9996 becomes
// "100" and 0.0004 becomes "0". Minus zero loses its sign, sizes beyond a thousand million are
// clamped, and NaN and infinity become 0, since PDF has no notation for them.
TEST(PdfSyntax, Numbers) {
  const std::vector<std::pair<double, std::string>> cases = {
      {0, "0"},
      {-0.0, "0"},
      {1, "1"},
      {-2.5, "-2.5"},
      {0.1234, "0.123"},
      {0.0004, "0"},
      {-0.0006, "-0.001"},
      {1e12, "1000000000"},
      {-1e300, "-1000000000"},
      {NAN, "0"},
      {INFINITY, "0"},
      {612, "612"},
      {99.9996, "100"},
  };
  for (const auto& [v, expected] : cases) {
    std::string out;
    pdf::gen::put_real(out, v, 3);
    EXPECT_EQ(out, expected) << v;
  }
  std::string six;
  pdf::gen::put_real(six, 0.70710678, 6);
  EXPECT_EQ(six, "0.707107");
}

TEST(PdfSyntax, NamesAndStrings) {
  std::string out;
  // In a name, the blank, the delimiters, # itself and bytes outside ASCII become # and two hex
  // digits. It works byte by byte, so the two-byte é gives #C3#A9.
  pdf::gen::put_name(out, "A B#(c)/\xC3\xA9");
  EXPECT_EQ(out, "/A#20B#23#28c#29#2F#C3#A9");
  out.clear();
  pdf::gen::put_text_string(out, "a(b)\\c");
  EXPECT_EQ(out, "(a\\(b\\)\\\\c)");
  out.clear();
  // Text beyond ASCII turns into UTF-16 in hex behind the mark FEFF: é is 00E9, the emoji takes
  // the surrogate pair D83D DE00, and the stray last byte becomes the replacement character FFFD.
  pdf::gen::put_text_string(out, "\xC3\xA9\xF0\x9F\x98\x80\xFF");
  EXPECT_EQ(out, "<FEFF00E9D83DDE00FFFD>");
  out.clear();
  // Octal escapes take three digits, so a digit that follows in the string can't be read as part
  // of one.
  pdf::gen::put_byte_string(out, std::string("\n\x01", 2));
  EXPECT_EQ(out, "(\\012\\001)");
}

// A side is held between 3 and 14400 points: 2 and -5 become 3, and 20000 becomes 14400. A side
// that is not finite falls back to 612.
TEST(PdfHostile, PageSizes) {
  struct Case {
    float width, height;
    const char* box;
  };
  for (const Case& c : {Case{20000, 2, "/MediaBox [0 0 14400 3]"}, Case{NAN, INFINITY, "/MediaBox [0 0 612 612]"},
                        Case{-5, 595.5f, "/MediaBox [0 0 3 595.5]"}}) {
    const auto bytes = export_items(doc::Document::create(), {}, raw_options(), c.width, c.height);
    ASSERT_TRUE(bytes.has_value());
    EXPECT_NE(as_text(*bytes).find(c.box), std::string::npos) << c.box;
    PdfFile file(*bytes);
    file.expect_valid();
  }
}

// Random items with values from the edges of what floats can hold, groups nested in each
// other, glyph ids past the font's end, text that is not UTF-8 and clusters out of range.
class Garbage {
 public:
  // The seed alone sets the engine's start, so a seed printed by a failing run can be tried again
  // by itself.
  explicit Garbage(unsigned seed) : rng_(seed) {}

  // About one value in three is an edge case; the others lie on or near an ordinary page.
  float f() {
    static constexpr float kEdges[] = {NAN,       INFINITY, -INFINITY, 0,    -0.0f, 1e6f,   -1e6f,
                                       999999.9f, 1e30f,    -1e-39f,   5000, 5001,  0.001f, 1e-7f};
    if (pick(3) == 0) return kEdges[pick(std::size(kEdges))];
    return std::uniform_real_distribution<float>(-700, 1500)(rng_);
  }
  // Gives 0 to n - 1. n must be at least 1, because n - 1 would wrap round at 0.
  std::size_t pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_); }
  std::string bytes() {
    std::string s(pick(12), '\0');
    for (char& c : s) c = static_cast<char>(pick(256));
    return s;
  }
  doc::Rgb rgb() { return {static_cast<std::uint8_t>(pick(256)), static_cast<std::uint8_t>(pick(256)), 0}; }

  // The three group kinds are drawn only below depth 3. At depth 3 the choice is limited to the
  // eight kinds without children, which ends the recursion through list().
  DisplayItem item(int depth) {
    switch (pick(depth < 3 ? 11 : 8)) {
      case 0: {
        DisplayItem::GlyphRun run;
        run.face = dejavu();
        run.size = pick(2) ? 12 : f();
        run.text = bytes();
        for (std::size_t i = pick(8); i > 0; --i) {
          // Half the ids are below 7000, the others range up to about a million. Sources are added
          // by chance, so there can be fewer of them than glyphs, and a range may end before it
          // starts.
          run.glyphs.push_back({static_cast<std::uint32_t>(pick(2) ? pick(7000) : pick(1u << 20)), f(), f()});
          if (pick(2)) run.sources.emplace_back(pick(20), pick(20));
        }
        if (pick(3) == 0) run.link = pick(2) ? "#" + bytes() : bytes();
        run.alpha = f();
        run.synthetic_bold = pick(2);
        run.synthetic_italic = pick(2);
        return run;
      }
      case 1:
        return DisplayItem::FillRect{f(), f(), f(), f(), f(), rgb()};
      case 2: {
        DisplayItem::Line l{f(), f(), f(), f(), f(), f(), rgb(), static_cast<layout::LineDash>(pick(6))};
        return l;
      }
      case 3: {
        DisplayItem::Picture p;
        // "p.png" is the one name the test document has media for; random bytes stand for a
        // picture that is very likely absent.
        p.media = pick(2) ? "p.png" : bytes();
        p.x = f(), p.y = f(), p.width = f(), p.height = f();
        p.crop = {f(), f(), f(), f()};
        p.alpha = f();
        return p;
      }
      case 4: {
        DisplayItem::Shape s;
        s.kind = static_cast<doc::ShapeKind>(pick(12));
        s.x = f(), s.y = f(), s.width = f(), s.height = f(), s.stroke_width = f();
        if (pick(2)) s.fill = rgb();
        if (pick(2)) s.stroke = rgb();
        if (pick(2)) s.effects.shadow = doc::Shadow{rgb(), f(), f(), f(), f(), false};
        if (pick(2)) s.effects.glow = doc::Glow{rgb(), f(), f()};
        if (pick(2)) s.effects.softEdge = f();
        return s;
      }
      case 5: {
        DisplayItem::Polyline ink;
        // Zero to five points, so a stroke may have none or a single one.
        for (std::size_t i = pick(6); i > 0; --i) ink.points.push_back({f(), f()});
        ink.width = f(), ink.alpha = f(), ink.color = rgb();
        return ink;
      }
      case 6: {
        DisplayItem::Path path;
        // The commands come in random order, so a path need not open with any particular one.
        for (std::size_t i = pick(8); i > 0; --i) {
          path.commands.push_back(
              layout::PathCmd{static_cast<layout::PathCmd::Tag>(pick(4)), {{f(), f()}, {f(), f()}, {f(), f()}}});
        }
        if (pick(2)) path.fill = rgb();
        if (pick(2)) path.stroke = rgb();
        path.stroke_width = f();
        return path;
      }
      case 7:
        return DisplayItem::MarkLabel{bytes(), f(), f(), f()};
      case 8: {
        DisplayItem::FigureGroup g;
        g.items = list(depth + 1);
        g.alt_text = bytes();
        return g;
      }
      case 9: {
        DisplayItem::OrientedGroup g;
        g.items = list(depth + 1);
        g.origin_x = f(), g.origin_y = f();
        g.orientation = static_cast<std::uint8_t>(pick(4));
        return g;
      }
      default: {
        DisplayItem::TransformedGroup g;
        g.items = list(depth + 1);
        g.rotation = f(), g.centre_x = f(), g.centre_y = f();
        g.flip_h = pick(2), g.flip_v = pick(2);
        return g;
      }
    }
  }
  layout::DisplayList list(int depth) {
    layout::DisplayList out;
    for (std::size_t i = pick(6); i > 0; --i) out.push_back(item(depth));
    return out;
  }

 private:
  std::mt19937 rng_;
};

TEST(PdfHostile, RandomDisplayListsGiveValidFiles) {
  doc::Document document = doc::Document::create();
  document.core.title = "\xFF\xFE bad \xC0";
  document.core.keywords = "\x01;\x7F";
  document.settings.watermark = doc::Watermark{};
  document.settings.watermark->text = "\xE2\x80";
  // The entry exists but is two bytes long, so looking up the picture succeeds and decoding it
  // can't.
  document.media["p.png"] = std::make_shared<const std::vector<std::uint8_t>>(std::vector<std::uint8_t>{0x89, 'P'});
  std::size_t texts = 0, paths = 0;
  for (unsigned seed = 1; seed <= 12; ++seed) {
    Garbage g(seed);
    TestLayout t;
    for (int p = 0; p < 3; ++p) {
      t.add_page(g.f(), g.f());
      for (int i = 0; i < 6; ++i)
        t.add_fragment(p, doc::StoryRef::body(), {static_cast<std::uint32_t>(g.pick(4))}, g.f(), g.f(), g.list(0));
      t.add_other(p, g.list(0));
    }
    // The same layout is written both ways, so structure tags and plain content meet the same
    // input.
    for (bool tagged : {true, false}) {
      pdf::PdfExportOptions options;
      options.tagged = tagged;
      options.compress = seed % 2 == 0;
      const auto bytes = pdf::build_pdf_for_pages(document, t.layout, options, t.services());
      ASSERT_TRUE(bytes.has_value()) << seed << ": " << bytes.error().text();
      PdfFile file(*bytes);
      file.expect_valid();
      EXPECT_EQ(file.pages(), 3);
      // Operators can be searched for in uncompressed files alone, which are those of the odd
      // seeds. BT opens a text object and l draws a line to a point.
      if (!options.compress) {
        texts += count(as_text(*bytes), "\nBT\n");
        paths += count(as_text(*bytes), " l\n");
      }
    }
  }
  // Not everything was thrown away.
  EXPECT_GT(texts, 10u);
  EXPECT_GT(paths, 10u);
}

}  // namespace
