/*
 * Checks the translation layer from the language table up to the finished text: matching system
 * tags to rows, parsing catalogs, then looking up and filling texts. The table row ties the parts
 * together, since it holds the code, the catalog text and the position that several tests index by
 * number. Lookups read an active language that belongs to the thread, so a test that switches it
 * uses a guard that puts English back. Parsing is tried on small inline catalogs first and then on
 * the shipped ones, which are compared with one another and with their data files.
 */
#include "ui/i18n/i18n.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <thread>

namespace {

using namespace ui::i18n;

// Makes `code` the active language for one test and restores English after it.
struct ActiveLanguage {
  // `language_by_code` returns null for a code without a row, `auto` included, so `code` has to be
  // one from the table.
  explicit ActiveLanguage(std::string_view code) { set_active_language(*language_by_code(code)); }
  // The guard goes back to row 0, not to the language that was active before it, so guards are not
  // meant to be nested: the end of an inner one would leave English active in the outer one.
  ~ActiveLanguage() { set_active_language(LANGUAGES[0]); }
};

TEST(Languages, TableOrderAndFlags) {
  // The order matters beyond this test, because rows are also addressed by position: 1 is the
  // reference catalog further down and 8 is `sr-latn`.
  const char* codes[] = {"en", "zh-hans", "zh-hant", "ja", "uk", "es", "pt-br", "sr", "sr-latn", "et"};
  for (std::size_t i = 0; i < kLanguageCount; ++i) {
    EXPECT_EQ(LANGUAGES[i].code, codes[i]);
    EXPECT_EQ(LANGUAGES[i].index, i);
    EXPECT_EQ(LANGUAGES[i].prefers_chinese_forms, i == 1 || i == 2) << codes[i];
    // English alone has no catalog text, since the English source texts are themselves the lookup
    // keys.
    EXPECT_EQ(LANGUAGES[i].catalog_text.empty(), i == 0) << codes[i];
  }
  EXPECT_EQ(LANGUAGES[1].native_name, "简体中文");
  EXPECT_EQ(LANGUAGES[8].native_name, "Srpski (latinica)");
}

TEST(Languages, MatchLanguageTag) {
  struct Case {
    const char* tag;
    const char* code;  // nullptr: no row
  };
  // Hyphens and underscores both separate parts, and anything from `.` or `@` on is ignored. For
  // Chinese an explicit script beats the region, so `zh-Hans-HK` is simplified although `zh-HK`
  // alone is traditional. Portuguese matches only for Brazil, and the `C` and `POSIX` locales
  // count as English.
  const Case cases[] = {
      {"zh_TW.UTF-8", "zh-hant"}, {"zh", "zh-hans"},          {"zh-Hans-HK", "zh-hans"}, {"zh-HK", "zh-hant"},
      {"zh_MO", "zh-hant"},       {"zh-Hant", "zh-hant"},     {"sr-Latn-RS", "sr-latn"}, {"sr-Cyrl-RS", "sr"},
      {"sr_RS.UTF-8", "sr"},      {"pt-BR", "pt-br"},         {"pt_BR.UTF-8", "pt-br"},  {"pt-PT", nullptr},
      {"de-DE", nullptr},         {"C", "en"},                {"POSIX", "en"},           {"C.UTF-8", "en"},
      {"ja_JP.UTF-8", "ja"},      {"uk_UA.UTF-8", "uk"},      {"es_ES@euro", "es"},      {"et_EE.UTF-8", "et"},
      {"en_GB.UTF-8", "en"},      {"", nullptr},              {"-", nullptr},            {"zh__", "zh-hans"},
  };
  for (const Case& c : cases) {
    const LanguageInfo* row = match_language_tag(c.tag);
    if (!c.code) {
      EXPECT_EQ(row, nullptr) << c.tag;
    } else {
      ASSERT_NE(row, nullptr) << c.tag;
      EXPECT_EQ(row->code, c.code) << c.tag;
    }
  }
}

TEST(Languages, SystemLanguageChoice) {
  std::vector<std::string> twenty(20, "de-DE");
  // The entry at index 16 would match Japanese, so getting English shows that it is not looked at.
  // Moving a match to index 15, the 16th entry, makes it count.
  twenty[16] = "ja";  // the 17th entry is past the 16 that count
  EXPECT_EQ(choose_system_language(std::nullopt, twenty).code, "en");
  twenty[15] = "uk_UA";
  EXPECT_EQ(choose_system_language(std::nullopt, twenty).code, "uk");
  // The override wins when it matches; an unknown or invalid one falls through to the list.
  EXPECT_EQ(choose_system_language("sr-Latn-RS", twenty).code, "sr-latn");
  EXPECT_EQ(choose_system_language("de-DE", twenty).code, "uk");
  // The stray byte FF is not valid UTF-8, so the override is dropped as a whole instead of being
  // matched on its leading `ja`.
  EXPECT_EQ(choose_system_language(std::string_view("ja\xFF"), twenty).code, "uk");
  // `C` is a match for English and not a missing choice, so it wins over the Ukrainian entry in
  // the list.
  EXPECT_EQ(choose_system_language("C", twenty).code, "en");
  EXPECT_EQ(choose_system_language(std::nullopt, {}).code, "en");
}

TEST(Languages, SettingsAndLookupByCode) {
  // Settings are compared without regard to case and come back in the lowercase form of the table;
  // anything that is neither `auto` nor a table code gives no value.
  EXPECT_EQ(parse_language_setting("AUTO"), "auto");
  EXPECT_EQ(parse_language_setting("Auto"), "auto");
  EXPECT_EQ(parse_language_setting("ZH-HANS"), "zh-hans");
  EXPECT_EQ(parse_language_setting("Pt-Br"), "pt-br");
  EXPECT_EQ(parse_language_setting("autox"), std::nullopt);
  EXPECT_EQ(parse_language_setting("de"), std::nullopt);
  EXPECT_EQ(parse_language_setting(""), std::nullopt);
  // `auto` is a valid setting but not a language, so it has no row; `language_or_default` turns it
  // into the system language instead.
  EXPECT_EQ(language_by_code("auto"), nullptr);
  EXPECT_EQ(&language_or_default("SR-LATN"), &LANGUAGES[8]);
  EXPECT_EQ(&language_or_default("auto"), &system_language());
}

TEST(Catalog, ErrorsCarryTheirLineNumbers) {
  struct Case {
    std::string line;
    std::string error;  // empty: accepted
  };
  // A line reports one error, and the checks have an order. The column count comes first, so
  // `Save\` without a translation is a column error and not a backslash error. The context column
  // is unescaped before the source, so `ctx\` is reported although `\q` is wrong as well.
  // Placeholders may change their order, but not their names or how often they occur.
  const Case cases[] = {
      {"a\tb\tc\td", "expected `context<TAB>source<TAB>translation`"},
      {"\tOnly source", "expected `context<TAB>source<TAB>translation`"},
      {"\tSave\\", "expected `context<TAB>source<TAB>translation`"},
      {"\tSave\tGuardar\\", "trailing backslash; use \\\\ for a literal backslash"},
      {"\tSave\\r\tGuardar", "unknown escape \\r; use \\n, \\t or \\\\"},
      {"\tSave\\é\tGuardar", "unknown escape \\é; use \\n, \\t or \\\\"},
      {"ctx\\\tSave\\q\tGuardar", "trailing backslash; use \\\\ for a literal backslash"},
      {"\t\tGuardar", "source and translation must be nonempty"},
      {"\tSave\t", "source and translation must be nonempty"},
      {"menu\"x\"\tSave\tGuardar",
       "contexts aren't used in Scrivano catalogs (found \"menu\\\"x\\\"\"); leave the first column empty"},
      {"\tPage {page}\tPágina {pagina}", "placeholders differ from the English source"},
      {"\t{n} of {m}\t{n} {n} de {m}", "placeholders differ from the English source"},
      {"\t{n} of {m}\t{m}: {n}", ""},
      {"\tOpen…\tAbrir", "trailing ellipsis differs from the English source"},
      {"\tOpen\tAbrir…", "trailing ellipsis differs from the English source"},
      {"\tOpen…\tAbrir…", ""},
      {"\tA\\\\B\\nC\\tD\tx", ""},
      {"  # not a comment", "expected `context<TAB>source<TAB>translation`"},
  };
  for (const Case& c : cases) {
    // Three ignorable lines come first, which puts the tested line at number 4. It ends in CRLF,
    // so the carriage return must not end up in the translation or the ellipsis check, and the
    // `Keep` line after it shows that parsing goes on past an error.
    const std::string text = "# heading\n\n   \n" + c.line + "\r\n\tKeep\tKept\n";
    const ParsedCatalog parsed = parse_catalog(text);
    if (c.error.empty()) {
      // The streamed message is evaluated only if the expectation fails.
      EXPECT_TRUE(parsed.errors.empty()) << c.line << ": " << (parsed.errors.empty() ? "" : parsed.errors[0]);
      EXPECT_EQ(parsed.entries.size(), 2u) << c.line;
    } else {
      ASSERT_EQ(parsed.errors.size(), 1u) << c.line;
      EXPECT_EQ(parsed.errors[0], "line 4: " + c.error) << c.line;
      EXPECT_EQ(parsed.entries.size(), 1u) << c.line;
    }
    EXPECT_EQ(parsed.entries.at("Keep"), "Kept") << c.line;
  }
  const ParsedCatalog escaped = parse_catalog("\tA\\\\B\\nC\\tD\tx\n");
  // Keys are stored unescaped, with a real newline and tab, because that is the form in which the
  // code asks for a text.
  EXPECT_EQ(escaped.entries.count("A\\B\nC\tD"), 1u);
}

TEST(Catalog, DuplicateKeepsTheFirst) {
  // The last line has no newline at its end and is still parsed, as the second error shows.
  const ParsedCatalog parsed = parse_catalog("\tSave\tGuardar\n#\n\tSave\tSalvar\n\tSa\"ve\\n\tA\n\tSa\"ve\\n\tB");
  EXPECT_EQ(parsed.entries.at("Save"), "Guardar");
  EXPECT_EQ(parsed.entries.at("Sa\"ve\n"), "A");
  ASSERT_EQ(parsed.errors.size(), 2u);
  EXPECT_EQ(parsed.errors[0], "line 3: duplicate key \"\" / \"Save\"");
  // The message escapes quotes and newlines in the key again, so an error stays on one line.
  EXPECT_EQ(parsed.errors[1], "line 5: duplicate key \"\" / \"Sa\\\"ve\\n\"");
}

TEST(Catalog, Helpers) {
  // Names come back sorted with repeats kept, which lets two texts be compared whatever their
  // order: `{n} of {m}` gives m, n while `{n} {n} de {m}` gives m, n, n. An unclosed brace adds no
  // name.
  EXPECT_EQ(placeholder_names("{b} and {a} then {b} {unclosed"), (std::vector<std::string>{"a", "b", "b"}));
  EXPECT_EQ(placeholder_names("{}"), (std::vector<std::string>{""}));
  EXPECT_EQ(unescape_column("a\\\\b").value(), "a\\b");
  EXPECT_FALSE(unescape_column("\\").has_value());
}

std::set<std::string> keys_of(const CatalogMap& map) {
  std::set<std::string> keys;
  for (const auto& [source, translation] : map) keys.insert(source);
  return keys;
}

TEST(Catalog, ShippedCatalogsParseCleanAndAgree) {
  const std::set<std::string> track = {"Track\nChanges", "Track\nChanges \xE2\x9C\x93"};
  std::set<std::string> reference;
  // Row 0 is English and has no catalog to parse.
  for (std::size_t i = 1; i < kLanguageCount; ++i) {
    const ParsedCatalog parsed = parse_catalog(LANGUAGES[i].catalog_text);
    EXPECT_TRUE(parsed.errors.empty()) << LANGUAGES[i].code << ": " << parsed.errors.front();
    std::set<std::string> keys = keys_of(parsed.entries);
    // Spanish and Estonian may carry the two Track Changes labels where the others lack them.
    if (i > 1 && (LANGUAGES[i].code == "es" || LANGUAGES[i].code == "et")) {
      for (const std::string& k : track) {
        // A label is dropped only if the reference lacks it. If the reference has it, it stays in
        // the set and is compared like the other keys.
        if (!reference.contains(k)) keys.erase(k);
      }
    }
    // Row 1 supplies the reference, so it has to be handled before the rows that are compared with
    // it.
    if (i == 1) reference = keys;
    EXPECT_EQ(keys, reference) << LANGUAGES[i].code;
    EXPECT_TRUE(keys.contains("Document1")) << LANGUAGES[i].code;
    // The compiled-in text is the data file byte for byte.
    std::ifstream file(std::string(HALCYON_I18N_DIR) + "/" + std::string(LANGUAGES[i].code) + ".txt",
                       std::ios::binary);
    // The file is read in binary mode so that line endings are not converted. A file that cannot
    // be opened leaves this empty, which fails the comparison.
    std::stringstream bytes;
    bytes << file.rdbuf();
    EXPECT_EQ(bytes.str(), LANGUAGES[i].catalog_text) << LANGUAGES[i].code;
  }
}

TEST(Lookup, EnglishIsUnchangedAndCatalogsTranslate) {
  EXPECT_EQ(tr("Document1"), "Document1");
  EXPECT_EQ(tr("Cancel"), "Cancel");
  {
    ActiveLanguage ja("ja");
    EXPECT_EQ(tr("Document1"), "文書 1");
    EXPECT_EQ(tr("No such text in any catalog"), "No such text in any catalog");
    // Another thread has its own active language: English.
    std::string other;
    // Joining before `other` is read makes sure the thread has finished writing it.
    std::thread([&] { other = tr("Document1"); }).join();
    EXPECT_EQ(other, "Document1");
  }
  ActiveLanguage uk("uk");
  EXPECT_EQ(tr("Document1"), "Документ1");
  // The text is looked up with its placeholder still in it, because `Level {n}` is the key; the
  // value goes in afterwards.
  EXPECT_EQ(fill(tr("Level {n}"), {{"n", "2"}}), "Рівень 2");
}

// The lookup copies nothing: English hands back the looked-up text itself, a catalog its own
// entry, the same one each time; the result still becomes a string where one is wanted.
TEST(Lookup, ResultIsBorrowed) {
  const std::string asked = "Cancel";
  // Comparing the `data()` pointers checks that it is the same memory, not merely an equal text.
  // In English the result therefore lives only as long as the string that was passed in.
  EXPECT_EQ(tr(asked).data(), asked.data());
  ActiveLanguage ja("ja");
  const std::string_view first = tr("Document1");
  // The argument is a temporary, yet the pointer equals the earlier one, so the result refers to
  // the catalog entry and not to the argument.
  EXPECT_EQ(tr(std::string("Document1")).data(), first.data());
  EXPECT_NE(first.data(), asked.data());
  // A plain `std::string_view` does not convert to `std::string` implicitly, so the result type of
  // `tr` has to supply this conversion itself.
  const std::string owned = tr("Document1");
  EXPECT_EQ(owned, "文書 1");
  EXPECT_EQ(tr("Document1") + "!", "文書 1!");
  EXPECT_EQ(std::string("> ") + tr("Document1"), "> 文書 1");
}

TEST(Lookup, Fill) {
  struct Case {
    const char* text;
    const char* expected;
  };
  // `page` appears twice to show that the first value wins, and the value of `name` looks like a
  // placeholder to show that inserted text is not filled again.
  const std::vector<std::pair<std::string_view, std::string_view>> values = {
      {"page", "3"}, {"pages", "10"}, {"name", "{page}"}, {"page", "ignored"}};
  // In `{{page}` the name runs from the first brace to the closing one and is `{page`, which has
  // no value, so the text stays as it is. `{page}{pages}` joins 3 and 10 into 310.
  const Case cases[] = {
      {"Page {page} of {pages}", "Page 3 of 10"},
      {"{missing} stays", "{missing} stays"},
      {"ends with {", "ends with {"},
      {"{name} is not rescanned", "{page} is not rescanned"},
      {"{{page}", "{{page}"},
      {"{page}{pages}", "310"},
      {"}{page}", "}3"},
      {"", ""},
      {"no braces", "no braces"},
  };
  for (const Case& c : cases) EXPECT_EQ(fill(c.text, values), c.expected) << c.text;
}

TEST(Lookup, PathsAndActions) {
  const std::string path = "Font \xE2\x80\xBA Bold \xE2\x80\xBA Unknown item";
  EXPECT_EQ(tr_path(path), path);
  EXPECT_EQ(tr_with_action("Undo", ""), "Undo");
  EXPECT_EQ(tr_with_action("Undo", "Typing"), "Undo Typing");
  ActiveLanguage es("es");
  // The path is split at the separator and its parts are looked up one by one, so an unknown part
  // stays English between translated ones.
  EXPECT_EQ(tr_path(path), "Fuente \xE2\x80\xBA Negrita \xE2\x80\xBA Unknown item");
  EXPECT_EQ(tr_path("Font"), "Fuente");
  // Without a space after it the mark is no separator, so the whole string is looked up as one
  // text, is not found and comes back unchanged.
  EXPECT_EQ(tr_path("Font \xE2\x80\xBA"), "Font \xE2\x80\xBA");
  EXPECT_EQ(tr_with_action("Save", ""), tr("Save"));
  EXPECT_EQ(tr_with_action("Undo", "Bold"), "Deshacer Negrita");
}

}  // namespace
