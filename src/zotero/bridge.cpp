// The call table of Zotero's integration calls and its handlers.
#include "zotero/bridge.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "base/ascii.h"
#include "base/json_text.h"
#include "doc/block.h"
#include "zotero/log.h"
#include "zotero/rich.h"

namespace zotero {

using engine::session::Selection;
using engine::session::Session;

// Logs the message and keeps it in `texts`, then answers at once without asking anyone. The reply
// depends on `buttons` alone: 3 gives 2, every other value gives 1. The icon argument is ignored.
std::int64_t AlertList::alert(std::string_view message, std::int64_t, std::int64_t buttons) {
  log::info(log::kBridge, "Zotero: " + std::string(message));
  texts.emplace_back(message);
  return buttons == 3 ? 2 : 1;
}

namespace bridge {

namespace {

// What int_arg returns for an unsigned JSON number too large for a signed 64-bit value. It equals
// the 1e12 bound that int_arg puts on floating-point arguments.
constexpr std::int64_t kNumberLimit = 1000000000000;
constexpr float kTwipLimit = 31680;

// Arguments count from 1, so n = 1 is args[0]; n = 0 or an n past the end gives null. The pointer
// refers into `call` and is valid only while the call's arguments stay unchanged.
const base::Json* arg(const ZoteroCall& call, std::size_t n) {
  return n >= 1 && n <= call.args.size() ? &call.args[n - 1] : nullptr;
}

std::string missing(const ZoteroCall& call, std::size_t n) {
  return call.method + ": missing argument " + std::to_string(n);
}

// A decimal integer with an optional sign that fits 64 bits.
std::optional<std::int64_t> parse_signed(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  // The magnitude is built unsigned because the negative range reaches one further than the
  // positive one: up to 2^63 after a minus sign, 2^63 - 1 otherwise.
  const std::uint64_t limit = negative ? std::uint64_t{1} << 63 : (std::uint64_t{1} << 63) - 1;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
    // Tested before multiplying, so the product can't wrap. For the positive limit
    // 9223372036854775807 and value 922337203685477580, digit 7 passes since (limit - 7) / 10
    // equals the value, while digit 8 gives one less and is refused.
    if (value > (limit - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  // A magnitude of 2^63 has no positive signed counterpart to negate, so the minimum is returned
  // directly.
  if (negative) return value == (std::uint64_t{1} << 63) ? std::numeric_limits<std::int64_t>::min()
                                                          : -static_cast<std::int64_t>(value);
  return static_cast<std::int64_t>(value);
}

// An unsigned decimal with an optional "+" that fits 64 bits.
std::optional<std::uint64_t> parse_unsigned(std::string_view text) {
  // Only a plus sign is taken off; a minus sign then fails the digit test, so "-1" gives none
  // while "+7" gives 7. A lone "+" leaves nothing and gives none too.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
    if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

// A JSON integer as a signed value; none for other values and unsigned ones above the range.
std::optional<std::int64_t> json_integer(const base::Json* value) {
  // Stricter than int_arg: booleans, floats and numeric strings all give none here, so callers
  // pick their own default with value_or. A null pointer, which is what arg returns for an absent
  // argument, gives none as well.
  if (!value) return std::nullopt;
  if (value->is_number_unsigned()) {
    const std::uint64_t v = value->get<std::uint64_t>();
    if (v > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
    return static_cast<std::int64_t>(v);
  }
  if (value->is_number_integer()) return value->get<std::int64_t>();
  return std::nullopt;
}

// For optional numbers: a missing argument and one that can't be read as a number both become 0,
// and the error text is dropped.
std::int64_t int_or_zero(const ZoteroCall& call, std::size_t n) {
  base::Result<std::int64_t> v = int_arg(call, n);
  return v ? *v : 0;
}

base::Json field_entry(std::uint64_t id, const ZoteroField& field) {
  return base::Json::array({base::json_u64(id), field.code, base::json_u64(field.note_index)});
}

// Compares the first four bytes with "BIBL", ignoring ASCII case, so "bibl {}" counts and "ITEM"
// doesn't. Shorter codes are refused first, which keeps the loop inside the text.
bool is_bibliography_code(std::string_view code) {
  if (code.size() < 4) return false;
  for (std::size_t i = 0; i < 4; ++i) {
    char c = code[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != "BIBL"[i]) return false;
  }
  return true;
}

// A point is 20 twips, so 720 gives 36. The clamp bounds the result to 1584 points either way,
// whatever integer the caller sent.
float twips_to_points(std::int64_t twips) {
  return static_cast<float>(std::clamp<std::int64_t>(twips, -31680, 31680)) / 20.0f;
}

// The properties of the run that covers the byte at `off`; the mark when none does.
doc::CharProps props_covering(const doc::Document& document, const doc::Pos& pos) {
  const doc::Paragraph* para = document.para_at(pos.story, pos.path);
  if (!para) return {};
  std::uint64_t begin = 0;
  for (const doc::Run& run : para->runs) {
    // Each run covers its first byte but not the one past its end. With runs of 5 and 3 bytes,
    // offset 5 belongs to the second run, and offset 8 to none, so the paragraph mark's properties
    // are returned.
    if (pos.off >= begin && pos.off < begin + run.len) return run.props;
    begin += run.len;
  }
  return para->mark;
}

// The field that argument 2 names.
base::Result<std::pair<std::size_t, ZoteroField>> field_of_call(BridgeState& state, const Session& session,
                                                                 const ZoteroCall& call) {
  base::Result<std::uint64_t> id = field_id_arg(call);
  if (!id) return std::unexpected(std::move(id.error()));
  return find_field(state, session.doc, *id);
}

using Handler = base::Result<base::Json> (*)(BridgeState&, Session&, BridgeHost&, const ZoteroCall&);

// Starts a transaction: clears what the previous one left in the state and remembers the selection
// for `complete`. Clearing undo_recorded makes the next edit push a new undo step. The answer is
// the protocol version, 3 when none is given and held to 1 to 3, with a document number that grows
// on each call.
base::Result<base::Json> get_active_document(BridgeState& state, Session& session, BridgeHost&,
                                             const ZoteroCall& call) {
  const std::int64_t version = json_integer(arg(call, 1)).value_or(3);
  ++state.document_counter;
  state.undo_recorded = false;
  state.last_inserted.reset();
  state.field_selected = false;
  state.saved_selection = session.selection;
  return base::Json::array({base::json_i64(std::clamp<std::int64_t>(version, 1, 3)),
                            base::json_u64(state.document_counter)});
}

base::Result<base::Json> activate(BridgeState&, Session&, BridgeHost& host, const ZoteroCall&) {
  host.activate();
  return base::Json();
}

// Only the message is required. An icon or button argument that is missing or unreadable goes to
// the host as 0, and the host's reply is passed back as the answer.
base::Result<base::Json> display_alert(BridgeState&, Session&, BridgeHost& host, const ZoteroCall& call) {
  base::Result<std::string> message = string_arg(call, 2);
  if (!message) return std::unexpected(std::move(message.error()));
  const std::int64_t icon = int_or_zero(call, 3);
  const std::int64_t buttons = int_or_zero(call, 4);
  return base::json_i64(host.alert(*message, icon, buttons));
}

// Fields may go in the body, footnotes and endnotes. The test uses the start of the ordered
// selection, so the direction of the selection doesn't matter; a part id the document doesn't hold
// answers false.
base::Result<base::Json> can_insert_field(BridgeState&, Session& session, BridgeHost&, const ZoteroCall&) {
  const doc::Pos start = session.selection.ordered().first;
  if (start.story.is_body()) return base::Json(true);
  const auto part = session.doc.parts.find(*start.story.part);
  if (part == session.doc.parts.end()) return base::Json(false);
  return base::Json(part->second.kind == doc::PartKind::Footnote || part->second.kind == doc::PartKind::Endnote);
}

base::Result<base::Json> get_document_data(BridgeState&, Session& session, BridgeHost&, const ZoteroCall&) {
  return base::Json(read_document_data(session.doc));
}

base::Result<base::Json> set_document_data(BridgeState& state, Session& session, BridgeHost&,
                                           const ZoteroCall& call) {
  base::Result<std::string> data = string_arg(call, 2);
  if (!data) return std::unexpected(std::move(data.error()));
  // Storing equal data ends here, ahead of record_undo and commit_edit, so the document gets no
  // undo step, no new revision and no dirty mark for it.
  if (*data == read_document_data(session.doc)) return base::Json();
  record_undo(state, session);
  write_document_data(session.doc, *data);
  commit_edit(session);
  return base::Json();
}

base::Result<base::Json> cursor_in_field(BridgeState& state, Session& session, BridgeHost&, const ZoteroCall&) {
  const std::vector<ZoteroField> fields = snapshot_fields(state, session.doc);
  const doc::Pos start = session.selection.ordered().first;
  // Goes from the last field to the first, so when several contain the cursor the one latest in
  // scan order is reported. snapshot_fields has just made field_ids as long as `fields`, which is
  // why one index serves both. No match answers JSON null.
  for (std::size_t i = fields.size(); i-- > 0;) {
    if (fields[i].contains(start)) return field_entry(state.field_ids[i], fields[i]);
  }
  return base::Json();
}

base::Result<base::Json> insert_field(BridgeState& state, Session& session, BridgeHost&, const ZoteroCall& call) {
  // Argument 3 is the note type, 0 when it is absent or unreadable. The null pointer means there
  // is no existing content to put in the field; convert_placeholders passes some.
  base::Result<InsertedField> inserted = insert_citation_field(state, session, int_or_zero(call, 3), nullptr);
  if (!inserted) return std::unexpected(std::move(inserted.error()));
  // Kept so that `complete` can put the caret behind the newest field; a later insertion in the
  // same transaction replaces it.
  state.last_inserted = inserted->id;
  return field_entry(inserted->id, inserted->field);
}

// [ids, codes, note indices]; `field_of` gives the field of entry i (none: an empty code, 0).
base::Json field_lists(const std::vector<std::uint64_t>& ids,
                       const std::function<const ZoteroField*(std::size_t)>& field_of) {
  base::Json id_list = base::Json::array();
  base::Json codes = base::Json::array();
  base::Json notes = base::Json::array();
  for (std::size_t i = 0; i < ids.size(); ++i) {
    const ZoteroField* field = field_of(i);
    id_list.push_back(base::json_u64(ids[i]));
    codes.push_back(field ? field->code : std::string());
    notes.push_back(base::json_u64(field ? field->note_index : 0));
  }
  return base::Json::array({std::move(id_list), std::move(codes), std::move(notes)});
}

// How a field meets the next one, as Zotero's word-processor plugins tell it: 0 when the next
// field begins exactly where this one ends (the two touch, so Zotero may merge the
// citations), 1 when the next begins later or in another story, -1 for the last field.
// Zotero takes only 0 as touching.
std::int64_t adjacency(const ZoteroField& field, const ZoteroField* next) {
  if (next == nullptr) return -1;
  // Story, paragraph path and offset must all agree. If this field's after_end is at offset 12, a
  // next field starting at 12 in the same paragraph touches it, and one starting at 13 doesn't.
  const bool touching = field.end.story == next->start.story && field.end.path == next->start.path &&
                        next->start.off == field.after_end().off;
  return touching ? 0 : 1;
}

// [ids, codes, note indices, adjacency]: the fourth list tells for each field how it meets
// the next one.
base::Result<base::Json> get_fields(BridgeState& state, Session& session, BridgeHost&, const ZoteroCall&) {
  const std::vector<ZoteroField> fields = snapshot_fields(state, session.doc);
  // Safe to index by i because snapshot_fields leaves exactly one id per field.
  base::Json lists = field_lists(state.field_ids, [&](std::size_t i) { return &fields[i]; });
  base::Json adjacent = base::Json::array();
  for (std::size_t i = 0; i < fields.size(); ++i) {
    adjacent.push_back(base::json_i64(adjacency(fields[i], i + 1 < fields.size() ? &fields[i + 1] : nullptr)));
  }
  lists.push_back(std::move(adjacent));
  return lists;
}

// Converts the ids in order. The first bad id or failed conversion ends the call with an error,
// when the entries before it have already been through convert_field.
base::Result<base::Json> convert(BridgeState& state, Session& session, BridgeHost&, const ZoteroCall& call) {
  const base::Json* ids = arg(call, 2);
  if (!ids) return base::fail(missing(call, 2));
  if (!ids->is_array()) return base::fail("field ids must be an array");
  const base::Json* types = call.args.size() >= 4 ? arg(call, 4) : nullptr;
  for (std::size_t i = 0; i < ids->size(); ++i) {
    std::int64_t note_type = 0;
    if (types) {
      // The types may be a list matched to the ids by index or a single value for all of them. For
      // three ids, [1, 2] gives 1, 2 and 0, while a plain 2 gives 2 for each.
      if (types->is_array()) {
        if (i < types->size()) note_type = json_integer(&(*types)[i]).value_or(0);
      } else {
        note_type = json_integer(types).value_or(0);
      }
    }
    const base::Json& element = (*ids)[i];
    std::optional<std::uint64_t> id;
    // Ids come as non-negative integers or as decimal strings with optional surrounding space,
    // such as " 12 ". A negative number, a float or any other kind leaves `id` empty and fails
    // below.
    if (element.is_number_unsigned()) {
      id = element.get<std::uint64_t>();
    } else if (element.is_string()) {
      id = parse_unsigned(base::trim_ascii_space(element.get_ref<const std::string&>()));
    }
    if (!id) return base::fail("bad field id");
    if (base::Status done = convert_field(state, session, *id, note_type); !done) {
      return std::unexpected(std::move(done.error()));
    }
  }
  return base::Json();
}

// Tab stops from argument 6: its first 64 integers, in points, not below 0.
std::vector<doc::TabStop> tab_stops(const ZoteroCall& call) {
  std::vector<doc::TabStop> stops;
  const base::Json* list = call.args.size() >= 6 ? arg(call, 6) : nullptr;
  if (!list || !list->is_array()) return stops;
  // The limit counts list entries, not accepted stops: an entry skipped for not being an integer
  // still uses up one of the 64.
  const std::size_t count = std::min<std::size_t>(list->size(), 64);
  for (std::size_t i = 0; i < count; ++i) {
    const base::Json& v = (*list)[i];
    std::int64_t twips = 0;
    if (v.is_number_unsigned()) {
      // Limited while still unsigned, since a value above the signed range would turn negative in
      // the cast and end up as a stop at 0 instead of at 1584 points.
      twips = static_cast<std::int64_t>(std::min<std::uint64_t>(v.get<std::uint64_t>(), 31680));
    } else if (v.is_number_integer()) {
      twips = v.get<std::int64_t>();
    } else {
      continue;
    }
    stops.push_back(doc::TabStop{std::max(0.0f, twips_to_points(twips)), doc::TabAlign::Left,
                                 doc::TabLeader::None});
  }
  return stops;
}

base::Result<base::Json> set_bibliography_style(BridgeState& state, Session& session, BridgeHost&,
                                                const ZoteroCall& call) {
  record_undo(state, session);
  std::int64_t values[4];
  // Arguments 2 to 5 are all required, in the order the names below give them. They and the tab
  // stops are read before the style is touched, so an argument error leaves it as it was.
  for (std::size_t i = 0; i < 4; ++i) {
    base::Result<std::int64_t> v = int_arg(call, i + 2);
    if (!v) return std::unexpected(std::move(v.error()));
    values[i] = *v;
  }
  const auto [first_line, body, line_spacing, entry_spacing] = values;
  std::vector<doc::TabStop> stops = tab_stops(call);
  ensure_bibliography_style(session.doc);
  const doc::Style* found = session.doc.styles.get(kBibliographyStyle);
  if (!found) return base::fail("the bibliography style is missing");
  // Works on a copy and hands it back through set_style, so the table gets the finished style in
  // one step and settings not named here are kept.
  doc::Style style = *found;
  style.para.indentLeft = twips_to_points(body);
  style.para.indentFirst = twips_to_points(first_line);
  style.para.spaceBefore = 0.0f;
  style.para.spaceAfter = std::max(0.0f, twips_to_points(entry_spacing));
  // 240 stands for a factor of 1, so 480 gives 2.0 and 60 gives 0.25, raised to 0.5. Zero and
  // negative values mean 1.0 and skip the division.
  const float factor = line_spacing <= 0
                           ? 1.0f
                           : std::clamp(static_cast<float>(static_cast<double>(line_spacing) / 240.0), 0.5f, 5.0f);
  style.para.lineSpacing = doc::LineSpacing::multiple(factor);
  // With no usable stops the style's tab setting is cleared, not set to an empty list, so stops
  // from an earlier call don't linger.
  if (stops.empty()) {
    style.para.tabs.reset();
  } else {
    style.para.tabs = std::move(stops);
  }
  session.doc.styles.set_style(std::move(style));
  commit_edit(session);
  return base::Json();
}

// Serves both the import and the export call, so each gets an explanation instead of the generic
// reply for an unknown method.
base::Result<base::Json> refuse_transfer(BridgeState&, Session&, BridgeHost&, const ZoteroCall&) {
  return base::fail(
      "Scrivano doesn't support Zotero's document transfer; the citations are already stored the way Word "
      "keeps them");
}

// Replaces the selection with argument 2, always read as rich text, and leaves the caret behind
// it. The argument is checked first, so a bad call neither records an undo step nor deletes the
// selection.
base::Result<base::Json> insert_text(BridgeState& state, Session& session, BridgeHost&, const ZoteroCall& call) {
  base::Result<std::string> text = string_arg(call, 2);
  if (!text) return std::unexpected(std::move(text.error()));
  record_undo(state, session);
  base::Result<doc::Pos> at = delete_selection(session);
  if (!at) return std::unexpected(std::move(at.error()));
  // Looked up after the deletion, because the deletion can change both the paragraph and the
  // position. The new text takes the formatting found at the caret, or the defaults if there is no
  // paragraph there.
  const doc::Paragraph* para = session.doc.para_at(at->story, at->path);
  const doc::CharProps base = para ? para->run_at(static_cast<std::size_t>(at->off)) : doc::CharProps{};
  const doc::Fragment fragment = rich::insert_rich_text(*text, true, base);
  doc::EditResult<doc::Pos> end = session.doc.insert_fragment(*at, fragment);
  if (!end) return base::fail(end.error().text());
  session.selection = Selection::caret(*end);
  commit_edit(session);
  return base::Json();
}

// Placeholder links: the run's link equals the target or continues it with "&".
bool placeholder_link(const doc::CharProps& props, std::string_view target) {
  if (!props.link) return false;
  const std::string& link = *props.link;
  // The "&" test stops one id from matching a longer one: target "t=1" matches "t=1" and "t=1&x"
  // but not "t=12". The size check comes first so that link[target.size()] exists.
  return link == target || (link.size() > target.size() && link.starts_with(target) && link[target.size()] == '&');
}

// The range of the first run sequence with the placeholder's link, searching the body and
// then the parts in order.
std::optional<std::pair<doc::Pos, doc::Pos>> find_placeholder(const doc::Document& document,
                                                              std::string_view target) {
  std::vector<doc::StoryRef> stories{doc::StoryRef::body()};
  for (const auto& [id, part] : document.parts) stories.push_back(doc::StoryRef::of_part(id));
  for (const doc::StoryRef& story : stories) {
    const doc::Blocks* blocks = document.story_blocks(story);
    if (!blocks) continue;
    std::vector<doc::Path> paths;
    doc::Path prefix;
    doc::collect_para_paths(*blocks, prefix, paths, 0);
    for (const doc::Path& path : paths) {
      const doc::Paragraph* para = document.para_at(story, path);
      if (!para) continue;
      // `begin` is the byte offset of run r, summed from the lengths of the runs before it, as
      // positions count bytes in the paragraph and not runs.
      std::uint64_t begin = 0;
      for (std::size_t r = 0; r < para->runs.size(); ++r) {
        if (!placeholder_link(para->runs[r].props, target)) {
          begin += para->runs[r].len;
          continue;
        }
        std::uint64_t end = begin;
        // Neighbouring runs with a matching link are joined, since a change of formatting splits
        // one placeholder into several runs. Runs of 4 plain, 3 linked and 2 linked bytes give the
        // range 4 to 9.
        for (std::size_t k = r; k < para->runs.size() && placeholder_link(para->runs[k].props, target); ++k) {
          end += para->runs[k].len;
        }
        return std::pair{doc::Pos{story, path, begin}, doc::Pos{story, path, end}};
      }
    }
  }
  return std::nullopt;
}

// Turns each placeholder into a field that keeps the placeholder's content. Answers with the same
// three lists as field_lists, in the order of the ids given.
base::Result<base::Json> convert_placeholders(BridgeState& state, Session& session, BridgeHost&,
                                              const ZoteroCall& call) {
  const base::Json* ids = arg(call, 2);
  if (!ids) return base::fail(missing(call, 2));
  if (!ids->is_array()) return base::fail("placeholder ids must be an array");
  const std::int64_t note_type = int_or_zero(call, 3);
  std::vector<std::uint64_t> new_ids;
  for (const base::Json& id : *ids) {
    const std::string text = id.is_string() ? id.get<std::string>() : base::to_compact(id);
    const std::string target = std::string(kPlaceholderLinkBase) + text;
    // Searched afresh for every id, because each conversion changes the document and would make
    // positions found earlier stale.
    const auto range = find_placeholder(session.doc, target);
    if (!range) return base::fail("placeholder " + text + " was not found");
    record_undo(state, session);
    // The content must be copied before the range is deleted. The placeholder link is then cleared
    // from the copy, so the text inside the new field no longer matches find_placeholder.
    doc::Fragment copy = session.doc.copy_range(range->first, range->second);
    for (doc::Block& block : copy.blocks) {
      if (doc::Paragraph* para = block.para()) (void)para->format_range(0, para->text.size(), clear_link);
    }
    doc::EditResult<doc::Pos> at = session.doc.delete_range(range->first, range->second);
    if (!at) return base::fail(at.error().text());
    // insert_citation_field takes no position of its own, so the caret is moved to where the
    // placeholder was.
    session.selection = Selection::caret(*at);
    base::Result<InsertedField> inserted = insert_citation_field(state, session, note_type, &copy);
    if (!inserted) return std::unexpected(std::move(inserted.error()));
    new_ids.push_back(inserted->id);
  }
  // Scanned once all insertions are done, so the codes and note indices describe the final
  // document and not a stage in between.
  const std::vector<ZoteroField> fields = snapshot_fields(state, session.doc);
  return field_lists(new_ids, [&](std::size_t i) -> const ZoteroField* {
    // The new ids follow the order of the request while field_ids follows the scan, so each one is
    // looked up by value. An id that is gone gives an empty code and note index 0.
    const auto it = std::find(state.field_ids.begin(), state.field_ids.end(), new_ids[i]);
    if (it == state.field_ids.end()) return nullptr;
    const std::size_t index = static_cast<std::size_t>(it - state.field_ids.begin());
    return index < fields.size() ? &fields[index] : nullptr;
  });
}

// Ends the transaction by settling the selection. A field inserted during it comes first, with the
// caret just behind it; otherwise the saved selection returns, but only if field_select moved it.
// Without either, the selection stays where the edits left it.
base::Result<base::Json> complete(BridgeState& state, Session& session, BridgeHost&, const ZoteroCall&) {
  std::optional<Selection> saved = std::move(state.saved_selection);
  // A moved-from optional still holds a value, so the reset is what really empties the state and
  // keeps a later `complete` from reusing this selection.
  state.saved_selection.reset();
  bool placed = false;
  if (state.last_inserted) {
    const std::uint64_t id = *state.last_inserted;
    state.last_inserted.reset();
    if (auto found = find_field(state, session.doc, id)) {
      session.selection = Selection::caret(found->second.after_end());
      placed = true;
    }
  }
  if (!placed && state.field_selected && saved) session.selection = *saved;
  state.field_selected = false;
  session.normalize_selection();
  return base::Json();
}

base::Result<base::Json> field_delete(BridgeState& state, Session& session, BridgeHost&, const ZoteroCall& call) {
  auto found = field_of_call(state, session, call);
  if (!found) return std::unexpected(std::move(found.error()));
  const auto& [index, field] = *found;
  record_undo(state, session);
  doc::EditResult<doc::Pos> at = session.doc.delete_range(field.start, field.after_end());
  if (!at) return base::fail(at.error().text());
  // The id has to go along with its field. With ids 4, 5 and 6, deleting the second leaves 4 and 6
  // for the two fields of the next scan; without this the counts would differ and snapshot_fields
  // would renumber both.
  state.field_ids.erase(state.field_ids.begin() + static_cast<std::ptrdiff_t>(index));
  // A field in a note may have been the note's whole content, so notes get a further check; the
  // body has nothing of the kind to remove.
  if (!field.start.story.is_body()) remove_empty_note(session, field.start.story);
  commit_edit(session);
  return base::Json();
}

base::Result<base::Json> field_select(BridgeState& state, Session& session, BridgeHost&, const ZoteroCall& call) {
  auto found = field_of_call(state, session, call);
  if (!found) return std::unexpected(std::move(found.error()));
  // Covers the whole field, from its start to behind its end, and not only the visible result. The
  // flag set below tells `complete` that the user's own selection needs restoring.
  session.selection = Selection{found->second.start, found->second.after_end()};
  session.normalize_selection();
  state.field_selected = true;
  return base::Json();
}

// Turns the field into ordinary text: both ends are removed and the result between them stays in
// the document.
base::Result<base::Json> field_remove_code(BridgeState& state, Session& session, BridgeHost&,
                                           const ZoteroCall& call) {
  auto found = field_of_call(state, session, call);
  if (!found) return std::unexpected(std::move(found.error()));
  const auto& [index, field] = *found;
  record_undo(state, session);
  // The end goes first. Deleting the start first would shift what follows in the same paragraph
  // and make field.end point at the wrong bytes.
  if (auto done = session.doc.delete_range(field.end, field.after_end()); !done) {
    return base::fail(done.error().text());
  }
  if (auto done = session.doc.delete_range(field.start, field.result_start()); !done) {
    return base::fail(done.error().text());
  }
  state.field_ids.erase(state.field_ids.begin() + static_cast<std::ptrdiff_t>(index));
  commit_edit(session);
  return base::Json();
}

base::Result<base::Json> field_get_text(BridgeState& state, Session& session, BridgeHost&, const ZoteroCall& call) {
  auto found = field_of_call(state, session, call);
  if (!found) return std::unexpected(std::move(found.error()));
  // Only the result between the field's two ends is read, so the code never appears in the answer.
  // Formatting is dropped.
  return base::Json(session.doc.copy_range(found->second.result_start(), found->second.end).plain_text());
}

base::Result<base::Json> field_set_text(BridgeState& state, Session& session, BridgeHost&, const ZoteroCall& call) {
  base::Result<std::uint64_t> id = field_id_arg(call);
  if (!id) return std::unexpected(std::move(id.error()));
  base::Result<std::string> text = string_arg(call, 3);
  if (!text) return std::unexpected(std::move(text.error()));
  // A missing rich flag isn't an error: bool_arg's failure counts as false, and the text is then
  // inserted as plain.
  base::Result<bool> rich = bool_arg(call);
  if (base::Status done = set_field_text(state, session, *id, *text, rich && *rich); !done) {
    return std::unexpected(std::move(done.error()));
  }
  return base::Json();
}

// Changes only the instruction held by the field's start object. The result text and all positions
// stay as they are, so no id has to move.
base::Result<base::Json> field_set_code(BridgeState& state, Session& session, BridgeHost&, const ZoteroCall& call) {
  base::Result<std::uint64_t> id = field_id_arg(call);
  if (!id) return std::unexpected(std::move(id.error()));
  base::Result<std::string> code = string_arg(call, 3);
  if (!code) return std::unexpected(std::move(code.error()));
  auto found = find_field(state, session.doc, *id);
  if (!found) return std::unexpected(std::move(found.error()));
  const ZoteroField& field = found->second;
  record_undo(state, session);
  doc::EditResult<doc::Paragraph*> para = session.doc.para_mut(field.start.story, field.start.path);
  if (!para) return base::fail(para.error().text());
  // The field's start is an inline object at the field's first offset. Both the object and its
  // kind are checked, and the call fails without a change to the instruction if either doesn't
  // fit.
  doc::InlineObject* object = (*para)->object_at_mut(static_cast<std::size_t>(field.start.off));
  auto* start = object ? object->get_if<doc::InlineObject::FieldStart>() : nullptr;
  if (!start) return base::fail("the field's start was not found");
  start->instr = field_instruction(*code);
  (*para)->touch();
  commit_edit(session);
  return base::Json();
}

base::Result<base::Json> field_convert(BridgeState& state, Session& session, BridgeHost&, const ZoteroCall& call) {
  base::Result<std::uint64_t> id = field_id_arg(call);
  if (!id) return std::unexpected(std::move(id.error()));
  // Argument 4 is the note type; when it is missing or unreadable the conversion runs with 0.
  if (base::Status done = convert_field(state, session, *id, int_or_zero(call, 4)); !done) {
    return std::unexpected(std::move(done.error()));
  }
  return base::Json();
}

// Pairs a protocol name with its handler. handle_call compares names exactly, so a new call needs
// just its handler and a row in the table.
struct CallRow {
  std::string_view method;
  Handler handler;
};

// The calls, in the order Zotero's protocol lists them.
constexpr CallRow kCalls[] = {
    {"Application_getActiveDocument", get_active_document},
    {"Document_activate", activate},
    {"Document_displayAlert", display_alert},
    {"Document_canInsertField", can_insert_field},
    {"Document_getDocumentData", get_document_data},
    {"Document_setDocumentData", set_document_data},
    {"Document_cursorInField", cursor_in_field},
    {"Document_insertField", insert_field},
    {"Document_getFields", get_fields},
    {"Document_convert", convert},
    {"Document_setBibliographyStyle", set_bibliography_style},
    {"Document_importDocument", refuse_transfer},
    {"Document_exportDocument", refuse_transfer},
    {"Document_insertText", insert_text},
    {"Document_convertPlaceholdersToFields", convert_placeholders},
    {"Document_complete", complete},
    {"Field_delete", field_delete},
    {"Field_select", field_select},
    {"Field_removeCode", field_remove_code},
    {"Field_getText", field_get_text},
    {"Field_setText", field_set_text},
    {"Field_setCode", field_set_code},
    {"Field_convert", field_convert},
};

}  // namespace

// Reads a number leniently: booleans give 1 or 0, floats are cut toward zero (-2.7 gives -2), and
// strings may hold a signed integer with space around it. Null, arrays, objects and text such as
// "12a" are errors.
base::Result<std::int64_t> int_arg(const ZoteroCall& call, std::size_t n) {
  const base::Json* value = arg(call, n);
  if (!value) return base::fail(missing(call, n));
  if (value->is_boolean()) return value->get<bool>() ? 1 : 0;
  if (value->is_number_unsigned()) {
    const std::uint64_t v = value->get<std::uint64_t>();
    return v > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) ? kNumberLimit
                                                                                      : static_cast<std::int64_t>(v);
  }
  if (value->is_number_integer()) return value->get<std::int64_t>();
  if (value->is_number_float()) {
    const double v = value->get<double>();
    // NaN passes through a clamp unchanged, and converting it or an out-of-range double to an
    // integer is undefined, so it is handled first and the rest is bounded before the cast.
    if (std::isnan(v)) return 0;
    return static_cast<std::int64_t>(std::trunc(std::clamp<double>(v, -1e12, 1e12)));
  }
  if (value->is_string()) {
    if (std::optional<std::int64_t> v = parse_signed(base::trim_ascii_space(value->get_ref<const std::string&>())))
      return *v;
  }
  return base::fail(call.method + ": argument " + std::to_string(n) + " is not a number");
}

// Field ids are always argument 2. Everything int_arg accepts works, so "7" and 7.0 both name
// field 7; negative values are refused before the unsigned cast could turn them into huge ids.
base::Result<std::uint64_t> field_id_arg(const ZoteroCall& call) {
  base::Result<std::int64_t> v = int_arg(call, 2);
  if (!v) return std::unexpected(std::move(v.error()));
  if (*v < 0) return base::fail(call.method + ": bad field id");
  return static_cast<std::uint64_t>(*v);
}

// Null becomes empty text, and any other value that isn't a string becomes its compact JSON, so
// the number 12 is read as "12". Only an absent argument fails.
base::Result<std::string> string_arg(const ZoteroCall& call, std::size_t n) {
  const base::Json* value = arg(call, n);
  if (!value) return base::fail(missing(call, n));
  if (value->is_null()) return std::string();
  if (value->is_string()) return value->get<std::string>();
  return base::to_compact(*value);
}

// Looks at argument 4 only. Any nonzero number is true, but of the strings just "1" and "true"
// are, in exactly that case; null, arrays and objects give false instead of an error.
base::Result<bool> bool_arg(const ZoteroCall& call) {
  const base::Json* value = arg(call, 4);
  if (!value) return base::fail(missing(call, 4));
  if (value->is_boolean()) return value->get<bool>();
  if (value->is_number_float()) return value->get<double>() != 0;
  if (value->is_number()) return !(value->is_number_unsigned() ? value->get<std::uint64_t>() == 0
                                                                 : value->get<std::int64_t>() == 0);
  if (value->is_string()) {
    const std::string& s = value->get_ref<const std::string&>();
    return s == "1" || s == "true";
  }
  return false;
}

base::Result<base::Json> handle_call(BridgeState& state, Session& session, BridgeHost& host,
                                     const ZoteroCall& call) {
  for (const CallRow& row : kCalls) {
    if (row.method == call.method) return row.handler(state, session, host, call);
  }
  return base::fail("Scrivano doesn't support " + call.method);
}

// Turns an exception from a handler into an error result, so the caller gets a reply either way.
// The handler may have stopped halfway through an edit, so the selection is fitted to the document
// again, and a second exception from that is swallowed.
base::Result<base::Json> answer(BridgeState& state, Session& session, BridgeHost& host, const ZoteroCall& call) {
  try {
    return handle_call(state, session, host, call);
  } catch (...) {
    try {
      session.normalize_selection();
    } catch (...) {
    }
    return base::fail(call.method + ": internal error");
  }
}

std::vector<ZoteroField> snapshot_fields(BridgeState& state, const doc::Document& document) {
  std::vector<ZoteroField> fields = scan_fields(document);
  // Ids belong to positions in the scan, so handlers that add or remove a field must update
  // field_ids themselves. If the counts differ, every field gets a fresh id: with next_field_id 3
  // and two fields they become 4 and 5, and the counter 5. Old ids are then unknown, never reused
  // for another field.
  if (fields.size() != state.field_ids.size()) {
    state.field_ids.resize(fields.size());
    for (std::size_t i = 0; i < fields.size(); ++i) state.field_ids[i] = state.next_field_id + 1 + i;
    state.next_field_id += fields.size();
  }
  return fields;
}

// Returns the field's index in field_ids together with the field, as handlers that remove a field
// need the index to drop its id. The scan runs on every call, so the positions match the current
// document.
base::Result<std::pair<std::size_t, ZoteroField>> find_field(BridgeState& state, const doc::Document& document,
                                                              std::uint64_t id) {
  std::vector<ZoteroField> fields = snapshot_fields(state, document);
  const auto it = std::find(state.field_ids.begin(), state.field_ids.end(), id);
  const std::size_t index = static_cast<std::size_t>(it - state.field_ids.begin());
  if (it == state.field_ids.end() || index >= fields.size()) {
    return base::fail("no field with id " + std::to_string(id));
  }
  return std::pair{index, std::move(fields[index])};
}

// Pushes at most one undo step per transaction, so a single undo takes back all its edits.
// Handlers call this before their first change; get_active_document clears the flag.
void record_undo(BridgeState& state, Session& session) {
  if (state.undo_recorded) return;
  session.push_undo("Zotero");
  state.undo_recorded = true;
}

// Closes every edit. The trailing paragraphs are put in place first and the selection is
// normalized last, so that it is fitted to the document's final shape.
void commit_edit(Session& session) {
  doc::ensure_trailing_paragraphs(session.doc);
  ++session.revision;
  session.dirty = true;
  session.normalize_selection();
}

// Returns where new content goes. An empty selection deletes nothing and gives its own position;
// otherwise it is the position delete_range reports. Undo is left to the caller, which must record
// it beforehand.
base::Result<doc::Pos> delete_selection(Session& session) {
  auto [start, end] = session.selection.ordered();
  doc::Pos at = start;
  if (start != end) {
    doc::EditResult<doc::Pos> deleted = session.doc.delete_range(start, end);
    if (!deleted) return base::fail(deleted.error().text());
    at = *deleted;
  }
  session.selection = Selection::caret(at);
  return at;
}

base::Status set_field_text(BridgeState& state, Session& session, std::uint64_t id, std::string_view text,
                            bool rich) {
  auto found = find_field(state, session.doc, id);
  if (!found) return std::unexpected(std::move(found.error()));
  const ZoteroField& field = found->second;
  record_undo(state, session);
  // Formatting comes from the run at the field's start, which this edit keeps. It is read before
  // the deletion, as is everything else needed to build the new content.
  const doc::CharProps base = props_covering(session.doc, field.start);
  const doc::Fragment fragment = rich::insert_rich_text(text, rich, base);
  // Deletes the result alone, so the field's start and end stay around the new text and its code
  // and id remain valid.
  doc::EditResult<doc::Pos> at = session.doc.delete_range(field.result_start(), field.end);
  if (!at) return base::fail(at.error().text());
  doc::EditResult<doc::Pos> end = session.doc.insert_fragment(*at, fragment);
  if (!end) return base::fail(end.error().text());
  if (is_bibliography_code(field.code)) {
    ensure_bibliography_style(session.doc);
    const doc::EditStatus styled = session.doc.for_each_para_in_range(field.start, *end, [](doc::ParaProps& props) {
      // The properties are replaced as a whole, so no direct paragraph formatting is left to
      // override the bibliography style. The range begins at the field's start, which brings in
      // the paragraph holding it.
      props = doc::ParaProps{};
      props.style = std::string(kBibliographyStyle);
    });
    if (!styled) return base::fail(styled.error().text());
  } else if (fragment.blocks.size() > 1) {
    log::debug(log::kBridge, "Zotero citation text spans paragraphs");
  }
  commit_edit(session);
  return {};
}

void ensure_bibliography_style(doc::Document& document) {
  // An existing style is left untouched, so settings made by set_bibliography_style or already in
  // the document survive later text updates.
  if (document.styles.get(kBibliographyStyle)) return;
  doc::Style style;
  style.id = std::string(kBibliographyStyle);
  style.name = std::string(kBibliographyStyle);
  style.kind = doc::StyleKind::Paragraph;
  style.basedOn = "Normal";
  style.next = std::string(kBibliographyStyle);
  document.styles.set_style(std::move(style));
}

}  // namespace bridge
}  // namespace zotero
