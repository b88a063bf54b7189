// Packages made by other programs: LibreOffice's conversions of our sample .docx files
// (tests/odt/data/read-lo-*, with LibreOffice's own text export beside them) and files of
// the ODF toolkit's tests. Their text, headings, lists, links, pictures and tables come back
// as LibreOffice shows them, and so do their notes, comments, tracked changes, fields, headers
// and footers.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "doc/block.h"
#include "doc/walk.h"
#include "odt/read.h"

namespace {

std::vector<std::uint8_t> fixture(const std::string& name) {
  std::ifstream in(std::string(HALCYON_TEST_DATA) + "/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

odt::Opened open(const std::string& name) {
  auto read = odt::read_odt(fixture(name));
  EXPECT_TRUE(read) << name << ": " << (read ? "" : read.error().text);
  return read ? std::move(*read) : odt::Opened{};
}

void add_words(std::string_view text, std::vector<std::string>& out) {
  std::string word;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r') {
      if (!word.empty()) out.push_back(word);
      word.clear();
    } else {
      word.push_back(text[i]);
    }
  }
}

// The words of a story, tables' cells in order; a text box's before the paragraph it stands in.
void words_of(const doc::Document& d, const doc::Blocks& blocks, std::vector<std::string>& out) {
  for (const doc::BlockPtr& block : blocks) {
    doc::visit_paragraphs(*block, 0, [&](const doc::Paragraph& p) {
      for (const doc::InlineObject& object : p.objects)
        if (const auto* shape = object.get_if<doc::InlineObject::Shape>(); shape && shape->story)
          words_of(d, d.parts.at(*shape->story).blocks, out);
      add_words(doc::strip_object_chars(p.plain_text()), out);
    });
  }
}

// The words of the other program's text export, without its byte-order mark and list
// markers.
std::vector<std::string> exported_words(const std::string& name) {
  const auto bytes = fixture(name);
  std::string text(bytes.begin(), bytes.end());
  if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
  std::vector<std::string> words;
  add_words(text, words);
  std::erase_if(words, [](const std::string& w) {
    return w == "\u2022" || w == "\u25E6" || w == "\u25AA" ||
           (w.size() >= 2 && w.back() == '.' && std::isdigit(static_cast<unsigned char>(w[0])));
  });
  return words;
}

std::string story_text(const doc::Document& d, std::uint32_t part) {
  return d.story_text(doc::StoryRef::of_part(part));
}

TEST(OdtFixtures, TextMatchesTheOtherProgram) {
  for (const std::string stem : {"read-lo-rich-sample", "read-lo-python-docx-tables"}) {
    const odt::Opened read = open(stem + ".odt");
    std::vector<std::string> words;
    words_of(read.doc, read.doc.body, words);
    // Tables nested deeper than eight levels give their paragraphs: every word is there.
    EXPECT_EQ(words, exported_words(stem + ".txt")) << stem;
  }
}

TEST(OdtFixtures, RichSampleStructure) {
  const odt::Opened read = open("read-lo-rich-sample.odt");
  const doc::Blocks& body = read.doc.body;
  ASSERT_GE(body.size(), 13u);
  const auto para = [&](std::size_t k) -> const doc::Paragraph& { return *body.at(k)->para(); };
  EXPECT_EQ(para(0).props.style, std::optional<std::string>("Heading1"));
  EXPECT_EQ(para(2).props.style, std::optional<std::string>("Heading2"));
  EXPECT_EQ(read.doc.styles.get("Heading1")->name, "Heading 1");
  EXPECT_EQ(read.doc.styles.resolve_para(para(0).props).outlineLevel, std::optional<std::uint8_t>(0));

  bool link = false;
  bool bookmark = false;
  std::size_t at = 0;
  for (const doc::Run& run : para(1).runs) {
    const std::string_view text = std::string_view(para(1).text).substr(at, run.len);
    link = link || (text == "link to a page" && run.props.link && *run.props.link == "https://example.com/page");
    at += run.len;
  }
  for (const doc::InlineObject& o : para(1).objects)
    if (const auto* start = o.get_if<doc::InlineObject::BookmarkStart>()) bookmark = bookmark || start->name == "target";
  EXPECT_TRUE(link);
  EXPECT_TRUE(bookmark);

  // Three bullets, two numbers: the list labels LibreOffice shows.
  doc::NumberingCounters counters;
  std::vector<std::string> labels;
  for (std::size_t k = 3; k < 8; ++k) {
    const auto ref = para(k).props.numbering;
    ASSERT_TRUE(ref) << k;
    labels.push_back(read.doc.numbering.level_label(counters, ref->num, ref->level)->first);
  }
  EXPECT_EQ(labels[3], "1.");
  EXPECT_EQ(labels[4], "2.");
  EXPECT_EQ(labels[0], labels[1]);

  const doc::InlineObject::Image* image = nullptr;
  for (const doc::BlockPtr& b : body)
    if (const doc::Paragraph* p = b->para())
      for (const doc::InlineObject& o : p->objects)
        if (const auto* i = o.get_if<doc::InlineObject::Image>()) image = i;
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->alt, "A red box");
  EXPECT_NEAR(image->w, 141.76, 0.1);
  EXPECT_TRUE(image->media.ends_with(".png")) << image->media;

  const doc::Table* table = nullptr;
  for (const doc::BlockPtr& b : body)
    if (b->table()) table = b->table();
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(table->rows.size(), 3u);
  EXPECT_TRUE(table->rows[0].props.header);
  EXPECT_FALSE(table->rows[1].props.header);
  ASSERT_EQ(table->rows[1].cells.size(), 2u);
  EXPECT_EQ(table->rows[1].cells[0].props.span, 2u);
  EXPECT_EQ(table->rows[1].cells[1].props.vmerge, doc::VMerge::Restart);
  ASSERT_EQ(table->rows[2].cells.size(), 3u);
  EXPECT_EQ(table->rows[2].cells[2].props.vmerge, doc::VMerge::Continue);
}

// The review sample's notes, comments (one with its range, resolved, one at a point), tracked
// insertion, deletion and format change, its fields and its citation's field.
TEST(OdtFixtures, ReviewSampleKeepsNotesCommentsChangesAndFields) {
  const odt::Opened read = open("read-lo-handmade-review.odt");
  const doc::Document& d = read.doc;
  std::vector<std::string> notes;
  for (const auto& [id, part] : d.parts)
    if (part.kind == doc::PartKind::Footnote || part.kind == doc::PartKind::Endnote)
      notes.push_back(doc::strip_object_chars(story_text(d, id)));
  EXPECT_EQ(notes, (std::vector<std::string>{" The footnote text.", " The endnote text."}));

  ASSERT_EQ(d.comments.size(), 2u);
  const doc::Comment& first = d.comments.at(0);
  EXPECT_EQ(first.author, "Ann Author");
  EXPECT_EQ(first.initials, "AA");
  EXPECT_EQ(first.date, "2024-03-01T09:00:00Z");
  EXPECT_TRUE(first.resolved);
  EXPECT_EQ(story_text(d, first.part), "Please check this.");
  EXPECT_FALSE(d.comments.at(1).resolved);

  // The change of unknown kind is none; the others keep their authors.
  ASSERT_EQ(d.revisions.size(), 3u);
  EXPECT_EQ(d.revisions[0].kind, doc::RevisionKind::Insert);
  EXPECT_EQ(d.revisions[1].kind, doc::RevisionKind::Delete);
  EXPECT_EQ(d.revisions[2].kind, doc::RevisionKind::Format);
  EXPECT_EQ(d.revisions[2].author, "Bo Reviewer");
  const doc::Paragraph* changed = nullptr;
  for (const doc::BlockPtr& b : d.body)
    if (const doc::Paragraph* p = b->para(); p && p->text.starts_with("Kept ")) changed = p;
  ASSERT_NE(changed, nullptr);
  EXPECT_EQ(changed->text, "Kept inserted deletedbold now");
  std::string inserted;
  std::string deleted;
  std::string formatted;
  std::size_t at = 0;
  for (const doc::Run& run : changed->runs) {
    const std::string piece = changed->text.substr(at, run.len);
    if (run.props.ins) inserted += piece;
    if (run.props.del) deleted += piece;
    if (run.props.fmtChange) formatted += piece;
    at += run.len;
  }
  EXPECT_EQ(inserted, "inserted ");
  EXPECT_EQ(deleted, "deleted");
  EXPECT_EQ(formatted, "bold now");

  std::vector<std::string> fields;
  for (const doc::BlockPtr& b : d.body)
    if (const doc::Paragraph* p = b->para())
      for (const doc::InlineObject& o : p->objects) {
        if (const auto* f = o.get_if<doc::InlineObject::Field>()) fields.push_back(f->instr + "=" + f->result);
        if (const auto* f = o.get_if<doc::InlineObject::FieldStart>()) fields.push_back(f->instr);
      }
  EXPECT_EQ(fields, (std::vector<std::string>{"PAGE=0", "DATE=17 December 2026", "REF intro \\h=Page 0 printed 17 December 2026",
                                              "ADDIN ZOTERO_ITEM CSL_CITATION {}",
                                              "TOC \\o \"1-3\" \\h \\z \\u="}));
  EXPECT_EQ(read.warnings, (std::vector<std::string>{"fields of kinds this program does not have were kept as their text"}));
}

// LibreOffice's master pages of a .docx's two sections: the first page's (a master page whose
// next is another), the odd and even pages', and a landscape section's own header.
TEST(OdtFixtures, MasterPagesGiveSectionsWithTheirHeaders) {
  const odt::Opened read = open("read-lo-headers.odt");
  const doc::Document& d = read.doc;
  const std::vector<doc::SectionEntry> sections = d.sections();
  ASSERT_EQ(sections.size(), 2u);
  EXPECT_TRUE(d.settings.evenOddHeaders);
  const doc::SectionProps& first = sections[0].props;
  EXPECT_NEAR(first.pageW, 595.3, 0.1);
  EXPECT_NEAR(first.pageH, 841.9, 0.1);
  EXPECT_TRUE(first.titlePage);
  const auto text = [&](const std::optional<std::uint32_t>& part) { return part ? story_text(d, *part) : "<none>"; };
  EXPECT_EQ(text(first.headers.first), "First page header");
  EXPECT_EQ(text(first.headers.default_), "Odd page header");
  EXPECT_EQ(text(first.headers.even), "Even page header");
  EXPECT_EQ(text(first.footers.first), "First page footer");
  EXPECT_EQ(text(first.footers.default_), "Odd page footer");
  EXPECT_EQ(text(first.footers.even), "");
  // The header sits in the top margin: the text starts below it.
  EXPECT_GT(first.marginTop, first.header);
  const doc::SectionProps& second = sections[1].props;
  EXPECT_TRUE(second.landscape);
  EXPECT_GT(second.pageW, second.pageH);
  EXPECT_EQ(second.start, doc::SectionStart::NextPage);
  EXPECT_FALSE(second.titlePage);
  EXPECT_EQ(text(second.headers.default_), "Landscape header");
  EXPECT_EQ(text(second.headers.even), "Even page header");
}

}  // namespace
