// Committed pages and Markdown texts (written by hand, by other programs and by our own
// writers) read with the same words as an independent reader's plain-text rendering of
// each, kept beside it as "<file>.txt" (for Markdown, of the page it converts to, so that
// line-break tags in table cells count as breaks).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "formats/dispatch.h"
#include "formats/model.h"

namespace {

namespace fs = std::filesystem;
using namespace formats::model;

const fs::path kData = fs::path(HALCYON_TEST_DATA) / "read";

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Words split at white space (no-break spaces included), with the strike-through marks of
// the plain rendering removed and table rules and list markers left out; sorted, since the
// plain rendering lays table cells out side by side.
std::vector<std::string> words_of(std::string_view text) {
  std::vector<std::string> out;
  std::string word;
  const auto end_word = [&] {
    for (std::size_t at = word.find("~~"); at != std::string::npos; at = word.find("~~")) word.erase(at, 2);
    // The plain rendering shows superscript digits as such and small capitals in upper case.
    for (const auto& [from, to] : {std::pair{"\xC2\xB2", "2"}, std::pair{"\xC2\xB3", "3"}, std::pair{"\xC2\xB9", "1"}}) {
      for (std::size_t at = word.find(from); at != std::string::npos; at = word.find(from)) word.replace(at, 2, to);
    }
    for (char& c : word) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    const bool rule = word.find_first_not_of("-+=|:") == std::string::npos;
    const bool marker = word.size() >= 2 && word.back() == '.' &&
                        word.find_first_not_of("0123456789") == word.size() - 1;
    if (!word.empty() && !rule && !marker) out.push_back(word);
    word.clear();
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text.substr(i, 2) == "\xC2\xA0") {
      end_word();
      ++i;
    } else if (text[i] == ' ' || text[i] == '\n' || text[i] == '\t' || text[i] == '\r') {
      end_word();
    } else {
      word += text[i];
    }
  }
  end_word();
  std::sort(out.begin(), out.end());
  return out;
}

void block_text(const std::vector<ModelBlock>& blocks, std::string& out) {
  for (const ModelBlock& block : blocks) {
    if (const auto* p = block.para()) {
      out += inline_plain_text(p->inlines) + "\n";
    } else if (const auto* t = block.table()) {
      for (const auto& row : t->rows) {
        for (const auto& cell : row) block_text(cell.blocks, out);
      }
    }
  }
}

TEST(ReadFixtures, WordsMatchThePlainRendering) {
  std::size_t files = 0;
  for (const auto& entry : fs::directory_iterator(kData)) {
    const fs::path path = entry.path();
    if (path.extension() != ".html" && path.extension() != ".md") continue;
    ++files;
    const std::string bytes = read_file(path);
    const formats::Format format = path.extension() == ".html" ? formats::Format::html : formats::Format::markdown;
    const auto read =
        formats::read_format(format, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    ASSERT_TRUE(read) << path;
    std::string text;
    block_text(from_document(*read).blocks, text);
    const std::vector<std::string> ours = words_of(text);
    const std::vector<std::string> oracle = words_of(read_file(path.string() + ".txt"));
    std::vector<std::string> only_ours;
    std::vector<std::string> only_oracle;
    std::set_difference(ours.begin(), ours.end(), oracle.begin(), oracle.end(), std::back_inserter(only_ours));
    std::set_difference(oracle.begin(), oracle.end(), ours.begin(), ours.end(), std::back_inserter(only_oracle));
    EXPECT_EQ(only_ours, only_oracle) << path;
  }
  EXPECT_GT(files, 0u) << kData;
}

}  // namespace
