/*
 * Checks a text holder that shares one node among equal texts and otherwise behaves like an
 * optional string. The sharing tests compare live_count before and after a scope, so a leaked node
 * shows up as a difference. The last test uses the holder through character properties.
 */
#include "doc/interned_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "doc/char_props.h"

namespace {

using doc::InternedText;

TEST(InternedText, EqualTextsShareOneNodeAndTheLastHolderFreesIt) {
  // The count covers the whole process, so the tests compare against a starting value instead of a
  // fixed number.
  const std::size_t before = InternedText::live_count();
  {
    InternedText a(std::string("interned-share-test"));
    InternedText b("interned-share-test");
    const InternedText c = a;
    EXPECT_EQ(&*a, &*b);
    EXPECT_EQ(&*a, &*c);
    EXPECT_EQ(InternedText::live_count(), before + 1);
    // After these two steps c is the last holder of the first text and b holds a new one, hence
    // two nodes above the start.
    a.reset();
    b = InternedText("interned-share-test-other");
    EXPECT_EQ(*c, "interned-share-test");
    EXPECT_EQ(InternedText::live_count(), before + 2);
  }
  EXPECT_EQ(InternedText::live_count(), before);
}

TEST(InternedText, ReadsLikeAnOptionalText) {
  const InternedText unset;
  const InternedText empty("");
  const InternedText set("Hyperlink");
  EXPECT_FALSE(unset.has_value());
  EXPECT_TRUE(empty.has_value());
  EXPECT_NE(unset, empty);  // an empty text is set
  EXPECT_EQ(unset, std::nullopt);
  EXPECT_NE(unset, "");
  EXPECT_EQ(set, "Hyperlink");
  EXPECT_EQ(set, std::string("Hyperlink"));
  EXPECT_EQ(set, std::optional<std::string>("Hyperlink"));
  EXPECT_EQ(unset, std::optional<std::string>());
  EXPECT_NE(set, std::optional<std::string>());
  EXPECT_EQ(unset.value_or("Aptos"), "Aptos");
  EXPECT_EQ(set.value_or("Aptos"), "Hyperlink");
  EXPECT_EQ(set->size(), 9u);
  EXPECT_THROW((void)unset.value(), std::bad_optional_access);
  const std::optional<std::string> out = set;
  EXPECT_EQ(out, "Hyperlink");
  // An unset holder sorts before a set one, even one with an empty text.
  EXPECT_TRUE(unset < empty);
  EXPECT_TRUE(InternedText("a") < InternedText("b"));
  EXPECT_FALSE(set < set);
}

TEST(InternedText, MovesAndSelfAssignmentKeepTheCount) {
  const std::size_t before = InternedText::live_count();
  {
    InternedText a("interned-move-test");
    InternedText b = std::move(a);
    EXPECT_FALSE(a.has_value());  // NOLINT: a moved-from holder is unset
    // Here b is the only holder, so an assignment that released the old node before taking the new
    // one would lose the text.
    b = b;
    InternedText& same = b;
    b = std::move(same);
    EXPECT_EQ(b, "interned-move-test");
    EXPECT_EQ(InternedText::live_count(), before + 1);
  }
  EXPECT_EQ(InternedText::live_count(), before);
}

// Threads that make, copy and drop the same few texts: every node is freed once, none early.
TEST(InternedText, ThreadsShareAndDropTextsSafely) {
  const std::size_t before = InternedText::live_count();
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < 20000; ++i) {
        // Eight threads share three texts, so one thread may drop the last holder of a text while
        // another is asking for it.
        InternedText a("interned-thread-" + std::to_string((i + t) % 3));
        InternedText b = a;
        a.reset();
        if (*b != "interned-thread-" + std::to_string((i + t) % 3)) std::abort();
      }
    });
  }
  // The count is meaningful only after the join, since a running thread may still hold texts.
  for (std::thread& th : threads) th.join();
  EXPECT_EQ(InternedText::live_count(), before);
}

TEST(InternedText, CharPropsCompareTextsByContent) {
  doc::CharProps a;
  a.font = std::string("Georgia");
  a.link = "https://example.org/a";
  doc::CharProps b;
  b.font = "Georgia";
  EXPECT_NE(a, b);
  b.link = std::string("https://example.org/") + "a";
  EXPECT_EQ(a, b);
  // Overlaying props with nothing set must leave the font and the link alone.
  b.overlay(doc::CharProps{});
  EXPECT_EQ(a, b);
  EXPECT_EQ(a.continuation().link, std::nullopt);
  EXPECT_EQ(a.to_effective().font, "Georgia");
}

}  // namespace
