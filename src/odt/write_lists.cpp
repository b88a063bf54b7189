/*
 * Turns the document's numbering into OpenDocument lists. While paragraphs are written,
 * list_item_of finds a paragraph's list and level, list_attributes names the list's style and ties
 * its later parts to the first, and item_start_value states a number where plain counting would
 * give another. These calls share the context's caches and counters, so they have to follow the
 * order of the text. list_styles_xml comes last and writes a style for the lists met on the way,
 * together with the character styles of their labels.
 */
#include "odt/write_lists.h"

#include <algorithm>
#include <map>
#include <set>

#include "base/utf8.h"
#include "doc/document.h"
#include "odt/write_props.h"
#include "odt/write_xml.h"

namespace odt::write {
namespace {

constexpr std::size_t kLevels = 9;

// The levels of the instance: its overrides, else its definition's.
std::array<const doc::Level*, kLevels> levels_of(WriteContext& ctx, std::uint32_t num) {
  // A level nobody defines stays null, and an unknown instance gives nine nulls. The pointers lead
  // into the document, which has to stay unchanged while they are cached.
  std::array<const doc::Level*, kLevels> out{};
  const doc::Num* instance = ctx.document.numbering.num(num, ctx.numbering);
  if (!instance) return out;
  const doc::AbstractNum* abstract = ctx.document.numbering.abstract_num(instance->abstractId);
  if (abstract) {
    for (std::size_t k = 0; k < kLevels && k < abstract->levels.size(); ++k) out[k] = &abstract->levels[k];
  }
  // If an instance overrides a level twice, the first override counts and the later ones are
  // ignored.
  std::array<bool, kLevels> overridden{};
  for (const auto& [k, level] : instance->levelOverrides) {
    if (k < kLevels && !overridden[k]) {
      out[k] = &level;
      overridden[k] = true;
    }
  }
  return out;
}

// Fills the cache on first use. list_styles_xml reads the cache and does not fill it, so a list
// gets its style because an earlier call came through here.
const std::array<const doc::Level*, kLevels>& cached_levels(WriteContext& ctx, std::uint32_t num) {
  const auto found = ctx.list_levels.find(num);
  if (found != ctx.list_levels.end()) return found->second;
  return ctx.list_levels.emplace(num, levels_of(ctx, num)).first->second;
}

// A label template ("%1.%2.") as ODF states it: the text before the first number and after
// the last, and how many levels' numbers it shows, when its numbers are the levels up to this
// one joined by full stops; else the whole template in the form "%1%.%2%.".
struct Template {
  std::string prefix;
  std::string suffix;
  std::size_t shown = 1;
  std::optional<std::string> full;
};

// For level 1, counted from 0, "%1.%2." has an empty prefix, the suffix "." and two numbers shown,
// with no need for full. "%1-%2" is not joined by a full stop, so full becomes "%1%-%2%".
Template parse_template(std::string_view text, std::size_t level) {
  Template out;
  std::vector<std::size_t> levels;  // 0-based, in order
  std::vector<std::pair<std::size_t, std::size_t>> places;
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] == '%' && text[i + 1] >= '1' && text[i + 1] <= '9') {
      levels.push_back(static_cast<std::size_t>(text[i + 1] - '1'));
      places.emplace_back(i, i + 2);
      ++i;
    }
  }
  // A template without numbers is kept whole as the suffix; shown being 0 makes list_style write
  // an empty number format.
  if (levels.empty()) {
    out.suffix = std::string(text);
    out.shown = 0;
    return out;
  }
  out.prefix = std::string(text.substr(0, places.front().first));
  out.suffix = std::string(text.substr(places.back().second));
  // The last number has to be this level's own, and there may be no more numbers than levels up to
  // it. The second test also keeps the subtraction below from going under zero.
  bool simple = levels.back() == level && levels.size() <= level + 1;
  for (std::size_t k = 0; simple && k < levels.size(); ++k) {
    // The numbers have to run upward without a gap to this level. For level 2 with "%2.%3" the
    // expected values are 1 and 2, which fit, so two levels are shown.
    if (levels[k] != level + 1 - levels.size() + k) simple = false;
    if (k > 0 && text.substr(places[k - 1].second, places[k].first - places[k - 1].second) != ".") simple = false;
  }
  out.shown = levels.size();
  if (!simple) {
    std::string full;
    std::size_t from = 0;
    // Copies the text between the numbers as it is and puts a second percent sign after each
    // number.
    for (const auto& [start, end] : places) {
      full += text.substr(from, start - from);
      full += text.substr(start, 2);
      full += '%';
      from = end;
    }
    full += text.substr(from);
    out.full = std::move(full);
  }
  return out;
}

std::string level_properties(const doc::Level& level) {
  std::string out = R"(<style:list-level-properties text:list-level-position-and-space-mode="label-alignment")";
  if (level.align == doc::Align::Center) attr(out, "fo:text-align", "center");
  if (level.align == doc::Align::Right) attr(out, "fo:text-align", "end");
  out += "><style:list-level-label-alignment";
  const std::string_view follow = level.suffix == doc::LevelSuffix::Space     ? "space"
                                  : level.suffix == doc::LevelSuffix::Nothing ? "nothing"
                                                                              : "listtab";
  attr(out, "text:label-followed-by", follow);
  // Without a tab stop of its own, the text after the label starts at the indent.
  if (level.suffix == doc::LevelSuffix::Tab) attr(out, "text:list-tab-stop-position", pt(level.tab.value_or(level.indent)));
  // The hanging part is a negative first-line indent: an indent of 36 with a hanging of 18 puts
  // the label at 18 and the text at 36.
  attr(out, "fo:text-indent", pt(-level.hanging));
  attr(out, "fo:margin-left", pt(level.indent));
  out += "/></style:list-level-properties>";
  return out;
}

// The named character styles of the labels' formatting: the document's own label styles
// (named "ListLabel …", as a package read back gives them) where one has the formatting, else
// new ones under names the document does not use, each written once.
class LabelStyles {
 public:
  explicit LabelStyles(const WriteContext& ctx) {
    for (const doc::Style& style : ctx.document.styles.styles) {
      // Both the name shown and the name written are taken, since a new style must clash with
      // neither.
      taken_.insert(style.name);
      taken_.insert(style_name(style.id));
      if (style.kind != doc::StyleKind::Character || !style.name.starts_with("ListLabel")) continue;
      doc::CharProps own = style.chr.without_link_and_tracking();
      own.style.reset();
      // The key is the written attributes, so two styles count as alike when they would be written
      // alike. The first one in the document is kept.
      names_.try_emplace(text_attributes(own), style_name(style.id));
    }
  }

  // Returns an empty name for a label without formatting of its own, and the caller then leaves
  // the attribute out.
  std::string name(const doc::CharProps& chr) {
    doc::CharProps own = chr.without_link_and_tracking();
    own.style.reset();
    const std::string text = text_attributes(own);
    if (text.empty()) return {};
    if (const auto found = names_.find(text); found != names_.end()) return found->second;
    // Written as a style of the document's own is (write_styles.cpp), so that a package read
    // back and saved again writes the same.
    std::string display;
    std::string name;
    do {
      // Counts on until both forms of the name are free: with ListLabel 1 in the document, the
      // first new style is ListLabel 2. The count is not set back, so later names go on from
      // there.
      ++count_;
      display = "ListLabel " + std::to_string(count_);
      name = "ListLabel" + std::to_string(count_);
    } while (taken_.contains(display) || taken_.contains(name));
    std::string style = "<style:style";
    attr(style, "style:name", name);
    attr(style, "style:display-name", display);
    attr(style, "style:family", "text");
    style += "><style:text-properties" + text + "/></style:style>";
    styles_.emplace_back(name, std::move(style));
    names_.emplace(text, name);
    return name;
  }

  std::vector<NamedStyle>& written() { return styles_; }

 private:
  std::map<std::string, std::string> names_;  // properties -> style name
  std::set<std::string> taken_;
  std::vector<NamedStyle> styles_;
  std::size_t count_ = 0;
};

std::string list_style(const std::array<const doc::Level*, kLevels>& levels, std::uint32_t num, LabelStyles& labels) {
  std::string out = "<text:list-style";
  attr(out, "style:name", "L" + std::to_string(num));
  out += ">";
  // OpenDocument has ten list levels and the document nine, so the tenth, like a level without a
  // definition, gets an empty number format and default positions.
  for (std::size_t k = 0; k < 10; ++k) {
    const std::string number = std::to_string(k + 1);
    // The index is held at the last level so that the tenth round doesn't read past the array.
    const doc::Level* level = levels[std::min(k, kLevels - 1)];
    if (!level || k >= kLevels) {
      out += R"(<text:list-level-style-number text:level=")" + number + R"(" style:num-format="">)" +
             level_properties(level && k < kLevels ? *level : doc::Level{}) + "</text:list-level-style-number>";
      continue;
    }
    const std::string label = labels.name(level->chr);
    if (level->format == doc::NumFormat::Bullet) {
      // A bullet is one character, so just the first of the text is used, cut by character and not
      // by byte. An empty text gets a round bullet.
      const std::string bullet = level->text.empty() ? std::string("\u2022") : std::string(base::utf8::take_chars(level->text, 1));
      out += R"(<text:list-level-style-bullet text:level=")" + number + '"';
      if (!label.empty()) attr(out, "text:style-name", label);
      attr(out, "text:bullet-char", bullet);
      out += ">" + level_properties(*level);
      // The label's font is stated again on the level itself, with nothing else of its formatting.
      if (level->chr.font) out += R"(<style:text-properties)" + text_attributes([&] {
                                     doc::CharProps font;
                                     font.font = level->chr.font;
                                     return font;
                                   }()) + "/>";
      out += "</text:list-level-style-bullet>";
      continue;
    }
    const Template t = parse_template(level->text, k);
    out += R"(<text:list-level-style-number text:level=")" + number + '"';
    if (!label.empty()) attr(out, "text:style-name", label);
    if (!t.prefix.empty()) attr(out, "style:num-prefix", t.prefix);
    attr(out, "style:num-suffix", t.suffix);
    attr(out, "style:num-format", t.shown == 0 ? std::string_view() : num_format(level->format));
    // One level shown and a start at 1 are the defaults in OpenDocument, so they are left out.
    if (t.shown > 1) attr(out, "text:display-levels", std::to_string(t.shown));
    if (t.full) attr(out, "loext:num-list-format", *t.full);
    if (level->start != 1) attr(out, "text:start-value", std::to_string(level->start));
    out += ">" + level_properties(*level) + "</text:list-level-style-number>";
  }
  out += "</text:list-style>";
  return out;
}

}  // namespace

std::optional<ListItem> list_item_of(WriteContext& ctx, const doc::Paragraph& paragraph,
                                     const doc::ParaProps* table_para) {
  const doc::EffectiveParaFormat format = ctx.styles.resolve_para(paragraph.props, table_para);
  // A list number of 0 means the paragraph is in no list.
  if (!format.numbering || format.numbering->num == 0) return std::nullopt;
  const std::array<const doc::Level*, kLevels>& levels = cached_levels(ctx, format.numbering->num);
  // A deeper level is held at the last one, so a 12 becomes 8. As an undefined level gives none,
  // the returned item points to a level that exists.
  const std::uint8_t level = std::min<std::uint8_t>(format.numbering->level, kLevels - 1);
  if (!levels[level]) return std::nullopt;
  return ListItem{format.numbering->num, level};
}

// Notes the list for list_styles_xml and returns the attributes of its next piece. The first piece
// gets an id, list1 for instance; the later ones name that id as the list they continue.
std::string list_attributes(WriteContext& ctx, std::uint32_t num) {
  ctx.list_styles.insert(num);
  std::string out;
  attr(out, "text:style-name", "L" + std::to_string(num));
  // An entry found here is taken to have its id already. item_start_value also creates entries, so
  // this has to run first for a new list.
  const auto [chain, added] = ctx.chains.try_emplace(num);
  if (added) {
    chain->second.xml_id = "list" + std::to_string(++ctx.list_ids);
    attr(out, "xml:id", chain->second.xml_id);
  } else {
    attr(out, "text:continue-list", chain->second.xml_id);
  }
  return out;
}

// Moves the counting on by one item, so it has to be called once for each item, in the order of
// the text.
std::optional<std::uint32_t> item_start_value(WriteContext& ctx, const ListItem& item) {
  const std::array<const doc::Level*, kLevels>& levels = cached_levels(ctx, item.num);
  ListChain& chain = ctx.chains[item.num];
  std::optional<std::uint32_t> stated;
  const doc::Level* def = levels[item.level];
  const bool numbered = def && def->format != doc::NumFormat::Bullet && def->format != doc::NumFormat::None;
  // The label is asked for first in the condition, so that call is made for bulleted levels too.
  if (ctx.document.numbering.level_label(ctx.numbering, item.num, item.level) && numbered) {
    const doc::Num* instance = ctx.document.numbering.num(item.num, ctx.numbering);
    const doc::LevelCounters* count = instance ? ctx.numbering.counters.find(instance->abstractId) : nullptr;
    if (count && (*count)[item.level] > 0) {
      const std::uint64_t value = (*count)[item.level] - 1;
      // The number a reader would reach by itself: one more than the last item's, or the level's
      // start when nothing has been counted. With a start of 1 and values 1, 2 and 7, the first
      // two match and nothing is stated; the third is expected to be 3, so 7 is stated and 8 is
      // expected next.
      const std::uint64_t natural = chain.counted[item.level] != 0 ? chain.counted[item.level] : def->start;
      if (value != natural) stated = static_cast<std::uint32_t>(std::min<std::uint64_t>(value, UINT32_MAX));
      chain.counted[item.level] = value + 1;
    }
  }
  // An item starts the levels below it afresh, so their next item is compared with their start
  // value again.
  for (std::size_t k = item.level + 1; k < chain.counted.size(); ++k) chain.counted[k] = 0;
  return stated;
}

std::string list_styles_xml(const WriteContext& ctx, std::vector<NamedStyle>& label_styles) {
  // One set of label styles serves the whole document, so lists with equal label formatting share
  // a style.
  LabelStyles labels(ctx);
  std::string lists;
  for (const std::uint32_t num : ctx.list_styles) {
    const auto found = ctx.list_levels.find(num);
    if (found != ctx.list_levels.end()) lists += list_style(found->second, num, labels);
  }
  for (NamedStyle& style : labels.written()) label_styles.push_back(std::move(style));
  return lists;
}

}  // namespace odt::write
