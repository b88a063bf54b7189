// Compound files written and read back, and damaged ones refused with a message.
#include <gtest/gtest.h>

#include "container/compound.h"

namespace container {
namespace {

TEST(CompoundFile, WrittenStreamsReadBack) {
  // The compound file format keeps streams under 4096 bytes in a separate mini stream, so 5000 and
  // 3 bytes take both storage paths.
  const std::vector<std::uint8_t> big(5000, 0x5A);
  const std::vector<std::uint8_t> small = {1, 2, 3};
  const StreamToWrite streams[] = {{"WordDocument", big}, {"Sub/Inner", small}};
  auto bytes = write_compound(streams);
  ASSERT_TRUE(bytes.has_value()) << bytes.error();
  auto file = CompoundFile::open(*bytes);
  ASSERT_TRUE(file.has_value()) << file.error();
  EXPECT_EQ(file->read("/WordDocument", UINT64_MAX).value(), big);
  // The second argument caps the bytes returned: a limit of 2 on a 3-byte stream cuts the data and
  // is not an error.
  EXPECT_EQ(file->read("Sub/Inner", 2).value(), (std::vector<std::uint8_t>{1, 2}));
  // "Sub" exists only as the storage that holds "Inner", and a storage does not count as a stream.
  EXPECT_FALSE(file->has_stream("Sub"));
  EXPECT_FALSE(file->read("Missing", 10).has_value());
}

TEST(CompoundFile, StreamNamesMatchWithoutCase) {
  const std::vector<std::uint8_t> body = {7, 8, 9};
  const StreamToWrite streams[] = {{"worddocument", body}, {"OBJECTPOOL/Inner", body}};
  auto bytes = write_compound(streams);
  ASSERT_TRUE(bytes.has_value()) << bytes.error();
  auto file = CompoundFile::open(*bytes);
  ASSERT_TRUE(file.has_value()) << file.error();
  EXPECT_TRUE(file->has_stream("WordDocument"));
  EXPECT_EQ(file->read("WordDocument", 10).value(), body);
  // Case is ignored in the storage part of the path as well as in the stream name.
  EXPECT_EQ(file->read("ObjectPool/inner", 10).value(), body);
  EXPECT_EQ(file->stream_size("WORDDOCUMENT").value(), 3u);
  EXPECT_FALSE(file->has_stream("WordDocumen"));
}

TEST(CompoundFile, DamagedFilesGiveAMessage) {
  // Empty input, wrong bytes of exactly one 512-byte header, and input too short to hold a header.
  for (const std::vector<std::uint8_t>& bytes :
       {std::vector<std::uint8_t>{}, std::vector<std::uint8_t>(512, 0xD0), std::vector<std::uint8_t>(3, 'x')}) {
    auto file = CompoundFile::open(bytes);
    ASSERT_FALSE(file.has_value());
    EXPECT_FALSE(file.error().empty());
  }
}

}  // namespace
}  // namespace container
