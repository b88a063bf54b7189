// Paragraphs with inline objects and the objects themselves, for the tests of the object and
// equation commands and their helpers.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "doc/block.h"
#include "doc/document.h"
#include "doc/inline_object.h"
#include "commands/objects/objects.h"
#include "engine/session.h"
#include "program_services.h"

namespace object_doc_test {

using doc::InlineObject;

inline doc::Pos body_at(doc::Path path, std::uint64_t off) {
  return doc::Pos{doc::StoryRef::body(), std::move(path), off};
}

// A paragraph of the text with each object placed at its offset (offsets counted in the
// finished text, in increasing order).
inline doc::Paragraph para_with(std::string_view text, std::vector<std::pair<std::size_t, InlineObject>> placed) {
  doc::Paragraph p = doc::Paragraph::from_text(text, {});
  for (auto& [off, object] : placed) EXPECT_TRUE(p.insert_object(off, std::move(object), {}).has_value());
  return p;
}

// A document whose body holds these paragraphs.
inline doc::Document body_of(std::vector<doc::Paragraph> paras) {
  doc::Document d = doc::Document::create();
  d.body.clear();
  for (doc::Paragraph& p : paras) d.body.push_back(doc::share_block(std::move(p)));
  return d;
}

inline InlineObject picture(std::string alt = "") {
  InlineObject::Image image;
  image.alt = std::move(alt);
  image.w = 40;
  image.h = 30;
  return image;
}

inline InlineObject shape(doc::ShapeKind kind = doc::ShapeKind::Rectangle, float w = 20, float h = 10) {
  InlineObject::Shape s;
  s.kind = kind;
  s.w = w;
  s.h = h;
  return s;
}

inline InlineObject graphic(doc::GraphicKind kind = doc::GraphicKind::Chart) {
  InlineObject::Graphic g;
  g.w = 100;
  g.h = 60;
  doc::Graphic items;
  items.kind = kind;
  g.graphic = std::move(items);
  return g;
}

inline InlineObject group() {
  InlineObject::Group g;
  g.w = 30;
  g.h = 30;
  g.children.push_back(doc::GroupChild{0, 0, shape()});
  return g;
}

inline InlineObject equation() {
  InlineObject::Equation e;
  e.linear = "x";
  return e;
}

// A picture of that size in points stored under `media`.
inline InlineObject sized_picture(float w, float h, std::string media = "old.png") {
  InlineObject o = picture();
  auto& image = *o.get_if<InlineObject::Image>();
  image.w = w;
  image.h = h;
  image.media = std::move(media);
  return o;
}

// A session on "ab" with the object at offset 1, selected as an object.
inline engine::session::Session with_selected(InlineObject object) {
  engine::session::Session s(body_of({para_with("ab", {{1, std::move(object)}})}), program_services());
  EXPECT_TRUE(s.execute("select.objects", base::Json::object()));
  return s;
}

// The object selected as an object.
inline const InlineObject& selected_object_of(const engine::session::Session& s) {
  const auto selected = engine::cmd::objects::selected_object(s);
  EXPECT_TRUE(selected.has_value());
  return *selected->second;
}

// The object with its placement's wrap set.
inline InlineObject floating(InlineObject o, doc::Wrap wrap = doc::Wrap::Square) {
  o.placement()->wrap = wrap;
  return o;
}

}  // namespace object_doc_test
