/*
 * Deep-copies shared blocks and puts a fragment in place of the selection. The copying goes from a
 * block into its table's cells and back again, so nested tables are detached at any depth. An
 * insertion clears the selection first, then marks the fragment's runs if changes are tracked, and
 * last hands the fragment to the document, whose answer becomes the caret.
 */
#include "commands/text/paste.h"

#include "doc/table.h"
#include "doc/walk.h"

namespace commands::paste {

namespace {

doc::Block owned(const doc::BlockPtr& shared);

// The cells' block lists rebuilt from owned copies, so the table shares no block.
void own_cells(doc::Table& table) {
  for (doc::Row& row : table.rows) {
    for (doc::Cell& cell : row.cells) {
      for (doc::BlockPtr& b : cell.blocks) b = doc::share_block(owned(b));
    }
  }
}

doc::Block owned(const doc::BlockPtr& shared) {
  if (!shared) return doc::Block{doc::Paragraph()};
  // This copies a table's cells with their block pointers still shared; own_cells then replaces
  // those pointers.
  doc::Block copy = *shared;
  if (doc::Table* table = copy.table()) own_cells(*table);
  return copy;
}

}  // namespace

std::vector<doc::Block> owned_blocks(std::span<const doc::BlockPtr> blocks) {
  std::vector<doc::Block> out;
  out.reserve(blocks.size());
  for (const doc::BlockPtr& b : blocks) out.push_back(owned(b));
  return out;
}

CommandResult<void> paste_fragment(Session& s, doc::Fragment fragment) {
  CommandResult<doc::Pos> at = delete_selection_for_replacement(s);
  if (!at) return fail(std::move(at.error()));
  if (s.doc.settings.trackChanges) {
    // One revision covers the whole paste.
    const std::uint32_t rev = s.revision_for(doc::RevisionKind::Insert);
    for (doc::Block& block : fragment.blocks) {
      doc::visit_paragraphs_mut(block, 0, [rev](doc::Paragraph& p) {
        for (doc::Run& r : p.runs) {
          r.props.ins = rev;
          r.props.del.reset();
          r.props.fmtChange.reset();
        }
        p.touch();
      });
    }
  }
  doc::EditResult<doc::Pos> end = s.doc.insert_fragment(*at, fragment);
  if (!end) return edit_failed(end.error());
  s.selection = Selection::caret(*end);
  return {};
}

}  // namespace commands::paste
