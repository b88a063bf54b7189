// The user's template store and the "ui.templates." commands over a temporary settings folder:
// the name and id rules, which files are listed and in which order, imports that never
// overwrite, renames and removals that touch only the stored copy, and the status line.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "codecs/codecs.h"
#include "ui/backstage/backstage.h"
#include "ui/backstage/template_gallery.h"
#include "ui/shell/app.h"
#include "program_services.h"

namespace {

namespace fs = std::filesystem;
namespace tg = ui::template_gallery;
using base::Json;

// A success becomes a text that matches no expected error, so a command that should have failed
// shows its reply in the test output.
std::string error_of(const base::Result<Json>& r) { return r ? "(succeeded: " + r->dump() + ")" : r.error().text; }

// Reads in binary so copies are compared byte for byte. A file that can't be opened gives an empty
// string.
std::string read_file(const fs::path& path) {
  std::stringstream bytes;
  bytes << std::ifstream(path, std::ios::binary).rdbuf();
  return bytes.str();
}

// A missing folder gives an empty list, where the iterator would throw. Iteration order is
// unspecified, hence the sort, which goes by bytes: "Report (2).dotx" comes before "Report.dotx"
// because a space is less than a dot. The gallery's own listing puts them the other way round.
std::vector<std::string> files_in(const fs::path& folder) {
  std::vector<std::string> names;
  if (!fs::exists(folder)) return names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

class TemplateGalleryStore : public ::testing::Test {
 protected:

  // The process id and test name keep tests that run at the same time apart, and the first removal
  // clears what an aborted run left. The store folder itself is not created, because several tests
  // check whether a command creates it; those that need it make it themselves.
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("ui_template_store_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "picked");
    store_ = dir_ / "settings" / "Templates";
    app_.templates.folder = store_;
  }
  void TearDown() override { fs::remove_all(dir_); }

  // A real template package holding `text`, written where the user would pick it.
  fs::path make_template(const std::string& name, const std::string& text) {
    // Saved through the engine in a session of its own, so the file is a real package and the
    // app's open document stays untouched.
    engine::session::Session s(doc::Document::from_text(text), program_services());
    const fs::path path = dir_ / "picked" / name;
    const engine::session::Reply saved = s.execute("file.saveTemplate", Json{{"path", path.string()}});
    // The streamed text is evaluated only when the check fails, so the error is read only when
    // there is one.
    EXPECT_TRUE(saved) << saved.error().fmt();
    return path;
  }

  // An id that the app does not claim as a UI query comes back empty. That becomes an ordinary
  // failure, so callers handle a single result type.
  base::Result<Json> command(std::string_view id, const Json& params = Json::object()) {
    std::optional<base::Result<Json>> answered = app_.answer_ui_query(id, params);
    if (!answered) return base::fail("(not claimed)");
    return std::move(*answered);
  }

  fs::path dir_;
  fs::path store_;
  // Constructed before SetUp runs, so the gallery folder is redirected afterwards, ahead of the
  // first command.
  ui::App app_{engine::session::Session(doc::Document::create(), program_services()), ui::AppHost{}};
};

TEST(TemplateRules, NamesAndIds) {
  // More than 120 bytes in at most 80 characters.
  std::string euros;
  // 41 euro signs of 3 bytes each make 123 bytes but only 41 characters, so only the byte limit
  // can refuse this name.
  for (int i = 0; i < 41; ++i) euros += "\xE2\x82\xAC";
  EXPECT_FALSE(tg::valid_template_name(euros));

  tg::TemplateGallery gallery;
  // The folder does not exist, so the error text shows how far an id got: bad ones stop at the id
  // rule, a good one fails on the missing file.
  gallery.folder = fs::temp_directory_path() / "no-such-store-folder";
  // Covers parent folders, both kinds of separator, a drive prefix, a network path, a wrong or
  // absent extension, an empty stem and a reserved device name.
  for (const char* id : {"..", ".", ".dotx", "a/b.dotx", "a\\b.dotx", "C:x.dotx", "//server/share.dotx",
                         "Report.docx", "../Report.dotx", "CON.dotx", "Report", ""}) {
    const auto resolved = tg::stored_template_path(gallery, id);
    ASSERT_FALSE(resolved) << id;
    EXPECT_EQ(resolved.error().text, "My Templates: invalid template ID") << id;
  }
  // A well-formed id reaches the file system, whose own text reports the missing file.
  const auto missing = tg::stored_template_path(gallery, "Report.DOTX");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().text, "My Templates: No such file or directory");
}

TEST_F(TemplateGalleryStore, ListingSkipsWhatIsNoTemplateAndSortsByName) {
  // A folder with a template's name, which must be skipped because it is not a regular file.
  fs::create_directories(store_ / "x.dotx");
  // A device name is recognised by the part before the first dot, so "con.backup.dotx" is dropped
  // like "CON.dotx". The numbered ones are matched exactly: "LPT9" is reserved, while "COM0" and
  // "COM10" are ordinary names.
  for (const char* name : {"Budget.DOTX", ".dotx", "notes.txt", "CON.dotx", "con.backup.dotx", "LPT9.dotx",
                           "COM0.dotx", "COM10.dotx", "cherry.dotx", "apple.dotx", "Banana.dotx"}) {
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // listing. One letter is no valid package, yet such files are listed: the listing does not
    // judge their content.
    std::ofstream(store_ / name) << "x";
  }
  // The target is itself listed, so leaving out the link shows that links are refused as such.
  fs::create_symlink(store_ / "apple.dotx", store_ / "link.dotx");
  const base::Result<Json> listed = command("ui.templates.list");
  ASSERT_TRUE(listed) << listed.error().text;
  std::vector<std::pair<std::string, std::string>> got;
  for (const Json& entry : *listed) got.emplace_back(entry.at("id"), entry.at("name"));
  // Sorted without regard to case. By bytes, "Banana", "Budget" and the "COM" names would all come
  // before "apple".
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"apple.dotx", "apple"}, {"Banana.dotx", "Banana"}, {"Budget.DOTX", "Budget"},
      {"cherry.dotx", "cherry"}, {"COM0.dotx", "COM0"},   {"COM10.dotx", "COM10"}};
  EXPECT_EQ(got, expected);
}

TEST_F(TemplateGalleryStore, TheListingIsCachedUntilARefresh) {
  EXPECT_EQ(command("ui.templates.list").value(), Json::array());
  EXPECT_FALSE(fs::exists(store_));  // listing never creates the folder
  fs::create_directories(store_);
  std::ofstream(store_ / "Memo.dotx") << "x";
  // The first listing cached an empty result, so the file written behind the app's back does not
  // show yet.
  EXPECT_EQ(command("ui.templates.list").value(), Json::array());
  // The refresh answers with an empty object, not with the entries; the next listing has to be
  // asked for.
  EXPECT_EQ(command("ui.templates.refresh").value(), Json::object());
  EXPECT_EQ(command("ui.templates.list").value(), (Json::array({Json{{"id", "Memo.dotx"}, {"name", "Memo"}}})));
  EXPECT_FALSE(app_.templates.status.has_value());
}

// The steps build on each other: two imports, a refused and an accepted rename, then use and
// removal. Changing one changes the files the later steps expect.
TEST_F(TemplateGalleryStore, ImportRenameUseAndRemove) {
  const fs::path source = make_template("Report.dotx", "Quarterly figures");
  const std::string original = read_file(source);

  EXPECT_EQ(command("ui.templates.add", Json{{"path", source.string()}}).value(), (Json{{"id", "Report.dotx"}}));
  // Importing the same file again takes the next free name, "Report (2)", and leaves the first
  // copy as it was.
  EXPECT_EQ(command("ui.templates.add", Json{{"path", source.string()}}).value(), (Json{{"id", "Report (2).dotx"}}));
  EXPECT_EQ(*app_.templates.status, "Template saved in gallery: Report (2).dotx");
  EXPECT_EQ(read_file(store_ / "Report.dotx"), original);
  EXPECT_EQ(read_file(store_ / "Report (2).dotx"), original);
  EXPECT_EQ(command("ui.templates.list").value(),
            (Json::array({Json{{"id", "Report.dotx"}, {"name", "Report"}},
                          Json{{"id", "Report (2).dotx"}, {"name", "Report (2)"}}})));

  // Renaming never overwrites, not even a name that differs in letter case only.
  EXPECT_EQ(error_of(command("ui.templates.rename", Json{{"id", "Report (2).dotx"}, {"name", "report"}})),
            "My Templates: that name already exists; nothing was overwritten");
  EXPECT_EQ(*app_.templates.status, "My Templates: that name already exists; nothing was overwritten");
  EXPECT_EQ(files_in(store_), (std::vector<std::string>{"Report (2).dotx", "Report.dotx"}));
  // The literal is split after \x93 because a hex escape takes in all the hex digits that follow,
  // and "80" would become part of it.
  EXPECT_EQ(error_of(command("ui.templates.rename", Json{{"id", "Report (2).dotx"}, {"name", "a/b"}})),
            "My Templates: choose a name of 1\xE2\x80\x93" "80 characters without reserved filename characters");
  // A template's own file does not count as a taken name, so renaming it to its present name
  // succeeds and keeps the id.
  EXPECT_EQ(command("ui.templates.rename", Json{{"id", "Report (2).dotx"}, {"name", "Report (2)"}}).value(),
            (Json{{"id", "Report (2).dotx"}}));
  // The id is the file name, so a rename changes it: callers must go on with the returned id, as
  // the old one no longer resolves.
  EXPECT_EQ(command("ui.templates.rename", Json{{"id", "Report (2).dotx"}, {"name", "Budget"}}).value(),
            (Json{{"id", "Budget.dotx"}}));
  EXPECT_EQ(files_in(store_), (std::vector<std::string>{"Budget.dotx", "Report.dotx"}));
  EXPECT_EQ(read_file(store_ / "Budget.dotx"), original);

  // A link in the store is never followed.
  fs::create_symlink(source, store_ / "Linked.dotx");
  // The link points to a valid template, so the refusal is due to the link and not to the content.
  EXPECT_EQ(error_of(command("ui.templates.use", Json{{"id", "Linked.dotx"}})),
            "My Templates: template must be a regular file");
  EXPECT_EQ(error_of(command("ui.templates.use", Json{{"id", "../Report.dotx"}})), "My Templates: invalid template ID");
  EXPECT_EQ(error_of(command("ui.templates.use", Json::object())), "My Templates: missing id");

  ASSERT_TRUE(command("ui.templates.use", Json{{"id", "Report.dotx"}}));
  EXPECT_EQ(app_.session.doc.story_text(doc::StoryRef::body()), "Quarterly figures");
  // The text is loaded but no path is set, so the new document is not tied to the stored template
  // file.
  EXPECT_FALSE(app_.session.path.has_value());

  EXPECT_EQ(command("ui.templates.remove", Json{{"id", "Report.dotx"}}).value(), (Json{{"removed", true}}));
  EXPECT_EQ(*app_.templates.status, "Removed the imported copy. Your original file is unchanged.");
  // Only the named file goes; the renamed copy and the refused link stay.
  EXPECT_EQ(files_in(store_), (std::vector<std::string>{"Budget.dotx", "Linked.dotx"}));
  EXPECT_EQ(read_file(source), original);
  // The run_command road reaches the same store.
  EXPECT_EQ(error_of(app_.run_command("ui.templates.use", Json{{"id", "Report.dotx"}})),
            "My Templates: No such file or directory");
}

TEST_F(TemplateGalleryStore, RefusedImportsWriteNothing) {
  std::ofstream(dir_ / "picked" / "notes.txt") << "plain";
  std::ofstream(dir_ / "picked" / "Broken.dotx") << "not a package";
  fs::create_directories(dir_ / "picked" / "Folder.dotx");
  fs::create_symlink(dir_ / "picked" / "Broken.dotx", dir_ / "picked" / "Link.dotx");
  struct Case {
    std::string file;
    std::string error;
  };
  // The extension is checked first, which is why ".." gets the extension message although it is a
  // folder. "Folder.dotx" and "Link.dotx" pass that and fail on the file type, and a missing file
  // is reported in the system's words.
  const Case cases[] = {
      {"notes.txt", "My Templates: choose a .dotx template; .hwtx is not enabled"},
      {"..", "My Templates: choose a .dotx template; .hwtx is not enabled"},
      {"Folder.dotx", "My Templates: choose a regular template file"},
      {"Link.dotx", "My Templates: choose a regular template file"},
      {"Missing.dotx", "My Templates: No such file or directory"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(error_of(command("ui.templates.add", Json{{"path", (dir_ / "picked" / c.file).string()}})), c.error)
        << c.file;
  }
  // A package the engine refuses: its error text, and no folder or file left behind.
  const std::string broken = error_of(command("ui.templates.add", Json{{"path", (dir_ / "picked" / "Broken.dotx").string()}}));
  // The engine's wording is not fixed here, only that some text follows the gallery's prefix and
  // that the status line repeats it.
  EXPECT_TRUE(broken.starts_with("My Templates: ")) << broken;
  EXPECT_NE(broken, "My Templates: ");
  EXPECT_EQ(*app_.templates.status, broken);
  EXPECT_EQ(error_of(command("ui.templates.add", Json{{"file", "x"}})), "My Templates: missing path");
  // The test never creates the store, so its absence shows that no refused import left even an
  // empty folder.
  EXPECT_FALSE(fs::exists(store_));
}

TEST_F(TemplateGalleryStore, TheGalleryHoldsAtMostAHundred) {
  fs::create_directories(store_);
  // "T0" to "T99" fill the gallery exactly. They count towards the limit although they are not
  // packages.
  for (int i = 0; i < 100; ++i) std::ofstream(store_ / ("T" + std::to_string(i) + ".dotx")) << "x";
  // A valid package, so only the limit can refuse it.
  const fs::path source = make_template("Report.dotx", "text");
  EXPECT_EQ(error_of(command("ui.templates.add", Json{{"path", source.string()}})),
            "My Templates: gallery limit is 100 templates");
  EXPECT_EQ(files_in(store_).size(), 100u);
  EXPECT_FALSE(fs::exists(store_ / "Report.dotx"));
  // A 101st put there by hand makes the listing fail until it is gone and refreshed.
  std::ofstream(store_ / "Extra.dotx") << "x";
  // With 101 files the whole listing fails instead of being cut to the first hundred.
  EXPECT_EQ(error_of(command("ui.templates.list")), "My Templates: gallery limit is 100 templates");
  fs::remove(store_ / "Extra.dotx");
  // The failure is cached like a good listing, so removing the extra file does not help until the
  // refresh. Exactly 100 is then accepted.
  EXPECT_EQ(error_of(command("ui.templates.list")), "My Templates: gallery limit is 100 templates");
  ASSERT_TRUE(command("ui.templates.refresh"));
  EXPECT_EQ(command("ui.templates.list")->size(), 100u);
}

TEST_F(TemplateGalleryStore, ImportedNamesAreCleaned) {
  struct Case {
    std::string picked;
    std::string stored;
  };
  // The order matters, because the imports share one store. "....dotx" has the stem "...", which
  // is empty once its trailing dots go, so it falls back to "Template". "CON" is reserved and
  // falls back too, but finds that name taken and becomes "Template (2)". The 90 letters are cut
  // to 70.
  const Case cases[] = {
      {"....dotx", "Template.dotx"},
      {"Q3 Plan..dotx", "Q3 Plan.dotx"},
      {"CON.dotx", "Template (2).dotx"},
      {std::string(90, 'n') + ".dotx", std::string(70, 'n') + ".dotx"},
  };
  for (const Case& c : cases) {
    const fs::path source = make_template("x.dotx", "text");
    const fs::path renamed = source.parent_path() / c.picked;
    // The template is saved under a plain name and then moved, so the odd name is first met by the
    // import. The move also frees "x.dotx" for the next round.
    fs::rename(source, renamed);
    EXPECT_EQ(command("ui.templates.add", Json{{"path", renamed.string()}}).value(), (Json{{"id", c.stored}}))
        << c.picked;
  }
}

TEST(FileViewRules, SanitizedFileNames) {
  EXPECT_EQ(ui::backstage::sanitize_file_name("Q3: Plan/Review?", 70), "Q3 PlanReview");
  // The limit counts what is kept: the colon is dropped, so "Q", "3" and the space fill it. The
  // trailing space is not trimmed here.
  EXPECT_EQ(ui::backstage::sanitize_file_name("Q3: Plan/Review?", 3), "Q3 ");
  EXPECT_EQ(ui::backstage::sanitize_file_name("<>:\"/\\|?*", 70), "");
  EXPECT_EQ(ui::backstage::sanitize_file_name("a\tb\nc d", 70), "abc d");
  // The limit is in characters, not bytes: two of them take three bytes here, and a cut by bytes
  // would split the accented letter.
  EXPECT_EQ(ui::backstage::sanitize_file_name("R\xC3\xA9sum\xC3\xA9", 2), "R\xC3\xA9");
  EXPECT_EQ(ui::backstage::sanitize_file_name("abc", 0), "");
}

TEST(FileViewRules, SearchingTemplates) {
  const auto search = [](std::string_view query) {
    std::vector<std::string_view> ids;
    for (const ui::backstage::BuiltinTemplate& t : ui::backstage::kBuiltinTemplates) {
      if (ui::backstage::template_matches(query, t)) ids.push_back(t.id);
    }
    return ids;
  };
  // The query is trimmed and its case folded beyond ASCII, so a capital E with an acute accent
  // matches the small one.
  EXPECT_EQ(search(" R\xC3\x89S "), (std::vector<std::string_view>{"resume"}));
  // A match may start inside a word: "port" is found in "report".
  EXPECT_EQ(search("port"), (std::vector<std::string_view>{"report"}));
  EXPECT_TRUE(search("xyz").empty());
  EXPECT_EQ(search("   ").size(), 5u);

  const std::vector<tg::TemplateEntry> stored = {{"Report.dotx", "Report"}, {"R\xC3\xA9sum\xC3\xA9.dotx", "R\xC3\xA9sum\xC3\xA9"}};
  EXPECT_EQ(tg::filter_templates(stored, " R\xC3\x89S ").size(), 1u);
  // A query of only whitespace filters nothing, so both entries stay.
  EXPECT_EQ(tg::filter_templates(stored, "\t ").size(), 2u);
  EXPECT_TRUE(tg::filter_templates(stored, "xyz").empty());
}

TEST(FileViewRules, GreetingsAndCardGrids) {
  EXPECT_EQ(ui::backstage::greeting_for("2026-12-18T03:00:00Z"), "Good morning");
  // The limits belong to the later greeting: noon is already afternoon, and evening begins at
  // 18:00:00, one second after the row above it.
  EXPECT_EQ(ui::backstage::greeting_for("2026-12-18T12:00:00Z"), "Good afternoon");
  EXPECT_EQ(ui::backstage::greeting_for("2026-12-18T17:59:59Z"), "Good afternoon");
  EXPECT_EQ(ui::backstage::greeting_for("2026-12-18T18:00:00Z"), "Good evening");
  EXPECT_EQ(ui::backstage::greeting_for("2026-12-18T2"), "Good morning");  // unreadable: 9 o'clock
  struct Case {
    float width;
    std::size_t columns;
    float card;
  };
  // A width of 100 is less than one card, so the single card shrinks to fit. At 1000 a seventh
  // card would need 1050 points even without gaps. At 20000 the count stops at 100, although those
  // cards fill only 15000.
  for (const Case& c : {Case{100, 1, 100}, Case{336, 2, 150}, Case{1000, 6, 150}, Case{20000, 100, 150}}) {
    const ui::backstage::CardGrid grid = ui::backstage::card_grid_for(c.width);
    EXPECT_EQ(grid.columns, c.columns) << c.width;
    EXPECT_EQ(grid.card_width, c.card) << c.width;
  }
}

TEST(FileViewRules, PreviewSizes) {
  // 150 points wide at the pixel density, the page's proportions.
  const tg::PreviewSize letter = tg::preview_size(612, 792, 2);
  EXPECT_EQ(letter.width, 300u);
  EXPECT_EQ(letter.height, 389u);
  // A page without width has no scale to derive, as that would divide by zero. The scale falls
  // back to 1 and the width to 1 pixel, while the height stays 792.
  const tg::PreviewSize broken = tg::preview_size(0, 792, 1);
  EXPECT_EQ(broken.scale, 1);
  EXPECT_EQ(broken.width, 1u);
  EXPECT_EQ(broken.height, 792u);
  // A page this narrow would be scaled 150 times, so the height is capped to keep the image within
  // bounds.
  EXPECT_EQ(tg::preview_size(1, 1e9F, 1).height, 16'000u);
}

}  // namespace
