// Packages made by another word processor (tests/formats/data/odt, made from our sample
// .docx files): the text, headings, lists, links, bookmarks, pictures and tables that it
// shows come back, and notes, annotations and tracked deletions vanish.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "formats/odt.h"

namespace {

using namespace formats::model;
namespace odt = formats::odt;

// Reads the whole file as raw bytes; binary mode keeps line ends as they are on disk. A file that
// cannot be opened gives an empty vector instead of an error, so a wrong name shows up in the
// caller's assertion on the model.
std::vector<std::uint8_t> fixture(const std::string& name) {
  std::ifstream in(std::string(HALCYON_TEST_DATA) + "/odt/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void add_words(std::string_view text, std::vector<std::string>& out) {
  std::string word;
  // Runs one step past the end, so the last word is pushed without a separator after it: for "a b"
  // the step i == 3 pushes "b". The size test stands first in the condition, so text[i] is not
  // read there.
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r') {
      // A run of separators finds word empty and adds nothing, so double spaces and blank lines
      // give no empty words.
      if (!word.empty()) out.push_back(word);
      word.clear();
    } else {
      word.push_back(text[i]);
    }
  }
}

// Appends in reading order and goes into cells by recursion, row by row, so the words of a nested
// table stand where its cell stands. It does not clear out, which the recursion relies on.
void words_of(const std::vector<ModelBlock>& blocks, std::vector<std::string>& out) {
  for (const ModelBlock& block : blocks) {
    if (const auto* p = block.para()) add_words(inline_plain_text(p->inlines), out);
    if (const auto* t = block.table())
      for (const auto& row : t->rows)
        for (const auto& cell : row) words_of(cell.blocks, out);
  }
}

// The words of the other program's text export, without its byte-order mark and list
// markers.
std::vector<std::string> exported_words(const std::string& name) {
  const auto bytes = fixture(name);
  std::string text(bytes.begin(), bytes.end());
  // Left in place, the three mark bytes would stick to the first word and make it differ from the
  // model's.
  if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
  std::vector<std::string> words;
  add_words(text, words);
  std::erase_if(words, [](const std::string& w) {
    // A number marker has at least two characters, a digit first and a dot last: "1." and "12."
    // go, "1.5" and "3rd" stay. The cast matters because isdigit is undefined for negative char
    // values.
    return w == "\u2022" || w == "\u25E6" || w == "\u25AA" || (w.size() >= 2 && w.back() == '.' && std::isdigit(static_cast<unsigned char>(w[0])));
  });
  return words;
}

TEST(OdtFixtures, TextMatchesTheOtherProgram) {
  for (const std::string stem : {"lo_rich_sample", "lo_python_docx_tables"}) {
    const auto model = odt::read_model(fixture(stem + ".odt"));
    ASSERT_TRUE(model) << stem;
    std::vector<std::string> words;
    words_of(model->blocks, words);
    // Tables nested deeper than eight levels give their paragraphs: every word is there.
    EXPECT_EQ(words, exported_words(stem + ".txt")) << stem;
  }
}

TEST(OdtFixtures, RichSampleStructure) {
  const auto model = odt::read_model(fixture("lo_rich_sample.odt"));
  ASSERT_TRUE(model);
  const auto& blocks = model->blocks;
  // An assertion, not an expectation: the lines below index up to blocks[11] and would read past
  // the end of a shorter model.
  ASSERT_EQ(blocks.size(), 13u);
  EXPECT_EQ(blocks[0].para()->kind, ModelParaKind::heading);
  EXPECT_EQ(blocks[0].para()->heading_level, 1);
  EXPECT_EQ(blocks[2].para()->heading_level, 2);

  const Inlines& linked = blocks[1].para()->inlines;
  bool link = false;
  bool anchor = false;
  for (const ModelInline& item : linked) {
    // The text and the link target must be on the same run, so a link that covers the wrong words
    // does not pass.
    if (const auto* t = item.get_if<ModelInline::Text>())
      link = link || (t->text == "link to a page" && t->style.link == std::optional<std::string>("https://example.com/page"));
    if (const auto* a = item.get_if<ModelInline::Anchor>()) anchor = anchor || a->name == "target";
  }
  EXPECT_TRUE(link);
  EXPECT_TRUE(anchor);

  const ModelListKind kinds[] = {ModelListKind::bullet, ModelListKind::bullet, ModelListKind::bullet,
                                 ModelListKind::ordered, ModelListKind::ordered};
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(blocks[3 + i].para()->list_kind, kinds[i]) << i;

  const Inlines& picture = blocks[9].para()->inlines;
  ASSERT_EQ(picture.size(), 1u);
  const auto* image = picture[0].get_if<ModelImage>();
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->format, "png");
  EXPECT_EQ(image->alt, "A red box");
  EXPECT_NEAR(image->width, 141.76, 0.1);

  const ModelTable* table = blocks[11].table();
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(table->rows.size(), 3u);
  for (const ModelCell& cell : table->rows[0]) EXPECT_TRUE(cell.header);
  EXPECT_FALSE(table->rows[1][0].header);
  // Two entries fill three columns: the first spans two, and the column it covers gets no entry. A
  // cell covered from above does get one, so the next row has three, its last marked as the
  // continuation of the rowspan.
  ASSERT_EQ(table->rows[1].size(), 2u);
  EXPECT_EQ(table->rows[1][0].colspan, 2u);
  EXPECT_EQ(table->rows[1][1].rowspan, 2u);
  ASSERT_EQ(table->rows[2].size(), 3u);
  EXPECT_TRUE(table->rows[2][2].continuation);
}

TEST(OdtFixtures, NotesAnnotationsAndDeletionsVanish) {
  const auto model = odt::read_model(fixture("lo_handmade_review.odt"));
  ASSERT_TRUE(model);
  std::vector<std::string> words;
  words_of(model->blocks, words);
  std::string text;
  // One space after each word lets the phrase below run across paragraph borders, so the search
  // does not depend on how the text is split into blocks.
  for (const auto& w : words) text += w + " ";
  EXPECT_NE(text.find("Commented text Kept inserted bold now A note and an endnote Numbered Bulleted"), std::string::npos) << text;
  for (const char* gone : {"deleted", "note1", "endnotei"}) EXPECT_EQ(text.find(gone), std::string::npos) << gone;
  EXPECT_EQ(model->blocks[0].para()->kind, ModelParaKind::heading);
}

}  // namespace
