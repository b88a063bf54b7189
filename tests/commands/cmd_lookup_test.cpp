/*
 * Builds small documents whose paragraphs end in a bookmark start, takes the list the document
 * reports, and checks that lookup by name gives a pointer into that list, or null without an exact
 * match.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "doc/document.h"
#include "commands/command_kit_lookup.h"

namespace {

// The bookmark goes in at the end of the text, so its offset equals the byte length of `before`:
// "one" puts it at 3.
doc::Paragraph para_with_bookmark(std::string_view before, std::string_view name) {
  doc::Paragraph p = doc::Paragraph::from_text(before, doc::CharProps{});
  EXPECT_TRUE(p.insert_object(p.text.size(), doc::InlineObject::BookmarkStart{std::string(name)}, doc::CharProps{})
                  .has_value());
  return p;
}

TEST(FindBookmark, FirstExactMatchInDocumentOrder) {
  doc::Document d = doc::Document::create();
  d.body.clear();
  d.body.push_back(doc::share_block(para_with_bookmark("one", "Intro")));
  d.body.push_back(doc::share_block(para_with_bookmark("two", "intro")));
  d.body.push_back(doc::share_block(para_with_bookmark("three", "Intro")));
  const std::vector<commands::BookmarkEntry> marks = d.bookmarks();
  ASSERT_EQ(marks.size(), 3u);

  const commands::BookmarkEntry* first = commands::find_bookmark(marks, "Intro");
  ASSERT_NE(first, nullptr);
  // Comparing addresses, not names, tells this entry from the third one, which is also called
  // "Intro".
  EXPECT_EQ(first, &marks[0]);
  EXPECT_EQ(first->second.path, doc::Path{0});
  EXPECT_EQ(first->second.off, 3u);

  const commands::BookmarkEntry* lower = commands::find_bookmark(marks, "intro");
  ASSERT_NE(lower, nullptr);
  EXPECT_EQ(lower->second.path, doc::Path{1});
}

TEST(FindBookmark, NoMatch) {
  const std::vector<commands::BookmarkEntry> marks{{"Intro", doc::Pos{}}};
  // Case and a trailing blank both count.
  EXPECT_EQ(commands::find_bookmark(marks, "INTRO"), nullptr);
  EXPECT_EQ(commands::find_bookmark(marks, "Intro "), nullptr);
  EXPECT_EQ(commands::find_bookmark(marks, ""), nullptr);
  EXPECT_EQ(commands::find_bookmark({}, "Intro"), nullptr);
}

}  // namespace
