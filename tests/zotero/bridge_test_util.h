// A session, a bridge state and a host for driving Zotero's calls in tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "base/json_parse.h"
#include "base/json_text.h"
#include "doc/block.h"
#include "zotero/bridge.h"
#include "program_services.h"

namespace zotero_test {

using engine::session::Selection;
using engine::session::Session;

inline doc::Document doc_of(std::initializer_list<std::string_view> texts) {
  doc::Document d = doc::Document::create();
  d.body.clear();
  for (std::string_view t : texts) d.body.push_back(doc::share_block(doc::Paragraph::from_text(t, {})));
  return d;
}

inline doc::Pos body_at(doc::Path path, std::uint64_t off) {
  return doc::Pos{doc::StoryRef::body(), std::move(path), off};
}

struct Bridge {
  explicit Bridge(doc::Document d) : session(std::move(d), program_services()) {}

  // The call's reply as compact JSON, or "ERR:" and the error text.
  std::string call(std::string_view json) {
    base::Result<zotero::ZoteroCall> parsed = zotero::client::read_reply(json);
    EXPECT_TRUE(parsed) << json;
    if (!parsed) return "<bad call>";
    return zotero::client::reply_text(zotero::bridge::answer(state, session, host, *parsed));
  }
  // The call must succeed; its reply as compact JSON.
  std::string ok(std::string_view json) {
    std::string reply = call(json);
    EXPECT_FALSE(reply.starts_with("ERR:")) << json << " -> " << reply;
    return reply;
  }
  std::vector<zotero::ZoteroField> fields() const { return zotero::bridge::scan_fields(session.doc); }
  std::size_t zotero_steps() const {
    std::size_t n = 0;
    for (const auto& step : session.history.undo_stack) n += step->label == "Zotero";
    return n;
  }

  Session session;
  zotero::BridgeState state;
  zotero::AlertList host;
};

}  // namespace zotero_test
