// What a reviewer leaves in a document: notes with their citations, comments over their
// ranges with replies and their resolved state, and tracked insertions, deletions (their text
// in the change list) and format changes with their author and date, none of them applied.
#include <gtest/gtest.h>

#include "write_fixtures.h"

namespace {

using namespace write_fixtures;

TEST(OdtWriteReview, NotesWithTheirCitations) {
  doc::Document d = doc::Document::create();
  d.settings.endnoteFormat = doc::NumFormat::LowerRoman;
  const std::uint32_t a = story(d, doc::PartKind::Footnote, "");
  const std::uint32_t b = story(d, doc::PartKind::Footnote, "Second note.");
  const std::uint32_t e = story(d, doc::PartKind::Endnote, "The endnote.");
  // A note's text begins with its own mark, which the package's citation stands for.
  doc::Paragraph own = with_object(para(""), doc::obj::NoteRef{doc::NoteKind::Footnote, a, ""});
  ASSERT_TRUE(own.insert_text(own.text.size(), " First note.", {}));
  (void)d.set_story_blocks(doc::StoryRef::of_part(a), doc::Blocks{doc::share_block(std::move(own))});
  doc::Paragraph p = with_object(para("x"), doc::obj::NoteRef{doc::NoteKind::Footnote, b, ""});
  p = with_object(p, doc::obj::NoteRef{doc::NoteKind::Footnote, a, "*"});
  p = with_object(p, doc::obj::NoteRef{doc::NoteKind::Endnote, e, ""});
  d.body = {doc::share_block(std::move(p))};
  const Written w = write(d);
  const std::string body = w.body();
  // Numbered in the order they are first referred to, each kind on its own.
  EXPECT_NE(body.find(R"(text:note-class="footnote"><text:note-citation>1</text:note-citation><text:note-body><text:p)"),
            std::string::npos)
      << body;
  EXPECT_NE(body.find(R"(<text:note-citation text:label="*">*</text:note-citation>)"), std::string::npos) << body;
  EXPECT_NE(body.find(R"(text:note-class="endnote"><text:note-citation>i</text:note-citation>)"), std::string::npos);
  EXPECT_NE(body.find(R"(<text:s text:c="1"/>First note.</text:p>)"), std::string::npos) << body;
  EXPECT_NE(w.styles.find(R"(text:note-class="endnote")"), std::string::npos);
  EXPECT_NE(tag_with(w.styles, "text:notes-configuration", R"(text:note-class="endnote")").find(R"(style:num-format="i")"),
            std::string::npos);
}

TEST(OdtWriteReview, CommentsWithTheirRangesAndReplies) {
  doc::Document d = doc::Document::create();
  d.comments.emplace(1, doc::Comment{"Ann", "A", "2024-03-01T09:00:00Z", std::nullopt, false, story(d, doc::PartKind::Comment, "Check this.")});
  d.comments.emplace(2, doc::Comment{"Bo", "B", "", 1, true, story(d, doc::PartKind::Comment, "Checked.")});
  d.comments.emplace(3, doc::Comment{"Cy", "C", "", std::nullopt, false, story(d, doc::PartKind::Comment, "A point.")});
  doc::Paragraph p = with_object(para("before "), doc::obj::CommentStart{1});
  ASSERT_TRUE(p.insert_text(p.text.size(), "marked", {}));
  p = with_object(p, doc::obj::CommentEnd{1});
  p = with_object(p, doc::obj::CommentEnd{3});
  d.body = {doc::share_block(std::move(p))};
  const std::string body = write(d).body();
  const std::string first = element_with(body, "office:annotation", R"(office:name="__Annotation__1")");
  for (const char* piece : {"<dc:creator>Ann</dc:creator>", "<dc:date>2024-03-01T09:00:00</dc:date>",
                            "<meta:creator-initials>A</meta:creator-initials>", ">Check this.</text:p>"})
    EXPECT_NE(first.find(piece), std::string::npos) << piece << "\n" << first;
  // The reply has no marks of its own: it stands with the comment it answers, over the same
  // range, and says which one that is.
  const std::string reply = tag_with(body, "office:annotation", R"(office:name="__Annotation__2")");
  EXPECT_NE(reply.find(R"(loext:resolved="true")"), std::string::npos) << reply;
  EXPECT_NE(reply.find(R"(loext:parent-name="__Annotation__1")"), std::string::npos) << reply;
  EXPECT_NE(body.find(R"(marked<office:annotation-end office:name="__Annotation__1"/><office:annotation-end office:name="__Annotation__2"/>)"),
            std::string::npos)
      << body;
  // A comment with only its end marked stands there, on no range.
  EXPECT_NE(body.find("<office:annotation><dc:creator>Cy</dc:creator>"), std::string::npos) << body;
}

TEST(OdtWriteReview, TrackedChangesStayTracked) {
  doc::Document d = doc::Document::create();
  d.revisions = {{doc::RevisionKind::Insert, "Ann", "2024-03-01T09:00:00Z"},
                 {doc::RevisionKind::Delete, "Bo", "2024-03-02T10:00:00Z"},
                 {doc::RevisionKind::Format, "Cy", ""}};
  doc::Paragraph p = revised_para();
  doc::CharProps bolded;
  bolded.bold = true;
  bolded.fmtChange = doc::PropChange<doc::CharProps>{2, {}};
  ASSERT_TRUE(p.insert_text(p.text.size(), " bold", bolded));
  // Its mark is deleted too: it and the next paragraph read as one.
  p.mark.del = 1;
  doc::Paragraph next = para("joined");
  next.mark.ins = 0;
  d.body = {doc::share_block(std::move(p)), doc::share_block(std::move(next)), doc::share_block(para("after"))};
  const std::string content = write(d).content;
  const std::string body = write(d).body();
  const std::string changes = element_with(content, "text:tracked-changes", "");
  const auto region = [&](std::string_view id) { return element_with(changes, "text:changed-region", "text:id=\"" + std::string(id) + "\""); };
  EXPECT_NE(region("ct1").find("<text:insertion><office:change-info><dc:creator>Ann</dc:creator><dc:date>2024-03-01T09:00:00</dc:date>"),
            std::string::npos)
      << changes;
  EXPECT_NE(region("ct2").find(">gone</text:p></text:deletion>"), std::string::npos) << changes;
  EXPECT_NE(region("ct3").find("<text:format-change><office:change-info><dc:creator>Cy</dc:creator>"), std::string::npos) << changes;
  // The mark's deletion holds the paragraph break: two empty paragraphs.
  EXPECT_EQ(count(region("ct4"), "<text:p"), 2u) << changes;
  EXPECT_NE(body.find(R"(kept<text:s text:c="1"/><text:change-start text:change-id="ct1"/>new<text:s text:c="1"/><text:change-end text:change-id="ct1"/><text:change text:change-id="ct2"/>)"),
            std::string::npos)
      << body;
  EXPECT_NE(body.find(R"(<text:change text:change-id="ct4"/>joined)"), std::string::npos) << body;
  // The inserted mark of "joined" runs on into "after".
  EXPECT_NE(body.find(R"(joined<text:change-start text:change-id="ct5"/></text:p>)"), std::string::npos) << body;
  EXPECT_NE(body.find(R"(<text:change-end text:change-id="ct5"/>after)"), std::string::npos) << body;
  EXPECT_EQ(count(body.substr(body.find("</text:tracked-changes>")), "<text:p "), 2u) << body;
}

}  // namespace
