// Core and custom document properties.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "doc/document.h"
#include "docx/read/context.h"
#include "docx/xml.h"

namespace docx::read {

// At most this many custom properties are read.
inline constexpr std::size_t kMaxCustomProps = 10'000;
// Values of unknown types keep their XML to this depth.
inline constexpr std::uint32_t kMaxRawXmlDepth = 256;

// The core properties part into the document's core properties; silently nothing when the
// part is missing or does not parse.
void read_core_props(ReadContext& ctx, std::string_view part_name);

// The properties of a custom-properties part; never fails.
std::vector<doc::CustomProp> read_custom_props(const XmlElement& root);

// The element written back as XML text without namespace declarations; nothing for an
// element deeper than 256.
std::string raw_xml(const XmlElement& e, std::uint32_t depth);

}  // namespace docx::read
