// Small builders of interchange-model content for the writer tests.
#pragma once

#include <string>

#include "formats/model.h"

namespace fixtures {

using namespace formats::model;

inline SpanStyle styled(bool bold = false, bool italic = false, bool strike = false) {
  SpanStyle s;
  s.bold = bold;
  s.italic = italic;
  s.strike = strike;
  return s;
}

inline ModelInline text(std::string t, SpanStyle s = {}) { return ModelInline::Text{std::move(t), std::move(s)}; }

// The text goes in through push_text with the default style, and `kind` changes only the
// paragraph, not its inlines.
inline ModelParagraph para(std::string t, ModelParaKind kind = ModelParaKind::body) {
  ModelParagraph p;
  push_text(p.inlines, t, {});
  p.kind = kind;
  return p;
}

// A list item keeps the kind `body`; only list_kind and list_level set it apart from an ordinary
// paragraph.
inline ModelParagraph item(std::string t, ModelListKind kind, std::uint8_t level) {
  ModelParagraph p = para(std::move(t));
  p.list_kind = kind;
  p.list_level = level;
  return p;
}

// The cell holds exactly one body paragraph, even when the text is empty.
inline ModelCell cell(std::string t) {
  ModelCell c;
  c.blocks.push_back(para(std::move(t)));
  return c;
}

}  // namespace fixtures
