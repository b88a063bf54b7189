/*
 * Describes how story references, positions, math positions and sources look in JSON, and converts
 * them. Each descriptor here is a function-local static, built on the first call and then shared
 * by reference, so one table can name another's function without relying on initialization order.
 * The from_value functions pair an input with its descriptor and return the value or a JsonError.
 * The two writers build their JSON by hand instead of running the descriptors.
 */
#include "engine/json/pos.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

#include "doc/document.h"

namespace json {

// The table below reads off with the usize kind, so a change of the offset's type stops the build
// here.
static_assert(std::is_same_v<decltype(doc::Pos::off), UsizeKind::value_type>,
              "a position's offset is read as a usize");

const Enum<doc::StoryRef>& story_ref_enum() {
  static const Enum<doc::StoryRef> e{
      {"body", doc::StoryRef::body()},
      {"part", u32, [](std::uint32_t id) { return doc::StoryRef::of_part(id); }},
  };
  return e;
}

// No field has a Presence, which makes all three required. Their order is also that of the array
// form, so moving one changes what existing array input means.
const Record<doc::Pos>& pos_record() {
  static const Record<doc::Pos> r{"Pos",
                                  {
                                      {"story", &doc::Pos::story, enumeration(story_ref_enum)},
                                      {"path", &doc::Pos::path, list(u32)},
                                      {"off", &doc::Pos::off, usize},
                                  }};
  return r;
}

const Record<doc::MathPos>& math_pos_record() {
  using Steps = std::vector<std::pair<std::size_t, std::size_t>>;
  static const Record<doc::MathPos> r{
      "MathPos",
      {
          {"path", list(pair(usize)),
           [](doc::MathPos& p, Steps&& steps) {
             // The steps arrive as plain pairs and replace whatever the path held: [[2, 0], [1,
             // 3]] gives MathStep{2, 0}, then MathStep{1, 3}.
             p.path.clear();
             p.path.reserve(steps.size());
             for (const auto& [node, slot] : steps) p.path.push_back(doc::MathStep{node, slot});
           },
           Presence::Defaulted},
          {"off", &doc::MathPos::off, usize, Presence::Defaulted},
      }};
  return r;
}

const Record<doc::Source>& source_record() {
  using S = doc::Source;
  constexpr Presence d = Presence::Defaulted;
  static const Record<S> r{"Source",
                           {
                               {"tag", &S::tag, text, d},
                               {"kind", &S::kind, text, d},
                               {"author", &S::author, text, d},
                               {"title", &S::title, text, d},
                               {"year", &S::year, text, d},
                               {"publisher", &S::publisher, text, d},
                               {"city", &S::city, text, d},
                               {"journal", &S::journal, text, d},
                               {"volume", &S::volume, text, d},
                               {"pages", &S::pages, text, d},
                               {"url", &S::url, text, d},
                           }};
  return r;
}

Result<doc::StoryRef> from_value_story_ref(const base::Json& v) {
  return from_value(v, story_ref_enum());
}
Result<doc::Pos> from_value_pos(const base::Json& v) { return from_value(v, pos_record()); }
Result<doc::MathPos> from_value_math_pos(const base::Json& v) {
  return from_value(v, math_pos_record());
}
Result<doc::Source> from_value_source(const base::Json& v) {
  return from_value(v, source_record());
}
Result<doc::Wrap> from_value_wrap(const base::Json& v) { return from_value(v, named<doc::Wrap>()); }
Result<doc::ShapeKind> from_value_shape_kind(const base::Json& v) {
  return from_value(v, named<doc::ShapeKind>());
}
Result<doc::NumFormat> from_value_num_format(const base::Json& v) {
  return from_value(v, named<doc::NumFormat>());
}

// An empty part means the body; part 3 gives {"part": 3}, a form that story_ref_enum reads back.
base::Json to_value_story_ref(const doc::StoryRef& story) {
  if (!story.part) return base::Json("body");
  base::Json out = base::Json::object();
  out["part"] = base::json_u64(*story.part);
  return out;
}

base::Json to_value_pos(const doc::Pos& pos) {
  // Must start as an array: a default Json is null, so get_ref to array_t would fail and an empty
  // path would not come out as [].
  base::Json path = base::Json::array();
  path.get_ref<base::Json::array_t&>().reserve(pos.path.size());
  for (std::uint32_t i : pos.path) path.push_back(base::json_u64(i));
  // The keys are set here, not taken from pos_record, so a field added to that table must be added
  // here too.
  base::Json out = base::Json::object();
  out["off"] = base::json_u64(pos.off);
  out["path"] = std::move(path);
  out["story"] = to_value_story_ref(pos.story);
  return out;
}

}  // namespace json
