#include "engine/registry.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <iterator>
#include <optional>
#include <string>
#include <utility>

#include "base/ascii.h"
#include "engine/cmd/references/citations.h"
#include "engine/cmd/text/caret.h"
#include "engine/cmd/text/column.h"
#include "engine/cmd/design.h"
#include "engine/cmd/draw.h"
#include "engine/cmd/file/file.h"
#include "engine/cmd/format/format.h"
#include "engine/cmd/format/inspector.h"
#include "engine/cmd/format/lists.h"
#include "engine/cmd/format/para.h"
#include "engine/cmd/insert/equation.h"
#include "engine/cmd/insert/insert.h"
#include "engine/cmd/layout.h"
#include "engine/cmd/mailings/mailings.h"
#include "engine/cmd/objects/objects.h"
#include "engine/cmd/references/citations.h"
#include "engine/cmd/references/references.h"
#include "engine/cmd/review/review.h"
#include "engine/cmd/table/table.h"
#include "engine/cmd/table/table_draw.h"
#include "engine/cmd/table/table_style.h"
#include "engine/cmd/text/caret.h"
#include "engine/cmd/text/column.h"
#include "engine/cmd/text/edit.h"
#include "engine/cmd/text/paste.h"
#include "engine/cmd/text/text.h"
#include "engine/cmd/tools/tools.h"
#include "engine/cmd/view/view.h"

namespace engine::session {

namespace {

using TableFn = std::vector<CommandSpec> (*)();

// One section of the registry's listing: a family's table, or (a null table) the commands
// listed by name.
struct Section {
  std::string_view name;
  TableFn table;
};

constexpr Section kListing[] = {
    {"cmd::text::commands", &cmd::text::commands},
    {"cmd::caret::commands", &cmd::caret::commands},
    {"cmd::column::commands", &cmd::column::commands},
    {"cmd::edit::commands", &cmd::edit::commands},
    {"cmd::paste::commands", &cmd::paste::commands},
    {"cmd::format::commands", &cmd::format::commands},
    {"cmd::para::commands", &cmd::para::commands},
    {"cmd::lists::commands", &cmd::lists::commands},
    {"cmd::inspector::commands", &cmd::inspector::commands},
    {"cmd::view::commands", &cmd::view::commands},
    {"cmd::insert::commands", &cmd::insert::commands},
    {"cmd::equation::commands", &cmd::equation::commands},
    {"cmd::layout::commands", &cmd::layout::commands},
    {"cmd::table::commands", &cmd::table::commands},
    {"cmd::table_style::commands", &cmd::table_style::commands},
    {"cmd::table_draw::commands", &cmd::table_draw::commands},
    {"cmd::review::commands", &cmd::review::commands},
    {"cmd::file::commands", &cmd::file::commands},
    {"cmd::design::commands", &cmd::design::commands},
    {"cmd::references::commands", &cmd::references::commands},
    {"cmd::mailings::commands", &cmd::mailings::commands},
    {"cmd::references::citation_commands", &cmd::references::citation_commands},
    {"cmd::objects::commands", &cmd::objects::commands},
    {"cmd::draw::commands", &cmd::draw::commands},
    {"cmd::tools::commands", &cmd::tools::commands},
    {"listed by name", nullptr},
    {"cmd::view::read_aloud_commands", &cmd::view::read_aloud_commands},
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

CommandHandler not_built(std::string id) {
  return [id = std::move(id)](Session&, const base::Json&) -> Reply {
    return fail(CommandError::failed(id + ": not built yet"));
  };
}

CommandRegistry CommandRegistry::build() {
  constexpr std::size_t kNamed = std::size(kListedByName);
  std::array<std::optional<CommandSpec>, kNamed> named;
  std::vector<CommandSpec> specs;
  std::size_t named_at = 0;  // where the named commands go
  for (const Section& section : kListing) {
    if (section.table == nullptr) {
      named_at = specs.size();
      continue;
    }
    for (CommandSpec& spec : section.table()) {
      const auto* it = std::find(std::begin(kListedByName), std::end(kListedByName), spec.id);
      if (it != std::end(kListedByName)) {
        named[static_cast<std::size_t>(it - std::begin(kListedByName))] = std::move(spec);
      } else {
        specs.push_back(std::move(spec));
      }
    }
  }
  std::vector<CommandSpec> listed;
  listed.reserve(kNamed);
  for (std::optional<CommandSpec>& spec : named) {
    if (spec) listed.push_back(std::move(*spec));
  }
  specs.insert(specs.begin() + static_cast<std::ptrdiff_t>(named_at), std::make_move_iterator(listed.begin()),
               std::make_move_iterator(listed.end()));
  return from_specs(std::move(specs));
}

CommandRegistry CommandRegistry::from_specs(std::vector<CommandSpec> specs) {
  CommandRegistry r;
  r.index = make_index(specs);
  r.specs = std::move(specs);
  return r;
}

CommandIndex CommandRegistry::make_index(const std::vector<CommandSpec>& specs) {
  CommandIndex index;
  index.reserve(specs.size());
  for (std::size_t i = 0; i < specs.size(); ++i) index.insert_or_assign(specs[i].id, i);
  return index;
}

const CommandSpec* CommandRegistry::find(std::string_view id) const {
  const auto it = index.find(id);
  if (it == index.end() || it->second >= specs.size()) return nullptr;
  return &specs[it->second];
}

const CommandSpec* CommandRegistry::find_by_shortcut(std::string_view key) const {
  constexpr std::string_view kSeparator = " / ";
  for (const CommandSpec& spec : specs) {
    std::string_view rest = spec.shortcut;
    while (!rest.empty()) {
      const std::size_t cut = rest.find(kSeparator);
      const std::string_view alt = rest.substr(0, cut);
      if (base::ascii_iequals(alt, key)) return &spec;
      if (cut == std::string_view::npos) break;
      rest.remove_prefix(cut + kSeparator.size());
    }
  }
  return nullptr;
}

}  // namespace engine::session
