/*
 * Checks how a document resolves a story and a path to a block, paragraph, table or block list,
 * and how it clamps, orders and walks positions. A path alternates a block index with a row and a
 * cell index, so a path to a block has 1, 4, 7 and so on entries. Most tests read the document
 * built by sample(), so a change to its shape shifts their expected paths. Const lookups answer a
 * bad path with null and mutable ones with an error; mutable ones also unshare the blocks on the
 * path, so earlier copies keep their text.
 */
#include "doc/paths.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "doc/document.h"
#include "document_test_util.h"

namespace doc {
namespace {

using namespace doc::test;

// Body: [0] "zero", [1] a 2x2 table whose cell (1, 1) holds "c11a" and a nested one-cell
// table with "deep", [2] "two".
Document sample() {
  // The order of the two blocks fixes the paths used below: "c11a" is at 1/1/1/0, the nested table
  // at 1/1/1/1 and "deep" at 1/1/1/1/0/0/0.
  Blocks cell11 = list_of({"c11a"});
  cell11.push_back(share_block(row_table({"deep"})));
  Table t = table_of({{list_of({"c00"}), list_of({"c01"})}, {list_of({"c10"}), cell11}});
  Blocks body = list_of({"zero"});
  body.push_back(share_block(std::move(t)));
  body.push_back(pb("two"));
  return doc_of(std::move(body));
}

TEST(DocPaths, ResolversFollowTablePaths) {
  const Document d = sample();
  const StoryRef b = StoryRef::body();
  EXPECT_EQ(d.para_at(b, {})->text, "zero");
  // Read 1/1/1/0 as body block 1, row 1, cell 1, block 0 of that cell.
  EXPECT_EQ(d.para_at(b, Path{1, 1, 1, 0})->text, "c11a");
  EXPECT_EQ(d.para_at(b, Path{1, 1, 1, 1, 0, 0, 0})->text, "deep");
  EXPECT_NE(d.table_at(b, Path{1, 1, 1, 1}), nullptr);
  EXPECT_EQ(d.para_at(b, Path{1}), nullptr);
  EXPECT_EQ(d.table_at(b, Path{0}), nullptr);
  EXPECT_TRUE(d.block_at(b, Path{1})->is_table());
  // blocks_at returns the list that the last index would point into, and that index may be out of
  // range: cell (0, 1) has one block, yet 9 is accepted.
  EXPECT_EQ(d.blocks_at(b, Path{1, 0, 1, 9}), &d.body[1]->table()->rows[0].cells[1].blocks);
  EXPECT_EQ(d.blocks_at(b, Path{5}), &d.body);
}

TEST(DocPaths, MalformedOrDanglingPathsNameNothing) {
  const Document d = sample();
  // Lengths 2, 3, 5 and 6 do not fit the block, row, cell pattern. 0/0/0/0 and 1/1/1/0/0/0/0 have
  // a valid length but try to descend through a paragraph, and the rest run past a row, cell or
  // block count.
  const std::vector<Path> bad{
      {0, 0},       {1, 0, 0},          {1, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0},
      {0, 0, 0},    {0, 0, 0, 0},       {1, 2, 0, 0},    {1, 0, 2, 0},
      {3},          {1, 1, 1, 0, 0, 0, 0},
  };
  for (const Path& p : bad) {
    EXPECT_EQ(d.block_at(StoryRef::body(), p), nullptr) << path_text(p);
  }
  EXPECT_EQ(d.para_at(StoryRef::of_part(3), Path{0}), nullptr);
}

TEST(DocPaths, MutableResolverErrors) {
  Document d = sample();
  const StoryRef b = StoryRef::body();
  struct Case {
    StoryRef story;
    Path path;
    bool table;
    std::string text;
  };
  // The shape of the path is judged before the story: for the missing part 9, path 0 reports the
  // story but the malformed 0/1 reports the path. A failed table lookup uses the same "no
  // paragraph" wording.
  const std::vector<Case> cases{
      {b, {0, 0, 0, 0}, false, "no paragraph at 0/0/0/0"},
      {StoryRef::of_part(9), {0}, false, "no story Part(9)"},
      {StoryRef::of_part(9), {0, 1}, false, "no paragraph at 0/1"},
      {b, {0}, true, "no paragraph at 0"},
      {b, {1}, false, "no paragraph at 1"},
      {b, {7}, false, "no paragraph at 7"},
      {b, {1, 1, 2, 0}, false, "no paragraph at 1/1/2/0"},
  };
  for (const Case& c : cases) {
    const std::string got = c.table ? d.table_mut(c.story, c.path).error().text()
                                    : d.para_mut(c.story, c.path).error().text();
    EXPECT_EQ(got, c.text);
  }
  EXPECT_EQ(d.para_mut(b, Path{0, 0, 0, 0}).error(), EditError::no_paragraph("0/0/0/0"));
  EXPECT_EQ(d.para_mut(StoryRef::of_part(9), Path{0}).error(),
            EditError::no_story(StoryRef::of_part(9)));
  // The last index of blocks_mut is not checked.
  EXPECT_EQ(*d.blocks_mut(b, Path{7}), &d.body);
}

TEST(DocPaths, CopyOnWriteLeavesSnapshotsAlone) {
  Document d = sample();
  // The copy shares its block pointers with d, so para_mut has to copy what lies on the path
  // before it hands out something writable.
  const Document snapshot = d;
  const Path deep{1, 1, 1, 1, 0, 0, 0};
  auto p = d.para_mut(StoryRef::body(), deep);
  ASSERT_TRUE(p);
  ASSERT_TRUE((*p)->insert_text(0, "very ", CharProps{}));

  EXPECT_EQ(para_of(d, deep).text, "very deep");
  EXPECT_EQ(para_of(snapshot, deep).text, "deep");
  // The path's tables and the paragraph were copied; everything else is still shared.
  EXPECT_NE(d.body[1].get(), snapshot.body[1].get());
  EXPECT_EQ(d.body[0].get(), snapshot.body[0].get());
  EXPECT_EQ(d.body[2].get(), snapshot.body[2].get());
  const Table& mine = *d.body[1]->table();
  const Table& theirs = *snapshot.body[1]->table();
  // Copying a table copies the pointers in its cells, not the blocks behind them, so cells off the
  // path stay shared. The same holds for "c11a", which sits in the same cell as the nested table.
  EXPECT_EQ(mine.rows[0].cells[0].blocks[0].get(), theirs.rows[0].cells[0].blocks[0].get());
  EXPECT_EQ(mine.rows[1].cells[1].blocks[0].get(), theirs.rows[1].cells[1].blocks[0].get());
  EXPECT_NE(mine.rows[1].cells[1].blocks[1].get(), theirs.rows[1].cells[1].blocks[1].get());

  // A second edit finds the blocks unshared and changes them in place.
  const Block* table_before = d.body[1].get();
  // No edit is needed here: a needless copy would already have replaced the pointer in d.body[1].
  ASSERT_TRUE(d.para_mut(StoryRef::body(), deep));
  EXPECT_EQ(d.body[1].get(), table_before);
}

TEST(DocPaths, ClampPos) {
  Document d = sample();
  // The literal is split because b is a hex digit and would otherwise be read as part of the last
  // escape. The text has 5 bytes, with the euro sign at 1 to 3.
  d.body[2] = pb("a\xE2\x82\xAC" "b");  // a, euro sign (3 bytes), b
  d.parts[4] = Part{PartKind::Footnote, list_of({"note"})};
  struct Case {
    Pos in;
    Pos out;
  };
  // A path that names no paragraph falls back to the last paragraph sorting before it, and the
  // offset is then clamped to that text: 1/1/1/9 lands on 1/1/1/1/0/0/0. A missing part falls back
  // to the body, while an empty path comes back unchanged.
  const std::vector<Case> cases{
      {at({2}, 2), at({2}, 1)},                       // inside the euro sign
      {at({2}, 3), at({2}, 1)},
      {at({2}, 4), at({2}, 4)},
      {at({2}, 99), at({2}, 5)},                      // past the end
      {at({9}, 99), at({2}, 5)},                      // past the last block
      {at({1}, 3), at({0}, 3)},                       // the table block itself
      {at({1, 1, 1, 1}, 1), at({1, 1, 1, 0}, 1)},     // a nested table
      {at({1, 1, 1, 9}, 0), at({1, 1, 1, 1, 0, 0, 0}, 0)},
      {at({0}, 2, StoryRef::of_part(8)), at({0}, 2)},  // a missing part
      {at({3}, 2, StoryRef::of_part(4)), at({0}, 2, StoryRef::of_part(4))},
      {at({}, 1), at({}, 1)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(d.clamp_pos(c.in), c.out) << c.in.fmt() << " " << c.in.off;
  }
  // Every paragraph path sorts after the given one: the first paragraph.
  Document tables_first = doc_of(one(row_table({"x"})));
  tables_first.body.push_back(pb("y"));
  EXPECT_EQ(tables_first.clamp_pos(at({0}, 5)), at({0, 0, 0, 0}, 1));
}

TEST(DocPaths, StoryEdgesAndNeighbours) {
  const Document d = sample();
  const StoryRef b = StoryRef::body();
  EXPECT_EQ(d.story_start(b), at({0}, 0));
  EXPECT_EQ(d.story_end(b), at({2}, 3));
  // A missing part still yields a position, block 0 at offset 0, rather than an error.
  EXPECT_EQ(d.story_end(StoryRef::of_part(1)), at({0}, 0, StoryRef::of_part(1)));

  const std::vector<Path> paths = d.para_paths(b);
  // Paragraphs come in reading order, row by row, with a nested table's paragraphs at the place of
  // that table. Neighbour lookups step through this order, so a path that is not in the list has
  // no neighbour.
  EXPECT_EQ(paths, (std::vector<Path>{{0}, {1, 0, 0, 0}, {1, 0, 1, 0}, {1, 1, 0, 0},
                                      {1, 1, 1, 0}, {1, 1, 1, 1, 0, 0, 0}, {2}}));
  EXPECT_EQ(para_count(d.body), paths.size());
  EXPECT_EQ(d.next_para_path(b, Path{1, 1, 1, 0}), (Path{1, 1, 1, 1, 0, 0, 0}));
  EXPECT_EQ(d.prev_para_path(b, Path{1, 0, 0, 0}), (Path{0}));
  EXPECT_EQ(d.next_para_path(b, Path{2}), std::nullopt);
  EXPECT_EQ(d.prev_para_path(b, Path{0}), std::nullopt);
  EXPECT_EQ(d.next_para_path(b, Path{1}), std::nullopt);  // a table's path
}

TEST(DocPaths, ParagraphsBelowSixteenNestedTablesAreNotListed) {
  Blocks body;
  body.push_back(share_block(nested_tables(16, "in")));
  body.push_back(share_block(nested_tables(17, "out")));
  const Document d = doc_of(std::move(body));
  const std::vector<Path> paths = d.para_paths(StoryRef::body());
  ASSERT_EQ(paths.size(), 1u);
  // One body index plus a row, cell and block index for each of 16 tables gives 49 entries. The
  // paragraph in the 17th table is left out of the count as well, so both functions agree.
  EXPECT_EQ(paths[0].size(), 1u + 3 * 16);
  EXPECT_EQ(para_of(d, paths[0]).text, "in");
  EXPECT_EQ(para_count(d.body), 1u);
}

TEST(DocPaths, DocumentOrder) {
  const StoryRef part = StoryRef::of_part(1);
  struct Case {
    Pos earlier;
    Pos later;
  };
  // The body precedes the parts, and parts go by number. Paths are compared before offsets, and a
  // path that is a prefix of another comes first, so 2 at offset 7 precedes 2/0/0/0 at offset 0.
  const std::vector<Case> cases{
      {at({9}, 9), at({0}, 0, part)},
      {at({0, 1, 1, 0}, 5), at({1}, 0)},
      {at({2}, 7), at({2, 0, 0, 0}, 0)},
      {at({2}, 1), at({2}, 2)},
      {at({0}, 0, part), at({0}, 0, StoryRef::of_part(2))},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Pos::order_pair(c.later, c.earlier), std::make_pair(c.earlier, c.later));
    EXPECT_EQ(Pos::order_pair(c.earlier, c.later), std::make_pair(c.earlier, c.later));
  }
  EXPECT_EQ(path_text(Path{0, 3, 1, 0, 2}), "0/3/1/0/2");
  EXPECT_EQ(path_with_last(Path{1, 2, 3, 4}, 9), (Path{1, 2, 3, 9}));
  // An empty path has no last index to replace and stays empty.
  EXPECT_EQ(path_with_last(Path{}, 9), Path{});
}

}  // namespace
}  // namespace doc
