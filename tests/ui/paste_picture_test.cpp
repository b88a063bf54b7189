// Pasting pictures: the bitmap checks and encoding, the picture-file names, and the paste of
// clipboard files and bitmaps through "insert.picture".
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "page_view_fixture.h"
#include "doc/block.h"
#include "render/picture.h"
#include "ui/dialogs/dialog.h"
#include "ui/page_view/paste_picture.h"

namespace {

using base::Json;
using page_view_test::PageView;
namespace fs = std::filesystem;
namespace ev = ui::toolkit::event;

// The byte counts are chosen to expose the order of the checks. A 0 × 10 picture with no bytes
// reports "empty", and the oversized rows with no bytes report "too large", so emptiness and size
// are judged before the pixel data is compared with them.
TEST(PastePicture, BitmapChecksInOrder) {
  struct Case {
    std::uint32_t width, height;
    std::size_t bytes;
    const char* error;
  };
  // Two size limits are at work: a longest side of 16,000 and an area of 50,000,000 pixels. 8000 ×
  // 8000 keeps both sides legal but has 64,000,000 pixels, while 1 × 16001 has a tiny area and the
  // right byte count, so its side alone refuses it. 16000 × 3125 sits on both limits at once. A 2
  // × 2 picture needs 16 bytes, so 15 is one short.
  const Case cases[] = {
      {0, 10, 0, "the clipboard picture is empty"},
      {16001, 1, 0, "the clipboard picture is too large to paste (16001 \u00D7 1 pixels)"},
      {8000, 8000, 0, "the clipboard picture is too large to paste (8000 \u00D7 8000 pixels)"},
      {1, 16001, 16001 * 4, "the clipboard picture is too large to paste (1 \u00D7 16001 pixels)"},
      // Exactly 50,000,000 pixels passes the size checks and fails only on its bytes.
      {16000, 3125, 8, "the clipboard picture is damaged (its size doesn't match its pixels)"},
      {2, 2, 15, "the clipboard picture is damaged (its size doesn't match its pixels)"},
  };
  for (const Case& c : cases) {
    const std::vector<std::uint8_t> pixels(c.bytes, 0);
    const auto png = ui::paste_picture::encode_png(c.width, c.height, pixels);
    ASSERT_FALSE(png) << c.width << "x" << c.height;
    EXPECT_EQ(png.error().text, c.error);
  }
  // Straight alpha in, the same pixels out.
  const std::vector<std::uint8_t> pixels = {255, 0, 0, 255, 0, 128, 255, 255, 10, 20, 30, 255, 200, 100, 50, 255};
  // All four pixels are opaque and differ from each other, so comparing the bytes after decoding
  // would reveal swapped channels or swapped rows.
  const auto png = ui::paste_picture::encode_png(2, 2, pixels);
  ASSERT_TRUE(png);
  const std::optional<render::PicturePixmap> back = render::decode_png_straight(*png);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->width, 2u);
  EXPECT_EQ(back->data, pixels);
}

TEST(PastePicture, PictureFileNamesAndPastedText) {
  struct Name {
    const char* path;
    bool picture;
  };
  // The ending is read from the last path component and its case is ignored. "a.png/b" fails
  // because its full stop belongs to the directory, "png" because it has no full stop, and "/a/b/"
  // because no file name is left.
  const Name names[] = {
      {"/a/b/photo.PNG", true}, {"x.jpeg", true}, {"x.Jpg", true},   {"x.gif", true},  {"x.webp", true},
      {"x.bmp", true},          {"x.tiff", false}, {"x.", false},     {"..", false},    {"/a/..", false},
      {"/a/b/", false},         {"png", false},    {"a.png/b", false}, {"", false},
  };
  for (const Name& n : names) EXPECT_EQ(ui::paste_picture::is_picture_file(n.path), n.picture) << n.path;

  struct Text {
    std::string text;
    bool pictures;
  };
  // The lines run from /p/0.png to /p/20.png. Each would qualify by itself, so a refusal can come
  // only from their number.
  std::string twenty_one;
  for (int i = 0; i < 21; ++i) twenty_one += "/p/" + std::to_string(i) + ".png\n";
  // Blank lines and lines starting with # are skipped and the rest are trimmed, but one line that
  // is no absolute picture path or file URL refuses the whole text, and at least one picture must
  // remain. The last row would trim down to "/a.png", so it is its length of more than 65,536
  // bytes that refuses it.
  const Text texts[] = {
      {"file:///home/u/a.jpg\r\n/home/u/b.gif\n", true},
      {"b.gif", false},
      {"# comment\n  /x/y.PNG  \n\n", true},
      {"/x/y.png\nnot a path", false},
      {"", false},
      {"# only a comment", false},
      {twenty_one, false},
      {std::string(65537, ' ') + "/a.png", false},
  };
  // The message is cut to 40 characters because one of the texts is over 65,000 long.
  for (const Text& t : texts) EXPECT_EQ(ui::paste_picture::text_names_pictures(t.text), t.pictures) << t.text.substr(0, 40);
}

// Gives each test a scratch directory, one valid PNG to write under different names, and a
// clipboard that the test can change while the view is open.
class PasteFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's directory,
    // which TearDown deletes whole.
    dir_ = fs::temp_directory_path() / ("paste_picture_test_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    const std::vector<std::uint8_t> pixels(4 * 4 * 4, 180);
    // The result is dereferenced unchecked, so the buffer must keep matching the size: 4 × 4
    // pixels of 4 bytes is 64 bytes.
    png_ = *ui::paste_picture::encode_png(4, 4, pixels);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Writes the shared PNG under the given name and returns its path. The stream is a temporary
  // that closes at the end of its statement, so the file is complete before a paste reads it.
  fs::path picture(const std::string& name) {
    const fs::path p = dir_ / name;
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(png_.data()), static_cast<std::streamsize>(png_.size()));
    return p;
  }

  // A page view whose clipboard holds `content`.
  static ui::AppHost host_with(std::shared_ptr<ui::ClipboardContent> content) {
    ui::AppHost host;
    // The hook shares ownership of the content and copies it at each call. A test can therefore
    // assign to *content after the view is built, and the next paste sees the new value.
    host.clipboard_hook = [content] { return *content; };
    return host;
  }

  static std::size_t count(const std::vector<std::string>& ids, std::string_view id) {
    return static_cast<std::size_t>(std::count(ids.begin(), ids.end(), id));
  }

  fs::path dir_;
  std::vector<std::uint8_t> png_;
};

TEST_F(PasteFiles, TwentyFiveFilesInsertTheFirstTwenty) {
  auto content = std::make_shared<ui::ClipboardContent>();
  ui::ClipboardFiles files;
  for (int i = 0; i < 25; ++i) files.paths.push_back(picture("p" + std::to_string(i) + ".png"));
  *content = files;
  PageView v(page_view_test::paged(1), host_with(content));
  // Drops whatever was sent while the view was being built, so the count below covers the paste
  // alone.
  v.take_sent();
  const ui::UiResult result = v.app.run_command("edit.paste", Json::object());
  ASSERT_TRUE(result) << result.error().text;
  const std::vector<page_view_test::Sent> sent = v.take_sent();
  // The five surplus files are left out while the command still succeeds. Checking the paths at
  // indices 0 and 19 shows that clipboard order is kept and that the surplus is cut from the end.
  ASSERT_EQ(sent.size(), 20u);
  EXPECT_EQ(sent.front().params, (Json{{"path", files.paths[0].string()}}));
  EXPECT_EQ(sent.back().params, (Json{{"path", files.paths[19].string()}}));
}

TEST_F(PasteFiles, OnlyPicturesAreTakenAndTextFilesPasteAsText) {
  auto content = std::make_shared<ui::ClipboardContent>();
  *content = ui::ClipboardFiles{{dir_ / "notes.txt", picture("SHOT.PNG")}};
  // The text file stands first in the list, so the paste has to pass over it to reach the picture.
  // It must exist on disk before the paste, though not when the list is made.
  std::ofstream(dir_ / "notes.txt") << "text";
  PageView v(page_view_test::paged(1), host_with(content));
  v.take_sent();
  ASSERT_TRUE(v.app.run_command("edit.paste", Json::object()));
  EXPECT_EQ(v.take_ids(), std::vector<std::string>{"insert.picture"});
  // Only the text file: the ordinary paste.
  *content = ui::ClipboardFiles{{dir_ / "notes.txt"}};
  (void)v.app.run_command("edit.paste", Json::object());
  EXPECT_EQ(v.take_ids(), std::vector<std::string>{"edit.paste"});
}

TEST_F(PasteFiles, AFileAbove200MbStopsThePaste) {
  const fs::path big = dir_ / "huge.png";
  // Writing one byte creates the file, since resize_file needs an existing one to grow.
  std::ofstream(big).put('x');
  // 250,000,000 bytes is over the limit whether 200 MB is counted as 200,000,000 or as
  // 209,715,200.
  fs::resize_file(big, 250ull * 1000 * 1000);  // sparse: no 250 MB written
  auto content = std::make_shared<ui::ClipboardContent>();
  *content = ui::ClipboardFiles{{picture("first.png"), big, picture("after.png")}};
  PageView v(page_view_test::paged(1), host_with(content));
  v.take_sent();
  const ui::UiResult result = v.app.run_command("edit.paste", Json::object());
  ASSERT_FALSE(result);
  // The same text has to come back as the command's result and stand in the notice.
  EXPECT_EQ(result.error().text, big.string() + " is larger than 200 MB");
  ASSERT_TRUE(v.app.notice.has_value());
  EXPECT_EQ(v.app.notice->text, big.string() + " is larger than 200 MB");
  const std::vector<page_view_test::Sent> sent = v.take_sent();
  // Files are sent one by one in order, so the size of a later file is not known when an earlier
  // one goes out, and the failure does not take back what was already inserted.
  ASSERT_EQ(sent.size(), 1u);  // the first picture stays; nothing after the big one
  EXPECT_EQ(sent[0].params, (Json{{"path", (dir_ / "first.png").string()}}));
}

TEST_F(PasteFiles, BitmapsAndPastedFileLists) {
  auto content = std::make_shared<ui::ClipboardContent>();
  *content = ui::ClipboardPicture{2, 1, {1, 2, 3, 255, 4, 5, 6, 255}};
  PageView v(page_view_test::paged(1), host_with(content));
  v.frame();
  v.take_sent();
  const ui::UiResult first = v.app.run_command("edit.paste", Json::object());
  std::vector<page_view_test::Sent> sent = v.take_sent();
  ASSERT_TRUE(first) << first.error().text;
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].id, "insert.picture");
  // A bitmap has no path, so its bytes travel in "data". The eight signature bytes of a PNG,
  // followed by the zero that starts the first chunk's length, fix these eleven characters
  // whatever the picture shows.
  EXPECT_TRUE(sent[0].params["data"].get<std::string>().starts_with("iVBORw0KGgo"));  // a PNG in Base64
  // A bitmap that is refused: the notice and the result, nothing inserted.
  *content = ui::ClipboardPicture{0, 10, {}};
  // The refusal is the one encode_png gives for a zero side, passed on unchanged.
  const ui::UiResult refused = v.app.run_command("edit.paste", Json::object());
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().text, "the clipboard picture is empty");
  EXPECT_EQ(v.app.notice->text, "the clipboard picture is empty");
  EXPECT_TRUE(v.take_sent().empty());
  // Text that names picture files pastes the clipboard's pictures, not the text.
  *content = ui::ClipboardFiles{{picture("a.png")}};
  // The pasted text only decides that pictures are meant; the files come from the clipboard hook,
  // which is why the content is set first.
  v.frame({ev::Paste{"file://" + (dir_ / "a.png").string()}});
  EXPECT_EQ(v.take_ids(), std::vector<std::string>{"insert.picture"});
  // Other text is pasted as text.
  v.frame({ev::Paste{"plain words"}});
  // The clipboard still holds a.png here, so it is the text of the event that keeps this paste
  // from becoming a picture.
  sent = v.take_sent();
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent[0].id, "edit.paste");
  EXPECT_EQ(sent[0].params, (Json{{"text", "plain words"}}));
}

// Another program's RTF and HTML: a paste with nothing else to take pastes them formatted when
// no plain text stands beside them (RTF first), and Paste Special offers them.
TEST_F(PasteFiles, AnotherProgramsRichTextPastesFormatted) {
  const std::string html = "<p><b>Bold</b> words</p>";
  const std::string rtf = R"({\rtf1\ansi {\i Slanted} words\par})";
  // The fields are the RTF, the HTML and whether plain text stands beside them. An empty RTF
  // string leaves HTML as the one format to take.
  auto content = std::make_shared<ui::ClipboardContent>(ui::ClipboardMarkup{"", html, false});
  PageView v(page_view_test::paged(1), host_with(content));
  v.take_sent();
  const ui::UiResult first = v.app.run_command("edit.paste", Json::object());
  std::vector<page_view_test::Sent> sent = v.take_sent();
  ASSERT_TRUE(first) << first.error().text;
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.back().id, "edit.pasteSpecial");
  EXPECT_EQ(sent.back().params, (Json{{"as", "html"}, {"html", html}}));
  // Looking into the document shows that the command was carried out and not merely sent.
  const doc::Paragraph* pasted = v.app.session.doc.body.front()->para();
  ASSERT_NE(pasted, nullptr);
  EXPECT_TRUE(pasted->plain_text().starts_with("Bold words")) << pasted->plain_text();
  ASSERT_FALSE(pasted->runs.empty());
  // "Bold" has four characters, so the first run must end exactly where the bold markup closes.
  EXPECT_EQ(pasted->runs.front().len, 4u);
  EXPECT_EQ(pasted->runs.front().props.bold, true);

  *content = ui::ClipboardMarkup{rtf, html, false};
  ASSERT_TRUE(v.app.run_command("edit.paste", Json::object()));
  sent = v.take_sent();
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.back().params["as"], "rtf");

  // With plain text beside them the text pastes, as Ctrl+V gives it.
  *content = ui::ClipboardMarkup{rtf, html, true};
  (void)v.app.run_command("edit.paste", Json::object());
  EXPECT_EQ(v.take_ids(), std::vector<std::string>{"edit.paste"});

  // Paste Special lists them whatever else the clipboard holds, and pastes the chosen one.
  ASSERT_TRUE(v.app.run_command("edit.pasteSpecial", Json::object()));
  ASSERT_TRUE(v.app.dialog.has_value());
  // get_if gives null when a different dialog is open, so the pointer is checked before use.
  const auto* dialog = std::get_if<ui::PasteSpecialDialog>(&v.app.dialog->kind);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->formats, (std::vector<std::string>{"rtf", "html"}));
  // The dialog carries both sources under their format names, the same keys that a paste with "as"
  // sends.
  EXPECT_EQ(dialog->params, (Json{{"rtf", rtf}, {"html", html}}));
}

}  // namespace
