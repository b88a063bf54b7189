// Capturing what the package's modules log, for the tests that check their warnings.
#pragma once

#include <gtest/gtest.h>
#include <spdlog/sinks/ringbuffer_sink.h>

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/spdlog.h"

namespace docx::log_test {

// Captures the warnings logged under one target while it lives.
class WarningCapture {
 public:
  explicit WarningCapture(std::string target)
      : target_(std::move(target)), sink_(std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(64)) {
    previous_ = spdlog::default_logger();
    spdlog::drop(target_);
    spdlog::set_default_logger(std::make_shared<spdlog::logger>("test", sink_));
  }
  ~WarningCapture() {
    spdlog::drop(target_);
    spdlog::set_default_logger(previous_);
  }
  WarningCapture(const WarningCapture&) = delete;
  WarningCapture& operator=(const WarningCapture&) = delete;

  // The warnings of the target, in order.
  std::vector<std::string> messages() const {
    std::vector<std::string> out;
    for (const auto& m : sink_->last_raw()) {
      if (std::string_view(m.logger_name.data(), m.logger_name.size()) != target_) continue;
      EXPECT_EQ(m.level, spdlog::level::warn);
      out.emplace_back(m.payload.data(), m.payload.size());
    }
    return out;
  }

 private:
  std::string target_;
  std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> sink_;
  std::shared_ptr<spdlog::logger> previous_;
};

}  // namespace docx::log_test
