// The character classes every module tests code points against (letters, numbers, marks, case), over
// ICU's property data. ASCII is answered directly; pure functions, safe on any thread.
#pragma once

namespace base {

// The Alphabetic property.
bool is_alphabetic(char32_t c);
// General categories Nd, Nl and No.
bool is_number(char32_t c);
// General categories Mn, Mc and Me: the combining marks.
bool is_mark(char32_t c);
// The Lowercase and Uppercase properties (ASCII a to z, A to Z included).
bool is_lowercase(char32_t c);
bool is_uppercase(char32_t c);

}  // namespace base
