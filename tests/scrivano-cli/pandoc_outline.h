// The outline the peer tests compare between a document and pandoc's reading of it: the
// words, the heading texts, the number of list items, tables and table rows, taken from
// pandoc's JSON.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "scrivano-cli/peer_sources.h"

namespace peer {

struct Outline {
  std::vector<std::string> words;
  std::vector<std::string> headings;
  std::size_t list_items = 0;
  std::size_t tables = 0;
  std::size_t table_rows = 0;
};

// How quoted text is read: with straight double quotes around it, or as its words alone.
enum class Quotes { marked, plain };

// The inline text of a pandoc AST node list; pictures and raw markup count as spaces.
inline void pandoc_inlines(const nlohmann::json& list, std::string& text, Quotes quotes) {
  for (const auto& node : list) {
    const std::string t = node.value("t", "");
    if (t == "Str") {
      text += node["c"].get<std::string>();
    } else if (t == "Space" || t == "SoftBreak" || t == "LineBreak" || t == "RawInline" || t == "Image") {
      text += ' ';
    } else if (t == "Code" || t == "Math") {
      text += node["c"][1].get<std::string>();
    } else if (t == "Quoted") {
      if (quotes == Quotes::marked) text += "\"";
      pandoc_inlines(node["c"][1], text, quotes);
      if (quotes == Quotes::marked) text += "\"";
    } else if (t == "Emph" || t == "Strong" || t == "Strikeout" || t == "Underline" || t == "SmallCaps" ||
               t == "Superscript" || t == "Subscript") {
      pandoc_inlines(node["c"], text, quotes);
    } else if (t == "Link" || t == "Span") {
      pandoc_inlines(node["c"][1], text, quotes);
    }
  }
}

// The notes anywhere in a pandoc AST (its document, or any node of it).
inline std::size_t pandoc_notes(const nlohmann::json& node) {
  std::size_t n = 0;
  if (node.is_object() && node.value("t", "") == "Note") ++n;
  if (node.is_object() || node.is_array())
    for (const auto& child : node) n += pandoc_notes(child);
  return n;
}

inline void pandoc_blocks(const nlohmann::json& list, Outline& out, bool in_table, Quotes quotes);

inline void pandoc_block(const nlohmann::json& node, Outline& out, bool in_table, Quotes quotes) {
  const std::string t = node.value("t", "");
  if (t == "Para" || t == "Plain") {
    std::string text;
    pandoc_inlines(node["c"], text, quotes);
    add_words(text, out.words);
  } else if (t == "Header") {
    std::string text;
    pandoc_inlines(node["c"][2], text, quotes);
    std::vector<std::string> w;
    add_words(text, w);
    if (!in_table) out.headings.push_back(join(w));
    add_words(text, out.words);
  } else if (t == "CodeBlock") {
    add_words(node["c"][1].get<std::string>(), out.words);
  } else if (t == "BlockQuote" || t == "Div") {
    // A page's notes section (a note's text, as pandoc's own note content) is no part of the
    // text's structure.
    if (t == "Div") {
      for (const auto& c : node["c"][0][1])
        if (c == "footnotes" || c == "endnotes") return;
    }
    pandoc_blocks(t == "Div" ? node["c"][1] : node["c"], out, in_table, quotes);
  } else if (t == "BulletList" || t == "OrderedList") {
    for (const auto& item : (t == "BulletList" ? node["c"] : node["c"][1])) {
      if (!in_table) ++out.list_items;
      pandoc_blocks(item, out, in_table, quotes);
    }
  } else if (t == "Table") {
    // A table without cells (pandoc writes one for a table of empty cells) is no table.
    bool has_cells = false;
    for (const auto& body : node["c"][4]) {
      for (const auto& row : body[3]) has_cells = has_cells || !row[1].empty();
    }
    for (const auto& row : node["c"][3][1]) has_cells = has_cells || !row[1].empty();
    if (!in_table && has_cells) ++out.tables;
    // Table: attributes, caption, columns, head, bodies, foot; a row is (attributes,
    // cells), a cell (attributes, alignment, row span, column span, blocks).
    const auto rows_of = [&](const nlohmann::json& rows) {
      for (const auto& row : rows) {
        if (!in_table) ++out.table_rows;
        for (const auto& cell : row[1]) pandoc_blocks(cell[4], out, true, quotes);
      }
    };
    rows_of(node["c"][3][1]);
    for (const auto& body : node["c"][4]) {
      rows_of(body[2]);
      rows_of(body[3]);
    }
  }
}

inline void pandoc_blocks(const nlohmann::json& list, Outline& out, bool in_table, Quotes quotes) {
  for (const auto& node : list) pandoc_block(node, out, in_table, quotes);
}

}  // namespace peer
