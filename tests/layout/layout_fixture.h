// Shared pieces of the layout tests: documents with a plain style sheet, paragraphs built
// from runs, and paragraph layout with a default context. The font folders are pinned to
// DejaVu, Liberation and Noto CJK (layout_environment.cpp).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "doc/document.h"
#include "doc/para.h"
#include "fonts/fontdb.h"
#include "layout/inline/label_shapes.h"
#include "layout/inline/para_layout.h"
#include "layout/inline/paragraph.h"

namespace layout_test {

inline constexpr const char* kSans = "DejaVu Sans";
inline constexpr const char* kLiberation = "Liberation Sans";

inline doc::CharProps font(const char* family = kSans, float size = 10) {
  doc::CharProps p;
  p.font = family;
  p.size = size;
  return p;
}

// A document without styles: every format comes from the run's own properties.
inline doc::Document plain_document() {
  doc::Document d;
  d.styles = doc::StyleSheet::empty();
  return d;
}

// A paragraph of runs; the mark takes the first run's properties.
inline doc::Paragraph para(const std::vector<std::pair<std::string, doc::CharProps>>& runs) {
  doc::Paragraph p;
  for (const auto& [text, props] : runs) {
    p.text += text;
    p.runs.push_back({text.size(), props});
  }
  p.mark = runs.empty() ? font() : runs.front().second;
  return p;
}

inline doc::Paragraph para(const std::string& text, const doc::CharProps& props = font()) {
  return para({{text, props}});
}

// Paragraph layout with everything but the width at its default.
struct Lay {
  explicit Lay(const doc::Document& d, float w = 200) : document(d), width(w) {}

  const doc::Document& document;
  float width = 200;
  const layout::ListLabel* label = nullptr;
  std::vector<layout::Exclusion> exclusions;
  layout::FieldContext fields;
  bool show_hidden = false;
  bool hide_deleted = false;
  layout::LabelShapeTable* labels = nullptr;

  layout::ParagraphLayout operator()(const doc::Paragraph& p) const {
    const layout::ParagraphContext ctx{.label = label,
                                       .document = document,
                                       .fields = fields,
                                       .exclusions = exclusions,
                                       .cell_text = nullptr,
                                       .width = width,
                                       .equation_number_start = 0,
                                       .show_hidden = show_hidden,
                                       .hide_deleted = hide_deleted,
                                       .proofing = false,
                                       .labels = labels};
    return layout::layout_paragraph(p, ctx);
  }
};

// The face a family resolves to, regular.
inline const fonts::fontdb::Face& face_of(const char* family) {
  return *fonts::fontdb::resolve_family(family, false, false).face;
}

// Advance of a character in points at the size (from the face's own metrics).
inline float advance_pt(const char* family, char32_t c, float size) {
  const auto& f = face_of(family);
  return static_cast<float>(f.advance(f.glyph_id(c)) * size / f.units_per_em);
}

// The paragraph text of each line, its clusters' bytes.
inline std::vector<std::string> line_texts(const layout::ParagraphLayout& l, const std::string& text) {
  std::vector<std::string> out;
  for (const auto& line : l.lines) out.push_back(text.substr(line.text_start, line.text_end - line.text_start));
  return out;
}

}  // namespace layout_test
