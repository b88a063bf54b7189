// LaTeX: a Document saved as a self-contained `article` source through the interchange
// model, and the conversions between the equation model's linear text and LaTeX math.
// The writer never fails; what LaTeX cannot show is approximated or left out. Pure
// functions on the caller's thread; one `LatexWriter` per export.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "doc/document_fwd.h"
#include "doc/math.h"
#include "formats/model.h"

namespace formats::latex {

// ---- Math symbol tables and helpers ----

struct MathSymbol {
  std::string_view name;  // command name without the backslash
  char32_t character;
};

// Both directions take the first matching row.
extern const std::span<const MathSymbol> MATH_SYMBOLS;
// Further names read only; a character is never written with them.
extern const std::span<const MathSymbol> MATH_SYMBOL_ALIASES;
extern const std::span<const std::string_view> MATH_FUNCTION_NAMES;
// Names the linear-text writer keeps as commands.
extern const std::span<const std::string_view> MATH_PASS_THROUGH;

// MATH_SYMBOLS first, then the aliases; exact names.
std::optional<char32_t> symbol_for_name(std::string_view name);
// The ASCII letters from `start` up to the first other code point.
std::string command_name(std::span<const char32_t> text, std::size_t start);
// For every position, the position of its matching closer.
std::vector<std::optional<std::size_t>> pair_brackets(std::span<const char32_t> text, char32_t opener,
                                                      char32_t closer);

// ---- Linear text to LaTeX math ----

// The LaTeX math form of an equation's linear text, trimmed.
std::string equation_to_latex(std::string_view linear, unsigned depth = 0);
// The linear text stripped of what LaTeX would read as markup; used past depth 31.
std::string plain_math_text(std::string_view text);

// ---- Equation trees to LaTeX math ----

// The LaTeX of an equation tree as pdflatex compiles it with amsmath and amssymb: the
// equation model's LaTeX form with a parenthesised fraction without a bar as "\binom" and the
// equation keywords those packages lack replaced (by their equivalents, else the character
// as text).
std::string equation_latex(const doc::MList& nodes);
// The maths command that sets a character (MATH_SYMBOLS first, then the equation keywords
// LaTeX knows); none for a character without one.
std::optional<std::string_view> latex_name_for_symbol(char32_t c);

// ---- Scripts: the pdflatex set-up that sets each character ----

// What the written text needs beyond the T1 fonts.
struct ScriptNeeds {
  bool cyrillic = false;       // T2A, through \textcyrillic
  bool greek = false;          // LGR, through \textgreek
  bool cjk = false;            // the CJK package's fonts
  bool boxes = false;          // pmboxdraw's box drawing
  std::set<char32_t> symbols;    // set in maths type
  std::set<char32_t> stand_ins;  // set by a command of their own (stand_in_for)
  std::set<char32_t> unset;      // no font sets them: printed as "?"

  // Whether the stand-ins need the maths packages, and pifont.
  bool stand_ins_need_maths() const;
  bool stand_ins_need_dingbats() const;

  void merge(const ScriptNeeds& other);
};

// The CJK package's fonts: Chinese Song (GB 2312), Chinese Ming (Big5), Japanese Mincho.
enum class CjkFamily : std::uint8_t { gbsn, bsmi, min };
// The fonts in the order a character is offered to them.
using CjkOrder = std::array<CjkFamily, 3>;

// Counts a document's CJK characters to choose the order: Japanese first when it has kana,
// the Big5 font first when more of its characters are only in Big5 than only in GB 2312.
struct CjkPreference {
  std::size_t kana = 0;
  std::size_t simplified = 0;
  std::size_t traditional = 0;

  void count(std::string_view text);
  CjkOrder order() const;
};

// Where escaped text goes: running text, the argument of an underline or strike-out (which
// reads it word by word, so CJK runs go in a box), or maths (text runs go in "\text").
enum class ScriptContext : std::uint8_t { text, underlined, math };

// A character no font sets, written with a command of its own: the LaTeX, and whether it
// needs the maths packages or pifont. None when no command stands in for it.
struct StandInText {
  std::string latex;
  bool maths = false;
  bool dingbats = false;
};
std::optional<StandInText> stand_in_for(char32_t c);

// True when the T1 fonts set every character of the text.
bool t1_sets(std::string_view text);
// Escaped text with each run of characters the T1 fonts cannot set put in the set-up that
// can; records what the runs need.
std::string set_scripts(std::string_view text, ScriptNeeds& needs, const CjkOrder& order,
                        ScriptContext context = ScriptContext::text);
// The fontenc line (T1 last, the default) and the CJK and box-drawing packages, as the needs
// ask.
std::string font_encodings(const ScriptNeeds& needs);
// The script commands and the declarations of symbol and unset characters.
std::string script_definitions(const ScriptNeeds& needs);

// ---- LaTeX math to linear text ----

struct MathToken {
  enum class Kind : unsigned char { group_open, group_close, bracket_open, bracket_close, character, command };
  Kind kind = Kind::character;
  char32_t character = 0;  // for characters (white space arrives as U+0020)
  std::string name;        // for commands

  friend bool operator==(const MathToken&, const MathToken&) = default;
};
using MathTokens = std::vector<MathToken>;

// Converts from `position` (advanced) to the end, a group close or, with `stop_at_bracket`,
// a bracket close (either left unconsumed).
std::string convert_math_tokens(std::span<const MathToken> tokens, std::size_t& position, unsigned depth,
                                bool stop_at_bracket);
std::string read_math_argument(std::span<const MathToken> tokens, std::size_t end, std::size_t& position,
                               unsigned depth);
std::optional<std::string> read_math_option(std::span<const MathToken> tokens, std::size_t end,
                                            std::size_t& position, unsigned depth);
// One character or a run of digits as it is, anything else in parentheses.
std::string wrap_operand(std::string_view text);
// Math source split into tokens.
MathTokens tokenize_math(std::string_view source);
// Math source as the equation model's linear text, white space tidied.
std::string math_to_linear(std::string_view source);

// ---- Writer ----

struct LatexWriter {
  bool has_title = false;
  std::size_t title_index = 0;
  std::string output;
  unsigned depth = 0;  // one per table-cell level
  double text_width = 345;     // points: the article class's line width, or a cell's
  double column_padding = 6;   // points: \tabcolsep where the writer's text stands
  bool needs_ulem = false;
  bool needs_xcolor = false;
  bool needs_multirow = false;
  bool needs_maths = false;
  bool needs_longtable = false;
  bool needs_verbatim = false;  // a code block outside tables
  bool in_table = false;
  bool needs_enumerate = false;  // an ordered list labels its items its own way
  std::vector<model::ModelListKind> open_lists;
  // Per open list: the number its next item gets unless it states another, the number format
  // of its counter, and whether its items carry their labels themselves ("\item[...]").
  struct OpenList {
    std::uint32_t next = 1;  // the number the environment's counter gives its next item
    bool counted = false;    // an item has been numbered by the counter
    doc::NumFormat format = doc::NumFormat::Decimal;
    bool explicit_labels = false;
  };
  std::vector<OpenList> list_counts;
  // Per sectioning command (section to subparagraph): the number its last numbered heading
  // showed, and the deepest command that showed one (0: none).
  std::array<std::string, 5> heading_numbers;
  std::size_t numbered_heading_depth = 0;
  ScriptNeeds scripts;
  CjkOrder cjk_order{CjkFamily::gbsn, CjkFamily::bsmi, CjkFamily::min};
  // The model's notes; a reference writes its note's text in place, in the title as "\thanks",
  // or only its mark where a note cannot stand (a table inside a cell), the text following the
  // block in `deferred_notes` under the number LaTeX's counter gave the mark: footnotes and
  // endnotes written so far, shared by the writers of the cells.
  const std::vector<model::ModelNote>* notes = nullptr;
  std::array<std::uint32_t, 2>* notes_written = nullptr;
  bool in_title = false;
  bool in_note = false;
  bool needs_endnotes = false;
  std::vector<std::string> deferred_notes;
};

// The whole file; the characters no font can set are named in one note of the save
// (base::note_write_change).
std::string write_latex(const doc::Document& document);
// The whole file; `unset` receives the characters no font can set.
std::string write_latex_model(const model::ModelDoc& model, std::set<char32_t>* unset = nullptr);
// The one line that names the characters no font sets.
std::string unset_characters_message(const std::set<char32_t>& unset);
void write_blocks(LatexWriter& writer, const std::vector<model::ModelBlock>& blocks);
// A note's reference: "\footnote{...}" or "\endnote{...}" with the note's text, or where the
// writer defers notes the mark alone; nothing for a note the model lacks or inside a note.
std::string note_reference(LatexWriter& writer, const model::ModelInline::NoteRef& ref);
void close_list_level(LatexWriter& writer);
// The columns of a table head: each width less the padding on both sides of its text.
std::string column_spec(std::span<const double> widths, double padding = 6);

// ---- Inline writing and escaping ----

std::string write_inlines(LatexWriter& writer, const model::Inlines& inlines);
// Ordinary text; inside a table line breaks are written "\newline" (a "\\" would end the row).
std::string escape_text(std::string_view text, bool in_table = false);
std::string escape_link(std::string_view text);
std::vector<std::string> texttt_lines(std::span<const std::string> lines, bool in_table = false);
std::string verbatim_line(std::string_view text);
// Whole numbers without a point, others in the shortest form that reads back as the same float.
std::string format_length(double value);
// Half away from zero.
double round_hundredths(double value);

// ---- Reader: symbols, lengths and colours ----

struct AccentComposition {
  char32_t base;
  char32_t mark;
  char32_t composed;
};
extern const std::span<const AccentComposition> ACCENT_COMPOSITIONS;

// The text a command stands for ("ss" gives "ß"; "relax" gives the empty text).
std::optional<std::string_view> text_symbol(std::string_view name);
// The combining mark of a one-character accent command.
std::optional<char32_t> accent_mark(std::string_view name);
std::optional<char32_t> compose_accent(char32_t base, char32_t mark);
// Points of a size command; 0 for "normalsize" (the size is cleared).
std::optional<double> font_size_points(std::string_view name);
std::optional<double> length_points(std::string_view text);
std::optional<double> points_or_number(std::optional<double> points, std::string_view text);
std::optional<doc::Rgb> parse_latex_color(std::optional<std::string_view> model, std::string_view colour);
// A plain decimal number, the whole text.
std::optional<double> read_decimal(std::string_view text);

// ---- Reader ----

struct LatexToken {
  enum class Kind : unsigned char {
    command, group_open, group_close, text, par_break, align_tab, tie, math, verbatim, verb, begin, end
  };
  Kind kind = Kind::text;
  std::string text;  // command or environment name, text, math source or verbatim content
  bool display = false;

  friend bool operator==(const LatexToken&, const LatexToken&) = default;
};
using LatexTokens = std::vector<LatexToken>;

extern const std::span<const std::string_view> SKIPPED_COMMANDS;

// Input beyond this many bytes is not read.
inline constexpr std::size_t kMaxLatexInput = 33554432;

// A .tex file as a document; never fails, reads no other file and runs nothing.
doc::Document read_latex(std::span<const std::uint8_t> bytes);
model::ModelDoc read_model(std::string_view text);
LatexTokens tokenize(std::string_view text);
void push_text_token(LatexTokens& tokens, std::string_view text);
std::string tokens_to_text(std::span<const LatexToken> tokens);
// Dashes, curly quotes and guillemets from their ASCII ligatures.
std::string typographic_text(std::string_view text);
bool is_row_filler(const LatexToken& token);

struct ColumnWidths {
  std::uint64_t count = 0;
  std::optional<std::vector<float>> widths;  // one per column when every column has one
};
ColumnWidths column_widths(std::u32string_view specification, unsigned depth);

}  // namespace formats::latex
