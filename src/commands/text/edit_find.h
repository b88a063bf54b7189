// Find, replace and go to: one matcher over a story's paragraphs (literal text or a regular
// expression, with case and whole-word options) and the commands built on it. The search
// options live in the session's find state between commands, so the find box, next and
// previous, replace all and the page view's highlighting see the same matches.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "base/json.h"
#include "doc/paths.h"
#include "commands/command_kit.h"

namespace engine::cmd::edit {

// The search stops once it holds this many matches.
inline constexpr std::size_t kMaxFindMatches = 100000;
// Replies list at most this many matches.
inline constexpr std::size_t kMaxListedMatches = 200;

// Drops the highlight cache, then takes "text", "with" (strings), "matchCase", "wholeWord"
// and "regex" (booleans) from the parameters into the find state; other members are ignored.
void update_find_options(Session& s, const base::Json& params);

// Every match of the find text in the story, in document order, each within one paragraph.
// Text deleted under change tracking is not searched. An empty find text gives none; a
// pattern that does not compile, or that takes too long or too much memory to match, fails
// with bad parameters "bad pattern: ...".
CommandResult<std::vector<session::FindMatch>> find_matches(const Session& s, const doc::StoryRef& story);
// The same over several stories, in the order given (the pattern is compiled once).
CommandResult<std::vector<session::FindMatch>> find_matches(const Session& s, std::span<const doc::StoryRef> stories);
// What find, next, previous, replace, replace all and the highlighting search, wherever the
// caret is: the body, then every part (headers, footers, notes, comments, text boxes) in the
// order of its id.
std::vector<doc::StoryRef> searched_stories(const Session& s);
// The find matches to highlight: none when highlighting is off; cached per revision. The
// list stays valid until the next call or find-state change.
const std::vector<session::FindMatch>& find_highlights(Session& s);

// Selects the next (direction > 0) or previous match after searching the stories afresh,
// wrapping at either end; "no matches" when there is none.
Reply find_step(Session& s, int direction);

Reply find(Session& s, const base::Json& params);
Reply advanced_find(Session& s, const base::Json& params);
Reply find_next(Session& s, const base::Json& params);
Reply find_previous(Session& s, const base::Json& params);
Reply replace(Session& s, const base::Json& params);
Reply replace_all(Session& s, const base::Json& params);
Reply go_to(Session& s, const base::Json& params);

}  // namespace engine::cmd::edit
