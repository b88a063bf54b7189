/*
 * Builds list definitions and turns list items into their labels. A Num names its AbstractNum by
 * id, and its overrides are laid over the abstract levels. level_label finds both records, applies
 * the start values when it first meets the instance, advances the counters and then fills the
 * level's text. NumberingCounters carries the state of one pass: the counts, the instances seen,
 * the cached number texts and the id index. Each call counts an item, so a pass must call
 * level_label once per item, in list order.
 */
#include "doc/numbering.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <optional>
#include <unordered_map>

#include "base/utf8.h"

namespace doc {
namespace {

constexpr std::uint32_t kMaxId = std::numeric_limits<std::uint32_t>::max();
constexpr std::size_t kLevelCount = 9;

// The smallest id from `from` on that no entry of `ids` uses.
std::uint32_t smallest_unused(std::vector<std::uint32_t> ids, std::uint32_t from) {
  std::sort(ids.begin(), ids.end());
  std::uint32_t candidate = from;
  for (const std::uint32_t id : ids) {
    if (id < candidate) continue;
    if (id > candidate) break;
    ++candidate;
  }
  return candidate;
}

// The largest id + 1; past the largest 32-bit id, the smallest free id from `from` on.
template <class Record>
std::uint32_t next_id(const std::vector<Record>& records, std::uint32_t from) {
  if (records.empty()) return from;
  std::uint32_t largest = 0;
  for (const Record& r : records) largest = std::max(largest, r.id);
  // Adding 1 to the largest 32-bit id would wrap to 0, which may be in use, so only then are the
  // gaps searched.
  if (largest < kMaxId) return std::max(largest + 1, from);
  std::vector<std::uint32_t> ids;
  ids.reserve(records.size());
  for (const Record& r : records) ids.push_back(r.id);
  return smallest_unused(std::move(ids), from);
}

// A numbered level of the built-in kinds: "%<i+1>" and the given ending.
Level numbered_level(std::size_t i, std::string_view ending, NumFormat format) {
  Level l;
  l.format = format;
  l.text = "%" + std::to_string(i + 1);
  l.text += ending;
  l.indent = static_cast<float>(i + 1) * 36;
  l.hanging = 18;
  return l;
}

struct KindName {
  std::string_view name;
  ListKind::Kind kind;
};
// Two kinds have a second name: "numbered" for Number and "multilevel" for Legal. Custom bullets
// have no entry, since ListKind::parse recognises them by their single character.
constexpr std::array<KindName, 11> kKindNames{{
    {"bullet", ListKind::Kind::Bullet},
    {"number", ListKind::Kind::Number},
    {"numbered", ListKind::Kind::Number},
    {"numberedParen", ListKind::Kind::NumberedParen},
    {"outline", ListKind::Kind::Outline},
    {"upperLetter", ListKind::Kind::UpperLetter},
    {"lowerLetter", ListKind::Kind::LowerLetter},
    {"lowerLetterDot", ListKind::Kind::LowerLetterDot},
    {"lowerRoman", ListKind::Kind::LowerRoman},
    {"legal", ListKind::Kind::Legal},
    {"multilevel", ListKind::Kind::Legal},
}};

constexpr std::array<char32_t, 3> kBullets{U'\u2022', U'\u25CB', U'\u25AA'};

// Formats of the three-level cycles of the numbered kinds.
using Cycle = std::array<NumFormat, 3>;
constexpr Cycle kDecimalCycle{NumFormat::Decimal, NumFormat::LowerLetter, NumFormat::LowerRoman};
constexpr Cycle kUpperLetterCycle{NumFormat::UpperLetter, NumFormat::LowerLetter,
                                  NumFormat::LowerRoman};
constexpr Cycle kLowerLetterCycle{NumFormat::LowerLetter, NumFormat::LowerRoman,
                                  NumFormat::Decimal};
constexpr Cycle kLowerRomanCycle{NumFormat::LowerRoman, NumFormat::LowerLetter, NumFormat::Decimal};
constexpr std::array<NumFormat, kLevelCount> kOutlineFormats{
    NumFormat::UpperRoman,  NumFormat::UpperLetter, NumFormat::Decimal,
    NumFormat::LowerLetter, NumFormat::LowerRoman,  NumFormat::Decimal,
    NumFormat::Decimal,     NumFormat::Decimal,     NumFormat::Decimal};

// `i` must be below kLevelCount, because kOutlineFormats is indexed by it directly; the other
// kinds repeat their formats every three levels.
Level kind_level(const ListKind& kind, std::size_t i) {
  const std::size_t d = i % 3;
  switch (kind.kind) {
    case ListKind::Kind::Bullet:
      return Level::bullet(i, kBullets[d]);
    case ListKind::Kind::CustomBullet:
      // The chosen character applies to the first level only; deeper levels use the built-in
      // bullets.
      return Level::bullet(i, i == 0 ? kind.bullet : kBullets[d]);
    case ListKind::Kind::Number:
      return numbered_level(i, ".", kDecimalCycle[d]);
    case ListKind::Kind::NumberedParen:
      return numbered_level(i, ")", kDecimalCycle[d]);
    case ListKind::Kind::Outline:
      return numbered_level(i, ".", kOutlineFormats[i]);
    case ListKind::Kind::UpperLetter:
      return numbered_level(i, ".", kUpperLetterCycle[d]);
    case ListKind::Kind::LowerLetter:
      return numbered_level(i, ")", kLowerLetterCycle[d]);
    case ListKind::Kind::LowerLetterDot:
      return numbered_level(i, ".", kLowerLetterCycle[d]);
    case ListKind::Kind::LowerRoman:
      return numbered_level(i, ".", kLowerRomanCycle[d]);
    case ListKind::Kind::Legal: {
      Level l;
      l.format = NumFormat::Decimal;
      l.text.clear();
      // Each level repeats the numbers of all levels above it: `i` of 2 gives "%1.%2.%3.". The
      // hanging width grows by 7 per level to leave room for the longer label.
      for (std::size_t k = 1; k <= i + 1; ++k) l.text += "%" + std::to_string(k) + ".";
      l.indent = 18 + 25 * static_cast<float>(i);
      l.hanging = 18 + 7 * static_cast<float>(i);
      return l;
    }
  }
  return Level{};
}

}  // namespace

// Picks a font by character: the three built-in bullets get one font, other characters outside
// ASCII a symbol font. ASCII characters and the en dash keep the level's default font.
Level Level::bullet(std::size_t index, char32_t ch) {
  Level l;
  l.format = NumFormat::Bullet;
  l.text.clear();
  base::utf8::append(l.text, ch);
  l.start = 1;
  l.indent = static_cast<float>(index + 1) * 36;
  l.hanging = 18;
  if (ch == U'\u2022' || ch == U'\u25CB' || ch == U'\u25AA') {
    l.chr.font = "Arial";
  } else if (ch >= 0x80 && ch != U'\u2013') {
    l.chr.font = "Segoe UI Symbol";
  }
  return l;
}

// Names are tried first. Otherwise the text must be exactly one code point, so "*" becomes a
// custom bullet while an unknown word gives no kind.
std::optional<ListKind> ListKind::parse(std::string_view text) {
  for (const KindName& k : kKindNames) {
    if (k.name == text) return ListKind::of(k.kind);
  }
  const auto one = base::utf8::decode(text, 0);
  if (one && one->length == text.size()) return ListKind::custom_bullet(one->scalar);
  return std::nullopt;
}

std::vector<Level> ListKind::levels() const {
  std::vector<Level> out;
  out.reserve(kLevelCount);
  for (std::size_t i = 0; i < kLevelCount; ++i) out.push_back(kind_level(*this, i));
  return out;
}

namespace {

// Where the first record of each id is: a table by id where the ids are not much more spread
// than the records are many (as the readers and commands number them), else a hash map.
class IdIndex {
 public:
  IdIndex() = default;
  template <class Record>
  explicit IdIndex(const std::vector<Record>& records) {
    if (records.empty()) return;
    const auto [low, high] = std::ranges::minmax_element(records, {}, &Record::id);
    // The table is used while it stays small in relation to the records: for 10 records the ids
    // may span up to 83. `high` is never below `low`, so the subtraction cannot wrap.
    if (high->id - low->id < 2 * records.size() + 64) {
      first_ = low->id;
      table_.assign(std::size_t{high->id - low->id} + 1, kNone);
      for (std::size_t i = 0; i < records.size(); ++i) {
        std::uint32_t& at = table_[records[i].id - first_];
        // A later record with the same id leaves the entry alone, so the index agrees with the
        // plain scans, which return the first match. try_emplace below does the same for the map.
        if (at == kNone) at = static_cast<std::uint32_t>(i);
      }
      return;
    }
    map_.reserve(records.size());
    for (std::size_t i = 0; i < records.size(); ++i) map_.try_emplace(records[i].id, i);
  }

  std::optional<std::size_t> find(std::uint32_t id) const {
    if (!table_.empty()) {
      // The comparison with `first_` must come first, as the subtraction would wrap for smaller
      // ids.
      if (id < first_ || id - first_ >= table_.size() || table_[id - first_] == kNone) return std::nullopt;
      return table_[id - first_];
    }
    const auto it = map_.find(id);
    if (it == map_.end()) return std::nullopt;
    return it->second;
  }

 private:
  static constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();
  std::uint32_t first_ = 0;
  std::vector<std::uint32_t> table_;
  std::unordered_map<std::uint32_t, std::size_t> map_;
};

}  // namespace

// The index of one pass: where the first record of each id is, in the definitions it was
// made from. Small definitions are scanned instead.
struct NumberingLookup {
  const Num* nums = nullptr;
  std::size_t num_count = 0;
  const AbstractNum* abstracts = nullptr;
  std::size_t abstract_count = 0;
  IdIndex num_at;
  IdIndex abstract_at;

  bool made_from(const Numbering& n) const {
    return nums == n.nums.data() && num_count == n.nums.size() && abstracts == n.abstracts.data() &&
           abstract_count == n.abstracts.size();
  }
};

namespace {

// Up to this many records, a lookup by id walks the vector and builds no index.
constexpr std::size_t kScannedRecords = 8;

// format_number through the pass's small cache of the numbers it wrote last.
const std::string& number_text(NumberingCounters& pass, NumFormat format, std::uint32_t value) {
  NumberingCounters::NumberText& slot =
      pass.number_texts[(value * 11u + static_cast<std::uint32_t>(format)) % pass.number_texts.size()];
  if (slot.format != format || slot.value != value) {
    slot = NumberingCounters::NumberText{format, value, format_number(format, value)};
  }
  return slot.text;
}

std::shared_ptr<const NumberingLookup> make_lookup(const Numbering& n) {
  auto lookup = std::make_shared<NumberingLookup>();
  lookup->nums = n.nums.data();
  lookup->num_count = n.nums.size();
  lookup->abstracts = n.abstracts.data();
  lookup->abstract_count = n.abstracts.size();
  lookup->num_at = IdIndex(n.nums);
  lookup->abstract_at = IdIndex(n.abstracts);
  return lookup;
}

// The first record of the id through the pass's index, which is made again when it no longer
// describes the records.
template <class Record>
const Record* indexed(const Numbering& n, NumberingCounters& pass, const std::vector<Record>& records,
                      IdIndex NumberingLookup::*at, std::uint32_t id) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (!pass.lookup || !pass.lookup->made_from(n)) pass.lookup = make_lookup(n);
    const std::optional<std::size_t> found = ((*pass.lookup).*at).find(id);
    if (!found) return nullptr;
    if (*found < records.size() && records[*found].id == id) return &records[*found];
    // The record found has another id, so the index is stale; dropping it makes the second attempt
    // build a new one.
    pass.lookup.reset();
  }
  return nullptr;
}

}  // namespace

const Num* Numbering::num(std::uint32_t id, NumberingCounters& pass) const {
  if (nums.size() <= kScannedRecords) return num(id);
  return indexed(*this, pass, nums, &NumberingLookup::num_at, id);
}

const AbstractNum* Numbering::abstract_num(std::uint32_t id) const {
  for (const AbstractNum& a : abstracts) {
    if (a.id == id) return &a;
  }
  return nullptr;
}

const Num* Numbering::num(std::uint32_t id) const {
  for (const Num& n : nums) {
    if (n.id == id) return &n;
  }
  return nullptr;
}

// Appends an abstract definition and an instance that refers to it, and returns the instance's id.
// In empty definitions these are abstract 0 and instance 1, as instance ids are given out from 1.
std::uint32_t Numbering::add_list(const ListKind& kind) {
  const std::uint32_t abstract_id = next_id(abstracts, 0);
  abstracts.push_back(AbstractNum{abstract_id, std::nullopt, kind.levels()});
  const std::uint32_t num_id = next_id(nums, 1);
  nums.push_back(Num{num_id, abstract_id, {}, {}});
  return num_id;
}

// Adds a new instance of the same abstract list. Instances share their counters through the
// abstract id, so the new one carries a start value for each level, which level_label applies when
// it first meets the instance. An unknown id changes nothing.
std::optional<std::uint32_t> Numbering::restart_num(std::uint32_t num_id) {
  const Num* old = num(num_id);
  if (!old) return std::nullopt;
  Num fresh;
  fresh.id = next_id(nums, 1);
  // Taken while `old` is still valid: the push_back below may reallocate `nums`.
  fresh.abstractId = old->abstractId;
  if (const AbstractNum* a = abstract_num(fresh.abstractId)) {
    // A level index is one byte; levels beyond 255 cannot be named by an override.
    const std::size_t count = std::min<std::size_t>(a->levels.size(), 256);
    fresh.startOverrides.reserve(count);
    for (std::size_t k = 0; k < count; ++k) {
      fresh.startOverrides.emplace_back(static_cast<std::uint8_t>(k), a->levels[k].start);
    }
  }
  const std::uint32_t id = fresh.id;
  nums.push_back(std::move(fresh));
  return id;
}

// Returns the first instance whose abstract list has the kind's format and text on level 0. Deeper
// levels and overrides are not compared, so Number and Legal, both decimal with "%1.", match the
// same lists.
std::optional<std::uint32_t> Numbering::find_list_for_kind(const ListKind& kind) const {
  const Level first = kind_level(kind, 0);
  // Indexing the abstract lists once spares a scan of them for each instance.
  std::unordered_map<std::uint32_t, const AbstractNum*> by_id;
  by_id.reserve(abstracts.size());
  for (const AbstractNum& a : abstracts) by_id.emplace(a.id, &a);  // the first one wins
  for (const Num& n : nums) {
    const auto it = by_id.find(n.abstractId);
    if (it == by_id.end() || it->second->levels.empty()) continue;
    const Level& level0 = it->second->levels.front();
    if (level0.format == first.format && level0.text == first.text) return n.id;
  }
  return std::nullopt;
}

// A count holds the current number plus 1, and 0 means the level has no number yet. With a start
// of 1 the first item stores 2 and the second 3. `defs[index]` must not be null; the other entries
// may be.
void count_list_item(LevelCounters& count, const std::array<const Level*, 9>& defs, std::size_t index) {
  if (count[index] == 0) {
    count[index] = std::uint64_t{defs[index]->start} + 1;
  } else if (count[index] <= kMaxId) {
    ++count[index];
  }
  for (std::size_t k = index + 1; k < kLevelCount; ++k) {
    if (restarts_after(defs[k], index)) count[k] = 0;
  }
}

// Decides whether an item on level `index` resets a deeper level. An undefined level is always
// reset, and one with `restart` off never. With `restartAfter` of 1, only items on level 0 reset
// it; without that value, every shallower level does.
bool restarts_after(const Level* deeper, std::size_t index) {
  return !deeper || (deeper->restart && (!deeper->restartAfter || index < *deeper->restartAfter));
}

std::optional<std::pair<std::string, Level>> Numbering::level_label(NumberingCounters& counters,
                                                                    std::uint32_t num_id,
                                                                    std::uint8_t level) const {
  const Num* n = num(num_id, counters);
  if (!n) return std::nullopt;
  const AbstractNum* a = abstracts.size() <= kScannedRecords
                             ? abstract_num(n->abstractId)
                             : indexed(*this, counters, abstracts, &NumberingLookup::abstract_at, n->abstractId);
  if (!a) return std::nullopt;

  // The effective definition of each level: the instance's override, else the abstract level.
  std::array<const Level*, kLevelCount> defs{};
  for (std::size_t k = 0; k < kLevelCount; ++k) {
    if (k < a->levels.size()) defs[k] = &a->levels[k];
  }
  std::array<bool, kLevelCount> overridden{};
  for (const auto& [k, l] : n->levelOverrides) {
    // The first override of a level wins, and overrides for levels outside the nine are ignored.
    if (k < kLevelCount && !overridden[k]) {
      defs[k] = &l;
      overridden[k] = true;
    }
  }

  // Levels past the ninth are treated as the ninth.
  const std::size_t index = std::min<std::size_t>(level, kLevelCount - 1);
  const Level* def = defs[index];
  // Returns before any counter is touched, so a level without a definition or with format None
  // neither counts nor resets others.
  if (!def || def->format == NumFormat::None) return std::nullopt;

  LevelCounters& count = counters.counters[a->id];
  // True only the first time this instance appears in the pass. The start is stored without the
  // extra 1, because count_list_item adds it: a start of 5 becomes 6, which stands for 5 on this
  // item's level.
  if (counters.seen_nums.try_emplace(num_id).second) {
    for (const auto& [k, s] : n->startOverrides) {
      if (k < kLevelCount) count[k] = s;
    }
  }
  // Must run before the text is filled in, which reads the new counts. Bullets are counted too, so
  // they also reset deeper levels.
  count_list_item(count, defs, index);

  std::string label;
  if (def->format == NumFormat::Bullet) {
    label = def->text;
  } else {
    const std::string& t = def->text;
    label.reserve(t.size());
    for (std::size_t i = 0; i < t.size(); ++i) {
      // Only "%" followed by a digit is a placeholder; a "%" at the end or before another
      // character is copied as text.
      if (t[i] != '%' || i + 1 >= t.size() || t[i + 1] < '0' || t[i + 1] > '9') {
        label += t[i];
        continue;
      }
      const int digit = t[i + 1] - '0';
      // "%1" to "%9" name levels 0 to 8, and "%0" is read as "%1". The index therefore stays
      // inside the nine levels.
      const std::size_t s = digit == 0 ? 0 : static_cast<std::size_t>(digit - 1);
      const Level* ls = defs[s];
      // A level with no number yet shows its start value, or 1 if it is undefined. Otherwise the
      // stored 1 is taken off: counts of 3 and 5 turn "%1.%2." into "2.4." with decimal formats.
      const std::uint32_t value = count[s] != 0 ? static_cast<std::uint32_t>(count[s] - 1) : ls ? ls->start : 1;
      // A level marked `legal` shows the numbers of other levels in decimal: a Roman "II" above it
      // appears as "2". Its own number keeps its format.
      const NumFormat format = ls && (s == index || !def->legal) ? ls->format : NumFormat::Decimal;
      label += number_text(counters, format, value);
      // Steps over the digit; the loop itself steps over the "%".
      ++i;
    }
  }
  return std::make_pair(std::move(label), *def);
}

}  // namespace doc
