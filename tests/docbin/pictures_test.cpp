// Picture records of the Data stream and the picture store's caps.
#include <gtest/gtest.h>
#include <zlib.h>

#include "base/read_budget.h"
#include "doc/block.h"
#include "doc_builder.h"
#include "docbin/pictures.h"
#include "docbin/read_doc.h"

namespace docbin {
namespace {

using namespace test;

// Builds picture records byte by byte and checks what picture_at, blip_image and read_doc make of
// them. record puts a size header before an image, while drawing and metafile_blip wrap a picture
// in nested records that can take the image's place. A PictureStore keeps its cache, image numbers
// and used bytes from call to call, so the results in a test depend on the order of its calls. The
// last test follows the whole path from characters in the text to stored media and to the notes
// about what was left out.
const ByteVec kPng = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 1, 2, 3};

// A picture record: header of `header` bytes (stated as `stated_header`), image at `gap`.
ByteVec record(const ByteVec& image, std::size_t gap = 0, std::uint16_t stated_header = 68,
               std::int16_t w = 1440, std::int16_t h = 720, std::uint16_t sx = 0, std::uint16_t sy = 0) {
  // A stated header size outside 32 to 256 still builds 68 bytes, so a stated 20 tests the
  // reader's fallback to 68.
  const std::size_t header = stated_header >= 32 && stated_header <= 256 ? stated_header : 68;
  ByteVec r(header + gap, 0);
  append(r, image);
  // The total length can be written only after the image is in place.
  put32(r, 0, static_cast<std::uint32_t>(r.size()));
  put16(r, 4, stated_header);
  // Width and height are in twentieths of a point, and the scales are in thousandths, with 0
  // meaning unscaled. 1440 with a scale of 500 gives 72 × 0.5 = 36 points.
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
  // The failed record before this one used up no number, so this picture is image2.
  EXPECT_EQ(bmp->media, "image2.bmp");
  // A stored width of 0 comes out as 1 point, so the picture never has an empty size here.
  EXPECT_EQ(bmp->width, 1.0f);
  // Ten bytes before the end there is no room for a header.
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
    // Each image is padded to 100 bytes with its own fill value, so the three differ but cost the
    // same.
    image.resize(100, static_cast<std::uint8_t>(i));
    append(data, record(image));
  }
  PictureStore budget;
  budget.byte_budget = 150;
  EXPECT_TRUE(picture_at(budget, data, at[0]));
  // 100 + 100 would exceed 150. The refused picture adds nothing to bytes_used.
  EXPECT_FALSE(picture_at(budget, data, at[1]));  // would pass the budget
  EXPECT_EQ(budget.bytes_used, 100u);

  PictureStore count;
  count.max_pictures = 2;
  EXPECT_TRUE(picture_at(count, data, at[0]));
  EXPECT_TRUE(picture_at(count, data, at[1]));
  EXPECT_FALSE(picture_at(count, data, at[2]));
  // The cache is asked before the cap, so a full store still returns what it already holds.
  EXPECT_TRUE(picture_at(count, data, at[0]));  // cached ones still answer

  EXPECT_EQ(PictureStore{}.byte_budget, 256u << 20);
  EXPECT_EQ(PictureStore{}.max_pictures, 5000u);
}

// The smallest EMF the signature test takes: a header record naming " EMF", then the end.
ByteVec tiny_emf() {
  ByteVec emf(108, 0);
  put32(emf, 0, 1);
  put32(emf, 4, 88);
  put32(emf, 40, 0x464D4520);
  // The total length is the 88-byte header record plus the 20-byte end record, 108 in all; a
  // change to either size has to be made here too.
  put32(emf, 48, 108);
  put32(emf, 88, 14);
  put32(emf, 92, 20);
  return emf;
}

ByteVec deflated(const ByteVec& bytes) {
  // compressBound gives room for the worst case. compress then sets size to the length it really
  // used, and the buffer is cut to that, so no padding follows the stream.
  uLongf size = compressBound(static_cast<uLong>(bytes.size()));
  ByteVec out(size);
  EXPECT_EQ(compress(out.data(), &size, bytes.data(), static_cast<uLong>(bytes.size())), Z_OK);
  out.resize(size);
  return out;
}

// A shape container holding a picture entry (F007) and its blip, as the drawing records after
// a picture header hold them.
ByteVec drawing(std::uint16_t blip_type, std::uint16_t instance, const ByteVec& blip_body) {
  // Built from the inside out, because each record states the length of its body without its own
  // 8-byte header.
  ByteVec blip;
  // The instance takes the upper 12 bits and the low four stay 0: 0x3D4 is written as 0x3D40.
  add16(blip, static_cast<std::uint16_t>(instance << 4));
  add16(blip, blip_type);
  add32(blip, static_cast<std::uint32_t>(blip_body.size()));
  append(blip, blip_body);
  ByteVec entry;
  add16(entry, 0x0002);
  add16(entry, 0xF007);
  add32(entry, static_cast<std::uint32_t>(36 + blip.size()));
  entry.resize(entry.size() + 36, 0);  // fixed part, no name
  append(entry, blip);
  ByteVec container;
  // Low bits of 0xF mark a record whose body is made of further records.
  add16(container, 0x000F);
  add16(container, 0xF004);
  add32(container, static_cast<std::uint32_t>(entry.size()));
  append(container, entry);
  return container;
}

// A metafile blip's body: identifiers, then sizes, bounds, compression and the stored bytes
// (`stored_as` stands for them when given: a damaged stream).
ByteVec metafile_blip(std::size_t identifiers, const ByteVec& picture, bool deflate, std::uint32_t unpacked = 0,
                      const ByteVec* stored_as = nullptr) {
  const ByteVec stored = stored_as ? *stored_as : deflate ? deflated(picture) : picture;
  ByteVec b(identifiers, 0xAB);
  // An unpacked value of 0 means the picture's true length; another value states a false one.
  add32(b, unpacked ? unpacked : static_cast<std::uint32_t>(picture.size()));
  b.resize(b.size() + 24, 0);  // bounds and size in EMUs
  add32(b, static_cast<std::uint32_t>(stored.size()));
  // The compression byte follows `deflate` even when stored_as replaces the bytes, so a damaged
  // stream is still announced as deflated.
  add8(b, deflate ? 0x00 : 0xFE);
  add8(b, 0xFE);
  append(b, stored);
  return b;
}

TEST(DocbinPictures, MetafilesInDrawingRecordsAreUnpacked) {
  const ByteVec wmf = {0x01, 0x00, 0x09, 0x00, 0x00, 0x03, 0x0C, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  const ByteVec not_zlib = {0x78, 0xDA, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  struct Case {
    const char* what;
    ByteVec drawing;
    std::uint64_t room;
    std::optional<ByteVec> image;
  };
  // The instance tells how many 16-byte identifiers come first: 0x217 goes with two, 0x3D4 with
  // one. The PNG has 17 bytes before it instead of the metafile fields. A room of 100 is too small
  // for the 108-byte EMF, and a stated size of 40 leaves too little of it to be recognised.
  const std::vector<Case> cases = {
      {"deflated EMF", drawing(0xF01A, 0x3D4, metafile_blip(16, tiny_emf(), true)), 1 << 20, tiny_emf()},
      {"stored WMF, two identifiers", drawing(0xF01B, 0x217, metafile_blip(32, wmf, false)), 1 << 20, wmf},
      {"PNG blip", drawing(0xF01E, 0x6E0, cat({ByteVec(17, 0), kPng})), 1 << 20, kPng},
      {"unpacked size past the room", drawing(0xF01A, 0x3D4, metafile_blip(16, tiny_emf(), true)), 100, std::nullopt},
      {"stated size cuts the picture", drawing(0xF01A, 0x3D4, metafile_blip(16, tiny_emf(), true, 40)), 1 << 20,
       std::nullopt},
      {"inflates to no metafile", drawing(0xF01A, 0x3D4, metafile_blip(16, ByteVec(200, 7), true)), 1 << 20,
       std::nullopt},
      {"damaged deflate stream", drawing(0xF01A, 0x3D4, metafile_blip(16, tiny_emf(), true, 0, &not_zlib)), 1 << 20,
       std::nullopt},
      {"a PICT is not drawn", drawing(0xF01C, 0x542, metafile_blip(16, tiny_emf(), false)), 1 << 20, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(blip_image(c.drawing, c.room), c.image) << c.what;
  EXPECT_EQ(image_extension(tiny_emf()), std::string("emf"));
  EXPECT_EQ(image_extension(wmf), std::string("wmf"));
}

TEST(DocbinPictures, ADocumentSaysWhatPicturesAndDrawingsItLeftOut) {
  DocBuilder b;
  b.set_text(u"\x01\x01\x01\x08\r", 5);
  // Without this flag build() writes no Data stream, and the picture positions would lead nowhere.
  b.with_data = true;
  b.data = ByteVec(4, 0);
  // Both positions go into one byte of an operand below, so the two records must start before
  // offset 256.
  const auto emf_at = static_cast<std::uint8_t>(b.data.size());
  append(b.data, record(drawing(0xF01A, 0x3D4, metafile_blip(16, tiny_emf(), true))));
  const auto pict_at = static_cast<std::uint8_t>(b.data.size());
  append(b.data, record(drawing(0xF01C, 0x542, metafile_blip(16, tiny_emf(), false))));
  // An EMF, a PICT, a record outside the stream, then a drawing anchored to the page.
  b.add_bin(12, DocBuilder::fc(0), DocBuilder::fc(5),
            chpx_page({DocBuilder::fc(0), DocBuilder::fc(1), DocBuilder::fc(2), DocBuilder::fc(3), DocBuilder::fc(5)},
                      {sprm(0x6A03, {emf_at, 0, 0, 0}), sprm(0x6A03, {pict_at, 0, 0, 0}),
                       sprm(0x6A03, {0xFF, 0xFF, 0, 0}), {}}));

  // The budget is not passed to read_doc and still collects its messages, so it has to exist
  // before the call.
  const base::ReadBudget budget;
  const auto d = read_doc(b.build());
  ASSERT_TRUE(d.has_value()) << d.error().text();
  const doc::Paragraph* p = d->body.front()->para();
  ASSERT_NE(p, nullptr);
  // Of the four special characters only the readable EMF becomes an object; the others leave
  // nothing behind in the paragraph.
  ASSERT_EQ(p->objects.size(), 1u);
  const auto* image = p->objects[0].get_if<doc::obj::Image>();
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->media, "image1.emf");
  EXPECT_EQ(*d->media.at("image1.emf"), tiny_emf());
  EXPECT_EQ(budget.changes(),
            (std::vector<std::string>{"2 pictures could not be read and were left out",
                                      "a drawing placed on the page (a picture, shape or text box) was left out"}));
  // Each kind of loss is listed once: the PICT and the record outside the stream share one entry,
  // although the message above counts two.
  EXPECT_EQ(d->notKept, (std::vector<doc::NotKept>{doc::NotKept::UnreadPictures, doc::NotKept::PageDrawings}));
}

}  // namespace
}  // namespace docbin
