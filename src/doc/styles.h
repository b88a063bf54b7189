// The style sheet: document defaults, named styles, and the resolution that folds defaults,
// style chains and direct formatting into effective formats.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "doc/box.h"
#include "doc/char_props.h"
#include "doc/color.h"
#include "doc/enum_names.h"
#include "doc/out_of_line.h"
#include "doc/para_props.h"

namespace doc {

enum class StyleKind : std::uint8_t { Paragraph, Character, Table, Numbering };
template <>
struct EnumNames<StyleKind> {
  static constexpr std::array<std::string_view, 4> names{"paragraph", "character", "table",
                                                         "numbering"};
};

// Conditional formatting of a table style; every field inherits when unset (an empty
// CharProps sets nothing).
struct TableStyleParts {
  std::optional<Borders> borders;
  std::optional<Rgb> fill;
  std::optional<std::array<float, 4>> cellMargins;  // top, left, bottom, right
  std::optional<Rgb> headerFill;
  CharProps headerChr;
  std::optional<Borders> headerBorders;
  std::optional<Rgb> bandFill;
  CharProps bandChr;
  std::optional<Borders> bandBorders;
  std::optional<std::uint32_t> bandSize;  // rows per band
  CharProps firstColChr;
  CharProps totalChr;
  std::optional<Border> totalBorderTop;
  std::optional<Rgb> firstColFill;
  std::optional<Borders> firstColBorders;
  std::optional<Rgb> lastColFill;
  CharProps lastColChr;
  std::optional<Borders> lastColBorders;
  std::optional<Rgb> totalFill;
  std::optional<Borders> totalBorders;
  std::optional<Rgb> colBandFill;
  CharProps colBandChr;
  std::optional<Borders> colBandBorders;

  // Lays `other` over this record: character parts overlay, border sets merge side by side,
  // every other field set there replaces this one's.
  void overlay(const TableStyleParts& other);

  DOC_OUT_OF_LINE_MEMBERS(TableStyleParts);

  friend bool operator==(const TableStyleParts&, const TableStyleParts&) = default;
};

struct Style {
  std::string id;
  std::string name;
  StyleKind kind = StyleKind::Paragraph;
  std::optional<std::string> basedOn;
  std::optional<std::string> next;
  std::optional<std::string> linked;
  ParaProps para;
  CharProps chr;
  std::optional<std::uint32_t> priority;
  bool quick = false;
  bool hidden = false;
  bool builtin = false;
  Box<TableStyleParts> table;  // table styles only

  // Makers of the built-in character and table styles.
  static Style builtin_character(std::string id, std::string name, std::uint32_t priority,
                                 CharProps chr);
  static Style builtin_table(std::string id, std::string name, TableStyleParts parts);

  DOC_OUT_OF_LINE_MEMBERS(Style);

  friend bool operator==(const Style&, const Style&) = default;
};

// The effective formatting of one table style, every layer of its chain folded in.
struct ResolvedTableStyle {
  ParaProps para;
  CharProps chr;
  TableStyleParts parts;

  DOC_OUT_OF_LINE_MEMBERS(ResolvedTableStyle);

  friend bool operator==(const ResolvedTableStyle&, const ResolvedTableStyle&) = default;
};

struct StyleSheet {
  static constexpr std::size_t kMaxChain = 32;

  CharProps defaultChr;
  ParaProps defaultPara;
  std::vector<Style> styles;

  // No styles and empty defaults.
  static StyleSheet empty();
  // The sheet of a new document.
  static StyleSheet builtin();

  // The first style with exactly this id. References stay valid until the sheet changes.
  const Style* get(std::string_view id) const;
  // By id, else by display name ignoring the case of ASCII letters.
  const Style* find(std::string_view key) const;
  // The style `find` gives for the key; else, when the key names a built-in style of a new
  // document (by id or name), that style added to this sheet with any of its ancestors the
  // sheet lacks. Null when the key is neither here nor built in.
  const Style* find_or_add_builtin(std::string_view key);
  // When the sheet has no style with this id and a new document's sheet has one: that style
  // and the ancestors this sheet lacks, ancestors first. Empty otherwise.
  std::vector<Style> missing_builtin(std::string_view id) const;
  // Adds those styles, so that a built-in id a command applies is defined; true when it added
  // any.
  bool ensure_builtin(std::string_view id);
  // The style and its ancestors, root first, at most 32; empty for an unknown id. Missing
  // parents and cycles end the walk.
  std::vector<const Style*> style_chain(std::string_view id) const;

  // Lays the paragraph styles of the chain of `id` on `para` and `chr`, root first.
  void apply_para_chain(std::string_view id, ParaProps& para, CharProps& chr) const;

  EffectiveParaFormat resolve_para(const ParaProps& direct,
                                   const ParaProps* table_layer = nullptr) const;
  EffectiveCharFormat resolve_char(std::optional<std::string_view> para_style,
                                   const CharProps* table_layer, const CharProps& direct) const;
  std::optional<ResolvedTableStyle> resolve_table_style(std::string_view id) const;

  // An id that no style has: the name's letters and digits ("Style" when none), followed
  // by the first free number from 1 on when that is taken.
  std::string unique_style_id(std::string_view name) const;

  // Replaces the first style with the same id in place, else appends.
  void set_style(Style style);
  // Removes the first style with the id; its dependants take over its parent and lose
  // `next` and `linked` references to it.
  std::optional<Style> remove_style(std::string_view id);

  DOC_OUT_OF_LINE_MEMBERS(StyleSheet);

  friend bool operator==(const StyleSheet&, const StyleSheet&) = default;
};

// The sheet's lookups and resolutions through a table of its ids, made once for a pass over a
// whole document (its layout, its export) that resolves every paragraph and run: a sheet of
// thousands of styles then costs no scan of them per lookup. The sheet must not change while
// the lookup lives. Small sheets are scanned as `StyleSheet` does, without a table.
class StyleLookup {
 public:
  explicit StyleLookup(const StyleSheet& sheet);

  const StyleSheet& sheet() const { return *sheet_; }
  const Style* get(std::string_view id) const;
  std::vector<const Style*> style_chain(std::string_view id) const;
  void apply_para_chain(std::string_view id, ParaProps& para, CharProps& chr) const;
  EffectiveParaFormat resolve_para(const ParaProps& direct, const ParaProps* table_layer = nullptr) const;
  EffectiveCharFormat resolve_char(std::optional<std::string_view> para_style, const CharProps* table_layer,
                                   const CharProps& direct) const;
  std::optional<ResolvedTableStyle> resolve_table_style(std::string_view id) const;

  // Sheets with fewer styles are scanned.
  static constexpr std::size_t kIndexedFrom = 128;

 private:
  friend struct StyleSheet;
  struct Scanning {};
  StyleLookup(const StyleSheet& sheet, Scanning) : sheet_(&sheet) {}

  const StyleSheet* sheet_;
  std::unordered_map<std::string_view, const Style*> by_id_;  // the first style of each id
};

}  // namespace doc
