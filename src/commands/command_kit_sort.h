// The order of sort keys shared by the sorting commands: numbers first where both keys start
// with one, else the bytes of the keys.
#pragma once

#include <compare>
#include <string_view>

namespace commands {

// Orders two keys. When both start, after leading white space (Unicode White_Space), with a
// run of ASCII digits, and the runs read as different numbers (64-bit floats; a run too long
// for the range reads as infinity), the smaller number goes first. Otherwise the whole keys
// as given, untrimmed, compare by their UTF-8 bytes, a prefix before the longer key.
std::strong_ordering compare_sort_keys(std::string_view a, std::string_view b);

// An order for a sort in the given direction: descending swaps less and greater; equal keys
// stay equal, so a stable sort keeps their document order either way.
std::strong_ordering in_direction(std::strong_ordering order, bool descending);

}  // namespace commands
