// Whole packages written by other programs (see data/make_reader_fixtures.py).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "docx/read.h"
#include "read_parts_util.h"
#include "read_test_util.h"

namespace docx::read {
namespace {

using test::fixture_bytes;
using test::kPh;
using test::object_types;
using test::texts;
using Field = doc::InlineObject::Field;
using Strings = std::vector<std::string>;

// A read that fails is recorded with the fixture's name and error, and an empty document is
// returned, because a function with a result can't use ASSERT. The caller therefore runs on, and
// it is its own first size or text assertion that stops it before anything is indexed.
doc::Document open(std::string_view name) {
  auto d = read_bytes(fixture_bytes(name));
  EXPECT_TRUE(d) << name << ": " << (d ? "" : d.error().fmt());
  return d ? std::move(*d) : doc::Document();
}

// The block at this index must be a paragraph, since the result of para() is dereferenced at once;
// a bad index throws from at(). Tests therefore compare the list of texts or the block count
// first. The reference points into the document, which has to outlive it.
const doc::Paragraph& para_of(const doc::Blocks& blocks, std::size_t i) { return *blocks.at(i)->para(); }
const doc::Table& table_of(const doc::Blocks& blocks, std::size_t i) { return *blocks.at(i)->table(); }

std::string part_text(const doc::Document& d, std::optional<std::uint32_t> id) {
  if (!id || !d.parts.contains(*id)) return "<none>";
  std::string out;
  for (const std::string& t : texts(d.parts.at(*id).blocks)) out += t;
  return out;
}

TEST(DocxReadDocuments, TablesFromAnotherProgram) {
  const doc::Document d = open("python_docx_tables.docx");
  ASSERT_EQ(d.body.size(), 9u);
  // One string stands for each block, with "<table>" in place of a table. This fixes the tables at
  // indexes 1, 3, 5 and 7, which the rest of the test relies on.
  EXPECT_EQ(texts(d.body), (Strings{"Merged cells", "<table>", "Floating", "<table>", "No grid", "<table>",
                                    "Nested", "<table>", ""}));

  const doc::Table& merged = table_of(d.body, 1);
  EXPECT_EQ(merged.props.style, "TableGrid");
  ASSERT_EQ(merged.grid.size(), 3u);
  ASSERT_EQ(merged.rows.size(), 3u);
  // Two cells fill three grid columns: the first spans 2 and the second takes the remaining 1.
  // Cell indexes in a row are therefore not column numbers.
  ASSERT_EQ(merged.rows[0].cells.size(), 2u);
  EXPECT_EQ(merged.rows[0].cells[0].props.span, 2u);
  // The texts of both joined cells survive as separate paragraphs of the one spanning cell.
  EXPECT_EQ(texts(merged.rows[0].cells[0].blocks), (Strings{"r0c0", "r0c1"}));
  // A vertical merge doesn't remove cells. Row 1 starts it and row 2 still has its own third cell,
  // marked as a continuation.
  EXPECT_EQ(merged.rows[1].cells[2].props.vmerge, doc::VMerge::Restart);
  EXPECT_EQ(merged.rows[2].cells[2].props.vmerge, doc::VMerge::Continue);
  const doc::Blocks& with_inner = merged.rows[1].cells[0].blocks;
  // This has to be fatal, because the next check takes block 1 as a table. The empty string is the
  // paragraph that follows the inner table in its cell.
  ASSERT_EQ(texts(with_inner), (Strings{"r1c0", "<table>", ""}));
  EXPECT_EQ(texts(table_of(with_inner, 1).rows[0].cells[0].blocks), Strings{"inner"});

  const doc::Table& floating = table_of(d.body, 3);
  // The float settings are optional and are dereferenced in each check below, so the test must
  // stop here if they are absent.
  ASSERT_TRUE(floating.props.float_);
  EXPECT_EQ(floating.props.float_->hRel, doc::RelativeTo::Margin);
  EXPECT_EQ(floating.props.float_->vRel, doc::RelativeTo::Paragraph);
  EXPECT_EQ(floating.props.float_->hAlign, doc::FloatAlign::End);
  // EXPECT_EQ compares floats exactly, so the reader has to arrive at the very float that 7.2f
  // denotes, not merely one close to it.
  EXPECT_EQ(floating.props.float_->y, 7.2f);
  // The sides run left, top, right, bottom: 9 pt to the left and right, nothing above and below.
  EXPECT_EQ(floating.props.float_->dist, (doc::Sides{9, 0, 9, 0}));
  EXPECT_FALSE(floating.props.float_->overlap);

  const doc::Table& gridless = table_of(d.body, 5);
  // Without its grid the table keeps the columns its cells' widths give.
  EXPECT_EQ(gridless.grid, (std::vector<float>{216, 216}));
  EXPECT_EQ(texts(gridless.rows[1].cells[1].blocks), Strings{"gridless"});

  // 26 levels of nesting: the nine that the model keeps have their structure; the deeper
  // ones give their paragraphs to the ninth (the 25th and 26th read as one).
  const doc::Blocks* level = &d.body;
  // The outermost nested table is body block 7. From the second round on the search is inside a
  // cell, where the table comes second, after the "level n" paragraph, hence the index of 1 set at
  // the end of each round.
  std::size_t index = 7;
  for (int i = 1; i <= 9; ++i) {
    ASSERT_LT(index, level->size()) << i;
    const doc::Table* t = (*level)[index]->table();
    ASSERT_NE(t, nullptr) << i;
    // Steps down into the first cell, so after round i this points at the content of the table at
    // depth i. When the loop ends it is the ninth table's cell, which the final comparison uses.
    level = &t->rows[0].cells[0].blocks;
    ASSERT_FALSE(level->empty());
    EXPECT_EQ(para_of(*level, 0).text, "level " + std::to_string(i));
    index = 1;
  }
  // Expected content of the ninth cell: "level 9" to "level 24" make 16 strings and the joined
  // pair makes 17. The 16 empty strings added by resize bring the total to 33.
  Strings deepest;
  for (int i = 9; i <= 24; ++i) deepest.push_back("level " + std::to_string(i));
  deepest.push_back("level 25level 26");
  deepest.resize(deepest.size() + 16);  // each level's last, empty paragraph
  // Comparing the whole cell also proves that no "<table>" is left in it, so nothing is nested
  // below the ninth level.
  EXPECT_EQ(texts(*level), deepest);
}

TEST(DocxReadDocuments, SectionsStylesNumberingAndThemeFromAnotherProgram) {
  const doc::Document d = open("python_docx_sections.docx");
  ASSERT_EQ(texts(d.body), (Strings{"Chapter one", "First point", "Second point", "A bullet", "",
                                    "Landscape section", "", "Two columns"}));
  // A section's properties sit on the paragraph that ends it, here the two empty ones at 4 and 6.
  // The last section has no such paragraph and is found in lastSection.
  ASSERT_TRUE(para_of(d.body, 4).section && para_of(d.body, 6).section);
  const doc::SectionProps& one = *para_of(d.body, 4).section;
  const doc::SectionProps& two = *para_of(d.body, 6).section;
  const doc::SectionProps& three = d.lastSection;
  EXPECT_EQ(part_text(d, one.headers.default_), "Main header");
  EXPECT_EQ(part_text(d, one.headers.first), "Title page header");
  EXPECT_EQ(part_text(d, one.footers.default_), "Main footer");
  EXPECT_TRUE(one.titlePage);
  EXPECT_EQ(one.marginLeft, 90);
  // Ids are compared here, not texts: the second section refers to the very same header and footer
  // parts as the first, without copies of its own.
  EXPECT_EQ(two.headers.default_, one.headers.default_);
  EXPECT_EQ(two.footers.default_, one.footers.default_);
  EXPECT_TRUE(two.landscape);
  // The width is that of the turned page: 792 pt is 11 inches, the long side of a Letter sheet.
  EXPECT_EQ(two.pageW, 792);
  EXPECT_EQ(two.marginLeft, 36);
  EXPECT_EQ(part_text(d, three.headers.default_), "Third header");
  EXPECT_EQ(three.start, doc::SectionStart::Continuous);
  EXPECT_EQ(three.columns.count, 2u);
  // Four parts are the main header, the title page header, the main footer and the third header. A
  // copy made for the second section would raise the count.
  EXPECT_EQ(d.parts.size(), 4u);

  // Styles are looked up by id, "Heading1", which differs from the display name "Heading 1"
  // checked below.
  const doc::Style* heading = d.styles.get("Heading1");
  ASSERT_NE(heading, nullptr);
  EXPECT_EQ(heading->name, "Heading 1");
  EXPECT_EQ(heading->basedOn, "Normal");
  EXPECT_EQ(heading->chr.bold, true);
  EXPECT_EQ(heading->chr.font, "Calibri");  // the theme's heading font
  ASSERT_NE(d.styles.get("Header"), nullptr);
  EXPECT_EQ(d.styles.get("Header")->name, "Header");
  const doc::Style* list_number = d.styles.get("ListNumber");
  ASSERT_NE(list_number, nullptr);
  ASSERT_TRUE(list_number->para.numbering);
  EXPECT_EQ(list_number->para.numbering->num, 5u);
  // Numbering is reached in two steps: the style names instance 5, and that instance names the
  // abstract definition that holds the levels. Each lookup can give null, so each is asserted
  // before the next one uses it.
  const doc::Num* num = d.numbering.num(5);
  ASSERT_NE(num, nullptr);
  const doc::AbstractNum* abstract = d.numbering.abstract_num(num->abstractId);
  ASSERT_NE(abstract, nullptr);
  EXPECT_EQ(abstract->levels[0].text, "%1.");
  // The link runs both ways: the style points to the numbering and the level names the style. Both
  // ends have to agree.
  EXPECT_EQ(abstract->levels[0].style, "ListNumber");
  EXPECT_EQ(abstract->levels[0].tab, 18);

  EXPECT_EQ(d.settings.themeName, "Office Theme");
  EXPECT_EQ(d.settings.themeColors[4], (doc::Rgb{0x4F, 0x81, 0xBD}));
  EXPECT_EQ(d.settings.majorFont, "Calibri");
  EXPECT_EQ(d.settings.minorFont, "Cambria");
  EXPECT_EQ(d.core.title, "Sections and styles");
  EXPECT_EQ(d.core.creator, "Fixture Script");
  EXPECT_EQ(d.core.revision, 3u);
}

TEST(DocxReadDocuments, FieldsCommentsAndChangesWrittenByHand) {
  const doc::Document d = open("handmade_review.docx");
  // Fatal, because the checks below index the body as far as block 10.
  ASSERT_EQ(d.body.size(), 13u);

  // The default paragraph style "Standard" is kept as "Normal".
  ASSERT_FALSE(d.styles.styles.empty());
  EXPECT_EQ(d.styles.styles[0].id, "Normal");
  // The renaming of the default style must reach the styles based on it too; a basedOn still
  // saying "Standard" would point at an id that is gone.
  EXPECT_EQ(d.styles.get("Heading1")->basedOn, "Normal");
  EXPECT_EQ(d.styles.get("Heading1")->name, "Heading 1");
  EXPECT_EQ(d.styles.defaultChr.font, "Calibri");

  const doc::Paragraph& simple = para_of(d.body, 1);
  // Each inline object takes one placeholder in the text, so the three placeholders match the
  // three objects in order: the bookmark start, then the two fields.
  EXPECT_EQ(simple.text, kPh + "Page " + kPh + " printed " + kPh);
  ASSERT_EQ(object_types(simple), (Strings{"bookmarkStart", "field", "field"}));
  // A simple field becomes one object with its instruction and its last shown result, and the
  // result does not appear in the paragraph's text.
  EXPECT_EQ(simple.objects[1], doc::InlineObject(Field{"PAGE", "1", false}));
  EXPECT_EQ(simple.objects[2], doc::InlineObject(Field{"DATE \\@ \"d MMMM yyyy\"", "1 March 2024", false}));

  const doc::Paragraph& nested = para_of(d.body, 2);
  ASSERT_EQ(object_types(nested), (Strings{"field", "bookmarkEnd"}));
  // The nested fields leave one field object. Its instruction holds "Page 1" as plain text where a
  // nested code would otherwise stand.
  EXPECT_EQ(nested.objects[0], doc::InlineObject(Field{"IF Page 1 = \"\" \"empty\" \"set\"", "set", false}));

  const doc::Paragraph& citation = para_of(d.body, 3);
  // This field keeps its result as ordinary paragraph text between a start and an end object,
  // rather than folding it into one field object as above.
  EXPECT_EQ(citation.text, kPh + "(Smith 2020)" + kPh);
  EXPECT_EQ(object_types(citation), (Strings{"fieldStart", "fieldEnd"}));

  EXPECT_EQ(para_of(d.body, 4).text, kPh + "Fields and bookmarks\t" + kPh);
  // The contents field spans several paragraphs, so its own result is empty. The entries stay as
  // paragraph text, each with a tab and a field for the page number.
  EXPECT_EQ(para_of(d.body, 4).objects[0], doc::InlineObject(Field{"TOC \\o \"1-3\" \\h", "", false}));
  EXPECT_EQ(para_of(d.body, 4).objects[1], doc::InlineObject(Field{"PAGEREF _Toc1 \\h", "1", false}));
  EXPECT_EQ(para_of(d.body, 5).text, "Review\t" + kPh);
  EXPECT_EQ(para_of(d.body, 6).text, "");

  // Comments with a reply and the resolved state.
  ASSERT_EQ(d.comments.size(), 2u);
  const doc::Comment& asked = d.comments.at(0);
  const doc::Comment& reply = d.comments.at(1);
  EXPECT_EQ(asked.author, "Ann Author");
  EXPECT_TRUE(asked.resolved);
  // The parent is given by comment id, and 0 is a real id here, that of the comment asked above.
  EXPECT_EQ(reply.parent, 0u);
  EXPECT_FALSE(reply.resolved);
  EXPECT_EQ(part_text(d, reply.part), "Checked, thanks.");
  const doc::Paragraph& commented = para_of(d.body, 8);
  // One start and two ends are expected around the same text, so the markers need not pair up one
  // to one; each still takes its own placeholder.
  EXPECT_EQ(commented.text, kPh + "Commented text" + kPh + kPh);
  EXPECT_EQ(object_types(commented), (Strings{"commentStart", "commentEnd", "commentEnd"}));

  // Tracked changes.
  const doc::Paragraph& changed = para_of(d.body, 9);
  EXPECT_EQ(changed.text, "Kept inserted deleted bold now");
  // The runs cut the text into "Kept " (5), "inserted " (9), "deleted " (8) and "bold now" (8), 30
  // characters in total. Deleted text stays in the paragraph and is marked by its run.
  ASSERT_EQ(test::run_lengths(changed), (std::vector<std::uint64_t>{5, 9, 8, 8}));
  using K = doc::RevisionKind;
  // Runs and paragraphs refer to changes by index into this list, so its order matters. Entry 0 is
  // shared: the paragraph's format change and that of the fourth run both point to it.
  ASSERT_EQ(d.revisions, (std::vector<doc::Revision>{{K::Format, "Bo Reviewer", "2024-03-02T10:30:00Z"},
                                                     {K::Insert, "Ann Author", "2024-03-01T09:00:00Z"},
                                                     {K::Delete, "Ann Author", "2024-03-01T09:00:00Z"}}));
  EXPECT_EQ(changed.props.fmtChange->rev, 0u);
  EXPECT_EQ(changed.runs[1].props.ins, 1u);
  EXPECT_EQ(changed.runs[2].props.del, 2u);
  ASSERT_TRUE(changed.runs[3].props.fmtChange);
  EXPECT_EQ(changed.runs[3].props.fmtChange->rev, 0u);

  // Notes.
  const doc::Paragraph& noted = para_of(d.body, 10);
  ASSERT_EQ(object_types(noted), (Strings{"noteRef", "noteRef"}));
  // get_if gives null for another kind of object; the fatal check of the object types just above
  // is what allows the plain dereferences below.
  const auto* footnote = noted.objects[0].get_if<doc::InlineObject::NoteRef>();
  const auto* endnote = noted.objects[1].get_if<doc::InlineObject::NoteRef>();
  // The note's text begins with an object of its own, hence the placeholder before the space.
  EXPECT_EQ(part_text(d, footnote->id), kPh + " The footnote text.");
  EXPECT_EQ(d.parts.at(footnote->id).kind, doc::PartKind::Footnote);
  EXPECT_EQ(part_text(d, endnote->id), kPh + " The endnote text.");
  EXPECT_EQ(d.settings.footnoteFormat, doc::NumFormat::LowerRoman);

  // Numbering with overrides and style links.
  const doc::Num* one = d.numbering.num(1);
  ASSERT_NE(one, nullptr);
  // The pair is level and start value: level 0 begins counting at 3.
  EXPECT_EQ(one->startOverrides, (std::vector<std::pair<std::uint8_t, std::uint32_t>>{{0, 3}}));
  const doc::AbstractNum* linked = d.numbering.abstract_num(2);
  ASSERT_NE(linked, nullptr);
  EXPECT_EQ(linked->levels[0].format, doc::NumFormat::Bullet);
  EXPECT_EQ(linked->levels[0].chr.font, "Symbol");
  EXPECT_EQ(d.styles.get("ListBullet")->para.numbering->num, 3u);

  // Theme, settings and properties.
  EXPECT_EQ(d.settings.themeName, "Review Theme");
  EXPECT_EQ(d.settings.themeColors[11], (doc::Rgb{0x80, 0, 0x80}));
  EXPECT_EQ(d.settings.majorFont, "Cambria");
  EXPECT_TRUE(d.settings.trackChanges);
  EXPECT_EQ(d.settings.compatMode, 15u);
  EXPECT_EQ(d.settings.defaultTab, 35.4f);
  ASSERT_TRUE(d.settings.math);
  EXPECT_EQ(d.settings.math->wrapIndent, 72);
  // Measures are in points: A4 is 11906 twentieths of a point wide, and 11906 / 20 = 595.3.
  EXPECT_EQ(d.lastSection.pageW, 595.3f);
  EXPECT_EQ(d.core.title, "Review fixture");
  EXPECT_EQ(d.core.revision, 12u);
  EXPECT_EQ(d.core.created, "2024-03-01T08:00:00Z");
  // Each property keeps its name, its type and its value as text, so even the bool is the string
  // "true".
  EXPECT_EQ(d.customProps, (std::vector<doc::CustomProp>{{"Project", "lpwstr", "Halcyon"},
                                                         {"Reviewed", "bool", "true"}}));
}

TEST(DocxReadDocuments, MacroDocumentKeepsItsProject) {
  const doc::Document d = open("handmade_macro.docm");
  EXPECT_EQ(texts(d.body), Strings{"A document with macros"});
  // Two of the entries are package parts stored under their paths. The third key is no path: it
  // holds a record of the project's relationships.
  ASSERT_EQ(d.vbaParts.size(), 3u);
  const auto text = [&](const std::string& key) {
    const auto& bytes = *d.vbaParts.at(key);
    return std::string(bytes.begin(), bytes.end());
  };
  EXPECT_TRUE(text("word/vbaProject.bin").ends_with("Attribute VB_Name = \"Module1\"\r\n"));
  EXPECT_TRUE(text("word/vbaData.xml").find("wne:vbaSuppData") != std::string::npos);
  // One line per relationship, with type, target and content type separated by tabs and a newline
  // at the end. The target is relative to the project's folder, as "word/" is left out.
  EXPECT_EQ(text("scrivano:vbaProject.related"),
            "http://schemas.microsoft.com/office/2006/relationships/wordVbaData\tword/vbaData.xml\t"
            "application/vnd.ms-word.vbaData+xml\n");
}

}  // namespace
}  // namespace docx::read
