// Lists: each list of the document is a list style of its own with its levels' labels, a list
// the text interrupts goes on in a later text:list, and an item states its number only where
// the package's own count would give another, so that every label reads as the document has
// it.
#include <gtest/gtest.h>

#include "write_fixtures.h"

namespace {

using namespace write_fixtures;

doc::Paragraph item(std::string_view text, std::uint32_t num, std::uint8_t level = 0) {
  doc::Paragraph p = para(text);
  p.props.numbering = doc::NumRef{num, level};
  return p;
}

std::vector<std::string> list_tags(std::string_view body) {
  std::vector<std::string> out;
  for (std::size_t at = body.find("<text:list "); at != std::string_view::npos; at = body.find("<text:list ", at + 1))
    out.emplace_back(body.substr(at, body.find('>', at) - at + 1));
  return out;
}

TEST(OdtWriteLists, LevelsOfTheListStyle) {
  doc::Document d = doc::Document::create();
  const std::uint32_t num = d.numbering.add_list(doc::ListKind::of(doc::ListKind::Kind::Number));
  doc::AbstractNum& levels = d.numbering.abstracts.back();
  levels.levels[0].text = "(%1)";
  levels.levels[0].start = 4;
  levels.levels[0].chr.bold = true;
  levels.levels[1].text = "%1.%2.";
  levels.levels[1].format = doc::NumFormat::Decimal;
  levels.levels[2].text = "%1-%3";
  levels.levels[3] = doc::Level::bullet(3, U'\uF0B7');
  levels.levels[3].chr.font = "Symbol";
  d.body = {doc::share_block(item("a", num))};
  const std::string styles = write(d).styles;
  const std::string list = element_with(styles, "text:list-style", "style:name=\"L" + std::to_string(num) + "\"");
  ASSERT_FALSE(list.empty()) << styles;
  const std::string first = tag_with(list, "text:list-level-style-number", R"(text:level="1")");
  for (const char* piece : {R"(style:num-prefix="(")", R"x(style:num-suffix=")")x", R"(style:num-format="1")", R"(text:start-value="4")",
                            R"(text:style-name="ListLabel1")"})
    EXPECT_NE(first.find(piece), std::string::npos) << piece << "\n" << first;
  EXPECT_NE(style_element(styles, "ListLabel1").find(R"(fo:font-weight="bold")"), std::string::npos);
  const std::string second = tag_with(list, "text:list-level-style-number", R"(text:level="2")");
  EXPECT_NE(second.find(R"(style:num-suffix="." style:num-format="1" text:display-levels="2")"), std::string::npos) << second;
  // A label whose numbers are not joined by full stops keeps its whole template.
  const std::string third = tag_with(list, "text:list-level-style-number", R"(text:level="3")");
  EXPECT_NE(third.find(R"(loext:num-list-format="%1%-%3%")"), std::string::npos) << third;
  const std::string bullet = element_with(list, "text:list-level-style-bullet", R"(text:level="4")");
  EXPECT_NE(bullet.find("text:bullet-char=\"\uF0B7\""), std::string::npos) << bullet;
  EXPECT_NE(bullet.find(R"(fo:font-family="Symbol")"), std::string::npos) << bullet;
}

TEST(OdtWriteLists, ItemsKeepTheirNumbers) {
  doc::Document d = doc::Document::create();
  const std::uint32_t num = d.numbering.add_list(doc::ListKind::of(doc::ListKind::Kind::Number));
  // Another instance of the same definition without overrides counts on from the first.
  const std::uint32_t same = num + 1;
  d.numbering.nums.push_back(doc::Num{same, d.numbering.num(num)->abstractId, {}, {}});
  const std::uint32_t restarted = *d.numbering.restart_num(num);
  d.body.clear();
  for (doc::Paragraph p : {item("a", num), item("a.1", num, 1), item("b", num), para("between"), item("c", num),
                           item("d", same), item("fresh", restarted)})
    d.body.push_back(doc::share_block(std::move(p)));
  const std::string body = write(d).body();
  const std::string L = "L" + std::to_string(num);
  EXPECT_EQ(list_tags(body),
            (std::vector<std::string>{"<text:list text:style-name=\"" + L + "\" xml:id=\"list1\">",
                                      "<text:list text:style-name=\"" + L + "\" text:continue-list=\"list1\">",
                                      "<text:list text:style-name=\"L" + std::to_string(same) + "\" xml:id=\"list2\">",
                                      "<text:list text:style-name=\"L" + std::to_string(restarted) + "\" xml:id=\"list3\">"}))
      << body;
  // "a.1" is nested in "a"'s item; "c" goes on as 3 by itself, "d" states its 4, "fresh" counts
  // from 1 again as a new list does.
  EXPECT_NE(body.find(">a</text:p><text:list><text:list-item><text:p"), std::string::npos) << body;
  EXPECT_EQ(count(body, "text:start-value"), 1u) << body;
  EXPECT_NE(body.find(R"(<text:list-item text:start-value="4"><text:p)"), std::string::npos) << body;
  // An item's paragraph style names its list.
  const Written w = write(d);
  const std::string first = tag_with(w.body(), "text:p", "text:style-name");
  EXPECT_NE(style_element(w.content, style_of(first)).find("style:list-style-name=\"" + L + "\""), std::string::npos);
}

// A list whose first item is at the second level, under a first level that starts at 3:
// the item is "3.1" in the document, and the level above it holds only the nested list.
TEST(OdtWriteLists, AnItemUnderAnEmptyOuterLevelKeepsItsNumber) {
  doc::Document d = doc::Document::create();
  const std::uint32_t num = d.numbering.add_list(doc::ListKind::of(doc::ListKind::Kind::Number));
  doc::AbstractNum& levels = d.numbering.abstracts.back();
  levels.levels[0].start = 3;
  levels.levels[0].text = "%1";
  levels.levels[1].text = "%1.%2";
  d.body = {doc::share_block(item("first", num, 1)), doc::share_block(para("between")),
            doc::share_block(item("second", num, 1))};
  const Written w = write(d);
  const std::string body = w.body();
  EXPECT_EQ(count(body, "<text:list-item><text:list><text:list-item><text:p"), 2u) << body;
  EXPECT_EQ(body.find("text:start-value"), std::string::npos) << body;
  const std::string list = element_with(w.styles, "text:list-style", "style:name=\"L" + std::to_string(num) + "\"");
  EXPECT_NE(tag_with(list, "text:list-level-style-number", R"(text:level="1")").find(R"(text:start-value="3")"),
            std::string::npos);
}

}  // namespace
