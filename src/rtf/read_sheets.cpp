// The tables of the file's header: fonts (with their code pages), colours, the style sheet
// (with each style's formatting and base style), the list and list override tables (into the
// document's numbering), the revision authors and the information group.
#include <algorithm>
#include <utility>

#include "base/ascii.h"
#include "base/utf8.h"
#include "doc/word_num_format.h"
#include "rtf/reader.h"

namespace rtf::read {
namespace {

// Upper bound on the fonts, colours, styles, revision authors, lists and overrides kept from one
// file, and on the bullet lists list_ref makes up, so that a huge or damaged header cannot grow
// the tables without end.
constexpr std::size_t kMaxTableEntries = 4096;

std::int32_t param_or_zero(const Word& w) { return w.has_param ? w.param : 0; }
// A switch word without a number turns its property on, and so does any number but 0: "\shidden"
// and "\shidden1" are on, "\shidden0" is off.
bool switch_on(const Word& w) { return !w.has_param || w.param != 0; }

// A \leveltext as the model's label template: its first character counts the characters after
// it that belong to the label; characters 0 to 8 stand for those levels' numbers.
std::string level_template(std::string_view text) {
  // With the characters 3, 0, ".", 1 the count is 3 and the result is "%1.%2". The loop stops at
  // the count or at the end of the text, whichever comes first, so a count larger than the text
  // does no harm.
  if (text.empty()) return {};
  const base::utf8::Decoded first = base::utf8::decode_lossy(text, 0);
  std::size_t count = first.scalar;
  std::string out;
  for (std::size_t i = first.length; i < text.size() && count > 0; --count) {
    const base::utf8::Decoded d = base::utf8::decode_lossy(text, i);
    i += d.length;
    if (d.scalar < 9) {
      out += '%';
      out += static_cast<char>('1' + d.scalar);
    } else if (d.scalar >= 0x20 && d.scalar != '%') {
      base::utf8::append(out, d.scalar);
    }
  }
  return out;
}

}  // namespace

// Looks up an entry by its position in the colour table. A negative index reads entry 0; an index
// past the end gives no colour, the same answer as an entry that named none.
std::optional<doc::Rgb> RtfReader::colour(std::int32_t index) const {
  const auto i = static_cast<std::size_t>(std::max(index, 0));
  return i < colours_.size() ? colours_[i] : std::nullopt;
}

// ---- Fonts, colours, styles, revision authors ----

void RtfReader::sheet_word(const Word& w) {
  const std::string_view n = w.name;
  switch (state_.dest) {
    case Dest::FontTable:
      if (n == "f") {
        font_number_ = param_or_zero(w);
        font_name_.clear();
        pending_font_codepage_.reset();
        pending_symbol_ = false;
      } else if (n == "fcharset") {
        // This and "\cpg" set the same field, so the later of the two words decides the code page.
        pending_font_codepage_ = formats::codepage::charset_codepage(param_or_zero(w));
        pending_symbol_ = param_or_zero(w) == 2;
      } else if (n == "cpg" && w.has_param && w.param > 0) {
        pending_font_codepage_ = static_cast<std::uint32_t>(w.param);
      }
      break;
    case Dest::ColorTable:
      if (n == "red" || n == "green" || n == "blue") {
        // Clamped before the cast, since a value such as 256 would otherwise wrap round to 0.
        const auto v = static_cast<std::uint8_t>(std::clamp(param_or_zero(w), 0, 255));
        (n == "red" ? pending_rgb_.r : n == "green" ? pending_rgb_.g : pending_rgb_.b) = v;
        // Tells an entry that spells out black, "\red0\green0\blue0;", from an empty one, ";",
        // which stands for no particular colour.
        colour_given_ = true;
      }
      break;
    case Dest::StyleSheet:
      if (n == "s" || n == "cs" || n == "ts" || n == "ds") {
        const std::int32_t p = param_or_zero(w);
        // Paragraph styles keep their number, the other kinds move to the negative side, so both
        // fit in one map: "\s10" is 10 and "\cs10" is -11. The -1 keeps "\cs0" (-1) apart from
        // "\s0". The lower bound is there because std::abs of the smallest 32-bit value overflows.
        style_number_ = n == "s" ? p : -1 - std::abs(std::max(p, -2147483647));
        pending_style_ = StyleEntry{};
        pending_style_.style.kind = n == "cs" ? doc::StyleKind::Character
                                    : n == "ts" ? doc::StyleKind::Table
                                                : doc::StyleKind::Paragraph;
        // With "\ds" the entry stays closed, so sheet_text neither collects its name nor stores
        // it.
        style_open_ = n != "ds";
        style_name_.clear();
        // The style's formatting is gathered in the group state by format_word and copied out by
        // finish_style, so it must start empty here or it would take in what the surrounding group
        // had set.
        state_.chr = {};
        state_.para = {};
        state_.list_override.reset();
        state_.list_level = 0;
      } else if (n == "sbasedon") {
        pending_style_.based_on = param_or_zero(w);
      } else if (n == "snext") {
        pending_style_.next = param_or_zero(w);
      } else if (n == "slink") {
        pending_style_.link = param_or_zero(w);
      } else if (n == "sqformat") {
        pending_style_.style.quick = true;
      } else if (n == "shidden" || n == "ssemihidden") {
        pending_style_.style.hidden = switch_on(w);
      } else if (n == "spriority") {
        pending_style_.style.priority = static_cast<std::uint32_t>(std::clamp(param_or_zero(w), 0, 99));
      } else {
        format_word(w, state_);
      }
      break;
    default: break;
  }
}

// Splits the text at each ";". What follows the last one stays in the name buffers, so a name may
// arrive over several calls: "Ari" and then "al;" store "Arial".
void RtfReader::sheet_text(std::string_view text) {
  while (!text.empty()) {
    const std::size_t semi = text.find(';');
    const std::string_view piece = text.substr(0, semi);
    switch (state_.dest) {
      case Dest::FontTable: font_name_.append(piece); break;
      case Dest::StyleSheet:
        if (style_open_) style_name_.append(piece);
        break;
      case Dest::RevisionTable: table_text_.append(piece); break;
      default: break;
    }
    if (semi == std::string_view::npos) return;
    switch (state_.dest) {
      case Dest::FontTable: finish_font(); break;
      case Dest::ColorTable: finish_colour(); break;
      case Dest::StyleSheet:
        if (style_open_) finish_style();
        break;
      case Dest::RevisionTable:
        // An empty name is stored too, because authors are referred to by position and leaving one
        // out would shift those after it.
        if (revision_authors_.size() < kMaxTableEntries) {
          revision_authors_.emplace_back(base::trim_ascii_space(table_text_));
        }
        table_text_.clear();
        break;
      default: break;
    }
    text.remove_prefix(semi + 1);
  }
}

void RtfReader::finish_font() {
  const std::string_view name = base::trim_ascii_space(font_name_);
  // An entry without a name is not stored. Once the table is full, a number it already holds can
  // still be redefined.
  if (!name.empty() && (fonts_.size() < kMaxTableEntries || fonts_.contains(font_number_))) {
    fonts_[font_number_] = std::string(name);
    symbol_fonts_[font_number_] = pending_symbol_;
    if (pending_font_codepage_) font_codepages_[font_number_] = *pending_font_codepage_;
  }
  font_name_.clear();
}

void RtfReader::finish_colour() {
  // Entries are added in file order, empty ones included, so that the indexes passed to colour()
  // match. When the table is full the surplus is dropped from the end, which leaves the earlier
  // indexes right.
  if (colours_.size() < kMaxTableEntries) {
    colours_.push_back(colour_given_ ? std::optional<doc::Rgb>(pending_rgb_) : std::nullopt);
  }
  pending_rgb_ = {};
  colour_given_ = false;
}

void RtfReader::finish_style() {
  // Closed first, so that text after the ";" is ignored until the next style word opens a new
  // entry.
  style_open_ = false;
  if (styles_.size() >= kMaxTableEntries && !styles_.contains(style_number_)) return;
  StyleEntry entry = std::move(pending_style_);
  pending_style_ = StyleEntry{};
  entry.style.name = std::string(base::trim_ascii_space(style_name_));
  // Reads the current group state, so this has to run before the style's group is left and its
  // state restored.
  entry.style.para = state_.para;
  entry.style.chr = state_.chr;
  entry.list_override = state_.list_override;
  entry.list_level = state_.list_level;
  styles_[style_number_] = std::move(entry);
}

// The styles get their ids once the style sheet is read, so that they can name each other.
void RtfReader::finish_style_sheet() {
  doc::StyleSheet& sheet = doc_.styles;
  for (auto& [number, entry] : styles_) {
    doc::Style& style = entry.style;
    if (style.name.empty()) style.name = number == 0 ? "Normal" : "Style " + std::to_string(number);
    // Paragraph style 0 is matched to the built-in "Normal" by id, whatever name the file gives
    // it; the others are matched by name.
    const doc::Style* known = number == 0 && style.kind == doc::StyleKind::Paragraph ? sheet.get("Normal")
                                                                                      : sheet.find(style.name);
    // Two styles of the file may lead to the same sheet style. The first keeps its id and the
    // second gets a fresh one, so that neither overwrites the other.
    const bool taken = known && std::any_of(style_ids_.begin(), style_ids_.end(),
                                            [&](const auto& entry) { return entry.second == known->id; });
    style.id = known && known->kind == style.kind && !taken ? known->id : sheet.unique_style_id(style.name);
    style_ids_[number] = style.id;
    // A heading style whose file does not give its outline level has its number's.
    std::string lower = style.name;
    for (char& c : lower) c = base::ascii_lower(c);
    // "Heading 3" has nine characters and ends in "3", so it gets outline level 2, counted from 0.
    // "heading 10" is too long to match and gets none.
    if (lower.starts_with("heading ") && !style.para.outlineLevel && lower.size() == 9 && lower[8] >= '1' &&
        lower[8] <= '9') {
      style.para.outlineLevel = static_cast<std::uint8_t>(lower[8] - '1');
    }
    doc::Style placeholder;
    placeholder.id = style.id;
    placeholder.name = style.name;
    placeholder.kind = style.kind;
    sheet.set_style(std::move(placeholder));
  }
  // A reference to a number the style sheet does not define becomes no reference.
  const auto id_of = [&](std::optional<std::int32_t> number) -> std::optional<std::string> {
    if (!number) return std::nullopt;
    const auto found = style_ids_.find(*number);
    return found == style_ids_.end() ? std::nullopt : std::optional<std::string>(found->second);
  };
  for (auto& [number, entry] : styles_) {
    doc::Style style = entry.style;
    style.basedOn = id_of(entry.based_on);
    // A style based on itself would send anyone following the base chain round in a circle.
    if (style.basedOn == style.id) style.basedOn.reset();
    style.next = id_of(entry.next);
    style.linked = id_of(entry.link);
    style.para.style.reset();
    style.chr.style = {};
    if (style.chr.rtl == false) style.chr.rtl.reset();  // "\ltrch" after complex-script words
    // The override number is kept as it stands, because the list tables come after the style sheet
    // in an RTF header and cannot be resolved yet.
    if (entry.list_override) style_lists_.emplace_back(style.id, *entry.list_override, entry.list_level);
    sheet.set_style(std::move(style));
  }
}

// ---- Lists ----

void RtfReader::list_word(const Word& w) {
  const std::string_view n = w.name;
  if (state_.dest == Dest::ListTable) {
    if (n == "list") {
      if (lists_.size() < kMaxTableEntries) lists_.emplace_back();
    } else if (n == "listid" && !lists_.empty()) {
      lists_.back().id = param_or_zero(w);
    }
    return;
  }
  if (lists_.empty() || lists_.back().levels.empty()) return;
  doc::Level& level = lists_.back().levels.back().level;
  if (n == "levelnfc" || n == "levelnfcn") {
    level.format = doc::num_format_of_word_code(param_or_zero(w));
  } else if (n == "levelstartat") {
    if (w.has_param) level.start = static_cast<std::uint32_t>(std::clamp(w.param, 0, 32767));
  } else if (n == "leveljc" || n == "leveljcn") {
    const std::int32_t jc = param_or_zero(w);
    level.align = jc == 1 ? doc::Align::Center : jc == 2 ? doc::Align::Right : doc::Align::Left;
  } else if (n == "levelfollow") {
    const std::int32_t f = param_or_zero(w);
    level.suffix = f == 1 ? doc::LevelSuffix::Space : f == 2 ? doc::LevelSuffix::Nothing : doc::LevelSuffix::Tab;
  } else if (n == "levellegal") {
    level.legal = switch_on(w);
  } else if (n == "levelnorestart") {
    // The word switches restarting off, hence the negation.
    level.restart = !switch_on(w);
  } else {
    // Fonts and indents of the level collect in the group state, from which finish_level takes
    // them.
    format_word(w, state_);
  }
}

// Completes the newest level from the formatting of the given group. Without a level text, a
// bullet level gets a round bullet and any other its own number and a full stop, such as "%2." for
// the second level.
void RtfReader::finish_level(const GroupState& group) {
  if (lists_.empty() || lists_.back().levels.empty()) return;
  ListLevelBuild& build = lists_.back().levels.back();
  doc::Level& level = build.level;
  const std::size_t index = lists_.back().levels.size() - 1;
  if (build.has_text) {
    level.text = level_template(build.text);
  } else if (level.format == doc::NumFormat::Bullet) {
    level.text = "\u2022";
  } else {
    level.text = "%" + std::to_string(index + 1) + ".";
  }
  // A level without a number format must not show the default number set above, so its text is
  // taken from the file alone, and is empty if there was none.
  if (level.format == doc::NumFormat::None) level.text = level_template(build.text);
  level.chr = group.chr;
  level.chr.style = {};
  // Without an indent of its own a level gets 36 per step, so the third (index 2) is at 108.
  level.indent = group.para.indentLeft.value_or(static_cast<float>(index + 1) * 36.0f);
  // A hanging indent is a negative first-line indent: -18 gives 18, while a positive one gives 0.
  level.hanging = group.para.indentFirst ? std::max(-*group.para.indentFirst, 0.0f) : 0.0f;
  if (group.para.tabs && !group.para.tabs->empty()) level.tab = group.para.tabs->front().pos;
}

void RtfReader::override_word(const Word& w) {
  const std::string_view n = w.name;
  if (n == "listoverride") {
    if (overrides_.size() < kMaxTableEntries) overrides_.emplace_back();
    return;
  }
  if (overrides_.empty()) return;
  OverrideBuild& o = overrides_.back();
  if (n == "listid") {
    o.list_id = param_or_zero(w);
  } else if (n == "ls") {
    o.number = param_or_zero(w);
  } else if (n == "lfolevel") {
    // The levels carry no number, so they are counted: the first "\lfolevel" is level 0, the next
    // 1, and from the ninth on it stays at 8.
    o.level = static_cast<std::uint8_t>(o.level ? std::min(*o.level + 1, 8) : 0);
    // Each level has to ask for its own start again; without "\listoverridestartat" its
    // "\levelstartat" is ignored.
    o.level_start = false;
  } else if (n == "listoverridestartat") {
    o.level_start = true;
  } else if (n == "levelstartat" && o.level && o.level_start) {
    o.starts.emplace_back(*o.level, static_cast<std::uint32_t>(std::clamp(param_or_zero(w), 0, 32767)));
  }
}

void RtfReader::finish_override() { build_numbering(); }

// Turns the lists into abstract numberings and the overrides into numberings that point at them.
// It does this once, so lists or overrides read after the first call are not picked up.
void RtfReader::build_numbering() {
  if (numbering_built_) return;
  numbering_built_ = true;
  doc::Numbering& numbering = doc_.numbering;
  std::map<std::int32_t, std::uint32_t> abstract_of;
  for (std::size_t k = 0; k < lists_.size(); ++k) {
    doc::AbstractNum a;
    a.id = static_cast<std::uint32_t>(k);
    for (const ListLevelBuild& level : lists_[k].levels) a.levels.push_back(level.level);
    if (a.levels.empty()) a.levels = doc::ListKind::of(doc::ListKind::Kind::Bullet).levels();
    numbering.abstracts.push_back(std::move(a));
    // If two lists share an id, the first one keeps it.
    abstract_of.try_emplace(lists_[k].id, static_cast<std::uint32_t>(k));
  }
  for (const OverrideBuild& o : overrides_) {
    const auto abstract = abstract_of.find(o.list_id);
    // An override of an unknown list is skipped, as is a repeat of a number already taken.
    if (abstract == abstract_of.end() || list_nums_.contains(o.number)) continue;
    doc::Num num;
    // Ids start at 1, which leaves 0 free for the "no list" answer of list_ref.
    num.id = static_cast<std::uint32_t>(numbering.nums.size() + 1);
    num.abstractId = abstract->second;
    num.startOverrides = o.starts;
    numbering.nums.push_back(std::move(num));
    list_nums_[o.number] = numbering.nums.back().id;
  }
}

// Translates an override number and level into a reference to the document's numbering, building
// the numbering first if that has not happened.
std::optional<doc::NumRef> RtfReader::list_ref(std::optional<std::int32_t> ls, std::uint8_t level) {
  if (!ls) return std::nullopt;
  build_numbering();
  auto found = list_nums_.find(*ls);
  // "\ls0" that no override defines is no list: a paragraph or style out of its style's list.
  if (found == list_nums_.end() && *ls == 0) return doc::NumRef{0, 0};
  if (found == list_nums_.end()) {
    // A list the tables do not define gives bullet items.
    if (list_nums_.size() >= kMaxTableEntries) return std::nullopt;
    // The new list is remembered under its number, so that further paragraphs with the same "\ls"
    // join it instead of each starting another.
    found = list_nums_.emplace(*ls, doc_.numbering.add_list(doc::ListKind::of(doc::ListKind::Kind::Bullet))).first;
  }
  return doc::NumRef{found->second, std::min<std::uint8_t>(level, 8)};
}

// ---- Information ----

void RtfReader::store_info() {
  std::string value(base::trim_ascii_space(info_text_));
  info_text_.clear();
  doc::CoreProps& core = doc_.core;
  switch (state_.info) {
    case InfoKind::title: core.title = std::move(value); break;
    case InfoKind::author: core.creator = std::move(value); break;
    case InfoKind::subject: core.subject = std::move(value); break;
    case InfoKind::keywords: core.keywords = std::move(value); break;
    case InfoKind::comment: core.description = std::move(value); break;
    case InfoKind::operator_: core.lastModifiedBy = std::move(value); break;
    case InfoKind::category: core.category = std::move(value); break;
  }
}

}  // namespace rtf::read
