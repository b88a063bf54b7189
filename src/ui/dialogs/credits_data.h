// What the build puts into the About box: the four notice texts from data/licenses and the two
// addresses set when the build is configured (empty when none was given). Any thread.
#pragma once

#include <string_view>

namespace ui::credits {

struct NoticeTexts {
  std::string_view third_party;
  std::string_view mit;
  std::string_view apache;
  std::string_view artwork;
};
NoticeTexts notice_texts();

// The source repository's address, with its scheme.
std::string_view source_url();
// The profile address a contributor's username is appended to.
std::string_view profile_site();

}  // namespace ui::credits
