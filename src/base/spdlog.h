// The logging library, for the files that log.
#pragma once

#include <fmt/format.h>

// Each message is formatted through the formatting library's generic vformat_to, which that
// library already compiles for char. Without this declaration every file that logs compiles
// the whole formatter again (about 85 KB of code and four seconds a file); with it they call
// the library's. Later versions of the library declare it themselves. Only GCC names the
// instance as the system's build of the library does (clang spells its signature's dependent
// types another way, so it compiles its own).
#if FMT_VERSION >= 90000 && FMT_VERSION < 100000 && !defined(FMT_HEADER_ONLY) && !defined(__clang__)
FMT_BEGIN_NAMESPACE
namespace detail {
extern template void vformat_to<char>(buffer<char>&, basic_string_view<char>,
                                      basic_format_args<FMT_BUFFER_CONTEXT(type_identity_t<char>)>,
                                      locale_ref);
}  // namespace detail
FMT_END_NAMESPACE
#endif

#include <spdlog/spdlog.h>
