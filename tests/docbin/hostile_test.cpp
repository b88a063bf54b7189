// Hostile files: stories that overlap, counts that lie. Each ends with an error or a
// document whose size stays near the file's.
#include <gtest/gtest.h>

#include "doc/block.h"
#include "doc_builder.h"
#include "docbin/read_doc.h"

namespace docbin {
namespace {

using namespace test;

std::size_t text_size(const doc::Blocks& blocks) {
  std::size_t n = 0;
  for (const doc::BlockPtr& b : blocks)
    if (const doc::Paragraph* p = b->para()) n += p->text.size();
  return n;
}

TEST(DocbinHostile, OverlappingStoriesDoNotRepeatTextWithoutEnd) {
  DocBuilder b;
  // 200 pieces that all read the same 1000 characters: 200,000 CPs from 2,000 bytes.
  constexpr std::uint32_t kUnits = 1000;
  constexpr std::uint32_t kPieces = 200;
  std::u16string line(kUnits - 1, u'x');
  line += u'\r';
  b.text_bytes = utf16(line);
  ByteVec plc;
  for (std::uint32_t i = 0; i <= kPieces; ++i) add32(plc, i * kUnits);
  for (std::uint32_t i = 0; i < kPieces; ++i) {
    add16(plc, 0);
    add32(plc, DocBuilder::kTextFc);
    add16(plc, 0);
  }
  ByteVec clx = {0x02};
  add32(clx, static_cast<std::uint32_t>(plc.size()));
  append(clx, plc);
  b.add_table(33, clx);
  b.fib.set_ccp(0, 10);
  b.fib.set_ccp(2, static_cast<std::int32_t>(kUnits * kPieces - 20));

  // 1024 sections, each with six header slots over the whole header story.
  ByteVec sed;
  for (std::uint32_t i = 0; i <= 1024; ++i) add32(sed, i < 1024 ? i / 200 : 10);
  for (int i = 0; i < 1024; ++i) {
    add16(sed, 0);
    add32(sed, 0xFFFFFFFF);
    sed.resize(sed.size() + 6, 0);
  }
  b.add_table(6, sed);
  ByteVec hdd;
  for (int i = 0; i < 6151; ++i) add32(hdd, i % 2 ? kUnits * kPieces - 20 : 0);
  b.add_table(11, hdd);

  const ByteVec file = b.build();
  auto d = read_doc(file);
  ASSERT_TRUE(d.has_value()) << d.error().text();
  std::size_t total = text_size(d->body);
  for (const auto& [id, part] : d->parts) total += text_size(part.blocks);
  EXPECT_GT(d->parts.size(), 0u);
  EXPECT_LT(total, 200'000u) << "from a file of " << file.size() << " bytes";
}

}  // namespace
}  // namespace docbin
