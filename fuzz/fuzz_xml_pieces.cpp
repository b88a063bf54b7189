// A document body parsed in many small pieces must give what parsing it whole gives: the same
// tree, or the same error. The input is the body's content.
// Dictionary: xml
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "docx/xml.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string xml =
      "<?xml version=\"1.0\"?>\n<w:document "
      "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>";
  xml.append(reinterpret_cast<const char*>(data), size);
  xml += "</w:body></w:document>";
  const auto whole = docx::parse_xml_part(std::string_view(xml), docx::XmlPieces{std::numeric_limits<std::size_t>::max()});
  const auto pieces = docx::parse_xml_part(std::string_view(xml), docx::XmlPieces{32});
  if (whole.has_value() != pieces.has_value()) __builtin_trap();
  if (whole.has_value() ? !(whole->root() == pieces->root()) : whole.error().fmt() != pieces.error().fmt())
    __builtin_trap();
  return 0;
}
