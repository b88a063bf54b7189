/*
 * Checks where the settings folder lies, how the key file in it is named, and which access rights
 * the folder gets. The folder rules are tested on plain strings, without touching the environment.
 * The other tests work on real files in a scratch directory that the fixture makes anew for each
 * test and removes afterwards.
 */
#include "base/settings_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;

TEST(SettingsFolder, FollowsXdgConfigHomeThenHome) {
  struct Case {
    const char* xdg;
    const char* home;
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {"/cfg", "/home/u", "/cfg/Halcyon Dovud"},
      {"relative/cfg", "/home/u", "/home/u/.config/Halcyon Dovud"},
      {"", "/home/u", "/home/u/.config/Halcyon Dovud"},
      {nullptr, "/home/u", "/home/u/.config/Halcyon Dovud"},
      {"/cfg", nullptr, "/cfg/Halcyon Dovud"},
      {nullptr, "", std::nullopt},
      {"rel", nullptr, std::nullopt},
  };
  for (const Case& c : cases) {
    // Only an absolute xdg value counts; a relative, empty or unset one falls back to .config
    // under home. With neither usable there is no folder.
    const std::optional<fs::path> got = base::settings_folder_from(c.xdg, c.home);
    SCOPED_TRACE(std::string(c.xdg ? c.xdg : "(unset)") + " | " + (c.home ? c.home : "(unset)"));
    // Must be an ASSERT: past it, both optionals are known to agree, so *c.expected below is valid
    // whenever got is.
    ASSERT_EQ(got.has_value(), c.expected.has_value());
    if (got) {
      EXPECT_EQ(got->string(), *c.expected);
    }
  }
}

class SandboxFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test runs going on at the same time out of each other's directory.
    dir_ = fs::temp_directory_path() / ("settings_folder_test_" + std::to_string(::getpid()));
    // Clears what an interrupted run with the same process id may have left.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path info(const std::string& text) {
    const fs::path p = dir_ / "flatpak-info";
    // The temporary stream is closed at the end of this statement, so the text is on file before
    // the path is returned.
    std::ofstream(p, std::ios::binary) << text;
    return p;
  }
  fs::path dir_;
};

TEST_F(SandboxFile, InstanceIdRules) {
  struct Case {
    const char* text;
    std::optional<std::string> id;
  };
  // The first line that begins with the key decides, with or without a section header. Spaces and
  // a carriage return around the value are trimmed, but a space before the key means no match.
  const Case cases[] = {
      {"[Instance]\ninstance-id=1234567\n", "1234567"},
      {"[Instance]\r\ninstance-id=  ab-C_9 \r\nother=1\n", "ab-C_9"},
      {"instance-id=first\ninstance-id=second\n", "first"},
      {"instance-id=bad/../id\ninstance-id=good\n", std::nullopt},  // later lines are not consulted
      {"instance-id=   \n", std::nullopt},
      {"instance-id=caf\xC3\xA9\n", std::nullopt},
      {" instance-id=x\n", std::nullopt},
      {"[Application]\nname=org.example\n", std::nullopt},
      {"instance-id=last-line-without-newline", "last-line-without-newline"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(base::flatpak_instance_id(info(c.text)), c.id);
  }
  EXPECT_EQ(base::flatpak_instance_id(dir_ / "missing"), std::nullopt);
}

TEST_F(SandboxFile, KeyPathUsesInstanceOrPort) {
  const fs::path folder = "/cfg/Halcyon Dovud";
  // With an id the port plays no part in the name; an empty id or a missing file brings in local-
  // and the port.
  EXPECT_EQ(base::control_key_path(folder, 8123, info("instance-id=42\n")), folder / "control-key.42");
  EXPECT_EQ(base::control_key_path(folder, 8123, info("instance-id=\n")), folder / "control-key.local-8123");
  EXPECT_EQ(base::control_key_path(folder, 65535, dir_ / "missing"), folder / "control-key.local-65535");
}

TEST_F(SandboxFile, PrivateFolderIsCreatedWithOwnerOnlyAccess) {
  const fs::path folder = dir_ / "a" / "b" / "Halcyon Dovud";
  ASSERT_TRUE(base::create_private_folder(folder).has_value());
  // Parents made on the way need the same narrow mode as the last folder. The mask 0777 drops the
  // file type bits that st_mode also holds.
  for (const fs::path& p : {dir_ / "a", dir_ / "a" / "b", folder}) {
    struct stat st {};
    ASSERT_EQ(::stat(p.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u) << p;
  }
  // An existing folder of ours is narrowed; a second call succeeds.
  fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
  ASSERT_TRUE(base::create_private_folder(folder).has_value());
  struct stat st {};
  ASSERT_EQ(::stat(folder.c_str(), &st), 0);
  // The mode was widened to 0744 above, so 0700 shows that the second call changed it.
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  // A file in the way is an error naming the folder.
  std::ofstream(dir_ / "file") << "x";
  const base::Status blocked = base::create_private_folder(dir_ / "file");
  ASSERT_FALSE(blocked.has_value());
  EXPECT_EQ(blocked.error().text, (dir_ / "file").string() + ": Not a directory");
  // A file as the parent fails as well.
  EXPECT_FALSE(base::create_private_folder(dir_ / "file" / "sub").has_value());
}

}  // namespace
