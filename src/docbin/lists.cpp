/*
 * Builds the document's numbering from two areas of the table stream: the list definitions and the
 * instances that refer to them by id. In both, an array of fixed-size records comes first and data
 * of varying size follows, so a single running position must pass every item, even one that is not
 * used. read_lvl decodes a level and reports its size, and convert_level turns it into the
 * document's form. Damage ends the reading of what follows it but keeps what was already read.
 */
#include "docbin/lists.h"

#include <algorithm>
#include <limits>

#include "doc/word_num_format.h"

namespace docbin {
namespace {

constexpr std::size_t kMaxLists = 2000;
constexpr std::size_t kMaxInstances = 2000;
constexpr std::size_t kMaxTextUnits = 64;
constexpr std::uint32_t kMaxStart = 32767;
// A position past any stream, so every later slice fails; halving the maximum leaves room for the
// small steps still added to it without wrapping.
constexpr std::uint64_t kLost = std::numeric_limits<std::uint64_t>::max() / 2;

// A bullet's character: the usual one for a symbol-font bullet stored as a letter or as the
// font's code in the private range (U+F000 plus the code), else the character as stored (a
// symbol font's other characters are shown through the level's font).
char32_t bullet_char(std::uint16_t unit) {
  // 0xF0B7 becomes 0xB7 and so U+2022, while 0xF041 has no case below and is returned unchanged as
  // 0xF041.
  const char32_t code = unit >= 0xF000 && unit <= 0xF0FF ? char32_t{unit & 0xFFu} : char32_t{unit};
  switch (code) {
    case U'o': return U'\u25CB';
    case U'w':
    case U'x': return U'\u25CF';
    case 0xA7: return U'\u25AA';
    case 0xB7: return U'\u2022';
    default: return unit;
  }
}

}  // namespace

// The layout is 28 fixed bytes, the paragraph sprms, the character sprms, a unit count and the
// number text. The two sprm lengths stand in the fixed part in the opposite order, character
// first.
std::optional<std::pair<LvlRecord, std::size_t>> read_lvl(Bytes t, std::uint64_t pos) {
  const auto fixed = slice(t, pos, 28);
  if (!fixed) return std::nullopt;
  const Bytes f = *fixed;
  LvlRecord lvl;
  // Read as unsigned, so a negative start such as 0xFFFFFFFF also ends up at 32767.
  lvl.start = std::min(*u32_at(f, 0), kMaxStart);
  lvl.format = f[4];
  lvl.align = f[5] & 0x03;
  lvl.legal = (f[5] & 0x04) != 0;
  lvl.no_restart = (f[5] & 0x08) != 0;
  std::copy(f.begin() + 6, f.begin() + 15, lvl.placeholders.begin());
  lvl.follow = f[15];
  const std::size_t cb_chpx = f[24];
  const std::size_t cb_papx = f[25];
  // A sprm list that does not fit is skipped here, but the text after it then lies past the end
  // too and the level is refused below.
  if (const auto p = slice(t, pos + 28, cb_papx)) lvl.para_sprms.assign(p->begin(), p->end());
  if (const auto c = slice(t, pos + 28 + cb_papx, cb_chpx)) lvl.char_sprms.assign(c->begin(), c->end());
  const std::uint64_t text_at = pos + 28 + cb_papx + cb_chpx;
  const auto count = u16_at(t, text_at);
  if (!count || !fits(t.size(), text_at + 2, 2 * std::uint64_t{*count})) return std::nullopt;
  const std::size_t taken = std::min<std::size_t>(*count, kMaxTextUnits);
  lvl.text.reserve(taken);
  for (std::size_t i = 0; i < taken; ++i) lvl.text.push_back(*u16_at(t, text_at + 2 + 2 * i));
  // The size counts every unit, so the next definition is read from its own start.
  return std::pair{std::move(lvl), 30 + cb_papx + cb_chpx + 2 * std::size_t{*count}};
}

doc::Level convert_level(const LvlRecord& lvl, std::size_t index, const FontNames& fonts) {
  doc::Level level;
  std::string text;
  for (std::size_t i = 0; i < lvl.text.size(); ++i) {
    const std::uint16_t unit = lvl.text[i];
    // Positions count from 1, so the zeros in unused slots match nothing. With placeholders 1 and
    // 3, the units 0, '.', 1, '.' become "%1.%2.".
    const bool placeholder =
        std::find(lvl.placeholders.begin(), lvl.placeholders.end(), i + 1) != lvl.placeholders.end();
    // The unit is a level from 0 to 8, which keeps the written digit between 1 and 9.
    if (placeholder && unit < 9) {
      text.push_back('%');
      text.push_back(static_cast<char>('1' + unit));
    } else {
      // A number's text keeps its letters.
      append_utf8(text, doc::num_format_of_word_code(lvl.format) == doc::NumFormat::Bullet ? bullet_char(unit) : char32_t{unit});
    }
  }
  level.text = text.empty() ? "\u2022" : std::move(text);
  doc::ParaProps para;
  apply_para_sprms(para, lvl.para_sprms);
  // Without an indent of its own, a level gets 18 per depth: index 2 gives 54.
  level.indent = std::clamp(para.indentLeft.value_or(static_cast<float>(index + 1) * 18.0f), 0.0f, 1000.0f);
  // A hanging indent is stored as a negative first-line indent: -18 gives 18, and a positive one
  // is clamped to 0.
  level.hanging = para.indentFirst ? std::clamp(-*para.indentFirst, 0.0f, 1000.0f) : 18.0f;
  apply_char_sprms(level.chr, lvl.char_sprms, fonts);
  level.format = doc::num_format_of_word_code(lvl.format);
  level.align = lvl.align == 1 ? doc::Align::Center : (lvl.align == 2 ? doc::Align::Right : doc::Align::Left);
  level.suffix = lvl.follow == 1 ? doc::LevelSuffix::Space
                                 : (lvl.follow == 2 ? doc::LevelSuffix::Nothing : doc::LevelSuffix::Tab);
  level.restart = !lvl.no_restart;
  level.legal = lvl.legal;
  level.start = lvl.start;  // lists may count from 0
  level.restartAfter.reset();
  level.tab.reset();
  level.style.reset();
  return level;
}

std::vector<doc::Level> convert_levels(const std::vector<LvlRecord>& lvls, const FontNames& fonts) {
  std::vector<doc::Level> out;
  out.reserve(lvls.size());
  for (std::size_t i = 0; i < lvls.size(); ++i) out.push_back(convert_level(lvls[i], i, fonts));
  return out;
}

doc::Numbering read_numbering(Bytes t, const Fib& fib, const FontNames& fonts) {
  doc::Numbering numbering;
  const auto defs = fib.pair(pair::kListDefs);
  if (!defs) return numbering;
  const auto list_count = u16_at(t, defs->first);
  // Too many lists drop the numbering as a whole, whereas too many instances are only cut to the
  // first kMaxInstances.
  if (!list_count || *list_count < 1 || *list_count > kMaxLists) return numbering;

  // The defaults stand for a record that does not fit in the stream.
  struct ListDef {
    std::int32_t id = -1;
    std::size_t level_count = 9;
    std::vector<LvlRecord> levels;
  };
  std::vector<ListDef> lists(*list_count);
  const std::uint64_t records = std::uint64_t{defs->first} + 2;
  for (std::size_t i = 0; i < lists.size(); ++i) {
    if (const auto rec = slice(t, records + 28 * i, 28)) {
      lists[i].id = *i32_at(*rec, 0);
      lists[i].level_count = ((*rec)[26] & 0x01) ? 1 : 9;
    }
  }
  // The levels of all lists follow the last record back to back in list order, with no offsets of
  // their own. After one unreadable level the next cannot be located, so reading stops for all
  // later lists.
  std::uint64_t pos = records + 28 * std::uint64_t{lists.size()};
  bool reading = true;
  for (ListDef& list : lists) {
    for (std::size_t l = 0; reading && l < list.level_count; ++l) {
      auto lvl = read_lvl(t, pos);
      if (!lvl) {
        reading = false;
        break;
      }
      pos += lvl->second;
      list.levels.push_back(std::move(lvl->first));
    }
  }
  // A list without levels still gets its definition, because the instances below use a list's
  // index as its abstract id.
  for (std::size_t i = 0; i < lists.size(); ++i)
    numbering.abstracts.push_back(doc::AbstractNum{static_cast<std::uint32_t>(i), std::nullopt,
                                                   convert_levels(lists[i].levels, fonts)});

  const auto lfo = fib.pair(pair::kListOverrides);
  if (!lfo || lfo->second == 0) return numbering;
  const auto instance_count = u32_at(t, lfo->first);
  if (!instance_count) return numbering;
  const std::uint64_t inst_records = std::uint64_t{lfo->first} + 4;
  // Uses the full stated count, not the capped one, since the data starts after all records: 3
  // instances at offset 100 have records from 104 and data from 152.
  pos = inst_records + 16 * std::uint64_t{*instance_count};
  const std::size_t used = std::min<std::size_t>(*instance_count, kMaxInstances);
  for (std::size_t k = 1; k <= used; ++k) {
    std::int32_t id = -1;
    std::size_t level_records = 0;
    if (const auto rec = slice(t, inst_records + 16 * (k - 1), 16)) {
      id = *i32_at(*rec, 0);
      level_records = (*rec)[12];
    }
    const auto found = std::find_if(lists.begin(), lists.end(), [&](const ListDef& l) { return l.id == id; });
    pos += 4;  // the instance data's lead
    std::vector<std::pair<std::uint8_t, std::uint32_t>> starts;
    std::vector<std::pair<std::uint8_t, LvlRecord>> overrides;
    // The records are read even when the list is unknown or j is past 8, because pos has to reach
    // the next instance's data.
    for (std::size_t j = 0; j < level_records; ++j) {
      const auto rec = slice(t, pos, 8);
      if (!rec) {
        pos = kLost;  // later instances can no longer be found
        break;
      }
      pos += 8;
      const std::uint32_t start = std::min(*u32_at(*rec, 0), kMaxStart);
      const std::uint8_t flags = (*rec)[4];
      // The low four bits are the level, 0x10 marks a new start and 0x20 a full level definition
      // right after the record. Flags of 0x32 mean level 2 with both.
      const std::uint8_t level = flags & 0x0F;
      std::optional<LvlRecord> definition;
      if (flags & 0x20) {
        auto lvl = read_lvl(t, pos);
        if (!lvl) {
          pos = kLost;
          break;
        }
        pos += lvl->second;
        definition = std::move(lvl->first);
      }
      if (found == lists.end() || j >= 9) continue;
      if (flags & 0x10) starts.emplace_back(level, start);
      if (definition) overrides.emplace_back(level, std::move(*definition));
    }
    // A dropped instance still uses up its number, so the others keep their place in file order:
    // without the second, the ids are 1 and 3.
    if (found == lists.end()) continue;
    const std::size_t list_index = static_cast<std::size_t>(found - lists.begin());
    std::uint32_t abstract_id = static_cast<std::uint32_t>(list_index);
    if (!overrides.empty()) {
      // Works on a copy, as other instances may share the list's own definition. With 3 lists, the
      // first copy gets id 3. An override for a level the list lacks is ignored.
      std::vector<doc::Level> levels = numbering.abstracts[list_index].levels;
      for (const auto& [level, lvl] : overrides)
        if (level < levels.size()) levels[level] = convert_level(lvl, level, fonts);
      abstract_id = static_cast<std::uint32_t>(numbering.abstracts.size());
      numbering.abstracts.push_back(doc::AbstractNum{abstract_id, std::nullopt, std::move(levels)});
    }
    numbering.nums.push_back(doc::Num{static_cast<std::uint32_t>(k), abstract_id, std::move(starts), {}});
  }
  return numbering;
}

}  // namespace docbin
