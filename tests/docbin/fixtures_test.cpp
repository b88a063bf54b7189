// Documents written by another word processor: their text matches that program's own
// plain-text export, and their structure comes through.
#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>

#include "doc/block.h"
#include "doc/table.h"
#include "docbin/read_doc.h"
#include "docbin/oracle_text.h"

namespace docbin {
namespace {

namespace fs = std::filesystem;

// Reads stored documents, turns each body into lines and compares them with a text export of the
// same name, then checks the structure that plain text cannot show. open_fixture passes the file's
// bytes to read_doc; body_lines walks the blocks through lines_of, and oracle_lines sends the
// export through comparable_lines, so both sides drop indentation and trailing empty lines before
// they meet. find_para then picks paragraphs by their exact text for the checks on styles, runs,
// objects, sections and numbering. The outline test builds its own lines on both sides, because
// comparable_lines strips number labels and those are what it checks.
std::vector<std::uint8_t> read_bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<std::string> oracle_lines(const fs::path& p) {
  // split_tabs stays off, so a tab inside an exported line stays in that line, as lines_of keeps
  // it on our side.
  const std::vector<std::uint8_t> bytes = read_bytes(p);
  return test::comparable_lines(std::string(bytes.begin(), bytes.end()));
}

// One line per paragraph, table cells one per line, note references as their numbers.
void lines_of(const doc::Blocks& blocks, std::vector<std::string>& out, int& note_number) {
  // Tables recurse into their cells in row order. The note counter is a reference, so numbers run
  // on through cells and nested tables instead of starting again in each.
  for (const doc::BlockPtr& b : blocks) {
    if (const doc::Paragraph* p = b->para()) {
      std::string line;
      std::size_t object = 0;
      for (std::size_t i = 0; i < p->text.size();) {
        // U+FFFC takes three bytes in UTF-8 and marks the place of one inline object. The first
        // marker belongs to objects[0], the second to objects[1], so the index moves on at each
        // marker whatever the object's kind; otherwise later markers would pair with the wrong
        // objects.
        if (p->text.compare(i, 3, "\xEF\xBF\xBC") == 0) {
          const doc::InlineObject& o = p->objects[object++];
          if (o.is<doc::obj::NoteRef>()) line += std::to_string(++note_number);
          line += o.plain_text();
          i += 3;
        } else {
          line += p->text[i++];
        }
      }
      // An empty paragraph still gives an empty line, which keeps both lists in step. Only leading
      // white space goes, to match what the export loses.
      out.push_back(std::regex_replace(line, std::regex("^\\s+"), ""));
    } else if (const doc::Table* t = b->table()) {
      for (const doc::Row& r : t->rows)
        for (const doc::Cell& c : r.cells) lines_of(c.blocks, out, note_number);
    }
  }
}

std::vector<std::string> body_lines(const doc::Document& d) {
  std::vector<std::string> out;
  int notes = 0;
  // Only the body is walked: note, header and footer texts live in d.parts and add no lines here.
  lines_of(d.body, out, notes);
  while (!out.empty() && out.back().empty()) out.pop_back();
  return out;
}

doc::Document open_fixture(const std::string& name) {
  // A failed read is recorded with its error text, and the caller goes on with an empty document.
  // A fatal ASSERT cannot be used here, because it needs a function that returns void.
  auto d = read_doc(read_bytes(fs::path(HALCYON_TEST_DATA) / name));
  EXPECT_TRUE(d.has_value()) << (d ? "" : d.error().text());
  return d ? std::move(*d) : doc::Document{};
}

const doc::Paragraph* find_para(const doc::Blocks& blocks, std::string_view text) {
  // Looks at top-level paragraphs only, never inside table cells, and returns the first exact
  // match. The pointer belongs to the blocks, so the document must outlive it.
  for (const doc::BlockPtr& b : blocks)
    if (const doc::Paragraph* p = b->para(); p && p->plain_text() == text) return p;
  return nullptr;
}

TEST(DocbinFixtures, SectionsHeadersTablesAndFormatting) {
  const doc::Document d = open_fixture("sections.doc");
  EXPECT_EQ(body_lines(d), oracle_lines(fs::path(HALCYON_TEST_DATA) / "sections.txt"));

  const doc::Paragraph* title = find_para(d.body, "Quarterly report");
  ASSERT_NE(title, nullptr);
  // Outline levels count from 0, so Heading 1 has level 0 and Heading 2 level 1.
  EXPECT_EQ(title->props.style, "Heading 1");
  const doc::Style* h1 = d.styles.get("Heading 1");
  ASSERT_NE(h1, nullptr);
  EXPECT_EQ(h1->para.outlineLevel, 0);
  EXPECT_EQ(d.styles.get("Heading 2")->para.outlineLevel, 1);

  const doc::Paragraph* words = find_para(d.body, "Plain, bold, italic and red words in 14 point.");
  ASSERT_NE(words, nullptr);
  // Runs hold lengths, not positions, so their ends are added up until one passes the place where
  // the piece starts. With runs of 7 and 4 bytes, a piece at 7 skips the first (7 < 7 fails) and
  // takes the second (7 < 11). A piece that is not in the text gives default properties, which
  // fail the checks below.
  auto run_props = [&](std::string_view piece) {
    std::size_t at = 0;
    const std::size_t want = words->text.find(piece);
    for (const doc::Run& r : words->runs) {
      if (want < at + r.len) return r.props;
      at += r.len;
    }
    return doc::CharProps{};
  };
  EXPECT_EQ(run_props("bold").bold, true);
  EXPECT_EQ(run_props("italic").italic, true);
  EXPECT_EQ(run_props("red").color, doc::TextColor::of({0xFF, 0, 0}));
  EXPECT_EQ(run_props("14 point").size, 14.0f);

  const doc::Paragraph* marked = find_para(d.body, "See the summary here");
  ASSERT_NE(marked, nullptr);
  // A bookmark is two separate objects, one at each end, and both must carry the name so that they
  // can be paired.
  ASSERT_EQ(marked->objects.size(), 2u);
  EXPECT_EQ(marked->objects[0].get_if<doc::obj::BookmarkStart>()->name, "summary");
  EXPECT_EQ(marked->objects[1].get_if<doc::obj::BookmarkEnd>()->name, "summary");

  const doc::Table* table = nullptr;
  // Keeps the last top-level table in the body.
  for (const doc::BlockPtr& b : d.body)
    if (b->table()) table = b->table();
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(table->rows.size(), 3u);
  // The merged head is one wider cell of its row.
  EXPECT_EQ(table->rows[0].cells.size(), 2u);
  EXPECT_EQ(table->rows[1].cells.size(), 3u);
  EXPECT_EQ(table->grid.size(), 2u);
  // The shaded cell's left neighbour must stay without shading, which would catch a colour put on
  // the wrong cell or spread over the row.
  EXPECT_EQ(table->rows[1].cells[2].props.shading, (doc::Rgb{0xFF, 0xFF, 0}));
  EXPECT_FALSE(table->rows[1].cells[1].props.shading);

  // Two sections: the first ends after the table's paragraph, portrait with its own margins
  // and header; the last is landscape with its own header and footer.
  const doc::Paragraph* first_end = find_para(d.body, "After the table.");
  ASSERT_NE(first_end, nullptr);
  // A section's properties sit on the paragraph that ends it. The final section has no such
  // paragraph and is read from lastSection below.
  ASSERT_TRUE(first_end->section);
  const doc::SectionProps& s1 = *first_end->section;
  // Sizes are in points: 612 is 8.5 inches and 90 is 1.25 inches.
  EXPECT_EQ(s1.pageW, 612.0f);
  EXPECT_FALSE(s1.landscape);
  EXPECT_EQ(s1.marginLeft, 90.0f);
  // Headers and footers are optional part ids, so each is asserted before it is followed into
  // d.parts.
  ASSERT_TRUE(s1.headers.default_);
  EXPECT_EQ(d.parts.at(*s1.headers.default_).kind, doc::PartKind::Header);
  EXPECT_NE(find_para(d.parts.at(*s1.headers.default_).blocks, "First section header"), nullptr);
  ASSERT_TRUE(s1.footers.default_);
  const doc::Blocks& footer = d.parts.at(*s1.footers.default_).blocks;
  ASSERT_FALSE(footer.empty());
  ASSERT_EQ(footer[0]->para()->objects.size(), 1u);
  // A page number that sits within one paragraph is a single Field object, unlike the table of
  // contents, which has separate start and end objects.
  EXPECT_EQ(footer[0]->para()->objects[0].get_if<doc::obj::Field>()->instr, "PAGE");

  const doc::SectionProps& last = d.lastSection;
  // Width and height are already those of the turned page, 792 by 612, so a reader of these
  // properties must not swap them again because of the flag.
  EXPECT_TRUE(last.landscape);
  EXPECT_EQ(last.pageW, 792.0f);
  EXPECT_EQ(last.pageH, 612.0f);
  ASSERT_TRUE(last.headers.default_ && last.footers.default_);
  EXPECT_NE(find_para(d.parts.at(*last.headers.default_).blocks, "Landscape header"), nullptr);
  EXPECT_NE(find_para(d.parts.at(*last.footers.default_).blocks, "Landscape footer"), nullptr);
}

TEST(DocbinFixtures, ListsNotesLinksAndPictures) {
  const doc::Document d = open_fixture("lists_notes.doc");
  EXPECT_EQ(body_lines(d), oracle_lines(fs::path(HALCYON_TEST_DATA) / "lists_notes.txt"));

  const doc::Paragraph* intro = find_para(d.body, "Some text with a footnote and an external link.");
  ASSERT_NE(intro, nullptr);
  const auto* note = intro->objects.at(0).get_if<doc::obj::NoteRef>();
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(d.parts.at(note->id).kind, doc::PartKind::Footnote);
  // The leading space is part of the note's text and has to match, since find_para compares whole
  // strings.
  EXPECT_NE(find_para(d.parts.at(note->id).blocks, " The footnote text."), nullptr);
  bool linked = false;
  // The link is a run property, not an object, and one run that carries it is enough.
  for (const doc::Run& r : intro->runs) linked |= r.props.link == "https://example.com/page";
  EXPECT_TRUE(linked);

  const doc::Paragraph* bullet = find_para(d.body, "first bullet");
  const doc::Paragraph* nested = find_para(d.body, "nested bullet");
  const doc::Paragraph* one = find_para(d.body, "one");
  ASSERT_TRUE(bullet && nested && one);
  ASSERT_TRUE(bullet->props.numbering && nested->props.numbering && one->props.numbering);
  EXPECT_EQ(nested->props.numbering->level, 1);
  // Follows a reference from Num to AbstractNum to Level. A missing link in that chain records a
  // failure and gives a default Level rather than a null access; a level index past the end also
  // gives the default.
  const auto level_of = [&](const doc::NumRef& ref) {
    const doc::Num* num = d.numbering.num(ref.num);
    EXPECT_NE(num, nullptr);
    const doc::AbstractNum* abs = num ? d.numbering.abstract_num(num->abstractId) : nullptr;
    EXPECT_NE(abs, nullptr);
    return abs && ref.level < abs->levels.size() ? abs->levels[ref.level] : doc::Level{};
  };
  EXPECT_EQ(level_of(*bullet->props.numbering).format, doc::NumFormat::Bullet);
  EXPECT_EQ(level_of(*one->props.numbering).format, doc::NumFormat::Decimal);
  // Placeholders count from 1 while levels count from 0, so %1 is the number of level 0.
  EXPECT_EQ(level_of(*one->props.numbering).text, "%1.");

  const doc::obj::Image* image = nullptr;
  for (const doc::BlockPtr& b : d.body)
    if (const doc::Paragraph* p = b->para())
      for (const doc::InlineObject& o : p->objects)
        if (o.is<doc::obj::Image>()) image = o.get_if<doc::obj::Image>();
  ASSERT_NE(image, nullptr);
  // In points: one inch by half an inch.
  EXPECT_EQ(image->w, 72.0f);
  EXPECT_EQ(image->h, 36.0f);
  ASSERT_TRUE(d.media.contains(image->media));
  const std::vector<std::uint8_t> png = read_bytes(fs::path(HALCYON_TEST_DATA) / "pixel.png");
  // The stored picture must equal the source file byte for byte, so it may not be encoded again on
  // the way.
  EXPECT_EQ(*d.media.at(image->media), png);
}

TEST(DocbinFixtures, TableOfContentsShowsItsEntriesInTheirParagraphs) {
  const doc::Document d = open_fixture("toc.doc");
  // The entries' nested HYPERLINK and PAGEREF codes stay out of the text.
  EXPECT_EQ(body_lines(d), oracle_lines(fs::path(HALCYON_TEST_DATA) / "toc.txt"));
  const doc::Paragraph* first = find_para(d.body, "Introduction\t1");
  ASSERT_NE(first, nullptr);
  // The contents field spans several paragraphs, so its start is an object in the first entry and
  // its end lies in a later paragraph.
  const auto* start = first->objects.at(0).get_if<doc::obj::FieldStart>();
  ASSERT_NE(start, nullptr);
  EXPECT_TRUE(start->instr.starts_with("TOC")) << start->instr;
  ASSERT_NE(find_para(d.body, "Methods used\t2"), nullptr);
  // The field ends where the file ends it (here at the start of the next heading).
  std::size_t ends = 0;
  for (const doc::BlockPtr& b : d.body)
    if (const doc::Paragraph* p = b->para())
      ends += std::ranges::count_if(p->objects, [](const doc::InlineObject& o) { return o.is<doc::obj::FieldEnd>(); });
  // Exactly one end: the nested codes inside the entries must leave no end objects of their own.
  EXPECT_EQ(ends, 1u);
}

// Headings numbered by their styles' outline list show the labels the other program shows:
// a first level counting from 0, body text between the headings counting on, and a heading
// its own numbering takes out of the list.
}  // namespace
}  // namespace docbin

namespace docbin {
namespace {

TEST(DocbinFixtures, VerticalMergesAndNestedTables) {
  const doc::Document d = open_fixture("tables.doc");
  EXPECT_EQ(body_lines(d), oracle_lines(fs::path(HALCYON_TEST_DATA) / "tables.txt"));
  std::vector<const doc::Table*> tables;
  for (const doc::BlockPtr& b : d.body)
    if (b->table()) tables.push_back(b->table());
  // The table holding a nested one is dissolved into its cells' paragraphs.
  ASSERT_EQ(tables.size(), 1u);
  ASSERT_EQ(tables[0]->rows.size(), 3u);
  // Three stacked cells form one merged cell: the top one restarts the merge and the two below
  // continue it. The cell beside it stays outside the merge.
  EXPECT_EQ(tables[0]->rows[0].cells[0].props.vmerge, doc::VMerge::Restart);
  EXPECT_EQ(tables[0]->rows[1].cells[0].props.vmerge, doc::VMerge::Continue);
  EXPECT_EQ(tables[0]->rows[2].cells[0].props.vmerge, doc::VMerge::Continue);
  EXPECT_EQ(tables[0]->rows[0].cells[1].props.vmerge, doc::VMerge::None);
  // Since find_para does not enter tables, finding these texts shows that they now stand at the
  // top level of the body.
  EXPECT_NE(find_para(d.body, "in1"), nullptr);
  EXPECT_NE(find_para(d.body, "outer"), nullptr);
}

// Headings numbered by their styles' outline list show the labels the other program shows:
// a first level counting from 0, body text between the headings counting on, and a heading
// its own numbering takes out of the list.
TEST(DocbinFixtures, HeadingsNumberedByTheirStyles) {
  const doc::Document d = open_fixture("outline.doc");
  std::vector<std::string> lines;
  // One set of counters serves the whole walk, and blocks must be visited in document order,
  // because each label depends on the headings before it.
  doc::NumberingCounters counters;
  for (const doc::BlockPtr& b : d.body) {
    const doc::Paragraph* p = b->para();
    if (!p) continue;
    std::string line;
    // A paragraph's own numbering wins over its style's. An own reference with num 0 is still a
    // value, so it blocks the fallback to the style and the heading gets no label.
    const std::optional<doc::NumRef> ref =
        p->props.numbering ? p->props.numbering : d.styles.resolve_para(p->props).numbering;
    if (ref && ref->num != 0)
      if (auto label = d.numbering.level_label(counters, ref->num, ref->level)) line = label->first + " ";
    lines.push_back(line + p->plain_text());
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  // The other program's lines with their labels, less the byte-order mark and indentation.
  const std::vector<std::uint8_t> oracle = read_bytes(fs::path(HALCYON_TEST_DATA) / "outline.txt");
  // Expects the three-byte mark at the front of the export and drops it without a test.
  const std::string text(oracle.begin() + 3, oracle.end());
  std::vector<std::string> expected;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // For a line of spaces only, find_first_not_of gives npos; the minimum brings that down to the
    // line's size, so the result is an empty line. Tabs are kept.
    expected.push_back(line.substr(std::min(line.find_first_not_of(' '), line.size())));
    start = end + 1;
  }
  EXPECT_EQ(lines, expected);
}

}  // namespace
}  // namespace docbin
