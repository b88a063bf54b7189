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
  undo_stack.push_back(std::move(step));
  std::size_t held = 0;
  for (const SharedStep& kept : undo_stack) held += kept->held;
  while (undo_stack.size() > kMaxUndoSteps || (undo_stack.size() > 1 && held > kMaxUndoBytes)) {
    held -= undo_stack.front()->held;
    undo_stack.pop_front();
    ++undo_trimmed;
  }
}

bool Session::opens_step(std::string_view label) {
  if (label == kTypingLabel) {
    if (typing_run) return false;
    typing_run = true;
  } else {
    typing_run = false;
  }
  return true;
}

void Session::push_undo(std::string_view label) {
  if (!opens_step(label)) return;
  push_step(make_step(std::string(label), doc, selection));
  redo_stack.clear();
}

void Session::push_undo_trimmed(std::string_view label) {
  if (!opens_step(label)) return;
  ++undo_trimmed;
  redo_stack.clear();
}

void Session::push_undo_state(std::string label, doc::Document state, Selection sel) {
  push_step(make_step(std::move(label), std::move(state), sel));
  typing_run = false;
}

bool Session::undo() {
  typing_run = false;
  if (undo_stack.empty()) return false;
  UndoStep step = take_step(std::move(undo_stack.back()));
  undo_stack.pop_back();
  auto current = make_step(step.label, std::move(doc), selection);
  doc = std::move(step.doc);
  selection = std::move(step.selection);
  redo_stack.push_back(std::move(current));
  ++revision;
  dirty = true;
  return true;
}

bool Session::redo() {
  typing_run = false;
  if (redo_stack.empty()) return false;
  UndoStep step = take_step(std::move(redo_stack.back()));
  redo_stack.pop_back();
  auto current = make_step(step.label, std::move(doc), selection);
  doc = std::move(step.doc);
  selection = std::move(step.selection);
  undo_stack.push_back(std::move(current));
  ++revision;
  dirty = true;
  return true;
}

void Session::clear_history() {
  undo_stack.clear();
  redo_stack.clear();
  typing_run = false;
}

}  // namespace engine::session
