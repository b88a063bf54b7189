// ZIP archives in memory: entries found by exact name, the size limit whatever the headers
// claim, the fixed layout of written archives and the reader's error text.
#include <gtest/gtest.h>

#include "container/zip.h"

namespace {

using container::zip::Archive;
using container::zip::EntryToWrite;
using Bytes = std::vector<std::uint8_t>;

Bytes bytes_of(std::string_view s) { return {s.begin(), s.end()}; }

Bytes archive_of(const std::vector<std::pair<std::string, Bytes>>& entries, bool deflate = true) {
  std::vector<EntryToWrite> list;
  for (const auto& [name, data] : entries) list.push_back({name, data, deflate});
  auto out = container::zip::write_archive(list);
  EXPECT_TRUE(out);
  return out ? *out : Bytes{};
}

TEST(Zip, EntriesByExactNameUnderALimit) {
  const Bytes big(100'000, 'x');
  for (const bool deflate : {true, false}) {
    const Bytes zip = archive_of({{"a.xml", bytes_of("hello")}, {"Dir/B.xml", big}}, deflate);
    auto archive = Archive::open(zip);
    ASSERT_TRUE(archive);
    EXPECT_EQ(archive->read("a.xml", 1000), bytes_of("hello"));
    EXPECT_EQ(archive->read("Dir/B.xml", 1'000'000), big);
    EXPECT_EQ(archive->read("dir/b.xml", 1'000'000), std::nullopt);  // names are exact
    EXPECT_EQ(archive->read("/a.xml", 1000), std::nullopt);
    EXPECT_EQ(archive->read("Dir/B.xml", 99'999), std::nullopt);  // recorded size above the limit
  }
}

TEST(Zip, ReadingStopsAtTheLimitWhateverTheHeadersClaim) {
  Bytes zip = archive_of({{"a", Bytes(5000, 'y')}});
  // Understate the recorded size in both the local and the central header.
  const auto patch = [&](std::size_t signature_at, std::size_t size_offset) {
    zip[signature_at + size_offset] = 10;
    zip[signature_at + size_offset + 1] = 0;
  };
  patch(0, 22);
  for (std::size_t i = zip.size() - 22; i-- > 0;) {
    if (zip[i] == 'P' && zip[i + 1] == 'K' && zip[i + 2] == 1 && zip[i + 3] == 2) {
      patch(i, 24);
      break;
    }
  }
  auto archive = Archive::open(zip);
  ASSERT_TRUE(archive);
  const auto data = archive->read("a", 100);
  ASSERT_TRUE(data);
  EXPECT_EQ(data->size(), 100u);
}

TEST(Zip, WrittenArchivesAreFixed) {
  const Bytes zip = archive_of({{"mimetype", bytes_of("text/plain")}}, false);
  EXPECT_EQ(zip, archive_of({{"mimetype", bytes_of("text/plain")}}, false));
  EXPECT_EQ(std::string(zip.begin() + 30, zip.begin() + 38), "mimetype");
  EXPECT_EQ(std::string(zip.begin() + 38, zip.begin() + 48), "text/plain");
  EXPECT_EQ(zip[8], 0);      // stored
  EXPECT_EQ(zip[10], 0);     // time 00:00
  EXPECT_EQ(zip[12], 0x21);  // date 1980-01-01
  EXPECT_EQ(zip[28], 0);     // no extra field
}

TEST(Zip, BadBytesGiveTheReadersText) {
  for (const Bytes& bad : {Bytes{}, bytes_of("not an archive at all"), Bytes{'P', 'K', 3, 4, 0, 0}}) {
    const auto archive = Archive::open(bad);
    ASSERT_FALSE(archive);
    EXPECT_TRUE(archive.error().text.starts_with("invalid Zip archive: ")) << archive.error().text;
  }
}

}  // namespace
