// Inline objects: everything in a paragraph that is not plain text. Each object stands in the
// paragraph text as one U+FFFC and is matched to the paragraph's object list by order.
// Pictures, graphics, shapes and groups carry a placement (`Float`) that can take them out
// of the line.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "doc/box.h"
#include "doc/color.h"
#include "doc/effects.h"
#include "doc/enum_names.h"
#include "doc/freeform.h"
#include "doc/graphic.h"
#include "doc/math.h"
#include "doc/out_of_line.h"

namespace doc {

enum class Wrap : std::uint8_t {
  Inline, Square, Tight, Through, TopAndBottom, BehindText, InFrontOfText,
};
template <>
struct EnumNames<Wrap> {
  static constexpr std::array<std::string_view, 7> names{
      "inline", "square", "tight", "through", "topAndBottom", "behindText", "inFrontOfText"};
};
static_assert(enum_count<Wrap>() == static_cast<std::size_t>(Wrap::InFrontOfText) + 1);

enum class RelativeTo : std::uint8_t {
  Column, Margin, Page, Paragraph, LeftMargin, RightMargin, TopMargin, BottomMargin,
  InsideMargin, OutsideMargin, Character, Line,
};
template <>
struct EnumNames<RelativeTo> {
  static constexpr std::array<std::string_view, 12> names{
      "column",       "margin",        "page",          "paragraph",
      "leftMargin",   "rightMargin",   "topMargin",     "bottomMargin",
      "insideMargin", "outsideMargin", "character",     "line"};
};
static_assert(enum_count<RelativeTo>() == static_cast<std::size_t>(RelativeTo::Line) + 1);

enum class FloatAlign : std::uint8_t { Start, Center, End, Inside, Outside };
template <>
struct EnumNames<FloatAlign> {
  static constexpr std::array<std::string_view, 5> names{"start", "center", "end", "inside",
                                                         "outside"};
};

enum class NoteKind : std::uint8_t { Footnote, Endnote };
template <>
struct EnumNames<NoteKind> {
  static constexpr std::array<std::string_view, 2> names{"footnote", "endnote"};
};

// Four numbers in the order left, top, right, bottom.
using Sides = std::array<float, 4>;

// The placement of a picture, graphic, shape or group. With `wrap` inline the object stands in
// the line like a character. Lengths in points, `rot` in degrees.
struct Float {
  Wrap wrap = Wrap::Inline;
  RelativeTo hRel = RelativeTo::Column;
  RelativeTo vRel = RelativeTo::Paragraph;
  float x = 0;
  float y = 0;
  std::optional<FloatAlign> hAlign;
  std::optional<FloatAlign> vAlign;
  float dist = 0;        // from the text at the left and right
  float distTop = 0;
  float distBottom = 0;
  Sides effect{};        // how far effects reach beyond the object
  float rot = 0;
  bool flipH = false;
  bool flipV = false;
  // Inside a table cell, whether the object lays out in its cell: alignments to the page or
  // the margins then align it in the cell instead.
  bool layoutInCell = true;

  // Every field compared, floats exactly (a NaN equals nothing).
  friend bool operator==(const Float&, const Float&) = default;
};

struct GroupChild;

// The kinds of inline object. They are also reachable as InlineObject::Image and so on.
namespace obj {

struct Image {
  std::string media;  // name in the document's media store
  float w = 0;
  float h = 0;
  std::string alt;
  Float float_;
  Sides crop{};  // fractions cut off at the left, top, right and bottom edges
  Shared<EmbeddedObject> embed;  // not part of the JSON form
  friend bool operator==(const Image&, const Image&) = default;
};

// A chart or diagram held as vector items.
struct Graphic {
  float w = 0;
  float h = 0;
  std::string alt;
  Float float_;
  Shared<::doc::Graphic> graphic;
  friend bool operator==(const Graphic&, const Graphic&) = default;
};

struct Shape {
  ShapeKind kind = ShapeKind::Rectangle;
  float w = 0;
  float h = 0;
  std::optional<Rgb> fill;
  std::optional<Rgb> stroke;
  float stroke_width = 0;
  Float float_;
  std::optional<std::uint32_t> story;  // text-box part holding the shape's text
  Shared<Freeform> freeform;
  ShapeEffects effects;
  friend bool operator==(const Shape&, const Shape&) = default;
};

struct Group {
  float w = 0;
  float h = 0;
  Float float_;
  float ch_w = 0;  // size of the children's coordinate space
  float ch_h = 0;
  std::vector<GroupChild> children;
  friend bool operator==(const Group&, const Group&) = default;
};

struct Field {
  std::string instr;
  std::string result;
  bool locked = false;
  friend bool operator==(const Field&, const Field&) = default;
};

// Start of a complex field whose result runs up to the matching FieldEnd.
struct FieldStart {
  std::string instr;
  bool locked = false;
  friend bool operator==(const FieldStart&, const FieldStart&) = default;
};

struct FieldEnd {
  friend bool operator==(const FieldEnd&, const FieldEnd&) = default;
};

struct NoteRef {
  NoteKind kind = NoteKind::Footnote;
  std::uint32_t id = 0;  // the note's part
  std::string custom;    // custom reference mark; empty for an automatic number
  friend bool operator==(const NoteRef&, const NoteRef&) = default;
};

struct BookmarkStart {
  std::string name;
  friend bool operator==(const BookmarkStart&, const BookmarkStart&) = default;
};

struct BookmarkEnd {
  std::string name;
  friend bool operator==(const BookmarkEnd&, const BookmarkEnd&) = default;
};

struct CommentStart {
  std::uint32_t id = 0;
  friend bool operator==(const CommentStart&, const CommentStart&) = default;
};

struct CommentEnd {
  std::uint32_t id = 0;
  friend bool operator==(const CommentEnd&, const CommentEnd&) = default;
};

struct Equation {
  std::string linear;  // the equation in linear form
  bool display = false;
  Shared<Math> math;   // the equation tree
  friend bool operator==(const Equation&, const Equation&) = default;
};

// Markup kept from a file without being interpreted.
struct Opaque {
  std::string format;
  std::string xml;
  std::string text;  // its plain text
  friend bool operator==(const Opaque&, const Opaque&) = default;
};

// A horizontal rule: a line across the text of its paragraph. Its length is `w` points, or
// `percent` of the text width where `w` is 0; `h` is its thickness in points. Without a colour
// it is drawn grey; `solid` leaves out the shaded edge of a raised line.
struct Rule {
  float w = 0;
  float percent = 100;
  float h = 1.5f;
  std::optional<Rgb> color;
  FloatAlign align = FloatAlign::Center;  // start, center or end
  bool solid = false;
  friend bool operator==(const Rule&, const Rule&) = default;
};

}  // namespace obj

struct InlineObject {
  using Image = obj::Image;
  using Graphic = obj::Graphic;
  using Shape = obj::Shape;
  using Group = obj::Group;
  using Field = obj::Field;
  using FieldStart = obj::FieldStart;
  using FieldEnd = obj::FieldEnd;
  using NoteRef = obj::NoteRef;
  using BookmarkStart = obj::BookmarkStart;
  using BookmarkEnd = obj::BookmarkEnd;
  using CommentStart = obj::CommentStart;
  using CommentEnd = obj::CommentEnd;
  using Equation = obj::Equation;
  using Opaque = obj::Opaque;
  using Rule = obj::Rule;

  using Value = std::variant<Image, Graphic, Shape, Group, Field, FieldStart, FieldEnd, NoteRef,
                             BookmarkStart, BookmarkEnd, CommentStart, CommentEnd, Equation,
                             Opaque, Rule>;
  Value value;

  // Copies, moves and comparisons visit all fifteen kinds: compiled once, in the model.
  DOC_OUT_OF_LINE_MEMBERS(InlineObject);
  template <class T>
    requires std::is_constructible_v<Value, T&&>
  InlineObject(T&& v) : value(std::forward<T>(v)) {}  // NOLINT: implicit from a variant

  template <class T>
  bool is() const { return std::holds_alternative<T>(value); }
  template <class T>
  const T* get_if() const { return std::get_if<T>(&value); }
  template <class T>
  T* get_if() { return std::get_if<T>(&value); }

  // The value of the JSON tag "type".
  std::string_view type_name() const;

  // The placement of a picture, graphic, shape or group; none for other kinds.
  const Float* placement() const;
  Float* placement();
  // Displayed size of a picture, graphic, shape or group; none for other kinds.
  std::optional<std::pair<float, float>> size() const;

  // What the object contributes to a paragraph's plain text: a field's result, an equation's
  // linear text, an opaque object's text; nothing for every other kind.
  std::string_view plain_text() const;

  // Every field compared: texts byte for byte, floats exactly, shared records by value, group
  // children in order.
  friend bool operator==(const InlineObject&, const InlineObject&);
};

// Values of the tag "type", in the order of InlineObject::Value.
inline constexpr std::array<std::string_view, 15> kInlineObjectTypes{
    "image",         "graphic",     "shape",        "group",      "field",
    "fieldStart",    "fieldEnd",    "noteRef",      "bookmarkStart", "bookmarkEnd",
    "commentStart",  "commentEnd",  "equation",     "opaque",     "rule"};
static_assert(kInlineObjectTypes.size() == std::variant_size_v<InlineObject::Value>);

// A member of a group, placed in the group's coordinate space of ch_w by ch_h.
struct GroupChild {
  float x = 0;
  float y = 0;
  InlineObject obj;  // any kind; groups nest

  friend bool operator==(const GroupChild&, const GroupChild&) = default;
};

// Degrees in [0, 360): a rotation that is not finite gives 0; the rest is taken modulo 360,
// negatives made positive; a result that rounds to 360 gives 0.
float normalize_rotation(float degrees);

// The room a floating object's effects take: each `effect` value, 0 when not finite and
// otherwise clamped to 0..1584 points.
Sides clamp_margins(const Float& f);

// Half of what the bounding box of the object of width by height, rotated by `f.rot`, adds on
// each axis (negative where it shrinks): (dx, dy). Non-finite input counts as 0; sizes are
// clamped to 0..4000 points.
std::pair<float, float> rotation_extents(const Float& f, float width, float height);

// The words of a field instruction, split at Unicode white space.
std::vector<std::string_view> field_words(std::string_view instruction);

// The field's keyword: the instruction's first word without leading "=", ASCII letters
// upper-cased; empty for an instruction without words.
std::string field_keyword(std::string_view instruction);

// True when the instruction, after leading white space, begins with "toc" in any ASCII case.
bool is_toc_instruction(std::string_view instruction);

// True when a word of the instruction, split at ASCII white space, is "\c" (either case): the
// field of a table of figures, which is no table of contents.
bool has_caption_switch(std::string_view instruction);

}  // namespace doc
