// Character references and the tokenizer of the HTML reader.
#include <algorithm>
#include <array>
#include <cstring>

#include "base/ascii.h"
#include "base/utf8.h"
#include "base/windows_1252.h"
#include "formats/html_read.h"

namespace formats::html {
namespace {

// The named references, grouped by the length of the name (2 to 6 bytes).
constexpr std::array<NamedCharRef, 95> kNamed{{
    // 2
    {"lt", U'<'}, {"LT", U'<'}, {"gt", U'>'}, {"GT", U'>'}, {"le", 0x2264}, {"ge", 0x2265},
    {"ne", 0x2260}, {"pi", 0x03C0}, {"mu", 0x03BC},
    // 3
    {"amp", U'&'}, {"AMP", U'&'}, {"shy", 0x00AD}, {"reg", 0x00AE}, {"deg", 0x00B0}, {"yen", 0x00A5},
    {"zwj", 0x200D},
    // 4
    {"quot", U'"'}, {"QUOT", U'"'}, {"apos", U'\''}, {"nbsp", 0x00A0}, {"ensp", 0x2002}, {"emsp", 0x2003},
    {"copy", 0x00A9}, {"bull", 0x2022}, {"sect", 0x00A7}, {"para", 0x00B6}, {"euro", 0x20AC},
    {"cent", 0x00A2}, {"larr", 0x2190}, {"rarr", 0x2192}, {"uarr", 0x2191}, {"darr", 0x2193},
    {"harr", 0x2194}, {"auml", 0x00E4}, {"ouml", 0x00F6}, {"uuml", 0x00FC}, {"Auml", 0x00C4},
    {"Ouml", 0x00D6}, {"Uuml", 0x00DC}, {"beta", 0x03B2}, {"zwnj", 0x200C},
    // 5
    {"trade", 0x2122}, {"mdash", 0x2014}, {"ndash", 0x2013}, {"lsquo", 0x2018}, {"rsquo", 0x2019},
    {"sbquo", 0x201A}, {"ldquo", 0x201C}, {"rdquo", 0x201D}, {"bdquo", 0x201E}, {"laquo", 0x00AB},
    {"raquo", 0x00BB}, {"times", 0x00D7}, {"pound", 0x00A3}, {"infin", 0x221E}, {"check", 0x2713},
    {"iexcl", 0x00A1}, {"szlig", 0x00DF}, {"ecirc", 0x00EA}, {"acirc", 0x00E2}, {"aring", 0x00E5},
    {"Aring", 0x00C5}, {"aelig", 0x00E6}, {"AElig", 0x00C6}, {"alpha", 0x03B1}, {"gamma", 0x03B3},
    {"delta", 0x03B4}, {"sigma", 0x03C3}, {"Omega", 0x03A9}, {"omega", 0x03C9},
    // 6
    {"thinsp", 0x2009}, {"hellip", 0x2026}, {"middot", 0x00B7}, {"plusmn", 0x00B1}, {"divide", 0x00F7},
    {"frac12", 0x00BD}, {"frac14", 0x00BC}, {"frac34", 0x00BE}, {"dagger", 0x2020}, {"Dagger", 0x2021},
    {"iquest", 0x00BF}, {"eacute", 0x00E9}, {"egrave", 0x00E8}, {"Eacute", 0x00C9}, {"aacute", 0x00E1},
    {"agrave", 0x00E0}, {"iacute", 0x00ED}, {"oacute", 0x00F3}, {"uacute", 0x00FA}, {"ntilde", 0x00F1},
    {"Ntilde", 0x00D1}, {"ccedil", 0x00E7}, {"Ccedil", 0x00C7}, {"oslash", 0x00F8}, {"Oslash", 0x00D8},
}};

// Where each length's group starts in kNamed: lengths 2 to 6, and the end.
constexpr std::array<std::size_t, 6> kGroupStart{0, 9, 16, 41, 70, 95};

// The name scan for both start and end tags. Besides letters and digits it takes ":" and "-", so
// names such as "o:p" and "my-tag" stay whole; an underscore or other character ends the name.
constexpr bool is_name_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ':' || c == '-';
}
constexpr bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

std::string utf8_of(char32_t cp) {
  std::string out;
  base::utf8::append(out, cp);
  return out;
}

// An unsigned 32-bit number: one optional "+", then digits of the base only.
std::optional<std::uint32_t> parse_u32(std::string_view text, int base) {
  // A second "+" is not removed and fails the digit test below, so "+65" reads as 65 while "++65"
  // is refused.
  if (text.starts_with('+')) text.remove_prefix(1);
  // Reached for an empty text and for a lone "+", so "&#;" and "&#x;" count as no reference
  // instead of as zero.
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : text) {
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (digit < 0) return std::nullopt;
    value = value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
    // Tested after each digit: the value going into a step is at most 0xFFFFFFFF, so times 16 plus
    // 15 still fits in 64 bits and a long digit string cannot wrap round to a small number.
    if (value > 0xFFFFFFFFULL) return std::nullopt;
  }
  return static_cast<std::uint32_t>(value);
}

}  // namespace

// The span views a constant table with static storage, so it stays valid for the whole run of the
// program.
std::span<const NamedCharRef> named_char_refs() { return kNamed; }

// Takes the text between the "&" and the ";", both left out. An empty result means the body is no
// known reference, and decode_entities then leaves the source characters as they are. Names match
// by case: "auml" and "Auml" are different letters.
std::optional<std::string> resolve_char_ref(std::string_view body) {
  if (body.empty()) return std::nullopt;
  if (body.front() == '#') {
    std::string_view digits = body.substr(1);
    int base = 10;
    if (!digits.empty() && (digits.front() == 'x' || digits.front() == 'X')) {
      base = 16;
      digits.remove_prefix(1);
    }
    const std::optional<std::uint32_t> value = parse_u32(digits, base);
    if (!value) return std::nullopt;
    char32_t cp = *value;
    // The number is sorted by range before it is encoded. Zero, the surrogates and values above
    // 0x10FFFF are not passed on as they are but become the replacement character.
    if (cp == 0) {
      cp = base::utf8::kReplacement;
    } else if (cp >= 0x80 && cp <= 0x9F) {
      // Numbers 0x80 to 0x9F are read as Windows-1252 bytes and not as control characters:
      // "&#128;" is 0x80, which gives the euro sign.
      cp = base::windows_1252_char(static_cast<std::uint8_t>(cp));
    } else if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) {
      cp = base::utf8::kReplacement;
    }
    return utf8_of(cp);
  }
  // Keeps the group index within kGroupStart: a six-byte name gives group 4, whose end is the last
  // entry. Shorter and longer names cannot be in the table.
  if (body.size() < 2 || body.size() > 6) return std::nullopt;
  const std::size_t group = body.size() - 2;
  // Searches only names of the same length. For "amp" the size is 3 and the group 1, so entries 9
  // to 15 are compared.
  for (std::size_t i = kGroupStart[group]; i < kGroupStart[group + 1]; ++i) {
    if (kNamed[i].name == body) return utf8_of(kNamed[i].code_point);
  }
  return std::nullopt;
}

// Decodes in one pass and does not look at its own output again, so "&amp;lt;" becomes the text
// "&lt;" and not "<".
std::string decode_entities(std::string_view text) {
  std::size_t amp = text.find('&');
  if (amp == std::string_view::npos) return std::string(text);
  std::string out;
  // The shortest reference takes four bytes with its "&" and ";", and a UTF-8 character takes at
  // most four, so the result does not outgrow the source.
  out.reserve(text.size());
  // Everything in the source before this index has already been dealt with in the output.
  std::size_t copied = 0;
  while (amp != std::string_view::npos) {
    out.append(text, copied, amp - copied);
    // A window of at most 33 bytes after the "&", ending on a character boundary.
    std::size_t window_end = std::min(text.size(), amp + 1 + 33);
    while (window_end > amp + 1 && !base::utf8::is_char_boundary(text, window_end)) --window_end;
    const std::string_view window = text.substr(amp + 1, window_end - amp - 1);
    const std::size_t semicolon = window.find(';');
    std::optional<std::string> replacement;
    // The ";" is required and has to lie within the window; a bare "&" in running text therefore
    // costs a short search, not one to the end of the text.
    if (semicolon != std::string_view::npos) replacement = resolve_char_ref(window.substr(0, semicolon));
    if (replacement) {
      out += *replacement;
      // The semicolon index counts from the window's start, so one is added for the "&" and one to
      // step past the ";".
      copied = amp + 1 + semicolon + 1;
    } else {
      // Only the "&" itself is used up, so a reference that follows closely is still found: in
      // "&x&lt;" the first body is "x&lt", which is unknown, and the second "&" then gives "&x<".
      out += '&';
      copied = amp + 1;
    }
    amp = text.find('&', copied);
  }
  out.append(text, copied);
  return out;
}

// Reads one piece of markup or text from position_. While text remains, each call moves position_
// forward by at least one byte, so repeated calls reach the end. An empty result stands for the
// end of the text and also for a comment or declaration that was skipped.
std::optional<HtmlToken> HtmlTokenizer::next() {
  const std::string_view rest = text_.substr(position_);
  if (rest.empty()) return std::nullopt;
  if (rest.front() != '<') {
    const std::size_t lt = rest.find('<');
    const std::size_t length = lt == std::string_view::npos ? rest.size() : lt;
    position_ += length;
    return HtmlToken{HtmlToken::Kind::text, decode_entities(rest.substr(0, length)), {}, false};
  }
  // Has to come before the test for "<!", which stops at the first ">" and would cut a comment
  // such as "<!-- a>b -->" short after the "a".
  if (rest.starts_with("<!--")) {
    // The closing "-->" starts at least four characters after the "<".
    const std::size_t end = rest.find("-->", 4);
    // The index found is relative to rest, hence the sum with position_. A comment that is not
    // closed takes up the remaining text.
    position_ = end == std::string_view::npos ? text_.size() : position_ + end + 3;
    return std::nullopt;
  }
  if (rest.size() >= 2 && (rest[1] == '!' || rest[1] == '?')) {
    const std::size_t gt = rest.find('>');
    position_ = gt == std::string_view::npos ? text_.size() : position_ + gt + 1;
    return std::nullopt;
  }
  if (rest.starts_with("</")) {
    std::size_t name_end = 2;
    while (name_end < rest.size() && is_name_char(rest[name_end])) ++name_end;
    // Without a name the two characters are kept as text, so "</>" gives the text "</" and, on the
    // next call, ">".
    if (name_end == 2) {
      position_ += 2;
      return HtmlToken{HtmlToken::Kind::text, "</", {}, false};
    }
    HtmlToken token{HtmlToken::Kind::end_tag, base::ascii_lowered(rest.substr(2, name_end - 2)), {}, false};
    // Whatever stands between the name and the ">" is dropped, so end tags carry no attributes.
    const std::size_t gt = rest.find('>', name_end);
    position_ = gt == std::string_view::npos ? text_.size() : position_ + gt + 1;
    return token;
  }
  // A "<" with no letter after it is plain text: "a < b" comes out as the three text tokens "a ",
  // "<" and " b".
  if (rest.size() == 1 || !is_ascii_letter(rest[1])) {
    position_ += 1;
    return HtmlToken{HtmlToken::Kind::text, "<", {}, false};
  }
  return start_tag();
}

// Expects position_ to be on a "<" with a letter after it, which next() has checked. It works with
// indexes into the whole text and stores position_ once at the end. If the text ends inside the
// tag, the token is still returned with what was read.
HtmlToken HtmlTokenizer::start_tag() {
  const std::string_view text = text_;
  std::size_t at = position_ + 1;
  const std::size_t name_start = at;
  while (at < text.size() && is_name_char(text[at])) ++at;
  HtmlToken token{HtmlToken::Kind::start_tag, base::ascii_lowered(text.substr(name_start, at - name_start)), {}, false};
  while (at < text.size()) {
    const char c = text[at];
    if (base::is_html_space(c)) {
      ++at;
      continue;
    }
    if (c == '>') {
      ++at;
      break;
    }
    if (c == '/') {
      // Only a "/" directly before the ">" marks the tag as self-closing. Any other "/" is skipped
      // and merely separates attributes.
      if (at + 1 < text.size() && text[at + 1] == '>') {
        token.self_closing = true;
        at += 2;
        break;
      }
      ++at;
      continue;
    }
    std::size_t name_end = at;
    while (name_end < text.size() && !base::is_html_space(text[name_end]) && text[name_end] != '/' &&
           text[name_end] != '=' && text[name_end] != '>') {
      ++name_end;
    }
    if (name_end == at) {  // an "=" where a name should begin
      // Skipping the "=" is what moves the loop on here, since the name scan has not advanced.
      ++at;
      continue;
    }
    std::string name = base::ascii_lowered(text.substr(at, name_end - at));
    at = name_end;
    while (at < text.size() && base::is_html_space(text[at])) ++at;
    std::string value;
    // White space is allowed on both sides of the "=". An attribute without one, such as
    // "disabled", is kept with an empty value.
    if (at < text.size() && text[at] == '=') {
      ++at;
      while (at < text.size() && base::is_html_space(text[at])) ++at;
      if (at < text.size() && (text[at] == '"' || text[at] == '\'')) {
        const char quote = text[at];
        const std::size_t close = text.find(quote, at + 1);
        // Without a closing quote the value runs to the end of the text, and the tag ends there
        // too.
        const std::size_t end = close == std::string_view::npos ? text.size() : close;
        value = decode_entities(text.substr(at + 1, end - at - 1));
        at = close == std::string_view::npos ? text.size() : close + 1;
      } else {
        // An unquoted value ends only at white space or ">", so a "/" belongs to it: "href=x/>"
        // has the value "x/" and the tag is not self-closing.
        std::size_t end = at;
        while (end < text.size() && !base::is_html_space(text[end]) && text[end] != '>') ++end;
        value = decode_entities(text.substr(at, end - at));
        at = end;
      }
    }
    // Attributes past the limit are still parsed and only then dropped, so the end of the tag is
    // found in the same place.
    if (token.attributes.size() < kMaxAttributes) token.attributes.emplace_back(std::move(name), std::move(value));
  }
  position_ = at;
  return token;
}

// Drops everything from position_ through the matching end tag. The name has to be given in lower
// case, because only the text's side of the comparison is lowered.
void HtmlTokenizer::skip_raw_text(std::string_view name) {
  // "</" and the name, ASCII case ignored.
  std::size_t at = position_;
  while (true) {
    const std::size_t open = text_.find("</", at);
    if (open == std::string_view::npos) {
      position_ = text_.size();
      return;
    }
    const std::string_view candidate = text_.substr(open + 2, name.size());
    // Near the end of the text the candidate can be shorter than the name; the size test keeps the
    // loop below from reading past it.
    bool match = candidate.size() == name.size();
    for (std::size_t i = 0; match && i < name.size(); ++i) match = base::ascii_lower(candidate[i]) == name[i];
    if (match) {
      const std::size_t gt = text_.find('>', open + 2 + name.size());
      position_ = gt == std::string_view::npos ? text_.size() : gt + 1;
      return;
    }
    at = open + 2;
  }
}

}  // namespace formats::html
