// The picture rules of an HTML import, one rule per test.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/io.h"
#include "formats/model.h"

namespace {

namespace fs = std::filesystem;
using engine::io::LocalPictures;

class Pictures : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at once apart. Tests within one process reuse
    // the path, so leftovers are removed before the tree is built.
    root_ = fs::temp_directory_path() / ("local_pictures_" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "site" / "img");
    // canonical() fails on a path that does not exist, so the folder is made first.
    base_ = fs::canonical(root_ / "site");
    write(base_ / "img" / "a.png", "AAAA");
    write(root_ / "secret.png", "SECRET");
  }
  void TearDown() override { fs::remove_all(root_); }

  static void write(const fs::path& p, const std::string& bytes) {
    // The temporary stream closes at the end of the statement, so the bytes are written before a
    // test loads the file. Existing content is replaced.
    std::ofstream(p, std::ios::binary) << bytes;
  }
  LocalPictures pictures(std::uint64_t max = LocalPictures::kMaxPictureBytes,
                         std::uint64_t budget = LocalPictures::kBudgetBytes) const {
    return LocalPictures(base_, formats::model::percent_decode, max, budget);
  }
  static std::string text(const LocalPictures::SharedPicture& p) {
    return p ? std::string(p->begin(), p->end()) : std::string("<none>");
  }

  fs::path root_;
  fs::path base_;
};

TEST_F(Pictures, RelativePathInsideTheFolderLoads) {
  LocalPictures p = pictures();
  EXPECT_EQ(text(p.load("img/a.png")), "AAAA");
  EXPECT_EQ(text(p.load("./img/../img/a.png")), "AAAA");
}

TEST_F(Pictures, QueryAndFragmentAreCutOff) {
  LocalPictures p = pictures();
  EXPECT_EQ(text(p.load("img/a.png?v=1#top")), "AAAA");
  EXPECT_EQ(text(p.load("?v=1")), "<none>");
  EXPECT_EQ(text(p.load("")), "<none>");
}

TEST_F(Pictures, SchemesDrivesAndNetworkPathsGiveNone) {
  LocalPictures p = pictures();
  for (const char* ref : {"file:img/a.png", "http://x/img/a.png", "C:img/a.png", "c:\\img\\a.png",
                          "//server/img/a.png"}) {
    EXPECT_EQ(text(p.load(ref)), "<none>") << ref;
  }
  write(base_ / "img" / "b:c.png", "COLON");
  EXPECT_EQ(text(p.load("img/b:c.png")), "COLON");  // a colon after a slash is part of a name
}

TEST_F(Pictures, AbsolutePathsGiveNoneEvenWhenEscaped) {
  LocalPictures p = pictures();
  const std::string absolute = (base_ / "img" / "a.png").string();
  EXPECT_EQ(text(p.load(absolute)), "<none>");
  // "%2F" stands in for the dropped leading slash and decodes to the same absolute path, so the
  // rule must also hold after decoding.
  EXPECT_EQ(text(p.load("%2F" + absolute.substr(1))), "<none>");
}

TEST_F(Pictures, EscapesMustDecodeToUtf8WithoutNul) {
  write(base_ / "img" / "\xC3\xA9t\xC3\xA9.png", "ETE");
  LocalPictures p = pictures();
  EXPECT_EQ(text(p.load("img/%C3%A9t%C3%A9.png")), "ETE");
  // %E9 decodes to a lone 0xE9 byte, which is not valid UTF-8; the name above spells the letter as
  // the two bytes C3 A9.
  EXPECT_EQ(text(p.load("img/%E9t%E9.png")), "<none>");
  EXPECT_EQ(text(p.load("img/a.png%00.txt")), "<none>");
}

TEST_F(Pictures, ParentStepsCannotLeaveTheFolder) {
  LocalPictures p = pictures();
  EXPECT_EQ(text(p.load("../secret.png")), "<none>");
  // %2E is a dot, so this decodes to img/../../secret.png: one step back to the base, the next out
  // of it, to a file that exists.
  EXPECT_EQ(text(p.load("img/%2E%2E/%2E%2E/secret.png")), "<none>");
  EXPECT_EQ(text(p.load("img/missing.png")), "<none>");
}

TEST_F(Pictures, WithoutABaseFolderNothingLoads) {
  LocalPictures p(std::nullopt, formats::model::percent_decode);
  EXPECT_EQ(text(p.load("img/a.png")), "<none>");
}

TEST_F(Pictures, LinksAndFoldersAreRefused) {
  // This link's target lies inside the folder and loads by its own name, so the refusal is about
  // the link, not where it leads.
  fs::create_symlink(base_ / "img" / "a.png", base_ / "img" / "inside.png");
  fs::create_symlink(root_ / "secret.png", base_ / "img" / "outside.png");
  fs::create_directory_symlink(root_, base_ / "up");
  LocalPictures p = pictures();
  EXPECT_EQ(text(p.load("img/inside.png")), "<none>");
  EXPECT_EQ(text(p.load("img/outside.png")), "<none>");
  EXPECT_EQ(text(p.load("up/secret.png")), "<none>");
  EXPECT_EQ(text(p.load("img")), "<none>");
  // Opening a pipe for reading normally waits for a writer, and none comes here: a loader that
  // opened it that way would hang the test.
  ASSERT_EQ(::mkfifo((base_ / "pipe.png").c_str(), 0600), 0);
  EXPECT_EQ(text(p.load("pipe.png")), "<none>");  // refused before it could block
}

TEST_F(Pictures, PerPictureLimit) {
  write(base_ / "four.png", "1234");
  write(base_ / "five.png", "12345");
  LocalPictures p = pictures(4);
  EXPECT_EQ(text(p.load("four.png")), "1234");
  EXPECT_EQ(text(p.load("five.png")), "<none>");
  // The refused picture is charged too: 4 bytes for the first and 5 for the second.
  EXPECT_EQ(p.remaining_budget(), LocalPictures::kBudgetBytes - 4 - 5);
}

TEST_F(Pictures, RealPerPictureLimitOn256MiBPlusOne) {
  const fs::path big = base_ / "big.png";
  write(big, "");
  // truncate() needs an existing file, hence the empty write; it sets the size without the test
  // having to write that many bytes.
  ASSERT_EQ(::truncate(big.c_str(), LocalPictures::kMaxPictureBytes + 1), 0);
  LocalPictures p = pictures();
  EXPECT_EQ(text(p.load("big.png")), "<none>");
}

TEST_F(Pictures, BudgetRunsOut) {
  write(base_ / "six.png", "123456");
  LocalPictures p = pictures(LocalPictures::kMaxPictureBytes, 10);
  EXPECT_EQ(text(p.load("img/a.png")), "AAAA");  // budget 6 left
  EXPECT_EQ(text(p.load("six.png")), "123456");  // 0 left
  EXPECT_EQ(text(p.load("img/a.png")), "<none>");  // even from the cache
  EXPECT_EQ(p.remaining_budget(), 0u);

  LocalPictures q = pictures(LocalPictures::kMaxPictureBytes, 5);
  EXPECT_EQ(text(q.load("six.png")), "<none>");  // more than the budget was read: all of it is spent
  EXPECT_EQ(q.remaining_budget(), 0u);
}

TEST_F(Pictures, RepeatedPicturesComeFromTheCache) {
  LocalPictures p = pictures();
  const auto first = p.load("img/a.png");
  write(base_ / "img" / "a.png", "CHANGED");
  const auto second = p.load("img//a.png#again");
  // Two null results would compare equal below, so both must hold a picture first.
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first.get(), second.get());  // read from disk once
  // A cache hit costs the budget as much as a read: 4 + 4 = 8.
  EXPECT_EQ(p.remaining_budget(), LocalPictures::kBudgetBytes - 8);
}

TEST_F(Pictures, CacheHoldsAtMost64Entries) {
  for (int i = 0; i < 65; ++i) write(base_ / (std::to_string(i) + ".png"), "x");
  LocalPictures p = pictures();
  for (int i = 0; i < 65; ++i) ASSERT_TRUE(p.load(std::to_string(i) + ".png"));
  // Changing files after they were loaded tells the two sources apart: old bytes come from the
  // cache, new ones from disk.
  write(base_ / "0.png", "y");
  write(base_ / "64.png", "z");
  EXPECT_EQ(text(p.load("0.png")), "x");   // cached
  EXPECT_EQ(text(p.load("64.png")), "z");  // past the cache: read again
}

}  // namespace
