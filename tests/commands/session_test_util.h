// Documents, commands and a registry for the session tests.
//
// The test registry holds small commands named like the real ones, so the dispatcher's rules
// that look at identifiers (typing runs, protection, macro recording) apply to them.
#pragma once

#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/json.h"
#include "doc/document.h"
#include "commands/listing.h"
#include "commands/command_kit.h"
#include "engine/registry.h"
#include "engine/session.h"
#include "program_services.h"

namespace session_test {

using base::Json;
using engine::session::CommandError;
using engine::session::CommandRegistry;
using engine::session::CommandSpec;
using engine::session::Reply;
using engine::session::Selection;
using engine::session::Session;

inline doc::Paragraph para(std::string_view text, const doc::CharProps& props = {}) {
  return doc::Paragraph::from_text(text, props);
}

// One body paragraph per string. doc_of({""}) gives a single empty paragraph, which the typing
// tests start from, while an empty list would leave the body without blocks.
inline doc::Document doc_of(std::initializer_list<std::string_view> texts) {
  doc::Document d = doc::Document::create();
  d.body.clear();
  for (std::string_view t : texts) d.body.push_back(doc::share_block(para(t)));
  return d;
}

// The path starts at the body's blocks: {0} is the first one, and a paragraph in a table needs
// {block, row, cell, block}. The story defaults to the body, so other stories have to be named.
inline doc::Pos at(doc::Path path, std::uint64_t off,
                   doc::StoryRef story = doc::StoryRef::body()) {
  return doc::Pos{story, std::move(path), off};
}

inline std::string para_text(const doc::Document& d, doc::Path path = {0}) {
  const doc::Paragraph* p = d.para_at(doc::StoryRef::body(), path);
  // A path without a paragraph gives a marker text, so a wrong path shows up as a failed
  // comparison instead of a null dereference.
  return p != nullptr ? p->text : "<none>";
}

inline std::string text_of(const Session& s, doc::Path path = {0}) {
  return para_text(s.doc, std::move(path));
}

// Inserts params["text"] at the caret and moves the caret after it.
inline Reply insert_at_caret(Session& s, const Json& params) {
  // Without a "text" parameter it inserts "x", so an edit run with an empty object still changes
  // the document and the tests can see it.
  std::string text = params.is_object() && params.contains("text") ? params["text"].get<std::string>()
                                                                   : "x";
  // Inserts at the focus and ignores the other end of the selection, so a selected range is not
  // replaced. The text gets the caret's formatting, and the result is the position after it.
  auto end = s.doc.insert_text(s.selection.focus, text, s.caret_char_props());
  // On failure the selection is left as it was and the edit's error becomes the command's error.
  if (!end) return engine::session::fail(CommandError::from_edit_error(end.error()));
  s.selection = Selection::caret(*end);
  return commands::selection_reply(s);
}

inline Reply reply_selection(Session& s, const Json&) { return commands::selection_reply(s); }

// The label is built from c.id, because id has already been moved from by then. The undo tests
// expect this label as a step's name, as in "Label of para.alignLeft".
inline CommandSpec spec(std::string id, bool edits, engine::session::CommandHandler handler,
                        engine::session::AvailabilityTest available = nullptr,
                        engine::session::CommandFacts facts = {}) {
  CommandSpec c;
  c.id = std::move(id);
  c.label = "Label of " + c.id;
  c.group = "Tests";
  c.handler = std::move(handler);
  c.available = std::move(available);
  c.edits = edits;
  c.facts = facts;
  return c;
}

// The facts of the program's rows for the commands the test registry stands in for.
inline constexpr engine::session::CommandFacts kTyping{.history = engine::session::HistoryKind::Typing,
                                                       .leaves_equation = true};
inline constexpr engine::session::CommandFacts kExempt{.protection = engine::session::Protection::Exempt};
inline constexpr engine::session::CommandFacts kComment{.protection = engine::session::Protection::Comments};
// Moving the caret ends a typing run: typing, "caret.left" and typing again leave two steps.
inline constexpr engine::session::CommandFacts kCaretMove{.history = engine::session::HistoryKind::CaretMove,
                                                          .leaves_equation = true};
// Marks commands that move steps between the stacks. Running them must not record a step of its
// own; after "edit.undo" the undone step has to be waiting on the redo stack.
inline constexpr engine::session::CommandFacts kReplay{.protection = engine::session::Protection::Exempt,
                                                       .history = engine::session::HistoryKind::Replays};

// Most editing commands share insert_at_caret and differ in identifier and facts, so a difference
// in how the session treats them comes from those and not from the edit.
inline std::vector<CommandSpec> test_specs() {
  std::vector<CommandSpec> out;
  out.push_back(spec("text.insert", true, insert_at_caret, nullptr, kTyping));
  // Has the same history kind as "text.insert", so the two merge into one undo step, but lacks
  // leaves_equation.
  out.push_back(spec("equation.type", true, insert_at_caret, nullptr, {.history = engine::session::HistoryKind::Typing}));
  out.push_back(spec("para.alignLeft", true, insert_at_caret));
  out.push_back(spec("file.properties", true, [](Session& s, const Json&) -> Reply {
    s.doc.core.title = "changed";
    return Json::object();
  }, nullptr, kExempt));
  out.push_back(spec("review.newComment", true, insert_at_caret, nullptr, kComment));
  out.push_back(spec("review.reply", true, insert_at_caret, nullptr, kComment));
  out.push_back(spec("review.restrictEditing", true, insert_at_caret, nullptr, kExempt));
  out.push_back(spec("caret.left", false, [](Session& s, const Json&) -> Reply {
    doc::Pos p = s.selection.focus;
    // The offset is unsigned, so at 0 the caret stays put; counting down from there would wrap to
    // a huge value. The command succeeds either way.
    if (p.off > 0) --p.off;
    s.selection = Selection::caret(p);
    return commands::selection_reply(s);
  }, nullptr, kCaretMove));
  // Changes nothing itself but carries the facts of a caret move, so whatever follows from running
  // it is the dispatcher's doing.
  out.push_back(spec("caret.stay", false, reply_selection, nullptr, kCaretMove));
  out.push_back(spec("select.addObject", false, [](Session& s, const Json&) -> Reply {
    s.added_objects.push_back(s.selection.focus);
    return commands::selection_reply(s);
  }, nullptr, {.history = engine::session::HistoryKind::Selects, .leaves_equation = true, .keeps_added_objects = true}));
  out.push_back(spec("view.zoom", false, [](Session& s, const Json&) -> Reply {
    s.view.zoom = 2.0F;
    return Json::object();
  }));
  out.push_back(spec("edit.undo", false, [](Session& s, const Json&) -> Reply {
    // The result of undo() is dropped, so the command replies with the selection even when there
    // was nothing to undo.
    s.undo();
    return commands::selection_reply(s);
  }, nullptr, kReplay));
  out.push_back(spec("edit.redo", false, [](Session& s, const Json&) -> Reply {
    s.redo();
    return commands::selection_reply(s);
  }, nullptr, kReplay));
  out.push_back(spec(
      "table.insertRowBelow", true, insert_at_caret,
      [](const Session&) -> std::optional<std::string> { return "the cursor isn't in a table"; }));
  // Changes everything a snapshot covers, and some things it does not, then fails.
  out.push_back(spec("test.failAfterEdit", true, [](Session& s, const Json&) -> Reply {
    (void)insert_at_caret(s, Json::object());
    s.selection = Selection::caret(at({0}, 0));
    s.clear_history();
    // An unlikely number, so a count that wasn't put back after the failure stands out. The undo
    // tests rely on the restored history: typing before and after this command still makes one
    // step.
    s.history.trimmed = 99;
    s.history.typing_run = true;
    s.column_selection.reset();
    s.view.zoom = 3.0F;  // outside the snapshot: stays
    return engine::session::fail(CommandError::failed("boom"));
  }));
  // Types into the caret's paragraph, adds a paragraph and takes the first away, as a keystroke
  // of a typing run, then fails.
  out.push_back(spec("test.typeThenFail", true, [](Session& s, const Json&) -> Reply {
    (void)insert_at_caret(s, Json::object());
    // The new paragraph is added before the first is removed, so the body is never empty. A
    // document of one paragraph ends up holding only "added", its typed text gone with the old
    // block.
    s.doc.body.push_back(doc::share_block(doc::Paragraph::from_text("added", {})));
    s.doc.body.erase(s.doc.body.begin());
    return engine::session::fail(CommandError::failed("boom"));
  }, nullptr, kTyping));
  out.push_back(spec("test.throwAfterEdit", true, [](Session& s, const Json&) -> Reply {
    (void)insert_at_caret(s, Json::object());
    // Loses the undo steps and then leaves by an exception instead of a failed reply, so the state
    // has to be put back on that way out too.
    s.history.undo_stack.clear();
    throw std::runtime_error("kaboom");
  }));
  // Throws an int, which a handler for std::exception doesn't catch.
  out.push_back(spec("test.throwOther", false, [](Session&, const Json&) -> Reply { throw 7; }));
  out.push_back(spec("test.badAvailability", false, reply_selection,
                     [](const Session&) -> std::optional<std::string> {
                       // Here the exception comes from the availability test; the command's own
                       // handler would succeed.
                       throw std::out_of_range("no such row");
                     }));
  return out;
}

inline std::shared_ptr<const CommandRegistry> test_registry() {
  // Built on the first call and shared by the sessions that follow. Both the pointer and the
  // registry are const, so one test can't change the commands another one sees.
  static const std::shared_ptr<const CommandRegistry> r =
      std::make_shared<const CommandRegistry>(commands::registry_of(test_specs()));
  return r;
}

inline Session test_session(doc::Document d) { return Session(std::move(d), services_with(test_registry())); }

}  // namespace session_test
