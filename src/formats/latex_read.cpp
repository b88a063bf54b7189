/*
 * Builds a document model out of LaTeX tokens. read_model splits the tokens at the start of the
 * document body, takes title and author from the preamble and runs a LatexReader over the rest;
 * read_until_end dispatches each token, text gathers in one open paragraph, and finish_paragraph
 * moves that into the block list. Styled groups are read in place by pointing the same reader at a
 * slice, while table cells, notes and plain-text arguments get a nested reader whose result is
 * taken over. Notes from all these readers meet in one thread-local record. A depth limit and the
 * model's block budget keep the work bounded.
 */
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <set>
#include <utility>

#include "base/white_space.h"
#include "formats/latex.h"
#include "formats/text_util.h"

namespace formats::latex {
namespace {

using Kind = LatexToken::Kind;
using namespace model;
using text_util::replaced;
using Slice = std::span<const LatexToken>;

// The notes of the read running on this thread, each kind numbered in reading order; the
// readers of nested groups add to the same.
struct ReadNotes {
  // Index 0 holds footnotes and index 1 endnotes, here and in marks.
  std::array<std::uint32_t, 2> counts{};
  std::array<std::set<std::uint32_t>, 2> marks;  // the numbers of marks that await their text
  std::vector<ModelNote> notes;
};
// Points at a local of read_model while a read is running and is null otherwise, in which case
// note() declines the command.
thread_local ReadNotes* t_notes = nullptr;

// Limits how deeply groups, environments and nested readers may recurse. At the limit content is
// flattened to text or left out.
constexpr unsigned kMaxDepth = 32;
constexpr std::size_t kMaxAnchorsInRow = 64;
constexpr std::uint32_t kMaxColspan = 63;
constexpr std::uint32_t kMaxRowspan = 1000;
constexpr std::size_t kMaxWidths = 63;
constexpr std::size_t kMaxSpecification = 4096;

// These commands leave no trace in the model: skip_command drops them together with the bracketed
// and braced arguments that follow. Any other unknown command loses its option alone, and its
// braced text stays in the document.
constexpr std::string_view kSkippedCommands[] = {
    "documentclass", "usepackage", "RequirePackage", "newcommand", "renewcommand", "providecommand",
    "newcommand*", "renewcommand*", "providecommand*", "newenvironment", "renewenvironment",
    "DeclareMathOperator", "DeclareMathOperator*", "def", "let", "setlength", "addtolength", "setcounter",
    "addtocounter", "stepcounter", "refstepcounter", "vspace", "vspace*", "hspace", "hspace*", "vskip", "hskip",
    "pagestyle", "thispagestyle", "pagenumbering", "bibliographystyle", "bibliography", "addbibresource",
    "printbibliography", "input", "include", "includeonly", "graphicspath", "hypersetup", "definecolor",
    "geometry", "numberwithin", "newtheorem", "newtheorem*", "theoremstyle", "phantom", "hphantom", "vphantom",
    "index", "nocite", "addcontentsline", "markboth", "markright", "linespread", "setstretch", "fancyhf",
    "fancyhead", "fancyfoot", "lstset", "captionsetup", "setmainfont", "setsansfont", "setmonofont",
    "newfontfamily", "date", "thanks", "maketitle*", "tableofcontents", "listoffigures", "listoftables",
    "appendix", "frontmatter", "mainmatter", "backmatter", "cline", "hline", "toprule", "midrule", "bottomrule",
    "cmidrule", "addlinespace", "endhead", "endfirsthead", "endfoot", "endlastfoot", "rowcolor", "arraystretch",
    "smallskip", "medskip", "bigskip", "today", "and",
};
static_assert(std::size(kSkippedCommands) == 92);

// How an environment's content is read.
enum class EnvKind : std::uint8_t { list, numbered_list, quotation, center, left, right, labelled, block, abstract,
                                    bibliography, document, table };

struct EnvRow {
  std::string_view name;
  EnvKind kind;
};

// Names absent from this table are treated as transparent: their content is read as if the
// environment were not there.
constexpr EnvRow kEnvironments[] = {
    {"itemize", EnvKind::list}, {"description", EnvKind::list}, {"list", EnvKind::list},
    {"compactitem", EnvKind::list},
    {"enumerate", EnvKind::numbered_list}, {"inparaenum", EnvKind::numbered_list},
    {"compactenum", EnvKind::numbered_list},
    {"quote", EnvKind::quotation}, {"quotation", EnvKind::quotation}, {"verse", EnvKind::quotation},
    {"center", EnvKind::center}, {"centering", EnvKind::center},
    {"flushleft", EnvKind::left},
    {"flushright", EnvKind::right},
    {"theorem", EnvKind::labelled}, {"lemma", EnvKind::labelled}, {"proof", EnvKind::labelled},
    {"remark", EnvKind::labelled}, {"example", EnvKind::labelled}, {"definition", EnvKind::labelled},
    {"corollary", EnvKind::labelled}, {"proposition", EnvKind::labelled},
    {"figure", EnvKind::block}, {"figure*", EnvKind::block}, {"table", EnvKind::block},
    {"table*", EnvKind::block}, {"minipage", EnvKind::block}, {"subfigure", EnvKind::block},
    {"titlepage", EnvKind::block}, {"multicols", EnvKind::block}, {"multicols*", EnvKind::block},
    {"wrapfigure", EnvKind::block}, {"small", EnvKind::block}, {"large", EnvKind::block},
    {"footnotesize", EnvKind::block},
    {"abstract", EnvKind::abstract},
    {"thebibliography", EnvKind::bibliography},
    {"document", EnvKind::document},
    {"tabular", EnvKind::table}, {"tabular*", EnvKind::table}, {"tabularx", EnvKind::table},
    {"tabulary", EnvKind::table}, {"array", EnvKind::table}, {"tblr", EnvKind::table},
    {"longtblr", EnvKind::table}, {"longtable", EnvKind::table}, {"longtable*", EnvKind::table},
};

template <std::size_t N>
bool one_of(std::string_view name, const std::string_view (&names)[N]) {
  return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

bool is_blank_text(const LatexToken& t) { return t.kind == Kind::text && base::trim_white_space(t.text).empty(); }

// An empty string is not a word of letters, hence the first test.
bool all_ascii_letters(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  });
}

// Joins words with single spaces and drops white space at both ends. The bytes of each character
// are copied from the input as they stand; the decoding serves to classify and to measure them.
std::string collapse_white_space(std::string_view text) {
  std::string out;
  bool pending = false;
  for (std::size_t i = 0; i < text.size();) {
    const base::utf8::Decoded d = base::utf8::decode_lossy(text, i);
    if (base::is_white_space(d.scalar)) {
      pending = !out.empty();
    } else {
      if (pending) out += ' ';
      pending = false;
      out.append(text, i, d.length);
    }
    i += d.length;
  }
  return out;
}

// Turns tokens back into LaTeX source, for arguments whose commands matter as written, such as a
// column specification or a width in \linewidth.
std::string rebuilt_source(Slice tokens) {
  std::string out;
  for (const LatexToken& t : tokens) {
    switch (t.kind) {
      case Kind::command:
        out += '\\';
        out += t.text;
        // The space ends the command name, so that text following it does not become part of the
        // name.
        if (all_ascii_letters(t.text)) out += ' ';
        break;
      case Kind::group_open: out += '{'; break;
      case Kind::group_close: out += '}'; break;
      case Kind::par_break: out += ' '; break;
      case Kind::align_tab: out += '&'; break;
      case Kind::tie: out += '~'; break;
      case Kind::math: out += '$' + t.text + '$'; break;
      case Kind::begin: out += "\\begin{" + t.text + "}"; break;
      case Kind::end: out += "\\end{" + t.text + "}"; break;
      case Kind::text:
      case Kind::verbatim:
      case Kind::verb: out += t.text; break;
    }
  }
  return std::string(base::trim_white_space(out));
}

// Style changes of a styled argument.
enum class Change : std::uint8_t { none, bold, italic, emphasis, underline, strike, code, superscript, subscript,
                                   colour, highlight, link, internal_link, font_reset };

// Reads one run of tokens into blocks. pos_ is the next token to read, para_ the paragraph still
// open and blocks_ what is finished. A method that starts a new block has to call finish_paragraph
// first, or the open text would end up after it.
class LatexReader {
 public:
  LatexReader(Slice tokens, unsigned depth) : tokens_(tokens), depth_(depth) {}

  // Has to be called before reading starts, because \maketitle and the heading commands use these
  // values as they are met.
  void set_metadata(std::string title, std::string author, unsigned heading_offset) {
    title_ = std::move(title);
    author_ = std::move(author);
    heading_offset_ = heading_offset;
  }

  void read_until_end(std::optional<std::string_view> name);
  model::ModelDoc into_model();

  // The preamble walk: only \title and \author count.
  void read_preamble() {
    // Walks the tokens without building any blocks. A later \title or \author replaces an earlier
    // one.
    while (pos_ < tokens_.size()) {
      const LatexToken& t = tokens_[pos_++];
      if (t.kind != Kind::command) continue;
      if (t.text == "title") title_ = read_text_argument();
      else if (t.text == "author") author_ = read_text_argument();
    }
  }
  const std::string& title() const { return title_; }
  const std::string& author() const { return author_; }

 private:
  // ---- Core ----
  void flush_pending() {
    if (!pending_) return;
    // The text is taken out and the member cleared before it is added, so it cannot be written
    // twice.
    std::string text = std::move(*pending_);
    pending_.reset();
    add_text(typographic_text(text));
  }

  // Adds text in the current style and avoids doubled spaces. Leading spaces are removed at the
  // start of a paragraph and after text that ends in a space or line break, so "a " followed by "
  // b" gives "a b". Anchors are invisible and are looked past; after an equation or a note
  // reference the space is kept.
  void add_text(std::string_view text) {
    bool strip = true;
    for (auto it = para_.inlines.rbegin(); it != para_.inlines.rend(); ++it) {
      if (it->get_if<ModelInline::Anchor>()) continue;
      const auto* item = it->get_if<ModelInline::Text>();
      strip = item && (item->text.empty() || item->text.back() == ' ' || item->text.back() == '\n');
      break;
    }
    if (strip) {
      while (text.starts_with(' ')) text.remove_prefix(1);
    }
    if (text.empty()) return;
    model::push_text(para_.inlines, text, style_);
  }

  // Closes the open paragraph and moves it to blocks_. Paragraphs without content are dropped,
  // except list items, which show a marker even when empty. An anchor counts as content, so a
  // paragraph holding just a link target survives.
  void finish_paragraph() {
    ModelParagraph p = std::move(para_);
    para_ = ModelParagraph{};
    model::trim_inlines(p.inlines);
    const bool empty = std::all_of(p.inlines.begin(), p.inlines.end(), [](const ModelInline& item) {
      const auto* t = item.get_if<ModelInline::Text>();
      return t && t->text.empty();
    });
    if (empty && !p.list_kind) return;
    // The surrounding environment's kind applies to plain body text only: a heading inside a
    // quotation stays a heading. In the same way an alignment set on the paragraph itself takes
    // precedence over the one in force.
    if (p.kind == ModelParaKind::body) {
      p.kind = default_kind_;
      p.heading_level = default_heading_level_;
    }
    if (!p.align) p.align = alignment_;
    // The request waits for a paragraph that is really kept, because dropped empty ones have
    // already returned above.
    if (page_break_pending_) {
      p.page_break_before = true;
      page_break_pending_ = false;
    }
    if (model::spend_blocks()) blocks_.push_back(std::move(p));
  }

  // Bounds the run of anchors at the end of a paragraph and drops those past the limit. add_text
  // walks back over that run on every call, so an endless run would make each call slower.
  void add_anchor(std::string name) {
    std::size_t anchors = 0;
    for (auto it = para_.inlines.rbegin(); it != para_.inlines.rend() && it->get_if<ModelInline::Anchor>(); ++it) {
      ++anchors;
    }
    if (anchors >= kMaxAnchorsInRow) return;
    model::push_inline(para_.inlines, ModelInline::Anchor{std::move(name)});
  }

  void skip_blank() {
    while (pos_ < tokens_.size() && is_blank_text(tokens_[pos_])) ++pos_;
  }

  // Returns the next argument without its braces and moves past it. Without braces the argument is
  // one whole command or text token. Inner braces are counted, so "{a{b}c}" ends at the outer
  // closer, and an unclosed group extends to the end of the tokens. Before any other token the
  // argument is empty and that token stays unread.
  Slice read_argument() {
    skip_blank();
    if (pos_ >= tokens_.size()) return {};
    const LatexToken& t = tokens_[pos_];
    if (t.kind == Kind::command || t.kind == Kind::text) return tokens_.subspan(pos_++, 1);
    if (t.kind != Kind::group_open) return {};
    const std::size_t start = ++pos_;
    std::size_t nesting = 0;
    for (; pos_ < tokens_.size(); ++pos_) {
      const Kind k = tokens_[pos_].kind;
      if (k == Kind::group_open) {
        ++nesting;
      } else if (k == Kind::group_close) {
        // The length uses pos_ before the increment: the closer is left out of the slice, yet
        // reading goes on after it.
        if (nesting == 0) return tokens_.subspan(start, pos_++ - start);
        --nesting;
      }
    }
    return tokens_.subspan(start);
  }

  // Reads a bracketed option. If none follows, pos_ goes back to where it was, including the
  // blanks skipped, so that the space before ordinary text is not lost.
  std::optional<std::string> read_optional() {
    const std::size_t mark = pos_;
    skip_blank();
    if (pos_ >= tokens_.size() || tokens_[pos_].kind != Kind::text || !tokens_[pos_].text.starts_with('[')) {
      pos_ = mark;
      return std::nullopt;
    }
    std::string out;
    bool first = true;
    while (pos_ < tokens_.size()) {
      const LatexToken& t = tokens_[pos_];
      // An option that is never closed ends at the paragraph break at the latest, so a stray
      // bracket cannot swallow the rest of the text.
      if (t.kind == Kind::par_break) break;
      ++pos_;
      if (t.kind == Kind::text) {
        const std::string_view text = first ? std::string_view(t.text).substr(1) : std::string_view(t.text);
        first = false;
        const std::size_t close = text.find(']');
        if (close != std::string_view::npos) {
          out += text.substr(0, close);
          const std::string_view rest = text.substr(close + 1);
          // Brackets are not tokens of their own, so the closing one may sit in the middle of a
          // text token. For "[2]abc" the option is "2", and "abc" is parked in pending_ until the
          // main loop writes it.
          if (!base::trim_white_space(rest).empty()) pending_ = std::string(rest);
          return out;
        }
        out += text;
      } else if (t.kind == Kind::command) {
        out += '\\';
        out += t.text;
      } else if (t.kind == Kind::group_open) {
        out += '{';
      } else if (t.kind == Kind::group_close) {
        out += '}';
      }
    }
    return out;
  }

  std::string read_raw_argument() { return rebuilt_source(read_argument()); }
  std::string argument_text() { return tokens_to_text(read_argument()); }

  // Reads an argument as a small document and returns its paragraphs as one line of plain text, so
  // that accents, symbols and styles inside a title are resolved and not copied as commands.
  std::string read_text_argument() {
    // The argument is consumed before the depth test; otherwise its tokens would be read again as
    // body text at the limit.
    const Slice argument = read_argument();
    if (depth_ >= kMaxDepth) return {};
    LatexReader nested(argument, depth_ + 1);
    nested.read_until_end(std::nullopt);
    const model::ModelDoc doc = nested.into_model();
    std::string joined;
    for (const ModelBlock& block : doc.blocks) {
      if (const ModelParagraph* p = block.para()) {
        if (!joined.empty()) joined += ' ';
        joined += model::inline_plain_text(p->inlines);
      }
    }
    return collapse_white_space(joined);
  }

  // Reads a slice in place one level deeper, style saved and restored around it.
  void read_slice(Slice slice) {
    // Output still goes to the open paragraph, since para_ and blocks_ are not exchanged.
    // Restoring the style at the end gives braces their TeX scope: a \bfseries inside the group
    // ends with it.
    const Slice saved_tokens = tokens_;
    const std::size_t saved_pos = pos_;
    const SpanStyle saved_style = style_;
    tokens_ = slice;
    pos_ = 0;
    ++depth_;
    read_until_end(std::nullopt);
    // Text still parked belongs to this slice and has to be written before its style is taken
    // back.
    flush_pending();
    --depth_;
    tokens_ = saved_tokens;
    pos_ = saved_pos;
    style_ = saved_style;
  }

  // Applies one change for the length of the slice. At the depth limit the words are kept as plain
  // text in the current style.
  void styled_slice(Slice slice, Change change, const std::string& value = {},
                    std::optional<doc::Rgb> colour = std::nullopt) {
    if (depth_ >= kMaxDepth) {
      add_text(tokens_to_text(slice));
      return;
    }
    const SpanStyle saved_style = style_;
    apply(change, value, colour);
    read_slice(slice);
    style_ = saved_style;
  }

  void styled_argument(Change change, const std::string& value = {}, std::optional<doc::Rgb> colour = std::nullopt) {
    styled_slice(read_argument(), change, value, colour);
  }

  void apply(Change change, const std::string& value, std::optional<doc::Rgb> colour) {
    switch (change) {
      case Change::none: break;
      case Change::bold: style_.bold = true; break;
      case Change::italic: style_.italic = true; break;
      // Emphasis toggles: inside italic text \emph turns upright, as LaTeX does it.
      case Change::emphasis: style_.italic = !style_.italic; break;
      case Change::underline: style_.underline = true; break;
      case Change::strike: style_.strike = true; break;
      case Change::code: style_.code = true; break;
      case Change::superscript: style_.superscript = true; break;
      case Change::subscript: style_.subscript = true; break;
      case Change::colour:
        // A colour that could not be parsed leaves the style as it was.
        if (colour) style_.color = colour;
        break;
      case Change::highlight:
        if (colour) style_.highlight = colour;
        break;
      case Change::link: style_.link = value; break;
      case Change::internal_link: style_.link = "#" + value; break;
      case Change::font_reset:
        // The value is the name of the command. The names not listed here, such as mbox or fbox,
        // come through this change to have their argument read and alter no style.
        if (value == "textmd") {
          style_.bold = false;
        } else if (value == "textup") {
          style_.italic = false;
        } else if (value == "textnormal") {
          SpanStyle reset;
          // The link is kept because \textnormal resets the look of text, not its target.
          reset.link = style_.link;
          style_ = reset;
        }
        break;
    }
  }

  // Unlike add_text, this keeps leading spaces and takes a style of its own.
  void push_styled(std::string_view text, const SpanStyle& style) { model::push_text(para_.inlines, text, style); }

  void add_math(const LatexToken& t) {
    const std::string linear = math_to_linear(t.text);
    if (linear.empty()) return;
    if (!t.display) {
      model::push_inline(para_.inlines, ModelInline::Equation{linear, false});
      return;
    }
    // A displayed equation gets a paragraph to itself. The first call closes the text before it,
    // the second closes the equation's own paragraph.
    finish_paragraph();
    model::push_inline(para_.inlines, ModelInline::Equation{linear, true});
    finish_paragraph();
  }

  // Makes one code paragraph for each line. The line breaks next to \begin and \end belong to the
  // markup, so one is removed at each end.
  void add_verbatim(std::string_view content) {
    finish_paragraph();
    if (content.starts_with('\n')) content.remove_prefix(1);
    if (content.ends_with('\n')) content.remove_suffix(1);
    if (content.empty()) return;
    std::size_t start = 0;
    while (true) {
      const std::size_t end = content.find('\n', start);
      std::string_view line = content.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
      while (line.ends_with('\r')) line.remove_suffix(1);
      ModelParagraph p;
      p.kind = ModelParaKind::code;
      model::push_text(p.inlines, line, {});
      // A blank line keeps an empty item so that the line is not trimmed away.
      if (base::trim_white_space(line).empty()) p.inlines.push_back(ModelInline::Text{"", {}});
      if (!model::spend_blocks()) break;
      blocks_.push_back(std::move(p));
      // The second test stops after a final line break, so that it does not produce an empty
      // paragraph: content left as "a\n" gives the single line "a".
      if (end == std::string_view::npos || end + 1 == content.size()) break;
      start = end + 1;
    }
  }

  // ---- Commands ----
  void command(const std::string& name);
  void list_item();
  void accent(char32_t mark);
  void heading(unsigned level);
  void skip_command(const std::string& name);
  bool note(const std::string& name);
  void add_rule() {
    finish_paragraph();
    ModelParagraph rule;
    rule.kind = ModelParaKind::rule;
    if (model::spend_blocks()) blocks_.push_back(std::move(rule));
  }

  // ---- Environments and tables ----
  void environment(const std::string& name);
  void read_table(const std::string& name);
  std::vector<std::vector<Slice>> cut_rows(Slice body) const;
  ModelCell build_cell(Slice cell, bool read_content, std::uint32_t& colspan);

  std::vector<ModelBlock> blocks_;
  ModelParagraph para_;
  std::vector<bool> lists_;  // numbered or not, per open list
  std::string title_;
  std::string author_;
  SpanStyle style_;
  // The unread rest of a text token of which an option or an accent used the beginning.
  // read_until_end writes it before it looks at the next token.
  std::optional<std::string> pending_;
  Slice tokens_;
  std::size_t pos_ = 0;
  unsigned depth_ = 0;
  // Set by the page break commands and cleared by the next paragraph that is kept.
  bool page_break_pending_ = false;
  // Kind, heading level and alignment for paragraphs that set none themselves. Environments change
  // them and put them back afterwards.
  ModelParaKind default_kind_ = ModelParaKind::body;
  std::uint8_t default_heading_level_ = 0;
  std::optional<doc::Align> alignment_;
  // The number of heading levels taken by parts and chapters above a section: 0, 1 or 2.
  unsigned heading_offset_ = 0;
};

// The main loop. It returns at the \end that carries the given name, at the end of the tokens or
// when the model's budget is used up; without a name no \end stops it. An \end with another name
// is ignored, so badly nested environments do not cut the reading short.
void LatexReader::read_until_end(std::optional<std::string_view> name) {
  while (true) {
    // Parked text comes before the next token in the source, so it is written first. Doing this
    // ahead of the end test also saves text parked by the very last token.
    flush_pending();
    if (pos_ >= tokens_.size() || model::budget_spent()) return;
    const LatexToken& t = tokens_[pos_++];
    switch (t.kind) {
      case Kind::command: command(t.text); break;
      case Kind::group_open: {
        // read_argument expects to find the opening brace itself, hence the step back.
        --pos_;
        const Slice group = read_argument();
        if (depth_ >= kMaxDepth) add_text(tokens_to_text(group));
        else read_slice(group);
        break;
      }
      case Kind::group_close: break;
      case Kind::text: add_text(typographic_text(t.text)); break;
      case Kind::par_break: finish_paragraph(); break;
      case Kind::align_tab: add_text(" "); break;
      case Kind::tie: add_text("\u00A0"); break;
      case Kind::math: add_math(t); break;
      case Kind::verbatim: add_verbatim(t.text); break;
      case Kind::verb: {
        SpanStyle code = style_;
        code.code = true;
        push_styled(t.text, code);
        break;
      }
      case Kind::begin:
        // At the limit just the \begin is passed over, and the content is read as part of the
        // surrounding text.
        if (depth_ < kMaxDepth) environment(t.text);
        break;
      case Kind::end:
        if (name && t.text == *name) return;
        break;
    }
  }
}

// Closes what is still open and moves the result out, so the reader has nothing left to give
// afterwards.
model::ModelDoc LatexReader::into_model() {
  flush_pending();
  finish_paragraph();
  model::ModelDoc doc;
  doc.blocks = std::move(blocks_);
  doc.title = std::move(title_);
  doc.author = std::move(author_);
  return doc;
}

// "\footnote" and "\endnote" with their text, their marks and the texts given for marks
// ("\footnotetext[2]{...}"): a reference and its note; false for other commands.
bool LatexReader::note(const std::string& name) {
  const bool footnote = name.starts_with("footnote");
  // What remains after the common prefix selects the form: nothing for a note with its text,
  // "mark" for a reference alone, "text" for the text of an earlier mark. Any other ending, as in
  // \footnotesize, is no note command.
  const std::string_view form = std::string_view(name).substr(footnote ? 8 : name.starts_with("endnote") ? 7 : 0);
  if ((!footnote && !name.starts_with("endnote")) || (form != "" && form != "mark" && form != "text")) return false;
  ReadNotes* notes = t_notes;
  if (!notes) return false;
  const doc::NoteKind kind = footnote ? doc::NoteKind::Footnote : doc::NoteKind::Endnote;
  std::uint32_t& count = notes->counts[footnote ? 0 : 1];
  std::set<std::uint32_t>& marks = notes->marks[footnote ? 0 : 1];
  const std::optional<std::string> given = read_optional();
  std::uint32_t number = 0;
  // If the option does not start with a number, number stays 0 and counts as not given.
  if (given) (void)std::from_chars(given->data(), given->data() + given->size(), number);
  if (form != "text") {
    // A given number is used as it is and raises the count when it is larger: after
    // \footnote[5]{...} the next plain \footnote is number 6.
    number = number > 0 ? number : ++count;
    count = std::max(count, number);
    model::push_inline(para_.inlines, ModelInline::NoteRef{kind, number});
    if (form == "mark") {
      // Remembers that this number still lacks a text. The erase below accepts one text per mark,
      // so a second text for the same number is not attached to it.
      marks.insert(number);
      return true;
    }
  } else if (!marks.erase(number > 0 ? number : count)) {
    // A text for no mark the read has met stays in the text, as a note read as text.
    add_text(" (");
    styled_argument(Change::none);
    add_text(")");
    return true;
  } else if (number == 0) {
    // A text without a number belongs to the latest note of its kind.
    number = count;
  }
  const Slice text = read_argument();
  ModelNote out{kind, number, {}};
  if (depth_ < kMaxDepth) {
    // The note's text is read before the note is stored, so a note nested inside it comes earlier
    // in the list. Its number is higher all the same, because the numbers are handed out before
    // the texts are read.
    LatexReader nested(text, depth_ + 1);
    nested.read_until_end(std::nullopt);
    out.blocks = nested.into_model().blocks;
  }
  notes->notes.push_back(std::move(out));
  return true;
}

// Tests the name against one group after another, and the first match wins. Each branch has to
// consume exactly the arguments of its command: one too few would let a width or a key appear as
// text, one too many would swallow words.
void LatexReader::command(const std::string& name) {
  static constexpr std::string_view kUnderline[] = {"underline", "uline", "uuline", "ul"};
  static constexpr std::string_view kStrike[] = {"sout", "xout", "st", "cancel"};
  static constexpr std::string_view kCode[] = {"texttt", "code", "path"};
  static constexpr std::string_view kFontReset[] = {
      "textmd", "textup", "textnormal", "textrm", "textsf", "textsc", "textls", "text", "mbox", "fbox", "hbox",
      "uppercase", "lowercase", "MakeUppercase", "MakeLowercase"};
  static constexpr std::string_view kItalicDeclarations[] = {"it", "sl", "em", "itshape", "slshape"};
  static constexpr std::string_view kNoEffect[] = {"sc", "rm", "sf", "rmfamily", "sffamily", "scshape", "normalfont*"};
  static constexpr std::string_view kRefs[] = {"ref", "cref", "Cref", "eqref", "pageref", "autoref", "nameref"};
  static constexpr std::string_view kCites[] = {"cite", "citep", "citet", "textcite", "autocite", "parencite"};
  static constexpr std::string_view kNotes[] = {"marginpar"};
  static constexpr std::string_view kBreaks[] = {"\\", "newline", "linebreak", "break"};
  static constexpr std::string_view kPageBreaks[] = {"newpage", "clearpage", "cleardoublepage", "pagebreak", "eject"};

  if (const auto symbol = text_symbol(name)) {
    // Five names here act instead of printing, and are tested before the symbol's text is used.
    // The alignment commands change alignment_, which read_slice does not save: it lasts beyond a
    // brace group until a surrounding environment restores it.
    if (name == "item") list_item();
    else if (name == "centering") alignment_ = doc::Align::Center;
    else if (name == "raggedleft") alignment_ = doc::Align::Right;
    else if (name == "raggedright") alignment_ = doc::Align::Left;
    else if (!symbol->empty()) add_text(*symbol);
    return;
  }
  if (const auto mark = accent_mark(name)) {
    accent(*mark);
    return;
  }
  if (const auto points = font_size_points(name)) {
    // A size that is not positive stands for the normal size and removes the setting.
    if (*points > 0) style_.size = static_cast<float>(*points);
    else style_.size.reset();
    return;
  }
  if (name == "textbf") return styled_argument(Change::bold);
  if (name == "textit" || name == "textsl") return styled_argument(Change::italic);
  if (name == "emph") return styled_argument(Change::emphasis);
  if (one_of(name, kUnderline)) return styled_argument(Change::underline);
  if (one_of(name, kStrike)) return styled_argument(Change::strike);
  if (one_of(name, kCode)) return styled_argument(Change::code);
  if (name == "textsuperscript") return styled_argument(Change::superscript);
  if (name == "textsubscript") return styled_argument(Change::subscript);
  if (one_of(name, kFontReset)) return styled_argument(Change::font_reset, name);
  if (name == "makebox" || name == "framebox") {
    // Both box commands take up to two options, width and position, ahead of the text.
    read_optional();
    read_optional();
    return styled_argument(Change::font_reset, name);
  }
  if (name == "foreignlanguage") {
    // The first argument names the language and is not part of the text.
    read_argument();
    return styled_argument(Change::font_reset, name);
  }
  if (name == "enquote") {
    add_text("\u201C");
    styled_argument(Change::font_reset, name);
    add_text("\u201D");
    return;
  }
  if (name == "bf" || name == "bfseries") {
    // A declaration has no argument. It changes the running style, which read_slice restores at
    // the end of the enclosing group.
    style_.bold = true;
    return;
  }
  if (name == "mdseries") {
    style_.bold = false;
    return;
  }
  if (one_of(name, kItalicDeclarations)) {
    style_.italic = true;
    return;
  }
  if (name == "upshape") {
    style_.italic = false;
    return;
  }
  if (name == "tt" || name == "ttfamily") {
    style_.code = true;
    return;
  }
  if (one_of(name, kNoEffect)) return;
  if (name == "color" || name == "textcolor" || name == "colorbox" || name == "cellcolor") {
    // The option names the colour model and the argument gives the value; parse_latex_color needs
    // both. \color then acts on the running style, the next two on a second argument, and
    // \cellcolor has its arguments consumed without effect on the text. A \cellcolor that leads a
    // table cell is handled in build_cell.
    const std::optional<std::string> colour_model = read_optional();
    const std::string colour_text = argument_text();
    const std::optional<doc::Rgb> colour = parse_latex_color(colour_model, colour_text);
    if (name == "color") style_.color = colour;
    else if (name == "textcolor") styled_argument(Change::colour, {}, colour);
    else if (name == "colorbox") styled_argument(Change::highlight, {}, colour);
    return;
  }
  if (name == "hl" || name == "highlight") {
    const std::optional<std::string> colour_model = read_optional();
    return styled_argument(Change::highlight, {}, parse_latex_color(colour_model, "yellow"));
  }
  // The target is read while the call's parameters are evaluated, thus before styled_argument
  // reads the visible text. That matches the order of the two arguments in the source.
  if (name == "href") return styled_argument(Change::link, argument_text());
  if (name == "hyperlink") return styled_argument(Change::internal_link, argument_text());
  if (name == "url" || name == "nolinkurl") {
    const std::string target = argument_text();
    SpanStyle style = style_;
    if (name == "url") style.link = target;
    return push_styled(target, style);
  }
  if (one_of(name, kRefs)) {
    // The label itself is shown, as no numbers are computed for headings or equations. Its link,
    // "#" and the label, points at the anchor that \label adds.
    const std::string label = argument_text();
    SpanStyle style = style_;
    style.link = "#" + label;
    return push_styled(label, style);
  }
  if (name == "label") return add_anchor(argument_text());
  if (name == "hypertarget") {
    add_anchor(argument_text());
    return styled_argument(Change::none);
  }
  if (one_of(name, kCites)) {
    read_optional();
    read_optional();
    const std::string keys = argument_text();
    std::string joined;
    std::size_t start = 0;
    // Splits the keys at commas, trims them and leaves out empty ones: "a, b,,c" is shown as "[a,
    // b, c]". The start moves one past the end after the last key, which ends the loop.
    while (start <= keys.size()) {
      std::size_t comma = keys.find(',', start);
      if (comma == std::string::npos) comma = keys.size();
      const std::string_view key = base::trim_white_space(std::string_view(keys).substr(start, comma - start));
      if (!key.empty()) {
        if (!joined.empty()) joined += ", ";
        joined += key;
      }
      start = comma + 1;
    }
    return add_text("[" + joined + "]");
  }
  // Comes after the font sizes, so that \footnotesize has been handled before the shared prefix is
  // looked at.
  if (note(name)) return;
  if (one_of(name, kNotes)) {
    read_optional();
    add_text(" (");
    styled_argument(Change::none);
    add_text(")");
    return;
  }
  if (name == "multirow" || name == "multicolumn") {
    // Reached when the command does not lead its cell. The count and the width or column type are
    // dropped, and the content stays as text. Each of the two commands has three arguments, with
    // an option possible after the first.
    read_argument();
    read_optional();
    read_argument();
    return styled_argument(Change::none);
  }
  if (name == "includegraphics") {
    read_optional();
    const std::string file = std::string(base::trim_white_space(argument_text()));
    SpanStyle style = style_;
    style.italic = true;
    return push_styled("[Picture: " + file + "]", style);
  }
  if (name == "caption" || name == "caption*") {
    read_optional();
    // The caption is taken out first, then the open paragraph is closed. The alignment has to be
    // set after that, because finish_paragraph starts a fresh para_.
    const Slice caption = read_argument();
    finish_paragraph();
    para_.align = doc::Align::Center;
    styled_slice(caption, Change::italic);
    finish_paragraph();
    return;
  }
  if (name == "bibitem") {
    const std::optional<std::string> label = read_optional();
    const std::string key = argument_text();
    // Each entry starts a paragraph that opens with its label or, lacking one, its key.
    finish_paragraph();
    return add_text("[" + (label ? *label : key) + "] ");
  }
  if (name == "title") {
    title_ = read_text_argument();
    return;
  }
  if (name == "author") {
    author_ = read_text_argument();
    return;
  }
  if (name == "maketitle") {
    finish_paragraph();
    // The two lines go straight to blocks_, so the defaults of an enclosing environment do not
    // apply. A missing title or author leaves no empty paragraph.
    if (!title_.empty()) {
      ModelParagraph p;
      p.kind = ModelParaKind::title;
      model::push_text(p.inlines, title_, {});
      if (model::spend_blocks()) blocks_.push_back(std::move(p));
    }
    if (!author_.empty()) {
      ModelParagraph p;
      p.align = doc::Align::Center;
      model::push_text(p.inlines, author_, {});
      if (model::spend_blocks()) blocks_.push_back(std::move(p));
    }
    return;
  }
  if (one_of(name, kBreaks)) {
    // The option is the extra line spacing, as in \\[2pt], and has no counterpart here.
    read_optional();
    return add_text("\n");
  }
  if (name == "par") return finish_paragraph();
  if (one_of(name, kPageBreaks)) {
    read_optional();
    finish_paragraph();
    page_break_pending_ = true;
    return;
  }
  if (name == "rule") {
    read_optional();
    // The raw form is needed because the width is recognised by its command name. A rule as wide
    // as the text becomes a block of its own; a shorter one, often a mere spacer, leaves nothing.
    const std::string width = read_raw_argument();
    read_argument();
    if (width.find("linewidth") != std::string::npos || width.find("textwidth") != std::string::npos ||
        width.find("columnwidth") != std::string::npos) {
      add_rule();
    }
    return;
  }
  if (name == "hrule" || name == "hrulefill") {
    read_optional();
    return add_rule();
  }
  static constexpr std::pair<std::string_view, unsigned> kHeadings[] = {
      {"section", 1}, {"subsection", 2}, {"subsubsection", 3}, {"paragraph", 4}, {"subparagraph", 5}};
  // The starred forms differ in numbering alone, so the star is dropped before comparing.
  const std::string_view bare = std::string_view(name).substr(0, name.ends_with('*') ? name.size() - 1 : name.size());
  if (bare == "part") return heading(1);
  // With parts and chapters the offset is 2: a part is level 1, a chapter 2 and a section 3. With
  // chapters alone the offset is 1, which makes a chapter level 1 and a section 2. Without either
  // a section is level 1.
  if (bare == "chapter") return heading(std::max(heading_offset_, 1u));
  for (const auto& [command_name, level] : kHeadings) {
    if (bare == command_name) return heading(heading_offset_ + level);
  }
  if (name == "fontsize") {
    const std::string size = read_raw_argument();
    read_argument();
    // The size may be a length with a unit or a bare number. Values outside 1 to 1638 remove the
    // setting and are not clamped. The second argument, the line spacing, has been read and
    // dropped.
    const std::optional<double> x = points_or_number(length_points(size), size);
    if (x && *x >= 1 && *x <= 1638) style_.size = static_cast<float>(*x);
    else style_.size.reset();
    return;
  }
  if (name == "end") return;
  if (one_of(name, kSkippedCommands)) return skip_command(name);
  // An unknown command loses its option, while its braced arguments stay in the stream and are
  // read as ordinary groups, so their text is kept.
  read_optional();
}

// Closes the previous item and marks the new paragraph with the kind and level of the innermost
// open list. Levels count from 0 and stop at 8. Outside any list the command merely starts a new
// paragraph.
void LatexReader::list_item() {
  finish_paragraph();
  if (!lists_.empty()) {
    para_.list_kind = lists_.back() ? ModelListKind::ordered : ModelListKind::bullet;
    para_.list_level = static_cast<std::uint8_t>(std::min<std::size_t>(lists_.size() - 1, 8));
  }
  if (const auto label = read_optional()) {
    // A label given by the item is placed in bold before its text, as in a description list.
    SpanStyle bold = style_;
    bold.bold = true;
    push_styled(std::string(base::trim_white_space(*label)) + " ", bold);
  }
}

// Puts the accent on the first character of what follows. For \'ecole the text token is "ecole": e
// takes the accent, and "cole" is parked in pending_ to be written next. A braced base goes
// through argument_text, and the characters after its first are appended unchanged.
void LatexReader::accent(char32_t mark) {
  skip_blank();
  std::string base;
  if (pos_ < tokens_.size() && tokens_[pos_].kind == Kind::text) {
    const std::string& text = tokens_[pos_++].text;
    const std::size_t first = base::utf8::next_boundary(text, 0);
    base = text.substr(0, first);
    if (first < text.size()) pending_ = text.substr(first);
  } else {
    base = argument_text();
  }
  std::string result;
  if (base.empty()) {
    base::utf8::append(result, mark);
  } else {
    const base::utf8::Decoded first = base::utf8::decode_lossy(base, 0);
    // A single precomposed character is preferred. If there is none, the combining mark follows
    // its base, which is the order Unicode requires. With no base at all the mark stands alone.
    if (const auto composed = compose_accent(first.scalar, mark)) {
      base::utf8::append(result, *composed);
    } else {
      base::utf8::append(result, first.scalar);
      base::utf8::append(result, mark);
    }
    result.append(base, first.length);
  }
  add_text(result);
}

// The open paragraph is closed before the kind is set, or the text ahead of the heading would
// become the heading. The title is read in place, so styles, anchors and notes in it are kept.
// Levels below 6 are raised to 6.
void LatexReader::heading(unsigned level) {
  read_optional();
  const Slice title = read_argument();
  finish_paragraph();
  para_.kind = ModelParaKind::heading;
  para_.heading_level = static_cast<std::uint8_t>(std::clamp(level, 1u, 6u));
  if (depth_ < kMaxDepth) read_slice(title);
  else add_text(tokens_to_text(title));
  finish_paragraph();
}

void LatexReader::skip_command(const std::string& name) {
  static constexpr std::string_view kDefinitions[] = {"def", "let", "newcommand", "newcommand*", "renewcommand",
                                                      "renewcommand*", "providecommand", "providecommand*"};
  if (one_of(name, kDefinitions)) {
    skip_blank();
    // The name being defined may stand without braces, as in \newcommand\x{...}. It is a command
    // token, which the loop below would take for the end of the arguments.
    if (pos_ < tokens_.size() && tokens_[pos_].kind == Kind::command) ++pos_;
    if (name == "let") {
      skip_blank();
      if (pos_ < tokens_.size() && tokens_[pos_].kind == Kind::command) ++pos_;
      return;
    }
    if (name == "def") {
      while (pos_ < tokens_.size() && tokens_[pos_].kind == Kind::text) ++pos_;
    }
  }
  while (true) {
    // The position goes back here when no further argument follows, so blanks after the last
    // argument remain part of the text.
    const std::size_t mark = pos_;
    skip_blank();
    if (pos_ >= tokens_.size()) {
      pos_ = mark;
      return;
    }
    const LatexToken& t = tokens_[pos_];
    if (t.kind == Kind::group_open) {
      read_argument();
    } else if (t.kind == Kind::text && t.text.starts_with('[')) {
      // Cleared so that the test after the option shows whether this option left text behind. If
      // it did, words follow the bracket directly and the arguments are over.
      pending_.reset();
      read_optional();
      if (pending_) return;
    } else {
      pos_ = mark;
      return;
    }
  }
}

// Reads one environment, from just after its \begin to just after its \end. Style, default kind
// and alignment are saved here for the branches to restore, and depth_ has to be lowered again on
// both ways out.
void LatexReader::environment(const std::string& name) {
  ++depth_;
  EnvKind kind = EnvKind::block;
  bool transparent = true;
  for (const EnvRow& row : kEnvironments) {
    if (row.name == name) {
      kind = row.kind;
      transparent = false;
      break;
    }
  }
  const SpanStyle saved_style = style_;
  const ModelParaKind saved_kind = default_kind_;
  const std::uint8_t saved_level = default_heading_level_;
  const std::optional<doc::Align> saved_alignment = alignment_;
  const auto restore_layout = [&] {
    default_kind_ = saved_kind;
    default_heading_level_ = saved_level;
    alignment_ = saved_alignment;
  };
  const auto quotation = [&] {
    finish_paragraph();
    default_kind_ = ModelParaKind::quote;
    default_heading_level_ = 0;
    read_until_end(name);
    // The last paragraph has to be closed before the layout is restored, since finish_paragraph is
    // what applies the quote kind. Restoring first would turn it into body text.
    finish_paragraph();
    restore_layout();
  };

  if (transparent) {
    // The paragraph is not closed here, so an unknown environment in the middle of a sentence does
    // not break it.
    read_optional();
    // The CJK package's environment names its encoding and font family first.
    if (name == "CJK" || name == "CJK*") {
      read_argument();
      read_argument();
    }
    read_until_end(name);
    style_ = saved_style;
    restore_layout();
    --depth_;
    return;
  }
  switch (kind) {
    case EnvKind::list:
    case EnvKind::numbered_list:
      read_optional();
      if (name == "list") {
        // The list environment takes two arguments, the default label and its layout settings;
        // neither is text.
        read_argument();
        read_argument();
      }
      finish_paragraph();
      // The depth of this stack gives the level of an item and its top the kind, so a bullet list
      // inside a numbered one keeps its own marker.
      lists_.push_back(kind == EnvKind::numbered_list);
      read_until_end(name);
      finish_paragraph();
      lists_.pop_back();
      break;
    case EnvKind::quotation: quotation(); break;
    case EnvKind::center:
    case EnvKind::left:
    case EnvKind::right:
      finish_paragraph();
      alignment_ = kind == EnvKind::center ? doc::Align::Center
                   : kind == EnvKind::left ? doc::Align::Left
                                           : doc::Align::Right;
      read_until_end(name);
      finish_paragraph();
      restore_layout();
      break;
    case EnvKind::labelled:
    case EnvKind::block: {
      read_optional();
      if (name == "minipage" || name == "subfigure" || name == "multicols" || name == "multicols*") {
        // A width, or for multicols the number of columns, that must not show up as text.
        read_argument();
      } else if (name == "wrapfigure") {
        // wrapfigure takes two: the side and the width.
        read_argument();
        read_argument();
      }
      finish_paragraph();
      if (kind == EnvKind::labelled) {
        SpanStyle label;
        if (name == "proof") label.italic = true;
        else label.bold = true;
        std::string text = name;
        // Turns "theorem" into "Theorem" by ASCII arithmetic, which requires each labelled name in
        // the table to begin with a lower-case letter.
        text[0] = static_cast<char>(text[0] - 'a' + 'A');
        model::push_text(para_.inlines, text + ". ", label);
      }
      // Some size commands are also used as environments, such as small; the size then holds until
      // the style is restored below.
      if (const auto size = font_size_points(name)) style_.size = static_cast<float>(*size);
      read_until_end(name);
      finish_paragraph();
      style_ = saved_style;
      restore_layout();
      break;
    }
    case EnvKind::abstract: {
      finish_paragraph();
      ModelParagraph label;
      label.align = doc::Align::Center;
      SpanStyle bold;
      bold.bold = true;
      model::push_text(label.inlines, "Abstract", bold);
      if (model::spend_blocks()) blocks_.push_back(std::move(label));
      // The heading line has been stored already, so the quote kind applies to the text of the
      // abstract alone.
      quotation();
      break;
    }
    case EnvKind::bibliography: {
      // The argument is a sample of the widest label and serves spacing only.
      read_argument();
      finish_paragraph();
      ModelParagraph references;
      references.kind = ModelParaKind::heading;
      // The same level as a \section in this document, limited to the range that heading() uses.
      references.heading_level = static_cast<std::uint8_t>(std::clamp(heading_offset_ + 1, 1u, 6u));
      model::push_text(references.inlines, "References", {});
      if (model::spend_blocks()) blocks_.push_back(std::move(references));
      read_until_end(name);
      finish_paragraph();
      break;
    }
    case EnvKind::document: read_until_end(name); break;
    case EnvKind::table: read_table(name); break;
  }
  --depth_;
}

// ---- Tables ----

std::vector<std::vector<Slice>> LatexReader::cut_rows(Slice body) const {
  std::vector<std::vector<Slice>> rows;
  std::vector<Slice> row;
  std::size_t braces = 0;
  std::size_t environments = 0;
  std::size_t cell_start = 0;
  std::size_t i = 0;
  // However many rows: those past the model's limit continue in a following table.
  for (; i < body.size(); ++i) {
    const LatexToken& t = body[i];
    switch (t.kind) {
      // These cases continue the for loop, so the tokens stay in the cell and are not tested as
      // separators.
      case Kind::group_open: ++braces; continue;
      case Kind::group_close:
        if (braces > 0) --braces;
        continue;
      case Kind::begin: ++environments; continue;
      case Kind::end:
        if (environments > 0) --environments;
        continue;
      default: break;
    }
    if (braces != 0 || environments != 0) continue;
    const bool row_end = t.kind == Kind::command && (t.text == "\\" || t.text == "tabularnewline");
    if (row_end || t.kind == Kind::align_tab) {
      row.push_back(body.subspan(cell_start, i - cell_start));
      cell_start = i + 1;
      if (row_end) {
        rows.push_back(std::move(row));
        row.clear();
      }
    }
  }
  // The part after the last separator is kept even when empty. A body ending in a row break thus
  // gives one more row with a single blank cell, which read_table drops.
  row.push_back(body.subspan(cell_start));
  rows.push_back(std::move(row));
  return rows;
}

// Strips rules from the cell, unwraps the commands that set spans and shading, and then reads what
// is left with a nested reader. With read_content false the blocks are skipped, but colspan is
// still worked out, because the caller needs it to keep its column position.
ModelCell LatexReader::build_cell(Slice cell, bool read_content, std::uint32_t& colspan) {
  // Leading rules and fillers.
  std::size_t first = 0;
  while (first < cell.size()) {
    const LatexToken& t = cell[first];
    const bool rule = t.kind == Kind::command && (t.text == "cline" || t.text == "cmidrule" || t.text == "addlinespace");
    if (!is_row_filler(t) && !rule) break;
    ++first;
    if (!rule) continue;
    // Skips the trim or width option of a rule, as in \cmidrule(lr){2-3}: the text token starts
    // with a parenthesis or bracket, and the braced range follows it. Any other text is the start
    // of the cell's content.
    while (first < cell.size() && cell[first].kind == Kind::text) {
      const std::string_view text = base::trim_white_space_start(cell[first].text);
      if (!text.empty() && text[0] != '(' && text[0] != '[') break;
      ++first;
    }
    if (first < cell.size() && cell[first].kind == Kind::group_open) {
      while (first < cell.size() && cell[first].kind != Kind::group_close) ++first;
      if (first < cell.size()) ++first;
    }
  }
  std::size_t last = cell.size();
  while (last > first && is_row_filler(cell[last - 1])) --last;
  Slice content = cell.subspan(first, last - first);

  ModelCell out;
  colspan = 1;
  // Cell commands, read on the cell's own tokens.
  const Slice saved_tokens = tokens_;
  const std::size_t saved_pos = pos_;
  // Reading options from the cell may park text in pending_, which belongs to the cell and must
  // not leak into the text around the table.
  const std::optional<std::string> saved_pending = pending_;
  // Each pass unwraps one leading command and narrows content to its inside.
  // \multicolumn{2}{c}{\multirow{2}{*}{x}} takes two passes and leaves colspan 2, rowspan 2 and
  // the content x. The slice shrinks every time, so the loop ends.
  while (true) {
    tokens_ = content;
    pos_ = 0;
    skip_blank();
    if (pos_ >= tokens_.size() || tokens_[pos_].kind != Kind::command) break;
    const std::string& name = tokens_[pos_].text;
    if (name == "multirow" || name == "multirow*") {
      ++pos_;
      read_optional();
      const std::string count(base::trim_white_space(argument_text()));
      long long n = 0;
      const auto [end, ec] = std::from_chars(count.data(), count.data() + count.size(), n);
      // The whole text has to be a number other than zero; otherwise the cell spans a single row.
      const bool read = ec == std::errc{} && end == count.data() + count.size() && n != 0;
      // A negative count spans as many rows as its magnitude. The subtraction is done unsigned,
      // because negating the smallest long long would overflow.
      const unsigned long long magnitude = n < 0 ? 0ULL - static_cast<unsigned long long>(n) : n;
      out.rowspan = read ? static_cast<std::uint32_t>(std::min<unsigned long long>(magnitude, kMaxRowspan)) : 1;
      read_optional();
      read_argument();
      read_optional();
      content = read_argument();
    } else if (name == "multicolumn") {
      ++pos_;
      const std::string count(base::trim_white_space(argument_text()));
      unsigned long long n = 0;
      const auto [end, ec] = std::from_chars(count.data(), count.data() + count.size(), n);
      const bool read = ec == std::errc{} && end == count.data() + count.size() && n != 0;
      colspan = read ? static_cast<std::uint32_t>(std::min<unsigned long long>(n, kMaxColspan)) : 1;
      read_argument();
      content = read_argument();
    } else if (name == "cellcolor") {
      ++pos_;
      const std::optional<std::string> colour_model = read_optional();
      const std::string colour = argument_text();
      if (const auto shading = parse_latex_color(colour_model, colour)) out.shading = shading;
      // The colour command has no content argument: the rest of the cell is the content.
      content = tokens_.subspan(pos_);
    } else {
      break;
    }
  }
  tokens_ = saved_tokens;
  pos_ = saved_pos;
  pending_ = saved_pending;
  out.colspan = colspan;
  if (read_content && depth_ < kMaxDepth) {
    LatexReader nested(content, depth_ + 1);
    nested.read_until_end(std::nullopt);
    out.blocks = nested.into_model().blocks;
  }
  return out;
}

// Finds the end of the environment, cuts the body into rows and builds the cells while tracking
// which columns are covered by a cell from an earlier row. The body is skipped as a whole, so the
// main loop does not see its tokens.
void LatexReader::read_table(const std::string& name) {
  read_optional();
  // These three take the total width ahead of the column specification.
  if (name == "tabular*" || name == "tabularx" || name == "tabulary") read_argument();
  const std::string specification = read_raw_argument();
  std::size_t nesting = 0;
  const std::size_t start = pos_;
  std::size_t end = tokens_.size();
  for (std::size_t i = pos_; i < tokens_.size(); ++i) {
    const LatexToken& t = tokens_[i];
    if (t.kind == Kind::begin && t.text == name) {
      // Counts inner tables of the same name, so that their \end is not taken for this one's. If
      // the end is missing, the table extends to the last token.
      ++nesting;
    } else if (t.kind == Kind::end && t.text == name) {
      if (nesting == 0) {
        end = i;
        break;
      }
      --nesting;
    }
  }
  const Slice body = tokens_.subspan(start, end - start);
  pos_ = end < tokens_.size() ? end + 1 : tokens_.size();
  finish_paragraph();

  const std::u32string spec_chars = text_util::code_points(specification);
  const ColumnWidths widths =
      column_widths(std::u32string_view(spec_chars).substr(0, kMaxSpecification), 0);

  ModelTable table;
  // For each column, the number of rows still covered, counting the current one. A cell with
  // rowspan 3 sets 3; the row ends and leaves 2, the next two rows see 2 and 1 and hold
  // continuation cells, and the row after them sees 0.
  std::vector<std::uint32_t> covered;
  for (const std::vector<Slice>& cells : cut_rows(body)) {
    model::ModelRow row;
    std::size_t column = 0;
    for (const Slice cell_tokens : cells) {
      // Each cell costs one block of the budget; once that is spent, the row ends early.
      if (!model::spend_blocks()) break;
      const bool continuation = column < covered.size() && covered[column] > 0;
      std::uint32_t colspan = 1;
      ModelCell cell = build_cell(cell_tokens, !continuation, colspan);
      cell.continuation = continuation;
      // A row may be wider than those before it, so the list grows before it is indexed below.
      if (covered.size() < column + colspan) covered.resize(column + colspan, 0);
      if (!continuation && cell.rowspan > 1) {
        std::fill(covered.begin() + static_cast<std::ptrdiff_t>(column),
                  covered.begin() + static_cast<std::ptrdiff_t>(column + colspan), cell.rowspan);
      }
      row.push_back(std::move(cell));
      column += colspan;
    }
    for (std::uint32_t& c : covered) {
      if (c > 0) --c;
    }
    // A row with at most one cell, and that one empty, comes from a final row break or from a line
    // of rules. A lone continuation cell is kept, because the span above it needs the row.
    if (row.size() <= 1 && (row.empty() || (row[0].blocks.empty() && !row[0].continuation))) continue;
    table.rows.push_back(std::move(row));
  }
  if (table.rows.empty()) return;
  std::uint64_t columns = 0;
  for (const model::ModelRow& row : table.rows) {
    std::uint64_t sum = 0;
    for (const ModelCell& cell : row) sum += cell.effective_colspan();
    columns = std::max(columns, sum);
  }
  // The widths count only if there is one for each column actually used, judged by the widest row.
  // A specification that disagrees with the rows is ignored as a whole.
  if (widths.widths && widths.count <= kMaxWidths && widths.count == columns) table.widths = *widths.widths;
  if (model::spend_blocks()) blocks_.push_back(std::move(table));
}

}  // namespace

const std::span<const std::string_view> SKIPPED_COMMANDS{kSkippedCommands};

// True for tokens that can be trimmed from either edge of a cell without losing content: blank
// text and the rule or header commands that take no part in the cell.
bool is_row_filler(const LatexToken& token) {
  static constexpr std::string_view kFillers[] = {"hline",   "toprule", "midrule",      "bottomrule", "noalign",
                                                  "endhead", "endfoot", "endfirsthead", "endlastfoot"};
  if (token.kind == Kind::text) return base::trim_white_space(token.text).empty();
  return token.kind == Kind::command && one_of(token.text, kFillers);
}

// Flattens tokens to text without reading them as a document. Symbols become their characters,
// unknown commands keep backslash and name, and braces vanish. It serves keys, targets and
// colours, and also stands in for content at the depth limit.
std::string tokens_to_text(std::span<const LatexToken> tokens) {
  std::string out;
  for (const LatexToken& t : tokens) {
    switch (t.kind) {
      case Kind::command:
        if (const auto symbol = text_symbol(t.text)) {
          out += *symbol;
        } else if (t.text == "\\") {
          out += ' ';
        } else {
          out += '\\';
          out += t.text;
        }
        break;
      case Kind::text:
      case Kind::math:
      case Kind::verb: out += t.text; break;
      case Kind::tie: out += ' '; break;
      default: break;
    }
  }
  return std::string(base::trim_white_space(out));
}

std::string typographic_text(std::string_view text) {
  // Most text has none of these characters, and the early return saves it the replacements.
  if (text.find_first_of("-`'<>") == std::string_view::npos) return std::string(text);
  // Longer sequences go first. If "--" came before "---", three hyphens would become an en dash
  // and a stray hyphen; the double backquote precedes the single one for the same reason. A single
  // straight quote stays, as it may be an apostrophe.
  std::string out = replaced(text, "---", "\u2014");
  for (const auto& [from, to] : {std::pair<std::string_view, std::string_view>{"--", "\u2013"},
                                 {"``", "\u201C"}, {"''", "\u201D"}, {"`", "\u2018"}, {"<<", "\u00AB"},
                                 {">>", "\u00BB"}}) {
    if (out.find(from) != std::string::npos) out = replaced(out, from, to);
  }
  return out;
}

// Counts the columns of a specification and collects their widths. Widths are returned only when
// each column has one: "p{3cm}p{2cm}" gives two, while "lp{3cm}" gives a count of 2 and no widths.
// Characters without a case of their own, such as the vertical bar, are passed over.
ColumnWidths column_widths(std::u32string_view spec, unsigned depth) {
  const auto match = pair_brackets(spec, '{', '}');
  const auto group_at = [&](std::size_t at) -> std::optional<std::size_t> {
    if (at >= spec.size() || spec[at] != '{') return std::nullopt;
    return match[at];
  };
  std::uint64_t count = 0;
  std::vector<float> widths;
  bool every = true;
  for (std::size_t i = 0; i < spec.size(); ++i) {
    const char32_t c = spec[i];
    switch (c) {
      case 'l': case 'c': case 'r': case 'L': case 'C': case 'R': case 'J': case 'S': case 'X':
        ++count;
        every = false;
        break;
      case 'p': case 'm': case 'b':
        ++count;
        if (const auto close = group_at(i + 1)) {
          // For "p{3cm}" with i = 0 the closer is at 5, so three characters from position 2 are
          // taken: "3cm".
          const auto length = length_points(text_util::to_utf8(spec.substr(i + 2, *close - i - 2)));
          if (length) {
            if (widths.size() < kMaxWidths) widths.push_back(static_cast<float>(*length + 12));
          } else {
            every = false;
          }
          i = *close;
        } else {
          every = false;
        }
        break;
      case '!': case '<': case '>': case '@':
        // The group holds material to insert, not columns. Skipping it keeps the letters of a
        // command like \centering from being counted.
        if (const auto close = group_at(i + 1)) i = *close;
        break;
      case '*': {
        // A repeat such as "*{3}{c}" has two groups back to back: the first closes at 3, the
        // second at 6, and the inner specification starts at 5. Its count of 1 times 3 adds three
        // columns. If either group is missing, the star is passed over.
        const auto count_close = group_at(i + 1);
        const auto inner_close = count_close ? group_at(*count_close + 1) : std::nullopt;
        if (!inner_close) break;
        if (depth >= kMaxDepth) {
          every = false;
          i = *inner_close;
          break;
        }
        const std::string count_text(
            base::trim_white_space(text_util::to_utf8(spec.substr(i + 2, *count_close - i - 2))));
        std::uint64_t n = 1;
        {
          std::uint64_t value = 0;
          const auto [end, ec] = std::from_chars(count_text.data(), count_text.data() + count_text.size(), value);
          // The repeat count is capped at 64, and a text that is not a number counts as one.
          if (ec == std::errc{} && end == count_text.data() + count_text.size()) n = std::min<std::uint64_t>(value, 64);
        }
        const std::size_t inner_start = *count_close + 2;
        const ColumnWidths inner = column_widths(spec.substr(inner_start, *inner_close - inner_start), depth + 1);
        // Nested repeats multiply, so the product and the sum stop at the largest value instead of
        // wrapping round to a small, plausible count.
        const std::uint64_t added = inner.count != 0 && n > UINT64_MAX / inner.count ? UINT64_MAX : n * inner.count;
        count = UINT64_MAX - count < added ? UINT64_MAX : count + added;
        if (inner.widths) {
          for (std::uint64_t k = 0; k < n; ++k) {
            for (const float w : *inner.widths) {
              if (widths.size() < kMaxWidths) widths.push_back(w);
            }
          }
        } else {
          every = false;
        }
        i = *inner_close;
        break;
      }
      default: break;
    }
  }
  ColumnWidths out;
  out.count = count;
  // The size test also covers long specifications: past kMaxWidths no more widths are stored, so
  // the sizes differ and none are returned.
  if (every && widths.size() == count) out.widths = std::move(widths);
  return out;
}

model::ModelDoc read_model(std::string_view text) {
  // The slices and readers below only view these tokens, so the vector has to live until the model
  // is complete.
  const LatexTokens tokens = tokenize(text);
  const Slice all(tokens);
  // Without a \begin{document} this stays at the end: the preamble is empty and the whole text is
  // read as the body, which suits a fragment.
  std::size_t begin = all.size();
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (all[i].kind == Kind::begin && all[i].text == "document") {
      begin = i;
      break;
    }
  }
  const Slice preamble = begin < all.size() ? all.first(begin) : Slice();
  const Slice body = begin < all.size() ? all.subspan(begin + 1) : all;
  LatexReader front(preamble, 0);
  front.read_preamble();
  // Searched before reading, because the level of the first section depends on whether a part or
  // chapter occurs anywhere in the body, even later.
  bool has_part = false;
  bool has_chapter = false;
  for (const LatexToken& t : body) {
    if (t.kind != Kind::command) continue;
    if (t.text == "part" || t.text == "part*") has_part = true;
    if (t.text == "chapter" || t.text == "chapter*") has_chapter = true;
  }
  ReadNotes notes;
  // The earlier pointer is kept and put back afterwards, so a read started during another one on
  // the same thread numbers its own notes and leaves the outer ones alone.
  ReadNotes* const outer = std::exchange(t_notes, &notes);
  LatexReader reader(body, 0);
  reader.set_metadata(front.title(), front.author(), (has_part ? 1u : 0u) + (has_chapter ? 1u : 0u));
  // The \begin token was left out of the body, so the matching \end is awaited here by name.
  // Whatever follows it is not read.
  reader.read_until_end("document");
  model::ModelDoc doc = reader.into_model();
  t_notes = outer;
  // The notes gathered by all nested readers are handed over once, at the top; the models of
  // nested readers carry blocks without them.
  doc.notes = std::move(notes.notes);
  return doc;
}

}  // namespace formats::latex
