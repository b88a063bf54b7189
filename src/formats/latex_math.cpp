/*
 * Converts equations between a linear text form and LaTeX math, in both directions. Writing goes
 * through equation_to_latex, which scans the code points of one nesting level and hands bracketed
 * parts back to itself through convert_part. Reading starts at math_to_linear: tokenize_math cuts
 * the source into tokens, then convert_math_tokens, convert_command and read_math_argument call
 * one another over a shared position that moves past whatever each has consumed. Both directions
 * look names up in the same symbol tables, and both pass a depth count along that limits the
 * recursion.
 */
#include <algorithm>
#include <array>

#include <unicode/uchar.h>

#include "base/white_space.h"
#include "doc/math_alphabet.h"
#include "formats/latex.h"
#include "formats/text_util.h"

namespace formats::latex {
namespace {

using text_util::is_ascii_letter;
using text_util::is_control;

// The LaTeX commands of math, in the order that decides the command written for a character.
// A command's character is the equation keyword's of the same name (doc::math's keyword
// table, the one source of both); a row names its own character only where LaTeX differs from
// the equation keywords: a second spelling written with the command (U+00B7 as \cdot, U+00B0
// as \circ), a meaning of its own (\implies, \iff, \mid) or a command the keywords lack.
struct MathCommand {
  std::string_view name;
  // Zero doubles as the marker for "no character of its own", so a row cannot name U+0000.
  char32_t own = 0;  // the character, where it is not the keyword's
};

// clang-format off
constexpr std::array<MathCommand, 118> kMathCommands{{
    // Greek lower case
    {"alpha"}, {"beta"}, {"gamma"}, {"delta"}, {"epsilon"}, {"varepsilon"}, {"zeta"}, {"eta"}, {"theta"},
    {"vartheta"}, {"iota"}, {"kappa"}, {"lambda"}, {"mu"}, {"nu"}, {"xi"}, {"pi"}, {"varpi"}, {"rho"},
    {"varrho"}, {"sigma"}, {"varsigma"}, {"tau"}, {"upsilon"}, {"phi"}, {"varphi"}, {"chi"}, {"psi"}, {"omega"},
    // Greek upper case
    {"Gamma"}, {"Delta"}, {"Theta"}, {"Lambda"}, {"Xi"}, {"Pi"}, {"Sigma"}, {"Upsilon"}, {"Phi"}, {"Psi"},
    {"Omega"},
    // Operators and relations
    {"pm"}, {"mp"}, {"times"}, {"div"}, {"cdot"}, {"cdot", U'\u00B7'}, {"circ"}, {"ast"}, {"leq"}, {"geq"},
    {"neq"}, {"approx"}, {"equiv"}, {"sim"}, {"simeq"}, {"cong"}, {"propto"}, {"ll"}, {"gg"},
    // Sets and logic
    {"in"}, {"notin"}, {"ni"}, {"subset"}, {"supset"}, {"subseteq"}, {"supseteq"}, {"cup"}, {"cap"},
    {"setminus"}, {"emptyset"}, {"forall"}, {"exists"}, {"neg"}, {"wedge"}, {"vee"}, {"oplus"}, {"otimes"},
    // Arrows
    {"to"}, {"leftarrow"}, {"leftrightarrow"}, {"Rightarrow"}, {"Leftarrow"}, {"Leftrightarrow"}, {"mapsto"},
    {"uparrow"}, {"downarrow"},
    // Large operators
    {"sum"}, {"prod"}, {"coprod"}, {"int"}, {"iint"}, {"iiint"}, {"oint"}, {"bigcup"}, {"bigcap"},
    // Other symbols
    {"infty"}, {"partial"}, {"nabla"}, {"hbar"}, {"ell"}, {"aleph"}, {"Re"}, {"Im"}, {"angle"}, {"perp"},
    {"parallel"}, {"prime"}, {"ldots"}, {"cdots"}, {"vdots"}, {"ddots"}, {"langle"}, {"rangle"}, {"lfloor"},
    {"rfloor"}, {"lceil"}, {"rceil"}, {"circ", U'\u00B0'},
}};

// These spellings are accepted when reading but are not written, because name_for_symbol searches
// the main table alone. A name can be added here without changing which command comes out for a
// character.
constexpr std::array<MathCommand, 22> kMathCommandAliases{{
    {"le"}, {"ge"}, {"ne"}, {"rightarrow"}, {"gets"}, {"land", U'\u2227'}, {"lor", U'\u2228'}, {"lnot"},
    {"dots"}, {"dotsc", U'\u2026'}, {"dotsb", U'\u22EF'}, {"varnothing"}, {"implies", U'\u21D2'},
    {"iff", U'\u21D4'}, {"degree"}, {"lbrace"}, {"rbrace"}, {"vert"}, {"mid", U'|'}, {"Vert"}, {"lvert", U'|'},
    {"rvert", U'|'},
}};
// clang-format on

template <std::size_t N>
std::array<MathSymbol, N> resolved(const std::array<MathCommand, N>& commands) {
  // The result keeps the row order, on which the first-match searches below depend. A row's own
  // character takes precedence over the keyword's: the second cdot row yields U+00B7 whatever the
  // keyword cdot stands for. A name that has neither ends up with the character 0.
  std::array<MathSymbol, N> out{};
  for (std::size_t i = 0; i < N; ++i) {
    const MathCommand& c = commands[i];
    out[i] = {c.name, c.own != 0 ? c.own : doc::math::symbol_for_name(c.name).value_or(0)};
  }
  return out;
}

// The length is written here and at kMathCommands, and the two must agree, since resolved returns
// an array of exactly the length it is given.
const std::array<MathSymbol, 118> kMathSymbols = resolved(kMathCommands);
const std::array<MathSymbol, 22> kMathSymbolAliases = resolved(kMathCommandAliases);

// Writing keeps the backslash before these names; reading drops it and puts a space after the
// name.
constexpr std::array<std::string_view, 32> kMathFunctionNames{
    "sin", "cos",    "tan",    "cot", "sec", "csc", "arcsin", "arccos", "arctan", "sinh", "cosh",
    "tanh", "coth",  "log",    "ln",  "lg",  "exp", "lim",    "liminf", "limsup", "min",  "max",
    "sup", "inf",    "det",    "dim", "gcd", "deg", "arg",    "ker",    "Pr",     "hom",
};

// These commands have no character of their own. The writer lets them through as commands, where
// any other unknown name after a backslash is turned into visible text.
constexpr std::array<std::string_view, 18> kMathPassThrough{
    "not",    "left",    "right",   "quad",     "qquad",   "mathbb",    "mathbf",     "mathit",     "mathrm",
    "mathsf", "mathtt",  "mathcal", "mathfrak", "limits",  "nolimits", "textstyle", "boldsymbol", "displaystyle",
};

bool contains(std::span<const std::string_view> names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// The first row that holds the character wins, so the order of kMathCommands decides between two
// commands for one character. The search is linear, which suits tables of this size.
std::optional<std::string_view> name_for_symbol(char32_t c) {
  for (const MathSymbol& row : kMathSymbols) {
    if (row.character == c) return row.name;
  }
  return std::nullopt;
}

}  // namespace

// The spans view the arrays above and own nothing. The arrays have static storage, so the views
// stay valid until the program ends.
const std::span<const MathSymbol> MATH_SYMBOLS{kMathSymbols};
const std::span<const MathSymbol> MATH_SYMBOL_ALIASES{kMathSymbolAliases};
const std::span<const std::string_view> MATH_FUNCTION_NAMES{kMathFunctionNames};
const std::span<const std::string_view> MATH_PASS_THROUGH{kMathPassThrough};

// The main table is searched before the aliases, and the first row of a name wins. For cdot and
// circ, which have two rows each, reading thus gives the keyword's character, and the later row
// with a character of its own serves writing: U+00B7 goes out as \cdot and comes back as the
// keyword's character.
std::optional<char32_t> symbol_for_name(std::string_view name) {
  for (const MathSymbol& row : kMathSymbols) {
    if (row.name == name) return row.character;
  }
  for (const MathSymbol& row : kMathSymbolAliases) {
    if (row.name == name) return row.character;
  }
  return std::nullopt;
}

// Collects the run of ASCII letters at start, which is how TeX delimits a command word. The result
// is empty when start is at the end of the text or on a non-letter, and callers use that to
// recognise one-character commands. The cast to char loses nothing, as each character taken is an
// ASCII letter.
std::string command_name(std::span<const char32_t> text, std::size_t start) {
  std::string name;
  for (std::size_t i = start; i < text.size() && is_ascii_letter(text[i]); ++i) name += static_cast<char>(text[i]);
  return name;
}

// Gives, for the index of each opener, the index of its closer, using a stack in one pass. Entries
// for other characters and for unclosed openers stay empty, and a closer without an opener is
// ignored. In "(a(b)" the closer at 4 pairs with the opener at 2, and entry 0 stays empty.
std::vector<std::optional<std::size_t>> pair_brackets(std::span<const char32_t> text, char32_t opener,
                                                      char32_t closer) {
  std::vector<std::optional<std::size_t>> match(text.size());
  std::vector<std::size_t> open;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == opener) {
      open.push_back(i);
    } else if (text[i] == closer && !open.empty()) {
      match[open.back()] = i;
      open.pop_back();
    }
  }
  return match;
}

// The fallback for parts nested too deeply to convert. It drops the characters that have a
// syntactic role in TeX, so the result cannot open a group, start a command or leave math mode.
std::string plain_math_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char32_t c : text_util::code_points(text)) {
    if (c == '#' || c == '$' || c == '%' || c == '&' || c == '\\' || c == '{' || c == '}' || is_control(c)) continue;
    // Two carets in a row start TeX's notation for character codes. The test looks at the output
    // and not at the input, so carets brought together by a dropped character are caught too:
    // "a^{^b}" becomes "a^b".
    if (c == '^' && out.ends_with('^')) continue;
    base::utf8::append(out, c);
  }
  return out;
}

namespace {

// Letters and numbers count by their Unicode properties, so Greek letters and non-ASCII digits
// extend an operand just as ASCII ones do. The full stop keeps a decimal such as 1.5 in one piece.
bool is_word_char(char32_t c) {
  return c == U'.' || u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ALPHABETIC) ||
         (U_GET_GC_MASK(static_cast<UChar32>(c)) & U_GC_N_MASK) != 0;
}

// The end of the bare operand that starts at `from`, as the linear form reads one after a
// script mark or a radical sign: an optional sign, then a word of letters, digits and full
// stops (x^2n raises 2n, x^-1 lowers by -1).
std::size_t bare_operand_end(std::u32string_view text, std::size_t from) {
  // A sign is taken only if a word character follows it. A lone sign leaves the end equal to from,
  // which callers read as "no operand".
  std::size_t at = from;
  if (at + 1 < text.size() && (text[at] == U'-' || text[at] == U'+' || text[at] == U'\u2212') &&
      is_word_char(text[at + 1])) {
    ++at;
  }
  while (at < text.size() && is_word_char(text[at])) ++at;
  return at;
}

// Converts the code points from "from" up to but excluding "to", one level deeper. An empty or
// reversed range gives an empty part instead of an underflowing length. From depth 32 on the part
// is reduced to plain text, which bounds the recursion.
std::string convert_part(std::u32string_view text, std::size_t from, std::size_t to, unsigned depth) {
  const std::string part = text_util::to_utf8(text.substr(from, to > from ? to - from : 0));
  return depth <= 31 ? equation_to_latex(part, depth + 1) : plain_math_text(part);
}

}  // namespace

// Each pass of the loop looks at one character, writes its LaTeX and sets next to the first
// character not yet consumed. Constructs with operands move next past the whole operand, after
// convert_part has handled the inside.
std::string equation_to_latex(std::string_view linear, unsigned depth) {
  const std::u32string text = text_util::code_points(linear);
  const std::size_t n = text.size();
  // All parentheses are paired once up front, so finding the end of a group costs one lookup and
  // no rescan.
  const auto match = pair_brackets(text, '(', ')');
  const auto opener_match = [&](std::size_t at) -> std::optional<std::size_t> {
    if (at >= n || text[at] != '(') return std::nullopt;
    return match[at];
  };
  std::string out;
  out.reserve(linear.size() + 8);
  // The scripts written on the current base (superscript, subscript) and where they end.
  std::pair<bool, bool> scripts{false, false};
  // No output length equals npos, so the first script is treated as standing on a fresh base.
  std::size_t scripts_end = std::string::npos;
  std::size_t i = 0;
  while (i < n) {
    const char32_t c = text[i];
    std::size_t next = i + 1;
    if (c == '#' || c == '$' || c == '%' || c == '&') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c == '(' && match[i] && *match[i] + 2 < n + 1 && *match[i] + 1 < n && text[*match[i] + 1] == '/' &&
               opener_match(*match[i] + 2)) {
      // For "(a)/(b)" with i = 0, j is 2 and k is 6: the numerator is the range 1 to 2, the
      // denominator 5 to 6, and the scan goes on at 7. The parentheses themselves are dropped,
      // since the braces of \frac do the grouping. A parenthesis not followed by "/(" is written
      // like any other character.
      const std::size_t j = *match[i];
      const std::size_t k = *opener_match(j + 2);
      out += "\\frac{";
      out += convert_part(text, i + 1, j, depth);
      out += "}{";
      out += convert_part(text, j + 3, k, depth);
      out += '}';
      next = k + 1;
    } else if (c == '\\') {
      const std::string name = command_name(text, i + 1);
      if (name.empty()) {
        // With no letters after it, the backslash is a character to show. What follows it is
        // handled by the next pass.
        out += "\\backslash ";
      } else if (symbol_for_name(name) || contains(kMathFunctionNames, name) || contains(kMathPassThrough, name)) {
        out += '\\';
        out += name;
        next = i + 1 + name.size();
        if (next < n && is_ascii_letter(text[next])) out += ' ';
      } else {
        // An undefined command would be an error in LaTeX, so the name is shown as text behind a
        // visible backslash.
        out += "\\backslash ";
        out += name;
        next = i + 1 + name.size();
      }
    } else if (c == '^' || c == '_') {
      // LaTeX takes one superscript and one subscript per base: a second one of a kind on
      // the same base gets an empty base of its own.
      if (out.size() != scripts_end) scripts = {false, false};
      bool& taken = c == '^' ? scripts.first : scripts.second;
      // In "x^a^b" the second caret finds its flag taken, and the output is "x^a{}^b". In "x^a_b"
      // the flags differ and both scripts share the base x. The test on the output's last
      // character covers a caret that had no operand: "^^" becomes "^{}^", so that no double caret
      // is written.
      if ((c == '^' && out.ends_with('^')) || taken) {
        out += "{}";
        scripts = {false, false};
      }
      out += static_cast<char>(c);
      std::size_t end = bare_operand_end(text, i + 1);
      // The last letter of a word that carries a script of its own is that script's base:
      // in x^ka^(n-k) the k is raised and a carries the second script.
      if (end > i + 2 && end < n && (text[end] == '^' || text[end] == '_')) --end;
      // The parentheses of the linear form only group, so braces replace them: "x^(n+1)" becomes
      // "x^{n+1}".
      if (const auto k = opener_match(i + 1)) {
        out += '{';
        out += convert_part(text, i + 2, *k, depth);
        out += '}';
        next = *k + 1;
      } else if (end > i + 2) {
        // A script of more than one character is braced, or only its first one would be raised.
        out += '{';
        out += convert_part(text, i + 1, end, depth);
        out += '}';
        next = end;
      } else if (end == i + 2) {
        const std::string one = convert_part(text, i + 1, end, depth);
        // In "x^αe^2" the operand shrinks to α, because e carries the next script. convert_part
        // sees α alone and trims its result, so the space that separates \alpha from e has to be
        // added here.
        out += one;
        // A command name must not run into a letter after it (x^\alpha e).
        if (one.starts_with('\\') && end < n && is_ascii_letter(text[end])) out += ' ';
        next = end;
      }
      // A mark without an operand does not count as a script. The length is recorded so that the
      // next mark can tell whether anything was written in between.
      if (next > i + 1) {
        (c == '^' ? scripts.first : scripts.second) = true;
        scripts_end = out.size();
      }
    } else if (c == '{') {
      out += "\\{";
    } else if (c == '}') {
      out += "\\}";
    } else if (c == '~') {
      out += "\\sim ";
    } else if (c == U'\u221A') {
      // An ampersand divides the degree from the radicand: "√(3&x)" becomes "\sqrt[3]{x}". Without
      // one the whole content is the radicand.
      if (const auto k = opener_match(i + 1)) {
        const std::u32string_view inner = std::u32string_view(text).substr(i + 2, *k - (i + 2));
        const std::size_t amp = inner.find(U'&');
        if (amp != std::u32string_view::npos) {
          out += "\\sqrt[";
          out += convert_part(inner, 0, amp, depth);
          out += "]{";
          out += convert_part(inner, amp + 1, inner.size(), depth);
          out += '}';
        } else {
          out += "\\sqrt{";
          out += convert_part(inner, 0, inner.size(), depth);
          out += '}';
        }
        next = *k + 1;
      } else if (const std::size_t end = bare_operand_end(text, i + 1); end > i + 2) {
        out += "\\sqrt{";
        out += convert_part(text, i + 1, end, depth);
        out += '}';
        next = end;
      } else {
        // A one-character operand also arrives here: "√x" becomes "\surd x". Reading \surd takes
        // the argument after it as the radicand again, so the root survives the round trip.
        out += "\\surd ";
      }
    } else if (const auto name = name_for_symbol(c)) {
      out += '\\';
      out += *name;
      // Without the space, α followed by x would read as the unknown command \alphax. Digits and
      // signs end a command name by themselves.
      if (i + 1 < n && is_ascii_letter(text[i + 1])) out += ' ';
    } else if (!is_control(c)) {
      base::utf8::append(out, c);
    }
    i = next;
  }
  // Removes, among others, the space that a final \surd or \sim leaves behind.
  return std::string(base::trim_white_space(out));
}

// ---- Reading ----

std::string wrap_operand(std::string_view text) {
  // Decides whether an operand can stand in the linear form without parentheses. One character,
  // counted as a code point and not as a byte, or a run of ASCII digits stays bare; everything
  // else is wrapped. "12" stays "12", "ab" becomes "(ab)", and an empty operand becomes "()",
  // which keeps its place visible.
  const std::string_view t = base::trim_white_space(text);
  const bool one_char = !t.empty() && base::utf8::next_boundary(t, 0) == t.size();
  const bool digits = !t.empty() && std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (one_char || digits) return std::string(t);
  return "(" + std::string(t) + ")";
}

namespace {

using Kind = MathToken::Kind;

bool is_space_token(const MathToken& t) { return t.kind == Kind::character && t.character == ' '; }

// The command is dropped and its argument kept, so \mathbf{x} is read as x.
constexpr std::array<std::string_view, 16> kKeepArgument{
    "text",   "mbox",   "hbox",   "textrm", "textit",  "textbf",  "mathrm",     "mathit",
    "mathbf", "mathsf", "mathtt", "mathbb", "mathcal", "mathfrak", "boldsymbol", "operatorname",
};
constexpr std::array<std::string_view, 11> kDelimiterSizes{"left", "right", "middle", "big", "Big", "bigg",
                                                           "Bigg", "bigl", "bigr", "Bigl", "Bigr"};
constexpr std::array<std::string_view, 5> kSpaces{"quad", "qquad", "enspace", "thinspace", "cr"};

// Returns the linear text for one command. On entry pos is just past the command token, and each
// argument read moves it further. The order of the tests matters where a name belongs to several
// lists: mathbf, for one, is handled as a kept argument before the general lookups.
std::string convert_command(std::span<const MathToken> tokens, std::size_t end, std::size_t& pos, unsigned depth,
                            const std::string& name) {
  const auto arg = [&] { return read_math_argument(tokens, end, pos, depth); };
  const auto next_is = [&](Kind kind) { return pos < end && tokens[pos].kind == kind; };
  if (name == "frac" || name == "dfrac" || name == "tfrac" || name == "cfrac") {
    // The two arguments are read in separate statements because reading moves pos. Within a single
    // expression the order of the two calls would not be fixed, and numerator and denominator
    // could change places.
    const std::string x = arg();
    const std::string y = arg();
    return wrap_operand(x) + "/" + wrap_operand(y);
  }
  if (name == "binom" || name == "dbinom" || name == "tbinom") {
    const std::string x = arg();
    const std::string y = arg();
    return "(" + x + "\u00A6" + y + ")";
  }
  if (name == "sqrt") {
    if (next_is(Kind::bracket_open)) {
      ++pos;
      // The degree ends at the first closing bracket of this level. "\sqrt[3]{x}" becomes
      // "√(3&x)", the form that equation_to_latex splits at the ampersand.
      const std::string degree = convert_math_tokens(tokens.first(end), pos, depth + 1, true);
      if (next_is(Kind::bracket_close)) ++pos;
      return "\u221A(" + degree + "&" + arg() + ")";
    }
    return "\u221A(" + arg() + ")";
  }
  // The writer's form of a radical sign without a parenthesised radicand.
  if (name == "surd") {
    const std::string x = arg();
    return x.empty() ? std::string("\u221A") : "\u221A(" + x + ")";
  }
  // The accents are combining marks and therefore follow the text they belong to.
  if (name == "hat" || name == "widehat") return arg() + "\u0302";
  if (name == "tilde" || name == "widetilde") return arg() + "\u0303";
  if (name == "dot") return arg() + "\u0307";
  if (name == "ddot") return arg() + "\u0308";
  if (name == "vec") return arg() + "\u20D7";
  if (name == "bar" || name == "overline") return wrap_operand(arg()) + "\u00AF";
  if (contains(kKeepArgument, name)) return arg();
  if (name == "textstyle" || name == "scriptstyle" || name == "displaystyle") {
    return next_is(Kind::group_open) ? arg() : std::string();
  }
  if (contains(kDelimiterSizes, name)) {
    // A full stop after a size command is LaTeX's empty delimiter and shows nothing. A real
    // delimiter stays in the stream and is converted as the next token.
    if (pos < end && tokens[pos].kind == Kind::character && tokens[pos].character == '.') ++pos;
    return {};
  }
  if (name == "begin") {
    arg();
    read_math_option(tokens, end, pos, depth);
    return {};
  }
  if (name == "end" || name == "label" || name == "tag") {
    arg();
    return {};
  }
  if (name == "limits" || name == "nolimits" || name == "nonumber" || name == "notag" || name == "!") return {};
  if (contains(kSpaces, name) || name == " " || name == "," || name == ":" || name == ";" || name == "\\") return " ";
  if (name.size() == 1 && std::string_view("#$%&_{}").find(name[0]) != std::string_view::npos) return name;
  // The space keeps the name apart from its operand: "\sin x" must not turn into "sinx" when the
  // source has no space, as in "\sin{x}". Surplus spaces are merged in math_to_linear.
  if (contains(kMathFunctionNames, name)) return name + " ";
  if (const auto c = symbol_for_name(name)) {
    std::string out;
    base::utf8::append(out, *c);
    return out;
  }
  // An unknown command keeps its backslash and name, so nothing of it is lost from the equation
  // text.
  return "\\" + name + " ";
}

}  // namespace

// Converts tokens from position until the end, a closing brace or, if stop_at_bracket is set, a
// closing bracket. The closer is left unconsumed, and the caller that read the opener steps over
// it.
std::string convert_math_tokens(std::span<const MathToken> tokens, std::size_t& position, unsigned depth,
                                bool stop_at_bracket) {
  std::string out;
  const std::size_t end = tokens.size();
  while (position < end) {
    const MathToken& token = tokens[position];
    switch (token.kind) {
      case Kind::group_close: return out;
      case Kind::bracket_close:
        if (stop_at_bracket) return out;
        out += ']';
        ++position;
        break;
      case Kind::bracket_open:
        out += '[';
        ++position;
        break;
      case Kind::group_open:
        ++position;
        // Nested calls stop at depth 32, which bounds the stack however deeply the braces are
        // nested.
        if (depth <= 31) {
          out += convert_math_tokens(tokens, position, depth + 1, false);
          if (position < end && tokens[position].kind == Kind::group_close) ++position;
        } else if (position < end && tokens[position].kind == Kind::group_close) {
          ++position;
        }
        break;
      case Kind::character:
        ++position;
        if (token.character == '^' || token.character == '_') {
          // The argument is wrapped where needed, so "x^{n+1}" becomes "x^(n+1)" while "x^{2}"
          // becomes "x^2".
          const std::string argument = depth >= 32 ? std::string() : read_math_argument(tokens, end, position, depth);
          out += static_cast<char>(token.character);
          out += wrap_operand(argument);
        } else if (token.character == '&' || token.character == '~') {
          out += ' ';
        } else {
          base::utf8::append(out, token.character);
        }
        break;
      case Kind::command:
        ++position;
        if (depth < 32) out += convert_command(tokens, end, position, depth, token.name);
        break;
    }
  }
  return out;
}

// Reads one argument by TeX's rule: a braced group or, failing that, the next single token.
// "\frac12" therefore has the arguments 1 and 2. Blanks before the argument are skipped. At the
// end of the range or before a closing brace the argument is empty, and the brace is left for the
// group it closes.
std::string read_math_argument(std::span<const MathToken> tokens, std::size_t end, std::size_t& position,
                               unsigned depth) {
  while (position < end && is_space_token(tokens[position])) ++position;
  if (position >= end || tokens[position].kind == Kind::group_close) return {};
  if (tokens[position].kind == Kind::group_open) {
    ++position;
    std::string out = convert_math_tokens(tokens.first(end), position, depth + 1, false);
    if (position < end && tokens[position].kind == Kind::group_close) ++position;
    return out;
  }
  std::size_t one = 0;
  // The token is converted in a span of its own with its own position, so a command taken as an
  // argument cannot consume tokens beyond itself.
  const std::string out = convert_math_tokens(tokens.subspan(position, 1), one, depth + 1, false);
  ++position;
  return out;
}

// Returns nothing and leaves position alone if no bracket follows directly. A closing bracket
// inside braces does not end the option, because nested groups are converted without
// stop_at_bracket: "[{a]b}]" gives "a]b".
std::optional<std::string> read_math_option(std::span<const MathToken> tokens, std::size_t end,
                                            std::size_t& position, unsigned depth) {
  if (position >= end || tokens[position].kind != Kind::bracket_open) return std::nullopt;
  ++position;
  std::string out = convert_math_tokens(tokens.first(end), position, depth + 1, true);
  if (position < end && tokens[position].kind == Kind::bracket_close) ++position;
  return out;
}

MathTokens tokenize_math(std::string_view source) {
  const std::u32string text = text_util::code_points(source);
  MathTokens tokens;
  tokens.reserve(text.size());
  const auto push = [&](Kind kind, char32_t c = 0) { tokens.push_back(MathToken{kind, c, {}}); };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char32_t c = text[i];
    // Every kind of white space becomes the same space character, so later tests need to compare
    // with one value only.
    if ((c >= 9 && c <= 13) || c == ' ' || base::is_white_space(c)) {
      push(Kind::character, ' ');
    } else if (c == '%') {
      while (i + 1 < text.size() && text[i + 1] != '\n') ++i;
    } else if (c == '[') {
      push(Kind::bracket_open);
    } else if (c == ']') {
      push(Kind::bracket_close);
    } else if (c == '{') {
      push(Kind::group_open);
    } else if (c == '}') {
      push(Kind::group_close);
    } else if (c == '\\') {
      // A backslash at the very end names no command and is dropped.
      if (i + 1 >= text.size()) break;
      std::string name = command_name(text, i + 1);
      if (name.empty()) {
        // A command that does not start with a letter consists of exactly one character, as in \,
        // or \{ .
        base::utf8::append(name, text[i + 1]);
        i += 1;
      } else {
        i += name.size();
      }
      tokens.push_back(MathToken{Kind::command, 0, std::move(name)});
    } else {
      push(Kind::character, c);
    }
  }
  return tokens;
}

// Runs the whole reading path and then tidies the spacing, which the converters add freely.
std::string math_to_linear(std::string_view source) {
  const MathTokens tokens = tokenize_math(source);
  std::size_t position = 0;
  const std::string converted = convert_math_tokens(tokens, position, 0, false);
  // Split at white space and join with single spaces.
  std::string out;
  const std::u32string cps = text_util::code_points(converted);
  bool pending_space = false;
  for (const char32_t c : cps) {
    if (base::is_white_space(c)) {
      // A space is held back until a visible character follows. Leading and trailing white space
      // thus disappears, and " a  b " becomes "a b".
      pending_space = !out.empty();
      continue;
    }
    if (pending_space) out += ' ';
    pending_space = false;
    base::utf8::append(out, c);
  }
  return out;
}

}  // namespace formats::latex
