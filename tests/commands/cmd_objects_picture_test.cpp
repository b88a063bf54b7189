// Picture changes that keep the pixels: size, crop, alternative text, reset and replacement,
// run through the dispatcher.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <utility>

#include "base/json.h"
#include "doc/document.h"
#include "base/base64.h"
#include "commands/objects/objects.h"
#include "engine/session.h"
#include "object_doc_util.h"
#include "picture_bytes_util.h"
#include "program_services.h"

namespace {

using base::Json;
using doc::InlineObject;
using engine::session::CommandError;
using engine::session::Session;
using namespace object_doc_test;
using picture_bytes_test::jpeg_of;
using picture_bytes_test::png_of;

// The selection must hold a picture, because the result of get_if is dereferenced unchecked. The
// lookup runs on each call, so assertions read the state left by the latest command.
const InlineObject::Image& image_of(const Session& s) { return *selected_object_of(s).get_if<InlineObject::Image>(); }

// Success comes back as "ok", so a command that unexpectedly succeeds fails the comparison with a
// readable value.
std::string run_error(Session& s, std::string_view id, const Json& params) {
  const auto r = s.execute(id, params);
  return r ? std::string("ok") : r.error().fmt();
}

// With the aspect locked, the missing side follows the given one: height 80 on 200 × 100 gives
// width 160, and the scale beside it has no say. Limits of 1 and 4000 apply after that step: width
// 10000 derives height 5000, and both end at 4000. A width that isn't a number is ignored and the
// command still succeeds.
TEST(PictureCommands, SizeKeepsTheAspectUnlessTold) {
  struct Case {
    const char* params;
    float w;
    float h;
  };
  // A 200 × 100 point picture.
  const Case cases[] = {
      {R"({"width": 100})", 100, 50},
      {R"({"width": 100, "lockAspect": false})", 100, 100},
      {R"({"height": 50})", 100, 50},
      {R"({"scale": 50})", 100, 50},
      {R"({"scale": 50, "height": 80})", 160, 80},
      {R"({"width": 10000})", 4000, 4000},
      {R"({"width": 0.5, "height": 0.5})", 1, 1},
      {R"({"width": "wide"})", 200, 100},
      {"{}", 200, 100},
  };
  for (const Case& c : cases) {
    // Each case needs a fresh session, since the sizes are worked out from 200 × 100 and not from
    // the previous result.
    Session s = with_selected(sized_picture(200, 100));
    const auto reply = s.execute("picture.size", Json::parse(c.params));
    ASSERT_TRUE(reply) << c.params << ": " << reply.error().text;
    EXPECT_FLOAT_EQ(image_of(s).w, c.w) << c.params;
    EXPECT_FLOAT_EQ(image_of(s).h, c.h) << c.params;
    EXPECT_TRUE(reply->contains("object")) << c.params;
  }
  // Shapes are sized too.
  Session shaped(body_of({para_with("", {{0, shape(doc::ShapeKind::Ellipse, 20, 10)}})}), program_services());
  ASSERT_TRUE(shaped.execute("select.objects", Json::object()));
  // Height goes from 10 to 40, a factor of 4, so the width follows from 20 to 80.
  ASSERT_TRUE(shaped.execute("picture.size", Json::parse(R"({"height": 40})")));
  EXPECT_EQ(engine::cmd::objects::selected_object(shaped)->second->size(), (std::pair<float, float>{80, 40}));
}

TEST(PictureCommands, CropReplacesAllFourSides) {
  Session s = with_selected(sized_picture(200, 100));
  // One side can lose at most 0.45, so 0.6 is cut to that.
  ASSERT_TRUE(s.execute("picture.crop", Json::parse(R"({"left": 0.6})")));
  EXPECT_EQ(image_of(s).crop, (doc::Sides{0.45F, 0, 0, 0}));
  // The left side is absent here and goes back to 0 instead of keeping 0.45. A negative or
  // non-numeric side also counts as 0.
  ASSERT_TRUE(s.execute("picture.crop", Json::parse(R"({"top": 0.1, "right": -1, "bottom": "x"})")));
  EXPECT_EQ(image_of(s).crop, (doc::Sides{0, 0.1F, 0, 0}));
  ASSERT_TRUE(s.execute("picture.crop", Json::object()));
  EXPECT_EQ(image_of(s).crop, (doc::Sides{}));
  EXPECT_EQ(image_of(s).media, "old.png");
}

TEST(PictureCommands, AltTextIsRequiredAsText) {
  Session s = with_selected(sized_picture(20, 10));
  // A number is refused, not converted to text.
  EXPECT_EQ(run_error(s, "picture.altText", Json{{"text", 5}}), "bad parameters: `text` (string) is required");
  EXPECT_EQ(run_error(s, "picture.altText", Json::object()), "bad parameters: `text` (string) is required");
  ASSERT_TRUE(s.execute("picture.altText", Json{{"text", "Logo"}}));
  EXPECT_EQ(image_of(s).alt, "Logo");
  // The selection pane takes the object's name from the alternative text.
  const auto pane = s.execute("arrange.selectionPane", Json::object());
  ASSERT_TRUE(pane);
  EXPECT_EQ((*pane)[0]["name"], "Logo");
  // An empty string is present and is text, so it passes the check and clears the old value.
  ASSERT_TRUE(s.execute("picture.altText", Json{{"text", ""}}));
  EXPECT_EQ(image_of(s).alt, "");
}

TEST(PictureCommands, ResetReturnsToTheUneditedMediaAndClearsTheCrop) {
  Session s = with_selected(sized_picture(20, 10, "edited2.png"));
  // Both edited names lead straight to the first media, so one lookup is enough however many edits
  // came before.
  s.unedited_media["edited1.png"] = "first.png";
  s.unedited_media["edited2.png"] = "first.png";
  ASSERT_TRUE(s.execute("picture.crop", Json::parse(R"({"left": 0.2})")));
  ASSERT_TRUE(s.execute("picture.altText", Json{{"text", "kept"}}));
  ASSERT_TRUE(s.execute("picture.reset", Json::object()));
  EXPECT_EQ(image_of(s).media, "first.png");
  EXPECT_EQ(image_of(s).crop, (doc::Sides{}));
  EXPECT_EQ(image_of(s).alt, "kept");
  // Reset reads the map without removing entries.
  EXPECT_EQ(s.unedited_media.size(), 2U);
  // A picture never edited keeps its media.
  Session plain = with_selected(sized_picture(20, 10, "plain.png"));
  ASSERT_TRUE(plain.execute("picture.crop", Json::parse(R"({"top": 0.3})")));
  ASSERT_TRUE(plain.execute("picture.reset", Json::object()));
  EXPECT_EQ(image_of(plain).media, "plain.png");
  EXPECT_EQ(image_of(plain).crop, (doc::Sides{}));
  // A new document forgets the edits.
  s.replace_document(doc::Document::create());
  EXPECT_TRUE(s.unedited_media.empty());
}

TEST(PictureCommands, ChangeStoresTheNewBytesInTheOldBox) {
  Session s = with_selected(sized_picture(200, 100));
  ASSERT_TRUE(s.execute("picture.crop", Json::parse(R"({"left": 0.1})")));
  const std::string png = base::base64_encode(png_of(3, 3));
  // The data wins over the path: the path doesn't exist and would have failed.
  ASSERT_TRUE(s.execute("picture.change", Json{{"data", png}, {"path", "/nonexistent"}}));
  EXPECT_TRUE(image_of(s).media.ends_with(".png")) << image_of(s).media;
  EXPECT_FLOAT_EQ(image_of(s).w, 200);
  EXPECT_EQ(image_of(s).crop, (doc::Sides{0.1F, 0, 0, 0}));
  // A replacement is not recorded as an edit, so a later reset has no older media to return to.
  EXPECT_TRUE(s.unedited_media.empty());

  // The process id keeps test processes running at the same time out of each other's directory.
  const auto dir = std::filesystem::temp_directory_path() / ("picture_change_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto jpeg_path = dir / "photo.jpg";
  {
    const auto bytes = jpeg_of(8, 8);
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the command reads it.
    std::ofstream(jpeg_path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                     static_cast<std::streamsize>(bytes.size()));
  }
  ASSERT_TRUE(s.execute("picture.change", Json{{"path", jpeg_path.string()}}));
  // The extension is not copied from the file name, which ends in ".jpg".
  EXPECT_TRUE(image_of(s).media.ends_with(".jpeg")) << image_of(s).media;

  const doc::Document before = s.doc;
  // These eight bytes are a little-endian TIFF header. The pixel commands can decode TIFF, but a
  // replacement refuses it.
  const auto tiff = base::base64_encode(std::vector<std::uint8_t>{'I', 'I', '*', 0, 8, 0, 0, 0});
  EXPECT_EQ(run_error(s, "picture.change", Json{{"data", tiff}}), "not a supported image");
  EXPECT_EQ(run_error(s, "picture.change", Json{{"data", "ab?c"}}), "bad parameters: bad base64");
  // Data of the wrong type counts as absent, and with no path either there is no source left.
  EXPECT_EQ(run_error(s, "picture.change", Json{{"data", 4}}), "bad parameters: `path` or `data` required");
  EXPECT_EQ(run_error(s, "picture.change", Json{{"path", dir.string()}}), dir.string() + ": not a regular file");
  // Only the start of the message is compared; the reason after the path is left open.
  EXPECT_EQ(run_error(s, "picture.change", Json{{"path", (dir / "none.png").string()}}).rfind((dir / "none.png").string() + ": ", 0), 0U);
  EXPECT_EQ(s.doc, before);
  std::filesystem::remove_all(dir);
}

}  // namespace
