// The command tables of the edit, formatting, view, Read Aloud, review, references,
// citations, equation, objects, design, inspector and mailings areas against the golden
// file of their rows, and the places of the tables in the registry.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "doc/document.h"
#include "engine/registry.h"
#include "engine/session.h"
#include "session_run_util.h"

namespace {

using engine::session::CommandSpec;
using engine::session::Session;

// The fields stand in the column order of the golden file, because read_golden fills them by
// position. edits holds yes or no, and refusal holds - when the command is available.
struct GoldenRow {
  std::string id, label, group, shortcut, edits, refusal, params;
};

struct GoldenTable {
  std::string name;
  std::string after;   // the spec directly before the table; empty: not checked
  std::string before;  // the spec directly after it; empty: not checked
  bool last = false;   // the table ends the registry
  std::vector<GoldenRow> rows;
};

// Keeps empty pieces, so a line with six tabs always gives seven fields even if some are blank. An
// empty line gives one empty piece.
std::vector<std::string> split(const std::string& line, char sep) {
  std::vector<std::string> out;
  std::size_t from = 0;
  for (;;) {
    const std::size_t cut = line.find(sep, from);
    // For the last piece cut is npos, and cut - from is still at least the remaining length, so
    // substr takes the rest.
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
    // This test must come before the one for #, since table headers begin with that sign too and
    // would be dropped as remarks.
    if (line.starts_with("## ")) {
      const std::vector<std::string> words = split(line.substr(3), ' ');
      GoldenTable t;
      t.name = words.at(0);
      // The words after, x.a, last set the neighbour before the table to x.a and mark the table as
      // the registry's end. A keyword with no word behind it makes at() throw, which fails the
      // test.
      for (std::size_t i = 1; i < words.size(); ++i) {
        if (words[i] == "last") t.last = true;
        if (words[i] == "after") t.after = words.at(++i);
        if (words[i] == "before") t.before = words.at(++i);
      }
      tables.push_back(std::move(t));
    } else if (!line.empty() && !line.starts_with("#")) {
      const std::vector<std::string> f = split(line, '\t');
      EXPECT_EQ(f.size(), 7u) << line;
      // EXPECT_EQ only records the failure, so this line keeps a short row from being indexed up
      // to f[6] and keeps back() off an empty list.
      if (f.size() != 7 || tables.empty()) continue;
      tables.back().rows.push_back(GoldenRow{f[0], f[1], f[2], f[3], f[4], f[5], f[6]});
    }
  }
  return tables;
}

TEST(CommandTables, RowsMatchTheGoldenFileAtTheirPlacesInTheRegistry) {
  const std::vector<GoldenTable> tables = read_golden();
  ASSERT_FALSE(tables.empty());
  // The refusals in the golden file are those of a session on a newly created document; another
  // starting state could change them.
  const Session s(doc::Document::create());
  const std::vector<CommandSpec>& specs = s.registry->specs;

  std::size_t previous_end = 0;
  for (const GoldenTable& t : tables) {
    SCOPED_TRACE(t.name);
    ASSERT_FALSE(t.rows.empty());
    const CommandSpec* first = s.registry->find(t.rows.front().id);
    ASSERT_NE(first, nullptr) << t.rows.front().id;
    // find points into specs, so the distance from its start is the index of the table's first
    // row.
    const std::size_t start = static_cast<std::size_t>(first - specs.data());
    const std::size_t end = start + t.rows.size();
    // This must hold before the loop below, which indexes specs up to end - 1.
    ASSERT_LE(end, specs.size());
    // Tables may leave gaps between them but not overlap: one that starts at 10 with 5 rows ends
    // at 15, and the next must start at 15 or later.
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
      // The next line calls available, so the test stops here if it is not set.
      ASSERT_TRUE(got.available) << want.id;
      const std::optional<std::string> refusal = got.available(s);
      EXPECT_EQ(refusal.value_or("-"), want.refusal) << want.id;
      // Comparing addresses, not identifiers, shows that a lookup leads to this very spec and not
      // to another with the same identifier.
      EXPECT_EQ(s.registry->find(want.id), &got) << want.id << " is listed twice";
    }
    if (!t.after.empty()) {
      // start is unsigned, so start - 1 would wrap around at 0.
      ASSERT_GT(start, 0u);
      EXPECT_EQ(specs[start - 1].id, t.after);
    }
    if (!t.before.empty()) {
      ASSERT_LT(end, specs.size());
      EXPECT_EQ(specs[end].id, t.before);
    }
    if (t.last) EXPECT_EQ(end, specs.size());
  }
}

// Rows whose handlers come later fail plainly, after their availability test, and leave no
// undo step behind.
TEST(CommandTables, HandlersNotBuiltYetFailWithoutAnUndoStep) {
  // All cases share one session, so the checks after the loop cover every run together.
  Session s(doc::Document::create());
  struct Case {
    const char* id;
    const char* error;
  };
  const Case cases[] = {
      {"view.marks", "view.marks: not built yet"},
      {"format.bold", "format.bold: not built yet"},
      {"edit.cut", "not available: edit.cut: nothing is selected"},
      {"mailings.preview", "not available: mailings.preview: select recipients first"},
  };
  for (const Case& c : cases) {
    // The first two commands pass their availability test and fail in the handler. The other two
    // are refused earlier, which the words "not available" in front show.
    EXPECT_EQ(session_run_test::run_error(s, c.id, base::Json::object()), c.error);
  }
  EXPECT_TRUE(s.undo_stack.empty());
  EXPECT_FALSE(s.dirty);
}

}  // namespace
