// Side stories of a document (headers, footers, notes, comment texts, text boxes), the
// comment records whose texts they hold, and the links from inline objects to them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "doc/blocks.h"
#include "doc/enum_names.h"
#include "doc/inline_object.h"

namespace doc {

enum class PartKind : std::uint8_t { Header, Footer, Footnote, Endnote, Comment, TextBox };
template <>
struct EnumNames<PartKind> {
  static constexpr std::array<std::string_view, 6> names{"header",  "footer",  "footnote",
                                                         "endnote", "comment", "textBox"};
};
static_assert(enum_count<PartKind>() == static_cast<std::size_t>(PartKind::TextBox) + 1);

// A story outside the body, kept by the document under a numeric id.
struct Part {
  PartKind kind = PartKind::Header;
  Blocks blocks;

  friend bool operator==(const Part&, const Part&) = default;
};

// A comment: who wrote it and when, the part that holds its text, and the comment it answers.
struct Comment {
  std::string author;
  std::string initials;
  std::string date;
  std::optional<std::uint32_t> parent;  // the comment this one answers
  bool resolved = false;
  std::uint32_t part = 0;  // the part holding the comment's text

  friend bool operator==(const Comment&, const Comment&) = default;
};

// A story that an inline object refers to, with the part kinds that the reference may name.
struct StoryLink {
  std::uint32_t id = 0;
  std::span<const PartKind> kinds;
};

// The stories an object refers to: a shape's text box, the text boxes of a group's shapes
// (nested groups included), a note reference's note. Other objects refer to none.
std::vector<StoryLink> story_refs(const InlineObject& obj);

// Only the text-box ids of a shape or of the shapes inside a group, in order.
void append_textbox_ids(const InlineObject& obj, std::vector<std::uint32_t>& out);
std::vector<std::uint32_t> textbox_ids(const InlineObject& obj);

// Calls `fn` with the story reference (std::optional<std::uint32_t>, const when `obj` is) of
// the shape, or of every shape inside the group (nested groups included), in order, skipping
// shapes without a story. `fn` may change or clear the reference. Answers how many shapes
// were passed.
template <class Obj, class F>
std::size_t for_each_textbox_ref(Obj& obj, F&& fn, int depth = 0);

// True when the object holds a shape with a text-box story.
bool has_textbox_ref(const InlineObject& obj);

// ---- implementation of the template ----

// Groups nest; deeper nesting than this is not looked into (files bound it far lower).
inline constexpr int kMaxGroupDepth = 64;

template <class Obj, class F>
std::size_t for_each_textbox_ref(Obj& obj, F&& fn, int depth) {
  static_assert(std::is_same_v<std::remove_const_t<Obj>, InlineObject>);
  if (auto* shape = obj.template get_if<InlineObject::Shape>()) {
    if (!shape->story) return 0;
    fn(shape->story);
    return 1;
  }
  std::size_t n = 0;
  if (auto* group = obj.template get_if<InlineObject::Group>();
      group && depth < kMaxGroupDepth) {
    for (auto& child : group->children) n += for_each_textbox_ref(child.obj, fn, depth + 1);
  }
  return n;
}

}  // namespace doc
