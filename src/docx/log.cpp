#include "docx/log.h"

#include <memory>

#include "base/log_target.h"
#include "base/spdlog.h"

namespace docx {

// Logging never fails the caller.
void warn(std::string_view target, std::string_view text) {
  try {
    base::target_logger(target)->warn("{}", text);
  } catch (...) {
  }
}

}  // namespace docx
