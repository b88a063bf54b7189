// The process's font database sees only DejaVu, Liberation and Noto CJK in these tests: the
// folder list is pinned before any test runs, so measurements do not depend on the machine.
#include <gtest/gtest.h>

#include <cstdlib>

#include "fonts/fontdb.h"

namespace {

class PinnedFontFolders : public ::testing::Environment {
 public:
  void SetUp() override {
    ::setenv(fonts::fontdb::kFontDirsVariable,
             "/usr/share/fonts/truetype/dejavu:/usr/share/fonts/truetype/liberation2:/usr/share/fonts/opentype/noto",
             1);
  }
};

[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment(new PinnedFontFolders);

}  // namespace
