// Formats by file extension.
#include <gtest/gtest.h>

#include "doc/block.h"
#include "formats/dispatch.h"
#include "formats/html.h"
#include "formats/markdown.h"

namespace {

std::string as_text(const std::vector<std::uint8_t>& b) { return {b.begin(), b.end()}; }

TEST(Dispatch, ExtensionNormalisation) {
  struct Case {
    std::string_view extension;
    std::string_view want;  // the writer's output or "" for none
  };
  const doc::Document d = doc::Document::create();
  const std::string md = formats::markdown::write_markdown(d);
  const std::string html = formats::html::write_html(d);
  const Case cases[] = {
      {"MD", md}, {".Md", md}, {"..markdown", md}, {"htm", html}, {"html", html}, {"XHTML", html},
      {"", ""},   {".", ""},   {"mdx", ""},        {"mkd", ""},   {"htmlx", ""},
  };
  for (const Case& c : cases) {
    const auto got = formats::export_by_extension(c.extension, d);
    ASSERT_TRUE(got) << c.extension;
    if (c.want.empty()) {
      EXPECT_FALSE(got->has_value()) << c.extension;
    } else {
      ASSERT_TRUE(got->has_value()) << c.extension;
      EXPECT_EQ(as_text(**got), c.want) << c.extension;
    }
  }
  EXPECT_EQ(as_text(**formats::export_by_extension("txt", d)), "");
}

TEST(Dispatch, FormatsOfLaterReadersAndWritersAnswerNone) {
  const doc::Document d = doc::Document::create();
  for (std::string_view ext : {"rtf", "tex", "ltx", "latex"}) {
    const auto written = formats::export_by_extension(ext, d);
    ASSERT_TRUE(written);
    EXPECT_FALSE(written->has_value()) << ext;
  }
  const std::vector<std::uint8_t> bytes{'a'};
  for (std::string_view ext : {"rtf", "tex", "xyz", ""}) {
    const auto read = formats::import_by_extension(ext, bytes);
    ASSERT_TRUE(read);
    EXPECT_FALSE(read->has_value()) << ext;
  }
}

TEST(Dispatch, ImportsPlainText) {
  const std::vector<std::uint8_t> bytes{'a', '\n', 'b'};
  const auto read = formats::import_by_extension(".TXT", bytes);
  ASSERT_TRUE(read && read->has_value());
  ASSERT_EQ((*read)->body.size(), 2u);
  EXPECT_EQ((*read)->body[1]->para()->text, "b");
  const auto empty = formats::import_by_extension("text", {});
  ASSERT_TRUE(empty && empty->has_value());
  EXPECT_EQ((*empty)->body.size(), 1u);
}

}  // namespace
