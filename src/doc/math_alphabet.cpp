/*
 * Turns plain letters and digits into their styled mathematical characters and translates between
 * equation keywords and characters. styled_char sorts its input into Latin, digit or Greek and
 * adds the letter's distance from the start of its range to a base taken from a table, after
 * looking for exceptions. symbol_for_name searches the keyword table by name and falls back to the
 * alphabet prefixes, which go through styled_char; name_for_symbol scans the same table the other
 * way. The tables are compile-time constants, and the one piece of state built at run time is the
 * sorted index behind keyword_index.
 */
#include "doc/math_alphabet.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>

namespace doc::math {

namespace {

// ---- Alphabets ----

struct Hole {
  char c;
  char32_t to;
};

// Capital and small letters are reached by base plus distance, but Unicode leaves gaps for letters
// it had encoded earlier. Script B would be 0x1D49C + 1 = 0x1D49D, a reserved code point, so the
// table sends it to U+212C instead.
constexpr Hole kScriptHoles[] = {{'B', U'\u212C'}, {'E', U'\u2130'}, {'F', U'\u2131'},
                                 {'H', U'\u210B'}, {'I', U'\u2110'}, {'L', U'\u2112'},
                                 {'M', U'\u2133'}, {'R', U'\u211B'}, {'e', U'\u212F'},
                                 {'g', U'\u210A'}, {'o', U'\u2134'}};
// These gaps exist in regular Fraktur alone; the bold Fraktur rows of kLatin carry no exceptions.
constexpr Hole kFrakturHoles[] = {{'C', U'\u212D'}, {'H', U'\u210C'}, {'I', U'\u2111'},
                                  {'R', U'\u211C'}, {'Z', U'\u2128'}};
constexpr Hole kDoubleStruckHoles[] = {{'C', U'\u2102'}, {'H', U'\u210D'}, {'N', U'\u2115'},
                                       {'P', U'\u2119'}, {'Q', U'\u211A'}, {'R', U'\u211D'},
                                       {'Z', U'\u2124'}};
// Italic h would fall on 0x1D44E + 7 = 0x1D455, which is reserved; the Planck constant sign takes
// its place.
constexpr Hole kItalicHoles[] = {{'h', U'\u210E'}};

// The Latin letters of one alphabet in one style: capital and small bases (0: unchanged) and
// the letters that Unicode keeps elsewhere.
struct LatinForm {
  // Zero works as a marker here because no styled alphabet starts at code point 0. It is tested
  // separately for capitals and small letters.
  char32_t capital;
  char32_t small;
  // A view that owns nothing, so it has to refer to an array with static storage, as the tables
  // above do.
  std::span<const Hole> holes;
};

// Per alphabet (in MathScr order), the forms for: neither, bold, italic, bold and italic.
constexpr std::array<std::array<LatinForm, 4>, 6> kLatin{{
    // roman
    {{{0, 0, {}},
      {0x1D400, 0x1D41A, {}},
      {0x1D434, 0x1D44E, kItalicHoles},
      {0x1D468, 0x1D482, {}}}},
    // script
    {{{0x1D49C, 0x1D4B6, kScriptHoles},
      {0x1D4D0, 0x1D4EA, {}},
      {0x1D49C, 0x1D4B6, kScriptHoles},
      {0x1D4D0, 0x1D4EA, {}}}},
    // fraktur
    {{{0x1D504, 0x1D51E, kFrakturHoles},
      {0x1D56C, 0x1D586, {}},
      {0x1D504, 0x1D51E, kFrakturHoles},
      {0x1D56C, 0x1D586, {}}}},
    // doubleStruck
    {{{0x1D538, 0x1D552, kDoubleStruckHoles},
      {0x1D538, 0x1D552, kDoubleStruckHoles},
      {0x1D538, 0x1D552, kDoubleStruckHoles},
      {0x1D538, 0x1D552, kDoubleStruckHoles}}},
    // sansSerif
    {{{0x1D5A0, 0x1D5BA, {}},
      {0x1D5D4, 0x1D5EE, {}},
      {0x1D608, 0x1D622, {}},
      {0x1D63C, 0x1D656, {}}}},
    // monospace
    {{{0x1D670, 0x1D68A, {}},
      {0x1D670, 0x1D68A, {}},
      {0x1D670, 0x1D68A, {}},
      {0x1D670, 0x1D68A, {}}}},
}};

// Digit bases per alphabet (in MathScr order): not bold, bold; 0 leaves the digit unchanged.
constexpr std::array<std::array<char32_t, 2>, 6> kDigits{{
    {0, 0x1D7CE},        // roman
    {0, 0},              // script
    {0, 0},              // fraktur
    {0x1D7D8, 0x1D7D8},  // doubleStruck
    {0x1D7E2, 0x1D7EC},  // sansSerif
    {0x1D7F6, 0x1D7F6},  // monospace
}};

// Greek bases of the roman alphabet: capital and small, for bold, italic, bold and italic.
struct GreekForm {
  // Stands for U+0391. The distance to a later capital is kept as it is in the Greek block,
  // including the unassigned position U+03A2.
  char32_t capital;
  char32_t small;
};
// The small base lies 26 above the capital base: 25 positions from Alpha to Omega, counting the
// gap, and one more for the nabla sign.
constexpr GreekForm kGreekBold{0x1D6A8, 0x1D6C2};
constexpr GreekForm kGreekItalic{0x1D6E2, 0x1D6FC};
constexpr GreekForm kGreekBoldItalic{0x1D71C, 0x1D736};

// Symbols that follow the small Greek letters in the italic alphabets, with their offset from
// the small base.
struct GreekExtra {
  char32_t c;
  // Starts at 25 because the small letters U+03B1 to U+03C9 take up offsets 0 to 24.
  char32_t offset;
};
// The offsets are the same for italic and bold italic, so one table serves both: the partial sign
// becomes 0x1D6FC + 25 = 0x1D715 in italic and 0x1D736 + 25 = 0x1D74F in bold italic.
constexpr GreekExtra kGreekExtras[] = {{U'\u2202', 25}, {U'\u03F5', 26}, {U'\u03D1', 27},
                                       {U'\u03F0', 28}, {U'\u03D5', 29}, {U'\u03F1', 30},
                                       {U'\u03D6', 31}};

// Expects an ASCII letter, which styled_char has checked; for another character the distance
// computed at the end would be meaningless.
char32_t styled_latin(char32_t c, const LatinForm& form) {
  // One comparison is enough, since in ASCII the capitals all come before the small letters.
  const bool capital = c <= 'Z';
  const char32_t base = capital ? form.capital : form.small;
  if (base == 0) return c;
  // The exceptions have to be tried before the arithmetic, which would otherwise return a reserved
  // code point for them.
  for (const Hole& h : form.holes) {
    if (static_cast<char32_t>(h.c) == c) return h.to;
  }
  // For a small script c this gives 0x1D4B6 + 2 = 0x1D4B8.
  return base + (c - (capital ? U'A' : U'a'));
}

// Accepts any character and returns it unchanged when it has no entry here, so styled_char can
// pass on whatever is neither a Latin letter nor a digit.
char32_t styled_greek(char32_t c, bool bold, bool italic) {
  // Has to come first: the choice below takes the italic form for whatever is not bold, and would
  // slant upright text.
  if (!bold && !italic) return c;
  const GreekForm& f = bold && italic ? kGreekBoldItalic : bold ? kGreekBold : kGreekItalic;
  if (c >= U'\u0391' && c <= U'\u03A9') {
    // U+03A2 is unassigned, but its position in the styled block is not: 17 places after the
    // capital base stands the capital theta symbol, which must not come out of an invalid input.
    if (c == U'\u03A2') return c;
    return f.capital + (c - U'\u0391');
  }
  // The range includes the final sigma U+03C2, which has its own styled form at offset 17.
  if (c >= U'\u03B1' && c <= U'\u03C9') return f.small + (c - U'\u03B1');
  // With bold alone these symbols come back unchanged.
  if (italic) {
    for (const GreekExtra& x : kGreekExtras) {
      if (x.c == c) return f.small + x.offset;
    }
  }
  return c;
}

// ---- Keywords ----

constexpr KeywordSymbol kKeywords[] = {
    // Greek small letters
    {"alpha", U'\u03B1'}, {"beta", U'\u03B2'}, {"gamma", U'\u03B3'}, {"delta", U'\u03B4'},
    {"epsilon", U'\u03F5'}, {"varepsilon", U'\u03B5'}, {"zeta", U'\u03B6'}, {"eta", U'\u03B7'},
    {"theta", U'\u03B8'}, {"vartheta", U'\u03D1'}, {"iota", U'\u03B9'}, {"kappa", U'\u03BA'},
    {"varkappa", U'\u03F0'}, {"lambda", U'\u03BB'}, {"mu", U'\u03BC'}, {"nu", U'\u03BD'},
    {"xi", U'\u03BE'}, {"omicron", U'\u03BF'}, {"pi", U'\u03C0'}, {"varpi", U'\u03D6'},
    {"rho", U'\u03C1'}, {"varrho", U'\u03F1'}, {"sigma", U'\u03C3'}, {"varsigma", U'\u03C2'},
    {"tau", U'\u03C4'}, {"upsilon", U'\u03C5'}, {"phi", U'\u03D5'}, {"varphi", U'\u03C6'},
    {"chi", U'\u03C7'}, {"psi", U'\u03C8'}, {"omega", U'\u03C9'},
    // Greek capital letters and digamma
    {"Alpha", U'\u0391'}, {"Beta", U'\u0392'}, {"Gamma", U'\u0393'}, {"Delta", U'\u0394'},
    {"Epsilon", U'\u0395'}, {"Zeta", U'\u0396'}, {"Eta", U'\u0397'}, {"Theta", U'\u0398'},
    {"Iota", U'\u0399'}, {"Kappa", U'\u039A'}, {"Lambda", U'\u039B'}, {"Mu", U'\u039C'},
    {"Nu", U'\u039D'}, {"Xi", U'\u039E'}, {"Omicron", U'\u039F'}, {"Pi", U'\u03A0'},
    {"Rho", U'\u03A1'}, {"Sigma", U'\u03A3'}, {"Tau", U'\u03A4'}, {"Upsilon", U'\u03A5'},
    {"Phi", U'\u03A6'}, {"Chi", U'\u03A7'}, {"Psi", U'\u03A8'}, {"Omega", U'\u03A9'},
    {"digamma", U'\u03DD'},
    // Operators
    {"pm", U'\u00B1'}, {"mp", U'\u2213'}, {"times", U'\u00D7'}, {"div", U'\u00F7'},
    {"cdot", U'\u22C5'}, {"bullet", U'\u2219'}, {"ast", U'\u2217'}, {"star", U'\u22C6'},
    {"circ", U'\u2218'}, {"oplus", U'\u2295'}, {"ominus", U'\u2296'}, {"otimes", U'\u2297'},
    {"oslash", U'\u2298'}, {"odot", U'\u2299'}, {"cup", U'\u222A'}, {"cap", U'\u2229'},
    {"uplus", U'\u228E'}, {"sqcup", U'\u2294'}, {"sqcap", U'\u2293'}, {"vee", U'\u2228'},
    {"wedge", U'\u2227'}, {"setminus", U'\u2216'}, {"wr", U'\u2240'}, {"diamond", U'\u22C4'},
    {"dagger", U'\u2020'}, {"ddagger", U'\u2021'}, {"amalg", U'\u2A3F'}, {"dotplus", U'\u2214'},
    {"ltimes", U'\u22C9'}, {"rtimes", U'\u22CA'},
    // Relations
    {"le", U'\u2264'}, {"leq", U'\u2264'}, {"ge", U'\u2265'}, {"geq", U'\u2265'},
    {"ne", U'\u2260'}, {"neq", U'\u2260'}, {"approx", U'\u2248'}, {"equiv", U'\u2261'},
    {"sim", U'\u223C'}, {"simeq", U'\u2243'}, {"cong", U'\u2245'}, {"propto", U'\u221D'},
    {"ll", U'\u226A'}, {"gg", U'\u226B'}, {"prec", U'\u227A'}, {"succ", U'\u227B'},
    {"preceq", U'\u227C'}, {"succeq", U'\u227D'}, {"subset", U'\u2282'}, {"supset", U'\u2283'},
    {"subseteq", U'\u2286'}, {"supseteq", U'\u2287'}, {"sqsubseteq", U'\u2291'},
    {"sqsupseteq", U'\u2292'}, {"in", U'\u2208'}, {"ni", U'\u220B'}, {"notin", U'\u2209'},
    {"perp", U'\u22A5'}, {"parallel", U'\u2225'}, {"mid", U'\u2223'}, {"nmid", U'\u2224'},
    {"asymp", U'\u224D'}, {"doteq", U'\u2250'}, {"models", U'\u22A8'}, {"vdash", U'\u22A2'},
    {"dashv", U'\u22A3'}, {"bowtie", U'\u22C8'}, {"coloneq", U'\u2254'}, {"defeq", U'\u225D'},
    {"triangleq", U'\u225C'}, {"nless", U'\u226E'}, {"ngtr", U'\u226F'}, {"nleq", U'\u2270'},
    {"ngeq", U'\u2271'}, {"nsim", U'\u2241'}, {"ncong", U'\u2247'}, {"nequiv", U'\u2262'},
    {"nsubset", U'\u2284'}, {"nsupset", U'\u2285'}, {"nsubseteq", U'\u2288'},
    {"nsupseteq", U'\u2289'}, {"subsetneq", U'\u228A'}, {"supsetneq", U'\u228B'},
    {"lesssim", U'\u2272'}, {"gtrsim", U'\u2273'}, {"therefore", U'\u2234'},
    {"because", U'\u2235'},
    // Arrows
    {"rightarrow", U'\u2192'}, {"to", U'\u2192'}, {"leftarrow", U'\u2190'}, {"gets", U'\u2190'},
    {"leftrightarrow", U'\u2194'}, {"uparrow", U'\u2191'}, {"downarrow", U'\u2193'},
    {"updownarrow", U'\u2195'}, {"Rightarrow", U'\u21D2'}, {"Leftarrow", U'\u21D0'},
    {"Leftrightarrow", U'\u21D4'}, {"Uparrow", U'\u21D1'}, {"Downarrow", U'\u21D3'},
    {"Updownarrow", U'\u21D5'}, {"longrightarrow", U'\u27F6'}, {"longleftarrow", U'\u27F5'},
    {"longleftrightarrow", U'\u27F7'}, {"Longrightarrow", U'\u27F9'},
    {"Longleftarrow", U'\u27F8'}, {"Longleftrightarrow", U'\u27FA'}, {"implies", U'\u27F9'},
    {"iff", U'\u27FA'}, {"mapsto", U'\u21A6'}, {"longmapsto", U'\u27FC'}, {"nearrow", U'\u2197'},
    {"searrow", U'\u2198'}, {"swarrow", U'\u2199'}, {"nwarrow", U'\u2196'},
    {"hookleftarrow", U'\u21A9'}, {"hookrightarrow", U'\u21AA'}, {"leftharpoonup", U'\u21BC'},
    {"leftharpoondown", U'\u21BD'}, {"rightharpoonup", U'\u21C0'},
    {"rightharpoondown", U'\u21C1'}, {"rightleftharpoons", U'\u21CC'},
    {"leftrightharpoons", U'\u21CB'}, {"circlearrowleft", U'\u21BA'},
    {"circlearrowright", U'\u21BB'},
    // Large operators
    {"sum", U'\u2211'}, {"prod", U'\u220F'}, {"coprod", U'\u2210'}, {"int", U'\u222B'},
    {"iint", U'\u222C'}, {"iiint", U'\u222D'}, {"oint", U'\u222E'}, {"oiint", U'\u222F'},
    {"oiiint", U'\u2230'}, {"bigcup", U'\u22C3'}, {"bigcap", U'\u22C2'}, {"bigvee", U'\u22C1'},
    {"bigwedge", U'\u22C0'}, {"bigoplus", U'\u2A01'}, {"bigotimes", U'\u2A02'},
    {"bigodot", U'\u2A00'}, {"biguplus", U'\u2A04'}, {"bigsqcup", U'\u2A06'},
    // Brackets and bars
    {"langle", U'\u27E8'}, {"rangle", U'\u27E9'}, {"lceil", U'\u2308'}, {"rceil", U'\u2309'},
    {"lfloor", U'\u230A'}, {"rfloor", U'\u230B'}, {"lbrack", U'['}, {"rbrack", U']'},
    {"lbrace", U'{'}, {"rbrace", U'}'}, {"Vert", U'\u2016'}, {"norm", U'\u2016'},
    {"vert", U'|'}, {"lbbrack", U'\u27E6'}, {"rbbrack", U'\u27E7'},
    // Symbols, dots and primes
    {"infty", U'\u221E'}, {"partial", U'\u2202'}, {"nabla", U'\u2207'}, {"forall", U'\u2200'},
    {"exists", U'\u2203'}, {"nexists", U'\u2204'}, {"neg", U'\u00AC'}, {"lnot", U'\u00AC'},
    {"emptyset", U'\u2205'}, {"varnothing", U'\u2205'}, {"hbar", U'\u210F'}, {"ell", U'\u2113'},
    {"Re", U'\u211C'}, {"Im", U'\u2111'}, {"wp", U'\u2118'}, {"aleph", U'\u2135'},
    {"beth", U'\u2136'}, {"gimel", U'\u2137'}, {"daleth", U'\u2138'}, {"degree", U'\u00B0'},
    {"angle", U'\u2220'}, {"measuredangle", U'\u2221'}, {"sphericalangle", U'\u2222'},
    {"rightangle", U'\u221F'}, {"triangle", U'\u25B3'}, {"square", U'\u25A1'},
    {"blacksquare", U'\u25A0'}, {"qed", U'\u220E'}, {"top", U'\u22A4'}, {"bot", U'\u22A5'},
    {"cdots", U'\u22EF'}, {"ldots", U'\u2026'}, {"dots", U'\u2026'}, {"vdots", U'\u22EE'},
    {"ddots", U'\u22F1'}, {"adots", U'\u22F0'}, {"prime", U'\u2032'}, {"dprime", U'\u2033'},
    {"trprime", U'\u2034'},
    // Letterlike and other symbols
    {"dd", U'\u2146'}, {"Dd", U'\u2145'}, {"ee", U'\u2147'}, {"ii", U'\u2148'},
    {"jj", U'\u2149'}, {"imath", U'\u0131'}, {"jmath", U'\u0237'}, {"complement", U'\u2201'},
    {"Angstrom", U'\u00C5'}, {"mho", U'\u2127'}, {"eth", U'\u00F0'}, {"flat", U'\u266D'},
    {"natural", U'\u266E'}, {"sharp", U'\u266F'}, {"clubsuit", U'\u2663'},
    {"diamondsuit", U'\u2662'}, {"heartsuit", U'\u2661'}, {"spadesuit", U'\u2660'},
    // Spaces
    {"quad", U'\u2003'}, {"emsp", U'\u2003'}, {"ensp", U'\u2002'}, {"thicksp", U'\u2005'},
    {"medsp", U'\u205F'}, {"thinsp", U'\u2009'}, {"hairsp", U'\u200A'}, {"nbsp", U'\u00A0'},
    {"zwsp", U'\u200B'},
    // Structure characters of the linear format
    {"sqrt", U'\u221A'}, {"cbrt", U'\u221B'}, {"qdrt", U'\u221C'}, {"matrix", U'\u25A0'},
    {"eqarray", U'\u2588'}, {"above", U'\u2534'}, {"below", U'\u252C'}, {"of", U'\u2592'},
    {"naryand", U'\u2592'}, {"funcapply", U'\u2061'}, {"box", U'\u25A1'}, {"rect", U'\u25AD'},
    {"overbar", U'\u00AF'}, {"underbar", U'\u2581'}, {"phantom", U'\u27E1'},
    {"overbrace", U'\u23DE'}, {"underbrace", U'\u23DF'}, {"overparen", U'\u23DC'},
    {"underparen", U'\u23DD'}, {"atop", U'\u00A6'}, {"over", U'/'}, {"ldiv", U'\u2215'},
    {"sdiv", U'\u2044'}, {"begin", U'\u3016'}, {"end", U'\u3017'}, {"left", U'\u251C'},
    {"right", U'\u2524'}, {"eqno", U'#'}, {"placeholder", U'\u2B1A'},
    // Accents (combining marks)
    {"hat", U'\u0302'}, {"check", U'\u030C'}, {"tilde", U'\u0303'}, {"acute", U'\u0301'},
    {"grave", U'\u0300'}, {"dot", U'\u0307'}, {"ddot", U'\u0308'}, {"dddot", U'\u20DB'},
    {"breve", U'\u0306'}, {"bar", U'\u0305'}, {"Bar", U'\u033F'}, {"vec", U'\u20D7'},
    {"tvec", U'\u20E1'}, {"lhvec", U'\u20D0'}, {"hvec", U'\u20D1'},
};
constexpr std::size_t kKeywordCount = std::size(kKeywords);
// Adding or removing a keyword means changing this number as well. The count must also stay within
// 16 bits, the width of the entries in keyword_index.
static_assert(kKeywordCount == 324);

// Indices of the keyword table sorted by keyword, for lookups by name.
const std::array<std::uint16_t, kKeywordCount>& keyword_index() {
  // Built on the first call and kept for the rest of the program, so the returned reference stays
  // valid. Initialization of a local static runs once even when several threads arrive together.
  static const auto index = [] {
    std::array<std::uint16_t, kKeywordCount> idx{};
    for (std::size_t i = 0; i < kKeywordCount; ++i) idx[i] = static_cast<std::uint16_t>(i);
    // Sorts positions and leaves the table itself alone, because name_for_symbol depends on the
    // table's own order. The comparison is by byte, so capitals sort before small letters, and
    // symbol_for_name must search with the same order. Names have to be unique: among equal ones
    // the sort promises no order.
    std::sort(idx.begin(), idx.end(),
              [](std::uint16_t a, std::uint16_t b) { return kKeywords[a].name < kKeywords[b].name; });
    return idx;
  }();
  return index;
}

struct AlphabetPrefix {
  std::string_view prefix;
  MathScr alphabet;
};
// No prefix here begins another, so a name can match at most one entry and the order of the rows
// does not matter.
constexpr AlphabetPrefix kAlphabetPrefixes[] = {{"double", MathScr::doubleStruck},
                                                {"script", MathScr::script},
                                                {"fraktur", MathScr::fraktur}};

// Written out as ranges so that the answer does not depend on the locale and a negative char is
// simply rejected.
bool is_ascii_alnum(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

}  // namespace

// The numeric value of the alphabet picks the row in kLatin and kDigits, so the rows must follow
// the order of MathScr. A new alphabet needs a row in both tables.
char32_t styled_char(char32_t c, bool bold, bool italic, MathScr alphabet) {
  const auto a = static_cast<std::size_t>(alphabet);
  // One check covers both tables, as each has six rows; a value beyond them leaves the character
  // unstyled.
  if (a >= kLatin.size()) return c;
  if ((c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z')) {
    // Bold counts 1 and italic 2, which matches the column order of kLatin: bold italic gives 1 +
    // 2 = 3, the last column.
    const std::size_t style = (bold ? 1 : 0) + (italic ? 2 : 0);
    return styled_latin(c, kLatin[a][style]);
  }
  if (c >= U'0' && c <= U'9') {
    // Italic plays no part for digits. A bold roman 7 becomes 0x1D7CE + 7 = 0x1D7D5.
    const char32_t base = kDigits[a][bold ? 1 : 0];
    return base == 0 ? c : base + (c - U'0');
  }
  if (alphabet == MathScr::roman) return styled_greek(c, bold, italic);
  return c;
}

std::span<const KeywordSymbol> keyword_symbols() { return kKeywords; }

// The lookup is case-sensitive, so "Sigma" and "sigma" differ. A table entry wins over an alphabet
// prefix, because the prefixes are tried after the search has failed.
std::optional<char32_t> symbol_for_name(std::string_view name) {
  const auto& index = keyword_index();
  const auto it = std::lower_bound(
      index.begin(), index.end(), name,
      [](std::uint16_t i, std::string_view n) { return kKeywords[i].name < n; });
  // lower_bound stops at the first name that is not smaller, which may be a different keyword or
  // the end, so both have to be ruled out.
  if (it != index.end() && kKeywords[*it].name == name) return kKeywords[*it].chr;

  for (const AlphabetPrefix& p : kAlphabetPrefixes) {
    // The name must be the prefix plus exactly one byte: "doubleR" has 6 + 1 = 7 characters and
    // passes, "double" and "doubleRR" do not. The length test also guarantees that back() has a
    // character to read.
    if (name.size() != p.prefix.size() + 1 || !name.starts_with(p.prefix)) continue;
    const char last = name.back();
    if (!is_ascii_alnum(last)) return std::nullopt;
    const auto c = static_cast<char32_t>(static_cast<unsigned char>(last));
    const char32_t styled = styled_char(c, false, false, p.alphabet);
    // An unchanged character means the alphabet has no such form. "double3" gives 0x1D7D8 + 3 =
    // 0x1D7DB, but "script3" gives none because the script digit base is 0.
    if (styled == c) return std::nullopt;
    return styled;
  }
  return std::nullopt;
}

std::optional<std::string_view> name_for_symbol(char32_t c) {
  // A plain scan in table order, so the earlier of two synonyms is the answer: U+2264 gives "le",
  // not "leq", and U+25A0 gives "blacksquare", not "matrix". Moving rows therefore changes the
  // names returned.
  for (const KeywordSymbol& k : kKeywords) {
    if (k.chr == c) return k.name;
  }
  return std::nullopt;
}

}  // namespace doc::math
