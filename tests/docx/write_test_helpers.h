// Helpers of the writer tests: building small documents, writing one story or one package,
// and reading a package's entries back in zip order.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "doc/block.h"
#include "doc/document.h"
#include "docx/package.h"
#include "docx/read.h"
#include "docx/write.h"
#include "docx/write/blocks.h"
#include "docx/write/context.h"

namespace docx::write::test {

using Bytes = std::vector<std::uint8_t>;

// A paragraph of one run per non-empty (text, props) piece.
inline doc::Paragraph para(std::initializer_list<std::pair<std::string_view, doc::CharProps>> runs) {
  // Each run stores only its length in bytes, so the lengths must add up to the size of the text.
  // The pieces "plain " and "rich" give the text "plain rich" with runs of 6 and 4. Neighbouring
  // pieces with equal properties stay separate runs.
  doc::Paragraph p;
  for (const auto& [text, props] : runs) {
    p.text.append(text);
    // An empty piece would otherwise leave a run of length zero.
    if (!text.empty()) p.runs.push_back({text.size(), props});
  }
  return p;
}
// Goes through the list form, so an empty text gives a paragraph without runs and its props are
// dropped.
inline doc::Paragraph para(std::string_view text, const doc::CharProps& props = {}) {
  return para({{text, props}});
}

// Inserts an object with its placeholder at the byte offset.
inline doc::Paragraph with_object(doc::Paragraph p, std::size_t offset, doc::InlineObject o,
                                  const doc::CharProps& props = {}) {
  // The offset counts bytes of the text as it is now, including placeholders put in by earlier
  // calls. A failed insertion is recorded as a test failure, but the paragraph is still returned.
  EXPECT_TRUE(p.insert_object(offset, std::move(o), props).has_value());
  return p;
}

// The list is taken by value, so moving its blocks out leaves the paragraphs and tables a caller
// copied into it untouched.
inline doc::Blocks blocks(std::vector<doc::Block> list) {
  doc::Blocks out;
  for (doc::Block& b : list) out.push_back(doc::share_block(std::move(b)));
  return out;
}

// The XML that write_blocks gives for the list as a story (or as the body).
inline std::string story_xml(const doc::Document& d, const doc::Blocks& list, bool top_level = false) {
  // The context and the relationships live only for this call: ids in the returned XML refer to a
  // table that is gone on return.
  WriteContext ctx(d);
  Relationships rels;
  std::string out;
  write_blocks(ctx, out, list, rels, top_level, 0);
  return out;
}

// Reads little-endian without a bounds check, so at + 1 must lie inside the buffer.
inline std::uint32_t get16(const Bytes& b, std::size_t at) { return b[at] | (b[at + 1] << 8); }
// The low half comes first: the bytes 50 4B 01 02 give 0x4B50 and 0x0201, together 0x02014B50.
inline std::uint32_t get32(const Bytes& b, std::size_t at) {
  return get16(b, at) | (get16(b, at + 2) << 16);
}

// Entry names in central-directory order.
inline std::vector<std::string> entry_names(const Bytes& zip) {
  std::vector<std::string> out;
  // Takes the end-of-central-directory record to be the last 22 bytes, which holds only for an
  // archive without a trailing comment. The input must have at least 22 bytes, or the subtraction
  // wraps.
  const std::size_t eocd = zip.size() - 22;
  const std::size_t count = get16(zip, eocd + 10);
  std::size_t at = get32(zip, eocd + 16);
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t name_len = get16(zip, at + 28);
    out.emplace_back(zip.begin() + static_cast<std::ptrdiff_t>(at + 46),
                     zip.begin() + static_cast<std::ptrdiff_t>(at + 46 + name_len));
    // A central-directory entry is 46 fixed bytes followed by the name, the extra field and the
    // comment. All three lengths must be added to land on the next entry.
    at += 46 + name_len + get16(zip, at + 30) + get16(zip, at + 32);
  }
  return out;
}

// A written package, opened.
struct Written {
  // The raw archive is kept beside the opened package so that a test can also look at the bytes,
  // for instance with entry_names.
  Bytes zip;
  Package package;

  // A part that does not exist reads as an empty string, just like a part without content; has()
  // tells the two apart.
  std::string part(std::string_view name) const {
    const auto bytes = package.part(name);
    if (!bytes) return {};
    return std::string(bytes->begin(), bytes->end());
  }
  bool has(std::string_view name) const { return package.parts().contains(std::string(name)); }
};

inline Written write(const doc::Document& d, DocxKind kind = DocxKind::Document) {
  auto zip = write_docx(d, kind);
  // The streamed message is evaluated only when the check fails, so error() is not called on a
  // successful result.
  EXPECT_TRUE(zip.has_value()) << zip.error().fmt();
  if (!zip) return {};
  auto pkg = package::open(*zip);
  EXPECT_TRUE(pkg.has_value()) << pkg.error().fmt();
  // If the package does not open, the bytes are still returned, with an empty Package.
  return {*zip, pkg ? std::move(*pkg) : Package{}};
}

// The text between the first `open` and the following `close`, or empty.
inline std::string between(std::string_view text, std::string_view open, std::string_view close) {
  const auto a = text.find(open);
  if (a == std::string_view::npos) return {};
  // The search starts after the whole of `open`, so the two markers may be the same string, such
  // as a quote. For "<a>x</a>" with "<a>" and "</a>", a is 0 and b is 4, which leaves one
  // character from position 3.
  const auto b = text.find(close, a + open.size());
  if (b == std::string_view::npos) return {};
  return std::string(text.substr(a + open.size(), b - a - open.size()));
}

inline std::size_t count(std::string_view text, std::string_view what) {
  std::size_t n = 0;
  // Moves on by one character and not by the length of the match, so overlapping matches count:
  // "aa" occurs twice in "aaa".
  for (auto at = text.find(what); at != std::string_view::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// A document with most of what the writer handles: formatted runs, links, breaks, a drop
// cap, a table with merged cells, two sections with headers and footers, fields, bookmarks,
// a comment, notes and tracked changes.
inline doc::Document rich_document() {
  using O = doc::InlineObject;
  doc::Document d = doc::Document::create();
  // The position in this list is the id used by the runs below: ins.ins is 0, del.del is 1 and
  // fmtChange names 2. Reordering the entries would attach the runs to the wrong kind of change.
  d.revisions = {{doc::RevisionKind::Insert, "Ann", "2024-03-01T10:00:00Z"},
                 {doc::RevisionKind::Delete, "Bob", "2024-03-02T11:00:00Z"},
                 {doc::RevisionKind::Format, "Cy", ""}};
  doc::CharProps bold;
  bold.bold = true;
  doc::CharProps styled;
  styled.italic = true;
  styled.size = 14;
  styled.color = doc::TextColor::of({0x20, 0x40, 0x80});
  styled.underline = doc::Underline::Double;
  doc::CharProps link;
  link.link = "https://example.com/a?b=1&c=2";
  doc::CharProps anchor;
  anchor.link = "#target";
  doc::CharProps ins;
  ins.ins = 0;
  doc::CharProps del;
  del.del = 1;
  doc::CharProps changed;
  changed.bold = true;
  changed.fmtChange = doc::PropChange<doc::CharProps>{2, {}};

  // The second piece holds <, >, & and quotes, so output that is not escaped would break the XML.
  doc::Paragraph title = para({{"Report ", bold}, {"on <things> & \"stuff\"", styled}});
  title.props.align = doc::Align::Center;
  title.props.spaceAfter = 12;

  doc::Paragraph links = para({{"Visit ", {}}, {"our site", link}, {" or jump to ", {}}, {"the target", anchor}, {".", {}}});

  doc::Paragraph breaks = para("Tab\there, line\nbreak, column\x0E" "end");

  doc::Paragraph drop = para("Once upon a time");
  drop.props.dropCap = 3;

  doc::Table table = doc::Table::create(3, 3, 300);
  const auto cell_text = [](doc::Cell& c, std::string_view text) { c.blocks = blocks({para(text)}); };
  cell_text(table.rows[0].cells[0], "Merged across");
  table.rows[0].cells[0].props.span = 2;
  // The first cell now covers two columns, so the second one goes to keep the row three columns
  // wide. The former third cell becomes cells[1].
  table.rows[0].cells.erase(table.rows[0].cells.begin() + 1);
  cell_text(table.rows[0].cells[1], "Merged down");
  table.rows[0].cells[1].props.vmerge = doc::VMerge::Restart;
  cell_text(table.rows[1].cells[0], "A2");
  cell_text(table.rows[1].cells[1], "B2");
  // Row 0 has one cell fewer, so its cells[1] and this cells[2] both stand in the third column,
  // which is what joins them into one vertical merge. The cell in the row below has text of its
  // own and ends it.
  table.rows[1].cells[2].props.vmerge = doc::VMerge::Continue;
  cell_text(table.rows[2].cells[0], "A3");
  cell_text(table.rows[2].cells[1], "B3");
  cell_text(table.rows[2].cells[2], "C3");
  table.rows[0].props.header = true;

  // The keys 1 to 6 are what the rest of the document refers to: headers and footers use 1 to 3,
  // the note references 4 and 5, and the comment 6.
  d.parts[1] = doc::Part{doc::PartKind::Header, blocks({para("First header")})};
  d.parts[2] = doc::Part{doc::PartKind::Footer, blocks({para("First footer")})};
  d.parts[3] = doc::Part{doc::PartKind::Header, blocks({para("Second header")})};
  d.parts[4] = doc::Part{doc::PartKind::Footnote, blocks({para("A footnote.")})};
  d.parts[5] = doc::Part{doc::PartKind::Endnote, blocks({para("An endnote.")})};
  d.parts[6] = doc::Part{doc::PartKind::Comment, blocks({para("A comment.")})};
  // The comment has its own key, 1, used by CommentStart and CommentEnd; the final 6 is the part
  // that holds its text.
  d.comments[1] = doc::Comment{"Ann", "A", "2024-03-01T10:00:00Z", std::nullopt, false, 6};

  doc::Paragraph section_end = para("End of the first section");
  doc::SectionProps first;
  first.headers.default_ = 1;
  first.footers.default_ = 2;
  // Properties on a paragraph close the section there, so the blocks after it fall under
  // lastSection. The two sections have different headers but share footer 2.
  section_end.section = first;

  doc::Paragraph fields = para("Page  of the field demo, target here");
  // Offset 5 lies between the two spaces after "Page". The field goes in before the bookmark
  // start, whose placeholder at 0 would shift that position.
  fields = with_object(std::move(fields), 5, O::Field{"PAGE", "1", false});
  fields = with_object(std::move(fields), 0, O::BookmarkStart{"target"});
  fields = with_object(std::move(fields), fields.text.size(), O::BookmarkEnd{"target"});

  doc::Paragraph noted = para("Commented text with notes");
  noted = with_object(std::move(noted), 0, O::CommentStart{1});
  // "Commented text" is 14 bytes; the other 3 allow for the placeholder already inserted at 0.
  noted = with_object(std::move(noted), 17, O::CommentEnd{1});
  noted = with_object(std::move(noted), noted.text.size(), O::NoteRef{doc::NoteKind::Footnote, 4, ""});
  noted = with_object(std::move(noted), noted.text.size(), O::NoteRef{doc::NoteKind::Endnote, 5, ""});

  doc::Paragraph tracked = para({{"Kept, ", {}}, {"inserted, ", ins}, {"deleted, ", del}, {"reformatted.", changed}});

  d.body = blocks({title, links, breaks, drop, table, section_end, fields, noted, tracked});
  d.lastSection.headers.default_ = 3;
  d.lastSection.footers.default_ = 2;
  d.core.title = "Rich";
  return d;
}

// The document written as a package of the kind and read back; a failure of the test (and an
// empty document) when either step fails.
inline doc::Document read_back(const doc::Document& d, DocxKind kind = DocxKind::Document) {
  const auto zip = write_docx(d, kind);
  // EXPECT and not ASSERT, because a fatal assertion can only be used in a function that returns
  // void; hence the explicit return after it.
  EXPECT_TRUE(zip.has_value());
  if (!zip) return {};
  auto back = read_docx(*zip);
  EXPECT_TRUE(back.has_value()) << back.error().fmt();
  return back ? std::move(*back) : doc::Document{};
}

}  // namespace docx::write::test
