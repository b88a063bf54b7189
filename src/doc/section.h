// Section properties: page size and margins, text columns, header and footer stories, page
// and line numbering. Unlike character and paragraph properties these are plain values.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "doc/box.h"
#include "doc/char_props.h"
#include "doc/enum_names.h"
#include "doc/numbering.h"
#include "doc/out_of_line.h"
#include "doc/para_props.h"

namespace doc {

enum class SectionStart : std::uint8_t { NextPage, Continuous, EvenPage, OddPage, NextColumn };
template <>
struct EnumNames<SectionStart> {
  static constexpr std::array<std::string_view, 5> names{"nextPage", "continuous", "evenPage",
                                                         "oddPage", "nextColumn"};
};

// Vertical alignment of a page's text or of a table cell's content.
enum class VAlign : std::uint8_t { Top, Center, Bottom };
template <>
struct EnumNames<VAlign> {
  static constexpr std::array<std::string_view, 3> names{"top", "center", "bottom"};
};

enum class LineNumberRestart : std::uint8_t { Page, Section, Continuous };
template <>
struct EnumNames<LineNumberRestart> {
  static constexpr std::array<std::string_view, 3> names{"page", "section", "continuous"};
};

// Header (or footer) stories of a section by part id. `default_` is the key "default".
struct HeaderSet {
  std::optional<std::uint32_t> default_;
  std::optional<std::uint32_t> first;
  std::optional<std::uint32_t> even;

  friend bool operator==(const HeaderSet&, const HeaderSet&) = default;
};

struct Columns {
  std::uint32_t count = 1;
  float space = 36;  // between equal columns
  bool separator = false;
  std::vector<std::pair<float, float>> widths;  // (width, space after); empty: equal columns

  friend bool operator==(const Columns&, const Columns&) = default;
};

// How a section's document grid lays text on a fixed pitch (East Asian typography).
enum class DocGridType : std::uint8_t { Default, Lines, LinesAndChars, SnapToChars };
template <>
struct EnumNames<DocGridType> {
  static constexpr std::array<std::string_view, 4> names{"default", "lines", "linesAndChars",
                                                         "snapToChars"};
};

// A section's document grid as its file gave it, kept for the programs that lay text on it:
// the line pitch and the extra space of a character cell, in points.
struct DocGrid {
  DocGridType type = DocGridType::Default;
  std::optional<float> linePitch;
  std::optional<float> charSpace;

  friend bool operator==(const DocGrid&, const DocGrid&) = default;
};

struct LineNumbering {
  std::uint32_t countBy = 1;
  std::uint32_t start = 1;
  float distance = 0;
  LineNumberRestart restart = LineNumberRestart::Page;

  friend bool operator==(const LineNumbering&, const LineNumbering&) = default;
};

// A default-constructed record is the section of a new document: US Letter portrait with
// one-inch margins.
struct SectionProps {
  SectionStart start = SectionStart::NextPage;
  float pageW = 612;
  float pageH = 792;
  bool landscape = false;
  float marginTop = 72;
  float marginBottom = 72;
  float marginLeft = 72;
  float marginRight = 72;
  float header = 36;
  float footer = 36;
  float gutter = 0;
  Columns columns;
  HeaderSet headers;
  HeaderSet footers;
  bool titlePage = false;
  std::optional<std::uint32_t> pageNumStart;
  NumFormat pageNumFormat = NumFormat::Decimal;
  std::optional<LineNumbering> lineNumbers;
  VAlign valign = VAlign::Top;
  std::optional<Borders> pageBorders;
  bool rtl = false;
  std::optional<DocGrid> docGrid;
  Box<PropChange<SectionProps>> fmtChange;

  DOC_OUT_OF_LINE_MEMBERS(SectionProps);

  friend bool operator==(const SectionProps&, const SectionProps&) = default;

  // One (x, width) pair per text column, x from the start of the text area, in points.
  std::vector<std::pair<float, float>> column_layout() const;
};

}  // namespace doc
