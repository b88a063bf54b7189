// The program's registry: the command families' tables joined in registry order, and the
// steps the dispatcher runs around every handler.

#include "commands/listing.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <iterator>
#include <optional>
#include <string_view>
#include <utility>

#include "commands/design.h"
#include "commands/draw.h"
#include "commands/file/file.h"
#include "commands/format/format.h"
#include "commands/format/inspector.h"
#include "commands/format/lists.h"
#include "commands/format/para.h"
#include "commands/insert/equation.h"
#include "commands/insert/insert.h"
#include "commands/page_layout.h"
#include "commands/mailings/mailings.h"
#include "commands/objects/objects.h"
#include "commands/references/citations.h"
#include "commands/references/references.h"
#include "commands/review/fmt_revisions.h"
#include "commands/review/review.h"
#include "commands/table/table.h"
#include "commands/table/table_draw.h"
#include "commands/table/table_style.h"
#include "commands/text/caret.h"
#include "commands/text/column.h"
#include "commands/text/edit.h"
#include "commands/text/paste.h"
#include "commands/text/text.h"
#include "commands/tools/tools.h"
#include "commands/view/view.h"

namespace commands {

namespace {

using session::CommandRegistry;

using TableFn = std::vector<CommandSpec> (*)();

// One section of the registry's listing: a family's table, or (a null table) the commands
// listed by name.
struct Section {
  std::string_view name;
  // Null marks a position in the listing, not a family.
  TableFn table;
};

// Row order is registry order. The null row's position matters: the commands listed by name go
// after the tools family and before the read-aloud commands. Without such a row they would land at
// the very front, and with two the later one would decide.
constexpr Section kListing[] = {
    {"commands::text::commands", &text::commands},
    {"commands::caret::commands", &caret::commands},
    {"commands::column::commands", &column::commands},
    {"commands::edit::commands", &edit::commands},
    {"commands::paste::commands", &paste::commands},
    {"commands::format::commands", &format::commands},
    {"commands::para::commands", &para::commands},
    {"commands::lists::commands", &lists::commands},
    {"commands::inspector::commands", &inspector::commands},
    {"commands::view::commands", &view::commands},
    {"commands::insert::commands", &insert::commands},
    {"commands::equation::commands", &equation::commands},
    {"commands::page_layout::commands", &page_layout::commands},
    {"commands::table::commands", &table::commands},
    {"commands::table_style::commands", &table_style::commands},
    {"commands::table_draw::commands", &table_draw::commands},
    {"commands::review::commands", &review::commands},
    {"commands::file::commands", &file::commands},
    {"commands::design::commands", &design::commands},
    {"commands::references::commands", &references::commands},
    {"commands::mailings::commands", &mailings::commands},
    {"commands::references::citation_commands", &references::citation_commands},
    {"commands::objects::commands", &objects::commands},
    {"commands::draw::commands", &draw::commands},
    {"commands::tools::commands", &tools::commands},
    {"listed by name", nullptr},
    {"commands::view::read_aloud_commands", &view::read_aloud_commands},
};

// Commands the listing takes out of their families' tables and lists together, in this order:
// the ones that joined the program after the tables above were laid out. The commands list,
// Search Commands and the agents' command list keep showing them where users know them.
constexpr std::string_view kListedByName[] = {
    "edit.repeat", "tools.recordMacro", "tools.macros", "tools.autocorrect", "review.compare", "review.combine",
    "file.accessibility", "file.inspect", "review.restrict", "file.protect", "file.versions", "file.recover",
    "file.newFromTemplate", "file.saveTemplate", "file.autosave", "file.compatibility", "file.share",
    "insert.quickParts", "insert.autoText", "insert.docProperty", "insert.signatureLine", "insert.object",
    "insert.spreadsheet", "layout.linkToPrevious", "hf.next", "hf.previous", "hf.position", "table.cellMargins",
    "table.borderPainter", "para.setNumberingValue", "para.defineBullet", "para.defineNumber", "review.language",
    "review.showMarkup", "review.editor", "select.similar", "select.extend", "design.effects", "view.immersive",
    "view.vertical", "view.sideToSide",
};

}  // namespace

// Walks the sections once, sending each spec either to its slot among the named commands or to the
// end of the main list, then inserts the filled slots as one block at the remembered position.
CommandRegistry build_registry() {
  constexpr std::size_t kNamed = std::size(kListedByName);
  // Slot i belongs to kListedByName[i], so the named commands come out in that list's order
  // whichever family supplies them and whenever. A slot stays empty when no table has the id.
  std::array<std::optional<CommandSpec>, kNamed> named;
  std::vector<CommandSpec> specs;
  std::size_t named_at = 0;  // where the named commands go
  for (const Section& section : kListing) {
    if (section.table == nullptr) {
      // An index, since appending later specs may move the vector's storage and would invalidate
      // an iterator. Those specs land behind it: with 200 specs collected so far, the read-aloud
      // commands start at 200 and are pushed back when the named block is inserted there.
      named_at = specs.size();
      continue;
    }
    for (CommandSpec& spec : section.table()) {
      // Ids must match exactly. A misspelt name in the list leaves its slot empty, and the command
      // stays in its family's place instead.
      const auto* it = std::find(std::begin(kListedByName), std::end(kListedByName), spec.id);
      if (it != std::end(kListedByName)) {
        // The offset in the list is the slot number: "insert.quickParts" is the 18th name and goes
        // to slot 17. If two tables supplied the same listed id, the later spec would replace the
        // earlier.
        named[static_cast<std::size_t>(it - std::begin(kListedByName))] = std::move(spec);
      } else {
        specs.push_back(std::move(spec));
      }
    }
  }
  std::vector<CommandSpec> listed;
  listed.reserve(kNamed);
  for (std::optional<CommandSpec>& spec : named) {
    // Closes the gaps of names no table supplied, so no empty entry reaches the registry.
    if (spec) listed.push_back(std::move(*spec));
  }
  // Inserted only after all sections are read, so the remembered index still counts exactly the
  // specs that belong in front.
  specs.insert(specs.begin() + static_cast<std::ptrdiff_t>(named_at), std::make_move_iterator(listed.begin()),
               std::make_move_iterator(listed.end()));
  return registry_of(std::move(specs));
}

// Builds a registry from any list of specs, keeping their order, and attaches the same two hooks,
// so a registry made from a partial list dispatches like the full one.
CommandRegistry registry_of(std::vector<CommandSpec> specs) {
  CommandRegistry registry = CommandRegistry::from_specs(std::move(specs));
  // Handlers are run through the column module's function instead of being called directly.
  registry.run_handler = &column::run_command;
  // Gives the tracked-formatting module its place in the dispatch of every command, so single
  // handlers need not call it themselves.
  registry.record_edit = &fmt_revisions::record_format_changes;
  return registry;
}

}  // namespace commands
