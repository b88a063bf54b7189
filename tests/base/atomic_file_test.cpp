#include "base/atomic_file.h"
#include "file_size_limit.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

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

// Content made while it is saved: pieces in order, a restart drops what came before, and a
// source that fails leaves the target as it was and no temporary file behind.
TEST_F(AtomicFile, StreamedContentIsSavedPieceByPiece) {
  const fs::path target = dir_ / "streamed.pdf";
  const auto made = base::write_file_atomic_streamed(target, [](const base::ContentWriter& w) -> base::Status {
    const std::string dropped = "a first try";
    const std::string a = "kept ";
    const std::string b(200000, 'y');
    if (!w.write(bytes(dropped)) || !w.restart() || !w.write(bytes(a)) || !w.write(bytes(b))) {
      return base::fail("writing failed");
    }
    return {};
  });
  ASSERT_TRUE(made.has_value()) << made.error().text;
  EXPECT_EQ(read(target), "kept " + std::string(200000, 'y'));

  const auto failed = base::write_file_atomic_streamed(target, [](const base::ContentWriter& w) -> base::Status {
    w.write(bytes("half of a file"));
    return base::fail("PDF writing failed: out of memory");
  });
  ASSERT_FALSE(failed.has_value());
  EXPECT_EQ(failed.error().text, "PDF writing failed: out of memory");
  EXPECT_EQ(read(target), "kept " + std::string(200000, 'y'));
  EXPECT_EQ(names(), std::vector<std::string>{"streamed.pdf"});

  const fs::path missing = dir_ / "no" / "folder.pdf";
  const auto no_folder = base::write_file_atomic_streamed(missing, [](const base::ContentWriter&) -> base::Status {
    ADD_FAILURE() << "no content is made without a file";
    return {};
  });
  ASSERT_FALSE(no_folder.has_value());
  EXPECT_EQ(no_folder.error().text.rfind(missing.string() + ": ", 0), 0u) << no_folder.error().text;
}

// A file that may not be written is refused with the system's own words, for whole content
// and for content made while it is saved alike, whoever runs it; nothing is made or changed.
TEST_F(AtomicFile, ReadOnlyTargetIsRefused) {
  const fs::path target = dir_ / "locked.pdf";
  ASSERT_TRUE(base::write_file_atomic(target, bytes("old")).has_value());
  ASSERT_EQ(::chmod(target.c_str(), 0444), 0);
  const auto whole = base::write_file_atomic(target, bytes("new"));
  ASSERT_FALSE(whole.has_value());
  EXPECT_EQ(whole.error().text, target.string() + ": Permission denied");
  const auto streamed = base::write_file_atomic_streamed(target, [](const base::ContentWriter&) -> base::Status {
    ADD_FAILURE() << "no content is made for a file that may not be written";
    return {};
  });
  ASSERT_FALSE(streamed.has_value());
  EXPECT_EQ(streamed.error().text, target.string() + ": Permission denied");
  EXPECT_EQ(read(target), "old");
  EXPECT_EQ(names(), std::vector<std::string>{"locked.pdf"});
}

// A source that stops because the file refuses its bytes (the file size limit standing in
// for a full disk) is answered with the target and the system's reason, not its own words.
TEST_F(AtomicFile, StreamedWriteFailureNamesTheTargetAndTheReason) {
  const fs::path target = dir_ / "full.pdf";
  const std::string msg = test_support::with_file_size_limit(4096, [&] {
    const auto r = base::write_file_atomic_streamed(target, [](const base::ContentWriter& w) -> base::Status {
      const std::string page(1000, 'p');
      for (int i = 0; i < 10; ++i) {
        if (!w.write(bytes(page))) return base::fail("the output could not be written");
      }
      return {};
    });
    return r ? std::string("saved") : r.error().text;
  });
  EXPECT_EQ(msg, target.string() + ": File too large");
  EXPECT_TRUE(names().empty());
}

// A target swapped for a symbolic link while the content is made is replaced by the new file,
// which takes none of the link's target's permission bits; the link's target is untouched.
TEST_F(AtomicFile, LinkSwappedInMidSaveLendsNoPermissions) {
  const fs::path target = dir_ / "out.pdf";
  const fs::path secret = dir_ / "secret";
  ASSERT_TRUE(base::write_file_atomic(target, bytes("old")).has_value());
  ASSERT_TRUE(base::write_file_atomic(secret, bytes("secret")).has_value());
  ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
  ASSERT_EQ(::chmod(secret.c_str(), 0600), 0);
  const mode_t old = ::umask(022);
  const auto r = base::write_file_atomic_streamed(target, [&](const base::ContentWriter& w) -> base::Status {
    fs::remove(target);
    fs::create_symlink(secret, target);
    return w.write(bytes("new")) ? base::Status{} : base::fail("writing failed");
  });
  ::umask(old);
  ASSERT_TRUE(r.has_value()) << r.error().text;
  struct stat st {};
  ASSERT_EQ(::lstat(target.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0644u);
  EXPECT_EQ(read(target), "new");
  ASSERT_EQ(::stat(secret.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(read(secret), "secret");
}

// A program stopped by SIGINT or SIGTERM in the middle of a save removes the save's temporary
// file and still ends by the signal; a signal it was started ignoring stays ignored.
TEST_F(AtomicFile, StoppedSaveLeavesNoTemporaryFile) {
  for (const int sig : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(sig);
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const fs::path target = dir_ / "stopped.pdf";
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(ready[0]);
      std::signal(SIGHUP, SIG_IGN);
      base::remove_temporaries_on_signals();
      (void)base::write_file_atomic_streamed(target, [&](const base::ContentWriter& w) -> base::Status {
        w.write(bytes(std::string(100000, 'p')));
        ::raise(SIGHUP);  // ignored: the save goes on
        (void)!::write(ready[1], "r", 1);
        for (;;) ::pause();
      });
      ::_exit(3);
    }
    ::close(ready[1]);
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);  // the temporary file holds content now
    ::close(ready[0]);
    EXPECT_EQ(names().size(), 1u);
    ASSERT_EQ(::kill(child, sig), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
    EXPECT_TRUE(names().empty());
  }
}

}  // namespace
