// The orders of the sorting commands: the paragraph sort's keys, the table sort's row keys
// and the cell texts and numbers they read.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "base/merge_sort.h"
#include "doc/block.h"
#include "commands/format/para_handlers.h"
#include "commands/command_kit_sort.h"
#include "commands/table/table_text.h"

namespace {

using commands::compare_sort_keys;

doc::BlockPtr para(const std::string& text) {
  return doc::share_block(doc::Paragraph::from_text(text, {}));
}

// Both keys are built from the blocks, so key extraction and comparison are tested together. The
// descending flag goes to the comparison instead of swapping the arguments, so that ties stay
// false in both directions.
bool block_less(const doc::BlockPtr& a, const doc::BlockPtr& b, bool descending = false) {
  return commands::para::sort_keys_less(commands::para::sort_key(a), commands::para::sort_key(b), descending);
}

bool para_less(const std::string& a, const std::string& b, bool descending = false) {
  return block_less(para(a), para(b), descending);
}

// The paragraph texts in the order the paragraph sort gives them.
std::vector<std::string> sorted_paras(const std::vector<std::string>& texts, bool descending) {
  doc::Blocks blocks;
  for (const std::string& t : texts) blocks.push_back(para(t));
  // The sort has to be stable: "Apple" and "apple" are not less than each other either way, so
  // only stability keeps their document order.
  base::merge_sort(blocks.begin(), blocks.end(),
                   [&](const auto& a, const auto& b) { return block_less(a, b, descending); });
  std::vector<std::string> out;
  for (const auto& b : blocks) out.push_back(b->para()->text);
  return out;
}

TEST(SortKeys, ParagraphOrder) {
  // As raw bytes "B" (0x42) comes before "a" (0x61), so this holds only because case is ignored.
  EXPECT_TRUE(para_less("alpha", "Beta"));
  EXPECT_TRUE(para_less("Beta", "alpha", true));
  EXPECT_TRUE(para_less("9 pears", "10 apples"));
  EXPECT_TRUE(para_less("2.10", "2.5"));  // equal digit runs: the bytes decide
  EXPECT_TRUE(para_less(" 7", "10"));
  EXPECT_TRUE(para_less("-5", "3"));
  EXPECT_TRUE(para_less("", "a"));
  EXPECT_TRUE(para_less("a", "", true));
  // A block that is not a paragraph has the empty key.
  EXPECT_FALSE(block_less(para(""), doc::share_block(doc::Table{})));
  EXPECT_TRUE(block_less(doc::share_block(doc::Table{}), para("a")));
  // Full lower-casing: a capital sigma that ends a word becomes the final small sigma.
  EXPECT_FALSE(para_less("\xCE\x9F\xCE\x94\xCE\x9F\xCE\xA3", "\xCE\xBF\xCE\xB4\xCE\xBF\xCF\x82"));
  // Together with the line before, neither word is less, which means both have the same key.
  EXPECT_FALSE(para_less("\xCE\xBF\xCE\xB4\xCE\xBF\xCF\x82", "\xCE\x9F\xCE\x94\xCE\x9F\xCE\xA3"));
  // The capital word's key ends in CF 82, the final sigma, and the other ends in CF 83, so the
  // last byte decides.
  EXPECT_TRUE(para_less("\xCE\x9F\xCE\x94\xCE\x9F\xCE\xA3", "\xCE\xBF\xCE\xB4\xCE\xBF\xCF\x83"));
  // Case ties keep document order, both ways.
  EXPECT_EQ(sorted_paras({"Apple", "banana", "apple"}, false),
            (std::vector<std::string>{"Apple", "apple", "banana"}));
  // Turning the ascending result around would give "apple" before "Apple"; a descending comparison
  // leaves the tied pair as it was.
  EXPECT_EQ(sorted_paras({"Apple", "banana", "apple"}, true),
            (std::vector<std::string>{"banana", "Apple", "apple"}));
}

TEST(SortKeys, CompareSortKeys) {
  const std::string huge(400, '9');
  // 400 nines are beyond the range of a double and of any built-in integer, yet they must still
  // rank above 1000.
  EXPECT_EQ(compare_sort_keys(huge, "1000"), std::strong_ordering::greater);
  // The em space is skipped and 5 is less than 40; by bytes 0xE2 would come after "4". The literal
  // is split because "\x83" directly followed by 5 would read as one longer hex escape.
  EXPECT_EQ(compare_sort_keys("\xE2\x80\x83"
                              "5",
                              "40"),
            std::strong_ordering::less);
  EXPECT_EQ(compare_sort_keys("07", "7"), std::strong_ordering::less);  // same number: bytes
  EXPECT_EQ(compare_sort_keys("ab", "abc"), std::strong_ordering::less);
  // Bytes compare as unsigned: 0xC3 is above "z" (0x7A), while as a signed char it would be
  // negative and come first.
  EXPECT_EQ(compare_sort_keys("\xC3\xA9", "z"), std::strong_ordering::greater);
  EXPECT_EQ(compare_sort_keys("x", "x"), std::strong_ordering::equal);
}

doc::Row row_of(std::vector<std::string> texts) {
  doc::Row r;
  for (const std::string& t : texts) {
    doc::Cell c;
    c.blocks.push_back(para(t));
    r.cells.push_back(c);
  }
  return r;
}

// Both keys come from one RowKeys object, and that same object is asked to compare them.
bool row_less(const doc::Row& a, const doc::Row& b, bool descending = false) {
  commands::table::RowKeys keys;
  const commands::table::RowKeys::Key ka = keys.add(a, 0, 0);
  const commands::table::RowKeys::Key kb = keys.add(b, 0, 1);
  return keys.less(ka, kb, descending);
}

bool row_less(const std::string& a, const std::string& b, bool descending = false) {
  return row_less(row_of({a}), row_of({b}), descending);
}

TEST(SortKeys, TableRowOrder) {
  EXPECT_TRUE(row_less("999", "1,234"));
  EXPECT_TRUE(row_less("999", "1e3"));
  // Both cells read as 1000 and neither row is less, so unlike compare_sort_keys there is no fall
  // back to bytes on equal numbers.
  EXPECT_FALSE(row_less("1,000", "1000"));
  EXPECT_FALSE(row_less("1000", "1,000"));
  // The numbers need a total order, because plain < finds -0 and 0 equal and a NaN unordered,
  // which would break a sort. The order here runs -nan, -inf, -0, 0, 1e300, inf, nan.
  EXPECT_TRUE(row_less("-0", "0"));
  EXPECT_TRUE(row_less("1e300", "inf"));
  EXPECT_TRUE(row_less("Infinity", "nan"));
  EXPECT_TRUE(row_less("-nan", "-inf"));
  EXPECT_TRUE(row_less("10", "abc"));
  EXPECT_TRUE(row_less("$5", "10"));  // not a number: "$" is before "1" as text
  EXPECT_TRUE(row_less("abc", "10", true));
  EXPECT_TRUE(row_less("B", "a", true));
  // A row without the column has the empty key, which as text comes first.
  EXPECT_TRUE(row_less(doc::Row{}, row_of({"5"})));
  EXPECT_FALSE(row_less(row_of({"5"}), doc::Row{}));

  using commands::table::cell_number;
  EXPECT_EQ(cell_number(" 1,000 "), 1000.0);
  EXPECT_EQ(cell_number("+3"), 3.0);
  EXPECT_EQ(cell_number("5."), 5.0);
  EXPECT_EQ(cell_number(".5"), 0.5);
  // Overflow still counts as a number and gives infinity. Underflow gives zero, and the next check
  // accepts either sign because -0.0 == 0.0.
  EXPECT_EQ(cell_number("1e999"), std::numeric_limits<double>::infinity());
  EXPECT_EQ(cell_number("-1e-999"), 0.0);
  // A NaN equals nothing, itself included, so the sign bit is checked instead of the value.
  EXPECT_TRUE(std::signbit(*cell_number("-nan")));
  // The whole text has to be a number: "nano" starts like nan and "1e" lacks its exponent digits.
  // Hexadecimal is refused too, although strtod would read "0x10" as 16.
  for (const char* not_a_number : {"", ".", "$5", "1e", "1.2.3", "e5", "nano", "0x10"}) {
    EXPECT_FALSE(cell_number(not_a_number).has_value()) << not_a_number;
  }
}

TEST(SortKeys, CellText) {
  doc::Cell c;
  c.blocks.push_back(para("a"));
  c.blocks.push_back(doc::share_block(doc::Table{}));
  c.blocks.push_back(para("b"));
  // The table between the paragraphs adds nothing, not even an empty line.
  EXPECT_EQ(commands::cell_text(c), "a\nb");
  EXPECT_EQ(commands::cell_text(doc::Cell{}), "");
  doc::Paragraph field;
  // The three bytes are U+FFFC, the placeholder for an inline object. The cell text shows the
  // field's result "7" in its place, not its code "PAGE".
  field.text = "x\xEF\xBF\xBC";
  field.objects.push_back(doc::InlineObject::Field{"PAGE", "7", false});
  c.blocks = {doc::share_block(field)};
  EXPECT_EQ(commands::cell_text(c), "x7");
}

}  // namespace
