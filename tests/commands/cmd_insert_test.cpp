// The insert commands through the session: tables, breaks, pictures, shapes, text boxes,
// WordArt, links, bookmarks, fields, symbols, dates, drop caps, lines, text from files,
// headers, footers, page numbers and the cover page.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "base/base64.h"
#include "base/json_text.h"
#include "commands/insert/insert.h"
#include "layout/result.h"
#include "picture_bytes_util.h"
#include "session_run_util.h"
#include "session_test_util.h"
#include "program_services.h"

namespace {

using namespace session_test;
using session_run_test::run_error;
using session_run_test::run_ok;
using Bytes = std::vector<std::uint8_t>;

constexpr std::int64_t kMarch4th2027 = 1804169229;  // 14:07:09 UTC, a Thursday

// A missing path fails the test but still returns an empty paragraph, so the checks that follow
// run without a null pointer. The fallback is static because a reference to it leaves the
// function. A reference to a real paragraph points into the session's document, so fetch it again
// after a command that edits.
const doc::Paragraph& para_of(const Session& s, doc::Path path, doc::StoryRef story = doc::StoryRef::body()) {
  const doc::Paragraph* p = s.doc.para_at(story, path);
  EXPECT_NE(p, nullptr);
  static const doc::Paragraph none;
  return p != nullptr ? *p : none;
}

// The objects of a paragraph in order.
template <class T>
std::vector<T> objects_of(const doc::Paragraph& p) {
  // The objects are copied out, so a result can still be compared after a later command has
  // changed the paragraph.
  std::vector<T> out;
  for (const doc::InlineObject& o : p.objects) {
    if (const T* t = o.get_if<T>()) out.push_back(*t);
  }
  return out;
}

// A PNG header of the given pixel size (enough for the size to be read).
using picture_bytes_test::jpeg_of;
using picture_bytes_test::png_of;

Json picture_params(const Bytes& bytes) { return Json{{"data", base::base64_encode(bytes)}}; }

// The fixed clock is set through a free function and so outlives the test object. TearDown has to
// clear it, or later tests in the same process would go on seeing the fixed time.
class FixedClock : public ::testing::Test {
 protected:
  void SetUp() override { commands::set_fixed_clock(kMarch4th2027); }
  void TearDown() override { commands::set_fixed_clock(std::nullopt); }
};

// A file in a fresh temporary folder, removed afterwards.
class TempFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs that run at the same time apart. Tests within one process
    // use the same folder name in turn, which works because TearDown removes the folder with its
    // contents.
    folder_ = std::filesystem::temp_directory_path() / ("insert-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  std::string write(const std::string& name, const std::string& content) {
    const std::filesystem::path path = folder_ / name;
    // Binary mode keeps picture bytes and line ends as given. The stream is a temporary, closed at
    // the end of this statement, so the content is written out before the path is returned.
    std::ofstream(path, std::ios::binary) << content;
    return path.string();
  }
  std::filesystem::path folder_;
};

// ---- Tables and breaks ----

TEST(InsertTable, DefaultTableInANewDocument) {
  Session s(doc::Document::create(), program_services());
  EXPECT_EQ(run_ok(s, "insert.table", Json::object()), (Json{{"table", {0}}}));
  const doc::Table* t = s.doc.table_at(doc::StoryRef::body(), doc::Path{0});
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->rows.size(), 2u);
  // The two columns divide the text width evenly: 2 × 234 = 468, the same width that limits a
  // picture further down.
  EXPECT_EQ(t->grid, (std::vector<float>{234, 234}));
  EXPECT_EQ(t->props.style, "TableGrid");
  EXPECT_NE(s.doc.para_at(doc::StoryRef::body(), doc::Path{1}), nullptr);  // a paragraph follows
  // The path reads block 0, row 0, cell 0, block 0: the caret is in the first paragraph of the
  // first cell, ready for typing.
  EXPECT_EQ(s.selection, Selection::caret(at({0, 0, 0, 0}, 0)));
}

TEST(InsertTable, CountsAndStyles) {
  // A count out of range is brought into it, and the reply says so.
  const struct {
    Json params;
    std::size_t rows, cols;
    const char* note;
  } cases[] = {
      {Json{{"rows", 5000}}, 1000, 2, "the table has 1000 × 2 (rows × columns) for the 5000 × 2 asked"},
      {Json{{"cols", 100}}, 2, 63, "the table has 2 × 63 (rows × columns) for the 2 × 100 asked"},
      {Json{{"rows", -3}}, 2, 2, nullptr},
      {Json{{"cols", 2.9}}, 2, 2, nullptr},
      {Json{{"rows", 0}, {"cols", 0}}, 1, 1, "the table has 1 × 1 (rows × columns) for the 0 × 0 asked"},
  };
  // Counts of 0 are raised to 1 and noted, like those cut to 1000 or 63. The -3 and the 2.9 both
  // end as 2 with no note, so a new note for them would fail here.
  for (const auto& c : cases) {
    Session s(doc::Document::create(), program_services());
    const Json reply = run_ok(s, "insert.table", c.params);
    const doc::Table* t = s.doc.table_at(doc::StoryRef::body(), doc::Path{0});
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->rows.size(), c.rows) << c.params.dump();
    EXPECT_EQ(t->grid.size(), c.cols) << c.params.dump();
    if (c.note == nullptr) {
      EXPECT_FALSE(reply.contains("note")) << c.params.dump();
    } else {
      // The cases hold only the part of the note that differs; the limits at its end are the same
      // for each, so they are added here.
      EXPECT_EQ(reply["note"], std::string(c.note) + ": a new table has 1 to 1000 rows and 1 to 63 columns");
    }
  }
  Session s(doc::Document::create(), program_services());
  run_ok(s, "insert.table", Json{{"style", "grid table 1 light"}});
  // The style was asked for by its display name in lower case, but the table stores the style's
  // id.
  EXPECT_EQ(s.doc.table_at(doc::StoryRef::body(), doc::Path{0})->props.style, "GridTable1Light");
  Session u(doc::Document::create(), program_services());
  // The copy is compared after three refusals: a refused command must leave the document as it
  // was, with no half-made table. A count of the wrong type is refused, while a number out of
  // range is adjusted.
  const doc::Document before = u.doc;
  EXPECT_EQ(run_error(u, "insert.table", Json{{"style", "Nope"}}), "bad parameters: no table style `Nope`");
  EXPECT_EQ(run_error(u, "insert.table", Json{{"rows", "3"}}), "bad parameters: `rows` must be a number");
  EXPECT_EQ(run_error(u, "insert.table", Json{{"cols", true}}), "bad parameters: `cols` must be a number");
  EXPECT_EQ(u.doc, before);
}

TEST(InsertTable, PlacementAroundTheCaret) {
  Session s(doc_of({"abcd"}), program_services());
  // A caret inside the text splits the paragraph: "ab" stays at block 0, the table becomes block 1
  // and "cd" moves to block 2.
  s.selection = Selection::caret(at({0}, 2));
  EXPECT_EQ(run_ok(s, "insert.table", Json::object()), (Json{{"table", {1}}}));
  EXPECT_EQ(text_of(s, {0}), "ab");
  EXPECT_EQ(text_of(s, {2}), "cd");
  EXPECT_EQ(s.selection, Selection::caret(at({1, 0, 0, 0}, 0)));

  Session t(doc_of({"abcd"}), program_services());
  // With the caret at the start, the table goes in front of the paragraph. No empty paragraph is
  // left before it, so the body has two blocks and not three.
  EXPECT_EQ(run_ok(t, "insert.table", Json::object()), (Json{{"table", {0}}}));
  EXPECT_EQ(text_of(t, {1}), "abcd");
  EXPECT_EQ(t.doc.body.size(), 2u);

  Session u(doc_of({"abcd"}), program_services());
  // At the end of the text the split leaves an empty paragraph behind the table, so there is again
  // a paragraph after it to type in.
  u.selection = Selection::caret(at({0}, 4));
  EXPECT_EQ(run_ok(u, "insert.table", Json::object()), (Json{{"table", {1}}}));
  EXPECT_EQ(u.doc.body.size(), 3u);
  EXPECT_EQ(text_of(u, {2}), "");
}

TEST(InsertBreaks, PageBreakAndBlankPage) {
  Session s(doc_of({"abcd"}), program_services());
  // The selection covers "bc". The page break is a form feed in the paragraph's text and takes the
  // place of those two letters.
  s.selection = Selection{at({0}, 1), at({0}, 3)};
  run_ok(s, "insert.pageBreak", Json::object());
  EXPECT_EQ(text_of(s), "a\fd");

  Session t(doc_of({"abcd"}), program_services());
  t.selection = Selection::caret(at({0}, 2));
  run_ok(t, "insert.blankPage", Json::object());
  // A blank page is two page breaks with a paragraph split between them, so the page between the
  // breaks holds no text. The caret ends after the second break, at offset 1, directly before
  // "cd".
  EXPECT_EQ(text_of(t, {0}), "ab\f");
  EXPECT_EQ(text_of(t, {1}), "\fcd");
  EXPECT_EQ(t.selection, Selection::caret(at({1}, 1)));
}

// ---- Pictures, shapes, text boxes, WordArt ----

TEST(InsertPicture, SizesToTheTextWidth) {
  const struct {
    Json width;
    float w, h;
  } cases[] = {{Json(), 468, 234}, {Json(100), 100, 50}, {Json(1000), 468, 234}, {Json(1), 4, 2}};
  // The picture is twice as wide as it is high, and the height follows the width. Without a width,
  // or with 1000, it is limited to 468 × 234; 100 gives 100 × 50; 1 is raised to 4 × 2.
  for (const auto& c : cases) {
    Session s(doc::Document::create(), program_services());
    Json params = picture_params(png_of(1000, 500));
    // A null width stands for a request without that parameter, which is why it is not passed on.
    if (!c.width.is_null()) params["width"] = c.width;
    const Json r = run_ok(s, "insert.picture", params);
    // The size asked for is stored and answered as given, without single-precision noise.
    EXPECT_EQ(base::to_compact(r["width"]), base::to_compact(base::json_f32(c.w))) << c.width.dump();
    EXPECT_EQ(base::to_compact(r["height"]), base::to_compact(base::json_f32(c.h))) << c.width.dump();
    // An object takes three bytes in the paragraph's text, so the caret after a picture in an
    // empty paragraph is at 3.
    EXPECT_EQ(s.selection, Selection::caret(at({0}, 3)));
  }
  Session small(doc::Document::create(), program_services());
  // Pixels become points at 3/4: 40 × 20 pixels give 30 × 15 points. A picture narrower than the
  // text keeps that size and is not stretched to the full width.
  const Json r = run_ok(small, "insert.picture", picture_params(png_of(40, 20)));
  EXPECT_EQ(r["width"], 30);
  EXPECT_EQ(r["height"], 15);
}

TEST(InsertPicture, StoredOnceWithItsOwnExtension) {
  Session s(doc::Document::create(), program_services());
  const Json first = run_ok(s, "insert.picture", picture_params(png_of(10, 10)));
  const Json second = run_ok(s, "insert.picture", Json{{"data", base::base64_encode(png_of(10, 10))},
                                                       {"alt", "a dot"}});
  // Equal bytes share one media entry, so the second insertion adds an image object but no second
  // copy of the data. What belongs to one use, such as the alternative text, is kept on the image.
  EXPECT_EQ(first["media"], second["media"]);
  EXPECT_EQ(s.doc.media.size(), 1u);
  const auto images = objects_of<doc::obj::Image>(para_of(s, {0}));
  ASSERT_EQ(images.size(), 2u);
  EXPECT_EQ(images[1].alt, "a dot");
  // Inserting over a selected picture replaces it.
  s.selection = Selection{at({0}, 0), at({0}, 3)};
  const Json jpeg = run_ok(s, "insert.picture", picture_params(jpeg_of(8, 8)));
  EXPECT_TRUE(jpeg["media"].get<std::string>().ends_with(".jpeg"));
  // The reply names the kind of object that was replaced. Its text is empty because the selection
  // held no characters besides the picture.
  EXPECT_EQ(jpeg["replaced"], (Json{{"objects", {"image"}}, {"text", ""}}));
  const auto after = objects_of<doc::obj::Image>(para_of(s, {0}));
  ASSERT_EQ(after.size(), 2u);
  EXPECT_EQ(after[0].media, jpeg["media"]);
}

// An inserted object leaves the caret after it, so that typing next does not replace it;
// "select" asks for it to be selected.
TEST(InsertPicture, CaretAfterUnlessAskedToSelect) {
  Session s(doc_of({"ab"}), program_services());
  s.selection = Selection::caret(at({0}, 1));
  run_ok(s, "insert.picture", picture_params(png_of(4, 4)));
  // The caret was at 1 and the picture takes three bytes, hence 4.
  EXPECT_EQ(s.selection, Selection::caret(at({0}, 4)));
  run_ok(s, "text.insert", Json{{"text", "x"}});
  run_ok(s, "text.newParagraph", Json::object());
  // The "x" stands after the picture, and the new paragraph has taken the "b" away to block 1. Had
  // the picture stayed selected, typing would have replaced it and the count below would be 0.
  EXPECT_EQ(text_of(s), "a" + std::string(doc::kObjectPlaceholder) + "x");
  EXPECT_EQ(objects_of<doc::obj::Image>(para_of(s, {0})).size(), 1u);

  s.selection = Selection::caret(at({1}, 0));
  run_ok(s, "insert.picture", Json{{"data", base::base64_encode(png_of(4, 4))}, {"select", true}});
  EXPECT_EQ(s.selection, (Selection{at({1}, 0), at({1}, 3)}));
  run_ok(s, "insert.shape", Json{{"select", true}});
  EXPECT_EQ(s.selection, (Selection{at({1}, 0), at({1}, 3)}));  // the shape replaced the picture
  // The selection has the same numbers before and after, since both objects take three bytes.
  // Counting the shapes confirms that one was inserted.
  EXPECT_EQ(objects_of<doc::obj::Shape>(para_of(s, {1})).size(), 1u);
}

// What a command put in place of the selection is named in its reply ("replaced"), cut when
// long; nothing is said when nothing was selected.
TEST(InsertOverSelection, RepliesNameWhatWasReplaced) {
  const struct {
    const char* id;
    Json params;
  } cases[] = {
      {"insert.field", Json{{"instr", "PAGE"}}},
      {"insert.pageNumber", Json{{"position", "current"}}},
      {"insert.picture", picture_params(png_of(4, 4))},
      {"insert.table", Json{{"rows", 1}, {"cols", 1}}},
      {"insert.symbol", Json{{"char", "§"}}},
      {"insert.dateTime", Json{{"update", true}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    Session s(doc_of({"Hello Alpha world."}), program_services());
    // Bytes 6 to 11 are the word "Alpha". Only text was selected, so the reply has no list of
    // objects.
    s.selection = Selection{at({0}, 6), at({0}, 11)};
    EXPECT_EQ(run_ok(s, c.id, c.params)["replaced"], (Json{{"text", "Alpha"}}));
    s.selection = Selection::caret(at({0}, 0));
    // The same command runs again with a bare caret, and now the key has to be absent, not merely
    // empty.
    EXPECT_FALSE(run_ok(s, c.id, c.params).contains("replaced"));
  }
  Session s(doc_of({std::string(1500, 'a')}), program_services());
  s.selection = Selection{at({0}, 0), at({0}, 1500)};
  const Json replaced = run_ok(s, "insert.field", Json{{"instr", "PAGE"}})["replaced"];
  // "bytes" gives the full length of what was replaced, while the text is cut after 1000
  // characters and marked with an ellipsis.
  EXPECT_EQ(replaced["bytes"], 1500u);
  EXPECT_EQ(replaced["text"], std::string(1000, 'a') + "\u2026");
}

TEST(InsertPicture, RefusalsAndTheInterfaceRequest) {
  Session s(doc::Document::create(), program_services());
  const doc::Document before = s.doc;
  // These bytes begin with the signature of a little-endian TIFF, a real picture format that is
  // not among the accepted ones. It gets the same answer as bytes that match no format.
  const Bytes tiff{'I', 'I', '*', 0, 8, 0, 0, 0};
  const char* unsupported = "not a supported image (PNG, JPEG, GIF, WebP, BMP)";
  EXPECT_EQ(run_error(s, "insert.picture", picture_params(tiff)), unsupported);
  EXPECT_EQ(run_error(s, "insert.picture", picture_params(Bytes{1, 2, 3})), unsupported);
  EXPECT_EQ(run_error(s, "insert.picture", Json{{"data", "ab?c"}}), "bad parameters: bad base64 data");
  EXPECT_EQ(s.doc, before);

  // A "data" value that is not a string counts as no picture given: the command succeeds, asks the
  // interface to open its picture dialog and stores nothing. Bad base64 in a string, by contrast,
  // is an error.
  run_ok(s, "insert.picture", Json{{"data", 5}});
  ASSERT_EQ(s.ui_requests.size(), 1u);
  EXPECT_EQ(s.ui_requests[0], (Json{{"open", "insertPicture"}}));
  EXPECT_TRUE(s.doc.media.empty());
}

TEST_F(TempFiles, PictureFromAPath) {
  Session s(doc::Document::create(), program_services());
  const Bytes png = png_of(100, 100);
  const std::string path = write("dot.png", std::string(png.begin(), png.end()));
  // The path decides when both are present, so the unusable "data" does no harm. 100 pixels give
  // 75 points.
  const Json r = run_ok(s, "insert.picture", Json{{"path", path}, {"data", 7}});
  EXPECT_EQ(r["width"], 75);
  const std::string missing = (folder_ / "none.png").string();
  // rfind with position 0 tests for a prefix. The rest of the message is the reason for the
  // failure, which the test leaves open.
  EXPECT_EQ(run_error(s, "insert.picture", Json{{"path", missing}}).rfind(missing + ": ", 0), 0u);
  EXPECT_EQ(run_error(s, "insert.picture", Json{{"path", folder_.string()}}),
            folder_.string() + ": not a regular file");
  // A device or a huge file ends at once instead of being read whole.
  EXPECT_EQ(run_error(s, "insert.picture", Json{{"path", "/dev/zero"}}), "/dev/zero: not a regular file");
  // The file begins with valid PNG bytes, so its size is the only ground for refusing it.
  const std::string huge = write("huge.png", std::string(png.begin(), png.end()));
  // One byte past the limit is the smallest size that must be refused. Extending a file this way
  // does not write the added bytes, so the test stays quick.
  std::filesystem::resize_file(huge, commands::kMaxPictureBytes + 1);  // sparse
  EXPECT_EQ(run_error(s, "insert.picture", Json{{"path", huge}}), "image is larger than 200 MB");
}

TEST(InsertShape, DefaultsAndClamps) {
  const struct {
    Json params;
    doc::ShapeKind kind;
    float w, h;
    std::optional<doc::Rgb> fill;
    doc::Rgb stroke;
  } cases[] = {
      {Json::object(), doc::ShapeKind::Rectangle, 108, 72, doc::Rgb{0x15, 0x60, 0x82}, doc::Rgb{0x0E, 0x40, 0x5A}},
      {Json{{"kind", "line"}}, doc::ShapeKind::Line, 108, 1, std::nullopt, doc::Rgb{0x0E, 0x40, 0x5A}},
      {Json{{"kind", "ellipse"}, {"fill", "none"}, {"stroke", "none"}}, doc::ShapeKind::Ellipse, 108, 72,
       std::nullopt, doc::Rgb{0x0E, 0x40, 0x5A}},
      {Json{{"fill", "#ff0000"}, {"stroke", "00ff00"}, {"width", 0}, {"height", 0}}, doc::ShapeKind::Rectangle, 4, 1,
       doc::Rgb{0xFF, 0, 0}, doc::Rgb{0, 0xFF, 0}},
      {Json{{"kind", {{"star", nullptr}}}, {"width", 5000}, {"height", 9000}}, doc::ShapeKind::Star, 2000, 2000,
       doc::Rgb{0x15, 0x60, 0x82}, doc::Rgb{0x0E, 0x40, 0x5A}},
  };
  // A line defaults to a height of 1, the other kinds to 72. Sizes are brought into range: 0 × 0
  // becomes 4 × 1, and 5000 × 9000 becomes 2000 × 2000. Colours are read with or without "#", and
  // the kind may be a string or an object whose key names it.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.params.dump());
    Session s(doc::Document::create(), program_services());
    run_ok(s, "insert.shape", c.params);
    const auto shapes = objects_of<doc::obj::Shape>(para_of(s, {0}));
    ASSERT_EQ(shapes.size(), 1u);
    EXPECT_EQ(shapes[0].kind, c.kind);
    EXPECT_EQ(shapes[0].w, c.w);
    EXPECT_EQ(shapes[0].h, c.h);
    EXPECT_EQ(shapes[0].fill, c.fill);
    EXPECT_EQ(shapes[0].stroke, c.stroke);
    EXPECT_EQ(shapes[0].stroke_width, 1);
    EXPECT_EQ(s.selection, Selection::caret(at({0}, 3)));
  }
  Session s(doc::Document::create(), program_services());
  run_ok(s, "insert.shape", Json{{"kind", "textBox"}});
  // Asking insert.shape for a text box gives only the shape: it has no story and no part is
  // created. The insert.textBox command is the one that makes both.
  EXPECT_FALSE(objects_of<doc::obj::Shape>(para_of(s, {0}))[0].story);
  EXPECT_TRUE(s.doc.parts.empty());
  EXPECT_EQ(run_error(s, "insert.shape", Json{{"kind", "blob"}}).rfind("bad parameters: ", 0), 0u);
}

TEST(InsertTextBox, StoryCaretAndRefusalInside) {
  Session s(doc_of({"ab"}), program_services());
  const Json r = run_ok(s, "insert.textBox", Json{{"text", "in the box"}, {"width", 10}});
  ASSERT_TRUE(r["story"].is_number());
  const std::uint32_t id = r["story"].get<std::uint32_t>();
  const doc::StoryRef story = doc::StoryRef::of_part(id);
  // The caret is inside the new box, after its ten bytes of text, and no longer in the body.
  EXPECT_EQ(s.selection, Selection::caret(at({0}, 10, story)));
  EXPECT_EQ(para_of(s, {0}, story).text, "in the box");
  const auto shapes = objects_of<doc::obj::Shape>(para_of(s, {0}));
  ASSERT_EQ(shapes.size(), 1u);
  // The width of 10 is raised to 18; the height was not given and is 72.
  EXPECT_EQ(shapes[0].w, 18);
  EXPECT_EQ(shapes[0].h, 72);
  // The shape refers to its text by the id of the part that holds it, the same id that the reply
  // gives as the story.
  EXPECT_EQ(shapes[0].story, id);
  EXPECT_EQ(shapes[0].fill, (doc::Rgb{0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(shapes[0].stroke_width, 0.75F);
  // The caret is still in the box from the first insertion, and that is what makes this second one
  // fail.
  EXPECT_EQ(run_error(s, "insert.textBox", Json::object()),
            "not available: insert.textBox: text boxes can't go inside a text box");
}

TEST(InsertWordArt, DefaultAndEmptyText) {
  Session s(doc_of({"ab"}), program_services());
  run_ok(s, "insert.wordArt", Json::object());
  EXPECT_EQ(text_of(s), "Your text hereab");
  // The default text is 14 bytes long and is left selected, so typing next replaces it.
  EXPECT_EQ(s.selection, (Selection{at({0}, 0), at({0}, 14)}));
  const doc::CharProps& props = para_of(s, {0}).run_at(1);
  EXPECT_EQ(props.bold, true);
  EXPECT_EQ(props.size, 36);
  EXPECT_EQ(props.color, doc::TextColor::of(doc::Rgb{0x15, 0x60, 0x82}));

  // 14 bytes of WordArt and the 2 of "ab" put the end of the paragraph at 16.
  s.selection = Selection::caret(at({0}, 16));
  // An empty text is not the same as a missing one: nothing is inserted, and the default text is
  // not used either.
  run_ok(s, "insert.wordArt", Json{{"text", ""}});
  EXPECT_EQ(text_of(s), "Your text hereab");
  EXPECT_EQ(s.selection, Selection::caret(at({0}, 16)));
}

// ---- Links, bookmarks, fields, symbols, dates ----

TEST(InsertLink, OverASelectionOrAsNewText) {
  Session s(doc_of({"one", "two"}), program_services());
  // The selection runs from "ne" in the first paragraph to "tw" in the second. The link is set on
  // the selected part of each, and the given text is ignored because there is text to link
  // already.
  s.selection = Selection{at({0}, 1), at({1}, 2)};
  run_ok(s, "insert.link", Json{{"url", "https://example.org"}, {"text", "ignored"}});
  EXPECT_EQ(s.selection, (Selection{at({0}, 1), at({1}, 2)}));
  EXPECT_EQ(para_of(s, {0}).run_at(2).link, "https://example.org");
  EXPECT_EQ(para_of(s, {1}).run_at(1).style, "Hyperlink");
  EXPECT_FALSE(para_of(s, {1}).run_at(3).link);

  Session t(doc_of({"ab"}), program_services());
  t.selection = Selection::caret(at({0}, 1));
  run_ok(t, "insert.link", Json{{"url", "x.org"}});
  // Without a selection and without a text, the address itself becomes the linked text.
  EXPECT_EQ(text_of(t), "ax.orgb");
  EXPECT_EQ(para_of(t, {0}).run_at(3).link, "x.org");
  // What is typed directly after a link must not continue it: neither the address nor the
  // Hyperlink style is passed on to the "Z".
  run_ok(t, "text.insert", Json{{"text", "Z"}});
  EXPECT_EQ(text_of(t), "ax.orgZb");
  EXPECT_FALSE(para_of(t, {0}).run_at(7).link);
  EXPECT_FALSE(para_of(t, {0}).run_at(7).style);

  EXPECT_EQ(run_error(t, "insert.link", Json{{"url", ""}}), "bad parameters: bad url");
  // The longest address taken is 4096 bytes: 4097 fails here and 4096 succeeds on the next line.
  EXPECT_EQ(run_error(t, "insert.link", Json{{"url", std::string(4097, 'u')}}), "bad parameters: bad url");
  run_ok(t, "insert.link", Json{{"url", std::string(4096, 'u')}, {"text", "long"}});
  // Leaving out the address is no error: the interface is asked to open its link dialog. An empty
  // address, as above, is refused.
  run_ok(t, "insert.link", Json::object());
  EXPECT_EQ(t.ui_requests.back(), (Json{{"open", "link"}}));
}

TEST(InsertLink, RemovingKeepsOtherCharacterStyles) {
  doc::Document d = doc_of({"abcd"});
  doc::CharProps linked;
  linked.link = "a.org";
  // The style is deliberately not "Hyperlink". Removing the link clears that one style only, so
  // "Strong" has to remain.
  linked.style = "Strong";
  (*d.para_mut(doc::StoryRef::body(), doc::Path{0}))->format_range(0, 4, [&](doc::CharProps& p) { p = linked; });
  Session s(std::move(d), program_services());
  s.selection = Selection{at({0}, 0), at({0}, 4)};
  run_ok(s, "insert.removeLink", Json::object());
  EXPECT_FALSE(para_of(s, {0}).run_at(2).link);
  EXPECT_EQ(para_of(s, {0}).run_at(2).style, "Strong");
}

TEST(InsertBookmark, NameRules) {
  // Outer spaces are trimmed before the rules are applied, so "  Intro  " passes and "\t" fails as
  // an empty name. An underscore may come first; a digit may not.
  const struct {
    const char* name;
    bool ok;
  } cases[] = {{"Intro", true},  {"_toc", true},  {"  Intro  ", true}, {"1st", false},
               {"my mark", false}, {"", false}, {"\t", false}};
  for (const auto& c : cases) {
    Session s(doc_of({"abc"}), program_services());
    // run_error gives "<ok>" when the command succeeds, so one comparison serves both the accepted
    // and the refused names.
    const std::string got = run_error(s, "insert.bookmark", Json{{"name", c.name}});
    EXPECT_EQ(got, c.ok ? "<ok>"
                        : "bad parameters: bookmark names start with a letter, have no spaces and at most 40 characters")
        << c.name;
  }
  Session s(doc_of({"abc"}), program_services());
  // 40 is the longest length accepted, and 41 is refused.
  EXPECT_EQ(run_error(s, "insert.bookmark", Json{{"name", std::string(40, 'a')}}), "<ok>");
  EXPECT_NE(run_error(s, "insert.bookmark", Json{{"name", std::string(41, 'a')}}), "<ok>");
  std::string wide;
  for (int i = 0; i < 14; ++i) wide += "\xE2\x82\xAC";  // 42 bytes
  EXPECT_NE(run_error(s, "insert.bookmark", Json{{"name", wide}}), "<ok>");
  EXPECT_EQ(run_error(s, "insert.bookmark", Json::object()), "bad parameters: `name` (string) is required");
  run_ok(s, "insert.bookmark", Json{{"name", "  Intro  "}});
  const auto marks = s.doc.bookmarks();
  // The name is stored without its outer spaces. Only entries called "Intro" are counted, because
  // the 40-letter bookmark is in this document as well.
  EXPECT_EQ(std::count_if(marks.begin(), marks.end(), [](const auto& m) { return m.first == "Intro"; }), 1);
}

TEST(InsertBookmark, ReplacingInOneParagraph) {
  Session s(doc_of({"abcdef"}), program_services());
  s.selection = Selection{at({0}, 2), at({0}, 4)};
  run_ok(s, "insert.bookmark", Json{{"name", "x"}});
  // "ab" [ "cd" ] "ef": the marks are at 2 and 7; "ef" now starts at 10.
  s.selection = Selection{at({0}, 10), at({0}, 12)};
  run_ok(s, "insert.bookmark", Json{{"name", "x"}});
  const doc::Paragraph& p = para_of(s, {0});
  // The old marks around "cd" are gone and a new pair encloses "ef". The literal is split before
  // "ef" because e and f are hex digits and would otherwise be read as part of the escape.
  EXPECT_EQ(p.text, "abcd\xEF\xBF\xBC" "ef\xEF\xBF\xBC");
  ASSERT_EQ(p.objects.size(), 2u);
  EXPECT_TRUE(p.objects[0].is<doc::obj::BookmarkStart>());
  EXPECT_TRUE(p.objects[1].is<doc::obj::BookmarkEnd>());
  // A bookmark name stands for one place, so using it again moves the bookmark and does not add a
  // second.
  EXPECT_EQ(s.doc.bookmarks().size(), 1u);
}

// The selection stays on the text the bookmark spans, so typing replaces that text and keeps
// both marks; a bookmark that is replaced moves the selection with the text.
TEST(InsertBookmark, SelectionStaysOnTheMarkedText) {
  Session s(doc_of({"Put the seal kit"}), program_services());
  // The selection is made backwards, from 12 to 4, and the command has to keep that direction.
  s.selection = Selection{at({0}, 12), at({0}, 4)};
  run_ok(s, "insert.bookmark", Json{{"name", "shelf"}});
  // The start mark goes in at 4 and pushes the text along by its three bytes: 12 becomes 15 and 4
  // becomes 7. The end mark lies behind the text and moves nothing.
  EXPECT_EQ(s.selection, (Selection{at({0}, 15), at({0}, 7)}));
  run_ok(s, "text.insert", Json{{"text", "#"}});
  const doc::Paragraph& p = para_of(s, {0});
  EXPECT_EQ(p.text, "Put \xEF\xBF\xBC#\xEF\xBF\xBC kit");
  ASSERT_EQ(p.objects.size(), 2u);
  EXPECT_TRUE(p.objects[0].is<doc::obj::BookmarkStart>());
  EXPECT_TRUE(p.objects[1].is<doc::obj::BookmarkEnd>());

  // Marking "kit" with the same name takes the marks away from "#" first.
  s.selection = Selection{at({0}, 12), at({0}, 15)};
  run_ok(s, "insert.bookmark", Json{{"name", "shelf"}});
  // Removing the two old marks takes "kit" back by 6, to 6 to 9, and the new start mark moves it
  // on by 3, to 9 to 12. Both shifts have to reach the selection.
  EXPECT_EQ(s.selection, (Selection{at({0}, 9), at({0}, 12)}));
  EXPECT_EQ(para_of(s, {0}).text, "Put # \xEF\xBF\xBCkit\xEF\xBF\xBC");
}

// A bookmark over two paragraphs leaves no stray end behind when it is replaced.
TEST(InsertBookmark, ReplacingAcrossParagraphs) {
  Session s(doc_of({"abc", "def", "ghi"}), program_services());
  s.selection = Selection{at({0}, 1), at({1}, 2)};
  run_ok(s, "insert.bookmark", Json{{"name", "span"}});
  // The selection is still on the marked text, so "other" spans the same two paragraphs. It shows
  // that only the marks of the replaced name are taken away.
  run_ok(s, "insert.bookmark", Json{{"name", "other"}});
  s.selection = Selection{at({2}, 0), at({2}, 3)};
  run_ok(s, "insert.bookmark", Json{{"name", "span"}});
  std::size_t span_ends = 0;
  for (std::uint32_t i = 0; i < 3; ++i) {
    // The comparison adds 1 for each end mark named "span". The end in paragraph 1 lies in a
    // different paragraph from its start, so a clean-up limited to one paragraph would leave it
    // behind and make this 2.
    for (const auto& end : objects_of<doc::obj::BookmarkEnd>(para_of(s, {i}))) span_ends += end.name == "span";
  }
  EXPECT_EQ(span_ends, 1u);
  EXPECT_EQ(objects_of<doc::obj::BookmarkEnd>(para_of(s, {2})).size(), 1u);
  EXPECT_EQ(objects_of<doc::obj::BookmarkStart>(para_of(s, {0})).size(), 1u);  // "other" stays
  EXPECT_EQ(objects_of<doc::obj::BookmarkEnd>(para_of(s, {1})).size(), 1u);
  EXPECT_EQ(text_of(s, {2}), "\xEF\xBF\xBCghi\xEF\xBF\xBC");
}

TEST(InsertBookmark, HeaderBookmarksAreNotReplaced) {
  Session s(doc_of({"abc"}), program_services());
  run_ok(s, "insert.header", Json{{"text", "head"}});
  // insert.header left the caret in the header, so this bookmark is placed there. After
  // closeHeader the same name is used in the body.
  run_ok(s, "insert.bookmark", Json{{"name", "x"}});
  run_ok(s, "insert.closeHeader", Json::object());
  run_ok(s, "insert.bookmark", Json{{"name", "x"}});
  // Only the start marks in the parts are counted. The body is not a part, so a total of 1 means
  // that the header's own mark is still there.
  std::size_t total = 0;
  for (const auto& [id, part] : s.doc.parts) {
    for (const auto& b : part.blocks) total += objects_of<doc::obj::BookmarkStart>(*b->para()).size();
  }
  EXPECT_EQ(total, 1u);
  EXPECT_EQ(s.doc.bookmarks().size(), 1u);
}

TEST(InsertField, TrimsAndChecksTheInstruction) {
  Session s(doc_of({"ab"}), program_services());
  // Only spaces are left after trimming, and an empty instruction is refused. Leaving the
  // parameter out altogether gives a different message.
  EXPECT_EQ(run_error(s, "insert.field", Json{{"instr", "   "}}), "bad parameters: bad field code");
  EXPECT_EQ(run_error(s, "insert.field", Json{{"instr", std::string(4097, 'F')}}), "bad parameters: bad field code");
  EXPECT_EQ(run_error(s, "insert.field", Json::object()), "bad parameters: `instr` (string) is required");
  s.selection = Selection::caret(at({0}, 1));
  run_ok(s, "insert.field", Json{{"instr", "  PAGE  "}, {"result", "7"}});
  const auto fields = objects_of<doc::obj::Field>(para_of(s, {0}));
  ASSERT_EQ(fields.size(), 1u);
  // The spaces around the instruction are not stored.
  EXPECT_EQ(fields[0].instr, "PAGE");
  EXPECT_EQ(fields[0].result, "7");
  EXPECT_FALSE(fields[0].locked);
  // The caret was at 1 and the field takes three bytes like other objects, hence 4.
  EXPECT_EQ(s.selection, Selection::caret(at({0}, 4)));
}

TEST(InsertSymbol, LengthsAndItsOwnFont) {
  Session s(doc_of({""}), program_services());
  EXPECT_EQ(run_error(s, "insert.symbol", Json{{"char", ""}}), "bad parameters: char: 1–64 characters");
  EXPECT_EQ(run_error(s, "insert.symbol", Json{{"char", std::string(65, 'x')}}),
            "bad parameters: char: 1–64 characters");
  EXPECT_EQ(run_error(s, "insert.symbol", Json{{"char", "x"}, {"font", std::string(257, 'f')}}),
            "bad parameters: font: a family name");
  // This run also fills the paragraph with 64 bytes, and the offsets checked at the end count on
  // it.
  EXPECT_EQ(run_error(s, "insert.symbol", Json{{"char", std::string(64, 'x')}}), "<ok>");
  run_ok(s, "insert.symbol", Json{{"char", "\xE2\x98\xBA"}, {"font", "  Symbol  "}});
  // A font name of nothing but spaces counts as none given.
  run_ok(s, "insert.symbol", Json{{"char", "y"}, {"font", "   "}});
  run_ok(s, "text.insert", Json{{"text", "z"}});
  const doc::Paragraph& p = para_of(s, {0});
  // The symbol takes bytes 64 to 67, "y" 67 to 68 and "z" 68 to 69. Its font is stored without the
  // outer spaces and belongs to the symbol alone: what is inserted or typed after it does not take
  // it over.
  EXPECT_EQ(p.run_at(66).font, "Symbol");
  EXPECT_FALSE(p.run_at(68).font);
  EXPECT_FALSE(p.run_at(69).font);
}

TEST_F(FixedClock, DateAsTextOrAsAField) {
  Session s(doc_of({""}), program_services());
  run_ok(s, "insert.dateTime", Json::object());
  EXPECT_EQ(text_of(s), "3/4/2027");
  // The space at the start of the format is kept and separates this date from the one before. The
  // string "yes" is not the boolean true, so plain text is inserted and not a field.
  run_ok(s, "insert.dateTime", Json{{"format", " dddd, MMMM d, yyyy h:mm am/pm"}, {"update", "yes"}});
  // With h and am/pm the fixed time 14:07 is written as 2:07 PM; the marker comes out in capitals
  // although the format has small letters.
  EXPECT_EQ(text_of(s), "3/4/2027 Thursday, March 4, 2027 2:07 PM");
  run_ok(s, "insert.dateTime", Json{{"format", "yyyy-MM-dd"}, {"update", true}});
  const auto fields = objects_of<doc::obj::Field>(para_of(s, {0}));
  ASSERT_EQ(fields.size(), 1u);
  // With updating on, the format is quoted inside the field's instruction so that the date can be
  // worked out again, and the result holds today's text. MM and dd give two digits, as in 03-04.
  EXPECT_EQ(fields[0].instr, "DATE \\@ \"yyyy-MM-dd\"");
  EXPECT_EQ(fields[0].result, "2027-03-04");
}

// ---- Paragraph formatting and files ----

TEST(InsertParagraphFormat, DropCapsAndHorizontalLines) {
  // 0 is kept as a value of its own, and 11 is cut to 10. A negative count is treated like a
  // missing one and gives 3.
  const struct {
    Json params;
    std::uint8_t lines;
  } cases[] = {{Json{{"lines", 0}}, 0}, {Json{{"lines", 11}}, 10}, {Json{{"lines", -1}}, 3}, {Json::object(), 3}};
  for (const auto& c : cases) {
    Session s(doc_of({"ab", "cd"}), program_services());
    // The selection covers only part of each paragraph. A drop cap is a paragraph property, so
    // both paragraphs get it whole.
    s.selection = Selection{at({0}, 1), at({1}, 1)};
    run_ok(s, "insert.dropCap", c.params);
    EXPECT_EQ(para_of(s, {0}).props.dropCap, c.lines) << c.params.dump();
    EXPECT_EQ(para_of(s, {1}).props.dropCap, c.lines) << c.params.dump();
  }
  doc::Document d = doc_of({"ab"});
  doc::Borders top;
  // The paragraph starts with a top border, which shows that the horizontal line replaces the
  // borders it finds: the top must be gone afterwards.
  top.top = doc::Border{doc::BorderStyle::Double, 3, std::nullopt, 1};
  (*d.para_mut(doc::StoryRef::body(), doc::Path{0}))->props.borders = top;
  Session s(std::move(d), program_services());
  run_ok(s, "insert.horizontalLine", Json::object());
  const doc::Borders& got = *para_of(s, {0}).props.borders;
  EXPECT_FALSE(got.top);
  EXPECT_EQ(got.bottom, (doc::Border{doc::BorderStyle::Single, 1.5F, std::nullopt, 0}));
}

TEST_F(TempFiles, TextFromFile) {
  Session s(doc_of({"[]"}), program_services());
  s.selection = Selection::caret(at({0}, 1));
  const std::string path = write("lines.txt", "one\ntwo\n");
  // The first line joins the text before the caret and the last line the text after it, so the
  // brackets end up in different paragraphs.
  run_ok(s, "insert.textFromFile", Json{{"path", path}});
  // The file's final line end ends its last line and adds no empty paragraph.
  EXPECT_EQ(text_of(s, {0}), "[one");
  EXPECT_EQ(text_of(s, {1}), "two]");
  EXPECT_EQ(text_of(s, {2}), "<none>");
  const std::string missing = (folder_ / "gone.txt").string();
  EXPECT_EQ(run_error(s, "insert.textFromFile", Json{{"path", missing}}).rfind(missing, 0), 0u);
  EXPECT_EQ(run_error(s, "insert.textFromFile", Json::object()), "bad parameters: `path` (string) is required");
}

// A file's notes come in as notes of their own, beside the host's note of the same number.
TEST_F(TempFiles, TextFromFileBringsItsNotesAndStyles) {
  doc::Document file = doc_of({"Inserted."});
  // Host and file both call their footnote number 1, so inserting one into the other brings the
  // two numbers into conflict.
  file.parts[1] = doc::Part{doc::PartKind::Footnote, doc::Blocks{doc::share_block(para("INSERTED NOTE"))}};
  doc::Paragraph& inserted = **file.para_mut(doc::StoryRef::body(), doc::Path{0});
  (void)inserted.insert_object(9, doc::InlineObject::NoteRef{doc::NoteKind::Footnote, 1, ""}, {});
  doc::Style own;
  own.id = own.name = "SingleTxt";
  own.para.indentLeft = 54;
  file.styles.set_style(own);
  inserted.props.style = "SingleTxt";
  Session writer(std::move(file), program_services());
  const std::string path = (folder_ / "noted.docx").string();
  // The file is made by the save command itself, so this test depends on saving and reading as
  // well as on inserting.
  run_ok(writer, "file.save", Json{{"path", path}});

  doc::Document host = doc_of({"Host.", "[]"});
  host.parts[1] = doc::Part{doc::PartKind::Footnote, doc::Blocks{doc::share_block(para("HOST NOTE"))}};
  (void)(**host.para_mut(doc::StoryRef::body(), doc::Path{0}))
      .insert_object(5, doc::InlineObject::NoteRef{doc::NoteKind::Footnote, 1, ""}, {});
  Session s(std::move(host), program_services());
  s.selection = Selection::caret(at({1}, 1));
  run_ok(s, "insert.textFromFile", Json{{"path", path}});

  std::vector<std::string> notes;
  for (const doc::Path& p : s.doc.para_paths(doc::StoryRef::body())) {
    for (const doc::InlineObject& o : s.doc.para_at(doc::StoryRef::body(), p)->objects) {
      if (const auto* note = o.get_if<doc::InlineObject::NoteRef>()) {
        // Each mark is followed by its id to the note's own text. If the inserted mark kept the
        // number 1 without a part of its own, "HOST NOTE" would be listed twice.
        notes.push_back(s.doc.story_text(doc::StoryRef::of_part(note->id)));
      }
    }
  }
  EXPECT_EQ(notes, (std::vector<std::string>{"HOST NOTE", "INSERTED NOTE"}));
  // The style was defined only in the inserted file. Its definition has to come along, or the
  // paragraph would refer to a style the host does not have.
  const doc::Style* style = s.doc.styles.get("SingleTxt");
  ASSERT_NE(style, nullptr);
  EXPECT_EQ(style->para.indentLeft, 54);
}

// ---- Headers, footers, page numbers, cover page ----

TEST(InsertHeaderFooter, CreateFillAndReuse) {
  Session s(doc_of({"body"}), program_services());
  EXPECT_EQ(run_ok(s, "insert.header", Json::object()), (Json{{"story", 1}}));
  // The last section records the new part as its default header, and the caret moves into that
  // part.
  EXPECT_EQ(s.doc.lastSection.headers.default_, 1u);
  EXPECT_EQ(s.selection, Selection::caret(at({0}, 0, doc::StoryRef::of_part(1))));
  EXPECT_EQ(para_of(s, {0}, doc::StoryRef::of_part(1)).props.style, "Header");
  // A second insert.header finds the header that exists and fills it, which is why the story is 1
  // again. Here the final line end does add an empty paragraph, unlike when text is inserted from
  // a file.
  EXPECT_EQ(run_ok(s, "insert.header", Json{{"text", "A\nB\n"}}), (Json{{"story", 1}}));
  const doc::Part& part = s.doc.parts.at(1);
  ASSERT_EQ(part.blocks.size(), 3u);
  EXPECT_EQ(part.blocks[1]->para()->text, "B");
  EXPECT_EQ(part.blocks[2]->para()->text, "");
  EXPECT_EQ(part.blocks[2]->para()->props.style, "Header");

  run_ok(s, "insert.closeHeader", Json::object());
  run_ok(s, "insert.header", Json{{"preset", "title"}});
  // The document has no title yet, so the preset puts in its placeholder. The footer further down
  // is made after the title is set and shows "Report".
  EXPECT_EQ(para_of(s, {0}, doc::StoryRef::of_part(1)).text, "[Document title]");
  EXPECT_EQ(para_of(s, {0}, doc::StoryRef::of_part(1)).props.align, doc::Align::Center);
  run_ok(s, "insert.header", Json{{"preset", "blankThree"}});
  // A preset replaces the header's earlier text. The three slots stand in one paragraph with tabs
  // between them.
  EXPECT_EQ(para_of(s, {0}, doc::StoryRef::of_part(1)).text, "[Type here]\t[Type here]\t[Type here]");

  run_ok(s, "insert.closeHeader", Json::object());
  s.doc.core.title = "Report";
  EXPECT_EQ(run_ok(s, "insert.footer", Json{{"preset", "title"}}), (Json{{"story", 2}}));
  EXPECT_EQ(para_of(s, {0}, doc::StoryRef::of_part(2)).text, "Report");
  EXPECT_EQ(para_of(s, {0}, doc::StoryRef::of_part(2)).props.style, "Footer");
}

TEST(InsertHeaderFooter, EditCloseAndRemove) {
  // Giving the first two paragraphs section properties ends a section at each. With the last
  // section that makes three, one for each paragraph.
  Session s(doc_of({"p0", "p1", "p2"}), program_services());
  for (std::uint32_t i : {0u, 1u}) {
    (*s.doc.para_mut(doc::StoryRef::body(), doc::Path{i}))->section = doc::SectionProps{};
  }
  s.selection = Selection::caret(at({2}, 1));
  run_ok(s, "insert.footer", Json{{"text", "foot"}});
  // The footer made for the last section, whose pages show it.
  EXPECT_EQ(s.doc.lastSection.footers.default_, 1u);
  // The number is copied before the command, because opening a footer for editing counts as one
  // change even though it adds no text.
  const std::uint64_t revision = s.revision;
  EXPECT_EQ(run_ok(s, "insert.editFooter", Json::object()), (Json{{"story", 1}}));
  // The existing footer is opened with the caret after its four bytes of "foot".
  EXPECT_EQ(s.selection, Selection::caret(at({0}, 4, doc::StoryRef::of_part(1))));
  EXPECT_EQ(s.revision, revision + 1);
  EXPECT_TRUE(s.dirty);
  // Its section is the one the caret's section commands change.
  run_ok(s, "layout.differentFirstPage", Json{{"value", true}});
  EXPECT_TRUE(s.doc.lastSection.titlePage);
  EXPECT_FALSE(s.doc.body[0]->para()->section->titlePage);
  // The setting is turned off again because the page check below expects the default header on
  // each page, including the first.
  run_ok(s, "layout.differentFirstPage", Json{{"value", false}});
  // Closing puts the caret back where it was in the body.
  run_ok(s, "insert.closeHeader", Json::object());
  EXPECT_EQ(s.selection, Selection::caret(at({2}, 1)));

  // The first section's header is made there, and the later sections show it.
  for (std::uint32_t i : {0u, 1u, 2u}) {
    // The order matters: section 0 comes first and gets the header. Sections 1 and 2 then show
    // that one already, so editing from there opens it and makes no new header of their own.
    s.selection = Selection::caret(at({i}, 0));
    run_ok(s, "insert.editHeader", Json::object());
  }
  const std::vector<doc::SectionEntry> made = s.doc.sections();
  ASSERT_EQ(made.size(), 3u);
  ASSERT_TRUE(made[0].props.headers.default_);
  EXPECT_FALSE(made[1].props.headers.default_);
  EXPECT_FALSE(made[2].props.headers.default_);
  // The layout agrees with the properties: each page uses the first section's header, also where
  // its own section names none.
  for (const layout::PageLayout& page : s.layout()->pages) EXPECT_EQ(page.header_story, made[0].props.headers.default_);
  s.selection = Selection::caret(at({0}, 0));
  // The first section now has a footer of its own, next to the one made earlier for the last
  // section. That lets the checks below tell which of them is removed.
  run_ok(s, "insert.footer", Json::object());
  EXPECT_TRUE(s.doc.sections()[0].props.footers.default_);
  run_ok(s, "insert.removeFooter", Json::object());
  run_ok(s, "insert.removeHeader", Json::object());
  const std::vector<doc::SectionEntry> sections = s.doc.sections();
  ASSERT_EQ(sections.size(), 3u);
  for (const doc::SectionEntry& e : sections) EXPECT_EQ(e.props.headers, doc::HeaderSet{});
  // Removing the footer takes away the last section's own and leaves the first section's in place.
  // The header was held by the first section and shown by the others, and after its removal no
  // section has one.
  EXPECT_TRUE(sections[0].props.footers.default_);
  EXPECT_EQ(sections[2].props.footers, doc::HeaderSet{});
}

TEST(InsertPageNumber, FooterForms) {
  // An unknown position such as "side" ends up in the footer. "x of y" gives both numbers, whereas
  // the format "OF" gives the page number alone.
  const struct {
    Json params;
    doc::Align align;
    std::string text;  // with each field as "#"
  } cases[] = {
      {Json::object(), doc::Align::Center, "#"},
      {Json{{"format", "x of y"}, {"align", "right"}}, doc::Align::Right, "Page # of #"},
      {Json{{"position", "side"}, {"align", "left"}}, doc::Align::Left, "#"},
      {Json{{"format", "OF"}}, doc::Align::Center, "#"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.params.dump());
    Session s(doc_of({"body"}), program_services());
    // The footer starts with two lines. The command reuses its story and replaces the content, so
    // one paragraph is expected afterwards.
    run_ok(s, "insert.footer", Json{{"text", "old\nlines"}});
    run_ok(s, "insert.closeHeader", Json::object());
    EXPECT_EQ(run_ok(s, "insert.pageNumber", c.params), (Json{{"story", 1}}));
    // Adding the number leaves the caret in the body; it does not open the footer for editing.
    EXPECT_EQ(s.selection, Selection::caret(at({0}, 0)));
    const doc::Part& part = s.doc.parts.at(1);
    ASSERT_EQ(part.blocks.size(), 1u);
    const doc::Paragraph& p = *part.blocks[0]->para();
    std::string shown = p.text;
    // Each three-byte placeholder becomes "#", so that the text can be compared in readable form.
    // The search starts again from the front each time and ends because "#" contains no
    // placeholder.
    for (std::size_t at = shown.find("\xEF\xBF\xBC"); at != std::string::npos; at = shown.find("\xEF\xBF\xBC")) {
      shown.replace(at, 3, "#");
    }
    EXPECT_EQ(shown, c.text);
    EXPECT_EQ(p.props.align, c.align);
    EXPECT_EQ(p.props.style, "Footer");
    ASSERT_TRUE(p.props.tabs);
    EXPECT_EQ(*p.props.tabs, (std::vector<doc::TabStop>{{0, doc::TabAlign::Clear, doc::TabLeader::None}}));
    const auto fields = objects_of<doc::obj::Field>(p);
    EXPECT_EQ(fields.front().instr, "PAGE");
    EXPECT_EQ(fields.front().result, "1");
    // Only the "x of y" form has a second field, the total number of pages.
    if (fields.size() == 2) {
      EXPECT_EQ(fields[1].instr, "NUMPAGES");
      // "Page " is five bytes long, so the PAGE field takes 5 to 8 and offset 6 lies inside it.
      // Offset 2 is in the word "Page", which stays plain.
      EXPECT_EQ(p.run_at(6).bold, true);  // the PAGE field
      EXPECT_FALSE(p.run_at(2).bold);
    }
  }
}

TEST(InsertPageNumber, HeaderAndAtTheCaret) {
  Session s(doc_of({"abcd"}), program_services());
  // "top" makes a header, and no footer is created along with it.
  run_ok(s, "insert.pageNumber", Json{{"position", "top"}});
  EXPECT_TRUE(s.doc.lastSection.headers.default_);
  EXPECT_FALSE(s.doc.lastSection.footers.default_);
  s.selection = Selection{at({0}, 1), at({0}, 3)};
  run_ok(s, "insert.pageNumber", Json{{"position", "current"}, {"format", "x of y"}});
  // The number takes the place of "bc" in the text. The literal is split before "d", a hex digit
  // that the escape would otherwise take in.
  EXPECT_EQ(text_of(s), "a\xEF\xBF\xBC" "d");
  // At the caret the "x of y" format is not applied: there is a single field with no words around
  // it.
  EXPECT_EQ(objects_of<doc::obj::Field>(para_of(s, {0})).size(), 1u);
  EXPECT_EQ(s.selection, Selection::caret(at({0}, 4)));
}

TEST_F(FixedClock, CoverPage) {
  Session s(doc_of({"My text"}), program_services());
  s.selection = Selection::caret(at({0}, 3));
  // The empty subtitle is a given value and stays empty, while the title that was left out gets
  // its default text.
  run_ok(s, "insert.coverPage", Json{{"subtitle", ""}});
  // The cover is 26 paragraphs, blocks 0 to 25, put in front of the text. The old first paragraph
  // becomes block 26 and is not split, though the caret stood inside it.
  ASSERT_EQ(s.doc.body.size(), 27u);
  EXPECT_EQ(s.selection, Selection::caret(at({0}, 0)));
  // These are the first and last empty paragraphs above the title and between the subtitle and the
  // author. They hold the layout of the page, so a change in their number moves the blocks checked
  // below.
  for (std::uint32_t i : {0u, 7u, 10u, 23u}) EXPECT_EQ(text_of(s, {i}), "") << i;
  const doc::Paragraph& title = para_of(s, {8});
  EXPECT_EQ(title.text, "Document Title");
  EXPECT_EQ(title.props.style, "Title");
  EXPECT_EQ(title.run_at(1).size, 44);
  EXPECT_EQ(title.props.borders->bottom, (doc::Border{doc::BorderStyle::Single, 2, doc::Rgb{0x15, 0x60, 0x82}, 6}));
  EXPECT_EQ(para_of(s, {9}).props.style, "Subtitle");
  EXPECT_EQ(text_of(s, {9}), "");
  EXPECT_EQ(text_of(s, {24}), "Scrivano User");
  EXPECT_EQ(para_of(s, {24}).run_at(1).bold, true);
  // The form feed at the end of the date is the page break that puts the document's own text on
  // the next page. The fixed clock keeps the date the same on each run.
  EXPECT_EQ(text_of(s, {25}), "March 4, 2027\f");
  EXPECT_EQ(text_of(s, {26}), "My text");
}

}  // namespace
