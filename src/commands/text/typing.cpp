// The typing primitive that every command inserting text at the selection shares, and the
// reader of position parameters.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "commands/command_kit.h"
#include "engine/json/pos.h"

namespace commands {

namespace {

// A JSON integer that is not negative.
std::optional<std::uint64_t> whole_number(const base::Json& v) {
  if (v.is_number_unsigned()) return v.get<std::uint64_t>();
  if (v.is_number_integer() && v.get<std::int64_t>() >= 0) {
    return static_cast<std::uint64_t>(v.get<std::int64_t>());
  }
  return std::nullopt;
}

constexpr std::string_view kParagraphSeparator = "\u2029";

// The length of the paragraph separator (CR or U+2029) at `i`, or 0.
std::size_t separator_at(std::string_view text, std::size_t i) {
  if (text[i] == '\r') return 1;
  if (text.substr(i, kParagraphSeparator.size()) == kParagraphSeparator) return kParagraphSeparator.size();
  return 0;
}

}  // namespace

std::optional<doc::Pos> pos_param(const base::Json& value) {
  if (json::Result<doc::Pos> whole = json::from_value_pos(value)) return std::move(*whole);
  if (!value.is_object()) return std::nullopt;
  const base::Json* block = param(value, "block");
  if (block == nullptr) return std::nullopt;
  const std::optional<std::uint64_t> index = whole_number(*block);
  if (!index || *index > UINT32_MAX) return std::nullopt;
  std::uint64_t off = 0;
  if (const base::Json* o = param(value, "off")) off = whole_number(*o).value_or(0);
  return doc::Pos{doc::StoryRef::body(), doc::Path{static_cast<std::uint32_t>(*index)}, off};
}

CommandResult<void> type_text(Session& s, std::string_view text) {
  doc::CharProps props = s.caret_char_props();
  props.fmtChange.reset();
  props.del.reset();
  if (s.doc.settings.trackChanges) {
    props.ins = s.revision_for(doc::RevisionKind::Insert);
  } else {
    props.ins.reset();
  }

  CommandResult<doc::Pos> start = delete_selection_for_replacement(s);
  if (!start) return fail(std::move(start.error()));
  doc::Pos at = std::move(*start);

  auto insert_piece = [&](std::string_view piece) -> CommandResult<void> {
    if (piece.empty()) return {};
    std::string converted(piece);
    for (char& c : converted) {
      if (c == '\v') c = '\n';
    }
    doc::EditResult<doc::Pos> end = s.doc.insert_text(at, converted, props);
    if (!end) return edit_failed(end.error());
    at = std::move(*end);
    return {};
  };

  std::size_t piece_start = 0;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t sep = separator_at(text, i);
    if (sep == 0) {
      ++i;
      continue;
    }
    if (CommandResult<void> r = insert_piece(text.substr(piece_start, i - piece_start)); !r) return r;
    CommandResult<doc::Pos> next = split_paragraph(s, at);
    if (!next) return fail(std::move(next.error()));
    at = std::move(*next);
    i += sep;
    piece_start = i;
  }
  if (CommandResult<void> r = insert_piece(text.substr(piece_start)); !r) return r;

  s.selection = Selection::caret(at);
  s.goal_x.reset();
  return {};
}

}  // namespace commands
