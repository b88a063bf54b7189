// The command dispatcher: the one entry through which every command runs.
#include <exception>
#include <new>
#include <optional>
#include <string>
#include <utility>

#include "doc/walk.h"
#include "engine/session.h"

namespace engine::session {

namespace {

// What an editing command's failure puts back. The document before the command is the one of
// the undo step the command pushed, when it pushed one; else the snapshot keeps a copy of all
// but the body, whose list of blocks it borrows from the session's `body_before_`.
struct SessionSnapshot {
  SharedStep step;
  std::optional<doc::Document> doc;
  doc::Pos anchor;
  doc::Pos focus;
  History history;
  std::optional<ColumnSelection> column_selection;

  const doc::Document& before() const { return doc ? *doc : step->doc; }
};

// Why protection refuses an editing command, or none.
std::optional<std::string> protection_refusal(Session& s, const CommandSpec& spec) {
  if (!s.doc.settings.protection) return std::nullopt;
  const std::string& mode = *s.doc.settings.protection;
  const Protection protection = spec.facts.protection;
  if (mode == "readOnly" || mode == "forms") {
    if (protection != Protection::Exempt) return spec.id + ": the document is protected (read only)";
  } else if (mode == "comments") {
    if (protection == Protection::Guarded) return spec.id + ": only comments are allowed in this document";
  } else if (mode == "trackedChanges") {
    s.doc.settings.trackChanges = true;
  }
  return std::nullopt;
}

bool recorded_in_macro(const CommandSpec& spec) {
  switch (spec.facts.history) {
    case HistoryKind::Replays: return false;
    case HistoryKind::CaretMove:
    case HistoryKind::Selects: return true;
    case HistoryKind::Plain:
    case HistoryKind::Typing: break;
  }
  return spec.edits;
}

CommandError panicked(std::string_view id, std::string_view what) {
  std::string msg(id);
  msg.append(" panicked: ").append(what);
  return CommandError::failed(std::move(msg));
}

// Runs the handler through the registry's runner, turning an exception that escapes it into a
// failure naming the command.
Reply run_guarded(const CommandRegistry& registry, const CommandSpec& spec, Session& s, const base::Json& params) {
  try {
    const auto run = [&](const CommandHandler& handler) {
      if (registry.run_handler == nullptr) return handler(s, params);
      return registry.run_handler(s, spec, handler, params);
    };
    return spec.handler ? run(spec.handler) : run(not_built(spec.id));
  } catch (const std::bad_alloc&) {
    return fail(CommandError::failed("not enough memory to run " + spec.id));
  } catch (const std::exception& e) {
    return fail(panicked(spec.id, e.what()));
  } catch (...) {
    return fail(panicked(spec.id, ""));
  }
}

// The availability test under the same guard; a test that throws refuses the command.
std::optional<CommandError> availability_refusal(const CommandSpec& spec, const Session& s) {
  if (!spec.available) return std::nullopt;
  try {
    std::optional<std::string> reason = spec.available(s);
    if (!reason) return std::nullopt;
    return CommandError::unavailable(spec.id + ": " + *reason);
  } catch (const std::exception& e) {
    return panicked(spec.id, e.what());
  } catch (...) {
    return panicked(spec.id, "");
  }
}

}  // namespace

doc::Document Session::copy_before_edit() {
  // Everything but the body is copied; the body's list is the one kept from the last command,
  // made the current one where the two differ.
  doc::take_changed_stretch(body_before_, doc.body, doc::changed_stretch(doc.body, body_before_));
  doc::Blocks body = std::move(doc.body);
  std::optional<doc::Document> before;
  try {
    before.emplace(doc);
  } catch (...) {
    doc.body = std::move(body);
    throw;
  }
  doc.body = std::move(body);
  before->body = std::move(body_before_);
  body_before_.clear();
  return std::move(*before);
}

void Session::keep_body_before(doc::Blocks before) {
  // Made the body as the command left it, so that the blocks it replaced (a whole document's,
  // after a new one) are let go now rather than at the next command.
  body_before_ = std::move(before);
  doc::take_changed_stretch(body_before_, doc.body, doc::changed_stretch(doc.body, body_before_));
}

Reply Session::execute(std::string_view id, const base::Json& params) {
  // 1-3: the one-shot flag, the registry for the length of the call, the lookup.
  const bool skip_undo = skip_next_undo;
  skip_next_undo = false;
  const SharedRegistry reg = services_.registry;
  const CommandSpec* spec = reg->find(id);
  if (spec == nullptr) return fail(CommandError::unknown(std::string(id)));
  const bool edits = spec->edits;

  // 4-5: availability and protection; a refusal changes nothing.
  if (std::optional<CommandError> refused = availability_refusal(*spec, *this)) {
    return fail(std::move(*refused));
  }
  if (edits) {
    if (std::optional<std::string> refused = protection_refusal(*this, *spec)) {
      return fail(CommandError::unavailable(std::move(*refused)));
    }
  }

  // 6-8: what stays even when the handler fails. A command run by a command that was itself
  // recorded or remembered is part of that one: replaying the outer command runs it again.
  const CommandFacts& facts = spec->facts;
  bool kept = false;
  if (kept_depth_ == 0) {
    if (recording && recorded_in_macro(*spec)) {
      recording->steps.push_back(MacroStep{std::string(id), params});
      kept = true;
    }
    if (edits && facts.history != HistoryKind::Replays) {
      last_edit = MacroStep{std::string(id), params};
      kept = true;
    }
  }
  struct KeptScope {
    std::uint32_t& depth;
    bool active;
    ~KeptScope() {
      if (active) --depth;
    }
  } kept_scope{kept_depth_, kept};
  if (kept) ++kept_depth_;
  if (equation_edit && facts.leaves_equation) {
    doc::Pos after = equation_edit->object;
    after.off += 3;  // just after the object's placeholder
    equation_edit.reset();
    selection = Selection::caret(after);
  }

  // 9-10: snapshot and undo step of an editing command; typing runs.
  std::optional<SessionSnapshot> snapshot;
  if (edits) {
    const bool deferred = defer_history;
    if (!deferred) {
      snapshot = SessionSnapshot{nullptr, std::nullopt, selection.anchor, selection.focus, history, column_selection};
    }
    const bool typing = facts.history == HistoryKind::Typing;
    if (!typing) history.typing_run = false;
    const UndoStep* newest = history.undo_stack.empty() ? nullptr : history.undo_stack.back().get();
    if (!(skip_undo && !history.undo_stack.empty())) {
      const std::string_view label = typing ? kTypingLabel : std::string_view(spec->label);
      if (deferred) {
        push_undo_trimmed(label);
      } else {
        push_undo(label);
      }
    }
    if (snapshot) {
      if (!history.undo_stack.empty() && history.undo_stack.back().get() != newest) {
        snapshot->step = history.undo_stack.back();
      } else {
        snapshot->doc = copy_before_edit();
      }
    }
  } else if (facts.history == HistoryKind::CaretMove) {
    history.typing_run = false;
  }

  // 11-12: run the handler.
  const Selection before = selection;
  changed_nothing = false;
  Reply reply = run_guarded(*reg, *spec, *this, params);
  const bool unchanged = std::exchange(changed_nothing, false) && reply && snapshot.has_value();

  // 13: failure puts the snapshot back.
  if (!reply) {
    if (snapshot) {
      doc = snapshot->doc ? std::move(*snapshot->doc) : snapshot->step->doc;
      body_before_.clear();
      selection = Selection{std::move(snapshot->anchor), std::move(snapshot->focus)};
      history = std::move(snapshot->history);
      column_selection = std::move(snapshot->column_selection);
    }
    status = reply.error().fmt();
    return reply;
  }

  // 14: success. An edit that changed nothing keeps the history it found.
  if (unchanged) {
    history = std::move(snapshot->history);
    if (snapshot->doc) keep_body_before(std::move(snapshot->doc->body));
    snapshot.reset();
  }
  if (snapshot && reg->record_edit != nullptr) reg->record_edit(*this, *spec, snapshot->before());
  if (edits && !unchanged) {
    ++revision;
    dirty = true;
  }
  if (snapshot) {
    doc::ensure_trailing_paragraphs(doc, snapshot->before());
    doc.prune_parts();
    if (snapshot->doc) keep_body_before(std::move(snapshot->doc->body));
  }
  normalize_selection();
  if (!facts.keeps_added_objects && (edits || selection != before)) {
    added_objects.clear();
  }
  return reply;
}

}  // namespace engine::session
