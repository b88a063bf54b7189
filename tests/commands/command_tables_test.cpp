// The command tables of the edit, formatting, paragraph and style, view, Read Aloud, review,
// references, citations, equation, objects, design, inspector and mailings areas against the
// golden file of their rows, and the places of the tables in the registry.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "base/ascii.h"
#include "doc/document.h"
#include "engine/catalog.h"
#include "engine/registry.h"
#include "engine/session.h"
#include "session_run_util.h"
#include "program_services.h"

namespace {

namespace session = engine::session;
using engine::session::CommandSpec;
using engine::session::Session;

struct GoldenRow {
  std::string id, label, group, shortcut, edits, refusal, params;
};

struct GoldenTable {
  std::string name;
  std::string after;   // the command directly before the table; empty: not checked
  std::string before;  // the command directly after it; empty: not checked
  bool last = false;   // the table ends the registry
  std::vector<GoldenRow> rows;
};

// The alternatives of a shortcut text ("Mod+Y / Mod+Shift+Z").
std::vector<std::string> split_alternatives(const std::string& shortcut) {
  std::vector<std::string> out;
  for (std::size_t from = 0;;) {
    const std::size_t cut = shortcut.find(" / ", from);
    out.push_back(shortcut.substr(from, cut - from));
    if (cut == std::string::npos) return out;
    from = cut + 3;
  }
}

std::vector<std::string> split(const std::string& line, char sep) {
  std::vector<std::string> out;
  std::size_t from = 0;
  for (;;) {
    const std::size_t cut = line.find(sep, from);
    out.push_back(line.substr(from, cut - from));
    if (cut == std::string::npos) return out;
    from = cut + 1;
  }
}

std::vector<GoldenTable> read_golden() {
  std::ifstream in(std::string(HALCYON_TEST_DATA) + "/command_tables.tsv", std::ios::binary);
  EXPECT_TRUE(in.good());
  std::vector<GoldenTable> tables;
  std::string line;
  while (std::getline(in, line)) {
    if (line.starts_with("## ")) {
      const std::vector<std::string> words = split(line.substr(3), ' ');
      GoldenTable t;
      t.name = words.at(0);
      for (std::size_t i = 1; i < words.size(); ++i) {
        if (words[i] == "last") t.last = true;
        if (words[i] == "after") t.after = words.at(++i);
        if (words[i] == "before") t.before = words.at(++i);
      }
      tables.push_back(std::move(t));
    } else if (!line.empty() && !line.starts_with("#")) {
      const std::vector<std::string> f = split(line, '\t');
      EXPECT_EQ(f.size(), 7u) << line;
      if (f.size() != 7 || tables.empty()) continue;
      tables.back().rows.push_back(GoldenRow{f[0], f[1], f[2], f[3], f[4], f[5], f[6]});
    }
  }
  return tables;
}

TEST(CommandTables, RowsMatchTheGoldenFileAtTheirPlacesInTheRegistry) {
  const std::vector<GoldenTable> tables = read_golden();
  ASSERT_FALSE(tables.empty());
  const Session s(doc::Document::create(), program_services());
  const std::vector<CommandSpec>& specs = s.registry().specs;

  std::size_t previous_end = 0;
  for (const GoldenTable& t : tables) {
    SCOPED_TRACE(t.name);
    ASSERT_FALSE(t.rows.empty());
    const CommandSpec* first = s.registry().find(t.rows.front().id);
    ASSERT_NE(first, nullptr) << t.rows.front().id;
    const std::size_t start = static_cast<std::size_t>(first - specs.data());
    const std::size_t end = start + t.rows.size();
    ASSERT_LE(end, specs.size());
    EXPECT_GE(start, previous_end) << "tables out of registry order";
    previous_end = end;

    for (std::size_t i = 0; i < t.rows.size(); ++i) {
      const GoldenRow& want = t.rows[i];
      const CommandSpec& got = specs[start + i];
      EXPECT_EQ(got.id, want.id);
      EXPECT_EQ(got.label, want.label) << want.id;
      EXPECT_EQ(got.group, want.group) << want.id;
      EXPECT_EQ(got.shortcut, want.shortcut) << want.id;
      EXPECT_EQ(got.params, want.params) << want.id;
      EXPECT_EQ(got.edits ? "yes" : "no", want.edits) << want.id;
      ASSERT_TRUE(got.available) << want.id;
      const std::optional<std::string> refusal = got.available(s);
      EXPECT_EQ(refusal.value_or("-"), want.refusal) << want.id;
      EXPECT_EQ(s.registry().find(want.id), &got) << want.id << " is listed twice";
    }
    if (!t.after.empty()) {
      ASSERT_GT(start, 0u);
      EXPECT_EQ(specs[start - 1].id, t.after);
    }
    if (!t.before.empty()) {
      ASSERT_LT(end, specs.size());
      EXPECT_EQ(specs[end].id, t.before);
    }
    if (t.last) { EXPECT_EQ(end, specs.size()); }
  }
}

// Which commands of each table edit, as the tables' own notes state them: every other command
// of the table has the opposite flag. (Their shortcuts are the golden file's.)
TEST(CommandTables, EditsFlagsOfEachTable) {
  struct Table {
    const char* first;
    const char* last;
    bool listed_edit;                     // true: `listed` are the editing commands; false: the others
    std::vector<std::string> listed;
  };
  const std::vector<Table> tables = {
      {"edit.undo", "edit.pasteFormat", true,
       {"edit.cut", "edit.paste", "edit.pasteText", "edit.pasteMerge", "edit.pasteClipboardItem",
        "edit.pasteAllClipboard", "edit.replace", "edit.replaceAll", "edit.pasteFormat"}},
      {"format.bold", "format.state", false, {"format.fontDialog", "format.state"}},
      {"view.marks", "view.state", true, {}},
      {"review.readAloud", "caret.pastCitation", true, {}},
      {"review.newComment", "review.thesaurus", true,
       {"review.newComment", "review.reply", "review.editComment", "review.deleteComment", "review.resolveComment",
        "review.trackChanges", "review.acceptAll", "review.rejectAll", "review.accept", "review.reject",
        "review.applySuggestion"}},
      {"references.toc", "references.updateFields", false, {"references.nextFootnote", "references.notes"}},
      {"references.sources", "references.researcher", false, {"references.researcher"}},
      {"insert.equation", "equation.structure", false,
       {"equation.edit", "equation.exit", "equation.move", "equation.inputFormat", "equation.normalText",
        "equation.get", "equation.gallery", "equation.structureActions"}},
      {"picture.size", "shape.change", false, {"arrange.selectionPane", "select.addObject", "select.objects"}},
      {"design.theme", "design.themes", false, {"design.setDefault", "design.themes"}},
      {"styles.inspector", "styles.inspectorClear", false, {"styles.inspector", "styles.inspect"}},
      {"mailings.start", "mailings.labels", false,
       {"mailings.start", "mailings.recipients", "mailings.editRecipients", "mailings.matchFields",
        "mailings.highlightFields", "mailings.checkErrors"}},
  };
  const Session s(doc::Document::create(), program_services());
  const auto listed = [](const std::vector<std::string>& ids, const std::string& id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
  };
  for (const Table& t : tables) {
    const CommandSpec* first = s.registry().find(t.first);
    const CommandSpec* last = s.registry().find(t.last);
    ASSERT_NE(first, nullptr) << t.first;
    ASSERT_NE(last, nullptr) << t.last;
    ASSERT_LE(first, last);
    for (const CommandSpec* c = first; c <= last; ++c) {
      const bool named = listed(t.listed, c->id);
      EXPECT_EQ(c->edits, t.listed_edit ? named : !named) << c->id;
    }
  }
}

// A key finds the first command that lists it, so a shortcut given twice silently takes the key
// from the later command: every alternative of every shortcut belongs to one command only.
TEST(CommandTables, NoShortcutIsGivenTwice) {
  const Session s(doc::Document::create(), program_services());
  std::map<std::string, std::string> owner;  // the shortcut, ASCII letters lower-cased -> its command
  std::size_t keys = 0;
  for (const CommandSpec& spec : s.registry().specs) {
    if (spec.shortcut.empty()) continue;
    for (const std::string& key : split_alternatives(spec.shortcut)) {
      ++keys;
      const auto [held, fresh] = owner.emplace(base::ascii_lowered(key), spec.id);
      EXPECT_TRUE(fresh) << key << " is the shortcut of " << held->second << " and of " << spec.id;
      const CommandSpec* found = s.registry().find_by_shortcut(key);
      ASSERT_NE(found, nullptr) << key;
      EXPECT_EQ(found->id, spec.id) << key;
    }
  }
  EXPECT_GT(keys, 100u);
}

// The catalog's References, Mailings and Picture Format tabs have a command behind every control.
TEST(CommandTables, ParityOfTheTabsTheseTablesComplete) {
  const Session s(doc::Document::create(), program_services());
  const base::Json report = engine::catalog::parity_report(s.registry());
  const std::pair<const char*, unsigned> complete[] = {{"References", 24}, {"Mailings", 17}, {"Picture Format", 14}};
  for (const auto& [tab, total] : complete) {
    const auto it = std::find_if(report["tabs"].begin(), report["tabs"].end(),
                                 [&](const base::Json& t) { return t["tab"] == tab; });
    ASSERT_NE(it, report["tabs"].end()) << tab;
    EXPECT_EQ((*it)["live"], total) << tab;
    EXPECT_EQ((*it)["total"], total) << tab;
    EXPECT_TRUE((*it)["missing"].empty()) << tab;
  }
}

// Rows that refuse their parameters or their state fail plainly, after their availability
// test, and leave no undo step behind.
TEST(CommandTables, FailingRowsLeaveNoUndoStep) {
  Session s(doc::Document::create(), program_services());
  struct Case {
    const char* id;
    const char* error;
  };
  const Case cases[] = {
      {"table.newStyle", "bad parameters: `name` (string) is required"},
      {"edit.cut", "not available: edit.cut: nothing is selected"},
      {"mailings.preview", "not available: mailings.preview: select recipients first"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(session_run_test::run_error(s, c.id, base::Json::object()), c.error);
  }
  EXPECT_TRUE(s.history.undo_stack.empty());
  EXPECT_FALSE(s.dirty);
}

}  // namespace

namespace {

// What a command does over a column selection, by the families and rows that state it.
session::ColumnRule expected_column_rule(std::string_view id) {
  using R = session::ColumnRule;
  const std::pair<std::string_view, R> own[] = {
      {"edit.copy", R::CopiesRows},        {"edit.cut", R::CutsRows},
      {"text.delete", R::DeletesRows},     {"text.backspace", R::DeletesRows},
      {"text.deleteWordBack", R::DeletesRows}, {"text.deleteWordForward", R::DeletesRows},
      {"format.clear", R::PerRow},         {"format.changeCase", R::PerRow},
      {"select.column", R::Formats},       {"edit.pasteFormat", R::Formats},
      {"caret.set", R::EndsColumnMode},    {"select.collapse", R::EndsColumnMode},
  };
  for (const auto& [named, rule] : own) {
    if (id == named) return rule;
  }
  if (id.starts_with("format.") || id.starts_with("para.")) return R::Formats;
  if (id.starts_with("caret.")) return R::ExtendsBlock;
  if (id.starts_with("text.") || id.starts_with("edit.paste")) return R::ReplacesRows;
  return R::Plain;
}

}  // namespace

// Each row says what its command does over a column selection and whether the formatting it
// changes is recorded as a tracked change: the dispatcher and the recorder ask nothing else.
TEST(CommandTables, RowsStateTheirColumnRuleAndFormattingRecord) {
  const Session s(doc::Document::create(), program_services());
  const std::vector<std::string_view> unrecorded = {"edit.undo",      "edit.redo",      "review.accept",
                                                    "review.reject",  "review.acceptAll", "review.rejectAll",
                                                    "review.compare", "review.combine"};
  for (const CommandSpec& spec : s.registry().specs) {
    EXPECT_EQ(spec.facts.over_columns, expected_column_rule(spec.id)) << spec.id;
    const bool records = !spec.id.starts_with("file.") && std::ranges::find(unrecorded, spec.id) == unrecorded.end();
    EXPECT_EQ(spec.facts.records_formatting, records) << spec.id;
  }
}
