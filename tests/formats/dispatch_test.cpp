// Each interchange format through its one entry.
#include <gtest/gtest.h>

#include "doc/block.h"
#include "formats/dispatch.h"
#include "formats/html.h"
#include "formats/markdown.h"

namespace {

using formats::Format;

// The braces pick the string constructor that takes two iterators, so the bytes are copied
// unchanged and can be compared with what the text writers return.
std::string as_text(const std::vector<std::uint8_t>& b) { return {b.begin(), b.end()}; }

TEST(Dispatch, TextWritersAreTheFormatsOwn) {
  const doc::Document d = doc::Document::create();
  EXPECT_EQ(as_text(*formats::write_format(Format::markdown, d)), formats::markdown::write_markdown(d));
  EXPECT_EQ(as_text(*formats::write_format(Format::html, d)), formats::html::write_html(d));
}

TEST(Dispatch, LatexBothWays) {
  // The writer's own output is read back first, and even a newly created document must give a body
  // that is not empty.
  const auto written = formats::write_format(Format::latex, doc::Document::create());
  ASSERT_TRUE(written);
  EXPECT_TRUE(as_text(*written).starts_with("% Written by Scrivano.\n"));
  const auto reread = formats::read_format(Format::latex, *written);
  ASSERT_TRUE(reread);
  EXPECT_FALSE(reread->body.empty());
  const std::string source = "\\section{Hi}\nthere";
  const auto read = formats::read_format(Format::latex, std::vector<std::uint8_t>(source.begin(), source.end()));
  ASSERT_TRUE(read);
  // The heading is block 0 and "there" block 1. The size check must stop the test here, because
  // the next line indexes block 1.
  ASSERT_GE(read->body.size(), 2u);
  EXPECT_EQ(read->body[1]->para()->text, "there");
}

// Every document read comes back with a trailing paragraph in its block lists.
TEST(Dispatch, ReadDocumentsAreNormalised) {
  // The source ends with the table itself, so the paragraph expected at the end of the body has to
  // be added during the read.
  const std::string table = "| a |\n|---|\n| b |\n";
  const auto read = formats::read_format(Format::markdown, std::vector<std::uint8_t>(table.begin(), table.end()));
  ASSERT_TRUE(read);
  ASSERT_FALSE(read->body.empty());
  EXPECT_NE(read->body.back()->para(), nullptr);
}

}  // namespace
