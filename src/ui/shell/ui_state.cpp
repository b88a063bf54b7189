/*
 * Converts the saved interface state to and from JSON, and keeps the window geometry and the
 * recent files list that go into it. Loading starts from a default `UiState` and overwrites the
 * members whose keys are present; a missing key keeps its default, while a repeated known key or,
 * with few exceptions, a wrong type fails the whole load. The state is written in two forms, as
 * text by `to_pretty_json` and as a JSON value by `to_value`, and the keys of both must stay in
 * step with `read_state`. The name tables serve both directions, so an enum value is written with
 * the spelling that is read back.
 */
#include "ui/shell/ui_state.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>

#include "base/json_parse.h"
#include "base/json_text.h"

namespace ui {
namespace {

// One enum value and its spelling in the file. Changing a spelling makes files that hold the old
// one fail to load, since an unknown name is an error in `ObjectReader::name`.
template <class E>
struct NameRow {
  E value;
  std::string_view name;
};

// The first row of each of these tables is also what `name_of` falls back to, so its place
// matters; the order of the other rows does not.
constexpr NameRow<BalloonMode> kBalloonNames[] = {
    {BalloonMode::Revisions, "revisions"},
    {BalloonMode::Inline, "inline"},
    {BalloonMode::CommentsAndFormatting, "commentsAndFormatting"},
};
constexpr NameRow<InsertMark> kInsertMarkNames[] = {
    {InsertMark::Underline, "underline"},   {InsertMark::DoubleUnderline, "doubleUnderline"},
    {InsertMark::Bold, "bold"},             {InsertMark::Italic, "italic"},
    {InsertMark::Strikethrough, "strikethrough"}, {InsertMark::ColorOnly, "colorOnly"},
    {InsertMark::None, "none"},
};
constexpr NameRow<DeleteMark> kDeleteMarkNames[] = {
    {DeleteMark::Strikethrough, "strikethrough"}, {DeleteMark::DoubleStrikethrough, "doubleStrikethrough"},
    {DeleteMark::Hidden, "hidden"},               {DeleteMark::Caret, "caret"},
    {DeleteMark::Hash, "hash"},                   {DeleteMark::Underline, "underline"},
    {DeleteMark::ColorOnly, "colorOnly"},
};
constexpr NameRow<ChangedLines> kChangedLinesNames[] = {
    {ChangedLines::Outside, "outside"},
    {ChangedLines::Left, "left"},
    {ChangedLines::Right, "right"},
    {ChangedLines::None, "none"},
};

// A value outside the table gets the first row's name, so the writers never produce a name that
// `value_of` would refuse.
template <class E, std::size_t N>
std::string_view name_of(const NameRow<E> (&table)[N], E value) {
  for (const NameRow<E>& row : table) {
    if (row.value == value) return row.name;
  }
  return table[0].name;
}

// The match is exact, including case: "inline" is found among the balloon names, "Inline" is not.
template <class E, std::size_t N>
std::optional<E> value_of(const NameRow<E> (&table)[N], std::string_view name) {
  for (const NameRow<E>& row : table) {
    if (row.name == name) return row.value;
  }
  return std::nullopt;
}

}  // namespace

// The argument's enum type picks the overload and with it the table. This matters because names
// such as "underline" and "none" occur in more than one table.
std::string_view markup_name(BalloonMode value) { return name_of(kBalloonNames, value); }
std::string_view markup_name(InsertMark value) { return name_of(kInsertMarkNames, value); }
std::string_view markup_name(DeleteMark value) { return name_of(kDeleteMarkNames, value); }
std::string_view markup_name(ChangedLines value) { return name_of(kChangedLinesNames, value); }

namespace {

// On an unknown name `out` keeps its value and the result is false, so a caller can pass its
// current setting and ignore a bad name.
template <class E, std::size_t N>
bool parse_into(const NameRow<E> (&table)[N], std::string_view name, E& out) {
  const std::optional<E> value = value_of(table, name);
  if (value) out = *value;
  return value.has_value();
}

}  // namespace

bool parse_markup_name(std::string_view name, BalloonMode& out) { return parse_into(kBalloonNames, name, out); }
bool parse_markup_name(std::string_view name, InsertMark& out) { return parse_into(kInsertMarkNames, name, out); }
bool parse_markup_name(std::string_view name, DeleteMark& out) { return parse_into(kDeleteMarkNames, name, out); }
bool parse_markup_name(std::string_view name, ChangedLines& out) { return parse_into(kChangedLinesNames, name, out); }

namespace {

// ---- Reading ----

// The nearest 32-bit value of a JSON number; beyond the float range the largest float.
float to_f32(const base::Json& v) {
  const double d = v.get<double>();
  // The clamp must come before the cast, because converting a double beyond the float range is
  // undefined. A value of 1e300 becomes about 3.4e38.
  return static_cast<float>(std::clamp(d, -double{std::numeric_limits<float>::max()},
                                       double{std::numeric_limits<float>::max()}));
}

// One object of the file: the known keys are looked up here; a repeated known key fails.
class ObjectReader {
 public:
  // Keeps references only: the parsed object and the duplicate record must outlive the reader.
  ObjectReader(const base::Json& object, const base::DuplicateKeys& duplicates)
      : object_(object), duplicates_(duplicates) {}

  // The member, none when missing; a repeated key is an error.
  base::Result<const base::Json*> find(std::string_view key) const {
    // There are three outcomes to tell apart: an error for a repeated key, a null pointer for a
    // missing one, and otherwise a pointer to the member, which may itself hold a JSON null.
    const auto it = object_.find(key);
    if (it == object_.end()) return nullptr;
    if (duplicates_.contains(object_, key)) return base::fail("duplicate field `" + std::string(key) + "`");
    return &*it;
  }

  // Like the other typed readers below, it writes `out` only after the type check passes, so a
  // missing key leaves the default in place and still counts as success.
  base::Status boolean(std::string_view key, bool& out) const {
    auto v = find(key);
    if (!v) return base::fail(v.error());
    // This tests the pointer, not the JSON value. A member written as null goes on to the type
    // check and is refused.
    if (*v == nullptr) return {};
    if (!(*v)->is_boolean()) return wrong(key);
    out = (*v)->get<bool>();
    return {};
  }

  base::Status string(std::string_view key, std::string& out) const {
    auto v = find(key);
    if (!v) return base::fail(v.error());
    if (*v == nullptr) return {};
    if (!(*v)->is_string()) return wrong(key);
    out = (*v)->get<std::string>();
    return {};
  }

  base::Status f32(std::string_view key, float& out) const {
    auto v = find(key);
    if (!v) return base::fail(v.error());
    if (*v == nullptr) return {};
    // Any JSON number will do, so a whole number such as 2 is accepted for a float field.
    if (!(*v)->is_number()) return wrong(key);
    out = to_f32(**v);
    return {};
  }

  template <class E, std::size_t N>
  base::Status name(std::string_view key, const NameRow<E> (&table)[N], E& out) const {
    auto v = find(key);
    if (!v) return base::fail(v.error());
    if (*v == nullptr) return {};
    if (!(*v)->is_string()) return wrong(key);
    const std::string& text = (*v)->get_ref<const std::string&>();
    const std::optional<E> value = value_of(table, text);
    // An unknown name is an error here, unlike an unknown theme in `read_state`, which falls back
    // to Light.
    if (!value) return base::fail("unknown variant `" + text + "` of `" + std::string(key) + "`");
    out = *value;
    return {};
  }

  // Static, so that the free functions and lambdas below can report a wrong type in the same words
  // without having a reader. The returned error converts to whichever result type the caller has.
  static std::unexpected<base::Failure> wrong(std::string_view key) { return base::fail("invalid type of `" + std::string(key) + "`"); }

 private:
  const base::Json& object_;
  const base::DuplicateKeys& duplicates_;
};

// The two layers mean different things: the result carries a bad value, the optional inside it an
// explicit null, which stands for no colour.
base::Result<std::optional<doc::Rgb>> read_color(const base::Json& v, std::string_view key) {
  if (v.is_null()) return std::optional<doc::Rgb>{};
  if (!v.is_array() || v.size() != 3) return ObjectReader::wrong(key);
  std::array<std::uint8_t, 3> parts{};
  for (std::size_t i = 0; i < 3; ++i) {
    // The integer check comes first, so 1.0 is refused although it is whole. The range check then
    // keeps the narrowing below exact: 255 passes, 256 and -1 do not.
    if (!v[i].is_number_integer() || v[i].get<std::int64_t>() < 0 || v[i].get<std::int64_t>() > 255) {
      return ObjectReader::wrong(key);
    }
    parts[i] = static_cast<std::uint8_t>(v[i].get<std::int64_t>());
  }
  return std::optional<doc::Rgb>(doc::Rgb{parts[0], parts[1], parts[2]});
}

base::Result<std::optional<std::array<float, 2>>> read_pair(const base::Json& v, std::string_view key) {
  if (v.is_null()) return std::optional<std::array<float, 2>>{};
  // Both entries must be numbers, so [10, null] is an error and not an absent pair.
  if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) return ObjectReader::wrong(key);
  return std::optional<std::array<float, 2>>(
      std::array<float, 2>{to_f32(v[0]), to_f32(v[1])});
}

// A missing key leaves `out` alone, but a null is handed to `read`. For a colour the difference
// shows: leaving out "insertColor" keeps the default, writing null clears it.
template <class T, class F>
base::Status optional_member(const ObjectReader& r, std::string_view key, T& out, F read) {
  auto v = r.find(key);
  if (!v) return base::fail(v.error());
  if (*v == nullptr) return {};
  auto got = read(**v, key);
  if (!got) return base::fail(got.error());
  // Assigned only once the whole value has been read, so a failure partway through a list leaves
  // the old one intact.
  out = std::move(*got);
  return {};
}

// Reads an object member with `read_object`, which fills the record from the member's object.
template <class T, class F>
base::Status object_member(const ObjectReader& r, const base::DuplicateKeys& dups, std::string_view key, T& out,
                           F read_object) {
  auto v = r.find(key);
  if (!v) return base::fail(v.error());
  if (*v == nullptr) return {};
  if (!(*v)->is_object()) return ObjectReader::wrong(key);
  // Fills `out` in place, so a failure can leave it half read. That does no harm in
  // `load_ui_state`, which drops the whole state on an error.
  return read_object(ObjectReader(**v, dups), out);
}

// A member that may be missing or null (both absent); otherwise read by `read`.
template <class F>
base::Status nullable_member(const ObjectReader& r, std::string_view key, F read) {
  auto v = r.find(key);
  if (!v) return base::fail(v.error());
  // Unlike in `optional_member`, null is treated like a missing key and `read` is not called, so
  // the target keeps its default.
  if (*v == nullptr || (*v)->is_null()) return {};
  return read(**v);
}

// Returns the first failed status from the enclosing function or lambda, which must therefore be
// able to return `base::Status`. The do/while wrapper makes it one statement, so it can stand
// under an `if` without braces.
#define TRY(expr)                                    \
  do {                                               \
    if (auto status_ = (expr); !status_) return status_; \
  } while (false)

// The first problem in this order is the one reported. A new option needs its key here, in
// `markup_value` and in `UiState::to_pretty_json`.
base::Status read_markup(const ObjectReader& r, MarkupOptions& m) {
  TRY(r.boolean("comments", m.comments));
  TRY(r.boolean("ink", m.ink));
  TRY(r.boolean("insertionsDeletions", m.insertions_deletions));
  TRY(r.boolean("formatting", m.formatting));
  TRY(r.name("balloons", kBalloonNames, m.balloons));
  TRY(r.name("insertMark", kInsertMarkNames, m.insert_mark));
  TRY(optional_member(r, "insertColor", m.insert_color, read_color));
  TRY(r.name("deleteMark", kDeleteMarkNames, m.delete_mark));
  TRY(optional_member(r, "deleteColor", m.delete_color, read_color));
  TRY(r.name("changedLines", kChangedLinesNames, m.changed_lines));
  TRY(optional_member(r, "changedLinesColor", m.changed_lines_color, read_color));
  TRY(r.boolean("trackFormatting", m.track_formatting));
  return {};
}

base::Status read_window(const ObjectReader& r, WindowGeometry& w) {
  TRY(optional_member(r, "position", w.position, read_pair));
  TRY(r.f32("width", w.width));
  TRY(r.f32("height", w.height));
  TRY(r.boolean("maximized", w.maximized));
  TRY(optional_member(r, "monitor", w.monitor, read_pair));
  return {};
}

// Never fails: anything but a number, null included, gives 100. Numbers are rounded first and then
// limited, so 104.5 becomes 105 and a huge value becomes the maximum, which also keeps the cast in
// range.
std::uint16_t interface_size_of(const base::Json& v) {
  if (!v.is_number()) return 100;
  const double rounded = std::round(v.get<double>());  // halves away from zero
  return static_cast<std::uint16_t>(std::clamp(rounded, double{kMinInterfaceSize}, double{kMaxInterfaceSize}));
}

base::Status read_state(const base::Json& root, const base::DuplicateKeys& dups, UiState& s) {
  const ObjectReader r(root, dups);
  TRY(r.string("tab", s.tab));
  TRY(r.boolean("backstage", s.backstage));
  TRY(r.string("backstagePage", s.backstage_page));
  TRY(r.boolean("ribbonCollapsed", s.ribbon_collapsed));
  // The array replaces the list as a whole, and a single entry that is not a string fails the
  // load. The length is not limited here; `push_recent` does that when it next adds a path.
  TRY(optional_member(r, "recent", s.recent,
                      [](const base::Json& v, std::string_view key) -> base::Result<std::vector<std::string>> {
                        if (!v.is_array()) return ObjectReader::wrong(key);
                        std::vector<std::string> out;
                        out.reserve(v.size());
                        for (const base::Json& e : v) {
                          if (!e.is_string()) return ObjectReader::wrong(key);
                          out.push_back(e.get<std::string>());
                        }
                        return out;
                      }));
  // Captures `dups` because each entry is an object of its own whose keys may be repeated.
  TRY(optional_member(r, "recentSymbols", s.recent_symbols,
                      [&](const base::Json& v, std::string_view key) -> base::Result<std::vector<RecentSymbol>> {
                        if (!v.is_array()) return ObjectReader::wrong(key);
                        std::vector<RecentSymbol> out;
                        out.reserve(v.size());
                        for (const base::Json& e : v) {
                          if (!e.is_object()) return ObjectReader::wrong(key);
                          const ObjectReader symbol(e, dups);
                          RecentSymbol item;
                          // `TRY` does not fit here, since it returns a `base::Status` and this
                          // lambda returns a list. A missing "ch" or "font" keeps the default of
                          // `RecentSymbol`.
                          if (auto ok = symbol.string("ch", item.ch); !ok) return base::fail(ok.error());
                          if (auto ok = symbol.string("font", item.font); !ok) return base::fail(ok.error());
                          out.push_back(std::move(item));
                        }
                        return out;
                      }));
  {
    auto v = r.find("theme");
    if (!v) return base::fail(v.error());
    if (*v != nullptr) {
      if (!(*v)->is_string()) return ObjectReader::wrong("theme");
      // An unknown theme name falls back to Light and does not fail the load; only a value that is
      // not a string is an error.
      s.theme = theme::parse_theme((*v)->get_ref<const std::string&>()).value_or(theme::ThemeChoice::Light);
    }
  }
  // The return type is deduced, so each return in this lambda, those inside `TRY` included, has to
  // be a `base::Status`.
  TRY(object_member(r, dups, "crystal", s.crystal, [](const ObjectReader& c, CrystalPreferences& out) {
    TRY(c.boolean("reduceTransparency", out.reduce_transparency));
    return c.boolean("reduceMotion", out.reduce_motion);
  }));
  {
    auto v = r.find("interfaceSize");
    if (!v) return base::fail(v.error());
    if (*v != nullptr) s.interface_size = interface_size_of(**v);
  }
  TRY(r.string("navTab", s.nav_tab));
  TRY(r.string("author", s.author));
  TRY(nullable_member(r, "window", [&](const base::Json& v) -> base::Status {
    if (!v.is_object()) return ObjectReader::wrong("window");
    // Read into a local and stored only when complete, so `s.window` is never half filled. An
    // empty object still sets it, with the defaults of `WindowGeometry`.
    WindowGeometry w;
    TRY(read_window(ObjectReader(v, dups), w));
    s.window = w;
    return {};
  }));
  TRY(r.string("language", s.language));
  TRY(object_member(r, dups, "editing", s.editing, [&](const ObjectReader& e, Prefs& out) {
    TRY(e.boolean("countNotes", out.count_notes));
    // "markup" sits inside "editing", so `object_member` is used once more on the inner reader,
    // with `read_markup` as its callback.
    return object_member(e, dups, "markup", out.markup, read_markup);
  }));
  TRY(r.f32("readAloudRate", s.read_aloud_rate));
  TRY(r.boolean("readAloudSkipCitations", s.read_aloud_skip_citations));
  TRY(r.boolean("darkPage", s.dark_page));
  // Only read: neither `to_pretty_json` nor `to_value` writes this key.
  TRY(nullable_member(r, "dark", [&](const base::Json& v) -> base::Status {
    if (!v.is_boolean()) return ObjectReader::wrong("dark");
    s.dark = v.get<bool>();
    return {};
  }));
  return {};
}

#undef TRY

// ---- Writing ----

void write_color(base::PrettyWriter& w, const std::optional<doc::Rgb>& c) {
  // The null is read back by `read_color` as no colour. Leaving the key out would bring the
  // default back instead.
  if (!c) {
    w.null();
    return;
  }
  w.begin_array();
  for (const std::uint8_t part : {c->r, c->g, c->b}) {
    w.element();
    w.u64(part);
  }
  w.end_array();
}

// The reader refuses null inside a pair, so a pair that is not finite is written as absent.
void write_pair(base::PrettyWriter& w, const std::optional<std::array<float, 2>>& p) {
  // One bad coordinate drops both: a position of NaN and 20 is written as null and loads as no
  // position.
  if (!p || !std::isfinite((*p)[0]) || !std::isfinite((*p)[1])) {
    w.null();
    return;
  }
  w.begin_array();
  for (const float v : *p) {
    w.element();
    w.f32(v);
  }
  w.end_array();
}

base::Json color_value(const std::optional<doc::Rgb>& c) {
  if (!c) return nullptr;
  return base::Json::array({base::json_u64(c->r), base::json_u64(c->g), base::json_u64(c->b)});
}

// Applies the same finite check as `write_pair`, so both forms of the state agree on when a pair
// is absent.
base::Json pair_value(const std::optional<std::array<float, 2>>& p) {
  if (!p || !std::isfinite((*p)[0]) || !std::isfinite((*p)[1])) return nullptr;
  return base::Json::array({base::json_f32((*p)[0]), base::json_f32((*p)[1])});
}

// Builds the same keys as the "markup" part of `to_pretty_json`, with absent colours as null.
base::Json markup_value(const MarkupOptions& m) {
  base::Json v = base::Json::object();
  v["comments"] = m.comments;
  v["ink"] = m.ink;
  v["insertionsDeletions"] = m.insertions_deletions;
  v["formatting"] = m.formatting;
  v["balloons"] = name_of(kBalloonNames, m.balloons);
  v["insertMark"] = name_of(kInsertMarkNames, m.insert_mark);
  v["insertColor"] = color_value(m.insert_color);
  v["deleteMark"] = name_of(kDeleteMarkNames, m.delete_mark);
  v["deleteColor"] = color_value(m.delete_color);
  v["changedLines"] = name_of(kChangedLinesNames, m.changed_lines);
  v["changedLinesColor"] = color_value(m.changed_lines_color);
  v["trackFormatting"] = m.track_formatting;
  return v;
}

// The reader refuses null for a float field: one that is not finite is written as its default.
float finite_or(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

// The limit itself is allowed, while zero, negative, infinite and NaN lengths are not.
bool sane_length(float v, float limit) { return std::isfinite(v) && v > 0 && v <= limit; }

}  // namespace

// The parser records repeated keys in `duplicates`, and the readers consult it later, so both
// calls must get the same object. The caller receives either a complete state or an error, never a
// partial state; the text {} gives all defaults.
base::Result<UiState> load_ui_state(std::string_view text) {
  base::DuplicateKeys duplicates;
  base::Result<base::Json> root = base::parse_json(text, duplicates);
  if (!root) return base::fail(root.error());
  if (!root->is_object()) return base::fail("the settings are not a JSON object");
  UiState state;
  if (base::Status read = read_state(*root, duplicates, state); !read) return base::fail(read.error());
  return state;
}

// The order of the calls is the order of the keys in the file. Each `key` must be followed by
// exactly one value, each array entry is announced by `element`, and every begin needs its end.
std::string UiState::to_pretty_json() const {
  base::PrettyWriter w;
  w.begin_object();
  w.key("tab");
  w.string(tab);
  w.key("backstage");
  w.boolean(backstage);
  w.key("backstagePage");
  w.string(backstage_page);
  w.key("ribbonCollapsed");
  w.boolean(ribbon_collapsed);
  w.key("recent");
  w.begin_array();
  for (const std::string& path : recent) {
    w.element();
    w.string(path);
  }
  w.end_array();
  w.key("recentSymbols");
  w.begin_array();
  for (const RecentSymbol& symbol : recent_symbols) {
    w.element();
    w.begin_object();
    w.key("ch");
    w.string(symbol.ch);
    w.key("font");
    w.string(symbol.font);
    w.end_object();
  }
  w.end_array();
  w.key("theme");
  w.string(theme::theme_name(theme));
  w.key("crystal");
  w.begin_object();
  w.key("reduceTransparency");
  w.boolean(crystal.reduce_transparency);
  w.key("reduceMotion");
  w.boolean(crystal.reduce_motion);
  w.end_object();
  w.key("interfaceSize");
  w.u64(interface_size);
  w.key("navTab");
  w.string(nav_tab);
  w.key("author");
  w.string(author);
  w.key("window");
  // Without a stored geometry the key is still written, as null, which `nullable_member` reads
  // back as no window.
  if (window) {
    w.begin_object();
    w.key("position");
    write_pair(w, window->position);
    w.key("width");
    w.f32(finite_or(window->width, 0));
    w.key("height");
    w.f32(finite_or(window->height, 0));
    w.key("maximized");
    w.boolean(window->maximized);
    w.key("monitor");
    write_pair(w, window->monitor);
    w.end_object();
  } else {
    w.null();
  }
  w.key("language");
  w.string(language);
  w.key("editing");
  w.begin_object();
  w.key("countNotes");
  w.boolean(editing.count_notes);
  w.key("markup");
  const MarkupOptions& m = editing.markup;
  w.begin_object();
  w.key("comments");
  w.boolean(m.comments);
  w.key("ink");
  w.boolean(m.ink);
  w.key("insertionsDeletions");
  w.boolean(m.insertions_deletions);
  w.key("formatting");
  w.boolean(m.formatting);
  w.key("balloons");
  w.string(name_of(kBalloonNames, m.balloons));
  w.key("insertMark");
  w.string(name_of(kInsertMarkNames, m.insert_mark));
  w.key("insertColor");
  write_color(w, m.insert_color);
  w.key("deleteMark");
  w.string(name_of(kDeleteMarkNames, m.delete_mark));
  w.key("deleteColor");
  write_color(w, m.delete_color);
  w.key("changedLines");
  w.string(name_of(kChangedLinesNames, m.changed_lines));
  w.key("changedLinesColor");
  write_color(w, m.changed_lines_color);
  w.key("trackFormatting");
  w.boolean(m.track_formatting);
  w.end_object();
  w.end_object();
  w.key("readAloudRate");
  // Falls back to 1.0 where the window lengths above fall back to 0, since each field has its own
  // default.
  w.f32(finite_or(read_aloud_rate, 1.0F));
  w.key("readAloudSkipCitations");
  w.boolean(read_aloud_skip_citations);
  w.key("darkPage");
  w.boolean(dark_page);
  w.end_object();
  return w.take();
}

base::Json CrystalPreferences::to_value() const {
  return base::Json{{"reduceTransparency", reduce_transparency}, {"reduceMotion", reduce_motion}};
}

// The same keys as `to_pretty_json`, but as a JSON value in memory. A field added to one belongs
// in the other and in `read_state`.
base::Json UiState::to_value() const {
  base::Json v = base::Json::object();
  v["tab"] = tab;
  v["backstage"] = backstage;
  v["backstagePage"] = backstage_page;
  v["ribbonCollapsed"] = ribbon_collapsed;
  v["recent"] = recent;
  // Created as an array up front, so that an empty list comes out as [] and not as null.
  base::Json symbols = base::Json::array();
  for (const RecentSymbol& s : recent_symbols) symbols.push_back(base::Json{{"ch", s.ch}, {"font", s.font}});
  v["recentSymbols"] = std::move(symbols);
  v["theme"] = theme::theme_name(theme);
  v["crystal"] = crystal.to_value();
  v["interfaceSize"] = base::json_u64(interface_size);
  v["navTab"] = nav_tab;
  v["author"] = author;
  if (window) {
    v["window"] = base::Json{{"position", pair_value(window->position)},
                             {"width", base::json_f32(window->width)},
                             {"height", base::json_f32(window->height)},
                             {"maximized", window->maximized},
                             {"monitor", pair_value(window->monitor)}};
  } else {
    v["window"] = nullptr;
  }
  v["language"] = language;
  v["editing"] = base::Json{{"countNotes", editing.count_notes}, {"markup", markup_value(editing.markup)}};
  v["readAloudRate"] = base::json_f32(read_aloud_rate);
  v["readAloudSkipCitations"] = read_aloud_skip_citations;
  v["darkPage"] = dark_page;
  return v;
}

// Works out the geometry to remember from what the window reports now. When the report is of no
// use the result is `previous`, which may itself be empty.
std::optional<WindowGeometry> capture_geometry(const std::optional<WindowGeometry>& previous, const WindowInfo& info,
                                               std::array<float, 2> screen_size) {
  // Minimized and fullscreen sizes are not the window's normal size, so they must not replace it.
  // A flag that is not reported counts as false.
  if (info.minimized.value_or(false) || info.fullscreen.value_or(false)) return previous;
  const bool maximized = info.maximized.value_or(false);
  // Keeps the earlier normal size and position and only sets the flag, so that leaving the
  // maximised state later has a size to return to. With nothing earlier, the measured size is
  // taken and marked as maximised.
  if (maximized && previous) {
    WindowGeometry kept = *previous;
    kept.maximized = true;
    return kept;
  }
  float width = screen_size[0];
  float height = screen_size[1];
  if (info.inner_rect) {
    // The rectangle holds left, top, right, bottom: {100, 50, 900, 650} gives 800 by 600. Without
    // it the screen size stands in.
    width = (*info.inner_rect)[2] - (*info.inner_rect)[0];
    height = (*info.inner_rect)[3] - (*info.inner_rect)[1];
  }
  // Must come before the clamp, which would let NaN through and would turn a zero or negative size
  // into the minimum.
  if (!std::isfinite(width) || !std::isfinite(height) || width <= 0 || height <= 0) return previous;
  WindowGeometry g;
  g.width = std::clamp(width, kMinWindowWidth, kMaxWindowSide);
  g.height = std::clamp(height, kMinWindowHeight, kMaxWindowSide);
  // The position comes from the outer rectangle, the size from the inner one. Coordinates that are
  // not finite or lie too far out leave the position unset, but the size is still kept.
  if (info.outer_rect) {
    const float x = (*info.outer_rect)[0];
    const float y = (*info.outer_rect)[1];
    if (std::isfinite(x) && std::isfinite(y) && std::fabs(x) <= kMaxWindowPosition && std::fabs(y) <= kMaxWindowPosition) {
      g.position = std::array<float, 2>{x, y};
    }
  }
  // Both sides have to pass, otherwise no monitor size is stored.
  if (info.monitor_size && sane_length((*info.monitor_size)[0], kMaxWindowSide) &&
      sane_length((*info.monitor_size)[1], kMaxWindowSide)) {
    g.monitor = info.monitor_size;
  }
  g.maximized = maximized;
  return g;
}

// Keeps the newest path first and each path once: adding "c" to a, b, c gives c, a, b. `path` must
// not view a string inside `recent`, because the erase moves or destroys those strings before the
// copy is made.
void push_recent(std::vector<std::string>& recent, std::string_view path) {
  if (!recent.empty() && recent.front() == path) return;
  std::erase(recent, path);
  recent.insert(recent.begin(), std::string(path));
  // Cuts from the end, so the oldest paths go first. This also shortens an overlong list that came
  // from the file.
  if (recent.size() > kMaxRecentFiles) recent.resize(kMaxRecentFiles);
}

}  // namespace ui
