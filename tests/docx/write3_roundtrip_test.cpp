// Tables, sections with headers and footers, fields, bookmarks, comments, notes and tracked
// changes written and read back through our own reader.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "docx/read.h"
#include "write_drawing_fixtures.h"

namespace docx::write {
namespace {

using namespace test;
using O = doc::InlineObject;

// A paragraph with objects inserted at byte offsets of its text (each offset counts in the
// text as it stands before any insertion), runs normalised as every model edit leaves them.
doc::Paragraph with_objects(doc::Paragraph p, std::vector<std::pair<std::size_t, O>> objects,
                            const doc::CharProps& props = {}) {
  std::size_t shift = 0;
  for (auto& [at, o] : objects) {
    EXPECT_TRUE(p.insert_object(at + shift, std::move(o), props).has_value());
    shift += doc::kObjectPlaceholder.size();
  }
  p.normalize_runs();
  return p;
}

std::vector<const doc::Paragraph*> paragraphs(const doc::Blocks& list) {
  std::vector<const doc::Paragraph*> out;
  for (const doc::BlockPtr& b : list)
    if (b) doc::visit_paragraphs(*b, 0, [&](const doc::Paragraph& p) { out.push_back(&p); });
  return out;
}

// The reader numbers the parts it makes itself. The read document's part ids are paired
// with the written ones through the references at the same places (note references and
// section headers and footers of the body and of the stories already paired, comments by
// key) and renamed to them, so that the stories can then be compared part by part. A read
// part nothing pairs keeps an id far above the written ones.
class PartIds {
 public:
  PartIds(const doc::Document& written, const doc::Document& read) {
    pair_blocks(written.body, read.body);
    pair_sections(written.lastSection, read.lastSection);
    for (const auto& [key, c] : read.comments)
      if (const auto it = written.comments.find(key); it != written.comments.end()) pair(c.part, it->second.part);
    // Stories refer to stories: notes from headers, text boxes from notes and so on.
    for (std::size_t done = 0; done < order_.size(); ++done) {
      const auto [read_id, written_id] = order_[done];
      const auto w = written.parts.find(written_id);
      const auto r = read.parts.find(read_id);
      if (w != written.parts.end() && r != read.parts.end()) pair_blocks(w->second.blocks, r->second.blocks);
    }
  }

  // The read document with the written ids.
  doc::Document renamed(doc::Document read) const {
    for (doc::BlockPtr& b : read.body) rename(doc::make_mut(b));
    rename(read.lastSection);
    doc::PartMap parts;
    for (const auto& [id, part] : read.parts) {
      doc::Part own = part;
      for (doc::BlockPtr& b : own.blocks) rename(doc::make_mut(b));
      parts[map(id)] = std::move(own);
    }
    read.parts = std::move(parts);
    for (auto& [key, c] : read.comments) c.part = map(c.part);
    return read;
  }

 private:
  void pair(std::uint32_t read_id, std::uint32_t written_id) {
    if (ids_.try_emplace(read_id, written_id).second) order_.emplace_back(read_id, written_id);
  }
  void pair_blocks(const doc::Blocks& written, const doc::Blocks& read) {
    const auto ws = paragraphs(written);
    const auto rs = paragraphs(read);
    for (std::size_t i = 0; i < std::min(ws.size(), rs.size()); ++i) {
      const doc::Paragraph& w = *ws[i];
      const doc::Paragraph& r = *rs[i];
      for (std::size_t k = 0; k < std::min(w.objects.size(), r.objects.size()); ++k) {
        const auto* wn = w.objects[k].get_if<O::NoteRef>();
        const auto* rn = r.objects[k].get_if<O::NoteRef>();
        if (wn && rn) pair(rn->id, wn->id);
      }
      if (w.section && r.section) pair_sections(*w.section, *r.section);
    }
  }
  void pair_sets(const doc::HeaderSet& w, const doc::HeaderSet& r) {
    if (w.default_ && r.default_) pair(*r.default_, *w.default_);
    if (w.first && r.first) pair(*r.first, *w.first);
    if (w.even && r.even) pair(*r.even, *w.even);
  }
  void pair_sections(const doc::SectionProps& w, const doc::SectionProps& r) {
    pair_sets(w.headers, r.headers);
    pair_sets(w.footers, r.footers);
  }
  std::uint32_t map(std::uint32_t id) const {
    const auto it = ids_.find(id);
    return it != ids_.end() ? it->second : 1'000'000 + id;
  }
  void rename(std::optional<std::uint32_t>& id) const {
    if (id) id = map(*id);
  }
  void rename(doc::SectionProps& s) const {
    for (doc::HeaderSet* set : {&s.headers, &s.footers}) {
      rename(set->default_);
      rename(set->first);
      rename(set->even);
    }
  }
  void rename(doc::Block& block) const {
    doc::visit_paragraphs_mut(block, 0, [&](doc::Paragraph& p) {
      for (O& o : p.objects)
        if (auto* n = o.get_if<O::NoteRef>()) n->id = map(n->id);
      if (p.section) rename(*p.section);
    });
  }

  std::map<std::uint32_t, std::uint32_t> ids_;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> order_;  // (read, written) as paired
};

// Writes `d`, reads it back and compares the body, the last section, every part, the
// comments and the revisions with `expected` (`d` itself unless the format keeps something
// in its own terms), the read part ids renamed to the written ones.
void expect_round_trip(const doc::Document& d, const doc::Document& expected) {
  const doc::Document read = read_back(d);
  const doc::Document back = PartIds(expected, read).renamed(read);
  EXPECT_EQ(back.body, expected.body);
  EXPECT_EQ(back.lastSection, expected.lastSection);
  ASSERT_EQ(back.parts.size(), expected.parts.size());
  for (const auto& [id, part] : expected.parts) {
    const auto it = back.parts.find(id);
    ASSERT_NE(it, back.parts.end()) << "part " << id;
    EXPECT_EQ(it->second, part) << "part " << id;
  }
  EXPECT_EQ(back.comments, expected.comments);
  EXPECT_EQ(back.revisions, expected.revisions);
}
void expect_round_trip(const doc::Document& d) { expect_round_trip(d, d); }

doc::Border line(doc::BorderStyle style, float width, std::optional<doc::Rgb> color = std::nullopt, float space = 0) {
  return doc::Border{style, width, color, space};
}

TEST(DocxRoundTrip3, TablesWithMergesNestingAndProperties) {
  doc::Document d = doc::Document::create();

  doc::Table inner = doc::Table::create(2, 2, 144);
  inner.props.style.reset();
  inner.props.widthPct = 50;
  inner.rows[0].cells[0].blocks = blocks({para("inner A1")});
  inner.rows[1].cells[1].blocks = blocks({para("inner B2")});
  inner.rows[1].cells[1].props.width.reset();
  inner.rows[1].cells[1].props.widthPct = 25;

  doc::Table t = doc::Table::create(3, 3, 432);
  t.props.width = 432;
  t.props.align = doc::Align::Center;
  t.props.indent = 7.5f;
  t.props.borders = doc::Borders{line(doc::BorderStyle::Single, 0.5f), line(doc::BorderStyle::Double, 1.5f, doc::Rgb{0x11, 0x22, 0x33}),
                                 line(doc::BorderStyle::Dotted, 0.75f, std::nullopt, 2), line(doc::BorderStyle::Thick, 2),
                                 line(doc::BorderStyle::Dashed, 0.25f), line(doc::BorderStyle::None, 0)};
  t.props.cellMargins = doc::CellMargins{1, 5.4f, 0, 5.4f};
  t.props.fixed = true;
  t.props.look = doc::TableLook{true, true, false, true, false, true};
  t.props.shading = doc::Rgb{0xF0, 0xF0, 0xE0};
  t.props.caption = "Results & <totals>";
  // A merge across two columns, and one down the third column.
  t.rows[0].cells[0].props.span = 2;
  t.rows[0].cells[0].blocks = blocks({para("across")});
  t.rows[0].cells.erase(t.rows[0].cells.begin() + 1);
  t.rows[0].cells[1].props.vmerge = doc::VMerge::Restart;
  t.rows[0].cells[1].blocks = blocks({para("down")});
  t.rows[1].cells[2].props.vmerge = doc::VMerge::Continue;
  t.rows[2].cells[2].props.vmerge = doc::VMerge::Continue;
  t.rows[0].props = {18, doc::HeightRule::Exact, true, true, {}, {}, {}, {}, {}};
  t.rows[1].props.height = 24;
  t.rows[1].props.heightRule = doc::HeightRule::AtLeast;
  // A nested table, followed by the paragraph every cell ends with.
  t.rows[1].cells[0].blocks = blocks({para("before the nested table"), inner, para("")});
  doc::CellProps& props = t.rows[1].cells[1].props;
  props.shading = doc::Rgb{0xFF, 0xEE, 0x00};
  props.borders = doc::Borders{line(doc::BorderStyle::Wave, 1), std::nullopt, line(doc::BorderStyle::Triple, 1.5f),
                               std::nullopt, std::nullopt, std::nullopt};
  props.valign = doc::VAlign::Center;
  props.margins = doc::CellMargins{2, 3, 4, 5};
  props.textDirection = doc::TextDirection::Up;
  props.noWrap = true;
  t.rows[2].cells[0].props.valign = doc::VAlign::Bottom;
  t.rows[2].cells[0].props.textDirection = doc::TextDirection::Down;
  t.rows[2].cells[1].blocks = blocks({para("two"), para("paragraphs")});

  doc::Table floating = doc::Table::create(1, 2, 200);
  floating.props.float_ = doc::TableFloat{doc::RelativeTo::Page, doc::RelativeTo::Margin, 36, 72, std::nullopt,
                                          std::nullopt, doc::Sides{9, 0, 9, 4.5f}, false};
  doc::Table aligned = doc::Table::create(1, 1, 100);
  aligned.props.float_ = doc::TableFloat{doc::RelativeTo::Margin, doc::RelativeTo::Page, 0, 0, doc::FloatAlign::Center,
                                         doc::FloatAlign::End, doc::Sides{}, true};

  d.body = blocks({para("A table:"), t, para("floating:"), floating, para("aligned:"), aligned, para("end")});
  expect_round_trip(d);
}

TEST(DocxRoundTrip3, SectionsWithHeadersAndFooters) {
  doc::Document d = doc::Document::create();
  d.settings.evenOddHeaders = true;
  doc::Table header_table = doc::Table::create(1, 2, 300);
  header_table.rows[0].cells[1].blocks = blocks({para("right of the header")});
  doc::CharProps site;
  site.link = "https://example.com/header?a=1&b=2";
  doc::CharProps top;
  top.link = "#top";
  d.parts[1] = doc::Part{doc::PartKind::Header, blocks({para("Shared header"), para({{"second line, ", {}}, {"a link", site}})})};
  d.parts[2] = doc::Part{doc::PartKind::Header, blocks({header_table, para("")})};
  d.parts[3] = doc::Part{doc::PartKind::Footer, blocks({with_objects(para("Page "), {{5, O::Field{"PAGE", "1", false}}})})};
  d.parts[4] = doc::Part{doc::PartKind::Header, blocks({para("Even header")})};
  d.parts[5] = doc::Part{doc::PartKind::Footer, blocks({para({{"Even footer ", {}}, {"to the top", top}})})};
  d.parts[6] = doc::Part{doc::PartKind::Footer, blocks({para("First footer")})};
  d.parts[7] = doc::Part{doc::PartKind::Header, blocks({para("Last header")})};

  // A portrait section with a title page, two columns and its own page numbers.
  doc::SectionProps first;
  first.headers = {1, 2, std::nullopt};
  first.footers = {3, 6, std::nullopt};
  first.titlePage = true;
  first.pageNumStart = 3;
  first.pageNumFormat = doc::NumFormat::UpperRoman;
  first.marginTop = 90;
  first.marginBottom = 54;
  first.marginLeft = 63;
  first.marginRight = 81;
  first.columns = {2, 18, true, {}};
  doc::Paragraph first_end = para("end of the first section");
  first_end.section = first;

  // A continuous landscape section of unequal columns with even-page stories.
  doc::SectionProps second;
  second.start = doc::SectionStart::Continuous;
  second.pageW = 792;
  second.pageH = 612;
  second.landscape = true;
  second.headers = {1, std::nullopt, 4};
  second.footers = {3, std::nullopt, 5};
  second.columns = {3, 36, false, {{200, 12}, {250, 12}, {186, 0}}};
  second.lineNumbers = doc::LineNumbering{5, 10, 18, doc::LineNumberRestart::Section};
  second.valign = doc::VAlign::Center;
  second.pageBorders = doc::Borders{line(doc::BorderStyle::Single, 1, doc::Rgb{0, 0, 0xFF}, 24), line(doc::BorderStyle::Single, 1),
                                    line(doc::BorderStyle::Double, 3), line(doc::BorderStyle::Single, 1), std::nullopt, std::nullopt};
  second.rtl = true;
  doc::Paragraph second_end = para("end of the second section");
  second_end.section = second;

  d.lastSection.start = doc::SectionStart::OddPage;
  d.lastSection.headers.default_ = 7;
  d.lastSection.footers.default_ = 3;
  d.lastSection.header = 30;
  d.lastSection.footer = 28.5f;
  d.lastSection.gutter = 18;
  d.lastSection.marginTop = -36;
  d.lastSection.valign = doc::VAlign::Bottom;
  d.lastSection.lineNumbers = doc::LineNumbering{1, 1, 0, doc::LineNumberRestart::Continuous};
  d.lastSection.pageNumFormat = doc::NumFormat::LowerLetter;

  d.body = blocks({para("first"), first_end, second_end, para("last section")});
  // The reader takes a margin as its size whatever its sign.
  doc::Document expected = d;
  expected.lastSection.marginTop = 36;
  expect_round_trip(d, expected);
}

TEST(DocxRoundTrip3, Fields) {
  doc::Document d = doc::Document::create();
  doc::CharProps bold;
  bold.bold = true;
  doc::CharProps link;
  link.link = "https://example.com/";

  // Fields with results (a tab and a line break among them), without one, locked, formatted.
  const doc::Paragraph simple = with_objects(para("Page  of , printed "), {
      {5, O::Field{"PAGE", "3", false}},
      {9, O::Field{"NUMPAGES \\* roman", "x", true}},
      {19, O::Field{"PRINTDATE \\@ \"d MMMM\"", "", false}},
  });
  const doc::Paragraph multiline = with_objects(para("Quote: "), {{7, O::Field{"QUOTE \"a b\"", "a\tb\nc", false}}}, bold);
  const doc::Paragraph linked = with_objects(para({{"see ", {}}, {"there", link}}), {{4, O::Field{"REF target \\h", "there", false}}}, link);
  // A field that encloses ordinary text and a field of its own, and one over two paragraphs.
  const doc::Paragraph nested = with_objects(para("(Smith 2020, p. )"), {
      {0, O::FieldStart{"ADDIN CITATION {\"id\":7}", false}},
      {15, O::Field{"PAGEREF here", "12", false}},
      {17, O::FieldEnd{}},
  });
  const doc::Paragraph opens = with_objects(para("Start of a long field"), {{6, O::FieldStart{"ADDIN BIBLIOGRAPHY", true}}});
  const doc::Paragraph closes = with_objects(para("and its end."), {{11, O::FieldEnd{}}});
  const doc::Paragraph empty_range = with_objects(para("Empty: "), {{7, O::FieldStart{"ADDIN EMPTY", false}}, {7, O::FieldEnd{}}});

  doc::Table table = doc::Table::create(1, 1, 100);
  table.rows[0].cells[0].blocks = blocks({with_objects(para("cell "), {{5, O::Field{"SEQ Table", "1", false}}})});
  d.parts[1] = doc::Part{doc::PartKind::Header, blocks({with_objects(para("- -"), {{2, O::Field{"PAGE", "7", false}}})})};
  d.lastSection.headers.default_ = 1;
  d.body = blocks({simple, multiline, linked, nested, opens, closes, empty_range, table, para("")});
  expect_round_trip(d);
}

// The table-of-contents field spans its entries in the file; read back, it sits at the end
// of the heading before them again.
TEST(DocxRoundTrip3, TableOfContents) {
  doc::Document d = doc::Document::create();
  doc::Paragraph heading = with_objects(para("Contents"), {{8, O::Field{"TOC \\o \"1-3\" \\h", "", false}}});
  heading.props.style = "TOCHeading";
  const auto entry = [](std::string_view style, std::string_view title, std::string_view bookmark, std::string_view page) {
    doc::CharProps link;
    link.link = "#" + std::string(bookmark);
    doc::Paragraph p = para({{title, link}, {"\t", link}});
    const std::size_t end = p.text.size();
    p = with_objects(std::move(p), {{end, O::Field{"PAGEREF " + std::string(bookmark) + " \\h", std::string(page), false}}}, link);
    p.props.style = std::string(style);
    return p;
  };
  const doc::Paragraph intro = with_objects(para("Introduction"), {{0, O::BookmarkStart{"_Toc1"}}, {12, O::BookmarkEnd{"_Toc1"}}});
  d.body = blocks({heading, entry("TOC1", "Introduction", "_Toc1", "1"), entry("TOC2", "Scope", "_Toc2", "2"), intro});
  EXPECT_EQ(count(write(d).part("word/document.xml"), R"(<w:docPartGallery w:val="Table of Contents"/>)"), 1u);
  expect_round_trip(d);

  // A table of figures before it is passed over: the table of contents keeps its content
  // control and its entries.
  doc::Paragraph figures = with_objects(para(""), {{0, O::Field{"TOC \\c \"Figure\"", "", false}}});
  doc::Paragraph figure_entry = para("Figure 1\t1");
  figure_entry.props.style = "ListEntry";
  d.body.insert(d.body.begin(), {doc::share_block(figures), doc::share_block(figure_entry)});
  EXPECT_EQ(count(write(d).part("word/document.xml"), R"(<w:docPartGallery w:val="Table of Contents"/>)"), 1u);
  expect_round_trip(d);
}

TEST(DocxRoundTrip3, Bookmarks) {
  doc::Document d = doc::Document::create();
  doc::CharProps anchor;
  anchor.link = "#intro";
  const doc::Paragraph whole = with_objects(para("Introduction"), {{0, O::BookmarkStart{"intro"}}, {12, O::BookmarkEnd{"intro"}}});
  // A bookmark over two paragraphs, an empty one, and one in a table cell.
  const doc::Paragraph starts = with_objects(para("first half"), {{6, O::BookmarkStart{"span"}}, {10, O::BookmarkStart{"_Toc1"}}, {10, O::BookmarkEnd{"_Toc1"}}});
  const doc::Paragraph ends = with_objects(para("second half"), {{6, O::BookmarkEnd{"span"}}});
  doc::Table table = doc::Table::create(1, 2, 200);
  table.rows[0].cells[1].blocks = blocks({with_objects(para("in a cell"), {{3, O::BookmarkStart{"cell"}}, {9, O::BookmarkEnd{"cell"}}})});
  const doc::Paragraph jump = para({{"Back to ", {}}, {"the introduction", anchor}});
  d.body = blocks({whole, starts, ends, table, jump});
  expect_round_trip(d);
}

TEST(DocxRoundTrip3, CommentsWithRangesAndReplies) {
  doc::Document d = doc::Document::create();
  d.parts[1] = doc::Part{doc::PartKind::Comment, blocks({para("Is this right?")})};
  d.parts[2] = doc::Part{doc::PartKind::Comment, blocks({para("Yes."), para("Checked twice.")})};
  d.parts[3] = doc::Part{doc::PartKind::Comment, blocks({para("Spans two paragraphs.")})};
  d.parts[4] = doc::Part{doc::PartKind::Comment, blocks({para("At a point.")})};
  doc::CharProps link;
  link.link = "https://example.com/comment";
  doc::Table table_note = doc::Table::create(1, 2, 100);
  table_note.rows[0].cells[0].blocks = blocks({para({{"see ", {}}, {"this", link}})});
  d.parts[5] = doc::Part{doc::PartKind::Comment, blocks({table_note, para("In a cell.")})};
  d.parts[6] = doc::Part{doc::PartKind::Comment, blocks({para("Agreed with the second paragraph.")})};
  d.comments[0] = doc::Comment{"Ann Lee", "AL", "2024-03-01T10:00:00Z", std::nullopt, true, 1};
  d.comments[1] = doc::Comment{"Bob", "", "2024-03-01T11:30:00Z", 0u, true, 2};
  d.comments[4] = doc::Comment{"Cy", "C", "", std::nullopt, false, 3};
  d.comments[9] = doc::Comment{"Dee", "D", "2024-03-02T08:00:00Z", std::nullopt, false, 4};
  d.comments[10] = doc::Comment{"Ann Lee", "AL", "2024-03-03T09:00:00Z", std::nullopt, false, 5};
  d.comments[11] = doc::Comment{"Cy", "C", "2024-03-04T09:00:00Z", 1u, false, 6};

  // A comment and two replies over the same words (the second answers the first reply, whose
  // text has two paragraphs); one over two paragraphs; one at a point (an end without a
  // start); one in a table cell.
  const doc::Paragraph discussed = with_objects(para("The figures are final."), {
      {4, O::CommentStart{0}}, {4, O::CommentStart{1}}, {4, O::CommentStart{11}},
      {11, O::CommentEnd{0}}, {11, O::CommentEnd{1}}, {11, O::CommentEnd{11}}});
  const doc::Paragraph opens = with_objects(para("First paragraph"), {{6, O::CommentStart{4}}});
  const doc::Paragraph closes = with_objects(para("second paragraph, and a remark."), {{6, O::CommentEnd{4}}, {30, O::CommentEnd{9}}});
  doc::Table table = doc::Table::create(1, 1, 100);
  table.rows[0].cells[0].blocks = blocks({with_objects(para("cell text"), {{0, O::CommentStart{10}}, {4, O::CommentEnd{10}}})});
  d.body = blocks({discussed, opens, closes, table, para("")});
  expect_round_trip(d);
}

TEST(DocxRoundTrip3, FootnotesAndEndnotes) {
  doc::Document d = doc::Document::create();
  doc::CharProps raised;
  raised.vertAlign = doc::VertAlign::Superscript;
  doc::CharProps styled;
  styled.style = "FootnoteReference";
  const auto own_mark = [&](doc::NoteKind kind, std::uint32_t id) {
    return std::pair<std::size_t, O>{0, O::NoteRef{kind, id, ""}};
  };
  // Each note's text starts with its own reference mark; the second footnote holds a table.
  doc::Table table = doc::Table::create(1, 2, 200);
  table.rows[0].cells[0].blocks = blocks({para("noted cell")});
  doc::CharProps link;
  link.link = "https://example.com/source";
  d.parts[3] = doc::Part{doc::PartKind::Footnote,
                         blocks({with_objects(para({{" A footnote citing ", {}}, {"a source", link}}), {own_mark(doc::NoteKind::Footnote, 3)}, raised)})};
  d.parts[5] = doc::Part{doc::PartKind::Footnote,
                         blocks({with_objects(para(" Two paragraphs,"), {own_mark(doc::NoteKind::Footnote, 5)}, raised), para("and a table:"), table, para("")})};
  d.parts[8] = doc::Part{doc::PartKind::Endnote, blocks({with_objects(para(" An endnote."), {own_mark(doc::NoteKind::Endnote, 8)}, raised)})};
  d.parts[9] = doc::Part{doc::PartKind::Footnote, blocks({with_objects(para(" Custom mark."), {own_mark(doc::NoteKind::Footnote, 9)}, raised)})};

  // References in body order 5, 3, 8, 9 and 5 again; one in a styled run, one with its own
  // mark, one in a table cell.
  const doc::Paragraph text = with_objects(para("Text with notes."), {{4, O::NoteRef{doc::NoteKind::Footnote, 5, ""}}}, raised);
  const doc::Paragraph more = with_objects(
      with_objects(para("More, and an end note"), {{4, O::NoteRef{doc::NoteKind::Footnote, 3, ""}}}, styled),
      {{24, O::NoteRef{doc::NoteKind::Endnote, 8, ""}}}, raised);
  const doc::Paragraph custom = with_objects(para("Marked"), {{6, O::NoteRef{doc::NoteKind::Footnote, 9, "*"}}}, raised);
  doc::Table cells = doc::Table::create(1, 1, 100);
  cells.rows[0].cells[0].blocks = blocks({with_objects(para("again"), {{5, O::NoteRef{doc::NoteKind::Footnote, 5, ""}}}, raised)});
  d.body = blocks({text, more, custom, cells, para("")});
  expect_round_trip(d);
}

// A note whose text does not start with its own reference gets the mark the format needs
// at its start, so it reads back with one.
TEST(DocxRoundTrip3, NoteWithoutItsMarkGetsOne) {
  doc::Document d = doc::Document::create();
  d.parts[1] = doc::Part{doc::PartKind::Footnote, blocks({para("No mark here.")})};
  d.body = blocks({with_objects(para("Noted"), {{5, O::NoteRef{doc::NoteKind::Footnote, 1, ""}}})});

  doc::Document expected = d;
  doc::CharProps raised;
  raised.vertAlign = doc::VertAlign::Superscript;
  expected.parts[1].blocks = blocks({with_objects(para("No mark here."), {{0, O::NoteRef{doc::NoteKind::Footnote, 1, ""}}}, raised)});
  // The reference itself is written raised, as note references are shown.
  expected.body = blocks({with_objects(para("Noted"), {{5, O::NoteRef{doc::NoteKind::Footnote, 1, ""}}}, raised)});
  expect_round_trip(d, expected);
}

// The revisions are listed one per (kind, author, date) in the order of their first use as
// a read meets them: the notes before the body, a section's header after the section's own
// change.
TEST(DocxRoundTrip3, TrackedChanges) {
  using K = doc::RevisionKind;
  doc::Document d = doc::Document::create();
  d.revisions = {{K::Insert, "Eve", "2024-01-01T00:00:00Z"}, {K::Insert, "Ann", "2024-03-01T10:00:00Z"},
                 {K::Delete, "Bob", "2024-03-02T11:00:00Z"}, {K::Format, "Cy", ""},
                 {K::Insert, "Bob", "2024-03-02T11:00:00Z"}, {K::Format, "Ann", "2024-03-01T10:00:00Z"},
                 {K::Format, "Dee", "2024-03-03T12:00:00Z"}, {K::Format, "Eve", "2024-03-04T13:00:00Z"},
                 {K::Insert, "Hal", "2024-03-05T14:00:00Z"}};
  const auto props = [](std::optional<std::uint32_t> ins, std::optional<std::uint32_t> del) {
    doc::CharProps p;
    p.ins = ins;
    p.del = del;
    return p;
  };
  doc::CharProps reformatted;
  reformatted.bold = true;
  doc::CharProps was;
  was.italic = true;
  was.size = 9;
  reformatted.fmtChange = doc::PropChange<doc::CharProps>{3, was};
  doc::CharProps restyled;
  restyled.style = "Strong";
  restyled.fmtChange = doc::PropChange<doc::CharProps>{3, {}};
  doc::CharProps raised;
  raised.vertAlign = doc::VertAlign::Superscript;

  doc::CharProps linked = props(1, std::nullopt);
  linked.link = "https://example.com/inserted";

  // Runs inserted, deleted, both, reformatted, an inserted link; fields and a note reference
  // inside changes.
  doc::Paragraph runs = para({{"Kept, ", {}}, {"inserted, ", props(1, std::nullopt)}, {"deleted, ", props(std::nullopt, 2)},
                              {"both, ", props(1, 2)}, {"reformatted ", reformatted}, {"restyled", restyled},
                              {" an inserted link", linked}});
  runs = with_objects(std::move(runs), {{6, O::Field{"DATE", "today", false}}}, props(1, std::nullopt));
  runs = with_objects(std::move(runs), {{22, O::Field{"PAGE", "4", true}}}, props(std::nullopt, 2));
  const std::size_t runs_end = runs.text.size();
  runs = with_objects(std::move(runs), {{runs_end, O::NoteRef{doc::NoteKind::Footnote, 1, ""}}}, raised);
  d.parts[1] = doc::Part{doc::PartKind::Footnote, blocks({with_objects(
      para({{" note, ", {}}, {"inserted", props(0, std::nullopt)}}), {{0, O::NoteRef{doc::NoteKind::Footnote, 1, ""}}}, raised)})};

  // An inserted paragraph mark with a reformatted mark, and a paragraph format change.
  doc::Paragraph moved = para("Right aligned, was centred");
  moved.mark.ins = 4;
  moved.mark.bold = true;
  moved.mark.fmtChange = doc::PropChange<doc::CharProps>{3, was};
  moved.props.align = doc::Align::Right;
  doc::ParaProps old_para;
  old_para.align = doc::Align::Center;
  old_para.spaceAfter = 6;
  old_para.indentLeft = 18;
  moved.props.fmtChange = doc::PropChange<doc::ParaProps>{5, old_para};

  // A numbering change and a deleted paragraph mark.
  const std::uint32_t list = d.numbering.add_list(doc::ListKind::of(doc::ListKind::Kind::Bullet));
  doc::Paragraph listed = para("Now a bullet");
  listed.props.numbering = doc::NumRef{list, 1};
  listed.props.numChange = doc::NumChange{6, "1."};
  listed.mark.del = 2;

  // A section change, with a header holding an insertion of its own.
  d.parts[2] = doc::Part{doc::PartKind::Header, blocks({para({{"Header ", {}}, {"added", props(8, std::nullopt)}})})};
  doc::SectionProps section;
  section.headers.default_ = 2;
  section.marginLeft = 90;
  doc::SectionProps old_section;
  old_section.pageW = 595;
  old_section.pageH = 842;
  old_section.columns.count = 2;
  section.fmtChange = doc::PropChange<doc::SectionProps>{7, old_section};
  doc::Paragraph section_end = para("End of a changed section");
  section_end.section = section;
  section_end.mark.ins = 1;
  section_end.mark.del = 2;

  // Table, row and cell property changes.
  doc::Table table = doc::Table::create(2, 2, 200);
  doc::TableProps old_table;
  old_table.align = doc::Align::Right;
  old_table.width = 150;
  table.props.fmtChange = doc::PropChange<doc::TableProps>{5, old_table};
  table.rows[0].props.header = true;
  table.rows[0].props.fmtChange = doc::PropChange<doc::RowProps>{3, doc::RowProps{12, doc::HeightRule::Exact, false, true, {}, {}, {}, {}, {}}};
  table.rows[1].cells[1].props.shading = doc::Rgb{0xCC, 0xCC, 0xCC};
  doc::CellProps old_cell;
  old_cell.width = 50;
  old_cell.valign = doc::VAlign::Bottom;
  table.rows[1].cells[1].props.fmtChange = doc::PropChange<doc::CellProps>{7, old_cell};
  table.rows[1].cells[1].blocks = blocks({para({{"cell ", {}}, {"insert", props(1, std::nullopt)}})});

  // The last section's change is met after the whole body.
  d.revisions.push_back({K::Format, "Ivy", "2024-03-06T15:00:00Z"});
  d.lastSection.fmtChange = doc::PropChange<doc::SectionProps>{9, old_section};

  d.body = blocks({runs, moved, listed, section_end, table, para("")});
  // The earlier properties of a section name no header or footer stories in the file.
  d.lastSection.fmtChange->old.headers.default_ = 2;
  doc::Document expected = d;
  expected.lastSection.fmtChange->old.headers.default_.reset();
  expect_round_trip(d, expected);
}

// Bookmarks and comment ranges stand outside runs in the file, so their placeholders read
// back without the formatting and tracked changes of the text around them (a link stays).
TEST(DocxRoundTrip3, RangeMarksTakeNoRunFormatting) {
  doc::Document d = doc::Document::create();
  d.revisions = {{doc::RevisionKind::Insert, "Ann", "2024-03-01T10:00:00Z"}};
  d.parts[1] = doc::Part{doc::PartKind::Comment, blocks({para("Note this.")})};
  d.comments[0] = doc::Comment{"Ann", "A", "", std::nullopt, false, 1};
  doc::CharProps bold;
  bold.bold = true;
  doc::CharProps inserted;
  inserted.ins = 0;
  doc::CharProps linked;
  linked.link = "https://example.com/";
  const auto marked = [&](const doc::CharProps& props, const doc::CharProps& mark_props) {
    doc::Paragraph p = para("marked text", props);
    p = with_objects(std::move(p), {{2, O::BookmarkStart{"b"}}, {4, O::CommentStart{0}}}, mark_props);
    return with_objects(std::move(p), {{17, O::CommentEnd{0}}, {17, O::BookmarkEnd{"b"}}}, mark_props);
  };
  d.body = blocks({marked(bold, bold), marked(inserted, inserted), marked(linked, linked)});

  doc::Document expected = d;
  expected.body = blocks({marked(bold, {}), marked(inserted, {}), marked(linked, linked)});
  expect_round_trip(d, expected);
}

// Marks in the stories around the body: a header with a bookmark, a comment range over
// deleted text and a footnote that only the header refers to; a comment whose text holds a
// field and an insertion. The revisions follow the reading order: comments come before the
// body and its headers.
TEST(DocxRoundTrip3, StoriesReferToStories) {
  using K = doc::RevisionKind;
  doc::Document d = doc::Document::create();
  d.revisions = {{K::Insert, "Ann", "2024-03-01T10:00:00Z"}, {K::Delete, "Bob", "2024-03-02T11:00:00Z"}};
  doc::CharProps raised;
  raised.vertAlign = doc::VertAlign::Superscript;
  doc::CharProps inserted;
  inserted.ins = 0;
  doc::CharProps deleted;
  deleted.del = 1;
  d.parts[1] = doc::Part{doc::PartKind::Footnote, blocks({with_objects(para(" body note"), {{0, O::NoteRef{doc::NoteKind::Footnote, 1, ""}}}, raised)})};
  d.parts[2] = doc::Part{doc::PartKind::Footnote, blocks({with_objects(para(" header note"), {{0, O::NoteRef{doc::NoteKind::Footnote, 2, ""}}}, raised)})};
  d.parts[3] = doc::Part{doc::PartKind::Comment,
                         blocks({with_objects(para({{"On page , ", {}}, {"added", inserted}}), {{8, O::Field{"PAGE", "2", false}}})})};
  d.parts[4] = doc::Part{doc::PartKind::Comment, blocks({para("On the header.")})};
  doc::Paragraph header = with_objects(para({{"Header ", {}}, {"gone", deleted}}), {
      {0, O::BookmarkStart{"top"}}, {0, O::CommentStart{5}}, {11, O::CommentEnd{5}}, {11, O::BookmarkEnd{"top"}}});
  const std::size_t header_end = header.text.size();
  d.parts[5] = doc::Part{doc::PartKind::Header,
                         blocks({with_objects(std::move(header), {{header_end, O::NoteRef{doc::NoteKind::Footnote, 2, ""}}}, raised)})};
  // Comment ids past the notes' numbers, which a save keeps as they are.
  d.comments[7] = doc::Comment{"Ann", "A", "", std::nullopt, false, 3};
  d.comments[5] = doc::Comment{"Bob", "B", "", std::nullopt, false, 4};
  d.lastSection.headers.default_ = 5;
  doc::Paragraph body = with_objects(para("Body"), {{0, O::CommentStart{7}}, {4, O::CommentEnd{7}}});
  const std::size_t body_end = body.text.size();
  d.body = blocks({with_objects(std::move(body), {{body_end, O::NoteRef{doc::NoteKind::Footnote, 1, ""}}}, raised)});
  expect_round_trip(d);
}

// Comments whose texts share a paragraph block keep their reply and resolved state.
TEST(DocxRoundTrip3, CommentsSharingTheirText) {
  doc::Document d = doc::Document::create();
  const doc::Blocks shared = blocks({para("Same words.")});
  d.parts[1] = doc::Part{doc::PartKind::Comment, shared};
  d.parts[2] = doc::Part{doc::PartKind::Comment, shared};
  d.comments[0] = doc::Comment{"Ann", "A", "", std::nullopt, false, 1};
  d.comments[1] = doc::Comment{"Bob", "B", "", 0u, true, 2};
  d.body = blocks({with_objects(para("text"), {{0, O::CommentStart{0}}, {0, O::CommentStart{1}}, {4, O::CommentEnd{0}}, {4, O::CommentEnd{1}}})});
  expect_round_trip(d);
}

// A kept diagram: its data part names the drawing part through a relationship of the
// document that the frame's markup does not mention.
TEST(DocxRoundTrip3, KeptDiagramIsWrittenBack) {
  constexpr std::string_view kRels = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
  constexpr std::string_view kTypes = "application/vnd.openxmlformats-officedocument.drawingml.";
  const std::string drawing_rel = "http://schemas.microsoft.com/office/2007/relationships/diagramDrawing";
  doc::Document d = doc::Document::create();
  d.vbaParts[std::string(embed::kPartsListKey)] = text_bytes(
      "P\tword/diagrams/data1.xml\t" + std::string(kTypes) + "diagramData+xml\n"
      "P\tword/diagrams/layout1.xml\t" + std::string(kTypes) + "diagramLayout+xml\n"
      "P\tword/diagrams/quickStyle1.xml\t" + std::string(kTypes) + "diagramStyle+xml\n"
      "P\tword/diagrams/colors1.xml\t" + std::string(kTypes) + "diagramColors+xml\n"
      "P\tword/diagrams/drawing1.xml\tapplication/vnd.ms-office.drawingml.diagramDrawing+xml\n");
  d.vbaParts["word/diagrams/data1.xml"] = text_bytes(
      R"(<dgm:dataModel xmlns:dgm="http://schemas.openxmlformats.org/drawingml/2006/diagram"><dgm:extLst><a:ext)"
      R"( xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" uri="http://schemas.microsoft.com/office/drawing/2008/diagram">)"
      R"(<dsp:dataModelExt xmlns:dsp="http://schemas.microsoft.com/office/drawing/2008/diagram" relId="rId15"/></a:ext>)"
      R"(</dgm:extLst></dgm:dataModel>)");
  d.vbaParts["word/diagrams/layout1.xml"] = text_bytes(R"(<dgm:layoutDef xmlns:dgm="http://schemas.openxmlformats.org/drawingml/2006/diagram"/>)");
  d.vbaParts["word/diagrams/quickStyle1.xml"] = text_bytes(R"(<dgm:styleDef xmlns:dgm="http://schemas.openxmlformats.org/drawingml/2006/diagram"/>)");
  d.vbaParts["word/diagrams/colors1.xml"] = text_bytes(R"(<dgm:colorsDef xmlns:dgm="http://schemas.openxmlformats.org/drawingml/2006/diagram"/>)");
  d.vbaParts["word/diagrams/drawing1.xml"] = text_bytes(R"(<dsp:drawing xmlns:dsp="http://schemas.microsoft.com/office/drawing/2008/diagram"/>)");
  doc::EmbeddedObject kept;
  kept.markup =
      R"(<a:graphic xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main"><a:graphicData)"
      R"( uri="http://schemas.openxmlformats.org/drawingml/2006/diagram"><dgm:relIds)"
      R"( xmlns:dgm="http://schemas.openxmlformats.org/drawingml/2006/diagram")"
      R"( xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships" r:dm="rId11" r:lo="rId12")"
      R"( r:qs="rId13" r:cs="rId14"/></a:graphicData></a:graphic>)";
  kept.relationships = {{"rId11", std::string(kRels) + "diagramData", "word/diagrams/data1.xml", false},
                        {"rId12", std::string(kRels) + "diagramLayout", "word/diagrams/layout1.xml", false},
                        {"rId13", std::string(kRels) + "diagramQuickStyle", "word/diagrams/quickStyle1.xml", false},
                        {"rId14", std::string(kRels) + "diagramColors", "word/diagrams/colors1.xml", false},
                        {"rId15", drawing_rel, "word/diagrams/drawing1.xml", false}};
  doc::Graphic g;
  g.kind = doc::GraphicKind::Diagram;
  g.w = 200;
  g.h = 100;
  g.embedded = kept;
  O::Graphic frame;
  frame.w = 200;
  frame.h = 100;
  frame.alt = "Process";
  frame.graphic = g;
  d.body = blocks({with_object(para("A diagram: "), 11, frame)});

  const Written first = write(d);
  const auto back = read_docx(first.zip);
  ASSERT_TRUE(back.has_value()) << back.error().fmt();
  const doc::Paragraph* p = back->body.empty() ? nullptr : back->body[0]->para();
  ASSERT_TRUE(p && p->objects.size() == 1);
  const O::Graphic* read = p->objects[0].get_if<O::Graphic>();
  ASSERT_TRUE(read && read->graphic && read->graphic->embedded);
  EXPECT_EQ(read->graphic->kind, doc::GraphicKind::Diagram);
  EXPECT_EQ(read->alt, "Process");
  // All five parts come along, the drawing's relationship too.
  ASSERT_EQ(read->graphic->embedded->relationships.size(), 5u);
  EXPECT_EQ(read->graphic->embedded->relationships[4].type, drawing_rel);

  const Written again = write(*back);
  for (const std::string_view name : {"word/diagrams/data1.xml", "word/diagrams/layout1.xml", "word/diagrams/quickStyle1.xml",
                                      "word/diagrams/colors1.xml", "word/diagrams/drawing1.xml"}) {
    ASSERT_TRUE(first.has(name)) << name;
    EXPECT_EQ(again.part(name), first.part(name)) << name;
  }
  // The data part names the drawing's relationship of the document as written.
  const std::string relationship_id = between(first.part("word/diagrams/data1.xml"), R"(relId=")", "\"");
  EXPECT_NE(first.part("word/_rels/document.xml.rels").find("Id=\"" + relationship_id + "\" Type=\"" + drawing_rel +
                                                            "\" Target=\"diagrams/drawing1.xml\""),
            std::string::npos);
  EXPECT_EQ(again.part("word/_rels/document.xml.rels"), first.part("word/_rels/document.xml.rels"));
}

}  // namespace
}  // namespace docx::write
