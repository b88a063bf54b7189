// What the peer tests compare between a document and another program's reading of it: the
// words, the heading texts, the number of list items, tables and table rows; and the same
// outline taken from pandoc's JSON.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace peer_outline {

struct Outline {
  std::vector<std::string> words;
  std::vector<std::string> headings;
  std::size_t list_items = 0;
  std::size_t tables = 0;
  std::size_t table_rows = 0;
};

// Splits at ASCII white space and no-break spaces. Byte-order marks, page and column breaks
// (which the text formats drop) are left out.
inline void add_words(std::string_view text, std::vector<std::string>& out) {
  std::string word;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && (text[i] == '\f' || text[i] == '\x0E')) continue;
    if (text.substr(i, 3) == "\xEF\xBB\xBF") {
      i += 2;
      continue;
    }
    const bool nbsp = i + 1 < text.size() && text.substr(i, 2) == "\xC2\xA0";
    if (i == text.size() || text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r' || nbsp) {
      if (!word.empty()) out.push_back(word);
      word.clear();
      if (nbsp) ++i;
    } else {
      word.push_back(text[i]);
    }
  }
}

inline std::string join(const std::vector<std::string>& words) {
  std::string s;
  for (const auto& w : words) s += (s.empty() ? "" : " ") + w;
  return s;
}

// Words of `want` found in order in `have`, others allowed between them.
inline bool in_order(const std::vector<std::string>& want, const std::vector<std::string>& have) {
  std::size_t at = 0;
  for (const std::string& w : have) {
    if (at < want.size() && w == want[at]) ++at;
  }
  return at == want.size();
}

// How pandoc's quoted text is read: with straight double quotes around it, or as its words.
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
    pandoc_blocks(t == "Div" ? node["c"][1] : node["c"], out, in_table, quotes);
  } else if (t == "BulletList" || t == "OrderedList") {
    for (const auto& item : (t == "BulletList" ? node["c"] : node["c"][1])) {
      if (!in_table) ++out.list_items;
      pandoc_blocks(item, out, in_table, quotes);
    }
  } else if (t == "Table") {
    if (!in_table) ++out.tables;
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

}  // namespace peer_outline
