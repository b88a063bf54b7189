// Recipient lists: the delimited-text reader, loading from text, files and JSON rows, the
// address columns, and the commands that start a merge, edit, match and search the list.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/json_text.h"
#include "commands/mailings/mailings.h"
#include "engine/session.h"
#include "engine/io_test_util.h"
#include "mailings_test_util.h"
#include "session_run_util.h"
#include "program_services.h"

namespace {

namespace mm = commands::mailings;
using base::Json;
using engine::session::Session;
using Records = std::vector<std::vector<std::string>>;
using session_run_test::run_error;
using session_run_test::run_ok;

// Each test builds its own session, so the list, record and preview that one test sets can't reach
// another.
Session blank() { return Session(doc::Document::create(), program_services()); }

// Writes each UTF-16 unit as two bytes in the chosen order and adds no byte order mark, so callers
// put U+FEFF in the text. U+00E9 becomes E9 00 little-endian and 00 E9 big-endian.
std::string utf16(std::u16string_view text, bool big_endian) {
  std::string out;
  for (const char16_t c : text) {
    const char hi = static_cast<char>(c >> 8);
    const char lo = static_cast<char>(c & 0xFF);
    out += big_endian ? hi : lo;
    out += big_endian ? lo : hi;
  }
  return out;
}

// The delimiter is settled by the first line alone. In "a,b;c" one comma ties with one semicolon,
// the semicolon wins, and every comma stays inside its cell, on the later lines too.
TEST(ParseCsv, DelimitersQuotesAndLineEnds) {
  struct Case {
    std::string text;
    Records records;
  };
  // A quote may open in the middle of a cell, and an unclosed one runs to the end of the text. A
  // line is dropped only when all its cells are empty, so ",,," goes and ",x" stays. Short and
  // long rows keep their own length; nothing is padded or cut to the header here.
  const std::vector<Case> cases = {
      // The delimiter counted on the first line: most frequent, the later one on a tie.
      {"Name;City\nAnn;Oslo", {{"Name", "City"}, {"Ann", "Oslo"}}},
      {"a,b;c\n1,2;3", {{"a,b", "c"}, {"1,2", "3"}}},
      {"Name\nSmith, John", {{"Name"}, {"Smith, John"}}},
      {"a\tb,c\n1,2\t3", {{"a", "b,c"}, {"1,2", "3"}}},  // one of each: tab wins
      {"a;b;c\tx,y,z", {{"a", "b", "c\tx,y,z"}}},  // a tie of two: the semicolon
      // Quoting.
      {"N,C\n\"Smith, John\",Paris", {{"N", "C"}, {"Smith, John", "Paris"}}},
      {"\"He said \"\"hi\"\"\"", {{"He said \"hi\""}}},
      {"ab\"c,d\"e", {{"abc,de"}}},
      {"a,b\n\"line\none\",\"x\r\ny\"", {{"a", "b"}, {"line\none", "x\r\ny"}}},
      {"a,b\n\"open,to the end", {{"a", "b"}, {"open,to the end"}}},
      // Line ends and dropped lines.
      {"a,b\r\n1,2\r3,4\n5,6\n", {{"a", "b"}, {"1", "2"}, {"3", "4"}, {"5", "6"}}},
      {"a,b\n\n,,,\n\r\n1,2", {{"a", "b"}, {"1", "2"}}},
      {"a,b,c\n1\n1,2,3,4", {{"a", "b", "c"}, {"1"}, {"1", "2", "3", "4"}}},
      {"a,b\n,x", {{"a", "b"}, {"", "x"}}},
      // Cells keep their spaces; quotes are optional.
      {" a , b \n 1 ,2", {{" a ", " b "}, {" 1 ", "2"}}},
      {"\xC3\xA9t\xC3\xA9,\xE2\x82\xAC\n\xE4\xB8\xAD,x", {{"\xC3\xA9t\xC3\xA9", "\xE2\x82\xAC"}, {"\xE4\xB8\xAD", "x"}}},
      {"", {}},
      {"\n\n\r\n", {}},
  };
  for (const Case& c : cases) {
    // The text is printed as JSON on failure so that tabs and line ends show up as escapes.
    EXPECT_EQ(commands::parse_csv(c.text), c.records) << base::to_compact(Json(c.text));
  }
}

TEST(ParseCsv, InvalidUtf8ReadsAsReplacement) {
  // The byte FF can't occur in UTF-8, so it turns into U+FFFD (EF BF BD). The comma after it still
  // separates the cells.
  EXPECT_EQ(commands::parse_csv("a\xFF,b"), (Records{{"a\xEF\xBF\xBD", "b"}}));
}

TEST(ParseCsv, StopsAfterHeaderAndRowLimit) {
  std::string text = "h\n";
  // Each row holds a letter because blank lines are dropped and would never count towards the
  // limit. The five extra rows vanish without an error, and the header is counted apart from
  // kMaxRows.
  for (std::size_t i = 0; i < mm::kMaxRows + 5; ++i) text += "r\n";
  const Records records = commands::parse_csv(text);
  EXPECT_EQ(records.size(), mm::kMaxRows + 1);
}

TEST(LoadRecipients, CsvTextTrimsHeaderOnly) {
  Session s = blank();
  // The header is padded with a no-break space (C2 A0) and an em space (E2 80 83), so trimming has
  // to know more than ASCII blanks. The literal is split before "City" because C is a hex digit
  // and would otherwise be read as part of the escape \xA0.
  const Json reply = run_ok(s, "mailings.recipients", Json{{"csv", " Name ,\xC2\xA0" "City\xE2\x80\x83\n Ann , Oslo \nBo"}});
  EXPECT_EQ(base::to_compact(reply), R"({"fields":["Name","City"],"records":2})");
  EXPECT_EQ(s.merge.rows, (Records{{" Ann ", " Oslo "}, {"Bo"}}));
  // Rows count from 0 and column names match without regard to case. A row too short for the
  // column, a row past the end and an unknown column all read as empty text instead of failing.
  EXPECT_EQ(mm::record_value(s.merge, 1, "city"), "");
  EXPECT_EQ(mm::record_value(s.merge, 0, "CITY"), " Oslo ");
  EXPECT_EQ(mm::record_value(s.merge, 2, "Name"), "");
  EXPECT_EQ(mm::record_value(s.merge, 0, "Nobody"), "");
}

TEST(LoadRecipients, HeaderAloneAndEmptyText) {
  Session s = blank();
  EXPECT_EQ(base::to_compact(run_ok(s, "mailings.recipients", Json{{"csv", "Name,City\n"}})),
            R"({"fields":["Name","City"],"records":0})");
  // The value 3 is only a marker: it matches no row, so a failed load that reset the record would
  // show.
  s.merge.record = 3;
  // A failed load keeps the previous list and record.
  EXPECT_EQ(run_error(s, "mailings.recipients", Json{{"csv", "\n\n"}}), "the recipient list is empty");
  EXPECT_EQ(run_error(s, "mailings.recipients", Json{{"csv", ",,,"}}), "the recipient list is empty");
  EXPECT_EQ(s.merge.columns, (std::vector<std::string>{"Name", "City"}));
  EXPECT_EQ(s.merge.record, 3u);
  // A `csv` that isn't text and a null `path` count as absent, so the error is about the missing
  // source and not about a type.
  EXPECT_EQ(run_error(s, "mailings.recipients", Json{{"csv", 5}, {"path", Json()}}),
            "bad parameters: `csv`, `path` or `rows` required");
}

TEST(LoadRecipients, JsonRows) {
  struct Case {
    Json params;
    std::vector<std::string> columns;
    Records rows;
  };
  // Without `fields`, the object keys become the columns, untrimmed, as " k " shows; names given
  // in `fields` are trimmed. Array rows are cut or padded to the columns, so three cells under
  // four names gain an empty one. Null or missing members read as empty and nested values as
  // compact JSON. Rows that are neither object nor array are skipped, yet {} still makes a record.
  // `rows` wins over `csv`, even when it is an empty array.
  const std::vector<Case> cases = {
      {Json::parse(R"({"rows": [{"b": 1, "a": "x"}, {"c": null}]})"), {"a", "b", "c"}, {{"x", "1", ""}, {"", "", ""}}},
      {Json::parse(R"({"rows": [["x", "y", "z"]], "fields": ["A", "B"]})"), {"A", "B"}, {{"x", "y"}}},
      {Json::parse(R"({"rows": [["x", "y", "z"]], "fields": ["A", "B", "C", "D"]})"), {"A", "B", "C", "D"},
       {{"x", "y", "z", ""}}},
      {Json::parse(R"({"rows": [[1.5, true, [1]]], "fields": [" Name ", 7, null]})"), {"Name", "7", ""},
       {{"1.5", "true", "[1]"}}},
      {Json::parse(R"({"rows": ["s", 4, {" k ": {"n": 2}}, {}]})"), {" k "}, {{R"({"n":2})"}, {""}}},
      {Json::parse(R"({"rows": [], "csv": "a"})"), {}, {}},
      // Object members are matched by exact name.
      {Json::parse(R"({"rows": [{"name": "x", "Name": "y"}], "fields": ["Name"]})"), {"Name"}, {{"y"}}},
  };
  for (const Case& c : cases) {
    Session s = blank();
    const Json reply = run_ok(s, "mailings.recipients", c.params);
    EXPECT_EQ(s.merge.columns, c.columns) << c.params.dump();
    EXPECT_EQ(s.merge.rows, c.rows) << c.params.dump();
    EXPECT_EQ(reply["records"], c.rows.size());
  }
  Session s = blank();
  // The object row before it offers the name "a", but that doesn't serve the array row.
  EXPECT_EQ(run_error(s, "mailings.recipients", Json::parse(R"({"rows": [{"a": 1}, ["x"]]})")),
            "bad parameters: `fields` is required when `rows` are arrays");
}

TEST(LoadRecipients, JsonColumnLimit) {
  Json row = Json::object();
  // Starting at 10000 gives every key five digits, so name order equals number order. The 1200
  // keys run from c10000 to c11199, and c10999 as the last column shows that the first 1000 are
  // the ones kept.
  for (int i = 0; i < 1200; ++i) row["c" + std::to_string(10000 + i)] = i;
  Session s = blank();
  run_ok(s, "mailings.recipients", Json{{"rows", Json::array({row})}});
  ASSERT_EQ(s.merge.columns.size(), mm::kMaxColumns);
  EXPECT_EQ(s.merge.columns.back(), "c10999");
  // The cells are cut together with the columns, so a row is never wider than its header.
  EXPECT_EQ(s.merge.rows.at(0).size(), mm::kMaxColumns);
}

TEST(LoadRecipients, FilesInEveryEncoding) {
  io_test::ScratchDir dir("mailings_files");
  struct Case {
    std::string name;
    std::string bytes;
  };
  const std::string expected_name = "Jos\xC3\xA9";
  // All five files must give the same list. A byte order mark left in the text would become part
  // of the first column name. The last file has no mark and its lone E9 is not valid UTF-8, so it
  // is read as Latin-1, whereas bad bytes in `csv` text become U+FFFD.
  const std::vector<Case> cases = {
      {"utf8.csv", "Name,City\nJos\xC3\xA9,Oslo\n"},
      {"bom.csv", "\xEF\xBB\xBFName,City\r\nJos\xC3\xA9,Oslo\r\n"},
      {"utf16le.csv", utf16(u"\uFEFFName,City\nJos\u00E9,Oslo", false)},
      {"utf16be.csv", utf16(u"\uFEFFName,City\r\nJos\u00E9,Oslo\r\n", true)},
      {"latin1.csv", "Name,City\nJos\xE9,Oslo"},
  };
  for (const Case& c : cases) {
    const std::filesystem::path path = dir.path() / c.name;
    // Binary mode keeps the line ends as given. The temporary stream is closed at the end of this
    // statement, so the bytes are in the file before the command opens it.
    std::ofstream(path, std::ios::binary) << c.bytes;
    Session s = blank();
    const Json reply = run_ok(s, "mailings.recipients", Json{{"path", path.string()}});
    EXPECT_EQ(base::to_compact(reply), R"({"fields":["Name","City"],"records":1})") << c.name;
    EXPECT_EQ(s.merge.rows, (Records{{expected_name, "Oslo"}})) << c.name;
  }
  Session s = blank();
  const std::string missing = (dir.path() / "missing.csv").string();
  EXPECT_EQ(run_error(s, "mailings.recipients", Json{{"path", missing}}),
            missing + ": No such file or directory");
}

TEST(LoadRecipients, FifoAndDeviceFailAtOnce) {
  io_test::ScratchDir dir("mailings_fifo");
  const std::string fifo = (dir.path() / "pipe.csv").string();
  // This has to stop the test: without the pipe, the next check would meet a missing file instead.
  // Mode 0600 lets the owner read it, so permissions are not what refuses it.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  Session s = blank();
  // Each is refused before it is read: reading would wait for a writer or never end.
  EXPECT_EQ(run_error(s, "mailings.recipients", Json{{"path", fifo}}), fifo + ": not a regular file");
  EXPECT_EQ(run_error(s, "mailings.recipients", Json{{"path", "/dev/zero"}}), "/dev/zero: not a regular file");
  EXPECT_EQ(run_error(s, "mailings.recipients", Json{{"path", dir.path().string()}}),
            dir.path().string() + ": not a regular file");
  // None of the refused paths left a partial list behind.
  EXPECT_TRUE(s.merge.columns.empty());
}

TEST(MailingsStart, KindsIgnoreAsciiCase) {
  Session s = blank();
  EXPECT_EQ(base::to_compact(run_ok(s, "mailings.start", Json{{"kind", "Directory"}})), R"({"kind":"directory"})");
  // An unknown name is an error and keeps the earlier kind, but a missing or non-string `kind`
  // means letters.
  EXPECT_EQ(run_error(s, "mailings.start", Json{{"kind", "memo"}}),
            "bad parameters: `kind` must be one of letters, emails, envelopes, labels, directory, normal");
  EXPECT_EQ(s.merge.kind, "directory");
  EXPECT_EQ(base::to_compact(run_ok(s, "mailings.start", Json::object())), R"({"kind":"letters"})");
  EXPECT_EQ(base::to_compact(run_ok(s, "mailings.start", Json{{"kind", 3}})), R"({"kind":"letters"})");
  // Starting a merge changes session state and not the document, so it adds no undo step.
  EXPECT_EQ(s.history.undo_stack.size(), 0u);
}

TEST(EditRecipients, ReportsOrReplaces) {
  Session s = blank();
  EXPECT_EQ(run_error(s, "mailings.editRecipients", Json::object()),
            "not available: mailings.editRecipients: select recipients first");
  run_ok(s, "mailings.recipients", Json{{"csv", "A,B\n1,2\n3"}});
  s.merge.record = 1;
  // Only an array in `rows` replaces the list. The text "x" is ignored, so the command reports the
  // list, with the short row still one cell long, and leaves the record alone.
  EXPECT_EQ(base::to_compact(run_ok(s, "mailings.editRecipients", Json{{"rows", "x"}})),
            R"({"headers":["A","B"],"rows":[["1","2"],["3"]]})");
  EXPECT_EQ(s.merge.record, 1u);
  EXPECT_EQ(base::to_compact(run_ok(s, "mailings.editRecipients", Json::parse(R"({"rows": [["7"]], "fields": ["X"]})"))),
            R"({"fields":["X"],"records":1})");
  // Replacing the list goes back to the first record, since the old position may not exist in the
  // new rows.
  EXPECT_EQ(s.merge.record, 0u);
  EXPECT_EQ(run_error(s, "mailings.editRecipients", Json::parse(R"({"rows": [["7"]]})")),
            "bad parameters: `fields` is required when `rows` are arrays");
  // A header alone is a list too.
  Session h = blank();
  run_ok(h, "mailings.recipients", Json{{"csv", "A"}});
  EXPECT_EQ(base::to_compact(run_ok(h, "mailings.editRecipients", Json::object())), R"({"headers":["A"],"rows":[]})");
}

TEST(MatchFields, AddressMapPrefersEarlierColumns) {
  Session s = blank();
  run_ok(s, "mailings.recipients",
         Json{{"csv", "First Name,GivenName,last_name,ZIP,Organization,e-mail,TOWN,Courtesy Title\n"}});
  // Both "First Name" and "GivenName" fit firstName, and the earlier column is taken. Case and
  // separators don't matter, as ZIP and last_name show. "e-mail" serves no address part but still
  // counts among the eight fields.
  const Json reply = run_ok(s, "mailings.matchFields", Json::object());
  EXPECT_EQ(base::to_compact(reply["address"]),
            R"({"address":null,"city":"TOWN","company":"Organization","country":null,"firstName":"First Name",)"
            R"("lastName":"last_name","postal":"ZIP","state":null,"title":"Courtesy Title"})");
  EXPECT_EQ(reply["fields"].size(), 8u);
  // With no columns at all, every address key is still there, holding null.
  EXPECT_EQ(base::to_compact(mm::address_field_map({})),
            R"({"address":null,"city":null,"company":null,"country":null,"firstName":null,"lastName":null,)"
            R"("postal":null,"state":null,"title":null})");
}

TEST(FindRecipient, LowerCasedSearchFromTheFirstRow) {
  Session s = blank();
  EXPECT_EQ(run_error(s, "mailings.findRecipient", Json{{"text", "x"}}),
            "not available: mailings.findRecipient: select recipients first");
  run_ok(s, "mailings.recipients", Json{{"csv", "Name,City\nAnn,Oslo\n\xC3\x89MILE,Paris\nBo,ISTANBUL\n"}});
  s.merge.record = 2;
  // Records in the reply count from 1, so ÉMILE in the second row is 2. Lower-casing must go
  // beyond ASCII, as C3 89 has to match C3 A9.
  EXPECT_EQ(base::to_compact(run_ok(s, "mailings.findRecipient", Json{{"text", "\xC3\xA9mi"}})), R"({"record":2})");
  EXPECT_TRUE(s.merge.preview);
  // The search starts at the top each time and not after the last hit: "o" is found in Oslo in the
  // first row. All columns are searched, and empty text matches the first row.
  EXPECT_EQ(base::to_compact(run_ok(s, "mailings.findRecipient", Json{{"text", "O"}})), R"({"record":1})");
  EXPECT_EQ(base::to_compact(run_ok(s, "mailings.findRecipient", Json{{"text", "istan"}})), R"({"record":3})");
  EXPECT_EQ(base::to_compact(run_ok(s, "mailings.findRecipient", Json{{"text", ""}})), R"({"record":1})");
  // Set by hand so that the failed search can be seen to change neither value; a hit would have
  // turned the preview on, as above.
  s.merge.record = 1;
  s.merge.preview = false;
  EXPECT_EQ(run_error(s, "mailings.findRecipient", Json{{"text", "zz"}}), "no matching recipient");
  EXPECT_EQ(s.merge.record, 1u);
  EXPECT_FALSE(s.merge.preview);
  EXPECT_EQ(run_error(s, "mailings.findRecipient", Json{{"text", 4}}), "bad parameters: `text` (string) is required");
}

}  // namespace
