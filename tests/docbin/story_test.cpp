// Story conversion: characters, runs, fields, hyperlinks, notes, bookmarks, pictures and
// paragraph marks.
#include <gtest/gtest.h>
#include <spdlog/sinks/ringbuffer_sink.h>

#include "base/spdlog.h"
#include "doc_builder.h"
#include "docbin/story.h"

namespace docbin {
namespace {

using namespace test;

// One story in one 16-bit piece at FC 0x400, with character and paragraph runs over it.
struct Story {
  static constexpr std::uint32_t kFc = 0x400;
  ByteVec wd = ByteVec(kFc, 0);
  ByteVec data;
  PieceTable pieces;
  BinTable chpx_bins;
  BinTable papx_bins;
  FontNames fonts = {"Times New Roman"};
  std::vector<StyleEntry> styles;
  std::vector<std::string> style_ids;
  std::vector<NoteRefRecord> notes;
  std::vector<BookmarkEvent> bookmarks;
  PictureStore pictures;
  std::uint32_t length = 0;

  explicit Story(std::u16string_view text, std::uint16_t prm = 0) {
    append(wd, utf16(text));
    length = static_cast<std::uint32_t>(text.size());
    pieces.cps = {0, length};
    pieces.pieces = {Piece{kFc, false, prm}};
    wd.resize(0x1000, 0);
  }
  // Character runs: (first CP, property list), each up to the next.
  void chars(const std::vector<std::pair<std::uint32_t, ByteVec>>& runs) {
    std::vector<std::uint32_t> fcs;
    std::vector<ByteVec> lists;
    for (const auto& [cp, list] : runs) {
      fcs.push_back(kFc + 2 * cp);
      lists.push_back(list);
    }
    fcs.push_back(kFc + 2 * length);
    const ByteVec page = chpx_page(fcs, lists);
    std::copy(page.begin(), page.end(), wd.begin() + 0x800);
    chpx_bins = BinTable{{fcs.front(), fcs.back()}, {4}};
  }
  void paras(const std::vector<std::tuple<std::uint32_t, std::uint16_t, ByteVec>>& runs) {
    std::vector<std::uint32_t> fcs;
    std::vector<std::uint16_t> style;
    std::vector<ByteVec> lists;
    for (const auto& [cp, s, list] : runs) {
      fcs.push_back(kFc + 2 * cp);
      style.push_back(s);
      lists.push_back(list);
    }
    fcs.push_back(kFc + 2 * length);
    const ByteVec page = papx_page(fcs, style, lists);
    std::copy(page.begin(), page.end(), wd.begin() + 0xA00);
    papx_bins = BinTable{{fcs.front(), fcs.back()}, {5}};
  }
  std::vector<StoryParagraph> convert(std::uint32_t start = 0, std::uint32_t end = 0xFFFFFFFF) {
    style_ids = style_ids_of(styles);
    const ConvertContext ctx{wd, data, pieces, chpx_bins, papx_bins, fonts, styles, style_ids, notes, bookmarks, pictures};
    return convert_range(ctx, start, end);
  }
};

const doc::obj::Field* field_of(const doc::Paragraph& p, std::size_t i = 0) {
  return i < p.objects.size() ? p.objects[i].get_if<doc::obj::Field>() : nullptr;
}

TEST(DocbinStory, TextRunsAndParagraphs) {
  Story s(u"ab\rx\vy\x05\x08z\x1E\x1F\t\f\rtail");
  s.chars({{0, {}}, {1, sprm(0x0835, {1})}, {2, {}}});
  const auto out = s.convert();
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0].para.text, "ab");
  ASSERT_EQ(out[0].para.runs.size(), 2u);
  EXPECT_EQ(out[0].para.runs[1].props.bold, true);
  EXPECT_EQ(out[0].end_cp, 3u);
  EXPECT_EQ(out[1].para.text, "x\nyz\u2011\u00AD\t\f");
  EXPECT_EQ(out[1].para.runs.size(), 1u);
  EXPECT_EQ(out[2].para.text, "tail");
  EXPECT_EQ(out[2].end_cp, s.length);
  EXPECT_FALSE(out[2].para.props.style);

  // A range ends early; one that starts inside the text stops at the range end.
  const auto part = s.convert(3, 5);
  ASSERT_EQ(part.size(), 1u);
  EXPECT_EQ(part[0].para.text, "x\n");
  EXPECT_EQ(part[0].end_cp, 5u);
}

TEST(DocbinStory, Fields) {
  struct Case {
    const char* what;
    std::u16string text;
    std::string para_text;
    std::string instr;   // of the field object; empty: no object
    std::string result;
    std::string link;    // of the text, when a hyperlink
  };
  const std::vector<Case> cases = {
      {"page", u"\x13 PAGE \x14" u"3\x15\r", "\uFFFC", "PAGE", "3", ""},
      {"no separator", u"\x13PAGE\x15\r", "\uFFFC", "PAGE", "", ""},
      {"nested", u"\x13" u"A \x13" u"B\x14" u"b\x15 C\x14r\x15\r", "\uFFFC", "A Bb C", "r", ""},
      {"anchor", u"\x13HYPERLINK \\l \"intro\"\x14see intro\x15\r", "see intro", "", "", "#intro"},
      {"address and tip", u"\x13 HYPERLINK \"http://a.example/x\" \\o \"tip\"\x14go\x15\r", "go", "", "",
       "http://a.example/x"},
      {"switch before the address", u"\x13HYPERLINK \\n \"http://a.example\"\x14go\x15\r", "go", "", "", ""},
      {"keyword alone", u"\x13HYPERLINK\x14go\x15\r", "\uFFFC", "HYPERLINK", "go", ""},
      {"other spelling", u"\x13Hyperlink \"x\"\x14go\x15\r", "\uFFFC", "Hyperlink \"x\"", "go", ""},
      {"hyperlink without result", u"\x13HYPERLINK \"x\"\x15\r", "", "", "", ""},
      {"unfinished", u"a\x13PAGE\x14" u"3", "a", "", "", ""},
      // Fields nested in a result give their results, never their codes.
      {"nested in the result", u"\x13REF x\x14" u"a\x13 PAGEREF y \\h \x14" u"5\x15" u"b\x15\r", "\uFFFC", "REF x", "a5b",
       ""},
      {"link around a nested field", u"\x13HYPERLINK \\l \"t\"\x14see \x13PAGE\x14" u"4\x15\x15\r", "see 4", "", "", "#t"},
  };
  for (const Case& c : cases) {
    Story s(c.text);
    const auto out = s.convert();
    ASSERT_FALSE(out.empty()) << c.what;
    const doc::Paragraph& p = out[0].para;
    EXPECT_EQ(p.text, c.para_text) << c.what;
    const doc::obj::Field* f = field_of(p);
    if (c.instr.empty()) {
      EXPECT_EQ(f, nullptr) << c.what;
    } else {
      ASSERT_NE(f, nullptr) << c.what;
      EXPECT_EQ(f->instr, c.instr) << c.what;
      EXPECT_EQ(f->result, c.result) << c.what;
      EXPECT_FALSE(f->locked);
    }
    if (!c.link.empty() || std::string(c.what) == "switch before the address") {
      ASSERT_FALSE(p.runs.empty()) << c.what;
      EXPECT_EQ(p.runs[0].props.link, c.link) << c.what;
    }
  }

  // A table of contents: a field whose result runs over paragraphs becomes a start mark in
  // its first paragraph and an end mark in its last, with the entries' text in between.
  {
    Story toc(u"\x13 TOC \\o \x14\x13 HYPERLINK \\l \"_Toc1\" \x14Intro\t\x13 PAGEREF _Toc1 \\h \x14" u"1\x15\x15\r"
              u"\x13 HYPERLINK \\l \"_Toc2\" \x14Methods\t\x13 PAGEREF _Toc2 \\h \x14" u"2\x15\x15\x15\rafter\r");
    const auto out = toc.convert();
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].para.text, "\uFFFCIntro\t1");
    ASSERT_EQ(out[0].para.objects.size(), 1u);
    const auto* start = out[0].para.objects[0].get_if<doc::obj::FieldStart>();
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->instr, "TOC \\o");
    EXPECT_EQ(out[1].para.text, "Methods\t2\uFFFC");
    ASSERT_EQ(out[1].para.objects.size(), 1u);
    EXPECT_TRUE(out[1].para.objects[0].is<doc::obj::FieldEnd>());
    EXPECT_EQ(out[2].para.text, "after");
  }

  // A paragraph mark inside a field: the field lands where it ends.
  Story s(u"\x13PAGE\r\x14" u"7\x15\r");
  const auto out = s.convert();
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].para.text, "");
  ASSERT_NE(field_of(out[1].para), nullptr);
  EXPECT_EQ(field_of(out[1].para)->result, "7");
}

// U+FFFC stands for an inline object in the model: one that is a character of the text is
// dropped, so that every placeholder keeps its object.
TEST(DocbinStory, ObjectCharacterInTheTextIsDropped) {
  Story s(u"a\uFFFCb\x02\r");
  s.notes = {{3, doc::NoteKind::Footnote, 4}};
  const auto out = s.convert();
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].para.text, "ab\uFFFC");
  EXPECT_EQ(out[0].para.objects.size(), 1u);
}

TEST(DocbinStory, NotesBookmarksAndSurrogates) {
  Story s(u"a\x02" u"b\x02\xD83D\xDE00\r");
  s.notes = {{1, doc::NoteKind::Endnote, 7}};
  s.bookmarks = {{0, true, "mark"}, {3, false, "mark"}, {99, true, "never"}};
  const auto out = s.convert();
  ASSERT_EQ(out.size(), 1u);
  const doc::Paragraph& p = out[0].para;
  EXPECT_EQ(p.text, "\uFFFCa\uFFFCb\uFFFC\U0001F600");  // the second note reference has no note
  ASSERT_EQ(p.objects.size(), 3u);
  EXPECT_EQ(p.objects[0].get_if<doc::obj::BookmarkStart>()->name, "mark");
  const auto* note = p.objects[1].get_if<doc::obj::NoteRef>();
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(note->kind, doc::NoteKind::Endnote);
  EXPECT_EQ(note->id, 7u);
  EXPECT_EQ(p.objects[2].get_if<doc::obj::BookmarkEnd>()->name, "mark");
  EXPECT_EQ(out[0].end_cp, s.length);
}

TEST(DocbinStory, PieceModifiers) {
  // Bits 1 to 7 name the property; the high byte is the operand.
  Story bold(u"ab\r", static_cast<std::uint16_t>((0x55 << 1) | (1 << 8)));
  EXPECT_EQ(bold.convert()[0].para.runs[0].props.bold, true);
  // An odd value points at a property list of the piece table.
  Story listed(u"ab\r", static_cast<std::uint16_t>((0 << 1) | 1));
  listed.pieces.grpprls = {cat({sprm(0x0836, {1}), sprm(0x2403, {2})})};
  const auto out = listed.convert();
  EXPECT_EQ(out[0].para.runs[0].props.italic, true);
  EXPECT_FALSE(out[0].para.props.align);
  EXPECT_EQ(out[0].para.mark, doc::CharProps{});  // the mark takes no piece modifier
}

TEST(DocbinStory, ParagraphMarks) {
  Story s(u"one\rtwo\rc\x07\x07");
  s.styles = {StyleEntry{"Normal", 1, kNoBase, {}, {}}, StyleEntry{}, StyleEntry{"heading 2", 1, 0, {}, {}}};
  s.chars({{0, {}}, {3, sprm(0x0836, {1})}, {4, {}}});
  s.paras({{0, 2, cat({sprm(0x2403, {1}), sprm(0x260A, {3}), sprm16(0x460B, 2)})},
           {4, 1, cat({sprm(0x260A, {12}), sprm16(0x460B, 2047)})},
           {8, 0, sprm(0x2416, {1})},
           {10, 0, cat({sprm(0x2416, {1}), sprm(0x2417, {1})})}});
  const auto out = s.convert();
  ASSERT_EQ(out.size(), 4u);
  EXPECT_EQ(out[0].para.props.style, "Heading 2");
  EXPECT_EQ(out[0].para.props.align, doc::Align::Center);
  EXPECT_EQ(out[0].para.props.numbering, (doc::NumRef{2, 3}));
  EXPECT_EQ(out[0].para.mark.italic, true);
  EXPECT_FALSE(out[1].para.props.style);  // an empty entry
  EXPECT_FALSE(out[1].para.props.numbering);  // 2047 is no list
  EXPECT_TRUE(out[2].row.in_table);
  EXPECT_TRUE(out[2].row.cell_end);
  EXPECT_FALSE(out[2].row.row_end);
  EXPECT_TRUE(out[3].row.row_end && out[3].row.cell_end);
  EXPECT_EQ(out[3].end_cp, 11u);
}

// A paragraph in a listed style is numbered by its style; its own level moves it within
// that list, and its own instance 0 takes it out.
TEST(DocbinStory, ParagraphsOfListedStyles) {
  Story s(u"a\rb\rc\rd\r");
  s.styles = {StyleEntry{"Normal", 1, kNoBase, {}, {}}, StyleEntry{"heading 1", 1, 0, sprm16(0x460B, 4), {}}};
  s.paras({{0, 1, {}}, {2, 1, sprm(0x260A, {2})}, {4, 1, sprm16(0x460B, 0)}, {6, 0, sprm(0x260A, {2})}});
  const auto out = s.convert();
  ASSERT_EQ(out.size(), 4u);
  EXPECT_FALSE(out[0].para.props.numbering);  // the style's
  EXPECT_EQ(out[1].para.props.numbering, (doc::NumRef{4, 2}));
  EXPECT_EQ(out[2].para.props.numbering, (doc::NumRef{0, 0}));
  EXPECT_FALSE(out[3].para.props.numbering);  // a level of no list
}

ByteVec picture_record(const ByteVec& image) {
  ByteVec r(68, 0);
  append(r, image);
  put32(r, 0, static_cast<std::uint32_t>(r.size()));
  put16(r, 4, 68);
  put16(r, 28, 1440);
  put16(r, 30, 720);
  return r;
}

TEST(DocbinStory, PicturesAndDroppedPictureWarnings) {
  std::u16string text(13, u'\x01');
  text += u"\r";
  Story s(text);
  s.data = ByteVec(8, 0);
  append(s.data, picture_record({0x89, 'P', 'N', 'G', 1, 2, 3}));
  ByteVec located;
  add16(located, 0x6A03);
  add32(located, 8);
  ByteVec nowhere;
  add16(nowhere, 0x6A03);
  add32(nowhere, 4000);
  // The last one is a field's data, which is no picture.
  s.chars({{0, located}, {1, nowhere}, {12, cat({nowhere, sprm(0x0806, {1})})}});

  auto sink = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(64);
  const auto previous = spdlog::default_logger();
  spdlog::drop("scrivano_docbin::media");
  spdlog::set_default_logger(std::make_shared<spdlog::logger>("test", sink));
  const auto out = s.convert();
  spdlog::drop("scrivano_docbin::media");
  spdlog::set_default_logger(previous);

  ASSERT_EQ(out.size(), 1u);
  ASSERT_EQ(out[0].para.objects.size(), 1u);
  const auto* image = out[0].para.objects[0].get_if<doc::obj::Image>();
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->media, "image1.png");
  EXPECT_EQ(image->w, 72.0f);
  EXPECT_EQ(image->h, 36.0f);
  EXPECT_EQ(s.pictures.drops, 11u);
  std::vector<std::string> warnings;
  for (const auto& m : sink->last_raw()) {
    if (std::string_view(m.logger_name.data(), m.logger_name.size()) != "scrivano_docbin::media") continue;
    EXPECT_EQ(m.level, spdlog::level::warn);
    warnings.emplace_back(m.payload.data(), m.payload.size());
  }
  ASSERT_EQ(warnings.size(), 10u);  // the first ten drops only
  EXPECT_EQ(warnings[0], "docbin: picture at CP 1 could not be read (or a picture cap was reached) and was dropped");
}

}  // namespace
}  // namespace docbin
