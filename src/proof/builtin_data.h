// The built-in data as the build made it: the stored dictionary, the pattern text and the
// licence texts of their sources, all read-only data of the program (see builtin_data.cpp.in).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "proof/hyphen.h"

namespace proof::builtin {

std::span<const std::uint8_t> dictionary_bytes();
std::string_view pattern_text();
std::span<const hyphen::BuiltinLicence> licences();

}  // namespace proof::builtin
