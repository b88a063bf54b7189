#include <fmt/format.h>

#include <charconv>
#include <cmath>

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

std::string styled_text(LatexWriter& writer, const ModelInline::Text& item) {
  const SpanStyle& style = item.style;
  std::string source = item.text;
  if (style.code) {
    std::string spaced;
    spaced.reserve(source.size());
    for (const char c : source) {
      if (c == ' ') spaced += "\u00A0";
      else spaced += c;
    }
    source = std::move(spaced);
  }
  std::string text = escape_text(source, writer.in_table);
  if (text.empty()) return {};
  text = set_scripts(text, writer.scripts, writer.cjk_order,
                     style.underline || style.strike ? ScriptContext::underlined : ScriptContext::text);
  if (style.code) text = wrapped("texttt", text);
  if (style.superscript) text = wrapped("textsuperscript", text);
  else if (style.subscript) text = wrapped("textsubscript", text);
  if (style.bold) text = wrapped("textbf", text);
  if (style.italic) text = wrapped("textit", text);
  if (style.underline) {
    writer.needs_ulem = true;
    text = wrapped("uline", text);
  }
  if (style.strike) {
    writer.needs_ulem = true;
    text = wrapped("sout", text);
  }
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
    const char32_t c = d.scalar;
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
  for (const std::string& line : lines) {
    std::string spaced;
    spaced.reserve(line.size());
    for (const char c : line) {
      if (c == ' ') spaced += "\u00A0";
      else spaced += c;
    }
    out.push_back("\\texttt{" + escape_text(spaced, in_table) + "}");
  }
  return out;
}

std::string verbatim_line(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const base::utf8::Decoded d = base::utf8::decode_lossy(text, i);
    i += d.length;
    if (d.scalar != '\t' && is_control(d.scalar)) continue;
    base::utf8::append(out, d.scalar);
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
