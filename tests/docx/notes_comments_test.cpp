/*
 * Checks how footnotes, endnotes and comments are turned into numbered document parts, and how
 * marks in the body find them. Most tests zip a package and read it whole, then follow a mark from
 * the body to its part. Those about the part limit call read_notes or read_comments on a context
 * filled up beforehand, since a package of that size would be slow to build. What is left out is
 * collected by a ReadBudget, which has to exist before the read starts because it is not passed
 * along.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/read_budget.h"
#include "docx/read/comments.h"
#include "docx/read/notes.h"
#include "read_parts_util.h"
#include "read_test_util.h"

namespace docx::read {
namespace {

using test::kPh;
using test::package_with_parts;
using test::part_xml;
using test::read_package;
using test::texts;
using Strings = std::vector<std::string>;

// Builds one note whose first run is the note's own reference mark, named after the tag, and whose
// second run is the text. That mark is why the text of a note read from here starts with a
// placeholder.
std::string note(std::string_view tag, std::string_view attrs, std::string_view text) {
  return "<w:" + std::string(tag) + " " + std::string(attrs) + "><w:p><w:r><w:" + std::string(tag) + "Ref/></w:r><w:r><w:t>" +
         std::string(text) + "</w:t></w:r></w:p></w:" + std::string(tag) + ">";
}

TEST(DocxReadNotes, NormalNotesBecomePartsThatReferencesFind) {
  // Separators are not notes and get no part, and neither does the note whose id is no number. Ids
  // 1, 2 and 3 become parts 1, 2 and 3, so the endnote, read afterwards, becomes part 4 although
  // its own id is 1.
  const std::string footnotes = part_xml(
      "w:footnotes", note("footnote", "w:type=\"separator\" w:id=\"-1\"", "sep") +
                         note("footnote", "w:type=\"continuationSeparator\" w:id=\"0\"", "cont") +
                         note("footnote", "w:id=\"1\"", "one") + note("footnote", "w:type=\"normal\" w:id=\"2\"", "two") +
                         note("footnote", "w:id=\"x\"", "bad") + "<w:footnote w:id=\"3\"/>");
  const std::string endnotes = part_xml("w:endnotes", note("endnote", "w:id=\"1\"", "end"));
  // The third reference points at id 0, the continuation separator, which has no part. It leaves
  // no mark, so the body text ends with two placeholders and not three.
  const doc::Document d = read_package(package_with_parts(
      "<w:p><w:r><w:t>a</w:t></w:r><w:r><w:footnoteReference w:id=\"2\"/></w:r>"
      "<w:r><w:endnoteReference w:id=\"1\"/></w:r><w:r><w:footnoteReference w:id=\"0\"/></w:r></w:p>",
      {{"footnotes", "footnotes.xml", footnotes}, {"endnotes", "endnotes.xml", endnotes}}));
  ASSERT_EQ(d.parts.size(), 4u);
  EXPECT_EQ(d.parts.at(1).kind, doc::PartKind::Footnote);
  EXPECT_EQ(texts(d.parts.at(2).blocks), Strings{kPh + "two"});
  EXPECT_EQ(texts(d.parts.at(3).blocks), Strings{""});  // an empty note keeps one paragraph
  EXPECT_EQ(d.parts.at(4).kind, doc::PartKind::Endnote);
  // A note's own mark refers to its part.
  ASSERT_EQ(d.parts.at(2).blocks[0]->para()->objects.size(), 1u);
  ASSERT_EQ(d.parts.at(4).blocks[0]->para()->objects.size(), 1u);
  EXPECT_EQ(d.parts.at(2).blocks[0]->para()->objects[0],
            doc::InlineObject(doc::InlineObject::NoteRef{doc::NoteKind::Footnote, 2, ""}));
  EXPECT_EQ(d.parts.at(4).blocks[0]->para()->objects[0],
            doc::InlineObject(doc::InlineObject::NoteRef{doc::NoteKind::Endnote, 4, ""}));

  const doc::Paragraph& body = *d.body[0]->para();
  ASSERT_EQ(body.text, "a" + kPh + kPh);
  // The number in a reference is that of the part, not the id in the file: the endnote with id 1
  // is found as 4.
  EXPECT_EQ(body.objects[0], doc::InlineObject(doc::InlineObject::NoteRef{doc::NoteKind::Footnote, 2, ""}));
  EXPECT_EQ(body.objects[1], doc::InlineObject(doc::InlineObject::NoteRef{doc::NoteKind::Endnote, 4, ""}));
}

TEST(DocxReadNotes, LaterNoteTakesOverTheIdAndNotesPastThePartLimitAreCounted) {
  // Two notes share id 1. Both become parts, and the id leads to the later one, part 2; part 1
  // stays in the document without a reference to it.
  ReadContext ctx = test::context_with({{"word/footnotes.xml",
                                         part_xml("w:footnotes", note("footnote", "w:id=\"1\"", "a") +
                                                                     note("footnote", "w:id=\"1\"", "b"))}});
  ASSERT_TRUE(read_notes(ctx, "word/footnotes.xml", doc::NoteKind::Footnote));
  EXPECT_EQ(ctx.doc.parts.size(), 2u);
  EXPECT_EQ(ctx.footnote_ids.at(1), 2u);
  // While notes are read, the context tells which kind and which part is being filled. Both must
  // be reset afterwards, or body text read next would count as part of the last note.
  EXPECT_FALSE(ctx.note_kind);
  EXPECT_EQ(ctx.current_part, 0u);

  // Past the limit notes are left out, and the read says how many.
  while (ctx.doc.parts.size() < kMaxStoryParts) (void)ctx.doc.add_part(doc::PartKind::TextBox, {});
  // Cleared because the first read left id 1 in the map; an empty map after the second read then
  // shows that no dropped note was entered.
  ctx.footnote_ids.clear();
  const base::ReadBudget budget;
  ASSERT_TRUE(read_notes(ctx, "word/footnotes.xml", doc::NoteKind::Footnote));
  EXPECT_TRUE(ctx.footnote_ids.empty());
  EXPECT_EQ(ctx.doc.parts.size(), kMaxStoryParts);
  // Both notes fall past the limit and are reported in one message with their count.
  EXPECT_EQ(budget.changes(), Strings{"2 footnotes past the 200,000 parts a document keeps (notes, comments, headers, "
                                      "footers and text boxes) were left out, with their marks in the text"});
}

// Builds a comment of two paragraphs. The paragraph id sits on the last one, which is the one that
// the extended part refers to. An empty id or paragraph id leaves the attribute out altogether,
// which is not the same as an empty value.
std::string comment(std::string_view id, std::string_view para_id, std::string_view text,
                    std::string_view attrs = " w:author=\"Ann\" w:initials=\"A\" w:date=\"2024-05-01T10:00:00Z\"") {
  std::string s = "<w:comment";
  if (!id.empty()) s += " w:id=\"" + std::string(id) + "\"";
  s += std::string(attrs) + "><w:p><w:r><w:t>first</w:t></w:r></w:p><w:p";
  if (!para_id.empty()) s += " w14:paraId=\"" + std::string(para_id) + "\"";
  return s + "><w:r><w:t>" + std::string(text) + "</w:t></w:r></w:p></w:comment>";
}

// One entry of the extended part, tying a comment's paragraph id to a parent's and to the resolved
// state. An empty parent leaves the attribute out, for a comment that is not a reply.
std::string comment_ex(std::string_view para, std::string_view parent, std::string_view done) {
  std::string s = "<w15:commentEx w15:paraId=\"" + std::string(para) + "\"";
  if (!parent.empty()) s += " w15:paraIdParent=\"" + std::string(parent) + "\"";
  return s + " w15:done=\"" + std::string(done) + "\"/>";
}

TEST(DocxReadComments, KeysRepliesAndResolvedState) {
  // Seven comments give six keys, because the second one with id 5 is dropped. The comment without
  // an id and the one with -1 take the next free keys in turn, 2 and 3.
  const std::string comments = part_xml(
      "w:comments", comment("x", "P1", "x text") + comment("0", "P2", "zero") + comment("5", "P3", "five") +
                        comment("5", "P4", "dup") + comment("+7", "P5", "seven", "") + comment("", "", "none") +
                        comment("-1", "P6", "minus"));
  // P2 is a resolved reply to P1. P3 names itself as parent and P5 a paragraph that does not
  // exist, so neither gets a parent, though P3 still counts as resolved. P404 belongs to no
  // comment and is ignored.
  const std::string extended = part_xml(
      "w15:commentsEx", comment_ex("P2", "P1", "1") + comment_ex("P3", "P3", "true") +
                            comment_ex("P5", "P9", "0") + comment_ex("P404", "P1", "1"));
  const doc::Document d = read_package(package_with_parts(
      "<w:p><w:commentRangeStart w:id=\"5\"/><w:r><w:t>text</w:t></w:r><w:commentRangeEnd w:id=\"5\"/>"
      "<w:r><w:commentReference w:id=\"5\"/></w:r><w:r><w:commentReference w:id=\"x\"/></w:r></w:p>",
      {{"comments", "comments.xml", comments}, {"commentsExtended", "commentsExtended.xml", extended}}));
  ASSERT_EQ(d.comments.size(), 6u);
  // "x" takes the first free key, "0" then finds its number taken; "5" and "+7" keep theirs.
  std::vector<std::uint32_t> keys;
  // The map is ordered by key, so the list comes out ascending whatever order the comments were
  // read in.
  for (const auto& [key, c] : d.comments) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::uint32_t>{0, 1, 2, 3, 5, 7}));
  const doc::Comment& x = d.comments.at(0);
  EXPECT_EQ(x.author, "Ann");
  EXPECT_EQ(x.initials, "A");
  EXPECT_EQ(x.date, "2024-05-01T10:00:00Z");
  EXPECT_EQ(texts(d.parts.at(x.part).blocks), (Strings{"first", "x text"}));
  EXPECT_EQ(d.parts.at(x.part).kind, doc::PartKind::Comment);
  const doc::Comment& zero = d.comments.at(1);
  // The parent is a comment key: paragraph P1 belongs to comment "x", which has key 0.
  EXPECT_EQ(zero.parent, 0u);
  EXPECT_TRUE(zero.resolved);
  const doc::Comment& five = d.comments.at(5);
  EXPECT_EQ(five.parent, std::nullopt);  // its own parent
  EXPECT_TRUE(five.resolved);
  // The first comment with id 5 wins, unlike footnotes, where the later note takes over the id.
  EXPECT_EQ(texts(d.parts.at(five.part).blocks), (Strings{"first", "five"}));
  const doc::Comment& seven = d.comments.at(7);
  // The author attribute is absent here, which reads as an empty name; the comment itself is kept.
  EXPECT_EQ(seven.author, "");
  EXPECT_FALSE(seven.resolved);
  EXPECT_EQ(seven.parent, std::nullopt);
  EXPECT_EQ(texts(d.parts.at(d.comments.at(2).part).blocks), (Strings{"first", "none"}));
  EXPECT_EQ(texts(d.parts.at(d.comments.at(3).part).blocks), (Strings{"first", "minus"}));

  const doc::Paragraph& body = *d.body[0]->para();
  ASSERT_EQ(body.text, kPh + "text" + kPh + kPh);
  EXPECT_EQ(body.objects[0], doc::InlineObject(doc::InlineObject::CommentStart{5}));
  EXPECT_EQ(body.objects[1], doc::InlineObject(doc::InlineObject::CommentEnd{5}));
  // Comment "x" is referenced without a range, so it gets an end mark but no start, under the key
  // 0 it was given.
  EXPECT_EQ(body.objects[2], doc::InlineObject(doc::InlineObject::CommentEnd{0}));
}

TEST(DocxReadComments, ExtendedPartIsOptionalAndCommentsPastThePartLimitAreCounted) {
  const std::string comments = part_xml("w:comments", comment("1", "P1", "a"));
  // The extended part cannot be parsed. That costs the replies and resolved states but not the
  // comments, and the read as a whole succeeds.
  const doc::Document d = read_package(package_with_parts(
      "<w:p/>", {{"comments", "comments.xml", comments}, {"commentsExtended", "ext.xml", "<broken"}}));
  ASSERT_EQ(d.comments.size(), 1u);
  EXPECT_FALSE(d.comments.at(1).resolved);

  ReadContext ctx = test::context_with({{"word/comments.xml", comments}});
  while (ctx.doc.parts.size() < kMaxStoryParts) (void)ctx.doc.add_part(doc::PartKind::TextBox, {});
  const base::ReadBudget budget;
  ASSERT_TRUE(read_comments(ctx, "word/comments.xml", std::nullopt));
  EXPECT_TRUE(ctx.doc.comments.empty());
  // With no entry in this map, the marks of the dropped comment in the text have nothing to
  // resolve to, which is how they come to be left out too.
  EXPECT_TRUE(ctx.comment_ids.empty());
  EXPECT_EQ(budget.changes(), Strings{"1 comment past the 200,000 parts a document keeps (notes, comments, headers, "
                                      "footers and text boxes) were left out, with their marks in the text"});
}

// Many comments leave the document's headers and footers be.
TEST(DocxReadComments, HeadersStayWhateverTheCommentsNumber) {
  std::string comments;
  // The comments have no content at all, and each is still kept.
  for (int i = 0; i < 50'001; ++i) comments += "<w:comment w:id=\"" + std::to_string(i) + "\"/>";
  const doc::Document d = read_package(package_with_parts(
      "<w:p/><w:sectPr><w:headerReference w:type=\"default\" r:id=\"rId1\"/></w:sectPr>",
      {{"header", "header1.xml", part_xml("w:hdr", "<w:p><w:r><w:t>Head</w:t></w:r></w:p>")},
       {"comments", "comments.xml", part_xml("w:comments", comments)}}));
  EXPECT_EQ(d.comments.size(), 50'001u);
  // An assertion and not an expectation, because the next line dereferences the optional.
  ASSERT_TRUE(d.lastSection.headers.default_);
  EXPECT_EQ(texts(d.parts.at(*d.lastSection.headers.default_).blocks), Strings{"Head"});
}

// 60,000 comments, each with its mark in the text, as they come: all kept.
TEST(DocxReadComments, SixtyThousandCommentsAreKept) {
  constexpr int kCount = 60'000;
  std::string comments;
  std::string body;
  // Each comment has a range around its own paragraph, so the number of marks in the body grows
  // along with the number of parts.
  for (int i = 0; i < kCount; ++i) {
    const std::string id = std::to_string(i);
    comments += "<w:comment w:id=\"" + id + "\" w:author=\"A\"><w:p><w:r><w:t>c" + id + "</w:t></w:r></w:p></w:comment>";
    body += "<w:p><w:commentRangeStart w:id=\"" + id + "\"/><w:r><w:t>p" + id + "</w:t></w:r><w:commentRangeEnd w:id=\"" + id +
            "\"/><w:r><w:commentReference w:id=\"" + id + "\"/></w:r></w:p>";
  }
  const base::ReadBudget budget;
  const doc::Document d =
      read_package(package_with_parts(body, {{"comments", "comments.xml", part_xml("w:comments", comments)}}));
  ASSERT_EQ(d.comments.size(), static_cast<std::size_t>(kCount));
  // The last entry has the highest key, 59999. Finding the text "c59999" there shows that the ids
  // were kept as keys over the whole range.
  EXPECT_EQ(texts(d.parts.at(d.comments.rbegin()->second.part).blocks), Strings{"c59999"});
  EXPECT_EQ(d.body.size(), static_cast<std::size_t>(kCount));
  EXPECT_EQ(d.body.back()->para()->objects.front(), doc::InlineObject(doc::InlineObject::CommentStart{kCount - 1}));
  // No message means that nothing was left out on the way, neither comments nor their marks.
  EXPECT_TRUE(budget.changes().empty());
}

}  // namespace
}  // namespace docx::read
