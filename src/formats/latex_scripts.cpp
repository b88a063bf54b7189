// Which pdflatex set-up sets each character of the text: the T1 fonts, T2A for Cyrillic, LGR
// for Greek, the CJK package's Chinese and Japanese fonts, pmboxdraw's box drawing, a maths
// symbol, a command that stands in, or none (then it prints as "?" and the writer reports
// it). The ranges below were measured by compiling
// every character LaTeX's UTF-8 tables declare in each encoding and every character of the
// CJK fonts' code pages, and keeping those that set without an error or a missing glyph.
#include <fmt/format.h>
#include <unicode/unorm2.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <span>

#include "base/utf8.h"
#include "doc/math_alphabet.h"
#include "formats/codepage.h"
#include "formats/latex.h"

namespace formats::latex {
namespace {

struct CodeRange {
  char32_t first;
  char32_t last;
};

// clang-format off
constexpr CodeRange kT1[] = {
    {0xA0, 0x125}, {0x128, 0x137}, {0x139, 0x13E}, {0x141, 0x148}, {0x14A, 0x165}, {0x168, 0x17E},
    {0x192, 0x192}, {0x1C4, 0x1D4}, {0x1E2, 0x1E3}, {0x1E6, 0x1EB}, {0x1F0, 0x1F0}, {0x1F4, 0x1F5},
    {0x218, 0x21B}, {0x232, 0x233}, {0x237, 0x237}, {0x2C6, 0x2C7}, {0x2D8, 0x2D9}, {0x2DB, 0x2DD},
    {0xE3F, 0xE3F}, {0x1E02, 0x1E03}, {0x1E0D, 0x1E0D}, {0x1E1E, 0x1E21}, {0x1E25, 0x1E25}, {0x1E30, 0x1E31},
    {0x1E37, 0x1E37}, {0x1E43, 0x1E43}, {0x1E45, 0x1E45}, {0x1E47, 0x1E47}, {0x1E5B, 0x1E5B}, {0x1E63, 0x1E63},
    {0x1E6D, 0x1E6D}, {0x1E8E, 0x1E91}, {0x1E9E, 0x1E9E}, {0x1EF2, 0x1EF3}, {0x200C, 0x200C}, {0x2010, 0x2016},
    {0x2018, 0x201A}, {0x201C, 0x201E}, {0x2020, 0x2022}, {0x2026, 0x2026}, {0x2030, 0x2031}, {0x2039, 0x203B},
    {0x203D, 0x203D}, {0x2044, 0x2044}, {0x204E, 0x204E}, {0x2052, 0x2052}, {0x20A1, 0x20A1}, {0x20A4, 0x20A4},
    {0x20A6, 0x20A6}, {0x20A9, 0x20A9}, {0x20AB, 0x20AC}, {0x20B1, 0x20B1}, {0x2103, 0x2103}, {0x2116, 0x2117},
    {0x211E, 0x211E}, {0x2120, 0x2120}, {0x2122, 0x2122}, {0x2126, 0x2127}, {0x212E, 0x212E}, {0x2190, 0x2193},
    {0x2329, 0x232A}, {0x2422, 0x2423}, {0x25E6, 0x25E6}, {0x25EF, 0x25EF}, {0x266A, 0x266A}, {0x27E8, 0x27E9},
    {0x3008, 0x3009}, {0xFB00, 0xFB06}, {0xFEFF, 0xFEFF},
};
constexpr CodeRange kT2aCyrillic[] = {
    {0x400, 0x45F}, {0x490, 0x493}, {0x496, 0x49D}, {0x4A0, 0x4A5}, {0x4AA, 0x4AB}, {0x4AE, 0x4B3},
    {0x4B6, 0x4BB}, {0x4C0, 0x4C2}, {0x4D0, 0x4DF}, {0x4E2, 0x4E9}, {0x4EC, 0x4F5}, {0x4F8, 0x4F9},
};
constexpr CodeRange kLgrGreek[] = {
    {0x374, 0x375}, {0x37A, 0x37A}, {0x37E, 0x37E}, {0x384, 0x38A}, {0x38C, 0x38C}, {0x38E, 0x3A1},
    {0x3A3, 0x3CE}, {0x3D8, 0x3DD}, {0x3DF, 0x3E1}, {0x1F00, 0x1F15}, {0x1F18, 0x1F1D}, {0x1F20, 0x1F45},
    {0x1F48, 0x1F4D}, {0x1F50, 0x1F57}, {0x1F59, 0x1F59}, {0x1F5B, 0x1F5B}, {0x1F5D, 0x1F5D}, {0x1F5F, 0x1F7D},
    {0x1F80, 0x1FB4}, {0x1FB6, 0x1FC4}, {0x1FC6, 0x1FD3}, {0x1FD6, 0x1FDB}, {0x1FDD, 0x1FEF}, {0x1FF2, 0x1FF4},
    {0x1FF6, 0x1FFE},
};
constexpr CodeRange kGbsnLacks[] = {
    {0x3006, 0x3007}, {0x3012, 0x3012}, {0x309B, 0x309E}, {0x30FB, 0x30FE}, {0x3231, 0x3231}, {0xFFE2, 0xFFE2},
    {0xFFE4, 0xFFE4},
};
constexpr CodeRange kMinLacks[] = {
    {0x301D, 0x301D}, {0x301F, 0x301F}, {0x3231, 0x3232}, {0x3239, 0x3239}, {0x32A4, 0x32A8}, {0x3303, 0x3303},
    {0x330D, 0x330D}, {0x3314, 0x3314}, {0x3318, 0x3318}, {0x3322, 0x3323}, {0x3326, 0x3327}, {0x332B, 0x332B},
    {0x3336, 0x3336}, {0x333B, 0x333B}, {0x3349, 0x334A}, {0x334D, 0x334D}, {0x3351, 0x3351}, {0x3357, 0x3357},
    {0x337B, 0x337E}, {0x338E, 0x338F}, {0x339C, 0x339E}, {0x33A1, 0x33A1}, {0x33C4, 0x33C4}, {0x33CD, 0x33CD},
    {0x4EFC, 0x4EFC}, {0x50F4, 0x50F4}, {0x51EC, 0x51EC}, {0x5307, 0x5307}, {0x5324, 0x5324}, {0x548A, 0x548A},
    {0x5759, 0x5759}, {0x589E, 0x589E}, {0x5BEC, 0x5BEC}, {0x5CF5, 0x5CF5}, {0x5D53, 0x5D53}, {0x5FB7, 0x5FB7},
    {0x6085, 0x6085}, {0x6120, 0x6120}, {0x654E, 0x654E}, {0x663B, 0x663B}, {0x6665, 0x6665}, {0x6801, 0x6801},
    {0x6A6B, 0x6A6B}, {0x6AE2, 0x6AE2}, {0x6DF2, 0x6DF2}, {0x6DF8, 0x6DF8}, {0x7028, 0x7028}, {0x70BB, 0x70BB},
    {0x7501, 0x7501}, {0x7682, 0x7682}, {0x769E, 0x769E}, {0x7930, 0x7930}, {0x7AE7, 0x7AE7}, {0x7DA0, 0x7DA0},
    {0x7DD6, 0x7DD6}, {0x8362, 0x8362}, {0x85B0, 0x85B0}, {0x8807, 0x8807}, {0x8B7F, 0x8B7F}, {0x8CF4, 0x8CF4},
    {0x8D76, 0x8D76}, {0x90DE, 0x90DE}, {0x9115, 0x9115}, {0x9592, 0x9592}, {0x973B, 0x973B}, {0x974D, 0x974D},
    {0x9751, 0x9751}, {0x999E, 0x999E}, {0x9AD9, 0x9AD9}, {0x9B72, 0x9B72}, {0x9ED1, 0x9ED1}, {0xF929, 0xF929},
    {0xF9DC, 0xF9DC}, {0xFA0E, 0xFA2D}, {0xFF02, 0xFF02}, {0xFF07, 0xFF07}, {0xFF0D, 0xFF0D}, {0xFF3C, 0xFF3C},
    {0xFF5E, 0xFF5E}, {0xFF61, 0xFF9F}, {0xFFE0, 0xFFE2}, {0xFFE4, 0xFFE4},
};
// The box-drawing characters and block elements pmboxdraw sets.
constexpr CodeRange kBoxDrawing[] = {
    {0x2500, 0x2503}, {0x250C, 0x2524}, {0x252C, 0x254B}, {0x2550, 0x256C}, {0x2574, 0x259F},
};
// clang-format on

bool in_ranges(std::span<const CodeRange> ranges, char32_t c) {
  const auto it = std::ranges::lower_bound(ranges, c, {}, &CodeRange::last);
  return it != ranges.end() && it->first <= c;
}

using PairRanges = std::vector<std::pair<char32_t, char32_t>>;

bool in_pairs(const PairRanges& ranges, char32_t c) {
  const auto it = std::ranges::lower_bound(ranges, c, {}, &std::pair<char32_t, char32_t>::second);
  return it != ranges.end() && it->first <= c;
}

// The characters of the code pages the CJK fonts follow: the Chinese Song font GB 2312, the
// Ming font Big5, the Japanese Mincho font the JIS sets of EUC-JP. Read from ICU once.
struct CjkCodePages {
  PairRanges gb2312 = codepage::round_trip_ranges("GB2312");
  PairRanges big5 = codepage::round_trip_ranges("Big5");
  PairRanges euc_jp = codepage::round_trip_ranges("EUC-JP");
};

const CjkCodePages& cjk_code_pages() {
  static const CjkCodePages pages;
  return pages;
}

bool is_cjk_block(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF);
}

bool is_kana(char32_t c) { return c >= 0x3040 && c <= 0x30FF; }

bool font_has(CjkFamily family, char32_t c) {
  const CjkCodePages& pages = cjk_code_pages();
  switch (family) {
    case CjkFamily::gbsn: return in_pairs(pages.gb2312, c) && !in_ranges(kGbsnLacks, c);
    case CjkFamily::bsmi: return in_pairs(pages.big5, c);
    case CjkFamily::min: return in_pairs(pages.euc_jp, c) && !in_ranges(kMinLacks, c);
  }
  return false;
}

std::string_view family_name(CjkFamily family) {
  switch (family) {
    case CjkFamily::gbsn: return "gbsn";
    case CjkFamily::bsmi: return "bsmi";
    case CjkFamily::min: return "min";
  }
  return "gbsn";
}

// The text in composed form when it holds combining marks (which no font sets alone, while
// most letters they make have a character of their own); as it is otherwise.
std::string composed(std::string_view text) {
  bool marks = false;
  for (std::size_t i = 0; i + 1 < text.size() && !marks; ++i) {
    // U+0300 to U+036F: CC 80 to CD AF.
    const auto lead = static_cast<unsigned char>(text[i]);
    const auto next = static_cast<unsigned char>(text[i + 1]);
    marks = (lead == 0xCC && next >= 0x80) || (lead == 0xCD && next <= 0xAF && next >= 0x80);
  }
  if (!marks || text.size() > static_cast<std::size_t>(INT32_MAX / 2)) return std::string(text);
  UErrorCode err = U_ZERO_ERROR;
  std::int32_t length = 0;
  u_strFromUTF8(nullptr, 0, &length, text.data(), static_cast<std::int32_t>(text.size()), &err);
  std::u16string wide(static_cast<std::size_t>(length), u'\0');
  err = U_ZERO_ERROR;
  u_strFromUTF8(wide.data(), length, nullptr, text.data(), static_cast<std::int32_t>(text.size()), &err);
  const UNormalizer2* nfc = unorm2_getNFCInstance(&err);
  if (U_FAILURE(err)) return std::string(text);
  std::u16string normal(wide.size() * 3 + 1, u'\0');
  const std::int32_t written =
      unorm2_normalize(nfc, wide.data(), length, normal.data(), static_cast<std::int32_t>(normal.size()), &err);
  if (U_FAILURE(err)) return std::string(text);
  std::string out;
  out.reserve(text.size());
  for (std::int32_t i = 0; i < written;) {
    UChar32 c = 0;
    U16_NEXT(normal.data(), i, written, c);
    base::utf8::append(out, static_cast<char32_t>(c));
  }
  return out;
}

// Characters no font of ours holds, set with a command instead: spaces of other widths, the
// minus sign, check boxes.
struct StandIn {
  char32_t character;
  std::string_view latex;
};
constexpr StandIn kStandIns[] = {
    {0x2000, "\\enskip{}"},          {0x2001, "\\quad{}"},           {0x2002, "\\enskip{}"},
    {0x2003, "\\quad{}"},            {0x2004, "\\hspace{0.33em}"},   {0x2005, "\\hspace{0.25em}"},
    {0x2006, "\\hspace{0.17em}"},    {0x2007, "\\hphantom{0}"},      {0x2008, "\\hphantom{.}"},
    {0x2009, "\\,"},                 {0x200A, "\\hspace{0.08em}"},   {0x200B, "\\hspace{0pt}"},
    {0x200D, "{}"},                   {0x202F, "\\nobreak\\hspace{0.17em}"}, {0x205F, "\\hspace{0.22em}"},
    {0x2060, "{}"},                   {0x2212, "\\ensuremath{-}"},    {0x2215, "/"},
    {0x221A, "\\ensuremath{\\surd}"}, {0x25AA, "\\rule[0.2ex]{0.7ex}{0.7ex}"}, {0x25AB, "\\ensuremath{\\square}"},
    {0x25CB, "\\ensuremath{\\bigcirc}"},
    {0x2610, "\\ensuremath{\\square}"},
    {0x2611, "\\rlap{\\ensuremath{\\square}}\\raisebox{0.15ex}{\\hspace{0.12em}\\ensuremath{\\scriptstyle\\checkmark}}"},
    {0x2612, "\\ensuremath{\\boxtimes}"},
    {0x263A, "\\ensuremath{\\ddot\\smile}"},
    {0x1F30D, "\\ensuremath{\\oplus}"},  // a globe, as the sign of the earth
};

// The Zapf Dingbats font (pifont's \ding) by the Unicode characters it holds: each range of
// characters maps onto consecutive codes.
struct DingRange {
  char32_t first;
  char32_t last;
  std::uint8_t code;
};
constexpr DingRange kDingbats[] = {
    {0x2192, 0x2192, 0xD5}, {0x2194, 0x2195, 0xD6}, {0x2460, 0x2469, 0xAC}, {0x25A0, 0x25A0, 0x6E},
    {0x25B2, 0x25B2, 0x73}, {0x25BC, 0x25BC, 0x74}, {0x25C6, 0x25C6, 0x75}, {0x25CF, 0x25CF, 0x6C},
    {0x25D7, 0x25D7, 0x77}, {0x2605, 0x2605, 0x48}, {0x260E, 0x260E, 0x25}, {0x261B, 0x261B, 0x2A},
    {0x261E, 0x261E, 0x2B}, {0x2660, 0x2660, 0xAB}, {0x2663, 0x2663, 0xA8}, {0x2665, 0x2665, 0xAA},
    {0x2666, 0x2666, 0xA9}, {0x2701, 0x2704, 0x21}, {0x2706, 0x2709, 0x26}, {0x270C, 0x2727, 0x2C},
    {0x2729, 0x274B, 0x49}, {0x274D, 0x274D, 0x6D}, {0x274F, 0x2752, 0x6F}, {0x2756, 0x2756, 0x76},
    {0x2758, 0x275E, 0x78}, {0x2761, 0x2767, 0xA1}, {0x2776, 0x2794, 0xB6}, {0x2798, 0x27AF, 0xD8},
    {0x27B1, 0x27BE, 0xF1},
};

std::optional<std::uint8_t> ding_code(char32_t c) {
  for (const DingRange& range : kDingbats) {
    if (c >= range.first && c <= range.last) return static_cast<std::uint8_t>(range.code + (c - range.first));
  }
  return std::nullopt;
}

// The compatibility decomposition of one character (a Roman numeral as letters, a styled
// maths letter as the letter); none when it has none.
std::optional<std::u32string> compatibility_form(char32_t c) {
  UErrorCode err = U_ZERO_ERROR;
  const UNormalizer2* nfkc = unorm2_getNFKCInstance(&err);
  if (U_FAILURE(err)) return std::nullopt;
  UChar source[2];
  std::int32_t length = 0;
  U16_APPEND_UNSAFE(source, length, static_cast<UChar32>(c));
  UChar normal[32];
  const std::int32_t written = unorm2_normalize(nfkc, source, length, normal, 32, &err);
  if (U_FAILURE(err) || written <= 0) return std::nullopt;
  std::u32string out;
  for (std::int32_t i = 0; i < written;) {
    UChar32 d = 0;
    U16_NEXT(normal, i, written, d);
    out.push_back(static_cast<char32_t>(d));
  }
  if (out.size() == 1 && out[0] == c) return std::nullopt;
  return out;
}

// A letter or digit of the Mathematical Alphanumeric Symbols in the maths alphabet it is
// drawn from.
std::optional<std::string> maths_letter(char32_t c, char32_t base) {
  using doc::MathScr;
  for (const MathScr alphabet : {MathScr::roman, MathScr::script, MathScr::fraktur, MathScr::doubleStruck,
                                 MathScr::sansSerif, MathScr::monospace}) {
    for (const bool bold : {false, true}) {
      for (const bool italic : {false, true}) {
        if (doc::math::styled_char(base, bold, italic, alphabet) != c) continue;
        std::string letter;
        if (base < 0x80) {
          letter.push_back(static_cast<char>(base));
        } else if (const auto name = latex_name_for_symbol(base)) {
          letter = "\\" + std::string(*name);
        } else {
          return std::nullopt;
        }
        const bool capital = base >= 'A' && base <= 'Z';
        std::string command;
        switch (alphabet) {
          case MathScr::roman: command = bold ? (italic ? "boldsymbol" : "mathbf") : (italic ? "" : "mathrm"); break;
          case MathScr::script: command = capital ? "mathcal" : "mathit"; break;
          case MathScr::fraktur: command = "mathfrak"; break;
          case MathScr::doubleStruck: command = capital ? "mathbb" : "mathbf"; break;
          case MathScr::sansSerif: command = "mathsf"; break;
          case MathScr::monospace: command = "mathtt"; break;
        }
        std::string out = command.empty() ? letter : "\\" + command + "{" + letter + "}";
        if (bold && alphabet != MathScr::roman) out = "\\boldsymbol{" + out + "}";
        return "\\ensuremath{" + out + "}";
      }
    }
  }
  return std::nullopt;
}

enum class Route : std::uint8_t { ascii, t1, cyrillic, greek, gbsn, bsmi, min, symbol, stand_in, boxes, unset };

bool plain_route(char32_t c) { return c >= 0x20 && (c < 0x80 || in_ranges(kT1, c)); }

}  // namespace

std::optional<StandInText> stand_in_for(char32_t c) {
  for (const StandIn& s : kStandIns) {
    if (s.character == c) return StandInText{std::string(s.latex), s.latex.find("ensuremath") != std::string_view::npos, false};
  }
  if (const auto code = ding_code(c)) return StandInText{fmt::format("\\ding{{{}}}", *code), false, true};
  const auto form = compatibility_form(c);
  if (!form) return std::nullopt;
  if (c >= 0x1D400 && c <= 0x1D7FF && form->size() == 1) {
    if (auto letter = maths_letter(c, (*form)[0])) return StandInText{std::move(*letter), true, false};
  }
  // Letters and digits of another look (Roman numerals, circled or full-width forms) as the
  // plain text they stand for, when that sets.
  if (!std::ranges::all_of(*form, plain_route)) return std::nullopt;
  std::string text;
  for (const char32_t d : *form) base::utf8::append(text, d);
  return StandInText{escape_text(text), false, false};
}

namespace {

Route route_of(char32_t c, const CjkOrder& order) {
  if (c < 0x80) return Route::ascii;
  if (in_ranges(kT1, c)) return Route::t1;
  if (c >= 0x400 && c <= 0x52F && in_ranges(kT2aCyrillic, c)) return Route::cyrillic;
  if (((c >= 0x370 && c <= 0x3FF) || (c >= 0x1F00 && c <= 0x1FFF)) && in_ranges(kLgrGreek, c)) return Route::greek;
  if (is_cjk_block(c)) {
    for (const CjkFamily family : order) {
      if (font_has(family, c)) return static_cast<Route>(static_cast<int>(Route::gbsn) + static_cast<int>(family));
    }
  }
  if (c >= 0x2500 && c <= 0x259F && in_ranges(kBoxDrawing, c)) return Route::boxes;
  if (latex_name_for_symbol(c)) return Route::symbol;
  if (stand_in_for(c)) return Route::stand_in;
  return Route::unset;
}

// Writes one run of characters that share a route, wrapped for it.
void write_run(Route route, std::string_view run, ScriptContext context, std::string& out) {
  const bool math = context == ScriptContext::math;
  switch (route) {
    case Route::ascii:
    case Route::symbol: out += run; return;
    case Route::stand_in:
    case Route::boxes:
    case Route::t1:
    case Route::unset:
      if (math) out += "\\text{";
      out += run;
      if (math) out += '}';
      return;
    case Route::cyrillic: out += "\\textcyrillic{"; break;
    case Route::greek: out += "\\textgreek{"; break;
    case Route::gbsn:
    case Route::bsmi:
    case Route::min: {
      const auto family = static_cast<CjkFamily>(static_cast<int>(route) - static_cast<int>(Route::gbsn));
      const bool wrapped = context != ScriptContext::text;
      if (wrapped) out += math ? "\\text{" : "\\mbox{";
      // A paragraph begun inside the environment can ship a page out from within it, and the
      // fonts that page loads then take the CJK font's character map (no text of the PDF
      // extracts): the paragraph begins before the environment.
      if (!wrapped) out += "\\leavevmode";
      out += "\\begin{CJK}{UTF8}{";
      out += family_name(family);
      out += '}';
      out += run;
      out += "\\end{CJK}";
      if (wrapped) out += '}';
      return;
    }
  }
  out += run;
  out += '}';
}

}  // namespace

void ScriptNeeds::merge(const ScriptNeeds& other) {
  cyrillic |= other.cyrillic;
  greek |= other.greek;
  cjk |= other.cjk;
  boxes |= other.boxes;
  symbols.insert(other.symbols.begin(), other.symbols.end());
  stand_ins.insert(other.stand_ins.begin(), other.stand_ins.end());
  unset.insert(other.unset.begin(), other.unset.end());
}

bool ScriptNeeds::stand_ins_need_maths() const {
  return std::ranges::any_of(stand_ins, [](char32_t c) { return stand_in_for(c)->maths; });
}

bool ScriptNeeds::stand_ins_need_dingbats() const {
  return std::ranges::any_of(stand_ins, [](char32_t c) { return stand_in_for(c)->dingbats; });
}

void CjkPreference::count(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const base::utf8::Decoded d = base::utf8::decode_lossy(text, i);
    i += d.length;
    if (!is_cjk_block(d.scalar)) continue;
    if (is_kana(d.scalar)) {
      ++kana;
      continue;
    }
    const bool gb = font_has(CjkFamily::gbsn, d.scalar);
    const bool big5 = font_has(CjkFamily::bsmi, d.scalar);
    if (gb && !big5) ++simplified;
    if (big5 && !gb) ++traditional;
  }
}

CjkOrder CjkPreference::order() const {
  if (kana > 0) return {CjkFamily::min, CjkFamily::gbsn, CjkFamily::bsmi};
  if (traditional > simplified) return {CjkFamily::bsmi, CjkFamily::gbsn, CjkFamily::min};
  return {CjkFamily::gbsn, CjkFamily::bsmi, CjkFamily::min};
}

bool t1_sets(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const base::utf8::Decoded d = base::utf8::decode_lossy(text, i);
    i += d.length;
    if (d.scalar >= 0x80 && !in_ranges(kT1, d.scalar)) return false;
  }
  return true;
}

std::string set_scripts(std::string_view source, ScriptNeeds& needs, const CjkOrder& order, ScriptContext context) {
  // Text the T1 fonts set alone needs nothing (the common case, outside maths).
  if (context != ScriptContext::math && t1_sets(source)) return std::string(source);
  const std::string whole = composed(source);
  const std::string_view text = whole;
  std::string out;
  out.reserve(text.size() + 32);
  std::size_t i = 0;
  while (i < text.size()) {
    const base::utf8::Decoded d = base::utf8::decode_lossy(text, i);
    const Route route = route_of(d.scalar, order);
    if (route == Route::ascii) {
      out += text[i++];
      continue;
    }
    // The run: characters of the same route, with the spaces between them.
    std::size_t end = i + d.length;
    for (;;) {
      std::size_t next = end;
      while (next < text.size() && text[next] == ' ') ++next;
      if (next >= text.size()) break;
      const base::utf8::Decoded n = base::utf8::decode_lossy(text, next);
      if (route_of(n.scalar, order) != route) break;
      end = next + n.length;
    }
    const std::string_view run = text.substr(i, end - i);
    switch (route) {
      case Route::cyrillic: needs.cyrillic = true; break;
      case Route::greek: needs.greek = true; break;
      case Route::gbsn:
      case Route::bsmi:
      case Route::min: needs.cjk = true; break;
      case Route::boxes: needs.boxes = true; break;
      case Route::symbol:
      case Route::stand_in:
      case Route::unset:
        for (std::size_t k = 0; k < run.size();) {
          const base::utf8::Decoded c = base::utf8::decode_lossy(run, k);
          k += c.length;
          if (c.scalar == ' ') continue;
          (route == Route::symbol ? needs.symbols : route == Route::stand_in ? needs.stand_ins : needs.unset)
              .insert(c.scalar);
        }
        break;
      default: break;
    }
    write_run(route, run, context, out);
    i = end;
  }
  return out;
}

std::string font_encodings(const ScriptNeeds& needs) {
  std::string encodings;
  if (needs.greek) encodings += "LGR,";
  if (needs.cyrillic) encodings += "T2A,";
  std::string out = "\\usepackage[" + encodings + "T1]{fontenc}\n";
  // The CJK fonts have no bold: the package imitates it by printing each character three
  // times, which a PDF's text then repeats. Bold CJK text is set in the regular weight.
  if (needs.cjk) out += "\\usepackage{CJKutf8}\n\\renewcommand{\\CJKbold}{\\CJKnormal}\n";
  // Box drawing: pmboxdraw declares the characters it sets.
  if (needs.boxes) out += "\\usepackage{pmboxdraw}\n";
  return out;
}

std::string script_definitions(const ScriptNeeds& needs) {
  std::string out;
  if (needs.cyrillic) out += "\\DeclareTextFontCommand{\\textcyrillic}{\\fontencoding{T2A}\\selectfont}\n";
  if (needs.greek) out += "\\DeclareTextFontCommand{\\textgreek}{\\fontencoding{LGR}\\selectfont}\n";
  for (const char32_t c : needs.symbols) {
    out += fmt::format("\\DeclareUnicodeCharacter{{{:04X}}}{{\\ensuremath{{\\{}}}}}\n", static_cast<unsigned>(c),
                       *latex_name_for_symbol(c));
  }
  for (const char32_t c : needs.stand_ins) {
    out += fmt::format("\\DeclareUnicodeCharacter{{{:04X}}}{{{}}}\n", static_cast<unsigned>(c), stand_in_for(c)->latex);
  }
  // No font sets these: they print as a question mark (and the writer reports them).
  for (const char32_t c : needs.unset) {
    out += fmt::format("\\DeclareUnicodeCharacter{{{:04X}}}{{?}}\n", static_cast<unsigned>(c));
  }
  return out;
}

}  // namespace formats::latex
