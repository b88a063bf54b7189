// Chart label number formats: numbers, percent, scientific, text and bracket codes, dates.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "docx/read/chart_format.h"

namespace docx::read {
namespace {

// Runs tables of value, format code and expected text through format_chart_value and
// format_chart_date_value, then checks split_format_sections and pattern_decimals by themselves.
// Each row carries its own inputs, so rows don't depend on order and a new rule can be pinned by
// adding one. The expected texts record what this formatter gives, which differs from a
// spreadsheet in places: "000" shows 5 as "5", and a trailing comma doesn't divide by a thousand.
struct NumberCase {
  double value;
  std::string_view code;
  // Sets the decimals when the code has no digit pattern: 1234.5678 as General gives "1234.6" with
  // step 0.1, while step 1e-7 stops at six decimals.
  double step;
  std::string_view expected;
};

TEST(DocxChartFormat, Numbers) {
  // Exact ties go to the even digit, so 0.125 gives "0.12" and 1234.5 gives "1,234"; 2.675 is
  // stored just below the tie and gives "2.67". A second section gets the magnitude of a negative
  // value and brings its own sign or brackets. -0.0001 loses its minus once it rounds to zero.
  const NumberCase cases[] = {
      {1234.5, "#,##0.00", 1, "1,234.50"},
      {1234.5, "#,##0", 1, "1,234"},
      {0.125, "0.00", 1, "0.12"},
      {2.675, "0.00", 1, "2.67"},
      {-1234.5, "#,##0.00", 1, "-1,234.50"},
      {-1234.5, "#,##0.00;(#,##0.00)", 1, "(1,234.50)"},
      {-5, "$#,##0.00", 1, "-$5.00"},
      {-3, "0.0;", 1, "3"},
      {-3, "0.0;-0.0;\"zero\"", 1, "-3.0"},
      {0, "0.0;-0.0;\"zero\"", 1, "0.0"},
      {-0.0001, "0.00", 1, "0.00"},
      {1e-12, "0.00", 1, "0.00"},
      {0.256, "0.0%", 1, "25.6%"},
      {0.5, "0%", 1, "50%"},
      {3, "0 \"%\"", 1, "300 %"},
      {3, "0\\%", 1, "300%"},
      {12345, "0.00E+00", 1, "1.23E+04"},
      {123456, "0.00E-00", 1, "1.23E05"},
      {0.00123, "0.0E+0", 1, "1.2E-3"},
      {-0.25, "0.0E+00", 1, "-2.5E-01"},
      {9.96, "0.0E+0", 1, "1.0E+1"},
      {15, "0E+0", 1, "2E+1"},
      {0, "0.00E+00", 1, "0.00E+00"},
      {1.5e300, "0.0E+00", 1, "1.5E+300"},
      {1234.5, "[$\xE2\x82\xAC-407]#,##0.00", 1, "\xE2\x82\xAC" "1,234.50"},
      {1234.5, "[Red]#,##0.00", 1, "1,234.50"},
      {1234.5, "#,##0.00 \"USD\"", 1, "1,234.50 USD"},
      {5, "000", 1, "5"},
      {0.5, "#.##", 1, "0.50"},
      {1234567, "#,##0,", 1, "1,234,567"},
      {12.5, "# ?/?", 1, "12 ?/?"},
      {1234.5, "0.00 \"a\" 0", 1, "1234.500"},
      {1234.5, "0.00\\;0", 1, "1234.500"},
      {1234.5678, "General", 0.1, "1234.6"},
      {7.25, "", 0.25, "7.25"},
      {-2.5, "\"text\"", 0.5, "-2.5"},
      {-0.4, "General", 1, "0"},
      {1234567.8, "General", 1, "1234568"},
      {0.1234567, "General", 1e-7, "0.123457"},
      {1e20, "0", 1, "100000000000000000000"},
      {2.5, "_(0* x", 1, " 2x"},
  };
  for (const NumberCase& c : cases)
    EXPECT_EQ(format_chart_value(c.value, c.code, c.step), c.expected)
        << c.value << " with " << c.code;
}

TEST(DocxChartFormat, Dates) {
  struct DateCase {
    double value;
    std::string_view code;
    bool date1904;
    std::string_view expected;
  };
  // Serial 60 is the 29 February 1900 that the 1900 date system counts though the day didn't
  // exist. Times round to the second (0.0212 x 86400 = 1831.68 gives "30:32") but not past
  // midnight. In "[h]:mm" the bracket is dropped, so mm has no hour beside it and reads as the
  // month.
  const DateCase cases[] = {
      {45292, "yyyy-mm-dd", false, "2024-01-01"},
      {45292, "d mmm yyyy", false, "1 Jan 2024"},
      {45292, "dddd", false, "Monday"},
      {45292, "ddd", false, "Mon"},
      {45292, "mmmmm", false, "J"},
      {45292, "mmmm", false, "January"},
      {45292, "y", false, "24"},
      {45292, "yyy", false, "2024"},
      {45292.5, "mm/dd/yy", false, "01/01/24"},
      {0.75, "h:mm AM/PM", false, "6:00 PM"},
      {0.75, "hh:mm:ss", false, "18:00:00"},
      {0.5, "h a/p", false, "12 P"},
      {0.25, "h:mm am/pm", false, "6:00 AM"},
      {45292.75, "yyyy-mm-dd hh:mm", false, "2024-01-01 18:00"},
      {0.75, "h:mmm", false, "18:Jan"},
      {45292.25, "[h]:mm", false, ":01"},
      {0.0212, "mm:ss", false, "30:32"},
      {0.99999999, "hh:mm:ss", false, "23:59:59"},
      {0.0001, "h:mm:ss", false, "0:00:09"},
      {59, "yyyy-mm-dd", false, "1900-02-28"},
      {60, "yyyy-mm-dd", false, "1900-02-29"},
      {61, "yyyy-mm-dd", false, "1900-03-01"},
      {0, "yyyy-mm-dd dddd", false, "1900-01-00 Saturday"},
      {1, "dddd", false, "Sunday"},
      {2958465, "yyyy-mm-dd", false, "9999-12-31"},
      {0, "yyyy-mm-dd dddd", true, "1904-01-01 Friday"},
      {2958466, "yyyy-mm-dd", false, "2958466"},
      {-1, "yyyy-mm-dd", false, "-1"},
      {45292, "0 \"days\"", false, "45292 days"},
      {45292, "[Red]0", false, "45292"},
      {45292, "\"d\"\\ yyyy", false, "d 2024"},
      {45292, "[$-409]mmm;0", false, "Jan"},
  };
  for (const DateCase& c : cases)
    EXPECT_EQ(format_chart_date_value(c.value, c.code, 1, c.date1904), c.expected)
        << c.value << " with " << c.code;
}

TEST(DocxChartFormat, SectionsAndPatterns) {
  EXPECT_EQ(split_format_sections("0.00\\;0").size(), 1u);
  EXPECT_EQ(split_format_sections("\"a;b\";0").size(), 2u);
  const auto three = split_format_sections("0;-0;");
  // Stops here on a wrong count, since three[2] would read past the end.
  ASSERT_EQ(three.size(), 3u);
  EXPECT_EQ(three[2], "");
  EXPECT_EQ(split_format_sections("").size(), 1u);
  // An unclosed quote keeps the rest of the code in its section.
  EXPECT_EQ(split_format_sections("0\"x;0").size(), 1u);
  EXPECT_EQ(pattern_decimals("#,##0.00"), 2);
  // The digits after the first point are 0, 0 and #; the comma and the second point don't count.
  EXPECT_EQ(pattern_decimals("0.0,0.#"), 3);
  EXPECT_EQ(pattern_decimals("0000"), 0);
  // Longer patterns are cut to twelve decimals.
  EXPECT_EQ(pattern_decimals("0.00000000000000000"), 12);
  // Non-finite values, which no caller passes, give the empty text.
  EXPECT_EQ(format_chart_value(1.0 / 0.0, "0.00", 1), "");
}

}  // namespace
}  // namespace docx::read
