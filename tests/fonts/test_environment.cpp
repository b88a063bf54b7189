// The process's font database must never see the machine's own fonts in these tests: its
// folder list is pinned to an empty folder before any test runs.
#include <gtest/gtest.h>

#include <memory>

#include "fonts/font_fixture.h"
#include "fonts/fontdb.h"

namespace {

class PinnedFontFolders : public ::testing::Environment {
 public:
  void SetUp() override {
    folder_ = std::make_unique<fonts_test::TempDir>();
    env_ = std::make_unique<fonts_test::ScopedEnv>(fonts::fontdb::kFontDirsVariable, folder_->path().string());
  }
  void TearDown() override {
    env_.reset();
    folder_.reset();
  }

 private:
  std::unique_ptr<fonts_test::TempDir> folder_;
  std::unique_ptr<fonts_test::ScopedEnv> env_;
};

[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment(new PinnedFontFolders);

}  // namespace
