// The reader's core: groups and what their closing finishes, destinations, text routed by the
// destination, paragraphs, sections and the stories of notes, headers, footers and comments.
#include <algorithm>
#include <array>
#include <cstdio>
#include <utility>

#include "base/ascii.h"
#include "base/read_budget.h"
#include "base/utf8.h"
#include "doc/table_fit.h"
#include "rtf/reader.h"
#include "rtf/rtf.h"

namespace rtf::read {
namespace {

// Deeper groups are merely counted in overflow_, so hostile or broken nesting cannot grow the
// stack of saved states without end.
constexpr std::size_t kMaxSavedGroups = 512;
// Tested before a piece is appended, so a piece is taken whole or not at all and no UTF-8
// character is cut; an instruction may end somewhat longer than this.
constexpr std::size_t kMaxInstruction = 4096;
constexpr std::size_t kMaxMarkText = 255;
constexpr std::size_t kMaxLevelText = 64;
constexpr std::size_t kMaxParts = 200'000;

// Groups whose whole content is dropped.
constexpr std::array<std::string_view, 46> kSkipWords{
    "xe",        "tc",         "tcn",        "txe",        "pn",         "pntext",     "listtext",
    "vern",      "falt",       "buptim",     "printim",    "docvar",     "panose",     "pgptbl",
    "private",   "shpinst",    "company",    "manager",    "version",    "rsidtbl",    "mmathPr",
    "filetbl",   "objdata",    "objclass",   "fontemb",    "htmltag",    "mhtmltag",   "xmlnstbl",
    "pgdsctbl",  "fontfile",   "pnseclvl",   "hlinkbase",  "themedata",  "datastore",  "generator",
    "userprops", "nonshppict", "background", "listpicture", "latentstyles", "colorschememapping",
    "nofpages",  "nofwords",   "nofchars",   "edmins",     "listname",
};

// These destinations share mark_text_: route gathers their text there, and close_group hands it to
// finish_mark once the mark's group closes.
bool is_mark(Dest d) {
  return d == Dest::BookmarkStart || d == Dest::BookmarkEnd || d == Dest::CommentStart || d == Dest::CommentEnd ||
         d == Dest::AnnotationAuthor || d == Dest::AnnotationId || d == Dest::AnnotationDate ||
         d == Dest::AnnotationRef || d == Dest::AnnotationParent;
}

// Serves both as a test and as a map: nullopt means the word does not name a property that is
// kept.
std::optional<InfoKind> info_field(std::string_view name) {
  if (name == "title") return InfoKind::title;
  if (name == "author") return InfoKind::author;
  if (name == "subject") return InfoKind::subject;
  if (name == "keywords") return InfoKind::keywords;
  if (name == "doccomm") return InfoKind::comment;
  if (name == "operator") return InfoKind::operator_;
  if (name == "category") return InfoKind::category;
  return std::nullopt;
}

std::int32_t param_or_zero(const Word& w) { return w.has_param ? w.param : 0; }

}  // namespace

// The first story is the body. The loops that close stories stop while one is left, so story() has
// something to return throughout the reading.
RtfReader::RtfReader() {
  stories_.emplace_back();
  // RTF's defaults: 12-point text in the default font, paragraphs without spacing.
  doc_.styles = doc::StyleSheet::builtin();
  // The font is left unset on purpose: finish() fills it in from the font table unless the file's
  // own defaults have named one by then.
  doc_.styles.defaultChr.font = {};
  doc_.styles.defaultChr.lang = {};
  doc_.styles.defaultPara.spaceAfter = 0;
  doc_.styles.defaultPara.lineSpacing = doc::LineSpacing::multiple(1);
  doc_.settings.footnoteFormat = doc::NumFormat::Decimal;
  doc_.settings.endnoteFormat = doc::NumFormat::LowerRoman;
}

bool RtfReader::stopped() const { return base::budget_spent(); }

// ---- Groups ----

void RtfReader::open_group() {
  // The state is copied, not reset, so a group starts with all that the group around it had set,
  // and its own changes are undone when the copy is put back.
  if (stack_.size() < kMaxSavedGroups) {
    stack_.push_back(state_);
  } else {
    ++overflow_;
  }
}

// The order matters. What needs the closing group's state is finished first, then the outer state
// is restored, then destinations that have just ended are completed by comparing both states, and
// last comes everything recorded as opened deeper than the new depth.
void RtfReader::close_group() {
  // A group past the saved ones has no state to restore; counting it off keeps the later closing
  // braces matched with the groups that do.
  if (overflow_ > 0) {
    --overflow_;
  } else {
    switch (state_.dest) {
      case Dest::FontTable:
        if (!font_name_.empty()) finish_font();
        break;
      case Dest::StyleSheet:
        if (style_open_) finish_style();
        break;
      case Dest::InfoField: store_info(); break;
      default: break;
    }
    // A story whose group closes ends its last paragraph with that group's properties.
    if (stories_.size() > 1 && story().depth == depth()) {
      // Done before the state is popped, since finish_paragraph takes the paragraph's properties
      // from state_. The test on empty blocks gives a story without any text one paragraph all the
      // same.
      Story& s = story();
      if (s.has_content || !s.para.text.empty() || s.blocks.empty()) finish_paragraph(false);
      finish_table();
    }
    // The document group's end ends its last paragraph likewise.
    if (stack_.size() == 1 && stories_.size() == 1 && (story().has_content || !story().para.text.empty())) {
      finish_paragraph(false);
    }
    if (!stack_.empty()) {
      // Both states are needed below. A nested group inherits its destination, so an inner and
      // outer destination that are equal mean the destination is still open; it has ended only
      // when they differ.
      const GroupState inner = std::exchange(state_, std::move(stack_.back()));
      stack_.pop_back();
      // For example, a group inside a list level closes with ListLevel on both sides and does
      // nothing here; the level's own group closes back to ListTable and finishes the level.
      if (inner.dest == Dest::ListLevel && state_.dest != Dest::ListLevel) finish_level(inner);
      if (is_mark(inner.dest) && state_.dest != inner.dest) finish_mark(inner.dest, std::exchange(mark_text_, {}));
      if (inner.dest == Dest::StyleSheet && state_.dest != Dest::StyleSheet) finish_style_sheet();
      if (inner.dest == Dest::DefaultChar && state_.dest != Dest::DefaultChar) {
        doc_.styles.defaultChr.overlay(inner.chr);
        // An explicit left-to-right default says the same as none, so it is dropped and later
        // comparisons see the field as unset.
        if (doc_.styles.defaultChr.rtl == false) doc_.styles.defaultChr.rtl.reset();
      }
      if (inner.dest == Dest::DefaultPara && state_.dest != Dest::DefaultPara) doc_.styles.defaultPara.overlay(inner.para);
      if (inner.dest == Dest::ListOverrideTable && state_.dest != Dest::ListOverrideTable) finish_override();
    }
  }
  // Measured after the pop: a picture opened at depth 3 is finished when the depth falls to 2,
  // while groups closing inside it leave it open.
  const std::size_t d = depth();
  if (picture_open_ && picture_depth_ > d) finish_picture();
  // Innermost fields finish first. Each is taken off the list before finish_field runs, so that
  // call sees only the fields still open around it.
  while (!fields_.empty() && fields_.back().depth > d) {
    OpenField field = std::move(fields_.back());
    fields_.pop_back();
    finish_field(std::move(field));
  }
  while (stories_.size() > 1 && story().depth > d) close_story();
  // Runs for every closing group, so words that follow the information group are no longer taken
  // for its fields.
  if (info_open_ && info_depth_ > d) info_open_ = false;
  for (Time* t : {&created_, &revised_}) {
    if (t->open && t->depth > d) t->open = false;
  }
}

// ---- Destinations ----

void RtfReader::skip_word(const Word& w) {
  // Strictly deeper than the information group itself: in "{\info{\title A}}" the title's group is
  // one level below "\info", and only there do these names count.
  const bool in_info = info_open_ && depth() > info_depth_;
  if (in_info) {
    if (const auto kind = info_field(w.name)) {
      // The group was being skipped, as all of "\info" is; changing the destination makes route
      // gather its text, which close_group then stores.
      state_.dest = Dest::InfoField;
      state_.info = *kind;
      info_text_.clear();
      return;
    }
    if (w.name == "creatim" || w.name == "revtim") {
      // The destination stays Skip, so the number words that follow come back to this method and
      // are written through time_. A fresh Time clears what an earlier group of the same name had
      // set.
      time_ = w.name == "creatim" ? &created_ : &revised_;
      *time_ = Time{.open = true, .depth = depth()};
      return;
    }
  }
  Time* t = time_;
  if (t && t->open) {
    t->present = true;
    // The clamp turns negative numbers into 0 before the cast to unsigned and keeps a year to four
    // digits; the narrower ranges of month, day and clock are applied in finish().
    const auto v = static_cast<std::uint32_t>(std::clamp(param_or_zero(w), 0, 9999));
    if (w.name == "yr") t->year = v;
    else if (w.name == "mo") t->month = v;
    else if (w.name == "dy") t->day = v;
    else if (w.name == "hr") t->hour = v;
    else if (w.name == "min") t->minute = v;
  }
}

// Returns true when the word has been dealt with and control_word must stop. The tests run from
// words that count anywhere, through those tied to the current destination, to the list of skipped
// groups, so moving one can change which meaning a word gets.
bool RtfReader::destination_word(const Word& w, bool star) {
  const std::string_view n = w.name;
  const Dest d = state_.dest;
  const auto set = [&](Dest to) {
    state_.dest = to;
    return true;
  };
  // The text is cleared at the start as well as taken at the end, so a mark never begins with
  // characters left from another.
  const auto mark = [&](Dest to) {
    mark_text_.clear();
    mark_depth_ = depth();
    return set(to);
  };
  if (n == "fonttbl") return set(Dest::FontTable);
  if (n == "colortbl") return set(Dest::ColorTable);
  if (n == "stylesheet") return set(Dest::StyleSheet);
  if (n == "listtable") return set(Dest::ListTable);
  if (n == "listoverridetable") return set(Dest::ListOverrideTable);
  if (n == "revtbl") {
    table_text_.clear();
    return set(Dest::RevisionTable);
  }
  if (n == "defchp") {
    // Formatting is emptied first, so that at the group's end the state holds just what the
    // defaults state and nothing inherited from outside.
    state_.chr = {};
    return set(Dest::DefaultChar);
  }
  if (n == "defpap") {
    state_.para = {};
    return set(Dest::DefaultPara);
  }
  if (n == "info") {
    // The whole group is skipped by default; info_open_ lets skip_word pick out the fields worth
    // keeping.
    info_open_ = true;
    info_depth_ = depth();
    return set(Dest::Skip);
  }
  if (d == Dest::ListTable || d == Dest::ListLevel) {
    if (n == "listlevel" && d == Dest::ListTable) {
      // A list keeps at most nine levels. The formatting is cleared below so that finish_level
      // gets the level's own and not that of the surroundings.
      if (!lists_.empty() && lists_.back().levels.size() < 9) lists_.back().levels.emplace_back();
      state_.chr = {};
      state_.para = {};
      return set(Dest::ListLevel);
    }
    if (n == "leveltext" && d == Dest::ListLevel) {
      if (!lists_.empty() && !lists_.back().levels.empty()) {
        lists_.back().levels.back().text.clear();
        // Set even if no text follows, which tells a level whose text is stated as empty from one
        // that states none.
        lists_.back().levels.back().has_text = true;
      }
      return set(Dest::LevelText);
    }
    if (n == "levelnumbers") return set(Dest::LevelNumbers);
  }
  // Returning true without changing the destination keeps the nested groups in FieldInstruction,
  // with state_.field still naming the outer field, so route appends their text there.
  if (d == Dest::FieldInstruction) {
    // A field inside an instruction gives its text to that instruction.
    return n == "field" || n == "fldinst" || n == "fldrslt";
  }
  if (n == "fldinst") {
    // An instruction met outside any field still gets one, so that its text has an entry in
    // fields_ to go to.
    if (!state_.field) start_field();
    return set(Dest::FieldInstruction);
  }
  if (n == "pict") {
    start_picture();
    return set(Dest::Picture);
  }
  // Accepting the word here also keeps control_word from skipping the group when it is written
  // with "\*".
  if (n == "shppict" || n == "shprslt" || n == "result") return true;  // their pictures are read
  if (n == "bkmkstart") return mark(Dest::BookmarkStart);
  if (n == "bkmkend") return mark(Dest::BookmarkEnd);
  if (n == "atrfstart") return mark(Dest::CommentStart);
  if (n == "atrfend") return mark(Dest::CommentEnd);
  if (n == "atnauthor") return mark(Dest::AnnotationAuthor);
  if (n == "atnid") return mark(Dest::AnnotationId);
  if (n == "atndate") return mark(Dest::AnnotationDate);
  if (n == "atnref") return mark(Dest::AnnotationRef);
  if (n == "atnparent") return mark(Dest::AnnotationParent);
  if (d == Dest::Body) {
    if (n == "footnote") {
      // Notes start as footnotes; close_story sets the part's kind again from the story's kind at
      // that time.
      open_story(StoryKind::footnote, doc::HeaderKind::Default);
      return true;
    }
    if (n == "annotation") {
      open_story(StoryKind::comment, doc::HeaderKind::Default);
      return true;
    }
    const bool header = n.starts_with("header");
    if ((header || n.starts_with("footer")) && n.size() <= 7) {
      // "header" and "footer" both have six letters, so the rest is the page they serve: "headerl"
      // leaves "l" and goes to the even pages, "footerf" leaves "f" and goes to the first page,
      // and a bare name or "r" takes the default slot.
      const std::string_view which = n.substr(6);
      if (which.empty() || which == "r" || which == "l" || which == "f") {
        const doc::HeaderKind slot = which == "l"   ? doc::HeaderKind::Even
                                     : which == "f" ? doc::HeaderKind::First
                                                    : doc::HeaderKind::Default;
        open_story(header ? StoryKind::header : StoryKind::footer, slot);
        return true;
      }
    }
    // The word is noted but not consumed, so the group is still read and a picture within its
    // "\shprslt" is kept.
    if (n == "shp" || n == "do") note_left_out("drawing objects (shapes, lines and text boxes) other than pictures");
  }
  // Reached when a field's word comes while another field is being gathered, since words in a
  // skipped group go straight to skip_word. A time must then return to Skip, or its numbers would
  // be read under the earlier field's destination.
  if (info_open_ && depth() > info_depth_ && (info_field(n) || n == "creatim" || n == "revtim")) {
    skip_word(w);
    if (n == "creatim" || n == "revtim") state_.dest = Dest::Skip;
    return true;
  }
  if (n == "revtim" || n == "creatim" || std::find(kSkipWords.begin(), kSkipWords.end(), n) != kSkipWords.end()) {
    return set(Dest::Skip);
  }
  (void)star;
  // An unknown word is left to control_word, which skips its group if it was starred and otherwise
  // tries it as formatting.
  return false;
}

// Decides in a fixed order: skipped groups first, then destinations, then unknown starred groups,
// then Unicode escapes, and last the words of the current destination.
void RtfReader::control_word(const Word& w, bool star, bool group_start) {
  if (state_.dest == Dest::Skip) {
    skip_word(w);
    return;
  }
  if (destination_word(w, star)) return;
  // Character and table styles are groups of the style sheet written with "\*".
  const bool style_group = state_.dest == Dest::StyleSheet && (w.name == "cs" || w.name == "ts" || w.name == "ds");
  if (star && group_start && !style_group) {
    // The change lasts until the group closes, when the saved outer state comes back.
    state_.dest = Dest::Skip;
    return;
  }
  // Unicode escapes count wherever text is gathered.
  if (w.name == "u") {
    // A picture's data is read as digits, so a character escape has no place in it.
    if (state_.dest != Dest::Picture) unicode(param_or_zero(w));
    return;
  }
  if (w.name == "uc") {
    // The count is held to 0 through 8, so a negative or huge number cannot make the reader
    // swallow long stretches of text.
    state_.fallback = static_cast<std::uint32_t>(std::clamp(param_or_zero(w), 0, 8));
    return;
  }
  // Destinations not named here, such as marks, level texts and field instructions, gather text
  // and ignore formatting words.
  switch (state_.dest) {
    case Dest::Body: body_word(w); break;
    case Dest::DefaultChar:
    case Dest::DefaultPara: format_word(w, state_); break;
    case Dest::FontTable:
    case Dest::ColorTable:
    case Dest::StyleSheet:
    case Dest::RevisionTable: sheet_word(w); break;
    case Dest::ListTable:
    case Dest::ListLevel: list_word(w); break;
    case Dest::ListOverrideTable: override_word(w); break;
    case Dest::Picture: picture_word(w); break;
    default: break;
  }
}

// ---- Text ----

void RtfReader::text(std::string_view t) {
  if (state_.dest == Dest::Body && state_.symbol_font) {
    // A symbol font's characters are its private-use ones.
    std::string mapped;
    for (const char c : t) {
      const auto b = static_cast<unsigned char>(c);
      // The letter "A", 0x41, becomes U+F041; bytes below 0x20 are kept as they are so that tabs
      // and breaks still work.
      base::utf8::append(mapped, b >= 0x20 ? char32_t{0xF000} + b : char32_t{b});
    }
    return route(mapped);
  }
  route(t);
}

void RtfReader::route(std::string_view t) {
  switch (state_.dest) {
    case Dest::Body: append_text(t); break;
    case Dest::FontTable:
    case Dest::ColorTable:
    case Dest::StyleSheet:
    case Dest::RevisionTable: sheet_text(t); break;
    case Dest::InfoField: info_text_.append(t); break;
    case Dest::LevelText:
      if (!lists_.empty() && !lists_.back().levels.empty()) {
        std::string& level = lists_.back().levels.back().text;
        if (level.size() < kMaxLevelText) level.append(t);
      }
      break;
    case Dest::FieldInstruction:
      // The state holds an index and not a pointer, as fields_ may grow or shrink; the bound check
      // covers a field already finished.
      if (state_.field && *state_.field < fields_.size()) {
        std::string& instruction = fields_[*state_.field].instruction;
        if (instruction.size() < kMaxInstruction) instruction.append(t);
      }
      break;
    case Dest::Picture:
      for (const char c : t) picture_digit(static_cast<std::uint8_t>(c));
      break;
    default:
      // At or below the limit the next piece is still added whole, so the gathered text can run
      // past it by that piece.
      if (is_mark(state_.dest) && mark_text_.size() <= kMaxMarkText) mark_text_.append(t);
      break;
  }
}

void RtfReader::emit_char(char32_t c) {
  if (skip_ > 0) {
    --skip_;
    return;
  }
  std::string utf8;
  base::utf8::append(utf8, c);
  route(utf8);
}

// Writers give the code as a signed 16-bit number, and % keeps the sign: -3913 has 65536 added and
// becomes 61623, which is U+F0B7.
void RtfReader::unicode(std::int32_t n) {
  std::int32_t r = n % 65536;
  if (r < 0) r += 65536;
  const auto unit = static_cast<char32_t>(r);
  if (unit >= 0xD800 && unit <= 0xDBFF) {
    high_surrogate_ = unit;
  } else {
    // Taking the stored half clears it in every case: one followed by an ordinary character is
    // dropped, and a second half that comes alone becomes U+FFFD.
    const std::optional<char32_t> high = std::exchange(high_surrogate_, std::nullopt);
    if (unit >= 0xDC00 && unit <= 0xDFFF) {
      // Without this, fallback characters still owed to the escape before would make emit_char
      // swallow this one.
      skip_ = 0;
      emit_char(high ? 0x10000 + ((*high - 0xD800) << 10) + (unit - 0xDC00) : char32_t{0xFFFD});
    } else {
      skip_ = 0;
      emit_char(unit);
    }
  }
  // Set after the character is written, and for a first surrogate too, because each half of a pair
  // carries its own fallback.
  skip_ = state_.fallback;
}

// Looks in turn at the font being defined, the current font and the default font. Zero means that
// the font states no code page, and then the document's is used.
std::uint32_t RtfReader::codepage() const {
  std::uint32_t font = 0;
  if (state_.dest == Dest::FontTable) {
    font = pending_font_codepage_.value_or(0);
  } else if (state_.font_codepage) {
    font = *state_.font_codepage;
  } else if (default_font_) {
    const auto found = font_codepages_.find(*default_font_);
    font = found == font_codepages_.end() ? 0 : found->second;
  }
  return font != 0 ? font : document_codepage_;
}

void RtfReader::text_byte(std::uint8_t value) {
  if (skip_ > 0) {
    --skip_;
    return;
  }
  // A byte below 0x80 is plain ASCII unless it ends a character already begun: in Shift-JIS 0x83
  // 0x5C is one katakana letter, and taking 0x5C apart would break it.
  if (value < 0x80 && !decoder_.pending()) {
    const char c = static_cast<char>(value);
    text(std::string_view(&c, 1));
    return;
  }
  // Symbol fonts number their glyphs directly, so the byte is moved to the private-use range and
  // no code page is applied.
  if (state_.symbol_font && state_.dest == Dest::Body && !decoder_.pending()) {
    std::string mapped;
    base::utf8::append(mapped, char32_t{0xF000} + value);
    route(mapped);
    return;
  }
  decoder_.select(codepage());
  decoded_.clear();
  decoder_.feed(value, decoded_);
  if (!decoded_.empty()) {
    const std::string decoded = decoded_;
    route(decoded);
  }
}

void RtfReader::hex_byte(std::uint8_t value) {
  if (state_.dest == Dest::Picture) {
    // Picture data is gathered as hex digits, so a byte already decoded is spelled out again: 0x4F
    // goes in as "4" and "f".
    constexpr std::string_view digits = "0123456789abcdef";
    picture_digit(static_cast<std::uint8_t>(digits[value >> 4]));
    picture_digit(static_cast<std::uint8_t>(digits[value & 15]));
    return;
  }
  text_byte(value);
}

// ---- Paragraphs ----

void RtfReader::append_text(std::string_view t) {
  // Control characters other than the breaks and tabs, and the object placeholder, are not text.
  const auto stray = [](unsigned char c) { return (c < 0x20 && c != '\t' && c != '\n' && c != '\f' && c != 0x0E) || c == 0xEF; };
  // 0xEF is merely suspect: the private-use characters of symbol fonts begin with it too, as
  // U+F041 is EF 81 81. Such text takes the slower path, which removes whole placeholders and
  // keeps every other 0xEF.
  if (std::any_of(t.begin(), t.end(), [&](char c) { return stray(static_cast<unsigned char>(c)); })) {
    std::string clean;
    for (std::size_t i = 0; i < t.size();) {
      const auto c = static_cast<unsigned char>(t[i]);
      if (t.substr(i).starts_with(doc::kObjectPlaceholder)) {
        i += doc::kObjectPlaceholder.size();
      } else {
        if (!stray(c) || c == 0xEF) clean += t[i];
        ++i;
      }
    }
    // If nothing was removed the text goes on below as it is. Otherwise the shorter text is
    // checked again, since a removal may bring new neighbours together; each round is shorter, so
    // this ends.
    if (clean.size() != t.size()) {
      if (!clean.empty()) append_text(clean);
      return;
    }
  }
  if (t.empty()) return;
  Story& s = story();
  if (!base::spend_text(t.size())) return;
  doc::Paragraph& p = s.para;
  const doc::CharProps& props = text_props();
  p.text.append(t);
  // Text of equal formatting lengthens the last run. The lengths of a paragraph's runs must add up
  // to the size of its text.
  if (!p.runs.empty() && p.runs.back().props == props) {
    p.runs.back().len += t.size();
  } else if (base::spend_run(p.runs.size())) {
    p.runs.push_back(doc::Run{t.size(), props});
  } else {
    // No run could be added for this text, so it is taken back; otherwise the text would be longer
    // than its runs cover.
    p.text.resize(p.text.size() - t.size());
    return;
  }
  s.has_content = true;
}

// The object's place in the text is one placeholder, and the objects stand in the same order as
// their placeholders. This is why append_text removes placeholders that come from the file.
void RtfReader::append_object(doc::InlineObject object, const doc::CharProps& props) {
  Story& s = story();
  doc::Paragraph& p = s.para;
  if (!base::spend_run(p.runs.size())) return;
  p.text.append(doc::kObjectPlaceholder);
  if (!p.runs.empty() && p.runs.back().props == props) {
    p.runs.back().len += doc::kObjectPlaceholder.size();
  } else {
    p.runs.push_back(doc::Run{doc::kObjectPlaceholder.size(), props});
  }
  p.objects.push_back(std::move(object));
  s.has_content = true;
}

// Paragraph, list and mark formatting are those in force when the paragraph ends, not when it
// began, so callers must come here before the group's state is restored.
void RtfReader::finish_paragraph(bool in_cell) {
  Story& s = story();
  // With the budget spent the gathered text is thrown away, so it cannot join the next paragraph.
  if (!base::spend_blocks()) {
    s.para = doc::Paragraph();
    s.has_content = false;
    return;
  }
  fields_at_paragraph_end();
  doc::Paragraph p = std::exchange(s.para, doc::Paragraph());
  p.props = state_.para;
  if (const std::optional<doc::NumRef> ref = list_ref(state_.list_override, state_.list_level)) {
    p.props.numbering = *ref;
  }
  p.mark = text_props();
  p.mark.link = {};
  // Dropping what the style already gives can leave neighbouring runs with equal formatting, so
  // the runs are normalized after it.
  drop_style_formatting(p);
  p.normalize_runs();
  s.has_content = false;
  ++s.paragraphs;
  if (in_cell || state_.in_table) {
    s.table.cell_blocks.push_back(doc::share_block(std::move(p)));
  } else {
    // A paragraph outside a table ends the one before it; the table must be added first to stand
    // ahead of this paragraph. When no table is open the call does nothing.
    finish_table();
    s.blocks.push_back(doc::share_block(std::move(p)));
  }
}

namespace {

// Unsets each formatting field of `c` that holds the value `inherited` gives it (the style,
// the link and the tracking fields stay).
void drop_inherited(doc::CharProps& c, const doc::CharProps& o) {
  // The first two tests ask whether a value is set, not whether it is true, so an rtl of false
  // equal to the style's is dropped too. A value that differs from the style's stays, as it
  // overrides it.
  const auto drop = [](auto& field, const auto& from) {
    if (field && from && field == from) field = {};
  };
  drop(c.font, o.font);
  drop(c.size, o.size);
  drop(c.bold, o.bold);
  drop(c.italic, o.italic);
  drop(c.underline, o.underline);
  drop(c.underlineColor, o.underlineColor);
  drop(c.strike, o.strike);
  drop(c.doubleStrike, o.doubleStrike);
  drop(c.color, o.color);
  drop(c.highlight, o.highlight);
  drop(c.shading, o.shading);
  drop(c.border, o.border);
  drop(c.vertAlign, o.vertAlign);
  drop(c.caps, o.caps);
  drop(c.smallCaps, o.smallCaps);
  drop(c.hidden, o.hidden);
  drop(c.spacing, o.spacing);
  drop(c.scale, o.scale);
  drop(c.position, o.position);
  drop(c.kern, o.kern);
  drop(c.outline, o.outline);
  drop(c.shadow, o.shadow);
  drop(c.emboss, o.emboss);
  drop(c.engrave, o.engrave);
  drop(c.lang, o.lang);
  drop(c.noProof, o.noProof);
  drop(c.rtl, o.rtl);
  drop(c.cs, o.cs);
  drop(c.fontCs, o.fontCs);
  drop(c.sizeCs, o.sizeCs);
  drop(c.boldCs, o.boldCs);
  drop(c.italicCs, o.italicCs);
  drop(c.langBidi, o.langBidi);
}

// The same for the fields of paragraph formatting a writer states with the style (not the
// tab stops, list and tracked changes).
void drop_inherited(doc::ParaProps& p, const doc::ParaProps& o) {
  const auto drop = [](auto& field, const auto& from) {
    if (field && from && field == from) field = {};
  };
  drop(p.align, o.align);
  drop(p.indentLeft, o.indentLeft);
  drop(p.indentRight, o.indentRight);
  drop(p.indentFirst, o.indentFirst);
  drop(p.spaceBefore, o.spaceBefore);
  drop(p.spaceAfter, o.spaceAfter);
  drop(p.lineSpacing, o.lineSpacing);
  drop(p.contextualSpacing, o.contextualSpacing);
  drop(p.keepNext, o.keepNext);
  drop(p.keepLines, o.keepLines);
  drop(p.pageBreakBefore, o.pageBreakBefore);
  drop(p.widowControl, o.widowControl);
  drop(p.outlineLevel, o.outlineLevel);
  drop(p.shading, o.shading);
  drop(p.borders, o.borders);
  drop(p.suppressHyphens, o.suppressHyphens);
  drop(p.suppressLineNumbers, o.suppressLineNumbers);
  drop(p.bidi, o.bidi);
  drop(p.kinsoku, o.kinsoku);
  drop(p.wordWrap, o.wordWrap);
  drop(p.overflowPunct, o.overflowPunct);
  drop(p.topLinePunct, o.topLinePunct);
  drop(p.autoSpaceDE, o.autoSpaceDE);
  drop(p.autoSpaceDN, o.autoSpaceDN);
}

}  // namespace

// Works out the full formatting of a style once and keeps it by id and kind, as the same id may be
// asked for both as a paragraph style and as a character style. An entry reflects the styles known
// at its first use.
const RtfReader::StyleFormat& RtfReader::style_format(std::string_view id, bool paragraph_style) {
  const std::pair<std::string, bool> key{std::string(id), paragraph_style};
  if (const auto found = style_formats_.find(key); found != style_formats_.end()) return found->second;
  StyleFormat format;
  if (paragraph_style) {
    doc_.styles.apply_para_chain(id, format.para, format.chr);
  } else {
    // Later styles in the chain overlay earlier ones, and those of another kind are passed over.
    for (const doc::Style* s : doc_.styles.style_chain(id)) {
      if (s->kind == doc::StyleKind::Character) format.chr.overlay(s->chr);
    }
  }
  format.chr.style = {};
  return style_formats_.emplace(key, std::move(format)).first->second;
}

// Writers state a style's formatting on its paragraphs and text too (readers that take the
// formatting from there alone need it): what equals the styles' is theirs.
void RtfReader::drop_style_formatting(doc::Paragraph& p) {
  // This reference is held while the lambda below may add entries to style_formats_, so that
  // container must not move its elements on insertion. A paragraph that names no style is compared
  // with "Normal".
  const StyleFormat& style = style_format(p.props.style ? std::string_view(*p.props.style) : "Normal", true);
  drop_inherited(p.props, style.para);
  const auto drop = [&](doc::CharProps& c) {
    // The paragraph style comes first and the text's own character style goes over it. If the
    // first gives size 12 and the second size 14, a run stating 14 loses it and a run stating 12
    // keeps it.
    doc::CharProps inherited = style.chr;
    if (c.style) inherited.overlay(style_format(*c.style, false).chr);
    drop_inherited(c, inherited);
    // "\ltrch" that leaves the right-to-left context of complex-script words.
    if (c.rtl == false && !inherited.rtl.value_or(false)) c.rtl.reset();
  };
  for (doc::Run& run : p.runs) drop(run.props);
  drop(p.mark);
}

// ---- Sections ----

void RtfReader::end_section() {
  finish_paragraph(false);
  // Inside a note, header or comment the word only ends the paragraph, as sections belong to the
  // body.
  if (stories_.size() > 1) return;
  doc::Blocks& body = story().blocks;
  // A section's properties hang on its last paragraph, so a body that is empty or ends with a
  // table gets an empty one to carry them.
  if (body.empty() || !body.back()->is_para()) body.push_back(doc::share_block(doc::Paragraph()));
  // A copy is changed, because section_ goes on as the starting point of the next section. A
  // landscape page given as 12240 by 15840 is turned to 15840 by 12240.
  doc::SectionProps ended = section_;
  if (ended.landscape && ended.pageW < ended.pageH) std::swap(ended.pageW, ended.pageH);
  doc::make_mut(body.back()).para()->section = std::move(ended);
  // The next section shows the headers and footers of this one unless it has its own.
  section_.headers = {};
  section_.footers = {};
}

// ---- Stories ----

void RtfReader::open_story(StoryKind kind, doc::HeaderKind slot) {
  Story s;
  s.kind = kind;
  s.slot = slot;
  // The story belongs to the group open now; close_group compares this depth to know when it ends.
  s.depth = depth();
  // The part is reserved, still empty, when the note opens, and its blocks are filled in when it
  // closes. If none can be had, s.part stays 0 and close_story leaves the note out.
  if (kind == StoryKind::footnote && doc_.parts.size() < kMaxParts) {
    if (const auto part = doc_.add_part(doc::PartKind::Footnote, doc::Blocks{})) s.part = *part;
  }
  if (kind == StoryKind::comment) {
    // Author and initials are gathered before the comment's own group. They are taken and cleared,
    // so a later comment without them does not get these.
    s.author = std::exchange(annotation_author_, {});
    s.initials = std::exchange(annotation_initials_, {});
  }
  stories_.push_back(std::move(s));
  // A story's paragraphs start afresh: not in the table or list around its reference.
  state_.para = {};
  state_.list_override.reset();
  state_.list_level = 0;
  state_.in_table = false;
  state_.nesting = 1;
}

void RtfReader::close_story() {
  Story s = std::move(stories_.back());
  // Popped before anything is written, so that append_object below puts the note's reference in
  // the story around it.
  stories_.pop_back();
  if (s.blocks.empty()) s.blocks = doc::one_empty_paragraph();
  switch (s.kind) {
    case StoryKind::footnote:
    case StoryKind::endnote: {
      if (s.part == 0) {
        note_left_out("notes past the 200,000 parts a document keeps");
        return;
      }
      const bool endnote = s.kind == StoryKind::endnote;
      doc::Part& part = doc_.parts[s.part];
      part.kind = endnote ? doc::PartKind::Endnote : doc::PartKind::Footnote;
      part.blocks = std::move(s.blocks);
      // When a group's closing leads here, its outer state is already restored, so the reference
      // takes the formatting of the text around the note.
      doc::CharProps props = state_.chr;
      props.vertAlign = doc::VertAlign::Superscript;
      append_object(doc::InlineObject::NoteRef{endnote ? doc::NoteKind::Endnote : doc::NoteKind::Footnote, s.part, {}},
                    props);
      return;
    }
    case StoryKind::header:
    case StoryKind::footer: {
      if (doc_.parts.size() >= kMaxParts) return note_left_out("headers and footers past the 200,000 parts a document keeps");
      const auto part = doc_.add_part(s.kind == StoryKind::header ? doc::PartKind::Header : doc::PartKind::Footer,
                                      std::move(s.blocks));
      if (!part) return;
      doc::HeaderSet& set = s.kind == StoryKind::header ? section_.headers : section_.footers;
      // A second header for the same slot in one section replaces the first.
      doc::header_slot(set, s.slot) = *part;
      return;
    }
    case StoryKind::comment: finish_annotation(s); return;
    case StoryKind::body: return;
  }
}

void RtfReader::note_left_out(std::string_view what) {
  // Each kind of loss is reported once, however often it occurs.
  if (std::find(left_out_.begin(), left_out_.end(), what) != left_out_.end()) return;
  left_out_.emplace_back(what);
  base::note_read_change(std::string(what) + " were left out");
}

// ---- The document ----

doc::Document RtfReader::finish() {
  // Input may stop with groups still open. What their closing would have done is done here,
  // innermost story first, so that notes reach the text around them.
  while (stories_.size() > 1) {
    Story& s = story();
    if (s.has_content || !s.para.text.empty() || s.blocks.empty()) finish_paragraph(false);
    finish_table();
    close_story();
  }
  if (story().has_content || !story().para.text.empty()) finish_paragraph(false);
  finish_table();
  while (!fields_.empty()) {
    OpenField field = std::move(fields_.back());
    fields_.pop_back();
    finish_field(std::move(field));
  }
  // Finishing a field may have added text to the body after its last paragraph was ended, so this
  // is asked again.
  if (story().has_content) finish_paragraph(false);
  build_numbering();
  // Styles were read before the lists could be resolved, so their list references are looked up
  // now that the numbering is built.
  for (const auto& [id, ls, level] : style_lists_) {
    const std::optional<doc::NumRef> ref = list_ref(ls, level);
    for (doc::Style& style : doc_.styles.styles) {
      if (style.id == id) style.para.numbering = ref;
    }
  }
  for (const auto& [parent, id] : comment_parents_) {
    const auto found = comment_ids_.find(parent);
    // Replies are linked only at the end, when all ids are known. A parent that is unknown, has no
    // comment, or is the comment itself leaves the reply without one.
    if (found != comment_ids_.end() && found->second != id && doc_.comments.contains(found->second)) {
      doc_.comments[id].parent = found->second;
    }
  }
  if (!doc_.styles.defaultChr.font) {
    // Without a stated default, font number 0 is tried, and a table lacking it leads to the fixed
    // name.
    const auto font = fonts_.find(default_font_.value_or(0));
    doc_.styles.defaultChr.font = font != fonts_.end() ? std::string_view(font->second) : "Times New Roman";
  }
  doc_.body = std::move(story().blocks);
  if (doc_.body.empty()) doc_.body.push_back(doc::share_block(doc::Paragraph()));
  // The last section has no paragraph to carry it, so it is kept apart, with the same turn for
  // landscape as in end_section.
  doc_.lastSection = section_;
  if (doc_.lastSection.landscape && doc_.lastSection.pageW < doc_.lastSection.pageH) {
    std::swap(doc_.lastSection.pageW, doc_.lastSection.pageH);
  }
  const auto iso = [](const Time& t) -> std::string {
    // A time whose year is missing or 0 yields an empty string and not an invented date.
    if (!t.present || t.year == 0) return {};
    char buffer[64];
    // Values out of range go to the nearest valid one: year 2020, month 0, day 45, hour 25 and
    // minute 7 give "2020-01-31T23:07:00Z". Seconds are not read and stand as 00.
    std::snprintf(buffer, sizeof buffer, "%04u-%02u-%02uT%02u:%02u:00Z", t.year, std::clamp(t.month, 1u, 12u),
                  std::clamp(t.day, 1u, 31u), std::min(t.hour, 23u), std::min(t.minute, 59u));
    return buffer;
  };
  doc_.core.created = iso(created_);
  doc_.core.modified = iso(revised_);
  doc::fit_tables(doc_);
  doc::ensure_trailing_paragraphs(doc_);
  // The document is moved out, so finish() can be called once and the reader holds nothing useful
  // after it.
  return std::move(doc_);
}

}  // namespace rtf::read

namespace rtf {

base::Result<doc::Document> read_rtf(std::span<const std::uint8_t> bytes) {
  // Tested before any reading, so bytes of another format give an error and not an empty document.
  if (!has_rtf_signature(bytes)) return base::fail(std::string(kNotRtf));
  read::RtfReader reader;
  tokenize(bytes, reader);
  return reader.finish();
}

}  // namespace rtf
