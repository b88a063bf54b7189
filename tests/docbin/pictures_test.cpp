// Picture records of the Data stream and the picture store's caps.
#include <gtest/gtest.h>

#include "doc_builder.h"
#include "docbin/pictures.h"

namespace docbin {
namespace {

using namespace test;

const ByteVec kPng = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 1, 2, 3};

// A picture record: header of `header` bytes (stated as `stated_header`), image at `gap`.
ByteVec record(const ByteVec& image, std::size_t gap = 0, std::uint16_t stated_header = 68,
               std::int16_t w = 1440, std::int16_t h = 720, std::uint16_t sx = 0, std::uint16_t sy = 0) {
  const std::size_t header = stated_header >= 32 && stated_header <= 256 ? stated_header : 68;
  ByteVec r(header + gap, 0);
  append(r, image);
  put32(r, 0, static_cast<std::uint32_t>(r.size()));
  put16(r, 4, stated_header);
  put16(r, 28, static_cast<std::uint16_t>(w));
  put16(r, 30, static_cast<std::uint16_t>(h));
  put16(r, 32, sx);
  put16(r, 34, sy);
  return r;
}

TEST(DocbinPictures, RecordsAndSizes) {
  PictureStore store;
  ByteVec data(4, 0);
  append(data, record(kPng, 16, 68, 1440, 1440, 500, 0));
  const std::uint32_t second = static_cast<std::uint32_t>(data.size());
  append(data, record(kPng, 10));
  const std::uint32_t third = static_cast<std::uint32_t>(data.size());
  append(data, record(ByteVec{'B', 'M', 0, 0}, 0, 20, 0, 0));

  const auto a = picture_at(store, data, 4);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->media, "image1.png");
  EXPECT_EQ(a->width, 36.0f);
  EXPECT_EQ(a->height, 72.0f);
  EXPECT_EQ(*store.media.at("image1.png"), kPng);
  EXPECT_EQ(picture_at(store, data, 4), a);  // the same position is stored once
  EXPECT_EQ(store.media.size(), 1u);

  EXPECT_FALSE(picture_at(store, data, second));  // 10 bytes after the header is no offset we try
  const auto bmp = picture_at(store, data, third);  // a stated header of 20 reads 68
  ASSERT_TRUE(bmp);
  EXPECT_EQ(bmp->media, "image2.bmp");
  EXPECT_EQ(bmp->width, 1.0f);
  EXPECT_FALSE(picture_at(store, data, static_cast<std::uint32_t>(data.size()) - 10));
  EXPECT_EQ(image_extension(ByteVec{0xFF, 0xD8, 0xFF, 0}), std::string("jpeg"));
  EXPECT_EQ(image_extension(ByteVec{'G', 'I', 'F', '8'}), std::string("gif"));
  EXPECT_FALSE(find_image_start(ByteVec(40, 7)));
}

TEST(DocbinPictures, Caps) {
  ByteVec data;
  std::vector<std::uint32_t> at;
  for (int i = 0; i < 3; ++i) {
    at.push_back(static_cast<std::uint32_t>(data.size()));
    ByteVec image = kPng;
    image.resize(100, static_cast<std::uint8_t>(i));
    append(data, record(image));
  }
  PictureStore budget;
  budget.byte_budget = 150;
  EXPECT_TRUE(picture_at(budget, data, at[0]));
  EXPECT_FALSE(picture_at(budget, data, at[1]));  // would pass the budget
  EXPECT_EQ(budget.bytes_used, 100u);

  PictureStore count;
  count.max_pictures = 2;
  EXPECT_TRUE(picture_at(count, data, at[0]));
  EXPECT_TRUE(picture_at(count, data, at[1]));
  EXPECT_FALSE(picture_at(count, data, at[2]));
  EXPECT_TRUE(picture_at(count, data, at[0]));  // cached ones still answer

  EXPECT_EQ(PictureStore{}.byte_budget, 256u << 20);
  EXPECT_EQ(PictureStore{}.max_pictures, 5000u);
}

}  // namespace
}  // namespace docbin
