#include "engine/io_codecs.h"

#include <mutex>
#include <utility>

namespace engine::io {
namespace {

std::mutex g_mutex;

std::shared_ptr<const Codecs>& slot() {
  static std::shared_ptr<const Codecs> installed = std::make_shared<const Codecs>();
  return installed;
}

}  // namespace

void install_codecs(Codecs codecs) {
  auto made = std::make_shared<const Codecs>(std::move(codecs));
  std::lock_guard lock(g_mutex);
  slot() = std::move(made);
}

std::shared_ptr<const Codecs> codecs() {
  std::lock_guard lock(g_mutex);
  return slot();
}

}  // namespace engine::io
