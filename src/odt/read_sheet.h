// The file's styles as the document has them: its named paragraph and text styles become the
// style sheet (real styles with their parents, display names and next styles), and an
// automatic style, which is formatting rather than a style, becomes the direct formatting of
// the paragraph or text that names it on top of its named ancestor. Owned by one read on its
// thread; made after the styles a use can name are read (a use is kept once made).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "doc/char_props.h"
#include "doc/para_props.h"
#include "doc/styles.h"
#include "odt/read_styles.h"

namespace odt::read {

// What a paragraph style name gives the paragraphs that name it.
struct ParagraphUse {
  std::optional<std::string> style;  // the model's id of its named style
  doc::ParaProps para;               // the automatic styles' paragraph properties
  doc::CharProps chr;                // and their text properties: the paragraph's text and mark
  std::optional<std::string> master_page;  // the nearest style's of the chain
  std::optional<std::uint32_t> page_number;
  bool break_after = false;
  std::optional<std::string> list_style;  // the nearest style's of the chain
  bool outline = false;                   // a style of the chain has an outline level
};

class SheetBuilder {
 public:
  explicit SheetBuilder(const Styles& styles) : styles_(styles) {}
  SheetBuilder(const SheetBuilder&) = delete;
  SheetBuilder& operator=(const SheetBuilder&) = delete;

  // The model's id of a named paragraph or text style, made on first ask: the id the model
  // knows the style by where it has one ("Standard" is "Normal", "Heading_20_1" "Heading1"),
  // else its name's letters and digits, unique in the sheet.
  const std::string& id_of(Family family, std::string_view name);
  // What a paragraph style name gives; an unknown name gives nothing.
  const ParagraphUse& paragraph(std::string_view name);
  // The character properties a text style name gives: its named style as the style, the
  // automatic styles' properties on top; an unknown name gives none.
  const doc::CharProps& text(std::string_view name);
  // The size in points of text in the named paragraph style, as its chain and the defaults
  // give it.
  float size_of(std::string_view paragraph_style);

  // The sheet: the defaults and every named paragraph and text style.
  doc::StyleSheet sheet();

 private:
  doc::Style style_of(const Style& style, doc::StyleKind kind);
  // The named style's text properties with a size in percent turned into points.
  doc::CharProps resolved_text(const std::vector<const Style*>& chain, std::size_t from);
  // Tab stops counted from the indent the chain gives, as the model counts them from the margin.
  void place_tabs(doc::ParaProps& para, const std::vector<const Style*>& chain, std::size_t from);

  const Styles& styles_;
  std::unordered_map<std::string, std::string> ids_[2];  // paragraph, text: file name to id
  std::unordered_set<std::string> taken_;
  std::unordered_map<std::string, ParagraphUse> paragraphs_;
  std::unordered_map<std::string, doc::CharProps> texts_;
};

}  // namespace odt::read
