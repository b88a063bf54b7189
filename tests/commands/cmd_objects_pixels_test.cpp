// Pixel edits of the selected picture through the dispatcher: corrections, colour modes,
// effects, transparency, background removal, compression, frame styles and borders, the
// storage of the results and the way back to the unedited media.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>

#include "base/json.h"
#include "doc/document.h"
#include "commands/objects/objects.h"
#include "picture/codec.h"
#include "picture/ops.h"
#include "engine/session.h"
#include "object_doc_util.h"
#include "picture/picture_files_util.h"
#include "program_services.h"

namespace {

using base::Json;
using doc::InlineObject;
using picture::Image;
using picture::PixelFormat;
using engine::session::CommandError;
using engine::session::Session;
using namespace object_doc_test;
using picture_files_test::Bytes;
using picture_files_test::image_of;

// The result of filled is dereferenced unchecked, so the size must be one it accepts.
Image rgba_fill(std::uint32_t w, std::uint32_t h, picture::Rgba color) {
  return *picture::filled(w, h, color);
}

// A session on "ab" whose picture at offset 1 holds `bytes`, selected as an object.
Session with_picture_bytes(const Bytes& bytes, std::string extension = "png") {
  doc::Document d = body_of({});
  // The media goes in first because the picture refers to it by the name returned here. The
  // extension only shapes that name: tests pass TIFF bytes under "png" and they still decode.
  const std::string media = d.add_media(bytes, extension);
  // The box is 100 × 80 whatever the pixel size, so a test can tell a change of pixels from a
  // change of the box.
  d.body.push_back(doc::share_block(para_with("ab", {{1, sized_picture(100, 80, media)}})));
  Session s(std::move(d), program_services());
  EXPECT_TRUE(s.execute("select.objects", Json::object()));
  return s;
}

// PNG is lossless, so the session starts with exactly the pixels of the given image.
Session with_picture(const Image& image) { return with_picture_bytes(*picture::encode_png(image)); }

// The selection must be a picture, since get_if is dereferenced unchecked. The name image_of is
// already taken here by the helper that builds images from samples.
const InlineObject::Image& picture_of(const Session& s) {
  return *selected_object_of(s).get_if<InlineObject::Image>();
}

// The selected picture's pixels as they are stored.
Image stored_pixels(const Session& s) {
  const auto found = s.doc.media.find(picture_of(s).media);
  EXPECT_NE(found, s.doc.media.end());
  // Decoding the media held by the document puts encoding and storage under test along with the
  // pixel operation.
  auto decoded = picture::decode(*found->second);
  EXPECT_TRUE(decoded) << decoded.error().text;
  return std::move(*decoded);
}

// Runs a command that should succeed and returns the stored bytes in whatever pixel format was
// stored. A failure is recorded but doesn't stop the test, and the bytes are then those of the
// unchanged picture.
Bytes run(Session& s, std::string_view id, const char* params) {
  const auto reply = s.execute(id, Json::parse(params));
  EXPECT_TRUE(reply) << id << " " << params << ": " << (reply ? "" : reply.error().fmt());
  if (reply) { EXPECT_TRUE(reply->contains("object")) << id; }
  return stored_pixels(s).data;
}

// Compares the bare error text, without the formatting of fmt().
std::string error_of(Session& s, std::string_view id, const char* params) {
  const auto reply = s.execute(id, Json::parse(params));
  return reply ? std::string("ok") : reply.error().text;
}

// One opaque and one half-transparent pixel, with all channels different, so that a swapped
// channel or a touched alpha shows up.
const Image kColours = image_of(2, 1, PixelFormat::Rgba8, {200, 100, 50, 255, 10, 20, 30, 128});

// Brightness adds that percentage of 255 and drops the fraction: 50 adds 127.5, so 100 becomes 227
// and 200 stops at 255, while alpha stays. Contrast -100 pulls all four channels to 127, alpha
// included. Brightness acts before contrast: applied afterwards, -300 would leave the colours at 0
// and not at 127.
TEST(PicturePixels, CorrectionsPerPixel) {
  struct Case {
    const char* params;
    Bytes pixels;
  };
  const Case cases[] = {
      {"{}", kColours.data},
      {R"({"brightness": 100})", {255, 255, 255, 255, 255, 255, 255, 128}},
      {R"({"brightness": 50})", {255, 227, 177, 255, 137, 147, 157, 128}},
      {R"({"brightness": 1})", {202, 102, 52, 255, 12, 22, 32, 128}},
      {R"({"brightness": "bright"})", kColours.data},
      {R"({"contrast": -100})", {127, 127, 127, 127, 127, 127, 127, 127}},
      {R"({"brightness": -300, "contrast": -100})", {127, 127, 127, 127, 127, 127, 127, 127}},
  };
  for (const Case& c : cases) {
    Session s = with_picture(kColours);
    EXPECT_EQ(run(s, "picture.corrections", c.params), c.pixels) << c.params;
  }
}

TEST(PicturePixels, SharpenAndSoftenKeepTheFormat) {
  // A 16-bit grey step: sharpening overshoots at the edge, softening blurs it.
  Bytes step;
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 8; ++x) {
      const std::uint16_t v = x < 4 ? 10000 : 50000;
      // Samples are laid down low byte first, the order in which the memcpy below reads them on a
      // little-endian host.
      step.insert(step.end(), {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)});
    }
  }
  const Image grey = image_of(8, 4, PixelFormat::Grey16, step);
  for (const char* params : {R"({"sharpen": 250})", R"({"sharpen": -100})"}) {
    // Each direction starts from the untouched step; otherwise the softening would work on a
    // sharpened edge.
    Session s = with_picture(grey);
    run(s, "picture.corrections", params);
    const Image out = stored_pixels(s);
    EXPECT_EQ(out.format, PixelFormat::Grey16) << params;
    std::uint16_t left = 0;
    // Pixel 3 of the first row is the last dark one before the step. Sharpening pushes it below
    // 10000, and softening mixes in the bright side and lifts it above.
    std::memcpy(&left, out.data.data() + 3 * 2, 2);
    if (std::string(params).find("-100") == std::string::npos) {
      EXPECT_LT(left, 10000) << params;
    } else {
      EXPECT_GT(left, 10000) << params;
    }
  }
}

// Results are truncated and alpha stays. Saturation moves each channel away from l: at 200, red is
// 124.2 + 2 × 75.8, capped at 255, and green is 124.2 - 2 × 24.2 = 75.8, stored as 75. A negative
// value is not raised to 0: -100 mirrors red to 48.4. A mode that isn't a string means grayscale,
// while the unmatched name "Sepia" leaves the pixels alone. Washout is 0.35 × v + 165.75, so 200
// gives 235.
TEST(PicturePixels, ColourModesPerPixel) {
  struct Case {
    const char* params;
    Bytes pixels;
  };
  // l = 0.299 × 200 + 0.587 × 100 + 0.114 × 50 = 124.2; for (10, 20, 30): 18.15.
  const Case cases[] = {
      {"{}", {124, 124, 124, 255, 18, 18, 18, 128}},
      {R"({"mode": 5})", {124, 124, 124, 255, 18, 18, 18, 128}},
      {R"({"mode": "grayscale"})", {124, 124, 124, 255, 18, 18, 18, 128}},
      {R"({"mode": "sepia"})", {164, 146, 114, 255, 24, 22, 17, 128}},
      {R"({"mode": "washout"})", {235, 200, 183, 255, 169, 172, 176, 128}},
      {R"({"mode": "blackAndWhite"})", {0, 0, 0, 255, 0, 0, 0, 128}},
      {R"({"mode": "tint"})", {98, 110, 162, 255, 34, 47, 98, 128}},
      {R"({"mode": "Sepia"})", kColours.data},
      {R"({"mode": "saturation", "saturation": 0})", {124, 124, 124, 255, 18, 18, 18, 128}},
      {R"({"mode": "saturation", "saturation": 200})", {255, 75, 0, 255, 1, 21, 41, 128}},
      {R"({"mode": "", "saturation": -100})", {48, 148, 198, 255, 26, 16, 6, 128}},
  };
  for (const Case& c : cases) {
    Session s = with_picture(kColours);
    EXPECT_EQ(run(s, "picture.color", c.params), c.pixels) << c.params;
  }
}

TEST(PicturePixels, Effects) {
  // Pixelate: a 10 × 10 picture goes to 1 × 1 and back, one colour throughout.
  Image ten = rgba_fill(10, 10, {0, 0, 0, 255});
  // The red channel of each pixel holds the pixel's own index, 0 to 99, so the result tells which
  // pixel was sampled.
  for (std::size_t i = 0; i < ten.data.size(); i += 4) ten.data[i] = static_cast<std::uint8_t>(i / 4);
  Session pixelated = with_picture(ten);
  run(pixelated, "picture.effects", R"({"effect": "pixelate"})");
  const Image one = stored_pixels(pixelated);
  ASSERT_EQ(one.width, 10u);
  // 55 is the pixel at column 5, row 5. The shrink picks a pixel near the centre; an average would
  // give 49 or 50.
  for (std::size_t i = 0; i < one.data.size(); i += 4) EXPECT_EQ(one.data[i], 55) << i;

  struct Case {
    const char* params;
    Bytes pixels;
  };
  // Invert takes 255 - v and leaves alpha. Posterize has four levels, 0, 85, 170 and 255, chosen
  // by v / 64: 200 falls in the last, 100 in the second and 50 in the first. The name "emboss"
  // changes nothing and is still a success.
  const Case cases[] = {
      {R"({"effect": "invert"})", {55, 155, 205, 255, 245, 235, 225, 128}},
      {R"({"effect": "posterize"})", {255, 85, 0, 255, 0, 0, 0, 128}},
      {R"({"effect": "emboss"})", kColours.data},
  };
  for (const Case& c : cases) {
    Session s = with_picture(kColours);
    EXPECT_EQ(run(s, "picture.effects", c.params), c.pixels) << c.params;
  }
  // The default is a blur, which keeps a uniform picture as it is.
  Session blurred = with_picture(rgba_fill(6, 5, {9, 8, 7, 255}));
  // Equality has to hold at the borders too, so the blur must not mix in darker or transparent
  // values from outside the picture.
  EXPECT_EQ(run(blurred, "picture.effects", "{}"), rgba_fill(6, 5, {9, 8, 7, 255}).data);
}

// Alpha is multiplied by the remaining share and truncated: 25 percent leaves 255 × 0.75 = 191.25,
// stored as 191. Without a parameter the share is one half, and 150 is limited to 100. Colours
// stay even where alpha reaches 0.
TEST(PicturePixels, TransparencyScalesAlpha) {
  struct Case {
    const char* params;
    Bytes pixels;
  };
  const Case cases[] = {
      {"{}", {200, 100, 50, 127, 10, 20, 30, 64}},
      {R"({"percent": 150})", {200, 100, 50, 0, 10, 20, 30, 0}},
      {R"({"percent": 0})", kColours.data},
      {R"({"percent": 25})", {200, 100, 50, 191, 10, 20, 30, 96}},
  };
  for (const Case& c : cases) {
    Session s = with_picture(kColours);
    EXPECT_EQ(run(s, "picture.transparency", c.params), c.pixels) << c.params;
  }
}

TEST(PicturePixels, RemoveBackgroundClearsOnlyWhatTouchesTheBorder) {
  // A white 9 × 9 picture with a black ring around its centre 3 × 3, which is white too.
  Image ringed = rgba_fill(9, 9, {255, 255, 255, 255});
  // Gives the four bytes of one pixel for reading or writing; the 9 is the width of this test's
  // picture.
  const auto px = [&](Image& image, int x, int y) { return image.data.data() + (y * 9 + x) * 4; };
  for (int y = 2; y <= 6; ++y) {
    for (int x = 2; x <= 6; ++x) {
      // The ring is closed, corners included, so no path of neighbouring white pixels leads from
      // the border to the centre. memcpy copies all four bytes, zeros included.
      if (x == 2 || x == 6 || y == 2 || y == 6) std::memcpy(px(ringed, x, y), "\0\0\0\xff", 4);
    }
  }
  // A near-white pixel within the tolerance at the edge is cleared too; one beyond it stays.
  std::memcpy(px(ringed, 0, 4), "\xf0\xf0\xf0\xff", 4);
  // 0xF0 is 15 below white in each channel and 0xC0 is 63 below, so the default tolerance has to
  // lie between the two.
  std::memcpy(px(ringed, 8, 4), "\xc0\xc0\xc0\xff", 4);
  Session s = with_picture(ringed);
  run(s, "picture.removeBackground", "{}");
  Image out = stored_pixels(s);
  EXPECT_EQ(px(out, 0, 0)[3], 0);
  EXPECT_EQ(px(out, 1, 5)[3], 0);
  EXPECT_EQ(px(out, 0, 4)[3], 0);
  EXPECT_EQ(px(out, 8, 4)[3], 255);
  EXPECT_EQ(px(out, 2, 2)[3], 255);
  // White alone is not enough to be cleared: the pixel must also be reachable from the border, and
  // the ring blocks that.
  EXPECT_EQ(px(out, 4, 4)[3], 255) << "the enclosed white area survives";
  EXPECT_EQ(px(out, 3, 4)[3], 255);
  EXPECT_EQ(px(out, 0, 0)[0], 255) << "colours stay";
  // Tolerance 255 takes every pixel joined to the border: all of them.
  Session all = with_picture(ringed);
  // The value is limited to 255, at which even black counts as background, so the ring no longer
  // stops the fill.
  run(all, "picture.removeBackground", R"({"tolerance": 1000})");
  const Image cleared = stored_pixels(all);
  // Starts at 3 and steps by 4 to visit the alpha bytes only.
  for (std::size_t i = 3; i < cleared.data.size(); i += 4) EXPECT_EQ(cleared.data[i], 0) << i;
}

// The parameter maxPixels limits the longest side, not the number of pixels. For 4000 × 3000 the
// default 1600 is a factor of 0.4, giving 1200. A smaller picture is never enlarged. The value 10
// is raised to 32, -5 falls back to 1600 and 100.9 is cut to 100. A side never reaches 0: 2000 ×
// 10 at 100 would be half a pixel high and gets 1.
TEST(PicturePixels, CompressFitsTheLongestSide) {
  struct Case {
    std::uint32_t w;
    std::uint32_t h;
    const char* params;
    std::uint32_t out_w;
    std::uint32_t out_h;
  };
  const Case cases[] = {
      {4000, 3000, "{}", 1600, 1200},
      {1000, 800, "{}", 1000, 800},
      {100, 50, R"({"maxPixels": 10})", 32, 16},
      {2000, 1000, R"({"maxPixels": -5})", 1600, 800},
      {2000, 10, R"({"maxPixels": 100.9})", 100, 1},
  };
  for (const Case& c : cases) {
    Session s = with_picture(*picture::blank_image(c.w, c.h, PixelFormat::Grey8));
    run(s, "picture.compress", c.params);
    const Image out = stored_pixels(s);
    EXPECT_EQ(out.width, c.out_w) << c.params;
    EXPECT_EQ(out.height, c.out_h) << c.params;
    EXPECT_EQ(out.format, PixelFormat::Grey8) << c.params;
  }
  // A JPEG is stored as PNG even when it keeps its size.
  Session jpeg = with_picture_bytes(picture_files_test::jpeg_file(8, 8, 1, Bytes(64, 90)), "jpeg");
  ASSERT_TRUE(jpeg.execute("picture.compress", Json::object()));
  EXPECT_TRUE(picture_of(jpeg).media.ends_with(".png"));
}

TEST(PicturePixels, EditsAreStoredOnceAndResetFindsTheUneditedMedia) {
  Session s = with_picture(kColours);
  const std::string original = picture_of(s).media;
  const std::size_t before = s.doc.media.size();
  // Without parameters the corrections leave the pixels as they are, but the command still runs
  // through encoding and storing.
  ASSERT_TRUE(s.execute("picture.corrections", Json::object()));
  const std::string first = picture_of(s).media;
  // The same pixels encode to the same bytes, which the media store already holds.
  EXPECT_EQ(first, original);
  EXPECT_EQ(s.doc.media.size(), before);

  ASSERT_TRUE(s.execute("picture.effects", Json::parse(R"({"effect": "invert"})")));
  const std::string second = picture_of(s).media;
  // This edit works on the inverted picture, which makes a chain of two edits with different media
  // names.
  ASSERT_TRUE(s.execute("picture.transparency", Json::object()));
  const std::string third = picture_of(s).media;
  EXPECT_NE(second, original);
  EXPECT_NE(third, second);
  EXPECT_EQ(s.unedited_media.at(second), original);
  // The third media maps to the original and not to the second, so reset skips the intermediate
  // result.
  EXPECT_EQ(s.unedited_media.at(third), original);
  EXPECT_TRUE(s.doc.media.contains(second)) << "superseded media stay";
  EXPECT_EQ(picture_of(s).w, 100) << "the box stays";

  ASSERT_TRUE(s.execute("picture.reset", Json::object()));
  EXPECT_EQ(picture_of(s).media, original);
  // Undo is per edit; the map is not undone.
  ASSERT_TRUE(s.execute("edit.undo", Json::object()));
  EXPECT_EQ(picture_of(s).media, third);
  // The first edit gave the original bytes back: that name maps to itself.
  EXPECT_EQ(s.unedited_media.size(), 3u);
  EXPECT_EQ(s.unedited_media.at(original), original);
}

TEST(PicturePixels, FloatingPointTiffIsStoredWithSixteenBits) {
  const std::vector<float> samples{0.25F, 0.5F, 2, 0, 1, 0.125F};
  // The picture is 2 × 1 with three 32-bit floating-point channels, six samples in all.
  Session s = with_picture_bytes(picture_files_test::tiff_file(2, 1, 3, 32, true, picture_files_test::raw_of(samples)));
  ASSERT_TRUE(s.execute("picture.effects", Json::parse(R"({"effect": "invert"})")));
  const Image out = stored_pixels(s);
  // PNG has no floating-point samples, so the result is stored with 16 bits per channel.
  EXPECT_EQ(out.format, PixelFormat::Rgb16);
  std::vector<std::uint16_t> got(6);
  std::memcpy(got.data(), out.data.data(), 12);
  // Inversion happens on the floats and rounding comes last: 1 - 0.5 = 0.5 becomes 32767.5 and
  // rounds to 32768, where rounding first would give 32767. The sample 2 is limited to 1 and so
  // inverts to 0.
  EXPECT_EQ(got, (std::vector<std::uint16_t>{49151, 32768, 0, 65535, 0, 57343}));
}

TEST(PicturePixels, FailuresChangeNothing) {
  // Too many pixels: refused after decoding, before any transform.
  Session big = with_picture(*picture::blank_image(8000, 10001, PixelFormat::Grey8));
  const std::string media = picture_of(big).media;
  EXPECT_EQ(error_of(big, "picture.compress", "{}"), "picture is too large to edit");
  EXPECT_EQ(picture_of(big).media, media);
  // A refused edit must leave no entry in the map either, or reset would treat the picture as
  // edited.
  EXPECT_TRUE(big.unedited_media.empty());

  Session broken = with_picture_bytes(Bytes{'n', 'o', 'p', 'e'});
  EXPECT_EQ(error_of(broken, "picture.color", "{}"), "can't decode the picture: unknown picture format");

  // The picture names a media that was never added to the document, so the failure comes from the
  // lookup, before any decoding.
  doc::Document missing = body_of({para_with("ab", {{1, sized_picture(10, 10, "gone.png")}})});
  Session gone(std::move(missing), program_services());
  ASSERT_TRUE(gone.execute("select.objects", Json::object()));
  EXPECT_EQ(error_of(gone, "picture.style", "{}"), "picture data missing");

  // The pipeline's own tests, behind the availability test of the rows.
  Session shape_selected = with_selected(shape());
  // A direct call skips the dispatcher, whose availability test would answer first. The callback
  // would succeed, so the error can only come from the pipeline's own check.
  const auto not_picture = engine::cmd::objects::edit_picture_pixels(shape_selected, [](Image&) -> base::Status { return {}; });
  ASSERT_FALSE(not_picture);
  EXPECT_EQ(not_picture.error().kind, CommandError::Kind::Unavailable);
  EXPECT_EQ(not_picture.error().text, "not a picture");
  Session nothing(body_of({para_with("ab", {})}), program_services());
  const auto no_picture = engine::cmd::objects::edit_picture_pixels(nothing, [](Image&) -> base::Status { return {}; });
  ASSERT_FALSE(no_picture);
  EXPECT_EQ(no_picture.error().text, "no picture");
  // Through the dispatcher the same session gets the availability message with the command's name,
  // not the pipeline's "no picture".
  EXPECT_EQ(error_of(nothing, "picture.corrections", "{}"), "picture.corrections: select a picture first");
}

// A frame adds its width on both sides: thickFrame is 10 wide, so 100 becomes 120. The simple
// frame grows with the picture, 4 at 100 × 100 but 25 at 1000 × 400. Border widths are cut to
// whole pixels (3.7 is 3), 0 is raised to 1, 1000 is limited to 200 and -1 gives 4. The colour
// name "red" isn't understood and gives black.
TEST(PicturePixels, FrameStylesAndBorders) {
  struct Case {
    std::uint32_t w;
    std::uint32_t h;
    const char* command;
    const char* params;
    std::uint32_t out_w;
    std::uint32_t out_h;
    // The first pixel of the result. For the shadow it is the picture's own colour, because the
    // extra 8 pixels are added only to the right and below.
    picture::Rgba corner;
  };
  const Case cases[] = {
      {100, 100, "picture.style", "{}", 108, 108, {255, 255, 255, 255}},
      {100, 100, "picture.style", R"({"style": "thickFrame"})", 120, 120, {40, 40, 40, 255}},
      {1000, 400, "picture.style", R"({"style": "simpleFrame"})", 1050, 450, {255, 255, 255, 255}},
      {100, 100, "picture.style", R"({"style": "shadow"})", 108, 108, {1, 2, 3, 255}},
      {10, 10, "picture.border", R"({"color": "red", "width": 0})", 12, 12, {0, 0, 0, 255}},
      {10, 10, "picture.border", R"({"color": "#00FF80", "width": 3.7})", 16, 16, {0, 255, 128, 255}},
      {10, 10, "picture.border", R"({"width": 1000})", 410, 410, {0, 0, 0, 255}},
      {10, 10, "picture.border", R"({"width": -1})", 18, 18, {0, 0, 0, 255}},
  };
  for (const Case& c : cases) {
    Session s = with_picture(rgba_fill(c.w, c.h, {1, 2, 3, 255}));
    run(s, c.command, c.params);
    const Image out = stored_pixels(s);
    EXPECT_EQ(out.width, c.out_w) << c.params;
    EXPECT_EQ(out.height, c.out_h) << c.params;
    EXPECT_EQ(Bytes(out.data.begin(), out.data.begin() + 4), Bytes(c.corner.begin(), c.corner.end())) << c.params;
  }
  // The thick frame: 8 white pixels inside 2 dark grey ones, then the picture.
  Session thick = with_picture(rgba_fill(100, 100, {1, 2, 3, 255}));
  run(thick, "picture.style", R"({"style": "thickFrame"})");
  const Image framed = stored_pixels(thick);
  const auto at = [&](std::uint32_t x) { return Bytes(framed.data.begin() + x * 4, framed.data.begin() + x * 4 + 4); };
  // Index of the first pixel of row 60 in the 120 wide result. Row 0 lies wholly in the dark outer
  // frame, so the white band and the picture can be seen only from a row further in.
  const std::size_t middle = 60 * 120;
  const auto row_at = [&](std::uint32_t x) {
    return Bytes(framed.data.begin() + (middle + x) * 4, framed.data.begin() + (middle + x) * 4 + 4);
  };
  EXPECT_EQ(at(1), (Bytes{40, 40, 40, 255}));
  EXPECT_EQ(row_at(2), (Bytes{255, 255, 255, 255}));
  // Columns 0 and 1 are dark and 2 to 9 white, which makes the picture start at column 10.
  EXPECT_EQ(row_at(9), (Bytes{255, 255, 255, 255}));
  EXPECT_EQ(row_at(10), (Bytes{1, 2, 3, 255}));
}

TEST(PicturePixels, RoundedAndSoftEdgesMaskAlpha) {
  // The fill is fully opaque, so each stored alpha value is the mask itself.
  Session rounded = with_picture(rgba_fill(100, 100, {5, 5, 5, 255}));
  run(rounded, "picture.style", R"({"style": "rounded"})");
  const Image out = stored_pixels(rounded);
  const auto alpha = [&](std::uint32_t x, std::uint32_t y) { return out.data[(y * 100 + x) * 4 + 3]; };
  EXPECT_EQ(alpha(0, 0), 0);
  // Distances are taken from pixel centres, so the outermost pixel is 0.5 inside the edge: 255 ×
  // 0.5 / 1.5 = 85.
  EXPECT_EQ(alpha(50, 0), 85) << "d = 0.5 over a feather of 1.5";
  EXPECT_EQ(alpha(0, 50), 85);
  EXPECT_EQ(alpha(50, 50), 255);
  EXPECT_EQ(out.data[(50 * 100 + 50) * 4], 5) << "colours stay";

  Session soft = with_picture(rgba_fill(100, 100, {5, 5, 5, 255}));
  run(soft, "picture.style", R"({"style": "softEdge"})");
  const Image faded = stored_pixels(soft);
  // F = 8: the edge pixel keeps 0.5 / 8 of its alpha, the centre all of it.
  EXPECT_EQ(faded.data[(50 * 100) * 4 + 3], 15);
  EXPECT_EQ(faded.data[(50 * 100 + 50) * 4 + 3], 255);
  EXPECT_EQ(faded.data[3], 15) << "no rounding: the corner is the edge distance";
}

TEST(PicturePixels, ShadowIsTheBlurredLayerUnderThePicture) {
  // The same result as building the shadow layer and blurring it with the general blur.
  const Image picture = rgba_fill(20, 12, {200, 0, 0, 255});
  Session s = with_picture(picture);
  run(s, "picture.style", R"({"style": "shadow"})");
  const Image got = stored_pixels(s);

  // The padding for a picture of this size. The canvas grows by 2 × p each way, from 20 × 12 to 28
  // × 20.
  const std::uint32_t p = 4;
  Image canvas = *picture::blank_image(28, 20, PixelFormat::Rgba8);
  Image layer = *picture::blank_image(28, 20, PixelFormat::Rgba8);
  // The shadow is black at alpha 90 and starts at 6, 6, so it covers columns 6 to 25 and rows 6 to
  // 17 before the blur.
  picture::composite_over(layer, rgba_fill(20, 12, {0, 0, 0, 90}), p + p / 2, p + p / 2);
  // The blur must come before the picture is laid on, or the picture itself would lose its
  // sharpness.
  picture::gaussian_blur(layer, p / 2.0F);
  picture::composite_over(canvas, layer, 0, 0);
  // The picture goes on last so that it covers the shadow where the two overlap.
  picture::composite_over(canvas, picture, 0, 0);
  ASSERT_EQ(got.width, 28u);
  EXPECT_EQ(got.data, canvas.data);
  // Below and right of the picture the shadow shows; the far corner is clear.
  EXPECT_GT(got.data[(18 * 28 + 14) * 4 + 3], 0);
  // The top right corner is six rows above the shadow's rectangle, too far for the blur to leave a
  // visible trace.
  EXPECT_EQ(got.data[(0 * 28 + 27) * 4 + 3], 0);
}

// Invert works in the picture's own depth and keeps alpha: 0x1234 becomes 0xEDCB. Grayscale goes
// through 8-bit RGBA, so the same sample reads as 18. Floats are rounded to 8 bits before
// weighting: 0.25, 0.5 and 2 become 64, 128 and 255, which give 123.3, stored as 123.
TEST(PicturePixels, InvertAndGreyInEveryPixelFormat) {
  using picture_files_test::raw_of;
  using U16 = std::vector<std::uint16_t>;
  struct Case {
    const char* name;
    Bytes file;
    PixelFormat stored;  // after "invert", which keeps the format
    // The whole stored buffer is compared, so an extra or missing channel fails as well as a wrong
    // value.
    Bytes inverted;
    Bytes grey;  // the RGBA view after "grayscale", first pixel
  };
  // Builds one-row pictures. The floating-point cases come from TIFF files instead, since PNG
  // can't hold such samples.
  const auto png = [](std::uint32_t w, PixelFormat format, Bytes data) {
    return *picture::encode_png(image_of(w, 1, format, std::move(data)));
  };
  const Case cases[] = {
      {"grey 8", png(2, PixelFormat::Grey8, {10, 200}), PixelFormat::Grey8, {245, 55}, {10, 10, 10, 255}},
      {"grey and alpha 8", png(1, PixelFormat::GreyAlpha8, {7, 9}), PixelFormat::GreyAlpha8, {248, 9}, {7, 7, 7, 9}},
      {"rgb 8", png(1, PixelFormat::Rgb8, {1, 2, 250}), PixelFormat::Rgb8, {254, 253, 5}, {29, 29, 29, 255}},
      {"rgba 8", png(1, PixelFormat::Rgba8, {1, 2, 3, 4}), PixelFormat::Rgba8, {254, 253, 252, 4}, {1, 1, 1, 4}},
      {"grey 16", png(2, PixelFormat::Grey16, raw_of(U16{0x1234, 0xFFFF})), PixelFormat::Grey16,
       raw_of(U16{0xEDCB, 0}), {18, 18, 18, 255}},
      {"grey and alpha 16", png(1, PixelFormat::GreyAlpha16, raw_of(U16{258, 772})), PixelFormat::GreyAlpha16,
       raw_of(U16{65277, 772}), {1, 1, 1, 3}},
      {"rgb 16", png(1, PixelFormat::Rgb16, raw_of(U16{1, 2, 65535})), PixelFormat::Rgb16, raw_of(U16{65534, 65533, 0}),
       {29, 29, 29, 255}},
      {"rgba 16", png(1, PixelFormat::Rgba16, raw_of(U16{1, 2, 3, 0x8000})), PixelFormat::Rgba16,
       raw_of(U16{65534, 65533, 65532, 0x8000}), {0, 0, 0, 128}},
      {"rgb float", picture_files_test::tiff_file(1, 1, 3, 32, true, raw_of(std::vector<float>{0.25F, 0.5F, 2})),
       PixelFormat::Rgb16, raw_of(U16{49151, 32768, 0}), {123, 123, 123, 255}},
      {"rgba float", picture_files_test::tiff_file(1, 1, 4, 32, true, raw_of(std::vector<float>{0, 1, 0.5F, 0.5F})),
       PixelFormat::Rgba16, raw_of(U16{65535, 0, 32768, 32768}), {164, 164, 164, 128}},
  };
  for (const Case& c : cases) {
    Session inverted = with_picture_bytes(c.file);
    run(inverted, "picture.effects", R"({"effect": "invert"})");
    const Image out = stored_pixels(inverted);
    EXPECT_EQ(out.format, c.stored) << c.name;
    EXPECT_EQ(out.data, c.inverted) << c.name;
    // Starts again from the file, so that the grey values come from the original colours and not
    // the inverted ones.
    Session grey = with_picture_bytes(c.file);
    const Bytes pixels = run(grey, "picture.color", "{}");
    // Only the first pixel is compared, because some of the pictures are two pixels wide.
    EXPECT_EQ(Bytes(pixels.begin(), pixels.begin() + 4), c.grey) << c.name;
  }
}

}  // namespace
