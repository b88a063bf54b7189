/*
 * Checks format_date_at against fixed UTC timestamps: each pattern must give exact text, and a
 * time that can't be read must still give a date.
 */
#include <gtest/gtest.h>

#include <string>

#include "commands/command_kit.h"
#include "commands/insert/insert_util.h"

namespace {

using commands::format_date_at;

TEST(FormatDate, PatternsAtAFixedTime) {
  const std::string_view at = "2027-03-04T14:07:09Z";  // a Thursday
  // Letters that form no field stay as they are: in "Today", T and o are copied, d gives 4, a
  // gives PM and y gives 27.
  const std::pair<std::string, std::string> cases[] = {
      {"M/d/yyyy", "3/4/2027"},
      {"MMMM d, yyyy", "March 4, 2027"},
      {"dddd, MMMM d, yyyy", "Thursday, March 4, 2027"},
      {"d-MMM-yy", "4-Mar-27"},
      {"yyyy-MM-dd", "2027-03-04"},
      {"h:mm am/pm", "2:07 PM"},
      {"HH:mm:ss", "14:07:09"},
      {"", ""},
      {"Today", "To4PM27"},
      {"MMMMM hh AM/PM am/PM a", "March 2 PM PM PM"},
      {"yyyyy y", "2027 27"},
      {"ddd H:m:s", "Thu 14:7:9"},
  };
  for (const auto& [pattern, want] : cases) EXPECT_EQ(format_date_at(pattern, at), want) << pattern;
  EXPECT_EQ(format_date_at("h a dddd", "2024-12-30T00:00:00Z"), "12 AM Monday");
  EXPECT_EQ(format_date_at("MMMM d yyyy", "garbage"), "January 1 2026");
}

}  // namespace
