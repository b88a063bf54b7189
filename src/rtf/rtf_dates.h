// Dates as RTF packs them for revision marks and comments (a DTTM: minute, hour, day, month
// and year since 1900 in the bits of a 32-bit number), to and from the model's
// "YYYY-MM-DDTHH:MM:SSZ" texts. Pure functions.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace rtf {

// The text of a packed date; empty for 0 and for dates that do not read.
std::string date_from_dttm(std::int32_t dttm);
// The packed date of a text; 0 when the text is no such date.
std::int32_t dttm_from_date(std::string_view iso);

}  // namespace rtf
