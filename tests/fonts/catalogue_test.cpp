// The database's construction and registration, and the system font catalogue.
#include <gtest/gtest.h>

#include <algorithm>

#include "fonts/font_fixture.h"
#include "fonts/fontdb.h"

namespace fonts::fontdb {
namespace {

using fonts_test::Bytes;
using fonts_test::TempDir;

// Checks a FontDb from the outside: which faces it starts with, what registering adds, which
// folders are searched, what a scan lists and what loading a family reads. The scanning tests
// write font files into temporary folders, hand those folders to a FontDb and compare names and
// counts. Two counters tell a scan from a load: face_count grows when faces are loaded,
// whole_file_reads when font files are read in full. families_of keeps the order and the
// duplicates of its input, so an entry listed twice fails the comparison.
std::vector<std::string> families_of(const std::vector<CatalogEntry>& entries) {
  std::vector<std::string> out;
  for (const auto& e : entries) out.push_back(e.family);
  return out;
}

TEST(FontDb, StartsWithTheBuiltInFaces) {
  FontDb db({});
  const auto faces = db.faces();
  ASSERT_EQ(faces.size(), 13u);
  EXPECT_EQ(faces[0]->family, "Source Sans 3");
  EXPECT_EQ(faces[0]->style, "Regular");
  EXPECT_EQ(faces[12]->family, "JetBrains Mono");
  // Compared with the first identifier, not with fixed numbers, because faces parsed earlier in
  // the process may have taken some already.
  for (std::size_t i = 1; i < faces.size(); ++i) EXPECT_EQ(faces[i]->id, faces[0]->id + i);

  const auto def = default_face();
  EXPECT_EQ(def->family, "Source Sans 3");
  EXPECT_EQ(def->legacy_family, "Source Sans 3");
  EXPECT_EQ(default_face(), def);
  // The default face has its own identifier outside the 13, although its family name equals that
  // of faces[0].
  EXPECT_TRUE(std::none_of(faces.begin(), faces.end(), [&](const auto& f) { return f->id == def->id; }));
}

TEST(FontDb, RegistersEachFamilyAndStyleOnce) {
  FontDb db({});
  const Bytes dejavu = fonts_test::read_file(fonts_test::kDejaVuSans);
  EXPECT_EQ(db.register_files({FontData::owned(dejavu)}), 1u);
  EXPECT_EQ(db.register_files({FontData::owned(dejavu)}), 0u);
  // Another file of the same family and style (an Arial Bold in each font folder): the first stays.
  const Bytes other = fonts_test::renamed_font(fonts_test::kLiberationSans, "DEJAVU SANS", "book");
  // Names match without regard to case, so "DEJAVU SANS" with "book" collides with the face
  // registered above and adds nothing.
  EXPECT_EQ(db.register_files({FontData::owned(other)}), 0u);
  const auto faces = db.faces();
  // 13 built-in faces plus the one accepted file; both refused registrations left the list alone.
  ASSERT_EQ(faces.size(), 14u);
  EXPECT_EQ(faces.back()->family, "DejaVu Sans");
  // Within one call too.
  EXPECT_EQ(db.register_files({FontData::owned(Bytes{1, 2, 3}), FontData::owned(fonts_test::read_file(fonts_test::kDejaVuSerif)),
                               FontData::owned(fonts_test::read_file(fonts_test::kDejaVuSerif))}),
            1u);
}

TEST(FontFolders, TheVariableReplacesTheList) {
  {
    // Split at the colons this gives "/a", "", "/b/c" and ""; the empty pieces are dropped.
    fonts_test::ScopedEnv env(kFontDirsVariable, "/a::/b/c:");
    EXPECT_EQ(font_folders(), (std::vector<std::filesystem::path>{"/a", "/b/c"}));
  }
  {
    // Set but empty means no folders at all, unlike unset, which brings the default list below.
    fonts_test::ScopedEnv env(kFontDirsVariable, "");
    EXPECT_TRUE(font_folders().empty());
  }
  // These two stay in force to the end of the test, so both default lists below are built from the
  // same HOME.
  fonts_test::ScopedEnv unset(kFontDirsVariable, std::nullopt);
  fonts_test::ScopedEnv home("HOME", "/home/someone");
  {
    fonts_test::ScopedEnv data("XDG_DATA_HOME", std::nullopt);
    EXPECT_EQ(font_folders(), (std::vector<std::filesystem::path>{"/usr/share/fonts", "/usr/local/share/fonts",
                                                                  "/home/someone/.local/share/fonts",
                                                                  "/home/someone/.fonts"}));
  }
  fonts_test::ScopedEnv data("XDG_DATA_HOME", "/data");
  // Index 2 is the per-user entry: /home/someone/.local/share/fonts gives way to the fonts folder
  // below XDG_DATA_HOME.
  EXPECT_EQ(font_folders()[2], "/data/fonts");
}

TEST(FontCatalogue, ScansFontFilesBelowTheFolders) {
  TempDir dir;
  const Bytes dejavu = fonts_test::read_file(fonts_test::kDejaVuSans);
  dir.write("Font.TTF", fonts_test::renamed_font(fonts_test::kDejaVuSans, "Upper Case"));
  dir.write("x.OtC", fonts_test::build_collection({fonts_test::renamed_font(fonts_test::kDejaVuSans, "In Collection A"),
                                                   fonts_test::renamed_font(fonts_test::kDejaVuSans, "In Collection B")}));
  // The last extension decides, and here it is .bak. The next file has none, since a leading dot
  // starts a name, not an extension.
  dir.write("font.ttf.bak", fonts_test::renamed_font(fonts_test::kDejaVuSans, "Backup"));
  dir.write(".ttf", fonts_test::renamed_font(fonts_test::kDejaVuSans, "Dot File"));
  dir.write("font.woff2", fonts_test::renamed_font(fonts_test::kDejaVuSans, "Web"));
  dir.write("nested/deeper/inner.otf", fonts_test::renamed_font(fonts_test::kDejaVuSans, "Nested"));
  // The extension fits but the 40 bytes are no font, so the scan has to pass over the file and
  // carry on.
  dir.write("broken.ttf", Bytes(40, 7));
  TempDir outside;
  outside.write("linked/linked.ttf", fonts_test::renamed_font(fonts_test::kDejaVuSans, "Behind A Link"));
  // Linked folders are not entered: "Behind A Link" is missing from the expected list.
  std::filesystem::create_directory_symlink(outside.path() / "linked", dir.path() / "link");
  // Points back at the scanned folder, so a scan that followed it would meet the same files again.
  // The folder "nested" has to exist by now.
  std::filesystem::create_directory_symlink(dir.path(), dir.path() / "nested" / "loop");

  // Three spellings of one folder; every face must still be listed once.
  FontDb db({dir.path(), dir.path() / "nested" / "..", dir.path()});
  auto families = families_of(db.catalogue());
  std::sort(families.begin(), families.end());
  EXPECT_EQ(families, (std::vector<std::string>{"In Collection A", "In Collection B", "Nested", "Upper Case"}));
  EXPECT_EQ(db.whole_file_reads(), 0u);  // names come from two tables, not whole files
  for (const auto& e : db.catalogue()) {
    // Members of a collection carry the path of the collection file itself.
    if (e.family == "In Collection B") {
      EXPECT_EQ(e.path, dir.path() / "x.OtC");
    }
  }
}

TEST(FontCatalogue, CollectionsAndLargeTables) {
  TempDir dir;
  // A collection claiming 1,000 fonts, every offset at the same face.
  const Bytes face = fonts_test::renamed_font(fonts_test::kDejaVuSans, "Many");
  Bytes many;
  fonts_test::append_u32(many, 0x74746366);
  fonts_test::append_u32(many, 0x00010000);
  fonts_test::append_u32(many, 1000);
  // Three 4-byte fields and 1,000 4-byte offsets come first, so the face starts at byte 4012.
  const std::uint32_t base = 12 + 4 * 1000;
  for (int i = 0; i < 1000; ++i) fonts_test::append_u32(many, base);
  // Table offsets count from the start of the file, so the face must be adjusted for its new
  // position before it is appended.
  const Bytes shifted = fonts_test::moved_to(face, base);
  many.insert(many.end(), shifted.begin(), shifted.end());
  dir.write("many.ttc", many);

  // A name table above 1 MiB: not catalogued. An fvar table above 1 MiB: catalogued without instances.
  Bytes big_name = fonts_test::name_table({{1, "Big Name"}, {2, "Regular"}});
  // One byte more than 1024 * 1024. The padding follows a valid table, so size alone is what rules
  // it out.
  big_name.resize(1'048'577, 0);
  dir.write("bigname.ttf", fonts_test::build_font({{"name", big_name}}));
  Bytes big_fvar = fonts_test::fvar_table({"wght"}, {{256, {700}}});
  // Copied before the padding, as the control case: the same axis and instance in a table of
  // normal size.
  const Bytes fvar_ok = big_fvar;
  big_fvar.resize(1'048'577, 0);
  const auto names = fonts_test::name_table({{1, "Big Axes"}, {2, "Regular"}, {256, "Bold"}});
  dir.write("bigfvar.ttf", fonts_test::build_font({{"name", names}, {"fvar", big_fvar}}));
  dir.write("okfvar.ttf", fonts_test::build_font({{"name", fonts_test::name_table({{1, "Axes"}, {2, "Regular"}, {256, "Bold"}})},
                                                  {"fvar", fvar_ok}}));

  FontDb db({dir.path()});
  std::size_t many_entries = 0;
  std::vector<std::string> others;
  for (const auto& e : db.catalogue()) {
    if (e.family == "Many") {
      ++many_entries;
    } else {
      others.push_back(e.family + "/" + e.style);
    }
  }
  // The catalogue takes 256 of the 1,000 faces claimed.
  EXPECT_EQ(many_entries, 256u);
  std::sort(others.begin(), others.end());
  // The small fvar lists its instance, "Bold", in place of the plain style. The oversized one is
  // ignored, which leaves "Regular". "Big Name" is absent.
  EXPECT_EQ(others, (std::vector<std::string>{"Axes/Bold", "Big Axes/Regular"}));
}

TEST(FontCatalogue, FamiliesAndLoading) {
  TempDir dir;
  dir.copy(fonts_test::kDejaVuSans, "dejavu/DejaVuSans.ttf");
  dir.copy(fonts_test::kDejaVuSansBold, "dejavu/DejaVuSans-Bold.ttf");
  dir.copy(fonts_test::kLiberationSans, "LiberationSans-Regular.ttf");
  dir.write("legacy.ttf", fonts_test::with_table(fonts_test::read_file(fonts_test::kDejaVuSerif), "name",
                                                fonts_test::name_table({{1, "Wide Light"}, {2, "Regular"},
                                                                        {16, "wide"}, {17, "Light"}})));
  FontDb db({dir.path()});
  EXPECT_TRUE(db.has_family("Source Sans 3 Semibold"));  // a built-in legacy name
  EXPECT_TRUE(db.has_family("liberation SANS"));
  EXPECT_TRUE(db.has_family("Wide Light"));
  EXPECT_FALSE(db.has_family("Arial"));
  EXPECT_EQ(db.whole_file_reads(), 0u);

  const auto names = db.family_names();
  // Four built-in families and three from the folder. Legacy names such as "Wide Light" are found
  // by has_family but not listed here.
  EXPECT_EQ(names, (std::vector<std::string>{"DejaVu Sans", "Inter", "JetBrains Mono", "Liberation Sans",
                                             "Source Sans 3", "Source Serif 4", "wide"}));

  // A legacy name loads every file of its typographic family.
  const std::size_t before = db.face_count();
  db.ensure_family("wide light");
  EXPECT_EQ(db.face_count(), before + 1);
  db.ensure_family("DejaVu Sans");
  // One face from the "wide" file plus the regular and the bold DejaVu Sans.
  EXPECT_EQ(db.face_count(), before + 3);
  const auto reads = db.whole_file_reads();
  // Three files for three faces: the scan and the name queries had read none in full.
  EXPECT_EQ(reads, 3u);
  db.ensure_family("dejavu sans");  // already loaded: no file is read
  db.ensure_family("Inter");
  db.ensure_family("No Such Family");
  EXPECT_EQ(db.whole_file_reads(), reads);
  EXPECT_EQ(db.face_count(), before + 3);
}

}  // namespace
}  // namespace fonts::fontdb
