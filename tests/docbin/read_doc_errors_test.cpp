// Files the reader refuses: each gives its own message, and nothing else.
#include <gtest/gtest.h>

#include <functional>

#include "doc_builder.h"
#include "docbin/fib.h"
#include "docbin/read_doc.h"

namespace docbin {
namespace {

using test::ByteVec;
using test::DocBuilder;
using test::put16;
using test::put32;

std::string error_of(const ByteVec& file, const Limits& limits = {}) {
  auto doc = read_doc(file, limits);
  EXPECT_FALSE(doc.has_value());
  return doc ? std::string("(opened)") : doc.error().text();
}

DocBuilder minimal() {
  DocBuilder b;
  b.set_text(u"Hello\r", 6);
  return b;
}

TEST(DocbinReadErrors, FileLevelFailuresGiveTheirMessages) {
  const ByteVec not_compound(600, 'x');
  const std::string compound_error = error_of(not_compound);
  EXPECT_TRUE(compound_error.starts_with("not a Word document (compound file): ")) << compound_error;
  EXPECT_GT(compound_error.size(), std::string("not a Word document (compound file): ").size());

  const ByteVec other = {1, 2, 3};
  EXPECT_EQ(error_of(test::compound({{"Contents", &other}})),
            "not a Word 97-2003 document: no WordDocument stream");

  DocBuilder word6 = minimal();
  put16(word6.fib.bytes, 0, 0xA5DC);
  EXPECT_EQ(error_of(word6.build()),
            "not a Word 97-2003 document: Word 6.0/95 format, only Word 97-2003 is supported");

  DocBuilder magic = minimal();
  put16(magic.fib.bytes, 0, 0x1234);
  EXPECT_EQ(error_of(magic.build()), "not a Word 97-2003 document: magic 0x1234, expected 0xA5EC");

  // Everything after byte 68 of an encrypted file is ciphertext: counts that claim far more
  // than the character limit must not hide the real reason.
  DocBuilder encrypted = minimal();
  put16(encrypted.fib.bytes, 10, 0x0100);
  for (std::size_t at = 68; at < encrypted.fib.bytes.size(); ++at)
    encrypted.fib.bytes[at] = static_cast<std::uint8_t>(0x7F ^ (at * 37));
  put32(encrypted.fib.bytes, 76, 0x7FFFFFF0);
  EXPECT_EQ(error_of(encrypted.build()), "encrypted or password-protected .doc files are not supported");

}

TEST(DocbinReadErrors, MissingTableStreamFailsAtThePieceTable) {
  DocBuilder b = minimal();
  const ByteVec wd = b.word_document();
  EXPECT_EQ(error_of(test::compound({{"WordDocument", &wd}})),
            "malformed document: Clx at 0+21 is outside the Table stream");
}

TEST(DocbinReadErrors, StreamLimitsCountTheBytesRead) {
  EXPECT_EQ(Limits{}.stream_bytes, 0x40000000u);
  EXPECT_EQ(Limits{}.characters, 100'000'000u);
  EXPECT_EQ(Limits{}.pieces, 1'000'000u);
  EXPECT_EQ(Limits{}.bin_entries, 100'000u);
  EXPECT_EQ(Limits{}.parts, 50'000u);

  DocBuilder b = minimal();
  const std::size_t wd_size = b.word_document().size();
  Limits at_size;
  at_size.stream_bytes = wd_size;
  EXPECT_TRUE(read_doc(b.build(), at_size).has_value());
  Limits below;
  below.stream_bytes = wd_size - 1;
  // A stream is read up to one byte past the limit, and the message names the bytes read.
  EXPECT_EQ(error_of(b.build(), below), "limit exceeded: WordDocument stream is " + std::to_string(wd_size) + " bytes");
  Limits far_below;
  far_below.stream_bytes = 100;
  EXPECT_EQ(error_of(b.build(), far_below), "limit exceeded: WordDocument stream is 101 bytes");

  DocBuilder big_table = minimal();
  big_table.table.resize(wd_size + 1000, 0);
  Limits table_limit;
  table_limit.stream_bytes = wd_size;
  EXPECT_EQ(error_of(big_table.build(), table_limit),
            "limit exceeded: Table stream is " + std::to_string(wd_size + 1) + " bytes");

  DocBuilder with_data = minimal();
  with_data.with_data = true;
  with_data.data = ByteVec(wd_size + 1, 0);
  Limits data_limit;
  data_limit.stream_bytes = wd_size;
  EXPECT_EQ(error_of(with_data.build(), data_limit),
            "limit exceeded: Data stream is " + std::to_string(wd_size + 1) + " bytes");
}

// The paragraphs of all stories are counted against one limit: a document at it opens, one
// past it is refused.
TEST(DocbinReadErrors, ParagraphLimit) {
  EXPECT_EQ(Limits{}.paragraphs, 500'000u);
  DocBuilder b;
  b.set_text(u"one\rtwo\rthree\r", 14);
  Limits at;
  at.paragraphs = 3;
  const auto opened = read_doc(b.build(), at);
  ASSERT_TRUE(opened.has_value()) << opened.error().text();
  EXPECT_GE(opened->body.size(), 3u);
  Limits below;
  below.paragraphs = 2;
  EXPECT_EQ(error_of(b.build(), below), "limit exceeded: too many paragraphs");
}

// The checks of the information block in their order, with their exact details.
TEST(DocbinReadErrors, FibChecks) {
  struct Case {
    const char* what;
    std::function<void(ByteVec&)> edit;
    std::size_t size;  // 0: keep
    std::string error;
  };
  const std::vector<Case> cases = {
      {"short stream", [](ByteVec&) {}, 151, "not a Word 97-2003 document: WordDocument stream is 151 bytes"},
      {"csw", [](ByteVec& b) { put16(b, 32, 15); }, 0, "not a Word 97-2003 document: csw is 0x000F"},
      {"cslw", [](ByteVec& b) { put16(b, 62, 0x17); }, 0, "not a Word 97-2003 document: cslw is 0x0017"},
      {"claims", [](ByteVec& b) { put32(b, 76, 60'000'000); put32(b, 96, 40'000'001); }, 0,
       "limit exceeded: document claims 100000001 characters"},
      {"negative counts are 0", [](ByteVec& b) { put32(b, 76, 0xFFFFFFFF); put16(b, 152, 0); }, 0,
       "not a Word 97-2003 document: empty RgFcLcb"},
      {"152 bytes", [](ByteVec&) {}, 152, "not a Word 97-2003 document: empty RgFcLcb"},
      {"153 bytes reads the low byte", [](ByteVec& b) { b[152] = 3; }, 153,
       "not a Word 97-2003 document: cbRgFcLcb is 0x0003 for nFib 0x00C1"},
      {"version minimum", [](ByteVec& b) { put16(b, 2, 0x0112); put16(b, 152, 0xB6); }, 0,
       "not a Word 97-2003 document: cbRgFcLcb is 0x00B6 for nFib 0x0112"},
      {"truncated pairs", [](ByteVec& b) { put16(b, 152, 0x100); }, 0, "not a Word 97-2003 document: truncated RgFcLcb"},
  };
  for (const Case& c : cases) {
    test::FibBytes fib;
    ByteVec bytes = fib.bytes;
    c.edit(bytes);
    if (c.size) bytes.resize(c.size);
    auto parsed = parse_fib(bytes);
    ASSERT_FALSE(parsed.has_value()) << c.what;
    EXPECT_EQ(parsed.error().text(), c.error) << c.what;
  }

  test::FibBytes fib;
  put16(fib.bytes, 2, 0x0999);  // an unknown version is not checked
  put32(fib.bytes, 80, 0xFFFFFFFF);
  fib.set_pair(33, 10, 20);
  put16(fib.bytes, 10, 0x0200);
  auto parsed = parse_fib(fib.bytes);
  ASSERT_TRUE(parsed.has_value());
  EXPECT_EQ(parsed->ccp_ftn, 0u);
  EXPECT_TRUE(parsed->table_one);
  EXPECT_EQ(parsed->pair(33), (std::pair<std::uint32_t, std::uint32_t>{10, 20}));
  EXPECT_FALSE(parsed->pair(test::FibBytes::kPairs).has_value());

  Limits small;
  small.characters = 10;
  test::FibBytes many;
  many.set_ccp(0, 11);
  ASSERT_FALSE(parse_fib(many.bytes, small).has_value());
  EXPECT_EQ(parse_fib(many.bytes, small).error().text(), "limit exceeded: document claims 11 characters");
}

TEST(DocbinReadErrors, TableStreamChoiceFallsBackToTheOther) {
  DocBuilder b = minimal();
  put16(b.fib.bytes, 10, 0x0200);  // names 1Table, but only 0Table exists
  auto doc = read_doc(b.build());
  ASSERT_TRUE(doc.has_value()) << doc.error().text();
  EXPECT_EQ(doc->body[0]->para()->text, "Hello");

  DocBuilder no_clx = minimal();
  no_clx.fib.set_pair(33, 0, 0);
  EXPECT_EQ(error_of(no_clx.build()), "malformed document: the FIB has no piece table (Clx)");
}

}  // namespace
}  // namespace docbin
