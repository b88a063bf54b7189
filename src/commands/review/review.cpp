/*
 * Declares the review commands as one constant table and holds the small handlers and lookups that
 * need no file of their own. commands() turns the table into the specs the session registers, and
 * each row names the handler that runs for its id. The handlers here take their parameters as
 * JSON, fall back to a default or a toggle when one is absent, and change either the document's
 * settings, the selected text or the view. The two lookups only read what they are given, and
 * leave it to the caller to gather the issues, offsets and ids.
 */
#include "commands/review/review.h"

#include <algorithm>
#include <optional>
#include <string>

#include "commands/command_kit_format.h"
#include "commands/review/review_handlers.h"

namespace commands::review {

namespace {

// Accepting, rejecting and comparing resolve or make tracked changes wholesale: what they
// change is no tracked formatting change of its own.
constexpr session::CommandFacts kResolves{.records_formatting = false};

// The fields are positional, and several neighbours are plain strings, so swapping two of them
// still compiles. Rows marked kResolves keep the formatting pass from recording what an accept,
// reject or compare does as a new change. "review.compare" and "review.combine" share one handler
// and differ only in their row.
constexpr CommandRow kReviewRows[] = {
    {"review.newComment", "New Comment", "Review › Comments", "Mod+Alt+M",
     R"({"text": string})", nullptr, &new_comment, true, kCommentCommand},
    {"review.reply", "Reply", "Review › Comments", "",
     R"({"id": n, "text": string})", nullptr, &reply, true, kCommentCommand},
    {"review.editComment", "Edit Comment", "Review › Comments", "",
     R"({"id": n, "text": string})", nullptr, &edit_comment, true, kCommentCommand},
    {"review.deleteComment", "Delete", "Review › Comments", "",
     R"({"id"?: n, "all"?: bool})", nullptr, &delete_comment, true, kCommentCommand},
    {"review.resolveComment", "Resolve", "Review › Comments", "", "{}", nullptr, &resolve_comment, true,
     kCommentCommand},
    {"review.nextComment", "Next", "Review › Comments", "", "{}", nullptr, &next_comment, false, kCommentCommand},
    {"review.previousComment", "Previous", "Review › Comments", "", "{}", nullptr, &previous_comment, false,
     kCommentCommand},
    {"review.comments", "Show Comments", "Review › Comments", "", "{}", nullptr, &comments, false},
    {"review.trackChanges", "Track Changes", "Review › Tracking", "Mod+Shift+E",
     R"({"value"?: bool (omit to toggle)})", nullptr, &track_changes, true},
    {"review.acceptAll", "Accept All Changes", "Review › Changes", "",
     R"({"kinds"?: ["insert|delete|format"] (omit for all)})", nullptr, &accept_all, true, kResolves},
    {"review.rejectAll", "Reject All Changes", "Review › Changes", "",
     R"({"kinds"?: ["insert|delete|format"] (omit for all)})", nullptr, &reject_all, true, kResolves},
    {"review.accept", "Accept", "Review › Changes", "",
     R"({"rev"?: n (the "rev" of a review.changes entry; omit for the selection)})", nullptr, &accept, true, kResolves},
    {"review.reject", "Reject", "Review › Changes", "",
     R"({"rev"?: n (the "rev" of a review.changes entry; omit for the selection)})", nullptr, &reject, true, kResolves},
    {"review.nextChange", "Next Change", "Review › Changes", "", "{}", nullptr, &next_change, false},
    {"review.previousChange", "Previous Change", "Review › Changes", "", "{}", nullptr, &previous_change, false},
    {"review.markup", "Display for Review", "Review › Tracking", "", "{}", nullptr, &markup, false},
    {"review.trackingOptions", "Track Changes Options", "Review › Tracking", "",
     R"({"comments"?: bool, "ink"?: bool, "insertionsDeletions"?: bool, "formatting"?: bool, "balloons"?: "revisions|inline|commentsAndFormatting", "insertMark"?: "underline|doubleUnderline|bold|italic|strikethrough|colorOnly|none", "insertColor"?: "byAuthor" | "RRGGBB", "deleteMark"?: "strikethrough|doubleStrikethrough|hidden|caret|hash|underline|colorOnly", "deleteColor"?: "byAuthor" | "RRGGBB", "changedLines"?: "outside|left|right|none", "changedLinesColor"?: "auto" | "RRGGBB", "trackFormatting"?: bool} → the options (omit all to read them))",
     nullptr, &tracking_options, false},
    {"review.wordCount", "Word Count", "Review › Proofing", "",
     R"({"includeTextBoxes"?: bool})", nullptr, &word_count, false},
    {"review.changes", "Reviewing Pane", "Review › Tracking", "",
     R"({"offset"?: n, "limit"?: n (either gives one page: {"changes", "offset", "total", "more", "next"?}; omit both for the whole list)})",
     nullptr, &changes, false},
    {"review.spelling", "Spelling & Grammar", "Review › Proofing", "F7", "{}", nullptr, &spelling, false},
    {"review.issues", "Proofing Issues", "Review › Proofing", "", "{}", nullptr, &issues, false},
    {"review.suggestions", "Spelling Suggestions", "Review › Proofing", "",
     R"({"pos"?: Pos})", nullptr, &suggestions, false},
    {"review.addToDictionary", "Add to Dictionary", "Review › Proofing", "",
     R"({"word"?: string})", nullptr, &add_to_dictionary, false},
    {"review.ignoreAll", "Ignore All", "Review › Proofing", "", "{}", nullptr, &ignore_all, false},
    {"review.applySuggestion", "Change", "Review › Proofing", "",
     R"({"text": string})", nullptr, &apply_suggestion, true},
    {"review.proofing", "Check Spelling as You Type", "File › Options › Proofing", "",
     "{}", nullptr, &proofing, false},
    {"review.thesaurus", "Thesaurus", "Review › Proofing", "Shift+F7", "{}", nullptr, &thesaurus, false},
    {"review.compare", "Compare", "Review › Compare", "",
     R"({"path"?: string, "text"?: string (revised version)})", nullptr, &compare, true, kResolves},
    {"review.combine", "Combine", "Review › Compare", "", R"({"path"?: string})", nullptr, &compare,
     true, kResolves},
    {"review.restrict", "Restrict Editing", "Review › Protect", "",
     R"({"mode": "none|readOnly|comments|trackedChanges|forms"})", nullptr, &restrict_editing, true, kProtectionExempt},
    {"review.language", "Language", "Review › Language", "",
     R"({"lang": "en-US|en-GB|fr-FR|…", "noProof"?: bool})", nullptr, &review_language, true},
    {"review.showMarkup", "Show Markup", "Review › Tracking", "", "{}", nullptr, &show_markup, false},
    {"review.editor", "Editor", "Home › Editor", "", "{}", nullptr, &editor, false},
};

}  // namespace

std::vector<CommandSpec> commands() { return specs_of(kReviewRows); }

// Only offsets are compared, never the path, so the items must all come from the same paragraph as
// the offset. The result points into the caller's storage and is good only as long as that storage
// is.
const ProofIssue* item_at(std::span<const ProofIssue> items, std::size_t offset) {
  const auto it = std::find_if(items.begin(), items.end(), [&](const ProofIssue& item) {
    // Both ends count, so a caret just after a word still finds its issue. With issues at 0 to 4
    // and 4 to 8, offset 4 gives whichever stands first in the list.
    return item.start.off <= offset && offset <= item.end.off;
  });
  return it != items.end() ? &*it : nullptr;
}

// With a start marker of comment 7 at 3, a note reference at 10 and the end marker at 20, offsets
// {3, 10, 20} and ids {7} give {3, 20}. Offsets are neither sorted nor made unique, so a repeated
// one comes out twice.
std::vector<std::size_t> comment_marker_offsets(const doc::Paragraph& p, std::span<const std::size_t> offsets,
                                                std::span<const std::uint32_t> ids) {
  const auto wanted = [&](std::uint32_t id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); };
  std::vector<std::size_t> out;
  for (const std::size_t off : offsets) {
    const doc::InlineObject* o = p.object_at(off);
    // An offset with no object at it is passed over, so callers may hand in plain text positions.
    if (o == nullptr) continue;
    const auto* start = o->get_if<doc::InlineObject::CommentStart>();
    const auto* end = o->get_if<doc::InlineObject::CommentEnd>();
    if ((start != nullptr && wanted(start->id)) || (end != nullptr && wanted(end->id))) out.push_back(off);
  }
  return out;
}

Reply restrict_editing(Session& s, const base::Json& params) {
  const std::string mode = optional_str(params, "mode").value_or("readOnly");
  base::Json reply = base::Json::object();
  // Clearing the protection leaves trackChanges as it is: after "trackedChanges" and then "none",
  // tracking stays on.
  if (mode == "none") {
    s.doc.settings.protection.reset();
    // An explicit null tells the caller that no protection is left.
    reply["protection"] = nullptr;
    return reply;
  }
  // This mode needs tracking on for edits to be recorded; the other modes leave the switch alone.
  if (mode == "trackedChanges") s.doc.settings.trackChanges = true;
  s.doc.settings.protection = mode;
  reply["protection"] = mode;
  return reply;
}

Reply review_language(Session& s, const base::Json& params) {
  const std::string lang = optional_str(params, "lang").value_or("en-US");
  const std::optional<bool> no_proof = optional_bool(params, "noProof");
  // The callback holds `lang` by reference, so it must not be kept beyond this call.
  return format::apply_to_selection(s, [&lang, no_proof](doc::CharProps& c) {
    c.lang = lang;
    // Without "noProof" the text keeps the switch it had; an explicit false turns proofing back
    // on.
    if (no_proof) c.noProof = *no_proof;
  });
}

Reply show_markup(Session& s, const base::Json& params) {
  // Without "value" the flag flips: true becomes false, and the reply carries the new state.
  s.view.showMarkup = optional_bool(params, "value").value_or(!s.view.showMarkup);
  // Comes after the flag is set, so that the next layout is built with the new value; it runs even
  // when the value did not change.
  s.invalidate_layout();
  return base::Json{{"value", s.view.showMarkup}};
}

// Goes through the session by command id instead of calling the handler, so the string must match
// the spelling row's id in the table.
Reply editor(Session& s, const base::Json& params) { return s.execute("review.spelling", params); }

}  // namespace commands::review
