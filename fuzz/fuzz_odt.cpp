// OpenDocument text packages: the whole reader, and its three XML passes (styles, metadata,
// content) over the same bytes taken as one XML part, so that mutations reach the XML
// without first having to survive the archive.
#include <cstddef>
#include <cstdint>
#include <span>

#include "doc/document.h"
#include "formats/odt.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  (void)formats::odt::read_odt(bytes);

  formats::odt::OdtStyles styles;
  formats::odt::read_styles(styles, bytes, true);
  formats::model::ModelDoc model;
  formats::odt::read_meta(bytes, model);
  const formats::odt::PictureLoader no_pictures = [](std::string_view) {
    return std::optional<std::vector<std::uint8_t>>();
  };
  (void)formats::odt::read_content(bytes, styles, no_pictures);
  return 0;
}
