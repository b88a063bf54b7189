// Waits for a condition that another thread or process brings about: asks again every few
// milliseconds, holding nothing between the asks, for at most a generous limit (a busy machine
// may take seconds where an idle one takes microseconds). True when the condition came to hold.
#pragma once

#include <chrono>
#include <thread>

namespace test_support {

inline constexpr std::chrono::seconds kPatience{60};

template <class Condition>
bool eventually(Condition condition, std::chrono::milliseconds limit = kPatience) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= until) return condition();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

}  // namespace test_support
