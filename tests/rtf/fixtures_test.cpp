// RTF files written by other programs (from our sample .docx files) open with the words of an
// independent reader's plain-text rendering, kept beside each as "<file>.txt"; and our own
// .rtf of those documents is 7-bit, the same on every run, and reads back with the same words.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "formats/model.h"
#include "rtf/rtf.h"

namespace {

namespace fs = std::filesystem;

const fs::path kData = fs::path(HALCYON_TEST_DATA);

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::span<const std::uint8_t> bytes_of(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// Words split at white space and no-break spaces, soft and non-breaking hyphens removed,
// list markers ("•", "◦", "▪", "1.") left out.
std::multiset<std::string> words_of(std::string text) {
  if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
  for (std::string_view drop : {"\xC2\xAD", "\xE2\x80\x91"}) {
    for (std::size_t at = text.find(drop); at != std::string::npos; at = text.find(drop)) text.erase(at, drop.size());
  }
  std::multiset<std::string> out;
  std::string word;
  const auto end_word = [&] {
    const bool marker = word == "\xE2\x80\xA2" || word == "\xE2\x97\xA6" || word == "\xE2\x96\xAA" ||
                        (word.size() >= 2 && word.back() == '.' &&
                         word.find_first_not_of("0123456789") == word.size() - 1);
    if (!word.empty() && !marker) out.insert(word);
    word.clear();
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, 2, "\xC2\xA0") == 0) {
      end_word();
      ++i;
    } else if (text[i] == ' ' || text[i] == '\n' || text[i] == '\t' || text[i] == '\r' || text[i] == '\f' ||
               text[i] == '\x0E') {  // a column break ends a word too
      end_word();
    } else {
      word += text[i];
    }
  }
  end_word();
  return out;
}

void block_text(const std::vector<formats::model::ModelBlock>& blocks, std::string& out) {
  for (const auto& block : blocks) {
    if (const auto* p = block.para()) {
      out += formats::model::inline_plain_text(p->inlines) + "\n";
    } else if (const auto* t = block.table()) {
      for (const auto& row : t->rows)
        for (const auto& cell : row) block_text(cell.blocks, out);
    }
  }
}

std::string document_text(const doc::Document& document) {
  std::string out;
  block_text(formats::model::from_document(document).blocks, out);
  return out;
}

std::vector<std::string> difference(const std::multiset<std::string>& a, const std::multiset<std::string>& b) {
  std::vector<std::string> out;
  std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
  return out;
}

// What the plain rendering holds that the text walked here leaves out: the notes' texts stand
// apart from their reference marks ("note1" reads "note"), and tracked deletions are not text.
// LibreOffice's file of the review writes a format change's date as text ("-943517026"),
// which its plain rendering joins to the deleted word before it.
const std::map<std::string, std::vector<std::string>> kPlainOnly{
    {"handmade_review.lo.rtf", {"deleted-943517026", "endnotei", "note1"}},
    {"handmade_review.pandoc.rtf", {"endnote2", "note1"}},
    {"lists_notes.lo.rtf", {"footnote1"}},
    {"lists_notes.pandoc.rtf", {"footnote1"}},
};
// What the reader finds that the plain rendering leaves out: it drops nested tables and the
// cells under a vertical merge.
const std::set<std::string> kReaderFindsMore{"python_docx_tables.lo.rtf", "python_docx_tables.pandoc.rtf"};

TEST(RtfFixtures, OtherProgramsFilesOpenWithTheirWords) {
  std::size_t files = 0;
  for (const auto& entry : fs::directory_iterator(kData)) {
    const fs::path path = entry.path();
    if (path.extension() != ".rtf") continue;
    ++files;
    const std::string name = path.filename().string();
    auto document = rtf::read_rtf(bytes_of(read_file(path)));
    ASSERT_TRUE(document.has_value()) << name;
    const auto ours = words_of(document_text(*document));
    const auto plain = words_of(read_file(path.string() + ".txt"));
    const auto expected_missing = kPlainOnly.contains(name) ? kPlainOnly.at(name) : std::vector<std::string>{};
    std::vector<std::string> missing = difference(plain, ours);
    EXPECT_EQ(missing, expected_missing) << name;
    if (!kReaderFindsMore.contains(name)) {
      for (const std::string& w : difference(ours, plain)) {
        // Reference marks come without their numbers.
        const bool mark = std::any_of(expected_missing.begin(), expected_missing.end(),
                                      [&](const std::string& m) { return m.starts_with(w) || m.ends_with(w); });
        EXPECT_TRUE(mark) << name << ": extra word " << w;
      }
    }
  }
  EXPECT_GT(files, 0u);
}

TEST(RtfFixtures, OurFilesAreSevenBitStableAndReadBack) {
  for (const auto& entry : fs::directory_iterator(kData)) {
    const fs::path path = entry.path();
    if (path.extension() != ".rtf") continue;
    auto document = rtf::read_rtf(bytes_of(read_file(path)));
    ASSERT_TRUE(document) << path;
    const std::string first = rtf::write_rtf(*document);
    EXPECT_EQ(first, rtf::write_rtf(*document)) << path;
    EXPECT_TRUE(std::all_of(first.begin(), first.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        << path;
    auto again = rtf::read_rtf(bytes_of(first));
    ASSERT_TRUE(again) << path;
    EXPECT_EQ(words_of(document_text(*again)), words_of(document_text(*document))) << path;
  }
}

}  // namespace
