// The handlers of the review table, defined by area: comments (review_comments.cpp), tracked
// changes (review_changes.cpp), markup options, word count and thesaurus (review_options.cpp),
// proofing (review_proofing.cpp).
#pragma once

#include <string>
#include <string_view>

#include "base/white_space.h"
#include "commands/command_kit.h"

namespace commands::review {

Reply new_comment(Session& s, const base::Json& params);
Reply reply(Session& s, const base::Json& params);
Reply edit_comment(Session& s, const base::Json& params);
Reply delete_comment(Session& s, const base::Json& params);
Reply resolve_comment(Session& s, const base::Json& params);
Reply next_comment(Session& s, const base::Json& params);
Reply previous_comment(Session& s, const base::Json& params);
Reply comments(Session& s, const base::Json& params);

Reply track_changes(Session& s, const base::Json& params);
Reply accept_all(Session& s, const base::Json& params);
Reply reject_all(Session& s, const base::Json& params);
Reply accept(Session& s, const base::Json& params);
Reply reject(Session& s, const base::Json& params);
Reply next_change(Session& s, const base::Json& params);
Reply previous_change(Session& s, const base::Json& params);
Reply changes(Session& s, const base::Json& params);

Reply markup(Session& s, const base::Json& params);
Reply tracking_options(Session& s, const base::Json& params);
Reply word_count(Session& s, const base::Json& params);
Reply thesaurus(Session& s, const base::Json& params);

Reply spelling(Session& s, const base::Json& params);
Reply issues(Session& s, const base::Json& params);
Reply suggestions(Session& s, const base::Json& params);
Reply add_to_dictionary(Session& s, const base::Json& params);
Reply ignore_all(Session& s, const base::Json& params);
Reply apply_suggestion(Session& s, const base::Json& params);
Reply proofing(Session& s, const base::Json& params);

// The family's white-space test and trims are base's.
using base::is_white_space;
using base::trim_white_space;

}  // namespace commands::review
