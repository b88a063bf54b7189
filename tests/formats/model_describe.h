// A compact text form of interchange-model blocks for reader tests: paragraphs as their
// text with a kind prefix ("h2:", "q:", "code:", "hr", "ul0:"), tables as rows of cells.
#pragma once

#include <string>
#include <vector>

#include "formats/model.h"

namespace describe_model {

using formats::model::ModelBlock;
using formats::model::ModelParagraph;
using formats::model::ModelParaKind;
namespace model = formats::model;

// Styles are ignored, and an inline of another kind, such as an equation or a drawing, adds
// nothing, so a test that needs to see one must look at the model itself.
inline std::string inline_text(const model::Inlines& inlines) {
  std::string out;
  for (const model::ModelInline& item : inlines) {
    if (const auto* t = item.get_if<model::ModelInline::Text>()) out += t->text;
    else if (const auto* a = item.get_if<model::ModelInline::Anchor>()) out += "#" + a->name + "#";
    else if (item.get_if<model::ModelImage>()) out += "[img]";
  }
  return out;
}

inline std::string describe(const std::vector<ModelBlock>& blocks);

inline std::string describe_paragraph(const ModelParagraph& p) {
  std::string out;
  // The kind comes before the list prefix: a code paragraph "x" in an ordered list at level 0
  // reads "code:ol0:x". Kinds without a case, such as title, get no prefix.
  switch (p.kind) {
    case ModelParaKind::heading: out += "h" + std::to_string(p.heading_level) + ":"; break;
    case ModelParaKind::quote: out += "q:"; break;
    case ModelParaKind::code: out += "code:"; break;
    case ModelParaKind::rule: out += "hr"; break;
    default: break;
  }
  if (p.list_kind) out += (*p.list_kind == model::ModelListKind::bullet ? "ul" : "ol") + std::to_string(p.list_level) + ":";
  return out + inline_text(p.inlines);
}

inline std::string describe(const std::vector<ModelBlock>& blocks) {
  std::string out;
  for (const ModelBlock& block : blocks) {
    // The separator depends on the text so far, not on the block's position: "a" then an empty
    // paragraph gives "a / ", but the other way round gives just "a".
    if (!out.empty()) out += " / ";
    if (const auto* p = block.para()) {
      out += describe_paragraph(*p);
    } else if (const auto* t = block.table()) {
      out += "table[";
      for (std::size_t r = 0; r < t->rows.size(); ++r) {
        if (r > 0) out += "|";
        // Two rows, the second starting under a row span, read "table[{A}{B}|{^}{C}]". Cells call
        // back into this function, so nested tables show in full.
        for (const model::ModelCell& c : t->rows[r]) out += (c.continuation ? "{^" : "{") + describe(c.blocks) + "}";
      }
      out += "]";
    }
  }
  return out;
}

}  // namespace describe_model
