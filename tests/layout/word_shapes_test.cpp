// Texts put together from words shaped once give exactly what shaping them whole gives, in
// faces whose lookups reach across spaces in different ways; and the table of shaped words
// keeps what is used as it starts afresh.
#include "layout/inline/word_shapes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "fonts/builtin_fonts.h"
#include "fonts/face.h"
#include "layout/inline/shaper.h"

namespace {

using layout::ShaperGlyph;

// A face of its own (words kept for another face do not serve it) from a font file, or from a
// font compiled into the program when the path names one ("builtin:N").
const fonts::fontdb::Face* face_file(const std::string& path) {
  std::vector<std::uint8_t> data;
  if (path.starts_with("builtin:")) {
    const auto& font = fonts::fontdb::builtin_fonts()[std::stoul(path.substr(8))];
    data.assign(font.bytes.begin(), font.bytes.end());
  } else {
    std::ifstream in(path, std::ios::binary);
    data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  auto face = fonts::fontdb::Face::parse(fonts::fontdb::FontData::owned(std::move(data)), 0, path, "Regular",
                                         std::nullopt, {});
  return face ? fonts::fontdb::shared_face(face) : nullptr;
}

// Caladea kerns spaces with their neighbours (words join everywhere), Carlito's and Inter's
// contextual alternates look at spaces (words join where the shaper says so), DejaVu has
// substitutions of spaces the shaper does not apply unasked, Liberation kerns through its old
// table as well, Source Sans 3 and Source Serif 4 (compiled in) substitute spaces in fractions.
const char* const kFaces[] = {
    "/usr/share/fonts/truetype/crosextra/Caladea-Regular.ttf",
    "/usr/share/fonts/truetype/crosextra/Carlito-Regular.ttf",
    "/usr/share/fonts/truetype/crosextra/Carlito-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf",
    "/usr/share/fonts/opentype/inter/Inter-Regular.otf",
    "builtin:0",
    "builtin:4",
};

const char* const kTexts[] = {
    "the layout engine breaks the paragraph into the lines of the page",
    "office affine fluffy fit fjord ffi ff fl",                // ligatures at word starts and ends
    "AVATAR To Ty. Yo! WAVE \"T\" 'Y' T, A. V; L' Av",          // kerning into and out of spaces
    "  two  leading,   many inner and trailing spaces   ",
    "a b c d e f g h i j k l m n o p q r s t u v w x y z A B C T V W Y",
    "1/2 3\xE2\x81\x84" "4 (5) [6] {7} 8% \xE2\x80\x9Cquoted\xE2\x80\x9D \xE2\x80\x94 dash \xE2\x80\xA6",
    "a \xCC\x81" "b e\xCC\x81 x \xCC\x88 y",                        // marks right after spaces
    "bad \xFF bytes \xC3 and \xE2\x82 cut",                       // invalid UTF-8 beside spaces
    "\xCE\xBA\xCE\xB1\xCE\xBB\xCE\xB7\xCE\xBC\xCE\xAD\xCF\x81\xCE\xB1 \xCE\xBA\xCF\x8C\xCF\x83\xCE\xBC\xCE\xB5",  // Greek
    "\xD0\xBF\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xD0\xBC\xD0\xB8\xD1\x80",                        // Cyrillic
    "averyveryveryveryveryveryverylongwordthatthetabledoesnotkeepatall and then short ones",
    "x",
    " ",
    "2 x 3 and 10 x 20 cm",  // Inter's contextual alternates make a multiplication sign of "x"
    "1\xE2\x81\x84" "2 cup, 3\xE2\x81\x84" "4 mile and 12 \xE2\x81\x84 34 or 5\xE2\x81\x84 x",  // fractions beside spaces
    "soft\xC2\xAD hyphen zero\xE2\x80\x8B width \xE2\x80\x8Djoiner \xE2\x80\x8B",  // invisible characters by spaces
    "\xC7\xAD e\xCC\x81",  // a letter the face decomposes into several marks, beside a word with a mark
};

TEST(WordShapes, TextsFromWordsAreShapedAsWhole) {
  std::size_t faces = 0;
  for (const char* path : kFaces) {
    const fonts::fontdb::Face* face = face_file(path);
    ASSERT_NE(face, nullptr) << path;
    ++faces;
    for (const bool upper : {false, true}) {
      for (const auto direction : {layout::ShapeDirection::Auto, layout::ShapeDirection::LeftToRight}) {
        // Twice over: first the words are shaped, then they come from the table.
        for (int round = 0; round < 2; ++round) {
          for (const char* text : kTexts) {
            std::vector<ShaperGlyph> whole;
            std::vector<ShaperGlyph> words;
            layout::shape_text_whole(*face, text, upper, direction, whole);
            layout::shape_text(*face, text, upper, direction, words);
            EXPECT_TRUE(whole == words) << path << " upper " << upper << " round " << round << ": " << text;
          }
        }
      }
    }
  }
  EXPECT_EQ(faces, std::size(kFaces));
}

// The words of the faces that join them were kept (the path is in use, not passed over).
TEST(WordShapes, RunningTextIsTakenFromTheTable) {
  const auto kept = [] { return layout::SharedWordShapes::instance().size() + layout::WordShapes::local().size(); };
  for (const char* path : {kFaces[0], kFaces[1]}) {
    const std::size_t before = kept();
    std::vector<ShaperGlyph> out;
    layout::shape_text(*face_file(path), kTexts[0], false, layout::ShapeDirection::Auto, out);
    EXPECT_GE(kept(), before + 8) << path;
  }
}

// A text whose words are all new (numbers and addresses, none twice) is shaped whole after a
// trial of its first words: the same glyphs, and only those words kept.
TEST(WordShapes, TextOfNewWordsIsShapedWhole) {
  const auto kept = [] { return layout::SharedWordShapes::instance().size() + layout::WordShapes::local().size(); };
  const fonts::fontdb::Face* face = face_file(kFaces[1]);
  ASSERT_NE(face, nullptr);
  std::string text;
  for (int i = 0; i < 2000; ++i) text += "[l" + std::to_string(i) + "]: http://example.invalid/" + std::to_string(i) + " ";
  const std::size_t before = kept();
  std::vector<ShaperGlyph> whole;
  std::vector<ShaperGlyph> words;
  layout::shape_text_whole(*face, text, false, layout::ShapeDirection::Auto, whole);
  layout::shape_text(*face, text, false, layout::ShapeDirection::Auto, words);
  EXPECT_TRUE(whole == words);
  EXPECT_LE(kept(), before + 256);
}

// Threads that shape the same texts at once fill the shared table together and read each
// other's words, and every text still comes out as shaped whole.
TEST(WordShapes, ThreadsShareTheirWords) {
  const fonts::fontdb::Face* face = face_file(kFaces[0]);
  ASSERT_NE(face, nullptr);
  std::vector<std::vector<ShaperGlyph>> whole(std::size(kTexts));
  for (std::size_t i = 0; i < std::size(kTexts); ++i) {
    layout::shape_text_whole(*face, kTexts[i], false, layout::ShapeDirection::Auto, whole[i]);
  }
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      std::vector<ShaperGlyph> out;
      for (int round = 0; round < 20; ++round) {
        for (std::size_t i = 0; i < std::size(kTexts); ++i) {
          const std::size_t k = (i + static_cast<std::size_t>(t)) % std::size(kTexts);
          layout::shape_text(*face, kTexts[k], false, layout::ShapeDirection::Auto, out);
          if (out != whole[k]) ++wrong;
        }
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(wrong.load(), 0);
}

TEST(WordShapes, TheTableKeepsWordsInUseAndWhatFitsItsForm) {
  layout::WordShapes table;
  std::string key;
  const ShaperGlyph g[] = {{0, 40, 500, 0, 0}, {1, 41, 480, -3, 7}};
  layout::WordShapes::make_key(1, 0, 0, U'x', "ab", key);
  table.keep(key, g, 2, {true, false});
  std::vector<ShaperGlyph> out{{0, 1, 1, 0, 0}};
  layout::WordEnds ends;
  ASSERT_TRUE(table.append(key, 10, out, ends));
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[1].cluster, 10u);
  EXPECT_EQ(out[2].cluster, 11u);
  EXPECT_EQ(out[2].x_offset, -3);
  EXPECT_EQ(out[2].y_offset, 7);
  EXPECT_TRUE(ends.start_clear);
  EXPECT_FALSE(ends.end_clear);
  // Another face, case mapping or following character is another word.
  std::string other;
  layout::WordShapes::make_key(1, 0, 0, U'y', "ab", other);
  EXPECT_FALSE(table.append(other, 0, out, ends));

  // Glyphs beyond the compact form are not kept.
  const ShaperGlyph wide[] = {{0, 70000, 500, 0, 0}};
  layout::WordShapes::make_key(2, 0, 0, 0, "w", other);
  table.keep(other, wide, 1, {true, true});
  EXPECT_FALSE(table.append(other, 0, out, ends));

  // Many more words than a generation holds: the word looked up all along stays, one added
  // early and never looked up again goes.
  std::string early;
  layout::WordShapes::make_key(3, 0, 0, 0, "early", early);
  table.keep(early, g, 2, {true, true});
  for (int i = 0; i < 40000; ++i) {
    layout::WordShapes::make_key(4, 0, 0, 0, "word" + std::to_string(i), other);
    table.keep(other, g, 2, {true, true});
    if (i % 100 == 0) {
      EXPECT_TRUE(table.append(key, 0, out, ends)) << i;
    }
    out.clear();
  }
  EXPECT_TRUE(table.append(key, 0, out, ends));
  EXPECT_FALSE(table.append(early, 0, out, ends));
  EXPECT_LT(table.size(), 40000u);
}

}  // namespace
