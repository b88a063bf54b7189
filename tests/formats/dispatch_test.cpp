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

TEST(Dispatch, UnknownExtensionsAnswerNone) {
  const doc::Document d = doc::Document::create();
  for (std::string_view ext : {"xyz", ""}) {
    const auto written = formats::export_by_extension(ext, d);
    ASSERT_TRUE(written);
    EXPECT_FALSE(written->has_value()) << ext;
  }
  const std::vector<std::uint8_t> bytes{'a'};
  for (std::string_view ext : {"xyz", ""}) {
    const auto read = formats::import_by_extension(ext, bytes);
    ASSERT_TRUE(read);
    EXPECT_FALSE(read->has_value()) << ext;
  }
}

TEST(Dispatch, RtfBothWaysWithTheReadersErrorUnchanged) {
  const auto written = formats::export_by_extension(".RTF", doc::Document::create());
  ASSERT_TRUE(written && written->has_value());
  const std::vector<std::uint8_t>& rtf = **written;
  EXPECT_EQ(std::string(rtf.begin(), rtf.begin() + 6), "{\\rtf1");
  const auto read = formats::import_by_extension("rtf", rtf);
  ASSERT_TRUE(read && read->has_value());
  EXPECT_FALSE((*read)->body.empty());
  const auto bad = formats::import_by_extension("rtf", std::vector<std::uint8_t>{'a'});
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().text, "not an RTF document (it doesn't start with {\\rtf)");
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

TEST(Dispatch, LatexBothWays) {
  const doc::Document d = doc::Document::create();
  for (std::string_view ext : {"tex", ".LTX", "latex"}) {
    const auto written = formats::export_by_extension(ext, d);
    ASSERT_TRUE(written && written->has_value()) << ext;
    const std::string text((*written)->begin(), (*written)->end());
    EXPECT_TRUE(text.starts_with("% Written by Scrivano.\n")) << ext;
    const auto read = formats::import_by_extension(ext, **written);
    ASSERT_TRUE(read && read->has_value()) << ext;
    EXPECT_FALSE((*read)->body.empty());
  }
  const std::string source = "\\section{Hi}\nthere";
  const auto read = formats::import_by_extension("tex", std::vector<std::uint8_t>(source.begin(), source.end()));
  ASSERT_TRUE(read && read->has_value());
  ASSERT_GE((*read)->body.size(), 2u);
  EXPECT_EQ((*read)->body[1]->para()->text, "there");
}
