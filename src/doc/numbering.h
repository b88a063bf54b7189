// List definitions (abstract definitions and their instances), number formats, the built-in
// list kinds and the computation of a paragraph's list label.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "base/shared_id_map.h"
#include "doc/char_props.h"
#include "doc/enum_names.h"
#include "doc/para_props.h"

namespace doc {

enum class NumFormat : std::uint8_t {
  Decimal,
  UpperRoman,
  LowerRoman,
  UpperLetter,
  LowerLetter,
  Ordinal,
  CardinalText,
  OrdinalText,
  DecimalZero,
  Bullet,
  None,
};
template <>
struct EnumNames<NumFormat> {
  static constexpr std::array<std::string_view, 11> names{
      "decimal",      "upperRoman",  "lowerRoman",  "upperLetter", "lowerLetter", "ordinal",
      "cardinalText", "ordinalText", "decimalZero", "bullet",      "none"};
};
static_assert(enum_count<NumFormat>() == static_cast<std::size_t>(NumFormat::None) + 1);

// A format by its name, compared exactly; any other text gives decimal.
NumFormat parse_num_format(std::string_view name);

// The counter n written in the format (page numbers and note marks use it too).
std::string format_number(NumFormat format, std::uint32_t n);

// English number words in lower case, for n up to 999999 (larger n is capped).
std::string cardinal_words(std::uint32_t n);
// The ordinal words of n (capped at 999999), title-cased: "Twenty-First".
std::string ordinal_words(std::uint32_t n);

// Upper-cases the first character and every character after "-" or " ".
std::string title_case(std::string_view text);

enum class LevelSuffix : std::uint8_t { Tab, Space, Nothing };
template <>
struct EnumNames<LevelSuffix> {
  static constexpr std::array<std::string_view, 3> names{"tab", "space", "nothing"};
};

// One level of a list definition. A default-constructed level is the reader's starting
// level: start 1, decimal, "%1.", indent 36, hanging 18, restart on.
struct Level {
  std::uint32_t start = 1;
  NumFormat format = NumFormat::Decimal;
  std::string text = "%1.";  // "%1" to "%9" stand for the counters of levels 0 to 8
  Align align = Align::Left;
  float indent = 36;
  float hanging = 18;
  LevelSuffix suffix = LevelSuffix::Tab;
  CharProps chr;
  bool restart = true;
  std::optional<std::uint8_t> restartAfter;  // restarts only below this level index; 0: never
  std::optional<float> tab;
  bool legal = false;
  std::optional<std::string> style;

  // A bullet level: the character as its text, in a font that has it.
  static Level bullet(std::size_t index, char32_t ch);

  friend bool operator==(const Level&, const Level&) = default;
};

struct AbstractNum {
  std::uint32_t id = 0;
  std::optional<std::string> name;
  std::vector<Level> levels;

  friend bool operator==(const AbstractNum&, const AbstractNum&) = default;
};

struct Num {
  std::uint32_t id = 0;
  std::uint32_t abstractId = 0;
  std::vector<std::pair<std::uint8_t, std::uint32_t>> startOverrides;
  std::vector<std::pair<std::uint8_t, Level>> levelOverrides;

  friend bool operator==(const Num&, const Num&) = default;
};

// The built-in list templates of the list commands.
struct ListKind {
  enum class Kind : std::uint8_t {
    Bullet,
    CustomBullet,
    Number,
    NumberedParen,
    Outline,
    UpperLetter,
    LowerLetter,
    LowerLetterDot,
    LowerRoman,
    Legal,
  };
  Kind kind = Kind::Bullet;
  char32_t bullet = 0;  // the character of a custom bullet

  static ListKind of(Kind k) { return ListKind{k, 0}; }
  static ListKind custom_bullet(char32_t ch) { return ListKind{Kind::CustomBullet, ch}; }

  // "bullet", "number"/"numbered", "numberedParen", "outline", "upperLetter", "lowerLetter",
  // "lowerLetterDot", "lowerRoman", "legal"/"multilevel", or one character (a custom bullet).
  static std::optional<ListKind> parse(std::string_view text);

  // The kind's nine levels, index 0 to 8.
  std::vector<Level> levels() const;

  friend bool operator==(const ListKind&, const ListKind&) = default;
};

struct NumberingLookup;

// The counters of one list definition in a labelling pass: per level one more than the number
// the level gave last, 0 before it gives one (a level may count from 0).
using LevelCounters = std::array<std::uint64_t, 9>;

// Counts an item at level `index` (at most 8) whose level definitions, the instance's
// overrides else the definition's, are `defs` (null where there is none; the item's own is
// not null): the level goes on from the last number it gave, or from its start, and the
// deeper levels that restart after it start again.
void count_list_item(LevelCounters& count, const std::array<const Level*, 9>& defs, std::size_t index);
// Whether a deeper level's counter (a null definition: a level the list lacks) starts again
// after an item at level `index`.
bool restarts_after(const Level* deeper, std::size_t index);

// State of one pass over a document that computes list labels, in reading order. Copies
// share their structure: layout keeps one at every page start, and a document of many lists
// costs the same per list however many came before.
struct NumberingCounters {
  // By abstract id, per level one more than the number the level gave last (0: none yet).
  base::SharedIdMap<LevelCounters> counters;
  base::SharedIdMap<bool> seen_nums;
  // The pass's index of the list definitions by id, made on first use and made again when
  // the definitions it was made from are no longer the ones asked about; never compared.
  std::shared_ptr<const NumberingLookup> lookup;
  // The numbers the pass wrote last, by format and value: a label's higher levels repeat
  // from one item to the next. Never compared.
  struct NumberText {
    NumFormat format = NumFormat::None;
    std::uint32_t value = 0;
    std::string text;
  };
  std::array<NumberText, 16> number_texts;

  friend bool operator==(const NumberingCounters& a, const NumberingCounters& b) {
    return a.counters == b.counters && a.seen_nums == b.seen_nums;
  }
};

struct Numbering {
  std::vector<AbstractNum> abstracts;
  std::vector<Num> nums;

  // Lookups by id: the first record with the id.
  const AbstractNum* abstract_num(std::uint32_t id) const;
  const Num* num(std::uint32_t id) const;
  // The same through the pass's index, in constant time.
  const Num* num(std::uint32_t id, NumberingCounters& pass) const;

  // Adds a definition with the kind's levels and an instance of it; returns the num id.
  std::uint32_t add_list(const ListKind& kind);
  // A new instance of the same definition starting every level afresh; none for an
  // unknown id.
  std::optional<std::uint32_t> restart_num(std::uint32_t num_id);
  // The first instance whose definition's level 0 has the kind's format and template.
  std::optional<std::uint32_t> find_list_for_kind(const ListKind& kind) const;

  // Advances the counters for a paragraph of the list and returns its label with the
  // effective level; none when the list, its definition or the level is missing or the
  // level's format is none.
  std::optional<std::pair<std::string, Level>> level_label(NumberingCounters& counters,
                                                           std::uint32_t num_id,
                                                           std::uint8_t level) const;

  friend bool operator==(const Numbering&, const Numbering&) = default;
};

}  // namespace doc
