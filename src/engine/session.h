// The editing session: one open document with its selection, undo history, registry, caches
// and the editing state that commands change besides the document.
//
// Every command runs through `Session::execute`, which looks the command up, tests its
// availability and the document's protection, takes a snapshot and an undo step before an
// editing command, runs the handler and puts the snapshot back when the handler fails.
//
// A session is made with the program's services (session_services.h): its codec table,
// layout engine and registry. One thread owns a session; nothing in it is locked. The
// services and laid-out documents are immutable and shared by reference counting.
//
// The members are defined in session.cpp (state, selection, caret formatting, layout and find
// caches), dispatch.cpp (execute) and undo.cpp (undo and redo).
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/json.h"
#include "doc/char_props.h"
#include "doc/document.h"
#include "doc/fragment.h"
#include "doc/paths.h"
#include "engine/command.h"
#include "engine/registry.h"
#include "engine/session_layout.h"
#include "engine/session_services.h"
#include "engine/session_state.h"
#include "engine/speech.h"

namespace engine::session {

// One undo or redo entry: the document and selection as they were before a change. Never
// changed after it is made; shared between the stacks and the dispatcher's snapshots.
struct UndoStep {
  std::string label;  // the command's label; "Typing", "AutoFormat", ...
  doc::Document doc;
  Selection selection;
  // The bytes its document's own lists of blocks take (the blocks are shared), counted once
  // when the step is made, so that weighing the stack does not walk every step's parts.
  std::size_t held = 0;
};

using SharedStep = std::shared_ptr<const UndoStep>;
using UndoStack = std::deque<SharedStep>;  // newest last

// The label of the step that consecutive typing shares.
inline constexpr std::string_view kTypingLabel = "Typing";

// The undo history: both stacks, whether typing goes on joining the newest step, and how many
// steps went off the bottom of the undo stack. A failed command puts all of it back at once.
struct History {
  UndoStack undo_stack;
  UndoStack redo_stack;
  bool typing_run = false;
  std::uint64_t trimmed = 0;
};

class Session {
 public:
  static constexpr std::size_t kMaxUndoSteps = 500;
  // What the undo steps' own lists of blocks may hold together; the oldest steps go past it
  // (the newest always stays). A 100,000-paragraph document keeps about 160 steps.
  static constexpr std::size_t kMaxUndoBytes = 256u << 20;
  static constexpr std::size_t kMaxVersions = 50;

  // A session over the document with the program's services, every slot filled.
  Session(doc::Document document, Services services);

  // Defined in session.cpp, so the files that hold a session do not each compile its members'
  // destruction and moves.
  ~Session();
  Session(Session&&);
  Session& operator=(Session&&);

  // The services the session was made with, and their command registry.
  const Services& services() const { return services_; }
  const CommandRegistry& registry() const { return *services_.registry; }

  // ---- Commands (dispatch.cpp) ----

  // Runs a command with its JSON parameters; answers its reply or error.
  Reply execute(std::string_view id, const base::Json& params);

  // ---- Undo and redo (undo.cpp) ----

  // Records the current state before an edit. A "Typing" step joins an open typing run.
  void push_undo(std::string_view label);
  // As push_undo for a step that later ones are known to push off the stack: it is counted
  // as trimmed at once and the document is not copied.
  void push_undo_trimmed(std::string_view label);
  // Records a given state and ends the typing run; leaves the redo stack alone.
  void push_undo_state(std::string label, doc::Document state, Selection selection);
  // Swap the newest step with the current state; false when there is none.
  bool undo();
  bool redo();
  // Empties both stacks and ends the typing run.
  void clear_history();

  // ---- Document and selection ----

  // Installs a new document, resetting what belonged to the old one (selection, history,
  // caches, password); the file path, find state and view stay.
  void replace_document(doc::Document document);
  // Clamps both ends to valid positions; drops equation editing when its object is no
  // longer an equation.
  void normalize_selection();
  // Moves the caret to the position, the anchor too unless `extend`; drops the pending caret
  // formatting and keeps the goal x.
  void set_focus(const doc::Pos& position, bool extend);
  // The character properties newly typed text receives.
  doc::CharProps caret_char_props() const;
  // The plain text of the selection.
  std::string selected_text() const;
  // Stamps the core properties before a save: modified, created once, last author, revision.
  void stamp_save_properties();
  // Words of every story, or of the body only when `count_all_stories` is off. The body's are
  // counted again only in the blocks changed since the last call.
  std::size_t word_count() const;
  // doc.has_revisions(), looking again only at the blocks changed since the last call.
  bool has_revisions() const;
  // doc.sections(), looking again only at the body blocks changed since the last call.
  const std::vector<doc::SectionEntry>& sections() const;
  // The rows of the column selection while it belongs to the current selection; else null.
  const std::vector<RowRange>* column_ranges() const;

  // ---- Change tracking helpers ----

  // The index of the revision record for a tracked change of that kind made now by the
  // author: the newest record with the same kind, author and time text, else a new one.
  std::uint32_t revision_for(doc::RevisionKind kind);
  // True when the block after the given one in its list exists and is a paragraph.
  bool has_next_block(doc::StoryRef story, doc::PathView path) const;

  // ---- Layout and find caches ----

  // The layout options for the current view and markup settings.
  LayoutSettings layout_settings() const;
  // The layout of the current revision and view, reused while its key holds; null only
  // from a layout engine that lays nothing out.
  SharedLayout layout();
  // That layout when the session keeps it already, else null; lays nothing out.
  SharedLayout kept_layout() const;
  // Drops the cached layout and empties the per-paragraph cache.
  void invalidate_layout();

  // ---- State ----

  doc::Document doc;
  Selection selection;
  ViewState view;
  std::string clipboard_text;
  std::vector<ClipboardItem> clipboard_ring;  // newest first
  FindState find;
  std::string author = "Scrivano User";
  std::string status;  // display text of the last failed command
  History history;
  std::vector<std::pair<std::string, std::string>> autocorrect_entries;
  std::deque<VersionEntry> versions;  // oldest first, at most kMaxVersions
  std::string citation_style = "APA";
  MailMergeState merge;
  std::vector<base::Json> ui_requests;
  std::vector<doc::Pos> added_objects;
  // Media made by a pixel edit of a picture, to the media the picture had before its first
  // edit. Not saved, not part of the snapshot or the undo steps.
  std::map<std::string, std::string> unedited_media;
  std::optional<std::filesystem::path> path;
  std::optional<doc::Fragment> clipboard;
  std::optional<MacroStep> last_edit;  // for "edit.repeat"
  std::optional<MacroRecording> recording;
  std::optional<EquationEdit> equation_edit;
  std::optional<HeaderEdit> header_edit;
  std::optional<SecretText> password;
  std::optional<ColumnSelection> column_selection;
  std::optional<doc::CharProps> caret_props;
  std::optional<FormatPainter> format_painter;
  std::optional<float> goal_x;
  // Read Aloud; made with the session, kept by replace_document; dropping it halts reading.
  speech::ReadAloud read_aloud;
  std::unordered_map<std::string, doc::SharedBytes> picture_sources;
  std::size_t caret_hint = 0;
  std::uint64_t revision = 1;
  std::uint64_t doc_generation = 1;
  std::map<std::string, std::vector<MacroStep>> macros;
  std::map<std::string, doc::Fragment> quick_parts;
  bool count_all_stories = true;
  MarkupOptions markup;
  bool dirty = false;
  bool skip_next_undo = false;
  // While set, editing commands keep no copy of the document: their undo steps are counted as
  // trimmed (push_undo_trimmed), a failure is not put back, and the trailing-paragraph and
  // text-box checks wait for the caller. Only for runs whose last commands push every step
  // made under it off the stack, and which start over on a failure (text::type_paragraphs).
  bool defer_history = false;
  // Set by an editing command's handler that found nothing to change (a Replace All without
  // a match): the run then takes back the undo step it made and leaves the document unedited.
  bool changed_nothing = false;
  bool autocorrect_on = true;
  bool autosave = true;
  bool equation_latex = false;
  bool equation_normal_text = false;
  bool column_mode = false;

 private:
  struct CachedLayout {
    LayoutKey key;
    SharedLayout layout;
  };

  // The document as it is, for an editing command's failure to put back when no undo step
  // holds it, made without copying the body's list (it takes `body_before_`'s).
  doc::Document copy_before_edit();
  // Takes back the list `copy_before_edit` lent, brought up to the body as it is now.
  void keep_body_before(doc::Blocks before);
  // Whether a step with the label opens (false when it joins the open typing run).
  bool opens_step(std::string_view label);
  // Pushes a step, dropping the oldest past kMaxUndoSteps or kMaxUndoBytes.
  void push_step(SharedStep step);

  Services services_;
  std::optional<CachedLayout> cached_layout_;
  mutable doc::BlockTally word_tally_;      // word_count's figures by body block
  mutable doc::BlockTally revision_tally_;  // has_revisions's figures by body block
  mutable doc::SectionIndex section_index_;  // sections' breaks by body block
  // The body's blocks as the last editing command left them, brought up to date where they
  // differ (by identity) when the next one starts: the list that command's failure puts back
  // without copying the whole body for every keystroke (dispatch.cpp).
  doc::Blocks body_before_;
  std::unique_ptr<LayoutEngine> layout_engine_;  // holds the per-paragraph cache
  // How many running commands were recorded into a macro or remembered for repeat; the
  // commands they run are neither.
  std::uint32_t kept_depth_ = 0;
};

}  // namespace engine::session
