// Which pdflatex set-up sets each character of the text: the T1 fonts, T2A for Cyrillic, LGR
// for Greek, the CJK package's Chinese and Japanese fonts, a maths symbol, or none (then it
// prints as "?" and the writer reports it). The ranges below were measured by compiling
// every character LaTeX's UTF-8 tables declare in each encoding and every character of the
// CJK fonts' code pages, and keeping those that set without an error or a missing glyph.
#include <fmt/format.h>
#include <unicode/unorm2.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <span>

#include "base/utf8.h"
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

enum class Route : std::uint8_t { ascii, t1, cyrillic, greek, gbsn, bsmi, min, symbol, unset };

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
  if (latex_name_for_symbol(c)) return Route::symbol;
  return Route::unset;
}

// Writes one run of characters that share a route, wrapped for it.
void write_run(Route route, std::string_view run, ScriptContext context, std::string& out) {
  const bool math = context == ScriptContext::math;
  switch (route) {
    case Route::ascii:
    case Route::symbol: out += run; return;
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
  symbols.insert(other.symbols.begin(), other.symbols.end());
  unset.insert(other.unset.begin(), other.unset.end());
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
      case Route::symbol:
      case Route::unset:
        for (std::size_t k = 0; k < run.size();) {
          const base::utf8::Decoded c = base::utf8::decode_lossy(run, k);
          k += c.length;
          if (c.scalar != ' ') (route == Route::symbol ? needs.symbols : needs.unset).insert(c.scalar);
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
  // No font sets these: they print as a question mark (and the writer reports them).
  for (const char32_t c : needs.unset) {
    out += fmt::format("\\DeclareUnicodeCharacter{{{:04X}}}{{?}}\n", static_cast<unsigned>(c));
  }
  return out;
}

}  // namespace formats::latex
