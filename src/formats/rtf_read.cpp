// The RTF reader: one pass over the bytes (the lexer below) driving `RtfReader`, whose group
// state decides what each word and piece of text means. Hostile input is bounded everywhere:
// group depth, cell definitions, field instructions, bookmark names and picture data (the
// rows and cells of a table count against the read's budget).
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <map>
#include <unordered_map>

#include "base/ascii.h"
#include "base/utf8.h"
#include "doc/table_fit.h"
#include "formats/codepage.h"
#include "formats/rtf.h"

namespace formats::rtf {

using namespace model;

// The digits are read by hand, so a space or a sign in any other place makes the text no number;
// classify() trims before it calls. With max 255, "+12" gives 12 and "007" gives 7, while "256",
// "+", "1 2" and an empty text give none.
std::optional<std::uint32_t> parse_unsigned(std::string_view text, std::uint32_t max) {
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
    // Testing after each digit keeps the value at or below max before the next multiplication, so
    // 64 bits are enough however long the text is: the largest value reached is 4294967295 * 10 +
    // 9.
    if (value > max) return std::nullopt;
  }
  return static_cast<std::uint32_t>(value);
}

namespace {

// Levels of "{" whose state is saved. open_group() only counts the deeper ones, so what a word
// changes inside them stays in force after they close, until a saved group closes and brings its
// own state back.
constexpr std::size_t kMaxSavedGroups = 512;
// Entries kept in each of the font, font code page, colour, style, list and list override tables.
// A full font, style or list table still takes a new definition for a number it already holds.
constexpr std::size_t kMaxTableEntries = 4096;
constexpr std::size_t kMaxFields = 100'000;
constexpr std::size_t kMaxInstruction = 4096;
constexpr std::size_t kMaxBookmarkName = 255;
constexpr std::size_t kMaxPictureBytes = 64u << 20;
constexpr std::size_t kMaxCellDefinitions = 63;  // cells of a row that take a definition

// Two bytes as an unsigned hexadecimal number the way a plain unsigned parse reads them: a
// leading "+" is allowed before a single digit.
std::optional<std::uint8_t> hex_pair(std::uint8_t a, std::uint8_t b) {
  // "+7" gives 7 here; "7+" fails below, since "+" is no hexadecimal digit. A usual pair such as
  // "e9" gives 14 * 16 + 9 = 233.
  if (a == '+') {
    const int v = base::hex_digit_value(static_cast<char>(b));
    return v < 0 ? std::nullopt : std::optional<std::uint8_t>(static_cast<std::uint8_t>(v));
  }
  const int hi = base::hex_digit_value(static_cast<char>(a));
  const int lo = base::hex_digit_value(static_cast<char>(b));
  if (hi < 0 || lo < 0) return std::nullopt;
  return static_cast<std::uint8_t>(hi * 16 + lo);
}

// Where text and control words go at the moment: control_word() and emit_text() both switch on it.
// It is part of the group state, so the end of a group brings back the parent's destination by
// itself. Words under Skip still pass through skip_word(), which picks the document information
// out of them.
enum class Dest : std::uint8_t {
  Body,
  Skip,
  FontTable,
  ColorTable,
  StyleDefinitions,
  InfoField,
  ListTable,
  LevelText,  // a list level's {\leveltext ...}
  ListOverrideTable,
  FieldInstruction,
  Picture,
  BookmarkStart,
};

enum class InfoKind : std::uint8_t { title, author, subject, keywords, comment };
// A cell that starts a merge (first) or is swallowed by the one before or above it (next).
// finish_row() turns these marks into spans and continuations.
enum class Merge : std::uint8_t { none, first, next };

// Groups whose whole content is dropped.
constexpr std::array<std::string_view, 63> kSkipWords{
    "xe",         "tc",          "do",           "sp",          "pn",        "txe",       "vern",
    "falt",       "atnid",       "header",       "footer",      "pntext",    "object",    "buptim",
    "edmins",     "revtbl",      "docvar",       "panose",      "pgptbl",    "headerl",   "headerr",
    "headerf",    "footerl",     "footerr",      "footerf",     "private",   "bkmkend",   "comment",
    "shpinst",    "company",     "manager",      "printim",     "version",   "rsidtbl",   "mmathPr",
    "filetbl",    "objdata",     "fontemb",      "htmltag",     "footnote",  "listtext",  "operator",
    "category",   "nofpages",    "nofwords",     "nofchars",    "xmlnstbl",  "pgdsctbl",  "fontfile",
    "mhtmltag",   "pnseclvl",    "atnauthor",    "hlinkbase",   "themedata", "datastore", "generator",
    "userprops",  "annotation",  "nonshppict",   "background",  "listpicture", "latentstyles",
    "colorschememapping",
};

// The body words, looked up once per control word.
enum class W : std::uint8_t {
  b, i, ul, ulnone, strike, super, sub, nosupersub, v, plain, f, fs, cf, cb,
  ch_tab, ch_line, ch_page, ch_emdash, ch_endash, ch_bullet, ch_lquote, ch_rquote, ch_ldblquote,
  ch_rdblquote, ch_emspace, ch_enspace, ch_qmspace, ch_zwj, ch_zwnj, ch_column,
  par, pard, s, ql, qc, qr, qj, pagebb, outlinelevel, brdrb, ls, ilvl, intbl,
  trowd, trhdr, clcbpat, clvmgf, clvmrg, clmgf, clmrg, cellx, cell, nestcell, row,
  u, uc, field, fldrslt,
  // the page: the document's, then each section's
  paperw, paperh, margl, margr, margt, margb, landscape, sectd, pgwsxn, pghsxn, marglsxn, margrsxn, margtsxn,
  margbsxn, lndscpsxn,
};

const std::unordered_map<std::string_view, W>& body_words() {
  static const std::unordered_map<std::string_view, W> table{
      {"b", W::b}, {"i", W::i}, {"ul", W::ul}, {"uld", W::ul}, {"ulw", W::ul}, {"uldb", W::ul},
      {"ulth", W::ul}, {"ulthd", W::ul}, {"uldash", W::ul}, {"ulwave", W::ul}, {"uldashd", W::ul},
      {"ulhwave", W::ul}, {"ulldash", W::ul}, {"uldashdd", W::ul}, {"ulnone", W::ulnone},
      {"strike", W::strike}, {"striked", W::strike}, {"super", W::super}, {"up", W::super},
      {"sub", W::sub}, {"dn", W::sub}, {"nosupersub", W::nosupersub}, {"v", W::v}, {"plain", W::plain},
      {"f", W::f}, {"fs", W::fs}, {"cf", W::cf}, {"cb", W::cb}, {"highlight", W::cb}, {"chcbpat", W::cb},
      {"tab", W::ch_tab}, {"line", W::ch_line}, {"page", W::ch_page}, {"emdash", W::ch_emdash},
      {"endash", W::ch_endash}, {"bullet", W::ch_bullet}, {"lquote", W::ch_lquote},
      {"rquote", W::ch_rquote}, {"ldblquote", W::ch_ldblquote}, {"rdblquote", W::ch_rdblquote},
      {"emspace", W::ch_emspace}, {"enspace", W::ch_enspace}, {"qmspace", W::ch_qmspace},
      {"zwj", W::ch_zwj}, {"zwnj", W::ch_zwnj}, {"column", W::ch_column},
      {"par", W::par}, {"sect", W::par}, {"pard", W::pard}, {"s", W::s}, {"ql", W::ql}, {"qc", W::qc},
      {"qr", W::qr}, {"qj", W::qj}, {"qd", W::qj}, {"pagebb", W::pagebb}, {"outlinelevel", W::outlinelevel},
      {"brdrb", W::brdrb}, {"ls", W::ls}, {"ilvl", W::ilvl}, {"intbl", W::intbl},
      {"trowd", W::trowd}, {"trhdr", W::trhdr}, {"clcbpat", W::clcbpat}, {"clvmgf", W::clvmgf},
      {"clvmrg", W::clvmrg}, {"clmgf", W::clmgf}, {"clmrg", W::clmrg}, {"cellx", W::cellx},
      {"cell", W::cell}, {"nestcell", W::nestcell}, {"row", W::row},
      {"u", W::u}, {"uc", W::uc}, {"field", W::field}, {"fldrslt", W::fldrslt},
      {"paperw", W::paperw}, {"paperh", W::paperh}, {"margl", W::margl}, {"margr", W::margr}, {"margt", W::margt},
      {"margb", W::margb}, {"landscape", W::landscape}, {"sectd", W::sectd}, {"pgwsxn", W::pgwsxn},
      {"pghsxn", W::pghsxn}, {"marglsxn", W::marglsxn}, {"margrsxn", W::margrsxn}, {"margtsxn", W::margtsxn},
      {"margbsxn", W::margbsxn}, {"lndscpsxn", W::lndscpsxn},
  };
  return table;
}

// Words that stand for one character of text. body_word() finds them in its default case, so a new
// entry here needs a value in W and a name in body_words(), but no case of its own.
constexpr std::array<std::pair<W, char32_t>, 16> kCharWords{{
    {W::ch_tab, U'\t'}, {W::ch_line, U'\n'}, {W::ch_page, U'\f'}, {W::ch_emdash, U'\u2014'},
    {W::ch_endash, U'\u2013'}, {W::ch_bullet, U'\u2022'}, {W::ch_lquote, U'\u2018'},
    {W::ch_rquote, U'\u2019'}, {W::ch_ldblquote, U'\u201C'}, {W::ch_rdblquote, U'\u201D'},
    {W::ch_emspace, U'\u2003'}, {W::ch_enspace, U'\u2002'}, {W::ch_qmspace, U'\u2005'},
    {W::ch_zwj, U'\u200D'}, {W::ch_zwnj, U'\u200C'}, {W::ch_column, U'\x0E'},
}};

constexpr std::size_t kMaxLevelText = 64;  // bytes of one \leveltext kept

// What "{" saves and "}" brings back: the character formatting, the paragraph properties and the
// destination. A field added here is scoped to its group. State that must outlive a group, such as
// the tables, the row being read, the page and the gathered inlines, belongs in RtfReader itself.
struct GroupState {
  std::optional<std::size_t> field;
  SpanStyle style;
  std::optional<std::int32_t> list_override;
  std::uint32_t fallback = 1;
  std::int32_t style_number = 0;
  std::optional<std::uint8_t> outline;
  Dest dest = Dest::Body;
  InfoKind info = InfoKind::title;
  bool hidden = false;
  bool in_table = false;
  bool page_break_before = false;
  std::optional<doc::Align> align;
  std::uint8_t list_level = 0;
  // The code page of the chosen font's character set: none while no font is chosen (the
  // default font's counts), 0 for the document's.
  std::optional<std::uint32_t> font_codepage;
};

// A style sheet entry: its name and the character formatting it gives its paragraphs.
struct StyleDef {
  std::string name;
  bool bold = false;
  bool italic = false;
  std::optional<float> size;
};

// A list level of the list table: its number format (\levelnfc), first number and
// \leveltext (its length, then the text with the levels' numbers as the bytes 0 to 8).
struct ListLevelDef {
  std::int32_t nfc = 0;
  std::uint32_t start = 1;
  std::string text;

  // Formats labels() doesn't know count as numbered too, which agrees with the Decimal it gives
  // them.
  bool numbered() const { return nfc != 23 && nfc != 255; }

  // The labels as the model carries them.
  std::optional<model::ModelListLevel> labels() const {
    model::ModelListLevel out;
    switch (nfc) {
      case 0: out.format = doc::NumFormat::Decimal; break;
      case 1: out.format = doc::NumFormat::UpperRoman; break;
      case 2: out.format = doc::NumFormat::LowerRoman; break;
      case 3: out.format = doc::NumFormat::UpperLetter; break;
      case 4: out.format = doc::NumFormat::LowerLetter; break;
      case 5: out.format = doc::NumFormat::Ordinal; break;
      case 6: out.format = doc::NumFormat::CardinalText; break;
      case 7: out.format = doc::NumFormat::OrdinalText; break;
      case 22: out.format = doc::NumFormat::DecimalZero; break;
      case 23: out.format = doc::NumFormat::Bullet; break;
      case 255: out.format = doc::NumFormat::None; break;
      default: out.format = doc::NumFormat::Decimal; break;
    }
    out.start = start;
    // Without label text a numbered level still passes on its format and first number; a bullet or
    // unnumbered level has nothing worth stating and gives none.
    if (text.empty()) return numbered() ? std::optional(out) : std::nullopt;
    // The first character counts the ones after it that belong to the label.
    std::size_t count = static_cast<unsigned char>(text[0]);
    out.text.clear();
    // The count is in characters, not bytes, so it drops once per decoded character. For the bytes
    // 2, 0, "." and ";" the count is 2: the byte 0 becomes "%1", the point is copied and the
    // closing ";" is left out, giving "%1.". Other control characters use up the count but add
    // nothing.
    for (std::size_t i = 1; i < text.size() && count > 0; --count) {
      const base::utf8::Decoded d = base::utf8::decode_lossy(text, i);
      i += d.length;
      if (d.scalar < 9) {
        out.text += '%';
        out.text += static_cast<char>('1' + d.scalar);
      } else if (d.scalar >= 0x20) {
        base::utf8::append(out.text, d.scalar);
      }
    }
    // A bullet of a symbol font (whose font the level names apart) is left to the usual bullet.
    if (out.format == doc::NumFormat::Bullet) {
      if (out.text.empty()) return std::nullopt;
      const char32_t bullet = base::utf8::decode_lossy(out.text, 0).scalar;
      if (bullet >= 0xF000 && bullet <= 0xF0FF) return std::nullopt;
    }
    return out;
  }
};

// One cell's definition. The words before a \cellx fill it and \cellx stores it; finish_row() then
// pairs definitions with cells by position.
struct CellDef {
  std::optional<doc::Rgb> shading;
  std::int32_t right = 0;
  Merge vertical = Merge::none;
  Merge horizontal = Merge::none;
};

// One control word as the lexer read it. The name is a view into the input bytes and is valid only
// as long as they are. `has_param` tells "\b" from "\b0", which both have the parameter 0.
struct Word {
  std::string_view name;
  bool has_param = false;
  std::int32_t param = 0;
};

// "\b" and "\b1" switch a property on, "\b0" switches it off.
bool switch_on(const Word& w) { return !w.has_param || w.param != 0; }
std::int32_t param_or_zero(const Word& w) { return w.has_param ? w.param : 0; }
std::int32_t clamp_param(const Word& w, std::int32_t lo, std::int32_t hi) {
  return std::clamp(param_or_zero(w), lo, hi);
}

// The lexer in read_model() calls this class in input order: open_group() and close_group() for
// braces, control_word() for words, emit_text(), text_byte(), hex_byte() and binary() for content,
// and finish() once at the end. Inlines gather in `para_`, finish_paragraph() moves them to
// `blocks_` or to the current cell, and cells, rows and tables are closed in the same way, each
// into the next larger one.
class RtfReader {
 public:
  void open_group() {
    if (stack_.size() < kMaxSavedGroups) {
      stack_.push_back(state_);
    } else {
      ++overflow_;
    }
  }

  void close_group() {
    // Groups beyond the saved depth close first, as they were opened last. They have no saved
    // state, so nothing is stored or restored for them.
    if (overflow_ > 0) {
      --overflow_;
    } else {
      // This must run before the state is restored, because it is the closing group's destination
      // that says what ends here. A font or style name not closed by ";" is stored now.
      switch (state_.dest) {
        case Dest::FontTable:
          if (!font_name_.empty()) finish_font();
          break;
        case Dest::StyleDefinitions:
          if (!pending_style_.name.empty()) finish_style();
          break;
        case Dest::InfoField: store_info(); break;
        default: break;
      }
      // The document group's end ends its last paragraph with that group's properties, which
      // the state outside the document no longer holds.
      if (stack_.size() == 1 && (has_content_ || !para_.empty())) finish_paragraph(false);
      if (!stack_.empty()) {
        GroupState popped = std::move(stack_.back());
        stack_.pop_back();
        const std::size_t depth = stack_.size();
        // The depth is compared rather than the destination, so a group nested inside the picture
        // or bookmark doesn't end it. For a picture opened at depth 3, closing a group at depth 4
        // leaves depth 3 and the picture goes on; closing its own leaves 2 and finishes it.
        if (picture_open_ && picture_depth_ > depth) finish_picture();
        if (bookmark_ && bookmark_depth_ > depth) finish_bookmark();
        state_ = std::move(popped);
      }
    }
    const std::size_t depth = this->depth();
    if (info_open_ && info_depth_ > depth) info_open_ = false;
    if (creatim_open_ && creatim_depth_ > depth) creatim_open_ = false;
  }

  // Both saved and merely counted groups, so that depths noted for the information group, pictures
  // and bookmarks stay comparable beyond the saved levels.
  std::size_t depth() const { return stack_.size() + overflow_; }
  Dest dest() const { return state_.dest; }

  // The lexer calls this before control_word() sees \info. The depth noted is that of the \info
  // group itself, so property words count only in groups inside it.
  void note_info() {
    info_open_ = true;
    info_depth_ = depth();
  }

  void control_word(const Word& w, bool star, bool group_start) {
    if (state_.dest == Dest::Skip) {
      skip_word(w);
      return;
    }
    // Known destinations are tried before the star test below, so that "{\*\fldinst" and
    // "{\*\shppict" are read although they are starred.
    if (destination_word(w)) return;
    // A starred group opening with a word that is no known destination is dropped whole, as RTF
    // asks of readers. The Skip ends with the group, when its parent's state returns.
    if (star && group_start) {
      state_.dest = Dest::Skip;
      return;
    }
    // Unicode escapes count wherever text is gathered, so that names and properties written
    // with them read back whole.
    if (state_.dest != Dest::Body && state_.dest != Dest::Picture && (w.name == "u" || w.name == "uc")) {
      if (w.name == "u") {
        unicode(param_or_zero(w));
      } else {
        state_.fallback = static_cast<std::uint32_t>(clamp_param(w, 0, 8));
      }
      return;
    }
    switch (state_.dest) {
      case Dest::Body: body_word(w); break;
      case Dest::FontTable:
        if (w.name == "f") {
          font_number_ = param_or_zero(w);
          font_name_.clear();
          pending_font_codepage_.reset();
        } else if (w.name == "fcharset") {
          pending_font_codepage_ = codepage::charset_codepage(param_or_zero(w));
        } else if (w.name == "cpg" && w.has_param && w.param > 0) {
          pending_font_codepage_ = static_cast<std::uint32_t>(w.param);
        }
        break;
      case Dest::ColorTable:
        if (w.name == "red" || w.name == "green" || w.name == "blue") {
          // Out-of-range components are clamped rather than wrapped: "\red300" gives 255.
          const auto v = static_cast<std::uint8_t>(clamp_param(w, 0, 255));
          (w.name == "red" ? pending_rgb_.r : w.name == "green" ? pending_rgb_.g : pending_rgb_.b) = v;
          colour_given_ = true;
        }
        break;
      case Dest::StyleDefinitions:
        if (w.name == "s") {
          style_number_ = param_or_zero(w);
          pending_style_ = StyleDef{};
        } else if (w.name == "cs" || w.name == "ds" || w.name == "ts") {
          const std::int64_t p = param_or_zero(w);
          // Character, section and table styles share the table with paragraph styles but take
          // negative numbers, so "\cs10" is stored as -11 and can't replace "\s10". The 64-bit
          // step and the limit keep the result in range even for the smallest parameter: -1 -
          // 2147483647 is the lowest 32-bit number.
          style_number_ = static_cast<std::int32_t>(-1 - std::min<std::int64_t>(std::llabs(p), 2147483647));
          pending_style_ = StyleDef{};
        } else if (w.name == "b") {
          pending_style_.bold = switch_on(w);
        } else if (w.name == "i") {
          pending_style_.italic = switch_on(w);
        } else if (w.name == "fs") {
          pending_style_.size = font_size(w);
        }
        break;
      case Dest::ListTable: list_word(w); break;
      case Dest::ListOverrideTable:
        if (w.name == "listid") {
          override_list_id_ = param_or_zero(w);
        } else if (w.name == "ls" && overrides_.size() < kMaxTableEntries) {
          // \ls files the list id read last, so \listid has to come before \ls in an override.
          overrides_[param_or_zero(w)] = override_list_id_;
        }
        break;
      case Dest::Picture: picture_word(w); break;
      default: break;
    }
  }

  // Every piece of decoded text ends up here and goes where the group's destination says. Fallback
  // skipping is already done by the callers.
  void emit_text(std::string_view text) {
    switch (state_.dest) {
      case Dest::Body:
        // Hidden text leaves before `has_content_` is set, so a paragraph holding nothing else
        // doesn't count as begun.
        if (state_.hidden) return;
        model::push_text(para_, text, state_.style);
        has_content_ = true;
        break;
      case Dest::FontTable: table_text(text, font_name_, [this] { finish_font(); }); break;
      case Dest::StyleDefinitions: table_text(text, pending_style_.name, [this] { finish_style(); }); break;
      case Dest::ColorTable:
        for (char c : text) {
          // Each ";" closes one colour. The first is usually closed with no component given and
          // becomes the automatic colour: ";\red255;" makes entry 0 none and entry 1 red.
          if (c == ';') finish_colour();
        }
        break;
      case Dest::InfoField: info_text_.append(text); break;
      case Dest::LevelText:
        if (!levels_.empty() && levels_.back().text.size() < kMaxLevelText) levels_.back().text.append(text);
        break;
      case Dest::FieldInstruction:
        // The instruction is kept by the field's index and not in the group state, because the
        // group that holds it closes before the \fldrslt group asks for it.
        if (state_.field && fields_[*state_.field].size() < kMaxInstruction) fields_[*state_.field].append(text);
        break;
      case Dest::Picture:
        for (char c : text) picture_digit(static_cast<std::uint8_t>(c));
        break;
      case Dest::BookmarkStart:
        if (bookmark_ && bookmark_->size() <= kMaxBookmarkName) bookmark_->append(text);
        break;
      default: break;
    }
  }

  void emit_char(char32_t c) {
    if (skip_ > 0) {
      --skip_;
      return;
    }
    std::string utf8;
    base::utf8::append(utf8, c);
    emit_text(utf8);
  }

  // A hexadecimal escape's byte, in a picture added to the data as it stands.
  void hex_byte(std::uint8_t value) {
    if (state_.dest == Dest::Picture) {
      // The byte goes in as two digits, 0x4f as "4" and "f", so that it takes the same path and
      // size limit as the picture's plain hexadecimal text.
      constexpr std::string_view digits = "0123456789abcdef";
      picture_digit(static_cast<std::uint8_t>(digits[value >> 4]));
      picture_digit(static_cast<std::uint8_t>(digits[value & 15]));
      return;
    }
    text_byte(value);
  }

  void binary(std::span<const std::uint8_t> bytes) {
    if (state_.dest != Dest::Picture) return;
    // The inner minimum keeps the subtraction from wrapping below zero. Bytes beyond the room left
    // are dropped, while the lexer still steps over them.
    const std::size_t room = kMaxPictureBytes - std::min(kMaxPictureBytes, picture_data_.size());
    picture_data_.insert(picture_data_.end(), bytes.begin(), bytes.begin() + std::min(room, bytes.size()));
  }

  // A reference, since both sides work on one counter: unicode() sets it, the lexer clears it at
  // braces and counts it down for words and symbols, and text_byte() and emit_char() count it down
  // for characters.
  std::uint32_t& skip() { return skip_; }

  model::ModelDoc finish() {
    // Covers input that stops before its last "}". When the document group was closed,
    // close_group() has already ended the paragraph and nothing is left here.
    if (has_content_ || !para_.empty()) finish_paragraph(false);
    finish_table();
    model::ModelDoc out;
    out.created = created_text();
    // `first_page_` is set by the first paragraph outside a table. A document without one takes
    // the page in force at its end.
    out.page = first_page_ ? *first_page_ : current_page();
    // The model is given at least one block, an empty paragraph for an empty document.
    if (blocks_.empty()) blocks_.emplace_back(ModelParagraph{});
    out.blocks = std::move(blocks_);
    out.title = std::move(title_);
    out.author = std::move(author_);
    out.subject = std::move(subject_);
    out.keywords = std::move(keywords_);
    out.description = std::move(description_);
    return out;
  }

 private:
  // ---- Destinations ----

  bool info_word_allowed() const { return info_open_ && depth() > info_depth_; }

  std::optional<InfoKind> info_field(std::string_view name) const {
    if (name == "title") return InfoKind::title;
    if (name == "author") return InfoKind::author;
    if (name == "subject") return InfoKind::subject;
    if (name == "keywords") return InfoKind::keywords;
    if (name == "doccomm") return InfoKind::comment;
    return std::nullopt;
  }

  // Words in dropped groups. In "{\info{\title X}}" the \info group is Skip; \title, one level
  // deeper, turns its own group into an InfoField whose text close_group() stores.
  void skip_word(const Word& w) {
    if (info_word_allowed()) {
      if (const auto kind = info_field(w.name)) {
        state_.dest = Dest::InfoField;
        state_.info = *kind;
        info_text_.clear();
        return;
      }
      if (w.name == "creatim") {
        creatim_open_ = true;
        creatim_depth_ = depth();
        return;
      }
    }
    if (creatim_open_) {
      // A creation time begins with the first word after \creatim. Parts not given keep the
      // defaults of Created, and a year left at 0 makes created_text() return nothing.
      if (!created_) created_ = Created{};
      const auto v = static_cast<std::uint32_t>(clamp_param(w, 0, 9999));
      if (w.name == "yr") created_->year = v;
      else if (w.name == "mo") created_->month = v;
      else if (w.name == "dy") created_->day = v;
      else if (w.name == "hr") created_->hour = v;
      else if (w.name == "min") created_->minute = v;
    }
  }

  // Switches the group to another destination where the word names one, and returns whether it
  // did; on false, control_word() goes on with the word. The order of the tests matters: \info
  // must become Skip before its property words can be told apart.
  bool destination_word(const Word& w) {
    const std::string_view n = w.name;
    if (n == "fonttbl") state_.dest = Dest::FontTable;
    else if (n == "colortbl") state_.dest = Dest::ColorTable;
    else if (n == "stylesheet") state_.dest = Dest::StyleDefinitions;
    else if (n == "listtable") state_.dest = Dest::ListTable;
    else if (n == "leveltext" && state_.dest == Dest::ListTable) {
      state_.dest = Dest::LevelText;
      if (!levels_.empty()) levels_.back().text.clear();
    }
    else if (n == "listoverridetable") state_.dest = Dest::ListOverrideTable;
    else if (n == "info") state_.dest = Dest::Skip;
    else if (n == "fldinst") {
      // Normally \field has started the field in the enclosing group. An instruction without one
      // gets its own, known just inside this group, so no \fldrslt beside it will find it.
      if (!state_.field) start_field();
      state_.dest = Dest::FieldInstruction;
    } else if (n == "pict") {
      state_.dest = Dest::Picture;
      // Clears what an earlier picture left behind, format, goals and scales included. Without
      // this a picture that states no size would take over the last one's.
      picture_open_ = true;
      picture_depth_ = depth();
      picture_data_.clear();
      picture_half_.reset();
      picture_format_.clear();
      goal_w_.reset();
      goal_h_.reset();
      scale_x_ = scale_y_ = 0;
    } else if (n == "bkmkstart") {
      state_.dest = Dest::BookmarkStart;
      // An empty name, unlike none, means a bookmark is open; finish_bookmark() turns it back to
      // none.
      bookmark_ = std::string();
      bookmark_depth_ = depth();
    } else if (n == "shppict") {
      // The picture inside is read as usual.
    } else if (info_word_allowed() && (info_field(n) || n == "creatim")) {
      skip_word(w);
      if (n == "creatim") state_.dest = Dest::Skip;
    } else if (std::find(kSkipWords.begin(), kSkipWords.end(), n) != kSkipWords.end()) {
      state_.dest = Dest::Skip;
    } else {
      return false;
    }
    return true;
  }

  // Splits text at ";" into entries and calls `finish` for each. A name may arrive in several
  // pieces, as escapes interrupt it: "Ari" and then "al;Cou" finish "Arial" and leave "Cou"
  // waiting in `name` for the next piece.
  template <class Finish>
  void table_text(std::string_view text, std::string& name, Finish finish) {
    while (!text.empty()) {
      const std::size_t semi = text.find(';');
      if (semi == std::string_view::npos) {
        name.append(text);
        return;
      }
      name.append(text.substr(0, semi));
      finish();
      text.remove_prefix(semi + 1);
    }
  }

  // ---- Fonts, colours, styles and lists ----

  void finish_font() {
    const std::string_view name = base::trim_ascii_space(font_name_);
    // The name and the code page are stored apart, so a font whose trimmed name is empty can still
    // have its character set used.
    if (!name.empty() && (fonts_.size() < kMaxTableEntries || fonts_.contains(font_number_))) {
      fonts_[font_number_] = std::string(name);
    }
    if (pending_font_codepage_ &&
        (font_codepages_.size() < kMaxTableEntries || font_codepages_.contains(font_number_))) {
      font_codepages_[font_number_] = *pending_font_codepage_;
    }
    font_name_.clear();
  }

  // ---- Code pages ----

  // The code page 8-bit text is read with: the current font's character set, else the
  // default font's, else the document's \ansicpg (Windows-1252 when none is declared).
  std::uint32_t codepage() const {
    std::uint32_t font = 0;
    if (state_.dest == Dest::FontTable) {
      // Inside the font table the name being read is decoded with the character set of its own
      // entry, which has to be stated before the name.
      font = pending_font_codepage_.value_or(0);
    } else if (state_.font_codepage) {
      font = *state_.font_codepage;
    } else if (default_font_) {
      font = font_codepage(*default_font_);
    }
    // 0 stands for a font without a character set of its own, and the document's code page then
    // counts.
    return font != 0 ? font : document_codepage_;
  }

  std::uint32_t font_codepage(std::int32_t font) const {
    const auto found = font_codepages_.find(font);
    return found == font_codepages_.end() ? 0 : found->second;
  }

  // The header words that name the document's character set.
  bool charset_word(const Word& w) {
    const std::string_view n = w.name;
    if (n == "ansicpg") {
      if (w.has_param && w.param > 0) document_codepage_ = static_cast<std::uint32_t>(w.param);
    } else if (n == "mac") {
      document_codepage_ = 10000;
    } else if (n == "pc") {
      document_codepage_ = 437;
    } else if (n == "pca") {
      document_codepage_ = 850;
    } else if (n == "deff") {
      default_font_ = param_or_zero(w);
    } else {
      return false;
    }
    return true;
  }

 public:
  // A held lead byte of a double-byte code page waits for its trail byte.
  bool byte_pending() const { return decoder_.pending(); }

  // One 8-bit byte of text (from a text run or a hexadecimal escape), subject to fallback
  // skipping, decoded with the code page in force.
  void text_byte(std::uint8_t value) {
    if (skip_ > 0) {
      --skip_;
      return;
    }
    // Plain ASCII skips the decoder, but not while a lead byte is held: the trail byte of a
    // double-byte character may itself be below 0x80 and belongs to the decoder.
    if (value < 0x80 && !decoder_.pending()) {
      const char c = static_cast<char>(value);
      emit_text(std::string_view(&c, 1));
      return;
    }
    decoder_.select(codepage());
    decoded_.clear();
    decoder_.feed(value, decoded_);
    // Nothing comes out for a lead byte; the character follows when its trail byte has been fed.
    if (!decoded_.empty()) emit_text(decoded_);
  }

 private:

  void finish_colour() {
    if (colours_.size() < kMaxTableEntries) {
      colours_.push_back(colour_given_ ? std::optional<doc::Rgb>(pending_rgb_) : std::nullopt);
    }
    pending_rgb_ = {};
    colour_given_ = false;
  }

  std::optional<doc::Rgb> colour(std::int32_t index) const {
    // A negative index counts as 0, and one beyond the table gives no colour, the same as the
    // automatic one.
    const auto i = static_cast<std::size_t>(std::max(index, 0));
    return i < colours_.size() ? colours_[i] : std::nullopt;
  }

  void finish_style() {
    if (styles_.size() < kMaxTableEntries || styles_.contains(style_number_)) {
      pending_style_.name = std::string(base::trim_ascii_space(pending_style_.name));
      styles_[style_number_] = std::move(pending_style_);
    }
    pending_style_ = StyleDef{};
  }

  void list_word(const Word& w) {
    if (w.name == "list") {
      levels_.clear();
      list_id_ = 0;
    } else if (w.name == "listlevel") {
      if (levels_.size() < 9) levels_.emplace_back();
    } else if (w.name == "levelnfc" || w.name == "levelnfcn") {
      if (!levels_.empty()) levels_.back().nfc = param_or_zero(w);
    } else if (w.name == "levelstartat") {
      // Lists may count from 0; a word without a number leaves the first number 1.
      if (!levels_.empty() && w.has_param) levels_.back().start = static_cast<std::uint32_t>(clamp_param(w, 0, 32767));
    } else if (w.name == "listid") {
      list_id_ = param_or_zero(w);
      // The levels are copied as they stand at this word, so a list's \listid has to follow its
      // \listlevel groups. Ending the list needs no further step, as \list clears the levels for
      // the next one.
      if (lists_.size() < kMaxTableEntries || lists_.contains(list_id_)) lists_[list_id_] = levels_;
    }
  }

  // ---- Body ----

  void body_word(const Word& w) {
    if (charset_word(w)) return;
    const auto& table = body_words();
    const auto found = table.find(w.name);
    // Words the table doesn't hold are ignored, and the text after them is read as usual.
    if (found == table.end()) return;
    SpanStyle& st = state_.style;
    switch (found->second) {
      case W::b: st.bold = switch_on(w); break;
      case W::i: st.italic = switch_on(w); break;
      case W::ul: st.underline = switch_on(w); break;
      case W::ulnone: st.underline = false; break;
      case W::strike: st.strike = switch_on(w); break;
      case W::super:
        st.superscript = switch_on(w);
        st.subscript = false;
        break;
      case W::sub:
        st.subscript = switch_on(w);
        st.superscript = false;
        break;
      case W::nosupersub: st.superscript = st.subscript = false; break;
      case W::v: state_.hidden = switch_on(w); break;
      case W::plain: {
        state_.font_codepage.reset();
        // \plain resets the character formatting, but a link comes from the field and not from the
        // formatting. Keeping it lets the rest of a field's result stay linked.
        std::optional<std::string> link = std::move(st.link);
        st = SpanStyle{};
        st.link = std::move(link);
        state_.hidden = false;
        break;
      }
      case W::f: {
        // Set before the font is looked up, so the character set counts even when the font has no
        // name in the table. 0 here means the document's code page; an unset value would mean the
        // default font's.
        state_.font_codepage = font_codepage(param_or_zero(w));
        const auto font = fonts_.find(param_or_zero(w));
        if (font == fonts_.end()) break;
        // A monospace font is carried as the code flag without its name, and any other font as its
        // name without the flag, so the two are not both set by this word.
        if (model::is_monospace_family(font->second)) {
          st.code = true;
          st.font.reset();
        } else {
          st.code = false;
          st.font = font->second;
        }
        break;
      }
      case W::fs: st.size = font_size(w); break;
      case W::cf: st.color = colour(param_or_zero(w)); break;
      case W::cb: st.highlight = colour(param_or_zero(w)); break;
      case W::par: finish_paragraph(false); break;
      case W::paperw: page_side(w, document_page_.width, &section_page_.width); break;
      case W::paperh: page_side(w, document_page_.height, &section_page_.height); break;
      case W::margl: page_margin(w, document_page_.margin_left, &section_page_.margin_left); break;
      case W::margr: page_margin(w, document_page_.margin_right, &section_page_.margin_right); break;
      case W::margt: page_margin(w, document_page_.margin_top, &section_page_.margin_top); break;
      case W::margb: page_margin(w, document_page_.margin_bottom, &section_page_.margin_bottom); break;
      case W::landscape:
        document_landscape_ = true;
        if (!section_started_) section_landscape_ = true;
        break;
      case W::sectd:
        // A new section begins with the document's page, and from here document words such as
        // \margl no longer reach the section. What an earlier section stated is forgotten.
        section_page_ = document_page_;
        section_landscape_ = document_landscape_;
        section_sides_ = false;
        section_own_landscape_ = false;
        section_started_ = true;
        break;
      case W::pgwsxn:
        page_side(w, section_page_.width, nullptr);
        section_sides_ = true;
        break;
      case W::pghsxn:
        page_side(w, section_page_.height, nullptr);
        section_sides_ = true;
        break;
      case W::marglsxn: page_margin(w, section_page_.margin_left, nullptr); break;
      case W::margrsxn: page_margin(w, section_page_.margin_right, nullptr); break;
      case W::margtsxn: page_margin(w, section_page_.margin_top, nullptr); break;
      case W::margbsxn: page_margin(w, section_page_.margin_bottom, nullptr); break;
      case W::lndscpsxn:
        section_landscape_ = true;
        section_own_landscape_ = true;
        break;
      case W::pard:
        // \pard resets the paragraph properties and leaves the character formatting alone. They
        // otherwise carry on from paragraph to paragraph, as finish_paragraph() doesn't reset
        // them.
        state_.list_override.reset();
        state_.style_number = 0;
        state_.outline.reset();
        state_.in_table = false;
        state_.page_break_before = false;
        state_.align.reset();
        state_.list_level = 0;
        break;
      case W::s: state_.style_number = param_or_zero(w); break;
      case W::ql: state_.align = doc::Align::Left; break;
      case W::qc: state_.align = doc::Align::Center; break;
      case W::qr: state_.align = doc::Align::Right; break;
      case W::qj: state_.align = doc::Align::Justify; break;
      case W::pagebb: state_.page_break_before = switch_on(w); break;
      case W::outlinelevel: state_.outline = static_cast<std::uint8_t>(clamp_param(w, 0, 9)); break;
      // A bottom border marks the next paragraph finished, and classify() makes it a rule if it
      // has no content. The flag isn't part of the group state; finish_paragraph() clears it.
      case W::brdrb: rule_ = true; break;
      case W::ls: state_.list_override = param_or_zero(w); break;
      case W::ilvl: state_.list_level = static_cast<std::uint8_t>(clamp_param(w, 0, 8)); break;
      case W::intbl: state_.in_table = true; break;
      case W::trowd:
        // Definitions last until the next \trowd, not until \row, so a following row without its
        // own \trowd uses them again, the header mark included.
        cell_defs_.clear();
        header_row_ = false;
        pending_def_ = CellDef{};
        break;
      case W::trhdr: header_row_ = true; break;
      case W::clcbpat: pending_def_.shading = colour(param_or_zero(w)); break;
      case W::clvmgf: pending_def_.vertical = Merge::first; break;
      case W::clvmrg: pending_def_.vertical = Merge::next; break;
      case W::clmgf: pending_def_.horizontal = Merge::first; break;
      case W::clmrg: pending_def_.horizontal = Merge::next; break;
      case W::cellx:
        // Definitions past the limit are dropped, and the cells in those places are kept without
        // shading or merging.
        if (cell_defs_.size() < kMaxCellDefinitions) {
          pending_def_.right = param_or_zero(w);
          cell_defs_.push_back(pending_def_);
        }
        pending_def_ = CellDef{};
        break;
      case W::cell: finish_cell(); break;
      case W::nestcell:
        base::note_read_change(doc::flattened_tables_note(1));
        // A nested cell only ends a paragraph. There is no push_cell(), so its text joins the
        // blocks of the outer cell being gathered.
        finish_paragraph(true);
        break;
      case W::row: finish_row(); break;
      case W::uc: state_.fallback = static_cast<std::uint32_t>(clamp_param(w, 0, 8)); break;
      case W::u: unicode(param_or_zero(w)); break;
      case W::field: start_field(); break;
      case W::fldrslt:
        // The result group inherits the field's index from the \field group. The link is set on
        // this group's formatting and ends with it, when the outer formatting returns.
        if (state_.field) {
          if (auto target = hyperlink_target(fields_[*state_.field])) st.link = std::move(*target);
        }
        break;
      default:
        for (const auto& [word, ch] : kCharWords) {
          if (word == found->second) {
            emit_char(ch);
            break;
          }
        }
        break;
    }
  }

  void unicode(std::int32_t n) {
    // The parameter is a signed 16-bit number in most files, so negative values wrap up: -10179
    // becomes 65536 - 10179 = 55357, or 0xD83D. Values from 32768 on work as they stand.
    std::int32_t r = n % 65536;
    if (r < 0) r += 65536;
    const auto unit = static_cast<char32_t>(r);
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      // The first half of a pair gives no text yet but does have its own fallback, which is
      // skipped below like that of any other escape.
      high_surrogate_ = unit;
    } else {
      const std::optional<char32_t> high = high_surrogate_;
      high_surrogate_.reset();
      if (unit >= 0xDC00 && unit <= 0xDFFF) {
        emit_char(high ? 0x10000 + ((*high - 0xD800) << 10) + (unit - 0xDC00) : char32_t{0xFFFD});
      } else {
        emit_char(unit);
      }
    }
    // Set after the character is emitted, since emit_char() would otherwise count the character
    // itself as its own fallback.
    skip_ = state_.fallback;
  }

  // ---- The page ----

  // A page side in twips, 0.5 to 200 inches (as the other readers take them); a document word
  // sets the section's too until a section states its own.
  void page_side(const Word& w, float& field, float* section_field) {
    // Values out of range are ignored and not clamped, so the side keeps what it had. In range,
    // 12240 twips become 612 points.
    if (!w.has_param || w.param < 720 || w.param > 288000) return;
    field = static_cast<float>(w.param) / 20.0f;
    if (section_field && !section_started_) *section_field = field;
  }
  void page_margin(const Word& w, float& field, float* section_field) {
    if (!w.has_param) return;
    field = std::min(static_cast<float>(std::abs(w.param)) / 20.0f, 14400.0f);
    if (section_field && !section_started_) *section_field = field;
  }

  // The page of the section being read: a landscape page's longer side across. A section that
  // states its own sides is landscape only when it says so itself; the document's \landscape
  // turns the document's page.
  model::ModelPage current_page() const {
    model::ModelPage page = section_page_;
    const bool landscape = section_sides_ ? section_own_landscape_ : section_landscape_;
    // Sides are swapped only when the page is taller than wide: 612 x 792 becomes 792 x 612, while
    // a page already written as 792 x 612 isn't turned back.
    if (landscape && page.width < page.height) std::swap(page.width, page.height);
    return page;
  }

  // ---- Paragraphs ----

  // \fs in points; none without a usable half-point count.
  static std::optional<float> font_size(const Word& w) {
    // A missing, zero or negative size gives none, which clears the run's size. "\fs24" gives 12
    // points and "\fs1" is raised to 1.
    if (!w.has_param || w.param < 1) return std::nullopt;
    return std::clamp(static_cast<float>(w.param) / 2.0f, 1.0f, 1638.0f);
  }

  // Decides the paragraph's kind from the strongest evidence down: a "heading N" style name,
  // another known style name, the outline level, then a border on an empty paragraph. Each case
  // returns, so a heading style wins over an outline level that disagrees.
  void classify(ModelParagraph& p) const {
    const auto style = styles_.find(state_.style_number);
    if (style != styles_.end()) {
      std::string name = style->second.name;
      for (char& c : name) c = base::ascii_lower(c);
      if (name.starts_with("heading")) {
        // The text after "heading" has to be a number. "heading 2" gives level 2 and "heading 9"
        // is limited to 6, while "heading char" fails and the tests below decide.
        if (auto level = parse_unsigned(base::trim_ascii_space(std::string_view(name).substr(7)), 255)) {
          p.kind = ModelParaKind::heading;
          p.heading_level = static_cast<std::uint8_t>(std::clamp<std::uint32_t>(*level, 1, 6));
          return;
        }
      }
      // Style 0 is what a paragraph has when no \s was read, so its name alone doesn't make code,
      // titles or quotes.
      if (state_.style_number != 0) {
        if (name == "code" || name == "plain text" || name == "html preformatted") {
          p.kind = ModelParaKind::code;
          return;
        }
        if (name == "title") {
          p.kind = ModelParaKind::title;
          return;
        }
        if (name == "quote" || name == "intense quote") {
          p.kind = ModelParaKind::quote;
          return;
        }
      }
    }
    // Outline levels count from 0, so 0 becomes heading 1 and 7 becomes heading 6. Level 9 is body
    // text and makes no heading.
    if (state_.outline && *state_.outline < 9) {
      p.kind = ModelParaKind::heading;
      p.heading_level = static_cast<std::uint8_t>(std::min(*state_.outline + 1, 6));
      return;
    }
    if (p.inlines.empty() && rule_) p.kind = ModelParaKind::rule;
  }

  void finish_paragraph(bool in_cell) {
    // With the read's budget spent the paragraph is dropped, and its inlines are cleared so that
    // they can't run into another one.
    if (!model::spend_blocks()) {
      para_.clear();
      return;
    }
    ModelParagraph p;
    // The exchange leaves `para_` empty for the next paragraph. classify() needs the inlines
    // already in `p`, as a rule is a paragraph without any.
    p.inlines = std::exchange(para_, {});
    classify(p);
    // What the paragraph's style gives its runs that is the kind's own look goes; what a run
    // states beyond it (a smaller size) stays, as in a body paragraph.
    const auto found = styles_.find(state_.style_number);
    const StyleDef look = found != styles_.end() ? found->second : StyleDef{};
    for (model::ModelInline& item : p.inlines) {
      auto* text = item.get_if<model::ModelInline::Text>();
      if (!text) continue;
      SpanStyle& st = text->style;
      switch (p.kind) {
        case ModelParaKind::heading:
          // The size is the heading kind's own look; bold is not (the document's headings need
          // not be bold), so a bold heading stays bold.
          if (st.size == look.size) st.size.reset();
          break;
        case ModelParaKind::title:
          if (st.size == look.size) st.size.reset();
          break;
        case ModelParaKind::code:
          // A code paragraph says all of this by its kind, so size, bold, font and the code flag
          // go whether or not the style gave them.
          st.size.reset();
          st.bold = false;
          st.code = false;
          st.font.reset();
          break;
        case ModelParaKind::quote:
          // Italics go only where the quote's style is italic itself; in an upright quote style
          // they are the run's own emphasis and stay.
          if (look.italic) st.italic = false;
          break;
        default: break;
      }
    }
    p.align = state_.align;
    p.page_break_before = state_.page_break_before;
    if (state_.list_override) {
      p.list_level = std::min<std::uint8_t>(state_.list_level, 8);
      // The kind stays a bullet when the override, its list or the level isn't in the tables. The
      // lookup goes from \ls through `overrides_` to a list id and from there to the list's
      // levels.
      p.list_kind = ModelListKind::bullet;
      // Paragraphs of one list override count on together, whatever stands between them.
      p.list_id = static_cast<std::uint32_t>(*state_.list_override) + 1u;
      const auto over = overrides_.find(*state_.list_override);
      if (over != overrides_.end()) {
        const auto list = lists_.find(over->second);
        if (list != lists_.end() && p.list_level < list->second.size()) {
          const ListLevelDef& level = list->second[p.list_level];
          if (level.numbered()) p.list_kind = ModelListKind::ordered;
          p.list_format = level.labels();
        }
      }
    }
    rule_ = false;
    // Has to be cleared before finish_table() runs below. finish_row() takes a set flag for text
    // still waiting in a cell and would add a cell with an empty paragraph.
    has_content_ = false;
    if (in_cell || state_.in_table) {
      cell_blocks_.emplace_back(std::move(p));
    } else {
      // The first paragraph outside a table closes the table before it, so the table has to go to
      // `blocks_` before this paragraph does.
      finish_table();
      // The first paragraph's section gives the first page; a later section with another page
      // starts a new one.
      const model::ModelPage page = current_page();
      if (!first_page_) {
        first_page_ = page;
      } else if (page != last_page_) {
        p.new_page = page;
      }
      last_page_ = page;
      blocks_.emplace_back(std::move(p));
    }
  }

  // ---- Tables ----

  void finish_cell() {
    finish_paragraph(true);
    // finish_paragraph() has put the last paragraph, even an empty one, into the cell, so a cell
    // closed by \cell normally holds at least one block.
    push_cell();
  }

  // The paragraphs gathered so far as the row's next cell, a block of the read's budget as in
  // every reader. However many: cells past the model's last column join the row's last cell.
  void push_cell() {
    // Taken out before the budget test, so that a cell the budget refuses doesn't leave its
    // paragraphs for the next one.
    std::vector<ModelBlock> blocks = std::exchange(cell_blocks_, {});
    if (!model::spend_blocks()) return;
    ModelCell cell;
    cell.blocks = std::move(blocks);
    row_.push_back(std::move(cell));
  }

  void finish_row() {
    // Text after the last \cell still becomes a cell.
    if (has_content_) finish_cell();
    ModelRow cells = std::exchange(row_, {});
    ModelRow kept;
    for (std::size_t i = 0; i < cells.size(); ++i) {
      ModelCell& cell = cells[i];
      cell.header = header_row_;
      // `i` counts the cells as they were read, swallowed ones included, so that each keeps its
      // own definition. `kept` can be shorter and must not be used as the index.
      if (i < cell_defs_.size()) {
        const CellDef& def = cell_defs_[i];
        cell.shading = def.shading;
        // The first cell of a vertical merge only gets a span above 1 here. The rows below aren't
        // known yet; their cells arrive marked as continuations.
        if (def.vertical == Merge::first) cell.rowspan = 2;
        if (def.vertical == Merge::next) cell.continuation = true;
        if (def.horizontal == Merge::next && !kept.empty()) {
          // The swallowed cell widens the one kept before it and isn't kept itself. A first cell
          // marked as swallowed has nothing before it and stays a cell.
          kept.back().colspan = std::min<std::uint32_t>(kept.back().colspan + 1, 63);
          continue;
        }
      }
      kept.push_back(std::move(cell));
    }
    // However many: rows past the model's limit continue in a following table.
    if (!kept.empty()) rows_.push_back(std::move(kept));
  }

  void finish_table() {
    // Collects what a table without a last \cell or \row leaves open, so that its text isn't lost:
    // loose paragraphs become a cell and loose cells a row.
    if (!row_.empty() || !cell_blocks_.empty()) {
      if (!cell_blocks_.empty()) push_cell();
      finish_row();
    }
    if (!rows_.empty() && model::spend_blocks()) {
      model::ModelTable table;
      table.rows = std::exchange(rows_, {});
      table.repeated_rows = model::leading_header_rows(table.rows);
      blocks_.emplace_back(std::move(table));
    }
  }

  // ---- Fields, bookmarks, pictures, information ----

  void start_field() {
    if (fields_.size() >= kMaxFields) return;
    fields_.emplace_back();
    // The group state holds an index, not the text, because copies of the state are saved and
    // restored while the instruction grows. Past the limit the group keeps the field it inherited,
    // if it has one.
    state_.field = fields_.size() - 1;
  }

  void finish_bookmark() {
    const std::string_view name = base::trim_ascii_space(*bookmark_);
    if (!name.empty()) {
      // The bookmark goes into the current paragraph as an anchor at the place where its group
      // stood. A name of nothing but spaces adds none.
      model::push_inline(para_, model::ModelInline::Anchor{std::string(name)});
      has_content_ = true;
    }
    bookmark_.reset();
  }

  void picture_word(const Word& w) {
    if (w.name == "pngblip") picture_format_ = "png";
    else if (w.name == "jpegblip") picture_format_ = "jpeg";
    else if (w.name == "wmetafile") picture_format_ = "wmf";
    else if (w.name == "emfblip") picture_format_ = "emf";
    else if (w.name == "picwgoal") goal_w_ = static_cast<float>(clamp_param(w, 1, 31680)) / 20.0f;
    else if (w.name == "pichgoal") goal_h_ = static_cast<float>(clamp_param(w, 1, 31680)) / 20.0f;
    else if (w.name == "picscalex") scale_x_ = clamp_param(w, 1, 1000);
    else if (w.name == "picscaley") scale_y_ = clamp_param(w, 1, 1000);
  }

  void picture_digit(std::uint8_t c) {
    const int v = base::hex_digit_value(static_cast<char>(c));
    // Spaces and other characters between the digits are passed over, so a half digit waits for
    // its partner across them.
    if (v < 0) return;
    if (!picture_half_) {
      picture_half_ = static_cast<std::uint8_t>(v);
      return;
    }
    if (picture_data_.size() < kMaxPictureBytes) {
      picture_data_.push_back(static_cast<std::uint8_t>(*picture_half_ * 16 + v));
    }
    picture_half_.reset();
  }

  void finish_picture() {
    picture_open_ = false;
    picture_half_.reset();
    std::vector<std::uint8_t> data = std::exchange(picture_data_, {});
    // A picture whose format wasn't named, or that has no data, leaves no trace in the paragraph.
    if (picture_format_.empty() || data.empty()) return;
    std::optional<float> width;
    std::optional<float> height;
    // A scale of 0 means none was given and counts as 100 percent. A goal of 1440 twips is 72
    // points, and with \picscalex50 the width is 36. Without a goal the width stays unset and the
    // scale isn't used.
    if (goal_w_) width = *goal_w_ * (scale_x_ == 0 ? 1.0f : static_cast<float>(scale_x_) / 100.0f);
    if (goal_h_) height = *goal_h_ * (scale_y_ == 0 ? 1.0f : static_cast<float>(scale_y_) / 100.0f);
    // Metafiles go through a loader of their own, as they are drawings and not pixel images.
    // Either loader may give nothing, and the paragraph then stays as it was.
    const bool drawing = picture_format_ == "wmf" || picture_format_ == "emf";
    if (auto image = drawing ? model::load_metafile_picture(std::move(data), width, height, "")
                             : model::load_picture(std::move(data), width, height, "")) {
      model::push_inline(para_, std::move(*image));
      has_content_ = true;
    }
  }

  void store_info() {
    std::string value(base::trim_ascii_space(info_text_));
    info_text_.clear();
    switch (state_.info) {
      case InfoKind::title: title_ = std::move(value); break;
      case InfoKind::author: author_ = std::move(value); break;
      case InfoKind::subject: subject_ = std::move(value); break;
      case InfoKind::keywords: keywords_ = std::move(value); break;
      case InfoKind::comment: description_ = std::move(value); break;
    }
  }

  std::string created_text() const {
    if (!created_ || created_->year == 0) return {};
    char buffer[64];
    // Parts out of range are pulled into it, so a year alone, "\yr2024", gives
    // "2024-01-01T00:00:00Z". The parts are limited to 9999 when read, so the text fits the
    // buffer.
    std::snprintf(buffer, sizeof buffer, "%04u-%02u-%02uT%02u:%02u:00Z", created_->year,
                  std::clamp(created_->month, 1u, 12u), std::clamp(created_->day, 1u, 31u),
                  std::min(created_->hour, 23u), std::min(created_->minute, 59u));
    return buffer;
  }

  struct Created {
    std::uint32_t year = 0, month = 1, day = 1, hour = 0, minute = 0;
  };

  GroupState state_;
  std::vector<GroupState> stack_;
  std::size_t overflow_ = 0;
  std::uint32_t skip_ = 0;
  std::optional<char32_t> high_surrogate_;

  std::map<std::int32_t, std::string> fonts_;
  std::int32_t font_number_ = 0;
  std::string font_name_;
  std::map<std::int32_t, std::uint32_t> font_codepages_;
  std::optional<std::uint32_t> pending_font_codepage_;
  std::uint32_t document_codepage_ = 1252;
  std::optional<std::int32_t> default_font_;
  codepage::ByteDecoder decoder_;
  std::string decoded_;
  std::vector<std::optional<doc::Rgb>> colours_;
  doc::Rgb pending_rgb_{};
  bool colour_given_ = false;
  std::map<std::int32_t, StyleDef> styles_;
  std::int32_t style_number_ = 0;
  StyleDef pending_style_;
  model::ModelPage document_page_;
  model::ModelPage section_page_;
  bool document_landscape_ = false;
  bool section_landscape_ = false;
  // While this is false, page words for the whole document set both pages, here through
  // page_side(), page_margin() and \landscape.
  bool section_started_ = false;  // a \sectd was read: the section states its own page
  bool section_sides_ = false;    // the section states its page's sides (\pgwsxn, \pghsxn)
  bool section_own_landscape_ = false;  // the section says it is landscape (\lndscpsxn)
  std::optional<model::ModelPage> first_page_;
  model::ModelPage last_page_;
  std::vector<ListLevelDef> levels_;
  std::int32_t list_id_ = 0;
  std::map<std::int32_t, std::vector<ListLevelDef>> lists_;
  std::map<std::int32_t, std::int32_t> overrides_;
  std::int32_t override_list_id_ = 0;

  std::vector<CellDef> cell_defs_;
  CellDef pending_def_;
  bool header_row_ = false;
  std::vector<ModelBlock> cell_blocks_;
  ModelRow row_;
  std::vector<ModelRow> rows_;

  std::vector<std::string> fields_;
  std::optional<std::string> bookmark_;
  std::size_t bookmark_depth_ = 0;
  bool picture_open_ = false;
  std::size_t picture_depth_ = 0;
  std::vector<std::uint8_t> picture_data_;
  std::optional<std::uint8_t> picture_half_;
  std::string picture_format_;
  std::optional<float> goal_w_, goal_h_;
  std::int32_t scale_x_ = 0, scale_y_ = 0;
  bool info_open_ = false;
  std::size_t info_depth_ = 0;
  bool creatim_open_ = false;
  std::size_t creatim_depth_ = 0;
  std::optional<Created> created_;
  std::string info_text_;

  std::vector<ModelBlock> blocks_;
  Inlines para_;
  // Set by text, pictures and bookmarks and cleared when a paragraph is finished. finish(),
  // finish_row() and the end of the document group use it to tell an open paragraph from none.
  bool has_content_ = false;
  bool rule_ = false;
  std::string title_, author_, subject_, keywords_, description_;
};

bool is_letter(std::uint8_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(std::uint8_t c) { return c >= '0' && c <= '9'; }

}  // namespace

base::Result<model::ModelDoc> read_model(std::span<const std::uint8_t> bytes) {
  std::size_t pos = 0;
  const std::size_t n = bytes.size();
  // White space before the signature is passed over; anything else there makes the read fail.
  while (pos < n && (bytes[pos] == ' ' || bytes[pos] == '\t' || bytes[pos] == '\n' || bytes[pos] == '\f' ||
                     bytes[pos] == '\r')) {
    ++pos;
  }
  constexpr std::string_view kSignature = "{\\rtf";
  if (n - pos < kSignature.size() ||
      std::string_view(reinterpret_cast<const char*>(bytes.data() + pos), kSignature.size()) != kSignature) {
    return base::fail(std::string(kNotRtf));
  }

  RtfReader reader;
  std::uint32_t& skip = reader.skip();
  bool group_start = false;
  bool star = false;
  const auto text_at = [&](std::size_t from, std::size_t to) {
    return std::string_view(reinterpret_cast<const char*>(bytes.data() + from), to - from);
  };

  // A spent budget only stops the reading. finish() still turns what was gathered into a model, so
  // the result is a shortened document and not an error.
  while (pos < n && !model::budget_spent()) {
    const std::uint8_t c = bytes[pos];
    // Line ends in RTF source only wrap it and aren't text. Neither `star` nor `group_start`
    // changes, so a group may break its line before its first word.
    if (c == 0 || c == '\n' || c == '\r') {
      ++pos;
      continue;
    }
    if (c == '{') {
      ++pos;
      // A fallback doesn't reach across a brace, so a count left over is dropped here and at "}".
      skip = 0;
      reader.open_group();
      group_start = true;
      star = false;
      continue;
    }
    if (c == '}') {
      ++pos;
      skip = 0;
      reader.close_group();
      group_start = star = false;
      continue;
    }
    if (c == '\\') {
      if (pos + 1 >= n) break;
      const std::uint8_t d = bytes[pos + 1];
      if (is_letter(d)) {
        // A name has at most 32 letters; any further ones are read as text.
        std::size_t end = pos + 1;
        while (end < n && end - (pos + 1) < 32 && is_letter(bytes[end])) ++end;
        const std::string_view name = text_at(pos + 1, end);
        pos = end;
        Word word{name};
        bool negative = false;
        // The minus belongs to the word only when a digit follows; otherwise it stays in the input
        // as text.
        if (pos + 1 < n && bytes[pos] == '-' && is_digit(bytes[pos + 1])) {
          negative = true;
          ++pos;
        }
        if (pos < n && is_digit(bytes[pos])) {
          std::int64_t value = 0;
          std::size_t digits = 0;
          // Ten digits fit a 64-bit number easily, and the clamp below brings the value into 32
          // bits. An eleventh digit would be read as text.
          while (pos < n && digits < 10 && is_digit(bytes[pos])) {
            value = value * 10 + (bytes[pos] - '0');
            ++pos;
            ++digits;
          }
          if (negative) value = -value;
          word.has_param = true;
          word.param = static_cast<std::int32_t>(
              std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                       std::numeric_limits<std::int32_t>::max()));
        }
        // One space ends the word and isn't text. A second one is: "\b  x" gives " x".
        if (pos < n && bytes[pos] == ' ') ++pos;
        if (name == "info") reader.note_info();
        if (name == "bin") {
          if (word.has_param && word.param > 0) {
            // The raw bytes may hold braces and backslashes, so they are stepped over by count and
            // not lexed. The count is limited to what the input still has.
            const std::size_t len = std::min<std::size_t>(static_cast<std::size_t>(word.param), n - pos);
            reader.binary(bytes.subspan(pos, len));
            pos += len;
          }
          group_start = false;
          continue;
        }
        if (skip > 0 && reader.dest() == Dest::Body && name != "par" && name != "row" && name != "pard" &&
            name != "cell") {
          --skip;
          group_start = false;
          continue;
        }
        reader.control_word(word, star, group_start);
        group_start = star = false;
        continue;
      }
      if (d == '\n' || d == '\r') {
        pos += 2;
        // A backslash at the end of a source line means the same as \par.
        reader.control_word(Word{"par"}, false, false);
        group_start = false;
        continue;
      }
      if (d == '\'') {
        if (pos + 3 < n) {
          if (const auto value = hex_pair(bytes[pos + 2], bytes[pos + 3])) {
            pos += 4;
            reader.hex_byte(*value);
            group_start = false;
            continue;
          }
        }
        // Without two readable digits just the backslash and the quote go, and what follows them
        // is read as text.
        pos += 2;
        group_start = false;
        continue;
      }
      if (d == '*') {
        pos += 2;
        // `group_start` is left set on purpose: control_word() drops an unknown destination only
        // when the star stands at the start of its group.
        star = true;
        continue;
      }
      pos += 2;
      group_start = false;
      std::string_view symbol;
      switch (d) {
        case '\\': symbol = "\\"; break;
        case '{': symbol = "{"; break;
        case '}': symbol = "}"; break;
        case '~': symbol = "\u00A0"; break;
        case '-': symbol = "\u00AD"; break;
        case '_': symbol = "\u2011"; break;
        // Other symbols are dropped before the fallback count is looked at, so they don't use any
        // of it up.
        default: continue;
      }
      if (skip > 0) {
        --skip;
      } else {
        reader.emit_text(symbol);
      }
      continue;
    }
    // A run of text.
    std::size_t end = pos;
    bool ascii = true;
    while (end < n) {
      const std::uint8_t b = bytes[end];
      if (b == 0 || b == '\n' || b == '\r' || b == '\\' || b == '{' || b == '}') break;
      if (b >= 0x80) ascii = false;
      ++end;
    }
    group_start = false;
    if (skip == 0 && ascii && !reader.byte_pending()) {
      reader.emit_text(text_at(pos, end));
    } else {
      for (std::size_t i = pos; i < end; ++i) reader.text_byte(bytes[i]);
    }
    pos = end;
  }
  return reader.finish();
}

base::Result<doc::Document> read_rtf(std::span<const std::uint8_t> bytes) {
  auto model = read_model(bytes);
  if (!model) return std::unexpected(model.error());
  return model::to_document(*model);
}

std::optional<std::string> hyperlink_target(std::string_view instruction) {
  instruction = base::trim_ascii_space(instruction);
  // Just these two spellings count, both nine letters long, which is what the next line cuts off.
  if (!instruction.starts_with("HYPERLINK") && !instruction.starts_with("hyperlink")) return std::nullopt;
  const std::string_view rest = instruction.substr(9);
  const bool bookmark = rest.find("\\l") != std::string_view::npos;
  std::string target;
  const std::size_t quote = rest.find('"');
  // A quoted target is taken up to its closing quote, or to the end if there is none, so it may
  // hold spaces.
  if (quote != std::string_view::npos) {
    const std::string_view after = rest.substr(quote + 1);
    target = std::string(after.substr(0, after.find('"')));
  } else {
    std::size_t i = 0;
    bool found = false;
    while (i < rest.size()) {
      while (i < rest.size() && base::is_ascii_space(rest[i])) ++i;
      std::size_t j = i;
      while (j < rest.size() && !base::is_ascii_space(rest[j])) ++j;
      // Without quotes the target is the first word that is no switch: " \l intro" passes over
      // "\l" and takes "intro". If all words are switches there is no target.
      if (j > i && rest[i] != '\\') {
        target = std::string(rest.substr(i, j - i));
        found = true;
        break;
      }
      i = j;
    }
    if (!found) return std::nullopt;
  }
  // Turns an escaped quote back into the character, as a real one would have ended the quoted
  // target.
  for (std::size_t at = target.find("%22"); at != std::string::npos; at = target.find("%22", at + 1)) {
    target.replace(at, 3, "\"");
  }
  if (target.empty()) return std::nullopt;
  // With \l the target is a place in the document: "intro" becomes "#intro", while "#intro" isn't
  // given a second mark.
  if (bookmark && !target.starts_with('#')) target.insert(target.begin(), '#');
  return target;
}

}  // namespace formats::rtf
