// Running paragraph and style commands in the program's registry over small documents.
#pragma once

#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "session_test_util.h"
#include "program_services.h"

namespace para_test {

using namespace session_test;

inline Json run(Session& s, std::string_view id, const Json& params = Json::object()) {
  Reply r = s.execute(id, params);
  EXPECT_TRUE(r.has_value()) << id << ": " << (r ? "" : r.error().fmt());
  return r ? *r : Json();
}

inline std::string error_of(Session& s, std::string_view id, const Json& params = Json::object()) {
  Reply r = s.execute(id, params);
  return r ? std::string("<ok>") : r.error().fmt();
}

inline const doc::ParaProps& props(const Session& s, std::uint32_t block) {
  return s.doc.para_at(doc::StoryRef::body(), doc::Path{block})->props;
}

inline doc::Paragraph& para_mut(Session& s, std::uint32_t block) {
  return **s.doc.para_mut(doc::StoryRef::body(), doc::Path{block});
}

// A session over the paragraphs with the caret at the start of the first.
inline Session session_of(std::initializer_list<std::string_view> texts) {
  Session s(doc_of(texts), program_services());
  s.selection = Selection::caret(at({0}, 0));
  return s;
}

// Selects from the start of block `from` to the end of block `to` of the body.
inline void select_blocks(Session& s, std::uint32_t from, std::uint32_t to) {
  const std::size_t len = s.doc.para_at(doc::StoryRef::body(), doc::Path{to})->text.size();
  s.selection = Selection{at({from}, 0), at({to}, len)};
}

}  // namespace para_test
