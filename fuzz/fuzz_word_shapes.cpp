// Text put together from words shaped once must give what shaping it whole gives, in faces
// whose lookups reach across spaces in different ways. The first byte chooses the face, the
// case mapping and the direction; the rest is the text, shaped twice (the second time from the
// words kept the first).
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string_view>
#include <vector>

#include "fonts/builtin_fonts.h"
#include "fonts/face.h"
#include "layout/inline/shaper.h"

namespace {

const fonts::fontdb::Face* face_of(std::vector<std::uint8_t> data, const char* name) {
  auto face = fonts::fontdb::Face::parse(fonts::fontdb::FontData::owned(std::move(data)), 0, name, "Regular",
                                         std::nullopt, {});
  return face ? fonts::fontdb::shared_face(face) : nullptr;
}

const fonts::fontdb::Face* face_file(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return face_of({std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()}, path);
}

const std::vector<const fonts::fontdb::Face*>& faces() {
  static const auto* list = new std::vector<const fonts::fontdb::Face*>([] {
    std::vector<const fonts::fontdb::Face*> out;
    for (const char* path : {"/usr/share/fonts/truetype/crosextra/Caladea-Regular.ttf",
                             "/usr/share/fonts/truetype/crosextra/Carlito-Regular.ttf",
                             "/usr/share/fonts/opentype/inter/Inter-Regular.otf",
                             "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                             "/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf"}) {
      if (const auto* face = face_file(path)) out.push_back(face);
    }
    // Source Sans 3 and Source Serif 4, compiled in.
    for (const std::size_t i : {0, 4}) {
      const auto& font = fonts::fontdb::builtin_fonts()[i];
      if (const auto* face = face_of({font.bytes.begin(), font.bytes.end()}, "compiled in")) out.push_back(face);
    }
    return out;
  }());
  return *list;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto& list = faces();
  if (size < 1 || size > 4096 || list.empty()) return 0;
  const fonts::fontdb::Face& face = *list[(data[0] >> 2) % list.size()];
  const bool upper = (data[0] & 1) != 0;
  const auto direction = (data[0] & 2) != 0 ? layout::ShapeDirection::LeftToRight : layout::ShapeDirection::Auto;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  std::vector<layout::ShaperGlyph> whole;
  std::vector<layout::ShaperGlyph> words;
  layout::shape_text_whole(face, text, upper, direction, whole);
  for (int round = 0; round < 2; ++round) {
    layout::shape_text(face, text, upper, direction, words);
    if (whole != words) __builtin_trap();
  }
  return 0;
}
