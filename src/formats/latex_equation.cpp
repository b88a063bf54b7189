// Equation trees as LaTeX math that pdflatex compiles with amsmath and amssymb: the equation
// model's own LaTeX form, with the keywords those packages do not know replaced and a
// parenthesised fraction without a bar written as a binomial.
#include <algorithm>

#include "base/utf8.h"
#include "doc/math_alphabet.h"
#include "formats/latex.h"
#include "formats/text_util.h"

namespace formats::latex {
namespace {

using text_util::is_ascii_letter;

// Equation keywords that are no command of LaTeX, amsmath or amssymb, with what stands in
// for them; an empty stand-in writes the keyword's character, which the writer then sets as
// text (where the script set-up of the text sets it or reports it). The spaces, the Latin-looking Greek capitals and
// the double-struck letters have exact equivalents; the structure characters of the linear
// format and the combining accents are characters when they stand alone in a run.
struct KeywordStandIn {
  std::string_view name;
  std::string_view latex;
};

// clang-format off
constexpr KeywordStandIn kStandIns[] = {
    {"Alpha", "\\mathrm{A}"}, {"Beta", "\\mathrm{B}"}, {"Epsilon", "\\mathrm{E}"}, {"Zeta", "\\mathrm{Z}"},
    {"Eta", "\\mathrm{H}"}, {"Iota", "\\mathrm{I}"}, {"Kappa", "\\mathrm{K}"}, {"Mu", "\\mathrm{M}"},
    {"Nu", "\\mathrm{N}"}, {"Omicron", "\\mathrm{O}"}, {"Rho", "\\mathrm{P}"}, {"Tau", "\\mathrm{T}"},
    {"Chi", "\\mathrm{X}"}, {"omicron", "o"},
    {"coloneq", "\\mathrel{:=}"}, {"defeq", "\\stackrel{\\mathrm{def}}{=}"}, {"nequiv", "\\not\\equiv"},
    {"nsubset", "\\not\\subset"}, {"nsupset", "\\not\\supset"}, {"lbbrack", "[\\!["}, {"rbbrack", "]\\!]"},
    {"dprime", "''"}, {"trprime", "'''"}, {"qed", "\\blacksquare"}, {"degree", "{}^{\\circ}"},
    {"Angstrom", "\\text{\\AA}"},
    {"dd", "\\mathrm{d}"}, {"Dd", "\\mathrm{D}"}, {"ee", "\\mathrm{e}"}, {"ii", "\\mathrm{i}"}, {"jj", "\\mathrm{j}"},
    {"emsp", "\\quad"}, {"ensp", "\\enspace"}, {"thicksp", "\\;"}, {"medsp", "\\:"}, {"thinsp", "\\,"},
    {"hairsp", "\\,"}, {"nbsp", "~"}, {"zwsp", "{}"}, {"funcapply", "{}"},
    {"adots", ""}, {"oiint", ""}, {"oiiint", ""}, {"rightangle", ""}, {"norm", ""},
    {"cbrt", ""}, {"qdrt", ""}, {"eqarray", ""}, {"naryand", ""}, {"overbar", ""}, {"underbar", ""},
    {"phantom", ""}, {"overbrace", ""}, {"underbrace", ""}, {"overparen", ""}, {"underparen", ""},
    {"atop", ""}, {"ldiv", ""}, {"sdiv", ""}, {"begin", ""}, {"end", ""}, {"left", ""}, {"right", ""},
    {"placeholder", ""},
    {"hat", ""}, {"check", ""}, {"tilde", ""}, {"acute", ""}, {"grave", ""}, {"dot", ""}, {"ddot", ""},
    {"dddot", ""}, {"breve", ""}, {"bar", ""}, {"Bar", ""}, {"vec", ""}, {"tvec", ""}, {"lhvec", ""},
    {"hvec", ""},
};
// clang-format on

const KeywordStandIn* stand_in(std::string_view name) {
  const auto found = std::ranges::find(kStandIns, name, &KeywordStandIn::name);
  return found == std::end(kStandIns) ? nullptr : &*found;
}

// The index after the group that opens at `open` ("{" ... "}", escaped braces skipped);
// none when it does not close.
std::optional<std::size_t> group_end(std::string_view text, std::size_t open) {
  if (open >= text.size() || text[open] != '{') return std::nullopt;
  std::size_t depth = 0;
  for (std::size_t i = open; i < text.size(); ++i) {
    if (text[i] == '\\') {
      ++i;
    } else if (text[i] == '{') {
      ++depth;
    } else if (text[i] == '}' && --depth == 0) {
      return i + 1;
    }
  }
  return std::nullopt;
}

std::string compilable(std::string_view text);

// "\left(\genfrac{}{}{0pt}{}{n}{k}\right)" at `at` as "\binom{n}{k}"; answers the index after
// it, none when the text there is not that shape.
std::optional<std::size_t> binomial_at(std::string_view text, std::size_t at, std::string& out) {
  static constexpr std::string_view kOpen = "\\left(\\genfrac{}{}{0pt}{}";
  static constexpr std::string_view kClose = "\\right)";
  if (text.substr(at, kOpen.size()) != kOpen) return std::nullopt;
  const std::size_t top = at + kOpen.size();
  const auto top_end = group_end(text, top);
  if (!top_end) return std::nullopt;
  const auto bottom_end = group_end(text, *top_end);
  if (!bottom_end || text.substr(*bottom_end, kClose.size()) != kClose) return std::nullopt;
  out += "\\binom{";
  out += compilable(text.substr(top + 1, *top_end - top - 2));
  out += "}{";
  out += compilable(text.substr(*top_end + 1, *bottom_end - *top_end - 2));
  out += '}';
  return *bottom_end + kClose.size();
}

std::string compilable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] != '\\') {
      out += text[i++];
      continue;
    }
    std::size_t end = i + 1;
    while (end < text.size() && is_ascii_letter(static_cast<unsigned char>(text[end]))) ++end;
    if (end == i + 1) {
      // A control symbol ("\{", "\\", "\,") stays as it is.
      out.append(text.substr(i, std::min<std::size_t>(2, text.size() - i)));
      i += 2;
      continue;
    }
    const std::string_view name = text.substr(i + 1, end - i - 1);
    if (name == "left") {
      if (const auto after = binomial_at(text, i, out)) {
        i = *after;
        continue;
      }
    }
    // The equation writer follows a keyword with a space (trimmed at the very end); a
    // structure command ("\left(", "\begin{aligned}") is followed by its argument instead.
    const KeywordStandIn* replacement = end == text.size() || text[end] == ' ' ? stand_in(name) : nullptr;
    if (!replacement) {
      out.append(text.substr(i, end - i));
    } else {
      if (!replacement->latex.empty()) {
        out += replacement->latex;
      } else if (const auto c = doc::math::symbol_for_name(name)) {
        base::utf8::append(out, *c);
      }
      // The space only ended the keyword; a stand-in that does not end in a letter needs none.
      if (end < text.size() && (out.empty() || !is_ascii_letter(static_cast<unsigned char>(out.back())))) ++end;
    }
    i = end;
  }
  return out;
}

}  // namespace

std::optional<std::string_view> latex_name_for_symbol(char32_t c) {
  for (const MathSymbol& row : MATH_SYMBOLS) {
    if (row.character == c) return row.name;
  }
  const auto name = doc::math::name_for_symbol(c);
  if (!name || stand_in(*name)) return std::nullopt;
  // Characters the linear format uses for its structures have no command of their own.
  static constexpr std::string_view kStructure[] = {"of", "box", "sqrt", "rect", "above", "below", "matrix"};
  if (std::ranges::find(kStructure, *name) != std::end(kStructure)) return std::nullopt;
  return name;
}

std::string equation_latex(const doc::MList& nodes) { return compilable(doc::MNode::to_latex(nodes)); }

}  // namespace formats::latex
