// Small documents with merge fields, and sessions with recipient lists, for the mail-merge tests.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/json.h"
#include "doc/block.h"
#include "doc/document.h"
#include "engine/session.h"

namespace mailings_test {

using base::Json;
using engine::session::Session;

// A piece of a paragraph: plain text, or a field with this instruction.
struct Field {
  std::string instr;
};
using Piece = std::variant<std::string_view, Field>;

inline doc::Paragraph para_of(std::initializer_list<Piece> pieces) {
  doc::Paragraph p;
  for (const Piece& piece : pieces) {
    if (const auto* text = std::get_if<std::string_view>(&piece)) {
      (void)p.insert_text(p.text.size(), *text, {});
    } else {
      (void)p.insert_object(p.text.size(), doc::obj::Field{std::get<Field>(piece).instr, "", false}, {});
    }
  }
  return p;
}

inline doc::Document doc_of(std::initializer_list<doc::Paragraph> paras) {
  doc::Document d = doc::Document::create();
  d.body.clear();
  for (const doc::Paragraph& p : paras) d.body.push_back(doc::share_block(p));
  return d;
}

// The results of the fields of a paragraph, in order.
inline std::vector<std::string> results_of(const doc::Paragraph& p) {
  std::vector<std::string> out;
  for (const doc::InlineObject& obj : p.objects) {
    if (const auto* f = obj.get_if<doc::obj::Field>()) out.push_back(f->result);
  }
  return out;
}

inline const doc::Paragraph& body_para(const doc::Document& d, std::size_t i) {
  static const doc::Paragraph kNone;
  const doc::Paragraph* p = i < d.body.size() && d.body[i] ? d.body[i]->para() : nullptr;
  return p != nullptr ? *p : kNone;
}

// The plain text of every body paragraph, in order (tables left out).
inline std::vector<std::string> body_texts(const doc::Document& d) {
  std::vector<std::string> out;
  for (const doc::BlockPtr& b : d.body) {
    if (b && b->is_para()) out.push_back(b->para()->plain_text());
  }
  return out;
}

// Recipients from CSV text.
inline void load_csv(Session& s, std::string_view csv) {
  auto r = s.execute("mailings.recipients", Json{{"csv", std::string(csv)}});
  if (!r) throw std::runtime_error(r.error().fmt());
}

}  // namespace mailings_test
