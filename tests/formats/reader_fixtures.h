// Helpers of the reader tests: a compact text form of interchange-model blocks (paragraphs
// as their text with a kind prefix "h2:", "q:", "code:", "hr", "ul0:"; tables as rows of
// cells) and the smallest PNG header a picture loader accepts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "doc/block.h"
#include "doc/document.h"
#include "formats/model.h"

namespace reader_fixtures {

using formats::model::ModelBlock;
using formats::model::ModelParagraph;
using formats::model::ModelParaKind;
namespace model = formats::model;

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
    if (!out.empty()) out += " / ";
    if (const auto* p = block.para()) {
      out += describe_paragraph(*p);
    } else if (const auto* t = block.table()) {
      out += "table[";
      for (std::size_t r = 0; r < t->rows.size(); ++r) {
        if (r > 0) out += "|";
        for (const model::ModelCell& c : t->rows[r]) out += (c.continuation ? "{^" : "{") + describe(c.blocks) + "}";
      }
      out += "]";
    }
  }
  return out;
}

// The body's paragraphs as the document shows them: each one's list label with what follows
// it (a tab, a space or nothing), and its text.
inline std::vector<std::string> labelled_lines(const doc::Document& document) {
  std::vector<std::string> out;
  doc::NumberingCounters counters;
  for (const doc::BlockPtr& block : document.body) {
    const doc::Paragraph* p = block ? block->para() : nullptr;
    if (!p) continue;
    std::string line;
    const std::optional<doc::NumRef> ref =
        p->props.numbering ? p->props.numbering : document.styles.resolve_para(p->props).numbering;
    if (ref && ref->num != 0)
      if (auto label = document.numbering.level_label(counters, ref->num, ref->level)) {
        line = label->first;
        if (label->second.suffix == doc::LevelSuffix::Tab) line += '\t';
        if (label->second.suffix == doc::LevelSuffix::Space) line += ' ';
      }
    out.push_back(line + p->plain_text());
  }
  return out;
}

// A PNG signature and header chunk of the given pixel size; no image data.
inline std::vector<std::uint8_t> png(std::uint32_t w, std::uint32_t h) {
  std::vector<std::uint8_t> b{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  for (std::uint32_t v : {w, h})
    for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<std::uint8_t>(v >> s));
  b.insert(b.end(), {8, 6, 0, 0, 0, 0, 0, 0, 0});
  return b;
}

}  // namespace reader_fixtures
