// Shared tables of the linear format of equations (written by MNode::write_linear, read by
// MNode::parse_linear) that the other text forms of equations use as well.
#pragma once

#include <array>
#include <string_view>

namespace doc::math {

// The function names, ASCII and case-sensitive.
inline constexpr std::array<std::string_view, 38> kFunctionNames{
    "arccos", "arccot", "arccsc", "arcsec", "arcsin", "arctan", "arg",    "cos",
    "cosh",   "cot",    "coth",   "csc",    "csch",   "deg",    "det",    "dim",
    "exp",    "gcd",    "hom",    "inf",    "ker",    "lg",     "lim",    "liminf",
    "limsup", "ln",     "log",    "max",    "min",    "mod",    "Pr",     "sec",
    "sech",   "sin",    "sinh",   "sup",    "tan",    "tanh"};

// The function names whose subscript is a limit written below the name.
inline constexpr std::array<std::string_view, 10> kLimitNames{
    "lim", "liminf", "limsup", "max", "min", "sup", "inf", "det", "gcd", "Pr"};

bool is_function_name(std::string_view word);
bool is_limit_name(std::string_view word);

struct BracketPair {
  char32_t open;
  char32_t close;
};

// Opening brackets with their closing partners.
inline constexpr std::array<BracketPair, 9> kBracketPairs{{{U'(', U')'},
                                                          {U'[', U']'},
                                                          {U'{', U'}'},
                                                          {U'\u2308', U'\u2309'},
                                                          {U'\u230A', U'\u230B'},
                                                          {U'\u27E6', U'\u27E7'},
                                                          {U'\u27E8', U'\u27E9'},
                                                          {U'\u3008', U'\u3009'},
                                                          {U'\u3016', U'\u3017'}}};

}  // namespace doc::math
