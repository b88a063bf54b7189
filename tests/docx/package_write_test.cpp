/*
 * Builds archives in memory with write_package and checks them in two ways. The first test decodes
 * the ZIP bytes itself through get16, get32 and directory, so a mistake shared by the package's
 * writer and reader cannot hide there. The next two hand the bytes to open and look at the parts
 * that come back. The last test stands apart and checks relative_target against a table of part
 * names.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "docx/package.h"

namespace docx::package {
namespace {

using Bytes = std::vector<std::uint8_t>;

// ZIP numbers are little-endian: the bytes 0x21 0x00 give 0x0021. No range is checked, so at + 1
// must lie inside b.
std::uint16_t get16(const Bytes& b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}
// The top byte is widened to unsigned before its shift, because a byte of 0x80 or more moved up by
// 24 bits does not fit a signed int.
std::uint32_t get32(const Bytes& b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at] | (b[at + 1] << 8) | (b[at + 2] << 16)) |
         (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

struct Entry {
  std::string name;
  std::uint16_t method;
  std::uint16_t time, date, made_by, flags, extra;
  std::uint32_t external;
};

// Walks the central directory from the end record.
std::vector<Entry> directory(const Bytes& zip) {
  std::vector<Entry> out;
  // Without an archive comment the end record is exactly the last 22 bytes. The input must be at
  // least that long, as the subtraction is unsigned.
  const std::size_t eocd = zip.size() - 22;
  EXPECT_EQ(get32(zip, eocd), 0x06054b50u);
  const std::size_t count = get16(zip, eocd + 10);
  std::size_t at = get32(zip, eocd + 16);
  for (std::size_t i = 0; i < count; ++i) {
    EXPECT_EQ(get32(zip, at), 0x02014b50u);
    Entry e;
    e.made_by = get16(zip, at + 4);
    e.flags = get16(zip, at + 8);
    e.method = get16(zip, at + 10);
    e.time = get16(zip, at + 12);
    e.date = get16(zip, at + 14);
    const std::size_t name_len = get16(zip, at + 28);
    e.extra = get16(zip, at + 30);
    e.external = get32(zip, at + 38);
    const std::size_t local = get32(zip, at + 42);
    EXPECT_EQ(get32(zip, local), 0x04034b50u);
    EXPECT_EQ(get16(zip, local + 8), e.method);
    EXPECT_EQ(get16(zip, local + 28), 0u);  // no extra field in the local header either
    e.name.assign(zip.begin() + static_cast<std::ptrdiff_t>(at + 46),
                  zip.begin() + static_cast<std::ptrdiff_t>(at + 46 + name_len));
    out.push_back(e);
    // A record is 46 fixed bytes, then the name, the extra field and a comment; all three lengths
    // are needed to land on the next signature.
    at += 46 + name_len + e.extra + get16(zip, at + 32);
  }
  return out;
}

TEST(DocxPackageWrite, MethodsStampsAndOrder) {
  const std::string xml(5000, 'a');
  const Bytes data(xml.begin(), xml.end());
  const std::vector<std::string> names = {"word/document.xml", "word/media/image1.PNG",
                                          "word/media/photo.jpeg", "word/media/image2.bmp",
                                          "word/media/image3.emf", "a.GIF", "b.webp", "c.Jpg",
                                          "", "word/media/caf\xC3\xA9.png"};
  std::vector<PartToWrite> parts;
  for (const auto& n : names) parts.push_back({n, data});
  auto zip = write_package(parts);
  ASSERT_TRUE(zip) << zip.error().fmt();
  const auto entries = directory(*zip);
  ASSERT_EQ(entries.size(), names.size());
  // 8 is deflate and 0 is stored. PNG, JPEG, GIF and WebP names are stored in upper or lower case,
  // while bmp and emf are deflated like XML. The 5000 equal bytes compress well, so a 0 here comes
  // from the name and not from the data.
  const std::vector<std::uint16_t> methods = {8, 0, 0, 8, 8, 0, 0, 0, 8, 0};
  for (std::size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(entries[i].name, names[i]);
    EXPECT_EQ(entries[i].method, methods[i]) << names[i];
    EXPECT_EQ(entries[i].time, 0x0000);
    // A DOS date has the day in the low five bits, the month above it and the year counted from
    // 1980, so 0x0021 is 1 January 1980.
    EXPECT_EQ(entries[i].date, 0x0021);
    EXPECT_EQ(entries[i].made_by >> 8, 0);  // MS-DOS host: no permission bits
    EXPECT_EQ(entries[i].external, 0u);
    EXPECT_EQ(entries[i].extra, 0u);
  }
  EXPECT_EQ(entries.back().flags & 0x800, 0x800);  // the UTF-8 name is marked as such
  EXPECT_EQ(entries.front().flags, 0);

  EXPECT_EQ(*write_package(parts), *zip);  // byte-identical again
}

TEST(DocxPackageWrite, ReadsBackThroughTheReader) {
  std::string big;
  for (int i = 0; i < 20000; ++i) big += "<w:p>" + std::to_string(i * 7919 % 1000) + "</w:p>";
  const Bytes a(big.begin(), big.end()), empty, bin{0, 1, 2, 255, 254};
  const std::vector<PartToWrite> parts = {{"word/document.xml", a}, {"empty.xml", empty},
                                          {"media/x.png", bin}, {"bin.dat", bin}};
  auto zip = write_package(parts);
  ASSERT_TRUE(zip);
  EXPECT_LT(zip->size(), a.size() / 2);  // deflated
  auto pkg = open(*zip);
  ASSERT_TRUE(pkg) << pkg.error().fmt();
  ASSERT_EQ(pkg->parts().size(), 4u);
  for (const auto& p : parts) {
    const auto got = pkg->part(p.name);
    ASSERT_TRUE(got) << p.name;
    // The form with four iterators also fails when the lengths differ, so a truncated part cannot
    // pass.
    EXPECT_TRUE(std::equal(got->begin(), got->end(), p.bytes.begin(), p.bytes.end())) << p.name;
  }
}

TEST(DocxPackageWrite, EmptyListIsAnEmptyArchive) {
  auto zip = write_package({});
  ASSERT_TRUE(zip);
  // With no entries only the 22-byte end record remains.
  EXPECT_EQ(zip->size(), 22u);
  auto pkg = open(*zip);
  ASSERT_TRUE(pkg) << pkg.error().fmt();
  EXPECT_TRUE(pkg->parts().empty());
}

TEST(DocxRelativeTarget, Table) {
  struct Case {
    std::string_view from, to, text;
  } cases[] = {
      {"word/document.xml", "word/media/image1.png", "media/image1.png"},
      {"word/charts/chart1.xml", "word/embeddings/data.xlsx", "../embeddings/data.xlsx"},
      {"word/document.xml", "customXml/item1.xml", "../customXml/item1.xml"},
      {"", "word/document.xml", "word/document.xml"},
      {"word/document.xml", "word/a:b.xml", "./a:b.xml"},
      {"word/document.xml", "word/document.xml", "document.xml"},
      {"/word//document.xml", "/word/styles.xml", "styles.xml"},
      {"a/b/c/d.xml", "a/x.xml", "../../x.xml"},
      {"word/document.xml", "", ".."},
  };
  for (const Case& c : cases) EXPECT_EQ(relative_target(c.from, c.to), c.text) << c.from << " -> " << c.to;
}

}  // namespace
}  // namespace docx::package
