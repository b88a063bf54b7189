// The records a session keeps besides the document: the selection, view settings, find,
// mail-merge and Track Changes display state, and the small records of the editing commands.
// Each default-constructed record is the state of a new session.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/json.h"
#include "doc/block.h"
#include "doc/char_props.h"
#include "doc/color.h"
#include "doc/document.h"
#include "doc/enum_names.h"
#include "doc/fragment.h"
#include "doc/header_kind.h"
#include "doc/math.h"
#include "doc/para_props.h"
#include "doc/part.h"
#include "doc/part_map.h"
#include "doc/paths.h"

namespace engine::session {

// ---- Selection ----

struct Selection {
  doc::Pos anchor;  // where the selection began
  doc::Pos focus;   // the moving end: the caret

  static Selection caret(const doc::Pos& at) { return Selection{at, at}; }

  bool is_collapsed() const { return anchor == focus; }
  // Copies of both ends in document order (story, path, offset); anchor first when equal.
  std::pair<doc::Pos, doc::Pos> ordered() const {
    if (focus < anchor) return {focus, anchor};
    return {anchor, focus};
  }

  friend bool operator==(const Selection&, const Selection&) = default;
};

// ---- View ----

enum class ViewMode : std::uint8_t { Print, Web, Draft };

enum class DrawMode : std::uint8_t { Select, Eraser, Pen, Pencil, Highlighter };

struct PenStyle {
  doc::Rgb color;
  float width = 1;

  friend bool operator==(const PenStyle&, const PenStyle&) = default;
};

struct DrawSettings {
  DrawMode mode = DrawMode::Select;
  PenStyle pen{doc::Rgb{0x00, 0x00, 0x00}, 1.5F};
  PenStyle pencil{doc::Rgb{0x59, 0x59, 0x59}, 1.0F};
  PenStyle highlighter{doc::Rgb{0xFF, 0xFF, 0x00}, 12.0F};

  friend bool operator==(const DrawSettings&, const DrawSettings&) = default;
};

// View settings ("view.state"); members carry the names of their JSON keys.
struct ViewState {
  float zoom = 1.0F;
  ViewMode mode = ViewMode::Print;
  bool readMode = false;
  bool focusMode = false;
  bool marks = false;
  bool ruler = true;
  bool gridlines = false;
  bool tableGridlines = true;
  bool navPane = false;
  bool stylesPane = false;
  bool styleInspector = false;
  bool commentsPane = false;
  bool clipboardPane = false;
  bool multiPage = false;
  std::string fit;  // "pageWidth", "onePage", "multiplePages" or empty
  float webWidth = 800.0F;
  bool darkMode = false;
  bool showMarkup = true;
  bool trackChangesPane = false;
  bool proofing = true;
  bool hideInk = false;
  DrawSettings draw;

  friend bool operator==(const ViewState&, const ViewState&) = default;
};

// Track Changes display options ("review.trackingOptions"), in the order of their JSON keys.
struct MarkupOptions {
  bool comments = true;
  bool ink = true;
  bool insertionsDeletions = true;
  bool formatting = true;
  std::string balloons = "commentsAndFormatting";
  std::string insertMark = "underline";
  std::string insertColor = "byAuthor";
  std::string deleteMark = "strikethrough";
  std::string deleteColor = "byAuthor";
  std::string changedLines = "outside";
  std::string changedLinesColor = "auto";
  bool trackFormatting = true;

  friend bool operator==(const MarkupOptions&, const MarkupOptions&) = default;
};

// ---- Find ----

// A match: its start and end.
using FindMatch = std::pair<doc::Pos, doc::Pos>;

struct FindState {
  std::string find_text;
  std::string replace_text;
  std::vector<FindMatch> results;  // the current matches
  std::size_t index = 0;           // the current match
  bool match_case = false;
  bool whole_word = false;
  bool use_regex = false;
  bool highlight = false;

  // The matches highlighted at a revision.
  struct HighlightCache {
    std::uint64_t revision = 0;
    std::vector<FindMatch> matches;
  };
  std::optional<HighlightCache> highlight_cache;
};

// ---- Mail merge ----

struct MailMergeState {
  std::string kind;  // the document kind named by "mailings.start"
  std::vector<std::string> columns;
  std::vector<std::vector<std::string>> rows;
  std::size_t record = 0;  // the record shown
  bool preview = false;
  bool highlight_fields = false;
};

// ---- Editing state of the command modules ----

// One Clipboard pane entry.
struct ClipboardItem {
  doc::Fragment content;
  std::string text;
  std::uint64_t size = 0;  // estimated memory
};

// One recorded command: its identifier and a copy of its parameters.
struct MacroStep {
  std::string command;
  base::Json params;
};

struct MacroRecording {
  std::string name;
  std::vector<MacroStep> steps;
};

// A version kept in memory ("file.versions").
struct VersionEntry {
  std::string label;
  std::string time;
  doc::Document doc;
};

// The equation being edited: its object's placeholder and the caret inside it.
struct EquationEdit {
  doc::Pos object;
  doc::MathPos pos;

  friend bool operator==(const EquationEdit&, const EquationEdit&) = default;
};

// The header or footer being edited, while the caret is in one: the section (an index of
// `Document::sections`) and the kind of page it was opened for, and the selection in the body
// that closing it gives back (none when it was opened from elsewhere).
struct HeaderEdit {
  std::size_t section = 0;
  doc::HeaderKind kind = doc::HeaderKind::Default;
  std::optional<Selection> body;

  friend bool operator==(const HeaderEdit&, const HeaderEdit&) = default;
};

// One row of a column selection: two positions in one paragraph, start not after end.
struct RowRange {
  doc::Pos start;
  doc::Pos end;

  friend bool operator==(const RowRange&, const RowRange&) = default;
};

// The rows of a column selection: one list shared by the copies of a block (every editing
// command's snapshot copies the block), never changed in place; compared by content.
class ColumnRows {
 public:
  ColumnRows() = default;
  ColumnRows(std::vector<RowRange> rows)  // NOLINT: implicit, like the list
      : rows_(std::make_shared<const std::vector<RowRange>>(std::move(rows))) {}
  ColumnRows(std::initializer_list<RowRange> rows) : ColumnRows(std::vector<RowRange>(rows)) {}

  const std::vector<RowRange>& get() const { return rows_ ? *rows_ : kNone; }
  std::size_t size() const { return get().size(); }
  bool empty() const { return get().empty(); }
  const RowRange& operator[](std::size_t i) const { return get()[i]; }

  friend bool operator==(const ColumnRows& a, const ColumnRows& b) { return a.get() == b.get(); }

 private:
  static inline const std::vector<RowRange> kNone;
  std::shared_ptr<const std::vector<RowRange>> rows_;
};

// A column (block) selection, current while its anchor and focus equal the selection's.
struct ColumnSelection {
  doc::Pos anchor;
  doc::Pos focus;
  ColumnRows rows;
  float anchor_x = 0;  // page points of the edge on the anchor's side
  float head_x = 0;    // and on the focus's side

  friend bool operator==(const ColumnSelection&, const ColumnSelection&) = default;
};

// Formatting picked up by the format painter.
struct FormatPainter {
  doc::CharProps chr;
  doc::ParaProps para;
  bool sticky = false;  // stays loaded after it is applied

  friend bool operator==(const FormatPainter&, const FormatPainter&) = default;
};

// A text whose bytes are overwritten with zeros before they are released (the save
// password). Moving out of one wipes the source.
class SecretText {
 public:
  SecretText() = default;
  explicit SecretText(std::string text) : text_(std::move(text)) {}
  SecretText(const SecretText&) = delete;
  SecretText& operator=(const SecretText&) = delete;
  SecretText(SecretText&& other) noexcept : text_(other.text_) { other.wipe(); }
  SecretText& operator=(SecretText&& other) noexcept {
    if (this != &other) {
      wipe();
      text_ = other.text_;
      other.wipe();
    }
    return *this;
  }
  ~SecretText() { wipe(); }

  std::string_view view() const { return text_; }

 private:
  void wipe() noexcept {
    volatile char* p = text_.data();
    for (std::size_t i = 0; i < text_.size(); ++i) p[i] = 0;
    text_.clear();
  }

  std::string text_;
};

}  // namespace engine::session

template <>
struct doc::EnumNames<engine::session::ViewMode> {
  static constexpr std::array<std::string_view, 3> names{"print", "web", "draft"};
};
