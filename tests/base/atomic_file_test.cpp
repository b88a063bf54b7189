#include "base/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class AtomicFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("atomic_file_test_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  static std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir_)) out.push_back(e.path().filename().string());
    return out;
  }
  static std::span<const std::uint8_t> bytes(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
  }

  fs::path dir_;
};

TEST_F(AtomicFile, WritesAndReplacesWithoutLeavingTemporaries) {
  const fs::path target = dir_ / "out.pdf";
  const std::string first = "first content";
  ASSERT_TRUE(base::write_file_atomic(target, bytes(first)).has_value());
  EXPECT_EQ(read(target), first);

  const std::string second(100000, 'x');
  ASSERT_TRUE(base::write_file_atomic(target, bytes(second)).has_value());
  EXPECT_EQ(read(target), second);
  EXPECT_EQ(names(), std::vector<std::string>{"out.pdf"});
}

TEST_F(AtomicFile, ModeIsUmaskApplied) {
  const mode_t old = ::umask(027);
  const fs::path target = dir_ / "mode.bin";
  const auto r = base::write_file_atomic(target, bytes("abc"));
  ::umask(old);
  ASSERT_TRUE(r.has_value());
  struct stat st {};
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(AtomicFile, FailuresNameTheTargetAndLeaveNothing) {
  const fs::path missing = dir_ / "no" / "such" / "file.pdf";
  const auto r1 = base::write_file_atomic(missing, bytes("abc"));
  ASSERT_FALSE(r1.has_value());
  EXPECT_EQ(r1.error().text.rfind(missing.string() + ": ", 0), 0u) << r1.error().text;

  // Renaming a file over a folder fails after the temporary file was written.
  const fs::path folder = dir_ / "folder";
  fs::create_directories(folder / "inside");
  const auto r2 = base::write_file_atomic(folder, bytes("abc"));
  ASSERT_FALSE(r2.has_value());
  EXPECT_EQ(r2.error().text.rfind(folder.string() + ": ", 0), 0u) << r2.error().text;
  EXPECT_EQ(names(), std::vector<std::string>{"folder"});
  EXPECT_TRUE(fs::is_directory(folder / "inside"));
}

}  // namespace
