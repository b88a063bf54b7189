// Undo and redo by whole-document snapshots. A snapshot is a Document copy, which shares
// every block with the live document until one of them changes it.
#include <memory>
#include <string>
#include <utility>

#include "engine/session.h"

namespace engine::session {

namespace {

// The contents of a step taken off a stack: moved out when no one else holds it (a
// dispatcher snapshot may), copied otherwise.
UndoStep take_step(SharedStep step) {
  if (step.use_count() == 1) {
    // Steps are made non-const (make_shared<UndoStep>); only the stacks see them as const.
    return std::move(const_cast<UndoStep&>(*step));
  }
  return *step;
}

// The memory a step holds on its own: its body's list of blocks and a pointer's worth for
// each part. The blocks themselves, and the parts in chunks, are shared with the live
// document and the other steps until one of them changes.
std::size_t held_bytes(const doc::Document& d) { return (d.body.size() + d.parts.size()) * sizeof(doc::BlockPtr); }

std::shared_ptr<UndoStep> make_step(std::string label, doc::Document d, Selection selection) {
  const std::size_t held = held_bytes(d);
  return std::make_shared<UndoStep>(UndoStep{std::move(label), std::move(d), std::move(selection), held});
}

}  // namespace

void Session::push_step(SharedStep step) {
  history.undo_stack.push_back(std::move(step));
  std::size_t held = 0;
  for (const SharedStep& kept : history.undo_stack) held += kept->held;
  while (history.undo_stack.size() > kMaxUndoSteps || (history.undo_stack.size() > 1 && held > kMaxUndoBytes)) {
    held -= history.undo_stack.front()->held;
    history.undo_stack.pop_front();
    ++history.trimmed;
  }
}

bool Session::opens_step(std::string_view label) {
  if (label == kTypingLabel) {
    if (history.typing_run) return false;
    history.typing_run = true;
  } else {
    history.typing_run = false;
  }
  return true;
}

void Session::push_undo(std::string_view label) {
  if (!opens_step(label)) return;
  push_step(make_step(std::string(label), doc, selection));
  history.redo_stack.clear();
}

void Session::push_undo_trimmed(std::string_view label) {
  if (!opens_step(label)) return;
  ++history.trimmed;
  history.redo_stack.clear();
}

void Session::push_undo_state(std::string label, doc::Document state, Selection sel) {
  push_step(make_step(std::move(label), std::move(state), sel));
  history.typing_run = false;
}

bool Session::undo() {
  history.typing_run = false;
  if (history.undo_stack.empty()) return false;
  UndoStep step = take_step(std::move(history.undo_stack.back()));
  history.undo_stack.pop_back();
  auto current = make_step(step.label, std::move(doc), selection);
  doc = std::move(step.doc);
  selection = std::move(step.selection);
  history.redo_stack.push_back(std::move(current));
  ++revision;
  dirty = true;
  return true;
}

bool Session::redo() {
  history.typing_run = false;
  if (history.redo_stack.empty()) return false;
  UndoStep step = take_step(std::move(history.redo_stack.back()));
  history.redo_stack.pop_back();
  auto current = make_step(step.label, std::move(doc), selection);
  doc = std::move(step.doc);
  selection = std::move(step.selection);
  history.undo_stack.push_back(std::move(current));
  ++revision;
  dirty = true;
  return true;
}

void Session::clear_history() {
  history.undo_stack.clear();
  history.redo_stack.clear();
  history.typing_run = false;
}

}  // namespace engine::session
