// The formatting words: of characters and paragraphs (also in style definitions, list levels
// and the document defaults), borders, sections, the document's page and settings, table rows
// and cells, and the body's own words (breaks, special characters, note and comment marks).
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>

#include "base/ascii.h"
#include "base/read_budget.h"
#include "doc/table_fit.h"
#include "rtf/reader.h"
#include "rtf/rtf_dates.h"

namespace rtf::read {
namespace {

// A toggle word without a parameter switches on: "\b" and "\b1" are bold, "\b0" is not.
bool switch_on(const Word& w) { return !w.has_param || w.param != 0; }
std::int32_t param_or_zero(const Word& w) { return w.has_param ? w.param : 0; }
// Parameters are twentieths of a point: 240 gives 12 points, and a missing parameter gives 0.
float points(const Word& w) { return static_cast<float>(param_or_zero(w)) / 20.0f; }
float clamped_points(const Word& w, float lo, float hi) { return std::clamp(points(w), lo, hi); }

// Looked up by the whole word, so the order does not matter. Kinds the model has no value for
// share the nearest one, as the thick dashed forms do with Dash. The array size must follow the
// list: too large a size leaves entries with empty names.
constexpr std::array<std::pair<std::string_view, doc::Underline>, 17> kUnderlines{{
    {"ul", doc::Underline::Single},        {"uld", doc::Underline::Dotted},     {"ulw", doc::Underline::Words},
    {"uldb", doc::Underline::Double},      {"ulth", doc::Underline::Thick},     {"ulthd", doc::Underline::Dotted},
    {"uldash", doc::Underline::Dash},      {"ulthdash", doc::Underline::Dash},  {"ulldash", doc::Underline::Dash},
    {"ulthldash", doc::Underline::Dash},   {"uldashd", doc::Underline::DotDash},
    {"ulthdashd", doc::Underline::DotDash}, {"uldashdd", doc::Underline::DotDotDash},
    {"ulthdashdd", doc::Underline::DotDotDash}, {"ulwave", doc::Underline::Wave},
    {"ulhwave", doc::Underline::Wave},     {"ululdbwave", doc::Underline::DoubleWave},
}};

constexpr std::array<std::pair<std::string_view, doc::BorderStyle>, 14> kBorderStyles{{
    {"brdrs", doc::BorderStyle::Single},    {"brdrhair", doc::BorderStyle::Single},
    {"brdrsh", doc::BorderStyle::Single},   {"brdrth", doc::BorderStyle::Thick},
    {"brdrdb", doc::BorderStyle::Double},   {"brdrdot", doc::BorderStyle::Dotted},
    {"brdrdash", doc::BorderStyle::Dashed}, {"brdrdashsm", doc::BorderStyle::Dashed},
    {"brdrtriple", doc::BorderStyle::Triple}, {"brdrwavy", doc::BorderStyle::Wave},
    {"brdrdashd", doc::BorderStyle::DotDash}, {"brdrdashdd", doc::BorderStyle::DotDash},
    {"brdrnone", doc::BorderStyle::None},   {"brdrnil", doc::BorderStyle::None},
}};

// Breaks travel as control characters through emit_char, the same path as the dashes, quotes and
// spaces: a line break as line feed, a page break as form feed, a column break as U+000E.
constexpr std::array<std::pair<std::string_view, char32_t>, 16> kCharWords{{
    {"tab", U'\t'}, {"line", U'\n'}, {"page", U'\f'}, {"emdash", U'\u2014'}, {"endash", U'\u2013'},
    {"bullet", U'\u2022'}, {"lquote", U'\u2018'}, {"rquote", U'\u2019'}, {"ldblquote", U'\u201C'},
    {"rdblquote", U'\u201D'}, {"emspace", U'\u2003'}, {"enspace", U'\u2002'}, {"qmspace", U'\u2005'},
    {"zwj", U'\u200D'}, {"zwnj", U'\u200C'}, {"column", U'\x0E'},
}};

// The number formats of page numbers and notes by the word's ending.
std::optional<doc::NumFormat> number_format(std::string_view ending) {
  // Callers strip their own prefix first: "pgnucrm" arrives as "ucrm", "ftnnruc" and "aftnnruc" as
  // "ruc", and these give UpperRoman. Nullopt tells the caller that the word is not a number
  // format, so its chain of tests goes on.
  if (ending == "dec" || ending == "ar") return doc::NumFormat::Decimal;
  if (ending == "ucrm" || ending == "ruc") return doc::NumFormat::UpperRoman;
  if (ending == "lcrm" || ending == "rlc") return doc::NumFormat::LowerRoman;
  if (ending == "ucltr" || ending == "auc") return doc::NumFormat::UpperLetter;
  if (ending == "lcltr" || ending == "alc") return doc::NumFormat::LowerLetter;
  return std::nullopt;
}

// The nearest of the highlight colours.
doc::Highlight nearest_highlight(doc::Rgb c) {
  // Yellow is the answer if no highlight has a colour to compare with.
  doc::Highlight best = doc::Highlight::Yellow;
  int best_distance = std::numeric_limits<int>::max();
  // Compares squared distances in red, green and blue, leaving out the enumerator with value 0.
  // Against a highlight of 255, 0, 0 the colour 250, 0, 0 is at distance 25. The strict comparison
  // keeps the earlier highlight on a tie.
  for (std::size_t i = 1; i < doc::enum_count<doc::Highlight>(); ++i) {
    const auto h = static_cast<doc::Highlight>(i);
    const std::optional<doc::Rgb> rgb = doc::highlight_color(h);
    if (!rgb) continue;
    const int dr = rgb->r - c.r, dg = rgb->g - c.g, db = rgb->b - c.b;
    const int distance = dr * dr + dg * dg + db * db;
    if (distance < best_distance) {
      best_distance = distance;
      best = h;
    }
  }
  return best;
}

}  // namespace

// ---- Characters ----

bool RtfReader::char_word(const Word& w, GroupState& st) {
  // Changes the state it is given, which need not be the reader's current one. The answer says
  // whether the word belongs here, not whether it changed something: a word with an unusable
  // parameter is still taken, so that no later handler sees it.
  const std::string_view n = w.name;
  doc::CharProps& c = st.chr;
  for (const auto& [word, kind] : kUnderlines) {
    if (n == word) {
      c.underline = switch_on(w) ? kind : doc::Underline::None;
      return true;
    }
  }
  if (n == "b") c.bold = switch_on(w);
  else if (n == "i") c.italic = switch_on(w);
  else if (n == "ulnone") c.underline = doc::Underline::None;
  else if (n == "ulc") {
    // An index without a colour keeps the earlier underline colour, unlike the text colour and
    // shading below, which are reset by one.
    if (const auto rgb = colour(param_or_zero(w))) c.underlineColor = *rgb;
  } else if (n == "strike") c.strike = switch_on(w);
  else if (n == "striked") c.doubleStrike = switch_on(w);
  else if (n == "super") c.vertAlign = switch_on(w) ? doc::VertAlign::Superscript : doc::VertAlign::Baseline;
  else if (n == "sub") c.vertAlign = switch_on(w) ? doc::VertAlign::Subscript : doc::VertAlign::Baseline;
  else if (n == "nosupersub") c.vertAlign = doc::VertAlign::Baseline;
  else if (n == "up") c.position = static_cast<float>(std::clamp(w.has_param ? w.param : 6, 0, 3200)) / 2.0f;
  else if (n == "dn") c.position = -static_cast<float>(std::clamp(w.has_param ? w.param : 6, 0, 3200)) / 2.0f;
  else if (n == "v") c.hidden = switch_on(w);
  else if (n == "caps") c.caps = switch_on(w);
  else if (n == "scaps") c.smallCaps = switch_on(w);
  else if (n == "outl") c.outline = switch_on(w);
  else if (n == "shad") c.shadow = switch_on(w);
  else if (n == "embo") c.emboss = switch_on(w);
  else if (n == "impr") c.engrave = switch_on(w);
  else if (n == "noproof") c.noProof = switch_on(w);
  else if (n == "rtlch") c.rtl = true;
  else if (n == "ltrch") c.rtl = false;
  else if (n == "ab") c.boldCs = switch_on(w);
  else if (n == "ai") c.italicCs = switch_on(w);
  else if (n == "afs") {
    // Sizes are half points: 24 gives 12 points. A zero, negative or missing size leaves this one
    // as it was, while "\fs" clears its size in that case.
    if (w.has_param && w.param > 0) c.sizeCs = std::clamp(static_cast<float>(w.param) / 2.0f, 1.0f, 1638.0f);
  } else if (n == "af") {
    if (const auto font = fonts_.find(param_or_zero(w)); font != fonts_.end()) c.fontCs = font->second;
  } else if (n == "f") {
    // One font number drives three lookups: code page, symbol flag and name. The first two change
    // even for a number the font table lacks, so bytes are not decoded with the previous font's
    // page; the font name is then kept.
    const std::int32_t number = param_or_zero(w);
    const auto page = font_codepages_.find(number);
    // Zero records a font without a page of its own. That is distinct from the empty value
    // "\plain" leaves, which means that no font was chosen.
    st.font_codepage = page == font_codepages_.end() ? 0 : page->second;
    const auto symbol = symbol_fonts_.find(number);
    st.symbol_font = symbol != symbol_fonts_.end() && symbol->second;
    if (const auto font = fonts_.find(number); font != fonts_.end()) c.font = font->second;
  } else if (n == "fs") {
    if (w.has_param && w.param > 0) {
      c.size = std::clamp(static_cast<float>(w.param) / 2.0f, 1.0f, 1638.0f);
    } else {
      c.size.reset();
    }
  } else if (n == "cf") {
    const std::int32_t index = param_or_zero(w);
    const auto rgb = colour(index);
    // An index without a colour means automatic, which is stored explicitly so that it replaces a
    // colour set earlier.
    c.color = rgb ? doc::TextColor::of(*rgb) : doc::TextColor::automatic();
  } else if (n == "cb" || n == "chcbpat") {
    if (const auto rgb = colour(param_or_zero(w))) {
      c.shading = *rgb;
    } else {
      c.shading.reset();
    }
  } else if (n == "highlight") {
    const auto rgb = colour(param_or_zero(w));
    c.highlight = rgb ? nearest_highlight(*rgb) : doc::Highlight::None;
  } else if (n == "expnd") c.spacing = static_cast<float>(std::clamp(param_or_zero(w), -4000, 4000)) / 4.0f;
  else if (n == "expndtw") c.spacing = clamped_points(w, -1584, 1584);
  else if (n == "charscalex") c.scale = static_cast<float>(std::clamp(w.has_param ? w.param : 100, 1, 600));
  else if (n == "chbrdr") st.border = BorderSide::character;
  else if (n == "cs") {
    // Character styles share the map with paragraph styles, under negative keys: "\cs10" looks up
    // -11 and "\cs0" looks up -1, while "\s10" looks up 10. The max keeps abs away from the
    // smallest 32-bit value, whose magnitude does not fit.
    if (const auto id = style_ids_.find(-1 - std::abs(std::max(param_or_zero(w), -2147483647)));
        id != style_ids_.end()) {
      c.style = id->second;
    }
  } else if (n == "plain") {
    // Formatting is reset except for what link_and_tracking() hands back, so a hyperlink's text
    // can reset its look without losing its link. `st.tracking` is not touched either: text after
    // "\plain" still takes the revisions in force.
    c = c.link_and_tracking();
    st.font_codepage.reset();
    st.symbol_font = false;
  } else if (n == "revised" || n == "deleted" || n == "revauth" || n == "revdttm" || n == "revauthdel" ||
             n == "revdttmdel" || n == "crauth" || n == "crdate") {
    // These words only note what applies; the author and date may come after the word that
    // switches the change on. The formatting change has no switch of its own, so its author or its
    // date turns it on.
    Tracking& t = st.tracking;
    if (n == "revised") t.inserted = switch_on(w);
    else if (n == "deleted") t.deleted = switch_on(w);
    else if (n == "revauth") t.ins_author = param_or_zero(w);
    else if (n == "revdttm") t.ins_date = param_or_zero(w);
    else if (n == "revauthdel") t.del_author = param_or_zero(w);
    else if (n == "revdttmdel") t.del_date = param_or_zero(w);
    else if (n == "crauth") {
      t.formatted = true;
      t.fmt_author = param_or_zero(w);
    } else {
      t.formatted = true;
      t.fmt_date = param_or_zero(w);
    }
    // Needed after each change to the tracking values, since text_props looks at the summary flag
    // and not at the values.
    apply_tracking(st);
  } else {
    return false;
  }
  return true;
}

// Gives one index per combination of kind, author and date, so pieces of text from the same change
// share a single revision. An index into the document's list is handed out, so entries may be
// appended but not removed or reordered.
std::uint32_t RtfReader::revision(doc::RevisionKind kind, std::int32_t author, std::int32_t date) {
  const auto key = std::make_tuple(kind, author, date);
  if (const auto found = revisions_.find(key); found != revisions_.end()) return found->second;
  doc::Revision r;
  r.kind = kind;
  // An author number outside the table is no error: the revision is made with an empty author.
  if (author >= 0 && static_cast<std::size_t>(author) < revision_authors_.size()) {
    r.author = revision_authors_[static_cast<std::size_t>(author)];
  }
  r.date = date_from_dttm(date);
  // Taken before the push, when the size equals the position the new revision will have.
  const auto index = static_cast<std::uint32_t>(doc_.revisions.size());
  doc_.revisions.push_back(std::move(r));
  revisions_.emplace(key, index);
  return index;
}

void RtfReader::apply_tracking(GroupState& st) {
  const Tracking& t = st.tracking;
  st.tracked = t.inserted || t.deleted || t.formatted;
}

// The revisions are made when text takes them, so that the words before an author's or a
// date's make none of their own.
const doc::CharProps& RtfReader::text_props() {
  // Without tracking, or outside the body, the group's own formatting is returned without a copy.
  if (!state_.tracked || state_.dest != Dest::Body) return state_.chr;
  const Tracking& t = state_.tracking;
  // The revision marks go into a scratch copy, so they do not become part of the group's
  // formatting. The next tracked call overwrites this copy, so the returned reference has to be
  // used or copied before then.
  tracked_chr_ = state_.chr;
  doc::CharProps& c = tracked_chr_;
  if (t.inserted) c.ins = revision(doc::RevisionKind::Insert, t.ins_author, t.ins_date);
  if (t.deleted) c.del = revision(doc::RevisionKind::Delete, t.del_author, t.del_date);
  if (t.formatted) c.fmtChange = doc::PropChange<doc::CharProps>{revision(doc::RevisionKind::Format, t.fmt_author, t.fmt_date), {}};
  return tracked_chr_;
}

// ---- Borders ----

doc::Border* RtfReader::border_target(GroupState& st) {
  // Finds or makes the border a side refers to. A new one starts as a single line of half a point;
  // an existing one is returned unchanged, so that style, width, colour and space can arrive in
  // separate words.
  const auto side = [](std::optional<doc::Borders>& borders, std::optional<doc::Border> doc::Borders::*member) {
    if (!borders) borders.emplace();
    std::optional<doc::Border>& b = (*borders).*member;
    if (!b) b = doc::Border{doc::BorderStyle::Single, 0.5f, std::nullopt, 0};
    return &*b;
  };
  // The three sets live in different places: paragraph borders in the given state, cell borders in
  // the innermost story's cell definition still being built, page borders in the current section.
  // The returned pointer leads into one of these and must not be kept across a reset of its owner.
  std::optional<doc::Borders>& para = st.para.borders;
  std::optional<doc::Borders>& cell = stories_.back().table.pending.props.borders;
  std::optional<doc::Borders>& page = section_.pageBorders;
  switch (st.border) {
    // No side has been named since the last reset, so there is no border to change; callers must
    // expect null.
    case BorderSide::none: return nullptr;
    case BorderSide::para_top: return side(para, &doc::Borders::top);
    case BorderSide::para_left: return side(para, &doc::Borders::left);
    case BorderSide::para_bottom: return side(para, &doc::Borders::bottom);
    case BorderSide::para_right: return side(para, &doc::Borders::right);
    case BorderSide::para_between: return side(para, &doc::Borders::between);
    case BorderSide::para_box: return side(para, &doc::Borders::top);
    case BorderSide::cell_top: return side(cell, &doc::Borders::top);
    case BorderSide::cell_left: return side(cell, &doc::Borders::left);
    case BorderSide::cell_bottom: return side(cell, &doc::Borders::bottom);
    case BorderSide::cell_right: return side(cell, &doc::Borders::right);
    case BorderSide::page_top: return side(page, &doc::Borders::top);
    case BorderSide::page_left: return side(page, &doc::Borders::left);
    case BorderSide::page_bottom: return side(page, &doc::Borders::bottom);
    case BorderSide::page_right: return side(page, &doc::Borders::right);
    case BorderSide::character:
      // A character border has no sides: one border stands for the whole frame.
      if (!st.chr.border) st.chr.border = doc::Border{doc::BorderStyle::Single, 0.5f, std::nullopt, 0};
      return &*st.chr.border;
  }
  return nullptr;
}

bool RtfReader::border_word(const Word& w, GroupState& st) {
  const std::string_view n = w.name;
  // Words that choose a side; the style, width, colour and space words after them act on it until
  // another side is chosen or the choice is reset.
  static constexpr std::array<std::pair<std::string_view, BorderSide>, 14> kSides{{
      {"brdrt", BorderSide::para_top},    {"brdrl", BorderSide::para_left},  {"brdrb", BorderSide::para_bottom},
      {"brdrr", BorderSide::para_right},  {"brdrbtw", BorderSide::para_between}, {"box", BorderSide::para_box},
      {"clbrdrt", BorderSide::cell_top},  {"clbrdrl", BorderSide::cell_left}, {"clbrdrb", BorderSide::cell_bottom},
      {"clbrdrr", BorderSide::cell_right}, {"pgbrdrt", BorderSide::page_top}, {"pgbrdrl", BorderSide::page_left},
      {"pgbrdrb", BorderSide::page_bottom}, {"pgbrdrr", BorderSide::page_right},
  }};
  for (const auto& [word, side] : kSides) {
    if (n == word) {
      st.border = side;
      // Called for its effect: naming a side is enough to create its default border, even if no
      // style word follows.
      border_target(st);
      return true;
    }
  }
  // "\brsp" belongs to borders but lacks the common prefix, hence the second test.
  if (!n.starts_with("brdr") && n != "brsp") return false;
  // Null when no side is chosen. The words below are then still taken but change nothing.
  doc::Border* b = border_target(st);
  for (const auto& [word, style] : kBorderStyles) {
    if (n == word) {
      if (b) b->style = style;
      return true;
    }
  }
  if (n == "brdrw") {
    // Twentieths of a point: 15 gives 0.75 points, and more than 240 is cut to 12 points.
    if (b) b->width = clamped_points(w, 0, 12);
  } else if (n == "brdrcf") {
    // An index without a colour clears the border's own colour.
    if (b) b->color = colour(param_or_zero(w));
  } else if (n == "brsp") {
    if (b) b->space = clamped_points(w, 0, 31);
  } else {
    return n.starts_with("brdr");  // the other border kinds read as the nearest: single
  }
  // A box gives every side the same border.
  if (st.border == BorderSide::para_box && st.para.borders && st.para.borders->top) {
    doc::Borders& all = *st.para.borders;
    all.left = all.bottom = all.right = all.top;
  }
  return true;
}

// ---- Paragraphs ----

bool RtfReader::para_word(const Word& w, GroupState& st) {
  const std::string_view n = w.name;
  doc::ParaProps& p = st.para;
  if (n == "pard") {
    // The paragraph starts from defaults: formatting, list, table membership and border side are
    // reset together, so nothing from the paragraph before leaks in. Character formatting is left
    // alone; "\plain" resets that.
    p = {};
    st.list_override.reset();
    st.list_level = 0;
    st.in_table = false;
    st.nesting = 1;
    st.border = BorderSide::none;
  } else if (n == "s") {
    // A style number not in the map keeps the style set before.
    if (const auto id = style_ids_.find(param_or_zero(w)); id != style_ids_.end()) p.style = id->second;
  } else if (n == "ql") p.align = doc::Align::Left;
  else if (n == "qc") p.align = doc::Align::Center;
  else if (n == "qr") p.align = doc::Align::Right;
  else if (n == "qj") p.align = doc::Align::Justify;
  else if (n == "qd") p.align = doc::Align::Distribute;
  else if (n == "li" || n == "lin") p.indentLeft = clamped_points(w, -1584, 1584);
  else if (n == "ri" || n == "rin") p.indentRight = clamped_points(w, -1584, 1584);
  else if (n == "fi") p.indentFirst = clamped_points(w, -1584, 1584);
  else if (n == "sb") p.spaceBefore = clamped_points(w, 0, 1584);
  else if (n == "sa") p.spaceAfter = clamped_points(w, 0, 1584);
  else if (n == "sl") {
    // The sign selects the rule: 240 means at least 12 points, -240 exactly 12, and 0 or 1000
    // single spacing. The negation is done in 64 bits because the smallest 32-bit value has no
    // positive counterpart.
    const std::int32_t v = param_or_zero(w);
    if (v == 0 || v == 1000) {
      p.lineSpacing = doc::LineSpacing::multiple(1);
    } else if (v < 0) {
      p.lineSpacing = doc::LineSpacing::exactly(std::min(static_cast<float>(-static_cast<std::int64_t>(v)) / 20.0f, 1584.0f));
    } else {
      p.lineSpacing = doc::LineSpacing::at_least(std::min(static_cast<float>(v) / 20.0f, 1584.0f));
    }
  } else if (n == "slmult") {
    // Reinterprets the value left by the "\sl" before it: 360 was stored as at least 18 points,
    // and 18 / 12 makes 1.5 lines. The result is no longer an at-least value, so repeating the
    // word does not divide twice. Exact spacing is not affected.
    if (switch_on(w) && p.lineSpacing && p.lineSpacing->rule == doc::LineSpacingRule::AtLeast) {
      p.lineSpacing = doc::LineSpacing::multiple(std::clamp(p.lineSpacing->value / 12.0f, 0.06f, 132.0f));
    }
  } else if (n == "keep") p.keepLines = switch_on(w);
  else if (n == "keepn") p.keepNext = switch_on(w);
  else if (n == "pagebb") p.pageBreakBefore = switch_on(w);
  else if (n == "widctlpar") p.widowControl = true;
  else if (n == "nowidctlpar") p.widowControl = false;
  else if (n == "contextualspace") p.contextualSpacing = switch_on(w);
  else if (n == "rtlpar") p.bidi = true;
  else if (n == "ltrpar") p.bidi = false;
  else if (n == "hyphpar") p.suppressHyphens = !switch_on(w);
  else if (n == "noline") p.suppressLineNumbers = true;
  else if (n == "outlinelevel") p.outlineLevel = static_cast<std::uint8_t>(std::clamp(param_or_zero(w), 0, 9));
  else if (n == "cbpat") {
    // Unlike the character shading, an index without a colour keeps the paragraph's shading.
    if (const auto rgb = colour(param_or_zero(w))) p.shading = *rgb;
  } else if (n == "ls") st.list_override = param_or_zero(w);
  else if (n == "ilvl") st.list_level = static_cast<std::uint8_t>(std::clamp(param_or_zero(w), 0, 8));
  else if (n == "intbl") st.in_table = true;
  else if (n == "itap") {
    // The level also decides table membership: "\itap0" takes the paragraph out of the table, 1 or
    // more puts it in, whatever "\intbl" said before.
    st.nesting = static_cast<std::uint32_t>(std::clamp(param_or_zero(w), 0, 64));
    st.in_table = st.nesting > 0;
  } else if (n == "tqr") pending_tab_.align = doc::TabAlign::Right;
  else if (n == "tqc") pending_tab_.align = doc::TabAlign::Center;
  else if (n == "tqdec") pending_tab_.align = doc::TabAlign::Decimal;
  else if (n == "tldot") pending_tab_.leader = doc::TabLeader::Dot;
  else if (n == "tlhyph") pending_tab_.leader = doc::TabLeader::Hyphen;
  else if (n == "tlul" || n == "tlth") pending_tab_.leader = doc::TabLeader::Underscore;
  else if (n == "tlmdot") pending_tab_.leader = doc::TabLeader::MiddleDot;
  else if (n == "tx" || n == "tb") {
    // Alignment and leader words come before the position they describe, so they collect in the
    // pending tab and the position word completes it. The exchange leaves a default tab behind, so
    // "\tqr\tx720\tx1440" makes a right tab at 36 points and then a default one at 72.
    doc::TabStop tab = std::exchange(pending_tab_, doc::TabStop{});
    tab.pos = clamped_points(w, 0, 1584);
    if (n == "tb") tab.align = doc::TabAlign::Bar;
    if (!p.tabs) p.tabs.emplace();
    // Further tab stops are dropped, though the word still counts as read.
    if (p.tabs->size() < 64) p.tabs->push_back(tab);
  } else {
    return false;
  }
  return true;
}

bool RtfReader::format_word(const Word& w, GroupState& st) {
  // Each handler answers false for words it does not know, and the first to take one ends the
  // search. A word added to an earlier handler therefore hides the same word in a later one.
  return char_word(w, st) || para_word(w, st) || border_word(w, st);
}

// ---- Sections and the document ----

bool RtfReader::section_word(const Word& w) {
  const std::string_view n = w.name;
  doc::SectionProps& s = section_;
  // A size outside 720 to 288000 twentieths of a point, that is 36 to 14400 points, is ignored and
  // the earlier one stays, so a zero or absent size cannot collapse the page.
  const auto page = [&](float& field) {
    if (w.has_param && w.param >= 720 && w.param <= 288000) field = static_cast<float>(w.param) / 20.0f;
  };
  // The sign is dropped: 1440 and -1440 both give 72 points. Larger values are cut to 1584.
  const auto margin = [&](float& field) {
    if (w.has_param) field = std::min(static_cast<float>(std::abs(w.param)) / 20.0f, 1584.0f);
  };
  if (n == "sectd") {
    s = document_section_;
    s.headers = section_.headers;
    s.footers = section_.footers;
    // From here on document_word leaves the current section alone and changes just the defaults
    // that later sections start from.
    section_started_ = true;
    pending_page_start_ = 1;
    // The pending line numbering is rebuilt from the section's new values, so words that follow
    // refine these and not the previous section's.
    lines_numbered_ = s.lineNumbers.has_value();
    pending_lines_ = s.lineNumbers.value_or(doc::LineNumbering{});
    // No column is selected, so column widths are ignored until "\colno" names one.
    column_ = 0;
  } else if (n == "sect") end_section();
  else if (n == "sbknone") s.start = doc::SectionStart::Continuous;
  else if (n == "sbkcol") s.start = doc::SectionStart::NextColumn;
  else if (n == "sbkpage") s.start = doc::SectionStart::NextPage;
  else if (n == "sbkeven") s.start = doc::SectionStart::EvenPage;
  else if (n == "sbkodd") s.start = doc::SectionStart::OddPage;
  else if (n == "pgwsxn") page(s.pageW);
  else if (n == "pghsxn") page(s.pageH);
  else if (n == "marglsxn") margin(s.marginLeft);
  else if (n == "margrsxn") margin(s.marginRight);
  else if (n == "margtsxn") margin(s.marginTop);
  else if (n == "margbsxn") margin(s.marginBottom);
  else if (n == "guttersxn") margin(s.gutter);
  else if (n == "headery") margin(s.header);
  else if (n == "footery") margin(s.footer);
  else if (n == "lndscpsxn") s.landscape = true;
  else if (n == "titlepg") s.titlePage = true;
  else if (n == "cols") s.columns.count = static_cast<std::uint32_t>(std::clamp(param_or_zero(w), 1, 45));
  else if (n == "colsx") s.columns.space = clamped_points(w, 0, 1584);
  else if (n == "linebetcol") s.columns.separator = true;
  else if (n == "colno") column_ = static_cast<std::size_t>(std::clamp(param_or_zero(w), 1, 45));
  else if (n == "colw" || n == "colsr") {
    if (column_ == 0) return true;
    // Columns are numbered from 1, and gaps are filled with zeros: after "\colno3" on an empty
    // list there are three entries and the last one is set.
    if (s.columns.widths.size() < column_) s.columns.widths.resize(column_, {0.0f, 0.0f});
    auto& [width, space] = s.columns.widths[column_ - 1];
    (n == "colw" ? width : space) = clamped_points(w, 0, 1584);
  } else if (n == "pgnstarts") {
    // The start number is remembered even while numbering is continuous, so the order does not
    // matter: "\pgnstarts5\pgnrestart" takes 5 at the restart, and "\pgnrestart\pgnstarts5"
    // restarts at 1 and then corrects it to 5.
    pending_page_start_ = static_cast<std::uint32_t>(std::clamp(param_or_zero(w), 0, 32767));
    if (s.pageNumStart) s.pageNumStart = pending_page_start_;
  } else if (n == "pgnrestart") s.pageNumStart = pending_page_start_;
  else if (n == "pgncont") s.pageNumStart.reset();
  else if (n.starts_with("pgn") && number_format(n.substr(3))) s.pageNumFormat = *number_format(n.substr(3));
  else if (n == "vertalt") s.valign = doc::VAlign::Top;
  else if (n == "vertalc" || n == "vertalj") s.valign = doc::VAlign::Center;
  else if (n == "vertalb") s.valign = doc::VAlign::Bottom;
  else if (n == "linemod" || n == "linex" || n == "linestarts" || n == "linerestart" || n == "lineppage" ||
           n == "linecont") {
    // Lines are numbered from a count of 1 or more ("\linemod0" is no numbering); the other
    // words describe the numbering, before or after the count.
    doc::LineNumbering& l = pending_lines_;
    if (n == "linemod") {
      const std::int32_t count = param_or_zero(w);
      // The stored count stays at least 1 even for "\linemod0"; whether lines are numbered is held
      // in `lines_numbered_` alone.
      l.countBy = static_cast<std::uint32_t>(std::clamp(count, 1, 100));
      lines_numbered_ = count >= 1;
    } else if (n == "linex") l.distance = clamped_points(w, 0, 1584);
    else if (n == "linestarts") l.start = static_cast<std::uint32_t>(std::clamp(param_or_zero(w), 0, 32767));
    else if (n == "linerestart") l.restart = doc::LineNumberRestart::Section;
    else if (n == "lineppage") l.restart = doc::LineNumberRestart::Page;
    else l.restart = doc::LineNumberRestart::Continuous;
    // The gathered values reach the section only while numbering is on. With "\linex360\linemod1"
    // the distance of 18 points waits in the pending values and arrives with the count.
    if (lines_numbered_) s.lineNumbers = l;
    else s.lineNumbers.reset();
  } else if (n == "rtlsect") s.rtl = true;
  else if (n == "ltrsect") s.rtl = false;
  else {
    return false;
  }
  return true;
}

bool RtfReader::document_word(const Word& w) {
  const std::string_view n = w.name;
  // A document word sets the section's too until a section states its own.
  const auto both = [&](float doc::SectionProps::*field, float value) {
    // The default is updated in either case; the current section follows only before its own
    // "\sectd".
    document_section_.*field = value;
    if (!section_started_) section_.*field = value;
  };
  const auto page = [&](float doc::SectionProps::*field) {
    // The same limits as for a section's own page size: 36 to 14400 points, with other values
    // ignored.
    if (w.has_param && w.param >= 720 && w.param <= 288000) both(field, static_cast<float>(w.param) / 20.0f);
  };
  const auto margin = [&](float doc::SectionProps::*field) {
    if (w.has_param) both(field, std::min(static_cast<float>(std::abs(w.param)) / 20.0f, 1584.0f));
  };
  if (n == "paperw") page(&doc::SectionProps::pageW);
  else if (n == "paperh") page(&doc::SectionProps::pageH);
  else if (n == "margl") margin(&doc::SectionProps::marginLeft);
  else if (n == "margr") margin(&doc::SectionProps::marginRight);
  else if (n == "margt") margin(&doc::SectionProps::marginTop);
  else if (n == "margb") margin(&doc::SectionProps::marginBottom);
  else if (n == "gutter") margin(&doc::SectionProps::gutter);
  else if (n == "landscape") {
    document_section_.landscape = true;
    if (!section_started_) section_.landscape = true;
  } else if (n == "facingp") doc_.settings.evenOddHeaders = true;
  else if (n == "margmirror") doc_.settings.mirrorMargins = true;
  else if (n == "deftab") {
    // Zero is ignored, so the distance between default tabs stays positive: 720 gives 36 points.
    if (w.has_param && w.param > 0) doc_.settings.defaultTab = std::min(points(w), 1584.0f);
  } else if (n == "hyphauto") doc_.settings.autoHyphenation = switch_on(w);
  else if (n.starts_with("ftnn") && number_format(n.substr(4))) doc_.settings.footnoteFormat = *number_format(n.substr(4));
  else if (n.starts_with("aftnn") && number_format(n.substr(5))) doc_.settings.endnoteFormat = *number_format(n.substr(5));
  else if (n == "revprot" || n == "revisions") doc_.settings.trackChanges = n == "revisions" || doc_.settings.trackChanges;
  else if (n == "ansicpg") {
    // Zero and negative numbers are ignored; the character set words below store the number of
    // their code page in the same member, so the last of these words wins.
    if (w.has_param && w.param > 0) document_codepage_ = static_cast<std::uint32_t>(w.param);
  } else if (n == "mac") document_codepage_ = 10000;
  else if (n == "pc") document_codepage_ = 437;
  else if (n == "pca") document_codepage_ = 850;
  else if (n == "deff") default_font_ = param_or_zero(w);
  else {
    return false;
  }
  return true;
}

// ---- Tables ----

bool RtfReader::table_word(const Word& w) {
  const std::string_view n = w.name;
  // Rows are built per story, so a table inside a note or comment does not disturb the one in the
  // body.
  TableBuild& t = story().table;
  if (n == "trowd") {
    // A row definition starts empty: cells, row and table properties and the left edge of the
    // previous row are dropped, so a row repeats whatever it needs.
    t.defs.clear();
    t.pending = CellDef{};
    t.row = doc::RowProps{};
    t.table = doc::TableProps{};
    t.left = 0;
  } else if (n == "trhdr") t.row.header = true;
  else if (n == "trkeep") t.row.cantSplit = true;
  else if (n == "trrh") {
    const std::int32_t v = param_or_zero(w);
    if (v != 0) {
      // The sign selects the rule: 400 is at least 20 points, -400 exactly 20, and 0 leaves the
      // height unset. Widening to 64 bits keeps abs valid for the smallest 32-bit value.
      t.row.height = std::min(static_cast<float>(std::abs(static_cast<std::int64_t>(v))) / 20.0f, 1584.0f);
      t.row.heightRule = v < 0 ? doc::HeightRule::Exact : doc::HeightRule::AtLeast;
    }
  } else if (n == "trleft") {
    // The raw value stays on the same scale as the right edges stored by "\cellx"; the indent is
    // the same distance in points, limited to 1584 either way.
    t.left = param_or_zero(w);
    t.table.indent = clamped_points(w, -1584, 1584);
  } else if (n == "trqc") t.table.align = doc::Align::Center;
  else if (n == "trqr") t.table.align = doc::Align::Right;
  else if (n == "trql") t.table.align = doc::Align::Left;
  else if (n == "trftsWidth") table_width_unit_ = param_or_zero(w);
  else if (n == "trwWidth") {
    // The unit word has to come before the width. Under unit 3 the width is in twentieths of a
    // point, under unit 2 in fiftieths of a percent: 2500 gives 50 percent. Widths under other
    // units are ignored.
    if (table_width_unit_ == 3 && w.param > 0) t.table.width = clamped_points(w, 0, 31680);
    if (table_width_unit_ == 2 && w.param > 0) t.table.widthPct = std::min(static_cast<float>(w.param) / 50.0f, 100.0f);
  } else if (n == "clcbpat") t.pending.props.shading = colour(param_or_zero(w));
  else if (n == "clvmgf") t.pending.props.vmerge = doc::VMerge::Restart;
  else if (n == "clvmrg") t.pending.props.vmerge = doc::VMerge::Continue;
  else if (n == "clmgf") t.pending.horizontal = Merge::first;
  else if (n == "clmrg") t.pending.horizontal = Merge::next;
  else if (n == "clvertalt") t.pending.props.valign = doc::VAlign::Top;
  else if (n == "clvertalc") t.pending.props.valign = doc::VAlign::Center;
  else if (n == "clvertalb") t.pending.props.valign = doc::VAlign::Bottom;
  else if (n == "clftsWidth") cell_width_unit_ = param_or_zero(w);
  else if (n == "clwWidth") {
    // Cells accept just the twentieths-of-a-point unit; under another one the cell keeps no width
    // of its own.
    if (cell_width_unit_ == 3 && w.param > 0) t.pending.props.width = clamped_points(w, 0, 31680);
  } else if (n == "cellx") {
    // "\cellx" ends a cell's definition: the words before it have filled the pending one, which is
    // stored with its right edge. Past 4096 cells the definition is dropped, but the pending one
    // is still reset.
    if (t.defs.size() < 4096) {
      t.pending.right = param_or_zero(w);
      t.defs.push_back(t.pending);
    }
    t.pending = CellDef{};
    // Otherwise a border word after this one would change the next cell, since the chosen side
    // refers to whichever definition is pending.
    state_.border = BorderSide::none;
  } else if (n == "cell") finish_cell();
  else if (n == "nestcell") {
    // Nested tables are not built: their cells become paragraphs of the surrounding cell and the
    // change is noted for the reader's report. The matching "\nestrow" is taken without effect.
    base::note_read_change(doc::flattened_tables_note(1));
    finish_paragraph(true);
  } else if (n == "row") finish_row();
  else if (n == "nestrow") {
  } else {
    return false;
  }
  return true;
}

// ---- The body ----

bool RtfReader::body_word(const Word& w) {
  const std::string_view n = w.name;
  // Tried in this order until one takes the word, so the document, section and table handlers see
  // it before the formatting ones. Words none of them knows fall through to the characters and
  // marks below.
  if (document_word(w) || section_word(w) || table_word(w) || format_word(w, state_)) return true;
  for (const auto& [word, ch] : kCharWords) {
    if (n == word) {
      emit_char(ch);
      return true;
    }
  }
  if (n == "par") {
    finish_paragraph(false);
  } else if (n == "field") {
    start_field();
  } else if (n == "fldrslt") {
    field_result();
  } else if (n == "ftnalt") {
    // The kind changes while the note is open, so what is read later, such as "\chftn", already
    // treats it as an endnote.
    if (story().kind == StoryKind::footnote) story().kind = StoryKind::endnote;
  } else if (n == "chftn") {
    // The mark of a note inside the note; the body's mark is the note's reference.
    const Story& s = story();
    if (s.kind == StoryKind::footnote || s.kind == StoryKind::endnote) {
      // A part of 0 means the note has no number to refer to, so no mark is written, though the
      // word is still taken.
      if (s.part != 0) {
        append_object(doc::InlineObject::NoteRef{s.kind == StoryKind::endnote ? doc::NoteKind::Endnote
                                                                              : doc::NoteKind::Footnote,
                                                 s.part, {}},
                      text_props());
      }
    }
  } else if (n == "chpgn") {
    // The page number is kept as a field, with "1" as the result shown until it is worked out.
    append_object(doc::InlineObject::Field{"PAGE", "1", false}, text_props());
  } else if (n == "chdate") {
    append_object(doc::InlineObject::Field{"DATE", "", false}, text_props());
  } else {
    // Tells the caller that the word is unknown here; nothing in the state has changed.
    return false;
  }
  return true;
}

}  // namespace rtf::read
