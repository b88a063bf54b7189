// Whether this test build runs under AddressSanitizer. The sanitizer reserves far more address
// space than a program uses and keeps freed memory aside for a while, so a program's resident
// memory is several times a normal build's and does not fall when it frees: address-space
// guards and memory bounds only hold in a normal build.
#pragma once

namespace test_build {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitized = true;
#else
inline constexpr bool kSanitized = false;
#endif

}  // namespace test_build
