// Spreadsheet number format codes applied to chart labels: fixed, scientific, percent and
// grouped numbers, quoted and bracketed text, and serial dates and times. Pure functions: every
// value and code give a text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace docx::read {

// The value written with the first section of the code (the second for negative values when
// there is one). `step` is the spacing of neighbouring labels: values within 1e-9 steps of zero
// are zero, and a section without digit placeholders shows as many decimals as the step needs.
// A value that is not finite gives the empty text.
std::string format_chart_value(double value, std::string_view code, double step);
// A serial day number written as date and time when the code's first section is a date code
// and the serial is in range; otherwise format_chart_value.
std::string format_chart_date_value(double value, std::string_view code, double step,
                                    bool date1904);
// The sections of a code split at ";" outside quotes and escapes; never empty.
std::vector<std::string_view> split_format_sections(std::string_view code);
// One value written with one number section.
std::string format_number_section(double value, std::string_view section, double step);
// The decimals of a digit pattern ("#,##0.00" has 2), 0 to 12.
int pattern_decimals(std::string_view pattern);

}  // namespace docx::read
