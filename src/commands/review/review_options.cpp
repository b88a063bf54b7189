// Markup display and tracking options, word count and the thesaurus.
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/unicode_case.h"
#include "base/utf8.h"
#include "doc/color.h"
#include "doc/fragment.h"
#include "commands/review/review.h"
#include "commands/review/review_handlers.h"
#include "layout/query/pages.h"

namespace commands::review {

namespace {

constexpr std::string_view kBalloons[] = {"revisions", "inline", "commentsAndFormatting"};
constexpr std::string_view kInsertMarks[] = {"underline", "doubleUnderline", "bold",     "italic",
                                             "strikethrough", "colorOnly",     "none"};
constexpr std::string_view kDeleteMarks[] = {"strikethrough", "doubleStrikethrough", "hidden", "caret",
                                             "hash",          "underline",           "colorOnly"};
constexpr std::string_view kChangedLines[] = {"outside", "left", "right", "none"};

// A thesaurus entry: the head word and its synonyms, separated by ", ".
struct ThesaurusEntry {
  std::string_view word;
  std::string_view synonyms;
};

constexpr ThesaurusEntry kThesaurus[] = {
    {"good", "fine, excellent, decent, solid, worthy"},
    {"bad", "poor, inferior, faulty, unpleasant"},
    {"big", "large, huge, sizable, vast, major"},
    {"small", "little, tiny, compact, minor, modest"},
    {"fast", "quick, rapid, swift, speedy"},
    {"slow", "unhurried, gradual, leisurely, sluggish"},
    {"happy", "glad, cheerful, content, joyful, pleased"},
    {"sad", "unhappy, sorrowful, downcast, gloomy"},
    {"important", "significant, key, vital, essential, major"},
    {"show", "display, reveal, present, demonstrate"},
    {"make", "create, build, produce, craft, form"},
    {"use", "employ, apply, utilize, operate"},
    {"help", "assist, aid, support, serve"},
    {"start", "begin, launch, open, initiate"},
    {"end", "finish, close, conclude, stop"},
    {"say", "state, tell, remark, mention"},
    {"think", "believe, consider, reckon, suppose"},
    {"new", "fresh, novel, recent, modern"},
    {"old", "aged, former, ancient, vintage"},
    {"beautiful", "lovely, attractive, gorgeous, stunning"},
    {"easy", "simple, effortless, straightforward"},
    {"hard", "difficult, tough, demanding, firm"},
    {"work", "labor, effort, job, task, operate"},
    {"idea", "concept, notion, thought, plan"},
    {"change", "alter, modify, adjust, shift"},
    {"great", "excellent, superb, terrific, considerable"},
    {"very", "extremely, highly, truly, really"},
    {"shared", "common, joint, communal, mutual"},
    {"community", "group, society, collective, circle"},
};

bool one_of(std::span<const std::string_view> names, std::string_view name) {
  for (const std::string_view n : names) {
    if (n == name) return true;
  }
  return false;
}

std::string hex_of(const doc::Rgb& c) {
  constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const std::uint8_t part : {c.r, c.g, c.b}) {
    out.push_back(kHex[part >> 4]);
    out.push_back(kHex[part & 0xF]);
  }
  return out;
}

// A stored colour as answered: six upper-case digits, or the word for none.
std::string colour_text(std::string_view stored, std::string_view none) {
  if (const std::optional<doc::Rgb> c = doc::parse_hex_color(stored)) return hex_of(*c);
  return std::string(none);
}

// Reads an enumeration parameter; false with the message when its string is not a name.
CommandResult<void> read_name(const base::Json& params, std::string_view key, std::span<const std::string_view> names,
                              std::string& field, std::string_view message) {
  const base::Json* v = param(params, key);
  if (v == nullptr || !v->is_string()) return {};
  const std::string& name = v->get_ref<const std::string&>();
  if (!one_of(names, name)) return fail(CommandError::bad_params(std::string(message)));
  field = name;
  return {};
}

CommandResult<void> read_colour(const base::Json& params, std::string_view key, std::string_view none,
                                std::string& field) {
  const base::Json* v = param(params, key);
  if (v == nullptr || !v->is_string()) return {};
  const std::string& text = v->get_ref<const std::string&>();
  if (text == none) {
    field = std::string(none);
    return {};
  }
  const std::optional<doc::Rgb> c = doc::parse_hex_color(text);
  if (!c) {
    return fail(CommandError::bad_params("`" + std::string(key) + "`: \"" + std::string(none) + "\" or RRGGBB"));
  }
  field = hex_of(*c);
  return {};
}

// Scalars other than LF, and scalars that are not white space.
std::pair<std::size_t, std::size_t> character_counts(std::string_view text) {
  std::size_t with_spaces = 0;
  std::size_t without = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    const base::utf8::Decoded d = base::utf8::decode_lossy(text, i);
    if (d.scalar != U'\n') ++with_spaces;
    if (!is_white_space(d.scalar)) ++without;
    i += d.length;
  }
  return {with_spaces, without};
}

std::size_t paragraph_count(std::string_view text) {
  std::size_t n = 0;
  std::size_t from = 0;
  while (true) {
    const std::size_t lf = text.find('\n', from);
    const std::string_view piece = text.substr(from, lf == std::string_view::npos ? std::string_view::npos : lf - from);
    if (!trim_white_space(piece).empty()) ++n;
    if (lf == std::string_view::npos) break;
    from = lf + 1;
  }
  return n;
}

}  // namespace

base::Json markup_options_json(const session::MarkupOptions& o) {
  base::Json out = base::Json::object();
  out["comments"] = o.comments;
  out["ink"] = o.ink;
  out["insertionsDeletions"] = o.insertionsDeletions;
  out["formatting"] = o.formatting;
  out["insertColor"] = colour_text(o.insertColor, "byAuthor");
  out["deleteColor"] = colour_text(o.deleteColor, "byAuthor");
  out["changedLinesColor"] = colour_text(o.changedLinesColor, "auto");
  out["trackFormatting"] = o.trackFormatting;
  out["balloons"] = o.balloons;
  out["changedLines"] = o.changedLines;
  out["insertMark"] = o.insertMark;
  out["deleteMark"] = o.deleteMark;
  return out;
}

std::string story_text(const doc::Document& d, doc::StoryRef story) { return d.story_text(story); }

// ---- Handlers ----

Reply markup(Session& s, const base::Json& params) {
  const base::Json* v = param(params, "value");
  if (v != nullptr && v->is_string()) {
    const std::string& name = v->get_ref<const std::string&>();
    s.view.showMarkup = name != "noMarkup" && name != "original";
  } else {
    s.view.showMarkup = !s.view.showMarkup;
  }
  s.invalidate_layout();
  return base::Json{{"showMarkup", s.view.showMarkup}};
}

Reply tracking_options(Session& s, const base::Json& params) {
  session::MarkupOptions o = s.markup;
  for (const auto& [key, field] : {std::pair{"comments", &session::MarkupOptions::comments},
                                   std::pair{"ink", &session::MarkupOptions::ink},
                                   std::pair{"insertionsDeletions", &session::MarkupOptions::insertionsDeletions},
                                   std::pair{"formatting", &session::MarkupOptions::formatting},
                                   std::pair{"trackFormatting", &session::MarkupOptions::trackFormatting}}) {
    if (const std::optional<bool> b = optional_bool(params, key)) o.*field = *b;
  }
  const CommandResult<void> steps[] = {
      read_name(params, "balloons", kBalloons, o.balloons, "`balloons`: revisions|inline|commentsAndFormatting"),
      read_name(params, "insertMark", kInsertMarks, o.insertMark, "unknown `insertMark`"),
      read_name(params, "deleteMark", kDeleteMarks, o.deleteMark, "unknown `deleteMark`"),
      read_name(params, "changedLines", kChangedLines, o.changedLines, "unknown `changedLines`"),
      read_colour(params, "insertColor", "byAuthor", o.insertColor),
      read_colour(params, "deleteColor", "byAuthor", o.deleteColor),
      read_colour(params, "changedLinesColor", "auto", o.changedLinesColor),
  };
  for (const CommandResult<void>& step : steps) {
    if (!step) return fail(step.error());
  }
  if (!(o == s.markup)) {
    s.markup = std::move(o);
    s.invalidate_layout();
  }
  return markup_options_json(s.markup);
}

Reply word_count(Session& s, const base::Json& params) {
  if (const std::optional<bool> b = optional_bool(params, "includeTextBoxes")) s.count_all_stories = *b;
  const doc::StoryRef body = doc::StoryRef::body();
  const std::vector<doc::StoryRef> stories =
      s.count_all_stories ? s.doc.reachable_stories(std::span(&body, 1)) : std::vector<doc::StoryRef>{body};
  std::string text;
  if (!s.selection.is_collapsed() && !objects::selected_object(s)) {
    text = s.selected_text();
  } else {
    for (std::size_t i = 0; i < stories.size(); ++i) {
      if (i > 0) text += '\n';
      text += s.doc.story_text(stories[i]);
    }
  }
  const auto [with_spaces, characters] = character_counts(text);
  std::size_t pages = 0;
  std::size_t lines = 0;
  if (const session::SharedLayout laid_out = s.layout()) {
    pages = laid_out->pages.size();
    const std::map<doc::StoryRef, std::size_t> per_story = layout::lines_per_story(*laid_out);
    for (const doc::StoryRef& story : stories) {
      if (const auto it = per_story.find(story); it != per_story.end()) lines += it->second;
    }
  }
  base::Json out = base::Json::object();
  out["pages"] = pages;
  out["words"] = doc::word_count(text);
  out["characters"] = characters;
  out["charactersWithSpaces"] = with_spaces;
  out["paragraphs"] = paragraph_count(text);
  out["lines"] = lines;
  out["includeTextBoxes"] = s.count_all_stories;
  return out;
}

Reply thesaurus(Session& s, const base::Json& params) {
  std::string word;
  if (const std::optional<std::string> given = optional_str(params, "word")) {
    word = base::unicode_lowered(*given);
  } else {
    const doc::Pos& focus = s.selection.focus;
    const doc::Paragraph* p = s.doc.para_at(focus.story, focus.path);
    if (p == nullptr) return fail(CommandError::failed("no word"));
    const auto [a, b] = doc::para::word_range_at(p->text, static_cast<std::size_t>(focus.off));
    std::string_view piece;
    if (a <= b && b <= p->text.size() && base::utf8::is_char_boundary(p->text, a) &&
        base::utf8::is_char_boundary(p->text, b)) {
      piece = std::string_view(p->text).substr(a, b - a);
    }
    word = base::unicode_lowered(trim_white_space(piece));
  }
  base::Json synonyms = base::Json::array();
  for (const ThesaurusEntry& e : kThesaurus) {
    if (e.word != word) continue;
    std::string_view rest = e.synonyms;
    while (!rest.empty()) {
      const std::size_t comma = rest.find(", ");
      synonyms.push_back(std::string(rest.substr(0, comma)));
      if (comma == std::string_view::npos) break;
      rest.remove_prefix(comma + 2);
    }
    break;
  }
  return base::Json{{"synonyms", std::move(synonyms)}, {"word", word}};
}

}  // namespace commands::review
