/*
 * Renders a paragraph's inline items as Markdown in two passes over a list of pieces. The first
 * pass in write_inlines turns items into pieces: text keeps its style, while pictures, anchors,
 * note references and structured maths become finished Markdown marked verbatim. The second pass
 * writes the pieces in order, opens and closes link and emphasis markers as the style changes, and
 * escapes text on its way out. The other functions shape single parts, and several mirror what the
 * inline parser undoes, such as the padding of code spans and the angle form of destinations. No
 * state outlives a call.
 */
#include <unicode/uchar.h>

#include <algorithm>
#include <array>
#include <optional>

#include "base/utf8.h"
#include "formats/latex.h"
#include "formats/markdown.h"

namespace formats::markdown {
namespace {

using model::ModelInline;
using model::SpanStyle;

constexpr std::array<std::string_view, 3> kMarkers{"**", "*", "~~"};  // bold, italic, strike

// The white space that is moved outside emphasis markers, since a marker with a space on its inner
// side neither opens nor closes emphasis.
bool is_split_space(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// A stretch of output in one style. A verbatim piece is Markdown already, so it is written
// unescaped and outside links and emphasis.
struct Piece {
  std::string text;
  SpanStyle style;
  bool verbatim = false;
};

// The order must be that of kMarkers: a flag's index here is the marker number kept in the open
// list.
std::array<bool, 3> wanted_markers(const SpanStyle& s) { return {s.bold, s.italic, s.strike}; }

// The search goes on behind the inserted text, so a replacement that contains the searched text (a
// line feed becoming backslash and line feed) is not replaced again. The searched text must not be
// empty.
void replace_all(std::string& s, std::string_view from, std::string_view to) {
  for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) {
    s.replace(at, from.size(), to);
  }
}

}  // namespace

// Works byte by byte, which leaves multi-byte UTF-8 characters whole because their bytes are all
// above ASCII. Form feed and 0x0E are dropped.
std::string escape_text(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 8);
  for (const char c : text) {
    switch (c) {
      case '&': case '*': case '<': case '>': case '[': case '\\': case ']': case '_': case '`': case '|': case '~':
        out.push_back('\\');
        out.push_back(c);
        break;
      case '\f':
      case '\x0E': break;
      default: out.push_back(c);
    }
  }
  return out;
}

namespace {

// A picture's description as link text on one line: a line break there would end the
// picture (a blank line ends the paragraph), so every run of white space is one space.
std::string alt_text(std::string_view text) {
  std::string flat;
  flat.reserve(text.size());
  bool space = false;
  for (std::size_t i = 0; i < text.size();) {
    const base::utf8::Decoded d = base::utf8::decode_lossy(text, i);
    const bool white = d.scalar == ' ' || d.scalar == '\t' || d.scalar == '\n' || d.scalar == '\r' ||
                       d.scalar == '\v' || d.scalar == '\f' || d.scalar == 0x2028 || d.scalar == 0x2029;
    if (white) {
      space = true;
    } else {
      // The space is written only when a visible character follows, so leading and trailing white
      // space vanish: "  a \n b " gives "a b".
      if (space && !flat.empty()) flat.push_back(' ');
      space = false;
      flat.append(text, i, d.length);
    }
    i += d.length;
  }
  return escape_text(flat);
}

}  // namespace

std::string code_span(std::string_view text) {
  if (text.empty()) return "``";
  std::size_t longest = 0;
  std::size_t run = 0;
  for (const char c : text) {
    run = c == '`' ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  // One backtick more than the longest run inside, so no run in the text can close the span: "a`b"
  // is written as "``a`b``".
  const std::string fence(longest + 1, '`');
  const bool has_content = std::ranges::any_of(text, [](char c) { return c != ' ' && c != '\t' && c != '\n' && c != '\r'; });
  // The parser strips one space from each end when both are there and the content is not blank.
  // Padding keeps a backtick at the edge apart from the fence and lets " a " keep its own spaces.
  const bool spaced = text.front() == '`' || text.back() == '`' ||
                      (text.front() == ' ' && text.back() == ' ' && has_content);
  const std::string_view spacing = spaced ? " " : "";
  std::string out;
  out.reserve(text.size() + 2 * fence.size() + 2);
  out += fence;
  out += spacing;
  out += text;
  out += spacing;
  out += fence;
  return out;
}

std::string link_destination(std::string_view target) {
  if (target.find_first_of(" ()<>") == std::string_view::npos) return std::string(target);
  // A space or parenthesis would end or unbalance a bare destination, so "my file.png" becomes
  // "<my file.png>". Inside this form a ">" would end it early and a line feed would make the
  // parser refuse it.
  std::string out = "<";
  for (const char c : target) {
    if (c != '\n' && c != '<' && c != '>') out.push_back(c);
  }
  out.push_back('>');
  return out;
}

// Quotes, angle brackets and spaces are dropped, so the name cannot end the quoted id attribute it
// is written into.
std::string anchor_name(std::string_view name) {
  std::string out;
  std::size_t i = 0;
  while (i < name.size()) {
    const base::utf8::Decoded d = base::utf8::decode_lossy(name, i);
    const auto c = static_cast<UChar32>(d.scalar);
    const bool keep = c == '-' || c == '_' || c == '.' || c == ':' || u_hasBinaryProperty(c, UCHAR_ALPHABETIC) ||
                      u_getIntPropertyValue(c, UCHAR_NUMERIC_TYPE) != U_NT_NONE;
    if (keep) out.append(name, i, d.length);
    i += d.length;
  }
  return out;
}

namespace {

// Where a picture's reference points: the file named for its bytes in `links` (nowhere for a
// picture without one); without links, a file named after its format alone, which whoever
// stores the text has to supply.
std::string picture_target(const model::ModelImage& image, const PictureLinks* links) {
  if (!links) return "image." + image.format;
  // The key is the address of the byte buffer, not its content: an image finds its file only
  // through the same shared buffer the links were made with.
  const auto found = image.data ? links->find(image.data.get()) : links->end();
  return found == links->end() ? std::string() : link_destination(found->second);
}

}  // namespace

std::string note_label(doc::NoteKind kind, std::uint32_t number) {
  return (kind == doc::NoteKind::Endnote ? std::string(kEndnoteLabel) : std::string()) + std::to_string(number);
}

std::string write_inlines(const model::Inlines& inlines, const PictureLinks* links) {
  std::vector<Piece> pieces;
  pieces.reserve(inlines.size());
  for (const ModelInline& item : inlines) {
    if (const auto* equation = item.get_if<ModelInline::Equation>()) {
      // An equation with its structure is LaTeX maths between dollar signs, which Markdown
      // readers with maths read as an equation; one known only as linear text stays text.
      if (!equation->math) {
        pieces.push_back(Piece{equation->linear, {}});
        continue;
      }
      const std::string math = latex::equation_latex(equation->math->nodes);
      // Maths that yields no LaTeX is left out, as two bare "$" side by side would read as a
      // display fence.
      if (math.empty()) continue;
      const std::string_view fence = equation->display ? "$$" : "$";
      pieces.push_back(Piece{std::string(fence) + math + std::string(fence), {}, true});
    } else if (const auto* t = item.get_if<ModelInline::Text>()) {
      const SpanStyle& s = t->style;
      if ((s.bold || s.italic || s.strike) && !s.code) {
        SpanStyle plain = s;
        plain.bold = plain.italic = plain.strike = false;
        const std::string_view text = t->text;
        // Outer white space goes into pieces without emphasis: a bold " a " becomes " ", bold "a"
        // and " ", written " **a** ". Text that is all white space ends as one plain piece, since
        // end then meets lead.
        std::size_t lead = 0;
        while (lead < text.size() && is_split_space(text[lead])) ++lead;
        std::size_t end = text.size();
        while (end > lead && is_split_space(text[end - 1])) --end;
        if (lead > 0) pieces.push_back(Piece{std::string(text.substr(0, lead)), plain});
        if (end > lead) {
          pieces.push_back(Piece{std::string(text.substr(lead, end - lead)), s});
          if (end < text.size()) pieces.push_back(Piece{std::string(text.substr(end)), plain});
        }
      } else {
        pieces.push_back(Piece{t->text, s});
      }
    } else if (const auto* image = item.get_if<ModelInline::Image>()) {
      pieces.push_back(Piece{"![" + alt_text(image->alt) + "](" + picture_target(*image, links) + ")", {}, true});
    } else if (const auto* anchor = item.get_if<ModelInline::Anchor>()) {
      pieces.push_back(Piece{"<a id=\"" + anchor_name(anchor->name) + "\"></a>", {}, true});
    } else if (const auto* drawing = item.get_if<ModelInline::Drawing>()) {
      pieces.push_back(Piece{"![" + alt_text(drawing->alt) + "]()", {}, true});
    } else if (const auto* note = item.get_if<ModelInline::NoteRef>()) {
      pieces.push_back(Piece{"[^" + note_label(note->kind, note->number) + "]", {}, true});
    }
  }

  std::string out;
  std::vector<std::size_t> open;  // marker numbers, innermost last
  std::optional<std::string> link;
  const auto close_all = [&] {
    while (!open.empty()) {
      out += kMarkers[open.back()];
      open.pop_back();
    }
    if (link) {
      out += "](" + link_destination(*link) + ")";
      link.reset();
    }
  };
  for (const Piece& piece : pieces) {
    // Emphasis markers are opened inside the link's bracket, so they must all close before the
    // link does; a change of link or a verbatim piece therefore closes everything first.
    if (piece.verbatim || piece.style.link != link) {
      close_all();
      if (piece.verbatim) {
        out += piece.text;
        continue;
      }
      if (piece.style.link) {
        out.push_back('[');
        link = piece.style.link;
      }
    }
    const std::array<bool, 3> wanted = wanted_markers(piece.style);
    for (;;) {
      // Markers nest, so the outermost unwanted one takes all opened after it with it. With bold
      // and then italic open and an italic piece next, italic closes, then bold, and the loop
      // below opens italic again.
      const auto unwanted = std::ranges::find_if(open, [&](std::size_t m) { return !wanted[m]; });
      if (unwanted == open.end()) break;
      const std::size_t keep = static_cast<std::size_t>(unwanted - open.begin());
      while (open.size() > keep) {
        out += kMarkers[open.back()];
        open.pop_back();
      }
    }
    for (std::size_t m = 0; m < 3; ++m) {
      if (wanted[m] && std::ranges::find(open, m) == open.end()) {
        out += kMarkers[m];
        open.push_back(m);
      }
    }
    if (piece.style.code) {
      out += code_span(piece.text);
    } else {
      std::string escaped = escape_text(piece.text);
      // This must follow the escaping, which would otherwise double the backslash of the hard
      // break.
      replace_all(escaped, "\n", "\\\n");
      replace_all(escaped, "\t", "    ");
      out += escaped;
    }
  }
  close_all();
  return out;
}

}  // namespace formats::markdown
