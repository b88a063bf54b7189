// Zotero's integration calls answered against an editing session, and Zotero's data in the
// document: its fields (complex fields whose instruction begins "ADDIN ZOTERO_") and its
// document data (custom properties "ZOTERO_PREF_1", "ZOTERO_PREF_2", … as Word keeps them).
//
// Every function here runs on the thread that owns the session, one call at a time; the
// `BridgeState` is the caller's and is borrowed for each call. Nothing is locked. Errors are
// display texts that go back to Zotero as "ERR:" replies. One Zotero command that changes the
// document leaves one undo step, "Zotero".
//
// Defined in bridge.cpp (the call table and its handlers), bridge_data.cpp (fields and
// document data) and bridge_fields.cpp (inserting and converting citation fields).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/failure.h"
#include "base/json.h"
#include "doc/document.h"
#include "engine/session.h"
#include "zotero/client.h"

namespace zotero {

// One Zotero field of the document.
struct ZoteroField {
  doc::Pos start;  // the FieldStart placeholder
  doc::Pos end;    // the FieldEnd placeholder, in the same story
  std::string code;
  std::uint32_t note_index = 0;  // 0 in the body; the note's number inside a note

  // Just after the FieldStart placeholder, where the result begins.
  doc::Pos result_start() const { return doc::Pos{start.story, start.path, start.off + 3}; }
  // Just after the whole field.
  doc::Pos after_end() const { return doc::Pos{end.story, end.path, end.off + 3}; }
  // True when the position lies in the field's result (the FieldEnd placeholder included).
  bool contains(const doc::Pos& pos) const;
};

// What survives from one call to the next while Zotero works on a document.
struct BridgeState {
  std::optional<std::uint64_t> last_inserted;
  std::vector<std::uint64_t> field_ids;  // entry i names field i of scan_fields
  std::optional<engine::session::Selection> saved_selection;
  std::uint64_t document_counter = 0;
  std::uint64_t next_field_id = 0;  // the last id handed out
  bool undo_recorded = false;
  bool field_selected = false;
};

// How a call reaches the user.
class BridgeHost {
 public:
  virtual ~BridgeHost() = default;
  // The chosen button's number.
  virtual std::int64_t alert(std::string_view message, std::int64_t icon, std::int64_t buttons) = 0;
  virtual void activate() = 0;
};

// The host outside the desktop program: alerts are logged and collected; Yes for a
// Yes/No/Cancel question (2), OK or Yes otherwise (1).
class AlertList : public BridgeHost {
 public:
  std::int64_t alert(std::string_view message, std::int64_t icon, std::int64_t buttons) override;
  void activate() override {}

  std::vector<std::string> texts;
};

namespace bridge {

// Zotero's placeholder links begin with this address.
inline constexpr std::string_view kPlaceholderLinkBase = "https://www.zotero.org/?";

// The name of the style that bibliography paragraphs get.
inline constexpr std::string_view kBibliographyStyle = "Bibliography";

// ---- Fields and document data ----

// The code of a Zotero field's instruction (after "ADDIN ZOTERO_", trimmed); none for
// other instructions.
std::optional<std::string> zotero_code(std::string_view instruction);
// "ADDIN ZOTERO_" and the code trimmed.
std::string field_instruction(std::string_view code);
// The Zotero fields of the body and of the notes referenced from it, in reading order.
std::vector<ZoteroField> scan_fields(const doc::Document& document);

// The stored document data as Zotero is to see it.
std::string read_document_data(const doc::Document& document);
// Stores the data in pieces of 255 characters, replacing the pieces stored before.
void write_document_data(doc::Document& document, std::string_view data);
// True for the names of stored pieces: "ZOTERO_PREF_" (any case), an optional "+" and digits.
bool is_pref_property(std::string_view name);

// ---- The dispatcher ----

// Answers one call, catching an unexpected failure of the handler as "{method}: internal
// error".
base::Result<base::Json> answer(BridgeState& state, engine::session::Session& session,
                                BridgeHost& host, const ZoteroCall& call);
// Chooses the handler by the exact method name and runs it.
base::Result<base::Json> handle_call(BridgeState& state, engine::session::Session& session,
                                     BridgeHost& host, const ZoteroCall& call);

// Argument readers; arguments are numbered from 1 in messages.
base::Result<std::int64_t> int_arg(const ZoteroCall& call, std::size_t n);
base::Result<std::uint64_t> field_id_arg(const ZoteroCall& call);
base::Result<std::string> string_arg(const ZoteroCall& call, std::size_t n);
base::Result<bool> bool_arg(const ZoteroCall& call);

// ---- Helpers shared by the calls ----

// Scans the fields and keeps `field_ids` in step with them.
std::vector<ZoteroField> snapshot_fields(BridgeState& state, const doc::Document& document);
// The index and the field that the id names, or "no field with id {id}".
base::Result<std::pair<std::size_t, ZoteroField>> find_field(BridgeState& state,
                                                              const doc::Document& document,
                                                              std::uint64_t id);
// Pushes the activation's undo step "Zotero" unless it is already pushed.
void record_undo(BridgeState& state, engine::session::Session& session);
// After a change: trailing paragraphs, revision, changed flag, selection normalised.
void commit_edit(engine::session::Session& session);
// Deletes a non-empty selection and collapses it; answers the caret position.
base::Result<doc::Pos> delete_selection(engine::session::Session& session);
// The body position of the note reference object of that part.
std::optional<doc::Pos> find_note_reference(const doc::Document& document, std::uint32_t part);
// Removes the note of a part story that holds nothing but white space and placeholders, with
// its reference mark; answers where the mark was.
std::optional<doc::Pos> remove_empty_note(engine::session::Session& session, const doc::StoryRef& story);
// Replaces a field's result with Zotero's text.
base::Status set_field_text(BridgeState& state, engine::session::Session& session, std::uint64_t id,
                            std::string_view text, bool rich);
// Adds the "Bibliography" style when the style sheet has none.
void ensure_bibliography_style(doc::Document& document);

// ---- Citation fields ----

struct InsertedField {
  std::uint64_t id = 0;
  ZoteroField field;
};

// A new Zotero field at the selection (in the text, a new footnote or a new endnote), with
// "{Citation}" or the given content as its result.
base::Result<InsertedField> insert_citation_field(BridgeState& state, engine::session::Session& session,
                                                  std::int64_t note_type,
                                                  const doc::Fragment* content);
// Moves a field into a new footnote, a new endnote or the running text.
base::Status convert_field(BridgeState& state, engine::session::Session& session, std::uint64_t id,
                           std::int64_t note_type);
// Removes the hyperlink of a run.
void clear_link(doc::CharProps& props);

}  // namespace bridge
}  // namespace zotero
