// Small made documents written as packages and read back: what each holds (comments with
// their replies, notes, headers and footers, tracked changes, fields, lists, sections,
// styles, tables, pictures, text boxes, equations) comes back, and saving what was read back
// twice gives the same bytes both times.
#include <gtest/gtest.h>

#include <functional>

#include "doc/walk.h"
#include "odt/read.h"
#include "write_fixtures.h"

namespace {

using namespace write_fixtures;
using O = doc::InlineObject;

std::string part_text(const doc::Document& d, const std::optional<std::uint32_t>& id) {
  return id ? d.story_text(doc::StoryRef::of_part(*id)) : std::string("<none>");
}

// Every object of the body's paragraphs (cells included) of a kind.
template <class T>
std::vector<const T*> objects(const doc::Document& d) {
  // The pointers collected here point into d's own paragraphs, so d has to outlive the result and
  // stay unchanged while it is used. Objects come in body order and, within a paragraph, in the
  // order of its object list, which lets a check index them as refs[0] and refs[1].
  std::vector<const T*> out;
  for (const doc::BlockPtr& block : d.body) {
    doc::visit_paragraphs(*block, 0, [&](const doc::Paragraph& p) {
      for (const doc::InlineObject& object : p.objects)
        if (const T* found = object.get_if<T>()) out.push_back(found);
    });
  }
  return out;
}

// These are borrowed pointers into d as well, gathered by the same walk that objects() uses.
std::vector<const doc::Paragraph*> paragraphs(const doc::Document& d) {
  std::vector<const doc::Paragraph*> out;
  for (const doc::BlockPtr& block : d.body) doc::visit_paragraphs(*block, 0, [&](const doc::Paragraph& p) { out.push_back(&p); });
  return out;
}

// The labels the document shows its list items with.
std::vector<std::string> labels(const doc::Document& d) {
  std::vector<std::string> out;
  // One set of counters runs through the whole document, because an item's label depends on the
  // items before it. Creating it inside the loop would start every item afresh.
  doc::NumberingCounters counters;
  for (const doc::Paragraph* p : paragraphs(d)) {
    // The numbering is taken from the resolved format and not from the paragraph's own properties,
    // so numbering that a style supplies counts too. A number of 0 is treated like no list at all.
    const doc::EffectiveParaFormat format = d.styles.resolve_para(p->props);
    if (!format.numbering || format.numbering->num == 0) continue;
    const auto label = d.numbering.level_label(counters, format.numbering->num, format.numbering->level);
    // An item without a label stays in the result as "? text", so it shows up as a difference
    // instead of dropping out of the comparison.
    out.push_back((label ? label->first : std::string("?")) + " " + p->text);
  }
  return out;
}

// Comment 2 is a resolved reply: its parent field holds 1, the key of Ann's comment. Only comment
// 1 has start and end marks in the body.
doc::Document comments() {
  doc::Document d = doc::Document::create();
  d.comments.emplace(1, doc::Comment{"Ann", "A", "2024-03-01T09:00:00Z", std::nullopt, false, story(d, doc::PartKind::Comment, "Check this.")});
  d.comments.emplace(2, doc::Comment{"Bo", "B", "2024-03-02T10:00:00Z", 1, true, story(d, doc::PartKind::Comment, "Checked.")});
  doc::Paragraph p = with_object(para("before "), O::CommentStart{1});
  // The offset is read after the start mark has been added, so "marked" lands at the end of the
  // text and the end mark added next closes the range behind it.
  EXPECT_TRUE(p.insert_text(p.text.size(), "marked", {}));
  d.body = {doc::share_block(with_object(p, O::CommentEnd{1}))};
  return d;
}

// Comments are looked up by author because their ids need not survive the trip. Only the links
// between them have to hold.
void comments_back(const doc::Document&, const doc::Document& back) {
  ASSERT_EQ(back.comments.size(), 2u);
  std::map<std::string, const doc::Comment*> by_author;
  for (const auto& [id, c] : back.comments) by_author[c.author] = &c;
  // This has to stop the check on failure: operator[] on a missing author would insert a null
  // pointer, which the lines below dereference.
  ASSERT_TRUE(by_author.contains("Ann") && by_author.contains("Bo"));
  EXPECT_EQ(by_author["Ann"]->initials, "A");
  // The first 19 characters are the date and time down to the seconds, so the "Z" that the
  // original carries after them is not compared.
  EXPECT_EQ(by_author["Ann"]->date.substr(0, 19), "2024-03-01T09:00:00");
  EXPECT_EQ(back.story_text(doc::StoryRef::of_part(by_author["Ann"]->part)), "Check this.");
  EXPECT_TRUE(by_author["Bo"]->resolved);
  ASSERT_TRUE(by_author["Bo"]->parent);
  // Comparing addresses shows that the parent id leads to Ann's own entry in the map, whatever
  // number it now has.
  EXPECT_EQ(&back.comments.at(*by_author["Bo"]->parent), by_author["Ann"]);
  // Only the balance of starts and ends is checked, not their number, so a reply that came back
  // with a range of its own would pass too.
  EXPECT_EQ(objects<O::CommentStart>(back).size(), objects<O::CommentEnd>(back).size());
  EXPECT_EQ(back.story_text(doc::StoryRef::body()), "before marked");
}

doc::Document notes() {
  doc::Document d = doc::Document::create();
  const std::uint32_t foot = story(d, doc::PartKind::Footnote, "The footnote.");
  const std::uint32_t end = story(d, doc::PartKind::Endnote, "The endnote.");
  // The footnote's custom mark is empty, while the endnote carries "*", which notes_back expects
  // to find again.
  doc::Paragraph p = with_object(para("a"), O::NoteRef{doc::NoteKind::Footnote, foot, ""});
  d.body = {doc::share_block(with_object(p, O::NoteRef{doc::NoteKind::Endnote, end, "*"}))};
  return d;
}

void notes_back(const doc::Document&, const doc::Document& back) {
  const auto refs = objects<O::NoteRef>(back);
  ASSERT_EQ(refs.size(), 2u);
  EXPECT_EQ(refs[0]->kind, doc::NoteKind::Footnote);
  // The note's text is searched for and not compared whole, so anything else standing in the
  // note's story doesn't fail the check.
  EXPECT_NE(back.story_text(doc::StoryRef::of_part(refs[0]->id)).find("The footnote."), std::string::npos);
  EXPECT_EQ(refs[1]->kind, doc::NoteKind::Endnote);
  EXPECT_EQ(refs[1]->custom, "*");
  EXPECT_NE(back.story_text(doc::StoryRef::of_part(refs[1]->id)).find("The endnote."), std::string::npos);
}

doc::Document headers() {
  doc::Document d = doc::Document::create();
  d.settings.evenOddHeaders = true;
  // The values go in the order default, first, even; headers_back reads them by those names as
  // "Right", "First" and "Left".
  d.lastSection.headers = {story(d, doc::PartKind::Header, "Right"), story(d, doc::PartKind::Header, "First"),
                           story(d, doc::PartKind::Header, "Left")};
  d.lastSection.footers.default_ = story(d, doc::PartKind::Footer, "Footer");
  d.lastSection.titlePage = true;
  return d;
}

void headers_back(const doc::Document&, const doc::Document& back) {
  const doc::SectionProps& s = back.lastSection;
  EXPECT_TRUE(s.titlePage);
  EXPECT_TRUE(back.settings.evenOddHeaders);
  EXPECT_EQ(part_text(back, s.headers.default_), "Right");
  EXPECT_EQ(part_text(back, s.headers.first), "First");
  EXPECT_EQ(part_text(back, s.headers.even), "Left");
  EXPECT_EQ(part_text(back, s.footers.default_), "Footer");
}

doc::Document changes() {
  doc::Document d = doc::Document::create();
  // Runs refer to revisions by their index in this list, and revised_para() builds its runs
  // without seeing it. The order therefore has to stay as it is, or the changes would be credited
  // to the wrong author.
  d.revisions = {{doc::RevisionKind::Insert, "Ann", "2024-03-01T09:00:00Z"}, {doc::RevisionKind::Delete, "Bo", "2024-03-02T10:00:00Z"}};
  d.body = {doc::share_block(revised_para())};
  return d;
}

// The position at advances by each run's length, so every run is matched with its slice of the
// text. Pieces are joined per kind of change before comparing, so it doesn't matter whether "gone"
// comes back as one run or as several.
void changes_back(const doc::Document&, const doc::Document& back) {
  const doc::Paragraph& p = *paragraphs(back).front();
  EXPECT_EQ(p.text, "kept new gone");
  std::string inserted;
  std::string deleted;
  std::size_t at = 0;
  for (const doc::Run& run : p.runs) {
    const std::string piece = p.text.substr(at, run.len);
    if (run.props.ins) {
      inserted += piece;
      // The index comes from the file that was read, so it is checked against the size before the
      // list is accessed.
      ASSERT_LT(*run.props.ins, back.revisions.size());
      EXPECT_EQ(back.revisions[*run.props.ins].author, "Ann");
    }
    if (run.props.del) {
      deleted += piece;
      ASSERT_LT(*run.props.del, back.revisions.size());
      EXPECT_EQ(back.revisions[*run.props.del].author, "Bo");
      EXPECT_EQ(back.revisions[*run.props.del].date.substr(0, 19), "2024-03-02T10:00:00");
    }
    at += run.len;
  }
  EXPECT_EQ(inserted, "new ");
  EXPECT_EQ(deleted, "gone");
}

doc::Document fields() {
  doc::Document d = doc::Document::create();
  doc::Paragraph p = with_object(para("Page "), O::Field{"PAGE", "1", false});
  p = with_object(p, O::Field{"NUMPAGES", "1", false});
  p = with_object(p, O::Field{"SEQ Figure \\* ARABIC", "1", false});
  p = with_object(p, O::Field{"MERGEFIELD Name", "Name", false});
  d.body = {doc::share_block(std::move(p))};
  return d;
}

// A field may come back as a single object or as a start mark with its result behind it, so both
// kinds are collected. Collecting them by kind loses the document order, hence the sort. Results
// are not compared, only the leading keywords, such as SEQ for the caption field.
void fields_back(const doc::Document&, const doc::Document& back) {
  std::vector<std::string> keywords;
  for (const auto* f : objects<O::Field>(back)) keywords.push_back(doc::field_keyword(f->instr));
  for (const auto* f : objects<O::FieldStart>(back)) keywords.push_back(doc::field_keyword(f->instr));
  std::ranges::sort(keywords);
  EXPECT_EQ(keywords, (std::vector<std::string>{"MERGEFIELD", "NUMPAGES", "PAGE", "SEQ"}));
}

doc::Document lists() {
  doc::Document d = doc::Document::create();
  const std::uint32_t num = d.numbering.add_list(doc::ListKind::of(doc::ListKind::Kind::Number));
  // This second number is used by "fresh" alone, so the document holds both a list that continues
  // after a plain paragraph ("two") and one that starts over.
  const std::uint32_t again = *d.numbering.restart_num(num);
  const auto item = [](std::string_view text, std::uint32_t n, std::uint8_t level) {
    doc::Paragraph p = para(text);
    p.props.numbering = doc::NumRef{n, level};
    return p;
  };
  d.body.clear();
  // The loop variable is a copy because the elements of an initializer list are const and could
  // not be moved from.
  for (doc::Paragraph p : {item("one", num, 0), item("one.one", num, 1), para("between"), item("two", num, 0),
                           item("fresh", again, 0)})
    d.body.push_back(doc::share_block(std::move(p)));
  return d;
}

// Both sides are computed by labels(), so list numbers may change on the way as long as each item
// shows the same label and text. "between" would appear as an extra entry if it came back
// numbered.
void lists_back(const doc::Document& original, const doc::Document& back) { EXPECT_EQ(labels(back), labels(original)); }

doc::Document sections() {
  doc::SectionProps wide;
  wide.pageW = 842;
  wide.pageH = 595;
  wide.landscape = true;
  wide.columns.count = 2;
  doc::Paragraph first = para("landscape in two columns");
  // A section's properties sit on the paragraph that ends it, while those of the final section are
  // kept in lastSection. Two entries are therefore expected from back.sections().
  first.section = wide;
  doc::Document d = with_body({first, para("portrait")});
  d.lastSection.marginLeft = 50;
  return d;
}

void sections_back(const doc::Document&, const doc::Document& back) {
  const std::vector<doc::SectionEntry> s = back.sections();
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(s[0].props.pageW, 842);
  EXPECT_TRUE(s[0].props.landscape);
  EXPECT_EQ(s[0].props.columns.count, 2u);
  // The maker sets only the left margin of the last section, so 612 is the width it started with.
  // Finding it here shows that the landscape page's 842 did not spill over.
  EXPECT_EQ(s[1].props.pageW, 612);
  EXPECT_EQ(s[1].props.marginLeft, 50);
}

doc::Document styles() {
  doc::Document d = doc::Document::create();
  doc::Style quote;
  quote.id = "Quote2";
  quote.name = "Quote two";
  quote.basedOn = "Normal";
  quote.para.indentLeft = 36;
  quote.chr.italic = true;
  d.styles.set_style(quote);
  d.body = {doc::share_block(para("quoted", "Quote2"))};
  return d;
}

void styles_back(const doc::Document&, const doc::Document& back) {
  // The style is found by its name, since its id may be a different one after reading. The parent
  // is then followed by id and compared by name, and the paragraph must point at whatever id the
  // style has now.
  const doc::Style* quote = back.styles.find("Quote two");
  ASSERT_NE(quote, nullptr);
  EXPECT_EQ(quote->para.indentLeft, std::optional<float>(36));
  EXPECT_EQ(quote->chr.italic, std::optional<bool>(true));
  ASSERT_TRUE(quote->basedOn);
  const doc::Style* parent = back.styles.get(*quote->basedOn);
  ASSERT_NE(parent, nullptr);
  EXPECT_EQ(parent->name, "Normal");
  EXPECT_EQ(paragraphs(back).front()->props.style, quote->id);
}

doc::Document tables() {
  doc::Table t = doc::Table::create(2, 3, 300);
  // The columns are unequal but still add up to the 300 passed to create(): 50 + 100 + 150.
  t.grid = {50, 100, 150};
  // The first column is merged downwards: row 0 starts the merge and row 1 continues it.
  t.rows[0].cells[0].props.vmerge = doc::VMerge::Restart;
  t.rows[1].cells[0].props.vmerge = doc::VMerge::Continue;
  t.rows[0].cells[2].blocks = {doc::share_block(para("x"))};
  return with_body({t, para("")});
}

void tables_back(const doc::Document&, const doc::Document& back) {
  const doc::Table* t = back.body.front()->table();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->grid, (std::vector<float>{50, 100, 150}));
  ASSERT_EQ(t->rows.size(), 2u);
  EXPECT_EQ(t->rows[1].cells[0].props.vmerge, doc::VMerge::Continue);
}

doc::Document drawings() {
  doc::Document d = doc::Document::create();
  const std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 1, 2, 3};
  O::Image image;
  image.media = d.add_media(png, "png");
  image.w = 40;
  image.h = 20;
  image.alt = "a picture";
  O::Shape box;
  box.kind = doc::ShapeKind::TextBox;
  box.w = 100;
  box.h = 40;
  box.story = story(d, doc::PartKind::TextBox, "in the box");
  box.float_.wrap = doc::Wrap::Square;
  O::Equation equation;
  equation.linear = "x^2";
  equation.math = doc::Math{doc::MNode::parse_linear("x^2"), {}, {}, false};
  // The order of picture, box and equation matters: drawings_back takes the original equation from
  // objects[2].
  d.body = {doc::share_block(with_object(with_object(with_object(para("a"), image), box), equation))};
  return d;
}

void drawings_back(const doc::Document& original, const doc::Document& back) {
  const auto images = objects<O::Image>(back);
  ASSERT_EQ(images.size(), 1u);
  EXPECT_EQ(images[0]->alt, "a picture");
  EXPECT_EQ(images[0]->w, 40);
  ASSERT_TRUE(back.media.contains(images[0]->media));
  // The key of the stored picture may change, so the bytes themselves are compared. The original
  // holds a single picture, which makes begin() the right one.
  EXPECT_EQ(*back.media.at(images[0]->media), *original.media.begin()->second);
  const auto shapes = objects<O::Shape>(back);
  ASSERT_EQ(shapes.size(), 1u);
  ASSERT_TRUE(shapes[0]->story);
  EXPECT_EQ(back.story_text(doc::StoryRef::of_part(*shapes[0]->story)), "in the box");
  const auto equations = objects<O::Equation>(back);
  ASSERT_EQ(equations.size(), 1u);
  ASSERT_TRUE(equations[0]->math);
  // Both formulas are turned back into linear text, so the comparison is about what they say and
  // not about how their nodes are held.
  EXPECT_EQ(doc::MNode::to_linear(equations[0]->math->nodes), doc::MNode::to_linear(original.body.front()->para()->objects[2].get_if<O::Equation>()->math->nodes));
}

// Gtest's fatal assertions need a void function, so a failed read is recorded with its error text
// and an empty document is handed on.
doc::Document read_back(const Bytes& bytes) {
  auto read = odt::read_odt(bytes);
  EXPECT_TRUE(read) << (read ? "" : read.error().text);
  return read ? std::move(read->doc) : doc::Document::create();
}

TEST(OdtRoundTrip, WhatADocumentHoldsComesBack) {
  const struct {
    std::string_view name;
    std::function<doc::Document()> make;
    std::function<void(const doc::Document&, const doc::Document&)> check;
  } cases[] = {
      {"comments", comments, comments_back}, {"notes", notes, notes_back},       {"headers", headers, headers_back},
      {"changes", changes, changes_back},    {"fields", fields, fields_back},    {"lists", lists, lists_back},
      {"sections", sections, sections_back}, {"styles", styles, styles_back},    {"tables", tables, tables_back},
      {"drawings", drawings, drawings_back},
  };
  for (const auto& c : cases) {
    // The checks live in functions shared by one loop, so the trace is what names the case in a
    // failure message. A fatal assertion inside a check leaves only that check; the loop goes on.
    SCOPED_TRACE(c.name);
    const doc::Document original = c.make();
    const doc::Document back = read_back(write(original).bytes);
    c.check(original, back);
    // Saving what was read back, and again: the same package.
    const Bytes second = write(back).bytes;
    // The second package is compared with the third, not with the first: the made document may use
    // ids and forms that reading replaces, but after one trip they have to settle.
    EXPECT_EQ(write(read_back(second)).bytes, second);
  }
}

}  // namespace
