#include <fmt/format.h>

#include <cctype>
#include <charconv>
#include <cmath>
#include <functional>

#include "base/symbol_fonts.h"
#include "base/utf8.h"
#include "base/white_space.h"
#include "formats/latex.h"
#include "formats/text_util.h"

namespace formats::latex {
namespace {

using text_util::is_control;
using model::ModelInline;
using model::SpanStyle;

std::string wrapped(std::string_view command, const std::string& text) {
  std::string out;
  out.reserve(text.size() + command.size() + 3);
  out += '\\';
  out += command;
  out += '{';
  out += text;
  out += '}';
  return out;
}

// Monospaced text keeps its runs of spaces: every space after the first of a run does not
// stretch or break (U+00A0, which escaping writes "~"), while the first still lets the line
// break there.
std::string with_kept_spaces(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool after_space = false;
  for (const char c : text) {
    if (c == ' ' && after_space) {
      out += "\u00A0";
      continue;
    }
    after_space = c == ' ';
    out += c;
  }
  return out;
}

// Text set in boxes of its own (raised, lowered) or struck through inside an underline cannot
// break inside them: such text is wrapped word by word, the spaces and line breaks between the
// words left outside, so the line may break there.
std::string wrapped_by_word(LatexWriter& writer, std::string_view source, ScriptContext context,
                            const std::function<std::string(std::string)>& wrap_word) {
  std::string out;
  bool line_has_content = false;
  std::size_t i = 0;
  while (i < source.size()) {
    const char c = source[i];
    if (c == ' ') {
      out += ' ';
      ++i;
      continue;
    }
    if (c == '\n' || c == '\v') {
      if (!line_has_content) out += "\\mbox{}";
      out += writer.in_table ? "\\newline\n" : "\\\\\n";
      line_has_content = false;
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < source.size() && source[end] != ' ' && source[end] != '\n' && source[end] != '\v') ++end;
    const std::string word = escape_text(source.substr(i, end - i), writer.in_table);
    if (!word.empty()) {
      out += wrap_word(set_scripts(word, writer.scripts, writer.cjk_order, context));
      line_has_content = true;
    }
    i = end;
  }
  return out;
}

// A word too long for most lines (an address, a path, a formula), or for the narrow cell it
// stands in, may break after its punctuation, as the document's own layout would break it
// rather than run past the margin; a word with a piece nearly as wide as its whole line, after
// any character.
// `text` is escaped: escapes are copied whole (with the arguments of \begin and \end), and a
// break may follow an escaped "&", "_", "%", "#", backslash, "<" or ">".
constexpr std::size_t kLongWord = 30;  // bytes
constexpr double kByteWidth = 6;       // points: about what a byte of escaped text takes
constexpr double kCharacterWidth = 5;  // points: about what a character of 10 pt text takes
constexpr double kNearlyWhole = 0.8;   // of a line's width
constexpr double kNarrowestHyphenated = 30;  // points: the narrowest line whose words TeX hyphenates

// The punctuation a long word may break after.
constexpr std::string_view kBreakAfter = "/.?=;,:-+)]";

// The characters a reader sees of the longest piece of text[from, end) that no punctuation
// break divides, escapes counting as one.
std::size_t longest_piece(std::string_view text, std::size_t from, std::size_t end) {
  std::size_t longest = 0;
  std::size_t count = 0;
  for (std::size_t k = from; k < end; ++k) {
    const auto c = static_cast<unsigned char>(text[k]);
    if (c == '\\') {
      while (k + 1 < end && std::isalpha(static_cast<unsigned char>(text[k + 1]))) ++k;
      ++count;
    } else if ((c & 0xC0) != 0x80 && c != '{' && c != '}') {
      ++count;
    }
    longest = std::max(longest, count);
    if (kBreakAfter.find(static_cast<char>(c)) != std::string_view::npos) count = 0;
  }
  return longest;
}

// The first byte of a letter of a word TeX may hyphenate (with the document's American English
// patterns): an ASCII letter, or a Latin letter of U+00C0 to U+024F. Letters of other scripts
// break between any two.
bool is_word_letter(unsigned char c) { return std::isalpha(c) || (c >= 0xC3 && c <= 0xC9); }

// The most letters a word of the language has: a longer run is a code, a hash or a sequence,
// which TeX's patterns find no breaks in.
constexpr std::size_t kLongestWord = 45;

// Whether the letters from `k` to the end of their run are a word TeX may hyphenate: they hold
// a lower-case one (a word of the language rather than capitals or a code) and are no longer
// than a word of the language is.
bool hyphenates_as_word(std::string_view text, std::size_t k, std::size_t end) {
  bool lower = false;
  std::size_t letters = 0;
  while (k < end && is_word_letter(static_cast<unsigned char>(text[k]))) {
    const auto c = static_cast<unsigned char>(text[k]);
    lower = lower || std::islower(c) || c >= 0xC3;
    if (++letters > kLongestWord) return false;
    k += c >= 0xC0 ? 2 : 1;
  }
  return lower;
}

// A word too wide for its line breaks after its punctuation; one whose pieces are wider still
// breaks also inside them: its words of lower-case letters where TeX hyphenates them (so that
// the first word of a cell may be hyphenated too, the word follows an empty space), runs of
// capitals with a hyphen after any letter (where `hyphenate_letters` and the line is not too
// narrow for hyphenated pieces; a typewriter font hyphenates nothing, so its letters break
// without one), other characters anywhere.
std::string with_breakable_long_words(const std::string& text, double width = 345, bool hyphenate_letters = true) {
  // Too narrow for the pieces TeX hyphenates into (two letters before a hyphen, three after),
  // letters break anywhere.
  const bool hyphenate = hyphenate_letters && width >= kNarrowestHyphenated;
  const std::size_t long_word = std::clamp<std::size_t>(static_cast<std::size_t>(width / kByteWidth), 8, kLongWord);
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t end = i;
    while (end < text.size() && text[end] != ' ' && text[end] != '\n') ++end;
    if (end - i <= long_word) {
      out.append(text, i, end - i + (end < text.size() ? 1 : 0));
      i = end + 1;
      continue;
    }
    // A piece nearly as wide as the line cannot follow other words on one either.
    const bool anywhere = static_cast<double>(longest_piece(text, i, end)) * kCharacterWidth > kNearlyWhole * width;
    if (anywhere && hyphenate && hyphenates_as_word(text, i, end)) out += "\\hspace{0pt}";
    bool hyphenated_run = false;  // the letters being copied are a word TeX hyphenates
    bool after_letter = false;
    std::size_t k = i;
    while (k < end) {
      bool breakable = false;
      std::size_t next = k + 1;
      const auto lead = static_cast<unsigned char>(text[k]);
      const bool letter = is_word_letter(lead);
      if (letter && !after_letter) hyphenated_run = hyphenate && hyphenates_as_word(text, k, end);
      after_letter = letter;
      if (text[k] == '\\' && k + 1 < end) {
        if (std::isalpha(static_cast<unsigned char>(text[k + 1]))) {
          next = k + 1;
          while (next < end && std::isalpha(static_cast<unsigned char>(text[next]))) ++next;
          const std::string_view word(text.data() + k, next - k);
          if (text.compare(next, 2, "{}") == 0) next += 2;
          // An environment's name and arguments are no text to break.
          if (word == "\\begin" || word == "\\end")
            while (next < end && text[next] == '{') {
              const std::size_t close = text.find('}', next);
              next = close == std::string::npos ? end : std::min(end, close + 1);
            }
          breakable = word == "\\textbackslash" || word == "\\textless" || word == "\\textgreater";
        } else {
          next = k + 2;
          breakable = std::string_view("&_%#").find(text[k + 1]) != std::string_view::npos;
        }
      } else {
        breakable = kBreakAfter.find(text[k]) != std::string_view::npos;
        // A whole character; braces are the groups of the escapes around.
        next = std::min(end, k + (lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1));
        breakable = breakable || (anywhere && lead != '{' && lead != '}' && !(letter && hyphenate));
        const bool ends_capitals = letter && hyphenate && !hyphenated_run && next < end &&
                                   !is_word_letter(static_cast<unsigned char>(text[next]));
        breakable = breakable || (anywhere && ends_capitals);
      }
      out.append(text, k, next - k);
      const bool letter_follows = next < end && is_word_letter(static_cast<unsigned char>(text[next]));
      // After the last of a run of such characters ("://").
      if (breakable && next < end && (anywhere || kBreakAfter.find(text[next]) == std::string_view::npos)) {
        // TeX hyphenates only a word that follows a space.
        const bool word_follows = anywhere && hyphenate && letter_follows && hyphenates_as_word(text, next, end);
        out += word_follows ? "\\hspace{0pt}" : "\\allowbreak{}";
      } else if (anywhere && letter && hyphenate && !hyphenated_run && letter_follows) {
        out += "\\-";
      }
      k = next;
    }
    if (end < text.size()) out += text[end];
    i = end + 1;
  }
  return out;
}

// Text in a symbol font with its private-use characters as the characters they show.
std::optional<std::string> without_symbol_font(std::string_view text, const std::optional<std::string>& font) {
  if (!font || text.find('\xEF') == std::string_view::npos) return std::nullopt;
  std::string out;
  bool mapped = false;
  for (std::size_t i = 0; i < text.size();) {
    const base::utf8::Decoded d = base::utf8::decode_lossy(text, i);
    if (const auto standard = base::map_symbol_char(*font, d.scalar)) {
      base::utf8::append(out, *standard);
      mapped = true;
    } else {
      out.append(text, i, d.length);
    }
    i += d.length;
  }
  if (!mapped) return std::nullopt;
  return out;
}

std::string styled_text(LatexWriter& writer, const ModelInline::Text& item) {
  const SpanStyle& style = item.style;
  const std::optional<std::string> unsymbolled = without_symbol_font(item.text, style.font);
  const std::string_view given = unsymbolled ? std::string_view(*unsymbolled) : std::string_view(item.text);
  const std::string kept = style.code ? with_kept_spaces(given) : std::string();
  const std::string_view source = style.code ? std::string_view(kept) : given;
  const bool raised = style.superscript || style.subscript;
  const bool both_lines = style.underline && style.strike;
  const ScriptContext context = style.underline || style.strike ? ScriptContext::underlined : ScriptContext::text;
  std::string text;
  if (raised || both_lines) {
    text = wrapped_by_word(writer, source, context, [&](std::string word) {
      if (style.superscript) word = wrapped("textsuperscript", word);
      else if (style.subscript) word = wrapped("textsubscript", word);
      if (both_lines) word = wrapped("sout", word);
      return word;
    });
  } else {
    text = escape_text(source, writer.in_table);
    if (!text.empty()) text = set_scripts(text, writer.scripts, writer.cjk_order, context);
  }
  if (text.empty()) return {};
  text = with_breakable_long_words(text, writer.text_width, !style.code);
  // Underlines and strike-throughs break between words only when they hold the text itself
  // rather than a group around it: they go innermost.
  if (style.underline || style.strike) {
    writer.needs_ulem = true;
    text = wrapped(style.underline ? "uline" : "sout", text);
  }
  if (style.code) text = wrapped("texttt", text);
  if (style.bold) text = wrapped("textbf", text);
  if (style.italic) text = wrapped("textit", text);
  if (style.color && *style.color != doc::Rgb{0, 0, 0}) {
    writer.needs_xcolor = true;
    text = "\\textcolor[HTML]{" + doc::hex_color(*style.color) + "}{" + text + "}";
  }
  if (style.size && *style.size >= 1 && *style.size <= 1638) {
    const double size = *style.size;
    // TeX skips the blanks after a command word: text that starts with a space is kept
    // apart from "\selectfont" by an empty group, or the space would be lost.
    const bool leading_space = text.starts_with(' ');
    text = "{\\fontsize{" + format_length(round_hundredths(size)) + "}{" + format_length(round_hundredths(size * 1.2)) +
           (leading_space ? "}\\selectfont{}" : "}\\selectfont ") + text + "}";
  }
  if (style.link && !style.link->empty()) {
    const std::string_view target = *style.link;
    if (target.starts_with('#')) {
      text = "\\hyperlink{" + escape_link(target.substr(1)) + "}{" + text + "}";
    } else {
      text = "\\href{" + escape_link(target) + "}{" + text + "}";
    }
  }
  return text;
}

// A line break looks ahead for a star or an optional argument: an empty group after the
// break keeps a following "[" or "*" as text.
void guard_line_breaks(std::string& text) {
  static constexpr std::string_view kBreaks[] = {"\\\\\n", "\\newline\n"};
  std::string out;
  std::size_t copied = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') continue;
    std::size_t after = 0;
    for (const std::string_view b : kBreaks) {
      if (std::string_view(text).substr(i).starts_with(b)) after = i + b.size();
    }
    if (after == 0) {
      // Skip the escaped character so "\\" inside another command is not read twice.
      continue;
    }
    std::size_t look = after;
    while (look < text.size() && text[look] == ' ') ++look;
    if (look < text.size() && (text[look] == '[' || text[look] == '*')) {
      out.append(text, copied, after - copied);
      out += "{}";
      copied = after;
    }
    i = after - 1;
  }
  if (copied == 0) return;
  out.append(text, copied);
  text = std::move(out);
}

}  // namespace

double round_hundredths(double value) { return std::round(value * 100.0) / 100.0; }

std::string format_length(double value) {
  const float f = static_cast<float>(value);
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, f, std::chars_format::fixed);
  if (result.ec != std::errc{}) return "0";
  return std::string(buffer, result.ptr);
}

std::string escape_text(std::string_view text, bool in_table) {
  const std::string_view line_break = in_table ? "\\newline\n" : "\\\\\n";
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  char32_t previous = 0;
  bool has_content = false;
  for (std::size_t i = 0; i < text.size();) {
    const base::utf8::Decoded d = base::utf8::decode_lossy(text, i);
    i += d.length;
    // The line and paragraph separators break the line as a line feed does.
    const char32_t c = d.scalar == 0x2028 || d.scalar == 0x2029 ? U'\n' : d.scalar;
    switch (c) {
      case '\t': out += "\\quad{}"; break;
      case '\n':
      case '\v':
        if (!has_content) out += "\\mbox{}";
        out += line_break;
        break;
      case '#':
      case '$':
      case '%':
      case '&':
      case '_':
        out += '\\';
        out += static_cast<char>(c);
        break;
      case '{': out += "\\{"; break;
      case '}': out += "\\}"; break;
      case '\\': out += "\\textbackslash{}"; break;
      case '^': out += "\\textasciicircum{}"; break;
      case '~': out += "\\textasciitilde{}"; break;
      case '`': out += "\\textasciigrave{}"; break;
      case '<': out += "\\textless{}"; break;
      case '>': out += "\\textgreater{}"; break;
      case '|': out += "\\textbar{}"; break;
      case '\'':
      case '-':
        if (previous == c) out += "{}";
        out += static_cast<char>(c);
        break;
      case U'\u00A0': out += '~'; break;
      default:
        if (!is_control(c)) base::utf8::append(out, c);
        break;
    }
    if (c == '\n' || c == '\v') has_content = false;
    else if (!base::is_white_space(c))
      has_content = true;
    previous = c;
  }
  return out;
}

std::string escape_link(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const base::utf8::Decoded d = base::utf8::decode_lossy(text, i);
    i += d.length;
    const char32_t c = d.scalar;
    if (is_control(c)) continue;
    if (c == '^' && out.ends_with('^')) continue;
    if (c == '#' || c == '%' || c == '\\' || c == '{' || c == '}') out += '\\';
    base::utf8::append(out, c);
  }
  return out;
}

std::vector<std::string> texttt_lines(std::span<const std::string> lines, bool in_table) {
  std::vector<std::string> out;
  out.reserve(lines.size());
  for (const std::string& line : lines)
    out.push_back("\\texttt{" + with_breakable_long_words(escape_text(with_kept_spaces(line), in_table), 345, false) + "}");
  return out;
}

std::string verbatim_line(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const base::utf8::Decoded d = base::utf8::decode_lossy(text, i);
    i += d.length;
    if (d.scalar != '\t' && is_control(d.scalar)) continue;
    base::utf8::append(out, d.scalar == 0x2028 || d.scalar == 0x2029 ? U' ' : d.scalar);
  }
  return out;
}

std::string write_inlines(LatexWriter& writer, const model::Inlines& inlines) {
  std::string out;
  for (const ModelInline& item : inlines) {
    if (const auto* text = item.get_if<ModelInline::Text>()) {
      out += styled_text(writer, *text);
    } else if (const auto* image = item.get_if<ModelInline::Image>()) {
      const std::string_view alt = base::trim_white_space(image->alt);
      const std::string label = alt.empty() ? std::string("Picture") : "Picture: " + std::string(alt);
      out += "\\textit{[" + set_scripts(escape_text(label, writer.in_table), writer.scripts, writer.cjk_order) +
             "]}";
    } else if (const auto* note = item.get_if<ModelInline::NoteRef>()) {
      out += note_reference(writer, *note);
    } else if (const auto* anchor = item.get_if<ModelInline::Anchor>()) {
      out += "\\hypertarget{" + escape_link(anchor->name) + "}{}";
    } else if (const auto* equation = item.get_if<ModelInline::Equation>()) {
      writer.needs_maths = true;
      const std::string math =
          set_scripts(equation->math ? equation_latex(equation->math->nodes) : equation_to_latex(equation->linear, 0),
                      writer.scripts, writer.cjk_order, ScriptContext::math);
      if (equation->display && !writer.in_table) {
        out += "\n\\[ " + math + " \\]\n";
      } else {
        out += "$" + math + "$";
      }
    }
  }
  guard_line_breaks(out);
  return out;
}

}  // namespace formats::latex
