// The interface's CJK face, found among known font files below the font folders.
#include "fonts/ui_fallback.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include "fonts/face.h"
#include "fonts/font_fixture.h"
#include "fonts/fontdb.h"

namespace fonts::ui_fallback {
namespace {

using fonts_test::Bytes;
using fonts_test::TempDir;

TEST(FontInterfaceCjkFace, FindsTheNotoCollectionOnLinux) {
  // The real folder: a fixture folder could only link to the file, and links are skipped.
  fonts_test::ScopedEnv env(fontdb::kFontDirsVariable, fonts_test::kNotoCjkFolder.string());
  const auto chinese = interface_cjk_face(true);
  ASSERT_TRUE(chinese);
  EXPECT_EQ(chinese->family, "Noto Sans CJK SC");  // Regular, and a family ending in " SC"
  const auto japanese = interface_cjk_face(false);
  ASSERT_TRUE(japanese);
  EXPECT_EQ(japanese->family, "Noto Sans CJK JP");  // the first Regular face
  EXPECT_EQ(japanese->index, 0u);
  EXPECT_EQ(japanese->data.size(), std::filesystem::file_size(fonts_test::kNotoSansCjk));

  const auto face = fontdb::Face::parse(fontdb::FontData::owned(chinese->data), chinese->index, chinese->family,
                                        "Regular", std::nullopt, {});
  ASSERT_TRUE(face);
  EXPECT_TRUE(face->has_char(0x9875));
}

TEST(FontInterfaceCjkFace, CandidateLists) {
  const auto chinese = candidate_files(true);
  EXPECT_EQ(chinese.front(), "Deng.ttf");
  EXPECT_EQ(chinese[4], "NotoSansSC-VF.ttf");  // the Windows names first
  const auto japanese = candidate_files(false);
  EXPECT_EQ(japanese.front(), "YuGothR.ttc");
  EXPECT_EQ(japanese[3], "Deng.ttf");  // then the simplified Chinese files
  EXPECT_NE(std::find(japanese.begin(), japanese.end(), "NotoSansCJK-Regular.ttc"), japanese.end());
}

TEST(FontFindInFolders, FirstFolderFirstLinksAndLargeFilesSkipped) {
  TempDir first, second;
  const Bytes sans = fonts_test::read_file(fonts_test::kDejaVuSans);
  second.write("msyh.ttc", sans);
  first.write("deep/er/msyh.ttc", fonts_test::renamed_font(fonts_test::kDejaVuSans, "Deep"));
  const std::vector<std::filesystem::path> folders{first.path(), second.path()};
  auto found = find_in_folders(folders, "msyh.ttc", 'A', true);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->family, "Deep");  // anywhere below the first folder

  // A link, a folder of that name and a file above 128 MiB are passed over.
  TempDir links;
  std::filesystem::create_symlink(second.path() / "msyh.ttc", links.path() / "msyh.ttc");
  std::filesystem::create_directory(links.path() / "sub");
  std::filesystem::create_directory(links.path() / "sub" / "msyh.ttc");
  const auto big = links.path() / "big" / "msyh.ttc";
  std::filesystem::create_directories(big.parent_path());
  {
    Bytes head = sans;
    head.resize(4096);
    links.write("big/msyh.ttc", head);
    const int fd = ::open(big.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, 134'217'729), 0);  // sparse: no disk is used
    ::close(fd);
  }
  EXPECT_FALSE(find_in_folders(std::vector{links.path()}, "msyh.ttc", 'A', true));
  found = find_in_folders(std::vector{links.path(), second.path()}, "msyh.ttc", 'A', true);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->family, "DejaVu Sans");
  EXPECT_FALSE(find_in_folders(std::vector{second.path()}, "msyh.ttc", 0x9875, true));  // does not map the probe
}

TEST(FontBestFaceInFile, ChoosesRegularThenPreferredFaces) {
  auto face = [](const std::string& family, const std::string& style) {
    return fonts_test::renamed_font(fonts_test::kDejaVuSans, family, style);
  };
  struct Case {
    std::vector<Bytes> faces;
    bool chinese;
    std::uint32_t index;
  };
  const Case cases[] = {
      {{face("Font Bold", "Bold"), face("Font", "Regular"), face("Font SC", "Regular")}, true, 2},
      {{face("Font SC", "Bold"), face("Font", "Regular")}, true, 1},  // Regular beats the preferred family
      {{face("Font", "Regular"), face("Microsoft YaHei", "Regular"), face("Font GB", "Regular")}, true, 1},
      {{face("Font", "Regular"), face("Font SC", "Regular")}, false, 0},  // Japanese prefers every family
      {{face("A", "Light"), face("B", "Light")}, true, 0},               // ties keep the earlier face
  };
  for (const auto& c : cases) {
    const auto best = best_face_in_file(fonts_test::build_collection(c.faces), 'A', c.chinese);
    ASSERT_TRUE(best);
    EXPECT_EQ(best->first, c.index);
  }
  const Bytes sans = fonts_test::read_file(fonts_test::kDejaVuSans);
  EXPECT_EQ(best_face_in_file(sans, 'A', true), (std::pair<std::uint32_t, std::string>{0, "DejaVu Sans"}));
  EXPECT_FALSE(best_face_in_file(sans, 0x9875, true));

  Bytes woff = sans;
  woff[0] = 'w', woff[1] = 'O', woff[2] = 'F', woff[3] = 'F';
  EXPECT_FALSE(best_face_in_file(woff, 'A', true));
  EXPECT_FALSE(best_face_in_file(Bytes{'t', 't', 'c', 'f', 0, 1, 0, 0, 0, 0, 0, 0}, 'A', true));  // no fonts
}

TEST(FontBestFaceInFile, SearchesTheFirst64FacesOfACollection) {
  // 100 offsets: the first 70 point at nothing, the rest at DejaVu Sans.
  const Bytes sans = fonts_test::read_file(fonts_test::kDejaVuSans);
  auto collection = [&](std::uint32_t valid_from) {
    Bytes b;
    fonts_test::append_u32(b, 0x74746366);
    fonts_test::append_u32(b, 0x00010000);
    fonts_test::append_u32(b, 100);
    const std::uint32_t base = 12 + 4 * 100;
    for (std::uint32_t i = 0; i < 100; ++i) fonts_test::append_u32(b, i < valid_from ? 1 : base);
    const Bytes moved = fonts_test::moved_to(sans, base);
    b.insert(b.end(), moved.begin(), moved.end());
    return b;
  };
  EXPECT_FALSE(best_face_in_file(collection(70), 'A', true));
  const auto found = best_face_in_file(collection(63), 'A', true);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->first, 63u);
}

}  // namespace
}  // namespace fonts::ui_fallback
