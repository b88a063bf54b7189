/*
 * Reads list definitions (w:abstractNum) and list instances (w:num) into a local Numbering, then
 * moves it into the document. Levels begin from start values that a w:lvl overwrites piece by
 * piece, and read_level serves both definitions and the overrides of an instance. Definitions that
 * merely name a numbering style are collected as StyleLinks and resolved last, through the style
 * sheet and the lists just read.
 */
#include "docx/read/numbering.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>

#include "base/read_budget.h"
#include "base/utf8.h"
#include "doc/document.h"
#include "docx/read/run_props.h"
#include "docx/read/shared_props.h"
#include "docx/read/values.h"

namespace docx::read {
namespace {

// Levels are indexed 0 to 8.
constexpr std::size_t kLevels = 9;
constexpr std::string_view kLongLabelNote =
    "a list label longer than 64 characters was cut to 64, keeping its numbers";
constexpr float kLevelIndentStep = 36;
constexpr float kMaxNumTab = 1'584;

std::optional<std::uint32_t> u32_of(std::optional<std::string_view> text) {
  if (!text) return std::nullopt;
  const auto v = parse_int(*text);
  if (!v) return std::nullopt;
  // Out-of-range numbers are clamped, not refused: -3 becomes 0 and 5000000000 becomes 4294967295.
  // Text that is no integer gives none.
  return static_cast<std::uint32_t>(std::clamp<std::int64_t>(*v, 0, UINT32_MAX));
}

// The label template cut to `limit` characters without losing a number: the first "%1" to
// "%9" of each level stays where it stands, and the other characters are kept in order as long
// as they fit beside those.
std::string cut_level_text(std::string_view text, std::size_t limit) {
  // The limit counts characters, not bytes, so the sizes are compared only after take_chars has
  // cut.
  if (base::utf8::take_chars(text, limit).size() == text.size()) return std::string(text);
  const auto placeholder_at = [&](std::size_t i) {
    return text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9';
  };
  // First pass: count the characters to hold back for the first placeholder of each level. Slot 0
  // stands for "%1".
  std::array<bool, kLevels> seen{};
  std::size_t reserved = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!placeholder_at(i)) continue;
    bool& first = seen[static_cast<std::size_t>(text[i + 1] - '1')];
    // Seventy letters followed by "%1" with a limit of 64 reserve 2 and leave room for 62, so the
    // result is 62 letters and "%1".
    if (!first && reserved + 2 <= limit) reserved += 2;
    first = true;
    ++i;
  }
  // The second pass finds the first placeholders afresh while it copies.
  seen = {};
  std::size_t room = limit - reserved;  // for the other characters
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    // A repeat of a level already seen is not covered by the reserve; it goes on below and uses up
    // room like other text.
    if (placeholder_at(i) && !seen[static_cast<std::size_t>(text[i + 1] - '1')] && reserved >= 2) {
      seen[static_cast<std::size_t>(text[i + 1] - '1')] = true;
      reserved -= 2;
      out.append(text.substr(i, 2));
      i += 2;
      continue;
    }
    const std::string_view one = base::utf8::take_chars(text.substr(i), 1);
    if (room > 0) {
      out.append(one);
      --room;
    }
    // Moves on by at least one byte, so the loop ends even if no character could be taken.
    i += std::max<std::size_t>(one.size(), 1);
  }
  return out;
}

// A length attribute read only when it is one.
std::optional<float> length_attr(const XmlElement& e, std::string_view name) {
  return attr_twips(e, name);
}

// Indents and the number tab of a level. w:left wins over w:start and w:hanging over w:firstLine;
// lengths that are absent or unreadable leave the level's start value.
void read_level_ppr(const XmlElement& ppr, doc::Level& level) {
  if (const XmlElement* ind = ppr.child("w:ind")) {
    if (const auto left = length_attr(*ind, "w:left"))
      level.indent = *left;
    else if (const auto start = length_attr(*ind, "w:start"))
      level.indent = *start;
    if (const auto hanging = length_attr(*ind, "w:hanging"))
      level.hanging = *hanging;
    else if (const auto first = length_attr(*ind, "w:firstLine"))
      level.hanging = -*first;
  }
  if (const XmlElement* tabs = ppr.child("w:tabs")) {
    for (const XmlNode& n : tabs->children) {
      const XmlElement* tab = n.element();
      if (!tab || tab->name != "w:tab" || tab->attr("w:val") != "num") continue;
      if (const auto pos = attr_twips(*tab, "w:pos")) level.tab = std::clamp(*pos, -kMaxNumTab, kMaxNumTab);
      // The first "num" tab ends the search, even when its position could not be read.
      break;
    }
  }
}

// A definition's id and the style its w:numStyleLink names, kept until styles and lists can be
// joined.
struct StyleLink {
  std::uint32_t abstract_id;
  std::string style;
};

// The first record of each id, for lookups that must not scan the lists again and again.
template <class T>
std::unordered_map<std::uint32_t, T*> first_by_id(std::vector<T>& items) {
  // The pointers lead into `items`, so the vector must not grow or shrink while the map is in use.
  std::unordered_map<std::uint32_t, T*> out;
  out.reserve(items.size());
  for (T& item : items) out.try_emplace(item.id, &item);
  return out;
}

// A definition that only names a numbering style takes the levels of the definition that
// style's list uses.
void resolve_style_links(const ReadContext& ctx, const std::vector<StyleLink>& links,
                         doc::Numbering& numbering) {
  if (links.empty()) return;
  // The keys are views of the ids in the style sheet, which must stay unchanged during the
  // lookups.
  std::unordered_map<std::string_view, const doc::Style*> styles;
  for (const doc::Style& style : ctx.doc.styles.styles) styles.try_emplace(style.id, &style);
  const auto nums = first_by_id(numbering.nums);
  const auto abstracts = first_by_id(numbering.abstracts);
  for (const StyleLink& link : links) {
    const auto style = styles.find(map_style_id(ctx, link.style));
    if (style == styles.end() || !style->second->para.numbering) continue;
    const auto num = nums.find(style->second->para.numbering->num);
    // A style whose list uses the linking definition itself has no other levels to offer.
    if (num == nums.end() || num->second->abstractId == link.abstract_id) continue;
    const auto source = abstracts.find(num->second->abstractId);
    const auto target = abstracts.find(link.abstract_id);
    if (source == abstracts.end() || target == abstracts.end()) continue;
    // The whole list of levels is replaced, including those the linking definition described
    // itself.
    target->second->levels = source->second->levels;
  }
}

std::optional<doc::AbstractNum> read_abstract(const ReadContext& ctx, const XmlElement& e,
                                              std::vector<StyleLink>& links) {
  const auto id = u32_of(e.attr("w:abstractNumId"));
  if (!id) return std::nullopt;
  doc::AbstractNum a;
  a.id = *id;
  // Filling in nine levels first makes the indexed assignment below valid and gives undescribed
  // levels their start values.
  default_levels(0, kLevels, a.levels);
  for (const XmlNode& n : e.children) {
    const XmlElement* lvl = n.element();
    if (!lvl || lvl->name != "w:lvl") continue;
    const auto index = u32_of(lvl->attr("w:ilvl")).value_or(0);
    // An index of 9 or more is skipped here, whereas read_num moves it to the last level.
    if (index >= kLevels) continue;
    a.levels[index] = read_level(ctx, *lvl, index);
  }
  if (const XmlElement* link = e.child("w:numStyleLink"))
    if (const auto v = link->attr("w:val")) links.push_back(StyleLink{a.id, std::string(*v)});
  if (const auto name = e.child_val("w:name")) a.name = std::string(*name);
  return a;
}

std::optional<doc::Num> read_num(const ReadContext& ctx, const XmlElement& e) {
  const auto id = u32_of(e.attr("w:numId"));
  const auto abstract_id = u32_of(e.child_val("w:abstractNumId"));
  if (!id || !abstract_id) return std::nullopt;
  doc::Num num;
  num.id = *id;
  num.abstractId = *abstract_id;
  std::size_t seen = 0;
  for (const XmlNode& n : e.children) {
    const XmlElement* o = n.element();
    if (!o || o->name != "w:lvlOverride") continue;
    // Overrides that yield nothing count as well; the tenth ends the loop.
    if (seen++ == kMaxLevelOverrides) break;
    // A w:ilvl of 12 lands on level 8, and a missing one on level 0.
    const auto level = static_cast<std::uint8_t>(
        std::min<std::uint32_t>(u32_of(o->attr("w:ilvl")).value_or(0), kLevels - 1));
    const XmlElement* lvl = o->child("w:lvl");
    auto start = u32_of(o->child_val("w:startOverride"));
    // An explicit w:startOverride wins; otherwise the w:start of the replacing level also restarts
    // the instance.
    if (!start && lvl) start = u32_of(lvl->child_val("w:start"));
    if (start) num.startOverrides.emplace_back(level, *start);
    if (lvl) num.levelOverrides.emplace_back(level, read_level(ctx, *lvl, level));
  }
  return num;
}

}  // namespace

doc::Level start_level(std::size_t index) {
  doc::Level level;
  level.text.clear();
  // Level 0 gets 36 and level 8 gets 324.
  level.indent = static_cast<float>(index + 1) * kLevelIndentStep;
  return level;
}

void default_levels(std::size_t from, std::size_t to, std::vector<doc::Level>& out) {
  for (std::size_t i = from; i < to; ++i) out.push_back(start_level(i));
}

doc::Level read_level(const ReadContext& ctx, const XmlElement& lvl, std::size_t index) {
  std::vector<doc::Level> start;
  default_levels(index, index + 1, start);
  doc::Level level = std::move(start.front());
  if (const auto v = u32_of(lvl.child_val("w:start"))) level.start = *v;
  if (const XmlElement* fmt = lvl.child("w:numFmt"))
    level.format = doc::parse_num_format(fmt->attr("w:val").value_or(""));
  if (const XmlElement* text = lvl.child("w:lvlText")) {
    const std::string_view given = text->attr("w:val").value_or("");
    level.text = cut_level_text(given, kMaxLevelText);
    // Sizes differ only when something was dropped, so a label that fits causes no note.
    if (level.text.size() != given.size()) base::note_read_change(kLongLabelNote);
  }
  if (const auto jc = lvl.child_val("w:lvlJc")) level.align = align_from_jc(*jc);
  if (const XmlElement* ppr = lvl.child("w:pPr")) read_level_ppr(*ppr, level);
  if (const XmlElement* rpr = lvl.child("w:rPr")) level.chr = read_rpr(ctx, *rpr);
  if (const XmlElement* suff = lvl.child("w:suff")) {
    const auto v = suff->attr("w:val");
    level.suffix = v == "nothing" ? doc::LevelSuffix::Nothing
                   : v == "space" ? doc::LevelSuffix::Space
                                  : doc::LevelSuffix::Tab;
  }
  if (const auto legal = child_on_off(lvl, "w:isLgl")) level.legal = *legal;
  if (const auto restart = u32_of(lvl.child_val("w:lvlRestart"))) {
    // A w:lvlRestart of 0 turns restarting off. 1 to 9 turn it on and name the level; 12 turns it
    // on but leaves restartAfter as it was.
    level.restart = *restart != 0;
    if (*restart >= 1 && *restart <= kLevels) level.restartAfter = static_cast<std::uint8_t>(*restart);
  }
  if (const auto style = lvl.child_val("w:pStyle"); style && !style->empty())
    level.style = map_style_id(ctx, *style);
  return level;
}

DocxResult<void> read_numbering(ReadContext& ctx, std::string_view part_name) {
  if (!ctx.package) return {};
  auto parsed = xml_part(ctx, part_name);
  if (!parsed) return {};
  if (!*parsed) return docx_fail(std::move(parsed->error()));
  const XmlElement& root = (*parsed)->root();

  doc::Numbering numbering;
  std::vector<StyleLink> links;
  // The budgets fall for elements that turn out unreadable too, which bounds the work as well as
  // the result.
  std::size_t abstract_budget = kMaxListElements;
  std::size_t num_budget = kMaxListElements;
  for (const XmlNode& n : root.children) {
    const XmlElement* e = n.element();
    if (!e) continue;
    if (e->name == "w:abstractNum" && abstract_budget > 0) {
      --abstract_budget;
      if (auto a = read_abstract(ctx, *e, links)) numbering.abstracts.push_back(std::move(*a));
    } else if (e->name == "w:num" && num_budget > 0) {
      --num_budget;
      if (auto num = read_num(ctx, *e)) numbering.nums.push_back(std::move(*num));
    }
  }
  // Links wait until the loop is done because an instance or definition they need may stand later
  // in the part.
  resolve_style_links(ctx, links, numbering);
  ctx.doc.numbering = std::move(numbering);
  return {};
}

}  // namespace docx::read
