/*
 * Holds the field tables for the style sheet and the list definitions, from which their JSON is
 * both read and written. A sheet leads to its styles and from there to character, paragraph and
 * table formatting; a numbering leads to abstract definitions and to the nums that point at them.
 * Tables name each other by function, so their order in the file does not matter. Apart from the
 * tables there are only key lookups and one writer for the style kind.
 */
#include "engine/json/props_styles.h"

#include "engine/json/props_char.h"
#include "engine/json/props_para.h"
#include "engine/json/write.h"

namespace json {

namespace {

using doc::Level;
using doc::Style;
using doc::TableStyleParts;

}  // namespace

const Record<doc::StyleSheet>& style_sheet_record() {
  using doc::StyleSheet;
  // The last argument sets the starting value before any key is read. Without it a sheet lacking
  // "styles" would begin from a plain `StyleSheet`; with it, {} gives the built-in sheet
  // unchanged.
  static const Record<StyleSheet> r{
      "StyleSheet",
      {
          {"defaultChr", &StyleSheet::defaultChr, record(char_props_record), kDef},
          {"defaultPara", &StyleSheet::defaultPara, record(para_props_record), kDef},
          {"styles", &StyleSheet::styles, list(record(style_record)), kDef},
      },
      [](StyleSheet& s) { s = StyleSheet::builtin(); }};
  return r;
}

const Record<Style>& style_record() {
  // "basedOn", "next" and "linked" are read as plain text, and this table does not check that they
  // name an existing style. "table" is optional as a whole, so a style without table formatting
  // writes it as null rather than as an object of empty parts.
  static const Record<Style> r{
      "Style",
      {
          {"id", &Style::id, text, kDef},
          {"name", &Style::name, text, kDef},
          {"kind", &Style::kind, named<doc::StyleKind>(), kDef},
          {"basedOn", &Style::basedOn, text, kOpt},
          {"next", &Style::next, text, kOpt},
          {"linked", &Style::linked, text, kOpt},
          {"para", &Style::para, record(para_props_record), kDef},
          {"chr", &Style::chr, record(char_props_record), kDef},
          {"priority", &Style::priority, u32, kOpt},
          {"quick", &Style::quick, boolean, kDef},
          {"hidden", &Style::hidden, boolean, kDef},
          {"builtin", &Style::builtin, boolean, kDef},
          {"table", &Style::table, record(table_style_parts_record), kOpt},
      }};
  return r;
}

const Record<TableStyleParts>& table_style_parts_record() {
  using P = TableStyleParts;
  // The two kinds that recur in the rows below are made once as constants. They hold only the
  // descriptor functions, so no borders or character table is built here.
  static constexpr auto kBorders = record(borders_record);
  static constexpr auto kChr = record(char_props_record);
  // Fills and borders are optional, so an unset one is null and distinct from any real colour or
  // border set. The character parts use kDef instead and are written as objects even when nothing
  // in them is set. "totalBorderTop" is a single border with its own descriptor, separate from the
  // full set in "totalBorders".
  static const Record<P> r{
      "TableStyleParts",
      {
          {"borders", &P::borders, kBorders, kOpt},
          {"fill", &P::fill, rgb, kOpt},
          {"cellMargins", &P::cellMargins, array<4>(f32), kOpt},
          {"headerFill", &P::headerFill, rgb, kOpt},
          {"headerChr", &P::headerChr, kChr, kDef},
          {"headerBorders", &P::headerBorders, kBorders, kOpt},
          {"bandFill", &P::bandFill, rgb, kOpt},
          {"bandChr", &P::bandChr, kChr, kDef},
          {"bandBorders", &P::bandBorders, kBorders, kOpt},
          {"bandSize", &P::bandSize, u32, kOpt},
          {"firstColChr", &P::firstColChr, kChr, kDef},
          {"totalChr", &P::totalChr, kChr, kDef},
          {"totalBorderTop", &P::totalBorderTop, record(border_record), kOpt},
          {"firstColFill", &P::firstColFill, rgb, kOpt},
          {"firstColBorders", &P::firstColBorders, kBorders, kOpt},
          {"lastColFill", &P::lastColFill, rgb, kOpt},
          {"lastColChr", &P::lastColChr, kChr, kDef},
          {"lastColBorders", &P::lastColBorders, kBorders, kOpt},
          {"totalFill", &P::totalFill, rgb, kOpt},
          {"totalBorders", &P::totalBorders, kBorders, kOpt},
          {"colBandFill", &P::colBandFill, rgb, kOpt},
          {"colBandChr", &P::colBandChr, kChr, kDef},
          {"colBandBorders", &P::colBandBorders, kBorders, kOpt},
      }};
  return r;
}

const Record<doc::Numbering>& numbering_record() {
  using doc::Numbering;
  // A num refers to its abstract definition by number through "abstractId". The two lists are read
  // independently, and this table does not match one against the other.
  static const Record<Numbering> r{
      "Numbering",
      {
          {"abstracts", &Numbering::abstracts, list(record(abstract_num_record)), kDef},
          {"nums", &Numbering::nums, list(record(num_record)), kDef},
      }};
  return r;
}

const Record<doc::AbstractNum>& abstract_num_record() {
  using doc::AbstractNum;
  static const Record<AbstractNum> r{"AbstractNum",
                                     {
                                         {"id", &AbstractNum::id, u32, kDef},
                                         {"name", &AbstractNum::name, text, kOpt},
                                         {"levels", &AbstractNum::levels,
                                          list(record(level_record)), kDef},
                                     }};
  return r;
}

const Record<doc::Num>& num_record() {
  using doc::Num;
  // Both override lists hold pairs that start with a u8; the second part is a start number in one
  // and a complete level in the other. With both empty, the output has "startOverrides": [] but no
  // "levelOverrides" key.
  static const Record<Num> r{
      "Num",
      {
          {"id", &Num::id, u32, kDef},
          {"abstractId", &Num::abstractId, u32, kDef},
          {"startOverrides", &Num::startOverrides, list(pair(u8, u32)), kDef},
          {"levelOverrides", &Num::levelOverrides, list(pair(u8, record(level_record))), kDef,
           Omit::WhenEmpty},
      }};
  return r;
}

const Record<Level>& level_record() {
  // Shared by the levels of an abstract definition and the level overrides of a num, so a changed
  // row affects both. Unset "restartAfter" and "tab" leave no key, while an unset "style" is
  // written as null.
  static const Record<Level> r{
      "Level",
      {
          {"start", &Level::start, u32, kDef},
          {"format", &Level::format, named<doc::NumFormat>(), kDef},
          {"text", &Level::text, text, kDef},
          {"align", &Level::align, named<doc::Align>(), kDef},
          {"indent", &Level::indent, f32, kDef},
          {"hanging", &Level::hanging, f32, kDef},
          {"suffix", &Level::suffix, named<doc::LevelSuffix>(), kDef},
          {"chr", &Level::chr, record(char_props_record), kDef},
          {"restart", &Level::restart, boolean, kDef},
          {"restartAfter", &Level::restartAfter, u8, kOpt, Omit::WhenUnset},
          {"tab", &Level::tab, f32, kOpt, Omit::WhenUnset},
          {"legal", &Level::legal, boolean, kDef},
          {"style", &Level::style, text, kOpt},
      }};
  return r;
}

std::optional<std::size_t> style_field_id(std::string_view key) {
  return style_record().field_id(key);
}
std::optional<std::size_t> table_style_parts_field_id(std::string_view key) {
  return table_style_parts_record().field_id(key);
}
std::optional<std::size_t> level_field_id(std::string_view key) {
  return level_record().field_id(key);
}

base::Json to_value_style_kind(doc::StyleKind k) { return to_value(k, named<doc::StyleKind>()); }

}  // namespace json
